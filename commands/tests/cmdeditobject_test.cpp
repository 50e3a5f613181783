// The node editing command driven through the view as a user does: picking an outline, marking
// knots with clicks, Shift-clicks, the rectangle, the arrow keys and select all, dragging the
// marks, inserting knots, deleting knots, the popup menu and the pass-point option; arcs and
// ellipses edited through their converted copies, each change one undo step.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/element_knots.h"
#include "commands/cmdeditobject.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

#include <functional>
#include <vector>

namespace
{
// Millimetres of a pixel or more in the test view.
const double kPixel = 0.5;

// The popup as offered: each item's greyed state and the check mark of the pass-point option.
struct MenuSeen {
    int offered = 0;
    bool greyed[3] = {};
    bool checked = false;
};
MenuSeen menuSeen;
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    menuSeen.offered++;
    for (int i = 0; i < 3; i++)
        menuSeen.greyed[i] = (menu->GetMenuState(ID_KNOTS_DELETE_MARKED + i, MF_BYCOMMAND) & MF_GRAYED) != 0;
    menuSeen.checked = (menu->GetMenuState(ID_KNOTS_PASS_POINT, MF_BYCOMMAND) & MF_CHECKED) != 0;
    return 0;
}

void setShift(bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(state);
}
} // namespace

