// The vector artwork tree: a five-level tree of plain records, design > group > object > contour >
// stroke, whose leaves are shapes held as a stroke type and control points (artpoints.h). Text set
// in a TrueType font becomes one group with an object per character, a contour per glyph contour
// and a stroke per outline piece; the lettering code walks the strokes and turns them into engine
// outlines, then frees the tree.
//
// Records are zero-filled allocations (calloc) freed with free. The siblings of one parent form a
// circular list (clist.h) through the CircNode that opens every record below the design; each
// container holds its child count, first child (the ring's head), current child and the box of its
// children. The current-child pointers are kept by the editing operations (artedit.h); append,
// insert and remove leave them alone.
//
// Ownership: a design owns its groups, a group its objects, an object its contours, a contour its
// strokes, a stroke its three point arrays. Parent and current pointers only refer. Removing a
// child hands it to the caller; a child is linked under one parent at a time, so append and insert
// refuse a child that still has a parent (and an anchor of another parent), and remove refuses a
// child of another parent. Copies come without a parent.
//
// Boxes are (left, top, right, bottom) = (min x, min y, max x, max y). A stroke's box is derived
// from its display points (the flattened outline, artgeom.h); appending widens the parent's box by
// the child's, from whatever box the parent holds ((0, 0, 0, 0) when new) until an update
// recomputes it from the children.
//
// Results: 0 for success and small positive codes for failure, unless a pointer is returned (null
// for failure). Null records are accepted everywhere: free and list operations return 1, updates
// and walks do nothing.
#pragma once

#include "artwork/artpoints.h"
#include "engine/geometry/rectops.h"
#include "engine/geometry/vec3.h"
#include "engine/records/clist.h"
#include "engine/records/rect.h"

#include <cstdint>

struct ArtContour;
struct ArtObject;
struct ArtGroup;
struct ArtDesign;

// Stroke types (how each is flattened, picked and transformed: artgeom.h, artpick.h).
enum : uint8_t {
    ART_POLYLINE = 1,       // the vertices
    ART_CURVE = 2,          // smooth curve through the points
    ART_RECTANGLE = 3,      // two opposite corners, placed by the matrix
    ART_ELLIPSE = 4,        // two opposite corners of its box, placed by the matrix
    ART_FIXED_BOX = 5,      // two opposite corners, never transformed
    ART_ARC = 6,            // start, a point on the arc, end
    ART_BSPLINE = 7,        // control polygon of a cubic B-spline
    ART_ELLIPTIC_ARC = 8,   // two box corners, then the start and end points; placed by the matrix
    ART_PINNED_BSPLINE = 9, // control polygon whose first and last points are the curve's ends
};

struct ArtStroke {
    CircNode link;       // siblings in the contour's ring
    ArtContour* parent;  // owning contour; null while unlinked
    uint8_t type;        // ART_* stroke type
    ArtPoints* points;   // control points, kind 0; owned
    Matrix3F matrix;     // placement, identity when created
    uint8_t mark;        // selection mark: 0 unmarked, nonzero marked
    uint8_t displayKind; // kind of the display points (0 after flattening)
    ArtPoints* display;  // the flattened outline; owned, null until flattened
    RectF box;           // box of the display points
    uint8_t deviceValid; // 1 when the device points follow the current canvas mapping
    ArtPoints* device;   // kind-1 canvas coordinates; owned, null until mapped
    uint8_t colour;      // palette index
    uint8_t red, green, blue;
    int16_t penWidth, penHeight; // drawing pen; 0 and 1 draw one-pixel lines
};

// Contour flag bits: all three fill the strokes' outlines as one polygon (glyph contours); bit 2
// makes a filled contour; bit 1 makes it solid for inside picking.
enum : uint16_t {
    ART_CONTOUR_FILLED = 0x04,
    ART_CONTOUR_SOLID = 0x02,
    ART_CONTOUR_GLYPH = 0x07,
};

