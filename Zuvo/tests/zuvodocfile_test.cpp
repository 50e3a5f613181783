// The document in files: new designs, Save and Save As with the backup, reading a saved design
// back (fills with their extents, points and ends, saved again as before), the prompt for unsaved
// changes, the auto-save copy and its recovery after a crash, paths of foreign files, the archive
// form of the lists, delete, colour sorting, the thumbnail and the background image as a BMP file.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/dst_fixture.h"
#include "Zuvo/zuvoapp.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "files/designblocks.h"
#include "files/designdata.h"
#include "files/designfile.h"
#include "files/motiffile.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "machine/design/mdesign.h"
#include "machine/mbytes.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"
#include "stitches/stitchstats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{

bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<char> bytesOf(const std::string& unixPath)
{
    std::ifstream in(unixPath, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A line from (x1, y1) to (x2, y2).
CElement* outline(double x1, double y1, double x2, double y2, UINT colour = 0, bool selected = false)
{
    CPly* r = new CPly(CPointD(x1, y1), CPointD(x2, y2));
    r->SetLayer(1);
    r->SetColor(colour);
    r->SetSelectable(TRUE);
    r->SetSelected(selected);
    return r;
}

// A stitch object made from the outline (linked both ways).
CStitch* stitchFrom(CElement* source, UINT colour, bool selected = false)
{
    double points[] = {1, 1, 5, 5};
    CStitch* s = new CStitch(points, 2);
    s->SetLayer(1);
    s->SetColor(colour);
    s->SetSelectable(TRUE);
    s->SetSelected(selected);
    if (source != NULL) {
        source->AttachObject(s);
        s->AttachObject(source);
    }
    return s;
}

void setOptions(bool backup, bool autoSave)
{
    DesignOptions o = *optGetOptions();
    o.backupOnSave = backup ? 1 : 0;
    o.autoSave = autoSave ? 1 : 0;
    optCommitDialog(&o);
}

int count(CDudList* list)
{
    return list != NULL ? list->GetCount() : 0;
}

// What a reopened design must give back of an object: its box, and for a stitch object its entry
// and exit points and its needle points with their attribute words.
struct ObjectShape {
    std::string name;
    double box[4] = {};
    CPointD entry, exit;
    std::vector<CPointD> points;
    std::vector<DWORD> words;
};

std::vector<ObjectShape> shapesOf(CDudList* list)
{
    std::vector<ObjectShape> shapes;
    for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        ObjectShape shape;
        shape.name = e->GetRuntimeClass()->m_lpszClassName;
        if (CRectD* box = e->GetBoundingBox()) {
            const double sides[] = {box->left, box->top, box->right, box->bottom};
            std::copy(sides, sides + 4, shape.box);
        }
        if (CStitch* s = DYNAMIC_DOWNCAST(CStitch, e)) {
            shape.entry = s->Entry().GetPoint();
            shape.exit = s->Exit().GetPoint();
            for (int i = 0; i < s->CPly::GetKnotCount(); i++) {
                shape.points.push_back(s->GetKnotArray()[i]);
                shape.words.push_back(s->GetAttribute(i));
            }
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// Coordinates are stored as single-precision floats.
void expectSameShapes(const std::vector<ObjectShape>& want, const std::vector<ObjectShape>& got)
{
    ASSERT_EQ(got.size(), want.size());
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-4; };
    auto samePoint = [&same](CPointD a, CPointD b) { return same(a.x, b.x) && same(a.y, b.y); };
    for (size_t i = 0; i < want.size(); i++) {
        const ObjectShape &w = want[i], &g = got[i];
        EXPECT_EQ(g.name, w.name) << i;
        for (int side = 0; side < 4; side++)
            EXPECT_TRUE(same(g.box[side], w.box[side])) << w.name << " " << i << " box side " << side << ": "
                                                        << g.box[side] << " for " << w.box[side];
        EXPECT_TRUE(samePoint(g.entry, w.entry)) << w.name << " " << i << " entry";
        EXPECT_TRUE(samePoint(g.exit, w.exit)) << w.name << " " << i << " exit";
        ASSERT_EQ(g.points.size(), w.points.size()) << w.name << " " << i;
        // An attribute word keeps its function code (the low byte) and the underlay mark; the
        // tie-off mark and the run-time bits are not stored.
        const DWORD kept = 0xFF | STI_ATTR_UNDERLAY;
        for (size_t k = 0; k < w.points.size(); k++) {
            EXPECT_TRUE(samePoint(g.points[k], w.points[k])) << w.name << " " << i << " point " << k;
            EXPECT_EQ(g.words[k] & kept, w.words[k] & kept) << w.name << " " << i << " point " << k;
        }
    }
}

// The parts of a design file that two saves of one design share: the packed text block and
// element data unpacked in place (over the space of their packed form), the header checksum
// cleared, and the thread lengths of the design summary taken out into `lengths`.
std::vector<char> comparableForm(std::vector<char> file, std::vector<float>* lengths)
{
    if (file.size() <= (size_t)kDsgHeaderSize)
        return file;
    uint8_t* bytes = (uint8_t*)file.data();
    mbytesPut32(bytes + kDsgAtChecksum, 0);
    for (int at : {kDsgAtTextBlock, kDsgAtElements}) {
        const uint32_t offset = mbytesGet32(bytes + at), length = mbytesGet32(bytes + at + 4);
        if (length == 0 || (uint64_t)offset + length > file.size())
            continue;
        uint8_t* data = NULL;
        uint32_t size = 0;
        EXPECT_EQ(dsgUnpackBlock(bytes + offset, length, &data, &size, 7, 20), 1) << at;
        memset(bytes + offset, 0, length);
        if (data != NULL && size <= length)
            memcpy(bytes + offset + (length - size), data, size);
        free(data);
    }
    const uint32_t offset = mbytesGet32(bytes + kDsgAtSummary),
                   length = mbytesGet32(bytes + kDsgAtSummary + 4);
    if ((uint64_t)offset + length <= file.size() && length >= sizeof(DesignSummary))
        for (uint32_t at = offsetof(DesignSummary, length); at + 4 <= length;
             at = at < sizeof(DesignSummary) ? sizeof(DesignSummary) + offsetof(DesignSummaryEntry, length)
                                             : at + sizeof(DesignSummaryEntry)) {
            float value;
            memcpy(&value, bytes + offset + at, 4);
            lengths->push_back(value);
            memset(bytes + offset + at, 0, 4);
        }
    return file;
}
} // namespace

// A command that holds back the background save.
class RefusingCommand : public CCmd3
{
public:
    BOOL AllowsDocOperation(UINT operation) override { return operation != 2; }
};

class DocFilesTest : public ShellAppTest
{
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
        // The options live in the process: each test starts from the factory's.
        optCommitDialog(optGetFactoryOptions());
    }
    CZuvoDoc* start()
    {
        EXPECT_NE(startApp(), nullptr);
        return frame() != NULL ? newDocument() : NULL;
    }
    std::vector<CZuvoDoc*> documents()
    {
        std::vector<CZuvoDoc*> docs;
        POSITION tpos = app->GetFirstDocTemplatePosition();
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos != NULL;)
            docs.push_back((CZuvoDoc*)docTemplate->GetNextDoc(pos));
        return docs;
    }
    std::string statusText() { return (LPCSTR)frame()->m_wndStatusBar.GetPaneText(0); }
    void command(CZuvoDoc* doc, UINT id) { doc->OnCmdMsg(id, CN_COMMAND, NULL, NULL); }
    CMDIChildWnd* childOf(CZuvoDoc* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        return (CMDIChildWnd*)doc->GetNextView(pos)->GetParentFrame();
    }
};

