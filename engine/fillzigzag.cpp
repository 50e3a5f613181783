/*
 * Row fills sharing one signature: two make no points, fillMergeRows returns the count stored in
 * fillModule, and fillGridRows hands the piece to the generator hooked in there.
 */
#include "engine/fillrows.h"
#include "engine/fillstate.h"

int32_t fillZigzagRows(int32_t, const PointF*, int32_t, int32_t, int32_t, PointF*, const PieceRowInfo*)
{
    return 0;
}
int32_t fillRaggedZigzagRows(int32_t, const PointF*, int32_t, int32_t, int32_t, PointF*, const PieceRowInfo*)
{
    return 0;
}
int32_t fillMergeRows(int32_t, const PointF*, int32_t, int32_t, int32_t, PointF*, const PieceRowInfo*)
{
    return fillModule.mergeCount;
}
int32_t fillGridRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                     int32_t downward, PointF* out, const PieceRowInfo*)
{
    FillModule& m = fillModule;
    if (!m.gridRows) {
        m.error = kFillErrGridWalk;
        return -kFillErrGridWalk;
    }
    // The room is capped at 0x3fffffff so that it fits an int32_t; a returned count above it means
    // the points did not fit.
    const int64_t room = fillRoomFrom(out);
    const int32_t n = m.gridRows(count, piece, bottomSide, topSide, downward, out,
                                 static_cast<int32_t>(room > 0x3fffffff ? 0x3fffffff : room));
    if (n > room) {
        fillSetFull();
        return -kFillErrMemory;
    }
    return n;
}
