// Groups and the selection group, compound outlines, closing, joining and cutting
// outlines, crossings of curves and compounds, and the stored forms of the groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/elegroup.h"
#include "elements/elementclasses.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/intersect.h"
#include "elements/rectd.h"
#include "elements_fixture.h"

namespace
{

// The array from knots() goes to the CPly together with its count, and nothing here deletes it.
// The result is a new object for the caller to delete or to hand to a group.
CPly* ply(std::initializer_list<CPointD> pts)
{
    return new CPly(knots(pts), (int)pts.size());
}

// Appends straight to the member list instead of going through AddMember, so a caller that needs
// the group's box computes it itself first, as the resize check does. Returning g lets a group be
// built inside an expression; the order in the braces becomes the member order.
CEleGroup* groupOf(CEleGroup* g, std::initializer_list<CElement*> members)
{
    for (CElement* m : members)
        g->GetMemberList()->AddTail(m);
    return g;
}

// The pieces are not checked here for meeting end to end, so the caller must list them in path
// order with matching ends. The downcast holds because the object was created as a CCompound, or
// as the closed class derived from it, in the same expression.
CCompound* compoundOf(std::initializer_list<CElement*> pieces, bool closed = false)
{
    return (CCompound*)groupOf(closed ? new CClsCompound : new CCompound, pieces);
}

// The index counts from 0 in member order. The pointer is borrowed: the member stays in the group,
// and the cast to CElement is not checked.
CElement* member(CEleGroup* g, int i)
{
    return (CElement*)g->GetMemberList()->GetAtIndex(i);
}

// A failure is reported at the lines inside this helper, not at the caller's line, so use a
// debugger or SCOPED_TRACE to find which call failed.
void expectPoint(CPointD got, double x, double y, double eps = 1e-9)
{
    EXPECT_NEAR(got.x, x, eps);
    EXPECT_NEAR(got.y, y, eps);
}

// GetKnots hands over a new array, which is copied into a vector and released here with delete[],
// so a test cannot leak it. A null array gives an empty vector whatever the count says.
std::vector<CPointD> knotList(CElement* e)
{
    int n = 0;
    CPointD* k = e->GetKnots(&n);
    std::vector<CPointD> v(k, k + (k != NULL ? n : 0));
    delete[] k;
    return v;
}

// Area enclosed by a closed outline, through its polygon form.
double area(CElement* closed)
{
    // A polygon is cloned and other outlines are turned into one by MakeClosed, so either way the
    // form is a separate object that can be deleted below without touching the argument.
    CElement* form = closed->IsKindOf(RUNTIME_CLASS(CPlygon)) ? closed->Clone(NULL) : closed->MakeClosed();
    // An outline without a polygon form answers -1, which no real area can equal; tests that
    // compare areas should also check that the value is positive.
    if (form == NULL)
        return -1;
    CPly* p = (CPly*)form;
    int n = p->GetKnotCount();
    // The shoelace sum: each edge adds the cross product of its ends, and the modulo joins the
    // last knot to the first. For the square of side 10 at the origin the terms are 0, 100, 100
    // and 0, so 200 / 2 = 100. The absolute value makes the direction of the outline irrelevant.
    double twice = 0;
    for (int i = 0; i < n; i++) {
        CPointD a = p->GetKnotArray()[i], b = p->GetKnotArray()[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    delete form;
    return std::fabs(twice) / 2;
}

// The pieces of a compound join end to end.
void expectChained(CEleGroup* g)
{
    // Compares each piece with the one before it, so a group of one piece or none passes without a
    // check. The joint from the last piece back to the first is not looked at; closed outlines
    // need a separate check for it.
    for (int i = 1; i < g->GetMemberCount(); i++) {
        CPointD a = member(g, i - 1)->GetLastPoint(), b = member(g, i)->GetFirstPoint();
        EXPECT_LT(a.DistanceTo(b), 1e-9) << "joint " << i;
    }
}

// Reads one object from the bytes and returns the cause reported by loadCause, which the tests
// expect to be -1 when the load succeeds. The output starts as NULL, so an unsuccessful read does
// not leave the caller with an old pointer. A loaded object is the caller's to delete.
int loadObject(const Bytes& bytes, CObject** out)
{
    // The element classes are registered before reading, because an archive names the class of a
    // stored object and the reader has to find it by that name.
    elementsRegisterClasses();
    *out = NULL;
    return loadCause(bytes, [&](CArchive& ar) { ar >> *out; });
}

// A point list that closes as any element does.
class BaseClosingPly : public CPly
{
public:
    // Calls the base version by name and so bypasses the closing of CPly. That makes the gap rule
    // of CElement::ToClosed testable with a plain point list.
    CElement* ToClosed() override { return CElement::ToClosed(); }
};

// Records which drawing callback an element chooses and which CDudGl it passes on; both callbacks
// report success without drawing.
class GroupDrawer : public CDrawer
{
public:
    std::string calls;
    // A marker that is neither NULL nor a real object, so a test can tell a callback that received
    // NULL from one that was never called. It must not be dereferenced.
    CDudGl* gl = (CDudGl*)1;
    BOOL DrawGroup(CEleGroup*, CDudGl* g) override
    {
        gl = g;
        calls += "group ";
        return TRUE;
    }
    BOOL DrawCompoundRange(CCompound*, double, double) override
    {
        calls += "compoundrange ";
        return TRUE;
    }
};

} // namespace

// The first part fixes the answers of a group with nothing to work on: no box, points at the
// origin, no hit and no knots. The rest uses two point lists of 3 and 2 knots whose positions make
// the results easy to count by hand.
TEST(ElementsGroup, MembersBoxesAndKnots)
{
    CEleGroup empty;
    EXPECT_EQ(empty.ComputeBoundingBox(), (CRectD*)NULL);
    expectPoint(empty.GetFirstPoint(), 0, 0);
    expectPoint(empty.GetLastPoint(), 0, 0);
    EXPECT_FALSE(empty.HitTest(CPointD(0, 0), 1));
    EXPECT_TRUE(knotList(&empty).empty());
    EXPECT_EQ(empty.GetFirstMember(), (CElement*)NULL);

    // Members without boxes leave the group without one.
    CEleGroup* boxless = groupOf(new CEleGroup, {new CElement, new CElement});
    EXPECT_EQ(boxless->ComputeBoundingBox(), (CRectD*)NULL);
    // Starts with nonzero sides that add up to 10, so the zero sum afterwards shows that a failing
    // RecalcBoundingBox still overwrites the rectangle it was given.
    CRectD out(1, 2, 3, 4);
    EXPECT_FALSE(boxless->RecalcBoundingBox(&out));
    EXPECT_EQ(out.left + out.right + out.top + out.bottom, 0);
    delete boxless;

    CEleGroup g;
    g.AddMember(ply({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}));
    g.AddMember(ply({CPointD(20, 20), CPointD(30, 25)}));
    CRectD* box = g.GetBoundingBox();
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_EQ(box->left, 0);
    // The top is the largest y, here the 25 of the second member's end, because y grows upwards in
    // these boxes.
    EXPECT_EQ(box->top, 25);
    EXPECT_TRUE(g.RecalcBoundingBox(&out));
    EXPECT_EQ(out.right, 30);
    expectPoint(g.GetFirstPoint(), 0, 0);
    expectPoint(g.GetLastPoint(), 30, 25);
    EXPECT_EQ(knotList(&g).size(), 5u);
    // (25, 22.5) is the midpoint of the second member. (15, 15) lies inside the group's box but on
    // neither member, so a hit test that looked only at the box would fail the next check.
    EXPECT_TRUE(g.HitTest(CPointD(25, 22.5), 0.1));
    EXPECT_FALSE(g.HitTest(CPointD(15, 15), 0.1));

    // Knots counted one member after the other.
    struct Find {
        int k;
        int member, local;
    } finds[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, -1, -1}, {-1, -1, -1}};
    for (const Find& f : finds) {
        // FindKnot takes the index in and writes the local index back, so it works on a copy. With
        // 3 knots in the first member, index 3 becomes 3 - 3 = 0 in the second. An index below 0
        // or past the last knot gives NULL and -1.
        int k = f.k;
        CElement* m = g.FindKnot(&k);
        EXPECT_EQ(m, f.member < 0 ? NULL : member(&g, f.member)) << f.k;
        EXPECT_EQ(k, f.local) << f.k;
    }
    // A compound member counts its knots (a joint once).
    CEleGroup withCompound;
    // The two pieces have 3 knots each and share (10, 10), so the compound counts 3 + 3 - 1 = 5
    // knots. Index 4 is therefore its last knot, and index 5 already belongs to the next member.
    withCompound.AddMember(compoundOf({ply({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)}),
                                       ply({CPointD(10, 10), CPointD(0, 10), CPointD(0, 20)})}));
    withCompound.AddMember(ply({CPointD(20, 20), CPointD(30, 25)}));
    for (const Find& f : {Find{4, 0, 4}, Find{5, 1, 0}, Find{6, 1, 1}, Find{7, -1, -1}}) {
        int k = f.k;
        CElement* m = withCompound.FindKnot(&k);
        EXPECT_EQ(m, f.member < 0 ? NULL : member(&withCompound, f.member)) << f.k;
        EXPECT_EQ(k, f.local) << f.k;
    }

