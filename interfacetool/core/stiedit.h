// The window-free rules of the stitch editing view and its entry and exit point window: which
// rows the view lists and what each row may do, how its rows scroll, when an edited copy counts as
// changed, the design-area test and the fitting of a rebuilt lettering after Apply, which stitch
// types the type popup offers a row, and the point window's arithmetic (design area in a
// thumbnail, millimetres to scroll pixels and back, picking a mark, bringing a zoom rectangle to
// the client's proportion, zooming, scrolling and the visible area it shows on the thumbnail).
//
// Plain records and functions, no state; pixel rectangles are (left, top, right, bottom) with y
// pointing down, design rectangles in millimetres with y pointing up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixRect {
    int left, top, right, bottom;
};

inline bool operator==(const PixRect& a, const PixRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- Rows of the stitch editing view ----

// What the view knows of one stitch object of its list when it builds the rows.
struct StiRowSource {
    uint8_t listed;    // its sequence-view item is visible and the object is selected
    uint8_t editable;  // its points and parameters may be edited
    uint8_t manual;    // a manual stitch object
    uint8_t frameMove; // a frame-move object
    uint8_t melco;     // a Melco fill
    uint8_t lettering; // a lettering stitch object (not a multi-part fill)
    int memberCount;   // members of a multi-part fill's member group; 0 for any other object
};

// One row: the object at `index` of the stitch list, or one member of a multi-part fill.
struct StiRowPlan {
    int index; // position of the object in the stitch list
    int part;  // -1 no part; 0 the multi-part object itself (first row); i >= 1 its member i
    uint8_t editable, typeChangeable, pointWindow;
};

// The rows of a list in list order. *someNotEditable (optional) becomes 1 when a listed object is
// not editable (the view then tells the user).
std::vector<StiRowPlan> stiEditPlanRows(const std::vector<StiRowSource>& objects, int* someNotEditable);

// Rows shown at once, and the height of one row's slot in pixels.
constexpr int kStiEditVisibleRows = 5;
constexpr int kStiEditRowHeight = 90;

// The first visible row after a scroll code (SB_LINEUP 0, SB_LINEDOWN 1, SB_PAGEUP 2, SB_PAGEDOWN 3,
// SB_THUMBPOSITION 4 with its 32-bit thumb position, others unchanged), kept within
// 0 .. rowCount - 5.
int stiEditScrollRow(int code, int first, int thumb, int rowCount);

// ---- Edits ----

// An entry or exit point counts as moved when it moved more than this, in square millimetres.
constexpr double kStiEditPointMoveSq = 0.1;
bool stiEditPointsMoved(double entrySquaredDistance, double exitSquaredDistance);

// The lettering bar's choice against the lettering's own font: true when a rebuild would change
// nothing (the same face, case aside, and both TrueType with the same bold and italic, or both
// embroidery fonts). Kind 0..3: 0 and 1 TrueType, 2 and 3 embroidery font.
bool stiEditFontUnchanged(const char* oldName, bool oldTrueType, bool oldBold, bool oldItalic,
                          const char* newName, int kind, int bold, int italic);

// The design-area test after a regeneration: the object's box (top the larger y) encloses the
// whole design frame (0, 0)-(width, height), every edge of the frame on or inside the box.
bool stiEditBoxCoversDesign(double left, double top, double right, double bottom, double width,
                            double height);

// Fitting a rebuilt lettering into the design area with a margin of 0.5 mm: scale (about the box
// centre) when that differs from 1 by more than 0.0005, then shift; both 0 / 1 when nothing to do.
struct LetterFit {
    double scale;  // 1 when no scaling is needed
    double dx, dy; // shift after the scaling, 0 when within 0.0005
};
constexpr double kLetterFitMargin = 0.5;
// True when the box (top the larger y) lies inside the design frame, with the frame's tolerance.
bool stiEditBoxInsideDesign(double left, double top, double right, double bottom, double width,
                            double height);
LetterFit stiEditFitLettering(double left, double top, double right, double bottom, double width,
                              double height);

// ---- Stitch type popup of a row ----

// The lettering codes the popup treats apart.
constexpr int kStiFamilyLettering = 1070;
constexpr int kStiRadialLetteringType = 1071;

// Whether the popup enables a group or type command id for a row: a lettering row offers only the
// lettering group and, of its types, ID_STITCH_LETTERING_RADIAL alone for radial lettering (type 1071), else
// ID_STITCH_LETTERING_FILL to ID_STITCH_LETTERING_LINE and ID_STITCH_LETTERING_MOTIF_LINE; any other row
// offers every group but lettering.
bool stiEditPopupEnables(bool letteringRow, bool radialLettering, int id);

// Popup sides of the tool bars (right 64, left 16, up 32, down 128).
constexpr int kPopRight = 64, kPopLeft = 16, kPopUp = 32, kPopDown = 128;
// The side of an option bar's variants popup: a bar of fewer columns than rows opens right when
// its left edge lies left of the view's middle, else left; otherwise up when its top lies below the
// middle, else down.
int stiEditVariantSide(int buttons, int barRows, int barLeft, int barTop, int viewWidth, int viewHeight);

// ---- Entry and exit point window ----

constexpr double kPointPixelsPerMm = 96.0 / 25.4;
constexpr double kPointMaxZoom = 32.0;
// The design extent in pixels at zoom 1 stays within 1 .. this, the scroll extent within 1 .. the
// int range GDI and the scroll bars take.
constexpr double kPointMaxDesignExtent = 1.0e6;
constexpr int kPointMaxScrollExtent = 0x3FFFFFFF;

// The design area T in an 80 x 80 thumbnail: (3, 3, 77, 77) with the shorter side brought to the
// design's proportion; a size that is not positive and finite gives (3, 3, 77, 77).
PixRect stiEditDesignArea(double width, double height);

struct PointView {
    double designW, designH; // design size in millimetres (0 when not positive and finite)
    double zoom;             // 1 .. 32
    double extentX, extentY; // design extent at zoom 1 in pixels (1 .. kPointMaxDesignExtent)
    int scrollX, scrollY;    // scroll extent: trunc(extent x zoom + 0.5), clamped
};

// A view of the design at zoom 1; a size that is not positive and finite gives extents of 1.
PointView pointViewMake(double width, double height);
// Sets the zoom (kept within 0 < zoom <= 32) and the scroll extents with it.
void pointViewSetZoom(PointView* view, double zoom);
// Millimetres to scroll pixels: trunc(x zoom k), trunc((H - y) zoom k) (a millionth of a pixel
// forgiven), kept within the int range.
void pointViewToPixels(const PointView& view, double x, double y, int* px, int* py);
// Scroll pixels back to millimetres.
void pointViewToDesign(const PointView& view, int px, int py, double* x, double* y);
// Whether a design point lies in the design frame (0..W, 0..H).
bool pointViewInDesign(const PointView& view, double x, double y);

// A click picks a mark within 1 pixel across and 2 up or down of it.
bool pointMarkHit(int px, int py, int markX, int markY);

// R (normalised) brought to the client's proportion (client width / height) from its own width and
// height: the side that is relatively too short grows; at least 1 pixel each way.
PixRect pointFitToClient(PixRect r, int clientW, int clientH);

// Zooming the window to a rectangle of scroll pixels. The result: whether anything changed, the
// new zoom and scroll positions (the design point of R's top-left corner comes to the client's
// top-left corner).
struct PointZoom {
    bool changed;
    double zoom;
    int scrollX, scrollY; // extents at the new zoom
    int posX, posY;       // new scroll positions
};
PointZoom pointZoomTo(const PointView& view, PixRect r, int clientW, int clientH);

// The rectangle of scroll pixels that stands for the visible area V of the thumbnail: each edge of
// V - 3 scaled by scroll extent / size of T.
PixRect pointRectFromVisible(const PointView& view, PixRect visible, PixRect designArea);

// The visible area V on the thumbnail for scroll positions and the client size; T itself when an
// extent is not positive.
PixRect pointVisibleArea(const PointView& view, PixRect designArea, int posX, int posY, int clientW,
                         int clientH);

// A scroll position after a scroll code (SB_LINEUP 0 .. SB_THUMBPOSITION 4, others unchanged), with
// the 32-bit thumb position, kept within 0 .. max(0, extent - client).
int pointScrollPosition(int code, int pos, int thumb, int client, int extent);
