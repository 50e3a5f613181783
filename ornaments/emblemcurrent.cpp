/*
 * Keeps one process-wide element list, null when unset: setting stores clones, taking adopts the
 * caller's list itself, both free the previous list first, and readers receive clones of their
 * own.
 */
#include "ornaments/emblemcurrent.h"

#include "elements/element.h"
#include "ornaments/cloneelements.h"

namespace
{
CDudList* current = nullptr;
} // namespace

CDudList* emblemCloneCurrent()
{
    if (current == nullptr)
        return nullptr;
    CDudList* clones = cloneElements(current);
    // Happens when no element could be cloned; callers get null instead of an empty list.
    if (clones->IsEmpty()) {
        delete clones;
        return nullptr;
    }
    return clones;
}

void emblemFreeCurrent()
{
    if (current == nullptr)
        return;
    current->DeleteAll();
    delete current;
    current = nullptr;
}

void emblemSetCurrentElements(CDudList* elements)
{
    emblemFreeCurrent();
    if (elements != nullptr && !elements->IsEmpty())
        current = cloneElements(elements);
}

void emblemTakeCurrent(CDudList* elements)
{
    emblemFreeCurrent();
    current = elements;
}
