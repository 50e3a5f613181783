// Owned element fields of the lettering classes and the font strokes (an envelope, guides, shape
// lines, a glyph and its outline, a stroke guide): each is null or an object its holder deletes
// with itself.
#pragma once

#include <cstddef>

// Installs value in the field, deleting the object held before (nothing when it is the same one).
template <typename T> void ownedReplace(T*& field, T* value)
{
    if (value == field)
        return;
    delete field;
    field = value;
}

// A copy of the element for another holder (Clone with no target), or null for null.
template <typename T> T* ownedClone(T* element)
{
    return element != NULL ? (T*)element->Clone(NULL) : NULL;
}
