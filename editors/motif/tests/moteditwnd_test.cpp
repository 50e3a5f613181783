// The motif design window, the design frame and the overview, in a test dialog that holds the
// editor's panes and bars as the Motif Editor does (status bar 1494 with a name edit, tool bar 1495
// with the tool buttons, overview 1576, frame 1579) and records the commands it receives.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Zuvo/res/resource.h"
#include "editors/motif/motcanvasmath.h"
#include "editors/motif/moteditaerial.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "interfacetool/rulerbar.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"

namespace
{
// Pixels per millimetre at zoom 1 on a 96 dpi scale, about 3.78, so a motif 20 wide spans about
// 75.6 pixels. The expected pixel values in the tests are built from it.
const double kPpm = 96 / 25.4;

// Outlives each test because a window procedure can't reach the fixture. SetUp empties it, and a
// test that counts commands also clears it just before the step it checks.
std::vector<int> g_commands;

LRESULT CALLBACK dialogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Only the command id in the low word is kept; the notification code in the high word is
    // dropped. The message still goes on to the default handling.
    if (m == WM_COMMAND)
        g_commands.push_back(LOWORD(w));
    return DefWindowProcA(h, m, w, l);
}

const char* dialogClass()
{
    // The common controls have to be registered before SetUp creates the status bar and the tool
    // bar, and once per process is enough.
    static bool done = false;
    if (!done) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        done = true;
    }
    return testWindowClass("MotEditWndTestDialog", dialogProc);
}

// An editor polyline through the points, in a colour.
CMotPly* polyline(std::initializer_list<CPointD> points, UINT colour = 0)
{
    // No test deletes the polyline itself: show() hands it to the motif through AddElement.
    CMotPly* p = new CMotPly;
    for (const CPointD& q : points)
        p->AppendKnot(&q);
    p->SetColor(colour);
    return p;
}

// The knots of an editor polyline.
std::vector<CPointD> knotsOf(CElement* e)
{
    // The knots are copied out, so the result keeps its values when a later command changes or
    // replaces the polyline.
    int n = 0;
    CPointD* k = ((CPly*)e)->GetKnots(&n);
    return std::vector<CPointD>(k, k + n);
}

// One entry per knot, so comparing the vector also checks the number of knots.
std::vector<int> marksOf(CMotPly* p)
{
    return std::vector<int>(p->GetMarks(), p->GetMarks() + p->GetKnotCount());
}

CElement* elementAt(MotifDoc* m, int i)
{
    return (CElement*)m->m_pElements->GetAtIndex(i);
}

