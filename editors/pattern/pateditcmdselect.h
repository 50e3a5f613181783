// The selection command of the pattern editor's canvas, held whenever no other tool has the mouse.
// Element mode (728) selects guide elements by click, Ctrl-click and rubber band; needle mode (732)
// selects needles the same way, moves or (with Shift) copies the selected needles by dragging them
// and steps the needle selection with the arrow keys.
#pragma once

#include "editors/pattern/pateditcmd.h"

class CPatEditPly;

class CPatEditCmd5Select : public CPatEditCmd5
{
    DECLARE_SERIAL(CPatEditCmd5Select)
public:
    CPatEditCmd5Select() = default;
    CPatEditCmd5Select(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd5Select() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnLButtonUp(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int OnRButton(UINT flags, const CPointD& point) override;
    // The arrow keys step the needle selection (0, consumed); other keys answer 1.
    int OnKey(UINT virtualKey, UINT keyFlags) override;

    // Fills the pattern's pending needles with the selected needles moved by (dx, dy) mm, wrapped
    // into the tile and snapped to a row.
    void DragNeedles(PatEditPattern* pattern, double dx, double dy);
    // Selects the needle after the last selected one (direction +1) or before the first (-1),
    // wrapping over the rows that have needles; keep adds it to the selection. 0, or -1 without
    // needles.
    int StepNeedle(int keep, int direction);

private:
    void DropBand();
    int ReleaseNeedleDrag(UINT flags);

    CPatEditPly* m_band = nullptr; // the rubber band, in the pattern's temporary list
    CPointD m_release;
    int m_banding = 0;
    int m_needleDrag = 0;
};
