/*
 * Supplies the emblem part of a library dialog: the base class handles entries as CObject
 * pointers, and the overrides here cast them to CEmblemItem. A new file entry holds only its kind,
 * path and a starting size; ReadEntry later converts the metafile to elements, takes the size from
 * their box and has a picture made. RenderPicture draws both the list pictures and the large
 * preview. Applying an entry stores its path and hands its elements to emblemSetCurrentElements. A
 * file-level pointer names the open dialog and is cleared in ForgetInstance.
 */
#include "editors/library/emblemlibdlg.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/liblist.h"
#include "elements/arc.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "ornaments/emblemcurrent.h"
#include "outputtool/export/vecimport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum { kTipName = 18179, kTipSize = 18240, kStrSize = 18076 };

const LibPane emblemPanes[] = {{0, 0, ""}, {1, kStrSize, nullptr}, {0, 0, "9999.99 x 9999.99"}};

const LibTraits emblemTraits = {"Emblem Library",   "*.wmf|*.emf", 0, emblemPanes, 3, 0, 1, 1, 0, "&Apply", 1,
                                pathGetEmblemFolder};

LibPlacement emblemPlacement;
CEmblemLibraryDlg* emblemInstance = nullptr;

// The cast is unchecked: the pointer must be null or an entry made by NewEntry.
CEmblemItem* item(CObject* entry)
{
    return static_cast<CEmblemItem*>(entry);
}

const CEmblemItem* item(const CObject* entry)
{
    return static_cast<const CEmblemItem*>(entry);
}

// Empties the list before deleting it, and nulls the caller's pointer through the reference, so a
// second call does nothing.
void deleteElements(CDudList*& list)
{
    if (list != nullptr) {
        list->DeleteAll();
        delete list;
        list = nullptr;
    }
}

CElement* firstElement(CDudList* list)
{
    return list != nullptr && list->GetCount() > 0 ? (CElement*)list->GetHead() : nullptr;
}
} // namespace

CEmblemItem::~CEmblemItem()
{
    deleteElements(m_pElements);
    // The handle alone does not tell a folder icon from a bitmap, so the kind goes with it.
    libEntryReleasePicture(m_hPicture, m_nKind);
}

int emblemSetCurrent(CEmblemItem* entry)
{
    if (entry == nullptr || entry->m_pElements == nullptr || entry->m_pElements->GetCount() == 0)
        return 0;
    emblemSetCurrentElements(entry->m_pElements);
    return 1;
}

CEmblemLibraryDlg::CEmblemLibraryDlg(CWnd* parent) : CLibEntryDlg(parent, emblemTraits, emblemPlacement) {}

CEmblemLibraryDlg::~CEmblemLibraryDlg()
{
    // Done here because a base destructor can no longer reach this class's overrides.
    FreeItems();
}

void emblemLibraryOpen()
{
    libEntryOpen(emblemInstance);
}

CEmblemLibraryDlg* emblemLibraryGet()
{
    return emblemInstance;
}

void CEmblemLibraryDlg::ForgetInstance()
{
    // The test keeps a dialog that is going away from clearing the pointer to another one.
    if (emblemInstance == this)
        emblemInstance = nullptr;
}

// Returns null when memory runs out. Paths longer than 259 characters are cut by lstrcpynA, which
// still ends them with a zero.
CObject* CEmblemLibraryDlg::NewEntry(int kind, const char* path)
{
    CEmblemItem* entry = new (std::nothrow) CEmblemItem;
    if (entry == nullptr)
        return nullptr;
    entry->m_nKind = kind;
    lstrcpynA(entry->m_szPath, path, sizeof entry->m_szPath);
    // A size of 1.0 fails the "above 1.0" test in RenderPicture, so an unread file gets no
    // picture. Folders keep -1.0, which makes GetItemTip leave out the size.
    if (kind == kLibItemFile) {
        entry->m_dWidth = 1.0;
        entry->m_dHeight = 1.0;
    }
    return entry;
}

