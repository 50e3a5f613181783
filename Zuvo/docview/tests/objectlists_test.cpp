// Copying and re-linking the document's object lists: outline and stitch copies linked among
// themselves, selected-only copies that bring the outlines of selected stitch objects along, a
// source that cannot be copied, replacing objects through two lists and deleting selected stitch
// objects.
#include "Zuvo/docview/objectlists.h"

#include "elements/ply.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A polyline whose copy can be refused, standing for an object that cannot be copied.
class CRefusingPly : public CPly
{
public:
    CRefusingPly() : CPly(CPointD(0, 0), CPointD(1, 1)) {}
    CElement* Clone(CElement* target) override { return refuse ? NULL : CPly::Clone(target); }
    bool refuse = true;
};

CPly* ply(double x, bool selected = false)
{
    CPly* p = new CPly(CPointD(x, 0), CPointD(x, 10));
    p->SetSelectable(TRUE);
    p->SetSelected(selected);
    return p;
}

// An outline and a stitch object made from it, linked both ways.
void link(CElement* outline, CElement* stitch)
{
    outline->AttachObject(stitch);
    stitch->AttachObject(outline);
}

int attachedCount(CElement* e)
{
    return e->GetAttachedList() != NULL ? e->GetAttachedList()->GetSize() : 0;
}

CElement* at(CDudList* list, int i)
{
    return (CElement*)list->GetAtIndex(i);
}

// Two lists the test owns with their objects.
struct Design {
    CDudList elements, stitches;
    ~Design()
    {
        elements.DeleteAll();
        stitches.DeleteAll();
    }
};

struct Copies {
    CDudList* elements = NULL;
    CDudList* stitches = NULL;
    ~Copies()
    {
        for (CDudList* l : {elements, stitches}) {
            if (l != NULL) {
                l->DeleteAll();
                delete l;
            }
        }
    }
};

TEST(DuplicateObjectLists, CopiesAreLinkedAmongThemselves)
{
    Design d;
    CPly* a = ply(1);
    CPly* b = ply(2);
    CPly* s1 = ply(10);
    CPly* s2 = ply(11);
    CPly* loose = ply(12); // a stitch object without source outlines
    d.elements.AddTail(a);
    d.elements.AddTail(b);
    d.stitches.AddTail(s1);
    d.stitches.AddTail(s2);
    d.stitches.AddTail(loose);
    link(a, s1);
    link(b, s1);
    link(b, s2);
    Copies c;
    ASSERT_EQ(DuplicateObjectLists(&d.elements, &d.stitches, &c.elements, &c.stitches, FALSE), 0);
    ASSERT_NE(c.elements, nullptr);
    ASSERT_NE(c.stitches, nullptr);
    ASSERT_EQ(c.elements->GetSize(), 2);
    ASSERT_EQ(c.stitches->GetSize(), 3);
    CElement *a2 = at(c.elements, 0), *b2 = at(c.elements, 1);
    CElement *s12 = at(c.stitches, 0), *s22 = at(c.stitches, 1), *loose2 = at(c.stitches, 2);
    EXPECT_NE(a2, a);
    EXPECT_EQ(a2->GetKnot(0).x, 1.0);
    // Each copy refers to copies only, as the originals refer to each other.
    ASSERT_EQ(attachedCount(a2), 1);
    EXPECT_EQ(a2->GetAttachedList()->GetAtIndex(0), s12);
    ASSERT_EQ(attachedCount(b2), 2);
    EXPECT_EQ(b2->GetAttachedList()->GetAtIndex(0), s12);
    EXPECT_EQ(b2->GetAttachedList()->GetAtIndex(1), s22);
    ASSERT_EQ(attachedCount(s12), 2);
    EXPECT_EQ(s12->GetAttachedList()->GetAtIndex(0), a2);
    EXPECT_EQ(s12->GetAttachedList()->GetAtIndex(1), b2);
    EXPECT_EQ(s22->GetAttachedList()->GetAtIndex(0), b2);
    EXPECT_EQ(loose2->GetAttachedList(), nullptr);
    // The originals keep their links.
    EXPECT_EQ(attachedCount(b), 2);
    EXPECT_EQ(b->GetAttachedList()->GetAtIndex(1), s2);
}

