// The sewing-sequence view: thumbnails of the stitch objects in sewing order over private copies
// of the document's lists.
#include "stitchtool/dragdropview.h"

#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/undosnapshot.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "interfacetool/colormenu.h"
#include "interfacetool/stithumb.h"
#include "platform/mfc/menu.h"
#include "stitches/stitch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CDragDropView, CScrollView)

BEGIN_MESSAGE_MAP(CDragDropView, CScrollView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace
{
const UINT kAutoScrollTimer = 1;
const UINT kAutoScrollPeriod = 100;
// Context menu texts: undo, redo, fit, trim, refresh, colour submenu.
const UINT kMenuTexts[] = {ID_EDIT_UNDO,      ID_EDIT_REDO,   kSeqCmdFitObjects,
                           kSeqCmdToggleTrim, kSeqCmdRefresh, kSeqCmdColorPopup};
const UINT kTrimNone = IDS_SEQ_ADD_TRIM, kTrimAll = IDS_SEQ_REMOVE_TRIM, kTrimMixed = IDS_SEQ_TOGGLE_TRIM,
           kTrimNoSelection = IDS_SEQ_TRIM;
const UINT kLabelSingleTrim = 18258, kLabelRangeTrim = 18259, kLabelItemTrim = 18260;
const COLORREF kDropColour = RGB(224, 192, 16);
const COLORREF kThumbBackground = 0x808080;
const DWORD kTrimCode = 0x2B;
const DWORD kStripMask = 0xF7FFFF80;

CStitch* asStitch(CObject* object)
{
    return DYNAMIC_DOWNCAST(CStitch, object);
}

int modeKeys(UINT flags)
{
    return ((flags & MK_SHIFT) ? kSeqShift : 0) | ((flags & MK_CONTROL) ? kSeqCtrl : 0);
}
} // namespace

CPoint CDragDropView::s_downPoint(0, 0);
SeqGesture CDragDropView::s_gesture = {0, -1};

// ---------------------------------------------------------------------------------------------
// End trims.

namespace
{
// Drops trailing points that match, keeping at least 3, and clears the new last point's bits.
void dropTrailing(CStitch* target, DWORD clearBits, bool tieOffToo)
{
    int n = target->GetKnotCount();
    auto trailing = [&](int i) {
        DWORD word = target->GetAttribute(i);
        return (word & STI_CODE_MASK) == kTrimCode || (tieOffToo && (word & STI_ATTR_TIEOFF) != 0);
    };
    while (n > 3 && trailing(n - 1))
        --n;
    if (n != target->GetKnotCount()) {
        int count = 0;
        CPointD* knots = target->GetKnots(&count);
        CPointD* kept = new CPointD[n];
        std::copy(knots, knots + n, kept);
        DWORD* words = new DWORD[n];
        for (int i = 0; i < n; ++i)
            words[i] = target->GetAttribute(i);
        target->SetKnots(n, kept);
        target->SetAttributes(words, n);
    }
    target->SetAttribute(n - 1, target->GetAttribute(n - 1) & ~clearBits);
    target->ComputeBoundingBox();
    target->SetKind(target->GetKind() & ~0x4000);
}

void appendTrimPoint(CStitch* target)
{
    CPointD last = target->GetLastPoint();
    target->AppendKnot(&last);
    target->SetFunctionCode(target->GetKnotCount() - 1, kTrimCode);
    target->ComputeBoundingBox();
    target->SetKind(target->GetKind() | 0x4000);
}
} // namespace

bool ToggleStitchEndTrim(CStitch* stitch)
{
    if (stitch == NULL)
        return false;
    CStitch* target = stitch;
    if (stitch->GetMemberGroup() != NULL && stitch->GetMemberList() != NULL &&
        !stitch->GetMemberList()->IsEmpty()) {
        target = asStitch(stitch->GetMemberGroup()->GetLastMember());
        if (target == NULL)
            return false;
    }
    int n = target->GetKnotCount();
    if (n <= 0)
        return false;
    bool trimmed = (target->GetAttribute(n - 1) & STI_CODE_MASK) == kTrimCode;
    int endMode = stitch->GetEndMode();
    if (endMode == 0 || endMode == 1) {
        if (!trimmed) {
            appendTrimPoint(target);
            return true;
        }
        if (n < 3)
            return false;
        dropTrailing(target, STI_CODE_MASK, false);
        return true;
    }
    if (trimmed) {
        if (n < 3)
            return false;
        dropTrailing(target, STI_CODE_MASK | STI_ATTR_TIEOFF, true);
        return true;
    }
    CStitch* clone = asStitch(target->Clone(NULL));
    if (clone == NULL)
        return false;
    for (int i = 1; i < clone->GetKnotCount(); ++i)
        clone->SetAttribute(i, clone->GetAttribute(i) & kStripMask);
    clone->SetEndMode(1);
    bool added = clone->AddTieOffStitches() != FALSE;
    if (added) {
        int count = 0;
        CPointD* knots = clone->GetKnots(&count);
        CPointD* copy = new CPointD[count];
        std::copy(knots, knots + count, copy);
        DWORD* words = new DWORD[count];
        for (int i = 0; i < count; ++i)
            words[i] = clone->GetAttribute(i);
        target->SetKnots(count, copy);
        target->SetAttributes(words, count);
        appendTrimPoint(target);
    }
    clone->DeleteAttachedList();
    delete clone;
    return added;
}

// ---------------------------------------------------------------------------------------------
// Construction and the copies.

CDragDropView::CDragDropView(int mode)
    : m_nUndoCount(0), m_nRedoCount(0), m_pColorMenu(NULL), m_pUndoRing(NULL), m_pDesignFrame(NULL),
      m_pBackBitmap(NULL), m_nDropTarget(-1), m_nTimer(0), m_bFitToDesign(1), m_nDragState(0),
      m_nScrollDir(0), m_pItems(NULL), m_pView(NULL), m_pStitchCopy(NULL), m_pElementCopy(NULL),
      m_nItemCount(0), m_nCellCount(0), m_nMode(mode), m_nPrevMode(0), m_bHasCopies(0)
{
    m_pUndoRing = undoCreateRing(20);
    undoSetReleaseCallback(m_pUndoRing, ReleaseUndoSnapshot);
    CopyDocumentLists();
    CMainFrame* main = GetMainFrame();
    m_pView = main != NULL ? main->GetActiveZuvoView() : NULL;
    CZuvoDoc* doc = document();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    if (guides != NULL && !guides->IsEmpty())
        m_pDesignFrame = dynamic_cast<CElement*>(guides->GetHead());
    BuildItems();
}

CDragDropView::~CDragDropView()
{
    delete m_pColorMenu;
    m_pColorMenu = NULL;
    undoDestroyRing(m_pUndoRing);
    m_pUndoRing = NULL;
    FreeItems();
    DeleteCopies();
}

BOOL CDragDropView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_VSCROLL;
    return CScrollView::PreCreateWindow(cs);
}

