/*
 * Translates between stitch families, stitch types and tool-bar command ids by linear search
 * through constant tables, and hands out the colour tables. A group id leads to a family, the
 * family to its type table, and the table to a type or sub-command id; 0 means not found at each
 * stage. Family 1000 has a group but no type table, so the lookups treat it apart. The image
 * palette is the one table callers can write to.
 */
#include "elements/stitypes.h"
#include "elements/stitchtypeids.h"

#include <cstddef>

namespace
{

struct FamilyRow {
    int family;
    int groupId;
};
const FamilyRow familyRows[] = {{1000, ID_STITCH_GROUP_MANUAL},    {1010, ID_STITCH_GROUP_FILL},
                                {1030, ID_STITCH_GROUP_RADIAL},    {1050, ID_STITCH_GROUP_LINE},
                                {1070, ID_STITCH_GROUP_LETTERING}, {1080, ID_STITCH_GROUP_SPECIAL}};

struct TypeRow {
    int type;
    int subId;
};
// A type's number does not tell its family; the table that lists it does. 1084 stands here under
// family 1010, so asking for it under 1080 gives 0. In the same way 1016 and 1055 belong to 1080.
const TypeRow fillRows[] = {{1011, ID_STITCH_TATAMI_FILL},  {1012, ID_STITCH_FILL_BLEEDS},
                            {1013, ID_STITCH_COLUMN},       {1014, ID_STITCH_COLUMN_BLEEDS},
                            {1015, ID_STITCH_PATTERN_FILL}, {1084, ID_STITCH_GRADUAL_FILL},
                            {1017, ID_STITCH_MELCO_FILL}};
// Type 1032 appears twice. Both sub ids lead to it, but the search from type to sub id stops at
// the first row, so 1032 always answers with the two-lines id. Swapping the rows would change that
// answer.
const TypeRow radialRows[] = {{1031, ID_STITCH_RADIAL_LINE},         {1032, ID_STITCH_RADIAL_TWO_LINES},
                              {1033, ID_STITCH_RADIAL_FILL_BLEEDS},  {1034, ID_STITCH_RADIAL_SATIN_BLEEDS},
                              {1035, ID_STITCH_RADIAL_PATTERN_FILL}, {1032, ID_STITCH_RADIAL_FREE_HAND}};
const TypeRow lineRows[] = {
    {1051, ID_STITCH_WALK}, {1052, ID_STITCH_DOUBLE}, {1053, ID_STITCH_BEAN}, {1054, ID_STITCH_ETYPE}};
const TypeRow letteringRows[] = {
    {1071, ID_STITCH_LETTERING_RADIAL},        {1072, ID_STITCH_LETTERING_FILL},
    {1073, ID_STITCH_LETTERING_COLUMN},        {1074, ID_STITCH_LETTERING_FILL_BLEEDS},
    {1075, ID_STITCH_LETTERING_COLUMN_BLEEDS}, {1076, ID_STITCH_LETTERING_LINE},
    {1077, ID_STITCH_LETTERING_PATTERN_FILL},  {1078, ID_STITCH_LETTERING_MOTIF_FILL},
    {1069, ID_STITCH_LETTERING_MOTIF_LINE},    {1079, ID_STITCH_LETTERING_GRADUAL_FILL}};
const TypeRow specialRows[] = {{1081, ID_STITCH_CROSS},     {1082, ID_STITCH_MULTI_PATTERN},
                               {1083, ID_STITCH_CONTOUR},   {1085, ID_STITCH_PARALLEL},
                               {1086, ID_STITCH_OVERLAP},   {1016, ID_STITCH_MOTIF_FILL},
                               {1055, ID_STITCH_MOTIF_LINE}};

struct TypeTable {
    int family;
    const TypeRow* rows;
    size_t count;
};
// In the order of the search across families.
const TypeTable typeTables[] = {
    {1010, fillRows, sizeof(fillRows) / sizeof(fillRows[0])},
    {1030, radialRows, sizeof(radialRows) / sizeof(radialRows[0])},
    {1050, lineRows, sizeof(lineRows) / sizeof(lineRows[0])},
    {1070, letteringRows, sizeof(letteringRows) / sizeof(letteringRows[0])},
    {1080, specialRows, sizeof(specialRows) / sizeof(specialRows[0])},
};

// Null for a family without a table, which includes 1000; callers must test for it.
const TypeTable* tableOf(int family)
{
    for (const TypeTable& t : typeTables)
        if (t.family == family)
            return &t;
    return NULL;
}

int typeFromSubId(const TypeTable& t, int subId)
{
    for (size_t i = 0; i < t.count; i++)
        if (t.rows[i].subId == subId)
            return t.rows[i].type;
    return 0;
}

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    // Red fills the low byte: rgb(255, 160, 0) is 255 + 160 * 256 = 41215.
    return r | (g << 8) | (b << 16);
}