    // Flags and colours reach the members.
    EXPECT_FALSE(g.SetFlag200(TRUE));
    EXPECT_TRUE(member(&g, 1)->GetFlags() & ELEFLAG_EXTRA_MARKERS);
    EXPECT_TRUE(g.SetFlag200(FALSE));
    g.SetMembersColor(9);
    EXPECT_EQ(member(&g, 0)->GetColor(), 9u);
    CEleGroup other;
    other.AddMember(ply({CPointD(0, 0), CPointD(1, 1)}));
    member(&other, 0)->SetColor(4);
    // Colours are paired by position. The other group has one member, so only the first member
    // here takes a new colour, and the second keeps the 9 set before.
    g.CopyMembersColors(&other);
    EXPECT_EQ(member(&g, 0)->GetColor(), 4u);
    EXPECT_EQ(member(&g, 1)->GetColor(), 9u);

    GroupDrawer d;
    CDudGl gl;
    EXPECT_TRUE(g.Draw(&d));
    // Draw reaches the same callback as DrawTransformed but passes no CDudGl. The marker has been
    // replaced by NULL, which proves that the callback ran.
    EXPECT_EQ(d.gl, (CDudGl*)NULL);
    EXPECT_TRUE(g.DrawTransformed(&d, &gl));
    EXPECT_EQ(d.gl, &gl);
    EXPECT_FALSE(g.SnapToBox());
}

TEST(ElementsGroup, ArrangeOuterFirst)
{
    // Each case lists the squares in member order, the answer wanted and the square that must end
    // up first. The two cases answered false show that the head is defined there too: the
    // enclosing square still comes first when its holes overlap, and squares side by side keep
    // their order.
    struct Case {
        const char* what;
        std::vector<int> squares; // index into the shapes below, in member order
        bool answer;
        int head; // shape expected at the head afterwards
    } cases[] = {
        {"outer then hole", {0, 1}, true, 0},
        {"hole then outer", {1, 0}, true, 0},
        {"outer between two overlapping holes", {1, 0, 2}, false, 0},
        {"side by side", {3, 1}, false, 3},
        {"one outline", {1}, true, 1},
        {"outer with two separate holes", {2, 4, 0}, true, 0},
    };
    for (const Case& c : cases) {
        // Square 0 covers 0 to 100 and encloses 1 (10 to 30), 2 (20 to 40) and 4 (60 to 70).
        // Squares 1 and 2 overlap between 20 and 30, 4 is clear of both, and 3 starts at x = 200,
        // outside all the others.
        CPlygon* shapes[] = {square(0, 0, 100), square(10, 10, 20), square(20, 20, 20), square(200, 0, 10),
                             square(60, 60, 10)};
        CEleGroup g;
        for (int i : c.squares)
            g.AddMember(shapes[i]);
        EXPECT_EQ(g.ArrangeOuterFirst(), c.answer) << c.what;
        EXPECT_EQ(g.GetFirstMember(), shapes[c.head]) << c.what;
        EXPECT_EQ(g.GetMemberCount(), (int)c.squares.size());
        // All five squares are created for every case, but the group deletes only those added to
        // it. The ones it does not hold are released here, which has to happen while the group
        // still exists to be asked.
        for (int i = 0; i < 5; i++)
            if (g.GetMemberList()->Find(shapes[i]) == NULL)
                delete shapes[i];
    }
    // Members that have no closed form are left out; none at all is no region.
    CEleGroup lines;
    lines.AddMember(ply({CPointD(0, 0), CPointD(1, 1)}));
    EXPECT_FALSE(lines.ArrangeOuterFirst());
    // Other closed outlines take part through their polygons.
    CEleGroup mixed;
    CEllipse* hole = new CEllipse(CPointD(40, 40), CPointD(60, 50));
    mixed.AddMember(hole);
    mixed.AddMember(new CClsCurve(CPointD(0, 0), CPointD(100, 0), CPointD(50, 100)));
    // The ellipse is added first and ends up last, so the curve has moved to the head. The pointer
    // compared below is the original ellipse: the polygons serve for the comparison and do not
    // replace the members.
    EXPECT_TRUE(mixed.ArrangeOuterFirst());
    EXPECT_EQ(mixed.GetLastMember(), hole);
}

TEST(ElementsGroup, ClonesAndTransforms)
{
    CEleGroup* g = new CEleGroup;
    g->AddMember(ply({CPointD(0, 0), CPointD(10, 0)}));
    g->AddMember(ply({CPointD(0, 10), CPointD(10, 10)}));
    g->SetColor(6);
    // The copy is deep: it has its own members, and its colour and box come along, so both groups
    // can be moved and deleted independently.
    CEleGroup* copy = (CEleGroup*)g->Clone(NULL);
    ASSERT_EQ(copy->GetMemberCount(), 2);
    EXPECT_NE(member(copy, 0), member(g, 0));
    EXPECT_EQ(copy->GetColor(), 6u);
    ASSERT_NE(copy->GetBoundingBox(), (CRectD*)NULL);
    EXPECT_EQ(copy->GetBoundingBox()->top, 10);

    // An empty group's copy has no box either.
    CEleGroup empty;
    CElement* emptyCopy = empty.Clone(NULL);
    EXPECT_EQ(emptyCopy->GetBoundingBox(), (CRectD*)NULL);
    delete emptyCopy;

    // Each member is placed by transforming its counterpart in the reference group.
    copy->Move(CPointD(100, 0), NULL);
    // The result comes from the copy's coordinates and overwrites those of g. The copy's first
    // member starts at (100, 0), and moving that by (0, 5) gives (100, 5), although g itself
    // started at (0, 0).
    g->Move(CPointD(0, 5), copy);
    expectPoint(member(g, 0)->GetFirstPoint(), 100, 5);
    expectPoint(member(g, 1)->GetLastPoint(), 110, 15);
    EXPECT_EQ(g->GetBoundingBox()->left, 100);
    // A reference that is no group lends nothing; a shorter one only its members.
    CPly notGroup(CPointD(-50, -50), CPointD(-40, -40));
    g->Move(CPointD(1, 0), &notGroup);
    expectPoint(member(g, 0)->GetFirstPoint(), 101, 5);
    // The first member has a counterpart and becomes (0, 0) + (0, 1) = (0, 1). The second has
    // none, so it moves from its own place: (101, 15) becomes (101, 16).
    CEleGroup shorter;
    shorter.AddMember(ply({CPointD(0, 0), CPointD(1, 0)}));
    g->Move(CPointD(0, 1), &shorter);
    expectPoint(member(g, 0)->GetFirstPoint(), 0, 1);
    expectPoint(member(g, 1)->GetFirstPoint(), 101, 16);
    // The first member now runs from (0, 1) to (1, 1). A quarter turn counter-clockwise about its
    // start takes the end to (0, 2).
    g->Rotate(CPointD(0, 1), 3.14159265358979 / 2, NULL);
    expectPoint(member(g, 0)->GetLastPoint(), 0, 2, 1e-9);
    CEleGroup* unit = groupOf(new CEleGroup, {ply({CPointD(0, 0), CPointD(10, 10)})});
    // The member was appended directly to the list by groupOf, so the box is computed explicitly
    // before the resize.
    unit->ComputeBoundingBox();
    ASSERT_TRUE(unit->ResizeBy(CPointD(0, 0), CPointD(10, 0), NULL));
    expectPoint(member(unit, 0)->GetLastPoint(), 15, 10);
    delete unit;
    delete copy;
    delete g;
}

