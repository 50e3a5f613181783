/*
 * Drops the current emblem and rebuilds it from the metafile at the stored path; an empty path
 * leaves none.
 */
#include <cstring>

#include "Zuvo/services/datafolders.h"
#include "ornaments/emblemcurrent.h"
#include "outputtool/export/vecimport.h"

void emblemLoadCurrent()
{
    emblemFreeCurrent();
    char path[260];
    memset(path, 0, sizeof path);
    pathGetEmblemFolder(path);
    path[sizeof path - 1] = 0;
    if (path[0] != 0)
        emblemTakeCurrent(metafileToElements(path, nullptr));
}
