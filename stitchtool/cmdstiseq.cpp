/*
 * Reorders the document's stitch-object list from two clicks in the view. A press clears the
 * selection, a release picks an object, and the second successful pick calls the virtual OnStart,
 * where the subclass makes its change. Both versions of OnStart ask listHoldingBoth whether the
 * picks are usable, then push one undo step, edit the list and clear the picks. The base class
 * sets step back to 0 whatever OnStart returned.
 */
#include "stitchtool/cmdstiseq.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "elements/dudlist.h"
#include "stitches/stitch.h"

IMPLEMENT_DYNAMIC(CCmdStiSequencePick, CCmdSti)
IMPLEMENT_SERIAL(CCmdStiEditChgSq, CCmdStiSequencePick, 1)
IMPLEMENT_SERIAL(CCmdStiEditInstGrps, CCmdStiSequencePick, 1)

namespace
{
const unsigned kUndoKind = 0, kUndoLists = 8;
} // namespace

CCmdStiSequencePick::CCmdStiSequencePick(CZuvoView* owner, UINT firstPrompt, UINT secondPrompt)
    : CCmdSti(owner), m_pFirst(NULL), m_pSecond(NULL), m_nFirstPrompt(firstPrompt),
      m_nSecondPrompt(secondPrompt)
{
    if (view != NULL)
        ShowPrompt(m_nFirstPrompt);
}

short CCmdStiSequencePick::OnLButtonDown(UINT, CPointD)
{
    if (view == NULL)
        return 1;
    // Only the selection is cleared. The first pick stays in m_pFirst, so the press before the
    // second pick does not lose it.
    if (CZuvoDoc* doc = view->GetDocument())
        doc->DeselectAllStitches();
    view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmdStiSequencePick::OnLButtonUp(UINT, CPointD p)
{
    if (view == NULL)
        return 0;
    CStitch* picked = DYNAMIC_DOWNCAST(CStitch, view->GetPicker()->FindAt(p));
    if (picked == NULL)
        return 0;
    picked->SetSelected(TRUE);
    view->InvalidateDesignRect(NULL);
    if (step == 0) {
        m_pFirst = picked;
        step = 1;
        ShowPrompt(m_nSecondPrompt);
    } else {
        m_pSecond = picked;
        OnStart();
        step = 0;
        ShowPrompt(m_nFirstPrompt);
    }
    return 0;
}

CDudList* CCmdStiSequencePick::listHoldingBoth()
{
    if (view == NULL || m_pFirst == NULL || m_pSecond == NULL || m_pFirst == m_pSecond)
        return NULL;
    CZuvoDoc* doc = view->GetDocument();
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    // The first pick is kept from an earlier click, so membership is tested at the moment of the
    // change.
    if (list == NULL || list->FindPos(m_pFirst) == NULL || list->FindPos(m_pSecond) == NULL)
        return NULL;
    return list;
}

CCmdStiEditChgSq::CCmdStiEditChgSq(CZuvoView* owner)
    : CCmdStiSequencePick(owner, IDS_PROMPT_SWAP_FIRST, IDS_PROMPT_SWAP_SECOND)
{
}

short CCmdStiEditChgSq::OnStart()
{
    CDudList* list = listHoldingBoth();
    if (list == NULL)
        return -1;
    view->GetDocument()->PushUndo(kUndoKind, kUndoLists);
    // Both positions are taken before either is overwritten. With A B C and the picks A and C, the
    // first replacement gives C B C, and a search for C made then could return the wrong place.
    POSITION first = list->FindPos(m_pFirst);
    POSITION second = list->FindPos(m_pSecond);
    list->ReplaceAtPos(first, m_pSecond);
    list->ReplaceAtPos(second, m_pFirst);
    m_pFirst = m_pSecond = NULL;
    return 1;
}

CCmdStiEditInstGrps::CCmdStiEditInstGrps(CZuvoView* owner)
    : CCmdStiSequencePick(owner, IDS_PROMPT_MOVE_FIRST, IDS_PROMPT_MOVE_SECOND)
{
}

short CCmdStiEditInstGrps::OnStart()
{
    // The first object must be in the list as well: inserting an object from elsewhere would put
    // it into the list twice or make the list own an object it never had.
    CDudList* list = listHoldingBoth();
    if (list == NULL)
        return -1;
    view->GetDocument()->PushUndo(kUndoKind, kUndoLists);
    list->RemoveElement(m_pFirst);
    // The second object's position is looked up after the removal. With A B C D and the picks A
    // and C, the list becomes B C D and then B C A D.
    list->InsertAfterPos(list->FindPos(m_pSecond), m_pFirst);
    m_pFirst = m_pSecond = NULL;
    return 1;
}
