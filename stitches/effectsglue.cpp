/*
 * Turns a stitch object's parameters and sources into engine calls and the engine's points back
 * into the object's knots. The parallel path converts the one attached outline and starts the run
 * at its point nearest the entry. The contour path cuts out the background picture, gathers the
 * selected outlines that fit in it and loads parameters by mode; the points go to the object alone
 * or to the object and three clones. The engine works in tenths of a millimetre, the design in
 * millimetres. Knots are replaced last, so a failed run leaves the old ones. A contour object must
 * have its document set beforehand.
 */
#include "stitches/effectsglue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/geomhelp.h"
#include "elements/rectd.h"
#include "engine/areas/contourcolour.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"
#include "engine/areas/contourzigzag.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/resample.h"
#include "engine/kernels/parallelstitch.h"
#include "engine/records/node.h"
#include "stitches/glue.h"
#include "stitches/effects.h"
#include "stitches/stitchhost.h"
#include "stitches/zuvotodud.h"

namespace
{
void beep()
{
    // Without a frame the failure makes no sound and shows only in the return value.
    CStitchFrame* frame = stitchGetFrame();
    if (frame != NULL)
        frame->Beep();
}

// The engine points in the picture's frame into millimetres at the picture's place.
CPointD* pictureToDesign(const ContourPicture& pic, const PointF* pts, int n)
{
    CPointD* knots = NULL;
    // The points are relative to the picture, so the height passed is the picture's own, in
    // millimetres (an extentH of 1000 gives 100); the loop below then shifts them into the design.
    if (n <= 0 || pts == NULL || !geomTenthsToPoints(n, pts, &knots, pic.extentH / 10))
        return NULL;
    for (int i = 0; i < n; i++) {
        knots[i].x += pic.offsetX;
        knots[i].y += pic.offsetY;
    }
    return knots;
}

// The converted points become the object's knots, entry and exit.
bool takePoints(CStitch* s, const ContourPicture& pic, const CStitch_Special_Contour* params, PointF* pts,
                int n)
{
    // Resampling may replace the buffer and change n, so both are taken over before the
    // conversion. This function owns pts from here and frees it whether or not the conversion
    // works.
    pts = contourGlueResample(params, pts, &n);
    CPointD* knots = pictureToDesign(pic, pts, n);
    std::free(pts);
    if (knots == NULL)
        return false;
    s->SetKnots(n, knots);
    // Entry and exit are read from the new knots, so they must be set after SetKnots.
    s->Entry().SetPoint(s->GetFirstPoint());
    s->Exit().SetPoint(s->GetLastPoint());
    return true;
}

// Packs red into the low byte, as COLORREF wants it: rgbOf(0, 255, 255) gives 0xFFFF00.
COLORREF rgbOf(int r, int g, int b)
{
    return (COLORREF)(r | (g << 8) | (b << 16));
}

// Adds to the flags already set, so several lists can be marked in turn. used must hold 32 flags;
// a colour index of 32 or more is passed over because it would fall outside them.
void markColours(CDudList* list, bool* used)
{
    if (list == NULL)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        if (e != NULL && e->GetColor() < 32)
            used[e->GetColor()] = true;
    }
}

