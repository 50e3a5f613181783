// One character of a lettering, in two classes.
//
// CStdChar: the character as the font gives it, at the lettering's size but not placed. Its
// members are the strokes (CStrike, each holding the stroke's outlines or rails with their guide
// lines and stroke guide), with the glyph's horizontal centre at x = 0 and its baseline at y = 0;
// Outline is a four-corner rectangle around them. The placement values put it into the lettering:
// a point p of the glyph lands at Position + R(Rotation) (LocalOffset + S(ScaleX, ScaleY) p).
// Kerning is the gap to the previous character that the layout last measured.
//
// CEleChar: the placed character a row holds. Its members are the pieces, one placed copy of each
// stroke in stroke order; it owns its CStdChar and Outline (the glyph's rectangle placed like the
// pieces), and keeps four edit handles, two axis vectors and three working values for the
// per-letter commands, and the entry and exit points of its stitching. A character may lack a
// CStdChar (an archive may say so): the placement operations then leave it as it is.
//
// PointListPair records handed to the stitch engine are in engine units without a y flip:
// design millimetres times 10. Arrays of them come from malloc and are freed with
// stitchFreePointListPairs.
#pragma once

#include "elements/elegroup.h"
#include "elements/elepoint.h"

class CDudGl;
class CPlygon;
struct PointListPair;

class CStdChar : public CEleGroup
{
    DECLARE_SERIAL(CStdChar)
public:
    CStdChar();
    ~CStdChar() override;

    void Serialize(CArchive& ar) override;
    CElement* Clone(CElement* target) override;

    // Replaces Outline by the rectangle of the bounding box (computed first when none is cached):
    // (left, bottom), (right, bottom), (right, top), (left, top). Nothing without strokes.
    void BuildBoxOutline();
    // Moves each stroke's entry and exit onto the rail nearest the neighbouring strokes: 0 when
    // nothing was recorded (no stroke with two usable rails), else 1.
    int ConnectStrokes();

    CPlygon* GetOutline() const { return m_pOutline; }
    // Installs the outline (owned from then on), deleting the previous one.
    void SetOutline(CPlygon* outline);

    BYTE m_nCharCode;
    CPointD m_position;
    CPointD m_localOffset;
    double m_dRotation; // radians
    double m_dScaleX;
    double m_dScaleY;
    double m_dKerning;

private:
    CPlygon* m_pOutline;
};

class CEleChar : public CEleGroup
{
    DECLARE_SERIAL(CEleChar)
public:
    CEleChar();
    ~CEleChar() override;

    void Serialize(CArchive& ar) override;
    BOOL DrawTransformed(CDrawer*, CDudGl*) override { return FALSE; }
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    // Places every piece from its counterpart in ref (this character when null), and the entry
    // and exit points from ref's when ref is a character.
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    CPointD GetEndDirectionGl(CPointD* dir, CDudGl* gl) override;

    CElement* GetOutline() const { return m_pOutline; }
    // Installs the outline (owned from then on), deleting the previous one.
    void SetOutline(CElement* outline);
    void SetShowOutline(BOOL on) { m_bShowOutline = on != FALSE; }
    // The letter-selected flag: the per-letter edits work on the letters that have it, and Draw
    // then also draws the outline and the handles.
    BOOL IsLetterSelected() const { return m_bShowOutline; }
    CStdChar* GetStdChar() const { return m_pStdChar; }
    // Installs the glyph (owned from then on), deleting the previous one.
    void SetStdChar(CStdChar* glyph);
    // True when the glyph is present and has a bounding box: the character can be placed.
    bool HasPlacement();

    // Appends Translate(Position), Rotate(Rotation), Translate(LocalOffset), Scale(ScaleX, ScaleY).
    void BuildTransform(CDudGl& t);
    // Builds the placed character from its glyph: the pieces as placed clones of the strokes, the
    // outline as the placed glyph rectangle in colour 251.
    void RebuildOutline();
    // After the glyph changed: the outline again, every piece member's knots from its stroke
    // member, then the placement.
    void RefreshFromStdChar();
    // Handles 0 (centre), 2 and 3 and the axis vectors from Outline; nothing without Outline.
    void UpdateHandles();
    void UpdateBoxes();
    // A new rectangle (the caller's): the union of the character's box and Outline's.
    CRectD* GetFullBox();
    // Entry = the first piece's first point, exit = the last piece's last point; (0, 0) without
    // pieces.
    void UpdateEntryExit();
    // Outline records of the pieces first..last for the lettering stitches: one per member in
    // outline mode (its knots closed by the first again), one per two-member piece in rails mode.
    // A negative last means the last piece; a negative first takes the last piece alone; a last
    // past the end is the last piece, and the range runs from min(first, last) to last. Members
    // without knots give no record. A new malloc'd array with its length in *count, or null with
    // *count 0.
    PointListPair* BuildEngineOutlines(int first, int last, int* count, int railsMode);

    CElePoint* GetHandle(int i) { return &m_handles[i]; }
    CVector GetAxisU() const { return m_axisU; }
    CVector GetAxisV() const { return m_axisV; }
    CElePoint& Entry() { return m_entry; }
    CElePoint& Exit() { return m_exit; }

    // Working values of the per-letter commands; neither stored nor cloned.
    double m_dEditFactor;
    double m_dEditValueA;
    double m_dEditValueB;

private:
    // Deletes Outline and installs a clone of the glyph's (null when it has none).
    void cloneGlyphOutline();
    // Applies the placement of the glyph to the pieces and to Outline.
    void placeFromGlyph();

    CStdChar* m_pStdChar;
    CElement* m_pOutline;
    BYTE m_bShowOutline;
    CElePoint m_handles[4];
    CVector m_axisU;
    CVector m_axisV;
    CElePoint m_entry;
    CElePoint m_exit;
};

// The last member's end direction through gl (a temporary identity when null); (0, 0) without
// members. Letterings and characters answer their end direction so.
CPointD letterLastMemberDirection(CEleGroup* group, CPointD* dir, CDudGl* gl);
