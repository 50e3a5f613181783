/*
 * Fills the controls of a dialog template once, as the dialog opens, from fields that the caller
 * set beforehand. Fixed labels come from a table of control and string ids. Values are formatted
 * one after another into a shared buffer and handed to a local helper that shifts each control and
 * sets its text. Nothing here is read back from the controls, so a field changed after
 * OnInitDialog does not show.
 */
#include "editors/library/designfileinfodlg.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "platform/designoptions.h"

#include <cstdio>

namespace
{
enum {
    kCaptionString = 15870,
    kThreadLabel = 4021,
    kThreadValue = 4022,
};

// Label controls and their strings.
const struct {
    int id;
    UINT string;
} kLabels[] = {{4019, 15880}, {4023, 15882}, {4001, 15871}, {4002, 15872}, {4003, 15873}, {4021, 15881},
               {4004, 15874}, {4005, 15875}, {4006, 15876}, {4007, 15877}, {4008, 15878}, {4009, 15879}};

// Dates from before 1 January 1980 (local time) are not shown.
const CTime kEarliestDate(1980, 1, 1, 0, 0, 0);
} // namespace

CDesignFileInfoDlg::CDesignFileInfoDlg(CWnd* pParent) : CDialog(IDD_FILE_INFORMATION, pParent) {}

BOOL CDesignFileInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    char text[256];
    LoadStringBuf(kCaptionString, text, 250);
    SetWindowText(text);
    for (const auto& label : kLabels) {
        LoadStringBuf(label.string, text, 250);
        SetDlgItemText(label.id, text);
    }
    // Each value sits 2 pixels lower than its control in the template, level with its label.
    auto show = [this](int id, const char* value) {
        CWnd* control = GetDlgItem(id);
        // A control the template does not have is skipped without an error.
        if (control == NULL)
            return;
        CRect r;
        control->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while MoveWindow on a child expects the dialog's
        // client coordinates.
        ScreenToClient(&r);
        r.top += 2;
        control->MoveWindow(&r);
        control->SetWindowText(value);
    };
    // Sizes are held in millimetres: 50.8 shows as 2.00 with inch units and as 50.80 otherwise.
    // The thread length below is printed without this divisor.
    const double unit = optIsInchUnit() ? 25.4 : 1.0;
    show(4020, m_strName);
    show(4024, m_strType);
    snprintf(text, sizeof text, "%0.2lf", m_dWidth / unit);
    show(4010, text);
    snprintf(text, sizeof text, "%0.2lf", m_dHeight / unit);
    show(4011, text);
    snprintf(text, sizeof text, "%ld", (long)m_nStitches);
    show(4012, text);
    snprintf(text, sizeof text, "%0.2lf", m_dThreadLength);
    show(kThreadValue, text);
    snprintf(text, sizeof text, "%d", m_nColours);
    show(4013, text);
    snprintf(text, sizeof text, "%d", m_nColourChanges);
    show(4014, text);
    // The test is strict, so the limit itself counts as no date; the control then keeps its
    // template text and position.
    if (m_created > kEarliestDate)
        show(4015, m_created.Format("%Y-%m-%d"));
    if (m_saved > kEarliestDate)
        show(4016, m_saved.Format("%Y-%m-%d"));
    show(4017, m_strComment1);
    show(4018, m_strComment2);
    if (m_dThreadLength < 0) {
        for (int id : {kThreadLabel, kThreadValue})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
    }
    return TRUE;
}
