/*
 * Builds small designs in memory, exports them as outline records, reads the file back and checks
 * record types, marks, point counts and coordinates. The usual path runs from Design, which
 * collects objects, through recExportDesignFile to ReadBack, with isTravel separating connecting
 * runs from sewn records and fileBytes showing whether anything was written. Two tests skip the
 * file and append straight to a RecordList; there recSetOrigin comes before the append calls,
 * since the origin is not one of their arguments. The last group starts from an imported column
 * record, so its stitches come from the engine instead of being placed by hand.
 */
#include "artwork/outline/recexport.h"

#include "artwork/outline/cndimport.h"
#include "artwork/outline/recbuild.h"
#include "artwork/outline/tests/rectest.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "machine/mstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace
{

std::vector<PathPoint> line(std::vector<PointF> pts, uint8_t kind = 0)
{
    std::vector<PathPoint> out;
    for (PointF p : pts)
        out.push_back(PathPoint{p.x, p.y, kind, 0});
    return out;
}

// Stitches every `step` along the polyline.
std::vector<PathPoint> stitchesAlong(const std::vector<PathPoint>& outline, float step)
{
    // Each segment adds its start and the steps inside it but not its end, which the next segment
    // adds as its own start; only the last point is added separately. Corners therefore appear
    // once. The outline must hold at least one point because back() is read unconditionally.
    std::vector<PathPoint> out;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const PathPoint a = outline[i], b = outline[i + 1];
        const float d = std::hypot(b.x - a.x, b.y - a.y);
        // The length is divided into whole pieces, so the real step can exceed `step`: 500 units
        // at 30 give 16 pieces of 31.25. The minimum of 1 keeps a short or zero-length segment
        // from dividing by zero below.
        const int n = std::max(1, static_cast<int>(d / step));
        for (int k = 0; k < n; ++k)
            out.push_back(PathPoint{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n, 0, 0});
    }
    out.push_back(outline.back());
    return out;
}

// A design whose objects are built by hand; freed at the end.
struct Design {
    DesignRecord* d = designCreate();
    ~Design() { designFree(d); }

    // Builds an object with only a primary part and puts it at the end of the design. The order of
    // the add calls is the sewing order that the tests expect in the file.
    EngObject* add(int kind, int colour, const std::vector<PathPoint>& stitches,
                   std::vector<std::pair<int, std::vector<PathPoint>>> outlines = {})
    {
        EngObject* o = objNew();
        o->primary = partNew();
        o->primary->type = kind;
        o->primary->colour = static_cast<int16_t>(colour);
        // With no stitches the part keeps no path list and its rectangle is not computed. The test
        // for skipped objects relies on this.
        if (!stitches.empty()) {
            Path* p = pathFromPoints(stitches.data(), static_cast<int32_t>(stitches.size()), 1004,
                                     static_cast<int16_t>(colour));
            o->primary->paths = pathListNew(p);
            rectOfPath(&o->primary->rect, p);
        }
        // The list is created only when there are outlines, together with the flag that gives the
        // object ownership of it. Objects added without outlines can be exported only from their
        // stitches.
        if (!outlines.empty()) {
            o->outlines = nodeListNew(nullptr);
            o->ownsOutlines = 1;
            for (auto& [type, pts] : outlines)
                nodeListAppend(o->outlines,
                               nodeNewFromPoints(pts.data(), static_cast<int>(pts.size()), type, 0));
        }
        designAddItems(d, nullptr, o);
        return o;
    }
};

// Holds the records of one file. The result of cndRead is dropped, so a failed read shows up only
// through the record counts that the tests assert.
struct ReadBack {
    RecordList list;
    explicit ReadBack(const std::string& path) { cndRead(path.c_str(), &list.head, &list.count); }
    // The pointers refer to records held by `list`, so they must not be used after this ReadBack
    // is gone.
    std::vector<OutlineRecord*> records() const
    {
        std::vector<OutlineRecord*> out;
        for (int i = 0; i < list.count; ++i)
            out.push_back(list.at(i));
        return out;
    }
};

// Both conditions are needed: a fill can carry marks as well, and a chain without the mark is a
// sewn line. A second-kind run, such as the 2082 object of the fixture, has the same type and mark
// and so counts as travel here.
bool isTravel(const OutlineRecord* r)
{
    return r->type == kCndChain && (r->marks & kRecSecondLine);
}

