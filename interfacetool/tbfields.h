// The values of a stitch bar's block bound to the controls that show them: a bar lists each value
// once with its control and whether ResetValues clears it, and the list shows the values, reads
// them back, clears them and tells whether they are all cleared. Also the texts of the bars' edits
// (whole numbers as "%d", decimals as "%.2f", read as the program reads typed numbers) and the
// control groups of the parameters, whose labels are the same in every bar.
#pragma once

#include "interfacetool/tbstitch.h"

#include <vector>

enum TBFieldKind {
    kTBDouble,      // "%.2f"
    kTBInt,         // "%d"
    kTBWholeDouble, // a whole number held in a double: "%d", read as a whole number
    kTBPicture,     // the index of a picture combo's choice
    kTBByte,        // a flag shown by other means: only cleared and tested
};

struct TBField {
    TBFieldKind kind;
    void* value;
    CWnd* control; // null: the value has no control of its own
    UINT firstId;  // a picture combo's id of its first picture
    bool cleared;  // ResetValues sets it to zero and IsValid tests it
};

TBField tbField(double& value, CWnd& control, bool cleared = true);
TBField tbField(int& value, CWnd& control, bool cleared = true);
TBField tbWholeField(double& value, CWnd& control, bool cleared = true);
TBField tbPictureField(int& value, CComboBox& combo, UINT firstId, bool cleared = true);
// A value shown by other means (the unit pair): only cleared and tested.
TBField tbClearedField(double& value);
TBField tbClearedField(BYTE& value);

// save false: the values into their controls; save true: the controls back into the values (a
// picture combo without a choice keeps its value).
void tbExchangeFields(const std::vector<TBField>& fields, bool save);
// Every cleared value set to zero.
void tbClearFields(const std::vector<TBField>& fields);
// True while every cleared value is zero: doubles within 0.0001, a whole number in a double exactly.
bool tbFieldsCleared(const std::vector<TBField>& fields);

void tbShowInt(CWnd& edit, int value);
void tbShowDouble(CWnd& edit, double value);
double tbReadDouble(CWnd& edit);
// The value within the int range, cut toward zero.
int tbWholeOf(double value);
int tbReadInt(CWnd& edit);

// The label in front of a parameter control, by the control's id (the first id of a picture
// combo): the label's control id in the low word, its picture in the high word; 0 for an id
// without a label.
DWORD tbLabelOf(UINT controlId);
// A control group of two rows, each a label and its control (a combo box or an edit), or of one
// row when the second control is null.
TBControlGroup tbGroup(CStaticCoverSep* cover, int width, CBitmapLabel* label1, CWnd* control1, UINT id1,
                       CBitmapLabel* label2 = NULL, CWnd* control2 = NULL, UINT id2 = 0);
