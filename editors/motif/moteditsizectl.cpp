/*
 * Resizes and recolours the selected elements of a motif and changes its canvas size, with the
 * controls that show and take those values. A typed size passes through fixed stages: the boxes
 * are read and checked, the values become a target in millimetres, an undo step is pushed, the
 * elements are scaled, the design window renders, and the boxes are refilled from the new bounds.
 * Bounds are measured in millimetres throughout, and only the text in the boxes depends on the
 * percent or inch setting. The functions keep no state of their own: the document, the boxes and
 * the unit flags come from the caller or the program options.
 */
#include "editors/motif/moteditsizectl.h"

#include <cmath>
#include <cstdio>

#include "Zuvo/services/helpers.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "ornaments/motifcurrent.h"
#include "platform/decimal.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"

namespace
{
// Sizes at or below this many millimetres (or box values at or below it) count as none.
const double kNoSize = 0.001;

double boxValue(CEdit* box)
{
    char text[64] = "";
    box->GetWindowText(text, sizeof text);
    return decimalValue(text);
}

const char* lengthFormat()
{
    return optIsInchUnit() ? "%0.3lf" : "%0.2lf";
}

// Millimetres per displayed unit: divide by it to show a length, multiply to get millimetres back.
// With inches, 50.8 mm shows as 2.000.
double unitFactor()
{
    return optIsInchUnit() ? 25.4 : 1.0;
}

void writeBox(CEdit* box, const char* format, double value)
{
    CString text;
    text.Format(format, value);
    box->SetWindowText(text);
}

// A value printed with the format and read back: what the box shows of it.
double shown(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return decimalValue(text);
}

// A typed value the selection cannot take: beep, and the box gets it back to be corrected.
bool refused(CEdit* box, double value, double extent)
{
    // A selection with no extent in this direction, such as a level line, accepts even zero, since
    // there is nothing to scale that way.
    if (value > kNoSize || extent <= kNoSize)
        return false;
    appMessageBeep((UINT)-1);
    box->SetFocus();
    box->SendMessage(EM_SETSEL, 0, -1);
    return true;
}

// dx and dy are the distances each side of the box moves outwards, so the box grows by twice as
// much about its centre; negative values shrink it. The box is taken by value because the scaling
// call gets a pointer to it, so a caller's loop starts from the same box for each element.
void scaleElement(CElement* element, CRectD box, double dx, double dy)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.ScaleRectBy(CPointD(dx, dy), CPointD(dx, dy), &box);
    element->ApplyGl(&gl, nullptr);
    gl.PopMatrix();
}

void moveAll(CDudList* elements, CPointD offset)
{
    for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)elements->GetNext(pos))
            element->Move(offset, nullptr);
}
} // namespace

// ---- The colour box ----

CMotEditColorCombo::~CMotEditColorCombo()
{
    m_Colors.RemoveAll();
}

void CMotEditColorCombo::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    const int index = (int)item->itemID;
    // An index outside the colour list, such as the -1 that Windows passes for an empty combo box,
    // is painted white.
    const COLORREF color = index >= 0 && index < m_Colors.GetSize() ? m_Colors[index] : RGB(255, 255, 255);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(item->hDC, &item->rcItem, brush);
    ::DeleteObject(brush);
    if (!(item->itemState & ODS_SELECTED))
        ::DrawFocusRect(item->hDC, &item->rcItem);
}

void CMotEditColorCombo::MeasureItem(LPMEASUREITEMSTRUCT)
{
    // The items keep the height the control gives them.
}

// ---- Size boxes ----

bool motEditSelectionBox(MotifDoc* doc, CRectD* box)
{
    // On failure the caller's box is left as it was.
    if (doc == nullptr || doc->m_pSelection == nullptr || doc->m_pSelection->IsEmpty())
        return false;
    *box = GetListBounds(doc->m_pSelection);
    return true;
}

