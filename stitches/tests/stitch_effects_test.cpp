// The special stitches: frame moves (also from older files), the parallel stitch, the contour
// stitch in its eight modes on a fixture picture with its colour layers and slots; and the engine
// kinds and parameters that the conversion gives every type of the fill and special families.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "elements/elegroup.h"
#include "engine/areas/contourzigzag.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/effects.h"
#include "stitches/effectsglue.h"
#include "stitches/tbvalues.h"
#include "stitches/zuvotodud.h"

TEST(SpecialStitches, FrameMove)
{
    CStitch_Special_FrmMv f;
    f.Entry().SetPoint(CPointD(0, 0));
    f.Exit().SetPoint(CPointD(50, 20));
    f.SetEndMode(1);
    f.SetKind(f.GetKind() | ELEKIND_TRIM);
    ASSERT_TRUE(f.Generate());
    ASSERT_EQ(f.CPly::GetKnotCount(), 2);
    EXPECT_EQ(f.GetAttribute(0), (DWORD)STI_CODE_FRAME_ENTRY);
    EXPECT_EQ(f.GetAttribute(1), (DWORD)STI_CODE_FRAME_EXIT);
    EXPECT_TRUE(samePoint(f.GetKnotArray()[1], CPointD(50, 20)));

    CTBValues_Special bar(0.7);
    EXPECT_FALSE(f.ApplyParamPage(&bar, FALSE));
    EXPECT_DOUBLE_EQ(f.Spacing, 0.2);
    EXPECT_EQ(f.GetEndMode(), 1);

    // Older forms: knots averaged into one place; one knot or none give two knots there. An
    // object read with knots but without attribute words gets zeroed words first.
    struct Case {
        const char* what;
        std::vector<CPointD> pts;
        bool words;
        CPointD at;
        int count;
    } cases[] = {
        {"three knots", {CPointD(0, 0), CPointD(10, 0), CPointD(20, 0)}, true, CPointD(10, 0), 3},
        {"three knots without words",
         {CPointD(0, 0), CPointD(10, 0), CPointD(20, 0)},
         false,
         CPointD(10, 0),
         3},
        {"one knot", {CPointD(3, 4)}, true, CPointD(3, 4), 2},
        {"one knot without words", {CPointD(3, 4)}, false, CPointD(3, 4), 2},
        {"none", {}, false, CPointD(0, 0), 2},
    };
    for (const Case& c : cases) {
        CStitch_Special_FrmMv old;
        CPointD* k = c.pts.empty() ? NULL : new CPointD[c.pts.size()];
        std::copy(c.pts.begin(), c.pts.end(), k != NULL ? k : (CPointD*)NULL);
        if (c.words)
            old.SetKnots((int)c.pts.size(), k);
        else
            old.CPly::SetKnots((int)c.pts.size(), k);
        ASSERT_TRUE(old.FromOldForm()) << c.what;
        ASSERT_EQ(old.CPly::GetKnotCount(), c.count) << c.what;
        ASSERT_NE(old.GetAttributes(), (DWORD*)NULL) << c.what;
        EXPECT_GE(old.GetAttributeCount(), c.count) << c.what;
        for (int i = 0; i < c.count; i++)
            EXPECT_TRUE(samePoint(old.GetKnotArray()[i], c.at)) << c.what << " " << i;
        EXPECT_EQ(old.GetAttribute(0) & STI_CODE_MASK, (DWORD)STI_CODE_FRAME_ENTRY) << c.what;
        EXPECT_EQ(old.GetAttribute(c.count - 1) & STI_CODE_MASK, (DWORD)STI_CODE_FRAME_EXIT) << c.what;
        EXPECT_TRUE(samePoint(old.Entry().GetPoint(), c.at)) << c.what;
        EXPECT_TRUE(samePoint(old.Exit().GetPoint(), c.at)) << c.what;
    }
}

