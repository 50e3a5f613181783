// The design-file browser in the program's application and main frame: folders listed as tiles
// (the parent tile, the caps, the known extensions, the type box), tiles of design and machine
// files written by the program's own writers, the status panes, tool-bar buttons and tool tips,
// open and delete (behind their replaceable functions, and once opening a real file through the
// application), the information dialog and the large preview. The modal browser runs under the
// scripted dialog helper: the script looks at the running browser and ends it.
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/shell_fixture.h"
#include "editors/library/browserpicture.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/library/designbrowserlist.h"
#include "editors/library/designfileinfodlg.h"
#include "editors/library/libdlg.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "files/designdata.h"
#include "platform/designoptions.h"
#include "stitches/fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

// Defines the runtime class behind the declaration, which must happen in exactly one source file
// of the program.
IMPLEMENT_DYNCREATE(CShellTestDoc, CZuvoDoc)

namespace
{
// What the replaceable open and delete saw.
struct Opened {
    std::string path;
    // The -1 stands for a value not recorded yet; the opening flag itself is seen as 0 or 1.
    int openingFlag = -1;
    int machineKey = -1;
};
// The replacement functions get no context argument, so what they record and what they answer sits
// in globals. These outlive a test, which is why SetUp resets them.
std::vector<Opened> opened;
// What recordOpen answers: NULL plays an open that failed, a document one that worked.
CDocument* openResult = NULL;
std::vector<std::string> deleted;
// False plays a refused confirmation: the call is recorded but the file stays.
bool deleteForReal = true;
std::vector<UINT> beeps;

CDocument* recordOpen(const char* path)
{
    Opened o;
    o.path = path;
    // The flag and the format are read inside the call because the browser holds the flag only
    // while the opener runs; after the command the tests find it 0 again.
    o.openingFlag = appIsOpeningDocument();
    o.machineKey = openDlgGetMachineFormat(NULL);
    opened.push_back(o);
    return openResult;
}

int recordDelete(HWND, const char* path)
{
    deleted.push_back(path);
    if (deleteForReal)
        DeleteFileA(path);
    // The answer is 0 whether or not the file went, so a caller can't tell a refusal from it.
    return 0;
}

void setInchUnit(bool inch)
{
    // Works on a copy of all the options, so that the ones not named here keep their values when
    // the copy is set.
    DesignOptions options = *optGetOptions();
    options.inchUnit = inch ? 1 : 0;
    optSetOptions(&options);
}

// Reads the thread length of the information dialog that is showing (or "hidden") and ends it.
std::vector<std::string>* infoLengths = NULL;
// Takes the first visible window that has both controls 4020 and 4022 for the information dialog.
// FALSE ends the enumeration there; without a match the caller's handle stays NULL.
BOOL CALLBACK findInformation(HWND window, LPARAM found)
{
    if (GetDlgItem(window, 4020) != NULL && GetDlgItem(window, 4022) != NULL && IsWindowVisible(window)) {
        *(HWND*)found = window;
        return FALSE;
    }
    return TRUE;
}
// A timer callback, because the test itself is stuck in the command that opened the dialog until
// the dialog ends. The dialog's own message loop dispatches the timer; a tick that comes before
// the dialog shows returns and leaves the work to the next one.
void CALLBACK readInformationDialog(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findInformation, (LPARAM)&dialog);
    if (dialog == NULL || infoLengths == NULL)
        return;
    char length[64] = "";
    GetDlgItemTextA(dialog, 4022, length, sizeof length);
    // The dialog is known to be visible here, so "hidden" means that the control itself is hidden.
    infoLengths->push_back(IsWindowVisible(GetDlgItem(dialog, 4022)) ? length : "hidden");
    // Cleared after the first reading, so that a later tick neither records a second length nor
    // posts a second IDOK.
    infoLengths = NULL;
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

bool buttonEnabled(CDesignBrowserDlg* browser, int id)
{
    return browser->GetToolBar()->SendMessage(TB_ISBUTTONENABLED, id) != 0;
}

std::string paneText(CDesignBrowserDlg* browser, int pane)
{
    // The pane's text is a temporary CString; returning a std::string copies it before the
    // temporary goes.
    return (LPCSTR)browser->GetStatusBar()->GetPaneText(pane);
}

std::string text(HWND dialog, int id)
{
    // Starts empty, so a missing control reads as an empty string; a text longer than 255
    // characters is cut.
    char buffer[256] = "";
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// The index of the tile whose file name is given, or -1.
int tileNamed(CDesignBrowserDlg* browser, const std::string& name)
{
    // Letter case is ignored and the first match wins. The index holds only until the folder is
    // listed again.
    for (int i = 0; i < browser->GetEntryCount(); i++)
        if (lstrcmpiA(browserEntryName(&browser->GetEntries()[i]), name.c_str()) == 0)
            return i;
    return -1;
}

// Makes the tile current as a click on it does.
void clickTile(CDesignBrowserDlg* browser, int index)
{
    CDesignBrowserListWnd* list = browser->GetList();
    const int columns = list->GetColumns();
    // Tiles run row by row from a margin of 5 pixels, and the click lands 20 pixels inside the
    // tile. With 4 columns, tile 6 is in column 2 of row 1, so x is 5 + 2 * kCellWidth + 20. The
    // scroll position is taken off y because mouse messages carry client coordinates.
    const int x = 5 + CDesignBrowserListWnd::kCellWidth * (index % columns) + 20;
    const int y = 5 + CDesignBrowserListWnd::kCellHeight * (index / columns) + 20 - list->GetScrollPosition();
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Starts the application for each test and puts the recorders in place of the browser's open,
// delete and beep. The tests' files lie in the folder dir, which win() gives as a Windows path
// ending in a backslash and win(name) extends by a file name.
class DesignBrowserTest : public ShellAppTest
{
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        makeApp();
        app->docClass = RUNTIME_CLASS(CZuvoDoc);
        ASSERT_NE(startApp(), nullptr);
        opened.clear();
        deleted.clear();
        openResult = NULL;
        deleteForReal = true;
        beeps.clear();
        // Each setter returns what was installed before; TearDown needs these values to put
        // everything back.
        previousOpener = browserSetOpener(recordOpen);
        previousDeleter = browserSetDeleter(recordDelete);
        previousBeeps = appSetBeepListener([](UINT type) { beeps.push_back(type); });
        // The current folder belongs to the process and would carry over into the next test.
        GetCurrentDirectoryA(sizeof startFolder, startFolder);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(startFolder);
        // The unit is a program-wide option: left on inches, it would change the sizes that later
        // tests read.
        setInchUnit(false);
        browserSetOpener(previousOpener);
        browserSetDeleter(previousDeleter);
        appSetBeepListener(previousBeeps);
        ShellAppTest::TearDown();
    }

    // A design of width x height mm with a filled square and its stitches, saved as a design file
    // and, when asked, in the machine format of the key too. The design's document is closed.
    void writeDesign(const std::string& name, float width, float height, int machineKey = -1,
                     const std::string& machineName = "")
    {
        // A real document is built so that the files come from the program's own writers. A failed
        // ASSERT leaves only this method, not the test that called it.
        CZuvoDoc* design = newDocument();
        ASSERT_NE(design, nullptr);
        const double pairs[] = {10, 10, 30, 10, 30, 30, 10, 30};
        CPlygon* square = new CPlygon(pairs, 4);
        square->SetLayer(design->GetCurrentLayer());
        design->AddElement(square);
        CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
        CDudList* sources = new CDudList;
        sources->AddTail(square);
        // Square and fill are linked both ways: the square gets the fill attached, the fill gets a
        // list with the square as its source. Links, entry and exit are set before Generate, which
        // has no other outline to work from.
        square->AttachObject(fill);
        fill->SetAttachedList(sources);
        fill->Entry().SetPoint(CPointD(10, 10));
        fill->Exit().SetPoint(CPointD(30, 30));
        fill->SetLayer(design->GetCurrentLayer());
        fill->SetColor(2);
        ASSERT_TRUE(fill->Generate() != FALSE);
        design->AddStitchObject(fill);
        // The size is set by hand and does not follow from the square, which is only 20 wide. The
        // tests expect exactly these numbers back from the file.
        dsgSetDesignSize(design->GetDesignData(), width, height);
        ASSERT_TRUE(design->OnSaveDocument(win(name).c_str()));
        // A key of -1, the default, writes no machine file. Key 0 counts as a format, so the test
        // is for >= 0.
        if (machineKey >= 0) {
            ASSERT_EQ(
                design->SaveMachineFile(win(machineName).c_str(), machineKey, design->StoreDesignSummary()),
                0);
        }
        // By MFC's default a closing document deletes itself, so the pointer must not be used
        // after this call.
        design->OnCloseDocument();
        pumpMessages();
    }
    void writeBytes(const std::string& name, const std::string& bytes)
    {
        // Binary mode writes the bytes unchanged. An empty string makes a file of zero length,
        // which is enough where only the extension counts.
        FILE* f = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void makeFolder(const std::string& name) { ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0700), 0); }

    // Runs the browser on the folder with the type index; the steps get the running browser.
    int runBrowser(const std::string& folder, int typeIndex,
                   const std::function<void(CDesignBrowserDlg*)>& steps)
    {
        // DoModal does not return while the browser is open, so the steps run from inside it, in
        // the first function; the second one opens it. The flag catches a run whose steps were
        // never called, which would otherwise pass with nothing checked.
        bool ran = false;
        const int result = optscript::run(
            [&](HWND) {
                CDesignBrowserDlg* browser = browserGetActive();
                ASSERT_NE(browser, nullptr);
                ran = true;
                steps(browser);
                // Steps may have closed the browser themselves, for example with Open and Close,
                // so it is ended here only while its window still exists.
                if (browserGetActive() != NULL && IsWindow(browser->m_hWnd))
                    browser->EndDialog(IDCANCEL);
            },
            [&]() {
                CDesignBrowserDlg browser(typeIndex, main());
                // Must come before DoModal, since this function gets no further turn until the
                // browser has closed.
                browser.SetInitialFolder(folder.c_str());
                return (int)browser.DoModal();
            },
            kLibDlgPathEdit, kLibDlgList);
        EXPECT_TRUE(ran) << "the browser never showed";
        return result;
    }
    CMainFrame* main() { return frame(); }

    BrowserOpenFn previousOpener = NULL;
    BrowserDeleteFn previousDeleter = NULL;
    AppBeepListener previousBeeps = NULL;
    char startFolder[MAX_PATH] = "";
};
} // namespace

