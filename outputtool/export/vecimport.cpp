// Vector import: metafile outlines into elements, the open dialog with its options, the oversize
// question and the placement helpers.
#include "outputtool/export/vecimport.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "imaging/metafile.h"
#include "platform/mfc/afxwin.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Turns the drawing in a metafile into a list of polygon and polyline elements, and runs the
// dialogs that choose the file and how the artwork is placed. Placeable files go to the parser as
// they are, while other files are first converted from enhanced records, so both kinds share the
// later steps. The dialog procedures write into one options record that callers reach through
// vecimpOptions. Reset the options before prompting, because they decide whether the prompt
// carries the option controls. The resulting list can then be moved and scaled, and vecimpInsert
// finally hands its elements to the design and deletes it.
constexpr DWORD kFileMax = 5242880;
constexpr size_t kConvertedMin = 108; // a converted metafile of no more holds no drawing

// 1251 to 1255 must stay consecutive because vecimpSetDialogTexts counts through them, and 1173
// and 1174 form the range given to CheckRadioButton.
enum : int {
    kNewDesign = 1251,
    kFit = 1252,
    kKeepProportions = 1253,
    kKeepSize = 1254,
    kCentre = 1255,
    kEnlarge = 1173,
    kShrink = 1174,
};
enum : UINT {
    kTextTitle = 15221,
    kTextNewDesign = 15222, // .. 15226 for the controls 1251 .. 1255
    kTextOk = 15601,
    kTextCancel = 15602,
    kTextOpen = 18110,
};

// Outlives each dialog: vecimpResetOptions leaves centre and enlarge alone, so those two carry
// over from one import to the next.
VecImportOptions gOptions = {0, 0, 0, 1, 1, 1};
// The last file chosen; empty means none, and the prompt then falls back to the standard folders.
char gPath[MAX_PATH] = "";

