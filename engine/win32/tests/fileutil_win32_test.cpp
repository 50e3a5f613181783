// List-control fillers and the link time stamp reader under the headless Wine.
#include "engine/win32/fileutil_win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace
{

// Each test works in a temporary folder of its own. Files and subfolders are recorded as they are
// made, so that TearDown knows what to remove, and the controls stay null unless a test calls
// makeControls.
class FileutilWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // The temporary path already ends with a backslash. The process id keeps test runs that
        // overlap in time apart. Tests in one process reuse the name, so each TearDown has to
        // remove the folder or the next SetUp fails.
        folder = std::string(temp) + "fileutil-win32-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    void TearDown() override
    {
        // The attributes are reset first because DeleteFileA refuses a read-only file.
        for (const std::string& name : made)
            SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL), DeleteFileA(name.c_str());
        // Reverse order removes a nested folder before its parent. RemoveDirectoryA works on empty
        // folders only, so the base folder comes last.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(folder.c_str());
        if (listBox)
            DestroyWindow(listBox);
        if (comboBox)
            DestroyWindow(comboBox);
    }
    std::string at(const char* name) const { return folder + "\\" + name; }
    void file(const char* name, const std::string& bytes = "x", DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        std::string path = at(name);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        // Empty contents leave a file of length zero, which the time stamp test uses to make the
        // mapping fail.
        if (!bytes.empty())
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        // Recorded before the attributes are set, so the file is cleaned up even if that step
        // fails.
        made.push_back(path);
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    }
    void subfolder(const char* name)
    {
        folders.push_back(at(name));
        ASSERT_TRUE(CreateDirectoryA(folders.back().c_str(), nullptr));
    }
    void makeControls()
    {
        // The sort styles put the entries in alphabetical order, so the expected texts do not
        // depend on the order in which the file search returns names.
        listBox = CreateWindowA("LISTBOX", "", WS_POPUP | LBS_SORT, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        comboBox = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(listBox, nullptr);
        ASSERT_NE(comboBox, nullptr);
    }
    // Each entry is followed by a space, so a filled control gives a text with a space at the end
    // and an empty one gives "".
    static std::string entries(HWND control, UINT countMessage, UINT textMessage)
    {
        std::string out;
        int count = static_cast<int>(SendMessageA(control, countMessage, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[MAX_PATH] = "";
            SendMessageA(control, textMessage, i, reinterpret_cast<LPARAM>(text));
            out += text;
            out += " ";
        }
        return out;
    }
    std::string listText() const { return entries(listBox, LB_GETCOUNT, LB_GETTEXT); }
    std::string comboText() const { return entries(comboBox, CB_GETCOUNT, CB_GETLBTEXT); }

    std::string folder;
    std::vector<std::string> made, folders;
    HWND listBox = nullptr;
    HWND comboBox = nullptr;
};

TEST_F(FileutilWin32, FillsListBoxAndComboBoxWithPlainFiles)
{
    file("rose.dst");
    file("tulip.dst");
    file("hidden.dst", "x", FILE_ATTRIBUTE_HIDDEN);
    file("system.dst", "x", FILE_ATTRIBUTE_SYSTEM);
    file("readonly.dst", "x", FILE_ATTRIBUTE_READONLY); // listed: read-only is not skipped
    file("other.exp");
    // The folder's name matches the pattern, so its attribute alone must keep it out.
    subfolder("folder.dst");
    makeControls();

    std::string dst = at("*.dst");
    // These entries must vanish, which shows that the list calls empty the controls first.
    SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old entry"));
    SendMessageA(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old entry"));
    EXPECT_EQ(fileListToListBox(listBox, dst.c_str()), 0);
    EXPECT_EQ(fileListToComboBox(comboBox, dst.c_str()), 0);
    EXPECT_EQ(listText(), "readonly.dst rose.dst tulip.dst ");
    EXPECT_EQ(comboText(), "readonly.dst rose.dst tulip.dst ");

    std::string exp = at("*.exp");
    EXPECT_EQ(fileAddToListBox(listBox, exp.c_str()), 0);
    EXPECT_EQ(fileAddToComboBox(comboBox, exp.c_str()), 0);
    EXPECT_EQ(listText(), "other.exp readonly.dst rose.dst tulip.dst ");
    EXPECT_EQ(comboText(), "other.exp readonly.dst rose.dst tulip.dst ");

    std::string none = at("*.pes");
    // The control is emptied even when nothing matches.
    EXPECT_EQ(fileListToListBox(listBox, none.c_str()), 0);
    EXPECT_EQ(listText(), "");
}

TEST_F(FileutilWin32, PatternListsAddWithoutEmptying)
{
    file("a.dst");
    file("b.exp");
    file("c.pes");
    makeControls();
    SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("kept"));
    // The count covers the whole control: the entry "kept" plus two matches makes 3.
    EXPECT_EQ(fileListPatternsToListBox(listBox, folder.c_str(), "*.dst;*.exp"), 3);
    EXPECT_EQ(listText(), "a.dst b.exp kept ");
    std::string withSeparator = folder + "\\";
    // The folder already ends with a backslash here. The empty piece between the two semicolons
    // and the pattern without a match add nothing, so the count is 1.
    EXPECT_EQ(fileListPatternsToComboBox(comboBox, withSeparator.c_str(), "*.pes;;*.none"), 1);
    EXPECT_EQ(comboText(), "c.pes ");

    // A search path that does not fit in 259 characters is skipped; the others still count.
    std::string longPattern(300, '?');
    std::string patterns = longPattern + ";*.dst";
    // One new match, a.dst, joins c.pes from the call before, which gives 2.
    EXPECT_EQ(fileListPatternsToComboBox(comboBox, folder.c_str(), patterns.c_str()), 2);
}

// A minimal image: "MZ", the header offset at byte 60, "PE\0\0" and the time stamp 8 bytes in.
std::string image(uint32_t headerOffset, size_t size, uint32_t stamp, uint32_t signature = 0x4550)
{
    std::string bytes(size, '\0');
    // Writes the value with its low byte first, so the default signature 0x4550 becomes 'P', 'E',
    // 0, 0. Bytes beyond the end are dropped, which lets a case name a header offset far outside
    // its own image.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            if (at + i < bytes.size())
                bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put32(60, headerOffset);
    put32(headerOffset, signature);
    put32(headerOffset + 8, stamp);
    return bytes;
}

TEST_F(FileutilWin32, LinkTimeStampChecksEveryOffset)
{
    // The reader needs 248 bytes from the header offset on. With the header at 64, a file of 312
    // bytes just passes and one of 311 fails. For 0xFFFFFFF0 a 32-bit sum would wrap to 232, which
    // is below the file size of 400, so the check has to be made in a wider type or another order.
    // The four-byte case ends before the offset field at byte 60, and its explicit length keeps
    // the zero byte in the string.
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        uint32_t stamp;
    } cases[] = {
        {"good.exe", image(128, 128 + 248, 0x5F5E1000u), 0, 0x5F5E1000u},
        {"tight.exe", image(64, 64 + 248, 0x12345678u), 0, 0x12345678u},
        {"short.exe", image(64, 64 + 247, 1), 4, 0},
        {"past.exe", image(0xFFFFFFF0u, 400, 1), 4, 0}, // offset + 248 wraps in 32 bits
        {"tiny.exe", std::string("MZ\x90\0", 4), 4, 0},
        {"nope.exe", image(128, 400, 1, 0x4551), 4, 0},
        {"empty.exe", "", 2, 0},
    };
    for (const Case& c : cases) {
        file(c.name, c.bytes);
        uint32_t stamp = 0;
        EXPECT_EQ(fileLinkTimeStamp(at(c.name).c_str(), &stamp), c.result) << c.name;
        // The stamp is compared on success only; the failing cases make no demand on it.
        if (c.result == 0) {
            EXPECT_EQ(stamp, c.stamp) << c.name;
        }
    }
    uint32_t stamp = 0;
    EXPECT_EQ(fileLinkTimeStamp(at("missing.exe").c_str(), &stamp), 1);

    file("text.txt", "just some text\n");
    // The capture starts right before the call, so the comparison covers just what that call
    // prints.
    testing::internal::CaptureStdout();
    EXPECT_EQ(fileLinkTimeStamp(at("text.txt").c_str(), &stamp), 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unrecognized file format\n");

    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    std::string kernel = std::string(system) + "\\kernel32.dll";
    // The stamp of a system library differs between installations, so only the result is checked.
    EXPECT_EQ(fileLinkTimeStamp(kernel.c_str(), &stamp), 0) << "a real image";
}

TEST(FileutilWin32Module, KeepsTheStringModule)
{
    // This holds only while nothing else in the process has set a module, which is why the test
    // ends by setting null again.
    EXPECT_EQ(libStringModule(), nullptr);
    HMODULE self = GetModuleHandleA(nullptr);
    libSetStringModule(self);
    EXPECT_EQ(libStringModule(), self);
    libSetStringModule(nullptr);
}

} // namespace
