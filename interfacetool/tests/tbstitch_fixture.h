// Stitch parameter bars from the tool-bar factory in the program's own frames: docked in the main
// frame as its current stitch bar (made the way CMainFrame::CreateTBStitch makes it, values loaded
// from the frame's defaults), or as a child of a plain window, the way a row of the stitch editing
// view holds one. And the user's hand on a bar's controls: text typed into an edit and the focus
// moved on, a picture chosen in a combo, a control's text read back.
#pragma once

#include "Zuvo/tests/programframes_fixture.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"

#include <string>

class StitchBarTest : public DesignInFramesTest
{
protected:
    CWnd host;             // the plain window of rowBar
    CTBStitch* row = NULL; // the bar rowBar made (owned)

    void TearDown() override
    {
        deleteRow();
        if (host.m_hWnd != NULL)
            host.DestroyWindow();
        DesignInFramesTest::TearDown();
    }

    // The frame's current stitch bar for the pair in the given mode: a pair of the group and type
    // tables through CMainFrame::CreateTBStitch itself; another pair (ID_STITCH_COLUMN_BLEEDS,
    // ID_STITCH_MOTIF_FILL, ...) by the same steps, its leading buttons the fixed pictures. Null when the
    // factory has no bar.
    CTBStitch* dockedBar(int groupId, int typeId, int mode = 0)
    {
        const int groupIndex = CTBStitch::GroupIndexOf(groupId);
        const int typeIndex = CTBStitch::TypeIndexOf(groupIndex, typeId);
        if (typeIndex >= 0)
            return frame->CreateTBStitch(groupIndex, typeIndex, mode) ? frame->m_pStitchBar : NULL;
        CTBStitch* bar = CreateStitchToolBarByCmdId(groupId, typeId);
        return bar != NULL ? dock(bar, mode) : NULL;
    }
    // Any bar object (the frame owns it from here) as the frame's current stitch bar, made by the
    // steps of CMainFrame::CreateTBStitch; null when its window cannot be made.
    CTBStitch* dock(CTBStitch* bar, int mode = 0)
    {
        delete frame->m_pStitchBar;
        frame->m_pStitchBar = bar;
        if (!bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                           CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
            return NULL;
        bar->m_nMode = mode;
        showButtons(bar);
        bar->CreateControls();
        bar->SetNotifyWnd(frame);
        bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        frame->LoadStitchToolBarValues();
        return bar;
    }

    // A bar of the pair as the child of a plain window (900 x 120), in the given mode, its
    // leading buttons and controls made and its factory values shown; null when the factory has
    // no bar. A second call replaces the first bar.
    CTBStitch* rowBar(int groupId, int typeId, int mode = 1)
    {
        CTBStitch* bar = CreateStitchToolBarByCmdId(groupId, typeId);
        return bar != NULL ? rowOf(bar, mode) : NULL;
    }
    // Any bar object (owned by the fixture from here) as that child of the plain window.
    CTBStitch* rowOf(CTBStitch* bar, int mode = 1)
    {
        deleteRow();
        row = bar;
        if (host.m_hWnd == NULL &&
            !host.CreateEx(0, AfxRegisterWndClass(0), "row", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           CRect(0, 0, 900, 120), NULL, 0))
            return NULL;
        if (!row->CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                           AFX_IDW_TOOLBAR))
            return NULL;
        row->m_nMode = mode;
        showButtons(row);
        row->CreateControls();
        row->ShowValues(false);
        return row;
    }
    // The leading buttons for the bar's mode and the pair of its value block; a pair outside the
    // tables shows the fixed pictures with its own ids.
    static void showButtons(CTBStitch* bar)
    {
        const int groupIndex = CTBStitch::GroupIndexOf(bar->GetGroupId());
        if (!bar->ShowGroupAndType(groupIndex, CTBStitch::TypeIndexOf(groupIndex, bar->GetTypeId())))
            bar->SetGroupTypeButtons(375, bar->GetGroupId(), 376, bar->GetTypeId());
    }
    void deleteRow()
    {
        if (row != NULL && row->m_hWnd != NULL)
            row->DestroyWindow();
        delete row;
        row = NULL;
    }

    // The bar's child control of that id; null when there is none.
    static CWnd* control(CTBStitch* bar, int id)
    {
        HWND child = ::GetDlgItem(bar->m_hWnd, id);
        return child != NULL ? CWnd::FromHandle(child) : NULL;
    }
    static std::string text(CWnd* window)
    {
        if (window == NULL)
            return "<none>";
        CString t;
        window->GetWindowText(t);
        return (LPCSTR)t;
    }
    static std::string text(CTBStitch* bar, int id) { return text(control(bar, id)); }

    // The edit takes the focus and the text, then the focus moves to the view (to the plain
    // window for a row bar), as when the user types and clicks elsewhere.
    void enterText(CWnd* edit, const char* typed)
    {
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        edit->SendMessage(WM_SETTEXT, 0, (LPARAM)typed);
        CWnd* away = host.m_hWnd != NULL && ::IsChild(host.m_hWnd, edit->m_hWnd) ? &host : (CWnd*)view;
        if (away != NULL)
            away->SetFocus();
    }
    void enterText(CTBStitch* bar, int id, const char* typed) { enterText(control(bar, id), typed); }

    // The combo shows the item and tells its bar, as a pick in its list does.
    static void choose(CWnd* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        combo->SendMessage(CB_SETCURSEL, (WPARAM)index, 0);
        ::SendMessageA(::GetParent(combo->m_hWnd), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(combo->m_hWnd), CBN_SELENDOK), (LPARAM)combo->m_hWnd);
    }
    static void choose(CTBStitch* bar, int id, int index) { choose(control(bar, id), index); }
    // The combo's selected item, -1 for none.
    static int selection(CWnd* combo) { return combo != NULL ? (int)combo->SendMessage(CB_GETCURSEL) : -2; }

    // The control's rectangle in the bar's client coordinates.
    static CRect rectIn(CTBStitch* bar, CWnd* child)
    {
        CRect r;
        child->GetWindowRect(&r);
        bar->ScreenToClient(&r);
        return r;
    }
};