TEST(ElementsGroup, SelectionGroup)
{
    CPly* a = ply({CPointD(0, 0), CPointD(1, 0)});
    CPly* b = ply({CPointD(0, 1), CPointD(1, 1)});
    // s and t live on the stack and are merely referred to by the attached lists. Both members
    // refer to s and one also to t: three references, but two different objects.
    CElement s, t;
    a->AttachObject(&s);
    a->AttachObject(&t);
    b->AttachObject(&s);
    CSelectedGroup* selection = new CSelectedGroup;
    selection->AddMember(a);
    selection->AddMember(b);
    // The point lies exactly on the first member, and the selection still reports no hit: it does
    // not pass the hit test on to its members.
    EXPECT_FALSE(selection->HitTest(CPointD(0.5, 0), 1));

    // Every member's attached objects, each once.
    CDudList* attached = selection->GetAttachedList();
    ASSERT_NE(attached, (CDudList*)NULL);
    EXPECT_EQ(attached->GetCount(), 2);
    EXPECT_NE(attached->Find(&s), (POSITION)NULL);
    EXPECT_NE(attached->Find(&t), (POSITION)NULL);
    // A selection builds this list for the call, so the caller deletes it. The list that the point
    // list returns further down is its own and is not deleted by the test.
    delete attached;
    CSelectedGroup none;
    none.AddMember(ply({CPointD(0, 0), CPointD(1, 0)}));
    EXPECT_EQ(none.GetAttachedList(), (CDudList*)NULL);

    // Attaching a selection attaches its members.
    CPly source(CPointD(5, 5), CPointD(6, 6));
    source.SetAttachedFromSelection(selection);
    ASSERT_EQ(source.GetAttachedList()->GetCount(), 2);
    EXPECT_EQ(source.GetAttachedList()->GetHead(), a);
    // Attaching again replaces the earlier list instead of adding to it, so the count falls from 2
    // to 1. An argument that is no selection is attached itself.
    source.SetAttachedFromSelection(a);
    ASSERT_EQ(source.GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(source.GetAttachedList()->GetHead(), a);

    // The copy of a selection owns copies of the members.
    CElement* copy = selection->Clone(NULL);
    ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CSelectedGroup));
    CEleGroup* cg = (CEleGroup*)copy;
    ASSERT_EQ(cg->GetMemberCount(), 2);
    EXPECT_NE(member(cg, 0), a);
    delete copy;

    // The selection only refers to the document's elements: empty it, then delete it.
    selection->RemoveAllMembers();
    delete selection;
    delete a;
    delete b;
}

TEST(ElementsCompound, SplitsAndLocating)
{
    // Three unit pieces along the x axis, each with a parameter range of 1. A parameter on the
    // compound therefore equals the x coordinate, which is why the checks below use one number for
    // both.
    auto three = []() {
        return compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(2, 0)}),
                           ply({CPointD(2, 0), CPointD(3, 0)})});
    };
    // A split on a joint cuts no piece: at 1.0 the sides get 1 and 2 pieces. At 1.5 the middle
    // piece is cut and both sides get 2. A side left with one piece comes back as that piece,
    // without a compound round it.
    struct Split {
        double t;
        int firstPieces, secondPieces; // 0: a single piece, not a compound
    } splits[] = {{1.0, 0, 2}, {2.0, 2, 0}, {1.5, 2, 2}, {0.5, 0, 3}};
    for (const Split& s : splits) {
        CCompound* c = three();
        CElement *a = NULL, *b = NULL;
        ASSERT_TRUE(c->SplitAtParam(s.t, &a, &b));
        for (auto part : {std::make_pair(a, s.firstPieces), std::make_pair(b, s.secondPieces)}) {
            if (part.second == 0)
                EXPECT_EQ(part.first->GetRuntimeClass(), RUNTIME_CLASS(CPly)) << s.t;
            else
                EXPECT_EQ(((CEleGroup*)part.first)->GetMemberCount(), part.second) << s.t;
        }
        expectPoint(a->GetLastPoint(), s.t, 0);
        expectPoint(b->GetFirstPoint(), s.t, 0);
        expectPoint(b->GetLastPoint(), 3, 0);
        // The split works on copies: the source keeps its three pieces, and both results are
        // deleted separately from it.
        EXPECT_EQ(c->GetMemberCount(), 3);
        delete a;
        delete b;
        delete c;
    }

    CCompound* c = three();
    EXPECT_EQ(c->GetParamRange(), 3);
    double localT = 0, localLen = 0;
    // A parameter a hair past a joint still belongs to the piece before it. The length is cut at
    // that piece's end, 1 - 1.000005 = -0.000005, so callers must expect a tiny negative length.
    // At 1.00002 the next piece answers, with 0.00002 as its local parameter.
    EXPECT_EQ(c->LocatePiece(1.000005, 0.5, &localT, &localLen), member(c, 0));
    EXPECT_DOUBLE_EQ(localT, 1.000005);
    EXPECT_NEAR(localLen, -0.000005, 1e-12);
    EXPECT_EQ(c->LocatePiece(1.00002, 0.5, &localT, &localLen), member(c, 1));
    EXPECT_NEAR(localT, 0.00002, 1e-12);
    double ls = 0, le = 0;
    // The range runs from 0.5 to 2.5 and ends 0.5 into the third piece, which is the piece
    // returned. A range that ends in the piece where it starts, such as 0.2 to 0.7, has no
    // separate end piece and gives NULL.
    EXPECT_EQ(c->FindPieceRange(0.5, 2, &ls, &le), member(c, 2));
    EXPECT_NEAR(le, 0.5, 1e-12);
    EXPECT_EQ(c->FindPieceRange(0.2, 0.5, &ls, &le), (CElement*)NULL);
    // Only pieces covered whole count as inner. From 0.5 to 2.5 that is the middle one; from 0.5
    // to 1.5 two pieces are touched but neither is covered, and the answer is NULL instead of an
    // empty list.
    CDudList* inner = c->GetInnerPieces(0.5, 2);
    ASSERT_NE(inner, (CDudList*)NULL);
    ASSERT_EQ(inner->GetCount(), 1);
    EXPECT_EQ(inner->GetHead(), member(c, 1));
    // The list is the caller's, but the piece in it still belongs to the compound. Emptying the
    // list first keeps its deletion away from the piece.
    inner->RemoveAll();
    delete inner;
    EXPECT_EQ(c->GetInnerPieces(0.5, 1), (CDudList*)NULL);
    // A parameter past the range of 3 is held at the end of the outline.
    expectPoint(c->PointAtParam(5), 3, 0);
    expectPoint(c->PointAtParam(2.25), 2.25, 0);
    int local = 0;
    // The compound has knots 0 to 3, with each joint counted once. Knot 2 is the joint between the
    // second and third pieces, and it is reported as the last knot of the earlier one.
    EXPECT_EQ(c->FindKnotPiece(2, &local), member(c, 1));
    EXPECT_EQ(local, 1);
    EXPECT_EQ(c->FindKnotPiece(4, &local), (CElement*)NULL);
    EXPECT_EQ(local, -1);

    // Queries across pieces count the parameter along the compound.
    double param = -1, dist = -1;
    // The nearest piece is the third, at local parameter 0.5; the two pieces before it add 2,
    // which gives 2.5.
    expectPoint(c->NearestPoint(CPointD(2.5, 1), &param, &dist), 2.5, 0);
    EXPECT_NEAR(param, 2.5, 1e-9);
    EXPECT_NEAR(dist, 1, 1e-9);
    param = -1;
    EXPECT_TRUE(c->PickParam(CPointD(1.5, 0.001), 0.01, &param));
    EXPECT_NEAR(param, 1.5, 0.01);
    param = -1;
    expectPoint(c->ProjectPoint(CPointD(2.75, -3), 0.1, &param), 2.75, 0);
    EXPECT_NEAR(param, 2.75, 1e-9);
    CPointD dir;
    expectPoint(c->GetEndDirection(&dir), 3, 0);
    expectPoint(dir, 1, 0);

    GroupDrawer d;
    // Drawing a part and drawing the whole take different callbacks: DrawRange ends in
    // DrawCompoundRange, while Draw treats the compound as any group.
    c->DrawRange(&d, 0, 1);
    c->Draw(&d);
    EXPECT_EQ(d.calls, "compoundrange group ");
    delete c;

    // An empty compound gives the neutral answers.
    CCompound empty;
    // Both outputs start at 0, so the -1 read back shows that they are written even when there is
    // nothing to measure.
    param = 0;
    dist = 0;
    expectPoint(empty.NearestPoint(CPointD(4, 4), &param, &dist), -1, -1);
    EXPECT_EQ(param, -1);
    EXPECT_EQ(dist, -1);
    EXPECT_EQ(empty.GetParamRange(), 0);
    CRectD box;
    EXPECT_FALSE(empty.GetRangeBox(0, 1, &box));
    EXPECT_EQ(empty.ToClosed(), (CElement*)NULL);
    EXPECT_FALSE(empty.SetLastKnot(CPointD(1, 1)));
    EXPECT_EQ(empty.WithKnotInserted(0), (CElement*)NULL);
    EXPECT_EQ(empty.MakeOpen(), (CElement*)NULL);
    // Pieces that all fail give no nearest point either.
    CCompound* blind = compoundOf({new CPly});
    param = 0;
    blind->NearestPoint(CPointD(4, 4), &param, NULL);
    EXPECT_EQ(param, -1);
    delete blind;
}

