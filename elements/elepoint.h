// CElePoint: a design object that is one point (design markers, entry and exit
// points of stitch objects, machine-function markers). CRef: a working object
// standing for a stretch of another element's path (start parameter and signed span).
#pragma once

#include "elements/element.h"

class CElePoint : public CElement
{
    DECLARE_SERIAL(CElePoint)
public:
    CElePoint() = default;
    explicit CElePoint(CPointD p) : m_point(p) {}
    CElePoint(double x, double y) : m_point(x, y) {}
    // The point and the base fields; neither the box nor the attached list.
    CElePoint(const CElePoint& other);
    // Copies the point only; the attributes of this element stay as they are.
    CElePoint& operator=(const CElePoint& other);

    void Serialize(CArchive& ar) override;
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    // Sets this point to the source's point (this one's when null) and transforms it.
    void ApplyGl(CDudGl* gl, CElement* source) override;

    CPointD GetPoint() const { return m_point; }
    void SetPoint(CPointD p) { m_point = p; }

protected:
    CPointD m_point;
};

class CRef : public CElement
{
    DECLARE_SERIAL(CRef)
public:
    CRef();
    explicit CRef(CElement* target);
    CRef(CElement* target, bool whole);

    CRectD* ComputeBoundingBox() override;
    CPointD PointAtParam(double local) override;
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    double GetParamRange() override { return m_dSpan; }

    void SetTarget(CElement* target)
    {
        m_pTarget = target;
        m_bTargetSet = 1;
    }
    CElement* GetTarget() const { return m_pTarget; }
    void SetStart(double start) { m_dStart = start; }
    double GetStart() const { return m_dStart; }
    void SetSpan(double span) { m_dSpan = span; }
    double GetSpanLength() const;
    void SetSpanLength(double length);
    double TargetParam(double local) const;
    double LocalParam(double t) const;
    bool IsLocalParamInRange(double local) const;
    CPointD MidPoint();

protected:
    BYTE m_bTargetSet;
    double m_dStart;
    double m_dSpan;
    CElement* m_pTarget;
};
