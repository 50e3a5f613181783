// The document's life in files: new designs, opening design files, saving with its messages,
// Save and Save As, the prompt for unsaved changes, the auto-save copy, the archive form of the
// two object lists, and the commands the document answers itself (copy, cut, delete, colour
// sorting, the background image as a BMP file).
#include "Zuvo/docview/zuvodoc.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/convdocument.h"
#include "Zuvo/docview/designpreview.h"
#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/eletype.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/fileutil.h"
#include "files/designfile.h"
#include "files/motiffile.h"
#include "files/win32/clipboard.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "interfacetool/filedialogs/newdesigndialog.h"
#include "interfacetool/filedialogs/previewcache.h"
#include "lettering/letteringclasses.h"
#include "machine/design/mdesign.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"
#include "output/dibutil.h"
#include "output/pathext.h"
#include "outputtool/export/dxfexport.h"
#include "outputtool/mailsend.h"
#include "outputtool/reporthtml.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchstats.h"
#include "stitches/zuvotodud.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

const UINT kStrImageExported = 18244;
const UINT kStrImageExportFailed = 18245;
const UINT kStrExportImageTitle = 18246;
const UINT kStrExportMotifTitle = 18247;
const UINT kStrMotifExported = 18248;
// The longer side of a thumbnail in pixels; StoreThumbnail scales the other side to it.
const int kThumbnailSide = 128;
// File header, info header and 256 palette entries of 4 bytes: 14 + 40 + 1024 = 1078, which is
// also the offset of the first pixel row in the file.
const int kBmpHeaderSize = 14 + 40 + 256 * 4;

// Written into the file and the thumbnail with the background image (Save As may clear it for
// one save).
int saveOption = 1;

DesignTime localTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    DesignTime t;
    static_assert(sizeof t == sizeof now, "a design time is a SYSTEMTIME");
    // The bytes are copied because the two structs are separate types; the size check above stops
    // the build if they ever stop matching.
    memcpy(&t, &now, sizeof t);
    return t;
}

// The path given a design extension and the file name without folder and extension; false when
// either would not fit.
bool designPathOf(const char* path, std::string* designPath, std::string* name)
{
    // dsgMakeDesignPath rewrites the path in place, so it works on a local copy. The length test
    // before the strcpy keeps a path that is too long out of that buffer, and a null path fails
    // the same way.
    char buffer[kDsgPathMax], fileName[kDsgTextSize];
    if (path == NULL || strlen(path) >= sizeof buffer)
        return false;
    strcpy(buffer, path);
    if (dsgMakeDesignPath(buffer, fileName) != 0)
        return false;
    if (designPath != NULL)
        *designPath = buffer;
    if (name != NULL)
        *name = fileName;
    return true;
}

