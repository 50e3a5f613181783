#include "artwork/outline/recfill.h"

int recExportFillArea(CircNode** list, int* count, OutlineRecord* tmpl, ObjectPart* part, EngObject* object,
                      PathPoint* entry, PathPoint* exit)
{
    if (!list || !count || !tmpl || !part || !object || !entry || !exit)
        return 1;
    return -2;
}
