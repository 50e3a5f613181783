// CEllipse: the ellipse and circle element: a centre, two semi-axes and the rotation
// of its own x axis (radians, counter-clockwise). It is a closed outline. The point
// at parameter t in [0, 6.2831852] is centre + R(angle) (rx cos t, ry sin t).
// Queries are answered analytically where they can be; the rest use a cache of 72
// outline points (t in steps of 5 degrees), owned by the ellipse, built on demand
// and never stored.
#pragma once

#include "elements/element.h"

class CEllipse : public CElement
{
    DECLARE_SERIAL(CEllipse)
public:
    CEllipse();
    // The unrotated ellipse inscribed in the box of two corners.
    CEllipse(CPointD a, CPointD b);
    CEllipse(double rx, double ry);
    ~CEllipse() override;

    void Serialize(CArchive& ar) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetFirstPoint() override { return PointAtParam(0.0); }
    CPointD GetLastPoint() override { return PointAtParam(0.0); }
    CPointD PointAtParam(double t) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CDudList* GetSegmentBoxes() override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    BOOL SnapToBox() override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    double GetParamRange() override { return 6.2831852; }
    CPointD GetEndDirection(CPointD* dir) override;
    BOOL UpdateGeometry() override { return ComputePointCache(); }
    CElement* MakeClosed() override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;

    CPointD GetCenter() const { return m_centre; }
    double GetRadiusX() const { return m_dRx; }
    double GetRadiusY() const { return m_dRy; }
    double GetAngle() const { return m_dAngle; }
    // Stores the rotation as given; the cache is dropped.
    void SetAngle(double angle);
    // The 72 cached outline points as (x, y) pairs; null when not computed.
    const double* GetOutlinePts() const { return m_pPoints; }
    // Centre and semi-axes from the box of two corners, no rotation; the cache is dropped.
    void SetFromCorners(CPointD a, CPointD b);
    BOOL ComputePointCache();

private:
    // The rotation lies within 0.00001 of a quarter turn.
    bool isAxisAligned() const;
    void dropCache();
    // The reference's ellipse when it is one, else this.
    CEllipse* geometrySource(CElement* ref);

    CPointD m_centre;
    double m_dRx;
    double m_dRy;
    double m_dAngle;
    double* m_pPoints;
};
