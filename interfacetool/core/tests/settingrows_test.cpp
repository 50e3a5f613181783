// The settings rows: the fields each page binds, clamping and formatting a row's text, and the
// cleaning of typed parameter-set names.
#include "interfacetool/core/settingrows.h"

#include "Zuvo/res/resource.h"
#include "files/crc.h"
#include "stitches/defstipara.h"
#include "stitches/tests/defsti_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// Returns the first row with this control id, or NULL when the page has none. The callers below
// dereference the result at once, so they may ask only for controls the page really has. The
// pointer leads into the page's own rows and is valid only as long as they are.
const SettingRow* rowOf(const SettingPage& page, int control)
{
    for (int i = 0; i < page.rowCount; i++)
        if (page.rows[i].row.control == control)
            return &page.rows[i].row;
    return NULL;
}

// Typed text goes through three steps: the leading number is read, it is held within the row's
// minimum and maximum, and it is rounded to the decimals the row shows. Reading stops at the first
// character that cannot continue a number, so "1,5" gives 1 and "2.5e0mm" gives 2.5, while an
// exponent counts: "1e9" is a real number and clamps to 359.
TEST(SettingRows, ClampingAndFormatting)
{
    const SettingRow& stitchLength =
        *rowOf(settingPage(kSettingPageFill), IDC_SET_AREA_STITCH_LENGTH); // 0.5 - 12.7, two decimals
    const SettingRow& angle = *rowOf(settingPage(kSettingPageFill), IDC_SET_ANGLE); // 0 - 359, whole
    struct Case {
        const SettingRow* row;
        const char* typed;
        const char* shown;
        double value;
    } cases[] = {
        {&stitchLength, "99", "12.70", 12.7},
        {&stitchLength, "0.1", "0.50", 0.5},
        {&stitchLength, " 3.456 ", "3.46", 3.46},
        {&stitchLength, "abc", "0.50", 0.5}, // no number reads as 0, then clamped
        {&stitchLength, "nan", "0.50", 0.5},
        {&stitchLength, "inf", "0.50", 0.5}, // words and hex are no numbers
        {&stitchLength, "-Infinity", "0.50", 0.5},
        {&stitchLength, "0x10", "0.50", 0.5},
        {&stitchLength, "1,5", "1.00", 1.0},
        {&stitchLength, "2.5e0mm", "2.50", 2.5},
        {&stitchLength, "", "0.50", 0.5},
        {&angle, "45.6", "46", 46}, // a whole-number row holds a whole number
        {&angle, "-5", "0", 0},
        {&angle, "1e9", "359", 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts as "x" so that a call which leaves the buffer untouched fails the comparison,
        // even where the value is right.
        char shown[32] = "x";
        // The returned value is the rounded one, not the typed one: 3.456 comes back as 3.46, so
        // what is stored agrees with what is shown.
        EXPECT_DOUBLE_EQ(settingClampText(*c.row, c.typed, shown, sizeof shown), c.value);
        EXPECT_STREQ(shown, c.shown);
    }
    char text[16];
    settingFormat(angle, 12.0, text, sizeof text);
    EXPECT_STREQ(text, "12");
    // Three bytes hold two characters and the terminator, so "4.00" is cut to "4.".
    settingFormat(stitchLength, 4.0, text, 3);
    EXPECT_STREQ(text, "4.") << "cut to the buffer";
    const SettingRow& underlay = *rowOf(settingPage(kSettingPageFill), IDC_PARAM_UNDERLAY);
    settingFormat(underlay, 2, text, sizeof text);
    EXPECT_STREQ(text, "") << "a combo shows its entry, not a number";
    EXPECT_EQ(underlay.stringCount, 3);
    // A combo row's value is the index of its entry, so three strings go with a maximum of 2.
    EXPECT_DOUBLE_EQ(underlay.maximum, 2);
}

// settingPut and settingGet deal in double whatever the field's type; the conversion to int or to
// a flag happens inside settingPut, using the type kept with the field.
TEST(SettingRows, FieldsReadAndWrittenByType)
{
    CDefStiPara set;
    const SettingPage& fill = settingPage(kSettingPageFill);
    for (int i = 0; i < fill.rowCount; i++)
        if (fill.rows[i].row.control == IDC_SET_ROWS_PER_OFFSET_CYCLE) // Divisions, an int
            settingPut(fill.rows[i].field, set, 7.9);
        else if (fill.rows[i].row.control == IDC_SET_AREA_STITCH_LENGTH)
            settingPut(fill.rows[i].field, set, 6.25);
    EXPECT_EQ(set.Fill.Divisions, 7) << "truncated toward zero";
    EXPECT_DOUBLE_EQ(set.Fill.StitchLength, 6.25);
    // The radio field holds a flag: 5 is stored as 1, and 1 is what settingGet reads back.
    settingPut(fill.radio, set, 5);
    EXPECT_EQ(set.Fill.AdjustIsPercent, 1);
    EXPECT_DOUBLE_EQ(settingGet(fill.radio, set), 1);
    for (int i = 0; i < fill.rowCount; i++)
        if (fill.rows[i].row.control == IDC_SET_ROWS_PER_OFFSET_CYCLE) {
            // Converting NaN or an out-of-range double to int is undefined in C++, so both writes
            // need handling before the cast. Only the result of the second is compared.
            settingPut(fill.rows[i].field, set, std::nan(""));
            settingPut(fill.rows[i].field, set, 1e12);
            EXPECT_EQ(set.Fill.Divisions, INT32_MAX) << "kept within the int range";
        }
    // Pages without the radio pair ignore it.
    EXPECT_EQ(settingPage(kSettingPageLine).radio.locate, nullptr);
    // A field whose locate is null reads as 0, so code that handles all pages alike can ask for
    // the radio value without checking first.
    EXPECT_DOUBLE_EQ(settingGet(settingPage(kSettingPageLine).radio, set), 0);
}

// Each page's rows hold the factory value of the field the page names, within its range, and no
// page shows one control twice; the General page alone reaches the lettering sizes.
TEST(SettingRows, EveryPageBindsDistinctControlsToFactoryValues)
{
    struct Expect {
        int page, control;
        double factory;
    } expected[] = {
        {kSettingPageGeneral, IDC_SET_MAX_STITCH_LENGTH, 12.0},
        {kSettingPageGeneral, IDC_SET_FILL_LETTERING_WIDTH, 100},
        {kSettingPageGeneral, IDC_SET_SATIN_LETTERING_HEIGHT, 12.7},
        {kSettingPageFill, IDC_PARAM_ADJUST_DISTANCE, 0.4},
        {kSettingPageFill, IDC_SET_SECOND_BLEED, 70},
        {kSettingPageFill, IDC_PARAM_UNDERLAY, 1},
        {kSettingPageSatin, IDC_PARAM_UNDERLAY, 5},
        {kSettingPageSatin, IDC_SET_COLUMN_WIDTH, 2.0},
        {kSettingPageSatin, IDC_SET_UNDERLAY_STITCH_LENGTH, 3.0},
        {kSettingPageLine, IDC_SET_STITCH_LENGTH, 4.0},
        {kSettingPageLine, IDC_SET_COLUMN_RATIO, 50},
        {kSettingPageMotif, IDC_SET_MOTIF_LENGTH, 0},
        {kSettingPageSatinfont, IDC_PARAM_UNDERLAY, 6},
        {kSettingPageSatinfont, IDC_SET_UNDERLAY_INSET, 10},
        {kSettingPageFillfont, IDC_PARAM_BORDER_TYPE, 1},
        {kSettingPageFillfont, IDC_SET_BORDER_ROW_SPACING, 0.23},
    };
    // A default-constructed set carries the factory values the table expects.
    CDefStiPara factory;
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.control);
        const SettingPage& page = settingPage(e.page);
        // Without this flag a control missing from its page would skip the comparison and pass
        // unnoticed.
        bool found = false;
        for (int i = 0; i < page.rowCount; i++)
            if (page.rows[i].row.control == e.control) {
                EXPECT_DOUBLE_EQ(settingGet(page.rows[i].field, factory), e.factory);
                found = true;
            }
        EXPECT_TRUE(found);
    }
    for (int p = 0; p < kSettingPageCount; p++) {
        const SettingPage& page = settingPage(p);
        std::set<int> controls;
        EXPECT_LE(page.rowCount, kSettingMaxRows);
        for (int i = 0; i < page.rowCount; i++) {
            const SettingRow& row = page.rows[i].row;
            // Checked before hidden rows are skipped, since a row without a control must still
            // bind a field.
            ASSERT_NE(page.rows[i].field.locate, nullptr);
            // Control 0 marks a row that holds a value but shows nothing. Several rows may share
            // it, so it stays out of the distinctness check.
            if (row.control == 0)
                continue;
            EXPECT_TRUE(controls.insert(row.control).second) << "page " << p << " control " << row.control;
            // The label's id is derived from the control's, one below it, so renumbering one of
            // the pair in the resources breaks the row.
            EXPECT_EQ(row.labelControl, row.control - 1);
        }
    }
    // The motif page keeps three values it does not show.
    int hidden = 0;
    for (int i = 0; i < settingPage(kSettingPageMotif).rowCount; i++)
        hidden += settingPage(kSettingPageMotif).rows[i].row.control == 0;
    EXPECT_EQ(hidden, 3);
    // An unknown page number falls back to the General page, whereas paramDialogKind returns null
    // for an unknown kind.
    EXPECT_EQ(settingPage(99).templateId, IDD_SETTINGS_GENERAL);
}

