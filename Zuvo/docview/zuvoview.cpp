/*
 * Draws a design window through two 8-bit buffers and routes its messages and commands. A full
 * render fills the design buffer, paints the background image, grid, stitches, outlines, frame and
 * markers into it, copies the result to the composition buffer and adds the feedback there. OnDraw
 * copies the composition buffer to the screen, rendering first when the back buffer is marked
 * invalid. The drawer and both buffers share one 256-entry colour table, so pixels are colour
 * indexes. Each pass points the drawer at its target DC and puts the earlier DC back when it ends.
 */
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoviewreal.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "files/designdata.h"
#include "lettering/chargroup.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"
// Sewing simulation.

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

IMPLEMENT_DYNCREATE(CZuvoView, CMappedView)

BEGIN_MESSAGE_MAP(CZuvoView, CMappedView)
ON_WM_CREATE()
ON_WM_SIZE()
// Input dispatch.
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_CAPTURECHANGED()
ON_WM_MOUSEWHEEL()
ON_WM_ERASEBKGND()
ON_WM_MOUSELEAVE()
ON_COMMAND_RANGE(ID_AXIS_FREE, ID_AXIS_HOLD_Y, OnAxisLock)
ON_UPDATE_COMMAND_UI_RANGE(ID_AXIS_FREE, ID_AXIS_HOLD_Y, OnUpdateAxisLock)
ON_UPDATE_COMMAND_UI(ID_ROTATE_BY_ANGLE, OnUpdateAxisLock)
ON_COMMAND(ID_ROTATE_BY_ANGLE, OnRotateByAngle)

// Command routing.
ON_MESSAGE(kMsgToolCommand, OnToolBoxCommand)
ON_MESSAGE(kMsgParamCommitted, OnBarValue)
// Lettering shapes.
ON_MESSAGE(kMsgConfirmLetteringShape, OnConfirmLetteringShape)
// The font change of the selected lettering.
ON_MESSAGE(kMsgApplyFont, OnApplySelectedFont)
ON_MESSAGE(WM_INITMENUPOPUP, OnViewMenuPopup)
ON_COMMAND(ID_ZOOM_FIT, OnZoomFit)
ON_COMMAND_RANGE(ID_ZOOM_TOOL, ID_PAN_TOOL, OnViewToolCommand)
ON_COMMAND_RANGE(ID_EDIT_OUTLINE, ID_EDIT_OUTLINE, OnOutlineToolCommand)
ON_COMMAND_RANGE(ID_JOIN_OUTLINES, ID_ENVELOPE, OnOutlineToolCommand)
ON_COMMAND(ID_GRID, OnToggleGrid)
ON_UPDATE_COMMAND_UI(ID_GRID, OnUpdateToggleGrid)
ON_COMMAND(ID_APPLY_COLOR, OnApplyColor)
ON_COMMAND_RANGE(ID_APPLY_FLAGGED_COLOR, ID_APPLY_FLAGGED_COLOR, OnCommandToCmd)
ON_COMMAND(ID_BACKGROUND_COLOR, OnBackgroundColor)
ON_COMMAND_RANGE(ID_DISPLAY_FIRST, ID_DISPLAY_LAST, OnDisplayOption)
ON_UPDATE_COMMAND_UI_RANGE(ID_DISPLAY_FIRST, ID_DISPLAY_LAST, OnUpdateDisplayOption)
ON_COMMAND_RANGE(ID_ZOOM_IN, ID_ZOOM_OUT, OnZoomStep)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_IN, ID_ZOOM_OUT, OnUpdateZoomStep)
ON_COMMAND_RANGE(ID_CMD_CANCEL, ID_CMD_FINISH, OnKeyCommand)
ON_COMMAND_RANGE(ID_CMD_UNDO_POINT, ID_CMD_UNDO_POINT, OnKeyCommand)
ON_COMMAND_RANGE(ID_CMD_CURVE, ID_CMD_CURVE, OnCommandToCmd)
ON_COMMAND_RANGE(ID_FINISH_LETTERING, ID_FINISH_LETTERING, OnCommandToCmd)
ON_COMMAND(ID_BREAK_LETTERING_APART, BreakLetteringApart)
ON_UPDATE_COMMAND_UI(ID_BREAK_LETTERING_APART, OnUpdateBreakApart)
ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_COPY, ID_EDIT_CUT, OnUpdateCutCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
ON_COMMAND(ID_EDIT_REDO, OnRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
ON_COMMAND_RANGE(ID_SCROLL_LINE_LEFT, ID_SCROLL_LINE_DOWN, OnScrollLine)
ON_UPDATE_COMMAND_UI_RANGE(ID_BACKGROUND_FADE_LIGHTER, ID_BACKGROUND_FADE_DARKER, OnUpdateBackgroundFade)
ON_COMMAND_EX_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnButtonCommand)

// Realistic images.
ON_COMMAND(ID_REALISTIC_IMAGE, OnRealisticImage)
ON_UPDATE_COMMAND_UI(ID_REALISTIC_IMAGE, OnUpdateRealisticImage)

// Printing the design's stitches (the print preview and direct print stay with the class library).
ON_COMMAND(ID_FILE_PRINT, OnPrintDesign)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrintDesign)

// Basic shape drawing (ID_SHAPE_RECTANGLE comes through OnButtonCommand).
ON_COMMAND_RANGE(ID_SHAPE_LINE, ID_SHAPE_LINE, OnShapeToolCommand)
ON_COMMAND_RANGE(ID_SHAPE_ELLIPSE, ID_SHAPE_ELLIPSE, OnShapeToolCommand)

// Machine code command.
ON_COMMAND_RANGE(ID_MACHINE_CODE_FIRST, ID_MACHINE_CODE_LAST, OnMenuCommand)
// Colour reduction command (ID_COLOR_REDUCTION comes through OnButtonCommand).
ON_UPDATE_COMMAND_UI(ID_COLOR_REDUCTION, OnUpdateColorReduce)

END_MESSAGE_MAP()

namespace
{

// The sixteen fixed colours of entries 240-255 (red in the low byte).
const COLORREF kFixedColours[16] = {
    RGB(0, 0, 0),       RGB(255, 255, 0),   RGB(128, 128, 0),   RGB(255, 0, 0),
    RGB(128, 0, 0),     RGB(255, 0, 255),   RGB(255, 0, 128),   RGB(0, 0, 255),
    RGB(0, 0, 128),     RGB(0, 255, 255),   RGB(0, 255, 0),     RGB(192, 192, 192),
    RGB(207, 200, 207), RGB(208, 215, 208), RGB(224, 231, 224), RGB(255, 255, 255)};

// The window when its run-time class is the named one (or derives from it).
CWnd* windowOfClass(CWnd* wnd, const char* className)
{
    // Looking the class up by name spares a compile-time link to the frame classes. A name that is
    // not registered gives NULL, and so no window.
    CRuntimeClass* cls = CRuntimeClass::FromName(className);
    return wnd != NULL && cls != NULL && wnd->IsKindOf(cls) ? wnd : NULL;
}

// Moves one colour channel towards the background: a fade of 1 keeps the channel and 0 gives the
// background. For c = 100, background 255 and fade 0.5 the sum is -77.5 + 255 = 177.5, cut to 177.
int fadeChannel(int c, int background, float fade)
{
    double v = std::trunc((c - background) * (double)fade + background);
    // Written as a negated test so that NaN, which fails every ordered comparison, also ends as 0
    // instead of reaching the integer cast.
    if (!(v >= 0))
        return 0;
    return v > 255 ? 255 : (int)v;
}
} // namespace

