// The print command and its options dialog (see printdialog.h).
#include "outputtool/printdialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "outputtool/printjob.h"

#include <winspool.h>

#include <cstdlib>
#include <cstring>

namespace
{
const UINT kCaption = 15230;
const int kFirstText = 1261; // 1261..1271 take strings 15231..15241
const UINT kFirstString = 15231;
const int kTextCount = 11;
// The string numbers run in step with the control numbers: kProperties (1265) is the fifth control
// and takes string 15235.
const UINT kOkText = 15601;
const UINT kCancelText = 15602;
const UINT kFitText = 19014;
const int kProperties = 1265;
const int kAllStitches = 1267;
const int kSelectedStitches = 1268;
const int kHidden = 1271;
const int kPrinters = 1272;
const int kZoom = 1273;
const UINT kNoPrinterText = 15242;
const int kNameLength = 400;

// chosenZoom reads these texts back with atoi, so each must start with its number. Index 3 is the
// default, 100%.
const char* const kZoomItems[] = {"300%", "200%", "150%", "100%", "75%", "50%"};
const int kZoomItemCount = 6;
const int kDefaultZoomItem = 3;

// Both members are reset to null, so a second call does nothing. The device mode must come from
// malloc or calloc, as it does in queryDeviceMode.
void closePrinter(PrintSettings* s)
{
    free(s->deviceMode);
    s->deviceMode = NULL;
    if (s->printer != NULL)
        ClosePrinter(s->printer);
    s->printer = NULL;
}

// A zeroed block of the driver's device mode size, filled by the driver (output buffer, or the
// driver's property sheet when prompt is set, starting from the block). Null on failure.
DEVMODEA* queryDeviceMode(HWND owner, HANDLE printer, char* name, DEVMODEA* start, bool prompt)
{
    // With a mode of 0 the driver reports the size it needs, including its private data behind the
    // public structure.
    LONG size = DocumentPropertiesA(owner, printer, name, NULL, NULL, 0);
    if (size <= 0)
        return NULL;
    DEVMODEA* mode = (DEVMODEA*)calloc(1, size);
    if (mode == NULL)
        return NULL;
    // Settings that would not fit in the new block are not copied, and the block then stays
    // zeroed.
    if (start != NULL && start->dmSize + start->dmDriverExtra <= (DWORD)size)
        memcpy(mode, start, start->dmSize + start->dmDriverExtra);
    const DWORD flags = prompt ? DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER : DM_OUT_BUFFER;
    // Negative results are failures. Both buttons of the property sheet return positive values, so
    // cancelling the sheet also returns the block. The caller frees it.
    if (DocumentPropertiesA(owner, printer, name, mode, prompt ? mode : NULL, flags) < 0) {
        free(mode);
        return NULL;
    }
    return mode;
}

// Stores the handle and the device mode together or not at all. The old printer is closed first,
// so after a failure the settings hold no printer and OK ends the dialog as a cancel.
void selectPrinter(HWND dialog)
{
    PrintSettings* s = printSettings();
    char name[kNameLength] = "";
    GetDlgItemTextA(dialog, kPrinters, name, sizeof name);
    closePrinter(s);
    HANDLE printer = NULL;
    if (!OpenPrinterA(name, &printer, NULL) || printer == NULL)
        return;
    DEVMODEA* mode = queryDeviceMode(dialog, printer, name, NULL, false);
    if (mode == NULL) {
        ClosePrinter(printer);
        return;
    }
    s->printer = printer;
    s->deviceMode = mode;
}

void showProperties(HWND dialog)
{
    PrintSettings* s = printSettings();
    if (s->printer == NULL)
        return;
    char name[kNameLength] = "";
    GetDlgItemTextA(dialog, kPrinters, name, sizeof name);
    // The sheet starts from the current settings. The old block is freed once a new one exists, so
    // a failure keeps the previous settings.
    if (DEVMODEA* mode = queryDeviceMode(dialog, s->printer, name, s->deviceMode, true)) {
        free(s->deviceMode);
        s->deviceMode = mode;
    }
}

// The zoom of the zoom box: the typed percent when it lies within 1..64 (as the list's
// percents do too), else the current list item's; the last item fits to the page. A text and a
// list that give no usable zoom print at 100 %.
int chosenZoom(HWND dialog)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, kZoom, text, sizeof text);
    // atoi stops at the percent sign: "50%" gives 50 and is returned at once, while "150%" gives
    // 150 and is resolved through the list. The fit text normally gives 0 and also goes to the
    // list.
    const int typed = atoi(text);
    if (typed >= 0.25 && typed <= 64)
        return typed;
    HWND box = GetDlgItem(dialog, kZoom);
    const LRESULT item = SendMessageA(box, CB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    if (item == CB_ERR)
        return 100;
    // The fit item is known by its position, since its text comes from the resources. initZoomBox
    // must therefore add it last.
    if (item == count - 1)
        return PRINT_ZOOM_FIT;
    char itemText[64] = "";
    // CB_GETLBTEXT takes no buffer size, so the length is checked first. A text that is too long
    // leaves the buffer empty, which ends as 100.
    if (SendMessageA(box, CB_GETLBTEXTLEN, item, 0) < (LRESULT)sizeof itemText)
        SendMessageA(box, CB_GETLBTEXT, item, (LPARAM)itemText);
    const int listed = atoi(itemText);
    return listed > 0 ? listed : 100;
}

