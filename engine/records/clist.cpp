// Circular doubly linked lists whose nodes carry their own links.
#include "engine/records/clist.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{

// Upper bound for the loops that follow links, so a ring that never leads back to its head still
// ends the loop. The value fits a 32-bit long and the int that clistCount returns.
constexpr long kMaxSteps = 0x7FFFFFFF;

void linkAlone(CircNode* node)
{
    node->prev = node;
    node->next = node;
}

// Links `node` in before `before`.
void linkBefore(CircNode* before, CircNode* node)
{
    // Both links of the new node are set first, while before->prev still names the old neighbour.
    // Swapping the last two lines would make the node its own predecessor's target and cut the
    // ring.
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
}

} // namespace

// A null before means the head. Inserting before the head also moves the head to the new node, so
// this call with null prepends.
int clistInsert(CircNode** head, CircNode* before, CircNode* node)
{
    if (!head || !node)
        return 1;
    if (!*head) {
        linkAlone(node);
        *head = node;
        return 0;
    }
    if (!before)
        before = *head;
    linkBefore(before, node);
    if (before == *head)
        *head = node;
    return 0;
}

int clistInsertAfter(CircNode** head, CircNode* after, CircNode* node)
{
    if (!head || !node)
        return 1;
    if (!*head) {
        linkAlone(node);
        *head = node;
        return 0;
    }
    // The place before the head is also the end of the ring, so a null after appends. The head
    // stays put in either case.
    linkBefore(after ? after->next : *head, node);
    return 0;
}

// The old node is neither freed nor changed, and its links still point into the list; the caller
// disposes of it.
int clistReplace(CircNode** head, CircNode* oldNode, CircNode* newNode)
{
    if (!head || !*head || !oldNode || !newNode)
        return 1;
    // A lone node is its own neighbour, so copying its links would leave the new node pointing at
    // the old one.
    if (oldNode->next == oldNode) {
        linkAlone(newNode);
    } else {
        newNode->prev = oldNode->prev;
        newNode->next = oldNode->next;
        oldNode->prev->next = newNode;
        oldNode->next->prev = newNode;
    }
    if (*head == oldNode)
        *head = newNode;
    return 0;
}

