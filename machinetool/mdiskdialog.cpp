// The disk-format and receive dialogs of the frame.
#include "machinetool/mdiskdialog.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskdos.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mdiskmelco.h"
#include "machine/mdiskzsk.h"
#include "machine/mformat.h"
#include "machine/mpath.h"
#include "machine/mreceive.h"
#include "machinetool/mdiskhost.h"
#include "machinetool/mdlgtext.h"
#include "machinetool/mseriallink.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "platform/mfc/winapp.h"
#include "platform/pathfile.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace
{

// ---- Disk format ----

const int kLayoutList = 1198;
const int kFormatButton = 1197;
const UINT kFormatTitleString = 18133;

struct DiskLayoutRow {
    int key;
    // Stored inline, so a name holds at most 40 characters and its terminator.
    char name[41];
};

// The layouts offered, in list order; the list ends at the first empty name.
const DiskLayoutRow kLayouts[] = {
    {12, "MS Dos Compatible Format"},
    {0, "Tajima"},
    {1, "Barudan FMC"},
    {2, "Barudan FDR"},
    {3, "ZSK"},
    {4, "Melco CND (DOS)"},
    {5, "Melco CND (NORMAL/CPM)"},
    {7, "Melco EXP (DOS)"},
    {8, "Melco EXP (NORMAL/CPM)"},
    {10, "Plinz"},
};
const int kLayoutCount = (int)(sizeof kLayouts / sizeof kLayouts[0]);

// The line chosen last, kept for the process lifetime.
int gLayoutLine = 0;

const DialogText kFormatTexts[] = {
    {0, 15170}, {1196, 15171}, {kFormatButton, 15172}, {IDOK, 15601}, {IDCANCEL, 15603},
};

// Takes trailing dots off the window's title ("Format..." is shown as "Format").
void dropTrailingDots(HWND window)
{
    char title[256];
    int length = GetWindowTextA(window, title, sizeof title);
    // An empty title and a failed read both give length 0, which must be tested before
    // title[length - 1] is read.
    if (length <= 0 || title[length - 1] != '.')
        return;
    // "Format..." shrinks from 9 characters to 6. The length test stops the loop when the title is
    // nothing but dots.
    while (length > 0 && title[length - 1] == '.')
        title[--length] = 0;
    SetWindowTextA(window, title);
}

// The Format button leaves the dialog open, so several diskettes can be formatted in one run.
// Cancel ends it with 0, which mfmtShowDiskFormatDialog can tell from the -1 of a dialog that
// could not be created.
INT_PTR CALLBACK formatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        mdlgSetTexts(dialog, kFormatTexts, sizeof kFormatTexts / sizeof kFormatTexts[0]);
        // Has to follow mdlgSetTexts, as it edits the title that is in the window at that moment.
        dropTrailingDots(dialog);
        HWND list = GetDlgItem(dialog, kLayoutList);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // Rows are added in table order because the selected line is later used directly as an
        // index into kLayouts. The list box must therefore not have a sorting style.
        for (int i = 0; i < kLayoutCount && kLayouts[i].name[0] != 0; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)kLayouts[i].name);
        // gLayoutLine starts at 0 and is changed only after a range check, so it names an existing
        // row.
        SendMessageA(list, LB_SETCURSEL, (WPARAM)gLayoutLine, 0);
        uiSetChildFonts(dialog, uiGetDialogFont());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case kFormatButton:
            mfmtFormatSelectedDisk(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Receive ----

const int kMachineList = 1245;
const int kPortList = 1246;
const int kMachineLabel = 1241;
const int kPortLabel = 1242;
const int kReceiveButton = 1244;
const UINT kReceiveAgainString = 18134;
const UINT kReceivedString = 18250;
const UINT kReceiveFailedString = 18252;
const UINT kReceivingString = 18143;
const UINT kTransferCaption = 18141;

const DialogText kReceiveTexts[] = {
    {0, 15210},
    {kMachineLabel, 15211},
    {kPortLabel, 15212},
    {IDC_PORT_SETTINGS, 15138},
    {kReceiveButton, 15213},
    {IDOK, 15601},
    {IDCANCEL, 15603},
};

// The number handed to the last receive; kept, not used.
int gReceiveNumber = 0;
// The count of receives in this process, for the names of the received files.
int gReceiveCounter = 0;
// The machine chosen in the receive dialog.
const MachineReceiveRow* gReceiveRow = nullptr;

// Nothing is received while this dialog is up. The Receive button only stores the chosen row in
// gReceiveRow and the port, then closes with IDOK; mfmtShowReceiveDialog does the transfer
// afterwards.
INT_PTR CALLBACK receiveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        mdlgSetTexts(dialog, kReceiveTexts, sizeof kReceiveTexts / sizeof kReceiveTexts[0]);
        HWND list = GetDlgItem(dialog, kMachineList);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // The table has no count here: a null row ends it. Lines and row numbers match, which the
        // Receive button relies on.
        for (int row = 0; mfmtReceiveRow(row); ++row)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)mfmtReceiveRow(row)->name);
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        comFillPortCombo(GetDlgItem(dialog, kPortList));
        uiSetChildFonts(dialog, uiGetDialogFont());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_PORT_SETTINGS:
            comConfigureSelected(GetDlgItem(dialog, kPortList));
            return TRUE;
        case kReceiveButton: {
            const int line = (int)SendDlgItemMessageA(dialog, kMachineList, LB_GETCURSEL, 0, 0);
            gReceiveRow = mfmtReceiveRow(line);
            // Without a row the dialog stays open, so IDOK is returned only with gReceiveRow set.
            if (!gReceiveRow)
                return TRUE;
            const int port = (int)SendDlgItemMessageA(dialog, kPortList, CB_GETCURSEL, 0, 0);
            // With no port selected CB_GETCURSEL gives -1, and the port set earlier stays in
            // force.
            if (port >= 0)
                comSetPortIndex(port);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        }
        break;
    }
    return FALSE;
}

} // namespace

