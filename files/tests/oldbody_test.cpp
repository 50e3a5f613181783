// Older stitch file bodies: a rich design written and read back by both readers, hand-made
// record bytes against the writer's, and damaged files (cycles, counts, truncation, ownership).
#include "files/oldbody.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "files/oldfile.h"
#include "files/oldpack.h"
#include "files/oldpreview.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// A packed field by value, for comparisons that take references.
template <class T> T val(T v)
{
    return v;
}

struct DesignFree {
    void operator()(DesignRecord* d) const { designFree(d); }
};
using DesignPtr = std::unique_ptr<DesignRecord, DesignFree>;

// Builds a path whose values follow from its arguments, so mixed-up paths show in a comparison.
// makePath(1001, 3, 1) has the points (1, 2), (11.5, 3) and (22, 4) with the kinds 0, 1 and 2.
Path* makePath(int type, int count, float base, int16_t attribute = 0)
{
    Path* p = pathNewWithCount(count, type, attribute);
    for (int i = 0; i < count; ++i)
        p->points[i] = PathPoint{base + i * 10.5f, base * 2 + i, static_cast<uint8_t>(i % 3), 0};
    p->shapeParam = type * 3;
    return p;
}

// Path i gets 3 + i points, so two paths have 3 and 4; the information test counts on these
// numbers. The part's own colour is not set here: richDesign calls objSyncPartColors once the part
// is in its object.
ObjectPart* makePart(int type, int paths, float base, int16_t colour)
{
    ObjectPart* part = partNew();
    part->type = type;
    part->rect = EngRect{1, 2, 30, 40};
    for (int i = 0; i < paths; ++i) {
        Path* p = makePath(1004, 3 + i, base + i, colour);
        // The path list is made with the first path, so a part asked for no paths keeps a null
        // list.
        if (!part->paths)
            part->paths = pathListNew(nullptr);
        pathListAppend(part->paths, p);
    }
    part->params.spacing = base / 7;
    part->params.angle = 45;
    part->params.staggerCount = 3;
    part->params.splitLongStitches = 1;
    part->params.extraFlag = 2;
    part->params.mode = 5;
    return part;
}

// A design with nodes of every path type, a sharing object with both parts, reference nodes and a
// library path, an object owning its outline, parameters, fonts, colours, texts and a background.
DesignRecord* richDesign()
{
    DesignRecord* d = designNew(1000, 800, 20, 30);
    std::strcpy(d->info1, "first");
    std::strcpy(d->info2, "Rose");
    std::strcpy(d->info3, "A red rose");
    std::strcpy(d->info4, "fourth");
    d->created = 1234567;
    d->startPoint = PathPoint{10, 20, 1, 0};
    d->endPoint = PathPoint{900, 700, 2, 0};
    d->colourWords[0] = 7;
    d->colourWords[2] = -3;
    d->colourCount = 5;
    for (int i = 0; i < 15; ++i)
        d->palette[i] = static_cast<uint8_t>(i * 11);
    // Clears the whole table first because expectSameDesign compares all 64 entries as raw bytes.
    // The first and the last entry are then filled to cover both ends.
    for (ThreadEntry& e : d->threads)
        threadEntryClear(&e);
    std::strcpy(d->threads[0].name, "Red");
    std::strcpy(d->threads[63].code2, "X63");
    // A different spacing per record, 100.25 + r, lets the parameter version test see which
    // entries a read has filled.
    for (int r = 0; r < PARAM_TABLE_RECORDS; ++r) {
        d->params->records[r].spacing = 100.25f + r;
        d->params->records[r].mode = r;
    }
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            d->groups->groups[g][i] = g * 10 + i;
    d->image = static_cast<uint8_t*>(std::malloc(12));
    for (int i = 0; i < 12; ++i)
        d->image[i] = static_cast<uint8_t>(i);
    d->imageWidth = 4;
    d->imageHeight = 3;
    d->imageResX = 3780;
    d->imageResY = 3779;
    d->imageScaleX = 1.5f;
    d->imageScaleY = 0.5f;
    d->imagePaletteCount = 2;
    std::memset(d->imagePalette, 9, 6);

    std::vector<PathNode*> nodes;
    // The 25 path types get 2 to 5 points each; type 1001 gets 2 + 1 = 3. These nodes make up the
    // design's own list, the 25 that many tests below count.
    for (int type = 1001; type <= 1025; ++type) {
        PathNode* node = nodeNewFromPath(makePath(type, 2 + type % 4, static_cast<float>(type - 1000)));
        node->state = type == 1005 ? ITEM_SELECTED : ITEM_NORMAL;
        nodeRefreshRect(node);
        nodeListAppend(d->outlines, node);
        nodes.push_back(node);
    }
    EngObject* shared = objNew();
    shared->state = ITEM_NORMAL;
    shared->flags = 16;
    // The outlines of this object are nodes 5 and 6 of the design's list, types 1006 and 1007. The
    // object only points at them, so the flag is 0.
    shared->ownsOutlines = 0;
    shared->primary = makePart(2002, 2, 5, 1);
    shared->secondary = makePart(2010, 1, 8, 2);
    shared->outlines = listNew(nodes[5]);
    listAppend(shared->outlines, nodes[6]);
    // These two nodes are not added to the design's list. In the file they take the positions 25
    // and 26, after the design's own nodes.
    shared->refNodes = listNew(nodeNewFromPath(makePath(1001, 1, 3)));
    listAppend(shared->refNodes, nodeNewFromPath(makePath(1002, 1, 4)));
    Path* lib = makePath(1006, 4, 2);
    libBlockAdd(&shared->block, LIB_BLOCK_PATH, lib);
    pathFree(lib);
    objLinkPaths(shared);
    objSyncPartColors(shared);
    listAppend(d->objects, shared);

    EngObject* owner = objNew();
    owner->state = ITEM_SELECTED;
    owner->primary = makePart(2030, 1, 9, 3);
    // This object owns its outline: the node is made for it alone and stays out of d->outlines. In
    // the file it follows the reference nodes at position 27.
    owner->ownsOutlines = 1;
    owner->outlines = listNew(nodeNewFromPath(makePath(1008, 5, 6)));
    objSyncPartColors(owner);
    listAppend(d->objects, owner);
    return d;
}

