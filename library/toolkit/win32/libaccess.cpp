// Library access for the lettering: font headers, glyphs and emblem records of the registered
// managers' current libraries, and glyphs made from designs.
#include "library/toolkit/win32/libaccess.h"

#include "engine/prepare/railfill.h"
#include "engine/records/design.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "library/glyph.h"
#include "library/libcurrent.h"
#include "library/libfile.h"
#include "library/libitem.h"
#include "library/objrecord.h"
#include "library/toolkit/win32/libmgr.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The metrics handed out by libFontCurrentMetrics and libFontHeaderOf.
FontMetrics gCurrentMetrics;
FontMetrics gHeaderMetrics;

const int kStrokeType = 2;
const int kGuideMark = 8; // the glyph's reserved word when the caller marks it

LibFile* currentFontLibrary()
{
    LibMgr* manager = libFontManager();
    return manager ? libMgrCurrentLibrary(manager) : nullptr;
}

// The library of the choice: `path` of the font manager's folder opened read-only (opened true),
// else the current font library.
LibFile* chosenFontLibrary(const char* path, bool* opened)
{
    *opened = false;
    if (!path)
        return currentFontLibrary();
    LibFile* lib = libMgrOpenLibraryAt(libFontManager(), path);
    *opened = lib != nullptr;
    return lib;
}

void releaseChosen(LibFile* lib, bool opened)
{
    if (opened)
        libMgrCloseLibrary(libFontManager(), lib);
}

// The font kind of the header in slot 1, its metrics into `metrics`; 0 when it does not read.
int readHeader(LibFile* lib, FontMetrics* metrics)
{
    LibEntry* slot = lib ? libEntryAt(lib, 1) : nullptr;
    const uint8_t* data = slot ? libEntryData(lib, slot) : nullptr;
    return data ? fontHeaderRead(data, slot->dataLength, metrics) : 0;
}

