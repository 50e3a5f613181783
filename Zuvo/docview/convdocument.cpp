#include "Zuvo/docview/convdocument.h"

#include <cstring>

#include "Zuvo/docview/zuvodoc.h"
#include "elements/dudlist.h"
#include "engine/records/design.h"
#include "files/convrecord.h"
#include "files/convstitch/convdesign.h"
#include "files/designdata.h"

namespace
{
// Thread colours a document keeps.
const int kDocColours = 32;

// The record's thread colours into the document's first entries, red in the low byte.
void readColours(const DesignRecord* record, CZuvoDoc* document)
{
    for (int i = 0; i < record->colourCount && i < kDocColours; i++) {
        const uint8_t* rgb = record->palette + 3 * i;
        document->SetThreadColor(i, (COLORREF)(rgb[0] | rgb[1] << 8 | rgb[2] << 16));
    }
}

// A text field of the record, which need not end in a NUL, as a terminated string.
template <size_t N> void fieldText(const char (&field)[N], char (&out)[N + 1])
{
    std::memcpy(out, field, N);
    out[N] = 0;
}

// Size and margins in millimetres, start and end point flipped like every engine point, the
// dates, the name and description texts and the background palette.
void readDesignData(const DesignRecord* record, DesignData* data)
{
    double h = record->height;
    float width = record->width, height = record->height;
    float mx = record->marginX, my = record->marginY;
    dsgSetDesignSize(data, (width + 2 * mx) / 10, (height + 2 * my) / 10);
    dsgSetMargins(data, mx / 10, my / 10);
    PathPoint start = record->startPoint, end = record->endPoint;
    dsgSetStartPoint(data, (float)(0.1 * start.x), (float)(0.1 * (h - start.y)));
    dsgSetEndPoint(data, (float)(0.1 * end.x), (float)(0.1 * (h - end.y)));
    DesignTime created, modified;
    convTimeToSystemTime(record->created, &created);
    convTimeToSystemTime(record->modified, &modified);
    dsgSetTimes(data, &created, &modified);
    char name[sizeof record->info2 + 1], description[sizeof record->info3 + 1];
    fieldText(record->info2, name);
    fieldText(record->info3, description);
    dsgSetInfoText6(data, name);
    dsgSetInfoText7(data, description);
    dsgSetPalette(data, 0, 256, record->imagePalette);
}

void deleteList(CDudList* list)
{
    if (list == nullptr)
        return;
    list->DeleteAll();
    delete list;
}
} // namespace

int convRecordToDocument(DesignRecord* record, CZuvoDoc* document)
{
    if (record == nullptr || document == nullptr)
        return 0;
    readColours(record, document);
    readDesignData(record, document->GetDesignData());
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    convRecordToLists(record, &elements, &stitches);
    // The stitch objects go first: they only refer to the outlines.
    deleteList(document->SwapStitchList(stitches));
    deleteList(document->SwapElementList(elements));
    return 1;
}
