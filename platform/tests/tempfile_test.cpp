// Private temporary files and folders: where they are made, that each is new, and removal.
#include "platform/tempfile.h"

#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Points TMP at a fresh folder for each test, so files made through it can be found and counted
// there, and puts the caller's TMP and TMPDIR back afterwards.
class TempfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved ahead of the assertion below: TearDown runs even when SetUp fails, and would
        // otherwise unset variables that were set.
        save("TMP", &savedTmp, &hadTmp);
        save("TMPDIR", &savedTmpdir, &hadTmpdir);
        char tmpl[] = "/tmp/tempfile-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        setenv("TMP", dir.c_str(), 1);
    }
    void TearDown() override
    {
        restore("TMP", savedTmp, hadTmp);
        restore("TMPDIR", savedTmpdir, hadTmpdir);
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
    }
    // The flag tells an unset variable from one set to nothing, and the text is copied because a
    // later setenv may invalidate getenv's pointer.
    static void save(const char* name, std::string* value, bool* had)
    {
        const char* v = getenv(name);
        *had = v != nullptr;
        if (v)
            *value = v;
    }
    static void restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    int entries()
    {
        struct Count {
            static int fn(const PathfileEntry*, void*) { return 0; }
        };
        return pathfileList((dir + "/*").c_str(), Count::fn, nullptr);
    }
    std::string dir;
    std::string savedTmp, savedTmpdir;
    bool hadTmp = false, hadTmpdir = false;
};

TEST_F(TempfileTest, TemporaryFolderComesFromTmpThenTmpdir)
{
    char out[512];
    ASSERT_EQ(tempfileFolder(out, sizeof out), 0);
    EXPECT_EQ(dir, out);
    // Four bytes cannot hold a path under /tmp/tempfile-test-, and the caller must get an empty
    // string, not a cut path.
    EXPECT_EQ(tempfileFolder(out, 4), -1);
    EXPECT_STREQ(out, "");

    // A TMP naming a folder that does not exist is passed over in favour of TMPDIR.
    setenv("TMP", (dir + "/missing").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(tempfileFolder(out, sizeof out), 0);
    EXPECT_EQ(dir, out);
}

TEST_F(TempfileTest, FoldersAreNewAndRemovedWithTheirFiles)
{
    char a[512], b[512];
    ASSERT_EQ(tempfileFolderNew(a, sizeof a, "zvt"), 0);
    ASSERT_EQ(tempfileFolderNew(b, sizeof b, "zvt"), 0);
    EXPECT_STRNE(a, b);
    // With position 0, rfind can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(a).rfind(dir + "/zvt", 0), 0u);
    FILE* f = pathfileOpen((std::string(a) + "/x.wrk").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(tempfileFolderRemove(a), 0);
    EXPECT_EQ(tempfileFolderRemove(b), 0);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(tempfileFolderNew(a, 8, "zvt"), -1);
    EXPECT_EQ(tempfileFolderRemove(""), -1);
}

TEST_F(TempfileTest, FilesAreNewPrivateAndReadBack)
{
    char a[512], b[512];
    FILE* fa = tempfileOpen(a, sizeof a, "VUV");
    FILE* fb = tempfileOpen(b, sizeof b, "VUV");
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(std::string(a).rfind(dir + "/VUV", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(a, &st), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fwrite("abc", 1, 3, fa), 3u);
    // C requires repositioning between writing and reading on one stream; this also returns to the
    // first byte.
    rewind(fa);
    char back[4] = {};
    EXPECT_EQ(fread(back, 1, 3, fa), 3u);
    EXPECT_STREQ(back, "abc");
    fclose(fa);
    fclose(fb);
    EXPECT_EQ(pathfileRemove(a), 0);
    EXPECT_EQ(pathfileRemove(b), 0);
    EXPECT_EQ(entries(), 0);
    EXPECT_EQ(tempfileOpen(a, 8, "VUV"), nullptr);

    // With neither folder present the file lands in /tmp itself, outside dir, so TearDown would
    // not remove it and the test must.
    setenv("TMP", "/nonexistent-folder/x", 1);
    setenv("TMPDIR", "/nonexistent-folder/y", 1);
    char c[512];
    FILE* fc = tempfileOpen(c, sizeof c, "VUV"); // falls back to /tmp
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(std::string(c).rfind("/tmp/VUV", 0), 0u);
    fclose(fc);
    EXPECT_EQ(pathfileRemove(c), 0);
}

} // namespace
