// The owner-drawn popup menu of the design's 32 thread colours: each item a colour swatch with its
// number, colours 1-16 in the first popup and 17-32 in a submenu of it. Its owner builds it for a
// base command id, checks the colours in use, tracks it (or inserts its handle as a submenu),
// answers the commands base id + colour index and deletes it.
#pragma once

#include "platform/mfc/afxwin.h"

// One item of the menu: its colour, label and command id.
struct ColorMenuItem {
    COLORREF colour;
    CString label;
    UINT commandId;
};

// A popup of the colour menu: draws and measures its owner-drawn items.
class CColorMenuPopup : public CMenu
{
public:
    // The swatch at the left of the item and the label beside it; a checked item shows the menu
    // check mark on its swatch, black on a bright colour and white on a dark one.
    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    // The item size of the last build.
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

    // The measures of the last build, for every colour menu of the program.
    static int s_nSwatchWidth;
    static int s_nSwatchHeight;
    static int s_nItemWidth;
    static int s_nItemHeight;
};

class CColorMenu
{
public:
    CColorMenu();
    explicit CColorMenu(int baseId);
    virtual ~CColorMenu();

    // Builds both popups from 32 colours (nothing for a null array); the item sizes follow the
    // label of colour 31 on the screen.
    void Build(const COLORREF* colours);
    // Checks the items of the colour indexes given (count 1..32, else nothing): an index above 31
    // counts as 31, a negative one is skipped.
    void CheckItems(const int* indexes, int count);
    // The first popup's handle (null before Build).
    HMENU GetMenuHandle() const;

    CColorMenuPopup* m_pFirst;  // colours 1-16 and the submenu
    CColorMenuPopup* m_pSecond; // colours 17-32
    ColorMenuItem* m_pItems;    // 32 items, owned
    int m_nItems;
    int m_nBaseId;

private:
    CColorMenu(const CColorMenu&) = delete;
    CColorMenu& operator=(const CColorMenu&) = delete;
};
