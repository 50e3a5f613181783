/*
 * Replaces the selected lettering by the same text in the font set in the option bar and makes its
 * stitch objects again. ChangeType builds the new lettering beside the old one, lets the user
 * refuse missing characters or a text outside the design, and touches the document after that.
 * Stitches are moved over before the element is swapped and the old lettering deleted. The
 * progress callback is a plain function, so the command reaches it through the file's running
 * pointer, which is set for the duration of the font change.
 */
#include "letteringtool/fontchangetype.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "interfacetool/optbar.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "letteringtool/fontchange.h"

IMPLEMENT_SERIAL(CCmd3FontChangeType, CCmd3, 1)

namespace
{
const unsigned kUndoElements = 8;
// Distance kept from the design's edges when a lettering is brought inside.
const double kMargin = 0.5;
const double kNoChange = 0.0005;
const size_t kFaceNameMax = 255;

// Null except while letterChangeFont runs inside ChangeType; just one change can be in progress at
// a time.
CCmd3FontChangeType* running = nullptr;

void beep()
{
    appMessageBeep((UINT)-1);
}
} // namespace

// Returns 1 in all cases, so a font change started from this command is not cancelled by its
// progress callback.
int CCmd3FontChangeType::ReportProgress(double fraction)
{
    if (running != nullptr)
        running->ShowProgress(fraction);
    return 1;
}

// Selected outlines take precedence over stitches. With outlines selected there must be exactly
// one and it must be a lettering; otherwise the user is told and null comes back.
CEleCharGrp* CCmd3FontChangeType::selectedLettering()
{
    CZuvoDoc* doc = view->GetDocument();
    CEleGroup* selection = doc->GetSelection();
    if (selection != nullptr && selection->GetMemberCount() > 0) {
        CEleCharGrp* lettering = selection->GetMemberCount() == 1
                                     ? dynamic_cast<CEleCharGrp*>(selection->GetFirstMember())
                                     : nullptr;
        if (lettering == nullptr) {
            beep();
            ShowPrompt(IDS_PROMPT_ONE_LETTERING);
        }
        return lettering;
    }
    CElement* stitches = doc->GetSelectedStitches();
    if (stitches == nullptr)
        return nullptr;
    CStitch_Font* stitch = dynamic_cast<CStitch_Font*>(stitches);
    if (stitch == nullptr) {
        // Several stitch objects come in a group of the document's making that only borrows them.
        if (stitches->GetRuntimeClass() == RUNTIME_CLASS(CEleGroup)) {
            ((CEleGroup*)stitches)->RemoveAllMembers();
            delete stitches;
        }
        beep();
        ShowPrompt(IDS_PROMPT_NOTHING_SELECTED);
        return nullptr;
    }
    // A font stitch object keeps its source lettering at the head of its attached list, so the
    // lettering is found even if just its stitches are selected.
    CDudList* sources = stitch->GetAttachedList();
    CElement* first = sources != nullptr && !sources->IsEmpty() ? (CElement*)sources->GetHead() : nullptr;
    return dynamic_cast<CEleCharGrp*>(first);
}