TEST(ElementsCompound, OpeningAndRanges)
{
    // A closed compound opened at 1.5: the second half of B, C, A, the first half of B.
    CCompound* ring = compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(1, 1)}),
                                  ply({CPointD(1, 1), CPointD(0, 0)})},
                                 true);
    CElement *open = NULL, *none = (CElement*)1;
    // A closed outline cut once gives one open outline, not two. The call therefore answers FALSE,
    // puts the result in the first output and sets the second to NULL, which the nonzero start
    // value of none makes visible.
    EXPECT_FALSE(ring->SplitAtParam(1.5, &open, &none));
    EXPECT_EQ(none, (CElement*)NULL);
    ASSERT_EQ(open->GetRuntimeClass(), RUNTIME_CLASS(CCompound));
    CEleGroup* pieces = (CEleGroup*)open;
    ASSERT_EQ(pieces->GetMemberCount(), 4);
    // The second piece runs from (1, 0) to (1, 1), so parameter 1.5 is (1, 0.5). That point is
    // both the start and the end of the opened outline.
    expectPoint(member(pieces, 0)->GetFirstPoint(), 1, 0.5);
    expectPoint(member(pieces, 1)->GetFirstPoint(), 1, 1);
    expectPoint(member(pieces, 2)->GetFirstPoint(), 0, 0);
    expectPoint(member(pieces, 3)->GetLastPoint(), 1, 0.5);
    EXPECT_FALSE(open->GetKind() & ELEKIND_CLOSED);
    expectChained(pieces);
    delete open;
    // Opened on a joint, a whole piece carries the outline's kind word: open now.
    ring->SplitAtParam(1.0, &open, &none);
    for (int i = 0; i < ((CEleGroup*)open)->GetMemberCount(); i++)
        EXPECT_FALSE(member((CEleGroup*)open, i)->GetKind() & ELEKIND_CLOSED) << i;
    delete open;

    // The closed knot reading does not count the final knot.
    CCompound* two = compoundOf({ply({CPointD(0, 0), CPointD(1, 0), CPointD(1, 1)}),
                                 ply({CPointD(1, 1), CPointD(0, 1), CPointD(0, 0)})},
                                true);
    int n = 0;
    CPointD* k = two->GetKnots(&n);
    EXPECT_EQ(n, 4);
    // Two pieces of 3 knots with one shared joint make 5 knots. The closed reading reports 4, yet
    // the array still holds the repeated start in the slot after the counted ones. MakeClosed
    // below likewise gives 4 knots, and MakeOpen keeps all 5.
    expectPoint(k[4], 0, 0);
    delete[] k;
    CElement* polygon = two->MakeClosed();
    EXPECT_EQ(((CPly*)polygon)->GetKnotCount(), 4);
    delete polygon;
    CElement* line = two->MakeOpen();
    EXPECT_EQ(((CPly*)line)->GetKnotCount(), 5);
    delete line;
    // This compound has no member list at all, which is a different state from an empty list;
    // MakeClosed has to cope with both.
    CCompound opened(NULL);
    EXPECT_EQ(opened.MakeClosed(), (CElement*)NULL);

    // Range boxes: one piece, pieces across, and round the closing joint.
    CCompound* bends =
        compoundOf({ply({CPointD(0, 0), CPointD(10, 0)}), ply({CPointD(10, 0), CPointD(10, 10)}),
                    ply({CPointD(10, 10), CPointD(0, 0)})},
                   true);
    // The boxes cover whole straight segments, not just the stretch asked for: 1.2 with length 0.5
    // touches only the second piece but gives its full height, 0 to 10. A start of 2.2 with length
    // 1.5 reaches 3.7, which goes past the range of 3 and on to 0.7. A negative length runs
    // backwards, here from 1.5 to 1.1.
    struct Range {
        double t, len;
        double l, b, r, top;
    } ranges[] = {
        {1.2, 0.5, 10, 0, 10, 10}, {0.5, 1.2, 0, 0, 10, 10}, {2.2, 1.5, 0, 0, 10, 10},
        {0.1, 0.5, 0, 0, 10, 0},   {2.5, 0.3, 0, 0, 10, 10}, {1.5, -0.4, 10, 0, 10, 10},
    };
    for (const Range& r : ranges) {
        CRectD box;
        ASSERT_TRUE(bends->GetRangeBox(r.t, r.len, &box)) << r.t;
        EXPECT_EQ(box.left, r.l) << r.t;
        EXPECT_EQ(box.bottom, r.b) << r.t;
        EXPECT_EQ(box.right, r.r) << r.t;
        EXPECT_EQ(box.top, r.top) << r.t;
    }
    // Round the closing joint: the union of the two stretches.
    CRectD wrap, tail, head;
    CCompound* curved = compoundOf({new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)),
                                    new CArc(CPointD(-1, 0), CPointD(0, -1), CPointD(1, 0))},
                                   true);
    // Each arc has a parameter range of 2, so the outline ends at 4. The stretch from 3.5 to 4.5
    // is compared with 3.5 to 4 and 0 to 0.5 taken separately.
    ASSERT_TRUE(curved->GetRangeBox(3.5, 1.0, &wrap));
    curved->GetRangeBox(3.5, 0.5, &tail);
    curved->GetRangeBox(0, 0.5, &head);
    tail.Union(&tail, &head);
    EXPECT_EQ(wrap.left, tail.left);
    EXPECT_EQ(wrap.top, tail.top);
    EXPECT_EQ(wrap.bottom, tail.bottom);
    delete curved;
    delete bends;
    delete two;
    delete ring;
}

