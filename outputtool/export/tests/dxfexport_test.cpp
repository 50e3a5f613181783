// The DXF export through the document: layers, colours, handles, shapes, groups and the type
// records, every file read back by ezdxf (both readers, audited without fixes); write failures;
// the dialog with its metafile choice.
#include "outputtool/export/dxfexport.h"
#include "outputtool/export/tests/export_fixture.h"

#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

#include "platform/tests/file_limit.h"
#include "platform/tests/host_shell.h"

#include <cmath>
#include <vector>

namespace
{
// What ezdxf reads of the file (tests/dxfcheck.py): the layers, then one line per entity; lines
// starting with "AUDIT" are problems. The exit status is kept in *status.
std::vector<std::string> ezdxfRead(const std::string& path, int* status)
{
    // ezdxf runs on the host.
    std::string output;
    *status = hostShell(
        "/usr/bin/python3 " + shellQuoted(ZUVO_EXPORT_CHECK) + " " + shellQuoted(hostPathOf(path)), &output);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(at, end - at);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The lines of the kind ("LAYER", "LWPOLYLINE", ...).
std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& kind)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, kind.size() + 1, kind + " ") == 0)
            out.push_back(l);
    return out;
}

// Exports the document with the type list made over its elements; the result of the export.
int exportWithTypes(CZuvoDoc* doc, const std::string& path)
{
    eleTypeCollect(doc->GetEleList());
    int result = dxfExportFile(path.c_str(), doc, eleTypeGetList());
    eleTypeFreeList();
    return result;
}

// Exports and reads the file back; fails the test when ezdxf finds anything.
std::vector<std::string> exportAndRead(CZuvoDoc* doc, const std::string& path)
{
    EXPECT_EQ(exportWithTypes(doc, path), 1);
    int status = 0;
    std::vector<std::string> lines = ezdxfRead(path, &status);
    EXPECT_EQ(status, 0);
    for (const std::string& l : lines)
        EXPECT_NE(l.compare(0, 5, "AUDIT"), 0) << l;
    // Every line ends with CR LF.
    std::string bytes = readFile(path);
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line feed alone at " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "carriage return alone at " << i;
        }
    }
    return lines;
}

CPly* line(double x0, double y0, double x1, double y1, int layer, int colour)
{
    CPly* p = new CPly(CPointD(x0, y0), CPointD(x1, y1));
    p->SetLayer(layer);
    p->SetColor(colour);
    return p;
}
} // namespace

TEST(DxfExport, LayerTableCoversTheLayersWrittenAndHiddenLayersAreOff)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100, {RGB(200, 0, 0)});
    doc->AddElement(line(0, 0, 10, 10, 3, 0));
    CPlygon* square = new CPlygon(CPointD(0, 0), CPointD(5, 0), CPointD(5, 5));
    square->SetLayer(7);
    doc->AddElement(square);
    doc->GetLayerWords()[5] &= ~0x2;
    doc->SetCurrentLayer(3);

    std::vector<std::string> lines = exportAndRead(doc.get(), folder.file("layers.dxf"));
    EXPECT_EQ(
        linesOf(lines, "LAYER"),
        (std::vector<std::string>{"LAYER 0 10 7", "LAYER 1 101c 7", "LAYER 2 102c 7", "LAYER 3 103c 7",
                                  "LAYER 4 104c 7", "LAYER 5 105c -7", "LAYER 6 106c 7", "LAYER 7 107c 7"}));
    EXPECT_EQ(linesOf(lines, "CLAYER"), (std::vector<std::string>{"CLAYER 3"}));
    EXPECT_EQ(linesOf(lines, "LWPOLYLINE"),
              (std::vector<std::string>{"LWPOLYLINE 100B 3 1 closed=0 0,0;10,10",
                                        "LWPOLYLINE 101B 7 1 closed=1 0,0;5,0;5,5"}));
}

TEST(DxfExport, LayerZeroIsWrittenAsLayerOneAndMembersCountForTheTable)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100);
    doc->AddElement(line(0, 0, 1, 1, 0, 0));
    std::vector<std::string> lines = exportAndRead(doc.get(), folder.file("zero.dxf"));
    EXPECT_EQ(linesOf(lines, "LAYER").size(), 2u);
    EXPECT_EQ(linesOf(lines, "LWPOLYLINE"),
              (std::vector<std::string>{"LWPOLYLINE 100B 1 7 closed=0 0,0;1,1"}));

    // A member on layer 9 inside a group on layer 2: the table reaches layer 9.
    CEleGroup* group = new CEleGroup;
    group->SetLayer(2);
    group->AddMember(line(0, 0, 2, 2, 9, 0));
    doc->AddElement(group);
    lines = exportAndRead(doc.get(), folder.file("members.dxf"));
    EXPECT_EQ(linesOf(lines, "LAYER").size(), 10u);
    EXPECT_EQ(linesOf(lines, "LWPOLYLINE").back(), "LWPOLYLINE 101B 9 7 closed=0 0,0;2,2");
}

