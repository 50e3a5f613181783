// Panel layouts: the store, its registry value and its application to the main frame.
#include "Zuvo/frame/panellayout.h"

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/services/datafolders.h"
#include "interfacetool/tbstitch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

const char kValueName[] = "Window Position Layout";

// Saved and loaded as one block of bytes: twelve packed records of 11 bytes make 132, which with
// the 20-byte header gives the 152 bytes of the stored value. Changing the record's layout changes
// the stored format.
PanelPlacement store[kLayoutRecordCount];
// Used for the plain option bar only; the other floating bars get their width from their own
// rectangle in layoutApplyPanel.
int floatWidth = kLayoutOneRow;

// Default dock codes of ids 11..22.
const uint8_t kDefaultDock[kLayoutRecordCount] = {0, 0, 0, 2, 2, 1, 1, 0, 0, 0, 0, 0};

// Stored-value header fields.
enum { kAtHeaderSize = 0, kAtVersion = 2, kAtChecksum = 6, kAtCount = 10, kAtTotal = 12, kAtFloat = 14 };

// The fields are put together byte by byte, low byte first, because the 32-bit ones sit at offsets
// 2 and 6, where a direct read would be misaligned.
uint16_t get16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}
// Each byte is widened before the shift; as a plain int, a top byte of 128 or more shifted by 24
// would reach the sign bit.
uint32_t get32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void put16(uint8_t* p, unsigned v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

// Coordinates are cut to 16 bits, so only values from -32768 to 32767 survive; dock and visible
// are cut to one byte.
PanelPlacement makeRecord(int id, const CRect& rect, int dock, int visible)
{
    PanelPlacement r;
    r.id = (uint8_t)id;
    r.left = (int16_t)rect.left;
    r.top = (int16_t)rect.top;
    r.right = (int16_t)rect.right;
    r.bottom = (int16_t)rect.bottom;
    r.dock = (uint8_t)dock;
    r.visible = (uint8_t)visible;
    return r;
}

CRect recordRect(const PanelPlacement& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

// Indexed by dock codes 0 to 3. This table, kAlignments and the side computed in
// layoutCapturePanel must keep the same order: top, bottom, left, right.
const UINT kDockBarIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                             AFX_IDW_DOCKBAR_RIGHT};
// Indexed by the dock code less 4, so a floating code of 6 gives the left alignment.
const DWORD kAlignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// A bar that is not a CToolBar gives 0, which makes any positive client height count as more than
// two rows of buttons in the callers' tests.
int barButtonHeight(CControlBar* bar)
{
    if (!bar->IsKindOf(RUNTIME_CLASS(CToolBar)))
        return 0;
    return HIWORD(((CToolBar*)bar)->GetToolBarCtrl().GetButtonSize());
}

// Accepts a null pointer, so callers can pass the optional bars without a test of their own.
bool isWindow(CWnd* wnd)
{
    return wnd != NULL && wnd->m_hWnd != NULL && ::IsWindow(wnd->m_hWnd);
}

// The lettering bars (the lettering tool's and the selection's) have a panel of their own.
bool isFontBar(CControlBar* bar)
{
    return bar != NULL &&
           (bar->IsKindOf(RUNTIME_CLASS(COptBarFont)) || bar->IsKindOf(RUNTIME_CLASS(COptBarSelFnt)));
}

// The option bar's panel: 22 for the lettering bars, 20 for a plain one.
int optionPanelId(CMainFrame* frame)
{
    // Without an option bar this gives the plain bar's id, since isFontBar is false for null.
    return isFontBar(frame->m_pOptionBar) ? kPanelFontOptionBar : kPanelOptionBar;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The stored value

uint32_t layoutChecksum(const uint8_t* value, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i++) {
        // The field counts as zero, so the sum is the same before and after it is filled in. Its
        // odd offsets 7 and 9 still add 255 each.
        uint8_t b = i >= kAtChecksum && i < kAtChecksum + 4 ? 0 : value[i];
        // For example, a header that starts with the bytes 20 and 0 adds 20 + 255 = 275. Inverting
        // the odd bytes makes a swap of two unequal neighbours change the sum, and an all-zero
        // block does not sum to zero.
        sum += (i & 1) ? (uint32_t)(255 - b) : b;
    }
    return sum;
}

void layoutBuildValue(uint8_t value[kLayoutValueSize])
{
    // Bytes 16 to 19 of the header have no field and stay zero, but the checksum covers them.
    memset(value, 0, kLayoutValueSize);
    put16(value + kAtHeaderSize, kLayoutHeaderSize);
    put32(value + kAtVersion, kLayoutVersion);
    put16(value + kAtCount, kLayoutRecordCount);
    put16(value + kAtTotal, kLayoutValueSize);
    put16(value + kAtFloat, (unsigned)floatWidth);
    memcpy(value + kLayoutHeaderSize, store, sizeof store);
    // Must come last, because the sum covers the other header fields and all the records.
    put32(value + kAtChecksum, layoutChecksum(value, kLayoutValueSize));
}

int layoutParseValue(const uint8_t* value, size_t size)
{
    // Done before any test, so each early return leaves the defaults rather than the previous
    // store.
    layoutSetDefaults();
    // The records and the checksum lie within the first 152 bytes, so a shorter value or a
    // covered length outside 152..size is not used.
    if (value == NULL || size < kLayoutValueSize || size > kLayoutMaxValue)
        return 0;
    // The covered length may be smaller than the value's size; bytes after it are ignored. The
    // test against size below keeps the checksum from reading past the buffer.
    size_t total = get16(value + kAtTotal);
    if (get16(value + kAtHeaderSize) != kLayoutHeaderSize || get32(value + kAtVersion) != kLayoutVersion ||
        total < kLayoutValueSize || total > size)
        return 0;
    if (layoutChecksum(value, total) != get32(value + kAtChecksum))
        return 0;
    // The count is only checked for its range. All twelve slots are copied whatever it says, and
    // the id byte in each slot decides whether that record is present.
    int count = get16(value + kAtCount);
    if (count < 1 || count > kLayoutRecordCount)
        return 0;
    memcpy(store, value + kLayoutHeaderSize, sizeof store);
    floatWidth = get16(value + kAtFloat);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The store

void layoutSetDefaults()
{
    // Zero id bytes mark the slots as absent, since valid ids start at 11. The panels therefore
    // have no record after this, which leads layoutApply to the default arrangement.
    memset(store, 0, sizeof store);
    floatWidth = kLayoutOneRow;
    store[kPanelMainWindow - kLayoutFirstId] =
        makeRecord(kPanelMainWindow, CRect(0, 0, 0, 0), 0, SW_SHOWMAXIMIZED);
    store[kPanelRulers - kLayoutFirstId] = makeRecord(kPanelRulers, CRect(0, 0, 0, 0), 0, 0);
}

PanelPlacement* layoutRecord(int id)
{
    if (id < kLayoutFirstId || id >= kLayoutFirstId + kLayoutRecordCount)
        return NULL;
    return &store[id - kLayoutFirstId];
}

bool layoutHasRecord(int id)
{
    // The range is checked first, so an id outside 11 to 22 gives false.
    PanelPlacement* r = layoutRecord(id);
    return r != NULL && r->id == id;
}

int layoutGetFloatWidth()
{
    return floatWidth;
}

int layoutGetRulerFlag()
{
    return layoutHasRecord(kPanelRulers) && layoutRecord(kPanelRulers)->visible != 0 ? 1 : 0;
}

// Changes the store only; the flag reaches the registry with the next layoutSave.
void layoutSaveRulerFlag(int flag)
{
    *layoutRecord(kPanelRulers) = makeRecord(kPanelRulers, CRect(0, 0, 0, 0), 0, flag ? 1 : 0);
}

const char* layoutGetKeyPath()
{
    // One static buffer is shared by all calls and rewritten each time, so the caller must not
    // free it. A path longer than 299 characters is cut.
    static char key[300];
    snprintf(key, sizeof key, "%s\\WindowPos", pathGetAppKey());
    return key;
}

void layoutLoad()
{
    // Set first because the key may not open or the value may not be read, and both cases leave
    // without calling layoutParseValue.
    layoutSetDefaults();
    HKEY key;
    // Opens the key or creates it when missing, so even a load needs write access under
    // HKEY_LOCAL_MACHINE; without it the defaults stay.
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, layoutGetKeyPath(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                          NULL) != ERROR_SUCCESS)
        return;
    uint8_t value[kLayoutMaxValue];
    // In: the room in the buffer; out: the bytes read. A value over 1024 bytes makes the query
    // fail, which keeps the defaults.
    DWORD size = sizeof value;
    DWORD type = 0;
    LONG result = ::RegQueryValueExA(key, kValueName, NULL, &type, value, &size);
    ::RegCloseKey(key);
    if (result == ERROR_SUCCESS)
        layoutParseValue(value, size);
}

void layoutSave()
{
    uint8_t value[kLayoutValueSize];
    layoutBuildValue(value);
    HKEY key;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, layoutGetKeyPath(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                          NULL) != ERROR_SUCCESS)
        return;
    ::RegSetValueExA(key, kValueName, 0, REG_BINARY, value, sizeof value);
    ::RegCloseKey(key);
}

