#include "files/convelement.h"

#include <cmath>

#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

int convNodeToElementAt(double flipHeight, CDudList* list, PathNode* node)
{
    Path* path = node != nullptr ? node->path : nullptr;
    if (list == nullptr || path == nullptr || path->points == nullptr || path->count <= 0)
        return 0;
    int type = path->type;
    if (type != 1005 && type != 1006)
        return 0;
    int n = path->count;
    CPointD* pts = new CPointD[n];
    for (int i = 0; i < n; i++) {
        PathPoint p = path->points[i];
        pts[i] = CPointD(p.x / 10.0, (flipHeight - p.y) / 10.0);
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) {
            delete[] pts;
            return 0;
        }
    }
    CPly* e = type == 1006 ? new CPlygon(pts, n) : new CPly(pts, n);
    e->ComputeBoundingBox();
    int colour = path->attribute;
    if (colour >= 0 && colour <= 31)
        e->SetColor((UINT)colour);
    list->AddTail(e);
    return 1;
}
