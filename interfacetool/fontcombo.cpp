/*
 * Runs two font combo boxes and the popup that previews a font beside the open list. The library
 * list polls its highlighted item with a timer, renders four glyphs of that library into a bitmap
 * and hands it to the popup. The TrueType list is owner-drawn and passes a face to its popup while
 * drawing the newly highlighted row. Closing a list hides the popup and, if a view is active,
 * tells it to apply the font unless the list's parent reads it, then gives it the focus. Glyph
 * reads sit between a successful open and a close of the current font.
 */
#include "interfacetool/fontcombo.h"

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "interfacetool/barview.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/stithumb.h"

#include <cstring>

namespace
{
const UINT_PTR kPreviewTimer = 3;
const UINT kPreviewPeriod = 50; // ms
// Also the index of the first row below a full recent block, which takes rows 0 to 5; MarkRecent
// uses it both ways.
const int kRecentFaces = 6;
// Four cells of 60 fill the popup's 240 x 60 picture, so this size, the letter count and the
// popup's size must change together.
const int kGlyphCell = 60;
const char kPreviewLetters[] = "AaBb";

// The lists in the stitch editing view's font bar tell nobody: its owner reads the bar.
bool parentTellsTheView(CWnd* list)
{
    CWnd* parent = list->GetParent();
    // A list without a parent counts as one that tells the view.
    return parent == NULL || !IsObjectOfClass(parent, "COptBarFntChangeType");
}

// The place of a dropped list, below the combo's own field.
CRect droppedPlace(CComboBox* combo)
{
    CRect place;
    combo->GetDroppedControlRect(&place);
    CRect client;
    combo->GetClientRect(&client);
    // Windows gives the rectangle in screen coordinates with the field included, so a top of 100
    // and a field 21 high give a list top of 121.
    place.top += client.Height();
    return place;
}

// The glyph's strokes as one group of outlines, mirrored so that design y points up; null when the
// character has no glyph or no strokes.
CEleGroup* glyphGroup(int code, bool allClosed)
{
    int count = 0;
    Path** paths = fontLibOps()->fontGetGlyph(code, &count);
    if (paths == nullptr || count <= 0) {
        // An array can come back with a count of 0, so it is freed here too; the function accepts
        // null.
        fontFreeGlyphPaths(paths, count);
        return NULL;
    }
    CEleGroup* group = new CEleGroup;
    for (int i = 0; i < count; i++) {
        Path* path = paths[i];
        if (path == nullptr)
            continue;
        // Shape paths are turned into a new flattened path that belongs to this loop; if there is
        // none, the original points are used.
        Path* flat = pathTypeIsShape(path->type) ? pathFlatten(path) : nullptr;
        const Path* points = flat != nullptr ? flat : path;
        if (points->count > 0 && points->points != nullptr) {
            CPointD* knots = new CPointD[points->count];
            for (int k = 0; k < points->count; k++)
                knots[k] = CPointD(points->points[k].x, -(double)points->points[k].y);
            // Libraries in mode 1 hold outlines, so their paths are all closed; in mode 0 the
            // path's own type decides.
            bool closed = allClosed || pathTypeIsClosed(path->type);
            CPly* element = closed ? new CPlygon(knots, points->count) : new CPly(knots, points->count);
            group->AddMember(element);
        }
        if (flat != nullptr)
            pathFree(flat);
    }
    fontFreeGlyphPaths(paths, count);
    // Null or pointless paths may have left the group empty. Deleting it here means that a
    // non-null result has at least one member.
    if (group->GetMemberList() == NULL || group->GetMemberList()->IsEmpty()) {
        delete group;
        return NULL;
    }
    group->ComputeBoundingBox();
    return group;
}
} // namespace

// ---- CFontPreviewWnd ----

