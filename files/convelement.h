// Engine outline nodes into design elements, as the conversion of older stitch files makes them.
// Today the polyline paths: an open polyline (type 1005) becomes a CPly, a closed one (1006) a
// CPlygon; the curve, ellipse and arc paths come with the design files.
#pragma once

class CDudList;
struct PathNode;

// Converts the node's path into a new element appended to the list: each point (x, y) in engine
// units becomes (x / 10, (flipHeight - y) / 10) in millimetres; the element's box is computed and
// it takes the path's colour when that is 0-31. 1, or 0 when nothing was made (a null argument, a
// path without points or of another type).
int convNodeToElementAt(double flipHeight, CDudList* list, PathNode* node);