TEST_F(DocFilesTest, NewDesignsTakeTheOptionsSizeAndImportsRegisterThemselves)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->GetTitle()), "Design1 (100.00, 100.00)[0][0]");
    EXPECT_FALSE(doc->IsModified());

    optSetNewDesignSize(120, 80);
    doc = newDocument();
    EXPECT_EQ(std::string(doc->GetTitle()), "Design2 (120.00, 80.00)[0][0]");

    // A document made for an import hands itself to the application, at 100 by 100 mm.
    app->m_nNewDocFromBitmap = 1;
    app->m_pNewDocument = NULL;
    app->OnFileNew();
    app->m_nNewDocFromBitmap = 0;
    ASSERT_NE(app->m_pNewDocument, nullptr);
    float w = 0, h = 0;
    dsgGetDesignSize(app->m_pNewDocument->GetDesignData(), &w, &h);
    EXPECT_EQ(w, 100.0f);
    EXPECT_EQ(h, 100.0f);
}

namespace
{
// Answers the New Design dialog once it is up: width and height typed (null: Cancel).
const char* typedWidth = NULL;
void CALLBACK answerNewDesign(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA(NULL, "New Design");
    if (dialog == NULL || !IsWindowVisible(dialog))
        return;
    KillTimer(NULL, timer);
    if (typedWidth == NULL) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SetFocus(GetDlgItem(dialog, 1008));
    SetDlgItemTextA(dialog, 1008, typedWidth);
    SetFocus(GetDlgItem(dialog, 1009));
    SetDlgItemTextA(dialog, 1009, "90");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}
} // namespace

// The program's New (57600) asks for the size: the document takes it, with the start and end
// points at its centre; Cancel makes no document.
TEST_F(DocFilesTest, NewAsksForTheSizeAndCancelMakesNoDocument)
{
    ASSERT_NE(start(), nullptr);
    newDesignSetAutoAnswer(0);
    const struct {
        const char* width;
        const char* title; // null: no document
    } cases[] = {
        {"150", "Design2 (150.00, 90.00)[0][0]"}, {NULL, NULL}, {"nan", "Design3 (10.00, 90.00)[0][0]"}};
    for (const auto& c : cases) {
        size_t before = documents().size();
        typedWidth = c.width;
        UINT_PTR timer = SetTimer(NULL, 0, 10, answerNewDesign);
        frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        KillTimer(NULL, timer);
        pumpMessages();
        if (c.title == NULL) {
            EXPECT_EQ(documents().size(), before) << "Cancel";
            continue;
        }
        ASSERT_EQ(documents().size(), before + 1) << c.width;
        CZuvoDoc* doc = frame()->GetActiveZuvoDoc();
        EXPECT_EQ(std::string(doc->GetTitle()), c.title);
        float w = 0, h = 0, x = 0, y = 0;
        dsgGetDesignSize(doc->GetDesignData(), &w, &h);
        dsgGetStartPoint(doc->GetDesignData(), &x, &y);
        EXPECT_EQ(x, w / 2);
        EXPECT_EQ(y, h / 2);
        dsgGetEndPoint(doc->GetDesignData(), &x, &y);
        EXPECT_EQ(x, w / 2);
        EXPECT_EQ(y, h / 2);
    }
    newDesignSetAutoAnswer(IDOK);
}

TEST_F(DocFilesTest, SaveAsWritesADesignThatOpensEqualInAnotherWindow)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->AddElement(outline(10, 10, 40, 30, 5));
    doc->AddElement(outline(50, 50, 60, 70, 2));
    CStitch* manual =
        new CStitch_Manual_Normal(new CPointD[3]{CPointD(10, 10), CPointD(20, 15), CPointD(30, 20)}, 3);
    manual->SetColor(4);
    doc->AddStitchObject(manual);
    doc->SetModified(1);
    app->chosenFile = win("rose.dud");
    command(doc, ID_FILE_SAVE_AS);
    ASSERT_TRUE(exists(win("rose.dud")));
    EXPECT_EQ(std::string(doc->GetPathName()), win("rose.dud"));
    const std::string title = (LPCSTR)doc->GetTitle();
    EXPECT_EQ(title.rfind("rose (100.00, 100.00)[", 0), 0u) << title;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(statusText(), "Save data OK!");
    EXPECT_EQ(std::string(app->m_pRecentFileList->operator[](0)), win("rose.dud"));
    char folder[kDataPathSize] = "";
    pathGetDesignFolder(folder);
    EXPECT_EQ(std::string(folder), win());

    ASSERT_TRUE(CopyFileA(win("rose.dud").c_str(), win("copy.dud").c_str(), FALSE));
    CZuvoDoc* copy = (CZuvoDoc*)app->OpenDocumentFile(win("copy.dud").c_str());
    pumpMessages();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, doc);
    EXPECT_EQ(std::string(copy->GetTitle()), "copy" + title.substr(4));
    EXPECT_FALSE(copy->IsModified());
    ASSERT_EQ(count(copy->GetEleList()), 2);
    ASSERT_EQ(count(copy->GetStiList()), 1);
    EXPECT_EQ(((CElement*)copy->GetStiList()->GetHead())->GetColor(), 4u);
    CElement* first = (CElement*)copy->GetEleList()->GetHead();
    EXPECT_DOUBLE_EQ(first->GetLastPoint().x, 40);
    EXPECT_EQ(first->GetColor(), 5u);
    int tw = 0, th = 0;
    dsgGetThumbnail(copy->GetDesignData(), &tw, &th, NULL);
    EXPECT_EQ(tw, 128);
    EXPECT_EQ(th, 128);
}