// The count is asserted before the loop because the index runs over both point arrays. Callers
// continue after a failure, since an ASSERT leaves only this function.
void expectSamePath(const Path* a, const Path* b)
{
    ASSERT_TRUE(a && b);
    EXPECT_EQ(val(a->type), val(b->type));
    EXPECT_EQ(val(a->attribute), val(b->attribute));
    EXPECT_EQ(val(a->shapeParam), val(b->shapeParam));
    ASSERT_EQ(val(a->count), val(b->count));
    for (int i = 0; i < a->count; ++i) {
        const PathPoint pa = a->points[i], pb = b->points[i];
        EXPECT_EQ(val(pa.x), val(pb.x));
        EXPECT_EQ(val(pa.y), val(pb.y));
        EXPECT_EQ(pa.kind, pb.kind);
    }
}

void expectSameNode(const PathNode* a, const PathNode* b)
{
    EXPECT_EQ(val(a->state), val(b->state));
    EXPECT_EQ(0, std::memcmp(&a->rect, &b->rect, sizeof a->rect));
    expectSamePath(a->path, b->path);
}

void expectSamePart(const ObjectPart* a, const ObjectPart* b)
{
    // A missing part matches only another missing part. The return keeps the code below from
    // reading through a null pointer.
    if (!a || !b) {
        EXPECT_EQ(a == nullptr, b == nullptr);
        return;
    }
    EXPECT_EQ(val(a->type), val(b->type));
    EXPECT_EQ(0, std::memcmp(&a->rect, &b->rect, sizeof a->rect));
    const std::vector<void*> pa = itemListItems(a->paths), pb = itemListItems(b->paths);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i)
        expectSamePath(static_cast<Path*>(pa[i]), static_cast<Path*>(pb[i]));
    // Fields 24 to 27 are not stored.
    EXPECT_EQ(0, std::memcmp(&a->params, &b->params, offsetof(StitchParams, reserved1)));
    EXPECT_EQ(val(a->colour), val(b->colour));
}

// Positions of the list's nodes in the design's node list (-1 for one elsewhere).
std::vector<int> positions(ItemList* list, ItemList* designNodes)
{
    // Nodes of two designs have different addresses, so they are compared by index. The outlines
    // of the sharing object give {5, 6} in both designs, and an owned outline gives -1.
    std::vector<int> out;
    for (void* it : itemListItems(list))
        out.push_back(listIndexOf(designNodes, nullptr, it));
    return out;
}

// Fits designs made by richDesign only: it expects 12 image bytes, 5 palette colours and a sharing
// object first in the list. The save time is left to the caller because it depends on the write.
void expectSameDesign(DesignRecord* a, DesignRecord* b)
{
    EXPECT_EQ(val(a->width), val(b->width));
    EXPECT_EQ(val(a->height), val(b->height));
    EXPECT_EQ(val(a->marginX), val(b->marginX));
    EXPECT_STREQ(a->info1, b->info1);
    EXPECT_STREQ(a->info2, b->info2);
    EXPECT_STREQ(a->info3, b->info3);
    EXPECT_STREQ(a->info4, b->info4);
    EXPECT_EQ(val(a->created), val(b->created));
    EXPECT_EQ(val(a->startPoint.x), val(b->startPoint.x));
    EXPECT_EQ(val(a->endPoint.kind), val(b->endPoint.kind));
    EXPECT_EQ(0, std::memcmp(a->colourWords, b->colourWords, sizeof a->colourWords));
    EXPECT_EQ(val(a->colourCount), val(b->colourCount));
    EXPECT_EQ(0, std::memcmp(a->palette, b->palette, 3 * 5));
    EXPECT_EQ(0, std::memcmp(a->threads, b->threads, 64 * sizeof(ThreadEntry)));
    for (int r = 0; r < PARAM_TABLE_RECORDS; ++r)
        EXPECT_EQ(
            0, std::memcmp(&a->params->records[r], &b->params->records[r], offsetof(StitchParams, reserved1)))
            << "record " << r;
    EXPECT_EQ(0, std::memcmp(a->groups, b->groups, sizeof *a->groups));
    // The product of width and height must agree before the 12 image bytes are compared.
    ASSERT_EQ(val(a->imageWidth) * val(a->imageHeight), val(b->imageWidth) * val(b->imageHeight));
    EXPECT_EQ(0, std::memcmp(a->image, b->image, 12));
    EXPECT_EQ(val(a->imageResX), val(b->imageResX));
    EXPECT_EQ(val(a->imageScaleY), val(b->imageScaleY));
    EXPECT_EQ(val(a->imagePaletteCount), val(b->imagePaletteCount));

    const std::vector<void*> na = itemListItems(a->outlines), nb = itemListItems(b->outlines);
    ASSERT_EQ(na.size(), nb.size());
    for (size_t i = 0; i < na.size(); ++i)
        expectSameNode(static_cast<PathNode*>(na[i]), static_cast<PathNode*>(nb[i]));
    const std::vector<void*> oa = itemListItems(a->objects), ob = itemListItems(b->objects);
    ASSERT_EQ(oa.size(), ob.size());
    for (size_t i = 0; i < oa.size(); ++i) {
        EngObject* x = static_cast<EngObject*>(oa[i]);
        EngObject* y = static_cast<EngObject*>(ob[i]);
        EXPECT_EQ(val(x->state), val(y->state));
        EXPECT_EQ(val(x->flags), val(y->flags));
        EXPECT_EQ(val(x->ownsOutlines), val(y->ownsOutlines));
        expectSamePart(x->primary, y->primary);
        expectSamePart(x->secondary, y->secondary);
        EXPECT_EQ(positions(val(x->outlines), val(a->outlines)),
                  positions(val(y->outlines), val(b->outlines)));
        const std::vector<void*> ra = itemListItems(x->refNodes), rb = itemListItems(y->refNodes);
        ASSERT_EQ(ra.size(), rb.size());
        for (size_t k = 0; k < ra.size(); ++k)
            expectSameNode(static_cast<PathNode*>(ra[k]), static_cast<PathNode*>(rb[k]));
        // Owned outlines all have position -1 in the comparison above, which says nothing about
        // their content, so the nodes themselves are compared here.
        if (x->ownsOutlines) {
            const std::vector<void*> la = itemListItems(x->outlines), lb = itemListItems(y->outlines);
            ASSERT_EQ(la.size(), lb.size());
            for (size_t k = 0; k < la.size(); ++k)
                expectSameNode(static_cast<PathNode*>(la[k]), static_cast<PathNode*>(lb[k]));
        }
        EXPECT_EQ(val(x->block.kind), val(y->block.kind));
        EXPECT_EQ(libBlockCount(&x->block), libBlockCount(&y->block));
    }
    // Shared nodes know their users again.
    EngObject* shared = static_cast<EngObject*>(ob[0]);
    // The back links from a node to its objects are pointers and must be rebuilt by the reader;
    // the loop checks them for the first object.
    for (void* it : itemListItems(shared->outlines))
        EXPECT_TRUE(itemListHolds(static_cast<PathNode*>(it)->users, shared));
}

