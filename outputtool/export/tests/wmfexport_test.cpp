// The metafile export: the placeable header (and its units per inch for large designs), records in
// the header's units, the records of every element class in order, read back with EnumMetaFile,
// and what is left out.
#include "outputtool/export/tests/export_fixture.h"
#include "outputtool/export/wmfexport.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/characters.h"
#include "lettering/rows.h"
#include "platform/debuglog.h"
#include "stitches/strike.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
std::vector<std::string> g_traces;

int __cdecl recordTrace(const char* format, ...)
{
    g_traces.push_back(format);
    return 0;
}

uint16_t word(const std::string& bytes, size_t at)
{
    return (uint16_t)((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
}

// One record of the metafile: its function and its parameter words.
struct Record {
    int function;
    std::vector<int16_t> params;
};

int CALLBACK collect(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM out)
{
    Record r;
    r.function = record->rdFunction;
    for (DWORD i = 0; i + 3 < record->rdSize; i++)
        r.params.push_back((int16_t)record->rdParm[i]);
    ((std::vector<Record>*)out)->push_back(r);
    return 1;
}

// The records of the metafile after the placeable header of the file.
std::vector<Record> recordsOf(const std::string& file)
{
    std::vector<Record> records;
    if (file.size() <= 22)
        return records;
    HMETAFILE mf = SetMetaFileBitsEx((UINT)(file.size() - 22), (const BYTE*)file.data() + 22);
    if (mf == NULL)
        return records;
    HDC dc = CreateCompatibleDC(NULL);
    EnumMetaFile(dc, mf, collect, (LPARAM)&records);
    DeleteDC(dc);
    DeleteMetaFile(mf);
    return records;
}

// The drawing records only (polylines and arcs), with the pen colour each was drawn in.
struct Drawn {
    int function;
    int points;      // of a polyline
    uint32_t colour; // of the last pen created
    std::vector<int16_t> params;
};

std::vector<Drawn> drawnOf(const std::vector<Record>& records)
{
    std::vector<Drawn> out;
    uint32_t colour = 0xFFFFFFFF;
    for (const Record& r : records) {
        if (r.function == META_CREATEPENINDIRECT)
            // style, width (x, y), then the colour in two words.
            colour = (uint16_t)r.params[3] | (uint32_t)(uint16_t)r.params[4] << 16;
        if (r.function == META_POLYLINE || r.function == META_ARC)
            out.push_back({r.function, r.function == META_POLYLINE ? r.params[0] : 0, colour, r.params});
    }
    return out;
}

template <class T> T* coloured(T* element, int colour)
{
    element->SetColor(colour);
    return element;
}
} // namespace

TEST(WmfExport, HeaderOfADesignOf100By50Millimetres)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 50);
    doc->AddElement(new CPly(CPointD(0, 0), CPointD(10, 10)));
    ASSERT_EQ(wmfExport(folder.file("a.wmf").c_str(), doc.get()), 1);
    std::string file = readFile(folder.file("a.wmf"));
    ASSERT_GT(file.size(), 22u);
    const uint16_t expected[] = {0xCDD7, 0x9AC6, 0, 0, 0, 3937, 1968, 1000, 0, 0};
    uint16_t sum = 0;
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(word(file, 2 * i), expected[i]) << i;
        sum ^= expected[i];
    }
    EXPECT_EQ(word(file, 20), sum);
    // The checksum counts the ten words before it, not its own.
    std::string stale = file.substr(0, 22);
    stale[20] = stale[21] = '\x5A';
    EXPECT_EQ(wmfHeaderChecksum((const uint8_t*)stale.data()), sum);
    // The line from (0, 0) to (10, 10) mm in the header's units (1000 per inch), y downward from
    // the top (1968 units).
    std::vector<Drawn> drawn = drawnOf(recordsOf(file));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].params, (std::vector<int16_t>{2, 0, 1968, 393, 1968 - 393}));
}

