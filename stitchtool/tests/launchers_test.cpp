// The view's stitch launchers driven as the program drives them: the create-stitches button of the
// stitch tool box (message 1236 to the main frame) with the stitch type the stitch tool bar shows,
// the main frame's own menu commands, and the refusals of each launcher.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitchtool/cmdstiautotypes.h"
#include "stitchtool/cmdstionetouch.h"
#include "stitchtool/cmdstiseq.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::pair<UINT, int>> Steps;

// What reaches the main window and the view while a test runs.
struct Seen {
    HWND mainWindow = NULL;
    HWND viewWindow = NULL;
    int defaultTool = 0;  // 1254 to the main frame
    int manualEntry = 0;  // 1236 with ID_TOOL_MANUAL_STITCHES to the main frame
    int importImage = 0;  // WM_COMMAND 2401 to the view
    std::vector<int> ids; // 1236 ids routed to the view
    // 1244, 1245 and 1236 (other than the test's own ID_TOOL_CREATE_STITCHES) to the main frame, with their
    // lParam.
    Steps switching;
};
Seen seen;
HHOOK hook = NULL;

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION) {
        if (call->hwnd == seen.mainWindow && call->message == kMsgDefaultTool)
            seen.defaultTool++;
        if (call->hwnd == seen.mainWindow && call->message == kMsgToolCommand &&
            call->lParam == ID_TOOL_MANUAL_STITCHES)
            seen.manualEntry++;
        if (call->hwnd == seen.viewWindow && call->message == WM_COMMAND && LOWORD(call->wParam) == 2401)
            seen.importImage++;
        if (call->hwnd == seen.mainWindow &&
            (call->message == kMsgStitchDrop || call->message == kMsgStitchDropPick ||
             (call->message == kMsgToolCommand && call->lParam != ID_TOOL_CREATE_STITCHES)))
            seen.switching.push_back({call->message, (int)call->lParam});
        if (call->hwnd == seen.viewWindow && call->message == kMsgToolCommand)
            seen.ids.push_back((int)call->lParam);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}
} // namespace

class StitchLaunchers : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        seen = Seen();
        seen.mainWindow = frame->m_hWnd;
        seen.viewWindow = view->m_hWnd;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, watch, NULL, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override
    {
        if (hook != NULL)
            UnhookWindowsHookEx(hook);
        hook = NULL;
        DesignInFramesTest::TearDown();
    }

    CEleCharGrp* addLettering(WORD kind)
    {
        CEleCharGrp* lettering = new CEleCharGrp;
        lettering->SetKind(lettering->GetKind() | kind);
        lettering->SetLayer(doc->GetCurrentLayer());
        doc->AddElement(lettering);
        return lettering;
    }
};

TEST_F(StitchLaunchers, CreateStitchesInstallsTheFillAndEnterCreatesIt)
{
    CPlygon* square = addSquare(10, 10, 20);
    select({square});
    showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);

    press(ID_TOOL_CREATE_STITCHES);
    ASSERT_NE(view->GetCurrentCmd(), nullptr);
    CCmdStiAuto_Fill_Fill* cmd = DYNAMIC_DOWNCAST(CCmdStiAuto_Fill_Fill, view->GetCurrentCmd());
    ASSERT_NE(cmd, nullptr);
    EXPECT_NE(cmd->m_pSource, nullptr);
    EXPECT_EQ(cmd->step, 10);
    EXPECT_TRUE(beeps.empty());

    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(stitch->GetFamily(), 1010);
    EXPECT_EQ(stitch->GetType(), 1011);
    EXPECT_EQ(seen.manualEntry, 1) << "the fill hands over to manual entry";
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"))
        << "manual entry replaced the fill command";
    EXPECT_EQ(status(), stringOf(18151));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
}

TEST_F(StitchLaunchers, CreateStitchesPicksTheCommandOfTheBarsType)
{
    struct Case {
        int group, type;
        const char* command; // null: nothing installed
    } cases[] = {
        {ID_STITCH_GROUP_FILL, ID_STITCH_FILL_BLEEDS, "CCmdStiAuto_Fill_FillBleeds"},
        {ID_STITCH_GROUP_FILL, ID_STITCH_GRADUAL_FILL, "CCmdStiAuto_Special_Gradual"},
        {ID_STITCH_GROUP_FILL, ID_STITCH_COLUMN, NULL}, // a fill type without a command (column fill)
        {ID_STITCH_GROUP_LINE, ID_STITCH_WALK, "CCmdStiAuto_Line_Walk"},
        {ID_STITCH_GROUP_LINE, ID_STITCH_DOUBLE, "CCmdStiAuto_Line_Double"},
        {ID_STITCH_GROUP_LINE, ID_STITCH_ETYPE, "CCmdStiAuto_Line_EType"},
    };
    CPlygon* square = addSquare(10, 10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        select({square});
        if (c.command != NULL) {
            showStitchType(c.group, c.type);
        } else {
            // No bar shows this type yet: the fill bar stands in with the type's id.
            showStitchType(c.group, ID_STITCH_TATAMI_FILL);
            frame->GetStitchToolBar()->GetValues()->m_nTypeId = c.type;
        }
        // Another command is current before: the launcher deletes it in every case.
        view->SetCurrentCmd(new CCmdStiAuto_Fill_Fill(view, frame->GetStitchToolBar()));
        press(ID_TOOL_CREATE_STITCHES);
        if (c.command == NULL)
            EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        else
            EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), c.command));
        view->DeleteCommands(7);
    }
}

