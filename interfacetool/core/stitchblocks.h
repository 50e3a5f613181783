// What the statistics dialogs compute from a design's stitches, over plain point arrays: the
// colour blocks (runs of consecutive stitch objects of one colour) with their stitch, trim and
// jump counts, thread length and extents; the jumps that connect one object to the next; and the
// count of stitches in eight length ranges whose lower bounds the user edits. No module state.
#pragma once

#include <vector>

struct StitchBlock {
    int colour; // 0..31
    int stitches;
    int trims;
    int jumps;
    float length;         // mm
    float spare1, spare2; // unused
    float minX, minY;     // mm; 999999 until a point widens them
    float maxX, maxY;     // -9999 until a point widens them
};

// Blocks being built: the previous point (where the needle was) and the maximum jump length.
struct StitchBlockTable {
    std::vector<StitchBlock> blocks;
    double lastX, lastY;
    float maxJump; // mm
};

constexpr int kStitchCodeJump = 0x2A;
constexpr int kStitchCodeTrim = 0x2B;

// The maximum jump length a design's stored parameters give: values below 0.5 or above 100, and
// values that are no number, give 12.
float statsMaxJumpLength(float stored);
// Jumps needed between two points: 0 below 0.005 mm apart, else the distance over maxJump rounded up.
int statsConnectingJumps(double x0, double y0, double x1, double y1, float maxJump);

// The jumps of the way from one object's last point (or the start point) to the next one's first
// point, as the machine output sews it: a way of one maximum move or less is a stitch (0), a
// longer one that many jumps; when the first point is a jump of its own, it is the last of them
// and counts as a point of its object.
int statsWayJumps(double x0, double y0, double x1, double y1, float maxJump, bool firstIsJump);

// Starts an empty table at the design's start point.
void statsBlocksStart(StitchBlockTable* table, double startX, double startY, float maxJump);
// Adds one stitch object: count points (x, y pairs in xy) with one attribute word each (low 7 bits
// the code). The jumps of the way from the previous point to its first point (statsWayJumps) count
// in its block; an object of
// the last block's colour is added into that block, any other opens a new one.
void statsBlocksAdd(StitchBlockTable* table, int colour, const double* xy, const unsigned* attributes,
                    int count);
// Adds the jumps from the previous point to the design's end point to the last block.
void statsBlocksFinish(StitchBlockTable* table, double endX, double endY);

// Stitch length bounds T1..T8 (mm): range k holds lengths from Tk to below Tk+1, range 8 from T8 on.
constexpr int kStitchLengthRanges = 8;
extern const double kStitchLengthBoundsAtStart[kStitchLengthRanges];

// Counts each segment between consecutive points (x, y pairs) in the highest range whose lower
// bound it reaches, adding to counts.
void statsCountLengths(const double bounds[kStitchLengthRanges], const double* xy, int count,
                       long counts[kStitchLengthRanges]);
// Row `row` (1..8) takes the absolute value of the number typed in text as its lower bound, and the
// bounds are made non-decreasing around it (earlier ones lowered, later ones raised). Refused
// (false, bounds unchanged) when the text holds no number or the value is above T8.
bool statsSetLowerBound(double bounds[kStitchLengthRanges], int row, const char* text);