// The whole file, or nothing when it cannot be read, is empty or larger than the limit.
std::vector<uint8_t> readWholeFile(const char* path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    const DWORD size = GetFileSize(file, NULL);
    // The size is checked before the buffer is allocated; a file of exactly 5242880 bytes still
    // passes.
    if (size != INVALID_FILE_SIZE && size > 0 && size <= kFileMax) {
        bytes.resize(size);
        DWORD read = 0;
        // A short read counts as a failure, so callers need only test for an empty result.
        if (!ReadFile(file, bytes.data(), size, &read, NULL) || read != size)
            bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

// An enhanced metafile's records converted to Windows metafile records, with the millimetres per
// unit of the conversion; false when the file is no enhanced metafile or holds no drawing.
bool convertEnhanced(const char* path, std::vector<uint8_t>* bits, double* factor)
{
    HENHMETAFILE metafile = GetEnhMetaFileA(path);
    if (metafile == NULL)
        return false;
    ENHMETAHEADER header = {};
    bool ok = GetEnhMetaFileHeader(metafile, sizeof header, &header) >= sizeof header &&
              header.iType == EMR_HEADER && header.dSignature == ENHMETA_SIGNATURE &&
              header.nVersion >= 0x10000 && header.nSize >= 54 && header.nRecords > 1;
    if (ok) {
        HDC screen = GetDC(NULL);
        // The first call, without a buffer, only asks for the size; the second must deliver
        // exactly that many bytes.
        const UINT size = GetWinMetaFileBits(metafile, 0, NULL, MM_ISOTROPIC, screen);
        ok = size > kConvertedMin;
        if (ok) {
            bits->resize(size);
            ok = GetWinMetaFileBits(metafile, size, bits->data(), MM_ISOTROPIC, screen) == size;
        }
        ReleaseDC(NULL, screen);
        *factor = wmfConvertedFactor(header.szlMillimeters.cx, header.szlMillimeters.cy, header.szlDevice.cx,
                                     header.szlDevice.cy);
    }
    DeleteEnhMetaFile(metafile);
    return ok;
}

// A temporary group that borrows the list's elements; deleted with DeleteSharing.
CEleGroup* borrowAll(CDudList* list)
{
    CEleGroup* group = new CEleGroup;
    // GetNext advances pos, so the loop has no step of its own; entries that are not CElement are
    // passed over.
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (CElement* element = DYNAMIC_DOWNCAST(CElement, list->GetNext(pos)))
            group->AddMember(element);
    return group;
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void check(HWND dialog, int id, int on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// The option controls' enabling: a new design takes the artwork at its size; keep proportions
// only counts while fitting.
void applyEnabling(HWND dialog)
{
    // Reads gOptions and not the check boxes, so a handler has to store the new choice before
    // calling this. With newDesign 0 and fit 0, only the proportions box is disabled.
    const bool free = !gOptions.newDesign;
    enable(dialog, kFit, free);
    enable(dialog, kKeepSize, free);
    enable(dialog, kCentre, free);
    enable(dialog, kKeepProportions, free && gOptions.fit);
}

// A missing or empty string leaves the window with the text it already has.
void setText(HWND window, UINT id)
{
    char text[256] = "";
    if (LoadStringBuf(id, text, sizeof text) > 0 && text[0] != 0)
        SetWindowTextA(window, text);
}

INT_PTR CALLBACK oversizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Starts on enlarge each time, whatever was answered before.
        CheckRadioButton(dialog, kEnlarge, kShrink, kEnlarge);
        uiSetChildFonts(dialog, uiGetDialogFont());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Stored only on OK; cancelling keeps the earlier value.
            gOptions.enlarge = checked(dialog, kEnlarge) ? 1 : 0;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

VecImportOptions* vecimpOptions()
{
    return &gOptions;
}

// Without an open design the prompt is plain and the artwork is set to become a new design; with
// one, the option controls appear and newDesign starts off.
void vecimpResetOptions(int designOpen)
{
    gOptions.plain = designOpen ? 0 : 1;
    gOptions.newDesign = designOpen ? 0 : 1;
    gOptions.fit = 0;
    gOptions.keepProportions = 1;
}

void vecimpForgetPath()
{
    gPath[0] = 0;
}

// Returns 0 on success and -1 on failure. The factor is millimetres per file unit; with scale 0
// the points stay in the file's own units.
int wmfReadPolylines(const char* path, WmfPolyline** list, int* count, int scale)
{
    if (list == NULL || count == NULL)
        return -1;
    *list = NULL;
    *count = 0;
    if (path == NULL || path[0] == 0)
        return -1;
    std::vector<uint8_t> bytes = readWholeFile(path);
    if (bytes.empty())
        return -1;
    double factor = 1;
    // The first four bytes are read as a little-endian number: D7 CD C6 9A gives 0x9AC6CDD7. The
    // cast keeps a top byte of 0x80 or more from overflowing int. Anything without the mark must
    // be an enhanced metafile, so a Windows metafile lacking the placeable header is refused.
    if (bytes.size() >= 4 &&
        (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24) == kWmfPlaceableMagic) {
        factor = wmfPlaceableFactor(bytes.data(), bytes.size());
    } else {
        std::vector<uint8_t> converted;
        // Opens the file again by its path; the bytes read above served only for the size limit
        // and the mark, and are replaced by the converted records.
        if (!convertEnhanced(path, &converted, &factor))
            return -1;
        bytes.swap(converted);
    }
    if (wmfParse(bytes.data(), bytes.size(), list, count) != 0)
        return -1;
    if (scale)
        wmfScalePolylines(*list, *count, factor);
    return 0;
}

// The caller owns the returned list. NULL means that the file could not be read or gave no
// polylines, and box is then left untouched.
CDudList* metafileToElements(const char* path, CRectD* box)
{
    WmfPolyline* lines = NULL;
    int count = 0;
    if (wmfReadPolylines(path, &lines, &count, 1) != 0)
        return NULL;
    CDudList* elements = new CDudList;
    for (int i = 0; i < count; i++) {
        const int n = lines[i].count;
        CPointD* points = new CPointD[n];
        for (int k = 0; k < n; k++)
            points[k] = CPointD(lines[i].points[k].x, lines[i].points[k].y);
        CElement* element;
        if (lines[i].closed)
            element = new CPlygon(points, n);
        else
            element = new CPly(points, n);
        element->ComputeBoundingBox();
        elements->AddTail(element);
    }
    wmfFreePolylines(lines, count);
    if (elements->IsEmpty()) {
        delete elements;
        return NULL;
    }
    // The box is optional and spans all elements together; it keeps its old value if the group has
    // no bounds.
    if (box != NULL) {
        CEleGroup* group = borrowAll(elements);
        if (CRectD* bounds = group->ComputeBoundingBox())
            box->SetRect(bounds->left, bounds->bottom, bounds->right, bounds->top);
        CEleGroup::DeleteSharing(group);
    }
    return elements;
}

// The title, OK and Cancel belong to the parent, since an Explorer-style prompt hands its hook a
// child dialog.
void vecimpSetDialogTexts(HWND dialog)
{
    HWND parent = GetParent(dialog);
    setText(parent, kTextTitle);
    // Control 1253 gets string 15224, for example. A plain prompt has no such controls, hence the
    // test.
    for (int i = 0; i < 5; i++)
        if (HWND control = GetDlgItem(dialog, kNewDesign + i))
            setText(control, kTextNewDesign + i);
    if (HWND ok = GetDlgItem(parent, IDOK))
        setText(ok, kTextOk);
    if (HWND cancel = GetDlgItem(parent, IDCANCEL))
        setText(cancel, kTextCancel);
}

UINT_PTR CALLBACK vecimpOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const OFNOTIFYA* notify = (const OFNOTIFYA*)lParam;
        // The controls are filled in only at CDN_INITDONE, when the prompt has finished arranging
        // itself.
        if (notify->hdr.code != CDN_INITDONE)
            return 0;
        vecimpSetDialogTexts(dialog);
        char open[64] = "";
        // Replaces the OK text set just before, provided that the string exists.
        if (LoadStringBuf(kTextOpen, open, sizeof open) > 0 && open[0] != 0)
            SendMessageA(GetParent(dialog), CDM_SETCONTROLTEXT, IDOK, (LPARAM)open);
        if (gOptions.plain)
            return 0;
        uiSetChildFonts(dialog, uiGetDialogFont());
        check(dialog, kNewDesign, gOptions.newDesign);
        check(dialog, kKeepProportions, gOptions.keepProportions);
        check(dialog, kFit, gOptions.fit);
        check(dialog, kKeepSize, !gOptions.fit);
        check(dialog, kCentre, gOptions.centre);
        applyEnabling(dialog);
        return 0;
    }
    if (message != WM_COMMAND || gOptions.plain)
        return 0;
    const int id = LOWORD(wParam);
    switch (id) {
    case kNewDesign:
        gOptions.newDesign = checked(dialog, kNewDesign) ? 1 : 0;
        applyEnabling(dialog);
        break;
    case kFit:
    case kKeepSize:
        // Only a click has a zero notification code; other notifications must not change the
        // choice.
        if (HIWORD(wParam) != 0 || gOptions.newDesign)
            break;
        gOptions.fit = id == kFit ? 1 : 0;
        // The two boxes act as a pair, so both are rewritten. Clicking the one already checked
        // would otherwise clear it and leave neither set.
        check(dialog, kFit, gOptions.fit);
        check(dialog, kKeepSize, !gOptions.fit);
        applyEnabling(dialog);
        break;
    case kKeepProportions:
        if (gOptions.fit)
            gOptions.keepProportions = checked(dialog, kKeepProportions) ? 1 : 0;
        break;
    case kCentre:
        gOptions.centre = checked(dialog, kCentre) ? 1 : 0;
        break;
    default:
        break;
    }
    return 0;
}

// Returns -1 on cancel, and also when the path does not fit; path and the remembered file change
// only on success.
int vecimpChooseFile(HWND owner, char* path, int size)
{
    if (path == NULL || size < 1)
        return -1;
    char folder[MAX_PATH] = "";
    // The remembered path comes first, then the emblem folder, then the design folder.
    if (gPath[0] != 0)
        snprintf(folder, sizeof folder, "%s", gPath);
    else if (pathGetEmblemFolder(folder) != 0 || folder[0] == 0)
        pathGetDesignFolder(folder);
    // Pairs of label and pattern, each ended by a zero; the literal's own terminator supplies the
    // second zero that closes the list.
    static const char filter[] = "All Vector Files\0*.wmf;*.emf\0Windows Metafiles(*.wmf)\0*.wmf\0"
                                 "Enhanced Metafiles(*.emf)\0*.emf\0";
    char title[128] = "";
    LoadStringBuf(kTextTitle, title, sizeof title);
    // Has to start empty, because the prompt takes its contents as the initial file name.
    char chosen[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = AfxGetResourceHandle();
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = sizeof chosen;
    ofn.lpstrTitle = title[0] != 0 ? title : NULL;
    ofn.lpstrInitialDir = folder[0] != 0 ? folder : NULL;
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                OFN_ENABLEHOOK;
    ofn.lpfnHook = vecimpOpenHook;
    if (!gOptions.plain) {
        ofn.Flags |= OFN_ENABLETEMPLATE;
        ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_IMPORT_OPTIONS);
    }
    // The terminator needs room too: a size of 260 takes at most 259 characters.
    if (!GetOpenFileNameA(&ofn) || (int)strlen(chosen) >= size)
        return -1;
    snprintf(path, (size_t)size, "%s", chosen);
    snprintf(gPath, sizeof gPath, "%s", chosen);
    return 0;
}

// Returns 0 on OK, with the answer in gOptions.enlarge, and -1 on cancel or when the dialog cannot
// be shown.
int vecimpAskOversize(HWND owner)
{
    const INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_ARTWORK_OVERSIZE),
                                           owner, oversizeProc, 0);
    return result == IDOK ? 0 : -1;
}