int gWarnings = 0;
int gLastWarning = -1;
// The hook is a plain function without access to the fixture, so the count and the last text live
// in globals. SetUp resets only the count.
void countWarning(void*, int, int text)
{
    ++gWarnings;
    gLastWarning = text;
}

// Gives the tests a folder, a warning hook and helpers to find places in a file's bytes. A typical
// test writes richDesign to bytes, changes one field and runs the strict or the lenient reader on
// the result.
class OldBodyTest : public OldFileFolderTest
{
protected:
    void SetUp() override
    {
        OldFileFolderTest::SetUp();
        gWarnings = 0;
        oldFileSetWarningHook(countWarning);
    }
    void TearDown() override
    {
        // The hook is removed after each test so that it does not stay set for tests outside this
        // class.
        oldFileSetWarningHook(nullptr);
        OldFileFolderTest::TearDown();
    }
    // Builds the file in memory, ready to be edited, without writing it to the folder.
    Bytes bytesOf(DesignRecord* d)
    {
        Bytes b;
        EXPECT_TRUE(oldFileDesignBytes(d, nullptr, &b, nullptr));
        return b;
    }
    // The table holds a pair of 32-bit values per section, first the size and then the offset, so
    // pair 1 starts 8 bytes into the table.
    OldSection section(const Bytes& file, int pair)
    {
        return oldFileSection(file.data() + kOldTableAt, pair);
    }
    // File offset of item i of the section's list, found through the links.
    size_t itemAt(const Bytes& file, int pair, int i)
    {
        // A list section starts with an 8-byte frame head, followed by the first link. A link
        // holds the section offset of the next link, and its item starts 4 bytes after it; item 0
        // is therefore at offset 12.
        const OldSection s = section(file, pair);
        uint32_t link = 8;
        for (int k = 0; k < i; ++k)
            link = mbytesGet32(&file[s.offset + link]);
        return s.offset + link + 4;
    }
    // Reads the bytes with the strict and the lenient reader into fresh designs.
    int readStrict(const Bytes& file, DesignPtr* out = nullptr)
    {
        DesignPtr d(designNew(1, 1, 0, 0));
        const int r = oldFileReadDesign(write(file, "in.sti").c_str(), d.get(), nullptr);
        if (out)
            *out = std::move(d);
        return r;
    }
    // The same steps with the preview reader, which keeps what it could read where the strict
    // reader gives an error.
    int readLenient(const Bytes& file, DesignPtr* out = nullptr)
    {
        DesignPtr d(designNew(1, 1, 0, 0));
        const int r = oldFilePreviewRead(write(file, "in.sti").c_str(), d.get());
        if (out)
            *out = std::move(d);
        return r;
    }
    // Counts the names in the test folder that do not start with a dot. Tests use it to see that
    // no work files are left beside the results.
    int entries()
    {
        int n = 0;
        DIR* dirp = opendir(dir.c_str());
        while (dirent* e = readdir(dirp))
            n += e->d_name[0] != '.';
        closedir(dirp);
        return n;
    }
};

// Runs the copy with a normal, an empty and a missing source and with a target folder that does
// not exist. Copying an empty file counts as success and must create the target.
TEST_F(OldBodyTest, CopyThroughMemory)
{
    struct Case {
        const char* what;
        bool source;
        Bytes bytes;
        const char* target;
        bool copied;
    };
    const Case cases[] = {
        {"bytes", true, {1, 2, 0, 255, 7}, "out.sti", true},
        {"an empty file", true, {}, "out-empty.sti", true},
        {"no source", false, {}, "out-none.sti", false},
        {"a target folder that does not exist", true, {9, 8}, "missing/out.sti", false},
    };
    for (const Case& c : cases) {
        const std::string source = c.source ? write(c.bytes, "copy-in.sti") : dir + "/absent.sti";
        const std::string target = dir + "/" + c.target;
        EXPECT_EQ(oldFileCopy(source.c_str(), target.c_str()), c.copied) << c.what;
        EXPECT_EQ(load(target), c.copied ? c.bytes : Bytes{}) << c.what;
        // The bytes alone cannot tell an empty target from a missing one, so the file is also
        // opened.
        FILE* made = fopen(target.c_str(), "rb"); // nothing is left behind on failure
        EXPECT_EQ(made != nullptr, c.copied) << c.what;
        if (made)
            fclose(made);
    }
    EXPECT_FALSE(oldFileCopy(nullptr, (dir + "/x.sti").c_str()));
}