// The colour of a pixel of a bitmap; CLR_INVALID outside it or without one.
COLORREF pixel(HBITMAP b, int x, int y)
{
    if (b == NULL)
        return CLR_INVALID;
    // A bitmap can be selected into only one device context at a time, so this works while no
    // other one holds it. GetPixel itself gives CLR_INVALID for a point outside the bitmap.
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF c = GetPixel(dc, x, y);
    // The old bitmap goes back in before the context is deleted, which leaves the tested bitmap
    // free for the window to draw into again.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// An entry of the program's image palette (the display options may have set it).
COLORREF imageColour(int index)
{
    // Entries hold red in the lowest byte, then green, then blue; the masks drop the highest byte.
    const uint32_t v = palGetImagePalette()[index];
    return RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The Motif Editor's panes in a test dialog of 800 x 600 pixels: the frame fills the right part.
class MotEditWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_commands.clear();
        // A popup without a border, so its client area is the full 800 x 600. It lacks WS_VISIBLE
        // and stays off the screen during the tests.
        dialog = CreateWindowExA(0, dialogClass(), "Motif Editor", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                 NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, dialog);
        // A permanent object for the dialog, as the editor's own dialog is.
        dialogWnd.Attach(dialog);
        status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
                                 (HMENU)(INT_PTR)kMotIdStatusBar, NULL, NULL);
        // Right edges of the panes; -1 stretches the third one, index 2, to the end of the bar.
        // That is the pane in which the tests read the stitch count.
        int parts[5] = {100, 200, -1, 0, 0};
        SendMessageA(status, SB_SETPARTS, 5, (LPARAM)parts);
        nameEdit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_READONLY, 0, 0, 100, 16, status,
                                   NULL, NULL, NULL);
        toolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
                                  (HMENU)(INT_PTR)IDC_TOOLBAR_PLACE, NULL, NULL);
        // The tool bar needs the structure size before any button is added, as it uses it to tell
        // which layout of TBBUTTON the caller has.
        SendMessageA(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON buttons[3] = {};
        const int ids[3] = {kMotToolSelect, kMotToolSelectStitches, kMotToolManualStitch};
        for (int i = 0; i < 3; i++) {
            buttons[i].idCommand = ids[i];
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = BTNS_BUTTON;
        }
        SendMessageA(toolBar, TB_ADDBUTTONSA, 3, (LPARAM)buttons);
        // The colour box on the tool bar, with the editor's 32 items.
        toolBarWnd.Attach(toolBar);
        colourBox = new CMotEditColorCombo;
        ASSERT_TRUE(colourBox->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                                      CRect(100, 0, 200, 100), &toolBarWnd, kMotIdColourBox));
        // The texts are empty because only the number of items matters here; the colours arrive in
        // m_Colors when a motif is set.
        for (int i = 0; i < 32; i++)
            colourBox->AddString("");
        overview = new CMotEditAerialWnd;
        ASSERT_TRUE(overview->CreateEx(0, NULL, "AerialWnd", WS_CHILD | WS_VISIBLE, CRect(0, 40, 128, 168),
                                       &dialogWnd, kMotIdOverview));
        frame = new CMotEditFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, NULL, "DesignFrame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                    CRect(140, 40, 780, 580), &dialogWnd, kMotIdFrame));
        // The frame supplies the design window and the fixture only borrows it, so TearDown
        // neither destroys nor deletes it directly.
        design = frame->GetDesignWnd();
        ASSERT_NE(nullptr, design);
    }

    void TearDown() override
    {
        // The design window lets go of its motif before the motifs are deleted; otherwise it would
        // hold a dangling pointer while the windows are being destroyed.
        if (design != nullptr)
            design->SendMessage(kMotMsgSetMotif, 0, 0);
        for (MotifDoc* m : motifs)
            delete m;
        // Each window is destroyed while its object still exists, so messages sent during
        // destruction reach a live object. The object is deleted after that.
        frame->DestroyWindow();
        delete frame;
        overview->DestroyWindow();
        delete overview;
        colourBox->DestroyWindow();
        delete colourBox;
        // The two wrappers give up their handles first. The dialog's own DestroyWindow then takes
        // the tool bar and the status bar along as its children.
        toolBarWnd.Detach();
        dialogWnd.Detach();
        DestroyWindow(dialog);
    }

    // A motif of the size with the polylines, made current in the design window.
    MotifDoc* show(double w, double h, std::initializer_list<CMotPly*> plys = {}, double zoom = 1)
    {
        // The fixture owns the motif until TearDown, so a test may call show() again and the
        // earlier motif stays valid.
        MotifDoc* m = new MotifDoc;
        motifs.push_back(m);
        m->m_dWidth = w;
        m->m_dHeight = h;
        m->m_dZoom = zoom;
        std::strcpy(m->m_szFileName, "C:\\motifs\\leaf.mtf");
        // Only the first palette entry is set, so a polyline of colour 0 is drawn in red.
        const BYTE red[3] = {255, 0, 0};
        std::memcpy(m->m_Palette, red, 3);
        for (CMotPly* p : plys)
            m->AddElement(p);
        // Sent last, because the caption, the stitch count, the colour box and the scroll bars are
        // taken from the motif as it stands at this moment. SendMessage returns only when the
        // window has handled it, so a test can check the result at once.
        design->SendMessage(kMotMsgSetMotif, 0, (LPARAM)m);
        return m;
    }

    // Selects every polyline (through the document, as the select tool does).
    void selectAll(MotifDoc* m)
    {
        // Two steps: the first flags the polylines, the second brings the motif's selection list
        // in line with the flags. Tests that flag one polyline with SetSelected need the second
        // step too.
        m->SelectAll(1);
        m->RebuildSelection(1);
    }

    CSize designSize()
    {
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
        RECT r;
        design->GetClientRect(&r);
        return CSize(r.right, r.bottom);
    }

    std::string caption()
    {
        char text[400];
        GetWindowTextA(dialog, text, sizeof text);
        return text;
    }

    std::string statusPane(int pane)
    {
        // Starts out empty, so a pane without text compares equal to "".
        char text[100] = "";
        SendMessageA(status, SB_GETTEXTA, pane, (LPARAM)text);
        return text;
    }

    bool pressed(int id) { return SendMessageA(toolBar, TB_ISBUTTONPRESSED, id, 0) != 0; }

    // Goes straight to the design window, so the test depends neither on the keyboard focus nor on
    // a message loop.
    void key(UINT vk) { design->SendMessage(WM_KEYDOWN, vk, 0); }
    void command(int id) { design->SendMessage(WM_COMMAND, id, 0); }

    CWnd dialogWnd, toolBarWnd;
    CMotEditColorCombo* colourBox = nullptr;
    HWND dialog = NULL, status = NULL, nameEdit = NULL, toolBar = NULL;
    CMotEditAerialWnd* overview = nullptr;
    CMotEditFrameWnd* frame = nullptr;
    CMotEditDesignWnd* design = nullptr;
    std::vector<MotifDoc*> motifs;
};
} // namespace

