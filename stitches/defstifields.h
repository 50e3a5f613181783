// The fields of the default stitch parameters (stitches/defstipara.h), one field list a part.
// Like the stitch types' lists (stitches/stiparams.h), a row is a field's type, its name and what
// it is: its factory value, its clamp rule, its place in the settings record (stitches/records/
// defstirecord.h: the record field of its name, and from which version a record keeps it), its
// field in the older layout's body, and the row that shows it on a settings page and in the plain
// parameter dialog. The list declares the part's field struct and its table
// (stitches/defstifields.cpp); the parts' ResetDefaults, Validate and copies, the settings record's
// packing and reading, and the settings pages' rows (interfacetool/core/settingrows.h) run over
// the tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stitches/settingids.h"
#include "stitches/stiparams.h"

// How a part's field is kept in the record: the record field's width, and how a float reads back.
enum DefStiRecordRule : uint8_t {
    // A double such as 0.15 loses digits in a float and widens back to about 0.150000006; rounding
    // to four decimals gives 0.15 again. A row starts with this rule, so it takes exact() or
    // ownRule() to leave it. Rows with an integer record field carry it too, although it speaks of
    // floats.
    kDefStiRecRounded, // a float read back rounded to four decimals
    // Set by exact(), for the general part's ManualLengthB and the radial part's ReservedDistance.
    // The widened float is taken unchanged, so 4.0 comes back as 4.0, but 0.1 comes back as about
    // 0.1000000015.
    kDefStiRecExact,   // a float read back as it is
    // Set by ownRule(). The fill lettering's MaxSpacing is the one row that takes it, because its
    // value depends on a second field, Spacing, and a row describes one field alone.
    kDefStiRecOwn,     // read by a rule of the part's own (the fill lettering's spacing bound)
};
// The width in the record is independent of the field's kind in memory: a double may be kept as a
// 32-bit float, and an int in 16 or 8 bits. Code that moves bytes in a record goes by this width,
// while defStiFieldGet and defStiFieldSet go by the kind.
enum DefStiWidth : uint8_t { kDefStiF32, kDefStiI16, kDefStiU8 };

// Declared without a body, so the specialisations below are the whole set of record field types.
// For a record field of another type, such as double or int, there is no width to compute, and the
// constexpr tables fail to compile instead of being built with a wrong one.
template <class T> constexpr DefStiWidth defStiWidthOf();
// A float keeps about seven significant digits, which is enough for the lengths and percentages in
// the lists, such as 12.7 or 99.9, once the value is rounded on reading.
template <> constexpr DefStiWidth defStiWidthOf<float>()
{
    return kDefStiF32;
}
// Holds -32768 to 32767. The int fields that have a page range stay far inside it; the largest of
// their bounds is 359, for an angle.
template <> constexpr DefStiWidth defStiWidthOf<int16_t>()
{
    return kDefStiI16;
}
// Holds 0 to 255. That is enough for a flag or for a small choice such as the 0 to 8 of
// UnderlayKind, but not for an angle of up to 359.
template <> constexpr DefStiWidth defStiWidthOf<uint8_t>()
{
    return kDefStiU8;
}

// The settings pages, in tab order (interfacetool/core/settingrows.h).
enum DefStiPage : uint8_t {
    // The values count up from 0 in tab order, so inserting a page renumbers those after it. This
    // page takes rows from three parts: all four of the general part, and the width, height,
    // character spacing and line spacing of both the fill lettering and the radial lettering
    // parts.
    kDefStiPageGeneral,
    // All sixteen rows of the fill part belong here, fifteen with a control of their own and
    // AdjustIsPercent as the page's unit choice.
    kDefStiPageFill,
    // Shows the radial part. Four of its rows name no page: ExtraPercent and the two bleeds, which
    // have a control in the plain dialog, and ReservedDistance, which has no control in either
    // place.
    kDefStiPageSatin,
    // Shows the whole line part. The field named Width appears here under the row spacing control
    // and label, and EWidth under the width ones, so rows have to be matched by their ids and not
    // by the look of the field names.
    kDefStiPageLine,
    // Two of the motif part's six rows have controls here. MotifSize, MotifLengthD and Angle are
    // kept by the page without one, and MotifPercent names no page at all.
    kDefStiPageMotif,
    // Shows the radial lettering part except its four lettering sizes, which are on the general
    // page, and MaxSpacing, Width and RatioPercent, which name no page.
    kDefStiPageSatinfont,
    // Shows the fill lettering part, the border rows included, except its four lettering sizes,
    // which are on the general page, and MaxSpacing, the two bleeds and Width, which name no page.
    kDefStiPageFillfont,
    // Comes out as 7, the number of real pages, because it directly follows the last of them. A
    // new page has to go before it, or the count will not include it.
    kDefStiPageCount,
    // The largest value of the enum's uint8_t, well outside the pages 0 to 6. Rows start with it,
    // so a row that calls none of shown(), keptBy() and unitOf() is on no page.
    kDefStiPageNone = 0xFF,
};

// How a settings row shows its value: two decimals, a whole number, a combo of strings.
enum DefStiFormat : uint8_t {
    // The format a row has until shown() sets another. It suits the lengths and spacings, whose
    // bounds, such as 0.01 and 9.99, need no third decimal.
    kDefStiTwo,
    // Concerns the display and not the storage: the fill part's AdjustPercent and UnderlayPercent
    // are doubles and are still shown whole, while UnderlayPercent in the lettering parts is an
    // int to begin with.
    kDefStiWhole,
    // The combos have a format each because their lists of choices differ. This one goes with
    // UnderlayMode, range 0 to 2, in the fill and the fill lettering parts.
    kDefStiComboUnderlayFill,
    // Goes with UnderlayKind, range 0 to 8, in the radial and the radial lettering parts. Its
    // control id is the same as that of the fill pages' underlay combo, so the format is what
    // tells the two lists of choices apart.
    kDefStiComboUnderlayRadial,
    // Goes with the fill lettering's BorderType, range 0 to 5, the one row that uses it.
    kDefStiComboBorder
};

// Describes one field without its C++ type, so that a single loop can serve the fields of all
// parts. Every member has a default, and the constexpr methods below return changed copies, so a
// list entry such as .clamped(7).since(288) is worked out while compiling and the finished tables
// are constants.
struct DefStiRow {
    // The name as it is spelled in the list, turned into a string literal by the row macro, so the
    // pointer stays valid for the whole run and nobody frees it.
    const char* name = "";
    // The type of the field in memory. defStiFieldGet and defStiFieldSet choose their access by it
    // and clamped() chooses the rule member, so it must match what lies at the offset. The row
    // macro derives both from the same list entry.
    StiKind kind = kStiDouble;
    // Comes from offsetof, so padding is counted. Sixteen bits are ample: the longest part has 26
    // fields of at most eight bytes each.
    uint16_t offset = 0; // within the part's field struct

    // A double for every kind, which keeps an int such as 45 or a flag such as 0 exactly. Passing
    // it to defStiFieldSet with the same row casts it back to the field's type.
    double value = 0;       // the factory value
    // clamped() fills this one for a double field and intRule for the other kinds, so a row has at
    // most one of the two. The mark for none is -1 because 0 is a rule in use, the one of
    // UnderlayMode.
    int8_t doubleRule = -1; // ClampParamDouble's rule, -1 none
    // A byte field would have its rule here as well, though none of the byte rows in the lists
    // asks for clamping. Both rule members are eight bits wide and signed; the highest rule number
    // the lists use is 37.
    int8_t intRule = -1;    // ClampParamInt's rule, -1 none

