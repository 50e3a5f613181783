// The file layer in a native build: path mapping, folder and file operations, listings.
#include "platform/pathfile.h"
#include "platform/tests/file_limit.h"
#include "platform/tests/scratch_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{

TEST(PathfileMapping, NativePathsOfProgramPaths)
{
    // Drive Z: in either case is dropped, leaving the host's root, and backslashes become slashes.
    // A bare "Z:" must give "/", not an empty path.
    struct Case {
        const char* program;
        const char* host;
    } cases[] = {
        {"Z:\\home\\ann\\rose.dud", "/home/ann/rose.dud"},
        {"z:/home/ann", "/home/ann"},
        {"Z:", "/"},
        {"/tmp/a\\b.dst", "/tmp/a/b.dst"},
        {"designs\\rose.dud", "designs/rose.dud"},
        {"C:\\data", "C:/data"}, // other drives stay a relative component
        {"", ""},
    };
    for (const Case& c : cases) {
        char* host = pathfileHostPath(c.program);
        ASSERT_NE(host, nullptr) << c.program;
        EXPECT_STREQ(host, c.host) << c.program;
        // The mapped path is allocated for the caller, who frees it.
        free(host);
    }
    EXPECT_EQ(pathfileHostPath(nullptr), nullptr);
    // Network paths have no host path, and operations given one fail instead of creating something
    // under a relative name.
    EXPECT_EQ(pathfileHostPath("\\\\server\\share"), nullptr);
    EXPECT_EQ(pathfileMakeFolder("\\\\server"), -1);
}

char* upperMapper(const char* path)
{
    std::string s = std::string("/mapped/") + path;
    return strdup(s.c_str());
}

TEST(PathfileMapping, InstalledMapperServesAllButUnixPaths)
{
    pathfileSetMapper(upperMapper);
    char* a = pathfileHostPath("C:\\x");
    char* b = pathfileHostPath("/tmp/x");
    // The mapper is process-wide, so it is removed before any check; c then shows that the
    // built-in mapping is back.
    pathfileSetMapper(nullptr);
    char* c = pathfileHostPath("C:\\x");
    EXPECT_STREQ(a, "/mapped/C:\\x");
    EXPECT_STREQ(b, "/tmp/x");
    EXPECT_STREQ(c, "C:/x");
    free(a);
    free(b);
    free(c);
}

