// The colour card's colour list: the rows of one colour pad, the mark, searching, editing the
// colour texts and saving the pad.
#include "interfacetool/selcolorview.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/stringload.h"
#include "engine/records/fileutil.h"
#include "files/designdata.h"
#include "interfacetool/colorentrydialog.h"
#include "interfacetool/core/colorpad.h"
#include "platform/mfc/menu.h"

#include <cstdlib>
#include <new>
#include <vector>

IMPLEMENT_DYNCREATE(CSelColorView, CListViewEx)

BEGIN_MESSAGE_MAP(CSelColorView, CListViewEx)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_COMMAND(ID_EDIT_COLOR_TEXTS, OnEditColorText)
END_MESSAGE_MAP()

namespace
{
const int kSwatchWidth = 20;
const int kSwatchHeight = 13;
// State images are numbered from 1, because a state index of 0 means that the row shows none.
const int kUnmarked = 1;
const int kMarked = 2;
const COLORREF kWhite = RGB(255, 255, 255);

// An entry's position is also its subitem index: addRow and the table in OnEditColorText use the
// same order and must change with it.
const struct {
    const char* heading;
    int format;
    int width;
} kColumns[] = {{"Number", LVCFMT_RIGHT, 120},
                {"Name", LVCFMT_LEFT, 160},
                {"Pantone", LVCFMT_CENTER, 90},
                {"Price($/km)", LVCFMT_RIGHT, 99}};

// Indexed by the view type that SetViewType takes. The mouse handlers test for 1 (report) and for
// 0 and 2 (the icon views), so the order is fixed.
const int kViewTypes[] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST};

// A swatch bitmap of the colour: the swatch template filled with it.
CBitmap* makeSwatch(COLORREF colour)
{
    // The caller owns the bitmap; LoadPad keeps it in m_swatchBitmaps until freeColors deletes it.
    CBitmap* bitmap = new CBitmap;
    if (!bitmap->LoadBitmap(IDB_COLOR_CARD_SWATCH)) {
        // The screen's DC gives the substitute bitmap a colour format; a new memory DC would give
        // a monochrome one.
        HDC screen = ::GetDC(NULL);
        bitmap->Attach(::CreateCompatibleBitmap(screen, kSwatchWidth, kSwatchHeight));
        ::ReleaseDC(NULL, screen);
    }
    colorCardFillBitmap(bitmap, kSwatchWidth, kSwatchHeight, colour);
    return bitmap;
}
} // namespace

void colorCardFillBitmap(CBitmap* bitmap, int width, int height, COLORREF colour)
{
    HDC dc = ::CreateCompatibleDC(NULL);
    // The bitmap must not be selected into another DC at this point, or the selection fails and
    // the fill does not reach it.
    HGDIOBJ old = ::SelectObject(dc, (HBITMAP)bitmap->m_hObject);
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT area = {0, 0, width, height};
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

// The constructor that IMPLEMENT_DYNCREATE uses; the pad path starts empty, and LoadPad gives no
// rows for an empty path.
CSelColorView::CSelColorView() : CSelColorView(NULL) {}

CSelColorView::CSelColorView(const char* path)
    : m_strPadPath(path != NULL ? path : ""), m_nMarkStyle(1), m_nMarkedColor(-1), m_nColors(0),
      m_pSwatches(NULL), m_hMarkIcon(NULL), m_hSecondIcon(NULL), m_bModified(0)
{
}

CSelColorView::~CSelColorView()
{
    freeColors();
    if (m_hMarkIcon != NULL)
        ::DestroyIcon(m_hMarkIcon);
}

BOOL CSelColorView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
    return CListViewEx::PreCreateWindow(cs);
}

// The list control paints itself, but CView leaves this method pure virtual, so it needs a body.
void CSelColorView::OnDraw(CDC*) {}

void CSelColorView::freeColors()
{
    // The control lets go of the image list before it is deleted below, and the rows go too, since
    // they refer to colours by index. Without a window there is no control to clear.
    if (m_hWnd != NULL) {
        GetListCtrl().SetImageList(NULL, LVSIL_SMALL);
        GetListCtrl().DeleteAllItems();
    }
    m_colors.RemoveAll();
    for (CStringArray* texts : {&m_names, &m_numbers, &m_pantones, &m_prices, &m_aux1, &m_aux2})
        texts->RemoveAll();
    for (CBitmap* bitmap : m_swatchBitmaps)
        delete bitmap;
    m_swatchBitmaps.clear();
    delete m_pSwatches;
    m_pSwatches = NULL;
    m_nColors = 0;
}

