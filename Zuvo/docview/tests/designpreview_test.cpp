// The design preview of a document built in code, read back as colour indexes.
#include "Zuvo/docview/designpreview.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "files/designdata.h"
#include "output/dibutil.h"

#include <cstdlib>

namespace
{
// Renders a small design into an 8-bit bitmap and checks it by palette index, not by colour. SetUp
// opens a document with a fixed size and its own thread colours, each test adds stitches, elements
// or a background image, and render() stores the result in the shared bitmap handle. The pixel
// helpers read that handle, so render() has to run before them. The clone and stitch helpers of
// the preview are also called directly for their results on an empty document and a null target.
class DesignPreview : public DesignAppTest
{
protected:
    CZuvoDoc* doc = NULL;
    HBITMAP bitmap = NULL;

    void SetUp() override
    {
        DesignAppTest::SetUp();
        doc = openDesign();
        ASSERT_NE(doc, nullptr);
        // 100 x 50 has the same proportions as the 128 x 64 bitmap, which gives one scale on both
        // axes: 128 / 100 = 64 / 50 = 1.28.
        dsgSetDesignSize(doc->GetDesignData(), 100, 50);
        // Thread colours of their own, apart from the design palette's (all black).
        for (int i = 0; i < 32; i++)
            doc->SetThreadColor(i, RGB(10 + i, 100, 200 - i));
    }
    void TearDown() override
    {
        if (bitmap != NULL)
            DeleteObject(bitmap);
        DesignAppTest::TearDown();
    }
    // Frees the bitmap of an earlier call, so a test may render twice. A failed assertion leaves
    // only this function; the pixel reads that follow then return -1, which equals no palette
    // index.
    void render(BOOL background)
    {
        if (bitmap != NULL)
            DeleteObject(bitmap);
        bitmap = previewRenderDesign(doc, 128, 64, 255, RGB(1, 2, 3), background);
        ASSERT_NE(bitmap, nullptr);
    }
    int index(int x, int y)
    {
        // GDI may batch drawing calls; they must be finished before the bits are read straight
        // from memory.
        GdiFlush();
        DIBSECTION ds;
        if (GetObjectA(bitmap, sizeof ds, &ds) != sizeof ds)
            return -1;
        int h = std::abs(ds.dsBm.bmHeight);
        if (x < 0 || y < 0 || x >= ds.dsBm.bmWidth || y >= h)
            return -1;
        // Rows are stored bottom-up: y = 0 is the top of the picture and the last row in memory.
        return static_cast<const uint8_t*>(ds.dsBm.bmBits)[(h - 1 - y) * ds.dsBm.bmWidthBytes + x];
    }
    // The pixel of a design point: 1.28 pixels a millimetre, y down.
    int at(double x, double y) { return index((int)(x * 1.28 + 0.5), (int)((50 - y) * 1.28 + 0.5)); }
    int count(int value)
    {
        int n = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 128; x++)
                n += index(x, y) == value;
        return n;
    }
};

TEST_F(DesignPreview, SizeTableAndBackground)
{
    render(FALSE);
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmWidth, 128);
    EXPECT_EQ(ds.dsBm.bmHeight, 64);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    uint8_t rgb[768];
    ASSERT_EQ(dibGetColorTable(bitmap, rgb, 256), 256);
    EXPECT_EQ(rgb[3 * 255], 1);
    EXPECT_EQ(rgb[3 * 255 + 2], 3);
    EXPECT_EQ(rgb[3 * 8], 18); // thread colour 8
    EXPECT_EQ(count(255), 128 * 64);
    // Not a design document: nothing.
    CDocument other;
    EXPECT_EQ(previewRenderDesign(&other, 128, 64, 255, 0, FALSE), nullptr);
    EXPECT_EQ(previewRenderDesign(NULL, 128, 64, 255, 0, FALSE), nullptr);
}

TEST_F(DesignPreview, BackgroundPixelsOffsetBy32WhenIncluded)
{
    uint8_t rgb[3 * 16] = {};
    rgb[3 * 10] = 77;
    HBITMAP image = dibCreate8Bit(100, 50, rgb, 16, 10);
    // The design takes the image's size, and the image covers the whole design area.
    ASSERT_EQ(doc->SetBackImageFromBitmap(image), 1);
    render(TRUE);
    EXPECT_EQ(index(64, 32), 42);
    EXPECT_EQ(index(2, 2), 42);
    uint8_t table[768];
    dibGetColorTable(bitmap, table, 256);
    // Red byte of entry 42 = 32 + 10, the index the image was filled with.
    EXPECT_EQ(table[3 * 42], 77); // entry 10 of the design palette
    render(FALSE);
    EXPECT_EQ(index(64, 32), 255);
}

TEST_F(DesignPreview, StitchesAsLinesInTheirThreadColours)
{
    // Colour 40 folds to thread colour 8; the segment starting at the jump is left out.
    CStitch* s = makeStitch({10, 25, 50, 25, 90, 25});
    s->SetAttribute(0, 0x2A);
    s->SetColor(40);
    doc->AddStitchObject(s);
    render(FALSE);
    // x = 30 lies on the first segment, 10 to 50, and x = 70 on the second, 50 to 90.
    EXPECT_EQ(at(30, 25), 255);
    EXPECT_EQ(at(70, 25), 8);
}

TEST_F(DesignPreview, ElementsWithoutMarksAndTheDocumentUnchanged)
{
    CPly* line = new CPly(CPointD(10, 40), CPointD(90, 40));
    line->SetColor(5);
    doc->AddElement(line);
    line->SetSelected(TRUE);
    doc->RebuildSelection();
    ASSERT_NE(doc->GetSelection(), nullptr);
    int members = doc->GetSelection()->GetMemberList()->GetCount();
    render(FALSE);
    EXPECT_EQ(at(50, 40), 5);
    EXPECT_EQ(count(240) + count(251), 0); // no handles, no marks
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
    EXPECT_EQ(doc->GetSelection()->GetMemberList()->GetCount(), members);

    CDudList* clones = previewCloneElements(doc);
    ASSERT_NE(clones, nullptr);
    for (POSITION pos = clones->GetHeadPosition(); pos != NULL;)
        EXPECT_FALSE(((CElement*)clones->GetNext(pos))->IsSelected());
    // The caller owns both the clones and the list that holds them.
    clones->DeleteAll();
    delete clones;
}

TEST_F(DesignPreview, EmptyDocumentStillDrawsItsStitches)
{
    EXPECT_EQ(previewCloneElements(doc), nullptr);
    CStitch* s = makeStitch({10, 10, 90, 10});
    s->SetColor(3);
    doc->AddStitchObject(s);
    render(FALSE);
    EXPECT_EQ(at(50, 10), 3);
    EXPECT_EQ(previewDrawStitches(NULL, doc, NULL, 0, 100, 50), -1);
}
} // namespace