TEST(ElementsCompound, ClosedCopiesAndKnotEdits)
{
    // Ending in an arc whose end is 0.000005 from the start: nothing is added.
    CCompound* arcEnd = compoundOf({ply({CPointD(-1, 0.000005), CPointD(1, 0)}),
                                    new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0))});
    // The gap is absorbed, so the closed copy keeps two pieces. The copy is a new object of the
    // closed class, and the source stays open for the next check.
    CElement* closed = arcEnd->ToClosed();
    ASSERT_EQ(closed->GetRuntimeClass(), RUNTIME_CLASS(CClsCompound));
    EXPECT_EQ(((CEleGroup*)closed)->GetMemberCount(), 2);
    EXPECT_TRUE(closed->GetKind() & ELEKIND_CLOSED);
    delete closed;
    // Ending in an arc farther off: a straight closing piece.
    arcEnd->SetFirstKnot(CPointD(-1, 1));
    closed = arcEnd->ToClosed();
    EXPECT_EQ(((CEleGroup*)closed)->GetMemberCount(), 3);
    expectChained((CEleGroup*)closed);
    delete closed;
    // Ending in a point list: it takes the first point as a further knot.
    CCompound* plyEnd = compoundOf(
        {new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)), ply({CPointD(-1, 0), CPointD(1, 0)})});
    closed = plyEnd->ToClosed();
    EXPECT_EQ(((CEleGroup*)closed)->GetMemberCount(), 2);
    // The copied point list grows from 2 knots to 3, while the one in the source keeps 2: the
    // closing knot is added to the copy alone.
    EXPECT_EQ(((CPly*)((CEleGroup*)closed)->GetLastMember())->GetKnotCount(), 3);
    EXPECT_EQ(((CPly*)plyEnd->GetLastMember())->GetKnotCount(), 2);
    delete closed;
    delete plyEnd;
    delete arcEnd;

    // Removing the joint between a two-knot and a three-knot piece.
    CCompound* c =
        compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(2, 1), CPointD(3, 0)})});
    // Knot 1 is the joint (1, 0). The first piece has two knots and cannot lose one, so its end
    // moves on to (2, 1). The second piece drops its first knot and keeps (2, 1) and (3, 0), and
    // the two still meet.
    CElement* without = c->WithoutKnot(1);
    ASSERT_TRUE(without->IsKindOf(RUNTIME_CLASS(CCompound)));
    CEleGroup* w = (CEleGroup*)without;
    expectPoint(member(w, 0)->GetLastPoint(), 2, 1);
    EXPECT_EQ(((CPly*)member(w, 1))->GetKnotCount(), 2);
    expectChained(w);
    delete without;
    // Inside a piece; and down to one piece, which comes back alone.
    without = c->WithoutKnot(2);
    EXPECT_EQ(((CPly*)member((CEleGroup*)without, 1))->GetKnotCount(), 2);
    delete without;
    CCompound* pair = compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(2, 0)})});
    pair->SetColor(7);
    // Without its first knot the two-knot piece has nothing left to draw and disappears. The
    // remaining piece takes the compound's colour, 7, since the colour of the compound would
    // otherwise be lost with it.
    without = pair->WithoutKnot(0);
    ASSERT_EQ(without->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(without->GetColor(), 7u);
    delete without;
    delete pair;

    // An arc cannot give up a knot: the joint before it stays, and nothing opens.
    CCompound* withArc = compoundOf(
        {ply({CPointD(0, 0), CPointD(1, 0)}), new CArc(CPointD(1, 0), CPointD(2, 1), CPointD(3, 0))});
    // The refusal must come before anything is changed. Moving the end of the first piece and then
    // failing on the arc would leave a gap, which the next check would show.
    EXPECT_EQ(withArc->WithoutKnot(1), (CElement*)NULL);
    expectPoint(withArc->GetFirstMember()->GetLastPoint(), 1, 0);

    // Inserting inside a piece, not on a joint or beyond the end.
    CElement* inserted = c->WithKnotInserted(0.5);
    ASSERT_NE(inserted, (CElement*)NULL);
    EXPECT_EQ(((CPly*)member((CEleGroup*)inserted, 0))->GetKnotCount(), 3);
    delete inserted;
    EXPECT_EQ(c->WithKnotInserted(1.0), (CElement*)NULL);
    EXPECT_EQ(c->WithKnotInserted(9.0), (CElement*)NULL);

    // Setting a joint knot moves both pieces; on a closed compound knot 0 also moves
    // the final knot.
    ASSERT_TRUE(c->SetKnot(1, CPointD(1, -1)));
    expectPoint(member(c, 0)->GetLastPoint(), 1, -1);
    expectPoint(member(c, 1)->GetFirstPoint(), 1, -1);
    EXPECT_FALSE(c->SetKnot(9, CPointD()));
    CCompound* ring =
        compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(0, 0)})}, true);
    ASSERT_TRUE(ring->SetKnot(0, CPointD(0, -1)));
    expectPoint(ring->GetLastPoint(), 0, -1);
    expectPoint(ring->GetFirstPoint(), 0, -1);
    // Removing knot 0 of a closed compound keeps the outline closed.
    CCompound* tri = compoundOf(
        {ply({CPointD(0, 0), CPointD(4, 0), CPointD(4, 4)}), ply({CPointD(4, 4), CPointD(0, 0)})}, true);
    // The start and the end are the same corner held in two pieces. Removing it moves the start on
    // to the next knot, and the end has to follow or the outline would open.
    without = tri->WithoutKnot(0);
    ASSERT_NE(without, (CElement*)NULL);
    CPointD first = without->GetFirstPoint(), last = without->GetLastPoint();
    EXPECT_LT(first.DistanceTo(last), 1e-9);
    delete without;
    delete tri;
    delete ring;
    delete withArc;

    // Reversed: the pieces in the other order, each run backwards.
    c->Reverse();
    expectPoint(c->GetFirstPoint(), 3, 0);
    expectPoint(c->GetLastPoint(), 0, 0);
    expectChained(c);
    delete c;

    // Point-list forms take arcs and curves by their points.
    CCompound* mixed = compoundOf(
        {ply({CPointD(-2, 0), CPointD(1, 0)}), new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0))});
    CElement* open = mixed->MakeOpen();
    // The arc is read as 37 points, and its first is the end of the line before it. That leaves 1
    // further knot from the line: 2 + 37 - 1 = 38.
    EXPECT_EQ(((CPly*)open)->GetKnotCount(), 1 + 37);
    delete open;
    CElement* resampled = mixed->Resample(3);
    EXPECT_EQ(((CPly*)resampled)->GetKnotCount(), 3);
    delete resampled;
    delete mixed;
}

