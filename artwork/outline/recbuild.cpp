/*
 * Builds outline records from float points and appends them to a caller's list, counting each one
 * appended. Points pass through recStorePoint, which adds a shared origin, so the origin must be
 * set before the append calls it should affect. Columns and fills run through withConnectors,
 * which adds two-point runs where the entry or exit lies apart from the element; plain runs take
 * those points into their own record. A nonzero result means failure, and records appended before
 * the failing step stay in the list.
 */
#include "artwork/outline/recbuild.h"

#include "artwork/outline/recparams.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

struct Origin {
    float x, y;
};
// Shared by the whole module and kept between calls. Changing it affects later conversions, not
// points already stored in records.
Origin origin = {0.0f, 0.0f};

bool differ(const PathPoint& a, const PathPoint& b)
{
    // Compares whole units, dropping fractions toward zero: 3.2 and 3.9 count as the same place,
    // and so do -0.5 and 0.5.
    return std::trunc(a.x) != std::trunc(b.x) || std::trunc(a.y) != std::trunc(b.y);
}

// A new record of the type with the points stored; the common fields copied from the template.
OutlineRecord* newRecord(int type, const std::vector<OutlinePoint>& points, const OutlineRecord* tmpl)
{
    // Too many points refuse the record outright instead of cutting the list short.
    if (points.size() > static_cast<size_t>(kCndMaxPoints))
        return nullptr;
    OutlineRecord* r = recNewElement(type, static_cast<int>(points.size()));
    if (!r)
        return nullptr;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!points.empty())
        std::memcpy(recPoints(r), points.data(), points.size() * sizeof(OutlinePoint));
    if (tmpl) {
        r->marks = tmpl->marks;
        r->flags = tmpl->flags;
        r->stitchLength = tmpl->stitchLength;
    }
    return r;
}

// Takes over the record: the list holds it on success, and it is freed here on failure, so callers
// must not touch it afterwards. A null record simply fails, which lets a failed newRecord be
// passed straight in.
bool append(CircNode** list, int* count, OutlineRecord* r)
{
    if (!r)
        return false;
    if (recListAppend(list, r) != 0) {
        std::free(r);
        return false;
    }
    if (count)
        ++*count;
    return true;
}

void storeAll(std::vector<OutlinePoint>* out, const PathPoint* points, int n)
{
    for (int i = 0; i < n; ++i)
        out->push_back(recStorePoint(points[i]));
}

// The run template of a connector beside a column or fill: the element's flag byte (its
// colour bit only when asked), its flag byte value as flag word, its stitch length.
OutlineRecord connectorTemplate(const OutlineRecord* tmpl, bool keepColour)
{
    OutlineRecord c;
    recInitLine(&c);
    c.marks = keepColour ? tmpl->marks : static_cast<uint8_t>(tmpl->marks & ~kRecColourChange);
    c.flags = tmpl->marks;
    c.stitchLength = tmpl->stitchLength;
    return c;
}

int appendPair(CircNode** list, int* count, const PathPoint& from, const PathPoint& to,
               const OutlineRecord* tmpl)
{
    // With no entry or exit given, recAppendRun stores exactly these two points.
    const PathPoint pair[2] = {from, to};
    return recAppendRun(list, count, pair, 2, nullptr, nullptr, tmpl);
}

// Connectors around an element whose own record is made by `body` (given the marks it carries).
template <class Body>
int withConnectors(CircNode** list, int* count, const PathPoint& start, const PathPoint& end,
                   const PathPoint* entry, const PathPoint* exit, const OutlineRecord* tmpl, Body body)
{
    // The colour bit belongs on the first record of the group. An entry connector takes it and the
    // element loses it; without that connector the element keeps it, and the exit connector goes
    // without. Entry (0,0) before start (10,0) makes a connector, while entry (10.4,0) before
    // start (10.9,0) makes none.
    uint8_t marks = tmpl->marks;
    if (entry && differ(*entry, start)) {
        OutlineRecord in = connectorTemplate(tmpl, true);
        if (appendPair(list, count, *entry, start, &in) != 0)
            return 1;
        marks = static_cast<uint8_t>(marks & ~kRecColourChange);
    }
    // The body runs between the two connectors because list order is the order of appending.
    // Results 1, 2 and 3 tell whether the entry connector, the element or the exit connector
    // failed.
    if (!body(marks))
        return 2;
    if (exit && differ(end, *exit)) {
        OutlineRecord out = connectorTemplate(tmpl, false);
        if (appendPair(list, count, end, *exit, &out) != 0)
            return 3;
    }
    return 0;
}

} // namespace

