// The basic shape drawing commands: the outline each tool builds (the rectangle's knot order, the
// polygons' and stars' knots, the fitting of polygons to a box that is not square, the apex by
// drag direction), its layer, colour, selection and undo step; the clicks refused off the design
// frame; Enter's stitch launch; the rubber band's colour; the circle and square tools' equal
// sides; and the view's tool ids and menu commands that start them.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmddraw.h"
#include "commands/tests/command_fixture.h"
#include "elements/arc.h"
#include "elements/dudlist.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Tolerance for comparing coordinates, in design units. It is tight enough to tell the short
// values of pi used for the polygon vertices from exact ones.
const double kEps = 1e-6;

// Compares x and y separately, so a failure shows which coordinate is off; the text names the
// point that was being checked.
void expectPoint(CPointD actual, CPointD expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// Copies the knots by value in index order. The copies stay valid after the element is deleted,
// which the polygon tests rely on.
std::vector<CPointD> knotsOf(CElement* e)
{
    std::vector<CPointD> knots;
    for (int i = 0; i < e->GetKnotCount(); i++)
        knots.push_back(e->GetKnot(i));
    return knots;
}

// Presses or releases Shift for the code that reads GetKeyState.
void setShift(bool down)
{
    // SetKeyboardState replaces the state of all 256 keys, so the present table is read first and
    // the Shift entry alone is changed. The high bit, 0x80, means down. The state lasts until it
    // is set again, so a test that presses Shift must release it.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

// Fixture for tests that drive the drawing commands through a view. Tests give positions as
// fractions of the design frame, start a tool as the tool box does, click through the current
// command and then look at the tail of the document's element list.
class ShapeDrawing : public CommandViewTest
{
protected:
    // The listener that was installed before the test, kept so that TearDown can put it back.
    AppBeepListener previousBeep = NULL;
    // A copy of the rectangle at the head of the document's auxiliary list, taken in SetUp. Its y
    // grows upward, from bottom to top.
    CRectD frameBox;

    // The base SetUp must run first, because the frame is read from the document it provides. The
    // add option and Shift are then put in a known state: either one would keep earlier outlines
    // selected and upset the selection counts.
    void SetUp() override
    {
        CommandViewTest::SetUp();
        beeps.clear();
        previousBeep = appSetBeepListener(recordBeep);
        frameBox = *(CRectD*)doc->GetAuxList()->GetHead();
        optSetAddToSelection(0);
        setShift(false);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeep);
        CommandViewTest::TearDown();
    }
    // A point of the frame by fractions of its width and height from the bottom left corner.
    CPointD at(double fx, double fy)
    {
        // at(0, 0) is the bottom left corner, at(0.5, 0.5) the centre and at(1, 1) the top right
        // corner.
        return CPointD(frameBox.left + fx * frameBox.Width(), frameBox.bottom + fy * frameBox.Height());
    }
    // Presses the tool-box button: the view installs its command.
    CCmd3* startTool(UINT id)
    {
        // The tool id travels in lParam, with wParam 0. SendMessage returns after the view has
        // handled the message, so the current command can be read straight away.
        view->SendMessage(kMsgToolCommand, 0, id);
        // Gives NULL when there is no current command or it is of another kind, so callers assert
        // the result before clicking.
        return DYNAMIC_DOWNCAST(CCmd3, view->GetCurrentCmd());
    }
    // Clicks with the current command at the points in turn (a mouse move before each).
    void clickAll(std::initializer_list<CPointD> points)
    {
        for (CPointD p : points) {
            view->GetCurrentCmd()->OnMouseMove(0, p);
            // A return of 1 means the click was accepted; a refused click returns 0. A failure is
            // recorded here but does not stop the calling test.
            EXPECT_EQ(view->GetCurrentCmd()->OnLButtonDown(0, p), 1);
        }
    }
    int elementCount()
    {
        // A document without an element list counts as having no elements.
        CDudList* list = doc->GetEleList();
        return list != NULL ? (int)list->GetCount() : 0;
    }
    // New outlines go to the tail of the list. The count is checked first because GetTail may not
    // be called on an empty list.
    CElement* lastElement() { return elementCount() > 0 ? (CElement*)doc->GetEleList()->GetTail() : NULL; }
    // The pixel of a design point, for mouse messages.
    LPARAM pixelOf(CPointD p)
    {
        // The result is in whole pixels, so a click sent this way lands near the design point and
        // not exactly on it. Tests that use it must not compare exact coordinates.
        CPoint c = view->GetMapping()->DesignToClient(p);
        return MAKELPARAM(c.x, c.y);
    }
};

// Draws the three outlines with the same two clicks, one after another in one document. The
// geometry checks after the loop depend on the order of the cases: the line is at the head, the
// ellipse at index 1 and the rectangle at the tail.
TEST_F(ShapeDrawing, LinesEllipsesAndRectanglesFromTwoClicks)
{
    const CPointD a = at(0.2, 0.3), b = at(0.6, 0.5);
    struct Case {
        const char* name;
        UINT tool;
        CRuntimeClass* kind;
    };
    const Case cases[] = {
        {"line", ID_TOOL_LINE, RUNTIME_CLASS(CPly)},
        {"ellipse", ID_TOOL_ELLIPSE, RUNTIME_CLASS(CEllipse)},
        {"rectangle", ID_TOOL_RECTANGLE, RUNTIME_CLASS(CPlygon)},
    };
    // Layer and colour are set before any tool starts; each outline must take both.
    doc->SetCurrentLayer(3);
    view->SetCurrentColorIndex(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int before = elementCount();
        ASSERT_NE(startTool(c.tool), nullptr);
        clickAll({a, b});
        ASSERT_EQ(elementCount(), before + 1);
        CElement* e = lastElement();
        // Compares the exact class, so an object of a derived class would fail here.
        EXPECT_EQ(e->GetRuntimeClass(), c.kind);
        EXPECT_EQ(e->GetLayer(), 3);
        EXPECT_EQ(e->GetColor(), 5u);
        EXPECT_TRUE(e->IsSelected());
        ASSERT_NE(doc->GetSelection(), nullptr);
        EXPECT_EQ(doc->GetSelection()->GetMemberList()->GetCount(), 1) << "the earlier outline is deselected";
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0) << "the view's mode is given back";
    }

    std::vector<CPointD> line = knotsOf((CElement*)doc->GetEleList()->GetHead());
    ASSERT_EQ(line.size(), 2u);
    expectPoint(line[0], a, "line start");
    expectPoint(line[1], b, "line end");

    CEllipse* ellipse = (CEllipse*)doc->GetEleList()->GetAt(doc->GetEleList()->FindIndex(1));
    // The clicks are opposite corners of the ellipse's box. With clicks at fractions (0.2, 0.3)
    // and (0.6, 0.5) the centre is at (0.4, 0.4), and the radii are 0.2 of the frame's width and
    // 0.1 of its height.
    expectPoint(ellipse->GetCenter(), CPointD((a.x + b.x) / 2, (a.y + b.y) / 2), "ellipse centre");
    EXPECT_NEAR(ellipse->GetRadiusX(), (b.x - a.x) / 2, kEps);
    EXPECT_NEAR(ellipse->GetRadiusY(), (b.y - a.y) / 2, kEps);
    EXPECT_EQ(ellipse->GetAngle(), 0.0);

    // The rectangle runs from the first click along its y to the second click's x.
    std::vector<CPointD> rect = knotsOf(lastElement());
    ASSERT_EQ(rect.size(), 4u);
    expectPoint(rect[0], a, "first corner");
    expectPoint(rect[1], CPointD(b.x, a.y), "second corner");
    expectPoint(rect[2], b, "third corner");
    expectPoint(rect[3], CPointD(a.x, b.y), "fourth corner");
    EXPECT_TRUE(lastElement()->GetKind() & ELEKIND_CLOSED);

    // Each outline is one undo step.
    for (int left = 2; left >= 0; left--) {
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(elementCount(), left);
    }
}

