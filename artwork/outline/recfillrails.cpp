#include "artwork/outline/recfill.h"

int recExportFillPart(CircNode** list, int* count, ObjectPart* fill, ObjectPart* underlay, ItemList* outlines,
                      PathPoint* entry, PathPoint* exit)
{
    (void)list;
    (void)count;
    (void)underlay;
    (void)entry;
    (void)exit;
    if (!fill || !outlines)
        return 1;
    return 2;
}
