/*
 * Fills in the CLibEntryDlg hooks for entries that are CFillPattern objects, draws them and
 * applies the chosen one. ReadEntry replaces the entry object instead of refilling it, so a caller
 * has to go on with the returned pointer. Tile and large preview share RenderPicture and differ in
 * needle marks and row lines. Switching to the editor spans several calls: OnEditor sets
 * switchToEditor and closes the dialog, and the destructor then opens the pattern tool.
 */
#include "editors/library/patternlibdlg.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/liblist.h"
#include "editors/pattern/patgdidevice.h"
#include "editors/pattern/patload.h"
#include "editors/pattern/pattool.h"
#include "elements/element.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patdraw.h"
#include "platform/designoptions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum { kStrPoints = 18074, kStrSpacing = 18075, kStrSize = 18076, kTipFormat = 18086 };

// A COLORREF keeps red in its lowest byte, so 0xFF0080 is blue 255, green 0, red 128: a violet.
const COLORREF kEmptyRow = 0xFF0080;
const COLORREF kNeedle = 0x00FF00;

// Panes 4 and 6 are filled by index in ShowExtraInfo, so their places here are fixed.
const LibPane patternPanes[] = {
    {0, 0, ""},        {1, kStrSize, nullptr},   {0, 0, "9999.99 x 9999.99"}, {1, kStrSpacing, nullptr},
    {0, 0, "9999.99"}, {1, kStrPoints, nullptr}, {0, 0, "99999999"}};

const LibTraits patternTraits = {"Pattern Library",   "*.pat", 1600, patternPanes, 7, 1, 1, 0, 1, "Apply", 0,
                                 pathGetPatternFolder};

LibPlacement patternPlacement;
CPatternLibraryDlg* patternInstance = nullptr;
// Carries the wish to switch from OnEditor to the destructor, and is cleared there.
int switchToEditor = 0;

CFillPattern* pat(CObject* entry)
{
    return static_cast<CFillPattern*>(entry);
}

const CFillPattern* pat(const CObject* entry)
{
    return static_cast<const CFillPattern*>(entry);
}

// Draws across the tile at height y, in pattern units, with the pen the caller has selected.
void drawLine(const PatDrawContext& ctx, HDC dc, double y, double width)
{
    PatDevicePoint a = ctx.ToDevice(0, y), b = ctx.ToDevice(width, y);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
}
} // namespace

// The first and last point of a row are not needles. Rows with 2 and 5 points and a null row give
// 0 + 3 + 0 = 3; without needle lines the count is 0.
int patternLibraryNeedleCount(const CFillPattern* pattern)
{
    const PatternRecord* lines = pattern != nullptr ? pattern->GetNeedleLines() : nullptr;
    int needles = 0;
    if (lines != nullptr && lines->rows != nullptr)
        for (int j = 0; j < lines->rowCount; j++)
            if (lines->rows[j] != nullptr && lines->rows[j]->count > 2)
                needles += lines->rows[j]->count - 2;
    return needles;
}

BEGIN_MESSAGE_MAP(CPatternLibraryDlg, CLibEntryDlg)
ON_COMMAND(kLibCmdEditor, OnEditor)
END_MESSAGE_MAP()

CPatternLibraryDlg::CPatternLibraryDlg(CWnd* parent) : CLibEntryDlg(parent, patternTraits, patternPlacement)
{
}

CPatternLibraryDlg::~CPatternLibraryDlg()
{
    FreeItems();
    if (switchToEditor) {
        // Cleared before the tool opens, so that a library closed normally later does not bring up
        // the editor again.
        switchToEditor = 0;
        patToolSetEditorRequested(1);
        patToolOpen();
    }
}

void patternLibraryOpen()
{
    // An open dialog is moved to the current pattern folder and brought to the front instead of a
    // second one being made.
    if (patternInstance != nullptr) {
        char path[260] = {};
        pathGetPatternFolder(path);
        patternInstance->SetInitialPath(path);
        char folder[260];
        lstrcpynA(folder, patternInstance->GetSelectionPath(), sizeof folder);
        const DWORD attributes = ::GetFileAttributesA(folder);
        // A path that is not an existing directory is cut after its last backslash, so a pattern
        // file yields the folder that holds it. A path without a backslash stays as it is.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            if (char* slash = std::strrchr(folder, '\\'))
                slash[1] = '\0';
        if (folder[0] != '\0')
            patternInstance->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)folder);
        patternInstance->BringToFront();
        return;
    }
    patternInstance = new CPatternLibraryDlg(AfxGetMainWnd());
    patternInstance->CreateInDataFolder();
}

void patternLibraryClose()
{
    if (patternInstance != nullptr)
        patternInstance->SendMessage(WM_CLOSE);
}

CPatternLibraryDlg* patternLibraryGet()
{
    return patternInstance;
}