// ---------------------------------------------------------------------------------------------------------
// The main frame

CControlBar* layoutPanelBar(CMainFrame* frame, int id)
{
    switch (id) {
    case kPanelMainToolBox:
        return &frame->m_wndMainToolBox;
    case kPanelToolBoxA:
        return &frame->m_wndToolBoxA;
    case kPanelToolBoxC:
        return &frame->m_wndToolBoxC;
    case kPanelColorBar:
        return &frame->m_wndColorBar;
    case kPanelToolBoxB:
        return &frame->m_wndToolBoxB;
    case kPanelStitchBar:
        return frame->m_pStitchBar;
    case kPanelOptionBar:
        // Ids 20 and 22 share the one m_pOptionBar pointer, so at most one of them has a bar at a
        // time.
        return frame->m_pOptionBar != NULL && !isFontBar(frame->m_pOptionBar) ? frame->m_pOptionBar : NULL;
    case kPanelFontOptionBar:
        return isFontBar(frame->m_pOptionBar) ? frame->m_pOptionBar : NULL;
    default:
        return NULL; // the reserved panel's bar is never made
    }
}

void layoutRestore(CMainFrame* frame)
{
    if (!isWindow(frame))
        return;
    // Loading replaces the whole store, so captures made earlier and not saved would be lost.
    layoutLoad();
    layoutApply(frame);
}

