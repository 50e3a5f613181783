// Scratch files and folders of the editors' tests in the Windows temporary folder, named after the
// test program's process so that test programs running side by side keep apart.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The temporary folder, with its closing backslash.
inline std::string scratchTempFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return temp;
}

// "<temporary folder>zuvo_<stem>_<process id>".
inline std::string scratchName(const std::string& stem)
{
    return scratchTempFolder() + "zuvo_" + stem + "_" + std::to_string(GetCurrentProcessId());
}

// Removes a folder with all it holds: read-only files and sub-folders too.
inline void removeScratchFolder(const std::string& root)
{
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((root + "\\*").c_str(), &f);
    while (h != INVALID_HANDLE_VALUE) {
        const std::string name = f.cFileName;
        if (name != "." && name != "..") {
            const std::string p = root + "\\" + name;
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeScratchFolder(p);
            else
                DeleteFileA(p.c_str());
        }
        if (!FindNextFileA(h, &f))
            break;
    }
    FindClose(h);
    RemoveDirectoryA(root.c_str());
}

// An empty folder named scratchName(stem); what an earlier run left there is removed first.
inline std::string makeScratchFolder(const std::string& stem)
{
    const std::string folder = scratchName(stem);
    removeScratchFolder(folder);
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// Files named "<scratchName(stem)>_<name>", in the order made; a test deletes them when it ends.
struct ScratchFiles {
    explicit ScratchFiles(const std::string& stem) : stem(stem) {}

    std::string stem;
    std::vector<std::string> files;

    std::string file(const std::string& name)
    {
        files.push_back(scratchName(stem) + "_" + name);
        return files.back();
    }
    void removeAll()
    {
        for (const std::string& f : files)
            DeleteFileA(f.c_str());
        files.clear();
    }
};