TEST(SettingRows, PlainDialogKinds)
{
    // Kinds 8 to 11 share one template and one binding.
    for (int kind = 8; kind <= 11; kind++) {
        ASSERT_NE(paramDialogKind(kind), nullptr);
        EXPECT_EQ(paramDialogKind(kind)->templateId, IDD_PARAM_LINE);
        // Compares addresses: the four kinds must point at the same row table, not at equal
        // copies.
        EXPECT_EQ(paramDialogKind(kind)->rows, paramDialogKind(8)->rows);
    }
    EXPECT_EQ(paramDialogKind(-1), nullptr);
    EXPECT_EQ(paramDialogKind(17), nullptr);
    // Kinds 0 to 16 are the valid ones. Each row names its control by id, and paramDialogRow must
    // know that id, or the row has no range or format. An altControl of 0 means there is no
    // alternative.
    for (int kind = 0; kind <= 16; kind++) {
        const ParamKind* k = paramDialogKind(kind);
        for (int i = 0; i < k->rowCount; i++) {
            SCOPED_TRACE(k->rows[i].control);
            EXPECT_NE(paramDialogRow(k->rows[i].control), nullptr) << "kind " << kind;
            if (k->rows[i].altControl != 0) {
                EXPECT_NE(paramDialogRow(k->rows[i].altControl), nullptr);
            }
        }
    }
    // The cross kind binds its three values.
    const ParamKind* cross = paramDialogKind(16);
    // An assertion that stops the test, because the lines below index rows 0 to 2.
    ASSERT_EQ(cross->rowCount, 3);
    CDefStiPara factory;
    EXPECT_DOUBLE_EQ(settingGet(cross->rows[0].field, factory), 0.25);
    EXPECT_DOUBLE_EQ(settingGet(cross->rows[1].field, factory), 4.0);
    EXPECT_DOUBLE_EQ(settingGet(cross->rows[2].field, factory), 45);
    EXPECT_EQ(paramDialogRow(1234), nullptr);

    int count = 0;
    // The list of underlay strings depends on the kind, and its length comes back through count:
    // three entries for these kinds, nine for kind 5.
    for (int kind : {1, 4, 13}) {
        EXPECT_EQ(paramDialogUnderlayStrings(kind, &count)[2], IDS_SET_UNDERLAY_TWO_LAYERS);
        EXPECT_EQ(count, 3);
    }
    EXPECT_EQ(paramDialogUnderlayStrings(5, &count)[1], IDS_SET_UNDERLAY_CENTRE_RUN);
    EXPECT_EQ(count, 9);
}