void layoutApplyMainWindow(CMainFrame* frame)
{
    if (!layoutHasRecord(kPanelMainWindow)) {
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->UpdateWindow();
        return;
    }
    PanelPlacement* r = layoutRecord(kPanelMainWindow);
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth <= 0 || screenHeight <= 0) {
        screenWidth = 1024;
        screenHeight = 768;
    }
    CRect rect = recordRect(*r);
    // The window is moved, not resized. On a screen 1024 wide, a window from 900 to 1300 is
    // shifted by -276 to 624..1024. The shifted rectangle is then written back to the store.
    if (rect.left < 0)
        rect.OffsetRect(-rect.left, 0);
    else if (rect.right > screenWidth)
        rect.OffsetRect(screenWidth - rect.right, 0);
    if (rect.top < 0)
        rect.OffsetRect(0, -rect.top);
    else if (rect.bottom > screenHeight)
        rect.OffsetRect(0, screenHeight - rect.bottom);
    *r = makeRecord(kPanelMainWindow, rect, r->dock, r->visible);
    // The stored byte is passed on as the ShowWindow command. A maximized or minimized record
    // holds an empty rectangle, so the window is sized only for the other states.
    frame->ShowWindow(r->visible);
    // The record holds the window rectangle itself, so its sides are the width and height.
    if (r->visible != SW_SHOWMINIMIZED && r->visible != SW_SHOWMAXIMIZED)
        frame->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    frame->UpdateWindow();
}

void layoutApplyStatusBar(CMainFrame* frame)
{
    // Without a record the bar is shown; with one, only a flag of exactly 1 shows it.
    bool show = !layoutHasRecord(kPanelStatusBar) || layoutRecord(kPanelStatusBar)->visible == 1;
    if (isWindow(&frame->m_wndStatusBar))
        frame->ShowControlBar(&frame->m_wndStatusBar, show, FALSE);
}

