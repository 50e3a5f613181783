// The per-letter edits of the lettering shape commands: a drag on one of the four handles that a
// shape command shows around each selected letter moves the glyph inside its letter
// (CCmd5FontMove), slides the letter along its row or path (CCmd5FontOrigPt), stretches it
// (CCmd5FontStretch) or turns it about its origin (CCmd5FontRotate). Every selected letter of
// the shape command's letter list changes at once.
//
// An edit is never the view's current command: the shape command (CCmd3FontShape or the box and
// diamond warps, CCmd3FontShapeBox) makes it on the press over a handle (fontEditStart), forwards
// the mouse moves to it while the button is down and deletes it on the release. Deleting it
// commits the change into the letters, unless the shape command marked it cancelled first (it
// does so when it ends during a drag: the letters belong to the working copy it discards).
//
// Each drag measures from its start point. Until the commit, Move, Origin point and Rotate change
// only the letters' displayed outlines (the value is put back after each re-derivation);
// Stretch writes the scales at every move.
//
// Ownership: the edit owns its letter list (not the letters) and Stretch its saved scales; the
// owner (the shape command) and the reference letter are only referenced.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/pointd.h"

class CDudList;
class CEleChar;
class CEleRow;
class CPly;
class CRectD;
class CStdChar;

class CCmd5Font : public CCmd3
{
    DECLARE_SERIAL(CCmd5Font)
public:
    CCmd5Font();
    // Saves the view's mode and sets mode 1; the design is repainted.
    explicit CCmd5Font(CZuvoView* owner);
    // Gives the view its mode back (1 when it was not 0) and deletes the letter list.
    ~CCmd5Font() override;

    // The drag: the first move takes the selected letters of the owner's list; every move shows
    // the edit for the point. 0.
    short OnMouseMove(UINT flags, CPointD p) override;
    void ShowStepPrompt() override {}
    // The edit shown for the current point: a new rectangle (the caller's) around the changed
    // letters, or null when nothing changed.
    virtual CRectD* ApplyEdit() { return nullptr; }

    // Takes the owner's selected letters, shows the edit at the start point and sets started.
    void BeginEdit();
    // A cancelled edit commits nothing when it is deleted.
    void SetCancelled(int on) { cancelled = on != 0 ? 1 : 0; }

    // The owner's shape kind: 1 and 2 the warps, 3 and 4 the line shapes, 5 and 6 the object
    // shapes; 0 without an owner.
    int OwnerKind() const;
    // Lays the letter out again through the owner's shape and recomputes its boxes.
    void Rederive(CEleChar* letter);
    // The owner's origin handles set again after a commit.
    void UpdateOwnerAnchors();

    CCmd3* owner;         // the shape command (CCmd3FontShape or CCmd3FontShapeBox); not owned
    CPointD startPoint;   // where the handle was grabbed
    CPointD currentPoint; // the drag's latest point
    CDudList* letters;    // owned list of the owner's selected letters (not owned)
    BYTE started;         // set by the first mouse move
    int savedViewMode;
    int cancelled; // set by the owner when it ends before the edit: nothing is committed

protected:
    // Joins the letter's full box into area (a new rectangle the first time).
    static void addFullBox(CRectD*& area, CEleChar* letter);
    // Every letter shown with its glyph's value raised by `by`, the value then put back: the
    // rectangle around the changed letters, or null.
    template <class T> CRectD* showRaised(T CStdChar::*value, T by);
    // Every letter's glyph value raised by `by` for good.
    template <class T> void keepRaised(T CStdChar::*value, T by);
};

class CCmd5FontMove : public CCmd5Font
{
    DECLARE_SERIAL(CCmd5FontMove)
public:
    CCmd5FontMove();
    explicit CCmd5FontMove(CZuvoView* owner);
    // Commits unless cancelled.
    ~CCmd5FontMove() override;
    // Raises every letter's glyph offset by the displacement (after the first mouse move). 1.
    short OnStart() override;
    CRectD* ApplyEdit() override;
    // The drag along the reference letter's baseline and height: the displacement turned by the
    // negative direction of the letter's frame (the raw displacement for the warps or without a
    // reference letter).
    CPointD LetterFrameDelta();

    CEleChar* referenceLetter; // not owned; none for the warps
};

class CCmd5FontOrigPt : public CCmd5Font
{
    DECLARE_SERIAL(CCmd5FontOrigPt)
public:
    CCmd5FontOrigPt();
    explicit CCmd5FontOrigPt(CZuvoView* owner);
    ~CCmd5FontOrigPt() override;
    // Moves every letter's origin and keeps it; the origin handles are set again. 1.
    short OnStart() override;
    CRectD* ApplyEdit() override;
    // The mouse-to-row ratio from the letter's row and the owner's guide (1.0 for the warps).
    void ComputeRatio(CEleChar* letter);
    // The letter's origin moved by the horizontal drag times the ratio, clamped to [left, right]
    // (wrapped into it on a closed object path). False when the origin was left as it was: a row
    // narrower than 0.005 mm, or an origin outside the range without wrap.
    bool MoveOrigin(CEleChar* letter, bool wrap);

    double left; // x range of the row's frame rectangle
    double right;
    double ratio; // row width per mouse millimetre; negative where the path runs right to left

private:
    bool wrapAllowed();
    void rowRange(CEleChar* letter);
};

class CCmd5FontRotate : public CCmd5Font
{
    DECLARE_SERIAL(CCmd5FontRotate)
public:
    CCmd5FontRotate();
    explicit CCmd5FontRotate(CZuvoView* owner);
    ~CCmd5FontRotate() override;
    // Raises every letter's glyph angle by the drag's angle about the centre. 1.
    short OnStart() override;
    CRectD* ApplyEdit() override;
    // The signed angle from the start to the current point about the centre, counter-clockwise
    // positive.
    double DragAngle() const;

    CPointD centre; // the reference letter's origin handle
};

class CCmd5FontStretch : public CCmd5Font
{
    DECLARE_SERIAL(CCmd5FontStretch)
public:
    CCmd5FontStretch();
    explicit CCmd5FontStretch(CZuvoView* owner);
    ~CCmd5FontStretch() override;
    // Nothing left to store (every move wrote the scales). 1.
    short OnStart() override;
    CRectD* ApplyEdit() override;
    // Saves the scales on the first call and measures the reference letter; then the factors for
    // the current point (1 on an axis too small to measure).
    void ComputeFactors();

    CEleChar* referenceLetter; // not owned
    double halfWidth;
    double halfHeight;
    double factorX;
    double factorY;
    double* savedScales; // owned: horizontal, vertical scale per letter

private:
    int savedCount;
};

// Handle numbers of fontEditStart: the letter's handles 0..3.
enum { FONTEDIT_MOVE = 0, FONTEDIT_ORIGIN = 1, FONTEDIT_STRETCH = 2, FONTEDIT_ROTATE = 3 };

// A new edit for a press at p on handle `handle` (FONTEDIT_*) of one of the owner's letters: the
// owner and start point set and, from the selected letters of `letters`, the reference letter
// whose handle lies nearest p (Move only when pickMoveReference is set; Rotate takes its origin
// handle as the centre). Null for an unknown handle.
CCmd5Font* fontEditStart(CCmd3* owner, CZuvoView* view, int handle, CPointD p, CDudList* letters,
                         bool pickMoveReference);
