/*
 * Makes the browser's tile pictures and its large preview. For a tile, browserLoadEntryPicture
 * gets a source bitmap and the design's figures from the file, and browserMakeTilePicture scales
 * that source into the framed picture the entry keeps. For the preview, browserRenderPreview loads
 * the design into file-wide state, draws it into a new bitmap and asks the pane to repaint;
 * browserPreviewProc then only stretches that bitmap. The loaded design outlives the rendering, so
 * a resize can redraw it without reading the file, until another load or browserFreePreviewDesign
 * drops it.
 */
#include "editors/library/browserpicture.h"

#include "Zuvo/docview/designdrawer.h"
#include "Zuvo/docview/designpreview.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/library/designbrowserlist.h"
#include "editors/library/libdlg.h"
#include "elements/dudlist.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "files/designfile.h"
#include "files/designinfo.h"
#include "files/win32/dinfopicture.h"
#include "interfacetool/filedialogs/previewcache.h"
#include "output/designpicture.h"
#include "output/dibutil.h"
#include "stitches/fill.h"
#include "stitches/stitch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <shellapi.h>

namespace
{
// The browser's pictures are drawn at 96 / 25.4 pixels per millimetre whatever the options say;
// a design's pictures take 1.6 pixels per millimetre.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kPictureScale = 1.6;
constexpr int kWorkspaceIndex = 254;

// At most one of previewDesign and previewRecord is set, since each load frees both first. The two
// lists are loaded with previewDesign and stay null beside a record.
DesignData* previewDesign = NULL;
CDudList* previewElements = NULL;
CDudList* previewStitches = NULL;
DesignRecord* previewRecord = NULL;
// Zero in both fields means that no preview has been shown yet; WM_PAINT tests for this. Freeing
// the preview design does not reset it.
SIZE shownSize = {0, 0};

// The finite test is needed for infinity, which would pass the comparison with 0; NaN fails either
// way. The sizes are later used as divisors and converted to pixels.
bool usableSize(double width, double height)
{
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

// Takes the pointer by reference so that the caller's variable becomes null and a second call does
// nothing.
void freeList(CDudList*& list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
    list = NULL;
}

// The size w x h fitted into r less one pixel on the right and bottom.
CRect fitInto(const RECT& r, int w, int h)
{
    // The pane's frame is drawn along fitted.right and fitted.bottom, one pixel outside the
    // picture, so that pixel has to be kept free here.
    RECT inner = r;
    inner.right -= 1;
    inner.bottom -= 1;
    RECT out;
    libDlgFitAspect(&out, w, h, inner);
    return CRect(out);
}

// The picture size of a design of width x height millimetres fitted into r.
CRect fitDesign(const RECT& r, double width, double height, bool lessOne)
{
    // The scale sets the proportions to fit: a design of 100 x 50 mm gives 160 x 80, a 2:1 shape.
    // The preview passes lessOne to keep room for its frame; the white tile source does not.
    const int w = libDlgToInt(width * kPictureScale), h = libDlgToInt(height * kPictureScale);
    if (lessOne)
        return fitInto(r, w, h);
    RECT out;
    libDlgFitAspect(&out, w, h, r);
    return CRect(out);
}

HBITMAP whiteBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return NULL;
    // The bitmap is made to match the screen because a new memory DC holds a monochrome bitmap,
    // and one compatible with it would be monochrome too.
    HDC screen = GetDC(NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(NULL, screen);
    if (bitmap == NULL)
        return NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Copies the bytes as they are, so the fields of both types must stay in the same order; the
// assertion compares only their sizes.
void toSystemTime(const DesignTime& from, SYSTEMTIME* to)
{
    static_assert(sizeof(DesignTime) == sizeof(SYSTEMTIME), "the same layout");
    memcpy(to, &from, sizeof *to);
}

// Fills the preview bitmap with the workspace colour at entry 254.
void fillWorkspace(HBITMAP bitmap)
{
    const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
    const uint8_t rgb[3] = {GetRValue(workspace), GetGValue(workspace), GetBValue(workspace)};
    // The colour table is set through a DC, so the bitmap is selected into one for that call and
    // taken out again before its pixels are written.
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    dibSetDcColorTable(dc, kWorkspaceIndex, 1, rgb);
    SelectObject(dc, old);
    DeleteDC(dc);
    PicCanvas canvas;
    // Each pixel is one byte holding a colour index. Rows start rowBytes apart, which may exceed
    // the width, so every row is filled separately.
    if (picGetCanvas(bitmap, &canvas))
        for (int y = 0; y < canvas.height; y++)
            memset(canvas.pixels + (size_t)y * canvas.rowBytes, kWorkspaceIndex, canvas.width);
    GdiFlush();
}

// Frees the previous design first, so a failed load leaves nothing behind that could be drawn for
// the wrong tile. The kind picks the loader: native files give a design with two lists, all others
// a record.
bool loadPreviewDesign(const DesignBrowserEntry* tile)
{
    browserFreePreviewDesign();
    if (tile->kind == kBrowserNative) {
        if (!dsgLoadDesignFile(tile->path, &previewDesign, &previewElements, &previewStitches, NULL))
            return false;
        dsgSetElementBlob(previewDesign, 0, NULL);
    } else if (tile->kind == kBrowserOlder || tile->kind == kBrowserReader) {
        previewRecord = previewLoadRecord(tile->path, NULL);
    } else if (tile->kind >= 0) {
        previewRecord = previewGetRecord(tile->path, tile->kind, 0);
    }
    return previewDesign != NULL || previewRecord != NULL;
}
} // namespace

// Files go through two steps: a source bitmap is read by kind, then turned into the tile picture.
// The entry's old picture is deleted even if reading fails, so a tile never keeps an outdated one.
// A folder reports success even when the shell supplies no icon.
int browserLoadEntryPicture(DesignBrowserEntry* entry)
{
    if (entry == NULL || entry->kind == kBrowserUnknown)
        return 0;
    if (entry->kind == kBrowserFolder) {
        if (entry->folderIcon != NULL)
            DestroyIcon(entry->folderIcon);
        entry->folderIcon = NULL;
        SHFILEINFOA info = {};
        const CString folder = libDlgNormalizeFolder(entry->path);
        if (SHGetFileInfoA(folder, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                           SHGFI_ICON) != 0 &&
            info.hIcon != NULL) {
            // The entry keeps its own copy; the icon returned by SHGetFileInfo belongs to the
            // caller and must be destroyed.
            entry->folderIcon = CopyIcon(info.hIcon);
            DestroyIcon(info.hIcon);
        }
        return 1;
    }
    const CRect image = CDesignBrowserListWnd::GetImageRect();
    HBITMAP source = NULL;
    if (entry->kind == kBrowserNative || entry->kind == kBrowserOlder || entry->kind == kBrowserReader) {
        if (entry->picture != NULL)
            DeleteObject(entry->picture);
        entry->picture = NULL;
        // The subtraction turns the kinds -100, -99 and -98 into the reader's 0, 1 and 2.
        source = browserReadDesignInfo(entry->path, entry->kind - kBrowserNative, entry);
    } else {
        float width = 0, height = 0;
        int32_t stitches = 0, colours = 0, changes = 0;
        source =
            previewGetThumbnail(entry->path, entry->kind, 0, &width, &height, &stitches, &colours, &changes);
        // A thumbnail with an unusable size is dropped here, before any figure is copied, so the
        // entry's numbers stay as they were.
        if (source != NULL && !usableSize(width, height)) {
            DeleteObject(source);
            source = NULL;
        }
        if (source != NULL) {
            entry->width = width;
            entry->height = height;
            entry->stitches = stitches;
            entry->colours = colours;
            entry->colourChanges = changes;
        }
        if (entry->picture != NULL)
            DeleteObject(entry->picture);
        entry->picture = NULL;
    }
    if (source == NULL)
        return 0;
    // The source is only an intermediate: the entry owns the new picture, and the source is
    // deleted whether or not that picture could be made.
    entry->picture = browserMakeTilePicture(source, image);
    DeleteObject(source);
    return entry->picture != NULL ? 1 : 0;
}

// source doubles as the success flag. It stays null unless the file was read and its size is
// usable, and the entry is filled in only when it is set. The information object is freed on both
// paths.
HBITMAP browserReadDesignInfo(const char* path, int kind, DesignBrowserEntry* entry)
{
    if (entry == NULL)
        return NULL;
    DesignInfo* info = dinfoNew();
    if (info == NULL)
        return NULL;
    dinfoSetFlags(info, kDinfoAll);
    HBITMAP source = NULL;
    float width = 0, height = 0;
    if (dinfoReadFile(info, path, kind) == 0 && dinfoGetSize(info, &width, &height) == 0 &&
        usableSize(width, height)) {
        source = dinfoGetThumbnail(info);
        if (source == NULL) {
            const CRect fitted = fitDesign(CDesignBrowserListWnd::GetImageRect(), width, height, false);
            source = whiteBitmap(fitted.Width(), fitted.Height());
        }
    }
    if (source != NULL) {
        DesignTime created = {}, saved = {};
        dinfoGetDates(info, &created, &saved);
        toSystemTime(created, &entry->created);
        toSystemTime(saved, &entry->saved);
        int32_t stitches = 0, colours = 0, changes = 0;
        dinfoGetCounts(info, &stitches, &colours, &changes);
        entry->stitches = stitches;
        entry->colours = colours;
        entry->colourChanges = changes;
        entry->width = width;
        entry->height = height;
        char first[300] = "", third[300] = "";
        // The second comment is not requested, hence the null buffer of size 0.
        dinfoGetComments(info, first, sizeof first, NULL, 0, third, sizeof third);
        entry->comment1 = first;
        entry->comment2 = third;
        uint8_t* summary = NULL;
        const int size = dinfoGetSummary(info, &summary);
        if (summary != NULL && size > 0) {
            // The entry takes over the new copy, so its earlier one is freed first. Release is by
            // free(), to match DesignBrowserEntry::release.
            free(entry->summary);
            entry->summary = summary;
            entry->summarySize = (size_t)size;
        } else {
            free(summary);
        }
    }
    dinfoFree(info);
    return source;
}

// The result belongs to the caller. The bitmap has the full size of the image rectangle, and the
// parts the fitted source does not cover stay in the button-face colour.
HBITMAP browserMakeTilePicture(HBITMAP source, const RECT& imageRect)
{
    BITMAP info;
    if (source == NULL || GetObjectA(source, sizeof info, &info) == 0)
        return NULL;
    const int width = imageRect.right - imageRect.left, height = imageRect.bottom - imageRect.top;
    if (width <= 0 || height <= 0)
        return NULL;
    HDC screen = GetDC(NULL);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(NULL, screen);
    if (picture == NULL)
        return NULL;
    HDC dc = CreateCompatibleDC(NULL), from = CreateCompatibleDC(NULL);
    HGDIOBJ oldPicture = SelectObject(dc, picture), oldSource = SelectObject(from, source);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RECT fitted;
    libDlgFitAspect(&fitted, info.bmWidth, std::abs(info.bmHeight), all);
    // The default stretch mode combines dropped pixels with AND, which darkens a reduced picture;
    // COLORONCOLOR simply leaves them out.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top, from, 0,
               0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
    DrawEdge(dc, &fitted, BDR_SUNKENINNER, BF_RECT);
    // Both bitmaps must leave their DCs before the DCs go: the caller deletes the source next, and
    // a bitmap can be selected into only one DC at a time.
    SelectObject(from, oldSource);
    SelectObject(dc, oldPicture);
    DeleteDC(from);
    DeleteDC(dc);
    return picture;
}

// Deletes the old bitmap first, so each early exit leaves *preview null. With reload 0 the design
// already loaded is drawn again at the pane's present size.
void browserRenderPreview(const DesignBrowserEntry* tile, int reload, HWND pane, HBITMAP* preview)
{
    if (preview == NULL)
        return;
    HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
    if (*preview != NULL)
        DeleteObject(*preview);
    *preview = NULL;
    // Each return below has to call this, since it both refreshes the pane and puts back the
    // cursor that the wait cursor replaced.
    auto repaint = [&]() {
        if (pane != NULL)
            InvalidateRect(pane, NULL, TRUE);
        SetCursor(previous);
    };
    if (tile == NULL || !browserIsReadableFile(tile)) {
        browserFreePreviewDesign();
        repaint();
        return;
    }
    // The result can be ignored: a failed load leaves both design pointers null, which the test
    // before drawing catches.
    if (reload)
        loadPreviewDesign(tile);
    double width = 0, height = 0;
    if (previewDesign != NULL) {
        float w = 0, h = 0;
        dsgGetDesignSize(previewDesign, &w, &h);
        width = w;
        height = h;
    } else if (previewRecord != NULL) {
        // A record counts in tenths of a millimetre: 1250 becomes 125.0 mm, the unit used for a
        // native design.
        width = previewRecord->width / 10.0;
        height = previewRecord->height / 10.0;
    }
    RECT client = {0, 0, 0, 0};
    if (pane != NULL)
        GetClientRect(pane, &client);
    if ((previewDesign == NULL && previewRecord == NULL) || !usableSize(width, height)) {
        repaint();
        return;
    }
    const CRect target = fitDesign(client, width, height, true);
    HBITMAP bitmap = previewDesign != NULL
                         ? picCreateForDesign(previewDesign, target.Width(), target.Height())
                         : picCreateForRecord(previewRecord, target.Width(), target.Height());
    if (bitmap != NULL) {
        fillWorkspace(bitmap);
        if (previewDesign != NULL) {
            HDC dc = CreateCompatibleDC(NULL);
            HGDIOBJ old = SelectObject(dc, bitmap);
            browserDrawDesign(dc, target.Width(), target.Height(), previewDesign, previewElements,
                              previewStitches);
            SelectObject(dc, old);
            DeleteDC(dc);
        } else {
            // The record is drawn relative to its size at 96 / 25.4 pixels per millimetre. A width
            // of 100 mm is about 378 pixels there, so a target of 189 pixels gives a scale of
            // about 0.5.
            picDrawRecord(bitmap, previewRecord, 0, 0, (float)(target.Width() / (width * kPixelsPerMm)),
                          (float)(target.Height() / (height * kPixelsPerMm)), 0, 0);
        }
        *preview = bitmap;
        // Remembered so that WM_SIZE can tell whether the fitted size has really changed.
        shownSize = {target.Width(), target.Height()};
    }
    repaint();
}

int browserDrawDesign(HDC dc, int width, int height, DesignData* design, CDudList* elements,
                      CDudList* stitches)
{
    if (design == NULL || dc == NULL)
        return 0;
    float w = 0, h = 0;
    dsgGetDesignSize(design, &w, &h);
    if (!usableSize(w, h) || width <= 0 || height <= 0)
        return 0;
    // Three bytes for each thread colour, in red, green, blue order. Without thread colours the
    // table stays zero and everything is drawn black.
    BYTE palette[768] = {};
    const ThreadColor* threads = dsgGetThreadColors(design);
    for (int i = 0; i < kDsgThreadColorCount && threads != NULL; i++) {
        palette[3 * i] = GetRValue(threads[i].rgb);
        palette[3 * i + 1] = GetGValue(threads[i].rgb);
        palette[3 * i + 2] = GetBValue(threads[i].rgb);
    }
    if (elements != NULL) {
        CDesignDrawer drawer;
        drawer.DrawElementsInPicture(dc, elements, palette, width, height, w, h);
    }
    // Pixels per millimetre for each axis: 200 pixels for 100 mm give 2. The axes are scaled
    // separately because rounding the picture size can make them differ slightly.
    const float sx = (float)(width / w), sy = (float)(height / h);
    auto drawStitch = [&](CStitch* stitch, int colour) {
        int knots = 0;
        // A path needs two knots to make a line, so shorter ones are passed over, as are stitches
        // without attributes. The qualified name calls CPly's own GetKnots whatever the stitch's
        // class.
        if (stitch->CPly::GetKnots(&knots) == NULL || knots < 2 || stitch->GetAttributes() == NULL)
            return;
        const int entry = colour % 256;
        HPEN pen =
            CreatePen(PS_SOLID, 1, RGB(palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2]));
        HGDIOBJ old = SelectObject(dc, pen);
        previewDrawStitchPath(dc, stitch, sx, sy, w, h);
        // The pen has to be deselected before it is deleted, as GDI does not delete a pen that a
        // DC still uses.
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    for (POSITION pos = stitches != NULL ? stitches->GetHeadPosition() : NULL; pos != NULL;) {
        CStitch* stitch = (CStitch*)stitches->GetNext(pos);
        // A stitch with a member list is not drawn itself; its members are. They take the parent's
        // colour, except in a CStitch_Fill_Fill, where each has its own. Colours wrap at 256, so
        // 300 uses entry 44.
        CDudList* members = stitch->GetMemberList();
        if (members == NULL) {
            drawStitch(stitch, (int)(stitch->GetColor() % 256u));
            continue;
        }
        const bool ownColours = stitch->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill));
        for (POSITION m = members->GetHeadPosition(); m != NULL;) {
            CStitch* member = (CStitch*)members->GetNext(m);
            drawStitch(member, (int)((ownColours ? member->GetColor() : stitch->GetColor()) % 256u));
        }
    }
    return 1;
}

