// Script records: the Script and its menus, items, palettes, images, libraries and macros.
#include "library/toolkit/scriptrec.h"

#include "imaging/bmp.h"
#include "library/libreader.h"
#include "library/toolkit/scriptmacro.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{

// A null on either side never matches, so cpMenuFind passes over a menu that has no name.
bool nameEquals(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The cast works because links is the first member of the record. The colours lie behind the
// header in the same block, so freeing the palette takes them with it.
int freePalette(CircNode* node, void*)
{
    auto* palette = reinterpret_cast<ScriptPalette*>(node);
    std::free(palette->name);
    std::free(palette);
    return 0;
}

int freeMenuNode(CircNode* node, void*)
{
    cpMenuFree(reinterpret_cast<CpMenu*>(node));
    return 0;
}

// The image's kind is the only record of what loaded points to, so it must not change while
// something is loaded. Clearing loaded afterwards marks the image as not loaded.
void freeLoaded(ScriptImage* image)
{
    if (!image->loaded)
        return;
    if (image->kind == kImageMetafile) {
        auto* meta = static_cast<LoadedMetafile*>(image->loaded);
        if (meta->release)
            meta->release(meta->metafile);
    } else {
        auto* bitmap = static_cast<LoadedBitmap*>(image->loaded);
        std::free(bitmap->rows);
        std::free(bitmap->palette);
    }
    std::free(image->loaded);
    image->loaded = nullptr;
}

// The menu's switch-group block: starts, the closing bound and two zero arrays of groups + 1 each.
uint16_t* groupBlockCopy(const CpMenu* menu)
{
    // Each part has one value more than there are groups, for the closing bound: with groupCount 2
    // that is n = 3 and a block of 9 values, of which only the first 3 are copied and the other 6
    // stay zero.
    size_t n = static_cast<size_t>(menu->groupCount) + 1;
    auto* block = static_cast<uint16_t*>(std::calloc(3 * n, sizeof(uint16_t)));
    // A menu without groupStarts still gets a zeroed block, so a null result means only that
    // memory failed.
    if (block && menu->groupStarts)
        std::memcpy(block, menu->groupStarts, n * sizeof(uint16_t));
    return block;
}

} // namespace

int cpItemHasPlanes(uint8_t type)
{
    return type == kItemButton || type == kItemSwitch || type == kItemBackground || type == kItemSwitchGroup;
}

// Plane items vary in length with planeCount, so copying one by sizeof(CpPlaneItem) would lose its
// planes. The type and, for plane items, planeCount must be set before this is called.
size_t cpItemSize(const CpItem* item)
{
    if (cpItemHasPlanes(item->type))
        return sizeof(CpPlaneItem) + reinterpret_cast<const CpPlaneItem*>(item)->planeCount * sizeof(CpPlane);
    return sizeof(CpColorItem);
}

// A byte copy of a Script fails this test, because its self field still holds the address of the
// original.
int scriptIsValid(const Script* script)
{
    return script && script->self == script && script->tag == kScriptTag;
}

// The libraryArray stays null here, which is why the code that walks or counts libraries tests it
// first. The cached element pointers and counts also stay zero until scriptRefreshArrays runs.
Script* scriptNew(const char* name)
{
    auto* script = static_cast<Script*>(std::calloc(1, sizeof(Script)));
    if (!script)
        return nullptr;
    script->macroArray = recArrayNew(0, sizeof(ScriptMacro));
    script->imageArray = recArrayNew(0, sizeof(ScriptImage));
    // One array may exist when the other failed, so both go through recArrayFree before the record
    // is dropped.
    if (!script->macroArray || !script->imageArray) {
        recArrayFree(&script->macroArray);
        recArrayFree(&script->imageArray);
        std::free(script);
        return nullptr;
    }
    script->self = script;
    script->tag = kScriptTag;
    script->name = name;
    return script;
}

// The script is used without a validity test, so it must not be null. The cached pointers are
// snapshots that go out of date when an array's storage moves, so call this after adding or
// removing records.
void scriptRefreshArrays(Script* script)
{
    script->macros = static_cast<ScriptMacro*>(recArrayGetAt(script->macroArray, 0));
    script->macroCount = script->macroArray ? script->macroArray->count : 0;
    script->images = static_cast<ScriptImage*>(recArrayGetAt(script->imageArray, 0));
    script->imageCount = script->imageArray ? script->imageArray->count : 0;
    script->libraries = static_cast<ScriptLibrary*>(recArrayGetAt(script->libraryArray, 0));
    script->libraryCount = script->libraryArray ? script->libraryArray->count : 0;
}