void motEditToggleKeepProportions(CToolBar* bar, int* keep)
{
    *keep = !*keep;
    // The pressed and the checked state are both set, so the button follows the flag in either
    // form.
    bar->SendMessage(TB_PRESSBUTTON, kMotCmdKeepProportions, MAKELPARAM(*keep, 0));
    bar->SendMessage(TB_CHECKBUTTON, kMotCmdKeepProportions, MAKELPARAM(*keep, 0));
}

void motEditToggleSizeUnit(CToolBar* bar, int* percent)
{
    int state = 0;
    if (*percent) {
        *percent = 0;
        // The state is an offset from the percent command: 0 percent, 1 millimetres, 2 inches. It
        // selects both the command id and the image.
        state = optIsInchUnit() ? 2 : 1;
    } else {
        *percent = 1;
    }
    int first = -1;
    // This toggle changes the button's own id, so the button is found by the whole range of unit
    // ids and not by a single one.
    for (int i = 0; i < bar->GetCount() && first < 0; i++) {
        const UINT id = bar->GetItemID(i);
        if (id >= (UINT)kMotCmdUnitPercent && id <= (UINT)kMotCmdUnitInch)
            first = i;
    }
    if (first < 0)
        return;
    // The second unit button sits three places after the first and must change with it; on a
    // shorter bar it is skipped.
    for (int index : {first, first + 3}) {
        if (index >= bar->GetCount())
            continue;
        UINT id, style;
        int image;
        bar->GetButtonInfo(index, id, style, image);
        bar->SetButtonInfo(index, kMotCmdUnitPercent + state, style, 16 + state);
    }
    ::SetWindowLongA(bar->m_hWnd, GWL_STYLE, ::GetWindowLongA(bar->m_hWnd, GWL_STYLE) | TBSTYLE_FLAT);
    bar->Invalidate();
}

void motEditRefreshSizeBoxes(HWND toolBar, HWND designWnd, MotifDoc* doc)
{
    if (doc == nullptr)
        return;
    // The Select button's state is read before the temporary command object exists and restored
    // once that object is destroyed, hence the inner scope.
    const bool pressed =
        toolBar != nullptr && ::SendMessageA(toolBar, TB_ISBUTTONPRESSED, kMotCmdSelect, 0) != 0;
    {
        CMotEditCmd5 shower(kMotCmdSelect, designWnd, doc);
        shower.ShowSelectionSize();
    }
    if (pressed)
        ::SendMessageA(toolBar, TB_PRESSBUTTON, kMotCmdSelect, MAKELPARAM(1, 0));
}

void motEditSizeBoxLeft(const MotSizeBoxes& boxes, int widthLeft, MotifDoc* doc)
{
    CRectD box;
    if (!motEditSelectionBox(doc, &box) || (box.Width() <= kNoSize && box.Height() <= kNoSize))
        return;
    CEdit* left = widthLeft ? boxes.width : boxes.height;
    CEdit* other = widthLeft ? boxes.height : boxes.width;
    const double v = boxValue(left);
    if (refused(left, v, widthLeft ? box.Width() : box.Height()))
        return;
    double o = boxValue(other);
    // The other box follows the one just left. For a 40 x 20 selection the ratio is 2, so a width
    // of 50 gives a height of 25, and a height of 30 gives a width of 60. In percent both boxes
    // simply take the same number. The ratio has no unit, so it serves inches as well.
    if (boxes.keepProportions) {
        if (boxes.percent)
            o = v;
        else if (box.Height() > kNoSize) {
            const double r = box.Width() / box.Height();
            o = widthLeft ? v / r : v * r;
        }
    }
    const char* format = boxes.percent ? "%0.2lf" : lengthFormat();
    writeBox(left, format, v);
    writeBox(other, format, o);
}