// The Save As dialog offers the machine formats written as files only for a design with stitch
// objects; the type chosen is the format; the document keeps its path, title and modified state.
TEST_F(DocFilesTest, SaveAsWritesMachineFormatsOfDesignsWithStitchObjects)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    const std::string designOnly = "ZUVO II Files(*.dud)|*.dud||";
    app->chosenFile = win("plain.hus");
    command(doc, ID_FILE_SAVE_AS);
    ASSERT_EQ(app->promptFilters.size(), 1u);
    EXPECT_EQ(app->promptFilters[0], designOnly);
    EXPECT_EQ(statusText(), "Save data OK!") << "without stitch objects the path is a design file's";

    CStitch* manual = new CStitch_Manual_Normal(
        new CPointD[4]{CPointD(10, 10), CPointD(20, 15), CPointD(30, 20), CPointD(40, 10)}, 4);
    doc->AddStitchObject(manual);
    doc->SetModified(1);
    const CString path = doc->GetPathName(), title = doc->GetTitle();
    app->chosenFile = win("rose.hus");
    command(doc, ID_FILE_SAVE_AS);
    ASSERT_EQ(app->promptFilters.size(), 2u);
    EXPECT_EQ(app->promptFilters[1],
              designOnly.substr(0, designOnly.size() - 1) +
                  "Tajima Files(*.DST)|*.DST|Plinz Files(*.TAP)|*.TAP|Melco CND (DOS) Files(*.CND)|*.CND|"
                  "Melco EXP (DOS) Files(*.EXP)|*.EXP|Babylock, Bernina, Brother Files(*.PEC)|*.PEC|"
                  "Babylock, Bernina, Brother Files(*.PES)|*.PES|Viking Husqvarna Files(*.HUS)|*.HUS|"
                  "Janome Files(*.SEW)|*.SEW|Pfaff Files(*.PCS)|*.PCS|Pfaff Files(*.PCM)|*.PCM|Pfaff "
                  "Files(*.KSM)|*.KSM||");
    ASSERT_TRUE(exists(win("rose.hus")));
    MachineJob job = {};
    snprintf(job.streamPath, sizeof job.streamPath, "%s", win("rose.hus").c_str());
    job.width = job.height = 1000;
    ASSERT_GE(machineReadToStream(11, &job), 0) << "the file is a HUS file";
    DeleteFileA((std::string(job.streamPath) + ".tap").c_str());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), title);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(app->boxes.empty());
}

// The files a design saves to have the same bytes in every build of the program (the winelib one,
// whose LONG and DWORD are 32-bit int types, and the Windows one, whose are long types): a stored
// field that changed width or a structure that changed its packing changes their digests. Of the
// design file the element data is taken, unpacked: the objects as the class layer stores them (the
// rest of the file holds the time of the save).
TEST_F(DocFilesTest, SavedFilesHaveTheSameBytesInEveryBuild)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->AddElement(outline(10, 10, 40, 30, 5));
    doc->AddElement(outline(50, 50, 60, 70, 2));
    CStitch* manual = new CStitch_Manual_Normal(
        new CPointD[5]{CPointD(10, 10), CPointD(20, 15), CPointD(30, 20), CPointD(45, 12), CPointD(12, 40)},
        5);
    manual->SetColor(4);
    doc->AddStitchObject(manual);
    doc->SetModified(1);
    // FNV-1a, 64 bits.
    auto digest = [](const std::vector<char>& bytes) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (char c : bytes)
            h = (h ^ (uint8_t)c) * 0x100000001b3ull;
        return h;
    };
    const struct {
        const char* name;
        size_t size;
        uint64_t digest;
    } files[] = {
        {"rose.dud", 724, 0x6937a4e48716f6bdull},
        {"rose.DST", 557, 0x6e17ae3d41cf5fa7ull},
        {"rose.PES", 1292, 0xf99c0743db9091dfull},
        {"rose.EXP", 50, 0xb15e0129d2b829cbull},
    };
    for (const auto& want : files) {
        app->chosenFile = win(want.name);
        command(doc, ID_FILE_SAVE_AS);
        ASSERT_TRUE(exists(win(want.name))) << want.name;
        // Read by its Windows path: the machine writers may give the extension another case.
        std::vector<char> bytes;
        HANDLE in =
            CreateFileA(win(want.name).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(in, INVALID_HANDLE_VALUE) << want.name;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(in, buffer, sizeof buffer, &got, NULL) && got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        CloseHandle(in);
        if (std::string(want.name).find(".dud") != std::string::npos) {
            ASSERT_GT(bytes.size(), (size_t)kDsgHeaderSize);
            const uint8_t* file = (const uint8_t*)bytes.data();
            const uint32_t offset = mbytesGet32(file + kDsgAtElements),
                           length = mbytesGet32(file + kDsgAtElements + 4);
            ASSERT_LE((uint64_t)offset + length, bytes.size());
            uint8_t* data = NULL;
            uint32_t size = 0;
            ASSERT_EQ(dsgUnpackBlock(file + offset, length, &data, &size, 7, 20), 1);
            bytes.assign((const char*)data, (const char*)data + size);
            free(data);
        }
        EXPECT_EQ(bytes.size(), want.size) << want.name;
        EXPECT_EQ(digest(bytes), want.digest) << want.name << std::hex << " digest 0x" << digest(bytes);
    }
}

// A design above the stitch limit is not written in a machine format: a box says why.
TEST_F(DocFilesTest, SaveAsRefusesMachineFormatsAboveTheStitchLimit)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    const int count = kDesignStitchLimit + 1;
    CPointD* points = new CPointD[count];
    for (int i = 0; i < count; i++)
        points[i] = CPointD(10 + (i % 50) * 0.5, 10 + (i / 50 % 100) * 0.5);
    doc->AddStitchObject(new CStitch_Manual_Normal(points, count));
    app->chosenFile = win("big.dst");
    command(doc, ID_FILE_SAVE_AS);
    EXPECT_FALSE(exists(win("big.dst")));
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "Stitch Count Out of Range!");
    EXPECT_EQ(app->captions[0], "Error");
    EXPECT_EQ(app->types[0], (UINT)(MB_ICONERROR | MB_OK));
}

TEST_F(DocFilesTest, SaveKeepsTheOldFileAsBackupWhenTheOptionIsOn)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    app->chosenFile = win("tulip.dud");
    command(doc, ID_FILE_SAVE_AS);
    std::vector<char> first = bytesOf(dir + "/tulip.dud");
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(exists(win("tulip.bak"))) << "no backup while the option is off";

    setOptions(true, false);
    doc->AddElement(outline(10, 10, 20, 20));
    doc->SetModified(1);
    app->promptTitles.clear();
    command(doc, ID_FILE_SAVE);
    EXPECT_TRUE(app->promptTitles.empty()) << "a document with a path saves without asking";
    EXPECT_EQ(bytesOf(dir + "/tulip.bak"), first);
    EXPECT_NE(bytesOf(dir + "/tulip.dud"), first);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocFilesTest, FailedSaveShowsItsMessageAndKeepsTheDocumentAsItWas)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->SetModified(1);
    app->chosenFile = win("missing\\rose.dud");
    command(doc, ID_FILE_SAVE_AS);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "File Save Error, Writting File Data Error, \nPlease Check If Disk Protected!");
    EXPECT_EQ(app->types[0] & MB_ICONMASK, (UINT)MB_ICONERROR);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_EQ(std::string(doc->GetTitle()), "Design1 (100.00, 100.00)[0][0]");
}

