// CCmdSti_RadialFreeHand_ProcGLine: the guide-line editor of the free-hand radial command. It
// receives the two rails the user drew, proposes one guide line per pair of clicked rail points,
// and lets the user draw more guide lines, drag their ends along the rails and delete them. On
// Enter it makes sure there are at least two guide lines and leaves its list to the free-hand
// command, which owns the editor and forwards the view's events to it.
//
// A guide line's first end (knot 0) lies on the first rail and its second end (knot 1) on the
// second; each end carries its parameter on its rail (the compound parameter: the knot index
// counted over the whole rail). A guide line being drawn has the parameter of its open end unset
// (-1). Ends are addressed by one index: 2k for the first end of the k-th guide line, 2k + 1 for
// its second end.
//
// Phases: 0 idle; 1 a new guide line is being drawn (the list's last entry); 2 a guide-line end is
// being dragged; 3 a guide line is selected; 4 finished.
//
// Ownership: the rails are the free-hand command's. The editor owns its list with its guide lines
// and the drag copy; in phase 4 the list is the taker's (GetGuideLines) and survives the editor.
#pragma once

#include "elements/elepoint.h"
#include "stitchtool/cmdsti.h"

#include <vector>

class CGuideLine;
class CMenu;

class CCmdSti_RadialFreeHand_ProcGLine : public CCmdStiDrawer
{
    DECLARE_SERIAL(CCmdSti_RadialFreeHand_ProcGLine)
public:
    enum Phase { kIdle = 0, kDrawing = 1, kDragging = 2, kSelected = 3, kFinished = 4 };

    CCmdSti_RadialFreeHand_ProcGLine();
    explicit CCmdSti_RadialFreeHand_ProcGLine(CZuvoView* owner);
    ~CCmdSti_RadialFreeHand_ProcGLine() override;

    void SetRails(CElement* first, CElement* second);
    CDudList* GetGuideLines() const { return m_pGuideLines; }
    CGuideLine* GetCurrentGuideLine() const { return m_pCurrent; }
    CGuideLine* GetDragCopy() const { return m_pDragCopy; }
    int GetPhase() const { return m_nPhase; }
    int GetHoveredHandle() const { return m_nHandle; }
    CElePoint& GetHandleMarker() { return m_marker; }

    // One guide line per pair of rail points with equal index, both parameters that index; none
    // (and a developer trace) when the rails have different numbers of points.
    void AutoCreateGLines();
    // The points of a rail at the integer parameters of its pieces, a joint counted once.
    static std::vector<CPointD> RailKnotPoints(CElement* rail);
    // The guide-line end within 4 pixels of the point: the hovered handle becomes its index and
    // the end is answered; (-1, -1) and handle -1 when none.
    CPointD FindHandle(CPointD p);
    // Whether the point lies on the first rail, else on the second, within the pick radius, with
    // the hit rail's parameter.
    BOOL PickRails(CPointD p, double* param, bool* onFirst, bool* onSecond);
    // The distance from the point to the rail with the parameter of the nearest place; -1 (and
    // parameter -1) for a rail without pieces.
    double NearestOnRail(CElement* rail, CPointD p, double* param);
    // The nearer rail with its parameter; the second on a tie.
    void NearestRail(CPointD p, double* param, bool* onFirst, bool* onSecond);
    // The feedback: both rails, the handle marker, the drag copy and every guide line.
    void ShowFeedback();
    // Drops the drag: the guide line keeps its ends.
    void CancelDrag();

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // ID_DELETE_GUIDE_LINE deletes the current guide line, ID_DELETE_ALL_GUIDE_LINES every guide line; any id
    // redraws the feedback.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The guide-line popup (menu 2320, its fourth popup) for the guide line under the pointer.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // The proposed guide lines come back in place of every edit. 1.
    short OnCancelInput() override;
    // Drops the guide line being drawn or the drag, adds the start and end guide lines while
    // fewer than two exist, phase 4. 1.
    short OnFinish() override;

    static void SetPopupTexts(CMenu* menu);

private:
    void repaintElement(CElement* element);
    // Holds x or y at the fixed end's as the view's axis lock says, and tells the view the point.
    void applyAxisLock(CPointD* p);
    CGuideLine* newGuideLine(CPointD a, CPointD b, double firstParam, double secondParam);

    int m_nPhase;
    CElement* m_pFirstRail;
    CElement* m_pSecondRail;
    CDudList* m_pGuideLines;
    CGuideLine* m_pCurrent;
    CGuideLine* m_pDragCopy;
    int m_nHandle;
    CElePoint m_marker;
    HCURSOR m_hHandleCursor;
    HCURSOR m_hPrevCursor;
};
