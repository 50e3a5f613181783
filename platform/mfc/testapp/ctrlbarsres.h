// Resource ids of the control bars of the test application.
#ifndef ZUVO_MFC_TESTAPP_CTRLBARSRES_H
#define ZUVO_MFC_TESTAPP_CTRLBARSRES_H

#define IDR_TEST_TOOLBAR 300
#define IDR_TEST_TOOLBAR2 301
#define IDD_TEST_DIALOGBAR 310
#define IDC_BAR_EDIT 1101
#define IDS_PANE_POSITION 40110
#define IDS_PANE_MODE 40111

#endif
