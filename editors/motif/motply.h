// CMotPly: the motif editor's polyline. A CPly with one mark per knot (1 selected, 0 not) that
// stays in step with the knots when knots are appended, inserted, deleted or taken off the end.
// Motif files carry only its knots (the motif writer), so it has no archive form of its own.
#pragma once

#include "elements/ply.h"

class CMotPly : public CPly
{
    DECLARE_DYNAMIC(CMotPly)
public:
    CMotPly();
    // The source's knots and base fields (its Clone into this object), every mark 0; no marks
    // without a source.
    explicit CMotPly(CElement* source);
    ~CMotPly() override;

    CElement* Clone(CElement* target) override;
    BOOL AppendKnot(const CPointD* p) override;
    BOOL InsertKnotAfter(int index, const CPointD* p) override;
    BOOL DeleteKnot(int index) override;
    // Removes down to an empty polyline (no knots, no marks); FALSE without knots. The bounding
    // box is left as it was.
    BOOL RemoveLastKnot() override;

    // One mark per knot, or null when the polyline never had knots.
    int* GetMarks() const { return m_pMarks; }

private:
    int* m_pMarks;
};
