// Vector import: metafiles made by GDI in the test and by our own outline export read back as
// outlines in millimetres, malformed and drawing-only files refused, and command 2402 run for real
// with its open dialog and oversize question driven by a timer: a new design of the artwork's size
// without a design, fit, enlarge, shrink and cancel in an open design, the decode message.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/docview/objectlists.h"
#include "Zuvo/res/resource.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "files/designdata.h"
#include "imaging/metafile.h"
#include "outputtool/export/vecimport.h"
#include "outputtool/export/wmfexport.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// A step of a scripted session: run on the thread's first visible, enabled top-level window
// with the title. A step is taken off before it runs, so modal windows it opens run the next.
struct Step {
    std::string title;
    std::function<void(HWND)> act;
};
std::vector<Step> gSteps;
size_t gNext = 0;

BOOL CALLBACK findTitled(HWND window, LPARAM found)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (IsWindowVisible(window) && IsWindowEnabled(window) && gSteps[gNext].title == text) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (gNext >= gSteps.size())
        return;
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findTitled, (LPARAM)&found);
    if (found == NULL)
        return;
    const Step& step = gSteps[gNext++];
    step.act(found);
}

// The descendant control of the window with the id (the hooked dialog's options live in its
// child template), or null.
struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK matchControl(HWND child, LPARAM p)
{
    ControlSearch* s = (ControlSearch*)p;
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    s->found = child;
    return FALSE;
}

HWND control(HWND top, int id)
{
    ControlSearch search{id, NULL};
    EnumChildWindows(top, matchControl, (LPARAM)&search);
    return search.found;
}

void click(HWND top, int id)
{
    HWND button = control(top, id);
    ASSERT_NE(button, nullptr) << id;
    SendMessageA(button, BM_CLICK, 0, 0);
}

const char kOpenTitle[] = "Import Vector Artwork";
const char kOversizeTitle[] = "Artwork Larger Than the Design";

// Chooses the file in the open dialog.
Step chooseFile(const std::string& path, std::function<void(HWND)> before = nullptr)
{
    return {kOpenTitle, [path, before](HWND dialog) {
                if (before)
                    before(dialog);
                SetWindowTextA(control(dialog, 1148), path.c_str());
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }};
}

// A placeable metafile of the drawing at the units per inch, recorded by GDI.
void writePlaceable(const std::string& path, int unitsPerInch, std::function<void(HDC)> draw,
                    bool placeable = true)
{
    HDC dc = CreateMetaFileA(NULL);
    draw(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    const UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
    std::vector<uint8_t> bits(size);
    GetMetaFileBitsEx(metafile, size, bits.data());
    DeleteMetaFile(metafile);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (placeable) {
        WmfPlaceableHeader header = wmfPlaceableMake(0, 0, 1000, 1000, (uint16_t)unitsPerInch);
        fwrite(&header, sizeof header, 1, f);
    }
    fwrite(bits.data(), 1, bits.size(), f);
    fclose(f);
}

// A rectangle outline w x h units as a closed polyline.
void drawBox(HDC dc, int w, int h)
{
    POINT box[] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    Polyline(dc, box, 5);
}

struct Elements {
    CDudList* list = nullptr;
    CRectD box;
    explicit Elements(const std::string& path) { list = metafileToElements(path.c_str(), &box); }
    ~Elements() { DeleteObjectList(list); }
    CElement* at(int i) { return (CElement*)list->GetAt(list->FindIndex(i)); }
};

CRectD boxOf(CDudList* list)
{
    CRectD all(1e9, 1e9, -1e9, -1e9);
    for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;) {
        CRectD* b = ((CElement*)list->GetNext(pos))->ComputeBoundingBox();
        all.SetRect(std::min(all.left, b->left), std::min(all.bottom, b->bottom),
                    std::max(all.right, b->right), std::max(all.top, b->top));
    }
    return all;
}

} // namespace

