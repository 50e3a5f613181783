// The tool boxes of the main frame and the bars built on them. CTBox is a tool bar whose button,
// held for half a second, asks the frame to pop up that tool's variants (message 1234); while the
// button stays held, sliding onto another button with variants asks at once. CTBoxMain, the main
// tool box, adds the zoom box, where the user picks or types the active view's zoom, and the
// parameter-set box, where the user picks the default stitch parameters: the set stored in the
// active design ("On File") or a "*.set" file of the Setting folder. The option bars build on
// CTBox (interfacetool/optbar.h); the colour bar CTBarColor keeps 32 colour slots with a current
// slot.
#pragma once

#include "interfacetool/dudtbar.h"
#include "interfacetool/flatcombo.h"

struct ThreadColor;

// Message the colour bar sends its notify window (wParam 2 slot, 3 colour).
constexpr UINT kMsgColorBarChanged = 1227;

class CZuvoDoc;
class CDefStiPara;

// Message a tool box sends its notify window (the main window when none): a held button has
// variants (wParam the tool box, lParam the button's index).
constexpr UINT kMsgShowVariants = 1234;
// The hold timer of a pressed tool-box button and its delay.
constexpr UINT kHoldTimer = 5000;
constexpr UINT kHoldDelay = 500;

class CTBox : public CDudTBar
{
    DECLARE_DYNAMIC(CTBox)
public:
    CTBox();

    // The variant positions of an option tool-bar resource: 104 and 137 index 0, 108 index 4,
    // 136 indexes 0 and 1, none for another.
    void SetVariantPositions(UINT resourceId);
    // Un-presses every button whose command is not one of the kept toggle commands.
    void ReleaseButtons();
    // Whether the command is one of the 18 toggle commands of the tool boxes, which switch a state
    // on or off instead of becoming the current tool.
    static bool IsToggleCommand(UINT commandId);
    // Whether the command stays pressed when the tools change (the toggle commands, 17000, 17101).
    static bool IsKeptPressed(UINT commandId);

    UINT_PTR m_nPressTimer; // the running hold timer, 0 when none
    int m_nLastCommand;     // the command a variant request was last considered for, -1 none
    BYTE m_bPopupArmed;     // the hold timer fired during this press

protected:
    // The press starts the hold timer; its firing, or sliding onto another button once it fired,
    // asks for the variants of the button under the pointer; a release inside the bar ends the
    // hold.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    // The buttons, then the drop mark on each enabled variant button that has more than one variant.
    afx_msg void OnPaint();
    // A docked box draws its gripper on the erased frame; a floating one keeps the frame's caption.
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()

private:
    // Message 1234 for the hot button when it is enabled and has more than one variant.
    void requestVariants();
    void killHoldTimer();
};

class CTBoxMain : public CTBox
{
    DECLARE_DYNAMIC(CTBoxMain)
public:
    CTBoxMain();

    // Creates the zoom box (id 17008) and the parameter-set box (id 17009) and places them on the
    // bar: the zoom box before the button 57664 (at the end without one), the set box at the end.
    // False when a box cannot be made.
    virtual BOOL CreateControls();
    // read true: the zoom box's text into the zoom value (a refused text warns with the bounds and
    // shows the old value again; false). read false: the zoom value into the box (false, and the
    // text left, for a value that is no zoom value).
    BOOL ExchangeZoom(BOOL read);
    // Enables or disables the zoom box when it exists (it is created disabled).
    void EnableZoomBox(BOOL enable);
    // Zooms the active view by a zoom value through a throwaway zoom tool; nothing without an
    // active design window.
    void ApplyZoom(int value);
    // A design was opened: when it stores a parameter set, "On File" is selected and the set
    // becomes the frame's defaults; otherwise nothing changes.
    void SelectOnFileSet(CZuvoDoc* document);
    // A design window became active: while "On File" is shown, the document's stored set becomes
    // the frame's defaults.
    void ReloadOnFileSet(CZuvoDoc* document);
    // Lists the parameter sets again, the current one selected.
    void FillParamSetBox();
    // Selects the current set's file and loads it into the frame's defaults; factory defaults
    // (and the box listed again) when it is not listed or does not load.
    void RestoreParamSet();
    // Enter in any window of the bar applies the zoom box's text.
    BOOL PreTranslateMessage(MSG* message) override;

    int m_nZoomValue; // percent 25..6400, -1 whole design, -2 selection
    CFlatComboBox m_zoomBox;
    CFlatComboBox m_setBox;

protected:
    afx_msg void OnZoomSelEndOk();
    afx_msg void OnSetCloseUp();
    DECLARE_MESSAGE_MAP()

private:
    // Makes the set the frame's defaults, shows them on the stitch bar and refreshes the copy.
    void applySet(const CDefStiPara& set);
};

// The colour bar: 32 colour slots, one current.
class CTBarColor : public CTBox
{
    DECLARE_DYNAMIC(CTBarColor)
public:
    CTBarColor();
    // Makes the swatch buttons (with the bar's own building); nothing yet.
    void InitButtons() {}
    // Loads the colours of 1..32 records into the slots; ignored otherwise.
    void SetColors(const ThreadColor* records, int count);
    // Sets the current slot's colour: 0 when it is that colour already, else 1.
    int SetCurrentColor(COLORREF colour);
    // 0 for null, else the current colour in *out and 1.
    int GetCurrentColor(COLORREF* out) const;
    int GetCurrentIndex() const { return m_nCurrentSlot; }
    void SetCurrentIndex(int slot);
    COLORREF GetSlotColor(int slot) const { return slot >= 0 && slot < 32 ? m_colors[slot] : 0; }

private:
    COLORREF m_colors[32];
    COLORREF m_currentColor;
    int m_nCurrentSlot;
};
