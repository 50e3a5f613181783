/*
 * Fills in the CLibEntryDlg hooks for entries that are MotifDoc objects. NewEntry makes an entry
 * from a path alone, ReadEntry gives it elements, palette and size, and RenderPicture draws these
 * for the tile and for the large preview. ApplyEntry then makes the entry the current motif. The
 * free functions reach the open dialog through motifInstance, which ForgetInstance clears.
 */
#include "editors/library/motiflibdlg.h"

#include "Zuvo/services/datafolders.h"
#include "editors/library/liblist.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/motifdoc.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "files/motiffile.h"
#include "ornaments/motifcurrent.h"

#include <cmath>
#include <cstdio>

namespace
{
enum { kStrPoints = 18074, kStrSize = 18076, kKnotColour = 249 };

// ShowExtraInfo writes to panes 4 and 6 by index, so reordering this table means changing it too,
// and the 7 in motifTraits has to stay the number of panes.
const LibPane motifPanes[] = {{0, 0, ""},          {1, kStrSize, nullptr}, {0, 0, "9999.99 x 9999.99"},
                              {1, 0, "Elements:"}, {0, 0, "99999999"},     {1, kStrPoints, nullptr},
                              {0, 0, "99999999"}};

const LibTraits motifTraits = {"Motif Library",   "*.mtf", 1600, motifPanes, 7, 0, 0, 0, 1, "Apply", 1,
                               pathGetMotifFolder};

LibPlacement motifPlacement;
CMotifLibraryDlg* motifInstance = nullptr;

MotifDoc* doc(CObject* entry)
{
    return static_cast<MotifDoc*>(entry);
}

const MotifDoc* doc(const CObject* entry)
{
    return static_cast<const MotifDoc*>(entry);
}
} // namespace

BEGIN_MESSAGE_MAP(CMotifLibraryDlg, CLibEntryDlg)
ON_COMMAND(kLibCmdEditor, OnEditor)
END_MESSAGE_MAP()

CMotifLibraryDlg::CMotifLibraryDlg(CWnd* parent) : CLibEntryDlg(parent, motifTraits, motifPlacement) {}

CMotifLibraryDlg::~CMotifLibraryDlg()
{
    // Done here because virtual calls made from the base destructor no longer reach the hooks of
    // this class.
    FreeItems();
}

void motifLibraryOpen()
{
    libEntryOpen(motifInstance);
}

CMotifLibraryDlg* motifLibraryGet()
{
    return motifInstance;
}

void motifLibraryClose()
{
    if (motifInstance != nullptr)
        motifInstance->SendMessage(WM_CLOSE);
}

void CMotifLibraryDlg::ForgetInstance()
{
    // A dialog other than the tracked one must not clear the pointer.
    if (motifInstance == this)
        motifInstance = nullptr;
}

void CMotifLibraryDlg::OnEditor() {}

CObject* CMotifLibraryDlg::NewEntry(int kind, const char* path)
{
    MotifDoc* entry = new (std::nothrow) MotifDoc;
    if (entry == nullptr)
        return nullptr;
    entry->m_nTileKind = kind;
    // A path too long for the buffer is cut, but still ends in a null character.
    lstrcpynA(entry->m_szFileName, path, sizeof entry->m_szFileName);
    // A placeholder size, kept until ReadEntry has read the file.
    entry->m_dWidth = 1.0;
    entry->m_dHeight = 1.0;
    return entry;
}

int CMotifLibraryDlg::EntryKind(const CObject* entry) const
{
    return doc(entry)->m_nTileKind;
}

const char* CMotifLibraryDlg::EntryPath(const CObject* entry) const
{
    return doc(entry)->m_szFileName;
}

double CMotifLibraryDlg::EntryWidth(const CObject* entry) const
{
    return doc(entry)->m_dWidth;
}

double CMotifLibraryDlg::EntryHeight(const CObject* entry) const
{
    return doc(entry)->m_dHeight;
}

HANDLE CMotifLibraryDlg::EntryPicture(const CObject* entry) const
{
    return doc(entry)->m_hTileImage;
}

int CMotifLibraryDlg::EntryHasData(const CObject* entry) const
{
    const CDudList* list = doc(entry)->m_pElements;
    return list != nullptr && list->GetCount() > 0;
}

int CMotifLibraryDlg::EntryRemovable(const CObject* entry) const
{
    // A locked motif is never removable, whatever the base class answers.
    return CLibEntryDlg::EntryRemovable(entry) && !doc(entry)->m_bLocked;
}

void CMotifLibraryDlg::SetEntryPicture(CObject* entry, HANDLE picture)
{
    MotifDoc* motif = doc(entry);
    // The release is given the kind along with the handle, and it must run before the handle is
    // overwritten.
    libEntryReleasePicture(motif->m_hTileImage, motif->m_nTileKind);
    motif->m_hTileImage = picture;
}

void CMotifLibraryDlg::MakeFilePicture(CObject* entry)
{
    MotifDoc* motif = doc(entry);
    // The old picture is released first, so the field can be assigned directly below; it stays
    // null when nothing can be drawn.
    SetEntryPicture(entry, nullptr);
    RECT target = libListImageRect();
    motif->m_hTileImage =
        RenderPicture(motif->m_pElements, 0, motif->m_Palette, motif->m_dWidth, motif->m_dHeight, target);
}

