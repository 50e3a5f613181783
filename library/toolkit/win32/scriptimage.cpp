// Loading and drawing the images of script menus, the global macro resource and the error box.
#include "library/toolkit/win32/scriptimage.h"

#include "imaging/bmp.h"
#include "imaging/metafile.h"
#include "imaging/win32/bmpwin.h"
#include "imaging/win32/dibsection.h"
#include "imaging/win32/emf.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Serves both as LoadedMetafile::release and as the free function of kScriptMetafiles, so code
// that knows the metafile only as a void pointer can still delete it the right way.
void releaseMetafile(void* metafile)
{
    emfFree(static_cast<HENHMETAFILE>(metafile));
}

// Loads one image when it is not loaded yet; a failure leaves it unloaded.
void loadImage(ScriptImage* image)
{
    if (!image || image->loaded)
        return;
    if (image->kind == kImageBitmap) {
        scriptImageLoadBitmap(image); // library data is drawn where it lies
        return;
    }
    HENHMETAFILE metafile = nullptr;
    // Library bytes come first here and the path is used only when there are none;
    // scriptMetafileByName asks in the opposite order.
    if (image->libraryData && image->librarySize > 0)
        metafile = emfFromBytes(image->libraryData, static_cast<size_t>(image->librarySize));
    else if (image->path)
        metafile = emfLoadFile(image->path);
    if (!metafile)
        return;
    auto* loaded = static_cast<LoadedMetafile*>(std::malloc(sizeof(LoadedMetafile)));
    // Until the record exists nothing owns the handle, so it is deleted here; the image stays
    // unloaded and a later call tries again.
    if (!loaded) {
        emfFree(metafile);
        return;
    }
    loaded->metafile = metafile;
    loaded->release = releaseMetafile;
    image->loaded = loaded;
}

// Visitor run by cpMenuForEachItem. A slot number of 0 means no image and is skipped, and a
// metafile named by several planes is read once, because loadImage returns early when loaded is
// set.
int loadItemImages(void* script, CpMenu*, CpItem* item, void*)
{
    if (!cpItemHasPlanes(item->type))
        return 0;
    CpPlane* planes = cpItemPlanes(item);
    for (int p = 0; p < reinterpret_cast<CpPlaneItem*>(item)->planeCount; p++)
        for (uint16_t number : planes[p].slot)
            if (number)
                loadImage(scriptImageAt(static_cast<Script*>(script), number));
    return 0;
}

// Fits scriptMetafileByName to the cache's loader signature. The const has to be cast away because
// the lookup marks the image as used in the script.
void* loadNamedMetafile(const void* script, const char* name)
{
    return scriptMetafileByName(static_cast<Script*>(const_cast<void*>(script)), name);
}

int loadString(void* instance, unsigned id, char* buffer, int size)
{
    return LoadStringA(static_cast<HINSTANCE>(instance), id, buffer, size);
}

} // namespace

int cpMenuLoadImages(Script* script, CpMenu* menu)
{
    if (!scriptIsValid(script))
        return 0;
    cpMenuForEachItem(script, menu, loadItemImages, nullptr);
    return 0;
}

