// Pictures from the clipboard: the placement in the design area by the paste settings, the preview
// rectangle, the paste image dialog (settings change as the user clicks, so a cancelled dialog
// keeps them), the document taking a picture as its background image, and the two commands, which
// convert the clipboard's picture while the clipboard is still open.
#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/clippaste.h"
#include "Zuvo/docview/clipplace.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/design_fixture.h"
#include "output/dibutil.h"
#include "platform/screendpi.h"

#include <cmath>

namespace
{
struct RectCase {
    PasteSettings settings;
    int image[2];
    int area[2];
    PasteRect source;
    PasteRect target;
};

void expectRect(const PasteRect& got, const PasteRect& want, const char* what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

// The converter the tests install: a picture of the asked size and resolution, and whether the
// clipboard data could still be read when it ran.
struct Conversion {
    int calls = 0;
    bool clipboardOpen = false;
    int size[2] = {2000, 1000};
    int resolution[2] = {3779, 3779};
    bool fail = false;
    HBITMAP made = NULL;
};
Conversion conversion;

HBITMAP convertForTest(HGLOBAL packed, int* rx, int* ry)
{
    conversion.calls++;
    conversion.clipboardOpen = packed != NULL && GetClipboardData(CF_DIB) == packed;
    if (conversion.fail)
        return NULL;
    *rx = conversion.resolution[0];
    *ry = conversion.resolution[1];
    const uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    conversion.made = dibCreate8Bit(conversion.size[0], conversion.size[1], rgb, 2, 1);
    return conversion.made;
}

// Puts a small packed bitmap on the clipboard (null: empties it).
void putPicture(bool picture)
{
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    if (picture) {
        HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 8 + 32 * 4);
        BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)GlobalLock(packed);
        header->biSize = sizeof *header;
        header->biWidth = 32;
        header->biHeight = 32;
        header->biPlanes = 1;
        header->biBitCount = 1;
        GlobalUnlock(packed);
        ASSERT_NE(SetClipboardData(CF_DIB, packed), nullptr);
    }
    CloseClipboard();
}

bool bitmapAlive(HBITMAP bitmap)
{
    BITMAP info;
    return bitmap != NULL && GetObjectA(bitmap, sizeof info, &info) != 0;
}

void placement(CZuvoDoc* doc, PasteRect* source, PasteRect* target)
{
    dsgGetBackImagePlacement(doc->GetDesignData(), &source->x, &source->y, &source->width, &source->height,
                             &target->x, &target->y, &target->width, &target->height);
}

int screenResolution()
{
    float x = 0, y = 0;
    optGetScreenDpi(&x, &y);
    return (int)(x * 1000 / 25.4);
}
} // namespace

TEST(PastePlacement, ByTheSettings)
{
    const RectCase cases[] = {
        // Actual size: the middle of the picture, cut to the area, in the middle of the area.
        {{kPasteActualSize, 1, 1}, {2000, 1000}, {377, 377}, {811, 311, 377, 377}, {0, 0, 377, 377}},
        {{kPasteActualSize, 0, 0}, {100, 50}, {377, 377}, {0, 0, 100, 50}, {138, 163, 100, 50}},
        // Fit with proportions, centred (half pixels round up) or at the corner.
        {{kPasteFit, 1, 1}, {2000, 1000}, {377, 377}, {0, 0, 2000, 1000}, {0, 95, 377, 188}},
        {{kPasteFit, 1, 0}, {2000, 1000}, {377, 377}, {0, 0, 2000, 1000}, {0, 0, 377, 188}},
        {{kPasteFit, 1, 1}, {100, 400}, {377, 377}, {0, 0, 100, 400}, {142, 0, 94, 377}},
        // Fit without proportions: the whole area, whatever the picture.
        {{kPasteFit, 0, 1}, {2000, 1000}, {377, 377}, {0, 0, 2000, 1000}, {0, 0, 377, 377}},
        {{kPasteFit, 0, 0}, {3, 700}, {40, 20}, {0, 0, 3, 700}, {0, 0, 40, 20}},
    };
    for (const RectCase& c : cases) {
        PasteRect source = {}, target = {};
        ASSERT_EQ(pastePlace(&c.settings, c.image[0], c.image[1], c.area[0], c.area[1], &source, &target), 0);
        expectRect(source, c.source, "source");
        expectRect(target, c.target, "target");
    }
    PasteSettings fit = {kPasteFit, 1, 1};
    PasteRect s = {}, t = {};
    EXPECT_EQ(pastePlace(&fit, 0, 10, 10, 10, &s, &t), -1);
    EXPECT_EQ(pastePlace(&fit, 10, 10, -1, 10, &s, &t), -1);
    EXPECT_EQ(pastePlace(NULL, 10, 10, 10, 10, &s, &t), -1);
}

