/*
 * Builds a colour palette from pixels by growing a tree of colour prefixes and folding branches
 * together whenever it has too many leaves. octreePaletteFromDib runs the whole sequence:
 * initialise, add the pixels, read the leaves, delete. Node creation and reduction share the leaf
 * count and the per-level lists of inner nodes, and both must stay in step with the nodes
 * themselves.
 */
#include "output/core/octree.h"

#include <cstdlib>
#include <cstring>

namespace
{
void freeNode(OctreeNode* node)
{
    if (node == NULL)
        return;
    for (OctreeNode* child : node->children)
        freeNode(child);
    std::free(node);
}

// count is shared by the whole recursion: it is both the next write position and the stop
// condition.
void collect(const OctreeNode* node, uint8_t* rgb, int32_t maximum, int32_t* count)
{
    if (node == NULL || *count >= maximum)
        return;
    if (node->leaf) {
        if (node->pixels == 0)
            return;
        uint8_t* out = rgb + 3 * *count;
        out[0] = (uint8_t)(node->red / node->pixels);
        out[1] = (uint8_t)(node->green / node->pixels);
        out[2] = (uint8_t)(node->blue / node->pixels);
        (*count)++;
        return;
    }
    for (const OctreeNode* child : node->children)
        collect(child, rgb, maximum, count);
}
} // namespace

void octreeInit(Octree* tree, int32_t depth, int32_t maxLeaves)
{
    std::memset(tree, 0, sizeof *tree);
    // Depth stops at 8 because a channel has 8 bits and reducible has only levels 0 to 7.
    tree->depth = depth < 1 ? 1 : depth > 8 ? 8 : depth;
    tree->maxLeaves = maxLeaves < 1 ? 1 : maxLeaves;
}

OctreeNode* octreeCreateNode(Octree* tree, int32_t level)
{
    OctreeNode* node = (OctreeNode*)std::calloc(1, sizeof(OctreeNode));
    if (node == NULL)
        return NULL;
    if (level >= tree->depth) {
        node->leaf = 1;
        tree->leafCount++;
    } else {
        node->nextReducible = tree->reducible[level];
        tree->reducible[level] = node;
    }
    return node;
}

int32_t octreeAddColor(Octree* tree, uint8_t red, uint8_t green, uint8_t blue)
{
    OctreeNode** slot = &tree->root;
    for (int32_t level = 0;; level++) {
        // slot is the address of the root or child pointer, so this assignment also links the new
        // node into the tree.
        if (*slot == NULL && (*slot = octreeCreateNode(tree, level)) == NULL) {
            tree->failed = 1;
            return -1;
        }
        OctreeNode* node = *slot;
        // After a reduction a leaf can sit above the tree's depth; the colour's remaining lower
        // bits are then ignored.
        if (node->leaf) {
            node->pixels++;
            node->red += red;
            node->green += green;
            node->blue += blue;
            break;
        }
        int32_t shift = 7 - level;
        // For red 200, green 100, blue 50 the top bits 1, 0, 0 give child 4, and the next bits 1,
        // 1, 0 give child 6.
        int32_t child = ((red >> shift) & 1) << 2 | ((green >> shift) & 1) << 1 | ((blue >> shift) & 1);
        slot = &node->children[child];
    }
    // Folding waits until the colour is counted, since it frees nodes the descent may be using.
    // One reduction may not be enough: folding a single child leaves the count unchanged.
    while (tree->leafCount > tree->maxLeaves && octreeReduce(tree) == 0) {
    }
    return 0;
}

int32_t octreeReduce(Octree* tree)
{
    int32_t level = tree->depth - 1;
    while (level >= 0 && tree->reducible[level] == NULL)
        level--;
    if (level < 0)
        return -1;
    // The deepest level with inner nodes: their children are all leaves.
    OctreeNode* node = tree->reducible[level];
    // Unlink the node before it becomes a leaf, or a later call would reduce it again.
    tree->reducible[level] = node->nextReducible;
    node->nextReducible = NULL;
    int32_t children = 0;
    // Taken by reference so that the freed child's pointer is cleared in the node itself.
    for (OctreeNode*& child : node->children) {
        if (child == NULL)
            continue;
        node->pixels += child->pixels;
        node->red += child->red;
        node->green += child->green;
        node->blue += child->blue;
        freeNode(child);
        child = NULL;
        children++;
    }
    node->leaf = 1;
    // Five children folding into one new leaf lower the count by 4.
    tree->leafCount -= children - 1;
    return 0;
}

int32_t octreeAddPixels(Octree* tree, const DibPixels* pixels)
{
    int32_t rows = pixels->height < 0 ? -pixels->height : pixels->height;
    for (int32_t y = 0; y < rows; y++) {
        for (int32_t x = 0; x < pixels->width; x++) {
            uint8_t bgr[3];
            dibPixelBgr(pixels, x, y, bgr);
            if (octreeAddColor(tree, bgr[2], bgr[1], bgr[0]) != 0)
                return -1;
        }
    }
    return 0;
}

int32_t octreeGetColors(const Octree* tree, uint8_t* rgb, int32_t maximum)
{
    int32_t count = 0;
    collect(tree->root, rgb, maximum, &count);
    return count;
}

void octreeDelete(Octree* tree)
{
    freeNode(tree->root);
    int32_t depth = tree->depth;
    int32_t maxLeaves = tree->maxLeaves;
    // Starting afresh also clears the reducible lists, which still point to freed nodes.
    octreeInit(tree, depth, maxLeaves);
}

int32_t octreePaletteFromDib(const uint8_t* dib, size_t size, uint8_t* table)
{
    DibPixels pixels;
    if (table == NULL || dibParsePacked(dib, size, &pixels) != kDibPixelsOk)
        return -1;
    Octree tree;
    octreeInit(&tree, 8, 256);
    uint8_t rgb[768];
    int32_t count = octreeAddPixels(&tree, &pixels) == 0 ? octreeGetColors(&tree, rgb, 256) : -1;
    octreeDelete(&tree);
    if (count < 0)
        return -1;
    // The table is touched only after success, so a failure leaves it as it was.
    std::memset(table, 0, 1024);
    for (int32_t i = 0; i < count; i++) {
        table[4 * i] = rgb[3 * i + 2];
        table[4 * i + 1] = rgb[3 * i + 1];
        table[4 * i + 2] = rgb[3 * i];
    }
    return count;
}