class VecImportTest : public ShellAppTest
{
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
        ASSERT_NE(startApp(), nullptr);
        gSteps.clear();
        gNext = 0;
        vecimpForgetPath();
        vecimpOptions()->centre = 1;
    }
    // Runs command 2402 with the steps driving its windows; true when every step ran.
    bool run(std::vector<Step> steps)
    {
        gSteps = std::move(steps);
        gNext = 0;
        const UINT_PTR timer = SetTimer(NULL, 0, 30, tick);
        frame()->SendMessage(WM_COMMAND, ID_IMPORT_VECTOR, 0);
        KillTimer(NULL, timer);
        pumpMessages();
        return gNext == gSteps.size();
    }
    std::string file(const char* name) { return dir + "/" + name; }
    // A placeable metafile of a box w x h millimetres (10 units a millimetre).
    std::string boxFile(const char* name, int wMm, int hMm)
    {
        writePlaceable(file(name), 254, [&](HDC dc) { drawBox(dc, wMm * 10, hMm * 10); });
        return win(name);
    }
    CZuvoDoc* designOf(float width, float height)
    {
        CZuvoDoc* doc = newDocument();
        EXPECT_NE(doc, nullptr);
        if (doc != nullptr)
            ChangeSize(doc, width, height);
        return doc;
    }
    static void ChangeSize(CZuvoDoc* doc, float width, float height)
    {
        dsgSetDesignSize(doc->GetDesignData(), width, height);
        doc->BuildGuideObjects();
        if (CZuvoView* view = doc->GetFirstView())
            view->SetDesignSize(width, height);
    }
    static void expectSize(CZuvoDoc* doc, float width, float height)
    {
        float w = 0, h = 0;
        dsgGetDesignSize(doc->GetDesignData(), &w, &h);
        EXPECT_NEAR(w, width, 1e-3);
        EXPECT_NEAR(h, height, 1e-3);
    }
};