void CDragDropView::OnInitialUpdate()
{
    ApplyFilter();
}

CZuvoDoc* CDragDropView::document() const
{
    CMainFrame* main = GetMainFrame();
    return main != NULL ? main->GetActiveZuvoDoc() : NULL;
}

void CDragDropView::DeleteCopies()
{
    // The stitch objects first: they only refer to the outlines.
    DeleteObjectList(m_pStitchCopy);
    DeleteObjectList(m_pElementCopy);
}

void CDragDropView::CopyDocumentLists()
{
    DeleteCopies();
    m_bHasCopies = 0;
    CZuvoDoc* doc = document();
    if (doc == NULL)
        return;
    m_bHasCopies = DuplicateObjectLists(doc->GetEleList(), doc->GetStiList(), &m_pElementCopy, &m_pStitchCopy,
                                        FALSE) == 0
                       ? 1
                       : 0;
}

// ---------------------------------------------------------------------------------------------
// Items.

void CDragDropView::FreeItems()
{
    delete m_pItems;
    m_pItems = NULL;
    m_nItemCount = 0;
    delete m_pBackBitmap;
    m_pBackBitmap = NULL;
}

void CDragDropView::BuildItems()
{
    m_nItemCount = 0;
    if (m_pStitchCopy == NULL) {
        ApplyFilter();
        return;
    }
    if (m_pStitchCopy->IsEmpty()) {
        DeleteObjectList(m_pStitchCopy);
        ApplyFilter();
        return;
    }
    m_pItems = new std::vector<SeqItem>();
    for (POSITION pos = m_pStitchCopy->GetHeadPosition(); pos != NULL;) {
        SeqItem item = {};
        item.object = m_pStitchCopy->GetNext(pos);
        item.index = static_cast<int>(m_pItems->size());
        item.visible = 1;
        m_pItems->push_back(item);
    }
    m_nItemCount = static_cast<int>(m_pItems->size());
    SyncItems();
    seqAssignBlocks(*m_pItems);
    ApplyFilter();
}

