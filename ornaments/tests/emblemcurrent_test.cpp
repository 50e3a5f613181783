/*
 * Checks who owns what around the current emblem: setting it copies the given elements, and every
 * clone taken from it belongs to the caller.
 */
#include <gtest/gtest.h>

#include "elements/dudlist.h"
#include "elements/ply.h"
#include "ornaments/emblemcurrent.h"

namespace
{
int knotCount(CDudList* list, int index)
{
    return ((CPly*)list->GetAtIndex(index))->GetKnotCount();
}
} // namespace

TEST(EmblemCurrent, ClonesAreTheCallersAndTheCurrentEmblemKeepsItsOwnCopies)
{
    EXPECT_EQ(emblemCloneCurrent(), nullptr);
    // Three x, y pairs; the polylines take the first two or all three, so their knot counts tell
    // them apart.
    const double line[] = {0, 0, 5, 0, 5, 5};
    CDudList given;
    given.AddTail(new CPly(line, 2));
    given.AddTail(new CPly(line, 3));
    emblemSetCurrentElements(&given);
    // The given elements stay the caller's: freeing them leaves the current emblem whole.
    given.DeleteAll();
    // The second round shows that deleting the first clones left the emblem intact.
    for (int round = 0; round < 2; round++) {
        CDudList* clones = emblemCloneCurrent();
        ASSERT_NE(clones, nullptr);
        ASSERT_EQ(clones->GetCount(), 2);
        EXPECT_EQ(knotCount(clones, 0), 2);
        EXPECT_EQ(knotCount(clones, 1), 3);
        clones->DeleteAll();
        delete clones;
    }
    emblemFreeCurrent();
    EXPECT_EQ(emblemCloneCurrent(), nullptr);
    // An empty list is no emblem.
    emblemSetCurrentElements(&given);
    EXPECT_EQ(emblemCloneCurrent(), nullptr);
    emblemFreeCurrent();
}