// The return value is 0 for a rejected script as well as for a freed one. The name is not freed,
// since scriptNew only stored the caller's pointer.
int scriptFree(Script* script)
{
    if (!scriptIsValid(script))
        return 0;
    clistWalk(&script->palettes, freePalette, nullptr);
    // Templates and their instances may be freed in either order: an instance skips the shared
    // texts by its flags and never reads them.
    clistWalk(&script->menus, freeMenuNode, nullptr);
    // Images may hold libraryData pointers into the memory of these readers. The image loop below
    // neither reads nor frees libraryData, so the readers can be closed first.
    for (int i = 0; script->libraryArray && i < script->libraryArray->count; i++) {
        auto* library = static_cast<ScriptLibrary*>(recArrayGetAt(script->libraryArray, i));
        std::free(library->name);
        libReaderClose(library->reader);
    }
    recArrayFree(&script->libraryArray);
    for (int i = 0; script->imageArray && i < script->imageArray->count; i++) {
        auto* image = static_cast<ScriptImage*>(recArrayGetAt(script->imageArray, i));
        std::free(image->name);
        std::free(image->path);
        freeLoaded(image);
    }
    recArrayFree(&script->imageArray);
    for (int i = 0; script->macroArray && i < script->macroArray->count; i++)
        scriptMacroClear(static_cast<ScriptMacro*>(recArrayGetAt(script->macroArray, i)));
    recArrayFree(&script->macroArray);
    script->self = nullptr;
    std::free(script);
    return 0;
}

CpMenu* cpMenuNew(int rows, int columns)
{
    if (rows < 1 || columns < 1 || rows * columns > 65535)
        return nullptr;
    size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    // Header and cell pointers share one zeroed block, so each cell starts out empty. A 4 x 5 menu
    // has room for 20 pointers behind the header.
    auto* menu = static_cast<CpMenu*>(std::calloc(1, sizeof(CpMenu) + cells * sizeof(CpItem*)));
    if (!menu)
        return nullptr;
    menu->rows = static_cast<uint16_t>(rows);
    menu->columns = static_cast<uint16_t>(columns);
    return menu;
}

void cpItemFree(CpItem* item)
{
    if (!item)
        return;
    // This bit alone exempts all texts of the item. The flags on single planes and on the style
    // count only for an item without it.
    if (!(item->state & kItemOfInstance)) {
        if (cpItemHasPlanes(item->type)) {
            CpPlane* planes = cpItemPlanes(item);
            int n = reinterpret_cast<CpPlaneItem*>(item)->planeCount;
            for (int i = 0; i < n; i++)
                if (!(planes[i].flags & kPlaneSharedTip))
                    std::free(planes[i].tip);
        } else {
            auto* color = reinterpret_cast<CpColorItem*>(item);
            if (!(color->flags & kColorSharedStyle))
                std::free(color->style);
        }
    }
    std::free(item);
}

void cpMenuFree(CpMenu* menu)
{
    if (!menu)
        return;
    std::free(menu->name);
    // The fields groupSecond and groupThird point into this same block, so they must not be freed
    // separately.
    std::free(menu->groupStarts);
    if (!(menu->instanceFlags & kMenuInstance))
        std::free(menu->title);
    // The cell pointers lie inside the menu's own block, so the items have to go before the menu
    // does.
    CpItem** cells = cpMenuCells(menu);
    for (int i = 0; i < cpMenuCellCount(menu); i++)
        cpItemFree(cells[i]);
    std::free(menu);
}

// The first match in list order wins, so a later menu with the same name, or one differing only in
// case, is not found. The walk ends at menuCount or on coming back to the head, whichever is
// first.
CpMenu* cpMenuFind(Script* script, const char* name)
{
    if (!scriptIsValid(script) || !name || !script->menus)
        return nullptr;
    CircNode* node = script->menus;
    for (int i = 0; i < script->menuCount; i++, node = node->next) {
        auto* menu = reinterpret_cast<CpMenu*>(node);
        if (nameEquals(menu->name, name))
            return menu;
        if (node->next == script->menus)
            break;
    }
    return nullptr;
}

