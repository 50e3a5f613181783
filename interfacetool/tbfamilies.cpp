// The family bases of the stitch parameter bars.
#include "interfacetool/tbfamilies.h"

IMPLEMENT_DYNAMIC(CTBStitch_Fill, CTBStitch)

int CTBStitch_Font::ShowValues(bool save)
{
    return CTBStitch::ShowValues(save);
}
