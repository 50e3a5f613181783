// The owning list, the element base, rectangles and parameter boxes, point and
// reference elements, and the stored forms of these classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "elements/elepoint.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "elements_fixture.h"

// Design objects that count their live instances, to see what a load leaves behind.
int liveCounted = 0;
// Objects made by the archive during a load go through the same default constructor as declared
// ones, and each destructor takes one off again. A count of zero after a load therefore means that
// nothing of these classes stayed behind.
class CCountedPly : public CPly
{
    DECLARE_SERIAL(CCountedPly)
public:
    CCountedPly() { liveCounted++; }
    ~CCountedPly() override { liveCounted--; }
    // Takes ownership of the box, which must come from new, since the element frees it later. The
    // previous box is deleted first, so the argument must not be the box already held.
    void TakeBox(CRectD* box)
    {
        delete m_pBox;
        m_pBox = box;
    }
};
IMPLEMENT_SERIAL(CCountedPly, CPly, 1)

class CCountedBox : public CRectD
{
    DECLARE_SERIAL(CCountedBox)
public:
    // Shares one counter with CCountedPly, so a counted polyline holding a counted box adds two.
    CCountedBox() { liveCounted++; }
    ~CCountedBox() override { liveCounted--; }
};
IMPLEMENT_SERIAL(CCountedBox, CRectD, 1)

namespace
{

// Counts the objects deleted through their destructors.
int deletedLeaves = 0;
// The counter runs on across tests because it lives at namespace scope, so a test sets it to zero
// before it counts.
class CountedElement : public CElement
{
public:
    ~CountedElement() override { deletedLeaves++; }
};

// Remembers what the elements handed to the renderer.
class RecordingDrawer : public CDrawer
{
public:
    // Each callback appends its word and a space, so one string comparison checks both which calls
    // were made and their order, as in "push plyrange pop ".
    std::string calls;
    double start = 0, span = 0;
    int pushColor = 0, pushRop = 0;
    // Keeps the raster operation and the colour, and ignores the element and the five numbers
    // after it.
    int PushPen(int rop, int color, CElement*, int, int, int, int, int) override
    {
        calls += "push ";
        pushRop = rop;
        pushColor = color;
        return 1;
    }
    int PopPen(int) override
    {
        calls += "pop ";
        return 1;
    }
    BOOL DrawPoint(CElePoint*) override
    {
        calls += "point ";
        return TRUE;
    }
    BOOL DrawRect(CRectD*) override
    {
        calls += "rect ";
        return TRUE;
    }
    // The second number is a span, not an end: a reference with start 2 and span 1 arrives as 2
    // and 1.
    BOOL DrawPlyRange(CPly*, double s, double n) override
    {
        calls += "plyrange ";
        start = s;
        span = n;
        return TRUE;
    }
};

// Spells a list as letters by comparing pointers: the object in names[0] becomes 'a', names[1]
// becomes 'b'. An entry that is not among the names adds no letter, so the string can be shorter
// than the list.
std::string order(CDudList& list, CObject* const* names, int count)
{
    std::string s;
    // GetNext returns the current entry and moves pos on, becoming NULL after the last one, so an
    // empty list skips the loop.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
        CObject* p = list.GetNext(pos);
        for (int i = 0; i < count; i++)
            if (names[i] == p)
                s += (char)('a' + i);
    }
    return s;
}

} // namespace

