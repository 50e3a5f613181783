// The canvas's editing operations on the whole selection or pattern: mirror, row shifts, delete
// all needles, lock, undo and redo, needles from the selected outlines, and saving.
#include "editors/pattern/pateditwnd.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Zuvo/res/stringids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudgl.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/winapp.h"
#include "stitches/patternio.h"
#include "stitches/zuvotodud.h"

namespace
{
// Frees the list together with its nodes; nodeListFree takes a general item callback, hence the
// cast.
void freeNodes(ItemList* list)
{
    nodeListFree(list, (ListItemFn)nodeFree);
}
} // namespace

void CPatEditDesignWnd::OnMirrorHorizontal()
{
    MirrorSelection(-1, 0);
}

void CPatEditDesignWnd::OnMirrorVertical()
{
    MirrorSelection(0, -1);
}

// The factors become a size change of the selection box: a box 40 wide and 20 high gives (-40, 0)
// for the horizontal mirror and (0, -20) for the vertical one.
void CPatEditDesignWnd::MirrorSelection(double fx, double fy)
{
    if (m_pPattern == NULL || m_pPattern->m_pSelection == NULL)
        return;
    m_pPattern->PushUndo();
    // The box is measured once, before any element changes, so the whole selection is mirrored
    // about the same box and keeps its arrangement.
    CRectD box = m_pPattern->GetSelectionBox();
    CPointD d(box.Width() * fx, box.Height() * fy);
    for (POSITION pos = m_pPattern->m_pSelection->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)m_pPattern->m_pSelection->GetNext(pos);
        if (e == NULL)
            continue;
        // A fresh matrix for each element keeps the mirroring from being applied on top of the
        // previous one.
        CDudGl gl;
        gl.PushMatrix();
        gl.ScaleRectBy(d, d, &box);
        e->ApplyGl(&gl, NULL);
        gl.PopMatrix();
    }
    DrawBackground();
    DrawWork();
}

void CPatEditDesignWnd::OnDeleteAllNeedles()
{
    if (m_pPattern == NULL || m_pPattern->GetRowCount() < 1 || m_pPattern->GetNeedleCount() < 1)
        return;
    m_pPattern->PushUndo();
    PatternRecord* lines = m_pPattern->m_pLines;
    for (int i = 0; i < lines->rowCount; i++) {
        const Path* row = lines->rows[i];
        // The first and last points of a row are its ends, not needles, and stay. Going downwards
        // keeps the indexes still to come valid: a row of 5 points loses 3, 2 and 1 and keeps the
        // two ends. A NULL row starts at 0 and is skipped.
        for (int n = row != NULL ? row->count - 2 : 0; n >= 1; n--)
            patternDeleteNeedle(lines, i, n);
    }
    m_pPattern->CollectSelectedNeedles();
    DrawBackground();
    DrawWork();
    SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
}

void CPatEditDesignWnd::ShiftNeedleRows(int direction)
{
    if (m_pPattern == NULL || m_pPattern->GetRowCount() < 1 || m_pPattern->GetNeedleCount() < 1)
        return;
    m_pPattern->PushUndo();
    PatternRecord* lines = m_pPattern->m_pLines;
    const int n = lines->rowCount;
    if (direction == 38 || direction == 40) {
        // Only the row pointers rotate; no points are copied and each row keeps a single owner.
        // With 38 the rows A, B, C become B, C, A, and with 40 they become C, A, B. A single row
        // moves zero bytes and stays where it is.
        if (direction == 38) {
            Path* first = lines->rows[0];
            std::memmove(lines->rows, lines->rows + 1, sizeof(Path*) * (size_t)(n - 1));
            lines->rows[n - 1] = first;
        } else {
            Path* last = lines->rows[n - 1];
            std::memmove(lines->rows + 1, lines->rows, sizeof(Path*) * (size_t)(n - 1));
            lines->rows[0] = last;
        }
        // The points carry their own y, which still belongs to the old place, so it is set again
        // from the row index. With a pitch of 4, row 3 gets y = 12.
        for (int i = 0; i < n; i++) {
            Path* row = lines->rows[i];
            if (row != NULL && row->points != NULL)
                for (int k = 0; k < row->count; k++)
                    row->points[k].y = (float)i * lines->rowPitch;
        }
    } else if (direction == 37 || direction == 39) {
        // A step of one pitch; needles wrap around inside the row by modulo and every row is
        // sorted again.
        patShiftRowsSideways(lines, direction == 37 ? -lines->rowPitch : lines->rowPitch);
    }
    m_pPattern->CollectSelectedNeedles();
    DrawBackground();
    DrawWork();
}

