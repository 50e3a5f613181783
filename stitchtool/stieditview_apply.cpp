// The stitch editing view's edits: the private copies of the document's lists, the bars' values
// collected into pending copies, Apply (regeneration into the copies as one step of the view's
// own undo ring), undo and redo, and the hand-over of the applied steps to the document.
#include "stitchtool/stieditview.h"

#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "editors/pattern/pateditor.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "interfacetool/optbar.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/stithumb.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/fontstitch.h"
#include "letteringtool/fontchange.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitchtool/dragdropview.h"
#include "stitchtool/stieditpoint.h"

#include <cstdio>

namespace
{
// Both texts serve as printf formats with a single int argument, the object's position counted
// from 1, so whatever string stands under these ids has to keep one integer conversion and no
// other.
const UINT kFailedText = 18065;
const UINT kCoversDesignText = 18066;
const double kValueTolerance = 0.0001;

// The row number formatted into a message of at most 100 characters.
void showRowMessage(CViewStiEdit* view, UINT id, int rowNumber)
{
    char format[100] = "";
    // When the string cannot be loaded, the format becomes a literal "%d", so the user still sees
    // the number of the row.
    if (LoadStringBuf(id, format, sizeof format) <= 0)
        snprintf(format, sizeof format, "%s", "%d");
    char text[100] = "";
    snprintf(text, sizeof text, format, rowNumber);
    view->ShowStatus(text);
}

// The pattern types take the pattern editor's pattern when it differs from their own.
template <class T> bool takePattern(CStitch* stitch, CFillPattern* (*get)(T*), void (*set)(T*, CFillPattern*))
{
    // The result tells whether the type matched, not whether a pattern was set. A matching stitch
    // with no editor pattern returns true as well, which stops the chain of attempts in
    // takeCurrentPattern.
    T* typed = dynamic_cast<T*>(stitch);
    if (typed == nullptr)
        return false;
    CFillPattern* pattern = patEditorGetFillPattern();
    if (pattern == nullptr)
        return true;
    // The pattern handed out by the editor belongs to this function. It either passes to the
    // stitch through the setter or, when it equals the stitch's own, is deleted here.
    if (pattern->Compare(get(typed)) != 0)
        set(typed, pattern);
    else
        delete pattern;
    return true;
}

void takeCurrentPattern(CStitch* stitch)
{
    // The || chain tries one type after another and ends at the first match. A stitch of none of
    // these types falls through unchanged.
    takePattern<CStitch_Fill_PatternFill>(
        stitch, [](CStitch_Fill_PatternFill* s) { return s->GetFillPattern(); },
        [](CStitch_Fill_PatternFill* s, CFillPattern* p) { s->SetFillPattern(p); }) ||
        takePattern<CStitch_Radial_PatternFill>(
            stitch, [](CStitch_Radial_PatternFill* s) { return s->GetFillPattern(); },
            [](CStitch_Radial_PatternFill* s, CFillPattern* p) { s->SetFillPattern(p); }) ||
        takePattern<CStitch_Special_MultiPattern>(
            stitch, [](CStitch_Special_MultiPattern* s) { return s->GetFillPattern(); },
            [](CStitch_Special_MultiPattern* s, CFillPattern* p) { s->SetFillPattern(p); }) ||
        takePattern<CStitch_Font_Fill_Pattern>(
            stitch, [](CStitch_Font_Fill_Pattern* s) { return s->FillPattern; },
            [](CStitch_Font_Fill_Pattern* s, CFillPattern* p) {
                // This type is reached through its plain field, so the old pattern has to be freed
                // by hand before the pointer is overwritten.
                delete s->FillPattern;
                s->FillPattern = p;
            });
}

// The slot is a reference to the stitch's own field, so the stitch owns the new motif on return.
// An empty slot is allowed.
void replaceMotif(CDudList*& slot, CDudList* motif)
{
    if (slot != nullptr)
        slot->DeleteAll();
    delete slot;
    slot = motif;
}

// The motif types take a fresh copy of the current motif in the active view's thread colours.
void takeCurrentMotif(CStitch* stitch, CMainFrame* frame)
{
    bool fillMotif = dynamic_cast<CStitch_Fill_Motif*>(stitch) != nullptr;
    bool lineMotif = dynamic_cast<CStitch_Line_Motif*>(stitch) != nullptr;
    CStitch_Font_Motif_Fill* fontFill = dynamic_cast<CStitch_Font_Motif_Fill*>(stitch);
    CStitch_Font_Motif_Line* fontLine = dynamic_cast<CStitch_Font_Motif_Line*>(stitch);
    if (!fillMotif && !lineMotif && fontFill == nullptr && fontLine == nullptr)
        return;
    CZuvoView* view = frame != nullptr ? frame->GetActiveZuvoView() : nullptr;
    if (view == nullptr)
        return;
    const COLORREF* table = view->GetColorTable();
    // Three bytes per colour, in the order red, green, blue: colour 5 fills bytes 15, 16 and 17.
    // The view's table has to hold at least 32 entries.
    BYTE palette[32 * 3];
    for (int i = 0; i < 32; i++) {
        palette[3 * i] = GetRValue(table[i]);
        palette[3 * i + 1] = GetGValue(table[i]);
        palette[3 * i + 2] = GetBValue(table[i]);
    }
    CDudList* motif = motifCloneCurrentElements(palette, 32);
    // Without a current motif the stitch keeps the one it has. From here on the clone belongs to
    // the stitch, and the test at the top guarantees that fontLine is not null in the last branch.
    if (motif == nullptr)
        return;
    if (fillMotif)
        static_cast<CStitch_Fill_Motif*>(stitch)->SetMotifElements(motif);
    else if (lineMotif)
        static_cast<CStitch_Line_Motif*>(stitch)->SetMotifElements(motif);
    else if (fontFill != nullptr)
        replaceMotif(fontFill->MotifElements, motif);
    else
        replaceMotif(fontLine->MotifElements, motif);
}

// In every source outline's attached list, the old object becomes the new one.
void relinkSources(CStitch* from, CStitch* to)
{
    // Links run both ways: a stitch object lists its source outlines, and each outline lists the
    // stitch objects made from it. Only the outlines' side is changed here, so the new object must
    // already have its own attached list, and the old one is replaced in place, keeping its
    // position among the outline's links.
    CDudList* sources = to->GetAttachedList();
    if (sources == nullptr)
        return;
    for (POSITION p = sources->GetHeadPosition(); p != NULL;) {
        CElement* source = dynamic_cast<CElement*>(sources->GetNext(p));
        CDudList* attached = source != nullptr ? source->GetAttachedList() : nullptr;
        if (attached == nullptr)
            continue;
        POSITION at = attached->Find(from);
        if (at != NULL)
            attached->SetAt(at, to);
    }
}

// Overwrites the pointer at the index without freeing the object that was there; the callers
// delete it themselves afterwards. A null list or an index past the end changes nothing and gives
// false.
bool setAtIndex(CDudList* list, int index, CObject* object)
{
    POSITION p = list != nullptr ? list->FindIndex(index) : NULL;
    if (p == NULL)
        return false;
    list->SetAt(p, object);
    return true;
}
} // namespace

