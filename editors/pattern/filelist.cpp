/*
 * Collects files or sub-folders of the process's current folder into a caller's string list, and
 * runs the shell's folder picker. Both listing calls gather full paths through one search helper
 * and then merge them into the list in a single order, so the current folder must be set before
 * the call. The picker reduces its start path to a folder and hands it to the dialog's callback,
 * which selects it once the window exists.
 */
#include "editors/pattern/filelist.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "Zuvo/services/stringload.h"
#include "platform/mfc/afxcoll.h"
#include "platform/mfc/filefind.h"

namespace
{
// Inserts the paths into the list in order, without regard to case; the sort is stable, so
// paths equal but for case keep the search's order, and each lands after the equal ones listed.
int insertSorted(std::vector<std::string>& found, CStringList* list)
{
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    // Merge with what the list holds already (itself in that order).
    std::vector<std::string> merged;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        merged.push_back((LPCSTR)list->GetNext(pos));
    std::vector<std::string> all;
    all.reserve(merged.size() + found.size());
    // Merging needs both ranges sorted by this comparison, so a list that is not cleared must
    // already be in that order. A list of A.wmf, c.wmf with a.wmf, B.wmf found becomes A.wmf,
    // a.wmf, B.wmf, c.wmf.
    std::merge(
        merged.begin(), merged.end(), found.begin(), found.end(), std::back_inserter(all),
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    list->RemoveAll();
    for (const std::string& s : all)
        list->AddTail(s.c_str());
    return (int)list->GetCount();
}

// Searches the current folder by the wildcard, so that the entries come with full paths.
template <class Keep> void search(const char* wildcard, std::vector<std::string>* found, Keep keep)
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += '\\';
    pattern += wildcard;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern.c_str());
    // FindNextFile loads an entry and returns whether another follows, so the entry just loaded is
    // still tested when more turns FALSE.
    while (more) {
        more = finder.FindNextFile();
        if (keep(finder))
            found->push_back((LPCSTR)finder.GetFilePath());
    }
    finder.Close();
}

int CALLBACK browseCallback(HWND window, UINT message, LPARAM param, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        // TRUE marks data as a path string instead of an item id list; it is the lParam set in
        // patBrowseForFolder.
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = "";
        if (SHGetPathFromIDListA((LPITEMIDLIST)param, path))
            SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, (LPARAM)path);
    }
    return 0;
}
} // namespace

int fileFindSorted(const char* wildcards, CStringList* list, int clear)
{
    if (list == NULL)
        return 0;
    if (clear == 1)
        list->RemoveAll();
    char rest[260] = "";
    if (wildcards != NULL)
        std::strncpy(rest, wildcards, sizeof(rest) - 1);
    std::vector<std::string> found;
    const char* wildcard = rest;
    while (wildcard != NULL) {
        // The local copy is cut in place at each bar, and empty pieces, as between two bars in a
        // row, start no search.
        char* bar = std::strchr(const_cast<char*>(wildcard), '|');
        if (bar != NULL)
            *bar = 0;
        if (wildcard[0] != 0)
            search(wildcard, &found,
                   [](const CFileFind& f) { return !f.IsDots() && !f.IsDirectory() && !f.IsHidden(); });
        wildcard = bar != NULL ? bar + 1 : NULL;
    }
    return insertSorted(found, list);
}

int folderListSubfolders(CStringList* list, int clear)
{
    if (list == NULL)
        return 0;
    if (clear == 1)
        list->RemoveAll();
    char fonts[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, fonts, CSIDL_FONTS, FALSE);
    std::vector<std::string> found;
    search("*.*", &found, [&](const CFileFind& f) {
        return !f.IsDots() && f.IsDirectory() && !f.IsHidden() &&
               std::strcmp((LPCSTR)f.GetFilePath(), fonts) != 0;
    });
    return insertSorted(found, list);
}

void patBrowseStartFolder(const char* start, char* out)
{
    char folder[260] = "";
    if (start != NULL)
        std::strncpy(folder, start, sizeof(folder) - 1);
    // Drop the file name: keep up to the last backslash (or the drive's colon).
    char* cut = std::strrchr(folder, '\\');
    if (cut != NULL)
        cut[1] = 0;
    else if (char* colon = std::strchr(folder, ':'))
        colon[1] = 0;
    // "C:\art\rose.pat" was cut to "C:\art\", 7 characters, and now loses its backslash;
    // "C:\rose.pat" was cut to "C:\", 3 characters, and keeps it, since "C:" alone would mean the
    // drive's current folder.
    size_t n = std::strlen(folder);
    if (n > 3 && folder[n - 1] == '\\')
        folder[n - 1] = 0;
    std::strcpy(out, folder);
}

int patBrowseForFolder(HWND owner, const char* start, char* out)
{
    if (start == NULL || out == NULL)
        return 0;
    char folder[260];
    patBrowseStartFolder(start, folder);
    char title[260];
    LoadStringBuf(18095, title, sizeof(title));
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    // The callback reads this local buffer while the dialog runs; SHBrowseForFolderA returns only
    // after it closes.
    info.lParam = (LPARAM)folder;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (chosen == NULL)
        return 0;
    char path[MAX_PATH] = "";
    BOOL ok = SHGetPathFromIDListA(chosen, path);
    // The id list belongs to the caller, so it is freed before the result is tested and both
    // outcomes release it.
    CoTaskMemFree(chosen);
    if (!ok)
        return 0;
    // strncpy writes no terminator when the path fills all 259 characters, hence the explicit one
    // after it.
    std::strncpy(out, path, 259);
    out[259] = 0;
    return 1;
}
