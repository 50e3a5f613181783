// Background image import: packed DIBs in global memory turned into 8-bit pictures, metafiles made
// here with GDI rendered at their sizes, and the image open dialog driven by a timer inside its
// modal loop (options and their enabling rules, preview pane, files no loader accepts).
#include "Zuvo/services/tests/registry_fixture.h"
#include "output/core/tests/bmpbytes.h"
#include "output/dibload.h"
#include "outputtool/bkimport.h"
#include "platform/screendpi.h"
#include "platform/tests/modal_answer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
HGLOBAL globalCopy(const std::vector<uint8_t>& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

// A 24-bit packed DIB of width x height: the left half red, the right half blue.
BmpBytes halves(int width, int height)
{
    BmpBytes b = {40, width, height, 24, 0, 0};
    int rowBytes = (width * 3 + 3) / 4 * 4;
    b.rows.assign((size_t)rowBytes * height, 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            b.rows[(size_t)y * rowBytes + 3 * x + (x < width / 2 ? 2 : 0)] = 255;
    return b;
}

std::string tempPath(const char* name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// Written through the platform's file calls, which take the program's paths.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// A placeable metafile of a filled rectangle: the 22-byte header with the bounds and units per
// inch, then the Windows metafile bits.
std::vector<uint8_t> placeable(int16_t right, int16_t bottom, uint16_t unitsPerInch)
{
    HDC dc = CreateMetaFileA(NULL);
    Rectangle(dc, 0, 0, right, bottom);
    HMETAFILE mf = CloseMetaFile(dc);
    UINT size = GetMetaFileBitsEx(mf, 0, NULL);
    std::vector<uint8_t> bits(size);
    GetMetaFileBitsEx(mf, size, bits.data());
    DeleteMetaFile(mf);
    std::vector<uint8_t> b;
    BmpBytes::put(b, 0x9AC6CDD7, 4);
    BmpBytes::put(b, 0, 2);
    for (int v : {0, 0, (int)right, (int)bottom})
        BmpBytes::put(b, (uint32_t)v, 2);
    BmpBytes::put(b, unitsPerInch, 2);
    BmpBytes::put(b, 0, 4);
    BmpBytes::put(b, 0, 2);
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

// An enhanced metafile file of a frame width x height in 0.01 mm.
void writeEnhanced(const std::string& path, int width, int height)
{
    RECT frame = {0, 0, width, height};
    HDC dc = CreateEnhMetaFileA(NULL, path.c_str(), &frame, NULL);
    Rectangle(dc, 0, 0, 100, 100);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

SIZE sizeOf(HANDLE section)
{
    BITMAP info = {};
    GetObjectA(section, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

class BkImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadShellResources();
        optGetScreenDpi(&dpiX, &dpiY);
        optSetScreenDpi(96, 96);
    }
    void TearDown() override { optSetScreenDpi(dpiX, dpiY); }
    float dpiX = 96, dpiY = 96;
};
} // namespace

TEST_F(BkImport, PackedDibsBecome200ColourPicturesFourPixelsWide)
{
    HGLOBAL dib = globalCopy(halves(103, 20).packed());
    HBITMAP bitmap = bkimageFromPackedDib(dib);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION info = {};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.dsBm.bmWidth, 100) << "the three rightmost columns are dropped";
    EXPECT_EQ(info.dsBm.bmHeight, 20);
    EXPECT_EQ(info.dsBm.bmBitsPixel, 8);
    EXPECT_GT(info.dsBmih.biHeight, 0) << "bottom-up";
    // The left half and the right half map to red and blue entries of the table.
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[256] = {};
    GetDIBColorTable(dc, 0, 256, table);
    const uint8_t* bits = (const uint8_t*)info.dsBm.bmBits;
    EXPECT_EQ(table[bits[0]].rgbRed, 248);
    EXPECT_EQ(table[bits[99]].rgbBlue, 248);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    int rx = 0, ry = 0;
    bkimageGetResolution(&rx, &ry);
    EXPECT_EQ(rx, 2834);
    GlobalFree(dib);

    // Malformed blocks: null, no read outside (truncated rows, a table past the block, too many
    // used colours, sides outside 19..9000).
    BmpBytes eight = {40, 19, 19, 8, 0, 0};
    eight.table.assign(1024, 0);
    eight.rows.assign(20 * 19, 0);
    std::vector<std::vector<uint8_t>> bad;
    std::vector<uint8_t> full = eight.packed();
    bad.emplace_back(full.begin(), full.end() - 1);
    bad.emplace_back(full.begin(), full.begin() + 500);
    BmpBytes many = eight;
    many.clrUsed = 300;
    bad.push_back(many.packed());
    bad.push_back(halves(18, 100).packed());
    for (const auto& bytes : bad) {
        HGLOBAL block = globalCopy(bytes);
        EXPECT_EQ(bkimageFromPackedDib(block), nullptr) << bytes.size();
        GlobalFree(block);
    }
    EXPECT_EQ(bkimageFromPackedDib(NULL), nullptr);
}

TEST_F(BkImport, MetafilesRenderAtTheirSize)
{
    const struct {
        int16_t right, bottom;
        uint16_t unitsPerInch;
        int width, height; // 0: refused
    } cases[] = {
        {8000, 1440, 1440, 536, 96}, // 533 rounded up to a multiple of 4
        {576, 576, 0, 96, 96},       // units per inch 0 counts as 576
        {7000, 1000, 96, 1752, 250}, // two halvings, then rounded up
    };
    for (const auto& c : cases) {
        std::string path = tempPath("bkimport.wmf");
        writeFile(path, placeable(c.right, c.bottom, c.unitsPerInch));
        HANDLE section = bkimageRenderMetafile(path.c_str(), 0);
        ASSERT_NE(section, nullptr) << c.right;
        SIZE s = sizeOf(section);
        EXPECT_EQ(s.cx, c.width) << c.right;
        EXPECT_EQ(s.cy, c.height) << c.right;
        DeleteObject(section);
        // Packed: the same picture with its resolution, 96 dpi as pixels per metre.
        HGLOBAL packed = (HGLOBAL)bkimageRenderMetafile(path.c_str(), 1);
        ASSERT_NE(packed, nullptr);
        const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)GlobalLock(packed);
        EXPECT_EQ(header->biWidth, c.width);
        EXPECT_EQ(header->biXPelsPerMeter, 3780);
        EXPECT_GE(GlobalSize(packed), (SIZE_T)(1064 + c.width * c.height));
        GlobalUnlock(packed);
        GlobalFree(packed);
        DeleteFileA(path.c_str());
    }

    // A plain Windows metafile without the placeable header is not rendered; an enhanced one
    // above 3000 pixels fails, a small one is drawn at its frame's size.
    std::string plain = tempPath("bkplain.wmf");
    std::vector<uint8_t> bytes = placeable(100, 100, 96);
    writeFile(plain, std::vector<uint8_t>(bytes.begin() + 22, bytes.end()));
    EXPECT_EQ(bkimageRenderMetafile(plain.c_str(), 0), nullptr);
    DeleteFileA(plain.c_str());
    std::string emf = tempPath("bkimport.emf");
    writeEnhanced(emf, 100000, 1000); // 1 m wide at 96 dpi: 3779 pixels
    EXPECT_EQ(bkimageRenderMetafile(emf.c_str(), 0), nullptr);
    writeEnhanced(emf, 2540, 2540); // 1 inch
    HANDLE section = bkimageRenderMetafile(emf.c_str(), 0);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(sizeOf(section).cx, 100);
    EXPECT_EQ(sizeOf(section).cy, 100);
    DeleteObject(section);
    DeleteFileA(emf.c_str());
}

TEST_F(BkImport, FilterEntriesEndWithTwoNuls)
{
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    char* end = bkimageAddFilter(buffer, "A|*.a|");
    end = bkimageAddFilter(end, "B|*.b|");
    EXPECT_EQ(end - buffer, 12);
    EXPECT_EQ(std::string(buffer, 13), std::string("A\0*.a\0B\0*.b\0\0", 13));
}

class BkImportDialog : public BkImport
{
protected:
    // Opens file through the dialog after steps on the options page.
    HBITMAP open(const std::string& file, int plainMode, std::function<void(HWND options)> steps = nullptr)
    {
        ModalAnswer answer(ModalAnswer::withControl(1148), [&](HWND common) {
            HWND options = NULL;
            for (HWND c = GetWindow(common, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgItem(c, 1251) != NULL)
                    options = c;
            EXPECT_EQ(options == NULL, plainMode != 0);
            sawPreview = false;
            for (HWND c = GetWindow(common, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT)) {
                char text[32] = "";
                GetWindowTextA(c, text, sizeof text);
                if (std::strcmp(text, "Preview") == 0)
                    sawPreview = IsWindowVisible(c) != FALSE;
            }
            if (steps)
                steps(options);
            SetDlgItemTextA(common, 1148, file.c_str());
            PostMessageA(common, WM_COMMAND, IDOK, 0);
        });
        return bkimageOpenFile(NULL, &newDesign, plainMode, &fit, &keep, &centre);
    }
    int newDesign = -1, fit = -1, keep = -1, centre = -1;
    bool sawPreview = false;
};

TEST_F(BkImportDialog, ABmpFileComesInWithTheOptions)
{
    std::string bmp = tempPath("bkimport.bmp");
    writeFile(bmp, halves(40, 30).file());
    HBITMAP bitmap = open(bmp, 0, [](HWND options) {
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(IsDlgButtonChecked(options, 1252), BST_CHECKED) << "fit starts on";
        // New design on: the other four disabled; off: 1253 only while fit is set.
        SendMessageA(GetDlgItem(options, 1251), BM_CLICK, 0, 0);
        for (int id : {1252, 1253, 1254, 1255})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, id))) << id;
        SendMessageA(GetDlgItem(options, 1251), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(options, 1253)));
        SendMessageA(GetDlgItem(options, 1254), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, 1253)));
        SendMessageA(GetDlgItem(options, 1251), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(options, 1251), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, 1253)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(options, 1255)));
        SendMessageA(GetDlgItem(options, 1255), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(sawPreview);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(sizeOf(bitmap).cx, 40);
    DeleteObject(bitmap);
    EXPECT_EQ(newDesign, 0);
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(centre, 0);

    // The options are kept for the next opening; plain mode shows no options but the preview.
    bitmap = open(bmp, 0, [](HWND options) {
        EXPECT_EQ(IsDlgButtonChecked(options, 1254), BST_CHECKED);
        SendMessageA(GetDlgItem(options, 1252), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(options, 1255), BM_CLICK, 0, 0);
    });
    DeleteObject(bitmap);
    EXPECT_EQ(fit, 1);
    EXPECT_EQ(centre, 1);
    bitmap = open(bmp, 1);
    EXPECT_TRUE(sawPreview);
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    DeleteFileA(bmp.c_str());
}

TEST_F(BkImportDialog, AFileNoLoaderAcceptsLeavesTheClipboardsPictureUnused)
{
    // A picture waits on the clipboard.
    HGLOBAL dib = globalCopy(halves(40, 30).packed());
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    SetClipboardData(CF_DIB, dib);
    CloseClipboard();
    for (const char* name : {"bknot.bmp", "bknot.emf", "bknot"}) {
        std::string path = tempPath(name);
        writeFile(path, std::vector<uint8_t>(100, 0x55));
        EXPECT_EQ(open(path, 1), nullptr) << name;
        DeleteFileA(path.c_str());
    }
}
