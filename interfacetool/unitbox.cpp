#include "interfacetool/unitbox.h"

#include "interfacetool/stnumedit.h"
#include "platform/decimal.h"

#include <cstdio>

namespace
{
enum { kWholeKind = 3, kDecimalKind = 4 };

double editValue(CStNumEdit* edit)
{
    CString text;
    edit->GetWindowText(text);
    return decimalValue(text);
}

void showWhole(CStNumEdit* edit, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", (int)(value + 0.0001));
    edit->SetWindowText(text);
    edit->SetRangeKind(kWholeKind);
}

void showDecimal(CStNumEdit* edit, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    edit->SetWindowText(text);
    edit->SetRangeKind(kDecimalKind);
}
} // namespace

void UnitComboSelEndOk(CComboBox* combo, CStNumEdit* edit, double* wholeValue, double* decimalValue,
                       int* wholeUnit, int baseId)
{
    if (combo == NULL || edit == NULL || wholeValue == NULL || decimalValue == NULL || wholeUnit == NULL)
        return;
    int s = combo->GetCurSel();
    if (s != 0 && s != 1)
        return;
    combo->SetDlgCtrlID(baseId + s);
    edit->SetDlgCtrlID(baseId + s);
    // The edit still shows the unit the flag names (the one shown before the pick): its number is
    // that unit's value, whichever unit was picked, so picking the unit shown again leaves the
    // other unit's value alone.
    if (*wholeUnit)
        *wholeValue = editValue(edit);
    else
        *decimalValue = editValue(edit);
    *wholeUnit = s == 0 ? 1 : 0;
    if (s == 1)
        showDecimal(edit, *decimalValue);
    else
        showWhole(edit, *wholeValue);
}

void SetUnitEditValue(CComboBox* combo, CStNumEdit* edit, double wholeValue, double decimalValue,
                      int wholeUnit, int baseId)
{
    if (combo == NULL || edit == NULL)
        return;
    int s = wholeUnit ? 0 : 1;
    if (wholeUnit)
        showWhole(edit, wholeValue);
    else
        showDecimal(edit, decimalValue);
    combo->SetDlgCtrlID(baseId + s);
    edit->SetDlgCtrlID(baseId + s);
    combo->SetCurSel(s);
}

void UnitComboSetTipId(CComboBox* combo, CToolTipCtrl* tip, int baseId)
{
    if (combo == NULL || tip == NULL || combo->m_hWnd == NULL || tip->m_hWnd == NULL)
        return;
    combo->SetDlgCtrlID(baseId + combo->GetCurSel());
    // The tip asks for its text by the control's id, which now tells the unit.
    tip->DelTool(combo);
    tip->AddTool(combo);
}
