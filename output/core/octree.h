// Octree colour quantiser (Gervautz and Purgathofer): colours are added one by one into a tree of
// eight children per node, at level l the child numbered by bit 7 - l of red, green and blue (as
// bits 2, 1 and 0); nodes at the leaf depth count their pixels and sum their channels. Whenever the
// leaves outnumber the maximum, the most recently made inner node of the deepest level that has
// one is reduced: its children fold into it and it becomes a leaf. The palette is the leaves'
// averages in tree order (children 0 to 7).
//
// The tree is a plain record the caller owns: start it with octreeInit, free it with octreeDelete.
// One allocation per node; a node that cannot be allocated marks the tree failed.
#pragma once

#include "output/core/dibpixels.h"

#include <cstdint>

struct OctreeNode {
    int32_t leaf;    // 1 for a leaf
    uint32_t pixels; // pixels counted into a leaf
    uint64_t red;    // channel sums of a leaf
    uint64_t green;
    uint64_t blue;
    OctreeNode* children[8];
    OctreeNode* nextReducible; // the next inner node of the same level, made earlier
};

struct Octree {
    OctreeNode* root;
    int32_t depth;     // level of the leaves, 1..8
    int32_t maxLeaves; // at least 1
    int32_t leafCount;
    int32_t failed;           // a node could not be allocated
    OctreeNode* reducible[8]; // per level, the inner nodes, most recently made first
};

// An empty tree of the depth (colour bits, taken into 1..8) and maximum leaf count (at least 1).
void octreeInit(Octree* tree, int32_t depth, int32_t maxLeaves);
// A new node at the level (a leaf at the tree's depth, counted; else listed as reducible); null
// when memory runs out.
OctreeNode* octreeCreateNode(Octree* tree, int32_t level);
// Adds one colour, then reduces while the leaves outnumber the maximum. 0, or -1 when a node could
// not be made (the tree is then marked failed).
int32_t octreeAddColor(Octree* tree, uint8_t red, uint8_t green, uint8_t blue);
// Reduces the most recently made inner node of the deepest level that has one. 0, or -1 when no
// inner node is left.
int32_t octreeReduce(Octree* tree);
// Adds every pixel of the picture. 0, or -1 when the tree failed.
int32_t octreeAddPixels(Octree* tree, const DibPixels* pixels);
// Writes the leaves' averages (truncated) as RGB triples, in tree order, at most maximum of them.
// The number written.
int32_t octreeGetColors(const Octree* tree, uint8_t* rgb, int32_t maximum);
// Frees every node; the tree is empty again (depth and maximum kept).
void octreeDelete(Octree* tree);

// The palette of at most 256 colours (depth 8) of a packed DIB of size bytes, written into a
// colour table of 256 four-byte entries (blue, green, red, 0; the rest zeroed). The number of
// colours, or -1 when the DIB is not read or memory runs out.
int32_t octreePaletteFromDib(const uint8_t* dib, size_t size, uint8_t* table);
