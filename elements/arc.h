// CArc: a circular arc through three knots (start, a point on the arc, end, in the
// order the arc runs), kept as a CPly keeps them. From them it derives the circle
// (centre, radius), the start angle and the signed sweep (counter-clockwise
// positive); these are recomputed whenever the knots change and after loading, and
// never stored. The arc parameter runs over [0, 2]: 0 at the start, 1 at the middle
// knot, 2 at the end, linear in angle on each half.
//
// An arc whose knots are not exactly three, or nearly collinear, is degenerate: its
// derived values are zero, and its points, boxes, point-list forms, nearest point,
// end direction and splits come from its knots as a polyline's would.
#pragma once

#include "elements/ply.h"

class CArc : public CPly
{
    DECLARE_SERIAL(CArc)
public:
    CArc();
    CArc(CPointD start, CPointD middle, CPointD end);

    void Serialize(CArchive& ar) override;
    CRectD* ComputeBoundingBox() override;
    CPointD PointAtParam(double t) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CDudList* GetSegmentBoxes() override;
    BOOL GetRangeBox(double t0, double span, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    CPointD GetEndDirection(CPointD* dir) override;
    BOOL UpdateGeometry() override;
    CElement* ToClosed() override;
    CElement* MakeOpen() override;
    CElement* WithoutKnot(int) override { return NULL; }
    CElement* WithKnotInserted(double) override { return NULL; }
    CElement* Resample(int m) override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;

    // An arc keeps its three knots: the knot-list edits that change the count refuse.
    BOOL AppendKnot(const CPointD*) override { return FALSE; }
    BOOL PrependKnot(const CPointD*) override { return FALSE; }
    BOOL InsertKnotBefore(int, const CPointD*) override { return FALSE; }
    BOOL InsertKnotAfter(int, const CPointD*) override { return FALSE; }
    BOOL DeleteKnot(int) override { return FALSE; }
    BOOL RemoveFirstKnot() override { return FALSE; }
    BOOL RemoveLastKnot() override { return FALSE; }
    BOOL JoinFront(CPly*) override { return FALSE; }

    CPointD GetCenter() const { return m_centre; }
    double GetRadius() const { return m_dRadius; }
    double GetStartAngle() const { return m_dStartAngle; }
    double GetSweepAngle() const { return m_dSweep; }
    bool IsDegenerate() const { return !m_bValid; }

    // The position on the arc's polyline (MakeOpen) of the point at arc parameter t.
    double ArcParamToPolylinePos(double t);

    // Angle offsets: angles from the start point in the arc's running direction.
    double OffsetOfPoint(CPointD p) const;
    double ParamToOffset(double t) const;
    double OffsetToParam(double a) const;
    CPointD PointAtOffset(double a) const;

protected:
    // Points evenly spaced in angle from start to end, as a new polyline.
    CPly* polylineOf(int count);
    // Number of points of the arc's polyline (at least 2).
    int polylineCount() const;

    CPointD m_centre;
    double m_dRadius;
    double m_dStartAngle;
    double m_dSweep;
    bool m_bValid;
};
