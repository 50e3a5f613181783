// Prints what a design file holds, as our own reader reads it, one line per object, so that the
// journeys can compare what the program saved with what it shows and with a later save:
//
//   design W H "name"
//   element N CLASS color C layer L knots K box X0 Y0 X1 Y1
//   stitch N CLASS type T color C points P box X0 Y0 X1 Y1 entry X Y exit X Y sources S hash H
//
// Millimetres with two decimals; the hash covers the needle points (to a thousandth of a
// millimetre) and their attribute words, so that two files with the same stitches give the same
// line. It runs under Wine beside the program (the stitch objects are Win32-side classes) and takes
// a Unix path. Exit code 0, or 1 when the file does not read as a design file.
#include "elements/dudlist.h"
#include "elements/element.h"
#include "elements/elementclasses.h"
#include "elements/rectd.h"
#include "files/designfile.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

void printBox(CElement* element)
{
    CRectD* box = element->GetBoundingBox();
    if (box == NULL) {
        printf(" box none");
        return;
    }
    printf(" box %.2f %.2f %.2f %.2f", box->left, box->bottom, box->right, box->top);
}

uint64_t mix(uint64_t hash, int64_t value)
{
    for (int i = 0; i < 8; i++) {
        hash ^= (uint64_t)(value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t pointHash(CStitch* stitch)
{
    uint64_t hash = 1469598103934665603ull;
    int count = 0;
    CPointD* knots = stitch->GetKnots(&count);
    for (int i = 0; knots != NULL && i < count; i++) {
        hash = mix(hash, (int64_t)std::llround(knots[i].x * 1000));
        hash = mix(hash, (int64_t)std::llround(knots[i].y * 1000));
        hash = mix(hash, stitch->GetAttribute(i));
    }
    return hash;
}

const char* nameOf(CObject* object)
{
    CRuntimeClass* cls = object->GetRuntimeClass();
    return cls != NULL && cls->m_lpszClassName != NULL ? cls->m_lpszClassName : "?";
}

void dumpElements(CDudList* list)
{
    int n = 0;
    for (POSITION at = list != NULL ? list->GetHeadPosition() : NULL; at != NULL;) {
        CElement* element = (CElement*)list->GetNext(at);
        printf("element %d %s color %u layer %d knots %d", n++, nameOf(element), element->GetColor(),
               element->GetLayer(), element->GetKnotCount());
        printBox(element);
        printf("\n");
    }
}

void dumpStitches(CDudList* list)
{
    int n = 0;
    for (POSITION at = list != NULL ? list->GetHeadPosition() : NULL; at != NULL;) {
        CStitch* stitch = (CStitch*)list->GetNext(at);
        CDudList* sources = stitch->GetAttachedList();
        printf("stitch %d %s type %d color %u points %d", n++, nameOf(stitch), stitch->GetType(),
               stitch->GetColor(), stitch->GetTotalPointCount());
        printBox(stitch);
        printf(" entry %.2f %.2f exit %.2f %.2f sources %d hash %016llx\n", stitch->Entry().GetPoint().x,
               stitch->Entry().GetPoint().y, stitch->Exit().GetPoint().x, stitch->Exit().GetPoint().y,
               sources != NULL ? (int)sources->GetCount() : 0, (unsigned long long)pointHash(stitch));
    }
}

void deleteList(CDudList* list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: duddump FILE.dud\n");
        return 2;
    }
    elementsRegisterClasses();
    stitchesRegisterClasses();
    DesignData* record = NULL;
    CDudList* elements = NULL;
    CDudList* stitches = NULL;
    if (dsgLoadDesignFile(argv[1], &record, &elements, &stitches) == 0) {
        fprintf(stderr, "duddump: %s does not read as a design file\n", argv[1]);
        return 1;
    }
    printf("design %.2f %.2f \"%s\"\n", record->width, record->height, record->name);
    dumpElements(elements);
    dumpStitches(stitches);
    deleteList(elements);
    deleteList(stitches);
    dsgDestroy(&record);
    return 0;
}