// The header, group starts and items are copied, but title, tips and styles remain the template's.
// The template must therefore outlive its instances, since releasing it frees texts they still
// point to. The new name is not checked against existing ones.
CpMenu* cpMenuInstantiate(Script* script, const char* templateName, const char* newName)
{
    CpMenu* tmpl = cpMenuFind(script, templateName);
    if (!tmpl || !newName)
        return nullptr;
    int cells = cpMenuCellCount(tmpl);
    CpMenu* menu = cpMenuNew(tmpl->rows, tmpl->columns);
    if (!menu)
        return nullptr;
    // Only the header is copied, not the cell pointers behind it. The new cells stay null until
    // filled, so a failure halfway does not free items of the template.
    std::memcpy(menu, tmpl, sizeof(CpMenu));
    menu->links.prev = menu->links.next = nullptr;
    menu->panel = nullptr;
    menu->instanceFlags |= kMenuInstance;
    // These pointers still belong to the template after the copy. They are cleared before anything
    // can fail, or cpMenuFree would free the template's name and group block.
    menu->name = nullptr;
    menu->groupStarts = menu->groupSecond = menu->groupThird = nullptr;
    size_t nameSize = std::strlen(newName) + 1;
    menu->name = static_cast<char*>(std::malloc(nameSize));
    if (menu->name)
        std::memcpy(menu->name, newName, nameSize);
    menu->groupStarts = groupBlockCopy(tmpl);
    bool ok = menu->name && menu->groupStarts;
    if (ok) {
        // With groupCount 2, n is 3: the second array starts at value 3 of the block and the third
        // at value 6.
        size_t n = static_cast<size_t>(menu->groupCount) + 1;
        menu->groupSecond = menu->groupStarts + n;
        menu->groupThird = menu->groupStarts + 2 * n;
    }
    CpItem** from = cpMenuCells(tmpl);
    CpItem** to = cpMenuCells(menu);
    for (int i = 0; ok && i < cells; i++) {
        if (!from[i])
            continue;
        size_t size = cpItemSize(from[i]);
        to[i] = static_cast<CpItem*>(std::malloc(size));
        if (!to[i]) {
            ok = false;
            break;
        }
        std::memcpy(to[i], from[i], size);
        // The copied handle is that of the template's window; the new item has none yet.
        to[i]->window = nullptr;
        // Marked right after the copy, so that if a later cell fails, cpMenuFree leaves this
        // item's texts to the template.
        to[i]->state |= kItemOfInstance;
        if (cpItemHasPlanes(to[i]->type)) {
            CpPlane* planes = cpItemPlanes(to[i]);
            for (int p = 0; p < reinterpret_cast<CpPlaneItem*>(to[i])->planeCount; p++)
                planes[p].flags |= kPlaneSharedTip;
        } else {
            reinterpret_cast<CpColorItem*>(to[i])->flags |= kColorSharedStyle;
        }
    }
    if (!ok) {
        cpMenuFree(menu); // an instance: the shared title stays with the template
        return nullptr;
    }
    // Linking comes last, so a half-built menu never shows up in the script's list or count.
    clistInsertAfter(&script->menus, nullptr, &menu->links);
    script->menuCount++;
    return menu;
}

// A menu that clistRemove does not report as removed is neither counted off nor freed. The result
// is 0 either way, so the caller can't tell the cases apart.
int cpMenuRelease(Script* script, CpMenu* menu)
{
    if (!scriptIsValid(script) || !menu)
        return 0;
    if (clistRemove(&script->menus, &menu->links) == 0) {
        script->menuCount--;
        cpMenuFree(menu);
    }
    return 0;
}

int cpMenuGetRect(Script* script, const char* name, int* x, int* y, int* width, int* height)
{
    CpMenu* menu = cpMenuFind(script, name);
    if (!menu)
        return 0;
    *x = menu->x;
    *y = menu->y;
    *width = menu->width;
    *height = menu->height;
    return 0;
}

