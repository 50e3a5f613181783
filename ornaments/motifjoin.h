// Motif element lists as the motif fills and motif lines use them: a motif (a few polylines of
// its own colours) joined into one polyline through all its knots.
//
// Ownership: motifJoinToPolyline consumes the list it is given: it answers that same list (one
// element), or deletes the list with its elements and answers a new list (the caller's) or null.
#pragma once

class CDudList;

// One polyline through the knots of every element in list order, each knot kept only when it lies
// at least 0.5 mm from the knot kept before it, in the colour of the first element with knots. The
// list itself when it holds exactly one element; null for a null or empty list or when fewer than
// two knots remain (the list and its elements are deleted then).
CDudList* motifJoinToPolyline(CDudList* list);
