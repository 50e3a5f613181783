/*
 * Moves library file names and entry names between library files and the Windows list and combo
 * boxes that show them. A path is put together in a local buffer by libPathCompose, so listing,
 * creating and opening give up early when it would not fit. The list box doubles as the record of
 * names in use: adding, renaming and deleting change the library first and then the matching
 * string, and free or unique names are worked out from the strings read back. The list must
 * therefore be filled with libListNames before such a name is asked for.
 */
#include "library/toolkit/win32/liblists.h"

#include "engine/win32/fileutil_win32.h"

#include <cstring>
#include <string>

namespace
{

// The string at the index of a list box or combo box ("" when it cannot be read).
std::string controlString(HWND control, int index, UINT lengthMessage, UINT textMessage)
{
    LRESULT length = SendMessageA(control, lengthMessage, WPARAM(index), 0);
    if (length < 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    LRESULT copied = SendMessageA(control, textMessage, WPARAM(index), reinterpret_cast<LPARAM>(&text[0]));
    // The returned count only tells failure from success; the length comes from the terminator,
    // which also drops the spare byte added above.
    text.resize(copied < 0 ? 0 : std::strlen(text.c_str()));
    return text;
}

std::string listString(HWND listBox, int index)
{
    return controlString(listBox, index, LB_GETTEXTLEN, LB_GETTEXT);
}

LibNameList listStrings(HWND listBox)
{
    LibNameList names;
    // A null list box counts as empty, and LB_ERR is negative, so the loop below does not run for
    // either.
    LRESULT count = listBox ? SendMessageA(listBox, LB_GETCOUNT, 0, 0) : 0;
    for (int i = 0; i < count; ++i)
        names.push_back(listString(listBox, i));
    return names;
}

// The name as a slot keeps it.
std::string storedName(const char* name)
{
    return std::string(name, strnlen(name, kLibSlotNameMax));
}

} // namespace

char* libPathCompose(char* buffer, const char* extension, const char* folder)
{
    // The path grows here and not in buffer, which still holds the file name for pathAppend and
    // must stay unchanged on failure.
    char path[kFilePathMax] = "";
    if (folder) {
        if (std::strlen(folder) >= sizeof path)
            return nullptr;
        std::strcpy(path, folder);
    } else {
        DWORD length = GetCurrentDirectoryA(sizeof path, path);
        // When the buffer is too small, GetCurrentDirectoryA returns the size it needs, so a large
        // value is a failure too.
        if (length == 0 || length >= sizeof path)
            return nullptr;
    }
    if (!pathAppend(path, sizeof path, buffer))
        return nullptr;
    size_t length = std::strlen(path), extra = extension ? std::strlen(extension) : 0;
    if (length + extra >= sizeof path)
        return nullptr;
    if (extension)
        std::strcpy(path + length, extension);
    std::strcpy(buffer, path);
    return buffer;
}

int libListFilesInCombo(HWND comboBox, const char* extension, const char* folder)
{
    char pattern[kFilePathMax] = "*";
    if (!libPathCompose(pattern, extension, folder))
        return CB_ERR;
    fileListToComboBox(comboBox, pattern);
    LRESULT count = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
    if (count < 0)
        return int(count);
    for (int i = 0; i < count; ++i) {
        std::string name = libNameWithoutExtension(controlString(comboBox, i, CB_GETLBTEXTLEN, CB_GETLBTEXT));
        SendMessageA(comboBox, CB_DELETESTRING, WPARAM(i), 0);
        // Inserting at the index just deleted keeps the order even in a sorted box, so the loop
        // meets each file once; CB_ADDSTRING could move the new string.
        SendMessageA(comboBox, CB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(name.c_str()));
    }
    return int(count);
}

LibFile* libCreateIn(const char* name, const char* extension, const char* folder)
{
    char path[kFilePathMax];
    if (std::strlen(name) >= sizeof path)
        return nullptr;
    std::strcpy(path, name);
    return libPathCompose(path, extension, folder) ? libCreate(path) : nullptr;
}

LibFile* libOpenIn(const char* name, int readOnly, const char* extension, const char* folder)
{
    char path[kFilePathMax];
    if (std::strlen(name) >= sizeof path)
        return nullptr;
    std::strcpy(path, name);
    return libPathCompose(path, extension, folder) ? libOpen(path, readOnly) : nullptr;
}

int libCloseFile(LibFile* lib)
{
    return libClose(lib);
}

int libListNames(LibFile* lib, HWND listBox, int first, int end)
{
    SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
    LibNameList names;
    int slots = libNamesInRange(lib, first, end, &names);
    for (const std::string& name : names)
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    return slots;
}

int libDeleteListed(LibFile* lib, HWND listBox, int index)
{
    std::string name = listString(listBox, index);
    LibEntry* entry = lib ? libFindEntry(lib, name.c_str()) : nullptr;
    // The string goes only after the entry is gone, so a failed deletion leaves list and library
    // in step.
    if (entry && libDeleteEntry(lib, entry) == 0)
        SendMessageA(listBox, LB_DELETESTRING, WPARAM(index), 0);
    return 0;
}

int libFreeNumberName(LibFile*, HWND listBox, char* buffer)
{
    return libNameFreeNumber(listStrings(listBox), buffer);
}

LibEntry* libAddNamed(LibFile* lib, HWND listBox, const char* name, uint32_t size)
{
    LibEntry* entry = lib ? libAddEntry(lib, size) : nullptr;
    if (!entry)
        return nullptr;
    libEntrySetName(entry, name);
    // The list gets the name cut to slot length, so a later lookup by the list string asks for
    // what the slot holds.
    if (listBox)
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(storedName(name).c_str()));
    return entry;
}

int libRenameListed(LibFile* lib, HWND listBox, const char* oldName, const char* newName)
{
    if (!libRenameEntry(lib, listStrings(listBox), oldName, newName))
        return 0;
    LRESULT old = SendMessageA(listBox, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(oldName));
    if (old >= 0)
        SendMessageA(listBox, LB_DELETESTRING, WPARAM(old), 0);
    // LB_ADDSTRING returns the place the string took, which in a sorted list need not be the end;
    // the selection below uses it.
    LRESULT added =
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(storedName(newName).c_str()));
    if (added >= 0)
        SendMessageA(listBox, LB_SETCURSEL, WPARAM(added), 0);
    return 0;
}

int libUniqueNameFromPath(LibFile*, HWND listBox, char* buffer, const char* path)
{
    return libNameUnique(listStrings(listBox), libNameBaseOfPath(path).c_str(), buffer);
}

int libUniqueName(LibFile*, HWND listBox, char* buffer, const char* name)
{
    return libNameUnique(listStrings(listBox), name, buffer);
}
