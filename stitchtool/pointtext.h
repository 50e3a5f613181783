// The texts that describe a single needle point: the name of its machine code and, at an object's
// first point, whether the move there from the previous object is sewn as a jump. The status bar
// shows them while needle points are edited or stepped through. The texts come from the resource
// library; nothing here keeps state.
#pragma once

#include "platform/mfc/afx.h"

class CDudList;
class CStitch;

// The longest stitch of the application's default stitch parameters (millimetres): what the main
// frame holds, the factory 12.0 when there is no main frame. A move at least this long between two
// stitch objects is sewn as a jump.
double GetMaxStitchLength();

// The name of the machine code in the low 7 bits of an attribute word into buffer, at most
// size - 1 characters; a code without a name gives the neutral text. Nothing for a null buffer or
// a size below 1.
void GetStitchCodeText(DWORD word, char* buffer, int size);

// The text of point `index` of `object`, one of the stitch objects of `list`, into buffer (at most
// size - 1 characters; emptied first). A lettering object answers through its first member, and
// the index is clamped into the object's points. At an object's first point with the plain code 0
// the text tells whether the move from the end of the previous object (from the reference point
// for the first object or one that is not in the list) reaches the longest stitch, so that the
// machine sews a jump; elsewhere it is the code's name. An object without points gives an empty
// text, as do a null list or object.
void GetStitchPointText(CDudList* list, CStitch* object, int index, char* buffer, int size, float refX,
                        float refY);
