#include "imaging/metafile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

void putU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

TEST(Metafile, FormsBySignatureOnlyWhereTheDataReachIt)
{
    std::vector<uint8_t> data(64, 0);
    EXPECT_EQ(kEmfFormNone, emfFormOf(data.data(), 0));
    EXPECT_EQ(kEmfFormNone, emfFormOf(nullptr, 10));
    EXPECT_EQ(kEmfFormPlain, emfFormOf(data.data(), data.size()));
    // The placeable magic counts in the first four bytes only.
    putU32(data, 8, kWmfPlaceableMagic);
    EXPECT_EQ(kEmfFormPlain, emfFormOf(data.data(), data.size()));
    putU32(data, 0, kWmfPlaceableMagic);
    EXPECT_EQ(kEmfFormPlaceable, emfFormOf(data.data(), data.size()));
    EXPECT_EQ(kEmfFormPlain, emfFormOf(data.data(), 3));
    // The enhanced signature at byte 40 needs 44 bytes.
    putU32(data, 40, kEmfSignature);
    EXPECT_EQ(kEmfFormEnhanced, emfFormOf(data.data(), 44));
    EXPECT_EQ(kEmfFormPlaceable, emfFormOf(data.data(), 43));
}

TEST(Metafile, PlaceableChecksumHeaderAndTruncatedData)
{
    WmfPlaceableHeader h = wmfPlaceableMake(0, 0, 990, 990, 1000);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&h);
    EXPECT_EQ(0xCDD7, bytes[0] | (bytes[1] << 8));
    EXPECT_EQ(uint16_t(0xCDD7 ^ 0x9AC6 ^ 990 ^ 990 ^ 1000), h.checksum);
    EXPECT_EQ(h.checksum, wmfPlaceableChecksum(bytes));

    // A plain metafile of 9 words (its header only) after the placeable header.
    std::vector<uint8_t> file(22 + 18, 0);
    memcpy(file.data(), &h, 22);
    putU32(file, 22 + 6, 9);
    WmfPlaceableHeader out{};
    const uint8_t* wmf = nullptr;
    size_t wmfSize = 0;
    EXPECT_EQ(1, wmfPlaceableSplit(file.data(), file.size(), &out, &wmf, &wmfSize));
    EXPECT_EQ(990, out.right);
    EXPECT_EQ(file.data() + 22, wmf);
    EXPECT_EQ(18u, wmfSize);
    // Shorter than both headers, or announcing more words than there are: refused.
    EXPECT_EQ(0, wmfPlaceableSplit(file.data(), 39, &out, &wmf, &wmfSize));
    putU32(file, 22 + 6, 10);
    EXPECT_EQ(0, wmfPlaceableSplit(file.data(), file.size(), &out, &wmf, &wmfSize));
    putU32(file, 22 + 6, 0xFFFFFFFF);
    EXPECT_EQ(0, wmfPlaceableSplit(file.data(), file.size(), &out, &wmf, &wmfSize));
}

TEST(Metafile, DataLengthsFromTheHeaders)
{
    std::vector<uint8_t> emf(120, 0);
    putU32(emf, 40, kEmfSignature);
    putU32(emf, 48, 100);
    EXPECT_EQ(100u, emfEnhancedLength(emf.data(), emf.size()));
    EXPECT_EQ(0u, emfEnhancedLength(emf.data(), 99));
    putU32(emf, 48, 60);
    EXPECT_EQ(0u, emfEnhancedLength(emf.data(), emf.size()));
    std::vector<uint8_t> wmf(30, 0);
    putU32(wmf, 6, 15);
    EXPECT_EQ(30u, wmfPlainLength(wmf.data(), wmf.size()));
    EXPECT_EQ(0u, wmfPlainLength(wmf.data(), 29));
    EXPECT_EQ(0u, wmfPlainLength(wmf.data(), 17));
}