BEGIN_MESSAGE_MAP(CFontPreviewWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CFontPreviewWnd::CFontPreviewWnd() : m_bShowText(TRUE)
{
    // The screen DC gives the bitmap the screen's colour format; a fresh memory DC would give a
    // monochrome one.
    HDC screen = ::GetDC(NULL);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(NULL, screen);
    if (picture != NULL && m_picture.Attach(picture)) {
        HDC dc = ::CreateCompatibleDC(NULL);
        // The bitmap must be selected out again before the DC goes, because SetPicture and OnPaint
        // later select it into DCs of their own.
        HGDIOBJ old = ::SelectObject(dc, picture);
        ::PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
}

BOOL CFontPreviewWnd::Create()
{
    // Without WS_VISIBLE the window stays hidden, and its zero size does not matter because ShowAt
    // sets place and size. The class has no background brush, so OnEraseBkgnd supplies the white.
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, NULL, 0);
}

void CFontPreviewWnd::ShowAt(const RECT* place, bool show)
{
    if (m_hWnd == NULL)
        return;
    if (!show || place == NULL) {
        ShowWindow(SW_HIDE);
        return;
    }
    // The popup's right edge touches the list's left edge: a list at x 500 puts it at 260. It must
    // not be activated, since a combo box that loses the focus closes its list.
    SetWindowPos(NULL, place->left - kWidth, place->top, kWidth, kHeight,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

bool CFontPreviewWnd::SetFace(LPCSTR faceName)
{
    // DrawItem may pass the same face again; returning here saves remaking the font and repainting
    // the popup.
    if (faceName == NULL || m_strFaceName == faceName)
        return false;
    m_strFaceName = faceName;
    // The old font has to be released first, because a CFont holds one handle and must be empty
    // when a new one is created in it.
    m_font.DeleteObject();
    LOGFONTA font = {};
    font.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the height of the characters themselves rather than of the whole
    // text cell.
    font.lfHeight = -50;
    // At most 31 characters are copied into the zeroed record, so the closing null remains even
    // for a longer name.
    std::strncpy(font.lfFaceName, faceName, sizeof font.lfFaceName - 1);
    bool made = m_font.CreateFontIndirect(&font) != FALSE;
    m_bShowText = TRUE;
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return made;
}

void CFontPreviewWnd::SetPicture(CBitmap* picture)
{
    if (picture == NULL || picture->m_hObject == NULL || m_picture.m_hObject == NULL)
        return;
    // The pixels are copied because ShowPreviewOf's bitmap dies with that call. Two DCs are
    // needed, as a DC holds one bitmap at a time and the copy has a source and a target.
    HDC from = ::CreateCompatibleDC(NULL);
    HDC to = ::CreateCompatibleDC(NULL);
    HGDIOBJ oldFrom = ::SelectObject(from, picture->m_hObject);
    HGDIOBJ oldTo = ::SelectObject(to, m_picture.m_hObject);
    ::BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    // From here OnPaint shows the picture instead of the text, until SetFace sets the flag again.
    m_bShowText = FALSE;
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL CFontPreviewWnd::OnEraseBkgnd(CDC* dc)
{
    RECT clip;
    ::GetClipBox(dc->m_hDC, &clip);
    HGDIOBJ old = ::SelectObject(dc->m_hDC, ::GetStockObject(WHITE_BRUSH));
    ::PatBlt(dc->m_hDC, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATCOPY);
    ::SelectObject(dc->m_hDC, old);
    // With no brush in the window class, the default handling leaves the white just painted as it
    // is.
    return (BOOL)Default();
}

void CFontPreviewWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Stays false when the font or picture for the present mode is missing, for example before the
    // first SetFace; the window is then filled with white.
    bool drawn = false;
    if (m_bShowText && m_font.m_hObject != NULL) {
        HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
        ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextA(dc, kPreviewLetters, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(dc, old);
        drawn = true;
    } else if (!m_bShowText && m_picture.m_hObject != NULL) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, m_picture.m_hObject);
        ::BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        drawn = true;
    }
    if (!drawn)
        ::PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    ::EndPaint(m_hWnd, &paint);
}

// ---- CFontLibComboBox ----

int CFontLibComboBox::s_nLastPreviewed = -1;

// The reflected notifications end in this class: a parent's own handler for the same notification
// does not run.
BEGIN_MESSAGE_MAP(CFontLibComboBox, CFlatComboBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

bool CFontLibComboBox::FillType2()
{
    if (!fontLibOps()->fontFillCombo(m_hWnd, 2))
        return false;
    SetCurSel(0);
    // Set after a successful fill only, so a list that was never filled keeps -1 and ShowPreviewOf
    // draws nothing for it.
    m_nMode = 1;
    return true;
}

bool CFontLibComboBox::FillType1()
{
    if (!fontLibOps()->fontFillCombo(m_hWnd, 1))
        return false;
    SetCurSel(0);
    // The mode is not the font type: type 1 gives mode 0 and type 2 gives mode 1. ShowPreviewOf
    // turns it into the choice of closing every path.
    m_nMode = 0;
    return true;
}

int CFontLibComboBox::OnCreate(LPCREATESTRUCTA)
{
    // Default() lets the control handle its own creation first; -1 passes the failure on and the
    // window is not created.
    if (Default() == -1)
        return -1;
    m_preview.Create();
    return 0;
}

void CFontLibComboBox::OnDestroy()
{
    if (m_nPreviewTimer != 0) {
        KillTimer(m_nPreviewTimer);
        m_nPreviewTimer = 0;
    }
    // The popup has no parent or owner, so Windows would not destroy it together with the list.
    if (m_preview.m_hWnd != NULL)
        m_preview.DestroyWindow();
    Default();
}

void CFontLibComboBox::OnDropDown()
{
    CRect place = droppedPlace(this);
    m_preview.ShowAt(&place, true);
    // The value is shared by the library lists while each has its own popup. Without the reset, a
    // list opened at the index another one previewed last would keep its old picture.
    s_nLastPreviewed = -1;
    // The preview follows the item under the pointer only while the list is open. A timer that
    // ran all the time would wake the program twenty times a second, and each wake-up updates
    // every bar's buttons: the program would keep a processor busy while nobody uses it.
    if (m_nPreviewTimer == 0)
        m_nPreviewTimer = SetTimer(kPreviewTimer, kPreviewPeriod, NULL);
}

void CFontLibComboBox::OnTimer(UINT_PTR id)
{
    if (GetDroppedState()) {
        // While the list is open the selection follows the highlight, but moving the highlight
        // sends no selection notification, so it is polled here.
        int index = GetCurSel();
        if (index >= 0 && index < GetCount() && index != s_nLastPreviewed) {
            // Noted before drawing, so a library that cannot be opened is not tried again at each
            // tick.
            s_nLastPreviewed = index;
            ShowPreviewOf(index);
        }
    }
    CFlatComboBox::OnTimer(id);
}

void CFontLibComboBox::ShowPreviewOf(int index)
{
    // Mode -1 means the list was not filled, so it is not known how its glyph paths are to be
    // closed.
    if (index < 0 || index >= GetCount() || (m_nMode != 0 && m_nMode != 1))
        return;
    HDC screen = ::GetDC(NULL);
    HBITMAP handle = ::CreateCompatibleBitmap(screen, CFontPreviewWnd::kWidth, CFontPreviewWnd::kHeight);
    ::ReleaseDC(NULL, screen);
    if (handle == NULL)
        return;
    CBitmap picture;
    picture.Attach(handle);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, handle);
    ::PatBlt(dc, 0, 0, CFontPreviewWnd::kWidth, CFontPreviewWnd::kHeight, WHITENESS);
    CString name;
    GetLBText(index, name);
    // If the library cannot be opened the picture stays white and is still handed over, which
    // clears the previous library's letters from the popup.
    if (fontLibOps()->fontOpenCurrent(name, 1)) {
        for (int i = 0; i < 4; i++) {
            // A null group leaves its cell white and the other letters keep their places: "B" has
            // i = 2 and starts at x 120 with or without "a".
            CEleGroup* group = glyphGroup((unsigned char)kPreviewLetters[i], m_nMode == 1);
            if (group == NULL)
                continue;
            CStiThumbBitmap cell(kGlyphCell, kGlyphCell, 0xFFFFFF);
            cell.m_bFrame = 0;
            cell.DrawObject(group, NULL);
            HDC cellDC = ::CreateCompatibleDC(NULL);
            HGDIOBJ oldCell = ::SelectObject(cellDC, cell.m_hObject);
            ::BitBlt(dc, kGlyphCell * i, 0, kGlyphCell, kGlyphCell, cellDC, 0, 0, SRCCOPY);
            ::SelectObject(cellDC, oldCell);
            ::DeleteDC(cellDC);
            // The members are deleted through the group's list, so this has to come before the
            // group itself goes. glyphGroup's result has a list, so no null test is needed.
            group->GetMemberList()->DeleteAll();
            delete group;
        }
        fontLibOps()->fontCloseCurrent();
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Comes after the bitmap has left its DC, because SetPicture selects it into another one and a
    // bitmap can be in one DC at a time.
    m_preview.SetPicture(&picture);
}

void CFontLibComboBox::OnCloseUp()
{
    // Stops the polling as soon as the list closes; OnDropDown starts it again because the id is
    // back at 0.
    if (m_nPreviewTimer != 0) {
        KillTimer(m_nPreviewTimer);
        m_nPreviewTimer = 0;
    }
    m_preview.ShowAt(NULL, false);
    if (barsActiveChild() == NULL)
        return;
    CView* view = barsActiveView();
    if (view == NULL)
        return;
    if (parentTellsTheView(this))
        view->SendMessage(kMsgApplyFont, 0, 0);
    // Moves the keyboard from the list to the view. It follows the message, which SendMessage does
    // not return from until the view has handled it.
    view->SetFocus();
}

// ---- CTrueTypeComboBox ----

BEGIN_MESSAGE_MAP(CTrueTypeComboBox, CFlatComboBox)
ON_WM_CREATE()
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

namespace
{
int CALLBACK addTrueTypeFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data)
{
    CMapStringToPtr* fonts = (CMapStringToPtr*)data;
    void* existing = NULL;
    // With DEFAULT_CHARSET a family is reported once for each character set it supports, so names
    // already in the map are passed over.
    if ((fontType & TRUETYPE_FONTTYPE) && !fonts->Lookup(font->lfFaceName, existing)) {
        CTrueTypeFontItem* item = new CTrueTypeFontItem;
        item->m_nFontType = (int)(fontType & TRUETYPE_FONTTYPE);
        fonts->SetAt(font->lfFaceName, item);
    }
    // A nonzero result goes on with the enumeration; 0 would end it at this family.
    return 1;
}
} // namespace

CTrueTypeComboBox::CTrueTypeComboBox() : m_fonts(10)
{
    HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetWindowDC(desktop);
    LOGFONTA wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(screen, &wanted, addTrueTypeFamily, (LPARAM)&m_fonts, 0);
    ::ReleaseDC(desktop, screen);
    // The strip is cut into images 15 pixels wide with magenta as the transparent colour; DrawItem
    // uses image 1.
    m_symbols.Create(IDB_TRUETYPE_SYMBOLS, 15, 1, 0xFF00FF);
}

CTrueTypeComboBox::~CTrueTypeComboBox()
{
    POSITION pos = m_fonts.GetStartPosition();
    while (pos != NULL) {
        CString name;
        void* item = NULL;
        m_fonts.GetNextAssoc(pos, name, item);
        // The map stores plain pointers and frees nothing itself, so the items are deleted here
        // through their real type.
        delete (CTrueTypeFontItem*)item;
    }
    m_fonts.RemoveAll();
}

int CTrueTypeComboBox::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    m_preview.Create();
    POSITION pos = m_fonts.GetStartPosition();
    while (pos != NULL) {
        CString name;
        void* item = NULL;
        m_fonts.GetNextAssoc(pos, name, item);
        int count = GetCount();
        // The map gives names in no useful order, so each is put before the first listed name that
        // sorts after it. With Arial and Tahoma listed, Courier gets index 1; a name after both
        // keeps at == count and is appended.
        int at = count;
        for (int i = 0; i < count; i++) {
            CString listed;
            GetLBText(i, listed);
            if (listed.Collate(name) > 0) {
                at = i;
                break;
            }
        }
        int index = InsertString(at == count ? -1 : at, name);
        // Item data 0 marks an ordinary row and 1 a row of the recent block; DrawItem and
        // MarkRecent rely on it.
        if (index >= 0)
            SetItemData(index, 0);
    }
    SetCurSel(0);
    return 0;
}

void CTrueTypeComboBox::DrawItem(LPDRAWITEMSTRUCT draw)
{
    // Windows asks for item -1 when the combo has nothing to show.
    if ((int)draw->itemID == -1)
        return;
    HDC dc = draw->hDC;
    // The text colours and background mode changed below belong to the control's DC and are put
    // back by RestoreDC.
    int saved = ::SaveDC(dc);
    RECT r = draw->rcItem;
    bool inField = (draw->itemState & ODS_COMBOBOXEDIT) != 0;
    if (draw->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &r);
    if (inField) {
        ::SetTextColor(dc, 0);
        HBRUSH white = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        ::FillRect(dc, &r, white);
    } else if (draw->itemState & ODS_SELECTED) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        HBRUSH back = ::CreateSolidBrush(::GetBkColor(dc));
        ::FillRect(dc, &r, back);
        ::DeleteObject(back);
    }
    CString face;
    GetLBText((int)draw->itemID, face);
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOutA(dc, inField ? r.left : r.left + 17, r.top, face, face.GetLength());
    if (!inField) {
        void* entry = NULL;
        if (m_fonts.Lookup(face, entry) && ((CTrueTypeFontItem*)entry)->m_nFontType & TRUETYPE_FONTTYPE &&
            m_symbols.m_hImageList != NULL)
            ImageList_Draw(m_symbols.m_hImageList, 1, dc, r.left, r.top, ILD_TRANSPARENT);
        int next = (int)draw->itemID + 1;
        // True for the last row of the recent block: with three recent faces, row 2 has data 1 and
        // row 3 has 0, so the double line is drawn under row 2.
        if (GetItemData((int)draw->itemID) == 1 && (next >= GetCount() || GetItemData(next) != 1)) {
            TEXTMETRICA metrics;
            ::GetTextMetricsA(dc, &metrics);
            for (int y : {r.top + (int)metrics.tmHeight, r.top + (int)metrics.tmHeight + 2}) {
                ::MoveToEx(dc, r.left, y, NULL);
                ::LineTo(dc, r.right, y);
            }
        }
    }
    // ODA_SELECT on a selected row means the highlight has just reached it, which is how this
    // popup follows the pointer without a timer. Drawing the closed field changes nothing.
    if ((draw->itemState & ODS_SELECTED) && (draw->itemAction & ODA_SELECT) && GetDroppedState())
        m_preview.SetFace(face);
    ::RestoreDC(dc, saved);
}

