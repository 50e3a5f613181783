/*
 * Keeps a static table of folder paths, plus the program folder, and moves them between memory and
 * the registry. pathInitFolders finds the program file's path and hands it to pathLoadFolders,
 * which gives each enabled row its checked registry value or a default folder. Until that has run,
 * the getters succeed but hand back empty text. Getters and setters work on memory alone;
 * pathSaveFolders carries the enabled rows back to the registry. Loading, reading and setting a
 * row share one backslash rule, decided in wantsBackslash and carried out by applyRule.
 */
#include "Zuvo/services/datafolders.h"

#include "Zuvo/services/debuglog.h"
#include "engine/records/fileutil.h"
#include "platform/pathfile.h"

#include <windows.h>

#include <cstring>

namespace
{
const char appKey[] = "Software\\Zaravaz\\Dravok8";
const char dataKey[] = "Software\\Zaravaz\\ZuvoData\\Path";
const int kMaxChars = kDataPathSize - 1;

// The order must match DataFolderIndex, since rows are found by index. Paths start empty until
// pathLoadFolders fills them; the last number is mayNameFile.
DataFolder rows[kFolderCount] = {
    {1, "", "Design File", "Design", 0}, {1, "", "Image File", "Image", 0}, {1, "", "Color File", "Color", 0},
    {1, "", "Setting", "Setting", 1},    {0, "", "Album File", "Album", 1}, {1, "", "Pattern", "Pattern", 1},
    {1, "", "Motif", "Motif", 1},        {1, "", "Font", "Font", 0},        {1, "", "Emblem", "Emblem", 1},
    {1, "", "Html", "Html", 0},
};
char programFolder[kDataPathSize];
// Set by pathLoadFolders, so a direct call to that function also turns later pathInitFolders calls
// into no-ops.
bool initialised = false;

// Cuts the text to capacity - 1 characters and terminates it. The capacity must be at least 1, as
// 0 would wrap around in the subtraction, and the two buffers must not overlap.
void copyText(char* to, size_t capacity, const char* from)
{
    size_t n = std::strlen(from);
    if (n >= capacity)
        n = capacity - 1;
    std::memcpy(to, from, n);
    to[n] = 0;
}

bool endsWithBackslash(const char* path)
{
    size_t n = std::strlen(path);
    return n > 0 && path[n - 1] == '\\';
}

// An extension: a '.' after the last '\', '/' or ':'.
bool hasExtension(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (dot == NULL)
        return false;
    // A separator after the last dot means the dot belongs to a folder name: "C:\a.b\c" has no
    // extension, "C:\a\b.c" has one.
    for (const char* p = dot; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            return false;
    return true;
}

// Whether the row's rule wants a final backslash on this text.
bool wantsBackslash(const char* path, int mayNameFile)
{
    // Empty text stays empty, because a lone '\' would name the root of the current drive.
    if (path[0] == 0 || endsWithBackslash(path))
        return false;
    return !mayNameFile || !hasExtension(path);
}

// Applies the rule in a buffer of `capacity` bytes; false when the backslash does not fit.
bool applyRule(char* path, size_t capacity, int mayNameFile)
{
    if (!wantsBackslash(path, mayNameFile))
        return true;
    size_t n = std::strlen(path);
    // Both the backslash and the zero need room: in 260 bytes, 258 characters can still take a
    // backslash and 259 cannot.
    if (n + 2 > capacity)
        return false;
    path[n] = '\\';
    path[n + 1] = 0;
    return true;
}

// Cuts a path back to its drive and folder (keeping the final '\'); empty without a separator.
void cutToFolder(char* path)
{
    char* slash = std::strrchr(path, '\\');
    char* colon = std::strrchr(path, ':');
    // The later separator wins, so "C:\a\b" becomes "C:\a\" and "C:b" becomes "C:".
    char* end = slash > colon ? slash : colon;
    if (end == NULL)
        path[0] = 0;
    else
        end[1] = 0;
}

bool folderExists(const char* path)
{
    return fileFolderExists(path) == 0;
}

bool validRow(int index)
{
    return index >= 0 && index < kFolderCount && rows[index].enabled;
}

// Reads a string value of at most 260 bytes into 261, terminated; false when it cannot be read.
bool readValue(HKEY key, const char* name, char* value)
{
    char text[kDataPathSize + 1];
    DWORD type = 0;
    DWORD size = kDataPathSize;
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)text, &size) != ERROR_SUCCESS)
        return false;
    // The registry does not guarantee a final zero, and pathSaveFolders stores the text without
    // one, so it is added here. The size is at most 260, which is the last index of the 261 bytes;
    // a longer value has already failed the query.
    text[size < (DWORD)kDataPathSize ? size : kDataPathSize] = 0;
    copyText(value, kDataPathSize + 1, text);
    return true;
}