TEST(WmfExport, LargeDesignsKeepTheirInchesInSixteenBits)
{
    struct Case {
        float width, height;
        int unitsPerInch;
    } cases[] = {{100, 50, 1000}, {800, 100, 1000}, {1000, 400, 832}, {300, 2000, 416}};
    for (const Case& c : cases) {
        WmfUnits units = wmfUnitsOf(c.width, c.height);
        uint8_t header[22];
        wmfFillHeader(header, units);
        std::string h((const char*)header, 22);
        int right = word(h, 10), bottom = word(h, 12), upi = word(h, 14);
        EXPECT_EQ(upi, c.unitsPerInch) << c.width;
        EXPECT_EQ(right, units.width) << c.width;
        EXPECT_EQ(bottom, units.height) << c.width;
        EXPECT_LE(right, 32767);
        EXPECT_LE(bottom, 32767);
        // Within the unit that the truncation loses.
        EXPECT_NEAR((double)right / upi, c.width / 25.4, 1.0 / upi) << c.width;
        EXPECT_NEAR((double)bottom / upi, c.height / 25.4, 1.0 / upi) << c.height;
    }
}

// What a reader sees: the records drawn in the header's units span the design's size in inches.
TEST(WmfExport, RecordsSpanTheDesignAtItsSize)
{
    struct Case {
        float width, height;
    } cases[] = {{100, 50}, {1000, 400}};
    for (const Case& c : cases) {
        ExportFolder folder;
        auto doc = exportDesign(c.width, c.height);
        // A diagonal from corner to corner.
        doc->AddElement(new CPly(CPointD(0, 0), CPointD(c.width, c.height)));
        ASSERT_EQ(wmfExport(folder.file("a.wmf").c_str(), doc.get()), 1);
        std::string file = readFile(folder.file("a.wmf"));
        ASSERT_GT(file.size(), 22u);
        const int upi = word(file, 14);
        std::vector<Drawn> drawn = drawnOf(recordsOf(file));
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].params.size(), 5u);
        const double dx = drawn[0].params[3] - drawn[0].params[1];
        const double dy = drawn[0].params[2] - drawn[0].params[4];
        EXPECT_NEAR(dx / upi * 25.4, c.width, 25.4 / upi) << c.width;
        EXPECT_NEAR(dy / upi * 25.4, c.height, 25.4 / upi) << c.width;
        EXPECT_EQ(drawn[0].params[2], word(file, 12)) << "the bottom of the frame";
    }
}

