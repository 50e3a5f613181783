#include "engine/respace/columnrespace.h"

PathPoint* respaceColumn(const PathPoint*, int32_t, float, float, float, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    return nullptr;
}
RespaceQuad* respaceBuildQuads(const PathPoint*, int32_t, float, float, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    return nullptr;
}
float respaceScaledSpacing(PathPoint, PathPoint, PathPoint, PathPoint, float, float)
{
    return -1;
}
int32_t respaceCountPoints(const PathPoint*, int32_t, RespacePredicate)
{
    return 0;
}
int32_t respaceTuneStep(const RespaceQuad*, int32_t, float*)
{
    return 0;
}
int32_t respaceEmitAt(const PathPoint*, int32_t, const RespaceQuad*, PathPoint**, int32_t*)
{
    return -1;
}
int32_t respaceMoveChain(PathPoint*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float, PathPoint**,
                         int32_t*)
{
    return 0;
}
int32_t respaceFitChainEnd(PathPoint*, int32_t, int32_t, int32_t, PathPoint)
{
    return 1;
}
int32_t respaceAppendRange(const PathPoint*, int32_t, int32_t, int32_t, PathPoint**, int32_t*)
{
    return 0;
}