CZuvoView::CZuvoView()
    : m_nCurrentColor(0), m_pDesignBitmap(NULL), m_pCompositionBitmap(NULL), m_pCompositionDC(new CDC),
      m_pDesignDC(new CDC), m_pClientDC(NULL), m_pSecondFeedbackList(new CDudList),
      m_pFeedbackList(new CDudList), m_pColorBar(NULL), m_nToolFlag(0), m_pTempTool(NULL),
      m_pCurrentCmd(NULL), m_pHandleCmd(NULL), m_pKnotHandles(NULL), m_nKnotHandles(0), m_bBackBufferValid(1),
      m_wViewFlags(0), m_bViewMode(0), m_wDisplayOptions(2), m_wStitchStyle(256), m_wDisplayMode(6),
      m_nRulerCorner(2), m_rulerOrigin(0, 0), m_dDesignHeight(100.0), m_dDesignWidth(100.0), m_fFade(1.0f),
      m_nStitchPointFlag(0), m_nImageOnly(0), m_nAxisLock(0), m_nPartialRepaint(0), m_nCrossHidden(0),
      m_partialRect(0, 0, 0, 0), m_bKeyDrag(0), m_pRealistic(NULL)
{
    memset(&m_grid, 0, sizeof m_grid);
    m_nReserved[0] = m_nReserved[1] = 255;
    m_nScratch[0] = m_nScratch[1] = 0;
    // Entries 0 to 31 take the thread colours, 32 to 239 the image palette and 240 to 255 the
    // fixed colours. The first two ranges stay black until UpdateColorTable finds a document.
    memset(m_drawer.m_colorTable, 0, sizeof m_drawer.m_colorTable);
    memcpy(&m_drawer.m_colorTable[240], kFixedColours, sizeof kFixedColours);
    m_drawer.m_pOwnerView = this;
    m_backgroundCopy = m_drawer.m_colorTable[255];
    for (CPoint& p : m_handles)
        p = CPoint(-1024, 0);
    // The destructor puts this cursor back. A system cursor loaded this way is shared and must not
    // be destroyed.
    m_hSavedCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    m_hCursor = m_hSavedCursor;
    m_axisLockPoint[0] = m_axisLockPoint[1] = 0;
    m_crossPosition[0] = m_crossPosition[1] = -10000.0f;
    m_panLast = CPoint(-1024, -1024);
    for (double& v : m_lastPositions)
        v = -1024.0;
}

CZuvoView::~CZuvoView()
{
    m_bKeyDrag = 0;
    delete m_pClientDC;
    m_pClientDC = NULL;
    // The drawer lets go of the client DC before the commands are deleted, so that a command's
    // destructor working through the view does not meet the deleted DC.
    m_drawer.SetDC(NULL);
    // 7 joins the bits of all three command slots. This runs while the feedback lists and buffers
    // still exist, because a command's destructor may call back into the view.
    DeleteCommands(7);
    delete m_pSecondFeedbackList;
    delete m_pFeedbackList;
    // The DCs go before the bitmaps selected into them.
    m_pCompositionDC->DeleteDC();
    m_pDesignDC->DeleteDC();
    delete m_pCompositionBitmap;
    delete m_pDesignBitmap;
    delete m_pCompositionDC;
    delete m_pDesignDC;
    SetCursor(m_hSavedCursor);
    ReleaseKnotHandles();
    FreeRealisticOverlay((RealisticOverlay*)m_pRealistic);
}

CZuvoDoc* CZuvoView::GetDocument() const
{
    // The result is NULL when no document is attached or when it is of another class, so callers
    // test it before use.
    return DYNAMIC_DOWNCAST(CZuvoDoc, m_pDocument);
}

void CZuvoView::SetDesignSize(double width, double height)
{
    // The size is held twice, here and in the mapping, and has to change through this method for
    // the two to agree. Nothing is redrawn here.
    m_dDesignWidth = width;
    m_dDesignHeight = height;
    GetMapping()->m_designExtent = CPointD(width, height);
}

void CZuvoView::SetCurrentColorIndex(int index)
{
    // Slot 32 and above name no thread colour; a negative slot is the colour bar's "none".
    if (index < 0)
        return;
    if (index > 31)
        index = 31;
    // The comparison comes after the clamp: with slot 31 current, an index of 40 becomes 31 and
    // returns here without telling the command of a change.
    if (index == m_nCurrentColor)
        return;
    // Stored before the command is notified, so that a command asking the view for the colour gets
    // the new one.
    m_nCurrentColor = index;
    if (m_pCurrentCmd != NULL)
        m_pCurrentCmd->OnCommand(0, kMsgColorBarChanged);
}

void CZuvoView::GetDesignSize(double* width, double* height)
{
    *width = m_dDesignWidth;
    *height = m_dDesignHeight;
}

void CZuvoView::GetRulerOrigin(int* corner, CPointD* offset)
{
    *corner = m_nRulerCorner;
    *offset = m_rulerOrigin;
}

