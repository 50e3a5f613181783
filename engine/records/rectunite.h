// Growing a bounding rectangle one rectangle at a time. Internal to the engine.
#pragma once

#include "engine/records/rect.h"

// Unites r into *acc when r is valid; the first valid rectangle starts the union and sets *any.
inline void rectUniteValid(EngRect* acc, bool* any, const EngRect& r)
{
    if (!rectIsValid(r))
        return;
    if (*any)
        rectUnion(acc, *acc, r);
    else
        *acc = r;
    *any = true;
}