// The file name without folder and extension.
std::string fileTitleOf(const char* path)
{
    // The scan leaves name just behind the last separator, so a dot in a folder name is not taken
    // for the extension. Only the last dot of the name cuts: "C:\a.b\rose.v2.xyz" gives "rose.v2".
    // The path must not be null.
    const char* name = path;
    for (const char* p = path; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    const char* dot = strrchr(name, '.');
    return dot != NULL ? std::string(name, dot) : std::string(name);
}

// The folder comes back without its closing separator: "D:\art\rose.bmp" gives "D:\art". A bare
// file name gives an empty string, which the callers test before they remember the folder.
std::string folderOf(const std::string& path)
{
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string designExtension()
{
    char ext[16] = "";
    fileGetDesignExt(ext);
    return ext;
}

// The texts of the machine-format boxes from the resource library.
const char* machineText(int id, void*)
{
    // One buffer serves every call, so a text holds only until the next one is loaded; whoever
    // needs two at a time has to copy the first.
    static char text[300];
    LoadStringBuf((UINT)id, text, sizeof text);
    return text;
}

// The old backup (same name, extension "bak") replaced by a copy of the file at the path.
void makeBackup(const std::string& path)
{
    // With no file at the path there is nothing to copy. Leaving here also keeps an existing
    // backup, which the delete below would otherwise remove without a replacement.
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    char backup[kDsgPathMax];
    snprintf(backup, sizeof backup, "%s", path.c_str());
    if (pathSetExtension(backup, sizeof backup, "bak") != 0)
        return;
    ::DeleteFileA(backup);
    ::CopyFileA(path.c_str(), backup, FALSE);
}

// The current command of the document's first view as a command that answers document
// operations; null without one.
CCmd3* currentCommand(CZuvoView* view)
{
    // Null can mean no view, no current command, or a command that is not a CCmd3. Callers treat
    // all three alike: there is nobody to ask, so the operation goes ahead.
    CCmd* cmd = view != NULL ? view->GetCurrentCmd() : NULL;
    return cmd != NULL ? DYNAMIC_DOWNCAST(CCmd3, cmd) : NULL;
}

void setStatusText(const char* text)
{
    if (CMainFrameLink* frame = mainFrameLink())
        frame->SetStatusText(text);
}

void setStatusTextId(UINT id)
{
    CString text;
    text.LoadString(id);
    setStatusText(text);
}

// Asks where an export goes, starting in the given data folder (the working folder is restored
// afterwards); the chosen name takes the extension. False when the user cancelled or the name
// does not fit.
bool promptExportPath(const char* folder, UINT title, const char* extension, char* path, size_t size)
{
    char previous[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof previous, previous);
    if (folder[0] != 0)
        ::SetCurrentDirectoryA(folder);
    CString chosen;
    BOOL ok = AfxGetApp()->DoPromptFileName(
        chosen, title, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, NULL);
    if (previous[0] != 0)
        ::SetCurrentDirectoryA(previous);
    // snprintf returns the length the whole name needs, so a result of size or more means it was
    // cut. The tests run left to right, and after a cancel the path buffer is not written; callers
    // use it only when the result is true.
    return ok && snprintf(path, size, "%s", (const char*)chosen) < (int)size &&
           pathSetExtension(path, size, extension) == 0;
}

// Stitch objects and letterings are read and written by name and through their records: every
// class the design file can hold is known before a file is read or written.
void registerStoredClasses()
{
    stitchesRegisterClasses();
    letteringRegisterClasses();
}

void showSaveError(int code)
{
    const char* text = NULL;
    // The codes come from dsgGetLastError after a failed write. A code without a case of its own
    // leaves through default and shows no box.
    switch (code) {
    case kDsgErrDiskSpace:
        text = "File Save Error, Not Enough Disk Space, \nPlease Check!";
        break;
    case kDsgErrWrite:
        text = "File Save Error, Writting File Data Error, \nPlease Check If Disk Protected!";
        break;
    case kDsgErrMemory:
        text = "File Save Error, Memory alloc Error!";
        break;
    case kDsgErrElements:
        text = "File Save Error, Graphic data pack error! \nPlease contact yours technical support!";
        break;
    default:
        return;
    }
    AfxMessageBox(text, MB_ICONERROR | MB_OK);
}

// Why a file does not open, as its message says it.
const char kOpenUnreadable[] = "It cannot be read: it is missing, in use or not accessible.";
const char kOpenEmpty[] = "It is empty.";
const char kOpenForeign[] = "It is neither a design file nor a stitch file that this program reads.";
const char kOpenCutShort[] = "It is a design file that has been cut short.";
const char kOpenLaterVersion[] = "It is a design file of a version that this program does not read.";
const char kOpenDamagedHeader[] = "It is a design file whose header is damaged.";
const char kOpenDamagedObjects[] = "It is a design file whose objects are damaged.";
const char kOpenDamagedStitches[] = "Its stitches cannot be read: the file is damaged.";
const char kOpenNoMemory[] = "There is not enough memory to open it.";

// The reason of a machine file whose stitches did not read, from the resource strings; the
// plain damaged-file text when the reader found no reason.
const char* stitchReadReason(MachineReadFailure failure)
{
    // Strings 18441-18448 name the reasons in the order of MachineReadFailure.
    if (failure < kMreadMissing || failure > kMreadCut)
        return kOpenDamagedStitches;
    return LoadStringStatic(18441 + (failure - kMreadMissing), kOpenDamagedStitches);
}

// The reason of a design file that did not read; null for a file that is no design file (it may
// be a stitch file).
const char* designReadReason(DsgReadFailure failure)
{
    // An unreadable file breaks out to the return below the switch, which also answers for a value
    // without a case. Null makes OnOpenDocument fall back to the reason found while reading the
    // file as a stitch file.
    switch (failure) {
    case kDsgReadOk:
    case kDsgReadNotDesign:
        return NULL;
    case kDsgReadEmpty:
        return kOpenEmpty;
    case kDsgReadShort:
        return kOpenCutShort;
    case kDsgReadVersion:
        return kOpenLaterVersion;
    case kDsgReadHeader:
        return kOpenDamagedHeader;
    case kDsgReadObjects:
        return kOpenDamagedObjects;
    case kDsgReadMemory:
        return kOpenNoMemory;
    case kDsgReadUnreadable:
        break;
    }
    return kOpenUnreadable;
}

// A design file cut short opens with what was whole; the user is told that it is damaged.
void showDesignCutShort(const char* path)
{
    CString text;
    text.Format("The file is damaged, it has been cut short:\n%s\n\nThe design keeps what could be read.",
                path);
    AfxMessageBox(text, MB_ICONWARNING | MB_OK);
}

void showOpenFailure(const char* path, const char* reason)
{
    CString text;
    text.Format("The file cannot be opened:\n%s\n\n%s", path, reason);
    AfxMessageBox(text, MB_ICONERROR | MB_OK);
}

// The stored Windows bitmap of the source rectangle of an image (rows top-down), 8 bits with the
// 256 RGB palette entries.
std::vector<uint8_t> bmpBytes(const uint8_t* pixels, int imageWidth, int x, int y, int width, int height,
                              const uint8_t* rgb)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes, a width of 8
    // stays 8. A 5 by 3 picture thus makes a file of 1078 + 8 * 3 = 1102 bytes.
    const int row = (width + 3) & ~3;
    const uint32_t fileSize = (uint32_t)kBmpHeaderSize + (uint32_t)row * (uint32_t)height;
    // Everything starts at zero, so the row padding and the header fields not set below need no
    // code. Zero there means uncompressed pixels and a full 256-entry palette.
    std::vector<uint8_t> bytes(fileSize, 0);
    // Header numbers are stored low byte first whatever the layout in memory: 1078, hex 436,
    // becomes 36 04 00 00.
    auto put32 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = (uint8_t)(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, fileSize);
    put32(10, kBmpHeaderSize);
    put32(14, 40);
    put32(18, (uint32_t)width);
    put32(22, (uint32_t)height);
    // Planes and bits per pixel are two-byte fields; their high bytes are already zero.
    bytes[26] = 1;
    bytes[28] = 8;
    // The palette follows the 54 header bytes. A bitmap stores blue, green, red and a spare byte,
    // so the RGB triple is written in reverse.
    for (int i = 0; i < 256; i++) {
        bytes[54 + 4 * i] = rgb[3 * i + 2];
        bytes[54 + 4 * i + 1] = rgb[3 * i + 1];
        bytes[54 + 4 * i + 2] = rgb[3 * i];
    }
    // A positive height in the header means that the bottom row comes first, so the rows are
    // turned over: of three rows, source row 0 lands in stored row 2. The rectangle must lie
    // inside the image, since nothing is clipped here; OnExportBackImage cuts it beforehand.
    for (int r = 0; r < height; r++) {
        const uint8_t* source = pixels + (size_t)(y + r) * (size_t)imageWidth + (size_t)x;
        memcpy(&bytes[kBmpHeaderSize + (size_t)(height - 1 - r) * row], source, (size_t)width);
    }
    return bytes;
}

} // namespace

// "Stitch Count Out of Range!" in a box titled "Error".
void showStitchCountOutOfRange()
{
    // AfxMessageBox takes its caption from the application name, so the name is swapped while the
    // box is up and put back right after it. Anything that reads the name in between sees "Error".
    CWinApp* app = AfxGetApp();
    LPCSTR name = app->m_pszAppName;
    app->m_pszAppName = "Error";
    AfxMessageBox("Stitch Count Out of Range!", MB_ICONERROR | MB_OK);
    app->m_pszAppName = name;
}