    // The record field of the same name within the part's record struct (-1 none), its width, how
    // it reads back, and the first version that keeps it (earlier ones leave the factory value).
    int16_t recordAt = -1;
    // Taken by defStiWidthOf from the type of the record struct's own member, so a changed type
    // there reaches the table without an edit to the list.
    DefStiWidth width = kDefStiF32;
    // The lists change it in three rows: ManualLengthB and ReservedDistance are exact, and the
    // fill lettering's MaxSpacing has its own rule.
    DefStiRecordRule rule = kDefStiRecRounded;
    // With 0 the field belongs to records of every version. since() raises it: with 304, a record
    // of version 303 leaves the factory value and one of version 304 supplies its own.
    int16_t fromVersion = 0;

    // The older layout's body: the field there (-1 none) and its kind, or a value of the part's own.
    int16_t oldAt = -1;
    // The type of the field in the older body, which may differ from kind. The bytes there have to
    // be taken by this type, and the result stored by the row's kind. It means nothing while oldAt
    // is -1.
    StiKind oldKind = kStiDouble;
    // A separate flag, because oldValue cannot mark its own absence: 0 is a value in use, given by
    // oldAs(0). A row with neither old() nor oldAs(), such as ReservedDistance, has this false and
    // oldAt at -1.
    bool oldFixed = false;
    // Need not equal the factory value. BorderType has the factory value 1, a satin line, but 0
    // here, so the older layout stands for lettering without a border.
    double oldValue = 0;

    // The settings page's row: page, control (0 kept without a control), label string, range and
    // format; the unit choice of the page when `radio`. The plain dialog's control and the control
    // that holds the value where the template lacks the first.
    DefStiPage page = kDefStiPageNone;
    // An id is used once within a page but can recur on others: IDC_SET_ROW_SPACING serves the
    // fill, satin, line and both lettering pages. Finding a row by its control therefore needs the
    // page as well.
    uint16_t control = 0;
    // Kept apart from the control id because the two do not pair up one to one.
    // IDS_SET_LETTERING_WIDTH labels both the fill and the satin lettering width, and the line
    // page gives IDC_SET_COLUMN_RATIO the label IDS_SET_LINE_RATIO.
    uint16_t label = 0;
    // The range belongs to the page and is independent of the clamp rule. MaxStitchLength, for
    // one, has the range 0 to 99 and no rule, so clamping by rule leaves it alone. A field's
    // limits may thus need a change in both places.
    double minimum = 0;
    // Means nothing for a row without a control: kept rows and unit rows leave both bounds at 0,
    // which must not be taken for a range that allows 0 alone.
    double maximum = 0;
    // With a combo format the field's value is the number of the choice, so minimum and maximum
    // are then the first and the last choice, such as 0 and 8 for the radial underlay.
    DefStiFormat format = kDefStiTwo;
    // Marks an AdjustIsPercent row, which decides between AdjustPercent and AdjustDistance.
    // unitOf() leaves control at 0, just as keptBy() does, so this flag is what separates a unit
    // choice from a kept row.
    bool radio = false;
    // 0 for a field the plain dialog does not have. It is independent of the page: the three cross
    // stitch rows have a dialog control and no page.
    uint16_t dialog = 0;
    // Used where one field goes by two control ids. StitchLength, for example, names
    // IDC_SET_STITCH_LENGTH first and IDC_SET_AREA_STITCH_LENGTH second. 0 means there is no
    // second control to try.
    uint16_t dialogAlt = 0;

    // The rule number is read against the clamp function of the field's kind. ExtraPercent has
    // clamped(2) in both the fill and the fill lettering lists: the first is a double and gets
    // doubleRule 2, the second is an int and gets intRule 2. Changing a field's type in a list
    // therefore also moves it to the other function, where the same number must stand for the
    // right limit.
    constexpr DefStiRow clamped(int rule) const
    {
        // The method is const and is chained on temporaries, so it changes a copy, which carries
        // over whatever earlier calls in the chain have set. Calls can therefore stand in any
        // order unless two of them write the same member.
        DefStiRow f = *this;
        // The kind is known by now, because defStiRow sets it before the chain begins. The other
        // rule member keeps its -1.
        if (kind == kStiDouble)
            f.doubleRule = (int8_t)rule;
        else
            f.intRule = (int8_t)rule;
        // Returning by value gives the next call in the chain a whole row of its own to work on,
        // and the last result is what lands in the table.
        return f;
    }
    // Says how the float in the record is read back and has no effect on clamping or on the older
    // layout. It writes the same member as ownRule(), so if both were chained the later one would
    // win.
    constexpr DefStiRow exact() const
    {
        DefStiRow f = *this;
        f.rule = kDefStiRecExact;
        return f;
    }
    // Sets a mark and holds no rule itself: code that reads records through the table has to
    // recognise it and leave the field to the part's own handling. Clamping is not affected, and
    // the MaxSpacing row that uses it still carries clamp rule 25.
    constexpr DefStiRow ownRule() const
    {
        DefStiRow f = *this;
        f.rule = kDefStiRecOwn;
        return f;
    }
    // A field added to a list whose records already exist needs this call with the first version
    // that stores it; without it the row claims that records of every version hold the field. For
    // example, the fill lettering's WidthPercent has since(352), so a record of version 351 leaves
    // it at 100.
    constexpr DefStiRow since(int version) const
    {
        DefStiRow f = *this;
        // Narrowed to 16 signed bits, so a version can be at most 32767. The highest one the lists
        // name is 352.
        f.fromVersion = (int16_t)version;
        return f;
    }
    // Takes the two values DEFSTI_OLD(name) expands to, so one macro in the list fills both
    // parameters. Two rows may name the same old field: the Angle of the fill part and that of the
    // motif part both use fillAngle, so an older body with the angle 30 supplies 30 to each.
    constexpr DefStiRow old(size_t at, StiKind k) const
    {
        DefStiRow f = *this;
        // Counted from the start of the whole older body and not from a part within it, and
        // narrowed to 16 signed bits, so the field has to begin within the first 32768 bytes.
        f.oldAt = (int16_t)at;
        f.oldKind = k;
        return f;
    }
    // For a field that gets a set value with the older layout instead of one read from its body.
    // oldAt is not touched, so a row calling both old() and oldAs() would have both sources set;
    // no row in the lists does so.
    constexpr DefStiRow oldAs(double v) const
    {
        DefStiRow f = *this;
        // The flag has to go with the value: without it an oldValue of 0 could not be told from a
        // row that has none.
        f.oldFixed = true;
        f.oldValue = v;
        return f;
    }
    // Puts the row on a page with a control of its own. The fill part's Angle, for example, gets
    // the fill page, IDC_SET_ANGLE, IDS_SET_ANGLE, the range 0 to 359 and the whole-number format.
    // It leaves the clamp rule and the plain dialog's controls as they are, since clamped() and
    // inDialog() set those.
    constexpr DefStiRow shown(DefStiPage p, int id, int labelString, double low, double high,
                              DefStiFormat how) const
    {
        DefStiRow f = *this;
        f.page = p;
        // Control and string ids arrive as int, as resource constants do, and are cut to 16 bits,
        // which is the range Windows resource ids have.
        f.control = (uint16_t)id;
        f.label = (uint16_t)labelString;
        // Both bounds are doubles, so whole limits such as 0 and 359 and decimal ones such as 0.5
        // and 12.7 share the same members without loss of the whole ones.
        f.minimum = low;
        f.maximum = high;
        f.format = how;
        return f;
    }
    // Kept by the page and written back without a control.
    constexpr DefStiRow keptBy(DefStiPage p) const
    {
        DefStiRow f = *this;
        f.page = p;
        // This is the default already, but setting it makes keptBy() work after shown() too: the
        // control goes and the row stays with the page. The range, label and format from shown()
        // would remain, without a control to use them.
        f.control = 0;
        return f;
    }
    // Used by four rows, all named AdjustIsPercent, in the fill, the radial and the two lettering
    // parts. The choice needs the AdjustPercent and AdjustDistance rows of the same page beside
    // it, as each of those parts has them. Label, range and format stay at their defaults.
    constexpr DefStiRow unitOf(DefStiPage p) const
    {
        DefStiRow f = *this;
        f.page = p;
        f.radio = true;
        return f;
    }
    // The plain dialog and the settings pages are set separately, so a row can have either one,
    // both or neither. The second id is left out where a field has a single control id, and is
    // then stored as 0.
    constexpr DefStiRow inDialog(int id, int alt = 0) const
    {
        DefStiRow f = *this;
        f.dialog = (uint16_t)id;
        f.dialogAlt = (uint16_t)alt;
        return f;
    }
};