// A file that cannot be opened gives the same empty vector as an empty one, which lets the tests
// check for "nothing written" with empty().
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    // fgetc returns an int so that EOF stays distinct from the byte 0xFF; a char here could end
    // the loop early.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

class RecExport : public RecordFiles
{
protected:
    // A walk line, a second-kind run, a two-side fill and a column sewn as stitches, three colours.
    void fill(Design& design)
    {
        // Start and end lie at the origin, away from every object, so the export needs travel
        // before the first object and after the last.
        design.d->startPoint = PathPoint{0, 0, 0, 0};
        design.d->endPoint = PathPoint{0, 0, 0, 0};
        const auto walk = line({{100, 100}, {600, 100}, {600, 400}});
        design.add(2034, 1, stitchesAlong(walk, 30), {{1005, walk}});
        const auto run = line({{700, 400}, {900, 100}, {1100, 400}});
        design.add(2082, 2, stitchesAlong(run, 30), {{1005, run}});
        const auto sideA = line({{100, 600}, {100, 900}});
        const auto sideB = line({{500, 600}, {500, 900}});
        const auto corners = line({{100, 600}, {500, 600}, {100, 900}, {500, 900}});
        // Zigzag between x = 100 and x = 500: rows 600 to 900 in steps of 10 give 31 points. Even
        // tens land on 100 and odd ones on 500, so it starts and ends on the left. The 31 returns
        // as the expected point count of the column area.
        std::vector<PathPoint> zig;
        for (int y = 600; y <= 900; y += 10)
            zig.push_back(
                PathPoint{static_cast<float>((y / 10) % 2 ? 500 : 100), static_cast<float>(y), 0, 0});
        design.add(2042, 3, zig, {{1005, sideA}, {1005, sideB}, {1003, corners}});
        // It reuses the zigzag without any outline, so the export has to write the stitches
        // themselves. Its colour differs from the fill before it, which gives a third colour
        // change.
        design.add(2002, 1, zig);
    }
};

TEST_F(RecExport, DesignBecomesRecordsInSewingOrderAndReadsBack)
{
    Design design;
    fill(design);
    // Starts at a value other than 0, so the check below proves that the export stored its result.
    int error = -1;
    ASSERT_EQ(1, recExportDesignFile(path("a.cnd").c_str(), 0, design.d, 0, &error));
    EXPECT_EQ(0, error);
    // In sewing order: travel from the start, the walk line's outline, travel, the run, travel,
    // the two-side fill with its exit connector, travel, the column area as its stitches, travel to
    // the end. A chain read back may carry the point it continues from as its first point.
    ReadBack back(path("a.cnd"));
    std::vector<OutlineRecord*> records = back.records();
    struct Want {
        int type;
        bool secondLine, colourChange;
        int points;
    };
    // A point count of 0 means it is not checked, and the 4 of the type 21 record is covered by
    // the two side counts further down. The colours run 1, 2, 3, 1, so the change mark is expected
    // on records 3, 5 and 8, on the sewn record and not on the travel before it.
    const Want want[] = {{1, true, false, 0},  {1, false, false, 3}, {1, true, false, 0},
                         {1, true, true, 3},   {1, true, false, 0},  {21, false, true, 4},
                         {1, false, false, 2}, {1, true, false, 0},  {1, false, true, 31},
                         {1, true, false, 0}};
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(std::size(want), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const OutlineRecord* r = records[i];
        EXPECT_EQ(want[i].type, r->type) << i;
        EXPECT_EQ(want[i].secondLine, (r->marks & kRecSecondLine) != 0) << i;
        EXPECT_EQ(want[i].colourChange, (r->marks & kRecColourChange) != 0) << i;
        if (want[i].points && r->type == kCndChain) {
            EXPECT_GE(r->chain.count, want[i].points) << i;
            EXPECT_LE(r->chain.count, want[i].points + 1) << i;
        }
    }
    EXPECT_EQ(2, records[5]->fill.countA);
    EXPECT_EQ(2, records[5]->fill.countB);

    // The machine writer's key 4 writes the same bytes.
    ASSERT_EQ(1, mstreamWrite(design.d, path("b.cnd").c_str(), 4, nullptr, 0, 0, 0, &error));
    EXPECT_EQ(fileBytes(path("a.cnd")), fileBytes(path("b.cnd")));

    // Imported again: one object per record but the straight travel runs, each with stitches.
    DesignRecord* imported =
        cndImportDesign(path("a.cnd").c_str(), &error, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, imported);
    int count = 0;
    for (void* it = listFirst(imported->objects, nullptr); it; it = listNext(imported->objects, nullptr)) {
        EXPECT_GT(objStitchCount(static_cast<EngObject*>(it)), 0);
        ++count;
    }
    // A lower bound only: the fixture adds four objects, and connectors may come back as objects
    // of their own.
    EXPECT_GE(count, 4);
    // The import returned a separate design that the Design helper does not know about, so it is
    // freed here.
    designFree(imported);
}

