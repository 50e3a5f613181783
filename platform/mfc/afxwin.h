// Umbrella header of the window part of the class library: command targets and message maps, windows,
// device contexts and graphic objects, menus, the application, documents and templates, views, frames,
// dialogs and control wrappers. Built on the window-free core (afx.h).
#ifndef ZUVO_MFC_AFXWIN_H
#define ZUVO_MFC_AFXWIN_H

#include "platform/mfc/afx.h"
#include "platform/mfc/afxres.h"
#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/doc.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/view.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

#include "platform/mfc/listctrl.h"

#endif