// A row of that field of the part's struct (Fields) and record struct (Record), with its factory
// value.
#define DEFSTI_FIELD_ROW(type, name, value, ...)                                                             \
    defStiRow(#name, stiKindOf<type>(), offsetof(Fields, name), value, offsetof(Record, name),               \
              defStiWidthOf<decltype(Record::name)>()) __VA_ARGS__,
// Turns a list entry into a member declaration: P(int, Angle, 45, ...) gives int Angle. The value
// and the chained calls are dropped, so declaring the structs needs neither the control ids nor
// the older body's type. It also means that a fresh struct does not hold the factory values until
// they are stored by way of the table.
#define DEFSTI_FIELD_MEMBER(type, name, value, ...) type name;
// The field of the older layout's body for a row's old().
#define DEFSTI_OLD(name) offsetof(DefStiOldBody, name), stiKindOf<decltype(DefStiOldBody::name)>()

// Fills in what the field itself determines; the chained calls of the list entry add the rest. A
// row without any call would be unclamped, kept in records of every version, without a source in
// the older layout, and on no page or dialog.
constexpr DefStiRow defStiRow(const char* name, StiKind kind, size_t offset, double value, size_t recordAt,
                              DefStiWidth width)
{
    // Starts from the member defaults and then sets members by name, so a new member with a
    // default can be added anywhere in DefStiRow without a change here.
    DefStiRow f;
    f.name = name;
    f.kind = kind;
    // offsetof gives a size_t, so both offsets need a narrowing cast. This one is unsigned, as a
    // field in memory cannot be absent.
    f.offset = (uint16_t)offset;
    f.value = value;
    // Signed because -1 stands for no record field. Rows made by the row macro get a real offset,
    // since it takes offsetof(Record, name). Each list entry therefore needs a member of the same
    // name in the part's record struct, or the table does not compile.
    f.recordAt = (int16_t)recordAt;
    // The width follows the record's member while kind follows the list, so the two can disagree
    // in size; a reader or writer has to convert between them and cannot copy the bytes across.
    f.width = width;
    return f;
}

// The general part: the general stitch lengths (never clamped) and the manual lengths.
#define DEFSTI_GENERAL_FIELDS(P)                                                                             \
    P(double, MaxStitchLength, 12.0,                                                                         \
      .old(DEFSTI_OLD(generalMaxStitchLength))                                                               \
          .shown(kDefStiPageGeneral, IDC_SET_MAX_STITCH_LENGTH, IDS_SET_MAX_STITCH_LENGTH, 0, 99,            \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_MAX_STITCH_LENGTH))                                                              \
    P(double, MinStitchLength, 0.15,                                                                         \
      .old(DEFSTI_OLD(generalMinStitchLength))                                                               \
          .shown(kDefStiPageGeneral, IDC_SET_MIN_STITCH_LENGTH, IDS_SET_MIN_STITCH_LENGTH, 0, 99,            \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_MIN_STITCH_LENGTH))                                                              \
    P(double, ManualLengthA, 4.0,                                                                            \
      .clamped(34)                                                                                           \
          .old(DEFSTI_OLD(generalManualLengthA))                                                             \
          .shown(kDefStiPageGeneral, IDC_SET_MANUAL_STITCH_LENGTH, IDS_SET_MANUAL_STITCH_LENGTH, 0.5, 12.7,  \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_MANUAL_STITCH_LENGTH))                                                           \
    P(double, ManualLengthB, 4.0,                                                                            \
      .clamped(34)                                                                                           \
          .exact()                                                                                           \
          .old(DEFSTI_OLD(generalManualLengthB))                                                             \
          .shown(kDefStiPageGeneral, IDC_SET_MANUAL_JUMP_LENGTH, IDS_SET_MANUAL_JUMP_LENGTH, 0.5, 12.7,      \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_MANUAL_JUMP_LENGTH))

