// Engine outline nodes into design elements, as the conversion of older stitch files and of
// engine designs makes them. Every engine point (x, y), in 0.1 mm with Y down, becomes the
// millimetre point (x / 10, (H - y) / 10), H being the flip height (the engine design height).
// Paths that cannot be translated are dropped with the level-3 developer trace; the caller owns
// the list and every element appended to it.
#pragma once

class CDudList;
struct DesignRecord;
struct PathNode;

// Converts the node's path into a new element appended to the list, by path type: 1005 a CPly,
// 1006 a CPlygon, 1007 and 1008 curve paths (one element when all points share one segment kind:
// 0 straight, 1 curve, 2 curve through its knots; else a CCompound / CClsCompound of open pieces
// cut where the kind changes), 1011 a CEllipse by its first two points, 1024 a CArc through its
// first three points (a CCurve through its knots when they lie on one line). The element's box is
// computed and it takes the path's colour when that is 0-31. 1, or 0 when nothing was made (a null
// argument, a path without points, a non-finite point, another type, too few points for an
// ellipse or an arc, a curve path of unknown segment kinds).
int convNodeToElementAt(double flipHeight, CDudList* list, PathNode* node);

// The same with the flip height taken from the record's design height; 0 for a null record.
int convNodeToElement(const DesignRecord* record, CDudList* list, PathNode* node);

// The level-3 developer trace of the conversions (untranslated paths, segment kinds and objects);
// a no-op until the program binds it. Null restores the no-op; the previous hook is returned.
typedef int (*ConvTraceFn)(const char* format, ...);
ConvTraceFn convSetTraceHook(ConvTraceFn hook);

// Source lines named by the trace: an untranslated path type, an unknown curve segment kind, an
// engine object that makes no stitch object.
enum { kConvTracePathType = 491, kConvTraceSegmentKind = 250, kConvTraceObject = 731 };
// Writes the conversions' trace for the line.
void convTrace(int line);
