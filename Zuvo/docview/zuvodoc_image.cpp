// The document's background image and picture commands: a background image from an image file
// (placed on the design, or as a new design), the clipboard's picture as a new design or as the
// background image, and the picture stored and placed as the background image.
#include "Zuvo/docview/zuvodoc.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/clippaste.h"
#include "Zuvo/docview/clipplace.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/undoring.h"
#include "files/designdata.h"
#include "output/dibload.h"
#include "output/dibutil.h"
#include "outputtool/bkimport.h"
#include "platform/win32/appmessages.h"

#include <cstdlib>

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
    CAppLink* app = appLink();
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
        view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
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

void CZuvoDoc::DeleteBackImage()
{
    delete m_pBkImage;
    m_pBkImage = NULL;
}

int CZuvoDoc::PasteBackImage(HBITMAP bitmap, int resolutionX, int resolutionY)
{
    if (bitmap == NULL)
        return 0;
    if (m_pDesign == NULL) {
        DeleteObject(bitmap);
        MessageBeep(0xFFFFFFFF);
        return 0;
    }
    CZuvoView* view = GetFirstView();
    if (view == NULL) {
        DeleteObject(bitmap);
        return 0;
    }
    // The rows first: a picture that cannot be read or stored leaves the design as it was.
    int x = 0, y = 0, w = 0, h = 0;
    uint8_t* rows = dibExtractRect(bitmap, &x, &y, &w, &h, NULL, 0);
    if (rows == NULL || w > kDsgMaxBackSide || h > kDsgMaxBackSide) {
        free(rows);
        DeleteObject(bitmap);
        return 0;
    }
    float width = 0, height = 0;
    dsgGetDesignSize(m_pDesign, &width, &height);
    uint8_t palette[768] = {0};
    dibGetColorTable(bitmap, palette, 256);
    dsgSetPalette(m_pDesign, 0, 256, palette);
    int stored = dsgSetBackImage(m_pDesign, w, h, resolutionX, resolutionY, rows);
    free(rows);
    DeleteObject(bitmap);
    if (!stored)
        return 0;

    // The design area at the resolution the record kept: one that was not positive has become the
    // screen's, so that the picture is not placed into an area of no pixels.
    int rx = 0, ry = 0;
    dsgGetBackImageResolution(m_pDesign, &rx, &ry);
    int areaWidth = (int)dsgAreaPixels(width, (uint32_t)rx);
    int areaHeight = (int)dsgAreaPixels(height, (uint32_t)ry);
    const PasteSettings* settings = pasteSettings();
    PasteRect source = {}, target = {};
    pastePlace(settings, w, h, areaWidth, areaHeight, &source, &target);
    dsgSetBackImagePlacement(m_pDesign, source.x, source.y, source.width, source.height, target.x, target.y,
                             target.width, target.height);
    refreshBackBuffer();

    view->DeleteCommands(7);
    if (m_pLayers != NULL)
        m_pLayers[0] |= kLayerVisible;
    view->UpdateColorTable(1);
    view->SendMessage(WM_SIZE, 0, 0);
    SetModified(1);
    if (settings->mode == kPasteActualSize && !settings->centre)
        view->StartAdjustBkImage();
    return 1;
}
