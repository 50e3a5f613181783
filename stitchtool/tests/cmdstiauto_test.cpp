// The automatic stitch commands in the program's own frames: the selection rules, the entry and
// exit markers, the clicks, the popup, and Enter's create step with its refusals (stitch limit, a
// source gone from the design, the stitch type changed on the bar) and its hand-over to manual
// stitch entry.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/library/motiflibdlg.h"
#include "editors/motif/tests/motifdoc_fixture.h"
#include "editors/pattern/pateditdlg.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/rows.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/patcurrent.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "platform/mfc/tests/poisoned_heap.h"
#include "platform/win32/appmessages.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/stitchstats.h"
#include "stitches/strike.h"
#include "stitchtool/cmdstiautotypes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// The launcher of manual stitch entry as the view will run it: the main frame's 1236 with
// ID_TOOL_MANUAL_STITCHES deletes the view's commands (when asked) before anything else happens.
struct Launches {
    // The hook compares with this window, so messages to other windows are passed on uncounted.
    HWND mainWindow = NULL;
    CZuvoView* view = NULL;
    // When this is false the hook only records the hand-over and leaves the view's commands alone.
    bool deleteCommands = true;
    // Tests of refused commands expect this to stay unchanged, since the hand-over happens only
    // after a successful creation.
    int manualEntry = 0;
    // The view's mode and flags when the hand-over arrives.
    int modeAtHandOver = -1;
    int flagsAtHandOver = -1;
};
Launches launches;
HHOOK hook = NULL;

// A WH_CALLWNDPROC hook sees a sent message before the window procedure does. The view's commands
// are therefore already deleted when the frame starts to handle the hand-over, which exposes a
// command that touches its own members after sending it.
LRESULT CALLBACK launcherHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call->hwnd == launches.mainWindow && call->message == kMsgToolCommand &&
        call->lParam == ID_TOOL_MANUAL_STITCHES) {
        launches.manualEntry++;
        // The mode and flags are read before DeleteCommands, because deleting a command changes
        // both.
        if (launches.view != NULL) {
            launches.modeAtHandOver = launches.view->GetViewMode();
            launches.flagsAtHandOver = launches.view->GetViewFlags();
        }
        if (launches.deleteCommands && launches.view != NULL)
            launches.view->DeleteCommands(7);
    }
    // The message is passed on in every case, so the frame still starts manual entry.
    return CallNextHookEx(hook, code, wParam, lParam);
}

struct MenuSeen {
    std::string finishText, cancelText, displayText;
    UINT answer = 0;
};
MenuSeen menuSeen;

// Stands in for the tracking of a popup menu: it records the texts and returns the prepared answer
// as the chosen command, 0 meaning that nothing was chosen.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    GetMenuStringA(menu->m_hMenu, 2006, text, sizeof text, MF_BYCOMMAND);
    menuSeen.finishText = text;
    GetMenuStringA(menu->m_hMenu, 2005, text, sizeof text, MF_BYCOMMAND);
    menuSeen.cancelText = text;
    // This item is read by its zero-based position, the third in the menu, while the two above are
    // found by command id. An item inserted before it would shift what is read here.
    GetMenuStringA(menu->m_hMenu, 2, text, sizeof text, MF_BYPOSITION);
    menuSeen.displayText = text;
    return menuSeen.answer;
}

// The comparison is exact on purpose: markers and stitch ends are expected to carry the very
// coordinates of their source.
bool samePoint(CPointD a, CPointD b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

class AutoStitchCommand : public DesignInFramesTest
{
protected:
    // The base set-up comes first because it provides the frame and the view. The launch record is
    // filled before the hook is installed, so the hook cannot meet old pointers, and the hook
    // covers this thread only.
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        launches = Launches();
        launches.mainWindow = frame->m_hWnd;
        launches.view = view;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, launcherHook, NULL, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
    }
    void TearDown() override
    {
        // The test framework calls TearDown even when SetUp stopped at a failed assertion, so the
        // hook may be null. It is removed before the base class takes down the view that it refers
        // to.
        if (hook != NULL)
            UnhookWindowsHookEx(hook);
        hook = NULL;
        // The menu tracker is global and would otherwise stay in force for later tests.
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }

    // The position is an offset from the frame's lower left corner. The line goes on the current
    // layer because the commands drop selected objects of other layers.
    CPly* addLine(double x, double y, double length)
    {
        CRectD f = frameBox();
        CPly* line = new CPly(CPointD(f.left + x, f.bottom + y), CPointD(f.left + x + length, f.bottom + y));
        line->SetLayer(doc->GetCurrentLayer());
        doc->AddElement(line);
        return line;
    }
    // Setting the mark on an element is not enough; RebuildSelection has to follow, so that the
    // document's selection group is formed from the marked elements.
    void select(std::initializer_list<CElement*> elements)
    {
        for (CElement* e : elements)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
    }
    // Marks the lettering as an emblem, adds it to the design and selects it.
    void addSelectedEmblem(CEleRow* emblem)
    {
        // The bit is added to the kind already there, so the other kind bits are kept. It is what
        // separates an emblem from plain lettering, which a line type refuses.
        emblem->SetKind(emblem->GetKind() | 0x0080);
        emblem->SetLayer(doc->GetCurrentLayer());
        doc->AddElement(emblem);
        select({emblem});
    }
    // Stitches the emblem as a line walk: added and selected, the line type chosen, the command
    // launched on it and Enter pressed.
    CCmdStiAuto_Line_Walk* lineWalkEmblem(CEleRow* emblem)
    {
        addSelectedEmblem(emblem);
        EXPECT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));
        CCmdStiAuto_Line_Walk* cmd = launch<CCmdStiAuto_Line_Walk>();
        EXPECT_EQ(cmd->m_bEmblem, 1);
        pressEnter();
        return cmd;
    }
    // The constructor already checks the selection and sets the markers, so selection and bar must
    // be ready before the call. The view then owns the command.
    template <class T> T* launch()
    {
        T* cmd = new T(view, frame->GetStitchToolBar());
        view->SetCurrentCmd(cmd);
        return cmd;
    }
    // A design without a running command has three objects here; an accepted command adds its two
    // markers, which makes five.
    int guideCount() { return doc->GetAuxList()->GetCount(); }
};

