/*
 * Turns the colours of the placed background picture into stitch objects. The constructor copies
 * the picture into a record, prepares the punch context and opens either the punch window or, when
 * the colours cannot be punched, the reduction window. m_nPunchReady keeps that choice and decides
 * what later clicks and menus do. Button, click and menu punches end in PunchAll or PunchAtPoint,
 * which set the image offset, empty the old result, run the engine and pass its result to
 * ApplyPunchResult. The punch context is built on the image record, so it is freed before the
 * record is.
 */
#include "stitchtool/cmdstionetouch.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "commands/cmdcolorreduce.h"
#include "elements/elegroup.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "imaging/autopunch.h"
#include "imaging/punchcontext.h"
#include "interfacetool/colorreducewnd.h"
#include "interfacetool/onetouchwnd.h"
#include "platform/debuglog.h"
#include "platform/mfc/afxext.h"
#include "stitches/paramtable.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CCmdStiEditOneTouch, CCmd3, 1)

namespace
{
const WORD kViewFlags = 11;
const WORD kPunchingSelection = 0x0400;
const UINT kPromptTooManyColours = 18231, kRestartQuestion = 18228;
const UINT kDisplayText = IDS_REDUCTION_DISPLAY, kApplyText = IDS_REDUCTION_APPLY,
           kUndoText = IDS_REDUCTION_UNDO;
// The window shows at most this many colours, the background among them.
const int kWindowColours = 16;

// Shared by the whole module: computeOffset writes it before each punch, and other code reaches it
// through punchImageOffset.
PunchImageOffset gOffset = {0.0f, 0.0f};

void setSelectionFlag(CZuvoDoc* doc, bool on)
{
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    // Only the one bit changes; the selection's other flags are kept.
    if (selection != NULL)
        selection->SetFlags(on ? (WORD)(selection->GetFlags() | kPunchingSelection)
                               : (WORD)(selection->GetFlags() & ~kPunchingSelection));
}

// The placed picture's bottom-left corner in the design.
bool computeOffset(CZuvoDoc* doc)
{
    PlacedBackImage placed;
    if (ReadPlacedBackImage(doc, &placed) != 0)
        return false;
    // Pixels become design units as pixel * 1000 / resolution: a targetX of 200 at resolution
    // 10000 gives 20.
    gOffset.x = (float)(placed.targetX * 1000.0 / placed.resolutionX);
    // Picture rows count down from the top while the design's y runs up, so the bottom edge is
    // subtracted from the design height. With height 100, targetY 100, targetHeight 300 and
    // resolution 10000, y is 100 - 40 = 60.
    gOffset.y =
        (float)(placed.designHeight - (placed.targetY + placed.targetHeight) * 1000.0 / placed.resolutionY);
    return true;
}

void setParams(DesignRecord* image)
{
    // Run before each punch, so a change to the main frame's defaults counts from the next punch
    // on. Without a main frame the record keeps the parameters it has.
    if (CMainFrame* main = GetMainFrame())
        designParamsFromDefaults(image->params, &main->m_defaults);
}

// Shows the hourglass for the length of a scope and restores the earlier cursor on every way out,
// an exception included.
class WaitCursor
{
public:
    WaitCursor() : m_previous(SetCursor(LoadCursor(NULL, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

CCmdStiEditOneTouch* asCommand(void* argument)
{
    // IsKindOf reads through the pointer, so the argument must be null or a live CObject. The
    // commands register themselves with this and clear the punch callback in their destructor.
    CObject* object = (CObject*)argument;
    return object != NULL && object->IsKindOf(RUNTIME_CLASS(CCmdStiEditOneTouch))
               ? (CCmdStiEditOneTouch*)object
               : NULL;
}
} // namespace

CPointD CCmdStiEditOneTouch::s_lastMenuPoint(0, 0);

PunchImageOffset* punchImageOffset()
{
    return &gOffset;
}

// Maps each used colour value to its rank among the used values and rewrites the palette and
// pixels to match. Colours 3, 7 and 200 become 0, 1 and 2, so a pixel of 7 turns into 1 and
// palette entry 200 moves to slot 2.
int NumberColoursInOrder(DesignRecord* image, const uint8_t* colours, int count)
{
    if (image == NULL || image->image == NULL || colours == NULL || count <= 0 || count > 256)
        return 0;
    // The colours keep their order among themselves: numbers 0 to count - 1 already used as
    // such stay as they are.
    bool present[256] = {};
    for (int i = 0; i < count; i++)
        present[colours[i]] = true;
    // The test ignores the order of the list: 2, 0, 1 with a count of 3 already uses exactly 0 to
    // 2 and needs no change.
    bool numbered = true;
    for (int v = 0; v < count; v++)
        numbered = numbered && present[v];
    if (numbered)
        return 0;
    // Starts as the identity, so a value that is not in the list maps to itself.
    uint8_t number[256];
    for (int v = 0; v < 256; v++)
        number[v] = (uint8_t)v;
    uint8_t palette[768];
    std::memcpy(palette, image->imagePalette, sizeof palette);
    // The rank never exceeds the value, so entries only move down or stay. Slots from the number
    // of used colours upward keep their old contents.
    for (int v = 0, next = 0; v < 256; v++)
        if (present[v]) {
            number[v] = (uint8_t)next;
            std::memcpy(image->imagePalette + 3 * next++, palette + 3 * v, 3);
        }
    // Both factors are widened first, so that the product of a large picture does not overflow
    // int.
    const size_t pixels = (size_t)image->imageWidth * (size_t)image->imageHeight;
    for (size_t p = 0; p < pixels; p++)
        image->image[p] = number[image->image[p]];
    return 1;
}

CCmdStiEditOneTouch::CCmdStiEditOneTouch()
    : m_pOneTouchWnd(NULL), m_pReduceWnd(NULL), m_pImage(NULL), m_nPunchReady(0), m_bRestart(false)
{
}

CCmdStiEditOneTouch::CCmdStiEditOneTouch(CZuvoView* owner)
    : CCmd3(owner), m_pOneTouchWnd(NULL), m_pReduceWnd(NULL), m_pImage(NULL), m_nPunchReady(0),
      m_bRestart(false)
{
    // Registered first, so the punch window's button can reach this command as soon as the window
    // opens. The destructor removes it again.
    oneTouchWndSetCallback(OnPunchButton, this);
    if (view == NULL)
        return;
    CZuvoDoc* doc = view->GetDocument();
    PlacedBackImage placed;
    // The answer is kept and acted on only after the view flags and the selection flag are set.
    // The destructor takes the selection flag back in either case.
    const bool usable = OpenPlacedBackImage(this, &placed) == 0;
    view->SetViewFlags(kViewFlags);
    // Marked after the layers are brought up to date, which makes the selection group anew.
    setSelectionFlag(doc, true);
    if (!usable) {
        view->Refresh();
        return;
    }
    m_pImage = CCmd3ColorReduce::BuildImageRecord(doc);
    if (m_pImage == NULL) {
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    uint8_t colours[256] = {};
    int count = punchContextInit(m_pImage, colours);
    if (count > 0 && NumberColoursInOrder(m_pImage, colours, count)) {
        // The context was built from the old colour numbers, so after renumbering it has to be
        // dropped and built again, which also refills the colour list.
        punchContextFree();
        count = punchContextInit(m_pImage, colours);
    }
    // m_nPunchReady stays 0 on this path, so clicks pick colours for the reduction and the
    // destructor frees no punch context. The image record is kept because the reduction window
    // works on it.
    if (count <= 0) {
        char text[101] = "";
        LoadStringBuf(kPromptTooManyColours, text, sizeof text);
        ShowPromptText(text);
        view->Refresh();
        m_pReduceWnd = new CDialogBar;
        colorReduceWndOpen(m_pReduceWnd, m_pImage, doc);
        colorReduceWndSetAfterApply(OnReductionApplied, this);
        return;
    }
    int32_t background = -1;
    punchContextGet(NULL, NULL, NULL, &background, NULL);
    // The limit is the larger of the colour count and 16: with 5 colours a background up to 15
    // passes, with 40 one up to 39.
    if (background < 0 || background >= std::max(count, kWindowColours)) {
        // Freed here by hand, context before record, since the destructor skips both once m_pImage
        // is null.
        punchContextFree();
        designFree(m_pImage);
        m_pImage = NULL;
        appMessageBeep(MB_ICONQUESTION);
        return;
    }
    m_nPunchReady = 1;
    // The window shows the first colours and the background last: with more colours than it
    // holds, the background takes the last place so that it is never left out.
    BYTE indices[kWindowColours] = {};
    COLORREF swatches[kWindowColours] = {};
    int shown = 0;
    // At most 15 other colours are taken, leaving one place free. With colours 0 to 19 and
    // background 4, the window gets 0 to 3 and 5 to 15, then 4 at position 15.
    for (int i = 0; i < count && shown < kWindowColours - 1; i++)
        if (colours[i] != background)
            indices[shown++] = colours[i];
    indices[shown] = (BYTE)background;
    // position is the background's index, and the increment then makes shown count the background
    // too.
    const int position = shown++;
    for (int i = 0; i < shown; i++) {
        const uint8_t* rgb = m_pImage->imagePalette + 3 * indices[i];
        swatches[i] = RGB(rgb[0], rgb[1], rgb[2]);
    }
    m_pOneTouchWnd = new CDialogBar;
    oneTouchWndOpen(m_pOneTouchWnd, swatches, indices, shown, position);
    view->Refresh();
}

CCmdStiEditOneTouch::~CCmdStiEditOneTouch()
{
    if (m_pImage != NULL) {
        // A context exists only when the constructor got as far as setting the flag, and it must
        // go before the record it was built on.
        if (m_nPunchReady)
            punchContextFree();
        designFree(m_pImage);
        m_pImage = NULL;
    }
    m_nPunchReady = 0;
    if (m_pOneTouchWnd != NULL) {
        delete m_pOneTouchWnd;
        m_pOneTouchWnd = NULL;
        // The window module is told only after the bar is gone, so that it gives up its hold on
        // the deleted bar.
        oneTouchWndClosed();
    }
    if (m_pReduceWnd != NULL) {
        delete m_pReduceWnd;
        m_pReduceWnd = NULL;
        colorReduceWndClosed();
    }
    // From here on the punch button must not reach a command that is being destroyed.
    oneTouchWndSetCallback(NULL, NULL);
    if (view != NULL) {
        setSelectionFlag(view->GetDocument(), false);
        view->SetViewMode(0);
        view->Refresh();
    }
}

int CCmdStiEditOneTouch::PunchAll()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    // The offset is renewed at each punch because the picture may have been moved or the design
    // resized since the last one.
    if (doc == NULL || !computeOffset(doc))
        return -1;
    if (!m_nPunchReady || m_pImage == NULL)
        return -1;
    // Results of an earlier run must go first, or they would enter the document a second time.
    ResetPunchResult(m_pImage);
    setParams(m_pImage);
    const int background = oneTouchWndGetBackground();
    if (background < 0)
        return -1;
    const int optionA = oneTouchWndGetOption1(), optionB = oneTouchWndGetOption2();
    int32_t result = -1;
    {
        // The block ends before the result is applied, so the wait cursor covers only the engine
        // run.
        WaitCursor wait;
        BYTE map[256] = {};
        oneTouchWndGetAssignment(map, 256);
        int order[256] = {};
        oneTouchWndGetOrder(order, 256);
        // The window fills an int array while the engine takes int32_t, hence the copy entry by
        // entry.
        int32_t list[256];
        for (int i = 0; i < 256; i++)
            list[i] = order[i];
        const int count = oneTouchWndGetCount();
        try {
            result = imageAutoPunchAll(m_pImage, oneTouchWndGetMode(), 0, background, count, list, map,
                                       optionA, optionB, NULL);
        } catch (...) {
            _debug_mprintf4("Except Ocurred Durirng Function <imageAutoPunchAll> Call");
            result = -1;
        }
    }
    if (result != 0) {
        ResetPunchResult(m_pImage);
        return -1;
    }
    // A run whose objects were all refused (a region whose stitches would leave the picture's
    // area) adds nothing: that is no punch.
    return ApplyPunchResult(m_pImage, view);
}

int CCmdStiEditOneTouch::PunchAtPoint(CPointD p, int region)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || m_pImage == NULL || m_pImage->image == NULL || !m_nPunchReady)
        return -1;
    // A click beside the picture punches nothing.
    int pixel[2] = {0, 0};
    // Tested before the record is touched, so a click off the picture leaves the offset and the
    // result lists as they were.
    if (DesignToImagePixel(view, p, pixel) != 0)
        return -1;
    if (!computeOffset(doc))
        return -1;
    ResetPunchResult(m_pImage);
    setParams(m_pImage);
    const int background = oneTouchWndGetBackground();
    if (background < 0)
        return -1;
    const int optionA = oneTouchWndGetOption1(), optionB = oneTouchWndGetOption2();
    int32_t result = -1;
    {
        WaitCursor wait;
        BYTE map[256] = {};
        oneTouchWndGetAssignment(map, 256);
        // A region is punched from its pixel alone, without the window's mode. The one-colour run
        // takes the mode, as the whole-picture run does.
        if (region)
            result = imageAutoPunchRegion(m_pImage, pixel[0], pixel[1], background, map, optionA, optionB);
        else
            result = imageAutoPunchOneColor(m_pImage, pixel[0], pixel[1], oneTouchWndGetMode(), 0, background,
                                            map, optionA, optionB, NULL);
    }
    if (result != 0) {
        ResetPunchResult(m_pImage);
        return -1;
    }
    // A run whose objects were all refused (a region whose stitches would leave the picture's
    // area) adds nothing: that is no punch.
    return ApplyPunchResult(m_pImage, view);
}

int CCmdStiEditOneTouch::ShowToolWindow()
{
    return m_pReduceWnd != NULL ? colorReduceWndShow() : oneTouchWndShow();
}

int DesignToImagePixel(CZuvoView* view, CPointD p, int pixel[2])
{
    // Cleared first, so the caller has defined values even when there is no view or no placed
    // picture.
    pixel[0] = pixel[1] = 0;
    PlacedBackImage placed;
    if (view == NULL || ReadPlacedBackImage(view->GetDocument(), &placed) != 0)
        return -1;
    // The row is counted from the picture's top once, from the design's top edge.
    return PlacedPixelAt(placed, p, &pixel[0], &pixel[1]);
}

int PickReductionColor(DesignRecord* image, int column, int row)
{
    if (image == NULL || image->image == NULL || image->imageWidth <= 0 || image->imageHeight <= 0)
        return -1;
    if (column < 0 || row < 0 || column >= image->imageWidth || row >= image->imageHeight)
        return -1;
    // Pixels lie row by row, one byte each: column 3 of row 2 in a picture 100 wide is byte 203.
    // The bounds checked above keep this index inside the picture.
    colorReduceWndToggleColor(image->image[(size_t)row * image->imageWidth + column]);
    return 0;
}

short CCmdStiEditOneTouch::OnLButtonDown(UINT flags, CPointD p)
{
    if (m_pImage == NULL || m_pImage->image == NULL)
        return -1;
    ShowToolWindow();
    // Without a punch context the click chooses a colour for the reduction, and a point off the
    // picture gives -1.
    if (!m_nPunchReady) {
        int pixel[2] = {0, 0};
        if (DesignToImagePixel(view, p, pixel) != 0)
            return -1;
        return (short)PickReductionColor(m_pImage, pixel[0], pixel[1]);
    }
    // Either modifier key widens the punch from the one region to its colour. The return below is
    // 0 whatever the punch gave.
    PunchAtPoint(p, (flags & (MK_SHIFT | MK_CONTROL)) ? 0 : 1);
    return 0;
}

void CCmdStiEditOneTouch::OnKeyDown(UINT, UINT, UINT) {}

void CCmdStiEditOneTouch::OnCommand(LONG_PTR, UINT id)
{
    switch (id) {
    case ID_REDUCTION_APPLY:
        colorReduceWndApply();
        break;
    case ID_REDUCTION_UNDO:
        colorReduceWndUndo();
        break;
    case ID_PUNCH_REGION:
        // A menu command carries no position, so the point stored when the popup was opened is
        // used. The colour item does the same.
        PunchAtPoint(s_lastMenuPoint, 1);
        break;
    case ID_PUNCH_COLOR:
        PunchAtPoint(s_lastMenuPoint, 0);
        break;
    case ID_PUNCH_WHOLE_PICTURE:
        PunchAll();
        break;
    }
}

void SetReductionMenuTexts(HMENU menu)
{
    CMenu* popup = CMenu::FromHandle(menu);
    if (popup == NULL)
        return;
    cmdSetDisplayMenuTexts(popup, 0, kDisplayText);
    cmdSetMenuItemText(menu, ID_REDUCTION_APPLY, FALSE, kApplyText);
    cmdSetMenuItemText(menu, ID_REDUCTION_UNDO, FALSE, kUndoText);
}

void SetPunchMenuTexts(HMENU menu)
{
    CMenu* popup = CMenu::FromHandle(menu);
    if (popup == NULL)
        return;
    cmdSetDisplayMenuTexts(popup, 0, kDisplayText);
    cmdSetMenuItemText(menu, ID_PUNCH_REGION, FALSE, IDS_PUNCH_REGION);
    cmdSetMenuItemText(menu, ID_PUNCH_COLOR, FALSE, IDS_PUNCH_COLOR);
    cmdSetMenuItemText(menu, ID_PUNCH_WHOLE_PICTURE, FALSE, IDS_PUNCH_WHOLE_PICTURE);
}

short CCmdStiEditOneTouch::OnRButtonDown(UINT, int x, int y)
{
    ShowToolWindow();
    if (m_pReduceWnd != NULL) {
        CMenu menu;
        if (!menu.LoadMenu(IDR_COLOR_REDUCE_MENU))
            return 0;
        // The popup belongs to the loaded menu, so the menu is destroyed only after the popup has
        // been tracked.
        if (CMenu* popup = menu.GetSubMenu(0)) {
            SetReductionMenuTexts(popup->m_hMenu);
            // Apply is offered only while a reduction is pending, and Undo only once one has been
            // applied.
            popup->EnableMenuItem(ID_REDUCTION_APPLY,
                                  MF_BYCOMMAND | (colorReduceWndIsPending() ? MF_ENABLED : MF_GRAYED));
            popup->EnableMenuItem(ID_REDUCTION_UNDO,
                                  MF_BYCOMMAND | (colorReduceWndIsApplied() ? MF_ENABLED : MF_GRAYED));
            TrackPopupAtCursor(popup);
        }
        menu.DestroyMenu();
    } else if (m_nPunchReady && view != NULL) {
        CMenu menu;
        if (!menu.LoadMenu(IDR_PUNCH_MENU))
            return 0;
        // Stored before the popup appears, because the chosen item's command reads it in
        // OnCommand.
        s_lastMenuPoint = view->GetMapping()->DeviceToDesign(x, y);
        if (CMenu* popup = menu.GetSubMenu(0)) {
            SetPunchMenuTexts(popup->m_hMenu);
            int pixel[2] = {0, 0};
            // The tests run left to right, so the pixel is read only once it is known to lie in
            // the picture. A point on the background or off the picture greys the region and
            // colour items, while the whole-picture item is left as loaded.
            bool onColour = DesignToImagePixel(view, s_lastMenuPoint, pixel) == 0 && m_pImage != NULL &&
                            pixel[0] < m_pImage->imageWidth && pixel[1] < m_pImage->imageHeight &&
                            m_pImage->image[(size_t)pixel[1] * m_pImage->imageWidth + pixel[0]] !=
                                (BYTE)oneTouchWndGetBackground();
            const UINT state = MF_BYCOMMAND | (onColour ? MF_ENABLED : MF_GRAYED);
            popup->EnableMenuItem(ID_PUNCH_REGION, state);
            popup->EnableMenuItem(ID_PUNCH_COLOR, state);
            TrackPopupAtCursor(popup);
        }
        menu.DestroyMenu();
    }
    return 0;
}

int OnPunchButton(void* command)
{
    CCmdStiEditOneTouch* cmd = asCommand(command);
    if (cmd == NULL)
        return -1;
    // The return tells only that the argument was a command, not whether anything was punched.
    cmd->PunchAll();
    return 0;
}

int OnReductionApplied(void* command)
{
    CCmdStiEditOneTouch* cmd = asCommand(command);
    if (cmd == NULL || cmd->view == NULL)
        return -1;
    char text[300] = "";
    LoadStringBuf(kRestartQuestion, text, sizeof text);
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The reduction window is inside its own handler: the new command is installed once that
        // handler has returned.
        cmd->m_bRestart = true;
        // PostMessage only queues the command and returns at once, unlike SendMessage, which would
        // run it inside the window's handler. Answering No leaves the present command and its
        // reduction window in place.
        cmd->view->PostMessage(WM_COMMAND, ID_TOOL_ONE_TOUCH_PUNCH, 0);
    }
    return 0;
}
