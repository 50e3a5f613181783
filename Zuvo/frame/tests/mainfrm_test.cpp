// The main frame and the design windows with the program's application object: start-up with an
// empty registry, the bars and the status bar, the stitch tool bar, closing and restarting with
// the stored layout, the auto-save timer, the help program, menus and the design windows.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/docview/overview.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/tests/options_script.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "files/win32/clipboard.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/paramset.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "stitches/stitch.h"
#include "stitches/stitchhost.h"

#include <algorithm>

namespace
{

bool timerRunning(CWnd* frame)
{
    // Killing answers whether the timer existed; it is set again for the caller.
    if (!::KillTimer(frame->m_hWnd, 0))
        return false;
    ((CMainFrame*)frame)->StartAutoSaveTimer();
    return true;
}

// The check state the frame gives a command's menu item (-1: left alone).
int commandCheck(CMainFrame* main, UINT id)
{
    struct Probe : CCmdUI {
        int check = -1;
        void SetCheck(int n) override { check = n; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(main, FALSE);
    return probe.check;
}

void setAutoSave(bool on)
{
    DesignOptions options = *optGetOptions();
    options.autoSave = on ? 1 : 0;
    options.autoSaveMinutes = 2;
    optCommitDialog(&options);
}

} // namespace

using MainFrameTest = ShellAppTest;

TEST_F(MainFrameTest, EmptyRegistryStartsMaximizedWithBarsStatusPanesAndFactorySettings)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsZoomed());
    char title[100] = "";
    main->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "Zuvo");
    EXPECT_EQ(main->MDIGetActive(), nullptr) << "no document at start";

    EXPECT_EQ(main->m_wndStatusBar.GetCount(), 7);
    EXPECT_EQ(main->m_wndStatusBar.GetItemID(4), 16783u);
    for (CControlBar* bar : std::initializer_list<CControlBar*>{&main->m_wndMainToolBox, &main->m_wndToolBoxA,
                                                                &main->m_wndToolBoxB, &main->m_wndToolBoxC,
                                                                &main->m_wndColorBar})
        EXPECT_TRUE(bar->IsWindowVisible() && !bar->IsFloating());
    ASSERT_NE(main->GetStitchToolBar(), nullptr);
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_TATAMI_FILL);

    // The variant buttons of tool box A are the flagged ids of its set, at their positions.
    const int positions[] = {1, 3, 4, 5, 6, 8, 11, 12, 13};
    const UINT ids[] = {ID_TOOL_ZOOM,       ID_TOOL_POLYLINE,           ID_TOOL_TRIANGLE,
                        ID_TOOL_ELLIPSE,    ID_TOOL_RECTANGLE,          ID_TOOL_LETTERING_FRAME,
                        ID_TOOL_EDIT_KNOTS, ID_TOOL_EDIT_NEEDLE_POINTS, ID_TOOL_CHANGE_SETTINGS};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(main->m_wndToolBoxA.GetItemID(positions[i]), ids[i]) << i;
    // Tool box C's separators come after its buttons: its positions still name its variant
    // buttons, and the needle point buttons end it, behind a separator.
    CTBox& boxC = main->m_wndToolBoxC;
    const UINT idsC[] = {ID_TOOL_CREATE_STITCHES,     ID_TOOL_MANUAL_STITCHES, ID_TOOL_TRIMS,
                         ID_TOOL_ONE_TOUCH_PUNCH,     ID_TOOL_SEWING_ORDER,    ID_TOOL_DELETE_NEEDLE_POINTS,
                         ID_TOOL_INSERT_NEEDLE_POINTS};
    ASSERT_EQ(boxC.GetVariantCount(), 7);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(boxC.GetItemID(boxC.GetVariantPositions()[i]), idsC[i]) << i;
    const int last = boxC.GetCount() - 1;
    EXPECT_EQ(boxC.GetItemID(last - 1), 17312u);
    EXPECT_EQ(boxC.GetItemID(last), 17327u);
    EXPECT_EQ(boxC.GetItemID(last - 2), 0u) << "a separator before them";

    // Factory settings were written where the "Setting" entry points.
    CString path = defStiGetSetPath();
    EXPECT_TRUE(path.Right(11) == "Default.set") << (LPCSTR)path;
    CDefStiPara read;
    EXPECT_TRUE(read.LoadFromFile(path));
}

namespace
{

// The bitmap of a resource id as the bars load it: its width, height and bits per pixel; 0 x 0
// when the resource library has no bitmap of that id.
struct BitmapShape {
    int width = 0, height = 0, bits = 0;
};
BitmapShape loadedBitmap(int id)
{
    BitmapShape shape;
    HBITMAP bitmap = (HBITMAP)LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    DIBSECTION dib;
    if (bitmap != NULL && GetObjectA(bitmap, sizeof dib, &dib) == sizeof dib)
        shape = {dib.dsBm.bmWidth, dib.dsBm.bmHeight, dib.dsBm.bmBitsPixel};
    if (bitmap != NULL)
        DeleteObject(bitmap);
    return shape;
}

} // namespace

TEST_F(MainFrameTest, ButtonImagesFitTheirBarsAndHaveAColourTable)
{
    // A colour table is what lets loading with the 3-D colours mapped turn the images' grey into
    // the button face; without it every picture sits on a grey square.
    ASSERT_NE(startApp(), nullptr);
    for (int bar : {142, 100, 106, 110, 103, 105, 111}) {
        HRSRC found = FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bar), RT_TOOLBAR);
        ASSERT_NE(found, nullptr) << bar;
        const WORD* words = (const WORD*)LockResource(LoadResource(AfxGetResourceHandle(), found));
        int buttons = 0;
        for (int i = 0; i < words[3]; i++)
            buttons += words[4 + i] != 0 ? 1 : 0;
        BitmapShape strip = loadedBitmap(bar);
        EXPECT_EQ(strip.width, 16 * buttons) << bar;
        EXPECT_EQ(strip.height, 15) << bar;
        EXPECT_LE(strip.bits, 8) << bar;
    }
    // Every variant command's image that the library holds; those of the tool boxes' starting
    // buttons must be there.
    int count = 0;
    const TBarGroupRow* rows = tbarVariantTables(1, &count);
    CMainFrame* main = (CMainFrame*)AfxGetMainWnd();
    for (int i = 0; i < count; i++) {
        int image = 0;
        tbarCommandImage(rows[i].commandId, &image);
        BitmapShape shape = loadedBitmap(image);
        bool onBar = false;
        for (CTBox* box : {&main->m_wndToolBoxA, &main->m_wndToolBoxB, &main->m_wndToolBoxC})
            for (int v = 0; v < box->GetVariantCount(); v++)
                onBar = onBar || (int)box->GetItemID(box->GetVariantPositions()[v]) == rows[i].commandId;
        if (shape.width == 0 && !onBar)
            continue;
        EXPECT_EQ(shape.width, 16) << rows[i].commandId;
        EXPECT_EQ(shape.height, 15) << rows[i].commandId;
        EXPECT_LE(shape.bits, 8) << rows[i].commandId;
    }
}

