// Resource ids of the test application's owner-drawn controls, tips and bitmap buttons.
#ifndef ZUVO_MFC_TESTAPP_OWNERDRAWRES_H
#define ZUVO_MFC_TESTAPP_OWNERDRAWRES_H

#define IDB_TEST_MAPPED 320
#define IDD_TEST_OWNERDRAW 321
#define IDC_TEST_PICTURE 1201
#define IDC_TEST_NOPICTURE 1202
#define IDC_TEST_SWATCH 1203

#endif