// The clicks are start, a point on the arc, then end. Nothing reaches the document until the third
// click, and the knots keep the click order.
TEST_F(ShapeDrawing, AnArcThroughThreeClicks)
{
    const CPointD start = at(0.2, 0.5), middle = at(0.4, 0.7), end = at(0.6, 0.5);
    ASSERT_NE(startTool(ID_TOOL_ARC), nullptr);
    clickAll({start, middle});
    EXPECT_EQ(elementCount(), 0);
    clickAll({end});
    ASSERT_EQ(elementCount(), 1);
    CArc* arc = DYNAMIC_DOWNCAST(CArc, lastElement());
    ASSERT_NE(arc, nullptr);
    std::vector<CPointD> knots = knotsOf(arc);
    ASSERT_EQ(knots.size(), 3u);
    expectPoint(knots[0], start, "start");
    expectPoint(knots[1], middle, "on the arc");
    expectPoint(knots[2], end, "end");
    EXPECT_TRUE(arc->IsSelected());
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(elementCount(), 0);
}

// Calls CreateShape and UpdateShape directly, with no mouse input, and compares each knot with a
// point on the circle inscribed in the box.
TEST_F(ShapeDrawing, PolygonsAndStarsVisitTheirVerticesInASquareBox)
{
    struct Case {
        UINT code;
        int vertices;
        // How many vertices the outline moves on from one knot to the next. In each case it shares
        // no factor with the vertex count, so one closed outline visits each vertex once. The
        // five-pointed star with step 2 has its knots at 90, 234, 18, 162 and 306 degrees.
        int step;
    };
    const Case cases[] = {
        {ID_TOOL_TRIANGLE, 3, 1}, {ID_TOOL_SQUARE_ON_CORNER, 4, 1}, {ID_TOOL_PENTAGON, 5, 1},
        {ID_TOOL_HEXAGON, 6, 1},  {ID_TOOL_HEPTAGON, 7, 1},         {ID_TOOL_OCTAGON, 8, 1},
        {ID_TOOL_STAR_5, 5, 2},   {ID_TOOL_STAR_7, 7, 3},           {ID_TOOL_STAR_8, 8, 3},
        {ID_TOOL_STAR_9, 9, 4},   {ID_TOOL_STAR_11, 11, 4},         {ID_TOOL_STAR_12, 12, 5},
    };
    // A square box dragged upward: the inscribed shape with its first knot at the top.
    const CPointD a(10, 10), b(30, 30), centre(20, 20);
    for (const Case& c : cases) {
        // Each shape is known by two codes: its tool id, and the code at the same offset from
        // ID_SHAPE_POLYGON_FIRST. Both must build the same knots, so the two ranges have to keep
        // the same order.
        for (UINT code : {c.code, c.code - ID_TOOL_TRIANGLE + ID_SHAPE_POLYGON_FIRST}) {
            SCOPED_TRACE(code);
            CCmd3DrawPlygonStar cmd(view, (int)code);
            // The shape starts with no size at the first click, and UpdateShape then stretches it
            // to the second point, as in a drag.
            cmd.shape = cmd.CreateShape(a, a);
            ASSERT_NE(cmd.shape, nullptr);
            cmd.UpdateShape(a, b);
            std::vector<CPointD> knots = knotsOf(cmd.shape);
            ASSERT_EQ((int)knots.size(), c.vertices);
            for (int i = 0; i < c.vertices; i++) {
                // The short values of pi/2 and 2 pi matter. Exact ones would move the last knot of
                // the twelve-pointed star by about 5e-6 at radius 10, which is more than kEps
                // allows.
                double t = 1.5707963 + i * 6.2831852 * c.step / c.vertices;
                expectPoint(knots[i], CPointD(centre.x + 10 * std::cos(t), centre.y + 10 * std::sin(t)),
                            "vertex");
            }
            EXPECT_TRUE(cmd.shape->GetKind() & ELEKIND_CLOSED);
            // The shape was never added to a document, so the test deletes it. The pointer is
            // cleared so that the command does not hold a deleted shape when it is destroyed at
            // the end of the scope.
            delete cmd.shape;
            cmd.shape = NULL;
        }
    }
    // A code that is neither a polygon nor a star gives no shape.
    CCmd3DrawPlygonStar unknown(view, ID_TOOL_ELLIPSE);
    EXPECT_EQ(unknown.CreateShape(a, b), nullptr);
}

