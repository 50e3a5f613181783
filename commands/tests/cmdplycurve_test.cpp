// Drawing polylines and curves point by point through the view: the element each way of finishing
// gives, the switches between straight and curved pieces, taking back points, the start marker,
// the refusals at the design frame, Enter when idle, the popup menu and the view's tool ids.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdplycurve.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <string>
#include <vector>

namespace
{
// What readMenu found in the popup menu shown last, and in answer the id it returns as the user's
// choice; 0 stands for a menu closed without choosing. There is one global instance because the
// tracker is a plain function without access to the fixture, so SetUp has to reset it before each
// test.
struct MenuSeen {
    int calls = 0;
    UINT createStitches = 0, selectAll = 0;
    std::string toggleText, takeBackText, passText, displayText;
    UINT passId = 0;
    UINT answer = 0;
};
MenuSeen seen;

// The argument how is MF_BYCOMMAND or MF_BYPOSITION and decides whether item is read as a command
// id or as a zero-based index. The buffer starts zeroed, so an item that does not exist gives an
// empty string, and a text longer than 255 bytes is cut.
std::string itemText(HMENU menu, UINT item, UINT how)
{
    char text[256] = {};
    GetMenuStringA(menu, item, text, sizeof text, how);
    return text;
}

// Takes the place of showing the menu: it reads the items while the menu still exists and returns
// at once, so no test waits for a real user. Each call overwrites the texts and states of the one
// before; only calls adds up.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    HMENU m = menu->m_hMenu;
    seen.calls++;
    // For an item that is not in the menu GetMenuState returns all bits set, MF_GRAYED among them.
    // The idle check that MF_GRAYED is clear therefore also shows that the item is there.
    seen.createStitches = menu->GetMenuState(ID_RUN_CREATE_STITCHES, MF_BYCOMMAND);
    seen.selectAll = menu->GetMenuState(ID_SELECT_ALL, MF_BYCOMMAND);
    seen.toggleText = itemText(m, 2221, MF_BYCOMMAND);
    seen.takeBackText = itemText(m, 2222, MF_BYCOMMAND);
    // This item is found by its position because its id changes with the pass flag, between 17676
    // and 17677. Reading the id separately shows which of the two the menu offers.
    seen.passText = itemText(m, 2, MF_BYPOSITION);
    seen.passId = GetMenuItemID(m, 2);
    seen.displayText = itemText(m, 7, MF_BYPOSITION);
    return seen.answer;
}

// Compares the runtime class itself, so an object of a derived class does not pass. This matters
// for pieces: the command holds them as CPly pointers even when the object is a CCurve. A null
// object gives false, which lets lastElement() be passed unchecked.
bool isExactly(CObject* object, CRuntimeClass* cls)
{
    return object != NULL && object->GetRuntimeClass() == cls;
}

// One input of the user: a click, a pointer move, a key, or a command id to the command.
struct Step {
    enum Kind { Click, Move, Enter, Id } kind;
    double u, v; // the point as fractions of the design frame
    int dx;      // then this many pixels to the right
    UINT id;
};
Step click(double u, double v, int dx = 0)
{
    return {Step::Click, u, v, dx, 0};
}
// A move carries no button, so it only shifts the rubber band and places no point.
Step move(double u, double v, int dx = 0)
{
    return {Step::Move, u, v, dx, 0};
}
// The id goes straight to the current command's OnCommand. The view's own handling of tool ids is
// left out here; start() and the test of the tool ids go through that.
Step command(UINT id)
{
    return {Step::Id, 0, 0, 0, id};
}
const Step kEnter = {Step::Enter, 0, 0, 0, 0};
} // namespace

