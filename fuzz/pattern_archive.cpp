// Pattern files in the class library's archive form: arbitrary bytes read as a fill pattern (its
// elements may be any design or pattern-editor outline class), then used as the pattern loading
// uses it: compounds turned into design compounds, the list converted back, a cleaned copy made,
// the outlines hit-tested.
#include <cstddef>
#include <cstdint>

#include "elements/elementclasses.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (elementsRegisterClasses(), patRegisterElementClasses(), true);
    (void)registered;
    CMemFile file(const_cast<BYTE*>(data), (UINT)size);
    CFillPattern* pattern = patReadArchive(&file);
    if (pattern == nullptr)
        return 0;
    if (CDudList* list = pattern->GetElements())
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            if (CElement* e = static_cast<CElement*>(list->GetNext(pos)))
                e->HitTest(CPointD(1, 1), 0.5);
    delete patMakeAppliedCopy(pattern);
    patConvertForSave(pattern);
    pattern->SetElements(patConvertLoadedElements(pattern->TakeElements()));
    delete pattern;
    return 0;
}
