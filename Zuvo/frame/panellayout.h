// Panel layouts: where the user left the main frame's bars, the main window's placement and
// whether the design windows show their rulers, kept in one program-wide store of twelve
// placement records (slot i holds id 11 + i) and one binary registry value.
//
// Ids: 11 main window (show state 1 normal, 2 minimized, 3 maximized; rectangle only when
// normal), 12 rulers flag, 13 main tool box, 14 tool box A, 15 tool box C, 16 colour bar, 17 tool
// box B, 18 status bar, 19 stitch tool bar, 20 plain option bar, 21 a reserved panel carried over
// unchanged, 22 lettering option bar. A record whose id byte differs from its slot's is absent.
//
// The store is loaded at start-up (layoutRestore), kept up to date by the captures (bar
// replacement, the frame's close, the child frames' destruction) and written by the
// application's shut-down (layoutSave). Every failure falls back silently to the defaults.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CMainFrame;
class CControlBar;

#pragma pack(push, 1)
struct PanelPlacement {
    uint8_t id;
    int16_t left, top, right, bottom; // screen pixels
    uint8_t dock;                     // 0 top, 1 bottom, 2 left, 3 right, 4..7 floating aligned so
    uint8_t visible;                  // visible flag, or the main window's show state
};
#pragma pack(pop)
static_assert(sizeof(PanelPlacement) == 11, "a placement record is 11 bytes");

enum {
    kLayoutFirstId = 11,
    kLayoutRecordCount = 12,
    kLayoutValueSize = 152, // header 20 bytes, twelve records
    kLayoutHeaderSize = 20,
    kLayoutVersion = 17,
    kLayoutMaxValue = 1024,
    kLayoutOneRow = 1024, // the floating option-bar width that means one row
};

enum PanelId {
    kPanelMainWindow = 11,
    kPanelRulers = 12,
    kPanelMainToolBox = 13,
    kPanelToolBoxA = 14,
    kPanelToolBoxC = 15,
    kPanelColorBar = 16,
    kPanelToolBoxB = 17,
    kPanelStatusBar = 18,
    kPanelStitchBar = 19,
    kPanelOptionBar = 20,
    kPanelReserved = 21,
    kPanelFontOptionBar = 22,
};

// The stored value, as bytes. ------------------------------------------------------------------

// The checksum over the first `length` bytes: bytes at even offsets as they are, bytes at odd
// offsets inverted (255 - byte), the checksum field (bytes 6..9) counted as zero.
uint32_t layoutChecksum(const uint8_t* value, size_t length);
// The 152-byte value of the store, checksum included.
void layoutBuildValue(uint8_t value[kLayoutValueSize]);
// Takes the records and the floating width from a stored value when it is usable: its size
// at least 152 and at most 1024 bytes, header size 20, version 17, a covered length of 152 up to
// the value's size, a matching checksum and a record count of 1..12. 1 when taken; otherwise 0
// and the store holds only the defaults.
int layoutParseValue(const uint8_t* value, size_t size);

// The store. ----------------------------------------------------------------------------------

// Clears the store and sets the defaults: main window maximized, rulers hidden.
void layoutSetDefaults();
// The record of an id (11..22), null for another id; present when its id byte matches.
PanelPlacement* layoutRecord(int id);
bool layoutHasRecord(int id);
int layoutGetFloatWidth();
// The rulers flag of the design windows: 1 when record 12 is present with a non-zero flag.
int layoutGetRulerFlag();
void layoutSaveRulerFlag(int flag);

// Reads the registry value into the store (defaults when it is missing or unusable).
void layoutLoad();
// Writes the store as the registry value; errors are ignored.
void layoutSave();
// The key under HKEY_LOCAL_MACHINE: the application key and "\WindowPos".
const char* layoutGetKeyPath();

// The main frame. ----------------------------------------------------------------------------

// Start-up: layoutLoad, then layoutApply, when the frame's window exists.
void layoutRestore(CMainFrame* frame);
// Places the main window, shows the status bar and docks the panels by the store; a record that
// cannot be applied, or no panel applied at all, gives the default arrangement.
void layoutApply(CMainFrame* frame);
// The frame's close: the main window, the panels and the status bar into the store.
void layoutCaptureAll(CMainFrame* frame);
// The default arrangement: maximized, every bar shown and docked in its default place.
void layoutResetArrangement(CMainFrame* frame);

// One panel: the bar of the id, or null (ids without a bar, or a bar the frame does not hold).
CControlBar* layoutPanelBar(CMainFrame* frame, int id);
// 1 when the record was applied; 0 without bar, window or record.
int layoutApplyPanel(CMainFrame* frame, int id);
void layoutCapturePanel(CMainFrame* frame, int id);
void layoutCaptureMainWindow(CMainFrame* frame);
void layoutApplyMainWindow(CMainFrame* frame);
void layoutCaptureStatusBar(CMainFrame* frame);
void layoutApplyStatusBar(CMainFrame* frame);

// Around a replacement of the stitch tool bar and of the option bar.
void layoutCaptureStitchBar(CMainFrame* frame);
void layoutApplyStitchBar(CMainFrame* frame);
void layoutCaptureOptionBar(CMainFrame* frame);
void layoutApplyOptionBar(CMainFrame* frame);
// The option bar docked at the top after the main tool box (when both are there and visible).
void layoutDockOptionBarDefault(CMainFrame* frame);
