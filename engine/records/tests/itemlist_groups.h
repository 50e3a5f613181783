// Items of the item-list file tests and of the item-list fuzz target: malloc'd C strings stored as a
// u16 length and the characters, and groups holding a name and a nested list of strings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/records/itemlist.h"

namespace itemlist_groups
{

// Items are malloc'd C strings, stored as a u16 length and the characters.
inline int32_t writeString(void* item, FILE* stream)
{
    const char* s = static_cast<const char*>(item);
    const uint16_t n = static_cast<uint16_t>(strlen(s));
    unsigned char len[2] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)};
    fwrite(len, 1, 2, stream);
    fwrite(s, 1, n, stream);
    return 2 + n;
}

inline int32_t readString(void** item, FILE* stream)
{
    *item = nullptr;
    unsigned char len[2];
    if (fread(len, 1, 2, stream) != 2)
        return 0;
    const size_t n = len[0] | (len[1] << 8);
    char* s = static_cast<char*>(calloc(n + 1, 1));
    if (fread(s, 1, n, stream) != n) {
        free(s);
        return 0;
    }
    *item = s;
    return static_cast<int32_t>(2 + n);
}

// A group item: a name and a nested list of strings.
struct Group {
    char* name;
    ItemList* members;
};

inline int32_t writeGroup(void* item, FILE* stream)
{
    Group* g = static_cast<Group*>(item);
    int32_t n = writeString(g->name, stream);
    return n + dlistWrite(g->members, stream, writeString);
}

inline int32_t readGroup(void** item, FILE* stream)
{
    *item = nullptr;
    Group* g = static_cast<Group*>(calloc(1, sizeof(Group)));
    void* name = nullptr;
    int32_t n = readString(&name, stream);
    g->name = static_cast<char*>(name);
    g->members = listNew(nullptr);
    int32_t m = dlistRead(g->members, stream, readString);
    if (n <= 0 || m <= 0) {
        free(g->name);
        listDestroy(g->members, free);
        free(g);
        return 0;
    }
    *item = g;
    return n + m;
}

inline void freeGroup(void* item)
{
    Group* g = static_cast<Group*>(item);
    free(g->name);
    listDestroy(g->members, free);
    free(g);
}

} // namespace itemlist_groups