// Adds six percents and then the fit text at index 6. The focus set here is why WM_INITDIALOG
// returns FALSE: TRUE would let the dialog manager move it.
void initZoomBox(HWND dialog)
{
    HWND box = GetDlgItem(dialog, kZoom);
    LONG style = GetWindowLongA(box, GWL_STYLE);
    style &= ~(CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST | CBS_SORT);
    SetWindowLongA(box, GWL_STYLE, style | CBS_DROPDOWN);
    for (int i = 0; i < kZoomItemCount; i++)
        SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)kZoomItems[i]);
    char fit[256];
    LoadStringDefault(kFitText, fit, sizeof fit, "Fit to page");
    SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)fit);
    SendMessageA(box, CB_SETCURSEL, kDefaultZoomItem, 0);
    SendMessageA(box, CB_LIMITTEXT, 8, 0);
    SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    SetFocus(box);
}

bool hasSelectedStitches(CDesignDoc* doc)
{
    if (doc == NULL)
        return false;
    CDudList* list = doc->GetSelectedStitchList(); // a new list of the document's objects
    const bool any = list != NULL && list->GetCount() > 0;
    // The list is this function's to delete; the stitches in it remain the document's.
    delete list;
    return any;
}
} // namespace

int printOptionsSetTexts(HWND dialog)
{
    char text[256];
    // A missing string leaves the text of the dialog template in place, here and for the controls
    // below.
    if (LoadStringBuf(kCaption, text, sizeof text) > 0)
        SetWindowTextA(dialog, text);
    for (int i = 0; i < kTextCount; i++)
        if (LoadStringBuf(kFirstString + i, text, sizeof text) > 0)
            SetDlgItemTextA(dialog, kFirstText + i, text);
    if (LoadStringBuf(kOkText, text, sizeof text) > 0)
        SetDlgItemTextA(dialog, IDOK, text);
    if (LoadStringBuf(kCancelText, text, sizeof text) > 0)
        SetDlgItemTextA(dialog, IDCANCEL, text);
    return 0;
}

int printFillPrinterList(HWND dialog)
{
    HWND box = GetDlgItem(dialog, kPrinters);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // This call is expected to fail; it serves to learn the buffer size. If the second call fails
    // too, for instance because the list grew meanwhile, the count is 0 and the function returns
    // -1 for an empty box.
    EnumPrintersA(flags, NULL, 1, NULL, 0, &needed, &count);
    BYTE* buffer = needed > 0 ? (BYTE*)malloc(needed) : NULL;
    count = 0;
    if (buffer != NULL && !EnumPrintersA(flags, NULL, 1, buffer, needed, &needed, &count))
        count = 0;
    const PRINTER_INFO_1A* printers = (const PRINTER_INFO_1A*)buffer;
    for (DWORD i = 0; i < count; i++)
        if (printers[i].pName != NULL)
            SendMessageA(box, CB_ADDSTRING, 0, (LPARAM)printers[i].pName);
    // The names point into this buffer, so it is freed after the loop has added them.
    free(buffer);
    if (SendMessageA(box, CB_GETCOUNT, 0, 0) <= 0)
        return -1;
    char device[kNameLength] = "";
    // The entry has the form "name,driver,port"; cutting at the first comma leaves the name. The
    // default ",,," leaves an empty name, and the first item is selected.
    GetProfileStringA("windows", "device", ",,,", device, sizeof device);
    if (char* comma = strchr(device, ','))
        *comma = '\0';
    if (device[0] == '\0') {
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        return 0;
    }
    // CB_FINDSTRING matches the beginning of an item and ignores case.
    LRESULT item = SendMessageA(box, CB_FINDSTRING, (WPARAM)-1, (LPARAM)device);
    if (item == CB_ERR) {
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        return 0;
    }
    SendMessageA(box, CB_SETCURSEL, item, 0);
    // CB_SETCURSEL sends no notification, so it is sent by hand to make the dialog procedure open
    // the default printer.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPrinters, CBN_SELCHANGE), (LPARAM)box);
    return 0;
}

