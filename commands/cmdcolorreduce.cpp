/*
 * Runs the colour reduction command on the part of the background image that is placed in the
 * design. Construction prepares the view, copies that part into a design record of its own and
 * opens a tool window on the record. A click is mapped from a design point to a pixel of the copy,
 * whose value is toggled in the window, while menu commands apply or undo the reduction. The
 * placement is read anew at each click, but the record keeps the size it had at the start, so the
 * two are compared before a pixel is read. When setup fails, the record or window stays null and
 * the handlers test for that.
 */
#include "commands/cmdcolorreduce.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/elegroup.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "interfacetool/colorreducewnd.h"
#include "platform/mfc/afxext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CCmd3ColorReduce, CCmd3, 1)

namespace
{
const UINT kNoImagePrompt = 18113;
const int kPromptLength = 100;
const WORD kStitchViewFlags = 10;
const WORD kReducingSelection = 0x0400;
const UINT kDisplayMenuText = IDS_REDUCTION_DISPLAY, kApplyText = IDS_REDUCTION_APPLY,
           kUndoText = IDS_REDUCTION_UNDO;

// A design-point product truncated toward 0 as an int; false when it is no number or too large to
// be an int (such a point lies far outside any image).
bool truncated(double value, int* out)
{
    // The negated test also refuses NaN, for which the comparison is false. The bound of 1e9 lies
    // below the largest int, so the cast cannot overflow; 2.9 gives 2 and -2.9 gives -2.
    if (!(std::fabs(value) < 1e9))
        return false;
    *out = (int)value;
    return true;
}

// Keeps a span of the image inside 0..limit: a position beyond the image moves onto its last
// pixel, the length is cut at the edge.
void keepInside(int limit, int* position, int* length)
{
    // The limit must be positive, or the last pixel would be -1. With limit 100, position 120 and
    // length 30 become 99 and 1, while position 90 and length 30 become 90 and 10. A length of
    // zero or less passes through, so the caller tests it afterwards.
    if (*position < 0)
        *position = 0;
    else if (*position >= limit)
        *position = limit - 1;
    if (*length > limit - *position)
        *length = limit - *position;
}

void setSelectionFlag(CZuvoDoc* doc, bool on)
{
    // Only the one bit changes and the selection's other flags are kept; without a document or
    // selection nothing happens.
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection != NULL)
        selection->SetFlags(on ? (WORD)(selection->GetFlags() | kReducingSelection)
                               : (WORD)(selection->GetFlags() & ~kReducingSelection));
}
} // namespace

// --- The placed background image -----------------------------------------------------------------

int ReadPlacedBackImage(CZuvoDoc* doc, PlacedBackImage* placed)
{
    if (placed == NULL)
        return -1;
    // Cleared before the first check, but a later failure can leave some fields filled, so callers
    // must go by the result and not by the contents.
    std::memset(placed, 0, sizeof *placed);
    DesignData* design = doc != NULL ? doc->GetDesignData() : NULL;
    if (design == NULL)
        return -1;
    PlacedBackImage& p = *placed;
    float width = 0, height = 0;
    dsgGetDesignSize(design, &width, &height);
    p.designWidth = width;
    p.designHeight = height;
    // Only size and resolution are wanted here; CopyPlacedPixels passes a pointer for the pixels
    // and has to free them.
    if (!dsgGetBackImage(design, &p.imageWidth, &p.imageHeight, &p.resolutionX, &p.resolutionY, NULL))
        return -1;
    dsgGetBackImagePlacement(design, &p.sourceX, &p.sourceY, &p.sourceWidth, &p.sourceHeight, &p.targetX,
                             &p.targetY, &p.targetWidth, &p.targetHeight);
    // Checked before the spans are clamped, since keepInside needs a positive limit, and
    // BuildImageRecord later divides by the resolutions.
    if (p.imageWidth <= 0 || p.imageHeight <= 0 || p.resolutionX <= 0 || p.resolutionY <= 0)
        return -1;
    keepInside(p.imageWidth, &p.sourceX, &p.sourceWidth);
    keepInside(p.imageHeight, &p.sourceY, &p.sourceHeight);
    if (p.sourceWidth <= 0 || p.sourceHeight <= 0 || p.targetWidth <= 0 || p.targetHeight <= 0)
        return -1;
    return 0;
}