int CEmblemLibraryDlg::EntryKind(const CObject* entry) const
{
    return item(entry)->m_nKind;
}

const char* CEmblemLibraryDlg::EntryPath(const CObject* entry) const
{
    return item(entry)->m_szPath;
}

double CEmblemLibraryDlg::EntryWidth(const CObject* entry) const
{
    return item(entry)->m_dWidth;
}

double CEmblemLibraryDlg::EntryHeight(const CObject* entry) const
{
    return item(entry)->m_dHeight;
}

HANDLE CEmblemLibraryDlg::EntryPicture(const CObject* entry) const
{
    return item(entry)->m_hPicture;
}

int CEmblemLibraryDlg::EntryHasData(const CObject* entry) const
{
    const CDudList* list = item(entry)->m_pElements;
    return list != nullptr && list->GetCount() > 0;
}

// The entry takes over the new handle. The old one is released first, so the caller must not pass
// the handle the entry already holds.
void CEmblemLibraryDlg::SetEntryPicture(CObject* entry, HANDLE picture)
{
    CEmblemItem* emblem = item(entry);
    libEntryReleasePicture(emblem->m_hPicture, emblem->m_nKind);
    emblem->m_hPicture = picture;
}

void CEmblemLibraryDlg::MakeFilePicture(CObject* entry)
{
    CEmblemItem* emblem = item(entry);
    if (emblem->m_nKind != kLibItemFile)
        return;
    // The old picture goes first, so a rendering that fails leaves null and not an outdated
    // bitmap. Folder entries returned above and keep their icon.
    SetEntryPicture(entry, nullptr);
    RECT target = libListImageRect();
    emblem->m_hPicture = RenderPicture(emblem->m_pElements, emblem->m_dWidth, emblem->m_dHeight, target);
}

// Replaces the entry's elements with a fresh conversion of its file. When that gives no list, the
// elements stay null while size and picture keep their earlier values. The entry is returned
// either way, so success shows in EntryHasData and not in the result.
CObject* CEmblemLibraryDlg::ReadEntry(CObject* entry)
{
    CEmblemItem* emblem = item(entry);
    deleteElements(emblem->m_pElements);
    CRectD box;
    CDudList* list = metafileToElements(emblem->m_szPath, &box);
    if (list != nullptr) {
        emblem->m_dWidth = box.Width();
        emblem->m_dHeight = box.Height();
        emblem->m_pElements = list;
        MakeItemPicture(emblem);
    }
    return emblem;
}

HBITMAP CEmblemLibraryDlg::RenderLarge(CObject* entry, const RECT& target)
{
    CEmblemItem* emblem = item(entry);
    // This bitmap goes to the caller and is not stored in the entry, unlike the one from
    // MakeFilePicture.
    return RenderPicture(emblem->m_pElements, emblem->m_dWidth, emblem->m_dHeight, target);
}