// Also false while a record is loaded, since only native files set previewDesign.
bool browserHasNativePreview()
{
    return previewDesign != NULL;
}

// May be called with nothing loaded: each part is checked for null and cleared after it is freed.
// The preview bitmap is not touched, as it belongs to whoever passed it to browserRenderPreview.
void browserFreePreviewDesign()
{
    freeList(previewElements);
    freeList(previewStitches);
    if (previewDesign != NULL)
        dsgDestroy(&previewDesign);
    previewDesign = NULL;
    if (previewRecord != NULL)
        designFree(previewRecord);
    previewRecord = NULL;
}

SIZE browserPreviewShownSize()
{
    return shownSize;
}

LRESULT CALLBACK browserPreviewProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up for each message because the pane can receive some while no browser is active. The
    // pane is then painted plain, and info stays zero.
    CDesignBrowserDlg* browser = browserGetActive();
    HBITMAP preview = browser != NULL ? browser->GetPreviewBitmap() : NULL;
    BITMAP info = {};
    if (preview != NULL)
        GetObjectA(preview, sizeof info, &info);
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done. WM_PAINT fills the whole client area itself, so erasing as
        // well would only cause flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(pane, &ps);
        RECT client;
        GetClientRect(pane, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (preview != NULL) {
            const CRect fitted = fitInto(client, info.bmWidth, std::abs(info.bmHeight));
            // On the first paint the size is taken from what is shown, which gives WM_SIZE
            // something to compare with.
            if (shownSize.cx == 0 && shownSize.cy == 0)
                shownSize = {fitted.Width(), fitted.Height()};
            HDC from = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(from, preview);
            StretchBlt(dc, fitted.left, fitted.top, fitted.Width(), fitted.Height(), from, 0, 0, info.bmWidth,
                       std::abs(info.bmHeight), SRCCOPY);
            SelectObject(from, old);
            DeleteDC(from);
            HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
            HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            HGDIOBJ oldPen = SelectObject(dc, dark);
            // One continuous path: dark up the left side and along the top, then light down the
            // right side and back along the bottom, which makes the picture look sunken.
            MoveToEx(dc, fitted.left, fitted.bottom, NULL);
            LineTo(dc, fitted.left, fitted.top);
            LineTo(dc, fitted.right, fitted.top);
            SelectObject(dc, light);
            LineTo(dc, fitted.right, fitted.bottom);
            LineTo(dc, fitted.left, fitted.bottom);
            SelectObject(dc, oldPen);
            DeleteObject(dark);
            DeleteObject(light);
        }
        EndPaint(pane, &ps);
        return 0;
    }
    case WM_SIZE:
        if (preview != NULL) {
            RECT client;
            GetClientRect(pane, &client);
            const CRect fitted = fitInto(client, info.bmWidth, std::abs(info.bmHeight));
            // Many resizes leave the fitted size alone, for example when only the spare side of
            // the pane grows, and need no new drawing.
            if (fitted.Width() != shownSize.cx || fitted.Height() != shownSize.cy) {
                // Passing 0 redraws the loaded design without reading the file. Nothing after this
                // call may use the local preview handle, because rebuilding a preview deletes the
                // old bitmap.
                browser->RenderPreview(0);
                shownSize = {fitted.Width(), fitted.Height()};
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(pane, message, wParam, lParam);
}
