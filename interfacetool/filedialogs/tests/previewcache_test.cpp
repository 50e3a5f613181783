// The design preview cache under the headless Wine: machine files loaded once and handed out as
// copies, thumbnails and their counts, the refused keys and paths, eviction from a full cache,
// the open path's older files and machine files, and work files that never touch the user's.
#include "interfacetool/filedialogs/previewcache.h"

#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/dst_fixture.h"
#include "artwork/outline/recexport.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/oldbody.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "machine/mcodec.h"
#include "machine/mcodecsew.h"
#include "machine/mdisk.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mdiskmelco.h"
#include "machine/mdiskzsk.h"
#include "machine/mfunc.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Appends an object whose primary part has the colour and one stitch path per point list.
void addObject(DesignRecord* design, int colour, const std::vector<std::vector<PointF>>& paths)
{
    EngObject* object = objNew();
    ObjectPart* part = partNew();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(part, nullptr);
    part->colour = (int16_t)colour;
    for (const auto& points : paths) {
        Path* path = pathFromPointsF(points.data(), (int32_t)points.size(), 1004, (int16_t)colour);
        ASSERT_NE(path, nullptr);
        if (part->paths == nullptr)
            part->paths = pathListNew(path);
        else
            pathListAppend(part->paths, path);
    }
    partRefreshRect(part);
    object->primary = part;
    ASSERT_NE(listAppendItem(design->objects, object), 0);
}

// The pixel indices of an 8-bit section at (x, y) from the top.
int pixel(HBITMAP section, int x, int y)
{
    DIBSECTION ds;
    GetObjectA(section, sizeof ds, &ds);
    GdiFlush();
    const int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
    return ((const uint8_t*)ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + x];
}

// A file or folder below the folder as a path the file functions take at any length: on Windows
// the \\?\ form of the full path, which has no 260-character limit.
std::filesystem::path anyLength(const std::string& folder, const std::string& below)
{
#ifdef _WIN32
    char full[_MAX_PATH];
    if (_fullpath(full, folder.c_str(), sizeof full) == nullptr)
        return {};
    std::string path = std::string("\\\\?\\") + full + "\\" + below;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
#else
    return folder + "/" + below;
#endif
}

SIZE sizeOf(HBITMAP bitmap)
{
    BITMAP bm = {};
    GetObjectA(bitmap, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The bounds of every primary stitch point of the design.
struct Bounds {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds stitchBounds(const DesignRecord* design)
{
    Bounds b;
    for (ListNode* n = design->objects->first; n != nullptr; n = n->next) {
        const ObjectPart* part = ((const EngObject*)n->item)->primary;
        for (ListNode* p = part != nullptr && part->paths != nullptr ? part->paths->first : nullptr; p;
             p = p->next) {
            const Path* path = (const Path*)p->item;
            for (int i = 0; i < path->count; i++) {
                b.minX = std::fmin(b.minX, path->points[i].x);
                b.maxX = std::fmax(b.maxX, path->points[i].x);
                b.minY = std::fmin(b.minY, path->points[i].y);
                b.maxY = std::fmax(b.maxY, path->points[i].y);
            }
        }
    }
    return b;
}

// A scratch folder that is also the temporary folder of the test; the cache is emptied around
// each test and the default design size is set to 30 x 15 mm.
class PreviewCacheTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        temp = dir + "/temp";
        ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
        const char* old = getenv("TMP");
        hadTmp = old != nullptr;
        oldTmp = old != nullptr ? old : "";
        setenv("TMP", temp.c_str(), 1);
        optGetNewDesignSize(&oldWidth, &oldHeight);
        optSetNewDesignSize(30, 15);
        previewFreeCache();
    }
    void TearDown() override
    {
        previewFreeCache();
        appSetOpeningDocument(0);
        optSetNewDesignSize(oldWidth, oldHeight);
        if (hadTmp)
            setenv("TMP", oldTmp.c_str(), 1);
        else
            unsetenv("TMP");
        ScratchFolderTest::TearDown();
    }
    // Writes the file into the scratch folder; its program path, with a drive as the program's
    // dialogs give it.
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        if (f != nullptr) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return "Z:" + path;
    }
    // The names in the temporary folder.
    std::vector<std::string> tempNames()
    {
        std::vector<std::string> names;
        DIR* d = opendir(temp.c_str());
        while (d != nullptr) {
            dirent* e = readdir(d);
            if (e == nullptr)
                break;
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        }
        if (d != nullptr)
            closedir(d);
        return names;
    }
    // An L of stitches 200 units right and 100 up, the first in place at the start: smaller than
    // the 300 x 150 default.
    std::string flower()
    {
        return write("flower.dst", dstFile({{0, 0}, {100, 0}, {100, 0}, {0, 50}, {0, 50}}));
    }

    std::string temp, oldTmp;
    bool hadTmp = false;
    float oldWidth = 0, oldHeight = 0;
};

} // namespace

