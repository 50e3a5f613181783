// The file layer under Wine: program paths in Windows form reach the same files that Win32
// calls and the Unix side see.
#include "platform/pathfile.h"
#include "platform/win32/pathfile_win32.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <windows.h>

namespace
{

// Exercises the path-aware file layer end to end: files are made, read, renamed, listed and
// removed by Windows paths, and the results are compared with what Win32 calls and Unix names
// show. The fixture installs the Wine mapper and makes a fresh temporary folder before each test,
// keeping its name in both forms. The tests build their paths from those two strings. Teardown
// deletes the folder and then takes out the mapper, which is state shared by the whole process.
class PathfileWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pathfileWin32Install();
        // mkdtemp writes the unique name over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/fileplat-wine-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        unixDir = tmpl;
        winDir = "Z:" + unixDir;
        for (char& c : winDir)
            if (c == '/')
                c = '\\';
    }
    void TearDown() override
    {
        std::error_code removed;
        std::filesystem::remove_all(unixDir, removed);
        ASSERT_FALSE(removed) << removed.message();
        pathfileSetMapper(nullptr);
    }
    std::string unixDir; // /tmp/fileplat-wine-abc123
    std::string winDir;  // Z:\tmp\fileplat-wine-abc123
};

// Reads to the end in 256-byte pieces and closes the stream, so the caller must pass a non-null
// one and not use it afterwards.
std::string readAll(FILE* f)
{
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

TEST_F(PathfileWin32, OpensAFileByItsWindowsPath)
{
    // Made by its Unix name, outside the layer, so that the open below proves the mapping reaches
    // the same file.
    FILE* f = fopen((unixDir + "/rose.dud").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("stitches", f);
    fclose(f);

    FILE* byWindowsPath = pathfileOpen((winDir + "\\rose.dud").c_str(), "rb");
    ASSERT_NE(byWindowsPath, nullptr);
    EXPECT_EQ(readAll(byWindowsPath), "stitches");

    // Wine finds an existing name whatever its case, as Windows does.
    FILE* upper = pathfileOpen((winDir + "\\ROSE.DUD").c_str(), "rb");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(readAll(upper), "stitches");

    EXPECT_EQ(pathfileSize((winDir + "\\rose.dud").c_str()), 8);
}

// "x" makes a new file or nothing (the C library here passes over it): a taken name fails with
// EEXIST and keeps what it holds.
TEST_F(PathfileWin32, ExclusiveOpenNeverOpensATakenName)
{
    const std::string taken = winDir + "\\taken.dud";
    FILE* f = pathfileOpen(taken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("kept", f);
    fclose(f);
    for (const char* mode : {"wbx", "w+bx"}) {
        // Cleared for each mode, so that an EEXIST left by the first cannot pass for the second's.
        errno = 0;
        EXPECT_EQ(pathfileOpen(taken.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, EEXIST) << mode;
        // The 4 bytes of "kept": a plain "w" open would have cut the file to 0.
        EXPECT_EQ(pathfileSize(taken.c_str()), 4) << mode;
    }
    FILE* fresh = pathfileOpen((winDir + "\\new.dud").c_str(), "w+bx");
    ASSERT_NE(fresh, nullptr);
    fputs("abc", fresh);
    // C requires a repositioning between writing and reading on one stream; it also takes the
    // reading back to the start.
    rewind(fresh);
    EXPECT_EQ(readAll(fresh), "abc");
}

TEST_F(PathfileWin32, MapsDriveCIntoThePrefix)
{
    char windowsFolder[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windowsFolder, MAX_PATH), 0u);
    std::string winPath = std::string(windowsFolder) + "\\temp\\fileplat-probe.txt";
    char* host = pathfileHostPath(winPath.c_str());
    ASSERT_NE(host, nullptr);
#ifdef _WIN32
    // A Windows program's C runtime takes the Windows path itself.
    EXPECT_EQ(std::string(host), winPath);
#else
    EXPECT_EQ(host[0], '/');
    EXPECT_NE(strstr(host, "/windows/temp/fileplat-probe.txt"), nullptr) << host;
#endif

    FILE* f = pathfileOpen(winPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    fclose(f);
    // Win32 and the Unix side see the file the layer wrote.
    EXPECT_NE(GetFileAttributesA(winPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(access(host, F_OK), 0);
    free(host);
    // This file lies outside the fixture's folder, so teardown would not remove it.
    EXPECT_EQ(pathfileRemove(winPath.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(winPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Listing callback: the context is the string to append to. Folders get a slash, and a space ends
// each name, giving "a.dst c.DST " for two files.
int collectName(const PathfileEntry* entry, void* context)
{
    std::string* names = static_cast<std::string*>(context);
    *names += entry->name;
    *names += entry->isFolder ? "/ " : " ";
    return 0;
}

TEST_F(PathfileWin32, FoldersRenamesAndListingsThroughWindowsPaths)
{
    std::string sub = winDir + "\\designs";
    EXPECT_EQ(pathfileMakeFolder(sub.c_str()), 0);
    EXPECT_EQ(pathfileIsFolder(sub.c_str()), 1);
    DWORD attrs = GetFileAttributesA(sub.c_str());
    ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attrs & FILE_ATTRIBUTE_DIRECTORY);

    FILE* f = pathfileOpen((sub + "\\a.dst").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    f = pathfileOpen((sub + "\\b.exp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(pathfileRename((sub + "\\b.exp").c_str(), (sub + "\\c.DST").c_str()), 0);

    std::string names;
    // The pattern matches whatever the case, so the renamed c.DST counts too.
    EXPECT_EQ(pathfileList((sub + "\\*.dst").c_str(), collectName, &names), 2);
    EXPECT_EQ(names, "a.dst c.DST ");
    names.clear();
    // As in Windows, "*.*" also takes a name without a dot; the count of 1 shows that "." and ".."
    // are not reported.
    EXPECT_EQ(pathfileList((winDir + "\\*.*").c_str(), collectName, &names), 1);
    EXPECT_EQ(names, "designs/ ");

    EXPECT_EQ(pathfileRemoveFolder(sub.c_str()), -1); // not empty
    EXPECT_EQ(pathfileRemove((sub + "\\a.dst").c_str()), 0);
    // The file was named c.DST; removal finds it by the other case.
    EXPECT_EQ(pathfileRemove((sub + "\\c.dst").c_str()), 0);
    EXPECT_EQ(pathfileRemoveFolder(sub.c_str()), 0);
    EXPECT_EQ(pathfileExists(sub.c_str()), 0);
}

// With the parents missing, the mapper can fall back to the native mapping for Z:, so a name comes
// back although nothing exists there.
TEST_F(PathfileWin32, ZPathWithMissingParentsStillMaps)
{
    std::string deep = winDir + "\\no\\such\\folder";
    char* host = pathfileHostPath(deep.c_str());
    ASSERT_NE(host, nullptr);
#ifdef _WIN32
    EXPECT_EQ(std::string(host), deep);
#else
    EXPECT_EQ(std::string(host), unixDir + "/no/such/folder");
#endif
    free(host);
    EXPECT_EQ(pathfileExists(deep.c_str()), 0);
    EXPECT_EQ(pathfileOpen((deep + "\\x.dud").c_str(), "rb"), nullptr);
}

} // namespace