TEST_F(DocFilesTest, ClosingAModifiedDesignAsks)
{
    setOptions(false, true);
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->SetModified(1);

    // Cancel: the program and the document stay, the auto-save timer runs again.
    app->answers = {IDCANCEL};
    closeFrame();
    ASSERT_NE(frame(), nullptr);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "Save changes to Design1?");
    EXPECT_EQ(documents().size(), 1u);
    EXPECT_TRUE(KillTimer(frame()->m_hWnd, 0)) << "the auto-save timer was started again";
    frame()->StartAutoSaveTimer();

    // No: the window closes without a file.
    app->answers = {IDNO};
    childOf(doc)->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_TRUE(documents().empty());

    // Yes: the design is saved under the name chosen.
    doc = newDocument();
    doc->SetModified(1);
    app->answers = {IDYES};
    app->chosenFile = win("lily.dud");
    childOf(doc)->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(exists(win("lily.dud")));
}

TEST_F(DocFilesTest, ForeignFileSavesADesignBesideItAndAsksForANameOnClose)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    std::ofstream(dir + "/rose.dst") << "stitches";
    doc->SetPathName(win("rose.dst").c_str(), TRUE);
    doc->SetModified(1);
    EXPECT_EQ(std::string(doc->GetPathName()), win("rose"));
    EXPECT_TRUE(app->m_pRecentFileList->operator[](0).IsEmpty()) << "only design files are recent files";
    EXPECT_EQ(std::string(doc->GetTitle()), "rose (100.00, 100.00)[0][0]");

    command(doc, ID_FILE_SAVE);
    EXPECT_TRUE(exists(win("rose.dud")));
    EXPECT_FALSE(doc->IsModified());

    // The close prompt's Yes finds no file at the stored path and asks for a name.
    doc->SetModified(1);
    app->answers = {IDYES};
    app->chosenFile = win("rose2.dud");
    app->promptTitles.clear();
    childOf(doc)->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_EQ(app->promptTitles.size(), 1u);
    EXPECT_TRUE(exists(win("rose2.dud")));
}

TEST_F(DocFilesTest, AutoSaveCopyIsNamedFreelyAndRecoveredAfterACrash)
{
    setOptions(false, true);
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->AddElement(outline(10, 10, 30, 20, 3));
    const std::string title = (LPCSTR)doc->GetTitle();
    EXPECT_EQ(doc->BackgroundSave(), 0);
    EXPECT_FALSE(exists(win("Design1.~tql"))) << "nothing changed since the last copy";

    doc->SetModified(1);
    EXPECT_EQ(doc->BackgroundSave(), 0);
    ASSERT_TRUE(exists(win("Design1.~tql")));
    EXPECT_EQ(statusText(), "Background save data OK!");
    EXPECT_EQ(std::string(doc->GetTitle()), title);
    EXPECT_TRUE(doc->IsModified()) << "the copy leaves the modified flag";
    char design[kDsgPathMax] = "";
    ASSERT_TRUE(dsgIsAutoSaveFile(win("Design1.~tql").c_str(), design));
    char folder[kDataPathSize] = "";
    pathGetDesignFolder(folder);
    EXPECT_EQ(std::string(design), std::string(folder) + "Design1.dud");

    // The frame's timer writes the copies of the changed documents; a document whose copy is
    // switched off (as lettering does) is left out, a command refusing the copy holds it back.
    ASSERT_TRUE(DeleteFileA(win("Design1.~tql").c_str()));
    CMainFrame::AutoSaveTimerProc(frame()->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_FALSE(exists(win("Design1.~tql"))) << "the timer was not started";
    frame()->StartAutoSaveTimer();
    doc->SetModified(1);
    doc->EnableBackgroundSave(0);
    CMainFrame::AutoSaveTimerProc(frame()->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_FALSE(exists(win("Design1.~tql")));
    doc->EnableBackgroundSave(1);
    RefusingCommand refusing;
    doc->GetFirstView()->SetCurrentCmd(&refusing);
    CMainFrame::AutoSaveTimerProc(frame()->m_hWnd, WM_TIMER, 0, 0);
    doc->GetFirstView()->SetCurrentCmd(NULL);
    EXPECT_FALSE(exists(win("Design1.~tql")));
    CMainFrame::AutoSaveTimerProc(frame()->m_hWnd, WM_TIMER, 0, 0);
    EXPECT_TRUE(exists(win("Design1.~tql")));

    // Another design of the same name takes the next free name and keeps its own name.
    CZuvoDoc* other = newDocument();
    dsgSetPathName(other->GetDesignData(), "Design1");
    other->SetModified(1);
    other->BackgroundSave();
    EXPECT_TRUE(exists(win("Design100.~tql")));
    char name[kDsgTextSize];
    other->GetDesignFileName(name);
    EXPECT_EQ(std::string(name), "Design1");
    other->SetModified(0);
    other->OnCloseDocument();
    EXPECT_FALSE(exists(win("Design100.~tql"))) << "the copy goes with its document";

    // A crash leaves the copy; the next start offers it once.
    ASSERT_TRUE(CopyFileA(win("Design1.~tql").c_str(), win("kept").c_str(), FALSE));
    doc->SetModified(0);
    stopApp();
    ASSERT_TRUE(MoveFileA(win("kept").c_str(), win("Design1.~tql").c_str()));
    makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
    app->answers = {IDYES};
    ASSERT_NE(startApp(), nullptr);
    EXPECT_EQ(app->boxes.size(), 1u);
    ASSERT_EQ(documents().size(), 1u);
    CZuvoDoc* recovered = documents()[0];
    EXPECT_EQ(std::string(recovered->GetPathName()), design);
    EXPECT_TRUE(recovered->IsModified());
    EXPECT_EQ(std::string(recovered->GetTitle()), "Design1 (100.00, 100.00)[0][0]");
    ASSERT_EQ(count(recovered->GetEleList()), 1);
    EXPECT_EQ(((CElement*)recovered->GetEleList()->GetHead())->GetColor(), 3u);
    EXPECT_FALSE(exists(win("Design1.~tql")));

    // Saving removes a copy made since.
    recovered->BackgroundSave();
    ASSERT_TRUE(exists(win("Design1.~tql")));
    app->chosenFile = win("saved.dud");
    command(recovered, ID_FILE_SAVE_AS);
    EXPECT_FALSE(exists(win("Design1.~tql")));
}

TEST_F(DocFilesTest, ArchiveCarriesBothListsAndRefusesAnythingElse)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    CElement* source = outline(10, 10, 20, 20, 1);
    doc->AddElement(source);
    doc->AddStitchObject(stitchFrom(source, 1));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc->Serialize(ar);
        ar.Close();
    }
    CZuvoDoc* target = newDocument();
    target->AddElement(outline(1, 1, 2, 2));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        target->Serialize(ar);
    }
    ASSERT_EQ(count(target->GetEleList()), 1);
    ASSERT_EQ(count(target->GetStiList()), 1);
    CElement* loaded = (CElement*)target->GetEleList()->GetHead();
    EXPECT_DOUBLE_EQ(loaded->GetLastPoint().x, 20) << "the previous list was replaced";
    CDudList* links = loaded->GetAttachedList();
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->GetHead(), target->GetStiList()->GetHead());

    // An archive holding an element where a list belongs fails and leaves the lists alone.
    CMemFile wrong;
    {
        CArchive ar(&wrong, CArchive::store);
        CRectD r(0, 0, 1, 1);
        ar << (CObject*)&r;
        ar.Close();
    }
    wrong.SeekToBegin();
    bool failed = false;
    try {
        CArchive ar(&wrong, CArchive::load);
        target->Serialize(ar);
    } catch (CException* e) {
        failed = true;
        e->Delete();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(target->GetEleList()->GetHead(), loaded);
}

