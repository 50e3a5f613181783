// The stitch browser: the sewing-sequence view with its display modes, edit button and closing
// question.
#include "stitchtool/dlgstitchbrowse.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "stitchtool/dlgtbarview.h"
#include "stitchtool/dragdropview.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CDlgStitchBrowse, CDialog)
ON_CBN_SELENDOK(kStitchBrowseModeBox, OnModeChange)
ON_BN_CLICKED(kStitchBrowseEditButton, OnEditButton)
END_MESSAGE_MAP()

namespace
{
const UINT kStatusBarId = 0xE801;
const UINT kOldStatusLine = 1494;

// The apply question: IDYES, IDNO or IDCANCEL.
int askApply()
{
    char text[256];
    LoadStringDefault(kStitchBrowseApplyQuestion, text, sizeof text, "Apply the changes to the design?");
    return AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
}

bool isComboWindow(HWND window)
{
    for (int depth = 0; window != NULL && depth < 2; ++depth, window = ::GetParent(window)) {
        char name[32] = "";
        ::GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, "ComboBox") == 0 || lstrcmpiA(name, "ComboLBox") == 0)
            return true;
    }
    return false;
}
} // namespace

CDlgStitchBrowse::CDlgStitchBrowse(CWnd* parent)
    : CDialog(IDD_PREVIEW, parent), m_pView(NULL), m_pFrame(NULL), m_pMainView(NULL), m_pStitchList(NULL)
{
}

CDlgStitchBrowse::~CDlgStitchBrowse() {}

void CDlgStitchBrowse::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kStitchBrowseModeBox, m_comboMode);
    DDX_CBString(pDX, kStitchBrowseModeBox, m_strMode);
}

BOOL CDlgStitchBrowse::OnInitDialog()
{
    CDialog::OnInitDialog();
    static const DialogText texts[] = {
        {kStitchBrowseModeLabel, 15436},
        {IDOK, 15601},
        {IDCANCEL, 15602},
    };
    dialogSetTexts(m_hWnd, 15435, texts, 3);
    m_pView = NULL;
    m_pFrame = NULL;
    // The pictures of the edit button are named by its caption; it draws them itself.
    if (CWnd* button = GetDlgItem(kStitchBrowseEditButton))
        ::SetWindowLongA(button->m_hWnd, GWL_STYLE,
                         (::GetWindowLongA(button->m_hWnd, GWL_STYLE) & ~0xF) | BS_OWNERDRAW);
    if (!m_btnEdit.AutoLoad(kStitchBrowseEditButton, this))
        return TRUE;
    char name[200];
    for (int i = 0; i < kSeqModeCount; ++i) {
        LoadStringBuf(kSeqModes[i], name, sizeof name);
        m_comboMode.AddString(name);
    }
    m_comboMode.SetCurSel(0);
    // The template's own status line and Cancel button are the preview choice's.
    if (CWnd* line = GetDlgItem(kOldStatusLine))
        line->ShowWindow(SW_HIDE);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->ShowWindow(SW_HIDE);
    CMainFrame* main = GetMainFrame();
    m_pMainView = main != NULL ? main->GetActiveZuvoView() : NULL;
    CZuvoDoc* doc = main != NULL ? main->GetActiveZuvoDoc() : NULL;
    m_pStitchList = doc != NULL ? doc->GetStiList() : NULL;
    if (m_pStitchList == NULL)
        return TRUE;
    if (!CreateBrowseView())
        return TRUE;
    static const UINT panes[] = {0};
    if (m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_BORDER | CBRS_BOTTOM | CBRS_BORDER_TOP,
                           kStatusBarId))
        if (m_statusBar.SetIndicators(panes, 1))
            m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 0);
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    LayoutControls();
    return TRUE;
}

bool CDlgStitchBrowse::CreateBrowseView()
{
    if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
        m_pFrame->DestroyWindow(); // the frame and the view delete themselves
    m_pFrame = NULL;
    m_pView = NULL;
    CRect place;
    CWnd* placeholder = GetDlgItem(kStitchBrowseViewPlace);
    if (placeholder == NULL)
        return false;
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
    placeholder->ShowWindow(SW_HIDE);
    if (place.IsRectEmpty())
        return false;
    int entry = m_comboMode.GetCurSel();
    int mode = entry >= 0 && entry < kSeqModeCount ? kSeqModes[entry] : kSeqModeBlocks;
    CFrameWnd* frame = new CFrameWnd;
    if (!frame->Create(NULL, "Stitch browse dialog's frame", WS_CHILD | WS_VISIBLE, place, this)) {
        delete frame;
        return false;
    }
    m_pFrame = frame;
    CRect client;
    frame->GetClientRect(&client);
    CDragDropView* view = new CDragDropView(mode);
    if (!view->Create(NULL, "Stitch browse dialog's list view", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client,
                      frame, 1)) {
        delete view;
        return false;
    }
    m_pView = view;
    view->OnInitialUpdate();
    return true;
}

