// Data folders: defaults under the program file's Data folder, values that name missing folders
// or files, the rows that may name a file, the disabled album row, the program folder, the
// longest values and the round trip through the registry.
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "engine/records/fileutil.h"
#include "platform/pathfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const char dataKey[] = "Software\\Zaravaz\\ZuvoData\\Path";
const char appKey[] = "Software\\Zaravaz\\Dravok8";
// In the order of the folder indexes, so that subFolders[i] and valueNames[i] describe the same
// row.
const char* const subFolders[kFolderCount] = {"Design",  "Image", "Color", "Setting", "Album",
                                              "Pattern", "Motif", "Font",  "Emblem",  "Html"};
// A value name can differ from the folder name of its row: Design is stored under "Design File".
const char* const valueNames[kFolderCount] = {"Design File", "Image File", "Color File", "Setting",
                                              "Album File",  "Pattern",    "Motif",      "Font",
                                              "Emblem",      "Html"};

class DataFolders : public ShellRegistryTest
{
protected:
    void SetUp() override
    {
        ShellRegistryTest::SetUp();
        ASSERT_EQ(fileMakeDirs(win("prog").c_str()), 0);
    }

    // The path of the program file decides where the defaults lie: prog\Zuvo.exe gives prog\Data\.
    void load() { ASSERT_EQ(pathLoadFolders(win("prog\\Zuvo.exe").c_str()), 0); }

    std::string folder(int index)
    {
        char buffer[kDataPathSize];
        // The x filling ensures that a text returned here, terminator included, was written by the
        // getter.
        std::memset(buffer, 'x', sizeof buffer);
        if (pathGetFolder(buffer, sizeof buffer, index) != 0)
            return "<none>";
        return buffer;
    }

    std::string defaultOf(int index) { return win("prog\\Data\\") + subFolders[index] + "\\"; }

    std::string stored(const char* name)
    {
        std::string data;
        if (!getValue(dataKey, name, &data))
            return "<missing>";
        // Terminators in the raw registry data are dropped so that it compares equal to a plain
        // text. A missing value is told apart from an empty one by the marker above.
        while (!data.empty() && data.back() == 0)
            data.pop_back();
        return data;
    }

