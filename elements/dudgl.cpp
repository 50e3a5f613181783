/*
 * Builds a transform step by step and applies it to points held as CPointD, double pairs or int
 * pairs. The composing methods each form a small matrix and pass it to MultiplyMatrix, which
 * changes m_matrix; the point methods go through apply, which just reads it. PushMatrix and
 * PopMatrix bracket temporary changes. Points are column vectors, so the translation sits in the
 * third column.
 */
#include "elements/dudgl.h"

#include <cmath>
#include <cstring>

#include "elements/rectd.h"

IMPLEMENT_SERIAL(CDudGl, CObject, 1)

namespace
{
// One saved matrix of the stack.
class SavedMatrix : public CObject
{
public:
    // Deriving from CObject lets the matrix be kept in a CObList and deleted through a CObject
    // pointer.
    double m[3][3];
};

void setIdentity(double m[3][3])
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m[r][c] = r == c ? 1.0 : 0.0;
}
} // namespace

void geomMatrixMultiply(const double a[3][3], const double b[3][3], double out[3][3])
{
    // The product is built in a temporary because out may be one of the factors: MultiplyMatrix
    // passes m_matrix as both a and out.
    double t[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            double s = 0.0;
            for (int k = 0; k < 3; k++)
                s += a[r][k] * b[k][c];
            t[r][c] = s;
        }
    std::memcpy(out, t, sizeof(t));
}

void geomMatrixVector(const double m[3][3], const double v[3], double out[3])
{
    double t[3];
    for (int r = 0; r < 3; r++)
        t[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
    std::memcpy(out, t, sizeof(t));
}

void geomMatrixIntVector(const double m[3][3], const int v[2], double out[3])
{
    // The third component 1 makes the pair a position, so the translation column takes effect. The
    // result is not divided by its third component.
    double d[3] = {(double)v[0], (double)v[1], 1.0};
    geomMatrixVector(m, d, out);
}

// Gauss-Jordan elimination on the 3 x 6 array [m | I]: once the left half has become the identity,
// the right half is the inverse. out is written only on success and may be the same array as m.
int geomMatrixInvert(const double m[3][3], double out[3][3])
{
    double a[3][6];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) {
            a[r][c] = m[r][c];
            a[r][c + 3] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 3; col++) {
        int pivot = -1;
        for (int r = col; r < 3; r++)
            if (a[r][col] != 0.0) {
                pivot = r;
                break;
            }
        // No entry from the diagonal down differs from zero in this column, so the matrix has no
        // inverse.
        if (pivot < 0)
            return 0;
        if (pivot != col)
            for (int c = 0; c < 6; c++) {
                double t = a[col][c];
                a[col][c] = a[pivot][c];
                a[pivot][c] = t;
            }
        // The pivot is saved first because the loop turns a[col][col] itself into 1; the factor f
        // below is saved for the same reason.
        double p = a[col][col];
        for (int c = 0; c < 6; c++)
            a[col][c] /= p;
        for (int r = 0; r < 3; r++)
            if (r != col && a[r][col] != 0.0) {
                double f = a[r][col];
                for (int c = 0; c < 6; c++)
                    a[r][c] -= f * a[col][c];
            }
    }
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            out[r][c] = a[r][c + 3];
    return 1;
}

void geomMatrixCopy(double out[3][3], const double in[3][3])
{
    std::memmove(out, in, 9 * sizeof(double));
}

void geomCopyPair(double out[2], const double in[2])
{
    out[0] = in[0];
    out[1] = in[1];
}

// The 10 is the block size by which the list allocates its nodes, not a limit on the depth of the
// stack.
CDudGl::CDudGl() : m_stack(10)
{
    setIdentity(m_matrix);
    setIdentity(m_identity);
    std::memset(m_work, 0, sizeof(m_work));
}

// The list holds bare pointers, so matrices pushed and never popped must be deleted here.
CDudGl::~CDudGl()
{
    while (!m_stack.IsEmpty())
        delete m_stack.RemoveHead();
}