class NodeEdit : public CommandViewTest
{
protected:
    CPointD o; // a corner well inside the design frame
    AFX_MENUTRACKER previousTracker = NULL;
    AppBeepListener previousBeep = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        ASSERT_NE(view, nullptr);
        CRectD frameBox = *(CRectD*)doc->GetAuxList()->GetHead();
        ASSERT_GT(frameBox.Width(), 90);
        ASSERT_GT(frameBox.Height(), 90);
        o = CPointD(frameBox.left + 10, frameBox.bottom + 10);
        doc->SetCurrentLayer(1);
        previousTracker = AfxSetMenuTracker(readMenu);
        previousBeep = appSetBeepListener(recordBeep);
        beeps.clear();
        menuSeen = MenuSeen();
        setShift(false);
        CCmd3EditObject::SetPassPointDefault(0);
    }
    void TearDown() override
    {
        setShift(false);
        AfxSetMenuTracker(previousTracker);
        appSetBeepListener(previousBeep);
        CommandViewTest::TearDown();
        CCmd3EditObject::SetPassPointDefault(0);
    }

    CPointD at(double x, double y) const { return CPointD(o.x + x, o.y + y); }
    CPoint pixel(CPointD p) { return view->GetMapping()->DesignToClient(p); }

    CElement* add(CElement* e, bool selected = false)
    {
        e->SetLayer(1);
        e->ComputeBoundingBox();
        doc->AddElement(e);
        if (selected)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
        return e;
    }
    // Knots relative to o.
    CPointD* points(std::vector<CPointD> rel)
    {
        CPointD* k = new CPointD[rel.size()];
        for (size_t i = 0; i < rel.size(); i++)
            k[i] = at(rel[i].x, rel[i].y);
        return k;
    }
    // A polyline along the bottom: knots 10 mm apart.
    CPly* addLine(int n, bool selected = true)
    {
        std::vector<CPointD> rel;
        for (int i = 0; i < n; i++)
            rel.push_back(CPointD(10.0 * i, 0));
        return (CPly*)add(new CPly(points(rel), n), selected);
    }
    CPlygon* addSquare(bool selected = true)
    {
        CPlygon* square = new CPlygon(points({{0, 0}, {20, 0}, {20, 20}, {0, 20}}), 4);
        square->SetKind(ELEKIND_CLOSED);
        return (CPlygon*)add(square, selected);
    }
    // An open compound: a polyline of three knots, then a curve of three knots (five knots).
    CCompound* addCompound(bool selected = true)
    {
        CDudList* pieces = new CDudList;
        pieces->AddTail(new CPly(points({{0, 30}, {10, 30}, {20, 30}}), 3));
        CCurve* curve = new CCurve();
        curve->SetKnots(3, points({{20, 30}, {30, 40}, {40, 30}}));
        pieces->AddTail(curve);
        return (CCompound*)add(new CCompound(pieces), selected);
    }

    CCmd3EditObject* install(UINT tool = ID_TOOL_EDIT_KNOTS)
    {
        view->SendMessage(kMsgToolCommand, 0, tool);
        return DYNAMIC_DOWNCAST(CCmd3EditObject, view->GetCurrentCmd());
    }
    CCmd3EditObject* cmd() { return DYNAMIC_DOWNCAST(CCmd3EditObject, view->GetCurrentCmd()); }

    void mouse(UINT message, UINT flags, CPointD p)
    {
        CPoint c = pixel(p);
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    void mousePixel(UINT message, UINT flags, CPoint c)
    {
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    // The pointer comes to p, presses, passes the path and releases at its end (at p without one).
    void drag(CPointD p, std::vector<CPointD> path = {}, UINT keys = 0)
    {
        mouse(WM_MOUSEMOVE, keys, p);
        mouse(WM_LBUTTONDOWN, MK_LBUTTON | keys, p);
        for (CPointD q : path)
            mouse(WM_MOUSEMOVE, MK_LBUTTON | keys, q);
        mouse(WM_LBUTTONUP, keys, path.empty() ? p : path.back());
    }
    void key(UINT k) { view->SendMessage(WM_KEYDOWN, k, 1); }
    void command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    std::vector<int> markedKnots()
    {
        std::vector<int> out;
        CCmd3EditObject* c = cmd();
        for (int i = 0; c != NULL && i < c->markCount; i++)
            out.push_back(c->marks[i].knot);
        return out;
    }
    CElement* element(int index) { return (CElement*)doc->GetEleList()->GetAtIndex(index); }
    int elementCount() { return doc->GetEleList()->GetCount(); }
    // Knots placed by the pointer are as exact as a pixel.
    void expectKnots(CElement* e, std::vector<CPointD> rel, double tolerance = 1e-6)
    {
        std::vector<CPointD> k = knotsOf(e);
        ASSERT_EQ(k.size(), rel.size());
        for (size_t i = 0; i < k.size(); i++) {
            EXPECT_NEAR(k[i].x, o.x + rel[i].x, tolerance) << "knot " << i;
            EXPECT_NEAR(k[i].y, o.y + rel[i].y, tolerance) << "knot " << i;
        }
    }
    // No elements, no selection and no commands.
    void clearDesign()
    {
        view->DeleteCommands(7);
        doc->DeselectAll();
        doc->RebuildSelection();
        if (doc->GetEleList() != NULL) // a new design has no list yet
            doc->GetEleList()->DeleteAll();
        doc->RebuildSelection();
    }
    // Undo through the document with the commands gone, as the view's undo ends them.
    bool undo()
    {
        view->DeleteCommands(7);
        return doc->Undo();
    }
};

TEST_F(NodeEdit, TheToolAndItsMenuCommandPickTheFirstEditableElementOfTheSelection)
{
    for (UINT id : {17390u, 14095u}) {
        SCOPED_TRACE(id);
        clearDesign();
        CEllipse* ellipse = (CEllipse*)add(new CEllipse(at(0, 50), at(20, 60)), true);
        CPly* line = addLine(3);
        CPlygon* square = addSquare();
        view->SetViewMode(0);
        view->SetViewFlags(0);
        if (id == ID_TOOL_EDIT_KNOTS)
            view->SendMessage(kMsgToolCommand, 0, id);
        else
            command(id);
        CCmd3EditObject* c = cmd();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(view->GetViewMode(), 1);
        EXPECT_EQ(view->GetViewFlags(), 3);
        EXPECT_EQ(c->current, line) << "the ellipse is passed over";
        EXPECT_TRUE(line->IsSelected());
        EXPECT_FALSE(square->IsSelected());
        EXPECT_FALSE(ellipse->IsSelected());
        EXPECT_EQ(markedKnots(), std::vector<int>{0});
        EXPECT_EQ(c->currentKnot, 0);
        EXPECT_TRUE(doc->GetSelection()->GetFlags() & 0x0400);
    }
    view->DeleteCommands(7);
    EXPECT_EQ(view->GetViewMode(), 0) << "the mode comes back with the command's end";
    EXPECT_FALSE(doc->GetSelection() != NULL && (doc->GetSelection()->GetFlags() & 0x0400));
}

TEST_F(NodeEdit, APressAndReleaseWithinFourPixelsChangesNothing)
{
    CPly* line = addLine(3);
    ASSERT_NE(install(), nullptr);
    CPoint c = pixel(at(10, 0));
    mousePixel(WM_MOUSEMOVE, 0, c);
    mousePixel(WM_LBUTTONDOWN, MK_LBUTTON, c);
    mousePixel(WM_MOUSEMOVE, MK_LBUTTON, CPoint(c.x + 3, c.y - 3));
    mousePixel(WM_LBUTTONUP, 0, CPoint(c.x + 3, c.y - 3));
    EXPECT_EQ(element(0), line);
    expectKnots(line, {{0, 0}, {10, 0}, {20, 0}});
    EXPECT_EQ(markedKnots(), std::vector<int>{1});
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 1) << "the mark shown again";
    view->DeleteCommands(7);
    EXPECT_FALSE(doc->Undo()) << "no undo step";
}

