// CCmdStiEditChangeIOPt: moves the entry points (where sewing begins) and exit points (where it
// ends) of the selected stitch objects. Each editable selected object is shown as a dotted line
// from its entry to its exit point with a marker at each end; a lettering stitch object shows one
// such line per character of its lettering. The user drags markers; Enter generates again, in one
// undo step, every object whose points moved (a lettering through its characters' points). Moves
// not yet applied are dropped when the command ends (Escape) or is cancelled.
//
// Steps: 0 idle, 1 the pointer is over a marker, 2 a marker is dragged.
//
// Markers are numbered over the lines: 2k the entry marker of line k, 2k + 1 its exit marker.
//
// Ownership: the command owns its marker lines, marker points and rubber line (the view's
// feedback list only refers to them); the stitch objects are the document's.
#pragma once

#include "stitchtool/cmdsti.h"

#include <utility>
#include <vector>

class CDudList;
class CElePoint;
class CPly;
class CStitch;

class CCmdStiEditChangeIOPt : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChangeIOPt)
public:
    // One selected stitch object and the range of its marker lines.
    struct Entry {
        CStitch* stitch;
        int first;
        int last;
    };

    CCmdStiEditChangeIOPt();
    // Stitch mode with view flags word 11; markers at once for the stitch objects already selected.
    explicit CCmdStiEditChangeIOPt(CZuvoView* owner);
    // Gives back the cursor, drops the markers and redraws.
    ~CCmdStiEditChangeIOPt() override;

    // Step 0: picks the stitch object under p; step 1: starts dragging the marker. 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Hover test, or the dragged end following p. -1 without selection entries, else 0.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Step 2: the marker and its line take the dragged place. 1.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Enter applies; other keys nothing.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // 1230 (value: the stitch object the view stepped to) selects it; other ids nothing.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The popup (menu 2000, its first popup). 1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // In step 0 the markers come back to the points the objects hold: 1; otherwise 0.
    short OnCancelStep() override;
    // Generates again every object whose points moved, in one undo step; the markers are made
    // again for the new objects. -1 without selection entries, else 1. A drag in progress ends.
    short OnFinish() override;
    short OnStart() override { return 0; }

    // The selected stitch objects that the point editor accepts become the entries (the others are
    // deselected); false, entries unchanged, when none is left.
    bool CollectSelection();
    // Removes from the list, and deselects, the objects whose points cannot be edited.
    static void FilterEditable(CDudList* list);
    // The marker lines and points of the entries, drawn as feedback.
    void BuildMarkers();
    // The stitch object (or null) becomes the only selected one and gets markers: 1, else 0.
    int SelectStitchObject(CStitch* stitch);
    // SelectStitchObject with the first visible stitch object at p.
    int PickStitchObject(CPointD p);
    // The marker within 4 pixels of p (lower lines first, the entry before the exit); -1 for none.
    int HitTestMarker(CPointD p);
    // Drops the entries, marker points and marker lines.
    void ClearMarkers();
    int MarkerLineCount() const;

    Entry* m_pEntries; // selection entries, malloc'd; null when none
    int m_nEntries;
    HCURSOR m_hHandCursor; // over a marker
    HCURSOR m_hPrevCursor; // the idle look
    CDudList* m_pLines;    // two-knot marker lines, owned with their entries; null when none
    CElePoint* m_pMarkers; // 2 per marker line (array new); null when none
    CPly* m_pRubber;       // the dragged line; drawn only while a marker is dragged
    int m_nHitMarker;      // the marker under the pointer, -1 none
    int m_nDraggedEnd;     // 0 the entry (knot 0) is dragged, 1 the exit

private:
    void endDrag();
    void rebuild();
    // Applies one entry; *undone tells whether the undo step is already recorded.
    void applyEntry(const Entry& e, bool* undone);
    void applyLettering(const Entry& e, bool* undone);
};

// The entry and exit point of each character, in character order, of a lettering stitch object
// with exactly one source whose lettering has characters; empty otherwise.
std::vector<std::pair<CPointD, CPointD>> GetLetteringEntryExitPoints(CStitch* stitch);
