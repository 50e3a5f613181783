// The stitch types as the tool bars name them, by a pair of command ids (group ID_STITCH_GROUP_FILL fill,
// ID_STITCH_GROUP_RADIAL radial, ID_STITCH_GROUP_LINE line, ID_STITCH_GROUP_LETTERING lettering,
// ID_STITCH_GROUP_SPECIAL special; and a sub id): the stitch object and the parameter tool bar of a pair, the
// display name of a stitch object's type, and whether its needle points may be edited one by one.
//
// Stitch objects are made by their class name through the class library, so a pair yields an
// object once its class is part of the program; tool bars once their value blocks exist. Nothing here keeps
// state; every object made is the caller's.
#pragma once

#include "platform/mfc/afx.h"

class CStitch;
class CTBStitch;
class CObject;

// A new stitch object of the pair's class with its class defaults, or null (no class for the
// pair, or a sub id under another group than its own).
CStitch* CreateStitchByCmdId(int groupId, int subId);
// A new parameter tool bar object of the pair's class, not yet created as a window, or null.
CTBStitch* CreateStitchToolBarByCmdId(int groupId, int subId);
// The class name of the pair's stitch object, or null.
const char* StitchClassNameByCmdId(int groupId, int subId);

// The display name of the object's stitch type into buffer, at most size - 1 characters (a size
// above 256 is taken as 20). 0; -1 for a null buffer, a size below 1 (nothing written), or an
// object that is null or no stitch object (the buffer then cleared).
int GetStitchTypeText(CObject* object, char* buffer, int size);
// The string id of that display name.
UINT StitchTypeTextId(CStitch* stitch);

// 0 for the stitch types whose points come from rails, columns or patterns (and fills split into
// parts), 1 for the others, -1 for null.
int IsStitchPointEditable(CStitch* stitch);
