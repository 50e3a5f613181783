// The stitch editing view's rows, edits and popups, and its point window's arithmetic.
#include "elements/stitchtypeids.h"
#include "interfacetool/core/stiedit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Checks the planning and arithmetic behind a stitch editing view through free functions that take
// plain numbers and small structs, so no window is opened. The row tests pass StiRowSource records
// to stiEditPlanRows and compare the rows and the notEditable result. The edit and popup tests
// probe yes-or-no rules near their limits. The point window tests make a PointView, change it
// through pointViewSetZoom and hand it to the mapping, zoom and visible-area functions. Design
// coordinates are millimetres with y upwards, while pixels run downwards. The helper here returns
// a listed record with its remaining flags clear, so a test sets just the flag it examines.
StiRowSource plain(uint8_t editable = 1)
{
    return StiRowSource{1, editable, 0, 0, 0, 0, 0};
}

TEST(StiEditRows, EachKindOfObjectGetsItsFlags)
{
    StiRowSource manual = plain();
    manual.manual = 1;
    StiRowSource frameMove = plain();
    frameMove.frameMove = 1;
    StiRowSource melco = plain();
    melco.melco = 1;
    StiRowSource lettering = plain();
    lettering.lettering = 1;
    StiRowSource column = plain(0);
    StiRowSource hidden = plain();
    hidden.listed = 0;
    // The hidden object stands before the column so that a gap shows: it yields no row, yet the
    // column keeps index 6, its position in this vector rather than its row number.
    std::vector<StiRowSource> objects = {plain(), manual, frameMove, melco, lettering, hidden, column};
    // Starts at -1, a value no check below accepts, so the test fails if the planner leaves the
    // output unwritten.
    int notEditable = -1;
    std::vector<StiRowPlan> rows = stiEditPlanRows(objects, &notEditable);
    // The frame-move record comes in with editable set and must still come out disabled. Melco
    // stays editable but loses both the type change and the point window, manual loses just the
    // type change, and lettering just the point window.
    struct Expect {
        int index;
        uint8_t editable, typeChangeable, pointWindow;
    } expect[] = {{0, 1, 1, 1}, {1, 1, 0, 1}, {2, 0, 0, 0}, {3, 1, 0, 0}, {4, 1, 1, 0}, {6, 0, 0, 0}};
    ASSERT_EQ(rows.size(), std::size(expect));
    for (size_t i = 0; i < rows.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].index, expect[i].index);
        EXPECT_EQ(rows[i].part, -1);
        EXPECT_EQ(rows[i].editable, expect[i].editable);
        EXPECT_EQ(rows[i].typeChangeable, expect[i].typeChangeable);
        EXPECT_EQ(rows[i].pointWindow, expect[i].pointWindow);
    }
    // Two of the planned rows are disabled, the frame move and the column, but the result is 1
    // because the column alone counts.
    EXPECT_EQ(notEditable, 1);

    // A frame-move object alone is listed disabled but does not count as "not editable".
    rows = stiEditPlanRows({frameMove}, &notEditable);
    // The variable still held 1 from the call before, so this also shows that the planner resets
    // it.
    EXPECT_EQ(notEditable, 0);
    ASSERT_EQ(rows.size(), 1u);
}

TEST(StiEditRows, MultiPartFillGetsOneRowPerMember)
{
    StiRowSource parts = plain(0); // fills split into parts are not point-editable
    parts.memberCount = 3;
    int notEditable = 0;
    std::vector<StiRowPlan> rows = stiEditPlanRows({plain(), parts}, &notEditable);
    // One row for the plain object and three for the parts of the fill, 1 + 3 = 4.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].index, 1);
    EXPECT_EQ(rows[1].part, 0);
    EXPECT_EQ(rows[1].typeChangeable, 0);
    // The first part opens the point window although its source record is not editable; the parts
    // after it do not.
    EXPECT_EQ(rows[1].pointWindow, 1);
    for (int m = 1; m <= 2; m++) {
        EXPECT_EQ(rows[1 + m].index, 1);
        EXPECT_EQ(rows[1 + m].part, m);
        EXPECT_EQ(rows[1 + m].pointWindow, 0);
        EXPECT_EQ(rows[1 + m].typeChangeable, 0);
    }
    // Three rows come from the one fill, but it counts once.
    EXPECT_EQ(notEditable, 1);
}