// Takes one design through the strict reader, the preview reader and a round of packing and
// unpacking, comparing with the source after each read.
TEST_F(OldBodyTest, DesignReadsBackEqualThroughEveryReader)
{
    DesignPtr source(richDesign());
    const std::string path = dir + "/rose.sti";
    ASSERT_EQ(0, oldFileWriteDesign(path.c_str(), source.get(), nullptr, nullptr));
    // The writer sets the time in the source design too, which is why the strict read can be
    // compared with it below.
    EXPECT_NE(0, val(source->modified)); // the save time is stamped

    DesignPtr strict(designNew(1, 1, 0, 0));
    ASSERT_EQ(0, oldFileReadDesign(path.c_str(), strict.get(), nullptr));
    expectSameDesign(source.get(), strict.get());
    EXPECT_EQ(val(source->modified), val(strict->modified));
    // The reference nodes and the owned outline are cut from the node list and stay with their
    // objects.
    EXPECT_EQ(25, listCountAll(strict->outlines));

    DesignPtr preview(designNew(1, 1, 0, 0));
    ASSERT_EQ(0, oldFilePreviewRead(path.c_str(), preview.get()));
    expectSameDesign(source.get(), preview.get());
    // The preview reader sets the name from the file name without its extension; richDesign sets
    // none.
    EXPECT_STREQ("rose", preview->name);

    // Packed and unpacked again: the identical stitch file, and the preview reader reads it
    // through the packing under the packed file's name.
    const std::string packed = dir + "/rose.qdp", unpacked = dir + "/back.sti";
    ASSERT_TRUE(oldFilePack(false, path.c_str(), packed.c_str(), source.get(), nullptr));
    ASSERT_TRUE(oldFileUnpack(packed.c_str(), unpacked.c_str()));
    EXPECT_EQ(load(path), load(unpacked));
    DesignPtr fromPacked(designNew(1, 1, 0, 0));
    ASSERT_EQ(0, oldFilePreviewRead(packed.c_str(), fromPacked.get()));
    expectSameDesign(source.get(), fromPacked.get());
    EXPECT_STREQ("rose", fromPacked->name);
    // The three are rose.sti, rose.qdp and back.sti.
    EXPECT_EQ(3, entries()); // no work file left beside them
}

// With the flag set, the background is left out of the file only. The source design must have its
// image again afterwards, since the caller goes on using it.
TEST_F(OldBodyTest, SaveWrappedPacksWithOrWithoutTheBackground)
{
    DesignPtr source(richDesign());
    const std::string target = dir + "/wrapped.qdp";
    for (bool without : {false, true}) {
        ASSERT_EQ(0, oldFileSaveWrapped(source.get(), target.c_str(), nullptr, without, nullptr));
        EXPECT_NE(nullptr, val(source->image)); // given back after the write
        DesignPtr back(designNew(1, 1, 0, 0));
        ASSERT_EQ(0, oldFilePreviewRead(target.c_str(), back.get()));
        EXPECT_EQ(!without, val(back->image) != nullptr);
        EXPECT_EQ(without ? 0 : 4, val(back->imageWidth));
        EXPECT_EQ(2, listCountAll(back->objects));
    }
    // Both rounds write to the same target, so a second entry would be a work file that was left
    // behind.
    EXPECT_EQ(1, entries());
    EXPECT_EQ(1, oldFileWriteDesign("", source.get(), nullptr, nullptr));
}

