#include "artwork/win32/textshapes.h"

#include "artwork/strokewalk.h"
#include "artwork/win32/fontstate.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"

static void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// The nodes of the group's strokes in a new list, the group freed; null when no live node results.
static ItemList* walkIntoNodes(ArtGroup* group)
{
    if (!group)
        return nullptr;
    ItemList* list = nodeListNew(nullptr);
    if (list) {
        strokeWalkReset();
        artGroupForEachStroke(group, strokeToOutlineNode, list);
    }
    artGroupFree(group);
    if (list && nodeListCountLive(list) == 0) {
        nodeListFree(list, freeNodeItem);
        list = nullptr;
    }
    return list;
}

ItemList* textToOutlineNodes(HWND window, HFONT font, const char* text)
{
    return walkIntoNodes(textArtworkAtOrigin(window, font, text, kTextOutlineSpacing));
}