int mfmtShowDiskFormatDialog(HWND parent)
{
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_FORMAT_MACHINE_DISK),
                                     parent, formatProc, 0);
    return result == -1 ? -1 : 0;
}

namespace
{

// The MS-DOS format of drive A:: a diskette image it is linked to becomes an empty DOS disk; a
// floppy device is formatted track by track. A failure says why.
void formatDriveA()
{
    char image[kMachinePathMax];
    if (mdiskDriveImage(0, image, sizeof image)) {
        msdosImageFormat(image);
    } else if (floppyFormatA() < 0) {
        // Drives count from 1 here but from 0 in mdiskDriveImage and mdiskMediaPresent, so 1 and 0
        // both mean A:.
        const int kind = mdiskDriveKind(1);
        // A readable medium on a drive of kind 350 is taken for a folder linked as A:, and on
        // another kind for a disk that is no floppy. Without a medium, kind 0 means there is no
        // drive, and the rest is reported as an I/O failure.
        mdiskFailBox(mdiskMediaPresent(0) ? (kind == 350 ? MDISK_MSG_FOLDER_NO_FORMAT : MDISK_MSG_NOT_FLOPPY)
                     : kind == 0          ? MDISK_MSG_NO_DRIVE
                                          : MDISK_MSG_IO_FAILED);
    }
}

} // namespace