// Drives the command the way a user does: steps given as fractions of the design frame become
// client pixels and are sent to the view as window messages. Expected knots are computed from the
// same pixels through the same mapping, so the tests do not depend on zoom or window size.
class PolylineDrawing : public CommandViewTest
{
protected:
    AppBeepListener previousBeeps = NULL;
    AFX_MENUTRACKER previousTracker = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        beeps.clear();
        seen = MenuSeen();
        // Both hooks return the one installed before. It is kept so that TearDown can put it back,
        // otherwise later tests would go on reporting to these recorders.
        previousBeeps = appSetBeepListener(recordBeep);
        previousTracker = AfxSetMenuTracker(readMenu);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeeps);
        AfxSetMenuTracker(previousTracker);
        CommandViewTest::TearDown();
    }

    // The command as the view's polyline tool installs it.
    CCmd3DrawPlyCurve* start(UINT tool = ID_TOOL_POLYLINE)
    {
        // SendMessage returns after the view has handled the tool id, so the new command can be
        // fetched on the next line.
        view->SendMessage(kMsgToolCommand, 0, tool);
        CCmd* cmd = view->GetCurrentCmd();
        // An ASSERT cannot be used in a function that returns a value, so a wrong class is
        // reported here but does not stop the caller.
        EXPECT_TRUE(isExactly(cmd, RUNTIME_CLASS(CCmd3DrawPlyCurve)));
        return (CCmd3DrawPlyCurve*)cmd;
    }
    // The client pixel at fractions (u, v) of the design frame from its bottom left corner.
    CPoint pixel(double u, double v, int dx = 0)
    {
        // The head of the auxiliary list is read as the design frame's rectangle. Fractions
        // outside 0 to 1 lie off the frame: u = 1.2 is a fifth of its width beyond the right edge.
        CRectD frame = *(CRectD*)doc->GetAuxList()->GetHead();
        CPointD p(frame.left + u * (frame.right - frame.left), frame.bottom + v * (frame.top - frame.bottom));
        CPoint c = view->GetMapping()->DesignToClient(p);
        // The shift is added after the mapping, so it is an exact number of screen pixels at
        // whatever zoom the view has.
        return CPoint(c.x + dx, c.y);
    }
    // The design point the view hands on for a client pixel.
    CPointD designAt(CPoint c) { return view->GetMapping()->DeviceToDesign(c.x, c.y); }
    // The result has been rounded to a whole pixel and mapped back, so it can differ slightly from
    // the exact fraction. A click suffers the same rounding, which is why knots can be compared
    // with a tolerance of 1e-9.
    CPointD designAt(double u, double v, int dx = 0) { return designAt(pixel(u, v, dx)); }

    // A single click. A double click is a different sequence of messages, so the test for it sends
    // them one by one.
    void press(CPoint c)
    {
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    }
    // Sends the key going down only. F4 is tested with WM_KEYUP, so those tests send their message
    // themselves.
    void key(UINT vk) { view->SendMessage(WM_KEYDOWN, vk, 1); }
    void run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Click:
                press(pixel(s.u, s.v, s.dx));
                break;
            case Step::Move: {
                CPoint c = pixel(s.u, s.v, s.dx);
                view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
                break;
            }
            case Step::Enter:
                key(VK_RETURN);
                break;
            case Step::Id:
                // The current command is asked for at each step, so the id reaches whichever
                // command is installed by then.
                view->GetCurrentCmd()->OnCommand(0, s.id);
                break;
            }
        }
    }
    // The document may have no element list yet, which counts as no elements. After that check
    // lastElement() can read the tail without meeting a null list.
    int elementCount()
    {
        CDudList* list = doc->GetEleList();
        return list != NULL ? (int)list->GetCount() : 0;
    }
    CElement* lastElement() { return elementCount() > 0 ? (CElement*)doc->GetEleList()->GetTail() : NULL; }
    // The count is asserted before the loop, so the index stays valid for both sides. A failed
    // ASSERT leaves only this helper and the calling test goes on, so tests that use the element
    // afterwards assert on it themselves.
    static void expectKnots(CElement* e, std::vector<CPointD> knots)
    {
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->GetKnotCount(), (int)knots.size());
        for (int i = 0; i < (int)knots.size(); i++) {
            EXPECT_NEAR(e->GetKnot(i).x, knots[i].x, 1e-9) << "knot " << i;
            EXPECT_NEAR(e->GetKnot(i).y, knots[i].y, 1e-9) << "knot " << i;
        }
    }
};