TEST_F(DesignBrowserTest, ListsTheParentFoldersAndKnownDesignFilesOnly)
{
    makeFolder("b");
    makeFolder("A");
    writeDesign("rose.dud", 100, 50, 0, "rose.dst");
    // The file is empty and still gets a tile, because the kind comes from the extension and not
    // from the content.
    writeBytes("Tulip.QHF", "");
    writeBytes("notes.txt", "text");
    writeBytes("noextension", "");
    writeBytes("odd.xyz", "");
    writeBytes("lily.PES", "");
    runBrowser(win(), 5, [&](CDesignBrowserDlg* browser) {
        EXPECT_EQ(browser->GetFileType(), 0) << "index 5 lists all formats";
        EXPECT_EQ(browser->GetTypeCombo()->GetCurSel(), 0);
        std::vector<std::string> names;
        std::vector<int> kinds;
        for (int i = 0; i < browser->GetEntryCount(); i++) {
            names.push_back(browserEntryName(&browser->GetEntries()[i]));
            kinds.push_back(browser->GetEntries()[i].kind);
        }
        // Folders come before files, and letter case does not count within either group: A stands
        // before b although it was made later, and Tulip comes after rose, where plain character
        // order would put its capital first.
        const std::vector<std::string> wantedNames = {"..",       "A",        "b",        "lily.PES",
                                                      "rose.dst", "rose.dud", "Tulip.QHF"};
        const std::vector<int> wantedKinds = {kBrowserFolder, kBrowserFolder, kBrowserFolder, 14, 0,
                                              kBrowserNative, kBrowserNative};
        EXPECT_EQ(names, wantedNames);
        EXPECT_EQ(kinds, wantedKinds);
        // win() ends in a backslash, so the parent tile's path is the listed folder with ".."
        // added, not shortened to the parent's real name.
        EXPECT_EQ(std::string(browser->GetEntries()[0].path), win() + "..");
        EXPECT_EQ(browser->GetList()->GetCurrent(), 0);
        // A drive root lists no parent tile.
        ASSERT_EQ(browser->ListFolder("Z:\\"), 0);
        // The root of Z: must hold at least one folder for this, as folders come first and the
        // first tile is checked.
        ASSERT_GT(browser->GetEntryCount(), 0);
        EXPECT_NE(std::string(browserEntryName(&browser->GetEntries()[0])), "..");
        EXPECT_EQ(browser->GetEntries()[0].kind, kBrowserFolder);
    });
}

