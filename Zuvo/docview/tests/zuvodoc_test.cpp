// The design document: a new design with and without a view, titles and the start and end points
// by mode, the selectable flags, filters and selection group, colour entries, the design name,
// imports, undo and redo of lists, background image and size, and the background image taken
// from a bitmap, from pixels and from an engine record.
#include "Zuvo/docview/bkimage.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "engine/records/design.h"
#include "output/dibload.h"
#include "output/dibutil.h"
#include "platform/screendpi.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

// Compares a CPointD with its expected coordinates.
#define EXPECT_POINT(p, ex, ey)                                                                              \
    do {                                                                                                     \
        CPointD got_ = (p);                                                                                  \
        EXPECT_DOUBLE_EQ(got_.x, (ex));                                                                      \
        EXPECT_DOUBLE_EQ(got_.y, (ey));                                                                      \
    } while (0)

namespace
{
// A new design made in code, without a view: "Design1", 100 by 100 mm.
std::unique_ptr<CZuvoDoc> detachedDesign()
{
    // The caller owns the document through the returned pointer. A failed EXPECT does not stop the
    // test, so the document comes back even when OnNewDocument refuses.
    std::unique_ptr<CZuvoDoc> doc(CZuvoDoc::CreateDetached());
    // The bare name goes in before OnNewDocument; afterwards the title reads "Design1 (100.00,
    // 100.00)[0][0]", as expectNewDesign checks.
    doc->SetTitle("Design1");
    EXPECT_TRUE(doc->OnNewDocument());
    return doc;
}

// Relies on the design frame being the first entry of the aux list. The cast is unchecked, so the
// list must not be empty; expectNewDesign checks the same position with a dynamic cast.
CRectD* frameOf(CZuvoDoc* doc)
{
    return (CRectD*)doc->GetAuxList()->GetHead();
}

// Returns a raw pointer that the tests hand to AddElement and do not delete. The selected argument
// sets only the element's own state: no selection group exists until the document rebuilds one.
CElement* newOutline(int layer, bool selected)
{
    CRectD* r = new CRectD(10, 10, 20, 20);
    r->SetLayer(layer);
    r->SetSelectable(TRUE);
    r->SetSelected(selected);
    return r;
}

// Has to return void, because ASSERT macros leave the function with a plain return. A failed
// ASSERT ends only this helper, and the calling test goes on.
void expectNewDesign(CZuvoDoc* doc)
{
    // The order of the three entries is part of the check: frame first, then two point markers,
    // both at (50, 50), the centre of the 100 by 100 frame.
    CDudList* guides = doc->GetAuxList();
    ASSERT_EQ(guides->GetCount(), 3);
    CRectD* frame = DYNAMIC_DOWNCAST(CRectD, guides->GetAtIndex(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_POINT(frame->BottomLeft(), 0, 0);
    EXPECT_POINT(frame->TopRight(), 100, 100);
    EXPECT_EQ(frame->GetColor(), 240u);
    EXPECT_TRUE(frame->GetKind() & 0x0004);
    const UINT colours[] = {250, 243};
    for (int i = 1; i <= 2; i++) {
        CElePoint* marker = DYNAMIC_DOWNCAST(CElePoint, guides->GetAtIndex(i));
        ASSERT_NE(marker, nullptr);
        EXPECT_POINT(marker->GetPoint(), 50, 50);
        EXPECT_EQ(marker->GetColor(), colours[i - 1]);
        EXPECT_TRUE(marker->GetKind() & 0x0002);
    }
    // The conditional binds more loosely than the bitwise or, so layer 1 must be both visible and
    // current, and each other layer visible and nothing else.
    for (int i = 0; i < kLayerCount; i++)
        EXPECT_EQ(doc->GetLayerWords()[i], i == 1 ? kLayerVisible | kLayerCurrent : kLayerVisible) << i;
    EXPECT_EQ(doc->GetCurrentLayer(), 1);
    // A design without elements or stitch objects has null lists, not empty ones, so code that
    // reads them must test the pointer first.
    EXPECT_EQ(doc->GetEleList(), nullptr);
    EXPECT_EQ(doc->GetStiList(), nullptr);
    EXPECT_EQ(doc->GetUndoRing()->capacity, 20);
    EXPECT_STREQ((const char*)doc->GetTitle(), "Design1 (100.00, 100.00)[0][0]");
    EXPECT_EQ(doc->GetColorTable()[0].rgb, palDefaultThreadColors(NULL)[0]);
}
} // namespace

TEST(DesignDocument, ANewDesignWithoutAView)
{
    auto doc = detachedDesign();
    expectNewDesign(doc.get());
    EXPECT_EQ(doc->GetFirstView(), nullptr);
    // The parameter block comes back as a heap copy that the caller releases with free. The exact
    // byte count is checked, so a change to the block's size shows up here.
    uint32_t size = 0;
    void* params = NULL;
    EXPECT_EQ(dsgGetParamBlob(doc->GetDesignData(), &size, &params), 1);
    EXPECT_EQ(size, 2356u);
    free(params);
}

TEST(DesignDocument, StartAndEndPointsByMode)
{
    // Each row stores points in the design record, updates the title and reads the points back. In
    // mode 0 the expected point is ((10 + 30) / 2, (10 + 40) / 2) = (20, 25). In mode 3 an end at
    // (30.1, 40.1) snaps to the last exit at (30, 40), while (70, 80) is too far off and stays. A
    // start at x = 120 lies beyond the 100 mm width and sends both points to the centre, even
    // though the end was inside.
    struct Case {
        const char* name;
        int mode;
        bool stitches;
        float start[2], end[2]; // stored before the title is updated
        float wantStart[2], wantEnd[2];
    };
    // The stitches run from (10, 10) to (30, 40); extents (10, 10)..(30, 40).
    const Case cases[] = {
        {"centre of the extents", 0, true, {0, 0}, {0, 0}, {20, 25}, {20, 25}},
        {"design centre", 1, true, {0, 0}, {0, 0}, {50, 50}, {50, 50}},
        {"design centre, no stitches", 1, false, {0, 0}, {0, 0}, {50, 50}, {50, 50}},
        {"first entry and last exit", 2, true, {0, 0}, {0, 0}, {10, 10}, {30, 40}},
        {"user points kept", 3, true, {5, 6}, {70, 80}, {5, 6}, {70, 80}},
        {"user end snaps to the last exit", 3, true, {5, 6}, {30.1f, 40.1f}, {5, 6}, {30, 40}},
        {"user start outside the design", 3, true, {120, 6}, {70, 80}, {50, 50}, {50, 50}},
        {"user points without stitches stay", 3, false, {5, 6}, {70, 80}, {5, 6}, {70, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each row keeps the points and stitches of one case out of the next.
        auto doc = detachedDesign();
        if (c.stitches)
            doc->AddStitchObject(makeStitch({10, 10, 30, 40}));
        DesignData* d = doc->GetDesignData();
        d->startEndMode = (uint8_t)c.mode;
        d->startX = c.start[0];
        d->startY = c.start[1];
        d->endX = c.end[0];
        d->endY = c.end[1];
        // Besides the title, this call works out the start and end points from the mode and writes
        // them to the record, so it must run before they are read.
        doc->UpdateTitle();
        float sx, sy, ex, ey;
        dsgGetStartPoint(d, &sx, &sy);
        dsgGetEndPoint(d, &ex, &ey);
        EXPECT_NEAR(sx, c.wantStart[0], 1e-4);
        EXPECT_NEAR(sy, c.wantStart[1], 1e-4);
        EXPECT_NEAR(ex, c.wantEnd[0], 1e-4);
        EXPECT_NEAR(ey, c.wantEnd[1], 1e-4);
        // Two points in one stitch object give the [2][1] suffix; the rows without stitches would
        // not match it.
        if (c.stitches) {
            EXPECT_STREQ((const char*)doc->GetTitle(), "Design1 (100.00, 100.00)[2][1]");
        }
    }
}

TEST(DesignDocument, DesignNameFromTheTitle)
{
    struct Case {
        const char* title;
        const char* name;
    };
    // Only a trailing size and counts suffix is cut, not everything from the first bracket: "My
    // (old) design (10.00, 20.00)[5][1]" keeps its "(old)", and "a(b", which has no such suffix,
    // stays whole.
    const Case cases[] = {
        {"Rose (100.00, 100.00)[0][0]", "Rose"},
        {"My (old) design (10.00, 20.00)[5][1]", "My (old) design"},
        {"Name(2) (10.00, 10.00)[0][0]", "Name(2)"},
        {"a(b", "a(b"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CZuvoDoc> doc(CZuvoDoc::CreateDetached());
        doc->SetTitle(c.title);
        // The call passes no length, so the buffer has to be large enough for the name.
        char name[256];
        doc->GetDesignFileName(name);
        EXPECT_STREQ(name, c.name) << c.title;
    }
    auto doc = detachedDesign();
    // A path name in the design record takes precedence: the title still starts with "Design1",
    // yet the name returned is "Tulip".
    dsgSetPathName(doc->GetDesignData(), "Tulip");
    char name[256];
    doc->GetDesignFileName(name);
    EXPECT_STREQ(name, "Tulip");
}

TEST(DesignDocument, SelectableFlagsAndTheSelectionGroup)
{
    auto doc = detachedDesign();
    // Layer 1 is the current layer of a new design. The four outlines cover the current layer,
    // another visible layer, a layer number out of range and a layer about to be hidden.
    CElement* onCurrent = newOutline(1, true);
    CElement* onOther = newOutline(2, true);
    CElement* layer120 = newOutline(120, false);
    CElement* hidden = newOutline(5, true);
    for (CElement* e : {onCurrent, onOther, layer120, hidden})
        doc->AddElement(e);
    // Clears only the visible bit and leaves the rest of the layer word alone. It must come before
    // UpdateSelectable, which goes by these words.
    doc->GetLayerWords()[5] &= ~kLayerVisible;

    EXPECT_TRUE(doc->UpdateSelectable());
    // A layer number that is too high is pulled down to 99. The element is selectable there
    // although layer 1 is current, so being selectable does not depend on the current layer.
    EXPECT_EQ(layer120->GetLayer(), 99);
    EXPECT_TRUE(layer120->IsSelectable());
    EXPECT_FALSE(hidden->IsSelectable());
    EXPECT_FALSE(hidden->IsSelected());
    // Being selected is stricter: the element on layer 2 is on a visible layer but not on the
    // current one, so it loses both its selected state and its selection marks.
    EXPECT_FALSE(onOther->IsSelected());
    EXPECT_EQ(onOther->GetFlags() & kSelectionMarks, 0);

    // UpdateSelectable has rebuilt the group as well. A single selected element still gets a group
    // of its own, unlike in GetSelectedStitches.
    CEleGroup* group = doc->GetSelection();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMemberCount(), 1);
    EXPECT_EQ(group->GetFirstMember(), onCurrent);
    EXPECT_EQ(onCurrent->GetFlags() & kSelectionMarks, kSelectionMarks);
    EXPECT_TRUE(group->GetFlags() & 0x0008);

    // The result tells whether anything was deselected, so the second call below gives false. The
    // group goes away, but its member stays alive in the document.
    EXPECT_TRUE(doc->DeselectAll());
    EXPECT_EQ(doc->GetSelection(), nullptr);
    EXPECT_FALSE(onCurrent->IsSelected());
    EXPECT_EQ(onCurrent->GetFlags() & 0x0200, 0);
    EXPECT_FALSE(doc->DeselectAll());
    // With nothing selected there is no group to build, which is reported as -1.
    EXPECT_EQ(doc->RebuildSelection(), -1);

    // Elements marked selected without a rebuilt selection group are cleared as well: with no
    // group at all, and beside the members of a group.
    layer120->SetSelected(TRUE);
    EXPECT_TRUE(doc->DeselectAll());
    EXPECT_FALSE(layer120->IsSelected());
    onCurrent->SetSelected(TRUE);
    doc->RebuildSelection();
    // Marked after the rebuild, so this element is selected but not a member of the group.
    // Clearing only the group's members would miss it.
    layer120->SetSelected(TRUE);
    EXPECT_TRUE(doc->DeselectAll());
    EXPECT_FALSE(onCurrent->IsSelected());
    EXPECT_FALSE(layer120->IsSelected());
    EXPECT_FALSE(doc->DeselectAll());
}

// GetSelectedStitches has three kinds of result: null for no selection, the object itself when one
// is selected, and a new group when there are several. Only the group belongs to the caller; a
// single object is still the document's and must not be deleted.
TEST(DesignDocument, SelectedStitchObjects)
{
    auto doc = detachedDesign();
    EXPECT_EQ(doc->GetSelectedStitches(), nullptr);
    CStitch* a = makeStitch({1, 1, 2, 2});
    CStitch* b = makeStitch({3, 3, 4, 4});
    for (CStitch* s : {a, b}) {
        s->SetSelectable(TRUE);
        doc->AddStitchObject(s);
    }
    EXPECT_EQ(doc->GetSelectedStitches(), nullptr);
    a->SetSelected(TRUE);
    EXPECT_EQ(doc->GetSelectedStitches(), a);

    b->SetSelected(TRUE);
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, doc->GetSelectedStitches());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMemberCount(), 2);
    // The members still belong to the document and are used again below, so they are taken out
    // before the temporary group is deleted.
    group->RemoveAllMembers();
    delete group;

    // The list is made for the caller, who deletes it; the same goes for the bounds rectangle
    // below.
    std::unique_ptr<CDudList> list(doc->GetSelectedStitchList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);

    // The bounds enclose both objects: (1, 1)..(2, 2) and (3, 3)..(4, 4) give (1, 1)..(4, 4).
    std::unique_ptr<CRectD> bounds(doc->GetSelectionBounds());
    ASSERT_NE(bounds, nullptr);
    EXPECT_POINT(bounds->BottomLeft(), 1, 1);
    EXPECT_POINT(bounds->TopRight(), 4, 4);

    EXPECT_TRUE(doc->DeselectAllStitches());
    EXPECT_FALSE(doc->DeselectAllStitches());
}

TEST(DesignDocument, ReplacingAStitchObjectMovesItsLinks)
{
    auto doc = detachedDesign();
    CElement* outline = newOutline(1, false);
    doc->AddElement(outline);
    CStitch* old = makeStitch({1, 1, 2, 2});
    doc->AddStitchObject(old);
    // The link is stored at both ends, so each side is attached by hand. The replacement has to
    // redirect both: the outline must point to the new object and the new object back to the
    // outline.
    old->AttachObject(outline);
    outline->AttachObject(old);
    CStitch* fresh = makeStitch({1, 1, 3, 3});

    EXPECT_TRUE(doc->ReplaceStitchObject(old, fresh));
    EXPECT_EQ(doc->GetStiList()->GetHead(), fresh);
    EXPECT_EQ(outline->GetAttachedList()->GetHead(), fresh);
    // The qualified name calls the CElement version directly, whatever CStitch declares under the
    // same name.
    ASSERT_NE(fresh->CElement::GetAttachedList(), nullptr);
    EXPECT_EQ(fresh->CElement::GetAttachedList()->GetHead(), outline);
    EXPECT_EQ(old->CElement::GetAttachedList(), nullptr);
    // Once replaced, the old object is in neither the document's list nor the outline's links, so
    // the caller has to delete it.
    delete old;

    auto empty = detachedDesign();
    EXPECT_FALSE(empty->ReplaceStitchObject(old, fresh));
}

TEST(DesignDocument, ImportTakesTheSourceList)
{
    auto doc = detachedDesign();
    EXPECT_EQ(doc->InitFromImport(NULL), -1);

    // This source never runs OnNewDocument, so it starts with neither an element list nor a design
    // frame. The two are added one at a time to reach each refusal.
    std::unique_ptr<CZuvoDoc> source(CZuvoDoc::CreateDetached());
    EXPECT_EQ(doc->InitFromImport(source.get()), -1); // no element list

    source->AddElement(newOutline(1, false));
    EXPECT_EQ(doc->InitFromImport(source.get()), -1); // no design frame
    // A refused import leaves the source as it was: its element list has not been taken.
    EXPECT_NE(source->GetEleList(), nullptr);

    source->GetAuxList()->AddTail(new CRectD(0, 0, 60, 30));
    CDudList* list = source->GetEleList();
    // Here 0 is not a failure: the import is done, and only the view is lacking. The -1 results
    // above are the refusals.
    EXPECT_EQ(doc->InitFromImport(source.get()), 0); // no view
    // The list itself moves, not a copy, and the source's pointer becomes null so that the two
    // documents do not share it. The target's frame takes the 60 by 30 size of the source's frame.
    EXPECT_EQ(doc->GetEleList(), list);
    EXPECT_EQ(source->GetEleList(), nullptr);
    EXPECT_POINT(frameOf(doc.get())->TopRight(), 60, 30);
}

TEST(DesignDocument, UndoAndRedoOfTheLists)
{
    auto doc = detachedDesign();
    doc->AddElement(newOutline(1, false));
    CDudList* before = doc->GetEleList();
    CElement* first = (CElement*)before->GetHead();

    // Clears the flag so that the next call can be seen to set it. With no undo flags, PushUndo
    // marks the document modified but records no step.
    doc->SetModified(0);
    EXPECT_EQ(doc->PushUndo(0, 0), 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoRing()->count, 0);

    // The step must be pushed before the change, since it stores the state to go back to: one
    // element here, against two after AddElement.
    doc->PushUndo(0, kUndoLists);
    doc->AddElement(newOutline(1, false));
    EXPECT_TRUE(doc->Undo());
    ASSERT_NE(doc->GetEleList(), nullptr);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
    // Undo puts the stored copy in place and keeps the replaced lists for Redo. An element pointer
    // taken before the undo is therefore no longer in the document's list, until Redo brings the
    // original list back.
    EXPECT_NE(doc->GetEleList()->GetHead(), first); // the copy made by the step
    EXPECT_FALSE(doc->Undo());

    EXPECT_TRUE(doc->Redo());
    EXPECT_EQ(doc->GetEleList(), before); // the lists of before the undo, not copies
    EXPECT_EQ(doc->GetEleList()->GetCount(), 2);
    EXPECT_EQ(doc->GetEleList()->GetHead(), first);
    EXPECT_FALSE(doc->Redo());
}

TEST(DesignDocument, UndoOfTheDesignSize)
{
    auto doc = detachedDesign();
    doc->PushUndo(0, kUndoSize);
    // Asking for the size also records the lists, because the size shows in two places: the design
    // record and the frame rectangle, which is an entry of the aux list.
    EXPECT_TRUE(doc->GetUndoRing()->slots[0].flags & kUndoLists);
    dsgSetDesignSize(doc->GetDesignData(), 200, 150);
    // Both places are changed by hand to keep them in step. The frame is looked up afresh after
    // Undo and Redo, as either may put another frame object in the list.
    frameOf(doc.get())->SetRect(0, 0, 200, 150);
    EXPECT_TRUE(doc->Undo());
    float w, h;
    dsgGetDesignSize(doc->GetDesignData(), &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_POINT(frameOf(doc.get())->TopRight(), 100, 100);
    EXPECT_TRUE(doc->Redo());
    EXPECT_POINT(frameOf(doc.get())->TopRight(), 200, 150);
}

TEST(DesignDocument, AnEngineRecordGivesTheBackgroundImage)
{
    auto doc = detachedDesign();
    EXPECT_EQ(doc->SetBackImageFromDesignRecord(NULL), 0);
    // Zeroed memory gives every field not set below the value 0. The record only borrows the pixel
    // array on the stack, so freeing the record at the end is enough.
    DesignRecord* record = (DesignRecord*)calloc(1, sizeof(DesignRecord));
    uint8_t pixels[20 * 10];
    memset(pixels, 7, sizeof pixels);
    // Sets each field that the cases vary, so no bad value of one case is left over for the next.
    auto setRecord = [&](int w, int h, float dw, float dh, int rx) {
        record->image = pixels;
        record->imageWidth = w;
        record->imageHeight = h;
        record->width = dw; // tenths of a millimetre
        record->height = dh;
        record->imageResX = rx;
        record->imageResY = rx;
        record->imagePaletteCount = 1;
        record->imagePalette[0] = 200;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Bad {
        const char* name;
        int w, h;
        float dw, dh;
        int rx;
    };
    // The row with the infinite width brings its own resolution, so it must be refused even where
    // no resolution has to be derived from the size. The 10001 pixel row claims far more pixels
    // than the 200 in the array, so the refusal has to come before any are read.
    const Bad bad[] = {
        {"design width not a number", 20, 10, nan, 100, 0},
        {"design height 0", 20, 10, 200, 0, 0},
        {"infinite design width", 20, 10, std::numeric_limits<float>::infinity(), 100, 5000},
        {"image side 0", 0, 10, 200, 100, 0},
        {"image side above 10000", 10001, 10, 200, 100, 0},
    };
    for (const Bad& b : bad) {
        setRecord(b.w, b.h, b.dw, b.dh, b.rx);
        EXPECT_EQ(doc->SetBackImageFromDesignRecord(record), 0) << b.name;
        // A refused image and one stored without a view both return 0, so only the stored width
        // tells them apart. Starting at -1 shows that the getter wrote the 0. Outputs that are not
        // wanted may be null.
        int w = -1;
        dsgGetBackImage(doc->GetDesignData(), &w, NULL, NULL, NULL, NULL);
        EXPECT_EQ(w, 0) << b.name;
    }
    // 20 pixels over 20 mm: 1000 pixels per metre, filled in from the sizes.
    setRecord(20, 10, 200, 100, 0);
    EXPECT_EQ(doc->SetBackImageFromDesignRecord(record), 0); // stored, but no view to show it
    int w, h, rx, ry, tw, th;
    dsgGetBackImage(doc->GetDesignData(), &w, &h, &rx, &ry, NULL);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(rx, 1000);
    EXPECT_EQ(ry, 1000);
    // The last two outputs are the target size, here the whole image, 20 by 10.
    dsgGetBackImagePlacement(doc->GetDesignData(), NULL, NULL, NULL, NULL, NULL, NULL, &tw, &th);
    EXPECT_EQ(tw, 20);
    EXPECT_EQ(th, 10);
    EXPECT_EQ(doc->GetDesignData()->palette[0], 200);
    free(record);
}

TEST(DesignDocument, ServesTheStitchObjectsFromItsDesignRecord)
{
    auto doc = detachedDesign();
    // Calls go through the CStitchDoc base, the interface the stitch objects use, and must give
    // the same lists and size as the document itself.
    CStitchDoc* host = doc.get();
    EXPECT_EQ(host->GetStiList(), doc->GetStiList());
    EXPECT_EQ(host->GetAuxList(), doc->GetAuxList());
    float w = 0, h = 0;
    host->GetDesignSize(&w, &h);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_FLOAT_EQ(h, 100);

    // A thread colour takes only its colour: the name stays.
    snprintf(doc->GetColorTable()[3].name, sizeof doc->GetColorTable()[3].name, "Ruby");
    host->SetThreadColor(3, RGB(1, 2, 3));
    EXPECT_EQ(host->GetThreadColor(3), RGB(1, 2, 3));
    EXPECT_STREQ(doc->GetColorTable()[3].name, "Ruby");
    host->SetThreadColor(40, RGB(4, 5, 6)); // clamped to the last
    EXPECT_EQ(host->GetThreadColor(31), RGB(4, 5, 6));
    // Writing and reading treat a bad index differently: a write to 40 lands on entry 31, while a
    // read of 32 gives 0 instead of the last colour.
    EXPECT_EQ(host->GetThreadColor(32), 0u);

    StitchBackImage image;
    EXPECT_FALSE(host->GetBackImage(&image));
    // Without an image the pixel pointer is null too, so a caller can test either the result or
    // the pointer.
    EXPECT_EQ(image.pixels, nullptr);

    DesignRecord* record = (DesignRecord*)calloc(1, sizeof(DesignRecord));
    uint8_t pixels[20 * 10];
    // Each pixel holds its own index, so finding 199 in the last one shows that the whole image
    // came through in order.
    for (int i = 0; i < 200; i++)
        pixels[i] = (uint8_t)i;
    record->image = pixels;
    record->imageWidth = 20;
    record->imageHeight = 10;
    record->width = 200;
    record->height = 100;
    record->imagePaletteCount = 2;
    record->imagePalette[0] = 200;
    // Two colours of three bytes cover bytes 0 to 5; byte 4 belongs to the second, which shows
    // that more than the first colour is copied.
    record->imagePalette[4] = 90;
    doc->SetBackImageFromDesignRecord(record);
    // The record is freed before the image is asked for, so the document must have taken what it
    // needs from it.
    free(record);
    ASSERT_TRUE(host->GetBackImage(&image));
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
    EXPECT_EQ(image.resX, 1000);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.pixels[199], 199);
    EXPECT_EQ(image.dstW, 20);
    EXPECT_EQ(image.dstH, 10);
    // Room for 256 colours of three bytes.
    BYTE palette[768];
    host->GetPalette(palette);
    EXPECT_EQ(palette[0], 200);
    EXPECT_EQ(palette[4], 90);
}

// Adds nothing to DesignAppTest; the name of its own keeps the tests that need a view in a
// separate suite.
class DesignDocumentWithView : public DesignAppTest
{
};

TEST_F(DesignDocumentWithView, ANewDesignInItsFrame)
{
    CZuvoView* view = NULL;
    CZuvoDoc* doc = openDesign(&view);
    ASSERT_NE(doc, nullptr);
    // The same checks as for the detached document: having a view must not change what a new
    // design contains.
    expectNewDesign(doc);
    ASSERT_NE(view, nullptr);
    double w, h;
    view->GetDesignSize(&w, &h);
    EXPECT_EQ(w, 100);
    // Opening a design asks the frame for the select tool exactly once.
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_SELECT), 1);
}

TEST_F(DesignDocumentWithView, FiltersOfTheView)
{
    CZuvoView* view = NULL;
    CZuvoDoc* doc = openDesign(&view);
    ASSERT_NE(view, nullptr);
    CStitch* s[5];
    for (int i = 0; i < 5; i++) {
        s[i] = makeStitch({1.0 + i, 1, 2.0 + i, 2});
        doc->AddStitchObject(s[i]);
    }
    view->SetStitchFilter(2);
    doc->UpdateSelectable();
    // Filter 2 leaves two objects between those it keeps: of indices 0 to 4, only 0 and 3 stay
    // selectable.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(s[i]->IsSelectable(), i == 0 || i == 3) << i;
    // The list is new and belongs to the caller. When no object passes, the result is null and not
    // an empty list, as the checks further down show.
    std::unique_ptr<CDudList> kept(doc->GetFilteredStitches());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetCount(), 2);

