// Enhanced metafiles made with the platform's GDI, imported into artwork and walked into outline
// nodes under Wine.
#include "artwork/win32/metafileimport.h"

#include "artwork/artmetafile.h"
#include "artwork/win32/textshapes.h"
#include "engine/records/fileutil.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "platform/win32/pathfile_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A path in the temporary folder, removed at the end.
struct TempFile {
    std::string path;
    explicit TempFile(const char* name)
    {
        pathfileWin32Install(); // files are read by Windows path
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // GetTempPathA ends the folder with a backslash, so the name can follow directly.
        path = std::string(folder) + name;
    }
    // Runs also when a failed ASSERT leaves the test early, so no file stays behind.
    ~TempFile() { DeleteFileA(path.c_str()); }
};

// Records the drawing into an enhanced metafile file.
template <class Draw> void makeMetafile(const std::string& path, Draw draw)
{
    // Without a reference device context GDI records against the display, and without a frame
    // rectangle it works out the bounds from the drawing itself.
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails at
    // its import.
    ASSERT_NE(dc, nullptr);
    draw(dc);
    HENHMETAFILE done = CloseEnhMetaFile(dc);
    ASSERT_NE(done, nullptr);
    // This releases the handle only; the metafile stays on disk for the import to open.
    DeleteEnhMetaFile(done);
}

// Frees the design at the end of the test, on an early return too. After a refused import the
// design is still null.
struct Imported {
    int32_t result = -1;
    ArtDesign* design = nullptr;
    ~Imported() { artDesignFree(design); }
};

// The RGB of each stroke's palette index, in stroke order.
std::vector<COLORREF> strokeColours(ArtDesign* design)
{
    // The callback captures nothing, so the design and the collected colours travel through its
    // user pointer.
    struct Walk {
        ArtDesign* design;
        std::vector<COLORREF> colours;
    } walk{design, {}};
    artDesignForEachStroke(
        design,
        [](ArtStroke* s, void* user) {
            Walk* w = static_cast<Walk*>(user);
            // A palette entry is three bytes in the order red, green, blue, so colour 2 starts at
            // byte 6.
            const uint8_t* e = w->design->palette + 3 * s->colour;
            w->colours.push_back(RGB(e[0], e[1], e[2]));
            // Zero lets the walk go on to the next stroke.
            return 0;
        },
        &walk);
    return walk.colours;
}

// The line lies wholly below the triangle, so the two shapes do not touch.
const POINT kTriangle[] = {{10, 10}, {110, 10}, {60, 90}};
const POINT kLine[] = {{10, 120}, {110, 150}};

TEST(EnhMetafileImport, BrushesColourPolygonsAndPensPolylinesInCreationOrder)
{
    TempFile file("zuvo_emf_colours.emf");
    makeMetafile(file.path, [](HDC dc) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
        HGDIOBJ oldBrush = SelectObject(dc, red);
        HGDIOBJ oldPen = SelectObject(dc, green);
        // The polygon is drawn with both the green pen and the red brush; the expected single red
        // stroke shows that the brush decides the colour of a filled shape.
        Polygon(dc, kTriangle, 3);
        Polyline(dc, kLine, 2);
        // The old objects go back first, because a selected pen or brush cannot be deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(red);
        DeleteObject(green);
    });
    Imported m;
    m.result = artImportEnhMetafile(file.path.c_str(), &m.design, 0);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(strokeColours(m.design), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0)}));
    // Red was created first, so it comes first among the gathered colours.
    int red = -1, green = -1;
    // Finds the first palette index of each colour; -1 stays when the colour is missing.
    for (int i = 0; i < m.design->colourCount; i++) {
        const uint8_t* e = m.design->palette + 3 * i;
        if (red < 0 && e[0] == 255 && e[1] == 0 && e[2] == 0)
            red = i;
        if (green < 0 && e[0] == 0 && e[1] == 255 && e[2] == 0)
            green = i;
    }
    // Needed before the comparison: a missing red would be -1 and count as less than any green
    // found.
    EXPECT_GE(red, 0);
    EXPECT_LT(red, green);
}

