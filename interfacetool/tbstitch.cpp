// The stitch group and type tables of the stitch parameter tool bars.
#include "interfacetool/tbstitch.h"

namespace
{
const int kGroups[5] = {17420, 17427, 17433, 17439, 17454};
const int kTypes[5][20] = {
    {17421, 17422, 17458, 17425, 17474}, {17428, 17429}, {17434, 17435, 17437}, {17440, 17441}, {17438},
};
} // namespace

int CTBStitch::GroupIdAt(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < 5 ? kGroups[groupIndex] : 0;
}

int CTBStitch::TypeIdAt(int groupIndex, int typeIndex)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeIndex < 0 || typeIndex >= 20)
        return 0;
    return kTypes[groupIndex][typeIndex];
}

int CTBStitch::GroupIndexOf(int groupId)
{
    for (int i = 0; i < 5; i++)
        if (kGroups[i] == groupId)
            return i;
    return -1;
}

int CTBStitch::TypeIndexOf(int groupIndex, int typeId)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeId == 0)
        return -1;
    for (int i = 0; i < 20; i++)
        if (kTypes[groupIndex][i] == typeId)
            return i;
    return -1;
}
