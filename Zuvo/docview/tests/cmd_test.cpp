// The command base: the double-click and Enter fallbacks, Enter's stitch launch from a command
// that ends itself, the common popup menu, the design frame tests, the dirty rectangles, and the
// view state and status panes given back when a command is deleted.
#include "Zuvo/docview/cmd.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "platform/mfc/tests/poisoned_heap.h"
#include "platform/win32/appmessages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// A command that counts its finishes; finishing ends it when asked (as a command does that sends
// 1254 or runs a document operation that deletes the view's commands).
class CFinishingCmd : public CCmd3
{
public:
    CFinishingCmd(CZuvoView* v, int* finishes, bool endsItself, BYTE launch)
        : CCmd3(v), m_finishes(finishes), m_endsItself(endsItself)
    {
        // A nonzero value asks Enter to send the create-stitches tool command after the finish;
        // the Enter test below counts that message.
        launchStitchesOnEnter = launch;
    }
    short OnFinish() override
    {
        (*m_finishes)++;
        // The view deletes its commands here, this object among them when it is the current one.
        // The count is therefore raised first, through a pointer to the test's own local, and no
        // member is touched after the call.
        if (m_endsItself)
            view->DeleteCommands(7);
        return 1;
    }
    int* m_finishes;
    bool m_endsItself;
};

// A snapshot taken while the menu is up. The texts are copied into strings, so the tests can read
// them after the menu is gone.
struct MenuSeen {
    int calls = 0;
    UINT createStitches = 0; // state of ID_RUN_CREATE_STITCHES
    std::string cutText;     // the text of 57635, Cut
    std::string displayText; // the entry at position 2
    UINT firstDisplayId = 0;
    UINT flags = 0;
    UINT answer = 0;
};
// Global because the menu tracker is a plain function that gets no context from the test; SetUp
// resets it so calls do not add up across tests.
MenuSeen seen;

// Takes the place of the popup menu's display: it records what the user would have seen and
// returns the ID of the item to be taken as chosen. The default answer 0 chooses nothing.
UINT readMenu(CMenu* menu, UINT flags, int, int, CWnd*)
{
    seen.calls++;
    seen.flags = flags;
    seen.createStitches = menu->GetMenuState(ID_RUN_CREATE_STITCHES, MF_BYCOMMAND);
    char text[256] = {};
    GetMenuStringA(menu->m_hMenu, 57635, text, sizeof text, MF_BYCOMMAND);
    seen.cutText = text;
    // Read by position, because an entry that opens a submenu has no command ID to look it up by.
    GetMenuStringA(menu->m_hMenu, 2, text, sizeof text, MF_BYPOSITION);
    seen.displayText = text;
    // GetSubMenu gives null for an entry without a submenu, and firstDisplayId then keeps its
    // former value, 0 after SetUp.
    if (CMenu* display = menu->GetSubMenu(2))
        seen.firstDisplayId = display->GetMenuItemID(0);
    return seen.answer;
}
} // namespace

class CommandBase : public CommandViewTest
{
protected:
    AFX_MENUTRACKER previousTracker = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        seen = MenuSeen();
        // The previous tracker is kept so that TearDown can put it back; otherwise later tests
        // would still run into readMenu.
        previousTracker = AfxSetMenuTracker(readMenu);
    }
    void TearDown() override
    {
        AfxSetMenuTracker(previousTracker);
        CommandViewTest::TearDown();
    }
    // Takes the head of the auxiliary list as the design frame, with an unchecked cast, so the
    // list must not be empty. Returning a copy keeps tests from altering the document's own
    // rectangle.
    CRectD frameRect()
    {
        CRectD* frame = (CRectD*)doc->GetAuxList()->GetHead();
        return *frame;
    }
};

TEST_F(CommandBase, ACommandWithoutADoubleClickOfItsOwnIsFinishedByIt)
{
    int finishes = 0;
    view->SetCurrentCmd(new CFinishingCmd(view, &finishes, false, 0));
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(finishes, 1);
}