// MFC searches this map before the one of CDocument, so Save and Save As arrive here and not at
// the base class handlers. Commands without an update handler, such as copy, cut and delete, stay
// enabled, and their handlers check for themselves whether there is anything to do.
BEGIN_MESSAGE_MAP(CZuvoDoc, CDocument)
ON_COMMAND(ID_EXPORT_BACKGROUND_IMAGE, OnExportBackImage)
ON_UPDATE_COMMAND_UI(ID_EXPORT_BACKGROUND_IMAGE, OnUpdateExportBackImage)
ON_COMMAND(ID_EXPORT_MOTIF, OnExportMotif)
ON_UPDATE_COMMAND_UI(ID_EXPORT_MOTIF, OnUpdateExportMotif)
ON_COMMAND(ID_DELETE_SELECTION, OnDeleteSelection)
ON_COMMAND(ID_SORT_COLORS, OnSortColors)
ON_UPDATE_COMMAND_UI(ID_SORT_COLORS, OnUpdateSortColors)
// Outline export, design report and mail.
ON_COMMAND(ID_EXPORT_DXF, OnExportDxf)
ON_UPDATE_COMMAND_UI(ID_EXPORT_DXF, OnUpdateExportDxf)
ON_COMMAND(ID_DESIGN_REPORT, OnDesignReport)
ON_UPDATE_COMMAND_UI(ID_DESIGN_REPORT, OnUpdateDesignReport)
ON_COMMAND(ID_MAIL_DESIGN, OnMailDesign)
ON_UPDATE_COMMAND_UI(ID_MAIL_DESIGN, OnUpdateMailDesign)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
// Background image import, clipboard pictures and the design information (zuvodoc_image.cpp).
ON_COMMAND(ID_IMPORT_BACKGROUND, OnImportBackImage)
ON_COMMAND(ID_PASTE_IMAGE_AS_NEW_DESIGN, OnPasteImageAsDesign)
ON_COMMAND(ID_PASTE_IMAGE_AS_BACKGROUND, OnPasteImageAsBackground)
END_MESSAGE_MAP()

int CZuvoDoc::GetSaveOption()
{
    // Reads 1 except while OnFileSaveAs is saving a design with another choice in its background
    // box.
    return saveOption;
}

// --- New and open --------------------------------------------------------------------------

BOOL CZuvoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (m_pDesign != NULL)
        dsgDestroy(&m_pDesign);
    if (dsgCreate(&m_pDesign) != 0)
        return FALSE;
    StoreDefaultParams();
    CAppLink* app = appLink();
    // When the application makes a document for an import, the dialog is skipped: the design
    // starts at 100 by 100 with empty texts, and the document is handed to the application at the
    // end.
    const bool importing = app != NULL && app->IsMakingDocumentWithoutDialog();
    float width = 100, height = 100;
    char name[50] = "", description[50] = "";
    if (!importing) {
        CWnd* main = AfxGetMainWnd();
        if (newDesignDialogShow(main != NULL ? main->m_hWnd : NULL, &width, &height, name, sizeof name,
                                description, sizeof description) != 0) {
            // After a cancel the design created above has to go again. FALSE makes MFC give up the
            // new document.
            dsgDestroy(&m_pDesign);
            return FALSE;
        }
    }
    prepareDesign(width, height);
    dsgSetInfoText6(m_pDesign, name);
    dsgSetInfoText7(m_pDesign, description);
    if (importing) {
        app->SetNewDocument(this);
    } else if (GetPathName().IsEmpty()) {
        // A design without a file takes the title MFC gave the document as its name, and
        // UpdateTitle then runs with that name in place.
        dsgSetPathName(m_pDesign, GetTitle());
        UpdateTitle();
    }
    return TRUE;
}

BOOL CZuvoDoc::OnOpenDocument(LPCSTR path)
{
    if (path == NULL)
        return FALSE;
    registerStoredClasses();
    std::string name = fileTitleOf(path);
    // The old contents go before the new file is read, so a failed open does not bring them back.
    // The selection borrows its members from these lists and is rebuilt once they are gone.
    DeleteObjectList(m_pElements);
    DeleteObjectList(m_pStitches);
    RebuildSelection();
    if (m_pDesign != NULL)
        dsgDestroy(&m_pDesign);

    DsgReadFailure failure = kDsgReadOk;
    bool storesParams = false;
    // The file is tried as a design file first and as a stitch file only if that fails. A file cut
    // short can still count as loaded, with the failure set to kDsgReadShort; it then opens with a
    // warning.
    if (dsgLoadDesignFile(path, &m_pDesign, &m_pElements, &m_pStitches, &failure) != 0) {
        uint32_t paramSize = 0;
        // This asks for the size of the parameter set stored in the file. A stitch file leaves the
        // flag false, because the parameters in its design are the defaults put there by
        // openStitchFile and not a set of its own.
        storesParams = dsgGetParamBlob(m_pDesign, &paramSize, NULL) == 1 && paramSize != 0;
        int width = 0, height = 0;
        dsgGetBackImage(m_pDesign, &width, &height, NULL, NULL, NULL);
        if (width > 0 && height > 0)
            RebuildBackImage();
        if (failure == kDsgReadShort)
            showDesignCutShort(path);
    } else if (const char* stitchReason = openStitchFile(path)) {
        // A file taken for a design file tells why it is none; another kind of file, why it
        // did not read as a stitch file.
        const char* designReason = designReadReason(failure);
        showOpenFailure(path, designReason != NULL ? designReason : stitchReason);
        return FALSE;
    }

    UpdateSelectable();
    RebuildSelection();
    // The name is set last on the path shared by both kinds of file, so a design made from a
    // stitch file is named after its file too.
    dsgSetPathName(m_pDesign, name.c_str());
    BuildGuideObjects();
    // The design's own parameter set becomes the defaults, shown as "On File".
    CMainFrameLink* main = mainFrameLink();
    if (storesParams && main != NULL)
        main->SelectOnFileSet(this);
    return TRUE;
}

// Returns null on success and otherwise the reason to show. The design is created empty here and
// then filled from the stitch record. On failure it stays in m_pDesign, and OnOpenDocument returns
// FALSE.
const char* CZuvoDoc::openStitchFile(const char* path)
{
    if (dsgCreate(&m_pDesign) != 0)
        return kOpenNoMemory;
    StoreDefaultParams();
    bool known = false;
    // Called for its effect and not for its result: a reason left over from an earlier file must
    // not be reported for this one.
    mcodecTakeReadFailure();
    DesignRecord* record = previewLoadRecord(path, &known);
    // The flag known separates a file whose format was recognised but did not read, which gets the
    // reader's reason, from one of a foreign kind.
    if (record == NULL)
        return known ? stitchReadReason(mcodecTakeReadFailure()) : kOpenForeign;
    const bool converted = convRecordToDocument(record, this) == 1;
    if (converted)
        AdoptStitchRecord(record);
    // The record belongs to this method and is freed whether or not it was converted, after
    // AdoptStitchRecord has taken what it needs from it.
    designFree(record);
    return converted ? NULL : kOpenDamagedStitches;
}

