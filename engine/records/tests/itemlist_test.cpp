/*
 * Checks a linked list with a built-in cursor, first in memory and then in its file form. The
 * in-memory tests mostly put the cursor on a known item, run one operation, and then compare both
 * the order of the items and the place where the cursor ended. The file tests write a list to a
 * temporary stream, look at its bytes or damage them, and read it back into a new list. Lists over
 * local integers are destroyed without a release function, while lists of allocated strings or
 * groups need one. The stop-on-failure setting belongs to no single list, so the file fixture
 * resets it around each test.
 */
#include "engine/records/itemlist.h"
#include "engine/records/tests/itemlist_groups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace itemlist_groups;

// Items are the addresses of a fixture's integers; even values pass the predicate.
int isEven(void* item)
{
    // The null check is needed because the list functions may call a predicate with null when the
    // list is empty.
    return item && *static_cast<int*>(item) % 2 == 0;
}

int rejectAll(void*)
{
    return 0;
}

// The list holds the addresses of v[0] to v[4], so each value equals its starting index. v[5]
// stays out of it and serves as the item to insert or the one that is not found.
class ItemListCursor : public ::testing::Test
{
protected:
    int v[6] = {0, 1, 2, 3, 4, 5};
    ItemList* list = nullptr;

    void SetUp() override
    {
        // The item given to listNew becomes the first one; a null item gives an empty list
        // instead.
        list = listNew(&v[0]);
        for (int i = 1; i < 5; ++i)
            ASSERT_EQ(1, listAppend(list, &v[i]));
    }
    // No release function, because the items are members of the fixture and were never allocated.
    void TearDown() override { listDestroy(list, nullptr); }

    // Follows the links directly and not through listFirst and listNext, so looking at the order
    // leaves the cursor where the test put it.
    std::vector<int> items(ItemList* l)
    {
        std::vector<int> out;
        for (ListNode* n = l ? l->first : nullptr; n; n = n->next)
            out.push_back(*static_cast<int*>(n->item));
        return out;
    }
    // Gives -1 when there is no current item, a value that no item in these tests has.
    int current(ItemList* l)
    {
        void* item = listCurrent(l);
        return item ? *static_cast<int*>(item) : -1;
    }
};

TEST_F(ItemListCursor, WalksStopAtTheEnds)
{
    EXPECT_EQ(&v[0], listFirst(list, nullptr));
    // A step past either end returns null but leaves the cursor on the end item, so the walk can
    // be turned around from there.
    EXPECT_EQ(nullptr, listPrev(list, nullptr));
    EXPECT_EQ(0, current(list));

    EXPECT_EQ(&v[4], listLast(list, nullptr));
    EXPECT_EQ(nullptr, listNext(list, nullptr));
    EXPECT_EQ(4, current(list));
    EXPECT_EQ(nullptr, listNext(list, nullptr));
    EXPECT_EQ(4, current(list));

    // With a predicate: the walks skip failing items.
    EXPECT_EQ(&v[0], listFirst(list, isEven));
    EXPECT_EQ(&v[2], listNext(list, isEven));
    EXPECT_EQ(&v[4], listNext(list, isEven));
    EXPECT_EQ(nullptr, listNext(list, isEven));
    EXPECT_EQ(4, current(list));
    // From 4 the walk passes over 3, which fails the predicate, and stops at 2.
    EXPECT_EQ(&v[2], listPrev(list, isEven));
    EXPECT_EQ(&v[0], listPrev(list, isEven));
}

TEST_F(ItemListCursor, SearchesThatFindNothingLeaveTheCursorAtTheDocumentedEnd)
{
    // The cursor goes back to the middle before each search, so that ending at 4 or at 0 is the
    // work of the search. Failed forward searches end on the last item, failed backward ones on
    // the first.
    dlistNth(list, 2);
    EXPECT_EQ(nullptr, listFirst(list, rejectAll));
    EXPECT_EQ(4, current(list));
    dlistNth(list, 2);
    EXPECT_EQ(nullptr, listLast(list, rejectAll));
    EXPECT_EQ(0, current(list));
    dlistNth(list, 2);
    EXPECT_EQ(nullptr, listPrev(list, rejectAll));
    EXPECT_EQ(0, current(list));
    dlistNth(list, 2);
    // The even items are 0, 2 and 4, at indexes 0 to 2, so index 3 runs off the end.
    EXPECT_EQ(nullptr, listNth(list, isEven, 3));
    EXPECT_EQ(4, current(list));
    dlistNth(list, 2);
    EXPECT_EQ(nullptr, listNth(list, nullptr, -1));
    EXPECT_EQ(4, current(list));
    dlistNth(list, 2);
    EXPECT_EQ(0, listContains(list, nullptr, &v[5]));
    EXPECT_EQ(4, current(list));
}