// The rows hold pointers into the stitch copy, so they have to be built again after this call.
// Without an active document both copies stay null.
void CViewStiEdit::TakeDocumentCopies()
{
    if (m_pElementCopy != nullptr)
        m_pElementCopy->DeleteAll();
    delete m_pElementCopy;
    if (m_pStitchCopy != nullptr)
        m_pStitchCopy->DeleteAll();
    delete m_pStitchCopy;
    m_pElementCopy = m_pStitchCopy = nullptr;
    CZuvoDoc* doc = activeDocument();
    if (doc != nullptr)
        DuplicateObjectLists(doc->GetEleList(), doc->GetStiList(), &m_pElementCopy, &m_pStitchCopy, FALSE);
}

// Compares what the bars of the visible rows show with the row's object and leaves the difference
// in row->pending and row->change; the object itself is not touched. A same-type edit becomes a
// changed clone, another type a newly created object. With six rows and first = 3, rows 3, 4 and 5
// are read. A first row out of range does nothing.
void CViewStiEdit::CollectEdits(int first)
{
    if (first < 0 || first >= m_nRowCount)
        return;
    for (int i = first; i < first + kStiEditVisibleRows && i < m_nRowCount; i++) {
        StiEditRow* row = m_rows[(size_t)i];
        if (row->paramBar == nullptr || !row->editable || row->object == nullptr)
            continue;
        CTBStitch* bar = row->paramBar;
        CStitch* object = row->object;
        // The object's family and type are translated into the bar's own numbering, so that the
        // two can be compared directly.
        int groupId = stiTypeFamilyToGroup(object->GetFamily());
        int typeId = stiTypeToSubCmdId(object->GetFamily(), object->GetType());
        // Points moved earlier live only in the pending copy. They are read out before that copy
        // is deleted below and put into its successor, or the move would be lost at the next
        // collection.
        CStitch* pointsFrom = row->pending != nullptr ? row->pending : object;
        CPointD entry = pointsFrom->Entry().GetPoint(), exit = pointsFrom->Exit().GetPoint();
        if (bar->GetGroupId() == groupId && bar->GetTypeId() == typeId) {
            delete row->pending;
            // The clone is taken from the object and not from the previous pending copy, so a
            // value changed and then set back compares as unchanged.
            row->pending = dynamic_cast<CStitch*>(object->Clone(nullptr));
            if (row->pending != nullptr) {
                row->pending->Entry().SetPoint(entry);
                row->pending->Exit().SetPoint(exit);
                bar->SetOptionBar(row->optionBar);
                bar->ShowValues(true);
                if (row->pending->ApplyParamPage(bar->GetValues(), FALSE))
                    row->change = kStiChangedValues;
                else if (stiEditPointsMoved(
                             row->pending->Entry().GetPoint().SquaredDistanceTo(object->Entry().GetPoint()),
                             row->pending->Exit().GetPoint().SquaredDistanceTo(object->Exit().GetPoint())))
                    row->change = kStiChangedValues;
                else {
                    // A smaller move made in the point window is dropped.
                    delete row->pending;
                    row->pending = nullptr;
                    // Only the mark for changed values is cleared. A type or font mark may stay on
                    // a row that has no pending copy; ApplyEdits clears it when it finds nothing
                    // to regenerate.
                    if (row->change == kStiChangedValues)
                        row->change = kStiNoChange;
                }
            }
        } else {
            // If the factory makes nothing, the row keeps the pending copy and the mark it had.
            // Otherwise the new object takes over the old one's base fields, points and sources
            // before the bar's values are applied to it.
            CStitch* made = CreateStitchByCmdId(bar->GetGroupId(), bar->GetTypeId());
            if (made != nullptr) {
                made->SetCodes(stiTypeGroupToFamily(bar->GetGroupId()),
                               stiTypeFromCmdIds(bar->GetGroupId(), bar->GetTypeId()));
                made->CopyBaseFields(*object);
                made->Entry().SetPoint(entry);
                made->Exit().SetPoint(exit);
                // The new object gets its own list holding the same outline pointers. The outlines
                // do not link back to it until replaceObject calls relinkSources, so a pending
                // object can still be thrown away.
                CDudList* sources = object->GetAttachedList();
                if (sources != nullptr) {
                    CDudList* copy = new CDudList;
                    for (POSITION p = sources->GetHeadPosition(); p != NULL;)
                        copy->AddTail(sources->GetNext(p));
                    made->SetAttachedList(copy);
                }
                bar->SetOptionBar(row->optionBar);
                bar->ShowValues(true);
                // The result is not needed here, because the new type is a change in itself.
                made->ApplyParamPage(bar->GetValues(), FALSE);
                row->change = kStiChangedType;
                delete row->pending;
                row->pending = made;
            }
        }
        // Only the first source is looked at, and it has to be a lettering. A font change takes
        // the mark over from a value or type change, which sends the row to rebuildLettering in
        // ApplyEdits.
        if (object->GetFamily() == kStiFamilyLettering && row->fontBar != nullptr) {
            CDudList* sources = object->GetAttachedList();
            CEleCharGrp* lettering = sources != nullptr && sources->GetCount() > 0
                                         ? dynamic_cast<CEleCharGrp*>(sources->GetHead())
                                         : nullptr;
            COptBarFntChangeType* fontBar = row->fontBar;
            if (lettering != nullptr && fontBar->ExchangeData(TRUE)) {
                // The bar counts font kinds from 1 and the row from 0, so the bar's 1 is stored as
                // 0. That leaves -1 free to mean that the font is unchanged.
                int kind = fontBar->m_nFontKind - 1;
                bool unchanged =
                    stiEditFontUnchanged(lettering->m_strFontName, lettering->m_bIsTrueType != 0,
                                         lettering->m_bBold != 0, lettering->m_bItalic != 0,
                                         fontBar->m_strFaceName, kind, fontBar->m_bBold, fontBar->m_bItalic);
                if (!unchanged) {
                    row->fontName = fontBar->m_strFaceName;
                    row->fontKind = kind;
                    row->fontFlag1 = fontBar->m_bBold != 0;
                    row->fontFlag2 = fontBar->m_bItalic != 0;
                    row->change = kStiChangedFont;
                } else {
                    row->fontName.Empty();
                    row->fontKind = -1;
                }
            }
        }
    }
}

