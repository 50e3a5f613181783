/*
 * Turns the pair of command ids behind a stitch choice into a stitch object or a parameter tool
 * bar, and turns a stitch object back into a display name or an answer on point editing. The first
 * direction goes through one constant table searched by group and sub id together, then through
 * the run-time class list for objects and a switch for tool bars. The second direction starts from
 * the object's family and type numbers, its class name, and whether it holds parts or a member
 * group. Nothing is cached between calls, so each answer follows the object's present state.
 */
#include "interfacetool/stitchfactory.h"

#include "Zuvo/services/stringload.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/tbeffects.h"
#include "interfacetool/tbfill.h"
#include "interfacetool/tbfont.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tbradial.h"
#include "interfacetool/tbstitch.h"
#include "stitches/fill.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"

#include <algorithm>
#include <cstring>

namespace
{
// One row ties a pair to its class name and tool bar. The two are independent: the overlap row has
// a tool bar but no class, and the lettering motif, pattern, gradual and line rows have a class
// but no tool bar.
struct StitchPair {
    int group;
    int sub;
    const char* stitchClass; // null: no stitch object
    // Set only where CreateStitchToolBarByCmdId has a case for the sub id; the two must be changed
    // together.
    bool hasToolBar;
};

// Every pair the tool bars know.
const StitchPair kPairs[] = {
    {ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL, "CStitch_Fill_Fill", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_FILL_BLEEDS, "CStitch_Fill_FillBleeds", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_COLUMN_BLEEDS, "CStitch_Fill_ColumnBleeds", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_COLUMN, "CStitch_Fill_Column", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_PATTERN_FILL, "CStitch_Fill_PatternFill", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_GRADUAL_FILL, "CStitch_Special_Gradual", true},
    {ID_STITCH_GROUP_FILL, ID_STITCH_MELCO_FILL, "CStitch_Fill_Melco", true},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_LINE, "CStitch_Radial_Line", true},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES, "CStitch_Radial_2Lines", true},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_FILL_BLEEDS, "CStitch_Radial_BleedsFill", true},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_SATIN_BLEEDS, "CStitch_Radial_BleedsSatin", true},
    {ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_PATTERN_FILL, "CStitch_Radial_PatternFill", true},
    {ID_STITCH_GROUP_LINE, ID_STITCH_WALK, "CStitch_Line_Walk", true},
    {ID_STITCH_GROUP_LINE, ID_STITCH_DOUBLE, "CStitch_Line_Double", true},
    {ID_STITCH_GROUP_LINE, ID_STITCH_BEAN, "CStitch_Line_Bean", true},
    {ID_STITCH_GROUP_LINE, ID_STITCH_ETYPE, "CStitch_Line_EType", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_RADIAL, "CStitch_Font_Radial", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL, "CStitch_Font_Fill", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_COLUMN, "CStitch_Font_Column", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL_BLEEDS, "CStitch_Font_FillBleeds", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_COLUMN_BLEEDS, "CStitch_Font_ColumnBleeds", true},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_MOTIF_FILL, "CStitch_Font_Motif_Fill", false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_PATTERN_FILL, "CStitch_Font_Fill_Pattern", false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_GRADUAL_FILL, "CStitch_Font_Gradual_Fill", false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_LINE, "CStitch_Font_Line", false},
    {ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_MOTIF_LINE, "CStitch_Font_Motif_Line", false},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_FILL, "CStitch_Fill_Motif", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE, "CStitch_Line_Motif", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_CROSS, "CStitch_Special_Cross", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MULTI_PATTERN, "CStitch_Special_MultiPattern", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_CONTOUR, "CStitch_Special_Contour", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_PARALLEL, "CStitch_Special_Parallel", true},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_OVERLAP, NULL, true},
};

// Both ids must match, so a known sub id under a foreign group finds nothing. The result points
// into the constant table and must not be freed.
const StitchPair* findPair(int group, int sub)
{
    for (const StitchPair& p : kPairs)
        if (p.group == group && p.sub == sub)
            return &p;
    return NULL;
}

// True for classes derived from the named one as well. A name the class list doesn't hold counts
// as no match, not as an error.
bool isKindOfName(CObject* object, const char* name)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(name);
    return cls != NULL && object->IsKindOf(cls);
}