// Returns false if the user declines to have the lettering fitted; the caller then drops it.
// Otherwise it is shrunk if too large and then shifted.
bool CCmd3FontChangeType::keepInside(CEleCharGrp* lettering)
{
    CRectD* box = lettering->ComputeBoundingBox();
    if (box == nullptr || !IsRectOutsideFrame(box))
        return true;
    if (AfxMessageBox(IDS_ASK_OUTSIDE_DESIGN, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    double width = 0.0, height = 0.0;
    view->GetDesignSize(&width, &height);
    double w = box->Width(), h = std::fabs(box->top - box->bottom);
    // In a design 100 wide a lettering 199 wide gets sx = 99.5 / 199 = 0.5. The smaller factor is
    // used both ways, which keeps the proportions.
    double sx = w > width - kMargin && w > 0.0 ? (width - kMargin) / w : 1.0;
    double sy = h > height - kMargin && h > 0.0 ? (height - kMargin) / h : 1.0;
    double s = std::min(sx, sy);
    if (std::fabs(s - 1.0) > kNoChange) {
        CDudGl scale;
        scale.ScaleAbout(s, s, CPointD((box->left + box->right) / 2, (box->bottom + box->top) / 2));
        lettering->ApplyGl(&scale, nullptr);
        // Scaling changes the box, and the shift below must be worked out from the new one.
        box = lettering->ComputeBoundingBox();
        if (box == nullptr)
            return true;
    }
    // Measured from the design frame's lower left corner.
    CPointD origin;
    CDudList* guides = view->GetDocument()->GetAuxList();
    if (CRectD* frame =
            guides != nullptr && !guides->IsEmpty() ? dynamic_cast<CRectD*>(guides->GetHead()) : nullptr)
        origin = CPointD(std::min(frame->left, frame->right), std::min(frame->bottom, frame->top));
    double left = std::min(box->left, box->right) - origin.x,
           right = std::max(box->left, box->right) - origin.x;
    double bottom = std::min(box->bottom, box->top) - origin.y,
           top = std::max(box->bottom, box->top) - origin.y;
    // The left side is tested first and wins when both stick out. A left edge at -3 gives dx =
    // 3.5; in a width of 100 a right edge at 102 gives -2.5.
    double dx = left < kMargin ? kMargin - left : right > width - kMargin ? (width - kMargin) - right : 0.0;
    double dy = bottom < kMargin ? kMargin - bottom : top > height - kMargin ? (height - kMargin) - top : 0.0;
    if (std::fabs(dx) > kNoChange || std::fabs(dy) > kNoChange) {
        CDudGl move;
        move.TranslateXY(dx, dy);
        lettering->ApplyGl(&move, nullptr);
        lettering->ComputeBoundingBox();
    }
    return true;
}

// Must run while the old lettering still exists, since the list of stitch objects to replace hangs
// on it.
void CCmd3FontChangeType::moveStitches(CEleCharGrp* old, CEleCharGrp* lettering)
{
    CZuvoDoc* doc = view->GetDocument();
    CDudList* attached = old->GetAttachedList();
    if (attached == nullptr || attached->IsEmpty())
        return;
    // The pointers are copied out first because the loop below deletes the stitch objects that the
    // attached list refers to.
    std::vector<CStitch*> olds;
    for (POSITION pos = attached->GetHeadPosition(); pos != nullptr;)
        if (CStitch* s = dynamic_cast<CStitch*>(attached->GetNext(pos)))
            olds.push_back(s);
    // Every stitch object of the old lettering is made again on the new one; one that cannot be
    // regenerated leaves the design.
    for (CStitch* s : olds) {
        CElement* copy = s->Clone(nullptr);
        CStitch_Font* clone = dynamic_cast<CStitch_Font*>(copy);
        if (clone == nullptr)
            delete copy;
        if (clone != nullptr) {
            CDudList* sources = clone->GetAttachedList();
            if (sources == nullptr) {
                sources = new CDudList;
                clone->SetAttachedList(sources);
            }
            // The clone's sources are replaced by the new lettering before Regenerate, which then
            // works from the new text.
            sources->RemoveAll();
            sources->AddHead(lettering);
            if (!clone->Regenerate(nullptr)) {
                // The lettering is taken off the list before the failed clone is deleted, because
                // it is still in use.
                sources->RemoveAll();
                delete clone;
                clone = nullptr;
            }
        }
        if (clone != nullptr) {
            clone->ComputeBoundingBox();
            lettering->AttachObject(clone);
            doc->GetStiList()->ReplaceElement(s, clone);
        } else {
            doc->RemoveStitchObject(s);
        }
        // The old stitch object lets go of its sources before it is deleted.
        if (CDudList* sources = s->GetAttachedList())
            sources->RemoveAll();
        delete s;
    }
    // The entries now point to deleted objects, so the list is emptied before the old lettering
    // itself is deleted.
    attached->RemoveAll();
    doc->UpdateTitle();
}

int CCmd3FontChangeType::ChangeType()
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
        return 0;
    CEleCharGrp* old = selectedLettering();
    if (old == nullptr)
        return 0;
    CMainFrame* main = GetMainFrame();
    COptBarSelFnt* bar = main != nullptr ? dynamic_cast<COptBarSelFnt*>(main->m_pOptionBar) : nullptr;
    if (bar == nullptr)
        return 0;
    bar->ExchangeData(TRUE);
    char face[kFaceNameMax + 1] = {};
    std::strncpy(face, (LPCSTR)bar->m_strFaceName, kFaceNameMax);
    // The bar counts font kinds from 1 and letterChangeFont from 0. A value that falls outside 0
    // to 3 is replaced there by a default.
    int kind = bar->m_nFontKind - 1;

    HCURSOR cursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    running = this;
    CEleCharGrp* lettering = nullptr;
    int completed = 0;
    letterChangeFont(old, face, kind, bar->m_bBold ? 1 : 0, bar->m_bItalic ? 1 : 0, &lettering,
                     ReportProgress, &completed);
    SetCursor(cursor);
    ShowPromptText("");
    running = nullptr;
    // Null covers a change that would alter nothing as well as a real failure, so both end in a
    // beep.
    if (lettering == nullptr) {
        beep();
        return 0;
    }
    // From here to the undo step a refusal just deletes the new lettering, and the old one stays
    // in the design.
    if (!completed && AfxMessageBox(IDS_ASK_MISSING_CHARACTERS, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        delete lettering;
        return 0;
    }
    if (!keepInside(lettering)) {
        delete lettering;
        return 0;
    }
    // Placed after the last question, so a refused change leaves no undo step.
    doc->PushUndo(0, kUndoElements);
    cursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    lettering->RefreshCharacters();
    moveStitches(old, lettering);
    SetCursor(cursor);
    CDudList* elements = doc->GetEleList();
    old->SetSelected(FALSE);
    lettering->SetSelected(TRUE);
    // A lettering reached through its stitches may not be in the element list; the new one is then
    // appended.
    if (elements->Find(old) != nullptr)
        elements->ReplaceElement(old, lettering);
    else
        elements->AddTail(lettering);
    doc->RebuildSelection();
    // Deleted last, when its stitches, its place in the element list and the selection no longer
    // refer to it.
    delete old;
    view->InvalidateDesignRect(nullptr);
    return 1;
}
