/*
 * Lets the user select stitch objects and removes their short stitches when the tool window asks
 * for it. The constructor opens the window with RemoveShortStitches as its callback and this
 * command as the callback's argument; clicks only change the selection. The callback collects the
 * stitch objects, runs each one's knots and attribute words through pointsRemoveShortStitches and
 * writes back the objects that lost points. The popup's Apply takes the same path, through the
 * window.
 */
#include "stitchtool/cmdstishortstirmv.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "interfacetool/shortstiwnd.h"
#include "platform/mfc/afxext.h"
#include "stitches/collectstitches.h"
#include "stitches/pointedit/shortstitch.h"
#include "stitches/stitch.h"

#include <vector>

IMPLEMENT_SERIAL(CCmdStiEditShortStiRmv, CCmdSti, 1)

namespace
{
const WORD kShortViewFlags = 11;
const UINT kDisplayMenuText = IDS_REDUCTION_DISPLAY, kApplyText = IDS_REDUCTION_APPLY,
           kUndoText = IDS_REDUCTION_UNDO;

// The qualified call is not dispatched to an override, so the result is the length of the object's
// own knot array, which the removal loop indexes. Without an array it is 0.
int ownPointCount(CStitch* s)
{
    return s->GetKnotArray() != NULL ? s->CPly::GetKnotCount() : 0;
}

// Whether a picked object has points to treat.
bool hasPoints(CStitch* s)
{
    if (s->GetMemberGroup() != NULL)
        return s->GetMemberList() != NULL && !s->GetMemberList()->IsEmpty();
    // Two points are enough to be selected, although the removal passes over objects with fewer
    // than three.
    return ownPointCount(s) >= 2;
}
} // namespace

CCmdStiEditShortStiRmv::CCmdStiEditShortStiRmv() : toolWindow(NULL) {}

CCmdStiEditShortStiRmv::CCmdStiEditShortStiRmv(CZuvoView* owner) : CCmdSti(owner), toolWindow(NULL)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kShortViewFlags);
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL || doc->GetStiList() == NULL) {
        appMessageBeep((UINT)-1);
        return;
    }
    toolWindow = new CDialogBar;
    // A nonzero result means the window did not open. The bar is deleted and the pointer cleared,
    // because the other methods and the destructor take a set toolWindow to mean an open window.
    if (shortStiWndOpen(toolWindow, RemoveShortStitches, this) != 0) {
        delete toolWindow;
        toolWindow = NULL;
    }
}

CCmdStiEditShortStiRmv::~CCmdStiEditShortStiRmv()
{
    if (toolWindow != NULL) {
        delete toolWindow;
        toolWindow = NULL;
        // The module is told only when a window was opened. It was given this command as its
        // callback argument, so it has to let go before the command is gone.
        shortStiWndClosed();
    }
    if (view != NULL)
        view->SetViewMode(0);
}

void CCmdStiEditShortStiRmv::ShowToolWindow()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (toolWindow != NULL && doc != NULL && doc->GetStiList() != NULL && !doc->GetStiList()->IsEmpty())
        shortStiWndShow();
}

short CCmdStiEditShortStiRmv::OnLButtonDown(UINT flags, CPointD p)
{
    ShowToolWindow();
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL)
        return 0;
    CStitch* picked = DYNAMIC_DOWNCAST(CStitch, view->GetPicker()->FindAt(p));
    // Objects on another layer or without points are ignored before the selection is touched, so
    // such a click keeps what was selected.
    if (picked == NULL || picked->GetLayer() != doc->GetCurrentLayer() || !hasPoints(picked))
        return 0;
    // Control is tested first and therefore wins when Shift is held as well.
    if (flags & MK_CONTROL)
        picked->SetSelected(!picked->IsSelected());
    else if (flags & MK_SHIFT) {
        if (picked->IsSelected())
            return 0;
        picked->SetSelected(TRUE);
    } else {
        CDudList* list = doc->GetStiList();
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e != NULL)
                e->SetSelected(FALSE);
        }
        picked->SetSelected(TRUE);
    }
    view->Refresh();
    return 0;
}