// Needs a pending copy and returns 0 for success, 1 for failed generation or a missing bounding
// box, and 2 for a box that covers the design. A 2 wins over a failed Generate. The caller decides
// what happens to the copy.
int CViewStiEdit::regenerate(StiEditRow* row)
{
    CStitch* copy = row->pending;
    int result;
    CStitch_Font* lettering = dynamic_cast<CStitch_Font*>(copy);
    // Letterings other than the motif and pattern kinds are regenerated directly, without the box
    // test. The three excluded kinds go on below, because they need the current motif or pattern.
    if (lettering != nullptr && dynamic_cast<CStitch_Font_Motif_Fill*>(copy) == nullptr &&
        dynamic_cast<CStitch_Font_Motif_Line*>(copy) == nullptr &&
        dynamic_cast<CStitch_Font_Fill_Pattern*>(copy) == nullptr)
        return lettering->Regenerate(nullptr) ? 0 : 1;
    // Motif and pattern have to be in place before Generate, which works from them.
    takeCurrentMotif(copy, m_pMainFrame);
    takeCurrentPattern(copy);
    result = copy->Generate() ? 0 : 1;
    CRectD* box = copy->ComputeBoundingBox();
    if (box == nullptr)
        return 1;
    if (stiEditBoxCoversDesign(box->left, box->top, box->right, box->bottom, m_designWidth, m_designHeight))
        return 2;
    return result;
}