TEST_F(PreviewCacheTest, FileLoadedOnceForTwoRequests)
{
    const std::string path = flower();
    DesignRecord* first = previewGetRecord(path.c_str(), 0, 0);
    ASSERT_NE(first, nullptr);
    float width = 0, height = 0;
    int32_t stitches = -1, colours = -1, changes = -1;
    HBITMAP thumbnail =
        previewGetThumbnail(path.c_str(), 0, 0, &width, &height, &stitches, &colours, &changes);
    ASSERT_NE(thumbnail, nullptr);
    PreviewEntry* entry = previewFindEntry(path.c_str(), 0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->useCount, 2);
    EXPECT_EQ(previewEntryCount(), 1);
    EXPECT_NE((HGDIOBJ)thumbnail, (HGDIOBJ)entry->thumbnail) << "a copy of the thumbnail";
    DesignRecord* second = previewGetRecord(path.c_str(), 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(entry->useCount, 3);
    EXPECT_NE(first, second);
    EXPECT_NE(first, entry->record);

    // The design keeps its own size, not the larger default size of a new design: 200 x 100
    // units of stitches and 2 units about them give a 128 x 65 thumbnail.
    EXPECT_FLOAT_EQ(width, 20.4f);
    EXPECT_FLOAT_EQ(height, 10.4f);
    EXPECT_EQ(sizeOf(thumbnail).cx, 128);
    EXPECT_EQ(sizeOf(thumbnail).cy, 65);
    EXPECT_GT(stitches, 0);
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(changes, 0);

    const Bounds b = stitchBounds(first);
    EXPECT_NEAR(b.minX, 2, 1);
    EXPECT_NEAR(b.maxX - b.minX, 200, 1);
    EXPECT_NEAR(b.maxY - b.minY, 100, 1);
    // Read with the machine options (the open dialog's default): the start and end mode of the
    // converting import.
    EXPECT_EQ(first->startPoint.kind, 254);

    // Copies are independent of each other and of the cache.
    designFree(first);
    EXPECT_TRUE(designIsValid(second));
    designFree(second);
    DeleteObject(thumbnail);
    EXPECT_TRUE(tempNames().empty()) << "no stream file is left";
}

TEST_F(PreviewCacheTest, RefusedLoadsLeaveNoEntry)
{
    const std::string noExtension = write("flower", dstFile({{10, 10}}));
    const std::string good = flower();
    const std::string missing = dir + "/missing.dst";
    const std::string notDst = write("broken.dst", Bytes(100, 0));
    const std::string notCnd = write("broken.cnd", Bytes());
    // An existing file whose path does not fit the 260 characters of a path field.
    const std::string deep = std::string(150, 'a') + "/" + std::string(150, 'b');
    std::error_code made;
    ASSERT_TRUE(std::filesystem::create_directories(anyLength(dir, deep), made)) << made.message();
    {
        const Bytes bytes = dstFile({{10, 10}});
        std::ofstream out(anyLength(dir, deep + "/flower.dst"), std::ios::binary);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        ASSERT_TRUE(out.good());
    }
    const std::string tooLong = "Z:" + dir + "/" + deep + "/flower.dst";
    const struct {
        const char* what;
        std::string path;
        int kind, index;
    } cases[] = {
        {"file kind without extension", noExtension, 0, 0},
        {"missing file", missing, 0, 0},
        {"not a DST file", notDst, 0, 0},
        {"not an element file", notCnd, 4, 0},
        {"path too long", tooLong, 0, 0},
        {"empty path", "", 0, 0},
        {"key 6", good, 6, 0},
        {"key 9", good, 9, 0},
        {"key above 17", good, 18, 0},
        {"negative key", good, -1, 0},
        {"disk design not on the diskette", good, 1, 0},
        {"disk design with a negative index", good, 2, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(previewGetRecord(c.path.c_str(), c.kind, c.index), nullptr) << c.what;
        EXPECT_EQ(previewGetBitmap(c.path.c_str(), c.kind, c.index), nullptr) << c.what;
        EXPECT_EQ(previewEntryCount(), 0) << c.what;
    }
    EXPECT_EQ(previewGetRecord(nullptr, 0, 0), nullptr);
    EXPECT_TRUE(tempNames().empty());
    // The scratch folder's removal goes by ordinary paths, which cannot reach the deep file.
    for (const std::string& below : {deep + "/flower.dst", deep, deep.substr(0, 150)}) {
        std::error_code removed;
        EXPECT_TRUE(std::filesystem::remove(anyLength(dir, below), removed)) << removed.message();
    }
}

TEST_F(PreviewCacheTest, StreamFilesNeverTouchFilesOfTheSameName)
{
    // A file in the temporary folder with the name the stream file once had stays as it was.
    const std::string path = flower();
    FILE* f = fopen((temp + "/flower.tap").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("keep me", f);
    fclose(f);
    DesignRecord* record = previewGetRecord(path.c_str(), 0, 0);
    ASSERT_NE(record, nullptr);
    designFree(record);
    EXPECT_EQ(tempNames(), std::vector<std::string>{"flower.tap"});
    char text[16] = "";
    f = fopen((temp + "/flower.tap").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(fgets(text, sizeof text, f), nullptr);
    fclose(f);
    EXPECT_STREQ(text, "keep me");
}

TEST_F(PreviewCacheTest, ThumbnailSizes)
{
    const struct {
        float width, height;
        bool made;
        int cx, cy;
    } cases[] = {
        {300, 150, true, 128, 64}, {150, 300, true, 64, 128}, {100, 100, true, 128, 128},
        {1000, 1, true, 128, 1},   {0.01f, 100, false, 0, 0}, {100, -0.01f, false, 0, 0},
    };
    for (const auto& c : cases) {
        DesignRecord* design = designNew(c.width, c.height, 0, 0);
        ASSERT_NE(design, nullptr);
        int32_t s = -1, k = -1, ch = -1;
        HBITMAP bitmap = previewRenderThumbnail(design, &s, &k, &ch);
        EXPECT_EQ(bitmap != NULL, c.made) << c.width << " x " << c.height;
        if (bitmap != NULL) {
            EXPECT_EQ(sizeOf(bitmap).cx, c.cx) << c.width << " x " << c.height;
            EXPECT_EQ(sizeOf(bitmap).cy, c.cy) << c.width << " x " << c.height;
            EXPECT_EQ(pixel(bitmap, 0, 0), 255) << "the background index";
            DeleteObject(bitmap);
        }
        EXPECT_EQ(s + k + ch, 0);
        designFree(design);
    }
}

TEST_F(PreviewCacheTest, ThumbnailDrawsPrimaryPathsInTheirColours)
{
    DesignRecord* design = designNew(128, 128, 0, 0);
    ASSERT_NE(design, nullptr);
    for (int k = 0; k < 256; k++) { // distinct colours, so every pixel names its entry
        design->palette[3 * k] = (uint8_t)k;
        design->palette[3 * k + 1] = (uint8_t)(255 - k);
        design->palette[3 * k + 2] = (uint8_t)(k / 2);
    }
    addObject(design, 3, {{{10, 10}, {100, 10}}, {{5, 5}}}); // a line and a lone point
    addObject(design, 258, {{{10, 20}, {100, 20}}});         // 258 modulo 255 is 3 again
    addObject(design, -1, {{{10, 30}, {100, 30}}});          // a negative index: entry 254
    addObject(design, 7, {{{10, 40}, {100, 40}}});
    int32_t stitches = 0, colours = 0, changes = 0;
    HBITMAP bitmap = previewRenderThumbnail(design, &stitches, &colours, &changes);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(pixel(bitmap, 50, 10), 3);
    EXPECT_EQ(pixel(bitmap, 50, 20), 3);
    EXPECT_EQ(pixel(bitmap, 50, 30), 254);
    EXPECT_EQ(pixel(bitmap, 50, 40), 7);
    EXPECT_EQ(pixel(bitmap, 50, 50), 255);
    EXPECT_EQ(stitches, 9) << "the lone point counts";
    EXPECT_EQ(colours, 3);
    EXPECT_EQ(changes, 2);
    DeleteObject(bitmap);
    designFree(design);
}

TEST_F(PreviewCacheTest, MovedDesignStaysInsideItsArea)
{
    DesignRecord* design = designNew(100, 50, 0, 0);
    ASSERT_NE(design, nullptr);
    addObject(design, 1, {{{10, 10}, {95, 45}}});
    previewMoveDesign(design, 20, -20);
    const Path* path = (const Path*)((EngObject*)design->objects->first->item)->primary->paths->first->item;
    EXPECT_FLOAT_EQ(path->points[0].x, 30);
    EXPECT_FLOAT_EQ(path->points[0].y, 0) << "kept to the top edge";
    EXPECT_FLOAT_EQ(path->points[1].x, 100) << "kept to the right edge";
    EXPECT_FLOAT_EQ(path->points[1].y, 25);
    designFree(design);
}

TEST_F(PreviewCacheTest, LookupAndEvictionOfDiskDesigns)
{
    // Entries made by hand: disk designs cannot be loaded here.
    auto entry = [](const char* name, int kind, int index, int uses) {
        PreviewEntry* e = previewNewEntry();
        snprintf(e->name, sizeof e->name, "%s", name);
        e->kind = kind;
        e->index = (int16_t)index;
        e->useCount = (int16_t)uses;
        return e;
    };
    // One name with two indexes gives two entries; a negative index never matches.
    PreviewEntry* a = entry("ROSE", 1, 1, 5);
    PreviewEntry* b = entry("ROSE", 1, 2, 5);
    ASSERT_EQ(previewInsertEntry(a), 1);
    ASSERT_EQ(previewInsertEntry(b), 1);
    EXPECT_EQ(previewFindEntry("ROSE", 1, 1), a);
    EXPECT_EQ(previewFindEntry("ROSE", 1, 2), b);
    EXPECT_EQ(previewFindEntry("ROSE", 1, -1), nullptr);
    EXPECT_EQ(previewFindEntry("rose", 1, 1), nullptr) << "names compare exactly";
    EXPECT_EQ(previewFindEntry("ROSE", 2, 1), nullptr);

    // A full cache: the least used entry nearest the head makes room, taking its place.
    for (int i = 2; i < kPreviewMaxEntries; i++) {
        char name[16];
        snprintf(name, sizeof name, "D%02d", i);
        ASSERT_EQ(previewInsertEntry(entry(name, 2, 0, i == 10 || i == 20 ? 1 : 4)), 1);
    }
    ASSERT_EQ(previewEntryCount(), kPreviewMaxEntries);
    PreviewEntry* c = entry("NEW", 3, 0, 1);
    ASSERT_EQ(previewInsertEntry(c), 1);
    EXPECT_EQ(previewEntryCount(), kPreviewMaxEntries);
    EXPECT_EQ(previewFindEntry("D10", 2, 0), nullptr) << "evicted";
    EXPECT_NE(previewFindEntry("D20", 2, 0), nullptr);
    EXPECT_EQ(c->previous != nullptr ? c->previous->name : std::string(), "D09")
        << "in the evicted one's place";

    // Use counts above the pin limit stay unless all are: then the least used but the head goes.
    for (PreviewEntry* e = a; e != nullptr; e = e->next)
        e->useCount = e == a ? kPreviewPinnedUses + 1 : kPreviewPinnedUses + 2;
    c->useCount = kPreviewPinnedUses + 1;
    ASSERT_EQ(previewInsertEntry(entry("NEWER", 3, 0, 1)), 1);
    EXPECT_EQ(previewFindEntry("NEW", 3, 0), nullptr);
    EXPECT_NE(previewFindEntry("ROSE", 1, 1), nullptr) << "the head is not evicted";

    // A full cache holding an entry of an ordinary file keeps no more.
    EXPECT_EQ(previewFreeCache(), 0);
    ASSERT_EQ(previewInsertEntry(entry("x.dst", 0, 0, 9)), 1);
    for (int i = 1; i < kPreviewMaxEntries; i++)
        ASSERT_EQ(previewInsertEntry(entry("DISK", 1, i, 1)), 1);
    PreviewEntry* refused = entry("LAST", 1, 0, 1);
    EXPECT_EQ(previewInsertEntry(refused), 0);
    EXPECT_EQ(previewEntryCount(), kPreviewMaxEntries);
    EXPECT_EQ(previewFindEntry("LAST", 1, 0), nullptr);
    EXPECT_EQ(previewFreeEntry(refused), 0);

    EXPECT_EQ(previewFreeCache(), 0);
    EXPECT_EQ(previewFreeCache(), -1) << "already empty";
}

TEST_F(PreviewCacheTest, OpenPathReadsOlderFilesAndMachineFiles)
{
    // An older stitch file is read whatever started the open.
    DesignRecord* older = designNew(500, 400, 0, 0);
    ASSERT_NE(older, nullptr);
    addObject(older, 2, {{{10, 10}, {200, 100}}});
    const std::string olderPath = dir + "/tulip.sti";
    ASSERT_EQ(oldFileWriteDesign(olderPath.c_str(), older, nullptr, nullptr), 0);
    designFree(older);
    DesignRecord* record = previewLoadRecord(olderPath.c_str(), nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->width, 500);
    designFree(record);

    // A machine file only while the program opens a document for the user; not cached.
    const std::string path = flower();
    bool known = true;
    EXPECT_EQ(previewLoadRecord(path.c_str(), &known), nullptr);
    EXPECT_FALSE(known);
    appSetOpeningDocument(1);
    // The format is the one chosen in the open dialog for a file whose extension names none.
    openDlgSetMachineFormat(0, -1);
    record = previewLoadRecord(path.c_str(), &known);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->width, 204);
    EXPECT_EQ(previewEntryCount(), 0);
    designFree(record);

    // A cached design is handed out as a copy and counted.
    DesignRecord* cached = previewGetRecord(path.c_str(), 0, 0);
    ASSERT_NE(cached, nullptr);
    record = previewLoadRecord(path.c_str(), nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(previewFindEntry(path.c_str(), 0, 0)->useCount, 2);
    designFree(record);
    designFree(cached);

    // A failure tells a damaged file of a kind that is read (an older file cut within its table,
    // a file of the chosen machine format that does not read) from a file of no such kind.
    std::ifstream olderFile(olderPath, std::ios::binary);
    const std::string olderBytes((std::istreambuf_iterator<char>(olderFile)),
                                 std::istreambuf_iterator<char>());
    ASSERT_GT(olderBytes.size(), 200u);
    const struct {
        const char* name;
        std::string bytes;
        bool known;
        int key; // the format chosen in the open dialog
    } failures[] = {
        {"cut.sti", olderBytes.substr(0, 200), true, 6},
        {"noise.dst", std::string(40, 'x'), true, 0},
        {"noise.xyz", std::string(4000, 'x'), false, 6},
    };
    for (const auto& f : failures) {
        openDlgSetMachineFormat(f.key, -1);
        const std::string p = dir + "/" + f.name;
        std::ofstream(p, std::ios::binary) << f.bytes;
        known = !f.known;
        EXPECT_EQ(previewLoadRecord(p.c_str(), &known), nullptr) << f.name;
        EXPECT_EQ(known, f.known) << f.name;
    }
    EXPECT_EQ(previewLoadRecord("", nullptr), nullptr);
    EXPECT_EQ(previewLoadRecord((dir + "/none.xyz").c_str(), &known), nullptr);
    EXPECT_FALSE(known);
    EXPECT_TRUE(tempNames().empty());
}

namespace
{

int answerOk(const char*, const char*, unsigned)
{
    return IDOK;
}

// A stream of 20 stitches 10 right and 5 up, at the stream path + ".tap".
void writeStream(const std::string& streamPath)
{
    FILE* f = fopen((streamPath + ".tap").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 20; i++) {
        const MachineStitch stitch = {MF_HIT, 10, 5};
        ASSERT_EQ(mstreamWriteRecord(f, &stitch), 0);
    }
    fclose(f);
}

// A Melco element file of one line object at the stream path + ".tap".
void writeElementFile(const std::string& streamPath)
{
    DesignRecord* design = designNew(300, 150, 0, 0);
    const std::vector<PointF> points = {{10, 10}, {100, 120}, {200, 10}};
    addObject(design, 1, {points});
    ((EngObject*)design->objects->first->item)->primary->type = 2055;
    int error = 0;
    EXPECT_EQ(recExportDesignFile((streamPath + ".tap").c_str(), 0, design, 0, &error), 1);
    designFree(design);
}

} // namespace

// A design written on a fresh diskette image of each machine layout is previewed by its name on
// the disk and its position in the disk's listing.
TEST_F(PreviewCacheTest, DesignsOnMachineDisksArePreviewed)
{
    mdiskSetBoxHook(answerOk); // the format's diskette question
    const std::string image = dir + "/disk.img";
    setenv("FLOMX_IMAGE", image.c_str(), 1);
    const struct {
        const char* what;
        int kind;
        int (*format)();
        int (*write)(MachineJob*);
        const char* name;
        int cndFlag;
        // A design that is not on the disk: another name, position or kind.
        const char* missingName;
        int missingKind, missingIndex;
    } cases[] = {
        {"Barudan FMC", 1, fmcDiskFormat, fmcDiskWrite, "A01", 0, "A02", 1, 0},
        {"Barudan FDR", 2, fdrDiskFormat, fdrDiskWrite, "ROSE", 0, "ROSE", 2, 1},
        {"ZSK", 3, zskDiskFormat, zskDiskWrite, "123", 0, "123", 3, 1},
        {"Melco CND", 5, melcoDiskFormat, melcoDiskWrite, "ROSE", 1, "ROSE", 8, 0},
        {"Melco EXP", 8, melcoDiskFormat, melcoDiskWrite, "ROSE", 0, "ROSE", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove(image.c_str());
        ASSERT_EQ(c.format(), 0);
        const std::string stream = dir + "/design";
        if (c.cndFlag)
            writeElementFile(stream);
        else
            writeStream(stream);
        MachineJob job = {};
        snprintf(job.streamPath, sizeof job.streamPath, "%s", stream.c_str());
        snprintf(job.machinePath, sizeof job.machinePath, "%s", c.name);
        job.cndFlag = c.cndFlag;
        job.colorCount = 1;
        job.width = 300;
        job.height = 150;
        ASSERT_EQ(c.write(&job), 0);
        remove((stream + ".tap").c_str());

        const std::string path = std::string("A:\\") + c.name;
        int32_t stitches = 0, colours = 0, changes = 0;
        HBITMAP thumbnail =
            previewGetThumbnail(path.c_str(), c.kind, 0, nullptr, nullptr, &stitches, &colours, &changes);
        ASSERT_NE(thumbnail, nullptr);
        DeleteObject(thumbnail);
        EXPECT_GE(stitches, c.cndFlag ? 3 : 20);
        DesignRecord* record = previewGetRecord(path.c_str(), c.kind, 0);
        ASSERT_NE(record, nullptr);
        designFree(record);
        const std::string missing = std::string("A:\\") + c.missingName;
        EXPECT_EQ(previewGetRecord(missing.c_str(), c.missingKind, c.missingIndex), nullptr);
        previewFreeCache();
        EXPECT_TRUE(tempNames().empty());
    }
    unsetenv("FLOMX_IMAGE");
    mdiskSetBoxHook(nullptr);
}

TEST_F(PreviewCacheTest, ReaderColoursAndStartPointTakeEffect)
{
    // A Janome file of two colours (palette indexes 4 and 6) reports its own colours, its hoop
    // and its start point.
    Bytes file(kSewHeaderSize, 0);
    file[0] = 2;
    file[2] = 4;
    file[4] = 6;
    file.insert(file.end(), {0x05, 0xFD, 0x0A, 0x0A, 0x80, 0x01, 0, 0, 0x0A, 0x0A, 0x80, 0x10, 0, 0});
    const std::string path = write("janome.sew", file);
    DesignRecord* record = previewGetRecord(path.c_str(), 12, 0);
    ASSERT_NE(record, nullptr);
    for (int run = 0; run < 2; run++) {
        const uint32_t colour = mcolorFromPalette(MCODEC_SEW, run == 0 ? 3 : 5);
        EXPECT_EQ(record->palette[3 * run], colour & 0xFF) << run;
        EXPECT_EQ(record->palette[3 * run + 1], (colour >> 8) & 0xFF) << run;
        EXPECT_EQ(record->palette[3 * run + 2], (colour >> 16) & 0xFF) << run;
    }
    EXPECT_GT(record->width, 300) << "the hoop's size";
    EXPECT_FLOAT_EQ(record->startPoint.x, record->width / 2 - kSewPointX);
    EXPECT_FLOAT_EQ(record->startPoint.y, record->height / 2 - kSewPointY);
    designFree(record);
}

// A DST file written elsewhere, larger than the default design size, with one colour change,
// opened while the open dialog shows its first type (the design files): it opens in the format
// its extension names, whole, in two colours.
TEST_F(PreviewCacheTest, MachineFileOpensWholeWithEveryColourInAnAreaThatHoldsIt)
{
    optSetNewDesignSize(100, 100);
    // The first stitch is sewn in place at the start, as sewing programs begin a design.
    std::vector<std::pair<int, int>> across(13, {100, 0}), up(9, {0, 100});
    across.insert(across.begin(), {0, 0});
    across.push_back({43, 0});
    up.push_back({0, 81});
    const std::string path = write("poppy.dst", dstFileOfBlocks({across, up}));
    appSetOpeningDocument(1);
    openDlgSetMachineFormat(1, -1);
    bool known = false;
    DesignRecord* record = previewLoadRecord(path.c_str(), &known);
    ASSERT_NE(record, nullptr) << "the design-file type took the DST file for a damaged one";
    EXPECT_GE(record->width, 1343);
    EXPECT_LT(record->width, 1350);
    EXPECT_GE(record->height, 981);
    EXPECT_LT(record->height, 990);
    const Bounds b = stitchBounds(record);
    EXPECT_NEAR(b.maxX - b.minX, 1343, 1) << "stitches beyond the default size are kept";
    EXPECT_NEAR(b.maxY - b.minY, 981, 1);
    EXPECT_GE(b.minX, 0);
    EXPECT_LE(b.maxX, record->width);
    EXPECT_GE(b.minY, 0);
    EXPECT_LE(b.maxY, record->height);
    std::set<int> colours;
    for (ListNode* n = record->objects->first; n != nullptr; n = n->next) {
        const ObjectPart* part = ((const EngObject*)n->item)->primary;
        if (part != nullptr && part->paths != nullptr && part->paths->first != nullptr)
            colours.insert(part->colour);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1})) << "the colour change starts the second colour";
    designFree(record);

    float width = 0, height = 0;
    int32_t stitches = 0, used = 0, changes = 0;
    HBITMAP thumbnail = previewGetThumbnail(path.c_str(), 0, 0, &width, &height, &stitches, &used, &changes);
    ASSERT_NE(thumbnail, nullptr);
    DeleteObject(thumbnail);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(width, 134.7, 0.15);
    EXPECT_NEAR(height, 98.5, 0.15);
}

// A design smaller than the default size keeps its own size: 100 x 50 mm is not shown as the
// 100 x 100 mm of a new design.
TEST_F(PreviewCacheTest, SmallerMachineFileKeepsItsOwnSize)
{
    optSetNewDesignSize(100, 100);
    std::vector<std::pair<int, int>> steps(10, {100, 0});
    steps.insert(steps.end(), 5, {0, 100});
    const std::string path = write("daisy.dst", dstFile(steps));
    float width = 0, height = 0;
    HBITMAP thumbnail = previewGetThumbnail(path.c_str(), 0, 0, &width, &height, nullptr, nullptr, nullptr);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(sizeOf(thumbnail).cx, 128);
    EXPECT_EQ(sizeOf(thumbnail).cy, 64);
    DeleteObject(thumbnail);
    EXPECT_NEAR(width, 100.4, 0.15);
    EXPECT_NEAR(height, 50.4, 0.15);
}