// Takes over what the conversion leaves in the record: the start and end mode and the background
// image. The design is marked as modified because no design file holds it yet, so closing it asks
// to save.
void CZuvoDoc::AdoptStitchRecord(const DesignRecord* record)
{
    if (record == NULL || m_pDesign == NULL)
        return;
    // The record is packed: its fields are read by value.
    const PathPoint start = record->startPoint, end = record->endPoint;
    const float cx = record->width / 2, cy = record->height / 2;
    int mode;
    // The kind is read as a signed byte, so a stored 254 counts as -2. These two markers win over
    // the coordinates. Otherwise mode 1 needs both points within 0.05 of the centre on each axis:
    // in a 100 by 60 record a start at (50.04, 30) with the end at (50, 30) gives 1, while a start
    // at (50.2, 30) gives 3.
    if ((int8_t)start.kind == -2)
        mode = 0;
    else if ((int8_t)start.kind == -1)
        mode = 2;
    else if (std::fabs(start.x - cx) <= 0.05f && std::fabs(start.y - cy) <= 0.05f &&
             std::fabs(end.x - cx) <= 0.05f && std::fabs(end.y - cy) <= 0.05f)
        mode = 1;
    else
        mode = 3;
    dsgSetStartEndMode(m_pDesign, mode);
    SetBackImageFromDesignRecord(record);
    SetModified(1);
}

void CZuvoDoc::SetPathName(LPCSTR path, BOOL addToMRU)
{
    if (path == NULL)
        return;
    const std::string name = fileTitleOf(path);
    const char* ext = strrchr(path, '.');
    const char* lastSeparator = strrchr(path, '\\');
    // A dot counts only behind the last backslash, so "C:\v1.2\rose" has no extension.
    const bool hasExtension = ext != NULL && (lastSeparator == NULL || ext > lastSeparator);
    // ext points at the dot itself, so the comparison covers the dot as well; letter case does not
    // matter.
    const bool designFile = hasExtension && lstrcmpiA(ext, designExtension().c_str()) == 0;
    // Only design files reach the recent file list; for others the caller's wish is overruled.
    CDocument::SetPathName(path, designFile ? addToMRU : FALSE);
    if (!designFile && hasExtension) {
        // A later Save writes a design file of the same name beside it.
        std::string full = (const char*)m_strPathName;
        size_t dot = full.find_last_of('.');
        size_t slash = full.find_last_of("\\/");
        // Only the stored path loses the extension: "C:\in\rose.xyz" becomes "C:\in\rose", and
        // OnFileSave gives it the design extension through designPathOf. The source file itself is
        // therefore not the target of a plain Save.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            m_strPathName = full.substr(0, dot).c_str();
    }
    if (m_pDesign != NULL)
        dsgSetPathName(m_pDesign, name.c_str());
    // CDocument::SetPathName sets a title of its own, so this one has to come after it.
    SetTitle(name.c_str());
    UpdateTitle();
}

// --- Saving --------------------------------------------------------------------------------

void CZuvoDoc::showSaveProgress(const char* done)
{
    // Both callers come here after the file has been written. The bar is timed and not measured:
    // ten steps from 0 to 0.9, which with the pause before them take about 550 ms, during which
    // the calling thread waits.
    CMainFrameLink* frame = mainFrameLink();
    if (frame == NULL)
        return;
    CWaitCursor wait;
    frame->SetStatusText("Waiting...");
    ::Sleep(50);
    for (int p = 0; p < 100; p += 10) {
        frame->SetStatusProgress(p / 100.0);
        ::Sleep(50);
    }
    frame->SetStatusText(done);
}

// Draws the design into a small picture and stores it in the design record. It returns 0 in every
// case, so a design without a size or a failed drawing does not stop a save; the record then keeps
// the thumbnail it had.
int CZuvoDoc::StoreThumbnail(int flag)
{
    float w = 0, h = 0;
    dsgGetDesignSize(m_pDesign, &w, &h);
    // Written as a negated comparison so that a size that is not a number is refused along with
    // zero and negative ones; the division below needs both sides positive.
    if (!(w > 0) || !(h > 0))
        return 0;
    // The longer side gets 128 and the other is scaled and rounded: 200 by 50 gives 128 by 32. At
    // 1000 by 1 the rounding gives 0, which the lower limit raises to 1.
    int tw = kThumbnailSide, th = kThumbnailSide;
    // The shorter side keeps at least one pixel, so a long thin design still gets a picture.
    if (w >= h)
        th = std::max(1, (int)(h / w * kThumbnailSide + 0.5));
    else
        tw = std::max(1, (int)(w / h * kThumbnailSide + 0.5));
    HBITMAP bitmap = previewRenderDesign(this, tw, th, 255, ::GetSysColor(COLOR_APPWORKSPACE), flag);
    if (bitmap == NULL)
        return 0;
    int x = 0, y = 0, pw = 0, ph = 0;
    uint8_t* pixels = dibExtractRect(bitmap, &x, &y, &pw, &ph, NULL, 0);
    ::DeleteObject(bitmap);
    if (pixels != NULL) {
        dsgSetThumbnail(m_pDesign, pw, ph, pixels);
        // The pixel buffer was allocated for this method and is released here once the design has
        // been given its thumbnail.
        free(pixels);
    }
    return 0;
}

// The common writer behind Save, Save As and the auto-save. It returns 0 or -1 and shows no
// message; that is left to the callers. It does not touch the modified mark either, since an
// auto-save must leave it set.
int CZuvoDoc::WriteDesignFile(const char* path, int toAutoSave)
{
    if (path == NULL || path[0] == 0 || !IsKindOf(RUNTIME_CLASS(CZuvoDoc)) || m_pDesign == NULL)
        return -1;
    // The time moves only for a changed design, so saving an unchanged one keeps its old time.
    if (IsModified()) {
        DesignTime now = localTime();
        dsgSetTimes(m_pDesign, NULL, &now);
    }
    registerStoredClasses();
    // Thumbnail, summary and parameters are kept in the design record, so they have to be brought
    // up to date before the record is written.
    StoreThumbnail(saveOption);
    StoreDesignSummary();
    StoreDefaultParams();
    if (toAutoSave) {
        // MakeAutoSavePath must have set the target beforehand. The path argument is the design's
        // own path, which is passed along with the copy.
        if (m_szAutoSavePath[0] == 0)
            return -1;
        // The copy must not rename the design after the copy's own file name.
        char name[kDsgTextSize] = "";
        dsgGetPathName(m_pDesign, name, sizeof name);
        int written = dsgSaveAutoSaveFile(m_szAutoSavePath, path, m_pDesign, m_pElements, m_pStitches);
        // The name is put back whether or not the copy was written.
        dsgSetPathName(m_pDesign, name);
        return written ? 0 : -1;
    }
    // The save functions answer nonzero for success; here that is turned into 0 for success and -1
    // for failure.
    return dsgSaveDesignFile(path, m_pDesign, m_pElements, m_pStitches, saveOption) ? 0 : -1;
}