TEST_F(ShapeDrawing, ShapesInABoxThatIsNotSquare)
{
    // Dragged upward from a (bottom left) to b (top right), 40 wide and 20 high.
    const CPointD a(10, 10), b(50, 30);
    // Builds a shape for a drag between two points and returns its knots. They are copied before
    // the shape is deleted, and the command's pointer is cleared before the command goes out of
    // scope.
    auto shapeFor = [&](int code, CPointD from, CPointD to) {
        CCmd3DrawPlygonStar cmd(view, code);
        cmd.shape = cmd.CreateShape(from, from);
        cmd.UpdateShape(from, to);
        std::vector<CPointD> knots = knotsOf(cmd.shape);
        delete cmd.shape;
        cmd.shape = NULL;
        return knots;
    };

    // The triangle's base on the first click's y, its apex centred on the second click's y.
    std::vector<CPointD> triangle = shapeFor(ID_TOOL_TRIANGLE, a, b);
    // The apex is the second knot here, whereas in a square box the triangle's first knot is the
    // apex.
    ASSERT_EQ(triangle.size(), 3u);
    expectPoint(triangle[0], a, "base left");
    expectPoint(triangle[1], CPointD(30, 30), "apex");
    expectPoint(triangle[2], CPointD(50, 10), "base right");

    // The hexagon's vertical sides on the box's sides.
    std::vector<CPointD> hexagon = shapeFor(ID_TOOL_HEXAGON, a, b);
    // The side knots divide the height of 20 into thirds, at y 16.67 and 23.33. The order is up
    // the left side, over the top, down the right side and to the bottom.
    const CPointD hexagonKnots[] = {{10, 10 + 20.0 / 3}, {10, 10 + 40.0 / 3}, {30, 30},
                                    {50, 10 + 40.0 / 3}, {50, 10 + 20.0 / 3}, {30, 10}};
    ASSERT_EQ(hexagon.size(), 6u);
    for (int i = 0; i < 6; i++)
        expectPoint(hexagon[i], hexagonKnots[i], "hexagon");

    // A pentagon (and a star) touches the left and right sides in a wide box, but not in a
    // square one.
    for (int code : {ID_TOOL_PENTAGON, ID_TOOL_STAR_5}) {
        SCOPED_TRACE(code);
        std::vector<CPointD> wide = shapeFor(code, a, b);
        double minX = 1e9, maxX = -1e9;
        for (CPointD k : wide) {
            minX = std::fmin(minX, k.x);
            maxX = std::fmax(maxX, k.x);
        }
        EXPECT_NEAR(minX, 10, kEps);
        EXPECT_NEAR(maxX, 50, kEps);
    }
    // The box is 20.008 wide and 20 high, and this small difference must still count as square.
    // The inscribed pentagon's rightmost knot is then near x 29.51, while a shape fitted to the
    // sides would reach 30.008.
    std::vector<CPointD> square = shapeFor(ID_TOOL_PENTAGON, a, CPointD(30.008, 30));
    for (CPointD k : square)
        EXPECT_LT(k.x, 30.0 - 0.1) << "the inscribed pentagon does not reach the right side";

    // The apex points to the side where the drag ended.
    struct Drag {
        const char* name;
        CPointD from, to;
        double apexY;
    };
    // The expected apex y is the y of the point where the drag ended, in wide and square boxes
    // alike.
    const Drag drags[] = {
        {"upward", CPointD(10, 10), CPointD(50, 30), 30},
        {"downward", CPointD(10, 30), CPointD(50, 10), 10},
        {"upward, square", CPointD(10, 10), CPointD(30, 30), 30},
        {"downward, square", CPointD(10, 30), CPointD(30, 10), 10},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        // The triangle is left out because in a wide box its first knot is a base corner, so knot
        // 0 would not be the apex.
        for (int code : {ID_TOOL_PENTAGON, ID_TOOL_STAR_5, ID_TOOL_STAR_12}) {
            std::vector<CPointD> knots = shapeFor(code, d.from, d.to);
            EXPECT_NEAR(knots[0].y, d.apexY, kEps) << code;
        }
    }
}

