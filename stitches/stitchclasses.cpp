/*
 * Makes the stitch classes known to the class library in one call: a local table of runtime class
 * descriptors is walked, each entry is registered, and the stitch record side is registered last.
 * The headers of the concrete stitch families are included because RUNTIME_CLASS needs the full
 * definition of each class it names.
 */
#include "stitches/stitchclasses.h"

#include "ornaments/fillpattern.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stitchrec.h"

void stitchesRegisterClasses()
{
    // RUNTIME_CLASS gives the address of a class's static descriptor, so no stitch object is built
    // here and the pointers stay valid after this local table is gone. Naming a class here is also
    // what makes this module refer to it at link time. A new serialisable class therefore needs
    // its header above and an entry here. The family bases stand beside their concrete types, and
    // CGuideLine and CFillPattern are listed too.
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CStitch),
                                RUNTIME_CLASS(CStitch_Manual),
                                RUNTIME_CLASS(CStitch_Manual_Normal),
                                RUNTIME_CLASS(CStitch_Manual_Jump),
                                RUNTIME_CLASS(CGuideLine),
                                RUNTIME_CLASS(CStitch_Fill),
                                RUNTIME_CLASS(CStitch_Fill_Fill),
                                RUNTIME_CLASS(CStitch_Fill_Column),
                                RUNTIME_CLASS(CStitch_Fill_PatternFill),
                                RUNTIME_CLASS(CStitch_Fill_FillBleeds),
                                RUNTIME_CLASS(CStitch_Fill_ColumnBleeds),
                                RUNTIME_CLASS(CStitch_Fill_Melco),
                                RUNTIME_CLASS(CStitch_Fill_Motif),
                                RUNTIME_CLASS(CStitch_Special),
                                RUNTIME_CLASS(CStitch_Special_FrmMv),
                                RUNTIME_CLASS(CStitch_Special_Parallel),
                                RUNTIME_CLASS(CStitch_Special_Contour),
                                RUNTIME_CLASS(CStitch_Special_Cross),
                                RUNTIME_CLASS(CStitch_Special_Gradual),
                                RUNTIME_CLASS(CStitch_Special_MultiPattern),
                                RUNTIME_CLASS(CStitch_Line),
                                RUNTIME_CLASS(CStitch_Line_Walk),
                                RUNTIME_CLASS(CStitch_Line_Double),
                                RUNTIME_CLASS(CStitch_Line_Bean),
                                RUNTIME_CLASS(CStitch_Line_EType),
                                RUNTIME_CLASS(CStitch_Line_Motif),
                                RUNTIME_CLASS(CStitch_Radial),
                                RUNTIME_CLASS(CStitch_Radial_Line),
                                RUNTIME_CLASS(CStitch_Radial_2Lines),
                                RUNTIME_CLASS(CStitch_Radial_BleedsFill),
                                RUNTIME_CLASS(CStitch_Radial_BleedsSatin),
                                RUNTIME_CLASS(CStitch_Radial_PatternFill),
                                RUNTIME_CLASS(CFillPattern)};
    // The loop takes its length from the initialiser list, so adding or removing an entry needs no
    // count to be changed.
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
    // The element data block reads and writes stitch objects through this module's records.
    stiRecRegister();
}
