// Four stitch types whose generation belongs to the fill glue but whose classes stand apart from
// the plain fills:
//  - CStitch_Fill_Motif (family 1080, type 1016): a fill covering its region with copies of a
//    motif, a set of small polylines of one thread colour each; one colour gives the fill its
//    points, several give it a member group of one plain stitch object per colour;
//  - CStitch_Special_Cross (type 1081): a special stitch filled by the engine's grid walk;
//  - CStitch_Special_Gradual (type 1084, family 1010): rows whose spacing runs from the spacing to a
//    larger spacing in a direction;
//  - CStitch_Special_MultiPattern (type 1082): a region inside a tatami or pattern fill (its owner)
//    filled with its own pattern; generating it regenerates the owner's top stitches.
// Their glue is stitches/fillglue.h and stitches/fillobjglue.h; their parameters (the field structs
// they share with their bars) are stitches/stiparams_fill.h.
//
// Ownership: the motif fill owns its motif elements. The multi-pattern object owns its pattern and,
// unlike other stitch objects, its region: the elements of its attached list are deleted with it.
// Its owner is not owned and not stored.
#pragma once

#include "stitches/fill.h"
#include "stitches/effects.h"

class CFillPattern;

class CStitch_Fill_Motif : public CStitch_Fill, public FillMotifFields
{
    DECLARE_SERIAL(CStitch_Fill_Motif)
public:
    CStitch_Fill_Motif();
    ~CStitch_Fill_Motif() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without motif elements or when the motif glue makes nothing (the fill unchanged).
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    CDudList* GetMotifElements() const { return MotifElements; }
    // Installs the motif (taken over; the old list is deleted with its elements).
    void SetMotifElements(CDudList* list);

private:
    CDudList* MotifElements;
};

class CStitch_Special_Cross : public CStitch_Special, public CrossFields
{
    DECLARE_SERIAL(CStitch_Special_Cross)
public:
    CStitch_Special_Cross();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Special_Gradual : public CStitch_Special, public GradualFields
{
    DECLARE_SERIAL(CStitch_Special_Gradual)
public:
    CStitch_Special_Gradual();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
    // The gradient direction as the engine numbers the middle line of a gradual fill: 1, 2, 3, 4
    // become 2, 1, 4, 3; any other direction 0.
    int MidLineMode() const;
};

class CStitch_Special_MultiPattern : public CStitch_Special, public MultiPatternFields
{
    DECLARE_SERIAL(CStitch_Special_MultiPattern)
public:
    CStitch_Special_MultiPattern();
    ~CStitch_Special_MultiPattern() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // The region is owned: it is made of clones of the command's target elements, so the user's
    // outlines never become the region.
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without a pattern or an owner; otherwise the multi-pattern glue over this object alone,
    // true when it regenerated the owner. The object's own points do not change.
    BOOL Generate() override;

    // 1 for a tatami or pattern fill (which becomes the owner), else 0 and the owner unchanged.
    int SetOwner(CStitch_Fill* fill);
    CStitch_Fill* GetOwner() const { return Owner; }
    CFillPattern* GetFillPattern() const { return FillPattern; }
    void SetFillPattern(CFillPattern* pattern);

private:
    CFillPattern* FillPattern;
    CStitch_Fill* Owner;
};
