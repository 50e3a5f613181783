// The selection tool driven through the view as a user does: clicks that cycle through
// overlapping objects, Shift and Ctrl, the band, the Ctrl-drag outline completed by Enter, Space
// or a double click and dropped by Escape or the right button, Enter while idle, the option bar's
// select all, none and by colour, the mirror commands and the lettering border colour; objects
// of other layers are never picked.
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdselect.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "platform/win32/appmessages.h"

#include <string>
#include <vector>

namespace
{
// SetUp makes layer 1 current, so objects put on this layer lie under the clicks and bands but
// must stay out of the result.
const int kOtherLayer = 7;

// Changes the calling thread's key table, which GetKeyState reads. The messages sent by mouse()
// and key() leave that table alone, so a test that needs Shift or Ctrl held during a key press has
// to set it here.
void setKey(int key, bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit marks a key as down. Writing 0 also clears the low toggle bit.
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// The command menu as it was offered; no item is chosen.
int menuGreyed17560 = -1;
// Leaves 1 for a greyed item and 0 for an enabled one, while -1 means that no menu came up.
// GetMenuState answers 0xFFFFFFFF for an item that is absent, which also has the grey bit, so a
// missing item reads as 1. Returning 0 reports that nothing was chosen.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuGreyed17560 = (menu->GetMenuState(ID_RUN_CREATE_STITCHES, MF_BYCOMMAND) & MF_GRAYED) ? 1 : 0;
    return 0;
}

// A command that keeps the selection to itself: no mirror while it is current.
class CKeepingCmd : public CCmd3
{
public:
    explicit CKeepingCmd(CZuvoView* v) : CCmd3(v) {}
    // Refuses whatever operation is asked about, as the argument is ignored. The mirror test
    // relies on this to get a beep and an unchanged line.
    BOOL AllowsDocOperation(UINT) override { return FALSE; }
};
} // namespace

