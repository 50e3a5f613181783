// The stitch objects of a list that carry needle points, as machine output, printing, the design
// report, the simulation, the previews and the stitch statistics walk them.
#pragma once

#include "platform/mfc/afx.h"

class CDudList;

// A new list (the caller deletes the list, not its entries) of the stitch objects of `list` that
// have points (a positive knot count, a knot array and attribute words), only the selected ones
// when asked; an object with a member group gives each member that has points instead, after
// handing it its own layer. Every object taken with a colour index of 32 or more gets the index
// modulo 32. Null when nothing is taken, or for a null or empty list.
CDudList* CollectStitchObjects(CDudList* list, BOOL onlySelected);
