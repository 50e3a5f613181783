/*
 * Lets the user choose a picture in the common Open dialog, extended by a preview pane and import
 * options, and turns it into a 256-colour bitmap. bkimageOpenFile runs the dialog, whose hook
 * passes notifications and clicks to small helpers. These share the options, the pane and the
 * preview bitmap through namespace variables, so the code serves one dialog at a time. After OK,
 * loadFile tries the clipboard loaders, then renders a metafile, and the resulting packed DIB is
 * reduced to indices and a palette. The preview comes separately from dibLoadPreview.
 */
#include "outputtool/bkimport.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/stitypes.h"
#include "imaging/dib.h"
#include "imaging/win32/imageclip.h"
#include "output/core/bkreduce.h"
#include "output/dibload.h"
#include "output/dibutil.h"
#include "platform/imagekit/imagekit.h"
#include "platform/mfc/afxwin.h"
#include "platform/screendpi.h"

#include <commdlg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// kFileList is looked up in the common dialog itself, the other ids in its child dialog, which
// carries the option controls.
enum : int {
    kNewDesignBox = 1251,
    kFitButton = 1252,
    kProportionsBox = 1253,
    kActualSizeButton = 1254,
    kCentreBox = 1255,
    kFileList = 1120,
};

// The first four bytes of a placeable Windows metafile, read as a little-endian number.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// 5 MiB; readMetafile reads no further than this.
constexpr long kMetafileLimit = 5242880;
constexpr int kMaxRenderSide = 3000;

// The members are flags of 0 or 1. fit stands for two buttons: 1 is kFitButton, 0 is
// kActualSizeButton.
struct ImportOptions {
    int newDesign = 0;
    int fit = 1;
    int keepProportions = 1;
    int centre = 1;
};
// Lives as long as the program and changes on each click, so the next dialog starts with the last
// choices, even after Cancel.
ImportOptions options;
// Non-zero when the dialog runs without the options template; the hook then leaves the option
// controls alone.
int plain = 0;
// Owned here and changed through replacePreview, which deletes the old bitmap.
HBITMAP preview = NULL;
HWND pane = NULL;

// A bitmap of the pane's client size filled with the button face.
HBITMAP blankPreview()
{
    // Without a pane the bitmap is 1 by 1, so callers still get something to show.
    RECT r = {0, 0, 1, 1};
    if (pane != NULL)
        GetClientRect(pane, &r);
    HDC screen = GetDC(NULL);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // The bitmap has to leave this DC before it is returned, because it can be selected into just
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return bitmap;
}

// Takes ownership of the bitmap; null just frees the old one. Passing the current preview again
// would keep a deleted handle.
void replacePreview(HBITMAP bitmap)
{
    if (preview != NULL)
        DeleteObject(preview);
    preview = bitmap;
}

void setCheck(HWND dialog, int id, int on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on);
}

// Narrows the common dialog's file list and puts the square preview pane beside it.
void makePreviewPane(HWND dialog)
{
    // The hook is given a child of the common dialog, so the file list has to be sought in the
    // parent.
    HWND common = GetParent(dialog);
    HWND list = GetDlgItem(common, kFileList);
    if (list == NULL)
        return;
    RECT listRect, dialogRect;
    GetWindowRect(list, &listRect);
    GetWindowRect(common, &dialogRect);
    // The list's right margin is reused as the space between list and pane. For a list 400 wide
    // and 200 high with a gap of 10, the list shrinks to 190 and the pane runs from 200 to 400,
    // where the list used to end.
    int gap = dialogRect.right - listRect.right;
    int side = listRect.bottom - listRect.top;
    POINT topLeft = {listRect.left, listRect.top};
    // GetWindowRect gives screen coordinates, while MoveWindow and CreateWindowExA need the
    // parent's client coordinates.
    ScreenToClient(common, &topLeft);
    int width = listRect.right - listRect.left - side - gap;
    if (width < 1)
        width = 1;
    MoveWindow(list, topLeft.x, topLeft.y, width, side, FALSE);
    if (pane == NULL) {
        pane = CreateWindowExA(WS_EX_CLIENTEDGE, "STATIC", "Preview", WS_CHILD | WS_VISIBLE | WS_THICKFRAME,
                               topLeft.x + width + gap, topLeft.y, side, side, common, NULL,
                               GetModuleHandleA(NULL), NULL);
        // The static control's own procedure is replaced outright, not chained: bkimagePreviewProc
        // sends what it does not handle to DefWindowProcA.
        if (pane != NULL)
            SetWindowLongPtrA(pane, GWLP_WNDPROC, (LONG_PTR)bkimagePreviewProc);
    }
    // Must follow the creation of the pane, whose client size blankPreview measures.
    replacePreview(blankPreview());
}

