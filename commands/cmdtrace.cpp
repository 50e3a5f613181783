/*
 * Turns the edges of one colour in the placed background image into design elements, one click at
 * a time. The constructor copies the placed pixels and works out where they lie in the design; a
 * click reads the palette index at the pointer and hands the copy to the edge tracer. The contours
 * that come back pass through MakeTracedElement, which converts their points to design millimetres
 * and leaves contours of mixed point kinds to BuildContourElement. The finished outlines wait in a
 * temporary list, so the undo step is pushed after it is known that something was found and before
 * the document changes.
 */
#include "commands/cmdtrace.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "commands/cmdcolorreduce.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/edgetrace.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_SERIAL(CCmd3TraceImageEdge, CCmd3, 1)

namespace
{
const unsigned kUndoLists = 8;
const WORD kThroughKnots = 0x0004;

// The two polyline types become one outline whatever the kinds of their points; the two contour
// types are split into pieces by point kind.
enum : int {
    kOpenPolyline = 1005,
    kClosedPolyline = 1006,
    kOpenContour = 1007,
    kClosedContour = 1008,
};

void freeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

CPointD* copyPoints(const CPointD* points, int n)
{
    CPointD* copy = new CPointD[n];
    for (int i = 0; i < n; i++)
        copy[i] = points[i];
    return copy;
}

// The piece of one run of points of the same kind, or null for a kind that makes none.
CElement* makePiece(unsigned kind, const CPointD* points, int n)
{
    if (kind == 0)
        return new CPly(copyPoints(points, n), n);
    if (kind != 1 && kind != 2)
        return NULL;
    CCurve* curve = new CCurve;
    // The kind decides how the curve is generated, so it is set before the knots.
    curve->SetKind(kind == 2 ? (WORD)(curve->GetKind() | kThroughKnots)
                             : (WORD)(curve->GetKind() & ~kThroughKnots));
    curve->SetKnots(n, copyPoints(points, n));
    return curve;
}
} // namespace

CCmd3TraceImageEdge::CCmd3TraceImageEdge()
    : pixels(NULL), imageWidth(0), imageHeight(0), imageLeft(0), imageBottom(0), sourceWidth(0),
      sourceHeight(0)
{
}

// Delegating first gives every field a value, so the early returns below leave a null pixel
// pointer, which OnLButtonDown refuses and the destructor can free.
CCmd3TraceImageEdge::CCmd3TraceImageEdge(CZuvoView* owner) : CCmd3TraceImageEdge()
{
    CCmd3::Attach(owner);
    if (view == NULL)
        return;
    PlacedBackImage placed;
    if (OpenPlacedBackImage(this, &placed) != 0) {
        view->Refresh();
        return;
    }
    CZuvoDoc* doc = view->GetDocument();
    pixels = CopyPlacedPixels(doc, placed);
    if (pixels == NULL)
        return;
    // Pixels times 1000 over pixels per metre gives millimetres: 800 pixels at 4000 per metre are
    // 200 mm.
    imageWidth = (float)(placed.targetWidth * 1000.0 / placed.resolutionX);
    imageHeight = (float)(placed.targetHeight * 1000.0 / placed.resolutionY);
    imageLeft = (float)(placed.targetX * 1000.0 / placed.resolutionX);
    // The image counts down from the top and the design counts up from the bottom. With a design
    // height of 400, targetY 400, targetHeight 800 and resolution 4000, the lower edge lies at 400
    // - 300 = 100 mm.
    imageBottom =
        (float)(placed.designHeight - (placed.targetY + placed.targetHeight) * 1000.0 / placed.resolutionY);
    sourceWidth = placed.sourceWidth;
    sourceHeight = placed.sourceHeight;
}

CCmd3TraceImageEdge::~CCmd3TraceImageEdge()
{
    std::free(pixels);
    pixels = NULL;
    if (view != NULL)
        view->SetViewMode(0);
}

