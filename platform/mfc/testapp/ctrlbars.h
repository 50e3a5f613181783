// The control bars of the test application: two tool bars, a dialog bar and a status bar in the
// main frame, docked on its edges.
#ifndef ZUVO_MFC_TESTAPP_CTRLBARS_H
#define ZUVO_MFC_TESTAPP_CTRLBARS_H

#include "platform/mfc/afxext.h"
#include "platform/mfc/testapp/ctrlbarsres.h"

struct TestBars {
    CToolBar toolBar;     // IDR_TEST_TOOLBAR, docked at the top
    CToolBar toolBar2;    // IDR_TEST_TOOLBAR2, docked at the top on a row of its own
    CDialogBar dialogBar; // IDD_TEST_DIALOGBAR, docked at the bottom
    CStatusBar statusBar; // the separator pane, IDS_PANE_POSITION, ID_INDICATOR_CAPS, ID_INDICATOR_NUM
};

// Creates the bars in the frame (status bar first, then docking on every edge) and docks them;
// NULL when a bar cannot be created. The caller deletes the result after the frame is gone.
TestBars* testCreateControlBars(CFrameWnd* pFrame);

#endif
