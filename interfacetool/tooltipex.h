// CToolTipCtrlEx: the tool-tip control of the bars, whose tips are taken from the string table by
// id: a tip is the part of the string before its first line break (the rest is the status prompt).
#pragma once

#include "platform/mfc/afxwin.h"

class CToolTipCtrlEx : public CToolTipCtrl
{
public:
    // A tool for a child window (identified by its handle, subclassed) with the text; the message's
    // result.
    LRESULT AddTool(CWnd* control, const char* text);
    // The first line of string stringId as the control's tip; 0 and no tool for an empty string.
    LRESULT AddToolById(CWnd* control, UINT stringId);
    // A rectangle tool of the owner window (its owner, else its parent) with the id toolId; the
    // rectangle is copied when given.
    LRESULT AddRectTool(UINT toolId, const RECT* rect, const char* text);
    // The first line of string stringId (at most 198 characters) as a rectangle tool's tip; 0 and no
    // tool for an empty string.
    LRESULT AddRectToolById(UINT toolId, const RECT* rect, UINT stringId);
    void DelRectTool(UINT toolId);
    // Replaces the tip of a tool with the first line of string stringId.
    void UpdateTipTextById(UINT stringId, CWnd* toolWindow, UINT toolId);

private:
    HWND toolOwner() const;
};