// Fixture that puts objects at offsets from o, sends window messages to the view and reads the
// outcome back from the document's two lists. Coordinates go through the view's mapping, so the
// tests do not depend on the zoom.
class Selection : public CommandViewTest
{
protected:
    CPointD o; // a corner well inside the design frame
    // SetUp swaps in its own menu tracker and beep listener and keeps the earlier ones here for
    // TearDown to put back.
    AFX_MENUTRACKER previousTracker = NULL;
    AppBeepListener previousBeep = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        ASSERT_NE(view, nullptr);
        CRectD frameBox = *(CRectD*)doc->GetAuxList()->GetHead();
        // With o 10 in from the left and bottom edges, more than 80 remains to the right of it and
        // above it. The farthest point used by these tests is (80, 70), so they all stay within
        // the frame.
        ASSERT_GT(frameBox.Width(), 90);
        ASSERT_GT(frameBox.Height(), 90);
        o = CPointD(frameBox.left + 10, frameBox.bottom + 10);
        doc->SetCurrentLayer(1);
        previousTracker = AfxSetMenuTracker(readMenu);
        previousBeep = appSetBeepListener(recordBeep);
        beeps.clear();
        // Shift and Ctrl start released, since a key left down in the thread's table would change
        // how a selection is made.
        for (int key : {VK_SHIFT, VK_CONTROL})
            setKey(key, false);
    }
    void TearDown() override
    {
        // The key table belongs to the thread and outlives the test. CtrlHeldAtCompletionToggles
        // ends with both keys still down, so they are released here for the next test.
        for (int key : {VK_SHIFT, VK_CONTROL})
            setKey(key, false);
        AfxSetMenuTracker(previousTracker);
        appSetBeepListener(previousBeep);
        CommandViewTest::TearDown();
    }

    CPointD at(double x, double y) const { return CPointD(o.x + x, o.y + y); }
    // The result is rounded to whole pixels, so a click lands near the design point and not
    // exactly on it. A test that compares positions closely has to convert the pixel back.
    CPoint pixel(CPointD p) { return view->GetMapping()->DesignToClient(p); }

    // Objects relative to o, added to the document and made selectable as the document does.
    CElement* addLine(double x0, double y0, double x1, double y1, int layer = 1)
    {
        CPly* line = new CPly(at(x0, y0), at(x1, y1));
        return add(line, layer);
    }
    CElement* addSquare(double x0, double y0, double size, int layer = 1)
    {
        CPointD corners[4] = {at(x0, y0), at(x0 + size, y0), at(x0 + size, y0 + size), at(x0, y0 + size)};
        // The polygon is given an array from the heap, not the local one, which ends with this
        // function.
        CPlygon* square = new CPlygon(new CPointD[4]{corners[0], corners[1], corners[2], corners[3]}, 4);
        square->SetKind(ELEKIND_CLOSED);
        return add(square, layer);
    }
    // Layer and bounding box are set before the element joins the document, and the selection is
    // rebuilt last, when the list already holds it. The returned pointer is for checking; the
    // document holds the element and the tests do not delete it.
    CElement* add(CElement* e, int layer)
    {
        e->SetLayer(layer);
        e->ComputeBoundingBox();
        doc->AddElement(e);
        doc->RebuildSelection();
        return e;
    }
    // Stitch objects go to a list of their own, so selected() reports them after the outlines
    // whatever the order of creation.
    CStitch* addStitch(double x0, double y0, double x1, double y1, int layer = 1)
    {
        CPointD a = at(x0, y0), b = at(x1, y1);
        CStitch* s = makeStitch({a.x, a.y, b.x, b.y}, layer);
        s->ComputeBoundingBox();
        doc->AddStitchObject(s);
        doc->RebuildSelection();
        return s;
    }
    // Goes through the tool message, as a press on the tool does. The cast gives null when another
    // command or none is current, which is why callers assert the result.
    CCmd3Select* install()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_SELECT);
        return DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd());
    }

    void mouse(UINT message, UINT flags, CPointD p)
    {
        CPoint c = pixel(p);
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    // Takes raw client pixels, for tests where the exact pixel distance matters and rounding from
    // design units would blur it.
    void mousePixel(UINT message, UINT flags, CPoint c)
    {
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    void click(CPointD p, UINT keys = 0)
    {
        mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, p);
        // The button flag is missing on release because Windows reports the buttons as they are
        // after the event.
        mouse(WM_LBUTTONUP, keys, p);
    }
    // A drag through the points with the button held (Ctrl with lasso), released at the last.
    void drag(std::vector<CPointD> path, UINT keys = 0)
    {
        // The path must hold at least one point. The last point gets both a move and the release,
        // so a path of five points gives one press, four moves and one release.
        mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, path.front());
        for (size_t i = 1; i < path.size(); i++)
            mouse(WM_MOUSEMOVE, MK_LBUTTON | keys, path[i]);
        mouse(WM_LBUTTONUP, keys, path.back());
    }
    // Sends the key-down message alone, with a repeat count of 1. It carries no Shift or Ctrl
    // state; setKey supplies that.
    void key(UINT k) { view->SendMessage(WM_KEYDOWN, k, 1); }

    // Outlines come first and stitch objects second, each in list order. Expected vectors must
    // follow that order and not the order of the clicks. A list that does not exist yet is
    // skipped.
    std::vector<CElement*> selected()
    {
        std::vector<CElement*> out;
        for (CDudList* list : {doc->GetEleList(), doc->GetStiList()})
            for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;) {
                CElement* e = (CElement*)list->GetNext(pos);
                if (e->IsSelected())
                    out.push_back(e);
            }
        return out;
    }
};

TEST_F(Selection, TheSelectToolIsInstalledInModeZeroWithFlagsZero)
{
    // Flags and mode start at other values, so the zeros checked below must come from installing
    // the tool.
    view->SetViewFlags(10);
    view->SetViewMode(1);
    CCmd3Select* cmd = install();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), 0);
    EXPECT_EQ(cmd->state, CCmd3Select::kIdle);
}

