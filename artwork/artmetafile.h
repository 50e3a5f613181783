// Windows metafile bytes (with or without the 22-byte placeable header) read into a new artwork
// design: one group, one object and one contour holding a polyline stroke for every polygon and
// polyline record, each stroke coloured by a palette gathered from the pens and brushes the
// metafile creates. The design is flattened, mirrored top to bottom unless the orientation is kept,
// moved so that its box starts at the origin, and mapped onto a device rectangle equal to its box.
//
// The bytes come from outside: every record must fit in what remains (at least its 6-byte head)
// or the reading stops there, point counts are cut to their record, short pen and brush records
// and selects of slots never created are ignored. Polygons are closed (their first point repeated
// when the last differs), so their strokes draw the closing edge.
//
// State: the reader's slot table and palette live in the call; nothing is kept between imports.
// The caller owns the returned design (artDesignFree).
#pragma once

#include "artwork/arttree.h"

#include <cstddef>
#include <cstdint>

enum : int32_t {
    ART_METAFILE_OK = 0,
    ART_METAFILE_BAD_HEADER = 1, // short input, or a header size other than 9 words
    ART_METAFILE_NO_DESIGN = 2,  // the design could not be made
};

// Imports the metafile bytes. The out design is null unless ART_METAFILE_OK is returned.
int32_t artImportMetafileBits(const uint8_t* bytes, size_t byteCount, ArtDesign** design,
                              int32_t keepOrientation);

// A new stroke of the type (1-9) whose control points (kind 0) are count source points of the
// source kind converted; null on failure.
ArtStroke* artStrokeFromPoints(int32_t type, int32_t count, const void* source, int32_t sourceKind);

// A new design with one group, one object and one contour, each its parent's current child; the
// design magic and version set, 16 flatten steps. Null (everything freed) on failure.
ArtDesign* artDesignNewEmpty();
