// Unit boxes of the parameter tool bars: a combo box of two units paired with a numeric edit
// field. Each unit keeps its own value: the first (selection 0) is shown as a whole number ("%d"),
// the second (selection 1) with two decimals ("%.2f"). The selection also sets both controls'
// window ids to base id + selection, so the id tells the unit.
#pragma once

class CComboBox;
class CStNumEdit;
class CToolTipCtrl;

// After the user picked a unit: the edit's number is stored as the value of the unit *wholeUnit
// names (the unit shown before the pick, even when the same unit is picked again), the edit shows
// the picked unit's value in its format and takes its numeric kind (3 whole, 4 decimal);
// *wholeUnit becomes 1 for the whole-number unit, 0 for the other.
void UnitComboSelEndOk(CComboBox* combo, CStNumEdit* edit, double* wholeValue, double* decimalValue,
                       int* wholeUnit, int baseId);
// Shows the unit that wholeUnit names (non-zero: the whole-number unit) with its value and kind and
// selects it in the combo; both ids become base id + selection.
void SetUnitEditValue(CComboBox* combo, CStNumEdit* edit, double wholeValue, double decimalValue,
                      int wholeUnit, int baseId);
// When both exist: the combo's id becomes base id + selection and its tool tip is registered again
// under that id.
void UnitComboSetTipId(CComboBox* combo, CToolTipCtrl* tip, int baseId);