TEST_F(DesignBrowserTest, TheTypeBoxNarrowsTheListAndTheFolderCapsHold)
{
    writeBytes("one.qdf", "");
    writeBytes("two.dud", "");
    runBrowser(win(), 2, [&](CDesignBrowserDlg* browser) {
        EXPECT_EQ(browser->GetFileType(), 2);
        EXPECT_EQ(browser->GetTypeCombo()->GetCurSel(), 2);
        char shown[128] = "";
        browser->GetTypeCombo()->GetLBText(2, shown);
        EXPECT_STREQ(shown, "Zuvo6_7 Files(*.qdf)");
        // The two tiles are the parent and the one file of the chosen type.
        ASSERT_EQ(browser->GetEntryCount(), 2);
        EXPECT_STREQ(browserEntryName(&browser->GetEntries()[1]), "one.qdf");
        // Choosing the native type lists the native file instead.
        browser->GetTypeCombo()->SetCurSel(1);
        // SetCurSel sends no CBN_SELCHANGE, so the notification that makes the browser list again
        // is sent by hand.
        browser->SendMessage(WM_COMMAND, MAKEWPARAM(kBrowserTypeCombo, CBN_SELCHANGE),
                             (LPARAM)browser->GetTypeCombo()->m_hWnd);
        ASSERT_EQ(browser->GetEntryCount(), 2);
        EXPECT_STREQ(browserEntryName(&browser->GetEntries()[1]), "two.dud");
    });

    // 805 sub-folders: 800 folder tiles with the parent's; 10 sub-folders and 1700 files: 1600 in all.
    const struct {
        int folders, files, tiles, folderTiles;
    } cases[] = {{805, 0, 800, 800}, {10, 1700, 1600, 11}};
    // The parent's tile counts against both caps: the first case shows it and 799 of the 805
    // folders, the second shows it with 10 folders and has room left for 1589 of the 1700 files.
    for (const auto& c : cases) {
        const std::string name = "cap" + std::to_string(c.folders);
        makeFolder(name);
        for (int i = 0; i < c.folders; i++)
            ASSERT_EQ(mkdir((dir + "/" + name + "/f" + std::to_string(1000 + i)).c_str(), 0700), 0);
        for (int i = 0; i < c.files; i++)
            writeBytes(name + "/d" + std::to_string(10000 + i) + ".dst", "");
        // Listed from the scratch folder: the shell's tree takes minutes to open on 800 folders.
        runBrowser(win(), 0, [&](CDesignBrowserDlg* browser) {
            ASSERT_EQ(browser->ListFolder(win(name).c_str()), 0);
            EXPECT_EQ(browser->GetEntryCount(), c.tiles) << name;
            int folderTiles = 0;
            for (int i = 0; i < browser->GetEntryCount(); i++)
                folderTiles += browser->GetEntries()[i].kind == kBrowserFolder;
            EXPECT_EQ(folderTiles, c.folderTiles) << name;
        });
    }
}