TEST_F(MainFrameTest, StitchToolBarIndexesOutsideTheTablesKeepTheBar)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CTBStitch* before = main->GetStitchToolBar();
    const int bad[][2] = {{-1, 0}, {5, 0}, {0, -1}, {0, 20}, {1, 2}, {4, 1}};
    for (const auto& pair : bad) {
        EXPECT_FALSE(main->CreateTBStitch(pair[0], pair[1], 0)) << pair[0] << "," << pair[1];
        EXPECT_EQ(main->GetStitchToolBar(), before);
    }
    // A valid pair replaces it (also with the same pair again).
    ASSERT_TRUE(main->CreateTBStitch(2, 0, 1));
    EXPECT_EQ(main->GetStitchToolBar()->GetTypeId(), ID_STITCH_WALK);
    EXPECT_EQ(main->GetStitchToolBar()->m_nMode, 1);
    ASSERT_TRUE(main->CreateTBStitch(2, 0, 0));
    EXPECT_TRUE(main->GetStitchToolBar()->IsWindowVisible());
}

TEST_F(MainFrameTest, RestartRestoresTheWindowPlacementMovedOnScreenWithItsSize)
{
    struct Case {
        CRect closedAt;
        CRect reopenedAt;
    };
    const Case cases[] = {
        {CRect(30, 40, 930, 740), CRect(30, 40, 930, 740)},
        {CRect(-50, 10, 550, 410), CRect(0, 10, 600, 410)},
    };
    for (const Case& c : cases) {
        CMainFrame* main = startApp();
        ASSERT_NE(main, nullptr);
        main->ShowWindow(SW_RESTORE);
        main->SetWindowPos(NULL, c.closedAt.left, c.closedAt.top, c.closedAt.Width(), c.closedAt.Height(),
                           SWP_NOZORDER);
        closeFrame();
        ASSERT_EQ(app->m_pMainWnd, nullptr);
        stopApp();
        main = startApp();
        ASSERT_NE(main, nullptr);
        CRect rect;
        main->GetWindowRect(&rect);
        // The stored rectangle is the window's own: its size is kept, not grown by a pixel.
        EXPECT_TRUE(rect == c.reopenedAt)
            << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height();
        closeFrame();
        stopApp();
    }
}

TEST_F(MainFrameTest, RestartRestoresFloatedAndHiddenBarsUnlessTheValueIsDamaged)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    main->FloatControlBar(&main->m_wndToolBoxB, CPoint(400, 300), CBRS_ALIGN_TOP);
    main->ShowControlBar(&main->m_wndColorBar, FALSE, FALSE);
    closeFrame();
    stopApp();

    main = startApp();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->m_wndToolBoxB.IsFloating());
    EXPECT_FALSE(main->m_wndColorBar.IsWindowVisible());
    EXPECT_FALSE(main->m_wndMainToolBox.IsFloating());
    closeFrame();
    stopApp();

    // One changed byte fails the checksum: the default arrangement.
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, layoutGetKeyPath(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    BYTE value[kLayoutValueSize];
    DWORD size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, "Window Position Layout", NULL, NULL, value, &size), ERROR_SUCCESS);
    value[60] ^= 0x10;
    RegSetValueExA(key, "Window Position Layout", 0, REG_BINARY, value, size);
    RegCloseKey(key);
    main = startApp();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsZoomed());
    EXPECT_FALSE(main->m_wndToolBoxB.IsFloating());
    EXPECT_TRUE(main->m_wndColorBar.IsWindowVisible());
}

TEST_F(MainFrameTest, CancelledCloseKeepsTheDocumentAndRunsAutoSaveAgain)
{
    setAutoSave(true);
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(timerRunning(main));
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModified(1);

    app->answers = {IDCANCEL};
    closeFrame();
    ASSERT_EQ(app->m_pMainWnd, main) << "the frame stays";
    EXPECT_EQ(app->boxes.size(), 1u);
    EXPECT_TRUE(timerRunning(main));

    // Turning auto-save off stops it; a late tick does nothing.
    setAutoSave(false);
    main->StartAutoSaveTimer();
    EXPECT_FALSE(timerRunning(main));
    CMainFrame::AutoSaveTimerProc(main->m_hWnd, WM_TIMER, 0, 0);

    app->answers = {IDNO};
    closeFrame();
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, ClosingEmptiesTheClipboardOfTheProgramsObjectsOnly)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(clipRegisterFormat(), 0);
    CDudList* elements = new CDudList;
    elements->AddTail(new CPly(CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)));
    ASSERT_EQ(clipCopyElements(main->m_hWnd, elements, nullptr), 0);
    ASSERT_EQ(clipHasElements(), 1);
    closeFrame();
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(clipHasElements(), 0);
}

TEST_F(MainFrameTest, CopyPutsTheSelectionOnTheClipboardForTheMainFrame)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CPly* line = new CPly(CPointD(10, 10), CPointD(20, 20));
    line->SetLayer(doc->GetCurrentLayer());
    line->SetSelectable(TRUE);
    line->SetSelected(TRUE);
    doc->AddElement(line);
    doc->RebuildSelection();
    // Emptied for no window, the clipboard would have no owner and may refuse the data.
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    CloseClipboard();
    doc->GetFirstView()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_EQ(clipHasElements(), 1);
    EXPECT_EQ(GetClipboardOwner(), main->m_hWnd);
}

