/*
 * Edits needle points held as two parallel arrays, a knot and an attribute word under the same
 * index, so every copy or removal handles both together. The building edits empty their output
 * first, work out its exact size, allocate once and then fill it, which is why an early exit
 * leaves the caller nothing to free. The other edits change words or knots in place. Selection,
 * split and auxiliary marks share the word with the point code, so the code masks single bits to
 * leave the others intact.
 */
#include "stitches/pointedit/pointedit.h"

#include "stitches/stitchcodes.h"

#include <new>

namespace
{

// Squared distance (mm²) above which a selected point and the next one get a midpoint.
constexpr double kMidpointMinSquared = 0.001;

bool noPoints(const CPointD* knots, const uint32_t* words, int32_t n)
{
    return knots == nullptr || words == nullptr || n < 1;
}

// Both arrays of count entries into *a; -1 (and *a empty) when either allocation fails.
int32_t allocArrays(PointArrays* a, int32_t count)
{
    // The count stays 0 until both allocations have succeeded, so a half-built record never claims
    // entries. On failure the one array that was obtained is freed and deleting the null one does
    // nothing.
    a->count = 0;
    a->knots = new (std::nothrow) CPointD[count];
    a->words = new (std::nothrow) uint32_t[count];
    if (a->knots == nullptr || a->words == nullptr) {
        pointArraysFree(a);
        return -1;
    }
    a->count = count;
    return 0;
}

void clearArrays(PointArrays* a)
{
    a->count = 0;
    a->knots = nullptr;
    a->words = nullptr;
}

} // namespace

// Clearing after the delete makes a second call harmless. The pointers must be null or come from
// array new, so an uninitialised record must not be passed.
void pointArraysFree(PointArrays* a)
{
    delete[] a->knots;
    delete[] a->words;
    clearArrays(a);
}

int32_t pointArraysAlloc(PointArrays* a, int32_t count)
{
    return allocArrays(a, count);
}

int32_t pointsFirstSelected(const uint32_t* words, int32_t n)
{
    if (words == nullptr)
        return -1;
    for (int32_t i = 0; i < n; i++)
        if (words[i] & kPointSelected)
            return i;
    return -1;
}

// With 5 points and 1 and 3 selected, removed is 2, *afterLast is 4 and the output holds the old
// points 0, 2 and 4.
int32_t pointsDeleteSelected(const CPointD* knots, const uint32_t* words, int32_t n, PointArrays* out,
                             int32_t* afterLast)
{
    clearArrays(out);
    if (afterLast != nullptr)
        *afterLast = 0;
    if (noPoints(knots, words, n))
        return 0;
    int32_t removed = 0, last = -1;
    for (int32_t i = 0; i < n; i++)
        if (words[i] & kPointSelected) {
            removed++;
            last = i;
        }
    if (removed == 0)
        return 0;
    if (afterLast != nullptr)
        *afterLast = last + 1;
    // When every point was selected the answer is n and the output stays empty, so a caller must
    // compare the answer with n before using the arrays.
    if (removed == n)
        return removed;
    if (allocArrays(out, n - removed) != 0)
        return -1;
    int32_t j = 0;
    for (int32_t i = 0; i < n; i++)
        if (!(words[i] & kPointSelected)) {
            out->knots[j] = knots[i];
            out->words[j] = words[i];
            j++;
        }
    return removed;
}

int32_t pointsSubdivideSelected(const CPointD* knots, uint32_t* words, int32_t n, PointArrays* out,
                                int32_t* firstMidpoint)
{
    clearArrays(out);
    if (firstMidpoint != nullptr)
        *firstMidpoint = -1;
    if (noPoints(knots, words, n))
        return 0;
    // Which points get a midpoint is known before the selection is cleared.
    int32_t mids = 0;
    for (int32_t i = 0; i + 1 < n; i++)
        if ((words[i] & kPointSelected) && knots[i].SquaredDistanceTo(knots[i + 1]) > kMidpointMinSquared)
            mids++;
    // Allocation comes before any word is changed, so running out of memory leaves the selection
    // as it was.
    if (mids > 0 && allocArrays(out, n + mids) != 0)
        return -1;
    int32_t j = 0;
    for (int32_t i = 0; i < n; i++) {
        bool selected = (words[i] & kPointSelected) != 0;
        // Clearing comes before the copy, so the original point goes out unselected. It also has
        // to run when mids is 0, as the selection is dropped either way.
        words[i] &= ~kPointSelected;
        if (mids == 0)
            continue;
        out->knots[j] = knots[i];
        out->words[j++] = words[i];
        // This test must match the counting loop above exactly, since the output has room for only
        // n + mids points. From (0,0) to (1,0) the squared distance is 1 and a midpoint (0.5,0)
        // follows; to (0.01,0) it is 0.0001 and none does.
        if (selected && i + 1 < n && knots[i].SquaredDistanceTo(knots[i + 1]) > kMidpointMinSquared) {
            if (firstMidpoint != nullptr && *firstMidpoint < 0)
                *firstMidpoint = j;
            out->knots[j] = (knots[i] + knots[i + 1]) * 0.5;
            out->words[j++] = words[i] | kPointSelected;
        }
    }
    return mids;
}

