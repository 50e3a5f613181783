// Circular doubly linked lists whose nodes carry their own links.
//
// A node is a block from malloc that begins with a CircNode (the caller's data follows). A
// list is a variable holding its head node (null: empty); the head's prev is the last node
// and the last node's next is the head. Every operation takes the address of that variable.
//
// Status codes: 0 success; 1 a required argument is null or the list is empty; 2 and 3 a
// failure of memory or of a caller's function, as each operation says. Walks stop after
// 2^31 - 1 steps, so a damaged list cannot make them run for ever.
#pragma once

#include <cstddef>

struct CircNode {
    CircNode* prev;
    CircNode* next;
};

// Test, visit and release functions get the node and the caller's value.
typedef int (*ClistNodeFn)(CircNode* node, void* user);
typedef int (*ClistPairFn)(CircNode* a, CircNode* b, void* user);
// Compare function as qsort passes it: the addresses of two CircNode pointers.
typedef int (*ClistCompareFn)(const void* a, const void* b);
// Called on a fresh duplicate with the node it copies.
typedef int (*ClistDupFn)(CircNode* copy, CircNode* original, void* user);
// Called on a reallocated block with its new size.
typedef int (*ClistResizeFn)(void* block, size_t size, void* user);

// Inserts before `before`; with no position, before the head. The new node becomes the head
// when it went in before the head (or the list was empty). 1 for a null new node.
int clistInsert(CircNode** head, CircNode* before, CircNode* node);

// Inserts after `after`; with no position, at the end (the head stays). 1 for a null node.
int clistInsertAfter(CircNode** head, CircNode* after, CircNode* node);

// The new node takes the old node's place (and its head role); the old node is not released.
int clistReplace(CircNode** head, CircNode* oldNode, CircNode* newNode);

// Unlinks the node (its own links are left as they were); the next node becomes the head
// when it was the head.
int clistRemove(CircNode** head, CircNode* node);

// Number of nodes; 0 for an empty list.
int clistCount(CircNode** head);

// The node n steps after the head; n <= 0 or n at or beyond the count gives the head.
int clistStep(CircNode** head, CircNode** out, int n);

// First node whose test returns 1 (status 0, node in *out); another non-zero test result
// stops with 2; no match gives 3.
int clistFind(CircNode** head, CircNode** out, ClistNodeFn test, void* user);

// Calls the function once for every node from the head on, taking each successor before the
// call (the function may unlink or release its node). 3 as soon as it returns non-zero.
int clistForEach(CircNode** head, ClistNodeFn fn, void* user);

// Walks both lists in step from their heads until list b comes round to its head (0); 2 when
// the function returns non-zero; 1 for an empty list or a null function.
int clistWalkPair(CircNode** headA, CircNode** headB, ClistPairFn fn, void* user);

// Releases every node from the head on (with the function, else with free) and empties the
// list. 2 when the release function returns non-zero: that node counts as not released and
// stays, with every node after it, in the list as its new head.
int clistWalk(CircNode** head, ClistNodeFn release, void* user);

// Moves every node of b to the end of a and empties b. 1 for null arguments or an empty b.
int clistAppendList(CircNode** headA, CircNode** headB);

// Moves the nodes of b, from nodeB (b's head when null) round the ring, in before nodeA (at
// a's end when null); a's head changes only when a was empty (it becomes nodeB). b becomes
// empty. 1 for null arguments or an empty b.
int clistSplice(CircNode** headA, CircNode* nodeA, CircNode** headB, CircNode* nodeB);

// Splits before the node: the second list gets the node and everything after it up to the
// last node, with the node as its head. Splitting at the head moves the whole list.
int clistSplit(CircNode** head, CircNode* node, CircNode** second);

// Orders the nodes (not stable) and makes the first the head. 0, also for fewer than two
// nodes; 1 for null arguments; 3 when memory for the sort fails.
int clistSort(CircNode** head, ClistCompareFn compare);

// A new block of the node's allocated size holding a copy of its bytes, then the fix-up.
// 1 for a null node, 2 on memory failure, 3 when the fix-up fails (the copy is in *out and
// belongs to the caller).
int clistDupNode(CircNode** out, CircNode* node, ClistDupFn fixUp, void* user);

// Empties the target (its old nodes are not released) and fills it with duplicates of the
// source's nodes in order. 1 for an empty source; 2 when a duplication or its fix-up fails
// (the target keeps the copies made before; the failed copy is released with free).
int clistCopy(CircNode** target, CircNode** source, ClistDupFn fixUp, void* user);

// Reallocates the block to the new size, stores its new address, then calls the fix-up.
// 1 for a null block, 2 on memory failure (the block intact), 3 when the fix-up fails.
int clistResize(void** block, size_t size, ClistResizeFn fixUp, void* user);
