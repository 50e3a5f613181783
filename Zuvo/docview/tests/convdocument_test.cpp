// An engine design made into a document: thread colours, the design data and the two object
// lists replacing the document's.
#include "Zuvo/docview/convdocument.h"
#include "Zuvo/docview/zuvodoc.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/convrecord.h"
#include "files/designdata.h"
#include "stitches/fillkinds.h"
#include "stitches/stitch.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>

namespace
{

std::unique_ptr<CZuvoDoc> newDesign()
{
    std::unique_ptr<CZuvoDoc> doc(CZuvoDoc::CreateDetached());
    doc->SetTitle("Design1");
    EXPECT_TRUE(doc->OnNewDocument());
    // User start and end points, so that they stay where the conversion puts them.
    doc->GetDesignData()->startEndMode = 3;
    return doc;
}

// A design of 600 x 400 engine units with margins 50 and 20: one square outline filled by a
// tatami object, two thread colours, texts, dates and a background palette.
DesignRecord* sampleRecord()
{
    DesignRecord* d = convNewDesignRecord(600, 400, 50, 20);
    PathPoint square[4] = {};
    const float xy[4][2] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    for (int i = 0; i < 4; i++) {
        square[i].x = xy[i][0];
        square[i].y = xy[i][1];
    }
    PathNode* node = nodeNewFromPoints(square, 4, 1006, 0);
    listAppend(d->outlines, node);
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = 2002;
    o->primary->paths = listNew(pathFromPoints(square, 3, 1004, 0));
    o->ownsOutlines = 0; // the node is the design's
    o->outlines = listNew(node);
    objLinkPaths(o);
    listAppend(d->objects, o);

    d->colourCount = 2;
    const uint8_t rgb[6] = {0x11, 0x22, 0x33, 0xA0, 0xB0, 0xC0};
    std::memcpy(d->palette, rgb, sizeof rgb);
    for (int i = 0; i < 768; i++)
        d->imagePalette[i] = (uint8_t)(i * 7);
    d->startPoint.x = 100;
    d->startPoint.y = 350;
    d->endPoint.x = 500;
    d->endPoint.y = 50;
    d->created = 86400 * 3; // Sunday 4 January 1970 (UTC)
    d->modified = 86400 * 400;
    // The name fills its whole field, with no NUL of its own.
    std::memset(d->info2, 'n', sizeof d->info2);
    std::strcpy(d->info3, "A description");
    return d;
}

TEST(ConvDocument, FillsTheDocument)
{
    auto doc = newDesign();
    const COLORREF third = doc->GetThreadColor(2);
    DesignRecord* record = sampleRecord();
    ASSERT_EQ(convRecordToDocument(record, doc.get()), 1);
    DesignData* data = doc->GetDesignData();

    EXPECT_EQ(doc->GetThreadColor(0), (COLORREF)0x332211);
    EXPECT_EQ(doc->GetThreadColor(1), (COLORREF)0xC0B0A0);
    EXPECT_EQ(doc->GetThreadColor(2), third);

    float w = 0, h = 0, mx = 0, my = 0, sx = 0, sy = 0, ex = 0, ey = 0;
    dsgGetDesignSize(data, &w, &h);
    dsgGetMargins(data, &mx, &my);
    dsgGetStartPoint(data, &sx, &sy);
    dsgGetEndPoint(data, &ex, &ey);
    EXPECT_FLOAT_EQ(w, 70);
    EXPECT_FLOAT_EQ(h, 44);
    EXPECT_FLOAT_EQ(mx, 5);
    EXPECT_FLOAT_EQ(my, 2);
    EXPECT_FLOAT_EQ(sx, 10);
    EXPECT_FLOAT_EQ(sy, 5);
    EXPECT_FLOAT_EQ(ex, 50);
    EXPECT_FLOAT_EQ(ey, 35);

    DesignTime created{}, modified{}, want{};
    dsgGetTimes(data, &created, &modified);
    convTimeToSystemTime(record->created, &want);
    EXPECT_EQ(std::memcmp(&created, &want, sizeof want), 0);
    EXPECT_EQ(created.year, 1970);
    convTimeToSystemTime(record->modified, &want);
    EXPECT_EQ(std::memcmp(&modified, &want, sizeof want), 0);

    char text[256];
    dsgGetInfoText6(data, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(64, 'n'));
    dsgGetInfoText7(data, text, sizeof text);
    EXPECT_STREQ(text, "A description");
    uint8_t palette[768];
    dsgGetPalette(data, 0, 256, palette);
    EXPECT_EQ(std::memcmp(palette, record->imagePalette, sizeof palette), 0);

    // The lists are the conversion's: the square and the fill sewn from it, linked.
    ASSERT_EQ(doc->GetEleList()->GetCount(), 1);
    ASSERT_EQ(doc->GetStiList()->GetCount(), 1);
    CElement* outline = (CElement*)doc->GetEleList()->GetHead();
    CStitch* fill = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_EQ(outline->GetRuntimeClass(), RUNTIME_CLASS(CPlygon));
    EXPECT_EQ(fill->GetRuntimeClass(), RUNTIME_CLASS(CStitch_Fill_Fill));
    ASSERT_NE(fill->CElement::GetAttachedList(), nullptr);
    EXPECT_EQ(fill->CElement::GetAttachedList()->GetHead(), outline);
    designFree(record);
}

TEST(ConvDocument, ReplacesTheListsAndKeepsColoursWithoutACount)
{
    auto doc = newDesign();
    doc->AddElement(new CPlygon());
    const COLORREF first = doc->GetThreadColor(0);
    DesignRecord* record = convNewDesignRecord(100, 100, 0, 0);
    record->colourCount = 0;
    record->palette[0] = 0x7F;
    ASSERT_EQ(convRecordToDocument(record, doc.get()), 1);
    EXPECT_EQ(doc->GetThreadColor(0), first);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 0);
    EXPECT_EQ(doc->GetStiList()->GetCount(), 0);

    EXPECT_EQ(convRecordToDocument(nullptr, doc.get()), 0);
    EXPECT_EQ(convRecordToDocument(record, nullptr), 0);
    designFree(record);
}

} // namespace
