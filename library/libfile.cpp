#include "library/libfile.h"

LibFile* libCreate(const char*)
{
    return nullptr;
}
LibFile* libOpen(const char*, int)
{
    return nullptr;
}
int libClose(LibFile*)
{
    return 0;
}
int libFlush(LibFile*)
{
    return 0;
}
const char* libGetPath(const LibFile*)
{
    return nullptr;
}
const char* libGetLabel(const LibFile*)
{
    return nullptr;
}
int libSetLabel(LibFile*, const char*)
{
    return 1;
}
int libGetFlags(const LibFile*)
{
    return 0;
}
int libSetFlags(LibFile*, int)
{
    return 1;
}
LibEntry* libFindEntry(LibFile*, const char*)
{
    return nullptr;
}
LibEntry* libFindNextEntry(LibFile*, const LibEntry*, const char*)
{
    return nullptr;
}
LibEntry* libEntryAt(LibFile*, int)
{
    return nullptr;
}
int libEntrySlot(const LibFile*, const LibEntry*)
{
    return 0;
}
uint8_t* libEntryData(LibFile*, const LibEntry*)
{
    return nullptr;
}
LibEntry* libAddEntry(LibFile*, uint32_t)
{
    return nullptr;
}
int libDeleteEntry(LibFile*, LibEntry*)
{
    return 1;
}
int libResizeEntry(LibFile*, LibEntry**, uint32_t, int)
{
    return 1;
}