TEST_F(AutoStitchCommand, TheEntryMarkerStandsWhereTheDesignsStitchingEnds)
{
    CPlygon* square = addSquare(10, 10, 20);
    select({square});
    CPointD start;
    // The start point is read before the launch, so the marker is compared with the design's own
    // state.
    doc->GetStartPoint(start);
    ASSERT_EQ(guideCount(), 3);

    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    // Step 10 means that the selection was accepted and no click has come yet. Clicks inside the
    // frame lead to 11, and a refused selection leaves 0.
    EXPECT_EQ(cmd->step, 10);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), start))
        << "without stitch objects: the design's start point";
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), square->GetLastPoint()));
    EXPECT_EQ(cmd->m_entry.GetColor(), 250u);
    EXPECT_EQ(cmd->m_exit.GetColor(), 243u);
    EXPECT_TRUE(cmd->m_entry.GetKind() & ELEKIND_MARKER);
    EXPECT_EQ(status(), stringOf(16688));
    ASSERT_EQ(guideCount(), 5);
    // The list holds the addresses of the command's own members, entry first and exit second. They
    // must be out of the list before the command is gone, which the count of 3 after
    // DeleteCommands checks.
    EXPECT_EQ(doc->GetAuxList()->GetAtIndex(3), &cmd->m_entry);
    EXPECT_EQ(doc->GetAuxList()->GetAtIndex(4), &cmd->m_exit);
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetViewFlags(), 10);
    view->DeleteCommands(7);
    EXPECT_EQ(guideCount(), 3) << "closing leaves the three guide objects";
    EXPECT_EQ(view->GetViewFlags(), 0);

    CRectD f = frameBox();
    CStitch* earlier =
        makeStitch({f.left + 1, f.bottom + 1, f.left + 3, f.bottom + 4}, doc->GetCurrentLayer());
    doc->AddStitchObject(earlier);
    // The square is still selected, so the second launch is accepted as well and differs only in
    // the stitch object that now exists.
    cmd = launch<CCmdStiAuto_Fill_Fill>();
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), earlier->Exit().GetPoint()))
        << "with stitch objects: the last one's exit";
}

TEST_F(AutoStitchCommand, ClicksAlternateBetweenEntryAndExitInsideTheFrame)
{
    select({addSquare(10, 10, 20)});
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    CRectD f = frameBox();
    CPointD a(f.left + 5, f.bottom + 5), b(f.left + 6, f.bottom + 7), c(f.left + 8, f.bottom + 9);
    // Point a goes to the entry, b to the exit, and c to the entry again, replacing a. At the end
    // the entry is c and the exit is b.
    EXPECT_EQ(cmd->OnLButtonDown(0, a), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, b), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, c), 1);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), c)) << "the third click moves the entry again";
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), b));
    EXPECT_EQ(cmd->step, 11);
    EXPECT_TRUE(beeps.empty());

    // The point lies one unit to the right of the frame. A refused click must change neither
    // marker nor the step, so the alternation between the two is not disturbed either.
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(f.right + 1, f.top)), 0);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16691));
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), c));
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), b));
    EXPECT_EQ(cmd->step, 11);
    EXPECT_EQ(cmd->OnLButtonDblClk(0, 10, 10), 1);
    EXPECT_EQ(stitchCount(), 0) << "a double click does nothing";
}