TEST_F(ItemListCursor, CountsAndIndexesMoveTheCursor)
{
    listFirst(list, nullptr);
    // Counting walks the list with the cursor, so the place held before is lost; a loop using
    // listNext must not count in its body.
    EXPECT_EQ(5, listCountAll(list));
    EXPECT_EQ(4, current(list));
    EXPECT_EQ(nullptr, listNext(list, nullptr)); // the walk is over after a count
    EXPECT_EQ(3, listCount(list, isEven));
    EXPECT_EQ(5, dlistCount(list));
    EXPECT_EQ(4, current(list));

    // Indexes count only the items that pass: among 0, 2, 4 the item 2 has index 1, although it is
    // third in the whole list.
    EXPECT_EQ(1, listIndexOf(list, isEven, &v[2]));
    EXPECT_EQ(2, current(list));
    EXPECT_EQ(-1, listIndexOf(list, isEven, &v[3])); // in the list but failing
    EXPECT_EQ(-1, listIndexOf(list, nullptr, &v[5]));

    // Index 2 among the even items is the value 4; without a predicate, index 1 below is the value
    // 1.
    EXPECT_EQ(&v[4], listNth(list, isEven, 2));
    EXPECT_EQ(4, current(list));
    EXPECT_EQ(&v[1], listNth(list, nullptr, 1));
    EXPECT_EQ(1, current(list));

    // A successful listContains leaves the cursor on the item it found.
    EXPECT_EQ(1, listContains(list, isEven, &v[2]));
    EXPECT_EQ(2, current(list));
    EXPECT_EQ(0, listContains(list, isEven, &v[3]));
    EXPECT_EQ(1, listHas(list, isEven, &v[4]));
    EXPECT_EQ(0, listHas(list, isEven, &v[1]));
    EXPECT_EQ(0, listHas(list, isEven, nullptr));

    int index = -1;
    dlistNth(list, 4);
    // Gives the current item and its index among the passing ones: 4 is the third even value, so
    // 2.
    EXPECT_EQ(&v[4], listIndexOfCurrent(list, isEven, &index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(4, current(list));
    dlistNth(list, 1);
    // The current item 1 fails the predicate, so the result is null. The index held 2 from the
    // call before, so the 0 is written by this call, and the cursor ends on the last item.
    EXPECT_EQ(nullptr, listIndexOfCurrent(list, isEven, &index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(4, current(list));
}

TEST_F(ItemListCursor, InsertionsMoveTheCursorToTheNewItem)
{
    dlistNth(list, 2);
    ASSERT_EQ(1, listInsertAfter(list, &v[5]));
    EXPECT_EQ(5, current(list));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5, 3, 4}), items(list));

    listFirst(list, nullptr);
    ASSERT_EQ(1, listInsertBefore(list, &v[5]));
    EXPECT_EQ(5, current(list));
    // Inserting before the first item must also move the list's own first pointer.
    EXPECT_EQ(list->first->item, &v[5]);

    dlistNth(list, 1);
    // With the cursor near the front, the item still goes to the end and not behind the cursor.
    ASSERT_EQ(1, listAppend(list, &v[5]));
    EXPECT_EQ(5, current(list));
    EXPECT_EQ(nullptr, listNext(list, nullptr));
    // The same pointer now stands in the list three times; duplicates are not refused.
    EXPECT_EQ((std::vector<int>{5, 0, 1, 2, 5, 3, 4, 5}), items(list));

    // A null item is refused, as is a null list; the result is 0 in both cases.
    EXPECT_EQ(0, listAppend(list, nullptr));
    EXPECT_EQ(0, listInsertAfter(list, nullptr));
    EXPECT_EQ(0, listAppend(nullptr, &v[0]));
}

TEST_F(ItemListCursor, RemovalMovesTheCursorBackOrToTheNewFirst)
{
    dlistNth(list, 2);
    // Removing 2 puts the cursor on the item before it, 1. The first item has none before it, so
    // removing 0 puts the cursor on the new first item, again 1.
    ASSERT_EQ(1, listRemoveCurrent(list));
    EXPECT_EQ(1, current(list));
    listFirst(list, nullptr);
    ASSERT_EQ(1, listRemoveCurrent(list));
    EXPECT_EQ(1, current(list));
    EXPECT_EQ((std::vector<int>{1, 3, 4}), items(list));
    listLast(list, nullptr);
    ASSERT_EQ(1, listRemoveCurrent(list));
    EXPECT_EQ(3, current(list));
    // The cursor follows from 3 to 1, so repeated removal at the cursor empties the list without
    // any repositioning.
    ASSERT_EQ(1, listRemoveCurrent(list));
    ASSERT_EQ(1, listRemoveCurrent(list));
    EXPECT_EQ(nullptr, list->first);
    EXPECT_EQ(nullptr, list->current);
    EXPECT_EQ(0, listRemoveCurrent(list));
    // An emptied list takes new items again.
    ASSERT_EQ(1, listInsertBefore(list, &v[3]));
    EXPECT_EQ(3, current(list));
}

TEST(ItemList, EmptyListCallsThePredicateWithNull)
{
    // Static, because a lambda handed over as a plain function pointer cannot capture locals. They
    // are reset here, since statics outlive one run of the test.
    static int calls, nullCalls;
    calls = nullCalls = 0;
    auto predicate = [](void* item) -> int {
        ++calls;
        if (!item)
            ++nullCalls;
        return 1;
    };
    ItemList* list = listNew(nullptr);
    ASSERT_NE(nullptr, list);
    // The predicate accepts everything, even null, and still no item comes back. This is why
    // predicates have to check for null before they look at the item.
    EXPECT_EQ(nullptr, listFirst(list, predicate));
    EXPECT_EQ(nullptr, listLast(list, predicate));
    EXPECT_EQ(2, calls);
    EXPECT_EQ(2, nullCalls);
    EXPECT_EQ(0, listCount(list, predicate));
    EXPECT_EQ(nullptr, listCurrent(list));
    EXPECT_EQ(0, listReverse(list));
    EXPECT_EQ(nullptr, listExtract(list, nullptr));
    listDestroy(list, nullptr);
}

TEST(ItemList, RecordWithoutTheMagicIsTreatedAsAbsent)
{
    int a = 1;
    // Zeroed apart from the magic, so any change made by the calls below would show in its first
    // pointer.
    ItemList fake = {};
    fake.magic = 0x12345678;
    EXPECT_EQ(0, dlistIsValid(&fake));
    EXPECT_EQ(0, dlistIsValid(nullptr));
    EXPECT_EQ(0, dlistAppend(&fake, &a));
    EXPECT_EQ(nullptr, fake.first);
    EXPECT_EQ(nullptr, dlistFirst(&fake));
    EXPECT_EQ(0, dlistCount(&fake));
    EXPECT_EQ(0, listCountAll(nullptr));
    EXPECT_EQ(-1, listIndexOf(nullptr, nullptr, &a));
    EXPECT_EQ(0, listForEach(nullptr, nullptr, [](void*) {}));
    EXPECT_EQ(0, dlistWrite(&fake, stdout, [](void*, FILE*) -> int32_t { return 0; }));
    // The record lives on the stack, so releasing it would be an invalid free.
    dlistFree(&fake); // must not free a record it does not recognise
    listDestroy(nullptr, nullptr);
}

TEST(ItemList, FindUsesTheCompareCallbackOrThePointer)
{
    // b and key hold the same value at different addresses, which separates a search by pointer
    // from one by value.
    int a = 10, b = 20, key = 20;
    ItemList* plain = dlistNew(&a, nullptr, nullptr);
    dlistAppend(plain, &b);
    dlistFirst(plain);
    EXPECT_EQ(&b, dlistFind(plain, &b));
    // Without a compare callback the address decides, so an equal value elsewhere is not a match.
    EXPECT_EQ(nullptr, dlistFind(plain, &key));
    EXPECT_EQ(nullptr, dlistFind(plain, nullptr));
    EXPECT_EQ(&a, dlistCurrent(plain)); // the search does not move the cursor

    ItemList* byValue = dlistNew(
        &a, [](void* item, void* k) -> int { return *static_cast<int*>(item) == *static_cast<int*>(k); },
        nullptr);
    dlistAppend(byValue, &b);
    EXPECT_EQ(&b, dlistFind(byValue, &key));
    dlistFree(plain);
    dlistFree(byValue);
}

// A list with an item-free callback owns its items: removal and release free them, the set
// operations that move items never do.
TEST(ItemList, ItemFreeCallbackOwnsTheItems)
{
    // Collects the values in the order of release, so both the moment and the direction of each
    // release can be checked.
    static std::vector<int> freed;
    freed.clear();
    auto release = [](void* item) {
        freed.push_back(*static_cast<int*>(item));
        free(item);
    };
    auto make = [](int value) {
        int* p = static_cast<int*>(malloc(sizeof(int)));
        *p = value;
        return static_cast<void*>(p);
    };
    ItemList* list = dlistNew(make(1), nullptr, release);
    for (int i = 2; i <= 5; ++i)
        dlistAppend(list, make(i));
    // Index 1 is the value 2, so 2 is the first value that the removal must release.
    dlistNth(list, 1);
    dlistRemove(list);
    EXPECT_EQ((std::vector<int>{2}), freed);

    // Takes 1, 3 and 5 out of 1, 3, 4, 5 and leaves 4. The items change lists without being
    // released, as the unchanged record of freed values shows.
    ItemList* odd = listExtract(list, [](void* item) -> int { return item && *static_cast<int*>(item) % 2; });
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ(3, listCountAll(odd));
    EXPECT_EQ((std::vector<int>{2}), freed);
    ASSERT_EQ(1, listReverse(list));
    EXPECT_EQ((std::vector<int>{2}), freed);

    // The release function is passed in here, whereas dlistFree below uses the callback given when
    // the list was made. Their directions differ too: this one gives 5, 3, 1.
    listDestroy(odd, release); // from the last to the first
    EXPECT_EQ((std::vector<int>{2, 5, 3, 1}), freed);
    dlistFree(list); // from the first to the last
    EXPECT_EQ((std::vector<int>{2, 5, 3, 1, 4}), freed);
}

TEST_F(ItemListCursor, DestroyHandsItemsOverFromTheLast)
{
    static std::vector<int> seen;
    seen.clear();
    listDestroy(list, [](void* item) { seen.push_back(*static_cast<int*>(item)); });
    // The list is gone, so the pointer is cleared to keep TearDown from destroying it a second
    // time.
    list = nullptr;
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1, 0}), seen);
}