void CPatternLibraryDlg::ForgetInstance()
{
    if (patternInstance == this)
        patternInstance = nullptr;
}

void CPatternLibraryDlg::OnDestroying()
{
    patToolSetEditorRequested(0);
}

void CPatternLibraryDlg::OnEditor()
{
    // The flag must be set first, because SendMessage handles the close before it returns. Touch
    // no member after that call, as the dialog may be gone by then.
    switchToEditor = 1;
    SendMessage(WM_CLOSE);
}

CObject* CPatternLibraryDlg::NewEntry(int kind, const char* path)
{
    CFillPattern* entry = new (std::nothrow) CFillPattern;
    if (entry == nullptr)
        return nullptr;
    entry->SetName(path);
    entry->SetImage(nullptr, kind);
    return entry;
}

int CPatternLibraryDlg::EntryKind(const CObject* entry) const
{
    return pat(entry)->GetEntryKind();
}

const char* CPatternLibraryDlg::EntryPath(const CObject* entry) const
{
    return pat(entry)->GetName();
}

double CPatternLibraryDlg::EntryWidth(const CObject* entry) const
{
    return pat(entry)->m_dWidth;
}

double CPatternLibraryDlg::EntryHeight(const CObject* entry) const
{
    return pat(entry)->m_dHeight;
}

HANDLE CPatternLibraryDlg::EntryPicture(const CObject* entry) const
{
    return pat(entry)->GetImage();
}

int CPatternLibraryDlg::EntryHasData(const CObject* entry) const
{
    return pat(entry)->GetNeedleLines() != nullptr;
}

void CPatternLibraryDlg::SetEntryPicture(CObject* entry, HANDLE picture)
{
    // The pattern releases the old picture through the program's installed release.
    CFillPattern* pattern = pat(entry);
    pattern->SetImage(picture, pattern->GetEntryKind());
}

void CPatternLibraryDlg::MakeFilePicture(CObject* entry)
{
    // The old picture goes before the new one is rendered; if rendering fails, the entry is left
    // with none.
    SetEntryPicture(entry, nullptr);
    RECT target = libListImageRect();
    SetEntryPicture(entry, RenderPicture(pat(entry), target, 1, 0));
}

// Loads a fresh pattern from the entry's file and deletes the entry passed in, even when loading
// fails. The result is null when the file cannot be loaded or its picture cannot be made.
CObject* CPatternLibraryDlg::ReadEntry(CObject* entry)
{
    CFillPattern* old = pat(entry);
    CFillPattern* loaded = patLoadFillPatternFile(old->GetName());
    if (loaded != nullptr) {
        // The name is taken over while the old entry still exists, and the kind is set before the
        // picture, since SetEntryPicture passes on the kind it finds.
        loaded->SetName(old->GetName());
        loaded->SetImage(nullptr, kLibItemFile);
        MakeItemPicture(loaded);
    }
    delete old;
    if (loaded != nullptr && loaded->GetImage() == nullptr) {
        delete loaded;
        loaded = nullptr;
    }
    return loaded;
}

HBITMAP CPatternLibraryDlg::RenderLarge(CObject* entry, const RECT& target)
{
    return RenderPicture(pat(entry), target, 2, 1);
}

