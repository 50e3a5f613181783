/*
 * Sweeps the punch context's working bitmap and hands the pixels that still qualify to
 * punchRegion, for a whole image, for one clicked colour or for one clicked region. The three
 * entry points share a path: prepareScan checks the design against the context and fills a Scan,
 * the driver adds its options, an active remap table is applied to the bitmap, and punchAt tests
 * positions. The two sweeping drivers end in finishScan, which reorders the objects or, after a
 * cancel, rebuilds the context. The context must therefore already exist and match the design's
 * image size.
 */
#include "imaging/autopunch.h"

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/stitchkind.h"
#include "imaging/punchcontext.h"
#include "imaging/punchregion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Carries the first option to imageAutoPunchOnParams, whose arguments have no place for it;
// punchAt sets it before calling punchRegion.
int32_t gOptionWord = 0;

// What every driver reads of the context and the design before it scans.
struct Scan {
    DesignRecord* design;
    // Borrowed from the punch context, one byte per pixel, row after row; finishScan frees that
    // context on a cancel, so the pointer must not be used after it.
    uint8_t* bitmap;
    int32_t width, height;
    int32_t background;
    // Cleared once in prepareScan and then passed to punchRegion throughout the scan, so what one
    // region leaves in it is there for the next.
    ThreadEntry entry;
    // Not set by prepareScan; the drivers fill these in after it succeeds.
    int32_t firstOption, secondOption;
};

// The common preparation; false when the call is refused.
bool prepareScan(DesignRecord* design, bool checkArea, int32_t background, Scan* scan)
{
    if (!design || !designIsValid(design) || !design->image)
        return false;
    int32_t width = 0, height = 0, limit = 0, contextBackground = 0, done = 0;
    uint8_t* bitmap = punchContextGet(&width, &height, &limit, &contextBackground, &done);
    if (!bitmap || width <= 0 || height <= 0)
        return false;
    threadEntryClear(&scan->entry);
    if (const StitchParams* band = designParamsForType(design, 2018)) {
        const float length = band->stitchLength;
        // The stitch length caps the punching width at 40: 55 becomes 40, while 12.5 stays.
        // Without such parameters the width set earlier remains in force.
        punchSetMaxWidth(length > 40.0f ? 40.0f : length);
    }
    // Written as a negated comparison so that a NaN size is refused as well.
    if (checkArea && (!(design->width >= 0.01f) || !(design->height >= 0.01f)))
        return false;
    // The bitmap and the design's image are later walked with one shared index, so differing sizes
    // would read or write past the smaller one.
    if (width != design->imageWidth || height != design->imageHeight)
        return false;
    scan->design = design;
    scan->bitmap = bitmap;
    scan->width = width;
    scan->height = height;
    // A background outside 0 to 253, such as -1, selects the one stored in the context.
    scan->background = background >= 0 && background <= 253 ? background : contextBackground;
    return true;
}

// The remap table as applied: values that would become done or region marks stay as they are, and
// done or region marks are never remapped.
void safeTable(const uint8_t* remap, uint8_t table[256])
{
    for (int32_t i = 0; i < 256; ++i)
        table[i] = remap[i] >= kPunchDoneMark ? static_cast<uint8_t>(i) : remap[i];
    // Set after the loop, because the loop may have given the marks other values; a remapped done
    // mark would make finished pixels eligible again.
    table[kPunchDoneMark] = kPunchDoneMark;
    table[kPunchRegionMark] = kPunchRegionMark;
}

// With restoreFirst the pixels not yet done go back to the design's image before the table is
// applied, so repeated calls do not compound. With 3 to 5 and 5 to 7 in the table, a second pass
// without restoring would turn an original 3 into 7.
void remapWorking(const Scan& scan, const uint8_t* remap, bool restoreFirst)
{
    uint8_t table[256];
    safeTable(remap, table);
    if (restoreFirst) {
        const uint8_t marker = kPunchDoneMark;
        imageRestoreUnpunched(scan.bitmap, scan.design->image, scan.width, scan.height, &marker);
    }
    punchRemapPixels(scan.bitmap, scan.width, scan.height, table, nullptr);
}

