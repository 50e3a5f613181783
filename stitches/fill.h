// CStitch_Fill: the base of the fill family (family 1010): the stitch angle, stitch length and row
// spacing that every fill shares, whether the top stitches end on the exit point (FillFields,
// stitches/stiparams_fill.h), and three owned lists that only fills have: the multi-pattern
// objects filling regions inside the fill, and for a fill split into parts, the guide elements and
// the outlines of the further parts. The lists and EndAtExit live in memory only; Clone copies the
// lists deeply and the destructor deletes them with their objects.
//
// CStitch_Fill_Fill: the tatami fill (type 1011, FillFillFields), rows with an optional underlay of
// one layer across them or two crossing layers; its generation glue is stitches/fillglue.h.
//
// The parameter methods of both run over their tables (stitches/stiparams_fill.h).
#pragma once

#include "stitches/stiparams_fill.h"
#include "stitches/stitch.h"

class CStitch_Fill : public CStitch, public FillFields
{
    DECLARE_SERIAL(CStitch_Fill)
public:
    CStitch_Fill();
    ~CStitch_Fill() override;

    void Serialize(CArchive& ar) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // The multi-pattern regions (when there are any) fill the top stitches, then the finishing of
    // CStitch; false, unfinished, when the regions fail.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    // Copies of the source's multi-pattern objects into the target's list; false when the target
    // is no fill.
    BOOL CloneMultiPatterns(CElement* target);
    // Copies of the part guides and part outlines; false (the target without part lists) when the
    // target is no fill, the two lists disagree in count or a copy fails.
    BOOL ClonePartLists(CElement* target);
    // A new list (not owning) of the region elements of every multi-pattern object; null when none.
    CDudList* CollectLinkedElements();
    // For the conversion of a fill with parts: new lists of copies of the part outlines and of the
    // members, linked to each other and to the sources. 1 (both
    // outputs null without a member group), 0 for a missing output, -1 when guides, outlines and
    // further members disagree in count.
    int SplitParts(CDudList** outlinesOut, CDudList** partsOut);

    // Editing of multi-patterns and parts. AddMultiPattern takes a multi-pattern object into this
    // fill's list (the first member's with parts) and makes the fill its owner. AddPart appends a
    // part to the member group, making one (a copy of this fill first) when there is none.
    // RemovePart takes a fill bleeds part out of the members (not deleted); with one member left
    // this fill becomes that member again.
    void AddMultiPattern(CStitch* mp);
    void AddPart(CStitch* part);
    void RemovePart(CStitch* part);

    CDudList* GetMultiPatterns() const { return MultiPatterns; }
    CDudList* GetPartGuides() const { return PartGuides; }
    CDudList* GetPartOutlines() const { return PartOutlines; }
    void SetPartLists(CDudList* guides, CDudList* outlines);
    void SetMultiPatterns(CDudList* list);

protected:
    // The linked elements (multi-pattern regions, part guides, part outlines) take a transform
    // through a temporary group with a null reference.
    template <typename Fn> void transformLinked(Fn apply);
    // Makes the owner the owner of every multi-pattern object in its list.
    static void adoptMultiPatterns(CStitch_Fill* owner);

    CDudList* MultiPatterns;
    CDudList* PartGuides;
    CDudList* PartOutlines;
};

class CStitch_Fill_Fill : public CStitch_Fill, public FillFillFields
{
    DECLARE_SERIAL(CStitch_Fill_Fill)
public:
    CStitch_Fill_Fill();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    // Only into the tatami bar (type id ID_STITCH_TATAMI_FILL); false for any other bar.
    BOOL FillParamPage(CTBValues* bar) override;
    // Underlay layers and top rows through the fill glue, then the parts step and the finishing. A
    // glue that changed nothing (no sources) leaves the object as it was. A fill with parts
    // generates its first member with this object's sources and parameters, then the parts; false
    // when the parts step fails.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};
