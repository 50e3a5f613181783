// The tool boxes of the main frame and the bars built on them, as far as the frame uses them
// today: CTBox (variant positions by option resource, releasing pressed buttons), CTBoxMain (the
// zoom value shown in its zoom box), and the colour bar CTBarColor (32 colour slots with a current
// slot). The option bars build on CTBox (interfacetool/optbar.h). The held-button variants, the
// zoom and parameter-set boxes and the swatch buttons come with the bars' own building.
#pragma once

#include "interfacetool/dudtbar.h"

struct ThreadColor;

// Message the colour bar sends its notify window (wParam 2 slot, 3 colour).
constexpr UINT kMsgColorBarChanged = 1227;

class CTBox : public CDudTBar
{
    DECLARE_DYNAMIC(CTBox)
public:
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
};

class CTBoxMain : public CTBox
{
    DECLARE_DYNAMIC(CTBoxMain)
public:
    CTBoxMain() : m_nZoomValue(-1) {}
    // Creates the zoom and parameter-set boxes; true (the boxes come with the bar's building).
    BOOL CreateControls() { return TRUE; }
    // read false: shows the zoom value; read true: keeps it. True.
    BOOL ExchangeZoom(BOOL read);
    // The zoom box's text: "<percent>%", or "Fit" and "Selection" for -1 and -2.
    CString GetZoomText() const { return m_strZoomText; }

    int m_nZoomValue; // percent 25..6400, -1 whole design, -2 selection

private:
    CString m_strZoomText;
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
