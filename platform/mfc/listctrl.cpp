// The list-view control and the list view.
#include "platform/mfc/listctrl.h"

#include "platform/mfc/afxwin.h"

// Turns method calls on a list-view control into window messages, and offers the same control as a
// view. Arguments are packed into an LVITEMA or LVCOLUMNA whose mask tells the control which
// fields count, and the message result goes back to the caller. Texts, images and states live in
// the control, not in these objects, so the window must exist before the item methods are used.
// Owner-draw notifications arriving at the parent are offered back to the control or view through
// OnChildNotify.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNCREATE(CListView, CView)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Registers the list-view window class, without which the creation below would fail. Repeating
    // it for further controls does no harm.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::Create(WC_LISTVIEWA, NULL, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column;
    memset(&column, 0, sizeof column);
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // -1 means not given: the mask bit stays off and the control ignores the field. A width of 100
    // with sub-item -1 sends text, format and width only.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

namespace
{

// The control keeps image-list handles only: an object naming one, valid until the next call.
CImageList* imageListNaming(HIMAGELIST hList)
{
    // One object serves SetImageList and GetImageList of all list controls, so a pointer kept from
    // one call names another list after the next. Keep the handle instead.
    static CImageList naming;
    naming.m_hImageList = hList; // never destroyed through this object
    return hList != NULL ? &naming : NULL;
}

} // namespace

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return imageListNaming((HIMAGELIST)SendMessage(
        LVM_SETIMAGELIST, nImageListType, (LPARAM)(pImageList != NULL ? pImageList->m_hImageList : NULL)));
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return imageListNaming((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, nImageListType));
}

namespace
{

// Stores every argument whether it is used or not; nMask alone tells the control what to read. The
// const cast on the text also lets GetItemText pass a buffer to be written.
LVITEMA itemOf(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = (LPSTR)lpszItem;
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return item;
}

} // namespace

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    // Sub-item 0 because a row is inserted by its first column; the other columns are filled
    // afterwards through SetItem or SetItemText.
    LVITEMA item = itemOf(nItem, 0, nMask, lpszItem, nImage, nState, nStateMask, lParam);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEMA item = itemOf(nItem, nSubItem, nMask, lpszItem, nImage, nState, nStateMask, lParam);
    return SetItem(&item);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    // The mask may be 0 since this message goes by the sub-item, buffer and length alone.
    LVITEMA item = itemOf(nItem, nSubItem, 0, lpszText, 0, 0, 0, 0);
    item.cchTextMax = nLen;
    return (int)SendMessage(LVM_GETITEMTEXTA, nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control answers at most the buffer's length less one: grow until the text fits.
    for (int nLen = 256;; nLen *= 2) {
        CString text;
        int nRead = GetItemText(nItem, nSubItem, text.GetBufferSetLength(nLen), nLen);
        text.ReleaseBuffer();
        // A full buffer may mean cut-off text. With 256, a result of 255 is read again with 512,
        // where 255 is below 511 and is returned. A failed read gives 0 and ends the loop.
        if (nRead < nLen - 1)
            return text;
    }
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA item = itemOf(nItem, nSubItem, 0, lpszText, 0, 0, 0, 0);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, nItem, (LPARAM)&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item = itemOf(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, 0);
    // 0 is returned both for a failed read and for an item whose stored value is 0.
    return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    // nMask picks the bits to change and nState gives their new values, so a bit set only in nMask
    // is cleared. Item -1 applies the change to all items.
    LVITEMA item = itemOf(nItem, 0, LVIF_STATE, NULL, 0, nState, nMask, 0);
    return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The message takes its request in the same structure as its answer: left carries which part
    // of the item is wanted, then is overwritten.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info;
    memset(&info, 0, sizeof info);
    info.pt = pt;
    int nItem = HitTest(&info);
    // The flags tell which part was hit, or where the point lies when the item is -1. Callers that
    // need only the index pass null.
    if (pFlags != NULL)
        *pFlags = info.flags;
    return nItem;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A notification handled as owner drawing stops here; the base class sees only the rest.
    return afxReflectDrawItem(this, message, lParam, pResult) ||
           CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------------------------------------
// CListView

BEGIN_MESSAGE_MAP(CListView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

CListView::CListView() {}

BOOL CListView::PreCreateWindow(CREATESTRUCTA& cs)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Set before the base call, so that the base works with the list-view class and the view's
    // window is itself the control.
    cs.lpszClass = WC_LISTVIEWA;
    return CView::PreCreateWindow(cs);
}

// Nothing to draw here, because OnPaint leaves painting to the control.
void CListView::OnDraw(CDC*) {}

void CListView::OnPaint()
{
    // The control paints itself.
    Default();
}

void CListView::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return afxReflectDrawItem(this, message, lParam, pResult) ||
           CView::OnChildNotify(message, wParam, lParam, pResult);
}
