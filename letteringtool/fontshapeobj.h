// Lettering along other design objects. One row of a lettering is laid out on the outline of
// another object (its guide), each letter turned to the outline's direction where it stands:
// - CCmd3FontShapeObj1 (tool ID_TOOL_LETTERING_ALONG_OBJECT, shape kind 5): along one guide.
// - CCmd3FontShapeObj2 (tool ID_TOOL_LETTERING_BETWEEN_OBJECTS, shape kind 6): between two guides; the
// letters stand on the
//   lower one, turn towards the upper one and are stretched vertically to fill the gap.
// CCmd3FontShapeObj holds what both share and is never started itself (it takes no guides).
//
// The guides are clones of the selected objects (or of the guides a lettering keeps from its last
// shape); the objects themselves stay in the document, deselected. Each guide's point form,
// resampled to 512 points, is a path: the main path carries the letters, the second path (between
// two objects) is the upper outline. A letter's path parameter is m_dEditValueA, its hang offset
// m_dEditValueB and its vertical stretch m_dEditFactor.
//
// Lettering kind-word flags the commands set from the option bar
// (ID_OPTION_HANG_OTHER_SIDE-ID_OPTION_BETWEEN_HANG_OTHER_SIDE): 0x0200 the letters hang from the path,
// 0x0400 the guides swap roles and both paths are reversed; 0x0100 kerning off.
//
// Ownership: the command owns both paths always and the guide clones until a finish hands them to
// the lettering as its guide objects A and B.
#pragma once

#include "Zuvo/res/toolids.h"
#include "letteringtool/fontshape.h"

class CPly;
class CVector;

enum : WORD {
    LETTERKIND_HANG = 0x0200,   // letters hang from the path
    LETTERKIND_SWAPPED = 0x0400 // guides swapped and paths reversed
};

class CCmd3FontShapeObj : public CCmd3FontShape
{
    DECLARE_SERIAL(CCmd3FontShapeObj)
public:
    CCmd3FontShapeObj();
    explicit CCmd3FontShapeObj(CZuvoView* owner);
    // Lays the lettering out in place along the guides it keeps (no view).
    explicit CCmd3FontShapeObj(CEleCharGrp* lettering);
    // Interactive: the stitch bar back, the old lettering back unless finished, the work dropped.
    ~CCmd3FontShapeObj() override;

    // Option-bar buttons ID_OPTION_KERNING_ON/ID_OPTION_KERNING_OFF (kerning) and
    // ID_OPTION_HANG_OTHER_SIDE-ID_OPTION_BETWEEN_HANG_OTHER_SIDE (hang and side flags).
    void OnCommand(LONG_PTR value, UINT id) override;
    // Popup menu 2150, submenu 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Replaces the old lettering by the shaped one with one undo step (nothing when unchanged),
    // then ends the command with Escape.
    short OnFinish() override;

    bool BeginShape() override;
    bool ReapplyShape() override;
    void DiscardWork() override;
    int GetCommandId() override { return ID_TOOL_LETTERING_ALONG_OBJECT; }
    // The per-letter edits measure along the main path.
    CPly* GetMainPath() override { return mainPath; }
    void MoveLettering(CPointD offset) override;
    bool ApplyLetteringParams(double height, double widthRatio, double letterSpacing, double lineSpacing,
                              double angle, int setAngle) override;

    // Takes the variant's count of guides from the candidate (a lettering, or a temporary group of
    // the selection) and sets the old lettering; false refuses (nothing taken).
    bool TakeGuideObjects(CElement* candidate);
    // Lays the working copy out again along the guides it keeps: 1 done, 0 not possible.
    int ReapplyOnGuides(bool refit);

    // The lettering-on-object bars of the command's kind; the stitch bar's group and type saved.
    void ShowShapeBars();
    void RestoreStitchBar();
    // The paths from the guide clones (none when a guide gives no usable point form).
    void BuildPaths();
    // Straight layout, then the row spread over the main path, then the letters placed on it.
    void RefitLetters();
    // Path parameter, origin handle and hang offset of every letter of the row.
    void PlaceLettersOnPath();

