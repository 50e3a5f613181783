// The rows of the settings pages and of the plain parameter dialog.
#include "interfacetool/core/settingrows.h"

#include "Zuvo/res/resource.h"
#include "stitches/defstifields.h"
#include "stitches/defstipara.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Describes the settings pages and the parameter dialog as tables, and moves their values between
// a CDefStiPara and text. A SettingRow holds what a control shows and accepts, and a SettingField
// tells where its value lies. Sheet joins the two from the parts' tables on first use, and
// settingPage and paramDialogKind hand out entries of that one object. settingGet and settingPut
// carry every value as a double whatever its stored type, while settingFormat and settingClampText
// turn such a double into text and typed text back into a permitted value.
const char kTwo[] = "%0.2lf";
const char kWhole[] = "%0.0lf";

// The lists' lengths set the range of their rows through combo(), so a string added or removed
// also changes the largest value the row accepts.
const int kUnderlayFill[] = {IDS_SET_UNDERLAY_NONE, IDS_SET_UNDERLAY_ONE_LAYER, IDS_SET_UNDERLAY_TWO_LAYERS};
const int kUnderlayRadial[] = {IDS_SET_UNDERLAY_NONE,
                               IDS_SET_UNDERLAY_CENTRE_RUN,
                               IDS_SET_UNDERLAY_EDGE_RUN,
                               IDS_SET_UNDERLAY_ZIGZAG,
                               IDS_SET_UNDERLAY_CENTRE_AND_EDGE_RUN,
                               IDS_SET_UNDERLAY_EDGE_RUN_AND_ZIGZAG,
                               IDS_SET_UNDERLAY_DOUBLE_ZIGZAG,
                               IDS_SET_UNDERLAY_TATAMI,
                               IDS_SET_UNDERLAY_FULL};
const int kBorder[] = {IDS_SET_BORDER_NONE,        IDS_SET_BORDER_SATIN_LINE, IDS_SET_BORDER_WALK,
                       IDS_SET_BORDER_DOUBLE_WALK, IDS_SET_BORDER_BEAN,       IDS_SET_BORDER_E_STITCH};

// Works on real arrays only; for a pointer the division would not give the element count. The cast
// lets the result be compared with int indexes.
#define COUNT(a) (int)(sizeof(a) / sizeof(a)[0])

// An edit row (its label control is the control id minus one) and a combo row.
constexpr SettingRow edit(int control, int label, double minimum, double maximum, const char* format)
{
    return {control, control - 1, label, minimum, maximum, format, NULL, 0};
}
// The array's length is deduced, so range and list cannot disagree: three strings give 0 to 2. The
// empty format makes settingFormat produce no text, and settingClampText then returns the clamped
// number itself.
template <size_t N> constexpr SettingRow combo(int control, int label, const int (&strings)[N])
{
    return {control, control - 1, label, 0, (double)(N - 1), "", strings, (int)N};
}
// A value kept and written back without a control.
const SettingRow kHidden = {0, 0, 0, 0, 0, "", NULL, 0};

// The null locate is the mark that settingGet and settingPut test: reading such a field gives 0
// and writing it does nothing.
const SettingField kNoField = {kSettingDouble, NULL, 0};

SettingField fieldOf(const DefStiPartTable& part, const DefStiRow& f)
{
    // The type decides how many bytes are read or written at the offset, so the kind in the table
    // has to match the member's real type. Kinds other than int and byte count as double.
    SettingFieldType type = f.kind == kStiInt    ? kSettingInt
                            : f.kind == kStiByte ? kSettingByte
                                                 : kSettingDouble;
    return {type, part.fields, f.offset};
}