TEST(ElementsPaths, ClosingAndJoining)
{
    // The base closed copy: ends 0.01 apart get a closing piece, closer ends do not.
    struct Close {
        double gap;
        bool compound;
    } closes[] = {{0.01, true}, {0.0099, false}};
    for (const Close& c : closes) {
        BaseClosingPly path;
        // The last knot lies on the x axis at the distance gap from the start, so gap is exactly
        // the opening to be closed.
        path.SetKnots(4, knots({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(c.gap, 0)}));
        CElement* closed = path.ToClosed();
        ASSERT_NE(closed, (CElement*)NULL);
        EXPECT_EQ(closed->IsKindOf(RUNTIME_CLASS(CClsCompound)) != FALSE, c.compound) << c.gap;
        EXPECT_TRUE(closed->GetKind() & ELEKIND_CLOSED);
        EXPECT_TRUE(closed->GetFlags() & ELEFLAG_GROUP_COLOR);
        // Holds in both cases: either the added piece leads to the start, or the last knot 0.0099
        // away is moved onto it. The default tolerance of 1e-9 would not let the old end pass.
        expectPoint(closed->GetLastPoint(), 0, 0);
        delete closed;
    }
    // Other elements are no paths: a compound of them could not be read back.
    CEleGroup g;
    g.AddMember(ply({CPointD(0, 0), CPointD(10, 0)}));
    EXPECT_EQ(g.ToClosed(), (CElement*)NULL);
    CPly line(CPointD(0, 0), CPointD(1, 0));
    EXPECT_EQ(line.JoinWith(&g), (CElement*)NULL);
    EXPECT_EQ(g.JoinWith(&line), (CElement*)NULL);
    CEllipse e(2, 1);
    EXPECT_EQ(e.ToClosed(), (CElement*)NULL);

    // Equal distances A0-B1 and A1-B0: the first wins, the other path goes first.
    CPly x(CPointD(0, 0), CPointD(10, 0));
    CPly y(CPointD(11, 0), CPointD(-1, 0));
    // Both distances are 1. The result runs along y from 11 to -1, over a bridge to 0, and then
    // along x to 10, which makes three pieces.
    CElement* joined = x.JoinWith(&y);
    ASSERT_EQ(joined->GetRuntimeClass(), RUNTIME_CLASS(CCompound));
    CEleGroup* j = (CEleGroup*)joined;
    ASSERT_EQ(j->GetMemberCount(), 3);
    expectPoint(j->GetFirstPoint(), 11, 0);
    expectChained(j);
    EXPECT_TRUE(joined->GetFlags() & ELEFLAG_GROUP_COLOR);
    delete joined;

    // The line x runs from 0 to 10, and the other path is joined at whichever pair of ends is
    // nearest. A gap of 0.005 is closed by moving a point, so there are 2 members; the wider gaps
    // get a bridge as a third. In the third case x is turned round: 10 to 0, the bridge, then -3
    // to -20.
    struct Join {
        CPointD b0, b1;
        int members;
        double firstX, lastX;
    } joins[] = {
        {CPointD(10.005, 0), CPointD(20, 0), 2, 0, 20}, // near ends: the second start moves
        {CPointD(10.5, 0), CPointD(20, 0), 3, 0, 20},   // a bridge between
        {CPointD(-3, 0), CPointD(-20, 0), 3, 10, -20},  // start to start: this one backwards
        {CPointD(30, 0), CPointD(10.2, 0), 3, 0, 30},   // end to end: the other backwards
    };
    for (const Join& c : joins) {
        CPly other(c.b0, c.b1);
        x.SetFlag200(TRUE);
        CEleGroup* r = (CEleGroup*)x.JoinWith(&other);
        EXPECT_EQ(r->GetMemberCount(), c.members);
        EXPECT_NEAR(r->GetFirstPoint().x, c.firstX, 1e-12);
        EXPECT_NEAR(r->GetLastPoint().x, c.lastX, 1e-12);
        expectChained(r);
        // The flag was set on x before joining, so its absence here shows that the copy inside the
        // result is cleared of it.
        EXPECT_FALSE(member(r, 0)->GetFlags() & ELEFLAG_EXTRA_MARKERS);
        EXPECT_EQ(x.GetKnot(0).x, 0); // the paths joined stay as they were
        delete r;
    }

    // Joining a join at its start: the earlier compound runs backwards, pieces and all.
    CPly distant(CPointD(12, 0), CPointD(20, 0));
    // This first join holds x, a bridge from 10 to 12 and the distant line. The second join takes
    // over these three pieces one by one instead of nesting the compound, then adds a bridge from
    // 0 to -1 and the new line: 3 + 1 + 1 = 5.
    CCompound* first = (CCompound*)x.JoinWith(&distant);
    CPly before(CPointD(-1, 0), CPointD(-5, 0));
    CEleGroup* again = (CEleGroup*)first->JoinWith(&before);
    ASSERT_EQ(again->GetMemberCount(), 5);
    expectPoint(again->GetFirstPoint(), 20, 0);
    expectPoint(again->GetLastPoint(), -5, 0);
    expectChained(again);
    delete again;
    delete first;
}

TEST(ElementsPaths, CuttingClosedOutlines)
{
    CPlygon* sq = square();
    CPly across(CPointD(5, -5), CPointD(5, 15));
    CElement *a = NULL, *b = NULL;
    // The answer is 2 when the outline was cut, and both outputs then hold new closed outlines for
    // the caller to delete. The line at x = 5 halves the square of area 100.
    ASSERT_EQ(sq->CutClosedByElement(&across, &a, &b), 2);
    EXPECT_TRUE(a->GetKind() & ELEKIND_CLOSED);
    EXPECT_NEAR(area(a), 50, 1e-6);
    EXPECT_NEAR(area(a) + area(b), 100, 1e-6);
    delete a;
    delete b;

    // One crossing, or a second one right at the first: not cut, outputs untouched.
    CElement* untouched = (CElement*)&across;
    a = b = untouched;
    CPly into(CPointD(5, -5), CPointD(5, 5));
    EXPECT_EQ(sq->CutClosedByElement(&into, &a, &b), 1);
    // A notch that dips 0.01 into the bottom edge: its second crossing lies 0.00002
    // along the opened outline, too near its start to cut there.
    CPly* notch = ply({CPointD(4.99, -1), CPointD(5, 0.01), CPointD(5.01, -1)});
    CIntersect both;
    // Shows that both crossings are found by the intersection itself, so the answer of 1 below
    // comes from the cut rejecting the second one and not from a missed crossing.
    ASSERT_TRUE(both.Compute(notch, sq));
    EXPECT_EQ(both.m_pResults->GetCount(), 2);
    EXPECT_EQ(sq->CutClosedByElement(notch, &a, &b), 1);
    delete notch;
    CPly apart(CPointD(20, 0), CPointD(20, 10));
    EXPECT_EQ(sq->CutClosedByElement(&apart, &a, &b), 0);
    EXPECT_EQ(a, untouched);
    EXPECT_EQ(b, untouched);

    // A polygon cut by an element gives two open pieces.
    CElement *o1 = NULL, *o2 = NULL, *o3 = NULL;
    // Cutting the same square as an ordinary element opens it instead of closing the parts again,
    // and the third output is set to NULL because there are two pieces.
    ASSERT_TRUE(sq->CutByElement(&across, &o1, &o2, &o3));
    EXPECT_EQ(o3, (CElement*)NULL);
    delete o1;
    delete o2;
    delete sq;
}

