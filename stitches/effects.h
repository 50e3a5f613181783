// The special family (family 1080): stitch types that are neither fills, radials, lines nor
// lettering. CStitch_Special is its base and adds a row spacing whose use is the type's. Three
// types live here:
//  - CStitch_Special_FrmMv (type 1088): a frame move, two points that move the embroidery frame
//    from the entry point to the exit point without sewing (function codes 0x31 and 0x30);
//  - CStitch_Special_Parallel (type 1085): rows parallel to one closed outline, from the engine's
//    parallel generator;
//  - CStitch_Special_Contour (type 1083): rows modulated by the design's background picture, in
//    eight modes of which 7 and 8 make four colour layers: the object is the black layer and three
//    clones of it, kept in its colour-layer list, the cyan, magenta and yellow layers.
// The cross stitch, gradual fill and multi-pattern derive from CStitch_Special too
// (stitches/fillvariants.h). The generation glue of the parallel and contour types is
// stitches/effectsglue.h.
//
// Ownership: the contour's colour-layer list is the object's, its entries are not (the creating
// command hands them to the document). The document pointer it keeps is taken again at every
// Generate and is never stored.
#pragma once

#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_effects.h"
#include "stitches/stitch.h"

class CStitchDoc;

// The row spacing of SpecialFields (stitches/stiparams_fill.h), in millimetres.
class CStitch_Special : public CStitch, public SpecialFields
{
    DECLARE_SERIAL(CStitch_Special)
public:
    CStitch_Special();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Special_FrmMv : public CStitch_Special
{
    DECLARE_SERIAL(CStitch_Special_FrmMv)
public:
    CStitch_Special_FrmMv();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // Takes nothing; false.
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Exactly the entry and the exit point, marked 0x31 and 0x30; no tie-offs, no closing trim.
    BOOL Generate() override;
    // True unless the object is in the form Generate gives: two knots, the first marked 0x31 and
    // the last 0x30.
    bool IsOldForm();
    // Brings a frame move of an older file into this form: its knots averaged into one place (or
    // two knots at the first one), the frame-move codes and both ends at the first knot. True.
    BOOL FromOldForm();
};

class CStitch_Special_Parallel : public CStitch_Special, public ParallelFields
{
    DECLARE_SERIAL(CStitch_Special_Parallel)
public:
    CStitch_Special_Parallel();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // The parallel glue, then the finishing. False (points kept) without exactly one closed source
    // outline or when the engine makes no points.
    BOOL Generate() override;
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Special_Contour : public CStitch_Special, public ContourFields
{
    DECLARE_SERIAL(CStitch_Special_Contour)
public:
    CStitch_Special_Contour();
    ~CStitch_Special_Contour() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    // No source outlines: the attached list is cleared; then the bar's values.
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Takes the active document, runs the contour glue and finishes: in modes 7 and 8 the colour
    // layers made by this run and the object; in modes 1-6 the object only once it has had colour
    // layers. False without an active document or when the glue fails.
    BOOL Generate() override;

    CDudList* GetColourLayers() const { return m_pLayers; }
    CStitchDoc* GetView() const { return m_pView; }
    void SetView(CStitchDoc* view) { m_pView = view; }
    // The glue installs this run's layers (the previous list is emptied, not its entries).
    void SetColourLayers(CDudList* layers);

private:
    CStitchDoc* m_pView; // the document of the active view; not owned
    CDudList* m_pLayers; // the colour layers of the last run in mode 7 or 8; entries not owned
    bool m_bHadLayers;   // a run in mode 7 or 8 made layers: later runs are finished too
};
