// The two concrete letterings. CEleRow is one line: its members are its characters (CEleChar) in
// text order, its positions record characters and blanks, and it owns two shape lines (either may
// be null) of the on-a-line layouts. CEleParaGraph is a block of lines: its members are rows in
// line order (characters placed directly in it are accepted too), its positions record rows and
// empty lines. Both keep the font, sizes and layout of CEleCharGrp.
#pragma once

#include "lettering/chargroup.h"

class CEleRow : public CEleCharGrp
{
    DECLARE_SERIAL(CEleRow)
public:
    CEleRow();
    ~CEleRow() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    CDudList* GetCharacters() override;

    // Records a character (blank 0) or a blank position: false at the 641st position.
    BOOL AppendCharBit(int blank);
    // Frame = the union of the characters' glyph boxes moved to their positions.
    void UpdateFrame();
    // Where the point's x lies across the frame: 0 at its left edge, 1 at its right; 0 for a frame
    // without width.
    double GetFrameFraction(CPointD point);
    // The fractional index of the point's x along the first shape line laid out evenly along the
    // frame's bottom edge; 0 without a shape line of at least two knots.
    double GetShapeLineParam(CPointD point);

    CElement* GetShapeLineA() const { return m_pShapeLineA; }
    CElement* GetShapeLineB() const { return m_pShapeLineB; }
    // Install the line (owned from then on), deleting the previous one.
    void SetShapeLineA(CElement* line);
    void SetShapeLineB(CElement* line);

private:
    CEleRow* refRow(CElement* ref);

    CElement* m_pShapeLineA;
    CElement* m_pShapeLineB;
};

class CEleParaGraph : public CEleCharGrp
{
    DECLARE_SERIAL(CEleParaGraph)
public:
    CEleParaGraph() = default;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;
    CDudList* GetCharacters() override;

    // Records a line: a row for a null marker, an empty line otherwise; false at the 641st line.
    BOOL AppendCharFlag(const void* marker);
};