int layoutApplyPanel(CMainFrame* frame, int id)
{
    CControlBar* bar = layoutPanelBar(frame, id);
    if (bar == NULL || !isWindow(bar) || !layoutHasRecord(id))
        return 0;
    const PanelPlacement& r = *layoutRecord(id);
    CRect rect = recordRect(r);
    if (r.dock <= 3)
        frame->DockControlBar(bar, kDockBarIds[r.dock], &rect);
    else {
        // The mask keeps the index within 0 to 3 for any stored byte.
        DWORD align = kAlignments[(r.dock - 4) & 3];
        if (id == kPanelOptionBar)
            bar->m_nMRUWidth = (UINT)floatWidth;
        else {
            // Estimates the height left for buttons under the caption, to tell a wrapped bar from
            // a single row. With a height of 90, a caption button height of 18 and buttons 24
            // high, 73 exceeds 48, so the bar gets its stored width plus one; otherwise it gets
            // the one-row width.
            int clientHeight = rect.Height() + 1 - ::GetSystemMetrics(SM_CYSIZE);
            bar->m_nMRUWidth =
                clientHeight > 2 * barButtonHeight(bar) ? (UINT)(rect.Width() + 1) : (UINT)kLayoutOneRow;
        }
        frame->FloatControlBar(bar, rect.TopLeft(), align);
        // LM_MRUWIDTH makes the toolbar wrap its buttons to the m_nMRUWidth set above, and
        // LM_COMMIT keeps the result.
        bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    }
    // The reserved and lettering panels are shown whatever their record says; the visible flag
    // counts for the others.
    BOOL show = r.visible != 0 || id == kPanelReserved || id == kPanelFontOptionBar;
    if (bar->IsKindOf(RUNTIME_CLASS(CDudTBar)))
        ((CDudTBar*)bar)->ShowBar(show);
    else
        frame->ShowControlBar(bar, show, FALSE);
    return 1;
}

void layoutApply(CMainFrame* frame)
{
    layoutApplyMainWindow(frame);
    layoutApplyStatusBar(frame);
    // Settles the frame and its status bar before any panel is placed against them.
    frame->RecalcLayout();
    static const int kPanels[] = {kPanelMainToolBox, kPanelToolBoxA, kPanelToolBoxC,
                                  kPanelColorBar,    kPanelToolBoxB, kPanelStitchBar};
    int applied = 0;
    // Goes dock by dock, docked places (0 to 3) before floating ones (4 to 7). A record with a
    // dock code of 8 or more is passed over.
    for (int dock = 0; dock < 8; dock++) {
        std::vector<int> ids;
        for (int id : kPanels)
            if (layoutHasRecord(id) && layoutRecord(id)->dock == dock)
                ids.push_back(id);
        // Bars on the top and bottom go in from the smallest top coordinate up, those on the sides
        // from the largest left coordinate down. Ties, and floating bars, keep the order of
        // kPanels.
        if (dock <= 1)
            std::stable_sort(ids.begin(), ids.end(),
                             [](int a, int b) { return layoutRecord(a)->top < layoutRecord(b)->top; });
        else if (dock <= 3)
            std::stable_sort(ids.begin(), ids.end(),
                             [](int a, int b) { return layoutRecord(a)->left > layoutRecord(b)->left; });
        for (int id : ids) {
            // The ids listed have a record, so a failure means the bar or its window is missing.
            // The whole arrangement is then reset, including panels already placed.
            if (!layoutApplyPanel(frame, id)) {
                layoutResetArrangement(frame);
                return;
            }
            applied++;
        }
    }
    // Reached with no panel placed after a load that gave only the defaults, for example on a
    // first start.
    if (applied == 0)
        layoutResetArrangement(frame);
}

