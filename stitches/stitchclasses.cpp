#include "stitches/stitchclasses.h"

#include "stitches/fill.h"
#include "stitches/manual.h"

void stitchesRegisterClasses()
{
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CStitch),
                                RUNTIME_CLASS(CStitch_Manual),
                                RUNTIME_CLASS(CStitch_Manual_Normal),
                                RUNTIME_CLASS(CStitch_Manual_Jump),
                                RUNTIME_CLASS(CGuideLine),
                                RUNTIME_CLASS(CStitch_Fill),
                                RUNTIME_CLASS(CStitch_Fill_Fill)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
}