// A settings page's row of a field, from the field's row in its part's table.
SettingRow pageRow(const DefStiRow& f)
{
    // A field without a control still gets a row, so its binding stays on the page and the value
    // can be carried along.
    if (f.control == 0)
        return kHidden;
    switch (f.format) {
    case kDefStiComboUnderlayFill:
        return combo(f.control, f.label, kUnderlayFill);
    case kDefStiComboUnderlayRadial:
        return combo(f.control, f.label, kUnderlayRadial);
    case kDefStiComboBorder:
        return combo(f.control, f.label, kBorder);
    default:
        // Any format that is neither a combo nor kDefStiWhole is shown with two decimals.
        return edit(f.control, f.label, f.minimum, f.maximum, f.format == kDefStiWhole ? kWhole : kTwo);
    }
}

// The template and caption of each page, in tab order.
const int kPageTemplates[kSettingPageCount][2] = {
    {IDD_SETTINGS_GENERAL, IDS_SET_TITLE_GENERAL},
    {IDD_SETTINGS_FILL, IDS_SET_TITLE_FILL},
    {IDD_SETTINGS_SATIN, IDS_SET_TITLE_SATIN},
    {IDD_SETTINGS_LINE, IDS_SET_TITLE_LINE},
    {IDD_SETTINGS_MOTIF, IDS_SET_TITLE_MOTIF},
    {IDD_SETTINGS_SATIN_LETTERING, IDS_SET_TITLE_SATIN_LETTERING},
    {IDD_SETTINGS_FILL_LETTERING, IDS_SET_TITLE_FILL_LETTERING}};

// The plain dialog's kinds: template, title, and the part whose fields they show (the kinds of one
// part share its rows).
struct KindOfPart {
    int templateId;
    int titleString;
    const DefStiPartTable* part;
};
// The index in this table is the kind number given to paramDialogKind, and
// paramDialogUnderlayStrings tests for 1, 4 and 13 directly, so entries cannot be reordered or
// inserted without changing both uses. Kinds 8 to 11 are alike on purpose of numbering: each must
// have an entry.
const KindOfPart kKindParts[17] = {
    {IDD_PARAM_GENERAL, IDS_SET_TITLE_GENERAL, &kDefStiGeneralPart},
    {IDD_PARAM_FILL, IDS_SET_TITLE_FILL_STITCH, &kDefStiFillPart},
    {IDD_PARAM_FILL_PATTERN, IDS_SET_TITLE_FILL_PATTERN, &kDefStiFillPart},
    {IDD_PARAM_FILL_BLEEDS, IDS_SET_TITLE_FILL_BLEEDS, &kDefStiFillPart},
    {IDD_PARAM_COLUMN_FILL, IDS_SET_TITLE_COLUMN_FILL, &kDefStiFillPart},
    {IDD_PARAM_SATIN, IDS_SET_TITLE_SATIN_STITCH, &kDefStiRadialPart},
    {IDD_PARAM_SATIN_COLUMN, IDS_SET_TITLE_SATIN_COLUMN, &kDefStiRadialPart},
    {IDD_PARAM_SATIN_BLEEDS, IDS_SET_TITLE_SATIN_BLEEDS, &kDefStiRadialPart},
    {IDD_PARAM_LINE, IDS_SET_TITLE_LINE, &kDefStiLinePart},
    {IDD_PARAM_LINE, IDS_SET_TITLE_LINE, &kDefStiLinePart},
    {IDD_PARAM_LINE, IDS_SET_TITLE_LINE, &kDefStiLinePart},
    {IDD_PARAM_LINE, IDS_SET_TITLE_LINE, &kDefStiLinePart},
    {IDD_PARAM_SATIN_LETTERING, IDS_SET_TITLE_SATIN_LETTERING, &kDefStiFontRadialPart},
    {IDD_PARAM_FILL_LETTERING, IDS_SET_TITLE_FILL_LETTERING, &kDefStiFontFillPart},
    {IDD_PARAM_MOTIF_LINE, IDS_SET_TITLE_MOTIF_LINE, &kDefStiMotifPart},
    {IDD_PARAM_MOTIF_FILL, IDS_SET_TITLE_MOTIF_FILL, &kDefStiMotifPart},
    {IDD_PARAM_CROSS_STITCH, IDS_SET_TITLE_CROSS_STITCH, &kDefStiCrossPart},
};

