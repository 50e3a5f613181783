/*
 * Gives a path a new extension in place, replacing the old one or appending.
 */
#include "output/pathext.h"

#include <cstring>

int pathSetExtension(char* path, size_t size, const char* extension)
{
    if (path == nullptr || path[0] == '\0' || extension == nullptr)
        return -1;
    size_t length = std::strlen(path);
    size_t name = 0;
    for (size_t i = 0; i < length; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            name = i + 1;
    // Searching only after the last separator leaves folder dots alone: "a.b\c" with "txt" becomes
    // "a.b\c.txt".
    const char* dot = std::strrchr(path + name, '.');
    size_t stem = dot != nullptr ? static_cast<size_t>(dot - path) : length;
    if (stem + 1 + std::strlen(extension) + 1 > size)
        return -1;
    path[stem] = '.';
    std::strcpy(path + stem + 1, extension);
    return 0;
}