// A new design makes the placing options meaningless, so they are disabled. The proportions box
// needs fit as well, since it has no effect at actual size.
void newDesignClicked(HWND dialog)
{
    options.newDesign = checked(dialog, kNewDesignBox);
    bool on = options.newDesign == 0;
    enable(dialog, kFitButton, on);
    enable(dialog, kActualSizeButton, on);
    enable(dialog, kCentreBox, on);
    enable(dialog, kProportionsBox, on && options.fit);
}

void initDone(HWND dialog)
{
    HWND common = GetParent(dialog);
    char text[256];
    if (LoadStringBuf(18110, text, sizeof text) > 0 && text[0] != '\0')
        SendMessageA(common, CDM_SETCONTROLTEXT, IDOK, (LPARAM)text);
    // The controls set below come from the template, which plain mode does not use.
    if (plain)
        return;
    uiSetChildFonts(dialog, (HFONT)SendMessageA(common, WM_GETFONT, 0, 0));
    setCheck(dialog, kNewDesignBox, options.newDesign);
    // Setting a check mark by code sends no click, so one is sent by hand; it reaches
    // newDesignClicked through the hook and enables or disables the other controls. The box must
    // already be set, as its state is read back there.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewDesignBox, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, kNewDesignBox));
    setCheck(dialog, kProportionsBox, options.keepProportions);
    setCheck(dialog, kFitButton, options.fit);
    setCheck(dialog, kActualSizeButton, !options.fit);
    setCheck(dialog, kCentreBox, options.centre);
}

void selectionChanged(HWND dialog)
{
    char path[270] = "";
    SendMessageA(GetParent(dialog), CDM_GETFILEPATH, 269, (LPARAM)path);
    // Frees the old picture before the new one is loaded, so the two are not held in memory
    // together.
    replacePreview(NULL);
    HBITMAP bitmap = path[0] != '\0' ? dibLoadPreview(path) : NULL;
    // An empty path, or a file dibLoadPreview cannot read, shows a blank pane rather than the
    // previous picture.
    replacePreview(bitmap != NULL ? bitmap : blankPreview());
    if (pane != NULL)
        InvalidateRect(pane, NULL, TRUE);
}

void command(HWND dialog, int id, int code)
{
    switch (id) {
    case kNewDesignBox:
        newDesignClicked(dialog);
        break;
    case kFitButton:
    case kActualSizeButton:
        // Code 0 is BN_CLICKED; other button notifications are ignored.
        if (code != 0 || options.newDesign)
            break;
        // The button that sent the click is the one read: a checked kActualSizeButton gives fit 0,
        // a checked kFitButton gives 1.
        options.fit = id == kFitButton ? checked(dialog, kFitButton) : !checked(dialog, kActualSizeButton);
        enable(dialog, kProportionsBox, options.fit != 0);
        break;
    case kProportionsBox:
        if (options.fit)
            options.keepProportions = checked(dialog, kProportionsBox);
        break;
    case kCentreBox:
        options.centre = checked(dialog, kCentreBox);
        break;
    default:
        break;
    }
}

