// Guide-line editing of a finished radial or lettering radial stitch object.
//  - CCmdStiEditModGLine: the view's command. It takes the one selected stitch object (or the one
//    the view's next and previous stitch buttons bring, command 1230) and owns the editor that
//    suits it, to which it forwards the view's events.
//  - CCmdStiGuideLineEditor: what both editors share. The user adds a guide line by pressing on
//    one outline and then on the other (a press away from both starts at the nearer one), drags
//    the ends of guide lines along their outlines, and deletes guide lines (Delete, the popup). The
//    lines edited are working copies; Enter gives them to the stitch object as one undo step and
//    ends the command.
//  - CCmdStiEditModGLine_Radial: a radial stitch object, whose guide lines run from its first
//    source outline (A) to its last (B). Enter replaces it by a regenerated copy in its place.
//  - CCmdStiEditModGLine_FontRadial: a lettering radial stitch object. The guide lines belong to
//    the strikes (pairs of rails) of the lettering's characters; the editor works on one strike at
//    a time, chosen by Home, End and the arrow keys or by a press on another strike. Enter gives
//    the strike the lines and regenerates the characters, keeping their entry and exit points and
//    the members' colours.
//
// Editor steps: 1 idle, 2 a new guide line runs from A and its second end follows the pointer,
// 3 one runs from B and its first end follows, 4 the pointer rests on a guide-line end, 5 that
// end is dragged. End index i names line i / 2 of the working list: its first knot for even i,
// its last for odd i.
//
// Ownership: the front owns its editor; an editor owns its working lines, the line being drawn
// while it is not in the working list, the drag copy and the end marker. The target stitch object,
// its outlines and the strikes belong to the document.
#pragma once

#include "stitchtool/cmdsti.h"

#include <vector>

class CCmdStiEditModGLine_FontRadial;
class CCmdStiEditModGLine_Radial;
class CMenu;
class CStitch_Font;
class CStrike;

class CCmdStiGuideLineEditor : public CCmdSti
{
    DECLARE_DYNAMIC(CCmdStiGuideLineEditor)
public:
    enum Step { kIdle = 1, kFromA = 2, kFromB = 3, kOverEnd = 4, kDragging = 5 };

    CCmdStiGuideLineEditor();
    CCmdStiGuideLineEditor(CZuvoView* owner, CStitch* target);
    // Shows the previous cursor and releases the working state.
    ~CCmdStiGuideLineEditor() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter finishes, Escape cancels the input.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // ID_DELETE_GUIDE_LINE deletes the current guide line, ID_DELETE_ALL_GUIDE_LINES every guide line; any id
    // repaints.
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // The guide-line popup: menu 2320, its sixth popup.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Drops a guide line being drawn (1); otherwise 0.
    short OnCancelInput() override;
    // Refused (0) while a guide line is current, without a target or with nothing changed. Else
    // the lines are sorted and applied (applyGuideLines); on success the view is handed an Escape,
    // which deletes this editor with its front: 1.
    short OnFinish() override;

    // Outlines, working lines, end points, current line and modified cleared; a new hidden end
    // marker on the view's feedback list.
    void ResetState();
    // The outlines and the working lines from the target (the variant's), then the end points,
    // step 1 and the working lines on the feedback list.
    virtual void LoadGuideLines() = 0;
    // The end index within 4 pixels of the point, else -1.
    int FindEndPoint(CPointD p);
    // The end points anew from the working lines, two per line in list order.
    void RebuildEndPoints();
    static void SetMenuTexts(CMenu* menu);
    // A new list (the caller's) of clones of the list's guide lines; empty without a list.
    static CDudList* CloneGuideLines(CDudList* guides);
    // Deletes the working lines, the line being drawn, the drag copy and the marker and empties
    // both feedback lists.
    void ReleaseWorkingState();

    HCURSOR m_hCmdCursor;
    HCURSOR m_hPrevCursor;
    CStitch* m_pTarget;
    CElement* m_pOutlineA;
    CElement* m_pOutlineB;
    CDudList* m_pWorking;
    std::vector<CPointD> m_ends;
    CPointD m_press;
    CPointD m_placed;
    CGuideLine* m_pCurrent;
    CGuideLine* m_pDragCopy;
    int m_nEnd;
    int m_nKnot;
    CElePoint* m_pMarker;
    BYTE m_bModified;

protected:
    // Gives the target the sorted working lines: 1 done (the view is then repainted and ended),
    // anything else refused with nothing changed.
    virtual short applyGuideLines() = 0;
    // The end points, step 1 and the working lines on the feedback list, once the variant has
    // made the working list.
    void showWorkingLines();
    void showMarker(bool on);
    bool currentIsWorking() const;

private:
    void startLine(CElement* outline, double t, bool onA);
    // Places the free end of the line being drawn on the other outline: true when done.
    bool placeNewLineEnd(CPointD p);
    void completeLine();
    void lockAxis(CPointD* p);
};