bool finitePositive(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// Scales the node's points and recomputes its rectangle.
void scaleNode(PathNode* node, const float* box, float sx, float sy)
{
    if (node->path && node->path->points)
        pointsScale(node->path->points, node->path->count, box[0], box[1], sx, sy);
    nodeRefreshRect(node);
}

bool isRailKind(int type)
{
    return (type >= 2027 && type <= 2032) || type == 2089;
}

// A node of the points (type, attribute), scaled; null when it cannot be made.
PathNode* railNode(const PointF* points, int count, int type, int16_t attribute, const float* box, float sx,
                   float sy)
{
    PathNode* node = points && count > 0 ? nodeNewFromPointsF(points, count, type, attribute) : nullptr;
    if (node)
        scaleNode(node, box, sx, sy);
    return node;
}

// The stroke of an object whose outlines are copied: its outline nodes into the first list, the
// live guides (1003) of its second list into the second. A failed copy ends that list.
void copyOutlines(GlyphStroke* stroke, EngObject* object, const float* box, float sx, float sy)
{
    for (void* item : itemListItems(object->outlines)) {
        PathNode* copy = nodeNewFromPathCopy(static_cast<PathNode*>(item)->path);
        if (!copy)
            break;
        scaleNode(copy, box, sx, sy);
        if (glyphStrokeAddRail(stroke, copy) != 0) {
            nodeFree(copy);
            break;
        }
    }
    for (void* item : itemListItems(object->refNodes)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (!nodeIsLive(node) || !node->path || node->path->type != kGuidePathType)
            continue;
        PathNode* copy = nodeNewFromPathCopy(node->path);
        if (!copy)
            break;
        scaleNode(copy, box, sx, sy);
        if (glyphStrokeAddGuide(stroke, copy) != 0) {
            nodeFree(copy);
            break;
        }
    }
}

// The stroke of a centre-line object: its two rails and centre line. False when the object has no
// live outline, the rails cannot be made or a node cannot be made.
bool addRails(GlyphStroke* stroke, EngObject* object, const float* box, float sx, float sy)
{
    PathNode* first = static_cast<PathNode*>(listFirst(object->outlines, nodeIsLive));
    if (!first || !first->path)
        return false;
    const int16_t attribute = first->path->attribute;
    const StitchParams params = object->primary->params;
    int closed1 = 0, closed2 = 0, count1 = 0, count2 = 0, centreCount = 0;
    PointF *rail1 = nullptr, *rail2 = nullptr, *centre = nullptr;
    if (!objRailPiecesFromCentreLine(object, params.extraLength1, params.extraValue4, params.extraOption3 & 2,
                                     &closed1, &rail1, &count1, &closed2, &rail2, &count2, &centre,
                                     &centreCount))
        return false;
    PathNode* nodes[3] = {railNode(rail1, count1, closed1 ? 1006 : 1005, attribute, box, sx, sy),
                          railNode(rail2, count2, closed2 ? 1006 : 1005, attribute, box, sx, sy),
                          railNode(centre, centreCount, kGuidePathType, attribute, box, sx, sy)};
    std::free(rail1);
    std::free(rail2);
    std::free(centre);
    bool made = nodes[0] && nodes[1] && nodes[2];
    for (PathNode*& node : nodes) {
        if (made && glyphStrokeAddRail(stroke, node) == 0)
            node = nullptr;
        else
            made = false;
        if (node)
            nodeFree(node);
    }
    return made;
}

// The glyph's strokes from the design's objects (in list order): 1 when at least one object was
// taken.
int addStrokes(Glyph* glyph, DesignRecord* design, int selectedOnly, const float* box, float sx, float sy)
{
    int taken = 0;
    for (void* item : itemListItems(design->objects)) {
        if (!(selectedOnly ? objSelectedWithOutlines(item) : objHasOutlines(item)))
            continue;
        EngObject* object = static_cast<EngObject*>(item);
        GlyphStroke* stroke = glyphStrokeNew(kStrokeType);
        if (!stroke)
            break;
        PathPoint start{}, end{};
        objEndPoints(object, &start, &end);
        pointsScale(&start, 1, box[0], box[1], sx, sy);
        pointsScale(&end, 1, box[0], box[1], sx, sy);
        glyphStrokeSetEnds(stroke, &start, &end);
        if (object->primary && isRailKind(object->primary->type)) {
            if (!addRails(stroke, object, box, sx, sy)) {
                glyphStrokeFree(stroke);
                break;
            }
        } else {
            copyOutlines(stroke, object, box, sx, sy);
        }
        if (glyphAddStroke(glyph, stroke) != 0) {
            glyphStrokeFree(stroke);
            break;
        }
        ++taken;
    }
    return taken > 0;
}

// The glyph as a kind-2 item, or null.
LibraryItem* glyphItem(const Glyph* glyph)
{
    uint32_t size = glyphToBlob(glyph, nullptr);
    uint8_t* blob = size ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    if (!blob)
        return nullptr;
    glyphToBlob(glyph, blob);
    LibraryItem* item = libItemNew(LIB_ITEM_GLYPH, size, blob);
    std::free(blob);
    return item;
}

} // namespace

ObjectRecord* libCurrentEmblemRecord(char* nameOut)
{
    uint32_t length = 0;
    const uint8_t* data = libMgrSelectedData(libEmblemManager(), nameOut, &length);
    return data ? objectRecordFromItem(data, length) : nullptr;
}

FontMetrics* libFontCurrentMetrics(int* kindOut)
{
    int kind = readHeader(currentFontLibrary(), &gCurrentMetrics);
    if (kindOut)
        *kindOut = kind;
    return kind ? &gCurrentMetrics : nullptr;
}

int libFontSetMetrics(const FontMetrics* metrics, int kind)
{
    LibFile* lib = currentFontLibrary();
    if (!lib || !metrics)
        return 0;
    LibraryItem* item = fontHeaderMake(metrics, kind);
    if (!item)
        return 0;
    int stored = libMgrStoreItem(lib, libEntryAt(lib, 1), item) == 0;
    libItemFree(item);
    return stored ? 1 : 0;
}

