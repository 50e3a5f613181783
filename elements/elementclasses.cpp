/*
 * Hands a fixed table of class records to the class library in one pass; it has to run before an
 * archive holding these classes is read.
 */
#include "elements/elementclasses.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

void elementsRegisterClasses()
{
    // A new serialisable element class needs an entry here, or a program that does not otherwise
    // use it may fail to load it.
    CRuntimeClass* classes[] = {
        RUNTIME_CLASS(CPointD),      RUNTIME_CLASS(CVector),        RUNTIME_CLASS(CDudList),
        RUNTIME_CLASS(CElement),     RUNTIME_CLASS(CRectD),         RUNTIME_CLASS(CSepBox),
        RUNTIME_CLASS(CDudGl),       RUNTIME_CLASS(CElePoint),      RUNTIME_CLASS(CRef),
        RUNTIME_CLASS(CPly),         RUNTIME_CLASS(CPlygon),        RUNTIME_CLASS(CIntersect),
        RUNTIME_CLASS(CCurve),       RUNTIME_CLASS(CClsCurve),      RUNTIME_CLASS(CArc),
        RUNTIME_CLASS(CEleGroup),    RUNTIME_CLASS(CSelectedGroup), RUNTIME_CLASS(CCompound),
        RUNTIME_CLASS(CClsCompound), RUNTIME_CLASS(CEllipse)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
}
