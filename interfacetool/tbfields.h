// The values of a stitch bar's block bound to the controls that show them: a bar lists each value
// once with its control and whether ResetValues clears it, and the list shows the values, reads
// them back, clears them and tells whether they are all cleared. Also the texts of the bars' edits
// (whole numbers as "%d", decimals as "%.2f", read as the program reads typed numbers), the unit
// pair, the option values the option bar's buttons set, and the control groups of the parameters,
// whose labels are the same in every bar.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/tbstitch.h"

#include <vector>

class CStNumEdit;

enum TBFieldKind {
    kTBDouble,      // "%.2f"
    kTBInt,         // "%d"
    kTBAngle,       // an int as "%2d"
    kTBWholeDouble, // a whole number held in a double: "%d", read as a whole number
    kTBRounded,     // a double as "%d" of the value rounded half away from zero, read as a decimal
    kTBPicture,     // the index of a picture combo's choice
    kTBByte,        // a flag shown by other means: only cleared and tested
};

struct TBField {
    TBFieldKind kind;
    void* value;
    CWnd* control; // null: the value has no control of its own
    UINT firstId;  // a picture combo's id of its first picture; 0: the combo keeps its id
    bool cleared;  // ResetValues sets it to zero and IsValid tests it
};

TBField tbField(double& value, CWnd& control, bool cleared = true);
TBField tbField(int& value, CWnd& control, bool cleared = true);
TBField tbWholeField(double& value, CWnd& control, bool cleared = true);
TBField tbPictureField(int& value, CComboBox& combo, UINT firstId, bool cleared = true);
// A value shown by other means (the unit pair): only cleared and tested.
TBField tbClearedField(double& value);
TBField tbClearedField(BYTE& value);

// The values of a bar's edits that the tables of the bar block's type show
// (interfacetool/core/stibars.h): each edit of the groups whose control id a row shows, bound to the
// row's field of the block in the row's format (cleared unless the row is kept on reset), is added
// to the fields; an edit no row shows is passed over.
void tbAddTableFields(CTBValues& block, const TBControlGroup* groups, int groupCount,
                      std::vector<TBField>& fields);
// Each such edit set to the range of its row: its own range or its range kind (none: the edit keeps
// its rule).
void tbSetTableRanges(CTBValues& block, const TBControlGroup* groups, int groupCount);

// save false: the values into their controls; save true: the controls back into the values (a
// picture combo without a choice keeps its value, one shown an index it does not have shows no
// choice). Controls without a window are passed over.
void tbExchangeFields(const std::vector<TBField>& fields, bool save);
// Every cleared value set to zero.
void tbClearFields(const std::vector<TBField>& fields);
// True while every cleared value is zero: doubles within 0.0001, a whole number in a double exactly.
bool tbFieldsCleared(const std::vector<TBField>& fields);

// An option value and what one of the option bar's buttons sets it to.
struct TBOption {
    UINT id;
    BYTE* byteValue; // or
    int* intValue;
    int value;
};

TBOption tbOption(UINT id, BYTE& value, int setTo);
TBOption tbOption(UINT id, int& value, int setTo);

// Sets the option values named by the ids of the option bar's buttons from index firstButton on,
// a later button over an earlier one. Nothing when the bar is no tool bar window, when buttonCount
// is not 0 and the bar has another number of buttons, or when needEnabled and the bar is disabled.
void tbReadOptions(CWnd* optionBar, const std::vector<TBOption>& options, int firstButton = 2,
                   int buttonCount = 0, bool needEnabled = false);

// A bar's unit pair: its combo (percent at the base id, millimetres at the next) and edit, bound to
// the row-end adjustment's values of the bar's block, which the rows of the block type's tables
// show as the unit flag, the percent and the distance.
struct TBUnitPair {
    CBitmapComboBox* combo;
    CStNumEdit* edit;
    BYTE* isPercent;
    double* percent;
    double* distance;
};
// The unit pair of those controls and the block's values; the block's tables must show all three.
TBUnitPair tbUnitPair(CTBValues& block, CBitmapComboBox& combo, CStNumEdit& edit);
// The pair's three values as cleared values shown by other means.
void tbAddUnitFields(const TBUnitPair& unit, std::vector<TBField>& fields);
// The unit pair read back: selection 0 stores the edit as the percent and sets the flag, any other
// as the distance and clears it; the other unit keeps its value.
void tbReadUnit(const TBUnitPair& unit);
// A unit picked in the combo: the edit's number goes into the value of the unit shown before the
// pick, the picked unit's value is shown with its format and kind (UnitComboSelEndOk) and the flag
// names the picked unit.
void pickUnit(const TBUnitPair& unit, int baseId);

void tbShowInt(CWnd& edit, int value);
void tbShowDouble(CWnd& edit, double value);
double tbReadDouble(CWnd& edit);
// The value within the int range, cut toward zero.
int tbWholeOf(double value);
// The value within the int range, rounded half away from zero.
int tbRoundedOf(double value);
int tbReadInt(CWnd& edit);

// Adds the pictures of those bitmap ids to a picture combo and selects the first; nothing for a
// combo without a window.
void tbAddPictures(CBitmapComboBox& combo, const int* pictures, int count);
// The pictures the bars' combos share: the row-end unit (percent, millimetres), a fill's underlay
// (none, one layer, two) and a radial's underlay (none and its eight kinds).
extern const int kTBUnitPictures[2];
extern const int kTBFillUnderlayPictures[3];
extern const int kTBRadialUnderlayPictures[9];

// The label in front of a parameter control, by the control's id (the first id of a picture
// combo): the label's control id in the low word, its picture in the high word; 0 for an id
// without a label.
DWORD tbLabelOf(UINT controlId);
// A control group of two rows, each a label and its control (a combo box or an edit), or of one
// row when the second control is null.
TBControlGroup tbGroup(CStaticCoverSep* cover, int width, CBitmapLabel* label1, CWnd* control1, UINT id1,
                       CBitmapLabel* label2 = NULL, CWnd* control2 = NULL, UINT id2 = 0);
// The group of the unit pair, 77 pixels wide: the unit combo (comboId) and its edit IDC_ROW_END_ADJUSTMENT in
// the first row, and a labelled control in the second unless it is null.
TBControlGroup tbUnitGroup(CStaticCoverSep* cover, CComboBox* combo, UINT comboId, CWnd* edit,
                           CBitmapLabel* label2 = NULL, CWnd* control2 = NULL, UINT id2 = 0);