// The element in the document must be the very object the command was building, not a copy of it.
TEST_F(ShapeDrawing, AStarDrawnWithTheMouseIsAddedItself)
{
    CCmd3* cmd = startTool(ID_TOOL_STAR_5);
    ASSERT_NE(cmd, nullptr);
    const CPointD a = at(0.3, 0.3), b = at(0.5, 0.5);
    clickAll({a});
    CPlygon* inProgress = ((CCmd3DrawPlygonStar*)cmd)->shape;
    ASSERT_NE(inProgress, nullptr);
    clickAll({b});
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(lastElement(), inProgress);
    EXPECT_EQ(lastElement()->GetKnotCount(), 5);
    // The document's list now holds the shape. The command must let go of it, or the next drawing
    // would work on an element that is already in the design.
    EXPECT_EQ(((CCmd3DrawPlygonStar*)cmd)->shape, nullptr);
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command waits for the next shape";
}

// Each case clicks its accepted points and then one that must be refused. A refusal returns 0 and
// leaves the element list, the feedback list and the undo history as they were.
TEST_F(ShapeDrawing, ClicksOffTheFrameAreRefused)
{
    const CPointD inside = at(0.5, 0.5), outside(frameBox.right + 10, frameBox.top + 10);
    struct Case {
        const char* name;
        UINT tool;
        std::vector<CPointD> before; // clicks accepted first
        CPointD refused;
        // Whether the refusal sounds. The arc's second click is the one case here that is refused
        // silently.
        bool beeps;
    };
    const Case cases[] = {
        {"line, first click", ID_TOOL_LINE, {}, outside, true},
        {"line leaving the frame", ID_TOOL_LINE, {inside}, outside, true},
        {"rectangle leaving the frame", ID_TOOL_RECTANGLE, {inside}, outside, true},
        {"ellipse leaving the frame", ID_TOOL_ELLIPSE, {inside}, outside, true},
        {"star, first click", ID_TOOL_STAR_7, {}, outside, true},
        {"star leaving the frame", ID_TOOL_STAR_7, {inside}, outside, true},
        {"arc, first click", ID_TOOL_ARC, {}, outside, true},
        {"arc, second click", ID_TOOL_ARC, {inside}, outside, false},
        // Three points inside whose arc bulges over the top of the frame.
        {"arc leaving the frame", ID_TOOL_ARC, {at(0.4, 0.9), at(0.41, 0.96)}, at(0.6, 0.9), true},
    };
    // Checks the last case's own geometry: its three points lie inside, yet the arc through them
    // rises above the frame's top. The refusal must therefore come from the arc's extent and not
    // from the position of a click.
    CArc bulging(at(0.4, 0.9), at(0.41, 0.96), at(0.6, 0.9));
    ASSERT_GT(bulging.ComputeBoundingBox()->top, frameBox.top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting the tool also discards what the previous case left unfinished, so each case
        // begins with no outline in progress.
        CCmd3* cmd = startTool(c.tool);
        ASSERT_NE(cmd, nullptr);
        for (CPointD p : c.before)
            ASSERT_EQ(cmd->OnLButtonDown(0, p), 1);
        int feedback = (int)view->GetFeedbackList()->GetCount();
        // Emptied after the accepted clicks, so the comparison sees the beeps of the refused click
        // alone.
        beeps.clear();
        // No mouse move first: the click itself is tested.
        EXPECT_EQ(cmd->OnLButtonDown(0, c.refused), 0);
        EXPECT_EQ(beeps, c.beeps ? std::vector<UINT>{MB_ICONQUESTION} : std::vector<UINT>{});
        EXPECT_EQ(elementCount(), 0);
        EXPECT_EQ((int)view->GetFeedbackList()->GetCount(), feedback) << "the outline stays in progress";
        EXPECT_FALSE(doc->Undo()) << "no undo step";
    }
}