int32_t pointsInsertAfter(const CPointD* knots, const uint32_t* words, int32_t n, int32_t after, CPointD p,
                          PointArrays* out)
{
    clearArrays(out);
    if (noPoints(knots, words, n) || after < 0 || after >= n)
        return -1;
    if (allocArrays(out, n + 1) != 0)
        return -1;
    int32_t j = 0;
    for (int32_t i = 0; i < n; i++) {
        out->knots[j] = knots[i];
        out->words[j++] = words[i] & ~kPointSelected;
        if (i == after) {
            out->knots[j] = p;
            out->words[j++] = words[i] | kPointSelected;
        }
    }
    return 0;
}

int32_t pointsSplitAt(const CPointD* knots, const uint32_t* words, int32_t n, int32_t k, PointArrays* first,
                      PointArrays* second)
{
    clearArrays(first);
    clearArrays(second);
    // Both halves need at least two points, so fewer than 3 points always fail. With n = 5 and k =
    // 2 each half gets 3 points.
    if (noPoints(knots, words, n) || k < 1 || k > n - 2)
        return -1;
    if (allocArrays(first, k + 1) != 0)
        return -1;
    if (allocArrays(second, n - k) != 0) {
        // The first half is released here so that a failure leaves both outputs empty.
        pointArraysFree(first);
        return -1;
    }
    for (int32_t i = 0; i < n; i++) {
        uint32_t w = (words[i] | kPointSplit) & ~kPointAuxiliary;
        if (i <= k) {
            first->knots[i] = knots[i];
            first->words[i] = w;
        }
        // Not an else branch: point k passes both tests, ending the first half and starting the
        // second at index 0.
        if (i >= k) {
            second->knots[i - k] = knots[i];
            second->words[i - k] = w;
        }
    }
    return 0;
}

void pointsMoveSelected(CPointD* knots, const uint32_t* words, int32_t n, CPointD offset)
{
    if (noPoints(knots, words, n))
        return;
    for (int32_t i = 0; i < n; i++)
        if (words[i] & kPointSelected)
            knots[i] = knots[i] + offset;
}

int32_t pointCodeForCommand(int32_t id)
{
    if (id == 2038)
        return 41;
    if (id == 2039)
        return 42;
    if (id == 2040)
        return 40;
    // Ids 2041 to 2050 give codes 43 to 52, and the next range, 2051 to 2082, gives 1 to 32.
    if (id >= 2041 && id <= 2050)
        return id - 1998;
    if (id >= 2051 && id <= 2082)
        return id - 2050;
    return -1;
}

int32_t pointsTrimOffCount(uint32_t* words, int32_t n, bool withTieOffs)
{
    if (words == nullptr || n <= 2)
        return n;
    // With 6 points and trims at 4 and 5 the walk stops at 3 and the answer is 4. It stops at
    // index 2 whatever that point carries, which keeps at least 3 points.
    int32_t i = n - 1;
    while (i > 2 &&
           ((words[i] & STI_CODE_MASK) == STI_CODE_TRIM || (withTieOffs && (words[i] & STI_ATTR_TIEOFF))))
        i--;
    words[i] &= withTieOffs ? ~(STI_CODE_MASK | STI_ATTR_TIEOFF) : ~STI_CODE_MASK;
    return i + 1;
}

int32_t pointsAppendTrim(const CPointD* knots, const uint32_t* words, int32_t n, PointArrays* out)
{
    clearArrays(out);
    if (noPoints(knots, words, n))
        return -1;
    if (allocArrays(out, n + 1) != 0)
        return -1;
    for (int32_t i = 0; i < n; i++) {
        out->knots[i] = knots[i];
        out->words[i] = words[i];
    }
    out->knots[n] = knots[n - 1];
    // The word is set whole rather than copied, so the closing trim inherits no selection or other
    // mark from the point it repeats.
    out->words[n] = STI_CODE_TRIM;
    return 0;
}

void pointsClearTieOffs(uint32_t* words, int32_t n)
{
    if (words == nullptr)
        return;
    // This walk needs the tie-off bits to get past tie-off points to trims lying before them, so
    // it must run before the loop below clears those bits. The first point without either mark
    // ends it, leaving earlier trims alone unless they are on tie-off points.
    for (int32_t i = n - 1; i >= 1; i--) {
        bool trim = (words[i] & STI_CODE_MASK) == STI_CODE_TRIM;
        if (!trim && !(words[i] & STI_ATTR_TIEOFF))
            break;
        if (trim)
            words[i] &= ~STI_CODE_MASK;
    }
    for (int32_t i = 1; i < n; i++)
        if (words[i] & STI_ATTR_TIEOFF)
            words[i] &= ~(STI_CODE_MASK | STI_ATTR_TIEOFF);
}