TEST_F(MainFrameTest, AutoSaveTickSavesEveryDocumentOfTheTemplate)
{
    static int saves;
    saves = 0;
    setAutoSave(true);
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    // In place of the documents' own auto-save, which the start installs.
    mainFrameSetBackgroundSave([](CZuvoDoc*) { return saves++; });
    CMainFrame::AutoSaveTimerProc(main->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_EQ(saves, 0) << "no active design";
    newDocument();
    newDocument();
    CMainFrame::AutoSaveTimerProc(main->m_hWnd, WM_TIMER, 7, 0);
    EXPECT_EQ(saves, 0) << "another timer's tick";
    CMainFrame::AutoSaveTimerProc(main->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_EQ(saves, 2);
    mainFrameSetBackgroundSave(NULL);
    setAutoSave(false);
}

namespace
{
int starts, ends;
HANDLE lastProcess;
bool fakeStart(const char* path, PROCESS_INFORMATION* info)
{
    starts++;
    EXPECT_TRUE(strstr(path, "\\Help\\Help.Exe") != NULL) << path;
    // Two real handles the frame must close: events stand in for the process and its thread.
    info->hProcess = CreateEventA(NULL, FALSE, FALSE, NULL);
    info->hThread = CreateEventA(NULL, FALSE, FALSE, NULL);
    info->dwProcessId = 1234;
    lastProcess = info->hProcess;
    return true;
}
void fakeEnd(HANDLE process)
{
    ends++;
    EXPECT_EQ(process, lastProcess);
}
void fakeOpen(const char*) {}
bool isOpen(HANDLE handle)
{
    DWORD flags;
    return GetHandleInformation(handle, &flags) != 0;
}
} // namespace

TEST_F(MainFrameTest, HelpProgramHandlesAreClosedWhenReplacedAndEnded)
{
    const MainFrameShell fake = {fakeStart, fakeEnd, fakeOpen};
    mainFrameSetShell(&fake);
    starts = ends = 0;
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    main->SendMessage(WM_COMMAND, ID_HELP_TOPICS);
    HANDLE first = main->m_hHelpProcess;
    EXPECT_TRUE(isOpen(first));
    main->SendMessage(WM_COMMAND, ID_HELP_TOPICS);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(isOpen(first)) << "the replaced handle is closed";
    HANDLE second = main->m_hHelpProcess;
    closeFrame();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(isOpen(second));
    mainFrameSetShell(NULL);
}

namespace
{
bool failingStart(const char*, PROCESS_INFORMATION*)
{
    return false;
}
} // namespace

// A help program that cannot be started is named in a message: missing, or there but failing.
TEST_F(MainFrameTest, HelpProgramThatDoesNotStartIsNamed)
{
    const MainFrameShell fake = {failingStart, fakeEnd, fakeOpen};
    mainFrameSetShell(&fake);
    char saved[kDataPathSize] = "";
    pathGetProgramFolder(saved, sizeof saved);
    pathSetProgramFolder(win().c_str());
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    const std::string program = win("Help\\Help.Exe");
    struct Case {
        bool present;
        const char* text;
    };
    const Case cases[] = {
        {false, "The help program was not found:\n"},
        {true, "The help program could not be started:\n"},
    };
    for (const Case& c : cases) {
        if (c.present) {
            ASSERT_TRUE(CreateDirectoryA(win("Help").c_str(), NULL));
            HANDLE file = CreateFileA(program.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
        app->boxes.clear();
        main->SendMessage(WM_COMMAND, ID_HELP_TOPICS);
        ASSERT_EQ(app->boxes.size(), 1u) << c.text;
        EXPECT_EQ(app->boxes[0], c.text + program);
        EXPECT_EQ(main->m_hHelpProcess, nullptr);
    }
    pathSetProgramFolder(saved);
    mainFrameSetShell(NULL);
}

TEST(MainFrameMenus, StraySeparatorsAreRemoved)
{
    struct Case {
        const char* items; // '-' a separator, a letter an item
        const char* kept;
    };
    const Case cases[] = {
        // Only the item that was last when the menu opened goes as a trailing separator.
        {"a-b-", "a-b"}, {"a--b", "a-b"}, {"a---b--", "a-b-"}, {"ab", "ab"}, {"-a", "-a"},
    };
    for (const Case& c : cases) {
        HMENU menu = CreatePopupMenu();
        UINT id = 100;
        for (const char* p = c.items; *p; p++)
            AppendMenuA(menu, *p == '-' ? MF_SEPARATOR : MF_STRING, *p == '-' ? 0 : id++, "x");
        CMainFrame::CleanMenuSeparators(menu);
        std::string kept;
        for (int i = 0; i < GetMenuItemCount(menu); i++)
            kept += GetMenuItemID(menu, i) == 0 ? '-' : (char)('a' + (GetMenuItemID(menu, i) - 100));
        EXPECT_EQ(kept, c.kept) << c.items;
        DestroyMenu(menu);
    }
}

TEST_F(MainFrameTest, AddToSelectionCommandTogglesTheOptionAndItsCheck)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    int before = optIsAddToSelection();
    main->SendMessage(WM_COMMAND, ID_ADD_TO_SELECTION);
    EXPECT_EQ(optIsAddToSelection(), !before);
    EXPECT_EQ(commandCheck(main, 2418), !before ? 1 : 0);
    main->SendMessage(WM_COMMAND, ID_ADD_TO_SELECTION);
    EXPECT_EQ(optIsAddToSelection(), before);
}

TEST_F(MainFrameTest, DesignWindowsOpenMaximizedThenCascadeWithRulers)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* first = newDocument();
    ASSERT_NE(first, nullptr);
    BOOL maximized = FALSE;
    CMDIChildWnd* child = main->MDIGetActive(&maximized);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(maximized);
    ASSERT_TRUE(child->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    CChildFrame* frame1 = (CChildFrame*)child;
    EXPECT_EQ(frame1->m_wndHorzRuler.GetKind(), kRulerHorizontal);

    // Restored and moved, the next window opens 20 pixels right of and below it.
    main->MDIRestore(frame1);
    frame1->SetWindowPos(NULL, 10, 15, 300, 200, SWP_NOZORDER);
    pumpMessages();
    CRect client, rect;
    ::GetClientRect(main->m_hWndMDIClient, &client);
    newDocument();
    CChildFrame* frame2 = (CChildFrame*)main->MDIGetActive(&maximized);
    ASSERT_NE(frame2, frame1);
    EXPECT_FALSE(maximized);
    frame2->GetWindowRect(&rect);
    ::MapWindowPoints(NULL, main->m_hWndMDIClient, (LPPOINT)&rect, 2);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 35);
    EXPECT_EQ(rect.Width(), std::max(300, client.Width() - 30));

    // Rulers shown: the view starts beside them; hidden, the view fills the window and the next
    // window (and run) starts without them.
    frame2->m_nRulers = 1;
    frame2->RecalcRulerLayout();
    CRect view;
    frame2->GetActiveView()->GetWindowRect(&view);
    frame2->ScreenToClient(&view);
    EXPECT_EQ(view.left, 24);
    EXPECT_EQ(view.top, 24);
    EXPECT_TRUE(frame2->m_wndHorzRuler.IsWindowVisible());
    frame2->SendMessage(WM_COMMAND, ID_TOGGLE_RULERS);
    EXPECT_EQ(frame2->m_nRulers, 0);
    frame2->GetActiveView()->GetWindowRect(&view);
    frame2->ScreenToClient(&view);
    EXPECT_EQ(view.left, 0);
    EXPECT_FALSE(frame2->m_wndHorzRuler.IsWindowVisible());
    frame2->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_EQ(layoutGetRulerFlag(), 0);
    frame1->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(main->m_wndStatusBar.GetLayer(), 100) << "the last window cleared the panes";
}

// Shown rulers carry the scale of what the view shows: its zoom and the design point at its top
// left corner, after zooming and scrolling; windows opened later show them beside their view.
TEST_F(MainFrameTest, RulersFollowTheViewsZoomAndScroll)
{
    ASSERT_NE(startApp(), nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    CChildFrame* child = (CChildFrame*)view->GetParentFrame();
    if (!child->m_nRulers)
        child->SendMessage(WM_COMMAND, ID_TOGGLE_RULERS);
    ASSERT_EQ(child->m_nRulers, 1);
    auto check = [view](CChildFrame* frame, const char* when) {
        SCOPED_TRACE(when);
        pumpMessages();
        view->UpdateWindow();
        CPoint scroll = view->GetDeviceScrollPosition();
        CPointD origin = view->GetMapping()->DeviceToDesign(scroll.x, scroll.y);
        EXPECT_NEAR(frame->m_wndHorzRuler.m_dOrigin, origin.x, 0.001);
        EXPECT_NEAR(frame->m_wndVertRuler.m_dOrigin, origin.y, 0.001);
        EXPECT_EQ(frame->m_wndHorzRuler.m_dZoom, view->GetMapping()->GetZoom());
        EXPECT_EQ(frame->m_wndVertRuler.m_dZoom, view->GetMapping()->GetZoom());
        for (CRulerBar* ruler : {&frame->m_wndHorzRuler, &frame->m_wndVertRuler}) {
            EXPECT_TRUE(ruler->IsWindowVisible());
            EXPECT_NE(ruler->GetScaleCache(), nullptr);
        }
    };
    check(child, "shown");
    view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
    check(child, "zoomed in");
    const double left = child->m_wndHorzRuler.m_dOrigin, top = child->m_wndVertRuler.m_dOrigin;
    view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    check(child, "scrolled");
    EXPECT_GT(child->m_wndHorzRuler.m_dOrigin, left + 1) << "further right";
    EXPECT_LT(child->m_wndVertRuler.m_dOrigin, top - 1) << "further down";

    CZuvoDoc* other = newDocument();
    ASSERT_NE(other, nullptr);
    CChildFrame* next = (CChildFrame*)other->GetFirstView()->GetParentFrame();
    EXPECT_EQ(next->m_nRulers, 1) << "opened while the first window is open";
    CRect placed;
    other->GetFirstView()->GetWindowRect(&placed);
    next->ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(24, 24));
    EXPECT_TRUE(next->m_wndVertRuler.IsWindowVisible());
}

// Design windows opened one after another, and then cascaded or tiled from the Window menu,
// each lie wholly inside the area for design windows.
TEST_F(MainFrameTest, DesignWindowsStayInsideTheirArea)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(newDocument(), nullptr);
    CMDIChildWnd* first = main->MDIGetActive();
    main->MDIRestore(first);
    CRect area;
    ::GetClientRect(main->m_hWndMDIClient, &area);
    first->SetWindowPos(NULL, 0, 0, area.Width(), area.Height(), SWP_NOZORDER);
    pumpMessages();
    for (int i = 0; i < 5; i++)
        ASSERT_NE(newDocument(), nullptr);
    auto outside = [main, &area] {
        std::string found;
        for (HWND w = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); w != NULL;
             w = ::GetWindow(w, GW_HWNDNEXT)) {
            CRect r;
            ::GetWindowRect(w, &r);
            ::MapWindowPoints(NULL, main->m_hWndMDIClient, (LPPOINT)&r, 2);
            if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom)
                found += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
                         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
        }
        return found;
    };
    EXPECT_EQ(outside(), "") << "opened";
    for (UINT command : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) {
        main->SendMessage(WM_COMMAND, command);
        pumpMessages();
        EXPECT_EQ(outside(), "") << "after command " << command;
    }
}

