// The PathPoint maker the engine's tests share.
#pragma once

#include <cstdint>

#include "engine/records/points.h"

inline PathPoint pt(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}