// Returns 1 with w and h still in the boxes' own unit, 0 when there is no selection of any size,
// and -1 when a value was refused and its box has the focus again.
int motEditReadSizeBoxes(const MotSizeBoxes& boxes, MotifDoc* doc, double* w, double* h, CRectD* selection)
{
    CRectD& box = *selection;
    if (!motEditSelectionBox(doc, &box) || (box.Width() <= kNoSize && box.Height() <= kNoSize))
        return 0;
    const bool hasRatio = box.Height() > kNoSize;
    const double r = hasRatio ? box.Width() / box.Height() : 1.0;
    // The box with the focus leads and the other may be derived from it; when neither has the
    // focus, the height leads.
    const bool widthFirst = ::GetFocus() == boxes.width->m_hWnd;
    CEdit* first = widthFirst ? boxes.width : boxes.height;
    CEdit* second = widthFirst ? boxes.height : boxes.width;
    const double a = boxValue(first);
    if (refused(first, a, widthFirst ? box.Width() : box.Height()))
        return -1;
    double b = boxValue(second);
    if (boxes.keepProportions && boxes.percent)
        b = a;
    else if (boxes.keepProportions && hasRatio)
        b = widthFirst ? a / r : a * r;
    else if (refused(second, b, widthFirst ? box.Height() : box.Width()))
        // A second value that was typed, not derived, must be usable as well.
        return -1;
    *w = widthFirst ? a : b;
    *h = widthFirst ? b : a;
    return 1;
}

// Turns w and h from box units into millimetres in place, whatever it returns. The result is 0
// when the size would not change, else 1. In percent, 150 on a 40 mm width gives 60.
int motEditSizeTarget(const MotSizeBoxes& boxes, const CRectD& box, double* w, double* h)
{
    if (boxes.percent) {
        const bool same = std::fabs(*w - 100) <= kNoSize && std::fabs(*h - 100) <= kNoSize;
        *w = box.Width() * *w / 100;
        *h = box.Height() * *h / 100;
        return same ? 0 : 1;
    }
    const char* format = lengthFormat();
    const double k = unitFactor();
    // Both sides are compared as the boxes would print them. A width of 33.3349 mm shows as 33.33,
    // and leaving that text alone must count as no change instead of scaling by the lost digits.
    const double typedW = shown(format, *w), typedH = shown(format, *h);
    const bool same = std::fabs(shown(format, box.Width() / k) - typedW) <= kNoSize &&
                      std::fabs(shown(format, box.Height() / k) - typedH) <= kNoSize;
    *w = typedW * k;
    *h = typedH * k;
    return same ? 0 : 1;
}

void motEditShowSizeBoxes(const MotSizeBoxes& boxes, const CRectD& box)
{
    if (boxes.percent) {
        // Percentages are relative to the current size, so after a change the new size is 100
        // again.
        writeBox(boxes.width, "%0.2lf", 100.0);
        writeBox(boxes.height, "%0.2lf", 100.0);
        return;
    }
    const double k = unitFactor();
    writeBox(boxes.width, lengthFormat(), box.Width() / k);
    writeBox(boxes.height, lengthFormat(), box.Height() / k);
}

void motEditScaleSelection(MotifDoc* doc, const CRectD& box, double w, double h)
{
    // Half of the difference goes to each side: from 40 to 50 wide, dx is -10 and each side moves
    // out by 5. All elements use the box of the whole selection, which keeps their arrangement.
    const double dx = box.Width() - w, dy = box.Height() - h;
    for (POSITION pos = doc->m_pSelection->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)doc->m_pSelection->GetNext(pos))
            scaleElement(element, box, -dx / 2, -dy / 2);
}

int motEditApplySizeBoxes(const MotSizeBoxes& boxes, MotifDoc* doc, HWND designWnd)
{
    double w = 0, h = 0;
    CRectD box;
    const int read = motEditReadSizeBoxes(boxes, doc, &w, &h, &box);
    if (read <= 0)
        return read;
    // Leaving here on an unchanged size keeps an empty step out of the undo list.
    if (!motEditSizeTarget(boxes, box, &w, &h))
        return 0;
    doc->PushUndo();
    motEditScaleSelection(doc, box, w, h);
    if (designWnd != nullptr)
        ::SendMessageA(designWnd, kMotMsgRender, 0, 0);
    // The bounds are measured again, so the boxes show the size actually reached.
    if (motEditSelectionBox(doc, &box))
        motEditShowSizeBoxes(boxes, box);
    return 1;
}