TEST_F(MainFrameTest, DeactivatedDesignWindowErasesItsCrosshair)
{
    DesignOptions options = *optGetOptions();
    options.cursorStyle = 1;
    options.colours[kOptCursorColour] = RGB(255, 0, 0);
    optCommitDialog(&options);
    ASSERT_NE(startApp(), nullptr);
    CZuvoDoc* first = newDocument();
    ASSERT_NE(first, nullptr);
    CZuvoView* view = first->GetFirstView();
    view->InvalidateDesignRect(NULL);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 180));
    CPoint centre = view->GetMapping()->DesignToClient(view->GetCrossPosition());
    CPoint arm(centre.x + 20, centre.y);
    GdiFlush();
    ASSERT_EQ(view->GetCompositionDC()->GetPixel(arm.x, arm.y), RGB(255, 0, 0));

    ASSERT_NE(newDocument(), nullptr);
    GdiFlush();
    EXPECT_EQ(view->GetCompositionDC()->GetPixel(arm.x, arm.y), view->GetDesignDC()->GetPixel(arm.x, arm.y));
    // A render of the window behind (a cascade, a move) does not draw it again.
    view->InvalidateDesignRect(NULL);
    GdiFlush();
    EXPECT_EQ(view->GetCompositionDC()->GetPixel(arm.x, arm.y), view->GetDesignDC()->GetPixel(arm.x, arm.y))
        << "rendered behind";
}

