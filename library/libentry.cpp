// Library entries for patterns and motifs.
#include "library/libentry.h"

int32_t blockPatternRowCount(const BlockPattern* pattern)
{
    if (!pattern)
        return 0;
    // Read by value: the field is packed behind a float.
    const int16_t rows = pattern->rowCount;
    return rows;
}