// One node (a closed polyline of two points used by the object) and one sharing object whose
// primary part has one stitch path of one point: the sections as the format lays them out.
TEST_F(OldBodyTest, RecordsEqualHandMadeBytes)
{
    DesignPtr d(designNew(100, 100, 0, 0));
    // Points, kinds, attribute and shape value are small and different from each other, so a
    // swapped field shows up in the byte comparison.
    Path* path = pathNewWithCount(2, 1006, 4);
    path->points[0] = PathPoint{1, 2, 1, 0};
    path->points[1] = PathPoint{3, 4, 0, 0};
    path->shapeParam = 7;
    PathNode* node = nodeNewFromPath(path);
    node->state = 1;
    node->rect = EngRect{1, 2, 3, 4};
    nodeListAppend(d->outlines, node);
    EngObject* object = objNew();
    object->state = 2;
    object->flags = 16;
    object->ownsOutlines = 0;
    object->primary = partNew();
    object->primary->type = 2002;
    object->primary->rect = EngRect{5, 6, 7, 8};
    object->primary->paths = pathListNew(nullptr);
    Path* stitch = pathNewWithCount(1, 1004, 0);
    stitch->points[0] = PathPoint{9, 10, 0, 0};
    pathListAppend(object->primary->paths, stitch);
    // Starts from zeroed parameters, so the expected record has only its size, its version and the
    // spacing to set.
    object->primary->params = StitchParams{};
    object->primary->params.spacing = 4;
    object->outlines = listNew(node);
    objLinkPaths(object);
    listAppend(d->objects, object);
    const Bytes file = bytesOf(d.get());

    auto f32 = [](Bytes& b, size_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        mbytesPut32(&b[at], bits);
    };
    // Node list: frame head, link, node record (head, path block, user block), final link.
    Bytes nodes(8 + 4 + 64 + 46 + 8 + 4, 0);
    mbytesPut32(&nodes[4], 1);
    // The first link holds 130, the offset of the final link. That one stays 0 and ends the list.
    mbytesPut32(&nodes[8], 8 + 4 + 64 + 46 + 8);
    uint8_t* n = &nodes[12];
    mbytesPut16(n + 4, 1);
    // The file stores left, right, top, bottom, while EngRect holds left, top, right, bottom. The
    // rectangle {1, 2, 3, 4} is therefore written as 1, 3, 2, 4.
    f32(nodes, 12 + 6, 1);  // left
    f32(nodes, 12 + 10, 3); // right
    f32(nodes, 12 + 14, 2); // top
    f32(nodes, 12 + 18, 4); // bottom
    // The node head names its blocks by size and then offset: the path block is 46 bytes at 64,
    // and the user block is 8 bytes at 64 + 46 = 110.
    mbytesPut32(n + 22, 46);
    mbytesPut32(n + 26, 64);
    mbytesPut32(n + 30, 8);
    mbytesPut32(n + 34, 110);
    mbytesPut16(n + 64 + 4, 1006);
    mbytesPut16(n + 64 + 6, 4);
    mbytesPut32(n + 64 + 8, 7);
    mbytesPut32(n + 64 + 12, 2);
    f32(nodes, 12 + 64 + 26, 1);
    f32(nodes, 12 + 64 + 30, 2);
    // The kind byte follows the two floats of a point: 26 + 8 = 34. The next point starts at 36.
    n[64 + 34] = 1;
    f32(nodes, 12 + 64 + 36, 3);
    f32(nodes, 12 + 64 + 40, 4);
    // The user block holds its size, a count and then the positions of the objects that use the
    // node: here one object, at position 0.
    mbytesPut32(n + 110, 8);
    mbytesPut16(n + 114, 1);
    mbytesPut16(n + 116, 0);
    const OldSection ns = section(file, kOldSectionNodes);
    EXPECT_EQ(nodes, Bytes(file.begin() + ns.offset, file.begin() + ns.offset + ns.size));

    // Object list: the record, its part (head, one-path list, parameters) and its outline block.
    const size_t part = 38 + 8 + 4 + 36 + 4 + 128;
    Bytes objects(8 + 4 + 64 + part + 8 + 4, 0);
    mbytesPut32(&objects[4], 1);
    mbytesPut32(&objects[8], static_cast<uint32_t>(objects.size() - 4));
    uint8_t* o = &objects[12];
    mbytesPut16(o + 4, 2);
    mbytesPut16(o + 6, 16);
    // Size before offset, as in the node head: the primary part is 218 bytes at 64, and the
    // outline block is 8 bytes at 64 + 218 = 282.
    mbytesPut32(o + 8, static_cast<uint32_t>(part));
    mbytesPut32(o + 12, 64);
    mbytesPut32(o + 26, 8);
    mbytesPut32(o + 30, static_cast<uint32_t>(64 + part));
    uint8_t* p = o + 64;
    mbytesPut16(p + 4, 2002);
    f32(objects, 12 + 64 + 6, 5);
    f32(objects, 12 + 64 + 10, 7);
    f32(objects, 12 + 64 + 14, 6);
    f32(objects, 12 + 64 + 18, 8);
    // The part head has the order reversed, offset before size: the paths are 52 bytes at 38 and
    // the parameters 128 bytes at 90.
    mbytesPut32(p + 22, 38);
    mbytesPut32(p + 26, 8 + 4 + 36 + 4);
    mbytesPut32(p + 30, 38 + 8 + 4 + 36 + 4);
    mbytesPut32(p + 34, 128);
    mbytesPut32(p + 38 + 4, 1);
    mbytesPut32(p + 38 + 8, 8 + 4 + 36);
    mbytesPut16(p + 38 + 12 + 4, 1004);
    mbytesPut32(p + 38 + 12 + 12, 1);
    f32(objects, 12 + 64 + 38 + 12 + 26, 9);
    f32(objects, 12 + 64 + 38 + 12 + 30, 10);
    uint8_t* r = p + 38 + 8 + 4 + 36 + 4;
    mbytesPut32(r, 128);
    mbytesPut16(r + 4, 11);
    f32(objects, static_cast<size_t>(r - objects.data()) + 32, 4); // spacing, field 7
    // The outline block names one node. Its position is 0, which the zeroed bytes already hold.
    mbytesPut32(o + 64 + part, 8);
    mbytesPut16(o + 64 + part + 4, 1);
    const OldSection os = section(file, kOldSectionObjects);
    EXPECT_EQ(objects, Bytes(file.begin() + os.offset, file.begin() + os.offset + os.size));

    // Font blocks close the parameter section.
    const OldSection ps = section(file, kOldSectionParams);
    // A head of 64, 21 records of 128 and three font blocks of 22 bytes make 2818.
    EXPECT_EQ(64u + 21 * 128 + 3 * 22, ps.size);
    const uint8_t font[14] = {'T', 'S', 'N', 'F', 22, 0, 10, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&file[ps.offset + 64 + 21 * 128], font, sizeof font));
}

// Parameter sections of older versions fill fewer table entries; a font block without its tag
// leaves every group as it was.
TEST_F(OldBodyTest, ParameterVersionsAndFontTags)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    const OldSection ps = section(file, kOldSectionParams);
    struct Case {
        uint16_t version;
        std::vector<int> filled;
    } cases[] = {
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19}},
        {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        Bytes edited = file;
        mbytesPut16(&edited[ps.offset], c.version);
        DesignPtr back;
        ASSERT_EQ(0, readStrict(edited, &back));
        for (int r = 0; r < PARAM_TABLE_RECORDS; ++r) {
            const bool filled = std::find(c.filled.begin(), c.filled.end(), r) != c.filled.end();
            const StitchParams a = source->params->records[r];
            const StitchParams b = back->params->records[r];
            // An entry that is not filled keeps the value of the new design, which differs from
            // 100.25 + r. The check works in both directions, so an entry filled by mistake fails
            // too.
            EXPECT_EQ(filled, a.spacing == b.spacing) << "version " << c.version << " entry " << r;
        }
    }
    Bytes untagged = file;
    // Spoils the first letter of the first font block. The other two blocks still have their tags,
    // yet the groups must equal freshly initialised ones.
    untagged[ps.offset + 64 + 21 * 128] = 'X';
    DesignPtr back;
    ASSERT_EQ(0, readStrict(untagged, &back));
    ParamGroups fresh;
    paramGroupsInit(&fresh);
    EXPECT_EQ(0, std::memcmp(&fresh, back->groups, sizeof fresh));
}

