/*
 * Fills the combo box by opening each file the folder search finds and keeping those whose font
 * type matches. The box is emptied before the folder is looked up, so a failure there leaves it
 * empty.
 */
#include "lettering/fontlist.h"

#include "lettering/fontlib.h"
#include "library/libfile.h"

#include <cstdio>
#include <cstring>

bool fontFillCombo(HWND combo, int fontType)
{
    if (combo == NULL || !::IsWindow(combo))
        return false;
    int wanted = fontType == kFontOutlineType ? kFontOutlineType : kFontStrokeType;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    char folder[kFontPathSize];
    char extension[8];
    if (fontGetFolder(folder) != 0 || fontGetExtension(extension, sizeof extension) != 0)
        return false;
    char pattern[kFontPathSize];
    int written = std::snprintf(pattern, sizeof pattern, "%s*%s", folder, extension);
    if (written < 0 || written >= (int)sizeof pattern)
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    // A continue in this do-while jumps to the FindNextFileA test, so a skipped file still moves
    // the search on.
    do {
        char name[kFontPathSize];
        std::snprintf(name, sizeof name, "%s", found.cFileName);
        char* dot = std::strrchr(name, '.');
        if (dot != NULL) {
            // The extension is compared again because a Windows search for a three-letter
            // extension can also return longer ones through short file names.
            if (::lstrcmpiA(dot, extension) != 0)
                continue;
            *dot = 0;
        }
        // The name the list shows is the name the bar opens the font by: a name that opening
        // reads differently (one with a further dot) would open another file.
        char opened[kFontPathSize];
        std::memcpy(opened, name, sizeof name);
        int type = -1;
        LibFile* lib = fontOpenLibrary(opened, 1, &type);
        if (lib == NULL)
            continue;
        // The library is opened only to learn its type.
        libClose(lib);
        if (type == wanted && std::strcmp(opened, name) == 0)
            ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return ::SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0;
}