TEST(ElementsList, EditingOperations)
{
    // The elements live on the stack while the lists hold bare pointers to them. This works
    // because deleting a CDudList leaves its entries alone; DeleteAll must not be called on these
    // lists.
    CElement e[8];
    CObject* n[8];
    for (int i = 0; i < 8; i++)
        n[i] = &e[i];
    // Builds a list from letters, each of which must lie in 'a' to 'h' because n has eight slots.
    // The caller deletes the returned list.
    auto make = [&](const char* letters) {
        CDudList* l = new CDudList;
        for (const char* c = letters; *c; c++)
            l->AddTail(n[*c - 'a']);
        return l;
    };
    auto str = [&](CDudList* l) { return order(*l, n, 8); };

    CDudList* l = make("abcde");
    // The bounds may come in either order and both are included: 3 and 1 remove the indices 1, 2
    // and 3, which leaves a and e.
    l->RemoveRange(3, 1);
    EXPECT_EQ(str(l), "ae");
    delete l;
    l = make("abcde");
    // A negative bound is cut to the head, so this removes the indices 0 and 1.
    l->RemoveRange(-2, 1);
    EXPECT_EQ(str(l), "cde");
    // A range that lies wholly before the head removes nothing.
    l->RemoveRange(-3, -1);
    EXPECT_EQ(str(l), "cde");
    delete l;

    // Insert [f, g, h] after and before b in [a, b, c].
    CDudList* block = make("fgh");
    l = make("abc");
    // The answer is the position of the last inserted entry, here h, so a caller can go on
    // inserting behind it. The inserted list keeps its entries, which is why block serves again
    // below.
    POSITION last = l->InsertListAfterPos(l->Find(n[1]), block);
    EXPECT_EQ(str(l), "abfghc");
    EXPECT_EQ(l->GetAt(last), n[7]);
    delete l;
    l = new CDudList;
    // Without a position the block is appended in its own order, unlike the insertion before NULL
    // further down.
    l->InsertListAfterPos(NULL, block);
    EXPECT_EQ(str(l), "fgh");
    delete l;
    l = make("abc");
    l->InsertListBeforePos(l->Find(n[1]), block);
    EXPECT_EQ(str(l), "afghbc");
    delete l;
    l = make("abc");
    l->InsertListBeforePos(NULL, block); // each goes to the head in turn
    EXPECT_EQ(str(l), "hgfabc");
    // An index past the end appends at the tail.
    l->InsertListAfterIndex(99, block);
    EXPECT_EQ(str(l), "hgfabcfgh");
    delete l;

    l = make("abcd");
    // The named element goes too, along with what follows it: cutting "abcd" at c leaves "ab".
    l->TruncateAtElement(n[2]);
    EXPECT_EQ(str(l), "ab");
    // An element that is not in the list empties it, so a caller must be sure of membership before
    // calling.
    l->TruncateAtElement(n[7]);
    EXPECT_EQ(str(l), "");
    delete l;

    l = make("abacb");
    // The last occurrence survives, not the first: in "abacb" the a at index 2, the c at 3 and the
    // b at 4 remain.
    l->RemoveDuplicates();
    EXPECT_EQ(str(l), "acb");
    delete l;

    l = make("abc");
    // The replaced entry is returned, so the caller can still dispose of it.
    EXPECT_EQ(l->ReplaceElement(n[1], n[5]), n[1]);
    EXPECT_EQ(str(l), "afc");
    // A NULL replacement removes the entry instead of leaving a null in the list.
    EXPECT_EQ(l->ReplaceElement(n[5], NULL), n[5]);
    EXPECT_EQ(str(l), "ac");
    // When the old element is missing the answer is NULL and the list stays as it was.
    EXPECT_EQ(l->ReplaceElement(n[7], n[6]), (CObject*)NULL);
    EXPECT_EQ(str(l), "ac");
    EXPECT_EQ(l->ReplaceIndex(1, n[3]), n[2]);
    EXPECT_EQ(str(l), "ad");
    EXPECT_EQ(l->ReplaceIndex(5, n[3]), (CObject*)NULL);
    delete l;

    // MapThrough with from = [b, d] (p, q) and to = [f, g]: [d, c, b] becomes [g, c, f].
    CDudList* from = make("bd");
    CDudList* to = make("fg");
    l = make("dcb");
    // The target list is the first argument. Entries are paired by index, b with f and d with g; c
    // is not in from and stays.
    l->MapThrough(to, from);
    EXPECT_EQ(str(l), "gcf");
    delete l;
    delete from;
    delete to;

    l = make("abc");
    EXPECT_EQ(l->IndexOf(n[7]), -1);
    EXPECT_EQ(l->IndexOf(n[2]), 2);
    EXPECT_EQ(l->GetAtIndex(-1), (CObject*)NULL);
    EXPECT_EQ(l->GetAtIndex(3), (CObject*)NULL);
    EXPECT_EQ(l->IndexOfPos(l->PositionAt(1)), 1);
    // An index beyond the end is refused with NULL rather than appended, which differs from
    // InsertListAfterIndex.
    EXPECT_EQ(l->InsertAt(7, n[4]), (POSITION)NULL);
    l->InsertAt(0, n[4]);
    EXPECT_EQ(str(l), "eabc");
    EXPECT_EQ(l->RemoveAtIndex(9), (CObject*)NULL);
    // Taking a out of "eabc" leaves "ebc", which the reversal turns into "cbe".
    EXPECT_EQ(l->RemoveElement(n[0]), n[0]);
    l->Reverse();
    EXPECT_EQ(str(l), "cbe");
    // The copy has list nodes of its own but points to the same objects.
    CDudList copy(*l);
    EXPECT_TRUE(copy.IsEqual(*l));
    copy = copy; // assignment to itself keeps the list
    EXPECT_EQ(copy.GetSize(), 3);
    // The walk has to stop at the old tail. Following the list until NULL would chase the entries
    // being added and not end.
    copy.AppendList(&copy);
    EXPECT_EQ(str(&copy), "cbecbe");
    EXPECT_FALSE(copy.IsEqual(*l));
    // The index is the number of entries kept, so 1 leaves the head.
    l->TruncateAtIndex(1);
    EXPECT_EQ(str(l), "c");
    delete l;
    delete block;
}

