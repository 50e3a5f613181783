// The motif editor's list pane: a column of 85 x 85 pixel thumbnails with hover, press and current
// states, a tooltip, a vertical scroll bar and a right-button menu.
//
// CMotEditListBaseWnd draws, scrolls and follows the mouse; everything about its items (what they
// are, how a tile shows one, its tip, its menu, freeing them) is left to five virtual operations.
// CMotEditListWnd is the list of open motifs: its items are MotifDoc pointers, owned by the
// window; its menu (resource 2240) deletes a motif's file (2243), saves a motif under a new name
// (2245) and closes all motifs (2246).
//
// Messages (editors/motif/moteditwnd.h): to the dialog's design window, 1125 (kMotMsgSetMotif:
// wParam 0, lParam the new current item or 0) whenever the current item changes through the list.
// Received: 1134 (kMotMsgRender: redraw the tiles).
//
// Scroll positions are 32-bit: they are set on the bar and read back from it (SIF_TRACKPOS), never
// carried in a message's 16-bit word.
#pragma once

#include <windows.h>

#include "platform/mfc/afxtempl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"

class MotifDoc;

// The commands of the list's menu (IDR_EDITOR_MENU).
enum : int {
    kMotListDeleteFile = 2243,
    kMotListSaveAs = 2245,
    kMotListCloseAll = 2246, // also sent by the dialog before it closes or opens another folder
};

class CMotEditListBaseWnd : public CWnd
{
public:
    CMotEditListBaseWnd();
    ~CMotEditListBaseWnd() override;

    // The tile of one item into the 85 x 85 tile context: background and state frames.
    virtual void DrawTile(void* item, HDC dc, int width, int height, BOOL selected, BOOL pressed, BOOL hot);
    // The right-button menu for the entry at index (-1: none): loads it into menu and gives the
    // sub-menu to show. Non-zero when there is one; the base has none.
    virtual int BuildMenu(int index, CMenu* menu, CMenu** sub);
    // The tooltip's text for the entry at index; an empty text leaves the tip as it is.
    virtual void GetTipText(CString& out, int index);
    // Frees every item and empties the entries; the base owns no items.
    virtual void DeleteAll();
    // Takes the entry at index out (the item itself is left to the subclass) and keeps the
    // current entry and the scroll offset in step; nothing for an index outside the entries.
    virtual void RemoveItem(int index);

    // Draws every tile into the back buffer and invalidates the window.
    void Redraw(int pressed, int hot);
    // Shows or hides the scroll bar for the column and sets the scroll offset (position, or -1
    // to keep its distance from the column's end), then redraws.
    void Layout(int position);
    // The entry whose picture holds the client point, or -1.
    int HitTest(CPoint point) const;

    int GetCount() const { return (int)m_entries.GetSize(); }
    void* GetItem(int i) const { return i >= 0 && i < GetCount() ? m_entries[i] : NULL; }
    // Appends an item (the subclass decides who owns it); no redraw.
    void AddItem(void* item) { m_entries.Add(item); }
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int i) { m_nCurrent = i; }
    int GetScroll() const { return m_nScroll; }
    int GetMenuIndex() const { return m_nMenuIndex; }
    void SetMenuIndex(int i) { m_nMenuIndex = i; }
    BOOL ScrollBarShown() const { return m_bBarShown; }
    CScrollBar* GetScrollBar() const { return m_pBar; }
    HBITMAP GetBackBuffer() const { return m_hBack; }
    // The tooltip's current text.
    CString GetToolTipText() const;
    // Forgets the tile whose tip was set last, so that the next hover sets the tip again (the
    // design window does so when another motif is shown).
    void ResetHover() { m_nHovered = -1; }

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
    afx_msg LRESULT OnRedrawMessage(WPARAM, LPARAM);

protected:
    int usableWidth() const;
    // The scroll handling for a code and a full 32-bit position (SB_THUMBPOSITION, SB_THUMBTRACK).
    void scrollBy(UINT code, long long position);
    // The dialog's design window (the window named "DesignWnd" in the dialog's work pane), or
    // null.
    CWnd* designWindow() const;
    // Sends 1125 with the item to the design window.
    void sendCurrent(void* item);

    CArray<void*, void*> m_entries;
    int m_nCurrent;
    int m_nHovered;
    CToolTipCtrl m_tip;
    CScrollBar* m_pBar;
    HBITMAP m_hBack;
    HBITMAP m_hTile;
    int m_bBarShown;
    int m_nScroll;
    int m_nMenuIndex;
    int m_nPressed;

    DECLARE_MESSAGE_MAP()
};

class CMotEditListWnd : public CMotEditListBaseWnd
{
public:
    CMotEditListWnd() = default;
    ~CMotEditListWnd() override;

    void DrawTile(void* item, HDC dc, int width, int height, BOOL selected, BOOL pressed, BOOL hot) override;
    int BuildMenu(int index, CMenu* menu, CMenu** sub) override;
    void GetTipText(CString& out, int index) override;
    void DeleteAll() override;
    // The base removal, then the motif is deleted (no question, even when it is modified).
    void RemoveItem(int index) override;

    MotifDoc* GetMotif(int i) const { return (MotifDoc*)GetItem(i); }
    // Appends a motif; the window owns it from here. No redraw.
    void AddMotif(MotifDoc* doc) { AddItem(doc); }

    afx_msg void OnDeleteFile();
    afx_msg void OnSaveAs();
    afx_msg void OnCloseAll();

    DECLARE_MESSAGE_MAP()
};
