// The resource-only DLL built from hand-made .res files: headers a loader accepts, the directory
// tree searched as the loader searches it, the bytes copied untouched, and bad files refused.
#include "platform/tools/resdll_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

void addWord(Bytes& b, uint16_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void addDword(Bytes& b, uint32_t v)
{
    addWord(b, (uint16_t)v);
    addWord(b, (uint16_t)(v >> 16));
}

// A type or name as the .res file holds it: "#n" is the id n, anything else a string.
void addKey(Bytes& b, const std::string& key)
{
    if (key[0] == '#') {
        addWord(b, 0xFFFF);
        addWord(b, (uint16_t)std::stoi(key.substr(1)));
        return;
    }
    for (char c : key)
        addWord(b, (uint8_t)c);
    addWord(b, 0);
}

// One .res entry: header, data, padding.
void addEntry(Bytes& b, const std::string& type, const std::string& name, uint16_t language,
              const Bytes& data)
{
    Bytes header;
    addKey(header, type);
    addKey(header, name);
    while (header.size() % 4 != 0)
        header.push_back(0);
    addDword(header, 0);     // data version
    addWord(header, 0x1030); // memory flags
    addWord(header, language);
    addDword(header, 0); // version
    addDword(header, 0); // characteristics
    addDword(b, (uint32_t)data.size());
    addDword(b, (uint32_t)(8 + header.size()));
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), data.begin(), data.end());
    while (b.size() % 4 != 0)
        b.push_back(0);
}

Bytes resFile()
{
    Bytes b;
    addEntry(b, "#0", "#0", 0, Bytes()); // the marker every .res file starts with
    return b;
}

uint16_t word(const Bytes& b, size_t at)
{
    return (uint16_t)(b.at(at) | (b.at(at + 1) << 8));
}
uint32_t dword(const Bytes& b, size_t at)
{
    return word(b, at) | ((uint32_t)word(b, at + 2) << 16);
}

Bytes build(const Bytes& res)
{
    Bytes dll;
    std::string error;
    EXPECT_TRUE(resdllBuild(res.data(), res.size(), &dll, &error)) << error;
    return dll;
}

// Reads the image as the loader maps it: the resource section's file offset and RVA.
struct Image {
    const Bytes& dll;
    size_t raw;
    uint32_t rva;

    explicit Image(const Bytes& d) : dll(d)
    {
        size_t sh = dword(dll, 0x3C) + 4 + 20 + 240;
        rva = dword(dll, sh + 12);
        raw = dword(dll, sh + 20);
    }

    // The key of a directory entry as text ("#n" or the string).
    std::string key(uint32_t name) const
    {
        if (!(name & 0x80000000u))
            return "#" + std::to_string(name);
        size_t at = raw + (name & 0x7FFFFFFF);
        std::string s;
        for (uint16_t i = 0, n = word(dll, at); i < n; i++)
            s += (char)word(dll, at + 2 + 2 * i);
        return s;
    }

    // The keys of a directory in order, and where each leads.
    std::vector<std::pair<std::string, uint32_t>> entries(uint32_t dir) const
    {
        size_t at = raw + dir;
        size_t n = (size_t)word(dll, at + 12) + word(dll, at + 14);
        std::vector<std::pair<std::string, uint32_t>> out;
        for (size_t i = 0; i < n; i++)
            out.push_back({key(dword(dll, at + 16 + 8 * i)), dword(dll, at + 20 + 8 * i)});
        return out;
    }

    // The data of a resource, or "missing".
    Bytes find(const std::string& type, const std::string& name, uint16_t language) const
    {
        const std::string keys[3] = {type, name, "#" + std::to_string(language)};
        uint32_t at = 0;
        for (int level = 0; level < 3; level++) {
            bool found = false;
            for (auto& e : entries(at))
                if (e.first == keys[level]) {
                    EXPECT_EQ((e.second & 0x80000000u) != 0, level < 2);
                    at = e.second & 0x7FFFFFFF;
                    found = true;
                }
            if (!found)
                return Bytes{'m', 'i', 's', 's', 'i', 'n', 'g'};
        }
        uint32_t dataRva = dword(dll, raw + at);
        uint32_t size = dword(dll, raw + at + 4);
        EXPECT_EQ(dataRva % 8, 0u);
        EXPECT_EQ(dword(dll, raw + at + 8), 0u);  // code page
        EXPECT_EQ(dword(dll, raw + at + 12), 0u); // reserved
        size_t from = raw + (dataRva - rva);
        return Bytes(dll.begin() + from, dll.begin() + from + size);
    }
};