TEST_F(NodeEdit, ShiftClicksAddMarksAndADragMovesThemAllAsOneUndoStep)
{
    CPly* line = addLine(4);
    ASSERT_NE(install(), nullptr);
    drag(at(10, 0));
    drag(at(30, 0), {}, MK_SHIFT);
    EXPECT_EQ(markedKnots(), (std::vector<int>{3, 1})) << "Shift adds and sorts, largest first";
    drag(at(20, 0), {}, MK_SHIFT);
    EXPECT_EQ(markedKnots(), (std::vector<int>{3, 2, 1}));
    // A press on a marked knot, without Shift, keeps the marks and drags them together.
    drag(at(20, 0), {at(21, 2), at(22, 5)});
    ASSERT_NE(cmd(), nullptr);
    CElement* edited = element(0);
    EXPECT_NE(edited, line);
    EXPECT_EQ(cmd()->current, edited);
    EXPECT_TRUE(edited->IsSelected());
    expectKnots(edited, {{0, 0}, {12, 5}, {22, 5}, {32, 5}}, kPixel);
    EXPECT_EQ(markedKnots(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(elementCount(), 1);

    ASSERT_TRUE(undo());
    expectKnots(element(0), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_FALSE(doc->Undo()) << "one undo step";
}

TEST_F(NodeEdit, ADragHeldByTheAxisLockOrLeavingTheFrameIsHandledOnRelease)
{
    addLine(3);
    ASSERT_NE(install(), nullptr);
    // Hold x from the press on: the knot moves up only.
    mouse(WM_MOUSEMOVE, 0, at(10, 0));
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(10, 0));
    view->SendMessage(WM_COMMAND, 2491, 0);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, at(15, 5));
    mouse(WM_LBUTTONUP, 0, at(15, 5));
    expectKnots(element(0), {{0, 0}, {10, 5}, {20, 0}}, kPixel);
    view->SendMessage(WM_COMMAND, ID_AXIS_FREE, 0);

    // Out of the design frame: nothing changes.
    CElement* before = element(0);
    CRectD frameBox = *(CRectD*)doc->GetAuxList()->GetHead();
    drag(at(0, 0), {at(-5, -5), CPointD(frameBox.left - 5, frameBox.bottom - 5)});
    EXPECT_EQ(element(0), before);
    expectKnots(before, {{0, 0}, {10, 5}, {20, 0}}, kPixel);
    view->DeleteCommands(7);
    EXPECT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->Undo()) << "only the first drag";
}

