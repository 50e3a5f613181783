// Realistic thread images of the design view: colour compaction, standalone images of the visible
// design, the overlay the view shows and the stitch ranges sewn into it. Pixels are read back as
// palette indexes: the fabric uses 20..32, thread slot s the ramp 33 + 13 s .. 45 + 13 s (a few
// steps more where the thread twists).
#include "Zuvo/docview/zuvoviewreal.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/ply.h"
#include "output/dibutil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const DWORD kJump = 0x2A;

// The index of a pixel of an 8-bit DIB section (top-down coordinates); -1 outside it.
int sectionPixel(HBITMAP bitmap, int x, int y)
{
    GdiFlush();
    DIBSECTION ds;
    if (GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBits == NULL)
        return -1;
    int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    int row = ds.dsBmih.biHeight < 0 ? y : h - 1 - y;
    return static_cast<const uint8_t*>(ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + x];
}

std::vector<uint8_t> sectionBits(HBITMAP bitmap)
{
    GdiFlush();
    DIBSECTION ds;
    if (GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBits == NULL)
        return {};
    const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    return std::vector<uint8_t>(bits, bits + ds.dsBm.bmWidthBytes * std::abs(ds.dsBm.bmHeight));
}

// Whether an index lies in the ramp of a thread slot (with the twist's extra steps).
bool inRamp(int index, int slot)
{
    int low = 33 + 13 * slot;
    return index >= low && index <= low + 16;
}

class RealisticView : public OpenDesignTest
{
protected:
    void SetUp() override
    {
        OpenDesignTest::SetUp();
        if (view == NULL)
            return;
        setClientSize(view, 400, 300);
        view->GetMapping()->m_fitPending = 1;
        view->RenderAll();
        // Thread colours far apart, so that every colour has a nearest ramp of its own.
        for (int i = 0; i < 32; i++)
            doc->SetThreadColor(i, RGB((i * 37) % 256, (i * 91) % 256, 255 - i * 8));
    }
    void TearDown() override
    {
        if (view != NULL) {
            FreeRealisticOverlay((RealisticOverlay*)view->GetRealisticImage());
            view->SetRealisticImage(NULL);
        }
        OpenDesignTest::TearDown();
    }
    CStitch* addStitch(std::vector<double> pairs, int colour, int layer = 1)
    {
        CStitch* s = makeStitch(pairs, layer);
        s->SetColor(colour);
        doc->AddStitchObject(s);
        return s;
    }
    CPoint client(double x, double y) { return view->GetMapping()->DesignToClient(CPointD(x, y)); }
    RealisticOverlay* overlay() { return (RealisticOverlay*)view->GetRealisticImage(); }
};

TEST_F(RealisticView, CompactionMovesTheUsedColoursFirstOnlyPastTheSixteenth)
{
    struct Case {
        const char* name;
        std::vector<int> colours; // one object each; negative: an object of a single point
        std::vector<int> order;   // the thread colours of the first slots; empty: identity
    } cases[] = {
        {"colours 0-15", {1, 3, 15}, {}},
        {"colour 20", {3, 20, 3}, {3, 20, 0, 1, 2, 4}},
        {"colour 52 counts as 20", {52, 7}, {7, 20, 0, 1}},
        {"a single point does not count", {3, -20}, {}},
    };
    for (const Case& c : cases) {
        doc->SwapStitchList(NULL);
        for (int colour : c.colours)
            if (colour < 0)
                addStitch({10, 10}, -colour);
            else
                addStitch({10, 10, 20, 20}, colour);
        BYTE remap[32], palette[96];
        ASSERT_EQ(CompactThreadColors(doc, remap, palette), 0);
        std::vector<int> order = c.order;
        for (int i = 0; order.empty() && i < 32; i++)
            EXPECT_EQ(remap[i], i) << c.name;
        for (int slot = 0; slot < (int)order.size(); slot++) {
            EXPECT_EQ(remap[order[slot]], slot) << c.name;
            COLORREF rgb = doc->GetThreadColor(order[slot]);
            EXPECT_EQ(RGB(palette[3 * slot], palette[3 * slot + 1], palette[3 * slot + 2]), rgb) << c.name;
        }
    }
    BYTE remap[32], palette[96];
    EXPECT_EQ(CompactThreadColors(NULL, remap, palette), -1);
}