BOOL CZuvoDoc::OnSaveDocument(LPCSTR path)
{
    // The tool in use ends before the file is written; the default tool takes over, as after Esc.
    if (CZuvoView* view = GetFirstView()) {
        view->DeleteCommands(7);
        notifyMainFrame();
    }
    CWaitCursor wait;
    // A failed write leaves the modified mark and the auto-save copy as they were, so the changes
    // still count as unsaved. A null path is also refused in this call, before fileTitleOf would
    // read it.
    if (WriteDesignFile(path, 0) != 0) {
        showSaveError(dsgGetLastError());
        return FALSE;
    }
    dsgSetPathName(m_pDesign, fileTitleOf(path).c_str());
    SetModified(0);
    // The saved file now holds everything the auto-save copy had. The emptied path makes the next
    // BackgroundSave choose a name again, which matters when the design was saved under a new one.
    if (m_szAutoSavePath[0] != 0) {
        ::DeleteFileA(m_szAutoSavePath);
        m_szAutoSavePath[0] = 0;
    }
    showSaveProgress("Save data OK!");
    return TRUE;
}

void CZuvoDoc::OnFileSave()
{
    if (GetPathName().IsEmpty()) {
        OnFileSaveAs();
        return;
    }
    std::string path;
    // Save writes a design file whatever the stored path looks like: the path gets the design
    // extension first, including one that SetPathName left without any.
    if (!designPathOf(GetPathName(), &path, NULL))
        return;
    // The backup has to be made before the write, or it would be a copy of the new file. The
    // result of OnSaveDocument is not needed, because it reports its own errors.
    if (optIsBackupOnSave())
        makeBackup(path);
    OnSaveDocument(path.c_str());
}

void CZuvoDoc::OnFileSaveAs()
{
    // The dialog is given the design record, so the thumbnail and the summary are refreshed before
    // it opens. The total is kept for the stitch limit in SaveMachineFile.
    StoreThumbnail(1);
    const int total = StoreDesignSummary();
    char path[MAX_PATH] = "";
    if (GetPathName().IsEmpty()) {
        char name[kDsgTextSize];
        GetDesignFileName(name);
        lstrcpynA(path, name, sizeof path);
    } else {
        lstrcpynA(path, GetPathName(), sizeof path);
    }
    // Machine formats are offered only for a design with stitch objects; the dialog's type is
    // the format, and its background box the save option.
    const bool stitches = m_pStitches != NULL && !m_pStitches->IsEmpty();
    CWnd* main = AfxGetMainWnd();
    char text1[100] = "", text2[100] = "";
    int keepBackground = 1, format = 0;
    if (designSaveAsDialog(main != NULL ? main->m_hWnd : NULL, m_pDesign, path, text1, text2,
                           stitches ? 1 : 0, &keepBackground, &format) != 0 ||
        path[0] == 0)
        return;
    // Without stitch objects, or with a negative type, the result is a plain design file.
    if (format < 0 || !stitches)
        format = 0;
    if (format > 0) {
        // Type 0 is the design file, so the machine formats are shifted by one: type 3 stands for
        // key 2. Keys that mfmtIsDosFile turns down are all written with key 10.
        const int key = mfmtIsDosFile(format - 1) ? format - 1 : 10;
        // A machine file is an export: the document's path is not changed here and the modified
        // mark is not cleared, so the design itself still counts as unsaved.
        SaveMachineFile(path, key, total);
        return;
    }
    if (optIsBackupOnSave())
        makeBackup(path);
    // WriteDesignFile reads this option, so it is set just around the save. It goes back to 1
    // before the result is tested, so a failed save resets it as well.
    saveOption = keepBackground;
    BOOL saved = OnSaveDocument(path);
    saveOption = 1;
    if (!saved)
        return;
    // The document takes the new path only after a successful write; after a failure it stays tied
    // to its old file.
    SetPathName(path, TRUE);
    std::string folder = folderOf(path);
    if (!folder.empty())
        pathSetDesignFolder(folder.c_str());
}

int CZuvoDoc::SaveMachineFile(const char* path, int key, int stitchTotal)
{
    // Checked before the target is touched, so a design with too many stitches leaves an existing
    // file and its backup alone. A total exactly at the limit passes.
    if (stitchTotal > kDesignStitchLimit) {
        showStitchCountOutOfRange();
        return -1;
    }
    char target[kDsgPathMax], ext[16];
    // The extension comes from the format and replaces what the user typed. It is set before the
    // backup is made, so that the backup is of the file really being replaced.
    if (snprintf(target, sizeof target, "%s", path) >= (int)sizeof target ||
        mfmtGetExtension(key, ext) != 0 || pathSetExtension(target, sizeof target, ext) != 0)
        return -1;
    if (optIsBackupOnSave())
        makeBackup(target);
    DesignRecord* record = NULL;
    if (!convDocToDesignRecord(this, &record) || record == NULL)
        return -1;
    char programFolder[MAX_PATH] = "";
    appProgramFilePath("", programFolder, sizeof programFolder);
    // The loader has to be in place before mfmtSaveDesign runs, since the format boxes get their
    // texts through it.
    mfmtSetTextLoader(machineText, NULL);
    CWaitCursor wait;
    const int result = mfmtSaveDesign(record, m_pDesign, target, key, programFolder);
    // The converted record belongs to this method and is freed whatever the result of the save.
    designFree(record);
    return result;
}

BOOL CZuvoDoc::SaveModified()
{
    char folder[MAX_PATH] = "", design[kDataPathSize] = "";
    const bool noPath = GetPathName().IsEmpty();
    // A document without a path may bring up the Save As dialog from the base class. The working
    // folder is moved to the design folder for that time, so the dialog starts there, and it is
    // restored at the end.
    if (noPath) {
        ::GetCurrentDirectoryA(sizeof folder, folder);
        if (pathGetDesignFolder(design) == 0 && design[0] != 0)
            ::SetCurrentDirectoryA(design);
    }
    CString title = GetTitle();
    char name[kDsgTextSize];
    GetDesignFileName(name);
    // The base class takes the name of an unsaved document from m_strTitle. The member is set
    // directly because SetTitle would also show this temporary name in the window captions.
    m_strTitle = name;
    BOOL result = CDocument::SaveModified();
    // A Yes that saved under a new name has given the document its title already.
    if (!GetPathName().IsEmpty())
        UpdateTitle();
    else
        SetTitle(title);
    if (noPath && folder[0] != 0)
        ::SetCurrentDirectoryA(folder);
    return result;
}

BOOL CZuvoDoc::DoSave(LPCSTR path, BOOL replace)
{
    CString title = GetTitle();
    char name[kDsgTextSize];
    GetDesignFileName(name);
    // As in SaveModified, the base class gets the design's file name to propose. The old title
    // comes back only if the document still has no path afterwards, for example after a cancel;
    // otherwise the title is built anew.
    m_strTitle = name;
    BOOL result = CDocument::DoSave(path, replace);
    if (!GetPathName().IsEmpty())
        UpdateTitle();
    else
        SetTitle(title);
    return result;
}