TEST_F(MainFrameTest, ActivatedDesignGivesItsColoursAndLayerToTheBars)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    ThreadColor red = doc->GetColorTable()[0];
    red.rgb = RGB(200, 10, 20);
    doc->SetColorEntry(0, &red);
    CZuvoDoc* other = newDocument();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(main->GetColorBar()->GetSlotColor(0), RGB(200, 10, 20));

    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    main->MDIActivate(view->GetParentFrame());
    pumpMessages();
    EXPECT_EQ(main->GetColorBar()->GetSlotColor(0), RGB(200, 10, 20));
    EXPECT_EQ(main->m_wndStatusBar.GetSwatchColor(), RGB(200, 10, 20));
    EXPECT_EQ(main->m_wndStatusBar.GetLayer(), doc->GetCurrentLayer());
}

TEST_F(MainFrameTest, StatusPanesAreFormatted)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CDudStatusBar& bar = main->m_wndStatusBar;
    main->SetStatusPosition(CPointD(1, 2), CPointD(12.346, -3));
    EXPECT_EQ(bar.GetPaneTextById(16783), "  12.35, -3.00");
    CPointD measure(25.4, 50.8);
    main->SetStatusMeasure(&measure, 0);
    EXPECT_EQ(bar.GetPaneTextById(16781), " dx:25.40, dy:50.80");
    main->SetStatusMeasure(&measure, 1);
    EXPECT_EQ(bar.GetPaneTextById(16781), " w:25.40, h:50.80");
    main->SetStatusMeasure(NULL, 0);
    EXPECT_EQ(bar.GetPaneTextById(16781), "");
    // With a design open, a coordinate beyond its side shows 0.
    newDocument();
    CPointD beyond(150, 20);
    main->SetStatusMeasure(&beyond, 0);
    EXPECT_EQ(bar.GetPaneTextById(16781), " dx:0.00, dy:20.00");
    main->SetStatusPercent(7);
    EXPECT_EQ(bar.GetPaneTextById(16772), " 7");
    main->SetStatusPercent(120);
    EXPECT_EQ(bar.GetPaneTextById(16772), "");
    main->SetStatusTextId(16630);
    EXPECT_EQ(bar.GetPaneText(0), " ");
}

TEST_F(MainFrameTest, SelectionStatusNamesOneStitchObjectOrCountsTheSelection)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CStitch* walks[3];
    for (CStitch*& walk : walks) {
        walk = CreateStitchByCmdId(ID_STITCH_GROUP_LINE, ID_STITCH_WALK);
        ASSERT_NE(walk, nullptr);
        doc->AddStitchObject(walk);
    }
    walks[2]->SetKnots(250, new CPointD[250]);
    walks[2]->SetColor(4);
    walks[2]->SetSelectable(true);
    walks[2]->SetSelected(true);
    FormatSelectionStatus(doc);
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(0), "Order: 3, \"Walk\", Stitches: 250, Color: 5");

    walks[0]->SetSelectable(true);
    walks[0]->SetSelected(true);
    FormatSelectionStatus(doc);
    EXPECT_EQ(main->m_wndStatusBar.GetPaneText(0), "0 objects selected, 2 stitches selected");
}

// The message pane speaks of the design in front after each change of its objects, of the window
// in front, and after a command ends; the text of a save stays until then.
TEST_F(MainFrameTest, MessagePaneFollowsTheDesignInFront)
{
    makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    auto pane = [main] { return std::string((LPCSTR)main->m_wndStatusBar.GetPaneText(0)); };
    EXPECT_EQ(pane(), "0 objects selected, 0 stitches selected") << "a new design";

    CPointD centre = ((CRectD*)doc->GetAuxList()->GetHead())->Center();
    for (double dx : {-10.0, 5.0}) {
        CPly* line = new CPly(CPointD(centre.x + dx, centre.y), CPointD(centre.x + dx + 4, centre.y + 4));
        line->SetLayer(doc->GetCurrentLayer());
        line->SetSelectable(TRUE);
        line->SetSelected(TRUE);
        doc->AddElement(line);
    }
    doc->RebuildSelection();
    FormatSelectionStatus(doc);
    ASSERT_EQ(pane(), "2 objects selected, 0 stitches selected");

    view->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(pane(), "0 objects selected, 0 stitches selected") << "after Delete";
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(pane(), "2 objects selected, 0 stitches selected") << "after Undo";

    // A copy pasted into the design: the paste tool prompts until Escape ends it.
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    CString prompt;
    prompt.LoadString(16685);
    EXPECT_EQ(pane(), (LPCSTR)prompt);
    CPoint at = view->GetMapping()->DesignToClient(CPointD(centre.x, centre.y - 20));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(doc->GetEleList()->GetCount(), 4) << "the copy was placed";
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(pane(), "2 objects selected, 0 stitches selected") << "after the paste tool";

    // Saved, then another design opened: the saved text gives way to the opened design's.
    app->chosenFile = win("rose.dud");
    doc->OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, NULL, NULL);
    ASSERT_EQ(pane(), "Save data OK!");
    doc->DeselectAll();
    ASSERT_TRUE(CopyFileA(win("rose.dud").c_str(), win("copy.dud").c_str(), FALSE));
    ASSERT_NE(app->OpenDocumentFile(win("copy.dud").c_str()), nullptr);
    pumpMessages();
    EXPECT_EQ(pane(), "2 objects selected, 0 stitches selected") << "the opened design";
    main->MDIActivate(view->GetParentFrame());
    pumpMessages();
    EXPECT_EQ(pane(), "0 objects selected, 0 stitches selected") << "the first design in front again";
}