TEST(PathfileMatch, WildcardsAreCaseInsensitive)
{
    // "*.*" also accepts a name without a dot, as on Windows. "?" takes exactly one character: in
    // "rse.dud" it uses up the "s", and the pattern's "s" then meets "e".
    struct Case {
        const char* pattern;
        const char* name;
        int match;
    } cases[] = {
        {"*.dst", "rose.DST", 1},
        {"*.dst", "rose.dst.bak", 0},
        {"*.*", "README", 1},
        {"*", "a.b.c", 1},
        {"r?se.*", "rose.dud", 1},
        {"r?se.*", "rse.dud", 0},
        {"a*b*c", "aXXbYYc", 1},
        {"a*b*c", "aXXbYY", 0},
        {"name", "NAME", 1},
        {"", "", 1},
        {"", "x", 0},
        {"*x", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathfileMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

class PathfileFolder : public ScratchFolderTest
{
protected:
    // Creates the file or empties an existing one before writing. A failed ASSERT returns from
    // this helper and lets the test go on.
    void touch(const char* name, const char* text = "")
    {
        FILE* f = pathfileOpen(at(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
};

TEST_F(PathfileFolder, FilesAndFoldersByBackslashPaths)
{
    touch("a.txt", "hello");
    EXPECT_EQ(pathfileExists(at("a.txt").c_str()), 1);
    EXPECT_EQ(pathfileIsFolder(at("a.txt").c_str()), 0);
    EXPECT_EQ(pathfileSize(at("a.txt").c_str()), 5);
    EXPECT_EQ(pathfileSize(at("none").c_str()), -1);
    EXPECT_EQ(pathfileOpen(at("none").c_str(), "rb"), nullptr);

    EXPECT_EQ(pathfileMakeFolder(at("sub").c_str()), 0);
    EXPECT_EQ(pathfileMakeFolder(at("sub").c_str()), -1);  // exists already
    EXPECT_EQ(pathfileMakeFolder(at("x\\y").c_str()), -1); // parent missing
    EXPECT_EQ(pathfileIsFolder(at("sub").c_str()), 1);
    EXPECT_EQ(pathfileOpen(at("sub").c_str(), "rb"), nullptr);
    EXPECT_EQ(pathfileIsFolder(at("sub\\").c_str()), 1);
    EXPECT_EQ(pathfileRemove(at("sub").c_str()), -1); // not a file

    // This file keeps the folder from being removed and then serves as the source of both renames.
    touch("sub\\b.txt");
    EXPECT_EQ(pathfileRemoveFolder(at("sub").c_str()), -1);                       // not empty
    EXPECT_EQ(pathfileRename(at("sub\\b.txt").c_str(), at("a.txt").c_str()), -1); // target exists
    EXPECT_EQ(pathfileRename(at("sub\\b.txt").c_str(), at("c.txt").c_str()), 0);
    touch("sub\\d.txt", "new");
    EXPECT_EQ(pathfileReplace(at("sub\\d.txt").c_str(), at("c.txt").c_str()), 0); // replaces the target
    // c.txt came from an empty file, so a size of 3 proves that the new contents took its place.
    EXPECT_EQ(pathfileSize(at("c.txt").c_str()), 3);
    EXPECT_EQ(pathfileExists(at("sub\\d.txt").c_str()), 0);
    touch("sub\\e.txt");
    EXPECT_EQ(pathfileReplace(at("sub\\e.txt").c_str(), at("sub").c_str()), -1); // never over a folder
    // Succeeds only if the refused replace left its source in place; it also empties the folder
    // for the removal that follows.
    EXPECT_EQ(pathfileRemove(at("sub\\e.txt").c_str()), 0);
    EXPECT_EQ(pathfileRemoveFolder(at("sub").c_str()), 0);
    EXPECT_EQ(pathfileExists(at("sub").c_str()), 0);
    EXPECT_EQ(pathfileRemove(at("c.txt").c_str()), 0);
    EXPECT_EQ(pathfileRemove(at("c.txt").c_str()), -1);
    EXPECT_EQ(pathfileExists(""), 0);
    EXPECT_EQ(pathfileExists(nullptr), 0);
}

// A stream whose last buffer cannot reach the file closes with -1, a whole one with 0: the close
// is where a full disk shows.
TEST_F(PathfileFolder, CloseSaysWhetherEverythingWrittenReachedTheFile)
{
    // Small enough to stay in the stream's buffer, so fwrite reports success and the failure can
    // appear only at the close.
    const std::string text(3000, 'x');
    auto written = [&]() {
        FILE* f = pathfileOpen(at("cut.txt").c_str(), "wb");
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(fwrite(text.data(), 1, text.size(), f), text.size()) << "buffered";
        return f;
    };
    FILE* f = written();
    {
        // The limit covers just this close: 3000 buffered bytes meet a 1000-byte ceiling. It ends
        // with the block, so the second file can be written whole.
        FileSizeLimit full(1000);
        EXPECT_EQ(pathfileClose(f), -1);
    }
    EXPECT_EQ(pathfileClose(written()), 0);
    EXPECT_EQ(pathfileSize(at("cut.txt").c_str()), 3000);
    f = pathfileOpen(at("cut.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), 'x');
    EXPECT_EQ(pathfileClose(f), 0) << "a stream that was read";
}

// What collect builds up and when it stops. The default of -1 lets a listing run to its end.
struct Listing {
    std::string names;
    int stopAfter = -1;
};

// Writes each entry as text, such as "b.dst[3] " for a file of 3 bytes or "folder.dst/ " for a
// folder, so one string comparison checks names, order, kinds and sizes.
int collect(const PathfileEntry* e, void* context)
{
    Listing* l = static_cast<Listing*>(context);
    l->names += e->name;
    if (e->isFolder)
        l->names += "/";
    if (e->isHidden)
        l->names += "(h)";
    if (!e->isFolder)
        l->names += "[" + std::to_string(e->size) + "]";
    l->names += " ";
    // A nonzero result ends the listing. With stopAfter 2 the first entry counts down to 1 and
    // returns 0, the second reaches 0 and returns 1; a negative value is never decremented.
    return l->stopAfter > 0 && --l->stopAfter == 0;
}

TEST_F(PathfileFolder, ListsMatchesInNameOrder)
{
    touch("b.dst", "123");
    touch("A.DST");
    touch("c.exp");
    touch(".hidden.dst");
    ASSERT_EQ(pathfileMakeFolder(at("folder.dst").c_str()), 0);

    Listing all;
    EXPECT_EQ(pathfileList(at("*.dst").c_str(), collect, &all), 4);
    EXPECT_EQ(all.names, ".hidden.dst(h)[0] A.DST[0] b.dst[3] folder.dst/ ");

    Listing one;
    // A pattern without wildcards finds the file despite the different case, and the entry carries
    // the name as stored on disk.
    EXPECT_EQ(pathfileList(at("C.EXP").c_str(), collect, &one), 1);
    EXPECT_EQ(one.names, "c.exp[0] ");

    Listing stopped;
    stopped.stopAfter = 2;
    // The entry whose callback stops the listing is counted too: 2 of the 5 present.
    EXPECT_EQ(pathfileList(at("*.*").c_str(), collect, &stopped), 2);

    Listing none;
    // A folder without a match gives 0, while a missing folder or a missing pattern gives -1. The
    // callback runs in none of the three, so names stays empty.
    EXPECT_EQ(pathfileList(at("*.pes").c_str(), collect, &none), 0);
    EXPECT_EQ(pathfileList(at("missing\\*.*").c_str(), collect, &none), -1);
    EXPECT_EQ(pathfileList(at("").c_str(), collect, &none), -1); // no pattern
    EXPECT_EQ(none.names, "");
}

} // namespace
