// The view's stitch launchers driven as the program drives them: the create-stitches button of the
// stitch tool box (message 1236 to the main frame) with the stitch type the stitch tool bar shows,
// the main frame's own menu commands, and the refusals of each launcher.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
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
    int manualEntry = 0;  // 1236 with 17184 to the main frame
    int importImage = 0;  // WM_COMMAND 2401 to the view
    std::vector<int> ids; // 1236 ids routed to the view
    // 1244, 1245 and 1236 (other than the test's own 17182) to the main frame, with their lParam.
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
        if (call->hwnd == seen.mainWindow && call->message == kMsgToolCommand && call->lParam == 17184)
            seen.manualEntry++;
        if (call->hwnd == seen.viewWindow && call->message == WM_COMMAND && LOWORD(call->wParam) == 2401)
            seen.importImage++;
        if (call->hwnd == seen.mainWindow &&
            (call->message == kMsgStitchDrop || call->message == kMsgStitchDropPick ||
             (call->message == kMsgToolCommand && call->lParam != 17182)))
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
    showStitchType(17420, 17421);

    press(17182);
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
        {17420, 17422, "CCmdStiAuto_Fill_FillBleeds"},
        {17420, 17458, "CCmdStiAuto_Special_Gradual"},
        {17420, 17424, NULL}, // a fill type without a command (column fill)
        {17433, 17434, "CCmdStiAuto_Line_Walk"},
        {17433, 17435, "CCmdStiAuto_Line_Double"},
        {17433, 17437, "CCmdStiAuto_Line_EType"},
    };
    CPlygon* square = addSquare(10, 10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        select({square});
        if (c.command != NULL) {
            showStitchType(c.group, c.type);
        } else {
            // No bar shows this type yet: the fill bar stands in with the type's id.
            showStitchType(c.group, 17421);
            frame->GetStitchToolBar()->GetValues()->m_nTypeId = c.type;
        }
        // Another command is current before: the launcher deletes it in every case.
        view->SetCurrentCmd(new CCmdStiAuto_Fill_Fill(view, frame->GetStitchToolBar()));
        press(17182);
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
    showStitchType(17420, 17421);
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

        press(17182);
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
    const int lettering = CTBStitch::GroupIndexOf(17439);
    struct Case {
        WORD kind;
        int type;
    } cases[] = {
        {0x40, 17440},
        {0x20, 17441},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        select({addLettering(c.kind)});
        showStitchType(17420, 17421);
        seen.ids.clear();
        seen.switching.clear();
        press(17182);
        Steps groupStep = {{kMsgStitchDrop, 0}, {kMsgStitchDropPick, lettering}, {kMsgToolCommand, 17439}};
        ASSERT_GE(seen.switching.size(), groupStep.size());
        EXPECT_EQ((Steps(seen.switching.begin(), seen.switching.begin() + 3)), groupStep);
        ASSERT_NE(frame->GetStitchToolBar(), nullptr);
        if (frame->GetStitchToolBar()->GetGroupId() == 17439) {
            Steps typeStep = {{kMsgStitchDrop, 1},
                              {kMsgStitchDropPick, CTBStitch::TypeIndexOf(lettering, c.type)},
                              {kMsgToolCommand, c.type}};
            ASSERT_EQ(seen.switching.size(), 6u);
            EXPECT_EQ((Steps(seen.switching.begin() + 3, seen.switching.end())), typeStep);
            EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), c.type);
        } else {
            // Without a lettering bar the fill bar keeps its own type.
            EXPECT_EQ(seen.switching.size(), 3u);
            EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), 17421);
        }
        EXPECT_EQ(seen.ids, std::vector<int>{17182}) << "the switch's own ids never reach the view";
        EXPECT_EQ(frame->m_bBusy, 0);
        view->DeleteCommands(7);
    }

    // Outlines leave the bar alone.
    select({addSquare(10, 10, 20)});
    seen.switching.clear();
    press(17182);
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
    press(17180);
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
    for (int id : {17311, 17313, 17318, 17329, 17331}) {
        SCOPED_TRACE(id);
        beeps.clear();
        seen.defaultTool = 0;
        view->SendMessage(kMsgToolCommand, 0, id);
        EXPECT_EQ(beeps.size(), 1u);
        EXPECT_EQ(seen.defaultTool, 1);
        EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdStiSequencePick, view->GetCurrentCmd()), nullptr);
    }
    beeps.clear();
    view->SendMessage(kMsgToolCommand, 0, 17315); // not gated
    EXPECT_TRUE(beeps.empty());

    view->SetDisplayMode(shown | kViewShowStitches);
    seen.defaultTool = 0;
    view->SendMessage(kMsgToolCommand, 0, 17350); // play without stitch objects
    view->SendMessage(kMsgToolCommand, 0, 17355); // machine codes without stitch objects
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
        {17311, "CCmdStiEditChgSq"},
        {17329, "CCmdStiEditInstGrps"},
        {17333, "CCmdStiEditChangeDocIOPt"},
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
    view->SendMessage(kMsgToolCommand, 0, 17318);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiEditChgSetting"));
    EXPECT_EQ(status(), stringOf(16689));
    // The start and end points need no stitches shown.
    view->SetDisplayMode(view->GetDisplayMode() & ~kViewShowStitches);
    view->SendMessage(kMsgToolCommand, 0, 17329);
    view->SendMessage(kMsgToolCommand, 0, 17333);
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
    showStitchType(17420, 17421);
    view->SetCurrentCmd(new CCmdStiAuto_Fill_Fill(view, frame->GetStitchToolBar()));
    ASSERT_EQ((int)frame->m_wndToolBoxC.GetItemID(1), 17184);

    // The second button shows manual entry, not jumps: the jump command only asks for the button.
    frame->SendMessage(WM_COMMAND, ID_MANUAL_JUMP, 0);
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
    EXPECT_FALSE(frame->m_wndToolBoxC.GetToolBarCtrl().IsButtonPressed(17184));

    frame->SendMessage(WM_COMMAND, ID_MANUAL_STITCH, 0);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"))
        << "manual entry replaces the current command";
    EXPECT_TRUE(frame->m_wndToolBoxC.GetToolBarCtrl().IsButtonPressed(17184));
}