TEST_F(MotEditWndTest, WithoutAMotifEverythingIsEmptyAndFaceColoured)
{
    // These conversions run before any motif has been set; the message with a null motif comes
    // only afterwards. Both states have to be handled.
    EXPECT_EQ(CPoint(kMotNoPoint, kMotNoPoint), design->DesignToClient(1, 1));
    const CPointD d = design->ClientToDesign(5, 5);
    EXPECT_EQ(kMotNoPoint, d.x);
    EXPECT_EQ(kMotNoPoint, d.y);
    design->SendMessage(kMotMsgSetMotif, 0, 0);
    EXPECT_EQ("Motif Editor", caption());
    EXPECT_EQ("", statusPane(2));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pixel(design->GetDisplay(), 5, 5));
    // The style bit is tested instead of IsWindowVisible, which would be false for every pane
    // because the dialog itself is hidden.
    EXPECT_FALSE(frame->GetHorizontalBar()->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->GetVerticalRuler()->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(colourBox->IsWindowEnabled());
    // Keys and commands do nothing.
    key(VK_DELETE);
    // There is no motif to compare, so these calls only have to return.
    command(kMotMenuZoomIn);
    command(kMotMenuAddStitches);
}

TEST_F(MotEditWndTest, SmallMotifIsCentredAndALargeOneStartsAtTheMargin)
{
    MotifDoc* m = show(20, 10, {polyline({{2, 2}, {18, 8}})});
    // A scroll position that a motif smaller than the window must not use: the origin below is
    // centred as if it were 0.
    m->m_dScrollX = 3;
    const CSize c = designSize();
    EXPECT_EQ(CPoint((int)((c.cx - 20 * kPpm) / 2), (int)((c.cy - 10 * kPpm) / 2)), design->GetOrigin());
    // The bars are disabled and the scroll position goes back to 0.
    frame->SendMessage(kMotMsgUpdateView, 0, (LPARAM)m);
    EXPECT_FALSE(frame->GetHorizontalBar()->IsWindowEnabled());
    EXPECT_FALSE(frame->GetVerticalBar()->IsWindowEnabled());
    EXPECT_EQ(0.0, m->m_dScrollX);
    EXPECT_TRUE(frame->GetHorizontalBar()->GetStyle() & WS_VISIBLE);

    // At zoom 1 this is about 1134 x 756 pixels, more than the 640 x 540 frame, so both directions
    // scroll.
    MotifDoc* big = show(300, 200);
    EXPECT_EQ(0.0, big->m_dScrollX);
    EXPECT_EQ(CPoint(10, 10), design->GetOrigin());
    // Design y runs upwards and client y downwards, so the canvas's top-left corner is (0,
    // height), here (0, 200), and it lands on the margin of 10 pixels.
    EXPECT_EQ(CPoint(10, 10), design->DesignToClient(0, 200));
    EXPECT_TRUE(frame->GetHorizontalBar()->IsWindowEnabled());
    EXPECT_TRUE(frame->GetVerticalBar()->IsWindowEnabled());
    // The canvas in the background colour, its outline one pixel outside it.
    EXPECT_EQ(imageColour(255), pixel(design->GetMotifLayer(), 20, 20));
    EXPECT_EQ(RGB(0, 0, 0), pixel(design->GetMotifLayer(), 9, 20));
}

TEST_F(MotEditWndTest, CaptionStitchCountAndNameEditFollowTheMotif)
{
    MotifDoc* m = show(40, 30, {polyline({{5, 5}, {17.5, 5}, {17.5, 13}})});
    // The size shown is that of the stitches, not of the 40 x 30 canvas: 17.5 - 5 = 12.50 and 13 -
    // 5 = 8.00. Folder and extension are left out of the name, while the name edit shows the full
    // path.
    EXPECT_EQ("Motif Editor - [leaf (12.50 x 8.00)]", caption());
    EXPECT_EQ("3", statusPane(2));
    char name[300];
    GetWindowTextA(nameEdit, name, sizeof name);
    EXPECT_STREQ("C:\\motifs\\leaf.mtf", name);
    // The colour box lists the motif's first 32 palette entries, the first one chosen.
    EXPECT_TRUE(colourBox->IsWindowEnabled());
    ASSERT_EQ(32, (int)colourBox->m_Colors.GetSize());
    EXPECT_EQ(RGB(255, 0, 0), (COLORREF)colourBox->m_Colors[0]);
    EXPECT_EQ(RGB(0, 0, 0), (COLORREF)colourBox->m_Colors[31]);
    EXPECT_EQ(0, colourBox->GetCurSel());
    // The select tool takes over and its button is pressed.
    EXPECT_NE(nullptr, dynamic_cast<CMotEditCmd5SelectEle*>(m->m_pCmdB));
    EXPECT_TRUE(pressed(kMotToolSelect));
    // The motif's polyline is drawn in its palette colour, its stitches cyan.
    const CPoint a = design->DesignToClient(10, 5);
    // The point (10, 5) lies between two knots, so the line's own colour is seen there and not
    // that of a stitch mark.
    EXPECT_EQ(RGB(255, 0, 0), pixel(design->GetMotifLayer(), a.x, a.y));
    const CPoint k = design->DesignToClient(17.5, 13);
    EXPECT_EQ(imageColour(249), pixel(design->GetMotifLayer(), k.x, k.y));
}

