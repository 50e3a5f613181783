// The needle-point commands of the pattern editor's canvas: adding and deleting needles by click
// (731), moving the tile's origin to the clicked point (730) and dropping pasted needles or
// elements at each click (725). Needle lines are the pattern's PatternRecord: rows from the top
// edge in engine units (tenths of a millimetre, y downward), each row's first and last points its
// ends, needles between them in increasing x.
#pragma once

#include "editors/pattern/pateditcmd.h"
#include "elements/rectd.h"

class CDudList;
struct PatternRecord;

// The union of the bounding boxes of the list's elements (each computed first); (-1, -1, -1, -1)
// for no list or an empty one.
CRectD patEditListBox(CDudList* list);
// The point brought into the tile ([0, width] x [0, height], by modulo) and its row counted from
// the top (round((height - y) / spacing), 0 for the bottom edge). Answers false, with nothing
// set, without needle lines or when the row lies beyond the needle record's rows.
bool patEditWrapToTile(PatEditPattern* pattern, const CPointD& point, CPointD* wrapped, int* row);
// The pattern's needle lines when they exist with a row array; else null.
PatternRecord* patEditGetNeedleLines(PatEditPattern* pattern);

class CPatEditCmd4EditPoint : public CPatEditCmd4
{
    DECLARE_SERIAL(CPatEditCmd4EditPoint)
public:
    CPatEditCmd4EditPoint() = default;
    CPatEditCmd4EditPoint(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);

    // Inserts a needle in a free place of a row or deletes the needle clicked; -1 elsewhere.
    int OnLButtonDown(UINT flags, const CPointD& point) override;
};

class CPatEditCmd4Shift : public CPatEditCmd4
{
    DECLARE_SERIAL(CPatEditCmd4Shift)
public:
    CPatEditCmd4Shift() = default;
    CPatEditCmd4Shift(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);

    // Shifts every row cyclically so that the clicked x becomes the tile's left edge and the
    // clicked row its last row.
    int OnLButtonDown(UINT flags, const CPointD& point) override;
};

class CPatEditCmd4Paste : public CPatEditCmd4
{
    DECLARE_SERIAL(CPatEditCmd4Paste)
public:
    CPatEditCmd4Paste() = default;
    CPatEditCmd4Paste(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd4Paste() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    // Ends the paste as Esc does (the canvas deletes this command); 0.
    int OnRButton(UINT flags, const CPointD& point) override;

    // Mode 0: takes over `count` needles, x offsets (engine units, new[]) and row offsets (new[])
    // from the needle clipboard format. Another mode: only the mode is set (the arrays stay the
    // caller's).
    void SetNeedles(int mode, int count, double* offsets, int* rows);
    // Mode 1: takes over the list and its elements (converted to the editor's classes, those
    // without one left out) and moves them so their common box starts at (0, 0).
    void SetElements(int mode, CDudList* elements);

    int GetMode() const { return m_mode; }
    CDudList* GetElements() const { return m_elements; }

private:
    int NeedleTopRow() const;
    // The pasted needle k's target row and x for pointer row r0 and pointer x (engine units),
    // both wrapped into the record by modulo.
    void NeedleTarget(const PatternRecord* lines, int k, int top, int r0, double x10, int* row,
                      double* nx) const;

    int m_mode = -1;
    int m_count = 0;
    double* m_offsets = nullptr;
    int* m_rows = nullptr;
    int m_copiesMade = 0;
    CDudList* m_elements = nullptr;
};