TEST(DxfExport, ShapesColoursAndHandles)
{
    ExportFolder folder;
    auto doc = exportDesign(200, 200, {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
    // An arc from 90 degrees clockwise to 0.
    CArc* arc = new CArc(CPointD(0, 10), CPointD(10 * cos(M_PI / 4), 10 * sin(M_PI / 4)), CPointD(10, 0));
    arc->SetColor(1);
    doc->AddElement(arc);
    doc->AddElement(line(123.456789, 1, 2, 3, 1, 40)); // colour index beyond the table
    // A group in colour 2 that gives its colour to its members.
    CEleGroup* group = new CEleGroup;
    group->AddMember(line(0, 0, 1, 0, 1, 0));
    group->AddMember(line(0, 0, 0, 1, 1, 0));
    group->SetColor(2);
    ((CElement*)group->GetMemberList()->GetHead())->SetColor(1);
    ((CElement*)group->GetMemberList()->GetTail())->SetColor(3);
    group->SetFlags(group->GetFlags() | 0x100);
    doc->AddElement(group);
    // Points and rectangles write nothing and take no record.
    doc->AddElement(new CElePoint(1, 1));
    doc->AddElement(new CRectD(0, 0, 5, 5));
    CCurve* curve = new CCurve(CPointD(0, 0), CPointD(10, 0));
    curve->SetColor(3);
    doc->AddElement(curve);
    doc->AddElement(new CClsCurve(CPointD(0, 0), CPointD(10, 0), CPointD(5, 5)));

    std::vector<std::string> lines = exportAndRead(doc.get(), folder.file("shapes.dxf"));
    ASSERT_EQ(linesOf(lines, "ARC").size(), 1u);
    EXPECT_EQ(linesOf(lines, "ARC")[0], "ARC 100B 1 1 c=0,0 r=10 360..90");
    std::vector<std::string> polylines = linesOf(lines, "LWPOLYLINE");
    ASSERT_EQ(polylines.size(), 5u);
    EXPECT_EQ(polylines[0], "LWPOLYLINE 101B 1 7 closed=0 123.457,1;2,3");
    EXPECT_EQ(polylines[1], "LWPOLYLINE 102B 1 3 closed=0 0,0;1,0");
    EXPECT_EQ(polylines[2], "LWPOLYLINE 103B 1 3 closed=0 0,0;0,1");
    // The curves as their generated points, after the point and the rectangle.
    EXPECT_EQ(polylines[3].rfind("LWPOLYLINE 104B 1 5 closed=0 0,0;", 0), 0u) << polylines[3];
    EXPECT_EQ(polylines[4].rfind("LWPOLYLINE 105B 1 7 closed=1 ", 0), 0u) << polylines[4];
    EXPECT_EQ(lines.size(), 2u + 1u + 6u);
}

TEST(DxfExport, EllipsesReadBackAsTheSameEllipse)
{
    struct Case {
        double rx, ry, degrees;
    } cases[] = {{10, 5, 0}, {5, 10, 0}, {5, 10, 30}, {8, 8, 45}, {6, 0, 60}, {0, 0, 0}};
    for (const Case& c : cases) {
        ExportFolder folder;
        auto doc = exportDesign(100, 100);
        CEllipse* e = new CEllipse(c.rx, c.ry);
        e->Rotate(CPointD(0, 0), c.degrees * M_PI / 180, NULL);
        e->Move(CPointD(20, 30), NULL);
        ASSERT_NEAR(e->GetAngle(), c.degrees * M_PI / 180, 1e-9);
        doc->AddElement(e);
        std::vector<std::string> lines = exportAndRead(doc.get(), folder.file("ellipse.dxf"));
        std::vector<std::string> ellipses = linesOf(lines, "ELLIPSE");
        if (c.rx == 0 && c.ry == 0) {
            EXPECT_TRUE(ellipses.empty());
            continue;
        }
        ASSERT_EQ(ellipses.size(), 1u) << c.rx << " " << c.ry;
        double cx, cy, mx, my, nx, ny;
        ASSERT_EQ(sscanf(ellipses[0].c_str(), "ELLIPSE 100B 1 7 c=%lf,%lf major=%lf,%lf minor=%lf,%lf", &cx,
                         &cy, &mx, &my, &nx, &ny),
                  6)
            << ellipses[0];
        EXPECT_NEAR(cx, 20, 1e-4);
        EXPECT_NEAR(cy, 30, 1e-4);
        // The two semi-axes, whichever is the major one: (rx along the angle, ry across it).
        double a = c.degrees * M_PI / 180;
        double ux = cos(a), uy = sin(a);
        bool swapped = c.ry > c.rx;
        double firstX = swapped ? nx : mx, firstY = swapped ? ny : my;
        double secondX = swapped ? mx : nx, secondY = swapped ? my : ny;
        EXPECT_NEAR(fabs(firstX * ux + firstY * uy), c.rx, 1e-4) << ellipses[0];
        EXPECT_NEAR(fabs(-firstX * uy + firstY * ux), 0, 1e-4) << ellipses[0];
        EXPECT_NEAR(fabs(-secondX * uy + secondY * ux), c.ry, 1e-4) << ellipses[0];
        EXPECT_NEAR(fabs(secondX * ux + secondY * uy), 0, 1e-4) << ellipses[0];
    }
}

TEST(DxfExport, ATypeListOfOtherElementsStopsTheWriting)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100);
    doc->AddElement(line(0, 0, 1, 1, 1, 0));
    doc->AddElement(line(0, 0, 2, 2, 1, 0));
    CDudList other;
    other.AddTail(new CEllipse(1, 1));
    eleTypeCollect(&other);
    EXPECT_EQ(dxfExportFile(folder.file("other.dxf").c_str(), doc.get(), eleTypeGetList()), 1);
    eleTypeFreeList();
    other.DeleteAll();
    int status = 0;
    std::vector<std::string> lines = ezdxfRead(folder.file("other.dxf"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(linesOf(lines, "LWPOLYLINE").empty());

    // Without a list nothing but the header and trailer.
    EXPECT_EQ(dxfExportFile(folder.file("none.dxf").c_str(), doc.get(), NULL), 1);
    lines = ezdxfRead(folder.file("none.dxf"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(linesOf(lines, "LWPOLYLINE").empty());
}

TEST(DxfExport, AFailedWriteLeavesNoFile)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 100);
    for (int i = 0; i < 200; i++)
        doc->AddElement(line(i, 0, i, 10, 1, 0));

    // A folder that does not exist.
    EXPECT_EQ(exportWithTypes(doc.get(), folder.file("none/a.dxf")), 0);
    // The same design without the limit.
    EXPECT_EQ(exportWithTypes(doc.get(), folder.file("whole.dxf")), 1);
    EXPECT_GT(readFile(folder.file("whole.dxf")).size(), 12u * 1024);

    // The header alone is over 8 KB: a limit of 12 KB cuts the entities short.
    SKIP_WITHOUT_FILE_LIMIT();
    EXPECT_EQ(withFileLimit(12 * 1024, [&] { return exportWithTypes(doc.get(), folder.file("cut.dxf")); }),
              0);
    EXPECT_FALSE(fileExists(folder.file("cut.dxf")));
}

TEST(DxfExport, TheDialogChoosesDxfOrMetafile)
{
    ExportFolder folder;
    auto doc = exportDesign(100, 50);
    doc->AddElement(line(0, 0, 50, 25, 1, 0));
    CExportTestApp& app = exportApp();

    app.chosenFile.clear();
    eleTypeCollect(doc->GetEleList());
    EXPECT_EQ(dxfExport(doc.get(), eleTypeGetList()), 0);
    EXPECT_EQ(app.lastFilter, "DXF Files(*.dxf)|*.dxf|Windows Metafiles(*.wmf)|*.wmf||");
    EXPECT_EQ(app.lastDefExt, "dxf");

    app.chosenFile = folder.file("shape.WMF");
    EXPECT_EQ(dxfExport(doc.get(), eleTypeGetList()), 1);
    std::string wmf = readFile(app.chosenFile);
    ASSERT_GE(wmf.size(), 22u);
    EXPECT_EQ(wmf.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));

    app.chosenFile = folder.file("shape.dxf");
    EXPECT_EQ(dxfExport(doc.get(), eleTypeGetList()), 1);
    EXPECT_EQ(readFile(app.chosenFile).compare(0, 9, "  0\r\nSECT"), 0);
    eleTypeFreeList();
    app.chosenFile.clear();

    // A document without an element list.
    auto empty = exportDesign(100, 100);
    app.chosenFile = folder.file("empty.dxf");
    EXPECT_EQ(dxfExport(empty.get(), NULL), 0);
    EXPECT_FALSE(fileExists(app.chosenFile));
    app.chosenFile.clear();
}
