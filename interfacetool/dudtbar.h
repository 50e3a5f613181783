// CDudTBar: the tool bar every bar of the program derives from (tool boxes, option bars, colour
// bar, stitch parameter bars and the popups). Over the platform tool bar it adds buttons built
// from one resource bitmap per button, its own press tracking that reports the command released on
// to a notify window (message 1236), button rectangles on a wrapping grid, showing and hiding with
// its frame, creation already docked, the gripper and drop-mark drawing, and a few button-list
// edits driven by the command tables (interfacetool/core/tbartables.h).
//
// CDudTBarPopup: the floating popup that offers the variants of a held tool-box or option button.
// While it shows, a mouse hook and a keyboard hook of the thread hide it on a click outside it or
// on any key; a release on one of its buttons reports the command (1236) and then the button's
// index (1235) to its notify window.
#pragma once

#include "interfacetool/core/tbartables.h"
#include "platform/mfc/afxext.h"
#include "platform/win32/appmessages.h"

class CDudTBar : public CToolBar
{
    DECLARE_DYNAMIC(CDudTBar)
public:
    CDudTBar();
    ~CDudTBar() override;

    // Stores the window when it is a live window: 1; else 0 and the old one stays.
    int SetNotifyWnd(CWnd* window);
    // The notify window, the main window when none is set or it is gone.
    CWnd* GetNotifyWnd() const;
    // The button indexes that hold a variant (copied; a count of 0 clears them).
    void SetVariantPositionArray(int count, const int* positions);
    int GetVariantCount() const { return m_nVariantCount; }
    const int* GetVariantPositions() const { return m_pVariantPositions; }

    // The resource library's bitmap of that id, its 3-D greys mapped to the system colours and
    // sized to the bar's images; null when the library has no such bitmap. The caller owns it.
    HBITMAP LoadBitmapResource(int bitmapId);
    // Keeps the entries whose show byte is non-zero, in order, and rebuilds the buttons from them
    // (RebuildButtons). 0 for a negative count.
    int SetButtonsFiltered(int count, const int* imageIds, const int* commandIds, const BYTE* showBytes,
                           int resourceId, int append);
    // Rebuilds buttons from n entries of image and command ids:
    // - resource 0: every button and image is replaced by n plain buttons of 23 x 23 with 16 x 16
    //   images;
    // - resource 108: the last button takes the first entry (0 when it has that command already);
    // - another resource with the append flag: entry i becomes a new button at variant position i;
    // - another resource without it: the last n images are replaced and the buttons at the variant
    //   positions take the entries' commands.
    // 1 after a complete pass; 0 when a bitmap is missing (the buttons built so far stay), and 0
    // with nothing changed for no entries, more entries than variant positions or fewer images
    // than entries to replace, or a bar without a window.
    int RebuildButtons(int count, const int* imageIds, const int* commandIds, int resourceId, int append);
    // The button's rectangle in client coordinates: the control's own where the bar has
    // separators, else a cell of the grid of equal buttons (the first button's size, as many
    // columns as fit the client width). Empty for an index outside the bar, a first button of no
    // size (hidden) or a bar narrower than a cell.
    void GetButtonRect(int index, LPRECT rect) const;
    // Shows or hides the bar with its frame (the main window when it floats); 0 without a window.
    int ShowBar(BOOL show);
    // Inserts an enabled separator of |width| pixels at the position (appends for a position
    // outside the buttons); 1.
    int InsertSeparator(int position, int width, UINT commandId);
    // Creates the bar in the main frame docked on a side (CBRS_LEFT, CBRS_TOP, CBRS_RIGHT or
    // CBRS_BOTTOM; any other value counts as the top), with the main frame as its notify window.
    // False when the window cannot be made.
    BOOL CreateDocked(BOOL visible, DWORD side);
    // The id of the first button whose rectangle holds the client point; 0 outside the client area
    // or over no button.
    int HitTestId(CPoint point) const;
    // Whether the id is neither a toggle command nor an option-state command.
    int IsUnlistedId(int commandId) const;
    // Draws the gripper of the bar in its non-client area: two etched lines across the top
    // (vertical bar) or down the left side (horizontal bar).
    void DrawBorder(BOOL horizontal);
    // Draws the small drop-down mark in the lower right corner of a button that offers variants.
    static void DrawDropMark(CDC* dc, LPCRECT rect);

    // Fills the bar with the variants of a command from the group table of a kind (1 general
    // commands, 2 general options, 3 stitch options) with their pictures; after the six outline
    // editing variants (group 6) a separator starts a second group. 0 when the command has no
    // variants there or the buttons cannot be built.
    int ShowCommandGroup(int kind, int commandId);
    // Places the bar as a popup beside a button rectangle (screen coordinates) on its side (one
    // row for left and right, one column above and below, on the other side where the screen
    // ends), floats it there without a caption and shows it; 1.
    int PopupAt(LPCRECT rect);
    // Wraps the buttons after every n-th; n below 1 changes nothing.
    virtual void SetColumns(int n);

    int m_nVariantCount;
    int* m_pVariantPositions; // owned
    int m_nKind;              // 1 general commands, 2 general options, 3 stitch options
    int m_nResourceId;
    CBitmap* m_pBitmaps; // one per button image (owned)
    int m_nBitmaps;
    HBITMAP m_hExtraBitmap; // owned, null for none
    int m_nChosenId;        // the button last released on, -1 before any
    int m_nHotId;           // the button under the pressed mouse, -1 for none
    CWnd* m_pNotifyWnd;
    int m_bPressed; // 1 between a press on the bar and its release

protected:
    // The side the bar pops up on (16 left, 32 above, 64 right, 128 below); the popups keep theirs.
    virtual int PopupSide() const { return 240; }

    // Press tracking: a release over an enabled button reports its command (message 1236) to the
    // notify window.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // The control's image list, made (and owned) when the bar has none yet.
    HIMAGELIST imageList();
    // Loads an image's bitmap into the bitmap array at slot i and adds it to the image list, the
    // button face transparent: the image's index, -1 when the bitmap is missing.
    int addImage(int slot, int imageId);
    void newBitmaps(int n);

private:
    HIMAGELIST m_hOwnImages;
};

// The floating popup that offers the variants of a held tool-box or option button.
class CDudTBarPopup : public CDudTBar
{
public:
    CDudTBarPopup() : m_nSide(240), m_nColumns(0) {}
    ~CDudTBarPopup() override;

    void SetColumns(int n) override;
    // Hides the popup when the screen point lies outside its client area: 1; 0 when it lies inside
    // or the popup has no window.
    int HideIfOutside(CPoint screenPoint);
    // The popup whose hooks are installed, null while none shows.
    static CDudTBarPopup* GetHookTarget();

    int m_nSide; // 16 left, 32 above, 64 right, 128 below of the button it opens at
    int m_nColumns;

protected:
    int PopupSide() const override { return m_nSide; }
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnWindowPosChanged(WINDOWPOS* position);
    afx_msg void OnDestroy();
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Installs the hooks with this popup as their target (shown), or removes them (hidden).
    void setHooks(bool shown);
    static LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam);
};