TEST_F(ItemListCursor, ForEachCallsEveryPassingItem)
{
    static std::vector<int> seen;
    seen.clear();
    auto record = [](void* item) { seen.push_back(*static_cast<int*>(item)); };
    // The result is 1 when at least one item was handed over, and 0 when none passed or there is
    // no function to call.
    EXPECT_EQ(1, listForEach(list, isEven, record));
    EXPECT_EQ((std::vector<int>{0, 2, 4}), seen);
    EXPECT_EQ(4, current(list));
    EXPECT_EQ(0, listForEach(list, rejectAll, record));
    EXPECT_EQ(0, listForEach(list, nullptr, nullptr));
}

TEST_F(ItemListCursor, JoinAndDifferenceShareItems)
{
    int extra = 7;
    ItemList* other = listNew(&v[1]);
    listAppend(other, &extra);
    listAppend(other, &v[2]);

    // The first list is filtered to 0, 2, 4 and the second is taken whole as 1, 7, 2. The value 2
    // appears twice, since joining does not look for duplicates.
    ItemList* joined = listJoinNew(list, isEven, other, nullptr);
    ASSERT_NE(nullptr, joined);
    EXPECT_EQ((std::vector<int>{0, 2, 4, 1, 7, 2}), items(joined));
    EXPECT_EQ(2, current(joined));
    EXPECT_EQ(joined->first->item, &v[0]); // the same pointers, not copies

    // The predicate narrows what is taken away: of 1, 7, 2 only 2 is even, so 1 stays in the
    // result although the second list holds it.
    ItemList* diff = listDifferenceNew(list, nullptr, other, isEven);
    ASSERT_NE(nullptr, diff);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), items(diff));
    EXPECT_EQ(4, current(diff));

    // A result without items is reported as null and not as an empty list, so callers must check
    // before using it.
    EXPECT_EQ(nullptr, listDifferenceNew(list, nullptr, list, nullptr));
    EXPECT_EQ(nullptr, listJoinNew(list, rejectAll, nullptr, nullptr));
    EXPECT_EQ(5, listCountAll(list)); // sources keep their items
    // Destroyed without a release function, since the items are still shared with the other lists
    // and belong to the test.
    listDestroy(joined, nullptr);
    listDestroy(diff, nullptr);
    listDestroy(other, nullptr);
}

