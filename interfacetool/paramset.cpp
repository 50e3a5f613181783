// The current parameter set.
#include "interfacetool/paramset.h"

#include <cstdio>
#include <cstring>

namespace
{
char setPath[260];
char setName[256];
} // namespace

const char* defStiGetSetPath()
{
    return setPath;
}

const char* defStiGetSetName()
{
    return setName;
}

void defStiSetSetPath(const char* path)
{
    snprintf(setPath, sizeof setPath, "%s", path != NULL ? path : "");
    const char* title = setPath;
    for (const char* p = setPath; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            title = p + 1;
    snprintf(setName, sizeof setName, "%.255s", title);
    char* dot = strrchr(setName, '.');
    if (dot != NULL)
        *dot = 0;
}