TEST_F(NodeEdit, RectangleMarkingReplacesOrWithShiftAddsToTheMarks)
{
    addLine(5);
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    // Without Shift: knots 1 and 2 replace the mark of knot 0; the first inside is current.
    drag(at(5, -5), {at(25, 5)});
    EXPECT_EQ(markedKnots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(c->currentKnot, 1);
    EXPECT_EQ(c->state, CCmd3EditObject::kIdle);
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 2) << "the rectangle is gone, the marks shown";
    // With Shift: knot 4 is added, knot 2 is not marked twice; the largest is current.
    drag(at(15, -5), {at(45, 5)}, MK_SHIFT);
    EXPECT_EQ(markedKnots(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(c->currentKnot, 4);
    // A rectangle over nothing clears the marks; knot 0 becomes current.
    drag(at(1, 5), {at(8, 9)});
    EXPECT_TRUE(markedKnots().empty());
    EXPECT_EQ(c->currentKnot, 0);
    // The right button and Escape drop a rectangle without marking.
    for (bool escape : {false, true}) {
        mouse(WM_MOUSEMOVE, 0, at(5, -5));
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(5, -5));
        mouse(WM_MOUSEMOVE, MK_LBUTTON, at(25, 5));
        EXPECT_EQ(c->state, CCmd3EditObject::kRectangle);
        if (escape)
            c->OnKeyDown(VK_ESCAPE, 1, 0); // the view itself ends every command on Escape
        else
            mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(25, 5));
        EXPECT_EQ(c->state, CCmd3EditObject::kIdle);
        EXPECT_EQ(c->rubber, nullptr);
        EXPECT_TRUE(markedKnots().empty());
        mouse(WM_LBUTTONUP, 0, at(25, 5));
    }
    EXPECT_EQ(menuSeen.offered, 0);
}

TEST_F(NodeEdit, InsertModeInsertsAfterTheCurrentKnot)
{
    addLine(3);
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    drag(at(10, 0));
    command(ID_KNOTS_INSERT_MODE);
    ASSERT_EQ(c->insertMode, 1);
    // Two clicks insert two knots, each after the one inserted before.
    mouse(WM_MOUSEMOVE, 0, at(12, 10));
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(12, 10));
    mouse(WM_LBUTTONUP, 0, at(12, 10));
    mouse(WM_MOUSEMOVE, 0, at(16, 10));
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(16, 10));
    mouse(WM_LBUTTONUP, 0, at(16, 10));
    expectKnots(element(0), {{0, 0}, {10, 0}, {12, 10}, {16, 10}, {20, 0}}, kPixel);
    EXPECT_EQ(c->currentKnot, 3);
    // A move leaves a pending knot, finished by Enter.
    mouse(WM_MOUSEMOVE, 0, at(18, 15));
    key(VK_RETURN);
    EXPECT_EQ(c->insertMode, 0);
    expectKnots(element(0), {{0, 0}, {10, 0}, {12, 10}, {16, 10}, {18, 15}, {20, 0}}, kPixel);
    // Escape drops a pending knot.
    command(ID_KNOTS_INSERT_MODE);
    ASSERT_EQ(c->insertMode, 1);
    mouse(WM_MOUSEMOVE, 0, at(30, 30));
    c->OnKeyDown(VK_ESCAPE, 1, 0); // the view itself ends every command on Escape
    EXPECT_EQ(c->insertMode, 0);
    EXPECT_EQ(knotsOf(element(0)).size(), 6u);

    int steps = 0;
    while (undo())
        steps++;
    EXPECT_EQ(steps, 3);
    expectKnots(element(0), {{0, 0}, {10, 0}, {20, 0}});
}

TEST_F(NodeEdit, InsertModeHoldsTheAxisLockAtTheAnchorFromTheFirstMove)
{
    addLine(3);
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    // The lock goes on with the pointer far from knot 0, the anchor of the insertion.
    mouse(WM_MOUSEMOVE, 0, at(30, 30));
    command(2491);
    command(ID_KNOTS_INSERT_MODE);
    ASSERT_EQ(c->insertMode, 1);
    mouse(WM_MOUSEMOVE, 0, at(5, 10));
    // The cross-hair stands where the new knot goes, on the anchor's x.
    EXPECT_NEAR(view->GetCrossPosition().x, o.x, 1e-9);
    EXPECT_NEAR(view->GetCrossPosition().y, o.y + 10, kPixel);
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 10));
    mouse(WM_LBUTTONUP, 0, at(5, 10));
    command(2490);
    expectKnots(element(0), {{0, 0}, {0, 10}, {10, 0}, {20, 0}}, kPixel);
}