const int kPartCount = int(sizeof kDefStiParts / sizeof kDefStiParts[0]);

// The pages and kinds, made once from the parts' tables: a page holds the rows of every part's
// fields shown (or kept) on it, in the parts' order, and the unit choice of the part that has one
// there; a kind the rows of its part's fields that the plain dialog shows, and the part's unit
// choice.
struct Sheet {
    // The pages and kinds below point into these row arrays, so a copied Sheet would still refer
    // to the rows of the original. Use the single object from sheet().
    SettingBinding pageRows[kSettingPageCount][kSettingMaxRows];
    SettingPage pages[kSettingPageCount];
    ParamKindRow partRows[kPartCount][kSettingMaxRows];
    int partCounts[kPartCount] = {};
    SettingField partRadio[kPartCount];
    ParamKind kinds[COUNT(kKindParts)];

    Sheet()
    {
        // The pages must be set up before the parts are walked, because that loop appends rows at
        // each page's rowCount.
        for (int p = 0; p < kSettingPageCount; p++)
            pages[p] = {kPageTemplates[p][0], kPageTemplates[p][1], pageRows[p], 0, kNoField, false};
        for (int k = 0; k < kPartCount; k++) {
            const DefStiPartTable& part = *kDefStiParts[k];
            partRadio[k] = kNoField;
            for (int i = 0; i < part.count; i++) {
                const DefStiRow& f = part.rows[i];
                // The dialog and the pages are filled independently: a field can appear in either,
                // in both or in neither. Rows beyond kSettingMaxRows are left out, which keeps the
                // writes inside the array.
                if (f.dialog != 0 && partCounts[k] < kSettingMaxRows)
                    partRows[k][partCounts[k]++] = {f.dialog, f.dialogAlt, fieldOf(part, f)};
                // A part has room for one unit choice; if several of its fields carry the flag,
                // the last one stands.
                if (f.radio)
                    partRadio[k] = fieldOf(part, f);
                if (f.page == kDefStiPageNone)
                    continue;
                // A page with the unit choice also clamps and refreshes on its clicks.
                SettingPage& page = pages[f.page];
                // The unit choice is held apart from the rows, so it takes no row slot and does
                // not raise rowCount.
                if (f.radio) {
                    page.radio = fieldOf(part, f);
                    page.followsChoices = true;
                } else if (page.rowCount < kSettingMaxRows) {
                    pageRows[f.page][page.rowCount++] = {pageRow(f), fieldOf(part, f)};
                }
            }
        }
        // Runs after the parts are finished, since each kind copies its part's final row count and
        // unit choice. Kinds of the same part get the same row pointer, not a copy of the rows.
        for (int k = 0; k < COUNT(kKindParts); k++) {
            const KindOfPart& of = kKindParts[k];
            int part = 0;
            // The search has no end test, so every part named in kKindParts must also be listed in
            // kDefStiParts.
            while (kDefStiParts[part] != of.part)
                part++;
            kinds[k] = {of.templateId, of.titleString, partRows[part], partCounts[part], partRadio[part]};
        }
    }
};

const Sheet& sheet()
{
    // Built at the first call and kept until the program ends, so pointers and references into it
    // stay valid. C++ runs this initialisation once even if several threads arrive together.
    static const Sheet made;
    return made;
}

// ---- The plain parameter dialog ----