TEST_F(AutoStitchCommand, EnterCreatesTheFillAsOneUndoStepAndHandsOverToManualEntry)
{
    CPlygon* square = addSquare(10, 10, 20);
    select({square});
    // The new object takes its colour from the view, and 5 is the value looked for below.
    view->SetCurrentColorIndex(5);
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    CTBValues_Fill* values = dynamic_cast<CTBValues_Fill*>(frame->GetStitchToolBar()->GetValues());
    ASSERT_NE(values, nullptr);
    // The doubled spacing differs from the saved default, so it shows when the bar is set back
    // after the creation.
    values->Spacing = frame->m_defaults.Fill.Spacing * 2;
    // The point is copied now because the command no longer exists after Enter.
    CPointD entry = cmd->m_entry.GetPoint();

    pressEnter(); // the command is deleted on the way (its memory poisoned)
    EXPECT_EQ(launches.manualEntry, 1);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal")) << "manual entry took over";
    EXPECT_EQ(status(), stringOf(18151));
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(stitch->GetFamily(), 1010);
    EXPECT_EQ(stitch->GetType(), 1011);
    EXPECT_GT(stitch->GetKnotCount(), 2);
    EXPECT_EQ(stitch->GetColor(), 5u);
    EXPECT_EQ(stitch->GetLayer(), doc->GetCurrentLayer());
    EXPECT_TRUE(samePoint(stitch->Entry().GetPoint(), entry));
    EXPECT_TRUE(samePoint(stitch->Exit().GetPoint(), square->GetLastPoint()));
    // The link runs both ways: the stitch object names its outline, and the outline's own list
    // names the stitch object.
    ASSERT_NE(stitch->GetAttachedList(), nullptr);
    EXPECT_EQ(stitch->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), square);
    ASSERT_NE(square->GetAttachedList(), nullptr);
    EXPECT_NE(square->GetAttachedList()->Find(stitch), nullptr);
    EXPECT_TRUE(stitch->IsSelected()) << "the new object is the selection";
    EXPECT_FALSE(square->IsSelected());
    EXPECT_EQ(values->Spacing, frame->m_defaults.Fill.Spacing) << "the bar shows the saved values again";
    EXPECT_EQ(guideCount(), 3);
    EXPECT_TRUE(beeps.empty());

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    // The second undo finds nothing, so creating the object, linking it and changing the selection
    // were recorded together.
    EXPECT_FALSE(doc->Undo()) << "one undo step";
}

// What the user types into the docked bar, each field committed with Enter, is what the new fill
// takes.
TEST_F(AutoStitchCommand, TheFillTakesTheValuesTypedIntoTheDockedBar)
{
    select({addSquare(10, 10, 20)});
    ASSERT_TRUE(frame->CreateTBStitch(0, 0, 0));
    // The bar is fetched after CreateTBStitch, because that call replaces it and an earlier
    // pointer would be out of date.
    CTBStitch* bar = frame->GetStitchToolBar();
    launch<CCmdStiAuto_Fill_Fill>();
    // The three fields are the angle, the stitch length and the spacing, in that order, as the
    // checks on the finished fill show.
    const struct {
        UINT id;
        const char* text;
    } typed[] = {{16510, "30"}, {16522, "3.5"}, {16524, "0.3"}};
    for (const auto& t : typed) {
        CWnd* edit = bar->GetDlgItem(t.id);
        ASSERT_NE(edit, nullptr) << t.id;
        // The field needs the focus first; otherwise the check that Enter passes the focus to the
        // view would prove nothing.
        edit->SetFocus();
        edit->SendMessage(WM_SETTEXT, 0, (LPARAM)t.text);
        // The key goes straight to the field and commits its text. The later pressEnter is a
        // separate step that creates the fill.
        edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(::GetFocus(), view->m_hWnd) << "Enter hands the focus to the view";
    }

    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Fill_Fill* fill = dynamic_cast<CStitch_Fill_Fill*>((CStitch*)doc->GetStiList()->GetHead());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Angle, 30);
    EXPECT_DOUBLE_EQ(fill->StitchLength, 3.5);
    EXPECT_DOUBLE_EQ(fill->Spacing, 0.3);
    EXPECT_GT(fill->GetKnotCount(), 2);
}

TEST_F(AutoStitchCommand, AfterCreatingTheViewShowsTheNewStitchesUntilManualEntryTakesOver)
{
    // The hook leaves the command alone here, so what is examined is the view's state as the
    // command itself set it before the hand-over.
    launches.deleteCommands = false;
    select({addSquare(10, 10, 20)});
    launch<CCmdStiAuto_Fill_Fill>();
    pressEnter();
    EXPECT_EQ(launches.manualEntry, 1);
    EXPECT_EQ(stitchCount(), 1);
    // The mode is back at 0, as before the command, but the flags are 11 and not the 10 of stitch
    // mode, so the lowest bit has been added.
    EXPECT_EQ(launches.modeAtHandOver, 0);
    EXPECT_EQ(launches.flagsAtHandOver, 11);
}