TEST_F(ItemListCursor, ExtractMovesThePassingItemsInOrder)
{
    ItemList* even = listExtract(list, isEven);
    ASSERT_NE(nullptr, even);
    EXPECT_EQ((std::vector<int>{0, 2, 4}), items(even));
    EXPECT_EQ((std::vector<int>{1, 3}), items(list));
    // The current item may have moved away with the others, so the cursor is set to the last item
    // left.
    EXPECT_EQ(3, current(list));
    EXPECT_EQ(nullptr, listExtract(list, isEven));
    EXPECT_EQ((std::vector<int>{1, 3}), items(list));

    // A null predicate takes everything. The source stays a valid, empty list, which TearDown
    // still destroys.
    ItemList* rest = listExtract(list, nullptr);
    EXPECT_EQ((std::vector<int>{1, 3}), items(rest));
    EXPECT_EQ(nullptr, list->first);
    EXPECT_EQ(nullptr, list->current);
    listDestroy(even, nullptr);
    listDestroy(rest, nullptr);
}

TEST_F(ItemListCursor, ReplaceKeepsThePlaceAndRestoresTheCursor)
{
    dlistNth(list, 1);
    ASSERT_EQ(1, listReplace(list, &v[3], &v[5]));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5, 4}), items(list));
    // The cursor stays on 1, although the item replaced stood further along the list.
    EXPECT_EQ(1, current(list));

    // Replacing the current item leaves the cursor on the last item.
    dlistNth(list, 2);
    ASSERT_EQ(1, listReplace(list, &v[2], &v[3]));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 5, 4}), items(list));
    EXPECT_EQ(4, current(list));

    // v[2] was replaced just above, so there is nothing left to find and the list is not changed.
    EXPECT_EQ(0, listReplace(list, &v[2], &v[3])); // no longer there
    EXPECT_EQ(0, listReplace(list, &v[0], nullptr));
    EXPECT_EQ(0, listReplace(nullptr, &v[0], &v[1]));
}

