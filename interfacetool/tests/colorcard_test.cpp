// The colour card on Wine: the pads of a scratch colour folder listed by name, searching, marking
// and giving the marked colour to a colour bar, saving a pad, the question before dropping edits,
// white swatches; and the owner-drawn list view's rows (alignment, "...", whole-row highlight).
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "interfacetool/dlgselcolor.h"
#include "interfacetool/selcolorview.h"
#include "interfacetool/toolbox.h"
#include "platform/tests/modal_answer.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Message boxes answered without showing them, and recorded.
class CCardTestApp : public CWinApp
{
public:
    // MFC's AfxMessageBox ends in this virtual of the current application, so overriding it here
    // catches a question the dialog asks without a box that would wait for a user.
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        return answer;
    }
    std::vector<std::string> boxes;
    // The default lets a question pass as agreed to; a test that wants the edits dropped sets
    // IDCANCEL before it runs the dialog.
    int answer = IDOK;
};

// The dialog with a colour bar of its own (no main frame here).
class CTestSelColor : public CDlgSelColor
{
public:
    CTBarColor bar;

protected:
    // The bar belongs to the dialog object and not to its window, so a test can still read the
    // chosen colour from it after DoModal has returned.
    CTBarColor* colorBar() override { return &bar; }
};

// A colour line of a pad.
std::string line(int r, int g, int b, const std::string& name, const std::string& number,
                 const std::string& pantone = "")
{
    // The nine fields follow the CONTENTS line of header(), with the price fixed and both Aux
    // fields empty: line(1, 2, 3, "One", "1") gives "1, 2, 3, One, 1, , 1.50, , " and a line end.
    // The tests compare saved files byte for byte, so the blanks, including the one before the
    // line end, have to match what the dialog writes.
    std::ostringstream s;
    s << r << ", " << g << ", " << b << ", " << name << ", " << number << ", " << pantone << ", 1.50, , \r\n";
    return s.str();
}

std::string header(const std::string& name)
{
    // Five lines, the empty one included, stand before the first colour; saving keeps that many
    // lines of the file.
    return "DUD COLOR PAD 100\r\nNAME:" + name +
           "\r\nDESCRIPTION:DUD Color Pad File\r\n\r\nCONTENTS: "
           "[R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n";
}
} // namespace

// Fixture that gives each test a fresh application object and a scratch folder set as the colour
// folder. A test writes its pads first and then calls run(), because the dialog takes its list of
// pads from the files that exist by then.
class ColorCard : public ShellRegistryTest
{
protected:
    CCardTestApp* app = NULL;