void CZuvoView::LayoutParentFrame()
{
    if (m_hWnd == NULL)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

void CZuvoView::ReleaseKnotHandles()
{
    // Clearing the pointer and the count after the delete makes a second call harmless.
    delete[] m_pKnotHandles;
    m_pKnotHandles = NULL;
    m_nKnotHandles = 0;
}

// --- Commands ------------------------------------------------------------------------------

int CZuvoView::DeleteCommands(int flags)
{
    // Each slot still points to its command while the destructor runs: a command's destructor
    // may ask the view about it.
    if ((flags & 4) && m_pHandleCmd != NULL && m_pHandleCmd != m_pDeleting) {
        destroyCommand(m_pHandleCmd);
        m_pHandleCmd = NULL;
    }
    // Bits combine: 5 drops the handle command and the temporary tool but leaves the current
    // command. The test against m_pDeleting stops a destructor that calls back here from deleting
    // its own command again.
    if ((flags & 1) && m_pTempTool != NULL && m_pTempTool != m_pDeleting) {
        destroyCommand(m_pTempTool);
        m_pTempTool = NULL;
    }
    if ((flags & 2) && m_pCurrentCmd != NULL && m_pCurrentCmd != m_pDeleting) {
        destroyCommand(m_pCurrentCmd);
        m_pCurrentCmd = NULL;
    }
    return 0;
}

void CZuvoView::destroyCommand(CCmd* cmd)
{
    // Deletions can nest, since one command's destructor may drop another command. The outer
    // marker is therefore restored afterwards instead of being cleared.
    CCmd* previous = m_pDeleting;
    m_pDeleting = cmd;
    delete cmd;
    m_pDeleting = previous;
}

void CZuvoView::SetViewMode(int mode)
{
    // A handle command whose own destructor is running (it gives back the mode it saved) is not
    // dropped a second time.
    if (mode != 0 && m_pHandleCmd != NULL && m_pHandleCmd != m_pDeleting) {
        // Read before DeleteCommands frees the command; afterwards there is no object left to ask.
        BOOL persistent = m_pHandleCmd->IsPersistent();
        DeleteCommands(4);
        if (persistent && m_hWnd != NULL)
            InvalidateRect(NULL, FALSE);
    }
    // Stored last, because the destructor of the handle command dropped above gives back its own
    // saved mode and would overwrite a value set earlier.
    m_bViewMode = (BYTE)mode;
}

// --- Colours -------------------------------------------------------------------------------

void CZuvoView::tableToRgb(BYTE* rgb) const
{
    // Writes three bytes per entry in the order red, green, blue, so the caller's buffer needs 768
    // bytes. Entry 243, for example, goes to bytes 729 to 731.
    for (int i = 0; i < 256; i++) {
        COLORREF c = m_drawer.m_colorTable[i];
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
    }
}

void CZuvoView::UpdateColorTable(int keepImageColours)
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    COLORREF* table = m_drawer.m_colorTable;
    // The loop reads 32 entries whatever the document's colour count is, so the document's table
    // must hold at least that many.
    if (ThreadColor* threads = doc->GetColorTable())
        for (int i = 0; i < 32; i++)
            table[i] = threads[i].rgb;
    // Zeroed first, so that an entry the call below leaves unset reads as black rather than as
    // stack contents.
    BYTE palette[768] = {0};
    dsgGetPalette(doc->GetDesignData(), 0, 256, palette);
    // Image colour i goes to table entry 32 + i. The 208 colours taken end at entry 239, just
    // below the fixed ones, and palette entries from 208 up are not used.
    if (keepImageColours) {
        for (int i = 0; i < 208; i++)
            table[32 + i] = RGB(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        // The colours just loaded are unfaded, so the factor goes back to 1 to match them.
        m_fFade = 1.0f;
    } else if (doc->GetBkImage() != NULL) {
        // Entry 255 is the background that colours fade towards. Each fade starts from the
        // design's own palette and not from the table, so repeated calls do not add up.
        COLORREF b = table[255];
        for (int i = 0; i < 208; i++)
            table[32 + i] = RGB(fadeChannel(palette[3 * i], GetRValue(b), m_fFade),
                                fadeChannel(palette[3 * i + 1], GetGValue(b), m_fFade),
                                fadeChannel(palette[3 * i + 2], GetBValue(b), m_fFade));
    }
    // Each section carries a colour table of its own, so a change has to be pushed into both. The
    // pixels hold indexes and take on the new colours without being drawn again, though the window
    // shows this only at its next paint.
    BYTE rgb[768];
    tableToRgb(rgb);
    if (m_pDesignBitmap != NULL && m_pDesignDC->m_hDC != NULL)
        dibSetDcColorTable(m_pDesignDC->m_hDC, 0, 256, rgb);
    if (m_pCompositionBitmap != NULL && m_pCompositionDC->m_hDC != NULL)
        dibSetDcColorTable(m_pCompositionDC->m_hDC, 0, 256, rgb);
}

void CZuvoView::ResetColorTable()
{
    // Puts entries 240 to 255 back, the background in 255 included, before the image colours are
    // reloaded without a fade.
    memcpy(&m_drawer.m_colorTable[240], kFixedColours, sizeof kFixedColours);
    UpdateColorTable(1);
}

HCURSOR CZuvoView::SetViewCursor(HCURSOR cursor)
{
    // The earlier cursor is returned so that a caller can put it back later.
    HCURSOR previous = m_hCursor;
    m_hCursor = cursor;
    SetCursor(cursor);
    return previous;
}

// DrawFeedback draws this list over the composition buffer, which leaves the design buffer as it
// was. A null element is ignored.
void CZuvoView::AddFeedbackElement(CElement* element)
{
    if (element != NULL)
        m_pFeedbackList->AddTail(element);
}

// This list is drawn by DrawTemporaryElements into the design buffer, as a step of the full
// render.
void CZuvoView::AddSecondFeedbackElement(CElement* element)
{
    if (element != NULL)
        m_pSecondFeedbackList->AddTail(element);
}

// --- Window --------------------------------------------------------------------------------

int CZuvoView::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Bound once the base class has accepted the new window. The -1 returned on failure makes
    // Windows give up creating it.
    m_picker.Bind(this);
    return 0;
}

CMainFrameLink* CZuvoView::GetMainFrameLink() const
{
    // The run-time class picks out the window, then dynamic_cast crosses from CWnd to the link
    // interface. If either step fails the result is NULL, which callers take as having no frame to
    // inform.
    return dynamic_cast<CMainFrameLink*>(windowOfClass(AfxGetMainWnd(), "CMainFrame"));
}

CChildFrameLink* CZuvoView::GetChildFrameLink() const
{
    if (m_hWnd == NULL)
        return NULL;
    return dynamic_cast<CChildFrameLink*>(windowOfClass(GetParentFrame(), "CChildFrame"));
}

void CZuvoView::ShowPointerPosition(CPointD position, CPointD offset)
{
    if (CMainFrameLink* main = GetMainFrameLink())
        main->ShowPointerPosition(position, offset);
}

void CZuvoView::UpdateRulerMarks(int x, int y)
{
    if (CChildFrameLink* child = GetChildFrameLink())
        child->SetRulerMarks(x, y);
}