// Covers both launch settings with and without a command that ends itself. The last row is the
// delicate one: the launch flag lives in the command, so it has to be known before the finish
// deletes that object.
TEST_F(CommandBase, EnterFinishesAndLaunchesStitchCreationOnceEvenWhenTheCommandEndsItself)
{
    struct Case {
        const char* name;
        BYTE launch;
        bool endsItself;
    };
    const Case cases[] = {
        {"plain", 0, false},
        {"plain, ends itself", 0, true},
        {"drawing command", 1, false},
        {"drawing command, ends itself", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame collects messages across cases, so the list is emptied to make the counts
        // below belong to this case.
        frame->m_messages.clear();
        int finishes = 0;
        view->SetCurrentCmd(new CFinishingCmd(view, &finishes, c.endsItself, c.launch));
        view->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), c.launch ? 1 : 0);
        // The first count looks for the create-stitches ID, this one for tool commands of whatever
        // ID; equal results show that no other tool was launched.
        EXPECT_EQ(frame->count(kMsgToolCommand), c.launch ? 1 : 0);
        EXPECT_EQ(view->GetCurrentCmd() == NULL, c.endsItself);
        // In the rows where the command outlives Enter it is still current, so it is removed
        // before the next one is set. The argument selects what goes: 2 is used for the current
        // command, 4 for the handle command, and 7 covers both.
        view->DeleteCommands(7);
    }
}

TEST_F(CommandBase, BackspaceTakesBackTheLastInput)
{
    struct CTakingBack : CCmd3 {
        explicit CTakingBack(CZuvoView* v) : CCmd3(v) {}
        void OnBackspace() override { taken++; }
        short OnFinish() override
        {
            finished++;
            return 1;
        }
        int taken = 0, finished = 0;
    };
    CTakingBack* cmd = new CTakingBack(view);
    view->SetCurrentCmd(cmd);
    // The key handler is called directly, without the view. The letter that follows shows that an
    // ordinary key neither takes back input nor finishes the command.
    cmd->OnKeyDown(VK_BACK, 1, 0);
    cmd->OnKeyDown('A', 1, 0);
    EXPECT_EQ(cmd->taken, 1);
    EXPECT_EQ(cmd->finished, 0);
}

TEST_F(CommandBase, TheCommonMenuGreysCreateStitchesWithoutASelection)
{
    CCmd3* cmd = new CCmd3(view);
    view->SetCurrentCmd(cmd);
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.flags & TPM_RIGHTBUTTON);
    EXPECT_TRUE(seen.createStitches & MF_GRAYED);
    EXPECT_EQ(seen.cutText, stringOf(16033));
    EXPECT_EQ(seen.displayText, stringOf(16000));
    EXPECT_EQ(seen.firstDisplayId, 2435u) << "the display entry keeps its submenu";

    CRectD* box = new CRectD(10, 10, 20, 20);
    box->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(box);
    box->SetSelected(TRUE);
    // SetSelected marks just the element; the document's selection, on which the menu's state
    // depends, has to be rebuilt from those marks.
    doc->RebuildSelection();
    ASSERT_NE(doc->GetSelection(), nullptr);
    seen.answer = 2491; // hold x
    cmd->OnRButtonDown(0, 10, 10);
    EXPECT_FALSE(seen.createStitches & MF_GRAYED);
    // The chosen item comes back through the message queue, so the queue is run before the axis
    // lock is read.
    pumpMessages();
    EXPECT_EQ(view->GetAxisLock(), 1) << "the chosen item reaches the view as a command";
}

TEST_F(CommandBase, FrameTests)
{
    CCmd3* cmd = new CCmd3(view);
    view->SetCurrentCmd(cmd);
    CRectD frame = frameRect();
    // The frame's lower left corner is at the origin, so its right and top sides serve directly as
    // width and height.
    double w = frame.right, h = frame.top;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    struct Case {
        double x, y;
        BOOL outside;
    };
    // Points on the border count as inside: (0, 0) and (w, h) pass, while 0.1 beyond the top or
    // left side does not.
    const Case points[] = {{w / 2, h / 2, FALSE}, {0, h / 2, FALSE},      {w, h, FALSE},
                           {0, 0, FALSE},         {w / 2, h + 0.1, TRUE}, {-0.1, 0, TRUE}};
    for (const Case& c : points)
        EXPECT_EQ(cmd->IsPointOutsideFrame(CPointD(c.x, c.y)), c.outside) << c.x << ", " << c.y;

    // The same holds for rectangles: one equal to the frame fits, and 0.001 too much on the right
    // is already outside.
    CRectD whole(0, 0, w, h), over(0, 0, w + 0.001, h), inner(1, 1, 2, 2);
    EXPECT_FALSE(cmd->IsRectOutsideFrame(&whole));
    EXPECT_TRUE(cmd->IsRectOutsideFrame(&over));
    EXPECT_FALSE(cmd->IsOutsideFrame(&inner));
    CElement empty; // no box
    EXPECT_TRUE(cmd->IsOutsideFrame(&empty));

    CDudList list;
    list.AddTail(&inner);
    EXPECT_FALSE(cmd->IsAnyOutsideFrame(&list));
    // One element outside is enough for the whole list, even though the first one fits.
    list.AddTail(&over);
    EXPECT_TRUE(cmd->IsAnyOutsideFrame(&list));
    // Both rectangles live on the stack, so they are taken out of the list without being deleted.
    list.RemoveAll();
}