void CDragDropView::RebuildItems()
{
    FreeItems();
    BuildItems();
}

void CDragDropView::SyncItems()
{
    if (m_pItems == NULL)
        return;
    for (SeqItem& item : *m_pItems) {
        CElement* element = static_cast<CElement*>(static_cast<CObject*>(item.object));
        CStitch* stitch = asStitch(element);
        item.colour = static_cast<int>(element->GetColor());
        item.selected = element->IsSelected() ? 1 : 0;
        item.selectable = element->IsSelectable() ? 1 : 0;
        item.points = element->GetKnotCount();
        item.family = stitch != NULL ? stitch->GetFamily() : 0;
        item.type = stitch != NULL ? stitch->GetType() : 0;
        item.endsTrim = stitch != NULL && stitch->EndsWithTrim() ? 1 : 0;
        item.mark = stitch != NULL ? static_cast<int>(stitch->GetSequenceMark()) : 0;
    }
}

void CDragDropView::WriteSelection()
{
    if (m_pItems == NULL)
        return;
    for (const SeqItem& item : *m_pItems) {
        CElement* element = static_cast<CElement*>(static_cast<CObject*>(item.object));
        if ((element->IsSelected() != FALSE) != (item.selected != 0))
            element->SetSelected(item.selected != 0);
    }
}

bool CDragDropView::HasItems() const
{
    return m_pStitchCopy != NULL && !m_pStitchCopy->IsEmpty() && m_pItems != NULL && !m_pItems->empty();
}

void CDragDropView::ApplyFilter()
{
    m_nCellCount = 0;
    if (m_pItems != NULL && !m_pItems->empty()) {
        SyncItems();
        m_nCellCount = seqApplyFilter(*m_pItems, m_nMode, m_nPrevMode);
        if (m_nMode == kSeqModeSelected)
            for (const SeqItem& item : *m_pItems)
                if (CStitch* stitch = asStitch(static_cast<CObject*>(item.object)))
                    stitch->SetSequenceMark(static_cast<DWORD>(item.mark));
    }
    m_nPrevMode = m_nMode;
    if (m_hWnd != NULL) {
        SIZE total = {kSeqTotalWidth, seqScrollHeight(m_nCellCount)};
        SIZE page = {kSeqTotalWidth, kSeqPageHeight};
        SIZE line = {kSeqTotalWidth, kSeqPitchY};
        SetScrollSizes(MM_TEXT, total, page, line);
    }
}

int CDragDropView::SetDisplayMode(int mode)
{
    int previous = m_nMode;
    m_nMode = mode;
    ApplyFilter();
    Invalidate(TRUE);
    return previous;
}

void CDragDropView::RefreshFilter()
{
    m_nPrevMode = 0;
    ApplyFilter();
    Invalidate(TRUE);
}

void CDragDropView::ScrollToTop()
{
    SendMessage(WM_VSCROLL, SB_TOP, 0);
}