// The function must not release the menu that follows its own, because the address of that one is
// already held for the next step.
int scriptForEachMenu(Script* script, ScriptMenuFn fn, void* user)
{
    if (!scriptIsValid(script) || !fn || !script->menus)
        return 0;
    CircNode* node = script->menus;
    do {
        CircNode* next = node->next; // the function may release its menu
        if (fn(script, reinterpret_cast<CpMenu*>(node), user))
            return 1;
        node = next;
    } while (script->menus && node != script->menus);
    return 0;
}

// The tag is handed to fn unread. Cells and count are read again on each step, so fn may empty a
// cell but must not free the menu.
int cpMenuForEachItem(void* tag, CpMenu* menu, CpItemFn fn, void* user)
{
    if (!menu || !fn)
        return 0;
    CpItem** cells = cpMenuCells(menu);
    for (int i = 0; i < cpMenuCellCount(menu); i++)
        if (cells[i] && fn(tag, menu, cells[i], user))
            return 1;
    return 0;
}

// Number 1 is record 0. A plane slot of 0, meaning no image, gives null here.
ScriptImage* scriptImageAt(Script* script, int number)
{
    if (!scriptIsValid(script) || number < 1)
        return nullptr;
    return static_cast<ScriptImage*>(recArrayGetAt(script->imageArray, number - 1));
}

int scriptImageSize(const ScriptImage* image, int* width, int* height)
{
    if (!image || image->kind != kImageBitmap)
        return 0;
    // Library data takes precedence over a loaded bitmap, so such an image has a size before it is
    // loaded.
    if (image->libraryData) {
        int32_t w = 0, rowBytes = 0, h = 0, bits = 0;
        const uint8_t* table = nullptr;
        const uint8_t* pixels = nullptr;
        // The sign is tested before the cast, as a negative size would turn into a huge size_t.
        if (image->librarySize <= 0 ||
            bmpParseMemory(image->libraryData, static_cast<size_t>(image->librarySize), &w, &rowBytes, &h,
                           &bits, &table, &pixels) != 0)
            return 0;
        *width = w;
        *height = h < 0 ? -h : h;
        return 1;
    }
    if (!image->loaded)
        return 0;
    const auto* bitmap = static_cast<const LoadedBitmap*>(image->loaded);
    *width = bitmap->width;
    *height = bitmap->height;
    return 1;
}

int scriptImageLoadBitmap(ScriptImage* image)
{
    if (!image || image->kind != kImageBitmap)
        return 0;
    if (image->loaded)
        return 1;
    if (!image->path)
        return 0;
    uint8_t* rows = nullptr;
    uint8_t* palette = nullptr;
    int32_t width = 0, height = 0, bits = 0;
    if (bmpLoad(image->path, 1, &rows, &width, &height, &bits, &palette) != kBmpOk)
        return 0;
    auto* bitmap = static_cast<LoadedBitmap*>(std::calloc(1, sizeof(LoadedBitmap)));
    // The record keeps both dimensions in 16 bits: a width of 70000 would be stored as 4464. Rows
    // and palette are still owned here, so this exit frees them; after it they belong to the
    // record and freeLoaded releases them.
    if (!bitmap || width < 1 || height < 1 || width > 65535 || height > 65535) {
        std::free(bitmap);
        std::free(rows);
        std::free(palette);
        return 0;
    }
    bitmap->width = static_cast<uint16_t>(width);
    bitmap->height = static_cast<uint16_t>(height);
    bitmap->bits = static_cast<uint16_t>(bits);
    bitmap->rows = rows;
    bitmap->palette = palette;
    image->loaded = bitmap;
    return 1;
}

int cpItemGetRect(Script* script, CpItem* item, int* x, int* y, int* width, int* height)
{
    if (!item)
        return 0;
    *x = item->x;
    *y = item->y;
    *width = item->width;
    *height = item->height;
    // One zero dimension is enough to replace both: an item of 40 x 0 with a 64 x 32 bitmap
    // becomes 64 x 32.
    if (!cpItemHasPlanes(item->type) || (item->width != 0 && item->height != 0))
        return 0;
    if (reinterpret_cast<CpPlaneItem*>(item)->planeCount < 1)
        return 0;
    int w = 0, h = 0;
    if (scriptImageSize(scriptImageAt(script, cpItemPlanes(item)[0].slot[0]), &w, &h)) {
        *width = w;
        *height = h;
    }
    return 0;
}
