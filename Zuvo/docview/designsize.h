// Changing a design's width and height as one undo step: the design data record's size, the
// document's frame guide, the view's size and the background image's placement, and optionally the
// objects (kept, moved so that the content stays centred, or scaled with the design).
//
// The requested size is first clamped to the design sizes the record accepts (10..5000 mm per
// side), so that the record, the frame guide and the view always agree; a size that is not a
// number changes nothing. The placement arithmetic is in output/core/resizeplace.h.
#pragma once

class CDudList;
class CPointD;
class CZuvoDoc;

// Smallest and largest side of a design in millimetres.
constexpr float kDesignSideMin = 10.0f;
constexpr float kDesignSideMax = 5000.0f;

// Gives the document the size width x height mm (each side clamped to 10..5000). scale: the
// objects and the background image scale with the design; centre: they move by half the change,
// so that the content stays centred (centre wins when both are set); neither: the objects stay and
// the background image keeps its place on the design, cut where the design shrinks (an image left
// without pixels is removed). One undo step. 0; -1 without a design record or for a side that is
// not a number (nothing changes then).
int ChangeDesignSize(CZuvoDoc* doc, float width, float height, int scale, int centre);

// ChangeDesignSize with centring on and scaling off (the vector import enlarges a design with it).
int ChangeDesignSizeCentred(CZuvoDoc* doc, float width, float height);

// Transforms every object of the list by one matrix: the scaling by (scaleX, scaleY) about centre
// when a centre is given, then the move by offset when one is given. 1 when a non-empty list was
// transformed, 0 for a null or empty list.
int TransformElementList(CDudList* list, const CPointD* offset, double scaleX, double scaleY,
                         const CPointD* centre);
