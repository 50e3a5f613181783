// The machine code-set editor and its add-machine dialog.
#include "machinetool/mcodesetdialog.h"
#include "machine/mcodeset.h"
#include "machine/mformat.h"
#include "machine/mpath.h"
#include "machinetool/mdlgtext.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "platform/mfc/winapp.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Edits the machine code sets kept in "Sysfltr.ftr": the user picks a machine, then one of its
// codes, and changes that code's expansion as text. Opening the editor loads the current and the
// built-in machines into globals that both dialog procedures share. The text goes back into the
// selected code through mcfStoreEditedCode before the selection moves, so gCode has to match the
// text on screen. The add dialog copies a machine straight into the open archive and passes its
// name back in gLastAdded. Destroying the editor window writes the archive and frees everything.
const int kAddButton = 1392;
const int kDeleteButton = 1393;
const int kMachineList = 1397;
const int kCodeList = 1398;
const int kExpansion = 1399;
// Longest expansion that can be typed; mcfStoreEditedCode sizes its buffer from it.
const int kExpansionMax = 250;

const int kFromCurrent = 1378;
const int kFromBuiltIn = 1379;
const int kNewName = 1380;
const int kCurrentList = 1381;
const int kBuiltInList = 1382;
const int kNewNameMax = 30;

const UINT kEditorCaption = 15350;
const UINT kNoNameString = 18135;
const UINT kNameUsedString = 18136;
const UINT kDeleteString = 18137;
const UINT kDeleteCaption = 18138;
const UINT kErrorCaption = 18108;
const UINT kWriteFailedString = 18251;

const DialogText kEditorTexts[] = {
    {0, kEditorCaption}, {1391, 15351}, {1392, 15352}, {1393, 15353},     {1394, 15354},
    {1395, 15355},       {1396, 15356}, {IDOK, 15601}, {IDCANCEL, 15603},
};
const DialogText kAddTexts[] = {
    {0, 15340}, {1376, 15341}, {1377, 15342}, {1378, 15343}, {1379, 15344}, {IDOK, 15601}, {IDCANCEL, 15602},
};

// The editor's state: one editor at a time.
MCFArchive* gSystem = nullptr;   // the machines being edited, "Sysfltr.ftr"
MCFArchive* gDefaults = nullptr; // the built-in machines
// Points into gSystem, as gCode does, so both are cleared before a machine is removed and when the
// archives are freed.
MachineCodeSet* gSet = nullptr;  // the machine selected
MachineCode* gCode = nullptr;    // the code whose expansion is in the text
char gLastAdded[50];             // the name of the machine added last
char gArchivePath[kMachinePathMax];
// The add dialog's source, kept between openings: the built-in machines, else the current ones.
bool gFromBuiltInSource = false;

int addSetName(MachineCodeSet* set, void* list)
{
    SendMessageA((HWND)list, LB_ADDSTRING, 0, (LPARAM)set->name);
    return 1;
}

void fillMachines(HWND list, MCFArchive* archive)
{
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    mcfForEach(archive, addSetName, list);
}

// The text of a list line (at most `size` - 1 characters); empty for none.
void lineText(HWND list, int line, char* text, int size)
{
    text[0] = 0;
    if (line < 0)
        return;
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)line, 0);
    if (length == LB_ERR)
        return;
    // LB_GETTEXT takes no buffer size, so the line is read into a block that fits it and then cut
    // for the caller: a line of 60 characters read with a size of 50 gives the first 49.
    char* buffer = (char*)calloc((size_t)length + 1, 1);
    if (!buffer)
        return;
    SendMessageA(list, LB_GETTEXT, (WPARAM)line, (LPARAM)buffer);
    snprintf(text, (size_t)size, "%s", buffer);
    free(buffer);
}

void selectCode(HWND dialog);

int addCodeText(MachineCode* code, void* list)
{
    char text[80];
    mcsItemText(&code->key, text);
    SendMessageA((HWND)list, LB_ADDSTRING, 0, (LPARAM)text);
    return 1;
}