TEST_F(ShapeDrawing, EnterAfterDrawingStartsStitchCreationOnce)
{
    struct Case {
        UINT tool;
        std::vector<CPointD> clicks;
    };
    const Case cases[] = {
        {ID_TOOL_LINE, {at(0.2, 0.2), at(0.4, 0.4)}},
        {ID_TOOL_ARC, {at(0.2, 0.5), at(0.4, 0.6), at(0.6, 0.5)}},
        {ID_TOOL_STAR_11, {at(0.2, 0.2), at(0.4, 0.4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_NE(startTool(c.tool), nullptr);
        for (CPointD p : c.clicks)
            ASSERT_EQ(view->GetCurrentCmd()->OnLButtonDown(0, p), 1);
        // Forgets the messages the frame received while drawing, so the counts below belong to
        // Enter.
        frame->m_messages.clear();
        view->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        // The first count is of messages that ask for stitch creation, the second of tool commands
        // with any id. Both being 1 means one launch and no other tool command.
        EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 1);
        EXPECT_EQ(frame->count(kMsgToolCommand), 1);
        EXPECT_TRUE(lastElement()->IsSelected()) << "stitch creation works on the new outline";
    }
}

TEST_F(ShapeDrawing, TheRubberBandTakesANewColourAtOnce)
{
    for (UINT tool : {17023u, 17040u, 17031u}) {
        SCOPED_TRACE(tool);
        // Set again in each round, because the round before left the colour at 9.
        view->SetCurrentColorIndex(2);
        ASSERT_NE(startTool(tool), nullptr);
        clickAll({at(0.3, 0.3)});
        ASSERT_EQ(view->GetFeedbackList()->GetCount(), 1);
        CElement* band = (CElement*)view->GetFeedbackList()->GetHead();
        EXPECT_EQ(band->GetColor(), 2u);
        // No mouse move follows, so the change of colour alone has to recolour the outline in
        // progress.
        view->SetCurrentColorIndex(9);
        EXPECT_EQ(band->GetColor(), 9u);
    }
}

TEST_F(ShapeDrawing, CircleAndSquareToolsKeepEqualSidesWithoutCtrl)
{
    struct Case {
        const char* name;
        UINT tool;
        // Key flags sent with the move to the second point and with the second click. The first
        // click is always sent without Ctrl.
        UINT flags;
        bool equal;
    };
    const Case cases[] = {
        {"ellipse", ID_TOOL_ELLIPSE, 0, false}, {"ellipse with Ctrl", ID_TOOL_ELLIPSE, MK_CONTROL, true},
        {"circle", ID_TOOL_CIRCLE, 0, true},    {"rectangle", ID_TOOL_RECTANGLE, 0, false},
        {"square", ID_TOOL_SQUARE, 0, true},    {"rectangle with Ctrl", ID_TOOL_RECTANGLE, MK_CONTROL, true},
    };
    const CPointD a = at(0.2, 0.2), b = at(0.6, 0.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startTool(c.tool), nullptr);
        int before = elementCount();
        // Sends real mouse messages to the view instead of calling the command, so the key flags
        // and pixel positions take the same path as a user's input.
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, pixelOf(a));
        view->SendMessage(WM_LBUTTONUP, 0, pixelOf(a));
        view->SendMessage(WM_MOUSEMOVE, c.flags, pixelOf(b));
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | c.flags, pixelOf(b));
        view->SendMessage(WM_LBUTTONUP, c.flags, pixelOf(b));
        ASSERT_EQ(elementCount(), before + 1);
        CRectD* box = lastElement()->ComputeBoundingBox();
        ASSERT_NE(box, nullptr);
        // The limit is far below the size of a pixel, so the sides must be made equal by
        // calculation. The other cases must differ by more than 1, which shows that the two clicks
        // do not happen to span a square.
        if (c.equal)
            EXPECT_NEAR(box->Width(), box->Height(), 1e-9);
        else
            EXPECT_GT(std::fabs(box->Width() - box->Height()), 1.0);
    }
}

