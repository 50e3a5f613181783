// The interactive lettering shape commands: CCmd3FontShape, the base of the commands that lay a
// lettering out along a line or another object (the box warp, CCmd3FontShapeBox, is its own
// CCmd3: letteringtool/fontshapebox.h). Each is a view command made by the lettering tool bar or by
// its class name; the step counter holds the command's shape kind (3 and 4 the line shapes).
//
// CCmd3FontShape works on a working copy of the selected lettering (the old lettering leaves the
// document while the command runs and is replaced at the finish with one undo step, or put back
// when the command ends otherwise). It keeps the letter list of the working copy, selects letters
// by click, Ctrl-click and Shift-click, shows four handles on every selected letter, drags the
// whole lettering, answers the popup's guide kind, alignment and kerning commands and checks the
// lettering values of the stitch tool bar before every press. What depends on the shape (guides,
// where the letters go, what is stored) is left to the subclasses through the virtual operations
// below. While it runs, the document refuses every document-level operation.
//
// While one of them is the view's current command, a knot drag reports to it through
// CCmd::OnCommand: command 1084 with the knot index after each step and with -10 at the end,
// when it takes over the dragged copy (selected, at the end of the element list) and the old
// element (out of the list).
//
// Ownership: the command owns the working copy (until a finish hands it to the document), the
// letter list (its letters are the working copy's), the handle list and its clones, and the drag
// feedback. The old lettering is the document's; while the command runs it is out of the element
// list and the command gives it back. A command built on a lettering (no view) neither owns nor
// copies that lettering: it lays it out in place.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/pointd.h"

#include <vector>

class CDudGl;
class CDudList;
class CElement;
class CEleChar;
class CEleCharGrp;
class CEleRow;
class CMenu;
class CPly;
class CStitch;

class CCmd5Font;

class CCmd3FontShape : public CCmd3
{
    DECLARE_SERIAL(CCmd3FontShape)
public:
    CCmd3FontShape();
    // Binds to the view: the view's flags word 1, background saving off, the cursor remembered.
    explicit CCmd3FontShape(CZuvoView* owner);
    // Lays the given lettering out in place, without a view (the lettering rebuild).
    explicit CCmd3FontShape(CEleCharGrp* lettering);
    // Interactive: puts the old lettering back unless the shape was finished or cancelled, and
    // gives the view back its cursor, flags and feedback lists.
    ~CCmd3FontShape() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    // Popup commands ID_OPTION_GUIDE_CURVE_FIVE-ID_OPTION_KERNING_OFF (guide kind, alignment, kerning).
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // The command popup menu 2000, unless the whole lettering is being dragged.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // The old lettering back in the document, the work discarded, prompt IDS_PROMPT_OUTSIDE_FRAME; 1.
    short OnCancelStep() override;
    BOOL AllowsDocOperation(UINT) override { return FALSE; }
    BOOL BeginDocOperation(UINT) override { return FALSE; }
    BOOL EndDocOperation(UINT) override { return FALSE; }

    // ---- The shape's operations; the base does nothing ----
    virtual bool BeginShape() { return false; }
    virtual void BuildGuides() {}
    virtual void RelayoutLetters() {}
    // Lays target out from source through gl (the shape's own transform when null).
    virtual void TransformFromSource(CElement* target, CElement* source, CDudGl* gl);
    virtual void UpdateLetterAnchors(CEleCharGrp* lettering, int unused = 0);
    virtual bool ReapplyShape() { return false; }
    virtual void StoreShape() {}
    virtual void DiscardWork() {}
    // A new transform (the caller's) placing the letter, or null.
    virtual CDudGl* GetLetterTransform(CEleChar* letter);
    virtual void SetGuideKind(int kind);
    virtual void SetAlignment(int alignment);
    virtual int GetCommandId() { return 0; }
    virtual void MoveLettering(CPointD offset);
    virtual bool ApplyLetteringParams(double height, double widthRatio, double letterSpacing,
                                      double lineSpacing, double angle, int setAngle);

    // ---- Per-letter edits ----
    // The guide the origin-point edit measures a row against (the line shapes' guide, the object
    // shapes' main path); null by default.
    virtual CElement* GetEditGuide();
    // The path the object shapes lay their letters along (a closed one wraps the origin-point
    // edit); null for the other shapes.
    virtual CPly* GetMainPath() { return nullptr; }
    // Ends a pending per-letter edit without committing it: the letters it holds belong to the
    // working copy that is about to go. Every shape's destructor runs it before its own work.
    void CancelLetterEdit();