// --- Auto-save -----------------------------------------------------------------------------

int CZuvoDoc::MakeAutoSavePath(char* path, const char* name)
{
    CDocTemplate* docTemplate = GetDocTemplate();
    if (docTemplate == NULL || path == NULL || name == NULL)
        return -1;
    const std::string folder = (const char*)appAutoSaveFolder();
    char ext[16] = "";
    fileGetTempExt(ext);
    // Up to a hundred names are tried: first the plain name, then the name with 00, 01 and so on
    // up to 98. A name too long for the buffer ends the search at once, as the numbered ones would
    // be longer still.
    for (int i = 0; i < 100; i++) {
        char candidate[kDsgPathMax];
        int n = i == 0
                    ? snprintf(candidate, sizeof candidate, "%s%s%s", folder.c_str(), name, ext)
                    : snprintf(candidate, sizeof candidate, "%s%s%02d%s", folder.c_str(), name, i - 1, ext);
        if (n < 0 || n >= (int)sizeof candidate)
            return -1;
        bool taken = false;
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos != NULL && !taken;) {
            CDocument* other = docTemplate->GetNextDoc(pos);
            // The document does not compare with itself, so it can take its own earlier name
            // again.
            if (other == this || !other->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
                continue;
            char otherPath[sizeof m_szAutoSavePath];
            ((CZuvoDoc*)other)->GetAutoSavePath(otherPath);
            // Windows file names ignore case, so the comparison does too.
            taken = lstrcmpiA(otherPath, candidate) == 0;
        }
        if (taken)
            continue;
        ::DeleteFileA(candidate);
        // No other open document uses this name, so a file found there was a leftover and has been
        // deleted. Setting the path at once claims the name: the next document that searches sees
        // it as taken. The caller's buffer must hold kDsgPathMax characters.
        SetAutoSavePath(candidate);
        strcpy(path, candidate);
        return 0;
    }
    return -1;
}

int CZuvoDoc::BackgroundSave()
{
    // Nothing to do counts as success, so a caller sees -1 only for a path that cannot be formed
    // or a failed write.
    if (!m_nBackgroundSaveEnabled || !m_nChangedSinceBackgroundSave)
        return 0;
    CCmd3* cmd = currentCommand(GetFirstView());
    // While the current command does not allow it, the save is put off. The change mark stays set,
    // so the next call tries again.
    if (cmd != NULL && cmd->AllowsDocOperation(2) != TRUE)
        return 0;
    std::string path = (const char*)GetPathName();
    // An untitled design gets the path it would have in the design folder. It serves to build the
    // design path and the name of the copy; nothing is written there by this method.
    if (path.empty()) {
        char folder[kDataPathSize] = "", name[kDsgTextSize] = "";
        pathGetDesignFolder(folder);
        GetDesignFileName(name);
        path = std::string(folder);
        if (!path.empty() && path.back() != '\\')
            path += '\\';
        path += name;
    }
    std::string designPath, name;
    if (!designPathOf(path.c_str(), &designPath, &name))
        return -1;
    // A document keeps its auto-save name from one background save to the next, until a real save
    // clears it.
    if (m_szAutoSavePath[0] == 0) {
        char autoSave[kDsgPathMax];
        if (MakeAutoSavePath(autoSave, name.c_str()) != 0)
            return 0;
    }
    if (WriteDesignFile(designPath.c_str(), 1) != 0) {
        setStatusText("Background save data Error!");
        return -1;
    }
    // Cleared only after a good write. The document's modified mark stays, because the user's own
    // file has not been written.
    m_nChangedSinceBackgroundSave = 0;
    showSaveProgress("Background save data OK!");
    return 0;
}

// --- Archive -------------------------------------------------------------------------------

void CZuvoDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (CZuvoView* view = GetFirstView())
            view->DeleteCommands(7);
        // The reading part below relies on this order: elements first, then stitches.
        ar << (CObject*)m_pElements;
        ar << (CObject*)m_pStitches;
        notifyMainFrame();
        return;
    }
    registerStoredClasses();
    // Each list owns its entries: it is read as an owned object of its own class, so an archive
    // cannot hand one object to two lists or put something else in a list's place.
    CDudList* elements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
    CDudList* stitches = NULL;
    try {
        stitches = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
    } catch (...) {
        // The first list is not part of the document yet, so nobody else would free it when the
        // second one fails to read.
        DeleteObjectList(elements);
        throw;
    }
    // A missing list stands for "no objects" here as in DeleteSelection, so an empty one from the
    // archive is dropped.
    for (CDudList** list : {&elements, &stitches})
        if (*list != NULL && (*list)->IsEmpty())
            DeleteObjectList(*list);
    // The old lists are given up only when both new ones have been read; if reading throws, the
    // document keeps its contents.
    DeleteObjectList(m_pElements);
    DeleteObjectList(m_pStitches);
    m_pElements = elements;
    m_pStitches = stitches;
    RebuildSelection();
}

// --- Copy, cut and delete ------------------------------------------------------------------

bool CZuvoDoc::copySelection()
{
    CCmd3* cmd = currentCommand(GetFirstView());
    // The command is first asked whether it allows the operation and then told that it begins;
    // EndDocOperation closes it after the duplication. The result is false only on a refusal, so
    // with nothing selected the method still returns true.
    if (cmd != NULL && (cmd->AllowsDocOperation(1) != TRUE || cmd->BeginDocOperation(1) != TRUE)) {
        ::MessageBeep(MB_OK);
        return false;
    }
    CDudList *elements = NULL, *stitches = NULL;
    // The clipboard gets duplicates, so later changes to the design do not reach what was copied.
    DuplicateObjectLists(m_pElements, m_pStitches, &elements, &stitches, TRUE);
    if (cmd != NULL)
        cmd->EndDocOperation(1);
    if (elements != NULL || stitches != NULL) {
        // The clipboard is opened for the main frame, or without one for the design's view.
        CWnd* owner = AfxGetMainWnd();
        if (owner == NULL)
            owner = GetFirstView();
        clipCopyElements(owner != NULL ? owner->m_hWnd : NULL, elements, stitches);
    }
    return true;
}

void CZuvoDoc::OnEditCopy()
{
    copySelection();
}

void CZuvoDoc::OnEditCut()
{
    if (!copySelection())
        return;
    CCmd3* cmd = currentCommand(GetFirstView());
    // Asked here as well as in OnDeleteSelection, so that a command which allows copying but not
    // deleting ends the cut without a beep. The copy stays on the clipboard.
    if (cmd != NULL && cmd->AllowsDocOperation(4) != TRUE)
        return;
    OnDeleteSelection();
}