void layoutCapturePanel(CMainFrame* frame, int id)
{
    PanelPlacement* slot = layoutRecord(id);
    if (slot == NULL)
        return;
    // Prepared as the answer for a bar without a window: its default dock, visible, with an empty
    // rectangle.
    PanelPlacement r = makeRecord(id, CRect(0, 0, 0, 0), kDefaultDock[id - kLayoutFirstId], 1);
    CControlBar* bar = layoutPanelBar(frame, id);
    if (bar == NULL) {
        // The option bars come and go, so a missing one keeps its last captured record, as the
        // reserved panel does; another missing bar gets the default record.
        if (id != kPanelOptionBar && id != kPanelReserved && id != kPanelFontOptionBar)
            *slot = r;
        return;
    }
    if (!isWindow(bar)) {
        *slot = r;
        return;
    }
    r.visible = (bar->GetStyle() & WS_VISIBLE) ? 1 : 0;
    DWORD style = bar->m_dwStyle;
    // The first alignment bit found decides, and right is what remains. The result is a dock code
    // from 0 to 3.
    int side = (style & CBRS_ALIGN_TOP)      ? 0
               : (style & CBRS_ALIGN_BOTTOM) ? 1
               : (style & CBRS_ALIGN_LEFT)   ? 2
                                             : 3;
    CRect rect;
    if (bar->IsFloating()) {
        // A floating bar sits in a dock bar whose parent is the small floating frame. That frame's
        // rectangle is stored, caption included, which is why the client height is worked out by
        // subtracting the caption button height.
        CWnd* floating = bar->m_pDockBar != NULL ? bar->m_pDockBar->GetParent() : NULL;
        if (isWindow(floating))
            floating->GetWindowRect(&rect);
        else {
            // No frame window to measure, so its left and top edges are estimated from the bar's
            // own rectangle.
            bar->GetWindowRect(&rect);
            rect.left -= 2;
            rect.top -= ::GetSystemMetrics(SM_CYSIZE);
        }
        r.dock = (uint8_t)(4 + side);
        if (id == kPanelOptionBar) {
            int clientHeight = rect.Height() + 1 - ::GetSystemMetrics(SM_CYSIZE);
            int button = barButtonHeight(bar);
            int buttonWidth = bar->IsKindOf(RUNTIME_CLASS(CToolBar))
                                  ? LOWORD(((CToolBar*)bar)->GetToolBarCtrl().GetButtonSize())
                                  : 0;
            // A bar in several rows gives its current wrap width. One in a single row resets to
            // one row only when it is clearly wider than the remembered width: with 200 remembered
            // and buttons 24 wide, a frame of 260 resets it to 1024, while one of 210 leaves 200.
            if (clientHeight > 2 * button)
                floatWidth = (int)bar->m_nMRUWidth;
            else if (rect.Width() > floatWidth + buttonWidth)
                floatWidth = kLayoutOneRow;
        }
    } else {
        bar->GetWindowRect(&rect);
        r.dock = (uint8_t)side;
    }
    *slot = makeRecord(id, rect, r.dock, r.visible);
}

void layoutCaptureMainWindow(CMainFrame* frame)
{
    PanelPlacement* slot = layoutRecord(kPanelMainWindow);
    // A maximized or minimized window's rectangle is not its normal one, so an empty rectangle is
    // stored with the state.
    if (frame->IsZoomed())
        *slot = makeRecord(kPanelMainWindow, CRect(0, 0, 0, 0), 0, SW_SHOWMAXIMIZED);
    else if (frame->IsIconic())
        *slot = makeRecord(kPanelMainWindow, CRect(0, 0, 0, 0), 0, SW_SHOWMINIMIZED);
    else {
        CRect rect;
        frame->GetWindowRect(&rect);
        *slot = makeRecord(kPanelMainWindow, rect, 0, SW_SHOWNORMAL);
    }
}

void layoutCaptureStatusBar(CMainFrame* frame)
{
    // A status bar without a window counts as visible, matching the default in
    // layoutApplyStatusBar.
    int visible =
        !isWindow(&frame->m_wndStatusBar) || (frame->m_wndStatusBar.GetStyle() & WS_VISIBLE) ? 1 : 0;
    *layoutRecord(kPanelStatusBar) = makeRecord(kPanelStatusBar, CRect(0, 0, 0, 0), 0, visible);
}

