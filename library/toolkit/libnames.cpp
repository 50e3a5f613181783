/*
 * Picks, cuts and writes names so that they fit a directory slot and do not clash with the strings
 * of a list. The free-name searches test their candidates with libNameListed, and libRenameEntry
 * applies the same test before libEntrySetName writes into the directory.
 */
#include "library/toolkit/libnames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

int libNameListed(const LibNameList& list, const char* name)
{
    for (const std::string& s : list)
        if (strcasecmp(s.c_str(), name) == 0)
            return 1;
    return 0;
}

int libNameFreeNumber(const LibNameList& list, char* out)
{
    out[0] = 0;
    // One number more than the list has strings is tried, so one of them must be free: with 0000
    // and 0002 listed, 0001 is taken.
    for (size_t n = 0; n <= list.size(); ++n) {
        std::snprintf(out, kLibNameBytes, "%04d", static_cast<int>(n));
        if (!libNameListed(list, out))
            break;
    }
    return 0;
}

int libNameUnique(const LibNameList& list, const char* base, char* out)
{
    std::string whole(base);
    std::string name = whole.substr(0, kLibSlotNameMax);
    for (size_t n = 0; libNameListed(list, name.c_str()) && n <= list.size(); ++n) {
        std::string suffix = std::to_string(n);
        if (suffix.size() > size_t(kLibSlotNameMax))
            break;
        // Cuts the full base again for each suffix: abcdefghijklmn gives abcdefghijk0 with suffix
        // 0 and abcdefghij10 with suffix 10.
        name = whole.substr(0, std::min(whole.size(), kLibSlotNameMax - suffix.size())) + suffix;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 0;
}

std::string libNameBaseOfPath(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return libNameWithoutExtension(name);
}

std::string libNameWithoutExtension(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace
{

std::string slotName(const LibEntry* entry)
{
    // strnlen stops at the end of the field, so a name that fills it without a NUL is not read
    // past.
    return std::string(entry->name, strnlen(entry->name, sizeof entry->name));
}

} // namespace

int libNamesInRange(LibFile* lib, int first, int end, LibNameList* names)
{
    names->clear();
    if (!lib || lib->header.slotCount < first + 1)
        return -1;
    int slots = lib->header.slotCount;
    // With 10 slots, an end of 10 stops at slot 9, while 0 or 11 goes through slot 10.
    int last = end <= 0 || end > slots ? slots : end - 1;
    for (int n = first < 1 ? 1 : first; n <= last; ++n) {
        LibEntry* entry = libEntryAt(lib, n);
        if (entry && entry->id != kLibSlotUnused && entry->id != kLibSlotDeleted)
            names->push_back(slotName(entry));
    }
    return slots;
}

void libEntrySetName(LibEntry* entry, const char* name)
{
    std::memset(entry->name, 0, sizeof entry->name);
    // Copies at most 12 bytes, so the 13th stays zero from the memset and ends the name.
    std::strncpy(entry->name, name, kLibSlotNameMax);
}

int libRenameEntry(LibFile* lib, const LibNameList& list, const char* oldName, const char* newName)
{
    // The slot keeps 12 characters: the cut name is the one that must be free. A read-only mapping
    // cannot take the new name.
    std::string stored(newName, strnlen(newName, kLibSlotNameMax));
    if (!lib || lib->readOnly || lib->dead || stored.empty())
        return 0;
    LibEntry* entry = libFindEntry(lib, oldName);
    if (!entry || !libNameListed(list, oldName) || libNameListed(list, stored.c_str()))
        return 0;
    libEntrySetName(entry, stored.c_str());
    return 1;
}
