// CCmdStiAuto_Font: the automatic stitch commands of a lettering. The source is one lettering
// object whose lettering kind suits the command's stitch type. Instead of an entry and an exit
// point the command shows, for every character, an entry mark, an exit mark and a dotted guide
// line between them; neighbouring characters of one row are joined where their outlines come
// closest. The user may drag either end of any guide line; Enter makes a lettering stitch object
// whose members are generated character by character from the marks, and which replaces the
// stitch object the lettering carried before, as one undo step.
//
// Steps: 0 inert (the selection was refused), 10 waiting, 11 the pointer is over a guide-line
// end, 12 an end is dragged.
//
// Guide-line ends are numbered over the list: 2i the first end (entry) of character i's guide
// line, 2i + 1 its last end (exit); the same number indexes the mark in the guide point list.
//
// Ownership: the command owns its marks, guide lines and rubber line (the view's feedback list
// only refers to them) and a pending pattern or motif until a stitch object takes it over. The
// lettering, the view and the bars are referenced only.
#pragma once

#include "stitchtool/cmdstiauto.h"

#include <vector>

class CDudList;
class CEleChar;
class CEleCharGrp;
class CElePoint;
class CFillPattern;
class CPly;
class CStitch_Font;

class CCmdStiAuto_Font : public CCmdStiAuto
{
    DECLARE_SERIAL(CCmdStiAuto_Font)
public:
    CCmdStiAuto_Font();
    // The base view constructor; the border colour from the selection command's remembered
    // lettering colour (32, none, when negative). The subclasses then run Init.
    CCmdStiAuto_Font(CZuvoView* owner, CTBStitch* bar);
    // Empties the view's feedback lists and deletes the marks, guide lines and rubber line.
    ~CCmdStiAuto_Font() override;

    // The selection check, then the cursors, the rubber line, the marks and guide lines, step 10
    // and prompt IDS_PROMPT_ENTRY_EXIT_POINTS. A refused selection leaves the source null.
    void Init();

    // One lettering object of an accepted kind whose characters can all be stitched.
    bool CheckSelection() override;
    // The marks and guide lines of every character, joined within each row.
    void InitEntryExitPoints() override;
    // Whether the lettering suits the command's stitch type; none in the base.
    virtual bool AcceptsLettering(CEleCharGrp*) { return false; }
    // A new lettering stitch object of the command's type, with what it takes along; null when it
    // cannot be made (nothing is created then).
    virtual CStitch_Font* NewLetteringStitch() { return NULL; }

    // Over a guide-line end a press starts dragging it.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Hover test and cursor in steps 10 and 11; the dragged end follows the pointer in step 12.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Drops the dragged end: its mark and its guide line take the pointer's place.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // 2002: the border colour dialog; other ids are ignored.
    void OnCommand(LONG_PTR value, UINT id) override;
    void OnBackspace() override {}
    // The lettering stitch object from the marks: generated per character, checked against the
    // stitch limit, replacing the lettering's previous stitch object. 1 when added, -1 otherwise
    // (the document, the characters' entry and exit points and the marks as they were).
    short OnStart() override;

    // The guide-line end within 4 pixels of the point (the earlier character first, its first end
    // before its last); -1 for none.
    int HitGuideEnd(CPointD p);
    // New entry and exit marks of the character: the entry on its first piece, the exit on its
    // last piece. False (both null) for a character without pieces.
    static bool GetCharEntryExit(CEleChar* character, CElePoint** entry, CElePoint** exit);
    // Moves A's exit mark to where A comes nearest to B and B's entry mark to where the connecting
    // run reaches B; both stay when the characters cannot be joined.
    void ConnectCharacters(CEleChar* previous, CEleChar* next, CElePoint* previousExit, CElePoint* nextEntry);
    // The next two marks become each character's entry and exit point, in character order.
    void AssignCharEntryExit(CElement* lettering);
    // The same with a list of CElePoint marks, two per character: true when the lettering has
    // characters and the list is not empty.
    static bool AssignCharEntryExit(CElement* lettering, CDudList* marks);