void CSelColorView::InitList()
{
    CListCtrl& list = GetListCtrl();
    // The columns come before LoadPad, because addRow fills subitems 1 to 3 of each row.
    for (int i = 0; i < 4; i++)
        list.InsertColumn(i, kColumns[i].heading, kColumns[i].format, kColumns[i].width, i);
    if (m_stateImages.Create(IDB_COLOR_CARD_MARKS, 16, 1, RGB(255, 0, 0)))
        list.SetImageList(&m_stateImages, LVSIL_STATE);
    LoadPad();
    ModifyStyle(0, LVS_SINGLESEL);
}

// Replaces everything held with the pad's contents. A missing path, an unreadable file or a lack
// of memory for the records ends in an empty list rather than an error.
void CSelColorView::LoadPad()
{
    freeColors();
    m_pSwatches = new CImageList;
    m_pSwatches->Create(kSwatchWidth, kSwatchHeight, ILC_COLOR16 | ILC_MASK, 0, 1);

    std::vector<ThreadColor> records;
    char* text = NULL;
    long size = 0;
    if (!m_strPadPath.IsEmpty() && fileReadAll(m_strPadPath, &text, &size) == 0) {
        int count = colorPadColorCount(text, (size_t)size);
        // A pad of very many lines that no memory holds gives no rows.
        try {
            if (count > 0) {
                records.resize((size_t)count);
                // The count only sizes the buffer; the second resize cuts it to what was really
                // read, so 10 counted and 8 read leave 8 records.
                records.resize((size_t)colorPadRead(text, (size_t)size, records.data(), count));
            }
        } catch (const std::bad_alloc&) {
            records.clear();
        }
    }
    free(text);

    m_nColors = (int)records.size();
    for (int i = 0; i < m_nColors; i++) {
        // Each record adds one entry to every array and one swatch, in the same order, so a single
        // colour index serves the texts, the colours and the image list.
        const ThreadColor& record = records[(size_t)i];
        m_names.Add(record.name);
        m_numbers.Add(record.number);
        m_pantones.Add(record.pantone);
        m_prices.Add(record.price);
        m_aux1.Add(record.aux1);
        m_aux2.Add(record.aux2);
        m_colors.Add(record.rgb);
        CBitmap* swatch = makeSwatch(record.rgb);
        m_swatchBitmaps.push_back(swatch);
        // A white swatch would vanish with white as its transparent colour.
        m_pSwatches->Add(swatch, record.rgb == kWhite ? RGB(0, 0, 0) : kWhite);
        addRow(i, i);
    }
    GetListCtrl().SetImageList(m_pSwatches, LVSIL_SMALL);
    m_bModified = 0;
}

// The row's image index is its colour index and the only link from a row back to its data. In a
// filtered list the two differ: row 0 may show colour 7, and colourOfRow then gives 7.
void CSelColorView::addRow(int position, int colour)
{
    CListCtrl& list = GetListCtrl();
    int row = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, position, m_numbers[colour],
                              INDEXTOSTATEIMAGEMASK(kUnmarked), LVIS_STATEIMAGEMASK, colour, 0);
    list.SetItemText(row, 1, m_names[colour]);
    list.SetItemText(row, 2, m_pantones[colour]);
    list.SetItemText(row, 3, m_prices[colour]);
}

// Writes the colours from memory behind the header of the file as it is on disk, which is read
// again because LoadPad keeps only the records. Gives back colorPadWrite's result and leaves
// m_bModified as it was.
int CSelColorView::SavePad()
{
    char* text = NULL;
    long size = 0;
    fileReadAll(m_strPadPath, &text, &size);
    size_t headerLength = text != NULL ? colorPadHeaderLength(text, (size_t)size) : 0;
    std::vector<ThreadColor> records((size_t)m_nColors);
    for (int i = 0; i < m_nColors; i++) {
        ThreadColor& record = records[(size_t)i];
        memset(&record, 0, sizeof record);
        record.rgb = m_colors[i];
        // Longer texts are cut to fit: a 16-byte field keeps 15 characters. The terminator is set
        // by hand because strncpy adds none when the text fills the space.
        auto put = [](char* field, size_t capacity, const CString& value) {
            strncpy(field, value, capacity - 1);
            field[capacity - 1] = 0;
        };
        put(record.name, sizeof record.name, m_names[i]);
        put(record.number, sizeof record.number, m_numbers[i]);
        put(record.pantone, sizeof record.pantone, m_pantones[i]);
        put(record.price, sizeof record.price, m_prices[i]);
        put(record.aux1, sizeof record.aux1, m_aux1[i]);
        put(record.aux2, sizeof record.aux2, m_aux2[i]);
    }
    int written =
        colorPadWrite(m_strPadPath, headerLength > 0 ? text : NULL, headerLength, records.data(), m_nColors);
    // Freed only after the write, since the header passed to it lies in this buffer.
    free(text);
    return written;
}