const uint32_t fixedColors[16] = {
    rgb(0, 0, 0),       rgb(255, 255, 0),   rgb(128, 128, 0),   rgb(255, 0, 0),
    rgb(128, 0, 0),     rgb(255, 0, 255),   rgb(255, 0, 128),   rgb(0, 0, 255),
    rgb(0, 0, 128),     rgb(0, 255, 255),   rgb(0, 255, 0),     rgb(192, 192, 192),
    rgb(207, 200, 207), rgb(208, 215, 208), rgb(224, 231, 224), rgb(255, 255, 255)};

const uint32_t threadColors[32] = {
    rgb(255, 0, 0),     rgb(255, 255, 0),   rgb(0, 0, 255),     rgb(0, 255, 0),     rgb(0, 0, 0),
    rgb(0, 255, 255),   rgb(255, 160, 0),   rgb(255, 0, 255),   rgb(96, 96, 96),    rgb(96, 0, 0),
    rgb(160, 0, 0),     rgb(160, 96, 0),    rgb(0, 96, 0),      rgb(96, 96, 160),   rgb(0, 0, 96),
    rgb(255, 255, 255), rgb(160, 160, 160), rgb(255, 160, 255), rgb(255, 160, 160), rgb(160, 160, 0),
    rgb(0, 160, 160),   rgb(0, 160, 255),   rgb(96, 96, 255),   rgb(160, 0, 160),   rgb(255, 0, 160),
    rgb(255, 96, 96),   rgb(255, 255, 160), rgb(0, 160, 0),     rgb(160, 255, 160), rgb(0, 0, 160),
    rgb(205, 0, 0),     rgb(96, 0, 96)};

// Static storage starts at zero, so entries 0 to 239 are black until a caller fills them.
uint32_t imagePalette[256];
bool fixedColorsWritten = false;

} // namespace

int stiTypeGroupToFamily(int groupId)
{
    for (const FamilyRow& r : familyRows)
        if (r.groupId == groupId)
            return r.family;
    return 0;
}

int stiTypeFamilyToGroup(int family)
{
    // This must come before the search, since familyRows also holds 1000 with the manual group.
    // The trip is therefore not reversible: the manual group gives 1000, 1000 gives the line
    // group, and the line group gives 1050.
    if (family == 1000)
        return ID_STITCH_GROUP_LINE; // manual stitches are offered on the line group
    for (const FamilyRow& r : familyRows)
        if (r.family == family)
            return r.groupId;
    return 0;
}

int stiTypeToSubCmdId(int family, int type)
{
    // Both manual types share the walk command. Read back through the line group, that command
    // gives 1051, not 1001 or 1002.
    if (family == 1000)
        return (type == 1001 || type == 1002) ? ID_STITCH_WALK : 0;
    const TypeTable* t = tableOf(family);
    if (t == NULL)
        return 0;
    for (size_t i = 0; i < t->count; i++)
        if (t->rows[i].type == type)
            return t->rows[i].subId;
    return 0;
}

int stiTypeFromCmdIds(int groupId, int subId)
{
    int family = stiTypeGroupToFamily(groupId);
    // A known group confines the search to its own table, and a sub id missing there gives 0
    // rather than a match elsewhere. The manual group gives 0 for any sub id. Just an unknown
    // group opens the search across the tables, where the first match wins.
    if (family != 0) {
        const TypeTable* t = tableOf(family);
        return t != NULL ? typeFromSubId(*t, subId) : 0;
    }
    for (const TypeTable& t : typeTables) {
        int type = typeFromSubId(t, subId);
        if (type != 0)
            return type;
    }
    return 0;
}

uint32_t* palGetImagePalette()
{
    // The flag limits the copy to the first call. Callers share one array, so a later change to
    // entries 240 to 255 stays in place and is not overwritten by another call.
    if (!fixedColorsWritten) {
        for (int i = 0; i < 16; i++)
            imagePalette[240 + i] = fixedColors[i];
        fixedColorsWritten = true;
    }
    return imagePalette;
}

int palFixedColorCount()
{
    // This and palFreeColorCount must add up to the 256 palette entries, and 240 is also where the
    // fixed colours begin.
    return 16;
}

int palFreeColorCount()
{
    return 240;
}

const uint32_t* palDefaultThreadColors(int* count)
{
    // Must stay equal to the length of threadColors, since callers have no other bound for the
    // array.
    if (count != NULL)
        *count = 32;
    return threadColors;
}
