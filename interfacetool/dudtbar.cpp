// The program's tool-bar base, its popups and the command tables the main frame reads.
#include "interfacetool/dudtbar.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDudTBar, CToolBar)
IMPLEMENT_DYNAMIC(CTBStitchPopup, CDudTBar)

namespace
{

// General commands: command id / button number / bitmap id (17047 and 17048 appear twice).
const TBarImageRow kCommandImages[] = {
    {17021, 75, 294},  {17022, 76, 295},  {17024, 77, 271},  {17025, 78, 272},  {17026, 79, 278},
    {17027, 80, 279},  {17028, 81, 280},  {17029, 82, 281},  {17030, 83, 282},  {17031, 84, 283},
    {17032, 85, 284},  {17033, 86, 285},  {17034, 87, 286},  {17035, 88, 287},  {17036, 89, 288},
    {17037, 90, 289},  {17038, 91, 273},  {17044, 92, 274},  {17040, 93, 277},  {17039, 94, 275},
    {17045, 95, 276},  {17047, 99, 292},  {17048, 96, 293},  {17043, 97, 290},  {17182, 102, 297},
    {17183, 103, 296}, {17184, 104, 298}, {17185, 105, 299}, {17187, 106, 396}, {17188, 107, 395},
    {17160, 108, 300}, {17161, 109, 301}, {17047, 99, 292},  {17048, 96, 293},  {17350, 100, 438},
    {17378, 101, 439}, {17162, 112, 303}, {17163, 113, 302}, {17180, 114, 397}, {17181, 115, 404},
    {17189, 116, 398}, {17280, 117, 387}, {17281, 118, 388}, {17282, 119, 389}, {17283, 120, 390},
    {17284, 121, 391}, {17285, 122, 392}, {17287, 123, 306}, {17289, 124, 305}, {17290, 125, 304},
    {17288, 126, 308}, {17291, 127, 307}, {17396, 128, 310}, {17397, 129, 309}, {17398, 130, 311},
    {17390, 132, 315}, {17391, 133, 312}, {17392, 134, 313}, {17393, 135, 314}, {17394, 136, 316},
    {17395, 137, 317}, {17314, 138, 321}, {17319, 139, 320}, {17320, 140, 319}, {17321, 141, 318},
    {17322, 142, 363}, {17323, 143, 322}, {17333, 144, 403}, {17315, 145, 402}, {17324, 146, 323},
    {17317, 147, 399}, {17318, 148, 400}, {17316, 149, 326}, {17325, 150, 325}, {17326, 151, 324},
    {17312, 152, 327}, {17327, 153, 328}, {17310, 154, 330}, {17328, 155, 329}, {17331, 156, 381},
    {17332, 157, 382}, {17311, 158, 331}, {17329, 159, 332}, {17351, 160, 333}, {17366, 161, 334},
    {17357, 162, 336}, {17358, 163, 335}, {17359, 164, 337}, {17360, 165, 338}, {17361, 166, 339},
    {17362, 167, 340}, {17363, 168, 342}, {17364, 169, 341}, {17365, 170, 343}, {17353, 171, 348},
    {17367, 172, 344}, {17368, 173, 347}, {17369, 174, 345}, {17370, 175, 346},
};
static_assert(sizeof kCommandImages / sizeof kCommandImages[0] == 99, "99 general command rows");

const TBarGroupRow kGeneralGroups[] = {
    {17021, 1},  {17022, 1},  {17024, 2},  {17025, 2},  {17026, 3},  {17027, 3},  {17028, 3},  {17029, 3},
    {17030, 3},  {17031, 3},  {17038, 4},  {17044, 4},  {17040, 4},  {17039, 5},  {17045, 5},  {17390, 6},
    {17392, 6},  {17393, 6},  {17396, 6},  {17397, 6},  {17398, 6},  {17047, 7},  {17048, 7},  {17350, 30},
    {17378, 30}, {17182, 8},  {17184, 9},  {17185, 9},  {17187, 10}, {17188, 10}, {17160, 12}, {17161, 12},
    {17372, 29}, {17373, 29}, {17162, 13}, {17180, 11}, {17181, 11}, {17280, 14}, {17281, 14}, {17282, 14},
    {17283, 14}, {17284, 14}, {17285, 14}, {17287, 15}, {17289, 15}, {17290, 15}, {17288, 16}, {17291, 16},
    {17318, 21}, {17315, 21}, {17324, 21}, {17333, 21}, {17316, 21}, {17325, 21}, {17317, 21}, {17310, 24},
    {17328, 24}, {17331, 26}, {17332, 26}, {17311, 25}, {17329, 25}, {17351, 27}, {17366, 27}, {17357, 27},
    {17358, 27}, {17359, 27}, {17360, 27}, {17361, 27}, {17362, 27}, {17363, 27}, {17364, 27}, {17365, 27},
    {17353, 28}, {17367, 28}, {17368, 28}, {17369, 28}, {17370, 28},
};
static_assert(sizeof kGeneralGroups / sizeof kGeneralGroups[0] == 77, "77 general command rows");

const TBarGroupRow kOptionGroups[] = {
    {17200, 33}, {17201, 33}, {17202, 34}, {17203, 34}, {17204, 34},
    {17080, 31}, {17081, 31}, {17222, 45}, {17223, 45}, {17145, 32},
};

const TBarGroupRow kStitchOptionGroups[] = {
    {17200, 33}, {17201, 33}, {17202, 34}, {17203, 34}, {17204, 34}, {17205, 35}, {17206, 35}, {17207, 36},
    {17208, 36}, {17209, 36}, {17249, 37}, {17248, 37}, {17250, 38}, {17251, 38}, {17252, 38}, {17210, 39},
    {17211, 39}, {17212, 40}, {17213, 40}, {17214, 41}, {17215, 41}, {17216, 42}, {17217, 42}, {17218, 43},
    {17219, 43}, {17220, 44}, {17221, 44}, {17222, 45}, {17223, 45}, {17246, 46}, {17247, 46}, {17224, 47},
    {17225, 47}, {17226, 48}, {17227, 48}, {17228, 49}, {17229, 49}, {17230, 50}, {17231, 50}, {17232, 51},
    {17233, 51}, {17234, 51}, {17235, 51}, {17236, 52}, {17237, 52}, {17238, 52}, {17239, 52}, {17240, 53},
    {17241, 53}, {17242, 53}, {17243, 53}, {17270, 54}, {17272, 54}, {17269, 54}, {17271, 54}, {17273, 55},
    {17274, 55}, {17244, 56}, {17245, 56}, {17253, 57}, {17254, 57}, {17255, 58}, {17256, 58}, {17257, 58},
    {17258, 58}, {17259, 58}, {17260, 58}, {17261, 58}, {17262, 58}, {17263, 59}, {17264, 59}, {17265, 60},
    {17266, 60}, {17267, 60}, {17268, 60},
};
static_assert(sizeof kStitchOptionGroups / sizeof kStitchOptionGroups[0] == 75, "75 stitch option rows");

} // namespace