TEST_F(MotEditWndTest, ZoomKeepsTheCentrePointAndStopsAtItsLimits)
{
    MotifDoc* m = show(300, 200, {polyline({{10, 10}, {290, 190}})});
    const CSize c = designSize();
    const CPointD before = design->ClientToDesign(c.cx / 2, c.cy / 2);
    command(kMotMenuZoomIn);
    EXPECT_EQ(2.0, m->m_dZoom);
    const CPointD after = design->ClientToDesign(c.cx / 2, c.cy / 2);
    // The tolerance is one pixel at zoom 1, which is two pixels at the new zoom, and leaves room
    // for rounding to whole pixels.
    EXPECT_NEAR(before.x, after.x, 1 / kPpm);
    EXPECT_NEAR(before.y, after.y, 1 / kPpm);
    // Stepping doubles or halves the zoom and stops at 64 and 0.25: from 0.5 a step out gives
    // 0.25, and from 0.25 it stays. The fixed zooms apply whatever the zoom was before, so 3
    // becomes 1 or 2.
    struct Case {
        double zoom;
        int command;
        double expected;
    } cases[] = {{64, kMotMenuZoomIn, 64}, {0.25, kMotMenuZoomOut, 0.25}, {0.5, kMotMenuZoomOut, 0.25},
                 {1, kMotMenuZoom4, 4},    {3, kMotMenuZoom1, 1},         {3, kMotMenuZoom2, 2}};
    MotifDoc* tiny = show(10, 10);
    for (const Case& k : cases) {
        // Written straight into the motif, so each case starts from its own zoom and not from the
        // result of the one before.
        tiny->m_dZoom = k.zoom;
        command(k.command);
        EXPECT_EQ(k.expected, tiny->m_dZoom) << k.zoom << " " << k.command;
    }
    // Zoom to fit may go beyond the step limits; keys reach the same commands.
    key(VK_F4);
    // Fitting leaves 10 pixels free on each side, hence the 20, and takes the smaller ratio so
    // that the 10 x 10 canvas fits both ways.
    EXPECT_NEAR(std::min((c.cx - 20) / kPpm / 10, (c.cy - 20) / kPpm / 10), tiny->m_dZoom, 1e-9);
    key(VK_SUBTRACT);
    EXPECT_NEAR(std::min((c.cx - 20) / kPpm / 10, (c.cy - 20) / kPpm / 10) / 2, tiny->m_dZoom, 1e-9);
}

TEST_F(MotEditWndTest, ZoomStaysFiniteForACanvasWithoutSize)
{
    // A width of 0 would put a division by zero into the fit, so the command has to leave the zoom
    // at 1.5.
    MotifDoc* m = show(0, 10);
    m->m_dZoom = 1.5;
    command(kMotMenuZoomFit);
    EXPECT_EQ(1.5, m->m_dZoom);
    // NaN makes every ordered comparison false, so a test such as "zoom <= 0" alone would let it
    // through. Zero and infinity are refused as well.
    design->SetZoom(std::nan(""));
    design->SetZoom(0);
    design->SetZoom(HUGE_VAL);
    EXPECT_EQ(1.5, m->m_dZoom);
}

TEST_F(MotEditWndTest, FittingTheCanvasLeavesAMarginAroundTheContent)
{
    // Together the polylines cover x 10 to 20 and y 20 to 30, a box of 10 x 10.
    MotifDoc* m = show(50, 50, {polyline({{10, 20}, {15, 30}}), polyline({{12, 22}, {20, 25}})});
    m->m_SelCenter = CPointD(15, 25);
    design->FitCanvasToContent();
    // The margin is 1.15625 on each side, 2.3125 in all. The content moves so that its lower left
    // corner lies at the margin, and the selection centre moves by the same amount: 15 - 10 +
    // 1.15625 = 6.15625.
    EXPECT_DOUBLE_EQ(10 + 2.3125, m->m_dWidth);
    EXPECT_DOUBLE_EQ(10 + 2.3125, m->m_dHeight);
    const CRectD box = GetListBounds(m->m_pElements);
    EXPECT_DOUBLE_EQ(1.15625, box.left);
    EXPECT_DOUBLE_EQ(1.15625, box.bottom);
    EXPECT_DOUBLE_EQ(15 - 10 + 1.15625, m->m_SelCenter.x);
    EXPECT_DOUBLE_EQ(25 - 20 + 1.15625, m->m_SelCenter.y);
}