TEST(ElementsPaths, EndToEndOutlines)
{
    // A polyline, an arc and a curve joined, closed and cut in two: the pieces' areas
    // add up to the whole.
    CPly line(CPointD(0, 0), CPointD(10, 0));
    CArc arc(CPointD(10, 0), CPointD(15, 5), CPointD(10, 10));
    CCurve* top = new CCurve;
    top->SetKnots(3, knots({CPointD(10, 10), CPointD(5, 14), CPointD(0, 10)}));
    // Each join returns a new compound built from copies, so the sources, the intermediate join
    // and the final one all have to be released separately at the end.
    CElement* j1 = line.JoinWith(&arc);
    CElement* j2 = j1->JoinWith(top);
    EXPECT_EQ(((CEleGroup*)j2)->GetMemberCount(), 3);
    CElement* closed = j2->ToClosed();
    ASSERT_TRUE(closed->IsKindOf(RUNTIME_CLASS(CClsCompound)));
    expectPoint(closed->GetLastPoint(), 0, 0, 1e-5);

    CPly cutter(CPointD(5, -5), CPointD(5, 20));
    struct Outline {
        const char* what;
        CElement* outline;
    } outlines[] = {
        {"joined compound", closed},
        {"ellipse", new CEllipse(CPointD(-10, -4), CPointD(20, 12))},
        {"closed curve", new CClsCurve(CPointD(0, 0), CPointD(12, -2), CPointD(6, 12))},
    };
    for (const Outline& o : outlines) {
        CElement *a = NULL, *b = NULL;
        ASSERT_EQ(o.outline->CutClosedByElement(&cutter, &a, &b), 2) << o.what;
        double whole = area(o.outline);
        double parts = area(a) + area(b);
        // Rules out the -1 that area() gives for an outline without a polygon form; the ratio
        // below means something only for a real area.
        EXPECT_GT(whole, 10) << o.what;
        // The areas come from polygons that approximate the curves, and a cut outline is sampled
        // afresh, so the sum is compared as a ratio within half a percent.
        EXPECT_NEAR(parts / whole, 1, 0.005) << o.what;
        // A sum that fits could also come from one sliver and one nearly whole outline. Asking for
        // a tenth on each side excludes that.
        EXPECT_GT(area(a), 0.1 * whole) << o.what;
        EXPECT_GT(area(b), 0.1 * whole) << o.what;
        // The curve pieces that were not cut come back as curves.
        delete a;
        delete b;
        // This also deletes the closed compound, the first entry of the table, which is why it is
        // missing from the deletions after the loop.
        delete o.outline;
    }
    delete j2;
    delete j1;
    delete top;

    // Point-list forms of a group with an arc and an ellipse.
    CEleGroup g;
    g.AddMember(ply({CPointD(0, 0), CPointD(1, 1)}));
    g.AddMember(new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)));
    g.AddMember(new CEllipse(2, 1));
    // The result is a new group in the same member order: the open arc becomes an open point list
    // and the ellipse a polygon. The source keeps its arc. A group that already consists of point
    // lists has nothing to convert and gives NULL, as does a plain point list.
    CElement* form = g.ToPointForm();
    ASSERT_NE(form, (CElement*)NULL);
    CEleGroup* f = (CEleGroup*)form;
    ASSERT_EQ(f->GetMemberCount(), 3);
    EXPECT_EQ(member(f, 0)->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(member(f, 1)->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(((CPly*)member(f, 1))->GetKnotCount(), 37);
    EXPECT_EQ(member(f, 2)->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));
    EXPECT_EQ(((CPly*)member(f, 2))->GetKnotCount(), 72);
    EXPECT_TRUE(member(&g, 1)->IsKindOf(RUNTIME_CLASS(CArc)));
    delete form;
    CEleGroup lines;
    lines.AddMember(ply({CPointD(0, 0), CPointD(1, 1)}));
    EXPECT_EQ(lines.ToPointForm(), (CElement*)NULL);
    CPly plain(CPointD(0, 0), CPointD(1, 1));
    EXPECT_EQ(plain.ToPointForm(), (CElement*)NULL);
}

TEST(ElementsIntersect, CurvesAndCompounds)
{
    // A curve's crossings carry knot parameters, as first or as second element.
    CCurve* hump = new CCurve;
    hump->SetKnots(3, knots({CPointD(0, 0), CPointD(10, 10), CPointD(20, 0)}));
    CPly vertical(CPointD(10, -5), CPointD(10, 20));
    CIntersect x;
    // Parameter A of a record belongs to the first element passed and B to the second, so swapping
    // the arguments moves the curve's parameter from A to B.
    ASSERT_TRUE(x.Compute(hump, &vertical));
    ASSERT_EQ(x.m_pResults->GetCount(), 1);
    CIntersectPoint* p = (CIntersectPoint*)x.m_pResults->GetHead();
    // The pinned start shifts the samples by one: the middle sample is point 16.
    EXPECT_NEAR(p->m_dParamA, 16.0 / 15, 1e-4);
    EXPECT_LT(hump->PointAtParam(p->m_dParamA).DistanceTo(p->m_point), 1e-4);
    EXPECT_EQ(x.m_pFirst, hump);
    ASSERT_TRUE(x.Compute(&vertical, hump));
    // The head is fetched again because the second Compute produces its own results; a record kept
    // from the earlier call must not be used any more.
    p = (CIntersectPoint*)x.m_pResults->GetHead();
    EXPECT_NEAR(p->m_dParamB, 16.0 / 15, 1e-4);
    EXPECT_LT(vertical.PointAtParam(p->m_dParamA).DistanceTo(p->m_point), 1e-4);
    EXPECT_EQ(x.m_pSecond, hump);
    delete hump;

    // A compound as the second element: the first parameter belongs to the line and
    // the records come in its order.
    CCompound* zig =
        compoundOf({ply({CPointD(20, 0), CPointD(10, 1)}), ply({CPointD(10, 1), CPointD(0, 0)})});
    // The line at height 0.5 meets the second piece at x = 5 and the first at x = 15. Along the
    // line that is 5 / 20 = 0.25 and 15 / 20 = 0.75; along the compound it is 1.5 and 0.5. The
    // records follow the first element, so the compound's parameters fall.
    CPly level(CPointD(0, 0.5), CPointD(20, 0.5));
    ASSERT_TRUE(x.Compute(&level, zig));
    ASSERT_EQ(x.m_pResults->GetCount(), 2);
    CIntersectPoint* r0 = (CIntersectPoint*)x.m_pResults->GetHead();
    CIntersectPoint* r1 = (CIntersectPoint*)x.m_pResults->GetTail();
    EXPECT_NEAR(r0->m_dParamA, 0.25, 1e-4);
    EXPECT_NEAR(r1->m_dParamA, 0.75, 1e-4);
    EXPECT_NEAR(r0->m_dParamB, 1.5, 1e-4);
    EXPECT_NEAR(r1->m_dParamB, 0.5, 1e-4);
    // As the first element, its parameters count along its pieces.
    ASSERT_TRUE(x.Compute(zig, &level));
    r0 = (CIntersectPoint*)x.m_pResults->GetHead();
    r1 = (CIntersectPoint*)x.m_pResults->GetTail();
    EXPECT_NEAR(r0->m_dParamA, 0.5, 1e-4);
    EXPECT_NEAR(r1->m_dParamA, 1.5, 1e-4);
    CPly away(CPointD(0, 5), CPointD(20, 5));
    EXPECT_FALSE(x.Compute(zig, &away));
    // A computation without crossings leaves NULL rather than an empty list, and the results of
    // the previous call are gone. Callers must test the answer before using the list.
    EXPECT_EQ(x.m_pResults, (CDudList*)NULL);
    delete zig;
}