TEST_F(Selection, ClicksCycleThroughOverlappingObjectsOfTheCurrentLayerOnly)
{
    // Two crossing outlines and a stitch object through their crossing; an outline of another
    // layer passes there too.
    CElement* a = addLine(0, 0, 20, 20);
    CElement* b = addLine(0, 20, 20, 0);
    CStitch* s = addStitch(0, 10, 20, 10);
    CElement* other = addLine(10, 0, 10, 20, kOtherLayer);
    ASSERT_NE(install(), nullptr);

    // Five clicks on one point run through the three candidates and wrap round: the fourth gives a
    // again and the fifth b. The order is that of selected(), outlines before the stitch object.
    const std::vector<CElement*> expected = {a, b, s, a, b};
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        click(at(10, 10));
        EXPECT_EQ(selected(), std::vector<CElement*>{expected[i]});
    }
    // At x = 2 line a is at y = 2, while b is at 18, the stitch at 10 and the other outline at x =
    // 10, so a alone is within reach.
    click(at(2, 2));
    EXPECT_EQ(selected(), std::vector<CElement*>{a}) << "where only one lies it is picked";
    // The point (10, 1) lies on the other layer's outline, and the nearest object of the current
    // layer is several units away. The click therefore counts as one on nothing and drops a, which
    // was selected.
    click(at(10, 1));
    EXPECT_TRUE(selected().empty()) << "the other layer's outline is never picked";
    EXPECT_FALSE(other->IsSelected());
}

TEST_F(Selection, ShiftKeepsTheSelectionAndAPlainClickOnNothingClearsIt)
{
    CElement* a = addLine(0, 0, 20, 0);
    CElement* b = addLine(0, 30, 20, 30);
    ASSERT_NE(install(), nullptr);
    click(at(10, 0));
    click(at(10, 30), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<CElement*>{a, b}));
    // Halfway between the lines, 15 from each, so neither is hit.
    click(at(10, 15), MK_SHIFT);
    EXPECT_EQ(selected().size(), 2u) << "a Shift-click on nothing keeps the selection";
    ASSERT_NE(doc->GetSelection(), nullptr);
    click(at(10, 15));
    EXPECT_TRUE(selected().empty());
    // An empty selection is a null object, not an object without members, so callers have to test
    // for it.
    EXPECT_EQ(doc->GetSelection(), nullptr);
}

TEST_F(Selection, CtrlClickTogglesOneObject)
{
    CElement* a = addLine(0, 0, 20, 0);
    CElement* b = addLine(0, 30, 20, 30);
    ASSERT_NE(install(), nullptr);
    click(at(10, 0));
    // Ctrl without movement is a toggle and opens no outline. The first such click adds b, and the
    // next one, on the selected a, takes it out.
    click(at(10, 30), MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<CElement*>{a, b}));
    click(at(10, 0), MK_CONTROL);
    EXPECT_EQ(selected(), std::vector<CElement*>{b});
}

TEST_F(Selection, ThreePixelsIsAClickAndFourStartTheBand)
{
    CCmd3Select* cmd = install();
    ASSERT_NE(cmd, nullptr);
    CPoint press = pixel(at(40, 40));
    mousePixel(WM_LBUTTONDOWN, MK_LBUTTON, press);
    EXPECT_EQ(view->GetViewMode(), 1) << "no handle commands while the button is down";
    // Three pixels on both axes are about 4.2 pixels along the diagonal, longer than the 4 pixels
    // of the next move, yet they start no band. The threshold thus holds for each axis and not for
    // the distance.
    mousePixel(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 3, press.y - 3));
    EXPECT_EQ(cmd->band, nullptr);
    mousePixel(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 4, press.y));
    ASSERT_NE(cmd->band, nullptr);
    EXPECT_EQ(cmd->band->GetColor(), 247u);
    EXPECT_EQ(cmd->band->GetPenStyle(), PS_DOT);
    // While it is shown the band is also the last entry of the view's feedback list. The release
    // must clear both the command's pointer and the list entry.
    EXPECT_EQ(view->GetFeedbackList()->GetTail(), cmd->band);
    mousePixel(WM_LBUTTONUP, 0, CPoint(press.x + 4, press.y));
    EXPECT_EQ(cmd->band, nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(cmd->state, CCmd3Select::kIdle);
    EXPECT_EQ(view->GetViewMode(), 0);
}

