// Libraries loaded from the program's folder by full path.
#include "library/toolkit/win32/besideload.h"

#include <cstring>

namespace
{
// Joins the folder of the running program with a library name and loads that full path, through
// gLoader when one is set and LoadLibraryA otherwise.
LibraryLoader gLoader = nullptr;
} // namespace

LibraryLoader toolkitSetLibraryLoader(LibraryLoader loader)
{
    LibraryLoader previous = gLoader;
    gLoader = loader;
    return previous;
}

int toolkitPathBesideProgram(const char* name, char* out)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut, so it counts as failure.
    if (length == 0 || length >= MAX_PATH)
        return 1;
    char* slash = std::strrchr(program, '\\');
    size_t folder = slash ? size_t(slash - program) + 1 : 0;
    size_t nameLength = std::strlen(name);
    // Strictly below MAX_PATH, which leaves room for the terminator copied with the name.
    if (folder + nameLength >= MAX_PATH)
        return 1;
    std::memcpy(out, program, folder);
    std::memcpy(out + folder, name, nameLength + 1);
    return 0;
}

HMODULE toolkitLoadBeside(const char* name)
{
    char path[MAX_PATH];
    if (toolkitPathBesideProgram(name, path) != 0)
        return nullptr;
    return gLoader ? gLoader(path) : LoadLibraryA(path);
}
