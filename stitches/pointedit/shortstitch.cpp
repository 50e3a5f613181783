/*
 * Thins a stitch object's points in two passes over working copies: the first drops points almost
 * on top of the last kept one, the second closes up stitches within the length limit. The second
 * pass works on the survivors of the first, so it measures the stitches as they then stand. The
 * copies go to the caller only when something was removed and at least two points remain;
 * otherwise they are freed.
 */
#include "stitches/pointedit/shortstitch.h"

#include <cmath>
#include <new>

namespace
{
const float kNearSquared = 0.05f;
const float kDirectionTolerance = 0.0872665f; // 5 degrees

float directionOf(const CPointD& from, const CPointD& to)
{
    return std::atan2((float)(to.y - from.y), (float)(to.x - from.x));
}

void removeAt(CPointD* knots, uint32_t* words, int32_t* count, int32_t at)
{
    for (int32_t j = at; j + 1 < *count; j++) {
        knots[j] = knots[j + 1];
        words[j] = words[j + 1];
    }
    (*count)--;
}
} // namespace

bool shortStitchRemovable(uint32_t word)
{
    uint32_t code = word & kShortCodeMask;
    return code == 0 || code == 0x29 || code == 0x2A;
}

int32_t pointsRemoveShortStitches(const CPointD* knots, const uint32_t* words, int32_t n, float length,
                                  bool strict, PointArrays* out)
{
    out->count = 0;
    out->knots = nullptr;
    out->words = nullptr;
    if (knots == nullptr || words == nullptr || n <= 2)
        return 0;
    // Sized for all n points because the final count is not known yet; the arrays handed out may
    // therefore be longer than count.
    CPointD* k = new (std::nothrow) CPointD[n];
    uint32_t* w = new (std::nothrow) uint32_t[n];
    if (k == nullptr || w == nullptr) {
        delete[] k;
        delete[] w;
        return -1;
    }
    // Near-duplicate pass.
    int32_t kept = 0;
    k[kept] = knots[0];
    w[kept++] = words[0];
    for (int32_t i = 1; i < n; i++) {
        // Measured from the last kept point, so small steps add up. For x = 0, 0.15 and 0.3, the
        // second is dropped (0.0225) and the third kept (0.09).
        float dx = (float)(knots[i].x - k[kept - 1].x), dy = (float)(knots[i].y - k[kept - 1].y);
        if (dx * dx + dy * dy < kNearSquared && shortStitchRemovable(words[i]))
            continue;
        k[kept] = knots[i];
        w[kept++] = words[i];
    }
    // Length pass: after a removal the same place is examined again.
    float limitSquared = length * length;
    for (int32_t i = 1; kept >= 2 && i <= kept - 1;) {
        uint32_t a = w[i - 1] & kShortCodeMask, b = w[i] & kShortCodeMask;
        int32_t victim = i;
        if (a != b) {
            if (strict || !shortStitchRemovable(a) || !shortStitchRemovable(b)) {
                i++;
                continue;
            }
            // The later point takes the earlier one's place, so its code survives.
            victim = i - 1;
        } else if (!shortStitchRemovable(w[i])) {
            i++;
            continue;
        }
        float dx = (float)(k[i].x - k[i - 1].x), dy = (float)(k[i].y - k[i - 1].y);
        // The per-axis tests also reject a negative length, whose square alone would look like a
        // valid limit.
        bool isShort =
            std::fabs(dx) <= length && std::fabs(dy) <= length && dx * dx + dy * dy <= limitSquared;
        if (isShort && strict) {
            // The last point has no following stitch to compare directions with, so strict mode
            // keeps it.
            if (i == kept - 1)
                isShort = false;
            else {
                float here = i == 1 ? 0.0f : directionOf(k[i - 1], k[i]);
                float next = directionOf(k[i], k[i + 1]);
                isShort = std::fabs(here - next) <= kDirectionTolerance;
            }
        }
        if (!isShort) {
            i++;
            continue;
        }
        removeAt(k, w, &kept, victim);
    }
    if (kept == n || kept < 2) {
        delete[] k;
        delete[] w;
        return 0;
    }
    out->count = kept;
    out->knots = k;
    out->words = w;
    return kept;
}