// Every way of finishing: the element added, its pieces and their knots (the rubber band that
// follows the pointer is never part of it).
TEST_F(PolylineDrawing, FinishingGivesTheElementOfTheOutlineDrawn)
{
    struct Piece {
        CRuntimeClass* cls;
        int knots;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        CRuntimeClass* cls;
        std::vector<Piece> pieces; // the members of a compound, else the element itself
    };
    // nearA is two pixels right of a, inside the three pixels within which the start marker shows.
    // Clicking there closes an outline that has enough points.
    const Step a = click(0.2, 0.2), b = click(0.5, 0.3), c = click(0.6, 0.6), nearA = click(0.2, 0.2, 2);
    // A closed polyline drops the closing click: four clicks give a CPlygon of three knots. A
    // piece with only its start point placed still ends with two knots, as in the third case from
    // the end, where c ends the curve as its third knot and starts the polyline. Where a curve
    // follows a polyline, both hold the knot they share: a, b and then b, c.
    const Case cases[] = {
        {"polyline", {a, b, c, move(0.7, 0.7), kEnter}, RUNTIME_CLASS(CPly), {{RUNTIME_CLASS(CPly), 3}}},
        {"curve",
         {command(ID_TOOL_CURVE), a, b, c, move(0.7, 0.7), kEnter},
         RUNTIME_CLASS(CCurve),
         {{RUNTIME_CLASS(CCurve), 3}}},
        {"polyline of four knots closed",
         {a, b, c, nearA, kEnter},
         RUNTIME_CLASS(CPlygon),
         {{RUNTIME_CLASS(CPlygon), 3}}},
        {"polyline of three knots stays open as drawn",
         {a, b, nearA, kEnter},
         RUNTIME_CLASS(CPly),
         {{RUNTIME_CLASS(CPly), 3}}},
        {"curve closed",
         {command(ID_TOOL_CURVE), a, b, c, nearA, kEnter},
         RUNTIME_CLASS(CClsCurve),
         {{RUNTIME_CLASS(CClsCurve), 3}}},
        {"start point only, pointer near it",
         {a, move(0.2, 0.2, 1), kEnter},
         RUNTIME_CLASS(CPly),
         {{RUNTIME_CLASS(CPly), 2}}},
        {"polyline then curve",
         {a, b, command(ID_TOOL_CURVE), c, move(0.7, 0.7), kEnter},
         RUNTIME_CLASS(CCompound),
         {{RUNTIME_CLASS(CPly), 2}, {RUNTIME_CLASS(CCurve), 2}}},
        {"curve then polyline from the next click",
         {command(ID_TOOL_CURVE), a, b, command(ID_TOOL_POLYLINE), c, move(0.7, 0.7), kEnter},
         RUNTIME_CLASS(CCompound),
         {{RUNTIME_CLASS(CCurve), 3}, {RUNTIME_CLASS(CPly), 2}}},
        {"polyline then curve, closed",
         {a, b, command(ID_TOOL_CURVE), c, nearA, kEnter},
         RUNTIME_CLASS(CClsCompound),
         {{RUNTIME_CLASS(CPly), 2}, {RUNTIME_CLASS(CCurve), 3}}},
    };
    // Values set before any command starts, so the colour and layer checks below show that the
    // finished element takes them from the view and the document.
    view->SetCurrentColorIndex(5);
    doc->SetCurrentLayer(3);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        CCmd3DrawPlyCurve* cmd = start();
        run(t.steps);
        ASSERT_EQ(elementCount(), 1);
        CElement* e = lastElement();
        ASSERT_TRUE(isExactly(e, t.cls)) << e->GetRuntimeClass()->m_lpszClassName;
        // A closed compound is read through a CCompound pointer as well. For other classes the
        // single entry in pieces describes the element itself.
        if (t.cls == RUNTIME_CLASS(CCompound) || t.cls == RUNTIME_CLASS(CClsCompound)) {
            CDudList* members = ((CCompound*)e)->GetMemberList();
            // Asserted so that the index into t.pieces cannot run past its end in the loop.
            ASSERT_EQ(members->GetCount(), (int)t.pieces.size());
            int i = 0;
            for (POSITION pos = members->GetHeadPosition(); pos != NULL; i++) {
                CElement* m = (CElement*)members->GetNext(pos);
                EXPECT_TRUE(isExactly(m, t.pieces[i].cls)) << "piece " << i;
                EXPECT_EQ(m->GetKnotCount(), t.pieces[i].knots) << "piece " << i;
            }
        } else {
            EXPECT_EQ(e->GetKnotCount(), t.pieces[0].knots);
        }
        EXPECT_EQ(e->GetColor(), 5u);
        EXPECT_EQ(e->GetLayer(), 3);
        EXPECT_TRUE(e->IsSelected()) << "outlines are shown";
        EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for the next outline";
        // The command is examined before the undo below, because Undo ends the view's commands and
        // cmd must not be used after it.
        EXPECT_EQ(cmd->outline, nullptr);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(elementCount(), 0) << "one undo step";
        // Leaves no command behind, so the next case starts without an outline, mode or pass flag
        // from this one.
        view->DeleteCommands(7);
    }
}

