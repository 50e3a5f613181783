/*
 * Keeps one pattern's editable state and turns it into undo snapshots, fill patterns and archive
 * data. The needle record counts tenths of a millimetre downward from the top edge, while design
 * positions are millimetres upward from the bottom, and the methods convert between the two.
 * Selection lives in flags on elements and points; the selection list and the selected-needle
 * arrays are built from those flags and have to be rebuilt when flags or data change. PushUndo
 * copies the state and so has to run before an edit, while UndoRedo exchanges the live data with a
 * stored step.
 */
#include "editors/pattern/pateditpattern.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/undoring.h"
#include "elements/element.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"

namespace
{
const int kUndoSteps = 20;

// Deletes a list and the elements it holds.
void deleteWithElements(CDudList* list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
}

// A new list of clones of the list's elements (null elements and failed clones left out).
CDudList* cloneElements(const CDudList* list)
{
    CDudList* copy = new CDudList;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        CElement* c = e != NULL ? e->Clone(NULL) : NULL;
        if (c != NULL)
            copy->AddTail(c);
    }
    return copy;
}

CRectD* boxOf(CElement* e)
{
    // The stored box serves only when computing a fresh one gives null.
    CRectD* box = e->ComputeBoundingBox();
    return box != NULL ? box : e->GetBoundingBox();
}
} // namespace

int patRoundRows(double v)
{
    // Halves go upward: 2.5 gives 3 and -2.5 gives -2. The negated range test also catches NaN and
    // infinity, so a division by a zero spacing ends as 0 rows instead of an undefined conversion
    // to int.
    double r = std::floor(v + 0.5);
    if (!(r >= -2147483647.0 && r <= 2147483647.0))
        return 0;
    return (int)r;
}

PatEditPattern::PatEditPattern()
{
    init(10.0, 10.0, 0.25);
}

PatEditPattern::PatEditPattern(double width, double height, double spacing)
{
    init(width, height, spacing);
}

void PatEditPattern::init(double width, double height, double spacing)
{
    m_wTag = 0x4150;
    m_nVersion = 7;
    // A new pattern has neither needle lines nor an element list. CreateNeedleLines or an
    // assignment supplies the lines, and AddElement makes the list on first use.
    m_pLines = NULL;
    m_pElements = NULL;
    m_dWidth = width;
    m_dHeight = height;
    m_dSpacing = spacing;
    m_centre = CPointD(0, 0);
    m_nHandleMode = 0;
    m_nCanvasFlag = 0;
    m_nLocked = 0;
    // The ring may be null; PushUndo and UndoRedo then return 0 and editing goes on without
    // history. The callback lets the ring free the elements and lines its snapshots hold.
    m_pUndo = undoCreateRing(kUndoSteps);
    if (m_pUndo != NULL)
        undoSetReleaseCallback(m_pUndo, patEditReleaseUndoSnapshot);
    m_pSelection = NULL;
    m_pTemp = NULL;
    m_pSelPositions = NULL;
    m_pSelIndices = NULL;
    m_nSelCount = 0;
    m_dZoom = 1.0;
    m_dScrollX = m_dScrollY = 0.0;
    m_nModified = 0;
    m_nHasFile = 0;
    std::strcpy(m_szName, "PatStru");
    m_hApply = NULL;
}

PatEditPattern::~PatEditPattern()
{
    m_hApply = NULL;
    freeSelectedNeedles();
    patternFree(m_pLines);
    deleteWithElements(m_pElements);
    deleteWithElements(m_pTemp);
    // Only the list is deleted here, because its elements belonged to m_pElements and are already
    // gone.
    delete m_pSelection;
    undoDestroyRing(m_pUndo);
}

void PatEditPattern::SetName(const char* name)
{
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    // Longer names are cut to 259 characters.
    std::strncpy(m_szName, name != NULL ? name : "", sizeof(m_szName) - 1);
    m_szName[sizeof(m_szName) - 1] = 0;
}

int PatEditPattern::CreateNeedleLines()
{
    // The old lines and the arrays that index into them go first, so after a result of 0 the
    // pattern has no needle lines at all.
    patternFree(m_pLines);
    m_pLines = NULL;
    freeSelectedNeedles();
    // A tile 10 mm high with 0.25 mm spacing gets 40 rows. The limit of 32767 also lets a row
    // number fit the upper half of a packed selection index.
    int rows = patRoundRows(m_dHeight / m_dSpacing);
    if (rows < 1 || rows > 32767)
        return 0;
    m_pLines = patternNew(m_szName, 0, (float)(m_dSpacing * 10), (float)(m_dWidth * 10), rows);
    return m_pLines != NULL ? 1 : 0;
}