// Modes 1 to 6: one run of points for the object itself. Answers 1 only after the knots are
// replaced; the earlier exits leave the object untouched.
int singleLayer(CStitch_Special_Contour* obj, CStitchDoc* doc)
{
    double height = glueDesignHeight();
    ContourPicture pic;
    if (!contourGluePicture(doc, height, &pic))
        return 0;
    ItemList* outlines = contourGlueOutlines(doc, pic);
    if (outlines == NULL)
        return 0;
    BYTE palette[768];
    // Cleared first, so entries the document does not write read as zero.
    std::memset(palette, 0, sizeof(palette));
    doc->GetPalette(palette);
    ContourParams p;
    int32_t n = 0;
    PointF* pts = NULL;
    const float w = (float)pic.extentW, h = (float)pic.extentH;
    const BYTE* px = pic.pixels.data();
    // The first generator returns its buffer, the other two hand it back through pts. The last one
    // takes no p.f[0], so the row spacing is not among its arguments.
    if (obj->Mode <= 2) {
        contourGlueParamsA(obj, &p);
        pts =
            contourGenerateA(outlines, palette, px, pic.width, pic.height, w, h, p.f[0], p.f[1], p.f[2],
                             p.f[3], p.flags[0], p.flags[1], p.flags[2], 0, 0, 0, &n, NULL, NULL, NULL, NULL);
    } else if (obj->Mode <= 4) {
        contourGlueParamsB(obj, &p);
        contourGenerateB(outlines, palette, px, pic.width, pic.height, w, h, p.f[0], p.f[1], p.f[2], p.f[3],
                         p.f[4], p.flags[0], p.flags[1], p.flags[2], 0, 0, 0, &pts, &n, NULL, NULL, NULL,
                         NULL);
    } else {
        contourGlueParamsB(obj, &p);
        contourGenerateC(outlines, palette, px, pic.width, pic.height, w, h, p.f[1], p.f[2], p.f[3], p.f[4],
                         p.flags[0], p.flags[1], p.flags[2], 0, 0, 0, &pts, &n, NULL, NULL, NULL, NULL);
    }
    // The outlines serve only the engine call; freeing them before the result is looked at covers
    // both the failing and the successful way out.
    nodeListFree(outlines, glueFreeNode);
    if (pts == NULL || n <= 0) {
        std::free(pts);
        return 0;
    }
    return takePoints(obj, pic, obj, pts, n) ? 1 : 0;
}

// Modes 7 and 8: one engine call makes four runs of points. The object takes the first and three
// clones take the others, and nothing is assigned until all four are converted.
int fourColour(CStitch_Special_Contour* obj, CStitchDoc* doc)
{
    double height = glueDesignHeight();
    ContourPicture pic;
    if (!contourGluePicture(doc, height, &pic))
        return 0;
    ContourParams p;
    contourGlueParamsB(obj, &p);
    int slots[5];
    // Settled before the clones are made, so running out of slots leaves none to delete.
    if (!contourGlueColourSlots(doc, slots))
        return 0;
    // Cloned while the object still has its old points and colour; both are overwritten for each
    // layer further down.
    CStitch_Special_Contour* clones[3];
    for (CStitch_Special_Contour*& c : clones)
        c = (CStitch_Special_Contour*)obj->Clone(NULL);
    ItemList* outlines = contourGlueOutlines(doc, pic);
    BYTE palette[768];
    std::memset(palette, 0, sizeof(palette));
    doc->GetPalette(palette);
    PointF* layer[4] = {NULL, NULL, NULL, NULL};
    int32_t count[4] = {0, 0, 0, 0};
    const float w = (float)pic.extentW, h = (float)pic.extentH;
    const BYTE* px = pic.pixels.data();
    int made = 0;
    // Without a list made stays 0, and the failure path below deletes the clones.
    if (outlines != NULL) {
        if (obj->Mode == 7)
            made = contourGenerateD(outlines, palette, px, pic.width, pic.height, w, h, p.f[0], p.f[1],
                                    p.f[2], p.f[3], p.f[4], p.flags[0], p.flags[1], p.flags[2], 0, 0, 0,
                                    &layer[0], &count[0], &layer[1], &count[1], &layer[2], &count[2],
                                    &layer[3], &count[3], NULL, NULL, NULL, NULL);
        else
            made = contourGenerateE(outlines, palette, px, pic.width, pic.height, w, h, p.f[1], p.f[2],
                                    p.f[3], p.f[4], p.flags[0], p.flags[1], p.flags[2], 0, 0, 0, &layer[0],
                                    &count[0], &layer[1], &count[1], &layer[2], &count[2], &layer[3],
                                    &count[3], NULL, NULL, NULL, NULL);
        nodeListFree(outlines, glueFreeNode);
    }
    // Every layer's points are converted before anything is changed: a failure leaves the object
    // as it was and deletes this run's clones.
    CPointD* knots[4] = {NULL, NULL, NULL, NULL};
    // After the first failure the remaining layers are no longer converted, but their engine
    // buffers are still freed. An empty layer converts to null, so one empty layer fails the whole
    // run.
    bool ok = made == 1;
    for (int i = 0; i < 4; i++) {
        if (ok) {
            int n = count[i];
            layer[i] = contourGlueResample(obj, layer[i], &n);
            count[i] = n;
            knots[i] = pictureToDesign(pic, layer[i], n);
            ok = knots[i] != NULL;
        }
        std::free(layer[i]);
    }
    if (!ok) {
        // Entries not yet converted are still null, which delete[] accepts.
        for (CPointD* k : knots)
            delete[] k;
        for (CStitch_Special_Contour* c : clones)
            delete c;
        return 0;
    }
    // Black, then cyan, magenta and yellow; slots[] is in the order cyan, magenta, yellow, black.
    CStitch* targets[4] = {obj, clones[0], clones[1], clones[2]};
    // With slots of {5, 6, 7, 0, 1} the object takes colour 0 and the clones 5, 6 and 7; the white
    // slot is not used here.
    const int colour[4] = {slots[3], slots[0], slots[1], slots[2]};
    CDudList* layers = new CDudList;
    for (int i = 0; i < 4; i++) {
        targets[i]->SetKnots(count[i], knots[i]);
        targets[i]->Entry().SetPoint(targets[i]->GetFirstPoint());
        targets[i]->Exit().SetPoint(targets[i]->GetLastPoint());
        targets[i]->SetColor(colour[i]);
        // The object is the black layer itself, so the list holds just the three clones.
        if (i > 0)
            layers->AddTail(targets[i]);
    }
    obj->SetColourLayers(layers);
    return 1;
}
} // namespace

