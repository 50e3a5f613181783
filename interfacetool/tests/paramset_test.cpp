// The current parameter set: names and paths (a text that does not fit is refused, never cut),
// the defaults copy, and the listing of the Setting folder's sets in a combo box with exact,
// case-insensitive look-ups.
#include "interfacetool/paramset.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/stitchhost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The file part of the path and the set name are two views of one setting: a new path yields the
// name, and a new name rewrites the path inside the same folder. The steps build on each other, so
// their order matters.
TEST(CurrentSet, NamesAndPaths)
{
    ASSERT_TRUE(defStiSetSetPath("C:\\Zuvo\\Setting\\Default.set"));
    EXPECT_STREQ(defStiGetSetName(), "Default");
    // Only the part after the last separator is replaced, and ".set" is added again: "Default.set"
    // becomes "Satin.set" while "C:\Zuvo\Setting\" stays.
    ASSERT_TRUE(defStiSetSetName("Satin"));
    EXPECT_STREQ(defStiGetSetPath(), "C:\\Zuvo\\Setting\\Satin.set");
    EXPECT_STREQ(defStiGetSetName(), "Satin");
    ASSERT_TRUE(defStiSetSetName(kOnFileSetName));
    EXPECT_STREQ(defStiGetSetPath(), "C:\\Zuvo\\Setting\\On File.set");

    // Null is accepted here and clears both path and name, whereas a null name is refused (see the
    // next test).
    ASSERT_TRUE(defStiSetSetPath(NULL));
    EXPECT_STREQ(defStiGetSetPath(), "");
    EXPECT_STREQ(defStiGetSetName(), "");
    ASSERT_TRUE(defStiSetSetName("Plain"));
    EXPECT_STREQ(defStiGetSetPath(), "Plain") << "an empty path gives just the name";

    // A drive colon ends the folder part just as a backslash or a slash does. Only the last
    // extension is taken off, so "Thick.v2.set" gives "Thick.v2".
    ASSERT_TRUE(defStiSetSetPath("D:No Folder.set"));
    EXPECT_STREQ(defStiGetSetName(), "No Folder");
    ASSERT_TRUE(defStiSetSetPath("/home/ann/sets/Thick.v2.set"));
    EXPECT_STREQ(defStiGetSetName(), "Thick.v2");
}

TEST(CurrentSet, TextsThatDoNotFitAreRefusedNotCut)
{
    // The folder is 3 + 240 + 1 = 244 characters long, so a path in it has room for a name of 11
    // characters: 244 + 11 + 4 = 259, which with the terminating zero makes 260.
    const std::string folder = "C:\\" + std::string(240, 'f') + "\\";
    ASSERT_TRUE(defStiSetSetPath((folder + "Default.set").c_str()));
    // Kept as a string of its own, so that the comparisons below use the text from before the
    // refused calls, even if the getter hands out a pointer to the live text.
    const std::string path = defStiGetSetPath();

    struct Case {
        const char* what;
        std::string name;
    } names[] = {
        {"a name of 256 characters", std::string(256, 'n')},
        {"a path of 260 characters", std::string(260 - folder.size() - 4, 'n')},
    };
    for (const Case& c : names) {
        EXPECT_FALSE(defStiSetSetName(c.name.c_str())) << c.what;
        // A refused name must leave path and name both as they were, or the two would no longer
        // agree.
        EXPECT_EQ(defStiGetSetPath(), path) << c.what;
        EXPECT_STREQ(defStiGetSetName(), "Default") << c.what;
    }
    EXPECT_FALSE(defStiSetSetName(NULL));
    // One character less fits.
    const std::string fits(259 - folder.size() - 4, 'n');
    EXPECT_TRUE(defStiSetSetName(fits.c_str()));
    EXPECT_EQ(std::string(defStiGetSetPath()), folder + fits + ".set");

    EXPECT_FALSE(defStiSetSetPath(std::string(260, 'p').c_str()));
    EXPECT_EQ(std::string(defStiGetSetPath()), folder + fits + ".set");
    // 3 + 252 + 4 = 259 characters is the longest path taken; its name is the 252 letters between
    // folder and extension.
    EXPECT_TRUE(defStiSetSetPath(("C:\\" + std::string(252, 'p') + ".set").c_str()));
    EXPECT_EQ(strlen(defStiGetSetName()), 252u);
}

// Each step uses a value of its own (3.25, 4.5, 2.0), so a call that took the wrong source or did
// nothing shows up in the copy.
TEST(CurrentSet, TheCopyFollowsTheFrameOrTheGivenSet)
{
    struct Frame : CStitchFrame {
        CDefStiPara defaults;
        CDefStiPara* GetDefaults() override { return &defaults; }
        CStitchDoc* GetActiveDocument() override { return NULL; }
    } frame;
    // The frame is global to the process. It is put back below, before the local frame goes out of
    // scope; otherwise later tests would reach a destroyed object.
    CStitchFrame* before = stitchGetFrame();
    stitchSetFrame(NULL);

    CDefStiPara given;
    given.Fill.StitchLength = 3.25;
    defStiSyncCopy(&given);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 3.25) << "no frame: the given set";
    defStiSyncCopy(NULL);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 3.25) << "nothing for null";

    stitchSetFrame(&frame);
    frame.defaults.Fill.StitchLength = 4.5;
    // The given set still holds 3.25, so 4.5 can only have come from the frame, which wins over
    // the argument.
    defStiSyncCopy(&given);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 4.5) << "the frame's defaults";
    stitchSetFrame(before);

    given.Fill.StitchLength = 2.0;
    // Unlike the sync call, this one takes its source directly; null again leaves the copy alone.
    defStiSetCopy(&given);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 2.0);
    defStiSetCopy(NULL);
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, 2.0);
}

