// The preview choice dialog, called directly (nothing in the program opens it yet): when it opens,
// what it builds in place of its placeholders, and the choice it remembers.
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "interfacetool/previewchoicedialog.h"
#include "platform/tests/modal_answer.h"
#include "stitches/stitch.h"

#include <functional>
#include <string>

namespace
{
std::string className(HWND wnd)
{
    char name[64] = "";
    GetClassNameA(wnd, name, sizeof name);
    return name;
}
} // namespace

class PreviewChoiceDialog : public DesignInFramesTest
{
protected:
    // The answer must be in place before the dialog is shown, since that call returns only when
    // the dialog closes. The steps therefore have to end the dialog themselves, and the result is
    // the button that closed it.
    int run(std::function<void(HWND)> steps)
    {
        ModalAnswer answer(ModalAnswer::withCaption("Preview"), steps);
        int result = previewChoiceDialogShow(AfxGetMainWnd()->m_hWnd, doc);
        return result;
    }
};

// No answer is set up here, so each call has to return -1 without opening a dialog; one that
// opened would wait for input.
TEST_F(PreviewChoiceDialog, OpensOnlyForADesignWithStitches)
{
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(previewChoiceDialogShow(AfxGetMainWnd()->m_hWnd, doc), -1) << "no stitch objects";
    double points[] = {1, 1, 5, 5};
    doc->AddStitchObject(new CStitch(points, 2));
    // The design now has a stitch object, so the missing parent window is the only reason left to
    // refuse.
    EXPECT_EQ(previewChoiceDialogShow(NULL, doc), -1);
    EXPECT_EQ(previewChoiceDialogShow(AfxGetMainWnd()->m_hWnd, NULL), -1);
    // A plain document that is not a design is turned away like a null one.
    CDocument other;
    EXPECT_EQ(previewChoiceDialogShow(AfxGetMainWnd()->m_hWnd, &other), -1);
}

TEST_F(PreviewChoiceDialog, BuildsItsControlsAndRemembersTheChoice)
{
    ASSERT_NE(doc, nullptr);
    double points[] = {1, 1, 5, 5};
    doc->AddStitchObject(new CStitch(points, 2));
    const struct {
        int pick; // -1: none
        int button;
        int shownNext;
    } cases[] = {{3, IDOK, 3}, {5, IDCANCEL, 3}, {6, IDOK, 6}, {-1, IDOK, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(run([&](HWND d) {
                      HWND list = GetDlgItem(d, 1573);
                      EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 7);
                      char text[64] = "";
                      SendMessageA(list, CB_GETLBTEXT, 0, (LPARAM)text);
                      EXPECT_STREQ(text, "Colour blocks"); // string 16608
                      EXPECT_NE(SendDlgItemMessageA(d, 1571, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
                      EXPECT_EQ(className(GetDlgItem(d, 1494)), "msctls_statusbar32");
                      HWND area = GetDlgItem(d, 1493);
                      EXPECT_EQ(className(area), "Static");
                      LRESULT image = SendMessageA(area, PREVIEW_GET_BITMAP, 0, 0);
                      EXPECT_NE(image, 0);
                      // A second request gives the same handle, so the bitmap is not made anew
                      // each time.
                      EXPECT_EQ(SendMessageA(area, PREVIEW_GET_BITMAP, 0, 0), image) << "kept";
                      // The area paints its bitmap: white until something is drawn into it.
                      dialogtest::Canvas canvas(40, 30);
                      RECT r = canvas.rect();
                      previewChoicePaint(canvas.dc(), r, (HBITMAP)image);
                      EXPECT_EQ(canvas.pixel(20, 15), RGB(255, 255, 255));
                      // CB_SETCURSEL sends the dialog no selection change message, so the choice
                      // has to be read from the list when OK comes.
                      if (c.pick >= 0)
                          SendMessageA(list, CB_SETCURSEL, c.pick, 0);
                      // Posted, not sent, so that these steps finish before the dialog handles the
                      // button and closes.
                      PostMessageA(d, WM_COMMAND, c.button, 0);
                  }),
                  c.button);
        int next = -1;
        // A second opening shows what was remembered; it is cancelled so that looking at the
        // choice does not store it again.
        run([&](HWND d) {
            next = (int)SendDlgItemMessageA(d, 1573, CB_GETCURSEL, 0, 0);
            PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(next, c.shownNext) << c.pick;
    }
}