TEST_F(DocFilesTest, DeleteTakesTheStitchesOfDeletedOutlinesAfterAsking)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    CElement* kept = outline(0, 0, 5, 5);
    CElement* source = outline(10, 10, 20, 20, 0, true);
    doc->AddElement(kept);
    doc->AddElement(source);
    CStitch* fromSource = stitchFrom(source, 0);
    CStitch* fromKept = stitchFrom(kept, 0, true);
    doc->AddStitchObject(fromSource);
    doc->AddStitchObject(fromKept);
    doc->RebuildSelection();

    app->answers = {IDCANCEL};
    command(doc, 2417);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->types[0] & 0xF, (UINT)MB_OKCANCEL);
    EXPECT_EQ(count(doc->GetEleList()), 2);
    EXPECT_EQ(count(doc->GetStiList()), 2);
    EXPECT_FALSE(doc->IsModified());

    app->answers = {IDOK};
    command(doc, 2417);
    ASSERT_EQ(count(doc->GetEleList()), 1);
    EXPECT_EQ(doc->GetEleList()->GetHead(), kept);
    EXPECT_EQ(doc->GetStiList(), nullptr) << "an emptied list is deleted";
    EXPECT_EQ(kept->GetAttachedList(), nullptr) << "the deleted stitch object is unlinked";
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(count(doc->GetEleList()), 2);
    EXPECT_EQ(count(doc->GetStiList()), 2);
}

TEST_F(DocFilesTest, ColourSortingPutsUsedColoursFirst)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    ThreadColor* table = doc->GetColorTable();
    for (int i = 0; i < 32; i++)
        table[i].rgb = 0x010000u * (uint32_t)i;
    CElement* selected = outline(0, 0, 5, 5, 3, true);
    CElement* beyond = outline(0, 0, 5, 5, 40);
    doc->AddElement(selected);
    doc->AddElement(beyond);
    doc->AddStitchObject(stitchFrom(NULL, 3));
    doc->AddStitchObject(stitchFrom(NULL, 1));
    doc->RebuildSelection();
    doc->SetModified(0);

    command(doc, 2419);
    // Used colours 1 and 3 come first, the others after them in their old order.
    EXPECT_EQ(((CElement*)doc->GetStiList()->GetHead())->GetColor(), 1u);
    EXPECT_EQ(((CElement*)doc->GetStiList()->GetTail())->GetColor(), 0u);
    EXPECT_EQ(selected->GetColor(), 1u) << "a member of the selection is renumbered once";
    EXPECT_EQ(beyond->GetColor(), 40u) << "indexes beyond the thread colours stay";
    const uint32_t expected[] = {1, 3, 0, 2, 4, 5};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(table[i].rgb, 0x010000u * expected[i]) << i;
    EXPECT_EQ(frame()->GetColorBar()->GetSlotColor(1), (COLORREF)(0x010000u * 3));
    EXPECT_TRUE(doc->IsModified());

    // Sorted already: nothing changes.
    doc->SetModified(0);
    command(doc, 2419);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(table[0].rgb, 0x010000u);
}

TEST_F(DocFilesTest, ThumbnailOfAThinDesignKeepsOnePixel)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    const struct {
        float w, h;
        int tw, th;
    } cases[] = {{300, 150, 128, 64}, {150, 300, 64, 128}, {1000, 1, 128, 1}, {1, 1000, 1, 128}};
    for (const auto& c : cases) {
        dsgSetDesignSize(doc->GetDesignData(), c.w, c.h);
        dsgSetThumbnail(doc->GetDesignData(), 0, 0, NULL);
        EXPECT_EQ(doc->StoreThumbnail(1), 0);
        int tw = 0, th = 0;
        dsgGetThumbnail(doc->GetDesignData(), &tw, &th, NULL);
        EXPECT_EQ(tw, c.tw) << c.w << " x " << c.h;
        EXPECT_EQ(th, c.th) << c.w << " x " << c.h;
    }
}

TEST_F(DocFilesTest, BackgroundImageExportWritesTheClampedSource)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    DesignData* design = doc->GetDesignData();
    std::vector<uint8_t> pixels(12 * 5);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint8_t)i;
    ASSERT_TRUE(dsgSetBackImage(design, 12, 5, 3779, 3779, pixels.data()));
    uint8_t rgb[768] = {};
    rgb[3 * 7] = 0x11;
    rgb[3 * 7 + 1] = 0x22;
    rgb[3 * 7 + 2] = 0x33;
    dsgSetPalette(design, 0, 256, rgb);

    const struct {
        int sx, sy, sw, sh;
        int width, height; // of the file; 0: no file
        int firstPixel;    // top-left pixel of the exported rectangle
    } cases[] = {
        {1, 2, 10, 3, 10, 3, 25},   // rows of 12 bytes, 1114 bytes
        {4, 3, 100, 100, 8, 2, 40}, // cut to the image
        {12, 0, 5, 5, 0, 0, 0},     // nothing of the image left
    };
    for (const auto& c : cases) {
        ::DeleteFileA(win("picture.Bmp").c_str());
        dsgSetBackImagePlacement(design, 0, 0, 12, 5, 0, 0, 12, 5);
        design->placement.sourceX = (uint16_t)c.sx;
        design->placement.sourceY = (uint16_t)c.sy;
        design->placement.sourceWidth = (uint16_t)c.sw;
        design->placement.sourceHeight = (uint16_t)c.sh;
        app->chosenFile = win("picture.png");
        command(doc, 2404);
        std::vector<char> file = bytesOf(dir + "/picture.Bmp");
        if (c.width == 0) {
            EXPECT_TRUE(file.empty());
            EXPECT_EQ(statusText(), "The background image could not be exported.");
            continue;
        }
        EXPECT_EQ(statusText(), "The background image has been exported.");
        const int row = (c.width + 3) & ~3;
        ASSERT_EQ(file.size(), (size_t)(1078 + row * c.height)) << c.sx;
        auto at32 = [&file](size_t i) { return *(const int32_t*)&file[i]; };
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(at32(10), 1078);
        EXPECT_EQ(at32(18), c.width);
        EXPECT_EQ(at32(22), c.height);
        EXPECT_EQ((uint8_t)file[54 + 4 * 7], 0x33);
        EXPECT_EQ((uint8_t)file[54 + 4 * 7 + 2], 0x11);
        // The top row of the rectangle is the file's last row.
        EXPECT_EQ((uint8_t)file[1078 + row * (c.height - 1)], c.firstPixel);
    }
    char folder[kDataPathSize] = "";
    pathGetImageFolder(folder);
    EXPECT_EQ(std::string(folder), win());
}

