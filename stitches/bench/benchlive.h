// The live-editing step of the design benchmark: what the program does each time a user drags a
// knot of an outline and lets go. The knot's element is cloned, the knot moved on the copy, the
// copy takes the old element's place among the stitch object's sources (a column's guide lines
// follow its rails) and the object is generated again, as the knot command commits a drag.
//
// Three objects, each on outlines of its own in a document of its own:
//   fill       a plain fill of a 12-gon with two holes, about 20,000 needle points
//   column     a column between two waving rails, 100 mm long, with five guide lines
//   lettering  a column lettering of 10 characters, 12 mm high, three strokes each (built in code:
//              no font files); a knot of one character's piece moves and the lettering
//              regenerates
#pragma once

#include <cstdint>

class CBenchDoc;
struct BenchLive;

enum BenchLiveKind { kBenchLiveFill, kBenchLiveColumn, kBenchLiveLettering };
constexpr int kBenchLiveKinds = 3;
// The knot moves of one benchmark run.
constexpr int kBenchLiveMoves = 50;

// Builds the object of the kind in the (empty) document and generates it once. Null when it
// does not generate. The document owns the outlines and the object; benchLiveDestroy frees the
// rest.
BenchLive* benchLiveCreate(CBenchDoc* doc, int kind);
void benchLiveDestroy(BenchLive* live);
// Move `step` of the drag (0 to kBenchLiveMoves - 1: the knot goes round a 3 mm circle about its
// first place) and the regeneration that follows it. 1, or 0 when the object did not generate.
int benchLiveMove(BenchLive* live, int step);
// The object's needle points (*points receives their number) and their checksum.
uint64_t benchLiveChecksum(BenchLive* live, int* points);