bool tbarButtonShown(int buttonNumber)
{
    return buttonNumber != 10 && buttonNumber != 11 && buttonNumber != 23 && buttonNumber != 24;
}

bool tbarCommandImage(int commandId, int* imageId)
{
    for (const TBarImageRow& row : kCommandImages)
        if (row.commandId == commandId) {
            if (imageId != NULL)
                *imageId = row.imageId;
            return tbarButtonShown(row.buttonNumber);
        }
    if (imageId != NULL)
        *imageId = 0;
    return false;
}

const TBarGroupRow* tbarVariantTables(int kind, int* count)
{
    switch (kind) {
    case 1:
        *count = (int)(sizeof kGeneralGroups / sizeof kGeneralGroups[0]);
        return kGeneralGroups;
    case 2:
        *count = (int)(sizeof kOptionGroups / sizeof kOptionGroups[0]);
        return kOptionGroups;
    case 3:
        *count = (int)(sizeof kStitchOptionGroups / sizeof kStitchOptionGroups[0]);
        return kStitchOptionGroups;
    default:
        *count = 0;
        return NULL;
    }
}

// ---------------------------------------------------------------------------------------------------------
// CDudTBar

BEGIN_MESSAGE_MAP(CDudTBar, CToolBar)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDudTBar::CDudTBar()
    : m_nVariantCount(0), m_pVariantPositions(NULL), m_nKind(1), m_nResourceId(0), m_pNotifyWnd(NULL),
      m_nChosenId(-1), m_nHotId(-1), m_bPressed(0)
{
}

