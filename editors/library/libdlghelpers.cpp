// The library dialogs' free helpers: folder paths, the separator's painting, the aspect-keeping
// fit, the screen scale and the tool tips' texts. The design-file browser and the editors' dialogs
// share them.
#include "editors/library/libdlg.h"

#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "platform/screendpi.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// Two cuts do the work: for C:\A\B\.. the first takes off the last backslash and the dots
// (C:\A\B), the second ends the text after the backslash before B (C:\A\). C:\.. has no backslash
// left after the first cut and gives C: alone. Null gives an empty string.
CString libDlgNormalizeFolder(const char* path)
{
    if (path == nullptr)
        return CString();
    CString result(path);
    int length = result.GetLength();
    if (length < 2 || std::strcmp(path + length - 2, "..") != 0)
        return result;
    int slash = result.ReverseFind('\\');
    if (slash < 0)
        return result;
    result = result.Left(slash);
    slash = result.ReverseFind('\\');
    if (slash >= 0)
        result = result.Left(slash + 1);
    return result;
}

int libDlgIsFolderPath(const char* text, char* out, int size)
{
    if (size <= 0 || text == nullptr || out == nullptr || *text == '\0')
        return 0;
    // The attributes are asked before the buffer is touched, so text that names no folder leaves
    // the caller's buffer as it was.
    DWORD attributes = GetFileAttributesA(text);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return 0;
    DWORD length = GetFullPathNameA(text, (DWORD)size, out, nullptr);
    // When the buffer is too small the call returns the size it needs, so a length at or above
    // size means that no path was stored. The buffer is then emptied so that the caller reads a
    // terminated string.
    if (length == 0 || length >= (DWORD)size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int libDlgIsRootFolder(const char* folder)
{
    if (folder == nullptr || *folder == '\0')
        return 0;
    char previous[MAX_PATH] = {};
    // The search below uses a relative pattern, so the process's current directory has to move to
    // the folder for a while. The old one is remembered here.
    DWORD kept = GetCurrentDirectoryA(MAX_PATH, previous);
    if (!SetCurrentDirectoryA(folder))
        return 0;
    int seen = 0, dots = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("*.*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            seen = 1;
            // One dot entry settles the answer, so the listing stops there. A folder below the
            // root normally lists them among its first entries.
            if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) {
                dots = 1;
                break;
            }
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // A result of 0 is a failure and one of MAX_PATH or more means that the path did not fit. In
    // both cases there is no stored directory to go back to.
    if (kept > 0 && kept < MAX_PATH)
        SetCurrentDirectoryA(previous);
    return seen && !dots ? 1 : 0;
}

LRESULT CALLBACK libDlgPaintSeparator(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // LineTo leaves out its end point. The light line covers the left and top edges, the shadow
    // line the right and bottom ones, and the bottom left pixel keeps the face colour.
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, 0, client.bottom - 2, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, client.right - 1, 0);
    SelectObject(dc, shadow);
    MoveToEx(dc, client.right - 1, 0, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, 0, client.bottom - 1);
    // The old pen goes back first because a pen still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(shadow);
    EndPaint(hwnd, &ps);
    return 0;
}

int libDlgToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined.
    if (value >= (double)std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value <= (double)std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int)value;
}

RECT* libDlgFitAspect(RECT* out, int w, int h, const RECT& r)
{
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        // No aspect to keep: an empty rectangle at the centre of r.
        const int cx = r.left + rw / 2, cy = r.top + rh / 2;
        SetRect(out, cx, cy, cx, cy);
        return out;
    }
    int bw, bh;
    // The longer side is fitted first and the other follows from the ratio; if that overflows r,
    // the roles are swapped. 200 by 100 into 100 by 30 starts as 100 by 50, which is too high, and
    // becomes 60 by 30.
    if (h < w) {
        const double ratio = (double)h / w;
        bw = rw;
        bh = libDlgToInt(bw * ratio + 0.5);
        if (rh < bh) {
            bh = rh;
            bw = libDlgToInt(bh / ratio + 0.5);
        }
    } else {
        const double ratio = (double)w / h;
        bh = rh;
        bw = libDlgToInt(bh * ratio + 0.5);
        if (rw < bw) {
            bw = rw;
            bh = libDlgToInt(bw / ratio + 0.5);
        }
    }
    // An odd gap is rounded up at the left or top: 5 spare pixels put 3 before the picture and 2
    // after it.
    const int left = r.left + libDlgToInt((rw - bw) / 2.0 + 0.5);
    const int top = r.top + libDlgToInt((rh - bh) / 2.0 + 0.5);
    SetRect(out, left, top, left + bw, top + bh);
    return out;
}

double libDlgScreenScale()
{
    float x = 96.0f;
    optGetScreenDpi(&x, nullptr);
    // Written as a negation so that NaN falls back to 96 as well as zero and negative values.
    if (!(x > 0.0f))
        x = 96.0f;
    return x / 25.4;
}

int libDlgTextHeight(HWND window)
{
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, uiGetDialogFont());
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, "WWWy", 4, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size.cy;
}

void libDlgPlaceNameEdit(HWND dialog, CWnd* statusBar, CWnd* nameEdit, int paneWidth)
{
    const int h = libDlgTextHeight(dialog);
    CRect r;
    statusBar->GetClientRect(&r);
    // With a bar 20 high and text 13 high the spare 7 halves to 3, so the edit's bottom is 20 - 3
    // + 1 = 18 and its top 5.
    const int bottom = r.bottom - (r.Height() - h) / 2 + 1;
    nameEdit->MoveWindow(r.left + 1, bottom - h, paneWidth - 2, h);
}

BOOL libDlgToolTipText(NMHDR* header, LRESULT* result)
{
    UINT_PTR id = header->idFrom;
    const bool wide = header->code == TTN_NEEDTEXTW;
    const UINT flags = wide ? ((NMTTDISPINFOW*)header)->uFlags : ((NMTTDISPINFOA*)header)->uFlags;
    // With this flag idFrom holds the tool's window handle instead of an id, so the id is fetched
    // from that control.
    if (flags & TTF_IDISHWND)
        id = (UINT_PTR)::GetDlgCtrlID((HWND)id);
    if (id == 0)
        return FALSE;
    char text[200] = "";
    LoadStringBuf((UINT)id, text, sizeof text);
    const char* newline = std::strchr(text, '\n');
    const char* tip = newline != nullptr ? newline + 1 : text;
    // The notification's buffer holds 80 characters: at most 79 and the terminator.
    if (wide) {
        NMTTDISPINFOW* info = (NMTTDISPINFOW*)header;
        WCHAR whole[200];
        // The length -1 converts the terminator too. A failed conversion leaves an empty tip
        // rather than unset characters.
        if (MultiByteToWideChar(CP_ACP, 0, tip, -1, whole, 200) <= 0)
            whole[0] = 0;
        lstrcpynW(info->szText, whole, 80);
    } else {
        NMTTDISPINFOA* info = (NMTTDISPINFOA*)header;
        lstrcpynA(info->szText, tip, 80);
    }
    if (result != nullptr)
        *result = 0;
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
    return TRUE;
}
