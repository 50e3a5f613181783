/*
 * Holds one design open for editing: the design data in m_pDesign, the lists of outline elements,
 * stitch objects and guides, the selection group, the layer words, the undo ring and the screen
 * copy of the background picture. Selection state lives as flags on the objects; m_pSelection
 * groups elements that still belong to m_pElements and is made anew by RebuildSelection from those
 * flags, the layers and the first view's display switches. PushUndo records the state before an
 * edit, and UndoRedo trades the live state with a stored step, then renews title, selection and
 * picture. Loading outlines or a bitmap sizes the design first, then restarts the view, then
 * stores or shows the rest. Many methods work without a view, with everything taken as displayed.
 */
#include "Zuvo/docview/zuvodoc.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/undosnapshot.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/designoptions.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "engine/records/design.h"
#include "lettering/fontstitch.h"
#include "output/core/bkreduce.h"
#include "output/dibload.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/defstifile.h"
#include "stitches/stitch.h"
#include "stitches/stitchhost.h"
#include "stitches/stitchstats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Lets the framework create the document from its run-time class through the default constructor,
// so a document can exist with m_pDesign still null.
IMPLEMENT_DYNCREATE(CZuvoDoc, CDocument)

namespace
{
const int kUndoSteps = 20;
// Compared with squared distances, so no square root is needed: a gap of 0.15 mm gives 0.0225 and
// snaps, one of 0.25 mm gives 0.0625 and does not.
const double kSnapDistance2 = 0.04; // 0.2 mm, squared
// Largest picture side, in pixels, that SetBackImageFromDesignRecord accepts; a larger one is
// refused before anything is stored in the design.
const int kMaxBackSide = 10000;

// One hook for all documents. The destructor hands it the autosave path; while it is null, the
// destructor only clears the path.
DocAutoSaveRemover autoSaveRemover = NULL;

// A copied lettering stitch object: its per-character members follow the copied lettering. The
// re-link leaves the object alone on the lettering copy's attached list, so objects linked to the
// copy before are linked again.
void relinkLetteringCopy(CElement* copy, CElement* oldSource, CElement* newSource)
{
    CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, copy);
    // The downcast gives null for a copy that is no lettering object, so other stitch objects
    // leave here unchanged.
    if (font == NULL || oldSource == NULL || newSource == NULL)
        return;
    // The links have to be noted before the re-link, which changes the very list they are read
    // from.
    std::vector<CObject*> linked;
    if (CDudList* attached = newSource->GetAttachedList())
        for (POSITION pos = attached->GetHeadPosition(); pos != NULL;)
            linked.push_back(attached->GetNext(pos));
    font->RelinkToLettering(oldSource, newSource);
    // The attached list is fetched anew for each object, as it may not exist until something is
    // attached, and Find keeps an object that is already on it from being linked twice.
    for (CObject* object : linked) {
        CDudList* attached = newSource->GetAttachedList();
        if (attached == NULL || attached->Find(object) == NULL)
            newSource->AttachObject(object);
    }
}

void currentTime(DesignData* design)
{
    // Both times of the design get the same value, in local time and not UTC.
    SYSTEMTIME now;
    GetLocalTime(&now);
    DesignTime t;
    static_assert(sizeof t == sizeof now, "a design time is a SYSTEMTIME");
    memcpy(&t, &now, sizeof t);
    dsgSetTimes(design, &t, &t);
}

double distance2(float ax, float ay, float bx, float by)
{
    // The first operand is widened to double before the subtraction, so close coordinates lose no
    // further digits to float arithmetic.
    double dx = (double)ax - bx, dy = (double)ay - by;
    return dx * dx + dy * dy;
}

// The millimetres of a side of n pixels at a resolution in pixels per metre, as the float the
// design size keeps, rounded up where needed so that the side still holds all n pixels when the
// design data turns it back into pixels.
float sideForPixels(int n, int resolution)
{
    // At 6000 pixels per metre, 300 pixels give exactly 50 mm. The resolution must not be zero;
    // SetBackImageFromBitmap replaces missing values before it calls this.
    float side = (float)(n * 1000.0 / resolution);
    // The conversion back truncates: a float just below the exact quotient would give 299.99999
    // and so 299 pixels. Stepping to the next larger float until the count holds adds the smallest
    // possible excess.
    while ((int64_t)((double)side * resolution / 1000.0) < n)
        side = std::nextafter(side, 1e9f);
    return side;
}

// "%-7.2f" without its trailing blanks.
std::string formatSize(double v)
{
    // 12.5 prints as "12.50" and two blanks, which are cut so that the comma or parenthesis in the
    // title follows the digits directly.
    char text[64];
    snprintf(text, sizeof text, "%-7.2f", v);
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The stitch filters that keep one family, by the family's class name.
const char* filterClassName(int filter)
{
    // The names are looked up with CRuntimeClass::FromName, so they must match the class names
    // exactly. NULL means that no family is asked for, which includes filter 2, chosen by position
    // in GetFilteredStitches.
    switch (filter) {
    case 4:
        return "CStitch_Manual";
    case 8:
        return "CStitch_Fill";
    case 16:
        return "CStitch_Radial";
    case 32:
        return "CStitch_Line";
    default:
        return NULL;
    }
}
} // namespace

CZuvoDoc::CZuvoDoc()
    : m_pUndo(NULL), m_pDesign(NULL), m_pElements(NULL), m_pStitches(NULL), m_pSelection(NULL),
      m_nOneTouchPending(0), m_pLayers(NULL), m_nCurrentLayer(1), m_pGuides(new CDudList), m_pBkImage(NULL),
      m_nChangedSinceBackgroundSave(0), m_nBackgroundSaveEnabled(1)
{
    // An empty path means that there is no autosave file to remove.
    m_szAutoSavePath[0] = 0;
    // The function uses no document state, so it does not matter which document registered it
    // last.
    SetStitchCopyRelinker(relinkLetteringCopy);
    m_pLayers = (WORD*)calloc(kLayerCount, sizeof(WORD));
    // If the allocation failed, the document goes on without layer words: IsLayerVisible then
    // reports each layer as hidden and SetCurrentLayer stores just the number.
    if (m_pLayers != NULL) {
        for (int i = 0; i < kLayerCount; i++)
            m_pLayers[i] = kLayerVisible;
        // Layer 1 is also what m_nCurrentLayer starts with; the flag and the number have to name
        // the same layer.
        m_pLayers[1] |= kLayerCurrent;
    }
    m_pUndo = undoCreateRing(kUndoSteps);
    // Set before a step can be pushed, so no step is stored without the means to release its
    // snapshot.
    if (m_pUndo != NULL)
        undoSetReleaseCallback(m_pUndo, ReleaseUndoSnapshot);
}