void CDragDropView::ScrollToBottom()
{
    SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

void CDragDropView::ScrollPageUp()
{
    SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
}

void CDragDropView::ScrollPageDown()
{
    SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
}

void CDragDropView::GetPreferredSize(int* width, int* height) const
{
    if (width != NULL)
        *width = kSeqTotalWidth;
    if (height != NULL)
        *height = kSeqPreferredHeight;
}

int CDragDropView::HitTestCell(CPoint client) const
{
    CPoint scroll = m_hWnd != NULL ? GetScrollPosition() : CPoint(0, 0);
    return seqHitTestCell(client.x + scroll.x, client.y + scroll.y, m_nCellCount);
}

int CDragDropView::CellToItem(int cell) const
{
    return m_pItems != NULL ? seqCellToItem(*m_pItems, m_nMode, cell, m_nCellCount) : -1;
}

int CDragDropView::ItemToCell(int item) const
{
    return m_pItems != NULL ? seqItemToCell(*m_pItems, m_nMode, item) : -1;
}

// ---------------------------------------------------------------------------------------------
// Undo, edits and applying.

void CDragDropView::PushUndoStep()
{
    UndoEntry* entry = undoNewEntry(m_pUndoRing);
    if (entry == NULL)
        return;
    undoSnapshotCopyLists(entry, m_pElementCopy, m_pStitchCopy);
    undoPush(m_pUndoRing, entry);
    undoFreeEntry(entry);
}

void CDragDropView::EditDone()
{
    RebuildItems();
    ++m_nUndoCount;
    m_nRedoCount = 0;
    Invalidate(TRUE);
}

// Exchanges the copies with the ring's step (undo) or the step above it (redo). False, with the
// copies and counters as they were, when the ring has no such step.
static bool exchangeCopies(UndoRing* ring, bool undo, CDudList*& elements, CDudList*& stitches)
{
    UndoEntry* entry = NULL;
    bool can = undo ? undoCanUndo(ring, &entry) : undoCanRedo(ring, &entry);
    if (!can || entry == NULL || !(entry->flags & kUndoLists)) {
        undoFreeEntry(entry);
        return false;
    }
    entry->elements = elements;
    entry->stitches = stitches;
    if ((undo ? undoUndo(ring, entry) : undoRedo(ring, entry)) != 0) {
        entry->elements = entry->stitches = NULL;
        undoFreeEntry(entry);
        return false;
    }
    elements = entry->elements;
    stitches = entry->stitches;
    entry->elements = entry->stitches = NULL;
    undoFreeEntry(entry);
    return true;
}

void CDragDropView::Undo()
{
    if (!exchangeCopies(m_pUndoRing, true, m_pElementCopy, m_pStitchCopy))
        return;
    m_bHasCopies = 1;
    RebuildItems();
    Invalidate(TRUE);
    ++m_nRedoCount;
    --m_nUndoCount;
}

void CDragDropView::Redo()
{
    if (!exchangeCopies(m_pUndoRing, false, m_pElementCopy, m_pStitchCopy))
        return;
    m_bHasCopies = 1;
    RebuildItems();
    Invalidate(TRUE);
    --m_nRedoCount;
    ++m_nUndoCount;
}

void CDragDropView::ChangeColor(int colour)
{
    if (!HasItems())
        return;
    PushUndoStep();
    SyncItems();
    for (const SeqItem& item : *m_pItems)
        if (item.visible && item.selected)
            static_cast<CElement*>(static_cast<CObject*>(item.object))
                ->ChangeColor(std::min(std::max(colour, 0), 31));
    EditDone();
}

void CDragDropView::ToggleEndTrim()
{
    if (!HasItems())
        return;
    SyncItems();
    if (!seqAnyVisibleSelected(*m_pItems))
        return;
    PushUndoStep();
    for (const SeqItem& item : *m_pItems)
        if (item.visible && item.selected)
            ToggleStitchEndTrim(asStitch(static_cast<CObject*>(item.object)));
    EditDone();
}

void CDragDropView::DeleteSelected()
{
    if (!HasItems())
        return;
    PushUndoStep();
    if (m_nMode != kSeqModeBlocks)
        for (const SeqItem& item : *m_pItems)
            if (!item.visible)
                static_cast<CElement*>(static_cast<CObject*>(item.object))->SetSelected(FALSE);
    DeleteSelectedStitchObjects(this, m_pStitchCopy);
    EditDone();
}

// The history refers to the copies it was made from: copies taken afresh start a new one.
static void clearRing(UndoRing*& ring)
{
    undoDestroyRing(ring);
    ring = undoCreateRing(20);
    undoSetReleaseCallback(ring, ReleaseUndoSnapshot);
}

bool CDragDropView::StoreInDocument()
{
    CZuvoDoc* doc = document();
    // Copies that do not stand for the whole design would lose the document's objects.
    if (doc == NULL || !m_bHasCopies)
        return false;
    CDudList* outlines = doc->GetEleList();
    if (m_pElementCopy == NULL && outlines != NULL && !outlines->IsEmpty())
        return false;
    if (m_nUndoCount > 0) {
        doc->SetModified(1);
        doc->PushUndo(0, kUndoLists);
    }
    CDudList* oldStitches = doc->SwapStitchList(m_pStitchCopy);
    CDudList* oldElements = doc->SwapElementList(m_pElementCopy);
    m_pStitchCopy = NULL;
    m_pElementCopy = NULL;
    // The selection group borrows elements of the old list: it is made again before they go.
    doc->RebuildSelection();
    DeleteObjectList(oldStitches);
    DeleteObjectList(oldElements);
    // The view goes on over copies of what the document now holds.
    CopyDocumentLists();
    clearRing(m_pUndoRing);
    RebuildItems();
    return true;
}

void CDragDropView::ApplyOrDiscardChanges(bool apply)
{
    if (apply) {
        StoreInDocument();
    } else {
        CopyDocumentLists();
        clearRing(m_pUndoRing);
        RebuildItems();
        Invalidate(TRUE);
    }
    m_nUndoCount = 0;
    m_nRedoCount = 0;
    if (CZuvoDoc* doc = document())
        doc->RebuildSelection();
}

void CDragDropView::ApplyChanges()
{
    StoreInDocument();
}

void CDragDropView::ReloadFromCopies()
{
    RebuildItems();
    clearRing(m_pUndoRing);
    m_nUndoCount = 0;
    m_nRedoCount = 0;
    Invalidate(TRUE);
}

void CDragDropView::SetLists(CDudList* elements, CDudList* stitches)
{
    FreeItems();
    DeleteCopies();
    m_pElementCopy = elements;
    m_pStitchCopy = stitches;
    m_bHasCopies = elements != NULL || stitches != NULL ? 1 : 0;
    BuildItems();
}

// ---------------------------------------------------------------------------------------------
// Painting.

void CDragDropView::OnDraw(CDC* /*pDC*/)
{
    if (m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    HDC screen = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(screen);
    delete m_pBackBitmap;
    m_pBackBitmap = new CBitmap;
    m_pBackBitmap->Attach(::CreateCompatibleBitmap(screen, std::max<int>(client.Width(), 1),
                                                   std::max<int>(client.Height(), 1)));
    HGDIOBJ old = ::SelectObject(memory, m_pBackBitmap->m_hObject);
    CDC dc;
    dc.Attach(memory);
    RenderCells(&dc, client);
    dc.Detach();
    ::BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, screen);
}

void CDragDropView::RenderCells(CDC* dc, const CRect& client)
{
    HDC hdc = dc->GetSafeHdc();
    ::PatBlt(hdc, 0, 0, client.Width(), client.Height(), WHITENESS);
    if (!HasItems())
        return;
    CStiThumbBitmap thumb;
    if (!thumb.Create(kSeqThumb, kSeqThumb, kThumbBackground))
        return;
    CPoint scroll = GetScrollPosition();
    SeqCellRange range = seqVisibleCellRange(scroll.y, client.Height(), m_nCellCount);
    CRectD* world = m_bFitToDesign && m_pDesignFrame != NULL ? m_pDesignFrame->GetBoundingBox() : NULL;
    HDC thumbDC = ::CreateCompatibleDC(hdc);
    for (int cell = range.first; cell <= range.last; ++cell) {
        int x = kSeqMargin + (cell % kSeqColumns) * kSeqPitchX - scroll.x;
        int y = range.originY + ((cell - range.first) / kSeqColumns) * kSeqPitchY;
        bool dropTarget = false;
        if (m_nMode == kSeqModeBlocks) {
            CDudList members;
            for (const SeqItem& item : *m_pItems)
                if (item.block == cell)
                    members.AddTail(static_cast<CObject*>(item.object));
            thumb.DrawList(&members, world);
            members.RemoveAll();
            dropTarget = m_nDropTarget == cell;
        } else {
            int item = CellToItem(cell);
            if (item < 0)
                continue;
            thumb.DrawObject(static_cast<CElement*>(static_cast<CObject*>((*m_pItems)[item].object)), world);
            dropTarget = m_nDropTarget == item;
        }
        HGDIOBJ previous = ::SelectObject(thumbDC, thumb.m_hObject);
        ::BitBlt(hdc, x, y, kSeqThumb, kSeqThumb, thumbDC, 0, 0, SRCCOPY);
        ::SelectObject(thumbDC, previous);
        DrawCellFrameAndLabel(dc, x, y, cell, dropTarget,
                              seqCellSelected(*m_pItems, m_nMode, cell, m_nCellCount));
    }
    ::DeleteDC(thumbDC);
}

void CDragDropView::DrawCellFrameAndLabel(CDC* dc, int x, int y, int cell, bool dropTarget, bool selected)
{
    COLORREF frame = RGB(255, 255, 255), text = RGB(0, 0, 0);
    if (dropTarget) {
        frame = kDropColour;
        text = RGB(255, 255, 255);
    } else if (selected) {
        frame = ::GetSysColor(COLOR_HIGHLIGHT);
        text = RGB(255, 255, 255);
    }
    HDC hdc = dc->GetSafeHdc();
    HBRUSH brush = ::CreateSolidBrush(frame);
    for (int d = 2; d <= 4; ++d) {
        RECT ring = {x - d, y - d, x + kSeqThumb + d, y + kSeqThumb + d};
        ::FrameRect(hdc, &ring, brush);
    }
    RECT band = {x + 3, y + 132, x + 125, y + 148};
    ::FillRect(hdc, &band, brush);
    ::DeleteObject(brush);

    char label[128];
    char single[64], range[64];
    if (m_nMode == kSeqModeBlocks) {
        LoadStringDefault(kLabelSingleTrim, single, sizeof single, "%d T (%ld)");
        LoadStringDefault(kLabelRangeTrim, range, sizeof range, "%d-%d T (%ld)");
        seqBlockLabel(label, sizeof label, seqBlockInfo(*m_pItems, cell), single, range);
    } else {
        LoadStringDefault(kLabelItemTrim, single, sizeof single, "%d T (%d)");
        int item = CellToItem(cell);
        if (item < 0)
            return;
        seqItemLabel(label, sizeof label, (*m_pItems)[item], single);
    }
    HGDIOBJ oldFont = ::SelectObject(hdc, uiGetDialogFont());
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldText = ::SetTextColor(hdc, text);
    ::DrawTextA(hdc, label, -1, &band, DT_CENTER);
    ::SetTextColor(hdc, oldText);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Mouse.

void CDragDropView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click takes the keys from the host's other controls (the mode box keeps its own).
    if (::GetFocus() != m_hWnd)
        SetFocus();
    m_nDragState = 0;
    s_downPoint = point;
    s_gesture.pendingToggle = -1;
    m_nDropTarget = -1;
    int hit = CellToItem(HitTestCell(point));
    if (!HasItems())
        return;
    SyncItems();
    seqButtonDown(*m_pItems, m_nMode, hit, modeKeys(nFlags), &s_gesture);
    WriteSelection();
    Invalidate(FALSE);
}

void CDragDropView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nDragState == 2) {
        StopAutoScroll();
        ::ReleaseCapture();
        if (m_nDropTarget != -1)
            MoveSelectionToDropTarget();
        m_nDragState = 0;
        return;
    }
    if (m_nDragState != 0 || !HasItems())
        return;
    SyncItems();
    seqButtonUp(*m_pItems, m_nMode, CellToItem(HitTestCell(point)), modeKeys(nFlags), &s_gesture);
    WriteSelection();
    Invalidate(FALSE);
}

