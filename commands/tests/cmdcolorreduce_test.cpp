// The colour reduction command on a design with a small background image: the refusals when the
// image is missing or its placement shows nothing, the image record handed to the tool window, the
// pixel a click picks (plain, scaled, outside), a placement reaching past the image, the popup
// menu's Apply and Undo states, and the view's command ID_COLOR_REDUCTION that starts it or shows its window.
// Then the "Image Color Reduction" window itself, docked in the program's frame on the command's
// record: its controls as opened, picking by hand, the count kept to 1..16, Apply starting from the
// picture as it opened and Undo restoring it into the document, the message when nothing is
// picked, and an after-apply callback that ends the command inside the Apply handler.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "commands/cmdcolorreduce.h"
#include "commands/tests/backimage_fixture.h"
#include "elements/ply.h"
#include "engine/records/design.h"
#include "interfacetool/colorreducewnd.h"
#include "platform/mfc/afxext.h"
#include "platform/win32/appmessages.h"

#include <cstring>
#include <set>

namespace
{
// What the popup menu showed: the states and texts of Apply and Undo, the text at position 0.
struct ShownMenu {
    int shown = 0;
    UINT applyState = 0, undoState = 0;
    std::string applyText, undoText, firstText;
    HWND owner = NULL;
};
ShownMenu shownMenu;

std::string textOf(HMENU menu, UINT item, UINT flags)
{
    char buffer[256] = {};
    GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

UINT recordMenu(CMenu* menu, UINT, int, int, CWnd* owner)
{
    shownMenu.shown++;
    shownMenu.applyState = menu->GetMenuState(ID_REDUCTION_APPLY, MF_BYCOMMAND);
    shownMenu.undoState = menu->GetMenuState(ID_REDUCTION_UNDO, MF_BYCOMMAND);
    shownMenu.applyText = textOf(menu->m_hMenu, ID_REDUCTION_APPLY, MF_BYCOMMAND);
    shownMenu.undoText = textOf(menu->m_hMenu, ID_REDUCTION_UNDO, MF_BYCOMMAND);
    shownMenu.firstText = textOf(menu->m_hMenu, 0, MF_BYPOSITION);
    shownMenu.owner = owner != NULL ? owner->m_hWnd : NULL;
    return 0;
}
} // namespace

class ColorReduce : public BackImageTest
{
protected:
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        BackImageTest::TearDown();
    }
    // Installs the command as the view's current one as ID_COLOR_REDUCTION does; the view refuses
    // ID_COLOR_REDUCTION itself while the design has no image.
    CCmd3ColorReduce* install()
    {
        view->DeleteCommands(7);
        CCmd3ColorReduce* cmd = new CCmd3ColorReduce(view);
        view->SetCurrentCmd(cmd);
        return cmd;
    }
    CCmd3ColorReduce* start()
    {
        view->SendMessage(WM_COMMAND, ID_COLOR_REDUCTION, 0);
        return DYNAMIC_DOWNCAST(CCmd3ColorReduce, view->GetCurrentCmd());
    }
    // The window's controls.
    HWND control(int id) { return GetDlgItem(colorReduceWndGetBar()->m_hWnd, id); }
    void press(int id) { colorReduceWndGetBar()->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    int countShown() { return (int)GetDlgItemInt(colorReduceWndGetBar()->m_hWnd, 1236, NULL, FALSE); }
    void setCount(const char* text) { SetDlgItemTextA(colorReduceWndGetBar()->m_hWnd, 1236, text); }
    // Picking by hand: automatic mode unchecked (which also clears the picked colours).
    void pickByHand()
    {
        CheckDlgButton(colorReduceWndGetBar()->m_hWnd, 1231, BST_UNCHECKED);
        press(1231);
    }
    std::vector<int> picked()
    {
        int indices[16];
        int n = colorReduceWndGetPicked(indices, 16);
        return std::vector<int>(indices, indices + n);
    }
    // The palette index each click picks on its own, -1 for a click that picks nothing.
    std::vector<int> clicks(CCmd3ColorReduce* cmd, std::vector<CPointD> points)
    {
        std::vector<int> result;
        for (CPointD p : points) {
            pickByHand();
            short answer = cmd->OnLButtonDown(0, p);
            std::vector<int> now = picked();
            EXPECT_EQ(answer, now.empty() ? -1 : 0);
            result.push_back(now.empty() ? -1 : now[0]);
        }
        return result;
    }
    // The document's background pixels and palette entries in use, as the view draws them.
    std::vector<uint8_t> documentPixels()
    {
        int w = 0, h = 0;
        uint8_t* image = NULL;
        dsgGetBackImage(design(), &w, &h, NULL, NULL, &image);
        std::vector<uint8_t> pixels(image, image + (size_t)w * h);
        std::free(image);
        return pixels;
    }
    std::vector<uint8_t> documentPalette()
    {
        std::vector<uint8_t> palette(768);
        dsgGetPalette(design(), 0, 256, palette.data());
        return palette;
    }
};

TEST_F(ColorReduce, WithoutAnImageThatShowsThePromptBeepsAndOpensNoWindow)
{
    const struct {
        const char* name;
        void (*spoil)(DesignData* d);
    } cases[] = {
        {"no image", NULL},
        {"a horizontal resolution of 0", [](DesignData* d) { d->backResolutionX = 0; }},
        {"a vertical resolution of 0", [](DesignData* d) { d->backResolutionY = 0; }},
        {"a target width of 0", [](DesignData* d) { d->placement.targetWidth = 0; }},
        {"a target height of 0", [](DesignData* d) { d->placement.targetHeight = 0; }},
        {"a source width of 0", [](DesignData* d) { d->placement.sourceWidth = 0; }},
        {"a source height of 0", [](DesignData* d) { d->placement.sourceHeight = 0; }},
    };
    ASSERT_NE(stringOf(18113), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeleteCommands(7);
        beeps.clear();
        frame->m_wndStatusBar.SetPaneText(0, "");
        dsgSetBackImage(design(), 0, 0, 0, 0, NULL);
        if (c.spoil != NULL) {
            setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
            c.spoil(design());
        }
        CCmd3ColorReduce* cmd = c.spoil != NULL ? start() : install();
        ASSERT_NE(cmd, nullptr) << "the command stays current without a window";
        EXPECT_EQ(beeps, std::vector<UINT>{(UINT)MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(18113));
        EXPECT_EQ(cmd->toolWindow, nullptr);
        EXPECT_EQ(cmd->record, nullptr);
        EXPECT_EQ(colorReduceWndGetBar(), nullptr);
        EXPECT_EQ(cmd->OnLButtonDown(0, pixelCentre(0, 0)), -1);

        // Without a window the popup menu is not shown and Apply does nothing.
        shownMenu = ShownMenu();
        AfxSetMenuTracker(recordMenu);
        cmd->OnRButtonDown(0, 10, 10);
        EXPECT_EQ(shownMenu.shown, 0);
        view->SendMessage(WM_COMMAND, ID_REDUCTION_APPLY, 0);
        EXPECT_FALSE(colorReduceWndIsApplied());
        AfxSetMenuTracker(NULL);
    }
}

TEST_F(ColorReduce, OpensTheWindowOnARecordOfThePlacedPart)
{
    setNumberedImage(4, 2, 20, 10, 30, 40, 20, 10);
    doc->GetLayerWords()[0] &= ~kLayerVisible;
    WORD mode = view->GetViewMode(), flags = view->GetViewFlags();
    add(new CPly(CPointD(10, 10), CPointD(20, 20)));
    ASSERT_NE(doc->GetSelection(), nullptr);

    CCmd3ColorReduce* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 10);
    EXPECT_TRUE(doc->GetLayerWords()[0] & kLayerVisible) << "the image layer is shown";
    EXPECT_TRUE(doc->GetSelection()->GetFlags() & 0x0400) << "the selection is marked while reducing";
    ASSERT_NE(cmd->toolWindow, nullptr);
    EXPECT_EQ(colorReduceWndGetBar(), cmd->toolWindow);
    EXPECT_EQ(colorReduceWndGetDocument(), doc);
    DesignRecord* record = colorReduceWndGetRecord();
    ASSERT_EQ(record, cmd->record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->imageWidth, 20);
    EXPECT_EQ(record->imageHeight, 10);
    EXPECT_FLOAT_EQ(record->width, 200.0f) << "20 target pixels at 1000 per metre, in 0.1 mm";
    EXPECT_FLOAT_EQ(record->height, 100.0f);
    EXPECT_EQ(record->imagePaletteCount, 256);
    EXPECT_EQ(record->imagePalette[3 * 200], 200);
    EXPECT_EQ(record->imagePalette[3 * 200 + 1], 55);
    for (int row : {0, 9})
        for (int column : {0, 19})
            EXPECT_EQ(record->image[row * 20 + column], numbered(4 + column, 2 + row))
                << row << ", " << column;

    // The window is docked at the top, beside the option bar when that is docked.
    CDialogBar* bar = cmd->toolWindow;
    ASSERT_TRUE(::IsWindow(bar->m_hWnd));
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_TRUE(bar->IsWindowVisible());
    char caption[100];
    bar->GetWindowText(caption, sizeof caption);
    EXPECT_EQ(std::string(caption), stringOf(15200).empty() ? "Image Color Reduction" : stringOf(15200));
    CRect barRect, frameClient;
    bar->GetWindowRect(&barRect);
    frame->GetWindowRect(&frameClient);
    EXPECT_LT(barRect.top - frameClient.top, 200) << "near the top of the frame";
    CControlBar* options = frame->m_pOptionBar;
    if (options != NULL && ::IsWindow(options->m_hWnd) && !options->IsFloating() &&
        options->IsWindowVisible()) {
        CRect optionRect;
        options->GetWindowRect(&optionRect);
        EXPECT_EQ(barRect.top, optionRect.top) << "in the option bar's row";
        EXPECT_GE(barRect.left, optionRect.right - 4) << "after the option bar";
    }
    EXPECT_EQ(colorReduceWndShow(), -1) << "docked: nothing to show";

    // Floating and closed by its frame, ID_COLOR_REDUCTION again (and the stitch tool box's colour reduction)
    // shows the window of the command that is current.
    frame->FloatControlBar(bar, CPoint(300, 300));
    ASSERT_TRUE(bar->IsFloating());
    for (bool byToolBox : {false, true}) {
        frame->ShowControlBar(bar, FALSE, FALSE);
        ASSERT_FALSE(bar->IsWindowVisible());
        if (byToolBox)
            view->SendMessage(kMsgToolCommand, 0, ID_TOOL_REDUCE_COLORS);
        else
            view->SendMessage(WM_COMMAND, ID_COLOR_REDUCTION, 0);
        EXPECT_EQ(view->GetCurrentCmd(), cmd);
        EXPECT_TRUE(bar->IsWindowVisible()) << byToolBox;
        EXPECT_EQ(colorReduceWndGetBar(), bar);
    }

    // Another tool closes the window and gives the view its mode back.
    view->DeleteCommands(7);
    EXPECT_EQ(colorReduceWndGetBar(), nullptr);
    EXPECT_FALSE(colorReduceWndIsPending());
    EXPECT_EQ(view->GetViewMode(), mode);
    EXPECT_EQ(view->GetViewFlags(), flags);
    EXPECT_FALSE(doc->GetSelection()->GetFlags() & 0x0400);
}

TEST_F(ColorReduce, AClickTogglesTheSourcePixelUnderIt)
{
    const struct {
        const char* name;
        int sx, sy, sw, sh;
        std::vector<CPointD> points;
        std::vector<int> picked;
    } cases[] = {
        {"the placed corners",
         4,
         2,
         20,
         10,
         {pixelCentre(30, 40), pixelCentre(49, 49), pixelCentre(49, 40)},
         {numbered(4, 2), numbered(23, 11), numbered(23, 2)}},
        {"outside the placed part",
         4,
         2,
         20,
         10,
         {pixelCentre(28, 40), pixelCentre(30, 38), pixelCentre(50, 45), pixelCentre(35, 50),
          CPointD(1e12, 50)},
         {-1, -1, -1, -1, -1}},
        // The target is half the source's width: 10 target pixels in is source column 20.
        {"a half-size target",
         0,
         2,
         40,
         10,
         {pixelCentre(40, 40), pixelCentre(30, 45)},
         {numbered(20, 2), numbered(0, 7)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeleteCommands(7);
        setNumberedImage(c.sx, c.sy, c.sw, c.sh, 30, 40, 20, 10);
        CCmd3ColorReduce* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(clicks(cmd, c.points), c.picked);
    }

    // A click in the view reaches the command.
    setNumberedImage(4, 2, 20, 10, 30, 40, 20, 10);
    view->DeleteCommands(7);
    ASSERT_NE(start(), nullptr);
    pickByHand();
    CPoint at = view->GetMapping()->DesignToClient(pixelCentre(31, 41));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(picked(), std::vector<int>{numbered(5, 3)});
}

TEST_F(ColorReduce, APlacementReachingPastTheImageIsCutAtItsEdge)
{
    setNumberedImage(0, 0, 40, 20, 30, 40, 20, 10);
    // As a design file may hold it: the source runs 10 columns and 5 rows past the image.
    DsgPlacement& p = design()->placement;
    p.sourceX = 30;
    p.sourceY = 15;
    p.sourceWidth = 20;
    p.sourceHeight = 10;
    CCmd3ColorReduce* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->record, nullptr);
    EXPECT_EQ(cmd->record->imageWidth, 10);
    EXPECT_EQ(cmd->record->imageHeight, 5);
    EXPECT_EQ(cmd->record->image[0], numbered(30, 15));
    EXPECT_EQ(cmd->record->image[4 * 10 + 9], numbered(39, 19));
    // The 10 source columns now fill the 20 target columns.
    EXPECT_EQ(clicks(cmd, {pixelCentre(30, 40), pixelCentre(49, 49)}),
              (std::vector<int>{numbered(30, 15), -1}));

    // A corner beyond the image moves onto its last column and row.
    view->DeleteCommands(7);
    p.sourceX = 60;
    p.sourceY = 25;
    cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->record, nullptr);
    EXPECT_EQ(cmd->record->imageWidth, 1);
    EXPECT_EQ(cmd->record->imageHeight, 1);
    EXPECT_EQ(cmd->record->image[0], numbered(39, 19));
}

TEST_F(ColorReduce, ThePopupMenuOffersApplyBeforeUndo)
{
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    CCmd3ColorReduce* cmd = start();
    ASSERT_NE(cmd, nullptr);
    AfxSetMenuTracker(recordMenu);
    auto showMenu = [&] {
        shownMenu = ShownMenu();
        EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
        EXPECT_EQ(shownMenu.shown, 1);
    };

    showMenu();
    EXPECT_EQ(shownMenu.applyState & MF_GRAYED, 0u);
    EXPECT_EQ(shownMenu.undoState & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(shownMenu.applyText, stringOf(16241));
    EXPECT_EQ(shownMenu.undoText, stringOf(16242));
    EXPECT_EQ(shownMenu.firstText, stringOf(16240));
    EXPECT_EQ(shownMenu.owner, view->m_hWnd);

    // The menu's commands reach the command through the view.
    view->SendMessage(WM_COMMAND, ID_REDUCTION_APPLY, 0);
    EXPECT_TRUE(colorReduceWndIsApplied());
    showMenu();
    EXPECT_EQ(shownMenu.applyState & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(shownMenu.undoState & MF_GRAYED, 0u);

    view->SendMessage(WM_COMMAND, ID_REDUCTION_UNDO, 0);
    EXPECT_TRUE(colorReduceWndIsPending());
    showMenu();
    EXPECT_EQ(shownMenu.applyState & MF_GRAYED, 0u);
    EXPECT_EQ(shownMenu.undoState & MF_GRAYED, (UINT)MF_GRAYED);
}

TEST_F(ColorReduce, CommandIsEnabledOnlyWithAnImage)
{
    struct Probe : CCmdUI {
        int on = -1;
        void Enable(BOOL bOn) override { on = bOn ? 1 : 0; }
    };
    auto enabled = [&] {
        Probe probe;
        probe.m_nID = ID_COLOR_REDUCTION;
        view->OnCmdMsg(ID_COLOR_REDUCTION, (int)CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.on;
    };
    EXPECT_EQ(enabled(), 0);
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    EXPECT_EQ(enabled(), 1);
}

// --- The window ----------------------------------------------------------------------------------

namespace
{
// Windows the program opens over the main frame while a hook listens (the progress window).
HWND ownerWatched = NULL;
int windowsOpenedOver = 0;
LRESULT CALLBACK watchCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = ((CBT_CREATEWNDA*)lParam)->lpcs;
        if (cs->hwndParent == ownerWatched && !(cs->style & WS_CHILD))
            windowsOpenedOver++;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// The message box the program shows next: its text recorded, answered with OK by a timer.
std::string boxText;
BOOL CALLBACK answerIfBox(HWND window, LPARAM)
{
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    char text[256] = {};
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    boxText = text;
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}
void CALLBACK answerBox(HWND, UINT, UINT_PTR id, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), answerIfBox, 0);
    if (!boxText.empty())
        KillTimer(NULL, id);
}

// An after-apply callback that records its call and may end the command (and with it the window).
struct AfterApply {
    CZuvoView* view = NULL;
    int calls = 0;
    bool endCommand = false;
};
int afterApply(void* argument)
{
    AfterApply* a = (AfterApply*)argument;
    a->calls++;
    if (a->endCommand)
        a->view->DeleteCommands(7);
    return 0;
}

// The distinct values of a block.
std::set<int> valuesOf(const uint8_t* pixels, size_t n)
{
    return std::set<int>(pixels, pixels + n);
}
} // namespace

TEST_F(ColorReduce, WindowOpensInAutomaticModeAndPicksByHandUpToSixteen)
{
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(countShown(), 8);
    EXPECT_TRUE(IsWindowEnabled(control(1234))) << "Apply";
    EXPECT_FALSE(IsWindowEnabled(control(1235))) << "Undo";
    EXPECT_EQ(IsDlgButtonChecked(colorReduceWndGetBar()->m_hWnd, 1231), (UINT)BST_CHECKED);
    EXPECT_TRUE(colorReduceWndIsPending());
    EXPECT_EQ(colorReduceWndToggleColor(5), -1) << "refused in automatic mode";

    pickByHand();
    EXPECT_EQ(countShown(), 0);
    EXPECT_FALSE(IsWindowEnabled(control(1234))) << "nothing picked yet";
    EXPECT_FALSE(IsWindowEnabled(control(1236)));
    for (int index : {-1, 256, 100000})
        EXPECT_EQ(colorReduceWndToggleColor(index), -1) << index;
    EXPECT_TRUE(picked().empty());
    EXPECT_FALSE(IsWindowEnabled(control(1234)));

    EXPECT_EQ(colorReduceWndToggleColor(200), 0);
    EXPECT_TRUE(IsWindowEnabled(control(1234))) << "a pick enables Apply";
    for (int index = 0; index < 15; index++)
        EXPECT_EQ(colorReduceWndToggleColor(index * 3), 0);
    EXPECT_EQ(countShown(), 16);
    beeps.clear();
    EXPECT_EQ(colorReduceWndToggleColor(77), -1) << "a 17th colour";
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
    EXPECT_EQ(picked().size(), 16u);
    EXPECT_EQ(colorReduceWndToggleColor(200), 0) << "a picked colour is taken out";
    EXPECT_EQ(countShown(), 15);
    EXPECT_EQ(picked().front(), 0);
    EXPECT_EQ(picked().back(), 42) << "kept ascending";

    // A click on the first swatch of the strip takes its colour out.
    HWND strip = control(1233);
    RECT client;
    GetClientRect(strip, &client);
    ASSERT_GT(client.bottom - 4, 0);
    SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    EXPECT_EQ(picked().front(), 3);
    EXPECT_EQ(countShown(), 14);

    // Back to automatic mode: the picks go, the count is 8 again.
    CheckDlgButton(colorReduceWndGetBar()->m_hWnd, 1231, BST_CHECKED);
    press(1231);
    EXPECT_TRUE(picked().empty());
    EXPECT_EQ(countShown(), 8);
    EXPECT_TRUE(IsWindowEnabled(control(1234)));
}

TEST_F(ColorReduce, ApplyReducesThePictureAsOpenedAndUndoRestoresIt)
{
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    const std::vector<uint8_t> pixels = documentPixels();
    const std::vector<uint8_t> palette = documentPalette();
    CCmd3ColorReduce* cmd = start();
    ASSERT_NE(cmd, nullptr);
    DesignRecord* record = cmd->record;

    ownerWatched = frame->m_hWnd;
    windowsOpenedOver = 0;
    HHOOK hook = SetWindowsHookExA(WH_CBT, watchCreation, NULL, GetCurrentThreadId());
    const struct {
        const char* typed;
        int applied, shown;
    } counts[] = {{"25", 16, 16}, {"0", 1, 1}, {"3", 3, 3}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.typed);
        setCount(c.typed);
        EXPECT_TRUE(IsWindowEnabled(control(1234)));
        ASSERT_EQ(colorReduceWndApply(), 0);
        EXPECT_EQ(countShown(), c.shown) << "written back";
        EXPECT_EQ(record->imagePaletteCount, c.applied);
        EXPECT_LE(valuesOf(record->image, 800).size(), (size_t)c.applied);
        EXPECT_LT(*valuesOf(record->image, 800).rbegin(), c.applied);
        EXPECT_TRUE(colorReduceWndIsApplied());
        EXPECT_FALSE(IsWindowEnabled(control(1234)));
        EXPECT_TRUE(IsWindowEnabled(control(1235)));
        // The document's picture is the record's.
        EXPECT_EQ(documentPixels(), std::vector<uint8_t>(record->image, record->image + 800));
    }
    UnhookWindowsHookEx(hook);
    EXPECT_GE(windowsOpenedOver, 3) << "a progress window over the frame for each Apply";

    // Applying with 16 and then with 1 colour gave a 1-colour picture, not a reduction of the 16.
    ASSERT_EQ(colorReduceWndUndo(), 0);
    EXPECT_TRUE(colorReduceWndIsPending());
    EXPECT_EQ(documentPixels(), pixels);
    EXPECT_EQ(documentPalette(), palette) << "all 256 palette entries";
    EXPECT_EQ(record->imagePaletteCount, 256);
    EXPECT_TRUE(IsWindowEnabled(control(1234)));
    EXPECT_FALSE(IsWindowEnabled(control(1235)));

    // Picked colours: the picture takes exactly those palette colours.
    pickByHand();
    ASSERT_EQ(colorReduceWndToggleColor(10), 0);
    ASSERT_EQ(colorReduceWndToggleColor(250), 0);
    ASSERT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(record->imagePaletteCount, 2);
    std::vector<uint8_t> reduced = documentPalette();
    EXPECT_EQ(std::vector<uint8_t>(reduced.begin(), reduced.begin() + 6),
              (std::vector<uint8_t>{10, 245, 7, 250, 5, 7}));
    EXPECT_EQ(valuesOf(record->image, 800), (std::set<int>{0, 1}));
}

TEST_F(ColorReduce, ApplyWithNothingPickedSaysSoAndChangesNothing)
{
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    const std::vector<uint8_t> pixels = documentPixels();
    ASSERT_NE(start(), nullptr);
    pickByHand();
    boxText.clear();
    SetTimer(NULL, 0, 50, answerBox);
    EXPECT_EQ(colorReduceWndApply(), -1);
    EXPECT_EQ(boxText, stringOf(18121));
    EXPECT_FALSE(colorReduceWndIsApplied());
    EXPECT_EQ(documentPixels(), pixels);
}

TEST_F(ColorReduce, TheAfterApplyCallbackComesLastAndMayEndTheCommand)
{
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    ASSERT_NE(start(), nullptr);
    AfterApply calls;
    calls.view = view;
    colorReduceWndSetAfterApply(afterApply, &calls);
    ASSERT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(calls.calls, 1);
    ASSERT_EQ(colorReduceWndUndo(), 0);
    EXPECT_EQ(calls.calls, 1) << "Undo calls nothing";

    // The callback ends the command: the window goes inside its own Apply handler.
    calls.endCommand = true;
    EXPECT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(calls.calls, 2);
    EXPECT_EQ(colorReduceWndGetBar(), nullptr);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(colorReduceWndApply(), -1) << "no window";

    // Opening again clears the callback.
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(calls.calls, 2);
}
