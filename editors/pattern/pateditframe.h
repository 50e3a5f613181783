// CPatEditFrameWnd: the right-hand part of the Pattern Editor dialog. It frames the canvas with a
// ruler along the top and the left edge, a scroll bar along the right and the bottom edge and six
// small buttons: shift the needles up and down (beside the vertical bar), left and right (beside
// the horizontal bar), rulers on and off, and lock. It turns scroll-bar movement into the
// pattern's scroll position, keeps the rulers in step with the canvas and hands the pointer
// position text to the dialog. While no pattern is shown it is a plain face-coloured area.
//
// Messages: 1125 (wParam list index, lParam the pattern or null), 1126 (scroll set-up from the
// canvas: wParam content height << 16 | width, lParam scroll y << 16 | x, in pixels), 1131 (the
// canvas's pointer text, passed on to the dialog). Scroll positions are read as 32-bit values.
//
// Ownership: the canvas, the rulers and the scroll bars are the frame's; the pattern is only
// referenced. The rulers-shown flag is program-wide and outlives the editor.
#pragma once

#include <windows.h>

#include "editors/pattern/pateditpattern.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

class CPatEditDesignWnd;
class CRulerBar;

enum : int {
    kPatFrameLeft = 101,
    kPatFrameRight = 102,
    kPatFrameUp = 103,
    kPatFrameDown = 104,
    kPatFrameRulers = 105,
    kPatFrameLock = 106,
    kPatFrameCanvasId = 0xE900, // the canvas's control id inside the frame
    kPatOverviewId = 1576,      // the dialog's overview pane
    kPatFrameId = 1579,         // the dialog's design frame
};

// One step of a scroll bar of an editor frame: lines of 10 pixels, pages of the bar's page, the
// thumb at its 32-bit position; held to the bar's range less its page and set. The new position.
long long patScrollBarStep(CScrollBar* bar, UINT code, UINT thumb);

// The canvas in the design frame beside a pane of the editor's dialog (its sibling 1579), or null.
CPatEditDesignWnd* patDialogCanvas(HWND pane);

class CPatEditFrameWnd : public CWnd
{
public:
    CPatEditFrameWnd();
    ~CPatEditFrameWnd() override;

    // The canvas the frame made at creation (null before).
    CPatEditDesignWnd* GetCanvas() const { return m_pCanvas; }
    CRulerBar* GetHorizontalRuler() const { return m_pHRuler; }
    CRulerBar* GetVerticalRuler() const { return m_pVRuler; }
    CScrollBar* GetHorizontalBar() const { return m_pHBar; }
    CScrollBar* GetVerticalBar() const { return m_pVBar; }
    CButton* GetButton(int id);
    PatEditPattern* GetPattern() const { return m_pPattern; }
    // The program-wide rulers-shown flag (1 at start).
    static int RulersShown();
    static void SetRulersShown(int shown);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnSetPattern(WPARAM index, LPARAM pattern);
    afx_msg LRESULT OnScrollRange(WPARAM content, LPARAM scroll);
    afx_msg LRESULT OnStatus(WPARAM text, LPARAM other);

protected:
    void layout();
    void showChildren(BOOL show);
    // The scroll bars and rulers from the stored content size and scroll position.
    void setUpScroll();
    void scroll(int bar, UINT code, UINT thumb);
    void redrawRulers();
    void onButton(int id);

    CPatEditDesignWnd* m_pCanvas;
    CRulerBar* m_pHRuler;
    CRulerBar* m_pVRuler;
    CScrollBar* m_pVBar;
    CScrollBar* m_pHBar;
    CButton m_up, m_down, m_rulers, m_left, m_right, m_lock;
    CToolTipCtrl m_tips;
    int m_nContentW, m_nContentH;
    int m_nScrollX, m_nScrollY;
    PatEditPattern* m_pPattern;
    HICON m_hArrowIcon;
    HICON m_hToggleIcon;

    DECLARE_MESSAGE_MAP()
};