// Command 2004 (the view's context menu too) writes the selected stitch paths as a motif file in
// the thread colours they use; it is offered only while a stitch object is selected.
TEST_F(DocFilesTest, MotifExportWritesTheSelectedStitchPaths)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    CZuvoView* view = doc->GetFirstView();
    auto offered = [view] {
        struct Probe : CCmdUI {
            BOOL enabled = FALSE;
            void Enable(BOOL on) override { enabled = on; }
        } probe;
        probe.m_nID = 2004;
        probe.DoUpdate(view, FALSE);
        return probe.enabled != FALSE;
    };
    CStitch* kept =
        new CStitch_Manual_Normal(new CPointD[3]{CPointD(10, 10), CPointD(20, 15), CPointD(30, 20)}, 3);
    CStitch* other = new CStitch_Manual_Normal(new CPointD[2]{CPointD(50, 50), CPointD(60, 70)}, 2);
    kept->SetColor(4);
    for (CStitch* s : {kept, other}) {
        s->SetSelectable(TRUE);
        doc->AddStitchObject(s);
    }
    ThreadColor colour = doc->GetColorTable()[4];
    colour.rgb = RGB(0x12, 0x34, 0x56);
    doc->SetColorEntry(4, &colour);
    EXPECT_FALSE(offered()) << "nothing selected";

    kept->SetSelected(TRUE);
    EXPECT_TRUE(offered());
    app->chosenFile = win("star.txt");
    view->SendMessage(WM_COMMAND, ID_EXPORT_MOTIF);
    EXPECT_EQ(statusText(), "The motif has been exported.");
    float width = 0, height = 0;
    uint8_t rgb[3 * 4] = {};
    CDudList* lines = NULL;
    ASSERT_EQ(motifReadFile(win("star.mtf").c_str(), &width, &height, rgb, 4, &lines), 0);
    ASSERT_EQ(lines->GetCount(), 1);
    EXPECT_EQ(((CPly*)lines->GetHead())->GetKnotCount(), 3);
    EXPECT_FLOAT_EQ(width, 20);
    EXPECT_FLOAT_EQ(height, 10);
    EXPECT_EQ(rgb[0], 0x12);
    EXPECT_EQ(rgb[2], 0x56);
    lines->DeleteAll();
    delete lines;

    // A stitch object made of members gives their paths.
    CStitch* grouped = new CStitch_Manual_Normal(new CPointD[2]{CPointD(0, 0), CPointD(1, 1)}, 2);
    CEleGroup* members = grouped->NewMemberGroup();
    members->AddMember(new CStitch_Manual_Normal(new CPointD[2]{CPointD(5, 5), CPointD(6, 9)}, 2));
    members->AddMember(new CStitch_Manual_Normal(new CPointD[2]{CPointD(7, 5), CPointD(8, 9)}, 2));
    grouped->SetSelectable(TRUE);
    grouped->SetSelected(TRUE);
    doc->AddStitchObject(grouped);
    view->SendMessage(WM_COMMAND, ID_EXPORT_MOTIF);
    ASSERT_EQ(motifReadFile(win("star.mtf").c_str(), NULL, NULL, NULL, 0, &lines), 0);
    EXPECT_EQ(lines->GetCount(), 3);
    lines->DeleteAll();
    delete lines;
}

TEST_F(DocFilesTest, StitchFileRecordGivesTheStartAndEndMode)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    const struct {
        uint8_t kind;
        float sx, sy, ex, ey;
        int mode;
    } cases[] = {
        {254, 10, 10, 20, 20, 0},           // the machine import's own points
        {255, 10, 10, 20, 20, 2},           // entry and exit of the stitches
        {0, 150.04f, 200, 150, 199.96f, 1}, // both at the centre of 300 x 400
        {0, 150.1f, 200, 150, 200, 3},
    };
    for (const auto& c : cases) {
        DesignRecord* record = designNew(300, 400, 0, 0);
        ASSERT_NE(record, nullptr);
        record->startPoint = PathPoint{c.sx, c.sy, c.kind, 0};
        record->endPoint = PathPoint{c.ex, c.ey, 0, 0};
        doc->SetModified(0);
        doc->AdoptStitchRecord(record);
        designFree(record);
        uint8_t mode = 9;
        dsgGetStartEndMode(doc->GetDesignData(), &mode);
        EXPECT_EQ(mode, c.mode) << (int)c.kind << " " << c.sx;
        EXPECT_TRUE(doc->IsModified());
    }
}

TEST_F(DocFilesTest, MachineFileOpensAsAModifiedDesignThatSavesBesideIt)
{
    ASSERT_NE(startApp(), nullptr);
    const std::vector<uint8_t> bytes = dstFile({{100, 0}, {100, 0}, {0, 50}, {0, 50}});
    std::ofstream(dir + "/flower.dst", std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());
    app->chosenFile = win("flower.dst");
    app->OnFileOpen();
    pumpMessages();
    ASSERT_EQ(documents().size(), 1u);
    CZuvoDoc* doc = documents()[0];
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetPathName()), win("flower"));
    ASSERT_GT(count(doc->GetStiList()), 0);
    std::string title = (LPCSTR)doc->GetTitle();
    EXPECT_EQ(title.rfind("flower (", 0), 0u) << title;
    EXPECT_EQ(title.find("[0]"), std::string::npos) << "the title counts the stitches: " << title;

    command(doc, ID_FILE_SAVE);
    EXPECT_TRUE(exists(win("flower.dud")));
    EXPECT_FALSE(doc->IsModified());
    const int stitchObjects = count(doc->GetStiList());
    CZuvoDoc* saved = (CZuvoDoc*)app->OpenDocumentFile(win("flower.dud").c_str());
    pumpMessages();
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved, doc);
    EXPECT_EQ(count(saved->GetStiList()), stitchObjects);
    EXPECT_EQ(std::string(saved->GetTitle()).substr(6), title.substr(6));
}

