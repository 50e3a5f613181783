// The DIB helper library's binding through fake loaders: a library with all six entries, one that
// lacks an entry, one that cannot be loaded, and the real loader on a system without the library.
#include "output/pixtar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the fake entries and the fake loader saw.
struct Seen {
    // One string for each call that reached a fake entry, in call order, so a test can check both
    // the arguments and the sequence.
    std::vector<std::string> calls;
    int loads = 0;
    int releases = 0;
    std::string path;
    int result = 0; // what every entry answers
} seen;

// Handles come in as intptr_t, so the log shows the small numbers the test passed as handles, and
// a null handle shows as 0.
std::string args(const char* name, intptr_t a, intptr_t b, intptr_t c)
{
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
           ")";
}

int WINAPI fakeLoadDib(const char* path)
{
    seen.calls.push_back(std::string("LoadDib ") + path);
    return seen.result;
}
// The path is logged as 1 or 0 for non-null or null; the text itself is not compared here.
int WINAPI fakeSaveDib(const char* path, HGLOBAL dib)
{
    seen.calls.push_back(args("SaveDib", path != NULL, (intptr_t)dib, 0));
    return seen.result;
}
// The WORD parameter keeps 16 bits: 0x12345 arrives as 0x2345, logged as 9029.
int WINAPI fakeCreateDib(int width, int height, WORD bits)
{
    seen.calls.push_back(args("CreateDib", width, height, bits));
    return seen.result;
}
int WINAPI fakeSaveBmp(const char* path, HGLOBAL dib, int flags)
{
    seen.calls.push_back(args("SaveBmp", path != NULL, (intptr_t)dib, flags));
    return seen.result;
}
int WINAPI fakeDibToBitmap(HDC dc, HGLOBAL dib, HPALETTE palette)
{
    seen.calls.push_back(args("DIBToBitmap", (intptr_t)dc, (intptr_t)dib, (intptr_t)palette));
    return seen.result;
}
int WINAPI fakeBitmapToDib(HBITMAP bitmap, HPALETTE palette, int bits)
{
    seen.calls.push_back(args("BitmapToDib", (intptr_t)bitmap, (intptr_t)palette, bits));
    return seen.result;
}

struct Entry {
    const char* name;
    void* function;
};
// The order matters: entriesOffered cuts this list from the end, so 5 hides "BitmapToDib" and
// nothing else.
const Entry sixEntries[] = {{"LoadDib", (void*)fakeLoadDib},         {"SaveDib", (void*)fakeSaveDib},
                            {"CreateDib", (void*)fakeCreateDib},     {"SaveBmp", (void*)fakeSaveBmp},
                            {"DIBToBitmap", (void*)fakeDibToBitmap}, {"BitmapToDib", (void*)fakeBitmapToDib}};
int entriesOffered = 6; // the first n of sixEntries are found

// Its value is never read; the address serves as a non-null handle that fakeFind and fakeRelease
// can recognise.
int library = 0; // the fake library's handle points here

void* fakeLoad(const char* path)
{
    seen.loads++;
    seen.path = path;
    return &library;
}
// Counts the attempt but hands out no library, so there is nothing to look up or release
// afterwards.
void* failingLoad(const char*)
{
    seen.loads++;
    return NULL;
}
// Answers null for an unknown name or one past entriesOffered, as a library without that entry
// would.
void* fakeFind(void* lib, const char* name)
{
    EXPECT_EQ(lib, &library);
    for (int i = 0; i < entriesOffered; i++)
        if (std::strcmp(sixEntries[i].name, name) == 0)
            return sixEntries[i].function;
    return NULL;
}
void fakeRelease(void* lib)
{
    EXPECT_EQ(lib, &library);
    seen.releases++;
}
const PixtarLoader fakeLoader = {fakeLoad, fakeFind, fakeRelease};
const PixtarLoader missingLoader = {failingLoad, fakeFind, fakeRelease};

// Every call; their results in order.
std::vector<int> callAll()
{
    // A braced list is evaluated from left to right, so the log order is fixed; function arguments
    // would not guarantee that.
    return {pixtarLoadDib("a.dib"),
            pixtarSaveDib("a.dib", (HGLOBAL)7),
            pixtarCreateDib(30, 20, 0x12345),
            pixtarSaveBmp("a.bmp", (HGLOBAL)7, 3),
            pixtarDibToBitmap((HDC)5, (HGLOBAL)7, (HPALETTE)6),
            pixtarBitmapToDib((HBITMAP)4, (HPALETTE)6, 8)};
}

