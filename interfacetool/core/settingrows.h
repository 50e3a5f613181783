// The rows of the settings pages and of the plain parameter dialog without a window: for each page
// (and each kind of the plain dialog) which edit or combo shows which field of the default stitch
// parameters, in which range and format; reading a field of a CDefStiPara as a double and writing it
// back; formatting and clamping a row's text; and the cleaning of a parameter-set name typed by the
// user. The window classes (interfacetool/settingssheet.h, interfacetool/paramdialog.h) apply them.
// The pages and the kinds bind the fields the tables of the default parameters' parts show there
// (stitches/defstifields.h); they are made from those tables once, at their first use, and stay
// constant. Plain tables and functions otherwise.
#pragma once

#include <cstddef>

class CDefStiPara;

// One edit or combo box: its control, its label control and the label's string, its inclusive
// range and its printf format ("%0.2lf", "%0.0lf"; empty for a combo, whose value is the index of
// the entry selected). A combo lists the strings `strings[0..stringCount)`. Control 0: a value the
// page keeps and writes back without showing it.
struct SettingRow {
    int control;
    int labelControl;
    int labelString;
    double minimum;
    double maximum;
    const char* format;
    const int* strings;
    int stringCount;
};

enum SettingFieldType { kSettingDouble, kSettingInt, kSettingByte };

// Where a value lives in a CDefStiPara: `offset` bytes into the part `locate` finds.
struct SettingField {
    SettingFieldType type;
    void* (*locate)(CDefStiPara& set);
    size_t offset;
};

struct SettingBinding {
    SettingRow row;
    SettingField field;
};

// The pages of the settings sheet, in tab order.
enum SettingPageId {
    kSettingPageGeneral,
    kSettingPageFill,
    kSettingPageSatin,
    kSettingPageLine,
    kSettingPageMotif,
    kSettingPageSatinfont,
    kSettingPageFillfont,
    kSettingPageCount
};

// The most rows a page or a kind of the plain dialog binds.
const int kSettingMaxRows = 24;

struct SettingPage {
    int templateId;
    int captionString;
    const SettingBinding* rows;
    int rowCount;
    // The unit choice shown by the radios IDC_PARAM_ADJUST_PERCENT_RADIO (percent, byte 1) and
    // IDC_PARAM_ADJUST_DISTANCE_RADIO (millimetres, byte 0); its locate is null on pages without
    // the pair.
    SettingField radio;
    // Clicks and selection changes clamp and refresh the page too, and move the focus to the
    // edit that belongs to the choice.
    bool followsChoices;
};

// Page `page` (0 .. kSettingPageCount - 1); any other number gives the General page.
const SettingPage& settingPage(int page);

// A kind of the plain parameter dialog (0 to 16): its template, its title string, its rows and its
// radio pair. A row whose control is absent from the template may name a second control that holds
// the same value there (`altControl`, 0 when none).
struct ParamKindRow {
    int control;
    int altControl;
    SettingField field;
};
struct ParamKind {
    int templateId;
    int titleString;
    const ParamKindRow* rows;
    int rowCount;
    SettingField radio;
};
// Null for a kind outside 0..16.
const ParamKind* paramDialogKind(int kind);
// The plain dialog's row of a control (range, format, label); null for a control it does not know.
const SettingRow* paramDialogRow(int control);
// The strings of the underlay combo (IDC_PARAM_UNDERLAY) in the plain dialog, which depend on the
// kind.
const int* paramDialogUnderlayStrings(int kind, int* count);

// A field as a double, and a double stored into it: ints truncated toward zero (kept within the
// int range), the byte 1 for any value other than 0.
double settingGet(const SettingField& field, CDefStiPara& set);
void settingPut(const SettingField& field, CDefStiPara& set, double value);

// A value in the row's format with the spaces at either end removed ("" for a combo row).
void settingFormat(const SettingRow& row, double value, char* out, size_t size);
// A row's text as the user left it: read as a number (no number, or not a finite one, reads as the
// minimum's side: 0 then clamped), raised to the minimum or lowered to the maximum and put in the
// row's format; `shown` (may be null) receives that text and the value it holds is returned, so a
// "%0.0lf" row always gives a whole number.
double settingClampText(const SettingRow& row, const char* text, char* shown, size_t size);

// A parameter-set name as typed, cleaned in place in its buffer of 260 bytes: each of / \ : * ? " <
// > | and each character below 32 or of 128 and above becomes a space, the spaces at either end go.
// 0 with the cleaned name; -1, and the buffer emptied, when nothing is left.
int SanitizeSetName(char* name);
