// The application's vector import (command 2402): metafile artwork into the active design, placed
// by the options of the open dialog, or into a new design of the artwork's size. It lives in the
// application's message map so that it also works when no design is open.
#include "Zuvo/zuvoapp.h"

#include "Zuvo/docview/designsize.h"
#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/stringload.h"
#include "commands/cmdselect.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "output/core/resizeplace.h"
#include "output/core/vecplace.h"
#include "outputtool/export/vecimport.h"

#include <commctrl.h>

namespace
{

constexpr UINT kTextDecodeFailed = 15227;
// The frame guide's colour and its flag in the auxiliary list.
constexpr UINT kFrameColor = 240;
constexpr WORD kFrameFlag = 0x4;

VecRect vecRectOf(const CRectD& r)
{
    return VecRect{r.left, r.bottom, r.right, r.top};
}

} // namespace

// A new design holding the artwork: made without the New Design dialog, then given the elements
// and a design size equal to the artwork's (each side kept to the sizes a design takes).
static void importIntoNewDesign(CZuvoApp* app, CDudList* elements, const CRectD& box)
{
    app->m_pNewDocument = NULL;
    app->m_nNewDocFromBitmap = 1;
    app->OnFileNew();
    app->m_nNewDocFromBitmap = 0;
    CZuvoDoc* doc = app->m_pNewDocument;
    CZuvoDoc* holder = doc != NULL ? CZuvoDoc::CreateDetached() : NULL;
    if (holder == NULL) {
        DeleteObjectList(elements);
        return;
    }
    CDudList* previous = holder->SwapElementList(elements);
    DeleteObjectList(previous);
    float width = kDesignSideMin, height = kDesignSideMin;
    resizeClampSide(box.right, kDesignSideMin, kDesignSideMax, &width);
    resizeClampSide(box.top, kDesignSideMin, kDesignSideMax, &height);
    CRectD* frame = new CRectD(box.left, box.bottom, width, height);
    frame->SetColor(kFrameColor);
    frame->SetFlags(frame->GetFlags() | kFrameFlag);
    holder->GetAuxList()->AddTail(frame);
    doc->InitFromImport(holder);
    delete holder;
}

void CZuvoApp::OnImportVector()
{
    CMainFrame* main = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    CZuvoDoc* doc = main != NULL ? main->GetActiveZuvoDoc() : NULL;
    CZuvoView* view = main != NULL ? main->GetActiveZuvoView() : NULL;
    vecimpResetOptions(main != NULL && main->MDIGetActive() != NULL);
    VecImportOptions* options = vecimpOptions();

    char path[MAX_PATH] = "";
    if (vecimpChooseFile(main != NULL ? main->m_hWnd : NULL, path, sizeof path) != 0)
        return;
    CRectD box;
    CDudList* elements = metafileToElements(path, &box);
    if (elements == NULL) {
        char text[256] = "";
        LoadStringDefault(kTextDecodeFailed, text, sizeof text, "Failed to decode Windows metafile.");
        DoMessageBox(text, MB_OK | MB_ICONERROR, 0);
        return;
    }
    if (options->newDesign) {
        importIntoNewDesign(this, elements, box);
        return;
    }
    if (doc == NULL || view == NULL) {
        DeleteObjectList(elements);
        return;
    }

    // Placement: fitted into the design frame, or kept at its size (the design enlarged, or the
    // artwork shrunk, when it is larger).
    VecPlacement place = {};
    bool enlarged = false;
    for (;;) {
        CRectD* frame = DYNAMIC_DOWNCAST(CRectD, doc->GetAuxList()->GetHead());
        if (frame == NULL) {
            DeleteObjectList(elements);
            return;
        }
        const VecRect d = vecRectOf(*frame), a = vecRectOf(box);
        const VecPlaceStep step = vecplaceDecide(d, a, options->fit, options->keepProportions, &place);
        if (step == kVecPlaceTransform)
            break;
        if (step == kVecPlaceOversize) {
            // After enlarging to the largest design the artwork may still be larger: it shrinks.
            if (!enlarged) {
                if (vecimpAskOversize(main != NULL ? main->m_hWnd : NULL) != 0) {
                    DeleteObjectList(elements);
                    return;
                }
                if (options->enlarge) {
                    double width = 0, height = 0;
                    vecplaceEnlargedSize(d, a, kDesignSideMax, &width, &height);
                    ChangeDesignSizeCentred(doc, (float)width, (float)height);
                    enlarged = true;
                    continue;
                }
            }
            vecplaceShrink(d, a, &place);
        }
        if (!options->centre)
            place.offsetX = place.offsetY = 0;
        break;
    }
    vecimpTransform(elements, CPointD(place.offsetX, place.offsetY), CPointD(place.centreX, place.centreY),
                    place.scaleX, place.scaleY);
    if (!options->fit && !options->centre)
        vecimpMoveToOrigin(elements);
    vecimpInsert(doc, elements);

    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3Select(view));
    if (CWnd* toolBox = main->GetFirstToolBox())
        if (toolBox->m_hWnd != NULL)
            toolBox->SendMessage(TB_PRESSBUTTON, ID_TOOL_SELECT, TRUE);
    view->Invalidate();
}
