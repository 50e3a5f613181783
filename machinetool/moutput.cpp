// The machine output dialog: a plain dialog procedure on template 1130.
#include "machinetool/moutput.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "machine/design/mdesign.h"
#include "machine/mcodec.h"
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machine/mdiskdos.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mdiskmelco.h"
#include "machine/mdiskzsk.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine/mpath.h"
#include "machine/mstream.h"
#include "machinetool/mdiskhost.h"
#include "machinetool/mdlgtext.h"
#include "machinetool/mseriallink.h"
#include "output/pathext.h"
#include "platform/designoptions.h"
#include "platform/mfc/winapp.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"
#include "stitches/stitchstats.h"
#include "stitches/zuvotodud.h"

#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// The labels and group boxes, File to Port, each with its text among the strings that follow.
constexpr int kFirstLabel = 1131;
constexpr int kBrowse = 1141;
constexpr int kOutlineFirst = 1146;
constexpr int kPortCaption = 1147;
constexpr int kOutput = 1149;
constexpr int kFileName = 1150;
constexpr int kWidth = 1151;
constexpr int kHeight = 1152;
constexpr int kStitches = 1153;
constexpr int kChanges = 1154;
constexpr int kName = 1157;
constexpr int kStart = 1158;
constexpr int kCount = 1159;
constexpr int kFormats = 1160;
constexpr int kMachines = 1161;
constexpr int kPorts = 1162;
// The limit set on the name field, below the MAX_PATH buffers that read it back.
constexpr int kNameMax = 250;

constexpr int kTextEmptyName = 18145;
constexpr int kTextWritten = 18149;
constexpr int kTextSending = 18142;
constexpr int kTextSendingTape = 18144;
constexpr int kTextSendFailed = 18256;
constexpr int kTextBrowseOk = 18139;
constexpr int kTextBrowseTitle = 18140;
constexpr int kTextProgressTitle = 18148;
constexpr int kBrowseOkButton = 1; // the OK button of the save-file dialog

// Kept between openings.
int gMode = 0;
int gOutlineFirst = 0;
// An index into a list whose length depends on the mode, so initDialog puts it back to 0 when it
// lies past the end.
int gMachineIndex = 0;

// The open dialog's state.
struct OutputState {
    // Borrowed from the caller: freeState drops this pointer without freeing it, unlike record,
    // archive and summary.
    CDesignDoc* document = nullptr;
    DesignRecord* record = nullptr;
    MCFArchive* archive = nullptr;
    DesignSummary* summary = nullptr;
    int key = 0;
    // Looked up in archive and not freed on its own.
    MachineCodeSet* codeSet = nullptr;
    // The table row behind each line of the format list, filled below `lines`. It is indexed by
    // the selected line, so the combo box has to keep the order in which the lines were added.
    int rows[kMachineFormatCount] = {};
    int lines = 0;
};
OutputState gState;

const char* resourceText(int id, void*)
{
    // The buffer is static, so a text is good only until the next call.
    static char text[300];
    LoadStringBuf((UINT)id, text, sizeof text);
    return text;
}

void setItemString(HWND dialog, int item, UINT stringId)
{
    char text[300];
    if (LoadStringBuf(stringId, text, sizeof text) > 0)
        SetDlgItemTextA(dialog, item, text);
}

// The names of the code sets the machine list shows in a mode: in mode 1 no set of the formats
// that are not sent to a machine, in mode 2 the Plinz sets only.
bool listedInMode(const char* name, int mode)
{
    if (mode == 2)
        return lstrcmpiA(name, "Plinz") == 0;
    if (mode == 1) {
        static const char* const kNotSent[] = {"Plinz", "HUS", "SEW", "PEC", "PES", "KSM", "PCS", "PCM"};
        for (const char* n : kNotSent)
            if (lstrcmpiA(name, n) == 0)
                return false;
    }
    return true;
}

// The callback of mcfForEach, with the combo box handle as `user`. The filter reads gMode, so the
// mode has to be set before the dialog fills its list.
int addMachine(MachineCodeSet* set, void* user)
{
    HWND list = (HWND)user;
    const char* name = set != nullptr ? set->name : nullptr;
    if (name != nullptr && listedInMode(name, gMode))
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name);
    return 1;
}