CZuvoDoc::~CZuvoDoc()
{
    // The autosave file goes with its document. The remover is called while the path is still
    // stored.
    if (m_szAutoSavePath[0] != 0) {
        if (autoSaveRemover != NULL)
            autoSaveRemover(m_szAutoSavePath);
        m_szAutoSavePath[0] = 0;
    }
    delete m_pBkImage;
    m_pBkImage = NULL;
    DeleteObjectList(m_pElements);
    // The group's members are objects of m_pElements, so the group is dropped through
    // DeleteSharing and not together with its members.
    CEleGroup::DeleteSharing(m_pSelection);
    DeleteObjectList(m_pStitches);
    DeleteObjectList(m_pGuides);
    free(m_pLayers);
    m_pLayers = NULL;
    if (m_pDesign != NULL)
        dsgDestroy(&m_pDesign);
    if (m_pUndo != NULL)
        undoDestroyRing(m_pUndo);
    m_pUndo = NULL;
}

// --- Accessors ------------------------------------------------------------------------------

void CZuvoDoc::SetColorEntry(unsigned index, const ThreadColor* color)
{
    if (color == NULL)
        return;
    // An index past the end changes the last entry: 40 writes entry 31.
    if (index > 31)
        index = 31;
    dsgSetThreadColor(m_pDesign, (int)index, color);
    // The drawer of the first view keeps its own colour table, which would go on showing the old
    // colour if only the design were changed.
    if (CZuvoView* view = GetFirstView())
        view->GetDrawer()->m_colorTable[index] = color->rgb;
}

void CZuvoDoc::GetDesignFileName(char* buffer)
{
    if (buffer == NULL)
        return;
    // The buffer must hold kDsgTextSize bytes, the limit used both for the stored name and for the
    // title below.
    buffer[0] = 0;
    if (m_pDesign != NULL)
        dsgGetPathName(m_pDesign, buffer, kDsgTextSize);
    if (buffer[0] != 0)
        return;
    // The title of a design without a name is "name (w, h)[n][c]": cut it at the last "(" that
    // follows a blank, so that a name holding parentheses of its own stays whole.
    std::string title = (const char*)GetTitle();
    size_t cut = std::string::npos;
    // The test compares before it decrements, so the body sees size() - 1 down to 1 and title[i -
    // 1] stays inside the string. "Logo (v2) (100.00, 50.00)[0][0]" is cut before "(100.00", which
    // leaves "Logo (v2)".
    for (size_t i = title.size(); i-- > 1;)
        if (title[i] == '(' && title[i - 1] == ' ') {
            cut = i - 1;
            break;
        }
    // A title without such a parenthesis is used whole.
    if (cut != std::string::npos)
        title.resize(cut);
    snprintf(buffer, kDsgTextSize, "%s", title.c_str());
}

CPointD& CZuvoDoc::GetStartPoint(CPointD& out) const
{
    float x = 0, y = 0;
    dsgGetStartPoint(m_pDesign, &x, &y);
    out = CPointD(x, y);
    return out;
}

void CZuvoDoc::GetDesignSize(float* width, float* height)
{
    *width = *height = 0;
    // The zeros stored above remain if the call writes nothing.
    dsgGetDesignSize(m_pDesign, width, height);
}

void CZuvoDoc::GetStartPoint(float* x, float* y)
{
    *x = *y = 0;
    dsgGetStartPoint(m_pDesign, x, y);
}

void CZuvoDoc::GetEndPoint(float* x, float* y)
{
    *x = *y = 0;
    dsgGetEndPoint(m_pDesign, x, y);
}

COLORREF CZuvoDoc::GetThreadColor(int i)
{
    ThreadColor* table = GetColorTable();
    // A missing table or an index out of range gives 0, which is also the value for black, so the
    // caller cannot tell the cases apart.
    return table != NULL && i >= 0 && i < kDsgThreadColorCount ? (COLORREF)table[i].rgb : 0;
}

void CZuvoDoc::SetThreadColor(int i, COLORREF colour)
{
    ThreadColor entry;
    memset(&entry, 0, sizeof entry); // an empty name leaves the stored name alone
    entry.rgb = colour;
    // Negative indices become 0 here because the cast would turn -1 into a huge number, which
    // SetColorEntry would take for its last entry.
    SetColorEntry(i < 0 ? 0u : (unsigned)i, &entry);
}

void CZuvoDoc::GetPalette(BYTE* rgb768)
{
    // The caller's buffer holds 256 colours of three bytes each.
    memset(rgb768, 0, 768);
    dsgGetPalette(m_pDesign, 0, 256, rgb768);
}

bool CZuvoDoc::GetBackImage(StitchBackImage* out)
{
    memset(out, 0, sizeof *out);
    uint8_t* pixels = NULL;
    if (!dsgGetBackImage(m_pDesign, &out->width, &out->height, &out->resX, &out->resY, &pixels) ||
        pixels == NULL) {
        // Cleared again because the call may have filled in a size before it turned out that there
        // are no pixels.
        memset(out, 0, sizeof *out);
        return false;
    }
    // One byte per pixel, with the sides widened before they are multiplied so that the product
    // does not overflow an int. The caller gets a pointer into m_stitchImage: it must not free it,
    // and it holds only until that member is next assigned.
    m_stitchImage.assign(pixels, pixels + (size_t)out->width * (size_t)out->height);
    free(pixels);
    out->pixels = m_stitchImage.data();
    dsgGetBackImagePlacement(m_pDesign, &out->srcX, &out->srcY, &out->srcW, &out->srcH, &out->dstX,
                             &out->dstY, &out->dstW, &out->dstH);
    return true;
}

POSITION CZuvoDoc::AddElement(CElement* element)
{
    // The list is made with the first element, so code that reads m_pElements has to allow for
    // null. The document owns the element from here on and deletes it in the destructor.
    if (m_pElements == NULL)
        m_pElements = new CDudList;
    return m_pElements->AddTail(element);
}

POSITION CZuvoDoc::AddStitchObject(CStitch* stitch)
{
    if (m_pStitches == NULL)
        m_pStitches = new CDudList;
    return m_pStitches->AddTail(stitch);
}

CDudList* CZuvoDoc::SwapElementList(CDudList* list)
{
    // Nothing is deleted: the caller becomes the owner of the list it gets back. The selection
    // group is left as it was, so it refers to the previous list's objects until RebuildSelection
    // runs.
    CDudList* previous = m_pElements;
    m_pElements = list;
    return previous;
}

CDudList* CZuvoDoc::SwapStitchList(CDudList* list)
{
    CDudList* previous = m_pStitches;
    m_pStitches = list;
    return previous;
}