// The move comes before the scaling, so centre is a position in the moved artwork. With offset 5,
// centre 15 and scale 2, a point at x 12 goes to 17 and then to 19.
void vecimpTransform(CDudList* list, CPointD offset, CPointD centre, double scaleX, double scaleY)
{
    if (list == NULL || list->IsEmpty())
        return;
    CDudGl gl;
    gl.ScaleAbout(scaleX, scaleY, centre);
    if (list->GetCount() == 1) {
        CElement* element = DYNAMIC_DOWNCAST(CElement, list->GetHead());
        if (element != NULL) {
            element->Move(offset, NULL);
            element->ApplyGl(&gl, NULL);
            element->ComputeBoundingBox();
        }
        return;
    }
    // Several elements are transformed as one group, so they keep their places relative to each
    // other.
    CEleGroup* group = borrowAll(list);
    group->Move(offset, NULL);
    group->ApplyGl(&gl, NULL);
    group->ComputeBoundingBox();
    CEleGroup::DeleteSharing(group);
}

void vecimpMoveToOrigin(CDudList* list)
{
    if (list == NULL || list->IsEmpty())
        return;
    CEleGroup* group = borrowAll(list);
    if (CRectD* box = group->ComputeBoundingBox()) {
        CDudGl gl;
        // Brings the lower left corner of the common box to (0, 0): a box with left -20 and bottom
        // 5 is shifted by 20 and -5.
        gl.TranslateXY(-box->left, -box->bottom);
        group->ApplyGl(&gl, NULL);
        group->ComputeBoundingBox();
    }
    CEleGroup::DeleteSharing(group);
}

// Takes over the list and deletes it; if either argument is null nothing happens and the list
// stays with the caller.
void vecimpInsert(CDesignDoc* doc, CDudList* list)
{
    if (doc == NULL || list == NULL)
        return;
    // Clearing the old selection first leaves just the imported elements selected. The undo step
    // has to precede the first AddElement, so that it holds the design without the artwork.
    doc->DeselectAll();
    doc->PushUndo(0, kUndoLists);
    // Each element is taken off the list before the document gets it, so the list is empty when it
    // is deleted.
    while (!list->IsEmpty()) {
        CElement* element = DYNAMIC_DOWNCAST(CElement, list->RemoveHead());
        if (element == NULL)
            continue;
        element->SetSelected(TRUE);
        doc->AddElement(element);
    }
    delete list;
}