int PatEditPattern::GetRowCount() const
{
    // The count comes from the record alone and not from the measures, so it is the bound to use
    // when indexing rows.
    if (m_pLines == NULL || m_pLines->rows == NULL || m_pLines->rowCount < 1)
        return 0;
    return m_pLines->rowCount;
}

void PatEditPattern::AddElement(CElement* element)
{
    if (m_pElements == NULL)
        m_pElements = new CDudList;
    m_pElements->AddTail(element);
}

void PatEditPattern::AddTempElement(CElement* element)
{
    if (m_pTemp == NULL)
        m_pTemp = new CDudList;
    m_pTemp->AddTail(element);
}

void PatEditPattern::ClearTempElements()
{
    deleteWithElements(m_pTemp);
    m_pTemp = NULL;
}

void PatEditPattern::RemoveFirstTempElement()
{
    if (m_pTemp == NULL || m_pTemp->IsEmpty())
        return;
    delete m_pTemp->RemoveHead();
}

void PatEditPattern::SelectAllElements(int flag)
{
    if (m_pElements != NULL)
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            if (e != NULL)
                e->SetSelected(flag == 1);
        }
    // The list has to follow the flags just set; the centre is left as it was.
    RebuildSelection(FALSE);
}

void PatEditPattern::RebuildSelection(BOOL withCentre)
{
    delete m_pSelection;
    m_pSelection = NULL;
    if (m_pElements != NULL)
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            if (e == NULL || !e->IsSelected())
                continue;
            if (m_pSelection == NULL)
                m_pSelection = new CDudList;
            m_pSelection->AddTail(e);
        }
    // The box is computed from the selection list, so this has to come after the list is filled.
    // With nothing selected the old centre stays.
    if (withCentre && m_pSelection != NULL) {
        CRectD box = GetSelectionBox();
        m_centre = CPointD((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
}

CRectD PatEditPattern::GetSelectionBox() const
{
    if (m_pSelection == NULL)
        return CRectD(-1, -1, -1, -1);
    CRectD all;
    bool first = true;
    for (POSITION pos = m_pSelection->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m_pSelection->GetNext(pos);
        CRectD* box = e != NULL ? boxOf(e) : NULL;
        if (box == NULL)
            continue;
        CRectD b(*box);
        // The first box replaces the default rectangle instead of being joined to it, so the
        // result covers the selected elements alone.
        if (first) {
            b.Normalize();
            all = b;
            first = false;
        } else {
            all.Union(&all, &b);
        }
    }
    // If no selected element has a box, the answer is the same as without a selection.
    return first ? CRectD(-1, -1, -1, -1) : all;
}

int PatEditPattern::DeleteSelectedElements()
{
    if (m_pElements == NULL)
        return -1;
    int n = 0;
    for (POSITION pos = m_pElements->GetTailPosition(); pos != NULL;) {
        // GetPrev moves pos on before the node is removed, so the walk does not depend on the
        // deleted node.
        POSITION at = pos;
        CElement* e = (CElement*)m_pElements->GetPrev(pos);
        if (e != NULL && e->IsSelected()) {
            m_pElements->RemoveAt(at);
            delete e;
            n++;
        }
    }
    // The selection list would now point to deleted elements.
    delete m_pSelection;
    m_pSelection = NULL;
    return n;
}

int PatEditPattern::GetElementCount() const
{
    return m_pElements != NULL ? (int)m_pElements->GetCount() : 0;
}

int PatEditPattern::GetNeedleCount() const
{
    int n = 0;
    for (int i = 0; i < GetRowCount(); i++) {
        const Path* row = m_pLines->rows[i];
        // The first and last points are the row's ends, so a row of 12 points counts as 10
        // needles.
        if (row != NULL && row->points != NULL && row->count > 2)
            n += row->count - 2;
    }
    return n;
}

int PatEditPattern::GetNeedlePosition(int row, int point, CPointD* out) const
{
    if (row < 0 || row >= GetRowCount() || out == NULL)
        return -1;
    const Path* r = m_pLines->rows[row];
    if (r == NULL || r->points == NULL || point < 0 || point >= r->count)
        return -1;
    // Engine y runs downward and design y upward: on a tile 10 mm high, a stored y of 25 becomes
    // 10 - 2.5 = 7.5 mm. Row ends have positions too.
    PathPoint q = r->points[point];
    *out = CPointD(q.x / 10.0, m_dHeight - q.y / 10.0);
    return 0;
}

void PatEditPattern::SetAllNeedleFlags(BYTE value)
{
    for (int i = 0; i < GetRowCount(); i++) {
        Path* row = m_pLines->rows[i];
        if (row != NULL && row->points != NULL)
            for (int k = 0; k < row->count; k++)
                row->points[k].flags = value;
    }
}

void PatEditPattern::SetNeedleFlagsInRect(const CRectD& rect, BYTE value)
{
    for (int i = 0; i < GetRowCount(); i++) {
        Path* row = m_pLines->rows[i];
        if (row == NULL || row->points == NULL)
            continue;
        for (int k = 0; k < row->count; k++) {
            PathPoint q = row->points[k];
            // Points outside the rectangle keep their flags, so calls with several rectangles add
            // up.
            if (rect.HitTest(CPointD(q.x / 10.0, m_dHeight - q.y / 10.0), 0.00001) != 0)
                row->points[k].flags = value;
        }
    }
}

int PatEditPattern::DeleteSelectedNeedles()
{
    int n = 0;
    for (int i = 0; i < GetRowCount(); i++) {
        const Path* row = m_pLines->rows[i];
        if (row == NULL || row->points == NULL)
            continue;
        // Going backward keeps the indices still to be visited in place after a deletion. The
        // count is tested again because each deletion can shorten the row, and n grows only when
        // patternDeleteNeedle returns 1.
        for (int k = row->count - 1; k >= 0; k--)
            if (k < row->count && row->points[k].flags == 1 && patternDeleteNeedle(m_pLines, i, k) == 1)
                n++;
    }
    return n;
}

void PatEditPattern::freeSelectedNeedles()
{
    delete[] m_pSelPositions;
    std::free(m_pSelIndices);
    m_pSelPositions = NULL;
    m_pSelIndices = NULL;
    m_nSelCount = 0;
}

void PatEditPattern::CollectSelectedNeedles()
{
    m_pending.RemoveAll();
    freeSelectedNeedles();
    int n = 0;
    // This pass counts and the one below fills. Both have to use the same conditions, or the
    // arrays would not match the count. Row ends are left out even when their flag is set.
    for (int i = 0; i < GetRowCount(); i++) {
        const Path* row = m_pLines->rows[i];
        if (row != NULL && row->points != NULL)
            for (int k = 1; k < row->count - 1; k++)
                if (row->points[k].flags == 1)
                    n++;
    }
    if (n == 0)
        return;
    m_pSelPositions = new (std::nothrow) CPointD[(size_t)n];
    m_pSelIndices = (DWORD*)std::calloc((size_t)n, sizeof(DWORD));
    // If either array cannot be had, both are released and the count stays 0, so users of the
    // arrays never meet half a selection.
    if (m_pSelPositions == NULL || m_pSelIndices == NULL) {
        freeSelectedNeedles();
        return;
    }
    int j = 0;
    for (int i = 0; i < GetRowCount(); i++) {
        const Path* row = m_pLines->rows[i];
        if (row == NULL || row->points == NULL)
            continue;
        for (int k = 1; k < row->count - 1; k++) {
            PathPoint q = row->points[k];
            if (q.flags != 1)
                continue;
            // Row 3, point 5 is packed as 0x00030005.
            m_pSelIndices[j] = (DWORD)i << 16 | (DWORD)(k & 0xFFFF);
            m_pSelPositions[j] = CPointD(q.x, q.y);
            j++;
        }
    }
    // The count is set last, when both arrays are filled.
    m_nSelCount = n;
}

int PatEditPattern::LocateNeedle(CPointD p, int* row, int* point, int mode) const
{
    if (GetRowCount() < 1)
        return -1;
    // The tolerance is in millimetres. In mode 1, a display of 4 pixels per mm at zoom 2 gives 3 /
    // 4 / 2 = 0.375 mm, so zooming in makes picking finer.
    const double t = mode == 1 ? 3 / optDisplayPixelsPerMm() / m_dZoom : 0.05;
    // k counts row lines upward from the bottom edge, which has no row itself, so k = 0 is
    // refused. At height 10 and spacing 0.25, p.y = 7.5 gives k = 30, and r below becomes 2.5 /
    // 0.25 = row 10.
    const int k = patRoundRows(p.y / m_dSpacing);
    if (k < 1 || k > patRoundRows(m_dHeight / m_dSpacing))
        return -1;
    // Places on the side edges are refused; the negated form refuses NaN as well.
    if (!(0 < p.x && p.x < m_dWidth))
        return -1;
    if (std::fabs(p.y - k * m_dSpacing) > t)
        return -1;
    const int r = patRoundRows((m_dHeight - p.y) / m_dSpacing);
    // The measures may say more rows than the record holds.
    if (r < 0 || r >= GetRowCount())
        return -1;
    const Path* line = m_pLines->rows[r];
    if (line == NULL || line->points == NULL)
        return -1;
    // The row is written before the points are searched, so it can be set even when the result is
    // -1.
    if (row != NULL)
        *row = r;
    const float x10 = (float)(p.x * 10);
    // Each pass looks at the stretch between two neighbouring points, first for a hit on either
    // end, then for a gap. In mode 0, with points at 20 and 30, x10 = 20.3 hits the point at 20,
    // while 24 lies free and gives the index of the point at 30.
    for (int i = 1; i < line->count; i++) {
        const float a = line->points[i - 1].x, b = line->points[i].x;
        if (std::fabs(b - x10) < t * 10) {
            if (point != NULL)
                *point = i;
            return 0;
        }
        if (std::fabs(x10 - a) < t * 10) {
            if (point != NULL)
                *point = i - 1;
            return 0;
        }
        if (a < x10 && x10 < b) {
            // A gap needs 0.05 mm to both neighbours whatever the zoom. At a high zoom the hit
            // tolerance can be smaller than that, and a place in between gives -1.
            if (x10 - a >= 0.5f && b - x10 >= 0.5f) {
                if (point != NULL)
                    *point = i;
                return 1;
            }
            return -1;
        }
    }
    return -1;
}

int PatEditPattern::PushUndo()
{
    if (m_hApply != NULL && IsWindow(m_hApply))
        EnableWindow(m_hApply, TRUE);
    // The pattern counts as modified even when no undo step can be stored.
    m_nModified = 1;
    if (m_pUndo == NULL)
        return 0;
    UndoEntry* e = undoNewEntry(m_pUndo);
    if (e == NULL)
        return 0;
    e->flags = kUndoEverything;
    e->designWidth = (float)m_dWidth;
    e->designHeight = (float)m_dHeight;
    e->spacing = m_dSpacing;
    if (m_pElements != NULL && !m_pElements->IsEmpty())
        e->elements = cloneElements(m_pElements);
    if (m_pLines != NULL) {
        // The copy gets the rows the measures call for, and the loop stops at the smaller of that
        // and the record's own count. Rows without a source stay as patternNew made them.
        const int rows = patRoundRows(m_dHeight / m_dSpacing);
        PatternRecord* copy = rows >= 1 && rows <= 32767 ? patternNew(m_szName, 0, (float)(m_dSpacing * 10),
                                                                      (float)(m_dWidth * 10), rows)
                                                         : NULL;
        for (int i = 0; copy != NULL && i < rows && i < GetRowCount(); i++) {
            const Path* from = m_pLines->rows[i];
            if (from == NULL || from->points == NULL || from->count < 1)
                continue;
            Path* to = pathNew(from->count);
            if (to == NULL)
                continue;
            for (int k = 0; k < from->count; k++) {
                PathPoint q;
                // Only x and y are carried over; the zeroed flags mean that needles brought back
                // by undo are not selected.
                std::memset(&q, 0, sizeof q);
                q.x = from->points[k].x;
                q.y = from->points[k].y;
                to->points[k] = q;
            }
            to->count = from->count;
            to->type = from->type;
            // The row that patternNew made gives way to the copied one and is freed first.
            pathFree(copy->rows[i]);
            copy->rows[i] = to;
        }
        e->needleLines = copy;
    }
    undoPush(m_pUndo, e);
    undoFreeEntry(e);
    return 1;
}

int PatEditPattern::UndoRedo(int undo)
{
    if (m_pUndo == NULL)
        return 0;
    UndoEntry* e = NULL;
    bool can = undo ? undoCanUndo(m_pUndo, &e) : undoCanRedo(m_pUndo, &e);
    if (!can || e == NULL)
        return 0;
    // The live state is lent to the entry, which the ring then exchanges for the stored step. No
    // clones are made, so the current elements themselves go into the history.
    e->designWidth = (float)m_dWidth;
    e->designHeight = (float)m_dHeight;
    e->spacing = m_dSpacing;
    e->elements = m_pElements;
    e->needleLines = m_pLines;
    int swapped = undo ? undoUndo(m_pUndo, e) : undoRedo(m_pUndo, e);
    if (swapped != 0) {
        // Nothing moved: the pattern keeps its state.
        e->elements = NULL;
        e->needleLines = NULL;
        undoFreeEntry(e);
        return 0;
    }
    // The selection list refers to elements that went into the ring.
    delete m_pSelection;
    m_pSelection = NULL;
    // Width and height were cast to float for the entry, so they return with float precision.
    m_dWidth = e->designWidth;
    m_dHeight = e->designHeight;
    m_dSpacing = e->spacing;
    m_pElements = e->elements;
    m_pLines = e->needleLines;
    // The pattern has taken over the list and the lines; the entry must not refer to them when it
    // is freed.
    e->elements = NULL;
    e->needleLines = NULL;
    undoFreeEntry(e);
    // The list and the needle arrays still described the state before the swap, so both are made
    // again from the flags of the restored data.
    RebuildSelection(TRUE);
    CollectSelectedNeedles();
    return 1;
}

int patEditReleaseUndoSnapshot(UndoEntry* entry)
{
    if (entry == NULL)
        return -1;
    deleteWithElements(entry->elements);
    // Each pointer is cleared after freeing, so the entry keeps none to released memory.
    entry->elements = NULL;
    patternFree(entry->needleLines);
    entry->needleLines = NULL;
    return 0;
}

CFillPattern* PatEditPattern::ToFillPattern() const
{
    CFillPattern* f = new CFillPattern;
    f->m_dWidth = m_dWidth;
    f->m_dHeight = m_dHeight;
    f->m_dSpacing = m_dSpacing;
    f->SetName(m_szName);
    // A pattern without an element list still hands over an empty one. View state, selection list
    // and undo history are not carried across.
    f->SetElements(m_pElements != NULL ? cloneElements(m_pElements) : new CDudList);
    if (m_pLines != NULL)
        f->SetNeedleLines(patternCopy(m_pLines));
    return f;
}

PatEditPattern* PatEditPattern::FromFillPattern(const CFillPattern* pattern)
{
    if (pattern == NULL)
        return NULL;
    // The constructor gives the result its own undo ring and default view, with no file attached.
    PatEditPattern* p = new PatEditPattern(pattern->m_dWidth, pattern->m_dHeight, pattern->m_dSpacing);
    p->SetName(pattern->GetName());
    p->m_pElements = pattern->GetElements() != NULL ? cloneElements(pattern->GetElements()) : new CDudList;
    if (pattern->GetNeedleLines() != NULL)
        p->m_pLines = patternCopy(pattern->GetNeedleLines());
    return p;
}

void PatEditPattern::Serialize(CArchive& ar)
{
    // One reader and writer for both forms: the fill pattern's, over the pattern's fields.
    CFillPattern f;
    if (ar.IsStoring()) {
        f.m_wTag = m_wTag;
        f.m_nVersion = m_nVersion;
        f.m_dWidth = m_dWidth;
        f.m_dHeight = m_dHeight;
        f.m_dSpacing = m_dSpacing;
        f.SetName(m_szName);
        // While storing, f only borrows the live list and lines. They are taken back on the normal
        // path and before rethrowing, so that f does not hold them when it is destroyed.
        f.SetElements(m_pElements);
        f.SetNeedleLines(m_pLines);
        try {
            f.Serialize(ar);
        } catch (...) {
            f.TakeElements();
            f.TakeNeedleLines();
            throw;
        }
        f.TakeElements();
        f.TakeNeedleLines();
        return;
    }
    // Everything is read into f first, so an exception here leaves this pattern's fields as they
    // were. The name read from the archive is not taken over.
    f.Serialize(ar);
    m_wTag = f.m_wTag;
    m_nVersion = f.m_nVersion;
    m_dWidth = f.m_dWidth;
    m_dHeight = f.m_dHeight;
    m_dSpacing = f.m_dSpacing;
    // The selection list and needle arrays refer to the data about to be replaced, so they go with
    // it.
    delete m_pSelection;
    m_pSelection = NULL;
    deleteWithElements(m_pElements);
    m_pElements = f.TakeElements();
    freeSelectedNeedles();
    patternFree(m_pLines);
    m_pLines = f.TakeNeedleLines();
    SelectAllElements(0);
}
