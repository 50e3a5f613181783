/*
 * Turns the stitch objects of a design, given as plain point arrays, into colour blocks and a
 * count of stitch lengths. A table is started at the design's start point, fed its objects in
 * sewing order and then finished at the end point; it carries the last point from one call to the
 * next, because the jumps between two objects depend on it. The length counts and the editing of
 * their bounds work on the caller's arrays and share nothing with the table.
 */
#include "interfacetool/core/stitchblocks.h"

#include "platform/decimal.h"

#include <cmath>

const double kStitchLengthBoundsAtStart[kStitchLengthRanges] = {0.0, 0.2, 1.0, 2.0, 4.0, 6.0, 8.0, 12.0};

float statsMaxJumpLength(float stored)
{
    return stored >= 0.5f && stored <= 100.0f ? stored : 12.0f;
}

int statsConnectingJumps(double x0, double y0, double x1, double y1, float maxJump)
{
    double distance = std::hypot(x1 - x0, y1 - y0);
    // The negated comparisons also catch values that are no number, which would otherwise reach
    // the cast to int.
    if (!(distance >= 0.005) || !(maxJump > 0))
        return 0;
    return (int)std::ceil(distance / maxJump);
}

int statsWayJumps(double x0, double y0, double x1, double y1, float maxJump, bool firstIsJump)
{
    int moves = statsConnectingJumps(x0, y0, x1, y1, maxJump);
    if (firstIsJump)
        return moves > 1 ? moves - 1 : 0;
    return moves > 1 ? moves : 0;
}

void statsBlocksStart(StitchBlockTable* table, double startX, double startY, float maxJump)
{
    table->blocks.clear();
    table->lastX = startX;
    table->lastY = startY;
    table->maxJump = maxJump;
}

void statsBlocksAdd(StitchBlockTable* table, int colour, const double* xy, const unsigned* attributes,
                    int count)
{
    if (table->blocks.empty() || table->blocks.back().colour != colour) {
        StitchBlock block = {};
        block.colour = colour;
        block.minX = block.minY = 999999;
        block.maxX = block.maxY = -9999;
        table->blocks.push_back(block);
    }
    StitchBlock& b = table->blocks.back();
    if (count <= 0 || xy == nullptr)
        return;
    // A first point that is itself a jump is counted by the loop below, so the way leaves it out:
    // 30 mm at a maximum of 12 needs 3 jumps, 2 added here and 1 there.
    b.jumps += statsWayJumps(table->lastX, table->lastY, xy[0], xy[1], table->maxJump,
                             attributes != nullptr && (attributes[0] & 0x7F) == kStitchCodeJump);
    b.stitches += count;
    for (int i = 0; i < count; i++) {
        double x = xy[2 * i], y = xy[2 * i + 1];
        unsigned code = attributes != nullptr ? attributes[i] & 0x7F : 0;
        if (code == kStitchCodeTrim)
            b.trims++;
        else if (code == kStitchCodeJump)
            b.jumps++;
        if (i > 0)
            b.length += (float)std::hypot(x - xy[2 * i - 2], y - xy[2 * i - 1]);
        b.minX = std::fmin(b.minX, (float)x);
        b.minY = std::fmin(b.minY, (float)y);
        b.maxX = std::fmax(b.maxX, (float)x);
        b.maxY = std::fmax(b.maxY, (float)y);
    }
    table->lastX = xy[2 * count - 2];
    table->lastY = xy[2 * count - 1];
}

void statsBlocksFinish(StitchBlockTable* table, double endX, double endY)
{
    if (table->blocks.empty())
        return;
    table->blocks.back().jumps +=
        statsConnectingJumps(table->lastX, table->lastY, endX, endY, table->maxJump);
    table->lastX = endX;
    table->lastY = endY;
}

void statsCountLengths(const double bounds[kStitchLengthRanges], const double* xy, int count,
                       long counts[kStitchLengthRanges])
{
    for (int i = 1; i < count; i++) {
        double length = std::hypot(xy[2 * i] - xy[2 * i - 2], xy[2 * i + 1] - xy[2 * i - 1]);
        // Searching from the top finds the highest bound reached; a length below bounds[0] is
        // counted nowhere.
        for (int k = kStitchLengthRanges - 1; k >= 0; k--) {
            if (length >= bounds[k]) {
                counts[k]++;
                break;
            }
        }
    }
}

bool statsSetLowerBound(double bounds[kStitchLengthRanges], int row, const char* text)
{
    double value = 0;
    if (row < 1 || row > kStitchLengthRanges || text == nullptr || decimalRead(text, &value) == 0)
        return false;
    value = std::fabs(value);
    if (value > bounds[kStitchLengthRanges - 1])
        return false;
    int k = row - 1;
    bounds[k] = value;
    for (int i = k - 1; i >= 0; i--)
        if (bounds[i] > bounds[i + 1])
            bounds[i] = bounds[i + 1];
    // With the starting bounds, setting row 3 to 5 leaves the earlier rows alone and raises 2 and
    // 4 to 5.
    for (int i = k + 1; i < kStitchLengthRanges; i++)
        if (bounds[i] < bounds[i - 1])
            bounds[i] = bounds[i - 1];
    return true;
}