TEST_F(DesignBrowserTest, TilesShowPicturesStatusButtonsAndTips)
{
    makeFolder("sub");
    writeDesign("rose.dud", 100, 50, 0, "rose.dst");
    writeBytes("junk.pes", "");
    runBrowser(win(), 1, [&](CDesignBrowserDlg* browser) {
        // Type 1 lists native files only; all formats for the rest.
        browser->GetTypeCombo()->SetCurSel(0);
        browser->SendMessage(WM_COMMAND, MAKEWPARAM(kBrowserTypeCombo, CBN_SELCHANGE),
                             (LPARAM)browser->GetTypeCombo()->m_hWnd);
        // Looked up after the type change, because that lists the folder anew and gives the tiles
        // new indices.
        const int native = tileNamed(browser, "rose.dud"), machine = tileNamed(browser, "rose.dst"),
                  junk = tileNamed(browser, "junk.pes"), folder = tileNamed(browser, "sub");
        ASSERT_GE(native, 0);
        ASSERT_GE(machine, 0);
        ASSERT_GE(junk, 0);
        ASSERT_GE(folder, 0);
        // Drawing the tiles made their pictures; the unreadable file counts as 100 x 100 mm.
        const DesignBrowserEntry* e = browser->GetEntries();
        EXPECT_NE(e[native].picture, nullptr);
        EXPECT_NE(e[machine].picture, nullptr);
        EXPECT_EQ(e[junk].picture, nullptr);
        EXPECT_EQ(e[junk].unreadable, 1);
        EXPECT_FLOAT_EQ(e[junk].width, 100);
        EXPECT_NE(e[folder].folderIcon, nullptr);
        EXPECT_FLOAT_EQ(e[native].width, 100);
        EXPECT_FLOAT_EQ(e[native].height, 50);
        EXPECT_GT(e[native].stitches, 0);
        EXPECT_GT(e[machine].stitches, 0);
        EXPECT_NE(e[native].summary, nullptr);
        // A date that was never filled in would have year 0.
        EXPECT_GT(e[native].saved.wYear, 1980);

        // Open and Close stay enabled for each of these tiles. Delete and Open and Close need a
        // file that could be read, and Information needs a native one as well. A null size is not
        // compared.
        const struct {
            int tile;
            bool info, remove, openClose;
            const char* size;
        } cases[] = {{folder, false, false, false, ""},
                     {machine, false, true, true, nullptr},
                     {native, true, true, true, "100.00,50.00"},
                     {junk, false, false, false, ""}};
        for (const auto& c : cases) {
            clickTile(browser, c.tile);
            EXPECT_EQ(browser->GetList()->GetCurrent(), c.tile);
            EXPECT_TRUE(buttonEnabled(browser, kBrowserCmdOpen));
            EXPECT_TRUE(buttonEnabled(browser, kBrowserCmdClose));
            EXPECT_EQ(buttonEnabled(browser, kBrowserCmdInformation), c.info) << c.tile;
            EXPECT_EQ(buttonEnabled(browser, kBrowserCmdDelete), c.remove) << c.tile;
            EXPECT_EQ(buttonEnabled(browser, kBrowserCmdOpenAndClose), c.openClose) << c.tile;
            if (c.size != nullptr) {
                EXPECT_EQ(paneText(browser, 2), c.size) << c.tile;
            }
        }
        // Values stand in the even panes, each with its label in the pane before it: pane 3 reads
        // "Stitches:" and pane 4 has the number.
        clickTile(browser, machine);
        EXPECT_EQ(paneText(browser, 4), std::to_string(e[machine].stitches));
        EXPECT_EQ(paneText(browser, 6), std::to_string(e[machine].colours));
        EXPECT_EQ(paneText(browser, 8), std::to_string(e[machine].colourChanges));
        EXPECT_EQ(paneText(browser, 3), "Stitches:");
        CString name;
        browser->GetNameEdit()->GetWindowText(name);
        EXPECT_STREQ(name, "rose.dst");
        // No preview for a folder; one for a file.
        clickTile(browser, folder);
        // A file was current just before, so its preview has to be dropped and not merely left
        // unmade.
        EXPECT_EQ(browser->GetPreviewBitmap(), nullptr);
        clickTile(browser, native);
        EXPECT_NE(browser->GetPreviewBitmap(), nullptr);

        // Tool tips: a folder its path; a machine file no date line; a native design all four.
        CDesignBrowserListWnd* list = browser->GetList();
        EXPECT_EQ(std::string(list->TipText(folder, NULL)), win("sub"));
        char size[64];
        snprintf(size, sizeof size, "\nSize: %0.2f x %0.2f", e[machine].width, e[machine].height);
        EXPECT_EQ(std::string(list->TipText(machine, NULL)),
                  "rose.dst" + std::string(size) + "\nStitches: " + std::to_string(e[machine].stitches));
        char date[32];
        snprintf(date, sizeof date, "\nSaved: %04d-%02d-%02d", e[native].saved.wYear, e[native].saved.wMonth,
                 e[native].saved.wDay);
        EXPECT_EQ(std::string(list->TipText(native, NULL)),
                  "rose.dud\nSize: 100.00 x 50.00\nStitches: " + std::to_string(e[native].stitches) + date);
        EXPECT_EQ(std::string(list->TipText(junk, NULL)), "");
        // The tip is composed when asked for, so the new unit shows without listing again: 100 /
        // 25.4 is 3.94 and 50 / 25.4 is 1.97.
        setInchUnit(true);
        EXPECT_NE(std::string(list->TipText(native, NULL)).find("Size: 3.94 x 1.97"), std::string::npos);
    });
}