bool CZuvoDoc::RemoveStitchObject(CStitch* stitch)
{
    return m_pStitches != NULL && m_pStitches->RemoveElement(stitch) != NULL;
}

bool CZuvoDoc::RemoveStitchObjects(CDudList* list)
{
    if (list == NULL)
        return false;
    // A stitch that is not found does not stop the loop; the others are still removed and the
    // result is false. An empty list gives true.
    bool all = true;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (!RemoveStitchObject((CStitch*)list->GetNext(pos)))
            all = false;
    return all;
}

bool CZuvoDoc::ReplaceStitchObject(CStitch* oldStitch, CStitch* newStitch)
{
    if (m_pStitches == NULL)
        return false;
    m_pStitches->ReplaceElement(oldStitch, newStitch);
    // The qualified call uses CElement's own version even where a derived class overrides it. The
    // old stitch is still alive here and is not deleted by this method.
    CDudList* sources = oldStitch != NULL ? oldStitch->CElement::GetAttachedList() : NULL;
    if (sources == NULL)
        return true;
    // Links the new stitch brought along are dropped first, so that it ends up with those of the
    // stitch it replaces.
    if (CDudList* own = newStitch->CElement::GetAttachedList())
        own->RemoveAll();
    // Links run both ways. In each source the entry for the old stitch is replaced at its
    // position, which keeps the order of that source's list, and the source is then attached to
    // the new stitch. A source without a list is skipped.
    for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
        CElement* source = (CElement*)sources->GetNext(pos);
        CDudList* links = source != NULL ? source->CElement::GetAttachedList() : NULL;
        if (links == NULL)
            continue;
        POSITION at = links->FindPos(oldStitch);
        if (at != NULL)
            links->ReplaceAtPos(at, newStitch);
        newStitch->AttachObject(source);
    }
    // The old stitch gives up its links last, as the loop above still walks this list.
    sources->RemoveAll();
    oldStitch->DeleteAttachedList();
    return true;
}

void CZuvoDoc::SetModified(int flag)
{
    SetModifiedFlag(flag != 0);
    // Follows the framework's modified flag both ways, so clearing the document's modified state
    // also clears the change pending for the background save.
    m_nChangedSinceBackgroundSave = flag != 0;
}

void CZuvoDoc::GetAutoSavePath(char* buffer) const
{
    // The copy has no length limit of its own: the buffer must be at least as large as
    // m_szAutoSavePath.
    if (buffer != NULL)
        strcpy(buffer, m_szAutoSavePath);
}

void CZuvoDoc::SetAutoSavePath(const char* path)
{
    // Null clears the path, and a path longer than the array is cut to fit.
    snprintf(m_szAutoSavePath, sizeof m_szAutoSavePath, "%s", path != NULL ? path : "");
}

void CZuvoDoc::SetAutoSaveRemover(DocAutoSaveRemover remover)
{
    autoSaveRemover = remover;
}

CZuvoView* CZuvoDoc::GetFirstView() const
{
    // Null when the document has no view, as with one from CreateDetached, or when its first view
    // is of another class; callers have to test the result.
    POSITION pos = GetFirstViewPosition();
    if (pos == NULL)
        return NULL;
    CView* view = GetNextView(pos);
    return DYNAMIC_DOWNCAST(CZuvoView, view);
}

void CZuvoDoc::SetCurrentLayer(int layer)
{
    // Clamped to the layer range: -3 becomes 0, and a number past the end becomes the last layer.
    m_nCurrentLayer = layer < 0 ? 0 : layer >= kLayerCount ? kLayerCount - 1 : layer;
    if (m_pLayers == NULL)
        return;
    // The flag is taken from all layers before it is given to one, so exactly one layer carries
    // it.
    for (int i = 0; i < kLayerCount; i++)
        m_pLayers[i] &= ~kLayerCurrent;
    m_pLayers[m_nCurrentLayer] |= kLayerCurrent;
}

bool CZuvoDoc::IsLayerVisible(int layer) const
{
    // Numbers outside the range count as hidden, which is why the callers that start from an
    // element pass its layer through clampLayer first.
    if (m_pLayers == NULL || layer < 0 || layer >= kLayerCount)
        return false;
    return (m_pLayers[layer] & kLayerVisible) != 0;
}

int CZuvoDoc::clampLayer(CElement* element) const
{
    // The element itself keeps its number; UpdateSelectable is where the clamped one is written
    // back.
    int layer = element->GetLayer();
    if (layer < 0)
        layer = 0;
    if (layer > kLayerCount - 1)
        layer = kLayerCount - 1;
    return layer;
}

void CZuvoDoc::displayWords(int* outlines, int* stitches, int* filter) const
{
    // Without a view, outlines and stitches count as shown and no filter applies, so selection
    // works the same in a document that is not displayed.
    CZuvoView* view = GetFirstView();
    if (outlines != NULL)
        *outlines = view != NULL ? view->IsOutlineDisplay() : 1;
    if (stitches != NULL)
        *stitches = view != NULL ? view->IsStitchDisplay() : 1;
    if (filter != NULL)
        *filter = view != NULL ? view->GetStitchFilter() : 0;
}

void CZuvoDoc::notifyMainFrame()
{
    // SendMessage returns only after the main window has handled the message, so the callers send
    // it last, when lists, title and flags are settled.
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->m_hWnd != NULL)
        main->SendMessage(kMsgDefaultTool, 0, 0);
}

// --- Title ---------------------------------------------------------------------------------