// A Setting folder in the scratch folder, and a combo box to list its sets in.
class SetListing : public ShellRegistryTest
{
protected:
    HWND combo = NULL;
    // Ends in a backslash, so a file name can be appended as it is.
    std::string folder;

    void SetUp() override
    {
        // The base class goes first because the folder is made inside its scratch folder; TearDown
        // runs in the opposite order.
        ShellRegistryTest::SetUp();
        folder = win("Setting") + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
        // CBS_SORT keeps the entries in alphabetical order, which the expected lists and "the
        // first entry" rely on. Without WS_VISIBLE the window stays hidden.
        combo = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 200,
                                NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(combo);
        ShellRegistryTest::TearDown();
    }
    // A failed ASSERT in a helper leaves only the helper, not the test that called it.
    void writeSet(const char* name)
    {
        CDefStiPara set;
        ASSERT_EQ(defStiSaveFile(&set, (folder + name).c_str()), 0) << name;
    }
    void writeBytes(const char* name, const char* bytes)
    {
        // The same folder as in the other helpers, but reached through the fixture's path with
        // forward slashes, as fopen needs it here.
        FILE* f = fopen((dir + "/Setting/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(bytes, f);
        fclose(f);
    }
    bool exists(const char* name)
    {
        return GetFileAttributesA((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::vector<std::string> entries()
    {
        std::vector<std::string> list;
        int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            // CB_GETLBTEXT is not told the size of the buffer, so entry names must stay below 300
            // characters.
            char text[300] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
            list.push_back(text);
        }
        return list;
    }
    std::string selected()
    {
        int i = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected.
        if (i < 0)
            return "(none)";
        char text[300] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        return text;
    }
};

TEST_F(SetListing, OnlyValidSetFilesAreListedAndTheReservedNameIsDeleted)
{
    writeSet("Default.set");
    writeSet("Satin.set");
    // A valid set file under the reserved name: "On File" in the list stands for something other
    // than a file, so the fill deletes this one.
    writeSet("On File.set");
    writeBytes("Broken.set", "not a settings file");
    writeBytes("notes.txt", "not a set");
    ASSERT_TRUE(CreateDirectoryA((folder + "Folder.set").c_str(), NULL));
    // The entry here is a file's path, and its folder is the one listed; the next test gives the
    // folder itself.
    ASSERT_EQ(pathSetSettingFolder((folder + "Default.set").c_str()), 0);
    ASSERT_TRUE(defStiSetSetPath((folder + "Satin.set").c_str()));

    defStiFillSetCombo(combo, true);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Default", "On File", "Satin"}));
    EXPECT_EQ(selected(), "Satin");
    EXPECT_FALSE(exists("On File.set"));
    EXPECT_TRUE(exists("Broken.set")) << "an invalid file is left out, not deleted";

    // The flag alone decides whether "On File" is listed; with false it is absent.
    defStiFillSetCombo(combo, false);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Default", "Satin"}));
    EXPECT_EQ(selected(), "Satin");
}

// Two outcomes of the look-up: a match selects the entry and keeps the current name as it was
// written, while a miss falls back to the first entry and clears name and path.
TEST_F(SetListing, TheCurrentSetIsFoundWholeIgnoringCase)
{
    writeSet("Default.set");
    writeSet("Satin.set");
    // The entry may be the folder itself, as before any set was used.
    ASSERT_EQ(pathSetSettingFolder(folder.c_str()), 0);

    ASSERT_TRUE(defStiSetSetPath((folder + "SATIN.set").c_str()));
    defStiFillSetCombo(combo, true);
    EXPECT_EQ(selected(), "Satin") << "letter case does not matter";
    EXPECT_STREQ(defStiGetSetName(), "SATIN");

    // "Sat.set" has gone: the prefix of "Satin" does not find it.
    ASSERT_TRUE(defStiSetSetPath((folder + "Sat.set").c_str()));
    defStiFillSetCombo(combo, true);
    EXPECT_EQ(selected(), "Default") << "the first entry";
    EXPECT_STREQ(defStiGetSetName(), "");
    EXPECT_STREQ(defStiGetSetPath(), "");
}

TEST_F(SetListing, WithoutSetFilesNothingIsSelected)
{
    ASSERT_EQ(pathSetSettingFolder(folder.c_str()), 0);
    // This file is never written. With no set to fall back to, the miss neither selects "On File"
    // nor clears the name, unlike in the test above.
    ASSERT_TRUE(defStiSetSetPath((folder + "Default.set").c_str()));
    defStiFillSetCombo(combo, true);
    EXPECT_EQ(entries(), (std::vector<std::string>{"On File"}));
    EXPECT_EQ(selected(), "(none)");
    EXPECT_STREQ(defStiGetSetName(), "Default") << "the name stays";
    defStiFillSetCombo(NULL, true); // not a window: nothing
}

} // namespace