TEST_F(DesignBrowserTest, OpenRecordsTheFormatAndTheFlagDeleteGoesThroughTheShell)
{
    writeDesign("rose.dud", 100, 50, 0, "rose.dst");
    // Gives recordOpen a real document to return later in the test.
    CZuvoDoc* someDocument = newDocument();
    // A known folder other than the one browsed, so that both a change and the lack of one can be
    // seen.
    pathSetDesignFolder("C:\\");
    runBrowser(win(), 0, [&](CDesignBrowserDlg* browser) {
        clickTile(browser, tileNamed(browser, "rose.dst"));
        // Set to a format other than the tile's, so that finding 0 in the opener shows that the
        // browser set it from the tile before the call.
        openDlgSetMachineFormat(7, 0);
        browser->SendMessage(WM_COMMAND, kBrowserCmdOpen);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].path, win("rose.dst"));
        EXPECT_EQ(opened[0].openingFlag, 1);
        EXPECT_EQ(opened[0].machineKey, 0);
        // The opener returned NULL here, so the flag is taken back after a failed open too.
        EXPECT_EQ(appIsOpeningDocument(), 0);
        char folder[260] = "";
        pathGetDesignFolder(folder);
        EXPECT_STREQ(folder, "C:\\") << "a machine file leaves the design folder";

        // A native design that opens sets the design folder to its own.
        openResult = someDocument;
        clickTile(browser, tileNamed(browser, "rose.dud"));
        browser->SendMessage(WM_COMMAND, kBrowserCmdOpen);
        ASSERT_EQ(opened.size(), 2u);
        pathGetDesignFolder(folder);
        EXPECT_EQ(std::string(folder), win());
        openResult = NULL;

        // Delete: refused in the shell's confirmation, the list stays; done, the folder is listed again.
        const int count = browser->GetEntryCount();
        // The native tile is still current, so the command acts on it without another click. Its
        // path reaches the deleter, but the file stays and so must the tile.
        deleteForReal = false;
        browser->SendMessage(WM_COMMAND, kBrowserCmdDelete);
        EXPECT_EQ(deleted, std::vector<std::string>{win("rose.dud")});
        EXPECT_EQ(browser->GetEntryCount(), count);
        deleteForReal = true;
        browser->SendMessage(WM_COMMAND, kBrowserCmdDelete);
        EXPECT_EQ(browser->GetEntryCount(), count - 1);
        EXPECT_EQ(tileNamed(browser, "rose.dud"), -1);
        // A folder tile is never deleted.
        clickTile(browser, 0);
        // Sent to the list itself, because a folder tile disables the tool-bar button; the
        // command's handler has to refuse on its own.
        browser->GetList()->SendMessage(WM_COMMAND, 2031);
        // Both entries are the two calls for rose.dud, so the folder never reached the deleter.
        EXPECT_EQ(deleted.size(), 2u);
        // The value is the one MessageBeep takes for a simple beep. One entry means that nothing
        // before the refused folder beeped.
        EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    });
}

