#include "interfacetool/stitchfactory.h"

#include "Zuvo/services/stringload.h"
#include "interfacetool/tbfill.h"
#include "interfacetool/tbfont.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tbradial.h"
#include "interfacetool/tbspecial.h"
#include "interfacetool/tbstitch.h"
#include "stitches/fill.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"

#include <algorithm>
#include <cstring>

namespace
{
struct StitchPair {
    int group;
    int sub;
    const char* stitchClass; // null: no stitch object
    bool hasToolBar;
};

// Every pair the tool bars know.
const StitchPair kPairs[] = {
    {17420, 17421, "CStitch_Fill_Fill", true},
    {17420, 17422, "CStitch_Fill_FillBleeds", true},
    {17420, 17423, "CStitch_Fill_ColumnBleeds", true},
    {17420, 17424, "CStitch_Fill_Column", true},
    {17420, 17425, "CStitch_Fill_PatternFill", true},
    {17420, 17458, "CStitch_Special_Gradual", true},
    {17420, 17474, "CStitch_Fill_Melco", true},
    {17427, 17428, "CStitch_Radial_Line", true},
    {17427, 17429, "CStitch_Radial_2Lines", true},
    {17427, 17430, "CStitch_Radial_BleedsFill", true},
    {17427, 17431, "CStitch_Radial_BleedsSatin", true},
    {17427, 17432, "CStitch_Radial_PatternFill", true},
    {17433, 17434, "CStitch_Line_Walk", true},
    {17433, 17435, "CStitch_Line_Double", true},
    {17433, 17436, "CStitch_Line_Bean", true},
    {17433, 17437, "CStitch_Line_EType", true},
    {17439, 17440, "CStitch_Font_Radial", true},
    {17439, 17441, "CStitch_Font_Fill", true},
    {17439, 17442, "CStitch_Font_Column", true},
    {17439, 17443, "CStitch_Font_FillBleeds", true},
    {17439, 17444, "CStitch_Font_ColumnBleeds", true},
    {17439, 17445, "CStitch_Font_Motif_Fill", false},
    {17439, 17446, "CStitch_Font_Fill_Pattern", false},
    {17439, 17447, "CStitch_Font_Gradual_Fill", false},
    {17439, 17448, "CStitch_Font_Line", false},
    {17439, 17453, "CStitch_Font_Motif_Line", false},
    {17454, 17426, "CStitch_Fill_Motif", true},
    {17454, 17438, "CStitch_Line_Motif", true},
    {17454, 17455, "CStitch_Special_Cross", true},
    {17454, 17456, "CStitch_Special_MultiPattern", true},
    {17454, 17457, "CStitch_Special_Contour", true},
    {17454, 17459, "CStitch_Special_Parallel", true},
    {17454, 17460, NULL, true},
};

const StitchPair* findPair(int group, int sub)
{
    for (const StitchPair& p : kPairs)
        if (p.group == group && p.sub == sub)
            return &p;
    return NULL;
}

bool isKindOfName(CObject* object, const char* name)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(name);
    return cls != NULL && object->IsKindOf(cls);
}

// A fill split into parts.
bool hasPartList(CStitch* stitch)
{
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, stitch);
    if (fill == NULL)
        return false;
    CDudList* lists[2] = {fill->GetPartGuides(), fill->GetPartOutlines()};
    for (CDudList* list : lists)
        if (list != NULL && !list->IsEmpty())
            return true;
    return false;
}

bool hasMemberGroup(CStitch* stitch)
{
    return stitch->GetMemberGroup() != NULL;
}
} // namespace

const char* StitchClassNameByCmdId(int groupId, int subId)
{
    const StitchPair* pair = findPair(groupId, subId);
    return pair != NULL ? pair->stitchClass : NULL;
}

CStitch* CreateStitchByCmdId(int groupId, int subId)
{
    // Every stitch class of the program known by name, whatever else the program links.
    stitchesRegisterClasses();
    const char* name = StitchClassNameByCmdId(groupId, subId);
    CRuntimeClass* cls = name != NULL ? CRuntimeClass::FromName(name) : NULL;
    if (cls == NULL)
        return NULL;
    CObject* object = cls->CreateObject();
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, object);
    if (stitch == NULL)
        delete object;
    return stitch;
}