TEST(ElementsGroup, StoredForms)
{
    // One row per group class, with the flags and kind word it is expected to store. The compounds
    // carry one flag bit more than the plain groups, and the closed one differs from the open one
    // in its kind as well as its class name.
    struct Form {
        const char* name;
        CEleGroup* group;
        unsigned flags, kind;
    } forms[] = {
        {"CEleGroup", new CEleGroup(new CDudList), 4, 0},
        {"CSelectedGroup", new CSelectedGroup(new CDudList), 4, 0},
        {"CCompound", new CCompound(new CDudList), 0x104, 0},
        {"CClsCompound", new CClsCompound(new CDudList), 0x104, 8},
    };
    for (const Form& f : forms) {
        f.group->GetMemberList()->AddTail(new CPly(CPointD(1, 2), CPointD(3, 4)));
        Bytes got = storeBytes([&](CArchive& ar) { ar << f.group; });
        // The member list comes first, as an object with its own class and a count, followed by
        // the point list complete with its element fields. The group's own element fields follow
        // after all members, so a reader has the members before it knows the group's flags.
        Bytes want = ByteWriter()
                         .newClass(f.name)
                         .newClass("CDudList")
                         .word(1)
                         .newClass("CPly")
                         .dword(2)
                         .dbl(1)
                         .dbl(2)
                         .dbl(3)
                         .dbl(4)
                         .elementFields()
                         .elementFields(f.flags, f.kind)
                         .b;
        EXPECT_EQ(got, want) << f.name;
        // The expected bytes, not the written ones, are read back, so the reader is checked
        // against the fixed layout even if the writer changes.
        CObject* back = NULL;
        ASSERT_EQ(loadObject(want, &back), -1) << f.name;
        EXPECT_EQ(back->GetRuntimeClass(), f.group->GetRuntimeClass());
        CEleGroup* g = (CEleGroup*)back;
        ASSERT_EQ(g->GetMemberCount(), 1);
        expectPoint(g->GetLastPoint(), 3, 4);
        delete back;
        delete f.group;
    }
    // A null member list is stored as a null reference.
    CEleGroup noList((CDudList*)NULL);
    // The zero word stands where the list object would be, and the group's element fields follow
    // directly.
    EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << &noList; }),
              ByteWriter().newClass("CEleGroup").word(0).elementFields().b);
}

TEST(ElementsGroup, OneOfEachRoundTrips)
{
    CEleGroup* g = new CEleGroup;
    g->AddMember(new CPly(CPointD(0, 0), CPointD(1, 1)));
    g->AddMember(square());
    CCurve* k = new CCurve;
    k->SetKnots(3, knots({CPointD(0, 0), CPointD(5, 5), CPointD(10, 0)}));
    g->AddMember(k);
    g->AddMember(new CClsCurve(CPointD(0, 0), CPointD(4, 0), CPointD(2, 3)));
    g->AddMember(new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)));
    CEllipse* e = new CEllipse(3, 1);
    e->SetAngle(0.5);
    g->AddMember(e);
    g->AddMember(compoundOf(
        {ply({CPointD(0, 0), CPointD(1, 0)}), new CArc(CPointD(1, 0), CPointD(2, 1), CPointD(3, 0))}));
    g->AddMember(
        compoundOf({ply({CPointD(0, 0), CPointD(1, 0)}), ply({CPointD(1, 0), CPointD(0, 0)})}, true));
    // The point sits in a plain group because a compound accepts only path pieces; the nested
    // group also tests groups inside groups.
    g->AddMember(groupOf(new CEleGroup, {new CElePoint(2, 2)}));
    CSelectedGroup* sel = new CSelectedGroup;
    sel->AddMember(new CPly(CPointD(3, 3), CPointD(4, 4)));
    g->AddMember(sel);

    elementsRegisterClasses();
    Bytes bytes = storeBytes([&](CArchive& ar) { ar << g; });
    CObject* back = NULL;
    ASSERT_EQ(loadObject(bytes, &back), -1);
    CEleGroup* b = (CEleGroup*)back;
    ASSERT_EQ(b->GetMemberCount(), g->GetMemberCount());
    for (int i = 0; i < g->GetMemberCount(); i++) {
        EXPECT_EQ(member(b, i)->GetRuntimeClass(), member(g, i)->GetRuntimeClass()) << i;
        // The last point is a quick test that the geometry of each class survived, including the
        // nested groups, which answer with the last point of their last member.
        EXPECT_LT(member(b, i)->GetLastPoint().DistanceTo(member(g, i)->GetLastPoint()), 1e-12) << i;
    }
    // The sample points of a curve must be present after loading too; three knots give 31 of them.
    EXPECT_EQ(((CCurve*)member(b, 2))->GetGeneratedCount(), 31);
    EXPECT_NEAR(((CArc*)member(b, 4))->GetRadius(), 1, 1e-12);
    EXPECT_EQ(((CEllipse*)member(b, 5))->GetAngle(), 0.5);
    // Stored again, the bytes are the same.
    EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << back; }), bytes);
    delete back;
    delete g;
}

TEST(ElementsGroup, BadArchivesAreRefused)
{
    // Appends a complete two-knot point list and returns the same writer, so further fields can be
    // chained after it.
    auto plyBytes = [](ByteWriter& w) -> ByteWriter& {
        return w.newClass("CPly").dword(2).dbl(0).dbl(0).dbl(1).dbl(1).elementFields();
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        // Indices: 1 the group's class, 2 the group, 3 the list's class, 4 the list,
        // 5 the point list's class, 6 the point list.
        {"a null member",
         ByteWriter()
             .newClass("CEleGroup")
             .newClass("CDudList")
             .word(1)
             .word(0)
             .elementFields()
             .elementFields()
             .b,
         CArchiveException::generic},
        {"the group as its own member",
         ByteWriter()
             .newClass("CEleGroup")
             .newClass("CDudList")
             .word(1)
             .word(2)
             .elementFields()
             .elementFields()
             .b,
         CArchiveException::badIndex},
        {"one member twice",
         [&] {
             // The writer has a name here because plyBytes takes a reference and cannot accept a
             // temporary. The word 6 refers back to the point list just read, so the list would
             // hold one object twice, and the group would delete it twice.
             ByteWriter w;
             w.newClass("CEleGroup").newClass("CDudList").word(2);
             plyBytes(w).word(6).elementFields();
             return w.b;
         }(),
         CArchiveException::badIndex},
        {"a point as a compound piece",
         ByteWriter()
             .newClass("CCompound")
             .newClass("CDudList")
             .word(1)
             .newClass("CElePoint")
             .dbl(1)
             .dbl(1)
             .elementFields()
             .elementFields(0x104)
             .b,
         CArchiveException::badClass},
        {"a group as a compound piece",
         ByteWriter()
             .newClass("CClsCompound")
             .newClass("CDudList")
             .word(1)
             .newClass("CEleGroup")
             .word(0)
             .elementFields()
             .elementFields(0x104, 8)
             .b,
         CArchiveException::badClass},
        {"a member list of the wrong class",
         ByteWriter().newClass("CEleGroup").newClass("CPly").dword(0).elementFields().elementFields().b,
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        CObject* obj = NULL;
        // Each damaged archive must end in its own cause, so a refusal for a different reason
        // fails as well.
        EXPECT_EQ(loadObject(c.bytes, &obj), c.cause) << c.what;
    }
    // A compound of point lists, curves and arcs loads.
    ByteWriter ok;
    // The counterpart to the refused compounds: the same layout with permitted pieces must load,
    // or the class check would be too strict.
    ok.newClass("CCompound").newClass("CDudList").word(2);
    plyBytes(ok)
        .newClass("CArc")
        .dword(3)
        .dbl(1)
        .dbl(1)
        .dbl(2)
        .dbl(2)
        .dbl(3)
        .dbl(1)
        .elementFields()
        .elementFields(0x104);
    CObject* obj = NULL;
    ASSERT_EQ(loadObject(ok.b, &obj), -1);
    // The two-knot point list contributes 1 and the arc 2.
    EXPECT_EQ(((CCompound*)obj)->GetParamRange(), 3);
    delete obj;
}