// Damaged list frames: a link back to the start, a link past the section, an item count of 0.
// The item that the damaged link introduces is read; the frame ends after it.
TEST_F(OldBodyTest, ListFramesThatDoNotMoveForwardEnd)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    const OldSection ns = section(file, kOldSectionNodes);
    // The value in the first link is the offset of the second link. The first three cases
    // overwrite that second link, so the second node is the last one reached.
    const uint32_t second = mbytesGet32(&file[ns.offset + 8]);
    struct Case {
        const char* what;
        uint32_t at, value;
        int strict;
        size_t lenientNodes;
    } cases[] = {
        {"link back to the first", second, 8, kOldReadNodes, 2},
        {"link onto itself", second, second, kOldReadNodes, 2},
        {"link past the section", second, ns.size, kOldReadNodes, 2},
        {"item count 0", 4, 0, kOldReadOk, 25},
    };
    for (const Case& c : cases) {
        Bytes edited = file;
        mbytesPut32(&edited[ns.offset + c.at], c.value);
        DesignPtr strict, lenient;
        // A link that does not lead forward is an error for the strict reader, while the preview
        // reader succeeds with two nodes. The item count in the frame head does not matter: with 0
        // both succeed, and the preview reader finds all 25.
        EXPECT_EQ(c.strict, readStrict(edited, &strict)) << c.what;
        ASSERT_EQ(0, readLenient(edited, &lenient)) << c.what;
        EXPECT_EQ(c.lenientNodes, static_cast<size_t>(listCountAll(lenient->outlines))) << c.what;
    }
}

// Counts from the file larger than their tables or blocks.
TEST_F(OldBodyTest, OversizedCountsAreCut)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    // A colour table of 300 entries keeps its first 256.
    Bytes colours = file;
    const OldSection cs = section(file, kOldSectionColours);
    // The larger table is added at the end of the file and the section's size and offset are
    // pointed at it, so no other section moves. 300 entries take 900 bytes after the 2-byte count.
    Bytes table(2 + 900, 0x5A);
    mbytesPut16(table.data(), 300);
    colours.insert(colours.end(), table.begin(), table.end());
    mbytesPut32(&colours[kOldTableAt + 8], table.size());
    mbytesPut32(&colours[kOldTableAt + 12], file.size());
    DesignPtr back;
    ASSERT_EQ(0, readStrict(colours, &back));
    EXPECT_EQ(256, val(back->colourCount));
    // Index 767 is the last byte of entry 255, as 256 x 3 = 768.
    EXPECT_EQ(0x5A, val(back->palette[767]));
    (void)cs;

    // A node's user block claiming 30000 positions in 8 bytes, and a path claiming more points
    // than its section holds.
    Bytes users = file;
    const size_t node = itemAt(file, kOldSectionNodes, 5);
    // Node 5 is used by the sharing object, so it has a user block to edit. The offset of the
    // block is at 34 in the node, and its count follows the 4-byte size.
    mbytesPut16(&users[node + mbytesGet32(&file[node + 34]) + 4], 30000);
    ASSERT_EQ(0, readStrict(users, &back));
    EXPECT_EQ(25, listCountAll(back->outlines));
    Bytes points = file;
    // Offset 64 leads to the path block and 12 to its point count. Node 0 is not an outline of an
    // object, so only the design's list is affected.
    mbytesPut32(&points[itemAt(file, kOldSectionNodes, 0) + 64 + 12], 0x7FFFFFFF);
    ASSERT_EQ(0, readStrict(points, &back));
    EXPECT_EQ(24, listCountAll(back->outlines)); // the node without its path goes
    ASSERT_EQ(0, readLenient(points, &back));
    EXPECT_EQ(25, listCountAll(back->outlines)); // the preview reader keeps it
}

// Index blocks that give one node two owners: the design's list and an object's reference nodes,
// or two objects' reference nodes. Each node must be freed once (the sanitizers watch the frees).
TEST_F(OldBodyTest, EveryNodeHasOneOwner)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    const OldSection os = section(file, kOldSectionObjects);
    // The first record begins after the 8-byte frame head and the 4-byte link. In a record, 38
    // holds the offset of the reference block and 30 that of the outline block.
    const uint8_t* first = &file[os.offset + 12];
    const uint32_t refsAt = mbytesGet32(first + 38);
    const uint32_t secondLink = mbytesGet32(&file[os.offset + 8]);
    const uint8_t* second = &file[os.offset + secondLink + 4];
    const uint32_t ownAt = mbytesGet32(second + 30);
    // An index block has a size of 4 bytes, a count of 2 and then the positions, so 6 is the first
    // position and 8 the second. The edits point to a node that already has an owner.
    struct Case {
        const char* what;
        size_t at;
        int16_t position;
    } cases[] = {
        {"reference node from the design's list", os.offset + 12 + refsAt + 6, 0},
        {"the same reference node twice", os.offset + 12 + refsAt + 8, 25},
        {"owned outline that another object references", os.offset + secondLink + 4 + ownAt + 6, 25},
    };
    for (const Case& c : cases) {
        Bytes edited = file;
        mbytesPut16(&edited[c.at], c.position);
        for (int lenient = 0; lenient < 2; ++lenient) {
            DesignPtr back;
            ASSERT_EQ(0, lenient ? readLenient(edited, &back) : readStrict(edited, &back)) << c.what;
            // The design's list keeps its 25 nodes in each case. A reference cannot take a node
            // out of it, and a node that lost its reference is not added to it.
            EXPECT_EQ(25, listCountAll(back->outlines)) << c.what;
        }
    }
}

