/*
 * Fills a rectangle of settable size with a motif stitch made from the current motif and draws the
 * result, with outline and dimensions, into a back buffer that painting merely copies. A changed
 * arrangement, parameter or size leads to OnRegenerate, which rebuilds the outline and the stitch
 * and then calls OnRender to draw them; resizing goes straight to OnRender. The arrangement and
 * the size are kept at file level and outlast the window, whereas the stitch parameters start from
 * the defaults each time. The size dialog edits its own copy, which the window stores and applies
 * after OK. Without a stitch and an outline the tool bar is hidden and the area stays plain.
 */
#include "editors/motif/moteditpreview.h"

#include <cmath>
#include <cstring>

#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/libdlg.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/moteditxform.h"
#include "editors/motif/motifdoc.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "interfacetool/tbids.h"
#include "ornaments/cloneelements.h"
#include "platform/decimal.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/menu.h"
#include "stitches/defstipara.h"
#include "stitches/fillvariants.h"
#include "stitches/stitchhost.h"

namespace
{
// The arrangement as an offset from the first arrangement button. The constructor reads it and
// OnKind writes it, so a new window opens with the last choice.
int previewKind = 0;
// In millimetres, like the height; shared by the preview window and the size dialog.
double previewWidth = 50.0;
double previewHeight = 50.0;

// Limits in millimetres. The size dialog enforces them; motPreviewSetSize stores what it is given.
const double kMinPreviewSize = 10.0;
const double kMaxPreviewSize = 1000.0;
// About 3.78 pixels to the millimetre at 96 dots per inch, so 50 mm comes to about 189 pixels. It
// sets the proportions handed to the fit; the drawing scale comes from the fitted rectangle.
const double kPixelsPerMm = 96 / 25.4;

// The parameter boxes in tool-bar order: label, its bitmap, box.
struct ParameterBox {
    // Label and box ids serve twice: as the command of a placeholder button in the tool bar and as
    // the id of the control laid over it.
    int label;
    int bitmap;
    int box;
};
// The row order is fixed: the same index selects the label, the edit box and, for the first four
// rows, the entry in the value arrays of writeBoxes and OnBoxLeft.
const ParameterBox kBoxes[5] = {
    {IDS_MOTIF_WIDTH, IDB_LABEL_MOTIF_1, IDC_MOTIF_VALUE_1},
    {IDS_MOTIF_HEIGHT, IDB_LABEL_MOTIF_2, IDC_MOTIF_VALUE_2},
    {IDS_MOTIF_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_VALUE_3},
    {IDS_MOTIF_ROW_SPACING, IDB_LABEL_MOTIF_4, IDC_MOTIF_VALUE_4},
    {IDS_ANGLE, IDB_LABEL_ANGLE, IDC_ANGLE},
};
// The angle is an integer and has no place in those four-entry arrays, so this index must be
// handled before they are used.
const int kAngleBox = 4;

// Gives the row for a box id, or -1 when the table has none, which callers must test before
// indexing.
int boxIndex(UINT id)
{
    for (int i = 0; i < 5; i++)
        if ((UINT)kBoxes[i].box == id)
            return i;
    return -1;
}

// Truncation to the 32-bit range: a coordinate far outside the window draws at its edge of the
// range instead of wrapping round to the other side.
LONG saturate(double value)
{
    // NaN is the one value unequal to itself. It would pass both range tests below and reach a
    // conversion with no defined result.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    // The lowest value is built by subtraction because 2147483648 on its own does not fit a 32-bit
    // long.
    if (value <= -2147483648.0)
        return (LONG)-2147483647 - 1;
    return (LONG)value;
}

void drawLine(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

// An arrow head at the end (x, y) of a dimension line: two strokes from the two given points.
void drawArrow(HDC dc, POINT a, POINT end, POINT b)
{
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, end.x, end.y);
    ::LineTo(dc, b.x, b.y);
}

// The escapement is in tenths of a degree, so 900 turns the text to read upwards. The negative
// height asks for a character height of 12 pixels. The caller deletes the font.
HFONT dimensionFont(int escapement)
{
    return ::CreateFontA(-12, 0, escapement, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         "Arial");
}

} // namespace

// Takes millimetres whichever unit is shown: 50 gives "50.00 mm", or "1.969 in" when inches are
// set.
CString motPreviewDimensionText(double mm)
{
    CString text;
    if (optIsInchUnit())
        text.Format("%0.3lf in", mm / 25.4);
    else
        text.Format("%0.2lf mm", mm);
    return text;
}

