// Text block, layout, parameter, baseline and letter records.
#include "engine/records/textblock.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objhit.h"
#include "engine/records/path.h"
#include "engine/records/regionhit.h"

namespace
{

// List items are held as void*, so this and the next two adapters cast back to the real type. Each
// must be paired with a list of that type, or an item would be released as something else.
void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

void freeLetterItem(void* item)
{
    letterFree(static_cast<TextLetter*>(item));
}

void freeRegionItem(void* item)
{
    touchObjectFree(static_cast<TouchObject*>(item));
}

// Calls the function on every region of the letter.
template <typename Fn> void eachRegion(TextLetter* letter, Fn fn)
{
    // The next link is read after fn returns, so fn must not unlink or free the list entry it was
    // called for. The same holds for eachLetter.
    if (!letter || !letter->regions)
        return;
    for (const ListNode* n = letter->regions->first; n; n = n->next)
        fn(static_cast<TouchObject*>(n->item));
}

// Calls the function on every letter of the layout.
template <typename Fn> void eachLetter(TextLayout* layout, Fn fn)
{
    if (!layout || !layout->letters)
        return;
    for (const ListNode* n = layout->letters->first; n; n = n->next)
        fn(static_cast<TextLetter*>(n->item));
}

// Unites rectangles found one after the other.
struct RectUnion {
    // The first rectangle replaces acc instead of being united with it, so the empty start value
    // never influences the result. For example, a single rectangle from 5 to 15 comes out exactly
    // as it went in.
    EngRect acc = rectEmpty();
    bool any = false;
    void add(const EngRect& r)
    {
        if (any)
            rectUnion(&acc, acc, r);
        else
            acc = r;
        any = true;
    }
    // On 0 the caller's rectangle is left unwritten, so it must not be read. A null out is allowed
    // when just the yes or no matters.
    int result(EngRect* out) const
    {
        if (any && out)
            *out = acc;
        return any ? 1 : 0;
    }
};

// The hit point of the first node of a list hit at a stored point with a valid index.
PathPoint* hitNodePoint(ItemList* list, PathPoint q, float tolerance, PathNode** node)
{
    // Cleared before the list is tested, so a miss or a missing list can't leave an old node
    // behind.
    if (node)
        *node = nullptr;
    if (!list)
        return nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        PathNode* candidate = static_cast<PathNode*>(n->item);
        int index = -1;
        if (!nodeHitControl(candidate, q, tolerance, &index))
            continue;
        const Path* path = candidate->path;
        // A node can report a hit whose index is no stored point, such as index 4 in a path of 4
        // points. It is passed over and the search goes on with the next node.
        if (!path || !path->points || path->count <= 0 || index < 0 || index >= path->count)
            continue;
        if (node)
            *node = candidate;
        // The result points into the node's own point array, so it is good only while that array
        // is neither freed nor moved.
        return &path->points[index];
    }
    return nullptr;
}

// A copy of a node list; an empty list gives an empty list, a missing one null.
bool copyNodeList(ItemList* list, ItemList** out)
{
    *out = nullptr;
    if (!list)
        return true;
    if (listCountAll(list) == 0)
        *out = listNew(nullptr);
    else
        *out = nodeListCopy(list, nullptr);
    // False means that a list was there but could not be copied. A missing list returns true
    // earlier, with *out null, so callers must test the result and not the pointer.
    return *out != nullptr;
}

// Byte length of the multi-byte character at text (at least 1 for a byte that
// starts no valid character, as the runtime's increment steps over it).
int charBytes(const char* text)
{
    // mblen gives 0 at the terminator and -1 for an invalid sequence, and both become 1. The
    // callers therefore have to stop at the terminator themselves. What counts as one character
    // depends on the current C locale.
    const int n = std::mblen(text, MB_LEN_MAX);
    return n > 0 ? n : 1;
}

// Holds the result of textCharAt. Each successful call overwrites the one before, so a caller that
// needs two characters must copy the first.
char g_charBuffer[16];

} // namespace