// The test of one scan position; the region punching's result.
int32_t punchAt(Scan& scan, int32_t column, int32_t row, bool filter, int32_t colour)
{
    // The index is computed in size_t because row times width can exceed 32 bits on a large image.
    // The pixel is read afresh at every visit, so marks set since the scan began are respected.
    const int32_t v = scan.bitmap[static_cast<size_t>(row) * static_cast<size_t>(scan.width) + column];
    if (v == scan.background || v == kPunchDoneMark || (filter && v != colour) || v >= kPunchColourLimit)
        return 0;
    EngRect rect{0, 0, 0, 0};
    gOptionWord = scan.firstOption;
    return punchRegion(scan.design, scan.firstOption, scan.secondOption ? 1 : 0, scan.bitmap, scan.width,
                       scan.height, scan.background, &scan.entry, column, row, &rect, imageAutoPunchOnThread,
                       imageAutoPunchOnParams);
}

// Outer count of a scan order: columns for orders 1 and 3, rows otherwise.
int32_t outerCount(const Scan& scan, int32_t order)
{
    return order == 1 || order == 3 ? scan.width : scan.height;
}

// Runs one colour's scan; false when the progress display cancelled it. base is the progress
// position of the colour's first outer step.
bool scanColour(Scan& scan, int32_t order, int32_t reverse, bool filter, int32_t colour, int32_t base,
                const PunchProgress* progress, bool displayOpen)
{
    const int32_t n = outerCount(scan, order);
    const int32_t inner = order == 1 || order == 3 ? scan.height : scan.width;
    const bool descending = order == 2 || order == 3;
    for (int32_t k = 0; k < n; ++k) {
        // Orders 2 and 3 run the outer index backwards. With n = 4 it goes 3, 2, 1, 0 and the
        // reported positions are base + 1 to base + 4; ascending orders report base + 0 to base +
        // 3.
        const int32_t o = descending ? n - 1 - k : k;
        if (progress) {
            // A display that failed to open counts as a cancel before the first pixel is tested.
            if (!displayOpen)
                return false;
            const int32_t position = base + (descending ? n - o : o);
            // Cancelling is possible between outer steps; a row or column once begun is finished.
            if (progress->step && progress->step(progress->user, position) != 0)
                return false;
        }
        for (int32_t m = 0; m < inner; ++m) {
            const int32_t t = reverse ? inner - 1 - m : m;
            if (order == 1 || order == 3)
                punchAt(scan, o, t, filter, colour);
            else
                punchAt(scan, t, o, filter, colour);
        }
    }
    return true;
}

// Returns false without a progress object, which is harmless because scanColour looks at the
// result only when there is one. A progress object without an open callback counts as open.
bool openDisplay(const PunchProgress* progress, int32_t range)
{
    if (!progress)
        return false;
    if (!progress->open)
        return true;
    return progress->open(progress->user, progress->caption ? progress->caption : "", range) != 0;
}

// The drivers call this even when opening failed, so a close callback must cope with a display
// that never opened.
void closeDisplay(const PunchProgress* progress)
{
    if (progress && progress->close)
        progress->close(progress->user);
}

