/*
 * Carries one seed pixel from bitmap to stitch object: flood mark, outlines, classification, then
 * either the one-touch conversion or one object built here. The region mark has to stay in the
 * bitmap until both outline passes are over; once the flood has succeeded, every way out has
 * turned it into the done mark or the background. The outline nodes pass to the design in the
 * object branch only, and are freed here otherwise. The column path stays local and is freed here
 * after its last use.
 */
#include "imaging/punchregion.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/stitchkind.h"
#include "imaging/punchcontext.h"
#include "imaging/punchobject.h"
#include "imaging/punchoutline.h"
#include "imaging/punchshape.h"

#include <cstring>

namespace
{

constexpr int32_t kMaxAreaContours = 16; // the outer contour and at most 15 holes

void freeNodeItem(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

void freeWithNodes(ItemList* list)
{
    nodeListFree(list, freeNodeItem);
}

// listRemoveCurrent takes out the entry that listLast has just stopped at, so no other list call
// may come between them. With freeIt false the node lives on for its other owner.
void dropLastNode(ItemList* list, bool freeIt)
{
    PathNode* last = static_cast<PathNode*>(listLast(list, nullptr));
    if (last && listRemoveCurrent(list) && freeIt)
        nodeFree(last);
}

void growRect(EngRect* total, const EngRect& more)
{
    rectUnion(total, *total, more);
}

} // namespace

int32_t punchRegion(DesignRecord* design, int32_t shapePipeline, int32_t angleFlag, uint8_t* bitmap,
                    int32_t width, int32_t height, int32_t background, const ThreadEntry* threadEntry,
                    int32_t x, int32_t y, EngRect* outRect, PunchColourHook colourHook,
                    ObjectParamHook paramHook)
{
    if (!design || !bitmap || width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    if (background < 0 || background > 31)
        return 0;
    const int32_t v = bitmap[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    if (v == background || v == kPunchDoneMark || v > 31)
        return 0;

    PunchContext* context = punchContextState();
    context->background = background;
    RasterRect box;
    if (!punchFloodRegion(bitmap, width, height, x, y, kPunchRegionMark, &box))
        return 0;
    // v was read before the flood painted over the seed pixel; the bitmap no longer holds the
    // picture colour here.
    const int16_t colour = context->colourMap[v];

    ItemList* outlines = punchRegionOutlines(bitmap, width, height, kPunchRegionMark, background, colour, 1,
                                             box.left, box.top, box.right, box.bottom);
    int32_t kind = 0;
    Path* column = nullptr;
    PathPoint entry{}, exit{};
    // A null outline list is refused by the classifier too, so a region without contours also ends
    // in this branch.
    if (!punchClassifyRegion(outlines, &kind, &column, &entry, &exit)) {
        freeWithNodes(outlines);
        punchReplaceColor(bitmap, width, height, kPunchRegionMark, background, box.left, box.top, box.right,
                          box.bottom);
        return 0;
    }

    if (kind == 2018 && column && punchMaxRungLength(column) < context->runWidthLimit) {
        // A band too thin to sew: a run line along it, traced without growing the region.
        ItemList* thin = punchRegionOutlines(bitmap, width, height, kPunchRegionMark, background, colour, 0,
                                             box.left, box.top, box.right, box.bottom);
        // The classifier may have dropped a negligible hole from outlines, while thin is traced
        // afresh and can still hold it. One contour here against two in thin gives no run, and the
        // region stays a band of kind 2018.
        const int32_t contours = listCountAll(outlines);
        ItemList* run = nullptr;
        if (contours == 1 && listCountAll(thin) == 1)
            run = punchRunFromOneContour(thin, column, &entry, &exit);
        else if (contours == 2)
            run = punchRunFromLastContour(thin, &entry, &exit);
        freeWithNodes(thin);
        if (run) {
            freeWithNodes(outlines);
            outlines = run;
            kind = 2034;
        }
    } else if (objTypeIsFillFamily(kind)) {
        // Largest first, so the drops from the end take the smallest contours: of 20 contours the
        // 4 smallest go and 16 stay.
        punchSortContoursByArea(outlines);
        while (listCountAll(outlines) > kMaxAreaContours)
            dropLastNode(outlines, true);
    }

    // Done only now because the thin trace above still looks for the region mark. The failures
    // below leave the pixels done, so the region is not offered again.
    punchReplaceColor(bitmap, width, height, kPunchRegionMark, kPunchDoneMark, box.left, box.top, box.right,
                      box.bottom);

    EngRect total;
    if (!nodeListBounds(outlines, nullptr, &total)) {
        freeWithNodes(outlines);
        pathFree(column);
        return 0;
    }

    if (shapePipeline && objTypeIsFillFamily(kind)) {
        pathFree(column);
        punchSetParamHook(paramHook);
        // Right below left means empty: if the conversion leaves the rectangle untouched, it is
        // not added to the total.
        EngRect made{0, 0, -1, -1};
        const int converted = touchConvertRegion(design, outlines, nullptr, nullptr, colour, &made,
                                                 TouchMaker{punchMakeObject, punchForwardParams});
        punchSetParamHook(nullptr);
        freeWithNodes(outlines);
        outlines = nullptr;
        if (!converted)
            return 0;
        if (made.right >= made.left && made.bottom >= made.top)
            growRect(&total, made);
    } else {
        if (!design->outlines)
            design->outlines = nodeListNew(nullptr);
        if (!design->outlines) {
            freeWithNodes(outlines);
            pathFree(column);
            return 0;
        }
        // The maker is given the design but not this list, so the region's nodes are singled out
        // by selection. Older outlines must be deselected first, or they would be selected along
        // with them.
        nodeListDeselect(design->outlines);
        if (!listInsertList(design->outlines, outlines)) {
            // An insertion that failed part way may have linked some nodes already; they leave the
            // design's list before they are freed.
            nodeListRemoveMembers(design->outlines, outlines);
            freeWithNodes(outlines);
            pathFree(column);
            return 0;
        }
        float angle = 0.0f;
        const bool withAngle = angleFlag && objTypeIsFillFamily(kind);
        if (withAngle) {
            // After the sort the first node is the largest contour, so holes do not affect the
            // angle. It is computed once and kept for the retries.
            const PathNode* first = nodeListFirstLive(outlines);
            angle = first ? punchFillAngle(first->path) : 0.0f;
        }
        for (;;) {
            nodeListSelectLive(outlines);
            punchSetParamHook(paramHook);
            EngObject* object = punchMakeObject(design, kind, &entry, &exit, column, colour,
                                                withAngle ? &angle : nullptr, punchForwardParams);
            punchSetParamHook(nullptr);
            nodeListDeselect(outlines);
            // Only fill kinds go round again, and the classifier gives those no column, so nothing
            // needed by a retry is lost.
            pathFree(column);
            column = nullptr;
            if (object) {
                // Once added, the object belongs to the design; if adding fails it is freed here,
                // and the loop ends without a retry.
                if (designAddItems(design, nullptr, object)) {
                    objLinkPaths(object);
                    designSetStartPoint(design);
                    EngRect r;
                    if (objBounds(object, &r))
                        growRect(&total, r);
                } else {
                    objFree(object);
                }
                break;
            }
            // An area that cannot be generated is tried again without its smallest hole; the hole's
            // outline stays in the design, used by no object.
            if (!objTypeIsFillFamily(kind) || listCountAll(outlines) < 2)
                break;
            dropLastNode(outlines, false);
        }
    }

    // The flag is kept per design colour, not per picture colour: when two picture colours map to
    // the same one, the first region punched sets palette and thread, and later ones leave them
    // alone.
    uint8_t& used = context->used[static_cast<uint8_t>(colour)];
    if (used == 0) {
        std::memcpy(design->palette + 3 * static_cast<size_t>(static_cast<uint8_t>(colour)),
                    design->imagePalette + 3 * static_cast<size_t>(v), 3);
        if (threadEntry)
            threadEntryCopy(&design->threads[static_cast<uint8_t>(colour)], threadEntry);
        if (colourHook)
            colourHook(design, colour);
        used = 1;
    }
    // Only the list itself goes; its nodes now belong to the design's outline list. The conversion
    // branch has already set outlines to null.
    if (outlines)
        listDestroy(outlines, nullptr);
    if (outRect)
        *outRect = total;
    return 1;
}
