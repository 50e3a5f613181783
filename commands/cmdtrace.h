// The image edge tracing command: a click into the placed background image takes the palette index
// under the pointer, the edges of that colour in the placed part are traced, and every contour
// becomes an outline (polyline, polygon, curve or compound) in the current colour on the current
// layer, all of one click in one undo step. The command stays for the next click.
//
// Ownership: the command owns its copy of the placed pixels (malloc).
#pragma once

#include "Zuvo/docview/cmd.h"

class CDudList;
struct Path;
struct PathPoint;

class CCmd3TraceImageEdge : public CCmd3
{
    DECLARE_SERIAL(CCmd3TraceImageEdge)
public:
    CCmd3TraceImageEdge();
    // Stitch mode; without a usable background image string 18113 as prompt with a beep and no
    // pixel copy; with one the image layer is shown and the placed part copied.
    explicit CCmd3TraceImageEdge(CZuvoView* owner);
    ~CCmd3TraceImageEdge() override;

    // Traces the colour under p and adds the outlines with the message of their count: 1; -1 when
    // there is no image, p lies outside it or nothing was traced (no message, no undo step).
    short OnLButtonDown(UINT flags, CPointD p) override;

    // Appends the outline of one traced contour (its points in 0.01 mm from the image's top-left
    // corner) to the list, in the view's colour on the document's layer: 0, or -1 for a contour
    // without points or of a type that is no outline.
    int MakeTracedElement(CDudList* list, const Path* contour);
    // The outline of n design points whose path points give their kinds: each run of one kind is
    // a piece (0 a polyline, 1 a curve around its knots, 2 a curve through them; other kinds are
    // left out). One piece is the outline (its closed form when closed), several a compound; null
    // when there is no piece. The points stay the caller's.
    static CElement* BuildContourElement(const CPointD* points, const PathPoint* pathPoints, int n,
                                         BOOL closed);

    unsigned char* pixels;         // owned: the placed part, rows of sourceWidth bytes
    float imageWidth, imageHeight; // the placed part in the design, mm
    float imageLeft, imageBottom;  // its lower left corner in the design, mm
    int sourceWidth, sourceHeight; // pixels of the copy
};
