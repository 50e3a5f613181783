// CPly: an open polyline of knots joined by straight segments, and the base of
// every point-list shape (polygons, curves, arcs, stitch objects). A path
// parameter t runs from 0 to count - 1: its integer part names the segment, its
// fraction interpolates along it.
#pragma once

#include "elements/element.h"

class CCurve;
class CClsCurve;

class CPly : public CElement
{
    DECLARE_SERIAL(CPly)
public:
    CPly();
    CPly(CPointD a, CPointD b);
    CPly(CPointD a, CPointD b, CPointD c);
    // Copies n (x, y) double pairs.
    CPly(const double* pairs, int n);
    // Takes over an array made with array new (when n > 0).
    CPly(CPointD* knots, int n);
    ~CPly() override;

    void Serialize(CArchive& ar) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetFirstPoint() override;
    CPointD GetLastPoint() override;
    CPointD PointAtParam(double t) override;
    CPointD GetKnot(int index) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL DrawTransformed(CDrawer* drawer, CDudGl* gl) override;
    BOOL Draw(CDrawer* drawer) override { return DrawTransformed(drawer, NULL); }
    BOOL HitTest(CPointD p, double tolerance) override;
    CDudList* GetSegmentBoxes() override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    BOOL SnapToBox() override;
    BOOL GetRangeBox(double t0, double span, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    BOOL CutByElement(CElement* other, CElement** out1, CElement** out2, CElement** out3) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    double GetParamRange() override { return (double)(m_nKnots - 1); }
    CPointD GetEndDirectionGl(CPointD* dir, CDudGl* gl) override;
    CPointD GetEndDirection(CPointD* dir) override;
    CPointD* GetKnots(int* count) override;
    BOOL SetKnot(int index, CPointD p) override;
    BOOL SetFirstKnot(CPointD p) override;
    BOOL SetLastKnot(CPointD p) override;
    int GetKnotCount() override { return m_nKnots; }
    BOOL UpdateGeometry() override { return FALSE; }
    CElement* ToClosed() override { return MakeClosed(); }
    CElement* MakeClosed() override;
    void Reverse() override;
    CElement* WithoutKnot(int index) override;
    CElement* WithKnotInserted(double t) override;
    double GetLength() override;
    CElement* Resample(int m) override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;

    virtual CPointD* SetKnots(int n, CPointD* knots);
    virtual BOOL AppendKnot(const CPointD* p);
    virtual BOOL PrependKnot(const CPointD* p);
    virtual BOOL InsertKnotBefore(int index, const CPointD* p);
    virtual BOOL InsertKnotAfter(int index, const CPointD* p);
    virtual BOOL DeleteKnot(int index);
    virtual BOOL RemoveFirstKnot();
    virtual BOOL RemoveLastKnot();
    virtual BOOL JoinFront(CPly* other);
    virtual CPointD KnotAndDirection(int index, CVector* dir);
    virtual CPointD PointAndTangentAt(double t, CVector* tangent);
    virtual CPointD PointAt(double t) { return PointAtParam(t); }

    CPointD* GetKnotArray() const { return m_pKnots; }
    BOOL SetLineEnds(CPointD a, CPointD b);
    // Curves with the same knots and base fields: open, or closed.
    CCurve* CopyAsCurve();
    CClsCurve* CopyAsClsCurve();

protected:
    // The element whose knots a transform reads: ref when it is a point list with
    // at least as many knots, else this element.
    CPly* transformSource(CElement* ref);
    void transformKnots(const CDudGl& gl, CElement* ref);
    // Replaces the knot array (array delete of the old one).
    void replaceKnots(CPointD* knots, int n);

    int m_nKnots;
    CPointD* m_pKnots;
};