TEST_F(DocFilesTest, MachineFileCutShortOpensAsFarAsItWasReadAndSaysSo)
{
    ASSERT_NE(startApp(), nullptr);
    // Files of each kind that states its length or count: four stitches then the format's end,
    // whole and without the last stitch and the end.
    auto pec = [](bool whole) {
        std::vector<uint8_t> f = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};
        std::vector<uint8_t> block(528, ' ');
        memcpy(block.data(), "LA:", 3);
        block[48] = 0;
        block[49] = 5;
        const std::vector<uint8_t> data = {0x05, 0x03, 0x05, 0x03, 0x05, 0x03, 0x05, 0x03, 0xFF};
        mbytesPut32(&block[514], (int64_t)data.size() + 16);
        block[517] = 0x31;
        f.insert(f.end(), block.begin(), block.end());
        f.insert(f.end(), data.begin(), data.end() - (whole ? 0 : 3));
        if (whole)
            f.insert(f.end(), 2 * 228, 0);
        return f;
    };
    auto sew = [](bool whole) {
        std::vector<uint8_t> f(7544, 0);
        f[0] = 1;
        f[2] = 1;
        f[50] = 5;
        const std::vector<uint8_t> data = {0x05, 0xFD, 0x05, 0xFD, 0x05, 0xFD, 0x05, 0xFD, 0x80, 0x10, 0, 0};
        f.insert(f.end(), data.begin(), data.end() - (whole ? 0 : 6));
        return f;
    };
    auto pcm = [](bool whole) {
        std::vector<uint8_t> f(38, 0);
        f[0] = 0x32;
        f[1] = 2;
        f[37] = 4;
        for (int i = 0; i < (whole ? 4 : 3); i++) {
            std::vector<uint8_t> r(9, 0);
            r[2] = (uint8_t)(60 + 6 * i); // the x field's whole part, big-endian: 10 units a step
            r[6] = 60;
            f.insert(f.end(), r.begin(), r.end());
        }
        return f;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool cut;
    } cases[] = {
        {"rose.pec", pec(true), false}, {"rose cut.pec", pec(false), true},
        {"lily.sew", sew(true), false}, {"lily cut.sew", sew(false), true},
        {"iris.pcm", pcm(true), false}, {"iris cut.pcm", pcm(false), true},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/" + c.name, std::ios::binary)
            .write((const char*)c.bytes.data(), (long)c.bytes.size());
        const size_t before = documents().size();
        app->boxes.clear();
        app->types.clear();
        app->chosenFile = win(c.name);
        app->OnFileOpen();
        pumpMessages();
        ASSERT_EQ(documents().size(), before + 1) << c.name;
        EXPECT_GT(count(documents().back()->GetStiList()), 0) << c.name;
        if (!c.cut) {
            EXPECT_TRUE(app->boxes.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(app->boxes.size(), 1u) << c.name;
        EXPECT_EQ(app->boxes[0], "The file has been cut short:\n" + win(c.name) +
                                     "\n\nThe design is kept as far as the file could be read.");
        EXPECT_EQ(app->types[0] & MB_ICONMASK, (UINT)MB_ICONWARNING) << c.name;
    }
}

TEST_F(DocFilesTest, ReopenedFillsKeepTheirExtentsAndSaveAsBefore)
{
    optSetNewDesignSize(120, 80);
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    CPointD centre;
    doc->GetStartPoint(centre);
    // Small closed outlines away from the design's centre, where the automatic fill command puts
    // the entry point of a design's first stitches: a fill sews from there. Each fill builds its
    // points another way: tie-off stitches appended, one underlay layer joined in front, two.
    const struct {
        double x, y;
        int underlay, endMode;
    } cases[] = {{20, 60, 0, 1}, {70, 15, 1, 0}, {95, 50, 2, 1}};
    for (const auto& c : cases) {
        const double pairs[] = {c.x, c.y, c.x + 3.8, c.y, c.x + 3.8, c.y + 2.8, c.x, c.y + 2.8};
        CPlygon* shape = new CPlygon(pairs, 4);
        shape->SetLayer(1);
        doc->AddElement(shape);
        CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
        fill->UnderlayMode = c.underlay;
        fill->SetEndMode(c.endMode);
        fill->SetAttachedList(new CDudList);
        fill->GetAttachedList()->AddTail(shape);
        shape->AttachObject(fill);
        fill->Entry().SetPoint(centre);
        fill->Exit().SetPoint(shape->GetLastPoint());
        ASSERT_TRUE(fill->Generate());
        ASSERT_GT(fill->CPly::GetKnotCount(), 10);
        fill->SetLayer(1);
        doc->AddStitchObject(fill);
    }
    doc->UpdateTitle(); // as the command does: the design's start and end points follow the stitches
    const std::vector<ObjectShape> elements = shapesOf(doc->GetEleList());
    const std::vector<ObjectShape> stitches = shapesOf(doc->GetStiList());
    // The first stitch starts at the entry point, so the fill's extent reaches out to it.
    EXPECT_DOUBLE_EQ(stitches[1].box[1], centre.y);

    doc->SetModified(1);
    app->chosenFile = win("fill.dud");
    command(doc, ID_FILE_SAVE_AS);
    const std::vector<char> first = bytesOf(dir + "/fill.dud");
    ASSERT_FALSE(first.empty());
    expectSameShapes(elements, shapesOf(doc->GetEleList()));
    expectSameShapes(stitches, shapesOf(doc->GetStiList()));

    ASSERT_TRUE(CreateDirectoryA(win("again").c_str(), NULL));
    ASSERT_TRUE(CopyFileA(win("fill.dud").c_str(), win("again\\fill.dud").c_str(), FALSE));
    CZuvoDoc* reopened = (CZuvoDoc*)app->OpenDocumentFile(win("again\\fill.dud").c_str());
    pumpMessages();
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, doc);
    expectSameShapes(elements, shapesOf(reopened->GetEleList()));
    expectSameShapes(stitches, shapesOf(reopened->GetStiList()));

    // Saved again under its name, the design gives the same file. Only the packed text block and
    // element data may differ as stored, with the header checksum over their places: the writer
    // scrambles each under keys drawn from the clock's milliseconds, and keeps the keys in the
    // block's header. Unpacked, they are the same. The design summary's thread lengths are summed
    // from the needle points as the design holds them: after reopening, the single-precision
    // floats of the file, so the sums may differ in their last places.
    command(reopened, ID_FILE_SAVE);
    const std::vector<char> second = bytesOf(dir + "/again/fill.dud");
    ASSERT_EQ(second.size(), first.size());
    std::vector<float> firstLengths, secondLengths;
    EXPECT_TRUE(comparableForm(second, &secondLengths) == comparableForm(first, &firstLengths));
    ASSERT_EQ(secondLengths.size(), firstLengths.size());
    ASSERT_GE(firstLengths.size(), 2u);
    for (size_t i = 0; i < firstLengths.size(); i++)
        EXPECT_NEAR(secondLengths[i], firstLengths[i], 1e-3) << "thread length " << i;
}