TEST_F(StitchLaunchers, CreateStitchesRefusals)
{
    CPlygon* square = addSquare(10, 10, 20);
    CEleCharGrp* lettering = addLettering(0x20);
    showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
    const WORD shown = view->GetDisplayMode();
    struct Case {
        const char* name;
        bool outlinesHidden;
        int selection; // 0 none, 1 the square, 2 the square and a lettering
        UINT beep;
        UINT status; // 0: unchanged
    } cases[] = {
        {"outlines hidden", true, 1, 0xFFFFFFFFu, 0},
        {"nothing selected", false, 0, MB_ICONQUESTION, 0},
        {"lettering mixed with outlines", false, 2, MB_ICONQUESTION, 18254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selection == 0)
            select({});
        else if (c.selection == 1)
            select({square});
        else
            select({lettering, square});
        view->SetDisplayMode(c.outlinesHidden ? (WORD)kViewOutlinesOff : shown);
        frame->SetStatusText("");
        beeps.clear();
        seen.defaultTool = 0;

        press(ID_TOOL_CREATE_STITCHES);
        EXPECT_FALSE(view->GetCurrentCmd() != NULL &&
                     view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmdStiAuto)));
        EXPECT_EQ(beeps, std::vector<UINT>{c.beep});
        EXPECT_GE(seen.defaultTool, 1) << "the main frame takes its default tool again";
        if (c.status != 0) {
            EXPECT_EQ(status(), stringOf(c.status));
        }
    }
    view->SetDisplayMode(shown);
}

TEST_F(StitchLaunchers, ALetteringSwitchesTheBarToItsLetteringTypeFirst)
{
    // The frame is asked to switch as if the stitch drop-down's buttons were pressed: the lettering
    // group first, then the type once the group is shown.
    const int lettering = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LETTERING);
    struct Case {
        WORD kind;
        int type;
    } cases[] = {
        {0x40, ID_STITCH_LETTERING_RADIAL},
        {0x20, ID_STITCH_LETTERING_FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        select({addLettering(c.kind)});
        showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
        seen.ids.clear();
        seen.switching.clear();
        press(ID_TOOL_CREATE_STITCHES);
        Steps groupStep = {{kMsgStitchDrop, 0},
                           {kMsgStitchDropPick, lettering},
                           {kMsgToolCommand, ID_STITCH_GROUP_LETTERING}};
        ASSERT_GE(seen.switching.size(), groupStep.size());
        EXPECT_EQ((Steps(seen.switching.begin(), seen.switching.begin() + 3)), groupStep);
        ASSERT_NE(frame->GetStitchToolBar(), nullptr);
        if (frame->GetStitchToolBar()->GetGroupId() == ID_STITCH_GROUP_LETTERING) {
            Steps typeStep = {{kMsgStitchDrop, 1},
                              {kMsgStitchDropPick, CTBStitch::TypeIndexOf(lettering, c.type)},
                              {kMsgToolCommand, c.type}};
            ASSERT_EQ(seen.switching.size(), 6u);
            EXPECT_EQ((Steps(seen.switching.begin() + 3, seen.switching.end())), typeStep);
            EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), c.type);
        } else {
            // Without a lettering bar the fill bar keeps its own type.
            EXPECT_EQ(seen.switching.size(), 3u);
            EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), ID_STITCH_TATAMI_FILL);
        }
        EXPECT_EQ(seen.ids, std::vector<int>{ID_TOOL_CREATE_STITCHES})
            << "the switch's own ids never reach the view";
        EXPECT_EQ(frame->m_bBusy, 0);
        view->DeleteCommands(7);
    }

    // Outlines leave the bar alone.
    select({addSquare(10, 10, 20)});
    seen.switching.clear();
    press(ID_TOOL_CREATE_STITCHES);
    EXPECT_TRUE(seen.switching.empty());
}

// The image import's dialog, cancelled as soon as it shows; whether the design waited for an
// image to punch while it was open.
struct ImportDialogSeen {
    CZuvoDoc* doc = nullptr;
    int shown = 0;
    int pendingWhileShown = -1;
} importDialog;