void CZuvoView::OnInitialUpdate()
{
    m_drawer.m_pOwnerView = this;
    // Deleting the old DC first lets this method run again for the same view without leaking it.
    delete m_pClientDC;
    m_pClientDC = new CClientDC(this);
    // The drawer and the mapping borrow this DC while the view owns it, so both have to be set
    // again whenever it is replaced.
    m_drawer.SetDC(m_pClientDC);
    GetMapping()->m_pDC = m_pClientDC;

    CRect client;
    GetClientRect(&client);
    // MM_TEXT keeps one logical unit equal to one pixel. With a scroll size equal to the client
    // area there is nothing to scroll at first.
    SetScrollSizes(MM_TEXT, CSize(client.Width(), client.Height()));
    ResetColorTable();

    CMainFrameLink* link = GetMainFrameLink();
    if (GetParent() != NULL && link != NULL)
        m_pColorBar = link->GetColorBar();

    CZuvoDoc* doc = GetDocument();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    // The head of the auxiliary list is the design frame, whose lower-left corner is the design's
    // zero point. Its right and top edges are therefore the size: a frame from (0, 0) to (120, 80)
    // gives 120 by 80. Without such a rectangle the size stays as it was, 100 by 100 from the
    // constructor.
    if (guides != NULL && !guides->IsEmpty())
        if (CRectD* frame = DYNAMIC_DOWNCAST(CRectD, guides->GetHead()))
            SetDesignSize(frame->right, frame->top);

    // The selection tool becomes the current command through the main frame's routing, and its
    // button shows pressed.
    CWnd* main = AfxGetMainWnd();
    CWnd* toolBox = link != NULL ? link->GetFirstToolBox() : NULL;
    // Sent and not posted, so the routing has finished before the button is checked and the rest
    // of the set-up goes on.
    if (main != NULL && main->m_hWnd != NULL)
        main->SendMessage(kMsgToolCommand, (WPARAM)toolBox, ID_TOOL_SELECT);
    if (toolBox != NULL && toolBox->m_hWnd != NULL)
        toolBox->SendMessage(TB_CHECKBUTTON, ID_TOOL_SELECT, MAKELPARAM(TRUE, 0));
    FormatSelectionStatus(doc);

    // The colour bar shows the design's thread colours: the frame became active before the file
    // was read, when the document still had the default ones.
    CColorBarLink* colorBar = colorBarLink(m_pColorBar);
    if (doc != NULL && colorBar != NULL && m_pColorBar->m_hWnd != NULL) {
        // The current slot is read before the colours are replaced and set again afterwards, so
        // that loading the table does not move the choice.
        int slot = colorBar->GetCurrentSlot();
        colorBar->SetColors(doc->GetColorTable(), doc->GetColorCount());
        colorBar->SetCurrentIndex(slot);
    }
    if (link != NULL) {
        link->RefreshColorBar();
        link->EnableZoomBox();
        if (CZoomDisplay* zoom = dynamic_cast<CZoomDisplay*>(main))
            zoom->ShowZoomPercent(-1);
        // The lettering bar shows the selected lettering, when the selection is one.
        CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
        CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
        // An empty selection, several members or a single member of another class all end as NULL,
        // which tells the bar that no lettering is selected.
        CObject* only = members != NULL && members->GetCount() == 1 ? members->GetHead() : NULL;
        link->UpdateLetteringBar(DYNAMIC_DOWNCAST(CEleCharGrp, only));
    }

    m_nToolFlag = 0;
    // The base version comes last because it updates the view, and that should find the DC,
    // colours and design size already set.
    CScrollView::OnInitialUpdate();
}

void CZuvoView::OnZoomFit()
{
    // The fit changes the scale and the scroll sizes: the design is drawn anew at the new scale,
    // as after every other zoom.
    GetMapping()->ZoomToFit();
    InvalidateDesignRect(NULL);
    LayoutParentFrame();
}

void CZuvoView::makeBuffer(CDC** dc, CBitmap** bitmap, int width, int height)
{
    (*dc)->DeleteDC();
    // The DC has to go first, because GDI does not delete a bitmap that is still selected into
    // one.
    delete *bitmap;
    *bitmap = NULL;
    // The new section starts with the drawer's current colours, so indexes written to it show
    // correctly from the first draw.
    BYTE rgb[768];
    tableToRgb(rgb);
    HBITMAP section = dibCreate8Bit(width, height, rgb, 256, 255);
    (*dc)->CreateCompatibleDC(m_pClientDC);
    *bitmap = new CBitmap;
    // A section that cannot be made leaves an empty bitmap object: blits then copy nothing.
    if (section != NULL) {
        (*bitmap)->Attach(section);
        (*dc)->SelectObject(*bitmap);
    }
}

void CZuvoView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // While a fit is pending the buffers stay as they are; OnDraw prepares the mapping in that
    // case.
    if (GetMapping()->m_fitPending)
        return;
    CRect client;
    GetClientRect(&client);
    // A minimised window has an empty client area. The old buffers are kept instead of being
    // replaced by sections without pixels.
    if (client.Width() == 0 && client.Height() == 0)
        return;
    // Goes up to the next multiple of four and adds one to four columns: 801 gives 804, and so
    // does 800. At one byte per pixel such rows fill the four-byte alignment of a DIB without
    // padding.
    int width = client.Width() + 4 - client.Width() % 4;
    makeBuffer(&m_pDesignDC, &m_pDesignBitmap, width, client.Height());
    GetMapping()->Prepare(this);
    GetMapping()->UpdateClipBox();
    makeBuffer(&m_pCompositionDC, &m_pCompositionBitmap, width, client.Height());
    // The new buffers hold no design yet, so everything is rendered again at the new size.
    InvalidateDesignRect(NULL);
}

// --- Rendering -------------------------------------------------------------------------------

namespace
{
// Colour indexes of the fixed colours the pipeline draws in.
enum : int {
    // Each value is 240 plus the colour's place in kFixedColours: 243 is the entry at place 3,
    // red.
    kBlack = 240,
    kRed = 243,
    kPink = 246,
    kGreen = 250,
    kSilver = 251,
    kGridMajor = 252,
    kGridMiddle = 253,
    kGridMinor = 254,
    kBackgroundIndex = 255
};

// A member gap above this (millimetres) gets a connector line.
const double kConnectorGap = 0.2;
// The attribute of a needle point that ends with a trim, in the low 7 bits.
const DWORD kTrimCode = 0x2B;

bool endsWithTrim(CElement* element)
{
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, element);
    if (stitch == NULL)
        return false;
    // The qualified name calls CPly's own count and passes by any override.
    int n = stitch->CPly::GetKnotCount();
    // The test for n > 0 keeps n - 1 from becoming -1 on an element without knots. The mask drops
    // bit 7, so 0x2B and 0xAB both count as a trim.
    return n > 0 && (stitch->GetAttribute(n - 1) & 0x7F) == kTrimCode;
}

// Finds the piece where sewing enters or leaves a stitch object: its first or last member, or the
// object itself when it has no members or that member is not a CStitch. It looks one level deep.
CStitch* firstMemberOrSelf(CStitch* stitch, bool last)
{
    CDudList* members = stitch->GetMemberList();
    if (members == NULL || members->IsEmpty())
        return stitch;
    CStitch* member = DYNAMIC_DOWNCAST(CStitch, last ? members->GetTail() : members->GetHead());
    return member != NULL ? member : stitch;
}
} // namespace

COLORREF GetObjectColor(CElement* object, CZuvoView* view)
{
    if (object == NULL)
        return 0;
    if (view == NULL) {
        // Without a view the active MDI child's view supplies the table. When there is none, or it
        // is of another class, the result is 0, which is black.
        CMDIFrameWnd* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
        CMDIChildWnd* child = main != NULL ? main->MDIGetActive() : NULL;
        view = child != NULL ? DYNAMIC_DOWNCAST(CZuvoView, child->GetActiveView()) : NULL;
    }
    if (view == NULL)
        return 0;
    // The remainder keeps the lookup among the thread colours: colour 35 reads slot 3.
    return view->GetColorTable()[object->GetColor() % 32];
}

CPointD GetStitchEntryPoint(CStitch* stitch)
{
    return firstMemberOrSelf(stitch, false)->GetFirstPoint();
}

CPointD GetStitchExitPoint(CStitch* stitch, bool* trim)
{
    CStitch* last = firstMemberOrSelf(stitch, true);
    // The trim is asked of the last member, where the thread leaves, and not of the enclosing
    // object. Callers who need just the point pass NULL.
    if (trim != NULL)
        *trim = endsWithTrim(last);
    return last->GetLastPoint();
}

