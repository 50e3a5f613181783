/*
 * Has GDI rewrite an enhanced metafile as Windows metafile bytes in a temporary heap buffer, which
 * the portable import reads before the buffer is freed.
 */
#include "artwork/win32/metafileimport.h"

#include "artwork/artmetafile.h"

#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

int32_t artImportEnhMetafile(const char* path, ArtDesign** design, int32_t keepOrientation)
{
    *design = nullptr;
    if (!path)
        return 1;
    HENHMETAFILE metafile = GetEnhMetaFileA(path);
    if (!metafile)
        return 1;
    // Stays 1 unless the import runs, so a failed size query, allocation or conversion falls
    // through to the same releases.
    int32_t result = 1;
    HDC reference = GetDC(nullptr);
    // The conversion in the isotropic mapping mode, sized first and then written.
    const UINT size = GetWinMetaFileBits(metafile, 0, nullptr, MM_ISOTROPIC, reference);
    uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
    if (bytes && GetWinMetaFileBits(metafile, size, bytes, MM_ISOTROPIC, reference) == size)
        result = artImportMetafileBits(bytes, size, design, keepOrientation);
    std::free(bytes);
    if (reference)
        ReleaseDC(nullptr, reference);
    DeleteEnhMetaFile(metafile);
    return result;
}
