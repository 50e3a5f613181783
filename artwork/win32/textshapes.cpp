/*
 * Turns a text or a metafile into lists of engine nodes and measures text through such lists. The
 * entry points make an artwork record and hand it to walkIntoNodes, which walks its strokes into a
 * new list and releases the record. textToShapes adds a second stage that builds another list and
 * drops the first. textBoxMetrics starts from the font's metrics and refines them with the bounds
 * of two sample texts, made through the same path.
 */
#include "artwork/win32/textshapes.h"

#include "artwork/artmetafile.h"
#include "artwork/strokewalk.h"
#include "artwork/win32/fontstate.h"
#include "artwork/win32/metafileimport.h"
#include "engine/prepare/shapepipe.h"
#include "engine/records/fileutil.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"

#include <cstdlib>

static void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// The nodes of the strokes of the group or design in a new list, the record freed; null when no
// live node results.
template <class Record>
static ItemList* walkIntoNodes(Record* record, int32_t (*forEach)(Record*, ArtStrokeFn, void*),
                               int32_t (*release)(Record*))
{
    if (!record)
        return nullptr;
    ItemList* list = nodeListNew(nullptr);
    if (list) {
        strokeWalkReset();
        forEach(record, strokeToOutlineNode, list);
    }
    // Released even when no list could be made, because the callers pass the record on and never
    // free it themselves.
    release(record);
    // An empty list becomes null, so callers have one test for failure and for a text without
    // outlines, such as a space.
    if (list && nodeListCountLive(list) == 0) {
        nodeListFree(list, freeNodeItem);
        list = nullptr;
    }
    return list;
}

static ItemList* walkIntoNodes(ArtGroup* group)
{
    return walkIntoNodes(group, artGroupForEachStroke, artGroupFree);
}

ItemList* textToOutlineNodes(HWND window, HFONT font, const char* text)
{
    return walkIntoNodes(textArtworkAtOrigin(window, font, text, kTextOutlineSpacing));
}

ItemList* metafileToOutlineNodes(const char* path)
{
    if (!path)
        return nullptr;
    ArtDesign* design = nullptr;
    if (artImportEnhMetafile(path, &design, 1) != 0) {
        char* bytes = nullptr;
        long size = 0;
        if (fileReadAll(path, &bytes, &size) != 0)
            return nullptr;
        artImportMetafileBits(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), &design, 1);
        std::free(bytes);
    }
    // A failed second import needs no test of its own: a design still null makes walkIntoNodes
    // return null.
    return walkIntoNodes(design, artDesignForEachStroke, artDesignFree);
}

ItemList* textToShapes(HWND window, HFONT font, const char* text, int normalise, int optionA, int optionB)
{
    // This artwork is not moved to the origin as in textToOutlineNodes, so measuring code must
    // subtract edges instead of reading right or bottom alone.
    ItemList* nodes = walkIntoNodes(textArtworkWithFont(window, font, text, kTextOutlineSpacing));
    if (!nodes)
        return nullptr;
    ItemList* shapes = shapeProcessGroups(nodes, normalise ? 1 : 0, optionA, optionB);
    nodeListFree(nodes, freeNodeItem);
    return shapes;
}

// The bounding rectangle of the shapes of the text (no decomposing, options 1, 0); 0 when none can
// be made.
static int shapesBox(HWND window, HFONT font, const char* text, EngRect* box)
{
    ItemList* shapes = textToShapes(window, font, text, 0, 1, 0);
    if (!shapes)
        return 0;
    const int found = nodeListBounds(shapes, nullptr, box);
    nodeListFree(shapes, freeNodeItem);
    return found;
}

int textBoxMetrics(HWND window, HFONT font, RECT* box, int* descent)
{
    if (box)
        *box = RECT{0, 0, 0, 0};
    if (descent)
        *descent = 0;
    const TEXTMETRICA* metrics = fontStateTextMetrics(window, font);
    if (!metrics)
        return 0;
    const LONG width = metrics->tmMaxCharWidth;
    const LONG height = metrics->tmHeight - metrics->tmInternalLeading - metrics->tmExternalLeading;
    if (width <= 0 || height <= 0)
        return 0;
    const LONG metricsDescent = metrics->tmDescent;
    // With a height of 20, leadings of 3 and 1 and a descent of 4, the bottom starts at 16; shapes
    // of "ABC" 14 high then make it 18.
    RECT result{0, 0, width, height};
    EngRect shapes;
    if (shapesBox(window, font, "ABC", &shapes))
        result.bottom = std::abs(shapes.bottom - shapes.top) + metricsDescent;
    if (shapesBox(window, font, "A", &shapes))
        result.right = std::abs(shapes.right - shapes.left);
    if (box)
        *box = result;
    if (descent)
        *descent = metricsDescent;
    return 1;
}