TEST(WmfExport, EachClassIsRecordedInOrder)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100, {RGB(0, 0, 0), RGB(10, 20, 30), RGB(200, 0, 0)});
    doc->AddElement(coloured(new CPlygon(CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)), 1));
    doc->AddElement(coloured(new CPly(CPointD(0, 0), CPointD(20, 0)), 2));
    // An arc with a negative sweep: from its last point to its first.
    doc->AddElement(
        new CArc(CPointD(0, 10), CPointD(10 * cos(M_PI / 4), 10 * sin(M_PI / 4)), CPointD(10, 0)));
    doc->AddElement(new CEllipse(5, 3));
    CCurve* curve = new CCurve(CPointD(0, 0), CPointD(10, 0));
    doc->AddElement(curve);
    CCompound* compound = new CCompound;
    compound->AddMember(new CPly(CPointD(0, 0), CPointD(5, 5)));
    compound->AddMember(new CArc(CPointD(-5, 0), CPointD(0, 5), CPointD(5, 0)));
    compound->AddMember(new CEllipse(1, 1)); // not a compound's piece: traced
    doc->AddElement(compound);
    CClsCurve* closed = new CClsCurve(CPointD(0, 0), CPointD(10, 0), CPointD(5, 5));
    doc->AddElement(closed);
    doc->AddElement(coloured(new CPly(CPointD(0, 0), CPointD(1, 1)), 40)); // beyond the table: black
    // Classes that record nothing.
    CClsCompound* clsCompound = new CClsCompound;
    clsCompound->AddMember(new CPly(CPointD(0, 0), CPointD(5, 5)));
    doc->AddElement(clsCompound);
    CEleGroup* group = new CEleGroup;
    group->AddMember(new CPly(CPointD(0, 0), CPointD(5, 5)));
    doc->AddElement(group);
    doc->AddElement(new CRectD(0, 0, 5, 5));
    // A lettering paragraph of one row: character > stroke > glyph shapes.
    CStrike* stroke = new CStrike;
    stroke->AddMember(new CPlygon(CPointD(1, 1), CPointD(2, 1), CPointD(2, 2)));
    stroke->AddMember(new CElePoint(1, 1));
    stroke->AddMember(new CPly(CPointD(1, 1), CPointD(3, 3)));
    CEleChar* character = new CEleChar;
    character->AddMember(stroke);
    CEleRow* row = new CEleRow;
    row->AddMember(character);
    CEleParaGraph* paragraph = new CEleParaGraph;
    paragraph->AddMember(row);
    doc->AddElement(coloured(paragraph, 2));
    // A lettering of one row, stored as the row itself.
    CStrike* rail = new CStrike;
    rail->AddMember(new CCurve(CPointD(0, 0), CPointD(4, 0)));
    CEleChar* letter = new CEleChar;
    letter->AddMember(rail);
    CEleRow* single = new CEleRow;
    single->AddMember(letter);
    doc->AddElement(coloured(single, 1));

    g_traces.clear();
    DebugTraceFn saved = _debug_mprintf3;
    _debug_mprintf3 = recordTrace;
    ASSERT_EQ(wmfExport(folder.file("all.wmf").c_str(), doc.get()), 1);
    _debug_mprintf3 = saved;
    EXPECT_EQ(g_traces,
              (std::vector<std::string>{"\nUnknown subtype element in CCompound", "\nUnknow element",
                                        "\nUnknow element", "\nUnknow element"}));

    std::vector<Record> records = recordsOf(readFile(folder.file("all.wmf")));
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].function, META_SETMAPMODE);
    EXPECT_EQ(records[0].params[0], MM_ISOTROPIC);
    std::vector<Drawn> drawn = drawnOf(records);
    curve->UpdateGeometry();
    closed->UpdateGeometry();
    struct Expected {
        int function, points;
        uint32_t colour;
    } expected[] = {
        {META_POLYLINE, 4, RGB(10, 20, 30)}, // the polygon closed
        {META_POLYLINE, 2, RGB(200, 0, 0)},
        {META_ARC, 0, 0},
        {META_POLYLINE, 73, 0},
        {META_POLYLINE, curve->GetGeneratedCount(), 0},
        {META_POLYLINE, 2, 0}, // the compound's pieces
        {META_ARC, 0, 0},
        {META_POLYLINE, closed->GetGeneratedCount() + 1, 0},
        {META_POLYLINE, 2, 0},              // colour 40: black
        {META_POLYLINE, 4, RGB(200, 0, 0)}, // the glyph shapes in the paragraph's colour
        {META_POLYLINE, 2, RGB(200, 0, 0)},
        {META_POLYLINE, curve->GetGeneratedCount(), RGB(10, 20, 30)}, // the row's curve
    };
    ASSERT_EQ(drawn.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < drawn.size(); i++) {
        EXPECT_EQ(drawn[i].function, expected[i].function) << i;
        EXPECT_EQ(drawn[i].points, expected[i].points) << i;
        EXPECT_EQ(drawn[i].colour, expected[i].colour) << i;
    }
    // The negative sweep: the record's start is the arc's last point (10, 0) and its end the first
    // (0, 10); the parameters run end y, end x, start y, start x, bottom, right, top, left.
    // Radius 10 mm is 393 units; the design is 3937 units high.
    const int h = 3937, r = 393;
    EXPECT_EQ(drawn[2].params,
              (std::vector<int16_t>{(int16_t)(h - r), 0, (int16_t)h, (int16_t)r, (int16_t)(h - r), (int16_t)r,
                                    (int16_t)(h + r), (int16_t)-r}));
}

TEST(WmfExport, NothingWithoutAnElementThatHasABox)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100);
    EXPECT_EQ(wmfExport(folder.file("none.wmf").c_str(), doc.get()), 0);
    doc->AddElement(new CPly);
    doc->AddElement(new CEleGroup);
    EXPECT_EQ(wmfExport(folder.file("none.wmf").c_str(), doc.get()), 0);
    EXPECT_FALSE(fileExists(folder.file("none.wmf")));
    doc->AddElement(new CPly(CPointD(0, 0), CPointD(1, 1)));
    EXPECT_EQ(wmfExport(folder.file("none/a.wmf").c_str(), doc.get()), 0);
}
