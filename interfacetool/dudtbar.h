// CDudTBar: the tool bar every bar of the program derives from, as far as the main frame uses it
// today: the positions of the buttons that hold a replaceable variant, the kind of command table
// its buttons come from, its tool-bar resource id, the window that receives its messages, variant
// buttons rebuilt from command ids, button rectangles and showing or hiding with its frame. The
// popups that offer a button's variants or a stitch group's types are windows without contents
// until the bars' own press tracking and popups are built.
//
// The read-only command tables the frame needs: the image of each general command and the three
// tables of interchangeable commands (variant groups).
#pragma once

#include "platform/mfc/afxext.h"

// Message the bars send their notify window: a tool command (wParam the bar, lParam the id).
constexpr UINT kMsgToolCommand = 1236;

// A row of a command image table.
struct TBarImageRow {
    int commandId;
    int buttonNumber;
    int imageId;
};
// A row of a variant group table.
struct TBarGroupRow {
    int commandId;
    int group;
};

// The image id of a general command (first row with that id); true when its button is shown.
// An absent id gives 0 and false.
bool tbarCommandImage(int commandId, int* imageId);
// Whether buttons of that number are shown (10, 11, 23 and 24 are not).
bool tbarButtonShown(int buttonNumber);
// The variant group tables by kind: 1 general commands (77 rows), 2 general options (10 rows),
// 3 stitch options (75 rows); null with count 0 for another kind.
const TBarGroupRow* tbarVariantTables(int kind, int* count);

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

    // Keeps the entries whose show byte is non-zero and rebuilds the variant buttons from them:
    // with the append flag each kept command becomes a new button at its variant position (the
    // n-th kept entry at the n-th position), without it the buttons at the variant positions take
    // the kept ids. 0 for a negative count or a bar without a window, else 1.
    int SetButtonsFiltered(int count, const int* imageIds, const int* commandIds, const BYTE* showBytes,
                           int resourceId, int append);
    // The button's rectangle in client coordinates (empty for an index outside the bar): the
    // control's own where the bar has separators, else a cell of the grid of equal buttons.
    void GetButtonRect(int index, LPRECT rect) const;
    // Shows or hides the bar with its frame (the main window when it floats); 0 without a window.
    int ShowBar(BOOL show);
    // Places the popup at a screen rectangle and shows it; 1.
    int PopupAt(LPCRECT rect);
    // Fills a popup with the variants of a command; 0 until the popups are built.
    int ShowCommandGroup(int kind, int commandId);
    // Inserts a separator of |width| pixels before the position (appends for a position outside).
    int InsertSeparator(int position, int width, UINT commandId);
    // The id of the first button whose rectangle holds the client point; 0 outside the client area
    // or over no button.
    int HitTestId(CPoint point) const;

    int m_nVariantCount;
    int* m_pVariantPositions; // owned
    int m_nKind;              // 1 general commands, 2 general options, 3 stitch options
    int m_nResourceId;
    CWnd* m_pNotifyWnd;
    int m_nChosenId; // the button last released on, -1 before any
    int m_nHotId;    // the button under the pressed mouse, -1 for none
    int m_bPressed;  // 1 between a press on the bar and its release

protected:
    // Press tracking: a release over an enabled button reports its command (message 1236) to the
    // notify window.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    // A new button image from the resource library's bitmap of that id, a blank image without it;
    // the index in the bar's images, -1 on failure.
    int addImage(int imageId);
};

// The floating popup that offers the variants of a held tool-box button.
class CDudTBarPopup : public CDudTBar
{
public:
    CDudTBarPopup() : m_nSide(240), m_nColumns(0) {}
    int m_nSide;
    int m_nColumns;
};

// The floating popup that lists the stitch groups or the types of a group.
class CTBStitchPopup : public CDudTBar
{
    DECLARE_DYNAMIC(CTBStitchPopup)
public:
    CTBStitchPopup() : m_nSide(128) {}
    int ShowGroups() { return 0; }
    int ShowTypes(int /*groupIndex*/) { return 0; }

    int m_nSide; // the side of the button it opens at: 32 above, 128 below
};
