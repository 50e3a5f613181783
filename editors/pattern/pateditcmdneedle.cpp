// The pattern editor's needle-point, shift and paste commands.
#include "editors/pattern/pateditcmdneedle.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "editors/pattern/pateditgeom.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "elements/dudlist.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/patelements.h"

// Turns clicks on the canvas into changes of the needle record and drops pasted needles or
// elements. Each mouse handler first asks its base class and stops if that answers 0. A change
// then finds its place in the record, calls PushUndo, edits and asks for a redraw. While a paste
// follows the pointer it only fills the pattern's temporary list or its pending positions; the
// pattern itself changes on the click. SetNeedles or SetElements must come before the first mouse
// event of a paste, since the mode starts at -1 and the handlers then do nothing.
IMPLEMENT_SERIAL(CPatEditCmd4EditPoint, CPatEditCmd4, 1)
IMPLEMENT_SERIAL(CPatEditCmd4Shift, CPatEditCmd4, 1)
IMPLEMENT_SERIAL(CPatEditCmd4Paste, CPatEditCmd4, 1)

namespace
{
const UINT kPreviewColour = 247;
const UINT kElementColour = 240;
// A pasted needle keeps at least this distance (engine units) from the points of its row.
const double kPasteGap = 0.5;

PathPoint needleAt(double x)
{
    PathPoint p;
    p.x = static_cast<float>(x);
    p.y = 0.0f;
    p.kind = 0;
    // Flag 1 marks a selected needle, so a new needle starts outside the selection.
    p.flags = 0;
    return p;
}

// Tells the canvas and the dialog that the needles changed.
void needlesChanged(CPatEditDesignWnd* canvas, PatEditPattern* pattern)
{
    // Without a live window there is nothing to refresh. SendMessage returns only after the
    // message is handled, so the pattern is rendered before the redraw and before the dialog hears
    // of the change.
    if (!canvas || !canvas->GetSafeHwnd())
        return;
    canvas->SendMessage(kPatMsgRenderPattern);
    canvas->SendMessage(kPatMsgRedrawWork);
    canvas->SendToDialog(kPatMsgNeedlesChanged, 0, reinterpret_cast<LPARAM>(pattern));
}
} // namespace

CRectD patEditListBox(CDudList* list)
{
    CRectD box(-1.0, -1.0, -1.0, -1.0);
    bool first = true;
    if (!list)
        return box;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        CElement* e = static_cast<CElement*>(list->GetNext(pos));
        CRectD* b = e ? e->ComputeBoundingBox() : nullptr;
        if (!b)
            continue;
        // The first box found replaces the start value. Joining it to (-1, -1, -1, -1) instead
        // would stretch every result to that corner. Elements without a box are passed over.
        if (first)
            box = *b;
        else
            box = box | *b;
        first = false;
    }
    return box;
}

PatternRecord* patEditGetNeedleLines(PatEditPattern* pattern)
{
    return (pattern && pattern->m_pLines && pattern->m_pLines->rows) ? pattern->m_pLines : nullptr;
}

bool patEditWrapToTile(PatEditPattern* pattern, const CPointD& point, CPointD* wrapped, int* row)
{
    const PatternRecord* lines = patEditGetNeedleLines(pattern);
    // The spacing is a divisor below; the negated comparison turns away zero, negative and NaN
    // values alike.
    if (!lines || lines->rowCount < 1 || !(pattern->m_dSpacing > 0.0))
        return false;
    const double x = patEditWrap(point.x, 0.0, pattern->m_dWidth);
    const double y = patEditWrap(point.y, 0.0, pattern->m_dHeight);
    // Rows count downward while y grows upward. With height 20, spacing 5 and 4 rows, y = 14 gives
    // 6 / 5 = 1.2, so row 1; y = 1 gives 3.8, which rounds to 4 and becomes row 0 below.
    int r = patRoundRows((pattern->m_dHeight - y) / pattern->m_dSpacing);
    if (r == lines->rowCount)
        r = 0; // the bottom edge is the top row of the next tile
    if (r < 0 || r > lines->rowCount)
        return false;
    *wrapped = CPointD(x, y);
    *row = r;
    return true;
}