// Null passes through, which lets textBlockNew hand over the malloc result unchecked. Old contents
// are overwritten without being released, so a block that already owns a layout must go through
// textBlockClear.
TextBlock* textBlockInit(TextBlock* block)
{
    if (!block)
        return block;
    std::memset(block, 0, sizeof(*block));
    return block;
}

TextBlock* textBlockNew()
{
    return textBlockInit(static_cast<TextBlock*>(std::malloc(sizeof(TextBlock))));
}

// Releases the owned layout and resets the fields named here, where textBlockInit zeroes the whole
// record. Setting layout to null makes a repeated clear, or a later textBlockFree, harmless.
void textBlockClear(TextBlock* block)
{
    if (!block)
        return;
    block->value2 = 0;
    std::memset(block->lineLength, 0, sizeof(block->lineLength));
    std::memset(block->lineChars, 0, sizeof(block->lineChars));
    std::memset(block->charText, 0, sizeof(block->charText));
    textLayoutFree(block->layout);
    block->layout = nullptr;
}

void textBlockFree(TextBlock* block)
{
    if (!block)
        return;
    textBlockClear(block);
    std::free(block);
}

TextLayout* textLayoutInit(TextLayout* layout)
{
    if (layout)
        std::memset(layout, 0, sizeof(*layout));
    return layout;
}

TextLayout* textLayoutNew()
{
    return textLayoutInit(static_cast<TextLayout*>(std::malloc(sizeof(TextLayout))));
}

// The layout owns its parameters, baseline and letters. Each pointer is nulled after its release
// so that the layout can be cleared again or refilled.
void textLayoutClear(TextLayout* layout)
{
    if (!layout)
        return;
    textParamsFree(layout->params);
    layout->params = nullptr;
    textBaselineFree(layout->baseline);
    layout->baseline = nullptr;
    // The callback releases each letter together with its outlines and regions; without it the
    // list would have no way to free what its items own.
    letterListFree(layout->letters, freeLetterItem);
    layout->letters = nullptr;
    layout->value = 0;
}

void textLayoutFree(TextLayout* layout)
{
    if (!layout)
        return;
    textLayoutClear(layout);
    std::free(layout);
}

// Unlike the other records here, fresh parameters are not all zero. Shape 0 also has an effect: a
// layout given these parameters counts as a baseline layout, so textLayoutBounds returns 0 until a
// baseline node is set.
TextParams* textParamsInit(TextParams* params)
{
    if (!params)
        return params;
    std::memset(params, 0, sizeof(*params));
    params->type = 2001;
    params->shape = 0;
    params->value5 = 1;
    params->type2 = 2001;
    params->type3 = 2001;
    params->sizes[0] = 120.0f;
    params->sizes[1] = 100.0f;
    params->sizes[2] = 10.0f;
    params->sizes[3] = 20.0f;
    return params;
}

TextParams* textParamsNew()
{
    return textParamsInit(static_cast<TextParams*>(std::malloc(sizeof(TextParams))));
}

// Frees the record alone. As free accepts null, textLayoutClear can call this without a test.
void textParamsFree(TextParams* params)
{
    std::free(params);
}

TextBaseline* textBaselineInit(TextBaseline* baseline)
{
    if (baseline)
        std::memset(baseline, 0, sizeof(*baseline));
    return baseline;
}

TextBaseline* textBaselineNew()
{
    return textBaselineInit(static_cast<TextBaseline*>(std::malloc(sizeof(TextBaseline))));
}

// The baseline owns its node, so a node placed here must not be freed elsewhere.
void textBaselineClear(TextBaseline* baseline)
{
    if (!baseline)
        return;
    nodeFree(baseline->node);
    baseline->node = nullptr;
    std::memset(baseline->values, 0, sizeof(baseline->values));
}

void textBaselineFree(TextBaseline* baseline)
{
    if (!baseline)
        return;
    textBaselineClear(baseline);
    std::free(baseline);
}

// Null parameters answer 0 in this and the other shape tests, so a layout without parameters
// matches no shape, not even 0.
int textShapeIs0(const TextParams* params)
{
    return params && params->shape == 0 ? 1 : 0;
}

