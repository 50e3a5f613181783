// The metafile export of the element list.
#include "outputtool/export/wmfexport.h"

#include "Zuvo/services/designdoc.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/rows.h"
#include "platform/debuglog.h"
#include "platform/mfc/metafiledc.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <vector>

namespace
{
// Units in 16 bits at the largest number per inch.
const int kUnitsPerInch = 1000;
// Metafile records store coordinates as signed 16-bit numbers, so wmfUnitsOf fits the larger side
// of the frame to this value.
const int kLargestUnit = 32767;

// Cuts toward zero instead of rounding: 10 mm at 1000 units per inch is 393.7 and becomes 393.
int toUnits(double mm, int perInch)
{
    return (int)(mm * perInch / 25.4);
}

// Design y grows upward and metafile y downward, so y is subtracted from the frame height. With a
// height of 100 mm at 1000 units per inch (3937), y = 0 gives 3937 and y = 100 gives 0. Height and
// points go through the same cut in toUnits, so the top edge lands exactly on 0.
POINT mapPoint(double x, double y, const WmfUnits& units)
{
    POINT p = {toUnits(x, units.perInch), units.height - toUnits(y, units.perInch)};
    return p;
}

// Compares the class itself, so a derived class does not match its base. The order of entries in
// the kind tables therefore does not matter, and a class without its own entry is not drawn.
bool isExactly(CElement* element, CRuntimeClass* cls)
{
    return element->GetRuntimeClass() == cls;
}

// A polyline through count (x, y) pairs, the first point again at the end when closing.
void polylineOfPairs(HDC dc, const double* xy, int count, bool close, const WmfUnits& units)
{
    if (xy == NULL || count <= 0)
        return;
    std::vector<POINT> points;
    points.reserve((size_t)count + 1);
    for (int i = 0; i < count; i++)
        points.push_back(mapPoint(xy[2 * i], xy[2 * i + 1], units));
    // Polyline does not close a figure by itself, so the first point is repeated. The check above
    // guarantees that points[0] exists.
    if (close)
        points.push_back(points[0]);
    Polyline(dc, points.data(), (int)points.size());
}

// Serves CPlygon as well as CPly and relies on both being a CPly. The caller must have checked the
// class, as the static cast does not.
void polylineOfKnots(HDC dc, CElement* element, bool close, const WmfUnits& units)
{
    CPly* ply = static_cast<CPly*>(element);
    const CPointD* knots = ply->GetKnotArray();
    int count = ply->GetKnotCount();
    if (knots == NULL || count <= 0)
        return;
    std::vector<double> xy;
    for (int i = 0; i < count; i++) {
        xy.push_back(knots[i].x);
        xy.push_back(knots[i].y);
    }
    polylineOfPairs(dc, xy.data(), count, close, units);
}

// Shared by open and closed curves. UpdateGeometry has to run before the generated points are
// read, or they could be out of step with the curve; no points means nothing is recorded.
void drawCurve(HDC dc, CElement* element, bool close, const WmfUnits& units)
{
    CCurve* curve = static_cast<CCurve*>(element);
    curve->UpdateGeometry();
    polylineOfPairs(dc, curve->GetGeneratedPoints(), curve->GetGeneratedCount(), close, units);
}

// One row of a dispatch table: an exact class and the function that records it. Each caller passes
// its own table, which decides what may appear at that level.
typedef void (*ShapeRecorder)(HDC, CElement*, const WmfUnits&);
struct ShapeKind {
    CRuntimeClass* cls;
    ShapeRecorder draw;
};

// The recorder of an element's exact class among the kinds, null when it is none of them.
ShapeRecorder recorderOf(CElement* element, const ShapeKind* kinds, size_t count)
{
    for (size_t i = 0; i < count; i++)
        if (isExactly(element, kinds[i].cls))
            return kinds[i].draw;
    return NULL;
}

// The group must be a CEleGroup, since the cast is unchecked: wmfDrawElement gets here through an
// exact class match, wmfDrawTextRow after membersOf. A member whose class is missing from the
// table is traced and left out, and the rest are still drawn.
void drawMembers(HDC dc, CElement* group, const ShapeKind* kinds, size_t count, const WmfUnits& units)
{
    CDudList* members = static_cast<CEleGroup*>(group)->GetMemberList();
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        ShapeRecorder draw = recorderOf(member, kinds, count);
        if (draw != NULL)
            draw(dc, member, units);
        else
            _debug_mprintf3("\nUnknown subtype element in CCompound");
    }
}

