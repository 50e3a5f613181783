#include "engine/respace/stitchrespace.h"

PathPoint* respaceStitchPoints(PathPoint*, int32_t, float, float, float, float, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    return nullptr;
}
PathPoint* respaceRuns(const PathPoint*, int32_t, float, float, float, float, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    return nullptr;
}
PathPoint* respaceColumnOrCopy(const PathPoint*, int32_t, float, float, float, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    return nullptr;
}
int32_t respaceAppendChunk(PathPoint**, int32_t*, int32_t*, const PathPoint*, int32_t)
{
    return 0;
}
int32_t respaceTrimBuffer(PathPoint**, int32_t, int32_t*)
{
    return 0;
}
int32_t respacePath(Path*, float, float, float, float)
{
    return 0;
}
int32_t respacePart(ObjectPart*, float, float, float, float)
{
    return 0;
}
int32_t respaceEngineObject(EngObject*, float, float, float, float)
{
    return 0;
}
