// CPlygon: a closed point list; the last knot joins the first by an implicit
// closing edge, so the parameter runs from 0 to the knot count.
#pragma once

#include "elements/ply.h"

class CPlygon : public CPly
{
    DECLARE_SERIAL(CPlygon)
public:
    CPlygon();
    CPlygon(CPointD a, CPointD b);
    CPlygon(CPointD a, CPointD b, CPointD c);
    CPlygon(const double* pairs, int n);
    CPlygon(CPointD* knots, int n);

    // 0 outside, 1 inside, 2 on the outline (the tolerance is not used).
    WORD ContainsPoint(const CPointD& p, double tolerance) override;
    CPointD GetLastPoint() override;
    CPointD PointAtParam(double t) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL DrawTransformed(CDrawer* drawer, CDudGl* gl) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CDudList* GetSegmentBoxes() override;
    BOOL GetRangeBox(double t0, double span, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    BOOL CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3) override;
    BOOL SplitAtParam(double t, CElement** out1, CElement** out2) override;
    double GetParamRange() override { return (double)m_nKnots; }
    CPointD GetEndDirection(CPointD* dir) override;
    CElement* MakeClosed() override { return NULL; }
    CElement* MakeOpen() override;
    double GetLength() override;
    CElement* ResampleClosed(int m) override;

    // True when the other point list lies entirely inside this polygon.
    bool ContainsOutline(CPly* other);
    // True when the two outlines neither cross nor lie one inside the other.
    bool IsSeparateFrom(CPly* other);
    // Takes over the other's knots and base fields; the other keeps no knots.
    void TakeOverKnots(CPly* other);
};