struct ArtContour {
    CircNode link;
    ArtObject* parent;
    int32_t count;
    ArtStroke* first;
    ArtStroke* current;
    RectF box;
    uint16_t flags;
    uint8_t colour; // fill colour
};

struct ArtObject {
    CircNode link;
    ArtGroup* parent;
    int32_t count;
    ArtContour* first;
    ArtContour* current;
    RectF box;
    uint16_t flags;       // bit 0: the contours are filled together
    int16_t leftBearing;  // A width of the character
    int32_t glyphWidth;   // B width
    int16_t rightBearing; // C width; A + B + C is the advance
    uint16_t code;        // character code
    uint16_t reserved;    // 0
    uint8_t colour;
};

struct ArtGroup {
    CircNode link;
    ArtDesign* parent;
    int32_t count;
    ArtObject* first;
    ArtObject* current;
    RectF box;
    uint8_t colour;
};

constexpr uint32_t kArtDesignMagic = 0x1A4E5344u; // "DSN" and 0x1A
constexpr int16_t kArtDesignVersion = 262;

struct ArtDesign {
    uint32_t magic;  // kArtDesignMagic once set up for a file image
    int16_t version; // kArtDesignVersion
    int32_t count;
    ArtGroup* first;
    ArtGroup* current;
    RectF box;
    uint8_t flattenSteps;  // points per curve span when the whole design is flattened
    RectF window;          // artwork rectangle shown on a canvas
    EngRect device;        // canvas rectangle it maps to
    float xScale, yScale;  // canvas units per artwork unit
    int16_t colourCount;   // palette entries in use
    uint8_t palette[768];  // RGB triples
    uint32_t mappingFlags; // bit 2: y is divided by the aspect when mapped
    double aspect;
};

// Called for each stroke of a walk with the caller's value; the result is ignored.
typedef int (*ArtStrokeFn)(ArtStroke* stroke, void* user);

// New zero-filled records (a stroke gets the identity matrix; a design's magic, version and
// flatten steps stay 0). Null when memory is short.
ArtStroke* artStrokeNew();
ArtContour* artContourNew();
ArtObject* artObjectNew();
ArtGroup* artGroupNew();
ArtDesign* artDesignNew();

// Free the record with everything it owns (the record is not unlinked from its parent). 1 for
// null, else 0.
int32_t artStrokeFree(ArtStroke* stroke);
int32_t artContourFree(ArtContour* contour);
int32_t artObjectFree(ArtObject* object);
int32_t artGroupFree(ArtGroup* group);
int32_t artDesignFree(ArtDesign* design);

// Append puts the child at the end, insert after follows the anchor (the end for a null anchor),
// insert before precedes it (first for a null anchor); each counts the child, sets its parent and
// widens the parent's box by the child's. 1 for a null parent or child, a child that has a parent
// or an anchor of another parent.
int32_t artContourAppend(ArtContour* contour, ArtStroke* stroke);
int32_t artObjectAppend(ArtObject* object, ArtContour* contour);
int32_t artGroupAppend(ArtGroup* group, ArtObject* object);
int32_t artDesignAppend(ArtDesign* design, ArtGroup* group);
int32_t artContourInsertAfter(ArtContour* contour, ArtStroke* stroke, ArtStroke* anchor);
int32_t artObjectInsertAfter(ArtObject* object, ArtContour* contour, ArtContour* anchor);
int32_t artGroupInsertAfter(ArtGroup* group, ArtObject* object, ArtObject* anchor);
int32_t artDesignInsertAfter(ArtDesign* design, ArtGroup* group, ArtGroup* anchor);
int32_t artContourInsertBefore(ArtContour* contour, ArtStroke* stroke, ArtStroke* anchor);
int32_t artObjectInsertBefore(ArtObject* object, ArtContour* contour, ArtContour* anchor);
int32_t artGroupInsertBefore(ArtGroup* group, ArtObject* object, ArtObject* anchor);
int32_t artDesignInsertBefore(ArtDesign* design, ArtGroup* group, ArtGroup* anchor);