TEST_F(ItemListCursor, InsertListKeepsOrderAndCursor)
{
    int a = 10, b = 11;
    ItemList* other = listNew(&a);
    listAppend(other, &b);

    dlistNth(list, 2);
    // Goes in after the current item and keeps the cursor on 2, unlike the insertion of a single
    // item, which moves the cursor to the new one.
    ASSERT_EQ(1, listInsertList(list, other));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 10, 11, 3, 4}), items(list));
    EXPECT_EQ(2, current(list));

    // Goes in directly before the current item, so the copies end up on both sides of 2. Inserting
    // the same list twice works because only the item pointers are taken over.
    ASSERT_EQ(1, listInsertListBefore(list, other));
    EXPECT_EQ((std::vector<int>{0, 1, 10, 11, 2, 10, 11, 3, 4}), items(list));
    EXPECT_EQ(2, current(list));
    EXPECT_EQ(2, listCountAll(other)); // the other list keeps its items

    listFirst(list, nullptr);
    // With the cursor on the first item, the list's first pointer must move to the inserted 10
    // while the cursor stays on 0.
    ASSERT_EQ(1, listInsertListBefore(list, other));
    EXPECT_EQ(10, *static_cast<int*>(list->first->item));
    EXPECT_EQ(0, current(list));

    ItemList* empty = listNew(nullptr);
    ASSERT_EQ(1, listInsertList(empty, other));
    EXPECT_EQ((std::vector<int>{10, 11}), items(empty));
    // An empty list has no cursor to keep, so it is set to the first inserted item.
    EXPECT_EQ(10, current(empty));
    ItemList* empty2 = listNew(nullptr);
    ASSERT_EQ(1, listInsertListBefore(empty2, other));
    EXPECT_EQ((std::vector<int>{10, 11}), items(empty2));

    // A list inserted into itself doubles once.
    ASSERT_EQ(1, listInsertList(empty, empty));
    // The cursor is on the first 10, so 10, 11 goes in right after it and before the old 11. The
    // copying must not run on into the items it has just added.
    EXPECT_EQ((std::vector<int>{10, 10, 11, 11}), items(empty));
    EXPECT_EQ(0, listInsertList(list, nullptr));
    listDestroy(other, nullptr);
    listDestroy(empty, nullptr);
    listDestroy(empty2, nullptr);
}

TEST_F(ItemListCursor, ReverseTurnsTheOrderAround)
{
    dlistNth(list, 1);
    ASSERT_EQ(1, listReverse(list));
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1, 0}), items(list));
    // The cursor does not stay on 1 but ends on the last item of the new order.
    EXPECT_EQ(0, current(list));
    // The back links are right too.
    EXPECT_EQ(&v[1], listPrev(list, nullptr));
    EXPECT_EQ(&v[4], listFirst(list, nullptr));
    EXPECT_EQ(nullptr, listPrev(list, nullptr));
}

// ---------------------------------------------------------------------------------------------
// File form