HBITMAP CEmblemLibraryDlg::RenderPicture(CDudList* elements, double width, double height, const RECT& target)
{
    CElement* first = firstElement(elements);
    // Written as !(x > 1.0) so that NaN, for which every comparison is false, is rejected too;
    // infinity needs the separate isfinite test.
    if (!(width > 1.0) || !(height > 1.0) || !std::isfinite(width) || !std::isfinite(height) ||
        first == nullptr || !first->IsKindOf(RUNTIME_CLASS(CPly)))
        return nullptr;
    int w = 0, h = 0;
    if (!libEntryFitPicture(width, height, target, &w, &h))
        return nullptr;

    // BITMAPINFO declares room for a single colour, but an 8-bit bitmap needs its 256 entries
    // directly behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    // Entry 0 is the exact red of the pen below and entry 1 the workspace colour; the other 254
    // stay black from the zero initialisation.
    info.colours[0].rgbRed = 255;
    const COLORREF face = ::GetSysColor(COLOR_APPWORKSPACE);
    info.colours[1].rgbRed = GetRValue(face);
    info.colours[1].rgbGreen = GetGValue(face);
    info.colours[1].rgbBlue = GetBValue(face);
    HDC dc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HBITMAP picture = BeginPicture(w, h, (const BITMAPINFO*)&info, &dc, &oldBitmap);
    if (picture == nullptr)
        return nullptr;

    const LibEntryPlacing at = libEntryPlaceDrawing(width, height, w, h);
    // Emblem y grows upwards and bitmap y downwards, hence the subtraction. With left 5, base 100
    // and scale 2, the point (10, 10) lands at (25, 80).
    auto map = [&](const CPointD& p) {
        POINT q = {libDlgToInt(at.left + p.x * at.scale), libDlgToInt(at.base - p.y * at.scale)};
        return q;
    };
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        if (element == nullptr || !element->IsKindOf(RUNTIME_CLASS(CPly)))
            continue;
        CPly* ply = static_cast<CPly*>(element);
        const int count = ply->GetKnotCount();
        const CPointD* knots = ply->GetKnotArray();
        if (count < 1 || knots == nullptr)
            continue;
        // An arc is rebuilt from its first three knots and drawn as a curve from knot 0 to knot 2.
        // With fewer than three knots it is drawn as a polyline below.
        if (element->IsKindOf(RUNTIME_CLASS(CArc)) && count >= 3) {
            CArc arc(knots[0], knots[1], knots[2]);
            const CPointD c = arc.GetCenter();
            const double r = arc.GetRadius();
            // GDI wants the box of the whole circle: centre (10, 10) and radius 5 give the corners
            // (5, 15) and (15, 5) before mapping.
            POINT topLeft = map(CPointD(c.x - r, c.y + r)), bottomRight = map(CPointD(c.x + r, c.y - r));
            POINT a = map(knots[0]), b = map(knots[2]);
            // GDI draws arcs counterclockwise by default, so a sweep that is not positive has its
            // end points swapped to cover the same stretch.
            if (arc.GetSweepAngle() > 0)
                ::Arc(dc, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, a.x, a.y, b.x, b.y);
            else
                ::Arc(dc, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, b.x, b.y, a.x, a.y);
            continue;
        }
        POINT start = map(knots[0]);
        ::MoveToEx(dc, start.x, start.y, nullptr);
        for (int i = 0; i < count; i++) {
            POINT p = map(knots[i]);
            ::LineTo(dc, p.x, p.y);
        }
        // Elements whose kind has this bit get a last segment back to their first knot.
        if (element->GetKind() & 0x0008)
            ::LineTo(dc, start.x, start.y);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    EndPicture(dc, oldBitmap);
    return picture;
}

// Both resource strings are printf formats: the first must take one string, the second the two
// InUnit results. A missing entry leaves the text untouched.
void CEmblemLibraryDlg::GetItemTip(int index, CString& text)
{
    CEmblemItem* emblem = item(GetEntry(index));
    if (emblem == nullptr)
        return;
    char format[256], line[600];
    if (emblem->m_nKind == kLibItemFolder) {
        text = emblem->m_szPath;
    } else {
        LoadStringBuf(kTipName, format, sizeof format);
        char name[260];
        libEntryFileTitle(emblem->m_szPath, name, sizeof name);
        std::snprintf(line, sizeof line, format, name);
        text = line;
    }
    if (emblem->m_dWidth > 0 && emblem->m_dHeight > 0) {
        LoadStringBuf(kTipSize, format, sizeof format);
        std::snprintf(line, sizeof line, format, InUnit(emblem->m_dWidth), InUnit(emblem->m_dHeight));
        text += line;
    }
}

// Returns 0 when the entry has no elements; its path has been stored by then.
int CEmblemLibraryDlg::ApplyEntry(CObject* entry)
{
    CEmblemItem* emblem = item(entry);
    pathSetEmblemFolder(emblem->m_szPath);
    return emblemSetCurrent(emblem);
}