CDudTBar::~CDudTBar()
{
    delete[] m_pVariantPositions;
}

int CDudTBar::SetNotifyWnd(CWnd* window)
{
    if (window == NULL || !::IsWindow(window->m_hWnd))
        return 0;
    m_pNotifyWnd = window;
    return 1;
}

CWnd* CDudTBar::GetNotifyWnd() const
{
    if (m_pNotifyWnd != NULL && ::IsWindow(m_pNotifyWnd->m_hWnd))
        return m_pNotifyWnd;
    return AfxGetMainWnd();
}

void CDudTBar::SetVariantPositionArray(int count, const int* positions)
{
    delete[] m_pVariantPositions;
    m_pVariantPositions = NULL;
    m_nVariantCount = 0;
    if (count <= 0 || positions == NULL)
        return;
    m_pVariantPositions = new int[count];
    memcpy(m_pVariantPositions, positions, sizeof(int) * count);
    m_nVariantCount = count;
}

int CDudTBar::addImage(int imageId)
{
    // The bitmap of the image id when the resource library holds it, its grey shades taking the
    // current 3-D colours as the tool-bar strips' do; else a blank button face.
    HBITMAP bitmap =
        (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(imageId), IMAGE_BITMAP, m_sizeImage.cx,
                              m_sizeImage.cy, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (bitmap == NULL) {
        HDC screen = ::GetDC(NULL);
        bitmap = ::CreateCompatibleBitmap(screen, m_sizeImage.cx, m_sizeImage.cy);
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, m_sizeImage.cx, m_sizeImage.cy};
        ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::ReleaseDC(NULL, screen);
    }
    if (bitmap == NULL)
        return -1;
    TBADDBITMAP add = {NULL, (UINT_PTR)bitmap};
    // The control copies the image into its image list.
    int index = (int)SendMessage(TB_ADDBITMAP, 1, (LPARAM)&add);
    ::DeleteObject(bitmap);
    return index;
}

int CDudTBar::SetButtonsFiltered(int count, const int* imageIds, const int* commandIds, const BYTE* showBytes,
                                 int resourceId, int append)
{
    if (count < 0 || m_hWnd == NULL)
        return 0;
    (void)resourceId;
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (showBytes[i] == 0)
            continue;
        int position = kept < m_nVariantCount ? m_pVariantPositions[kept] : GetCount();
        kept++;
        if (append) {
            TBBUTTON button = {};
            button.iBitmap = addImage(imageIds[i]);
            button.idCommand = commandIds[i];
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
            if (position > GetCount())
                position = GetCount();
            GetToolBarCtrl().InsertButton(position, &button);
        } else if (position < GetCount() && (int)GetItemID(position) != commandIds[i]) {
            GetToolBarCtrl().SetCmdID(position, commandIds[i]);
            CRect rect;
            GetItemRect(position, &rect);
            InvalidateRect(&rect);
        }
    }
    if (append)
        Invalidate();
    return 1;
}

void CDudTBar::GetButtonRect(int index, LPRECT rect) const
{
    ::SetRectEmpty(rect);
    int count = m_hWnd != NULL ? GetCount() : 0;
    if (index < 0 || index >= count)
        return;
    for (int i = 0; i < count; i++)
        if (GetItemID(i) == 0) {
            GetItemRect(index, rect);
            return;
        }
    CRect cell;
    GetItemRect(0, &cell);
    CRect client;
    GetClientRect(&client);
    if (cell.Width() <= 0 || cell.Height() <= 0)
        return;
    int columns = client.Width() / cell.Width();
    if (columns == 0)
        return;
    int column = index % columns, row = index / columns;
    ::SetRect(rect, column * cell.Width(), row * cell.Height(), (column + 1) * cell.Width(),
              (row + 1) * cell.Height());
}