void CZuvoDoc::UpdateTitle()
{
    // Besides the title, this also sets the design's start and end points from the stitches, so it
    // has to run after the lists or the design size have changed, not before.
    if (m_pDesign == NULL)
        return;
    float w = 0, h = 0;
    dsgGetDesignSize(m_pDesign, &w, &h);

    int32_t count = 0;
    int16_t colours = 0;
    float minXY[2], maxXY[2], entry[2], exit[2];
    bool stitches = stitchGetDesignTotals(m_pStitches, &count, &colours, minXY, maxXY, entry, exit) == 0;
    // Without stitches the whole design stands in for their bounds and its centre for the first
    // and last stitch: a design of 100 by 80 mm gives (50, 40), so modes 0 and 2 both end at the
    // centre.
    if (!stitches) {
        count = 0;
        colours = 0;
        minXY[0] = minXY[1] = 0;
        maxXY[0] = w;
        maxXY[1] = h;
        entry[0] = exit[0] = w / 2;
        entry[1] = exit[1] = h / 2;
    }

    uint8_t mode = 0;
    dsgGetStartEndMode(m_pDesign, &mode);
    float sx = w / 2, sy = h / 2, ex = sx, ey = sy;
    bool write = true;
    // Mode 0 puts both points at the centre of the stitches, 1 at the centre of the design, 2 at
    // the first and last stitch; any other mode keeps the stored points where they are usable.
    switch (mode) {
    case 0:
        sx = ex = (minXY[0] + maxXY[0]) / 2;
        sy = ey = (minXY[1] + maxXY[1]) / 2;
        // A last stitch close to the centre is taken as the point itself. With bounds 10 to 30 and
        // 0 to 20 the centre is (20, 10); a last stitch at (20.1, 10.1) is 0.02 away squared,
        // below 0.04, so both points move onto it.
        if (distance2(sx, sy, exit[0], exit[1]) < kSnapDistance2) {
            sx = ex = exit[0];
            sy = ey = exit[1];
        }
        break;
    case 1:
        if (stitches && distance2(sx, sy, exit[0], exit[1]) < kSnapDistance2) {
            sx = ex = exit[0];
            sy = ey = exit[1];
        }
        break;
    case 2:
        sx = entry[0];
        sy = entry[1];
        ex = exit[0];
        ey = exit[1];
        break;
    default: {
        float s[2], e[2];
        dsgGetStartPoint(m_pDesign, &s[0], &s[1]);
        dsgGetEndPoint(m_pDesign, &e[0], &e[1]);
        // Only the end point snaps to the last stitch. The snapped value is kept apart so that the
        // range test below judges the stored point.
        float e2[2] = {e[0], e[1]};
        if (stitches && distance2(e[0], e[1], exit[0], exit[1]) < kSnapDistance2) {
            e2[0] = exit[0];
            e2[1] = exit[1];
        }
        // A point exactly on the edge of the design counts as inside.
        auto outside = [w, h](const float* p) { return p[0] < 0 || p[0] > w || p[1] < 0 || p[1] > h; };
        if (outside(s) || outside(e)) {
            // both at the centre, as set above
        } else if (stitches) {
            sx = s[0];
            sy = s[1];
            ex = e2[0];
            ey = e2[1];
        } else {
            // With no stitches to follow and both points inside the design, the stored points stay
            // as they are.
            write = false;
        }
        break;
    }
    }
    if (write) {
        dsgSetStartPoint(m_pDesign, sx, sy);
        dsgSetEndPoint(m_pDesign, ex, ey);
    }

    char name[kDsgTextSize];
    GetDesignFileName(name);
    double tw = w, th = h;
    if (optIsInchUnit()) {
        tw /= 25.4;
        th /= 25.4;
    }
    char counts[64];
    snprintf(counts, sizeof counts, "[%ld][%d]", (long)count, (int)colours);
    // The result looks like "Rose (100.00, 50.00)[1200][3]". GetDesignFileName finds the name
    // again by the last blank followed by a parenthesis, so nothing after the name may contain
    // that pair a second time.
    std::string title = std::string(name) + " (" + formatSize(tw) + ", " + formatSize(th) + ")" + counts;
    SetTitle(title.c_str());
}

// --- Selection -----------------------------------------------------------------------------

bool CZuvoDoc::UpdateSelectable()
{
    int outlines, stitches;
    displayWords(&outlines, &stitches, NULL);
    auto walk = [this](CDudList* list, int shown) {
        if (list == NULL)
            return;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e == NULL)
                continue;
            // A layer number out of range is corrected on the object itself, so later comparisons
            // with the current layer see a valid one.
            int layer = clampLayer(e);
            e->SetLayer(layer);
            BOOL selectable = IsLayerVisible(layer) && shown == 1;
            // An object that cannot be selected must not stay selected, or it would still be
            // edited while it is hidden.
            if (!selectable)
                e->SetSelected(FALSE);
            e->SetSelectable(selectable);
        }
    };
    walk(m_pElements, outlines);
    walk(m_pStitches, stitches);
    // The flags have to be final before the group is collected from them.
    RebuildSelection();
    return true;
}

CDudList* CZuvoDoc::GetFilteredStitches()
{
    if (m_pStitches == NULL || m_pStitches->IsEmpty())
        return NULL;
    // This is more than a query: it clears the selected and selectable flags of stitches that are
    // hidden or filtered out. The caller deletes the returned list but not the stitches in it, and
    // gets null instead of an empty list.
    int shown, filter;
    displayWords(NULL, &shown, &filter);
    CObject* head = NULL;
    CObject* secondLast = NULL;
    // Filter 2 keeps two stitches by position: of five, the first and the one at index 3. With a
    // single stitch secondLast stays null and matches nothing.
    if (filter == 2) {
        head = m_pStitches->GetHead();
        if (m_pStitches->GetCount() >= 2)
            secondLast = m_pStitches->GetAtIndex(m_pStitches->GetCount() - 2);
    }
    const char* className = filterClassName(filter);
    // If the class name is not registered, family is null and the filter keeps no stitch at all.
    CRuntimeClass* family = className != NULL ? CRuntimeClass::FromName(className) : NULL;

    CDudList* result = new CDudList;
    for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;) {
        CElement* s = (CElement*)m_pStitches->GetNext(pos);
        if (s == NULL)
            continue;
        if (!shown || !IsLayerVisible(clampLayer(s))) {
            s->SetSelected(FALSE);
            s->SetSelectable(FALSE);
            continue;
        }
        // A stitch on another visible layer loses its selection but stays selectable.
        if (s->GetLayer() != m_nCurrentLayer)
            s->SetSelected(FALSE);
        bool keep = true;
        if (filter == 2)
            keep = s == head || s == secondLast;
        else if (className != NULL)
            keep = family != NULL && s->IsKindOf(family);
        if (!keep) {
            s->SetSelectable(FALSE);
            s->SetSelected(FALSE);
        }
        // The flag is only ever cleared here. After a filter has been widened, UpdateSelectable or
        // RefreshStitchSelectable has to set it again before the stitches come back.
        if (s->IsSelectable())
            result->AddTail(s);
    }
    if (result->IsEmpty()) {
        delete result;
        return NULL;
    }
    return result;
}

int CZuvoDoc::RebuildSelection()
{
    // Called for its effect on the stitch flags; the list is not needed, and deleting null does
    // nothing.
    delete GetFilteredStitches();
    CEleGroup::DeleteSharing(m_pSelection);
    if (m_pElements == NULL)
        return -1;
    int outlines;
    displayWords(&outlines, NULL, NULL);
    CDudList* collected = new CDudList;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m_pElements->GetNext(pos);
        if (e == NULL)
            continue;
        bool member = false;
        if (outlines) {
            e->SetSelectable(IsLayerVisible(clampLayer(e)));
            // Only elements on the current layer join the group; one selected on another layer is
            // deselected. With outlines switched off, every element is deselected.
            if (e->IsSelected() && e->GetLayer() == m_nCurrentLayer) {
                e->SetFlags(e->GetFlags() | kSelectionMarks);
                collected->AddTail(e);
                member = true;
            } else if (e->IsSelected()) {
                e->SetSelected(FALSE);
            }
        } else {
            e->SetSelected(FALSE);
            e->SetSelectable(FALSE);
        }
        // The marks are taken from every element outside the group, so none are left over from an
        // earlier selection.
        if (!member)
            e->SetFlags(e->GetFlags() & ~kSelectionMarks);
    }
    if (collected->IsEmpty()) {
        delete collected;
        return -1;
    }
    // The group takes the collected list, which is therefore not deleted here; the elements in it
    // stay in m_pElements.
    CSelectedGroup* group = new CSelectedGroup(collected);
    CRectD box;
    group->RecalcBoundingBox(&box);
    group->SetFlags(group->GetFlags() | 0x0008);
    m_pSelection = group;
    return 0;
}