// Draws two rectangles with one command and changes Shift or the option between them, so the
// second rectangle decides whether the first stays selected.
TEST_F(ShapeDrawing, ShiftOrAddingToTheSelectionKeepsTheEarlierOutlineSelected)
{
    struct Case {
        const char* name;
        bool shift;
        int addOption;
        bool keeps;
    };
    const Case cases[] = {
        {"plain", false, 0, false},
        {"Shift", true, 0, true},
        {"add to selection", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startTool(ID_TOOL_RECTANGLE), nullptr);
        clickAll({at(0.1, 0.1), at(0.2, 0.2)});
        CElement* first = lastElement();
        ASSERT_TRUE(first->IsSelected());
        setShift(c.shift);
        optSetAddToSelection(c.addOption);
        clickAll({at(0.3, 0.3), at(0.4, 0.4)});
        // Both are put back before the next round, whose first rectangle must be drawn in the
        // plain state.
        setShift(false);
        optSetAddToSelection(0);
        // Turns the BOOL into a bool, so that any nonzero value counts as selected.
        EXPECT_EQ(first->IsSelected() != FALSE, c.keeps);
        EXPECT_TRUE(lastElement()->IsSelected());
    }
}

TEST_F(ShapeDrawing, WithOutlinesHiddenTheNewOutlineIsNotSelected)
{
    view->SetDisplayMode(2);
    // Confirms that mode 2 really hides outlines; otherwise the last check would prove nothing.
    ASSERT_FALSE(view->IsOutlineDisplay());
    ASSERT_NE(startTool(ID_TOOL_LINE), nullptr);
    clickAll({at(0.2, 0.2), at(0.4, 0.4)});
    ASSERT_EQ(elementCount(), 1);
    EXPECT_FALSE(lastElement()->IsSelected());
}

