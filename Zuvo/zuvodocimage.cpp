// The picture commands of the document and the main frame: a background image from an image file
// (placed on the design, or as a new design), the clipboard's picture as a new design or as the
// background image, and the design information dialog.
#include "Zuvo/clippaste.h"
#include "Zuvo/clipplace.h"
#include "Zuvo/mainfrm.h"
#include "Zuvo/undoring.h"
#include "Zuvo/zuvoapp.h"
#include "Zuvo/zuvodoc.h"
#include "Zuvo/zuvoview.h"
#include "interfacetool/designinfodialog.h"
#include "output/bkimport.h"
#include "output/dibload.h"
#include "platform/win32/appmessages.h"

namespace
{

HWND mainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != NULL ? main->m_hWnd : NULL;
}

void refreshBars()
{
    if (HWND main = mainWindow())
        ::SendMessageA(main, kMsgDefaultTool, 0, 0);
}

void newDesignFrom(HBITMAP bitmap)
{
    CZuvoApp* app = dynamic_cast<CZuvoApp*>(AfxGetApp());
    if (app != NULL)
        app->NewDocumentFromBitmap(bitmap);
    else
        ::DeleteObject(bitmap);
}
} // namespace

void CZuvoDoc::OnImportBackImage()
{
    int newDesign = 0, fit = 1, keep = 1, centre = 1;
    HBITMAP bitmap = bkimageOpenFile(mainWindow(), &newDesign, 0, &fit, &keep, &centre);
    if (bitmap == NULL) {
        if (m_nOneTouchPending) {
            m_nOneTouchPending = 0;
            refreshBars();
        }
        return;
    }
    // One-touch punching waits for an image on this design: it never becomes a new one.
    if (newDesign && !m_nOneTouchPending) {
        newDesignFrom(bitmap);
        return;
    }
    CZuvoView* view = GetFirstView();
    if (view == NULL || m_pDesign == NULL) {
        ::DeleteObject(bitmap);
        return;
    }
    PushUndo(0, kUndoBackImage);
    int rx = 0, ry = 0;
    bkimageGetResolution(&rx, &ry);
    // The placement follows the dialog's options; the paste settings are the clipboard's own and
    // stay as they were.
    PasteSettings* settings = pasteSettings();
    PasteSettings saved = *settings;
    settings->mode = fit ? kPasteFit : kPasteActualSize;
    settings->keepProportions = keep;
    settings->centre = centre;
    int placed = PasteBackImage(bitmap, rx, ry);
    *settings = saved;
    if (!placed || (!fit && !centre))
        return;
    if (m_nOneTouchPending) {
        m_nOneTouchPending = 0;
        view->StartOneTouchPunch();
    } else {
        refreshBars();
    }
}

void CZuvoDoc::OnPasteImageAsDesign()
{
    pasteImageAsDesign();
}

void CZuvoDoc::OnPasteImageAsBackground()
{
    pasteImageAsBackground(this);
}

void CZuvoDoc::OnDesignInformation()
{
    designInfoCommand(this);
}

void CMainFrame::OnImportImage()
{
    HBITMAP bitmap = bkimageOpenFile(m_hWnd, NULL, 1, NULL, NULL, NULL);
    if (bitmap != NULL)
        newDesignFrom(bitmap);
}

void CMainFrame::OnPasteImageAsDesign()
{
    pasteImageAsDesign();
}