// Shows only the colours whose name, number or Pantone text contains the wanted text,
// case-sensitively; "12" finds both "1205" and "312". Blank text leaves the rows as they are;
// ShowAllColors brings back the full list.
void CSelColorView::FilterColors(const char* text)
{
    CString wanted = text != NULL ? text : "";
    wanted.TrimLeft();
    wanted.TrimRight();
    if (wanted.IsEmpty())
        return;
    GetListCtrl().DeleteAllItems();
    int rows = 0;
    for (int i = 0; i < m_nColors; i++)
        if (strstr(m_names[i], wanted) != NULL || strstr(m_numbers[i], wanted) != NULL ||
            strstr(m_pantones[i], wanted) != NULL)
            addRow(rows++, i);
}

void CSelColorView::ShowAllColors()
{
    GetListCtrl().DeleteAllItems();
    for (int i = 0; i < m_nColors; i++)
        addRow(i, i);
}

// The mark is a colour index, not a row, so it can be read even while a filter hides its row.
bool CSelColorView::GetMarkedColor(COLORREF* out) const
{
    if (m_nMarkedColor < 0 || m_nMarkedColor >= m_nColors)
        return false;
    if (out != NULL)
        *out = m_colors[m_nMarkedColor];
    return true;
}

void CSelColorView::SetViewType(int type)
{
    if (type < 0 || type > 3 || GetViewType() == type)
        return;
    ModifyStyle(LVS_TYPEMASK, (DWORD)kViewTypes[type]);
}

int CSelColorView::GetViewType() const
{
    // LVS_ICON is zero, so the masked style is compared as a whole; a bit test could not detect
    // that view.
    DWORD style = GetStyle() & LVS_TYPEMASK;
    for (int i = 0; i < 4; i++)
        if ((DWORD)kViewTypes[i] == style)
            return i;
    return 0;
}

int CSelColorView::colourOfRow(int row) const
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (row < 0 || !GetListCtrl().GetItem(&item))
        return -1;
    return item.iImage;
}

// Searches the rows shown at present; -1 means that the colour has none, as when a filter leaves
// it out.
int CSelColorView::rowOfColor(int colour) const
{
    CListCtrl& list = GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); row++)
        if (colourOfRow(row) == colour)
            return row;
    return -1;
}

// Moves the single mark to the row's colour, or takes it off when that colour has it already. With
// colour 3 marked, a call on colour 5's row clears 3 and marks 5; a second call on it leaves no
// mark.
void CSelColorView::MarkRow(int row)
{
    CListCtrl& list = GetListCtrl();
    int colour = colourOfRow(row);
    if (m_nMarkedColor >= 0) {
        int marked = rowOfColor(m_nMarkedColor);
        if (marked >= 0)
            list.SetItemState(marked, INDEXTOSTATEIMAGEMASK(kUnmarked), LVIS_STATEIMAGEMASK);
        if (m_hMarkIcon != NULL)
            ::DestroyIcon(m_hMarkIcon);
        m_hMarkIcon = NULL;
        m_hSecondIcon = NULL;
    }
    if (colour < 0)
        return;
    // Unmarking leaves every other window's icons alone.
    if (colour == m_nMarkedColor) {
        m_nMarkedColor = -1;
        return;
    }
    m_nMarkedColor = colour;
    list.SetItemState(row, INDEXTOSTATEIMAGEMASK(kMarked), LVIS_STATEIMAGEMASK);
    // ExtractIcon makes a new icon that this view owns; it is destroyed when the mark next changes
    // or in the destructor.
    if (m_pSwatches != NULL)
        m_hMarkIcon = m_pSwatches->ExtractIcon(colour);
}

void CSelColorView::ReportSelection()
{
    int row = GetListCtrl().GetSelectionMark();
    int colour = colourOfRow(row);
    if (colour < 0)
        return;
    CWnd* frame = GetParent();
    CWnd* dialog = frame != NULL ? frame->GetParent() : NULL;
    // Sent, not posted, so the dialog has handled the colour before this returns. The row is the
    // position in the list as shown, not the colour index.
    if (dialog != NULL)
        dialog->SendMessage(kMsgColorCardSelection, (WPARAM)m_colors[colour], (LPARAM)row);
}