// The fill part (AdjustIsPercent 1: AdjustPercent applies, 0: AdjustDistance; UnderlayMode 0 none,
// 1 one layer, 2 two layers; MaxSpacing kept in whole millimetres).
#define DEFSTI_FILL_FIELDS(P)                                                                                \
    P(BYTE, AdjustIsPercent, 0, .old(DEFSTI_OLD(fillAdjustIsPercent)).unitOf(kDefStiPageFill))               \
    P(double, AdjustPercent, 0.0,                                                                            \
      .old(DEFSTI_OLD(fillAdjustPercent))                                                                    \
          .shown(kDefStiPageFill, IDC_PARAM_ADJUST_PERCENT, IDS_PARAM_ADJUST_PERCENT, 0, 50, kDefStiWhole)   \
          .inDialog(IDC_PARAM_ADJUST_PERCENT))                                                               \
    P(double, AdjustDistance, 0.4,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fillAdjustDistance))                                                               \
          .shown(kDefStiPageFill, IDC_PARAM_ADJUST_DISTANCE, IDS_PARAM_ADJUST_DISTANCE, 0, 50, kDefStiTwo)   \
          .inDialog(IDC_PARAM_ADJUST_DISTANCE))                                                              \
    P(double, ExtraPercent, 0.0,                                                                             \
      .clamped(2)                                                                                            \
          .old(DEFSTI_OLD(fillExtraPercent))                                                                 \
          .shown(kDefStiPageFill, IDC_SET_EXTRA_ADJUSTMENT, IDS_SET_EXTRA_ADJUSTMENT, 0, 10, kDefStiWhole)   \
          .inDialog(IDC_SET_EXTRA_ADJUSTMENT))                                                               \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(fillAuxLength))                                                                    \
          .shown(kDefStiPageFill, IDC_SET_ROW_SHIFT, IDS_SET_ROW_SHIFT, 0.01, 9.99, kDefStiTwo)              \
          .inDialog(IDC_SET_ROW_SHIFT))                                                                      \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(fillDivisions))                                                                    \
          .shown(kDefStiPageFill, IDC_SET_ROWS_PER_OFFSET_CYCLE, IDS_SET_ROWS_PER_OFFSET_CYCLE, 1, 20,       \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_ROWS_PER_OFFSET_CYCLE))                                                          \
    P(int, Angle, 0,                                                                                         \
      .clamped(7)                                                                                            \
          .old(DEFSTI_OLD(fillAngle))                                                                        \
          .shown(kDefStiPageFill, IDC_SET_ANGLE, IDS_SET_ANGLE, 0, 359, kDefStiWhole)                        \
          .inDialog(IDC_SET_ANGLE))                                                                          \
    P(double, UnderlayPercent, 10.0,                                                                         \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlayPercent))                                                              \
          .shown(kDefStiPageFill, IDC_SET_UNDERLAY_INSET, IDS_SET_UNDERLAY_INSET, 2, 50, kDefStiWhole)       \
          .inDialog(IDC_SET_UNDERLAY_INSET))                                                                 \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fillSpacing))                                                                      \
          .shown(kDefStiPageFill, IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kDefStiTwo)           \
          .inDialog(IDC_SET_ROW_SPACING))                                                                    \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fillStitchLength))                                                                 \
          .shown(kDefStiPageFill, IDC_SET_AREA_STITCH_LENGTH, IDS_SET_AREA_STITCH_LENGTH, 0.5, 12.7,         \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(double, UnderlaySpacing, 2.0,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlaySpacing))                                                              \
          .shown(kDefStiPageFill, IDC_SET_UNDERLAY_SPACING, IDS_SET_UNDERLAY_SPACING, 0.5, 10, kDefStiTwo)   \
          .inDialog(IDC_SET_UNDERLAY_SPACING))                                                               \
    P(double, UnderlayStitchLength, 3.5,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fillUnderlayStitchLength))                                                         \
          .shown(kDefStiPageFill, IDC_SET_UNDERLAY_STITCH_LENGTH, IDS_SET_UNDERLAY_STITCH_LENGTH, 1, 12.7,   \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_UNDERLAY_STITCH_LENGTH))                                                         \
    P(int, BleedsPercentA, 70,                                                                               \
      .clamped(8)                                                                                            \
          .old(DEFSTI_OLD(fillBleedsPercentA))                                                               \
          .shown(kDefStiPageFill, IDC_SET_SECOND_BLEED, IDS_SET_SECOND_BLEED, 10, 100, kDefStiWhole)         \
          .inDialog(IDC_SET_SECOND_BLEED))                                                                   \
    P(int, BleedsPercentB, 100,                                                                              \
      .clamped(9)                                                                                            \
          .old(DEFSTI_OLD(fillBleedsPercentB))                                                               \
          .shown(kDefStiPageFill, IDC_SET_FIRST_BLEED, IDS_SET_FIRST_BLEED, 10, 100, kDefStiWhole)           \
          .inDialog(IDC_SET_FIRST_BLEED))                                                                    \
    P(int, UnderlayMode, 1,                                                                                  \
      .clamped(0)                                                                                            \
          .old(DEFSTI_OLD(fillUnderlayMode))                                                                 \
          .shown(kDefStiPageFill, IDC_PARAM_UNDERLAY, IDS_PARAM_UNDERLAY, 0, 2, kDefStiComboUnderlayFill)    \
          .inDialog(IDC_PARAM_UNDERLAY))                                                                     \
    P(double, MaxSpacing, 1.0,                                                                               \
      .clamped(25)                                                                                           \
          .old(DEFSTI_OLD(fillMaxSpacing))                                                                   \
          .shown(kDefStiPageFill, IDC_SET_SECOND_ROW_SPACING, IDS_SET_SECOND_ROW_SPACING, 0.1, 9.99,         \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_SECOND_ROW_SPACING))

// The radial part (ReservedDistance is kept and stored; nothing else reads it; UnderlayKind 0
// none, 1 to 8 an underlay style).
#define DEFSTI_RADIAL_FIELDS(P)                                                                              \
    P(BYTE, AdjustIsPercent, 0, .old(DEFSTI_OLD(radialAdjustIsPercent)).unitOf(kDefStiPageSatin))            \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(radialAdjustPercent))                                                              \
          .shown(kDefStiPageSatin, IDC_PARAM_ADJUST_PERCENT, IDS_PARAM_ADJUST_PERCENT, 0, 50, kDefStiWhole)  \
          .inDialog(IDC_PARAM_ADJUST_PERCENT))                                                               \
    P(double, AdjustDistance, 0.2,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(radialAdjustDistance))                                                             \
          .shown(kDefStiPageSatin, IDC_PARAM_ADJUST_DISTANCE, IDS_PARAM_ADJUST_DISTANCE, 0, 50, kDefStiTwo)  \
          .inDialog(IDC_PARAM_ADJUST_DISTANCE))                                                              \
    P(double, ExtraPercent, 0.0,                                                                             \
      .clamped(2).old(DEFSTI_OLD(radialExtraPercent)).inDialog(IDC_SET_EXTRA_ADJUSTMENT))                    \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(radialAuxLength))                                                                  \
          .shown(kDefStiPageSatin, IDC_SET_ROW_SHIFT, IDS_SET_ROW_SHIFT, 0.01, 9.99, kDefStiTwo)             \
          .inDialog(IDC_SET_ROW_SHIFT))                                                                      \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(radialDivisions))                                                                  \
          .shown(kDefStiPageSatin, IDC_SET_ROWS_PER_OFFSET_CYCLE, IDS_SET_ROWS_PER_OFFSET_CYCLE, 1, 20,      \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_ROWS_PER_OFFSET_CYCLE))                                                          \
    P(double, UnderlayPercent, 10.0,                                                                         \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlayPercent))                                                            \
          .shown(kDefStiPageSatin, IDC_SET_UNDERLAY_INSET, IDS_SET_UNDERLAY_INSET, 2, 50, kDefStiWhole)      \
          .inDialog(IDC_SET_UNDERLAY_INSET))                                                                 \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(radialSpacing))                                                                    \
          .shown(kDefStiPageSatin, IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kDefStiTwo)          \
          .inDialog(IDC_SET_ROW_SPACING))                                                                    \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(radialStitchLength))                                                               \
          .shown(kDefStiPageSatin, IDC_SET_AREA_STITCH_LENGTH, IDS_SET_AREA_STITCH_LENGTH, 0.5, 12.7,        \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(double, UnderlaySpacing, 2.0,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlaySpacing))                                                            \
          .shown(kDefStiPageSatin, IDC_SET_UNDERLAY_SPACING, IDS_SET_UNDERLAY_SPACING, 0.5, 10, kDefStiTwo)  \
          .inDialog(IDC_SET_UNDERLAY_SPACING))                                                               \
    P(double, UnderlayStitchLength, 3.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(radialUnderlayStitchLength))                                                       \
          .shown(kDefStiPageSatin, IDC_SET_UNDERLAY_STITCH_LENGTH, IDS_SET_UNDERLAY_STITCH_LENGTH, 1, 12.7,  \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_UNDERLAY_STITCH_LENGTH))                                                         \
    P(int, BleedsPercentA, 70,                                                                               \
      .clamped(8).old(DEFSTI_OLD(radialBleedsPercentA)).inDialog(IDC_SET_SECOND_BLEED))                      \
    P(int, BleedsPercentB, 100,                                                                              \
      .clamped(9).old(DEFSTI_OLD(radialBleedsPercentB)).inDialog(IDC_SET_FIRST_BLEED))                       \
    P(double, MaxSpacing, 1.0,                                                                               \
      .clamped(25)                                                                                           \
          .old(DEFSTI_OLD(radialMaxSpacing))                                                                 \
          .shown(kDefStiPageSatin, IDC_SET_SECOND_ROW_SPACING, IDS_SET_SECOND_ROW_SPACING, 0.1, 9.99,        \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_SECOND_ROW_SPACING))                                                             \
    P(int, RatioPercent, 50,                                                                                 \
      .clamped(23)                                                                                           \
          .old(DEFSTI_OLD(radialRatioPercent))                                                               \
          .shown(kDefStiPageSatin, IDC_SET_COLUMN_RATIO, IDS_SET_COLUMN_RATIO, 10, 100, kDefStiWhole)        \
          .inDialog(IDC_SET_COLUMN_RATIO, IDC_SET_LINE_RATIO))                                               \
    P(double, Width, 2.0,                                                                                    \
      .clamped(24)                                                                                           \
          .old(DEFSTI_OLD(radialWidth))                                                                      \
          .shown(kDefStiPageSatin, IDC_SET_COLUMN_WIDTH, IDS_SET_COLUMN_WIDTH, 0.5, 12.7, kDefStiTwo)        \
          .inDialog(IDC_SET_WIDTH, IDC_SET_COLUMN_WIDTH))                                                    \
    P(double, ReservedDistance, 0.1, .clamped(36).exact().since(304))                                        \
    P(int, UnderlayKind, 5,                                                                                  \
      .clamped(1)                                                                                            \
          .old(DEFSTI_OLD(radialUnderlayKind))                                                               \
          .shown(kDefStiPageSatin, IDC_PARAM_UNDERLAY, IDS_PARAM_UNDERLAY, 0, 8, kDefStiComboUnderlayRadial) \
          .inDialog(IDC_PARAM_UNDERLAY))

