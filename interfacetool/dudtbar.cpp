// The program's tool-bar base and its variant popup.
#include "interfacetool/dudtbar.h"

#include "Zuvo/res/stringids.h"
#include "interfacetool/optbar.h"
#include "interfacetool/toolbox.h"
#include "platform/debuglog.h"

#include <commctrl.h>
#include <cstring>
#include <vector>

// Builds tool-bar buttons at run time from single bitmap resources, follows the left button over
// them, and sends the chosen command to a notify window. For a popup, ShowCommandGroup fills the
// bar with a command's group, then PopupAt measures those buttons, floats the bar beside the
// button it was opened from and shows it, so the two run in that order. Showing a popup installs
// thread hooks that hide it on an outside click or a key. The hook handles and their owner are
// file-wide, so one popup at a time holds them.
IMPLEMENT_DYNAMIC(CDudTBar, CToolBar)

namespace
{

bool inClient(const CWnd* bar, CPoint point)
{
    CRect client;
    bar->GetClientRect(&client);
    return client.PtInRect(point) != FALSE;
}

// The index of the first button whose rectangle holds the client point, -1 for none.
int hitTestIndex(const CDudTBar* bar, CPoint point)
{
    // Tests the rectangles of GetButtonRect, not the control's own hit test, so presses follow the
    // same geometry that method reports.
    int count = bar->GetCount();
    for (int i = 0; i < count; i++) {
        CRect rect;
        bar->GetButtonRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

bool isHorizontalSide(int side)
{
    // 0x50 is 16 + 64, the two sides for which PopupAt lays the buttons in one row; 32 and 128
    // give a column.
    return (side & 0x50) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// CDudTBar

BEGIN_MESSAGE_MAP(CDudTBar, CToolBar)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CDudTBar::CDudTBar()
    : m_nVariantCount(0), m_pVariantPositions(NULL), m_nKind(1), m_nResourceId(0), m_pBitmaps(NULL),
      m_nBitmaps(0), m_hExtraBitmap(NULL), m_nChosenId(-1), m_nHotId(-1), m_pNotifyWnd(NULL), m_bPressed(0),
      m_hOwnImages(NULL)
{
}

CDudTBar::~CDudTBar()
{
    delete[] m_pVariantPositions;
    // Destroying the CBitmap array also deletes the bitmaps that addImage attached to it.
    delete[] m_pBitmaps;
    if (m_hExtraBitmap != NULL)
        ::DeleteObject(m_hExtraBitmap);
    // The control keeps using the list while it lives: the window goes first.
    if (m_hOwnImages != NULL) {
        if (m_hWnd != NULL)
            DestroyWindow();
        ImageList_Destroy(m_hOwnImages);
    }
}

int CDudTBar::SetNotifyWnd(CWnd* window)
{
    // A refused window leaves the former one in place.
    if (window == NULL || !::IsWindow(window->m_hWnd))
        return 0;
    m_pNotifyWnd = window;
    return 1;
}

CWnd* CDudTBar::GetNotifyWnd() const
{
    // The stored window may have been destroyed since it was set; commands then go to the main
    // window. Only the window may be gone: the CWnd object is still read here.
    if (m_pNotifyWnd != NULL && ::IsWindow(m_pNotifyWnd->m_hWnd))
        return m_pNotifyWnd;
    return AfxGetMainWnd();
}

void CDudTBar::SetVariantPositionArray(int count, const int* positions)
{
    // The positions are copied, so the caller's array need not outlive the call. Entry i belongs
    // to entry i of the ids given to RebuildButtons; a count of 0 or a null array clears the list.
    delete[] m_pVariantPositions;
    m_pVariantPositions = NULL;
    m_nVariantCount = 0;
    if (count <= 0 || positions == NULL)
        return;
    m_pVariantPositions = new int[count];
    memcpy(m_pVariantPositions, positions, sizeof(int) * count);
    m_nVariantCount = count;
}

// ---------------------------------------------------------------------------------------------------------
// Buttons from bitmaps

HBITMAP CDudTBar::LoadBitmapResource(int bitmapId)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (::FindResourceA(module, MAKEINTRESOURCEA(bitmapId), (LPCSTR)RT_BITMAP) == NULL)
        return NULL;
    // The drawings' grey is the classic button face: mapped, it becomes the face of the system, as
    // on the tool-bar strips.
    return (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, m_sizeImage.cx,
                                 m_sizeImage.cy, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
}

HIMAGELIST CDudTBar::imageList()
{
    // A list the control already has is used as it is and stays out of m_hOwnImages, so the
    // destructor does not destroy it.
    HIMAGELIST list = (HIMAGELIST)SendMessage(TB_GETIMAGELIST);
    if (list != NULL)
        return list;
    if (m_hOwnImages == NULL)
        m_hOwnImages = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, 8, 8);
    SendMessage(TB_SETIMAGELIST, 0, (LPARAM)m_hOwnImages);
    return m_hOwnImages;
}

void CDudTBar::newBitmaps(int n)
{
    // Frees the bitmaps of the previous build. The buttons keep their pictures, because the image
    // list holds its own copies.
    delete[] m_pBitmaps;
    m_pBitmaps = n > 0 ? new CBitmap[n] : NULL;
    m_nBitmaps = n > 0 ? n : 0;
}

int CDudTBar::addImage(int slot, int imageId)
{
    HBITMAP bitmap = LoadBitmapResource(imageId);
    if (bitmap == NULL)
        return -1;
    // From here the slot owns the bitmap, even if adding it to the list fails. The slot must exist
    // and be empty, so newBitmaps with a large enough count comes before the first addImage of a
    // build.
    m_pBitmaps[slot].Attach(bitmap);
    // The button face colour becomes transparent, the same colour to which LoadBitmapResource maps
    // the drawings' grey. The result is the new image's index, or -1.
    return ImageList_AddMasked(imageList(), bitmap, ::GetSysColor(COLOR_BTNFACE));
}

int CDudTBar::SetButtonsFiltered(int count, const int* imageIds, const int* commandIds, const BYTE* showBytes,
                                 int resourceId, int append)
{
    if (count < 0)
        return 0;
    // The kept entries close up while image and id stay paired: ids 10, 11, 12 with show bytes 1,
    // 0, 1 become 10, 12. When nothing is kept, RebuildButtons gets a count of 0 and leaves the
    // bar alone.
    std::vector<int> images, ids;
    for (int i = 0; i < count; i++)
        if (showBytes[i] != 0) {
            images.push_back(imageIds[i]);
            ids.push_back(commandIds[i]);
        }
    return RebuildButtons((int)ids.size(), images.data(), ids.data(), resourceId, append);
}

int CDudTBar::RebuildButtons(int count, const int* imageIds, const int* commandIds, int resourceId,
                             int append)
{
    // resourceId chooses the work below: 108 swaps the last button, 0 rebuilds the whole bar, and
    // other values treat the variant positions, inserting with append and replacing without it. A
    // 0 returned after a bitmap failed to load does not undo the steps already taken.
    if (count <= 0 || m_hWnd == NULL)
        return 0;
    CToolBarCtrl& control = GetToolBarCtrl();
    int buttons = GetCount();

    if (resourceId == 108) {
        // The last button takes the first entry.
        if (buttons == 0 || (int)GetItemID(buttons - 1) == commandIds[0])
            return 0;
        UINT id, style;
        int image;
        GetButtonInfo(buttons - 1, id, style, image);
        HIMAGELIST list = imageList();
        if (image < 0 || image >= ImageList_GetImageCount(list))
            return 0;
        // Removal lowers the index of every image behind this one, and addImage puts the new one
        // at the end. With 12 images and the last button on 11, the new image is 11 again and no
        // other button is affected.
        ImageList_Remove(list, image);
        newBitmaps(1);
        image = addImage(0, imageIds[0]);
        if (image < 0)
            return 0;
        CRect rect;
        GetItemRect(buttons - 1, &rect);
        InvalidateRect(&rect);
        SetButtonInfo(buttons - 1, (UINT)commandIds[0], style, image);
        return 1;
    }

    if (resourceId == 0) {
        // Every button and image anew.
        for (int i = buttons - 1; i >= 0; i--)
            if (!control.DeleteButton(i))
                _debug_mprintf3("Delete ToolBar Button Failed!\n");
        HIMAGELIST list = imageList();
        for (int i = ImageList_GetImageCount(list) - 1; i >= 0; i--)
            if (!ImageList_Remove(list, i))
                _debug_mprintf3("Remove Image From ImageList Failed!\n");
        SendMessage(TB_SETIMAGELIST, 0, (LPARAM)list);
        newBitmaps(count);
        // The sizes must be set before the addImage loop, since LoadBitmapResource scales the
        // drawings to m_sizeImage.
        SetSizes(CSize(23, 23), CSize(16, 16));
        // With a null id array SetButtons makes count placeholder separators; the loop turns each
        // into a real button.
        SetButtons(NULL, count);
        for (int i = 0; i < count; i++) {
            int image = addImage(i, imageIds[i]);
            if (image < 0)
                return 0;
            SetButtonInfo(i, (UINT)commandIds[i], TBBS_BUTTON, image);
        }
        return 1;
    }

    // The entries go to the variant positions, one each.
    if (count > m_nVariantCount)
        return 0;
    if (append) {
        newBitmaps(count);
        for (int i = 0; i < count; i++) {
            int image = addImage(i, imageIds[i]);
            if (image < 0)
                return 0;
            TBBUTTON button = {};
            button.iBitmap = image;
            button.idCommand = commandIds[i];
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
            // Each insertion moves the buttons behind it, so a position counts the entries
            // inserted before it. With five buttons and positions 2 and 9, the first goes to index
            // 2 and the second, being beyond the count of 6, to the end.
            int position = m_pVariantPositions[i];
            control.InsertButton(position < 0 || position > GetCount() ? GetCount() : position, &button);
        }
        Invalidate();
        return 1;
    }

    // The variant buttons' images are the last ones of the list: they are replaced in place.
    HIMAGELIST list = imageList();
    int images = ImageList_GetImageCount(list);
    if (images < count)
        return 0;
    // Removing from the end and adding in order gives the new images the freed indexes: with 10
    // images and 3 entries, 9, 8 and 7 go and the new ones become 7, 8 and 9. The buttons
    // therefore keep their image numbers and need only new command ids.
    for (int i = images - 1; i >= images - count; i--)
        if (!ImageList_Remove(list, i))
            _debug_mprintf3("Remove Image From ImageList Failed!\n");
    newBitmaps(count);
    for (int i = 0; i < count; i++)
        if (addImage(i, imageIds[i]) < 0)
            return 0;
    for (int i = 0; i < count; i++) {
        int position = m_pVariantPositions[i];
        // A position outside the bar is passed over, and a button that already has the right id
        // needs no change.
        if (position < 0 || position >= GetCount() || (int)GetItemID(position) == commandIds[i])
            continue;
        control.SetCmdID(position, commandIds[i]);
        CRect rect;
        GetItemRect(position, &rect);
        InvalidateRect(&rect);
    }
    Invalidate();
    return 1;
}

int CDudTBar::InsertSeparator(int position, int width, UINT commandId)
{
    TBBUTTON button = {};
    // For a separator the control reads iBitmap as the width in pixels; a negative width counts by
    // its size, so -8 gives 8.
    button.iBitmap = width < 0 ? -width : width;
    button.idCommand = (int)commandId;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_SEP;
    if (position < 0 || position > GetCount())
        position = GetCount();
    GetToolBarCtrl().InsertButton(position, &button);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Button geometry

void CDudTBar::GetButtonRect(int index, LPRECT rect) const
{
    ::SetRectEmpty(rect);
    // An early return leaves the rectangle empty. It holds no point, so hitTestIndex never picks
    // that button.
    int count = m_hWnd != NULL ? GetCount() : 0;
    if (index < 0 || index >= count)
        return;
    // One entry with id 0, such as a separator, breaks the even grid, so the control's own
    // rectangles are used for the whole bar. Otherwise the grid is worked out from the first
    // button.
    for (int i = 0; i < count; i++)
        if (GetItemID(i) == 0) {
            GetItemRect(index, rect);
            return;
        }
    CRect cell;
    GetItemRect(0, &cell);
    // A hidden first button has no size: no grid, rather than a division by zero.
    if (cell.Width() < 1 || cell.Height() < 1)
        return;
    CRect client;
    GetClientRect(&client);
    // With a client width of 70 and cells of 23 by 23 there are 3 columns; index 4 falls in column
    // 1, row 1, giving 23, 23 to 46, 46. A client narrower than one cell leaves the rectangle
    // empty.
    int columns = client.Width() / cell.Width();
    if (columns == 0)
        return;
    int column = index % columns, row = index / columns;
    ::SetRect(rect, column * cell.Width(), row * cell.Height(), (column + 1) * cell.Width(),
              (row + 1) * cell.Height());
}

int CDudTBar::HitTestId(CPoint point) const
{
    // The answer 0 stands both for a point on no button and for an entry whose id is 0.
    if (!inClient(this, point))
        return 0;
    int index = hitTestIndex(this, point);
    return index >= 0 ? (int)GetItemID(index) : 0;
}

int CDudTBar::IsUnlistedId(int commandId) const
{
    return CTBox::IsToggleCommand((UINT)commandId) || tbarIsStateCommand(commandId) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Press tracking

void CDudTBar::OnLButtonDown(UINT flags, CPoint point)
{
    m_bPressed = 1;
    CToolBar::OnLButtonDown(flags, point);
    m_nHotId = inClient(this, point) ? HitTestId(point) : -1;
}

void CDudTBar::OnMouseMove(UINT flags, CPoint point)
{
    CToolBar::OnMouseMove(flags, point);
    // Follows only a press that began on this bar and is still held, and only inside the client
    // area.
    if (!m_bPressed || (flags & MK_LBUTTON) == 0 || !inClient(this, point))
        return;
    int index = hitTestIndex(this, point);
    int id = index >= 0 ? (int)GetItemID(index) : 0;
    // Over a separator or a disabled button the last hot button stays pressed; over no button at
    // all the hot id becomes -1, and the loop below releases them all.
    if (index >= 0 && (id == 0 || !GetToolBarCtrl().IsButtonEnabled(id)))
        return;
    m_nHotId = index >= 0 ? id : -1;
    int count = GetCount();
    for (int i = 0; i < count; i++) {
        UINT buttonId = GetItemID(i);
        // Pressing the hot button and releasing the others in one pass makes the pressed look move
        // along with the mouse.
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
    // Letting go outside the client area sends no command.
    if (!inClient(this, point))
        return;
    m_nHotId = -1;
    int id = HitTestId(point);
    if (id != 0)
        m_nChosenId = m_nHotId = id;
    // A command goes out only for an id that is still on the bar and enabled; CommandToIndex is
    // negative for one that is gone.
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

// ---------------------------------------------------------------------------------------------------------
// Showing, docking and drawing

int CDudTBar::ShowBar(BOOL show)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    // A floating bar's parent is its small floating frame, so the main window is asked to show or
    // hide it instead.
    CFrameWnd* frame = IsFloating() ? (CFrameWnd*)AfxGetMainWnd() : GetParentFrame();
    if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame->ShowControlBar(this, show, FALSE);
    ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    return 1;
}

BOOL CDudTBar::CreateDocked(BOOL visible, DWORD side)
{
    UINT dockBar;
    switch (side) {
    case CBRS_LEFT:
        dockBar = AFX_IDW_DOCKBAR_LEFT;
        break;
    case CBRS_RIGHT:
        dockBar = AFX_IDW_DOCKBAR_RIGHT;
        break;
    case CBRS_BOTTOM:
        dockBar = AFX_IDW_DOCKBAR_BOTTOM;
        break;
    default:
        // The side is written back as well, so the bar's style and the chosen dock bar agree for
        // an unknown value.
        side = CBRS_TOP;
        dockBar = AFX_IDW_DOCKBAR_TOP;
        break;
    }
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (frame == NULL)
        return FALSE;
    // The font option bars keep their size; every other bar wraps when it floats.
    DWORD size = IsKindOf(RUNTIME_CLASS(COptBarFont)) || IsKindOf(RUNTIME_CLASS(COptBarSelFnt))
                     ? CBRS_SIZE_FIXED
                     : CBRS_SIZE_DYNAMIC;
    DWORD style = WS_CHILD | CBRS_FLYBY | CBRS_TOOLTIPS | side | size | (visible ? WS_VISIBLE : 0);
    if (!CreateEx(frame, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    CString caption;
    if (caption.LoadString(IDS_OPTIONS) && !caption.IsEmpty())
        SetWindowText(caption);
    SetNotifyWnd(frame);
    // Both the bar and the frame must allow docking before DockControlBar can place the bar.
    EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(this, dockBar);
    return TRUE;
}

void CDudTBar::DrawBorder(BOOL horizontal)
{
    if (m_hWnd == NULL)
        return;
    // The bar's own gripper is switched off, as the lines drawn below take its place.
    if (m_dwStyle & CBRS_GRIPPER)
        m_dwStyle &= ~CBRS_GRIPPER;
    CRect client;
    GetClientRect(&client);
    // The window DC reaches the border outside the client area. With a row of buttons the lines
    // lie at x 3 to 7, within the left border of 10 that PopupAt sets; each light line has a dark
    // one beside it, which makes a raised ridge.
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == NULL)
        return;
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = ::SelectObject(dc, light);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        ::MoveToEx(dc, x1, y1, NULL);
        ::LineTo(dc, x2, y2);
    };
    const int l = client.left, t = client.top;
    if (horizontal) {
        for (int x : {l + 3, l + 6})
            line(x, t + 5, x, client.bottom + 3);
        ::SelectObject(dc, dark);
        for (int x : {l + 4, l + 7})
            line(x, t + 5, x, client.bottom + 3);
    } else {
        for (int y : {t + 5, t + 8})
            line(l + 4, y, client.right + 4, y);
        ::SelectObject(dc, dark);
        for (int y : {t + 6, t + 9})
            line(l + 4, y, client.right + 4, y);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
    ::ReleaseDC(m_hWnd, dc);
}

void CDudTBar::DrawDropMark(CDC* dc, LPCRECT rect)
{
    if (dc == NULL || rect == NULL)
        return;
    HDC hdc = dc->GetSafeHdc();
    // The mark sits three pixels in from the lower right corner: for a right and bottom of 23 the
    // triangle is 20,20, 17,20 and 20,17.
    const int r = rect->right - 3, b = rect->bottom - 3;
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
    POINT triangle[3] = {{r, b}, {r - 3, b}, {r, b - 3}};
    ::Polygon(hdc, triangle, 3);
    HPEN face = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    ::SelectObject(hdc, face);
    // Lines in the face colour run one pixel outside the three edges and set the black triangle
    // off from the button's picture.
    const POINT lines[3][2] = {
        {{r + 1, b - 5}, {r + 1, b + 1}}, {{r - 5, b + 1}, {r + 1, b + 1}}, {{r + 1, b - 5}, {r - 5, b + 1}}};
    for (const auto& l : lines) {
        ::MoveToEx(hdc, l[0].x, l[0].y, NULL);
        ::LineTo(hdc, l[1].x, l[1].y);
    }
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(face);
}

// ---------------------------------------------------------------------------------------------------------
// Popups

int CDudTBar::ShowCommandGroup(int kind, int commandId)
{
    // The first call, without an array, only asks for the size; the second fills the ids.
    int count = tbarCommandGroup(kind, commandId, NULL, 0);
    if (count == 0)
        return 0;
    std::vector<int> ids((size_t)count), images((size_t)count);
    std::vector<BYTE> shown((size_t)count);
    tbarCommandGroup(kind, commandId, ids.data(), count);
    // A command for which tbarKindImage finds no image is marked hidden, and SetButtonsFiltered
    // then drops it.
    for (int i = 0; i < count; i++)
        shown[(size_t)i] = tbarKindImage(kind, ids[(size_t)i], &images[(size_t)i]) ? 1 : 0;
    if (!SetButtonsFiltered(count, images.data(), ids.data(), shown.data(), 0, 0))
        return 0;
    int group = -1, rows = 0;
    const TBarGroupRow* table = tbarVariantTables(kind, &rows);
    for (int i = 0; i < rows && group == -1; i++)
        if (table[i].commandId == commandId)
            group = table[i].group;
    // Splits this group after its first three buttons. The separator's id 0 also makes
    // GetButtonRect use the control's rectangles instead of the even grid.
    if (kind == 1 && group == 6)
        InsertSeparator(3, 0, 0);
    return 1;
}

void CDudTBar::SetColumns(int n)
{
    if (n < 1 || m_hWnd == NULL)
        return;
    int count = GetCount();
    for (int i = 0; i < count; i++) {
        UINT style = GetButtonStyle(i);
        // The wrap flag ends a row: with n = 3 it is set on indexes 2, 5 and 8 and cleared on the
        // rest, so an earlier column count leaves no trace.
        SetButtonStyle(i, (i + 1) % n == 0 ? style | TBBS_WRAPPED : style & ~TBBS_WRAPPED);
    }
    Invalidate();
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

int CDudTBar::PopupAt(LPCRECT buttonRect)
{
    if (m_hWnd == NULL || buttonRect == NULL)
        return 1;
    const int side = PopupSide();
    // The button count and the first button's size decide the popup's extent, so the bar must
    // already be filled.
    const int k = GetCount();
    CRect first;
    GetItemRect(0, &first);
    const int w = first.Width(), h = first.Height();
    // buttonRect must be in screen coordinates: it is compared with the screen size and handed to
    // FloatControlBar.
    CRect rect(buttonRect);
    if (isHorizontalSide(side)) {
        rect.right += (k - 1) * w;
        // The wide border, at the left of a row or the top of a column, leaves room for the lines
        // of DrawBorder.
        SetBorders(10, 2, 2, 2);
        SetColumns(k);
    } else {
        rect.bottom += (k - 1) * h;
        SetBorders(2, 10, 2, 2);
        SetColumns(1);
    }
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    switch (side) {
    case 16:
        // With 4 buttons of 23 the popup moves 110 left (4 * 23 + 18). If that passes the screen's
        // left edge it moves 133 back, ending 23 right of where it began, on the button's other
        // side. The remaining cases work alike for up, right and down.
        rect.OffsetRect(-(k * w + 18), 0);
        if (rect.left < 0)
            rect.OffsetRect(k * w + 18 + w, 0);
        break;
    case 32:
        rect.OffsetRect(0, -(k * h + 18));
        if (rect.top < 0)
            rect.OffsetRect(0, k * h + 18 + h);
        break;
    case 64:
        rect.OffsetRect(w, 0);
        if (rect.right > screenWidth)
            rect.OffsetRect(-w - (k * w + 18), 0);
        break;
    case 128:
        rect.OffsetRect(0, h);
        if (rect.bottom > screenHeight)
            rect.OffsetRect(0, -h - (k * h + 18));
        break;
    default:
        break;
    }
    CFrameWnd* main = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (main == NULL)
        return 1;
    main->FloatControlBar(this, rect.TopLeft(), CBRS_ALIGN_TOP);
    // FloatControlBar has moved the bar into a floating frame, so the parent frame is asked for
    // only now. The comparison keeps the main window from losing its own caption.
    if (CFrameWnd* floating = GetParentFrame()) {
        if (floating != main) {
            floating->ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
            floating->RecalcLayout();
        }
    }
    ShowBar(TRUE);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// CDudTBarPopup

namespace
{
// The popup that owns the hooks (null while none shows) and the two hook handles.
CDudTBarPopup* g_hookPopup = NULL;
HHOOK g_mouseHook = NULL;
HHOOK g_keyboardHook = NULL;

void removeHooks()
{
    if (g_mouseHook != NULL)
        ::UnhookWindowsHookEx(g_mouseHook);
    if (g_keyboardHook != NULL)
        ::UnhookWindowsHookEx(g_keyboardHook);
    // The cleared handles make a second call harmless.
    g_mouseHook = g_keyboardHook = NULL;
    g_hookPopup = NULL;
}
} // namespace

BEGIN_MESSAGE_MAP(CDudTBarPopup, CDudTBar)
ON_WM_SHOWWINDOW()
ON_WM_WINDOWPOSCHANGED()
ON_WM_DESTROY()
ON_WM_NCPAINT()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDudTBarPopup::~CDudTBarPopup()
{
    // The hooks never read a popup that is gone.
    if (g_hookPopup == this)
        removeHooks();
}

CDudTBarPopup* CDudTBarPopup::GetHookTarget()
{
    return g_hookPopup;
}

void CDudTBarPopup::SetColumns(int n)
{
    m_nColumns = n;
    CDudTBar::SetColumns(n);
}

int CDudTBarPopup::HideIfOutside(CPoint screenPoint)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    CRect client;
    GetClientRect(&client);
    // The hooks report points in screen coordinates. Only the client area counts as inside, so a
    // click on the popup's border hides it.
    ClientToScreen(&client);
    _debug_mprintf3("%d", 0);
    if (client.PtInRect(screenPoint))
        return 0;
    _debug_mprintf3("%d", 1);
    ShowBar(FALSE);
    return 1;
}

void CDudTBarPopup::setHooks(bool shown)
{
    if (!shown) {
        // A popup being hidden must not remove hooks that another popup has taken over since.
        if (g_hookPopup == this)
            removeHooks();
        return;
    }
    // Showing can be reported both by WM_SHOWWINDOW and by the position change; the second report
    // finds the hooks in place.
    if (g_hookPopup == this && g_mouseHook != NULL)
        return;
    removeHooks();
    // The hooks cover this thread only, so they see just the input going to its own windows.
    DWORD thread = ::GetCurrentThreadId();
    g_mouseHook = ::SetWindowsHookExA(WH_MOUSE, mouseHook, NULL, thread);
    g_keyboardHook = ::SetWindowsHookExA(WH_KEYBOARD, keyboardHook, NULL, thread);
    g_hookPopup = this;
}

void CDudTBarPopup::OnShowWindow(BOOL show, UINT status)
{
    CDudTBar::OnShowWindow(show, status);
    setHooks(show != FALSE);
}

void CDudTBarPopup::OnWindowPosChanged(WINDOWPOS* position)
{
    CDudTBar::OnWindowPosChanged(position);
    // The frame shows and hides its bars by their positions, without WM_SHOWWINDOW.
    if (position->flags & SWP_SHOWWINDOW)
        setHooks(true);
    else if (position->flags & SWP_HIDEWINDOW)
        setHooks(false);
}

void CDudTBarPopup::OnDestroy()
{
    // A window can be destroyed while visible, so the hooks are released here too.
    setHooks(false);
    CDudTBar::OnDestroy();
}

void CDudTBarPopup::OnNcPaint()
{
    if (m_hWnd == NULL)
        return;
    if (!IsFloating()) {
        CDudTBar::OnNcPaint();
        return;
    }
    CRect window;
    GetWindowRect(&window);
    // The window DC counts from the window's upper left corner, so the rectangle is moved to 0, 0.
    window.OffsetRect(-window.left, -window.top);
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc != NULL) {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        CRect screen;
        GetWindowRect(&screen);
        // Turns the client area into window coordinates and keeps it out of the fill, which would
        // otherwise paint over the buttons.
        client.OffsetRect(-screen.left, -screen.top);
        ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::FillRect(dc, &window, ::GetSysColorBrush(COLOR_BTNFACE));
        ::ReleaseDC(m_hWnd, dc);
    }
    DrawBorder(isHorizontalSide(m_nSide));
}

void CDudTBarPopup::OnLButtonUp(UINT flags, CPoint point)
{
    // Kept in a local variable, because no member may be read once the command has deleted the
    // popup.
    HWND window = m_hWnd;
    CDudTBar::OnLButtonUp(flags, point);
    // The command may have deleted the popup: its window goes with it.
    if (!::IsWindow(window) || CWnd::FromHandlePermanent(window) != this)
        return;
    // The popup hides after any release, also one that chose nothing.
    ShowBar(FALSE);
    if (!inClient(this, point) || m_nChosenId == -1)
        return;
    int index = CommandToIndex((UINT)m_nChosenId);
    if (index < 0 || !GetToolBarCtrl().IsButtonEnabled(m_nChosenId))
        return;
    // The second message of one click: the base class has already sent the command id, and this
    // one carries the button's index.
    GetNotifyWnd()->SendMessage(kMsgToolVariantChosen, (WPARAM)this, (LPARAM)index);
}

LRESULT CALLBACK CDudTBarPopup::mouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_hookPopup != NULL) {
        const MOUSEHOOKSTRUCT* event = (const MOUSEHOOKSTRUCT*)lParam;
        // Hiding the popup runs setHooks(false), which clears g_hookPopup, so the work goes on
        // with a copy.
        CDudTBarPopup* popup = g_hookPopup;
        if (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN) {
            if (!::IsWindow(popup->m_hWnd))
                g_hookPopup = NULL;
            else {
                _debug_mprintf3("Mouse Hook get message WM_LBUTTONDOWN! Window Address %x\n",
                                (unsigned)(UINT_PTR)popup);
                popup->HideIfOutside(event->pt);
            }
        } else if (wParam == WM_NCLBUTTONDOWN && ::IsWindow(popup->m_hWnd) && popup->IsFloating()) {
            CFrameWnd* frame = popup->GetParentFrame();
            // A press on the frame of the popup itself does not hide it; one on another window's
            // caption or border may.
            if (frame == NULL || event->hwnd != frame->m_hWnd) {
                _debug_mprintf3("Mouse Hook get message WM_NCLBUTTONDOWN!\n");
                popup->HideIfOutside(event->pt);
            }
        }
    }
    // The event is passed on in every case, so a click that hides the popup still reaches the
    // window under it.
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

LRESULT CALLBACK CDudTBarPopup::keyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    _debug_mprintf3("Enter KeyBoardHook\n");
    if (code == HC_ACTION && g_hookPopup != NULL) {
        CDudTBarPopup* popup = g_hookPopup;
        _debug_mprintf3("KeyBoard Hook get message WM_KEYDOWN! Window Address %x\n",
                        (unsigned)(UINT_PTR)popup);
        // No key is singled out and releases count too, so any keyboard event of the thread hides
        // the popup.
        if (::IsWindow(popup->m_hWnd))
            popup->ShowBar(FALSE);
        else
            g_hookPopup = NULL;
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}