void CSelColorView::OnLButtonDown(UINT, CPoint point)
{
    CListCtrl& list = GetListCtrl();
    UINT flags = 0;
    int row = list.HitTest(point, &flags);
    bool onMark = false;
    if (row >= 0) {
        if (GetViewType() == 1 && m_bRowSelection) {
            // Owner-drawn report rows: the mark sits left of the icon.
            CRect icon;
            onMark = list.GetItemRect(row, &icon, LVIR_ICON) && point.x < icon.left;
        } else {
            onMark = (flags & LVHT_ONITEMSTATEICON) != 0;
        }
    }
    // A click on the mark is kept from the control, so marking a colour does not move the
    // selection.
    if (onMark)
        MarkRow(row);
    else
        Default();
    // Read after Default, which lets the control update its selection mark first.
    if (list.GetSelectionMark() >= 0)
        ReportSelection();
}

void CSelColorView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The control handles the key first, so the row marked and reported is the one current after
    // it.
    Default();
    if (nChar != VK_SPACE)
        return;
    MarkRow(GetListCtrl().GetSelectionMark());
    ReportSelection();
}

void CSelColorView::OnLButtonDblClk(UINT, CPoint point)
{
    Default();
    int row = GetListCtrl().HitTest(point, NULL);
    int type = GetViewType();
    // Marked before IDOK goes out, so that the dialog's handler can already see it through
    // GetMarkedColor.
    if (row >= 0 && (type == 0 || type == 2))
        MarkRow(row);
    CWnd* frame = GetParent();
    if (CWnd* dialog = frame != NULL ? frame->GetParent() : NULL)
        dialog->SendMessage(WM_COMMAND, IDOK);
}

void CSelColorView::OnRButtonDown(UINT, CPoint point)
{
    CListCtrl& list = GetListCtrl();
    int row = list.HitTest(point, NULL);
    if (row < 0)
        return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Selecting a row by its state does not move the selection mark, which ReportSelection reads,
    // so it is set separately.
    list.SetSelectionMark(row);
    ReportSelection();
    CMenu menu;
    if (!menu.LoadMenu(IDR_SELECTED_COLORS_MENU))
        return;
    // TrackPopupMenu needs a popup, and the loaded resource is a menu bar whose first entry holds
    // it.
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL)
        return;
    char label[256];
    if (LoadStringBuf(IDS_MENU_EDIT_COLOR_TEXTS, label, sizeof label) > 0 && label[0] != 0)
        popup->ModifyMenu(ID_EDIT_COLOR_TEXTS, MF_BYCOMMAND | MF_STRING, ID_EDIT_COLOR_TEXTS, label);
    CPoint screen;
    ::GetCursorPos(&screen);
    // Takes screen coordinates, hence the cursor position instead of the client point. The view is
    // the menu's owner, so the command arrives at OnEditColorText.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CSelColorView::OnEditColorText()
{
    // With nothing selected this is -1, which colourOfRow passes on as -1.
    int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    int colour = colourOfRow(row);
    if (colour < 0)
        return;
    CDlgColorEntry entry(NULL);
    entry.m_strName = m_names[colour];
    entry.m_strNumber = m_numbers[colour];
    entry.m_strPantone = m_pantones[colour];
    entry.m_strPrice = m_prices[colour];
    if (entry.DoModal() == IDOK) {
        // The texts by their column: number, name, Pantone, price.
        const struct {
            CStringArray* texts;
            const CString* edited;
        } columns[] = {{&m_numbers, &entry.m_strNumber},
                       {&m_names, &entry.m_strName},
                       {&m_pantones, &entry.m_strPantone},
                       {&m_prices, &entry.m_strPrice}};
        CListCtrl& list = GetListCtrl();
        for (int column = 0; column < 4; column++) {
            CStringArray& texts = *columns[column].texts;
            // Unchanged texts are skipped, so pressing OK without an edit does not set
            // m_bModified.
            if (texts[colour] == *columns[column].edited)
                continue;
            // The array is what SavePad writes and what later rows are built from; the row on
            // screen is updated separately.
            texts[colour] = *columns[column].edited;
            list.SetItemText(row, column, texts[colour]);
            m_bModified = 1;
        }
    }
    ReportSelection();
}