// A design file cut inside its objects opens with what was whole (its size, no objects), and a
// warning names it as damaged; so does one cut by a byte in its last section.
TEST_F(DocFilesTest, DesignFileCutShortOpensWithWhatWasReadAndSaysItIsDamaged)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    dsgSetDesignSize(doc->GetDesignData(), 140, 90);
    doc->AddElement(outline(10, 10, 40, 30, 5));
    doc->SetModified(1);
    app->chosenFile = win("good.dud");
    command(doc, ID_FILE_SAVE_AS);
    const std::vector<char> good = bytesOf(dir + "/good.dud");
    ASSERT_GT(good.size(), (size_t)kDsgHeaderSize + 100);
    const uint32_t elementsAt = mbytesGet32((const uint8_t*)good.data() + kDsgAtElements);
    const uint32_t elementsLength = mbytesGet32((const uint8_t*)good.data() + kDsgAtElements + 4);
    ASSERT_GT(elementsLength, 10u);
    const struct {
        const char* name;
        size_t size;
        bool objects;
    } cases[] = {
        {"cut objects.dud", elementsAt + elementsLength / 2, false},
        {"cut by one.dud", good.size() - 1, elementsAt + elementsLength < good.size()},
    };
    for (const auto& c : cases) {
        std::ofstream(dir + "/" + c.name, std::ios::binary).write(good.data(), (long)c.size);
        const size_t before = documents().size();
        app->boxes.clear();
        app->types.clear();
        app->chosenFile = win(c.name);
        app->OnFileOpen();
        pumpMessages();
        ASSERT_EQ(documents().size(), before + 1) << c.name;
        CZuvoDoc* opened = documents().back();
        float width = 0, height = 0;
        dsgGetDesignSize(opened->GetDesignData(), &width, &height);
        EXPECT_EQ(width, 140) << c.name;
        EXPECT_EQ(height, 90) << c.name;
        EXPECT_EQ(count(opened->GetEleList()) > 0, c.objects) << c.name;
        ASSERT_EQ(app->boxes.size(), 1u) << c.name;
        EXPECT_EQ(app->boxes[0], "The file is damaged, it has been cut short:\n" + win(c.name) +
                                     "\n\nThe design keeps what could be read.");
        EXPECT_EQ(app->types[0] & MB_ICONMASK, (UINT)MB_ICONWARNING) << c.name;
    }
}

TEST_F(DocFilesTest, FileThatDoesNotOpenIsNamedWithItsReasonAndLeavesNoWindow)
{
    CZuvoDoc* doc = start();
    ASSERT_NE(doc, nullptr);
    doc->AddElement(outline(10, 10, 40, 30, 5));
    doc->SetModified(1);
    app->chosenFile = win("good.dud");
    command(doc, ID_FILE_SAVE_AS);
    const std::vector<char> good = bytesOf(dir + "/good.dud");
    ASSERT_GT(good.size(), (size_t)kDsgHeaderSize + 1000);
    const std::string recent = (LPCSTR)app->m_pRecentFileList->operator[](0);

    // A design file as the writer makes it, with element data that is no element data block, in
    // both of its forms (the fixtures of the design file reader's fuzz target are made so).
    DesignData* record = NULL;
    ASSERT_EQ(dsgCreate(&record), 0);
    dsgSetDesignSize(record, 100, 80);
    ASSERT_EQ(dsgSetElementBlob(record, 12, "element data"), 1);
    ASSERT_EQ(dsgWriteDesignFile(win("full.dud").c_str(), record, NULL, 1, 0), 1);
    ASSERT_EQ(dsgWriteDesignFile(win("autosave.dud").c_str(), record, "Z:\\rose.dud", 1, 1), 1);
    dsgDestroy(&record);

    auto resealed = [&good](const std::function<void(uint8_t*)>& edit) {
        std::vector<char> b = good;
        uint8_t* h = (uint8_t*)b.data();
        edit(h);
        mbytesPut32(h + kDsgAtChecksum, 0);
        mbytesPut32(h + kDsgAtChecksum, dsgHeaderCrc(h, kDsgHeaderSize));
        return b;
    };
    std::vector<char> damagedHeader = good;
    damagedHeader[kDsgAtChecksum] ^= 1;
    const struct {
        const char* name;
        std::vector<char> bytes; // none: no file
        const char* reason;
    } cases[] = {
        {"missing.dud", {}, "It cannot be read: it is missing, in use or not accessible."},
        {"empty.dud", {'\0'}, "It is empty."},
        {"notes.txt", std::vector<char>(7000, 'n'),
         "It is neither a design file nor a stitch file that this program reads."},
        {"header only.dud", std::vector<char>(good.begin(), good.begin() + kDsgHeaderSize),
         "It is a design file that has been cut short."},
        {"later.dud", resealed([](uint8_t* h) { memcpy(h + kDsgAtTag, "Zuvo0721", 8); }),
         "It is a design file of a version that this program does not read."},
        {"later objects.dud", resealed([](uint8_t* h) { mbytesPut32(h + kDsgAtElementVersion, 273); }),
         "It is a design file of a version that this program does not read."},
        {"checksum.dud", damagedHeader, "It is a design file whose header is damaged."},
        {"no name.dud", resealed([](uint8_t* h) { h[kDsgAtName] = 0; }),
         "It is a design file whose header is damaged."},
        {"full.dud", {}, "It is a design file whose objects are damaged."},
        {"autosave.dud", {}, "It is a design file whose objects are damaged."},
        // A machine file says what is wrong with it.
        {"noise.dst", std::vector<char>(40, 'x'),
         "Its stitches cannot be read: the file has been cut short inside its header."},
        {"noise.pes", std::vector<char>(40, 'x'),
         "Its stitches cannot be read: its header is not one of its format."},
        {"mark.pes", std::vector<char>(3, '#'),
         "Its stitches cannot be read: the file has been cut short inside its header."},
    };
    // Files chosen with a design type are read with the machine format last chosen: one without a
    // reader here, so that a file of no kind is told from a damaged one.
    openDlgSetMachineFormat(6, -1);
    for (const auto& c : cases) {
        const std::string path = win(c.name);
        if (!c.bytes.empty())
            std::ofstream(dir + "/" + c.name, std::ios::binary)
                .write(c.bytes.data(), std::string(c.name) == "empty.dud" ? 0 : (long)c.bytes.size());
        app->boxes.clear();
        app->chosenFile = path;
        app->OnFileOpen();
        pumpMessages();
        ASSERT_EQ(app->boxes.size(), 1u) << c.name;
        EXPECT_EQ(app->boxes[0], "The file cannot be opened:\n" + path + "\n\n" + c.reason) << c.name;
        EXPECT_EQ(app->types[app->types.size() - 1] & MB_ICONMASK, (UINT)MB_ICONERROR) << c.name;
        // The program stays as it was: one document in its own window, the recent files alone.
        EXPECT_EQ(documents(), std::vector<CZuvoDoc*>{doc}) << c.name;
        int windows = 0;
        for (HWND w = ::GetWindow(frame()->m_hWndMDIClient, GW_CHILD); w != NULL;
             w = ::GetWindow(w, GW_HWNDNEXT))
            windows++;
        EXPECT_EQ(windows, 1) << c.name;
        EXPECT_EQ(frame()->MDIGetActive(), childOf(doc)) << c.name;
        EXPECT_EQ(std::string(app->m_pRecentFileList->operator[](0)), recent) << c.name;
    }
}
