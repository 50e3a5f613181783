#include "elements/stitypes.h"

#include <cstddef>

namespace
{

struct FamilyRow {
    int family;
    int groupId;
};
const FamilyRow familyRows[] = {{1000, 17468}, {1010, 17420}, {1030, 17427},
                                {1050, 17433}, {1070, 17439}, {1080, 17454}};

struct TypeRow {
    int type;
    int subId;
};
const TypeRow fillRows[] = {{1011, 17421}, {1012, 17422}, {1013, 17424}, {1014, 17423},
                            {1015, 17425}, {1084, 17458}, {1017, 17474}};
const TypeRow radialRows[] = {{1031, 17428}, {1032, 17429}, {1033, 17430},
                              {1034, 17431}, {1035, 17432}, {1032, 17461}};
const TypeRow lineRows[] = {{1051, 17434}, {1052, 17435}, {1053, 17436}, {1054, 17437}};
const TypeRow letteringRows[] = {{1071, 17440}, {1072, 17441}, {1073, 17442}, {1074, 17443}, {1075, 17444},
                                 {1076, 17448}, {1077, 17446}, {1078, 17445}, {1069, 17453}, {1079, 17447}};
const TypeRow specialRows[] = {{1081, 17455}, {1082, 17456}, {1083, 17457}, {1085, 17459},
                               {1086, 17460}, {1016, 17426}, {1055, 17438}};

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
    if (family == 1000)
        return 17433; // manual stitches are offered on the line group
    for (const FamilyRow& r : familyRows)
        if (r.family == family)
            return r.groupId;
    return 0;
}

int stiTypeToSubCmdId(int family, int type)
{
    if (family == 1000)
        return (type == 1001 || type == 1002) ? 17434 : 0;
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
    if (!fixedColorsWritten) {
        for (int i = 0; i < 16; i++)
            imagePalette[240 + i] = fixedColors[i];
        fixedColorsWritten = true;
    }
    return imagePalette;
}

int palFixedColorCount()
{
    return 16;
}

int palFreeColorCount()
{
    return 240;
}

const uint32_t* palDefaultThreadColors(int* count)
{
    if (count != NULL)
        *count = 32;
    return threadColors;
}