// A registry value checked by the row's rules into the row's path; false when unusable.
bool checkValue(DataFolder& row, const char* value)
{
    char path[kDataPathSize + 1];
    copyText(path, sizeof path, value);
    if (path[0] == 0)
        return false;
    // A row that may name a file keeps its whole text when that path exists. Otherwise the last
    // component is dropped and the folder alone must exist: a missing "D:\Sets\a.set" leaves
    // "D:\Sets\".
    if (row.mayNameFile) {
        if (!pathfileExists(path)) {
            cutToFolder(path);
            if (path[0] == 0 || !folderExists(path))
                return false;
        }
    } else if (!folderExists(path)) {
        return false;
    }
    // The result, backslash included, must fit the row's 259 characters.
    if (std::strlen(path) > (size_t)kMaxChars || !applyRule(path, kDataPathSize, row.mayNameFile))
        return false;
    // The row is written only after every check has passed; a rejected value leaves it for
    // setDefault to fill.
    copyText(row.path, sizeof row.path, path);
    return true;
}

// Builds base plus the row's subfolder, with the backslash asked for even on rows that may name a
// file. The result of creating the folder is ignored, so the row keeps this path either way.
void setDefault(DataFolder& row, const char* base)
{
    char path[kDataPathSize];
    copyText(path, sizeof path, base);
    pathAppend(path, sizeof path, row.subFolder);
    applyRule(path, sizeof path, 0);
    copyText(row.path, sizeof row.path, path);
    if (!folderExists(row.path))
        fileMakeDirs(row.path);
}

// The program file's drive and folder, ending in '\'.
void programFileFolder(const char* programFile, char* folder)
{
    copyText(folder, kDataPathSize, programFile);
    cutToFolder(folder);
}

void loadProgramFolder(const char* fileFolder)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, appKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        copyText(programFolder, sizeof programFolder, fileFolder);
        return;
    }
    char value[kDataPathSize + 1];
    if (!readValue(key, "path", value))
        value[0] = 0;
    RegCloseKey(key);
    // Empty text passes applyRule unchanged, so it needs its own test; a value starting with the
    // digit '0' also counts as no path. Each rejection falls back to the program file's folder.
    if (!applyRule(value, kDataPathSize, 0) || value[0] == '0' || value[0] == 0 || !folderExists(value)) {
        copyText(programFolder, sizeof programFolder, fileFolder);
        return;
    }
    copyText(programFolder, sizeof programFolder, value);
}
} // namespace

const char* pathGetAppKey()
{
    return appKey;
}

void pathGetProfileNames(char* company, size_t companySize, char* profile, size_t profileSize)
{
    // The two last backslashes bound the company: in "Software\Zaravaz\Dravok8" they stand at 8
    // and 16, giving 16 - 8 - 1 = 7 characters. A null buffer or zero size skips that name.
    const char* last = std::strrchr(appKey, '\\');
    const char* secondLast = NULL;
    for (const char* p = appKey; last != NULL && p < last; p++)
        if (*p == '\\')
            secondLast = p;
    if (company != NULL && companySize > 0) {
        if (secondLast != NULL && last - secondLast > 1) {
            size_t n = (size_t)(last - secondLast - 1);
            if (n >= companySize)
                n = companySize - 1;
            std::memcpy(company, secondLast + 1, n);
            company[n] = 0;
        } else {
            copyText(company, companySize, "Zaravaz");
        }
    }
    if (profile != NULL && profileSize > 0)
        copyText(profile, profileSize, last != NULL && last[1] != 0 ? last + 1 : "Zuvo");
}