bool CZuvoDoc::DeselectAllStitches()
{
    return DeselectList(m_pStitches);
}

bool CZuvoDoc::DeselectAll()
{
    if (CZuvoView* view = GetFirstView())
        view->ReleaseKnotHandles();
    // The result is kept and combined at the end: in one || expression, a first success would skip
    // the later steps.
    bool stitches = DeselectAllStitches();
    CDudList* members = m_pSelection != NULL ? m_pSelection->GetMemberList() : NULL;
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)members->GetNext(pos);
            if (e == NULL)
                continue;
            e->SetFlags(e->GetFlags() & ~0x0200);
            e->SetSelected(FALSE);
        }
    CEleGroup::DeleteSharing(m_pSelection);
    // An element marked selected since the group was last rebuilt is no member of it.
    bool elements = DeselectList(m_pElements);
    return members != NULL || elements || stitches;
}

CEleGroup* CZuvoDoc::GetSelection() const
{
    if (m_pSelection == NULL || !m_pSelection->IsKindOf(RUNTIME_CLASS(CEleGroup)))
        return NULL;
    CDudList* members = m_pSelection->GetMemberList();
    // An empty group is reported as null, so a caller that gets a group can rely on at least one
    // member.
    return members != NULL && !members->IsEmpty() ? m_pSelection : NULL;
}

CElement* CZuvoDoc::GetSelectedStitches()
{
    if (m_pStitches == NULL)
        return NULL;
    // Ownership depends on the count: a single selected stitch is returned itself and stays the
    // document's, while two or more come in a new group that belongs to the caller, with members
    // that still belong to the document.
    CEleGroup* group = new CEleGroup;
    for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;) {
        CElement* s = (CElement*)m_pStitches->GetNext(pos);
        if (s != NULL && s->IsSelectable() && s->IsSelected())
            group->AddMember(s);
    }
    int n = group->GetMemberCount();
    if (n == 0) {
        delete group;
        return NULL;
    }
    if (n == 1) {
        CElement* only = group->GetFirstMember();
        // The member is taken out first, so that deleting the group leaves the stitch alone.
        group->RemoveAllMembers();
        delete group;
        return only;
    }
    return group;
}

CDudList* CZuvoDoc::GetSelectedStitchList()
{
    if (m_pStitches == NULL || m_pStitches->IsEmpty())
        return NULL;
    // Unlike GetSelectedStitches, this applies the view's filter, with its effect on the flags,
    // before it looks for selected stitches. The caller deletes just the list.
    CDudList* filtered = GetFilteredStitches();
    if (filtered == NULL)
        return NULL;
    CDudList* result = new CDudList;
    for (POSITION pos = filtered->GetHeadPosition(); pos != NULL;) {
        CElement* s = (CElement*)filtered->GetNext(pos);
        if (s->IsSelected())
            result->AddTail(s);
    }
    delete filtered;
    if (result->IsEmpty()) {
        delete result;
        return NULL;
    }
    return result;
}

CRectD* CZuvoDoc::GetSelectionBounds()
{
    CRectD* bounds = NULL;
    auto add = [&bounds](CDudList* list) {
        if (list == NULL)
            return;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e == NULL || !e->IsSelected())
                continue;
            CRectD* box = e->GetBoundingBox();
            if (box == NULL)
                continue;
            // The first box is copied, so that growing the union does not change an element's own
            // box. The result is null when nothing selected has a box; otherwise the caller
            // deletes it.
            if (bounds == NULL) {
                bounds = new CRectD;
                bounds->CopyCoords(*box);
            } else {
                CRectD copy;
                copy.CopyCoords(*box);
                bounds->Union(bounds, &copy);
            }
        }
    };
    add(m_pElements);
    add(m_pStitches);
    return bounds;
}

void CZuvoDoc::MakeStitchesUnselectable()
{
    // The selected flags are not touched here. GetSelectedStitches asks for both flags, so it
    // passes these stitches over until they are selectable again.
    if (m_pStitches == NULL)
        return;
    for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;)
        if (CElement* s = (CElement*)m_pStitches->GetNext(pos))
            s->SetSelectable(FALSE);
}

void CZuvoDoc::RefreshStitchSelectable()
{
    if (m_pStitches == NULL)
        return;
    // Only the layer decides here; the stitch display switch and the filter are applied by
    // GetFilteredStitches.
    for (POSITION pos = m_pStitches->GetHeadPosition(); pos != NULL;)
        if (CElement* s = (CElement*)m_pStitches->GetNext(pos))
            s->SetSelectable(IsLayerVisible(clampLayer(s)));
}

bool CZuvoDoc::ApplyCurrentColor()
{
    // The view's current thread colour follows the colour bar.
    CZuvoView* view = GetFirstView();
    int c = view != NULL ? view->GetCurrentColor() : 0;
    if (c < 0)
        c = 0;
    // The lists have to be copied before the first colour changes, or the step would hold the new
    // colours.
    PushUndo(0, kUndoLists);
    bool changed = false;
    CRuntimeClass* lettering = CRuntimeClass::FromName("CStitch_Font");
    auto apply = [&](CDudList* list, bool stitchList) {
        if (list == NULL)
            return;
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)list->GetNext(pos);
            if (e == NULL || !e->IsSelected() || !IsLayerVisible(clampLayer(e)))
                continue;
            // For lettering its own colour does not decide: a selected lettering object that
            // already reports this colour is still passed to ChangeColor and counts as changed.
            bool letters = stitchList && lettering != NULL && e->IsKindOf(lettering);
            if ((int)e->GetColor() != c || letters) {
                e->ChangeColor((UINT)c);
                changed = true;
            }
        }
    };
    apply(m_pElements, false);
    apply(m_pStitches, true);
    if (changed) {
        // The stored summary and the colour count in the title are both derived from the stitches,
        // so they are renewed once the colours are final.
        StoreDesignSummary();
        UpdateTitle();
    }
    return changed;
}