// The moves put the rubber band at (0.7, 0.7) before the switch and at (0.1, 0.9) before Enter.
// Neither point may turn up among the knots; only the three clicks do, with the middle one in both
// pieces.
TEST_F(PolylineDrawing, PlacedPointsAreTheKnots)
{
    start();
    run({click(0.2, 0.2), click(0.5, 0.3), move(0.7, 0.7), command(ID_TOOL_CURVE), click(0.6, 0.6),
         move(0.1, 0.9), kEnter});
    ASSERT_TRUE(isExactly(lastElement(), RUNTIME_CLASS(CCompound)));
    CCompound* outline = (CCompound*)lastElement();
    // The switch ends the polyline at its last placed point, where the curve starts.
    expectKnots(outline->GetFirstMember(), {designAt(0.2, 0.2), designAt(0.5, 0.3)});
    expectKnots(outline->GetLastMember(), {designAt(0.5, 0.3), designAt(0.6, 0.6)});
}

TEST_F(PolylineDrawing, DoubleClickAddsItsPointAndFinishes)
{
    start();
    CPoint a = pixel(0.3, 0.3), b = pixel(0.6, 0.4);
    press(a);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of
    // WM_LBUTTONDOWN. The first press has already placed b, so this message has to finish without
    // placing b again: the result is a, b and not a, b, b.
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    expectKnots(lastElement(), {designAt(a), designAt(b)});

    // With nothing drawn the double click's own press starts the outline it finishes.
    doc->Undo(); // it ends the view's commands
    start();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ASSERT_EQ(elementCount(), 1);
    EXPECT_TRUE(isExactly(lastElement(), RUNTIME_CLASS(CPly)));
    // The pointer has not moved since the press, so the start point and the end of the rubber band
    // are the same point, and the polyline has two equal knots.
    expectKnots(lastElement(), {designAt(b), designAt(b)});
}

// Mode 1 draws curves and mode 0 polylines. Going from polyline to curve splits the outline at
// once, while going back only records the mode and waits for a click.
TEST_F(PolylineDrawing, F4SplitsTheOutlineAtTheLastPlacedPoint)
{
    CCmd3DrawPlyCurve* cmd = start();
    run({click(0.2, 0.2), click(0.5, 0.3), move(0.7, 0.7)});
    view->SendMessage(WM_KEYUP, VK_F4, 1);
    EXPECT_EQ(cmd->mode, 1);
    ASSERT_EQ(cmd->outline->GetMemberCount(), 2);
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CCurve)));
    expectKnots(cmd->outline->GetFirstMember(), {designAt(0.2, 0.2), designAt(0.5, 0.3)});
    // The new piece takes over the rubber band where the pointer is, at (0.7, 0.7), and starts at
    // the last click instead of there.
    expectKnots(cmd->piece, {designAt(0.5, 0.3), designAt(0.7, 0.7)});

    // Back to polyline: the curve goes on until the next click.
    view->SendMessage(WM_KEYUP, VK_F4, 1);
    EXPECT_EQ(cmd->mode, 0);
    // The mode already says polyline while the current piece is still the curve, so the two can
    // differ until the next click. That click at (0.8, 0.8) ends the curve and begins the third
    // piece.
    EXPECT_EQ(cmd->outline->GetMemberCount(), 2);
    run({click(0.8, 0.8)});
    EXPECT_EQ(cmd->outline->GetMemberCount(), 3);
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CPly)));
}

TEST_F(PolylineDrawing, CurveBeforeTheFirstClickStartsWithACurve)
{
    CCmd3DrawPlyCurve* cmd = start(ID_TOOL_CURVE);
    // The mode is set before any outline exists; the first click then creates a piece of that
    // kind.
    EXPECT_EQ(cmd->mode, 1);
    run({click(0.2, 0.2)});
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CCurve)));
    // Polyline chosen while the curve holds only its start point: the next click ends the curve
    // and starts the polyline.
    run({command(ID_TOOL_POLYLINE), click(0.4, 0.4)});
    // The click at (0.4, 0.4) gives the curve its second point and is also the start of the
    // polyline, so no piece is left with its start point alone.
    ASSERT_EQ(cmd->outline->GetMemberCount(), 2);
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CPly)));
}