// Expects gCode to be null. selectCode first stores the text into whatever code gCode names, and
// after a deletion that code would belong to a removed machine.
void selectMachine(HWND dialog)
{
    gSet = nullptr;
    HWND codes = GetDlgItem(dialog, kCodeList);
    SendMessageA(codes, LB_RESETCONTENT, 0, 0);
    HWND machines = GetDlgItem(dialog, kMachineList);
    char name[128];
    lineText(machines, (int)SendMessageA(machines, LB_GETCURSEL, 0, 0), name, sizeof name);
    gSet = mcfFind(gSystem, name);
    mcsForEachCode(gSet, addCodeText, codes);
    if (SendMessageA(codes, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageA(codes, LB_SETCURSEL, 0, 0);
        selectCode(dialog);
    }
}

void selectCode(HWND dialog)
{
    // The store must come before the field is cleared. An empty field is not stored, so clearing
    // first would lose the edit.
    mcfStoreEditedCode(dialog);
    gCode = nullptr;
    SetDlgItemTextA(dialog, kExpansion, "");
    const int line = (int)SendDlgItemMessageA(dialog, kCodeList, LB_GETCURSEL, 0, 0);
    // The line number serves as the code's index, so the list must keep the order in which
    // mcsForEachCode added the codes.
    gCode = line >= 0 ? mcsCodeAt(gSet, line) : nullptr;
    if (!gCode)
        return;
    char* text = nullptr;
    int length = 0;
    // The text is allocated for the caller and freed here once the field has its copy.
    if (mcsItemListText(gCode->items, &text, &length) == 0) {
        SetDlgItemTextA(dialog, kExpansion, text);
        free(text);
    }
    HWND edit = GetDlgItem(dialog, kExpansion);
    SetFocus(edit);
    // 0 to -1 selects the whole text, so typing replaces the expansion.
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

void deleteMachine(HWND dialog)
{
    HWND machines = GetDlgItem(dialog, kMachineList);
    const int count = (int)SendMessageA(machines, LB_GETCOUNT, 0, 0);
    if (count <= 0) {
        MessageBeep(0);
        return;
    }
    const int line = (int)SendMessageA(machines, LB_GETCURSEL, 0, 0);
    char name[128];
    lineText(machines, line, name, sizeof name);
    if (name[0] == 0)
        return;
    // MB_DEFBUTTON2 makes No the default button; any answer but Yes keeps the machine.
    if (mdlgBoxId(kDeleteString, kDeleteCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Cleared before the removal, so the later selectMachine does not store text into a code that
    // is gone.
    gCode = nullptr;
    gSet = nullptr;
    mcfRemove(gSystem, name);
    SendMessageA(machines, LB_DELETESTRING, (WPARAM)line, 0);
    const int left = count - 1;
    if (left == 0) {
        SendDlgItemMessageA(dialog, kCodeList, LB_RESETCONTENT, 0, 0);
        SetDlgItemTextA(dialog, kExpansion, "");
        return;
    }
    int next = line < left - 2 ? line + 1 : line - 1;
    if (next < 0)
        next = 0;
    if (next > left - 1)
        next = left - 1;
    SendMessageA(machines, LB_SETCURSEL, (WPARAM)next, 0);
    selectMachine(dialog);
}

void addMachine(HWND dialog)
{
    // Stored before the add dialog opens, so a copy of the machine being edited includes the text
    // still in the field.
    mcfStoreEditedCode(dialog);
    if (mcfShowAddMachine(dialog) != 0 || gLastAdded[0] == 0)
        return;
    // The text is already stored, and selectMachine needs gCode to be null.
    gCode = nullptr;
    HWND machines = GetDlgItem(dialog, kMachineList);
    fillMachines(machines, gSystem);
    // LB_FINDSTRING matches beginnings of lines. acceptAdd refuses a name that begins an existing
    // one, so the match is the new machine; -1 searches from the top.
    const int line = (int)SendMessageA(machines, LB_FINDSTRING, (WPARAM)-1, (LPARAM)gLastAdded);
    if (line != LB_ERR) {
        SendMessageA(machines, LB_SETCURSEL, (WPARAM)line, 0);
        selectMachine(dialog);
    }
}

// Writes the archive back; a failure is told, the old file then stays.
void writeArchive()
{
    if (mcfWrite(gSystem, gArchivePath) == 0)
        return;
    char format[200];
    LoadStringBuf(kWriteFailedString, format, sizeof format);
    char text[sizeof format + kMachinePathMax];
    // The loaded string is itself the format and gets the path as its one argument, so it may hold
    // a single %s and no other conversion.
    snprintf(text, sizeof text, format, gArchivePath);
    char caption[100];
    LoadStringBuf(kEditorCaption, caption, sizeof caption);
    mdlgBox(text, caption, MB_OK | MB_ICONERROR);
}

// Leaves gSystem null, which WM_DESTROY takes as having nothing to write.
void freeArchives()
{
    gSet = nullptr;
    gCode = nullptr;
    mcfFree(gSystem);
    mcfFree(gDefaults);
    gSystem = nullptr;
    gDefaults = nullptr;
}

// May fail with gDefaults already allocated, so the caller has to run freeArchives on false. It
// also sets gArchivePath, which writeArchive needs later.
bool openArchives()
{
    char folder[260];
    if (pathGetProgramFolder(folder, sizeof folder) < 0 ||
        mpathJoin(gArchivePath, sizeof gArchivePath, folder, "Sysfltr.ftr", nullptr) < 0)
        return false;
    gDefaults = mcfNew("Default MCFArchive");
    if (!gDefaults || mcfLoadDefaults(gDefaults) != 0)
        return false;
    // An unreadable file is kept as "Sysfltr.bak" and the built-in machines take its place.
    gSystem = mcfLoadSystem(folder);
    return gSystem != nullptr;
}

INT_PTR CALLBACK editorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        mdlgSetTexts(dialog, kEditorTexts, sizeof kEditorTexts / sizeof kEditorTexts[0]);
        uiSetChildFonts(dialog, uiGetDialogFont());
        if (!openArchives()) {
            freeArchives();
            EndDialog(dialog, -1);
            return TRUE;
        }
        SendDlgItemMessageA(dialog, kExpansion, EM_LIMITTEXT, kExpansionMax, 0);
        SendDlgItemMessageA(dialog, kCodeList, LB_RESETCONTENT, 0, 0);
        SetDlgItemTextA(dialog, kExpansion, "");
        HWND machines = GetDlgItem(dialog, kMachineList);
        fillMachines(machines, gSystem);
        if (SendMessageA(machines, LB_GETCOUNT, 0, 0) > 0) {
            SendMessageA(machines, LB_SETCURSEL, 0, 0);
            selectMachine(dialog);
            return FALSE; // the focus is on the expansion
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            // Cancelling the editor keeps the edits: the text is stored here and WM_DESTROY then
            // writes the archive.
            mcfStoreEditedCode(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        case kMachineList:
            // This arrives after the list has moved to the new line, while gCode still names the
            // old code, so the old text can be stored. Setting the selection by message does not
            // send it, which is why other places call selectMachine themselves.
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                mcfStoreEditedCode(dialog);
                gCode = nullptr;
                selectMachine(dialog);
            }
            return TRUE;
        case kCodeList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                selectCode(dialog);
            return TRUE;
        case kDeleteButton:
            deleteMachine(dialog);
            return TRUE;
        case kAddButton:
            addMachine(dialog);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // Null when opening failed, and then no file is written.
        if (gSystem) {
            writeArchive();
            freeArchives();
        }
        break;
    }
    return FALSE;
}

// ---- Add machine ----

void chooseSource(HWND dialog, bool builtIn)
{
    gFromBuiltInSource = builtIn;
    CheckDlgButton(dialog, kFromBuiltIn, builtIn ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kFromCurrent, builtIn ? BST_UNCHECKED : BST_CHECKED);
    // Only the list of the chosen source can be used; acceptAdd reads its selection.
    EnableWindow(GetDlgItem(dialog, kBuiltInList), builtIn);
    EnableWindow(GetDlgItem(dialog, kCurrentList), !builtIn);
}

// 1 when a line of the list begins with the name, compared without regard to case.
bool listHasPrefix(HWND list, const char* name)
{
    const size_t length = strlen(name);
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char line[128];
        lineText(list, i, line, sizeof line);
        size_t same = 0;
        // A line shorter than the name stops the count at its closing 0, which equals no character
        // of the name. An empty name would match the first line, but acceptAdd refuses it
        // beforehand.
        while (same < length && toupper((unsigned char)line[same]) == toupper((unsigned char)name[same]))
            ++same;
        if (same == length)
            return true;
    }
    return false;
}

// The dialog stays open with the focus on the name, ready for another try.
void refuseName(HWND dialog, UINT textString)
{
    mdlgBoxId(textString, kErrorCaption, MB_OK | MB_ICONERROR);
    SetFocus(GetDlgItem(dialog, kNewName));
}

void acceptAdd(HWND dialog)
{
    char name[50];
    GetDlgItemTextA(dialog, kNewName, name, sizeof name);
    mfmtTrimText(name);
    // The trimmed name is put back so that the field shows exactly what is checked and added.
    SetDlgItemTextA(dialog, kNewName, name);
    if (name[0] == 0) {
        refuseName(dialog, kNoNameString);
        return;
    }
    // A name that merely begins an existing one is refused too: with "Alpha 2" in the list,
    // "alpha" is taken, while "Alpha 3" passes this prefix check.
    if (listHasPrefix(GetDlgItem(dialog, kCurrentList), name) || mcfFind(gSystem, name)) {
        refuseName(dialog, kNameUsedString);
        return;
    }
    HWND source = GetDlgItem(dialog, gFromBuiltInSource ? kBuiltInList : kCurrentList);
    const int line = (int)SendMessageA(source, LB_GETCURSEL, 0, 0);
    if (line < 0)
        return;
    char sourceName[128];
    lineText(source, line, sourceName, sizeof sourceName);
    // The built-in list copies the built-in machine, also one deleted from the current machines.
    MachineCodeSet* found = mcfFind(gFromBuiltInSource ? gDefaults : gSystem, sourceName);
    if (!found) {
        EndDialog(dialog, -1);
        return;
    }
    MachineCodeSet* set = mcsNew(name);
    // The new set belongs to this function until mcfAdd succeeds, so a failure in between frees
    // it; afterwards it is part of gSystem.
    if (!set || mcsCopy(set, found) != 0 || mcfAdd(gSystem, set) != 0) {
        mcsFree(set);
        EndDialog(dialog, -1);
        return;
    }
    snprintf(gLastAdded, sizeof gLastAdded, "%s", name);
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK addProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        mdlgSetTexts(dialog, kAddTexts, sizeof kAddTexts / sizeof kAddTexts[0]);
        uiSetChildFonts(dialog, uiGetDialogFont());
        // Emptied at each opening, so a cancelled dialog cannot pass on the name from an earlier
        // add.
        gLastAdded[0] = 0;
        // Both archives are loaded by the editor, so the dialog closes at once with -1 when the
        // editor has not opened them.
        if (!gSystem || !gDefaults) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        HWND current = GetDlgItem(dialog, kCurrentList);
        HWND builtIn = GetDlgItem(dialog, kBuiltInList);
        fillMachines(current, gSystem);
        fillMachines(builtIn, gDefaults);
        SendMessageA(current, LB_SETCURSEL, 0, 0);
        SendMessageA(builtIn, LB_SETCURSEL, 0, 0);
        bool fromBuiltIn = gFromBuiltInSource;
        // With no current machine to copy, the built-in source is forced and the other choice
        // disabled. chooseSource remembers this for later openings.
        if (SendMessageA(current, LB_GETCOUNT, 0, 0) <= 0) {
            fromBuiltIn = true;
            EnableWindow(GetDlgItem(dialog, kFromCurrent), FALSE);
        }
        chooseSource(dialog, fromBuiltIn);
        SendDlgItemMessageA(dialog, kNewName, EM_LIMITTEXT, kNewNameMax, 0);
        SetFocus(GetDlgItem(dialog, kNewName));
        // FALSE keeps the focus set just above; TRUE would let the dialog manager move it to its
        // default control.
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kFromCurrent:
        case kFromBuiltIn:
            if (HIWORD(wParam) == BN_CLICKED)
                chooseSource(dialog, IsDlgButtonChecked(dialog, kFromBuiltIn) == BST_CHECKED);
            return TRUE;
        case IDOK:
            acceptAdd(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, -1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int mcfShowEditor(HWND parent)
{
    DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_MACHINE_CODE_SETS), parent, editorProc, 0);
    return 0;
}

int mcfShowAddMachine(HWND parent)
{
    INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_ADD_MACHINE), parent, addProc, 0);
    // Cancelling and a failed copy both come out as -1, so the caller sees 0 only for success.
    return result == 0 ? 0 : -1;
}

void mcfStoreEditedCode(HWND dialog)
{
    // Without a selected code there is nowhere to put the text, so callers need not check for one
    // first.
    if (!gCode || !gSet || !gSystem)
        return;
    // Holds the 250 characters that can be typed and the closing 0.
    char text[kExpansionMax + 2];
    GetDlgItemTextA(dialog, kExpansion, text, sizeof text);
    // An empty field leaves the code's items as they were, so clearing the text does not clear the
    // expansion.
    if (text[0] != 0)
        mcsParseItemList(gCode, text);
}
