// CCmdStiEditChgNumSize: changes how many stitches the selected stitch objects have, or how large
// they are, without drawing them again. While it runs the main frame shows the number-and-size bar
// (group ID_STITCH_GROUP_CHANGE) in place of the stitch parameter bar: by count (type
// ID_STITCH_CHANGE_COUNT), by size (ID_STITCH_CHANGE_SIZE) or by fill and radial percentages
// (ID_STITCH_CHANGE_FAMILIES). The command keeps a target (the stitch objects to change), fills the bar with
// the target's values, and applies the bar's values on Enter, the popup's finish item or Enter in a number
// field of the bar; it stays current afterwards with the changed objects as its target.
//
// An object whose source outlines are still attached is generated again after its spacing value
// was scaled; a manual object, or one without sources, keeps its needle points and has its zig-zag
// column runs re-spaced. Every apply that changes anything records one undo step first; a
// percentage that is not positive is refused with a beep, nothing changed and no undo step.
//
// Ownership: a target group made by the command is its own (deleting it never deletes the
// members); a single target object, and every member, belongs to the document.
#pragma once

#include "stitchtool/cmdsti.h"

class CDudList;
class CEleGroup;
class CMainFrame;
class CStitch;
class CDudGl;
struct EngObject;

class CCmdStiEditChgNumSize : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChgNumSize)
public:
    // A command made by its class name: no view, no target.
    CCmdStiEditChgNumSize();
    // Stitch mode with view flags word 11; takes the selected editable stitch objects as its
    // target and, with a target, shows the number-and-size bar filled with their values.
    explicit CCmdStiEditChgNumSize(CZuvoView* owner);
    // Empties its own group, shows the stitch parameter bar of before again, leaves stitch mode.
    ~CCmdStiEditChgNumSize() override;

    // The target from the document's selected stitch objects (those that cannot be edited are
    // dropped and deselected): true with a target. Without any: a beep, prompt IDS_PROMPT_NO_STITCH_OBJECTS
    // (nothing selected) or IDS_PROMPT_NOT_EDITABLE (nothing editable), false.
    bool TakeSelection();
    // Removes and deselects every stitch object of the list that cannot be edited; 1.
    int DropUneditable(CDudList* list);
    // Remembers the frame's current stitch bar and shows the count bar instead; nothing without a
    // current bar.
    void ShowNumSizeBar();
    // Writes the target's values into the frame's current bar by its type: the stitch count, the
    // width and height, or the percentages, each percentage 100.
    void ShowCurrentValues() override;
    // The object as the new target (its selection untouched): 1, or -1 when it cannot be edited
    // (no target then).
    short SelectTarget(CElement* object);
    // Shows the remembered stitch parameter bar again while the number-and-size bar is shown.
    void RestoreStitchBar();

    // Picks an editable stitch object of the current layer: Ctrl adds it to the target (once),
    // otherwise it replaces the target (a click beside every object empties it). 0 when Ctrl
    // found nothing, else 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // 1230 (the view selected an adjacent stitch object, the sender) retargets; 1264 with sender
    // 256 (Enter in a bar's number field) finishes.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The stitch-editing popup menu (2340, submenu 1); 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Applies the bar's values by its type and shows the new values: 1; 0 without a current bar.
    short OnFinish() override;

    // Count mode: every target object to the bar's count percentage. 1 when the target was
    // processed, 0 without a target or for a refused percentage.
    int ApplyCount();
    // Size mode: the target scaled by the bar's percentages about its centre. 1 when scaled, 0
    // when no percentage changed, without a target or for a refused percentage.
    int ApplySize();
    // Families mode: fill-family and other objects to the fill percentage, radial objects to the
    // radial percentage; only the changed family is rebuilt. 1 when processed, 0 without a target
    // or for a refused percentage.
    int ApplyFamilies();

    // Scales the object's spacing value(s) by the factor, clamped by family (fill, radial,
    // gradual and cross 0.1 .. 800; line and manual unclamped). 1 when scaled, 0 for motif types
    // and every other class (null included).
    static int ScaleSpacing(CElement* object, double factor);
    // Re-spaces the object's needle points with the step factors (scale factors sx, sy already
    // applied), its leading underlay run separately and kept in front. 1 when replaced, else 0
    // (the object unchanged).
    int RespaceStitchObject(CStitch* object, double step, double altStep, double sx, double sy);
    // Each manual object of the list scaled about (cx, cy) by (sx, sy) and re-spaced, replaced by
    // the result in the document and selected. 0, or -1 for an empty list. An object that cannot
    // be converted stays as it is.
    int ResizeManualStitches(CDudList* list, double cx, double cy, double sx, double sy);
    // Applies the transform to the document's selection without the manual objects
    // (deselected meanwhile) and without an undo step of its own. 0, or -1 for an empty list.
    int TransformOthers(CDudList* others, CDudList* manual, CDudGl* transform);

    CElement* m_pTarget;  // null, one stitch object, or the command's own CEleGroup of them
    CMainFrame* m_pFrame; // the main frame, taken at construction
    int m_nSavedGroupId;  // the stitch bar's group before the command (0 for none)
    int m_nSavedTypeId;   // its type (0 for none)
};

// Scales every stitch path of the engine object about (cx, cy) by (sx, sy) (engine units) and
// re-spaces its columns to the density they had: the result of the re-spacing, 1 when a path was
// re-spaced.
int respaceScaleEngineObject(EngObject* object, double cx, double cy, double sx, double sy);