// Before the first Backspace the piece has four knots: three clicks and the rubber band. Backspace
// takes the last click, the third knot, and leaves the band as the last one.
TEST_F(PolylineDrawing, BackspaceTakesBackThePlacedPoints)
{
    CCmd3DrawPlyCurve* cmd = start();
    run({click(0.2, 0.2), click(0.5, 0.3), click(0.6, 0.6), move(0.7, 0.7)});
    key(VK_BACK);
    // The last placed point goes; the rubber band stays at the pointer.
    expectKnots(cmd->piece, {designAt(0.2, 0.2), designAt(0.5, 0.3), designAt(0.7, 0.7)});

    // A curve piece holding only its start point goes, and the polyline resumes at the pointer.
    run({command(ID_TOOL_CURVE), move(0.9, 0.1)});
    // The switch cut the polyline at (0.5, 0.3) and started the curve there, so that one point
    // belongs to both pieces.
    ASSERT_EQ(cmd->outline->GetMemberCount(), 2);
    key(VK_BACK);
    ASSERT_EQ(cmd->outline->GetMemberCount(), 1);
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CPly)));
    // Both are checked because they are separate: mode is what the user has chosen, pieceMode the
    // kind of the current piece. Leaving mode at 1 would make the next click start a curve again.
    EXPECT_EQ(cmd->mode, 0);
    EXPECT_EQ(cmd->pieceMode, 0);
    // Taking back the shared point (0.5, 0.3) removes it from the polyline too, so only the start
    // point and the rubber band remain.
    expectKnots(cmd->piece, {designAt(0.2, 0.2), designAt(0.9, 0.1)});

    // The first piece's start point takes the outline with it (here through the popup's item).
    view->SendMessage(WM_COMMAND, ID_CMD_UNDO_POINT, 0);
    EXPECT_EQ(cmd->outline, nullptr);
    EXPECT_EQ(cmd->piece, nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    key(VK_BACK); // nothing left to take back
    EXPECT_EQ(elementCount(), 0);
}

TEST_F(PolylineDrawing, PassPointChangesATwoKnotCurveAndStartsANewPieceOnALongerOne)
{
    CCmd3DrawPlyCurve* cmd = start(ID_TOOL_CURVE);
    run({click(0.2, 0.2)});
    // Kept to tell a piece changed in place from a new one. It stays valid after the second piece
    // starts, because the first remains a member of the outline.
    CPly* first = cmd->piece;
    EXPECT_FALSE(first->GetKind() & ELEKIND_THROUGH_KNOTS);
    run({command(ID_CURVE_THROUGH_POINTS)});
    EXPECT_EQ(cmd->piece, first) << "changed in place";
    EXPECT_TRUE(first->GetKind() & ELEKIND_THROUGH_KNOTS);
    EXPECT_EQ(cmd->outline->GetMemberCount(), 1);

    run({click(0.4, 0.3), click(0.5, 0.6), move(0.7, 0.7), command(ID_CURVE_AROUND_POINTS)});
    ASSERT_EQ(cmd->outline->GetMemberCount(), 2);
    // The curve held three placed points and the rubber band at (0.7, 0.7). The switch drops the
    // band and ends the piece at the last click, so the parts already drawn keep their flag.
    expectKnots(first, {designAt(0.2, 0.2), designAt(0.4, 0.3), designAt(0.5, 0.6)});
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CCurve)));
    EXPECT_FALSE(cmd->piece->GetKind() & ELEKIND_THROUGH_KNOTS);
    // The new curve's second knot waits at its start point, not at the pointer, until the next
    // move. This differs from the F4 split, where the band stays at the pointer.
    expectKnots(cmd->piece, {designAt(0.5, 0.6), designAt(0.5, 0.6)});

    // A polyline piece only records the flag for the curves to come.
    run({command(ID_TOOL_POLYLINE), click(0.6, 0.6), command(ID_CURVE_THROUGH_POINTS)});
    EXPECT_TRUE(isExactly(cmd->piece, RUNTIME_CLASS(CPly)));
    // Two curves and the polyline make three. Setting the flag during a polyline adds no piece,
    // and the curve begun next shows that it was recorded.
    EXPECT_EQ(cmd->outline->GetMemberCount(), 3);
    run({command(ID_TOOL_CURVE), click(0.7, 0.6)});
    EXPECT_TRUE(cmd->piece->GetKind() & ELEKIND_THROUGH_KNOTS);
}