TEST(PastePlacement, PreviewRectangle)
{
    const struct {
        int bitmap[2];
        int client[2];
        PasteRect want;
    } cases[] = {
        {{200, 100}, {100, 100}, {0, 25, 100, 50}},
        {{100, 200}, {100, 100}, {25, 0, 50, 100}},
        {{100, 100}, {90, 90}, {0, 0, 90, 90}},
        {{5000, 4999}, {120, 120}, {0, 0, 120, 119}},
    };
    for (const auto& c : cases) {
        PasteRect got = {};
        ASSERT_EQ(pastePreviewRect(c.bitmap[0], c.bitmap[1], c.client[0], c.client[1], &got), 0);
        expectRect(got, c.want, "preview");
    }
    PasteRect got = {};
    EXPECT_EQ(pastePreviewRect(0, 10, 10, 10, &got), -1);
    EXPECT_EQ(pastePreviewRect(10, 10, 10, 0, &got), -1);
}

class Paste : public OpenDesignTest
{
protected:
    void SetUp() override
    {
        OpenDesignTest::SetUp();
        if (HasFatalFailure())
            return;
        *pasteSettings() = {kPasteActualSize, 1, 1};
        conversion = Conversion();
        pasteSetConverter(convertForTest);
    }
    void TearDown() override
    {
        pasteSetConverter(NULL);
        if (view != NULL)
            view->DeleteCommands(7);
        *pasteSettings() = {kPasteActualSize, 1, 1};
        DesignAppTest::TearDown();
    }
    // Runs the paste image dialog for a small picture with the steps; its result.
    int dialog(const std::function<void(HWND)>& steps)
    {
        const uint8_t rgb[3] = {0, 128, 0};
        HBITMAP bitmap = dibCreate8Bit(40, 20, rgb, 1, 0);
        int result = optscript::run(
            steps, [&] { return pasteImageDialog(frame->m_hWnd, bitmap); }, 1341, 1345);
        DeleteObject(bitmap);
        return result;
    }
};

