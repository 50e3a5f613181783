// Win32 file utilities: list-control fillers, link time stamp, library text module.
#include "engine/win32/fileutil_win32.h"

#include "engine/records/fileutil.h"

#include <cstdio>
#include <cstring>

namespace
{

// Held as a plain handle: nothing here loads, references or frees the module.
HMODULE gStringModule = nullptr;

// Attributes whose files are never listed: offline, temporary, folder, system, hidden.
constexpr DWORD kSkippedAttributes = 0x1116;

// The message number is a parameter so that list boxes and combo boxes can share the loop. The
// entries are bare file names, because cFileName carries no folder.
void addMatches(HWND control, const char* pattern, UINT addMessage)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileA has already delivered the first match, so the test for the next one comes at
    // the end.
    do {
        // One skipped bit is enough: hidden plus archive is 0x22, and 0x22 & 0x1116 leaves 2, so
        // the file is left out. Archive alone, 0x20, leaves 0 and is listed.
        if (!(found.dwFileAttributes & kSkippedAttributes))
            SendMessageA(control, addMessage, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

int addPatternList(HWND control, const char* folder, const char* patterns, UINT addMessage, UINT countMessage)
{
    size_t folderLength = strlen(folder);
    // A folder such as "C:" must stay without a backslash, since "C:*.dst" means the current
    // folder of that drive and "C:\*.dst" its root.
    bool separator =
        !(folderLength > 0 && (folder[folderLength - 1] == ':' || folder[folderLength - 1] == '\\'));
    const char* p = patterns;
    while (p) {
        const char* end = strchr(p, ';');
        // For "*.dst;*.exp" the first length is 5 and the next pattern starts at offset 6. The
        // caller's string is not changed.
        size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        char search[kFilePathMax];
        int written = snprintf(search, sizeof search, "%s%s%.*s", folder, separator ? "\\" : "",
                               static_cast<int>(length), p);
        // snprintf returns the length it needed, so a value of at least the buffer size means the
        // path was cut. A cut pattern could match other files.
        if (written > 0 && static_cast<size_t>(written) < sizeof search)
            addMatches(control, search, addMessage);
        p = end ? end + 1 : nullptr;
    }
    return static_cast<int>(SendMessageA(control, countMessage, 0, 0));
}

} // namespace

int fileListToListBox(HWND listBox, const char* pattern)
{
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    addMatches(listBox, pattern, LB_ADDSTRING);
    return 0;
}

int fileAddToListBox(HWND listBox, const char* pattern)
{
    addMatches(listBox, pattern, LB_ADDSTRING);
    return 0;
}

int fileListToComboBox(HWND comboBox, const char* pattern)
{
    SendMessageA(comboBox, CB_RESETCONTENT, 0, 0);
    addMatches(comboBox, pattern, CB_ADDSTRING);
    return 0;
}

int fileAddToComboBox(HWND comboBox, const char* pattern)
{
    addMatches(comboBox, pattern, CB_ADDSTRING);
    return 0;
}

int fileListPatternsToListBox(HWND listBox, const char* folder, const char* patterns)
{
    return addPatternList(listBox, folder, patterns, LB_ADDSTRING, LB_GETCOUNT);
}

int fileListPatternsToComboBox(HWND comboBox, const char* folder, const char* patterns)
{
    return addPatternList(comboBox, folder, patterns, CB_ADDSTRING, CB_GETCOUNT);
}

int fileLinkTimeStamp(const char* path, uint32_t* timeStamp)
{
    // Sharing is limited to reading, so the open fails while another handle has the file open for
    // writing.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        CloseHandle(file);
        return 2;
    }
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        CloseHandle(file);
        return 3;
    }
    LARGE_INTEGER size;
    int result = 4;
    const unsigned char* image = static_cast<const unsigned char*>(view);
    // The view is rounded up to whole pages, so the true length comes from the file itself. If
    // that query fails, the result stays 4.
    if (GetFileSizeEx(file, &size)) {
        const unsigned long long length = static_cast<unsigned long long>(size.QuadPart);
        result = fileImageTimeStamp(image, length, timeStamp);
        // The length test comes first so that the two bytes are read only when the file has them.
        if (length < 2 || image[0] != 'M' || image[1] != 'Z') {
            printf("unrecognized file format\n");
            fflush(stdout);
        }
    }
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
    return result;
}

void libSetStringModule(HMODULE module)
{
    gStringModule = module;
}

HMODULE libStringModule()
{
    return gStringModule;
}
