#include "stitchtool/dlgtbarview.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "stitchtool/stieditview.h"

namespace
{
const UINT kFramePlace = 1561;
const UINT kStatusPlace = 1562;
const UINT kCaption = 15430;
const UINT kApplyText = 15431;
const UINT kOkText = 15601;
const UINT kCancelText = 15602;
} // namespace

BEGIN_MESSAGE_MAP(CDlgTBarView, CDialog)
ON_BN_CLICKED(kDlgTBarViewApply, OnApply)
END_MESSAGE_MAP()

CDlgTBarView::CDlgTBarView(CWnd* parent) : CDlgTBarView(nullptr, parent) {}

CDlgTBarView::CDlgTBarView(CDragDropView* source, CWnd* parent)
    : CDialog(IDD_EDIT_STITCH_OBJECTS, parent), m_pView(nullptr), m_pFrame(nullptr), m_pSource(source)
{
}

BOOL CDlgTBarView::OnInitDialog()
{
    CDialog::OnInitDialog();
    static const DialogText texts[] = {
        {kDlgTBarViewApply, kApplyText}, {IDOK, kOkText}, {IDCANCEL, kCancelText}};
    dialogSetTexts(m_hWnd, kCaption, texts, (int)(sizeof texts / sizeof texts[0]));
    uiSetChildFonts(m_hWnd, uiGetDialogFont());

    CWnd* place = GetDlgItem(kFramePlace);
    CRect rect(0, 0, 0, 0);
    if (place != nullptr) {
        place->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    if (rect.IsRectEmpty())
        return TRUE;
    m_pFrame = new CFrameWnd;
    if (!m_pFrame->Create(NULL, "TBar View's Frame", WS_CHILD | WS_VISIBLE, rect, this)) {
        m_pFrame = nullptr; // a frame deletes itself with its window
        return FALSE;
    }
    CSize size = CViewStiEdit::GetPreferredSize();
    CRect frameRect(0, 0, 0, 0);
    m_pFrame->GetWindowRect(&frameRect);
    CRect client0;
    m_pFrame->GetClientRect(&client0);
    // The frame grows so that its client area holds the view's preferred size.
    int extraW = frameRect.Width() - client0.Width(), extraH = frameRect.Height() - client0.Height();
    m_pFrame->SetWindowPos(NULL, 0, 0, size.cx + extraW, size.cy + extraH, SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    m_pFrame->GetClientRect(&client);
    m_pView = new CViewStiEdit(client.left, client.top, client.right, client.bottom, m_pSource);
    if (!m_pView->Create(NULL, "TBar view", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, m_pFrame, 1, NULL)) {
        m_pView = nullptr; // deleted with its window
        return FALSE;
    }

    static const UINT panes[] = {0};
    rect.SetRectEmpty();
    if (GetDlgItem(kStatusPlace) != nullptr) {
        GetDlgItem(kStatusPlace)->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    if (m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER, AFX_IDW_STATUS_BAR) &&
        m_statusBar.SetIndicators(panes, 1)) {
        m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 0);
        m_statusBar.MoveWindow(&rect);
    }

    // The status bar under the frame, the buttons under it centred on the frame, the dialog around.
    CRect f;
    m_pFrame->GetWindowRect(&f);
    ScreenToClient(&f);
    int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    CRect status(f.left, f.bottom + 2, f.right, f.bottom + 2 + barHeight);
    if (m_statusBar.m_hWnd != NULL)
        m_statusBar.MoveWindow(&status);
    CWnd* ok = GetDlgItem(IDOK);
    if (ok != nullptr) {
        CRect okRect;
        ok->GetWindowRect(&okRect);
        ScreenToClient(&okRect);
        int dx = f.right / 2 - okRect.CenterPoint().x;
        int dy = status.bottom + f.top - okRect.top;
        for (UINT id : {(UINT)IDOK, (UINT)IDCANCEL, kDlgTBarViewApply}) {
            CWnd* button = GetDlgItem((int)id);
            if (button == nullptr)
                continue;
            CRect r;
            button->GetWindowRect(&r);
            ScreenToClient(&r);
            r.OffsetRect(dx, dy);
            button->MoveWindow(&r);
        }
        ok->GetWindowRect(&okRect);
        ScreenToClient(&okRect);
        CRect window, clientArea;
        GetWindowRect(&window);
        GetClientRect(&clientArea);
        int frameW = window.Width() - clientArea.Width(), frameH = window.Height() - clientArea.Height();
        SetWindowPos(NULL, 0, 0, f.right + f.left + 2 + frameW, okRect.bottom + f.top + frameH,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    return TRUE;
}

void CDlgTBarView::OnApply()
{
    if (m_pView != nullptr)
        m_pView->ApplyEdits();
}

void CDlgTBarView::OnOK()
{
    if (m_pView != nullptr) {
        m_pView->ApplyEdits();
        m_pView->CommitEdits();
    }
    EndDialog(IDOK);
}

void CDlgTBarView::OnCancel()
{
    if (m_pView != nullptr)
        m_pView->CommitEdits();
    EndDialog(IDCANCEL);
}