TEST_F(Selection, ABandSelectsOnlyTheObjectsItEncloses)
{
    CElement* inside = addSquare(5, 5, 10);
    // Spans 20 to 40, so a band ending at 30 crosses it and does not enclose it.
    CElement* cut = addSquare(20, 20, 20);
    CStitch* stitch = addStitch(5, 20, 15, 20);
    CElement* otherLayer = addSquare(6, 6, 5, kOtherLayer);
    ASSERT_NE(install(), nullptr);
    // The band covers (2, 2) to (30, 30). It encloses the first square (5 to 15), the stitch at y
    // = 20 and the small square of the other layer, which its layer keeps out.
    drag({at(2, 2), at(10, 10), at(30, 30)});
    EXPECT_EQ(selected(), (std::vector<CElement*>{inside, stitch}));
    EXPECT_FALSE(cut->IsSelected());
    EXPECT_FALSE(otherLayer->IsSelected());

    // A band with Shift adds; without, it starts afresh.
    drag({at(18, 18), at(30, 30), at(45, 45)}, MK_SHIFT);
    // The band from 18 to 45 encloses just the square cut before. Shift keeps the two objects
    // already selected, which makes three.
    EXPECT_EQ(selected().size(), 3u);
    drag({at(18, 18), at(30, 30), at(45, 45)});
    EXPECT_EQ(selected(), std::vector<CElement*>{cut});
}

// The outline of a Ctrl-drag: a right triangle at o with legs of 60 mm.
class Lasso : public Selection
{
protected:
    CElement* inside = NULL;     // a square within the triangle
    CElement* corner = NULL;     // within the triangle's box, outside the triangle
    CEleCharGrp* letters = NULL; // the same, but a lettering: chosen by its box
    CStitch* stitch = NULL;      // within the triangle
    CElement* otherLayer = NULL; // within the triangle, on another layer
    // Set by SetUp. The Escape test sets it to null once the view has ended the command, and then
    // installs the tool again.
    CCmd3Select* cmd = NULL;

    void SetUp() override
    {
        Selection::SetUp();
        inside = addSquare(5, 5, 10);
        // The long side of the triangle runs along x + y = 60. The nearest corner of this square
        // adds up to 80 and that of the lettering to 70, so both lie beyond it, though inside the
        // box from 0 to 60.
        corner = addSquare(40, 40, 10);
        letters = new CEleCharGrp;
        CPointD k[4] = {at(35, 35), at(45, 35), at(45, 45), at(35, 45)};
        letters->AddMember(new CPlygon(new CPointD[4]{k[0], k[1], k[2], k[3]}, 4));
        add(letters, 1);
        stitch = addStitch(5, 20, 15, 20);
        otherLayer = addSquare(6, 6, 5, kOtherLayer);
        cmd = install();
        ASSERT_NE(cmd, nullptr);
    }
    // Drags the outline with Ctrl; it stays open after the release.
    void drawTriangle()
    {
        drag({at(0, 0), at(30, 0), at(60, 0), at(30, 30), at(0, 60)}, MK_CONTROL);
        ASSERT_NE(cmd->polygon, nullptr);
        // The press gives one knot and each of the four moves another; the release on the last
        // point adds none. Two of the five lie in the middle of a side, so the shape is still a
        // triangle.
        ASSERT_EQ(cmd->polygon->GetKnotCount(), 5);
        EXPECT_EQ(view->GetFeedbackList()->GetTail(), (CElement*)cmd->polygon);
        EXPECT_EQ(cmd->state, CCmd3Select::kPressed) << "the outline stays open after the release";
    }
};