TEST(Metafile, FittedRectangles)
{
    struct Case {
        int32_t w0, h0, right, bottom, margin;
        EmfRect want;
    } cases[] = {
        {50, 50, 200, 100, 10, {70, 10, 150, 90}},   // a square in a wide area: centred across
        {400, 100, 200, 100, 10, {10, 45, 190, 90}}, // a wide picture sits at the bottom
        {1, 3, 30, 90, 0, {0, 0, 30, 90}},           // exactly as wide as the area: at the bottom
    };
    for (const Case& k : cases) {
        EmfRect r{};
        EXPECT_EQ(1, emfFitRect(k.w0, k.h0, k.right, k.bottom, k.margin, &r));
        EXPECT_TRUE(r.left == k.want.left && r.top == k.want.top && r.right == k.want.right &&
                    r.bottom == k.want.bottom)
            << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
    EmfRect r{};
    EXPECT_EQ(0, emfFitRect(0, 10, 200, 100, 10, &r));
    EXPECT_EQ(0, emfFitRect(10, 0, 200, 100, 10, &r));
}

// A loader that hands out numbered handles and records what it loads and releases.
std::vector<std::string> gLoaded;
std::vector<intptr_t> gReleased;
intptr_t gNext = 1;
bool gFail = false;

void* load(const void*, const char* name)
{
    if (gFail)
        return nullptr;
    gLoaded.push_back(name);
    return reinterpret_cast<void*>(gNext++);
}

void release(void* metafile)
{
    gReleased.push_back(reinterpret_cast<intptr_t>(metafile));
}

const EmfCacheLoader kLoader{load, release};

TEST(MetafileCache, NinthNameEvictsTheLeastUsedFirstAmongEquals)
{
    emfCacheEmpty(&kLoader);
    gLoaded.clear();
    gReleased.clear();
    gNext = 1;
    std::vector<void*> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(emfCacheGet(nullptr, ("pic" + std::to_string(i)).c_str(), &kLoader));
    // Uses: pic0 twice, pic1 none, pic2 once, the rest once each; names match without case.
    EXPECT_EQ(handles[0], emfCacheGet(nullptr, "PIC0", &kLoader));
    EXPECT_EQ(handles[0], emfCacheGet(nullptr, "pic0", &kLoader));
    for (int i = 2; i < 8; ++i)
        emfCacheGet(nullptr, ("pic" + std::to_string(i)).c_str(), &kLoader);
    EXPECT_EQ(8u, gLoaded.size());
    void* ninth = emfCacheGet(nullptr, "ninth", &kLoader);
    EXPECT_NE(nullptr, ninth);
    EXPECT_EQ(std::vector<intptr_t>{reinterpret_cast<intptr_t>(handles[1])}, gReleased);
    // pic1 is loaded again; the slot it takes is the least used (ninth's, used 0 times).
    void* again = emfCacheGet(nullptr, "pic1", &kLoader);
    EXPECT_NE(handles[1], again);
    EXPECT_EQ(2u, gReleased.size());
    EXPECT_EQ(reinterpret_cast<intptr_t>(ninth), gReleased[1]);
    // A failed load leaves the emptied slot free and gives null.
    gFail = true;
    EXPECT_EQ(nullptr, emfCacheGet(nullptr, "missing", &kLoader));
    gFail = false;
    EXPECT_EQ(3u, gReleased.size());
    size_t loads = gLoaded.size();
    emfCacheGet(nullptr, "other", &kLoader);
    EXPECT_EQ(3u, gReleased.size());
    EXPECT_EQ(loads + 1, gLoaded.size());
    // Names are kept to 127 characters; a longer name finds its cut entry.
    std::string longName(200, 'a');
    void* first = emfCacheGet(nullptr, longName.c_str(), &kLoader);
    EXPECT_EQ(first, emfCacheGet(nullptr, (std::string(127, 'A') + "zzz").c_str(), &kLoader));
    emfCacheEmpty(&kLoader);
    EXPECT_EQ(nullptr, emfCacheGet(nullptr, "x", nullptr));
}

} // namespace