// One line of the format list for the table row.
void addFormatLine(HWND list, int row, const char* text)
{
    // rows has one slot per table row; a further line would be written past its end.
    if (gState.lines >= kMachineFormatCount)
        return;
    const LRESULT line = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
    if (line < 0)
        return;
    SendMessageA(list, CB_SETITEMDATA, (WPARAM)line, (LPARAM)row);
    // Counted only after the combo box has taken the line, so that rows and the list stay in step.
    gState.rows[gState.lines++] = row;
}

// Keys are not row indexes, so the table is searched; -1 means no row. fillFormats relies on keys
// 0, 1, 3, 8 and 10 being in the table.
int rowOfKey(int key)
{
    for (int row = 0; row < kMachineFormatCount; row++)
        if (MachineFormats[row].key == key)
            return row;
    return -1;
}

// Fills the format list for gMode and shows either the browse button or the port controls. The
// machine list has to be filled before this runs, because mode 1 edits it.
void fillFormats(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kFormats);
    gState.lines = 0;
    char line[64];
    if (gMode == 0) {
        for (int row = 0; row < kMachineFormatCount; row++) {
            const MachineFormatInfo& f = MachineFormats[row];
            // writeForMachine has no case for these two keys and would answer -1.
            if (f.key == 6 || f.key == 9)
                continue;
            snprintf(line, sizeof line, "%s(*.%s)", f.name, f.extension);
            addFormatLine(list, row, line);
        }
    } else if (gMode == 1) {
        // The machines with a tape reader, in the table's order.
        addFormatLine(list, rowOfKey(0), MachineFormats[rowOfKey(0)].name);
        addFormatLine(list, rowOfKey(1), "Barudan");
        addFormatLine(list, rowOfKey(3), MachineFormats[rowOfKey(3)].name);
        addFormatLine(list, rowOfKey(8), "Melco EXP");
        // Plinz is sent in mode 2 only.
        HWND machines = GetDlgItem(dialog, kMachines);
        const LRESULT plinz = SendMessageA(machines, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Plinz");
        if (plinz > 0)
            SendMessageA(machines, CB_DELETESTRING, (WPARAM)plinz, 0);
    } else {
        addFormatLine(list, rowOfKey(10), MachineFormats[rowOfKey(10)].name);
    }
    const bool ports = gMode != 0;
    if (ports)
        comFillPortCombo(GetDlgItem(dialog, kPorts));
    ShowWindow(GetDlgItem(dialog, kBrowse), ports ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, kPortCaption), ports ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kPorts), ports ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_PORT_SETTINGS), ports ? SW_SHOW : SW_HIDE);

    // The drop-down as wide as the widest line.
    HDC dc = GetDC(list);
    // The text is measured in the list's own font; a fresh device context has the system font
    // selected and would give other widths.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0));
    int widest = 0;
    for (int i = 0; i < gState.lines; i++) {
        char text[64] = "";
        SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
        if (size.cx > widest)
            widest = size.cx;
    }
    // The former font goes back first, because the list's font must not stay selected in a device
    // context that is released.
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    widest -= 10;
    SendMessageA(list, CB_SETDROPPEDWIDTH, (WPARAM)(widest < 10 ? 10 : widest), 0);
}

// Makes the selected machine the code set of the next output and remembers its index. It runs for
// the user's choice and also from onFormatSelected, where it replaces the format's set by the one
// found under the list's name.
void onMachineSelected(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kMachines);
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    gMachineIndex = (int)index;
    char name[128] = "";
    // CB_GETLBTEXT takes no buffer size, so the length is asked for first. A name of 128
    // characters or more is not fetched, and the lookup then runs with an empty name.
    if (SendMessageA(list, CB_GETLBTEXTLEN, (WPARAM)index, 0) < (LRESULT)sizeof name)
        SendMessageA(list, CB_GETLBTEXT, (WPARAM)index, (LPARAM)name);
    gState.codeSet = mcfFind(gState.archive, name);
}