void layoutCaptureAll(CMainFrame* frame)
{
    layoutCaptureMainWindow(frame);
    // Brings the bars to their final positions before their rectangles are read.
    frame->RecalcLayout();
    for (int id :
         {kPanelMainToolBox, kPanelToolBoxA, kPanelToolBoxC, kPanelColorBar, kPanelToolBoxB, kPanelStitchBar})
        layoutCapturePanel(frame, id);
    // Only the kind of option bar now in use is captured; the record of the other kind stays as it
    // was.
    if (frame->m_pOptionBar != NULL)
        layoutCapturePanel(frame, optionPanelId(frame));
    layoutCapturePanel(frame, kPanelReserved);
    layoutCaptureStatusBar(frame);
}

void layoutDockOptionBarDefault(CMainFrame* frame)
{
    // Does nothing unless the main tool box is visible, because the option bar is placed relative
    // to it.
    if (frame->m_pOptionBar != NULL && isWindow(frame->m_pOptionBar) && isWindow(&frame->m_wndMainToolBox) &&
        (frame->m_wndMainToolBox.GetStyle() & WS_VISIBLE))
        frame->DockBarAfter(&frame->m_wndMainToolBox, frame->m_pOptionBar, AFX_IDW_DOCKBAR_TOP);
}

void layoutResetArrangement(CMainFrame* frame)
{
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    frame->RecalcLayout();
    CControlBar* bars[] = {&frame->m_wndMainToolBox, &frame->m_wndToolBoxA, &frame->m_wndToolBoxC,
                           &frame->m_wndColorBar,    &frame->m_wndToolBoxB, frame->m_pStitchBar};
    for (CControlBar* bar : bars)
        if (isWindow(bar))
            frame->ShowControlBar(bar, TRUE, FALSE);
    // A hidden option bar is left alone here; a visible one is taken out of its dock like the
    // rest.
    if (frame->m_pOptionBar != NULL && isWindow(frame->m_pOptionBar) &&
        (frame->m_pOptionBar->GetStyle() & WS_VISIBLE))
        frame->FloatControlBar(frame->m_pOptionBar, CPoint(2000, 0), CBRS_ALIGN_TOP);
    // Floating every bar first empties the docks, so the places below depend only on the order of
    // the docking calls and not on the old layout.
    for (CControlBar* bar : bars)
        if (isWindow(bar))
            frame->FloatControlBar(bar, CPoint(2000, 0), CBRS_ALIGN_TOP);
    frame->RecalcLayout();
    frame->DockControlBar(&frame->m_wndMainToolBox, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&frame->m_wndToolBoxA, AFX_IDW_DOCKBAR_LEFT);
    frame->DockControlBar(&frame->m_wndToolBoxC, AFX_IDW_DOCKBAR_LEFT);
    frame->DockControlBar(&frame->m_wndColorBar, AFX_IDW_DOCKBAR_BOTTOM);
    frame->DockControlBar(&frame->m_wndToolBoxB, AFX_IDW_DOCKBAR_BOTTOM);
    if (isWindow(frame->m_pStitchBar))
        frame->DockControlBar(frame->m_pStitchBar, AFX_IDW_DOCKBAR_TOP);
    // Needs the main tool box docked already, since the option bar goes in after it.
    layoutDockOptionBarDefault(frame);
    frame->DockLeftBars();
    frame->DockBottomBars();
}

void layoutCaptureStitchBar(CMainFrame* frame)
{
    layoutCapturePanel(frame, kPanelStitchBar);
}

void layoutApplyStitchBar(CMainFrame* frame)
{
    layoutApplyPanel(frame, kPanelStitchBar);
}

void layoutCaptureOptionBar(CMainFrame* frame)
{
    // Call while the old bar still exists: its class selects record 20 or 22. With no bar, the
    // stored record is left unchanged.
    layoutCapturePanel(frame, optionPanelId(frame));
}

void layoutApplyOptionBar(CMainFrame* frame)
{
    // Fails when this kind of bar has no record yet, as on its first use, and the bar then goes to
    // its default place.
    if (!layoutApplyPanel(frame, optionPanelId(frame)))
        layoutDockOptionBarDefault(frame);
}
