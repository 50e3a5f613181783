// The radial family (family 1030): satin-like columns whose rows run across a band between two
// rails and follow guide lines, short lines across the band each fixed to the first and the last
// source outline by a parameter on each. CStitch_Radial is the base with the row-end adjustment,
// stitch length, row spacing, an option passed to the engine and the guide lines; five types
// derive from it:
//  - CStitch_Radial_Line (1031): a band around one centre line of a given width and ratio;
//  - CStitch_Radial_2Lines (1032): a band between two outlines or the two sides of one;
//  - CStitch_Radial_BleedsFill (1033) and CStitch_Radial_BleedsSatin (1034): colour blends whose
//    density runs between two percentages in a direction;
//  - CStitch_Radial_PatternFill (1035): rows whose needles a fill pattern places.
// Their generation glue is stitches/radialglue.h; their parameters (the field structs they share
// with their bars) are stitches/stiparams_radial.h.
//
// Ownership: the guide-line list and the pattern fill's pattern are the object's and are deleted
// with it. The guide lines follow every transform of the object; UpdateGuideLines puts their ends
// back onto the sources after a source changed.
#pragma once

#include "stitches/stiparams_radial.h"
#include "stitches/stitch.h"

class CFillPattern;

class CStitch_Radial : public CStitch, public RadialFields
{
    DECLARE_SERIAL(CStitch_Radial)
public:
    CStitch_Radial();
    ~CStitch_Radial() override;

    void Serialize(CArchive& ar) override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    // Serves the radial commands only (the automatic one with its bar's values, the free-hand one
    // with its rails and the main frame's current bar); any other command gives nothing (false).
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Keys 1 (percent), 2 (distance), 12 and 13, and the keys of the type.
    void SetParamList(const ParamItem* items, int n) override;
    // Puts each guide line's ends at its parameters on the first and the last source. False
    // without guide lines or sources.
    BOOL UpdateGuideLines() override;
    // Keeps the guide lines in place when the first or last source, an arc or an ellipse, is
    // replaced by another class of outline (the new sources, in order). False when there are no
    // guide lines, no old or no new sources.
    BOOL RemapGuideParams(CDudList* newSources);

    CDudList* GetGuideLines() const { return GuideLines; }
    // Installs the guide lines (taken over; the old list is deleted with its lines).
    void SetGuideLines(CDudList* list);
    // The adjust value for the engine: 1 + percent / 100 within 1.0..1.5, or -10 x the distance
    // within -500..0.
    float AdjustValue() const;

protected:
    // The radial part of ApplyParamPage after the common part.
    BYTE applyRadial(CTBValues* bar, BOOL onlySet);
    // Applies op to each guide line with the reference's guide line at the same position; without
    // a radial reference holding guide lines, each guide line is its own reference. The walk stops
    // at the shorter list.
    template <typename Op> void eachGuide(CElement* ref, Op op);

    CDudList* GuideLines;
};

class CStitch_Radial_Line : public CStitch_Radial, public RadialUnderlayFields, public RadialLineFields
{
    DECLARE_SERIAL(CStitch_Radial_Line)
public:
    CStitch_Radial_Line();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Clears the hold flag and runs the glue; false only when no rows could be built.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Radial_2Lines : public CStitch_Radial, public RadialUnderlayFields, public Radial2LinesFields
{
    DECLARE_SERIAL(CStitch_Radial_2Lines)
public:
    CStitch_Radial_2Lines();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without guide lines; else clears the hold flag and runs the glue.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Radial_BleedsFill : public CStitch_Radial, public RadialBleedsFillFields
{
    DECLARE_SERIAL(CStitch_Radial_BleedsFill)
public:
    CStitch_Radial_BleedsFill();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Radial_BleedsSatin : public CStitch_Radial, public RadialBleedsSatinFields
{
    DECLARE_SERIAL(CStitch_Radial_BleedsSatin)
public:
    CStitch_Radial_BleedsSatin();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // Takes the whole radial part whatever onlySet asks, then keeps family 1030 and type 1034.
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
};

class CStitch_Radial_PatternFill : public CStitch_Radial, public RadialUnderlayFields
{
    DECLARE_SERIAL(CStitch_Radial_PatternFill)
public:
    CStitch_Radial_PatternFill();
    ~CStitch_Radial_PatternFill() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without guide lines or without a pattern; else the glue.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;

    CFillPattern* GetFillPattern() const { return FillPattern; }
    // Installs the pattern (taken over; the old one is deleted).
    void SetFillPattern(CFillPattern* pattern);

private:
    CFillPattern* FillPattern;
};