TEST_F(DesignBrowserTest, OpensARealDesignThroughTheApplication)
{
    writeDesign("tulip.dud", 60, 40);
    // With no replacement set, the browser opens through the application. TearDown still puts back
    // the opener from before the test.
    browserSetOpener(NULL);
    // No document is active yet, so the one found at the end can only come from the browser.
    ASSERT_EQ(frame()->GetActiveZuvoDoc(), nullptr);
    runBrowser(win(), 1, [&](CDesignBrowserDlg* browser) {
        clickTile(browser, tileNamed(browser, "tulip.dud"));
        browser->SendMessage(WM_COMMAND, kBrowserCmdOpenAndClose);
    });
    // Lets messages left over from opening and closing run before the frame is asked for its
    // document.
    pumpMessages();
    CZuvoDoc* doc = frame()->GetActiveZuvoDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->GetPathName()), win("tulip.dud"));
    float width = 0, height = 0;
    dsgGetDesignSize(doc->GetDesignData(), &width, &height);
    EXPECT_FLOAT_EQ(width, 60);
    EXPECT_EQ(appIsOpeningDocument(), 0);
}

TEST_F(DesignBrowserTest, TheInformationDialogShowsTheTilesFields)
{
    // A negative thread length hides the line, while 0 is still shown. Inches turn 254 mm into
    // 10.00 but leave the thread length as it is, 1234.50.
    const struct {
        int kind;
        double threadLength;
        bool inch;
        const char* width;
        const char* thread;
        bool threadShown;
    } cases[] = {{0, -1.0, false, "254.00", "", false},
                 {kBrowserNative, 0.0, false, "254.00", "0.00", true},
                 {kBrowserNative, 1234.5, true, "10.00", "1234.50", true}};
    for (const auto& c : cases) {
        setInchUnit(c.inch);
        std::string width, thread, created, name, type;
        bool threadShown = false;
        optscript::run(
            [&](HWND dialog) {
                // The texts are copied out while the dialog lives, since its controls are gone
                // once the run returns.
                width = text(dialog, 4010);
                thread = text(dialog, 4022);
                created = text(dialog, 4015);
                name = text(dialog, 4020);
                type = text(dialog, 4024);
                threadShown =
                    IsWindowVisible(GetDlgItem(dialog, 4022)) && IsWindowVisible(GetDlgItem(dialog, 4021));
                // Posted and not sent, so that this function can return before the dialog ends.
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            },
            [&]() {
                CDesignFileInfoDlg info(main());
                info.m_strName = "rose";
                char kindText[64];
                browserKindText(c.kind, kindText, sizeof kindText);
                info.m_strType = kindText;
                info.m_dWidth = 254;
                info.m_dHeight = 127;
                info.m_dThreadLength = c.threadLength;
                // Native kinds are negative and machine keys start at 0. A machine file leaves the
                // date as the dialog's constructor set it, which must show as an empty field.
                if (c.kind < 0)
                    info.m_created = CTime(2024, 3, 5, 12, 0, 0);
                return (int)info.DoModal();
            },
            4020, 4022);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(threadShown, c.threadShown);
        if (c.threadShown) {
            EXPECT_EQ(thread, c.thread);
        }
        EXPECT_EQ(name, "rose");
        EXPECT_EQ(type, c.kind == 0 ? "Tajima Format Files" : "ZUVO II Files");
        EXPECT_EQ(created, c.kind < 0 ? "2024-03-05" : "") << "no date for a machine file";
    }
}

