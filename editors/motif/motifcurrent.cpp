/*
 * Holds one private copy of the current motif: setting it clones the caller's elements, reading it
 * hands out fresh clones, so neither side shares elements with the other.
 */
#include "editors/motif/motifcurrent.h"

#include "editors/cloneelements.h"
#include "elements/element.h"

namespace
{
CDudList* current = nullptr;
int libraryOpened = 0;
} // namespace

CDudList* motifCloneCurrentElements(const BYTE*, int)
{
    return current != nullptr ? cloneElements(current) : nullptr;
}

void motifSetCurrentElements(CDudList* elements)
{
    // The old motif goes even when nothing replaces it.
    if (current != nullptr) {
        current->DeleteAll();
        delete current;
        current = nullptr;
    }
    if (elements != nullptr && !elements->IsEmpty())
        current = cloneElements(elements);
}

int motifCompareElementLists(CDudList*, CDudList*)
{
    return 1;
}

void motifLibraryOpen()
{
    libraryOpened++;
}

int motifLibraryOpenCount()
{
    return libraryOpened;
}