namespace
{
// Brings 5 to 10 and 1500 to 1000. NaN would come back unchanged, so callers first test that the
// value is above zero.
double clampPreviewSize(double mm)
{
    return mm < kMinPreviewSize ? kMinPreviewSize : mm > kMaxPreviewSize ? kMaxPreviewSize : mm;
}
} // namespace

int motPreviewKind()
{
    return previewKind;
}

// Affects windows created later; an open preview keeps its own m_nKind and is not redrawn.
void motPreviewSetKind(int kind)
{
    previewKind = kind;
}

// Either pointer may be null when that side is not wanted.
void motPreviewGetSize(double* width, double* height)
{
    if (width != nullptr)
        *width = previewWidth;
    if (height != nullptr)
        *height = previewHeight;
}

// Neither checks the range nor regenerates; OnPreviewSize does the regenerating after this call.
void motPreviewSetSize(double width, double height)
{
    previewWidth = width;
    previewHeight = height;
}

// Finds the rectangle and scale for a size in millimetres, and returns 0 with the map untouched
// when there is no room or no size. A client width of 400 and a draw height of 300 leave a target
// of 370 by 270; the wider margins at the left and top hold the dimension lines.
int motPreviewFit(double width, double height, int clientWidth, int drawHeight, MotPreviewMap* map)
{
    const RECT target = {20, 20, clientWidth - 10, drawHeight - 10};
    const int w = libDlgToInt(width * kPixelsPerMm);
    const int h = libDlgToInt(height * kPixelsPerMm);
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes.
    if (map == nullptr || !(width > 0) || !(height > 0) || w <= 0 || h <= 0 || target.right <= target.left ||
        target.bottom <= target.top)
        return 0;
    libDlgFitAspect(&map->fitted, w, h, target);
    // One scale serves both directions, since the fitted rectangle keeps the proportions. A
    // rectangle 270 pixels wide for 50 mm gives 5.4 pixels per millimetre.
    map->scale = (map->fitted.right - map->fitted.left) / width;
    return 1;
}

// Millimetres count upwards and pixels downwards, so y is taken off the bottom edge. With a scale
// of 5.4 and a bottom of 290, y = 0 lands on 290 and y = 50 on 20.
POINT motPreviewPoint(const MotPreviewMap& map, double x, double y)
{
    POINT p;
    p.x = saturate(map.fitted.left + map.scale * x);
    p.y = saturate(map.fitted.bottom - map.scale * y);
    return p;
}

// ---- The preview window ----

IMPLEMENT_DYNCREATE(CMotEditPreviewWnd, CWnd)

BEGIN_MESSAGE_MAP(CMotEditPreviewWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_COMMAND(kMotPreviewSizeCmd, OnPreviewSize)
ON_COMMAND_RANGE(ID_OPTION_MOTIF_ROWS, ID_OPTION_MOTIF_DIAGONAL, OnKind)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_MOTIF_VALUE_FIRST, IDC_MOTIF_VALUE_LAST, OnBoxLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_ANGLE, IDC_ANGLE, OnBoxLeft)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(kMotMsgPreview, OnRegenerate)
ON_MESSAGE(kMotMsgRender, OnRender)
END_MESSAGE_MAP()

CMotEditPreviewWnd::CMotEditPreviewWnd()
    : m_nKind(previewKind), m_pStitch(nullptr), m_pOutline(nullptr),
      m_hBackBuffer(nullptr), m_Palette{}, m_hLabelBitmaps{}
{
    // Stands in when there is no stitch frame or it has no defaults. It is declared at this level
    // because the reference below may refer to it until the values are copied.
    CDefStiPara_Motif factory;
    CStitchFrame* frame = stitchGetFrame();
    const CDefStiPara_Motif& motif =
        frame != nullptr && frame->GetDefaults() != nullptr ? frame->GetDefaults()->Motif : factory;
    m_dMotifLengthA = motif.MotifLengthA;
    m_dMotifLengthB = motif.MotifLengthB;
    m_dMotifSize = motif.MotifSize;
    m_dMotifLengthD = motif.MotifLengthD;
    m_nAngle = motif.Angle;
}

CMotEditPreviewWnd::~CMotEditPreviewWnd()
{
    deletePreview();
}

// The null pointers are what tells OnRender that there is nothing to show, so both are cleared
// along with the objects.
void CMotEditPreviewWnd::deletePreview()
{
    delete m_pStitch;
    m_pStitch = nullptr;
    delete m_pOutline;
    m_pOutline = nullptr;
}

HWND CMotEditPreviewWnd::editorDialog() const
{
    // The preview sits in the design frame, the frame in the editor dialog.
    HWND frame = ::GetParent(m_hWnd);
    return frame != nullptr ? ::GetParent(frame) : nullptr;
}