const SettingRow kParamRows[] = {
    edit(IDC_SET_MAX_STITCH_LENGTH, IDS_SET_MAX_STITCH_LENGTH, 0, 99, kTwo),
    edit(IDC_SET_MIN_STITCH_LENGTH, IDS_SET_MIN_STITCH_LENGTH, 0, 99, kTwo),
    edit(IDC_SET_MANUAL_STITCH_LENGTH, IDS_SET_MANUAL_STITCH_LENGTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_MANUAL_JUMP_LENGTH, IDS_SET_MANUAL_JUMP_LENGTH, 0.5, 12.7, kTwo),
    edit(IDC_PARAM_ADJUST_PERCENT, IDS_PARAM_ADJUST_PERCENT, 0, 50, kWhole),
    edit(IDC_PARAM_ADJUST_DISTANCE, IDS_PARAM_ADJUST_DISTANCE, 0, 50, kTwo),
    edit(IDC_SET_EXTRA_ADJUSTMENT, IDS_SET_EXTRA_ADJUSTMENT, 0, 10, kWhole),
    edit(IDC_SET_UNDERLAY_STITCH_LENGTH, IDS_SET_UNDERLAY_STITCH_LENGTH, 1, 12.7, kTwo),
    edit(IDC_SET_UNDERLAY_SPACING, IDS_SET_UNDERLAY_SPACING, 0.5, 10, kTwo),
    edit(IDC_SET_UNDERLAY_INSET, IDS_SET_UNDERLAY_INSET, 2, 50, kTwo),
    edit(IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kTwo),
    edit(IDC_SET_STITCH_LENGTH, IDS_SET_STITCH_LENGTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_WIDTH, IDS_SET_WIDTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_COLUMN_WIDTH, IDS_SET_COLUMN_WIDTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_ROW_SHIFT, IDS_SET_ROW_SHIFT, 0.01, 9.99, kTwo),
    edit(IDC_SET_COLUMN_RATIO, IDS_SET_COLUMN_RATIO, 10, 100, kWhole),
    edit(IDC_SET_LINE_RATIO, IDS_SET_LINE_RATIO, 10, 100, kWhole),
    edit(IDC_SET_ROWS_PER_OFFSET_CYCLE, IDS_SET_ROWS_PER_OFFSET_CYCLE, 1, 20, kWhole),
    edit(IDC_SET_ANGLE, IDS_SET_ANGLE, 0, 359, kWhole),
    edit(IDC_SET_MOTIF_LENGTH, IDS_SET_MOTIF_LENGTH, 0, 99.9, kTwo),
    edit(IDC_SET_MOTIF_SPACING, IDS_SET_MOTIF_SPACING, 0, 99.9, kTwo),
    edit(IDC_SET_MOTIF_SIZE, IDS_SET_MOTIF_SIZE, 0, 99.9, kTwo),
    edit(IDC_SET_MOTIF_OFFSET, IDS_SET_MOTIF_OFFSET, 0, 99.9, kTwo),
    edit(IDC_SET_AREA_STITCH_LENGTH, IDS_SET_AREA_STITCH_LENGTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_SECOND_BLEED, IDS_SET_SECOND_BLEED, 10, 100, kWhole),
    edit(IDC_SET_FIRST_BLEED, IDS_SET_FIRST_BLEED, 10, 100, kWhole),
    edit(IDC_SET_SECOND_ROW_SPACING, IDS_SET_SECOND_ROW_SPACING, 0.1, 9.99, kTwo),
    edit(IDC_SET_LETTERING_WIDTH, IDS_SET_LETTERING_WIDTH, 2, 99.9, kTwo),
    edit(IDC_SET_LETTERING_HEIGHT, IDS_SET_LETTERING_HEIGHT, 3, 99.9, kTwo),
    edit(IDC_SET_CHARACTER_SPACING, IDS_SET_CHARACTER_SPACING, 0, 99.9, kTwo),
    edit(IDC_SET_LINE_SPACING, IDS_SET_LINE_SPACING, 0, 99.9, kTwo),
    edit(IDC_SET_BORDER_WIDTH, IDS_SET_BORDER_WIDTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_BORDER_STITCH_LENGTH, IDS_SET_BORDER_STITCH_LENGTH, 0.5, 12.7, kTwo),
    edit(IDC_SET_BORDER_ROW_SPACING, IDS_SET_BORDER_ROW_SPACING, 0.1, 9.99, kTwo),
    edit(IDC_SET_BORDER_RATIO, IDS_SET_LINE_RATIO, 10, 100, kWhole),
    combo(IDC_PARAM_UNDERLAY, IDS_PARAM_UNDERLAY, kUnderlayRadial),
    combo(IDC_PARAM_BORDER_TYPE, IDS_PARAM_BORDER_TYPE, kBorder),
};

} // namespace

