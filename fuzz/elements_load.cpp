// Archive loading of the design objects: arbitrary bytes loaded as an object of any registered
// class, usually a list of elements (every design-object class can appear in it), then used as a
// document would use it (boxes, lengths, knots, storing it again) and freed with everything else
// the archive made.
#include <cstddef>
#include <cstdint>

#include "elements/element.h"
#include "elements/elementclasses.h"
#include "elements/rectd.h"

namespace
{
void useElement(CObject* ob)
{
    if (ob == NULL || !ob->IsKindOf(RUNTIME_CLASS(CElement)))
        return;
    CElement* e = (CElement*)ob;
    e->GetBoundingBox();
    e->GetLength();
    int n = 0;
    delete[] e->GetKnots(&n);
}

void store(CObject* ob)
{
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    ar << ob;
    ar.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (elementsRegisterClasses(), true);
    (void)registered;
    CMemFile file(const_cast<BYTE*>(data), (UINT)size);
    CObject* root = NULL;
    CObList unowned;
    try {
        CArchive ar(&file, CArchive::load);
        root = ar.ReadObject(NULL);
        ar.TakeUnowned(unowned);
    } catch (CException* e) {
        e->Delete(); // a failed load frees what it made
        return 0;
    }
    if (root == NULL)
        return 0;
    CDudList* list = DYNAMIC_DOWNCAST(CDudList, root);
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
            useElement(list->GetNext(pos));
    else
        useElement(root);
    store(root);
    // A list owns its entries; a plain object list owns none (they are among the unowned).
    if (list != NULL)
        list->DeleteAll();
    else if (root->IsKindOf(RUNTIME_CLASS(CObList)))
        ((CObList*)root)->RemoveAll();
    delete root;
    while (!unowned.IsEmpty())
        delete unowned.RemoveHead();
    return 0;
}
