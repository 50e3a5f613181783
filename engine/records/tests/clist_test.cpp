// Circular lists: order and head after every kind of change, walks, sorting and copies.
#include "engine/records/clist.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{

struct Item {
    CircNode link;
    char name;
    int value;
};

CircNode* item(char name, int value = 0)
{
    Item* it = static_cast<Item*>(malloc(sizeof(Item)));
    it->name = name;
    it->value = value;
    return &it->link;
}

char nameOf(const CircNode* n)
{
    return reinterpret_cast<const Item*>(n)->name;
}

// Names from the head forward; checks that the back links mirror the forward ones.
std::string names(CircNode* head)
{
    std::string out;
    if (!head)
        return out;
    CircNode* n = head;
    do {
        EXPECT_EQ(n->next->prev, n) << "broken back link after " << nameOf(n);
        out += nameOf(n);
        n = n->next;
    } while (n != head && out.size() < 100);
    return out;
}

// Builds a list of the given names, in order.
CircNode* list(const char* s)
{
    CircNode* head = nullptr;
    for (; *s; ++s)
        clistInsertAfter(&head, nullptr, item(*s));
    return head;
}

void freeAll(CircNode** head)
{
    clistWalk(head, nullptr, nullptr);
}

CircNode* find(CircNode* head, char name)
{
    CircNode* n = head;
    do {
        if (nameOf(n) == name)
            return n;
        n = n->next;
    } while (n != head);
    return nullptr;
}

TEST(ClistTest, InsertionsAndTheHead)
{
    CircNode* head = list("AB");
    EXPECT_EQ(clistInsert(&head, nullptr, item('N')), 0);
    EXPECT_EQ(names(head), "NAB") << "no position: in front, new head";
    EXPECT_EQ(clistInsert(&head, find(head, 'B'), item('x')), 0);
    EXPECT_EQ(names(head), "NAxB");
    EXPECT_EQ(clistInsert(&head, head, item('h')), 0);
    EXPECT_EQ(names(head), "hNAxB") << "before the head: new head";

    CircNode* other = list("AB");
    EXPECT_EQ(clistInsertAfter(&other, nullptr, item('N')), 0);
    EXPECT_EQ(names(other), "ABN") << "no position: at the end, head kept";
    EXPECT_EQ(clistInsertAfter(&other, other, item('y')), 0);
    EXPECT_EQ(names(other), "AyBN");

    CircNode* empty = nullptr;
    EXPECT_EQ(clistInsert(&empty, nullptr, nullptr), 1);
    EXPECT_EQ(clistInsertAfter(&empty, nullptr, nullptr), 1);
    EXPECT_EQ(clistInsertAfter(&empty, nullptr, item('o')), 0);
    EXPECT_EQ(names(empty), "o");
    EXPECT_EQ(empty->next, empty);
    EXPECT_EQ(empty->prev, empty);

    freeAll(&head);
    freeAll(&other);
    freeAll(&empty);
}

TEST(ClistTest, RemoveAndReplace)
{
    CircNode* head = list("ABC");
    CircNode* a = head;
    EXPECT_EQ(clistRemove(&head, a), 0);
    EXPECT_EQ(names(head), "BC");
    free(a);
    CircNode* c = find(head, 'C');
    EXPECT_EQ(clistRemove(&head, c), 0);
    EXPECT_EQ(c->prev, head) << "the removed node keeps its links";
    free(c);
    CircNode* b = head;
    EXPECT_EQ(clistRemove(&head, b), 0);
    EXPECT_EQ(head, nullptr) << "the only node removed";
    free(b);
    CircNode* loose = item('L');
    EXPECT_EQ(clistRemove(&head, loose), 1) << "empty list";
    free(loose);

    head = list("ABC");
    CircNode* old = head;
    EXPECT_EQ(clistReplace(&head, old, item('X')), 0);
    EXPECT_EQ(names(head), "XBC");
    free(old);
    old = find(head, 'C');
    EXPECT_EQ(clistReplace(&head, old, item('Y')), 0);
    EXPECT_EQ(names(head), "XBY");
    free(old);
    CircNode* one = list("Q");
    old = one;
    EXPECT_EQ(clistReplace(&one, old, item('R')), 0);
    EXPECT_EQ(names(one), "R");
    free(old);
    CircNode* none = nullptr;
    CircNode* spare = item('s');
    EXPECT_EQ(clistReplace(&none, spare, spare), 1);
    EXPECT_EQ(clistReplace(&head, nullptr, spare), 1);
    free(spare);
    freeAll(&head);
    freeAll(&one);
}