// A page number out of range gives page 0, so the reference is always valid; paramDialogKind
// answers a bad number with NULL instead, and its callers have to test for it.
const SettingPage& settingPage(int page)
{
    return sheet().pages[page >= 0 && page < kSettingPageCount ? page : 0];
}

const ParamKind* paramDialogKind(int kind)
{
    return kind >= 0 && kind < COUNT(kKindParts) ? &sheet().kinds[kind] : NULL;
}

// These limits are the dialog's own. Changing one here leaves the settings pages alone, because
// their rows come from the parts' tables. An unknown control gives NULL.
const SettingRow* paramDialogRow(int control)
{
    for (const SettingRow& row : kParamRows)
        if (row.control == control)
            return &row;
    return NULL;
}

// The underlay row in kParamRows carries the nine radial strings whatever the kind, so this
// supplies the list that fits: three strings for kinds 1, 4 and 13, nine for any other number. The
// count may be left out with NULL.
const int* paramDialogUnderlayStrings(int kind, int* count)
{
    bool fill = kind == 1 || kind == 4 || kind == 13;
    if (count != NULL)
        *count = fill ? COUNT(kUnderlayFill) : COUNT(kUnderlayRadial);
    return fill ? kUnderlayFill : kUnderlayRadial;
}

double settingGet(const SettingField& field, CDefStiPara& set)
{
    if (field.locate == NULL)
        return 0;
    // locate gives the start of the part inside the set, and the offset counts bytes from there,
    // hence the char pointer. settingPut must find the same address.
    void* p = static_cast<char*>(field.locate(set)) + field.offset;
    switch (field.type) {
    case kSettingInt:
        return *(int*)p;
    case kSettingByte:
        return *(BYTE*)p;
    default:
        return *(double*)p;
    }
}

void settingPut(const SettingField& field, CDefStiPara& set, double value)
{
    if (field.locate == NULL)
        return;
    void* p = static_cast<char*>(field.locate(set)) + field.offset;
    switch (field.type) {
    case kSettingInt:
        // NaN compares false with everything, so the negated test catches it along with values at
        // or below INT_MIN, and both store INT_MIN. The limits have to come before the cast,
        // because converting a double outside int's range is undefined. Within them the cast drops
        // the fraction: 2.9 stores 2.
        if (!(value > INT_MIN)) // NaN too
            value = value > 0 ? INT_MAX : INT_MIN;
        else if (value > INT_MAX)
            value = INT_MAX;
        *(int*)p = (int)value;
        break;
    // A byte holds a yes or no: any value other than 0 stores 1, even 0.4.
    case kSettingByte:
        *(BYTE*)p = value != 0 ? 1 : 0;
        break;
    default:
        *(double*)p = value;
        break;
    }
}

void settingFormat(const SettingRow& row, double value, char* out, size_t size)
{
    if (out == NULL || size == 0)
        return;
    // Ended before the next test, so a row without a format leaves an empty string and not the
    // buffer's old content.
    out[0] = 0;
    if (row.format == NULL || row.format[0] == 0)
        return;
    char text[64];
    // The row's format must take exactly one double. It also rounds: 3.14159 becomes "3.14" with
    // kTwo and 2.6 becomes "3" with kWhole.
    snprintf(text, sizeof text, row.format, value);
    const char* start = text;
    while (*start == ' ')
        start++;
    size_t length = strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        length--;
    // Text that does not fit is cut, leaving one byte for the terminator.
    if (length >= size)
        length = size - 1;
    memcpy(out, start, length);
    out[length] = 0;
}