namespace
{
// The design view's size messages, counted through a window procedure put over it.
int viewSizes;
WNDPROC viewProc;
LRESULT CALLBACK countViewSizes(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        ++viewSizes;
    return ::CallWindowProcA(viewProc, hWnd, message, wParam, lParam);
}
} // namespace

// A tool change lays the frame out once, with the new option bar in place: the design view is not
// resized (and its screen buffers remade and redrawn) for the old bar's removal and again for the
// new one's docking, and it ends where a fresh layout puts it.
TEST_F(MainFrameTest, AToolChangeLaysTheFrameOutOnce)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_LETTERING));
    pumpMessages();
    viewProc = (WNDPROC)::SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)countViewSizes);
    ASSERT_NE(viewProc, nullptr);
    // The lettering tool's bar, the selection's font bar and no bar, in turn.
    for (int toolId :
         {ID_TOOL_SELECT, ID_TOOL_STITCH_STATISTICS, ID_TOOL_LETTERING, ID_TOOL_SELECT, ID_TOOL_LETTERING}) {
        SCOPED_TRACE(toolId);
        viewSizes = 0;
        main->ShowOptionBar(toolId);
        EXPECT_LE(viewSizes, 1);
        CRect before, after;
        view->GetWindowRect(&before);
        main->RecalcLayout();
        view->GetWindowRect(&after);
        EXPECT_TRUE(before == after) << "the view from " << before.top << " to " << before.bottom
                                     << ", laid out again from " << after.top << " to " << after.bottom;
        if (toolId != ID_TOOL_STITCH_STATISTICS) {
            ASSERT_NE(main->m_pOptionBar, nullptr);
            EXPECT_TRUE(main->m_pOptionBar->IsWindowVisible());
        }
    }
    ::SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)viewProc);
}

TEST_F(MainFrameTest, OptionBarFollowsTheTool)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    // The selection tool's lettering bar needs a design window.
    EXPECT_FALSE(main->ShowOptionBar(ID_TOOL_SELECT));
    EXPECT_EQ(main->m_pOptionBar, nullptr);
    // A tool without an option resource has no option bar.
    EXPECT_FALSE(main->ShowOptionBar(ID_TOOL_STITCH_STATISTICS));
    EXPECT_EQ(main->m_pOptionBar, nullptr);

    // The lettering tool's bar starts from the kept kind and font and leaves its own behind (the
    // font libraries here: two of each type).
    static const FontLibOps kTwoLibraries = {[](HWND combo, int) {
                                                 SendMessageA(combo, CB_RESETCONTENT, 0, 0);
                                                 for (const char* name : {"Block", "Script"})
                                                     SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
                                                 return true;
                                             },
                                             [](const char*, int) { return false; },
                                             fontLibOps()->fontGetGlyph, fontLibOps()->fontCloseCurrent};
    fontLibSetOps(&kTwoLibraries);
    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_LETTERING));
    COptBarFont* font = (COptBarFont*)main->m_pOptionBar;
    EXPECT_EQ(font->m_nFontKind, 3);
    font->m_nFontKind = 2;
    font->m_strFaceName = "Script";
    font->ExchangeData(FALSE);
    EXPECT_FALSE(main->ShowOptionBar(ID_TOOL_STITCH_STATISTICS));
    EXPECT_EQ(main->m_nLetteringKind, 2);
    EXPECT_EQ(main->m_strLetteringFont, "Script");
    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_LETTERING));
    EXPECT_EQ(((COptBarFont*)main->m_pOptionBar)->m_strFaceName, "Script");
    fontLibSetOps(nullptr);

    newDocument();
    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_SELECT));
    ASSERT_NE(main->m_pOptionBar, nullptr);
    EXPECT_TRUE(main->m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarSelFnt)));
    EXPECT_EQ(((COptBarSelFnt*)main->m_pOptionBar)->m_nFontKind, 0);
    // A selected lettering shows its own kind, face, bold and italic; a guide line is no style.
    {
        CEleCharGrp lettering;
        lettering.m_bIsTrueType = 1;
        lettering.m_strFontName = "Arial";
        lettering.m_bBold = 0;
        lettering.m_bItalic = 1;
        lettering.SetGuideA(new CPly);
        main->UpdateLetteringBar(&lettering);
        COptBarSelFnt* selection = (COptBarSelFnt*)main->m_pOptionBar;
        EXPECT_EQ(selection->m_nFontKind, 2);
        EXPECT_EQ(selection->m_strFaceName, "Arial");
        EXPECT_EQ(selection->m_bBold, 0);
        EXPECT_EQ(selection->m_bItalic, 1);
        lettering.m_bBold = 1;
        lettering.m_bItalic = 0;
        main->UpdateLetteringBar(&lettering);
        selection = (COptBarSelFnt*)main->m_pOptionBar;
        EXPECT_EQ(selection->m_bBold, 1);
        EXPECT_EQ(selection->m_bItalic, 0);
        main->UpdateLetteringBar(NULL);
        EXPECT_EQ(((COptBarSelFnt*)main->m_pOptionBar)->m_nFontKind, 0);
    }

    // After the create-stitches command the bar shows the options of the current stitch type.
    main->m_nLastToolCommand = ID_TOOL_CREATE_STITCHES;
    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_CREATE_STITCHES));
    COptBar* bar = main->m_pOptionBar;
    EXPECT_EQ(bar->m_nKind, 3);
    ASSERT_EQ(bar->GetCount(), 3);
    EXPECT_EQ(bar->GetItemID(0), 17200u);
    EXPECT_EQ(bar->GetItemID(2), 17205u);
}