    CDudList* m_pGuidePoints; // two CElePoint marks per character; owned with its entries
    UINT m_nBorderColor;      // thread colour 0-31; 32 or more: none chosen
    CDudList* m_pGuideLines;  // one two-knot line per character; owned with its entries
    int m_nCharCount;
    int m_nPickedEnd;  // the end under the pointer, -1 none
    int m_nDraggedEnd; // 0 the first end is dragged, 1 the last
    HCURSOR m_hHoverCursor;
    HCURSOR m_hNormalCursor;
    CPly* m_pRubber; // owned; drawn only while an end is dragged

protected:
    // The characters of each row in walking order: a row lettering is one row; a paragraph's
    // members are its rows (a character placed directly in it is a row of its own).
    static std::vector<std::vector<CEleChar*>> charactersByRow(CEleCharGrp* lettering);
    // The lettering is stitchable: characters, each with pieces, walked in character-list order.
    static bool HasStitchableCharacters(CEleCharGrp* lettering);
    void deleteGuides();
    void repaintFeedback();
};

// The lettering kinds the commands accept: outline lettering for the area types, rail lettering
// for the radial type.
class CCmdStiAuto_FontOutline : public CCmdStiAuto_Font
{
public:
    CCmdStiAuto_FontOutline() {}
    CCmdStiAuto_FontOutline(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_Font(owner, bar) {}
    bool AcceptsLettering(CEleCharGrp* lettering) override;
};

class CCmdStiAuto_Font_Radial : public CCmdStiAuto_Font
{
    DECLARE_SERIAL(CCmdStiAuto_Font_Radial)
public:
    CCmdStiAuto_Font_Radial() {}
    CCmdStiAuto_Font_Radial(CZuvoView* owner, CTBStitch* bar);
    bool AcceptsLettering(CEleCharGrp* lettering) override;
    CStitch_Font* NewLetteringStitch() override;
};

#define DECLARE_FONT_COMMAND(Name)                                                                           \
    class Name : public CCmdStiAuto_FontOutline                                                              \
    {                                                                                                        \
        DECLARE_SERIAL(Name)                                                                                 \
    public:                                                                                                  \
        Name() {}                                                                                            \
        Name(CZuvoView* owner, CTBStitch* bar);                                                              \
        CStitch_Font* NewLetteringStitch() override;                                                         \
    };

DECLARE_FONT_COMMAND(CCmdStiAuto_Font_Fill)
DECLARE_FONT_COMMAND(CCmdStiAuto_Font_FillBleeds)
DECLARE_FONT_COMMAND(CCmdStiAuto_Font_Column)
DECLARE_FONT_COMMAND(CCmdStiAuto_Font_ColumnBleeds)
DECLARE_FONT_COMMAND(CCmdStiAuto_Font_Line)
DECLARE_FONT_COMMAND(CCmdStiAuto_Font_GradualFill)
#undef DECLARE_FONT_COMMAND

// Takes the pattern editor's pattern along; without one the editor opens and the command is
// discarded. At each Enter the pattern is taken afresh.
class CCmdStiAuto_Font_PatternFill : public CCmdStiAuto_FontOutline
{
    DECLARE_SERIAL(CCmdStiAuto_Font_PatternFill)
public:
    CCmdStiAuto_Font_PatternFill() : m_pPattern(NULL) {}
    CCmdStiAuto_Font_PatternFill(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Font_PatternFill() override;
    CStitch_Font* NewLetteringStitch() override;

    CFillPattern* m_pPattern; // owned until a stitch object takes it
};

// Takes the current motif along; without one the Motif Library opens and the command is
// discarded. At each Enter the motif is taken afresh when there is one.
class CCmdStiAuto_Font_MotifFill : public CCmdStiAuto_FontOutline
{
    DECLARE_SERIAL(CCmdStiAuto_Font_MotifFill)
public:
    CCmdStiAuto_Font_MotifFill() : m_pMotif(NULL) {}
    CCmdStiAuto_Font_MotifFill(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Font_MotifFill() override;
    CStitch_Font* NewLetteringStitch() override;

    CDudList* m_pMotif; // owned with its elements until a stitch object takes it
};

class CCmdStiAuto_Font_MotifLine : public CCmdStiAuto_FontOutline
{
    DECLARE_SERIAL(CCmdStiAuto_Font_MotifLine)
public:
    CCmdStiAuto_Font_MotifLine() : m_pMotif(NULL) {}
    CCmdStiAuto_Font_MotifLine(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Font_MotifLine() override;
    CStitch_Font* NewLetteringStitch() override;

    CDudList* m_pMotif;
};
