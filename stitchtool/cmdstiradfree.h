// CCmdSti_RadialFreeHand: radial stitching without selected outlines. The user draws two rails
// free-hand, edits the guide lines proposed between them, places the entry and exit points and
// presses Enter: both rails become outlines of the design and a two-line radial stitch object
// (CStitch_Radial_2Lines) is made between them, as one undo step. Then the command starts over
// for the next object; it stays current until another tool is picked.
//
// Phases: 0 drawing the rails (the rail drawer gets the view's events), 1 editing the guide lines
// (the guide-line editor gets them), 2 the next click places the entry point, 3 the exit point.
// Enter (or a double click in phases 0 and 1) moves on; in phases 2 and 3 it creates the object.
//
// While the command lives the main frame shows the two-line radial bar under the free-hand type
// (ID_STITCH_RADIAL_FREE_HAND); the new objects take their parameters from it. Deleting the command brings
// back the bar shown before, unless the user picked another stitch type meanwhile.
//
// Ownership: the command owns its rail drawer and guide-line editor, the rails from the end of
// phase 0 and the guide-line list from the end of phase 1 until a create step hands them to the
// document and the new stitch object. `anchor` borrows the rail drawer's anchor point.
#pragma once

#include "elements/elepoint.h"
#include "stitches/stitchsources.h"
#include "stitchtool/cmdsti.h"

class CCompound;
class CCmdSti_RadialFreeHand_DrawRelEle;
class CCmdSti_RadialFreeHand_ProcGLine;

class CCmdSti_RadialFreeHand : public CCmdSti, public CStitchSources
{
    DECLARE_SERIAL(CCmdSti_RadialFreeHand)
public:
    enum Phase { kRails = 0, kGuideLines = 1, kPlaceEntry = 2, kPlaceExit = 3 };

    // A command made by its class name: markers only, no view and no sub-command.
    CCmdSti_RadialFreeHand();
    // Stitch mode, the free-hand bar, and a rail drawer ready for the first click.
    explicit CCmdSti_RadialFreeHand(CZuvoView* owner);
    ~CCmdSti_RadialFreeHand() override;

    // Remembers the stitch bar shown now and shows the free-hand radial bar and its options.
    void SaveAndShowBar();
    // The remembered bar again, while the main frame still shows the free-hand bar.
    void RestoreBar();
    // Phase 0 with a new rail drawer; rails and guide lines are forgotten (they are owned
    // elsewhere or gone by then).
    void Restart();
    // The entry point where the design's stitching ends (the design start without stitch
    // objects), the exit point at the second rail's end.
    void InitEntryExitPoints();

    short OnLButtonDown(UINT flags, CPointD p) override;
    // Finishes phases 0 and 1; nothing in phases 2 and 3. 1.
    short OnLButtonDblClk(UINT flags, int x, int y) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter finishes, Escape cancels the input of the phase.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    short OnRButtonDown(UINT flags, int x, int y) override;
    void OnBackspace() override {}
    short OnCancelStep() override { return 1; }
    // Phase 0: the rails start again; phase 1: the proposed guide lines come back. 1.
    short OnCancelInput() override;
    // 0 when Enter in phase 0 found too few points, or when the stitch bar no longer shows the
    // free-hand radial type in phases 2 and 3; else 1.
    short OnFinish() override;
    // The create step: 1 when the object was added, -1 when it could not be made (its rails stay
    // in the design), 0 when refused before anything changed.
    short OnStart() override;
    void ShowStepPrompt() override {}

    int GetPhase() const { return m_nPhase; }
    CCmdSti_RadialFreeHand_DrawRelEle* GetRailDrawer() const { return m_pRailDrawer; }
    CCmdSti_RadialFreeHand_ProcGLine* GetGuideLineEditor() const { return m_pGuideEditor; }
    CCompound* GetFirstRail() const { return m_pFirstRail; }
    CCompound* GetSecondRail() const { return m_pSecondRail; }
    CDudList* GetGuideLines() const { return m_pGuideLines; }

    // The main frame's stitch bar values, which the new object reads; null without a frame.
    CTBValues* GetParamBar() override;
    BOOL IsRadialSource() override { return TRUE; }

    CElement* m_pSelection;  // during the create step: the selection group of the two rails
    CDudList* m_pGuideLines; // from the end of phase 1 until the stitch object takes it

private:
    // Whether the main frame's stitch bar is a two-line radial bar the new object can read.
    bool barReady();
    void deleteRails();

    int m_nSavedGroup;
    int m_nSavedType;
    CCmdSti_RadialFreeHand_DrawRelEle* m_pRailDrawer;
    CCmdSti_RadialFreeHand_ProcGLine* m_pGuideEditor;
    int m_nPhase;
    CCompound* m_pFirstRail;
    CCompound* m_pSecondRail;
};