void CDlgStitchBrowse::LayoutControls()
{
    if (m_pView == NULL || m_pFrame == NULL)
        return;
    int v = ::GetSystemMetrics(SM_CXVSCROLL), s = ::GetSystemMetrics(SM_CYHSCROLL);
    int width = 0, height = 0;
    m_pView->GetPreferredSize(&width, &height);
    m_pFrame->SetWindowPos(NULL, 0, 0, width + v + 6, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    m_pFrame->GetClientRect(&client);
    m_pView->MoveWindow(&client);
    CRect frame;
    m_pFrame->GetWindowRect(&frame);
    ScreenToClient(&frame);
    CWnd* ok = GetDlgItem(IDOK);
    if (ok == NULL)
        return;
    CRect okRect;
    ok->GetWindowRect(&okRect);
    int okTopScreen = okRect.top;
    ScreenToClient(&okRect);
    int dx = frame.right - okRect.right;
    const UINT moved[] = {IDOK, kStitchBrowseModeBox, kStitchBrowseModeLabel};
    for (UINT id : moved) {
        CWnd* control = GetDlgItem(id);
        if (control == NULL)
            continue;
        CRect r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        control->SetWindowPos(NULL, r.left + dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect dialog;
    GetWindowRect(&dialog);
    SetWindowPos(NULL, 0, 0, frame.right + frame.left + 2, (okTopScreen - dialog.top) + frame.bottom + s + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_statusBar.m_hWnd != NULL)
        m_statusBar.MoveWindow(frame.left, frame.bottom + 6, frame.Width(), s);
}

void CDlgStitchBrowse::OnModeChange()
{
    if (m_pView == NULL)
        return;
    int entry = m_comboMode.GetCurSel();
    if (entry >= 0 && entry < kSeqModeCount)
        m_pView->SetDisplayMode(kSeqModes[entry]);
}

BOOL CDlgStitchBrowse::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_pView != NULL && !isComboWindow(pMsg->hwnd)) {
        switch (pMsg->wParam) {
        case VK_PRIOR:
            m_pView->ScrollPageUp();
            break;
        case VK_NEXT:
            m_pView->ScrollPageDown();
            break;
        case VK_END:
            m_pView->ScrollToBottom();
            break;
        case VK_HOME:
            m_pView->ScrollToTop();
            break;
        case VK_DELETE:
            m_pView->DeleteSelected();
            break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgStitchBrowse::OnEditButton()
{
    if (m_pView == NULL)
        return;
    if (m_pView->m_nUndoCount > 0) {
        int answer = askApply();
        if (answer == IDCANCEL)
            return;
        m_pView->ApplyOrDiscardChanges(answer == IDYES);
    }
    RunEditDialog();
    m_pView->ReloadFromCopies();
}

void CDlgStitchBrowse::RunEditDialog()
{
    // The tool-bar view dialog edits the objects selected here and hands its copies back to the view.
    CDlgTBarView dialog(m_pView, this);
    dialog.DoModal();
}

void CDlgStitchBrowse::OnOK()
{
    OnCancel();
}

void CDlgStitchBrowse::OnCancel()
{
    // Without a view there is nothing to hand over: the dialog only closes.
    if (m_pView != NULL) {
        if (m_pView->m_nUndoCount > 0) {
            int answer = askApply();
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                m_pView->ApplyChanges();
        } else {
            m_pView->ApplyChanges();
        }
        CMainFrame* main = GetMainFrame();
        if (CZuvoDoc* doc = main != NULL ? main->GetActiveZuvoDoc() : NULL)
            doc->RebuildSelection();
    }
    EndDialog(IDCANCEL);
}

int OpenStitchBrowser(CZuvoView* view)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty())
        return 0;
    bool selecting = IsObjectOfClass(view->GetCurrentCmd(), "CCmd3Select");
    view->DeleteCommands(selecting ? 4 | 1 : 4 | 1 | 2);
    {
        CDlgStitchBrowse browser(view);
        browser.DoModal();
    }
    doc = view->GetDocument();
    if (doc == NULL)
        return 1;
    doc->DeselectAll();
    FormatSelectionStatus(doc);
    doc->UpdateTitle();
    doc->RebuildSelection();
    view->Refresh();
    if (IsObjectOfClass(view->GetCurrentCmd(), "CCmd3Select"))
        view->GetCurrentCmd()->UpdateLetteringBar();
    return 1;
}