int CZuvoDoc::StoreDesignSummary()
{
    DesignSummary* summary = stitchBuildDesignSummary(m_pStitches);
    if (summary == NULL) {
        // Without a summary the stored one is cleared, so that it does not describe stitches that
        // are gone.
        dsgSetSummaryBlob(m_pDesign, NULL, 0);
        return 0;
    }
    // The block is a header followed by one entry more than there are changes: three changes make
    // the header and four entries.
    int size = summary->changes * (int)sizeof(DesignSummaryEntry) + (int)sizeof(DesignSummary) +
               (int)sizeof(DesignSummaryEntry);
    dsgSetSummaryBlob(m_pDesign, summary, size);
    // Read before the block is freed.
    int total = summary->total;
    free(summary);
    return total;
}

// --- Guide objects and new designs ------------------------------------------------------------

void CZuvoDoc::BuildGuideObjects()
{
    // The order of the guides matters: the frame comes first, and InitFromImport and UndoRedo take
    // the head of this list for it. Without a design the list stays empty.
    m_pGuides->DeleteAll();
    if (m_pDesign == NULL)
        return;
    float w = 0, h = 0, sx = 0, sy = 0, ex = 0, ey = 0;
    dsgGetDesignSize(m_pDesign, &w, &h);
    dsgGetStartPoint(m_pDesign, &sx, &sy);
    dsgGetEndPoint(m_pDesign, &ex, &ey);
    // Y points up, so the last two values are the right and top edges; InitFromImport reads the
    // design width and height back from them.
    CRectD* frame = new CRectD(0.0, 0.0, w, h);
    frame->SetColor(240);
    frame->SetKind(frame->GetKind() | ELEKIND_FRAME);
    m_pGuides->AddTail(frame);
    CElePoint* start = new CElePoint(sx, sy);
    start->SetColor(250);
    start->SetKind(start->GetKind() | ELEKIND_MARKER);
    m_pGuides->AddTail(start);
    CElePoint* end = new CElePoint(ex, ey);
    end->SetColor(243);
    end->SetKind(end->GetKind() | ELEKIND_MARKER);
    m_pGuides->AddTail(end);
}

void CZuvoDoc::SetDefaultThreadColors()
{
    ThreadColor* table = dsgGetThreadColors(m_pDesign);
    if (table == NULL)
        return;
    int count = 0;
    const uint32_t* colours = palDefaultThreadColors(&count);
    for (int i = 0; i < kDsgThreadColorCount; i++) {
        // The whole entry is cleared, name included, which SetThreadColor does not do. Entries
        // beyond the default colours become black.
        memset(&table[i], 0, sizeof table[i]);
        table[i].rgb = i < count ? colours[i] : 0;
    }
}

void CZuvoDoc::StoreDefaultParams()
{
    CStitchFrame* frame = stitchGetFrame();
    CDefStiPara* set = frame != NULL ? frame->GetDefaults() : NULL;
    CDefStiPara factory;
    long size = 0;
    // Uses the frame's defaults where they exist and freshly constructed ones otherwise. The
    // packed record belongs to this method and is freed after it is stored.
    DefStiRecord* record = defStiPackRecord(set != NULL ? set : &factory, &size);
    if (record == NULL)
        return;
    dsgSetParamBlob(m_pDesign, (uint32_t)size, record);
    free(record);
}

void CZuvoDoc::prepareDesign(float width, float height)
{
    SetDefaultThreadColors();
    dsgSetDesignSize(m_pDesign, width, height);
    float w = 0, h = 0;
    // The size is read back, so that the centre is that of the size the design really keeps.
    dsgGetDesignSize(m_pDesign, &w, &h);
    dsgSetStartPoint(m_pDesign, w / 2, h / 2);
    dsgSetEndPoint(m_pDesign, w / 2, h / 2);
    currentTime(m_pDesign);
    // Comes after the size and the points are set, because the guides are built from them.
    BuildGuideObjects();
}

void CZuvoDoc::restartView(CZuvoView* view)
{
    view->OnInitialUpdate();
    // Raised after the view has initialised; the mapping acts on it at its next Prepare.
    view->GetMapping()->m_fitPending = 1;
}

CZuvoDoc* CZuvoDoc::CreateDetached()
{
    // The caller owns the document. It has default parameters but no view, no guides and no design
    // size set here.
    CZuvoDoc* doc = new CZuvoDoc;
    if (dsgCreate(&doc->m_pDesign) != 0) {
        delete doc;
        return NULL;
    }
    doc->StoreDefaultParams();
    return doc;
}

int CZuvoDoc::InitFromImport(CZuvoDoc* source)
{
    // The result is -1 when the source is refused and nothing has changed, 0 when its outlines
    // were taken but there is no view to restart, and 1 when everything is done.
    if (source == NULL || source->m_pElements == NULL || m_pDesign == NULL)
        return -1;
    // The design size comes from the source's design frame; without one there is nothing to size
    // the design by.
    CRectD* frame = source->m_pGuides != NULL && !source->m_pGuides->IsEmpty()
                        ? DYNAMIC_DOWNCAST(CRectD, source->m_pGuides->GetHead())
                        : NULL;
    if (frame == NULL)
        return -1;
    float width = (float)frame->right, height = (float)frame->top;
    // The source gives its list away and is left with null, so deleting the source later does not
    // delete the outlines now held here. The old outlines go next; the stitch list is not touched.
    CDudList* previous = SwapElementList(source->SwapElementList(NULL));
    DeleteObjectList(previous);

    prepareDesign(width, height);
    CZuvoView* view = GetFirstView();
    if (view == NULL)
        return 0;
    restartView(view);
    view->DeleteCommands(7);
    UpdateTitle();
    view->SendMessage(WM_SIZE, 0, 0);
    SetModified(1);
    notifyMainFrame();
    return 1;
}

// --- Background image ----------------------------------------------------------------------

void CZuvoDoc::refreshBackBuffer()
{
    BYTE palette[768];
    dsgGetPalette(m_pDesign, 0, 256, palette);
    delete m_pBkImage;
    m_pBkImage = NULL;
    int tw = 0, th = 0;
    dsgGetBackImagePlacement(m_pDesign, NULL, NULL, NULL, NULL, NULL, NULL, &tw, &th);
    // A target side below one pixel means that there is no picture to show; m_pBkImage is then
    // left null.
    if (tw < 1 || th < 1)
        return;
    m_pBkImage = new CBkImage(tw, th, palette);
    m_pBkImage->SetOwnerView(GetFirstView());
    int w = 0, h = 0;
    // The picture is scaled to the size GetPixels reports, since that describes the buffer being
    // written.
    BYTE* pixels = m_pBkImage->GetPixels(&w, &h);
    dsgCopyBackImageScaled(m_pDesign, pixels, w, h);
}