// The line part.
#define DEFSTI_LINE_FIELDS(P)                                                                                \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(lineStitchLength))                                                                 \
          .shown(kDefStiPageLine, IDC_SET_STITCH_LENGTH, IDS_SET_STITCH_LENGTH, 0.5, 12.7, kDefStiTwo)       \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(double, Width, 1.0,                                                                                    \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(lineWidth))                                                                        \
          .shown(kDefStiPageLine, IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kDefStiTwo)           \
          .inDialog(IDC_SET_ROW_SPACING))                                                                    \
    P(int, RatioPercent, 50,                                                                                 \
      .clamped(23)                                                                                           \
          .old(DEFSTI_OLD(lineRatioPercent))                                                                 \
          .shown(kDefStiPageLine, IDC_SET_COLUMN_RATIO, IDS_SET_LINE_RATIO, 10, 100, kDefStiWhole)           \
          .inDialog(IDC_SET_COLUMN_RATIO, IDC_SET_LINE_RATIO))                                               \
    P(double, EWidth, 2.0,                                                                                   \
      .clamped(24)                                                                                           \
          .old(DEFSTI_OLD(lineEWidth))                                                                       \
          .shown(kDefStiPageLine, IDC_SET_WIDTH, IDS_SET_WIDTH, 0.5, 12.7, kDefStiTwo)                       \
          .inDialog(IDC_SET_WIDTH, IDC_SET_COLUMN_WIDTH))

// The fill lettering part (BorderType 0 none, 1 satin line, 2 walk, 3 double, 4 bean, 5 E-type;
// never clamped). Its spacing bound reads back above the spacing (stitches/defstifile.cpp).
#define DEFSTI_FONTFILL_FIELDS(P)                                                                            \
    P(BYTE, AdjustIsPercent, 0, .oldAs(0).unitOf(kDefStiPageFillfont))                                       \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontFillAdjustPercent))                                                            \
          .shown(kDefStiPageFillfont, IDC_PARAM_ADJUST_PERCENT, IDS_PARAM_ADJUST_PERCENT, 0, 50,             \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_PARAM_ADJUST_PERCENT))                                                               \
    P(double, AdjustDistance, 0.3,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontFillAdjustDistance))                                                           \
          .shown(kDefStiPageFillfont, IDC_PARAM_ADJUST_DISTANCE, IDS_PARAM_ADJUST_DISTANCE, 0, 50,           \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_PARAM_ADJUST_DISTANCE))                                                              \
    P(int, ExtraPercent, 0,                                                                                  \
      .clamped(2)                                                                                            \
          .old(DEFSTI_OLD(fontFillExtraPercent))                                                             \
          .shown(kDefStiPageFillfont, IDC_SET_EXTRA_ADJUSTMENT, IDS_SET_EXTRA_ADJUSTMENT, 0, 10,             \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_EXTRA_ADJUSTMENT))                                                               \
    P(double, AuxLength, 1.0,                                                                                \
      .clamped(5)                                                                                            \
          .old(DEFSTI_OLD(fontFillAuxLength))                                                                \
          .shown(kDefStiPageFillfont, IDC_SET_ROW_SHIFT, IDS_SET_ROW_SHIFT, 0.01, 9.99, kDefStiTwo)          \
          .inDialog(IDC_SET_ROW_SHIFT))                                                                      \
    P(int, Divisions, 3,                                                                                     \
      .clamped(6)                                                                                            \
          .old(DEFSTI_OLD(fontFillDivisions))                                                                \
          .shown(kDefStiPageFillfont, IDC_SET_ROWS_PER_OFFSET_CYCLE, IDS_SET_ROWS_PER_OFFSET_CYCLE, 1, 20,   \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_ROWS_PER_OFFSET_CYCLE))                                                          \
    P(int, Angle, 0,                                                                                         \
      .clamped(7)                                                                                            \
          .old(DEFSTI_OLD(fontFillAngle))                                                                    \
          .shown(kDefStiPageFillfont, IDC_SET_ANGLE, IDS_SET_ANGLE, 0, 359, kDefStiWhole)                    \
          .inDialog(IDC_SET_ANGLE))                                                                          \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fontFillSpacing))                                                                  \
          .shown(kDefStiPageFillfont, IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kDefStiTwo)       \
          .inDialog(IDC_SET_ROW_SPACING))                                                                    \
    P(double, MaxSpacing, 1.0, .clamped(25).ownRule())                                                       \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fontFillStitchLength))                                                             \
          .shown(kDefStiPageFillfont, IDC_SET_AREA_STITCH_LENGTH, IDS_SET_AREA_STITCH_LENGTH, 0.5, 12.7,     \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(int, BleedsPercentA, 70,                                                                               \
      .clamped(8).old(DEFSTI_OLD(fontFillBleedsPercentA)).inDialog(IDC_SET_SECOND_BLEED))                    \
    P(int, BleedsPercentB, 100,                                                                              \
      .clamped(9).old(DEFSTI_OLD(fontFillBleedsPercentB)).inDialog(IDC_SET_FIRST_BLEED))                     \
    P(double, Width, 1.0,                                                                                    \
      .clamped(24).old(DEFSTI_OLD(fontFillWidth)).inDialog(IDC_SET_WIDTH, IDC_SET_COLUMN_WIDTH))             \
    P(int, UnderlayMode, 1,                                                                                  \
      .clamped(0)                                                                                            \
          .old(DEFSTI_OLD(fontFillUnderlayMode))                                                             \
          .shown(kDefStiPageFillfont, IDC_PARAM_UNDERLAY, IDS_PARAM_UNDERLAY, 0, 2,                          \
                 kDefStiComboUnderlayFill)                                                                   \
          .inDialog(IDC_PARAM_UNDERLAY))                                                                     \
    P(int, UnderlayPercent, 10,                                                                              \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlayPercent))                                                          \
          .shown(kDefStiPageFillfont, IDC_SET_UNDERLAY_INSET, IDS_SET_UNDERLAY_INSET, 2, 50, kDefStiWhole)   \
          .inDialog(IDC_SET_UNDERLAY_INSET))                                                                 \
    P(double, UnderlaySpacing, 1.5,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlaySpacing))                                                          \
          .shown(kDefStiPageFillfont, IDC_SET_UNDERLAY_SPACING, IDS_SET_UNDERLAY_SPACING, 0.5, 10,           \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_UNDERLAY_SPACING))                                                               \
    P(double, UnderlayStitchLength, 3.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fontFillUnderlayStitchLength))                                                     \
          .shown(kDefStiPageFillfont, IDC_SET_UNDERLAY_STITCH_LENGTH, IDS_SET_UNDERLAY_STITCH_LENGTH, 1,     \
                 12.7, kDefStiTwo)                                                                           \
          .inDialog(IDC_SET_UNDERLAY_STITCH_LENGTH))                                                         \
    P(int, BorderType, 1,                                                                                    \
      .oldAs(0)                                                                                              \
          .shown(kDefStiPageFillfont, IDC_PARAM_BORDER_TYPE, IDS_PARAM_BORDER_TYPE, 0, 5,                    \
                 kDefStiComboBorder)                                                                         \
          .inDialog(IDC_PARAM_BORDER_TYPE))                                                                  \
    P(int, BorderRatioPercent, 50,                                                                           \
      .clamped(23)                                                                                           \
          .since(257)                                                                                        \
          .shown(kDefStiPageFillfont, IDC_SET_BORDER_RATIO, IDS_SET_LINE_RATIO, 10, 100, kDefStiWhole)       \
          .inDialog(IDC_SET_BORDER_RATIO))                                                                   \
    P(double, BorderWidth, 1.5,                                                                              \
      .clamped(32)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderWidth))                                                              \
          .shown(kDefStiPageFillfont, IDC_SET_BORDER_WIDTH, IDS_SET_BORDER_WIDTH, 0.5, 12.7, kDefStiTwo)     \
          .inDialog(IDC_SET_BORDER_WIDTH))                                                                   \
    P(double, BorderStitchLength, 1.5,                                                                       \
      .clamped(31)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderStitchLength))                                                       \
          .shown(kDefStiPageFillfont, IDC_SET_BORDER_STITCH_LENGTH, IDS_SET_BORDER_STITCH_LENGTH, 0.5, 12.7, \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_BORDER_STITCH_LENGTH))                                                           \
    P(double, BorderSpacing, 0.23,                                                                           \
      .clamped(33)                                                                                           \
          .old(DEFSTI_OLD(fontFillBorderSpacing))                                                            \
          .shown(kDefStiPageFillfont, IDC_SET_BORDER_ROW_SPACING, IDS_SET_BORDER_ROW_SPACING, 0.1, 9.99,     \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_BORDER_ROW_SPACING))                                                             \
    P(int, WidthPercent, 100,                                                                                \
      .clamped(26)                                                                                           \
          .since(352)                                                                                        \
          .shown(kDefStiPageGeneral, IDC_SET_FILL_LETTERING_WIDTH, IDS_SET_LETTERING_WIDTH, 20, 150,         \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_LETTERING_WIDTH))                                                                \
    P(double, Height, 25.4,                                                                                  \
      .clamped(27)                                                                                           \
          .old(DEFSTI_OLD(fontFillHeight))                                                                   \
          .shown(kDefStiPageGeneral, IDC_SET_FILL_LETTERING_HEIGHT, IDS_SET_LETTERING_HEIGHT, 3, 99.9,       \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_LETTERING_HEIGHT))                                                               \
    P(double, CharSpacing, 1.0,                                                                              \
      .clamped(30)                                                                                           \
          .old(DEFSTI_OLD(fontFillCharSpacing))                                                              \
          .shown(kDefStiPageGeneral, IDC_SET_FILL_LETTERING_CHARACTER_SPACING, IDS_SET_CHARACTER_SPACING, 0, \
                 99.9, kDefStiTwo)                                                                           \
          .inDialog(IDC_SET_CHARACTER_SPACING))                                                              \
    P(double, LineSpacing, 1.0,                                                                              \
      .clamped(28)                                                                                           \
          .old(DEFSTI_OLD(fontFillLineSpacing))                                                              \
          .shown(kDefStiPageGeneral, IDC_SET_FILL_LETTERING_LINE_SPACING, IDS_SET_LINE_SPACING, 0, 99.9,     \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_LINE_SPACING))