TEST_F(AutoStitchCommand, SelectionsAFamilyRefuses)
{
    // The fields squares, lines and lettering say what is selected. A prompt of 0 means that the
    // status text must stay empty.
    struct Case {
        const char* name;
        int family; // 0 fill, 1 line
        int squares, lines;
        bool overlap, lettering;
        UINT prompt; // 0: a beep without a prompt
    } cases[] = {
        {"nothing selected", 0, 0, 0, false, false, 16686},
        {"fill: an open outline", 0, 0, 1, false, false, 16687},
        {"fill: closed outlines overlapping without one containing the other", 0, 2, 0, true, false, 16687},
        {"line: two objects", 1, 1, 1, false, false, 16680},
        {"line: a lettering", 1, 0, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old command goes first and the selection is cleared, but the objects of earlier rows
        // stay in the design. They do not count because they are no longer marked.
        view->DeleteCommands(7);
        doc->DeselectAll();
        frame->SetStatusText("");
        beeps.clear();
        std::vector<CElement*> chosen;
        // With overlap, two squares of side 20 start at 10 and 15 and cut into each other.
        // Otherwise they would start 30 apart and stay separate.
        for (int i = 0; i < c.squares; i++)
            chosen.push_back(addSquare(10 + (c.overlap ? 5 * i : 30 * i), 10, 20));
        for (int i = 0; i < c.lines; i++)
            chosen.push_back(addLine(10, 50, 20));
        if (c.lettering) {
            // This lettering lacks the emblem bit, which is why the line type refuses it.
            CEleCharGrp* lettering = new CEleCharGrp;
            lettering->SetLayer(doc->GetCurrentLayer());
            doc->AddElement(lettering);
            chosen.push_back(lettering);
        }
        for (CElement* e : chosen)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
        CCmdStiAuto* cmd = c.family == 0 ? (CCmdStiAuto*)launch<CCmdStiAuto_Fill_Fill>()
                                         : (CCmdStiAuto*)launch<CCmdStiAuto_Line_Walk>();
        EXPECT_EQ(cmd->m_pSource, nullptr);
        EXPECT_EQ(cmd->step, 0);
        // The assertion guards the access to the first beep below; further beeps are not examined.
        ASSERT_FALSE(beeps.empty());
        EXPECT_EQ(beeps[0], (UINT)MB_ICONQUESTION);
        EXPECT_EQ(status(), c.prompt != 0 ? stringOf(c.prompt) : std::string());
        EXPECT_EQ(guideCount(), 3) << "no markers";
        // Enter on a command without a source must do nothing: no object appears and no hand-over
        // is sent.
        pressEnter();
        EXPECT_EQ(stitchCount(), 0);
        EXPECT_EQ(launches.manualEntry, 0);
    }
}

TEST_F(AutoStitchCommand, ALineTypeStitchesOneOpenOutline)
{
    CPly* line = addLine(10, 10, 30);
    select({line});
    CTBStitch* lineBar = frame->GetStitchToolBar();
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));
    // The bar is read again because the call above may have put a new one in its place, and the
    // command must get the current one.
    lineBar = frame->GetStitchToolBar();
    ASSERT_EQ(lineBar->GetTypeId(), ID_STITCH_WALK);
    CCmdStiAuto_Line_Walk* cmd = launch<CCmdStiAuto_Line_Walk>();
    EXPECT_EQ(cmd->m_pSource, line);
    EXPECT_EQ(cmd->m_bEmblem, 0);
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(stitch->GetFamily(), 1050);
    EXPECT_EQ(stitch->GetType(), 1051);
    // A line type links the stitch object to the selected outline itself, as m_pSource is the line
    // and not a group around it.
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), line);
}

TEST_F(AutoStitchCommand, SelectedObjectsOfOtherLayersAreDeselectedAndNeverSources)
{
    CPlygon* here = addSquare(10, 10, 20);
    // One layer above the current one is enough to make the object foreign to the command.
    CPlygon* elsewhere = addSquare(50, 10, 20, doc->GetCurrentLayer() + 1);
    select({here});
    // Still marked from before its layer stopped being the current one.
    elsewhere->SetSelected(TRUE);
    // The launch itself clears the foreign mark and rebuilds the document's selection, so the
    // checks follow without any click or key.
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    EXPECT_FALSE(elsewhere->IsSelected());
    EXPECT_TRUE(here->IsSelected());
    ASSERT_NE(doc->GetSelection(), nullptr);
    EXPECT_EQ(doc->GetSelection()->GetMemberCount(), 1);
    EXPECT_TRUE(doc->GetSelection()->GetFlags() & 0x0400);
    // A fill gathers its outlines in a group of its own. The document's selection group can be
    // deleted and rebuilt while the command runs, so the command must not depend on it.
    CEleGroup* source = DYNAMIC_DOWNCAST(CEleGroup, cmd->m_pSource);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source, doc->GetSelection()) << "the command's own group";
    ASSERT_EQ(source->GetMemberCount(), 1);
    EXPECT_EQ(source->GetFirstMember(), here);
}