TEST_F(Lasso, EnterSpaceOrDoubleClickCompleteIt)
{
    const char* ways[] = {"Enter", "Space", "double click"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        // The previous way left three objects selected, so each pass has to start from an empty
        // selection.
        doc->DeselectAll();
        drawTriangle();
        EXPECT_TRUE(selected().empty()) << "nothing is chosen before the outline is complete";
        if (std::string(way) == "Enter") {
            key(VK_RETURN);
        } else if (std::string(way) == "Space") {
            // The view pans with Space; the command completes the outline with it.
            cmd->OnKeyDown(VK_SPACE, 1, 0);
        } else {
            // Windows delivers a double click as press, release, double-click message and release,
            // so all four are sent, on the last knot of the outline.
            mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(0, 60));
            mouse(WM_LBUTTONUP, 0, at(0, 60));
            mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, at(0, 60));
            mouse(WM_LBUTTONUP, 0, at(0, 60));
        }
        // The square in the corner of the triangle's box is left out, while the lettering, also
        // outside the triangle, is taken.
        EXPECT_EQ(selected(), (std::vector<CElement*>{inside, letters, stitch}));
        EXPECT_EQ(cmd->polygon, nullptr);
        EXPECT_EQ(cmd->state, CCmd3Select::kIdle);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0);
        // Enter sends this message when the command is idle, so the count shows that the key was
        // used up by the open outline.
        EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 0)
            << "a completing Enter starts no stitch creation";
    }
}

TEST_F(Lasso, CtrlHeldAtCompletionToggles)
{
    // Starts with one selected object inside the triangle and one outside it, so that toggling and
    // keeping can be told apart.
    inside->SetSelected(TRUE);
    corner->SetSelected(TRUE);
    doc->RebuildSelection();
    drawTriangle();
    // Shift keeps what lies outside; Ctrl toggles what lies inside.
    setKey(VK_SHIFT, true);
    // The keys are set after the drawing, as they matter at completion, and through the thread's
    // table, because a key-down message has no modifier flags.
    setKey(VK_CONTROL, true);
    key(VK_RETURN);
    // The inside square was selected and is toggled off, the lettering and the stitch are toggled
    // on, and the corner square stays because of Shift.
    EXPECT_EQ(selected(), (std::vector<CElement*>{corner, letters, stitch}));
}

TEST_F(Lasso, EscapeOrTheRightButtonDropsItWithoutChangingTheSelection)
{
    // This square lies outside the triangle. Completing the outline by mistake would select other
    // objects, so an unchanged selection proves that it was dropped.
    corner->SetSelected(TRUE);
    doc->RebuildSelection();
    const char* ways[] = {"Escape", "right button"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        if (cmd == NULL)
            cmd = install();
        drawTriangle();
        if (std::string(way) == "Escape") {
            key(VK_ESCAPE);
            EXPECT_EQ(view->GetCurrentCmd(), nullptr) << "Escape ends the command through the view";
            EXPECT_GE(frame->count(kMsgDefaultTool), 1);
            // The view has ended the command, so the pointer must not be used again; null makes
            // the next pass install the tool anew.
            cmd = NULL;
        } else {
            // Reset to -1 so that a 0 can only come from the menu opened by this click. The item
            // is enabled here because the corner square is selected.
            menuGreyed17560 = -1;
            mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(30, 30));
            EXPECT_EQ(menuGreyed17560, 0) << "the command menu follows, Create Stitches enabled";
            EXPECT_EQ(cmd->polygon, nullptr);
            EXPECT_EQ(cmd->state, CCmd3Select::kIdle);
            EXPECT_EQ(view->GetViewMode(), 0);
        }
        EXPECT_EQ(selected(), std::vector<CElement*>{corner});
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    }
}

TEST_F(Lasso, AfterTheRightButtonANewDragStartsAtItsOwnPress)
{
    drawTriangle();
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(30, 30));
    // The press reaches the command as a whole pixel, so the expected point makes the same trip to
    // pixels and back. Compared with (70, 70) itself, the tolerance of 1e-6 could fail from
    // rounding alone.
    CPointD press = view->GetMapping()->DeviceToDesign(pixel(at(70, 70)).x, pixel(at(70, 70)).y);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(70, 70));
    mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(80, 70));
    ASSERT_NE(cmd->polygon, nullptr);
    // The first knot is the new press and not (0, 0), where the dropped outline began.
    EXPECT_NEAR(cmd->polygon->GetKnot(0).x, press.x, 1e-6);
    EXPECT_NEAR(cmd->polygon->GetKnot(0).y, press.y, 1e-6);
}

