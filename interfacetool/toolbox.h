// The tool boxes of the main frame and the bars built on them. CTBox is a tool bar whose button,
// held for half a second, asks the frame to pop up that tool's variants (message 1234); while the
// button stays held, sliding onto another button with variants asks at once. CTBoxMain, the main
// tool box, adds the zoom box, where the user picks or types the active view's zoom, and the
// parameter-set box, where the user picks the default stitch parameters: the set stored in the
// active design ("On File") or a "*.set" file of the Setting folder. The option bars build on
// CTBox (interfacetool/optbar.h); the colour bar CTBarColor keeps 32 colour slots with a current
// slot.
#pragma once

#include "Zuvo/services/shelllinks.h"
#include "interfacetool/dudtbar.h"
#include "interfacetool/flatcombo.h"
#include "platform/win32/appmessages.h"

struct ThreadColor;

class CZuvoDoc;
class CDefStiPara;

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
    // Whether the command stays pressed when the tools change (the toggle commands, ID_TOOL_FIRST,
    // ID_PLAY_WINDOW).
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

    // Creates the zoom box (id ID_TOOL_ZOOM_BOX) and the parameter-set box (id ID_TOOL_PARAMETER_SET_BOX) and
    // places them on the bar: the zoom box before the button 57664 (at the end without one), the set box at
    // the end. False when a box cannot be made.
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

// The colour bar: the design's 32 thread colours as numbered swatch buttons, sixteen at a time,
// one of them current. The palette is shared by every colour bar of the program. Picking a swatch
// makes its slot current; a new colour for the current slot goes into the active design, its view
// and the frame's colour display (message 1227 to the notify window: wParam 2 with the slot, then
// 3 with the colour). Its context menu (menu 2100) edits the colour or its texts and loads or
// saves the colours as a colour pad file (".clr").
class CTBarColor : public CTBox, public CColorBarLink
{
    DECLARE_DYNCREATE(CTBarColor)
public:
    CTBarColor();
    ~CTBarColor() override;

    // The first swatch position and command id, and the number of swatches shown.
    static constexpr int kFirstSwatchPosition = 3;
    static constexpr int kSwatchButtons = 16;
    static constexpr int kSlots = 32;

    // Makes the 32 swatch images after the bar's four button images and inserts the sixteen
    // swatch buttons for slots 0-15 at positions 3-18; once, after LoadToolBar(100).
    void InitButtons();
    // Loads the colours of 1..32 records into the first slots (ignored otherwise); the current
    // colour follows the current slot, and the bar notifies.
    void SetColors(const ThreadColor* records, int count) override;
    // Sets the current slot's colour: 0 when it is that colour already (nothing sent), else 1.
    // With an active design window the design's thread colour takes it (its texts stay, the
    // design is marked modified), the view's colours follow and the bar notifies.
    int SetCurrentColor(COLORREF colour) override;
    // 0 for null, else the current colour in *out and 1.
    int GetCurrentColor(COLORREF* out) const override;
    // The current slot (0 when out of range).
    int GetCurrentSlot() const override
    {
        return m_nCurrentSlot >= 0 && m_nCurrentSlot < kSlots ? m_nCurrentSlot : 0;
    }
    void SetCurrentIndex(int slot) override;
    COLORREF GetSlotColor(int slot) const { return slot >= 0 && slot < kSlots ? s_palette[slot] : 0; }
    // The position (3-18) of the current slot's swatch, -1 when it is scrolled out of view.
    int GetCurrentButtonIndex() const;
    // The first slot the strip shows (0-16).
    int GetFirstVisibleSlot() const;
    // Shows the current slot's swatch pressed and the others released.
    void PressCurrentSwatch();
    // True with the 1-based number of the first slot holding the colour.
    bool FindColor(COLORREF colour, int* number) const;
    // The bar's context menu at a screen point: 2102 for the swatch under it, 2101-2104 grayed
    // without a design window.
    void ShowContextMenu(int x, int y);
    // A double click: on a swatch, edits the current colour (2101).
    void OnSwatchDoubleClick();
    // The colour pad prompt (open or save) in the colour folder: the chosen path and file title,
    // false on Cancel.
    BOOL PromptPadFile(BOOL open, CString& path, CString& title);
    // Loads a colour pad file into the active design and the bar: the number of colours applied,
    // 0 when the file reads no colour or no design is active (nothing changes then).
    int LoadColorPad(const char* path);

    // The slot under the last context menu, -1 none.
    int m_nMenuSlot;

protected:
    // The commands of the bar's own menu (2101-2104) reach the bar's handlers; other commands go
    // the control bar's way, to the owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnEditColor();
    afx_msg void OnEditColorTexts();
    afx_msg void OnLoadColorPad();
    afx_msg void OnSaveColorPad();
    DECLARE_MESSAGE_MAP()

private:
    // Draws slot s's swatch (the bar's image size, its number centred) into its bitmap and the
    // image list.
    void MakeSwatch(int slot);
    // Message 1227: 2 with the current slot, then 3 with the current colour.
    void notify();
    // The slot a swatch button at a position shows, -1 for another button.
    int slotAtPosition(int position) const;
    // Moves every swatch button's image by step (scroll).
    void shiftSwatches(int step);

    static COLORREF s_palette[kSlots];
    COLORREF m_currentColor;
    int m_nCurrentSlot;
    HIMAGELIST m_hImages; // the four button images and the 32 swatches, owned
};
