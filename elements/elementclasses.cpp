#include "elements/elementclasses.h"

#include "elements/dudgl.h"
#include "elements/elepoint.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

void elementsRegisterClasses()
{
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CPointD),  RUNTIME_CLASS(CVector),   RUNTIME_CLASS(CDudList),
                                RUNTIME_CLASS(CElement), RUNTIME_CLASS(CRectD),    RUNTIME_CLASS(CSepBox),
                                RUNTIME_CLASS(CDudGl),   RUNTIME_CLASS(CElePoint), RUNTIME_CLASS(CRef),
                                RUNTIME_CLASS(CPly),     RUNTIME_CLASS(CPlygon),   RUNTIME_CLASS(CIntersect)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
}