TEST_F(AutoStitchCommand, OverTheStitchLimitNothingChanges)
{
    select({addSquare(10, 10, 20)});
    // The design's stitches are not drawn, so that its millions of points cost no time.
    view->SetDisplayMode(kViewShowOutlines);
    CRectD f = frameBox();
    std::vector<double> pairs;
    // The points alternate between two places one unit apart, and their number alone reaches the
    // limit. Any further stitch is then too many.
    for (int i = 0; i < kDesignStitchLimit; i++) {
        pairs.push_back(f.left + 1 + (i % 2));
        pairs.push_back(f.bottom + 1);
    }
    doc->AddStitchObject(makeStitch(pairs, doc->GetCurrentLayer()));
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    // The click moves the entry away from its default place and brings the step to 11, so a
    // refusal that resets the command would be noticed.
    cmd->OnLButtonDown(0, CPointD(f.left + 5, f.bottom + 6));
    CPointD entry = cmd->m_entry.GetPoint(), exit = cmd->m_exit.GetPoint();

    pressEnter();
    // The command is still alive after a refusal, so reading its members below is allowed, unlike
    // after a success.
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for another try";
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_EQ(status(), "Stitch Count Out of Range!");
    EXPECT_EQ(launches.manualEntry, 0);
    EXPECT_FALSE(doc->Undo()) << "no undo step";
    EXPECT_EQ(cmd->step, 11);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), entry));
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), exit));
    // Three guide objects and both markers: the refusal has not taken the markers off the view.
    EXPECT_EQ(guideCount(), 5);
}

TEST_F(AutoStitchCommand, TheSelectionRebuiltMeanwhileIsNoConcern)
{
    CPlygon* square = addSquare(10, 10, 20);
    select({square});
    CRectD f = frameBox();
    doc->AddStitchObject(
        makeStitch({f.left + 1, f.bottom + 1, f.left + 3, f.bottom + 4}, doc->GetCurrentLayer()));
    launch<CCmdStiAuto_Fill_Fill>();
    // Both rebuild the document's selection group, deleting the one the command started with.
    view->SendMessage(WM_COMMAND, ID_DISPLAY_ALL_OBJECTS, 0);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    pressEnter();
    ASSERT_EQ(stitchCount(), 2);
    // The new object is appended, so it is the tail; the head is the one added above.
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetTail();
    ASSERT_NE(stitch->GetAttachedList(), nullptr);
    ASSERT_EQ(stitch->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), square);
}

TEST_F(AutoStitchCommand, EnterRefusesWhenTheSourceLeftTheDesignOrTheBarChanged)
{
    CPlygon* square = addSquare(10, 10, 20);
    select({square});
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();

    // Another stitch type picked on the bar: the frame replaces the bar.
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18224));
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);

    // The fill bar again: the values count once more.
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_FILL), 0, 0));
    beeps.clear();
    // The element is taken off the list but not deleted, so the command's group still points to
    // valid memory. What Enter has to find out is that the design no longer contains it.
    doc->GetEleList()->RemoveElement(square);
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16687));
    EXPECT_EQ(stitchCount(), 0);
    // Neither refusal may leave an undo step behind.
    EXPECT_FALSE(doc->Undo());
    // The outline stays allocated: the document's selection may still name it.
}

TEST_F(AutoStitchCommand, ThePopupFinishesCancelsAndShowsTheDisplayOptions)
{
    select({addSquare(10, 10, 20)});
    CCmdStiAuto_Fill_Fill* cmd = launch<CCmdStiAuto_Fill_Fill>();
    menuSeen = MenuSeen();
    // 2006 is the id of the Finish item, whose text is read by the same id in readMenu.
    menuSeen.answer = 2006;
    // The tracker must be set before the right click; a real popup would wait for a user and stop
    // the test.
    AfxSetMenuTracker(readMenu);
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    EXPECT_EQ(menuSeen.finishText, stringOf(16038));
    EXPECT_EQ(menuSeen.cancelText, stringOf(16037));
    EXPECT_EQ(menuSeen.displayText, stringOf(16000));
    // The result is checked only after the waiting messages have been handled, so creation need
    // not be complete when OnRButtonDown returns.
    pumpMessages();
    EXPECT_EQ(stitchCount(), 1) << "Finish creates as Enter does";
}