void CDragDropView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON)) {
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        return;
    }
    if (m_nDragState == 0) {
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        if (!HasItems())
            return;
        SyncItems();
        if (!seqAnyVisibleSelected(*m_pItems) && HitTestCell(s_downPoint) < 0)
            return;
        if (std::abs(point.x - s_downPoint.x) > 2 || std::abs(point.y - s_downPoint.y) > 2) {
            seqSelectPending(*m_pItems, m_nMode, &s_gesture);
            WriteSelection();
            m_nDragState = 1;
        }
        return;
    }
    if (m_nDragState == 1) {
        SetCapture();
        m_nDragState = 2;
        return;
    }
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_CARRY));
    ::SetCursor(cursor != NULL ? cursor : ::LoadCursor(NULL, IDC_ARROW));
    int target = CellToItem(HitTestCell(point));
    if (target != m_nDropTarget) {
        m_nDropTarget = target;
        Invalidate(FALSE);
    }
    CRect client;
    GetClientRect(&client);
    if (point.y < client.top)
        StartAutoScroll(1);
    else if (point.y > client.bottom)
        StartAutoScroll(2);
    else
        StopAutoScroll();
}

void CDragDropView::StartAutoScroll(int dir)
{
    if (m_nTimer == 0)
        m_nTimer = static_cast<int>(SetTimer(kAutoScrollTimer, kAutoScrollPeriod, NULL));
    m_nScrollDir = dir;
}