namespace
{
// A missing list and null entries count as not selected.
bool anySelected(CDudList* list)
{
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e != NULL && e->IsSelected())
                return true;
        }
    return false;
}

// The stitch objects made from the outline.
std::vector<CElement*> stitchesOf(CElement* outline)
{
    // The result is a separate list of pointers, so the caller can unlink and delete the objects
    // while walking over it. The call names CElement explicitly and so passes by any override in a
    // derived class.
    std::vector<CElement*> stitches;
    if (CDudList* attached = outline->CElement::GetAttachedList())
        for (POSITION pos = attached->GetHeadPosition(); pos != NULL;)
            if (CElement* s = (CElement*)attached->GetNext(pos))
                stitches.push_back(s);
    return stitches;
}
} // namespace

void CZuvoDoc::OnDeleteSelection()
{
    if (!anySelected(m_pElements) && !anySelected(m_pStitches))
        return;
    CZuvoView* view = GetFirstView();
    CCmd3* cmd = currentCommand(view);
    if (cmd != NULL && cmd->AllowsDocOperation(4) != TRUE) {
        ::MessageBeep(MB_OK);
        return;
    }
    // A selected outline takes the stitch objects made from it along: ask when one of them is
    // not selected itself.
    bool unselectedStitch = false;
    // The search ends with the first outline that has an unselected stitch object; one is enough
    // to ask.
    if (m_pElements != NULL)
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL && !unselectedStitch;) {
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            if (e != NULL && e->IsSelected())
                for (CElement* s : stitchesOf(e))
                    unselectedStitch = unselectedStitch || !s->IsSelected();
        }
    if (unselectedStitch) {
        CString question;
        question.LoadString(IDS_ASK_DELETE_SOURCES);
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return;
    }
    if (view != NULL)
        view->DeleteCommands(7);
    // The undo step has to be stored while the objects still exist, and after the question, so
    // that a cancel leaves no empty step behind.
    PushUndo(0, kUndoLists);
    DeleteSelection();
    UpdateTitle();
    RebuildSelection();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    notifyMainFrame();
    FormatSelectionStatus(this);
}

bool CZuvoDoc::DeleteSelection()
{
    // Noted before anything is deleted, because the selection cannot be tested afterwards.
    bool any = anySelected(m_pElements) || anySelected(m_pStitches);
    // The selected stitch objects go first; the loop below then takes those that depend on a
    // selected outline without being selected themselves.
    DeleteSelectedStitchObjects(this, m_pStitches);
    if (m_pElements != NULL)
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
            // GetNext moves pos on to the following entry, so the entry at the remembered place
            // can be removed without breaking the walk.
            POSITION at = pos;
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            if (e == NULL || !e->IsSelected())
                continue;
            for (CElement* s : stitchesOf(e)) {
                // Each stitch object is released from its outline and taken out of the document's
                // list before it is deleted, so neither is left with a pointer to freed memory.
                UnlinkStitchObject(s);
                if (m_pStitches != NULL)
                    m_pStitches->RemoveElement(s);
                delete s;
            }
            e->DeleteAttachedList();
            m_pElements->RemoveAt(at);
            delete e;
        }
    // The selection group only borrowed what was deleted.
    RebuildSelection();
    for (CDudList** list : {&m_pElements, &m_pStitches})
        if (*list != NULL && (*list)->IsEmpty())
            DeleteObjectList(*list);
    return any;
}

// --- Colour sorting ------------------------------------------------------------------------

bool CZuvoDoc::SortedColorOrder(int* newIndex)
{
    bool used[kDsgThreadColorCount] = {};
    if (m_pStitches != NULL)
        for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;) {
            CElement* s = (CElement*)m_pStitches->GetNext(pos);
            if (s != NULL && s->GetColor() < (UINT)kDsgThreadColorCount)
                used[s->GetColor()] = true;
        }
    int next = 0;
    // The first pass numbers the used colours in their old order, the second the unused ones. With
    // only 2 and 5 in use, 2 becomes 0 and 5 becomes 1, then 0, 1, 3 and 4 become 2, 3, 4 and 5,
    // and from 6 on nothing changes.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < kDsgThreadColorCount; i++)
            if (used[i] == (pass == 0))
                newIndex[i] = next++;
    for (int i = 0; i < kDsgThreadColorCount; i++)
        if (newIndex[i] != i)
            return true;
    return false;
}

void CZuvoDoc::OnSortColors()
{
    int newIndex[kDsgThreadColorCount];
    ThreadColor* table = GetColorTable();
    if (m_pStitches == NULL || m_pStitches->IsEmpty() || table == NULL || !SortedColorOrder(newIndex))
        return;
    // Every object once: the members of the selection group are elements of the element list.
    // Indexes beyond the 32 thread colours stay as they are.
    std::set<CElement*> done;
    auto remap = [&](CElement* e) {
        // A second pass over the same object would apply the mapping twice. If only colours 2 and
        // 5 are in use, an object with colour 2 becomes 0, and a repeat would turn it back into 2.
        if (e == NULL || !done.insert(e).second || e->GetColor() >= (UINT)kDsgThreadColorCount)
            return;
        e->SetColor((UINT)newIndex[e->GetColor()]);
    };
    for (CDudList* list : {m_pStitches, m_pElements})
        if (list != NULL)
            for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
                remap((CElement*)list->GetNext(pos));
    if (m_pSelection != NULL) {
        CSelectedGroup* group = DYNAMIC_DOWNCAST(CSelectedGroup, m_pSelection);
        CDudList* members = group != NULL ? group->GetMemberList() : NULL;
        // The selection is either a single element or a group; for a group the members are
        // recoloured.
        if (group == NULL)
            remap(m_pSelection);
        else if (members != NULL)
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
                remap((CElement*)members->GetNext(pos));
    }
    // The table is rearranged from a copy, since moving entries in place would overwrite some not
    // yet moved. Objects and table follow the same mapping, so each object keeps the colour it
    // shows.
    std::vector<ThreadColor> old(table, table + kDsgThreadColorCount);
    for (int i = 0; i < kDsgThreadColorCount; i++)
        table[newIndex[i]] = old[i];
    // The view's drawer holds its own colour values and the colour bar is filled separately, so
    // both have to be given the new order.
    if (CZuvoView* view = GetFirstView()) {
        for (int i = 0; i < kDsgThreadColorCount; i++)
            view->GetDrawer()->m_colorTable[i] = table[i].rgb;
        view->InvalidateDesignRect(NULL);
    }
    if (CMainFrameLink* frame = mainFrameLink())
        if (CColorBarLink* bar = colorBarLink(frame->GetColorBar()))
            bar->SetColors(table, kDsgThreadColorCount);
    SetModified(1);
}