// The pending copy takes the object's place and becomes the property of the stitch list, so
// row->pending is cleared without a delete. The old object goes only after the outlines and the
// list have stopped pointing to it.
void CViewStiEdit::replaceObject(StiEditRow* row, CStitch* copy)
{
    CStitch* old = row->object;
    relinkSources(old, copy);
    setAtIndex(m_pStitchCopy, row->index, copy);
    if (m_pPointWnd != nullptr && m_pPointWnd->GetCurrentRow() == row)
        m_pPointWnd->SetCurrentRow(row);
    delete old;
    row->object = copy;
    row->pending = nullptr;
    row->change = kStiNoChange;
}

// Replaces one object that is shown on the rows first to last. It uses the first row's pending
// copy, or a fresh clone when there is none, so a failed Generate leaves the object in the list as
// it was.
void CViewStiEdit::applyMultiPart(int first, int last)
{
    StiEditRow* head = m_rows[(size_t)first];
    CStitch* object = head->object;
    if (dynamic_cast<CStitch_Fill_Fill*>(object) == nullptr)
        return;
    CStitch* made = head->pending;
    bool cloned = made == nullptr;
    if (cloned)
        made = dynamic_cast<CStitch*>(object->Clone(nullptr));
    if (made == nullptr)
        return;
    if (!made->Generate()) {
        // Only a clone made here is deleted; a pending copy still belongs to its row.
        if (cloned)
            delete made;
        return;
    }
    relinkSources(object, made);
    setAtIndex(m_pStitchCopy, head->index, made);
    for (int i = first + 1; i <= last; i++) {
        delete m_rows[(size_t)i]->pending;
        m_rows[(size_t)i]->pending = nullptr;
    }
    head->pending = nullptr;
    // The number of parts may change: the rows of the object are made again from its new members.
    for (int i = first; i <= last; i++)
        m_rows[(size_t)i]->object = made;
    delete object;
    // The rows' part pointers still refer to the deleted object. This flag makes ApplyEdits build
    // all rows again instead of merely refreshing them.
    m_bRowsStale = true;
}

