/*
 * Gives level 3 traces a silent target from program start.
 */
#include "Zuvo/debuglog.h"

int debugLogNoop(const char*, ...)
{
    return 0;
}

DebugTraceFn _debug_mprintf3 = debugLogNoop;