// A fill split into parts.
bool hasPartList(CStitch* stitch)
{
    // Stitches outside the CStitch_Fill family can't have parts, so the failed cast answers for
    // them.
    CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, stitch);
    if (fill == NULL)
        return false;
    // Either list may be null or empty; a single entry in one of them is enough to count as split.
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
    // Null covers two cases: the pair is not in the table, or its row has no class, as with
    // overlap.
    return pair != NULL ? pair->stitchClass : NULL;
}

CStitch* CreateStitchByCmdId(int groupId, int subId)
{
    // Every stitch class of the program known by name, whatever else the program links.
    stitchesRegisterClasses();
    // The name is looked up only after the registration above, since FromName finds nothing for a
    // class not yet in the list.
    const char* name = StitchClassNameByCmdId(groupId, subId);
    CRuntimeClass* cls = name != NULL ? CRuntimeClass::FromName(name) : NULL;
    if (cls == NULL)
        return NULL;
    CObject* object = cls->CreateObject();
    // The class comes from a text name, so the type is checked at run time. An object that turns
    // out to be no CStitch is deleted here, because the caller gets null and could not release it.
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, object);
    if (stitch == NULL)
        delete object;
    return stitch;
}

CTBStitch* CreateStitchToolBarByCmdId(int groupId, int subId)
{
    const StitchPair* pair = findPair(groupId, subId);
    // This test also checks the group, which the switch below doesn't look at:
    // ID_STITCH_MOTIF_FILL under the fill group stops here, since its row is under the special
    // group.
    if (pair == NULL || !pair->hasToolBar)
        return NULL;
    switch (subId) {
    case ID_STITCH_TATAMI_FILL:
        return new CTBStitch_Fill_Fill;
    case ID_STITCH_FILL_BLEEDS:
        return new CTBStitch_Fill_FillBleeds;
    case ID_STITCH_COLUMN_BLEEDS:
        return new CTBStitch_Fill_ColumnBleeds;
    case ID_STITCH_COLUMN:
        return new CTBStitch_Fill_Column;
    case ID_STITCH_PATTERN_FILL:
        return new CTBStitch_Fill_PatternFill;
    case ID_STITCH_MOTIF_FILL:
        return new CTBStitch_Fill_Motif;
    case ID_STITCH_MELCO_FILL:
        return new CTBStitch_Fill_Melco;
    case ID_STITCH_WALK:
        return new CTBStitch_Line_Walk;
    case ID_STITCH_CROSS:
        return new CTBStitch_Special_Cross;
    case ID_STITCH_MULTI_PATTERN:
        return new CTBStitch_Special_MultiPattern;
    case ID_STITCH_CONTOUR:
        return new CTBStitch_Special_Contour;
    case ID_STITCH_GRADUAL_FILL:
        return new CTBStitch_Special_Gradual;
    case ID_STITCH_PARALLEL:
        return new CTBStitch_Special_Parallel;
    case ID_STITCH_OVERLAP:
        return new CTBStitch_Special_Overlap;
    case ID_STITCH_DOUBLE:
        return new CTBStitch_Line_Double;
    case ID_STITCH_BEAN:
        return new CTBStitch_Line_Bean;
    case ID_STITCH_ETYPE:
        return new CTBStitch_Line_EType;
    case ID_STITCH_MOTIF_LINE:
        return new CTBStitch_Line_Motif;
    case ID_STITCH_RADIAL_LINE:
        return new CTBStitch_Radial_Line;
    case ID_STITCH_RADIAL_TWO_LINES:
        return new CTBStitch_Radial_2Lines;
    case ID_STITCH_RADIAL_FILL_BLEEDS:
        return new CTBStitch_Radial_BleedsFill;
    case ID_STITCH_RADIAL_SATIN_BLEEDS:
        return new CTBStitch_Radial_BleedsSatin;
    case ID_STITCH_RADIAL_PATTERN_FILL:
        return new CTBStitch_Radial_PatternFill;
    // Lettering stitch bars.
    case ID_STITCH_LETTERING_RADIAL:
        return new CTBStitch_Font_Radial;
    case ID_STITCH_LETTERING_FILL:
        return new CTBStitch_Font_Fill;
    case ID_STITCH_LETTERING_COLUMN:
        return new CTBStitch_Font_Column;
    case ID_STITCH_LETTERING_FILL_BLEEDS:
        return new CTBStitch_Font_FillBleeds;
    case ID_STITCH_LETTERING_COLUMN_BLEEDS:
        return new CTBStitch_Font_ColumnBleeds;
    // Reached only when a row is flagged hasToolBar without a case of its own; each row flagged
    // now has one.
    default:
        return NULL;
    }
}