int textShapeIs1(const TextParams* params)
{
    return params && params->shape == 1 ? 1 : 0;
}

int textShapeIs3(const TextParams* params)
{
    return params && params->shape == 3 ? 1 : 0;
}

int textShapeIs4Or5(const TextParams* params)
{
    return params && (params->shape == 4 || params->shape == 5) ? 1 : 0;
}

int textShapeIs6(const TextParams* params)
{
    return params && params->shape == 6 ? 1 : 0;
}

TextLetter* letterInit(TextLetter* letter)
{
    if (letter)
        std::memset(letter, 0, sizeof(*letter));
    return letter;
}

TextLetter* letterNew()
{
    return letterInit(static_cast<TextLetter*>(std::malloc(sizeof(TextLetter))));
}

// Empties the three owned lists, each with the adapter for its item type, and leaves value as it
// was.
void letterClear(TextLetter* letter)
{
    if (!letter)
        return;
    nodeListFree(letter->outlines, freeNodeItem);
    nodeListFree(letter->second, freeNodeItem);
    touchObjectListFree(letter->regions, freeRegionItem);
    letter->outlines = nullptr;
    letter->second = nullptr;
    letter->regions = nullptr;
}

void letterFree(TextLetter* letter)
{
    if (!letter)
        return;
    letterClear(letter);
    std::free(letter);
}

// Makes a deep copy or returns null, never a partial letter. letterNew zeroes the record first, so
// letterFree can release a copy at any stage: if the second list fails, the outlines already
// copied are freed and the regions are still null.
TextLetter* letterCopy(const TextLetter* letter)
{
    if (!letter)
        return nullptr;
    TextLetter* copy = letterNew();
    if (!copy)
        return nullptr;
    copy->value = letter->value;
    if (!copyNodeList(letter->outlines, &copy->outlines) || !copyNodeList(letter->second, &copy->second)) {
        letterFree(copy);
        return nullptr;
    }
    // A region list without regions copies to no list.
    if (letter->regions && letter->regions->first &&
        !(copy->regions = touchObjectListCopy(letter->regions, nullptr))) {
        letterFree(copy);
        return nullptr;
    }
    return copy;
}

ItemList* letterListNew(TextLetter* first)
{
    return listNew(first);
}

void letterListFree(ItemList* list, ListItemFn callback)
{
    listDestroy(list, callback);
}

// The new list gets its letters from letterCopy, so a copied letter has node and region lists of
// its own.
ItemList* letterListCopy(ItemList* list, ListPredicate predicate)
{
    return itemListCopyUnmoved(
        list, predicate, [](void* item) -> void* { return letterCopy(static_cast<TextLetter*>(item)); },
        freeLetterItem);
}

int letterRegionCount(const TextLetter* letter)
{
    int count = 0;
    // A missing letter or list starts the loop at null, which gives a count of 0.
    for (const ListNode* n = letter && letter->regions ? letter->regions->first : nullptr; n; n = n->next)
        ++count;
    return count;
}

void letterSelectByMarker(TextLetter* letter, int flag)
{
    eachRegion(letter, [flag](TouchObject* region) { regionSelectByMarker(region, flag); });
}

void letterSelectRegions(TextLetter* letter)
{
    eachRegion(letter, touchObjectSelect);
}

void letterDeselectRegions(TextLetter* letter)
{
    eachRegion(letter, touchObjectDeselect);
}

void letterDropFirstPaths(TextLetter* letter)
{
    eachRegion(letter, touchObjectDropFirstPaths);
}

void letterForEachNode(TextLetter* letter, DualNodeFn function, int32_t a, int32_t b, int32_t c, int32_t d)
{
    if (letter)
        regionListForEachNode(letter->regions, nullptr, function, a, b, c, d);
}

