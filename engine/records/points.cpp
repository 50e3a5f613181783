/*
 * Sorts path type codes into overlapping classes by plain tests, so an unlisted code such as 1015
 * comes out as open, not a shape, not a curve and rotatable.
 */
#include "engine/records/points.h"

int16_t pathTypeIsClosed(int32_t type)
{
    switch (type) {
    case 1006:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
    case 1013:
    case 1025:
        return 1;
    default:
        return 0;
    }
}

int16_t pathTypeIsShape(int32_t type)
{
    return (type >= 1007 && type <= 1014) || type == 1024 || type == 1025;
}

int16_t pathTypeIsCurve(int32_t type)
{
    return type == 1007 || type == 1008;
}

int16_t pathTypeIsRotatable(int32_t type)
{
    return !((type >= 1009 && type <= 1014) || type == 1024 || type == 1025);
}
