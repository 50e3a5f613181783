#include "lettering/letteringclasses.h"

#include "lettering/characters.h"
#include "lettering/rows.h"
#include "lettering/strike.h"

void letteringRegisterClasses()
{
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CStrike),  RUNTIME_CLASS(CStdChar),
                                RUNTIME_CLASS(CEleChar), RUNTIME_CLASS(CEleCharGrp),
                                RUNTIME_CLASS(CEleRow),  RUNTIME_CLASS(CEleParaGraph)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
}