// Only unlinks: the caller still owns the node, whose own links keep their old values. Removing
// the head makes its successor the new head.
int clistRemove(CircNode** head, CircNode* node)
{
    if (!head || !*head || !node)
        return 1;
    if (node->next == node) {
        *head = nullptr;
        return 0;
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (*head == node)
        *head = node->next;
    return 0;
}

int clistCount(CircNode** head)
{
    if (!head || !*head)
        return 0;
    long count = 0;
    CircNode* node = *head;
    do {
        ++count;
        node = node->next;
    } while (node != *head && count < kMaxSteps);
    return static_cast<int>(count);
}

int clistStep(CircNode** head, CircNode** out, int n)
{
    if (!head || !*head || !out)
        return 1;
    CircNode* node = *head;
    // Stops at the first return to the head instead of going round again. In a list of three, n =
    // 2 gives the last node, while 3 or 5 gives the head, as does zero or a negative n.
    for (int i = 0; i < n; ++i) {
        node = node->next;
        if (node == *head)
            break;
    }
    *out = node;
    return 0;
}

// The test answers 1 for a match and 0 to go on; any other answer ends the search with 2. A full
// round without a match gives 3, and out is written only on a match.
int clistFind(CircNode** head, CircNode** out, ClistNodeFn test, void* user)
{
    if (!head || !*head || !out || !test)
        return 1;
    CircNode* node = *head;
    long steps = 0;
    do {
        int result = test(node, user);
        if (result == 1) {
            *out = node;
            return 0;
        }
        if (result != 0)
            return 2;
        node = node->next;
    } while (node != *head && ++steps < kMaxSteps);
    return 3;
}

int clistForEach(CircNode** head, ClistNodeFn fn, void* user)
{
    if (!head || !*head || !fn)
        return 1;
    // The count is taken before the first call and the next link before each one, so fn may unlink
    // or free the node it is given, but not the node that follows it.
    int count = clistCount(head);
    CircNode* node = *head;
    for (int i = 0; i < count; ++i) {
        CircNode* next = node->next;
        if (fn(node, user))
            return 3;
        node = next;
    }
    return 0;
}

int clistWalkPair(CircNode** headA, CircNode** headB, ClistPairFn fn, void* user)
{
    if (!headA || !headB || !*headA || !*headB || !fn)
        return 1;
    CircNode* a = *headA;
    CircNode* b = *headB;
    for (long steps = 0; steps < kMaxSteps; ++steps) {
        if (fn(a, b, user))
            return 2;
        a = a->next;
        b = b->next;
        // List B alone decides the length. With two nodes in A and three in B the pairs are a1 b1,
        // a2 b2, a1 b3; a longer A is not walked to its end.
        if (b == *headB)
            return 0;
    }
    return 0;
}

// Empties the list, releasing each node through the callback or with free when there is none. A
// callback that returns nonzero must leave its node intact, because that node becomes the head of
// what remains.
int clistWalk(CircNode** head, ClistNodeFn release, void* user)
{
    if (!head || !*head)
        return 1;
    CircNode* first = *head;
    CircNode* last = first->prev;
    CircNode* node = first;
    for (long steps = 0; steps < kMaxSteps; ++steps) {
        // The successor and the end test are both taken before the release, after which the node
        // may no longer be read.
        CircNode* next = node->next;
        bool end = node == last;
        if (release) {
            if (release(node, user)) {
                // The nodes from this one to the last stay a list of their own.
                node->prev = last;
                last->next = node;
                *head = node;
                return 2;
            }
        } else {
            free(node);
        }
        if (end)
            break;
        node = next;
    }
    *head = nullptr;
    return 0;
}

int clistAppendList(CircNode** headA, CircNode** headB)
{
    if (!headA || !headB || !*headB)
        return 1;
    if (!*headA) {
        *headA = *headB;
        *headB = nullptr;
        return 0;
    }
    CircNode* aFirst = *headA;
    CircNode* aLast = aFirst->prev;
    CircNode* bFirst = *headB;
    CircNode* bLast = bFirst->prev;
    aLast->next = bFirst;
    bFirst->prev = aLast;
    bLast->next = aFirst;
    aFirst->prev = bLast;
    *headB = nullptr;
    return 0;
}

// Moves the whole of B into A before nodeA, starting B's order at nodeB. With A = a1 a2, B = b1 b2
// b3, nodeA = a2 and nodeB = b2 the result is a1 b2 b3 b1 a2. A's head is not moved, so a null
// nodeA, or the head itself, puts B at the end.
int clistSplice(CircNode** headA, CircNode* nodeA, CircNode** headB, CircNode* nodeB)
{
    if (!headA || !headB || !*headB)
        return 1;
    CircNode* start = nodeB ? nodeB : *headB;
    CircNode* end = start->prev;
    *headB = nullptr;
    if (!*headA) {
        *headA = start;
        return 0;
    }
    CircNode* before = nodeA ? nodeA : *headA;
    CircNode* prev = before->prev;
    prev->next = start;
    start->prev = prev;
    end->next = before;
    before->prev = end;
    return 0;
}

// Cuts the ring in two: the nodes before node stay, and node up to the last become the second
// list. Splitting a b c d at c leaves a b and c d; splitting at the head moves everything and
// leaves the first list empty.
int clistSplit(CircNode** head, CircNode* node, CircNode** second)
{
    if (!head || !*head || !node || !second)
        return 1;
    if (node == *head) {
        *second = *head;
        *head = nullptr;
        return 0;
    }
    CircNode* first = *head;
    CircNode* last = first->prev;
    CircNode* before = node->prev;
    before->next = first;
    first->prev = before;
    node->prev = last;
    last->next = node;
    *second = node;
    return 0;
}

int clistSort(CircNode** head, ClistCompareFn compare)
{
    if (!head || !compare)
        return 1;
    int count = clistCount(head);
    if (count < 2)
        return 0;
    CircNode** nodes = static_cast<CircNode**>(malloc(sizeof(CircNode*) * static_cast<size_t>(count)));
    if (!nodes)
        return 3;
    CircNode* node = *head;
    for (int i = 0; i < count; ++i, node = node->next)
        nodes[i] = node;
    // The array holds node pointers, so compare receives the addresses of two pointers, not two
    // nodes. qsort does not promise to keep equal nodes in their order.
    qsort(nodes, static_cast<size_t>(count), sizeof(CircNode*), compare);
    for (int i = 0; i < count; ++i) {
        // Adding count before the modulo keeps the index from going negative: for i = 0 of 4 nodes
        // the predecessor is 3.
        nodes[i]->prev = nodes[(i + count - 1) % count];
        nodes[i]->next = nodes[(i + 1) % count];
    }
    *head = nodes[0];
    free(nodes);
    return 0;
}

// Copies the node's entire heap block, so node must be the start of a malloc'd block. The copy
// still carries the source's links and any pointers inside it; fixUp can replace the latter. On
// result 3 out is already set and the copy is the caller's to free.
int clistDupNode(CircNode** out, CircNode* node, ClistDupFn fixUp, void* user)
{
    if (!out || !node)
        return 1;
#ifdef _WIN32
    size_t size = _msize(node);
#else
    size_t size = malloc_usable_size(node);
#endif
    CircNode* copy = static_cast<CircNode*>(malloc(size));
    if (!copy)
        return 2;
    memcpy(copy, node, size);
    *out = copy;
    if (fixUp && fixUp(copy, node, user))
        return 3;
    return 0;
}

int clistCopy(CircNode** target, CircNode** source, ClistDupFn fixUp, void* user)
{
    if (!target || !source || !*source)
        return 1;
    *target = nullptr;
    int count = clistCount(source);
    CircNode* node = *source;
    for (int i = 0; i < count; ++i, node = node->next) {
        CircNode* copy = nullptr;
        int result = clistDupNode(&copy, node, fixUp, user);
        if (result == 3)
            free(copy);
        if (result != 0)
            return 2;
        // Relinks the copy at the end of the target, overwriting the links it took from the
        // source. If a later node fails, the copies made so far stay in the target for the caller
        // to release.
        clistInsertAfter(target, nullptr, copy);
    }
    return 0;
}

// A failed realloc leaves the old block valid and in place. On result 3 the block has already been
// replaced, so the caller goes on with the new address, and fixUp is where pointers to the old one
// can be renewed.
int clistResize(void** block, size_t size, ClistResizeFn fixUp, void* user)
{
    if (!block || !*block)
        return 1;
    void* grown = realloc(*block, size);
    if (!grown)
        return 2;
    *block = grown;
    if (fixUp && fixUp(grown, size, user))
        return 3;
    return 0;
}
