#include "stitchtool/pointtext.h"

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "stitches/stitch.h"

#include <cmath>

namespace
{
const UINT kNeutralText = 18232;  // a code without a name, a first point reached by a stitch
const UINT kLongJumpText = 18233; // a first point reached by a jump

// Machine codes with a name and the string ids of the names. Code 41 is a plain stitch as well
// and shares the name of code 0.
struct CodeName {
    int code;
    UINT id;
};
const CodeName kCodeNames[] = {
    {40, 18314}, {41, 18280}, {42, 18315}, {43, 18316}, {44, 18317}, {45, 18318}, {46, 18329},
    {47, 18320}, {48, 18321}, {49, 18322}, {50, 18325}, {51, 18326}, {52, 18327},
};

UINT codeTextId(DWORD word)
{
    int code = (int)(word & STI_CODE_MASK);
    if (code <= 32)
        return 18280 + (UINT)code; // the plain stitch and the needles 1 to 32
    for (const CodeName& name : kCodeNames)
        if (name.code == code)
            return name.id;
    return kNeutralText;
}

// The object's own needle points, without looking into members.
bool hasOwnPoints(CStitch* s)
{
    return s != NULL && s->GetKnotArray() != NULL && s->CPly::GetKnotCount() > 0;
}

// Where the machine stands after sewing s: its last point, or its last member's for a lettering
// object; false when there is no such point.
bool lastPointOf(CStitch* s, CPointD* out)
{
    if (s->GetMemberGroup() != NULL) {
        CDudList* members = s->GetMemberList();
        if (members == NULL || members->IsEmpty())
            return false;
        CObject* last = members->GetTail();
        if (last == NULL || !last->IsKindOf(RUNTIME_CLASS(CStitch)))
            return false;
        s = (CStitch*)last;
    }
    if (!hasOwnPoints(s))
        return false;
    *out = s->GetKnotArray()[s->CPly::GetKnotCount() - 1];
    return true;
}
} // namespace

double GetMaxStitchLength()
{
    CMainFrame* frame = GetMainFrame();
    if (frame != NULL)
        return frame->m_defaults.General.MaxStitchLength;
    CDefStiPara_General factory;
    return factory.MaxStitchLength;
}

void GetStitchCodeText(DWORD word, char* buffer, int size)
{
    LoadStringBuf(codeTextId(word), buffer, size);
}

void GetStitchPointText(CDudList* list, CStitch* object, int index, char* buffer, int size, float refX,
                        float refY)
{
    if (buffer == NULL || size < 1)
        return;
    buffer[0] = 0;
    if (list == NULL || object == NULL)
        return;

    // The object sewn before this one: none when this one is not in the list, this one itself
    // when it comes first.
    CStitch* previous = NULL;
    POSITION pos = list->Find(object);
    if (pos != NULL) {
        list->GetPrev(pos);
        CObject* before = pos != NULL ? list->GetAt(pos) : object;
        if (before != NULL && before->IsKindOf(RUNTIME_CLASS(CStitch)))
            previous = (CStitch*)before;
    }

    CStitch* target = object;
    if (object->GetMemberGroup() != NULL) {
        CDudList* members = object->GetMemberList();
        CObject* first = members != NULL && !members->IsEmpty() ? members->GetHead() : NULL;
        if (first == NULL || !first->IsKindOf(RUNTIME_CLASS(CStitch)))
            return;
        target = (CStitch*)first;
    }
    if (!hasOwnPoints(target))
        return;
    int count = target->CPly::GetKnotCount();
    if (index > count - 1)
        index = count - 1;
    if (index < 0)
        index = 0;

    DWORD word = target->GetAttribute(index);
    if (index > 0 || (word & STI_CODE_MASK) != 0) {
        GetStitchCodeText(word, buffer, size);
        return;
    }

    CPointD here = target->GetKnotArray()[0];
    CPointD from(refX, refY);
    if (previous != NULL && previous != object && !lastPointOf(previous, &from))
        from = here;
    double distance = std::hypot(here.x - from.x, here.y - from.y);
    LoadStringBuf(distance > GetMaxStitchLength() ? kLongJumpText : kNeutralText, buffer, size);
}
