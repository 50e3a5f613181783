// Resource ids of the test application's modal dialogs, property pages and popup menu.
#ifndef ZUVO_MFC_TESTAPP_DIALOGSRES_H
#define ZUVO_MFC_TESTAPP_DIALOGSRES_H

#define IDD_TEST_PAGE1 400
#define IDD_TEST_PAGE2 401
#define IDD_TEST_PAGE3 402
#define IDD_TEST_KEYS 403
#define IDR_TEST_POPUP 410
#define IDC_PAGE_VALUE 1201
#define IDC_KEYS_EDIT 1202
#define IDC_SHEET_COMBO 1888
#define ID_POPUP_FIRST 33001
#define ID_POPUP_SUB1 33002
#define ID_POPUP_SUB2 33003
#define IDS_PAGE1 40201
#define IDS_PAGE2 40202
#define IDS_PAGE3 40203

#endif
