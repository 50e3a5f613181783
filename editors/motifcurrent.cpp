/*
 * Keeps one private copy of an element list: setting it clones the caller's elements and reading
 * it clones again, so the caller's lists and the stored one stay separate.
 */
#include "editors/motifcurrent.h"

#include "elements/element.h"

namespace
{
CDudList* current = nullptr;
int libraryOpened = 0;

CDudList* cloneAll(CDudList* elements)
{
    CDudList* clones = new CDudList;
    // An element whose Clone gives null is left out, so the copy can be shorter.
    for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;)
        if (CElement* clone = ((CElement*)elements->GetNext(pos))->Clone(nullptr))
            clones->AddTail(clone);
    return clones;
}
} // namespace

CDudList* motifCloneCurrentElements(const BYTE*, int)
{
    return current != nullptr ? cloneAll(current) : nullptr;
}

void motifSetCurrentElements(CDudList* elements)
{
    if (current != nullptr) {
        current->DeleteAll();
        delete current;
        current = nullptr;
    }
    if (elements != nullptr && !elements->IsEmpty())
        current = cloneAll(elements);
}

void motifLibraryOpen()
{
    libraryOpened++;
}

int motifLibraryOpenCount()
{
    return libraryOpened;
}
