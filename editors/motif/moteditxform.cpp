/*
 * Scales and turns the Motif Editor's selected elements from three boxes on a small tool bar.
 * motifTransformPanelOpen makes the panel or brings the existing one forward, and the panel clears
 * that shared pointer and deletes itself when its window goes. Enter reaches ApplyBoxes, which
 * reads the boxes, tries the change on clones, and then either beeps or pushes an undo step and
 * changes the real elements. The panel stores no document: it looks the motif up through its owner
 * at each use, so it follows whatever the design window holds.
 */
#include "editors/motif/moteditxform.h"

#include <cmath>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "editors/motif/moteditframe.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "ornaments/cloneelements.h"
#include "ornaments/motifcurrent.h"
#include "platform/decimal.h"
#include "platform/mfc/afxwin.h"

namespace
{
CMotEditTransformDlg* panel = nullptr;

// Beyond 2^53 a double no longer holds every whole degree: whole turns stop meaning anything.
const double kLargestAngle = 9007199254740992.0;

// The selected elements transformed as the panel does: scaled to w x h about the selection box's
// centre, then turned by radians about the selection centre (the turn acts first).
void transformElement(CElement* element, const CRectD& box, double dx, double dy, double radians,
                      const CPointD& centre)
{
    CDudGl gl;
    gl.PushMatrix();
    CRectD rect(box);
    // dx and dy are how much the box shrinks, and half of each is passed negated: a box 20 wide
    // scaled to 30 has dx = -10 and passes +5.
    gl.ScaleRectBy(CPointD(-dx / 2, -dy / 2), CPointD(-dx / 2, -dy / 2), &rect);
    gl.RotateAboutPoint(radians, centre);
    element->ApplyGl(&gl, nullptr);
    gl.PopMatrix();
}
} // namespace

bool motEditNormalizeAngle(double* degrees, double limit)
{
    const double angle = *degrees;
    if (!std::isfinite(angle) || std::fabs(angle) >= kLargestAngle)
        return false;
    // fmod keeps the sign and leaves less than one turn, so a single correction is enough: with
    // limit 180, 190 becomes -170 and -190 becomes 170, while 540 leaves 180, which stays. With
    // limit 360 neither branch is taken.
    double wrapped = std::fmod(angle, 360.0);
    if (wrapped > limit)
        wrapped -= 360;
    else if (wrapped < -limit)
        wrapped += 360;
    *degrees = wrapped;
    return true;
}

CMotEditTransformDlg* motifTransformPanel()
{
    return panel;
}

