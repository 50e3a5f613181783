// Motif files (".mtf"): one motif of coloured polylines per file. A 118-byte header (magic 2149,
// sizes, colour and polyline counts, a checksum), a colour table of RGB triples, then polyline
// records (magic 1637, colour index, points as f32 x, f32 y and a reserved byte). Coordinates are
// millimetres with Y up; the writer moves the motif so that its bounding box starts at (0, 0).
//
// The reader trusts nothing of the file: the sizes are checked against the bytes read before any
// checksum runs over them, each record must lie inside the data, sizes and points that are not
// numbers are clamped (NaN as the lower bound). The writer builds the whole file in memory and
// replaces the target only with a complete file, so a failed write leaves the user's motif as it
// was.
//
// Lists given out are the caller's (DeleteAll, then delete). No state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDudList;

enum {
    kMotifMagic = 2149,
    kMotifLineMagic = 1637,
    kMotifHeaderSize = 118,
    kMotifLineHead = 58,
    kMotifMaxLines = 50,
    kMotifMaxPoints = 10000,
    kMotifKindCrc = 257,
};

// The most bytes of a motif file that are read.
constexpr long kMotifReadMax = 4505263;

// Reads a motif: width and height (each may be null), the first min(capacity, n) colours into the
// buffer (capacity clamped to 0..256; none for a null buffer), and the polylines as CPly elements
// with their colour indexes (list may be null to read the header only). 0, or -1 with the outputs
// at zero and null.
int motifReadFile(const char* path, float* width, float* height, uint8_t* colours, int capacity,
                  CDudList** list);

// The same from the bytes of a file.
int motifReadBytes(const uint8_t* data, size_t size, float* width, float* height, uint8_t* colours,
                   int capacity, CDudList** list);

// Writes the list's polylines (2 to 10000 knots, the first 50 that qualify) with the colours they
// use (RGB triples indexed by the elements' colours; red for an index at or beyond the count).
// 0 when the whole file was written, else -1.
int motifWriteFile(const char* path, CDudList* list, const uint8_t* colours, int count);

// The bytes motifWriteFile writes; false when no polyline qualifies.
bool motifBuildBytes(CDudList* list, const uint8_t* colours, int count, std::vector<uint8_t>* out);