// Nine doubles, row by row; the saved matrices are not stored.
void CDudGl::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                ar << m_matrix[r][c];
        return;
    }
    // Reading goes into a local array, so a rejected or truncated archive leaves m_matrix as it
    // was.
    double m[3][3];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            ar >> m[r][c];
    // Only an affine matrix of finite numbers is a transform of the design plane.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (!std::isfinite(m[r][c]))
                AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    if (m[2][0] != 0.0 || m[2][1] != 0.0 || m[2][2] != 1.0)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    geomMatrixCopy(m_matrix, m);
}

void CDudGl::LoadIdentity()
{
    geomMatrixCopy(m_matrix, m_identity);
}

void CDudGl::PushMatrix()
{
    SavedMatrix* s = new SavedMatrix;
    geomMatrixCopy(s->m, m_matrix);
    m_stack.AddHead(s);
}

// A pop without a matching push resets to the identity instead of failing.
void CDudGl::PopMatrix()
{
    if (m_stack.IsEmpty()) {
        LoadIdentity();
        return;
    }
    SavedMatrix* s = (SavedMatrix*)m_stack.RemoveHead();
    geomMatrixCopy(m_matrix, s->m);
    delete s;
}

// Copies the current matrix only; each object keeps its own stack.
CDudGl& CDudGl::CopyFrom(const CDudGl& other)
{
    geomMatrixCopy(m_matrix, other.m_matrix);
    return *this;
}

void CDudGl::GetMatrix(double out[3][3]) const
{
    geomMatrixCopy(out, m_matrix);
}

// Example of the order: TranslateXY(10, 0) and then Scale(2, 2) take (1, 0) to (2, 0) and on to
// (12, 0).
void CDudGl::MultiplyMatrix(const double t[3][3])
{
    geomMatrixMultiply(m_matrix, t, m_matrix);
}

void CDudGl::Scale(double sx, double sy)
{
    double t[3][3];
    setIdentity(t);
    t[0][0] = sx;
    t[1][1] = sy;
    MultiplyMatrix(t);
}

