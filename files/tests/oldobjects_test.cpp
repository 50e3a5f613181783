// Object data of the oldest design files: the archive of the two object lists turned into an
// element data block, and archives that are short, of other classes or hold other entries.
#include "elements/elementclasses.h"
#include "elements/plygon.h"
#include "files/eblk.h"
#include "files/oldobjects.h"
#include "files/tests/eblk_fixture.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace
{

Bytes archiveOf(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    DWORD length = file.GetLength();
    BYTE* data = file.Detach();
    Bytes b(data, data + length);
    std::free(data);
    return b;
}

struct OldObjects : ::testing::Test {
    static void SetUpTestSuite() { elementsRegisterClasses(); }
};

// The element list of a polyline and a polygon, the first linked to the second (a link inside
// the list, which the block does not keep) and to an element in no list.
Bytes designArchive(bool withSecondList)
{
    CPly ply(knotArray({CPointD(0, 0), CPointD(5, 1)}), 2);
    CPlygon gon(knotArray({CPointD(0, 0), CPointD(4, 0), CPointD(4, 4)}), 3);
    CPly outside(knotArray({CPointD(1, 1), CPointD(2, 2)}), 2);
    ply.AttachObject(&outside);
    CDudList list;
    list.AddTail(&ply);
    list.AddTail(&gon);
    Bytes b = archiveOf([&](CArchive& ar) {
        ar << &list;
        if (withSecondList)
            ar << (CObject*)nullptr;
    });
    list.RemoveAll();
    ply.DeleteAttachedList();
    return b;
}

} // namespace

TEST_F(OldObjects, ListsBecomeABlock)
{
    EXPECT_EQ(oldDecoderLoad(), 0);
    EXPECT_EQ(oldDecoderRelease(), -1);
    Bytes data = designArchive(true);
    size_t length = 0;
    uint8_t* block = oldObjectsDecode(data.data(), data.size(), &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(eblkValidate(block, length), 1);
    EXPECT_EQ(eblkGet32(block + kEblkAtCrc), 0u);
    CDudList* elements = nullptr;
    ASSERT_EQ(eblkParse(block, length, &elements, nullptr), 0);
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->GetCount(), 2);
    EXPECT_TRUE(elements->GetHead()->IsKindOf(RUNTIME_CLASS(CPly)));
    EXPECT_TRUE(elements->GetTail()->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(static_cast<CElement*>(elements->GetHead())->GetAttachedList(), nullptr);
    elements->DeleteAll();
    delete elements;
    eblkFree(block);
}

TEST_F(OldObjects, ArchivesThatGiveNoBlock)
{
    CPly ply(knotArray({CPointD(0, 0), CPointD(5, 1)}), 2);
    CDudList elementsOnly;
    elementsOnly.AddTail(new CPly(knotArray({CPointD(0, 0), CPointD(1, 1)}), 2));
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"no data", {}},
        {"one list only", designArchive(false)},
        {"an element instead of a list", archiveOf([&](CArchive& ar) { ar << &ply << (CObject*)nullptr; })},
        {"two empty slots", archiveOf([&](CArchive& ar) { ar << (CObject*)nullptr << (CObject*)nullptr; })},
        // Without the stitch classes no entry can be a stitch object.
        {"elements as the stitch-object list",
         archiveOf([&](CArchive& ar) { ar << (CObject*)nullptr << &elementsOnly; })},
    };
    for (Case& k : cases) {
        size_t length = 1;
        EXPECT_EQ(oldObjectsDecode(k.data.data(), k.data.size(), &length), nullptr) << k.what;
        EXPECT_EQ(length, 0u) << k.what;
    }
    elementsOnly.DeleteAll();

    // Cut anywhere, the archive gives nothing and leaks nothing.
    Bytes full = designArchive(true);
    for (size_t n = 0; n < full.size(); n++) {
        Bytes part(full.begin(), full.begin() + n);
        EXPECT_EQ(oldObjectsDecode(part.data(), part.size(), nullptr), nullptr) << n;
    }
}
