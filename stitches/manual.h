// Manual stitches: stitch objects whose knots the user places by hand. Generation sews from the
// entry point through every corner knot to the exit point, each leg optionally divided into
// stitches of the manual stitch length; the jump moves without sewing (every point carries the
// jump code). Guide lines: two-point stitch objects that generate nothing, kept by the radial
// stitches, the strike element and lettering as row guides.
#pragma once

#include "stitches/stiparams_line.h"
#include "stitches/stitch.h"

// The manual length is ManualFields' m_dManualLength (stitches/stiparams_line.h), in millimetres.
class CStitch_Manual : public CStitch, public ManualFields
{
    DECLARE_SERIAL(CStitch_Manual)
public:
    CStitch_Manual();
    CStitch_Manual(CPointD* knots, int n);
    CStitch_Manual(CPointD a, CPointD b);

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL TakeSources(CStitchSources*) override { return FALSE; }
    // Takes the manual length from a line bar's stitch length; any other bar leaves it.
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    // Only into the walking-line bar (type id ID_STITCH_WALK); false for any other bar.
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    // Marks the first and last knot and every interior knot off the line of its neighbours with
    // the corner bit (29), clearing it on the others.
    void MarkCorners();

    double GetManualLength() const { return m_dManualLength; }
    void SetManualLength(double length) { m_dManualLength = length; }
};

class CStitch_Manual_Normal : public CStitch_Manual
{
    DECLARE_SERIAL(CStitch_Manual_Normal)
public:
    CStitch_Manual_Normal();
    CStitch_Manual_Normal(CPointD* knots, int n);

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
};

class CStitch_Manual_Jump : public CStitch_Manual
{
    DECLARE_SERIAL(CStitch_Manual_Jump)
public:
    CStitch_Manual_Jump();
    CStitch_Manual_Jump(CPointD* knots, int n);
    CStitch_Manual_Jump(CPointD a, CPointD b);

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues*) override { return TRUE; }
    // The manual generation, then the jump code on every point but a closing trim point, which
    // keeps its trim code so that the object still ends with a trim when stored or copied.
    BOOL Generate() override;
};

class CGuideLine : public CStitch
{
    DECLARE_SERIAL(CGuideLine)
public:
    CGuideLine();
    CGuideLine(CPointD* knots, int n);
    CGuideLine(CPointD a, CPointD b);
    CGuideLine(const double* pairs, int n);

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL EndsWithTrim() override { return FALSE; }
    BOOL Generate() override { return FALSE; }

    // Path parameters of the two points on the first and the last source outline of the owner.
    double m_dFirstParam;
    double m_dSecondParam;

private:
    void initGuide();
};