// ---- Adding and deleting needles ----

CPatEditCmd4EditPoint::CPatEditCmd4EditPoint(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd4(id, canvas, pattern)
{
}

int CPatEditCmd4EditPoint::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd4::OnLButtonDown(flags, point) || !patEditGetNeedleLines(m_pattern))
        return 0;
    int row = 0, index = 0;
    // LocateNeedle answers 1 for a free place, with index as the insertion position, 0 for an
    // existing point and -1 for neither. A miss returns before PushUndo and so leaves no undo
    // step.
    const int where = m_pattern->LocateNeedle(point, &row, &index, 1);
    if (where == -1)
        return -1;
    m_pattern->PushUndo();
    // The click is in millimetres, the record in tenths, hence the factor 10.
    if (where == 1)
        patternInsertNeedle(m_pattern->m_pLines, needleAt(point.x * 10.0), row, index);
    else
        patternDeleteNeedle(m_pattern->m_pLines, row, index); // refuses the row ends
    // Inserting or deleting shifts the indices of the points behind it in the row, so the
    // collected selection has to be built again from the flags.
    m_pattern->CollectSelectedNeedles();
    needlesChanged(m_canvas, m_pattern);
    return 0;
}

// ---- Moving the tile's origin ----

CPatEditCmd4Shift::CPatEditCmd4Shift(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd4(id, canvas, pattern)
{
}

int CPatEditCmd4Shift::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd4::OnLButtonDown(flags, point))
        return 0;
    PatternRecord* lines = patEditGetNeedleLines(m_pattern);
    CPointD at;
    int clicked = 0;
    if (!lines || lines->rowCount < 1 || m_pattern->GetNeedleCount() <= 0 ||
        !patEditWrapToTile(m_pattern, point, &at, &clicked) || clicked >= lines->rowCount)
        return 0;
    const int rows = lines->rowCount;
    // The shift is worked out on a copy. If copying or moving the origin fails, the pattern and
    // its undo list are still as they were.
    PatternRecord* shifted = patternCopy(lines);
    if (!shifted)
        return 0;
    // The clicked x becomes the left edge: a needle right of it moves left by x, one at or left of
    // it wraps to the right end. The clicked row becomes the last row. The engine wraps by modulo
    // and sorts every row again.
    const float x10 = static_cast<float>(at.x * 10.0);
    // The x passed lies one width below the clicked one, which is the same place by modulo: a
    // click at 30 in a record 200 wide passes -170. The y is that of the clicked row.
    if (!patternSetOrigin(shifted, x10 - shifted->width, static_cast<float>(clicked) * shifted->rowPitch)) {
        patternFree(shifted);
        return 0;
    }
    // Kind and flag bytes stay with the point index of the row that moved: row f + 1 + g of the old
    // record is row g of the new one.
    for (int g = 0; g < rows; ++g) {
        // With 4 rows and row 1 clicked, new rows 0, 1, 2, 3 come from old rows 2, 3, 0, 1, so the
        // clicked row ends up last.
        const Path* from = lines->rows[patEditWrapIndex(static_cast<long long>(g) + clicked + 1, rows)];
        Path* to = shifted->rows[g];
        if (!from || !to || !from->points || !to->points)
            continue;
        // The smaller count bounds the loop, so neither row is read or written past its end if
        // their counts differ.
        const int n = from->count < to->count ? from->count : to->count;
        for (int k = 0; k < n; ++k) {
            to->points[k].kind = from->points[k].kind;
            to->points[k].flags = from->points[k].flags;
        }
    }
    // Must run while the old record is still in place, because the next lines free it and put the
    // shifted one in its stead.
    m_pattern->PushUndo();
    patternFree(m_pattern->m_pLines);
    m_pattern->m_pLines = shifted;
    m_pattern->CollectSelectedNeedles();
    needlesChanged(m_canvas, m_pattern);
    return 0;
}

// ---- Pasting ----