namespace
{
// A character whose one piece is the outline of a w x h box standing at (x, y).
CEleChar* boxCharacter(double x, double y, double w, double h)
{
    const double pairs[] = {x, y, x + w, y, x + w, y + h, x, y + h};
    CEleChar* c = new CEleChar;
    c->AddMember(new CPlygon(pairs, 4));
    return c;
}

// A character built from a font glyph: its one piece is a column stroke, two rails w long and h
// apart standing at (x, y).
CEleChar* strokeCharacter(double x, double y, double w, double h)
{
    // Both rails are members of the stroke before MakeStrokeGuide is called, so the guide is made
    // with the pair complete.
    CStrike* stroke = new CStrike;
    stroke->AddMember(new CPly(CPointD(x, y), CPointD(x + w, y)));
    stroke->AddMember(new CPly(CPointD(x, y + h), CPointD(x + w, y + h)));
    stroke->MakeStrokeGuide();
    CEleChar* c = new CEleChar;
    c->AddMember(stroke);
    return c;
}
} // namespace

TEST_F(AutoStitchCommand, ALineTypeStitchesAnEmblemPieceByPiece)
{
    CRectD f = frameBox();
    CEleRow* emblem = new CEleRow;
    emblem->AddMember(boxCharacter(f.left + 10, f.bottom + 10, 5, 10));
    emblem->AddMember(boxCharacter(f.left + 20, f.bottom + 10, 5, 10));
    // One bit is appended for each character, so the two calls match the two members.
    emblem->AppendCharBit(0);
    emblem->AppendCharBit(0);
    emblem->SetKind(emblem->GetKind() | 0x0080);
    emblem->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(emblem);
    CDudList* pieces = emblem->GetPieces();
    ASSERT_NE(pieces, nullptr);
    ASSERT_GE(pieces->GetCount(), 2);
    // The end points are read while the list still exists. They are the first point of the first
    // piece and the last point of the last one, where the two markers are expected.
    CPointD firstPoint = ((CElement*)pieces->GetHead())->GetFirstPoint();
    CPointD lastPoint = ((CElement*)pieces->GetTail())->GetLastPoint();
    int pieceCount = pieces->GetCount();
    // The list is the caller's to delete. It is emptied first, so that only the list goes and the
    // pieces remain for the emblem, which is stitched below.
    pieces->RemoveAll();
    delete pieces;
    select({emblem});
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));

    CCmdStiAuto_Line_Walk* cmd = launch<CCmdStiAuto_Line_Walk>();
    ASSERT_EQ(cmd->m_pSource, emblem);
    EXPECT_EQ(cmd->m_bEmblem, 1);
    EXPECT_TRUE(samePoint(cmd->m_entry.GetPoint(), firstPoint));
    EXPECT_TRUE(samePoint(cmd->m_exit.GetPoint(), lastPoint));
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch* container = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(container->GetFamily(), 1070);
    // The container has a type of its own, 1076, while each member carries the line type 1051 as
    // for a single outline.
    EXPECT_EQ(container->GetType(), 1076);
    ASSERT_NE(container->GetMemberList(), nullptr);
    EXPECT_EQ(container->GetMemberList()->GetCount(), pieceCount) << "one member per piece";
    CStitch* first = (CStitch*)container->GetMemberList()->GetHead();
    EXPECT_EQ(first->GetType(), 1051);
    EXPECT_GT(first->GetKnotCount(), 1) << "the piece is stitched";
    // The first member starts at the entry marker, which the command had put on the first point of
    // the first piece.
    EXPECT_TRUE(samePoint(first->Entry().GetPoint(), firstPoint));
    // The container is linked once, to the emblem as a whole and not to its pieces.
    ASSERT_NE(container->GetAttachedList(), nullptr);
    EXPECT_EQ(container->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(container->GetAttachedList()->GetHead(), emblem);
}

