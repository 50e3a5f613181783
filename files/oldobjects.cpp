// Object data of the oldest design files read through the class library's archive.
#include "files/oldobjects.h"

#include "elements/element.h"
#include "files/eblk.h"

#include <climits>

namespace
{

// Deletes a list with its objects, after dropping every object's attached list.
void deleteList(CDudList* list)
{
    if (!list)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        CObject* object = list->GetNext(pos);
        if (object && object->IsKindOf(RUNTIME_CLASS(CElement)))
            static_cast<CElement*>(object)->DeleteAttachedList();
    }
    list->DeleteAll();
    delete list;
}

// Deletes the two objects an archive gave, lists with their objects.
void deleteRead(CObject* const* read)
{
    for (int i = 0; i < 2; i++)
        if (read[i] && read[i]->IsKindOf(RUNTIME_CLASS(CDudList)))
            deleteList(static_cast<CDudList*>(read[i]));
        else
            delete read[i];
}

// The list read, when it is a list whose every entry is of `kind` (null kind: nothing is); links
// to objects outside both lists are dropped. False for anything else.
bool listOf(CObject* object, const CRuntimeClass* kind, CDudList** list)
{
    *list = nullptr;
    if (!object)
        return true;
    if (!object->IsKindOf(RUNTIME_CLASS(CDudList)))
        return false;
    CDudList* entries = static_cast<CDudList*>(object);
    *list = entries;
    for (POSITION pos = entries->GetHeadPosition(); pos;) {
        CObject* entry = entries->GetNext(pos);
        if (!entry || !kind || !entry->IsKindOf(kind))
            return false;
    }
    return true;
}

// Removes from the attached lists of `list`'s objects every entry that is in neither list.
void dropOutsideLinks(CDudList* list, CDudList* a, CDudList* b)
{
    for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;) {
        CElement* object = static_cast<CElement*>(list->GetNext(pos));
        CDudList* attached = object->GetAttachedList();
        for (POSITION at = attached ? attached->GetHeadPosition() : nullptr; at;) {
            POSITION here = at;
            CObject* linked = attached->GetNext(at);
            if (!(a && a->Find(linked)) && !(b && b->Find(linked)))
                attached->RemoveAt(here);
        }
    }
}

} // namespace

int oldObjectsReadArchive(const uint8_t* data, size_t size, CDudList** elements, CDudList** stitches)
{
    *elements = nullptr;
    *stitches = nullptr;
    if (!data || size == 0 || size > UINT_MAX)
        return 0;
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CObject* read[2] = {nullptr, nullptr};
    CObList unowned;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        read[0] = ar.ReadObject(nullptr);
        read[1] = ar.ReadObject(nullptr);
        ar.TakeUnowned(unowned);
    } catch (CException* e) {
        // A failed load frees what it made, apart from the objects it handed out.
        e->Delete();
        deleteRead(read);
        return 0;
    }
    // Stitch objects are known by name: their classes live above this module.
    CDudList* lists[2];
    bool good = listOf(read[0], RUNTIME_CLASS(CElement), &lists[0]) &&
                listOf(read[1], CRuntimeClass::FromName("CStitch"), &lists[1]);
    if (good) {
        dropOutsideLinks(lists[0], lists[0], lists[1]);
        dropOutsideLinks(lists[1], lists[0], lists[1]);
    }
    // Objects reached only through attached lists are no part of the design.
    while (!unowned.IsEmpty()) {
        CObject* object = unowned.RemoveHead();
        if (object->IsKindOf(RUNTIME_CLASS(CElement)))
            static_cast<CElement*>(object)->DeleteAttachedList();
        delete object;
    }
    if (!good) {
        deleteRead(read);
        return 0;
    }
    *elements = lists[0];
    *stitches = lists[1];
    return 1;
}

uint8_t* oldObjectsDecode(const uint8_t* data, size_t size, size_t* length)
{
    if (length)
        *length = 0;
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    if (!oldObjectsReadArchive(data, size, &elements, &stitches) || (!elements && !stitches))
        return nullptr;
    uint8_t* block = eblkBuild(elements, stitches, 0, length);
    deleteList(elements);
    deleteList(stitches);
    return block;
}

int oldDecoderLoad()
{
    return 0;
}

int oldDecoderRelease()
{
    return -1;
}