// The radial lettering part.
#define DEFSTI_FONTRADIAL_FIELDS(P)                                                                          \
    P(BYTE, AdjustIsPercent, 0, .oldAs(0).unitOf(kDefStiPageSatinfont))                                      \
    P(double, AdjustPercent, 0.0,                                                                            \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontRadialAdjustPercent))                                                          \
          .shown(kDefStiPageSatinfont, IDC_PARAM_ADJUST_PERCENT, IDS_PARAM_ADJUST_PERCENT, 0, 50,            \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_PARAM_ADJUST_PERCENT))                                                               \
    P(double, AdjustDistance, 0.2,                                                                           \
      .clamped(3)                                                                                            \
          .old(DEFSTI_OLD(fontRadialAdjustDistance))                                                         \
          .shown(kDefStiPageSatinfont, IDC_PARAM_ADJUST_DISTANCE, IDS_PARAM_ADJUST_DISTANCE, 0, 50,          \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_PARAM_ADJUST_DISTANCE))                                                              \
    P(double, Spacing, 0.2,                                                                                  \
      .clamped(16)                                                                                           \
          .old(DEFSTI_OLD(fontRadialSpacing))                                                                \
          .shown(kDefStiPageSatinfont, IDC_SET_ROW_SPACING, IDS_SET_ROW_SPACING, 0.1, 9.99, kDefStiTwo)      \
          .inDialog(IDC_SET_ROW_SPACING))                                                                    \
    P(double, MaxSpacing, 1.0,                                                                               \
      .clamped(25).old(DEFSTI_OLD(fontRadialMaxSpacing)).inDialog(IDC_SET_SECOND_ROW_SPACING))               \
    P(double, StitchLength, 3.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(fontRadialStitchLength))                                                           \
          .shown(kDefStiPageSatinfont, IDC_SET_STITCH_LENGTH, IDS_SET_STITCH_LENGTH, 0.5, 12.7, kDefStiTwo)  \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(double, Width, 2.0,                                                                                    \
      .clamped(24).old(DEFSTI_OLD(fontRadialWidth)).inDialog(IDC_SET_WIDTH, IDC_SET_COLUMN_WIDTH))           \
    P(int, RatioPercent, 50, .clamped(23).since(288).oldAs(50))                                              \
    P(int, WidthPercent, 100,                                                                                \
      .clamped(26)                                                                                           \
          .since(352)                                                                                        \
          .shown(kDefStiPageGeneral, IDC_SET_SATIN_LETTERING_WIDTH, IDS_SET_LETTERING_WIDTH, 20, 150,        \
                 kDefStiWhole)                                                                               \
          .inDialog(IDC_SET_LETTERING_WIDTH))                                                                \
    P(double, Height, 12.7,                                                                                  \
      .clamped(27)                                                                                           \
          .old(DEFSTI_OLD(fontRadialHeight))                                                                 \
          .shown(kDefStiPageGeneral, IDC_SET_SATIN_LETTERING_HEIGHT, IDS_SET_LETTERING_HEIGHT, 3, 99.9,      \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_LETTERING_HEIGHT))                                                               \
    P(double, CharSpacing, 1.0,                                                                              \
      .clamped(30)                                                                                           \
          .old(DEFSTI_OLD(fontRadialCharSpacing))                                                            \
          .shown(kDefStiPageGeneral, IDC_SET_SATIN_LETTERING_CHARACTER_SPACING, IDS_SET_CHARACTER_SPACING,   \
                 0, 99.9, kDefStiTwo)                                                                        \
          .inDialog(IDC_SET_CHARACTER_SPACING))                                                              \
    P(double, LineSpacing, 1.0,                                                                              \
      .clamped(28)                                                                                           \
          .old(DEFSTI_OLD(fontRadialLineSpacing))                                                            \
          .shown(kDefStiPageGeneral, IDC_SET_SATIN_LETTERING_LINE_SPACING, IDS_SET_LINE_SPACING, 0, 99.9,    \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_LINE_SPACING))                                                                   \
    P(int, UnderlayKind, 6,                                                                                  \
      .clamped(1)                                                                                            \
          .old(DEFSTI_OLD(fontRadialUnderlayKind))                                                           \
          .shown(kDefStiPageSatinfont, IDC_PARAM_UNDERLAY, IDS_PARAM_UNDERLAY, 0, 8,                         \
                 kDefStiComboUnderlayRadial)                                                                 \
          .inDialog(IDC_PARAM_UNDERLAY))                                                                     \
    P(int, UnderlayPercent, 10,                                                                              \
      .clamped(19)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlayPercent))                                                        \
          .shown(kDefStiPageSatinfont, IDC_SET_UNDERLAY_INSET, IDS_SET_UNDERLAY_INSET, 2, 50, kDefStiWhole)  \
          .inDialog(IDC_SET_UNDERLAY_INSET))                                                                 \
    P(double, UnderlaySpacing, 1.5,                                                                          \
      .clamped(18)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlaySpacing))                                                        \
          .shown(kDefStiPageSatinfont, IDC_SET_UNDERLAY_SPACING, IDS_SET_UNDERLAY_SPACING, 0.5, 10,          \
                 kDefStiTwo)                                                                                 \
          .inDialog(IDC_SET_UNDERLAY_SPACING))                                                               \
    P(double, UnderlayStitchLength, 2.0,                                                                     \
      .clamped(20)                                                                                           \
          .old(DEFSTI_OLD(fontRadialUnderlayStitchLength))                                                   \
          .shown(kDefStiPageSatinfont, IDC_SET_UNDERLAY_STITCH_LENGTH, IDS_SET_UNDERLAY_STITCH_LENGTH, 1,    \
                 12.7, kDefStiTwo)                                                                           \
          .inDialog(IDC_SET_UNDERLAY_STITCH_LENGTH))

