// CEleCharGrp: the common base of the lettering elements. A lettering is a group of placed
// characters (a row, CEleRow, holds CEleChar members; a paragraph, CEleParaGraph, holds rows)
// together with what lays them out again: the font and its style flags, the character height,
// width factor and spacings, the frame of the text, the transform accumulated by moves and
// edits, an envelope of 16 knots around the text for the warp commands and up to two guide
// elements of the shaped layouts. Envelope, GuideA and GuideB are owned and may be null.
//
// Positions: a row records, position by position, whether a text position holds a character (a
// set bit: the n-th set bit stands for the n-th member) or a blank; a paragraph records whether
// a line holds a row or is empty. At most 640 positions; bits at or past the recorded count are
// always clear. The record is not stored: a lettering read from an archive records none until
// SyncCharBits or a command records them again. A plain CEleCharGrp records none.
//
// Kind word bits: 0x0020 and 0x0040 the two kinds of lettering type, 0x0100 kerning off.
// Sizes are design millimetres. Height and WidthScale are always finite and above 0.00001: a
// Layout that would break that is refused, and so is an archive holding such values.
#pragma once

#include <cstdint>

#include "elements/dudgl.h"
#include "elements/elegroup.h"
#include "elements/rectd.h"

class CPly;
class CEleChar;

enum : WORD {
    LETTERKIND_FIRST = 0x0020,  // lettering types 0 and 2
    LETTERKIND_SECOND = 0x0040, // lettering types 1 and 3
    LETTERKIND_NO_KERNING = 0x0100
};

class CEleCharGrp : public CEleGroup
{
    DECLARE_SERIAL(CEleCharGrp)
public:
    enum { MaxPositions = 640, PositionWords = 20 };

    CEleCharGrp();
    ~CEleCharGrp() override;

    void Serialize(CArchive& ar) override;
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    CPointD GetEndDirectionGl(CPointD* dir, CDudGl* gl) override;
    CPointD GetEndDirection(CPointD* dir) override;
    // The first character whose HitTest holds at the point, or null.
    virtual CEleChar* HitCharacter(CPointD p, double tolerance);
    // A new list (the caller empties and deletes it) of the characters, not owned by it; null when
    // there are none. The plain base has none.
    virtual CDudList* GetCharacters() { return NULL; }

    // Lays the characters out again at the new height, width factor, character and line
    // spacing. False, with nothing changed, when the old or the new height or width factor is not
    // finite or not above 0.00001, or a spacing is not finite.
    BOOL Layout(double height, double widthScale, double charSpacing, double lineSpacing);
    // Baseline distance of a paragraph's rows, measured from its first two rows.
    double RowPitch();
    // Replaces Envelope by 16 knots around the bounding box, transformed by Transform.
    void BuildEnvelope();
    // One offset per member (new array, the caller deletes it) aligning it with the widest member:
    // -1 left, 1 right, 0 centred, any other mode 0.0. Null for a row or without members.
    double* GetAlignOffsets(int mode);
    // New lists (the caller's; their entries are not owned): every piece of every character, and
    // the members of every piece. GetPieces answers null without characters.
    CDudList* GetPieces();
    CDudList* GetPieceOutlines();
    // A new rectangle (the caller's): the union of the characters' boxes and their outlines'
    // boxes as cached; null without characters.
    CRectD* GetCharactersBox();
    // BlankWidth = half the mean width of the characters' glyph boxes; 0 without any box.
    void ComputeBlankWidth();
    void UpdateHandles();
    void UpdateCharBoxes();
    void SetShowOutlines(BOOL on);
    void RefreshFromStdChars();
    // Recomputes every character's entry and exit point.
    void RefreshCharacters();
    // New plain outlines: a clone of every member of every piece in the lettering's colour and
    // layer, in *outlines (the caller's). When asked for and the lettering carries a lettering stitch
    // object (first attached entry), *stitches receives the plain stitch objects it makes for those
    // outlines (CStitch_Font::BreakApartStitches; null when none). 0 without an outlines output or
    // without pieces.
    int BreakApart(CDudList** outlines, CDudList** stitches);

    // ---- Positions (rows and paragraphs) ----
    int GetCharPosCount() const { return m_nCharPosCount; }
    // Drops trailing blank positions: true when the count changed.
    BOOL TrimCharBits();
    // False when nothing is recorded; otherwise forgets the last position.
    BOOL RemoveLastCharBit();
    // Brings the record in step with the members: kept when exactly one set bit per member is
    // recorded, else rebuilt with one set position per member. Answers 0.
    int SyncCharBits();
    // The member standing at a position, or null with *emptyFlag 1 for a blank or an empty line
    // (null with 0 for no recorded position, a negative position or a missing member). A position
    // past the last recorded one is the last.
    CElement* GetMemberAtChar(int position, int* emptyFlag);
    // Copies up to maxWords words of the record: how many, or -1 for a null array or maxWords < 1.
    int GetCharFlags(int* words, int maxWords) const;
    // Records bitCount positions (at most 640) from the words: the count, or -1 for a null array
    // or bitCount < 1.
    int SetCharFlags(const int* words, int bitCount);
    // One set position per member: the member count; 0 and nothing recorded without members or
    // with more than 640.
    int SetAllCharFlags();
    bool IsCharBitSet(int position) const;

    // ---- Fields ----
    CString m_strFontName;
    int m_bBold;
    int m_bItalic;
    CRectD m_frame;
    CDudGl m_transform;
    DWORD m_nShapeMode; // 0 plain; 1 box warp, 2 diamond warp, 5 and 6 the along-an-object layouts
    BYTE m_bIsTrueType;
    double m_pathValues[4]; // copied only; not stored
    double m_dBlankWidth;   // not stored
    double m_dHeight;
    double m_dWidthScale;
    double m_dCharSpacing;
    double m_dLineSpacing;

    CPly* GetEnvelope() const { return m_pEnvelope; }
    // Installs the element (owned from then on), deleting the previous one.
    void SetEnvelope(CPly* envelope);
    CElement* GetGuideA() const { return m_pGuideA; }
    CElement* GetGuideB() const { return m_pGuideB; }
    void SetGuideA(CElement* guide);
    void SetGuideB(CElement* guide);

protected:
    // Records one more position: false (nothing recorded) at the 641st.
    BOOL appendPosition(bool set);
    void clearPositions();
    int setBitsBefore(int end) const;
    // Copies the lettering fields into the target (not the members), its owned elements replaced
    // by clones of this one's.
    void copyLetteringInto(CEleCharGrp* target);

    uint32_t m_charBits[PositionWords];
    int m_nCharPosCount;
    CPly* m_pEnvelope;
    CElement* m_pGuideA;
    CElement* m_pGuideB;

private:
    CEleCharGrp* refLettering(CElement* ref);
};