// The result counts from the corner of the source rectangle, not of the whole image, which matches
// the layout of CopyPlacedPixels. For x, 25 mm at resolution 4000 is pixel 100; with targetX 20
// that leaves 80, and a source 200 wide shown on a target 400 wide gives 40. A point that maps
// outside the rectangle answers -1 with its position still written to px and py.
int PlacedPixelAt(const PlacedBackImage& placed, CPointD p, int* px, int* py)
{
    int x = 0, y = 0;
    *px = *py = 0;
    if (placed.targetWidth <= 0 || placed.targetHeight <= 0)
        return -1;
    // Design-area pixels from the top-left corner, then pixels of the target rectangle scaled to
    // the source rectangle.
    if (!truncated(placed.resolutionX * p.x / 1000, &x) ||
        !truncated(placed.resolutionY * (placed.designHeight - p.y) / 1000, &y))
        return -1;
    x -= placed.targetX;
    // Design y grows upwards and image rows grow downwards, hence the subtraction from
    // designHeight above: in a design 100 mm high, y = 90 lies 10 mm below the top.
    y -= placed.targetY;
    if (!truncated((double)x * placed.sourceWidth / placed.targetWidth + 0.5, &x) ||
        !truncated((double)y * placed.sourceHeight / placed.targetHeight + 0.5, &y))
        return -1;
    *px = x;
    *py = y;
    return x >= 0 && x < placed.sourceWidth && y >= 0 && y < placed.sourceHeight ? 0 : -1;
}

unsigned char* CopyPlacedPixels(CZuvoDoc* doc, const PlacedBackImage& placed)
{
    DesignData* design = doc != NULL ? doc->GetDesignData() : NULL;
    uint8_t* image = NULL;
    int width = 0, height = 0;
    if (design == NULL || !dsgGetBackImage(design, &width, &height, NULL, NULL, &image) || image == NULL)
        return NULL;
    unsigned char* copy = NULL;
    // The rectangle is checked against the image as it is now, not as it was read.
    if (width == placed.imageWidth && height == placed.imageHeight && placed.sourceX >= 0 &&
        placed.sourceY >= 0 && placed.sourceWidth > 0 && placed.sourceHeight > 0 &&
        placed.sourceX + placed.sourceWidth <= width && placed.sourceY + placed.sourceHeight <= height)
        copy = (unsigned char*)std::malloc((size_t)placed.sourceWidth * (size_t)placed.sourceHeight);
    // Rows are copied singly because the image has width bytes per row and the copy only
    // sourceWidth. With width 640, sourceX 10 and sourceY 5, the first row starts at byte 3210 of
    // the image and at byte 0 of the copy.
    if (copy != NULL)
        for (int i = 0; i < placed.sourceHeight; i++)
            std::memcpy(copy + (size_t)i * placed.sourceWidth,
                        image + (size_t)(placed.sourceY + i) * width + placed.sourceX,
                        (size_t)placed.sourceWidth);
    // The fetched image is released whether or not a copy was made; the caller owns the returned
    // copy and frees it or passes it on.
    std::free(image);
    return copy;
}

// The command's view must be set, as it is used without a test. Mode and flags are switched before
// the image is checked, so they stay switched on failure until the CCmd3 destructor puts the saved
// ones back.
int OpenPlacedBackImage(CCmd* command, PlacedBackImage* placed)
{
    CZuvoView* view = command->view;
    view->SetViewMode(1);
    view->SetViewFlags(kStitchViewFlags);
    CZuvoDoc* doc = view->GetDocument();
    if (ReadPlacedBackImage(doc, placed) != 0) {
        char text[kPromptLength + 1];
        LoadStringBuf(kNoImagePrompt, text, sizeof text);
        appMessageBeep(MB_ICONQUESTION);
        command->ShowPromptText(text);
        return -1;
    }
    // The document cannot be null here, because ReadPlacedBackImage fails without one.
    WORD* layers = doc->GetLayerWords();
    if (layers != NULL && !(layers[0] & kLayerVisible)) {
        layers[0] |= kLayerVisible;
        doc->UpdateSelectable();
        view->Refresh();
    }
    return 0;
}

// --- The command ---------------------------------------------------------------------------------

CCmd3ColorReduce::CCmd3ColorReduce() : toolWindow(NULL), record(NULL) {}