// The line lettering part, kept by records from version 288 on.
#define DEFSTI_FONTLINE_FIELDS(P)                                                                            \
    P(double, StitchLength, 4.0, .clamped(17).since(288))                                                    \
    P(double, Width, 1.0, .clamped(24).since(288))                                                           \
    P(double, Spacing, 0.19, .clamped(16).since(288))                                                        \
    P(int, RatioPercent, 50, .clamped(23).since(288))

// The motif lettering part, kept by records from version 288 on (its percentage from 336 on).
#define DEFSTI_FONTMOTIF_FIELDS(P)                                                                           \
    P(double, MotifLengthA, 0.0, .clamped(10).since(288))                                                    \
    P(double, MotifLengthB, 0.0, .clamped(11).since(288))                                                    \
    P(double, MotifSize, 0.0, .clamped(13).since(288))                                                       \
    P(double, MotifLengthD, 0.0, .clamped(12).since(288))                                                    \
    P(int, Angle, 0, .clamped(7).since(288))                                                                 \
    P(int, MotifPercent, 50, .clamped(37).since(336))

// The cross stitch part.
#define DEFSTI_CROSS_FIELDS(P)                                                                               \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(crossSpacing)).inDialog(IDC_SET_ROW_SPACING))       \
    P(double, StitchLength, 4.0,                                                                             \
      .clamped(17)                                                                                           \
          .old(DEFSTI_OLD(crossStitchLength))                                                                \
          .inDialog(IDC_SET_STITCH_LENGTH, IDC_SET_AREA_STITCH_LENGTH))                                      \
    P(int, Angle, 45, .clamped(7).old(DEFSTI_OLD(crossAngle)).inDialog(IDC_SET_ANGLE))

// The contour stitch part.
#define DEFSTI_CONTOUR_FIELDS(P)                                                                             \
    P(double, ContourLengthA, 0.0, .clamped(13).old(DEFSTI_OLD(contourContourLengthA)))                      \
    P(double, ContourLengthB, 0.0, .clamped(12).old(DEFSTI_OLD(contourContourLengthB)))                      \
    P(double, Spacing, 0.5, .clamped(16).old(DEFSTI_OLD(contourSpacing)))                                    \
    P(double, StitchLength, 4.0, .clamped(21).old(DEFSTI_OLD(contourStitchLength)))                          \
    P(double, ContourLengthE, 0.15, .clamped(22).old(DEFSTI_OLD(contourContourLengthE)))

// The motif part: the motif lengths of the motif lettering part, with the two integers in the
// other order; its angle is the fill part's in the older layout, its percentage kept by records
// from version 320 on.
#define DEFSTI_MOTIF_FIELDS(P)                                                                               \
    P(double, MotifLengthA, 0.0,                                                                             \
      .clamped(10)                                                                                           \
          .old(DEFSTI_OLD(motifMotifLengthA))                                                                \
          .shown(kDefStiPageMotif, IDC_SET_MOTIF_LENGTH, IDS_SET_MOTIF_LENGTH, 0, 99.9, kDefStiTwo)          \
          .inDialog(IDC_SET_MOTIF_LENGTH))                                                                   \
    P(double, MotifLengthB, 0.0,                                                                             \
      .clamped(11)                                                                                           \
          .old(DEFSTI_OLD(motifMotifLengthB))                                                                \
          .shown(kDefStiPageMotif, IDC_SET_MOTIF_SPACING, IDS_SET_MOTIF_SPACING, 0, 99.9, kDefStiTwo)        \
          .inDialog(IDC_SET_MOTIF_SPACING))                                                                  \
    P(double, MotifSize, 0.0,                                                                                \
      .clamped(13).old(DEFSTI_OLD(motifMotifSize)).keptBy(kDefStiPageMotif).inDialog(IDC_SET_MOTIF_SIZE))    \
    P(double, MotifLengthD, 0.0,                                                                             \
      .clamped(12)                                                                                           \
          .old(DEFSTI_OLD(motifMotifLengthD))                                                                \
          .keptBy(kDefStiPageMotif)                                                                          \
          .inDialog(IDC_SET_MOTIF_OFFSET))                                                                   \
    P(int, MotifPercent, 50, .clamped(37).since(320).oldAs(50))                                              \
    P(int, Angle, 0, .clamped(7).old(DEFSTI_OLD(fillAngle)).keptBy(kDefStiPageMotif).inDialog(IDC_SET_ANGLE))

// The parallel stitch part, and the flow part of the same shape and rules, which no stitch type
// takes (kept by records from version 304 on).
#define DEFSTI_PARALLEL_FIELDS(P)                                                                            \
    P(double, StitchLength, 4.0, .clamped(17).old(DEFSTI_OLD(parallelStitchLength)))                         \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(parallelSpacing)))
// Each row repeats its factory value in oldAs(), 4.0 and 0.25, so the older layout yields the same
// values as a fresh set. Nothing ties the two numbers of a row together: a change to one leaves
// the other as it was.
#define DEFSTI_FLOW_FIELDS(P)                                                                                \
    P(double, StitchLength, 4.0, .clamped(17).since(304).oldAs(4.0))                                         \
    P(double, Spacing, 0.25, .clamped(16).since(304).oldAs(0.25))

