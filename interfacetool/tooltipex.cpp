/*
 * Fills a TOOLINFOA and sends it to the Windows tool-tip control, for a tool that is either a
 * child window or a rectangle of the owner window. The ById functions load a string into a stack
 * buffer, cut it at the first line break and pass it to the plain functions. Rectangle tools are
 * known by owner window and id together, so adding and deleting both ask toolOwner for the window.
 */
#include "interfacetool/tooltipex.h"

#include "Zuvo/services/stringload.h"

#include <cstring>

namespace
{
// The part of text before its first line break, in place.
void keepFirstLine(char* text)
{
    if (char* lineBreak = std::strchr(text, '\n'))
        *lineBreak = '\0';
}
} // namespace

HWND CToolTipCtrlEx::toolOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return owner != NULL ? owner : ::GetParent(m_hWnd);
}

LRESULT CToolTipCtrlEx::AddTool(CWnd* control, const char* text)
{
    if (control == NULL || control->m_hWnd == NULL)
        return 0;
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tip control watch the
    // tool's mouse messages itself, so nobody has to relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = ::GetParent(control->m_hWnd);
    info.uId = (UINT_PTR)control->m_hWnd;
    info.lpszText = (LPSTR)text;
    return SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&info);
}

LRESULT CToolTipCtrlEx::AddToolById(CWnd* control, UINT stringId)
{
    char text[300];
    std::strncpy(text, LoadStringStatic(stringId, NULL), sizeof text - 1);
    // strncpy writes no terminator when the string fills all 299 bytes.
    text[sizeof text - 1] = '\0';
    if (text[0] == '\0')
        return 0;
    keepFirstLine(text);
    return AddTool(control, text);
}

LRESULT CToolTipCtrlEx::AddRectTool(UINT toolId, const RECT* rect, const char* text)
{
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = toolOwner();
    info.uId = toolId;
    if (rect != NULL)
        info.rect = *rect;
    info.lpszText = (LPSTR)text;
    return SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&info);
}

LRESULT CToolTipCtrlEx::AddRectToolById(UINT toolId, const RECT* rect, UINT stringId)
{
    char text[199];
    if (LoadStringBuf(stringId, text, sizeof text) <= 0 || text[0] == '\0')
        return 0;
    keepFirstLine(text);
    return AddRectTool(toolId, rect, text);
}

void CToolTipCtrlEx::DelRectTool(UINT toolId)
{
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.hwnd = toolOwner();
    info.uId = toolId;
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&info);
}

void CToolTipCtrlEx::UpdateTipTextById(UINT stringId, CWnd* toolWindow, UINT toolId)
{
    char text[300];
    std::strncpy(text, LoadStringStatic(stringId, NULL), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    // An empty string goes through as well, unlike in AddToolById.
    keepFirstLine(text);
    UpdateTipText(text, toolWindow, toolId);
}
