// CCmdSti_RadialFreeHand_DrawRelEle: the rail drawer of the free-hand radial command. The user
// draws two rails at once by clicking alternately a point of the first rail and the matching point
// of the second. Each rail is a compound of straight pieces (CPly) and curved pieces (CCurve
// through its knots, or with its knots as control points); the popup switches the kind of the
// next piece per rail. After each completed pair a thin connector joins the pair's points. Enter
// hands both rails to the free-hand command, which owns this drawer and forwards the view's events
// to it; the drawer is never a view command of its own.
//
// Phases: 0 nothing drawn; 2 the first rail has its first point, the next click starts the second;
// 1 the next click extends the first rail; 3 the next click extends the second; 4 finished.
// Every rail carries one trailing knot after its clicked points: it follows the pointer while that
// rail is the next to be clicked and otherwise repeats the rail's last point.
//
// Ownership: the drawer owns the rubber line, the connectors and both rails; in phase 4 the rails
// are the taker's (GetFirstRail, GetSecondRail) and survive the drawer.
#pragma once

#include "stitchtool/cmdsti.h"

class CCompound;
class CCurve;
class CMenu;
class CPly;

class CCmdSti_RadialFreeHand_DrawRelEle : public CCmdStiDrawer
{
    DECLARE_SERIAL(CCmdSti_RadialFreeHand_DrawRelEle)
public:
    enum Phase { kNothingDrawn = 0, kNextOnFirst = 1, kSecondToStart = 2, kNextOnSecond = 3, kFinished = 4 };

    CCmdSti_RadialFreeHand_DrawRelEle();
    explicit CCmdSti_RadialFreeHand_DrawRelEle(CZuvoView* owner);
    ~CCmdSti_RadialFreeHand_DrawRelEle() override;

    // New empty rails, straight pieces through their knots on both, phase 0.
    void Init();
    // The connectors, the rubber line and both rails deleted; the piece pointers cleared.
    void DeleteAll();

    CCompound* GetFirstRail() const { return m_pFirstRail; }
    CCompound* GetSecondRail() const { return m_pSecondRail; }
    int GetPhase() const { return m_nPhase; }
    CDudList* GetConnectors() const { return m_pConnectors; }
    CPly* GetRubberLine() const { return m_pRubberLine; }

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnLButtonUp(UINT, CPointD) override { return 1; }
    // 1227: the rail the next click extends takes the view's current colour. ID_RAIL_PASS_POINT_ON and
    // ID_RAIL_PASS_POINT_OFF set and clear that rail's pass-point option, ID_RAIL_TOGGLE_CURVED switches it
    // between straight and curved.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The rails' popup (menu 2320, its third popup) with the options of the rail the next click
    // extends.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Everything drawn is deleted and drawing starts again. 1.
    short OnCancelInput() override;
    // 1 with both rails trimmed to their clicked points, a last first-rail point without partner
    // dropped (phase 4); 0 when a rail has fewer than two clicked points: drawing starts again.
    short OnFinish() override;

    // The popup's texts and the pass-point and straight/curved items as the options stand.
    static void SetPopupTexts(CMenu* menu, BYTE passPoint, BYTE polyline);

private:
    // Per rail: the rail, its last piece (straight or curved), its options as they are and as
    // they were at the last click, and its last clicked point.
    struct Rail {
        CCompound** rail;
        CPly** line;
        CCurve** curve;
        BYTE* passPoint;
        BYTE* prevPassPoint;
        BYTE* polyline;
        BYTE* prevPolyline;
        CPointD* last;
    };
    Rail railAt(bool first);
    // The rail the next click extends: the first in phases 0 and 1.
    bool nextIsFirst() const { return m_nPhase == kNothingDrawn || m_nPhase == kNextOnFirst; }

    void startPiece(const Rail& r, CPointD p);
    void addPoint(const Rail& r, CPointD p);
    // Takes the trailing knot off the rail's last piece, dropping a piece left with one knot.
    static void trimLastPiece(CCompound* rail, CPly* piece);
    int addConnector();
    // The connectors and the rubber line deleted; the rails stay.
    void deleteConnectors();
    void showFeedback();
    void moveTrailingKnot(bool first, CPointD p);

    int m_nPhase;
    CDudList* m_pConnectors;
    CPly* m_pRubberLine;
    CCompound* m_pFirstRail;
    CCompound* m_pSecondRail;
    CCurve* m_pFirstCurve;
    CCurve* m_pSecondCurve;
    CPly* m_pFirstLine;
    CPly* m_pSecondLine;
    BYTE m_bFirstPassPoint, m_bFirstPrevPassPoint;
    BYTE m_bSecondPassPoint, m_bSecondPrevPassPoint;
    BYTE m_bFirstPolyline, m_bFirstPrevPolyline;
    BYTE m_bSecondPolyline, m_bSecondPrevPolyline;
    CPointD m_firstLast;
    CPointD m_secondLast;
};