TEST_F(NodeEdit, InsertModeInsertsInsideTheCompoundPieceOfTheCurrentKnot)
{
    // Knot 1 lies inside the first piece, knot 2 on the joint: a knot after the joint goes into
    // the second piece, and the chain stays joined.
    const struct {
        int knot;
        size_t firstPiece, secondPiece;
    } cases[] = {{1, 4, 3}, {2, 3, 4}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.knot);
        clearDesign();
        addCompound();
        CCmd3EditObject* c = install();
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < tc.knot; i++)
            key(VK_RIGHT);
        command(ID_KNOTS_INSERT_MODE);
        mouse(WM_MOUSEMOVE, 0, at(10.0 * tc.knot + 3, 20));
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, at(10.0 * tc.knot + 3, 20));
        c->OnKeyDown(VK_ESCAPE, 1, 0);
        CCompound* result = DYNAMIC_DOWNCAST(CCompound, element(0));
        ASSERT_NE(result, nullptr);
        std::vector<CPointD> k = knotsOf(result);
        ASSERT_EQ(k.size(), 6u);
        EXPECT_NEAR(k[tc.knot + 1].x, o.x + 10.0 * tc.knot + 3, kPixel);
        EXPECT_NEAR(k[tc.knot + 1].y, o.y + 20, kPixel);
        CDudList* pieces = result->GetMemberList();
        ASSERT_EQ(pieces->GetCount(), 2);
        std::vector<CPointD> first = knotsOf((CElement*)pieces->GetHead());
        std::vector<CPointD> second = knotsOf((CElement*)pieces->GetTail());
        EXPECT_EQ(first.size(), tc.firstPiece);
        EXPECT_EQ(second.size(), tc.secondPiece);
        EXPECT_NEAR(first.back().x, second.front().x, 1e-9);
        EXPECT_NEAR(first.back().y, second.front().y, 1e-9);
    }
}

