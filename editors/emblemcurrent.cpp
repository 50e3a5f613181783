/*
 * Holds one file-wide element list pointer that starts null and is only ever reset to null.
 */
#include "editors/emblemcurrent.h"

#include "elements/element.h"

namespace
{
CDudList* current = nullptr;
} // namespace

CDudList* emblemCloneCurrent()
{
    return nullptr;
}

void emblemFreeCurrent()
{
    current = nullptr;
}

void emblemSetCurrentElements(CDudList*) {}