int cpItemDrawImage(HWND window, HDC hdc, Script* script, CpMenu* menu, CpItem* item, int x, int y)
{
    if (!scriptIsValid(script) || !menu || !item || !cpItemHasPlanes(item->type))
        return 0;
    auto* planeItem = reinterpret_cast<CpPlaneItem*>(item);
    if (planeItem->planeCount < 1)
        return 0;
    // A current plane past the end falls back to the first one: with 2 planes, a current plane of
    // 2 draws plane 0.
    int current = planeItem->currentPlane < planeItem->planeCount ? planeItem->currentPlane : 0;
    const CpPlane& plane = cpItemPlanes(item)[current];
    bool hover = (menu->style & kPanelHoverTracking) != 0;
    bool hot = hover && menu->hotItem == item->id;
    bool disabled = (item->state & kItemDisabled) != 0;
    bool pressed = (item->state & kItemPressed) != 0;
    int number;
    // Slot 2 is the disabled picture and slot 0 the normal one. Slot 1 is for a pressed item, and
    // in menus with hover tracking also for an item that is not the hot one, so there the hot item
    // stands out by showing slot 0.
    if (disabled)
        number = plane.slot[2];
    else if (pressed || (hover && !hot))
        number = plane.slot[1];
    else
        number = plane.slot[0];
    // A state without a picture of its own borrows slot 0; the grey drawing and the edge below
    // then make the state visible.
    if (!number)
        number = plane.slot[0];
    ScriptImage* image = scriptImageAt(script, number);
    if (!image)
        return 0;
    // Tests the slot, not the chosen number: a disabled item is greyed only when it had to borrow
    // the normal picture.
    bool grey = disabled && plane.slot[2] == 0;
    if (image->kind == kImageMetafile) {
        if (image->loaded) {
            // A metafile is stretched to the item's size, while bitmaps keep their own size. It
            // gets neither the greying nor the edge, since the function returns here.
            RECT rect = {x, y, x + item->width, y + item->height};
            PlayEnhMetaFile(
                hdc, static_cast<HENHMETAFILE>(static_cast<LoadedMetafile*>(image->loaded)->metafile), &rect);
        }
        return 0;
    }
    int width = 0, height = 0;
    if (!scriptImageSize(image, &width, &height))
        return 0; // not loaded, or data that do not read
    if (image->libraryData) {
        RECT destination = {x, y, x + width, y + height};
        RECT source = {0, 0, width, height};
        const auto* data = image->libraryData;
        size_t size = static_cast<size_t>(image->librarySize);
        if (grey)
            dibDrawBmpFileFaded(hdc, &destination, data, size, &source);
        else
            dibDrawBmpFile(hdc, &destination, data, size, &source);
    } else {
        const auto* bitmap = static_cast<const LoadedBitmap*>(image->loaded);
        if (grey)
            dibGreyBlit(window, hdc, x, y, bitmap->rows, width, height, 0, 0, width, height, bitmap->bits,
                        bitmap->palette);
        else
            dibBlit(window, hdc, x, y, bitmap->rows, width, height, 0, 0, width, height, bitmap->bits,
                    bitmap->palette);
    }
    // Without a slot 1 picture a hot item looks the same pressed or not, so the edge tells the two
    // apart: sunken while pressed, raised otherwise.
    if (hot && plane.slot[1] == 0) {
        RECT edge = {x, y, x + width, y + height};
        DrawEdge(hdc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    return 0;
}

HENHMETAFILE scriptMetafileByName(Script* script, const char* name)
{
    ScriptImage* image = scriptImageAt(script, scriptMarkImage(script, name));
    if (!image || image->kind != kImageMetafile)
        return nullptr;
    if (image->path)
        return emfLoadFile(image->path);
    if (image->libraryData && image->librarySize > 0)
        return emfFromBytes(image->libraryData, static_cast<size_t>(image->librarySize));
    return nullptr;
}

const EmfCacheLoader kScriptMetafiles{loadNamedMetafile, releaseMetafile};

int scriptLoadDefines(HINSTANCE instance, int resourceId, int resourceType, const char* label)
{
    // Installed before the resource is looked for, so it stays in place on the failure returns
    // too.
    scriptSetStringLoader(loadString);
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(resourceType));
    if (!found)
        return -2;
    HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded)
        return -3;
    const void* data = LockResource(loaded);
    DWORD size = SizeofResource(instance, found);
    if (!data || size == 0)
        return -1;
    // Resource memory is read-only and carries no terminating zero, so the parser gets a copy one
    // byte longer. The length passed on leaves that zero out.
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (!text)
        return -2;
    std::memcpy(text, data, size);
    text[size] = '\0';
    int result = scriptLoadDefinesText(text, size, label);
    std::free(text);
    return result;
}

// With no owner window, MB_TASKMODAL is what disables the thread's other top-level windows while
// the box is up.
void scriptErrorBoxWin32(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text, caption, MB_TASKMODAL | MB_ICONWARNING);
}