CMotEditTransformDlg* motifTransformPanelOpen(CWnd* owner)
{
    if (panel != nullptr) {
        panel->ShowWindow(SW_SHOW);
        panel->SetActiveWindow();
        return panel;
    }
    CMotEditTransformDlg* made = new CMotEditTransformDlg(owner);
    // Set before Create, because OnInitDialog runs inside Create and reads the flag.
    made->m_bKeepProportions = 0;
    if (!made->Create(IDD_MOTIF_TRANSFORM, owner)) {
        delete made;
        return nullptr;
    }
    // Near the owner's top right corner, kept on the screen.
    RECT ownerRect = {0, 0, 0, 0};
    if (owner != nullptr)
        owner->GetWindowRect(&ownerRect);
    RECT rect;
    made->GetWindowRect(&rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int left = ownerRect.right - 150, top = ownerRect.top + 15;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // Example: on a screen 1920 wide, an owner whose right edge is 1900 asks for left = 1750; a
    // panel 200 wide would end at 1950, so left becomes 1720.
    if (left + width > screenWidth)
        left = screenWidth - width;
    if (top + height > screenHeight)
        top = screenHeight - height;
    made->SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    made->ShowWindow(SW_SHOW);
    panel = made;
    return made;
}

BEGIN_MESSAGE_MAP(CMotEditTransformDlg, CDialog)
ON_COMMAND(kMotCmdKeepProportions, OnKeepProportions)
ON_COMMAND_RANGE(kMotCmdUnitPercent, kMotCmdUnitMm, OnUnit)
ON_EN_KILLFOCUS(kMotDlgWidthBox, OnWidthLeft)
ON_EN_KILLFOCUS(kMotDlgHeightBox, OnHeightLeft)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMotEditTransformDlg::CMotEditTransformDlg(CWnd* owner)
    : CDialog(IDD_MOTIF_TRANSFORM, owner), m_bKeepProportions(0), m_bPercent(0), m_pOwner(owner), m_hBitmaps{}
{
}

CMotEditTransformDlg::~CMotEditTransformDlg() = default;

// PostNcDestroy is the last call a window object gets, so the object can free itself here. This
// requires a panel made with new, as motifTransformPanelOpen does; nobody else may delete it once
// its window exists.
void CMotEditTransformDlg::PostNcDestroy()
{
    // Nothing of the panel is touched after it is deleted.
    if (panel == this)
        panel = nullptr;
    delete this;
}

MotifDoc* CMotEditTransformDlg::currentDocument() const
{
    CMotEditDesignWnd* design =
        m_pOwner != nullptr ? CMotEditFrameWnd::DesignWndOf(m_pOwner->GetSafeHwnd()) : nullptr;
    return design != nullptr ? design->GetMotif() : nullptr;
}

HWND CMotEditTransformDlg::designWindow() const
{
    CMotEditDesignWnd* design =
        m_pOwner != nullptr ? CMotEditFrameWnd::DesignWndOf(m_pOwner->GetSafeHwnd()) : nullptr;
    return design != nullptr ? design->m_hWnd : nullptr;
}

BOOL CMotEditTransformDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, 0) ||
        !m_toolBar.LoadToolBar(IDR_MOTIF_TRANSFORM_BAR))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    m_toolBar.MoveWindow(client.left, client.top - 2, client.Width(), 31);
    // The bar holds a percent and a length button after each size box; the length ones stay.
    for (int pass = 0; pass < 2; pass++) {
        // CommandToIndex finds the first match, so the second pass meets the second button once
        // the first is gone. m_bPercent starts at 0, which removes the percent buttons.
        const int index = m_toolBar.CommandToIndex(kMotCmdUnitPercent + (m_bPercent ? 1 : 0));
        if (index >= 0)
            m_toolBar.GetToolBarCtrl().DeleteButton(index);
    }
    struct Label {
        CStatic* control;
        int id;
        const char* text;
        int bitmap;
    };
    const Label labels[3] = {{&m_widthLabel, kMotDlgWidthLabel, "x", IDB_MOTIF_LABEL_WIDTH},
                             {&m_heightLabel, kMotDlgHeightLabel, "y", IDB_MOTIF_LABEL_HEIGHT},
                             {&m_angleLabel, kMotTransformAngleLabel, "a", IDB_MOTIF_LABEL_ANGLE}};
    CEdit* boxes[3] = {&m_widthBox, &m_heightBox, &m_angleBox};
    for (int i = 0; i < 3; i++) {
        int index = m_toolBar.CommandToIndex(labels[i].id);
        if (index >= 0) {
            // Turning the button into a separator of a given width opens a gap in the bar; its
            // rectangle is read afterwards, since the new width changes it, and the control is
            // laid over it.
            m_toolBar.SetButtonInfo(index, labels[i].id, TBBS_SEPARATOR, 20);
            CRect rect;
            m_toolBar.GetItemRect(index, &rect);
            labels[i].control->Create(labels[i].text, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE,
                                      rect, &m_toolBar, 0xFFFF);
            // The static control does not own a bitmap set this way, so the handle is kept for
            // OnDestroy to free.
            m_hBitmaps[i] = ::CreateMappedBitmap(AfxGetResourceHandle(), labels[i].bitmap, 0, nullptr, 0);
            labels[i].control->SetBitmap(m_hBitmaps[i]);
        }
        // Each box's id follows its label's: the angle label 798 gives box 799.
        const int boxId = labels[i].id + 1;
        index = m_toolBar.CommandToIndex(boxId);
        if (index < 0)
            continue;
        m_toolBar.SetButtonInfo(index, boxId, TBBS_SEPARATOR, 50);
        CRect rect;
        m_toolBar.GetItemRect(index, &rect);
        rect.OffsetRect(0, 2);
        rect.right -= 2;
        rect.bottom -= 5;
        boxes[i]->CreateEx(WS_EX_STATICEDGE, "Edit", "", WS_CHILD | WS_VISIBLE, rect, &m_toolBar, boxId);
        boxes[i]->SendMessage(WM_SETFONT, (WPARAM)uiGetDialogFont(), TRUE);
    }
    ::SetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE,
                     ::GetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE) | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    // Keep proportions starts released: the command inverts the flag.
    m_bKeepProportions = !m_bKeepProportions;
    OnKeepProportions();
    showSelection();
    return FALSE;
}

// Sees keys before the dialog does. Escape is swallowed, so it cannot close the panel, and Return
// applies the boxes whichever of the panel's controls has the focus; TRUE means the message goes
// no further.
BOOL CMotEditTransformDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        ApplyBoxes();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CMotEditTransformDlg::OnKeepProportions()
{
    motEditToggleKeepProportions(&m_toolBar, &m_bKeepProportions);
}

