// CCurve: the smooth open curve drawn through or around its knots; CClsCurve: its
// closed form. The knots are kept as a CPly keeps them; from them the curve derives
// an array of generated points (15 per knot span) with the engine's spline
// routines: kind bit 0x0004 set, a spline through every knot; clear, the uniform
// cubic B-spline of the knots with its ends pinned. The generated points are
// derived data, owned by the curve, rebuilt by UpdateGeometry after every knot
// change and never stored. Path queries run on the polyline of generated points,
// with knot parameters mapped to generated-point positions by KnotToCurveParam and
// back by CurveToKnotParam. The knot parameter runs over [0, k - 1] for an open
// curve and over [0, k] for a closed one (its last span closes the curve).
#pragma once

#include "elements/ply.h"

class CPlygon;

class CCurve : public CPly
{
    DECLARE_SERIAL(CCurve)
public:
    CCurve();
    CCurve(CPointD a, CPointD b);
    ~CCurve() override;

    void Serialize(CArchive& ar) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetLastPoint() override;
    CPointD PointAtParam(double t) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL PickParam(CPointD p, double tolerance, double* param) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    BOOL SnapToBox() override { return FALSE; }
    BOOL GetRangeBox(double t0, double span, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    CPointD GetEndDirection(CPointD* dir) override;
    BOOL UpdateGeometry() override;
    CElement* ToClosed() override;
    CElement* MakeOpen() override;
    CElement* Resample(int m) override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;
    CPointD* SetKnots(int n, CPointD* knots) override;
    BOOL InsertKnotBefore(int index, const CPointD* p) override;
    BOOL DeleteKnot(int index) override;
    BOOL RemoveFirstKnot() override;
    BOOL RemoveLastKnot() override;
    BOOL JoinFront(CPly* other) override;
    CPointD PointAndTangentAt(double s, CVector* tangent) override;
    CPointD PointAt(double s) override;

    // Generated-point position s to knot parameter, and back.
    virtual double CurveToKnotParam(double s);
    virtual double KnotToCurveParam(double t);

    int GetGeneratedCount() const { return m_nGenerated; }
    // The generated points as (x, y) pairs, owned by the curve; null before generation.
    const double* GetGeneratedPoints() const { return m_pGenerated; }

protected:
    // The knot count the parameter mappings use (one more for a closed curve).
    virtual int mappingKnots() const { return m_nKnots; }
    void freeGenerated();
    // Regenerates and refreshes the box after a knot edit that succeeded.
    BOOL afterKnotEdit(BOOL done);

    int m_nGenerated;
    double* m_pGenerated;
};

class CClsCurve : public CCurve
{
    DECLARE_SERIAL(CClsCurve)
public:
    CClsCurve();
    CClsCurve(CPointD a, CPointD b, CPointD c);

    CPointD PointAtParam(double t) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL GetRangeBox(double t0, double span, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    BOOL CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    double GetParamRange() override { return (double)m_nKnots; }
    CElement* MakeClosed() override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;

protected:
    int mappingKnots() const override { return m_nKnots + 1; }
};