void CZuvoDoc::OnUpdateSortColors(CCmdUI* pCmdUI)
{
    // This does not test whether the colours are already in order; in that case OnSortColors
    // returns without changing anything.
    pCmdUI->Enable(m_pStitches != NULL && !m_pStitches->IsEmpty());
}

// --- Background image export ---------------------------------------------------------------

void CZuvoDoc::OnUpdateExportBackImage(CCmdUI* pCmdUI)
{
    int w = 0, h = 0, sw = 0, sh = 0;
    // The sizes start at zero, so without a background image the command is disabled.
    dsgGetBackImage(m_pDesign, &w, &h, NULL, NULL, NULL);
    dsgGetBackImagePlacement(m_pDesign, NULL, NULL, &sw, &sh, NULL, NULL, NULL, NULL);
    pCmdUI->Enable(w >= 1 && h >= 1 && sw > 0 && sh > 0);
}

void CZuvoDoc::OnExportBackImage()
{
    int w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    uint8_t* pixels = NULL;
    if (m_pDesign == NULL || !dsgGetBackImage(m_pDesign, &w, &h, NULL, NULL, &pixels) || pixels == NULL) {
        setStatusTextId(kStrImageExportFailed);
        return;
    }
    dsgGetBackImagePlacement(m_pDesign, &sx, &sy, &sw, &sh, NULL, NULL, NULL, NULL);
    // The source rectangle is cut to the image: an empty one exports nothing.
    sx = std::min(std::max(sx, 0), w);
    sy = std::min(std::max(sy, 0), h);
    // The size is limited to what remains right of and below the corner: in an image 100 wide, a
    // corner at 80 and a width of 50 leave 20.
    sw = std::min(sw, w - sx);
    sh = std::min(sh, h - sy);
    bool written = false;
    if (sw > 0 && sh > 0) {
        char folder[kDataPathSize] = "";
        pathGetImageFolder(folder);
        char path[kDsgPathMax];
        if (promptExportPath(folder, kStrExportImageTitle, "Bmp", path, sizeof path)) {
            // 256 palette entries of three bytes, the form bmpBytes expects.
            uint8_t rgb[768];
            dsgGetPalette(m_pDesign, 0, 256, rgb);
            std::vector<uint8_t> bytes = bmpBytes(pixels, w, sx, sy, sw, sh, rgb);
            written = fileWriteAll(path, bytes.data(), (long)bytes.size()) == 0;
            // The folder is remembered only after the file was written.
            std::string imageFolder = folderOf(path);
            if (written && !imageFolder.empty())
                pathSetImageFolder(imageFolder.c_str());
        }
    }
    // The pixels from dsgGetBackImage belong to this method and are freed on each way out below
    // the first test.
    free(pixels);
    setStatusTextId(written ? kStrImageExported : kStrImageExportFailed);
}

// --- Motif export --------------------------------------------------------------------------

CDudList* CZuvoDoc::CollectMotifPaths()
{
    if (m_pStitches == NULL)
        return NULL;
    // The list only borrows its entries from the document. A caller has to empty it with RemoveAll
    // before deleting it, and must not delete the stitches themselves.
    CDudList* paths = new CDudList;
    for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, m_pStitches->GetNext(pos));
        if (stitch == NULL || !stitch->IsSelected())
            continue;
        CDudList* members = stitch->GetMemberList();
        // A stitch object without members is a path itself; one with members is represented by
        // them, each added as a path of its own.
        if (members == NULL || members->IsEmpty())
            paths->AddTail(stitch);
        else
            paths->AddTail(members);
    }
    // Nothing selected gives null and not an empty list, so OnUpdateExportMotif can use the result
    // directly as its test.
    if (paths->IsEmpty()) {
        delete paths;
        return NULL;
    }
    return paths;
}

void CZuvoDoc::OnExportMotif()
{
    CDudList* paths = CollectMotifPaths();
    if (paths == NULL)
        return;
    uint8_t colours[kDsgThreadColorCount * 3];
    const ThreadColor* table = GetColorTable();
    for (int i = 0; i < kDsgThreadColorCount; i++) {
        // Without a colour table all entries are written as black.
        COLORREF rgb = table != NULL ? table[i].rgb : 0;
        colours[3 * i] = GetRValue(rgb);
        colours[3 * i + 1] = GetGValue(rgb);
        colours[3 * i + 2] = GetBValue(rgb);
    }
    char folder[kDataPathSize] = "", path[kDsgPathMax];
    pathGetMotifFolder(folder);
    // After a cancel nothing is written, and the status line changes only after a successful
    // export.
    if (promptExportPath(folder, kStrExportMotifTitle, "mtf", path, sizeof path) &&
        motifWriteFile(path, paths, colours, kDsgThreadColorCount) == 0)
        setStatusTextId(kStrMotifExported);
    paths->RemoveAll();
    delete paths;
}

void CZuvoDoc::OnUpdateExportMotif(CCmdUI* pCmdUI)
{
    // The same collection as in the export decides, so the command is enabled exactly when there
    // would be paths to write. The list is built and dropped at every update.
    CDudList* paths = CollectMotifPaths();
    pCmdUI->Enable(paths != NULL);
    if (paths != NULL) {
        paths->RemoveAll();
        delete paths;
    }
}

// --- Outline export, design report and mail --------------------------------------------------

void CZuvoDoc::OnExportDxf()
{
    if (m_pElements == NULL || m_pElements->IsEmpty()) {
        setStatusTextId(IDS_NO_OUTLINES_TO_EXPORT);
        return;
    }
    // These three calls belong together: the collection fills a shared list, the export reads it
    // through eleTypeGetList, and it must be freed afterwards. The empty case is answered above,
    // before the list is built.
    eleTypeCollect(m_pElements);
    dxfExport(this, eleTypeGetList());
    eleTypeFreeList();
}

void CZuvoDoc::OnUpdateExportDxf(CCmdUI* pCmdUI)
{
    // Stays enabled even without outlines; OnExportDxf then explains in the status line why
    // nothing is exported.
    pCmdUI->Enable(TRUE);
}

void CZuvoDoc::OnDesignReport()
{
    reportWriteHtml(this);
}

void CZuvoDoc::OnUpdateDesignReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pStitches != NULL && !m_pStitches->IsEmpty());
}

void CZuvoDoc::OnMailDesign()
{
    mailSendDesign(this);
}

void CZuvoDoc::OnUpdateMailDesign(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}