// ---- Colour and canvas ----

int motEditSetSelectionColor(MotifDoc* doc, int index, HWND designWnd)
{
    if (doc == nullptr || doc->m_pSelection == nullptr || doc->m_pSelection->IsEmpty() || index < 0)
        return 0;
    // The step is recorded before the change, so that undo gives the old colours back.
    doc->PushUndo();
    for (POSITION pos = doc->m_pSelection->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)doc->m_pSelection->GetNext(pos))
            element->SetColor((UINT)index);
    if (designWnd != nullptr)
        ::SendMessageA(designWnd, kMotMsgRender, 0, 0);
    return 1;
}

void motEditResizeCanvas(MotifDoc* doc, double width, double height, int scale, HWND designWnd)
{
    if (doc == nullptr)
        return;
    // The undo step must come before any element moves.
    doc->PushUndo();
    CDudList* elements = doc->m_pElements;
    if (elements != nullptr && !elements->IsEmpty()) {
        CRectD box = GetListBounds(elements);
        if (scale) {
            // Each point (x, y) goes to (sx x, sy y): the box's centre moves there first, then every
            // element is scaled about the box's new centre alike.
            const double sx = width / doc->m_dWidth, sy = height / doc->m_dHeight;
            // With a canvas going from 100 x 100 to 200 x 50, the factors are 2 and 0.5, and a
            // centre at (30, 40) moves by (30, -20) to (60, 20).
            const CPointD centre = box.Center();
            moveAll(elements, CPointD(centre.x * sx - centre.x, centre.y * sy - centre.y));
            // The scaling needs the box at its new place. At a factor of 2, a box 20 wide gets 10
            // more on each side.
            box = GetListBounds(elements);
            const double dx = (box.Width() * sx - box.Width()) / 2,
                         dy = (box.Height() * sy - box.Height()) / 2;
            for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;)
                if (CElement* element = (CElement*)elements->GetNext(pos))
                    scaleElement(element, box, dx, dy);
        } else {
            // Without scaling, elements move only if the canvas shrinks past their right or top
            // edge. From 100 to 80 wide with the right edge at 95, they shift by -15.
            CPointD offset(0, 0);
            if (width < doc->m_dWidth && box.right > width)
                offset.x = width - box.right;
            if (height < doc->m_dHeight && box.top > height)
                offset.y = height - box.top;
            if (offset.x != 0 || offset.y != 0)
                moveAll(elements, offset);
        }
    }
    // The old size is overwritten only now, because the factors and the shrink tests above depend
    // on it.
    doc->m_dWidth = width;
    doc->m_dHeight = height;
    if (designWnd != nullptr)
        ::SendMessageA(designWnd, kMotMsgSetMotif, 0, (LPARAM)doc);
}

int motEditCanvasSizeCommand(CWnd* parent, MotifDoc* doc, HWND designWnd)
{
    if (doc == nullptr)
        return 0;
    CMotEditCanvasSizeDlg dialog(parent);
    dialog.m_dWidth = doc->m_dWidth;
    dialog.m_dHeight = doc->m_dHeight;
    // The motif's own size is handed to the dialog only when there are elements to measure.
    if (doc->m_pElements != nullptr && !doc->m_pElements->IsEmpty()) {
        const CRectD box = GetListBounds(doc->m_pElements);
        dialog.m_dMotifWidth = box.Width();
        dialog.m_dMotifHeight = box.Height();
    }
    if (dialog.DoModal() != IDOK)
        return 0;
    motEditResizeCanvas(doc, dialog.m_dWidth, dialog.m_dHeight, dialog.m_bScaleMotif, designWnd);
    return 1;
}
