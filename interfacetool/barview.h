// The view that the bars' controls talk to: the active view of the main window's active child
// frame. The edit fields, font lists and option bars send it their messages (1264, 1274).
#pragma once

#include "platform/mfc/afxwin.h"

// The main window's active child frame; null when there is none (or no main MDI window).
CMDIChildWnd* barsActiveChild();
// That child frame's active view; null without one.
CView* barsActiveView();