TEST(SpecialStitches, Parallel)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region region;
    CTBValues_Special_Parallel bar;
    CStitch_Special_Parallel* p =
        madeFrom<CStitch_Special_Parallel>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    EXPECT_DOUBLE_EQ(p->Spacing, 0.25);
    EXPECT_DOUBLE_EQ(p->StitchLength, 4.0);
    p->Spacing = 1.0;
    ASSERT_TRUE(p->Generate());
    int n = p->CPly::GetKnotCount();
    EXPECT_GT(n, 50);
    for (CPointD q : pointsOf(p))
        EXPECT_TRUE(q.x > -0.1 && q.x < 40.1 && q.y > -0.1 && q.y < 30.1) << q.x << ", " << q.y;

    // A stitch length the engine refuses makes no points: the object keeps its points.
    std::vector<CPointD> before = pointsOf(p);
    p->StitchLength = 0.0001;
    EXPECT_FALSE(p->Generate());
    EXPECT_EQ(pointsOf(p).size(), before.size());

    // Parameter items: 12 stitch length, 5 rows (truncated), 13 spacing.
    ParamItem items[] = {{12, 3.0}, {5, 6.8}, {13, 0.5}};
    p->SetParamList(items, 3);
    EXPECT_DOUBLE_EQ(p->StitchLength, 3.0);
    EXPECT_EQ(p->RowCount, 6);
    EXPECT_DOUBLE_EQ(p->Spacing, 0.5);
    delete p;

    // Only one closed source outline generates.
    CStitch_Special_Parallel open;
    open.SetAttachedList(new CDudList);
    CPly line(CPointD(0, 0), CPointD(10, 10));
    open.CElement::GetAttachedList()->AddTail(&line);
    EXPECT_FALSE(open.Generate());
    open.CElement::GetAttachedList()->AddTail(region.outer());
    EXPECT_FALSE(open.Generate());
    open.CElement::GetAttachedList()->RemoveAll();
}

namespace
{
// A document with a 40 x 30 pixel background picture of a horizontal grey ramp at one pixel per
// millimetre, placed at x = 10 mm with its bottom edge at y = 50 mm; a grey palette; a selection;
// thread colours of its own.
struct PictureDoc : TestDoc {
    std::vector<BYTE> pixels;
    StitchBackImage image;
    CEleGroup group;
    CDudList& selection = *group.GetMemberList();
    COLORREF colours[32];
    int beeps = 0;
    PictureDoc()
    {
        pixels.resize(40 * 30);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++)
                pixels[y * 40 + x] = (BYTE)(x * 6);
        std::memset(&image, 0, sizeof(image));
        image.width = 40;
        image.height = 30;
        image.resX = image.resY = 1000;
        image.pixels = pixels.data();
        image.srcW = 40;
        image.srcH = 30;
        image.dstX = 10;
        image.dstY = 20;
        image.dstW = 40;
        image.dstH = 30;
        for (int i = 0; i < 32; i++)
            colours[i] = RGB(1 + i, 2, 3); // no pure colour among them
    }
    ~PictureDoc() override { selection.RemoveAll(); }
    CEleGroup* GetSelection() const override
    {
        return selection.IsEmpty() ? NULL : const_cast<CEleGroup*>(&group);
    }
    bool GetBackImage(StitchBackImage* out) override
    {
        *out = image;
        return true;
    }
    void GetPalette(BYTE* rgb) override
    {
        for (int i = 0; i < 256; i++)
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (BYTE)i;
    }
    COLORREF GetThreadColor(int i) override { return colours[i]; }
    void SetThreadColor(int i, COLORREF c) override { colours[i < 31 ? i : 31] = c; }
};

struct BeepingFrame : TestFrame {
    int beeps = 0;
    explicit BeepingFrame(CStitchDoc* doc) : TestFrame(doc) {}
    void Beep() override { beeps++; }
};

// A contour whose lengths suit the 40 x 30 mm picture: the generators of modes 3-8 take the
// first contour length as the cell size and the stitch length and 90 as the gaps in a cell.
CStitch_Special_Contour* contourOf(int mode)
{
    CStitch_Special_Contour* c = new CStitch_Special_Contour;
    c->Mode = mode;
    c->ContourLengthA = 12.0;
    c->ContourLengthB = 1.0;
    c->StitchLength = 1.0;
    c->Spacing = 0.5;
    return c;
}
} // namespace