void UpdateSelectionBox(CEleGroup* group)
{
    CDudList* members = group->GetMemberList();
    if (members == NULL)
        return;
    CDudList work;
    // Several stitch objects can come from the same outline. Taking it once saves work and does
    // not change the result, since joining a box twice gives the same box.
    auto takeOnce = [&work](CElement* e) {
        if (e != NULL && work.Find(e) == NULL)
            work.AddTail(e);
    };
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)members->GetNext(pos);
        if (e == NULL)
            continue;
        // Manual stitches are the exception and are boxed by their own extent, as plain outlines
        // are.
        if (e->IsKindOf(RUNTIME_CLASS(CStitch)) && !e->IsKindOf(RUNTIME_CLASS(CStitch_Manual))) {
            // A generated object is boxed by its source outlines.
            CDudList* sources = e->CElement::GetAttachedList();
            for (POSITION s = sources != NULL ? sources->GetHeadPosition() : NULL; s != NULL;)
                takeOnce((CElement*)sources->GetNext(s));
        } else {
            takeOnce(e);
        }
    }
    // The first box found starts the union, so the initial contents of the empty rectangle do not
    // count. Boxes spanning 10 to 20 and 15 to 40 in x join to 10 to 40.
    bool any = false;
    CRectD all;
    for (POSITION pos = work.GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)work.GetNext(pos);
        CRectD* box = e->GetBoundingBox();
        if (box == NULL)
            continue;
        if (!any)
            all.SetFromRect(*box);
        else
            all.SetFromPoints(CPointD(std::min(all.left, box->left), std::min(all.bottom, box->bottom)),
                              CPointD(std::max(all.right, box->right), std::max(all.top, box->top)));
        any = true;
    }
    work.RemoveAll();
    // When no element has a box the group keeps the one it had, possibly none, which is why
    // DrawSelection tests the box before drawing.
    if (any)
        group->SetBoundingBox(all.BottomLeft(), all.TopRight());
}

void CZuvoView::fillBuffer(CBitmap* bitmap)
{
    // The bits are set to the index itself: a brush of entry 255's colour would take the first
    // entry of that colour, which may be a thread colour.
    DIBSECTION info;
    // GetObject fills a whole DIBSECTION just for bitmaps made as DIB sections. Any other size
    // means there are no bits here to write to directly.
    if (bitmap == NULL || bitmap->m_hObject == NULL ||
        GetObjectA((HBITMAP)bitmap->m_hObject, sizeof info, &info) != sizeof info || info.dsBm.bmBits == NULL)
        return;
    // GDI queues its drawing calls. They must be finished before the bits are written directly, or
    // a queued call could land on top of the fresh background.
    GdiFlush();
    // One byte is one pixel, so a byte fill sets the index. The size counts whole rows: 804 bytes
    // by 600 rows is 482400. The height may carry a sign for the row order, hence the absolute
    // value.
    memset(info.dsBm.bmBits, kBackgroundIndex, (size_t)info.dsBm.bmWidthBytes * std::abs(info.dsBm.bmHeight));
}

void CZuvoView::refreshMapping()
{
    GetMapping()->Prepare(this);
    GetMapping()->UpdateClipBox();
}

bool CZuvoView::backgroundVisible() const
{
    CZuvoDoc* doc = GetDocument();
    // Bit 0x2 of the first layer word turns the image on. A missing document or missing layer
    // words count as off.
    return doc != NULL && doc->GetLayerWords() != NULL && (doc->GetLayerWords()[0] & 0x2);
}

void CZuvoView::DrawBackgroundImage(CBitmap* bitmap)
{
    CZuvoDoc* doc = GetDocument();
    // The realistic image and the sewing simulation are shown without the background picture, so
    // both leave before the bitmap is touched.
    if (m_pRealistic != NULL || m_wDisplayMode == kViewSimulation || bitmap == NULL || doc == NULL ||
        doc->GetBkImage() == NULL || doc->GetDesignData() == NULL)
        return;
    DIBSECTION info;
    if (GetObjectA((HBITMAP)bitmap->m_hObject, sizeof info, &info) != sizeof info || info.dsBm.bmBits == NULL)
        return;
    CRect part;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    // Gives the rectangle to fill in the buffer and the matching part of the image. A false result
    // means there is nothing to draw.
    if (!doc->GetBkImage()->GetVisiblePart(&part, &sx, &sy, &sw, &sh))
        return;
    GdiFlush();
    // The section is bottom-up: hand its rows over top-down with a negative stride.
    DsgBitmap target;
    target.width = info.dsBm.bmWidth;
    target.height = std::abs(info.dsBm.bmHeight);
    target.bytesPerRow = info.dsBm.bmWidthBytes;
    target.bits = static_cast<uint8_t*>(info.dsBm.bmBits);
    dsgDrawBackImage(doc->GetDesignData(), &target, part.left, part.top, part.Width(), part.Height(), sx, sy,
                     sw, sh);
}

void CZuvoView::drawDesign(CDC* dc, bool selectionLast)
{
    // SetDC returns the DC it replaces, and that one goes back at the end. PushPen and PopPen have
    // to stay paired around the drawing.
    CDC* previous = m_drawer.SetDC(dc);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    // Later steps paint over earlier ones, so this order puts the grid under the stitches and the
    // stitches under the outlines.
    DrawGrid();
    DrawStitches(NULL);
    DrawElements(NULL);
    // RenderAll passes false, which puts the selection under the frame, markers and temporary
    // elements. RenderRect passes true, which puts it on top of them.
    if (!selectionLast)
        DrawSelection(&m_drawer);
    DrawDesignFrame();
    DrawStartEndMarks();
    DrawTemporaryElements();
    if (selectionLast)
        DrawSelection(&m_drawer);
    m_drawer.PopPen(0);
    m_drawer.SetDC(previous);
}

void CZuvoView::composeFeedback()
{
    CRect client;
    GetClientRect(&client);
    // Starting from a fresh copy of the design buffer removes the feedback of the previous pass.
    m_pCompositionDC->BitBlt(0, 0, client.Width(), client.Height(), m_pDesignDC, 0, 0, SRCCOPY);
    CDC* previous = m_drawer.SetDC(m_pCompositionDC);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    DrawFeedback();
    m_drawer.PopPen(0);
    m_drawer.SetDC(previous);
}

bool CZuvoView::hasBuffers() const
{
    // OnSize builds both buffers together, so the design bitmap stands for the pair here.
    return m_hWnd != NULL && m_pDesignDC != NULL && m_pCompositionDC != NULL && m_pDesignBitmap != NULL;
}

void CZuvoView::renderBuffers(bool selectionLast)
{
    // The order matters: the fill wipes the old picture, the mapping is brought up to date before
    // anything converts coordinates, the image goes below the drawing, and the feedback is
    // composed last from the finished design buffer.
    fillBuffer(m_pDesignBitmap);
    refreshMapping();
    if (backgroundVisible())
        DrawBackgroundImage(m_pDesignBitmap);
    drawDesign(m_pDesignDC, selectionLast);
    composeFeedback();
}