// The pieces of a glyph-built emblem are font strokes: each line member runs along its stroke's
// rails.
TEST_F(AutoStitchCommand, ALineTypeStitchesTheStrokesOfAGlyphEmblem)
{
    CRectD f = frameBox();
    CEleRow* emblem = new CEleRow;
    // The strokes start 20 apart and are 8 wide, so the x range of one cannot be mistaken for that
    // of the other.
    const double left[] = {f.left + 10, f.left + 30}, bottom = f.bottom + 10;
    for (double x : left) {
        emblem->AddMember(strokeCharacter(x, bottom, 8, 2));
        emblem->AppendCharBit(0);
    }
    // The result is not kept, because the command has been deleted by the time the call returns.
    lineWalkEmblem(emblem);
    ASSERT_EQ(stitchCount(), 1);
    CStitch* container = (CStitch*)doc->GetStiList()->GetHead();
    ASSERT_NE(container->GetMemberList(), nullptr);
    ASSERT_EQ(container->GetMemberList()->GetCount(), 2);
    int piece = 0;
    for (POSITION pos = container->GetMemberList()->GetHeadPosition(); pos != NULL; piece++) {
        SCOPED_TRACE(piece);
        CStitch* member = (CStitch*)container->GetMemberList()->GetNext(pos);
        // The qualified call takes the count of the member's own knots, which is the right bound
        // for the knot array read next.
        int n = member->CPly::GetKnotCount();
        ASSERT_GT(n, 2) << "the stroke is stitched";
        const CPointD* points = member->GetKnotArray();
        bool onFirstRail = false, onSecondRail = false;
        for (int i = 0; i < n; i++) {
            // With a margin of 0.1, the first member must stay between 9.9 and 18.1 from the
            // frame's left edge, and the second between 29.9 and 38.1.
            EXPECT_GT(points[i].x, left[piece] - 0.1);
            EXPECT_LT(points[i].x, left[piece] + 8.1);
            // The rails lie at bottom and bottom + 2. Each flag is set by one point near its rail,
            // and both are needed, so stitches along a single rail would fail.
            onFirstRail = onFirstRail || std::fabs(points[i].y - bottom) < 0.1;
            onSecondRail = onSecondRail || std::fabs(points[i].y - (bottom + 2)) < 0.1;
        }
        EXPECT_TRUE(onFirstRail && onSecondRail) << "along both rails";
    }
}

TEST_F(AutoStitchCommand, AnEmblemWithoutPiecesIsRefused)
{
    CEleRow* emblem = new CEleRow;
    // The row has no characters, so there is nothing to place the markers on. Unlike plain
    // lettering, which only beeps, it also gets the prompt 16687.
    addSelectedEmblem(emblem);
    CCmdStiAuto_Line_Walk* cmd = launch<CCmdStiAuto_Line_Walk>();
    EXPECT_EQ(cmd->m_pSource, nullptr);
    EXPECT_EQ(cmd->step, 0);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16687));
}

TEST_F(AutoStitchCommand, ThePatternFillTakesTheEditorsPatternAfreshAtEachEnter)
{
    select({addSquare(10, 10, 20)});
    ASSERT_TRUE(frame->CreateTBStitch(0, CTBStitch::TypeIndexOf(0, ID_STITCH_PATTERN_FILL), 0));
    // The current pattern and the editor window are shared by the whole program, so both are
    // cleared before the case without a pattern is tried.
    patFreeCurrentFillPattern();
    patEditorClose();
    // No pattern at launch: the editor opens and the command has no source, so that the launcher
    // discards it.
    CCmdStiAuto_Fill_PatternFill* cmd = launch<CCmdStiAuto_Fill_PatternFill>();
    EXPECT_EQ(cmd->m_pSource, nullptr);
    EXPECT_NE(patEditorGet(), nullptr);
    patEditorClose();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    // The test does the launcher's part here and removes the command that has no source.
    view->DeleteCommands(7);

    // The unique_ptr still owns the pattern after it is applied, and the test goes on using the
    // second one in the same way.
    std::unique_ptr<CFillPattern> first(patternOf(5, 1, 0.5, {10, 30}));
    patApplyFillPattern(first.get());
    cmd = launch<CCmdStiAuto_Fill_PatternFill>();
    ASSERT_NE(cmd->m_pSource, nullptr);
    // The editor shows no pattern by Enter: nothing is created and the editor opens.
    patFreeCurrentFillPattern();
    pressEnter();
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_NE(patEditorGet(), nullptr);
    patEditorClose();
    EXPECT_EQ(view->GetCurrentCmd(), cmd);

    // Another pattern meanwhile: the next Enter takes that one.
    std::unique_ptr<CFillPattern> second(patternOf(6, 1, 0.5, {20, 40}));
    patApplyFillPattern(second.get());
    pressEnter();
    // The editor's pattern is freed before the checks, so the fill must hold a copy that does not
    // depend on it.
    patFreeCurrentFillPattern();
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Fill_PatternFill* stitch =
        DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetFamily(), 1010);
    EXPECT_EQ(stitch->GetType(), 1015);
    ASSERT_NE(stitch->GetFillPattern(), nullptr);
    EXPECT_NE(stitch->GetFillPattern(), second.get()) << "a copy of its own";
    EXPECT_EQ(stitch->GetFillPattern()->Compare(second.get()), 0);
}

