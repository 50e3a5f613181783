// The design of the design benchmark: about a hundred stitch objects on a 300 x 300 mm frame in 12
// thread colours, built from our own outlines in a fixed order, so that every run makes the same
// design. A grid of 10 x 10 cells of 30 mm is sewn row by row, each row in the other direction;
// each cell holds one object: plain fills with holes, a star, cross and gradual fills, motif
// fills, column fills, columns between two rails, radial columns along a centre line, and in the
// last column of the grid walking, double, motif lines and manual stitches. The colour changes
// every third object and an object before a colour change (and every fifth) ends with a trim.
//
// The checksums (FNV-1a, 64 bits) tell whether a change left the results as they were: the
// needle points of the stitch objects (every coordinate's bits and every attribute word, members
// included), and any byte string (a saved file, a picture's pixels).
//
// Ownership: the outlines go to the document's outline list, the stitch objects to its
// stitch-object list; the document deletes them.
#pragma once

#include "stitches/stitchsources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBenchDoc;
class CDudList;
class CPlygon;
class CPointD;
class CTBValues;

constexpr double kBenchFrameSide = 300.0; // millimetres
constexpr int kBenchColours = 12;

// The tiles of a design built `scale` times over: *across columns by *down rows of frames of
// kBenchFrameSide (the last row may have empty places).
void benchScaleTiles(int scale, int* across, int* down);
// Fills an empty document, `scale` times over in tiles of the frame side (benchScaleTiles), each
// tile the same hundred objects: its thread colours, start and end point, outlines and stitch
// objects (not generated yet). The document's size is the caller's (the tiles' extent). The
// number of stitch objects made.
int benchBuildDesign(CBenchDoc* doc, int scale = 1);
// Generates every stitch object of the list in turn through its own Generate. The number of
// objects whose generation failed.
int benchGenerateAll(CDudList* stitches);

// The needle points of the list (*points receives their number when given) and their checksum.
uint64_t benchPointsChecksum(CDudList* stitches, int* points);
// FNV-1a over bytes, continuing from `hash` (kBenchHashStart for a new one).
constexpr uint64_t kBenchHashStart = 14695981039346656037ull;
uint64_t benchHashBytes(const void* bytes, size_t size, uint64_t hash = kBenchHashStart);

// The creating command as the stitch objects see it: the selection, entry, exit and bar.
class CBenchSources : public CStitchSources
{
public:
    CBenchSources(CTBValues* bar, BOOL radial) : m_pBar(bar), m_bRadial(radial) {}
    CTBValues* GetParamBar() override { return m_pBar; }
    BOOL IsRadialSource() override { return m_bRadial; }

private:
    CTBValues* m_pBar;
    BOOL m_bRadial;
};

// A new knot array (new[]) holding the points.
CPointD* benchKnotArray(const std::vector<CPointD>& points);
// A new polygon through the points.
CPlygon* benchPolygonOf(const std::vector<CPointD>& points);
// n corners around (cx, cy), alternating between the radii r and inner (a star when they differ).
std::vector<CPointD> benchRing(double cx, double cy, double r, double inner, int n, double phase);