void CDragDropView::StopAutoScroll()
{
    if (m_nTimer != 0)
        KillTimer(kAutoScrollTimer);
    m_nTimer = 0;
    m_nScrollDir = 0;
}

void CDragDropView::OnTimer(UINT_PTR nIDEvent)
{
    if (m_nDragState != 2 || nIDEvent != kAutoScrollTimer || m_pItems == NULL) {
        Default();
        return;
    }
    m_nDropTarget = seqScrollTarget(*m_pItems, m_nMode, m_nDropTarget, m_nScrollDir, m_nCellCount);
    if (m_nScrollDir == 1)
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    else if (m_nScrollDir == 2)
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    Invalidate(FALSE);
}

void CDragDropView::MoveSelectionToDropTarget()
{
    if (!HasItems())
        return;
    SyncItems();
    int anchor = -1;
    std::vector<int> order = seqDropOrder(*m_pItems, m_nMode, m_nDropTarget, &anchor);
    Invalidate(FALSE);
    s_gesture.anchor = anchor;
    s_gesture.pendingToggle = -1;
    m_nDragState = 0;
    m_nDropTarget = -1;
    CommitItemOrder(order);
}

void CDragDropView::CommitItemOrder(const std::vector<int>& order)
{
    PushUndoStep();
    std::vector<CObject*> objects;
    for (int k : order)
        objects.push_back(static_cast<CObject*>((*m_pItems)[k].object));
    m_pStitchCopy->RemoveAll();
    for (CObject* object : objects)
        m_pStitchCopy->AddTail(object);
    EditDone();
}

