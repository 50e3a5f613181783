// Lettering description a design record can carry: a text block of up to 10 lines
// of up to 40 characters, each character also kept as a short text of its own, and
// a layout holding the lettering parameters, a baseline node and one letter record
// per letter. Each letter owns its outline nodes, a second node list and the punch
// regions that fill it.
//
// Releases accept null; constructors return null when memory runs out.
#pragma once

#include <cstdint>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/rect.h"
#include "engine/records/region.h"

struct PathNode;

enum { TEXT_LINES = 10, TEXT_LINE_CHARS = 40, TEXT_CHAR_BYTES = 15 };

#pragma pack(push, 1)
struct TextParams {
    int32_t type;  // object type code
    int32_t shape; // shape kind: 0, 1, 3, 4 or 5, 6; 0 and 1 use the baseline
    int32_t values[4];
    int32_t value5;
    int32_t type2;
    int32_t type3;
    float sizes[4];
};

struct TextBaseline {
    int32_t values[4];
    PathNode* node; // owned
};

// One letter: its outline nodes, a second node list and its punch regions.
struct TextLetter {
    ItemList* outlines; // PathNodes, owned
    ItemList* second;   // PathNodes, owned
    ItemList* regions;  // punch regions (TouchObjects), owned
    int32_t value;
};

struct TextLayout {
    TextParams* params;     // owned
    TextBaseline* baseline; // owned
    ItemList* letters;      // TextLetters, owned
    int32_t value;
};

struct TextBlock {
    int16_t value0;
    int16_t value1;
    int16_t value2;
    int16_t lineLength[TEXT_LINES];
    uint8_t lineChars[TEXT_LINES][TEXT_LINE_CHARS];
    char charText[TEXT_LINES][TEXT_LINE_CHARS][TEXT_CHAR_BYTES];
    TextLayout* layout; // owned
    int32_t value3;
    int32_t value4;
};
#pragma pack(pop)
static_assert(sizeof(TextParams) == 52, "TextParams is 52 bytes");
static_assert(sizeof(TextBaseline) == 16 + sizeof(void*), "TextBaseline is packed");
static_assert(sizeof(TextLetter) == 3 * sizeof(void*) + 4, "TextLetter is packed");
static_assert(sizeof(TextLayout) == 3 * sizeof(void*) + 4, "TextLayout is packed");
static_assert(sizeof(TextBlock) == 6434 + sizeof(void*), "TextBlock is packed");

TextBlock* textBlockNew();
TextBlock* textBlockInit(TextBlock* block);
void textBlockClear(TextBlock* block);
void textBlockFree(TextBlock* block);

TextLayout* textLayoutNew();
TextLayout* textLayoutInit(TextLayout* layout);
void textLayoutClear(TextLayout* layout);
void textLayoutFree(TextLayout* layout);

TextParams* textParamsNew();
TextParams* textParamsInit(TextParams* params);
void textParamsFree(TextParams* params);

TextBaseline* textBaselineNew();
TextBaseline* textBaselineInit(TextBaseline* baseline);
void textBaselineClear(TextBaseline* baseline);
void textBaselineFree(TextBaseline* baseline);

int textShapeIs0(const TextParams* params);
int textShapeIs1(const TextParams* params);
int textShapeIs3(const TextParams* params);
int textShapeIs4Or5(const TextParams* params);
int textShapeIs6(const TextParams* params);

// Letter records: a letter owns its node lists and its punch regions; copies are deep.
TextLetter* letterNew();
TextLetter* letterInit(TextLetter* letter);
void letterClear(TextLetter* letter);
void letterFree(TextLetter* letter);
TextLetter* letterCopy(const TextLetter* letter);
ItemList* letterListNew(TextLetter* first);
void letterListFree(ItemList* list, ListItemFn callback);
ItemList* letterListCopy(ItemList* list, ListPredicate predicate);

// Region queries of a letter, over its punch regions. which: 1 the nodes' first
// Paths and rectangles, 0 their second ones.
int letterRegionCount(const TextLetter* letter);
void letterSelectByMarker(TextLetter* letter, int flag);
void letterSelectRegions(TextLetter* letter);
void letterDeselectRegions(TextLetter* letter);
void letterDropFirstPaths(TextLetter* letter);
void letterForEachNode(TextLetter* letter, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d);
void letterListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                           int32_t c, int32_t d);
int letterRegionBounds(TextLetter* letter, int which, int marker, EngRect* out);
// Largest fifth, fourth, third and first of the nine middle values of the regions'
// extra blocks, over the regions that have one and at least one part.
int letterRegionParamMax(TextLetter* letter, float* fifth, float* fourth, float* third, float* first);
// The region holding the hit node; the node goes to node (untouched on a miss).
TouchObject* letterHitNode(TextLetter* letter, PathPoint q, float tolerance, DualPathNode** node);
TouchObject* letterHitGroup(TextLetter* letter, PathPoint q, float tolerance);
// The first letter with a hit; region and node go to the outs (untouched on a miss).
TextLetter* letterListHitNode(ItemList* list, PathPoint q, float tolerance, TouchObject** region,
                              DualPathNode** node);
TextLetter* letterListHitGroup(ItemList* list, PathPoint q, float tolerance, TouchObject** region);
// The hit point of the first outline (second) node hit at a stored point; the node
// goes to node (cleared first). Null when none.
PathPoint* letterHitOutlinePoint(TextLetter* letter, PathPoint q, float tolerance, PathNode** node);
PathPoint* letterHitSecondPoint(TextLetter* letter, PathPoint q, float tolerance, PathNode** node);
// First outline node whose segments are hit; null when none.
PathNode* letterFirstHitOutline(TextLetter* letter, PathPoint q, float tolerance);

void textLayoutForEachOutline(TextLayout* layout, NodeListFn function, float a, float b, float c);
void textLayoutForBaseline(TextLayout* layout, NodeListFn function, float a, float b, float c);
int textLayoutBounds(TextLayout* layout, EngRect* out);
PathNode* textLayoutFirstLiveSecondNode(TextLayout* layout, TextLetter** letter);
int textLayoutRegionBounds(TextLayout* layout, int which, int marker, EngRect* out);
void textLayoutSelectByMarker(TextLayout* layout, int flag);
void textLayoutSelectRegions(TextLayout* layout);
void textLayoutDeselectRegions(TextLayout* layout);
void textLayoutDropFirstPaths(TextLayout* layout);
void textLayoutForEachNode(TextLayout* layout, DualNodeFn function, int32_t a, int32_t b, int32_t c,
                           int32_t d);
// The region hit; letter and node go to the outs (both cleared first).
TouchObject* textLayoutHitNode(TextLayout* layout, PathPoint q, float tolerance, TextLetter** letter,
                               DualPathNode** node);
TouchObject* textLayoutHitGroup(TextLayout* layout, PathPoint q, float tolerance);

// Number of characters: multi-byte characters of the current locale with the flag,
// else bytes.
int textLength(const char* text, int multiByte);
// Character index as a terminated text in module-wide storage, overwritten by the
// next call; null for a null text or an index out of range.
const char* textCharAt(const char* text, int index, int multiByte);
