// The document's undo snapshots on a real ring: deep list copies that overflow, undo and redo
// handing back the very lists, and every snapshot block released (the sanitizer build reports a
// leak or a double free).
#include "Zuvo/docview/undosnapshot.h"

#include "elements/ply.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
CDudList* outlines(int n)
{
    CDudList* list = new CDudList;
    for (int i = 0; i < n; i++)
        list->AddTail(new CPly(CPointD(i, 0), CPointD(i, 5)));
    return list;
}

void deleteList(CDudList* list)
{
    if (list != NULL) {
        list->DeleteAll();
        delete list;
    }
}

class UndoSnapshotTest : public ::testing::Test
{
protected:
    UndoRing* ring = NULL;
    CDudList* elements = NULL;
    CDudList* stitches = NULL;

    void SetUp() override
    {
        ring = undoCreateRing(20);
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(undoSetReleaseCallback(ring, ReleaseUndoSnapshot), 0);
        elements = outlines(3);
        stitches = outlines(1);
        CElement* outline = (CElement*)elements->GetHead();
        CElement* stitch = (CElement*)stitches->GetHead();
        outline->AttachObject(stitch);
        stitch->AttachObject(outline);
    }
    void TearDown() override
    {
        undoDestroyRing(ring);
        deleteList(elements);
        deleteList(stitches);
    }

    // What the document records before an edit: both lists, and a background image with its
    // palette and a colour table copy as heap blocks.
    void pushStep()
    {
        UndoEntry* entry = undoNewEntry(ring);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(undoSnapshotCopyLists(entry, elements, stitches), 0);
        entry->flags |= kUndoBackImage;
        entry->backPixels = (uint8_t*)std::calloc(16, 1);
        entry->backWidth = entry->backHeight = 4;
        entry->palette = (uint8_t*)std::calloc(768, 1);
        uint8_t colours[32 * kThreadColorRecordSize] = {};
        ASSERT_EQ(undoSnapshotCopyColors(entry, colours, 32), 0);
        EXPECT_EQ(entry->flags, kUndoLists | kUndoBackImage | kUndoColorTable);
        ASSERT_EQ(undoPush(ring, entry), 0);
        EXPECT_EQ(undoFreeEntry(entry), 0);
    }
};

TEST_F(UndoSnapshotTest, ListCopiesAreDeepAndLinked)
{
    UndoEntry* entry = undoNewEntry(ring);
    ASSERT_EQ(undoSnapshotCopyLists(entry, elements, stitches), 0);
    ASSERT_NE(entry->elements, nullptr);
    ASSERT_EQ(entry->elements->GetSize(), 3);
    ASSERT_EQ(entry->stitches->GetSize(), 1);
    EXPECT_NE(entry->elements->GetHead(), elements->GetHead());
    CElement* stitchCopy = (CElement*)entry->stitches->GetHead();
    EXPECT_EQ(stitchCopy->GetAttachedList()->GetHead(), entry->elements->GetHead());
    EXPECT_EQ(undoFreeEntry(entry), 0);
}

TEST_F(UndoSnapshotTest, OverflowAndDestructionReleaseEverySnapshot)
{
    for (int i = 0; i < 25; i++)
        pushStep();
    EXPECT_EQ(ring->count, 20);
}

TEST_F(UndoSnapshotTest, UndoThenRedoGivesBackTheSameLists)
{
    pushStep();
    CDudList* before[2] = {elements, stitches};
    // An edit replaces the element list.
    CDudList* edited = outlines(1);
    CDudList* old = elements;
    elements = edited;
    deleteList(old);
    before[0] = elements;
    // Undo: the current lists move into the entry, the step's lists come back.
    UndoEntry* entry = NULL;
    ASSERT_TRUE(undoCanUndo(ring, &entry));
    entry->elements = elements;
    entry->stitches = stitches;
    ASSERT_EQ(undoUndo(ring, entry), 0);
    elements = entry->elements;
    stitches = entry->stitches;
    entry->elements = entry->stitches = NULL;
    EXPECT_EQ(elements->GetSize(), 3);
    EXPECT_EQ(undoFreeEntry(entry), 0);
    // Redo hands back the lists that were current before the undo, not copies.
    ASSERT_TRUE(undoCanRedo(ring, &entry));
    entry->elements = elements;
    entry->stitches = stitches;
    ASSERT_EQ(undoRedo(ring, entry), 0);
    elements = entry->elements;
    stitches = entry->stitches;
    entry->elements = entry->stitches = NULL;
    EXPECT_EQ(elements, before[0]);
    EXPECT_EQ(stitches, before[1]);
    EXPECT_EQ(undoFreeEntry(entry), 0);
}

TEST_F(UndoSnapshotTest, BadArguments)
{
    uint8_t colours[kThreadColorRecordSize] = {};
    UndoEntry* entry = undoNewEntry(ring);
    EXPECT_EQ(ReleaseUndoSnapshot(NULL), -1);
    EXPECT_EQ(undoSnapshotCopyLists(NULL, elements, stitches), -1);
    EXPECT_EQ(undoSnapshotCopyColors(NULL, colours, 1), -1);
    EXPECT_EQ(undoSnapshotCopyColors(entry, NULL, 1), -1);
    EXPECT_EQ(undoSnapshotCopyColors(entry, colours, 0), -1);
    EXPECT_EQ(entry->flags, 0);
    EXPECT_EQ(undoSnapshotCopyLists(entry, NULL, NULL), 0);
    EXPECT_EQ(entry->flags, kUndoLists);
    EXPECT_EQ(entry->elements, nullptr);
    undoFreeEntry(entry);
}
} // namespace
