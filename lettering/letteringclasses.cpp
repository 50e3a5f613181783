/*
 * Connects the lettering classes to three services: the class library's register, the element data
 * block and the design conversion. The two helpers are the callbacks the conversion receives; they
 * take general stitch and element pointers and find the lettering type by a runtime class test.
 * letteringRegisterClasses does all the connecting and has to run before anything relies on those
 * services for letterings.
 */
#include "lettering/letteringclasses.h"

#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/fontstitch.h"
#include "lettering/letterrec.h"
#include "lettering/rows.h"
#include "stitches/strike.h"
#include "stitches/zuvotodud.h"

namespace
{
// Gives the underlay setting of a lettering stitch, which the radial class keeps in a field of
// another name than the other three. *radial is cleared first, so it is set on each way out; a
// stitch that matches none of the four classes gives 0.
int letteringUnderlay(CStitch* stitch, bool* radial)
{
    *radial = false;
    if (CStitch_Font_Radial* r = DYNAMIC_DOWNCAST(CStitch_Font_Radial, stitch)) {
        *radial = true;
        return r->UnderlayKind;
    }
    if (CStitch_Font_Fill* f = DYNAMIC_DOWNCAST(CStitch_Font_Fill, stitch))
        return f->UnderlayMode;
    if (CStitch_Font_Column* c = DYNAMIC_DOWNCAST(CStitch_Font_Column, stitch))
        return c->UnderlayMode;
    if (CStitch_Font_Fill_Pattern* t = DYNAMIC_DOWNCAST(CStitch_Font_Fill_Pattern, stitch))
        return t->UnderlayMode;
    return 0;
}

// An element that is no lettering gives -1 and leaves both list pointers untouched; otherwise the
// answer is BreakApart's own.
int letteringBreakApart(CElement* element, CDudList** outlines, CDudList** stitches)
{
    CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, element);
    return lettering != NULL ? lettering->BreakApart(outlines, stitches) : -1;
}
} // namespace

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
    // Naming each class in the table also makes the linker keep its code, which a program that
    // never mentions it could otherwise drop.
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
    // The element data block writes and reads letterings through the records of this folder.
    eblkUseLetteringRecords();
    // The design conversion breaks letterings apart and reads the lettering stitch objects'
    // underlays through this folder.
    ConvLetteringSide side = {letteringUnderlay, letteringBreakApart};
    convSetLetteringSide(&side);
}