TEST_F(DesignBrowserTest, TheInformationCommandFillsTheDialogFromTheTile)
{
    writeDesign("rose.dud", 100, 50, 0, "rose.dst");
    std::vector<std::string> lengths;
    runBrowser(win(), 0, [&](CDesignBrowserDlg* browser) {
        for (const char* file : {"rose.dst", "rose.dud"}) {
            clickTile(browser, tileNamed(browser, file));
            // Set before the command, because that does not return until the dialog has closed.
            infoLengths = &lengths;
            // A timer without a window gets its id from the system, so the returned value is the
            // one to kill.
            const UINT_PTR timer = SetTimer(NULL, 0, 20, readInformationDialog);
            browser->GetList()->SendMessage(WM_COMMAND, 2032);
            KillTimer(NULL, timer);
        }
    });
    // Two readings show that the dialog came up for both files; with fewer, the lines below would
    // index past the end.
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_EQ(lengths[0], "hidden") << "no thread length for a machine file";
    EXPECT_NE(lengths[1], "hidden");
    EXPECT_GT(atof(lengths[1].c_str()), 0.0);
}

TEST_F(DesignBrowserTest, ThePreviewFillsThePaneAndScrollingTakes32BitPositions)
{
    // The name sorts before those of the other files, so its tile is near the top, where the click
    // can reach it.
    writeDesign("a-wide.dud", 100, 50);
    for (int i = 0; i < 1700; i++)
        writeBytes("d" + std::to_string(10000 + i) + ".dst", "");
    runBrowser(win(), 0, [&](CDesignBrowserDlg* browser) {
        CWnd* pane = browser->GetDlgItem(kLibDlgPreview);
        ASSERT_NE(pane, nullptr);
        CRect r;
        pane->GetWindowRect(&r);
        browser->ScreenToClient(&r);
        // A pane of 301 pixels gives a picture 300 wide, and the design's 100 x 50 keeps its
        // proportions, which makes it 150 high.
        pane->MoveWindow(r.left, r.top, 301, 301);
        const int wide = tileNamed(browser, "a-wide.dud");
        ASSERT_GE(wide, 0);
        clickTile(browser, wide);
        BITMAP info = {};
        ASSERT_NE(browser->GetPreviewBitmap(), nullptr);
        GetObjectA(browser->GetPreviewBitmap(), sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 300);
        EXPECT_EQ(std::abs(info.bmHeight), 150);

        // One column of 1600 tiles is far taller than 65535 pixels.
        CDesignBrowserListWnd* list = browser->GetList();
        // Adding both edges leaves a client width of 150, enough for just one column.
        list->MoveWindow(0, 0, 150 + GetSystemMetrics(SM_CXEDGE) * 2, 300);
        ASSERT_EQ(list->GetColumns(), 1);
        // The scroll message has only 16 bits for the position and carries 70000 & 0xFFFF = 4464.
        // The full number has to be read from the scroll bar, which is why the bar is set first.
        browser->GetScrollBar()->SetScrollPos(70000);
        list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 70000 & 0xFFFF),
                          (LPARAM)browser->GetScrollBar()->m_hWnd);
        EXPECT_EQ(list->GetScrollPosition(), 70000);
        EXPECT_EQ(list->GetFirstVisible(), 70000 / 87);
        // A click in the gap above a tile selects nothing.
        const int current = list->GetCurrent();
        // 70000 is 804 rows of 87 pixels and 52 more, so the next row starts at y = 35 and the
        // click at 37 is 2 pixels into it. Tiles begin 5 pixels into their row, so this is still
        // the gap.
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 87 - (70000 % 87) + 2));
        EXPECT_EQ(list->GetCurrent(), current);
    });
}

TEST_F(DesignBrowserTest, JumpStitchesAreNotDrawnAndUnusableSizesDrawNothing)
{
    DesignData* design = NULL;
    ASSERT_EQ(dsgCreate(&design), 0);
    dsgSetDesignSize(design, 100, 100);
    // All 32 colours are red, so the result does not depend on which one the stitch uses.
    for (int i = 0; i < 32; i++)
        dsgGetThreadColors(design)[i].rgb = RGB(255, 0, 0);
    CDudList stitches;
    CStitch_Fill_Fill* stitch = new CStitch_Fill_Fill;
    // At 100 x 100 for both design and bitmap one unit is one pixel, and the design's y runs
    // upwards: the line at y = 90 lands in pixel row 10, and the jump runs down column 90.
    CPointD* knots = new CPointD[3]{CPointD(10, 90), CPointD(90, 90), CPointD(90, 10)};
    stitch->SetKnots(3, knots); // the stitch takes the array
    stitch->SetAttribute(0, 0);
    stitch->SetAttribute(1, 42); // the stitch from knot 1 is a jump
    stitch->SetAttribute(2, 0);
    stitches.AddTail(stitch);

    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 100;
    // A negative height stores the top row first, so that y * 100 + x finds a pixel directly.
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 100, 100};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(browserDrawDesign(dc, 100, 100, design, NULL, &stitches), 1);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bitmap's
    // memory is read.
    GdiFlush();
    // The mask drops the unused top byte. Pixels in memory have red in the high colour byte, so
    // RGB(255, 0, 0) reads as 0xFF0000.
    auto pixel = [&](int x, int y) { return ((const uint32_t*)bits)[y * 100 + x] & 0xFFFFFF; };
    EXPECT_EQ(pixel(50, 10), 0xFF0000u) << "the stitch along the top is drawn";
    EXPECT_EQ(pixel(90, 50), 0xFFFFFFu) << "the jump down the right side is not";

    // NAN fails every ordinary comparison, so a test for "zero or less" alone would let it
    // through.
    for (float side : {0.0f, -5.0f, NAN, INFINITY}) {
        // Written straight into the field, and only the width: one unusable side is enough to
        // refuse the drawing although the height is still 100.
        design->width = side;
        EXPECT_EQ(browserDrawDesign(dc, 100, 100, design, NULL, &stitches), 0) << side;
    }
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    stitches.DeleteAll();
    dsgDestroy(&design);
}

