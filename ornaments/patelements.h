// The outlines a user draws on a fill-pattern tile: polylines, curves, arcs, ellipses and compounds
// of the pattern editor. The first four keep the geometry, transforms and stored form of the design
// classes they derive from; what they add is DrawInEditor (fixed editor colours, a direction arrow
// and knot squares when selected), a bounding-box test before hit testing and a clone that keeps the
// editor class. A compound owns an ordered list of members (editor polylines and curves) and passes
// drawing, hit tests, colour and transforms on to them.
//
// Pattern archives carry these classes by name ("CPatEditPly" ...): patRegisterElementClasses makes
// them creatable by name before any archive is read.
#pragma once

#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/ellipse.h"
#include "elements/ply.h"
#include "ornaments/patdraw.h"

class CFillPattern;

class CPatEditPly : public CPly
{
    DECLARE_SERIAL(CPatEditPly)
public:
    CPatEditPly();
    CPatEditPly(const CPointD* knots, int n);
    CPatEditPly(CPointD a, CPointD b);
    CPatEditPly(CPointD a, CPointD b, CPointD c);

    BOOL DrawInEditor(PatDrawContext* context, int rop) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CElement* Clone(CElement* target) override;
};

class CPatEditCurve : public CCurve
{
    DECLARE_SERIAL(CPatEditCurve)
public:
    CPatEditCurve();
    CPatEditCurve(const CPointD* knots, int n);
    CPatEditCurve(CPointD a, CPointD b);

    BOOL DrawInEditor(PatDrawContext* context, int rop) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CElement* Clone(CElement* target) override;
};

class CPatEditArc : public CArc
{
    DECLARE_SERIAL(CPatEditArc)
public:
    CPatEditArc();
    CPatEditArc(CPointD start, CPointD middle, CPointD end);

    BOOL DrawInEditor(PatDrawContext* context, int rop) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CElement* Clone(CElement* target) override;
};

class CPatEditEllipse : public CEllipse
{
    DECLARE_SERIAL(CPatEditEllipse)
public:
    CPatEditEllipse();
    CPatEditEllipse(CPointD a, CPointD b);

    BOOL DrawInEditor(PatDrawContext* context, int rop) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    CElement* Clone(CElement* target) override;
};

class CPatEditCompound : public CElement
{
    DECLARE_SERIAL(CPatEditCompound)
public:
    CPatEditCompound();
    ~CPatEditCompound() override;

    void Serialize(CArchive& ar) override;
    UINT SetColor(UINT color) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetFirstPoint() override;
    CPointD GetLastPoint() override;
    // Draws nothing (0) without members.
    BOOL DrawInEditor(PatDrawContext* context, int rop) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;

    CDudList* GetMembers() { return &m_members; }

private:
    CDudList m_members;
};

// Makes the five classes creatable by name from archives.
void patRegisterElementClasses();

// A new element of an editor class for a design element (null: none for that class, or for a
// compound none of whose members converts). Members without a counterpart are left out.
CElement* patEditConvertElement(CElement* element);
// Replaces the pattern's element list by one whose editor compounds are design compounds (closed
// ones CClsCompound) of member clones; other elements are cloned as they are.
void patConvertForSave(CFillPattern* pattern);
// The list to use in place of a loaded one: each element converted to its editor class (those
// without one left out); the old list and its elements are deleted. Null for no list or an empty
// one.
CDudList* patConvertLoadedElements(CDudList* list);
