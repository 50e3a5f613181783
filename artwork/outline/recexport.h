// A whole engine design as one flat list of element records in sewing order, written as an element
// file (the CND codec, machine/cnd/mcnd.h): each object becomes its run, column or fill records, with
// straight travel runs between objects; and the convex outline of all stitches, which the stitch
// stream writers sew first when the user asks for an outline.
//
// The design is centred: every record point is shifted by the export origin (the negated centre
// of the objects' bounds, recbuild.h). A design whose objects span 5460 units or more is refused
// before anything is built, and the built list is measured again, travel runs included, because
// the file holds coordinates up to kCndMaxCoordinate from its centre only.
//
// Objects: a part without stitch points adds no records and the export goes on; any other object
// that cannot be converted fails the export, so a file is written only when it holds the whole
// design. Fill and column parts that their own converter cannot take are written as their
// stitches (one run line).
//
// Module state: the export origin and the last colour of the colour marks (recparams.h), one
// export at a time. Records, paths and buffers made here are freed before each call returns.
#pragma once

#include "engine/records/itemlist.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct Path;

// recExportDesign results.
enum {
    kRecExportDone = 0,
    kRecExportNoPath = 1,
    kRecExportNoDesign = 2,
    kRecExportNoObjects = 3,
    kRecExportEmpty = 5,
    kRecExportCodec = 6,
    kRecExportObjectFailed = 7, // an object with stitches could not be converted
    kRecExportTooWide = 8,      // a record point lies beyond the file's coordinates in x
    kRecExportTooHigh = 9,      // ... in y
};

// Writes the design (only its selected objects when selectedOnly is 1) to the file. 1 written; 0
// not written, *error 27 (too wide) or 28 (too high) when the design does not fit the file, else 0.
int recExportDesignFile(const char* path, int selectedOnly, DesignRecord* design, int outline, int* error);

// Builds and writes the records of the objects that pass the predicate (all with null), after a
// travel round the outline of all stitches when outline is set. A kRecExport* code.
int recExportDesign(const char* path, DesignRecord* design, ListPredicate predicate, int outline);

// The closed convex outline of all stitch points of the design as a new stitch Path (type 1004,
// colour 0), resampled at the design's width + height with points at least 26 apart; null when
// fewer than three distinct points are found or on failure.
Path* designStitchOutline(DesignRecord* design);

// The same for one object, with the colour of its stitches; fewer than 4 points are used as they
// are.
Path* objStitchOutline(EngObject* object);
