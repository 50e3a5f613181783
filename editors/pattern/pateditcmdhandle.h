// The handle commands of the pattern editor's canvas: a drag on a handle of the selection box
// moves, scales or rotates the selected elements, a drag on a knot of a selected element moves
// that knot. The canvas makes the command when the pointer rests on a handle (the command's id is
// the handle code of patHitHandle, 101 for a knot) and deletes it when the pointer leaves.
//
// While the user drags, the selected elements stay as they are: the command shows preview copies
// (colour 247) in the pattern's temporary list and, on release, replaces the selected elements by
// the copies in one undo step. A plain click on the move handle (105) or on the rotation centre
// (106) switches the handle mode without an undo step.
#pragma once

#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditgeom.h"
#include "editors/pattern/pathandles.h"

class CPatEditCmd2Rotate : public CPatEditCmd2
{
    DECLARE_SERIAL(CPatEditCmd2Rotate)
public:
    CPatEditCmd2Rotate() = default;
    CPatEditCmd2Rotate(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd2Rotate() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnLButtonUp(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int OnRButton(UINT flags, const CPointD& point) override;
    int Commit() override;
    // The second text: the extra angle (radians) in degrees.
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;

private:
    CVector m_start; // from the rotation centre to the press point
};

class CPatEditCmd2ScaleMove : public CPatEditCmd2
{
    DECLARE_SERIAL(CPatEditCmd2ScaleMove)
public:
    CPatEditCmd2ScaleMove() = default;
    CPatEditCmd2ScaleMove(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd2ScaleMove() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnLButtonUp(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int Commit() override;
    // The second text: the extra pair of scale factors as whole percentages.
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;
};

class CPatEditCmd2Knot : public CPatEditCmd2
{
    DECLARE_SERIAL(CPatEditCmd2Knot)
public:
    CPatEditCmd2Knot() = default;
    CPatEditCmd2Knot(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd2Knot() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnLButtonUp(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;

    // Which knot the command drags: the element's position in the element list, the member's
    // position in a compound (0 otherwise) and the knot's index. The canvas sets them right after
    // construction.
    void SetKnot(int element, int member, int knot)
    {
        m_element = element;
        m_member = member;
        m_knot = knot;
    }
    // Puts the edited copy into the pattern in place of its source, in one undo step.
    void ApplyCopy(CElement* copy);

private:
    int m_element = 0;
    int m_member = 0;
    int m_knot = 0;
    CElement* m_copy = nullptr; // the preview, owned by the pattern's temporary list
};