    // Stitches hidden: nothing is selectable and nothing is kept.
    view->SetStitchFilter(256);
    view->SetDisplayMode(kViewShowOutlines);
    doc->UpdateSelectable();
    for (CStitch* x : s)
        EXPECT_FALSE(x->IsSelectable());
    EXPECT_EQ(doc->GetFilteredStitches(), nullptr);

    // Outlines hidden: no element is selectable.
    CElement* e = newOutline(1, true);
    doc->AddElement(e);
    view->SetDisplayMode(kViewShowStitches);
    // RebuildSelection refreshes the selectable flags itself: without a call to UpdateSelectable,
    // the outline added as selected is neither selectable nor selected afterwards.
    EXPECT_EQ(doc->RebuildSelection(), -1);
    EXPECT_FALSE(e->IsSelectable());
    EXPECT_FALSE(e->IsSelected());

    // Filters 4..32 keep a family; the manual family has no object here.
    view->SetDisplayMode(6);
    view->SetStitchFilter(4);
    doc->UpdateSelectable();
    EXPECT_EQ(doc->GetFilteredStitches(), nullptr);
}

TEST_F(DesignDocumentWithView, ColourEntries)
{
    CZuvoView* view = NULL;
    CZuvoDoc* doc = openDesign(&view);
    ASSERT_NE(view, nullptr);
    ThreadColor c = {};
    c.rgb = RGB(1, 2, 3);
    strcpy(c.name, "Moss");
    // The index is clamped, so 40 changes entry 31. Name and colour are both taken, and the view's
    // separate colour table is updated along with the document's.
    doc->SetColorEntry(40, &c);
    EXPECT_EQ(doc->GetColorTable()[31].rgb, RGB(1, 2, 3));
    EXPECT_STREQ(doc->GetColorTable()[31].name, "Moss");
    EXPECT_EQ(view->GetColorTable()[31], RGB(1, 2, 3));
    // A null entry puts the default thread colour back.
    doc->SetColorEntry(3, NULL);
    EXPECT_EQ(doc->GetColorTable()[3].rgb, palDefaultThreadColors(NULL)[3]);

    CPointD start;
    doc->SetStartPoint(CPointD(1, 1));
    // The point just set is not kept: in a new design the start point still reads as the centre of
    // the 100 by 100 mm area.
    EXPECT_POINT(doc->GetStartPoint(start), 50, 50);
}

