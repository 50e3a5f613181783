// Integer bounding rectangles of points and outlines, rectangle tests, and the
// expansion of shape outlines into plain polylines.
#pragma once

#include <cstdint>

struct Path;
struct PathPoint;
struct PointF;
struct ItemList;

#pragma pack(push, 1)
// Engine rectangle in engine units; y points down. The empty rectangle is
// (0, 0, -1, -1); a rectangle is valid when right >= left and bottom >= top.
struct EngRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
#pragma pack(pop)
static_assert(sizeof(EngRect) == 16, "EngRect is four 32-bit integers");

inline EngRect rectEmpty()
{
    return EngRect{0, 0, -1, -1};
}
inline bool rectIsValid(const EngRect& r)
{
    return r.right >= r.left && r.bottom >= r.top;
}

EngRect* rectUnion(EngRect* out, EngRect a, EngRect b);
void rectAddPoint(EngRect* r, int x, int y);
EngRect* rectOfPoints10(EngRect* out, const PathPoint* points, int count);
EngRect* rectOfPointsF(EngRect* out, const PointF* points, int count);
int rectContainsPoint(PathPoint p, EngRect r);
int rectInRect(const EngRect* inner, const EngRect* outer, double dx, double dy);
int rectsDisjoint(const EngRect* a, const EngRect* b);
int rectTouchesSegment(PathPoint a, PathPoint b, EngRect r);
int16_t rectInflate(EngRect* r, float dx, float dy);
int rectOfShapePoints(EngRect* out, int type, const PathPoint* points, int count);
int rectOfPath(EngRect* out, const Path* path);
int rectOfPathList(EngRect* out, ItemList* list);

Path* pathFlatten(const Path* source);
Path* pathFromRun(int type, const PathPoint* points, int count, int16_t shapeParam2, int16_t attribute);
PathPoint* pathFlatPoints(const Path* path, int* closed, int* count);
PointF* pathFlatPointsF(const Path* path, int* closed, int* count);
Path* pathListJoin(ItemList* list);