TEST(Resdll, HeadersDescribeAResourceOnlyDll)
{
    Bytes res = resFile();
    addEntry(res, "#6", "#1", 0x409, Bytes{1, 2, 3});
    Bytes dll = build(res);
    ASSERT_GE(dll.size(), 0x400u);
    EXPECT_EQ(dll.size() % 0x200, 0u);
    EXPECT_EQ(word(dll, 0), 0x5A4Du); // MZ
    size_t pe = dword(dll, 0x3C);
    EXPECT_EQ(dword(dll, pe), 0x4550u); // PE\0\0
    EXPECT_EQ(word(dll, pe + 4), 0x8664u);
    EXPECT_EQ(word(dll, pe + 6), 1u);
    EXPECT_EQ(word(dll, pe + 20), 240u);
    EXPECT_EQ(word(dll, pe + 22), 0x2022u);
    size_t oh = pe + 24;
    EXPECT_EQ(word(dll, oh), 0x20Bu);
    EXPECT_EQ(dword(dll, oh + 16), 0u); // no entry point
    EXPECT_EQ(dword(dll, oh + 24), (uint32_t)resdllImageBase);
    EXPECT_EQ(dword(dll, oh + 32), 0x1000u);
    EXPECT_EQ(dword(dll, oh + 36), 0x200u);
    EXPECT_EQ(dword(dll, oh + 56), 0x2000u); // size of image: headers page + one section page
    EXPECT_EQ(dword(dll, oh + 60), 0x200u);  // size of headers
    EXPECT_EQ(word(dll, oh + 68), 2u);       // GUI
    EXPECT_EQ(dword(dll, oh + 108), 16u);
    EXPECT_EQ(dword(dll, oh + 112 + 16), 0x1000u); // resource table
    size_t sh = oh + 240;
    EXPECT_EQ(std::string((const char*)&dll[sh]), ".rsrc");
    uint32_t virtualSize = dword(dll, sh + 8);
    EXPECT_EQ(dword(dll, oh + 112 + 20), virtualSize);
    EXPECT_EQ(dword(dll, sh + 12), 0x1000u);
    EXPECT_EQ(dword(dll, sh + 16) % 0x200, 0u);
    EXPECT_GE(dword(dll, sh + 16), virtualSize);
    EXPECT_EQ(dword(dll, sh + 20), 0x200u);
    EXPECT_EQ(dword(dll, sh + 20) + dword(dll, sh + 16), dll.size());
    EXPECT_EQ(dword(dll, sh + 36), 0x40000040u);
}

TEST(Resdll, TreeIsSortedAndFindsEveryResourceUntouched)
{
    // Given out of order, with named types and names, several languages, and data of odd sizes
    // (the tool-bar resource: 16-bit fields that must stay as they are).
    Bytes toolBar = {1, 0, 16, 0, 15, 0, 3, 0, 0x00, 0xE1, 0x01, 0xE1, 0x00, 0x00};
    Bytes res = resFile();
    addEntry(res, "#241", "#300", 0, toolBar);
    addEntry(res, "#6", "#2526", 0x409, Bytes{'b'});
    addEntry(res, "#6", "#2526", 0x407, Bytes{'a'});
    addEntry(res, "#6", "#7", 0, Bytes{'c', 'c'});
    addEntry(res, "PNG", "Rose", 0, Bytes{9, 9, 9, 9, 9});
    addEntry(res, "#10", "ZETA", 0, Bytes());
    addEntry(res, "#10", "alpha", 0, Bytes{'z'});
    addEntry(res, "#10", "ALP", 0, Bytes{'y'});
    addEntry(res, "#10", "#1", 0, Bytes{'x'});
    Bytes dll = build(res);
    Image image(dll);

    // Named types first, then ids ascending; within type 10 named (upper-cased, a prefix first)
    // before ids.
    std::vector<std::string> types;
    for (auto& e : image.entries(0))
        types.push_back(e.first);
    EXPECT_EQ(types, (std::vector<std::string>{"PNG", "#6", "#10", "#241"}));
    EXPECT_EQ(word(dll, image.raw + 12), 1u); // named
    EXPECT_EQ(word(dll, image.raw + 14), 3u); // ids
    std::vector<std::string> names;
    for (auto& e : image.entries(image.entries(0)[2].second & 0x7FFFFFFF))
        names.push_back(e.first);
    EXPECT_EQ(names, (std::vector<std::string>{"ALP", "ALPHA", "ZETA", "#1"}));
    std::vector<std::string> languages;
    for (auto& e :
         image.entries(image.entries(image.entries(0)[1].second & 0x7FFFFFFF)[1].second & 0x7FFFFFFF))
        languages.push_back(e.first);
    EXPECT_EQ(languages, (std::vector<std::string>{"#1031", "#1033"}));

    EXPECT_EQ(image.find("#241", "#300", 0), toolBar);
    EXPECT_EQ(image.find("#6", "#2526", 0x409), Bytes{'b'});
    EXPECT_EQ(image.find("#6", "#2526", 0x407), Bytes{'a'});
    EXPECT_EQ(image.find("#6", "#7", 0), (Bytes{'c', 'c'}));
    EXPECT_EQ(image.find("PNG", "ROSE", 0), (Bytes{9, 9, 9, 9, 9}));
    EXPECT_EQ(image.find("#10", "ZETA", 0), Bytes());
    EXPECT_EQ(image.find("#10", "ALPHA", 0), Bytes{'z'});
    EXPECT_EQ(image.find("#10", "ALP", 0), Bytes{'y'});
    EXPECT_EQ(image.find("#10", "#1", 0), Bytes{'x'});
    EXPECT_EQ(image.find("#10", "#2", 0), (Bytes{'m', 'i', 's', 's', 'i', 'n', 'g'}));
}