BOOL CZuvoView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // Outside the simulation this is what makes the next OnDraw render the design at the new
    // scroll position.
    m_bBackBufferValid = 0;
    BOOL result = CScrollView::OnScroll(nScrollCode, nPos, bDoScroll);
    if (m_wDisplayMode == kViewSimulation && hasBuffers()) {
        // The simulation is rendered right here without outlines, selection or feedback. Marking
        // the buffer valid stops OnDraw from replacing it with a full render.
        m_bBackBufferValid = 1;
        LayoutParentFrame();
        fillBuffer(m_pDesignBitmap);
        refreshMapping();
        CDC* previous = m_drawer.SetDC(m_pDesignDC);
        m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
        DrawGrid();
        DrawStitches(NULL);
        DrawDesignFrame();
        DrawStartEndMarks();
        m_drawer.PopPen(0);
        m_drawer.SetDC(previous);
        CSize size = compositionSize();
        m_pCompositionDC->BitBlt(0, 0, size.cx, size.cy, m_pDesignDC, 0, 0, SRCCOPY);
    }
    EraseCrossCursor();
    // FALSE skips erasing the window, since the blit covers the client area anyway and an erase
    // would show as flicker.
    Invalidate(FALSE);
    return result;
}

void CZuvoView::RenderAll()
{
    if (!hasBuffers())
        return;
    // Nothing is invalidated here, unlike in RenderRect: OnDraw calls this while painting, and an
    // invalidation would bring on another paint.
    renderBuffers(false);
    NotifyOverview();
}

void CZuvoView::RenderRect(CRect* rect)
{
    if (!hasBuffers())
        return;
    if (m_nImageOnly) {
        // Placing the background image: the image, the grid and the markers only.
        fillBuffer(m_pCompositionBitmap);
        DrawBackgroundImage(m_pCompositionBitmap);
        refreshMapping();
        CDC* previous = m_drawer.SetDC(m_pCompositionDC);
        m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
        DrawGrid();
        DrawStartEndMarks();
        m_drawer.PopPen(0);
        m_drawer.SetDC(previous);
        // Marked valid so that OnDraw copies this reduced picture and does not render the whole
        // design over it.
        m_bBackBufferValid = 1;
        DrawCrossCursorInto(m_pCompositionDC);
        m_nPartialRepaint = 0;
        m_partialRect.SetRectEmpty();
        UpdateWindow();
        return;
    }
    // The whole design is rendered even for a small rectangle; rect limits just the part of the
    // window that is repainted.
    renderBuffers(true);
    DrawCrossCursorInto(m_pCompositionDC);
    // Cleared after the cross cursor has been drawn, so that the next paint copies the whole
    // composition buffer and not a partial rectangle.
    m_nPartialRepaint = 0;
    m_partialRect.SetRectEmpty();
    InvalidateRect(rect, FALSE);
    NotifyOverview();
}

void CZuvoView::InvalidateDesignRect(CRectD* rect)
{
    if (m_hWnd == NULL)
        return;
    GdiFlush();
    if (rect == NULL) {
        RenderRect(NULL);
        return;
    }
    CPoint a = GetMapping()->DesignToClient(rect->BottomLeft());
    CPoint b = GetMapping()->DesignToClient(rect->TopRight());
    CRect client(a, b);
    // The mapped corners can come out upside down. With a = (10, 200) and b = (60, 150) the top is
    // 200 and the bottom 150; normalising swaps them, where the rectangle would otherwise count as
    // empty.
    client.NormalizeRect();
    RenderRect(&client);
}

void CZuvoView::ShowFeedback()
{
    if (m_hWnd == NULL || m_pCompositionDC == NULL || m_pCompositionBitmap == NULL)
        return;
    m_nPartialRepaint = 0;
    DrawCrossCursorInto(m_pCompositionDC);
    m_partialRect.SetRectEmpty();
    CDC* previous = m_drawer.SetDC(m_pCompositionDC);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    // Draws on top of what the composition buffer already holds. The design buffer is not copied
    // again, so earlier feedback stays visible unless it has been painted over.
    DrawFeedback();
    m_drawer.PopPen(0);
    m_drawer.SetDC(previous);
    InvalidateRect(NULL, FALSE);
    // Paints at once instead of waiting for the message queue to run dry, so feedback keeps up
    // with the pointer.
    UpdateWindow();
}

void CZuvoView::NotifyOverview()
{
    // An overview does not ask for its own refresh, which could lead straight back here.
    if (IsOverview())
        return;
    if (CMainFrameLink* main = GetMainFrameLink())
        main->RefreshOverview();
}

void CZuvoView::DrawGrid()
{
    if (m_wDisplayMode == kViewSimulation || m_pRealistic != NULL) {
        DrawDesignFrame();
        return;
    }
    int shown = 0, snap = 0, style = 0;
    float sx = 0, sy = 0, ox = 0, oy = 0;
    // The options are read on every pass, so a changed grid setting shows at the next render
    // without any notice to the view.
    optGetGrid(&shown, &snap, &style, &sx, &sy, &ox, &oy);
    m_grid.shown = (BYTE)shown;
    m_grid.snap = (BYTE)snap;
    m_grid.dots = style == 1;
    m_grid.spacingX = sx;
    m_grid.spacingY = sy;
    m_grid.originX = ox;
    m_grid.originY = oy;
    CDC* dc = m_drawer.m_pDC;
    // Both spacings must be above zero: they are divisors below and the step of the drawing loops,
    // which would not end with a step of 0.
    if (m_grid.shown && !IsOverview() && dc != NULL && m_grid.spacingX > 0.0 && m_grid.spacingY > 0.0) {
        double width = 0, height = 0;
        GetDesignSize(&width, &height);
        CPointD origin = GetMapping()->RulerToDesign(CPointD(m_grid.originX, m_grid.originY));
        double stepX = m_grid.spacingX, stepY = m_grid.spacingY;
        // Finds the first grid position at or above 0 that keeps the origin on the grid. With
        // origin 12 and step 5, floor(2.4) = 2 and 12 - 10 = 2, so the lines fall at 2, 7 and 12.
        // Because floor rounds down, an origin of -3 also gives 2.
        double firstX = origin.x - std::floor(origin.x / stepX) * stepX;
        double firstY = origin.y - std::floor(origin.y / stepY) * stepY;
        if (m_grid.dots)
            drawGridDots(firstX, firstY, std::floor(origin.x / stepX), width, height);
        else
            drawGridLines(firstX, firstY, width, height);
    }
    DrawGuides();
}