// Picks the string by family first, then by type within it; the same type number under another
// family falls through to the general id at the end. The stitch must not be null.
UINT StitchTypeTextId(CStitch* stitch)
{
    int type = stitch->GetType();
    switch (stitch->GetFamily()) {
    case 1000:
        return 18223;
    case 1010:
        switch (type) {
        case 1011:
            // The member group is tested before the part list, so a fill that has both gets 18266
            // and not 18267.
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
        // Parallel arrays: the position in types selects the entry in ids, so 1033 at position 2
        // gives 18204. Insert or remove in both together and adjust the loop bound.
        static const int types[] = {1031, 1032, 1033, 1034, 1035};
        static const UINT ids[] = {18210, 18211, 18204, 18207, 18212};
        for (int i = 0; i < 5; i++)
            if (type == types[i])
                return ids[i];
        break;
    }
    case 1050:
        // The four types and their strings run in step, so an offset is enough: 1053 gives 18213 +
        // 2 = 18215.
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
        // Here 1016 and 1055 belong to family 1080 although their numbers lie among those of other
        // families. Position links the arrays again: 1055 at position 2 gives 18217.
        static const int types[] = {1081, 1016, 1055, 1082, 1083, 1085};
        static const UINT ids[] = {18218, 18209, 18217, 18219, 18220, 18222};
        for (int i = 0; i < 6; i++)
            if (type == types[i])
                return ids[i];
        break;
    }
    }
    // Common end for an unlisted family and for a listed family with an unlisted type.
    return 18200;
}

int GetStitchTypeText(CObject* object, char* buffer, int size)
{
    if (buffer == NULL || size < 1)
        return -1;
    // A size of 300 therefore clears 20 bytes and returns at most 19 characters, while 256 is
    // still used in full.
    if (size > 256)
        size = 20;
    // Clearing comes before the object is checked, so a failed call leaves an empty string. It
    // also supplies the terminating zero that the copy below doesn't write.
    memset(buffer, 0, (size_t)size);
    CStitch* stitch = object != NULL ? DYNAMIC_DOWNCAST(CStitch, object) : NULL;
    if (stitch == NULL)
        return -1;
    char text[260];
    LoadStringBuf(StitchTypeTextId(stitch), text, sizeof text);
    // Cuts the text to leave the last byte zero: with size 10 and a name of 14 characters, 9 are
    // copied.
    memcpy(buffer, text, std::min(strlen(text), (size_t)size - 1));
    return 0;
}

// Works by exclusion: a stitch is editable unless one of the three tests below rules it out, so a
// new stitch class counts as editable until it is listed here.
int IsStitchPointEditable(CStitch* stitch)
{
    if (stitch == NULL)
        return -1;
    static const char* const fixed[] = {
        "CStitch_Fill_Column",        "CStitch_Fill_ColumnBleeds", "CStitch_Fill_Motif",
        "CStitch_Radial_BleedsSatin", "CStitch_Radial_BleedsFill", "CStitch_Radial_PatternFill",
        "CStitch_Line_Bean",          "CStitch_Font_FillBleeds",   "CStitch_Special_Parallel",
        "CStitch_Special_Contour",    "CStitch_Special_Cross"};
    // Matches derived classes too, so a class derived from a listed one is fixed without its own
    // entry.
    for (const char* name : fixed)
        if (isKindOfName(stitch, name))
            return 0;
    // These two tests depend on the object's content and not on its class alone: the same fill can
    // change its answer when parts or a member group are added.
    if (hasPartList(stitch))
        return 0;
    if (isKindOfName(stitch, "CStitch_Fill_Fill") && hasMemberGroup(stitch))
        return 0;
    return 1;
}