void recSetOrigin(float x, float y)
{
    origin = {x, y};
}

void recGetOrigin(float* x, float* y)
{
    // Either pointer may be null when that coordinate is not wanted.
    if (x)
        *x = origin.x;
    if (y)
        *y = origin.y;
}

OutlinePoint recStorePoint(const PathPoint& p)
{
    // The origin is added before truncation, so fractions can carry: origin 100.5 with 2.75 gives
    // 103, not 102. Truncation goes toward zero, turning -3.7 at origin 0 into -3.
    return OutlinePoint{recSatI16(std::trunc(static_cast<double>(origin.x) + p.x)),
                        recSatI16(std::trunc(static_cast<double>(origin.y) + p.y))};
}

int recAppendRun(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                 const PathPoint* exit, const OutlineRecord* tmpl)
{
    if (!list || (n > 0 && !points) || n < 0)
        return 1;
    std::vector<OutlinePoint> stored;
    // Testing n == 0 first keeps points[0] from being read in an empty run, where entry and exit
    // are stored unconditionally. For points (5,5), (9,5) with entry (0,0) and exit (9.6,5.2),
    // three points are stored, as the exit truncates onto the last one.
    if (entry && (n == 0 || differ(*entry, points[0])))
        stored.push_back(recStorePoint(*entry));
    storeAll(&stored, points, n);
    if (exit && (n == 0 || differ(*exit, points[n - 1])))
        stored.push_back(recStorePoint(*exit));
    OutlineRecord* r = newRecord(kCndChain, stored, tmpl);
    if (!r)
        return 1;
    // The count comes from the stored list, not n, because entry and exit may have added points.
    r->chain.count = static_cast<uint16_t>(stored.size());
    return append(list, count, r) ? 0 : 1;
}

int recAppendCurveRun(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                      const PathPoint* exit, OutlineRecord* tmpl)
{
    // The template is required here, unlike in recAppendRun, because its marks are read and
    // changed.
    if (!list || !points || !tmpl || n < 3)
        return 1;
    if (entry && differ(*entry, points[0])) {
        if (appendPair(list, count, *entry, points[0], tmpl) != 0)
            return 2;
        // The connector has taken the colour bit, so it is cleared in the caller's own template.
        // It remains cleared after the call returns.
        tmpl->marks = static_cast<uint8_t>(tmpl->marks & ~kRecColourChange);
    }
    std::vector<OutlinePoint> stored;
    storeAll(&stored, points, n);
    OutlineRecord* r = newRecord(kCndCurveChain, stored, tmpl);
    if (r)
        r->chain.count = static_cast<uint16_t>(n);
    // A null record from newRecord also ends here, since append rejects it.
    if (!append(list, count, r))
        return 3;
    // The exit gets its own two-point run, leaving the curve's points and count as given. The
    // colour bit is cleared first so that this run does not repeat it.
    if (exit && differ(points[n - 1], *exit)) {
        tmpl->marks = static_cast<uint8_t>(tmpl->marks & ~kRecColourChange);
        if (appendPair(list, count, points[n - 1], *exit, tmpl) != 0)
            return 4;
    }
    return 0;
}

