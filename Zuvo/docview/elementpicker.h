// CElementPicker: finds the object under the cursor for the design view and its commands. A pick
// aperture in screen pixels becomes a tolerance in millimetres through the view's coordinate
// mapping (half the design distance of the aperture), and the objects of a list hit-test
// themselves at that tolerance. Only selectable objects (flag 0x0004) are picked, the first one in
// list order wins, and an object whose bounding box misses the pick square is skipped before its
// exact hit test.
//
// State: the aperture (4 pixels), the view and its document, referenced only; the picker owns
// nothing. An unbound picker finds nothing. Beside it, DeselectList clears the selection of a list.
#pragma once

#include "elements/dudlist.h"

class CElement;
class CZuvoDoc;
class CZuvoView;

class CElementPicker
{
public:
    CElementPicker();

    // Binds the view and its document and resets the aperture to 4 pixels.
    void Bind(CZuvoView* view);
    // Deselects every element of the document's element list; true when one was selected.
    bool DeselectAll();
    // The first pickable object at p in the document's stitch-object list, or null.
    CElement* FindAt(CPointD p);
    // The first selectable object of the list (null: none) at p, or null.
    CElement* FindInList(CDudList* list, CPointD p);
    // The element's own hit test at p with the aperture's tolerance.
    bool HitTestElement(CElement* element, CPointD p);
    // As FindInList on the document's element (stitch-object) list, but the object found is
    // removed from the list and handed to the caller (not deleted).
    CElement* TakeElementAt(CPointD p);
    CElement* TakeStitchAt(CPointD p);
    // The tolerance in millimetres (0 while unbound).
    double GetRadius() const;

    int m_nAperture; // pixels
    CZuvoView* m_pView;
    CZuvoDoc* m_pDoc;

private:
    // The position of the first match in the list, or null.
    POSITION findPos(CDudList* list, CPointD p);
    CElement* take(CDudList* list, CPointD p);
};

// Clears the selected flag of every selected element of the list; true when at least one was
// selected, false also for a null list.
bool DeselectList(CDudList* list);
