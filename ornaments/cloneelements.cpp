/*
 * Copies an element list in its order by calling each element's Clone; the source must not be
 * null.
 */
#include "ornaments/cloneelements.h"

#include "elements/element.h"

CDudList* cloneElements(CDudList* elements)
{
    CDudList* clones = new CDudList;
    for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;)
        if (CElement* clone = ((CElement*)elements->GetNext(pos))->Clone(nullptr))
            clones->AddTail(clone);
    return clones;
}