    // ---- Helpers of the shapes ----
    // A clone of the old lettering, or null.
    CEleCharGrp* CloneOldLettering();
    // The clones of the selected letters' four handles, stretch and rotate held 9.8 pixels off.
    void RefreshHandles();
    // Every letter refreshed from its glyph and its boxes recomputed.
    void UpdateLetterBoxes();
    // The letter list rebuilt from the working copy (the old list deleted).
    void RebuildLetterList();
    // The letter list deleted (not its letters) and cleared.
    void ForgetLetterList();
    // The row of the working copy holding the letter, or null.
    CEleRow* FindRowOfLetter(CEleChar* letter);
    // The letter's row and the x extent of its frame; null without a row.
    CEleRow* GetLetterRowExtent(CEleChar* letter, double* left, double* right);
    // The rows of the working copy in order (one for a row, the member rows of a paragraph).
    int GetRows(CEleRow** rows, int max);
    // Places the letter's pieces and outline from its glyph through gl (the shape's own transform
    // for the letter when null) followed by the glyph's own transform. With hang the glyph's
    // vertical offset is raised by the letter's hang offset (m_dEditValueB) for the moment; with
    // stretch the height is scaled by its vertical stretch (m_dEditFactor), both read after the
    // transform was made. gl is left as it was. False, nothing placed, without a glyph or a
    // transform.
    bool PlaceLetterThrough(CEleChar* letter, CDudGl* gl, bool hang, bool stretch);
    // Knot i of target = gl applied to knot i of source (the target itself when null).
    static void PlaceKnotsThrough(CElement* target, CElement* source, const CDudGl& gl);

    // ---- Row layout ----
    // A new straight guide of count knots from start to end (a CCurve when curved, else a CPly);
    // null for fewer than two knots.
    static CPly* MakeStraightGuide(CPointD start, CPointD end, int count, bool curved);
    // Natural spacing of the working copy's rows (only the first when asked).
    void RespaceRows(bool firstOnly);
    // Natural spacing of one row: letters (width W) W/2 + G/2 apart, less their kerning when
    // kerning is on; a blank adds blankWidth + G. The row keeps its left edge.
    static void RespaceRow(CEleRow* row, bool kerningOn, double blankWidth, double letterSpacing);
    // Spreads the row's letters over the whole length of the guide points (closed when the guide
    // has kind bit 0x0008); a single letter goes to the middle of the frame.
    static void FitRowToGuide(CEleRow* row, const CDudGl& transform, double blankWidth, bool kerningOn,
                              CPly* guide);

    // ---- Bars and menus ----
    // The stitch tool bar's lettering values against the working copy: 0 the same, 1 they
    // differed and OK re-laid the lettering with them, 2 Cancel (the bar takes the lettering's).
    int CheckBarParams();
    void PushParamsToBar();
    // Kerning on or off after message IDS_ASK_RELAYOUT_LETTERING: true when the lettering was laid out again.
    bool SetKerning(bool on);
    // Presses ID_OPTION_KERNING_ON (kerning on) or ID_OPTION_KERNING_OFF on the option bar.
    void ShowKerningButton(bool on);
    static void FillCommandMenuTexts(CMenu* menu);

    CDudList* letterList;      // owned; entries are the working copy's letters
    int alignment;             // -1..2, initially -1
    CEleCharGrp* oldLettering; // the document's; out of the element list while running
    CCmd* knotDragCmd;         // the view's handle command while a guide knot is dragged
    CEleCharGrp* workingCopy;  // owned (not when built on a lettering)
    BYTE unchanged;            // 1 until the first change
    CDudList* handleList;      // owned with its clones; null without a selected letter
    CCmd5Font* letterEdit;     // owned: the per-letter edit while a handle is dragged
    int guideKind;             // 0..3
    BYTE kerningChoice;        // 1 on, 0 off
    BYTE builtOnLettering;     // 1 for the lettering constructor
    int dragMode;              // 10 while the whole lettering is dragged
    HCURSOR hoverCursor;       // chosen by the last handle hit test
    HCURSOR savedCursor;       // current when the command was made
    CElement* dragFeedback;    // owned
    CPointD dragStart;

protected:
    // Lays the letters out again after a popup change and refreshes the handles.
    void relayout();
    // The element the document shows in the lettering's place while the command runs: the
    // selection's first member.
    virtual CElement* GetShownElement();
    // Puts the old lettering back (selected, its letters deselected) in place of the shown
    // element when that is in the element list, else appended; the old lettering is then
    // forgotten.
    void restoreOldLettering();
    // The letter under the design point (4 pixels), or null.
    CEleChar* letterAt(CPointD p);
    void selectOnRelease(UINT flags, CEleChar* hit);
    void endWholeDrag();

    // ---- Lettering stitch objects at a finish ----
    struct StitchSwap {
        CStitch* old;
        CStitch* made; // null when it could not be made
    };
    // Every lettering stitch object of the old lettering made again on the working copy; one that
    // cannot be made or would leave the design frame is dropped. The working copy's attached list
    // then holds the new ones.
    std::vector<StitchSwap> remakeLetteringStitches();
    // In the document each old stitch object is replaced by its new one, or removed; the old ones
    // are deleted and the title updated.
    void swapLetteringStitches(const std::vector<StitchSwap>& swaps);
    // The common start of a shape's finish. False when it ended the command with Escape: nothing to
    // finish, nothing changed since a shape of this kind, or a result outside the design frame
    // (the old lettering given back). Otherwise the working copy's characters are rebuilt, its
    // stitch objects made again (*stitches) and the old lettering's fields taken over but the kind
    // word, every letter deselected.
    bool prepareFinish(std::vector<StitchSwap>* stitches);
};