// Derives the format key, the code set and the enabled controls from the selected line.
// mfmtDoOutput and mfmtBrowseMachineFile work from the key stored here, so this has to run after
// each change of the format list.
void onFormatSelected(HWND dialog)
{
    if (gState.lines == 0)
        return;
    LRESULT line = SendDlgItemMessageA(dialog, kFormats, CB_GETCURSEL, 0, 0);
    // No selection counts as the first line, and an index past the end is cut to the last one, so
    // only the filled part of rows is read.
    if (line < 0)
        line = 0;
    if (line >= gState.lines)
        line = gState.lines - 1;
    const MachineFormatInfo& row = MachineFormats[gState.rows[line]];
    gState.key = row.key;
    EnableWindow(GetDlgItem(dialog, kBrowse), (row.flags & MFMT_FLAG_DISK) == 0);
    gState.codeSet = mfmtCodeSetFor(gState.archive, row.key);
    if (gState.codeSet != nullptr) {
        // The format's own set is selected where the mode lists it. A set that is not listed stays
        // in codeSet and leaves the list's selection alone.
        const LRESULT index = SendDlgItemMessageA(dialog, kMachines, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                                  (LPARAM)gState.codeSet->name);
        if (index >= 0) {
            SendDlgItemMessageA(dialog, kMachines, CB_SETCURSEL, (WPARAM)index, 0);
            onMachineSelected(dialog);
        }
    }
    EnableWindow(GetDlgItem(dialog, kMachines), gMode != 2 && (row.flags & MFMT_FLAG_CND) == 0);
}

// The file name part after the last backslash, without its extension.
void designName(const char* path, char* out, size_t size)
{
    const char* slash = strrchr(path, '\\');
    // The folder is cut off before the dot is looked for, so a dot in a folder name does not
    // count: "C:\a.b\rose" gives "rose", and "C:\a\rose.v2.dst" gives "rose.v2".
    snprintf(out, size, "%s", slash != nullptr ? slash + 1 : path);
    if (char* dot = strrchr(out, '.'))
        *dot = 0;
}

// Fills the controls in an order that matters: the machine list first, then the formats, then the
// format's effect on both. Returns false when there is no stitch summary, and outputProc then ends
// the dialog with -1.
bool initDialog(HWND dialog)
{
    // Control and string numbers run in step: 1131 takes string 15121 and 1147 takes 15137.
    for (int item = kFirstLabel; item <= kPortCaption; item++)
        setItemString(dialog, item, (UINT)(15121 + item - kFirstLabel));
    setItemString(dialog, IDC_PORT_SETTINGS, 15138);
    setItemString(dialog, kOutput, 15139);
    setItemString(dialog, IDOK, 15601);
    setItemString(dialog, IDCANCEL, 15603);
    char caption[300];
    // Each mode has its own caption, from 15140 for mode 0 to 15142 for mode 2.
    LoadStringBuf((UINT)(15140 + gMode), caption, sizeof caption);
    SetWindowTextA(dialog, caption);
    uiSetChildFonts(dialog, uiGetDialogFont());

    HWND machines = GetDlgItem(dialog, kMachines);
    mcfForEach(gState.archive, addMachine, machines);
    const LRESULT machineCount = SendMessageA(machines, CB_GETCOUNT, 0, 0);
    if (gMachineIndex < 0 || gMachineIndex >= machineCount)
        gMachineIndex = 0;
    SendMessageA(machines, CB_SETCURSEL, (WPARAM)gMachineIndex, 0);

    fillFormats(dialog);
    SendDlgItemMessageA(dialog, kFormats, CB_SETCURSEL, 0, 0);
    // Called directly, because CB_SETCURSEL sends the dialog no CBN_SELCHANGE.
    onFormatSelected(dialog);
    // The box shows the flag kept from the last opening.
    CheckDlgButton(dialog, kOutlineFirst, gOutlineFirst ? BST_CHECKED : BST_UNCHECKED);

    char file[kDsgTextSize] = "";
    gState.document->GetDesignFileName(file);
    SetDlgItemTextA(dialog, kFileName, file);
    float width = 0, height = 0;
    dsgGetDesignSize(gState.document->GetDesignData(), &width, &height);
    // The divisor turns millimetres into inches: a width of 50.8 is shown as 2.00.
    const double unit = optIsInchUnit() ? 25.4 : 1.0;
    char number[64];
    snprintf(number, sizeof number, "%-6.2f", width / unit);
    SetDlgItemTextA(dialog, kWidth, number);
    snprintf(number, sizeof number, "%-6.2f", height / unit);
    SetDlgItemTextA(dialog, kHeight, number);
    gState.summary = stitchBuildDesignSummary(gState.document->GetStiList());
    if (gState.summary == nullptr)
        return false;
    // The total fills both the stitch field and the count, and the start is 1, so an output with
    // untouched fields covers the whole design. mfmtDoOutput reads the three numbers back from the
    // controls.
    snprintf(number, sizeof number, "%ld", (long)gState.summary->total);
    SetDlgItemTextA(dialog, kStitches, number);
    SetDlgItemTextA(dialog, kCount, number);
    snprintf(number, sizeof number, "%ld", (long)gState.summary->changes);
    SetDlgItemTextA(dialog, kChanges, number);
    SetDlgItemTextA(dialog, kStart, "1");

    char name[kNameMax + 1];
    designName(file, name, sizeof name);
    SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kNameMax, 0);
    SetDlgItemTextA(dialog, kName, name);
    // The whole name is selected, so that typing replaces it.
    SendDlgItemMessageA(dialog, kName, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, kName));
    return true;
}