TEST(SpecialStitches, ContourModesOnAPicture)
{
    PictureDoc doc;
    BeepingFrame frame(&doc);
    CPlygon* inside = square(15, 55, 20);
    CPlygon* outside = square(60, 10, 5);
    doc.elements.AddTail(inside);
    doc.elements.AddTail(outside);
    doc.selection.AddTail(inside);
    doc.selection.AddTail(outside);
    std::vector<CPointD> insideBefore = pointsOf(inside);

    for (int mode = 1; mode <= 8; mode++) {
        CStitch_Special_Contour* c = contourOf(mode);
        c->SetEndMode(1);
        ASSERT_TRUE(c->Generate()) << mode;
        EXPECT_EQ(c->GetView(), &doc);
        int n = c->CPly::GetKnotCount();
        EXPECT_GT(n, 10) << mode;
        // The points lie on the picture's place in the design.
        for (CPointD p : pointsOf(c))
            EXPECT_TRUE(p.x > 9.9 && p.x < 50.1 && p.y > 49.9 && p.y < 80.1)
                << mode << ": " << p.x << ", " << p.y;
        if (mode <= 6) {
            // Never had layers: no tie-offs, no trim.
            EXPECT_EQ(c->GetColourLayers(), (CDudList*)NULL) << mode;
            for (DWORD w : wordsOf(c))
                EXPECT_EQ(w & STI_ATTR_TIEOFF, 0u) << mode;
        } else {
            ASSERT_NE(c->GetColourLayers(), (CDudList*)NULL) << mode;
            EXPECT_EQ(c->GetColourLayers()->GetCount(), 3) << mode;
            c->GetColourLayers()->DeleteAll();
        }
        // The selected outline was never moved, not even in its last bits.
        ASSERT_EQ(pointsOf(inside).size(), insideBefore.size());
        EXPECT_EQ(
            std::memcmp(inside->GetKnotArray(), insideBefore.data(), sizeof(CPointD) * insideBefore.size()),
            0)
            << mode;
        delete c;
    }
    EXPECT_EQ(frame.beeps, 0);
    doc.selection.RemoveAll();
}

// Without the stitch-length flag the points are the generator's own, placed at the picture: x by
// its left edge, y flipped about the picture's height and raised to its bottom edge.
TEST(SpecialStitches, ContourPointsArePlacedAtThePicture)
{
    PictureDoc doc;
    BeepingFrame frame(&doc);
    CPlygon* inside = square(15, 55, 20);
    doc.elements.AddTail(inside);
    doc.selection.AddTail(inside);
    CStitch_Special_Contour* c = contourOf(1);
    c->SetStitchLengthFlag(0);
    ASSERT_TRUE(c->Generate());

    ContourPicture pic;
    ASSERT_EQ(contourGluePicture(&doc, 100, &pic), 1);
    EXPECT_DOUBLE_EQ(pic.offsetX, 10);
    EXPECT_DOUBLE_EQ(pic.offsetY, 50);
    EXPECT_DOUBLE_EQ(pic.extentW, 400);
    EXPECT_DOUBLE_EQ(pic.extentH, 300);
    ItemList* outlines = contourGlueOutlines(&doc, pic);
    ASSERT_NE(outlines, (ItemList*)NULL);
    BYTE palette[768];
    doc.GetPalette(palette);
    ContourParams p;
    contourGlueParamsA(c, &p);
    int32_t n = 0;
    PointF* pts = contourGenerateA(outlines, palette, pic.pixels.data(), pic.width, pic.height, 400, 300,
                                   p.f[0], p.f[1], p.f[2], p.f[3], p.flags[0], p.flags[1], p.flags[2], 0, 0,
                                   0, &n, NULL, NULL, NULL, NULL);
    nodeListFree(outlines, glueFreeNode);
    ASSERT_NE(pts, (PointF*)NULL);
    ASSERT_EQ(c->CPly::GetKnotCount(), n);
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(c->GetKnotArray()[i].x, 10 + pts[i].x * 0.1, 1e-9) << i;
        EXPECT_NEAR(c->GetKnotArray()[i].y, 50 + (30 - pts[i].y * 0.1), 1e-9) << i;
    }
    std::free(pts);
    delete c;
    doc.selection.RemoveAll();

    // The alternate flag picks the contour length of modes 1 and 2 and is passed negated.
    CStitch_Special_Contour* a = contourOf(2);
    a->Flag = 1;
    contourGlueParamsA(a, &p);
    EXPECT_FLOAT_EQ(p.f[3], 120);
    EXPECT_EQ(p.flags[0], 0);
    EXPECT_EQ(p.flags[2], 0);
    a->Flag = 0;
    contourGlueParamsA(a, &p);
    EXPECT_FLOAT_EQ(p.f[3], 10);
    EXPECT_EQ(p.flags[0], 1);
    delete a;
}