namespace
{

// A column-like record of the type from the points of both rails (rail B may be empty).
int appendColumnRecord(CircNode** list, int* count, int type, const PathPoint* railA, int countA,
                       const PathPoint* railB, int countB, const PathPoint* entry, const PathPoint* exit,
                       const OutlineRecord* tmpl)
{
    // These checks must come before the rails are indexed below. Bad arguments give 2, the same
    // result as a failure to make the record.
    if (!list || !tmpl || !railA || countA < 1 || countB < 0 || (countB > 0 && !railB))
        return 2;
    // The element ends at rail B's last point, or at rail A's when rail B is empty; the exit
    // connector leaves from there.
    const PathPoint& last = countB > 0 ? railB[countB - 1] : railA[countA - 1];
    return withConnectors(list, count, railA[0], last, entry, exit, tmpl, [&](uint8_t marks) {
        std::vector<OutlinePoint> stored;
        storeAll(&stored, railA, countA);
        storeAll(&stored, railB, countB);
        OutlineRecord* r = newRecord(type, stored, tmpl);
        if (!r)
            return false;
        // Replaces the marks newRecord copied from the template, as an entry connector may have
        // taken the colour bit.
        r->marks = marks;
        r->column.spacing = tmpl->column.spacing;
        r->column.maximum = tmpl->column.maximum;
        // The optional groups are copied just when the template's flags announce them; otherwise
        // the fields stay as recNewElement left them. The record carries the same flags, so they
        // tell a reader which groups were filled.
        if (tmpl->flags & kRecSecondColumn) {
            r->column.selector = tmpl->column.selector;
            r->column.pattern = tmpl->column.pattern;
            r->column.angle = tmpl->column.angle;
        }
        if (tmpl->flags & kRecUnderlay) {
            r->column.underlayKind = tmpl->column.underlayKind;
            r->column.underlayPercent = tmpl->column.underlayPercent;
            r->column.underlayLength = tmpl->column.underlayLength;
            r->column.underlaySpacing = tmpl->column.underlaySpacing;
        }
        // The two counts are what separates the rails in the single point list: with 3 and 2, the
        // first three points are rail A and the next two rail B.
        r->column.countA = static_cast<uint16_t>(countA);
        r->column.countB = static_cast<uint16_t>(countB);
        return append(list, count, r);
    });
}

} // namespace

int recAppendColumn(CircNode** list, int* count, const PathPoint* railA, int countA, const PathPoint* railB,
                    int countB, const PathPoint* entry, const PathPoint* exit, const OutlineRecord* tmpl)
{
    // The shared helper accepts an empty rail B for arc columns, so a two-rail column has to
    // refuse it here.
    if (countB < 1)
        return 2;
    return appendColumnRecord(list, count, kCndColumn, railA, countA, railB, countB, entry, exit, tmpl);
}

int recAppendCurvedColumn(CircNode** list, int* count, const PathPoint* railA, int countA,
                          const PathPoint* railB, int countB, const PathPoint* entry, const PathPoint* exit,
                          const OutlineRecord* tmpl)
{
    if (countB < 1)
        return 2;
    return appendColumnRecord(list, count, kCndCurvedColumn, railA, countA, railB, countB, entry, exit, tmpl);
}

int recAppendArcColumn(CircNode** list, int* count, const PathPoint* points, int n, const PathPoint* entry,
                       const PathPoint* exit, const OutlineRecord* tmpl)
{
    // With rail B empty, the exit connector starts from the last of these points.
    return appendColumnRecord(list, count, kCndArcColumn, points, n, nullptr, 0, entry, exit, tmpl);
}

int recAppendFill(CircNode** list, int* count, const PathPoint* sideA, int countA, const PathPoint* sideB,
                  int countB, const PathPoint* corners, const PathPoint* entry, const PathPoint* exit,
                  const OutlineRecord* tmpl)
{
    // Either side may be empty, and its pointer may then be null, but the corners are required:
    // four are read.
    if (!list || !tmpl || !corners || (countA > 0 && !sideA) || (countB > 0 && !sideB) || countA < 0 ||
        countB < 0)
        return 2;
    // Connectors meet the fill at its corners, not its side points: the entry leads to corner 0
    // and the exit leaves from corner 3.
    return withConnectors(list, count, corners[0], corners[3], entry, exit, tmpl, [&](uint8_t marks) {
        std::vector<OutlinePoint> stored;
        storeAll(&stored, sideA, countA);
        storeAll(&stored, sideB, countB);
        OutlineRecord* r = newRecord(kCndFill, stored, tmpl);
        if (!r)
            return false;
        r->marks = marks;
        r->fill.spacing = tmpl->fill.spacing;
        r->fill.patternLength = tmpl->fill.patternLength;
        r->fill.pattern = tmpl->fill.pattern;
        r->fill.angle = tmpl->fill.angle;
        // Corners are converted like the side points, so both share the same origin and rounding.
        for (int i = 0; i < 4; ++i)
            r->fill.corners[i] = recStorePoint(corners[i]);
        r->fill.countA = static_cast<uint16_t>(countA);
        r->fill.countB = static_cast<uint16_t>(countB);
        return append(list, count, r);
    });
}
