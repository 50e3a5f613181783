// CStitch_Font: the stitch object of a lettering (a row or paragraph, CEleCharGrp). It holds no
// needle points of its own: its member group holds one plain stitch object per character piece
// (or per stroke element for the line types), made in character order, piece by piece, each
// followed by its border lines. Each lettering stitch type implements GenerateCharacters; this
// class finds the characters and their entry and exit points, regenerates, makes border lines,
// draws, picks pieces, breaks apart into plain stitch objects and re-links to a copied lettering.
//
// Links: the first entry of the attached list is the lettering; the lettering's attached list
// holds this object; each member's attached list holds the outlines (piece members) it was made
// from. None of these lists owns its entries. The member group and its members are owned.
//
// Kind bits of a member: 0x8000 a border line, 0x4000 a member that ends with a trim.
//
// StitchToManualList turns any stitch object's points into manual stitches (a free function).
#pragma once

#include "lettering/stiparams_font.h"
#include "stitches/stitch.h"

class CDudList;
class CEleCharGrp;
class CEleChar;
class CStrike;
struct PointListPair;

// TrimEachChar (FontFields, lettering/stiparams_font.h): the last member of each character ends
// with a trim.
class CStitch_Font : public CStitch, public FontFields
{
    DECLARE_SERIAL(CStitch_Font)
public:
    CStitch_Font();

    void Serialize(CArchive& ar) override;
    // Colours itself and every member; 1.
    int ChangeColor(UINT color) override;
    // The members in their own colours (marked draw-selected while this object is selected), then
    // the lettering stitch itself.
    BOOL Draw(CDrawer* drawer) override;
    CElement* Clone(CElement* target) override;
    BOOL TakeSources(CStitchSources* cmd) override;
    BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet) override;
    BOOL FillParamPage(CTBValues* bar) override;
    // Regenerates each member in order (false at the first that fails); without members, generates
    // the characters afresh (true whatever they gave).
    BOOL Generate() override;
    void SetParamList(const ParamItem*, int) override {}

    // Makes the members from the characters: two entry and exit points per character in ioPoints
    // (CElePoints), and the remembered member colours (n-th new member takes colours[n] % 255 while
    // n < colourCount). The base makes none.
    virtual BOOL GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount);

    // Discards every member and generates the characters again from ioPoints (the characters' own
    // entry and exit points when null). Member colours are kept when the member count stays the
    // same. False when no point list can be built (the member group is then new and empty).
    BOOL Regenerate(CDudList* ioPoints);
    // Cuts every plain stitch of the members longer than the general maximum stitch length into
    // equal pieces: a generator sews a letter's outlines and rails as the font draws them, which at
    // a large size or between far outlines can be longer than a machine sews.
    void SplitMembersLongStitches();
    // A new list (the caller's, with its points) of a clone of each character's entry and exit
    // point; null without a lettering or characters.
    CDudList* CollectCharIOPoints();
    // A hook for giving members a colour of their own: changes nothing, answers the colour.
    UINT ApplyColorToMembers(UINT color) { return color; }
    // True when any member is a border line.
    BOOL HasFlaggedMember();
    // The piece of the lettering hit at the point (last character and last piece first), else the
    // piece whose outlines a hit two-line radial member was made from; null when none.
    CElement* PickPiece(CPointD p, double tolerance);
    // The strike of the lettering under the point: the characters' strikes from the last
    // character and the last strike; else the strike whose first and last rails are the first and
    // last source of a member stitch object under the point. Null when none.
    CStrike* FindStrikeAt(CPointD p, double tolerance);
    // The lettering (first source) when it is one; null otherwise.
    CEleCharGrp* GetLettering();
    // A new list (the caller's, not owning) of the lettering's characters; null without any.
    CDudList* GetCharacterList();
    // Plain stitch objects for the outlines that replace a broken-apart lettering: each member
    // cloned and linked to the new outlines at the positions of its sources in oldOutlines, or
    // turned into manual stitches when a source is lost. *out becomes a new list (the caller's, with
    // its objects) or null; false when nothing was made.
    BOOL BreakApartStitches(CDudList* pieces, CDudList* oldOutlines, CDudList* newOutlines, CDudList** out);
    // After a lettering and this object were copied: links this object to newLettering and each
    // member to the outlines of newLettering at the places its sources had in oldLettering; a
    // member whose sources cannot all be mapped becomes manual stitches.
    BOOL RelinkToLettering(CElement* oldLettering, CElement* newLettering);
    // A new border line along the outline (null for a border type outside 1..5): a satin line,
    // walk, double, bean or E-type line with the border's ratio and lengths, generated, kind bit
    // 0x8000.
    CStitch* MakeBorderLine(CElement* outline, CElePoint* entry, CElePoint* exit, BOOL trim,
                            const FontBorderFields& border);

    // The first group of the list whose members hold the element; null when none.
    static CEleGroup* FindGroupHolding(CDudList* groups, CElement* element);
    // Appends a clone of each non-null element of source to target (failed clones skipped).
    static void AppendClones(CDudList* target, CDudList* source);
    // A new list (the caller's) of clones of the motif's elements; null when none was cloned.
    static CDudList* CloneMotif(CDudList* motif);
    // The first piece whose members hold the element and the element's index there: 1, else 0 with
    // both -1 (null outputs skipped).
    static int FindPiecePosition(CDudList* pieces, CElement* element, int* pieceIndex, int* memberIndex);

    // Kept with the class though nothing in the program calls them: the middles of the box's left
    // and right sides, two new points there (colours 250 and 243), the members' entry and exit set
    // from the pieces' stroke guides and then joined between characters through the engine.
    static CPointD BoxLeftMidPoint(CElement* e);
    static CPointD BoxRightMidPoint(CElement* e);
    static void MakeBoxIOPoints(CElement* e, CElePoint** entry, CElePoint** exit);
    void ResetPieceIOPoints();
    void ConnectCharacters();
    void ConnectCharacterPair(CEleChar* previous, CStitch* previousLast, CEleChar* next, CStitch* nextFirst);

    // What a fill-like type makes for one piece: a new member with its type and fields set, and
    // what it lends the member for its generation (taken back afterwards).
    class PieceMaker
    {
    public:
        virtual ~PieceMaker() = default;
        virtual CStitch* NewMember() = 0;
        virtual void Lend(CStitch*, bool /*lend*/) {}
        bool ColourFirst = false; // the member takes the lettering's colour before it generates
    };