int specialGlueParallel(CStitch* obj)
{
    CStitch_Special_Parallel* par = DYNAMIC_DOWNCAST(CStitch_Special_Parallel, obj);
    // The qualified call reads the attached list through CElement's own version, whatever a
    // derived class overrides.
    CDudList* sources = obj != NULL ? obj->CElement::GetAttachedList() : NULL;
    if (par == NULL || sources == NULL || sources->GetCount() != 1)
        return 0;
    CElement* outline = (CElement*)sources->GetHead();
    if (outline == NULL || (outline->GetKind() & ELEKIND_CLOSED) == 0)
        return 0;
    // The height that converts the entry point also brings the run back, so the two conversions
    // agree.
    double height = glueDesignHeight();
    PointF entry = glueEnginePoint(par->Entry().GetPoint(), height);
    PointF* points = NULL;
    int total = 0;
    if (!glueOutlinesToEngine(sources, &points, NULL, NULL, &total))
        return 0;
    // Starts as the entry itself, so the start point is defined even if the search writes nothing.
    PointF nearest = entry;
    geomNearestOnPolyline(1, total, points, &nearest, NULL, entry);
    int32_t n = 0;
    PointF* run = parallelGenerate(points, total, stiEngineLength(par->StitchLength),
                                   stiEngineLength(par->Spacing), nearest.x, nearest.y, &n);
    // The two buffers are released differently: the outline points with delete[], the engine's run
    // with free.
    delete[] points;
    CPointD* knots = NULL;
    // No points from the engine leave the object's points as they were.
    if (run == NULL || n <= 0 || !geomTenthsToPoints(n, run, &knots, height)) {
        std::free(run);
        return 0;
    }
    std::free(run);
    // Entry and exit are not touched here; the entry was an input of this run.
    par->SetKnots(n, knots);
    return 1;
}

// A null object or a mode outside 1 to 8 answers 0 silently. After that, a missing document or a
// failed run leaves r at 0 and gives one beep, whichever step failed.
int specialGlueContour(CStitch_Special_Contour* obj)
{
    if (obj == NULL || obj->Mode < 1 || obj->Mode > 8)
        return 0;
    CStitchDoc* doc = obj->GetView();
    int r = 0;
    if (doc != NULL)
        r = obj->Mode <= 6 ? singleLayer(obj, doc) : fourColour(obj, doc);
    if (r != 1)
        beep();
    return r;
}