int mfmtFormatSelectedDisk(HWND dialog)
{
    const int line = (int)SendDlgItemMessageA(dialog, kLayoutList, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when no line is selected.
    if (line < 0 || line >= kLayoutCount)
        return -1;
    gLayoutLine = line;
    HCURSOR cursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    char title[100];
    LoadStringBuf(kFormatTitleString, title, sizeof title);
    // Must precede the formatter, which gets its message texts and progress dialog through the
    // callbacks installed here. The title is copied, cut to 51 characters.
    mdiskHostBind(dialog, title);
    switch (kLayouts[line].key) {
    case 0:
        tajimaDiskFormat();
        break;
    case 1:
        fmcDiskFormat();
        break;
    case 2:
        fdrDiskFormat();
        break;
    case 3:
        zskDiskFormat();
        break;
    case 4:
    case 7:
        melcoDosFormat();
        break;
    case 5:
    case 8:
        melcoDiskFormat();
        break;
    case 10:
        plinzDiskFormat();
        break;
    case 12:
        formatDriveA();
        break;
    }
    // Closes a progress dialog still open, which enables this dialog again, and removes the
    // callbacks.
    mdiskHostUnbind();
    SetCursor(cursor);
    return 0;
}

int mfmtShowReceiveDialog(HWND parent, int number)
{
    gReceiveNumber = number;
    // Cleared so that a row chosen in an earlier run cannot be used again.
    gReceiveRow = nullptr;
    INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_RECEIVE_DESIGN), parent, receiveProc, 0);
    if (result != IDOK || !gReceiveRow)
        return -1;
    const MachineReceiveRow* row = gReceiveRow;

    // Received designs go to the designs data folder, never over an earlier receive.
    char folder[260];
    if (pathGetDesignFolder(folder) < 0 || folder[0] == 0)
        return -1;
    MachineJob job = {};
    if (mfmtNextReceiveName(folder, row->extension, &gReceiveCounter, job.streamPath,
                            (int)sizeof job.streamPath) < 0)
        return -1;
    // Copies the full size of machinePath, so streamPath must be no smaller. mcodecJobPath then
    // works from the filled job to give the name of the machine file.
    memcpy(job.machinePath, job.streamPath, sizeof job.machinePath);
    char machineFile[kMachinePathMax];
    if (mcodecJobPath(machineFile, sizeof machineFile, &job, row->extension) < 0)
        return -1;
    // Source of the zero header put in front of the received data; a row's headerBytes must not
    // exceed 512.
    static const unsigned char kZeros[512] = {};
    if (mfmtReceiveFile(parent, row->key, machineFile, row->headerBytes > 0 ? kZeros : nullptr,
                        row->headerBytes) != 1)
        return -1;
    // The machine file stays beside its stream; the user opens either from the folder.
    if (mcodecReadFile(row->codecType, &job) < 0)
        return -1;
    char format[200];
    LoadStringBuf(kReceivedString, format, sizeof format);
    char text[sizeof format + kMachinePathMax];
    // The string from the table is the format and must hold exactly one %s, for the path. The
    // buffer has room for both at full length.
    snprintf(text, sizeof text, format, machineFile);
    char caption[100];
    LoadStringBuf(15210, caption, sizeof caption);
    mdlgBox(text, caption, MB_OK | MB_ICONINFORMATION);
    return 0;
}

int mfmtReceiveFile(HWND dialog, int key, const char* path, const void* header, int headerSize)
{
    char port[16] = "COM2";
    comGetPortName(port);
    char text[200];
    LoadStringBuf(kReceivingString, text, sizeof text);
    // Set before serialReceive, which is handed the mdlgTransfer callbacks.
    mdlgTransferOwner(dialog);
    const int received =
        serialReceive(dialog, port, key, path, (const unsigned char*)header, headerSize, mdlgTransferPump,
                      mdlgTransferAgain, mdlgTransferBegin, mdlgTransferStep, mdlgTransferEnd, text);
    // Only 1 counts as success; every other result ends in 0.
    if (received == 1)
        return 1;
    // A failure names the port; a cancel was the user's own choice.
    if (!mdlgTransferCancelled()) {
        char format[200];
        LoadStringBuf(kReceiveFailedString, format, sizeof format);
        char message[sizeof format + sizeof port];
        snprintf(message, sizeof message, format, port);
        char caption[100];
        LoadStringBuf(kTransferCaption, caption, sizeof caption);
        mdlgBox(message, caption, MB_OK | MB_ICONERROR);
    }
    return 0;
}