TEST_F(Paste, TheDialogChangesTheSettingsAsTheUserClicks)
{
    int result = dialog([](HWND d) {
        // It starts from the settings: actual size, proportions (only for fit), centre.
        EXPECT_EQ(IsDlgButtonChecked(d, 1341), (UINT)BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1342), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1343), (UINT)BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1343)));
        EXPECT_EQ(IsDlgButtonChecked(d, 1344), (UINT)BST_CHECKED);
        HWND preview = GetDlgItem(d, 1345);
        EXPECT_EQ(GetWindowLongPtrA(preview, GWLP_WNDPROC), (LONG_PTR)pastePreviewWndProc);
        EXPECT_NE(GetWindowLongPtrA(preview, GWLP_USERDATA), 0);
        EXPECT_EQ(optscript::text(d, 1342), "Actual size");
        // The picture (green, twice as wide as high) is drawn across the preview's width.
        RECT client;
        GetClientRect(preview, &client);
        InvalidateRect(preview, NULL, TRUE);
        UpdateWindow(preview);
        HDC dc = GetDC(preview);
        EXPECT_EQ(GetPixel(dc, client.right / 2, client.bottom / 2), RGB(0, 128, 0));
        EXPECT_EQ(GetPixel(dc, 1, client.bottom / 2), RGB(0, 128, 0));
        ReleaseDC(preview, dc);

        CheckDlgButton(d, 1342, BST_UNCHECKED);
        optscript::click(d, 1341);
        EXPECT_EQ(pasteSettings()->mode, kPasteFit);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1343)));
        CheckDlgButton(d, 1343, BST_UNCHECKED);
        optscript::click(d, 1343, false);
        CheckDlgButton(d, 1344, BST_UNCHECKED);
        optscript::click(d, 1344, false);
        EXPECT_EQ(pasteSettings()->keepProportions, 0);
        EXPECT_EQ(pasteSettings()->centre, 0);
        optscript::click(d, IDCANCEL, false);
    });
    EXPECT_EQ(result, -1);
    // Cancelling kept every change.
    EXPECT_EQ(pasteSettings()->mode, kPasteFit);
    EXPECT_EQ(pasteSettings()->keepProportions, 0);
    EXPECT_EQ(pasteSettings()->centre, 0);

    // The next dialog starts from them; choosing actual size disables the proportions box.
    result = dialog([](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 1341), (UINT)BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, 1344), (UINT)BST_UNCHECKED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1343)));
        optscript::click(d, 1342);
        EXPECT_EQ(pasteSettings()->mode, kPasteActualSize);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1343)));
        optscript::click(d, IDOK, false);
    });
    EXPECT_EQ(result, 0);
}

TEST_F(Paste, APictureBecomesTheBackgroundImage)
{
    const int screen = screenResolution();
    const int screenArea = (int)dsgAreaPixels(100, (uint32_t)screen);
    const struct {
        PasteSettings settings;
        int resolution;
        PasteRect source;
        PasteRect target;
        int storedResolution;
        bool positioning;
    } cases[] = {
        {{kPasteActualSize, 1, 1}, 3779, {811, 311, 377, 377}, {0, 0, 377, 377}, 3779, false},
        {{kPasteFit, 1, 1}, 3779, {0, 0, 2000, 1000}, {0, 95, 377, 188}, 3779, false},
        {{kPasteFit, 0, 1}, 3779, {0, 0, 2000, 1000}, {0, 0, 377, 377}, 3779, false},
        // Actual size without centring leaves the placing to the user.
        {{kPasteActualSize, 1, 0}, 3779, {811, 311, 377, 377}, {0, 0, 377, 377}, 3779, true},
        // A resolution that is not positive becomes the screen's before the area is measured.
        {{kPasteFit, 0, 1}, 0, {0, 0, 2000, 1000}, {0, 0, screenArea, screenArea}, screen, false},
        {{kPasteFit, 0, 1}, -7, {0, 0, 2000, 1000}, {0, 0, screenArea, screenArea}, screen, false},
    };
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    for (const auto& c : cases) {
        *pasteSettings() = c.settings;
        view->DeleteCommands(7);
        doc->GetLayerWords()[0] &= ~kLayerVisible;
        doc->SetModified(0);
        view->SetCurrentCmd(new CCmd4(view));
        HBITMAP bitmap = dibCreate8Bit(2000, 1000, rgb, 2, 1);

        ASSERT_EQ(doc->PasteBackImage(bitmap, c.resolution, c.resolution), 1);
        EXPECT_FALSE(bitmapAlive(bitmap));
        PasteRect source = {}, target = {};
        placement(doc, &source, &target);
        expectRect(source, c.source, "source");
        expectRect(target, c.target, "target");
        int rx = 0, ry = 0;
        dsgGetBackImageResolution(doc->GetDesignData(), &rx, &ry);
        EXPECT_EQ(rx, c.storedResolution);
        EXPECT_EQ(ry, c.storedResolution);
        ASSERT_NE(doc->GetBkImage(), nullptr);
        EXPECT_EQ(doc->GetBkImage()->GetWidth(), c.target.width);
        EXPECT_EQ(doc->GetBkImage()->GetHeight(), c.target.height);
        // The old command is gone either way.
        if (c.positioning)
            EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdAdjustBkimagePosition"));
        else
            EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        EXPECT_TRUE(doc->GetLayerWords()[0] & kLayerVisible);
        EXPECT_TRUE(doc->IsModified());
    }
    // The whole palette is the picture's.
    uint8_t palette[9] = {};
    dsgGetPalette(doc->GetDesignData(), 0, 3, palette);
    EXPECT_EQ(palette[3], 40);
    EXPECT_EQ(palette[6], 0);
}