// The extension is passed with its dot and compared without regard to case. A dot before the last
// backslash belongs to a folder: "C:\a.wmf\rose" has no extension.
bool hasExtension(const char* path, const char* extension)
{
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '\\');
    return dot != NULL && (slash == NULL || dot > slash) && strcasecmp(dot, extension) == 0;
}

// Unlike a search for the dot alone, this also rejects a name that ends in one, such as "rose.".
bool extensionGiven(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '\\');
    return dot != NULL && (slash == NULL || dot > slash) && dot[1] != '\0';
}

// The metafile palette: the default thread colours, black, and white at 200 and 255.
void metafilePalette(uint8_t* rgb)
{
    // Entries that are not set below stay black.
    std::memset(rgb, 0, 768);
    int count = 0;
    const uint32_t* colours = palDefaultThreadColors(&count);
    for (int i = 0; i < count && i < 32; i++) {
        // The lowest byte is red, as in a COLORREF, and the table wants red, green, blue.
        rgb[3 * i] = (uint8_t)colours[i];
        rgb[3 * i + 1] = (uint8_t)(colours[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)(colours[i] >> 16);
    }
    std::memset(rgb + 3 * 200, 255, 3);
    std::memset(rgb + 3 * 255, 255, 3);
}

// The file's first bytes, at most the limit; false when it cannot be read or is 22 bytes or less.
bool readMetafile(const char* path, uint8_t** bytes, long* size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The full limit is allocated whatever the file's size, so one read is enough.
    uint8_t* buffer = (uint8_t*)std::malloc(kMetafileLimit);
    DWORD read = 0;
    if (buffer == NULL || !ReadFile(file, buffer, (DWORD)kMetafileLimit, &read, NULL))
        read = 0;
    CloseHandle(file);
    // 22 bytes is the length of the placeable header, so something must follow it. A failed
    // allocation or read ends here too, with read at 0. On success the caller frees the buffer.
    if (read <= 22) {
        std::free(buffer);
        return false;
    }
    *bytes = buffer;
    *size = (long)read;
    return true;
}

// Little-endian and signed: FF FF gives -1. The bounds of a metafile may be negative.
int16_t read16(const uint8_t* p)
{
    return (int16_t)(p[0] | p[1] << 8);
}

// The enhanced metafile of a file and the picture's size in pixels at dpi, or null.
HENHMETAFILE openMetafile(const char* path, double dpi, int* width, int* height)
{
    uint8_t* bytes = NULL;
    long size = 0;
    if (!readMetafile(path, &bytes, &size))
        return NULL;
    uint32_t key =
        (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    HENHMETAFILE emf = NULL;
    if (key == kPlaceableKey) {
        // The conversion expects a plain Windows metafile, so the 22-byte placeable header is
        // skipped; its fields are read from the buffer below.
        emf = SetWinMetaFileBits((UINT)(size - 22), bytes + 22, NULL, NULL);
        int left = read16(bytes + 6), top = read16(bytes + 8), right = read16(bytes + 10),
            bottom = read16(bytes + 12);
        // Taken as unsigned, or a value above 32767 would turn negative.
        int unitsPerInch = (uint16_t)read16(bytes + 14);
        if (unitsPerInch == 0)
            unitsPerInch = 576;
        // The bounds divided by units per inch give inches. With 2880 units at 1440 per inch and
        // 96 dpi, the width is 192 pixels; the 0.5 rounds to nearest.
        long long w = (long long)(dpi * std::abs(right - left) / unitsPerInch + 0.5);
        long long h = (long long)(dpi * std::abs(bottom - top) / unitsPerInch + 0.5);
        // Both sides are halved together to keep the proportions: 7000 by 1000 becomes 1750 by
        // 250. The short side of a very thin picture can reach 0, which bkimageRenderMetafile then
        // refuses.
        while (w > kMaxRenderSide) {
            w /= 2;
            h /= 2;
        }
        while (h > kMaxRenderSide) {
            w /= 2;
            h /= 2;
        }
        *width = (int)w;
        *height = (int)h;
    } else {
        // An enhanced metafile is opened by its path; the bytes already read served just to tell
        // the two kinds apart.
        emf = GetEnhMetaFileA(path);
        ENHMETAHEADER header = {};
        // The size test comes first, so the header's fields are looked at only after they have
        // been filled in.
        if (emf != NULL && (GetEnhMetaFileHeader(emf, sizeof header, &header) < sizeof header ||
                            header.iType != EMR_HEADER || header.dSignature != ENHMETA_SIGNATURE ||
                            header.nVersion < 0x10000 || header.nSize < 54 || header.nRecords <= 1)) {
            DeleteEnhMetaFile(emf);
            emf = NULL;
        }
        if (emf != NULL) {
            // rclFrame is in hundredths of a millimetre: 2540 units are one inch, or 96 pixels at
            // 96 dpi. The 4 added below makes room for the 2-pixel margin on each side when
            // drawing. The cap at 1000000 keeps the conversion to int in range; such a size is
            // refused later, not scaled down.
            double w = std::fabs((double)header.rclFrame.right - header.rclFrame.left) * 0.01 * dpi / 25.4;
            double h = std::fabs((double)header.rclFrame.bottom - header.rclFrame.top) * 0.01 * dpi / 25.4;
            *width = w > 1e6 ? 1000000 : (int)w + 4;
            *height = h > 1e6 ? 1000000 : (int)h + 4;
        }
    }
    std::free(bytes);
    return emf;
}

HGLOBAL packSection(HBITMAP section, int width, int height, const uint8_t* rgb, double dpi)
{
    DIBSECTION info;
    if (GetObjectA(section, sizeof info, &info) != sizeof info || info.dsBm.bmBits == NULL)
        return NULL;
    size_t rowBytes = (size_t)dibRowBytes(width, 8);
    // The pixels begin at 1064, after a 40-byte header and 256 colours of 4 bytes. Zeroed memory
    // leaves the fourth byte of each colour at 0.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, rowBytes * height + 1068);
    uint8_t* block = memory != NULL ? (uint8_t*)GlobalLock(memory) : NULL;
    if (block == NULL) {
        if (memory != NULL)
            GlobalFree(memory);
        return NULL;
    }
    DibInfoHeader header = {};
    header.size = sizeof header;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = 8;
    header.sizeImage = (uint32_t)(rowBytes * height);
    // Dots per inch become dots per metre: 96 dpi gives 3780.
    header.xPelsPerMeter = header.yPelsPerMeter = (int32_t)(dpi / 25.4 * 1000 + 0.5);
    std::memcpy(block, &header, sizeof header);
    for (int i = 0; i < 256; i++) {
        // A DIB stores its colours as blue, green, red, the reverse of the rgb table.
        block[40 + 4 * i] = rgb[3 * i + 2];
        block[40 + 4 * i + 1] = rgb[3 * i + 1];
        block[40 + 4 * i + 2] = rgb[3 * i];
    }
    // GDI may still hold batched drawing, which must be finished before the pixels are read
    // directly.
    GdiFlush();
    std::memcpy(block + 1064, info.dsBm.bmBits, rowBytes * height);
    GlobalUnlock(memory);
    return memory;
}

// The picture of the chosen file as a packed DIB: on the clipboard from one of the loaders, or a
// rendered metafile of its own. Null when nothing accepts the file.
HBITMAP loadFile(HWND owner, const char* path)
{
    HGLOBAL own = NULL;
    // Both loaders return 0 on success. The second runs when the first fails, and the metafile
    // branch when both have failed.
    if (imageKitFileToClipboard(owner, path) != 0 && dibImageToClipboard(owner, path) != 0) {
        if (!extensionGiven(path) || !(hasExtension(path, ".wmf") || hasExtension(path, ".emf")))
            return NULL;
        own = (HGLOBAL)bkimageRenderMetafile(path, 1);
        if (own == NULL)
            return NULL;
    }
    if (own != NULL) {
        HBITMAP bitmap = bkimageFromPackedDib(own);
        GlobalFree(own);
        return bitmap;
    }
    if (!OpenClipboard(owner))
        return NULL;
    // This handle belongs to the clipboard: it is converted before the clipboard closes and is not
    // freed here, unlike own above.
    HANDLE data = GetClipboardData(CF_DIB);
    HBITMAP bitmap = data != NULL ? bkimageFromPackedDib((HGLOBAL)data) : NULL;
    CloseClipboard();
    return bitmap;
}
} // namespace

char* bkimageAddFilter(char* end, const char* text)
{
    // Turns "A|*.a|" into two zero-terminated strings and adds a zero after them. The returned
    // pointer stands on that extra zero, so the next call writes over it, and after the last call
    // it ends the whole list. The buffer must have room for the text and one more byte.
    for (; *text != '\0'; text++, end++)
        *end = *text == '|' ? '\0' : *text;
    *end = '\0';
    return end;
}

int bkimageSetDialogTexts(HWND dialog)
{
    // Pairs of control id and string id.
    static const UINT texts[][2] = {{kNewDesignBox, 15222},     {kFitButton, 15223}, {kProportionsBox, 15224},
                                    {kActualSizeButton, 15225}, {kCentreBox, 15226}, {IDOK, 15601},
                                    {IDCANCEL, 15602}};
    char text[256];
    if (LoadStringBuf(15220, text, sizeof text) > 0 && text[0] != '\0')
        SetWindowTextA(GetParent(dialog), text);
    // A string that is missing or empty, or a control the dialog lacks, leaves the existing text
    // as it is.
    for (const auto& t : texts)
        if (LoadStringBuf(t[1], text, sizeof text) > 0 && text[0] != '\0' && GetDlgItem(dialog, (int)t[0]))
            SetDlgItemTextA(dialog, (int)t[0], text);
    return 0;
}

// Returns 0 for every message, which leaves the default handling to the common dialog.
UINT_PTR CALLBACK bkimageOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        bkimageSetDialogTexts(dialog);
        makePreviewPane(dialog);
        break;
    case WM_NOTIFY: {
        const OFNOTIFYA* notify = (const OFNOTIFYA*)lParam;
        if (notify->hdr.code == CDN_SELCHANGE)
            selectionChanged(dialog);
        else if (notify->hdr.code == CDN_INITDONE)
            initDone(dialog);
        break;
    }
    case WM_COMMAND:
        if (!plain)
            command(dialog, LOWORD(wParam), HIWORD(wParam));
        break;
    // The pane variable must go back to null, because makePreviewPane creates a window only then;
    // the next dialog would otherwise have no pane.
    case WM_DESTROY:
        replacePreview(NULL);
        if (pane != NULL)
            DestroyWindow(pane);
        pane = NULL;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CALLBACK bkimagePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pane has a sizing frame for its looks; reporting every point as client area keeps the
    // user from dragging it.
    if (message == WM_NCHITTEST)
        return HTCLIENT;
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    BITMAP info;
    if (preview != NULL && GetObjectA(preview, sizeof info, &info) != 0 && info.bmWidth > 0 &&
        info.bmHeight != 0) {
        int bw = info.bmWidth, bh = std::abs(info.bmHeight);
        int x = 0, y = 0, w = r.right, h = r.bottom;
        // The longer side fills the pane and the other is scaled and centred. This relies on a
        // square pane: in 200 by 200, a 400 by 300 picture is drawn 200 by 150, starting at y 25.
        if (bw > bh) {
            h = (int)((double)w * bh / bw);
            y = (r.bottom - h) / 2;
        } else {
            w = (int)((double)h * bw / bh);
            x = (r.right - w) / 2;
        }
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, preview);
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, x, y, w, h, source, 0, 0, bw, bh, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(window, &paint);
    return 0;
}

