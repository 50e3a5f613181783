// Copying a design's lists with a lettering and its stitch object: the copy's per-character
// members follow the copied lettering, once the document has installed the re-link.
#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/zuvodoc.h"
#include "lettering/fontfill.h"
#include "lettering/tests/lettering_fixture.h"

#include <memory>

namespace
{
// Builds a two-character lettering row with its generated stitch object, copies both lists and
// checks that every link inside the copy points to copied objects. The fixture's lists own the
// originals, while the copied lists belong to the test, which deletes them itself.
struct LetteringCopy : LetteringTest {
    CDudList elements, stitches;
    CEleRow* row = NULL;
    CStitch_Font_Fill* lettering = NULL;

    void SetUp() override
    {
        row = typedRow("AB", twoPieceGlyph);
        lettering = stitchFor<CStitch_Font_Fill>(row);
        lettering->BorderType = 0;
        ASSERT_TRUE(lettering->Regenerate(NULL));
        elements.AddTail(row);
        stitches.AddTail(lettering);
    }
    void TearDown() override
    {
        stitches.DeleteAll();
        elements.DeleteAll();
    }
};

TEST_F(LetteringCopy, MembersFollowTheCopiedLettering)
{
    // The document installs the re-link.
    std::unique_ptr<CZuvoDoc> doc(CZuvoDoc::CreateDetached());
    // The document is not passed to the copy; it only has to be created first.
    CDudList *outElements = NULL, *outStitches = NULL;
    ASSERT_EQ(DuplicateObjectLists(&elements, &stitches, &outElements, &outStitches, FALSE), 0);
    ASSERT_NE(outElements, nullptr);
    ASSERT_NE(outStitches, nullptr);
    CEleRow* rowCopy = DYNAMIC_DOWNCAST(CEleRow, outElements->GetHead());
    CStitch_Font_Fill* copy = DYNAMIC_DOWNCAST(CStitch_Font_Fill, outStitches->GetHead());
    ASSERT_NE(rowCopy, nullptr);
    ASSERT_NE(copy, nullptr);
    // The qualified call reads the list through CElement itself, whatever a derived class may
    // override.
    EXPECT_EQ(copy->CElement::GetAttachedList()->GetHead(), rowCopy);
    EXPECT_EQ(rowCopy->CElement::GetAttachedList()->GetHead(), copy);
    std::vector<CStitch*> members = membersOf(copy);
    // Two characters of two pieces each give four members.
    ASSERT_EQ(members.size(), 4u);
    // Members run character by character: i = 3 is piece 1 of character 1.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(members[i]->CElement::GetAttachedList()->GetHead(), pieceOutline(rowCopy, i / 2, i % 2))
            << i;
    // The originals keep theirs.
    EXPECT_EQ(membersOf(lettering)[0]->CElement::GetAttachedList()->GetHead(), pieceOutline(row, 0, 0));
    DeleteObjectList(outStitches);
    DeleteObjectList(outElements);
}
} // namespace