// The name is cleaned in place. Characters that Windows forbids in file names turn into spaces,
// outer spaces are trimmed, and control or non-ASCII bytes do not survive. The result is 0 when
// something is left and -1 when nothing is, so "/:*" fails just like an empty name.
TEST(SettingRows, SetNamesAreCleaned)
{
    struct Case {
        std::string typed;
        int result;
        std::string cleaned;
    } cases[] = {
        {"Satin", 0, "Satin"},
        {"  My set  ", 0, "My set"},
        {"a/b\\c:d*e?f\"g<h>i|j", 0, "a b c d e f g h i j"},
        {"tab\there\x01", 0, "tab here"},
        {"caf\xc3\xa9", 0, "caf"},
        {"   ", -1, ""},
        {"/:*", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char buffer[260] = "";
        strcpy(buffer, c.typed.c_str());
        EXPECT_EQ(SanitizeSetName(buffer), c.result);
        EXPECT_EQ(std::string(buffer), c.cleaned);
    }
    // A full buffer without a terminator is cut at its last byte.
    char full[260];
    // Fills every byte, leaving no terminator. The function gets no size and cuts at index 259, so
    // its limit is fixed at 260 bytes and 259 characters remain.
    memset(full, 'n', sizeof full);
    EXPECT_EQ(SanitizeSetName(full), 0);
    EXPECT_EQ(strlen(full), 259u);
    EXPECT_EQ(SanitizeSetName(NULL), -1);
}
} // namespace