// The trimmed name of 1157, written back.
void readName(HWND dialog, char* name, int size)
{
    GetDlgItemTextA(dialog, kName, name, size);
    mfmtTrimText(name);
    // The field then shows the name that is really used, without the trimmed characters.
    SetDlgItemTextA(dialog, kName, name);
}

void onBrowse(HWND dialog)
{
    char name[MAX_PATH];
    readName(dialog, name, sizeof name);
    // Any other answer leaves the trimmed name in the field.
    if (mfmtBrowseMachineFile(dialog, name) == 0)
        SetDlgItemTextA(dialog, kName, name);
    SendDlgItemMessageA(dialog, kName, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, kName));
}

// The browse dialog's hook: the OK button says what it does.
UINT_PTR CALLBACK browseHook(HWND hook, UINT message, WPARAM, LPARAM)
{
    // With OFN_EXPLORER the hook gets a child window of the file dialog, so the OK button has to
    // be looked up in its parent.
    if (message == WM_INITDIALOG) {
        char text[100];
        if (LoadStringBuf(kTextBrowseOk, text, sizeof text) > 0)
            SetDlgItemTextA(GetParent(hook), kBrowseOkButton, text);
    }
    return 0;
}

// Frees what the dialog owns. The reset to a fresh OutputState leaves no pointer behind that a
// second call could free again, and it also clears the line count.
void freeState()
{
    designFree(gState.record);
    mcfFree(gState.archive);
    std::free(gState.summary);
    gState = OutputState();
}

INT_PTR CALLBACK outputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // The -1 comes back from DialogBoxParamA and becomes the result of mfmtShowOutputDialog.
        if (!initDialog(dialog))
            EndDialog(dialog, -1);
        return FALSE; // the focus is on the name
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kFormats:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                onFormatSelected(dialog);
            return TRUE;
        case kMachines:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                onMachineSelected(dialog);
            return TRUE;
        case kBrowse:
            if (gMode == 0)
                onBrowse(dialog);
            return TRUE;
        case IDC_PORT_SETTINGS:
            comConfigureSelected(GetDlgItem(dialog, kPorts));
            return TRUE;
        case kOutlineFirst:
            // Copied at each click, because mfmtDoOutput reads the global and not the box.
            gOutlineFirst = IsDlgButtonChecked(dialog, kOutlineFirst) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case kOutput:
            // The dialog stays open after an output, so the user can change the choice and write
            // again; IDCANCEL closes it.
            mfmtDoOutput(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return TRUE; // IDOK (Enter) among them: only the output button writes
        }
    default:
        return FALSE;
    }
}