TEST_F(CommandBase, DirtyRectanglesJoinThePreviousOne)
{
    CCmd3* cmd = new CCmd3(view);
    view->SetCurrentCmd(cmd);
    CViewMapping* mapping = view->GetMapping();
    CPointD a(10, 10), b(20, 15), c(30, 30);
    CPoint pa = mapping->DesignToDeviceOffset(a), pc = mapping->DesignToDeviceOffset(c);

    // The 5 is half the side in pixels, giving a square of 10 by 10 around the point. With no
    // earlier rectangle there is nothing to join.
    CRect* first = cmd->AddDirtySquare(a, 5);
    EXPECT_EQ(*first, CRect(pa.x - 5, pa.y - 5, pa.x + 5, pa.y + 5)) << "the square alone at first";

    CRect* joined = cmd->AddDirtyRect(b, c);
    // DeviceRectOf hands out a new rectangle that the caller deletes, unlike the two AddDirty
    // calls, whose results are left alone here. The margin of 1 matches what AddDirtyRect uses by
    // itself.
    CRect* fresh = cmd->DeviceRectOf(b, c, 1);
    CRect expected;
    expected.UnionRect(CRect(pa.x - 5, pa.y - 5, pa.x + 5, pa.y + 5), fresh);
    EXPECT_EQ(*joined, expected);
    // What is remembered is the new rectangle alone, not the union, so the area to repaint does
    // not keep growing from call to call.
    EXPECT_EQ(*cmd->prevDirtyRect, *fresh);
    // Design y grows upwards and device y downwards: b at 15 lies below c at 30 on the screen, so
    // taking the points in order would put top under bottom.
    EXPECT_LT(fresh->top, fresh->bottom) << "normalised";
    delete fresh;

    CRectD box(20, 15, 30, 30);
    CRect* element = cmd->DeviceRectOfElement(&box, 0);
    CRect* points = cmd->DeviceRectOf(CPointD(20, 15), c, 0);
    EXPECT_EQ(*element, *points);
    delete element;
    delete points;

    // The distance is the larger of the two offsets, not the straight line: offsets of 30 and 40
    // pixels give 40, not 50.
    EXPECT_EQ(cmd->PixelDistance(a, c), std::max(std::abs(pc.x - pa.x), std::abs(pc.y - pa.y)));
}

TEST_F(CommandBase, DeletingACommandGivesBackTheViewModeAndFlags)
{
    view->SetViewMode(0);
    view->SetViewFlags(0);
    // Created after the mode and flags are set to 0, since the values expected back are those from
    // before the command.
    view->SetCurrentCmd(new CCmd3(view));
    // A stitch command switches the view as it works.
    view->SetViewMode(1);
    view->SetViewFlags(10);
    view->DeleteCommands(2);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), 0);
}

using CommandBaseInMainFrame = ProgramFramesTest;

TEST_F(CommandBaseInMainFrame, StatusPanesOfCommands)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();

    CCmd4* handle = new CCmd4(view);
    view->SetHandleCmd(handle);
    CPointD shown(3, 4);
    handle->ShowMeasure(&shown, 1);
    // The point is read as a size, x as width and y as height, each with two decimals.
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), " w:3.00, h:4.00");
    view->DeleteCommands(4);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), "") << "a handle command clears the measure";

    // Deleting any command shows the selection's size.
    CRectD* box = new CRectD(10, 10, 22, 15);
    box->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(box);
    box->SetSelected(TRUE);
    view->SetCurrentCmd(new CCmd3(view));
    view->DeleteCommands(2);
    // The size comes from the selected box: 22 - 10 = 12 wide and 15 - 10 = 5 high.
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), " w:12.00, h:5.00");

    CCmd3* cmd = new CCmd3(view);
    view->SetCurrentCmd(cmd);
    // A prompt given by string ID and one given as text both land in pane 0, the later replacing
    // the earlier.
    cmd->ShowPrompt(16003);
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), stringOf(16003));
    cmd->ShowPromptText("Pick a point");
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), "Pick a point");
    view->DeleteCommands(7);
}