class CCmdStiEditModGLine_Radial : public CCmdStiGuideLineEditor
{
    DECLARE_DYNAMIC(CCmdStiEditModGLine_Radial)
public:
    CCmdStiEditModGLine_Radial(CZuvoView* owner, CStitch* target);

    // A: the first source, B: the last; the working lines are clones of the target's.
    void LoadGuideLines() override;

protected:
    // A generated copy with the lines replaces the target in its place, selected, as one undo
    // step. Without lines, or when the copy cannot be made or does not generate, nothing changes:
    // beep, 0, the working lines kept.
    short applyGuideLines() override;
};

class CCmdStiEditModGLine_FontRadial : public CCmdStiGuideLineEditor
{
    DECLARE_DYNAMIC(CCmdStiEditModGLine_FontRadial)
public:
    CCmdStiEditModGLine_FontRadial(CZuvoView* owner, CStitch* target);
    // Repaints the whole view.
    ~CCmdStiEditModGLine_FontRadial() override;

    // Press: a press on another strike in step 1 only makes it current (0).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Enter, Escape, and the strike keys Home, End, Left and Up, Right and Down.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;

    // A: the strike's first rail, B: its last; the working lines are the strike's built lines.
    void LoadGuideLines() override;
    // Mode 0 first, 1 last, 2 previous, 3 next strike; step 1. A strike that does not move stays.
    void SelectStrike(int mode);
    CStrike* FindFirstStrike();
    CStrike* FindLastStrike();
    CStrike* FindPreviousStrike();
    CStrike* FindNextStrike();
    // In step 1 the strike under the point, when it is another, becomes current: 1; else 0.
    int SelectStrikeAt(CPointD p);
    // The strike takes the working lines.
    void ApplyGuideLinesToStrike();
    // The strikes of the lettering's characters in order (the groups among each character's
    // members that are strikes); empty without a lettering.
    static std::vector<CStrike*> Strikes(CStitch_Font* target);

    CStrike* m_pStrike;

protected:
    // Checks the lettering and collects the characters' entry and exit points first, then the undo
    // step, the strike's new lines and the regeneration. -1 with nothing changed when the points
    // cannot be collected.
    short applyGuideLines() override;

private:
    // Drops a line being drawn and a drag, hides the marker and shows the current strike's lines.
    void changeStrike();
    // A new list of a point pair per character: the entry point of the member made from its first
    // strike and the exit point of the one made from its last; null when one is missing.
    CDudList* collectEntryExitPoints();
};

class CCmdStiEditModGLine : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditModGLine)
public:
    CCmdStiEditModGLine();
    // Takes the selected stitch object; without a usable one it beeps and stays without an editor.
    explicit CCmdStiEditModGLine(CZuvoView* owner);
    ~CCmdStiEditModGLine() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // 1230: ChangeTarget with the stitch object sent; ID_DELETE_GUIDE_LINE and ID_DELETE_ALL_GUIDE_LINES go
    // to the editor.
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    short OnRButtonDown(UINT flags, int x, int y) override;
    short OnCancelInput() override;
    short OnFinish() override;

    // The one selected stitch object when it is a radial object (a plain or two-line one, with
    // sources and guide lines) or a lettering radial object with a strike; otherwise a beep and
    // false.
    bool SelectTarget();
    // Another stitch object: -1 for none, 0 for the same one or one that cannot be edited, 1 with
    // a new editor.
    short ChangeTarget(CStitch* stitch);

    CCmdStiGuideLineEditor* editor() const;

    CCmdStiEditModGLine_FontRadial* m_pFontEditor;
    CCmdStiEditModGLine_Radial* m_pRadialEditor;
    CStitch* m_pTarget;

private:
    // A radial object with sources and guide lines, or a lettering radial object with a strike.
    static bool isEditableRadial(CStitch* stitch);
    static bool isEditableLettering(CStitch* stitch);
    void makeEditor(CStitch* stitch);
    void deleteEditors();
};