TEST(StiEditRows, ScrollingKeepsFiveRowsInView)
{
    // The order matters: the implicit values 0 to 8 equal the Windows scroll codes from SB_LINEUP
    // to SB_ENDSCROLL. Inserting or moving a name would send the wrong code to the function.
    enum { LineUp, LineDown, PageUp, PageDown, Thumb, Track, Top, Bottom, End };
    // With seven rows and five in view the first row can be at most 7 - 5 = 2, which is why a page
    // down from 0 stops at 2 and a line down from 2 stays. Track leaves the first row at 1 despite
    // a thumb of 2; only the final Thumb code moves it.
    struct Case {
        int code, first, thumb, rows, expect;
    } cases[] = {
        {PageDown, 0, 0, 7, 2}, {LineDown, 0, 0, 7, 1}, {LineDown, 2, 0, 7, 2},          {PageUp, 2, 0, 7, 0},
        {LineUp, 0, 0, 7, 0},   {Thumb, 0, 1, 7, 1},    {Thumb, 0, 70000, 70010, 70000}, // 32-bit thumb
        {End, 1, 0, 7, 1},      {Track, 1, 2, 7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiEditScrollRow(c.code, c.first, c.thumb, c.rows), c.expect) << c.code << " " << c.first;
    for (int code = LineUp; code <= End; code++)
        EXPECT_EQ(stiEditScrollRow(code, 0, 3, 4), 0) << code; // four rows never scroll
}

TEST(StiEditEdits, PointMovesBelowTheToleranceAreDropped)
{
    // The arguments are squared distances, so a move of 0.3 arrives as 0.09 and one of 0.4 as
    // 0.16.
    EXPECT_FALSE(stiEditPointsMoved(0.3 * 0.3, 0));
    EXPECT_TRUE(stiEditPointsMoved(0.4 * 0.4, 0));
    EXPECT_TRUE(stiEditPointsMoved(0, 0.16));
    // The two values are judged separately. Their sum, 0.2, would exceed the 0.16 that counts as a
    // move above, yet neither is enough alone.
    EXPECT_FALSE(stiEditPointsMoved(0.1, 0.1));
}

TEST(StiEditEdits, FontUnchangedOnlyForTheSameFontOfTheSameKind)
{
    // Names compare without regard to case, and a null name counts as a change. Bold and italic
    // are compared for a TrueType font but ignored for an embroidery font, so the BLOCK row stays
    // unchanged with both flags set.
    struct Case {
        const char* oldName;
        bool trueType, bold, italic;
        const char* name;
        int kind, newBold, newItalic;
        bool unchanged;
    } cases[] = {
        {"Arial", true, false, false, "arial", 0, 0, 0, true},
        {"Arial", true, false, false, "Arial", 1, 1, 0, false}, // bold added
        {"Arial", true, false, true, "Arial", 0, 0, 1, true},
        {"Arial", true, false, false, "Arial", 2, 0, 0, false}, // to an embroidery font of that name
        {"Block", false, false, false, "BLOCK", 3, 1, 1, true}, // flags mean nothing there
        {"Block", false, false, false, "Script", 2, 0, 0, false},
        {"Block", false, false, false, nullptr, 2, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiEditFontUnchanged(c.oldName, c.trueType, c.bold, c.italic, c.name, c.kind, c.newBold,
                                       c.newItalic),
                  c.unchanged)
            << c.oldName << " -> " << (c.name ? c.name : "(null)") << " kind " << c.kind;
}

TEST(StiEditEdits, DesignAreaTestFlagsABoxCoveringTheFrame)
{
    // The box is given as left, top, right, bottom, followed by the design's width and height.
    // Edges that just touch the frame count as covering it.
    EXPECT_TRUE(stiEditBoxCoversDesign(0, 100, 200, 0, 200, 100));
    EXPECT_TRUE(stiEditBoxCoversDesign(-1, 101, 201, -1, 200, 100));
    // One edge 0.1 inside the frame is enough to fail, since the box must reach the frame on every
    // side.
    EXPECT_FALSE(stiEditBoxCoversDesign(0.1, 100, 200, 0, 200, 100));
    EXPECT_FALSE(stiEditBoxCoversDesign(10, 50, 60, 20, 200, 100));
    EXPECT_FALSE(stiEditBoxCoversDesign(-50, 50, 60, -20, 200, 100)); // leaves the frame, covers little
}

TEST(StiEditEdits, RebuiltLetteringIsFittedIntoTheDesign)
{
    // Inside already: nothing to do.
    LetterFit fit = stiEditFitLettering(10, 40, 90, 20, 100, 50);
    EXPECT_DOUBLE_EQ(fit.scale, 1.0);
    EXPECT_DOUBLE_EQ(fit.dx, 0);
    EXPECT_DOUBLE_EQ(fit.dy, 0);
    EXPECT_TRUE(stiEditBoxInsideDesign(10, 40, 90, 20, 100, 50));

    // Too wide: scaled to 99.5 mm about its centre (50), then moved right to the margin.
    fit = stiEditFitLettering(-49.5, 30, 149.5, 10, 100, 50);
    // The box is 149.5 + 49.5 = 199 wide and must shrink to 100 - 0.5 = 99.5, a scale of 0.5.
    EXPECT_NEAR(fit.scale, 99.5 / 199, 1e-12);
    double left = 50 + (-49.5 - 50) * fit.scale;
    // Scaling about 50 puts the left edge at 50 - 99.5 x 0.5 = 0.25, so dx must be 0.25 to reach
    // the 0.5 margin. The shift applies after the scale, not before it.
    EXPECT_NEAR(left + fit.dx, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(fit.dy, 0);
    EXPECT_FALSE(stiEditBoxInsideDesign(-49.5, 30, 149.5, 10, 100, 50));

    // Past the top: moved down only.
    fit = stiEditFitLettering(10, 60, 30, 40, 100, 50);
    EXPECT_DOUBLE_EQ(fit.scale, 1.0);
    EXPECT_DOUBLE_EQ(fit.dx, 0);
    // The top edge may reach 50 - 0.5 = 49.5, so a box with its top at 60 moves by -10.5. Its
    // height of 20 fits, hence no scaling.
    EXPECT_NEAR(fit.dy, 49.5 - 60, 1e-12);
}

TEST(StiEditPopup, LetteringRowsOfferOnlyLetteringTypes)
{
    // The radial flag swaps the choice within lettering: 17440 is enabled just for radial
    // lettering, while 17441 and 17453 are enabled just for the other kind.
    struct Case {
        bool lettering, radial;
        int id;
        bool enabled;
    } cases[] = {
        {false, false, ID_STITCH_GROUP_FILL, true},
        {false, false, ID_STITCH_GROUP_LETTERING, false},
        {false, false, 17421, true},
        {true, false, ID_STITCH_GROUP_FILL, false},
        {true, false, ID_STITCH_GROUP_RADIAL, false},
        {true, false, ID_STITCH_GROUP_LINE, false},
        {true, false, ID_STITCH_GROUP_SPECIAL, false},
        {true, false, ID_STITCH_GROUP_LETTERING, true},
        {true, false, 17440, false},
        {true, false, 17441, true},
        {true, false, 17448, true},
        {true, false, 17450, false},
        {true, false, 17453, true},
        {true, true, 17440, true},
        {true, true, 17441, false},
        {true, true, 17453, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiEditPopupEnables(c.lettering, c.radial, c.id), c.enabled)
            << c.lettering << c.radial << " " << c.id;
}

TEST(StiEditPopup, VariantSide)
{
    // Six buttons in three rows: two columns, fewer than the rows: sideways.
    EXPECT_EQ(stiEditVariantSide(6, 3, 100, 10, 897, 465), kPopRight);
    // At x = 600 of 897 there is more room on the left, so the popup opens that way.
    EXPECT_EQ(stiEditVariantSide(6, 3, 600, 10, 897, 465), kPopLeft);
    // One row: up or down by the bar's top.
    EXPECT_EQ(stiEditVariantSide(4, 1, 100, 300, 897, 465), kPopUp);
    // A top of 10 leaves no room above the bar, whereas 300 of 465 in the case before leaves more
    // above than below.
    EXPECT_EQ(stiEditVariantSide(4, 1, 100, 10, 897, 465), kPopDown);
}

TEST(PointWindow, DesignAreaInTheThumbnail)
{
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    // The longer side fills the 74 pixels from 3 to 77 and the shorter is scaled with it. Sizes
    // that are zero, negative, infinite or not a number fall back to the full square, and an
    // extremely flat design collapses to zero height at 3.
    struct Case {
        double w, h;
        PixRect t;
    } cases[] = {
        {200, 100, {3, 3, 77, 40}}, // bottom = trunc(74 / 200 x 100 + 3.5)
        {100, 200, {3, 3, 40, 77}},     {100, 100, {3, 3, 77, 77}}, {0, 100, {3, 3, 77, 77}},
        {-5, 10, {3, 3, 77, 77}},       {nan, 10, {3, 3, 77, 77}},  {inf, 10, {3, 3, 77, 77}},
        {1e300, 1e-300, {3, 3, 77, 3}},
    };
    for (const Case& c : cases) {
        PixRect t = stiEditDesignArea(c.w, c.h);
        EXPECT_EQ(t, c.t) << c.w << " x " << c.h << ": " << t.left << "," << t.top << "," << t.right << ","
                          << t.bottom;
    }
    // A size that is not a number must still give a usable extent, here 1 by 1.
    PointView bad = pointViewMake(nan, 10);
    EXPECT_EQ(bad.scrollX, 1);
    EXPECT_EQ(bad.scrollY, 1);
    // An unbounded extent would not fit an int once multiplied by the zoom, so it is held to
    // kPointMaxScrollExtent and stays positive.
    PointView huge = pointViewMake(1e300, 1e300);
    pointViewSetZoom(&huge, 32);
    EXPECT_LE(huge.scrollX, kPointMaxScrollExtent);
    EXPECT_GT(huge.scrollX, 0);
}

TEST(PointWindow, MappingGoesBothWays)
{
    PointView view = pointViewMake(100, 50);
    EXPECT_EQ(view.scrollX, (int)std::trunc(100 * kPointPixelsPerMm + 0.5));
    int px, py;
    // The design's top left corner, y = 50, is pixel row 0 because the y axis is flipped.
    pointViewToPixels(view, 0, 50, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    pointViewSetZoom(&view, 2);
    // 25.4 mm is 96 pixels at zoom 1 and 192 at zoom 2; y is measured down from the top edge.
    pointViewToPixels(view, 25.4, 50 - 25.4, &px, &py);
    EXPECT_EQ(px, 192);
    EXPECT_EQ(py, 192);
    double x, y;
    pointViewToDesign(view, 192, 192, &x, &y);
    EXPECT_NEAR(x, 25.4, 1e-9);
    EXPECT_NEAR(y, 24.6, 1e-9);
    EXPECT_TRUE(pointViewInDesign(view, 0, 0));
    EXPECT_TRUE(pointViewInDesign(view, 100, 50));
    EXPECT_FALSE(pointViewInDesign(view, 100.01, 5));
    EXPECT_FALSE(pointViewInDesign(view, 5, -0.01));
}

TEST(PointWindow, MarksArePickedWithinOneAcrossAndTwoUpOrDown)
{
    // Both limits must hold together: (-2, 1) misses although its vertical distance is allowed.
    struct Case {
        int dx, dy;
        bool hit;
    } cases[] = {{0, 0, true}, {1, 2, true}, {-1, -2, true}, {2, 0, false}, {0, 3, false}, {-2, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(pointMarkHit(50 + c.dx, 60 + c.dy, 50, 60), c.hit) << c.dx << "," << c.dy;
}

TEST(PointWindow, ZoomRectangleTakesTheClientsProportion)
{
    // The top left corner stays put and one side grows. A 10 by 10 rectangle for a 2:1 client
    // becomes 20 by 10, so right moves from 20 to 30.
    struct Case {
        PixRect r;
        int cw, ch;
        PixRect expect;
    } cases[] = {
        {{10, 10, 30, 20}, 200, 100, {10, 10, 30, 20}}, // already 2:1
        {{10, 10, 20, 20}, 200, 100, {10, 10, 30, 20}}, // client wider: the width grows
        {{10, 10, 50, 20}, 200, 100, {10, 10, 50, 30}}, // client taller: the height grows
        {{30, 20, 10, 10}, 200, 100, {10, 10, 30, 20}}, // normalised first
        {{10, 10, 10, 10}, 300, 100, {10, 10, 13, 11}}, // a point: at least 1 pixel, then widened
        {{10, 10, 11, 10}, 100, 300, {10, 10, 11, 13}},
    };
    for (const Case& c : cases) {
        PixRect r = pointFitToClient(c.r, c.cw, c.ch);
        EXPECT_EQ(r, c.expect) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_GE(r.right - r.left, 1);
        EXPECT_GE(r.bottom - r.top, 1);
    }
}

TEST(PointWindow, ZoomStopsAtThirtyTwo)
{
    PointView view = pointViewMake(100, 100);
    // A quarter of the client: the zoom grows fourfold, the corner comes to the client's corner.
    PointZoom z = pointZoomTo(view, PixRect{40, 40, 90, 90}, 200, 200);
    ASSERT_TRUE(z.changed);
    EXPECT_DOUBLE_EQ(z.zoom, 4.0);
    // The zoom is 200 / 50 = 4, so the corner at 40 lands at 40 x 4 = 160.
    EXPECT_EQ(z.posX, 160);
    EXPECT_EQ(z.posY, 160);

    // A tiny rectangle: the zoom stops at 32.
    z = pointZoomTo(view, PixRect{40, 40, 41, 41}, 200, 200);
    EXPECT_DOUBLE_EQ(z.zoom, kPointMaxZoom);
    // pointZoomTo just returns its result; the view changes when the zoom is set here, and the
    // next two cases depend on it.
    pointViewSetZoom(&view, z.zoom);
    // At 32, a rectangle narrower than the client changes nothing...
    z = pointZoomTo(view, PixRect{400, 400, 450, 450}, 200, 200);
    EXPECT_FALSE(z.changed);
    // ... and a wider one zooms out.
    z = pointZoomTo(view, PixRect{0, 0, 400, 400}, 200, 200);
    EXPECT_TRUE(z.changed);
    // 32 x 200 / 400 = 16.
    EXPECT_DOUBLE_EQ(z.zoom, 16.0);

    // A rectangle past the extent is moved back inside.
    PointView small = pointViewMake(50, 50);
    // The corner would land near the end of the doubled extent, leaving less than one client of
    // 100 pixels after it, so the position has to be pulled back.
    z = pointZoomTo(small,
                    PixRect{small.scrollX - 10, small.scrollY - 10, small.scrollX + 40, small.scrollY + 40},
                    100, 100);
    EXPECT_LE(z.posX, z.scrollX - 100);
    EXPECT_LE(z.posY, z.scrollY - 100);
}

TEST(PointWindow, VisibleAreaAndItsRectangle)
{
    PointView view = pointViewMake(100, 100);
    PixRect t = stiEditDesignArea(100, 100);
    // The client is twice the extent, so the result has to be cut to the thumbnail's design area.
    PixRect v = pointVisibleArea(view, t, 0, 0, view.scrollX * 2, view.scrollY * 2);
    EXPECT_EQ(v, t); // the whole design shown
    v = pointVisibleArea(view, t, view.scrollX / 2, 0, view.scrollX / 2, view.scrollY / 2);
    // Half the extent maps to 3 + 74 / 2 = 40 in the thumbnail.
    EXPECT_EQ(v, (PixRect{40, 3, 77, 40}));
    PixRect r = pointRectFromVisible(view, PixRect{40, 3, 77, 40}, t);
    // Thumbnail pixels are coarser than view pixels, so the way back may be off by one.
    EXPECT_NEAR(r.left, view.scrollX / 2, 1);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, view.scrollX);
}

TEST(PointWindow, ScrollPositions)
{
    enum { LineUp, LineDown, PageUp, PageDown, Thumb, Track, Top, Bottom, End };
    // With an extent of 1000 and a client of 300 the last position is 700, which stops the page
    // down from 650. A line moves 30, and Track and End keep the current position.
    struct Case {
        int code, pos, thumb, expect;
    } cases[] = {
        {LineDown, 0, 0, 30},  {LineUp, 30, 0, 0},      {LineUp, 10, 0, 0},
        {PageDown, 0, 0, 300}, {PageDown, 650, 0, 700}, {PageUp, 100, 0, 0},
        {Thumb, 0, 500, 500},  {Track, 40, 500, 40},    {End, 40, 0, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointScrollPosition(c.code, c.pos, c.thumb, 300, 1000), c.expect) << c.code;
    // A thumb position above 65535 lands there.
    EXPECT_EQ(pointScrollPosition(Thumb, 0, 70000, 300, 100000), 70000);
    // An extent smaller than the client: nowhere to go.
    EXPECT_EQ(pointScrollPosition(PageDown, 0, 0, 300, 200), 0);
}
} // namespace