TEST_F(MainFrameTest, BarCommandsShowHideAndRearrangeTheBars)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    const struct {
        UINT id;
        CControlBar* bar;
    } bars[] = {{2481, &main->m_wndColorBar}, {2482, &main->m_wndMainToolBox},
                {2483, &main->m_wndToolBoxA}, {2484, &main->m_wndToolBoxC},
                {2485, &main->m_wndToolBoxB}, {2486, main->GetStitchToolBar()}};
    for (const auto& b : bars) {
        main->SendMessage(WM_COMMAND, b.id);
        EXPECT_FALSE(b.bar->IsWindowVisible()) << b.id;
        main->SendMessage(WM_COMMAND, b.id);
        EXPECT_TRUE(b.bar->IsWindowVisible()) << b.id;
    }
    // The default arrangement shows and docks every bar again.
    main->FloatControlBar(&main->m_wndToolBoxA, CPoint(300, 300), CBRS_ALIGN_TOP);
    main->SendMessage(WM_COMMAND, ID_BAR_TOOLBOX_B);
    main->SendMessage(WM_COMMAND, ID_BAR_DEFAULT_ARRANGEMENT);
    EXPECT_FALSE(main->m_wndToolBoxA.IsFloating());
    EXPECT_TRUE(main->m_wndToolBoxB.IsWindowVisible());
    EXPECT_TRUE(main->IsZoomed());
}

namespace
{

// What the popup tracker was shown of a menu: each item's id (0: a separator), text and state,
// and whether the frame had WM_INITMENUPOPUP for it first. It answers Tool Box B's toggle.
struct ShownMenu {
    bool shown = false;
    bool initialisedFirst = false;
    std::vector<UINT> ids;
    std::vector<std::string> texts;
    std::vector<UINT> states;
} shownMenu;
std::vector<HMENU> initialisedMenus;
WNDPROC frameProc = NULL;

LRESULT CALLBACK recordMenuInits(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP)
        initialisedMenus.push_back((HMENU)wParam);
    return CallWindowProcA(frameProc, hWnd, message, wParam, lParam);
}

UINT readMenuAndToggleToolBoxB(CMenu* menu, UINT, int, int, CWnd*)
{
    shownMenu.shown = true;
    shownMenu.initialisedFirst =
        std::find(initialisedMenus.begin(), initialisedMenus.end(), menu->m_hMenu) != initialisedMenus.end();
    for (UINT i = 0; i < menu->GetMenuItemCount(); i++) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        shownMenu.ids.push_back(menu->GetMenuItemID(i));
        shownMenu.texts.push_back((LPCSTR)text);
        shownMenu.states.push_back(menu->GetMenuState(i, MF_BYPOSITION));
    }
    return 2485;
}

} // namespace

TEST_F(MainFrameTest, RightClickOnABarOffersTheBarMenuThroughThePopupTracker)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    // With Tool Box A hidden, the frame's update handlers uncheck its item.
    main->SendMessage(WM_COMMAND, ID_BAR_TOOLBOX_A);
    frameProc = (WNDPROC)SetWindowLongPtrA(main->m_hWnd, GWLP_WNDPROC, (LONG_PTR)recordMenuInits);
    AFX_MENUTRACKER previous = AfxSetMenuTracker(readMenuAndToggleToolBoxB);
    const struct {
        CControlBar* bar;
        bool offersMenu; // the colour bar shows a menu of its own instead
    } cases[] = {
        {&main->m_wndMainToolBox, true}, {main->GetStitchToolBar(), true}, {&main->m_wndColorBar, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar->GetDlgCtrlID());
        shownMenu = ShownMenu();
        initialisedMenus.clear();
        BOOL toolBoxBShown = main->m_wndToolBoxB.IsWindowVisible();
        pumpMessages();
        c.bar->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4));
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && app->PumpMessage()) {
        }
        ASSERT_TRUE(shownMenu.shown);
        if (!c.offersMenu) {
            ASSERT_FALSE(shownMenu.ids.empty());
            EXPECT_EQ(shownMenu.ids.front(), 2101u) << "the colour bar's own menu";
            continue;
        }
        EXPECT_TRUE(shownMenu.initialisedFirst);
        EXPECT_EQ(shownMenu.ids, (std::vector<UINT>{2480, 2481, 2482, 2483, 2484, 2485, 2486, 0, 2487}));
        EXPECT_EQ(shownMenu.texts,
                  (std::vector<std::string>{"&Option Bar", "&Color Bar", "&Main Tool Box", "Tool Box &A",
                                            "Tool Box &C", "Tool Box &B", "&Stitch Tool Bar", "",
                                            "&Default Arrangement"}));
        ASSERT_EQ(shownMenu.states.size(), 9u);
        EXPECT_EQ(main->m_pOptionBar == NULL, (shownMenu.states[0] & MF_GRAYED) != 0);
        EXPECT_TRUE(shownMenu.states[2] & MF_CHECKED);
        EXPECT_FALSE(shownMenu.states[3] & MF_CHECKED);
        EXPECT_TRUE(shownMenu.states[4] & MF_CHECKED);
        // The answer came back to the frame as its command.
        EXPECT_EQ(!toolBoxBShown, main->m_wndToolBoxB.IsWindowVisible());
    }
    EXPECT_EQ(AfxSetMenuTracker(previous), readMenuAndToggleToolBoxB);
    SetWindowLongPtrA(main->m_hWnd, GWLP_WNDPROC, (LONG_PTR)frameProc);
}

TEST_F(MainFrameTest, FreeHandRadialBarShowsItsTypeWithTheRadialDefaults)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    main->m_defaults.Radial.StitchLength = 3.25;
    ASSERT_TRUE(main->ShowFreeHandRadialBar());
    CTBStitch* bar = main->GetStitchToolBar();
    EXPECT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_RADIAL);
    EXPECT_EQ(bar->GetTypeId(), ID_STITCH_RADIAL_FREE_HAND);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(((CTBValues_Radial*)bar->GetValues())->StitchLength, 3.25);
}