TEST_F(NodeEdit, DeletingKnots)
{
    struct Case {
        const char* name;
        std::function<CElement*()> make;
        std::vector<int> marked;
        bool changes;
        std::vector<CPointD> left; // knots relative to o after the deletion
    };
    const std::vector<Case> cases = {
        {"two knots of a compound",
         [&] { return addCompound(); },
         {1, 3},
         true,
         {{0, 30}, {20, 30}, {40, 30}}},
        {"a polyline down to two knots", [&] { return addLine(4); }, {1, 2}, true, {{0, 0}, {30, 0}}},
        {"a polyline below two knots", [&] { return addLine(3); }, {0, 1}, false, {}},
        {"a polygon down to three knots", [&] { return addSquare(); }, {2}, true, {{0, 0}, {20, 0}, {0, 20}}},
        {"a polygon below three knots", [&] { return addSquare(); }, {1, 2}, false, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        clearDesign();
        CElement* original = tc.make();
        std::vector<CPointD> before = knotsOf(original);
        CRuntimeClass* kind = original->GetRuntimeClass(); // the edit deletes the original
        CCmd3EditObject* c = install();
        ASSERT_NE(c, nullptr);
        c->ClearMarks();
        for (int k : tc.marked)
            c->AddMark(before[k], k);
        key(VK_DELETE);
        ASSERT_EQ(cmd(), c);
        ASSERT_EQ(elementCount(), 1);
        EXPECT_TRUE(markedKnots().empty());
        if (!tc.changes) {
            EXPECT_EQ(element(0), original);
            EXPECT_EQ(knotsOf(original).size(), before.size());
            continue;
        }
        EXPECT_NE(element(0), original);
        EXPECT_EQ(element(0)->GetRuntimeClass(), kind);
        expectKnots(element(0), tc.left);
        ASSERT_TRUE(undo());
        EXPECT_EQ(knotsOf(element(0)).size(), before.size());
    }
}

TEST_F(NodeEdit, DeletingEveryKnotDeletesTheElementThroughTheDocument)
{
    // Select all, then Delete; the command ends with the deletion.
    CPly* other = addLine(2, false);
    addSquare();
    ASSERT_NE(install(), nullptr);
    command(ID_SELECT_ALL);
    EXPECT_EQ(markedKnots(), (std::vector<int>{0, 1, 2, 3}));
    key(VK_DELETE);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(element(0), other);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(elementCount(), 2);

    // An ellipse picked and untouched: the ellipse itself goes (its converted copy never stays).
    clearDesign();
    addLine(2);
    add(new CEllipse(at(0, 50), at(20, 60)));
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    drag(at(20, 55));
    ASSERT_NE(c->replacedShape, nullptr);
    command(ID_SELECT_ALL);
    command(ID_KNOTS_DELETE_MARKED);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_TRUE(element(0)->IsKindOf(RUNTIME_CLASS(CPly)));
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(elementCount(), 2);
    EXPECT_TRUE(element(1)->IsKindOf(RUNTIME_CLASS(CEllipse))) << "the ellipse, not a polygon, was deleted";
}

TEST_F(NodeEdit, AnEllipseLeftAloneStaysAndOneUndoRestoresItAfterAChange)
{
    CPly* line = addLine(2);
    CEllipse* ellipse = (CEllipse*)add(new CEllipse(at(0, 50), at(20, 60)));
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    // Picked: a polygon of editable knots stands in its place.
    drag(at(20, 55));
    ASSERT_EQ(c->replacedShape, ellipse);
    CElement* copy = element(1);
    EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_GT(knotsOf(copy).size(), 8u);
    EXPECT_EQ(c->current, copy);
    // Another pick puts the ellipse back.
    drag(at(5, 0));
    EXPECT_EQ(c->current, line);
    EXPECT_EQ(c->replacedShape, nullptr);
    EXPECT_EQ(element(1), ellipse);
    // Picked again and left when the command ends: the ellipse again.
    drag(at(20, 55));
    view->DeleteCommands(7);
    EXPECT_EQ(element(1), ellipse);
    EXPECT_FALSE(doc->Undo());

    // A drag of its first knot commits the polygon; one undo brings back the ellipse.
    c = install();
    drag(at(20, 55));
    CPointD k0 = knotsOf(element(1))[0];
    drag(k0, {CPointD(k0.x + 3, k0.y + 1)});
    EXPECT_EQ(c->replacedShape, nullptr);
    EXPECT_TRUE(element(1)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_NEAR(knotsOf(element(1))[0].x, k0.x + 3, kPixel);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(element(1)->IsKindOf(RUNTIME_CLASS(CEllipse)));
    EXPECT_FALSE(doc->Undo());
}

TEST_F(NodeEdit, ArrowKeysStepTheCurrentKnotAndStayAtTheEnds)
{
    addLine(3);
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    const struct {
        UINT key;
        int knot;
    } steps[] = {{VK_LEFT, 0},  {VK_UP, 0},   {VK_RIGHT, 1}, {VK_DOWN, 2},
                 {VK_RIGHT, 2}, {VK_DOWN, 2}, {VK_UP, 1}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(c->currentKnot, s.knot) << s.key;
        EXPECT_EQ(markedKnots(), std::vector<int>{s.knot}) << s.key;
    }
    // Backspace and other keys change nothing.
    key(VK_BACK);
    key('A');
    EXPECT_EQ(c->currentKnot, 1);
}

TEST_F(NodeEdit, RefusalsBeepAndChangeNothing)
{
    // A new design without outlines: the start beeps with the question beep; Delete, ID_KNOTS_DELETE_MARKED,
    // ID_KNOTS_INSERT_MODE and ID_KNOTS_CONVERT_SEGMENTS give the simple beep; the right button opens no
    // menu.
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->current, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    beeps.clear();
    key(VK_DELETE);
    command(ID_KNOTS_DELETE_MARKED);
    command(ID_KNOTS_INSERT_MODE);
    command(ID_KNOTS_CONVERT_SEGMENTS);
    EXPECT_EQ(beeps, std::vector<UINT>(4, 0xFFFFFFFF));
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(0, 0));
    EXPECT_EQ(menuSeen.offered, 0);

    // With an element but no marks.
    beeps.clear();
    view->DeleteCommands(7);
    addLine(3);
    c = install();
    c->ClearMarks();
    key(VK_DELETE);
    command(ID_KNOTS_CONVERT_SEGMENTS);
    EXPECT_EQ(beeps, std::vector<UINT>(2, 0xFFFFFFFF));
    EXPECT_EQ(knotsOf(element(0)).size(), 3u);
}

TEST_F(NodeEdit, ThePopupMenuAndThePassPointOption)
{
    addLine(3);
    CCmd3EditObject* c = install();
    ASSERT_NE(c, nullptr);
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(40, 40));
    ASSERT_EQ(menuSeen.offered, 1);
    EXPECT_FALSE(menuSeen.greyed[0] || menuSeen.greyed[1] || menuSeen.greyed[2]) << "a mark exists";
    EXPECT_FALSE(menuSeen.checked);

    // ID_KNOTS_PASS_POINT toggles the option, and a new command takes it over.
    command(ID_KNOTS_PASS_POINT);
    EXPECT_EQ(c->passPoint, 1);
    c->ClearMarks();
    mouse(WM_RBUTTONDOWN, MK_RBUTTON, at(40, 40));
    EXPECT_TRUE(menuSeen.greyed[0] && menuSeen.greyed[1] && menuSeen.greyed[2]) << "no marks";
    EXPECT_TRUE(menuSeen.checked);
    view->DeleteCommands(7);
    c = install();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->passPoint, 1);
    command(ID_KNOTS_PASS_POINT);
    view->DeleteCommands(7);
    EXPECT_EQ(install()->passPoint, 0);
}