// The predicate chooses among letters only; letterForEachNode passes null in the matching place
// for the regions. The four integers reach the function unchanged.
void letterListForEachNode(ItemList* list, ListPredicate predicate, DualNodeFn function, int32_t a, int32_t b,
                           int32_t c, int32_t d)
{
    if (!function)
        return;
    itemListEachUnmoved(list, predicate, [&](void* item) {
        letterForEachNode(static_cast<TextLetter*>(item), function, a, b, c, d);
    });
}

// Unites the rectangles of the regions for which regionBounds succeeds. The local r is read only
// after such a success, and a region that fails adds nothing.
int letterRegionBounds(TextLetter* letter, int which, int marker, EngRect* out)
{
    RectUnion all;
    eachRegion(letter, [&](TouchObject* region) {
        EngRect r;
        if (regionBounds(region, which, marker, &r))
            all.add(r);
    });
    return all.result(out);
}

// Finds the maximum of each of four values separately, so the results may come from different
// regions. If one region has 3 as its fifth value and 9 as its first, and another has 7 and 2, the
// outputs are 7 and 9. Regions without an extra block or without parts don't take part.
int letterRegionParamMax(TextLetter* letter, float* fifth, float* fourth, float* third, float* first)
{
    // The nine middle values of the extra block follow its first four values.
    enum { MIDDLE = 4 };
    float best[4] = {0, 0, 0, 0};
    bool any = false;
    eachRegion(letter, [&](TouchObject* region) {
        if (!region->extra || !region->parts || !region->parts->first)
            return;
        const TouchObjectExtra* e = region->extra;
        // The order matches outs below: values[8], values[7], values[6] and values[4]. Changing
        // one array without the other would send values to the wrong outputs.
        const float found[4] = {e->values[MIDDLE + 4], e->values[MIDDLE + 3], e->values[MIDDLE + 2],
                                e->values[MIDDLE]};
        for (int i = 0; i < 4; ++i)
            if (!any || found[i] > best[i])
                best[i] = found[i];
        any = true;
    });
    // With no region counted, the outputs keep what the caller had in them.
    if (!any)
        return 0;
    float* outs[4] = {fifth, fourth, third, first};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = best[i];
    return 1;
}

TouchObject* letterHitNode(TextLetter* letter, PathPoint q, float tolerance, DualPathNode** node)
{
    return letter ? regionListHitNode(letter->regions, q, tolerance, node) : nullptr;
}

TouchObject* letterHitGroup(TextLetter* letter, PathPoint q, float tolerance)
{
    return letter ? regionListHitGroup(letter->regions, q, tolerance) : nullptr;
}

// The first letter in list order with a hit wins. region and node are written only on a hit, so a
// caller that wants null after a miss must set it beforehand, as textLayoutHitNode does.
TextLetter* letterListHitNode(ItemList* list, PathPoint q, float tolerance, TouchObject** region,
                              DualPathNode** node)
{
    if (!list)
        return nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        TextLetter* letter = static_cast<TextLetter*>(n->item);
        // The search writes to a local first, so that a letter without a hit can't disturb the
        // caller's node.
        DualPathNode* hit = nullptr;
        TouchObject* found = letterHitNode(letter, q, tolerance, &hit);
        if (found) {
            if (region)
                *region = found;
            if (node)
                *node = hit;
            return letter;
        }
    }
    return nullptr;
}

// Follows the same rules as letterListHitNode: first letter wins, and region is untouched on a
// miss.
TextLetter* letterListHitGroup(ItemList* list, PathPoint q, float tolerance, TouchObject** region)
{
    if (!list)
        return nullptr;
    for (const ListNode* n = list->first; n; n = n->next) {
        TextLetter* letter = static_cast<TextLetter*>(n->item);
        TouchObject* found = letterHitGroup(letter, q, tolerance);
        if (found) {
            if (region)
                *region = found;
            return letter;
        }
    }
    return nullptr;
}

PathPoint* letterHitOutlinePoint(TextLetter* letter, PathPoint q, float tolerance, PathNode** node)
{
    // Needed here as well as in hitNodePoint, which is not reached when the letter is null.
    if (node)
        *node = nullptr;
    return letter ? hitNodePoint(letter->outlines, q, tolerance, node) : nullptr;
}