// Copies the source rectangle out of the image and works out its size and place in the design. The
// bounds sums are taken in 64 bits, because a srcX near the int limit plus srcW could wrap round
// in 32 bits and pass the test. out is not written before the checks have passed.
int contourGluePicture(CStitchDoc* doc, double designHeight, ContourPicture* out)
{
    StitchBackImage img;
    // Zeroed so that a field the document leaves unset fails the checks below.
    std::memset(&img, 0, sizeof(img));
    if (doc == NULL || out == NULL || !doc->GetBackImage(&img) || img.pixels == NULL)
        return 0;
    // The placement comes from the design file: the source rectangle must lie inside the image
    // and both resolutions be positive.
    if (img.resX <= 0 || img.resY <= 0 || img.width <= 0 || img.height <= 0 || img.srcW <= 0 ||
        img.srcH <= 0 || img.srcX < 0 || img.srcY < 0 || (int64_t)img.srcX + img.srcW > img.width ||
        (int64_t)img.srcY + img.srcH > img.height || img.dstW <= 0 || img.dstH <= 0)
        return 0;
    out->width = img.srcW;
    out->height = img.srcH;
    // The copy is packed to srcW bytes a row while the image has width bytes a row. With width
    // 100, srcX 10 and srcY 5 the first row is read from byte 510.
    out->pixels.resize((size_t)img.srcW * (size_t)img.srcH);
    for (int row = 0; row < img.srcH; row++)
        std::memcpy(&out->pixels[(size_t)row * img.srcW],
                    img.pixels + ((size_t)(img.srcY + row) * img.width + img.srcX), (size_t)img.srcW);
    // Pixels divided by pixels per metre, in tenths of a millimetre: 300 pixels at 3000 give 100
    // mm, stored as 1000.
    out->extentW = (double)img.dstW * 1000.0 / img.resX * 10.0;
    out->extentH = (double)img.dstH * 1000.0 / img.resY * 10.0;
    out->offsetX = (double)img.dstX * 1000.0 / img.resX;
    // The target's y is measured down from the top and the design's up from the bottom, so the
    // lower edge is taken off the design height. With height 250, dstY 300, dstH 300 and resY 3000
    // the offset is 250 - 200 = 50 mm.
    out->offsetY = designHeight - ((double)img.dstY + img.dstH) * 1000.0 / img.resY;
    return 1;
}

ItemList* contourGlueOutlines(CStitchDoc* doc, const ContourPicture& pic)
{
    ItemList* list = nodeListNew(NULL);
    CEleGroup* group = doc != NULL ? doc->GetSelection() : NULL;
    CDudList* selection = group != NULL ? group->GetMemberList() : NULL;
    if (list == NULL || selection == NULL)
        return list;
    // The offsets are millimetres and the extents tenths, hence the division before they are
    // added.
    double left = pic.offsetX, right = pic.offsetX + pic.extentW / 10;
    double bottom = pic.offsetY, top = pic.offsetY + pic.extentH / 10;
    for (POSITION pos = selection->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)selection->GetNext(pos);
        CRectD* box = e != NULL ? e->ComputeBoundingBox() : NULL;
        if (box == NULL)
            continue;
        // The box edges may come in either order; sorting them lets the test below work for a
        // mirrored box too.
        double lo = box->left < box->right ? box->left : box->right;
        double hi = box->left < box->right ? box->right : box->left;
        double b = box->bottom < box->top ? box->bottom : box->top;
        double t = box->bottom < box->top ? box->top : box->bottom;
        // An element touching the picture's edge is taken; one that sticks out on any side is left
        // out whole, not cut.
        if (lo < left || hi > right || b < bottom || t > top)
            continue;
        // A moved copy: the user's element keeps its coordinates to the last bit.
        CElement* copy = e->Clone(NULL);
        if (copy == NULL)
            continue;
        // Shifts the copy into the picture's frame: x 60 with an offset of 50 becomes 10.
        copy->Move(CPointD(-pic.offsetX, -pic.offsetY), NULL);
        convElementAppend(copy, list, pic.extentH / 10);
        delete copy;
    }
    return list;
}