int libFontState()
{
    LibFile* lib = currentFontLibrary();
    if (!lib)
        return 0;
    LibEntry* slot = libEntryAt(lib, 1);
    const uint8_t* data = slot ? libEntryData(lib, slot) : nullptr;
    LibraryItem* header = data ? libItemDup(data, slot->dataLength) : nullptr;
    bool flagged =
        header && fontHeaderRead(header, libItemSize(header), nullptr) && fontHeaderHasGlyphs(header);
    libItemFree(header);
    if (!flagged)
        return 1;
    LibEntry* selected = libMgrSelectedEntry(lib);
    return selected && selected->dataLength > 0 ? 7 : 3;
}

Glyph* libFontGlyph(const char* path, int code)
{
    bool opened = false;
    LibFile* lib = chosenFontLibrary(path, &opened);
    LibEntry* slot = lib ? libEntryAt(lib, code + 1) : nullptr;
    const uint8_t* data = slot ? libEntryData(lib, slot) : nullptr;
    LibraryItem* item = data ? libItemDup(data, slot->dataLength) : nullptr;
    Glyph* glyph = nullptr;
    if (item && libItemKind(item) == LIB_ITEM_GLYPH && libItemPayload(item))
        glyph = glyphFromBlob(libItemPayload(item), libItemPayloadSize(item), uint32_t(code));
    libItemFree(item);
    releaseChosen(lib, opened);
    return glyph;
}

FontMetrics* libFontHeaderOf(const char* path, int* kindOut)
{
    bool opened = false;
    LibFile* lib = chosenFontLibrary(path, &opened);
    int kind = readHeader(lib, &gHeaderMetrics);
    releaseChosen(lib, opened);
    if (kindOut)
        *kindOut = kind;
    return kind ? &gHeaderMetrics : nullptr;
}

int libFontAddGlyphFromDesign(DesignRecord* design, const float* box, int selectedOnly, int markWord)
{
    int kind = 0;
    const FontMetrics* metrics = libFontCurrentMetrics(&kind);
    LibFile* lib = currentFontLibrary();
    LibEntry* selected = libMgrSelectedEntry(lib);
    if (!design || !box || !metrics || !selected)
        return 0;
    // The box maps onto the cell only when it has a size.
    if (!finitePositive(box[2]) || !finitePositive(box[3]))
        return 0;
    const int code = libMgrEntryCode(lib, selected);
    const float sx = metrics->width / box[2], sy = metrics->height / box[3];
    Glyph* glyph = glyphNew(kStrokeType, uint32_t(code));
    if (!glyph)
        return 0;
    glyph->reserved = markWord ? kGuideMark : 0;
    LibraryItem* item = addStrokes(glyph, design, selectedOnly, box, sx, sy) ? glyphItem(glyph) : nullptr;
    glyphFree(glyph);
    if (!item)
        return 0;
    int stored = libMgrStoreItem(lib, selected, item) == 0;
    libItemFree(item);
    if (!stored)
        return 0;
    // The character's flag in the header of slot 1, in place.
    LibEntry* slot = libEntryAt(lib, 1);
    uint8_t* data = slot ? libEntryData(lib, slot) : nullptr;
    if (data && fontHeaderRead(data, slot->dataLength, nullptr))
        fontHeaderMarkGlyph(reinterpret_cast<LibraryItem*>(data), code);
    return 1;
}

int objHasOutlines(void* object)
{
    EngObject* o = static_cast<EngObject*>(object);
    return o && o->outlines && listCount(o->outlines, nullptr) > 0 ? 1 : 0;
}

int objSelectedWithOutlines(void* object)
{
    return objHasOutlines(object) && static_cast<EngObject*>(object)->state == 2 ? 1 : 0;
}

void pointsScale(PathPoint* points, int count, float x0, float y0, float sx, float sy)
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x = (points[i].x - x0) * sx;
        points[i].y = (points[i].y - y0) * sy;
    }
}