TEST(ElementsList, DeleteAllSkipsNulls)
{
    // The counter is shared by the whole test program, so it starts again here.
    deletedLeaves = 0;
    CDudList list;
    list.AddTail(new CountedElement);
    // The cast picks the overload that takes an object, because AddTail also accepts a list
    // pointer and a bare NULL could mean either.
    list.AddTail((CObject*)NULL);
    list.AddTail(new CountedElement);
    // Unlike deleting the list, this deletes the entries and leaves an empty list.
    list.DeleteAll();
    EXPECT_EQ(deletedLeaves, 2);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ElementsBase, AttributesAndNeutralAnswers)
{
    CElement e;
    // SetColor cuts values to 255, while ChangeColor takes them modulo 255, so the same 255 is
    // kept by the one and becomes 0 in the other. ChangeColor answers 1 when the colour changed
    // and 0 when it did not.
    EXPECT_EQ(e.SetColor(300), 255u);
    EXPECT_EQ(e.SetColor(255), 255u);
    e.SetColor(7);
    EXPECT_EQ(e.ChangeColor(262), 0); // 262 % 255 = 7, unchanged
    EXPECT_EQ(e.ChangeColor(255), 1);
    EXPECT_EQ(e.GetColor(), 0u);

    EXPECT_TRUE(e.IsSelectable());
    e.SetSelectable(FALSE);
    // An element that is not selectable refuses the selection and stays unselected.
    EXPECT_FALSE(e.SetSelected(TRUE));
    EXPECT_FALSE(e.IsSelected());
    e.SetSelectable(TRUE);
    // The setter answers the former state, not success: FALSE here because the element was
    // unselected, then TRUE on the next line. The flag setters below follow the same pattern.
    EXPECT_FALSE(e.SetSelected(TRUE));
    EXPECT_TRUE(e.SetSelected(FALSE));
    EXPECT_TRUE(e.SetFlag10(FALSE));
    EXPECT_FALSE(e.TestFlag10());
    EXPECT_FALSE(e.SetFlag200(TRUE));
    EXPECT_TRUE(e.SetFlag200(FALSE));
    EXPECT_EQ(e.SetPenStyle(PS_DOT), PS_SOLID);
    EXPECT_EQ(e.GetDrawMode(), R2_COPYPEN);

    double param = 5, dist = 5;
    // The base class has no geometry, so point, parameter and distance come back as -1. The next
    // call shows that both output pointers may be NULL.
    CPointD p = e.NearestPoint(CPointD(3, 3), &param, &dist);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(param, -1);
    EXPECT_EQ(dist, -1);
    e.NearestPoint(CPointD(3, 3), NULL, NULL);
    int count = 9;
    EXPECT_EQ(e.GetKnots(&count), (CPointD*)NULL);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(e.GetParamRange(), 0.0);
    EXPECT_EQ(e.GetLength(), -1.0);
    EXPECT_FALSE(e.HitTest(CPointD(0, 0), 1));
    EXPECT_FALSE(e.PickParam(CPointD(0, 0), 1, &param));
    EXPECT_EQ(e.GetBoundingBox(), (CRectD*)NULL);
    CPointD c = e.GetCenter(); // no box: the origin
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(e.ResampleClosed(5), (CElement*)NULL);
    EXPECT_EQ(e.CopyAttachedList(), (CDudList*)NULL);
    EXPECT_EQ(e.CopyAttachedListFrom(NULL), (CDudList*)NULL);

    // The centre is the midpoint of the corners: (4 + 0) / 2 = 2 and (6 + 2) / 2 = 4.
    e.SetBoundingBox(CPointD(4, 6), CPointD(0, 2));
    c = e.GetCenter();
    EXPECT_EQ(c.x, 2);
    EXPECT_EQ(c.y, 4);

    CElement other;
    e.AttachObject(&other);
    // Clone with NULL allocates a new element that the caller deletes. It gets an attached list of
    // its own holding the same entries, so deleting the clone must leave other alone.
    CElement* clone = e.Clone(NULL);
    ASSERT_NE(clone->GetAttachedList(), (CDudList*)NULL);
    EXPECT_NE(clone->GetAttachedList(), e.GetAttachedList());
    EXPECT_EQ(clone->GetAttachedList()->GetHead(), &other);
    EXPECT_EQ(clone->GetColor(), e.GetColor());
    EXPECT_EQ(clone->GetBoundingBox(), (CRectD*)NULL); // the box is not copied
    delete clone;

    CElement taker;
    taker.SetKind(0x0008);
    // This moves rather than copies: the kind 0x0008 is overwritten by the source's 0, and the box
    // changes hands so that two elements do not both free it.
    taker.TakeOverBaseFields(&e);
    EXPECT_EQ(taker.GetKind(), 0);
    ASSERT_NE(taker.GetBoundingBox(), (CRectD*)NULL);
    EXPECT_EQ(taker.GetBoundingBox()->right, 4);
    EXPECT_EQ(e.GetBoundingBox(), (CRectD*)NULL); // the box changed owner
}

// A polyline whose hit test uses the base subdivision through its segment boxes.
TEST(ElementsBase, SubdivisionHitTestAndPick)
{
    CPly line(CPointD(0, 0), CPointD(10, 0));
    // The qualified name bypasses the polyline's own hit test and reaches the base version.
    EXPECT_TRUE(line.CElement::HitTest(CPointD(5, 0.001), 0.01));
    EXPECT_FALSE(line.CElement::HitTest(CPointD(5, 1), 0.01));
    double t = -1;
    // Here tolerance over length is 0.01 / 10 = 0.001, which is the margin used below. The point
    // at x = 2.5 lies a quarter of the way along.
    EXPECT_TRUE(line.PickParam(CPointD(2.5, 0.001), 0.01, &t));
    // The search refines within the hit box, whose span is below tolerance / length.
    EXPECT_NEAR(t, 0.25, 0.001);
    EXPECT_FALSE(line.PickParam(CPointD(20, 0), 0.01, &t));
}

