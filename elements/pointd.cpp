/*
 * Does the arithmetic behind points and directions: distances, segment division, signed angles,
 * rotation. AngleTo and the two normalising methods take a length of 1e-7 or less as zero, and
 * both axis-angle methods build on AngleTo, then pass its signed result through
 * geomNormalizeRadians.
 */
#include "elements/pointd.h"

#include <cmath>

#include "elements/dudgl.h"
#include "elements/geomhelp.h"

IMPLEMENT_SERIAL(CPointD, CObject, 1)
IMPLEMENT_SERIAL(CVector, CPointD, 1)

double CPointD::DistanceTo(const CPointD& p) const
{
    return std::sqrt(SquaredDistanceTo(p));
}

double CPointD::SquaredDistanceTo(const CPointD& p) const
{
    double dx = x - p.x;
    double dy = y - p.y;
    return dx * dx + dy * dy;
}

CPointD* CPointD::DivideSegment(CPointD other, double step, int* count) const
{
    *count = 0;
    // The negated comparison also refuses a NaN step, which a plain step < 0.0001 would let
    // through.
    if (!(step >= 0.0001))
        return NULL;
    double len = DistanceTo(other);
    double steps = len / step + 1.0;
    // A count that is not finite or runs into the millions comes from bad input, not a design.
    if (!std::isfinite(steps) || steps > 10000000.0)
        return NULL;
    int n = (int)steps;
    // Two points at least, so the divisor n - 1 below cannot be zero.
    if (n < 2)
        n = 2;
    CPointD* points = new CPointD[n];
    CPointD d = *this - other;
    for (int i = 0; i < n; i++)
        points[i] = other + d * ((double)i / (double)(n - 1));
    *count = n;
    return points;
}

void CPointD::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << x << y;
    } else {
        ar >> x >> y;
        if (!std::isfinite(x) || !std::isfinite(y))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
}

double CVector::Length() const
{
    return std::sqrt(x * x + y * y);
}

double CVector::AngleTo(const CVector& other) const
{
    double la = Length();
    double lb = other.Length();
    if (la <= 1e-7 || lb <= 1e-7)
        return 0.0;
    double d = Dot(other) / (la * lb);
    double angle;
    // Rounding can push d just past 1 or -1, where acos returns NaN; both ends are snapped first.
    if (std::fabs(d - 1.0) <= 1e-7)
        angle = 0.0;
    else if (std::fabs(d + 1.0) <= 1e-7)
        angle = 3.14159265358979;
    else
        angle = std::acos(d);
    // A negative cross product means this vector lies clockwise of other: from (1, 0) to (0, -1)
    // it is -1, so the angle becomes -pi/2.
    if (other.x * y - other.y * x < -1e-7)
        angle = -angle;
    return angle;
}

void CVector::GetAngle(double* angle) const
{
    *angle = AngleTo(CVector(1.0, 0.0));
    geomNormalizeRadians(angle);
}

// Measures from this vector to the axis, the reverse of GetAngle: (0, 1) gives -pi/2 for toX
// before normalising.
void CVector::GetAxisAngles(double* toX, double* toY) const
{
    *toX = CVector(1.0, 0.0).AngleTo(*this);
    geomNormalizeRadians(toX);
    *toY = CVector(0.0, 1.0).AngleTo(*this);
    geomNormalizeRadians(toY);
}

CVector CVector::NormalizeInPlace()
{
    double len = Length();
    if (len > 1e-7) {
        x /= len;
        y /= len;
    }
    return *this;
}

CVector CVector::Normalized() const
{
    double len = Length();
    if (len <= 1e-7)
        return CVector(0.0, 0.0);
    return CVector(x / len, y / len);
}

void CVector::Rotate(double angle)
{
    CDudGl gl;
    gl.Rotate(angle);
    gl.TransformPointInPlace(this);
}