TEST_F(RealisticView, ImageOfTheVisibleDesign)
{
    // A level stitch across the middle in colour 2, wider than the image, which starts 20 pixels
    // right of the stitch's start and 100 pixels above it.
    CPoint a = client(10, 50);
    addStitch({10, 50, 90, 50}, 2);
    BYTE palette[768] = {0};
    HBITMAP image = RenderRealisticImage(view, 101, 200, a.x + 20, a.y - 100, palette);
    ASSERT_NE(image, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(image, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 104);
    EXPECT_EQ(std::abs(info.bmHeight), 200);
    EXPECT_TRUE(inRamp(sectionPixel(image, 50, 100), 2)) << sectionPixel(image, 50, 100);
    // The canvas clips, not the requested width: the stitch reaches the rounded-up columns.
    EXPECT_TRUE(inRamp(sectionPixel(image, 102, 100), 2));
    // The fabric is woven, not a plain fill: the first row cycles through its shades.
    EXPECT_NE(sectionPixel(image, 0, 0), sectionPixel(image, 3, 0));
    EXPECT_EQ(RGB(palette[6], palette[7], palette[8]), doc->GetThreadColor(2));
    uint8_t table[768];
    ASSERT_EQ(dibGetColorTable(image, table, 256), 256);
    EXPECT_EQ(0, memcmp(table, palette, sizeof table));
    DeleteObject(image);

    EXPECT_EQ(RenderRealisticImage(NULL, 100, 100, 0, 0, NULL), nullptr);
    EXPECT_EQ(RenderRealisticImage(view, 0, 100, 0, 0, NULL), nullptr);
}

TEST_F(RealisticView, WhatTheImageLeavesOut)
{
    HBITMAP empty = RenderRealisticImage(view, 400, 300, 0, 0, NULL);
    ASSERT_NE(empty, nullptr);
    std::vector<uint8_t> fabric = sectionBits(empty);

    // Only jump points; a stitch on a hidden layer; leading marked points while the view does not
    // show every needle point.
    CStitch* jumps = addStitch({10, 10, 60, 60, 90, 20}, 1);
    for (int i = 0; i < 3; i++)
        jumps->SetAttribute(i, kJump);
    doc->GetLayerWords()[5] &= ~kLayerVisible;
    addStitch({10, 50, 90, 50}, 3, 5);
    CStitch* marked = addStitch({10, 80, 90, 80, 90, 90}, 4);
    marked->SetAttribute(0, 0x10000000);
    HBITMAP image = RenderRealisticImage(view, 400, 300, 0, 0, NULL);
    ASSERT_NE(image, nullptr);
    std::vector<uint8_t> bits = sectionBits(image);
    // Only the marked object's stitch from its first unmarked point, (90, 80)-(90, 90), is drawn.
    CPoint p = client(90, 85);
    EXPECT_TRUE(inRamp(sectionPixel(image, p.x, p.y), 4));
    CPoint q = client(50, 80);
    EXPECT_EQ(sectionPixel(image, q.x, q.y), sectionPixel(empty, q.x, q.y));
    int differing = 0;
    for (size_t i = 0; i < bits.size() && i < fabric.size(); i++)
        if (bits[i] != fabric[i] && inRamp(bits[i], 4) == false)
            differing++;
    EXPECT_EQ(differing, 0); // nothing of colours 1 and 3
    DeleteObject(image);

    // Showing all needle points draws the marked stitches too.
    view->SetDisplayOptions(view->GetDisplayOptions() | 0x20);
    image = RenderRealisticImage(view, 400, 300, 0, 0, NULL);
    EXPECT_TRUE(inRamp(sectionPixel(image, q.x, q.y), 4));
    DeleteObject(image);
    DeleteObject(empty);
}

TEST_F(RealisticView, DesignImageAtScreenResolution)
{
    HBITMAP image = RenderDesignRealistic(view);
    ASSERT_NE(image, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(image, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 380); // int(100 mm x 96 / 25.4) = 377, rounded up
    EXPECT_EQ(std::abs(info.bmHeight), 377);
    DeleteObject(image);
}

TEST_F(RealisticView, TransformOfDesignPoints)
{
    RealTransform t;
    ASSERT_EQ(InitRealTransform(&t, 200, 100, 10, 100, 50.0, 25.0, 5, 0), 0);
    float x = 15, y = 5;
    ASSERT_EQ(RealTransformPoint(&t, &x, &y), 0);
    EXPECT_FLOAT_EQ(x, 50); // (15 - 5) x 4 + 10
    EXPECT_FLOAT_EQ(y, 80); // 100 - 5 x 4
    EXPECT_EQ(InitRealTransform(NULL, 200, 100, 0, 0, 50, 25, 0, 0), -1);
    EXPECT_EQ(InitRealTransform(&t, 200, 100, 0, 0, 0.0, 25, 0, 0), -1);
    EXPECT_EQ(RealTransformPoint(NULL, &x, &y), -1);
    // Outside a rendering there is no view to convert with.
    int cx = 0, cy = 0;
    EXPECT_EQ(RealViewPointToClient(1, 1, &cx, &cy), -1);
}

TEST_F(RealisticView, OverlayCoversTheDesignAreaClippedToTheBuffer)
{
    struct Case {
        const char* name;
        double zoom; // 0: fitted
    } cases[] = {{"fitted", 0}, {"zoomed in past the window", 4.0}};
    for (const Case& c : cases) {
        if (c.zoom > 0)
            view->GetMapping()->SetZoom(c.zoom);
        view->RenderAll();
        ASSERT_EQ(view->ShowRealisticImage(), 0) << c.name;
        RealisticOverlay* record = overlay();
        ASSERT_NE(record, nullptr);
        CPoint lo = client(0, 100), hi = client(100, 0);
        BITMAP info;
        GetObjectA((HBITMAP)view->GetCompositionBitmap()->m_hObject, sizeof info, &info);
        int left = std::max(0, (int)lo.x), top = std::max(0, (int)lo.y);
        int right = std::min((int)hi.x, (int)info.bmWidth - 1),
            bottom = std::min((int)hi.y, (int)info.bmHeight - 1);
        EXPECT_EQ(record->x, left) << c.name;
        EXPECT_EQ(record->y, top) << c.name;
        EXPECT_EQ(record->width, right - left + 1) << c.name;
        EXPECT_EQ(record->height, bottom - top + 1) << c.name;
        if (c.zoom > 0) {
            EXPECT_EQ(record->width, info.bmWidth) << c.name;
            EXPECT_EQ(record->height, info.bmHeight) << c.name;
        }
        // The design buffer shows the fabric inside and the background outside.
        HBITMAP design = (HBITMAP)view->GetDesignBitmap()->m_hObject;
        int inside = sectionPixel(design, record->x + record->width / 2, record->y + record->height / 2);
        EXPECT_GE(inside, 20) << c.name;
        EXPECT_LE(inside, 32) << c.name;
        if (record->x > 0) {
            EXPECT_EQ(sectionPixel(design, record->x - 1, record->y + 5), 255) << c.name;
        }
        // The overlay's palette carries the fixed colours at 240-255.
        const BYTE* palette = GetOverlayPalette(record);
        EXPECT_EQ(RGB(palette[3 * 247], palette[3 * 247 + 1], palette[3 * 247 + 2]),
                  view->GetColorTable()[247]);
    }
    // A render while the overlay exists shows a new one in place of the stitches.
    view->RenderAll();
    EXPECT_NE(overlay(), nullptr);
}

TEST_F(RealisticView, OverlayOfAnAreaOutsideTheBufferIsRefused)
{
    // Scrolled far away: the design area lies left of the buffer.
    view->GetMapping()->m_originX = -100000;
    EXPECT_EQ(view->ShowRealisticImage(), -1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(CreateRealisticOverlay(view, 0, 10, 0, 0), nullptr);
    EXPECT_EQ(CreateRealisticOverlay(view, 10, 5001, 0, 0), nullptr);
    EXPECT_EQ(CreateRealisticOverlay(NULL, 10, 10, 0, 0), nullptr);
}

TEST_F(RealisticView, StitchRangesAreSewnIntoTheOverlay)
{
    // Twenty colours in use: colour 19 lies in a slot without a ramp of its own and borrows the
    // ramp of colour 5, whose colour it has.
    for (int colour = 0; colour < 19; colour++)
        addStitch({1, 1, 2, 2}, colour);
    doc->SetThreadColor(19, doc->GetThreadColor(5));
    CStitch* level = addStitch({20, 50, 50, 50, 80, 50}, 19);
    level->SetAttribute(1, kJump);
    ASSERT_EQ(view->ShowRealisticImage(), 0);
    RealisticOverlay* record = overlay();
    ASSERT_NE(record, nullptr);
    HBITMAP bitmap = GetOverlayBitmap(record);
    std::vector<uint8_t> before = sectionBits(bitmap);

    // From the jump at 1: the stitch starts at the last point before it.
    ASSERT_EQ(DrawStitchRangeRealistic(record, level, 1, 2, 19), 0);
    CPoint p = client(35, 50);
    int canvasX = p.x - record->x, canvasY = p.y - record->y;
    EXPECT_EQ(sectionBits(bitmap), before); // not yet in the bitmap
    ASSERT_EQ(UpdateOverlayBitmap(record), 0);
    int sewn = sectionPixel(bitmap, canvasX, canvasY);
    EXPECT_TRUE(inRamp(sewn, 5)) << sewn;

    // The view's feedback puts the bitmap into the composition buffer at the record's place, in
    // the same colour (the design buffer holds only the fabric).
    view->ShowFeedback();
    HBITMAP composition = (HBITMAP)view->GetCompositionBitmap()->m_hObject;
    RGBQUAD compositionTable[256];
    ASSERT_EQ(GetDIBColorTable(view->GetCompositionDC()->m_hDC, 0, 256, compositionTable), 256u);
    uint8_t overlayTable[768];
    ASSERT_EQ(dibGetColorTable(bitmap, overlayTable, 256), 256);
    int shown = sectionPixel(composition, p.x, p.y);
    ASSERT_GE(shown, 0);
    const RGBQUAD& c = compositionTable[shown];
    EXPECT_EQ(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue),
              RGB(overlayTable[3 * sewn], overlayTable[3 * sewn + 1], overlayTable[3 * sewn + 2]));

    // Ranges with nothing to draw, and bad records.
    struct Bad {
        const char* name;
        RealisticOverlay* record;
        CElement* element;
        int first, last;
    };
    RealisticOverlay stale = *record;
    stale.magic = 0;
    CPly notStitch(CPointD(0, 0), CPointD(5, 5));
    const Bad bad[] = {
        {"null record", NULL, level, 0, 2},
        {"wrong magic", &stale, level, 0, 2},
        {"not a stitch object", record, &notStitch, 0, 1},
        {"first at the last point", record, level, 2, 5},
        {"last not past first", record, level, 1, 1},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(DrawStitchRangeRealistic(b.record, b.element, b.first, b.last, 19), -1) << b.name;
    EXPECT_EQ(UpdateOverlayBitmap(&stale), -1);
    EXPECT_EQ(BlitOverlayToView(&stale), -1);
    EXPECT_EQ(GetOverlayBitmap(&stale), nullptr);
    EXPECT_EQ(FreeRealisticOverlay(&stale), -1);
    EXPECT_EQ(FreeRealisticOverlay(NULL), -1);
}

TEST_F(RealisticView, RangeStopsAtItsLastPoint)
{
    CStitch* corner = addStitch({20, 20, 60, 20, 60, 60}, 1);
    ASSERT_EQ(view->ShowRealisticImage(), 0);
    RealisticOverlay* record = overlay();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(DrawStitchRangeRealistic(record, corner, -3, 1, 1), 0);
    ASSERT_EQ(UpdateOverlayBitmap(record), 0);
    HBITMAP bitmap = GetOverlayBitmap(record);
    CPoint first = client(40, 20), second = client(60, 40);
    EXPECT_TRUE(inRamp(sectionPixel(bitmap, first.x - record->x, first.y - record->y), 1));
    int untouched = sectionPixel(bitmap, second.x - record->x, second.y - record->y);
    EXPECT_GE(untouched, 20);
    EXPECT_LE(untouched, 32);
}

TEST_F(RealisticView, DrawerSewsRangesWhileTheOverlayIsShown)
{
    CStitch* level = addStitch({20, 50, 80, 50}, 2);
    ASSERT_EQ(view->ShowRealisticImage(), 0);
    RealisticOverlay* record = overlay();
    view->GetDrawer()->SetColorIndex(2);
    EXPECT_TRUE(view->GetDrawer()->DrawStitchRange(level, 0, 1));
    UpdateOverlayBitmap(record);
    CPoint p = client(50, 50);
    EXPECT_TRUE(inRamp(sectionPixel(GetOverlayBitmap(record), p.x - record->x, p.y - record->y), 2));
}

TEST_F(RealisticView, CommandEnabledWithStitchObjects)
{
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    };
    Probe empty;
    empty.m_nID = 14744;
    empty.DoUpdate(view, FALSE);
    EXPECT_EQ(empty.enabled, 0);
    addStitch({10, 10, 20, 20}, 1);
    Probe some;
    some.m_nID = 14744;
    some.DoUpdate(view, FALSE);
    EXPECT_EQ(some.enabled, 1);
}

} // namespace
