/*
 * Runs a three-step command from its view constructor: measure the target, clone and measure the
 * emblem, then scale, centre and insert it. The steps hand their results on through targetBox,
 * emblemExtent and emblem, so they must run in that order, and a false result stops the chain. The
 * emblem belongs to the command until the document takes it, at which point the pointer is
 * cleared. Each refusal comes before the undo step, so a failed run adds nothing to the document.
 */
#include "letteringtool/emblemcmd.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "engine/records/node.h"
#include "lettering/chargroup.h"
#include "ornaments/emblemcurrent.h"
#include "stitches/glue.h"
#include "stitches/zuvotodud.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CCmd3EmblemOn, CCmd3, 1)

namespace
{
const WORD kKindEmblem = 0x80;
const unsigned kUndoElements = 8;
// A side shorter than this has no extent: it neither gives an aspect nor a scale.
const double kNoExtent = 1e-7;

// Deletes the emblem's clone list: the clones with it, or only the list when they were taken.
void freeList(CDudList* list, bool withMembers)
{
    if (list == nullptr)
        return;
    if (withMembers)
        list->DeleteAll();
    else
        list->RemoveAll();
    delete list;
}
} // namespace

CCmd3EmblemOn::CCmd3EmblemOn() : emblem(nullptr) {}

CCmd3EmblemOn::CCmd3EmblemOn(CZuvoView* owner) : CCmd3(owner), emblem(nullptr)
{
    // The short circuit matters: TakeEmblem clones nothing unless there is a target, and
    // PlaceEmblem relies on a non-null emblem with a measured extent.
    if (MeasureSelection() && TakeEmblem())
        PlaceEmblem();
    // After a successful placement emblem is already null, so this delete does nothing and the
    // document keeps the element.
    delete emblem;
    emblem = nullptr;
}

CCmd3EmblemOn::~CCmd3EmblemOn()
{
    delete emblem;
}

bool CCmd3EmblemOn::MeasureSelection()
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == nullptr)
        return false;
    CElement* stitches = doc->GetSelectedStitches();
    if (stitches == nullptr)
        return false;
    CRectD* box = stitches->GetBoundingBox();
    bool boxed = box != nullptr;
    // The box is copied by value because the group that owns it may be released a few lines
    // further down.
    targetBox = boxed ? *box : CRectD();
    // Several stitch objects come in a group of the document's making: it only borrows them.
    CEleGroup* made = dynamic_cast<CEleGroup*>(stitches);
    if (made != nullptr && dynamic_cast<CEleCharGrp*>(stitches) == nullptr)
        CEleGroup::DeleteSharing(made);
    if (CEleGroup* outlines = doc->GetSelection())
        if (CRectD* outlineBox = outlines->GetBoundingBox()) {
            // Union writes into targetBox, so the stitch box is passed from a separate copy.
            CRectD stitchBox = targetBox;
            if (boxed)
                targetBox.Union(&stitchBox, outlineBox);
            else
                targetBox = *outlineBox;
        }
    if (targetBox.IsEmpty()) {
        appMessageBeep(MB_ICONQUESTION);
        return false;
    }
    return true;
}

bool CCmd3EmblemOn::TakeEmblem()
{
    CDudList* list = emblemCloneCurrent();
    if (list == nullptr || list->IsEmpty()) {
        freeList(list, true);
        return false;
    }
    // One clone is used directly and the list is just its carrier; several clones are wrapped in a
    // group built on the list, which must then not be freed separately.
    bool single = list->GetCount() == 1;
    emblem = single ? (CElement*)list->GetHead() : new CEleGroup(list);
    CRectD* box = emblem->ComputeBoundingBox();
    bool measured = false;
    if (box != nullptr) {
        // The extent as the stitch engine sees the outlines: y flipped about the box's height.
        double height = box->Height();
        ItemList* nodes = nodeListNew(nullptr);
        for (POSITION pos = list->GetHeadPosition(); nodes != nullptr && pos != nullptr;) {
            CElement* e = (CElement*)list->GetNext(pos);
            e->ComputeBoundingBox();
            convElementAppend(e, nodes, height);
        }
        EngRect r;
        if (nodes != nullptr && nodeListBounds(nodes, nullptr, &r)) {
            // The engine bounds are in tenths with y running the other way. With height 20, an
            // r.top of 0 and an r.bottom of 150 become 20 and 5, so the extent spans 5 to 20.
            emblemExtent.SetRect(r.left / 10.0, (10.0 * height - r.bottom) / 10.0, r.right / 10.0,
                                 (10.0 * height - r.top) / 10.0);
            emblemExtent.Normalize();
            measured = true;
        }
        nodeListFree(nodes, glueFreeNode);
    }
    // When measured, the single clone lives on in emblem and the list alone goes. Otherwise
    // DeleteAll has already destroyed the clone, which is why emblem is not deleted again below.
    if (single)
        freeList(list, !measured);
    if (!measured) {
        if (!single)
            delete emblem;
        emblem = nullptr;
    }
    return measured;
}

void CCmd3EmblemOn::PlaceEmblem()
{
    double targetW = targetBox.Width(), targetH = targetBox.Height();
    double extentW = emblemExtent.Width(), extentH = emblemExtent.Height();
    // The larger of the two ratios covers the target in both directions. A side without extent
    // gives no ratio; an emblem without extent in either direction cannot be scaled to cover.
    bool hasW = std::fabs(extentW) > kNoExtent, hasH = std::fabs(extentH) > kNoExtent;
    // For a 40 by 30 target and a 20 by 10 extent the ratios are 2 and 3, so s is 3 and the emblem
    // becomes 60 by 30.
    double s;
    if (hasW && hasH)
        s = std::max(targetW / extentW, targetH / extentH);
    else if (hasW)
        s = targetW / extentW;
    else if (hasH)
        s = targetH / extentH;
    else
        s = 0;
    // Written as a negation so that a NaN is refused as well as zero and negative factors.
    if (!(s > 0) || !std::isfinite(s)) {
        delete emblem;
        emblem = nullptr;
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    CDudGl scale;
    scale.ScaleUniform(s);
    emblem->ApplyGl(&scale, nullptr);
    // The box is computed again after scaling, since the move has to start from where the scaled
    // emblem now stands.
    CRectD* box = emblem->ComputeBoundingBox();
    if (box != nullptr) {
        CDudGl move;
        move.Translate(targetBox.Center() - box->Center());
        emblem->ApplyGl(&move, nullptr);
        emblem->ComputeBoundingBox();
    }
    // Tested before PushUndo, so a refused emblem leaves neither an undo step nor a changed
    // selection.
    if (IsOutsideFrame(emblem)) {
        delete emblem;
        emblem = nullptr;
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
        return;
    }
    CZuvoDoc* doc = view->GetDocument();
    emblem->SetKind(emblem->GetKind() | kKindEmblem);
    emblem->SetColor(view->GetCurrentColor());
    emblem->SetLayer(doc->GetCurrentLayer());
    doc->PushUndo(0, kUndoElements);
    doc->DeselectAll();
    emblem->SetSelected(TRUE);
    doc->AddElement(emblem);
    // The document owns the element from here on; without this the constructor would delete it.
    emblem = nullptr;
    doc->RebuildSelection();
    view->InvalidateDesignRect(nullptr);
}