BOOL CALLBACK findShownDialog(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK cancelImportDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findShownDialog, (LPARAM)&dialog);
    if (dialog == NULL)
        return;
    KillTimer(NULL, timer);
    importDialog.shown++;
    importDialog.pendingWhileShown = importDialog.doc->IsOneTouchPending();
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(StitchLaunchers, OneTouchWithoutAnImageImportsOneFirst)
{
    importDialog = ImportDialogSeen();
    importDialog.doc = doc;
    UINT_PTR timer = SetTimer(NULL, 0, 50, cancelImportDialog);
    press(ID_TOOL_ONE_TOUCH_PUNCH);
    KillTimer(NULL, timer);
    EXPECT_EQ(seen.importImage, 1);
    // The import's dialog asks for the picture while the design waits to punch it; cancelled, the
    // design no longer waits and no command starts.
    EXPECT_EQ(importDialog.shown, 1);
    EXPECT_EQ(importDialog.pendingWhileShown, 1);
    EXPECT_EQ(doc->IsOneTouchPending(), 0);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiEditOneTouch, view->GetCurrentCmd()), nullptr);
}

TEST_F(StitchLaunchers, StitchToolsRefuseWhileStitchesAreHiddenOrMissing)
{
    const WORD shown = view->GetDisplayMode();
    view->SetDisplayMode(shown & ~kViewShowStitches);
    for (int id : {ID_TOOL_SEWING_ORDER, ID_TOOL_SHORT_STITCH_REMOVAL, ID_TOOL_CHANGE_SETTINGS,
                   ID_TOOL_SEW_AFTER, ID_TOOL_EDIT_TRIMS}) {
        SCOPED_TRACE(id);
        beeps.clear();
        seen.defaultTool = 0;
        view->SendMessage(kMsgToolCommand, 0, id);
        EXPECT_EQ(beeps.size(), 1u);
        EXPECT_EQ(seen.defaultTool, 1);
        EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiSequencePick, view->GetCurrentCmd()), nullptr);
    }
    beeps.clear();
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_ENTRY_EXIT_POINTS); // not gated
    EXPECT_TRUE(beeps.empty());

    view->SetDisplayMode(shown | kViewShowStitches);
    seen.defaultTool = 0;
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_PLAY);          // play without stitch objects
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MACHINE_CODES); // machine codes without stitch objects
    EXPECT_EQ(seen.defaultTool, 2);
    EXPECT_TRUE(beeps.empty());
    view->SetDisplayMode(shown);
}

TEST_F(StitchLaunchers, StitchEditingToolsInstallTheirCommands)
{
    view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
    const struct {
        int id;
        const char* command;
    } cases[] = {
        {ID_TOOL_SEWING_ORDER, "CCmdStiEditChgSq"},
        {ID_TOOL_SEW_AFTER, "CCmdStiEditInstGrps"},
        {ID_TOOL_DESIGN_START_END, "CCmdStiEditChangeDocIOPt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        beeps.clear();
        view->SendMessage(kMsgToolCommand, 0, c.id);
        EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), c.command));
        EXPECT_TRUE(beeps.empty());
    }
    // Changing settings with nothing selected: the command is installed and asks for a selection.
    beeps.clear();
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_CHANGE_SETTINGS);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiEditChgSetting"));
    EXPECT_EQ(status(), stringOf(16689));
    // The start and end points need no stitches shown.
    view->SetDisplayMode(view->GetDisplayMode() & ~kViewShowStitches);
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_SEW_AFTER);
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_DESIGN_START_END);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiEditChangeDocIOPt"));
}

TEST_F(StitchLaunchers, TheMainFramesFadeCommandsStepTheActiveView)
{
    const uint8_t entry[3] = {200, 100, 0};
    ASSERT_EQ(doc->SetBackImageFromBitmap(dibCreate8Bit(2, 2, entry, 1, 0)), 1);
    const struct {
        float from;
        UINT command;
        float to;
    } cases[] = {
        {0.99f, 600, 1.0f},
        {0.05f, 601, 0.005f},
    };
    for (const auto& c : cases) {
        view->SetFadeFactor(c.from);
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_NEAR(view->GetFadeFactor(), c.to, 1e-6) << c.command;
    }
}

TEST_F(StitchLaunchers, TheMainFramesManualEntryCommandsFollowToolBoxC)
{
    select({addSquare(10, 10, 20)});
    showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
    view->SetCurrentCmd(new CCmdStiAuto_Fill_Fill(view, frame->GetStitchToolBar()));
    ASSERT_EQ((int)frame->m_wndToolBoxC.GetItemID(1), ID_TOOL_MANUAL_STITCHES);

    // The second button shows manual entry, not jumps: the jump command only asks for the button.
    frame->SendMessage(WM_COMMAND, ID_MANUAL_JUMP, 0);
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
    EXPECT_FALSE(frame->m_wndToolBoxC.GetToolBarCtrl().IsButtonPressed(ID_TOOL_MANUAL_STITCHES));

    frame->SendMessage(WM_COMMAND, ID_MANUAL_STITCH, 0);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"))
        << "manual entry replaces the current command";
    EXPECT_TRUE(frame->m_wndToolBoxC.GetToolBarCtrl().IsButtonPressed(ID_TOOL_MANUAL_STITCHES));
}