// Asks the design window each time and keeps no pointer, so a motif closed in the meantime is not
// used. Null when a window on the way is missing or no motif is shown.
MotifDoc* CMotEditPreviewWnd::GetCurrentDocument()
{
    HWND dialog = editorDialog();
    CMotEditDesignWnd* design = dialog != nullptr ? CMotEditFrameWnd::DesignWndOf(dialog) : nullptr;
    return design != nullptr ? design->GetMotif() : nullptr;
}

// Does nothing while the preview is not inside an editor dialog or the dialog has no Apply button.
void CMotEditPreviewWnd::enableApply(BOOL enable)
{
    HWND dialog = editorDialog();
    HWND apply = dialog != nullptr ? ::GetDlgItem(dialog, kMotDlgApply) : nullptr;
    if (apply != nullptr)
        ::EnableWindow(apply, enable);
}

BOOL CMotEditPreviewWnd::PreTranslateMessage(MSG* msg)
{
    // The tips belong to controls on the tool bar, and the tip control learns of the pointer
    // through these relayed moves.
    if (msg->message == WM_MOUSEMOVE && m_tips.m_hWnd != nullptr)
        m_tips.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// When the tool bar cannot be made, creation still succeeds and the preview works without
// parameter boxes; that is why other methods test the window handles of the bar and the boxes.
int CMotEditPreviewWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS,
                            WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CRect(0, 0, 0, 0),
                            AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MOTIF_PREVIEW_BAR))
        return 0;
    CRect client;
    GetClientRect(&client);
    m_toolBar.MoveWindow(0, 0, client.Width(), kMotPreviewBarHeight);
    m_tips.Create(&m_toolBar);
    m_tips.Activate(TRUE);

    for (int i = 0; i < 5; i++) {
        const ParameterBox& row = kBoxes[i];
        int index = m_toolBar.CommandToIndex(row.label);
        if (index >= 0) {
            // Turns the placeholder button into a gap of 20 pixels. This comes before its
            // rectangle is read, because the width also shifts the buttons after it.
            m_toolBar.SetButtonInfo(index, row.label, TBBS_SEPARATOR, 20);
            CRect rect;
            m_toolBar.GetItemRect(index, &rect);
            // SS_NOTIFY lets the static control receive the mouse; without it the moves would pass
            // through to the tool bar and the label's tip would not show.
            m_labels[i].Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE, rect,
                               &m_toolBar, row.label);
            // The static control does not take over the bitmap, so the handle is kept for
            // OnDestroy to delete.
            m_hLabelBitmaps[i] = ::CreateMappedBitmap(AfxGetResourceHandle(), row.bitmap, 0, nullptr, 0);
            m_labels[i].SetBitmap(m_hLabelBitmaps[i]);
        }
        // A bar without this command leaves the box without a window, which writeBoxes and
        // OnBoxLeft skip.
        index = m_toolBar.CommandToIndex(row.box);
        if (index < 0)
            continue;
        m_toolBar.SetButtonInfo(index, row.box, TBBS_SEPARATOR, 40);
        CRect rect;
        m_toolBar.GetItemRect(index, &rect);
        rect.top += 2;
        rect.right -= 2;
        rect.bottom -= 2;
        m_boxes[i].CreateEx(WS_EX_STATICEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                            rect, &m_toolBar, row.box);
        m_boxes[i].SendMessage(WM_SETFONT, (WPARAM)uiGetDialogFont(), 1);
        char text[251] = "";
        LoadStringBuf(row.box, text, sizeof text);
        // The tip uses the part of the string before the first line break.
        if (char* lineBreak = std::strchr(text, '\n'))
            *lineBreak = 0;
        if (text[0] != 0) {
            if (m_labels[i].m_hWnd != nullptr)
                m_tips.AddTool(&m_labels[i], text);
            m_tips.AddTool(&m_boxes[i], text);
        }
    }
    // The arrangement buttons need consecutive ids in the order of the kinds, as the kind is
    // simply added to the first id.
    m_toolBar.SendMessage(TB_PRESSBUTTON, ID_OPTION_MOTIF_ROWS + m_nKind, 1);
    m_toolBar.SendMessage(TB_CHECKBUTTON, ID_OPTION_MOTIF_ROWS + m_nKind, 1);
    writeBoxes();
    return 0;
}