PathPoint* letterHitSecondPoint(TextLetter* letter, PathPoint q, float tolerance, PathNode** node)
{
    if (node)
        *node = nullptr;
    return letter ? hitNodePoint(letter->second, q, tolerance, node) : nullptr;
}

PathNode* letterFirstHitOutline(TextLetter* letter, PathPoint q, float tolerance)
{
    if (!letter)
        return nullptr;
    ItemList* hits = nodeListHitSegments(letter->outlines, nullptr, q, tolerance, 0);
    // The node has to be read before the hit list is destroyed. The null callback then gives
    // listDestroy nothing to free nodes with, so the returned node outlives the list.
    PathNode* first = hits && hits->first ? static_cast<PathNode*>(hits->first->item) : nullptr;
    listDestroy(hits, nullptr);
    return first;
}

// Adds a second level to letterRegionBounds: each letter gives one united rectangle, and these are
// united in turn. A letter without a matching region is left out, and the result is 0 if that goes
// for all of them.
int textLayoutRegionBounds(TextLayout* layout, int which, int marker, EngRect* out)
{
    RectUnion all;
    eachLetter(layout, [&](TextLetter* letter) {
        EngRect r;
        if (letterRegionBounds(letter, which, marker, &r))
            all.add(r);
    });
    return all.result(out);
}

void textLayoutSelectByMarker(TextLayout* layout, int flag)
{
    eachLetter(layout, [flag](TextLetter* letter) { letterSelectByMarker(letter, flag); });
}

void textLayoutSelectRegions(TextLayout* layout)
{
    eachLetter(layout, letterSelectRegions);
}

void textLayoutDeselectRegions(TextLayout* layout)
{
    eachLetter(layout, letterDeselectRegions);
}

void textLayoutDropFirstPaths(TextLayout* layout)
{
    eachLetter(layout, letterDropFirstPaths);
}

void textLayoutForEachNode(TextLayout* layout, DualNodeFn function, int32_t a, int32_t b, int32_t c,
                           int32_t d)
{
    if (layout)
        letterListForEachNode(layout->letters, nullptr, function, a, b, c, d);
}

TouchObject* textLayoutHitNode(TextLayout* layout, PathPoint q, float tolerance, TextLetter** letter,
                               DualPathNode** node)
{
    // Both outputs are cleared up front because letterListHitNode writes them only on a hit. node
    // can then be passed straight through and is still null after a miss.
    if (letter)
        *letter = nullptr;
    if (node)
        *node = nullptr;
    if (!layout)
        return nullptr;
    TouchObject* region = nullptr;
    TextLetter* hit = letterListHitNode(layout->letters, q, tolerance, &region, node);
    if (hit && letter)
        *letter = hit;
    return hit ? region : nullptr;
}

TouchObject* textLayoutHitGroup(TextLayout* layout, PathPoint q, float tolerance)
{
    if (!layout)
        return nullptr;
    TouchObject* region = nullptr;
    return letterListHitGroup(layout->letters, q, tolerance, &region) ? region : nullptr;
}

// Shapes 0 and 1 take their geometry from the baseline node. Missing parameters give false, which
// sends such a layout down the letter path. The layout itself must not be null.
static bool usesBaseline(const TextLayout* layout)
{
    return textShapeIs0(layout->params) || textShapeIs1(layout->params);
}

void textLayoutForBaseline(TextLayout* layout, NodeListFn function, float a, float b, float c)
{
    // The layout test has to come first, as usesBaseline reads through the pointer.
    if (!layout || !function || !usesBaseline(layout) || !layout->baseline || !layout->baseline->node)
        return;
    function(layout->baseline->node, a, b, c);
}

