/*
 * Checks the helpers that work on lists of motif elements, the current motif, and the polyline
 * class that keeps one mark per knot. The current motif, its palette and the editor's element
 * source are global state, so the tests that set them clear them again at the end. Clones go the
 * other way: each call gives the caller a new list, which it empties with DeleteAll and then
 * deletes. Colours in elements are palette indexes, and cloning the current motif translates them
 * to the nearest entry of the palette passed in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "editors/motif/motply.h"
#include "elements/dudlist.h"
#include "elements/ellipse.h"
#include "elements/rectd.h"
#include "ornaments/motifcurrent.h"

namespace
{
CPly* ply(std::initializer_list<CPointD> pts, UINT colour = 0)
{
    CPointD* knots = new CPointD[pts.size()];
    int i = 0;
    for (const CPointD& p : pts)
        knots[i++] = p;
    CPly* e = new CPly(knots, (int)pts.size());
    e->SetColor(colour);
    return e;
}

// An owning list that frees its elements.
struct List {
    CDudList list;
    List(std::initializer_list<CElement*> elements)
    {
        for (CElement* e : elements)
            list.AddTail(e);
    }
    // The elements belong to this list alone, so a pointer given to one List must not be deleted
    // elsewhere or put into a second one.
    ~List() { list.DeleteAll(); }
};

// A polyline without knots has no mark array, which gives an empty vector here.
std::vector<int> marksOf(CMotPly& p)
{
    std::vector<int> out;
    for (int i = 0; p.GetMarks() != nullptr && i < p.GetKnotCount(); i++)
        out.push_back(p.GetMarks()[i]);
    return out;
}
} // namespace

TEST(MotifNearestColor, ExactMatchFirstTiesLastOutOfRangeZero)
{
    BYTE source[768] = {};
    source[3] = source[4] = source[5] = 20;      // entry 1: (20, 20, 20)
    source[6] = 7, source[7] = 8, source[8] = 9; // entry 2: (7, 8, 9)
    // Six entries. The first two lie equally far on either side of source entry 1, 10 per channel,
    // and entries 2 and 5 are identical. The count passed in limits how many take part.
    const BYTE target[] = {10, 10, 10, 30, 30, 30, 7, 8, 9, 1, 1, 1, 2, 2, 2, 7, 8, 9};
    // The source length is in bytes while the index counts entries of three: entry 2 needs bytes 6
    // to 8, so a source of 6 bytes does not contain it, and entry 256 would start at byte 768,
    // just past the end.
    struct Case {
        int index, sourceBytes, count, expected;
    } cases[] = {
        {1, 768, 2, 1},                 // equally far from (10,10,10) and (30,30,30): the later entry
        {2, 768, 6, 2},                 // equal to entries 2 and 5: the first
        {256, 768, 6, 0},               // outside the palette
        {-1, 768, 6, 0},  {2, 6, 6, 0}, // outside the source bytes given
        {0, 768, 6, 3},                 // black: nearest is (1,1,1)
    };
    for (const Case& c : cases)
        EXPECT_EQ(motifNearestColor(c.index, source, c.sourceBytes, target, c.count), c.expected) << c.index;
}

// The result is 0 for equal lists, 1 for different ones and -1 when an element is of a kind that
// cannot be compared. Two null lists are equal, but a null list differs from an empty one.
TEST(MotifCompareElementLists, NullCountsColoursAndTolerance)
{
    List empty{};
    EXPECT_EQ(motifCompareElementLists(nullptr, nullptr), 0);
    EXPECT_EQ(motifCompareElementLists(nullptr, &empty.list), 1);
    EXPECT_EQ(motifCompareElementLists(&empty.list, nullptr), 1);
    EXPECT_EQ(motifCompareElementLists(&empty.list, &empty.list), 0);

    List base{ply({{0, 0}, {1, 0}, {1, 1}}, 3)};
    struct Case {
        double dy;
        UINT colour;
        // Moving one knot by 0.0005 still counts as equal and by 0.002 does not, so the tolerance
        // lies between them. A different colour alone is enough to differ.
        int expected;
    } cases[] = {{0.0005, 3, 0}, {0.002, 3, 1}, {0, 4, 1}};
    for (const Case& c : cases) {
        List other{ply({{0, 0}, {1, 0}, {1, 1 + c.dy}}, c.colour)};
        EXPECT_EQ(motifCompareElementLists(&base.list, &other.list), c.expected) << c.dy << " " << c.colour;
    }
    List fewerKnots{ply({{0, 0}, {1, 0}}, 3)};
    EXPECT_EQ(motifCompareElementLists(&base.list, &fewerKnots.list), 1);
    List twoElements{ply({{0, 0}, {1, 0}}, 3), ply({{0, 0}, {1, 0}}, 3)};
    EXPECT_EQ(motifCompareElementLists(&base.list, &twoElements.list), 1);
    // An element that is not a polyline.
    List ellipse{new CEllipse(CPointD(0, 0), CPointD(2, 1))};
    EXPECT_EQ(motifCompareElementLists(&base.list, &ellipse.list), -1);
    // Pairs with a null entry are skipped.
    CDudList withNull;
    withNull.AddTail((CObject*)nullptr);
    CDudList otherNull;
    // The polyline is borrowed from base, which frees it; calling DeleteAll on this list would
    // free it twice.
    otherNull.AddTail(base.list.GetHead());
    EXPECT_EQ(motifCompareElementLists(&withNull, &otherNull), 0);
}

TEST(MotifListBounds, EmptyNullAndUnion)
{
    List empty{};
    // Without elements, all four sides are -1, so callers can tell this from a real box.
    for (CDudList* list : {(CDudList*)nullptr, &empty.list}) {
        const CRectD box = GetListBounds(list);
        EXPECT_EQ(box.left, -1.0);
        EXPECT_EQ(box.top, -1.0);
        EXPECT_EQ(box.right, -1.0);
        EXPECT_EQ(box.bottom, -1.0);
    }
    // The boxes are x 1..3, y 2..4 and x -1..2, y 3..7, which join to x -1..3, y 2..7. The top is
    // the larger y. The null entry added next must not disturb this.
    List two{ply({{1, 2}, {3, 4}}), ply({{-1, 3}, {2, 7}})};
    two.list.AddTail((CObject*)nullptr);
    const CRectD box = GetListBounds(&two.list);
    EXPECT_DOUBLE_EQ(box.left, -1);
    EXPECT_DOUBLE_EQ(box.bottom, 2);
    EXPECT_DOUBLE_EQ(box.right, 3);
    EXPECT_DOUBLE_EQ(box.top, 7);
    // The null entry is taken off before the destructor of List runs DeleteAll.
    two.list.RemoveTail();
}

TEST(MotifCurrent, ClonesMapColoursToTheGivenPaletteAndAreTheCallers)
{
    // Null is also the answer when there is no current motif, whatever the palette.
    EXPECT_EQ(motifCloneCurrentElements(nullptr, 0), nullptr);
    BYTE palette[768] = {};
    palette[0] = 250;         // entry 0: near-red
    palette[3 * 5 + 2] = 200; // entry 5: blue-ish
    CDudList* motif = new CDudList;
    motif->AddTail(ply({{0, 0}, {1, 1}}, 0));
    motif->AddTail(ply({{0, 0}, {2, 2}}, 5));
    // The list now belongs to the current motif, so the test never deletes it; motifFreeCurrent
    // does that below.
    motifTakeCurrent(motif, palette);

    // 32 thread colours: red at 7, blue at 20, black elsewhere.
    BYTE threads[32 * 3] = {};
    // Red 250 is 5 away from thread 7 and 250 from black; blue 200 is 55 away from thread 20 and
    // 200 from black. The clones must therefore get 7 and 20.
    threads[7 * 3] = 255;
    threads[20 * 3 + 2] = 255;
    // The second round shows that deleting the first clones left the current motif intact.
    for (int round = 0; round < 2; round++) {
        CDudList* clones = motifCloneCurrentElements(threads, 32);
        ASSERT_NE(clones, nullptr);
        ASSERT_EQ(clones->GetCount(), 2);
        EXPECT_EQ(((CElement*)clones->GetAtIndex(0))->GetColor(), 7u);
        EXPECT_EQ(((CElement*)clones->GetAtIndex(1))->GetColor(), 20u);
        EXPECT_NE(clones->GetAtIndex(0), motif->GetAtIndex(0));
        clones->DeleteAll();
        delete clones;
    }
    // The current motif keeps its own colours.
    EXPECT_EQ(((CElement*)motif->GetAtIndex(1))->GetColor(), 5u);
    EXPECT_EQ(motifCurrentPalette()[0], 250);

    motifFreeCurrent();
    EXPECT_EQ(motifCloneCurrentElements(threads, 32), nullptr);
    // The palette pointer can still be read with no motif set and then gives zeros.
    EXPECT_EQ(motifCurrentPalette()[0], 0);
    // An empty list is no motif.
    motifTakeCurrent(new CDudList, palette);
    EXPECT_EQ(motifCloneCurrentElements(threads, 32), nullptr);
    EXPECT_EQ(motifCurrentPalette()[0], 0);
}

namespace
{
// What editedSource reports, read anew at each call; null means an editor that shows no motif.
CDudList* editedMotif = nullptr;
CDudList* editedSource()
{
    return editedMotif;
}
} // namespace

TEST(MotifCurrent, TheOpenEditorsMotifIsClonedFirstWithItsOwnColours)
{
    BYTE palette[768] = {};
    palette[0] = 250;
    CDudList* current = new CDudList;
    current->AddTail(ply({{0, 0}, {1, 1}}, 0));
    motifTakeCurrent(current, palette);
    BYTE threads[32 * 3] = {};
    threads[9 * 3] = 255;
    List edited{ply({{0, 0}, {3, 3}}, 5), ply({{1, 0}, {3, 1}}, 12)};
    // With a source set, its list goes before the current motif. Its colours 5 and 12 come through
    // unchanged, whereas the current motif's near-red would be mapped to 9.
    motifSetEditorElementsSource(editedSource);
    editedMotif = &edited.list;
    CDudList* clones = motifCloneCurrentElements(threads, 32);
    ASSERT_NE(clones, nullptr);
    ASSERT_EQ(clones->GetCount(), 2);
    EXPECT_EQ(((CElement*)clones->GetAtIndex(0))->GetColor(), 5u);
    EXPECT_EQ(((CElement*)clones->GetAtIndex(1))->GetColor(), 12u);
    EXPECT_NE(clones->GetAtIndex(0), edited.list.GetAtIndex(0));
    clones->DeleteAll();
    delete clones;
    // An editor showing no motif leaves the current motif, its colours mapped.
    editedMotif = nullptr;
    clones = motifCloneCurrentElements(threads, 32);
    ASSERT_NE(clones, nullptr);
    ASSERT_EQ(clones->GetCount(), 1);
    EXPECT_EQ(((CElement*)clones->GetAtIndex(0))->GetColor(), 9u);
    clones->DeleteAll();
    delete clones;
    // Without this, later tests would still ask editedSource first.
    motifSetEditorElementsSource(nullptr);
    motifFreeCurrent();
}

TEST(MotPly, MarksFollowTheKnots)
{
    const CPointD a(0, 0), b(1, 0), c(2, 0), d(3, 0);
    CMotPly empty;
    EXPECT_EQ(empty.GetMarks(), nullptr);
    ASSERT_TRUE(empty.AppendKnot(&a));
    EXPECT_EQ(marksOf(empty), std::vector<int>({0}));
    EXPECT_FALSE(empty.AppendKnot(nullptr));
    EXPECT_EQ(marksOf(empty), std::vector<int>({0}));

    // A fresh polyline a, b, c with marks 1, 0, 1, so that a mark which moves with the wrong knot
    // shows.
    auto marked = [&]() {
        CMotPly* p = new CMotPly;
        p->AppendKnot(&a);
        p->AppendKnot(&b);
        p->AppendKnot(&c);
        p->GetMarks()[0] = 1;
        p->GetMarks()[2] = 1;
        return p;
    };
    // Each operation returns true when it behaves as expected, so the two out-of-range cases
    // negate the result. Inserting after index 1 puts an unmarked knot at 2 and moves the old last
    // mark to 3: 1, 0, 0, 1.
    struct Case {
        const char* name;
        std::function<BOOL(CMotPly*)> op;
        std::vector<int> expected;
    } cases[] = {
        {"insert after 1", [&](CMotPly* p) { return p->InsertKnotAfter(1, &d); }, {1, 0, 0, 1}},
        {"delete 0", [](CMotPly* p) { return p->DeleteKnot(0); }, {0, 1}},
        {"remove last", [](CMotPly* p) { return p->RemoveLastKnot(); }, {1, 0}},
        {"insert out of range", [&](CMotPly* p) { return !p->InsertKnotAfter(3, &d); }, {1, 0, 1}},
        {"delete out of range", [](CMotPly* p) { return !p->DeleteKnot(3); }, {1, 0, 1}},
    };
    for (const Case& k : cases) {
        CMotPly* p = marked();
        EXPECT_TRUE(k.op(p)) << k.name;
        EXPECT_EQ(marksOf(*p), k.expected) << k.name;
        EXPECT_EQ(p->GetKnotCount(), (int)k.expected.size()) << k.name;
        delete p;
    }

    // Down to none, then refused.
    CMotPly one;
    one.AppendKnot(&a);
    // Removing the last knot releases both arrays, so the pointers are null and not merely of
    // length zero.
    EXPECT_TRUE(one.RemoveLastKnot());
    EXPECT_EQ(one.GetKnotCount(), 0);
    EXPECT_EQ(one.GetMarks(), nullptr);
    EXPECT_EQ(one.GetKnotArray(), nullptr);
    EXPECT_FALSE(one.RemoveLastKnot());
}

TEST(MotPly, ClonesKeepMarksOfTheirOwnAndBuildFromAPolyline)
{
    CMotPly source;
    const CPointD a(0, 0), b(1, 0);
    source.AppendKnot(&a);
    source.AppendKnot(&b);
    source.GetMarks()[1] = 1;
    source.SetColor(9);
    // The cast gives null if the clone is of another class, so this also checks that Clone keeps
    // the class.
    CMotPly* clone = DYNAMIC_DOWNCAST(CMotPly, source.Clone(nullptr));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(marksOf(*clone), std::vector<int>({0, 1}));
    EXPECT_EQ(clone->GetColor(), 9u);
    // A mark array shared by both would show this change in the source too.
    clone->GetMarks()[1] = 0;
    EXPECT_EQ(marksOf(source), std::vector<int>({0, 1}));
    delete clone;

    CPly* five = ply({{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 4}}, 6);
    // Knots and colour are taken over from the plain polyline, and every mark starts at 0. The
    // source is deleted while this object still lives, so it may not depend on it.
    CMotPly built(five);
    EXPECT_EQ(built.GetKnotCount(), 5);
    EXPECT_EQ(marksOf(built), std::vector<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(built.GetColor(), 6u);
    EXPECT_DOUBLE_EQ(built.GetKnotArray()[4].y, 4);
    EXPECT_TRUE(built.IsKindOf(RUNTIME_CLASS(CPly)));
    delete five;
    CMotPly none(nullptr);
    EXPECT_EQ(none.GetKnotCount(), 0);
    EXPECT_EQ(none.GetMarks(), nullptr);
}