    void SetUp() override
    {
        // The base set-up comes first because the folder used below comes from it. The folder is
        // set last, and a failure there ends the test before its body runs.
        ShellRegistryTest::SetUp();
        loadShellResources();
        app = new CCardTestApp;
        ASSERT_EQ(pathSetColorFolder(win().c_str()), 0);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the application object goes before the base fixture takes down
        // its surroundings.
        delete app;
        ShellRegistryTest::TearDown();
    }
    void write(const std::string& file, const std::string& bytes)
    {
        // Binary mode keeps the "\r\n" of the pads as they are; a text stream on Windows would
        // turn each "\n" into another "\r\n".
        std::ofstream out(dir + "/" + file, std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& file)
    {
        // Also binary, so a comparison sees the line ends that were really saved. A file that
        // can't be opened reads as an empty string.
        std::ifstream in(dir + "/" + file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the dialog; the steps run once it shows and must end it.
    int run(CTestSelColor& dialog, std::function<void(CTestSelColor&)> steps)
    {
        // DoModal returns only when the dialog has ended, so the answer has to be set up before
        // the call. The steps run inside that call, which is why they may capture the test's
        // locals by reference. They end the dialog with PostMessage: the command waits in the
        // queue until the steps are through, so the window is still there for their last lines.
        ModalAnswer card(ModalAnswer::withCaption("Color Card"), [&](HWND) { steps(dialog); });
        return (int)dialog.DoModal();
    }
    static void choosePad(CDlgSelColor& dialog, int entry)
    {
        // CB_SETCURSEL changes the selection without telling the parent, so the notification that
        // makes the dialog load the pad is sent by hand. SendMessage returns after the dialog has
        // handled it, and the list can be read at once.
        HWND box = ::GetDlgItem(dialog.m_hWnd, 1497);
        SendMessageA(box, CB_SETCURSEL, entry, 0);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(1497, CBN_SELENDOK), (LPARAM)box);
    }
    static std::string padName(CDlgSelColor& dialog, int entry)
    {
        // CB_GETLBTEXT takes no buffer size, so pad names in these tests have to stay below 64
        // characters.
        char text[64] = "";
        SendDlgItemMessageA(dialog.m_hWnd, 1497, CB_GETLBTEXT, entry, (LPARAM)text);
        return text;
    }
};

TEST_F(ColorCard, PadsAreListedByTheirNameAndEachLoadsItsOwnColours)
{
    write("a.clr", header("A") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Two", "2"));
    write("ab.clr", header("AB") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Two", "2") +
                        line(7, 8, 9, "Three", "3") + line(1, 1, 1, "Four", "4"));
    // Two files that must not be listed: this one has the first line of a pad but no NAME line,
    // and notes.txt is a complete pad under another extension. That leaves two pads out of four
    // files.
    write("broken.clr", "DUD COLOR PAD 100\r\nno name here\r\n");
    write("notes.txt", header("Notes") + line(1, 2, 3, "One", "1"));
    CTestSelColor dialog;
    std::vector<std::pair<std::string, int>> shown;
    run(dialog, [&](CTestSelColor& d) {
        EXPECT_EQ(d.GetPadCount(), 2);
        ASSERT_NE(d.GetList(), nullptr);
        // Each pad ends in a line end: its colour count is its colour lines.
        for (int entry : {1, 0, 1}) {
            choosePad(d, entry);
            // The order of the entries is left open, so each count is stored together with the
            // name it belongs to. Going to entry 1, then 0, then 1 again also shows that a pad
            // loads anew when it is chosen a second time.
            shown.push_back({padName(d, entry), d.GetList()->GetListCtrl().GetItemCount()});
        }
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    // Checked before shown[0] and shown[1] are read below, which would be out of range had the
    // steps stopped early.
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& pad : shown)
        EXPECT_EQ(pad.second, pad.first == "A" ? 2 : 4) << pad.first;
    // Without this the loop above could pass with one pad shown three times.
    EXPECT_NE(shown[0].first, shown[1].first);
}

TEST_F(ColorCard, SearchingShowsTheMatchingColoursAndOkGivesTheMarkedOneToTheBar)
{
    // The search text 12 occurs in the number 1120, in the Pantone text 412 C and in the name Gold
    // 12, one match for each searched field. Blue and Black hold it nowhere.
    write("Default.clr", header("Default") + line(255, 0, 0, "Red", "1120") +
                             line(0, 0, 255, "Blue", "1300") + line(0, 128, 0, "Green", "1400", "412 C") +
                             line(1, 2, 3, "Gold 12", "1500") + line(9, 9, 9, "Black", "1600"));
    CTestSelColor dialog;
    std::vector<std::string> rows;
    int result = run(dialog, [&](CTestSelColor& d) {
        // CheckDlgButton sets the mark without a notification, so the click is sent separately; it
        // is the click that enables the search box.
        CheckDlgButton(d.m_hWnd, 1491, BST_CHECKED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1491, BN_CLICKED));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d.m_hWnd, 1498)));
        // No field contains 12 with a blank on both sides, so the three matches also show that the
        // blanks around the search text are dropped.
        SetDlgItemTextA(d.m_hWnd, 1498, " 12 ");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1492, BN_CLICKED));
        CListCtrl& list = d.GetList()->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); row++)
            rows.push_back((const char*)list.GetItemText(row, 1));
        // The third match, gold, marked; the mark shows as the second state image.
        d.GetList()->MarkRow(2);
        // State images count from one, with 0 for none; the index sits in bits 12 to 15, so image
        // 2 is 0x2000.
        EXPECT_EQ(list.GetItemState(2, LVIS_STATEIMAGEMASK), (UINT)INDEXTOSTATEIMAGEMASK(2));
        d.PostMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Red by its number, green by its Pantone reference, gold by its name.
    EXPECT_EQ(rows, (std::vector<std::string>{"Red", "Green", "Gold 12"}));
    COLORREF colour = 0;
    ASSERT_TRUE(dialog.bar.GetCurrentColor(&colour));
    EXPECT_EQ(colour, RGB(1, 2, 3));
    // Searching and marking don't count as edits, so OK closes the dialog without a question.
    EXPECT_TRUE(app->boxes.empty());
}