TEST(ElementsBase, StoredFormAndLoadChecks)
{
    CElement e;
    e.SetColor(9);
    e.SetLayer(3);
    e.SetKind(0x0002);
    Bytes got = storeBytes([&](CArchive& ar) { ar << &e; });
    // The arguments stand for flags, kind, colour and layer: 4 is the flag value of a fresh
    // element, and 2, 9 and 3 are the values set above.
    EXPECT_EQ(got, ByteWriter().newClass("CElement").elementFields(4, 2, 9, 3).b);

    // Flag 0x0080 is cleared on loading; a colour above 255 is stored as 255.
    Bytes stored = ByteWriter().newClass("CElement").elementFields(0x0086, 0, 300).b;
    CObject* back = NULL;
    // loadCause answers -1 when the load finishes, and otherwise the cause of the archive
    // exception.
    EXPECT_EQ(loadCause(stored, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_EQ(((CElement*)back)->GetFlags(), 0x0006);
    EXPECT_EQ(((CElement*)back)->GetColor(), 255u);
    delete back;

    // Two elements claiming one bounding box: the second claim is refused.
    ByteWriter shared;
    // Classes and objects share one numbering in the order they appear, from 1: the list class is
    // 1, the list 2, CElement 3. A plain number refers back to an object, while 0x8003 starts a
    // new object of class 3.
    shared.newClass("CDudList").word(2);
    shared.newClass("CElement").dword(0);                                           // class 3, element 4
    shared.newClass("CRectD").dbl(0).dbl(0).dbl(1).dbl(1).elementFields();          // class 5, box 6
    shared.word(4).word(0).dword(1).word(0).dword(0);                               // rest of element 4
    shared.word(0x8003).dword(0).word(6).word(4).word(0).dword(1).word(0).dword(0); // element 7, box 6 again
    // Stays NULL when the load is refused, because the exception leaves the lambda before the
    // assignment, so there is nothing to free here.
    CDudList* list = NULL;
    EXPECT_EQ(loadCause(shared.b,
                        [&](CArchive& ar) {
                            CObject* p;
                            ar >> p;
                            list = (CDudList*)p;
                        }),
              CArchiveException::badIndex);

    // A list entry that is no design object is refused.
    Bytes foreign = ByteWriter().newClass("CDudList").word(1).newClass("CVector").dbl(1).dbl(2).b;
    EXPECT_EQ(loadCause(foreign,
                        [&](CArchive& ar) {
                            CObject* p;
                            ar >> p;
                        }),
              CArchiveException::badClass);

    // An element whose attached list is an entry of a list the document owns.
    CElement a, b;
    a.AttachObject(&b);
    CDudList doc;
    doc.AddTail(&a);
    doc.AddTail(&b);
    // Element a is written first and carries b in full inside its attached list. The second entry
    // of doc then becomes a reference back to that b, and loading must rebuild the sharing.
    Bytes graph = storeBytes([&](CArchive& ar) { ar << &doc; });
    CDudList* loaded = NULL;
    EXPECT_EQ(loadCause(graph,
                        [&](CArchive& ar) {
                            CObject* p;
                            ar >> p;
                            loaded = (CDudList*)p;
                        }),
              -1);
    ASSERT_NE(loaded, (CDudList*)NULL);
    ASSERT_EQ(loaded->GetCount(), 2);
    CElement* la = (CElement*)loaded->GetHead();
    ASSERT_NE(la->GetAttachedList(), (CDudList*)NULL);
    EXPECT_EQ(la->GetAttachedList()->GetHead(), loaded->GetTail()); // stored once, referenced
    // Frees both elements once, although the second is also reachable through the attached list of
    // the first.
    loaded->DeleteAll();
    delete loaded;

    a.DeleteAttachedList();
}

TEST(ElementsRect, ConstructionAndPredicates)
{
    CRectD r;
    // Each axis is sorted by itself, so the x values 5 and 2 become left 2 and right 5.
    r.SetFromPoints(CPointD(5, 1), CPointD(2, 7));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 1);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.top, 7);
    // The constructor with four numbers takes left, bottom, right and top as given, so a rectangle
    // can be inverted until Normalize is called.
    CRectD raw(5, 1, 2, 7);
    EXPECT_EQ(raw.left, 5);
    EXPECT_EQ(raw.right, 2);
    raw.Normalize();
    EXPECT_EQ(raw.left, 2);
    // The number is half the side: centre 1 minus 2 gives -1, and plus 2 gives 3.
    CRectD sq(CPointD(1, 1), 2.0);
    EXPECT_EQ(sq.left, -1);
    EXPECT_EQ(sq.top, 3);

    // Empty means that both sides are close to zero; a rectangle without width but with height 1
    // is not empty.
    EXPECT_TRUE(CRectD(0, 0, 0.00000005, 0.00000005).IsEmpty());
    EXPECT_FALSE(CRectD(0, 0, 0, 1).IsEmpty());
    CRectD ten(0, 0, 10, 10);
    // A tiny gap still counts as overlap: 0.00000005 passes and 0.0000002 does not.
    EXPECT_TRUE(ten.Overlaps(CRectD(10.00000005, 0, 20, 10)));
    EXPECT_FALSE(ten.Overlaps(CRectD(10.0000002, 0, 20, 10)));
    EXPECT_FALSE(ten.OverlapsPtr(NULL));

    // The expected codes are 2 at a corner, 1 on a side and 0 for a miss. The point at y = 500 is
    // near the line of the left side but far beyond its end.
    struct Case {
        CPointD p;
        WORD code;
    } hits[] = {{CPointD(0.005, 0.005), 2},
                {CPointD(0.005, 5), 1},
                {CPointD(0.005, 500), 0},
                {CPointD(10.009, 5), 1},
                {CPointD(10.02, 5), 0}};
    for (const Case& c : hits)
        EXPECT_EQ(ten.HitTest(c.p, 0.01), c.code) << c.p.x << "," << c.p.y;
    // Shared sides count as contained, here the bottom at 0 and the right at 10.
    EXPECT_TRUE(ten.ContainsRect(CRectD(0.000005, 0, 10, 9.999995)));
    EXPECT_FALSE(ten.ContainsRect(CRectD(-0.0001, 0, 5, 5)));
    EXPECT_TRUE(ten.Contains(&sq) == FALSE);
    CRectD inner(1, 1, 2, 2);
    EXPECT_TRUE(ten.Contains(&inner));

    CRectD flipped(10, 10, 0, 0);
    // The union also changes its left operand: the inverted rectangle is first turned into 0 to
    // 10, and then merged with 5 to 20.
    CRectD u = flipped | CRectD(5, 5, 20, 12);
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.right, 20);
    EXPECT_EQ(u.top, 12);
    EXPECT_EQ(flipped.left, 0); // normalised in place by the union

    CPointD pts[] = {CPointD(-1, 3), CPointD(4, -2)};
    CRectD grow(0, 0, 1, 1);
    grow.ExtendByPoints(pts, 2);
    EXPECT_EQ(grow.left, -1);
    EXPECT_EQ(grow.top, 3);
    EXPECT_EQ(grow.right, 4);
    EXPECT_EQ(grow.bottom, -2);

    RecordingDrawer d;
    EXPECT_TRUE(ten.Draw(&d));
    EXPECT_EQ(d.calls, "rect ");
    // A rectangle is its own bounding box, so the pointer is the object itself and must not be
    // deleted as a separate box.
    EXPECT_EQ(ten.GetBoundingBox(), &ten);
}

