// The test application as a program: shows the main frame with two documents.
#include "platform/mfc/testapp/testapp.h"
#include "platform/mfc/testapp/ctrlbars.h"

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
        return TRUE;
    }
};

CShowApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