// ---------------------------------------------------------------------------------------------
// Context menu, keys and commands.

void CDragDropView::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    CPoint screen;
    ::GetCursorPos(&screen);
    ShowContextMenu(screen);
}

void CDragDropView::ShowContextMenu(CPoint screen)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SEQUENCE_VIEW_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL)
        return;
    char text[200];
    for (int i = 0; i < 6; ++i)
        if (LoadStringBuf(IDS_SEQ_UNDO + i, text, sizeof text) > 0 && text[0] != 0)
            popup->ModifyMenu(kMenuTexts[i], MF_BYCOMMAND | MF_STRING, kMenuTexts[i], text);
    popup->EnableMenuItem(ID_EDIT_UNDO,
                          MF_BYCOMMAND | (undoCanUndo(m_pUndoRing, NULL) ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(ID_EDIT_REDO,
                          MF_BYCOMMAND | (undoCanRedo(m_pUndoRing, NULL) ? MF_ENABLED : MF_GRAYED));
    bool anySelected = false;
    if (HasItems()) {
        SyncItems();
        UINT fit = m_bFitToDesign ? kSeqCmdFitObjects : kSeqCmdFitDesign;
        LoadStringDefault(fit, text, sizeof text, m_bFitToDesign ? "Fit to Objects" : "Fit to Design");
        popup->ModifyMenu(kSeqCmdFitObjects, MF_BYCOMMAND | MF_STRING, fit, text);
        int with = 0, without = 0;
        for (const SeqItem& item : *m_pItems)
            if (item.visible && item.selected)
                (item.endsTrim ? with : without)++;
        anySelected = with + without > 0;
        UINT trim = !anySelected   ? kTrimNoSelection
                    : with == 0    ? kTrimNone
                    : without == 0 ? kTrimAll
                                   : kTrimMixed;
        LoadStringDefault(trim, text, sizeof text, "Trim");
        popup->ModifyMenu(kSeqCmdToggleTrim, MF_BYCOMMAND | MF_STRING | (anySelected ? 0 : MF_GRAYED),
                          kSeqCmdToggleTrim, text);
    } else {
        popup->EnableMenuItem(3, MF_BYPOSITION | MF_GRAYED);
        popup->EnableMenuItem(5, MF_BYPOSITION | MF_GRAYED);
    }
    HMENU colours = NULL;
    if (anySelected && m_pView != NULL) {
        delete m_pColorMenu;
        m_pColorMenu = new CColorMenu(kSeqCmdColorBase);
        m_pColorMenu->Build(m_pView->GetColorTable());
        colours = m_pColorMenu->GetMenuHandle();
        LoadStringDefault(IDS_SEQ_UNDO + 5, text, sizeof text, "Change Color");
        popup->ModifyMenu(kSeqCmdColorPopup, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(colours),
                          text);
    } else {
        popup->EnableMenuItem(kSeqCmdColorPopup, MF_BYCOMMAND | MF_GRAYED);
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    // The colour menu's popups are its own: take them out before the menu goes.
    HMENU handle = popup->GetSafeHmenu();
    for (int i = ::GetMenuItemCount(handle) - 1; colours != NULL && i >= 0; --i)
        if (::GetSubMenu(handle, i) == colours)
            ::RemoveMenu(handle, static_cast<UINT>(i), MF_BYPOSITION);
    delete m_pColorMenu;
    m_pColorMenu = NULL;
    menu.DestroyMenu();
}

LRESULT CDragDropView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_F5) {
            RefreshFilter();
            return 0;
        }
        break;
    case WM_INITMENUPOPUP:
        if (m_pColorMenu != NULL && reinterpret_cast<HMENU>(wParam) == m_pColorMenu->GetMenuHandle() &&
            m_pItems != NULL) {
            int used[32];
            int count = 0;
            for (const SeqItem& item : *m_pItems)
                if (item.visible && item.selected && count < 32 &&
                    std::find(used, used + count, item.colour) == used + count)
                    used[count++] = item.colour;
            if (count > 0)
                m_pColorMenu->CheckItems(used, count);
        }
        break;
    }
    return CScrollView::WindowProc(message, wParam, lParam);
}

BOOL CDragDropView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == 0 && id >= kSeqCmdColorBase && id < kSeqCmdColorBase + 32) {
        ChangeColor(static_cast<int>(id - kSeqCmdColorBase));
        return TRUE;
    }
    switch (id) {
    case ID_EDIT_UNDO:
        Undo();
        return TRUE;
    case ID_EDIT_REDO:
        Redo();
        return TRUE;
    case kSeqCmdFitObjects:
        m_bFitToDesign = 0;
        Invalidate(TRUE);
        return TRUE;
    case kSeqCmdFitDesign:
        m_bFitToDesign = 1;
        Invalidate(TRUE);
        return TRUE;
    case kSeqCmdToggleTrim:
        ToggleEndTrim();
        return TRUE;
    case kSeqCmdRefresh:
        RefreshFilter();
        return TRUE;
    }
    return CScrollView::OnCommand(wParam, lParam);
}