short CCmd3TraceImageEdge::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (pixels == NULL || doc == NULL)
        return -1;
    PlacedBackImage placed;
    int px = 0, py = 0;
    if (ReadPlacedBackImage(doc, &placed) != 0 || PlacedPixelAt(placed, p, &px, &py) != 0)
        return -1;
    // The copy holds the placed part as it was when the command started.
    if (px >= sourceWidth || py >= sourceHeight)
        return -1;
    // Rows follow one another without padding: with sourceWidth 200, pixel (5, 3) is byte 605. The
    // cast keeps the product from overflowing int.
    int value = pixels[(size_t)py * sourceWidth + px];
    int colour = view->GetCurrentColor();

    ItemList* contours = NULL;
    {
        CWaitCursor wait;
        int error = 0;
        // The size goes in as hundredths of a millimetre, the unit in which the contour points
        // come back: 200 mm is passed as 20000.
        contours = traceImageEdges(pixels, sourceWidth, sourceHeight, value, (int)(imageWidth * 100),
                                   (int)(imageHeight * 100), (int16_t)colour, &error);
    }
    if (contours == NULL)
        return -1;
    CDudList* list = new CDudList;
    for (PathNode* node = (PathNode*)listFirst(contours, NULL); node != NULL;
         node = (PathNode*)listNext(contours, NULL))
        MakeTracedElement(list, node->path);
    // The outlines were built from converted copies of the points, so the contours can go now.
    nodeListFree(contours, freeNode);
    if (list->IsEmpty()) {
        delete list;
        return -1;
    }
    int count = (int)list->GetCount();
    char message[100];
    std::snprintf(message, sizeof message,
                  count == 1 ? "Auto tracing completed, %d object found"
                             : "Auto tracing completed, %d objects found",
                  count);
    doc->PushUndo(0, kUndoLists);
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        doc->AddElement((CElement*)list->GetNext(pos));
    // The elements now belong to the document, so the list is emptied before it is deleted.
    list->RemoveAll();
    delete list;
    view->Refresh();
    ShowPromptText(message);
    return 1;
}

int CCmd3TraceImageEdge::MakeTracedElement(CDudList* list, const Path* contour)
{
    if (list == NULL || contour == NULL || contour->points == NULL || contour->count <= 0)
        return -1;
    int n = contour->count;
    CPointD* points = new CPointD[n];
    // Hundredths of a millimetre down from the image's top-left corner, to design millimetres.
    for (int i = 0; i < n; i++) {
        PathPoint point = contour->points[i];
        // With imageHeight 200 and imageBottom 100, a point at y 5000 lands at 200 - 50 + 100 =
        // 250 mm, and y 0 at the image's top edge, 300 mm.
        points[i] = CPointD(0.01 * point.x + imageLeft, imageHeight - 0.01 * point.y + imageBottom);
    }
    CElement* element = NULL;
    switch (contour->type) {
    case kOpenPolyline:
        // The polyline and the polygon take the array over; the contour branch works on copies, so
        // there it is freed here, as it is for an unknown type.
        element = new CPly(points, n);
        break;
    case kClosedPolyline:
        element = new CPlygon(points, n);
        break;
    case kOpenContour:
    case kClosedContour:
        element = BuildContourElement(points, contour->points, n, contour->type == kClosedContour);
        delete[] points;
        break;
    default:
        delete[] points;
        break;
    }
    if (element == NULL)
        return -1;
    element->SetColor(view != NULL ? view->GetCurrentColor() : 0);
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc != NULL)
        element->SetLayer(doc->GetCurrentLayer());
    element->DeleteAttachedList();
    // Picking and the frame tests read the cached box.
    element->ComputeBoundingBox();
    list->AddTail(element);
    return 0;
}

CElement* CCmd3TraceImageEdge::BuildContourElement(const CPointD* points, const PathPoint* pathPoints, int n,
                                                   BOOL closed)
{
    if (points == NULL || pathPoints == NULL || n <= 0)
        return NULL;
    CDudList* pieces = new CDudList;
    for (int start = 0; start < n;) {
        // Kinds 0 0 1 1 1 0 give the runs 0-1, 2-4 and 5, so three pieces. Neighbouring runs share
        // no point, and a run may be a single point.
        int end = start + 1;
        while (end < n && pathPoints[end].kind == pathPoints[start].kind)
            end++;
        if (CElement* piece = makePiece(pathPoints[start].kind, points + start, end - start))
            pieces->AddTail(piece);
        start = end;
    }
    if (pieces->IsEmpty()) {
        delete pieces;
        return NULL;
    }
    if (pieces->GetCount() == 1) {
        CElement* piece = (CElement*)pieces->RemoveHead();
        delete pieces;
        if (!closed)
            return piece;
        // When the piece has no closed form, the open piece is returned instead, so a closed
        // contour can still yield an open outline.
        CElement* compound = piece->ToClosed();
        if (compound == NULL)
            return piece;
        delete piece;
        return compound;
    }
    // The compound takes the list over with its pieces.
    if (closed)
        return new CClsCompound(pieces);
    return new CCompound(pieces);
}