TEST_F(PolylineDrawing, StartMarkerShowsWithinThreePixelsOfTheFirstPoint)
{
    CCmd3DrawPlyCurve* cmd = start();
    run({click(0.3, 0.3), click(0.6, 0.3)});
    CDudList* feedback = view->GetFeedbackList();
    EXPECT_NE(feedback->Find(cmd->outline), nullptr);
    // The pointer is at (0.6, 0.3), far from the first point, yet the marker is in the list.
    // Whether it is shown therefore has to be read from its flags, as the loop below does.
    EXPECT_NE(feedback->Find(&cmd->startMarker), nullptr);
    EXPECT_EQ(cmd->startMarker.GetPoint().x, designAt(0.3, 0.3).x);
    // The limit is tested on both sides: 3 pixels still counts as near, 4 does not, and the
    // direction makes no difference.
    const struct {
        int dx;
        bool shown;
    } cases[] = {{0, true}, {3, true}, {-3, true}, {4, false}, {40, false}};
    for (const auto& c : cases) {
        run({move(0.3, 0.3, c.dx)});
        EXPECT_EQ((cmd->startMarker.GetFlags() & 0x0004) != 0, c.shown) << c.dx << " pixels";
    }
}

TEST_F(PolylineDrawing, EnterWhenIdleStartsStitchCreation)
{
    CCmd3DrawPlyCurve* cmd = start();
    frame->m_messages.clear(); // the design's opening pressed the default tool
    key(VK_RETURN);
    // The first count finds the stitch creation tool, the second covers tool messages with any id.
    // Both being 1 means that nothing else was launched.
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 1);
    EXPECT_EQ(frame->count(kMsgToolCommand), 1);
    EXPECT_EQ(elementCount(), 0);

    // While drawing, Enter finishes without launching anything.
    frame->m_messages.clear();
    run({click(0.2, 0.2), click(0.4, 0.4), kEnter});
    EXPECT_EQ(frame->count(kMsgToolCommand), 0);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
}

TEST_F(PolylineDrawing, OutlineLeavingTheFrameStaysInProgress)
{
    CCmd3DrawPlyCurve* cmd = start();
    // A click off the frame is refused.
    run({click(1.2, 0.5)});
    // Not even a start point is kept, so the command is as idle as before the click.
    EXPECT_EQ(cmd->outline, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});

    // A finish whose rubber band left the frame is refused: the outline stays to be corrected.
    beeps.clear();
    // The move off the frame is accepted without a beep, so the single beep recorded comes from
    // Enter.
    run({click(0.5, 0.5), move(1.3, 0.5), kEnter});
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(elementCount(), 0);
    EXPECT_FALSE(doc->Undo()) << "no undo step";
    ASSERT_NE(cmd->outline, nullptr);
    // The outline and its start marker, as while drawing.
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 2);
    expectKnots(cmd->piece, {designAt(0.5, 0.5), designAt(1.3, 0.5)});

    // With one point placed, the end of the rubber band becomes the second knot. That is why its
    // position decides whether the outline can be finished, and why moving it back to u = 0.9 is
    // enough.
    run({move(0.9, 0.5), kEnter});
    ASSERT_EQ(elementCount(), 1);
    expectKnots(lastElement(), {designAt(0.5, 0.5), designAt(0.9, 0.5)});
}

TEST_F(PolylineDrawing, ColourChangeRecoloursTheOutlineInProgress)
{
    CCmd3DrawPlyCurve* cmd = start();
    run({click(0.2, 0.2), click(0.4, 0.4)});
    view->SetCurrentColorIndex(7);
    // The outline and its current piece each hold a colour, so the change has to reach both.
    EXPECT_EQ(cmd->outline->GetColor(), 7u);
    EXPECT_EQ(cmd->piece->GetColor(), 7u);
}

TEST_F(PolylineDrawing, SwitchingToolsDiscardsTheUnfinishedOutline)
{
    // Starting from mode 0 makes the change visible: the command sets 1 while it is active and
    // puts the old value back when it is deleted.
    view->SetViewMode(0);
    start();
    run({click(0.2, 0.2), click(0.4, 0.4)});
    EXPECT_EQ(view->GetViewMode(), 1);
    view->DeleteCommands(7);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(elementCount(), 0);
    EXPECT_FALSE(doc->Undo());
}