// False means that nothing was replaced and no message shown; true means the row was dealt with,
// including a failed generation that was reported to the user.
bool CViewStiEdit::rebuildLettering(StiEditRow* row)
{
    CStitch* stitch = row->object;
    CDudList* sources = stitch->GetAttachedList();
    CEleCharGrp* old = sources != nullptr && sources->GetCount() > 0
                           ? dynamic_cast<CEleCharGrp*>(sources->GetHead())
                           : nullptr;
    // Only a lettering that is a top-level element of the copy is rebuilt.
    POSITION oldPos = old != nullptr && m_pElementCopy != nullptr ? m_pElementCopy->Find(old) : NULL;
    if (oldPos == NULL)
        return false;
    CEleCharGrp* made = nullptr;
    if (!letterChangeFont(old, row->fontName, row->fontKind, row->fontFlag1, row->fontFlag2, &made, nullptr,
                          nullptr) ||
        made == nullptr)
        return false;
    CRectD* box = made->ComputeBoundingBox();
    if (box != nullptr && !stiEditBoxInsideDesign(box->left, box->top, box->right, box->bottom, m_designWidth,
                                                  m_designHeight)) {
        // The fit is worked out once from the first box. Scaling about the centre leaves the
        // centre where it was, so the offset can be applied afterwards without computing it again.
        LetterFit fit =
            stiEditFitLettering(box->left, box->top, box->right, box->bottom, m_designWidth, m_designHeight);
        if (fit.scale != 1.0) {
            CDudGl gl;
            gl.ScaleAbout(fit.scale, fit.scale, box->Center());
            made->ApplyGl(&gl, nullptr);
            made->ComputeBoundingBox();
        }
        if (fit.dx != 0 || fit.dy != 0) {
            CDudGl gl;
            gl.TranslateXY(fit.dx, fit.dy);
            made->ApplyGl(&gl, nullptr);
            made->ComputeBoundingBox();
        }
    }
    CStitch* copy = dynamic_cast<CStitch*>(stitch->Clone(nullptr));
    if (copy == nullptr) {
        delete made;
        return false;
    }
    // The new lettering and the new stitch object are linked to each other before Generate, so the
    // stitches are made from the new characters and not from the old lettering.
    CDudList* links = new CDudList;
    links->AddTail(copy);
    made->SetAttachedList(links);
    CDudList* own = new CDudList;
    own->AddTail(made);
    copy->SetAttachedList(own);
    // The member group that came along with the clone is taken out and deleted before the stitches
    // are generated again.
    delete copy->SwapMemberGroup(nullptr);
    made->RefreshCharacters();
    // On failure both new objects lose their links before they are deleted, so neither destructor
    // reaches into the other. The row keeps its font change, and the lists have not been touched
    // yet.
    if (!copy->Generate()) {
        // The old lettering and object stay.
        made->SetAttachedList(nullptr);
        delete made;
        copy->SetAttachedList(nullptr);
        delete copy;
        appMessageBeep(MB_ICONQUESTION);
        showRowMessage(this, kFailedText, row->index + 1);
        return true;
    }
    // Every other stitch object of the old lettering follows the new one.
    CDudList* oldLinks = old->GetAttachedList();
    // One lettering can feed several stitch objects. Each of the others has its source pointer
    // switched to the new lettering and is added to the new lettering's links; the object being
    // replaced is skipped, since its copy is already there.
    if (oldLinks != nullptr)
        for (POSITION p = oldLinks->GetHeadPosition(); p != NULL;) {
            CStitch* other = dynamic_cast<CStitch*>(oldLinks->GetNext(p));
            if (other == nullptr || other == stitch)
                continue;
            CDudList* otherSources = other->GetAttachedList();
            POSITION at = otherSources != nullptr ? otherSources->Find(old) : NULL;
            if (at != NULL)
                otherSources->SetAt(at, made);
            links->AddTail(other);
        }
    // Both replacements go into the old positions, so the sewing order and the element order stay
    // the same.
    setAtIndex(m_pStitchCopy, row->index, copy);
    m_pElementCopy->SetAt(oldPos, made);
    // The old lettering's links are dropped before it goes, so that it unlinks nothing.
    old->SetAttachedList(nullptr);
    stitch->SetAttachedList(nullptr);
    delete stitch;
    delete old;
    row->object = copy;
    delete row->pending;
    row->pending = nullptr;
    row->change = kStiNoChange;
    row->fontKind = -1;
    row->fontName.Empty();
    return true;
}

