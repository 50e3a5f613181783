// Automatic node reduction: nodes that lie almost on the straight line between their neighbours are
// removed one at a time, the flattest first, until none qualifies, a third of the nodes is gone, or
// the next candidate bends more than 5 degrees beyond the one removed before.
//
// A node's deviation is |angle - 180| with its angle between its neighbours folded into 0..180, so 0
// is straight on. Only nodes whose kind byte equals both neighbours' kind bytes are candidates.
#pragma once

#include "engine/records/path.h"
#include "engine/records/points.h"

#include <cstdint>

// Removes the flattest node (inner nodes deviating at most 20 degrees; when closed also node 0 and the
// last node, below 20). When previous is given and the winner deviates more than 5 degrees beyond it,
// previous takes the winner's deviation and nothing is removed; otherwise previous takes it and the node
// goes (the later points move down, *count decreases). 1 when a node was removed.
int32_t ptsRemoveFlattestNode(int32_t closed, PathPoint* points, int32_t* count, float* previous);
// The removal loop on a Path of type 1004 to 1008: at most count / 3 nodes. 1 when any was removed.
int32_t pathReduceNodes(Path* path);
