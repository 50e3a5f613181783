/*
 * Passes the layer window's state to the document: OnStart runs the window, and OnCommand answers
 * its change notices by copying flags and current layer, then refreshing selection and display.
 */
#include "commands/cmdlayer.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "interfacetool/layerwindow.h"

IMPLEMENT_SERIAL(CCmd3LayerCtrl, CCmd3, 1)

namespace
{
const UINT kLayersChanged = 12321;
}

short CCmd3LayerCtrl::OnStart()
{
    if (view == NULL)
        return -1;
    return (short)layerWindowShow(view, view);
}

void CCmd3LayerCtrl::OnCommand(LONG_PTR, UINT id)
{
    if (id != kLayersChanged || view == NULL)
        return;
    CZuvoDoc* doc = view->GetDocument();
    WORD* words = doc != NULL ? doc->GetLayerWords() : NULL;
    if (words == NULL)
        return;
    layerWindowGetVisibleFlags(words, kLayerCount);
    // The window's index is written into one of the 100 words, so it is kept in their range.
    doc->SetCurrentLayer(layerWindowGetCurrent());
    // Comes after the flags are copied, because they may have cleared this layer's visible bit;
    // the other bits of the word stay.
    words[doc->GetCurrentLayer()] |= kLayerVisible;
    if (CMainFrameLink* main = view->GetMainFrameLink())
        main->SetStatusPercent(doc->GetCurrentLayer());
    doc->UpdateSelectable();
    view->InvalidateDesignRect(NULL);
}