void CZuvoView::drawGridDots(double firstX, double firstY, double counter, double width, double height)
{
    CRect client;
    GetClientRect(&client);
    HDC dc = m_drawer.m_pDC->m_hDC;
    long long column = (long long)counter;
    for (double x = firstX; x < width; x += m_grid.spacingX, column++) {
        CPoint top = GetMapping()->DesignToClient(CPointD(x, firstY));
        // Columns run from left to right, so one left of the window is skipped, while the first
        // one past the right edge ends the loop.
        if (top.x < client.left)
            continue;
        if (top.x >= client.right)
            break;
        // The remainder of a negative number is negative in C++; adding 10 brings it into 0 to 9.
        // Column -3 gives -3, then 7.
        long long c = ((column % 10) + 10) % 10;
        // Every tenth column gets the major colour, the fifth between them the middle colour, and
        // the others the minor one.
        int index = c == 0 ? kGridMajor : (c % 5 == 0 ? kGridMiddle : kGridMinor);
        HPEN pen = ::CreatePen(PS_SOLID, 1, m_drawer.m_colorTable[index]);
        HGDIOBJ old = ::SelectObject(dc, pen);
        for (double y = firstY; y < height; y += m_grid.spacingY) {
            CPoint p = GetMapping()->DesignToClient(CPointD(x, y));
            // LineTo leaves out its end point, so a line to the next row sets a single pixel.
            if (p.y >= client.top && p.y < client.bottom) {
                ::MoveToEx(dc, p.x, p.y, NULL);
                ::LineTo(dc, p.x, p.y + 1);
            }
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
}

void CZuvoView::drawGridLines(double firstX, double firstY, double width, double height)
{
    // Major lines are one inch or one centimetre apart, in millimetres.
    double major = optIsInchUnit() ? 25.4 : 10.0;
    auto colourOf = [major](double v) {
        // Compares a position with the nearest multiple of the major step. The small tolerance
        // absorbs the rounding that builds up as the spacing is added: 30.000004 is a major line
        // at step 10, while 32 lies 2 away from 30 and is a minor one.
        double nearest = std::floor(v / major + 0.5) * major;
        return std::fabs(v - nearest) < 0.00001 ? kGridMajor : kGridMinor;
    };
    for (double x = firstX; x < width; x += m_grid.spacingX) {
        CPly line(CPointD(x, 0), CPointD(x, height));
        line.SetColor(colourOf(x));
        line.Draw(&m_drawer);
    }
    for (double y = firstY; y < height; y += m_grid.spacingY) {
        CPly line(CPointD(0, y), CPointD(width, y));
        line.SetColor(colourOf(y));
        line.Draw(&m_drawer);
    }
}

void CZuvoView::DrawGuides()
{
    DrawDesignFrame();
    CZuvoDoc* doc = GetDocument();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    if (IsOverview() || guides == NULL)
        return;
    // The first three entries are the frame and the two markers, drawn by steps of their own.
    int index = 0;
    // The index advances for null entries as well, so the places of the first three stay fixed.
    for (POSITION pos = guides->GetHeadPosition(); pos != NULL; index++) {
        CElement* guide = (CElement*)guides->GetNext(pos);
        if (index >= 3 && guide != NULL)
            guide->Draw(&m_drawer);
    }
}

void CZuvoView::DrawDesignFrame()
{
    double width = 0, height = 0;
    GetDesignSize(&width, &height);
    CRectD frame(0, 0, width, height);
    frame.SetColor(kBlack);
    // The flag is added to the kind that the rectangle already has, so its other kind bits are
    // kept.
    frame.SetKind(frame.GetKind() | ELEKIND_FRAME);
    frame.Draw(&m_drawer);
}

void CZuvoView::DrawStartEndMarks()
{
    CZuvoDoc* doc = GetDocument();
    if (IsOverview() || doc == NULL || doc->GetDesignData() == NULL)
        return;
    float x = 0, y = 0;
    // One temporary point serves for both markers, green at the start and then red at the end. The
    // positions come from the design data and not from the guide list.
    CElePoint mark;
    mark.SetKind(0x0008);
    dsgGetStartPoint(doc->GetDesignData(), &x, &y);
    mark.SetPoint(CPointD(x, y));
    mark.SetColor(kGreen);
    mark.Draw(&m_drawer);
    dsgGetEndPoint(doc->GetDesignData(), &x, &y);
    mark.SetPoint(CPointD(x, y));
    mark.SetColor(kRed);
    mark.Draw(&m_drawer);
}

void CZuvoView::DrawElements(CDrawer* drawer)
{
    if (drawer == NULL)
        drawer = &m_drawer;
    CZuvoDoc* doc = GetDocument();
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL || !IsOutlineDisplay())
        return;
    // Styles 64 and 128 and the simulation hide the outlines, but the overview ignores these
    // settings of the main display.
    if (!IsOverview() && (m_wDisplayMode == kViewSimulation || m_wStitchStyle == 64 || m_wStitchStyle == 128))
        return;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        if (element != NULL)
            drawVisible(element, drawer);
    }
}

void CZuvoView::drawVisible(CElement* element, CDrawer* drawer)
{
    // ELEFLAG_SELECTABLE doubles as the visible flag; DrawStitches and DrawFeedback read it the
    // same way.
    bool hidden = !(element->GetFlags() & ELEFLAG_SELECTABLE);
    if (hidden && !IsOverview())
        return;
    // The overview shows hidden objects too, and leaves them hidden.
    if (hidden)
        element->SetFlags(element->GetFlags() | ELEFLAG_SELECTABLE);
    element->Draw(drawer);
    if (hidden)
        element->SetFlags(element->GetFlags() & ~ELEFLAG_SELECTABLE);
}

void CZuvoView::DrawStitches(CDrawer* drawer)
{
    if (drawer == NULL)
        drawer = &m_drawer;
    // The realistic image takes the place of the stitches and connectors, so neither is drawn
    // while it exists.
    if (m_pRealistic != NULL) {
        ShowRealisticImage();
        return;
    }
    // In the sewing simulation its command draws the stitches.
    if (m_wDisplayMode == kViewSimulation) {
        // The class is checked by name before the call because another tool may be the current
        // command; in that case no stitches are drawn.
        if (IsObjectOfClass(m_pCurrentCmd, "CCmdStiViewSimulation"))
            m_pCurrentCmd->DrawSimulation();
        return;
    }
    CZuvoDoc* doc = GetDocument();
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    if (stitches == NULL || !IsStitchDisplay())
        return;
    bool connectors = (m_wDisplayOptions & 0x8) != 0;
    DesignData* design = doc->GetDesignData();
    // Without design data the start and end points stay at (0, 0), and the outer connectors run to
    // that corner.
    float ex = 0, ey = 0, sx = 0, sy = 0;
    if (design != NULL) {
        dsgGetEndPoint(design, &ex, &ey);
        dsgGetStartPoint(design, &sx, &sy);
    }
    int count = stitches->GetCount(), index = 0;
    bool first = true;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL; index++) {
        CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, (CObject*)stitches->GetNext(pos));
        if (stitch == NULL)
            continue;
        if (!IsOverview()) {
            // Style 2 keeps the last two list entries. With a count of 5, index 2 leaves 3 and is
            // skipped, while indexes 3 and 4 are drawn.
            if (m_wStitchStyle == 2 && count - index > 2)
                continue;
            if (m_wStitchStyle == 64 && !stitch->IsSelected())
                continue;
            // A hidden stitch is skipped before the connector code, so no connector starts from
            // it. In the overview it is drawn through drawVisible.
            if (!(stitch->GetFlags() & ELEFLAG_SELECTABLE))
                continue;
        }
        drawVisible(stitch, drawer);
        if (!connectors)
            continue;
        // The first stitch that is drawn is joined to the design's start point, even when earlier
        // entries were skipped.
        if (first)
            drawConnector(CPointD(sx, sy), GetStitchEntryPoint(stitch), kGreen, drawer);
        first = false;
        if (CDudList* members = stitch->GetMemberList()) {
            CElement* previous = NULL;
            for (POSITION m = members->GetHeadPosition(); m != NULL;) {
                CElement* member = (CElement*)members->GetNext(m);
                if (member == NULL)
                    continue;
                if (previous != NULL) {
                    CPointD a = previous->GetLastPoint(), b = member->GetFirstPoint();
                    // A gap of exactly 0.2 draws nothing, and the tiny margin keeps rounding from
                    // changing that. An offset of (0.1, 0.1) is about 0.14 long and stays
                    // unmarked, while (0.3, 0) gets a line, pink when the earlier member ends with
                    // a trim.
                    if (std::hypot(b.x - a.x, b.y - a.y) > kConnectorGap + 1e-9)
                        drawConnector(a, b, endsWithTrim(previous) ? kPink : kGreen, drawer);
                }
                previous = member;
            }
        }
        bool trim = false;
        CPointD exit = GetStitchExitPoint(stitch, &trim);
        CStitch* next = NULL;
        // Looks ahead with a copy of the position, so the outer loop does not move. Entries that
        // are not stitches are passed over, and after the last stitch the line goes to the
        // design's end point.
        for (POSITION n = pos; n != NULL && next == NULL;)
            next = DYNAMIC_DOWNCAST(CStitch, (CObject*)stitches->GetNext(n));
        drawConnector(exit, next != NULL ? GetStitchEntryPoint(next) : CPointD(ex, ey), trim ? kPink : kGreen,
                      drawer);
    }
}