// The re-link the application installs runs once a stitch copy is linked, with the copied
// object's first source and that source's copy.
struct RelinkCall {
    CElement *copy, *oldSource, *newSource;
};
std::vector<RelinkCall> relinkCalls;

TEST(DuplicateObjectLists, TheInstalledRelinkSeesEachLinkedCopy)
{
    Design d;
    CPly* a = ply(1);
    CPly* b = ply(2);
    CPly* s = ply(10);
    CPly* loose = ply(11);
    d.elements.AddTail(a);
    d.elements.AddTail(b);
    d.stitches.AddTail(s);
    d.stitches.AddTail(loose);
    link(b, s);
    link(a, s);
    relinkCalls.clear();
    SetStitchCopyRelinker([](CElement* copy, CElement* oldSource, CElement* newSource) {
        EXPECT_EQ(attachedCount(copy), 2); // linked before it runs
        relinkCalls.push_back({copy, oldSource, newSource});
    });
    Copies c;
    ASSERT_EQ(DuplicateObjectLists(&d.elements, &d.stitches, &c.elements, &c.stitches, FALSE), 0);
    SetStitchCopyRelinker(NULL);
    ASSERT_EQ(relinkCalls.size(), 1u); // not for the object without sources
    EXPECT_EQ(relinkCalls[0].copy, at(c.stitches, 0));
    EXPECT_EQ(relinkCalls[0].oldSource, b);
    EXPECT_EQ(relinkCalls[0].newSource, at(c.elements, 1));
}

TEST(DuplicateObjectLists, ASelectedStitchObjectBringsItsUnselectedOutline)
{
    Design d;
    CPly* outline = ply(1, false);
    CPly* other = ply(2, true);
    CPly* stitch = ply(10, true);
    CPly* unselected = ply(11, false);
    d.elements.AddTail(outline);
    d.elements.AddTail(other);
    d.stitches.AddTail(stitch);
    d.stitches.AddTail(unselected);
    link(outline, stitch);
    link(other, unselected);
    Copies c;
    ASSERT_EQ(DuplicateObjectLists(&d.elements, &d.stitches, &c.elements, &c.stitches, TRUE), 0);
    ASSERT_EQ(c.elements->GetSize(), 2);
    ASSERT_EQ(c.stitches->GetSize(), 1);
    // The selected outline first, then the outline copied for the selected stitch object.
    CElement* otherCopy = at(c.elements, 0);
    CElement* outlineCopy = at(c.elements, 1);
    EXPECT_EQ(otherCopy->GetKnot(0).x, 2.0);
    EXPECT_EQ(otherCopy->GetAttachedList(), nullptr); // its stitch object was not copied
    EXPECT_EQ(outlineCopy->GetKnot(0).x, 1.0);
    ASSERT_EQ(attachedCount(outlineCopy), 1);
    EXPECT_EQ(outlineCopy->GetAttachedList()->GetAtIndex(0), at(c.stitches, 0));
    EXPECT_EQ(at(c.stitches, 0)->GetAttachedList()->GetAtIndex(0), outlineCopy);
}

TEST(DuplicateObjectLists, NoCopyKeepsALinkToADiscardedStitchCopy)
{
    Design d;
    CPly* copied = ply(1, true);
    CRefusingPly* refused = new CRefusingPly;
    refused->SetSelectable(TRUE);
    CPly* stitch = ply(10, true);
    d.elements.AddTail(copied);
    d.elements.AddTail(refused);
    d.stitches.AddTail(stitch);
    link(copied, stitch);  // linked to the first copy ...
    link(refused, stitch); // ... before the second source fails
    Copies c;
    ASSERT_EQ(DuplicateObjectLists(&d.elements, &d.stitches, &c.elements, &c.stitches, TRUE), 0);
    EXPECT_EQ(c.stitches, nullptr);
    ASSERT_NE(c.elements, nullptr);
    ASSERT_EQ(c.elements->GetSize(), 1);
    EXPECT_EQ(at(c.elements, 0)->GetAttachedList(), nullptr);
}