// Deleting an older object frees its slot for the next object: the second polygon is blue.
TEST(EnhMetafileImport, DeletingAnOlderObjectKeepsLaterColoursRight)
{
    TempFile file("zuvo_emf_delete.emf");
    makeMetafile(file.path, [](HDC dc) {
        // Created before the red brush, so deleting it later opens a gap in front of an object
        // still in use.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(dc, pen);
        SelectObject(dc, red);
        Polygon(dc, kTriangle, 3);
        // A stock pen takes its place, which frees the pen for deletion while the red brush stays
        // selected.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        // Created after the pen is gone and before red is deleted, so it can take over the pen's
        // slot. An import that only appended objects would lose track of which index means blue.
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(dc, blue);
        DeleteObject(red);
        // The same triangle moved 200 units to the right.
        const POINT moved[] = {{210, 10}, {310, 10}, {260, 90}};
        Polygon(dc, moved, 3);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(blue);
    });
    Imported m;
    m.result = artImportEnhMetafile(file.path.c_str(), &m.design, 0);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(strokeColours(m.design), (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));
}

TEST(EnhMetafileImport, OnePolygonBecomesOneClosedNode)
{
    TempFile file("zuvo_emf_nodes.emf");
    // No pen or brush is created here, so the shape is drawn with the defaults of the device
    // context.
    makeMetafile(file.path, [](HDC dc) { Polygon(dc, kTriangle, 3); });
    ItemList* list = metafileToOutlineNodes(file.path.c_str());
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> types;
    // The nodes are gathered in list order; comparing the whole vector checks their number and
    // their type at once.
    for (void* item = dlistFirst(list); item; item = dlistNext(list))
        types.push_back(static_cast<PathNode*>(item)->path->type);
    EXPECT_EQ(types, (std::vector<int32_t>{1006}));
    // The list is released together with its nodes, each handed to nodeFree by the callback.
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
}

TEST(EnhMetafileImport, FilesThatAreNoEnhancedMetafile)
{
    // A Windows metafile (not enhanced): refused here, read as bytes by the outline road.
    TempFile plain("zuvo_plain.wmf");
    // Lengths are counted in 16-bit words and stored low word first: 9 for the header, 8 for the
    // polyline and 3 for the end make the 20 given in the header. The polyline's 8 are two for the
    // length, one for the function, one for the point count and four for two points.
    const uint16_t words[] = {1, 9, 0x300,  20, 0, 0, 0,  0,  0, // header, 20 words in all
                              8, 0, 0x0325, 2,  0, 0, 40, 30,    // polyline (0, 0) - (40, 30)
                              3, 0, 0};                          // end
    ASSERT_EQ(fileWriteAll(plain.path.c_str(), words, sizeof words), 0);
    Imported m;
    // GetEnhMetaFileA gives no handle for such a file, so the import returns 1 before any
    // conversion.
    EXPECT_EQ(artImportEnhMetafile(plain.path.c_str(), &m.design, 1), 1);
    EXPECT_EQ(m.design, nullptr);
    EXPECT_EQ(artImportEnhMetafile("Z:\\no\\such\\file.emf", &m.design, 1), 1);
    // The same file is accepted here and gives one node, of another type than the closed polygon
    // above.
    ItemList* list = metafileToOutlineNodes(plain.path.c_str());
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> types;
    for (void* item = dlistFirst(list); item; item = dlistNext(list))
        types.push_back(static_cast<PathNode*>(item)->path->type);
    EXPECT_EQ(types, (std::vector<int32_t>{1005}));
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
    // A null path and a missing file both end in a null list, not an empty one.
    EXPECT_EQ(metafileToOutlineNodes(nullptr), nullptr);
    EXPECT_EQ(metafileToOutlineNodes("Z:\\no\\such\\file.emf"), nullptr);
}

} // namespace
