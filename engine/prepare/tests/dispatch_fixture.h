// A design with outlines, one object of a kind and the helpers that check what the element
// dispatcher left in the object, shared by the dispatch and driver tests.
#pragma once

#include "engine/areas/tests/contour_fixture.h"
#include "engine/areas/tests/ring_fixture.h"
#include "engine/prepare/elemprep.h"
#include "engine/records/block.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dispatchtest
{

using areatest::Ring;

// Counting progress callbacks: every begin must be matched by an end.
struct ProgressCount {
    int begins = 0;
    int advances = 0;
    int ends = 0;
    int cancelAfter = 0; // advance returns 0 from this call on (0: never)
};
inline ProgressCount progress;

inline void countBegin(void* user, double, double)
{
    EXPECT_NE(user, nullptr);
    ++progress.begins;
}
inline int32_t countAdvance(int32_t, double)
{
    ++progress.advances;
    return progress.cancelAfter > 0 && progress.advances >= progress.cancelAfter ? 0 : 1;
}
inline void countEnd()
{
    ++progress.ends;
}

// A block pattern of two rows for the pattern kinds.
inline BlockPattern* twoRowPattern()
{
    BlockPattern* p = blockPatternNew();
    p->width = 30.0f;
    p->rowCount = 2;
    p->rowPoints = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    p->rowStart = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    p->needleX = static_cast<float*>(std::malloc(2 * sizeof(float)));
    p->rowPoints[0] = p->rowPoints[1] = 1;
    p->rowStart[0] = 0;
    p->rowStart[1] = 1;
    p->needleX[0] = 0.0f;
    p->needleX[1] = 15.0f;
    p->rowPitch = 2.5f;
    return p;
}

struct Scene {
    DesignRecord* design = designCreate();
    EngObject* object = objNew();
    std::vector<uint8_t> picture;

    explicit Scene(int kind, int16_t colour = 3)
    {
        object->primary = partNew();
        object->primary->type = kind;
        object->primary->colour = colour;
        design->punchEntry = pt(300, 300);
        design->punchExit = pt(700, 600);
    }
    ~Scene()
    {
        objFree(object);
        design->image = nullptr; // the vector owns the pixels
        designFree(design);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    StitchParams& params() { return object->primary->params; }
    PathNode* outline(const Ring& ring, bool closed = true, bool selected = true)
    {
        PathNode* node =
            nodeNewFromPointsF(ring.data(), static_cast<int>(ring.size()), closed ? 1006 : 1005, 0);
        node->state = selected ? 2 : 1;
        designAddItems(design, node, nullptr);
        return node;
    }
    void storeGuide(const Ring& points, int type)
    {
        pathFree(design->guidePath);
        design->guidePath = pathFromPointsF(points.data(), static_cast<int>(points.size()), type, 0);
    }
    // The object's library block holds a copy of the item; the original is freed here.
    void ownPattern()
    {
        BlockPattern* p = twoRowPattern();
        EXPECT_TRUE(libBlockAdd(&object->block, LIB_BLOCK_PATTERNS, p));
        blockPatternFree(p);
    }
    void ownMotif(const Ring& motif)
    {
        Path* p = pathFromPointsF(motif.data(), static_cast<int>(motif.size()), 1005, 0);
        EXPECT_TRUE(libBlockAdd(&object->block, LIB_BLOCK_COLOUR_PATHS, p));
        pathFree(p);
    }
    void underlay(int kind)
    {
        object->secondary = partNew();
        object->secondary->type = kind;
        object->secondary->colour = object->primary->colour;
    }
    // Installs outlines and markers as a preparation step would, for prepare 0.
    void install(PathNode* outline1, PathNode* outline2, PathNode* extra)
    {
        const PathPoint in = design->punchEntry;
        const PathPoint out = design->punchExit;
        ASSERT_TRUE(objSetOutlinesAndMarkers(object, outline1, outline2, nullptr, extra, &in, &out));
    }
    void picturePalette()
    {
        const contourtest::Picture p = contourtest::greyRamp(64, 64);
        picture = p.pixels;
        design->image = picture.data();
        design->imageWidth = p.width;
        design->imageHeight = p.height;
        std::memcpy(design->imagePalette, p.palette.data(), 768);
    }
};

inline std::vector<Path*> stitchPaths(const ObjectPart* part)
{
    std::vector<Path*> out;
    if (part)
        for (void* item : itemListItems(part->paths))
            out.push_back(static_cast<Path*>(item));
    return out;
}

inline int stitchCount(const ObjectPart* part)
{
    int n = 0;
    for (const Path* p : stitchPaths(part))
        n += p->count;
    return n;
}

// Every stitch path of both parts has type 1004 and every needle point lies in the design area;
// the primary part holds stitches; the entry and exit markers (when the object has them) sit on the
// first and the last stitch.
inline void expectStitched(const DesignRecord* design, EngObject* object, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(object->primary, nullptr);
    EXPECT_GT(stitchCount(object->primary), 0);
    for (const ObjectPart* part : {object->primary, object->secondary})
        for (const Path* path : stitchPaths(part)) {
            EXPECT_EQ(path->type, 1004);
            for (int i = 0; i < path->count; ++i) {
                const PathPoint p = path->points[i];
                EXPECT_TRUE(p.x >= 0 && p.x <= design->width && p.y >= 0 && p.y <= design->height)
                    << p.x << ", " << p.y;
            }
        }
    PathPoint *entry = nullptr, *exit = nullptr;
    if (nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) && entry && exit) {
        PathPoint first{}, last{};
        ASSERT_TRUE(objEndPoints(object, &first, &last));
        EXPECT_FLOAT_EQ(entry->x, first.x);
        EXPECT_FLOAT_EQ(entry->y, first.y);
        EXPECT_FLOAT_EQ(exit->x, last.x);
        EXPECT_FLOAT_EQ(exit->y, last.y);
    }
}

inline void expectStitched(Scene& s, const std::string& what)
{
    expectStitched(s.design, s.object, what);
}

} // namespace dispatchtest