// After one click the outline is in the feedback list and the view mode is 1. Starting another
// tool must empty the list, return the mode to 0 and leave neither an element nor an undo step.
TEST_F(ShapeDrawing, AnotherToolDiscardsTheUnfinishedOutline)
{
    for (UINT tool : {17039u, 17040u, 17035u}) {
        SCOPED_TRACE(tool);
        ASSERT_NE(startTool(tool), nullptr);
        clickAll({at(0.3, 0.3)});
        ASSERT_FALSE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 1);
        ASSERT_NE(startTool(ID_TOOL_LINE), nullptr);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0);
        EXPECT_EQ(elementCount(), 0);
        EXPECT_FALSE(doc->Undo());
    }
}

TEST_F(ShapeDrawing, ToolIdsAndMenuCommandsStartTheirCommands)
{
    struct Case {
        UINT id;
        bool menu; // WM_COMMAND rather than a tool-box button
        CRuntimeClass* kind;
        // Compared for the base shape and polygon commands. The arc command matches neither branch
        // below, so its 0 is not checked.
        int shapeCode; // 0: no code
        // 1 for the circle and square tools, which share their shape code with the ellipse and
        // rectangle and differ from them in this flag.
        BYTE square;
    };
    const Case cases[] = {
        {ID_TOOL_LINE, false, RUNTIME_CLASS(CCmd3DrawBaseEle), 16720, 0},
        {14120, true, RUNTIME_CLASS(CCmd3DrawBaseEle), 16720, 0},
        {ID_TOOL_ELLIPSE, false, RUNTIME_CLASS(CCmd3DrawBaseEle), 16721, 0},
        {16721, true, RUNTIME_CLASS(CCmd3DrawBaseEle), 16721, 0},
        {ID_TOOL_CIRCLE, false, RUNTIME_CLASS(CCmd3DrawBaseEle), 16721, 1},
        {ID_TOOL_RECTANGLE, false, RUNTIME_CLASS(CCmd3DrawBaseEle), ID_SHAPE_RECTANGLE, 0},
        {ID_SHAPE_RECTANGLE, true, RUNTIME_CLASS(CCmd3DrawBaseEle), ID_SHAPE_RECTANGLE, 0},
        {ID_TOOL_SQUARE, false, RUNTIME_CLASS(CCmd3DrawBaseEle), ID_SHAPE_RECTANGLE, 1},
        {ID_TOOL_ARC, false, RUNTIME_CLASS(CCmd3DrawArc), 0, 0},
        {ID_TOOL_TRIANGLE, false, RUNTIME_CLASS(CCmd3DrawPlygonStar), ID_TOOL_TRIANGLE, 0},
        {ID_TOOL_OCTAGON, false, RUNTIME_CLASS(CCmd3DrawPlygonStar), ID_TOOL_OCTAGON, 0},
        {ID_TOOL_STAR_12, false, RUNTIME_CLASS(CCmd3DrawPlygonStar), ID_TOOL_STAR_12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Clears the previous round's command, so that the one found afterwards comes from this
        // round's message.
        view->DeleteCommands(7);
        if (c.menu)
            view->SendMessage(WM_COMMAND, c.id, 0);
        else
            view->SendMessage(kMsgToolCommand, 0, c.id);
        CCmd* cmd = view->GetCurrentCmd();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->GetRuntimeClass(), c.kind);
        EXPECT_EQ(((CCmd3*)cmd)->LaunchesStitchesOnEnter(), 1);
        if (CCmd3DrawBaseEle* base = DYNAMIC_DOWNCAST(CCmd3DrawBaseEle, cmd)) {
            EXPECT_EQ(base->shapeCode, c.shapeCode);
            EXPECT_EQ(base->squareFlag, c.square);
        } else if (CCmd3DrawPlygonStar* polygon = DYNAMIC_DOWNCAST(CCmd3DrawPlygonStar, cmd)) {
            EXPECT_EQ(polygon->shapeCode, c.shapeCode);
            EXPECT_EQ(polygon->constrainMode, 40);
        }
    }
    // Made by name, as the view's other routes make commands.
    for (const char* name : {"CCmd3DrawBaseEle", "CCmd3DrawArc", "CCmd3DrawPlygonStar"}) {
        // CreateObject uses the default constructor, so the Enter launch must be on even in a
        // command made without a view.
        CObject* made = CRuntimeClass::FromName(name)->CreateObject();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(((CCmd3*)made)->LaunchesStitchesOnEnter(), 1);
        delete made;
    }
}