// Colour slots: pure cyan already at slot 4 gives the cyan layer colour 4 and changes no thread
// colour; the other four take the first slots no object uses.
TEST(SpecialStitches, ContourColourSlots)
{
    PictureDoc doc;
    BeepingFrame frame(&doc);
    doc.colours[4] = RGB(0, 255, 255);
    CPlygon* used = square(15, 55, 20);
    used->SetColor(0);
    doc.elements.AddTail(used);
    doc.selection.AddTail(used);
    CStitch_Special_Contour* c = contourOf(7);
    ASSERT_TRUE(c->Generate());
    CDudList* layers = c->GetColourLayers();
    ASSERT_EQ(layers->GetCount(), 3);
    EXPECT_EQ(((CStitch*)layers->GetHead())->GetColor(), 4u);
    EXPECT_EQ(doc.colours[4], RGB(0, 255, 255));
    EXPECT_EQ(doc.colours[1], RGB(255, 0, 255));   // magenta: first free slot (0 is used)
    EXPECT_EQ(doc.colours[2], RGB(255, 255, 0));   // yellow
    EXPECT_EQ(doc.colours[3], RGB(0, 0, 0));       // black
    EXPECT_EQ(doc.colours[5], RGB(255, 255, 255)); // white
    EXPECT_EQ(c->GetColor(), 3u);
    layers->DeleteAll();
    delete c;

    // With every slot used and no matching colour, the glue beeps and the object does not change.
    for (int i = 0; i < 32; i++) {
        doc.colours[i] = RGB(1, 2, i);
        CPly* e = new CPly(CPointD(0, 0), CPointD(1, 1));
        e->SetColor(i);
        doc.stitches.AddTail(e);
    }
    CStitch_Special_Contour* full = contourOf(8);
    EXPECT_FALSE(full->Generate());
    EXPECT_EQ(full->CPly::GetKnotCount(), 0);
    EXPECT_EQ(frame.beeps, 1);
    delete full;
    doc.selection.RemoveAll();
}

// The layers of a run in mode 7 belong to the document: one it deletes is never touched again. A
// later run in mode 1 finishes the object only.
TEST(SpecialStitches, ContourLayersDeletedByTheDocument)
{
    PictureDoc doc;
    BeepingFrame frame(&doc);
    CPlygon* inside = square(15, 55, 20);
    doc.elements.AddTail(inside);
    doc.selection.AddTail(inside);
    CStitch_Special_Contour* c = contourOf(7);
    c->SetEndMode(1);
    ASSERT_TRUE(c->Generate());
    CDudList* layers = c->GetColourLayers();
    for (POSITION pos = layers->GetHeadPosition(); pos != NULL;)
        doc.stitches.AddTail(layers->GetNext(pos));
    CStitch* gone = (CStitch*)layers->GetHead();
    CStitch* kept = (CStitch*)layers->GetTail();
    int keptCount = kept->CPly::GetKnotCount();
    doc.stitches.RemoveElement(gone);
    delete gone;

    c->Mode = 1;
    ASSERT_TRUE(c->Generate());
    EXPECT_EQ(kept->CPly::GetKnotCount(), keptCount); // not finished a second time
    // Finished: tie-off stitches at the end.
    EXPECT_NE(c->GetAttribute(c->CPly::GetKnotCount() - 1) & STI_ATTR_TIEOFF, 0u);
    delete c;
    doc.selection.RemoveAll();
}