    void makeFile(const std::string& name)
    {
        FILE* f = pathfileOpen(win(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
};

TEST_F(DataFolders, WithoutTheKeyEveryFolderIsTheDefaultAndExists)
{
    load();
    for (int i = 0; i < kFolderCount; i++) {
        if (i == kFolderAlbum) {
            EXPECT_EQ(folder(i), "<none>");
            // fileFolderExists gives 0 for a folder that is there, so a non-zero result is the
            // wanted one for the album and a failure for the other rows.
            EXPECT_NE(fileFolderExists(defaultOf(i).c_str()), 0) << "the album folder is never created";
            continue;
        }
        EXPECT_EQ(folder(i), defaultOf(i));
        EXPECT_EQ(fileFolderExists(defaultOf(i).c_str()), 0) << subFolders[i];
    }
    EXPECT_TRUE(fakelog::traces.empty());
    char program[kDataPathSize];
    ASSERT_EQ(pathGetProgramFolder(program, sizeof program), 0);
    EXPECT_EQ(std::string(program), win("prog\\"));
}

TEST_F(DataFolders, UnusableValuesAreTracedAndReplaced)
{
    ASSERT_EQ(fileMakeDirs(win("designs").c_str()), 0);
    setString(dataKey, "Design File", win("designs")); // an existing folder gains its backslash
    setString(dataKey, "Image File", win("gone"));     // a missing folder
    setString(dataKey, "Color File", "");              // empty
    load();
    EXPECT_EQ(folder(kFolderDesign), win("designs\\"));
    EXPECT_EQ(folder(kFolderImage), defaultOf(kFolderImage));
    EXPECT_EQ(folder(kFolderColor), defaultOf(kFolderColor));
    // The default that replaces a missing folder is created as well as named.
    EXPECT_EQ(fileFolderExists(defaultOf(kFolderImage).c_str()), 0);
    // Only the values that could be read are traced, at level 4; missing values are not.
    ASSERT_EQ(fakelog::traces.size(), 2u);
    EXPECT_EQ(fakelog::traces[0].level, 4);
    EXPECT_EQ(fakelog::traces[0].format, "Register Data Error(path not exist or file not exist): %s");
    EXPECT_EQ(fakelog::traces[0].text, win("gone"));
    // The empty text belongs to "Color File", the row after "Image File"; an empty value was read
    // and is therefore traced.
    EXPECT_EQ(fakelog::traces[1].text, "");
}

TEST_F(DataFolders, RowsThatMayNameAFile)
{
    ASSERT_EQ(fileMakeDirs(win("set").c_str()), 0);
    makeFile("set\\Default.set");
    const struct {
        int index;
        std::string value, expected;
        bool traced;
    } cases[] = {
        {kFolderSetting, win("set\\Default.set"), win("set\\Default.set"), false}, // an existing file
        {kFolderPattern, win("set\\missing.pat"), win("set\\"), false}, // missing file, folder there
        {kFolderMotif, win("nowhere\\missing.mtf"), defaultOf(kFolderMotif), true}, // both missing
        {kFolderEmblem, win("set"), win("set\\"), false},                           // an existing folder
    };
    // All values are stored before a single load, so the one trace expected below stands for the
    // whole table.
    for (const auto& c : cases)
        setString(dataKey, valueNames[c.index], c.value);
    load();
    for (const auto& c : cases)
        EXPECT_EQ(folder(c.index), c.expected) << c.value;
    ASSERT_EQ(fakelog::traces.size(), 1u);
    EXPECT_EQ(fakelog::traces[0].text, win("nowhere\\missing.mtf"));
    // Set: a text with an extension stays a file name, one without gets the backslash.
    EXPECT_EQ(pathSetPatternFolder("C:\\p\\fill.pat"), 0);
    EXPECT_EQ(folder(kFolderPattern), "C:\\p\\fill.pat");
    // The extension is looked for in the last component alone: the dot in p.d does not make fills
    // a file name.
    EXPECT_EQ(pathSetPatternFolder("C:\\p.d\\fills"), 0);
    EXPECT_EQ(folder(kFolderPattern), "C:\\p.d\\fills\\");
    // The font row takes no file name, so the dot in fonts.d does not keep the backslash away.
    EXPECT_EQ(pathSetFontFolder("C:\\fonts.d"), 0);
    EXPECT_EQ(folder(kFolderFont), "C:\\fonts.d\\");
}

TEST_F(DataFolders, TheAlbumRowIsNeverReadWrittenOrCreated)
{
    // The value names an existing folder, which a row such as "Design File" would accept; here it
    // must have no effect.
    setString(dataKey, "Album File", win("prog"));
    load();
    char buffer[kDataPathSize] = "x";
    EXPECT_EQ(pathGetAlbumFolder(buffer), -1);
    // The refusal also empties the buffer, which held x.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(pathSetAlbumFolder("C:\\album\\"), -1);
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, dataKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    // The value stored by the test itself is deleted first; if it were found after the save, the
    // save would have written it.
    RegDeleteValueA(k, "Album File");
    RegCloseKey(k);
    ASSERT_EQ(pathSaveFolders(), 0);
    EXPECT_EQ(stored("Album File"), "<missing>");
    EXPECT_TRUE(fakelog::traces.empty());
}

TEST_F(DataFolders, ProgramFolderFromThePathValue)
{
    ASSERT_EQ(fileMakeDirs(win("home").c_str()), 0);
    const struct {
        // An existing folder is taken with or without its final backslash. A text that names no
        // existing folder, or an empty one, gives the program file's own folder.
        std::string value, expected;
    } cases[] = {{win("home"), win("home\\")},
                 {win("home\\"), win("home\\")},
                 {"0" + win("home"), win("prog\\")},
                 {win("missing"), win("prog\\")},
                 {"", win("prog\\")}};
    for (const auto& c : cases) {
        // Every case overwrites the same value and loads again, so no result carries over from the
        // case before.
        setString(appKey, "path", c.value);
        load();
        char program[kDataPathSize];
        ASSERT_EQ(pathGetProgramFolder(program, sizeof program), 0);
        EXPECT_EQ(std::string(program), c.expected) << c.value;
        // The defaults stay under the program file's folder whatever "path" says.
        EXPECT_EQ(folder(kFolderDesign), defaultOf(kFolderDesign));
    }
    // Five bytes hold four characters and the terminator: the folder is cut to Z:\t, and the call
    // still returns 0.
    char shortBuffer[5];
    ASSERT_EQ(pathGetProgramFolder(shortBuffer, sizeof shortBuffer), 0);
    EXPECT_EQ(std::string(shortBuffer), "Z:\\t");
    EXPECT_EQ(pathGetProgramFolder(NULL, 10), -1);
    EXPECT_EQ(pathGetProgramFolder(shortBuffer, 0), -1);
    EXPECT_EQ(pathSetProgramFolder(""), -1);
}

TEST_F(DataFolders, LongestValuesKeepEveryValueNameIntact)
{
    load();
    // A 300-character folder keeps 258 characters and its backslash; a file name keeps 259.
    std::string folderText = "C:\\" + std::string(297, 'a');
    // The input has 3 + 297 = 300 characters. The 258 kept, the backslash and the terminator fill
    // 260 bytes.
    ASSERT_EQ(pathSetDesignFolder(folderText.c_str()), 0);
    EXPECT_EQ(folder(kFolderDesign), folderText.substr(0, 258) + "\\");
    std::string fileText = "C:\\a.b" + std::string(294, 'c');
    // The dot in the last component makes this text a file name of 6 + 294 = 300 characters. No
    // byte goes to a backslash, so one character more than for a folder is kept.
    ASSERT_EQ(pathSetSettingFolder(fileText.c_str()), 0);
    EXPECT_EQ(folder(kFolderSetting), fileText.substr(0, 259));
    ASSERT_EQ(pathSaveFolders(), 0);
    // Finding every saved row under its own name shows that the two longest texts left the names
    // unchanged.
    for (int i = 0; i < kFolderCount; i++) {
        if (i != kFolderAlbum) {
            EXPECT_NE(stored(valueNames[i]), "<missing>") << valueNames[i];
        }
    }
    EXPECT_EQ(stored(valueNames[kFolderDesign]), folderText.substr(0, 258) + "\\");
    EXPECT_FALSE(getValue(dataKey, "", NULL)) << "nothing is saved under the unnamed value";
    // A value of 260 bytes (no room for a terminator) is unusable.
    setString(dataKey, "Font", "C:\\" + std::string(257, 'z'));
    // The stored text has 3 + 257 = 260 characters, one more than a row can hold beside its
    // terminator.
    load();
    EXPECT_EQ(folder(kFolderFont), defaultOf(kFolderFont));
}

TEST_F(DataFolders, AnExistingFolderMustLeaveRoomForItsBackslash)
{
    // Existing folders whose names are 258 and 259 characters long without the final backslash.
    std::string base = win();
    // The length of the test root is subtracted so that the whole path, not its last name, gets
    // the wanted length: a root of 8 characters takes 250 letters.
    std::string fits = win(std::string(258 - base.size(), 'f'));
    std::string full = win(std::string(259 - base.size(), 'g'));
    ASSERT_EQ(fits.size(), 258u);
    ASSERT_EQ(full.size(), 259u);
    ASSERT_EQ(fileMakeDirs(fits.c_str()), 0);
    ASSERT_EQ(fileMakeDirs(full.c_str()), 0);
    setString(dataKey, "Design File", fits);
    setString(dataKey, "Image File", full);
    load();
    // 258 characters, the backslash and the terminator make 260 bytes. The folder of 259
    // characters would need 261, so it is replaced by the default and traced although it exists.
    EXPECT_EQ(folder(kFolderDesign), fits + "\\");
    EXPECT_EQ(folder(kFolderImage), defaultOf(kFolderImage));
    ASSERT_EQ(fakelog::traces.size(), 1u);
    EXPECT_EQ(fakelog::traces[0].text, full);
}

TEST_F(DataFolders, GetAddsTheBackslashOnlyWhenItFits)
{
    load();
    ASSERT_EQ(pathSetHtmlFolder("C:\\ab"), 0);
    const struct {
        int size;
        std::string expected;
    } cases[] = {{260, "C:\\ab\\"}, {7, "C:\\ab\\"}, {6, "C:\\ab"}, {4, "C:\\"}, {1, ""}};
    for (const auto& c : cases) {
        char buffer[kDataPathSize];
        ASSERT_EQ(pathGetFolder(buffer, c.size, kFolderHtml), 0);
        EXPECT_EQ(std::string(buffer), c.expected) << c.size;
    }
    char buffer[8] = "x";
    EXPECT_EQ(pathGetFolder(NULL, 8, 0), -1);
    EXPECT_EQ(pathGetFolder(buffer, 0, 0), -1);
    // The ten rows have indexes 0 to 9, so 10 is the first one refused.
    EXPECT_EQ(pathGetFolder(buffer, 8, 10), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(pathGetFolder(buffer, 8, -1), -1);
    EXPECT_EQ(pathSetFolder(NULL, 0), -1);
    EXPECT_EQ(pathSetFolder("", 0), -1);
    EXPECT_EQ(pathSetFolder("C:\\x", 10), -1);
}

TEST_F(DataFolders, SavedRowsAreReadBackByTheNextLoad)
{
    load();
    for (int i = 0; i < kFolderCount; i++) {
        if (i == kFolderAlbum)
            continue;
        std::string f = std::string("own") + subFolders[i];
        // The folder has to exist before the next load, which would otherwise replace the stored
        // value by the default.
        ASSERT_EQ(fileMakeDirs(win(f).c_str()), 0);
        ASSERT_EQ(pathSetFolder(win(f).c_str(), i), 0);
    }
    ASSERT_EQ(pathSaveFolders(), 0);
    EXPECT_EQ(stored("Color File"), win("ownColor\\"));
    // This changes the row in memory after the save, so the load below must bring ownColor back
    // from the registry.
    pathSetColorFolder("C:\\elsewhere\\");
    load();
    for (int i = 0; i < kFolderCount; i++) {
        if (i != kFolderAlbum) {
            EXPECT_EQ(folder(i), win(std::string("own") + subFolders[i] + "\\"));
        }
    }
    EXPECT_TRUE(fakelog::traces.empty());
}

TEST(AppKey, ProfileNamesAreTheKeysLastTwoComponents)
{
    EXPECT_STREQ(pathGetAppKey(), "Software\\Zaravaz\\Dravok8");
    char company[256], profile[256];
    pathGetProfileNames(company, sizeof company, profile, sizeof profile);
    EXPECT_STREQ(company, "Zaravaz");
    EXPECT_STREQ(profile, "Dravok8");
    char shortBuffer[4];
    // Four bytes hold three characters and the terminator, hence Zar. The second name is not
    // wanted here and is given as null with size 0.
    pathGetProfileNames(shortBuffer, sizeof shortBuffer, NULL, 0);
    EXPECT_STREQ(shortBuffer, "Zar");
}
} // namespace