TEST(ElementsRect, StoredFormAndBoxes)
{
    CRectD r(1, 2, 3, 4); // left 1, bottom 2, right 3, top 4
    Bytes got = storeBytes([&](CArchive& ar) { ar << &r; });
    // The stored order is bottom, left, right, top, which differs from the constructor's order.
    // Swapping the first two would still load but exchange the axes.
    EXPECT_EQ(got, ByteWriter().newClass("CRectD").dbl(2).dbl(1).dbl(3).dbl(4).elementFields().b);
    CObject* back = NULL;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_EQ(((CRectD*)back)->top, 4);
    delete back;

    // The corner points differ by 3 and 4, so the diagonal is 5.
    CSepBox box(1.5, 0.5, CPointD(3, 4), CPointD(0, 0));
    EXPECT_EQ(box.m_dDiagonal, 5);
    EXPECT_EQ(box.left, 3); // not normalised
    CSepBox copy;
    // The address is just a recognisable value that is not NULL; it is not used as a real list
    // position.
    copy.m_pos = (POSITION)&box;
    copy = box;
    EXPECT_EQ(copy.m_dStart, 1.5);
    EXPECT_EQ(copy.m_pos, (POSITION)&box); // the list position is not copied
    // Boxes store only their rectangle.
    Bytes boxBytes = storeBytes([&](CArchive& ar) { ar << &box; });
    EXPECT_EQ(boxBytes, ByteWriter().newClass("CSepBox").dbl(4).dbl(3).dbl(0).dbl(0).elementFields().b);
}

TEST(ElementsPointElement, CopiesTransformsAndStorage)
{
    CElePoint p(12.5, -3);
    p.SetColor(5);
    Bytes got = storeBytes([&](CArchive& ar) { ar << &p; });
    EXPECT_EQ(got, ByteWriter().newClass("CElePoint").dbl(12.5).dbl(-3).elementFields(4, 0, 5).b);
    CObject* back = NULL;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_EQ(((CElePoint*)back)->GetPoint().x, 12.5);
    EXPECT_EQ(((CElePoint*)back)->GetColor(), 5u);
    delete back;

    CElePoint q(1, 1);
    q.SetColor(9);
    // Assignment copies the coordinates alone, whereas the copy constructor below also takes the
    // colour.
    q = p;
    EXPECT_EQ(q.GetPoint().x, 12.5);
    EXPECT_EQ(q.GetColor(), 9u); // the attributes stay
    CElePoint copied(p);
    EXPECT_EQ(copied.GetColor(), 5u);
    EXPECT_EQ(copied.GetPoint().y, -3);

    CDudGl gl;
    gl.TranslateXY(1, 1);
    q.ApplyGl(&gl, NULL);
    EXPECT_EQ(q.GetPoint().x, 13.5);
    // With a second element its point is the source: -3 + 1 = -2. Moving q's own y of -2 would
    // have given -1.
    q.ApplyGl(&gl, &copied);
    EXPECT_EQ(q.GetPoint().y, -2);

    CElePoint* clone = (CElePoint*)p.Clone(NULL);
    EXPECT_EQ(clone->GetPoint().x, 12.5);
    EXPECT_EQ(clone->GetColor(), 5u);
    delete clone;
    EXPECT_EQ(p.GetFirstPoint().x, 0); // a point element has no path
    RecordingDrawer d;
    EXPECT_TRUE(p.Draw(&d));
    EXPECT_EQ(d.calls, "point ");
}

