// Resource-only DLL from a .res file: reads the entries, sorts them into the three-level directory
// tree the loader searches, and lays out the headers and the ".rsrc" section.
#include "platform/tools/resdll_core.h"

#include <algorithm>
#include <cstring>

namespace
{

// A type or name: a 16-bit id, or a string (stored upper-cased, as the loader looks names up).
struct ResKey {
    bool isName;
    uint16_t id;
    std::u16string name;
};

struct ResEntry {
    ResKey type;
    ResKey name;
    uint16_t language;
    size_t dataOffset; // in the .res file
    uint32_t dataSize;
};

uint16_t readWord(const uint8_t* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint32_t readDword(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

size_t align(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

// Upper case as the loader compares names: ASCII and the Latin-1 letters.
char16_t upper(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return (char16_t)(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    return c;
}

// Reads a type or name at *pos, which must stay below end; moves *pos past it.
bool readKey(const uint8_t* res, size_t* pos, size_t end, ResKey* key, std::string* error, const char* what)
{
    if (*pos + 2 > end) {
        *error = std::string("resource ") + what + " runs past the entry header";
        return false;
    }
    if (readWord(res + *pos) == 0xFFFF) {
        if (*pos + 4 > end) {
            *error = std::string("resource ") + what + " id runs past the entry header";
            return false;
        }
        key->isName = false;
        key->id = readWord(res + *pos + 2);
        *pos += 4;
        return true;
    }
    key->isName = true;
    key->id = 0;
    key->name.clear();
    for (;;) {
        if (*pos + 2 > end) {
            *error = std::string("resource ") + what + " string runs past the entry header";
            return false;
        }
        char16_t c = readWord(res + *pos);
        *pos += 2;
        if (c == 0)
            break;
        key->name.push_back(upper(c));
        if (key->name.size() > 0xFFFF) {
            *error = std::string("resource ") + what + " longer than 65535 characters";
            return false;
        }
    }
    if (key->name.empty()) {
        *error = std::string("empty resource ") + what;
        return false;
    }
    return true;
}

bool readEntries(const uint8_t* res, size_t size, std::vector<ResEntry>* entries, std::string* error)
{
    size_t pos = 0;
    while (pos < size) {
        if (size - pos < 8) {
            *error = "entry header at offset " + std::to_string(pos) + " runs past the end of the file";
            return false;
        }
        uint32_t dataSize = readDword(res + pos);
        uint32_t headerSize = readDword(res + pos + 4);
        if (headerSize < 8 + 4 + 4 + 16 || headerSize > size - pos) {
            *error = "entry header at offset " + std::to_string(pos) +
                     (headerSize > size - pos ? " runs past the end of the file" : " is too short");
            return false;
        }
        size_t headerEnd = pos + headerSize;
        if (dataSize > size - headerEnd) {
            *error = "data of the entry at offset " + std::to_string(pos) + " runs past the end of the file";
            return false;
        }
        ResEntry entry;
        size_t p = pos + 8;
        if (!readKey(res, &p, headerEnd, &entry.type, error, "type") ||
            !readKey(res, &p, headerEnd, &entry.name, error, "name"))
            return false;
        p = pos + align(p - pos, 4);
        if (p + 16 > headerEnd) {
            *error = "entry header at offset " + std::to_string(pos) + " is too short for its names";
            return false;
        }
        entry.language = readWord(res + p + 6);
        entry.dataOffset = headerEnd;
        entry.dataSize = dataSize;
        // The file starts with an empty marker entry (type 0): no resource.
        if (!(dataSize == 0 && !entry.type.isName && entry.type.id == 0))
            entries->push_back(entry);
        pos = align(headerEnd + dataSize, 4);
    }
    return true;
}

// Directory order: named entries first, by their upper-cased names (a prefix before the longer
// name), then id entries ascending.
int compareKeys(const ResKey& a, const ResKey& b)
{
    if (a.isName != b.isName)
        return a.isName ? -1 : 1;
    if (!a.isName)
        return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    return a.name.compare(b.name) < 0 ? -1 : a.name == b.name ? 0 : 1;
}

bool entryBefore(const ResEntry& a, const ResEntry& b)
{
    int c = compareKeys(a.type, b.type);
    if (c == 0)
        c = compareKeys(a.name, b.name);
    if (c == 0)
        return a.language < b.language;
    return c < 0;
}

std::string keyText(const ResKey& key)
{
    if (!key.isName)
        return std::to_string(key.id);
    std::string s = "\"";
    for (char16_t c : key.name)
        s += c < 0x80 ? (char)c : '?';
    return s + "\"";
}

void putWord(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

void putDword(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (uint8_t)(v >> (8 * i));
}

void putQword(std::vector<uint8_t>& out, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        out[at + i] = (uint8_t)(v >> (8 * i));
}

// A directory of the tree: its entries are the runs [first, last) of the sorted resources that
// share a key at this level.
struct Directory {
    size_t first, last;
    int level;                    // 0 types, 1 names, 2 languages
    uint32_t offset;              // in the section
    std::vector<size_t> children; // directories of the next level, or data entries at level 2
};

const ResKey& keyAt(const ResEntry& e, int level)
{
    return level == 0 ? e.type : e.name;
}

} // namespace

bool resdllBuild(const uint8_t* res, size_t size, std::vector<uint8_t>* dll, std::string* error)
{
    if (size > resdllMaxInput) {
        *error = "resource file larger than " + std::to_string(resdllMaxInput) + " bytes";
        return false;
    }
    std::vector<ResEntry> entries;
    if (!readEntries(res, size, &entries, error))
        return false;
    std::stable_sort(entries.begin(), entries.end(), entryBefore);
    for (size_t i = 1; i < entries.size(); i++) {
        const ResEntry& a = entries[i - 1];
        const ResEntry& b = entries[i];
        if (compareKeys(a.type, b.type) == 0 && compareKeys(a.name, b.name) == 0 &&
            a.language == b.language) {
            *error = "resource type " + keyText(a.type) + " name " + keyText(a.name) + " language " +
                     std::to_string(a.language) + " given twice";
            return false;
        }
    }

    // The tree, breadth first: the root, the type directories, the name directories.
    std::vector<Directory> dirs;
    dirs.push_back(Directory{0, entries.size(), 0, 0, {}});
    for (size_t d = 0; d < dirs.size(); d++) {
        size_t i = dirs[d].first;
        while (i < dirs[d].last) {
            size_t j = i + 1;
            if (dirs[d].level < 2) {
                while (j < dirs[d].last &&
                       compareKeys(keyAt(entries[i], dirs[d].level), keyAt(entries[j], dirs[d].level)) == 0)
                    j++;
                dirs[d].children.push_back(dirs.size());
                dirs.push_back(Directory{i, j, dirs[d].level + 1, 0, {}});
            } else {
                dirs[d].children.push_back(i);
            }
            i = j;
        }
    }

    // A directory counts its named and its id entries in 16 bits each.
    for (const Directory& dir : dirs) {
        if (dir.children.size() > 0xFFFF) {
            *error = "more than 65535 resources in one directory";
            return false;
        }
    }

    // Section layout: directories, data entries, name strings, then the data, 8-byte aligned.
    size_t at = 0;
    for (Directory& dir : dirs) {
        dir.offset = (uint32_t)at;
        at += 16 + 8 * dir.children.size();
    }
    size_t dataEntries = at;
    at += 16 * entries.size();
    std::vector<size_t> typeNameAt(entries.size()), nameNameAt(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        // One string per directory entry: the first resource of each run holds it.
        if (entries[i].type.isName && (i == 0 || compareKeys(entries[i - 1].type, entries[i].type) != 0)) {
            typeNameAt[i] = at;
            at += 2 + 2 * entries[i].type.name.size();
        }
        if (entries[i].name.isName && (i == 0 || compareKeys(entries[i - 1].type, entries[i].type) != 0 ||
                                       compareKeys(entries[i - 1].name, entries[i].name) != 0)) {
            nameNameAt[i] = at;
            at += 2 + 2 * entries[i].name.name.size();
        }
    }
    std::vector<size_t> dataAt(entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        at = align(at, 8);
        dataAt[i] = at;
        at += entries[i].dataSize;
    }
    size_t sectionSize = std::max<size_t>(at, 1);
    // Directory offsets keep the top bit for flags; the image size is 32-bit.
    if (sectionSize > 0x7FFF0000u - resdllSectionRva) {
        *error = "resources too large for one image";
        return false;
    }
    const size_t rawSize = align(sectionSize, resdllFileAlignment);
    const size_t headersSize = resdllFileAlignment;
    std::vector<uint8_t>& out = *dll;
    out.assign(headersSize + rawSize, 0);
    const size_t sec = headersSize;

    for (const Directory& dir : dirs) {
        size_t named = 0;
        for (size_t c : dir.children) {
            const ResEntry& first = dir.level < 2 ? entries[dirs[c].first] : entries[c];
            if (dir.level < 2 && keyAt(first, dir.level).isName)
                named++;
        }
        putWord(out, sec + dir.offset + 12, (uint16_t)named);
        putWord(out, sec + dir.offset + 14, (uint16_t)(dir.children.size() - named));
        size_t e = sec + dir.offset + 16;
        for (size_t c : dir.children) {
            if (dir.level < 2) {
                size_t i = dirs[c].first;
                const ResKey& key = keyAt(entries[i], dir.level);
                uint32_t name = key.isName
                                    ? 0x80000000u | (uint32_t)(dir.level == 0 ? typeNameAt[i] : nameNameAt[i])
                                    : key.id;
                putDword(out, e, name);
                putDword(out, e + 4, 0x80000000u | dirs[c].offset);
            } else {
                putDword(out, e, entries[c].language);
                putDword(out, e + 4, (uint32_t)(dataEntries + 16 * c));
            }
            e += 8;
        }
    }
    for (size_t i = 0; i < entries.size(); i++) {
        size_t e = sec + dataEntries + 16 * i;
        putDword(out, e, (uint32_t)(resdllSectionRva + dataAt[i]));
        putDword(out, e + 4, entries[i].dataSize);
        const ResKey* keys[2] = {&entries[i].type, &entries[i].name};
        size_t places[2] = {typeNameAt[i], nameNameAt[i]};
        for (int k = 0; k < 2; k++) {
            if (places[k] == 0)
                continue;
            putWord(out, sec + places[k], (uint16_t)keys[k]->name.size());
            for (size_t n = 0; n < keys[k]->name.size(); n++)
                putWord(out, sec + places[k] + 2 + 2 * n, keys[k]->name[n]);
        }
        if (entries[i].dataSize != 0)
            memcpy(&out[sec + dataAt[i]], res + entries[i].dataOffset, entries[i].dataSize);
    }

    // DOS header, with the signature right after it.
    const size_t pe = 0x40;
    out[0] = 'M';
    out[1] = 'Z';
    putDword(out, 0x3C, (uint32_t)pe);
    memcpy(&out[pe], "PE\0\0", 4);
    // File header.
    const size_t fh = pe + 4;
    putWord(out, fh, 0x8664);      // x86-64
    putWord(out, fh + 2, 1);       // sections
    putWord(out, fh + 16, 240);    // optional header
    putWord(out, fh + 18, 0x2022); // executable image, large addresses, DLL
    // Optional header (PE32+).
    const size_t oh = fh + 20;
    const uint32_t imageSize = (uint32_t)(resdllSectionRva + align(sectionSize, resdllSectionAlignment));
    putWord(out, oh, 0x20B);
    out[oh + 2] = 2;                          // linker version 2.0
    putDword(out, oh + 8, (uint32_t)rawSize); // initialized data
    putDword(out, oh + 16, 0);                // no entry point
    putDword(out, oh + 20, resdllSectionRva); // base of code
    putQword(out, oh + 24, resdllImageBase);
    putDword(out, oh + 32, resdllSectionAlignment);
    putDword(out, oh + 36, resdllFileAlignment);
    putWord(out, oh + 40, 6); // operating system 6.0
    putWord(out, oh + 48, 6); // subsystem 6.0
    putDword(out, oh + 56, imageSize);
    putDword(out, oh + 60, (uint32_t)headersSize);
    putWord(out, oh + 68, 2);                          // GUI
    putWord(out, oh + 70, 0x0100);                     // NX compatible
    putQword(out, oh + 72, 0x100000);                  // stack reserve
    putQword(out, oh + 80, 0x1000);                    // stack commit
    putQword(out, oh + 88, 0x100000);                  // heap reserve
    putQword(out, oh + 96, 0x1000);                    // heap commit
    putDword(out, oh + 108, 16);                       // data directories
    putDword(out, oh + 112 + 2 * 8, resdllSectionRva); // resource table
    putDword(out, oh + 112 + 2 * 8 + 4, (uint32_t)sectionSize);
    // Section header.
    const size_t sh = oh + 240;
    memcpy(&out[sh], ".rsrc", 5);
    putDword(out, sh + 8, (uint32_t)sectionSize);
    putDword(out, sh + 12, resdllSectionRva);
    putDword(out, sh + 16, (uint32_t)rawSize);
    putDword(out, sh + 20, (uint32_t)headersSize);
    putDword(out, sh + 36, 0x40000040u); // initialized data, readable
    return true;
}