// The disk or file writer of mode 0 for the key.
int writeForMachine(int key, MachineJob* job)
{
    // The writer's own result is handed on; mfmtDoOutput takes 0 as written and also passes the
    // value to mfmtPfaffRefusalText. Keys without a case give -1.
    switch (key) {
    case 0:
        return tajimaDiskWrite(job);
    case 1:
        return fmcDiskWrite(job);
    case 2:
        return fdrDiskWrite(job);
    case 3:
        return zskDiskWrite(job);
    case 4:
    case 7:
        // One writer serves both keys and tells them apart by cndFlag, which has to be set before
        // the call: 1 for key 4, 0 for key 7. Keys 5 and 8 share their writer in the same way.
        job->cndFlag = key == 4 ? 1 : 0;
        return melcoDosWrite(job);
    case 5:
    case 8:
        job->cndFlag = key == 5 ? 1 : 0;
        return melcoDiskWrite(job);
    case 10:
        return plinzDiskWrite(job);
    case 11:
        return mcodecWriteHus(job);
    case 12:
        return mcodecWriteSew(job);
    case 13:
        return mcodecWritePec(job);
    case 14:
        return mcodecWritePes(job);
    case 15:
        return mcodecWriteKsm(job);
    case 16:
        return mcodecWritePcs(job);
    case 17:
        return mcodecWritePcm(job);
    default:
        return -1;
    }
}

// The send of the port chosen in the dialog: the banner send (mode 1) or the plain send (mode 2)
// with its progress text. 0 when sent; 1 otherwise, with an error box naming the port unless the
// user cancelled.
int sendFile(HWND dialog, const char* path, long headerBytes, int key, int number, bool plain)
{
    const LRESULT index = SendDlgItemMessageA(dialog, kPorts, CB_GETCURSEL, 0, 0);
    // Without a selection the port chosen before stays in force.
    if (index >= 0)
        comSetPortIndex((int)index);
    char port[16] = "COM2";
    // comGetPortName copies 16 bytes, so the buffer must not be smaller. The name is needed for
    // the error box as well as for the transfer.
    comGetPortName(port);
    char text[200];
    LoadStringBuf(plain ? kTextSendingTape : kTextSending, text, sizeof text);
    HCURSOR cursor = SetCursor(LoadCursor(NULL, IDC_WAIT));
    // Clears the cancel mark of an earlier transfer, which would otherwise suppress the error box
    // below.
    mdlgTransferOwner(dialog);
    // `text` travels as the user pointer to mdlgTransferBegin, so it has to live until the
    // transfer returns. Both functions give 1 only for a complete send.
    const int sent = plain ? serialSendPlain(dialog, port, path, headerBytes, key, number, mdlgTransferPump,
                                             mdlgTransferBegin, mdlgTransferStep, mdlgTransferEnd, text)
                           : serialSend(dialog, port, path, headerBytes, key, number, mdlgTransferPump,
                                        mdlgTransferBegin, mdlgTransferStep, mdlgTransferEnd, text);
    SetCursor(cursor);
    if (sent == 1)
        return 0;
    if (!mdlgTransferCancelled()) {
        char format[200], message[sizeof format + sizeof port], caption[100];
        LoadStringBuf(kTextSendFailed, format, sizeof format);
        // The string from the table is itself the format, so it has to take exactly one string
        // argument, the port name.
        snprintf(message, sizeof message, format, port);
        LoadStringBuf(MFMT_TEXT_CAPTION, caption, sizeof caption);
        mdlgBox(message, caption, MB_OK | MB_ICONERROR);
    }
    return 1;
}

// Modes 1 and 2: the stream converted into the file that goes to the machine, which is sent and
// deleted. A conversion that fails sends nothing. 0 when sent, -1 otherwise.
int convertAndSend(HWND dialog, int key, MachineJob* job, int number)
{
    // One row for each mode and format that can be sent; a pair without a row gives -1.
    // headerBytes is the offset at which sending starts: a .dst file of 2512 bytes goes out as
    // 2000 bytes, in 25 chunks of 80.
    const struct {
        int mode, key;
        const char* ext;
        long headerBytes;
    } kSent[] = {{1, 0, "dst", 512}, {1, 1, "wrk", 0}, {1, 3, "wrk", 0}, {1, 8, "exp", 0}, {2, 10, "plz", 0}};
    for (const auto& s : kSent) {
        if (s.mode != gMode || s.key != key)
            continue;
        char sent[kMachinePathMax + 8];
        // The path is the stream's with the format's extension, so the file lies in the same work
        // folder. It has to agree with the name under which mcodecWriteFile writes.
        if (mpathJoin(sent, sizeof sent, nullptr, job->streamPath, s.ext) != 0)
            return -1;
        int result = -1;
        if (mcodecWriteFile(mfmtCodecType(key), job) < 0)
            mfmtShowBox(MFMT_TEXT_NOT_WRITTEN, MDISK_BOX_ICONERROR);
        else if ((gMode == 2 ? mfmtSendTape : mfmtSendToPort)(dialog, sent, s.headerBytes, key, number) == 0)
            result = 0;
        // Removed after a failed conversion or send too, so that no machine file stays in the work
        // folder.
        pathfileRemove(sent);
        return result;
    }
    return -1;
}

} // namespace

