#include "library/libcurrent.h"

int libLoadPatternBlock(EngObject*)
{
    return 0;
}

int libLoadMotifBlock(EngObject*)
{
    return 0;
}

const LibraryLoads libCurrentLoads = {libLoadPatternBlock, libLoadMotifBlock};