int CZuvoDoc::SetBackImageFromBitmap(HBITMAP bitmap)
{
    // The bitmap belongs to this method from here on: each later way out deletes it, failures
    // included.
    if (bitmap == NULL)
        return -1;
    BITMAP info;
    if (m_pDesign == NULL || GetObjectA(bitmap, sizeof info, &info) == 0) {
        DeleteObject(bitmap);
        return -1;
    }
    // The picture's own resolution: that of the last packed DIB converted (the image import and
    // the clipboard paste convert right before they hand the bitmap on); none yet, 150 dpi.
    int rx = 0, ry = 0;
    bkimageGetResolution(&rx, &ry);
    if (rx <= 0 || ry <= 0)
        rx = ry = kBkDefaultResolution;
    // The height is taken without its sign, as it is used as a number of rows.
    int w = info.bmWidth, h = std::abs(info.bmHeight);
    prepareDesign(sideForPixels(w, rx), sideForPixels(h, ry));
    CZuvoView* view = GetFirstView();
    if (view == NULL) {
        DeleteObject(bitmap);
        return 0;
    }
    restartView(view);

    uint8_t rgb[768] = {0};
    int colours = dibGetColorTable(bitmap, rgb, 256);
    if (colours > 0)
        dsgSetPalette(m_pDesign, 0, colours, rgb);
    int x = 0, y = 0, ew = 0, eh = 0;
    // The extracted width and height describe the stored image and both placement rectangles, so
    // one picture pixel covers one target pixel.
    uint8_t* rows = dibExtractRect(bitmap, &x, &y, &ew, &eh, NULL, 0);
    if (rows != NULL) {
        dsgSetBackImage(m_pDesign, ew, eh, rx, ry, rows);
        free(rows);
        dsgSetBackImagePlacement(m_pDesign, 0, 0, ew, eh, 0, 0, ew, eh);
    }
    DeleteObject(bitmap);
    // Needs palette, image and placement in the design already, as it builds the screen copy from
    // those.
    refreshBackBuffer();
    view->DeleteCommands(7);
    UpdateTitle();
    view->UpdateColorTable(1);
    view->SendMessage(WM_SIZE, 0, 0);
    SetModified(1);
    notifyMainFrame();
    return 1;
}

int CZuvoDoc::SetBackImagePixels(const BYTE* pixels, int width, int height, const BYTE* palette, int count)
{
    // The design keeps its size here, and a view is required. Success is 0, unlike the other
    // picture loaders, which return 1. The palette must hold three bytes for each of the colours
    // counted, of which at most 256 are used.
    CZuvoView* view = GetFirstView();
    if (view == NULL || width <= 0 || height <= 0 || count <= 0 || palette == NULL || pixels == NULL ||
        m_pDesign == NULL)
        return -1;
    if (count > 256)
        count = 256;
    dsgSetPalette(m_pDesign, 0, count, palette);
    dsgPutBackImageRows(m_pDesign, width, height, pixels);
    refreshBackBuffer();
    view->UpdateColorTable(1);
    view->SendMessage(WM_SIZE, 0, 0);
    SetModified(1);
    return 0;
}

int CZuvoDoc::SetBackImageFromDesignRecord(const DesignRecord* record)
{
    if (record == NULL || m_pDesign == NULL)
        return 0;
    // The record is packed: its fields are read by value.
    const uint8_t* image = record->image;
    int iw = record->imageWidth, ih = record->imageHeight;
    int rx = record->imageResX, ry = record->imageResY;
    // The record counts in tenths of a millimetre: 1000 is 100 mm.
    double dw = record->width * 0.1, dh = record->height * 0.1; // millimetres
    if (image == NULL || iw < 1 || ih < 1 || iw > kMaxBackSide || ih > kMaxBackSide)
        return 0;
    if (!std::isfinite(dw) || !std::isfinite(dh) || dw <= 0 || dh <= 0)
        return 0;
    // A missing resolution is derived so that the picture spans the design: 600 pixels over 100 mm
    // give 6000 pixels per metre.
    if (rx <= 0)
        rx = (int)(iw / dw * 1000);
    if (ry <= 0)
        ry = (int)(ih / dh * 1000);
    // The quotient can truncate to zero: one pixel over 2000 mm gives 0.5, and so 0.
    if (rx <= 0 || ry <= 0)
        return 0;
    // The target size in pixels: 6000 per metre over 100 mm give 600. The limit keeps the later
    // casts to int in range.
    double tw = rx * dw / 1000, th = ry * dh / 1000;
    if (!(tw < 2147483647.0) || !(th < 2147483647.0))
        return 0;
    int count = record->imagePaletteCount;
    if (count > 256)
        count = 256;
    if (count > 0) {
        uint8_t palette[768];
        // All 768 bytes are copied whatever the count, and only the counted colours are passed on.
        memcpy(palette, record->imagePalette, sizeof palette);
        dsgSetPalette(m_pDesign, 0, count, palette);
    }
    if (!dsgSetBackImage(m_pDesign, iw, ih, rx, ry, image))
        return 0;
    dsgSetBackImagePlacement(m_pDesign, 0, 0, iw, ih, 0, 0, (int)tw, (int)th);
    // The picture is already stored in the design at this point; 0 says only that no screen copy
    // was made.
    if (GetFirstView() == NULL)
        return 0;
    refreshBackBuffer();
    return 1;
}

int CZuvoDoc::RebuildBackImage()
{
    if (GetFirstView() == NULL)
        return 0;
    refreshBackBuffer();
    return 1;
}

// --- Undo ----------------------------------------------------------------------------------

int CZuvoDoc::PushUndo(unsigned kind, unsigned flags)
{
    // Call this before the change, as it records the state as it stands. The document is marked
    // modified even when no step is asked for or none can be made, and the result is 0 in every
    // case.
    SetModified(1);
    if ((flags & 0xFF) == 0 || m_pUndo == NULL)
        return 0;
    UndoEntry* entry = undoNewEntry(m_pUndo);
    if (entry == NULL)
        return 0;
    entry->kind = kind;
    if (flags & kUndoSize) {
        dsgGetDesignSize(m_pDesign, &entry->designWidth, &entry->designHeight);
        int* s = entry->placeSource;
        int* t = entry->placeTarget;
        dsgGetBackImagePlacement(m_pDesign, &s[0], &s[1], &s[2], &s[3], &t[0], &t[1], &t[2], &t[3]);
        entry->flags |= kUndoSize;
        // A size step always carries the lists too, so that undoing a resize also brings back the
        // objects as they were at the old size.
        flags |= kUndoLists;
    }
    if (flags & kUndoLists)
        undoSnapshotCopyLists(entry, m_pElements, m_pStitches);
    if (flags & kUndoColorTable)
        undoSnapshotCopyColors(entry, GetColorTable(), GetColorCount());
    if (flags & kUndoBackImage) {
        entry->flags |= kUndoBackImage;
        dsgGetBackImage(m_pDesign, &entry->backWidth, &entry->backHeight, &entry->resolutionX,
                        &entry->resolutionY, &entry->backPixels);
        // If this allocation fails, the step simply has no palette, and UndoRedo then leaves the
        // palette in use.
        entry->palette = (uint8_t*)malloc(768);
        if (entry->palette != NULL)
            dsgGetPalette(m_pDesign, 0, 256, entry->palette);
        int* s = entry->placeSource;
        int* t = entry->placeTarget;
        dsgGetBackImagePlacement(m_pDesign, &s[0], &s[1], &s[2], &s[3], &t[0], &t[1], &t[2], &t[3]);
    }
    undoPush(m_pUndo, entry);
    undoFreeEntry(entry);
    return 0;
}