CTBStitch* CreateStitchToolBarByCmdId(int groupId, int subId)
{
    const StitchPair* pair = findPair(groupId, subId);
    if (pair == NULL || !pair->hasToolBar)
        return NULL;
    switch (subId) {
    case 17421:
        return new CTBStitch_Fill_Fill;
    case 17422:
        return new CTBStitch_Fill_FillBleeds;
    case 17423:
        return new CTBStitch_Fill_ColumnBleeds;
    case 17424:
        return new CTBStitch_Fill_Column;
    case 17425:
        return new CTBStitch_Fill_PatternFill;
    case 17426:
        return new CTBStitch_Fill_Motif;
    case 17474:
        return new CTBStitch_Fill_Melco;
    case 17434:
        return new CTBStitch_Line_Walk;
    case 17455:
        return new CTBStitch_Special_Cross;
    case 17456:
        return new CTBStitch_Special_MultiPattern;
    case 17457:
        return new CTBStitch_Special_Contour;
    case 17458:
        return new CTBStitch_Special_Gradual;
    case 17459:
        return new CTBStitch_Special_Parallel;
    case 17460:
        return new CTBStitch_Special_Overlap;
    case 17435:
        return new CTBStitch_Line_Double;
    case 17436:
        return new CTBStitch_Line_Bean;
    case 17437:
        return new CTBStitch_Line_EType;
    case 17438:
        return new CTBStitch_Line_Motif;
    case 17428:
        return new CTBStitch_Radial_Line;
    case 17429:
        return new CTBStitch_Radial_2Lines;
    case 17430:
        return new CTBStitch_Radial_BleedsFill;
    case 17431:
        return new CTBStitch_Radial_BleedsSatin;
    case 17432:
        return new CTBStitch_Radial_PatternFill;
    // Lettering stitch bars.
    case 17440:
        return new CTBStitch_Font_Radial;
    case 17441:
        return new CTBStitch_Font_Fill;
    case 17442:
        return new CTBStitch_Font_Column;
    case 17443:
        return new CTBStitch_Font_FillBleeds;
    case 17444:
        return new CTBStitch_Font_ColumnBleeds;
    default:
        return NULL;
    }
}

UINT StitchTypeTextId(CStitch* stitch)
{
    int type = stitch->GetType();
    switch (stitch->GetFamily()) {
    case 1000:
        return 18223;
    case 1010:
        switch (type) {
        case 1011:
            if (isKindOfName(stitch, "CStitch_Fill_Fill") && hasMemberGroup(stitch))
                return 18266;
            return hasPartList(stitch) ? 18267 : 18202;
        case 1012:
            return 18204;
        case 1013:
            return 18205;
        case 1014:
            return 18207;
        case 1015:
            return hasPartList(stitch) ? 18267 : 18208;
        case 1017:
            return 18203;
        case 1084:
            return 18221;
        }
        break;
    case 1030: {
        static const int types[] = {1031, 1032, 1033, 1034, 1035};
        static const UINT ids[] = {18210, 18211, 18204, 18207, 18212};
        for (int i = 0; i < 5; i++)
            if (type == types[i])
                return ids[i];
        break;
    }
    case 1050:
        if (type >= 1051 && type <= 1054)
            return 18213 + (type - 1051);
        break;
    case 1070:
        switch (type) {
        case 1069:
        case 1076:
            return 18263;
        case 1071:
            return 18262;
        case 1072:
        case 1073:
        case 1074:
        case 1077:
        case 1078:
        case 1079:
            return 18261;
        }
        break;
    case 1080: {
        static const int types[] = {1081, 1016, 1055, 1082, 1083, 1085};
        static const UINT ids[] = {18218, 18209, 18217, 18219, 18220, 18222};
        for (int i = 0; i < 6; i++)
            if (type == types[i])
                return ids[i];
        break;
    }
    }
    return 18200;
}

int GetStitchTypeText(CObject* object, char* buffer, int size)
{
    if (buffer == NULL || size < 1)
        return -1;
    if (size > 256)
        size = 20;
    memset(buffer, 0, (size_t)size);
    CStitch* stitch = object != NULL ? DYNAMIC_DOWNCAST(CStitch, object) : NULL;
    if (stitch == NULL)
        return -1;
    char text[260];
    LoadStringBuf(StitchTypeTextId(stitch), text, sizeof text);
    memcpy(buffer, text, std::min(strlen(text), (size_t)size - 1));
    return 0;
}

int IsStitchPointEditable(CStitch* stitch)
{
    if (stitch == NULL)
        return -1;
    static const char* const fixed[] = {
        "CStitch_Fill_Column",        "CStitch_Fill_ColumnBleeds", "CStitch_Fill_Motif",
        "CStitch_Radial_BleedsSatin", "CStitch_Radial_BleedsFill", "CStitch_Radial_PatternFill",
        "CStitch_Line_Bean",          "CStitch_Font_FillBleeds",   "CStitch_Special_Parallel",
        "CStitch_Special_Contour",    "CStitch_Special_Cross"};
    for (const char* name : fixed)
        if (isKindOfName(stitch, name))
            return 0;
    if (hasPartList(stitch))
        return 0;
    if (isKindOfName(stitch, "CStitch_Fill_Fill") && hasMemberGroup(stitch))
        return 0;
    return 1;
}