TEST_F(NodeEdit, AnEditMovesTheStitchObjectsOverToTheNewOutline)
{
    CPly* line = addLine(3);
    CStitch* stitch = makeStitch({o.x, o.y, o.x + 20, o.y});
    stitch->AttachObject(line);
    line->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    ASSERT_NE(install(), nullptr);
    drag(at(20, 0), {at(20, 6)});
    CElement* edited = element(0);
    ASSERT_NE(edited, line);
    ASSERT_NE(edited->GetAttachedList(), nullptr);
    EXPECT_EQ(edited->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(edited->GetAttachedList()->GetHead(), stitch);
    EXPECT_EQ(stitch->CElement::GetAttachedList()->GetHead(), edited);
}

TEST_F(NodeEdit, StraightOrCurvedConvertsTheMarkedSegmentsAsOneUndoStep)
{
    // Every knot of a polyline marked: the line becomes one curve through the same knots, taking
    // the pass-point option in its kind word, and one undo brings the polyline back.
    for (int passPoint : {0, 1}) {
        view->DeleteCommands(7);
        clearDesign();
        addLine(3);
        std::vector<CPointD> before = knotsOf(element(0));
        CCmd3EditObject* c = install();
        ASSERT_NE(c, nullptr);
        CCmd3EditObject::SetPassPointDefault(passPoint);
        c->passPoint = passPoint;
        command(ID_SELECT_ALL);
        command(ID_KNOTS_CONVERT_SEGMENTS);
        CElement* e = element(0);
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CCurve))) << "pass point " << passPoint;
        std::vector<CPointD> after = knotsOf(e);
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < after.size(); k++)
            EXPECT_TRUE(after[k].x == before[k].x && after[k].y == before[k].y) << "knot " << k;
        EXPECT_EQ((e->GetKind() & ELEKIND_THROUGH_KNOTS) != 0, passPoint != 0);
        EXPECT_TRUE(undo());
        EXPECT_TRUE(element(0)->IsKindOf(RUNTIME_CLASS(CPly)));
        EXPECT_FALSE(element(0)->IsKindOf(RUNTIME_CLASS(CCurve)));
    }
    CCmd3EditObject::SetPassPointDefault(0);
}
