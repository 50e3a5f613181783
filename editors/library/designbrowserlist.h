// The tile window of the design-file browser: the browser's folders and design files as a grid of
// 80 x 82 pixel tiles (picture and name label) in 85 x 87 pixel cells, drawn into a back buffer and
// copied to the screen. It keeps the current tile, scrolls by pixels through the browser's scroll
// bar (a child along its right edge), shows a tool tip with the file's measures and carries out
// the browser's file commands: open (2030), delete (2031) and information (2032).
//
// The entries belong to the browser; the window only points at them. Opening a document and
// deleting a file go through replaceable functions so that tests need neither the application's
// documents nor the shell's confirmation.
#pragma once

#include "editors/library/browserentry.h"
#include "editors/library/liblist.h"

class CDocument;

// Opens a design file as a document; the opened document or null. The default is the
// application's OpenDocumentFile.
typedef CDocument* (*BrowserOpenFn)(const char* path);
// Deletes a file with the owner window for the shell's confirmation; 0 when the operation ran.
// The default moves it to the recycle bin through SHFileOperation.
typedef int (*BrowserDeleteFn)(HWND owner, const char* path);
// Install a replacement (null: the default); each returns the previous one.
BrowserOpenFn browserSetOpener(BrowserOpenFn opener);
BrowserDeleteFn browserSetDeleter(BrowserDeleteFn deleter);

class CDesignBrowserListWnd : public CWnd
{
public:
    enum {
        kCellWidth = kLibCellWidth,
        kCellHeight = kLibCellHeight,
        kTileWidth = kLibTileWidth,
        kTileHeight = kLibTileHeight,
        kMargin = 5,
        kTipTextSize = 80, // a tip line is cut to 79 characters and a terminator
    };

    CDesignBrowserListWnd();
    ~CDesignBrowserListWnd() override;

    // The tile index under a client point, or -1 (the gaps left of and above each tile hit none).
    int HitTest(int x, int y) const;
    // Where a tile's picture goes inside the tile (the tile geometry is program-wide).
    static CRect GetImageRect();
    // The scroll range for the tiles and the window's height, the position set.
    void UpdateScrollBar(int position);
    // Draws the visible tiles into the back buffer and repaints.
    void Redraw();
    // Draws one tile into an 80 x 82 DC at its origin.
    void DrawTile(DesignBrowserEntry* entry, CDC* dc, BOOL selected);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Set by the browser after each listing.
    void SetEntries(DesignBrowserEntry* entries, int count);
    int GetCount() const { return m_nCount; }
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int index) { m_nCurrent = index; }
    int GetColumns() const { return m_nColumns; }
    int GetScrollPosition() const { return m_nScrollPos; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    void ResetTipIndex() { m_nTipIndex = -1; }
    // The tool tip's text for a tile (empty for no tile or an unreadable file) and its width.
    CString TipText(int index, int* maxWidth) const;
    DesignBrowserEntry* CurrentEntry() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnOpen();
    afx_msg void OnDelete();
    afx_msg void OnInformation();

protected:
    CScrollBar* scrollBar() const;
    CRect listArea() const; // the client area less the scroll bar's strip
    void newBackBuffer();
    void select(CPoint point);

    int m_nCount;
    DesignBrowserEntry* m_pEntries; // the browser's
    int m_nCurrent;
    int m_nColumns;
    int m_nScrollPos;
    int m_nFirstVisible;
    CBitmap* m_pBackBuffer;
    CToolTipCtrl m_toolTip;
    CPoint m_lastPoint;
    int m_nTipIndex;

    DECLARE_MESSAGE_MAP()
};
