// The stitch editing view: creation, the rows and their controls, scrolling, the context menu and
// the messages of the thumbnails and the point window. Edits, Apply, undo and the hand-over to the
// document: stieditview_apply.cpp; the row bars and their popups: stieditview_bars.cpp.
#include "stitchtool/stieditview.h"

#include "Zuvo/docview/undosnapshot.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "files/designdata.h"
#include "interfacetool/dudtbar.h"
#include "interfacetool/optbar.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/stithumb.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "interfacetool/toolbox.h"
#include "lettering/fontstitch.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/effects.h"
#include "stitchtool/dragdropview.h"
#include "stitchtool/stieditpoint.h"

#include <cmath>
#include <cstdio>

namespace
{
const UINT kNotEditableText = 18265;
const UINT kRowText = 18064;
const UINT kPartsTypeText = 18266;
const UINT kContainerId = 1234;
const UINT kStatusPaneId = 0xE801;
// Matches the 80 by 80 thumbnail control that makeRowControls creates.
const int kThumbSize = 80;
} // namespace

// Creation by class name needs a constructor without arguments; that one delegates with an empty
// rectangle and no sequence view.
IMPLEMENT_DYNCREATE(CViewStiEdit, CView)

BEGIN_MESSAGE_MAP(CViewStiEdit, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_COMMAND(ID_EDIT_REDO, OnRedo)
END_MESSAGE_MAP()

CViewStiEdit::CViewStiEdit() : CViewStiEdit(0, 0, 0, 0, nullptr) {}

// Prepares everything that needs no window: the undo ring, the working copies, the design size and
// the statics shared by the thumbnails. The rows follow in OnCreate. The main frame is looked up
// first because activeDocument uses it.
CViewStiEdit::CViewStiEdit(int left, int top, int right, int bottom, CDragDropView* seqView)
    : m_pElementCopy(nullptr), m_pStitchCopy(nullptr), m_pUndoRing(nullptr), m_pDesignFrame(nullptr),
      m_pPointWnd(nullptr), m_nUndoCount(0), m_nRedoCount(0), m_rcView(left, top, right, bottom),
      m_bLayout(0), m_pMainFrame(nullptr), m_pVariantPopup(nullptr), m_pStitchPopup(nullptr),
      m_pOptBar(nullptr), m_pStiBar(nullptr), m_nFirstRow(0), m_nRowCount(0), m_pSeqView(seqView),
      m_designWidth(0), m_designHeight(0), m_nVariantButton(-1), m_pVariantBar(nullptr), m_nStitchButton(-1),
      m_pStitchBar(nullptr), m_bRowsStale(false)
{
    m_pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    m_pUndoRing = undoCreateRing(20);
    // Lets the ring free the snapshots it holds, for which it has to call back into this class.
    undoSetReleaseCallback(m_pUndoRing, ReleaseUndoSnapshot);
    TakeDocumentCopies();
    CZuvoDoc* doc = activeDocument();
    float w = 0, h = 0;
    if (doc != nullptr && doc->GetDesignData() != nullptr)
        dsgGetDesignSize(doc->GetDesignData(), &w, &h);
    m_designWidth = w;
    m_designHeight = h;
    CDudList* guides = doc != nullptr ? doc->GetAuxList() : nullptr;
    // The head of the auxiliary list is taken as the design frame if it is a CRectD. The pointer
    // is borrowed from the document, so the resize below changes the document's own rectangle and
    // the destructor does not delete it.
    if (guides != nullptr && guides->GetCount() > 0)
        m_pDesignFrame = dynamic_cast<CRectD*>(guides->GetHead());
    if (m_pDesignFrame != nullptr)
        m_pDesignFrame->SetRect(0, 0, w, h);
    PixRect t = stiEditDesignArea(w, h);
    // These are static and shared by all thumbnails, so values left by an earlier view are
    // replaced here, before the first thumbnail is created.
    CStiThumbStatic::s_designArea = CRect(t.left, t.top, t.right, t.bottom);
    CStiThumbStatic::s_visibleArea.SetRectEmpty();
    CStiThumbStatic::s_currentRow = 0;
}

CViewStiEdit::~CViewStiEdit()
{
    undoDestroyRing(m_pUndoRing);
    m_pUndoRing = nullptr;
    // DeleteAll frees the objects and delete frees the list. The rows still point at those
    // objects, but freeRows does not look into them.
    if (m_pElementCopy != nullptr)
        m_pElementCopy->DeleteAll();
    delete m_pElementCopy;
    if (m_pStitchCopy != nullptr)
        m_pStitchCopy->DeleteAll();
    delete m_pStitchCopy;
    m_pElementCopy = m_pStitchCopy = nullptr;
    // Must come before the point window is deleted, because freeRows tells that window to forget
    // its row.
    freeRows();
    delete m_pPointWnd;
    m_pPointWnd = nullptr;
    // The borrowed popups go back to the main window.
    if (m_pMainFrame != nullptr) {
        // The pointer is used only if the main frame still holds the same popup; one that has been
        // replaced in the meantime is left alone.
        if (m_pVariantPopup != nullptr && m_pMainFrame->m_pVariantsPopup == m_pVariantPopup)
            m_pVariantPopup->SetNotifyWnd(m_pMainFrame);
        if (m_pStitchPopup != nullptr && m_pMainFrame->m_pStitchDrop == m_pStitchPopup)
            m_pStitchPopup->SetNotifyWnd(m_pMainFrame);
    }
    if (m_wndContainer.m_hWnd != NULL)
        m_wndContainer.DestroyWindow();
}

void CViewStiEdit::PostNcDestroy()
{
    // The dialog's frame owns the view's window; the object goes with it.
    delete this;
}

// Looks the main window up again when the member is null. The result is null without a frame, and
// callers test for that.
CZuvoDoc* CViewStiEdit::activeDocument() const
{
    CMainFrame* frame = m_pMainFrame != nullptr ? m_pMainFrame : dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame != nullptr ? frame->GetActiveZuvoDoc() : nullptr;
}

StiEditRow* CViewStiEdit::RowAt(int i) const
{
    return i >= 0 && i < (int)m_rows.size() ? m_rows[(size_t)i] : nullptr;
}

// There is nothing to draw: the row controls paint themselves and OnEraseBkgnd clears the rest.
void CViewStiEdit::OnDraw(CDC*) {}

// The order matters: the point window takes the stitch copy made in the constructor, the container
// must exist before the rows get controls as its children, and the scroll bar needs the final row
// count.
int CViewStiEdit::OnCreate(LPCREATESTRUCTA cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_pPointWnd = new CStiEditPointFrame(this, m_pStitchCopy);
    CZuvoDoc* doc = activeDocument();
    CDudList* guides = doc != nullptr ? doc->GetAuxList() : nullptr;
    CPointD start, end;
    if (guides != nullptr) {
        // Entries 1 and 2 of the auxiliary list are the start and end points. A missing entry, or
        // one of another type, leaves the default point.
        CElePoint* s = guides->GetCount() > 1 ? dynamic_cast<CElePoint*>(guides->GetAtIndex(1)) : nullptr;
        CElePoint* e = guides->GetCount() > 2 ? dynamic_cast<CElePoint*>(guides->GetAtIndex(2)) : nullptr;
        if (s != nullptr)
            start = s->GetPoint();
        if (e != nullptr)
            end = e->GetPoint();
    }
    m_pPointWnd->SetDesign(m_designWidth, m_designHeight, m_pDesignFrame, start, end);
    CRect client;
    GetClientRect(&client);
    m_wndContainer.CreateEx(0, AfxRegisterWndClass(0), "Container", WS_CHILD | WS_VISIBLE, client.left,
                            client.top, client.Width(), client.Height(), m_hWnd,
                            (HMENU)(UINT_PTR)kContainerId);
    m_nFirstRow = 0;
    buildRows();
    if (!layoutRows(0))
        return -1;
    setScrollBar();
    return 0;
}

// Only hides the point window. The object stays until the destructor, since freeRows still uses it
// there.
void CViewStiEdit::OnDestroy()
{
    if (m_pPointWnd != nullptr && m_pPointWnd->m_hWnd != NULL)
        m_pPointWnd->ShowWindow(SW_HIDE);
    CView::OnDestroy();
}

// Describes each object of the stitch copy in a StiRowSource, lets stiEditPlanRows decide which
// rows exist and turns that plan into StiEditRow objects. No controls are made here; layoutRows
// creates them for the visible rows.
void CViewStiEdit::buildRows()
{
    freeRows();
    std::vector<StiRowSource> sources;
    std::vector<CStitch*> objects;
    // Without a sequence view (or its items) every object counts as shown.
    const std::vector<SeqItem>* seqItems = m_pSeqView != nullptr ? m_pSeqView->m_pItems : nullptr;
    // The value -1 stands for no limit. With 3 items and 5 objects the walk ends after the third
    // object.
    int items = seqItems != nullptr ? static_cast<int>(seqItems->size()) : -1;
    if (m_pStitchCopy != nullptr) {
        int i = 0;
        for (POSITION p = m_pStitchCopy->GetHeadPosition(); p != NULL; i++) {
            // The stitch copy and the sequence view's items are walked side by side, to the
            // shorter of the two.
            if (items >= 0 && i >= items)
                break;
            CStitch* stitch = dynamic_cast<CStitch*>(m_pStitchCopy->GetNext(p));
            // Also pushed when it is null, so that objects and sources keep the same numbering;
            // the index in the plan refers to both.
            objects.push_back(stitch);
            StiRowSource s = {};
            bool shown = seqItems == nullptr || (*seqItems)[i].visible != 0;
            // An object gets listed when it is both visible in the sequence view and selected.
            s.listed = stitch != nullptr && shown && stitch->IsSelected();
            if (stitch == nullptr) {
                sources.push_back(s);
                continue;
            }
            s.editable = IsStitchPointEditable(stitch) == 1;
            s.manual = stitch->GetFamily() == 1000;
            s.frameMove = dynamic_cast<CStitch_Special_FrmMv*>(stitch) != nullptr;
            s.melco = dynamic_cast<CStitch_Fill_Melco*>(stitch) != nullptr;
            CDudList* members = stitch->GetMemberList();
            // Members are counted for this fill type alone. Lettering that has been counted here
            // is not marked as lettering as well.
            if (dynamic_cast<CStitch_Fill_Fill*>(stitch) != nullptr && members != nullptr &&
                members->GetCount() > 0)
                s.memberCount = members->GetCount();
            s.lettering = s.memberCount == 0 && dynamic_cast<CStitch_Font*>(stitch) != nullptr;
            sources.push_back(s);
        }
    }
    int notEditable = 0;
    std::vector<StiRowPlan> plan = stiEditPlanRows(sources, &notEditable);
    for (const StiRowPlan& p : plan) {
        StiEditRow* row = new StiEditRow{};
        row->object = objects[(size_t)p.index];
        row->index = p.index;
        row->fontKind = -1;
        row->editable = p.editable;
        row->typeChangeable = p.typeChangeable;
        row->pointWindow = p.pointWindow;
        // Part 0 stands for the whole object, so part equals object; part 2 is the member at index
        // 2. A negative part leaves the pointer null, which marks an ordinary row without parts.
        if (p.part == 0)
            row->part = row->object;
        else if (p.part > 0) {
            CDudList* members = row->object->GetMemberList();
            row->part = members != nullptr ? dynamic_cast<CStitch*>(members->GetAtIndex(p.part)) : nullptr;
        }
        m_rows.push_back(row);
    }
    m_nRowCount = (int)m_rows.size();
    // The message box runs its own message loop, so the rows and their count are complete before
    // it opens.
    if (notEditable) {
        char text[300] = "";
        LoadStringBuf(kNotEditableText, text, sizeof text);
        AfxMessageBox(text, MB_OK);
    }
}

// Frees the windows of one row but keeps its pending copy and change state, so a row can scroll
// out of sight and back. Pointers are tested and cleared, which makes a call on a row without
// controls harmless.
void CViewStiEdit::freeRowControls(StiEditRow* row)
{
    delete row->fontBar;
    row->fontBar = nullptr;
    if (row->textBox != nullptr)
        row->textBox->DestroyWindow();
    delete row->textBox;
    row->textBox = nullptr;
    // The control goes before the bitmap it displays.
    if (row->thumbControl != nullptr)
        row->thumbControl->DestroyWindow();
    delete row->thumbControl;
    row->thumbControl = nullptr;
    delete row->thumb;
    row->thumb = nullptr;
    if (row->optionBar != nullptr) {
        // The view remembers the bar last used; that pointer is cleared here so it does not
        // outlive the bar. The parameter bar can be remembered in two members, so both are
        // compared.
        if (m_pOptBar == row->optionBar)
            m_pOptBar = nullptr;
        delete row->optionBar;
        row->optionBar = nullptr;
    }
    if (row->paramBar != nullptr) {
        if (m_pStiBar == row->paramBar)
            m_pStiBar = nullptr;
        if (m_pStitchBar == row->paramBar)
            m_pStitchBar = nullptr;
        delete row->paramBar;
        row->paramBar = nullptr;
    }
}

void CViewStiEdit::freeRows()
{
    // The point window holds a bare row pointer and has to drop it before the rows are deleted.
    if (m_pPointWnd != nullptr)
        m_pPointWnd->SetCurrentRow(nullptr);
    for (StiEditRow* row : m_rows) {
        freeRowControls(row);
        // The pending copy belongs to the row. The object and the part belong to the stitch copy
        // and are not deleted here.
        delete row->pending;
        delete row;
    }
    m_rows.clear();
    m_nRowCount = 0;
    m_pVariantBar = nullptr;
}

// Replaces the controls of the rows shown so far by those of the rows from first on. Only
// kStiEditVisibleRows rows have controls at a time, whatever the length of the list.
bool CViewStiEdit::layoutRows(int first)
{
    CWaitCursor wait;
    // The old first row is found by its text box and not taken from m_nFirstRow, because
    // ScrollRows has already stored the new value there.
    int shownFirst = -1;
    for (int i = 0; i < m_nRowCount; i++)
        if (m_rows[(size_t)i]->textBox != nullptr) {
            shownFirst = i;
            break;
        }
    // Must run while the old controls still exist, since they are destroyed a few steps below.
    if (shownFirst >= 0)
        CollectEdits(shownFirst);
    // The container is moved far outside the client area so that the rebuilding is not seen, and
    // moved back at the end.
    if (m_wndContainer.m_hWnd != NULL)
        m_wndContainer.SetWindowPos(NULL, 2000, 2000, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (shownFirst >= 0)
        for (int i = shownFirst; i < shownFirst + kStiEditVisibleRows && i < m_nRowCount; i++)
            freeRowControls(m_rows[(size_t)i]);
    bool ok = true;
    // Marks the time in which controls are being created; it is cleared as soon as the last row is
    // done.
    m_bLayout = 1;
    // The slot counts from the top of the window: with first at 4, row 4 goes into slot 0 and row
    // 5 into slot 1.
    for (int s = 0; s < kStiEditVisibleRows && first + s < m_nRowCount; s++)
        if (!makeRowControls(m_rows[(size_t)(first + s)], s))
            ok = false;
    m_bLayout = 0;
    if (m_wndContainer.m_hWnd != NULL) {
        CRect client;
        GetClientRect(&client);
        m_wndContainer.SetWindowPos(NULL, 0, 0, client.Width(), client.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        m_wndContainer.Invalidate(TRUE);
    }
    return ok;
}

// An unapplied change comes first, then the part, then the object. A pending copy on a row without
// a change mark is ignored.
CStitch* CViewStiEdit::shownObject(const StiEditRow* row) const
{
    if (row->change != kStiNoChange && row->pending != nullptr)
        return row->pending;
    return row->part != nullptr ? row->part : row->object;
}

// Size, knot count and colour come from the member on a member row and from the whole object
// otherwise. The colour is shown counting from 1.
CString CViewStiEdit::RowText(const StiEditRow* row) const
{
    bool member = row->part != nullptr && row->part != row->object;
    CStitch* counted = member ? row->part : row->object;
    char type[200] = "";
    if (row->part != nullptr) {
        LoadStringBuf(kPartsTypeText, type, sizeof type);
        // The resource text may hold more than one line; only the first is used.
        type[strcspn(type, "\n")] = 0;
    } else {
        char name[100] = "";
        GetStitchTypeText(row->object, name, sizeof name);
        snprintf(type, sizeof type, "%s", name);
    }
    double w = 0, h = 0;
    int knots = 0, colour = 0;
    if (counted != nullptr) {
        // A box that has not been computed yet is computed now. If there is still none, width and
        // height stay 0.
        CRectD* box = counted->GetBoundingBox();
        if (box == nullptr)
            box = counted->ComputeBoundingBox();
        if (box != nullptr) {
            w = box->right - box->left;
            // Top minus bottom, because y grows upwards in design coordinates.
            h = box->top - box->bottom;
        }
        knots = counted->GetKnotCount();
        colour = (int)counted->GetColor() + 1;
    }
    char format[100] = "";
    // Either format receives the same arguments in the same order. Index 2, type Satin, 120 knots,
    // colour 3 and a size of 12.5 by 8 give: 3. "Satin" 120 4 12.50 8.00 with the built-in one.
    if (LoadStringBuf(kRowText, format, sizeof format) <= 0)
        snprintf(format, sizeof format, "%s", "%d. %c%s%c %d %d %.2f %.2f");
    char text[100] = "";
    snprintf(text, sizeof text, format, row->index + 1, '"', type, '"', knots, colour, w, h);
    return CString(text);
}

// The bitmap is created on first use and drawn over later, so the control that shows it can keep
// its pointer.
void CViewStiEdit::drawRowThumb(StiEditRow* row)
{
    if (row->thumb == nullptr)
        row->thumb = new CStiThumbBitmap(kThumbSize, kThumbSize, 0xFFFFFF);
    bool member = row->part != nullptr && row->part != row->object;
    row->thumb->DrawObject(member ? row->part : row->object, m_pDesignFrame);
}

// Creates the text box, the thumbnail and, for an editable object, the bars of one row. The slot
// sets the height within the container, while the control number comes from the row's object
// index: index 0 gives 3, index 4 gives 11.
bool CViewStiEdit::makeRowControls(StiEditRow* row, int slot)
{
    int y = kStiEditRowHeight * slot;
    row->textBox = new CEdit;
    row->textBox->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL,
                         CRect(98, y + 10, 448, y + 30), &m_wndContainer, (UINT)(2 * row->index + 3));
    // The dialog is two levels up, beyond the frame that holds the view. Its OK button supplies
    // the font, so the rows look like the rest of the dialog; the font is borrowed and not deleted
    // here.
    CWnd* dialog = GetParent() != nullptr ? GetParent()->GetParent() : nullptr;
    CWnd* ok = dialog != nullptr ? dialog->GetDlgItem(IDOK) : nullptr;
    HFONT font = ok != nullptr ? (HFONT)ok->SendMessage(WM_GETFONT) : NULL;
    row->textBox->SendMessage(WM_SETFONT, (WPARAM)(font != NULL ? font : uiGetDialogFont()), FALSE);
    row->textBox->SetWindowText(RowText(row));

    drawRowThumb(row);
    bool member = row->part != nullptr && row->part != row->object;
    // Whole objects are numbered from 1 and member rows get 0. The point window and visible area
    // messages compare this number with s_currentRow.
    row->thumbControl = new CStiThumbStatic(member ? 0 : row->index + 1, this);
    row->thumbControl->Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE,
                              CRect(10, y + 10, 90, y + 90), &m_wndContainer, 0xFFFF);
    row->thumbControl->SetBitmap(row->thumb);

    if (IsStitchPointEditable(row->object) == 1)
        makeRowBars(row, y);
    // The bars of such a row stay visible but do not react, and its thumbnail is disabled too.
    if (!row->editable) {
        if (row->paramBar != nullptr)
            row->paramBar->EnableWindow(FALSE);
        if (row->optionBar != nullptr)
            row->optionBar->EnableWindow(FALSE);
        row->thumbControl->EnableWindow(FALSE);
    }
    return true;
}

// Each position is a row and the page is the number of visible rows. Ten rows give the range 0 to
// 9, with the last position at 10 minus the page. SIF_DISABLENOSCROLL greys the bar instead of
// hiding it, so the client width does not change.
void CViewStiEdit::setScrollBar()
{
    SCROLLINFO si = {sizeof si,
                     SIF_ALL | SIF_DISABLENOSCROLL,
                     0,
                     std::max(m_nRowCount - 1, 0),
                     (UINT)kStiEditVisibleRows,
                     m_nFirstRow,
                     0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CViewStiEdit::ScrollRows(int code, int thumb)
{
    int first = stiEditScrollRow(code, m_nFirstRow, thumb, m_nRowCount);
    // At either end of the list the first row can stay the same; returning here saves destroying
    // and rebuilding the controls.
    if (first == m_nFirstRow)
        return;
    int old = m_nFirstRow;
    m_nFirstRow = first;
    (void)old;
    layoutRows(first);
    ::SetScrollPos(m_hWnd, SB_VERT, first, TRUE);
}

void CViewStiEdit::ShowStatus(const char* text)
{
    CWnd* dialog = GetParent() != nullptr ? GetParent()->GetParent() : nullptr;
    CWnd* bar = dialog != nullptr ? dialog->GetDlgItem(kStatusPaneId) : nullptr;
    // If the control is not known as a CStatusBar, its window text is set instead. Without a
    // dialog or a bar nothing happens.
    CStatusBar* status = dynamic_cast<CStatusBar*>(bar);
    if (status != nullptr) {
        status->SetPaneText(0, text);
        status->UpdateWindow();
    } else if (bar != nullptr)
        bar->SetWindowText(text);
}

void CViewStiEdit::ShowStatusText(UINT stringId)
{
    char text[200] = "";
    LoadStringBuf(stringId, text, sizeof text);
    ShowStatus(text);
}

// First repaints the thumbnails of visible rows that allow the point window, then opens the window
// for the current row. A row that has been scrolled out of sight has no controls and is not found.
void CViewStiEdit::onPointWindow()
{
    for (int i = m_nFirstRow; i < m_nFirstRow + kStiEditVisibleRows && i < m_nRowCount; i++) {
        StiEditRow* row = m_rows[(size_t)i];
        if (row->pointWindow && row->thumbControl != nullptr && row->thumbControl->m_hWnd != NULL)
            row->thumbControl->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    for (int i = m_nFirstRow; i < m_nFirstRow + kStiEditVisibleRows && i < m_nRowCount; i++) {
        StiEditRow* row = m_rows[(size_t)i];
        if (row->thumbControl == nullptr || row->thumbControl->m_nRow != CStiThumbStatic::s_currentRow)
            continue;
        if (row->pointWindow && m_pPointWnd != nullptr && m_pPointWnd->m_hWnd != NULL) {
            // The row's text becomes the title of the point window; the row itself travels as a
            // pointer and must stay alive while shown.
            CString text;
            if (row->textBox != nullptr)
                row->textBox->GetWindowText(text);
            m_pPointWnd->SetWindowText(text);
            m_pPointWnd->SendMessage(kMsgThumbShowPoints, (WPARAM)row);
        }
        break;
    }
}

// The menu is built anew each time, so its two entries are enabled according to the current undo
// and redo counts. A chosen entry comes back as a command to this window and reaches OnUndo or
// OnRedo through the message map.
void CViewStiEdit::showContextMenu()
{
    // The view's own two commands (the stitch commands' menu 2340 holds none of them).
    HMENU popup = ::CreatePopupMenu();
    if (popup == NULL)
        return;
    char text[200];
    if (LoadStringBuf(IDS_SEQ_UNDO, text, sizeof text) <= 0)
        snprintf(text, sizeof text, "%s", "&Undo");
    ::AppendMenuA(popup, MF_STRING | (m_nUndoCount != 0 ? MF_ENABLED : MF_GRAYED), ID_EDIT_UNDO, text);
    if (LoadStringBuf(IDS_SEQ_REDO, text, sizeof text) <= 0)
        snprintf(text, sizeof text, "%s", "&Redo");
    ::AppendMenuA(popup, MF_STRING | (m_nRedoCount != 0 ? MF_ENABLED : MF_GRAYED), ID_EDIT_REDO, text);
    POINT at;
    ::GetCursorPos(&at);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, NULL);
    ::DestroyMenu(popup);
}

BOOL CViewStiEdit::PreTranslateMessage(MSG* pMsg)
{
    // A right click anywhere on the view or its controls opens the view's menu.
    if (pMsg->message == WM_RBUTTONDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        // The coordinates still refer to the control that was clicked. That does no harm, because
        // the menu opens at the cursor position; returning TRUE keeps the click from the control.
        SendMessage(WM_RBUTTONDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

LRESULT CViewStiEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VSCROLL: {
        int code = LOWORD(wParam);
        // The 32-bit thumb position, not the message's 16-bit word.
        SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        int thumb = ::GetScrollInfo(m_hWnd, SB_VERT, &si) ? si.nTrackPos : HIWORD(wParam);
        ScrollRows(code, thumb);
        return 0;
    }
    case WM_RBUTTONDOWN: {
        // The base class handles the click first, and its result is returned after the menu has
        // closed.
        LRESULT r = CView::WindowProc(message, wParam, lParam);
        showContextMenu();
        return r;
    }
    case kMsgThumbShowPoints:
        onPointWindow();
        return 0;
    case kMsgThumbHidePoints:
        if (m_pPointWnd != nullptr && m_pPointWnd->m_hWnd != NULL)
            m_pPointWnd->ShowWindow(SW_HIDE);
        return 0;
    // Sent on by the point window once V has changed; the thumbnail of the current row is
    // repainted to show it. Rows without controls are passed over.
    case kMsgStiEditVisibleArea:
        for (StiEditRow* row : m_rows)
            if (row->thumbControl != nullptr && row->thumbControl->m_nRow == CStiThumbStatic::s_currentRow &&
                row->thumbControl->m_hWnd != NULL)
                row->thumbControl->Invalidate(TRUE);
        return 0;
    // This and the following messages come from the bars and popups: wParam carries the sender
    // where the handler needs it, lParam the button or the choice.
    case kMsgShowVariants:
        onOptionVariants((COptBar*)wParam, (int)lParam);
        return 0;
    case kMsgToolVariantChosen:
        onVariantChosen((CDudTBar*)wParam, (int)lParam);
        return 0;
    case kMsgToolCommand:
        onOptionCommand((int)lParam);
        return 0;
    case kMsgStitchDrop:
        onStitchButton((CTBStitch*)wParam, (int)lParam);
        return 0;
    case kMsgStitchDropPick:
        onStitchChosen((int)lParam);
        return 0;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// Returning TRUE reports the background as erased, so Windows does not paint it a second time.
BOOL CViewStiEdit::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::PatBlt(pDC->GetSafeHdc(), 0, 0, client.Width() + 1, client.Height() + 1, WHITENESS);
    return TRUE;
}

// A child's default procedure asks its parent first and stops at TRUE, so the arrow also applies
// over controls that leave this message to it.
BOOL CViewStiEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

void CViewStiEdit::OnUndo()
{
    Undo();
}

void CViewStiEdit::OnRedo()
{
    Redo();
}
