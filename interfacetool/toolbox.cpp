// The tool boxes, option bars and colour bar of the main frame.
#include "interfacetool/toolbox.h"

#include "elements/stitypes.h"
#include "files/designdata.h"

IMPLEMENT_DYNAMIC(CTBox, CDudTBar)
IMPLEMENT_DYNAMIC(CTBoxMain, CTBox)
IMPLEMENT_DYNAMIC(CTBarColor, CTBox)

namespace
{
const UINT kToggleCommands[] = {17312, 17327, 17326, 17397, 17003, 17394, 17395, 17330, 17160,
                                17161, 17372, 17373, 17353, 17367, 17368, 17369, 17370, 17313};
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CTBox

void CTBox::SetVariantPositions(UINT resourceId)
{
    static const int zero[] = {0};
    static const int four[] = {4};
    static const int both[] = {0, 1};
    switch (resourceId) {
    case 104:
    case 137:
        SetVariantPositionArray(1, zero);
        break;
    case 108:
        SetVariantPositionArray(1, four);
        break;
    case 136:
        SetVariantPositionArray(2, both);
        break;
    default:
        SetVariantPositionArray(0, NULL);
        break;
    }
}

bool CTBox::IsToggleCommand(UINT commandId)
{
    for (UINT id : kToggleCommands)
        if (id == commandId)
            return true;
    return false;
}

bool CTBox::IsKeptPressed(UINT commandId)
{
    return IsToggleCommand(commandId) || commandId == 17000 || commandId == 17101;
}

void CTBox::ReleaseButtons()
{
    if (m_hWnd == NULL)
        return;
    for (int i = 0; i < GetCount(); i++) {
        UINT id = GetItemID(i);
        if (id != 0 && !IsKeptPressed(id))
            GetToolBarCtrl().PressButton((int)id, FALSE);
    }
}

// ---------------------------------------------------------------------------------------------------------
// CTBoxMain

BOOL CTBoxMain::ExchangeZoom(BOOL read)
{
    if (read)
        return TRUE;
    if (m_nZoomValue == -1)
        m_strZoomText = "Fit";
    else if (m_nZoomValue == -2)
        m_strZoomText = "Selection";
    else
        m_strZoomText.Format("%d%%", m_nZoomValue);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// CTBarColor

CTBarColor::CTBarColor() : m_nCurrentSlot(0)
{
    int count = 0;
    const uint32_t* defaults = palDefaultThreadColors(&count);
    for (int i = 0; i < 32; i++)
        m_colors[i] = i < count ? defaults[i] : 0;
    m_currentColor = m_colors[0];
}

void CTBarColor::SetColors(const ThreadColor* records, int count)
{
    if (records == NULL || count < 1 || count > 32)
        return;
    for (int i = 0; i < count; i++)
        m_colors[i] = records[i].rgb;
    m_currentColor = m_colors[m_nCurrentSlot];
}

int CTBarColor::SetCurrentColor(COLORREF colour)
{
    if (colour == m_currentColor)
        return 0;
    m_currentColor = colour;
    m_colors[m_nCurrentSlot] = colour;
    return 1;
}

int CTBarColor::GetCurrentColor(COLORREF* out) const
{
    if (out == NULL)
        return 0;
    *out = m_currentColor;
    return 1;
}

void CTBarColor::SetCurrentIndex(int slot)
{
    if (slot < 0 || slot >= 32)
        return;
    m_nCurrentSlot = slot;
    m_currentColor = m_colors[slot];
}
