// Stitch blocks: the small typed container an engine object carries (empty, fill
// patterns in compact form, one Path, or coloured Paths) and the compact pattern.
#pragma once

#include <cstdint>

struct ItemList;
struct Path;

enum {
    LIB_BLOCK_EMPTY = 3000,
    LIB_BLOCK_PATTERNS = 3001,
    LIB_BLOCK_PATH = 3002,
    LIB_BLOCK_COLOUR_PATHS = 3003,
};

#pragma pack(push, 1)
// A fill pattern in compact form. The three arrays are owned by the pattern.
struct BlockPattern {
    float width;        // length of one repeat along a row
    int16_t rowCount;   // number of rows
    int16_t* rowPoints; // per row, needle positions inside the row
    int16_t* rowStart;  // per row, index of its first entry in needleX
    float* needleX;     // x of every needle position, row after row
    float rowPitch;     // distance between rows
};

struct LibBlock {
    int32_t kind;    // LIB_BLOCK_*
    ItemList* items; // null for an empty block; items owned by the block
};
#pragma pack(pop)
static_assert(sizeof(BlockPattern) == 4 + 2 + 3 * sizeof(void*) + 4, "BlockPattern is packed");
static_assert(sizeof(LibBlock) == 4 + sizeof(void*), "LibBlock is packed");

BlockPattern* blockPatternInit(BlockPattern* p);
BlockPattern* blockPatternNew();
void blockPatternClear(BlockPattern* p);
void blockPatternFree(BlockPattern* p);
BlockPattern* blockPatternCopy(const BlockPattern* p);
int blockPatternIsValid(const BlockPattern* p);
// The pattern's row count (its signed 16-bit field, sign-extended); 0 for a null pattern. The pattern
// and motif libraries store patterns in this form; the radial kernels ask it for its rows.
int32_t blockPatternRowCount(const BlockPattern* pattern);
int pathHasPoints(const Path* path);

void libBlockInit(LibBlock* b);
LibBlock* libBlockNew();
void libBlockClear(LibBlock* b);
void libBlockFree(LibBlock* b);
int libBlockCount(LibBlock* b);
void* libBlockItem(LibBlock* b, int kind, int index);
int libBlockIsValid(int kind, LibBlock* b);
int libBlockAdd(LibBlock* b, int kind, void* item);
int libBlockCopy(LibBlock* target, LibBlock* source);
int libBlockPatternInfo(LibBlock* b, float* width, int16_t* rowCount, float* rowPitch);
int libBlockPathSize(LibBlock* b, float* width, float* height);
int libBlockColourInfo(LibBlock* b, float* width, float* height, int* pointCount, int* colourCount);
