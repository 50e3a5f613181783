// Wine path mapping for the file layer: wine_get_unix_file_name (kernel32), result freed
// with HeapFree.
#include "platform/win32/pathfile_win32.h"

#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

char* pathfileWin32Map(const char* path)
{
    if (!path)
        return nullptr;
#ifdef _WIN32
    // A Windows program (not a winelib one) hands its paths to the C runtime as they are.
    return pathfileNativePath(path);
#endif
    int wideLen = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideLen <= 0)
        return nullptr;
    WCHAR* wide = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * wideLen));
    if (!wide)
        return nullptr;
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, wideLen);
#ifdef _WIN32
    char* unixName = nullptr;
#else
    char* unixName = *path ? wine_get_unix_file_name(wide) : nullptr;
#endif
    free(wide);
    if (!unixName) {
        if ((path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
            return pathfileNativePath(path);
        return nullptr;
    }
    size_t len = strlen(unixName);
    char* out = static_cast<char*>(malloc(len + 1));
    if (out)
        memcpy(out, unixName, len + 1);
    HeapFree(GetProcessHeap(), 0, unixName);
    return out;
}

void pathfileWin32Install()
{
    pathfileSetMapper(pathfileWin32Map);
}