TEST(ClistTest, CountAndStep)
{
    CircNode* head = list("ABCD");
    EXPECT_EQ(clistCount(&head), 4);
    struct Case {
        int n;
        char name;
    } cases[] = {{0, 'A'}, {-3, 'A'}, {1, 'B'}, {3, 'D'}, {4, 'A'}, {9, 'A'}};
    for (const Case& c : cases) {
        CircNode* out = nullptr;
        EXPECT_EQ(clistStep(&head, &out, c.n), 0);
        EXPECT_EQ(nameOf(out), c.name) << c.n;
    }
    CircNode* empty = nullptr;
    CircNode* out = nullptr;
    EXPECT_EQ(clistCount(&empty), 0);
    EXPECT_EQ(clistCount(nullptr), 0);
    EXPECT_EQ(clistStep(&empty, &out, 1), 1);
    freeAll(&head);
}

int testByValue(CircNode* n, void* user)
{
    const int* wanted = static_cast<const int*>(user);
    if (nameOf(n) == wanted[0])
        return wanted[1];
    return 0;
}

TEST(ClistTest, FindResults)
{
    CircNode* head = list("ABC");
    CircNode* out = nullptr;
    int hitB[] = {'B', 1};
    EXPECT_EQ(clistFind(&head, &out, testByValue, hitB), 0);
    EXPECT_EQ(nameOf(out), 'B');
    int stopAtA[] = {'A', 2};
    out = nullptr;
    EXPECT_EQ(clistFind(&head, &out, testByValue, stopAtA), 2) << "the first node stops it at once";
    EXPECT_EQ(out, nullptr);
    int missing[] = {'Z', 1};
    EXPECT_EQ(clistFind(&head, &out, testByValue, missing), 3);
    CircNode* empty = nullptr;
    EXPECT_EQ(clistFind(&empty, &out, testByValue, hitB), 1);
    freeAll(&head);
}

struct Visit {
    CircNode** head;
    std::string seen;
    char failAt;
};

int visitAndFreeVowelless(CircNode* n, void* user)
{
    Visit* v = static_cast<Visit*>(user);
    v->seen += nameOf(n);
    if (nameOf(n) == v->failAt)
        return 1;
    if (nameOf(n) == 'B') { // the function may unlink and release its node
        clistRemove(v->head, n);
        free(n);
    }
    return 0;
}

TEST(ClistTest, ForEachLetsTheFunctionReleaseItsNode)
{
    CircNode* head = list("ABC");
    Visit v = {&head, "", 0};
    EXPECT_EQ(clistForEach(&head, visitAndFreeVowelless, &v), 0);
    EXPECT_EQ(v.seen, "ABC");
    EXPECT_EQ(names(head), "AC");
    Visit stop = {&head, "", 'A'};
    EXPECT_EQ(clistForEach(&head, visitAndFreeVowelless, &stop), 3);
    EXPECT_EQ(stop.seen, "A");
    CircNode* empty = nullptr;
    EXPECT_EQ(clistForEach(&empty, visitAndFreeVowelless, &v), 1);
    freeAll(&head);
}

int pairUp(CircNode* a, CircNode* b, void* user)
{
    std::string* s = static_cast<std::string*>(user);
    *s += nameOf(a);
    *s += nameOf(b);
    *s += ' ';
    return nameOf(b) == 'z';
}

TEST(ClistTest, WalkPairGoesRoundListB)
{
    CircNode* a = list("AB");
    CircNode* b = list("xyw");
    std::string seen;
    EXPECT_EQ(clistWalkPair(&a, &b, pairUp, &seen), 0);
    EXPECT_EQ(seen, "Ax By Aw ") << "list a wraps while b goes round once";
    CircNode* stop = list("az");
    seen.clear();
    EXPECT_EQ(clistWalkPair(&a, &stop, pairUp, &seen), 2);
    EXPECT_EQ(seen, "Aa Bz ");
    CircNode* empty = nullptr;
    EXPECT_EQ(clistWalkPair(&a, &empty, pairUp, &seen), 1);
    EXPECT_EQ(clistWalkPair(&a, &b, nullptr, &seen), 1);
    freeAll(&a);
    freeAll(&b);
    freeAll(&stop);
}

int releaseUntil(CircNode* n, void* user)
{
    if (nameOf(n) == *static_cast<char*>(user))
        return 1;
    free(n);
    return 0;
}

TEST(ClistTest, WalkReleasesEveryNode)
{
    CircNode* head = list("ABCD");
    char never = 0;
    EXPECT_EQ(clistWalk(&head, releaseUntil, &never), 0);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(clistWalk(&head, nullptr, nullptr), 1);

    head = list("ABCD");
    char stopAt = 'C';
    EXPECT_EQ(clistWalk(&head, releaseUntil, &stopAt), 2);
    EXPECT_EQ(names(head), "CD") << "the unreleased rest stays a list";
    freeAll(&head);
}

