// The pattern list's commands: copy a pattern into the copy buffer, paste it into another, delete
// a pattern's file, change a pattern's size, save it under a new name and close all patterns.
#include "editors/pattern/pateditlist.h"

#include <cstdio>
#include <cstring>

#include "editors/pattern/listtile.h"
#include "editors/pattern/pateditdlg.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patlistmath.h"
#include "editors/pattern/patnewdlg.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "platform/mfc/afxfile.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/winapp.h"

namespace
{
// The file name after the last folder separator.
const char* afterFolder(const char* path)
{
    // The result points into the given string and lives only as long as it. "tiles/leaf.pat" gives
    // "leaf.pat"; a path that ends in a separator gives an empty name.
    const char* name = path;
    for (const char* c = path; *c != 0; c++)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    return name;
}

// Clones of the elements of `from` appended to `to`.
void cloneElementsInto(const PatEditPattern* from, PatEditPattern* to)
{
    if (from->m_pElements == NULL)
        return;
    for (POSITION pos = from->m_pElements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)from->m_pElements->GetNext(pos);
        CElement* c = e != NULL ? e->Clone(NULL) : NULL;
        if (c != NULL)
            to->AddElement(c);
    }
}

} // namespace

int patSizeDialog(HWND owner, double* width, double* height, double* spacing)
{
    // The New Pattern dialog shows and stores the new-pattern defaults; they are lent to it for
    // the pattern's measures and given back whatever it answers.
    double w, h, s;
    patGetNewPatternDefaults(&w, &h, &s);
    patSetNewPatternDefaults(*width, *height, *spacing);
    const INT_PTR result = patRunNewPatternDialog(owner);
    // Any answer but OK leaves the caller's three measures as they were.
    if (result == IDOK)
        patGetNewPatternDefaults(width, height, spacing);
    patSetNewPatternDefaults(w, h, s);
    return result == IDOK ? IDOK : IDCANCEL;
}

int patEditResizePattern(PatEditPattern* p, double width, double height, double spacing)
{
    if (p == NULL || p->m_pLines == NULL)
        return 0;
    // The resized lines are made before anything changes, so a refusal returns 0 with the pattern
    // and its undo history untouched.
    PatternRecord* lines = patResizeNeedleLines(p->m_pLines, width, height, spacing);
    if (lines == NULL)
        return 0;
    // The snapshot reads the measures and needle lines, so it comes before both are replaced. It
    // holds copies, which lets the old lines be freed below.
    p->PushUndo();
    p->m_dWidth = width;
    p->m_dHeight = height;
    p->m_dSpacing = spacing;
    p->m_dScrollX = p->m_dScrollY = 0;
    p->SelectAllElements(0);
    patternFree(p->m_pLines);
    p->m_pLines = lines;
    return 1;
}

void patEditPastePattern(PatEditPattern* p, const PatEditPattern* b)
{
    if (p == NULL || b == NULL)
        return;
    p->PushUndo();
    cloneElementsInto(b, p);
    // Rows are paired from the last one upward, so the two tiles line up at their bottom edge.
    // With 40 rows in the buffer and 60 in the target, k = 0 pairs row 39 with row 59, and target
    // rows 0 to 19 get no needles.
    const int from = b->GetRowCount(), to = p->GetRowCount();
    for (int k = 0; k < from && k < to; k++) {
        const Path* src = b->m_pLines->rows[from - 1 - k];
        const int r = to - 1 - k;
        if (src == NULL || src->points == NULL || p->m_pLines->rows[r] == NULL ||
            p->m_pLines->rows[r]->points == NULL)
            continue;
        // The needle takes the target row's y, not its own, so a buffer with another spacing still
        // lands on the target's lines.
        const float y = p->m_pLines->rows[r]->points[0].y;
        // The first and last points are row ends and are not pasted. Needles run in increasing x,
        // so the first one at or past the target's width ends the row.
        for (int q = 1; q < src->count - 1; q++) {
            const float x = src->points[q].x;
            if (x >= p->m_dWidth * 10)
                break;
            int row = -1, after = -1;
            // Only a free place in the expected row takes a needle, so pasting the same buffer
            // twice does not stack needles.
            if (p->LocateNeedle(CPointD(x / 10.0, p->m_dHeight - y / 10.0), &row, &after, 0) != 1 || row != r)
                continue;
            PathPoint needle = {};
            needle.x = x;
            needle.y = y;
            // LocateNeedle gives the index of the point behind the place; after - 1 is the point
            // in front of it.
            patternInsertNeedle(p->m_pLines, needle, row, after - 1);
        }
    }
}

void CPatEditListWnd::OnCopyPattern()
{
    PatEditPattern* p = menuPattern();
    if (p == NULL)
        return;
    PatEditPattern* b = new PatEditPattern(p->m_dWidth, p->m_dHeight, p->m_dSpacing);
    SetCopyBuffer(b);
    if (p->GetElementCount() > 0) {
        cloneElementsInto(p, b);
        b->SelectAllElements(0);
    }
    // A new pattern has no needle lines, so from a source without needles the buffer keeps none
    // and a paste adds elements only.
    if (p->GetNeedleCount() > 0) {
        patternFree(b->m_pLines);
        b->m_pLines = patternCopy(p->m_pLines);
        b->SetAllNeedleFlags(0);
    }
}