TEST_F(PolylineDrawing, PopupMenuFollowsTheModeAndThePassFlag)
{
    CCmd3DrawPlyCurve* cmd = start();
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.toggleText, stringOf(16201));
    EXPECT_EQ(seen.takeBackText, stringOf(16202));
    EXPECT_EQ(seen.passId, 17676u);
    EXPECT_EQ(seen.passText, stringOf(16203));
    EXPECT_EQ(seen.displayText, stringOf(16000));
    EXPECT_FALSE(seen.createStitches & MF_GRAYED) << "idle";
    EXPECT_FALSE(seen.selectAll & MF_GRAYED);

    run({click(0.2, 0.2), command(ID_CURVE_THROUGH_POINTS)});
    // The tracker now answers with the id of the toggle item, as if the user had picked it from
    // this second menu.
    seen.answer = 2221;
    cmd->OnRButtonDown(0, 10, 10);
    EXPECT_TRUE(seen.createStitches & MF_GRAYED) << "drawing";
    EXPECT_TRUE(seen.selectAll & MF_GRAYED);
    EXPECT_EQ(seen.passId, 17677u);
    EXPECT_EQ(seen.passText, stringOf(16200));
    // The mode is read only after the queue has been emptied, so a choice passed on as a posted
    // message has arrived by then.
    pumpMessages();
    EXPECT_EQ(cmd->mode, 1) << "the chosen toggle reaches the command through the view";

    seen.answer = 0;
    cmd->OnRButtonDown(0, 10, 10);
    // The toggle item changes its text with the mode: string 16201 while polylines are drawn,
    // 16204 once curves are.
    EXPECT_EQ(seen.toggleText, stringOf(16204));
}

TEST_F(PolylineDrawing, ToolIdsKeepACommandThatIsDrawing)
{
    CCmd3DrawPlyCurve* cmd = start();
    run({click(0.2, 0.2), click(0.4, 0.4)});
    // A temporary tool is set so that the test can see the tool id clear it while the drawing
    // command itself stays.
    view->SetTempTool(new CCmd3(view));
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_CURVE);
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "only the mode changes";
    EXPECT_EQ(view->GetTempTool(), nullptr);
    EXPECT_EQ(cmd->mode, 1);
    // The id has the same effect as a switch during drawing: the polyline ends at its last click
    // and a curve piece begins.
    EXPECT_EQ(cmd->outline->GetMemberCount(), 2);

    // Any other current command is replaced.
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3(view));
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_CURVE);
    CCmd* installed = view->GetCurrentCmd();
    ASSERT_TRUE(isExactly(installed, RUNTIME_CLASS(CCmd3DrawPlyCurve)));
    // A newly installed command takes its mode from the tool id, so the curve tool does not start
    // out with polylines.
    EXPECT_EQ(((CCmd3DrawPlyCurve*)installed)->mode, 1);
}

// The refusals' prompt in the program's own status bar.
class PolylineDrawingInMainFrame : public ProgramFramesTest
{
};

// Calls the command's handlers directly with design points, so no pixel mapping is involved.
// OnLButtonDown returns -1 for a refused point and 1 for an accepted one.
TEST_F(PolylineDrawingInMainFrame, RefusalsShowTheFramePrompt)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();
    AppBeepListener previous = appSetBeepListener(recordBeep);
    CCmd3DrawPlyCurve* cmd = new CCmd3DrawPlyCurve(view);
    view->SetCurrentCmd(cmd);
    CRectD box = *(CRectD*)doc->GetAuxList()->GetHead();
    CPointD inside((box.left + box.right) / 2, (box.bottom + box.top) / 2);
    CPointD outside(box.right + 10, inside.y);

    EXPECT_EQ(cmd->OnLButtonDown(0, outside), -1);
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), stringOf(16691));

    // Cleared so that the text found after OnFinish must have been written by the second refusal
    // and is not left over from the first.
    frame->m_wndStatusBar.SetPaneText(0, "");
    EXPECT_EQ(cmd->OnLButtonDown(0, inside), 1);
    // Moving off the frame is allowed while drawing; only finishing there is refused, and the
    // outline is kept.
    EXPECT_EQ(cmd->OnMouseMove(0, outside), 1);
    EXPECT_EQ(cmd->OnFinish(), 0);
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), stringOf(16691));
    EXPECT_NE(cmd->outline, nullptr);
    // This fixture does not restore the listener, so the test does it itself before the command is
    // deleted.
    appSetBeepListener(previous);
    view->DeleteCommands(7);
}