TEST_F(Paste, TheDocumentRefusesWithoutRecordOrView)
{
    const uint8_t rgb[3] = {1, 2, 3};
    CZuvoDoc bare; // no design record
    HBITMAP bitmap = dibCreate8Bit(4, 4, rgb, 1, 0);
    EXPECT_EQ(bare.PasteBackImage(bitmap, 3779, 3779), 0);
    EXPECT_FALSE(bitmapAlive(bitmap));

    std::unique_ptr<CZuvoDoc> detached(CZuvoDoc::CreateDetached()); // no view
    bitmap = dibCreate8Bit(4, 4, rgb, 1, 0);
    EXPECT_EQ(detached->PasteBackImage(bitmap, 3779, 3779), 0);
    EXPECT_FALSE(bitmapAlive(bitmap));
    int w = -1;
    dsgGetBackImage(detached->GetDesignData(), &w, NULL, NULL, NULL, NULL);
    EXPECT_EQ(w, 0);
}

TEST_F(Paste, TheCommandsConvertWhileTheClipboardIsOpen)
{
    // Nothing on the clipboard: nothing is converted.
    putPicture(false);
    EXPECT_EQ(pasteImageAsBackground(doc), 0);
    EXPECT_EQ(pasteImageAsDesign(), 0);
    EXPECT_EQ(conversion.calls, 0);

    // A picture that cannot be converted.
    putPicture(true);
    conversion.fail = true;
    EXPECT_EQ(pasteImageAsBackground(doc), 0);
    EXPECT_EQ(conversion.calls, 1);
    EXPECT_TRUE(conversion.clipboardOpen);
    conversion.fail = false;

    // Cancelled: the design keeps no picture and the converted one is deleted.
    int result = optscript::run([](HWND d) { optscript::click(d, IDCANCEL, false); },
                                [&] { return pasteImageAsBackground(doc); }, 1341, 1345);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(bitmapAlive(conversion.made));
    EXPECT_EQ(doc->GetBkImage(), nullptr);

    // OK: placed at the picture's own resolution.
    conversion = Conversion();
    conversion.resolution[0] = conversion.resolution[1] = 7558; // 192 dots per inch
    *pasteSettings() = {kPasteFit, 0, 1};
    result = optscript::run([](HWND d) { optscript::click(d, IDOK, false); },
                            [&] { return pasteImageAsBackground(doc); }, 1341, 1345);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(conversion.clipboardOpen);
    PasteRect source = {}, target = {};
    placement(doc, &source, &target);
    expectRect(target, {0, 0, 755, 755}, "target");

    // As a new design: converted while open too; this test program has no application object of
    // the program to make the design, so the picture is deleted.
    conversion = Conversion();
    EXPECT_EQ(pasteImageAsDesign(), 0);
    EXPECT_EQ(conversion.calls, 1);
    EXPECT_TRUE(conversion.clipboardOpen);
    EXPECT_FALSE(bitmapAlive(conversion.made));

    // Without a converter nothing is pasted.
    pasteSetConverter(NULL);
    EXPECT_EQ(pasteImageAsBackground(doc), 0);
    putPicture(false);
}
