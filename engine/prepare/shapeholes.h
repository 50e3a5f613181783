// Outer outline, holes and orientation: how the closed-shape pipeline groups a run of closed
// outlines into shapes. shapeFindOuter picks the outer outline of what is left of the run,
// shapeCollectHoles gathers its direct holes (outlines of the other orientation lying inside it,
// but not inside an island of it), and shapeNormalizeOrientation turns the outer outline to
// orientation 0 and every hole to orientation 1, so that walking any outline keeps the filled area
// on the same side.
//
// Orientation of a node is nodeTurn (1 when the sum over the ring's edges, closing edge included,
// of (x_next - x)(y + y_next) is positive; shape paths flattened first). Containment is
// nodeInsideNode (rectangle, then every point by the even-odd test). A node whose rectangle is not
// valid is never a container and never a hole.
//
// Result lists share the nodes of the input list: destroy them without freeing their items. No
// state is kept. shapeCollectHoles changes the state of hole candidates: those that lie inside an
// island keep state 2 (selected) and stay behind for a later shape; locked nodes keep their state.
#pragma once

struct ItemList;
struct PathNode;

// The outer outline of the list: the outermost outline containing the first node; the first node
// itself when nothing contains it. Null for a null or empty list.
PathNode* shapeFindOuter(ItemList* list);
// One pass over the list in order, climbing from the start node to every node that contains the
// current one (of the other orientation than the start node when orientation is set), skipping the
// excluded node. The node reached, or null when it is still the start node.
PathNode* shapeFindContainer(ItemList* list, PathNode* start, PathNode* excluded, int orientation);
// New list: the outer node, then its direct holes in list order. Null for a null outer node or on
// memory failure.
ItemList* shapeCollectHoles(ItemList* list, PathNode* outer);
// New list of the nodes other than the outer one that lie inside it with the other orientation; null
// when there is none or on memory failure.
ItemList* shapeHoleCandidates(ItemList* list, PathNode* outer);
// Reverses the outer outline (the first node) to orientation 0 and every other node to
// orientation 1. 1, or 0 for a null or empty list or a node after the first without a path.
int shapeNormalizeOrientation(ItemList* shape);