// Gives CElePoint a table entry that draws nothing, so points inside glyphs are passed over
// without the trace for unknown members.
void wmfSkipElement(HDC, CElement*, const WmfUnits&) {}

// The member list of a group, empty for any other element.
CDudList* membersOf(CElement* element)
{
    // Unlike isExactly this accepts classes derived from CEleGroup, and a null element gives null
    // too.
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, element);
    return group != NULL ? group->GetMemberList() : NULL;
}
} // namespace

WmfUnits wmfUnitsOf(float widthMm, float heightMm)
{
    // 1000 units per inch unless the frame then leaves 16 bits.
    double larger = std::max(widthMm, heightMm);
    int perInch = kUnitsPerInch;
    // The limit is reached at about 832.28 mm. A side of 1000 mm would need 39370 units, so
    // perInch becomes (int)832.28 = 832 and the side 32755. Cutting down keeps the side within 16
    // bits. A size of zero does not reach the division.
    if (larger * kUnitsPerInch / 25.4 > kLargestUnit)
        perInch = std::max(1, (int)(kLargestUnit * 25.4 / larger));
    WmfUnits units = {perInch, toUnits(widthMm, perInch), toUnits(heightMm, perInch)};
    return units;
}

void wmfFillHeader(uint8_t header[22], const WmfUnits& units)
{
    // The first two words are the placeable key 0x9AC6CDD7, low word first. The frame starts at
    // (0, 0), so its left and top stay 0. The loop writes ten words; the eleventh is the checksum,
    // added below.
    uint16_t words[11] = {
        0xCDD7, 0x9AC6, 0, 0, 0, (uint16_t)units.width, (uint16_t)units.height, (uint16_t)units.perInch,
        0,      0,      0};
    for (int i = 0; i < 10; i++) {
        header[2 * i] = (uint8_t)(words[i] & 0xFF);
        header[2 * i + 1] = (uint8_t)(words[i] >> 8);
    }
    // The checksum is computed from the bytes, so the first twenty must already be in place.
    uint16_t sum = wmfHeaderChecksum(header);
    header[20] = (uint8_t)(sum & 0xFF);
    header[21] = (uint8_t)(sum >> 8);
}

uint16_t wmfHeaderChecksum(const uint8_t header[22])
{
    uint16_t sum = 0;
    // Words are put together from bytes, which keeps the result independent of alignment and byte
    // order. The key words alone give 0xCDD7 ^ 0x9AC6 = 0x5711.
    for (int i = 0; i < 10; i++)
        sum ^= (uint16_t)(header[2 * i] | header[2 * i + 1] << 8);
    return sum;
}

void wmfDrawPolygon(HDC dc, CElement* element, const WmfUnits& units)
{
    polylineOfKnots(dc, element, true, units);
}

void wmfDrawPolyline(HDC dc, CElement* element, const WmfUnits& units)
{
    polylineOfKnots(dc, element, false, units);
}

void wmfDrawArc(HDC dc, CElement* element, const WmfUnits& units)
{
    CArc* arc = static_cast<CArc*>(element);
    CPointD c = arc->GetCenter();
    double r = arc->GetRadius();
    // The corners are the centre minus and plus the radius. Centre (10, 10) and radius 5 at 1000
    // per inch and height 3937 give left 196, right 590, top 3741 and bottom 3347; top comes from
    // the smaller design y and so has the larger metafile y.
    int left = toUnits(c.x - r, units.perInch), right = toUnits(c.x + r, units.perInch);
    int top = units.height - toUnits(c.y - r, units.perInch);
    int bottom = units.height - toUnits(c.y + r, units.perInch);
    POINT first = mapPoint(arc->GetFirstPoint().x, arc->GetFirstPoint().y, units);
    POINT last = mapPoint(arc->GetLastPoint().x, arc->GetLastPoint().y, units);
    // By default GDI's Arc runs counterclockwise from its first point to its second. An arc with a
    // negative sweep has its ends swapped, so that the same piece of the circle is drawn and not
    // the rest of it.
    if (arc->GetSweepAngle() > 0)
        Arc(dc, left, top, right, bottom, first.x, first.y, last.x, last.y);
    else
        Arc(dc, left, top, right, bottom, last.x, last.y, first.x, first.y);
}