TEST_F(RecExport, ObjectsWithoutStitchesAreSkippedAndFailuresWriteNothing)
{
    Design design;
    fill(design);
    // An object without stitch points in the middle: the rest is written.
    design.add(2034, 2, {});
    const auto tail = line({{200, 1000}, {300, 1000}, {300, 1100}});
    design.add(2034, 2, stitchesAlong(tail, 30), {{1005, tail}});
    ASSERT_EQ(1, recExportDesignFile(path("a.cnd").c_str(), 0, design.d, 0, nullptr));
    ReadBack back(path("a.cnd"));
    int lines = 0;
    for (OutlineRecord* r : back.records())
        lines += !isTravel(r);
    // The five are the walk line, the two-side fill, its exit connector, the column area and the
    // tail. The second-kind run is left out because isTravel also matches it, and the object
    // without stitches adds nothing.
    EXPECT_EQ(5, lines);

    // A part whose stitches no record can hold fails the export: no file, no partial design.
    std::vector<PathPoint> many;
    // Coordinates stay within 100..599 and 1200..1206, so the number of points is the only thing
    // out of the ordinary.
    for (int i = 0; i < 70000; ++i)
        many.push_back(PathPoint{static_cast<float>(100 + i % 500), static_cast<float>(1200 + i % 7), 0, 0});
    design.add(2055, 1, many);
    // Calls the inner export directly to see its own error code. The objects before this one can
    // be written, so an empty c.cnd shows that their records were not left behind.
    EXPECT_EQ(kRecExportObjectFailed, recExportDesign(path("c.cnd").c_str(), design.d, nullptr, 0));
    EXPECT_TRUE(fileBytes(path("c.cnd")).empty());
}