CObject* CMotifLibraryDlg::ReadEntry(CObject* entry)
{
    MotifDoc* motif = doc(entry);
    float width = 0, height = 0;
    CDudList* list = nullptr;
    // Zero means success. On any other result the entry keeps its old elements, size and picture
    // and is still returned, so the return value does not tell a caller that reading failed.
    if (motifReadFile(motif->m_szFileName, &width, &height, motif->m_Palette, 256, &list) == 0) {
        if (motif->m_pElements != nullptr) {
            motif->m_pElements->DeleteAll();
            delete motif->m_pElements;
        }
        motif->m_pElements = list;
        motif->m_dWidth = width;
        motif->m_dHeight = height;
        // MakeFilePicture reads the list, palette and size, so all three are in place before the
        // picture is requested.
        MakeItemPicture(motif);
    }
    return motif;
}

HBITMAP CMotifLibraryDlg::RenderLarge(CObject* entry, const RECT& target)
{
    MotifDoc* motif = doc(entry);
    return RenderPicture(motif->m_pElements, 1, motif->m_Palette, motif->m_dWidth, motif->m_dHeight, target);
}

HBITMAP CMotifLibraryDlg::RenderPicture(CDudList* elements, int knotDots, const BYTE* palette, double width,
                                        double height, const RECT& target)
{
    // The comparisons are negated so that NaN is refused as well: NaN > 0.15 is false, which makes
    // the test true. Infinity passes the comparison and is caught by isfinite.
    if (!(width > 0.15) || !(height > 0.15) || !std::isfinite(width) || !std::isfinite(height) ||
        elements == nullptr || elements->GetCount() == 0)
        return nullptr;
    CElement* first = (CElement*)elements->GetHead();
    if (first == nullptr || !first->IsKindOf(RUNTIME_CLASS(CPly)))
        return nullptr;
    int w = 0, h = 0;
    if (!libEntryFitPicture(width, height, target, &w, &h))
        return nullptr;
    HDC dc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HBITMAP picture = BeginPicture(w, h, nullptr, &dc, &oldBitmap);
    if (picture == nullptr)
        return nullptr;
    const LibEntryPlacing at = libEntryPlaceDrawing(width, height, w, h);
    const COLORREF knotColour = (COLORREF)palGetImagePalette()[kKnotColour];
    for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        // Here another kind of element is merely skipped, while one at the head of the list has
        // already rejected the whole motif.
        if (element == nullptr || !element->IsKindOf(RUNTIME_CLASS(CPly)))
            continue;
        CPly* ply = static_cast<CPly*>(element);
        const int count = ply->GetKnotCount();
        const CPointD* knots = ply->GetKnotArray();
        if (count < 1 || knots == nullptr)
            continue;
        COLORREF colour = RGB(255, 0, 0);
        if (palette != nullptr) {
            // The palette holds 256 colours of three bytes. An index of 300 is held to 255 and
            // reads bytes 765 to 767; a negative one turns into a large unsigned number and ends
            // at 255 too.
            const UINT i = std::min<UINT>(element->GetColor(), 255);
            colour = RGB(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        }
        HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // Knot y grows upwards and bitmap y downwards, hence the subtraction from the base. With
        // left 5, base 60 and scale 2, the knot (10, 20) lands on pixel (25, 20).
        auto x = [&](int k) { return libDlgToInt(at.left + knots[k].x * at.scale); };
        auto y = [&](int k) { return libDlgToInt(at.base - knots[k].y * at.scale); };
        ::MoveToEx(dc, x(0), y(0), nullptr);
        for (int k = 0; k < count; k++)
            ::LineTo(dc, x(k), y(k));
        // The dots follow the lines so that their own polyline does not cover them; a polyline
        // later in the list still can.
        if (knotDots == 1)
            for (int k = 0; k < count; k++)
                ::SetPixelV(dc, x(k), y(k), knotColour);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    EndPicture(dc, oldBitmap);
    return picture;
}

void CMotifLibraryDlg::GetItemTip(int index, CString& text)
{
    if (MotifDoc* motif = doc(GetEntry(index)))
        text = motif->GetDescription();
}

// Both panes are written every time, so values of the previous entry never linger. An empty
// element list shows 0, whereas a knot count of 0 leaves its pane blank.
void CMotifLibraryDlg::ShowExtraInfo(CObject* entry)
{
    char text[32] = "";
    MotifDoc* motif = doc(entry);
    if (motif != nullptr && motif->m_pElements != nullptr)
        std::snprintf(text, sizeof text, "%2d", (int)motif->m_pElements->GetCount());
    SetPaneText(4, text);
    text[0] = '\0';
    if (motif != nullptr && motif->GetKnotCount() > 0)
        std::snprintf(text, sizeof text, "%2d", motif->GetKnotCount());
    SetPaneText(6, text);
}

int CMotifLibraryDlg::ApplyEntry(CObject* entry)
{
    MotifDoc* motif = doc(entry);
    if (!motifSetCurrent(motif))
        return 0;
    // The folder is remembered only after the motif was accepted, and only for a file entry.
    if (motif->m_nTileKind == kLibItemFile)
        pathSetMotifFolder(motif->m_szFileName);
    return 1;
}

void motifToolOpen()
{
    // The open Motif Editor comes to the front; otherwise the Motif Library opens.
    if (motifEditorIsOpen())
        motifEditorOpen();
    else
        motifLibraryOpen();
}
