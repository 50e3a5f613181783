/*
 * Tests the helpers that compose library paths, list library files in a combo box and keep a list
 * box in step with a library's entries. The fixture supplies real, hidden controls and a scratch
 * folder; a test fills lib, calls a helper, and then reads the control's strings back and looks
 * entries up in the library. Both sides are checked because the helpers change the slots and the
 * list together.
 */
#include "library/toolkit/win32/liblists.h"

#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace
{

class LibLists : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        // Without LBS_SORT the strings keep their insertion order, which the tests rely on when
        // they use indexes or look at the last string.
        list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 200, nullptr, nullptr,
                               instance, nullptr);
        // CBS_SORT puts the file names in order, whatever order the folder search finds them in.
        combo = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 200,
                                nullptr, nullptr, instance, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override
    {
        libClose(lib);
        DestroyWindow(list);
        DestroyWindow(combo);
        ScratchFolderTest::TearDown();
    }
    // The scratch folder as a Windows path.
    std::string folder() const
    {
        // Turns /tmp/x into Z:\tmp\x, which relies on drive Z: standing for the root of the file
        // system, as Wine maps it by default.
        std::string path = "Z:" + dir;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    // Works for both controls, given the matching pair of LB_ or CB_ messages. These messages
    // carry no buffer size, so each string has to fit into 64 bytes with its terminator.
    std::vector<std::string> strings(HWND control, UINT countMessage, UINT textMessage) const
    {
        std::vector<std::string> out;
        int count = int(SendMessageA(control, countMessage, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = "";
            SendMessageA(control, textMessage, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> listed() const { return strings(list, LB_GETCOUNT, LB_GETTEXT); }
    // A library in the scratch folder with entries of these names.
    void make(const char* name, std::vector<std::string> entries)
    {
        // Stored in the fixture so that TearDown closes it. The entries are added without a list
        // box, so the list stays empty until a test fills it.
        lib = libCreateIn(name, ".qpl", folder().c_str());
        ASSERT_NE(lib, nullptr);
        for (const std::string& e : entries)
            ASSERT_NE(libAddNamed(lib, nullptr, e.c_str(), 8), nullptr);
    }

    HWND list = nullptr, combo = nullptr;
    LibFile* lib = nullptr;
};

TEST_F(LibLists, PathsComposeFolderNameAndExtension)
{
    // The buffer is both input and output: it goes in holding the bare name and comes back holding
    // the whole path.
    char buffer[kFilePathMax] = "Roses";
    EXPECT_EQ(libPathCompose(buffer, ".qpl", "C:\\lib"), buffer);
    EXPECT_STREQ(buffer, "C:\\lib\\Roses.qpl");
    std::strcpy(buffer, "Tulips");
    // A folder that already ends in a backslash gets no second one.
    EXPECT_STREQ(libPathCompose(buffer, ".qml", "C:\\"), "C:\\Tulips.qml");
    // No folder: the current one.
    char current[kFilePathMax];
    GetCurrentDirectoryA(sizeof current, current);
    std::strcpy(buffer, "Daisy");
    libPathCompose(buffer, ".qfl", nullptr);
    EXPECT_EQ(std::string(buffer),
              std::string(current) + (current[std::strlen(current) - 1] == '\\' ? "" : "\\") + "Daisy.qfl");
    // A path that would not fit is refused whole: no shortened name reaches a file.
    std::string longFolder = "C:\\" + std::string(250, 'f');
    std::strcpy(buffer, "Lily");
    // The path would take 253 characters of folder, a backslash, the name and the extension, 262
    // in all. On refusal the buffer keeps the bare name.
    EXPECT_EQ(libPathCompose(buffer, ".qpl", longFolder.c_str()), nullptr);
    EXPECT_STREQ(buffer, "Lily");
    EXPECT_EQ(libCreateIn("Lily", ".qpl", longFolder.c_str()), nullptr);
}

TEST_F(LibLists, TheComboBoxListsLibraryFilesWithoutExtension)
{
    for (const char* name : {"b", "a", "c.v2"}) {
        LibFile* made = libCreateIn(name, ".qpl", folder().c_str());
        ASSERT_NE(made, nullptr) << name;
        libClose(made);
    }
    // Neither this file, with its other extension, nor the directory below, with the right one,
    // may be listed.
    libClose(libCreateIn("other", ".qml", folder().c_str()));
    ASSERT_TRUE(CreateDirectoryA((folder() + "\\d.qpl").c_str(), nullptr));
    // A string left from before, which the listing has to remove.
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stale"));
    EXPECT_EQ(libListFilesInCombo(combo, ".qpl", folder().c_str()), 3);
    EXPECT_EQ(strings(combo, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"a", "b", "c.v2"}));
    // The opened file of that name is the one listed.
    lib = libOpenIn("c.v2", 1, ".qpl", folder().c_str());
    EXPECT_NE(lib, nullptr);
}

TEST_F(LibLists, NamesListedFromARangeOfSlots)
{
    std::vector<std::string> names;
    for (int code = 0; code < 256; ++code)
        names.push_back("C" + std::to_string(code));
    make("font", names);
    // Slots count from 1, so slot 34 holds C33. The end is exclusive: slot 127 with C126 is the
    // last one shown, 128 - 34 = 94 strings. The result is the library's entry count, not the
    // number listed.
    ASSERT_EQ(libListNames(lib, list, 34, 128), 256);
    std::vector<std::string> shown = listed();
    ASSERT_EQ(shown.size(), 94u);
    EXPECT_EQ(shown.front(), "C33");
    EXPECT_EQ(shown.back(), "C126");
    EXPECT_EQ(libListNames(lib, list, 0, 0), 256);
    EXPECT_EQ(listed().size(), 256u);
    // A start beyond the 256 slots gives -1 and still empties the list.
    EXPECT_EQ(libListNames(lib, list, 300, 0), -1);
    EXPECT_TRUE(listed().empty());
}

TEST_F(LibLists, NewEntriesTakeFreeAndUniqueNames)
{
    make("names", {});
    char name[kLibNameBytes];
    libFreeNumberName(lib, list, name);
    EXPECT_STREQ(name, "0000");
    for (int i = 0; i < 5; ++i) {
        // Each name has to be added before the next is asked for, since the helper returns the
        // lowest number not yet taken: 0000 to 0004 here.
        libFreeNumberName(lib, list, name);
        ASSERT_NE(libAddNamed(lib, list, name, 4), nullptr);
    }
    libFreeNumberName(lib, list, name);
    EXPECT_STREQ(name, "0005");

    ASSERT_NE(libAddNamed(lib, list, "Butterflies.X", 4), nullptr); // cut to twelve in the slot and list
    EXPECT_NE(libFindEntry(lib, "Butterflies."), nullptr);
    EXPECT_EQ(listed().back(), "Butterflies.");
    libUniqueNameFromPath(lib, list, name, "C:\\pat\\Butterflies.PTN");
    EXPECT_STREQ(name, "Butterflies");
    // The name without folder and last extension is Butterflies.X, which cut to twelve characters
    // collides with the entry above. With no room to append, the digit replaces the twelfth
    // character; the shorter 0003 below simply grows by one.
    libUniqueNameFromPath(lib, list, name, "C:\\pat\\Butterflies.X.PTN");
    EXPECT_STREQ(name, "Butterflies0");
    libUniqueName(lib, list, name, "0003");
    EXPECT_STREQ(name, "00030");
}

TEST_F(LibLists, RenameAndDeleteKeepTheListInStep)
{
    make("edit", {"Rose", "Tulip", "Lily"});
    libListNames(lib, list, 0, 0);
    // Names are compared without regard to case, so tulip counts as the listed Tulip and the
    // rename is refused.
    libRenameListed(lib, list, "Rose", "tulip"); // listed: nothing changes
    EXPECT_EQ(listed(), (std::vector<std::string>{"Rose", "Tulip", "Lily"}));
    EXPECT_NE(libFindEntry(lib, "Rose"), nullptr);

    // The renamed string moves to the end of the list and becomes the selection, hence index 2
    // below.
    libRenameListed(lib, list, "Rose", "Daisy");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Tulip", "Lily", "Daisy"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_NE(libFindEntry(lib, "Daisy"), nullptr);
    EXPECT_EQ(libFindEntry(lib, "Rose"), nullptr);

    libDeleteListed(lib, list, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Lily", "Daisy"}));
    EXPECT_EQ(libFindEntry(lib, "Tulip"), nullptr);
    // A string without an entry stays.
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Ghost"));
    // Index 2 is Ghost, which has no entry in the library, so all three strings remain.
    libDeleteListed(lib, list, 2);
    EXPECT_EQ(listed().size(), 3u);
}

} // namespace
