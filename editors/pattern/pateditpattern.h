// PatEditPattern: the pattern editor's working object, one per pattern open in the editor. It holds
// the tile's measures, its needle lines (the engine's PatternRecord, as a CFillPattern does), the
// elements drawn on the tile, the element selection, the needles' selection flags, a private undo
// history of 20 steps and the view state the canvas keeps per pattern (zoom, scroll, lock).
//
// Needle lines: row j at engine y = j x pitch (tenths of a millimetre, downward from the tile's
// top edge), row ends at x = 0 and x = width x 10, needles between them in increasing x; a point's
// flag byte is its selection flag. The measures say round(height / spacing) rows; every row index
// derived from them is checked against the record's own row count (GetRowCount), so a record
// that holds fewer rows than the measures say is never read past its end.
//
// Ownership: the needle record, the element list with its elements, the temporary list with its
// elements, the selection list (not its elements), the selected-needle arrays and the undo ring are
// the pattern's. The undo snapshot holds element clones and the needle coordinates only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "elements/dudlist.h"
#include "elements/pointd.h"
#include "elements/rectd.h"
#include "engine/records/pattern.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/afxtempl.h"

class CElement;
class CFillPattern;
struct UndoEntry;
struct UndoRing;

// Round as the pattern files define it: the integer part of v + 0.5.
int patRoundRows(double v);

class PatEditPattern : public CObject
{
public:
    PatEditPattern();
    PatEditPattern(double width, double height, double spacing);
    ~PatEditPattern() override;

    // Frees the needle lines and makes round(height / spacing) empty rows. 1, or 0 when the
    // engine refuses the measures.
    int CreateNeedleLines();
    // The rows both the measures and the record have (0 without needle lines).
    int GetRowCount() const;

    // Elements and selection.
    void AddElement(CElement* element);
    void AddTempElement(CElement* element);
    void ClearTempElements();
    void RemoveFirstTempElement();
    // Every element selected (flag 1) or not (any other value); the selection rebuilt.
    void SelectAllElements(int flag);
    // The selection list made again from the elements' selected flags (none: no list). With the
    // centre asked for and a selection, the selection centre becomes its box's centre.
    void RebuildSelection(BOOL withCentre);
    // The union of the selected elements' boxes; (-1, -1, -1, -1) without a selection.
    CRectD GetSelectionBox() const;
    // The number of elements deleted, -1 without an element list.
    int DeleteSelectedElements();
    int GetElementCount() const;

    // Needles.
    int GetNeedleCount() const;
    // Design position (x / 10, height - y / 10) of a point. 0, or -1 without it.
    int GetNeedlePosition(int row, int point, CPointD* out) const;
    void SetAllNeedleFlags(BYTE value);
    // Sets the flag of every point whose design position the rectangle does not leave out.
    void SetNeedleFlagsInRect(const CRectD& rect, BYTE value);
    int DeleteSelectedNeedles();
    // Fills the selected-needle arrays (and empties the pending needles).
    void CollectSelectedNeedles();
    // 0 on a needle or row end (row and point out), 1 between two points far enough from both
    // (point out: the index after the place), -1 elsewhere. Mode 1 takes three screen pixels at
    // the pattern's zoom as tolerance, mode 0 takes 0.05 mm.
    int LocateNeedle(CPointD p, int* row, int* point, int mode) const;

    // Undo. PushUndo records the current state (1, or 0 when no step can be had); UndoRedo swaps
    // it with the step to undo (1) or redo (0): 1, or 0 when there is none.
    int PushUndo();
    int UndoRedo(int undo);

    // Conversion. Both make deep copies; null when memory runs out.
    CFillPattern* ToFillPattern() const;
    static PatEditPattern* FromFillPattern(const CFillPattern* pattern);
    // The stored form of a CFillPattern, read and written by its code.
    void Serialize(CArchive& ar) override;

    const char* GetName() const { return m_szName; }
    void SetName(const char* name);

    WORD m_wTag;
    int m_nVersion;
    PatternRecord* m_pLines;
    CDudList* m_pElements;
    double m_dWidth;   // mm
    double m_dHeight;  // mm
    double m_dSpacing; // mm
    CPointD m_centre;  // pivot of the transform commands
    int m_nHandleMode; // 0 scale and move handles, else rotation handles
    int m_nCanvasFlag; // non-zero while a command is busy with the mouse
    int m_nLocked;     // 1: no editing, shown as a tiled preview
    UndoRing* m_pUndo;
    CDudList* m_pSelection;                    // elements not owned
    CDudList* m_pTemp;                         // owned with its elements
    CArray<CPointD, const CPointD&> m_pending; // engine units, y downward
    CPointD* m_pSelPositions;                  // engine units, as stored
    DWORD* m_pSelIndices;                      // row << 16 | point index
    int m_nSelCount;
    double m_dZoom;
    double m_dScrollX, m_dScrollY; // mm
    int m_nModified;
    int m_nHasFile;
    char m_szName[260];
    HWND m_hApply;

private:
    void init(double width, double height, double spacing);
    void freeSelectedNeedles();
};

// The undo ring's release callback: frees a snapshot's elements and needle lines. 0, or -1 for null.
int patEditReleaseUndoSnapshot(UndoEntry* entry);