void CMotEditTransformDlg::OnUnit(UINT)
{
    // The unit buttons follow the width and the height box: each turns between percent and length.
    int found = 0;
    for (int i = 0; i < m_toolBar.GetCount() && found < 2; i++) {
        UINT id, style;
        int image;
        m_toolBar.GetButtonInfo(i, id, style, image);
        if (id != (UINT)kMotCmdUnitPercent && id != (UINT)kMotCmdUnitMm)
            continue;
        found++;
        // The picture number comes from the button's place: a percent button at index 3 becomes a
        // length button with picture 3, and turning back gives it picture 2.
        if (id == (UINT)kMotCmdUnitPercent) {
            m_toolBar.SetButtonInfo(i, kMotCmdUnitMm, style, i);
            m_bPercent = 0;
        } else {
            m_toolBar.SetButtonInfo(i, kMotCmdUnitPercent, style, i - 1);
            m_bPercent = 1;
        }
    }
    ::SetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE,
                     ::GetWindowLongA(m_toolBar.m_hWnd, GWL_STYLE) | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    m_toolBar.Invalidate();
    if (MotifDoc* doc = currentDocument())
        motEditRefreshSizeBoxes(::GetDlgItem(m_pOwner->GetSafeHwnd(), IDC_TOOLBAR_PLACE), designWindow(),
                                doc);
}

void CMotEditTransformDlg::OnWidthLeft()
{
    motEditSizeBoxLeft({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, 1, currentDocument());
}

void CMotEditTransformDlg::OnHeightLeft()
{
    motEditSizeBoxLeft({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, 0, currentDocument());
}

// The typed angle is a turn relative to the present position, so it goes back to 0.0; otherwise
// the next Enter would turn the selection once more. Without a selection box the size texts stay
// as they are.
void CMotEditTransformDlg::showSelection()
{
    m_angleBox.SetWindowText("0.0");
    CRectD box;
    if (motEditSelectionBox(currentDocument(), &box))
        motEditShowSizeBoxes({&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent}, box);
}

int CMotEditTransformDlg::ApplyBoxes()
{
    MotifDoc* doc = currentDocument();
    const MotSizeBoxes boxes = {&m_widthBox, &m_heightBox, m_bKeepProportions, m_bPercent};
    double w = 0, h = 0;
    CRectD box;
    // Nothing to do or a refusal ends here, before showSelection is reached. The later paths all
    // end in showSelection, which replaces the typed texts, also after a refused angle or move.
    const int read = motEditReadSizeBoxes(boxes, doc, &w, &h, &box);
    if (read <= 0)
        return read;
    char text[64] = "";
    m_angleBox.GetWindowText(text, sizeof text);
    double angle = decimalValue(text);
    int result = -1;
    if (!motEditNormalizeAngle(&angle, 180)) {
        appMessageBeep((UINT)-1);
    } else {
        const double radians = angle / 180 * 3.1415926536;
        motEditSizeTarget(boxes, box, &w, &h);
        // Taken after motEditSizeTarget, which may change w and h; positive when the selection
        // shrinks: 20 to 15 gives dx = 5.
        const double dx = box.Width() - w, dy = box.Height() - h;
        // A trial on copies first: the change is refused when it would leave the canvas.
        CDudList* copies = cloneElements(doc->m_pSelection);
        for (POSITION pos = copies->GetHeadPosition(); pos != nullptr;)
            transformElement((CElement*)copies->GetNext(pos), box, dx, dy, radians, doc->m_SelCenter);
        const bool any = !copies->IsEmpty();
        // Measured before the copies are deleted. The canvas runs from 0 to m_dWidth and m_dHeight
        // with y upwards, so bottom is the lower edge.
        const CRectD moved = GetListBounds(copies);
        copies->DeleteAll();
        delete copies;
        // Turning a box that touches an edge leaves rounding noise of about 1e-15 mm beyond it.
        const double tolerance = 1e-9;
        if (any && (moved.left < -tolerance || moved.bottom < -tolerance ||
                    moved.top > doc->m_dHeight + tolerance || moved.right > doc->m_dWidth + tolerance)) {
            appMessageBeep((UINT)-1);
        } else {
            // The step is recorded before the change, so that undo gives the old selection back.
            doc->PushUndo();
            // The selection lists the same objects as the document's element list, so transforming
            // them here changes the motif itself.
            for (POSITION pos = doc->m_pSelection->GetHeadPosition(); pos != nullptr;)
                if (CElement* element = (CElement*)doc->m_pSelection->GetNext(pos))
                    transformElement(element, box, dx, dy, radians, doc->m_SelCenter);
            ::SendMessageA(designWindow(), kMotMsgRender, 0, 0);
            result = 1;
        }
    }
    showSelection();
    return result;
}

void CMotEditTransformDlg::OnDestroy()
{
    CDialog::OnDestroy();
    for (HBITMAP& bitmap : m_hBitmaps) {
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
}