TEST_F(DesignDocumentWithView, BackgroundImageFromABitmap)
{
    CZuvoView* view = NULL;
    CZuvoDoc* doc = openDesign(&view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->SetBackImageFromBitmap(NULL), -1);

    uint8_t rgb[3 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // A picture of 40 by 20 pixels with four colours, filled with colour index 2, which is the
    // value looked for in the stored pixels below.
    HBITMAP bitmap = dibCreate8Bit(40, 20, rgb, 4, 2);
    ASSERT_NE(bitmap, nullptr);
    // Drops the messages sent while the design was opened, so that the later count covers only
    // those caused by the image.
    frame->m_messages.clear();
    // The picture's resolution is that of the last packed DIB converted: a header of 4000 pixels
    // per metre read (its missing rows refuse the rest).
    BITMAPINFOHEADER header = {sizeof header, 40, 20, 1, 8, BI_RGB, 0, 4000, 4000, 0, 0};
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE, sizeof header);
    memcpy(GlobalLock(packed), &header, sizeof header);
    GlobalUnlock(packed);
    EXPECT_EQ(dibPackedToRgb(packed, NULL, NULL), nullptr);
    GlobalFree(packed);
    EXPECT_EQ(doc->SetBackImageFromBitmap(bitmap), 1);
    const int screen = 4000;
    float w, h;
    dsgGetDesignSize(doc->GetDesignData(), &w, &h);
    // The design takes the picture's physical size: 40 pixels at 4000 per metre are 10 mm, and 20
    // pixels are 5 mm.
    EXPECT_NEAR(w, 40 * 1000.0 / screen, 1e-3);
    EXPECT_NEAR(h, 20 * 1000.0 / screen, 1e-3);
    int iw, ih, rx, ry;
    uint8_t* pixels = NULL;
    // The pixels come back as a heap copy, which the caller frees after each read.
    dsgGetBackImage(doc->GetDesignData(), &iw, &ih, &rx, &ry, &pixels);
    EXPECT_EQ(iw, 40);
    EXPECT_EQ(ih, 20);
    EXPECT_EQ(rx, screen);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 2);
    free(pixels);
    EXPECT_EQ(doc->GetDesignData()->palette[3], 40);
    ASSERT_NE(doc->GetBkImage(), nullptr);
    int tw = 0;
    dsgGetBackImagePlacement(doc->GetDesignData(), NULL, NULL, NULL, NULL, NULL, NULL, &tw, NULL);
    EXPECT_EQ(tw, 40); // the design size in floats still holds every column
    EXPECT_EQ(doc->GetBkImage()->GetWidth(), tw);
    EXPECT_EQ(doc->GetBkImage()->GetOwnerView(), view);
    // The view's table holds the 32 thread colours first and the image palette from entry 32 on,
    // so entry 33 is the second palette colour.
    EXPECT_EQ(view->GetColorTable()[33], RGB(40, 50, 60));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
    // SetBackImageFromBitmap takes over the bitmap handle, so a caller must not use or delete it
    // afterwards. GetObjectType gives 0 for a handle that is no longer valid.
    EXPECT_EQ(GetObjectType(bitmap), 0u); // deleted

    // Pixels written at the placement's source corner.
    const uint8_t two[2] = {9, 9};
    const uint8_t pal[3] = {1, 2, 3};
    // Each of the four calls spoils one argument: width, colour count, pixels, palette. All are
    // refused with -1.
    EXPECT_EQ(doc->SetBackImagePixels(two, 0, 1, pal, 1), -1);
    EXPECT_EQ(doc->SetBackImagePixels(two, 2, 1, pal, 0), -1);
    EXPECT_EQ(doc->SetBackImagePixels(NULL, 2, 1, pal, 1), -1);
    EXPECT_EQ(doc->SetBackImagePixels(two, 2, 1, NULL, 1), -1);

    // Undo of the background image.
    doc->PushUndo(0, kUndoBackImage);
    EXPECT_EQ(doc->SetBackImagePixels(two, 2, 1, pal, 1), 0);
    dsgGetBackImage(doc->GetDesignData(), NULL, NULL, NULL, NULL, &pixels);
    EXPECT_EQ(pixels[0], 9);
    free(pixels);
    EXPECT_EQ(view->GetColorTable()[32], RGB(1, 2, 3));
    EXPECT_TRUE(doc->Undo());
    dsgGetBackImage(doc->GetDesignData(), NULL, NULL, NULL, NULL, &pixels);
    EXPECT_EQ(pixels[0], 2);
    free(pixels);
    EXPECT_EQ(view->GetColorTable()[32], RGB(10, 20, 30));
    ASSERT_NE(doc->GetBkImage(), nullptr);
    EXPECT_TRUE(doc->Redo());
    dsgGetBackImage(doc->GetDesignData(), NULL, NULL, NULL, NULL, &pixels);
    EXPECT_EQ(pixels[0], 9);
    free(pixels);
}

