#include "Zuvo/docview/cmdbkimage.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "files/designdata.h"

#include <algorithm>

IMPLEMENT_SERIAL(CCmdAdjustBkimagePosition, CCmd3, 1)

namespace
{
// Pixels of the image that stay inside the design area however far the cursor goes.
const int kKeptInside = 20;

// Image pixels of a length in millimetres at a resolution in pixels per metre, truncated toward
// zero and kept within the int range (the cursor may lie far outside the design).
int toPixels(double millimetres, int resolution)
{
    double pixels = millimetres * resolution / 1000;
    if (!(pixels > -1e9))
        return -1000000000;
    if (!(pixels < 1e9))
        return 1000000000;
    return (int)pixels;
}

struct Axis {
    int source; // the image's first shown pixel
    int target; // where that pixel lands in the design area
    int length; // pixels shown
};

// One axis of the placement: an image of `size` pixels centred on `cursor` in a design area of
// `area` pixels. An image or area narrower than the kept strip starts at 0 rather than at a
// negative offset.
Axis placeAxis(int cursor, int size, int area)
{
    Axis axis = {0, cursor - size / 2, 0};
    if (axis.target < 0) {
        axis.source = std::max(0, std::min(-axis.target, size - kKeptInside));
        axis.target = 0;
    } else if (axis.target > area - kKeptInside) {
        axis.target = std::max(0, area - kKeptInside);
    }
    axis.length = std::max(0, std::min(area - axis.target, size - axis.source));
    return axis;
}
} // namespace

CCmdAdjustBkimagePosition::CCmdAdjustBkimagePosition()
    : startPunching(0), design(NULL), imageWidth(0), imageHeight(0)
{
}

CCmdAdjustBkimagePosition::CCmdAdjustBkimagePosition(CZuvoView* owner)
    : CCmd3(owner), startPunching(0), design(NULL), imageWidth(0), imageHeight(0)
{
    if (view == NULL)
        return;
    view->SetImageOnly(1);
    CZuvoDoc* doc = view->GetDocument();
    design = doc != NULL ? doc->GetDesignData() : NULL;
    if (design != NULL)
        dsgGetBackImage(design, &imageWidth, &imageHeight, NULL, NULL, NULL);
    view->SetViewMode(1);
    ClearFeedbackList();
}

CCmdAdjustBkimagePosition::~CCmdAdjustBkimagePosition()
{
    if (view == NULL || !view->IsKindOf(RUNTIME_CLASS(CZuvoView)))
        return;
    view->SetImageOnly(0);
    ClearFeedbackList();
    SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    view->InvalidateDesignRect(NULL);
    view->SetViewMode(0);
    // Only a click starts the punching that was waiting for the image: leaving the placement for
    // another tool keeps it waiting.
    CZuvoDoc* doc = view->GetDocument();
    if (doc != NULL && doc->IsOneTouchPending() && startPunching) {
        doc->SetOneTouchPending(0);
        if (view->m_hWnd != NULL && ::IsWindow(view->m_hWnd))
            view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
    }
}

short CCmdAdjustBkimagePosition::OnMouseMove(UINT, CPointD p)
{
    SetCursor(LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_PAN)));
    if (view == NULL)
        return 0;
    CZuvoDoc* doc = view->GetDocument();
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    int rx = 0, ry = 0;
    if (design != NULL)
        dsgGetBackImageResolution(design, &rx, &ry);
    int areaWidth = toPixels(width, rx), areaHeight = toPixels(height, ry);
    if (doc != NULL && doc->GetLayerWords() != NULL)
        doc->GetLayerWords()[0] |= kLayerVisible;

    // The cursor in image pixels, y down from the top of the design area.
    int cx = toPixels(p.x, rx), cy = toPixels(height - p.y, ry);
    Axis x = placeAxis(cx, imageWidth, areaWidth);
    Axis y = placeAxis(cy, imageHeight, areaHeight);
    if (design != NULL)
        dsgSetBackImagePlacement(design, x.source, y.source, x.length, y.length, x.target, y.target, x.length,
                                 y.length);
    if (doc != NULL && doc->GetBkImage() != NULL)
        doc->GetBkImage()->SetSize(x.length, y.length);
    view->SetCrossPosition(p.x, p.y);
    view->InvalidateDesignRect(NULL);
    return 0;
}

short CCmdAdjustBkimagePosition::endByClick()
{
    startPunching = 1;
    if (view != NULL && view->GetCurrentCmd() == this)
        view->SetCurrentCmd(NULL);
    delete this;
    return 1;
}

short CCmdAdjustBkimagePosition::OnLButtonDown(UINT, CPointD)
{
    return endByClick();
}

short CCmdAdjustBkimagePosition::OnRButtonDown(UINT, int, int)
{
    return endByClick();
}
