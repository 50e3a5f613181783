/*
 * Turns clicks in stitch mode into frame-move objects in the document's stitch-object list. The
 * constructor prepares the view and fixes the insert position once, from the selection at that
 * moment; each accepted click then generates an object, records an undo step, and inserts or
 * appends it. The stored position advances with the insertions and is the one state carried
 * between clicks.
 */
#include "stitchtool/cmdstiframemove.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "stitches/effects.h"

IMPLEMENT_SERIAL(CCmdStiFrameMoveCode, CCmd3, 1)

namespace
{
const int kStitchViewMode = 1;
const WORD kFrameMoveViewFlags = 11;
} // namespace

CCmdStiFrameMoveCode::CCmdStiFrameMoveCode() : m_nInsertPos(-1) {}

CCmdStiFrameMoveCode::CCmdStiFrameMoveCode(CZuvoView* owner) : CCmd3(owner), m_nInsertPos(-1)
{
    if (view == NULL)
        return;
    view->SetViewMode(kStitchViewMode);
    view->SetViewFlags(kFrameMoveViewFlags);
    FindInsertPosition();
    view->InvalidateDesignRect(NULL);
}

void CCmdStiFrameMoveCode::FindInsertPosition()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL)
        return;
    CDudList* selected = doc->GetSelectedStitchList();
    if (selected == NULL)
        return;
    CDudList* list = doc->GetStiList();
    m_nInsertPos = list->IndexOf(selected->GetHead());
    if (m_nInsertPos == list->GetCount() - 1)
        m_nInsertPos = -1;
    delete selected;
}

short CCmdStiFrameMoveCode::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return -1;
    if (IsPointOutsideFrame(p)) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
        return 0;
    }
    CStitch_Special_FrmMv* move = new CStitch_Special_FrmMv;
    move->Entry().SetPoint(p);
    move->Exit().SetPoint(p);
    if (!move->Generate()) {
        delete move;
        return -1;
    }
    // Taken after Generate has succeeded, so a failed object leaves no undo step, and before the
    // list changes.
    doc->PushUndo(0, 8);
    move->SetColor(view->GetCurrentColor());
    move->SetLayer(doc->GetCurrentLayer());
    // A position that no longer lies in the list (objects taken away meanwhile) appends, so that
    // the object is never dropped.
    CDudList* list = doc->GetStiList();
    if (m_nInsertPos < 0 || list == NULL || m_nInsertPos >= list->GetCount()) {
        doc->AddStitchObject(move);
    } else {
        list->InsertAfterIndex(m_nInsertPos, move);
        // The new object becomes the anchor: from position 2 it lands at index 3, and the next
        // click puts its object at index 4.
        m_nInsertPos++;
    }
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return 1;
}
