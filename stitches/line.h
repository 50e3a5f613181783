// The line family (family 1050): stitches that run along open or closed outlines. CStitch_Line is
// its base with the stitch length and the width that every line shares; five types derive from it:
//  - CStitch_Line_Walk (type 1051): a single run, the outline's own knots or resampled;
//  - CStitch_Line_Double (1052): out along one side and back along the other;
//  - CStitch_Line_Bean (1053): needle points alternating between two tracks;
//  - CStitch_Line_EType (1054): prongs standing off the line;
//  - CStitch_Line_Motif (1055): a small drawing repeated along the line. A new motif line carries
//    the special family 1080 (its bar is in the special group); loading gives it 1050 like every
//    line.
// Their generation glue is stitches/lineglue.h.
//
// Ownership: the motif line's element list is the object's; it is emptied and deleted with it.
// Their parameters (the field structs they share with their bars) are stitches/stiparams_line.h.
#pragma once

#include "stitches/stiparams_line.h"
#include "stitches/stitch.h"

class CStitch_Line : public CStitch, public LineFields
{
    DECLARE_SERIAL(CStitch_Line)
public:
    CStitch_Line();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Key 12 the stitch length, key 13 the width.
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Line_Walk : public CStitch_Line, public LineWalkFields
{
    DECLARE_SERIAL(CStitch_Line_Walk)
public:
    CStitch_Line_Walk();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // The line glue, then the finishing; true even when the glue made nothing (points kept).
    BOOL Generate() override;
};

// The double and bean lines share their fields: the ratio and the corner flag.
class CStitch_Line_Double : public CStitch_Line, public LineDoubleFields
{
    DECLARE_SERIAL(CStitch_Line_Double)
public:
    CStitch_Line_Double();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    // The line keys and key 5, the ratio (truncated).
    void SetParamList(const ParamItem* items, int n) override;

protected:
    explicit CStitch_Line_Double(int type);
};

class CStitch_Line_Bean : public CStitch_Line_Double
{
    DECLARE_SERIAL(CStitch_Line_Bean)
public:
    CStitch_Line_Bean();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
};

class CStitch_Line_EType : public CStitch_Line, public LineETypeFields
{
    DECLARE_SERIAL(CStitch_Line_EType)
public:
    CStitch_Line_EType();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL Generate() override;
    // The line keys, key 5 the ratio (truncated) and key 6 the E width.
    void SetParamList(const ParamItem* items, int n) override;
};

class CStitch_Line_Motif : public CStitch_Line, public LineMotifFields
{
    DECLARE_SERIAL(CStitch_Line_Motif)
public:
    CStitch_Line_Motif();
    ~CStitch_Line_Motif() override;

    void Serialize(CArchive& ar) override;
    // With members, the members and then the object itself; else as every stitch object.
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // False without a motif; else the motif glue and the finishing, true.
    BOOL Generate() override;

    CDudList* GetMotifElements() const { return MotifElements; }
    // Installs the motif (taken over; the old list is deleted with its elements).
    void SetMotifElements(CDudList* list);

private:
    CDudList* MotifElements;
};