TEST_F(MotEditWndTest, DeleteRemovesMarkedStitchesOrElseThePolylinesAndKeepsTheToolKind)
{
    // Each case starts with polylines of 3 and 2 knots, the first one selected. Deleting it whole
    // leaves 1 element and 2 knots; deleting only its marked middle stitch leaves 2 elements and 4
    // knots. With the stitch tool and no mark, the whole polyline goes.
    struct Case {
        int tool;
        bool marked;
        int elements, knots;
    } cases[] = {
        {kMotToolSelect, false, 1, 2},
        {kMotToolSelectStitches, true, 2, 4},
        {kMotToolSelectStitches, false, 1, 2},
    };
    for (const Case& c : cases) {
        MotifDoc* m = show(40, 40, {polyline({{5, 5}, {10, 5}, {15, 5}}), polyline({{5, 20}, {10, 20}})});
        CMotPly* first = (CMotPly*)elementAt(m, 0);
        first->SetSelected(TRUE);
        m->RebuildSelection(1);
        if (c.tool == kMotToolSelectStitches) {
            // show() has already installed the select tool, so the commands are deleted before
            // another one takes the m_pCmdB slot.
            m->DeleteCommands();
            m->m_pCmdB = new CMotEditCmd5SelectSti(kMotToolSelectStitches, design->m_hWnd, m);
        }
        if (c.marked)
            first->GetMarks()[1] = 1;
        key(VK_DELETE);
        EXPECT_EQ(c.elements, m->m_pElements->GetSize()) << c.tool << c.marked;
        EXPECT_EQ(c.knots, m->GetKnotCount()) << c.tool << c.marked;
        // The command object may be a different one after the deletion, so the test looks at the
        // slot again and compares the mode, not the pointer.
        ASSERT_NE(nullptr, m->m_pCmdB);
        EXPECT_EQ(c.tool, m->m_pCmdB->GetMode());
        EXPECT_EQ(std::to_string(c.knots), statusPane(2));
        // One undo step brings it back.
        EXPECT_EQ(1, m->UndoRedo(1));
        EXPECT_EQ(5, m->GetKnotCount());
    }
}

TEST_F(MotEditWndTest, AddInsertsMidpointsAfterMarkedStitchesThatHaveASuccessor)
{
    MotifDoc* m = show(40, 40, {polyline({{0, 0}, {4, 0}, {8, 2}})});
    CMotPly* p = (CMotPly*)elementAt(m, 0);
    p->SetSelected(TRUE);
    m->RebuildSelection(1);
    // Knot 0 has a successor and gets a midpoint at (2, 0); knot 2 is the last one and gets none.
    p->GetMarks()[0] = 1;
    p->GetMarks()[2] = 1;
    command(kMotMenuAddStitches);
    const std::vector<CPointD> k = knotsOf(p);
    ASSERT_EQ(4u, k.size());
    EXPECT_DOUBLE_EQ(2, k[1].x);
    // The mark moves from knot 0 to the new knot 1. The last knot keeps its mark, now at index 3.
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), marksOf(p));
    EXPECT_EQ("4", statusPane(2));
}

TEST_F(MotEditWndTest, InsertStitchesStartsAtTheHighestMarkAndEnterOrDoubleClickEndsIt)
{
    for (int ending = 0; ending < 2; ending++) {
        MotifDoc* m = show(40, 40, {polyline({{5, 5}, {10, 5}, {15, 5}}), polyline({{5, 20}, {10, 20}})});
        CMotPly* p = (CMotPly*)elementAt(m, 0);
        // Both polylines are selected and two stitches are marked. The command narrows this to the
        // polyline with the marks and to its highest mark, knot 1, as the place to insert after.
        m->SelectAll(1);
        m->RebuildSelection(1);
        p->GetMarks()[0] = 1;
        p->GetMarks()[1] = 1;
        command(kMotMenuInsertStitches);
        CMotEditCmd3InsertSti* insert = dynamic_cast<CMotEditCmd3InsertSti*>(m->m_pCmdB);
        ASSERT_NE(nullptr, insert);
        EXPECT_EQ(1, insert->m_nKnot);
        EXPECT_EQ(1, m->m_pSelection->GetSize());
        EXPECT_EQ((std::vector<int>{0, 1, 0}), marksOf(p));
        // Cleared here so that only the command sent by the ending is compared below.
        g_commands.clear();
        if (ending == 0) {
            key(VK_RETURN);
        } else {
            const CPoint at = design->DesignToClient(30, 30);
            design->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
        }
        // The ending empties the slot and asks the dialog for the stitch selection tool. This
        // dialog merely records the request, so no new tool takes the slot.
        EXPECT_EQ(nullptr, m->m_pCmdB) << ending;
        EXPECT_EQ(std::vector<int>{kMotToolSelectStitches}, g_commands) << ending;
    }
}