void CZuvoView::drawConnector(CPointD a, CPointD b, int colour, CDrawer* drawer)
{
    CPly line(a, b);
    line.SetColor(colour);
    line.SetPenStyle(PS_DOT);
    line.Draw(drawer);
}

void CZuvoView::DrawSelection(CDrawer* drawer)
{
    if (drawer == NULL)
        drawer = &m_drawer;
    // The first handle is moved off the window before the early returns, so no old position
    // remains when no selection is drawn.
    m_handles[0] = CPoint(-1024, -1024);
    bool outlines = IsOutlineDisplay() != 0, stitches = IsStitchDisplay() != 0;
    if (!outlines && !stitches)
        return;
    // Bit 0x1 alone suppresses the handles and bit 0x8 alone the rotation, as set further down.
    // With both bits on, the selection is not drawn at all.
    if ((m_wViewFlags & 0x1) && (m_wViewFlags & 0x8))
        return;
    if (m_wDisplayMode == kViewSimulation || m_wStitchStyle == 64 || m_wStitchStyle == 128)
        return;
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL)
        return;
    CDudList* list = new CDudList;
    if (outlines)
        if (CEleGroup* selection = doc->GetSelection())
            list->AddTail(selection->GetMemberList());
    if (stitches && doc->GetStiList() != NULL)
        for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)doc->GetStiList()->GetNext(pos);
            if (e != NULL && e->IsSelected())
                list->AddTail(e);
        }
    if (list->IsEmpty()) {
        // No group has taken the list over yet, so it has to be freed here.
        delete list;
        return;
    }
    CSelectedGroup group(list);
    // The temporary group needs its box worked out from the members before it can be drawn.
    UpdateSelectionBox(&group);
    if (group.GetBoundingBox() != NULL) {
        // Starts from rotation on and both handle flags off, then lets the view flags adjust that.
        // A view flag of 0x2 leaves rotation on and adds the alternative handles.
        WORD flags = (group.GetFlags() | ELEFLAG_ROTATION) & ~(ELEFLAG_ALT_HANDLES | ELEFLAG_NO_HANDLES);
        if (m_wViewFlags & 0x8)
            flags &= ~ELEFLAG_ROTATION;
        if (m_wViewFlags & 0x2)
            flags |= ELEFLAG_ALT_HANDLES;
        if (m_wViewFlags & 0x1)
            flags |= ELEFLAG_NO_HANDLES;
        group.SetFlags(flags);
        group.Draw(drawer);
    }
    // The members are the document's.
    group.RemoveAllMembers();
}

void CZuvoView::DrawTemporaryElements()
{
    if (m_wDisplayMode == kViewSimulation)
        return;
    // Unlike DrawFeedback, this draws elements without testing ELEFLAG_SELECTABLE.
    for (POSITION pos = m_pSecondFeedbackList->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)m_pSecondFeedbackList->GetNext(pos);
        if (element != NULL)
            element->Draw(&m_drawer);
    }
}

void CZuvoView::DrawFeedback()
{
    if (m_wDisplayMode == kViewSimulation)
        return;
    for (POSITION pos = m_pFeedbackList->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)m_pFeedbackList->GetNext(pos);
        if (element != NULL && (element->GetFlags() & ELEFLAG_SELECTABLE))
            element->Draw(&m_drawer);
    }
    // The realistic image, with what the feedback sewed into it, goes over the feedback, with the
    // frame and markers on top.
    RealisticOverlay* overlay = (RealisticOverlay*)m_pRealistic;
    // Both calls return 0 on success, and the blit is tried after a successful update. The frame
    // and markers are drawn again just when the image has covered them.
    if (overlay != NULL && UpdateOverlayBitmap(overlay) == 0 && BlitOverlayToView(overlay) == 0) {
        DrawDesignFrame();
        DrawStartEndMarks();
    }
}

void CZuvoView::OnDraw(CDC* pDC)
{
    CViewMapping* mapping = GetMapping();
    // A pending fit is prepared first, because both the rendering and the clip origin below depend
    // on the mapping.
    if (mapping->m_fitPending) {
        mapping->Prepare(this);
        mapping->UpdateClipBox();
    }
    if (m_pCompositionBitmap == NULL || pDC == NULL)
        return;
    if (!m_bBackBufferValid) {
        // Renders on demand, for instance after a scroll. The flag is set afterwards, so later
        // paints only copy the buffer.
        RenderAll();
        m_bBackBufferValid = 1;
        LayoutParentFrame();
    }
    CRect client;
    GetClientRect(&client);
    // The target position is in the paint DC's coordinates and needs this origin added; the source
    // position is in plain buffer pixels.
    CPoint origin = mapping->GetClipOrigin();
    if (!m_nPartialRepaint) {
        pDC->BitBlt(origin.x, origin.y, client.Width(), client.Height(), m_pCompositionDC, 0, 0, SRCCOPY);
    } else {
        // The right and bottom edges belong to the rectangle, hence the + 1: left 10 and right 19
        // copy 10 columns.
        const CRect& r = m_partialRect;
        pDC->BitBlt(origin.x + r.left, origin.y + r.top, r.right - r.left + 1, r.bottom - r.top + 1,
                    m_pCompositionDC, r.left, r.top, SRCCOPY);
    }
}