// The item counts in the summary limit how much of the node and object sections is kept, whatever
// the sections themselves hold.
TEST_F(OldBodyTest, SummaryCountsCutTheLists)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    // Without a summary both lists are empty although the sections hold items.
    Bytes none = file;
    mbytesPut32(&none[kOldTableAt], 0);
    DesignPtr back;
    ASSERT_EQ(0, readStrict(none, &back));
    EXPECT_EQ(0, listCountAll(back->outlines));
    EXPECT_EQ(0, listCountAll(back->objects));
    // One object kept: the owning object after it goes with its node.
    Bytes one = file;
    mbytesPut16(&one[section(file, kOldSectionSummary).offset + kOldSumObjects], 1);
    ASSERT_EQ(0, readLenient(one, &back));
    EXPECT_EQ(1, listCountAll(back->objects));
    // The outline owned by the dropped object must not move into the design's list, which would
    // make 26.
    EXPECT_EQ(25, listCountAll(back->outlines));
}

TEST_F(OldBodyTest, ObjectWithoutBlocksEndsTheListWithAWarning)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    const OldSection os = section(file, kOldSectionObjects);
    Bytes edited = file;
    const size_t second = os.offset + mbytesGet32(&file[os.offset + 8]) + 4;
    // Sets the five block sizes of the second object to 0 but leaves their offsets, so the size
    // alone decides that a block is absent.
    for (size_t at : {8, 16, 26, 34, 42})
        mbytesPut32(&edited[second + at], 0);
    DesignPtr back;
    // The read still succeeds: the first object is kept, the list ends at the empty one, and a
    // single warning reports it.
    ASSERT_EQ(0, readStrict(edited, &back));
    EXPECT_EQ(1, listCountAll(back->objects));
    EXPECT_EQ(1, gWarnings);
    EXPECT_EQ(kOldWarnNoBlocks, gLastWarning);
    ASSERT_EQ(0, readLenient(edited, &back));
    EXPECT_EQ(1, listCountAll(back->objects));
    EXPECT_EQ(0, gLastWarning); // a beep only
}

// Every prefix of a whole file: the strict reader fails or succeeds, the preview reader keeps what
// it could read; neither reads outside the file nor leaks (the sanitizers watch).
TEST_F(OldBodyTest, TruncatedFilesGiveResults)
{
    DesignPtr source(richDesign());
    const Bytes file = bytesOf(source.get());
    const OldSection ns = section(file, kOldSectionNodes);
    for (size_t length = 0; length < file.size(); length += 97) {
        const Bytes cut(file.begin(), file.begin() + static_cast<long>(length));
        DesignPtr strict, lenient;
        // A record head cut short ends its list without failing the read.
        const int r = readStrict(cut, &strict);
        EXPECT_TRUE(r >= 0 && r <= 9) << length;
        if (r != 0) {
            // A failed strict read must not leave objects in the design, whichever section stopped
            // it.
            EXPECT_EQ(0, listCountAll(strict->objects)) << length;
        }
        const int l = readLenient(cut, &lenient);
        // From this length on, the first node has its complete 64-byte head after the frame head
        // and link. The preview reader must then keep at least that node.
        if (length >= ns.offset + 12 + 64 && length < ns.offset + ns.size) {
            // Cut inside the node list: the nodes read so far, no objects.
            EXPECT_EQ(0, l) << length;
            EXPECT_GE(listCountAll(lenient->outlines), 1) << length;
            EXPECT_EQ(0, listCountAll(lenient->objects)) << length;
        }
    }
}

TEST_F(OldBodyTest, PreviewNamesAndResults)
{
    DesignPtr source(richDesign());
    Bytes file = bytesOf(source.get());
    DesignPtr back(designNew(1, 1, 0, 0));
    // A name set beforehand shows that reads failing on a missing or a junk file leave the
    // design's name alone.
    std::strcpy(back->name, "keep");
    EXPECT_EQ(-1, oldFilePreviewRead(write(file, "a.sti").c_str(), nullptr));
    EXPECT_EQ(1, oldFilePreviewRead((dir + "/missing.sti").c_str(), back.get()));
    EXPECT_EQ(2, oldFilePreviewRead(write(Bytes(700, 1), "junk.sti").c_str(), back.get()));
    EXPECT_STREQ("keep", back->name);
    ASSERT_EQ(0, oldFilePreviewRead(write(file, "abcdefghijklmnopqrst.sti").c_str(), back.get()));
    // The name is cut to 14 characters, here the letters a to n.
    EXPECT_STREQ("abcdefghijklmn", back->name);
    // The medium summary sets the texts but clears every thread entry.
    mbytesPut16(&file[kOldAtSubVersion], 0);
    ASSERT_EQ(0, readLenient(file, &back));
    EXPECT_STREQ("Rose", back->info2);
    EXPECT_EQ(0, back->threads[0].name[0]);
    EXPECT_EQ(0, val(back->marginX));
    // Without an object section: no objects.
    mbytesPut32(&file[kOldTableAt + 48], 0);
    ASSERT_EQ(0, oldFilePreviewRead(write(file, "noobjects.sti").c_str(), back.get()));
    EXPECT_EQ(0, listCountAll(back->objects));

    char path[260];
    // The folder part is cut at the backslashes, the extension becomes .tmp and the work folder
    // goes in front.
    EXPECT_EQ(0, oldFilePreviewTempPath("Z:\\designs\\rose.qdp", "/tmp/w", path, sizeof path));
    EXPECT_STREQ("/tmp/w/rose.tmp", path);
    // A path that ends in a backslash has no file name. The call fails and also empties the
    // buffer, which still held the earlier result.
    EXPECT_EQ(-1, oldFilePreviewTempPath("Z:\\designs\\", "/tmp/w", path, sizeof path));
    EXPECT_STREQ("", path);
}

