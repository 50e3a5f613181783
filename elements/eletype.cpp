// The element type list of the outline export.
#include "elements/eletype.h"

#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"

IMPLEMENT_DYNAMIC(CDudEleType, CObject)

namespace
{
// Null means that no list exists. Collecting, reading and freeing share this pointer, so a second
// collection adds to the first unless the list is freed in between.
CDudList* g_types = NULL;

void collectInto(CDudList* types, CDudList* elements)
{
    if (elements == NULL)
        return;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CObject* element = elements->GetNext(pos);
        int type = eleTypeOf(element);
        // Elements without a type leave no record, so records and elements do not match by
        // position; a reader has to skip the same elements.
        if (type < 0)
            continue;
        types->AddTail(new CDudEleType(type));
        // The cast holds because this code is given only to a CEleGroup or a class derived from
        // it.
        if (type == ELETYPE_GROUP)
            collectInto(types, static_cast<CEleGroup*>(element)->GetMemberList());
    }
}
} // namespace

int eleTypeOf(const CObject* element)
{
    if (element == NULL)
        return -1;
    if (element->IsKindOf(RUNTIME_CLASS(CEleGroup)))
        return ELETYPE_GROUP;
    // Most derived first: a closed curve is also a curve, and every curve or arc a CPly.
    static const struct {
        CRuntimeClass* cls;
        int type;
    } kinds[] = {
        {RUNTIME_CLASS(CClsCurve), ELETYPE_CLSCURVE}, {RUNTIME_CLASS(CCurve), ELETYPE_CURVE},
        {RUNTIME_CLASS(CPlygon), ELETYPE_PLYGON},     {RUNTIME_CLASS(CArc), ELETYPE_ARC},
        {RUNTIME_CLASS(CPly), ELETYPE_PLY},           {RUNTIME_CLASS(CEllipse), ELETYPE_ELLIPSE},
    };
    for (const auto& kind : kinds)
        if (element->IsKindOf(kind.cls))
            return kind.type;
    return -1;
}

void eleTypeCollect(CDudList* elements)
{
    if (g_types == NULL)
        g_types = new CDudList;
    collectInto(g_types, elements);
}

CDudList* eleTypeGetList()
{
    return g_types;
}

void eleTypeFreeList()
{
    if (g_types == NULL)
        return;
    // The records are deleted while the list can still reach them; the null afterwards lets the
    // next collection start afresh.
    g_types->DeleteAll();
    delete g_types;
    g_types = NULL;
}
