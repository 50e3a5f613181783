// The Motif Editor dialog's size and colour handlers: the canvas size dialog, the colour box, the
// keep-proportions and unit buttons and the size boxes, carried out by the size controls.
#include "editors/motif/moteditdlg.h"

#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditwnd.h"

namespace
{
HWND designWindowOf(const CMotEditDlg* dialog)
{
    CMotEditDesignWnd* design = dialog->GetDesignWnd();
    return design != nullptr ? design->m_hWnd : nullptr;
}
} // namespace

void CMotEditDlg::OnCanvasSize()
{
    motEditCanvasSizeCommand(this, GetCurrentDoc(), designWindowOf(this));
}

void CMotEditDlg::OnColorChange()
{
    const int index = m_pColorCombo != nullptr ? m_pColorCombo->GetCurSel() : -1;
    motEditSetSelectionColor(GetCurrentDoc(), index, designWindowOf(this));
}

void CMotEditDlg::OnKeepProportions()
{
    motEditToggleKeepProportions(&m_toolBar, &m_bKeepProportions);
}

void CMotEditDlg::OnSizeUnit(UINT)
{
    motEditToggleSizeUnit(&m_toolBar, &m_bPercent);
    motEditRefreshSizeBoxes(m_toolBar.m_hWnd, designWindowOf(this), GetCurrentDoc());
}

void CMotEditDlg::OnWidthBoxLeft()
{
    motEditSizeBoxLeft({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, 1, GetCurrentDoc());
}

void CMotEditDlg::OnHeightBoxLeft()
{
    motEditSizeBoxLeft({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, 0, GetCurrentDoc());
}

void CMotEditDlg::ApplySizeBoxes()
{
    motEditApplySizeBoxes({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, GetCurrentDoc(),
                          designWindowOf(this));
}