// Visits the baseline node first, if the shape uses it, and then for each letter the outlines
// before the second list. A missing baseline doesn't stop the letters from being visited, and the
// other way round.
void textLayoutForEachOutline(TextLayout* layout, NodeListFn function, float a, float b, float c)
{
    if (!layout || !function)
        return;
    textLayoutForBaseline(layout, function, a, b, c);
    if (!layout->letters)
        return;
    for (const ListNode* n = layout->letters->first; n; n = n->next) {
        TextLetter* letter = static_cast<TextLetter*>(n->item);
        nodeListForEach(letter->outlines, nullptr, function, a, b, c);
        nodeListForEach(letter->second, nullptr, function, a, b, c);
    }
}

// Measures either the baseline node or the letters, never both. For shapes 0 and 1 a missing
// baseline node gives 0 even if there are letters. Otherwise the outlines alone count; the second
// lists have no share in the bounds, although textLayoutForEachOutline visits them.
int textLayoutBounds(TextLayout* layout, EngRect* out)
{
    if (!layout)
        return 0;
    if (usesBaseline(layout)) {
        if (!layout->baseline || !layout->baseline->node)
            return 0;
        return nodeGetRect(layout->baseline->node, out);
    }
    EngRect acc = rectEmpty();
    bool any = false;
    for (const ListNode* n = layout->letters ? layout->letters->first : nullptr; n; n = n->next) {
        EngRect r;
        if (!nodeListBounds(static_cast<TextLetter*>(n->item)->outlines, nullptr, &r))
            continue;
        // As in RectUnion, the first rectangle replaces the empty start value and later ones are
        // united with it.
        if (any)
            rectUnion(&acc, acc, r);
        else
            acc = r;
        any = true;
    }
    if (any && out)
        *out = acc;
    return any ? 1 : 0;
}

// Searches the letters in order and stops at the first whose second list yields a node. *letter is
// null whenever the result is null.
PathNode* textLayoutFirstLiveSecondNode(TextLayout* layout, TextLetter** letter)
{
    if (letter)
        *letter = nullptr;
    if (!layout || !layout->letters)
        return nullptr;
    for (const ListNode* n = layout->letters->first; n; n = n->next) {
        TextLetter* l = static_cast<TextLetter*>(n->item);
        PathNode* node = nodeListFirstLive(l->second);
        if (node) {
            if (letter)
                *letter = l;
            return node;
        }
    }
    return nullptr;
}

// Counts bytes, or characters if multiByte is set. In a UTF-8 locale an "a" followed by a two-byte
// letter gives 3 in the first case and 2 in the second. A byte that starts no valid character
// counts as one.
int textLength(const char* text, int multiByte)
{
    if (!text)
        return 0;
    if (!multiByte)
        return static_cast<int>(std::strlen(text));
    // Puts mblen back into its initial shift state, so that an earlier scan can't affect this one.
    std::mblen(nullptr, 0);
    int count = 0;
    for (const char* p = text; *p; p += charBytes(p))
        ++count;
    return count;
}

// Returns one byte or one character as a string in the shared buffer, or null if the index is out
// of range. index has the unit that textLength counts in for the same multiByte, so both must be
// used with the same setting.
const char* textCharAt(const char* text, int index, int multiByte)
{
    if (!text || index < 0 || index >= textLength(text, multiByte))
        return nullptr;
    if (!multiByte) {
        g_charBuffer[0] = text[index];
        g_charBuffer[1] = 0;
        return g_charBuffer;
    }
    std::mblen(nullptr, 0);
    const char* p = text;
    // Steps by charBytes just as textLength does, so an index below that length stops before the
    // terminator. For a one-byte and then a two-byte character, index 1 skips one byte and two are
    // copied.
    for (int i = 0; i < index; ++i)
        p += charBytes(p);
    // Never step past the terminator: a truncated character ends at it.
    int n = charBytes(p);
    const int left = static_cast<int>(std::strlen(p));
    if (n > left)
        n = left;
    // Up to 14 bytes and the terminator fit the 16-byte buffer; a longer character is refused, not
    // cut.
    if (n < 1 || n > 14)
        return nullptr;
    std::memcpy(g_charBuffer, p, static_cast<size_t>(n));
    g_charBuffer[n] = 0;
    return g_charBuffer;
}