TEST_F(MotEditWndTest, SeparateSplitsAtTheMarkedStitch)
{
    MotifDoc* m = show(40, 40, {polyline({{5, 5}, {10, 5}, {15, 5}, {20, 8}}, 3)});
    CMotPly* p = (CMotPly*)elementAt(m, 0);
    p->SetSelected(TRUE);
    m->RebuildSelection(1);
    // The split at knot 2 gives that knot to both parts: the 4 knots become 3 and 2, both holding
    // (15, 5).
    p->GetMarks()[2] = 1;
    command(kMotMenuSeparateStitches);
    ASSERT_EQ(2, m->m_pElements->GetSize());
    // The part after the split comes first in the list, and the part up to it follows, keeping the
    // mark and the selection. Both are fetched again by index instead of relying on the earlier
    // pointer.
    CMotPly* r = (CMotPly*)elementAt(m, 0);
    CMotPly* q = (CMotPly*)elementAt(m, 1);
    EXPECT_EQ(3, q->GetKnotCount());
    EXPECT_EQ(2, r->GetKnotCount());
    EXPECT_DOUBLE_EQ(15, knotsOf(q)[2].x);
    EXPECT_DOUBLE_EQ(15, knotsOf(r)[0].x);
    EXPECT_EQ((std::vector<int>{0, 0, 1}), marksOf(q));
    EXPECT_EQ((std::vector<int>{0, 0}), marksOf(r));
    EXPECT_TRUE(q->IsSelected());
    EXPECT_EQ(1, m->m_pSelection->GetSize());
    // Both parts keep the polyline's colour.
    EXPECT_EQ(3u, q->GetColor());
    EXPECT_EQ(3u, r->GetColor());
    // Nothing to separate at the last stitch.
    q->GetMarks()[2] = 0;
    // The only mark is now on knot 0, an end of the polyline, and the command leaves the two
    // elements as they are.
    q->GetMarks()[0] = 1;
    command(kMotMenuSeparateStitches);
    EXPECT_EQ(2, m->m_pElements->GetSize());
}

TEST_F(MotEditWndTest, MirrorFlipsTheSelectionInItsBox)
{
    MotifDoc* m = show(40, 40, {polyline({{5, 5}, {15, 10}})});
    // Nothing is selected yet, so the polyline must stay as it is.
    command(kMotMenuMirrorH);
    EXPECT_DOUBLE_EQ(5, knotsOf(elementAt(m, 0))[0].x);
    selectAll(m);
    command(kMotMenuMirrorH);
    // The selection's box runs from 5 to 15 in x, so x becomes 5 + 15 - x and 5 turns into 15,
    // while y stays. The vertical flip then does the same in y: 5 + 10 - 5 = 10.
    EXPECT_DOUBLE_EQ(15, knotsOf(elementAt(m, 0))[0].x);
    EXPECT_DOUBLE_EQ(5, knotsOf(elementAt(m, 0))[0].y);
    command(kMotMenuMirrorV);
    EXPECT_DOUBLE_EQ(10, knotsOf(elementAt(m, 0))[0].y);
}

TEST_F(MotEditWndTest, HoveringOverAHandleInstallsItsCommand)
{
    MotifDoc* m = show(40, 40, {polyline({{10, 10}, {20, 20}})});
    selectAll(m);
    // The middle of the selection's box, where the move handle lies. A handle's command goes into
    // m_pCmdA, apart from the tool in m_pCmdB.
    const CPoint centre = design->DesignToClient(15, 15);
    design->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    ASSERT_NE(nullptr, m->m_pCmdA);
    EXPECT_EQ(105, m->m_pCmdA->GetMode());
    EXPECT_EQ(506, design->GetCursorId());
    const CPoint corner = design->DesignToClient(20, 20);
    // The corner handle lies outside the box, so the pointer goes 8 pixels right and 8 up from the
    // corner; up is minus in client pixels.
    design->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(corner.x + 8, corner.y - 8));
    ASSERT_NE(nullptr, m->m_pCmdA);
    EXPECT_EQ(111, m->m_pCmdA->GetMode());
    design->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(nullptr, m->m_pCmdA);
    EXPECT_EQ(32512, design->GetCursorId());
    // The rulers' markers follow the pointer.
    EXPECT_EQ(0, frame->GetHorizontalRuler()->m_nMark);
    // The rulers start at client x 2 and y 1 of the design window, so the pointer at (2, 2) gives
    // 0 and 1. The ruler origins in the scroll test follow from the same offsets.
    EXPECT_EQ(1, frame->GetVerticalRuler()->m_nMark);
    // A drag of the move handle moves the selection and refits the canvas.
    design->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    // The pointer has to hover over the handle first, since the hover installs the command that
    // then takes the button press and the drag.
    design->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    design->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 40, centre.y));
    design->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x + 40, centre.y));
    // Refitting after the drag puts the 10 x 10 content back at the margin, so the result doesn't
    // depend on the 40 pixels dragged.
    EXPECT_DOUBLE_EQ(10 + 2.3125, m->m_dWidth);
    EXPECT_DOUBLE_EQ(1.15625, knotsOf(elementAt(m, 0))[0].x);
}