// The per-colour text: the format with its "%d" replaced by the number.
std::string colourText(const char* format, int32_t number)
{
    // The format never reaches a printf function, so other percent signs stay plain text, and a
    // null format gives an empty string.
    std::string text = format ? format : "";
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// The end of a whole scan: a cancelled one starts the context afresh from the design; otherwise
// enclosing objects move behind what they enclose.
int32_t finishScan(DesignRecord* design, bool cancelled)
{
    if (cancelled) {
        uint8_t colours[32];
        // The colours filled in by the new initialisation are discarded. The design's object list
        // is not reordered on this path.
        punchContextFree();
        punchContextInit(design, colours);
        return -1;
    }
    // The start point is set again only when the reordering changed the sequence.
    if (imageAutoPunchReorder(design->objects, 0, nullptr))
        designSetStartPoint(design);
    return 0;
}

// Accepts a radial object with exactly two outlines or a line object whose single outline is
// closed. The box is meaningful only when the result is true, since the bounds are not fetched for
// other objects.
bool qualifiesForReorder(EngObject* object, EngRect* box)
{
    const int32_t outlines = listCountAll(object->outlines);
    bool kind = false;
    if (objIsRadial(object) && outlines == 2) {
        kind = true;
    } else if (objIsLine(object) && outlines == 1) {
        const PathNode* node = static_cast<const PathNode*>(listFirst(object->outlines, nullptr));
        kind = node && node->path && pathIsClosed(node->path);
    }
    return kind && objBounds(object, box);
}

bool sameRect(const EngRect& a, const EngRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// A null table and an identity table both count as inactive; the drivers then skip the remap and
// any restoring that goes with it.
int32_t imageRemapIsActive(const uint8_t* table)
{
    if (!table)
        return 0;
    for (int32_t i = 0; i < 256; ++i)
        if (table[i] != i)
            return 1;
    return 0;
}

// Without a marker the whole source is copied; with one, work pixels equal to it are kept. Both
// buffers must hold width times height bytes.
void imageRestoreUnpunched(uint8_t* work, const uint8_t* source, int32_t width, int32_t height,
                           const uint8_t* marker)
{
    if (!work || !source || width <= 0 || height <= 0)
        return;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!marker) {
        std::memcpy(work, source, total);
        return;
    }
    for (size_t i = 0; i < total; ++i)
        if (work[i] != *marker)
            work[i] = source[i];
}

int32_t imageAutoPunchOnThread(DesignRecord*, int32_t)
{
    return 0;
}

// Edits the parameters in place: a nonzero option turns splitting off, while zero leaves the
// setting as it came. The result is 1 either way.
int32_t imageAutoPunchOnParams(StitchParams* params, DesignRecord*)
{
    if (params && gOptionWord != 0)
        params->splitLongStitches = 0;
    return 1;
}

int32_t imageAutoPunchAll(DesignRecord* design, int32_t order, int32_t reverse, int32_t background,
                          int32_t count, const int32_t* list, const uint8_t* remap, int32_t firstOption,
                          int32_t secondOption, const PunchProgress* progress)
{
    // Even the one pass over every colour reads the list's first entry.
    if (!list)
        return -1;
    Scan scan{};
    if (!prepareScan(design, true, background, &scan))
        return -1;
    scan.firstOption = firstOption;
    scan.secondOption = secondOption;
    if (count > 0 && imageRemapIsActive(remap))
        remapWorking(scan, remap, false);
    // A count below 1 means one unfiltered pass over all colours. The first list entry must still
    // be within 0 to 255 and differ from the background, or that pass is skipped.
    const bool filter = count > 0;
    if (count < 1)
        count = 1;
    order = order >= 0 && order <= 3 ? order : 0;
    const int32_t n = outerCount(scan, order);
    // The range covers every listed colour: 3 colours over 200 rows give 600, and the second
    // starts at 200. A skipped colour keeps its share, so the position jumps over it.
    const bool displayOpen = openDisplay(progress, count * n);
    bool cancelled = false;
    for (int32_t i = 0; i < count && !cancelled; ++i) {
        const int32_t colour = list[i];
        if (colour < 0 || colour > 255 || colour == scan.background)
            continue;
        if (progress && progress->setText)
            progress->setText(progress->user, colourText(progress->colourFormat, colour + 1).c_str());
        cancelled = !scanColour(scan, order, reverse, filter, colour, i * n, progress, displayOpen);
    }
    closeDisplay(progress);
    return finishScan(design, cancelled);
}

int32_t imageAutoPunchOneColor(DesignRecord* design, int32_t column, int32_t row, int32_t order,
                               int32_t reverse, int32_t background, const uint8_t* remap, int32_t firstOption,
                               int32_t secondOption, const PunchProgress* progress)
{
    Scan scan{};
    if (!prepareScan(design, false, background, &scan))
        return -1;
    if (column < 0 || column >= scan.width || row < 0 || row >= scan.height)
        return -1;
    scan.firstOption = firstOption;
    scan.secondOption = secondOption;
    const size_t clicked = static_cast<size_t>(row) * static_cast<size_t>(scan.width) + column;
    int32_t colour = scan.bitmap[clicked];
    if (colour >= kPunchColourLimit || colour == scan.background || colour == kPunchDoneMark)
        return -1;
    if (imageRemapIsActive(remap)) {
        remapWorking(scan, remap, true);
        // If the table turns 4 into 9, a click on a 4 scans for 9, which includes pixels that were
        // 9 already and stayed so.
        colour = scan.bitmap[clicked]; // the colour the clicked region has now
    }
    order = order >= 0 && order <= 3 ? order : 0;
    const bool displayOpen = openDisplay(progress, outerCount(scan, order));
    const bool cancelled = !scanColour(scan, order, reverse, true, colour, 0, progress, displayOpen);
    closeDisplay(progress);
    return finishScan(design, cancelled);
}

// Punches at the given position alone, whatever its colour, and does not reorder the objects or
// set the start point afterwards. It returns 0 when punchRegion reports a nonzero result and -1
// otherwise.
int32_t imageAutoPunchRegion(DesignRecord* design, int32_t column, int32_t row, int32_t background,
                             const uint8_t* remap, int32_t firstOption, int32_t secondOption)
{
    Scan scan{};
    if (!prepareScan(design, false, background, &scan))
        return -1;
    if (column < 0 || column >= scan.width || row < 0 || row >= scan.height)
        return -1;
    scan.firstOption = firstOption ? 1 : 0;
    scan.secondOption = secondOption;
    if (imageRemapIsActive(remap))
        remapWorking(scan, remap, true);
    return punchAt(scan, column, row, false, 0) ? 0 : -1;
}

// Moves a qualifying object to just after the last later object whose bounds lie within its own.
// If A encloses B and D, the list A, B, C, D becomes B, A, C, D and then B, C, D, A. Returns 1
// when something moved; rect is written only then, with the union of the moved objects' boxes.
int32_t imageAutoPunchReorder(ItemList* objects, int32_t start, EngRect* rect)
{
    const int32_t n = listCountAll(objects);
    if (n <= start)
        return 0;
    bool moved = false;
    EngRect all{0, 0, -1, -1};
    for (int32_t i = start < 0 ? 0 : start; i < n;) {
        EngObject* p = static_cast<EngObject*>(listNth(objects, nullptr, i));
        EngRect box;
        if (!p || !qualifiesForReorder(p, &box)) {
            ++i;
            continue;
        }
        for (int32_t j = i + 1; j < n; ++j) {
            EngObject* q = static_cast<EngObject*>(listNth(objects, nullptr, j));
            EngRect inner;
            if (!q || !objBounds(q, &inner) || !rectInRect(&inner, &box, 0.0, 0.0))
                continue;
            if (sameRect(inner, box)) {
                // A closed line of the same box stays after the fill; and an object of the same box
                // that would itself move is no reason to move, or the two would swap for ever.
                EngRect other;
                if (objIsLine(q) || qualifiesForReorder(q, &other))
                    continue;
            }
            // The remove and insert calls name no position; they act on the current item, which
            // the listContains call before each one selects.
            if (!listContains(objects, nullptr, p) || !listRemoveCurrent(objects))
                return 0;
            if (!listContains(objects, nullptr, q) || !listInsertAfter(objects, p))
                return 0;
            // The first move assigns the box, so the placeholder rectangle never enters the union.
            if (moved)
                rectUnion(&all, all, box);
            else
                all = box;
            moved = true;
        }
        // After a move another object has slid into place i, so the index stays and that object is
        // examined next.
        if (listNth(objects, nullptr, i) == p)
            ++i;
    }
    if (moved && rect)
        *rect = all;
    return moved ? 1 : 0;
}