void CTrueTypeComboBox::OnDropDown()
{
    CRect place = droppedPlace(this);
    m_preview.ShowAt(&place, true);
    if (GetCount() > 0) {
        CString face;
        GetLBText(0, face);
        m_preview.SetFace(face);
    }
}

void CTrueTypeComboBox::OnSelEndOk()
{
    CString face;
    // This notification comes when a choice is accepted, not when the list is cancelled, so
    // browsing alone leaves the recent block unchanged.
    GetWindowText(face);
    MarkRecent(face);
}

void CTrueTypeComboBox::OnCloseUp()
{
    m_preview.ShowAt(NULL, false);
    if (CWnd* main = AfxGetMainWnd())
        main->InvalidateRect(NULL, FALSE);
    if (barsActiveChild() == NULL)
        return;
    CView* view = barsActiveView();
    if (view == NULL)
        return;
    view->InvalidateRect(NULL, FALSE);
    if (parentTellsTheView(this))
        view->SendMessage(kMsgApplyFont, 0, 0);
    view->SetFocus();
}

void CTrueTypeComboBox::MarkRecent(LPCSTR faceName)
{
    void* entry = NULL;
    if (faceName == NULL || !m_fonts.Lookup(faceName, entry))
        return;
    CTrueTypeFontItem* item = (CTrueTypeFontItem*)entry;
    if (item->m_nRecent) {
        // A recent face is listed twice, in the block and in its alphabetical place. The search
        // starts at the top and so finds the block's row; 0 means it is already first.
        int index = FindStringExact(-1, faceName);
        if (index > 0) {
            DeleteString((UINT)index);
            InsertString(0, faceName);
            // Item data belongs to the row and went with the deleted one, so the mark is set
            // again.
            SetItemData(0, 1);
        }
    } else {
        item->m_nRecent = 1;
        InsertString(0, faceName);
        SetItemData(0, 1);
        // Row 6 marked as recent means that the insertion made the block seven rows long; that
        // last row is the face used longest ago.
        if (GetCount() > kRecentFaces && GetItemData(kRecentFaces) == 1) {
            CString oldest;
            GetLBText(kRecentFaces, oldest);
            void* oldEntry = NULL;
            // With the mark cleared, the next use of this face inserts a new row instead of
            // looking for one in the block.
            if (m_fonts.Lookup(oldest, oldEntry))
                ((CTrueTypeFontItem*)oldEntry)->m_nRecent = 0;
            DeleteString(kRecentFaces);
            if (GetCount() > kRecentFaces)
                SetItemData(kRecentFaces, 0);
        }
    }
    // Setting the selection from code sends no notification, so this does not start OnSelEndOk
    // again.
    SetCurSel(0);
}