TEST_F(MotEditWndTest, ScrollBarsMoveTheViewAndTheRulers)
{
    MotifDoc* m = show(300, 200);
    CScrollBar* h = frame->GetHorizontalBar();
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    h->GetScrollInfo(&si);
    const CSize c = designSize();
    // The scroll distance is the canvas plus two margins of 10 less the window's width. A scroll
    // bar's highest position is nMax - nPage + 1, so with a page of 50 another 49 is added to make
    // the whole distance reachable.
    EXPECT_EQ((int)(kPpm * 300 + 20 - c.cx) + 49, si.nMax);
    EXPECT_EQ(50u, si.nPage);
    frame->SendMessage(WM_HSCROLL, SB_LINERIGHT, (LPARAM)h->m_hWnd);
    // A line is 10 pixels and a page 50. The bar counts pixels while the motif keeps the position
    // in design units.
    EXPECT_DOUBLE_EQ(10 / kPpm, m->m_dScrollX);
    EXPECT_EQ(10, h->GetScrollPos());
    // The ruler's origin is the design x at client x 2. With the margin of 10 and a scroll of 10
    // that is 2 - 10 + 10 = 2 pixels, written here as 10 - 8.
    EXPECT_NEAR((10 - 8) / kPpm, frame->GetHorizontalRuler()->m_dOrigin, 1e-9);
    frame->SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)frame->GetVerticalBar()->m_hWnd);
    EXPECT_DOUBLE_EQ(50 / kPpm, m->m_dScrollY);
    // The design y at client y 1: the top, 200, less the scroll of 50, corrected by the margin of
    // 10 and the ruler's offset of 1. The minus sign comes from y running upwards.
    EXPECT_NEAR(200 - (50 - 9) / kPpm, frame->GetVerticalRuler()->m_dOrigin, 1e-9);
    // Far past the end, so the position has to stop at the last one. Read as a signed 16-bit
    // value, 60000 would be -5536 and end at the wrong side.
    frame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 60000), (LPARAM)h->m_hWnd);
    EXPECT_EQ(si.nMax - 49, h->GetScrollPos());
    frame->SendMessage(WM_HSCROLL, SB_LINELEFT, (LPARAM)h->m_hWnd);
    EXPECT_EQ(si.nMax - 59, h->GetScrollPos());
}

TEST_F(MotEditWndTest, SplitBarKeepsThePreviewsShareAndStaysInTheMiddleThreeFifths)
{
    show(40, 40);
    CRect before;
    frame->GetPreviewWnd()->GetWindowRect(&before);
    CRect f;
    frame->GetClientRect(&f);
    // The share is compared instead of the height because the frame shrinks from 540 to 500
    // pixels. The tolerance of 0.01 is 5 pixels there.
    const double share = (double)before.Height() / f.Height();
    frame->MoveWindow(140, 40, 640, 500, TRUE);
    CRect after;
    frame->GetPreviewWnd()->GetWindowRect(&after);
    EXPECT_NEAR(share, after.Height() / 500.0, 0.01);
    RECT limits = {};
    frame->SendMessage(kSplitMsgAreaNS, 0, (LPARAM)&limits);
    CRect w;
    frame->GetWindowRect(&w);
    // The limits are in screen coordinates and keep a fifth of the frame free at each end: 500 / 5
    // = 100.
    EXPECT_EQ(w.top + 100, limits.top);
    EXPECT_EQ(w.bottom - 100, limits.bottom);
    // A drag of 30 pixels moves the bar and lays out the panes for it.
    CMotEditSplitBarWnd* bar = frame->GetSplitBar();
    CRect b0;
    bar->GetWindowRect(&b0);
    // The drag state is set by hand, as a button press on the bar would leave it. Both the start
    // and the release point are screen positions, and the move is their difference: 32 - 2 = 30.
    bar->m_bDragging = 1;
    bar->m_dragStart = CPoint(b0.left + 5, b0.top + 2);
    frame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b0.left + 5, b0.top + 32));
    CRect b1;
    bar->GetWindowRect(&b1);
    EXPECT_EQ(b0.top + 30, b1.top);
    EXPECT_EQ(0, bar->m_bDragging);
    CRect preview;
    frame->GetPreviewWnd()->GetWindowRect(&preview);
    EXPECT_EQ(b1.bottom, preview.top);
}