TEST_F(DesignBrowserTest, TheOpenDialogsBrowseRunsTheBrowserAndTheFrameCountsItsEntries)
{
    writeBytes("old.qdf", "");
    int type = -1;
    std::string folder;
    optscript::run(
        [&](HWND) {
            CDesignBrowserDlg* browser = browserGetActive();
            ASSERT_NE(browser, nullptr);
            type = browser->GetFileType();
            folder = browser->GetCurrentFolder();
            // This closes the browser, so type and folder are copied before it.
            browser->SendMessage(WM_COMMAND, kBrowserCmdClose);
        },
        [&]() {
            browserRunFromOpenDialog(2, win().c_str());
            return 0;
        },
        kLibDlgPathEdit, kLibDlgList);
    EXPECT_EQ(type, 2);
    // The browser's folder may or may not end in a backslash, so both sides are compared without
    // it.
    EXPECT_EQ(folder.substr(0, folder.find_last_not_of('\\') + 1), win().substr(0, win().size() - 1));
    EXPECT_EQ(browserGetActive(), nullptr) << "the browser is gone";
    // Sent after the browser has closed: the frame still has to take both commands, which MFC
    // reports with a nonzero result.
    EXPECT_EQ(main()->SendMessage(WM_COMMAND, ID_BROWSER_ENTRY_FIRST), TRUE);
    EXPECT_EQ(main()->SendMessage(WM_COMMAND, ID_BROWSER_ENTRY_LAST), TRUE);
}

TEST_F(DesignBrowserTest, DraggingTheBarsMovesThePanesAndResizingKeepsTheListUsable)
{
    runBrowser(win(), 0, [&](CDesignBrowserDlg* browser) {
        auto rectOf = [&](HWND window) {
            // Turned from screen into browser coordinates, so the comparisons do not depend on
            // where the window stands.
            CRect r;
            GetWindowRect(window, &r);
            browser->ScreenToClient(&r);
            return r;
        };
        HWND vbar = browser->GetDlgItem(kLibDlgVBar)->m_hWnd, hbar = browser->GetDlgItem(kLibDlgHBar)->m_hWnd;
        HWND list = browser->GetList()->m_hWnd, tree = browser->GetFolderTree();
        const CRect listBefore = rectOf(list), treeBefore = rectOf(tree);
        // The positions are relative to the bar, so only their difference counts: from 2 to 42
        // moves the panes 40 pixels right.
        SendMessageA(vbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 20));
        SendMessageA(vbar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(42, 20));
        SendMessageA(vbar, WM_LBUTTONUP, 0, MAKELPARAM(42, 20));
        EXPECT_EQ(rectOf(list).left, listBefore.left + 40);
        EXPECT_EQ(rectOf(tree).right, treeBefore.right + 40);
        EXPECT_EQ(browser->m_bVDrag, 0);
        // This drag has no move message, so the new position must be taken from the button's
        // release. Its y of -28 travels as a 16-bit word and must be read back as signed: -28 - 2
        // is the 30 pixels upwards.
        SendMessageA(hbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2));
        SendMessageA(hbar, WM_LBUTTONUP, 0, MAKELPARAM(20, (WORD)(short)(2 - 30)));
        EXPECT_EQ(rectOf(tree).bottom, treeBefore.bottom - 30);
        // A window made very narrow keeps the list 150 pixels wide.
        browser->MoveWindow(0, 0, 300, 400);
        EXPECT_GE(rectOf(list).Width(), 150);
        // Starts zeroed, so limits of 250 or more can only come from the answer to the message.
        MINMAXINFO limits = {};
        browser->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&limits);
        EXPECT_GE(limits.ptMinTrackSize.x, 250);
        EXPECT_GE(limits.ptMinTrackSize.y, 250);
    });
}