void wmfDrawEllipse(HDC dc, CElement* element, const WmfUnits& units)
{
    CEllipse* ellipse = static_cast<CEllipse*>(element);
    // Fills the outline that the next line reads as 72 (x, y) pairs. They are recorded as 73
    // points because the figure is closed.
    ellipse->ComputePointCache();
    polylineOfPairs(dc, ellipse->GetOutlinePts(), ellipse->GetOutlinePts() != NULL ? 72 : 0, true, units);
}

void wmfDrawCurve(HDC dc, CElement* element, const WmfUnits& units)
{
    drawCurve(dc, element, false, units);
}

void wmfDrawClosedCurve(HDC dc, CElement* element, const WmfUnits& units)
{
    drawCurve(dc, element, true, units);
}

void wmfDrawCompound(HDC dc, CElement* element, const WmfUnits& units)
{
    // Inside a compound these three open shapes are drawn. A nested compound or a polygon is
    // traced and skipped.
    static const ShapeKind kinds[] = {
        {RUNTIME_CLASS(CPly), wmfDrawPolyline},
        {RUNTIME_CLASS(CCurve), wmfDrawCurve},
        {RUNTIME_CLASS(CArc), wmfDrawArc},
    };
    drawMembers(dc, element, kinds, sizeof kinds / sizeof kinds[0], units);
}

void wmfDrawTextRow(HDC dc, CElement* row, const WmfUnits& units)
{
    static const ShapeKind kinds[] = {
        {RUNTIME_CLASS(CPlygon), wmfDrawPolygon},       {RUNTIME_CLASS(CPly), wmfDrawPolyline},
        {RUNTIME_CLASS(CCurve), wmfDrawCurve},          {RUNTIME_CLASS(CArc), wmfDrawArc},
        {RUNTIME_CLASS(CEllipse), wmfDrawEllipse},      {RUNTIME_CLASS(CCompound), wmfDrawCompound},
        {RUNTIME_CLASS(CClsCurve), wmfDrawClosedCurve}, {RUNTIME_CLASS(CElePoint), wmfSkipElement},
    };
    // Row > characters > strokes > the glyph shapes.
    CDudList* characters = membersOf(row);
    // Each level goes through membersOf, so an entry that is not a group ends that branch without
    // a trace.
    for (POSITION c = characters != NULL ? characters->GetHeadPosition() : NULL; c != NULL;) {
        CDudList* strokes = membersOf((CElement*)characters->GetNext(c));
        for (POSITION s = strokes != NULL ? strokes->GetHeadPosition() : NULL; s != NULL;) {
            CElement* stroke = (CElement*)strokes->GetNext(s);
            // This test is what makes the unchecked cast in drawMembers valid.
            if (membersOf(stroke) != NULL)
                drawMembers(dc, stroke, kinds, sizeof kinds / sizeof kinds[0], units);
        }
    }
}