TEST_F(ColorCard, SavingWritesEveryColourOfTheListAfterTheFirstFiveLines)
{
    // The description and the CONTENTS line differ from those of header(). Getting them back
    // unchanged shows that saving keeps the file's own lines instead of writing standard ones.
    std::string pad =
        "DUD COLOR PAD 100\r\nNAME:Fifty\r\nDESCRIPTION:my own words\r\n\r\nCONTENTS: [...]\r\n";
    // Each colour differs in all its varying fields, so a lost, doubled or swapped line shows up.
    // Colour 49, for example, is 49, 98, 206, "Thread 49", "1049", "P49".
    for (int i = 0; i < 50; i++)
        pad += line(i, 2 * i, 255 - i, "Thread " + std::to_string(i), std::to_string(1000 + i),
                    "P" + std::to_string(i));
    write("fifty.clr", pad);
    CTestSelColor dialog;
    int rows = 0;
    run(dialog, [&](CTestSelColor& d) {
        rows = d.GetList()->GetListCtrl().GetItemCount();
        // The flag alone brings on the question and the save. No colour is changed, so the file
        // has to come back identical.
        d.GetList()->SetModified(true);
        d.PostMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(read("fifty.clr"), pad);
}

TEST_F(ColorCard, EditsAreAskedForOnceWhenSwitchingPadsAndCancelDropsThem)
{
    const std::string first =
        header("First") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Two", "2") + "tail";
    write("first.clr", first);
    write("second.clr", header("Second") + line(7, 8, 9, "Three", "3"));
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "saved" : "dropped");
        // Written again in each pass, so that both answers start from the same file with its
        // unfinished last line.
        write("first.clr", first);
        app->boxes.clear();
        app->answer = answer;
        CTestSelColor dialog;
        run(dialog, [&](CTestSelColor& d) {
            // The pads may be listed in either order. With two entries, 1 - firstEntry is the
            // other one. Nothing is chosen when First is entry 0, which relies on the dialog
            // opening on that entry.
            int firstEntry = padName(d, 0) == "First" ? 0 : 1;
            if (firstEntry != 0)
                choosePad(d, firstEntry);
            d.GetList()->SetModified(true);
            // The switch is what asks about the edits; the recorded answer is given at once, and
            // the other pad is loaded whichever answer it was.
            choosePad(d, 1 - firstEntry);
            EXPECT_EQ(d.GetList()->GetListCtrl().GetItemCount(),
                      padName(d, 1 - firstEntry) == "Second" ? 1 : 2);
            // The flag is cleared after dropping as well as after saving. The OK that follows
            // therefore asks nothing more, which keeps the count of boxes at one.
            EXPECT_FALSE(d.GetList()->IsModified());
            d.PostMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(app->boxes.size(), 1u);
        // Saving writes the list's two colours again; the line without its end was never a colour.
        EXPECT_EQ(read("first.clr"),
                  answer == IDOK ? header("First") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Two", "2")
                                 : first);
    }
}

TEST_F(ColorCard, AnEditedNameIsShownAndSavedOnOk)
{
    write("pad.clr", header("Pad") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Two", "2"));
    CTestSelColor dialog;
    std::string shown;
    bool modified = false;
    run(dialog, [&](CTestSelColor& d) {
        CListCtrl& list = d.GetList()->GetListCtrl();
        // The edit command works on the list's selected row, so the row is selected and focused
        // before the command is sent.
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Has to exist before the command is sent: that SendMessage does not return until the
        // inner dialog has closed, so nothing after it could answer the dialog.
        ModalAnswer entry(ModalAnswer::withCaption("Thread Color"), [](HWND w) {
            SetDlgItemTextA(w, 1485, "Twilight");
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        });
        d.GetList()->SendMessage(WM_COMMAND, ID_EDIT_COLOR_TEXTS);
        EXPECT_EQ(entry.answered, 1);
        shown = (const char*)list.GetItemText(1, 1);
        modified = d.GetList()->IsModified();
        d.PostMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(shown, "Twilight");
    EXPECT_TRUE(modified);
    EXPECT_EQ(app->boxes.size(), 1u);
    // Only the name differs from the file written above; the number, the colour values and the
    // first row are saved as they were.
    EXPECT_EQ(read("pad.clr"), header("Pad") + line(1, 2, 3, "One", "1") + line(4, 5, 6, "Twilight", "2"));
}

TEST_F(ColorCard, AWhiteSwatchStaysVisibleAndMarkingLeavesOtherWindowsIcons)
{
    write("white.clr",
          header("White") + line(255, 255, 255, "White", "1001") + line(255, 0, 0, "Red", "1002"));
    // A main window with an icon of its own.
    HWND main = dialogtest::makeRecordingWindow();
    HICON icon = LoadIcon(NULL, IDI_APPLICATION);
    SendMessageA(main, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    SendMessageA(main, WM_SETICON, ICON_BIG, (LPARAM)icon);
    // Wraps the window so that it can serve as the application's main window, where code that sets
    // an icon on the main window would leave a trace.
    CWnd mainWnd;
    mainWnd.Attach(main);
    app->m_pMainWnd = &mainWnd;
    COLORREF swatchPixels[2] = {0, 0};
    std::vector<bool> marked;
    CTestSelColor dialog;
    run(dialog, [&](CTestSelColor& d) {
        CListCtrl& list = d.GetList()->GetListCtrl();
        dialogtest::Canvas canvas(40, 20);
        // Grey is neither of the swatch colours. If white were treated as the transparent colour
        // of the image list, the first sample would show this grey instead of white.
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        RECT all = canvas.rect();
        FillRect(canvas.dc(), &all, grey);
        DeleteObject(grey);
        HIMAGELIST swatches = list.GetImageList(LVSIL_SMALL)->m_hImageList;
        ImageList_Draw(swatches, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
        ImageList_Draw(swatches, 1, canvas.dc(), 20, 0, ILD_TRANSPARENT);
        // The swatches are drawn at x = 0 and x = 20, so both samples lie 10 pixels into their own
        // image.
        swatchPixels[0] = canvas.pixel(10, 6);
        swatchPixels[1] = canvas.pixel(30, 6);
        // Marking the same row twice toggles it: the first pass finds a marked colour, the second
        // finds none. GetMarkedColor is asked for its result alone, hence the null.
        for (int i = 0; i < 2; i++) {
            d.GetList()->MarkRow(0);
            marked.push_back(d.GetList()->GetMarkedColor(NULL));
        }
        d.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(swatchPixels[0], RGB(255, 255, 255));
    EXPECT_EQ(swatchPixels[1], RGB(255, 0, 0));
    EXPECT_EQ(marked, (std::vector<bool>{true, false}));
    EXPECT_EQ((HICON)SendMessageA(main, WM_GETICON, ICON_SMALL, 0), icon);
    EXPECT_EQ((HICON)SendMessageA(main, WM_GETICON, ICON_BIG, 0), icon);
    // The application outlives mainWnd, so its pointer is cleared first. Detach then keeps the
    // CWnd destructor from destroying a window it no longer owns, and the window is destroyed by
    // its handle.
    app->m_pMainWnd = NULL;
    mainWnd.Detach();
    DestroyWindow(main);
}

TEST_F(ColorCard, WithoutPadsTheDialogStaysWithoutAList)
{
    CTestSelColor dialog;
    // The bars share one palette: the colour before is whatever earlier tests left.
    COLORREF before = 0, after = 1;
    // The two values start out different, so the comparison at the end fails if the bar delivers
    // no colour at all.
    dialog.bar.GetCurrentColor(&before);
    run(dialog, [&](CTestSelColor& d) {
        EXPECT_EQ(d.GetList(), nullptr);
        // The view buttons and the search box do nothing without a list.
        d.SendMessage(WM_COMMAND, kColorCardViewRows);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1491, BN_CLICKED));
        // Even OK has no marked colour to hand over here, so the bar has to keep the colour it
        // had.
        d.PostMessage(WM_COMMAND, IDOK);
    });
    dialog.bar.GetCurrentColor(&after);
    EXPECT_EQ(after, before);
}

// An owner-drawn list view in report view inside a frame, its rows drawn into a canvas.
class ListViewEx : public ::testing::Test
{
protected:
    CFrameWnd* frame = NULL;
    // Not deleted by the fixture: an MFC view deletes itself when its window goes, and that
    // happens together with the frame's window.
    CListViewEx* view = NULL;

    void SetUp() override
    {
        loadShellResources();
        frame = new CFrameWnd; // deletes itself with its window
        ASSERT_TRUE(
            frame->Create(NULL, "list frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
        view = new CListViewEx;
        ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                                 CRect(0, 0, 560, 200), frame, 1));
        // Whatever type was asked for, the view starts with small icons and owner-drawn rows.
        EXPECT_EQ(view->GetStyle() & LVS_TYPEMASK, (DWORD)LVS_SMALLICON);
        EXPECT_TRUE(view->GetStyle() & LVS_OWNERDRAWFIXED);
        // Back to report view, since the tests need columns. Their widths add up to 370 of the
        // view's 560, which leaves free space to the right of the rows.
        view->ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        CListCtrl& list = view->GetListCtrl();
        list.InsertColumn(0, "Number", LVCFMT_RIGHT, 120, 0);
        list.InsertColumn(1, "Name", LVCFMT_RIGHT, 160, 1);
        list.InsertColumn(2, "Pantone", LVCFMT_CENTER, 90, 2);
    }
    void TearDown() override
    {
        // DestroyWindow also deletes the frame object, so the pointer must not be used after this.
        if (frame != NULL && frame->m_hWnd != NULL)
            frame->DestroyWindow();
    }
    // Draws the row into the canvas as the control asks for it.
    void drawRow(dialogtest::Canvas& canvas, int row)
    {
        // Only the fields set here are filled. itemState stays 0 even for a selected row, so the
        // highlight has to come from the item's state in the list and not from this structure.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = (UINT)row;
        dis.hwndItem = view->m_hWnd;
        dis.hDC = canvas.dc();
        // The rectangle is in the view's client coordinates, so canvas pixels can be compared
        // directly with the rectangles the list returns.
        view->GetListCtrl().GetItemRect(row, &dis.rcItem, LVIR_BOUNDS);
        view->DrawItem(&dis);
    }
    // First and last column between x0 and x1 on the row's middle band whose pixel is not `ground`.
    static std::pair<int, int> ink(const dialogtest::Canvas& canvas, CRect rowRect, int x0, int x1,
                                   COLORREF ground)
    {
        // Both stay -1 when nothing was drawn, which the callers check before they use the
        // positions. With ink from x = 250 to 270 the result is {250, 270}; x1 itself is not
        // looked at.
        int first = -1, last = -1;
        for (int x = x0; x < x1; x++)
            for (int y = rowRect.top + 1; y < rowRect.bottom - 1; y++)
                if (canvas.pixel(x, y) != ground) {
                    if (first < 0)
                        first = x;
                    last = x;
                    // One differing pixel settles a column; this leaves the inner loop and goes on
                    // with the next x.
                    break;
                }
        return {first, last};
    }
};

TEST_F(ListViewEx, ColumnTextsAlignUnlessShortenedAndTheFirstColumnAlwaysLeft)
{
    CListCtrl& list = view->GetListCtrl();
    // Far too long for a column of 160 pixels, so the text has to be shortened.
    const std::string longName(80, 'W');
    const struct {
        const char* number;
        std::string name;
        bool nameRight; // the name hugs the column's right edge
    } rows[] = {{"1", "Red", true}, {"2", longName, false}};
    for (int i = 0; i < 2; i++) {
        list.InsertItem(i, rows[i].number);
        list.SetItemText(i, 1, rows[i].name.c_str());
    }
    const COLORREF ground = GetSysColor(COLOR_WINDOW);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(rows[i].number);
        dialogtest::Canvas canvas(600, 60);
        // The canvas is filled with the ground colour first, so that ink() finds nothing but what
        // the row drawing adds.
        HBRUSH brush = CreateSolidBrush(ground);
        RECT all = canvas.rect();
        FillRect(canvas.dc(), &all, brush);
        DeleteObject(brush);
        drawRow(canvas, i);
        CRect label, bounds;
        list.GetItemRect(i, &label, LVIR_LABEL);
        list.GetItemRect(i, &bounds, LVIR_BOUNDS);
        // Column 0 ends at the label's right edge: its number sits at the left although the column
        // is right-aligned.
        auto number = ink(canvas, bounds, label.left, label.right, ground);
        ASSERT_GE(number.first, 0);
        EXPECT_LT(number.first, label.left + 8);
        // Column 1 begins where the label ends and is 160 pixels wide.
        auto name = ink(canvas, bounds, label.right, label.right + 160, ground);
        ASSERT_GE(name.first, 0);
        if (rows[i].nameRight) {
            // With the label ending at x = 120, the column reaches to 280: the last ink must lie
            // beyond 268 and the first beyond 220, so the short name is at the right and not
            // spread over the column.
            EXPECT_GT(name.second, label.right + 160 - 12);
            EXPECT_GT(name.first, label.right + 100);
        } else {
            // "WWW...": left-aligned, inside the column's margins.
            EXPECT_LT(name.first, label.right + 10);
            // In the same example the shortened text starts before 130 and ends at 274 at the
            // latest, short of the column's edge.
            EXPECT_LE(name.second, label.right + 160 - 6);
        }
    }
}

TEST_F(ListViewEx, ASelectedRowIsHighlightedUpToTheRightEdge)
{
    CListCtrl& list = view->GetListCtrl();
    list.InsertItem(0, "1");
    list.SetItemText(0, 1, "Red");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CRect client, bounds;
    view->GetClientRect(&client);
    list.GetItemRect(0, &bounds, LVIR_BOUNDS);
    // The row has to end well before the client area does, or the two modes below could not be
    // told apart.
    ASSERT_LT(bounds.right, client.right - 20);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int wide : {1, 0}) {
        SCOPED_TRACE(wide ? "to the client's edge" : "to the row's end");
        view->m_bClientWidthSelection = wide;
        dialogtest::Canvas canvas(600, 60);
        drawRow(canvas, 0);
        int y = (bounds.top + bounds.bottom) / 2;
        // This pixel lies in the last column, which has no text, so it shows the plain highlight
        // in both modes.
        EXPECT_EQ(canvas.pixel(bounds.right - 2, y), highlight);
        EXPECT_EQ(canvas.pixel(client.right - 2, y) == highlight, wide == 1);
    }
    // Switching row selection off gives the rows back to the control.
    EXPECT_TRUE(view->SetRowSelectionMode(false));
    // The style bit and the mode have to change together, in both directions.
    EXPECT_FALSE(view->GetStyle() & LVS_OWNERDRAWFIXED);
    EXPECT_FALSE(view->GetRowSelectionMode());
    EXPECT_TRUE(view->SetRowSelectionMode(true));
    EXPECT_TRUE(view->GetStyle() & LVS_OWNERDRAWFIXED);
}
