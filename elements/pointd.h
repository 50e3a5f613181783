// CPointD, the design's point (millimetres, y up), and CVector, a point used as a direction.
#pragma once

#include "platform/mfc/afx.h"

class CPointD : public CObject
{
    DECLARE_SERIAL(CPointD)
public:
    CPointD() : x(0.0), y(0.0) {}
    CPointD(double x0, double y0) : x(x0), y(y0) {}
    CPointD(const CPointD& p) : CObject(), x(p.x), y(p.y) {}
    CPointD& operator=(const CPointD& p)
    {
        x = p.x;
        y = p.y;
        return *this;
    }

    CPointD operator-() const { return CPointD(-x, -y); }
    CPointD operator+(const CPointD& p) const { return CPointD(x + p.x, y + p.y); }
    CPointD operator-(const CPointD& p) const { return CPointD(x - p.x, y - p.y); }
    CPointD operator*(double k) const { return CPointD(x * k, y * k); }

    double DistanceTo(const CPointD& p) const;
    double SquaredDistanceTo(const CPointD& p) const;
    CPointD& Set(double x0, double y0)
    {
        x = x0;
        y = y0;
        return *this;
    }
    void SetPoint(const CPointD& p)
    {
        x = p.x;
        y = p.y;
    }
    double Cross(const CPointD& p) const { return x * p.y - y * p.x; }

    // Evenly spaced points from `other` to this point, at most `step` apart, both ends
    // included; a new array (array new) and its length, or null and 0.
    CPointD* DivideSegment(CPointD other, double step, int* count) const;

    void Serialize(CArchive& ar) override;

    double x;
    double y;
};

class CVector : public CPointD
{
    DECLARE_SERIAL(CVector)
public:
    CVector() = default;
    CVector(double x0, double y0) : CPointD(x0, y0) {}
    CVector(const CVector& v) : CPointD(v) {}
    CVector(const CPointD& p) : CPointD(p) {}
    CVector(const CPointD& from, const CPointD& to) : CPointD(to.x - from.x, to.y - from.y) {}
    CVector& operator=(const CPointD& p)
    {
        CPointD::operator=(p);
        return *this;
    }
    CVector& operator=(const CVector& v)
    {
        CPointD::operator=(v);
        return *this;
    }

    void SetFromPoint(const CPointD& p) { SetPoint(p); }
    double Dot(const CVector& v) const { return x * v.x + y * v.y; }
    double Length() const;
    // Signed angle in radians from `other` to this vector, in (-pi, pi]; 0 for a zero vector.
    double AngleTo(const CVector& other) const;
    // Direction counter-clockwise from the x axis, in [0, 2 pi].
    void GetAngle(double* angle) const;
    void GetAxisAngles(double* toX, double* toY) const;
    CVector NormalizeInPlace();
    CVector Normalized() const;
    // Rotates counter-clockwise by the angle in radians.
    void Rotate(double angle);
};