TEST(ClistTest, AppendSpliceAndSplit)
{
    CircNode* a = list("AB");
    CircNode* b = list("CD");
    EXPECT_EQ(clistAppendList(&a, &b), 0);
    EXPECT_EQ(names(a), "ABCD");
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(clistAppendList(&a, &b), 1) << "empty b";
    CircNode* empty = nullptr;
    b = list("EF");
    EXPECT_EQ(clistAppendList(&empty, &b), 0);
    EXPECT_EQ(names(empty), "EF");

    b = list("xyz");
    EXPECT_EQ(clistSplice(&a, find(a, 'C'), &b, find(b, 'y')), 0);
    EXPECT_EQ(names(a), "AByzxCD") << "b from y round the ring, before C";
    EXPECT_EQ(b, nullptr);
    b = list("uv");
    EXPECT_EQ(clistSplice(&a, nullptr, &b, nullptr), 0);
    EXPECT_EQ(names(a), "AByzxCDuv") << "no position in a: at its end, head kept";
    CircNode* fresh = nullptr;
    b = list("pqr");
    EXPECT_EQ(clistSplice(&fresh, nullptr, &b, find(b, 'q')), 0);
    EXPECT_EQ(names(fresh), "qrp") << "an empty a takes b's node as head";

    CircNode* split = list("ABCD");
    CircNode* second = nullptr;
    EXPECT_EQ(clistSplit(&split, find(split, 'C'), &second), 0);
    EXPECT_EQ(names(split), "AB");
    EXPECT_EQ(names(second), "CD");
    CircNode* third = nullptr;
    EXPECT_EQ(clistSplit(&second, second, &third), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(names(third), "CD");
    EXPECT_EQ(clistSplit(&second, third, &third), 1) << "empty list";

    freeAll(&a);
    freeAll(&empty);
    freeAll(&fresh);
    freeAll(&split);
    freeAll(&third);
}

int byName(const void* x, const void* y)
{
    return nameOf(*static_cast<CircNode* const*>(x)) - nameOf(*static_cast<CircNode* const*>(y));
}

TEST(ClistTest, SortRelinksAndMovesTheHead)
{
    CircNode* head = list("DBECA");
    EXPECT_EQ(clistSort(&head, byName), 0);
    EXPECT_EQ(names(head), "ABCDE");
    EXPECT_EQ(head->prev, find(head, 'E'));
    CircNode* one = list("Q");
    EXPECT_EQ(clistSort(&one, byName), 0);
    EXPECT_EQ(names(one), "Q");
    CircNode* empty = nullptr;
    EXPECT_EQ(clistSort(&empty, byName), 0);
    EXPECT_EQ(clistSort(&head, nullptr), 1);
    freeAll(&head);
    freeAll(&one);
}

int addTen(CircNode* copy, CircNode*, void* user)
{
    reinterpret_cast<Item*>(copy)->value += 10;
    int* failOn = static_cast<int*>(user);
    return failOn && reinterpret_cast<Item*>(copy)->value == *failOn;
}

TEST(ClistTest, DuplicatesAndCopies)
{
    CircNode* src = nullptr;
    for (int i = 1; i <= 3; ++i)
        clistInsertAfter(&src, nullptr, item(static_cast<char>('A' + i - 1), i));

    CircNode* dup = nullptr;
    EXPECT_EQ(clistDupNode(&dup, src, addTen, nullptr), 0);
    EXPECT_EQ(nameOf(dup), 'A');
    EXPECT_EQ(reinterpret_cast<Item*>(dup)->value, 11);
    free(dup);
    EXPECT_EQ(clistDupNode(&dup, nullptr, nullptr, nullptr), 1);
    int failValue = 11;
    EXPECT_EQ(clistDupNode(&dup, src, addTen, &failValue), 3);
    free(dup);

    CircNode* target = list("old");
    CircNode* oldNodes = target;
    EXPECT_EQ(clistCopy(&target, &src, addTen, nullptr), 0);
    EXPECT_EQ(names(target), "ABC");
    EXPECT_NE(target, src);
    EXPECT_EQ(reinterpret_cast<Item*>(find(target, 'C'))->value, 13);
    EXPECT_EQ(reinterpret_cast<Item*>(find(src, 'C'))->value, 3) << "source unchanged";
    freeAll(&oldNodes);

    CircNode* partial = nullptr;
    int failOnB = 12;
    EXPECT_EQ(clistCopy(&partial, &src, addTen, &failOnB), 2);
    EXPECT_EQ(names(partial), "A") << "the copies made before stay";
    CircNode* empty = nullptr;
    EXPECT_EQ(clistCopy(&partial, &empty, nullptr, nullptr), 1);
    EXPECT_EQ(names(partial), "A");

    freeAll(&src);
    freeAll(&target);
    freeAll(&partial);
}

int recordSize(void* block, size_t size, void* user)
{
    *static_cast<size_t*>(user) = size;
    return block == nullptr;
}

TEST(ClistTest, ResizeMovesTheBlock)
{
    void* block = malloc(16);
    memset(block, 7, 16);
    size_t seen = 0;
    EXPECT_EQ(clistResize(&block, 4096, recordSize, &seen), 0);
    EXPECT_EQ(seen, 4096u);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 7);
    void* none = nullptr;
    EXPECT_EQ(clistResize(&none, 8, nullptr, nullptr), 1);
    free(block);
}

} // namespace