TEST_F(RecExport, DesignsBeyondTheFilesCoordinatesAreRefused)
{
    struct Case {
        const char* name;
        float width, height, startX;
        int error;
    };
    // The width is reported as 27 and the height as 28; when both are too large, 27 wins. The last
    // case shows that the start point counts toward the extent: from -600 to 5000 is 5600 wide.
    const Case cases[] = {
        {"5460 wide and high", 5460, 5460, 0, 27},
        {"5460 high", 100, 5460, 0, 28},
        {"5000 wide, start 600 to the left", 5000, 100, -600, 27},
    };
    for (const Case& c : cases) {
        Design design;
        // Three points are enough to reach the full width and height: the two ends of the base and
        // the tip.
        const auto a = line({{0, 0}, {c.width / 2, c.height}, {c.width, 0}});
        design.add(2055, 1, a);
        design.d->startPoint = PathPoint{c.startX, 0, 0, 0};
        design.d->endPoint = PathPoint{0, 0, 0, 0};
        int error = 0;
        EXPECT_EQ(0, recExportDesignFile(path("x.cnd").c_str(), 0, design.d, 0, &error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        EXPECT_TRUE(fileBytes(path("x.cnd")).empty()) << c.name;
    }
}

TEST_F(RecExport, OutlineSwitchStartsWithTravelRoundAllStitches)
{
    Design design;
    fill(design);
    ASSERT_EQ(1, recExportDesignFile(path("o.cnd").c_str(), 0, design.d, 1, nullptr));
    // Computed again here as the expected value; the caller owns the path and frees it at the end.
    Path* outline = designStitchOutline(design.d);
    ASSERT_NE(nullptr, outline);
    EXPECT_GE(outline->count, 4);
    // The unary plus makes a temporary float, so the macro's reference parameters do not bind to
    // the struct fields themselves.
    EXPECT_FLOAT_EQ(+outline->points[0].x, +outline->points[outline->count - 1].x) << "closed";
    ReadBack back(path("o.cnd"));
    std::vector<OutlineRecord*> records = back.records();
    // One travel record is expected for each outline point, so the file must hold at least that
    // many before the loop indexes them.
    ASSERT_GE(records.size(), static_cast<size_t>(outline->count));
    for (int i = 0; i < outline->count; ++i)
        EXPECT_TRUE(isTravel(records[static_cast<size_t>(i)])) << i;
    pathFree(outline);
}

TEST_F(RecExport, ClosedLineStartsNearItsEntryAndFarEntriesFallBackToStitches)
{
    Design design;
    design.d->startPoint = PathPoint{300, 100, 0, 0};
    design.d->endPoint = PathPoint{300, 100, 0, 0};
    // Four corners with no repeated first point; type 1006, unlike 1005, makes the outline closed.
    const auto square = line({{100, 100}, {500, 100}, {500, 500}, {100, 500}});
    // Stitches start in the middle of the top edge and go round once.
    auto ring = line({{300, 100}, {500, 100}, {500, 500}, {100, 500}, {100, 100}, {300, 100}});
    design.add(2034, 1, stitchesAlong(ring, 30), {{1006, square}});
    // An open line whose stitches start far from both of its ends.
    const auto open = line({{700, 100}, {900, 100}});
    // The 100 units at step 30 make three pieces, so four stitches. The first, at (800, 300), is
    // about 224 from either end of the line, too far to join the outline.
    design.add(2034, 1, stitchesAlong(line({{800, 300}, {800, 400}}), 30), {{1005, open}});
    ASSERT_EQ(1, recExportDesignFile(path("l.cnd").c_str(), 0, design.d, 0, nullptr));
    ReadBack back(path("l.cnd"));
    std::vector<OutlineRecord*> lines;
    for (OutlineRecord* r : back.records())
        if (!isTravel(r))
            lines.push_back(r);
    ASSERT_EQ(2u, lines.size());
    // Six points: the entry in the middle of the top edge, the four corners, and the entry again.
    // Starting at a corner of the square instead would not give this sequence.
    EXPECT_EQ(6, lines[0]->chain.count) << "the ring from (300, 100) round to it again";
    const OutlinePoint* p = recPoints(lines[0]);
    EXPECT_EQ(p[0].x, p[5].x);
    EXPECT_GE(lines[1]->chain.count, 4) << "the stitches of the far line";
    EXPECT_LE(lines[1]->chain.count, 5) << "(and the point it continues from)";
}

TEST_F(RecExport, StreamWriterTracesTheOutlineFirstWhenAsked)
{
    Design design;
    fill(design);
    // The size is set by hand to cover the objects, which reach x = 1100 and y = 900.
    design.d->width = 1200;
    design.d->height = 1000;
    ASSERT_EQ(1, mstreamWriteDesign(design.d, path("plain.stm").c_str(), nullptr, 0));
    // Only the last argument differs from the call above, so the extra bytes come from the trace.
    ASSERT_EQ(1, mstreamWriteDesign(design.d, path("outline.stm").c_str(), nullptr, 1));
    const auto plain = fileBytes(path("plain.stm"));
    const auto traced = fileBytes(path("outline.stm"));
    EXPECT_GT(traced.size(), plain.size());
    // Keeps the reads at indexes 0 and 5 in range.
    ASSERT_GE(traced.size(), 10u);
    EXPECT_EQ(2, traced[0]) << "the trace is made of jumps";
    EXPECT_EQ(2, traced[5]);
}

TEST(RecBuilders, ArcAndCurvedColumnsKeepTheirTypes)
{
    RecordList list;
    OutlineRecord tmpl;
    recInitColumn(&tmpl);
    // With the origin at zero the stored points equal the ones passed in, so they can be compared
    // directly.
    recSetOrigin(0, 0);
    const auto five = line({{100, 0}, {120, 0}, {78, 78}, {0, 100}, {0, 120}});
    const PathPoint exit{0, 200, 0, 0};
    ASSERT_EQ(0, recAppendArcColumn(&list.head, &list.count, five.data(), 5, nullptr, &exit, &tmpl));
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(kCndArcColumn, list.at(0)->type);
    EXPECT_EQ(5, list.at(0)->column.countA);
    // An arc column keeps all five points on side A and leaves side B empty.
    EXPECT_EQ(0, list.at(0)->column.countB);
    EXPECT_EQ(120, recPoints(list.at(1))[0].y) << "the exit connector starts at the last point";
    const auto a = line({{0, 0}, {0, 50}, {0, 100}});
    const auto b = line({{40, 0}, {40, 50}, {40, 100}});
    ASSERT_EQ(
        0, recAppendCurvedColumn(&list.head, &list.count, a.data(), 3, b.data(), 3, nullptr, nullptr, &tmpl));
    // Index 2, because the list still holds the arc column and its connector.
    EXPECT_EQ(kCndCurvedColumn, list.at(2)->type);
    // An empty side B is refused with code 2 even though its pointer is valid.
    EXPECT_EQ(
        2, recAppendCurvedColumn(&list.head, &list.count, a.data(), 3, b.data(), 0, nullptr, nullptr, &tmpl));
}

TEST(RecBuilders, ConnectorsAroundAColumnCarryTheColourChangeFirst)
{
    RecordList list;
    OutlineRecord tmpl;
    recInitColumn(&tmpl);
    tmpl.marks = kRecColourChange;
    recSetOrigin(0, 0);
    const auto a = line({{0, 0}, {0, 100}});
    const auto b = line({{50, 0}, {50, 100}});
    // Both points lie away from the column's ends, so each needs a connector: entry chain, column,
    // exit chain.
    const PathPoint entry{-50, -50, 0, 0}, exit{200, 200, 0, 0};
    ASSERT_EQ(0, recAppendColumn(&list.head, &list.count, a.data(), 2, b.data(), 2, &entry, &exit, &tmpl));
    ASSERT_EQ(3, list.count);
    EXPECT_EQ(kCndChain, list.at(0)->type);
    // The template carries the mark, but only the first record may keep it; otherwise one colour
    // change would be counted up to three times.
    EXPECT_EQ(kRecColourChange, list.at(0)->marks & kRecColourChange);
    EXPECT_EQ(kCndColumn, list.at(1)->type);
    EXPECT_EQ(0, list.at(1)->marks & kRecColourChange);
    EXPECT_EQ(0, list.at(2)->marks & kRecColourChange);
    // An entry equal to the first point after truncation adds no point; stored points saturate.
    const auto run = line({{10.2f, 5.9f}, {40000, -40000}});
    const PathPoint same{10.9f, 5.1f, 0, 0};
    // Both (10.9, 5.1) and (10.2, 5.9) truncate to (10, 5), so the entry is not stored twice and
    // the count stays 2. The far point (40000, -40000) is clamped to the 16-bit limits, not
    // wrapped.
    ASSERT_EQ(0, recAppendRun(&list.head, &list.count, run.data(), 2, &same, nullptr, &tmpl));
    OutlineRecord* r = list.at(3);
    ASSERT_EQ(2, r->chain.count);
    EXPECT_EQ(32767, recPoints(r)[1].x);
    EXPECT_EQ(-32768, recPoints(r)[1].y);
}

} // namespace

namespace
{

// A design imported from one column record between two straight rails, its fill generated by the
// engine (with an underlay when asked).
DesignRecord* importedFill(int underlayKind)
{
    RecordList list;
    // Side A comes first, five points at x = 0, then side B, five at x = 300, both running from y
    // = 0 to 400. The 5 passed to makeRecord marks where side B begins.
    std::vector<OutlinePoint> pts;
    for (int16_t y = 0; y <= 400; y += 100)
        pts.push_back({0, y});
    for (int16_t y = 0; y <= 400; y += 100)
        pts.push_back({300, y});
    OutlineRecord* r = list.add(makeRecord(kCndColumn, pts, 5));
    r->column.spacing = 40;
    // Zero leaves both the flag and the kind as makeRecord set them; the export test then expects
    // no underlay flag.
    if (underlayKind) {
        r->flags |= kRecUnderlay;
        r->column.underlayKind = static_cast<uint8_t>(underlayKind);
    }
    DesignRecord* d = nullptr;
    cndImportRecords(&list.head, list.count, &d, 0, nullptr, nullptr, nullptr, nullptr);
    return d;
}

TEST_F(RecExport, FillsBecomeColumnRecordsBetweenTheirRails)
{
    for (int underlay : {0, 2}) {
        DesignRecord* d = importedFill(underlay);
        ASSERT_NE(nullptr, d);
        EngObject* o = static_cast<EngObject*>(listFirst(d->objects, nullptr));
        ASSERT_NE(nullptr, o);
        ASSERT_EQ(2018, o->primary->type);
        // A missing secondary part is read as type 0, so one comparison covers both rounds.
        ASSERT_EQ(underlay ? 2047 : 0, o->secondary ? o->secondary->type : 0);
        ASSERT_EQ(1, recExportDesignFile(path("f.cnd").c_str(), 0, d, 0, nullptr));
        ReadBack back(path("f.cnd"));
        int columns = 0;
        for (OutlineRecord* rec : back.records()) {
            if (rec->type != kCndColumn)
                continue;
            ++columns;
            // Side A and side B points form pairs across the fill, so the counts must match.
            EXPECT_EQ(rec->column.countA, rec->column.countB);
            EXPECT_EQ(underlay ? kRecUnderlay : 0, rec->flags & kRecUnderlay);
            if (underlay) {
                EXPECT_EQ(2, rec->column.underlayKind);
            }
        }
        EXPECT_EQ(1, columns) << "underlay " << underlay;
        designFree(d);
    }
}

// The fill's stitches made to end at another point: the exit the routing aims for.
void endStitchesAt(DesignRecord* d, float x, float y)
{
    EngObject* o = static_cast<EngObject*>(listFirst(d->objects, nullptr));
    Path* last = static_cast<Path*>(listLast(o->primary->paths, nullptr));
    const PathPoint p{x, y, 0, 0};
    // Inserting at index `count` appends. The new point becomes the last stitch of the last path,
    // so this has to run before the export.
    pathInsertAt(last, last->count, &p, 1);
}

TEST_F(RecExport, FillSectionsFollowTheExit)
{
    struct Case {
        const char* name;
        float x, y;
        int columns;
    };
    // The fill spans 0..300 by 0..400. The point (170, 230) is well inside and splits it, while
    // (20, 20) is next to rail A's start at (0, 0).
    const Case cases[] = {
        {"exit in the middle: two sections meeting at its rung", 170, 230, 2},
        {"exit at the start of rail A: one section, reversed", 20, 20, 1},
    };
    for (const Case& c : cases) {
        DesignRecord* d = importedFill(0);
        ASSERT_NE(nullptr, d);
        endStitchesAt(d, c.x, c.y);
        ASSERT_EQ(1, recExportDesignFile(path("s.cnd").c_str(), 0, d, 0, nullptr)) << c.name;
        ReadBack back(path("s.cnd"));
        std::vector<OutlineRecord*> columns;
        for (OutlineRecord* rec : back.records())
            if (rec->type == kCndColumn)
                columns.push_back(rec);
        ASSERT_EQ(static_cast<size_t>(c.columns), columns.size()) << c.name;
        // The fill's own travel runs (first line kind) stay within the fill's rails.
        int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
        // The start values lie far outside the 16-bit point range, so the first point replaces all
        // four. Sides A and B are stored back to back, and one index covers both.
        for (const OutlineRecord* col : columns)
            for (int i = 0; i < col->column.countA + col->column.countB; ++i) {
                const OutlinePoint q = recPoints(const_cast<OutlineRecord*>(col))[i];
                minX = std::min<int>(minX, q.x), maxX = std::max<int>(maxX, q.x);
                minY = std::min<int>(minY, q.y), maxY = std::max<int>(maxY, q.y);
            }
        for (OutlineRecord* rec : back.records())
            if (rec->type == kCndChain && !(rec->marks & kRecSecondLine))
                for (int i = 0; i < rec->chain.count; ++i) {
                    const OutlinePoint q = recPoints(rec)[i];
                    // One unit of slack allows for rounding to whole coordinates.
                    EXPECT_TRUE(q.x >= minX - 1 && q.x <= maxX + 1 && q.y >= minY - 1 && q.y <= maxY + 1)
                        << c.name << ": " << q.x << ", " << q.y;
                }
        if (c.columns == 2) {
            // Both sections end on the exit's rung, which runs across the fill at the exit's height.
            const OutlinePoint* first = recPoints(columns[0]);
            const OutlinePoint* second = recPoints(columns[1]);
            // The last stored point is the end of side B, where the section is left. The two
            // sections should end at opposite ends of one rung: nearly equal y, and x apart by
            // more than 250 of the 300 between the rails.
            const OutlinePoint end1 = first[columns[0]->column.countA + columns[0]->column.countB - 1];
            const OutlinePoint end2 = second[columns[1]->column.countA + columns[1]->column.countB - 1];
            EXPECT_LE(std::abs(end1.y - end2.y), 1) << c.name;
            EXPECT_GT(std::abs(end1.x - end2.x), 250) << "the two ends of the rung";
        } else {
            // Sewn from rail B's far end back to rail A's start: the last point is the lowest.
            const OutlinePoint* pts = recPoints(columns[0]);
            const int n = columns[0]->column.countA + columns[0]->column.countB;
            EXPECT_GT(pts[0].y, pts[n - 1].y) << c.name;
        }
        designFree(d);
    }
}

} // namespace
