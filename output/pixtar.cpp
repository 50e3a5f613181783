/*
 * Binds six functions of a DLL at run time, so the program can start and run without it. Loading
 * builds the DLL's full path, opens it through the current loader and fills one table of pointers.
 * Each call wrapper casts its slot of that table back to the entry's type, and returns 0 while the
 * slot is null.
 */
#include "output/pixtar.h"

#include <cstring>

namespace
{
void* systemLoad(const char* path)
{
    return (void*)LoadLibraryA(path);
}

void* systemFind(void* library, const char* entry)
{
    return (void*)GetProcAddress((HMODULE)library, entry);
}

void systemRelease(void* library)
{
    FreeLibrary((HMODULE)library);
}

const PixtarLoader systemLoader = {systemLoad, systemFind, systemRelease};
const PixtarLoader* loader = &systemLoader;

int loaded = 0;
void* library = NULL;

// The entries, in the order they are looked up.
enum { kLoadDib, kSaveDib, kCreateDib, kSaveBmp, kDibToBitmap, kBitmapToDib, kEntryCount };
// Names and pointers share the enum's index, so both must keep its order. GetProcAddress compares
// names with their case.
const char* const entryNames[kEntryCount] = {"LoadDib", "SaveDib",     "CreateDib",
                                             "SaveBmp", "DIBToBitmap", "BitmapToDib"};
void* entries[kEntryCount];

// "Pixtar.Dll" in the program's folder; false when the path does not fit.
bool libraryPath(char* path, size_t size)
{
    DWORD n = GetModuleFileNameA(NULL, path, (DWORD)size);
    // A path cut to the buffer returns the buffer size itself, so n >= size catches truncation and
    // 0 catches failure.
    if (n == 0 || n >= size)
        return false;
    char* slash = std::strrchr(path, '\\');
    char* name = slash != NULL ? slash + 1 : path;
    const char file[] = "Pixtar.Dll";
    // sizeof file counts the terminator, 11 bytes in all: with MAX_PATH (260) the folder part may
    // take up to 249 characters.
    if ((size_t)(name - path) + sizeof file > size)
        return false;
    std::memcpy(name, file, sizeof file);
    return true;
}
} // namespace

void pixtarSetLoader(const PixtarLoader* newLoader)
{
    // An open library has to be released by the loader that opened it.
    if (library != NULL)
        return;
    loader = newLoader != NULL ? newLoader : &systemLoader;
}

int pixtarLoad()
{
    if (loaded)
        return 0;
    char path[MAX_PATH];
    if (!libraryPath(path, sizeof path))
        return -1;
    library = loader->load(path);
    if (library == NULL)
        return -1;
    // Set before the lookups, because pixtarRelease returns early while the flag is 0 and would
    // leave an incomplete library open.
    loaded = 1;
    bool complete = true;
    for (int i = 0; i < kEntryCount; i++) {
        entries[i] = loader->find(library, entryNames[i]);
        complete = complete && entries[i] != NULL;
    }
    if (!complete) {
        pixtarRelease();
        return -1;
    }
    return 0;
}

int pixtarRelease()
{
    if (!loaded)
        return 0;
    loaded = 0;
    // pixtarSetLoaded(1) can raise the flag with no library behind it.
    if (library != NULL)
        loader->release(library);
    library = NULL;
    for (void*& entry : entries)
        entry = NULL;
    return 0;
}

int pixtarIsLoaded()
{
    return loaded;
}

void pixtarSetLoaded(int flag)
{
    loaded = flag != 0;
}

int pixtarNoHook()
{
    return 0;
}

int pixtarLoadDib(const char* path)
{
    PixtarLoadDibFn entry = (PixtarLoadDibFn)entries[kLoadDib];
    return entry != NULL ? entry(path) : 0;
}

int pixtarSaveDib(const char* path, HGLOBAL dib)
{
    PixtarSaveDibFn entry = (PixtarSaveDibFn)entries[kSaveDib];
    return entry != NULL && entry(path, dib) != 0 ? 1 : 0;
}

int pixtarCreateDib(int width, int height, int bits)
{
    PixtarCreateDibFn entry = (PixtarCreateDibFn)entries[kCreateDib];
    return entry != NULL ? entry(width, height, (WORD)(bits & 0xFFFF)) : 0;
}

int pixtarSaveBmp(const char* path, HGLOBAL dib, int flags)
{
    PixtarSaveBmpFn entry = (PixtarSaveBmpFn)entries[kSaveBmp];
    return entry != NULL ? entry(path, dib, flags) : 0;
}

int pixtarDibToBitmap(HDC, HGLOBAL dib, HPALETTE)
{
    PixtarDibToBitmapFn entry = (PixtarDibToBitmapFn)entries[kDibToBitmap];
    return entry != NULL ? entry(NULL, dib, NULL) : 0;
}

int pixtarBitmapToDib(HBITMAP bitmap, HPALETTE, int bits)
{
    PixtarBitmapToDibFn entry = (PixtarBitmapToDibFn)entries[kBitmapToDib];
    return entry != NULL ? entry(bitmap, NULL, bits) : 0;
}