int mfmtSendToPort(HWND dialog, const char* path, long headerBytes, int key, int total)
{
    return sendFile(dialog, path, headerBytes, key, total, false);
}

int mfmtSendTape(HWND dialog, const char* path, long headerBytes, int key, int total)
{
    return sendFile(dialog, path, headerBytes, key, total, true);
}

// To be called before the dialog opens. The open dialog reads gMode as well, so a change during
// that time would separate the filled lists from the way the output takes.
int mfmtSetOutputMode(int mode)
{
    gMode = mode >= 0 && mode <= 2 ? mode : 0;
    return 0;
}

int mfmtListCount()
{
    return gState.lines;
}

int mfmtShowOutputDialog(HWND parent, CDesignDoc* document)
{
    if (document == nullptr)
        return -1;
    // Drops whatever an earlier opening left, including the line count kept for mfmtListCount.
    freeState();
    gState.document = document;
    char programFolder[MAX_PATH] = "";
    appProgramFilePath("", programFolder, sizeof programFolder);
    mfmtSetTextLoader(resourceText, nullptr);
    // The archive is loaded only once the design record exists; when either is missing, freeState
    // releases the part that was made.
    if (!convDocToDesignRecord(document, &gState.record) || gState.record == nullptr ||
        (gState.archive = mcfLoadSystem(programFolder)) == nullptr) {
        freeState();
        return -1;
    }
    const INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_MACHINE_OUTPUT), parent, outputProc, 0);
    // The count is carried over the reset, so that mfmtListCount can still answer after the dialog
    // has closed.
    const int lines = gState.lines;
    freeState();
    gState.lines = lines;
    return result == -1 ? -1 : 0;
}

int mfmtBrowseMachineFile(HWND dialog, char* name)
{
    // The key is the one onFormatSelected stored last, so the dialog's format decides the filter
    // and the extension.
    const MachineFormatInfo* row = mfmtFind(gState.key);
    if (row == nullptr || name == nullptr)
        return -1;
    char filter[128];
    const int length = snprintf(filter, sizeof filter, "%s Files(*.%s)", row->name, row->extension);
    // The filter is a description and a pattern, each ended by a null, with one more null after
    // the pair. For a name X and the extension dst, "X Files(*.dst)" has 14 characters, so "*.dst"
    // starts at index 15, its null is at 20 and the closing null at 21.
    snprintf(filter + length + 1, sizeof filter - length - 1, "*.%s", row->extension);
    filter[length + 1 + strlen(filter + length + 1) + 1] = 0;
    char title[100] = "";
    LoadStringBuf(kTextBrowseTitle, title, sizeof title);
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s", name);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_LONGNAMES | OFN_EXPLORER |
                OFN_ENABLEHOOK;
    ofn.lpfnHook = browseHook;
    // False comes for a cancel and for a failure of the dialog alike; both leave the caller's name
    // as it was.
    if (!GetSaveFileNameA(&ofn))
        return 1;
    // The user may have typed another extension or none, so the format's own is put on the result.
    if (pathSetExtension(path, sizeof path, row->extension) != 0)
        return 1;
    snprintf(name, MAX_PATH, "%s", path);
    return 0;
}

