// The two commands that type a lettering straight into the design view: CCmd3DudTyping in one of
// the program's embroidery fonts (lettering tool ID_TOOL_EMBROIDERY_LETTERING) and CCmd3TTFTyping in a
// TrueType face (ID_TOOL_TRUETYPE_LETTERING). The view makes them when the first character is typed with the
// lettering tool; that tool leaves its placeholder as the last element of the view's feedback list (a CStitch
// whose family and type fields carry the stitch bar's group and type to restore at the end, whose first knot
// is the text position, whose second knot's x is the right edge of the cursor box and whose end mode is the
// first character). The new command takes it, types that character and deletes it. Without a placeholder, or
// when the font cannot be used, the command stays without a cursor box and ignores typing.
//
// CCmd3LetterTyping holds what the two share: the paragraph being typed (rows of characters, one
// position bit per character or blank, one line bit per row or empty line), the pen where the next
// character goes, the cursor box drawn there, blanks, Backspace, Enter for a new row, the popup
// menu, handing the finished lettering to the document as one undo step, and the hand-over of the
// bars at the end. The two commands make the characters, store their font and tidy up after it.
//
// Ownership: the command owns the paragraph (with its rows and characters) and the cursor box
// until the lettering is handed over; both are on the view's feedback list meanwhile. After a
// finish that ended the command (Escape sent to the view, which deletes it) nothing of the command
// is touched. Steps: 0 typing, 1 finishing from the destructor, 2 finished, 3 refused as larger
// than the design.
#pragma once

#include "Zuvo/docview/cmd.h"

class CEleChar;
class CEleCharGrp;
class CEleParaGraph;
class CEleRow;

class CCmd3LetterTyping : public CCmd3
{
    DECLARE_DYNAMIC(CCmd3LetterTyping)
public:
    // The typing values from the stitch tool bar (letter height, width ratio, letter and line
    // spacing) and the font option bar (font name, lettering kind, bold, italic); the view's
    // mode 1 and flags 2.
    explicit CCmd3LetterTyping(CZuvoView* owner);
    CCmd3LetterTyping();
    ~CCmd3LetterTyping() override;

    // A click finishes; 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the view's crosshair; 1.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter starts a new row (other keys do nothing; Backspace arrives as a character).
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // Codes 33-126 a character, 32 a blank, 8 takes back the last position; the others are
    // ignored. A pen outside the design area beeps and takes nothing (but Backspace).
    void OnChar(UINT ch, UINT repeat, UINT keyFlags) override;
    // Popup menu 2315 at the pointer: finish (2316) and cancel (2005); 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Hands the typed lettering to the document: 1 when one was added, 0 when there was nothing
    // to add or it was larger than the design (beep, prompt IDS_PROMPT_OUTSIDE_FRAME, nothing added).
    short OnFinish() override;

    CEleParaGraph* GetParagraph() const { return paragraph; }
    CEleRow* GetRow() const { return row; }
    CPointD GetPen() const { return pen; }
    CRectD* GetCursorBox() const { return cursorBox; }

protected:
    // The font of the placeholder's first character made usable: false when it cannot be (the
    // command then ignores typing).
    virtual BOOL PrepareFont() = 0;
    // The character of the code at the typing scales, or null when the font lacks it.
    virtual CEleChar* MakeCharacter(int code) = 0;
    // The part of the letter spacing put before a character (the rest follows it).
    virtual double SpacingBefore() const = 0;
    // Stores the font on the finished lettering; false when nothing of it is left to add (it is
    // then deleted here).
    virtual BOOL PrepareResult(CEleCharGrp* lettering) = 0;

    // Takes the placeholder off the view's feedback list, sets up typing from it and deletes it.
    void TakePlaceholder();
    // The shared steps of the destructors: view mode and flags, the unfinished lettering handed
    // over while the view's window exists, the bars given back, what is still owned deleted.
    void EndTyping();

    CEleParaGraph* paragraph; // owned until handed over
    CEleRow* row;             // the current row, a member of the paragraph
    CEleChar* previous;       // the last character of the row, for kerning; null at its start
    CPointD pen;              // x along the row, y its baseline
    CPointD rowStart;
    CRectD* cursorBox; // owned; on the feedback list
    CString fontName;
    int strokes; // the lettering kind asks for satin strokes
    int savedGroupId;
    int savedTypeId;
    double widthRatio;
    double letterHeight;
    double letterSpacing;
    double lineSpacing;
    double xScale;
    double yScale;
    double rowPitch;
    double blankWidth;

private:
    void setUp(CPointD first, CPointD second, int code);
    void moveCursorBox();
    // Steps 2-3 of the finish: the lettering as a row or a paragraph, or null; the command owns
    // nothing of it afterwards.
    CEleCharGrp* takeResult();
    BOOL ended;
};

// Typing in the current embroidery font, opened by name for the command's life.
class CCmd3DudTyping : public CCmd3LetterTyping
{
    DECLARE_SERIAL(CCmd3DudTyping)
public:
    explicit CCmd3DudTyping(CZuvoView* owner);
    CCmd3DudTyping();
    ~CCmd3DudTyping() override;

protected:
    BOOL PrepareFont() override;
    CEleChar* MakeCharacter(int code) override;
    double SpacingBefore() const override;
    BOOL PrepareResult(CEleCharGrp* lettering) override;

    double baselineShift; // font units
};

// Typing in a TrueType face, always as outlines; the strokes kind converts the finished lettering
// character by character.
class CCmd3TTFTyping : public CCmd3LetterTyping
{
    DECLARE_SERIAL(CCmd3TTFTyping)
public:
    explicit CCmd3TTFTyping(CZuvoView* owner);
    CCmd3TTFTyping();
    ~CCmd3TTFTyping() override;

    // Rebuilds every character of the lettering as strokes; characters that cannot be rebuilt
    // become blanks (a row left without characters an empty line). False when no character is
    // left.
    BOOL ConvertToStrokes(CEleCharGrp* lettering);

protected:
    BOOL PrepareFont() override;
    CEleChar* MakeCharacter(int code) override;
    double SpacingBefore() const override;
    BOOL PrepareResult(CEleCharGrp* lettering) override;

    HFONT font;
    HGDIOBJ replacedObject;
    int bold;
    int italic;
    HDC memoryDC;
};