// CCmd3's constructor runs first and saves the view's mode and flags before OpenPlacedBackImage
// changes them. A failure leaves a live command without a tool window, with the selection still
// marked; the destructor clears that mark on every path that had a view.
CCmd3ColorReduce::CCmd3ColorReduce(CZuvoView* owner) : CCmd3(owner), toolWindow(NULL), record(NULL)
{
    if (view == NULL)
        return;
    CZuvoDoc* doc = view->GetDocument();
    PlacedBackImage placed;
    if (OpenPlacedBackImage(this, &placed) != 0) {
        setSelectionFlag(doc, true);
        view->Refresh();
        return;
    }
    // Marked after the layers are brought up to date, which makes the selection group anew.
    setSelectionFlag(doc, true);
    record = BuildImageRecord(doc);
    if (record == NULL) {
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    toolWindow = new CDialogBar;
    colorReduceWndOpen(toolWindow, record, doc);
}

CCmd3ColorReduce::~CCmd3ColorReduce()
{
    if (record != NULL)
        designFree(record);
    record = NULL;
    if (toolWindow != NULL) {
        delete toolWindow;
        colorReduceWndClosed();
        toolWindow = NULL;
    }
    if (view != NULL) {
        setSelectionFlag(view->GetDocument(), false);
        // CCmd3's destructor runs after this one and puts the saved mode and flags back, so mode 0
        // need not be the final one.
        view->SetViewMode(0);
        view->Refresh();
    }
}

// The caller owns the returned record and frees it with designFree, which the command's destructor
// does.
DesignRecord* CCmd3ColorReduce::BuildImageRecord(CZuvoDoc* doc)
{
    PlacedBackImage placed;
    if (ReadPlacedBackImage(doc, &placed) != 0)
        return NULL;
    unsigned char* pixels = CopyPlacedPixels(doc, placed);
    if (pixels == NULL)
        return NULL;
    // The placed part's size in the design, 0.1 mm.
    double width = placed.targetWidth * 1000.0 / placed.resolutionX * 10;
    // A target 400 pixels high at resolution 4000 is 100 mm, so the height is 1000.
    double height = placed.targetHeight * 1000.0 / placed.resolutionY * 10;
    DesignRecord* image = designNew((float)width, (float)height, 0.0f, 0.0f);
    if (image == NULL) {
        // The pixels belong to the record only once they are assigned to it, so this path must
        // free them itself.
        std::free(pixels);
        return NULL;
    }
    // Three bytes for each of 256 entries; zeroed first so that entries the call does not fill
    // have a defined value.
    uint8_t palette[768] = {};
    dsgGetPalette(doc->GetDesignData(), 0, 256, palette);
    std::memcpy(image->imagePalette, palette, sizeof palette);
    image->imagePaletteCount = 256;
    // The record takes the copy over as its pixel block.
    image->image = pixels;
    // The pixel counts come from the source rectangle, while the record's size above comes from
    // the target, so a scaled image keeps its own pixels.
    image->imageWidth = placed.sourceWidth;
    image->imageHeight = placed.sourceHeight;
    return image;
}

void CCmd3ColorReduce::ShowToolWindow()
{
    if (toolWindow != NULL)
        colorReduceWndShow();
}

short CCmd3ColorReduce::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || record == NULL || record->image == NULL)
        return -1;
    // Comes before the hit test, so even a click beside the image brings the window up.
    ShowToolWindow();
    PlacedBackImage placed;
    int px = 0, py = 0;
    if (ReadPlacedBackImage(doc, &placed) != 0 || PlacedPixelAt(placed, p, &px, &py) != 0)
        return -1;
    // The record holds the source rectangle as it was when the command started.
    if (px >= record->imageWidth || py >= record->imageHeight)
        return -1;
    // Rows are packed without padding: in a record 100 pixels wide, px 7 and py 2 read byte 207.
    // PlacedPixelAt has already ruled out negative positions, and the test above keeps px and py
    // within the record.
    colorReduceWndToggleColor(record->image[(size_t)py * record->imageWidth + px]);
    return 0;
}

void CCmd3ColorReduce::OnCommand(LONG_PTR, UINT id)
{
    if (toolWindow == NULL)
        return;
    if (id == ID_REDUCTION_APPLY)
        colorReduceWndApply();
    else if (id == ID_REDUCTION_UNDO)
        colorReduceWndUndo();
}

// Answers 1 on every path, so the click counts as handled even when no menu could be shown.
short CCmd3ColorReduce::OnRButtonDown(UINT, int, int)
{
    if (toolWindow == NULL)
        return 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_COLOR_REDUCE_MENU))
        return 1;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup != NULL) {
        cmdSetDisplayMenuTexts(popup, 0, kDisplayMenuText);
        cmdSetMenuItemText(popup->m_hMenu, ID_REDUCTION_APPLY, FALSE, kApplyText);
        cmdSetMenuItemText(popup->m_hMenu, ID_REDUCTION_UNDO, FALSE, kUndoText);
        // Apply can be chosen only while a reduction is pending, and Undo only once one is
        // applied; both states are asked afresh each time the menu opens.
        popup->EnableMenuItem(ID_REDUCTION_APPLY,
                              MF_BYCOMMAND | (colorReduceWndIsPending() ? MF_ENABLED : MF_GRAYED));
        popup->EnableMenuItem(ID_REDUCTION_UNDO,
                              MF_BYCOMMAND | (colorReduceWndIsApplied() ? MF_ENABLED : MF_GRAYED));
        TrackPopupAtCursor(popup);
    }
    // The popup is a submenu of this menu and goes with it, so this must follow the tracking.
    menu.DestroyMenu();
    return 1;
}