TEST_F(MotEditWndTest, OverviewBandZoomsTheDesignWindowAndEscOrARightClickCancels)
{
    MotifDoc* m = show(100, 100, {polyline({{10, 50}, {90, 50}}, 0)});
    // Drawn directly, because the hidden window gets no paint message that would do it.
    overview->Render();
    // The picture: the motif's polyline in its colour inside a white square.
    const CPoint mid = overview->DesignToClient(50, 50);
    EXPECT_EQ(RGB(255, 0, 0), pixel(overview->GetPicture(), mid.x, mid.y));
    const CPoint knot = overview->DesignToClient(90, 50);
    EXPECT_EQ(imageColour(249), pixel(overview->GetPicture(), knot.x, knot.y));
    EXPECT_EQ(RGB(255, 255, 255), pixel(overview->GetPicture(), 1, 1));
    // The first pass cancels with Esc, the second with a right click. Both must end the band and
    // leave the zoom alone.
    for (int cancel = 0; cancel < 2; cancel++) {
        const double zoom = m->m_dZoom;
        const CPoint a = overview->DesignToClient(20, 60);
        overview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        EXPECT_EQ(1, overview->IsBandActive());
        if (cancel == 0)
            overview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            overview->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(a.x + 20, a.y + 20));
        EXPECT_EQ(0, overview->IsBandActive());
        EXPECT_EQ(zoom, m->m_dZoom);
    }
    const CPoint a = overview->DesignToClient(20, 60), b = overview->DesignToClient(40, 50);
    overview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    // A second click too close to the first does nothing.
    overview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x + 3, a.y + 30));
    // The click was 30 pixels away in y but only 3 in x, so being too close in one direction is
    // enough to keep the band open.
    EXPECT_EQ(1, overview->IsBandActive());
    overview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    EXPECT_EQ(0, overview->IsBandActive());
    // The corners are converted back from whole pixels, since the window sees only those; the
    // round values 20, 60 and 40, 50 would give a slightly different zoom.
    const CPointD tl = overview->ClientToDesign(a.x, a.y), br = overview->ClientToDesign(b.x, b.y);
    const CSize c = designSize();
    // The smaller ratio lets the whole band fit. The height is top minus bottom because design y
    // runs upwards.
    const double z = std::min(c.cx / kPpm / (br.x - tl.x), c.cy / kPpm / (tl.y - br.y));
    EXPECT_DOUBLE_EQ(z, m->m_dZoom);
    // The band's top-left corner lies at the window's top-left margin.
    const CPoint corner = design->DesignToClient(tl.x, tl.y);
    EXPECT_NEAR(10, corner.x, 2);
    EXPECT_NEAR(10, corner.y, 2);
}

TEST_F(MotEditWndTest, InchUnitShowsInchesInTheCaptionAndTheRulers)
{
    // Changes a copy and sets it as a whole, so the other options keep their values. The options
    // are shared by the whole process, which is why the test switches back to 0 at the end.
    auto setInch = [](int inch) {
        DesignOptions options = *optGetOptions();
        options.inchUnit = inch;
        optSetOptions(&options);
    };
    setInch(1);
    MotifDoc* m = show(300, 200, {polyline({{0, 0}, {25.4, 50.8}})});
    // 25.4 and 50.8 millimetres are 1 and 2 inches, shown with three decimals where millimetres
    // have two.
    EXPECT_EQ("Motif Editor - [leaf (1.000 x 2.000)]", caption());
    CRulerBar* h = frame->GetHorizontalRuler();
    EXPECT_EQ(1, h->m_nUnit);
    EXPECT_NEAR(design->ClientToDesign(2, 1).x / 25.4, h->m_dOrigin, 1e-9);
    frame->SendMessage(WM_HSCROLL, SB_PAGERIGHT, (LPARAM)frame->GetHorizontalBar()->m_hWnd);
    // A page of 50 pixels less 8 gives 42 pixels, and 42 / 96 = 0.4375 inch.
    EXPECT_NEAR((50 - 8) / kPpm / 25.4, h->m_dOrigin, 1e-9);
    EXPECT_NEAR((200 - (0 - 9) / kPpm) / 25.4, frame->GetVerticalRuler()->m_dOrigin, 1e-9);
    setInch(0);
    // Sent after the option has changed, so that the ruler takes up the new unit.
    frame->SendMessage(kMotMsgUpdateView, 0, (LPARAM)m);
    EXPECT_EQ(0, h->m_nUnit);
}