TEST(ElementsReference, ParametersAndDrawing)
{
    CPointD knots[] = {CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(0, 10)};
    // The polyline takes over an array from new[], so the stack array cannot be passed directly.
    CPly target(new CPointD[4]{knots[0], knots[1], knots[2], knots[3]}, 4);
    target.SetColor(3);
    CRef whole(&target, true);
    EXPECT_EQ(whole.GetStart(), 0);
    EXPECT_EQ(whole.GetParamRange(), 3);
    EXPECT_EQ(whole.GetColor(), 3u);

    CRef r(&target);
    // A negative span runs backwards from the start, so local parameter 1 is target parameter 2 -
    // 1 = 1. Local parameters are measured along the span's length of 1.5, with a small slack at
    // its end.
    r.SetStart(2);
    r.SetSpan(-1.5);
    EXPECT_EQ(r.TargetParam(1), 1.0);
    EXPECT_EQ(r.GetParamRange(), -1.5);
    EXPECT_EQ(r.GetSpanLength(), 1.5);
    EXPECT_TRUE(r.IsLocalParamInRange(1.500005));
    EXPECT_FALSE(r.IsLocalParamInRange(1.6));
    // The length changes and the direction stays, so 3 becomes a span of -3.
    r.SetSpanLength(3);
    EXPECT_EQ(r.GetParamRange(), -3.0);
    // Local 0.5 is target parameter 2 - 0.5 = 1.5, the middle of the side from (10, 0) to (10,
    // 10).
    CPointD p = r.PointAtParam(0.5);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 5);

    CRef pos(&target);
    pos.SetStart(2);
    pos.SetSpan(1);
    // A difference as small as 0.000005 snaps to exactly 0.
    EXPECT_EQ(pos.LocalParam(2.000005), 0);
    EXPECT_EQ(pos.LocalParam(2.5), 0.5);
    // Parameters 2 to 3 cover just the top side, so the box has no height.
    CRectD* box = pos.ComputeBoundingBox();
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_EQ(box->left, 0);
    EXPECT_EQ(box->bottom, 10);
    EXPECT_EQ(box->top, 10);

    RecordingDrawer d;
    // The pen receives the colour looked up in this table, not the index 3 that the reference has
    // from its target.
    d.m_colorTable[3] = 0x00AB00;
    EXPECT_TRUE(pos.Draw(&d));
    EXPECT_EQ(d.calls, "push plyrange pop ");
    EXPECT_EQ(d.pushColor, 0x00AB00);
    EXPECT_EQ(d.pushRop, R2_COPYPEN);
    EXPECT_EQ(d.GetColorIndex(), 3);
    EXPECT_EQ(d.start, 2);
    EXPECT_EQ(d.span, 1);

    CRef* clone = (CRef*)pos.Clone(NULL);
    // The clone points to the same target rather than copying it.
    EXPECT_EQ(clone->GetTarget(), &target);
    EXPECT_EQ(clone->GetParamRange(), 1);
    delete clone;

    // A stored reference keeps only the element fields.
    CRef plain(&target);
    plain.SetStart(2);
    plain.SetSpan(1);
    Bytes got = storeBytes([&](CArchive& ar) { ar << &plain; });
    EXPECT_EQ(got, ByteWriter().newClass("CRef").elementFields(4, 0, 3).b);
    CObject* back = NULL;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_NE(back, (CObject*)NULL);
    EXPECT_EQ(((CRef*)back)->GetTarget(), (CElement*)NULL);
    delete back;
}