CPatEditCmd4Paste::CPatEditCmd4Paste(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd4(id, canvas, pattern)
{
}

CPatEditCmd4Paste::~CPatEditCmd4Paste()
{
    // The command owns the source elements and both arrays. The previews belong to the pattern and
    // are cleared there, so they vanish with the command.
    if (m_elements) {
        m_elements->DeleteAll();
        delete m_elements;
        m_elements = nullptr;
    }
    delete[] m_offsets;
    delete[] m_rows;
    if (m_pattern) {
        m_pattern->ClearTempElements();
        m_pattern->m_pending.RemoveAll();
    }
    SendToCanvas(kPatMsgRedrawWork);
}

void CPatEditCmd4Paste::SetNeedles(int mode, int count, double* offsets, int* rows)
{
    m_mode = mode;
    if (mode != 0)
        return;
    delete[] m_offsets;
    delete[] m_rows;
    // A missing array or a count below 1 becomes 0 needles, so the loops over m_count never index
    // a null pointer. Arrays that were passed are still taken over.
    m_count = (offsets && rows && count > 0) ? count : 0;
    m_offsets = offsets;
    m_rows = rows;
}

void CPatEditCmd4Paste::SetElements(int mode, CDudList* elements)
{
    m_mode = mode;
    if (mode != 1 || !elements)
        return;
    // Every element becomes one of the editor's classes (those of the editor are cloned); classes
    // without a counterpart, such as rectangles, are left out.
    CDudList* converted = new CDudList();
    for (POSITION pos = elements->GetHeadPosition(); pos;) {
        CElement* e = patEditConvertElement(static_cast<CElement*>(elements->GetNext(pos)));
        if (e)
            converted->AddTail(e);
    }
    // From here the caller's list is gone, even if nothing in it could be converted. In that case
    // the elements of an earlier call stay in use.
    elements->DeleteAll();
    delete elements;
    if (converted->GetCount() == 0) {
        delete converted;
        return;
    }
    if (m_elements) {
        m_elements->DeleteAll();
        delete m_elements;
    }
    m_elements = converted;
    m_copiesMade = 0;
    // Moving the common box to the origin lets the handlers use the pointer position itself as the
    // offset. A box from (12, 5) is moved by (-12, -5), and the pointer then marks its left bottom
    // corner.
    const CRectD box = patEditListBox(m_elements);
    for (POSITION pos = m_elements->GetHeadPosition(); pos;)
        static_cast<CElement*>(m_elements->GetNext(pos))->Move(CPointD(-box.left, -box.bottom), nullptr);
}

int CPatEditCmd4Paste::NeedleTopRow() const
{
    // Starting from 0 means the result is never negative, even if all row offsets are.
    int top = 0;
    for (int k = 0; k < m_count; ++k)
        if (m_rows[k] > top)
            top = m_rows[k];
    return top;
}

// The needle with the largest row offset lands on the pointer's row, the others above it. For
// offsets 0, 1, 2 and pointer row 0 of 40 the rows are 38, 39, 0. In a record 200 wide, pointer x
// 150 and offset 70 give 220, wrapped to 20. The sum is made in long long so that it can't
// overflow an int.
void CPatEditCmd4Paste::NeedleTarget(const PatternRecord* lines, int k, int top, int r0, double x10, int* row,
                                     double* nx) const
{
    *row = patEditWrapIndex(static_cast<long long>(m_rows[k]) + r0 - top, lines->rowCount);
    *nx = patEditWrap(x10 + m_offsets[k], 0.0, lines->width);
}

int CPatEditCmd4Paste::OnMouseMove(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd4::OnMouseMove(flags, point))
        return 0;
    if (m_mode == 1) {
        if (!m_elements)
            return 0;
        // The previews are cloned once, on the first move, and only repositioned afterwards.
        if (!m_copiesMade) {
            for (POSITION pos = m_elements->GetHeadPosition(); pos;) {
                CElement* copy = static_cast<CElement*>(m_elements->GetNext(pos))->Clone(nullptr);
                if (!copy)
                    continue;
                copy->SetColor(kPreviewColour);
                m_pattern->AddTempElement(copy);
            }
            m_copiesMade = 1;
        }
        CDudList* temp = m_pattern->m_pTemp;
        // Previews and sources are paired by their order in the lists. If a clone failed, the
        // counts differ and pairing would go wrong, so no preview is moved. Each move starts from
        // the source, so offsets don't add up.
        if (temp && temp->GetCount() == m_elements->GetCount()) {
            POSITION e = m_elements->GetHeadPosition();
            for (POSITION t = temp->GetHeadPosition(); t && e;) {
                CElement* source = static_cast<CElement*>(m_elements->GetNext(e));
                static_cast<CElement*>(temp->GetNext(t))->Move(point, source);
            }
        }
        SendToCanvas(kPatMsgRedrawWork);
        return 0;
    }
    const PatternRecord* lines = patEditGetNeedleLines(m_pattern);
    CPointD at;
    int r0 = 0;
    if (m_mode != 0 || !lines || !m_offsets || !m_rows || !patEditWrapToTile(m_pattern, point, &at, &r0))
        return 0;
    const int top = NeedleTopRow();
    // Rebuilt on each move from the stored offsets; the needle record is not touched before the
    // click.
    m_pattern->m_pending.RemoveAll();
    for (int k = 0; k < m_count; ++k) {
        int row = 0;
        double nx = 0.0;
        NeedleTarget(lines, k, top, r0, at.x * 10.0, &row, &nx);
        m_pattern->m_pending.Add(CPointD(nx, row * static_cast<double>(lines->rowPitch)));
    }
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}

