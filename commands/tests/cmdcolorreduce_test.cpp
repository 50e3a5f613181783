// The colour reduction command on a design with a small background image: the refusals when the
// image is missing or its placement shows nothing, the image record handed to the tool window, the
// pixel a click picks (plain, scaled, outside), a placement reaching past the image, the popup
// menu's Apply and Undo states, and the view's command 17600 that starts it or shows its window.
#include "commands/cmdcolorreduce.h"
#include "commands/tests/backimage_fixture.h"
#include "elements/ply.h"
#include "engine/records/design.h"
#include "platform/mfc/afxext.h"

#include <cstring>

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
    shownMenu.applyState = menu->GetMenuState(17580, MF_BYCOMMAND);
    shownMenu.undoState = menu->GetMenuState(17581, MF_BYCOMMAND);
    shownMenu.applyText = textOf(menu->m_hMenu, 17580, MF_BYCOMMAND);
    shownMenu.undoText = textOf(menu->m_hMenu, 17581, MF_BYCOMMAND);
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
    // Installs the command as the view's current one as 17600 does; the view refuses 17600 itself
    // while the design has no image.
    CCmd3ColorReduce* install()
    {
        view->DeleteCommands(7);
        CCmd3ColorReduce* cmd = new CCmd3ColorReduce(view);
        view->SetCurrentCmd(cmd);
        return cmd;
    }
    CCmd3ColorReduce* start()
    {
        view->SendMessage(WM_COMMAND, 17600, 0);
        return DYNAMIC_DOWNCAST(CCmd3ColorReduce, view->GetCurrentCmd());
    }
    // The palette indices toggled by clicking each point, -1 for a click that toggled nothing.
    std::vector<int> clicks(CCmd3ColorReduce* cmd, std::vector<CPointD> points)
    {
        std::vector<int> picked;
        for (CPointD p : points) {
            size_t before = colorReduceWndCalls().toggled.size();
            short result = cmd->OnLButtonDown(0, p);
            size_t after = colorReduceWndCalls().toggled.size();
            EXPECT_EQ(result, after > before ? 0 : -1);
            picked.push_back(after > before ? colorReduceWndCalls().toggled.back() : -1);
        }
        return picked;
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
        colorReduceWndReset();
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
        EXPECT_EQ(colorReduceWndCalls().opens, 0);
        EXPECT_EQ(cmd->OnLButtonDown(0, pixelCentre(0, 0)), -1);
        EXPECT_TRUE(colorReduceWndCalls().toggled.empty());

        // Without a window the popup menu is not shown and Apply does nothing.
        shownMenu = ShownMenu();
        AfxSetMenuTracker(recordMenu);
        cmd->OnRButtonDown(0, 10, 10);
        EXPECT_EQ(shownMenu.shown, 0);
        view->SendMessage(WM_COMMAND, 17580, 0);
        EXPECT_EQ(colorReduceWndCalls().applies, 0);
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

    // 17600 again, and the stitch tool box's colour reduction, show the window of the command
    // that is current.
    view->SendMessage(WM_COMMAND, 17600, 0);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_EQ(colorReduceWndCalls().shows, 1);
    view->SendMessage(1236, 0, 17181);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_EQ(colorReduceWndCalls().shows, 2);
    EXPECT_EQ(colorReduceWndCalls().opens, 1);

    // Another tool closes the window and gives the view its mode back.
    view->DeleteCommands(7);
    EXPECT_EQ(colorReduceWndCalls().closes, 1);
    EXPECT_EQ(colorReduceWndGetBar(), nullptr);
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
        colorReduceWndReset();
        setNumberedImage(c.sx, c.sy, c.sw, c.sh, 30, 40, 20, 10);
        CCmd3ColorReduce* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(clicks(cmd, c.points), c.picked);
        EXPECT_EQ(colorReduceWndCalls().shows, (int)c.points.size()) << "every click shows the window";
    }

    // A click in the view reaches the command.
    setNumberedImage(4, 2, 20, 10, 30, 40, 20, 10);
    view->DeleteCommands(7);
    colorReduceWndReset();
    ASSERT_NE(start(), nullptr);
    CPoint at = view->GetMapping()->DesignToClient(pixelCentre(31, 41));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(colorReduceWndCalls().toggled, std::vector<int>{numbered(5, 3)});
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
    view->SendMessage(WM_COMMAND, 17580, 0);
    EXPECT_EQ(colorReduceWndCalls().applies, 1);
    showMenu();
    EXPECT_EQ(shownMenu.applyState & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(shownMenu.undoState & MF_GRAYED, 0u);

    view->SendMessage(WM_COMMAND, 17581, 0);
    EXPECT_EQ(colorReduceWndCalls().undos, 1);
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
        probe.m_nID = 17600;
        view->OnCmdMsg(17600, (int)CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.on;
    };
    EXPECT_EQ(enabled(), 0);
    setNumberedImage(0, 0, 40, 20, 0, 0, 40, 20);
    EXPECT_EQ(enabled(), 1);
}