// Collects the visible rows, saves the present lists as an undo step, then works through all
// changed rows. Rows scrolled out of sight take part with the pending copies collected earlier. A
// row that fails keeps its old object and does not stop the others.
void CViewStiEdit::ApplyEdits()
{
    if (m_nRowCount == 0)
        return;
    CollectEdits(m_nFirstRow);
    bool changed = false;
    for (StiEditRow* row : m_rows)
        changed = changed || row->change != kStiNoChange;
    if (!changed)
        return;
    // The step to go back to; when the copies cannot be made nothing is applied.
    CDudList *elements = nullptr, *stitches = nullptr;
    // A zero result is not enough: a stitch list that has objects but yields no copy also counts
    // as failure, as going back to such a step would lose them.
    if (DuplicateObjectLists(m_pElementCopy, m_pStitchCopy, &elements, &stitches, FALSE) != 0 ||
        (m_pStitchCopy != nullptr && m_pStitchCopy->GetCount() > 0 && stitches == nullptr)) {
        DeleteObjectList(elements);
        DeleteObjectList(stitches);
        return;
    }
    UndoEntry* entry = undoNewEntry(m_pUndoRing);
    if (entry == nullptr) {
        DeleteObjectList(elements);
        DeleteObjectList(stitches);
        return;
    }
    // The step holds the lists as they are before the edits, so it is pushed before the first row
    // is changed.
    entry->flags = kUndoLists;
    entry->elements = elements;
    entry->stitches = stitches;
    undoPush(m_pUndoRing, entry);
    undoFreeEntry(entry);

    m_bRowsStale = false;
    for (int i = 0; i < m_nRowCount; i++) {
        StiEditRow* row = m_rows[(size_t)i];
        if (row->change == kStiNoChange)
            continue;
        if (row->part != nullptr) {
            // Rows of one object are neighbours with the same index. If rows 4, 5 and 6 share an
            // index and row 4 is changed, last becomes 6, the object is applied once for all
            // three, and the loop goes on with row 7.
            int last = i;
            while (last + 1 < m_nRowCount && m_rows[(size_t)(last + 1)]->index == row->index)
                last++;
            if (last > i || row->part == row->object)
                applyMultiPart(i, last);
            i = last;
            continue;
        }
        if (row->change == kStiChangedFont && row->fontKind != -1 && !row->fontName.IsEmpty() &&
            row->object->GetFamily() == kStiFamilyLettering) {
            rebuildLettering(row);
            continue;
        }
        if (row->pending == nullptr) {
            row->change = kStiNoChange;
            continue;
        }
        int result = regenerate(row);
        if (result == 0)
            replaceObject(row, row->pending);
        else {
            delete row->pending;
            row->pending = nullptr;
            row->change = kStiNoChange;
            appMessageBeep(MB_ICONQUESTION);
            showRowMessage(this, result == 1 ? kFailedText : kCoversDesignText, row->index + 1);
        }
    }
    // Counts the step pushed above, one for each Apply however many rows changed. After a new step
    // there is nothing left to redo.
    m_nUndoCount++;
    m_nRedoCount = 0;
    if (m_bRowsStale)
        rebuildRowsKeepingCurrent();
    else
        refreshVisibleRows();
}

// Updates text and thumbnails in place and leaves the bars alone, which is enough while each row
// still stands for the same object. The point window, when it shows one of these rows, gets the
// same text as its title.
void CViewStiEdit::refreshVisibleRows()
{
    for (int i = m_nFirstRow; i < m_nFirstRow + kStiEditVisibleRows && i < m_nRowCount; i++) {
        StiEditRow* row = m_rows[(size_t)i];
        if (row->textBox != nullptr)
            row->textBox->SetWindowText(RowText(row));
        if (row->thumb != nullptr)
            drawRowThumb(row);
        if (row->thumbControl != nullptr && row->thumbControl->m_hWnd != NULL) {
            row->thumbControl->Invalidate(TRUE);
            if (row->thumbControl->m_nRow == CStiThumbStatic::s_currentRow && m_pPointWnd != nullptr &&
                m_pPointWnd->m_hWnd != NULL) {
                m_pPointWnd->SetWindowText(RowText(row));
                m_pPointWnd->InvalidateCanvas();
            }
        }
    }
}