// Every row of every page and of every kind of the plain dialog, with the field it binds read from
// a set whose fields all hold values of their own, is what it was when this was written (in the
// order of the controls, so that the order of a page's rows does not count).
TEST(SettingRows, EveryRowBindsWhatItBoundBefore)
{
    CDefStiPara set;
    // Gives each field a value of its own, so a row bound to the wrong field changes the text even
    // if both fields share a factory value.
    setDistinct(set);
    std::string text;
    auto rowText = [&](const SettingRow& row) {
        char line[160];
        snprintf(line, sizeof line, "%d %d %d %g %g %s", row.control, row.labelControl, row.labelString,
                 row.minimum, row.maximum, row.format);
        std::string s = line;
        for (int k = 0; k < row.stringCount; k++)
            s += " " + std::to_string(row.strings[k]);
        return s;
    };
    auto fieldText = [&](const SettingField& field) {
        char value[64];
        snprintf(value, sizeof value, " = %d:%.4f", int(field.type), settingGet(field, set));
        return std::string(value);
    };
    for (int p = 0; p < kSettingPageCount; p++) {
        const SettingPage& page = settingPage(p);
        std::vector<std::string> rows;
        for (int i = 0; i < page.rowCount; i++)
            rows.push_back(rowText(page.rows[i].row) + fieldText(page.rows[i].field));
        // Sorted as text, not by number; any fixed order will do, as long as moving a row within
        // its table leaves the result unchanged. The pages and kinds themselves are not sorted, so
        // their order does count.
        std::sort(rows.begin(), rows.end());
        text += "page " + std::to_string(page.templateId) + " " + std::to_string(page.captionString) +
                fieldText(page.radio) + (page.followsChoices ? " follows\n" : "\n");
        for (const std::string& r : rows)
            text += r + "\n";
    }
    for (int kind = 0; kind <= 16; kind++) {
        const ParamKind* k = paramDialogKind(kind);
        std::vector<std::string> rows;
        for (int i = 0; i < k->rowCount; i++) {
            const SettingRow* row = paramDialogRow(k->rows[i].control);
            const SettingRow* alt = paramDialogRow(k->rows[i].altControl);
            // A control without a row is written as "-", which keeps the columns in place for rows
            // with no alternative.
            rows.push_back((row != NULL ? rowText(*row) : std::string("-")) + " | " +
                           (alt != NULL ? rowText(*alt) : std::string("-")) + fieldText(k->rows[i].field));
        }
        std::sort(rows.begin(), rows.end());
        text += "kind " + std::to_string(k->templateId) + " " + std::to_string(k->titleString) +
                fieldText(k->radio) + "\n";
        for (const std::string& r : rows)
            text += r + "\n";
    }
    // The checksum covers ids, ranges, formats, strings and bound values together, so a deliberate
    // change to any of them, even a renumbered resource, needs a new constant. A failure prints
    // the whole text, which can be compared with the text from before the change to find the row.
    EXPECT_EQ(crcOfBuffer(text.data(), text.size()), 2597763878u) << text;
}