TEST(ElementsRect, LineCrossings)
{
    // paramA runs along the line, 0 at its first point and 1 at its second. paramB runs round the
    // rectangle, one unit a side: bottom, right, top, left. On the first line, x = 10 lies 15 of
    // 20 units along, so paramA is 0.75, and halfway up the right side gives 1.5.
    struct Record {
        double x, y, paramA, paramB;
        int overlap;
    };
    // The line has no ends, so parameters outside 0 to 1 are valid hits. A corner is reported once
    // for each side that meets it, which is why (0, 0) appears with 0 and again with 4. A line
    // along a side marks one record as overlap.
    struct Case {
        const char* what;
        CPointD a, b;
        std::vector<Record> want;
    } cases[] = {
        {"across", CPointD(-5, 5), CPointD(15, 5), {{10, 5, 0.75, 1.5, 0}, {0, 5, 0.25, 3.5, 0}}},
        {"line beyond its points", CPointD(20, 5), CPointD(30, 5), {{10, 5, -1, 1.5, 0}, {0, 5, -2, 3.5, 0}}},
        {"diagonal through corners",
         CPointD(0, 0),
         CPointD(10, 10),
         {{0, 0, 0, 0, 0}, {10, 10, 1, 2, 0}, {10, 10, 1, 2, 0}, {0, 0, 0, 4, 0}}},
        {"along the bottom edge",
         CPointD(-5, 0),
         CPointD(5, 0),
         {{0, 0, 0.5, 0, 1}, {10, 0, 1.5, 1, 0}, {0, 0, 0.5, 4, 0}}},
        {"missing", CPointD(-5, 20), CPointD(15, 20), {}},
        {"a point, not a line", CPointD(5, 5), CPointD(5, 5), {}},
    };
    CRectD r(0, 0, 10, 10);
    for (const Case& c : cases) {
        // NULL stands both for no crossing and for two equal points. A result belongs to the
        // caller.
        CIntersect* x = r.IntersectLine(c.a, c.b);
        if (c.want.empty()) {
            EXPECT_EQ(x, (CIntersect*)NULL) << c.what;
            delete x;
            continue;
        }
        ASSERT_NE(x, (CIntersect*)NULL) << c.what;
        EXPECT_EQ(x->m_pSecond, &r);
        EXPECT_EQ(x->m_pFirst, (CElement*)NULL);
        ASSERT_EQ(x->m_pResults->GetCount(), (int)c.want.size()) << c.what;
        int i = 0;
        // The index follows the list in step, which stays within want because the counts were
        // asserted equal above.
        for (POSITION pos = x->m_pResults->GetHeadPosition(); pos != NULL; i++) {
            CIntersectPoint* p = (CIntersectPoint*)x->m_pResults->GetNext(pos);
            const Record& w = c.want[i];
            EXPECT_NEAR(p->m_point.x, w.x, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(p->m_point.y, w.y, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(p->m_dParamA, w.paramA, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(p->m_dParamB, w.paramB, 1e-9) << c.what << " " << i;
            EXPECT_EQ(p->m_bOverlap, w.overlap) << c.what << " " << i;
        }
        delete x;
    }
}

// Stored forms of the classes not covered above, each stored as an object and read back.
TEST(ElementsClasses, StoredFormsAsObjects)
{
    elementsRegisterClasses();
    CPointD point(1.5, -2);
    CDudGl gl;
    gl.TranslateXY(5, 6);
    CDudList list;
    CElePoint marker(3, 4), second(5, 6);
    list.AddTail(&marker);
    list.AddTail((CObject*)NULL);
    list.AddTail(&second);
    CPlygon triangle(CPointD(0, 0), CPointD(4, 0), CPointD(0, 3));
    CIntersect crossings;

    // The transform is stored as nine doubles, row by row, with the shift at the end of the first
    // two rows. In the list a null entry is the word 0, and 0x8003 names the third number given
    // out, the class CElePoint.
    struct Case {
        const char* what;
        CObject* object;
        Bytes want;
    } cases[] = {
        {"CPointD", &point, ByteWriter().newClass("CPointD").dbl(1.5).dbl(-2).b},
        {"CDudGl", &gl,
         ByteWriter().newClass("CDudGl").dbl(1).dbl(0).dbl(5).dbl(0).dbl(1).dbl(6).dbl(0).dbl(0).dbl(1).b},
        {"CDudList", &list,
         ByteWriter()
             .newClass("CDudList")
             .word(3)
             .newClass("CElePoint")
             .dbl(3)
             .dbl(4)
             .elementFields()
             .word(0)
             .word(0x8003)
             .dbl(5)
             .dbl(6)
             .elementFields()
             .b},
        {"CPlygon", &triangle,
         ByteWriter()
             .newClass("CPlygon")
             .dword(3)
             .dbl(0)
             .dbl(0)
             .dbl(4)
             .dbl(0)
             .dbl(0)
             .dbl(3)
             .elementFields(4, ELEKIND_CLOSED)
             .b},
        {"CIntersect", &crossings, ByteWriter().newClass("CIntersect").b},
    };
    for (const Case& c : cases) {
        Bytes got = storeBytes([&](CArchive& ar) { ar << c.object; });
        EXPECT_EQ(got, c.want) << c.what;
        CObject* back = NULL;
        EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1) << c.what;
        ASSERT_NE(back, (CObject*)NULL) << c.what;
        EXPECT_EQ(back->GetRuntimeClass(), c.object->GetRuntimeClass()) << c.what;
        // Storing what was read gives the same bytes again.
        EXPECT_EQ(storeBytes([&](CArchive& ar) { ar << back; }), got) << c.what;
        // Deleting a list leaves its entries, so a loaded list has to free them first.
        if (back->IsKindOf(RUNTIME_CLASS(CDudList)))
            ((CDudList*)back)->DeleteAll();
        delete back;
    }
}

// An element deletes its box, so a box that leads back to its owner would be deleted twice. The
// class is number 1 and the first rectangle number 2, hence the closing word 2 in both byte
// strings.
TEST(ElementsBase, BoxesThatOwnTheirOwnersAreRefused)
{
    // A rectangle whose bounding box is the rectangle itself.
    Bytes self = ByteWriter().newClass("CRectD").dbl(0).dbl(0).dbl(1).dbl(1).dword(0).word(2).b;
    // Two rectangles each the box of the other.
    ByteWriter ring;
    ring.newClass("CRectD").dbl(0).dbl(0).dbl(1).dbl(1).dword(0);
    ring.word(0x8001).dbl(0).dbl(0).dbl(1).dbl(1).dword(0).word(2);
    for (const Bytes* b : {&self, &ring.b})
        EXPECT_EQ(loadCause(*b,
                            [&](CArchive& ar) {
                                CObject* p;
                                ar >> p;
                            }),
                  CArchiveException::badIndex);
}

// A list owns its entries: its own loading claims them, whoever reads it. Attached lists only
// refer to theirs.
TEST(ElementsList, LoadingClaimsEntries)
{
    CElePoint a(1, 1), b(2, 2), c(3, 3);
    CDudList one, twice, shared, attachedOnly;
    one.AddTail(&a);
    twice.AddTail(&a);
    twice.AddTail(&a);
    // The two elements get separate attached lists that both refer to b, which is allowed because
    // such lists claim nothing.
    a.AttachObject(&b);
    c.AttachObject(&b);
    shared.AddTail(&a);
    shared.AddTail(&c);
    shared.AddTail(&b);
    attachedOnly.AddTail(&a); // b is stored inside a's attached list only
    struct Case {
        const char* what;
        Bytes bytes;
        int roots;  // lists read one after the other
        int cause;  // -1: loads
        int owners; // objects no list owns, after a load
    } cases[] = {
        {"an entry twice in one list", storeBytes([&](CArchive& ar) { ar << &twice; }), 1,
         CArchiveException::badIndex, 0},
        {"an entry of one list in a second list", storeBytes([&](CArchive& ar) { ar << &shared << &one; }), 2,
         CArchiveException::badIndex, 0},
        {"attached lists sharing an entry of the list", storeBytes([&](CArchive& ar) { ar << &shared; }), 1,
         -1, 0},
        {"an entry only in an attached list", storeBytes([&](CArchive& ar) { ar << &attachedOnly; }), 1, -1,
         1},
    };
    for (const Case& k : cases) {
        // A list is added after its read succeeds, so the cleanup below does not touch one that
        // was refused.
        std::vector<CDudList*> lists;
        CObList unowned;
        EXPECT_EQ(loadCause(k.bytes,
                            [&](CArchive& ar) {
                                for (int i = 0; i < k.roots; i++) {
                                    CDudList* p = NULL;
                                    ar >> p;
                                    lists.push_back(p);
                                }
                                // Hands over the objects that no list claimed, after the last read
                                // and while the archive still exists. In the last case that is b.
                                ar.TakeUnowned(unowned);
                            }),
                  k.cause)
            << k.what;
        EXPECT_EQ(unowned.GetCount(), k.owners) << k.what;
        for (CDudList* l : lists) {
            l->DeleteAll();
            delete l;
        }
        // A CObList does not delete its entries, so each one is taken out and deleted here.
        while (!unowned.IsEmpty())
            delete unowned.RemoveHead();
    }
    a.DeleteAttachedList();
    c.DeleteAttachedList();
}

// A load refused at any byte frees every object it read: list entries, their boxes and attached
// lists, and objects reached only through attached lists.
TEST(ElementsList, RefusedLoadsFreeWhatTheyRead)
{
    Bytes full;
    {
        // The inner block destroys these objects before the loads start, so the counter covers
        // loaded objects alone.
        CCountedPly p1, p2, p3, p4;
        p1.TakeBox(new CCountedBox);
        p2.TakeBox(new CCountedBox);
        p1.AttachObject(&p3);
        p1.AttachObject(&p4); // p4 is in no list
        // By this time p1 has been written, so this link is stored as a reference back to it.
        p2.AttachObject(&p1);
        CDudList doc;
        doc.AddTail(&p1);
        doc.AddTail(&p2);
        doc.AddTail(&p3);
        full = storeBytes([&](CArchive& ar) { ar << &doc; });
    }
    ASSERT_EQ(liveCounted, 0);
    // Tries each shorter length, from no bytes up to one byte less than the whole, so the cut
    // falls inside each kind of record in turn.
    for (size_t len = 0; len < full.size(); len++) {
        Bytes part(full.begin(), full.begin() + len);
        EXPECT_EQ(loadCause(part,
                            [&](CArchive& ar) {
                                CDudList* p;
                                ar >> p;
                            }),
                  CArchiveException::endOfFile)
            << len;
        // Stops at the first length that leaves something behind, since later counts would include
        // those objects.
        ASSERT_EQ(liveCounted, 0) << len;
    }
    CDudList* doc = NULL;
    CObList unowned;
    EXPECT_EQ(loadCause(full,
                        [&](CArchive& ar) {
                            ar >> doc;
                            ar.TakeUnowned(unowned);
                        }),
              -1);
    ASSERT_NE(doc, (CDudList*)NULL);
    EXPECT_EQ(doc->GetCount(), 3);
    EXPECT_EQ(unowned.GetCount(), 1);
    // Four polylines and two boxes. The list frees three polylines with their boxes, and p4
    // follows through unowned.
    EXPECT_EQ(liveCounted, 6);
    doc->DeleteAll();
    delete doc;
    delete unowned.RemoveHead();
    EXPECT_EQ(liveCounted, 0);
}