TEST_F(Lasso, RightButtonWithoutASelectionGreysCreateStitches)
{
    // The fixture adds objects but selects none, in contrast to the test above where the same item
    // is enabled.
    menuGreyed17560 = -1;
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(30, 30));
    EXPECT_EQ(menuGreyed17560, 1);
}

TEST_F(Selection, EnterWhileIdleStartsStitchCreationOnce)
{
    ASSERT_NE(install(), nullptr);
    // Installing the tool may leave messages in the frame's record, so it is emptied before the
    // key is sent.
    frame->m_messages.clear();
    key(VK_RETURN);
    // The first count takes tool messages of any id and the second those for stitch creation. Both
    // being 1 rules out a further tool message beside it.
    EXPECT_EQ(frame->count(kMsgToolCommand), 1);
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 1);
}

TEST_F(Selection, OptionBarSelectsAllNoneAndByColourOnTheCurrentLayer)
{
    CElement* red = addLine(0, 0, 20, 0);
    CElement* blue = addLine(0, 30, 20, 30);
    CStitch* stitch = addStitch(0, 50, 20, 50);
    CElement* otherLayer = addLine(0, 60, 20, 60, kOtherLayer);
    red->SetColor(3);
    stitch->SetColor(3);
    blue->SetColor(5);
    otherLayer->SetColor(3);
    CCmd3Select* current = install();
    ASSERT_NE(current, nullptr);

    view->SendMessage(kMsgToolCommand, 0, ID_SELECT_ALL);
    EXPECT_EQ(selected(), (std::vector<CElement*>{red, blue, stitch}));
    EXPECT_EQ(view->GetCurrentCmd(), current) << "the throwaway tools leave the current command";

    view->SendMessage(kMsgToolCommand, 0, ID_SELECT_NONE);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(doc->GetSelection(), nullptr);

    // Blue has colour 5 and is selected beforehand, so its absence from the result shows that
    // selecting by colour starts afresh and does not add.
    blue->SetSelected(TRUE);
    doc->RebuildSelection();
    view->SetCurrentColorIndex(3);
    ASSERT_EQ(view->GetCurrentColor(), 3);
    view->SendMessage(kMsgToolCommand, 0, ID_SELECT_CURRENT_COLOR);
    EXPECT_EQ(selected(), (std::vector<CElement*>{red, stitch}));
    EXPECT_EQ(view->GetCurrentCmd(), current);
}

TEST_F(Selection, SelectAllFromTheMenuAlsoPressesTheDefaultTool)
{
    CElement* a = addLine(0, 0, 20, 0);
    frame->m_messages.clear();
    // The same id arrives here as a menu command and not as a tool message, and this route also
    // notifies the frame.
    view->SendMessage(WM_COMMAND, ID_SELECT_ALL, 0);
    EXPECT_EQ(selected(), std::vector<CElement*>{a});
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
}

TEST_F(Selection, MirrorCommandsGoThroughTheSelectToolUnlessTheCommandRefuses)
{
    // A selected line from (0, 0) to (10, 5): mirrored left to right its first knot goes to
    // x = 10, top to bottom to y = 5 (the box stays where it is).
    addLine(0, 0, 10, 5)->SetSelected(TRUE);
    doc->RebuildSelection();
    // Looks up the selected object on each call, so it works whether a mirror alters the object or
    // replaces it. Unless exactly one is selected it answers (-1, -1), which matches none of the
    // expected values.
    auto firstKnot = [&]() {
        std::vector<CElement*> now = selected();
        return now.size() == 1 ? now[0]->GetKnot(0) - o : CPointD(-1, -1);
    };
    // No command, the select tool, another command: each mirrors.
    view->SendMessage(WM_COMMAND, ID_MIRROR_SELECTION_HORIZONTALLY, 0);
    EXPECT_NEAR(firstKnot().x, 10, 1e-9);
    ASSERT_NE(install(), nullptr);
    view->SendMessage(WM_COMMAND, ID_MIRROR_SELECTION_VERTICALLY, 0);
    EXPECT_NEAR(firstKnot().y, 5, 1e-9);
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3(view));
    // The second left-to-right mirror takes the first knot from x = 10 back to 0.
    view->SendMessage(WM_COMMAND, ID_MIRROR_SELECTION_HORIZONTALLY, 0);
    EXPECT_NEAR(firstKnot().x, 0, 1e-9);
    EXPECT_TRUE(beeps.empty());

    view->DeleteCommands(7);
    view->SetCurrentCmd(new CKeepingCmd(view));
    view->SendMessage(WM_COMMAND, ID_MIRROR_SELECTION_VERTICALLY, 0);
    // The knot is at y = 5 from the earlier vertical mirror; one more would have moved it to 0.
    // The single beep recorded is the only sign of the refusal.
    EXPECT_NEAR(firstKnot().y, 5, 1e-9) << "a command keeping the selection refuses the mirror";
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
}

