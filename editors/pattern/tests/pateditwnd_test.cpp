// The pattern editor's canvas in a test frame and dialog that record the messages the canvas
// sends: its layers and mapping, zoom, editing operations, saving, clipboard and input routing.
// Mouse input goes in as window messages at device points of the canvas's own mapping.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditcmddraw.h"
#include "editors/pattern/pateditcmdneedle.h"
#include "editors/pattern/pateditcmdselect.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/tests/patedit_fixture.h"
#include "editors/tests/answeringapp_fixture.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "editors/tests/windowclass_fixture.h"
#include "elements/elementclasses.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "platform/win32/appmessages.h"
#include "stitches/patternio.h"

namespace
{
const double K = 96 / 25.4;

struct Sent {
    HWND to;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;
};
std::vector<Sent> g_sent;
CPatEditDesignWnd* g_canvas = nullptr;
// When set, the test dialog hands a drawing-mode change (1136) back to the canvas as the
// editor's dialog does: it chooses that tool.
bool g_handOver = false;

LRESULT CALLBACK recordProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m >= kPatMsgScrollRange && m <= kPatMsgDrawMode) {
        Sent s{h, m, w, l, ""};
        if (m == kPatMsgStatus && w != 0)
            s.text = (const char*)w;
        g_sent.push_back(s);
        if (m == kPatMsgDrawMode && g_handOver && g_canvas != nullptr)
            g_canvas->SelectTool((int)w);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

const char* recorderClass()
{
    return testWindowClass("PatEditTestRecorder", recordProc);
}

int count(UINT message, HWND to = NULL)
{
    int n = 0;
    for (const Sent& s : g_sent)
        if (s.message == message && (to == NULL || s.to == to))
            n++;
    return n;
}

const Sent* last(UINT message)
{
    for (auto it = g_sent.rbegin(); it != g_sent.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

int pixel(HBITMAP bitmap, CPoint p)
{
    GdiFlush();
    DIBSECTION ds;
    if (bitmap == NULL || GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBits == NULL)
        return -1;
    int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
        return -1;
    int row = ds.dsBmih.biHeight < 0 ? p.y : h - 1 - p.y;
    return static_cast<const uint8_t*>(ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + p.x];
}

// The layers' colour table repeats some colours: the image palette's fixed colours come first,
// so a mark may be drawn with either entry of its colour.
bool isGreen(int index)
{
    return index == 10 || index == kPatColourGreen;
}
bool isBlue(int index)
{
    return index == 7 || index == kPatColourBlue;
}
bool isWhite(int index)
{
    return index == 15 || index == 22 || index == 255;
}

CSize bitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (bitmap == NULL || !GetObjectA(bitmap, sizeof bm, &bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, std::abs(bm.bmHeight));
}

// The canvas (300 x 300) inside a frame inside a dialog, both recording what they receive.
class Canvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_sent.clear();
        beeps.clear();
        appSetBeepListener(recordBeep);
        theApp.boxes.clear();
        dialog = CreateWindowExA(0, recorderClass(), "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 420, 420, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
        frame = CreateWindowExA(0, recorderClass(), "frame", WS_CHILD | WS_VISIBLE, 0, 0, 320, 320, dialog,
                                NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(IsWindow(frame));
        canvas = new CPatEditDesignWnd;
        // Created under the frame's handle: the frame has no window object of the class library.
        ASSERT_TRUE(canvas->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Design Window",
                                     WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, frame, (HMENU)1));
        g_canvas = canvas;
        pattern.reset(new PatEditPattern(10, 10, 0.25));
        ASSERT_EQ(1, pattern->CreateNeedleLines());
    }
    void TearDown() override
    {
        g_handOver = false;
        g_canvas = nullptr;
        canvas->DestroyWindow();
        delete canvas;
        DestroyWindow(frame);
        DestroyWindow(dialog);
        appSetBeepListener(NULL);
        if (OpenClipboard(NULL)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    void attach() { canvas->SendMessage(kPatMsgSetPattern, 0, (LPARAM)pattern.get()); }
    void resize(int w, int h) { canvas->SetWindowPos(NULL, 0, 0, w, h, SWP_NOZORDER | SWP_NOMOVE); }
    // A mouse message at the device point of a design point.
    void mouse(UINT message, double x, double y, UINT flags = 0)
    {
        CPoint p = canvas->DesignToDevice(x, y);
        canvas->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    void click(double x, double y)
    {
        mouse(WM_MOUSEMOVE, x, y);
        mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        mouse(WM_LBUTTONUP, x, y);
    }
    CPatEditPly* addLine(CPointD a, CPointD b, bool selected = true)
    {
        CPatEditPly* e = new CPatEditPly(a, b);
        pattern->AddElement(e);
        e->SetSelected(selected);
        pattern->RebuildSelection(TRUE);
        return e;
    }

    HWND dialog = NULL, frame = NULL;
    CPatEditDesignWnd* canvas = nullptr;
    std::unique_ptr<PatEditPattern> pattern;
};
} // namespace

TEST_F(Canvas, TileIsCentredAndRowsShowWhereNeedlesAre)
{
    attach();
    EXPECT_EQ(131, canvas->GetOrigin().x); // 37 pixels wide in 300: (300 - 37) / 2
    pattern->m_dScrollX = 4;               // ignored while the tile fits
    EXPECT_EQ(131, canvas->GetOrigin().x);
    pattern->m_dScrollX = 0;
    // The cross-hair waits off the visible area until the mouse first moves.
    EXPECT_EQ(-1000, canvas->GetCursorPoint().x);
    // SetPattern announced the element select command, then the pattern.
    ASSERT_GE(g_sent.size(), 2u);
    const Sent* command = last(kPatMsgCommand);
    ASSERT_NE(nullptr, command);
    EXPECT_EQ((WPARAM)728, command->wParam);
    EXPECT_EQ(1, command->lParam);
    EXPECT_EQ((LPARAM)pattern.get(), last(kPatMsgNeedlesChanged)->lParam);
    EXPECT_NE(nullptr, dynamic_cast<CPatEditCmd5Select*>(canvas->GetSelectCommand()));

    // 39 violet rows and one in the face colour where a needle sits (row 10 at design y 7.5).
    addNeedle(pattern.get(), 10, 50);
    g_sent.clear();
    canvas->DrawBackground();
    EXPECT_EQ(1, count(kPatMsgRedrawWork, dialog));
    HBITMAP bg = canvas->GetBackgroundBitmap();
    int violet = 0, other = 0;
    for (int i = 0; i < 40; i++) {
        CPoint at = canvas->DesignToDevice(2, 10 - i * 0.25);
        int index = pixel(bg, at);
        if (index == kPatColourViolet)
            violet++;
        else
            other++;
    }
    EXPECT_EQ(39, violet);
    EXPECT_EQ(1, other);
    EXPECT_NE(kPatColourViolet, pixel(bg, canvas->DesignToDevice(2, 7.5)));
    EXPECT_TRUE(isGreen(pixel(bg, canvas->DesignToDevice(5, 7.5))));
    addNeedle(pattern.get(), 10, 20, 1);
    canvas->DrawBackground();
    EXPECT_TRUE(isBlue(pixel(bg, canvas->DesignToDevice(2, 7.5))));
}

TEST_F(Canvas, ZoomStepsAndLimits)
{
    attach();
    pattern->m_dZoom = 4;
    canvas->OnZoomOut(); // trunc(10 x 4 / 2 x K) = 75
    EXPECT_EQ(2, pattern->m_dZoom);
    canvas->OnZoomOut(); // 37: beep
    EXPECT_EQ(2, pattern->m_dZoom);
    EXPECT_EQ(1u, beeps.size());
    pattern->m_dZoom = 256;
    canvas->OnZoomIn();
    EXPECT_EQ(256, pattern->m_dZoom);
    EXPECT_EQ(2u, beeps.size());
    pattern->m_dZoom = 200;
    canvas->OnZoomIn();
    EXPECT_EQ(400, pattern->m_dZoom);
    const Sent* range = last(kPatMsgScrollRange);
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(frame, range->to);
    EXPECT_GT((int)LOWORD(range->wParam), 300);
    // A rectangle or client without size is refused: the zoom stays finite.
    canvas->ShowDesignRect(CPointD(0, 10), 0, 5);
    canvas->ShowDesignRect(CPointD(0, 10), -1, 5);
    EXPECT_EQ(400, pattern->m_dZoom);
    canvas->ShowDesignRect(CPointD(0, 10), 5, 5);
    EXPECT_NEAR(280 / K / 5, pattern->m_dZoom, 1e-9);
    resize(10, 10);
    const double before = pattern->m_dZoom;
    canvas->OnZoomFit();
    EXPECT_EQ(before, pattern->m_dZoom);
    EXPECT_TRUE(std::isfinite(canvas->DeviceToDesign(5, 5).x));
    // Without a pattern the zoom commands do nothing and do not beep.
    canvas->SendMessage(kPatMsgSetPattern, 0, 0);
    beeps.clear();
    canvas->OnZoomIn();
    canvas->OnZoomOut();
    EXPECT_TRUE(beeps.empty());
}

TEST_F(Canvas, LayersFollowTheSizeAndALockedPatternShowsItsPreview)
{
    attach();
    EXPECT_EQ(CSize(300, 300), bitmapSize(canvas->GetBackgroundBitmap()));
    resize(200, 150);
    EXPECT_EQ(CSize(200, 150), bitmapSize(canvas->GetBackgroundBitmap()));
    EXPECT_EQ(CSize(200, 150), bitmapSize(canvas->GetWorkBitmap()));
    resize(300, 300);
    addNeedle(pattern.get(), 10, 50);
    addLine(CPointD(1, 1), CPointD(9, 1));
    canvas->ToggleLock();
    EXPECT_EQ(1, pattern->m_nLocked);
    HBITMAP bg = canvas->GetBackgroundBitmap();
    // No rows and no elements; the needle shows five times across at a fifth of the tile.
    EXPECT_TRUE(isWhite(pixel(bg, canvas->DesignToDevice(2, 5))));
    EXPECT_TRUE(isWhite(pixel(bg, canvas->DesignToDevice(5, 1))));
    int green = 0;
    for (int col = 0; col < 5; col++) {
        // The needle at design (5, 7.5) shows at (5 x 0.2 + col x 2, 7.5 x 0.2).
        CPoint at = canvas->DesignToDevice(5 * 0.2 + col * 2, 7.5 * 0.2);
        for (int dy = -1; dy <= 1; dy++)
            if (isGreen(pixel(bg, CPoint(at.x, at.y + dy)))) {
                green++;
                break;
            }
    }
    EXPECT_EQ(5, green);
    // While locked the clipboard and the editing commands refuse.
    pattern->SetAllNeedleFlags(1);
    pattern->CollectSelectedNeedles();
    const int steps = pattern->m_pUndo->count;
    EXPECT_EQ(0, canvas->OnKey(24, 0)); // Ctrl+X
    EXPECT_EQ(steps, pattern->m_pUndo->count);
    EXPECT_EQ(1, pattern->GetNeedleCount());
    EXPECT_EQ(1, pattern->GetElementCount());
}

TEST_F(Canvas, MirrorAndRowShifts)
{
    attach();
    CPatEditPly* line = addLine(CPointD(2, 3), CPointD(6, 3));
    canvas->OnMirrorHorizontal();
    EXPECT_EQ(1, pattern->m_pUndo->count);
    EXPECT_NEAR(6, line->GetKnot(0).x, 1e-9);
    EXPECT_NEAR(3, line->GetKnot(0).y, 1e-9);
    EXPECT_NEAR(2, line->GetKnot(1).x, 1e-9);
    canvas->OnMirrorVertical(); // a height of 0 counts as 0.00001: nothing moves
    EXPECT_NEAR(3, line->GetKnot(0).y, 1e-9);
    EXPECT_NEAR(3, line->GetKnot(1).y, 1e-9);

    // Up four times: the rows rotate by four and take their new rows' y.
    addNeedle(pattern.get(), 6, 30);
    for (int i = 0; i < 4; i++)
        canvas->ShiftNeedleRows(38);
    EXPECT_EQ((std::vector<float>{30}), needlesOf(*pattern, 2));
    for (int i = 0; i < 40; i++) {
        const Path* r = pattern->m_pLines->rows[i];
        for (int k = 0; k < r->count; k++)
            EXPECT_FLOAT_EQ(i * 2.5f, r->points[k].y);
    }
    canvas->ShiftNeedleRows(40);
    EXPECT_EQ((std::vector<float>{30}), needlesOf(*pattern, 3));
    // Right by one pitch from w - 0.5 - p / 2 wraps to 0.5 + p / 2, and the row stays ordered.
    addNeedle(pattern.get(), 3, 98.25f, 1);
    canvas->ShiftNeedleRows(39);
    EXPECT_EQ((std::vector<float>{1.75f, 32.5f}), needlesOf(*pattern, 3));
    EXPECT_EQ(1, pattern->m_pLines->rows[3]->points[1].flags);
    canvas->ShiftNeedleRows(37);
    EXPECT_EQ((std::vector<float>{30, 98.25f}), needlesOf(*pattern, 3));
}

TEST_F(Canvas, ApplyAddsTheOutlineCrossingsOnce)
{
    attach();
    // An outline that crosses no row (between rows 4 and 5): nothing, and no step stays.
    addLine(CPointD(1, 8.9), CPointD(9, 8.8));
    canvas->ApplyElements();
    EXPECT_EQ(0, pattern->GetNeedleCount());
    EXPECT_FALSE(undoCanUndo(pattern->m_pUndo, NULL));
    // A vertical outline crosses every row once.
    pattern->SelectAllElements(0);
    addLine(CPointD(5, 0.1), CPointD(5, 9.9));
    pattern->m_pElements->GetHead();
    canvas->ApplyElements();
    const int once = pattern->GetNeedleCount();
    EXPECT_GE(once, 38);
    EXPECT_TRUE(undoCanUndo(pattern->m_pUndo, NULL));
    canvas->ApplyElements();
    EXPECT_EQ(once, pattern->GetNeedleCount());
    EXPECT_EQ(1, pattern->m_pUndo->count - pattern->m_pUndo->cursor);
    EXPECT_EQ((LPARAM)pattern.get(), last(kPatMsgNeedlesChanged)->lParam);
}

TEST_F(Canvas, SaveWritesAPatternFileOrSaysWhichFileFailed)
{
    attach();
    addNeedle(pattern.get(), 4, 12.5f);
    addLine(CPointD(1, 1), CPointD(3, 4), false);
    std::string path = scratchName("pattern_save") + ".pat";
    pattern->m_nHasFile = 1;
    pattern->SetName(path.c_str());
    pattern->m_nModified = 1;
    EXPECT_EQ(0, (int)canvas->SendMessage(kPatMsgSave, 0, 0));
    EXPECT_EQ(0, pattern->m_nModified);
    EXPECT_EQ(dialog, last(kPatMsgTitle)->to);
    std::unique_ptr<CFillPattern> back(patternReadFile(path.c_str()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(10, back->m_dWidth);
    EXPECT_EQ(10, back->m_dHeight);
    EXPECT_EQ(0.25, back->m_dSpacing);
    const PatternRecord* lines = back->GetNeedleLines();
    ASSERT_NE(nullptr, lines);
    ASSERT_EQ(40, lines->rowCount);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(pattern->m_pLines->rows[i]->count, lines->rows[i]->count) << i;
    EXPECT_FLOAT_EQ(12.5f, lines->rows[4]->points[1].x);
    ASSERT_NE(nullptr, back->GetElements());
    EXPECT_EQ(1, back->GetElements()->GetCount());
    DeleteFileA(path.c_str());

    // Into a folder that does not exist: the user hears which file, the edits stay unsaved.
    std::string missing = scratchName("no_such_folder") + "\\p.pat";
    pattern->SetName(missing.c_str());
    pattern->m_nModified = 1;
    EXPECT_EQ(-1, canvas->SavePattern(NULL));
    EXPECT_EQ(1, pattern->m_nModified);
    ASSERT_EQ(1u, theApp.boxes.size());
    EXPECT_NE(std::string::npos, theApp.boxes[0].find(missing)) << theApp.boxes[0];
}

TEST_F(Canvas, ClipboardCopiesNeedlesAsOffsets)
{
    attach();
    // x = 12.5, 20 and 31 on rows 4, 4 and 6.
    addNeedle(pattern.get(), 4, 12.5f, 1);
    addNeedle(pattern.get(), 4, 20, 1);
    addNeedle(pattern.get(), 6, 31, 1);
    pattern->CollectSelectedNeedles();
    ASSERT_EQ(3, pattern->m_nSelCount);
    ASSERT_EQ(0, canvas->Copy());
    // The canvas opened the clipboard and so owns what it put there.
    EXPECT_EQ(canvas->GetSafeHwnd(), GetClipboardOwner());
    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE data = GetClipboardData(g_patNeedleFormat);
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(80u, GlobalSize(data));
    const uint8_t* bytes = (const uint8_t*)GlobalLock(data);
    std::vector<double> dx;
    std::vector<int> drow;
    EXPECT_EQ(3, patNeedleBlockRead(bytes, 80, &dx, &drow));
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ((std::vector<double>{0, 7.5, 18.5}), dx);
    EXPECT_EQ((std::vector<int>{0, 0, 2}), drow);
    // Paste hands them to the paste command.
    ASSERT_EQ(0, canvas->Paste());
    CPatEditCmd4Paste* paste = dynamic_cast<CPatEditCmd4Paste*>(canvas->GetNeedleCommand());
    ASSERT_NE(nullptr, paste);
    EXPECT_EQ(0, paste->GetMode());
}

TEST_F(Canvas, ElementsAloneAreCopiedAndCutWhenBothAreSelected)
{
    attach();
    addNeedle(pattern.get(), 4, 12.5f, 1);
    pattern->CollectSelectedNeedles();
    addLine(CPointD(1, 1), CPointD(3, 4));
    ASSERT_EQ(0, canvas->Copy());
    EXPECT_TRUE(IsClipboardFormatAvailable(g_patElementFormat));
    EXPECT_FALSE(IsClipboardFormatAvailable(g_patNeedleFormat));
    EXPECT_EQ(g_patElementFormat, patPasteFormatAvailable());
    ASSERT_EQ(0, canvas->OnKey(24, 0)); // Ctrl+X: only the elements went to the clipboard
    EXPECT_EQ(0, pattern->GetElementCount());
    EXPECT_EQ(1, pattern->GetNeedleCount());
    EXPECT_EQ(1, pattern->m_pUndo->count);
    // Paste of elements: the paste command takes the list.
    ASSERT_EQ(0, canvas->Paste());
    CPatEditCmd4Paste* paste = dynamic_cast<CPatEditCmd4Paste*>(canvas->GetNeedleCommand());
    ASSERT_NE(nullptr, paste);
    EXPECT_EQ(1, paste->GetMode());
    ASSERT_NE(nullptr, paste->GetElements());
    EXPECT_EQ(1, paste->GetElements()->GetCount());
    // Escape goes back to selecting.
    EXPECT_EQ(0, canvas->OnKey(27, 0));
    EXPECT_EQ(nullptr, canvas->GetNeedleCommand());
    EXPECT_NE(nullptr, canvas->GetSelectCommand());
}

TEST_F(Canvas, NeedlesWinOnPasteAndMalformedBlocksAreRefused)
{
    attach();
    addLine(CPointD(1, 1), CPointD(3, 4));
    ASSERT_EQ(0, canvas->Copy()); // the element format
    // The needle format put beside it by hand.
    auto put = [](const std::vector<uint8_t>& block, bool empty) {
        ASSERT_TRUE(OpenClipboard(NULL));
        if (empty)
            EmptyClipboard();
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, block.size() ? block.size() : 1);
        std::memcpy(GlobalLock(g), block.data(), block.size());
        GlobalUnlock(g);
        SetClipboardData(g_patNeedleFormat, g);
        CloseClipboard();
    };
    const double xs[] = {10, 15}, ys[] = {5, 10};
    put(patNeedleBlockWrite(xs, ys, 2, 2.5), false);
    EXPECT_EQ(g_patNeedleFormat, patPasteFormatAvailable());
    ASSERT_EQ(0, canvas->Paste());
    CPatEditCmd4Paste* paste = dynamic_cast<CPatEditCmd4Paste*>(canvas->GetNeedleCommand());
    ASSERT_NE(nullptr, paste);
    EXPECT_EQ(0, paste->GetMode());

    auto block = [](double n, double dx, double drow, size_t size) {
        std::vector<uint8_t> b(size, 0);
        if (size >= 12)
            std::memcpy(&b[4], &n, 8);
        if (size >= 40) {
            std::memcpy(&b[24], &dx, 8);
            std::memcpy(&b[32], &drow, 8);
        }
        return b;
    };
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short block", block(2, 0, 0, 40)},
        {"n = 1e9", block(1e9, 0, 0, 40)},
        {"NaN", block(1, std::nan(""), 0, 40)},
        {"dx = 1e300", block(1, 1e300, 0, 40)},
        {"drow = -2^31", block(1, 0, -2147483648.0, 40)},
    };
    for (auto& c : cases) {
        put(c.bytes, true);
        beeps.clear();
        canvas->StartSelectTool();
        EXPECT_EQ(-1, canvas->Paste()) << c.what;
        EXPECT_EQ(1u, beeps.size()) << c.what;
        EXPECT_EQ(nullptr, canvas->GetNeedleCommand()) << c.what;
    }
}

TEST_F(Canvas, RoutingAndTools)
{
    attach();
    // A move to the same device position changes nothing, not even the cross-hair.
    mouse(WM_MOUSEMOVE, 5, 5);
    CPointD seen = canvas->GetCursorPoint();
    EXPECT_NEAR(5, seen.x, 0.5);
    const size_t sent = g_sent.size();
    CPoint same = canvas->DesignToDevice(5, 5);
    canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(same.x, same.y));
    EXPECT_EQ(sent, g_sent.size());
    // Locked: the frame shows the position itself.
    canvas->ToggleLock();
    mouse(WM_MOUSEMOVE, 2.5, 7.5);
    const Sent* status = last(kPatMsgStatus);
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(frame, status->to);
    EXPECT_NE(std::string::npos, status->text.find(", ")) << status->text;
    canvas->ToggleLock();

    // The compound tool: choosing it twice keeps the running command.
    canvas->SelectTool(ID_TOOL_POLYLINE);
    CPatEditCmd* tool = canvas->GetToolCommand();
    ASSERT_NE(nullptr, tool);
    canvas->SelectTool(ID_TOOL_POLYLINE);
    EXPECT_EQ(tool, canvas->GetToolCommand());
    EXPECT_EQ(nullptr, canvas->GetSelectCommand());
    canvas->SelectTool(ID_TOOL_RECTANGLE);
    EXPECT_NE(nullptr, canvas->GetToolCommand());
    EXPECT_EQ(ID_TOOL_RECTANGLE, canvas->GetToolCommand()->GetId());
    canvas->SelectTool(99999);
    EXPECT_EQ(nullptr, canvas->GetToolCommand());

    // Delete removes the selection in one step and goes back to selecting.
    addLine(CPointD(1, 1), CPointD(3, 4));
    EXPECT_EQ(0, canvas->OnKey(46, 0));
    EXPECT_EQ(0, pattern->GetElementCount());
    EXPECT_EQ(1, pattern->m_pUndo->count);
    EXPECT_NE(nullptr, canvas->GetSelectCommand());
    EXPECT_EQ(1, canvas->OnKey(46, 0) == 0 ? 1 : 0);
    // Keys without a pattern are not handled.
    canvas->SendMessage(kPatMsgSetPattern, 0, 0);
    EXPECT_EQ(1, canvas->OnKey(27, 0));
}

TEST_F(Canvas, HandlesAndKnotsUnderThePointer)
{
    attach();
    addLine(CPointD(2, 2), CPointD(6, 5));
    const double k = K * pattern->m_dZoom, o = 8 / k;
    // The top-right handle of the box, eight pixels out.
    EXPECT_EQ(111, canvas->HoverHandles(0, CPointD(6 + o, 5 + o)));
    ASSERT_NE(nullptr, canvas->GetHandleCommand());
    EXPECT_EQ(111, canvas->GetHandleCommand()->GetId());
    // Dragging keeps the command even off the handle.
    EXPECT_EQ(111, canvas->HoverHandles(MK_LBUTTON, CPointD(8, 8)));
    EXPECT_EQ(-1, canvas->HoverHandles(0, CPointD(8, 8)));
    EXPECT_EQ(nullptr, canvas->GetHandleCommand());
    // Rotation mode: an edge midpoint answers nothing, a corner the rotate command.
    pattern->m_nHandleMode = 1;
    EXPECT_EQ(-1, canvas->HoverHandles(0, CPointD(2 - o, 3.5)));
    EXPECT_EQ(nullptr, canvas->GetHandleCommand());
    EXPECT_EQ(112, canvas->HoverHandles(0, CPointD(6 + o, 5 + o)));
    pattern->m_nHandleMode = 0;
    EXPECT_EQ(-1, canvas->HoverHandles(0, CPointD(9, 9)));
    // A knot of the selected line.
    EXPECT_EQ(1, canvas->HoverKnots(0, CPointD(2, 2)));
    ASSERT_NE(nullptr, canvas->GetHandleCommand());
    EXPECT_EQ(101, canvas->GetHandleCommand()->GetId());
    EXPECT_EQ(0, canvas->HoverKnots(0, CPointD(4, 4)));
    EXPECT_EQ(nullptr, canvas->GetHandleCommand());
    // The cursor follows the handle under a moving pointer.
    mouse(WM_MOUSEMOVE, 4, 3.5);
    EXPECT_EQ(506, canvas->GetCursorId());
}

TEST_F(Canvas, PolylineThenCurveWithTheDialogsHandOver)
{
    attach();
    g_handOver = true;
    pattern->m_dZoom = 10;
    resize(300, 300);
    canvas->SelectTool(ID_TOOL_POLYLINE);
    click(1, 1);                         // A
    click(4, 1);                         // B
    click(4, 4);                         // C
    EXPECT_EQ(0, canvas->OnKey(115, 0)); // F4: the next piece is a curve
    const Sent* mode = last(kPatMsgDrawMode);
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ((WPARAM)ID_TOOL_CURVE, mode->wParam);
    auto* compound = dynamic_cast<CPatEditCmd3DrawCompound*>(canvas->GetToolCommand());
    ASSERT_NE(nullptr, compound);
    EXPECT_EQ(ID_TOOL_CURVE, compound->GetDrawingMode()); // the hand-over did not switch it back
    click(7, 6);                                          // D
    canvas->OnKey(13, 0);                                 // Enter finishes
    ASSERT_EQ(1, pattern->GetElementCount());
    CPatEditCompound* shape = dynamic_cast<CPatEditCompound*>((CElement*)pattern->m_pElements->GetHead());
    ASSERT_NE(nullptr, shape);
    ASSERT_EQ(2, shape->GetMembers()->GetCount());
    CElement* first = (CElement*)shape->GetMembers()->GetHead();
    CElement* second = (CElement*)shape->GetMembers()->GetTail();
    EXPECT_NE(nullptr, dynamic_cast<CPatEditPly*>(first));
    EXPECT_NE(nullptr, dynamic_cast<CPatEditCurve*>(second));
    EXPECT_EQ(3, first->GetKnotCount());
    EXPECT_NEAR(4, first->GetLastPoint().x, 0.2);
    EXPECT_NEAR(4, second->GetFirstPoint().y, 0.2);
    EXPECT_NEAR(7, second->GetLastPoint().x, 0.2);
}

TEST_F(Canvas, ToolBarFollowsThePattern)
{
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | TBSTYLE_FLAT, 0, 0, 300, 30, dialog, NULL,
                               GetModuleHandleA(NULL), NULL);
    ASSERT_NE(nullptr, bar);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int ids[] = {720,
                       721,
                       722,
                       723,
                       724,
                       725,
                       726,
                       727,
                       728,
                       729,
                       730,
                       731,
                       ID_TOOL_POLYLINE,
                       ID_TOOL_CURVE,
                       ID_TOOL_TRIANGLE,
                       ID_TOOL_RECTANGLE,
                       732,
                       738};
    std::vector<TBBUTTON> buttons;
    for (int id : ids) {
        TBBUTTON b = {};
        b.idCommand = id;
        b.fsState = TBSTATE_ENABLED;
        b.iBitmap = I_IMAGENONE;
        buttons.push_back(b);
    }
    SendMessageA(bar, TB_ADDBUTTONSA, buttons.size(), (LPARAM)buttons.data());
    auto on = [bar](int id) { return SendMessageA(bar, TB_ISBUTTONENABLED, id, 0) != 0; };
    canvas->UpdateToolBar(bar);
    EXPECT_TRUE(on(720));
    EXPECT_TRUE(on(721));
    EXPECT_TRUE(on(738));
    EXPECT_FALSE(on(722));
    EXPECT_FALSE(on(731));
    EXPECT_FALSE(on(ID_TOOL_POLYLINE));

    attach();
    pattern->m_nModified = 1;
    canvas->UpdateToolBar(bar);
    EXPECT_TRUE(on(722));
    EXPECT_TRUE(on(731));
    EXPECT_FALSE(on(730)); // no needles
    EXPECT_FALSE(on(726));
    EXPECT_EQ(0, pattern->m_nModified); // nothing left to undo
    EXPECT_TRUE(on(ID_TOOL_POLYLINE));
    addNeedle(pattern.get(), 3, 40);
    addLine(CPointD(1, 1), CPointD(2, 2));
    pattern->PushUndo();
    canvas->UpdateToolBar(bar);
    EXPECT_TRUE(on(730));
    EXPECT_TRUE(on(729));
    EXPECT_TRUE(on(723));
    EXPECT_TRUE(on(726));
    EXPECT_EQ(1, pattern->m_nModified);
    canvas->ToggleLock();
    canvas->UpdateToolBar(bar);
    EXPECT_FALSE(on(731));
    EXPECT_FALSE(on(ID_TOOL_POLYLINE));
    EXPECT_TRUE(on(722));
    DestroyWindow(bar);
}