TEST_F(AutoStitchCommand, TheLineMotifTakesTheCurrentMotifAndRefusesAnEmblem)
{
    CPly* line = addLine(10, 10, 30);
    select({line});
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_SPECIAL), 0, 0));
    // The current motif and the library window are shared by the whole program and may be left
    // from elsewhere, so the case without a motif starts by clearing both.
    motifFreeCurrent();
    motifLibraryClose();
    CCmdStiAuto_Line_Motif* cmd = launch<CCmdStiAuto_Line_Motif>();
    EXPECT_EQ(cmd->m_pSource, nullptr) << "the launcher discards it";
    EXPECT_EQ(status(), "Can't find a motif file");
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_NE(motifLibraryGet(), nullptr) << "the Motif Library opens";
    motifLibraryClose();
    view->DeleteCommands(7);

    // Two strokes make one polyline through their knots.
    CPly first(CPointD(0, 0), CPointD(2, 0)), second(CPointD(2, 1), CPointD(4, 1));
    CDudList strokes;
    strokes.AddTail(&first);
    strokes.AddTail(&second);
    motifSetCurrentFromList(&strokes);
    cmd = launch<CCmdStiAuto_Line_Motif>();
    ASSERT_EQ(cmd->m_pSource, line);
    ASSERT_NE(cmd->m_pMotif, nullptr);
    EXPECT_EQ(cmd->m_pMotif->GetCount(), 1);
    // The current motif is dropped after the launch, and Enter still works because the command
    // keeps its own. The pattern fill does the opposite and asks for its pattern at each Enter.
    motifFreeCurrent();
    pressEnter();
    ASSERT_EQ(stitchCount(), 1) << "the motif held since the start";
    CStitch_Line_Motif* stitch = DYNAMIC_DOWNCAST(CStitch_Line_Motif, doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetFamily(), 1080);
    EXPECT_EQ(stitch->GetType(), 1055);
    ASSERT_NE(stitch->GetMotifElements(), nullptr);
    EXPECT_EQ(stitch->GetMotifElements()->GetCount(), 1);

    // An emblem: a beep and nothing created; the command stays.
    CRectD f = frameBox();
    CEleRow* emblem = new CEleRow;
    emblem->AddMember(boxCharacter(f.left + 10, f.bottom + 40, 5, 10));
    emblem->AppendCharBit(0);
    // A line type accepts one object only, so the line used before must not remain selected beside
    // the emblem.
    doc->DeselectAll();
    addSelectedEmblem(emblem);
    motifSetCurrentFromList(&strokes);
    cmd = launch<CCmdStiAuto_Line_Motif>();
    motifFreeCurrent();
    ASSERT_EQ(cmd->m_bEmblem, 1);
    beeps.clear();
    // The success above has already been counted, so the refusal is measured against this value
    // and not against 0.
    int launched = launches.manualEntry;
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_EQ(launches.manualEntry, launched) << "no hand-over as after a success";
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
}

TEST_F(AutoStitchCommand, TheMotifFillHandsItsMotifToTheNewFill)
{
    select({addSquare(10, 10, 20)});
    CPly stroke(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0));
    CDudList strokes;
    strokes.AddTail(&stroke);
    motifSetCurrentFromList(&strokes);
    CCmdStiAuto_Fill_Motif* cmd = launch<CCmdStiAuto_Fill_Motif>();
    // The motif the command holds must outlive the current one, so that is freed before Enter.
    motifFreeCurrent();
    ASSERT_NE(cmd->m_pSource, nullptr);
    ASSERT_NE(cmd->m_pMotif, nullptr);
    // The pointer is noted before Enter, since the command is gone afterwards. Finding the same
    // list in the new fill shows that ownership moved: the command's end must not free it.
    CDudList* held = cmd->m_pMotif;
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    // No bar of its own is offered for it: the fill bar it was launched with gives the codes.
    CStitch_Fill_Motif* stitch = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetMotifElements(), held) << "the command's motif, taken over";
}

TEST_F(AutoStitchCommand, AnEmblemsLineIsCountedByItsPiecesAgainstTheStitchLimit)
{
    // The design is one stitch short of the limit; the container's own point list is empty, its
    // pieces' stitches are not.
    view->SetDisplayMode(kViewShowOutlines);
    CRectD f = frameBox();
    std::vector<double> pairs;
    // One point fewer than the limit leaves room for a single stitch, and a stitched box outline
    // needs more. Counting only the container's own empty list would let it pass.
    for (int i = 0; i < kDesignStitchLimit - 1; i++) {
        pairs.push_back(f.left + 1 + (i % 2));
        pairs.push_back(f.bottom + 1);
    }
    doc->AddStitchObject(makeStitch(pairs, doc->GetCurrentLayer()));
    CEleRow* emblem = new CEleRow;
    emblem->AddMember(boxCharacter(f.left + 10, f.bottom + 10, 5, 10));
    emblem->AppendCharBit(0);
    // The returned pointer is valid here because Enter is refused and the command remains the
    // current one.
    CCmdStiAuto_Line_Walk* cmd = lineWalkEmblem(emblem);
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_EQ(status(), "Stitch Count Out of Range!");
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    // The refused container must leave no undo step, just as with a plain fill.
    EXPECT_FALSE(doc->Undo());
}