    // The point form of an element: its closed or open point list, or a clone; the caller's.
    static CElement* PointForm(CElement* element);
    // The point form resampled to 512 points (closed forms stay closed); null for no point list.
    static CPly* ResamplePath(CElement* form);
    // The part of the element's point form between two knot parameters (the whole form when they
    // are within 0.005); null when the form is no point list of at least two knots.
    static CPly* ExtractSubPath(CElement* element, double t0, double t1);
    // Orients both point lists (left to right, or upward) and answers whether a is the upper one.
    // Both must be point lists of at least two knots.
    static bool IsUpperOutline(CPly* a, CPly* b);

    CPly* mainPath;   // owned
    CElement* guide1; // owned until the finish
    CElement* guide2; // owned until the finish (between two objects)
    CPly* secondPath; // owned (between two objects)
    CEleRow* row;     // the working copy's shaped row
    WORD shapeFlags;  // copy of the working copy's kind word
    int savedStitchGroup;
    int savedStitchType;

protected:
    // How many guides the variant lays the lettering on (0 for this class).
    virtual int GuideCount() const { return 0; }
    // The guides as the selection offers them: one or two; see TakeGuideObjects.
    bool takeGuides(CElement* candidate, int count);
    // The working copy laid out again on clones of the guides it keeps (ReapplyOnGuides).
    int reapplyOnStoredGuides(int count, bool refit);
    // Clones of the working copy's stored guides; false (none kept) when one is missing.
    bool cloneStoredGuides(int count);
    void deletePathsAndGuides();
    // The shaped row of the working copy: the row itself, or a paragraph's first member.
    CEleRow* shapedRow();
    // The letter list from the row's letters.
    void listRowLetters();
    // Writes the flags into the working copy; false when they were already so.
    bool storeFlags(WORD flags);
    // Letters laid out again on the paths after a change, with their handles and feedback.
    void layOutAgain(bool refit);
    // Places the working copy's letters: each through the matrix the variant computes.
    void transformLetters(CElement* target, CElement* source, CDudGl* gl, bool stretch);
};

class CCmd3FontShapeObj1 : public CCmd3FontShapeObj
{
    DECLARE_SERIAL(CCmd3FontShapeObj1)
public:
    CCmd3FontShapeObj1();
    explicit CCmd3FontShapeObj1(CZuvoView* owner);
    explicit CCmd3FontShapeObj1(CEleCharGrp* lettering);

    void TransformFromSource(CElement* target, CElement* source, CDudGl* gl) override;
    void StoreShape() override;
    CDudGl* GetLetterTransform(CEleChar* letter) override;

    // A new transform (the caller's) standing the letter on the path where its x falls across the
    // row's frame, turned to the path's direction there; out receives that path point. Null
    // without a row, a glyph or a path of two knots.
    static CDudGl* LetterTransformOnPath(CEleChar* letter, CEleRow* row, CPly* path, const CDudGl& matrix,
                                         CPointD* out);

protected:
    int GuideCount() const override { return 1; }
};

class CCmd3FontShapeObj2 : public CCmd3FontShapeObj
{
    DECLARE_SERIAL(CCmd3FontShapeObj2)
public:
    CCmd3FontShapeObj2();
    explicit CCmd3FontShapeObj2(CZuvoView* owner);
    explicit CCmd3FontShapeObj2(CEleCharGrp* lettering);

    void TransformFromSource(CElement* target, CElement* source, CDudGl* gl) override;
    void StoreShape() override;
    CDudGl* GetLetterTransform(CEleChar* letter) override;

    // As along one path, but the letter turns towards the opposite point of the second path and
    // its vertical stretch (m_dEditFactor) becomes the gap there over the frame's height above the
    // letter's origin.
    static CDudGl* LetterTransformBetweenPaths(CEleChar* letter, CEleRow* row, CPly* path, CPly* second,
                                               const CDudGl& matrix, CPointD* out);
    // The nearest point of the second path on the normal of the main path at knot trunc(t), on
    // the left of the path's direction there; false when there is none.
    static bool FindOppositePoint(CPly* path, double t, CPly* second, CPointD* out);

protected:
    int GuideCount() const override { return 2; }
};