// Draws in layers, each over the one before: row lines, empty rows, elements, needles. A marker of
// 1 sets single pixels; otherwise needles become squares.
HBITMAP CPatternLibraryDlg::RenderPicture(CFillPattern* pattern, const RECT& target, int marker, int rowLines)
{
    if (pattern == nullptr)
        return nullptr;
    const double width = pattern->m_dWidth, height = pattern->m_dHeight, spacing = pattern->m_dSpacing;
    int w = 0, h = 0;
    if (!libEntryFitPicture(width, height, target, &w, &h))
        return nullptr;
    HDC dc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HBITMAP picture = BeginPicture(w, h, nullptr, &dc, &oldBitmap);
    if (picture == nullptr)
        return nullptr;

    // The tile in screen pixels at the zoom that fits it in, its top edge h - base.
    const double k = libDlgScreenScale();
    // The size is multiplied by k beforehand, so at.scale is a zoom on top of the screen scale,
    // not pixels per pattern unit.
    const LibEntryPlacing at = libEntryPlaceDrawing(width * k, height * k, w, h);
    CPatGdiDevice device(dc);
    PatDrawContext ctx;
    ctx.Set(&device, 0, at.left, h - at.base, at.scale, width, height);
    ctx.scale = k;

    const PatternRecord* lines = pattern->GetNeedleLines();
    // A spacing this small draws no rows (nor would the walk over them end).
    if (rowLines == 1 && std::isfinite(spacing) && spacing >= 0.001) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // The limit lies half a spacing past the height, so rounding cannot lose the last row.
        // Height 10 and spacing 2.5 give a limit of 11.25: rows at 2.5, 5, 7.5 and 10 are drawn,
        // and 12.5 ends the loop.
        for (int row = 1; row * spacing < height + spacing / 2; row++)
            drawLine(ctx, dc, row * spacing, width);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
        if (lines != nullptr && lines->rows != nullptr) {
            pen = ::CreatePen(PS_SOLID, 1, kEmptyRow);
            oldPen = ::SelectObject(dc, pen);
            // Records are numbered against y: while step climbs, row counts down. A row outside
            // the record array gives null and is left unmarked.
            int row = libDlgToInt(height / spacing + 0.5) - 1;
            for (int step = 1; step * spacing < height + spacing / 2; step++, row--) {
                const Path* line = row >= 0 && row < lines->rowCount ? lines->rows[row] : nullptr;
                // Two points or fewer means a row without needles, the same rule as in
                // patternLibraryNeedleCount.
                if (line != nullptr && line->count <= 2)
                    drawLine(ctx, dc, step * spacing, width);
            }
            ::SelectObject(dc, oldPen);
            ::DeleteObject(pen);
        }
    }
    if (CDudList* elements = pattern->GetElements()) {
        for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;) {
            CElement* element = (CElement*)elements->GetNext(pos);
            // Elements draw through the same context as the rows and needles, which keeps all
            // layers aligned.
            if (element != nullptr)
                element->DrawInEditor(&ctx, R2_COPYPEN);
        }
    }
    if (lines != nullptr && lines->rows != nullptr) {
        HBRUSH green = ::CreateSolidBrush(kNeedle);
        const int m = marker / 2;
        for (int j = 0; j < lines->rowCount; j++) {
            const Path* line = lines->rows[j];
            if (line == nullptr || line->points == nullptr)
                continue;
            // Leaves out both end points, so the marks match the needle count shown in the pane.
            for (int i = 1; i < line->count - 1; i++) {
                const PathPoint& p = line->points[i];
                // Points are stored in tenths of a pattern unit, with y measured down from the top
                // edge: at height 10, the point (25, 30) becomes (2.5, 7).
                PatDevicePoint d = ctx.ToDevice(p.x / 10.0, height - p.y / 10.0);
                if (marker == 1) {
                    ::SetPixelV(dc, d.x, d.y, kNeedle);
                } else {
                    // FillRect excludes the right and bottom edges, hence the + 1. With marker 2,
                    // m is 1 and a needle at x = 40 covers columns 39 to 41.
                    RECT square = {d.x - m, d.y - m, d.x + m + 1, d.y + m + 1};
                    ::FillRect(dc, &square, green);
                }
            }
        }
        ::DeleteObject(green);
    }
    EndPicture(dc, oldBitmap);
    return picture;
}

void CPatternLibraryDlg::GetItemTip(int index, CString& text)
{
    CFillPattern* pattern = pat(GetEntry(index));
    if (pattern == nullptr)
        return;
    // A folder has no measurements to show, so its tip is just the stored name.
    if (pattern->GetEntryKind() == kLibItemFolder) {
        text = pattern->GetName();
        return;
    }
    char format[256], numbers[400], line[800];
    LoadStringBuf(kTipFormat, format, sizeof format);
    const char* number = optIsInchUnit() ? "%0.3lf" : "%0.2lf";
    // The loaded text is formatted twice. This pass inserts the number formats as strings, and the
    // next one fills in the name and values, so the name's placeholder has to be written %%s in
    // the resource to survive: "%%s %s" becomes "%s %0.2lf".
    std::snprintf(numbers, sizeof numbers, format, number, number, number);
    char name[260];
    libEntryFileTitle(pattern->GetName(), name, sizeof name);
    std::snprintf(line, sizeof line, numbers, name, InUnit(pattern->m_dWidth), InUnit(pattern->m_dHeight),
                  InUnit(pattern->m_dSpacing));
    text = line;
}

void CPatternLibraryDlg::ShowExtraInfo(CObject* entry)
{
    char text[32] = "";
    CFillPattern* pattern = pat(entry);
    if (pattern != nullptr)
        std::snprintf(text, sizeof text, "%0.2lf", InUnit(pattern->m_dSpacing));
    SetPaneText(4, text);
    text[0] = '\0';
    // A pattern with needle lines but no needles shows 0; one without needle lines leaves the pane
    // blank.
    if (pattern != nullptr && pattern->GetNeedleLines() != nullptr)
        std::snprintf(text, sizeof text, "%3d", patternLibraryNeedleCount(pattern));
    SetPaneText(6, text);
}

int CPatternLibraryDlg::ApplyEntry(CObject* entry)
{
    CFillPattern* pattern = pat(entry);
    // A refused pattern returns 0 before the remembered folder is touched.
    if (!patApplyFillPattern(pattern))
        return 0;
    if (pattern->GetEntryKind() == kLibItemFile)
        pathSetPatternFolder(pattern->GetName());
    return 1;
}
