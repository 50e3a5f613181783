// The lettering stitches that run along the strokes rather than filling them:
//  - CStitch_Font_Line (type 1076): one line stitch per stroke element: a satin line, or a walk,
//    double, bean or E-type line by the line kind;
//  - CStitch_Font_Motif_Line (1069): one motif line per stroke element;
//  - CStitch_Font_Radial (1071): one two-line radial per piece, following the piece's guide lines,
//    with running stitches inside the outlines between the pieces of a character.
// The two line types need a lettering of the first kind (kind bit 0x0020) and store no parameters
// of their own; the radial type stores its fourteen fields.
//
// Engine points of the radial type are design millimetres times 10 in both coordinates, without
// the design's y flip, as the characters' outline records are.
//
// Ownership: MotifElements (with its elements) is owned; a member only borrows it while it
// generates. The radial members keep no guide lines after their generation.
#pragma once

#include "engine/records/points.h"
#include "lettering/fontstitch.h"
#include "lettering/stiparams_font.h"

class CStitch_Font_Line : public CStitch_Font, public FontLineFields, public FontLineOwnFields
{
    DECLARE_SERIAL(CStitch_Font_Line)
public:
    CStitch_Font_Line();

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;
};

class CStitch_Font_Motif_Line : public CStitch_Font, public FontMotifLineFields
{
    DECLARE_SERIAL(CStitch_Font_Motif_Line)
public:
    CStitch_Font_Motif_Line();
    ~CStitch_Font_Motif_Line() override;

    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Joins MotifElements into one polyline first; false when none remains.
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

    CDudList* MotifElements; // owned with its elements; may be null
};

class CStitch_Font_Radial : public CStitch_Font, public FontRadialFields, public FontRadialFlagFields
{
    DECLARE_SERIAL(CStitch_Font_Radial)
public:
    CStitch_Font_Radial();

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    void SetParamList(const ParamItem* items, int n) override;
    // Each member's UpdateGuideLines; true.
    BOOL UpdateGuideLines() override;
    // False when a character's outline records cannot be built (the members made so far stay).
    BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount) override;

private:
    // The two-line radial of one piece between the entry and exit (engine points), or null.
    CStitch* makeRadialMember(CEleGroup* piece, const PointF* entry, const PointF* exit, bool trim);
};