// Writes in two stages: mstreamWrite turns the design record into a stream file in a work folder,
// then a writer chosen by mode and key turns the stream into the machine file, the disk or the
// serial data. It needs the state filled by mfmtShowOutputDialog and the current choice set by
// onFormatSelected and onMachineSelected.
int mfmtDoOutput(HWND dialog)
{
    char number[32];
    GetDlgItemTextA(dialog, kStart, number, sizeof number);
    // atoi gives 0 for an empty field or one that does not start with a number.
    const int start = atoi(number);
    GetDlgItemTextA(dialog, kCount, number, sizeof number);
    const int count = atoi(number);
    GetDlgItemTextA(dialog, kStitches, number, sizeof number);
    const int total = atoi(number);
    char name[MAX_PATH];
    readName(dialog, name, sizeof name);
    // A name without a file name part (a folder) counts as empty.
    char machine[kMachinePathMax], folder[kMachinePathMax], base[kMachinePathMax];
    if (name[0] == 0 || mpathSplit(name, folder, sizeof folder, base, sizeof base, nullptr, 0) != 0 ||
        base[0] == 0) {
        mfmtShowBox(kTextEmptyName, MDISK_BOX_ICONERROR);
        SetFocus(GetDlgItem(dialog, kName));
        return -1;
    }
    // The stream is named after the design, in a private work folder of the temporary folder: the
    // file sent to a machine takes its name, which the machine's banner shows, and two outputs
    // never share a stream.
    char work[kMachinePathMax], stream[kMachinePathMax], streamFile[kMachinePathMax + 8];
    // The folder is created last in this test, so a failure here has nothing to remove.
    if (mpathJoin(machine, sizeof machine, folder, base, nullptr) != 0 ||
        tempfileFolderNew(work, sizeof work, "zvout") != 0)
        return -1;
    if (mpathJoin(stream, sizeof stream, work, base, nullptr) != 0 ||
        mpathJoin(streamFile, sizeof streamFile, nullptr, stream, "tap") != 0) {
        // Once the work folder exists, each way out has to remove it.
        tempfileFolderRemove(work);
        return -1;
    }
    HCURSOR cursor = SetCursor(LoadCursor(NULL, IDC_WAIT));

    int error = 0;
    if (!mstreamWrite(gState.record, streamFile, gState.key, gState.codeSet, start, count, gOutlineFirst,
                      &error)) {
        // Codes 27 and 28 have a text of their own; for any failure the folder is removed and the
        // cursor put back.
        if (error == 27 || error == 28)
            mfmtShowBox(error == 27 ? MFMT_TEXT_CND_WIDE : MFMT_TEXT_CND_HIGH, MDISK_BOX_ICONERROR);
        tempfileFolderRemove(work);
        SetCursor(cursor);
        return -1;
    }
    MachineJob job;
    // The size counts changes + 1 entries after the header: 3 changes give the header and 4
    // entries.
    const int summarySize =
        (int)sizeof(DesignSummary) + (gState.summary->changes + 1) * (int)sizeof(DesignSummaryEntry);
    int result = -1;
    // The job gets the stream's path without "tap", so that other extensions can be joined to it.
    // When the job cannot be filled, result stays -1 and the clean-up below still runs.
    if (mfmtFillJob(&job, stream, machine, gState.document->GetDesignData(), gState.summary, summarySize,
                    gState.document->GetColorTable()) == 0) {
        mfmtTakeSewnRuns(&job, gState.document->GetColorTable());
        char title[100] = "";
        LoadStringBuf(kTextProgressTitle, title, sizeof title);
        // The binding names this dialog as the owner of the progress window, so it is held only
        // while the writer runs and is removed below whatever the result.
        mdiskHostBind(dialog, title);
        if (gMode == 0) {
            result = writeForMachine(gState.key, &job);
            // A value other than 0 is the number of the refusal's text; 0 shows no box.
            if (const int pfaff = mfmtPfaffRefusalText(gState.key, result))
                mfmtShowBox(pfaff, MDISK_BOX_ICONERROR);
        } else {
            // The number handed on is the total from the stitch field, not the count to be
            // written; serialSend puts it into the banners.
            result = convertAndSend(dialog, gState.key, &job, total);
        }
        mdiskHostUnbind();
    }
    tempfileFolderRemove(work);
    SetCursor(cursor);
    // The result decides only whether the success box appears. The return value 0 says that the
    // output ran, not that it was written.
    if (result == 0)
        mfmtShowBox(kTextWritten, MDISK_BOX_ICONINFO);
    return 0;
}
