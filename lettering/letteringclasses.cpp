#include "lettering/letteringclasses.h"

#include "lettering/characters.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/fontstitch.h"
#include "lettering/letterrec.h"
#include "lettering/rows.h"
#include "stitches/strike.h"

void letteringRegisterClasses()
{
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CStrike),
                                RUNTIME_CLASS(CStdChar),
                                RUNTIME_CLASS(CEleChar),
                                RUNTIME_CLASS(CEleCharGrp),
                                RUNTIME_CLASS(CEleRow),
                                RUNTIME_CLASS(CEleParaGraph),
                                RUNTIME_CLASS(CStitch_Font),
                                RUNTIME_CLASS(CStitch_Font_Fill),
                                RUNTIME_CLASS(CStitch_Font_Column),
                                RUNTIME_CLASS(CStitch_Font_FillBleeds),
                                RUNTIME_CLASS(CStitch_Font_ColumnBleeds),
                                RUNTIME_CLASS(CStitch_Font_Fill_Pattern),
                                RUNTIME_CLASS(CStitch_Font_Motif_Fill),
                                RUNTIME_CLASS(CStitch_Font_Gradual_Fill),
                                RUNTIME_CLASS(CStitch_Font_Line),
                                RUNTIME_CLASS(CStitch_Font_Motif_Line),
                                RUNTIME_CLASS(CStitch_Font_Radial)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
    // The element data block writes and reads letterings through the records of this folder.
    eblkUseLetteringRecords();
}