// The information record from a written file, from the design itself, and from short summaries.
TEST_F(OldBodyTest, InformationRecord)
{
    DesignPtr source(richDesign());
    Bytes file = bytesOf(source.get());
    OldFileInfo fromFile, fromDesign;
    ASSERT_EQ(0, oldFileReadInfo(write(file, "a.sti").c_str(), &fromFile));
    EXPECT_EQ(1000.0f, val(fromFile.width));
    EXPECT_EQ(3 + 4 + 3 + 3, val(fromFile.stitches)); // the stitch points of both parts of both objects
    // The parts use the colours 1, 2 and 3, which gives three although the palette has five
    // entries.
    EXPECT_EQ(3, val(fromFile.colours));
    EXPECT_STREQ("Rose", fromFile.name);
    EXPECT_EQ(64, val(fromFile.nameSize));
    // Success is 1 here, while oldFileReadInfo returns 0 for it; 0 from this call means that there
    // was no design.
    ASSERT_EQ(1, oldFileFillInfo(source.get(), &fromDesign));
    // Only the fields before created are compared as bytes; of the later ones, the description is
    // compared as text.
    EXPECT_EQ(0, std::memcmp(&fromFile, &fromDesign, offsetof(OldFileInfo, created)));
    EXPECT_STREQ(fromFile.description, fromDesign.description);
    EXPECT_EQ(0, oldFileFillInfo(nullptr, &fromDesign));

    // The sub version chooses the kind of summary, and each kind has its own result when the file
    // ends too early: 7 for the full, 5 for the medium and 6 for the short one.
    struct Case {
        const char* what;
        uint16_t subVersion;
        uint32_t summarySize;
        size_t keep;
        int result;
    } cases[] = {
        {"no summary", 10, 0, file.size(), 4},
        {"full summary cut", 10, kOldSummaryFull, 640 + 400, 7},
        {"medium summary cut", 0, kOldSummaryFull, 640 + 300, 5},
        {"short summary cut", 3, kOldSummaryFull, 640 + 30, 6},
        {"table cut", 10, kOldSummaryFull, 600, 2},
    };
    for (const Case& c : cases) {
        Bytes edited(file.begin(), file.begin() + static_cast<long>(c.keep));
        mbytesPut16(&edited[kOldAtSubVersion], c.subVersion);
        // Skipped when the shortened file does not reach past the first table value, so that
        // nothing is written beyond the vector.
        if (c.keep > kOldTableAt + 4)
            mbytesPut32(&edited[kOldTableAt], c.summarySize);
        OldFileInfo info;
        EXPECT_EQ(c.result, oldFileReadInfo(write(edited, "cut.sti").c_str(), &info)) << c.what;
        // A failed read leaves -1 as the stitch count, which cannot be mistaken for a design of 0
        // stitches.
        EXPECT_EQ(-1, val(info.stitches)) << c.what;
    }
    EXPECT_EQ(7, oldFileReadInfo("x", nullptr));
    EXPECT_EQ(1, oldFileReadInfo((dir + "/missing").c_str(), &fromFile));
}

// Collects the progress calls in order. It is global because the callbacks are plain functions,
// and the test clears it before each run.
std::vector<std::string> gReports;
void onTitle(const char* text, int, int)
{
    gReports.push_back(std::string("title") + text);
}
void onStep(const char* text, int percent)
{
    // A step reports either a text or, with a null text, a percentage, so both kinds end up in one
    // list in the order they came.
    gReports.push_back(text ? text : std::to_string(percent));
}
void onFinish()
{
    gReports.push_back("finish");
}

// Progress of a read and a write: the title, each step's text and percentages, the finish, also
// when the read fails after the table.
TEST_F(OldBodyTest, ProgressReports)
{
    DesignPtr source(richDesign());
    const OldProgress progress{nullptr, onTitle, onStep, onFinish, "background", "objects", "nodes"};
    const std::string path = dir + "/p.sti";
    gReports.clear();
    ASSERT_EQ(0, oldFileWriteDesign(path.c_str(), source.get(), nullptr, &progress));
    EXPECT_EQ("title ", gReports.front());
    EXPECT_EQ("finish", gReports.back());
    gReports.clear();
    DesignPtr back(designNew(1, 1, 0, 0));
    ASSERT_EQ(0, oldFileReadDesign(path.c_str(), back.get(), &progress));
    // The background comes first, with 33, 66 and 100 percent for an image three rows high, and
    // the nodes are read before the objects.
    const std::vector<std::string> expected = {"title ", "background", "33", "66", "100", "nodes"};
    ASSERT_GE(gReports.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(gReports.begin(), gReports.begin() + 6));
    EXPECT_NE(gReports.end(), std::find(gReports.begin(), gReports.end(), "objects"));
    EXPECT_EQ("100", gReports[gReports.size() - 2]);
    EXPECT_EQ("finish", gReports.back());

    Bytes cut = load(path);
    // Keeps a single byte of the colour section. The table is whole, so the read starts and
    // reports its title, then fails before the first step.
    cut.resize(section(cut, kOldSectionColours).offset + 1);
    gReports.clear();
    EXPECT_EQ(kOldReadColours, oldFileReadDesign(write(cut, "cut.sti").c_str(), back.get(), &progress));
    // The finish must come on failure as well, otherwise a progress window opened by the title
    // would stay open.
    EXPECT_EQ((std::vector<std::string>{"title ", "finish"}), gReports);
}

// A packed file whose payload is a packed file again, to any depth, ends without a hang and
// leaves no work folder behind.
TEST_F(OldBodyTest, NestedPackedFilesEnd)
{
    DesignPtr source(richDesign());
    std::string inner = dir + "/level0.sti";
    ASSERT_EQ(0, oldFileWriteDesign(inner.c_str(), source.get(), nullptr, nullptr));
    for (int level = 1; level <= 6; ++level) {
        const std::string outer = dir + "/level" + std::to_string(level) + ".qdp";
        // With true as the first argument the source file is gone after packing, so each level
        // leaves a single file. The entry count below depends on this as well as on the removed
        // work folder.
        ASSERT_TRUE(oldFilePack(true, inner.c_str(), outer.c_str(), source.get(), nullptr));
        inner = outer;
        DesignPtr back(designNew(1, 1, 0, 0));
        EXPECT_EQ(level <= 4 ? 0 : 4, oldFilePreviewRead(outer.c_str(), back.get())) << level;
        EXPECT_EQ(1, entries());
    }
}

} // namespace