void CPatEditListWnd::OnPastePattern()
{
    PatEditPattern* p = menuPattern();
    PatEditPattern* b = GetCopyBuffer();
    if (p == NULL || b == NULL)
        return;
    patEditPastePattern(p, b);
    if (indexOf(p) == m_nCurrent) {
        sendToCanvas(kPatMsgRenderPattern);
        sendToCanvas(kPatMsgRedrawWork);
        sendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)p);
    }
    Redraw(-1, -1);
}

void CPatEditListWnd::OnDeleteFile()
{
    PatEditPattern* p = menuPattern();
    if (p == NULL || !p->m_nHasFile)
        return;
    if (!listRemoveFileAsked(p->GetName(), "\nCannot be removed"))
        return;
    RemoveEntry(MenuIndex());
    SetMenuIndex(-1);
}

void CPatEditListWnd::OnSizePattern()
{
    PatEditPattern* p = menuPattern();
    if (p == NULL)
        return;
    double w = p->m_dWidth, h = p->m_dHeight, s = p->m_dSpacing;
    if (patSizeDialog(m_hWnd, &w, &h, &s) != IDOK)
        return;
    if (!patEditResizePattern(p, w, h, s))
        return;
    Redraw(-1, -1);
    if (indexOf(p) == m_nCurrent)
        sendToDialog(kPatMsgSetPattern, (WPARAM)m_nCurrent, (LPARAM)p);
}

void CPatEditListWnd::OnSaveAs()
{
    PatEditPattern* p = menuPattern();
    if (p == NULL)
        return;
    const int i = MenuIndex();
    // SetName below overwrites the pattern's own name buffer, so the old path is copied first. It
    // stays empty for a pattern without a file.
    const CString oldPath = p->m_nHasFile ? p->GetName() : "";
    const char* initial = p->m_nHasFile ? afterFolder(p->GetName()) : p->GetName();
    CFileDialog dialog(FALSE, "*.pat", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Pattern file (*.pat)|*.pat|All file (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    p->m_nHasFile = 1;
    p->SetName(dialog.GetPathName());
    if (i != m_nCurrent) {
        m_nCurrent = i;
        Redraw(-1, -1);
        sendToDialog(kPatMsgSetPattern, (WPARAM)i, (LPARAM)p);
    }
    sendToDialog(kPatMsgTitle, 0, (LPARAM)p);
    // A failed write is reported with the file's name; the pattern stays modified and no other
    // entry of that file is closed.
    if (patWritePatternFile(p) != 0)
        return;
    // Another entry may stand for the file just overwritten. The first match from the end,
    // compared without regard to case, is closed with its modified mark cleared.
    for (int k = GetCount() - 1; k >= 0; k--) {
        PatEditPattern* other = m_entries[k];
        if (k != m_nCurrent && lstrcmpiA(other->GetName(), p->GetName()) == 0) {
            other->m_nModified = 0;
            RemoveEntry(k);
            break;
        }
    }
    // After a save under a different name, the file the pattern came from is loaded again as an
    // entry of its own.
    if (oldPath.IsEmpty() || lstrcmpiA(oldPath, p->GetName()) == 0)
        return;
    RECT fit = {0, 0, 0, 0};
    if (CPatEditDesignWnd* canvas = patDialogCanvas(m_hWnd))
        canvas->GetClientRect(&fit);
    InflateRect(&fit, -10, -10);
    PatEditPattern* again = patEditorLoadPatternFile(oldPath, fit);
    if (again == NULL)
        return;
    // The index is kept across AppendPattern so that the pattern just saved stays the current one.
    const int current = m_nCurrent;
    AppendPattern(again);
    m_nCurrent = current;
    Redraw(-1, -1);
    sendToDialog(kPatMsgSetPattern, (WPARAM)m_nCurrent, (LPARAM)GetPattern(m_nCurrent));
}

void CPatEditListWnd::OnCloseAll()
{
    // The first pass drops the unmodified entries other than the current one. Going downward keeps
    // the indices still to be visited valid.
    for (int k = GetCount() - 1; k >= 0; k--) {
        PatEditPattern* p = m_entries[k];
        if (p->m_nModified || k == m_nCurrent)
            continue;
        m_entries.RemoveAt(k);
        delete p;
        // An entry removed below the current one shifts it down: with current 3, closing entry 1
        // makes it 2.
        if (k < m_nCurrent)
            m_nCurrent--;
    }
    // What is left is the current entry and the modified ones; a result of 2 from RemoveEntry ends
    // the closing early.
    for (int k = GetCount() - 1; k >= 0; k--)
        if (RemoveEntry(k) == 2)
            break;
    AppendPattern(NULL);
}