namespace
{
// The number a typed text starts with, written as decimals (sign, digits, point, exponent); 0 when
// it starts with none. Words ("inf", "nan") and hex are no numbers here, whatever the C library's
// own reader takes.
double plainDecimal(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    const char* start = p;
    if (*p == '+' || *p == '-')
        p++;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" and "." give 0. Hex "0x10" stops at the x and reads as 0.
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        digits++;
    if (*p == '.')
        for (p++; *p >= '0' && *p <= '9'; p++)
            digits++;
    if (digits == 0)
        return 0;
    // The exponent is taken only if a digit follows it: "2e3" is 2000, but "2e" and "2e+" are read
    // as 2.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            q++;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9')
                q++;
            p = q;
        }
    }
    // strtod gets a copy of the checked characters only, so it cannot read on into something this
    // scan refused. A number longer than 63 characters is cut.
    char number[64];
    const size_t length = static_cast<size_t>(p - start) < sizeof number - 1 ? static_cast<size_t>(p - start)
                                                                             : sizeof number - 1;
    memcpy(number, start, length);
    number[length] = 0;
    return strtod(number, NULL);
}
} // namespace

double settingClampText(const SettingRow& row, const char* text, char* shown, size_t size)
{
    double value = text != NULL ? plainDecimal(text) : 0;
    if (std::isnan(value))
        value = 0;
    // Text without a number counts as 0 and then rises to the minimum, so an empty box in a row
    // from 0.5 gives 0.5. A number too large for a double, such as 1e999, arrives as infinity and
    // comes down to the maximum.
    if (value < row.minimum)
        value = row.minimum;
    if (value > row.maximum)
        value = row.maximum;
    char formatted[64];
    // Formatting follows the clamping and goes to a buffer of its own, so the returned value does
    // not depend on shown or its size. In a whole-number row up to 359, "12.7" shows "13" and
    // returns 13.
    settingFormat(row, value, formatted, sizeof formatted);
    if (shown != NULL && size > 0) {
        strncpy(shown, formatted, size - 1);
        // strncpy adds no terminator when the text fills the space, so it is written here.
        shown[size - 1] = 0;
    }
    // The shown text is the value: a whole-number row holds a whole number.
    return formatted[0] != 0 ? plainDecimal(formatted) : value;
}

// Cleans the name in place and returns 0 if anything is left of it, or -1 for NULL and for a name
// that ends up empty.
int SanitizeSetName(char* name)
{
    if (name == NULL)
        return -1;
    // The buffer holds 260 bytes: a name without its terminator there is cut to fit.
    const size_t kSize = 260;
    // The search stops after 259 bytes, so the terminator written next falls at index 259 at most,
    // inside the buffer.
    size_t end = strnlen(name, kSize - 1);
    name[end] = 0;
    for (char* p = name; *p != 0; p++) {
        // As plain char may be signed, bytes above 127 could turn negative; the cast makes the
        // comparison with 128 hold. Each such byte becomes a blank of its own, so a character of
        // several bytes leaves several.
        unsigned char c = (unsigned char)*p;
        if (c < 32 || c >= 128 || strchr("/\\:*?\"<>|", c) != NULL)
            *p = ' ';
    }
    // Trimming has to follow the replacement, so that blanks made from forbidden characters at the
    // ends go too: "a/b?" becomes "a b", and "?*" becomes empty.
    char* start = name;
    while (*start == ' ')
        start++;
    size_t length = strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        length--;
    // Source and target overlap when leading blanks are dropped, which memmove allows and memcpy
    // does not. The length leaves out the terminator, so that is written afterwards.
    memmove(name, start, length);
    name[length] = 0;
    return length == 0 ? -1 : 0;
}
