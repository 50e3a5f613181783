// CRectD: the design's axis-aligned rectangle (millimetres, y up: top holds the
// larger y once normalised). CSepBox: a rectangle carrying a stretch of a path's
// parameter, the unit of the box subdivision behind hit tests and intersections.
#pragma once

#include "elements/element.h"

class CIntersect;

class CRectD : public CElement
{
    DECLARE_SERIAL(CRectD)
public:
    CRectD();
    CRectD(const CRectD& r);
    CRectD(double x1, double y1, double x2, double y2);
    CRectD(CPointD lowerLeft, CPointD upperRight);
    CRectD(double cx, double cy, double r);
    CRectD(CPointD centre, double r);
    ~CRectD() override = default;
    CRectD& operator=(const CRectD& r)
    {
        CopyCoords(r);
        return *this;
    }

    void Serialize(CArchive& ar) override;
    CRectD* GetBoundingBox() override { return this; }
    BOOL Draw(CDrawer* drawer) override;

    CPointD BottomLeft() const { return CPointD(left, bottom); }
    CPointD TopRight() const { return CPointD(right, top); }
    CPointD Center() const { return CPointD((left + right) / 2, (top + bottom) / 2); }
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    void SetBottomLeft(CPointD p)
    {
        left = p.x;
        bottom = p.y;
    }
    void SetTopRight(CPointD p)
    {
        right = p.x;
        top = p.y;
    }
    void SetRect(double x1, double y1, double x2, double y2)
    {
        left = x1;
        bottom = y1;
        right = x2;
        top = y2;
    }
    void SetFromPoints(CPointD a, CPointD b);
    void SetFromRect(const CRectD& r) { SetFromPoints(r.TopRight(), r.BottomLeft()); }
    CRectD& CopyCoords(const CRectD& r);
    void Normalize();
    void Offset(double dx, double dy);
    void Offset(CPointD d) { Offset(d.x, d.y); }
    void MoveBy(CPointD d) { Offset(d.x, d.y); }
    void ExtendByPoints(const CPointD* points, int n);

    BOOL IsEmpty() const;
    BOOL Overlaps(const CRectD& other) const;
    BOOL OverlapsPtr(const CRectD* other) const { return other != NULL && Overlaps(*other); }
    BOOL Contains(const CRectD* other) const;
    // 2 near a corner, 1 inside the rectangle grown by tol, else 0.
    WORD HitTest(CPointD p, double tol) const;
    BOOL ContainsRect(const CRectD& other) const;
    BOOL ContainsRectPtr(const CRectD* other) const { return other != NULL && ContainsRect(*other); }

    // Crossings of the unlimited line through a and b with the outline (edges from
    // the bottom-left corner counter-clockwise, outline parameter = edge + fraction);
    // a new CIntersect, or null when there is none.
    CIntersect* IntersectLine(CPointD a, CPointD b);

    int Union(CRectD* a, CRectD* b);
    CRectD operator|(const CRectD& other);

    double left;
    double top;
    double right;
    double bottom;
};

class CSepBox : public CRectD
{
    DECLARE_SERIAL(CSepBox)
public:
    CSepBox();
    CSepBox(double start, double span, const CRectD& r);
    CSepBox(double start, double span, CPointD p1, CPointD p2);
    CSepBox& operator=(const CSepBox& b);

    double m_dStart;
    double m_dSpan;
    double m_dDiagonal;
    POSITION m_pos; // position in the list of the nearest-parameter search; null when not listed
};