// One pen covers the whole element: the colours of members in compounds, rows and paragraphs are
// not consulted. Without a colour table, or when no pen can be created, the pen already in the
// device context is used.
void wmfDrawElement(HDC dc, CElement* element, const WmfUnits& units, const ThreadColor* colors)
{
    HPEN pen = NULL, previous = NULL;
    if (colors != NULL) {
        int index = (int)element->GetColor();
        COLORREF colour = index >= 0 && index <= 31 ? (COLORREF)colors[index].rgb : RGB(0, 0, 0);
        // Width 0 asks GDI for its thinnest line, whatever the scale.
        pen = CreatePen(PS_SOLID, 0, colour);
        previous = pen != NULL ? (HPEN)SelectObject(dc, pen) : NULL;
    }
    static const ShapeKind kinds[] = {
        {RUNTIME_CLASS(CPlygon), wmfDrawPolygon},
        {RUNTIME_CLASS(CPly), wmfDrawPolyline},
        {RUNTIME_CLASS(CArc), wmfDrawArc},
        {RUNTIME_CLASS(CEllipse), wmfDrawEllipse},
        {RUNTIME_CLASS(CCurve), wmfDrawCurve},
        {RUNTIME_CLASS(CCompound), wmfDrawCompound},
        {RUNTIME_CLASS(CClsCurve), wmfDrawClosedCurve},
        {RUNTIME_CLASS(CEleRow), wmfDrawTextRow},
    };
    ShapeRecorder draw = recorderOf(element, kinds, sizeof kinds / sizeof kinds[0]);
    if (draw != NULL) {
        draw(dc, element, units);
    } else if (isExactly(element, RUNTIME_CLASS(CEleParaGraph))) {
        // A paragraph is drawn row by row with the paragraph's own pen. It is handled outside the
        // table because its members are whole rows.
        CDudList* rows = membersOf(element);
        for (POSITION pos = rows != NULL ? rows->GetHeadPosition() : NULL; pos != NULL;)
            wmfDrawTextRow(dc, (CElement*)rows->GetNext(pos), units);
    } else {
        _debug_mprintf3("\nUnknow element");
    }
    if (pen != NULL) {
        // The earlier pen goes back first, since a GDI object must not be deleted while it is
        // selected.
        SelectObject(dc, previous);
        DeleteObject(pen);
    }
}

// The caller owns the returned handle and must free it with DeleteMetaFile. A null list gives a
// metafile without shapes.
HMETAFILE wmfRecordElements(CDudList* elements, const WmfUnits& units, const ThreadColor* colors)
{
    CMetaFileDC dc;
    if (!dc.Create(NULL))
        return NULL;
    // The mapping mode has to come first, because the extent calls have no effect in the fixed
    // modes.
    SetMapMode(dc.m_hDC, MM_ISOTROPIC);
    SetWindowExtEx(dc.m_hDC, 1, 1, NULL);
    SetViewportExtEx(dc.m_hDC, 1, 1, NULL);
    for (POSITION pos = elements != NULL ? elements->GetHeadPosition() : NULL; pos != NULL;)
        wmfDrawElement(dc.m_hDC, (CElement*)elements->GetNext(pos), units, colors);
    // Close ends the recording and hands over the metafile; nothing can be recorded into dc
    // afterwards.
    HMETAFILE metafile = dc.Close();
    if (metafile == NULL)
        _debug_mprintf3("\nhMetaFile == NULL");
    return metafile;
}

int wmfExport(const char* path, CDesignDoc* doc)
{
    if (path == NULL || doc == NULL)
        return 0;
    float width = 0, height = 0;
    dsgGetDesignSize(doc->GetDesignData(), &width, &height);
    CDudList* elements = doc->GetEleList();
    if (elements == NULL || elements->IsEmpty())
        return 0;

    // Holds borrowed pointers: the elements still belong to the document.
    CDudList boxed;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        if (element->GetBoundingBox() != NULL)
            boxed.AddTail(element);
    }
    if (boxed.IsEmpty())
        return 0;
    const WmfUnits units = wmfUnitsOf(width, height);
    HMETAFILE metafile = wmfRecordElements(&boxed, units, doc->GetColorTable());
    boxed.RemoveAll();
    if (metafile == NULL)
        return 0;

    // The first call returns the size and the second copies the bits. A size of 0 or a short copy
    // counts as failure, and the metafile is freed in either case.
    UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
    std::vector<uint8_t> bits(size);
    bool ok = size > 0 && GetMetaFileBitsEx(metafile, size, bits.data()) == size;
    DeleteMetaFile(metafile);
    if (!ok)
        return 0;

    uint8_t header[22];
    wmfFillHeader(header, units);
    // The file is opened once all bytes are in memory, so a failure before this point leaves an
    // existing file at the path untouched.
    FILE* f = pathfileOpen(path, "wb");
    if (f == NULL)
        return 0;
    ok = fwrite(header, 1, sizeof header, f) == sizeof header;
    // The call stands before "&& ok" so that it runs whatever happened before. For the close below
    // this matters most: the file must be closed before it can be removed.
    ok = fwrite(bits.data(), 1, bits.size(), f) == bits.size() && ok;
    ok = pathfileClose(f) == 0 && ok;
    if (!ok) {
        pathfileRemove(path);
        return 0;
    }
    return 1;
}
