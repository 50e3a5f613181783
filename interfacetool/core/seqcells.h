// The sewing-sequence view's arithmetic, over plain item records: colour blocks, the display-mode
// filters, the cell grid (hit testing, visible range, scroll height), the selection gestures of the
// mouse, the new order a drop gives, and the cell labels. The view fills one item per stitch
// object (its facts: colour, family, type, selection, points, end trim) and applies what comes back
// to the objects. The gesture state (anchor, pending Ctrl-click) is the caller's record.
#pragma once

#include <cstddef>
#include <vector>

#include "Zuvo/res/stringids.h"

// Display modes; the ids are also the string ids of their names.
enum : int {
    kSeqModeBlocks = IDS_SEQ_MODE_BLOCKS,     // one cell per colour block
    kSeqModeAll = IDS_SEQ_MODE_ALL,           // every stitch object
    kSeqModeSelected = IDS_SEQ_MODE_SELECTED, // the objects selected when the mode was entered or refreshed
    kSeqModeManual = IDS_SEQ_MODE_MANUAL,
    kSeqModeFill = IDS_SEQ_MODE_FILL,
    kSeqModeRadial = IDS_SEQ_MODE_RADIAL,
    kSeqModeLine = IDS_SEQ_MODE_LINE,
};
constexpr int kSeqModeCount = 7;
extern const int kSeqModes[kSeqModeCount];

// Cell grid, logical pixels of the scroll view.
constexpr int kSeqMargin = 6;
constexpr int kSeqPitchX = 137;
constexpr int kSeqPitchY = 156;
constexpr int kSeqColumns = 5;
constexpr int kSeqThumb = 128;
constexpr int kSeqClickHeight = 150;
constexpr int kSeqTotalWidth = 691;
constexpr int kSeqPageHeight = 468;
constexpr int kSeqPreferredHeight = 474;

struct SeqItem {
    void* object;   // the stitch object (the caller's)
    int index;      // position in the stitch list when the items were built
    int visible;    // set by the filter
    int block;      // colour-block number
    int colour;     // colour index
    int family;     // stitch family (1000 manual, 1010 fill, 1030 radial, 1050 line, ...)
    int type;       // stitch type
    int selected;   // the object is selected
    int selectable; // selecting it takes (an unselectable object stays unselected)
    int mark;       // member of the set of mode kSeqModeSelected
    long points;    // knot count
    int endsTrim;   // the object ends with a trim
};

// Selection gesture state kept between clicks.
struct SeqGesture {
    int anchor;        // item or block of the last plain or Ctrl click
    int pendingToggle; // item or block of an unresolved Ctrl-click, -1 none
};

// Blocks numbered from 0 in order, the number rising at every colour change.
void seqAssignBlocks(std::vector<SeqItem>& items);
// Whether an object of the family and type shows in a filtering mode (kSeqModeManual to
// kSeqModeLine).
bool seqModeShows(int mode, int family, int type);
// Sets the visible flags for the mode and gives the cell count. In mode kSeqModeSelected a mode other
// than prevMode takes the selection as the marks; otherwise the marks give the visibility.
int seqApplyFilter(std::vector<SeqItem>& items, int mode, int prevMode);
// Rows of the grid for a cell count (at least one) and the scroll height.
int seqRows(int cellCount);
int seqScrollHeight(int cellCount);

// The cell at a logical point, -1 off the cells or at or beyond cellCount.
int seqHitTestCell(int x, int y, int cellCount);
// The logical origin of a cell.
void seqCellOrigin(int cell, int* x, int* y);
// Cell n to the list position of the n-th visible item (mode kSeqModeBlocks: unchanged); -1 outside.
int seqCellToItem(const std::vector<SeqItem>& items, int mode, int cell, int cellCount);
// Item position to its cell (mode kSeqModeBlocks: unchanged); -1 out of range or hidden.
int seqItemToCell(const std::vector<SeqItem>& items, int mode, int item);

struct SeqCellRange {
    int first, last; // last < first when nothing is shown
    int originY;     // client y of the first drawn row
};
SeqCellRange seqVisibleCellRange(int scrollY, int clientHeight, int cellCount);

struct SeqBlockInfo {
    int block;
    int first, last; // list positions, -1 when the block has no objects
    long total;      // points
    int anySelected;
    int anyTrim;
};
SeqBlockInfo seqBlockInfo(const std::vector<SeqItem>& items, int block);

// Whether the cell is drawn selected: its item's object, or in mode kSeqModeBlocks any object of the
// block.
bool seqCellSelected(const std::vector<SeqItem>& items, int mode, int cell, int cellCount);

// Key flags of the mouse gestures.
enum : int {
    kSeqShift = 1,
    kSeqCtrl = 2,
};
// Button down on the item or block hit (-1 none): the selection and gesture follow the selection
// table. The caller clears the pending toggle and has checked that items exist.
void seqButtonDown(std::vector<SeqItem>& items, int mode, int hit, int keys, SeqGesture* gesture);
// Button up without a drag on the item or block under the cursor (-1 none).
void seqButtonUp(std::vector<SeqItem>& items, int mode, int hit, int keys, SeqGesture* gesture);
// Selects the objects of a pending Ctrl-click when a drag starts.
void seqSelectPending(std::vector<SeqItem>& items, int mode, const SeqGesture* gesture);
// Whether a visible item is selected.
bool seqAnyVisibleSelected(const std::vector<SeqItem>& items);

// The item order after dropping the selection on the target item (block in mode kSeqModeBlocks): list
// positions in their new order. *anchor takes the new anchor.
std::vector<int> seqDropOrder(const std::vector<SeqItem>& items, int mode, int target, int* anchor);

// The drop target after one auto-scroll step up (dir 1) or down (dir 2).
int seqScrollTarget(const std::vector<SeqItem>& items, int mode, int target, int dir, int cellCount);

// Writes format into out (size bytes, always ended) with %d, %i, %u and %ld taking the values in
// turn (0 once they run out) and %% a percent sign; any other conversion is copied as it stands.
void seqFormatInts(char* out, size_t size, const char* format, const long* values, int count);

// The label of a cell. trimFormat is the loaded string for the trimmed cases (blocks: of a single
// object 18258, of several 18259, singleTrimFormat; items: 18260).
void seqBlockLabel(char* out, size_t size, const SeqBlockInfo& info, const char* singleTrimFormat,
                   const char* rangeTrimFormat);
void seqItemLabel(char* out, size_t size, const SeqItem& item, const char* trimFormat);
