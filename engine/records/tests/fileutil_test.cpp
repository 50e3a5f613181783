// Whole-file reads and writes, backup names, path building, folder tests and trees, and
// mapped files, on a scratch folder reached through backslash paths.
#include "engine/records/fileutil.h"
#include "platform/tests/file_limit.h"

#include "platform/pathfile.h"
#include "platform/tests/scratch_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The put and get helpers go through fileWriteAll and fileReadAll themselves, so a fault in either
// shows up in many of the tests below.
class FileutilTest : public ScratchFolderTest
{
protected:
    // An ASSERT in a helper returns from the helper alone; the calling test is marked failed but
    // carries on.
    void put(const std::string& name, const std::string& text)
    {
        ASSERT_EQ(fileWriteAll(at(name).c_str(), text.data(), static_cast<long>(text.size())), 0);
    }
    std::string get(const std::string& name)
    {
        char* buffer = nullptr;
        long size = 0;
        if (fileReadAll(at(name).c_str(), &buffer, &size) != 0)
            return "<none>";
        std::string text(buffer, static_cast<size_t>(size));
        free(buffer);
        return text;
    }
    bool exists(const std::string& name) const { return pathfileExists(at(name).c_str()) == 1; }
};

TEST_F(FileutilTest, ReadAllResultCodes)
{
    // The outputs start as junk, a non-null pointer and 99, so the checks show that a failing call
    // overwrites both.
    char* buffer = reinterpret_cast<char*>(1);
    long size = 99;
    EXPECT_EQ(fileReadAll(at("missing.dat").c_str(), &buffer, &size), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);

    FILE* f = pathfileOpen(at("empty.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The previous call left buffer null, so it is made non-null again; otherwise the check below
    // could not notice an untouched output.
    buffer = reinterpret_cast<char*>(1);
    EXPECT_EQ(fileReadAll(at("empty.dat").c_str(), &buffer, &size), 2);
    EXPECT_EQ(buffer, nullptr);

    EXPECT_EQ(fileReadAll(dir.c_str(), &buffer, &size), 1) << "a folder cannot be opened";

    // The explicit length 5 keeps the embedded zero byte. Built from the literal alone, the string
    // would end after "ab".
    put("data.bin", std::string("ab\0cd", 5));
    ASSERT_EQ(fileReadAll(at("data.bin").c_str(), &buffer, &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0cd", 5));
    free(buffer);
}

TEST_F(FileutilTest, ReadOpenReadsFromTheStartAndLeavesTheFileOpen)
{
    put("data.bin", "0123456789");
    FILE* f = pathfileOpen(at("data.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Moves off the start on purpose: a read from the current position would give "456789".
    fseek(f, 4, SEEK_SET);
    char* buffer = nullptr;
    long size = 0;
    ASSERT_EQ(fileReadOpen(f, &buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "0123456789");
    free(buffer);
    EXPECT_EQ(fseek(f, 0, SEEK_SET), 0) << "still open";
    fclose(f);

    FILE* empty = tmpfile();
    ASSERT_NE(empty, nullptr);
    // An empty stream gives 1 here, while fileReadAll gives 2 for an empty file. The pointer still
    // holds the address freed above, so the null check shows that it was cleared.
    EXPECT_EQ(fileReadOpen(empty, &buffer, &size), 1);
    EXPECT_EQ(buffer, nullptr);
    fclose(empty);
}

TEST_F(FileutilTest, WriteAllResultCodes)
{
    EXPECT_EQ(fileWriteAll(at("no\\such\\folder\\x.dat").c_str(), "x", 1), 1);
    EXPECT_EQ(fileWriteAll(dir.c_str(), "x", 1), 1) << "a folder cannot be opened for writing";

    // The second text is shorter than the first. If the old contents were overwritten in place
    // without being cut, "2ndst" would be read back.
    put("a.dat", "first");
    put("a.dat", "2nd");
    EXPECT_EQ(get("a.dat"), "2nd");
    put("zero.dat", "");
    EXPECT_TRUE(exists("zero.dat"));

    std::string big(64 * 1024, 'x');
    {
        // The block ends the life of the limit before the checks that follow. Writing 65,536 bytes
        // against a limit of 1000 must give 2, a failed write, and not 1, a failed open.
        FileSizeLimit limit(1000);
        EXPECT_EQ(fileWriteAll(at("big.dat").c_str(), big.data(), static_cast<long>(big.size())), 2);
    }
    EXPECT_FALSE(exists("big.dat")) << "the partial file is removed";

    // A failed rewrite keeps the old file whole and leaves no work file behind.
    put("keep.dat", "old contents");
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(fileWriteAll(at("keep.dat").c_str(), big.data(), static_cast<long>(big.size())), 2);
    }
    EXPECT_EQ(get("keep.dat"), "old contents");
    // The pipeline's status is that of grep, which is non-zero when no line matches. ls prints the
    // names inside the folder and not its path, so a "tmp" in the path itself does not count.
    std::string left = "ls '" + dir + "' | grep -c tmp > /dev/null";
    EXPECT_NE(system(left.c_str()), 0) << "no work file is left beside the target";
}

TEST_F(FileutilTest, WriteBlockReportsShortWrites)
{
    put("r.dat", "x");
    FILE* readOnly = pathfileOpen(at("r.dat").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    // A stream opened for reading refuses the bytes, which must come back as 1.
    EXPECT_EQ(fileWriteBlock(readOnly, "abc", 3), 1);
    fclose(readOnly);
    FILE* f = pathfileOpen(at("w.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fileWriteBlock(f, "abc", 3), 0);
    // A block of no bytes counts as success and adds nothing, so the file still reads "abc".
    EXPECT_EQ(fileWriteBlock(f, "abc", 0), 0);
    fclose(f);
    EXPECT_EQ(get("w.dat"), "abc");
}

TEST_F(FileutilTest, ATargetOf259CharactersIsReplacedThroughAShortWorkName)
{
    // Windows refuses paths past 259 characters: the work file of such a target must not pass it.
    for (size_t length : {250u, 253u, 259u}) {
        std::string path = at("");
        // Fills the name so that the whole path has exactly the wanted length. With a prefix of 30
        // characters and length 250, 216 letters and ".dat" make 30 + 216 + 4 = 250. The prefix
        // must be shorter than length - 4, or the unsigned subtraction wraps.
        path += std::string(length - path.size() - 4, 'n') + ".dat";
        ASSERT_EQ(path.size(), length);
        FileReplacement replacement;
        ASSERT_EQ(fileReplaceBegin(&replacement, path.c_str()), 0) << length;
        // Copied before fileReplaceEnd, because the name is looked up once more after the
        // replacement is over.
        const std::string temp = replacement.temp;
        EXPECT_LE(temp.size(), 259u) << temp;
        EXPECT_EQ(temp.compare(0, dir.size() + 1, dir + "\\"), 0) << "in the target's folder: " << temp;
        // The write runs first, as an argument, and its result tells fileReplaceEnd whether the
        // block was written; 0 puts the new contents in place.
        ASSERT_EQ(fileReplaceEnd(&replacement, fileWriteBlock(replacement.file, "abc", 3)), 0);
        char* buffer = nullptr;
        long size = 0;
        ASSERT_EQ(fileReadAll(path.c_str(), &buffer, &size), 0) << length;
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "abc");
        free(buffer);
        EXPECT_EQ(pathfileExists(temp.c_str()), 0) << "the work file is gone";
    }
}

TEST_F(FileutilTest, BackupNames)
{
    ASSERT_EQ(pathfileMakeFolder(at("data.old").c_str()), 0);
    struct Case {
        const char* file;
        const char* backup;
    } cases[] = {
        {"design.dud", "design.bak"},
        {"data.old\\design", "data.old\\design.bak"}, // only a dot in the file name counts
        {"data.old\\rose.x.dst", "data.old\\rose.x.bak"},
        {"noext", "noext.bak"},
        {"trailing.", "trailing.bak"},
    };
    for (const Case& c : cases) {
        // Each file holds its own name as its text, so the contents of a backup tell which file it
        // was made from.
        put(c.file, c.file);
        EXPECT_EQ(fileMakeBackup(at(c.file).c_str()), 0);
        EXPECT_FALSE(exists(c.file)) << c.file;
        EXPECT_EQ(get(c.backup), c.file) << c.file;
    }
    // Taking the last dot of the whole path would turn "data.old\design" into "data.bak", outside
    // the folder.
    EXPECT_FALSE(exists("data.bak")) << "nothing left the folder";

    // An older backup is replaced.
    put("design.dud", "new");
    // design.bak already exists from the table above and holds "design.dud", so the rename has to
    // get past an existing target.
    EXPECT_EQ(fileMakeBackup(at("design.dud").c_str()), 0);
    EXPECT_EQ(get("design.bak"), "new");

    // A file that is its own backup name stays as it is.
    EXPECT_EQ(fileMakeBackup(at("design.bak").c_str()), 0);
    EXPECT_EQ(get("design.bak"), "new");

    // A missing file changes nothing.
    EXPECT_EQ(fileMakeBackup(at("missing.dud").c_str()), 0);
}

TEST(FileutilPath, AppendAddsOneSeparatorWhereNeeded)
{
    // A separator is left out after a drive colon, after a backslash and for an empty folder. A
    // forward slash does not count as one, so "/tmp/" still gets a backslash.
    struct Case {
        const char* folder;
        const char* component;
        const char* result;
    } cases[] = {
        {"C:", "a.dud", "C:a.dud"}, {"C:\\", "a.dud", "C:\\a.dud"},
        {"", "a.dud", "a.dud"},     {"C:\\data", "a.dud", "C:\\data\\a.dud"},
        {"/tmp/", "x", "/tmp/\\x"},
    };
    for (const Case& c : cases) {
        char buffer[kFilePathMax];
        strcpy(buffer, c.folder);
        EXPECT_EQ(pathAppend(buffer, sizeof buffer, c.component), buffer);
        EXPECT_STREQ(buffer, c.result);
    }
}

TEST(FileutilPath, AppendStopsAtTheBufferSize)
{
    char buffer[kFilePathMax];
    // 250 characters, one separator and 8 more make 259, and the terminating zero takes byte 260.
    // One more character in the component no longer fits.
    std::string folder(250, 'f');
    strcpy(buffer, folder.c_str());
    EXPECT_EQ(pathAppend(buffer, sizeof buffer, "12345678"), buffer); // 259 characters fit
    EXPECT_EQ(strlen(buffer), 259u);

    strcpy(buffer, folder.c_str());
    EXPECT_EQ(pathAppend(buffer, sizeof buffer, "123456789"), nullptr); // 260 do not
    EXPECT_STREQ(buffer, folder.c_str()) << "left unchanged";

    char small[4] = "ab";
    EXPECT_EQ(pathAppend(small, sizeof small, "c"), nullptr); // "ab\c" needs 5 bytes
    // An empty component still adds the separator: "ab\" and its zero fill the 4 bytes exactly.
    EXPECT_EQ(pathAppend(small, sizeof small, ""), small);
    EXPECT_STREQ(small, "ab\\");
}

TEST(FileutilPath, FullPathResolvesDotsAndRoots)
{
    // ".." stops at the root, and for a network path the share belongs to the root. A trailing
    // separator is kept. Drive paths come out with backslashes, while a path starting with "/"
    // keeps forward slashes and has doubled ones merged.
    struct Case {
        const char* path;
        const char* full;
    } cases[] = {
        {"Z:\\a\\.\\b\\..\\c", "Z:\\a\\c"},
        {"Z:/a/b/", "Z:\\a\\b\\"},
        {"Z:\\..\\..", "Z:\\"},
        {"\\\\srv\\share\\..\\..\\x", "\\\\srv\\share\\x"},
        {"/a//b/../c/", "/a/c/"},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        char* full = fileFullPath(c.path);
        ASSERT_NE(full, nullptr) << c.path;
        EXPECT_STREQ(full, c.full) << c.path;
        free(full);
    }
    EXPECT_EQ(fileFullPath(""), nullptr);
    // A drive letter without a separator names a path relative to that drive's current folder; it
    // is refused with null, as is the empty path.
    EXPECT_EQ(fileFullPath("C:relative"), nullptr);

    char* cwd = getcwd(nullptr, 0);
    // A relative path is joined to the current folder and comes out with forward slashes, although
    // it went in with backslashes. The result is malloc'd and belongs to the caller.
    char* full = fileFullPath("sub\\.\\x.dud");
    EXPECT_EQ(std::string(full), std::string(cwd) + "/sub/x.dud");
    free(full);
    free(cwd);
}

TEST_F(FileutilTest, FolderTests)
{
    put("file.dud", "x");
    ASSERT_EQ(pathfileMakeFolder(at("sub").c_str()), 0);
    // The two functions answer differently: fileIsDirectory gives 1 for a folder, 0 for a file and
    // -1 for nothing found, fileFolderExists gives 0 for a folder and -1 otherwise. They also
    // differ on a trailing backslash, which the second accepts. Wildcards are matched, so "s*"
    // finds "sub".
    struct Case {
        std::string path;
        int isDirectory;
        int folderExists;
    } cases[] = {
        {at("sub"), 1, 0},       {at("sub\\"), -1, 0}, {at("file.dud"), 0, -1},
        {at("missing"), -1, -1}, {at("s*"), 1, 0},     {at("*.dud"), 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileIsDirectory(c.path.c_str()), c.isDirectory) << c.path;
        EXPECT_EQ(fileFolderExists(c.path.c_str()), c.folderExists) << c.path;
    }
    EXPECT_EQ(fileFolderExists(""), -1);
}

TEST_F(FileutilTest, MakeDirsCreatesEveryMissingLevel)
{
    std::string zdir = "Z:" + dir; // the drive Wine gives the Unix root
    // Three levels are missing at once, and the trailing backslash must not count as a further,
    // nameless level.
    EXPECT_EQ(fileMakeDirs((zdir + "\\a\\b\\c\\").c_str()), 0);
    EXPECT_EQ(fileIsDirectory(at("a\\b\\c").c_str()), 1);
    EXPECT_EQ(fileMakeDirs((dir + "/a/b/c").c_str()), 0) << "existing";
    EXPECT_EQ(fileMakeDirs((dir + "/x/y").c_str()), 0) << "forward slashes";
    EXPECT_EQ(fileIsDirectory(at("x\\y").c_str()), 1);

    put("file", "x");
    // The codes tell the causes apart: 4 is a level that cannot be made, here because a file is in
    // the way, 2 a server without a share, 3 a share without a folder, and 1 an empty or overlong
    // path.
    EXPECT_EQ(fileMakeDirs(at("file\\sub").c_str()), 4);
    EXPECT_EQ(fileMakeDirs("\\\\server"), 2);
    EXPECT_EQ(fileMakeDirs("\\\\server\\share"), 3);
    EXPECT_EQ(fileMakeDirs("\\\\server\\share\\folder"), 4);
    EXPECT_EQ(fileMakeDirs(""), 1);

    std::string longPath = dir;
    while (longPath.size() < kFilePathMax)
        longPath += "\\abcdefgh";
    EXPECT_EQ(fileMakeDirs(longPath.c_str()), 1);
    // Even the first level is absent, so the length is checked before any folder is created.
    EXPECT_FALSE(exists("abcdefgh")) << "nothing made";
}

TEST_F(FileutilTest, RemoveTreeKeepsFoldersThatHoldFiles)
{
    ASSERT_EQ(fileMakeDirs(at("t\\a\\b").c_str()), 0);
    ASSERT_EQ(fileMakeDirs(at("t\\c").c_str()), 0);
    ASSERT_EQ(fileMakeDirs(at("u\\keep").c_str()), 0);
    put("u\\keep\\file.dud", "x");
    ASSERT_EQ(fileMakeDirs(at("u\\gone\\deeper").c_str()), 0);

    EXPECT_EQ(fileRemoveTree(at("t").c_str()), 0);
    EXPECT_FALSE(exists("t"));
    // The result is 0 although "u" itself stays because of the file below it; success does not
    // mean that the folder is gone. The empty branch "gone" is still removed.
    EXPECT_EQ(fileRemoveTree(at("u").c_str()), 0);
    EXPECT_FALSE(exists("u\\gone"));
    EXPECT_TRUE(exists("u\\keep\\file.dud"));
    EXPECT_EQ(fileRemoveTree(at("missing").c_str()), 0);
}

TEST_F(FileutilTest, MapReadOnly)
{
    MappedFile mf = {};
    EXPECT_EQ(mapfileOpenRead(at("missing").c_str(), nullptr, &mf), 1);
    EXPECT_EQ(mf.file, nullptr);

    put("empty", "");
    // An empty file can be opened but has nothing to map, hence 2 and not 1; the file handle must
    // not be left open either.
    EXPECT_EQ(mapfileOpenRead(at("empty").c_str(), nullptr, &mf), 2);
    EXPECT_EQ(mf.file, nullptr);
    EXPECT_EQ(mf.mapping, nullptr);

    put("data", "mapped text");
    ASSERT_EQ(mapfileOpenRead(at("data").c_str(), "name", &mf), 0);
    EXPECT_EQ(mf.mode, 1);
    EXPECT_EQ(mf.size, 11u);
    EXPECT_STREQ(mf.name, "name");
    // The length comes from mf.size, since mapped bytes carry no terminating zero of their own.
    EXPECT_EQ(std::string(static_cast<const char*>(mf.view), mf.size), "mapped text");
    EXPECT_EQ(mapfileResize(&mf, 100), 0) << "read-only: nothing to do";
    EXPECT_EQ(mf.size, 11u);
    EXPECT_EQ(mapfileFlush(&mf), 0);
    EXPECT_EQ(mapfileClose(&mf), 0);
    EXPECT_EQ(mf.view, nullptr);
    EXPECT_EQ(mf.mapping, nullptr);
    EXPECT_EQ(mf.file, nullptr);
    EXPECT_EQ(mapfileClose(&mf), 0) << "closing twice is harmless";
}

TEST_F(FileutilTest, MapReadWriteGrowsFlushesAndShrinks)
{
    put("data", std::string(1000, 'a'));
    MappedFile mf = {};
    ASSERT_EQ(mapfileOpenWrite(at("data").c_str(), nullptr, &mf, kMapfileOpenExisting, 0), 0);
    EXPECT_EQ(mf.mode, 2);
    EXPECT_EQ(mf.size, 1000u) << "size 0 maps the whole file";
    EXPECT_EQ(mf.disposition, kMapfileOpenExisting);
    void* firstView = mf.view;
    EXPECT_EQ(mapfileResize(&mf, 1000), 0);
    EXPECT_EQ(mf.view, firstView) << "same size: nothing done";

    ASSERT_EQ(mapfileResize(&mf, 5000), 0);
    EXPECT_EQ(mf.size, 5000u);
    // Taken from mf.view after the resize and not before, because growing may place the view at
    // another address.
    char* bytes = static_cast<char*>(mf.view);
    EXPECT_EQ(bytes[999], 'a');
    EXPECT_EQ(bytes[1000], '\0') << "grown part reads as zeros";
    // Offset 4990 plus 10 bytes ends exactly at 5000, so the last byte of the grown mapping is
    // used.
    memcpy(bytes + 4990, "0123456789", 10);
    bytes[0] = 'Z';
    EXPECT_EQ(mapfileFlush(&mf), 0);
    EXPECT_EQ(pathfileSize(at("data").c_str()), 5000);
    // Read back while the file is still mapped, so the checks see the state after the flush and
    // not after the close.
    std::string text = get("data");
    EXPECT_EQ(text[0], 'Z');
    EXPECT_EQ(text.substr(4990), "0123456789");

    // Shrinking to 10 keeps the 'Z' and nine of the letters; the file is checked after the close.
    ASSERT_EQ(mapfileResize(&mf, 10), 0);
    EXPECT_EQ(mapfileClose(&mf), 0);
    EXPECT_EQ(get("data"), "Zaaaaaaaaa");
}

TEST_F(FileutilTest, MapWriteDispositions)
{
    put("old", "12345");
    // The rows depend on their order, since "old" is used again and again: it stays at 5 bytes
    // until the last row truncates it to 4. A size of 3 does not shrink it. "new5" is created but
    // has no bytes to map, so the call gives 2 and leaves an empty file.
    struct Case {
        const char* name;
        int32_t disposition;
        uint32_t size;
        int result;
        long sizeAfter; // file size afterwards, -1 missing
    } cases[] = {
        {"old", kMapfileCreateNew, 8, 1, 5},        {"new1", kMapfileCreateNew, 8, 0, 8},
        {"old", kMapfileOpenExisting, 0, 0, 5},     {"new2", kMapfileOpenExisting, 8, 1, -1},
        {"new3", kMapfileOpenAlways, 16, 0, 16},    {"new4", kMapfileTruncateExisting, 8, 1, -1},
        {"old", kMapfileOpenAlways, 3, 0, 5},       {"new5", kMapfileCreateAlways, 0, 2, 0},
        {"old", kMapfileTruncateExisting, 4, 0, 4},
    };
    for (const Case& c : cases) {
        MappedFile mf = {};
        EXPECT_EQ(mapfileOpenWrite(at(c.name).c_str(), "m", &mf, c.disposition, c.size), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_NE(mf.view, nullptr);
            mapfileClose(&mf);
        } else {
            EXPECT_EQ(mf.file, nullptr) << "nothing left open";
            EXPECT_EQ(mf.mapping, nullptr);
            EXPECT_EQ(mf.view, nullptr);
        }
        EXPECT_EQ(pathfileSize(at(c.name).c_str()), c.sizeAfter) << c.name << " " << c.disposition;
    }
}

TEST_F(FileutilTest, FailedResizeLeavesNothingToCloseTwice)
{
    put("data", std::string(100, 'x'));
    MappedFile mf = {};
    ASSERT_EQ(mapfileOpenWrite(at("data").c_str(), nullptr, &mf, kMapfileOpenExisting, 0), 0);
    {
        FileSizeLimit limit(200);
        // A failed growth drops the view and the mapping but keeps the file handle, which the
        // caller still has to close.
        EXPECT_EQ(mapfileResize(&mf, 100000), 1);
    }
    EXPECT_EQ(mf.view, nullptr);
    EXPECT_EQ(mf.mapping, nullptr);
    EXPECT_NE(mf.file, nullptr) << "the file stays open";
    EXPECT_EQ(mapfileClose(&mf), 0);
    EXPECT_EQ(mf.file, nullptr);

    ASSERT_EQ(mapfileOpenWrite(at("data").c_str(), nullptr, &mf, kMapfileOpenExisting, 0), 0);
    // Resizing to 0 differs from the failure above: the result is 2 and the file is closed as
    // well.
    EXPECT_EQ(mapfileResize(&mf, 0), 2) << "nothing to map";
    EXPECT_EQ(mf.file, nullptr);
    EXPECT_EQ(mf.mapping, nullptr);
    EXPECT_EQ(mapfileClose(&mf), 0);
    EXPECT_EQ(mapfileResize(&mf, 50), 0) << "closed record: nothing to do";
}

} // namespace

TEST(FileImageTimeStamp, FollowsOnlyOffsetsInsideTheImage)
{
    // A minimal image: "MZ", the header offset at 60, "PE\0\0" there, the stamp 8 bytes on.
    auto image = [](uint32_t headerAt, size_t size, const char* sig) {
        // The size must be at least 64, since bytes 0, 1 and 60 to 63 are written without a check.
        std::vector<unsigned char> b(size, 0);
        b[0] = 'M';
        b[1] = 'Z';
        std::memcpy(&b[60], &headerAt, 4);
        // Skips the header when it would fall outside the buffer. For the offset 0xFFFFFFF0 the
        // sum is 0xFFFFFFFC, far above 400, so only the offset itself is stored.
        if (headerAt + 12 <= size) {
            std::memcpy(&b[headerAt], sig, 4);
            const uint32_t stamp = 0x5F5E1234;
            std::memcpy(&b[headerAt + 8], &stamp, 4);
        }
        return b;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int result;
    };
    std::vector<unsigned char> noMz = image(64, 64 + 248, "PE\0\0");
    noMz[0] = 'X';
    // 64 + 248 bytes is the smallest image accepted here, and the row with 247 fails by a single
    // byte.
    const Case cases[] = {
        {"an image", image(64, 64 + 248, "PE\0\0"), 0},
        {"no MZ", noMz, 4},
        {"shorter than the DOS header", std::vector<unsigned char>{'M', 'Z'}, 4},
        {"header offset past the end", image(0xFFFFFFF0u, 400, "PE\0\0"), 4},
        {"header with fewer than 248 bytes after it", image(64, 64 + 247, "PE\0\0"), 4},
        {"no PE signature", image(64, 64 + 248, "NE\0\0"), 4},
    };
    for (const Case& c : cases) {
        // Starts at 7 so that a refused image can be seen to leave the output untouched.
        uint32_t stamp = 7;
        EXPECT_EQ(fileImageTimeStamp(c.bytes.data(), c.bytes.size(), &stamp), c.result) << c.name;
        EXPECT_EQ(stamp, c.result == 0 ? 0x5F5E1234u : 7u) << c.name;
    }
}