void CViewStiEdit::rebuildRowsKeepingCurrent()
{
    // The row structures do not outlast buildRows, so the current row is remembered by its
    // object's index. For a multi-part object the search below accepts only the row of the object
    // itself, not those of its members.
    int current = -1;
    if (m_pPointWnd != nullptr && m_pPointWnd->GetCurrentRow() != nullptr)
        current = m_pPointWnd->GetCurrentRow()->index;
    // The controls go without collecting: what they showed is applied or given up.
    for (StiEditRow* row : m_rows)
        freeRowControls(row);
    buildRows();
    if (m_pPointWnd != nullptr) {
        m_pPointWnd->SetStitchList(m_pStitchCopy);
        for (StiEditRow* row : m_rows)
            if (row->index == current && (row->part == nullptr || row->part == row->object)) {
                m_pPointWnd->SetCurrentRow(row);
                break;
            }
        m_pPointWnd->InvalidateCanvas();
    }
    // Keeps the last page full: with seven rows and five visible the first row is at most 2, and
    // with three rows it is 0.
    m_nFirstRow = std::min(m_nFirstRow, std::max(m_nRowCount - kStiEditVisibleRows, 0));
    if (m_hWnd != NULL) {
        layoutRows(m_nFirstRow);
        setScrollBar();
        Invalidate(TRUE);
    }
}

// Exchanges the private lists with the neighbouring state in the ring. The current lists go in
// with the entry and the other state comes back in the same fields. The rows are rebuilt only
// after the pointers are switched, as they point into the lists.
bool CViewStiEdit::undoRedo(bool undo)
{
    UndoEntry* entry = nullptr;
    bool can = undo ? undoCanUndo(m_pUndoRing, &entry) : undoCanRedo(m_pUndoRing, &entry);
    if (!can || entry == nullptr || (entry->flags & kUndoLists) == 0) {
        if (entry != nullptr)
            undoFreeEntry(entry);
        return false;
    }
    entry->elements = m_pElementCopy;
    entry->stitches = m_pStitchCopy;
    // The :: is needed because the member function undoRedo hides the global one of the same name.
    if ((undo ? ::undoUndo(m_pUndoRing, entry) : ::undoRedo(m_pUndoRing, entry)) != 0) {
        // After a failed exchange the view still owns its lists, so they are taken out of the
        // entry before it is freed.
        entry->elements = entry->stitches = nullptr;
        undoFreeEntry(entry);
        return false;
    }
    m_pElementCopy = entry->elements;
    m_pStitchCopy = entry->stitches;
    entry->elements = entry->stitches = nullptr;
    undoFreeEntry(entry);
    rebuildRowsKeepingCurrent();
    if (undo) {
        m_nUndoCount--;
        m_nRedoCount++;
    } else {
        m_nUndoCount++;
        m_nRedoCount--;
    }
    return true;
}

bool CViewStiEdit::Undo()
{
    return undoRedo(true);
}

bool CViewStiEdit::Redo()
{
    return undoRedo(false);
}

// Hands over applied steps only; edits still pending in the rows are not included. When nothing
// was applied, or everything was undone again, the document stays as it is and the result is
// false.
bool CViewStiEdit::CommitEdits()
{
    if (m_nUndoCount <= 0)
        return false;
    CZuvoDoc* doc = activeDocument();
    if (doc == nullptr)
        return false;
    CDudList *elements = nullptr, *stitches = nullptr;
    // The document gets copies, because the private lists themselves go to the sequence view
    // below. They are made first, so a failure leaves the document unmodified.
    if (DuplicateObjectLists(m_pElementCopy, m_pStitchCopy, &elements, &stitches, FALSE) != 0 ||
        (m_pStitchCopy != nullptr && m_pStitchCopy->GetCount() > 0 && stitches == nullptr)) {
        DeleteObjectList(elements);
        DeleteObjectList(stitches);
        return false;
    }
    doc->SetModified(TRUE);
    // The undo step has to be pushed while the document still holds its old lists, which are
    // swapped out and deleted right after.
    doc->PushUndo(0, kUndoLists);
    CDudList* oldElements = doc->SwapElementList(elements);
    CDudList* oldStitches = doc->SwapStitchList(stitches);
    DeleteObjectList(oldElements);
    DeleteObjectList(oldStitches);
    // The sequence view takes the private lists as its own copies; without one they go with this
    // view.
    if (m_pSeqView != nullptr) {
        // The lists change owner here, so the view's pointers are cleared to keep it from freeing
        // them too.
        m_pSeqView->SetLists(m_pElementCopy, m_pStitchCopy);
        m_pElementCopy = m_pStitchCopy = nullptr;
    }
    // With the count at zero, a second call returns false instead of pushing another undo step.
    m_nUndoCount = 0;
    return true;
}