uint32_t u32At(const std::vector<unsigned char>& b, size_t at)
{
    // Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since
    // a value of 0x80 or more would not fit a signed int at that place.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class ItemListFile : public ::testing::Test
{
protected:
    FILE* f = nullptr;
    void SetUp() override
    {
        f = tmpfile();
        ASSERT_NE(nullptr, f);
        // The setting outlives a single test, so each one starts from 0, which means carrying on
        // after a failed item.
        dlistSetStopOnFailure(0);
    }
    void TearDown() override
    {
        dlistSetStopOnFailure(0);
        if (f)
            fclose(f);
    }
    // Leaves the stream at position at, with 0xEE filler before it.
    void padTo(long at)
    {
        // Counts from the current position, so it reaches the wanted one only on a fresh, empty
        // stream.
        for (long i = 0; i < at; ++i)
            fputc(0xEE, f);
    }
    std::vector<unsigned char> bytes()
    {
        // The position is saved and put back, so a test can look at the bytes in the middle of its
        // work. The seeks also satisfy the rule that a stream needs repositioning between writing
        // and reading.
        long keep = ftell(f);
        fseek(f, 0, SEEK_END);
        std::vector<unsigned char> b(static_cast<size_t>(ftell(f)));
        fseek(f, 0, SEEK_SET);
        EXPECT_EQ(b.size(), fread(b.data(), 1, b.size(), f));
        fseek(f, keep, SEEK_SET);
        return b;
    }
    // Overwrites four bytes in place, lowest first, as u32At reads them, and restores the position
    // afterwards.
    void putU32At(long at, uint32_t v)
    {
        long keep = ftell(f);
        fseek(f, at, SEEK_SET);
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        fwrite(b, 1, 4, f);
        fseek(f, keep, SEEK_SET);
    }
    // The strings are strdup copies, so such a list must be destroyed with free.
    static ItemList* strings(std::initializer_list<const char*> values)
    {
        ItemList* l = listNew(nullptr);
        for (const char* v : values)
            listAppend(l, strdup(v));
        return l;
    }
    static std::vector<std::string> texts(ItemList* l)
    {
        std::vector<std::string> out;
        for (ListNode* n = l->first; n; n = n->next)
            out.push_back(static_cast<const char*>(n->item));
        return out;
    }
};

TEST_F(ItemListFile, EmptyListIsTheHeaderAlone)
{
    padTo(40);
    ItemList* list = listNew(nullptr);
    // The header takes 16 bytes: the magic, four zero bytes, the total length and the item count.
    // The total includes the header itself, hence 16 for no items.
    EXPECT_EQ(16, dlistWrite(list, f, writeString));
    EXPECT_EQ(56, ftell(f));
    std::vector<unsigned char> b = bytes();
    ASSERT_EQ(56u, b.size());
    EXPECT_EQ(0, memcmp(&b[40], "LLBD", 4));
    EXPECT_EQ(0u, u32At(b, 44));
    EXPECT_EQ(16u, u32At(b, 48));
    EXPECT_EQ(0u, u32At(b, 52));

    fseek(f, 40, SEEK_SET);
    EXPECT_EQ(16, dlistRead(list, f, readString));
    EXPECT_EQ(0, listCountAll(list));
    // Without an item writer nothing is written and the result is 0, even for an empty list.
    EXPECT_EQ(0, dlistWrite(list, f, nullptr));
    listDestroy(list, nullptr);
}

TEST_F(ItemListFile, RecordsHoldAbsolutePositions)
{
    padTo(100);
    // Each record is 8 bytes, the position of the next record and the item length, followed by the
    // item. "abc" takes 2 + 3 bytes for the item and 13 in all.
    ItemList* list = strings({"abc", "de", ""});
    // Items of 5, 4 and 2 bytes: total 16 + 13 + 12 + 10.
    EXPECT_EQ(51, dlistWrite(list, f, writeString));
    EXPECT_EQ(151, ftell(f));
    std::vector<unsigned char> b = bytes();
    ASSERT_EQ(151u, b.size());
    EXPECT_EQ(0, memcmp(&b[100], "LLBD", 4));
    // The total stands 8 bytes into the header, at 108, and the 16-bit item count follows at 112.
    EXPECT_EQ(51u, u32At(b, 108));
    EXPECT_EQ(3, b[112] | (b[113] << 8));
    EXPECT_EQ(0, b[114] | b[115]);
    // The list starts at 100 and its header ends at 116, where the first record stands. The stored
    // 129 is counted from the start of the file, not of the list, so the bytes cannot be moved to
    // another offset unchanged.
    EXPECT_EQ(116u + 8 + 5, u32At(b, 116)); // next record position
    EXPECT_EQ(5u, u32At(b, 120));           // item length
    EXPECT_EQ(129u + 8 + 4, u32At(b, 129));
    EXPECT_EQ(4u, u32At(b, 133));
    EXPECT_EQ(0u, u32At(b, 141)); // the last record has no next
    // The empty string still takes 2 bytes for its length.
    EXPECT_EQ(2u, u32At(b, 145));

    ItemList* back = listNew(nullptr);
    fseek(f, 100, SEEK_SET);
    EXPECT_EQ(51, dlistRead(back, f, readString));
    EXPECT_EQ((std::vector<std::string>{"abc", "de", ""}), texts(back));
    EXPECT_EQ(151, ftell(f));
    listDestroy(back, free);
    listDestroy(list, free);
}

TEST_F(ItemListFile, NestedListsRoundTrip)
{
    // An odd start makes the positions in the outer and inner lists differ from plain offsets
    // within the list.
    padTo(7);
    ItemList* groups = listNew(nullptr);
    const char* names[] = {"first", "second", "empty"};
    std::initializer_list<const char*> members[] = {{"a", "bb"}, {"ccc"}, {}};
    for (int i = 0; i < 3; ++i) {
        Group* g = static_cast<Group*>(calloc(1, sizeof(Group)));
        g->name = strdup(names[i]);
        g->members = strings(members[i]);
        listAppend(groups, g);
    }
    // The result covers the inner lists as well, so it equals the distance the stream has moved.
    const int32_t total = dlistWrite(groups, f, writeGroup);
    EXPECT_EQ(7 + total, ftell(f));

    // Something after the list must not disturb the reading.
    fputs("TRAILER", f);
    fseek(f, 7, SEEK_SET);
    ItemList* back = listNew(nullptr);
    EXPECT_EQ(total, dlistRead(back, f, readGroup));
    ASSERT_EQ(3, listCountAll(back));
    for (int i = 0; i < 3; ++i) {
        Group* g = static_cast<Group*>(listNth(back, nullptr, i));
        Group* o = static_cast<Group*>(listNth(groups, nullptr, i));
        EXPECT_STREQ(o->name, g->name);
        EXPECT_EQ(texts(o->members), texts(g->members));
    }
    // freeGroup releases the name, the inner list with its strings, and the group itself.
    listDestroy(back, freeGroup);
    listDestroy(groups, freeGroup);
}

TEST_F(ItemListFile, WrongMagicRestoresThePosition)
{
    padTo(10);
    fputs("LLBX and more bytes", f);
    fseek(f, 10, SEEK_SET);
    ItemList* list = listNew(nullptr);
    EXPECT_EQ(0, dlistRead(list, f, readString));
    // The position goes back to where the attempt began, so a caller can try to read something
    // else there.
    EXPECT_EQ(10, ftell(f));
    EXPECT_EQ(0, dlistRead(list, f, nullptr));
    EXPECT_EQ(0, dlistRead(nullptr, f, readString));
    // A header cut short is no list either.
    FILE* shortFile = tmpfile();
    // The length is given because of the zero bytes. Only 8 of the 16 header bytes are present, so
    // a right magic alone is not enough.
    fwrite("LLBD\0\0\0\0", 1, 8, shortFile);
    fseek(shortFile, 0, SEEK_SET);
    EXPECT_EQ(0, dlistRead(list, shortFile, readString));
    EXPECT_EQ(0, ftell(shortFile));
    EXPECT_EQ(0, listCountAll(list));
    fclose(shortFile);
    listDestroy(list, nullptr);
}

// The item reader fails on the second item.
TEST_F(ItemListFile, FailingItemReader)
{
    // Static because the lambda must convert to a plain function pointer; each case sets it back
    // to 0 before reading.
    static int calls;
    auto readFailingSecond = [](void** item, FILE* stream) -> int32_t {
        int32_t n = readString(item, stream);
        if (++calls == 2) {
            // The string has already been read, so it is freed before the reader reports failure
            // with no item.
            free(*item);
            *item = nullptr;
            return -3;
        }
        return n;
    };
    ItemList* list = strings({"one", "two", "three"});
    padTo(20);
    // The header and three records: 16 + (8 + 5) + (8 + 5) + (8 + 7) = 57.
    ASSERT_EQ(16 + 13 + 13 + 15, dlistWrite(list, f, writeString));

    struct Case {
        int stop;
        int32_t result;
        std::vector<std::string> items;
    };
    // When stopping, the failing record still counts its 8 bytes, 16 + 13 + 8 = 37, but not the
    // result of its reader. When carrying on, the -3 is added like any length: 37 - 3 + 15 = 49.
    // The failed item is not put in the list.
    const Case cases[] = {
        {1, 16 + 13 + 8, {"one"}},                   // stops at the failure, keeps what was read
        {0, 16 + 13 + 8 - 3 + 15, {"one", "three"}}, // carries on, adding the failing result
    };
    for (const Case& c : cases) {
        calls = 0;
        dlistSetStopOnFailure(c.stop);
        fseek(f, 20, SEEK_SET);
        ItemList* back = listNew(nullptr);
        EXPECT_EQ(c.result, dlistRead(back, f, readFailingSecond)) << "stop " << c.stop;
        EXPECT_EQ(c.items, texts(back)) << "stop " << c.stop;
        listDestroy(back, free);
    }
    listDestroy(list, free);
}

// Corrupt next positions and cut files end the reading with what was read so far.
TEST_F(ItemListFile, CorruptFilesEndTheReading)
{
    ItemList* list = strings({"one", "two", "three"});
    const long p0 = 30;
    // With the list at 30, the records stand at 46, 59 and 72 and the list ends at 87.
    const long r1 = p0 + 16, r2 = r1 + 13, r3 = r2 + 13; // record positions
    struct Case {
        const char* what;
        long patchAt; // -1: none
        uint32_t value;
        long truncateTo; // -1: keep the whole file
        int32_t result;
        std::vector<std::string> items;
    };
    // A patched next position costs only the records after it; the record holding it is still
    // read. Position 88 lies one past the end at 87. A total of 42 ends the list at 72, where the
    // third record would start, and a total of 20 leaves 4 bytes, too few for a record's 8.
    const Case cases[] = {
        {"next points back to the first record",
         r2,
         static_cast<uint32_t>(r1),
         -1,
         16 + 13 + 13,
         {"one", "two"}},
        {"next points at its own record", r2, static_cast<uint32_t>(r2), -1, 16 + 13 + 13, {"one", "two"}},
        {"next points inside its own record", r1, static_cast<uint32_t>(r1 + 4), -1, 16 + 13, {"one"}},
        {"next lies past the list's end", r1, static_cast<uint32_t>(p0 + 57 + 1), -1, 16 + 13, {"one"}},
        {"total too small for the next record", p0 + 8, 16 + 13 + 13, -1, 16 + 13 + 13, {"one", "two"}},
        {"total too small for any record", p0 + 8, 20, -1, 16, {}},
        {"file cut inside the third record", -1, 0, r3 + 4, 16 + 13 + 13, {"one", "two"}},
        {"file cut right after the header", -1, 0, p0 + 16, 16, {}},
    };
    for (const Case& c : cases) {
        FILE* g = tmpfile();
        ASSERT_NE(nullptr, g);
        for (long i = 0; i < p0; ++i)
            fputc(0, g);
        ASSERT_EQ(57, dlistWrite(list, g, writeString));
        // putU32At and bytes work on f, so the case's own file takes its place for a moment. It is
        // swapped back so that TearDown closes the fixture's stream.
        std::swap(f, g);
        if (c.patchAt >= 0)
            putU32At(c.patchAt, c.value);
        std::vector<unsigned char> b = bytes();
        std::swap(f, g);
        fclose(g);
        if (c.truncateTo >= 0)
            b.resize(static_cast<size_t>(c.truncateTo));
        // The bytes go to a fresh file, which is how the cut cases get their shorter length.
        FILE* h = tmpfile();
        fwrite(b.data(), 1, b.size(), h);
        fseek(h, p0, SEEK_SET);
        ItemList* back = listNew(nullptr);
        EXPECT_EQ(c.result, dlistRead(back, h, readString)) << c.what;
        EXPECT_EQ(c.items, texts(back)) << c.what;
        listDestroy(back, free);
        fclose(h);
    }
    listDestroy(list, free);
}

// Item readers see only their part of the list: from their record to the list's end.
TEST_F(ItemListFile, ItemReadersStayInsideTheList)
{
    // A reader that reads a string after checking that it can reach its own record but not the
    // bytes before it.
    auto readStringConfined = [](void** item, FILE* stream) -> int32_t {
        // The position the reader sees is the start of its item, 8 bytes after the start of its
        // record.
        const long at = ftell(stream);
        // This seek has to fail. If it succeeds, the reader hands back "escaped", whose length of
        // 7 does not match the expected 65,535.
        if (fseek(stream, 0, SEEK_SET) == 0) {
            *item = strdup("escaped");
            return 1;
        }
        // The record's own 8 bytes must stay reachable; if they are not, the reader gives 0 and
        // the case fails.
        if (fseek(stream, at - 8, SEEK_SET) != 0)
            return 0;
        fseek(stream, at, SEEK_SET);
        return readString(item, stream);
    };
    struct Case {
        const char* what;
        uint32_t total;      // the header's total
        uint32_t itemLength; // the record's item length
        size_t fillerAfter;  // 0xFF bytes after the record
        ListItemReader reader;
        int32_t result;
        std::vector<size_t> lengths; // of the strings read
    };
    // The item takes 65,537 bytes and the whole list 16 + 8 + 65,537 = 65,561.
    const uint32_t item = 2 + 65535, whole = 16 + 8 + item; // a list holding the longest string
    // The filler doubles as the item: its first two bytes give the length 0xFFFF and the rest the
    // characters. 70,000 bytes are enough for the whole string, so in the first case the end of
    // the list stops the read and not the end of the file.
    const Case cases[] = {
        // The string's length 0xFFFF would take 65,535 bytes from past the list's end.
        {"item running past the list's end", 16 + 8 + 4, 4, 70000, readString, 16 + 8, {}},
        {"item inside the list", whole, item, 70000, readString, (int32_t)whole, {65535}},
        {"reader seeking before its record", whole, item, 70000, readStringConfined, (int32_t)whole, {65535}},
    };
    for (const Case& c : cases) {
        FILE* g = tmpfile();
        ASSERT_NE(nullptr, g);
        fputs("before", g);
        // 16 bytes of list header and 8 of the only record. The total goes to bytes 8 to 11 and
        // the item length to bytes 20 to 23, lowest byte first.
        unsigned char head[24] = {'L', 'L', 'B', 'D'};
        for (int i = 0; i < 4; ++i) {
            head[8 + i] = static_cast<unsigned char>(c.total >> (8 * i));
            head[20 + i] = static_cast<unsigned char>(c.itemLength >> (8 * i));
        }
        head[12] = 1; // one item; record 0: no next
        fwrite(head, 1, sizeof head, g);
        for (size_t i = 0; i < c.fillerAfter; ++i)
            fputc(0xFF, g);
        // Skips the 6 bytes of "before", so the list does not start at 0 and there is something in
        // front of it to seek to.
        fseek(g, 6, SEEK_SET);
        ItemList* back = listNew(nullptr);
        EXPECT_EQ(c.result, dlistRead(back, g, c.reader)) << c.what;
        std::vector<size_t> lengths;
        for (const std::string& t : texts(back))
            lengths.push_back(t.size());
        EXPECT_EQ(c.lengths, lengths) << c.what;
        listDestroy(back, free);
        fclose(g);
    }
}

} // namespace