// The index of the first button whose rectangle holds the client point, -1 for none.
static int hitTestIndex(const CDudTBar* bar, CPoint point)
{
    int count = bar->GetCount();
    for (int i = 0; i < count; i++) {
        CRect rect;
        bar->GetButtonRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

int CDudTBar::HitTestId(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return 0;
    int index = hitTestIndex(this, point);
    return index >= 0 ? (int)GetItemID(index) : 0;
}

namespace
{

bool inClient(const CWnd* bar, CPoint point)
{
    CRect client;
    bar->GetClientRect(&client);
    return client.PtInRect(point) != FALSE;
}

} // namespace

void CDudTBar::OnLButtonDown(UINT flags, CPoint point)
{
    m_bPressed = 1;
    CToolBar::OnLButtonDown(flags, point);
    m_nHotId = inClient(this, point) ? HitTestId(point) : -1;
}

void CDudTBar::OnMouseMove(UINT flags, CPoint point)
{
    CToolBar::OnMouseMove(flags, point);
    if (!m_bPressed || (flags & MK_LBUTTON) == 0 || !inClient(this, point))
        return;
    int index = hitTestIndex(this, point);
    int id = index >= 0 ? (int)GetItemID(index) : 0;
    if (index >= 0 && (id == 0 || !GetToolBarCtrl().IsButtonEnabled(id)))
        return;
    m_nHotId = index >= 0 ? id : -1;
    int count = GetCount();
    for (int i = 0; i < count; i++) {
        UINT buttonId = GetItemID(i);
        if (buttonId != 0)
            GetToolBarCtrl().PressButton(buttonId, (int)buttonId == m_nHotId);
    }
}

void CDudTBar::OnLButtonUp(UINT flags, CPoint point)
{
    CToolBar::OnLButtonUp(flags, point);
    if (!m_bPressed)
        return;
    m_bPressed = 0;
    if (!inClient(this, point))
        return;
    m_nHotId = -1;
    int id = HitTestId(point);
    if (id != 0)
        m_nChosenId = m_nHotId = id;
    if (m_nChosenId == -1 || CommandToIndex(m_nChosenId) < 0 ||
        !GetToolBarCtrl().IsButtonEnabled(m_nChosenId))
        return;
    // The command may replace or delete this bar: nothing of it is touched after the message.
    GetNotifyWnd()->SendMessage(kMsgToolCommand, (WPARAM)this, (LPARAM)m_nChosenId);
}

void CDudTBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A double click on the buttons does nothing; outside them the bar toggles its docking.
    if (!inClient(this, point))
        CToolBar::OnLButtonDblClk(flags, point);
}

int CDudTBar::ShowBar(BOOL show)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    CFrameWnd* frame = IsFloating() ? (CFrameWnd*)AfxGetMainWnd() : GetParentFrame();
    if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame->ShowControlBar(this, show, FALSE);
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    return 1;
}

int CDudTBar::PopupAt(LPCRECT rect)
{
    CFrameWnd* frame = (CFrameWnd*)AfxGetMainWnd();
    if (m_hWnd != NULL && frame != NULL && rect != NULL)
        frame->FloatControlBar(this, CPoint(rect->left, rect->bottom), CBRS_ALIGN_TOP);
    return 1;
}

int CDudTBar::ShowCommandGroup(int /*kind*/, int /*commandId*/)
{
    return 0;
}

int CDudTBar::InsertSeparator(int position, int width, UINT commandId)
{
    TBBUTTON button = {};
    button.iBitmap = width < 0 ? -width : width;
    button.idCommand = (int)commandId;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_SEP;
    if (position < 0 || position > GetCount())
        position = GetCount();
    GetToolBarCtrl().InsertButton(position, &button);
    return 1;
}
