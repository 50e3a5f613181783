// CDudGl: an affine transform of the design plane as a 3 x 3 homogeneous matrix
// with a stack of saved matrices. Every composing operation multiplies the current
// matrix on the right (M = M x T), so the transform given last acts on a point first.
#pragma once

#include "elements/pointd.h"

class CRectD;

class CDudGl : public CObject
{
    DECLARE_SERIAL(CDudGl)
public:
    CDudGl();
    ~CDudGl() override;
    void Serialize(CArchive& ar) override;

    void LoadIdentity();
    void PushMatrix();
    void PopMatrix();
    CDudGl& CopyFrom(const CDudGl& other);
    void GetMatrix(double out[3][3]) const;

    void Scale(double sx, double sy);
    void ScaleUniform(double s) { Scale(s, s); }
    void ScaleByPoint(CPointD s) { Scale(s.x, s.y); }
    void Translate(CPointD d) { TranslateXY(d.x, d.y); }
    void TranslateXY(double dx, double dy);
    void Rotate(double radians);
    void MirrorX();
    void MirrorY();
    void ScaleAbout(double sx, double sy, CPointD centre);
    void RotateAboutPoint(double radians, CPointD centre);
    void TranslateThenRotate(double radians, CPointD p);
    void ScaleRectBy(CPointD d1, CPointD d2, CRectD* r);
    void MultiplyMatrix(const double t[3][3]);
    void Multiply(const CDudGl& other) { MultiplyMatrix(other.m_matrix); }
    void ToLocalFrame(double radians, CPointD p);

    CPointD TransformPoint(const CPointD& p) const;
    CPointD* TransformPointNew(const CPointD* p) const;
    void TransformPointInPlace(CPointD* p) const;
    void TransformCPoints(CPointD* out, const CPointD* in, int n) const;
    void TransformCPointsInPlace(CPointD* points, int n) const;
    // Double pairs (x, y); the new arrays are array new of 2 n doubles.
    double* TransformPairs(const double* pairs, int n) const;
    void TransformPairsInPlace(double* pairs, int n) const;
    void TransformPairsInPlaceByCopy(double* pairs, int n) const;
    void TransformPairsInto(double* out, const double* in, int n) const;
    // Integer pairs, each coordinate rounded by adding 0.5 and truncating towards zero.
    int* TransformIntPoints(const int* pairs, int n) const;
    void TransformIntPointsInPlace(int* pairs, int n) const;
    int* TransformIntPoint(const int* pair) const;

    double m_matrix[3][3];

private:
    void apply(double x, double y, double* ox, double* oy) const;

    CObList m_stack; // saved matrices, newest at the head
    double m_identity[3][3];
    double m_work[3][3];
};

void geomMatrixMultiply(const double a[3][3], const double b[3][3], double out[3][3]);
void geomMatrixVector(const double m[3][3], const double v[3], double out[3]);
void geomMatrixIntVector(const double m[3][3], const int v[2], double out[3]);
// 1 with the inverse in out; 0 when the matrix is singular.
int geomMatrixInvert(const double m[3][3], double out[3][3]);
void geomMatrixCopy(double out[3][3], const double in[3][3]);
void geomCopyPair(double out[2], const double in[2]);