// The fakes and the binding keep state between tests, so this fixture resets both sides around
// each test.
class Pixtar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seen = Seen();
        entriesOffered = 6;
    }
    void TearDown() override
    {
        // Release comes before the loader is reset, while the test's own loader, whose release
        // knows the fake handle, is still set.
        pixtarRelease();
        pixtarSetLoader(NULL);
    }
};
} // namespace

TEST_F(Pixtar, SixEntriesAreBoundAndPassTheirArguments)
{
    pixtarSetLoader(&fakeLoader);
    ASSERT_EQ(pixtarLoad(), 0);
    EXPECT_EQ(pixtarIsLoaded(), 1);
    const std::string name = "\\Pixtar.Dll";
    ASSERT_GT(seen.path.size(), name.size());
    EXPECT_EQ(seen.path.substr(seen.path.size() - name.size()), name) << "loaded from the program's folder";
    EXPECT_NE(seen.path.find(':'), std::string::npos) << seen.path;

    // A negative result shows which calls pass the entry's answer through: five return -3, while
    // pixtarSaveDib turns it into 1.
    seen.result = -3;
    EXPECT_EQ(callAll(), (std::vector<int>{-3, 1, -3, -3, -3, -3}));
    // The log also fixes what is not passed on: device context 5 and both palettes 6 arrive as 0.
    EXPECT_EQ(seen.calls,
              (std::vector<std::string>{"LoadDib a.dib", "SaveDib(1,7,0)", "CreateDib(30,20,9029)",
                                        "SaveBmp(1,7,3)", "DIBToBitmap(0,7,0)", "BitmapToDib(4,0,8)"}));
    seen.result = 0;
    EXPECT_EQ(pixtarSaveDib("a.dib", NULL), 0);
    // The low 16 bits of 0x10000 are zero, so a result narrowed to 16 bits before the comparison
    // would wrongly give 0.
    seen.result = 0x10000;
    EXPECT_EQ(pixtarSaveDib("a.dib", NULL), 1) << "any non-zero result is 1";
}

TEST_F(Pixtar, AMissingEntryReleasesTheLibraryAtOnce)
{
    entriesOffered = 5; // no "BitmapToDib"
    pixtarSetLoader(&fakeLoader);
    EXPECT_EQ(pixtarLoad(), -1);
    EXPECT_EQ(pixtarIsLoaded(), 0);
    EXPECT_EQ(seen.releases, 1);
    // Had an entry still been called, its 9 would show up among the results; the zeros come from
    // the binding itself.
    seen.result = 9;
    EXPECT_EQ(callAll(), (std::vector<int>(6, 0)));
    EXPECT_TRUE(seen.calls.empty()) << "no entry is called once released";
}

TEST_F(Pixtar, LoadsCountOnceAndOneReleaseUnloads)
{
    pixtarSetLoader(&fakeLoader);
    EXPECT_EQ(pixtarLoad(), 0);
    // The second load succeeds without asking the loader again, and a single release undoes both.
    EXPECT_EQ(pixtarLoad(), 0);
    EXPECT_EQ(seen.loads, 1);
    EXPECT_EQ(pixtarRelease(), 0);
    EXPECT_EQ(pixtarIsLoaded(), 0);
    EXPECT_EQ(seen.releases, 1);
    EXPECT_EQ(pixtarRelease(), 0);
    EXPECT_EQ(seen.releases, 1) << "releasing an unloaded library does nothing";
    EXPECT_EQ(callAll(), (std::vector<int>(6, 0)));

    // The flag alone: a load then changes nothing, a release frees no library.
    pixtarSetLoaded(5);
    // The 5 reads back as 1: the getter reports a plain yes or no.
    EXPECT_EQ(pixtarIsLoaded(), 1);
    EXPECT_EQ(pixtarLoad(), 0);
    EXPECT_EQ(seen.loads, 1);
    pixtarRelease();
    EXPECT_EQ(pixtarIsLoaded(), 0);
    EXPECT_EQ(seen.releases, 1);
    EXPECT_EQ(pixtarNoHook(), 0);
}

TEST_F(Pixtar, WithoutTheLibraryLoadFails)
{
    pixtarSetLoader(&missingLoader);
    EXPECT_EQ(pixtarLoad(), -1);
    EXPECT_EQ(pixtarIsLoaded(), 0);
    // A load that gave no handle must not lead to a release.
    EXPECT_EQ(seen.releases, 0);
    // The system's loader: no Pixtar.Dll here.
    pixtarSetLoader(NULL);
    EXPECT_EQ(pixtarLoad(), -1);
    EXPECT_EQ(pixtarIsLoaded(), 0);
    EXPECT_EQ(callAll(), (std::vector<int>(6, 0)));
}