TEST(DuplicateObjectLists, EmptyResultsAndBadArguments)
{
    Design d;
    Copies c;
    EXPECT_EQ(DuplicateObjectLists(NULL, NULL, &c.elements, &c.stitches, FALSE), -1);
    EXPECT_EQ(DuplicateObjectLists(&d.elements, NULL, NULL, &c.stitches, FALSE), -1);
    EXPECT_EQ(DuplicateObjectLists(&d.elements, NULL, &c.elements, NULL, FALSE), -1);
    d.elements.AddTail(ply(1, false));
    d.elements.AddTail((CObject*)NULL);
    ASSERT_EQ(DuplicateObjectLists(&d.elements, &d.stitches, &c.elements, &c.stitches, TRUE), 0);
    EXPECT_EQ(c.elements, nullptr); // nothing selected: no empty lists left behind
    EXPECT_EQ(c.stitches, nullptr);
    EXPECT_EQ(DuplicateObjectListsAll(&d.elements, NULL, &c.elements, &c.stitches), 1);
    EXPECT_EQ(c.elements->GetSize(), 1);
    EXPECT_EQ(DuplicateObjectListsAll(NULL, NULL, &c.elements, &c.stitches), 0);
    d.elements.RemoveTail();
}

TEST(ListReplaceObjects, ReplacesThroughTwoListsOfOneLength)
{
    int o[6];
    CDudList list, from, to, shorter;
    for (int i = 0; i < 3; i++)
        list.AddTail((CObject*)&o[i]);
    from.AddTail((CObject*)&o[1]);
    from.AddTail((CObject*)&o[2]);
    to.AddTail((CObject*)&o[4]);
    to.AddTail((CObject*)&o[5]);
    shorter.AddTail((CObject*)&o[4]);
    const struct {
        CDudList *list, *from, *to;
        int result;
    } cases[] = {{&list, &from, &shorter, 0},
                 {&list, &from, NULL, 0},
                 {&list, NULL, &to, 0},
                 {NULL, &from, &to, 1},
                 {&list, NULL, NULL, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ListReplaceObjects(c.list, c.from, c.to), c.result);
    EXPECT_EQ(list.GetAtIndex(1), (CObject*)&o[1]); // nothing replaced so far
    EXPECT_EQ(ListReplaceObjects(&list, &from, &to), 1);
    EXPECT_EQ(list.GetAtIndex(0), (CObject*)&o[0]);
    EXPECT_EQ(list.GetAtIndex(1), (CObject*)&o[4]);
    EXPECT_EQ(list.GetAtIndex(2), (CObject*)&o[5]);
}

TEST(DeleteSelectedStitchObjects, UnlinksAndDeletesTheSelectedOnes)
{
    Design d;
    CPly* outline = ply(1);
    CPly* lone = ply(2);
    CPly* kept = ply(10, false);
    CPly* gone = ply(11, true);
    CPly* gone2 = ply(12, true);
    d.elements.AddTail(outline);
    d.elements.AddTail(lone);
    d.stitches.AddTail(kept);
    d.stitches.AddTail(gone);
    d.stitches.AddTail(gone2);
    link(outline, kept);
    link(outline, gone);
    link(lone, gone2);
    EXPECT_EQ(DeleteSelectedStitchObjects(NULL, NULL), 0);
    EXPECT_EQ(DeleteSelectedStitchObjects(&d, NULL), 1);
    EXPECT_EQ(DeleteSelectedStitchObjects(&d, &d.stitches), 1);
    ASSERT_EQ(d.stitches.GetSize(), 1);
    EXPECT_EQ(d.stitches.GetAtIndex(0), kept);
    ASSERT_EQ(attachedCount(outline), 1);
    EXPECT_EQ(outline->GetAttachedList()->GetAtIndex(0), kept);
    EXPECT_EQ(lone->GetAttachedList(), nullptr); // its list became empty and was deleted
}
} // namespace