// For modes 1 and 2. A set Flag picks ContourLengthA and clears flags[0]; a zero Flag picks
// ContourLengthB and sets it. flags[2] tells mode 1 from mode 2, and f[4] is only filler, as
// floatCount is 4.
void contourGlueParamsA(const CStitch_Special_Contour* obj, ContourParams* out)
{
    out->f[0] = (float)stiEngineLength(obj->Spacing);
    out->f[1] = (float)stiEngineLength(obj->StitchLength);
    out->f[2] = (float)stiEngineLength(obj->MinLength);
    out->f[3] = (float)stiEngineLength(obj->Flag != 0 ? obj->ContourLengthA : obj->ContourLengthB);
    out->f[4] = 0;
    out->flags[0] = obj->Flag == 0 ? 1 : 0;
    out->flags[1] = -1;
    out->flags[2] = obj->Mode == 1 ? 1 : 0;
    out->floatCount = 4;
}

// For modes 3 to 8. The order differs from the other loader: the stitch length is f[3] here and
// f[1] there, and both contour lengths are passed. MinLength is absent and acts only through the
// resampling. flags[2] is 0 for modes 4 and 6 and 1 for 3, 5, 7 and 8.
void contourGlueParamsB(const CStitch_Special_Contour* obj, ContourParams* out)
{
    out->f[0] = (float)stiEngineLength(obj->Spacing);
    out->f[1] = (float)stiEngineLength(obj->ContourLengthA);
    out->f[2] = (float)stiEngineLength(obj->ContourLengthB);
    out->f[3] = (float)stiEngineLength(obj->StitchLength);
    out->f[4] = 90.0f;
    out->flags[0] = obj->Flag == 0 ? 1 : 0;
    out->flags[1] = -1;
    out->flags[2] = obj->Mode != 4 && obj->Mode != 6 ? 1 : 0;
    out->floatCount = 5;
}

// The caller must go on with the returned pointer, since the one passed in may have been freed.
PointF* contourGlueResample(const CStitch_Special_Contour* obj, PointF* points, int* count)
{
    if (!obj->GetStitchLengthFlag() || points == NULL || *count <= 0)
        return points;
    // A spacing of 0.4 gives 124 engine units; from 0.5 upwards the limit of 125 holds.
    double maxLength = stiEngineLength(obj->Spacing + 12);
    if (maxLength > 125)
        maxLength = 125;
    int32_t n = 0;
    PointF* r = geomResamplePoints(0, points, *count, (float)maxLength,
                                   (float)stiEngineLength(obj->MinLength), 0, &n);
    // A failed resampling is no error: the generator's points and the old count stay in force.
    if (r == NULL || n <= 0) {
        std::free(r);
        return points;
    }
    std::free(points);
    *count = n;
    return r;
}

int contourGlueColourSlots(CStitchDoc* doc, int slots[5])
{
    // Slots in use by elements or stitch objects are marked first, so recolouring a free slot does
    // not change their colour.
    bool used[32] = {};
    markColours(doc->GetEleList(), used);
    markColours(doc->GetStiList(), used);
    const COLORREF wanted[5] = {rgbOf(0, 255, 255), rgbOf(255, 0, 255), rgbOf(255, 255, 0), rgbOf(0, 0, 0),
                                rgbOf(255, 255, 255)};
    for (int c = 0; c < 5; c++) {
        int slot = -1;
        // An exact match is taken even if the slot is in use, since sharing it changes nothing.
        // The mask drops the top byte and compares only the three colour components.
        for (int i = 0; i < 32 && slot < 0; i++)
            if ((doc->GetThreadColor(i) & 0xFFFFFF) == wanted[c])
                slot = i;
        if (slot < 0) {
            for (int i = 0; i < 32 && slot < 0; i++)
                if (!used[i])
                    slot = i;
            if (slot < 0)
                return 0;
            doc->SetThreadColor(slot, wanted[c]);
        }
        // Keeps a later colour of this loop from taking over the slot just claimed.
        used[slot] = true;
        slots[c] = slot;
    }
    return 1;
}
