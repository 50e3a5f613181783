// The automatic radial stitch commands. Radial stitches fill the band between two outlines, the
// rails, with rows that run from one rail to the other; guide lines tie a place on the first rail
// to a place on the second.
//  - CCmdStiAuto_Radial: the base. It takes one or two selected outlines as the rails, proposes
//    two guide lines between two rails, lets the user draw more, drag their ends along the rails
//    and delete them, and on Enter orders them and goes on to the entry and exit points. It makes
//    no stitch object itself.
//  - CCmdStiAuto_Radial_2Lines: one two-line radial object between the rails. In pair mode (the
//    bar's two-lines option) the whole selection is taken as consecutive pairs of outlines: one
//    radial object per pair with its automatic guide lines, and running stitches from the entry
//    point through all pairs to the exit point.
//
// Steps: 0 inert, 1 idle (a click starts or selects a guide line), 2 a guide line started on the
// first rail follows the pointer with its second end, 3 one started on the second rail with its
// first end, 4 the pointer rests on a guide-line end, 5 that end is dragged, 10 and 11 the entry
// and exit points.
//
// Ownership: the command owns its guide-line list with the guide lines (a stitch object gets a
// copy), the group over that list (not the list), the handle marker, the handle array and the
// drag copy; the rails and the source belong to the document. The guide lines and the marker
// stand on the view's feedback list while they are the command's.
#pragma once

#include "stitchtool/cmdstiauto.h"

class CDudList;
class CEleGroup;
class CGuideLine;
class CStitch_Radial_2Lines;

class CCmdStiAuto_Radial : public CCmdStiAuto
{
    DECLARE_SERIAL(CCmdStiAuto_Radial)
public:
    BOOL IsRadialSource() override { return TRUE; }
    // A command without a view (also the one made by its class name) that hands the given value
    // block to a stitch object's TakeSources.
    explicit CCmdStiAuto_Radial(CTBValues* bar = NULL);
    // The launchers' constructor: the rails from the selection and, between two rails, the two
    // proposed guide lines (pair mode leaves the rest to the two-lines command).
    CCmdStiAuto_Radial(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Radial() override;

    // One selected outline is both rails, two are the first and the second rail; none or more
    // than two are refused.
    bool CheckSelection() override;
    // Whether the main frame's bar is the two-line radial's with its two-lines option on (stored
    // in m_bPairMode); -1 without a bar.
    int IsPairMode();
    // Two guide lines between the rails' ends (see the .cpp): a new list, or null when a rail is
    // missing.
    static CDudList* BuildAutoGuideLines(CElement* a, CElement* b);

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Enter finishes, Escape cancels the input; other keys do nothing.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // ID_DELETE_GUIDE_LINE deletes the current guide line, ID_DELETE_ALL_GUIDE_LINES all of them.
    void OnCommand(LONG_PTR value, UINT id) override;
    // Ends a guide line in progress or a drag; with two guide lines or more sorts them and goes on
    // to the entry and exit points; at the entry and exit points creates the stitch object.
    short OnFinish() override;

    // The handle array anew from the guide lines, two ends per line in list order.
    void RebuildHandles();
    // The first guide-line end within 4 pixels of the point, else -1.
    int FindHandle(CPointD p);

    CGuideLine* m_pCurrentGuide; // drawn, dragged or highlighted; owned only while not in the list
    CElement* m_pFirstRail;      // not owned
    CElement* m_pSecondRail;     // the first rail again when one outline is selected; not owned
    CPointD m_fixedEnd;          // the end that stays while a guide line is drawn or dragged
    CPointD m_secondPoint;       // the place found on the other rail for the moving end
    HCURSOR m_hHandleCursor;
    HCURSOR m_hPrevCursor;
    CEleGroup* m_pGuideGroup; // over the guide-line list, to map a handle to its guide line
    CGuideLine* m_pDragCopy;  // shown while an end is dragged; owned
    CPointD* m_pHandles;      // the guide lines' ends: line k has handles 2k and 2k + 1
    int m_nHoveredHandle;     // -1: none
    int m_nDraggedEnd;        // 0 or 1
    CElePoint* m_pHandleMarker;
    int m_nHandleCount;
    CDudList* m_pGuideLines; // the guide lines; owned with them
    UINT m_bPairMode;

protected:
    // The guide line's end on the element at parameter t: the fixed end, anchor and a new current
    // guide line from that point to itself, shown as feedback; step 2 (first rail) or 3.
    void startGuideLine(CElement* rail, double t, bool onFirst);
    // Adds the finished current guide line to the list.
    void completeGuideLine();
    // The guide line's other end moves onto the rail at the point, by a pick or by the crossing of
    // its segment; true when it found a place (m_secondPoint and *param set).
    bool placeEnd(CElement* rail, CGuideLine* guide, int end, CPointD p, double* param);
    void showMarker(bool on);
    // Deletes every guide line of the list (the list stays) and takes them off the feedback.
    void deleteAllGuideLines();
    double pickRadius();
};

class CCmdStiAuto_Radial_2Lines : public CCmdStiAuto_Radial
{
    DECLARE_SERIAL(CCmdStiAuto_Radial_2Lines)
public:
    CCmdStiAuto_Radial_2Lines();
    // The radial constructor; in pair mode the selection's members become the pair list and the
    // command goes straight to the entry and exit points (no source without an even count).
    CCmdStiAuto_Radial_2Lines(CZuvoView* owner, CTBStitch* bar);
    ~CCmdStiAuto_Radial_2Lines() override;

    // The guide-line popup (menu 2320, its sixth popup).
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Escape discards a guide line in progress (1); otherwise 0.
    short OnCancelInput() override;
    // The create step: one object between the rails, or in pair mode the whole batch.
    short OnStart() override;

    // The pair list anew from the selection (also the source).
    void TakeSelectedPairs();
    bool HasEvenPairList();
    // The pair mode's batch: one radial object per pair with the running stitches between them,
    // as one undo step. 1 when added, else -1.
    int CreatePairStitches();
    // The radial objects and running stitches of the pairs (a new list), or null.
    CDudList* BuildPairStitches();
    // A generated two-line radial object over the pair (its attached list) with the given guide
    // lines or, for none, the automatic ones; null when the pair is no pair or does not generate.
    // The pair list is taken over either way.
    CStitch_Radial_2Lines* NewPairStitch(CDudList* pair, const CPointD* entry, const CPointD* exit,
                                         CDudList* guides, bool trim);
    static void SetGuidePopupTexts(CMenu* menu);

    CDudList* m_pPairList; // pair mode: the selection's members; the elements not owned

protected:
    // Puts the handle marker and the guide lines back on the view's feedback list.
    void showGuideLines();
};