TEST_F(MainFrameTest, OverviewCommandOpensTheOverviewOnTheActiveViewAndMessageClosesIt)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    // Without a design window the command does nothing.
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    EXPECT_EQ(main->m_pOverview, nullptr);
    EXPECT_EQ(commandCheck(main, 2470), 0);

    CZuvoDoc* first = newDocument();
    CZuvoDoc* second = newDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    pumpMessages();
    CDlgAerialView* overview = main->m_pOverview;
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(::IsWindow(overview->m_hWnd));
    EXPECT_TRUE(overview->IsWindowVisible());
    EXPECT_EQ(::GetWindow(overview->m_hWnd, GW_OWNER), main->m_hWnd);
    ASSERT_NE(overview->GetOverview(), nullptr);
    EXPECT_EQ(overview->GetOverview()->GetMainView(), second->GetFirstView());
    EXPECT_EQ(commandCheck(main, 2470), 1);

    // Activating another design window moves the overview to its view; a render of the active
    // view binds it again when something else took it away.
    main->MDIActivate(first->GetFirstView()->GetParentFrame());
    pumpMessages();
    EXPECT_EQ(overview->GetOverview()->GetMainView(), first->GetFirstView());
    overview->SetMainView(NULL);
    first->GetFirstView()->InvalidateDesignRect(NULL);
    EXPECT_EQ(overview->GetOverview()->GetMainView(), first->GetFirstView());

    // The command again closes it through message 1085.
    HWND window = overview->m_hWnd;
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    pumpMessages();
    EXPECT_EQ(main->m_pOverview, nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(commandCheck(main, 2470), 0);

    // The overview's own close asks the frame, which deletes it.
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    ASSERT_NE(main->m_pOverview, nullptr);
    window = main->m_pOverview->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_EQ(main->m_pOverview, nullptr);
    EXPECT_FALSE(::IsWindow(window));

    // Closing the last design window leaves an open overview without a view; the frame deletes
    // the overview when it goes.
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    ASSERT_NE(main->m_pOverview, nullptr);
    second->GetFirstView()->GetParentFrame()->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_NE(main->m_pOverview->GetOverview()->GetMainView(), nullptr);
    first->GetFirstView()->GetParentFrame()->SendMessage(WM_CLOSE);
    pumpMessages();
    ASSERT_NE(main->m_pOverview, nullptr);
    EXPECT_EQ(main->m_pOverview->GetOverview()->GetMainView(), nullptr);
    window = main->m_pOverview->m_hWnd;
    closeFrame();
    EXPECT_FALSE(::IsWindow(window));
}

// The overview opens inside the main window, at the top right of its area for design windows,
// wherever that window stands on the screen.
TEST_F(MainFrameTest, OverviewOpensAtTheTopRightOfTheDesignArea)
{
    CDlgAerialView::SetRememberedPosition(CPoint(-999, 0));
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    main->ShowWindow(SW_RESTORE);
    main->MoveWindow(60, 40, 760, 560);
    ASSERT_NE(newDocument(), nullptr);
    main->SendMessage(WM_COMMAND, ID_OVERVIEW);
    pumpMessages();
    ASSERT_NE(main->m_pOverview, nullptr);
    CRect area, overview;
    ::GetClientRect(main->m_hWndMDIClient, &area);
    ::MapWindowPoints(main->m_hWndMDIClient, NULL, (LPPOINT)&area, 2);
    main->m_pOverview->GetWindowRect(&overview);
    EXPECT_EQ(overview.right, area.right - 8);
    EXPECT_EQ(overview.top, area.top + 8);
    EXPECT_GE(overview.left, area.left);
    EXPECT_LE(overview.bottom, area.bottom);
}

TEST_F(MainFrameTest, OptionsDialogOkRestartsTheTimerAndRecoloursTheView)
{
    setAutoSave(false);
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(timerRunning(main));
    COLORREF feedback = view->GetColorTable()[247];

    // Cancel changes nothing.
    optscript::run(
        [](HWND d) {
            optscript::click(d, 1022);
            optscript::click(d, IDCANCEL, false);
        },
        [main] { return (int)main->SendMessage(WM_COMMAND, ID_DESIGN_OPTIONS); });
    EXPECT_FALSE(timerRunning(main));

    // OK with auto-save on and another feedback colour.
    optscript::run(
        [](HWND d) {
            optscript::click(d, 1022);
            SendMessageA(GetDlgItem(d, 1054), WM_LBUTTONDOWN, MK_LBUTTON, 0); // the feedback role
            SendMessageA(GetDlgItem(d, 1045), WM_LBUTTONDOWN, MK_LBUTTON, 0); // palette 0xFFFF00
            optscript::pressOk(d);
        },
        [main] { return (int)main->SendMessage(WM_COMMAND, ID_DESIGN_OPTIONS); });
    ASSERT_EQ(optGetOptions()->colours[2], 0xFFFF00u);
    EXPECT_TRUE(timerRunning(main));
    EXPECT_NE(view->GetColorTable()[247], feedback);
    EXPECT_EQ(view->GetColorTable()[247], (COLORREF)0xFFFF00);
}

TEST_F(MainFrameTest, StitchObjectsReadTheFramesDefaultsAndTheActiveDesign)
{
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    CStitchFrame* host = stitchGetFrame();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetDefaults(), &main->m_defaults);
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    EXPECT_EQ(host->GetActiveDocument(), static_cast<CStitchDoc*>(doc));
}

// The option-set records: a copy names the same type without taking the ids, so both can be
// deleted; the run-time class makes an empty record.
TEST(StitchOptionSet, CopyAndEquality)
{
    const int ids[] = {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_MOTIF_ROWS};
    CStiTBarInitCmd set(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, 3, ids);
    CStiTBarInitCmd* copy = new CStiTBarInitCmd(set);
    EXPECT_TRUE(*copy == set);
    EXPECT_EQ(copy->m_pIds, nullptr);
    EXPECT_EQ(copy->m_nCount, 0);
    delete copy;
    EXPECT_EQ(set.m_pIds[2], ID_OPTION_MOTIF_ROWS);
    EXPECT_FALSE(CStiTBarInitCmd(ID_STITCH_GROUP_FILL, ID_STITCH_FILL_BLEEDS, 0, NULL) == set);
    CObject* made = RUNTIME_CLASS(CStiTBarInitCmd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(((CStiTBarInitCmd*)made)->m_nTypeId, 0);
    delete made;
}
