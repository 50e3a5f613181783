/*
 * Flattens a list into a new one holding the stitch objects that have points, with a group
 * replaced by its members. The entries are the same objects, not copies, and their colour and
 * layer may change on the way.
 */
#include "stitches/collectstitches.h"

#include "stitches/stitch.h"

namespace
{
bool hasPoints(CStitch* s)
{
    return s->CPly::GetKnotCount() > 0 && s->GetKnotArray() != NULL && s->GetAttributes() != NULL;
}

void take(CDudList* out, CStitch* s)
{
    // The wrap to 0..31 is stored in the object itself: 35 becomes 3 and stays so after the call.
    if (s->GetColor() >= 32)
        s->SetColor(s->GetColor() % 32);
    out->AddTail(s);
}
} // namespace

CDudList* CollectStitchObjects(CDudList* list, BOOL onlySelected)
{
    if (list == NULL || list->IsEmpty())
        return NULL;
    CDudList* out = new CDudList;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CObject* sEntry = list->GetNext(pos);
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, sEntry);
        if (s == NULL || (onlySelected && !s->IsSelected()))
            continue;
        CDudList* members = s->GetMemberList();
        if (s->GetMemberGroup() == NULL || members == NULL) {
            if (hasPoints(s))
                take(out, s);
            continue;
        }
        // Selection was tested on the group alone, so its unselected members are taken too.
        for (POSITION m = members->GetHeadPosition(); m != NULL;) {
            CObject* memberEntry = members->GetNext(m);
            CStitch* member = DYNAMIC_DOWNCAST(CStitch, memberEntry);
            if (member == NULL || !hasPoints(member))
                continue;
            member->SetLayer(s->GetLayer());
            take(out, member);
        }
    }
    // Nothing found gives NULL, never an empty list; otherwise the caller has the new list to
    // delete.
    if (out->IsEmpty()) {
        delete out;
        return NULL;
    }
    return out;
}
