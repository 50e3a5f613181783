#include "files/convstitch/convstitch.h"

#include "elements/dudlist.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

namespace
{
// The manual length of the manual stitch objects the conversion makes, in millimetres.
const double kManualLength = 4.0;

CStitch* newManual()
{
    CStitch_Manual_Normal* m = new CStitch_Manual_Normal();
    m->SetManualLength(kManualLength);
    return m;
}
} // namespace

CStitch* convNewStitchForKind(int kind)
{
    switch (kind) {
    case 2002:
    case 2003:
        return new CStitch_Fill_Fill();
    case 2004:
        return new CStitch_Fill_PatternFill();
    case 2005:
    case 2006:
        return new CStitch_Fill_Column();
    case 2012:
    case 2013:
    case 2014:
        return new CStitch_Fill_ColumnBleeds();
    case 2015:
    case 2016:
    case 2017:
        return new CStitch_Fill_FillBleeds();
    case 2018:
    case 2022:
        return new CStitch_Radial_2Lines();
    case 2019:
    case 2020:
    case 2021:
        return new CStitch_Radial_BleedsSatin();
    case 2023:
    case 2024:
    case 2025:
        return new CStitch_Radial_BleedsFill();
    case 2027:
        return new CStitch_Radial_Line();
    case 2033:
        return new CStitch_Line_EType();
    case 2034:
    case 2082:
        return new CStitch_Line_Walk();
    case 2035:
        return new CStitch_Line_Double();
    case 2036:
        return new CStitch_Line_Bean();
    case 2042:
        return new CStitch_Fill_Melco();
    case 2054:
        return new CStitch_Manual_Jump();
    case 2040:
    case 2007:
    case 2008:
    case 2009:
    case 2010:
    case 2011:
    case 2026:
    case 2037:
    case 2038:
    case 2039:
    case 2041:
    case 2088:
        return newManual();
    default:
        return nullptr;
    }
}

int convReadReferencePaths(const DesignRecord* record, CStitch* stitch, const EngObject* object)
{
    if (record == nullptr || stitch == nullptr || object == nullptr)
        return 0;
    double h = record->height;
    auto point = [h](const Path* path, int i) {
        PathPoint p = path->points[i];
        return CPointD(p.x / 10.0, (h - p.y) / 10.0);
    };
    ItemList* refs = object->refNodes;
    bool anyRef = false;
    for (PathNode* node = refs != nullptr ? (PathNode*)listFirst(refs, nullptr) : nullptr; node != nullptr;
         node = (PathNode*)listNext(refs, nullptr)) {
        anyRef = true;
        const Path* path = node->path;
        if (path == nullptr || path->points == nullptr || path->count <= 0)
            continue;
        if (path->type == 1001) {
            stitch->Entry().SetPoint(point(path, 0));
        } else if (path->type == 1002) {
            stitch->Exit().SetPoint(point(path, 0));
        } else if (path->type == 1003 && stitch->IsKindOf(RUNTIME_CLASS(CStitch_Radial))) {
            CDudList* guides = new CDudList();
            for (int i = 0; i + 1 < path->count; i += 2)
                guides->AddTail(new CGuideLine(point(path, i), point(path, i + 1)));
            ((CStitch_Radial*)stitch)->SetGuideLines(guides);
        }
    }
    if (!anyRef && stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual)) && stitch->GetKnotCount() > 0) {
        stitch->Entry().SetPoint(stitch->GetFirstPoint());
        stitch->Exit().SetPoint(stitch->GetLastPoint());
    }
    return 1;
}