int pathInitFolders()
{
    if (initialised)
        return 0;
    char programFile[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(NULL, programFile, MAX_PATH);
    // A path that fills the buffer may come back unterminated, so the zero is set here; a failed
    // call returns 0 and gives an empty name.
    programFile[n < MAX_PATH ? n : MAX_PATH] = 0;
    return pathLoadFolders(programFile);
}

int pathLoadFolders(const char* programFile)
{
    initialised = true;
    char fileFolder[kDataPathSize];
    programFileFolder(programFile, fileFolder);
    loadProgramFolder(fileFolder);
    char base[kDataPathSize];
    // Defaults are built from the program file's own folder, even when loadProgramFolder took a
    // different program folder from the registry.
    copyText(base, sizeof base, fileFolder);
    pathAppend(base, sizeof base, "Data");

    HKEY key;
    bool haveKey = RegOpenKeyExA(HKEY_LOCAL_MACHINE, dataKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
    for (DataFolder& row : rows) {
        row.path[0] = 0;
        if (!row.enabled)
            continue;
        char value[kDataPathSize + 1];
        // haveKey is tested first because the key handle is not valid when opening failed; all
        // rows then take their defaults.
        bool read = haveKey && readValue(key, row.valueName, value);
        if (read && checkValue(row, value))
            continue;
        // Only a value that was read and then rejected is logged; a missing one gets its default
        // silently.
        if (read)
            _debug_mprintf4("Register Data Error(path not exist or file not exist): %s", value);
        setDefault(row, base);
    }
    if (haveKey)
        RegCloseKey(key);
    return 0;
}

int pathSaveFolders()
{
    HKEY key;
    // Only makes sure the application key exists; the handle is closed at once and a failure here
    // does not affect the return value.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, appKey, 0, KEY_READ, &key) == ERROR_SUCCESS ||
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, appKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) ==
            ERROR_SUCCESS)
        RegCloseKey(key);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, dataKey, 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) !=
            ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, dataKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
            ERROR_SUCCESS)
        return -1;
    for (const DataFolder& row : rows) {
        if (row.enabled)
            RegSetValueExA(key, row.valueName, 0, REG_SZ, (const BYTE*)row.path,
                           (DWORD)std::strlen(row.path));
    }
    RegCloseKey(key);
    return 0;
}

int pathGetFolder(char* buffer, int size, int index)
{
    if (buffer == NULL || size < 1)
        return -1;
    buffer[0] = 0;
    if (!validRow(index))
        return -1;
    if (size > kDataPathSize)
        size = kDataPathSize;
    copyText(buffer, (size_t)size, rows[index].path);
    // Text cut to the buffer never gains a backslash, as it already fills the buffer up to the
    // zero. The return value is still 0 then.
    applyRule(buffer, (size_t)size, rows[index].mayNameFile);
    return 0;
}

int pathSetFolder(const char* text, int index)
{
    if (text == NULL || text[0] == 0 || !validRow(index))
        return -1;
    DataFolder& row = rows[index];
    copyText(row.path, sizeof row.path, text);
    // A full 259-character text that needs a backslash gives up its last character: 258
    // characters, the backslash and the zero make exactly 260 bytes.
    if (wantsBackslash(row.path, row.mayNameFile) && std::strlen(row.path) == (size_t)kMaxChars)
        row.path[kMaxChars - 1] = 0;
    applyRule(row.path, sizeof row.path, row.mayNameFile);
    return 0;
}

// The generated getters pass the full 260 as size, so a smaller buffer would be overrun. The album
// pair returns -1 because its row is disabled.
#define DATA_FOLDER_OPERATIONS(Name, index)                                                                  \
    int pathGet##Name##Folder(char* buffer)                                                                  \
    {                                                                                                        \
        return pathGetFolder(buffer, kDataPathSize, index);                                                  \
    }                                                                                                        \
    int pathSet##Name##Folder(const char* text)                                                              \
    {                                                                                                        \
        return pathSetFolder(text, index);                                                                   \
    }
DATA_FOLDER_OPERATIONS(Design, kFolderDesign)
DATA_FOLDER_OPERATIONS(Image, kFolderImage)
DATA_FOLDER_OPERATIONS(Color, kFolderColor)
DATA_FOLDER_OPERATIONS(Setting, kFolderSetting)
DATA_FOLDER_OPERATIONS(Album, kFolderAlbum)
DATA_FOLDER_OPERATIONS(Pattern, kFolderPattern)
DATA_FOLDER_OPERATIONS(Motif, kFolderMotif)
DATA_FOLDER_OPERATIONS(Font, kFolderFont)
DATA_FOLDER_OPERATIONS(Emblem, kFolderEmblem)
DATA_FOLDER_OPERATIONS(Html, kFolderHtml)
#undef DATA_FOLDER_OPERATIONS

int pathGetProgramFolder(char* buffer, int size)
{
    if (buffer == NULL || size < 1)
        return -1;
    copyText(buffer, (size_t)(size > kDataPathSize ? kDataPathSize : size), programFolder);
    return 0;
}

// Stores the text as given, adding no backslash, so callers must include it. pathSaveFolders does
// not write this folder, so a change lasts only for the process.
int pathSetProgramFolder(const char* text)
{
    if (text == NULL || text[0] == 0)
        return -1;
    copyText(programFolder, sizeof programFolder, text);
    return 0;
}

CString appAutoSaveFolder()
{
    char folder[MAX_PATH + 1] = "";
    DWORD length = ::GetTempPathA(MAX_PATH, folder);
    // When the buffer is too small the call returns the size needed instead of a length. Accepting
    // at most 259 characters also leaves room below for a backslash and the zero.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    if (folder[length - 1] != '\\')
        strcat(folder, "\\");
    return CString(folder);
}