TEST_F(Selection, BorderColourTakesOneUndoStepForFlaggedLetteringStitchesOnly)
{
    CCmd3Select* cmd = install();
    ASSERT_NE(cmd, nullptr);
    // The lettering starts with one ordinary stitch member, so the colour command finds nothing it
    // applies to.
    CStitch_Font* plain = new CStitch_Font;
    plain->NewMemberGroup()->AddMember(makeStitch({o.x, o.y, o.x + 5, o.y}));
    plain->SetLayer(1);
    doc->AddStitchObject(plain);
    plain->SetSelected(TRUE);
    doc->RebuildSelection();
    cmd->OnCommand(0, 2002);
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL)) << "no border member, no undo step";

    CStitch* border = makeStitch({o.x, o.y + 5, o.x + 5, o.y + 5});
    // The kind flag is what the command looks for: the call that did nothing above creates an undo
    // step once this member is in the group.
    border->SetKind(ELEKIND_BORDER);
    plain->GetMemberGroup()->AddMember(border);
    cmd->OnCommand(1, 2002);
    EXPECT_FALSE(undoCanUndo(doc->GetUndoRing(), NULL)) << "only plain commands are taken";
    cmd->OnCommand(0, 2002);
    EXPECT_TRUE(undoCanUndo(doc->GetUndoRing(), NULL));
}

TEST(SelectionLetteringColour, TheSetterKeepsTheIndexBelow32AndAnswersThePreviousOne)
{
    int initial = CCmd3Select::GetLetteringColorIndex();
    // 35 is stored as 35 - 32 = 3. The index is shared by the whole program, so the last call puts
    // the initial value back for other tests.
    EXPECT_EQ(CCmd3Select::SetLetteringColorIndex(35), initial);
    EXPECT_EQ(CCmd3Select::GetLetteringColorIndex(), 3);
    EXPECT_EQ(CCmd3Select::SetLetteringColorIndex(initial), 3);
}

// In the program's own frames the selection tool is the view's default tool, and a pick shows
// the selection in the status bar.
using SelectionInMainFrame = ProgramFramesTest;

TEST_F(SelectionInMainFrame, APickShowsTheSelectionAndItsSize)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();
    // The fit is marked as pending and UpdateWindow paints at once, so the mapping is settled
    // before the click position is worked out from it.
    view->GetMapping()->m_fitPending = 1;
    view->InvalidateRect(NULL, FALSE);
    view->UpdateWindow();
    // Nothing here presses the tool, so the command must have been installed when the document was
    // opened.
    ASSERT_NE(DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd()), nullptr);

    CRectD frameBox = *(CRectD*)doc->GetAuxList()->GetHead();
    CPointD a(frameBox.left + 10, frameBox.bottom + 10), b(frameBox.left + 30, frameBox.bottom + 10);
    CPly* line = new CPly(a, b);
    // The line takes the document's current layer, without which the tool would not pick it.
    line->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(line);
    doc->RebuildSelection();
    // The middle of a level line running from 10 to 30, which accounts for the width of 20.00 and
    // height of 0.00 in the status bar.
    CPoint c = view->GetMapping()->DesignToClient(CPointD(frameBox.left + 20, frameBox.bottom + 10));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "1 objects selected, 0 stitches selected");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), " w:20.00, h:0.00");
    view->DeleteCommands(7);
}
