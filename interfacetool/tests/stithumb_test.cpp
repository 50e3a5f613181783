// The thumbnail renderer's pictures (fit, frame, empty lists, degenerate elements, nested groups)
// read back pixel by pixel, and the row thumbnail's three-click marking of the visible area.
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "interfacetool/stithumb.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
const COLORREF kWhite = 0xFFFFFF;

// The pixels of a thumbnail, read after its drawing.
struct Pixels {
    HDC dc;
    HGDIOBJ old;
    explicit Pixels(CStiThumbBitmap& bitmap)
    {
        dc = CreateCompatibleDC(NULL);
        old = SelectObject(dc, bitmap.m_hObject);
    }
    ~Pixels()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // Columns (or rows) of the inner area holding a pixel other than the background.
    std::vector<int> inkColumns(int width, int height) const
    {
        std::vector<int> columns;
        for (int x = 3; x < width - 3; x++)
            for (int y = 3; y < height - 3; y++)
                if (at(x, y) != kWhite) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
};

TEST(ThumbBitmap, DesignAreaFitsAcrossAndIsCentredUpAndDown)
{
    CStiThumbBitmap thumb(80, 80, kWhite);
    CPly line(CPointD(0, 50), CPointD(200, 50));
    CRectD area(0, 100, 200, 0);
    thumb.DrawObject(&line, &area);
    EXPECT_DOUBLE_EQ(thumb.m_fit.scale, 0.37);
    Pixels p(thumb);
    EXPECT_EQ(p.at(40, 40), 0u) << "the line across the middle";
    EXPECT_EQ(p.at(3, 40), 0u);
    EXPECT_EQ(p.at(40, 30), kWhite);
    // The sunken frame: black bottom and right, grey top and left.
    EXPECT_EQ(p.at(40, 79), 0u);
    EXPECT_EQ(p.at(79, 40), 0u);
    EXPECT_EQ(p.at(40, 0), 0x808080u);
    EXPECT_EQ(p.at(0, 40), 0x808080u);
    EXPECT_EQ(p.at(40, 78), 0xC0C0C0u);
}

TEST(ThumbBitmap, EmptyListShowsBackgroundAndFrame)
{
    CStiThumbBitmap thumb(128, 128, 0x00FFFF);
    CDudList empty;
    thumb.DrawList(&empty, NULL);
    Pixels p(thumb);
    EXPECT_EQ(p.at(64, 64), 0x00FFFFu);
    EXPECT_EQ(p.at(64, 127), 0u);
    EXPECT_EQ(p.at(0, 64), 0x808080u);
    EXPECT_EQ(thumb.m_pDrawDC, nullptr) << "the drawing is closed";
}

TEST(ThumbBitmap, TallGlyphIsCentredAcross)
{
    CStiThumbBitmap thumb(25, 16, kWhite);
    double stem[] = {10, 0, 10, 10, 12, 10};
    CPly glyph(stem, 3);
    thumb.DrawObject(&glyph, NULL);
    Pixels p(thumb);
    std::vector<int> ink = p.inkColumns(25, 16);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.front() - 3, (25 - 4) - ink.back(), 1);
}

TEST(ThumbBitmap, DegenerateElementsDrawWithoutFailing)
{
    // One knot: a point with no extent is drawn at scale 1 in the middle.
    CStiThumbBitmap thumb(80, 80, kWhite);
    double one[] = {5, 5};
    CPly point(one, 1);
    thumb.DrawObject(&point, NULL);
    EXPECT_DOUBLE_EQ(thumb.m_fit.scale, 1.0);
    // A point list far out of proportion with its box still gives drawable pixels.
    double distant[] = {0, 0, 1e9, -1e9};
    CPly wild(distant, 2);
    CRectD unit(0, 1, 1, 0);
    thumb.DrawObject(&wild, &unit);
    Pixels p(thumb);
    EXPECT_EQ(p.at(3, 77), 0u) << "the line starts at the origin corner";
}

TEST(ThumbBitmap, NestedGroupsAreWalkedAFewLevelsDeep)
{
    // A chain of groups 20 deep with a line at the bottom: drawing stops part way, without failing;
    // a line two levels down is drawn.
    CEleGroup* top = new CEleGroup;
    CEleGroup* group = top;
    for (int i = 0; i < 20; i++) {
        CEleGroup* inner = new CEleGroup;
        group->AddMember(inner);
        group = inner;
    }
    group->AddMember(new CPly(CPointD(0, 0), CPointD(10, 10)));
    CStiThumbBitmap thumb(40, 40, kWhite);
    CRectD box(0, 10, 10, 0);
    thumb.DrawObject(top, &box);
    Pixels deep(thumb);
    EXPECT_EQ(deep.inkColumns(40, 40).size(), 0u);

    CEleGroup shallow;
    CEleGroup* middle = new CEleGroup;
    shallow.AddMember(middle);
    middle->AddMember(new CPly(CPointD(0, 0), CPointD(10, 10)));
    thumb.DrawObject(&shallow, &box);
    Pixels twoDown(thumb);
    EXPECT_FALSE(twoDown.inkColumns(40, 40).empty());
    top->GetMemberList()->DeleteAll();
    delete top;
    shallow.GetMemberList()->DeleteAll();
}

// The owner view of a row thumbnail: the messages it receives.
struct ThumbOwner : CWnd {
    std::vector<UINT> messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgThumbShowPoints || message == kMsgThumbHidePoints)
            messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ThumbStatic, ThreeClicksMarkTheVisibleArea)
{
    ThumbOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "view", WS_POPUP, CRect(0, 0, 200, 200), NULL, 0));
    CStiThumbBitmap bitmap(80, 80, kWhite);
    CStiThumbStatic thumb(2, &owner);
    ASSERT_TRUE(thumb.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE,
                             CRect(0, 0, 80, 80), &owner));
    thumb.SetBitmap(&bitmap);
    CStiThumbStatic::s_designArea = CRect(3, 13, 77, 50);
    CStiThumbStatic::s_visibleArea.SetRectEmpty();
    CStiThumbStatic::s_currentRow = 0;
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(CStiThumbStatic::s_visibleArea, CStiThumbStatic::s_designArea);
    EXPECT_EQ(CStiThumbStatic::s_currentRow, 2);
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
    thumb.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(thumb.m_cursor, CPoint(20, 20));
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 15));
    // Marked from (40, 30) to (10, 15): normalised, inside the design area.
    EXPECT_EQ(CStiThumbStatic::s_visibleArea, CRect(10, 15, 40, 30));
    EXPECT_EQ(owner.messages,
              (std::vector<UINT>{kMsgThumbShowPoints, kMsgThumbHidePoints, kMsgThumbShowPoints}));
    // A rectangle larger than the design area is cut to its size from its top left corner; one
    // beyond its lower right is shifted back into it.
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(79, 79));
    EXPECT_EQ(CStiThumbStatic::s_visibleArea, CRect(0, 0, 74, 37));
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40));
    thumb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(79, 60));
    EXPECT_EQ(CStiThumbStatic::s_visibleArea, CRect(58, 30, 77, 50));
    UpdateWindow(thumb.m_hWnd); // paints with the marks
    thumb.DestroyWindow();
    owner.DestroyWindow();
}
} // namespace