// The overlap part: held, copied, reset, validated and stored with the rest; no stitch type takes
// it.
#define DEFSTI_OVERLAP_FIELDS(P)                                                                             \
    P(double, AdjustPercent, 0.0, .clamped(3).old(DEFSTI_OLD(overlapAdjustPercent)))                         \
    P(double, AdjustDistance, 0.0, .clamped(3).old(DEFSTI_OLD(overlapAdjustDistance)))                       \
    P(int, ExtraPercent, 0, .clamped(2).old(DEFSTI_OLD(overlapExtraPercent)))                                \
    P(int, Divisions, 1, .clamped(6).old(DEFSTI_OLD(overlapDivisions)))                                      \
    P(double, AuxLength, 0.1, .clamped(5).old(DEFSTI_OLD(overlapAuxLength)))                                 \
    P(int, Angle, 0, .clamped(7).old(DEFSTI_OLD(overlapAngle)))                                              \
    P(double, UnderlaySpacing, 2.5, .clamped(18).old(DEFSTI_OLD(overlapUnderlaySpacing)))                    \
    P(int, UnderlayPercent, 30, .clamped(19).old(DEFSTI_OLD(overlapUnderlayPercent)))                        \
    P(double, UnderlayStitchLength, 3.0, .clamped(20).old(DEFSTI_OLD(overlapUnderlayStitchLength)))          \
    P(double, StitchLength, 4.0, .clamped(17).old(DEFSTI_OLD(overlapStitchLength)))                          \
    P(double, Spacing, 0.25, .clamped(16).old(DEFSTI_OLD(overlapSpacing)))                                   \
    P(int, BleedsPercentB, 100, .clamped(9).old(DEFSTI_OLD(overlapBleedsPercentB)))                          \
    P(int, BleedsPercentA, 70, .clamped(8).old(DEFSTI_OLD(overlapBleedsPercentA)))

// The list receives the member macro as its P here and the row macro when the table is built,
// which keeps the names, types and order of both in step. The struct is plain data without bases
// or initialisers, so offsetof can be used on it and an ordinary assignment copies a whole part.
#define DEFSTI_FIELDS_STRUCT(Struct, LIST)                                                                   \
    struct Struct {                                                                                          \
        LIST(DEFSTI_FIELD_MEMBER)                                                                            \
    };
// Members stand in list order, here four doubles from MaxStitchLength to ManualLengthB. In the
// fill part the byte AdjustIsPercent comes before a double, so padding can lie between them, which
// the offsets in the rows take into account. Reordering a list changes the struct in memory but
// not the record, whose offsets are looked up by name.
DEFSTI_FIELDS_STRUCT(DefStiGeneralFields, DEFSTI_GENERAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFillFields, DEFSTI_FILL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiRadialFields, DEFSTI_RADIAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiLineFields, DEFSTI_LINE_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontFillFields, DEFSTI_FONTFILL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontRadialFields, DEFSTI_FONTRADIAL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontLineFields, DEFSTI_FONTLINE_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFontMotifFields, DEFSTI_FONTMOTIF_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiCrossFields, DEFSTI_CROSS_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiContourFields, DEFSTI_CONTOUR_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiMotifFields, DEFSTI_MOTIF_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiParallelFields, DEFSTI_PARALLEL_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiFlowFields, DEFSTI_FLOW_FIELDS)
DEFSTI_FIELDS_STRUCT(DefStiOverlapFields, DEFSTI_OVERLAP_FIELDS)

// A part's table: its rows, and where the part's fields and record lie in a set and a record.
struct DefStiPartTable {
    // Points at a static array of the source file. The table does not own it, and the rows are
    // constants shared by all users.
    const DefStiRow* rows;
    // Ranges from 2 for the parallel and flow parts to 26 for the fill lettering. The rows have no
    // end mark, so a loop has to stop by this count.
    int count;
    // Finds the part's field struct inside a given set. The result is the pointer that
    // defStiFieldGet and defStiFieldSet expect, to which they add the row's offset. It points into
    // the set and is valid as long as the set lives. The untyped pointer must be used with rows of
    // this same table, since nothing checks that they belong together.
    void* (*fields)(CDefStiPara& set);
    // A field's place in a record is the sum of this and the row's recordAt, which counts from the
    // part's own record struct. The older layout works without such a sum, because oldAt already
    // counts from the start of the whole body.
    size_t recordAt; // the part's offset within the current-layout record
};

// The tables of the fourteen parts, and all of them in the set's order.
extern const DefStiPartTable kDefStiGeneralPart;
// Sixteen rows. AdjustPercent has no clamp rule here, while the radial, lettering and overlap
// parts clamp theirs with rule 3, so validating by the table leaves the fill part's percentage as
// it is.
extern const DefStiPartTable kDefStiFillPart;
// Eighteen rows, without an Angle. ReservedDistance is the one that begins with a later record
// version, 304, and the one with no source in the older layout, so it keeps 0.1 from the factory
// unless a newer record supplies it.
extern const DefStiPartTable kDefStiRadialPart;
// Four rows, whose clamp rules differ from what the names suggest. Width has rule 16, which in the
// other parts goes with Spacing, and EWidth has rule 24, which in the other parts goes with Width.
extern const DefStiPartTable kDefStiLinePart;
// Twenty-six rows, the longest of the tables. MaxSpacing, BorderRatioPercent and WidthPercent have
// no source in the older layout, so a set filled from such a body needs their factory values, 1.0,
// 50 and 100, in place beforehand.
extern const DefStiPartTable kDefStiFontFillPart;
// Sixteen rows. WidthPercent has no source in the older layout, and RatioPercent gets a fixed 50
// for it. The factory height is 12.7, half the 25.4 of the fill lettering, so the two parts cannot
// share their defaults.
extern const DefStiPartTable kDefStiFontRadialPart;
// Four rows that have no page, no dialog control and no source in the older layout. Unlike the
// line part, it has Width and Spacing as separate fields, with the rules 24 and 16.
extern const DefStiPartTable kDefStiFontLinePart;
// Six rows without a page, a dialog control or a source in the older layout. The clamp rules do
// not rise with the list: MotifSize has 13 and MotifLengthD after it has 12, the same pairing as
// in the motif part.
extern const DefStiPartTable kDefStiFontMotifPart;
// Three rows, all with a dialog control and none with a page. Angle starts at 45, where the other
// parts that have an Angle start at 0.
extern const DefStiPartTable kDefStiCrossPart;
// Five rows without a page or a dialog control. StitchLength is clamped by rule 21 here, while the
// other parts that have a StitchLength use rule 17, so a change to rule 17 does not reach this
// part.
extern const DefStiPartTable kDefStiContourPart;
// Six rows. MotifPercent comes before Angle here and after it in the motif lettering part, so
// although both have the same fields, values must pass between the two by name and not as one
// block of memory. MotifPercent also enters the records earlier here, at version 320 against 336.
extern const DefStiPartTable kDefStiMotifPart;
// Two rows, both with a source in the older layout and kept by records of every version.
extern const DefStiPartTable kDefStiParallelPart;
// Two rows with the same names, factory values and clamp rules as the parallel part. A record of
// version 303 or earlier leaves them at 4.0 and 0.25.
extern const DefStiPartTable kDefStiFlowPart;
// Thirteen rows without a page or a dialog control. BleedsPercentB comes before BleedsPercentA,
// the reverse of the other parts that have both, and several factory values are its own, such as 1
// for Divisions and 30 for UnderlayPercent.
extern const DefStiPartTable kDefStiOverlapPart;
// Meant for loops over a whole set: for each entry, fields(set) gives the struct, and the entry's
// rows give the fields in it. The size is a literal here and in the definition, so a new part
// needs both changed, besides its list, struct and table.
extern const DefStiPartTable* const kDefStiParts[14];

// The value of a row's field in a part's struct, and a value stored into it (ints truncated, a
// flag 1 for any value other than 0 is not implied: the value is cast).
double defStiFieldGet(const DefStiRow& f, const void* fields);
// The rule members of the row are not looked at, so clamping is a step of its own. Storing what
// defStiFieldGet returned for the same row leaves the field as it was, because a double holds each
// of the three kinds exactly. A part can therefore be copied row by row by way of a double.
void defStiFieldSet(const DefStiRow& f, void* fields, double value);