// With packed equal to 1 the result is a packed DIB to be freed with GlobalFree, otherwise a
// bitmap to be freed with DeleteObject. Null means the file could not be opened, had an unusable
// size or could not be drawn.
HANDLE bkimageRenderMetafile(const char* path, int packed)
{
    if (path == NULL)
        return NULL;
    float dpiX = 96, dpiY = 96;
    optGetScreenDpi(&dpiX, &dpiY);
    double dpi = dpiX > dpiY ? dpiX : dpiY;
    int width = 0, height = 0;
    HENHMETAFILE emf = openMetafile(path, dpi, &width, &height);
    if (emf == NULL)
        return NULL;
    // Rounds up to a multiple of 4, so 101 becomes 104. The limit of 3000 is itself such a
    // multiple, so rounding cannot push an allowed width past it.
    width = (width + 3) / 4 * 4;
    HANDLE result = NULL;
    if (width >= 1 && height >= 1 && width <= kMaxRenderSide && height <= kMaxRenderSide) {
        uint8_t rgb[768];
        metafilePalette(rgb);
        HBITMAP section = dibCreate8Bit256(width, height, rgb, 255);
        HDC screen = GetDC(NULL);
        HDC dc = section != NULL && screen != NULL ? CreateCompatibleDC(screen) : NULL;
        if (dc != NULL) {
            HGDIOBJ old = SelectObject(dc, section);
            RECT r = {2, 2, width - 2, height - 2};
            PlayEnhMetaFile(dc, emf, &r);
            GdiFlush();
            // The section must be out of the DC before it is packed, handed over or deleted.
            SelectObject(dc, old);
            DeleteDC(dc);
            if (packed == 1) {
                result = packSection(section, width, height, rgb, dpi);
            } else {
                result = section;
                // Ownership has passed to the result, so the cleanup below must not delete it.
                section = NULL;
            }
        }
        if (screen != NULL)
            ReleaseDC(NULL, screen);
        if (section != NULL)
            DeleteObject(section);
    }
    DeleteEnhMetaFile(emf);
    return result;
}