void CPatEditDesignWnd::ToggleLock()
{
    if (m_pPattern == NULL || m_pPattern->GetRowCount() < 1)
        return;
    m_pPattern->m_nLocked = !m_pPattern->m_nLocked;
    // A locked canvas leaves OnMouseMove before a cursor is chosen, so a handle's cursor would
    // otherwise stay.
    if (m_pPattern->m_nLocked)
        m_nCursorId = kPatCursorArrow;
    DrawBackground();
    DrawWork();
}

void CPatEditDesignWnd::Undo()
{
    NotifyActiveCommand();
    // UndoRedo takes 1 for a step back and 0 for a step forward.
    if (m_pPattern != NULL)
        m_pPattern->UndoRedo(1);
    SendToDialog(kPatMsgTitle, 0, (LPARAM)m_pPattern);
    DrawBackground();
    DrawWork();
    SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
}

void CPatEditDesignWnd::Redo()
{
    NotifyActiveCommand();
    if (m_pPattern != NULL)
        m_pPattern->UndoRedo(0);
    SendToDialog(kPatMsgTitle, 0, (LPARAM)m_pPattern);
    DrawBackground();
    DrawWork();
    SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
}

// The caller owns the result and deletes it, so the element passed in must never be returned
// itself. NULL means there is nothing to convert.
CElement* patElementToPolyline(CElement* element)
{
    if (element == NULL)
        return NULL;
    if (element->IsKindOf(RUNTIME_CLASS(CPatEditCompound))) {
        // The members' points are joined in list order into one line. A joint shared by two
        // members is entered twice, as no duplicates are removed.
        std::vector<CPointD> points;
        CDudList* members = ((CPatEditCompound*)element)->GetMembers();
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)members->GetNext(pos);
            if (m != NULL && m->IsKindOf(RUNTIME_CLASS(CPatEditCurve))) {
                CPatEditCurve* curve = (CPatEditCurve*)m;
                // The generated points are brought up to date before they are read. They lie as x,
                // y pairs, so point 3 is at xy[6] and xy[7].
                curve->UpdateGeometry();
                const double* xy = curve->GetGeneratedPoints();
                for (int i = 0; xy != NULL && i < curve->GetGeneratedCount(); i++)
                    points.push_back(CPointD(xy[2 * i], xy[2 * i + 1]));
            } else if (m != NULL && m->IsKindOf(RUNTIME_CLASS(CPatEditPly))) {
                int n = 0;
                CPointD* knots = ((CPly*)m)->GetKnots(&n);
                for (int i = 0; knots != NULL && i < n; i++)
                    points.push_back(knots[i]);
            }
        }
        // A compound without points gives an empty ply and not NULL.
        return points.empty() ? new CPly : new CPly(points.data(), (int)points.size());
    }
    if (element->IsKindOf(RUNTIME_CLASS(CPatEditArc)) || element->IsKindOf(RUNTIME_CLASS(CPatEditCurve)))
        return element->MakeOpen();
    if (element->IsKindOf(RUNTIME_CLASS(CPatEditPly))) {
        // A closed ply keeps its closing side through MakeClosed; an open one is copied knot by
        // knot so that no side is added.
        if (element->GetKind() & ELEKIND_CLOSED)
            return element->MakeClosed();
        int n = 0;
        CPointD* knots = ((CPly*)element)->GetKnots(&n);
        return knots != NULL && n > 0 ? new CPly(knots, n) : NULL;
    }
    return element->MakeClosed();
}

// Copies into p the needles of n that have room there, and returns how many were added, or -1 if
// the records do not match. Width and pitch are compared exactly, because positions are carried
// over without scaling.
int patMergeNeedles(const PatternRecord* n, PatternRecord* p)
{
    if (n == NULL || p == NULL || n->rowCount != p->rowCount || n->width != p->width ||
        n->rowPitch != p->rowPitch || n->rows == NULL || p->rows == NULL)
        return -1;
    int added = 0;
    for (int q = 0; q < n->rowCount; q++) {
        const Path* from = n->rows[q];
        if (from == NULL || from->points == NULL)
            continue;
        // Both row ends are left out, as p has its own.
        for (int s = 1; s < from->count - 1; s++) {
            const float x = from->points[s].x;
            // Looked up again for each needle, since the insertion before it may have changed the
            // row.
            const Path* to = p->rows[q];
            if (to == NULL || to->points == NULL)
                break;
            for (int f = 1; f < to->count; f++) {
                // A needle goes in only where it keeps 0.5 from both neighbours. In a row with
                // points at 0, 100 and 200, x = 50 is inserted after index 0, while x = 100.3 fits
                // neither gap and is dropped. This also keeps a second run over the same outline
                // from doubling its needles.
                if (x - to->points[f - 1].x >= 0.5f && to->points[f].x - x >= 0.5f) {
                    PathPoint point;
                    std::memset(&point, 0, sizeof point);
                    point.x = x;
                    if (patternInsertNeedle(p, point, q, f - 1) == 1)
                        added++;
                    break;
                }
            }
        }
    }
    return added;
}