// The status bar of the program's main frame: the refusal's prompt and the new outline's size.
using ShapeDrawingInMainFrame = ProgramFramesTest;

// Uses the program's own frame, document and view, since the texts under test appear in the main
// frame's status bar.
TEST_F(ShapeDrawingInMainFrame, PromptOnRefusalAndSizeOfTheNewOutline)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    // Lets messages posted while the document opened be handled before the view is used.
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();
    AppBeepListener previousBeep = appSetBeepListener(recordBeep);
    CRectD box = *(CRectD*)doc->GetAuxList()->GetHead();

    CCmd3DrawBaseEle* cmd = new CCmd3DrawBaseEle(view, CCmd3DrawBaseEle::kRectangle, 0);
    // The command is handed to the view, so this test does not delete it.
    view->SetCurrentCmd(cmd);
    EXPECT_EQ(cmd->OnLButtonDown(0, CPointD(box.right + 5, box.top + 5)), 0);
    char prompt[256] = {};
    // The expected text is read from the resources, so the test does not depend on its wording. It
    // must not be empty, or a blank pane would pass as the prompt.
    LoadStringA(AfxGetResourceHandle(), 16691, prompt, sizeof prompt);
    ASSERT_NE(std::string(prompt), "");
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), prompt);

    // The corners are 13 - 1 = 12 apart in x and 6 - 1 = 5 in y, which gives the size shown. The
    // refused click must leave no start point behind, or the first of these clicks would finish a
    // different rectangle.
    CPointD a(box.left + 1, box.bottom + 1), b(box.left + 13, box.bottom + 6);
    EXPECT_EQ(cmd->OnLButtonDown(0, a), 1);
    EXPECT_EQ(cmd->OnLButtonDown(0, b), 1);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneTextById(16781), " w:12.00, h:5.00");
    view->DeleteCommands(7);
    appSetBeepListener(previousBeep);
}