TEST(DesignDocument, BackgroundImageWithoutAView)
{
    auto doc = detachedDesign();
    uint8_t rgb[3] = {1, 2, 3};
    HBITMAP bitmap = dibCreate8Bit(40, 20, rgb, 1, 0);
    // The result is 0 for want of a view, yet the bitmap is deleted and the design size is set all
    // the same.
    EXPECT_EQ(doc->SetBackImageFromBitmap(bitmap), 0);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    float w, h;
    dsgGetDesignSize(doc->GetDesignData(), &w, &h);
    // The resolution is shared state that an earlier test in the same run may have set, so the
    // expected width is worked out from the current value: 10 mm at 4000 pixels per metre, about
    // 6.77 mm at 5906, which is 150 dpi.
    int rx = 0;
    bkimageGetResolution(&rx, NULL); // the last converted picture's, 150 dpi before any
    EXPECT_NEAR(w, 40 * 1000.0 / (rx > 0 ? rx : 5906), 1e-3); // set before the view is needed
    EXPECT_EQ(doc->GetBkImage(), nullptr);
    const uint8_t px[1] = {0};
    // The arguments are valid; the call is refused because the document has no background image to
    // write to.
    EXPECT_EQ(doc->SetBackImagePixels(px, 1, 1, rgb, 1), -1);
    EXPECT_EQ(doc->RebuildBackImage(), 0);
}