HBITMAP dibFromIndexRows(const uint8_t* indices, int width, int height, const uint8_t* rgb768)
{
    // Rows of an 8-bit DIB are padded to 4 bytes. Rounding down avoids padding, so a row is
    // exactly bitmapWidth bytes; a width of 10 loses its last 2 pixels, and one below 4 gives
    // null.
    int bitmapWidth = width / 4 * 4;
    if (indices == NULL || rgb768 == NULL || bitmapWidth < 1 || height < 1)
        return NULL;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = bitmapWidth;
    // A positive height means bottom-up: the first row of indices becomes the lowest line of the
    // picture.
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    for (int i = 0; i < 256; i++) {
        info.colours[i].rgbRed = rgb768[3 * i];
        info.colours[i].rgbGreen = rgb768[3 * i + 1];
        info.colours[i].rgbBlue = rgb768[3 * i + 2];
    }
    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return NULL;
    uint8_t* bits = NULL;
    HBITMAP section = CreateDIBSection(screen, (BITMAPINFO*)&info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    ReleaseDC(NULL, screen);
    if (section == NULL || bits == NULL) {
        if (section != NULL)
            DeleteObject(section);
        return NULL;
    }
    // The two strides differ: the source moves on by the full width, the bitmap by the trimmed
    // one.
    for (int y = 0; y < height; y++)
        std::memcpy(bits + (size_t)y * bitmapWidth, indices + (size_t)y * width, (size_t)bitmapWidth);
    GdiFlush();
    return section;
}

// The packed memory stays the caller's. The pixels pass through a 24-bit buffer and are reduced to
// 256 colours whatever depth they came in.
HBITMAP bkimageFromPackedDib(HGLOBAL packed)
{
    int width = 0, height = 0;
    uint8_t* bgr = dibPackedToRgb(packed, &width, &height);
    if (bgr == NULL)
        return NULL;
    HBITMAP bitmap = NULL;
    uint8_t* indices = (uint8_t*)std::malloc((size_t)width * height);
    uint8_t rgb[768];
    if (indices != NULL && bkReduceToIndices(bgr, width, height, indices, rgb) == 0)
        bitmap = dibFromIndexRows(indices, width, height, rgb);
    std::free(indices);
    VirtualFree(bgr, 0, MEM_RELEASE);
    return bitmap;
}

// Returns null on cancel, with the option pointers left untouched, and also when the file cannot
// be loaded, but then the options are filled in. Each of those pointers may be null. The caller
// owns the bitmap.
HBITMAP bkimageOpenFile(HWND owner, int* newDesign, int plainMode, int* fit, int* keepProportions,
                        int* centre)
{
    // Set before the dialog opens, since the hook reads it while the dialog is being built.
    plain = plainMode;
    char folder[260] = "";
    pathGetImageFolder(folder);
    char path[260] = "";
    static const char* const kFilters[] = {
        "|*.bmp;*.jpg;*.jpe;*.tif;*.tiff;*.pcx;*.gif;*.msp;*.ras;*.pct;*.wmf;*.emf;*.psd;*.awd|",
        "Bitmap File(*.bmp)|*.bmp|",
        "JPEG File(*.jpg, *.jpe)|*.jpg;*.jpe|",
        "TIFF Image File(*.tif, *.tiff)|*.tif;*.tiff|",
        "PCX File(*.pcx)|*.pcx|",
        "GIF File(*.gif)|*.gif|",
        "Microsoft Paint File(*.msp)|*.msp|",
        "SUN Raster(*.ras)|*.ras|",
        "Macintosh Picture(*.pct)|*.pct|",
        "Windows Metafile(*.wmf, *.emf)|*.wmf;*.emf|",
        "Adobe PSD(*.psd)|*.psd|",
        "Fax Document(*.awd)|*.awd|",
        "All Files(*.*)|*.*|",
    };
    char filter[1024];
    char allImages[256] = "";
    // The label is held to 160 bytes so that the 86 characters of patterns appended next still fit
    // into 256. Those patterns begin with '|', which ends the label.
    LoadStringBuf(18111, allImages, 160);
    std::strncat(allImages, kFilters[0], sizeof allImages - std::strlen(allImages) - 1);
    char* end = bkimageAddFilter(filter, allImages);
    for (size_t i = 1; i < sizeof kFilters / sizeof kFilters[0]; i++)
        end = bkimageAddFilter(end, kFilters[i]);

    char title[256] = "";
    LoadStringBuf(18112, title, sizeof title);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = AfxGetResourceHandle();
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path - 1;
    ofn.lpstrInitialDir = folder[0] != '\0' ? folder : NULL;
    ofn.lpstrTitle = title[0] != '\0' ? title : NULL;
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                OFN_ENABLEHOOK;
    ofn.lpfnHook = bkimageOpenHook;
    if (!plain) {
        ofn.Flags |= OFN_ENABLETEMPLATE;
        ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_IMPORT_OPTIONS);
    }
    if (!GetOpenFileNameA(&ofn) || path[0] == '\0')
        return NULL;

    HCURSOR cursor = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    HBITMAP bitmap = loadFile(owner, path);
    if (newDesign != NULL)
        *newDesign = options.newDesign;
    if (fit != NULL)
        *fit = options.fit;
    if (keepProportions != NULL)
        *keepProportions = options.keepProportions;
    if (centre != NULL)
        *centre = options.centre;
    // Done after loading, because it cuts the file name off the path. The folder is remembered
    // even when the picture could not be loaded.
    if (char* slash = std::strrchr(path, '\\')) {
        *slash = '\0';
        pathSetImageFolder(path);
    }
    SetCursor(cursor);
    return bitmap;
}