TEST_F(VecImportTest, GdiPlaceableMetafileBecomesOutlinesInMillimetres)
{
    writePlaceable(file("gdi.wmf"), 1440, [](HDC dc) {
        POINT line[] = {{0, 0}, {1440, 0}, {1440, 720}};
        Polyline(dc, line, 3);
        POINT triangle[] = {{0, 720}, {720, 0}, {1440, 720}};
        Polygon(dc, triangle, 3);
        MoveToEx(dc, 0, 0, NULL);
        LineTo(dc, 5000, 5000); // not imported
        Ellipse(dc, 0, 0, 3000, 3000);
    });
    Elements e(win("gdi.wmf"));
    ASSERT_NE(e.list, nullptr);
    ASSERT_EQ(e.list->GetCount(), 2);
    EXPECT_TRUE(e.at(0)->IsKindOf(RUNTIME_CLASS(CPly)) && !e.at(0)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_TRUE(e.at(1)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    // 1440 units at 1440 per inch are 25.4 mm; the lower-left corner is at the origin, y up.
    EXPECT_NEAR(e.box.left, 0, 1e-4);
    EXPECT_NEAR(e.box.bottom, 0, 1e-4);
    EXPECT_NEAR(e.box.right, 25.4, 1e-4);
    EXPECT_NEAR(e.box.top, 12.7, 1e-4);
    // The triangle's apex (720, 0), at the top of a y-down metafile, is at the top.
    CRectD* triangle = e.at(1)->ComputeBoundingBox();
    EXPECT_NEAR(triangle->top, 12.7, 1e-4);
}

TEST_F(VecImportTest, FilesWithoutOutlinesOrHeaderAreRefused)
{
    writePlaceable(
        file("plain.wmf"), 1440, [](HDC dc) { drawBox(dc, 100, 100); }, false);
    writePlaceable(file("shapes.wmf"), 1440, [](HDC dc) {
        Rectangle(dc, 0, 0, 100, 100);
        Ellipse(dc, 0, 0, 50, 50);
    });
    FILE* f = fopen(file("empty.wmf").c_str(), "wb");
    fclose(f);
    for (const char* name : {"plain.wmf", "shapes.wmf", "empty.wmf", "missing.wmf"}) {
        CRectD box;
        EXPECT_EQ(metafileToElements(win(name).c_str(), &box), nullptr) << name;
    }
    WmfPolyline* list = (WmfPolyline*)1;
    int count = 3;
    EXPECT_EQ(wmfReadPolylines("", &list, &count, 1), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(VecImportTest, EnhancedMetafileIsConverted)
{
    HDC screen = GetDC(NULL);
    const int pxPerMmX = GetDeviceCaps(screen, HORZRES) / std::max(1, GetDeviceCaps(screen, HORZSIZE));
    ReleaseDC(NULL, screen);
    RECT frame = {0, 0, 8000, 4000}; // 80 x 40 mm in hundredths of a millimetre
    HDC dc = CreateEnhMetaFileA(NULL, win("art.emf").c_str(), &frame, NULL);
    ASSERT_NE(dc, nullptr);
    const int w = 60 * std::max(1, pxPerMmX), h = 30 * std::max(1, pxPerMmX);
    POINT box[] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    Polyline(dc, box, 5);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    Elements e(win("art.emf"));
    ASSERT_NE(e.list, nullptr);
    ASSERT_EQ(e.list->GetCount(), 1);
    EXPECT_TRUE(e.at(0)->IsKindOf(RUNTIME_CLASS(CPlygon))); // the closing point was dropped
    const double width = e.box.right - e.box.left, height = e.box.top - e.box.bottom;
    ASSERT_TRUE(std::isfinite(width) && std::isfinite(height));
    ASSERT_GT(height, 0);
    EXPECT_NEAR(width / height, 2.0, 0.05);
}

TEST_F(VecImportTest, OurOwnMetafileExportReadsBackWithinAPixel)
{
    CZuvoDoc* doc = designOf(100, 50);
    ASSERT_NE(doc, nullptr);
    const double square[] = {10, 10, 40, 10, 40, 30, 10, 30};
    doc->AddElement(new CPlygon(square, 4));
    const double line[] = {50, 5, 90, 45};
    doc->AddElement(new CPly(line, 2));
    ASSERT_EQ(wmfExport(win("export.wmf").c_str(), doc), 1);
    Elements e(win("export.wmf"));
    ASSERT_NE(e.list, nullptr);
    ASSERT_EQ(e.list->GetCount(), 2);
    // The export draws in the units its header counts: what it drew comes back at its own size,
    // every point where it was within the import's pixel.
    const double pixel = 25.4 / 96;
    EXPECT_NEAR(e.box.right - e.box.left, 80, pixel);
    EXPECT_NEAR(e.box.top - e.box.bottom, 40, pixel);
    CRectD* sq = e.at(0)->ComputeBoundingBox();
    EXPECT_NEAR(sq->left, 0, pixel);
    EXPECT_NEAR(sq->bottom, 5, pixel);
    EXPECT_NEAR(sq->right - sq->left, 30, pixel);
    EXPECT_NEAR(sq->top - sq->bottom, 20, pixel);
}

TEST_F(VecImportTest, WithoutADesignANewDesignOfTheArtworksSizeIsMade)
{
    const std::string path = boxFile("box.wmf", 60, 30);
    bool optionsShown = true;
    ASSERT_TRUE(run({chooseFile(path, [&](HWND d) { optionsShown = control(d, 1251) != NULL; })}));
    EXPECT_FALSE(optionsShown);
    CZuvoDoc* doc = frame()->GetActiveZuvoDoc();
    ASSERT_NE(doc, nullptr);
    expectSize(doc, 60, 30);
    ASSERT_NE(doc->GetEleList(), nullptr);
    EXPECT_EQ(doc->GetEleList()->GetCount(), 1);
    EXPECT_TRUE(app->boxes.empty());
}

TEST_F(VecImportTest, FlatArtworkMakesADesignOfTheSmallestSideWithoutNaN)
{
    writePlaceable(file("flat.wmf"), 254, [](HDC dc) {
        POINT line[] = {{0, 0}, {400, 0}};
        Polyline(dc, line, 2);
    });
    ASSERT_TRUE(run({chooseFile(win("flat.wmf"))}));
    CZuvoDoc* doc = frame()->GetActiveZuvoDoc();
    ASSERT_NE(doc, nullptr);
    expectSize(doc, 40, 10);
}

TEST_F(VecImportTest, UndecodableFileShowsTheDecodeMessage)
{
    FILE* f = fopen(file("bad.wmf").c_str(), "wb");
    fputs("not a metafile at all", f);
    fclose(f);
    ASSERT_TRUE(run({chooseFile(win("bad.wmf"))}));
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "Failed to decode Windows metafile.");
    EXPECT_TRUE(app->types[0] & MB_ICONERROR);
    EXPECT_EQ(frame()->GetActiveZuvoDoc(), nullptr);
}

TEST_F(VecImportTest, FitWithoutProportionsScalesEachAxisAboutTheCentre)
{
    CZuvoDoc* doc = designOf(100, 100);
    ASSERT_NE(doc, nullptr);
    const std::string path = boxFile("fit.wmf", 50, 20);
    ASSERT_TRUE(run({chooseFile(path, [](HWND d) {
        click(d, 1252); // fit
        click(d, 1253); // keep proportions off
        EXPECT_EQ(IsDlgButtonChecked(GetParent(control(d, 1253)), 1253), BST_UNCHECKED);
    })}));
    EXPECT_EQ(vecimpOptions()->fit, 1);
    EXPECT_EQ(vecimpOptions()->keepProportions, 0);
    ASSERT_EQ(doc->GetEleList()->GetCount(), 1);
    CRectD box = boxOf(doc->GetEleList());
    EXPECT_NEAR(box.left, 0, 1e-3);
    EXPECT_NEAR(box.right, 100, 1e-3);
    EXPECT_NEAR(box.bottom, 0, 1e-3);
    EXPECT_NEAR(box.top, 100, 1e-3);
    // One undo step takes it out again.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(doc->GetEleList() == nullptr || doc->GetEleList()->IsEmpty());
}

TEST_F(VecImportTest, LargerArtworkEnlargesTheDesignOrShrinksOrIsDropped)
{
    struct Case {
        const char* what;
        int answer; // radio clicked in the question, or IDCANCEL
        int centre;
        float width, height; // the design afterwards
        double left, bottom; // the artwork's lower-left corner
        double scale;        // of the 120 x 80 mm artwork
        int count;
    } cases[] = {
        {"enlarge, centred", 1173, 1, 125, 100, 2.5, 10, 1, 1},
        {"enlarge, at the corner", 1173, 0, 125, 100, 0, 0, 1, 1},
        {"shrink, centred", 1174, 1, 100, 100, 0, 50 - 80 * (100.0 / 120) / 2, 100.0 / 120, 1},
        {"cancel", IDCANCEL, 1, 100, 100, 0, 0, 1, 0},
    };
    const std::string path = boxFile("large.wmf", 120, 80);
    for (const Case& c : cases) {
        CZuvoDoc* doc = designOf(100, 100);
        ASSERT_NE(doc, nullptr);
        vecimpOptions()->centre = c.centre;
        ASSERT_TRUE(run({chooseFile(path),
                         {kOversizeTitle,
                          [&](HWND d) {
                              if (c.answer == IDCANCEL) {
                                  SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
                                  return;
                              }
                              click(d, c.answer);
                              SendMessageA(d, WM_COMMAND, IDOK, 0);
                          }}}))
            << c.what;
        expectSize(doc, c.width, c.height);
        CDudList* list = doc->GetEleList();
        ASSERT_EQ(list != nullptr ? (int)list->GetCount() : 0, c.count) << c.what;
        if (c.count == 0)
            continue;
        CRectD box = boxOf(list);
        EXPECT_NEAR(box.left, c.left, 1e-3) << c.what;
        EXPECT_NEAR(box.bottom, c.bottom, 1e-3) << c.what;
        EXPECT_NEAR(box.right - box.left, 120 * c.scale, 1e-3) << c.what;
        EXPECT_NEAR(box.top - box.bottom, 80 * c.scale, 1e-3) << c.what;
    }
}

TEST_F(VecImportTest, EnlargingStopsAt5000AndThenShrinks)
{
    CZuvoDoc* doc = designOf(100, 100);
    ASSERT_NE(doc, nullptr);
    // 6000 x 100 mm at 5 units a millimetre.
    writePlaceable(file("long.wmf"), 127, [](HDC dc) { drawBox(dc, 30000, 500); });
    ASSERT_TRUE(run({chooseFile(win("long.wmf")), {kOversizeTitle, [](HWND d) {
                                                       click(d, 1173);
                                                       SendMessageA(d, WM_COMMAND, IDOK, 0);
                                                   }}}));
    float w = 0, h = 0;
    dsgGetDesignSize(doc->GetDesignData(), &w, &h);
    EXPECT_FLOAT_EQ(w, 5000);
    CRectD box = boxOf(doc->GetEleList());
    EXPECT_LE(box.right - box.left, 5000 + 1e-3);
    EXPECT_GE(box.left, -1e-3);
}
