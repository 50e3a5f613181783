// Windows that delete themselves under the headless Wine, on a heap that fills freed blocks: a
// modeless dialog deleting itself when it ends, a bar destroyed from its own command and a button
// deleted by its parent from its own notification, each closed through the message pump, by
// WM_CLOSE and by DestroyWindow, many times over. A read of a deleted object reads the fill and
// fails; the layer must never make one.
#include "platform/mfc/testapp/ownerdrawres.h"
#include "platform/mfc/tests/bars_fixture.h"
#include "platform/mfc/tests/poisoned_heap.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

int liveObjects = 0;

// A modeless dialog that goes away when it ends, the object with the window.
class CSelfDeletingDialog : public CDialog
{
public:
    CSelfDeletingDialog() : CDialog(IDD_TEST_OWNERDRAW) { liveObjects++; }
    ~CSelfDeletingDialog() override { liveObjects--; }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
};

// A dialog bar whose "None" button, or a WM_CLOSE, destroys it.
class CSelfDeletingBar : public CDialogBar
{
public:
    CSelfDeletingBar()
    {
        m_bAutoDelete = TRUE;
        liveObjects++;
    }
    ~CSelfDeletingBar() override { liveObjects--; }
    afx_msg void OnNone() { DestroyWindow(); }
    afx_msg void OnClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeletingBar, CDialogBar)
ON_COMMAND(ID_TEST_NOHANDLER, OnNone)
ON_WM_CLOSE()
END_MESSAGE_MAP()

class CCountedButton : public CButton
{
public:
    CCountedButton() { liveObjects++; }
    ~CCountedButton() override { liveObjects--; }
};

// A window that deletes its button when the button reports a click; it closes itself on WM_CLOSE
// by deleting the button too.
class CButtonHolder : public CWnd
{
public:
    CCountedButton* m_pButton = NULL;
    afx_msg void OnClicked()
    {
        delete m_pButton;
        m_pButton = NULL;
    }
    afx_msg void OnClose() { OnClicked(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CButtonHolder, CWnd)
ON_BN_CLICKED(IDC_TEST_PICTURE, OnClicked)
ON_WM_CLOSE()
END_MESSAGE_MAP()

class MfcSelfDeleting : public MfcControlBars
{
protected:
    // The message loop as the application runs it, then its idle time.
    void pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
            app->PumpMessage();
        for (LONG lCount = 0; app->OnIdle(lCount); lCount++) {
        }
    }
};

// How a window is closed.
enum Closing { byItsOwnInput, byClose, byDestroyWindow };

TEST_F(MfcSelfDeleting, NothingTouchesAWindowObjectAfterTheCallThatDeletedIt)
{
    frame->ShowWindow(SW_SHOW);
    CButtonHolder holder;
    ASSERT_TRUE(holder.CreateEx(0, NULL, "holder", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
    const struct {
        const char* name;
        std::function<HWND()> open;                     // answers the window to close
        std::function<void(HWND hWnd)> closeByItsInput; // Esc, a click
    } cases[] = {
        {"dialog",
         [&] {
             CSelfDeletingDialog* pDialog = new CSelfDeletingDialog;
             pDialog->Create(IDD_TEST_OWNERDRAW, frame);
             pDialog->ShowWindow(SW_SHOW);
             ::SetFocus(::GetDlgItem(pDialog->m_hWnd, IDC_TEST_VALUE));
             return pDialog->m_hWnd;
         },
         [](HWND hWnd) {
             HWND hWndEdit = ::GetDlgItem(hWnd, IDC_TEST_VALUE);
             ::PostMessageA(hWndEdit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
             ::PostMessageA(hWndEdit, WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
        {"bar",
         [&] {
             CSelfDeletingBar* pBar = new CSelfDeletingBar;
             pBar->Create(frame, IDD_TEST_DIALOGBAR, WS_VISIBLE | CBRS_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY,
                          AFX_IDW_TOOLBAR + 7);
             pBar->EnableDocking(CBRS_ALIGN_ANY);
             frame->DockControlBar(pBar, AFX_IDW_DOCKBAR_BOTTOM);
             frame->RecalcLayout();
             return pBar->m_hWnd;
         },
         [](HWND hWnd) { ::SendMessageA(::GetDlgItem(hWnd, ID_TEST_NOHANDLER), BM_CLICK, 0, 0); }},
        {"button",
         [&] {
             holder.m_pButton = new CCountedButton;
             holder.m_pButton->Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 60, 20),
                                      &holder, IDC_TEST_PICTURE);
             return holder.m_pButton->m_hWnd;
         },
         [](HWND hWnd) { ::SendMessageA(hWnd, BM_CLICK, 0, 0); }},
    };
    for (const auto& c : cases) {
        for (Closing closing : {byItsOwnInput, byClose, byDestroyWindow}) {
            SCOPED_TRACE(testing::Message() << c.name << " closing " << closing);
            for (int n = 0; n < 20; n++) {
                HWND hWnd = c.open();
                ASSERT_TRUE(::IsWindow(hWnd));
                pump();
                if (closing == byItsOwnInput)
                    c.closeByItsInput(hWnd);
                else if (closing == byClose)
                    ::PostMessageA(c.name == std::string("button") ? holder.m_hWnd : hWnd, WM_CLOSE, 0, 0);
                else if (c.name == std::string("button"))
                    holder.OnClicked();
                else
                    ::DestroyWindow(hWnd);
                pump();
                ASSERT_FALSE(::IsWindow(hWnd));
                ASSERT_EQ(liveObjects, 0);
            }
        }
    }
    frame->RecalcLayout();
    holder.DestroyWindow();
}

} // namespace