// Shows the stored values, two decimals for the first four boxes and a whole number for the angle.
// The members keep their full precision.
void CMotEditPreviewWnd::writeBoxes()
{
    const double values[4] = {m_dMotifLengthA, m_dMotifLengthB, m_dMotifSize, m_dMotifLengthD};
    for (int i = 0; i < 5; i++) {
        if (m_boxes[i].m_hWnd == nullptr)
            continue;
        CString text;
        if (i == kAngleBox)
            text.Format("%d", m_nAngle);
        else
            text.Format("%0.2lf", values[i]);
        m_boxes[i].SetWindowText(text);
    }
}

// The buffer covers the area below the tool bar and is replaced at each size. The stitch does not
// depend on the window size, so it is drawn again without being regenerated.
void CMotEditPreviewWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.MoveWindow(0, 0, cx, kMotPreviewBarHeight);
    if (m_hBackBuffer != nullptr)
        ::DeleteObject(m_hBackBuffer);
    // Stays null when the window is no taller than the tool bar, and OnRender then returns at
    // once.
    m_hBackBuffer = nullptr;
    const int height = cy - kMotPreviewBarHeight;
    if (cx > 0 && height > 0) {
        HDC dc = ::GetDC(m_hWnd);
        m_hBackBuffer = ::CreateCompatibleBitmap(dc, cx, height);
        ::ReleaseDC(m_hWnd, dc);
    }
    OnRender(0, 0);
}

void CMotEditPreviewWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (m_hBackBuffer != nullptr) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, m_hBackBuffer);
        ::BitBlt(dc, 0, kMotPreviewBarHeight, client.right, client.bottom - kMotPreviewBarHeight, memory, 0,
                 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    // With the bar hidden its strip belongs to this window. The erase handler paints nothing and
    // the buffer starts below, so the strip has to be filled here.
    if (m_toolBar.m_hWnd == nullptr || !m_toolBar.IsWindowVisible()) {
        RECT top = {0, 0, client.right, kMotPreviewBarHeight};
        ::FillRect(dc, &top, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CMotEditPreviewWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The bitmaps go with the window, while the stitch and outline stay until the destructor. Clearing
// the handles guards against a second delete or a drawing into a deleted bitmap.
void CMotEditPreviewWnd::OnDestroy()
{
    CWnd::OnDestroy();
    for (HBITMAP& bitmap : m_hLabelBitmaps) {
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (m_hBackBuffer != nullptr)
        ::DeleteObject(m_hBackBuffer);
    m_hBackBuffer = nullptr;
}

void CMotEditPreviewWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Taking the focus makes a parameter box that had it lose it, and that loss is what applies a
    // typed value in OnBoxLeft.
    SetFocus();
    CWnd::OnLButtonDown(flags, point);
}

void CMotEditPreviewWnd::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kMotPreviewSizeCmd, "Preview Size...");
    // The point of a context-menu message is already in screen coordinates, so it is passed on
    // without conversion.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void CMotEditPreviewWnd::OnPreviewSize()
{
    CMotEditPreviewSizeDlg dialog(this);
    motPreviewGetSize(&dialog.m_dWidth, &dialog.m_dHeight);
    if (dialog.DoModal() != IDOK)
        return;
    motPreviewSetSize(dialog.m_dWidth, dialog.m_dHeight);
    // Regenerating enables Apply; a motif that is already the current one keeps it disabled.
    HWND dialogWnd = editorDialog();
    HWND apply = dialogWnd != nullptr ? ::GetDlgItem(dialogWnd, kMotDlgApply) : nullptr;
    // Read before regenerating and put back afterwards, since a new preview size does not change
    // the motif to be applied.
    const BOOL enabled = apply != nullptr && ::IsWindowEnabled(apply);
    OnRegenerate(0, (LPARAM)GetCurrentDocument());
    if (apply != nullptr)
        ::EnableWindow(apply, enabled);
}

// The buttons are switched by hand: the old one is released before the new one is pressed.
// Choosing the present arrangement again returns early and saves a regeneration.
void CMotEditPreviewWnd::OnKind(UINT id)
{
    const int kind = (int)id - ID_OPTION_MOTIF_ROWS;
    if (kind == m_nKind)
        return;
    m_toolBar.SendMessage(TB_PRESSBUTTON, ID_OPTION_MOTIF_ROWS + m_nKind, 0);
    m_toolBar.SendMessage(TB_CHECKBUTTON, ID_OPTION_MOTIF_ROWS + m_nKind, 0);
    m_toolBar.SendMessage(TB_PRESSBUTTON, id, 1);
    m_toolBar.SendMessage(TB_CHECKBUTTON, id, 1);
    m_nKind = kind;
    previewKind = kind;
    OnRegenerate(0, (LPARAM)GetCurrentDocument());
}

// Applies a box when it loses the focus. The preview is regenerated when the value differs, but
// the boxes are rewritten either way, which restores the stored value after a refused entry.
void CMotEditPreviewWnd::OnBoxLeft(UINT id)
{
    const int index = boxIndex(id);
    if (index < 0 || m_boxes[index].m_hWnd == nullptr)
        return;
    char text[64] = "";
    m_boxes[index].GetWindowText(text, sizeof text);
    bool changed = false;
    if (index == kAngleBox) {
        double angle = decimalValue(text);
        if (!motEditNormalizeAngle(&angle, 360))
            appMessageBeep((UINT)-1);
        else if ((int)angle != m_nAngle) {
            // The angle is compared and stored without its fraction: with 45 in use, a result of
            // 45.7 counts as no change.
            m_nAngle = (int)angle;
            changed = true;
        }
    } else {
        double* values[4] = {&m_dMotifLengthA, &m_dMotifLengthB, &m_dMotifSize, &m_dMotifLengthD};
        const double value = decimalValue(text);
        // Differences below a thousandth count as no edit: with 2.5 stored, typing 2.5005
        // regenerates nothing.
        if (std::fabs(value - *values[index]) >= 0.001) {
            *values[index] = value;
            changed = true;
        }
    }
    if (changed) {
        // The five values go through the parameter class together and are read back, so the stitch
        // and the boxes both use what Validate leaves.
        CDefStiPara_Motif motif;
        motif.MotifLengthA = m_dMotifLengthA;
        motif.MotifLengthB = m_dMotifLengthB;
        motif.MotifSize = m_dMotifSize;
        motif.MotifLengthD = m_dMotifLengthD;
        motif.Angle = m_nAngle;
        motif.Validate();
        m_dMotifLengthA = motif.MotifLengthA;
        m_dMotifLengthB = motif.MotifLengthB;
        m_dMotifSize = motif.MotifSize;
        m_dMotifLengthD = motif.MotifLengthD;
        m_nAngle = motif.Angle;
        OnRegenerate(0, (LPARAM)GetCurrentDocument());
    }
    writeBoxes();
}

BOOL CMotEditPreviewWnd::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    // The editor dialog answers the tips of every tool bar of the editor.
    HWND dialog = editorDialog();
    // Returning FALSE lets the notification go on to other handlers. Otherwise the dialog fills
    // the header in place before SendMessage returns, and TRUE ends the search.
    if (dialog == nullptr)
        return FALSE;
    ::SendMessageA(dialog, WM_NOTIFY, header->idFrom, (LPARAM)header);
    if (result != nullptr)
        *result = 0;
    return TRUE;
}

// Takes the motif in lParam, null for none, and rebuilds the preview from nothing. A motif without
// elements clears the preview and disables Apply.
LRESULT CMotEditPreviewWnd::OnRegenerate(WPARAM, LPARAM lParam)
{
    MotifDoc* doc = (MotifDoc*)lParam;
    CWaitCursor wait;
    // Done before the early return, so an empty motif does not leave the previous stitch on
    // screen.
    deletePreview();
    if (doc == nullptr || doc->m_pElements == nullptr || doc->m_pElements->IsEmpty()) {
        OnRender(0, 0);
        enableApply(FALSE);
        return 0;
    }
    // Copied because OnRender may run long after this, for instance on a resize, and must not
    // depend on the document still being there.
    std::memcpy(m_Palette, doc->m_Palette, sizeof m_Palette);
    // Pairs of x and y running from the origin up, across and down again: for 50 by 50 they are
    // (0,0), (0,50), (50,50) and (50,0).
    const double corners[8] = {0, 0, 0, previewHeight, previewWidth, previewHeight, previewWidth, 0};
    m_pOutline = new CPlygon(corners, 4);
    m_pStitch = new CStitch_Fill_Motif;
    m_pStitch->MotifLengthA = m_dMotifLengthA;
    m_pStitch->MotifLengthB = m_dMotifLengthB;
    m_pStitch->MotifSize = m_dMotifSize;
    m_pStitch->MotifLengthD = m_dMotifLengthD;
    m_pStitch->Angle = m_nAngle;
    m_pStitch->MotifArrangement = GetMotifMode();
    m_pStitch->Entry().SetPoint(CPointD(0, 0));
    m_pStitch->Exit().SetPoint(CPointD(0, 0));
    CDudList* sources = new CDudList;
    // The outline is both the source of the fill and, through m_pOutline, what OnRender measures
    // and draws in red.
    sources->AddTail(m_pOutline);
    m_pStitch->SetAttachedList(sources);
    // The stitch object sews copies of the motif and lets them go after generating, so it never
    // holds on to the document's elements.
    m_pStitch->SetMotifElements(cloneElements(doc->m_pElements));
    const BOOL generated = m_pStitch->Generate();
    m_pStitch->SetMotifElements(nullptr);
    // A failed or empty result is dropped whole, so OnRender need not deal with a stitch without
    // knots.
    if (!generated || m_pStitch->GetKnotCount() <= 0)
        deletePreview();
    OnRender(0, 0);
    // Apply depends on the motif having elements, not on whether the stitch could be generated.
    enableApply(TRUE);
    return 0;
}

// Draws the whole picture into the back buffer and then has the window repainted. The tool bar is
// shown together with a preview and hidden without one.
LRESULT CMotEditPreviewWnd::OnRender(WPARAM, LPARAM)
{
    if (m_hBackBuffer == nullptr)
        return 0;
    CWaitCursor wait;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Buffer coordinates start just below the tool bar, so row 0 here is row kMotPreviewBarHeight
    // of the window.
    RECT area = {0, 0, client.right, client.bottom - kMotPreviewBarHeight};
    HDC windowDc = ::GetDC(m_hWnd);
    HDC dc = ::CreateCompatibleDC(windowDc);
    ::ReleaseDC(m_hWnd, windowDc);
    // A bitmap can be selected into one context at a time, so it is taken out again at the end for
    // OnPaint to use.
    HGDIOBJ oldBitmap = ::SelectObject(dc, m_hBackBuffer);
    if (m_pStitch == nullptr || m_pOutline == nullptr) {
        if (m_toolBar.m_hWnd != nullptr)
            m_toolBar.ShowWindow(SW_HIDE);
        ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    } else {
        if (m_toolBar.m_hWnd != nullptr)
            m_toolBar.ShowWindow(SW_SHOW);
        ::FillRect(dc, &area, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        CRectD* box = m_pOutline->GetBoundingBox();
        MotPreviewMap map;
        if (box != nullptr && motPreviewFit(box->Width(), box->Height(), area.right, area.bottom, &map)) {
            HPEN red = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            HGDIOBJ oldPen = ::SelectObject(dc, red);
            const int knots = m_pOutline->GetKnotCount();
            // Starting from the last knot closes the outline: four corners then need four lines,
            // the first running from the fourth corner to the first.
            POINT last =
                motPreviewPoint(map, m_pOutline->GetKnot(knots - 1).x, m_pOutline->GetKnot(knots - 1).y);
            ::MoveToEx(dc, last.x, last.y, nullptr);
            for (int i = 0; i < knots; i++) {
                const CPointD k = m_pOutline->GetKnot(i);
                const POINT p = motPreviewPoint(map, k.x, k.y);
                ::LineTo(dc, p.x, p.y);
            }
            // Colour numbers wrap round at 256, so 260 uses entry 4, palette bytes 12 to 14.
            const UINT color = m_pStitch->GetColor() % 256;
            HPEN needle = ::CreatePen(
                PS_SOLID, 1, RGB(m_Palette[color * 3], m_Palette[color * 3 + 1], m_Palette[color * 3 + 2]));
            ::SelectObject(dc, needle);
            ::DeleteObject(red);
            const int points = m_pStitch->GetKnotCount();
            for (int i = 0; i < points; i++) {
                const CPointD k = m_pStitch->GetKnot(i);
                const POINT p = motPreviewPoint(map, k.x, k.y);
                if (i == 0)
                    ::MoveToEx(dc, p.x, p.y, nullptr);
                else
                    ::LineTo(dc, p.x, p.y);
            }
            ::SelectObject(dc, oldPen);
            ::DeleteObject(needle);
            drawDimensions(dc, map, box->Width(), box->Height());
        }
    }
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// Writes width and height in the margins beside the fitted rectangle, each text centred in a gap
// of its dimension line. The texts come from the millimetres, the positions from the pixels of the
// map.
void CMotEditPreviewWnd::drawDimensions(HDC dc, const MotPreviewMap& map, double width, double height)
{
    const RECT& r = map.fitted;
    const CString widthText = motPreviewDimensionText(width);
    const CString heightText = motPreviewDimensionText(height);
    HFONT across = dimensionFont(0);
    HGDIOBJ oldFont = ::SelectObject(dc, across);
    SIZE widthSize = {0, 0};
    ::GetTextExtentPoint32A(dc, widthText, widthText.GetLength(), &widthSize);
    // A rectangle narrower than twice the width text gets no dimensions at all, the height
    // included: a text 50 pixels wide needs 100.
    if (r.right - r.left < 2 * widthSize.cx) {
        ::SelectObject(dc, oldFont);
        ::DeleteObject(across);
        return;
    }
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    HPEN pen = ::CreatePen(PS_SOLID, 1, face);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::SetTextColor(dc, face);
    ::SetBkMode(dc, TRANSPARENT);

    // The width above the rectangle.
    const int line = r.top - 10;
    const int middle = (r.left + r.right) / 2;
    // With edges at 100 and 300 and a text 50 wide, the text spans 175 to 225 and the line runs
    // from 100 to 170 and from 230 to 300.
    const int textLeft = middle - widthSize.cx / 2;
    ::TextOutA(dc, textLeft, line - widthSize.cy / 2, widthText, widthText.GetLength());
    drawLine(dc, r.left, r.top, r.left, r.top - 15);
    drawLine(dc, r.right, r.top, r.right, r.top - 15);
    drawLine(dc, r.left, line, textLeft - 5, line);
    drawLine(dc, textLeft + widthSize.cx + 5, line, r.right, line);
    // LineTo leaves out its last pixel, so the second stroke ends one pixel further out than the
    // first begins to make both look alike.
    drawArrow(dc, {r.left + 10, line - 2}, {r.left, line}, {r.left + 11, line + 3});
    drawArrow(dc, {r.right - 10, line - 2}, {r.right, line}, {r.right - 11, line + 3});

    // The height left of it, read from bottom to top.
    HFONT upward = dimensionFont(900);
    ::SelectObject(dc, upward);
    ::DeleteObject(across);
    // GDI measures as if the text were level, so cx is the length that runs upwards and cy the
    // thickness across the line.
    SIZE heightSize = {0, 0};
    ::GetTextExtentPoint32A(dc, heightText, heightText.GetLength(), &heightSize);
    const int column = r.left - 10;
    const int centre = (r.top + r.bottom) / 2;
    // Upward text starts at its lower end. Between 20 and 290 the centre is 155, and a text 50
    // long runs from 180 up to 130.
    const int textBottom = centre + heightSize.cx / 2;
    const int textTop = textBottom - heightSize.cx;
    ::TextOutA(dc, column - heightSize.cy / 2, textBottom, heightText, heightText.GetLength());
    drawLine(dc, r.left, r.top, r.left - 15, r.top);
    drawLine(dc, r.left, r.bottom, r.left - 15, r.bottom);
    drawLine(dc, column, r.top, column, textTop - 5);
    drawLine(dc, column, textBottom + 5, column, r.bottom);
    drawArrow(dc, {column - 2, r.top + 10}, {column, r.top}, {column + 3, r.top + 11});
    drawArrow(dc, {column - 2, r.bottom - 10}, {column, r.bottom}, {column + 3, r.bottom - 11});

    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(upward);
}

// ---- The preview-size dialog ----

BEGIN_MESSAGE_MAP(CMotEditPreviewSizeDlg, CDialog)
ON_CONTROL_RANGE(EN_KILLFOCUS, kMotCanvasWidth, kMotCanvasWidth, OnMillimetresLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, kMotCanvasHeight, kMotCanvasHeight, OnMillimetresLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, kMotCanvasWidthInches, kMotCanvasWidthInches, OnInchesLeft)
ON_CONTROL_RANGE(EN_KILLFOCUS, kMotCanvasHeightInches, kMotCanvasHeightInches, OnInchesLeft)
END_MESSAGE_MAP()

CMotEditPreviewSizeDlg::CMotEditPreviewSizeDlg(CWnd* parent)
    : CDialog(IDD_CANVAS_SIZE, parent), m_dWidth(previewWidth), m_dHeight(previewHeight)
{
}

// Uses the canvas-size template for the preview: two choices that do not apply are hidden, the
// buttons close the gap they leave, and the dialog is shortened to match.
BOOL CMotEditPreviewSizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Change Preview Size");
    ::ShowWindow(::GetDlgItem(m_hWnd, kMotCanvasKeepProportions), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kMotCanvasScaleMotif), SW_HIDE);
    // OK and Cancel move up under the inch field, as far below it as the inch field lies below the
    // millimetre field; the dialog ends as far below Cancel as Cancel ends left of its right edge.
    auto windowRect = [this](int id) {
        // Remains all zero for a control the template does not have. Otherwise the screen
        // rectangle is converted to the dialog's client coordinates, which MoveWindow expects.
        RECT rect = {0, 0, 0, 0};
        HWND child = ::GetDlgItem(m_hWnd, id);
        if (child != nullptr) {
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&rect, 2);
        }
        return rect;
    };
    const RECT mm = windowRect(kMotCanvasHeight);
    const RECT inch = windowRect(kMotCanvasHeightInches);
    // With the millimetre field ending at 40 and the inch field spanning 50 to 70, the buttons go
    // to 80.
    const int top = inch.bottom + (inch.top - mm.bottom);
    RECT cancel = {0, 0, 0, 0};
    for (int id : {IDOK, IDCANCEL}) {
        RECT rect = windowRect(id);
        const int height = rect.bottom - rect.top;
        ::MoveWindow(::GetDlgItem(m_hWnd, id), rect.left, top, rect.right - rect.left, height, TRUE);
        if (id == IDCANCEL)
            cancel = {rect.left, top, rect.right, top + height};
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT window;
    GetWindowRect(&window);
    const int clientBottom = cancel.bottom + (client.right - cancel.right);
    // The window shrinks by the same number of pixels as its client area, which leaves room for
    // caption and borders: a client height going from 150 to 110 takes 40 off.
    SetWindowPos(nullptr, 0, 0, window.right - window.left,
                 (window.bottom - window.top) - (client.bottom - clientBottom), SWP_NOMOVE | SWP_NOZORDER);

    motSizeWriteMillimetres(m_hWnd, kMotCanvasWidth, m_dWidth);
    motSizeWriteMillimetres(m_hWnd, kMotCanvasHeight, m_dHeight);
    m_strWidthInches = motSizeInchText(m_dWidth);
    m_strHeightInches = motSizeInchText(m_dHeight);
    SetDlgItemText(kMotCanvasWidthInches, m_strWidthInches);
    SetDlgItemText(kMotCanvasHeightInches, m_strHeightInches);
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    HWND width = ::GetDlgItem(m_hWnd, kMotCanvasWidth);
    ::SetFocus(width);
    ::SendMessageA(width, EM_SETSEL, 0, -1);
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it choose
    // the field itself.
    return FALSE;
}

// A positive entry is clamped and carried over to the inch field. Anything else returns the focus
// to the field and leaves the stored size alone. Both ways end by rewriting the field from the
// stored size, so an entry of 5 turns into 10 mm.
void CMotEditPreviewSizeDlg::OnMillimetresLeft(UINT id)
{
    const bool width = id == (UINT)kMotCanvasWidth;
    double* mm = width ? &m_dWidth : &m_dHeight;
    CString* inchText = width ? &m_strWidthInches : &m_strHeightInches;
    const double value = motSizeFieldValue(m_hWnd, (int)id);
    if (value > 0) {
        *mm = clampPreviewSize(value);
        *inchText = motSizeInchText(*mm);
        SetDlgItemText(width ? kMotCanvasWidthInches : kMotCanvasHeightInches, *inchText);
    } else {
        ::SetFocus(::GetDlgItem(m_hWnd, (int)id));
    }
    motSizeWriteMillimetres(m_hWnd, (int)id, *mm);
}

void CMotEditPreviewSizeDlg::OnInchesLeft(UINT id)
{
    const bool width = id == (UINT)kMotCanvasWidthInches;
    double value = motSizeFieldValue(m_hWnd, (int)id);
    // The limits are in millimetres, so the value is converted, clamped and converted back: 0.2 in
    // is 5.08 mm, becomes 10 mm and returns as about 0.394 in. Zero and negative values go on
    // unclamped.
    if (value > 0)
        value = clampPreviewSize(value * 25.4) / 25.4;
    motSizeInchRule(m_hWnd, value, (int)id, width ? kMotCanvasWidth : kMotCanvasHeight,
                    width ? &m_strWidthInches : &m_strHeightInches, width ? &m_dWidth : &m_dHeight);
}

// Checks the stored sizes once more, because the dialog opens with whatever motPreviewSetSize was
// given. The negated test also refuses NaN.
void CMotEditPreviewSizeDlg::OnOK()
{
    int refused = 0;
    if (!(m_dWidth >= kMinPreviewSize && m_dWidth <= kMaxPreviewSize))
        refused = kMotCanvasWidth;
    else if (!(m_dHeight >= kMinPreviewSize && m_dHeight <= kMaxPreviewSize))
        refused = kMotCanvasHeight;
    // The width is tested first, so one message appears even if both are out of range. Returning
    // without the base call keeps the dialog open with the refused field selected.
    if (refused != 0) {
        CString text;
        text.Format("Preview Size must between %0.0lfmm to %0.0lfmm", kMinPreviewSize, kMaxPreviewSize);
        motSizeErrorBox(text);
        HWND field = ::GetDlgItem(m_hWnd, refused);
        ::SetFocus(field);
        ::SendMessageA(field, EM_SETSEL, 0, -1);
        return;
    }
    CDialog::OnOK();
}
