// CPatEditListWnd: the column of thumbnails at the side of the Pattern Editor dialog, one tile per
// open pattern. It owns the open patterns and keeps which one is current; it draws each as a small
// picture with its name, follows the mouse with hover and press states and a tooltip, scrolls
// vertically and tells the dialog when the current pattern changes. Its right-button menu runs the
// list commands (copy, paste, delete file, size, save under a new name, close all; 2241-2246).
//
// Messages to the parent (the dialog): 1125 (wParam the new current index, 0xFFFF when the list
// became empty; lParam the pattern or 0), 1129 (lParam a pattern to save), 1130 (lParam a pattern
// whose caption changed), 1132 (lParam a pattern whose needles changed). To the dialog's canvas:
// 1134 and 1135. Received: 1125 (the low 16 bits of wParam become the current index).
//
// Scroll positions are 32-bit throughout (1600 tiles are about 149,000 pixels): they are set on
// the bar directly and read from it, never carried in a message's 16-bit word.
//
// Ownership: the patterns and the copy buffer are the window's. One list window exists at a time
// (the hover, press and menu state are program-wide).
#pragma once

#include <windows.h>

#include "editors/pattern/pateditpattern.h"
#include "platform/mfc/afxtempl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

enum : int {
    kPatListCopy = 2241,
    kPatListPaste = 2242,
    kPatListDeleteFile = 2243,
    kPatListSize = 2244,
    kPatListSaveAs = 2245,
    kPatListCloseAll = 2246,
};

class CPatEditListWnd : public CWnd
{
    DECLARE_DYNCREATE(CPatEditListWnd)
public:
    CPatEditListWnd();
    ~CPatEditListWnd() override;

    // Appends the pattern (the window owns it from here) and makes it current; with null only
    // brings the current tile into view. Both update the scroll bar and redraw.
    void AppendPattern(PatEditPattern* pattern);
    // Closes entry i, asking first whether to save a modified pattern. 2 when nothing was removed
    // (bad index, Cancel, or the save gave the pattern no file); else the answer (IDYES or IDNO;
    // IDYES when nothing was asked).
    int RemoveEntry(int i);
    void Redraw(int pressed, int hot);
    int HitTest(CPoint point) const;

    int GetCount() const { return (int)m_entries.GetSize(); }
    PatEditPattern* GetPattern(int i) const;
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int i) { m_nCurrent = i; }
    int GetScroll() const { return m_nScroll; }
    void SetScroll(int scroll) { m_nScroll = scroll; }
    // Puts a pattern into the entries without a redraw (the dialog opening a folder); the window
    // owns it from here.
    void AddEntry(PatEditPattern* pattern) { m_entries.Add(pattern); }
    CScrollBar* GetScrollBar() const { return m_pBar; }
    BOOL ScrollBarShown() const;
    PatEditPattern* GetCopyBuffer() const;
    // Replaces the copy buffer (the old one deleted); the window owns the new one.
    static void SetCopyBuffer(PatEditPattern* pattern);
    HBITMAP GetBackBuffer() const { return m_hBack; }
    // The tile under the last right-button press, on which the commands act (-1 none).
    static int MenuIndex();
    static void SetMenuIndex(int i);
    // Menu 2240 with its first sub-menu made ready for the tile under a right-button press (-1
    // none): the items' texts, and the items that cannot act greyed. The caller destroys it; null
    // when the resource library has no such menu.
    static HMENU LoadListMenu(const PatEditPattern* pattern, BOOL haveCopy);
    // The tooltip's current text.
    CString GetTipText() const;

    BOOL PreTranslateMessage(MSG* msg) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnSetCurrent(WPARAM index, LPARAM);

    // The list commands (pateditlist_cmd.cpp).
    afx_msg void OnCopyPattern();
    afx_msg void OnPastePattern();
    afx_msg void OnDeleteFile();
    afx_msg void OnSizePattern();
    afx_msg void OnSaveAs();
    afx_msg void OnCloseAll();

protected:
    int usableWidth() const;
    // Sets the scroll position on the bar and in the window (32-bit), clamped to the bar's range.
    void scrollTo(long long pos, BOOL redraw);
    void showTile(int i);
    void drawTile(HDC dc, PatEditPattern* p, BOOL selected, BOOL pressed, BOOL hot);
    void setTipText(int i);
    LRESULT sendToDialog(UINT message, WPARAM wParam, LPARAM lParam);
    void sendToCanvas(UINT message);
    int indexOf(const PatEditPattern* p) const;
    // The entry at the menu index, or null.
    PatEditPattern* menuPattern() const;

    CArray<PatEditPattern*, PatEditPattern*> m_entries;
    int m_nCurrent;
    int m_nScroll;
    CToolTipCtrl m_tip;
    CScrollBar* m_pBar;
    HBITMAP m_hBack;

    DECLARE_MESSAGE_MAP()
};

// The Size command's dialog: the New Pattern dialog over owner, showing the given measures (mm);
// on IDOK they hold the accepted ones. The new-pattern defaults stay as they were.
int patSizeDialog(HWND owner, double* width, double* height, double* spacing);
// Resizes a pattern to new measures as the Size command does: one undo step, the new measures,
// scroll (0, 0), no element selected and new needle lines from the old ones. 1, or 0 when the
// measures are refused (nothing changed).
int patEditResizePattern(PatEditPattern* p, double width, double height, double spacing);
// Pastes the copy buffer b into p as the Paste command does: one undo step, b's elements cloned
// into p, b's needles added row by row from the bottom up where p has room for them.
void patEditPastePattern(PatEditPattern* p, const PatEditPattern* b);