bool CZuvoDoc::UndoRedo(bool undo)
{
    // Tested before the commands are ended, so that they keep running when there is nothing to
    // take back.
    if (!(undo ? undoCanUndo(m_pUndo, NULL) : undoCanRedo(m_pUndo, NULL)))
        return false;
    // The view's commands go first: a command may record a step of its own as it ends (kept
    // objects removed on its question), and that step is then the one taken back.
    CZuvoView* view = GetFirstView();
    if (view != NULL) {
        view->ReleaseKnotHandles();
        view->DeleteCommands(7);
    }
    UndoEntry* entry = NULL;
    // Asked again because ending the commands may have pushed a step; this call also delivers the
    // entry to trade with.
    bool possible = undo ? undoCanUndo(m_pUndo, &entry) : undoCanRedo(m_pUndo, &entry);
    if (!possible || entry == NULL)
        return false;
    // Copied because the entry is freed while the flags are still needed further down.
    uint8_t flags = entry->flags;
    // Both pointers lead into the entry, so after the exchange they show the stored step's
    // placement and no longer the current one.
    int* s = entry->placeSource;
    int* t = entry->placeTarget;

    // The state being left goes into the entry, then trades places with the stored step.
    if (flags & kUndoBackImage) {
        dsgGetBackImage(m_pDesign, &entry->backWidth, &entry->backHeight, &entry->resolutionX,
                        &entry->resolutionY, &entry->backPixels);
        entry->palette = (uint8_t*)malloc(768);
        if (entry->palette != NULL)
            dsgGetPalette(m_pDesign, 0, 256, entry->palette);
        dsgGetBackImagePlacement(m_pDesign, &s[0], &s[1], &s[2], &s[3], &t[0], &t[1], &t[2], &t[3]);
    }
    if (flags & kUndoSize) {
        dsgGetDesignSize(m_pDesign, &entry->designWidth, &entry->designHeight);
        dsgGetBackImagePlacement(m_pDesign, &s[0], &s[1], &s[2], &s[3], &t[0], &t[1], &t[2], &t[3]);
    }
    if (flags & kUndoLists) {
        // The lists are handed over as they are, not copied; the members keep pointing to them
        // until the exchange has succeeded.
        entry->elements = m_pElements;
        entry->stitches = m_pStitches;
    }
    int exchanged = undo ? undoUndo(m_pUndo, entry) : undoRedo(m_pUndo, entry);
    if (exchanged != 0) {
        // The document still owns its lists.
        entry->elements = NULL;
        entry->stitches = NULL;
        undoFreeEntry(entry);
        return false;
    }

    if (flags & kUndoLists) {
        m_pElements = entry->elements;
        m_pStitches = entry->stitches;
        // The lists belong to the document again, and are cleared here so that freeing the entry
        // does not take them along.
        entry->elements = NULL;
        entry->stitches = NULL;
    }
    if (flags & kUndoBackImage) {
        dsgSetBackImage(m_pDesign, entry->backWidth, entry->backHeight, entry->resolutionX,
                        entry->resolutionY, entry->backPixels);
        if (entry->palette != NULL)
            dsgSetPalette(m_pDesign, 0, 256, entry->palette);
        dsgSetBackImagePlacement(m_pDesign, s[0], s[1], s[2], s[3], t[0], t[1], t[2], t[3]);
        if (view != NULL)
            view->UpdateColorTable(1);
    }
    if (flags & kUndoSize) {
        dsgSetDesignSize(m_pDesign, entry->designWidth, entry->designHeight);
        // Set after the size, and again even if the picture branch has just done so, so that the
        // restored placement is the last one written.
        dsgSetBackImagePlacement(m_pDesign, s[0], s[1], s[2], s[3], t[0], t[1], t[2], t[3]);
        float w = 0, h = 0;
        dsgGetDesignSize(m_pDesign, &w, &h);
        if (view != NULL)
            view->SetDesignSize(w, h);
        // BuildGuideObjects puts the frame first, so the head is the rectangle to resize.
        if (!m_pGuides->IsEmpty())
            if (CRectD* frame = DYNAMIC_DOWNCAST(CRectD, m_pGuides->GetHead()))
                frame->SetRect(0, 0, w, h);
    }
    undoFreeEntry(entry);

    if (flags & (kUndoBackImage | kUndoSize)) {
        int tw = 0, th = 0;
        dsgGetBackImagePlacement(m_pDesign, NULL, NULL, NULL, NULL, NULL, NULL, &tw, &th);
        if (tw < 1 || th < 1) {
            delete m_pBkImage;
            m_pBkImage = NULL;
        } else {
            BYTE palette[768];
            dsgGetPalette(m_pDesign, 0, 256, palette);
            // An existing screen copy is resized and filled again instead of being replaced, so
            // the object stays the same across undo steps.
            if (m_pBkImage != NULL) {
                m_pBkImage->SetSize(tw, th);
                m_pBkImage->SetPalette(palette);
            } else {
                m_pBkImage = new CBkImage(tw, th, palette);
                m_pBkImage->SetOwnerView(view);
            }
            int w = 0, h = 0;
            BYTE* pixels = m_pBkImage->GetPixels(&w, &h);
            dsgCopyBackImageScaled(m_pDesign, pixels, w, h);
        }
    }
    // Runs once lists and size are restored, because it works out totals, start point and end
    // point from them.
    UpdateTitle();
    if ((flags & kUndoSize) && view != NULL) {
        view->OnZoomFit();
        view->LayoutParentFrame();
    }
    // The restored lists hold other objects than the ones the group was built from, so layers,
    // flags and group are all derived again before the main window is told.
    UpdateSelectable();
    RebuildSelection();
    SetModified(1);
    notifyMainFrame();
    return true;
}
