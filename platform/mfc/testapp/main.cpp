// The test application as a program: shows the main frame with two documents (and, given "/sheet",
// the property sheet).
#include "platform/mfc/testapp/ctrlbars.h"
#include "platform/mfc/testapp/testapp.h"

class CShowApp : public CTestApp
{
public:
    BOOL InitInstance() override
    {
        m_bHeadless = FALSE;
        if (!CTestApp::InitInstance())
            return FALSE;
        // The control bars (ctrlbars.cpp); the frame's windows own them until the program ends.
        testCreateControlBars((CFrameWnd*)m_pMainWnd);
        OnFileNew();
        OnFileNew();
        ((CMDIFrameWnd*)m_pMainWnd)->MDITile(MDITILE_VERTICAL);
        // "/sheet" opens the property sheet once the program runs.
        if (strstr(m_lpCmdLine, "/sheet") != NULL)
            m_pMainWnd->PostMessage(WM_COMMAND, ID_TEST_SHEET);
        return TRUE;
    }
};

CShowApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