protected:
    // A new empty member group whose members draw in their own colours (the old one deleted).
    void resetMembers();
    // The members of the fill-like types: per character (two points of ioPoints each) and piece, a
    // member from the piece's outlines, then, with a border, one border line per outline. guarded
    // starts a new member group and answers false when no member was made; border null makes none.
    BOOL GenerateFillPieces(CDudList* ioPoints, const UINT* colours, int colourCount, bool guarded,
                            const FontBorderFields* border, PieceMaker& maker);
    // One member from the piece's outlines: entry and exit the given points, else the piece's
    // (FontPieceEnds); generated with what the maker lends it, in the lettering's colour.
    CStitch* makePieceMember(CEleGroup* piece, CElePoint* entry, CElePoint* exit, bool trim,
                             PieceMaker& maker);
    // Colour of the n-th member made: colours[n] % 255 while n < count, else this object's colour.
    UINT MemberColour(int n, const UINT* colours, int count) const;
    // The common checks of the generators: a lettering with characters (*chars, the caller's) and
    // an entry and exit list of two points per character. False, *chars null, otherwise.
    bool CheckLettering(CDudList* ioPoints, CDudList** chars);
    // What a clone made by BreakApartStitches takes of this lettering type: new guide lines for a
    // two-line radial from the piece holding the member's first source, copies of the motif or
    // the fill pattern.
    void adoptTypeData(CStitch* clone, CStitch* member, CDudList* pieces);

private:
    // The piece under the point (see PickPiece); with twoLineMembersOnly only two-line radial
    // members are asked when no piece is hit, otherwise every member.
    CEleGroup* pickPieceAt(CPointD p, double tolerance, bool twoLineMembersOnly);
};

// Manual stitches over the points of the stitch object (each member's, in member order, for an
// object with members): the point arrays move into new CStitch_Manual_Normal objects and the
// sources are left without points. A new list (the caller's, with its objects) or null when there
// were no points.
CDudList* StitchToManualList(CStitch* stitch);

// The entry and exit of a piece from its stroke guide: the point of the guide's first source at
// its first parameter and of its last source at its second. A piece without a usable guide (none,
// or one without sources) takes its first outline's first and last points. False for a piece
// without outlines.
bool FontPieceEnds(CEleGroup* piece, CPointD* entry, CPointD* exit);