// Unlinks the child without freeing it, clears its parent and counts it off; the box stays. 1 for
// a null argument, a parent whose count is not positive or a child of another parent.
int32_t artContourRemove(ArtContour* contour, ArtStroke* stroke);
int32_t artObjectRemove(ArtObject* object, ArtContour* contour);
int32_t artGroupRemove(ArtGroup* group, ArtObject* object);
int32_t artDesignRemove(ArtDesign* design, ArtGroup* group);

// Deep copies. A stroke copy always has its control points; depth 1 or more adds the display
// points, depth 2 the device points. A container copy copies each child at the same depth and
// appends the copies that succeeded. Null on failure (the partial copy freed).
ArtStroke* artStrokeCopy(const ArtStroke* stroke, int32_t depth);
ArtContour* artContourCopy(const ArtContour* contour, int32_t depth);
ArtObject* artObjectCopy(const ArtObject* object, int32_t depth);
ArtGroup* artGroupCopy(const ArtGroup* group, int32_t depth);
ArtDesign* artDesignCopy(const ArtDesign* design, int32_t depth);

// As the copies, but only marked strokes are copied; a container left without children is freed
// and gives null.
ArtContour* artContourCopyMarked(const ArtContour* contour, int32_t depth);
ArtObject* artObjectCopyMarked(const ArtObject* object, int32_t depth);
ArtGroup* artGroupCopyMarked(const ArtGroup* group, int32_t depth);
ArtDesign* artDesignCopyMarked(const ArtDesign* design, int32_t depth);

// Recompute the boxes of the record and everything below it, bottom up: a stroke's from its
// display points (the empty box without them), a container's as the union of its children's (a
// container without children keeps its box). 0.
int32_t artStrokeUpdateBox(ArtStroke* stroke);
int32_t artContourUpdateBox(ArtContour* contour);
int32_t artObjectUpdateBox(ArtObject* object);
int32_t artGroupUpdateBox(ArtGroup* group);
int32_t artDesignUpdateBox(ArtDesign* design);

// Box of the strokes below the record chosen by which (0 unmarked, 1 marked, 2 all), from their
// stored boxes; the empty box when none is chosen. 0.
enum : int32_t { ART_UNMARKED = 0, ART_MARKED = 1, ART_ALL = 2 };
int32_t artContourMarkedBox(const ArtContour* contour, RectF* box, int32_t which);
int32_t artObjectMarkedBox(const ArtObject* object, RectF* box, int32_t which);
int32_t artGroupMarkedBox(const ArtGroup* group, RectF* box, int32_t which);
int32_t artDesignMarkedBox(const ArtDesign* design, RectF* box, int32_t which);

// Calls fn(stroke, user) for every stroke below the record, children in list order for their
// stored count, level by level. 0.
int32_t artContourForEachStroke(ArtContour* contour, ArtStrokeFn fn, void* user);
int32_t artObjectForEachStroke(ArtObject* object, ArtStrokeFn fn, void* user);
int32_t artGroupForEachStroke(ArtGroup* group, ArtStrokeFn fn, void* user);
int32_t artDesignForEachStroke(ArtDesign* design, ArtStrokeFn fn, void* user);

// The empty box (3.4028235e38, 3.4028235e38, -3.4028235e38, -3.4028235e38).
RectF artEmptyBox();
// The next and previous sibling in the parent's ring.
ArtStroke* artStrokeNext(const ArtStroke* stroke);
ArtContour* artContourNext(const ArtContour* contour);
ArtObject* artObjectNext(const ArtObject* object);
ArtGroup* artGroupNext(const ArtGroup* group);
ArtStroke* artStrokePrev(const ArtStroke* stroke);
ArtContour* artContourPrev(const ArtContour* contour);
ArtObject* artObjectPrev(const ArtObject* object);
ArtGroup* artGroupPrev(const ArtGroup* group);