int CPatEditCmd4Paste::OnLButtonDown(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd4::OnLButtonDown(flags, point))
        return 0;
    if (m_mode == 1) {
        if (!m_elements)
            return 0;
        m_pattern->PushUndo();
        // Clearing the old selection first leaves just the pasted elements selected, ready for
        // RebuildSelection.
        m_pattern->SelectAllElements(0);
        for (POSITION pos = m_elements->GetHeadPosition(); pos;) {
            CElement* source = static_cast<CElement*>(m_elements->GetNext(pos));
            // A fresh clone per click keeps m_elements as the unmoved source, so the same elements
            // can be dropped again at the next click.
            CElement* copy = source->Clone(nullptr);
            if (!copy)
                continue;
            copy->Move(point, source);
            copy->SetColor(kElementColour);
            copy->SetSelected(TRUE);
            m_pattern->AddElement(copy);
        }
        m_pattern->RebuildSelection(TRUE);
    } else {
        PatternRecord* lines = patEditGetNeedleLines(m_pattern);
        CPointD at;
        int r0 = 0;
        if (m_mode != 0 || !lines || !m_offsets || !m_rows || !patEditWrapToTile(m_pattern, point, &at, &r0))
            return 0;
        m_pattern->PushUndo();
        const int top = NeedleTopRow();
        for (int k = 0; k < m_count; ++k) {
            int row = 0;
            double nx = 0.0;
            NeedleTarget(lines, k, top, r0, at.x * 10.0, &row, &nx);
            const Path* r = lines->rows[row];
            if (!r || !r->points)
                continue;
            // Into the first gap that leaves room on both sides; none: the needle is dropped.
            for (int j = 1; j < r->count; ++j) {
                // With points at 0, 50 and 100, x = 60 fails at j = 1 (50 - 60 is negative) and
                // goes in at j = 2. x = 50.3 fails both, being 0.3 from the middle point. Needles
                // pasted earlier in this loop count as neighbours too.
                if (nx - r->points[j - 1].x >= kPasteGap && r->points[j].x - nx >= kPasteGap) {
                    patternInsertNeedle(lines, needleAt(nx), row, j);
                    break;
                }
            }
        }
        if (m_canvas && m_canvas->GetSafeHwnd())
            m_canvas->SendToDialog(kPatMsgNeedlesChanged, 0, reinterpret_cast<LPARAM>(m_pattern));
    }
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 0;
}

int CPatEditCmd4Paste::OnRButton(UINT flags, const CPointD& point)
{
    if (!CPatEditCmd4::OnRButton(flags, point))
        return 0;
    // The canvas's Escape deletes every command, this one included: nothing touches it after.
    CPatEditDesignWnd* canvas = m_canvas;
    if (canvas)
        canvas->OnKey(VK_ESCAPE, 0);
    return 0;
}
