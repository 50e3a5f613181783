// The Font folder's libraries listed into a combo box by font type.
#include "lettering/fontlist.h"

#include "lettering/fontlib.h"
#include "library/libfile.h"
#include "library/libitem.h"
#include "platform/pathfile.h"
#include "platform/win32/pathfile_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Fills a real combo box from a temporary folder of small font libraries and checks which names
// are listed for a font type. Each test gets a fresh folder and combo from SetUp, writes its
// files, then calls fontFillCombo and compares the result with listed(). The folder path is shared
// at namespace level because the folder source is a plain function, which cannot reach the
// fixture's members. SetUp must therefore fill it before the source is used.
std::string testFolder;
int testFolderSource(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s", testFolder.c_str());
    return 0;
}

class FontListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
        // The process id keeps test programs running at the same time in separate folders. The
        // closing backslash lets file names be appended directly.
        testFolder = std::string(temp) + "fontlist_test_" + std::to_string(GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(testFolder.c_str(), NULL));
        // The libraries are read by their Windows paths, as in the program.
        pathfileWin32Install();
        fontSetFolderSource(testFolderSource);
        combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 200, 200, NULL, NULL, NULL,
                              NULL);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(combo);
        fontSetFolderSource(nullptr);
        pathfileSetMapper(nullptr);
        // RemoveDirectoryA only removes an empty folder, so the files have to go first.
        for (const std::string& file : files)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(testFolder.c_str());
    }

    // A library holding only a font header of the type (any byte at the type's place).
    void writeFont(const std::string& fileName, int type)
    {
        std::string path = testFolder + fileName;
        // Recorded before the file is made, so TearDown still deletes it if a later assertion
        // leaves this helper early.
        files.push_back(path);
        FontMetrics metrics = {};
        metrics.height = 1000;
        metrics.metricB = 0.9f;
        // Made as a valid outline header first; the type byte is then overwritten, which allows
        // types such as 3.
        LibraryItem* item = fontHeaderMake(&metrics, kFontOutlineType);
        ASSERT_NE(item, nullptr);
        ((uint8_t*)item)[kLibItemHeaderSize + kFontHeaderAtKind] = (uint8_t)type;
        LibFile* lib = libCreate(path.c_str());
        ASSERT_NE(lib, nullptr);
        LibEntry* entry = libAddEntry(lib, libItemSize(item));
        ASSERT_NE(entry, nullptr);
        std::memcpy(libEntryData(lib, entry), item, libItemSize(item));
        libClose(lib);
        libItemFree(item);
    }
    void writeFile(const std::string& fileName, const char* text)
    {
        std::string path = testFolder + fileName;
        files.push_back(path);
        // Opened with no sharing, so the handle must be closed before the listing can read the
        // file.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text, (DWORD)std::strlen(text), &written, NULL);
        CloseHandle(file);
    }

    // The combo's names, sorted (the folder search keeps no order).
    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char name[kFontPathSize] = "";
            // The length leaves out the terminating null, hence "less than". A name that doesn't
            // fit is added as an empty string and so fails the comparison.
            if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < (LRESULT)sizeof name)
                SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)name);
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    HWND combo = NULL;
    std::vector<std::string> files;
};

TEST_F(FontListTest, ListsTheBareNamesOfTheWantedType)
{
    writeFont("Outline.qfl", kFontOutlineType);
    writeFont("UPPER.QFL", kFontOutlineType);
    writeFont("Stroke.qfl", kFontStrokeType);
    writeFont("Dotted.qfl", kFontStrokeType);
    // Listed as "Dotted.name" it would open Dotted.qfl.
    writeFont("Dotted.name.qfl", kFontStrokeType);
    writeFont("Backup.qfl.bak", kFontOutlineType);
    writeFont("Other.txt", kFontOutlineType);
    writeFont("Three.qfl", 3);
    writeFile("Text.qfl", "not a library, just a few words in a file that is far too short to be one");

    typedef std::vector<std::string> Names;
    // Names are given in the sorted order of listed(). Type 7 expects the same names as the stroke
    // type, while Three.qfl, of type 3, is expected in no list.
    struct Case {
        int type;
        Names names;
    } cases[] = {
        {kFontOutlineType, Names{"Outline", "UPPER"}},
        {kFontStrokeType, Names{"Dotted", "Stroke"}},
        {7, Names{"Dotted", "Stroke"}},
    };
    for (const Case& c : cases) {
        // This entry, and the names from the case before, must be gone after the fill.
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "left over");
        EXPECT_TRUE(fontFillCombo(combo, c.type)) << c.type;
        EXPECT_EQ(listed(), c.names) << c.type;
    }
}

TEST_F(FontListTest, NothingToListGivesFalseAndAnEmptyList)
{
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "left over");
    EXPECT_FALSE(fontFillCombo(combo, kFontOutlineType)) << "an empty folder";
    EXPECT_TRUE(listed().empty());

    writeFont("Stroke.qfl", kFontStrokeType);
    EXPECT_FALSE(fontFillCombo(combo, kFontOutlineType)) << "only the other type";
    EXPECT_TRUE(listed().empty());

    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "left over");
    // Stroke.qfl is still on disk and of the wanted type, so the false result can only come from
    // the missing folder source.
    fontSetFolderSource(nullptr);
    EXPECT_FALSE(fontFillCombo(combo, kFontStrokeType)) << "no Font folder";
    EXPECT_TRUE(listed().empty());

    EXPECT_FALSE(fontFillCombo(NULL, kFontStrokeType));
}
} // namespace