void CPatEditDesignWnd::ApplyElements()
{
    NotifyActiveCommand();
    PatEditPattern* p = m_pPattern;
    if (p == NULL || p->m_pSelection == NULL || p->m_nLocked)
        return;
    // The record counts in tenths of the pattern's units: a spacing of 0.4 and a width of 50
    // become a pitch of 4 and a width of 500. A height of 20 then gives 50 rows. Counts outside 1
    // to 32767 end the operation before anything is changed.
    const int rows = patRoundRows(p->m_dHeight / p->m_dSpacing);
    PatternRecord* fresh =
        rows >= 1 && rows <= 32767
            ? patternNew(p->GetName(), 0, (float)(p->m_dSpacing * 10), (float)(p->m_dWidth * 10), rows)
            : NULL;
    if (fresh == NULL)
        return;
    ItemList* nodes = nodeListNew(NULL);
    if (nodes == NULL) {
        patternFree(fresh);
        return;
    }
    // The pattern may have no needle record yet, and the merge needs one as its target. On failure
    // both temporary structures are freed.
    if (p->m_pLines == NULL && !p->CreateNeedleLines()) {
        patternFree(fresh);
        freeNodes(nodes);
        return;
    }
    for (POSITION pos = p->m_pSelection->GetHeadPosition(); pos != NULL;) {
        CElement* e = patElementToPolyline((CElement*)p->m_pSelection->GetNext(pos));
        if (e == NULL)
            continue;
        // The polyline is a temporary, deleted as soon as its nodes have been appended.
        convElementAppend(e, nodes, p->m_dHeight);
        delete e;
    }
    nodeListSelectLive(nodes);
    // The needles are first made in the separate record and then merged, so those already in the
    // pattern stay.
    patternAddOutlineNeedles(fresh, nodes, NULL);
    p->PushUndo();
    // Nothing new (or records of other measures): the step just recorded is taken back.
    if (patMergeNeedles(fresh, p->m_pLines) <= 0)
        p->UndoRedo(1);
    patternFree(fresh);
    freeNodes(nodes);
    p->CollectSelectedNeedles();
    DrawBackground();
    DrawWork();
    SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)p);
}

LRESULT CPatEditDesignWnd::OnSavePattern(WPARAM, LPARAM pattern)
{
    return (LRESULT)SavePattern((PatEditPattern*)pattern);
}

// Returns 0 when the file was written and also when the user cancels the dialog; -1 means failure.
// A NULL pattern stands for the canvas's own.
int CPatEditDesignWnd::SavePattern(PatEditPattern* pattern)
{
    PatEditPattern* p = pattern != NULL ? pattern : m_pPattern;
    if (p == NULL)
        return -1;
    if (!p->m_nHasFile) {
        char folder[260];
        pathGetPatternFolder(folder);
        if (folder[0] == 0)
            return -1;
        // The folder's drive and directory: the entry holds the current pattern file's path.
        char base[260];
        std::strcpy(base, folder);
        char* slash = std::strrchr(base, '\\');
        char* other = std::strrchr(base, '/');
        if (other != NULL && (slash == NULL || other > slash))
            slash = other;
        if (slash != NULL)
            slash[1] = 0;
        char suggested[600];
        if (p->GetName()[0] != 0)
            std::snprintf(suggested, sizeof suggested, "%s%s.pat", base, p->GetName());
        else
            std::snprintf(suggested, sizeof suggested, "%s", base);
        CFileDialog dialog(FALSE, "*.pat", suggested, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Pattern file (*.pat)|*.pat|All file (*.*)|*.*||", this);
        if (dialog.DoModal() == IDOK) {
            p->m_nHasFile = 1;
            // From here on the pattern's name is the full path. patWritePatternFile writes to it,
            // and later saves skip the dialog.
            p->SetName(dialog.GetPathName());
        }
    }
    if (!p->m_nHasFile)
        return 0;
    SendToDialog(kPatMsgTitle, 0, (LPARAM)p);
    return patWritePatternFile(p);
}

int patWritePatternFile(PatEditPattern* p)
{
    CFillPattern* f = p->ToFillPattern();
    if (f == NULL)
        return -1;
    // The conversion works on the separate object made by ToFillPattern, which is deleted after
    // writing, and not on the pattern being edited.
    patConvertForSave(f);
    const int written = patternWriteFile(f, p->GetName());
    delete f;
    if (written != 1) {
        // The edits stay unsaved, and the user hears which file failed.
        char format[256], text[600];
        LoadStringBuf(IDS_PATTERN_NOT_WRITTEN, format, sizeof format);
        // The built-in text steps in when the string resource cannot be loaded. Either text is
        // used as a format with the file name as its one argument.
        if (format[0] == 0)
            std::strcpy(format, "The pattern could not be written to\n%s");
        std::snprintf(text, sizeof text, format, p->GetName());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    p->m_nModified = 0;
    return 0;
}