// Works on the shared print settings. After OK the printer and device mode stay open for
// printDesign; the cancel paths close them.
INT_PTR CALLBACK printOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    PrintSettings* s = printSettings();
    switch (message) {
    case WM_INITDIALOG:
        initZoomBox(dialog);
        s->noPrinter = 0;
        // May re-enter this procedure: the list sends CBN_SELCHANGE, and selectPrinter runs before
        // the call returns.
        if (printFillPrinterList(dialog) != 0) {
            s->noPrinter = 1;
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        printOptionsSetTexts(dialog);
        uiSetChildFonts(dialog, uiGetDialogFont());
        CheckDlgButton(dialog, kAllStitches, BST_CHECKED);
        CheckDlgButton(dialog, kSelectedStitches, BST_UNCHECKED);
        // Reads the document that printDesign stores before it opens the dialog.
        EnableWindow(GetDlgItem(dialog, kSelectedStitches), hasSelectedStitches(s->document));
        ShowWindow(GetDlgItem(dialog, kHidden), SW_HIDE);
        return FALSE; // the zoom box has the focus
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kPrinters:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                selectPrinter(dialog);
            return TRUE;
        case kProperties:
            if (HIWORD(wParam) == BN_CLICKED)
                showProperties(dialog);
            return TRUE;
        case IDOK:
            // Without an open printer there is nothing to create a device context from, so OK is
            // treated as a cancel.
            if (s->printer == NULL || s->deviceMode == NULL) {
                closePrinter(s);
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            // The name is copied now because the control is gone when printDesign needs it.
            GetDlgItemTextA(dialog, kPrinters, s->deviceName, sizeof s->deviceName);
            s->selectedOnly = IsDlgButtonChecked(dialog, kSelectedStitches) == BST_CHECKED ? 1 : 0;
            s->zoom = chosenZoom(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            closePrinter(s);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Returns -1 when there is no design, there are no stitches, the dialog is cancelled or no device
// context can be created; otherwise the result of the print job.
int printDesign(HWND owner, CDocument* document)
{
    CDesignDoc* doc = designDocOf(document);
    if (doc == NULL)
        return -1;
    CDudList* stitches = doc->GetStiList();
    if (stitches == NULL || stitches->GetCount() == 0)
        return -1;
    PrintSettings* s = printSettings();
    s->document = doc;
    s->selectedOnly = 0;
    char name[256] = "";
    doc->GetDesignFileName(name);
    const INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PRINT), owner, printOptionsDlgProc, 0);
    // Also covers a dialog that could not be created, for which DialogBoxParamA returns -1.
    if (result != IDOK) {
        closePrinter(s);
        // Without a printer the dialog ends at once: say why, or Print would seem to do nothing.
        if (s->noPrinter)
            AfxMessageBox(kNoPrinterText, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    HDC dc = CreateDCA(NULL, s->deviceName, NULL, s->deviceMode);
    // CreateDCA has finished with the device mode, so the settings are released here, before the
    // check, for success and failure alike.
    closePrinter(s);
    if (dc == NULL)
        return -1;
    DOCINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    const int printed = printRunJob(dc, &info);
    // The device context belongs to this function and is deleted whatever the job returned.
    DeleteDC(dc);
    return printed;
}