TEST(SpecialStitches, ContourPictureFromTheFileIsChecked)
{
    PictureDoc doc;
    BeepingFrame frame(&doc);
    struct Case {
        const char* what;
        std::function<void(StitchBackImage&)> spoil;
    } cases[] = {
        {"source beyond the right edge", [](StitchBackImage& i) { i.srcX = 5; }},
        {"source below the image", [](StitchBackImage& i) { i.srcH = 31; }},
        {"negative source", [](StitchBackImage& i) { i.srcY = -1; }},
        {"empty source", [](StitchBackImage& i) { i.srcW = 0; }},
        {"no horizontal resolution", [](StitchBackImage& i) { i.resX = 0; }},
        {"no vertical resolution", [](StitchBackImage& i) { i.resY = 0; }},
        {"empty target", [](StitchBackImage& i) { i.dstH = 0; }},
    };
    int beeps = 0;
    for (const Case& c : cases) {
        StitchBackImage good = doc.image;
        c.spoil(doc.image);
        ContourPicture pic;
        EXPECT_EQ(contourGluePicture(&doc, 100, &pic), 0) << c.what;
        CStitch_Special_Contour* s = contourOf(1);
        EXPECT_FALSE(s->Generate()) << c.what;
        EXPECT_EQ(frame.beeps, ++beeps) << c.what;
        delete s;
        doc.image = good;
    }
    // No active document: no generation and no beep.
    TestFrame none(NULL);
    CStitch_Special_Contour* s = contourOf(1);
    EXPECT_FALSE(s->Generate());
    delete s;
}

namespace
{
ObjectPart* partOf(EngObject* o, bool underlay)
{
    return underlay ? o->secondary : o->primary;
}
} // namespace

