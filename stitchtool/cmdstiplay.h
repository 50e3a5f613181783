// CCmdStiViewPlay: shows the sewing of the design stitch by stitch. While it is the view's current
// command every stitch object is hidden from the normal rendering and is shown instead, up to a
// play position, through references in the view's feedback list (one CRef per stitch object that
// has points, members of a lettering object each on their own, in sewing order). The position
// moves forward or back by 1, 10 or 100 needle points through the option bar's buttons (held
// buttons repeat every 500 ms), automatically through the play window at five speeds, and the
// status bar shows where it stands. Ending the command gives the view back its display.
//
// One play at a time: the timer procedures and the play window reach the command only through the
// current play command, which the destructor clears. The view's timer 100 belongs to auto-play,
// and the option bar's timer 103 to the held button.
//
// Ownership: the command owns its references (not their targets) and takes them out of the
// feedback list at its end; the stitch list, the view, the option bar and the play window are
// referenced only.
#pragma once

#include "Zuvo/docview/cmd.h"

class CDudList;
class CEleGroup;
class CRef;

class CCmdStiViewPlay : public CCmd3
{
    DECLARE_SERIAL(CCmdStiViewPlay)
public:
    // A command made by its class name: no view, nothing shown.
    CCmdStiViewPlay();
    // Plays the view's document; realistic non-zero plays into the realistic thread image.
    CCmdStiViewPlay(CZuvoView* owner, int realistic);
    ~CCmdStiViewPlay() override;

    // The option bar's play commands (steps, marker, play window) and the view's notice 1230 that
    // another stitch object was selected.
    void OnCommand(LONG_PTR value, UINT id) override;

    // Auto-play for the play window: speed 1 (100 points every 20 ms) to 5 (1 point every 250 ms).
    // -1 without references; 0 otherwise (a speed outside 1..5 starts no timer).
    int StartAutoPlay(int speed);
    int StopAutoPlay();
    // Back to the start with nothing shown and auto-play stopped. 0.
    int Rewind();

    // The needle-point index of the last point shown, over all references; the number of points.
    int GetPosition() const { return m_nPosition; }
    int GetTotal() const { return m_nTotal; }
    // The references in sewing order (null when there is nothing to play).
    CDudList* GetReferences() const { return m_pRefs; }
    // The auto-play timer's id, 0 while auto-play is off.
    UINT_PTR GetAutoPlayTimer() const { return m_nTimer; }

    // The play now running (null when none).
    static CCmdStiViewPlay* GetCurrent();
    // The procedure that subclasses the option bar's window to repeat held buttons.
    static LRESULT CALLBACK PlayBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void buildReferences();
    // Shows the references up to the position: every reference before it in full, the one that
    // holds it up to it, the rest hidden.
    void updateReferences();
    // A new group of clones of the references that show the points a to b (a <= b) over the whole
    // design; null when a lies beyond the last point.
    CEleGroup* rangeGroup(int a, int b);
    void forward(int steps);
    void back(int steps);
    // The status text for the range group's last object.
    void showPositionText(CEleGroup* group);
    // Flips the marker bit of the needle point at the position and repaints around it.
    void toggleMarker();
    void togglePlayWindow();
    // Subclasses the main frame's option bar (checking its play-window button), and gives it back
    // its own procedure.
    void attachOptionBar();
    void detachOptionBar();

    CDudList* m_pStitches; // the document's stitch-object list, not owned
    CDudList* m_pRefs;     // owned, with its references
    WORD m_wSavedStyle;
    WORD m_wSavedDisplay;
    UINT_PTR m_nTimer;
    int m_nTotal;
    int m_nPosition;
};