TEST(Resdll, EmptyResourceFileGivesAnEmptyTree)
{
    Bytes dll = build(resFile());
    Image image(dll);
    EXPECT_TRUE(image.entries(0).empty());
    dll = build(Bytes());
    EXPECT_TRUE(Image(dll).entries(0).empty());
}

TEST(Resdll, MalformedFilesAreRefused)
{
    Bytes good = resFile();
    addEntry(good, "#6", "#1", 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    const size_t second = 32; // the entry after the marker

    struct Case {
        const char* what;
        Bytes res;
    };
    std::vector<Case> cases;
    cases.push_back({"cut inside the data", Bytes(good.begin(), good.end() - 3)});
    cases.push_back({"cut inside the header", Bytes(good.begin(), good.begin() + second + 20)});
    cases.push_back({"cut inside the sizes", Bytes(good.begin(), good.begin() + second + 6)});
    Bytes big = good;
    big[second + 3] = 0x7F; // data size beyond the file
    cases.push_back({"data size past the end", big});
    Bytes huge = good;
    huge[second] = huge[second + 1] = huge[second + 2] = huge[second + 3] = 0xFF;
    cases.push_back({"data size 0xFFFFFFFF", huge});
    Bytes longHeader = good;
    longHeader[second + 6] = 0x10; // header size beyond the file
    cases.push_back({"header size past the end", longHeader});
    Bytes shortHeader = good;
    shortHeader[second + 4] = 12; // header too short for its fields
    cases.push_back({"header size too small", shortHeader});
    Bytes unterminated;
    {
        Bytes res = resFile();
        addDword(res, 0);
        addDword(res, 8 + 8);
        for (char c : std::string("ABCD"))
            addWord(res, (uint8_t)c); // a type string without its NUL filling the header
        unterminated = res;
    }
    cases.push_back({"unterminated name", unterminated});
    Bytes twice = good;
    addEntry(twice, "#6", "#1", 0, Bytes{1});
    cases.push_back({"resource given twice", twice});
    Bytes twiceNamed = resFile();
    addEntry(twiceNamed, "X", "Name", 0, Bytes{1});
    addEntry(twiceNamed, "X", "NAME", 0, Bytes{2});
    cases.push_back({"names differing only in case", twiceNamed});
    cases.push_back({"oversized file", Bytes(resdllMaxInput + 1, 0)});
    Bytes longName = resFile();
    addEntry(longName, "#6", std::string(0x10000, 'A'), 0, Bytes{1});
    cases.push_back({"name longer than its 16-bit length", longName});
    Bytes languages = resFile();
    for (uint32_t i = 0; i <= 0xFFFF; i++)
        addEntry(languages, "#6", "#1", (uint16_t)i, Bytes());
    cases.push_back({"65536 languages of one resource", languages});

    for (const Case& c : cases) {
        Bytes dll;
        std::string error;
        EXPECT_FALSE(resdllBuild(c.res.data(), c.res.size(), &dll, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    Bytes dll;
    std::string error;
    EXPECT_TRUE(resdllBuild(good.data(), good.size(), &dll, &error)) << error;
}

} // namespace
