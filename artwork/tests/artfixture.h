// Small artwork trees for the tests: strokes from point lists and a contour, object, group and
// design holding them.
#pragma once

#include "artwork/artgeom.h"
#include "artwork/arttree.h"

#include <initializer_list>
#include <vector>

// A stroke of the type with the control points (kind 0).
inline ArtStroke* makeStroke(uint8_t type, std::initializer_list<PointF> points)
{
    ArtStroke* stroke = artStrokeNew();
    stroke->type = type;
    stroke->points = artPointsNew(ART_POINTS_FLOAT, static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (PointF p : points)
        static_cast<PointF*>(stroke->points->points)[i++] = p;
    artPointsUpdateBox(stroke->points, ART_POINTS_FLOAT);
    return stroke;
}

// A closed square polyline from (x, y) with side s.
inline ArtStroke* makeSquare(float x, float y, float s)
{
    return makeStroke(ART_POLYLINE, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}});
}

inline ArtContour* makeContour(std::initializer_list<ArtStroke*> strokes)
{
    ArtContour* contour = artContourNew();
    for (ArtStroke* s : strokes)
        artContourAppend(contour, s);
    return contour;
}

inline ArtObject* makeObject(std::initializer_list<ArtContour*> contours)
{
    ArtObject* object = artObjectNew();
    for (ArtContour* c : contours)
        artObjectAppend(object, c);
    return object;
}

inline ArtGroup* makeGroup(std::initializer_list<ArtObject*> objects)
{
    ArtGroup* group = artGroupNew();
    for (ArtObject* o : objects)
        artGroupAppend(group, o);
    return group;
}

// A design with the magic and version of a file image, 16 flatten steps.
inline ArtDesign* makeDesign(std::initializer_list<ArtGroup*> groups)
{
    ArtDesign* design = artDesignNew();
    design->magic = kArtDesignMagic;
    design->version = kArtDesignVersion;
    design->flattenSteps = 16;
    for (ArtGroup* g : groups)
        artDesignAppend(design, g);
    return design;
}

inline std::vector<PointF> controlPointsOf(const ArtStroke* stroke)
{
    const PointF* p = static_cast<const PointF*>(artPointsData(stroke->points, ART_POINTS_FLOAT));
    return p ? std::vector<PointF>(p, p + stroke->points->count) : std::vector<PointF>();
}

inline std::vector<PointF> displayPointsOf(const ArtStroke* stroke)
{
    const PointF* p = static_cast<const PointF*>(artPointsData(stroke->display, ART_POINTS_FLOAT));
    return p ? std::vector<PointF>(p, p + stroke->display->count) : std::vector<PointF>();
}

// The strokes of a contour in list order.
inline std::vector<ArtStroke*> strokesOf(const ArtContour* contour)
{
    std::vector<ArtStroke*> out;
    ArtStroke* s = contour->first;
    for (int32_t i = 0; i < contour->count && s; ++i, s = artStrokeNext(s))
        out.push_back(s);
    return out;
}

inline bool operator==(const PointF& a, const PointF& b)
{
    return a.x == b.x && a.y == b.y;
}
