// The dock bars of a frame: their identifiers and edges, in the order they are made and searched,
// and the frame's dock bar of an identifier. Shared by the frame's docking operations
// (frame_dock.cpp) and the dock bars and dragging (dockbar.cpp).
#pragma once

#include "platform/mfc/afxext.h"

struct DockBarEntry {
    UINT nID;
    DWORD dwStyle;
};

inline constexpr DockBarEntry dockBarMap[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT},
};

// The site's dock bar of that identifier, or null.
inline CDockBar* siteDockBar(CFrameWnd* pSite, UINT nID)
{
    CControlBar* pBar = pSite != NULL ? pSite->GetControlBar(nID) : NULL;
    return pBar != NULL && pBar->IsDockBar() ? (CDockBar*)pBar : NULL;
}