TEST(DesignDocument, CurrentColourAndSummary)
{
    auto doc = detachedDesign();
    CElement* outline = newOutline(1, true);
    outline->SetColor(5);
    doc->AddElement(outline);
    CStitch* stitch = makeStitch({1, 1, 2, 2, 3, 3});
    stitch->SetColor(4);
    stitch->SetSelected(TRUE);
    doc->AddStitchObject(stitch);
    // Selected like the other one but on layer 7, which is hidden below, so it has to keep colour
    // 4.
    CStitch* hidden = makeStitch({1, 1, 2, 2}, 7);
    hidden->SetColor(4);
    hidden->SetSelected(TRUE);
    doc->AddStitchObject(hidden);
    doc->GetLayerWords()[7] &= ~kLayerVisible;

    // Without a view the current colour is 0.
    EXPECT_TRUE(doc->ApplyCurrentColor());
    EXPECT_EQ(outline->GetColor(), 0u);
    EXPECT_EQ(stitch->GetColor(), 0u);
    EXPECT_EQ(hidden->GetColor(), 4u);
    // Recolouring the outline and the stitch object together makes one undo step, not one for
    // each.
    EXPECT_EQ(doc->GetUndoRing()->count, 1);
    void* summary = NULL;
    // The runs are the recoloured object with colour 0 and the hidden one with colour 4, so the
    // block has 100 + 2 * 9 = 118 bytes. The caller frees it.
    EXPECT_EQ(dsgGetSummaryBlob(doc->GetDesignData(), &summary), 100 + 2 * 9); // two colour runs
    free(summary);

    // Nothing left to change: the step is recorded all the same.
    doc->SetModified(0);
    EXPECT_FALSE(doc->ApplyCurrentColor());
    EXPECT_EQ(doc->GetUndoRing()->count, 2);
    EXPECT_TRUE(doc->IsModified());
    // The result is the number of stitch points, 3 + 2 = 5: the object on the hidden layer counts,
    // the outline does not.
    EXPECT_EQ(doc->StoreDesignSummary(), 5);
}