void CCmdStiEditShortStiRmv::OnCommand(LONG_PTR, UINT id)
{
    if (id == ID_REDUCTION_APPLY && toolWindow != NULL)
        shortStiWndApply();
}

short CCmdStiEditShortStiRmv::OnRButtonDown(UINT, int, int)
{
    if (toolWindow == NULL)
        return 0;
    CMenu menu;
    if (!menu.LoadMenu(IDR_COLOR_REDUCE_MENU))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup != NULL) {
        cmdSetDisplayMenuTexts(popup, 0, kDisplayMenuText);
        cmdSetMenuItemText(popup->m_hMenu, ID_REDUCTION_APPLY, FALSE, kApplyText);
        cmdSetMenuItemText(popup->m_hMenu, ID_REDUCTION_UNDO, FALSE, kUndoText);
        popup->DeleteMenu(ID_REDUCTION_UNDO, MF_BYCOMMAND);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 0;
}

int CCmdStiEditShortStiRmv::RemoveShortStitches(void* command, float length, int strict)
{
    CCmdStiEditShortStiRmv* self = (CCmdStiEditShortStiRmv*)command;
    CZuvoView* view = self != NULL ? self->view : NULL;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    // Past this test the command, the view and the document are all set, so self is used below
    // without another check.
    if (doc == NULL)
        return -1;
    CDudList* collected = doc->GetStiList() != NULL ? CollectStitchObjects(doc->GetStiList(), TRUE) : NULL;
    if (collected == NULL || collected->IsEmpty()) {
        delete collected;
        appMessageBeep((UINT)-1);
        self->ShowPrompt(IDS_PROMPT_NO_STITCH_OBJECTS);
        return -1;
    }
    HCURSOR cursor = view->SetViewCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    bool changed = false;
    int total = collected->GetCount(), n = 0;
    for (POSITION pos = collected->GetHeadPosition(); pos != NULL; n++) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, (CObject*)collected->GetNext(pos));
        int count = s != NULL ? ownPointCount(s) : 0;
        // Knots and words are parallel arrays: word i belongs to knot i. Both are passed with the
        // same count and must be replaced together.
        if (count > 2) {
            std::vector<uint32_t> words((size_t)count);
            for (int i = 0; i < count; i++)
                words[(size_t)i] = (uint32_t)s->GetAttribute(i);
            PointArrays out = {0, NULL, NULL};
            if (pointsRemoveShortStitches(s->GetKnotArray(), words.data(), count, length, strict != 0, &out) >
                0) {
                // The undo step is pushed just before the first real change, while the objects
                // still have their old points. If only the second and third of three objects lose
                // stitches, it is pushed once, at the second; if none does, there is no step.
                if (!changed)
                    doc->PushUndo(0, 8);
                changed = true;
                // The result is copied into fresh arrays because pointArraysFree releases the ones
                // in out below. The knots array is read once more after SetKnots, for the exit
                // point, which has to follow the object's last knot.
                CPointD* knots = new CPointD[out.count];
                DWORD* newWords = new DWORD[out.count];
                for (int i = 0; i < out.count; i++) {
                    knots[i] = out.knots[i];
                    newWords[i] = out.words[i];
                }
                s->SetKnots(out.count, knots);
                s->SetAttributes(newWords, out.count);
                s->Exit().SetPoint(knots[out.count - 1]);
                s->ComputeBoundingBox();
            }
            pointArraysFree(&out);
        }
        // With five objects the progress runs 0, 0.25, 0.5, 0.75, 1. A single object shows none,
        // as the divisor would be 0.
        if (total > 1)
            self->ShowProgress((double)n / (total - 1));
    }
    delete collected;
    view->SetViewCursor(cursor);
    self->ShowPrompt(AFX_IDS_IDLEMESSAGE);
    if (!changed)
        return -1;
    doc->UpdateTitle();
    view->Refresh();
    return 0;
}
