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

// A new parent holding the children, appended in order.
template <class P, class C> P* adopt(P* parent, std::initializer_list<C*> children, int32_t (*append)(P*, C*))
{
    for (C* child : children)
        append(parent, child);
    return parent;
}

inline ArtContour* makeContour(std::initializer_list<ArtStroke*> strokes)
{
    return adopt(artContourNew(), strokes, artContourAppend);
}

inline ArtObject* makeObject(std::initializer_list<ArtContour*> contours)
{
    return adopt(artObjectNew(), contours, artObjectAppend);
}

inline ArtGroup* makeGroup(std::initializer_list<ArtObject*> objects)
{
    return adopt(artGroupNew(), objects, artGroupAppend);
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

// The children of a record in list order, for its stored count.
template <class P, class C> std::vector<C*> childrenOf(const P* parent, C* (*next)(const C*))
{
    std::vector<C*> out;
    C* child = parent ? parent->first : nullptr;
    for (int32_t i = 0; parent && i < parent->count && child; ++i, child = next(child))
        out.push_back(child);
    return out;
}

inline std::vector<ArtStroke*> strokesOf(const ArtContour* contour)
{
    return childrenOf(contour, artStrokeNext);
}

inline bool operator==(const PointF& a, const PointF& b)
{
    return a.x == b.x && a.y == b.y;
}