// The kind and parameters of every type of the fill and special families.
TEST(SpecialStitches, ConversionKinds)
{
    TestDoc doc(100, 100);
    TestFrame frame(&doc);
    auto withPoints = [](CStitch* s) {
        s->SetKnots(3, knots({CPointD(1, 1), CPointD(2, 2), CPointD(3, 3)}));
        s->SetAttribute(0, STI_ATTR_UNDERLAY);
        return s;
    };
    CStitch_Fill_Column* column = new CStitch_Fill_Column;
    column->UnderlayMode = 2;
    CStitch_Fill_Column* columnShort = new CStitch_Fill_Column;
    columnShort->ShortStitchOption = 1;
    CStitch_Fill_PatternFill* pattern = new CStitch_Fill_PatternFill;
    pattern->ShortStitchOption = 1;
    CStitch_Fill_Motif* motif = new CStitch_Fill_Motif;
    motif->MotifArrangement = 4;
    // The motif fill and the gradual fill carry another family once loaded: the same kinds.
    CStitch_Fill_Motif* loadedMotif = new CStitch_Fill_Motif;
    loadedMotif->SetCodes(STI_FAMILY_FILL, STI_FILL_MOTIF);
    CStitch_Special_Gradual* gradual = new CStitch_Special_Gradual;
    gradual->Angle = 30;
    gradual->MaxSpacing = 1.5;
    gradual->GradientDirection = 3;
    CStitch_Special_Gradual* loadedGradual = new CStitch_Special_Gradual;
    loadedGradual->SetCodes(STI_FAMILY_SPECIAL, STI_SPECIAL_GRADUAL);
    CStitch_Special_Contour* contourA = new CStitch_Special_Contour;
    CStitch_Special_Contour* contourB = new CStitch_Special_Contour;
    contourB->Mode = 3;
    struct Case {
        const char* what;
        CStitch* s;
        int primary, secondary; // -1: no such part; the special family gives both parts one kind
    } cases[] = {
        {"column", column, ENG_KIND_COLUMN, ENG_KIND_FILL_UNDERLAY_2},
        {"column, short stitches", columnShort, ENG_KIND_COLUMN_SHORT, ENG_KIND_FILL_UNDERLAY_1},
        {"pattern fill", pattern, ENG_KIND_FILL, ENG_KIND_FILL_UNDERLAY_1},
        {"motif fill", motif, ENG_KIND_MOTIF_FILL, -1},
        {"cross", new CStitch_Special_Cross, ENG_KIND_CROSS, ENG_KIND_CROSS},
        {"multi-pattern", new CStitch_Special_MultiPattern, ENG_KIND_MULTIPATTERN, ENG_KIND_MULTIPATTERN},
        {"contour, mode 1", contourA, ENG_KIND_CONTOUR_IMAGE, ENG_KIND_CONTOUR_IMAGE},
        {"contour, mode 3", contourB, ENG_KIND_CONTOUR, ENG_KIND_CONTOUR},
        {"parallel", new CStitch_Special_Parallel, ENG_KIND_PARALLEL, ENG_KIND_PARALLEL},
        {"motif fill, loaded", loadedMotif, ENG_KIND_MOTIF_FILL, -1},
        {"gradual", gradual, ENG_KIND_GRADUAL, ENG_KIND_GRADUAL},
        {"gradual, loaded", loadedGradual, ENG_KIND_GRADUAL, ENG_KIND_GRADUAL},
        {"frame move", new CStitch_Special_FrmMv, ENG_KIND_FRAME_MOVE, ENG_KIND_FRAME_MOVE},
    };
    for (const Case& c : cases) {
        EngObject* o = convElementToEngine(withPoints(c.s), 100);
        ASSERT_NE(o, (EngObject*)NULL) << c.what;
        ASSERT_NE(+o->primary, (ObjectPart*)NULL) << c.what;
        EXPECT_EQ(+o->primary->type, c.primary) << c.what;
        if (c.secondary < 0) {
            EXPECT_EQ(+o->secondary, (ObjectPart*)NULL) << c.what;
        } else {
            ASSERT_NE(+o->secondary, (ObjectPart*)NULL) << c.what;
            EXPECT_EQ(+partOf(o, true)->type, c.secondary) << c.what;
        }
        if (c.s == pattern) {
            EXPECT_EQ(+o->primary->params.extraOption1, 1);
        }
        if (c.s == motif) {
            EXPECT_EQ(+o->primary->params.extraOption1, 3);
        }
        // The gradual's angle mirrored, its larger spacing the second spacing, its direction as
        // the engine numbers the middle line.
        if (c.s == gradual) {
            EXPECT_FLOAT_EQ(o->primary->params.angle, 330);
            EXPECT_FLOAT_EQ(o->primary->params.extraValue4, 15);
            EXPECT_EQ(+o->primary->params.mode, 4);
        }
        objFree(o);
        delete c.s;
    }

    // Bleeds by direction.
    for (int direction : {-1, 0, 1}) {
        CStitch_Fill_FillBleeds fb;
        fb.BleedDirection = direction;
        CStitch_Fill_ColumnBleeds cb;
        cb.BleedDirection = direction;
        EngObject* a = convElementToEngine(withPoints(&fb), 100);
        EngObject* b = convElementToEngine(withPoints(&cb), 100);
        EXPECT_EQ(+a->primary->type, ENG_KIND_FILL_BLEEDS + 1 + direction);
        EXPECT_EQ(+b->primary->type, ENG_KIND_COLUMN_BLEEDS + 1 + direction);
        objFree(a);
        objFree(b);
    }

    // Motif arrangements 0 and 5.
    for (int arrangement : {0, 5}) {
        CStitch_Fill_Motif m;
        m.MotifArrangement = arrangement;
        EngObject* o = convElementToEngine(withPoints(&m), 100);
        EXPECT_EQ(+o->primary->params.extraOption1, arrangement == 0 ? -1 : 0);
        objFree(o);
    }

    // The Melco fill: its values and the corner node on its rails.
    CStitch_Fill_Melco melco;
    melco.Angle = 45;
    melco.RailPattern = 0x123;
    melco.RailDivisions = 4;
    melco.RailFlags = 2;
    CPly r1(CPointD(0, 0), CPointD(40, 0));
    CPly r2(CPointD(0, 20), CPointD(40, 20));
    melco.SetAttachedList(new CDudList);
    melco.CElement::GetAttachedList()->AddTail(&r1);
    melco.CElement::GetAttachedList()->AddTail(&r2);
    EngObject* o = convElementToEngine(withPoints(&melco), 100);
    EXPECT_EQ(+o->primary->type, ENG_KIND_MELCO);
    StitchParams p = o->primary->params;
    EXPECT_EQ(+p.extraOption1, 450);
    EXPECT_EQ(+p.mode, 0x123);
    EXPECT_EQ(+p.extraOption2, 4);
    EXPECT_EQ(+p.extraOption3, 2);
    std::vector<PathNode*> refs;
    for (void* it = listFirst(o->refNodes, NULL); it != NULL; it = listNext(o->refNodes, NULL))
        refs.push_back((PathNode*)it);
    ASSERT_EQ(refs.size(), 3u);
    Path* corners = refs[2]->path;
    EXPECT_EQ(+corners->type, 1003);
    ASSERT_EQ(+corners->count, 4);
    const float want[4][2] = {{0, 1000}, {400, 1000}, {0, 800}, {400, 800}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(corners->points[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(corners->points[i].y, want[i][1]) << i;
    }
    objFree(o);
    melco.CElement::GetAttachedList()->RemoveAll();
}