void CDudGl::TranslateXY(double dx, double dy)
{
    double t[3][3];
    setIdentity(t);
    t[0][2] = dx;
    t[1][2] = dy;
    MultiplyMatrix(t);
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
void CDudGl::Rotate(double radians)
{
    double t[3][3];
    setIdentity(t);
    double c = std::cos(radians);
    double s = std::sin(radians);
    t[0][0] = c;
    t[0][1] = -s;
    t[1][0] = s;
    t[1][1] = c;
    MultiplyMatrix(t);
}

void CDudGl::MirrorX()
{
    Scale(-1.0, 1.0);
}

void CDudGl::MirrorY()
{
    Scale(1.0, -1.0);
}

// Read from the bottom up: the centre goes to the origin, the scale is applied, and the centre
// goes back, so it stays fixed. Doubling about (10, 0) takes (12, 0) to (2, 0), (4, 0) and then
// (14, 0).
void CDudGl::ScaleAbout(double sx, double sy, CPointD centre)
{
    Translate(centre);
    Scale(sx, sy);
    Translate(-centre);
}

void CDudGl::RotateAboutPoint(double radians, CPointD centre)
{
    Translate(centre);
    Rotate(radians);
    Translate(-centre);
}

// There is no move back: points turn about the origin, which then lands on p.
void CDudGl::TranslateThenRotate(double radians, CPointD p)
{
    Translate(p);
    Rotate(radians);
}

void CDudGl::ScaleRectBy(CPointD d1, CPointD d2, CRectD* r)
{
    if (r == NULL)
        return;
    double w = r->Width();
    double h = r->Height();
    // The floor keeps the divisions below away from zero for a flat rectangle.
    if (w < 0.00001)
        w = 0.00001;
    if (h < 0.00001)
        h = 0.00001;
    // The width grows from w to w + d1.x + d2.x about the centre, half on each side: w = 10 with 2
    // and 3 gives 15 / 10 = 1.5.
    double sx = (d1.x + d2.x + w) / w;
    double sy = (d1.y + d2.y + h) / h;
    ScaleAbout(sx, sy, r->Center());
}

// Replaces M by R(-radians) T(-p) M T(p) R(radians): a point given in the frame at p turned by
// radians is taken to the plane, transformed by M and taken back. A second CDudGl is needed
// because M must end up in the middle and the operations multiply only on the right.
void CDudGl::ToLocalFrame(double radians, CPointD p)
{
    CDudGl t;
    t.Rotate(-radians);
    t.Translate(-p);
    t.MultiplyMatrix(m_matrix);
    t.Translate(p);
    t.Rotate(radians);
    geomMatrixCopy(m_matrix, t.m_matrix);
}

// x and y arrive by value, so ox and oy may point at the very coordinates being transformed; the
// in-place methods rely on this.
void CDudGl::apply(double x, double y, double* ox, double* oy) const
{
    double rx = m_matrix[0][0] * x + m_matrix[0][1] * y + m_matrix[0][2];
    double ry = m_matrix[1][0] * x + m_matrix[1][1] * y + m_matrix[1][2];
    double w = m_matrix[2][0] * x + m_matrix[2][1] * y + m_matrix[2][2];
    // A vanishing w would divide to infinity: the point is left undivided then.
    if (w != 1.0 && std::fabs(w) >= 1e-12) {
        rx /= w;
        ry /= w;
    }
    *ox = rx;
    *oy = ry;
}

CPointD CDudGl::TransformPoint(const CPointD& p) const
{
    CPointD q;
    apply(p.x, p.y, &q.x, &q.y);
    return q;
}

// The caller owns the new point; p must not be null.
CPointD* CDudGl::TransformPointNew(const CPointD* p) const
{
    return new CPointD(TransformPoint(*p));
}

void CDudGl::TransformPointInPlace(CPointD* p) const
{
    apply(p->x, p->y, &p->x, &p->y);
}

void CDudGl::TransformCPoints(CPointD* out, const CPointD* in, int n) const
{
    for (int i = 0; i < n; i++)
        apply(in[i].x, in[i].y, &out[i].x, &out[i].y);
}

void CDudGl::TransformCPointsInPlace(CPointD* points, int n) const
{
    TransformCPoints(points, points, n);
}

double* CDudGl::TransformPairs(const double* pairs, int n) const
{
    if (n <= 0)
        return NULL;
    // The cast comes before the product so that 2 * n is not computed in int.
    double* out = new double[2 * (size_t)n];
    for (int i = 0; i < n; i++)
        apply(pairs[2 * i], pairs[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
    return out;
}

void CDudGl::TransformPairsInPlace(double* pairs, int n) const
{
    for (int i = 0; i < n; i++)
        apply(pairs[2 * i], pairs[2 * i + 1], &pairs[2 * i], &pairs[2 * i + 1]);
}

void CDudGl::TransformPairsInPlaceByCopy(double* pairs, int n) const
{
    double* t = TransformPairs(pairs, n);
    if (t == NULL)
        return;
    std::memcpy(pairs, t, 2 * (size_t)n * sizeof(double));
    delete[] t;
}

void CDudGl::TransformPairsInto(double* out, const double* in, int n) const
{
    if (n <= 0)
        return;
    // memmove allows in and out to overlap; the copy is then transformed where it lies.
    std::memmove(out, in, 2 * (size_t)n * sizeof(double));
    TransformPairsInPlace(out, n);
}

int* CDudGl::TransformIntPoints(const int* pairs, int n) const
{
    if (n <= 0)
        return NULL;
    int* out = new int[2 * (size_t)n];
    for (int i = 0; i < n; i++) {
        double x, y;
        apply(pairs[2 * i], pairs[2 * i + 1], &x, &y);
        out[2 * i] = (int)(x + 0.5);
        out[2 * i + 1] = (int)(y + 0.5);
    }
    return out;
}

void CDudGl::TransformIntPointsInPlace(int* pairs, int n) const
{
    for (int i = 0; i < n; i++) {
        double x, y;
        apply(pairs[2 * i], pairs[2 * i + 1], &x, &y);
        pairs[2 * i] = (int)(x + 0.5);
        pairs[2 * i + 1] = (int)(y + 0.5);
    }
}

// Returns a new array of two ints, to be freed with delete[].
int* CDudGl::TransformIntPoint(const int* pair) const
{
    return TransformIntPoints(pair, 1);
}
