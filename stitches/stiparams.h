// The parameter tables of the stitch types. Each class level of a stitch type keeps its
// parameters in a plain field struct; the value block of its bar (stitches/tbvalues.h,
// lettering/tbfontvalues.h) holds the same struct, so a parameter is declared once. A field list
// (an X-macro, one row a parameter: its type, its name and what differs from the parameter's
// entry in the catalogue below) makes both the struct and the class level's table, whose rows
// say for each field:
//  - its unit: lengths stay millimetres from the bar to the engine's input, where
//    stiEngineLength converts them, once;
//  - how it starts: a value, or a field of the factory default parameters (CDefStiPara), for the
//    object and for the bar's block (which may start from values of its own);
//  - how the stitch bar's defaults fill the bar's field from the user's default parameters;
//  - how ApplyParamPage takes it from a bar (by the onlySet rules, always, or not) and whether
//    FillParamPage gives it to the bar;
//  - how Serialize keeps it in the object's archive, and its SetParamList key;
//  - where the object's record in the element data block keeps it (a slot of the parameter
//    block, a flag bit, a field of the sub-record header) and the rules of reading it back;
//  - the control that shows it on a bar and the format there.
// The classes' methods keep their names and callers and run over their level's table; the bars,
// the stitch bar's defaults and the records read the same tables.
//
// Tables are constant data, fixed at compile time; nothing here keeps state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/mfc/afx.h"
#include "stitches/stibarids.h"
#include "stitches/stitchcodes.h"

class CDefStiPara;
class CElement;
class CStitch;
class CTBValues;
struct ParamItem;

// How a field holds its value.
enum StiKind : uint8_t { kStiDouble, kStiInt, kStiByte, kStiU32 };

template <class T> constexpr StiKind stiKindOf();
template <> constexpr StiKind stiKindOf<double>()
{
    return kStiDouble;
}
template <> constexpr StiKind stiKindOf<int>()
{
    return kStiInt;
}
template <> constexpr StiKind stiKindOf<BYTE>()
{
    return kStiByte;
}
template <> constexpr StiKind stiKindOf<uint32_t>()
{
    return kStiU32;
}

// What a value measures.
enum StiUnit : uint8_t { kStiUnitNone, kStiUnitMm, kStiUnitPercent, kStiUnitDegrees, kStiUnitCount };

// How ApplyParamPage takes a field from its bar, and whether FillParamPage gives it there.
enum StiBarRule : uint8_t {
    kStiBarTake,   // by the onlySet rules: with onlySet a double only beyond 0.0001, an int or flag non-zero
    kStiBarAlways, // whatever onlySet asks (the values of the option buttons)
    kStiBarShown,  // given to the bar, never taken back from it
    kStiBarNone,   // the bar does not hold it
};

// How the object's archive keeps a field: doubles as they are, ints as 32 bits, unsigned values as
// 32 bits, flags as a 32-bit 0 or 1.
enum StiStored : uint8_t {
    kStiStored,    // a flag reads back as set when it holds 1
    kStiStoredAny, // a flag reads back as set when it is not 0
    kStiNotStored,
};

// What the stitch bar's defaults put into the bar's field.
enum StiUserRule : uint8_t {
    kStiUserNone,     // nothing: the bar keeps its value
    kStiUserCopy,     // the user's default parameter (an int field takes it truncated)
    kStiUserRound,    // the user's default rounded to a whole number (+ 0.5, truncated)
    kStiUserConstant, // a fixed value
};

// How a SetParamList key sets the field: the item's value (an int field: truncated, and an item
// that is no number is passed over), the value truncated into a double field, or, for the unit
// pair's keys 1 and 2, the value and the unit flag of the table set to percent or millimetres.
enum StiKeyRule : uint8_t { kStiKeyValue, kStiKeyWhole, kStiKeyPercent, kStiKeyDistance };

// The places of the element data block's record: a slot of the parameter block by its offset (10
// to 73), a bit of its flag word, or a field of the sub-record header by its width and offset.
enum : int16_t {
    kStiAtNone = -1,
    kStiAtFlag = 0,
    kStiAtSubByte = 200,
    kStiAtSubFloat = 300,
    kStiAtSubU32 = 400,
    kStiAtSubFlag = 500,
};

// Read-back rules of a record place beyond its width.
enum StiRecordRule : uint8_t {
    kStiRecPlain,
    kStiRecWriteOnly, // written, not read back
    kStiRecOld71,     // blocks up to version 258 kept it in slot 38 as a float
    kStiRecCount71,   // blocks up to version 258 did not keep it: 50
    kStiRecEndAtExit, // blocks before version 261 did not keep it: 1
    kStiRecRem3,      // ((v - 1) rem 3) + 1
    kStiRecRem4,
    kStiRecRem10,
    kStiRecWhole,   // truncated to a whole number
    kStiRecZeroOne, // 1 when not zero
    kStiRecBleed,   // the bleed mode -1, 0 or 1 in the flag bits 0x30000
};

// How a bar's edit shows the field.
enum StiShow : uint8_t {
    kStiShowDecimal, // "%.2f"
    kStiShowWhole,   // an int as "%d"
    kStiShowAngle,   // an int as "%2d"
    kStiShowRounded, // a double as "%d" of its value rounded half away from zero, read as a decimal
    kStiShowCut,     // a double as "%d" of its value cut toward zero, read as a whole number
    kStiShowPicture, // the index of a picture combo's choice
    kStiShowNone,    // shown by other means (the option buttons)
    // The unit pair: a combo picks the unit the flag names, its edit shows that unit's value.
    kStiShowUnitFlag,     // the flag: 1 percent, 0 millimetres
    kStiShowUnitPercent,  // the value in percent
    kStiShowUnitDistance, // the value in millimetres
};

// A field of the factory or the user's default parameters, as a double.
typedef double (*StiDefault)(const CDefStiPara& set);

// One field of a table. The setters return a changed copy, so that a row is written as its
// catalogue entry followed by what differs.
struct StiParam {
    const char* name = "";
    StiKind kind = kStiDouble;
    uint16_t offset = 0; // within the level's field struct
    StiUnit unit = kStiUnitNone;

    // The starting value: `value`, or the factory default `from` names; the bar's block starts the
    // same unless barOwn gives it barValue or barFrom.
    double value = 0;
    StiDefault from = nullptr;
    bool barOwn = false;
    double barValue = 0;
    StiDefault barFrom = nullptr;

    // The stitch bar's defaults: the user's default parameter `user` (by default `from`).
    StiUserRule userRule = kStiUserNone;
    StiDefault user = nullptr;
    double userValue = 0;

    // The bar: the rule, whether FillParamPage leaves the bar's field as it is, and the bar's field
    // when the bar keeps it in another struct.
    StiBarRule bar = kStiBarTake;
    bool unshown = false;
    int16_t barOffset = -1; // -1: the same field
    StiKind barKind = kStiDouble;

    StiStored stored = kStiStored;
    int8_t key = 0;
    StiKeyRule keyRule = kStiKeyValue;

    int16_t at = kStiAtNone;
    uint32_t flag = 0;
    StiRecordRule rule = kStiRecPlain;

    uint16_t control = 0;
    StiShow show = kStiShowNone;
    int8_t range = -1; // the range kind of the bar's edit (interfacetool/core/numedit.h), -1 none
    // A range of the bar's edit that no range kind gives (ownRange), in place of the kind.
    bool ownRange = false;
    bool rangeIsFloat = false;
    double rangeMinimum = 0;
    double rangeMaximum = 0;
    // The bar's ResetValues keeps it and its IsValid passes it over.
    bool keptOnReset = false;

    constexpr StiParam starting(double v) const
    {
        StiParam p = *this;
        p.value = v;
        p.from = nullptr;
        if (p.userRule == kStiUserCopy && p.user == nullptr)
            p.userRule = kStiUserNone;
        return p;
    }
    constexpr StiParam fromDefault(StiDefault f) const
    {
        StiParam p = *this;
        p.from = f;
        if (p.userRule == kStiUserNone || p.userRule == kStiUserCopy) {
            p.userRule = kStiUserCopy;
            p.user = f;
        }
        return p;
    }
    constexpr StiParam barStarting(double v) const
    {
        StiParam p = *this;
        p.barOwn = true;
        p.barValue = v;
        p.barFrom = nullptr;
        return p;
    }
    constexpr StiParam barFromDefault(StiDefault f) const
    {
        StiParam p = *this;
        p.barOwn = true;
        p.barFrom = f;
        return p;
    }
    constexpr StiParam userDefault(StiDefault f) const
    {
        StiParam p = *this;
        p.userRule = kStiUserCopy;
        p.user = f;
        return p;
    }
    constexpr StiParam userRounded(StiDefault f) const
    {
        StiParam p = *this;
        p.userRule = kStiUserRound;
        p.user = f;
        return p;
    }
    constexpr StiParam userFixed(double v) const
    {
        StiParam p = *this;
        p.userRule = kStiUserConstant;
        p.userValue = v;
        return p;
    }
    constexpr StiParam noUserDefault() const
    {
        StiParam p = *this;
        p.userRule = kStiUserNone;
        p.user = nullptr;
        return p;
    }
    constexpr StiParam taken(StiBarRule rule) const
    {
        StiParam p = *this;
        p.bar = rule;
        return p;
    }
    constexpr StiParam unshownOnBar() const
    {
        StiParam p = *this;
        p.unshown = true;
        return p;
    }
    constexpr StiParam onBar(int16_t offset, StiKind kind) const
    {
        StiParam p = *this;
        p.barOffset = offset;
        p.barKind = kind;
        return p;
    }
    constexpr StiParam keeping(StiStored s) const
    {
        StiParam p = *this;
        p.stored = s;
        return p;
    }
    constexpr StiParam keyed(int k, StiKeyRule r = kStiKeyValue) const
    {
        StiParam p = *this;
        p.key = (int8_t)k;
        p.keyRule = r;
        return p;
    }
    constexpr StiParam unkeyed() const { return keyed(0); }
    constexpr StiParam recordAt(int16_t place, StiRecordRule r = kStiRecPlain) const
    {
        StiParam p = *this;
        p.at = place;
        p.flag = 0;
        p.rule = r;
        return p;
    }
    constexpr StiParam recordFlag(uint32_t bit) const
    {
        StiParam p = *this;
        p.at = kStiAtFlag;
        p.flag = bit;
        p.rule = kStiRecPlain;
        return p;
    }
    constexpr StiParam recordSubFlag(uint32_t bit) const
    {
        StiParam p = *this;
        p.at = kStiAtSubFlag;
        p.flag = bit;
        p.rule = kStiRecPlain;
        return p;
    }
    constexpr StiParam recordRule(StiRecordRule r) const
    {
        StiParam p = *this;
        p.rule = r;
        return p;
    }
    constexpr StiParam unrecorded() const { return recordAt(kStiAtNone); }
    // Shown on another control, or in another format or range (range -1 keeps the row's).
    constexpr StiParam shownBy(uint16_t id, StiShow s, int rangeKind = -1) const
    {
        StiParam p = *this;
        p.control = id;
        p.show = s;
        if (rangeKind >= 0)
            p.range = (int8_t)rangeKind;
        return p;
    }
    // The bar's edit keeps its own rule: no range kind.
    constexpr StiParam unranged() const
    {
        StiParam p = *this;
        p.range = -1;
        return p;
    }
    constexpr StiParam rangedOn(bool isFloat, double minimum, double maximum) const
    {
        StiParam p = *this;
        p.ownRange = true;
        p.rangeIsFloat = isFloat;
        p.rangeMinimum = minimum;
        p.rangeMaximum = maximum;
        return p;
    }
    constexpr StiParam keptByReset() const
    {
        StiParam p = *this;
        p.keptOnReset = true;
        return p;
    }
    constexpr StiParam measuring(StiUnit u) const
    {
        StiParam p = *this;
        p.unit = u;
        return p;
    }
};

// The catalogue: what a parameter of that name is wherever it appears, unless its row says
// otherwise. Names it does not hold start as a stored value without key, record place or control.
constexpr bool stiSameName(const char* a, const char* b)
{
    while (*a != 0 && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

struct StiCatalogueEntry {
    const char* name;
    StiUnit unit;
    StiBarRule bar;
    int8_t key;
    StiKeyRule keyRule;
    int16_t at;
    uint32_t flag;
    uint16_t control;
    StiShow show;
    StiRecordRule rule;
    int8_t range; // the range kind of the bar's edit (interfacetool/core/numedit.h), -1 none
};

constexpr StiCatalogueEntry kStiCatalogue[] = {
    {"AdjustIsPercent", kStiUnitNone, kStiBarTake, 0, kStiKeyValue, kStiAtFlag, 0x8000, 0, kStiShowUnitFlag,
     kStiRecPlain, -1},
    {"AdjustPercent", kStiUnitPercent, kStiBarTake, 1, kStiKeyPercent, 42, 0, 0, kStiShowUnitPercent,
     kStiRecPlain, -1},
    {"AdjustDistance", kStiUnitMm, kStiBarTake, 2, kStiKeyDistance, 46, 0, 0, kStiShowUnitDistance,
     kStiRecPlain, -1},
    {"ExtraPercent", kStiUnitPercent, kStiBarTake, 3, kStiKeyValue, 50, 0, IDC_ROW_END_SETTING, kStiShowWhole,
     kStiRecPlain, 2},
    {"Divisions", kStiUnitCount, kStiBarTake, 4, kStiKeyValue, 24, 0, IDC_OFFSET_CYCLE, kStiShowWhole,
     kStiRecPlain, 6},
    {"AuxLength", kStiUnitMm, kStiBarTake, 5, kStiKeyValue, 38, 0, IDC_ROW_SHIFT, kStiShowDecimal,
     kStiRecPlain, 5},
    {"Width", kStiUnitMm, kStiBarTake, 6, kStiKeyValue, 34, 0, IDC_LENGTH, kStiShowDecimal, kStiRecPlain, 24},
    {"Angle", kStiUnitDegrees, kStiBarTake, 7, kStiKeyValue, 22, 0, IDC_ANGLE, kStiShowAngle, kStiRecPlain,
     7},
    {"UnderlaySpacing", kStiUnitMm, kStiBarTake, 8, kStiKeyValue, 55, 0, IDC_UNDERLAY_SPACING,
     kStiShowDecimal, kStiRecPlain, 18},
    {"UnderlayMode", kStiUnitNone, kStiBarTake, 9, kStiKeyValue, 54, 0, IDC_UNDERLAY_FIRST, kStiShowPicture,
     kStiRecPlain, -1},
    {"UnderlayKind", kStiUnitNone, kStiBarTake, 9, kStiKeyValue, 54, 0, IDC_RADIAL_UNDERLAY_FIRST,
     kStiShowPicture, kStiRecPlain, -1},
    {"UnderlayPercent", kStiUnitPercent, kStiBarTake, 10, kStiKeyValue, 59, 0, IDC_UNDERLAY_INSET,
     kStiShowWhole, kStiRecPlain, 19},
    {"UnderlayStitchLength", kStiUnitMm, kStiBarTake, 11, kStiKeyValue, 63, 0, IDC_UNDERLAY_STITCH_LENGTH,
     kStiShowDecimal, kStiRecPlain, 20},
    {"StitchLength", kStiUnitMm, kStiBarTake, 12, kStiKeyValue, 18, 0, IDC_STITCH_LENGTH, kStiShowDecimal,
     kStiRecPlain, 17},
    {"Spacing", kStiUnitMm, kStiBarTake, 13, kStiKeyValue, 30, 0, IDC_ROW_SPACING, kStiShowDecimal,
     kStiRecPlain, 16},
    {"MaxSpacing", kStiUnitMm, kStiBarTake, 0, kStiKeyValue, 26, 0, IDC_SPACING, kStiShowDecimal,
     kStiRecPlain, 25},
    {"BleedsPercentB", kStiUnitPercent, kStiBarTake, 0, kStiKeyValue, 69, 0, IDC_FIRST_BLEED, kStiShowWhole,
     kStiRecPlain, 9},
    {"BleedsPercentA", kStiUnitPercent, kStiBarTake, 0, kStiKeyValue, 67, 0, IDC_SECOND_BLEED, kStiShowWhole,
     kStiRecPlain, 8},
    {"BleedDirection", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x30000, 0, kStiShowNone,
     kStiRecBleed, -1},
    {"Ratio", kStiUnitPercent, kStiBarTake, 0, kStiKeyValue, 71, 0, IDC_PERCENTAGE, kStiShowWhole,
     kStiRecPlain, 23},
    {"ShortStitchOption", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x400, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"OptionFlag", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x800, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"ResampleVariant", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x10, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"SpacingClamp", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x20, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"Hold", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x40, 0, kStiShowNone, kStiRecPlain,
     -1},
    {"Corner", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x1000, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"Side", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x2000, 0, kStiShowNone, kStiRecPlain,
     -1},
    {"EvenSpacing", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtFlag, 0x4000, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"MotifArrangement", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtSubByte + 14, 0, 0, kStiShowNone,
     kStiRecPlain, -1},
    {"GradientDirection", kStiUnitNone, kStiBarAlways, 0, kStiKeyValue, kStiAtSubByte + 14, 0, 0,
     kStiShowNone, kStiRecPlain, -1},
};

// A row of that field (name, kind, offset) from its catalogue entry.
constexpr StiParam stiParam(const char* name, StiKind kind, size_t offset)
{
    StiParam p;
    p.name = name;
    p.kind = kind;
    p.offset = (uint16_t)offset;
    p.barKind = kind;
    for (const StiCatalogueEntry& e : kStiCatalogue)
        if (stiSameName(e.name, name)) {
            p.unit = e.unit;
            p.bar = e.bar;
            p.key = e.key;
            p.keyRule = e.keyRule;
            p.at = e.at;
            p.flag = e.flag;
            p.control = e.control;
            p.show = e.show;
            p.rule = e.rule;
            p.range = e.range;
        }
    // A double shown as a whole number is rounded there.
    if (kind == kStiDouble && p.show == kStiShowWhole)
        p.show = kStiShowRounded;
    if (kind == kStiDouble && p.show == kStiShowAngle)
        p.show = kStiShowDecimal;
    return p;
}

// A field list's rows: each row of the list (type, name, changes) becomes the field's catalogue
// row with its changes applied; `Fields` names the struct in the scope of the expansion.
#define STI_FIELD_MEMBER(type, name, ...) type name;
#define STI_FIELD_ROW(type, name, ...) stiParam(#name, stiKindOf<type>(), offsetof(Fields, name)) __VA_ARGS__,

// A field of the default parameters, for the rows' changes: STI_DEFAULT(Fill, Spacing) reads
// set.Fill.Spacing.
#define STI_DEFAULT(part, field) [](const CDefStiPara& set) -> double { return set.part.field; }
// A row that starts from that field of the factory defaults and whose bar takes the user's.
#define STI_FROM(part, field) .fromDefault(STI_DEFAULT(part, field))

// The table of a class level: its rows, and the level's field struct of an object or a bar block
// (null when it is not of the class).
struct StiParamTable {
    const StiParam* rows;
    int count;
    void* (*object)(CStitch* s);
    void* (*bar)(CTBValues* b);
};

template <class Object, class Fields> void* stiObjectFields(CStitch* s)
{
    Object* o = dynamic_cast<Object*>(s);
    return o != NULL ? static_cast<Fields*>(o) : NULL;
}

template <class Bar, class Fields> void* stiBarFields(CTBValues* b)
{
    Bar* v = dynamic_cast<Bar*>(b);
    return v != NULL ? static_cast<Fields*>(v) : NULL;
}

// The rows of a field list applied to every row named `name` (a constant expression, for the few
// tables of a shared struct whose rows differ).
template <size_t N, class Change>
constexpr std::array<StiParam, N> stiChanged(std::array<StiParam, N> rows, const char* name, Change change)
{
    for (size_t i = 0; i < N; i++)
        if (stiSameName(rows[i].name, name))
            rows[i] = change(rows[i]);
    return rows;
}

template <size_t N> constexpr std::array<StiParam, N> stiRows(const StiParam (&rows)[N])
{
    std::array<StiParam, N> out = {};
    for (size_t i = 0; i < N; i++)
        out[i] = rows[i];
    return out;
}

// The rows of a field list over its struct, as a constant std::array.
#define STI_ROWS(Struct, LIST)                                                                               \
    []() constexpr                                                                                           \
    {                                                                                                        \
        using Fields = Struct;                                                                               \
        constexpr StiParam rows[] = {LIST(STI_FIELD_ROW)};                                                   \
        return stiRows(rows);                                                                                \
    }                                                                                                        \
    ()

// A table over rows, for objects of class Object and bar blocks of class Bar holding Struct.
#define STI_TABLE(rows, Object, Bar, Struct)                                                                 \
    {                                                                                                        \
        rows.data(), int(rows.size()), &stiObjectFields<Object, Struct>, &stiBarFields<Bar, Struct>          \
    }

// ---- The operations the classes' methods run over their tables ----

// Every field of the struct (the object's, or the bar block's when `bar`) to its starting value.
void stiParamsStart(const StiParamTable& table, void* fields, bool bar);

// ApplyParamPage's part of the level: each field the bar holds, by its rule; *changed is raised
// when a value changed. Nothing when the bar is not of the level's class.
void stiParamsApply(const StiParamTable& table, CStitch* s, CTBValues* bar, BOOL onlySet, BYTE* changed);
// FillParamPage's part of the level: each field the bar shows. False when the bar is not of the
// level's class.
bool stiParamsFill(const StiParamTable& table, CStitch* s, CTBValues* bar);
// Clone's part of the level: every field, when the target is of the level's class and not the
// object itself.
void stiParamsCopy(const StiParamTable& table, CStitch* s, CElement* target);
// One stitch object made from another's values (a lettering's member, a fill's part): each field of
// the `to` tables that one of the `from` tables names too, taken from the first of those as an
// assignment of the one field to the other does (a decimal into a whole number or a flag
// truncated); the fields named in `except` keep their values. A table whose level its object is
// not of is passed over.
void stiParamsCopyShared(std::initializer_list<const StiParamTable*> fromTables, CStitch* from,
                         std::initializer_list<const StiParamTable*> toTables, CStitch* to,
                         std::initializer_list<const char*> except = {});
// Serialize's part of the level: the stored fields in the table's order (from row `first`, `count`
// rows; all from there when count is negative), for a level whose archive puts other fields among
// its own.
void stiParamsSerialize(const StiParamTable& table, CStitch* s, CArchive& ar, int first = 0, int count = -1);
// SetParamList's part of the level: each item whose key a field of the level has.
void stiParamsSetList(const StiParamTable& table, CStitch* s, const ParamItem* items, int n);
// The stitch bar's defaults for the level's fields of a bar block (nothing when it is not of the
// level's class).
void stiParamsLoadDefaults(const StiParamTable& table, CTBValues* bar, const CDefStiPara& set);

// The parameter items of a bar block's set values (a double beyond 0.0001, any other value non-zero)
// that have keys, in the table's order: up to `capacity` into `items` (which may be null with
// capacity 0). The number of such values.
int stiParamsSetItems(const StiParamTable& table, CTBValues* bar, ParamItem* items, int capacity);

// A field's value as a double, and a double stored into it (ints and bytes truncated, unsigned
// values converted).
double stiFieldGet(const StiParam& p, const void* fields);
void stiFieldSet(const StiParam& p, void* fields, double value);
// The row of that name, or null; its index, or -1.
const StiParam* stiFindParam(const StiParamTable& table, const char* name);
int stiParamIndex(const StiParamTable& table, const char* name);

// The value of the parameter `name` of an object: from the first of the tables (a null ends the
// list) whose level the object is of and that has the name; *found (may be null) tells whether one
// had it (0 when none had).
double stiObjectParam(const StiParamTable* const* tables, int count, CStitch* s, const char* name,
                      bool* found = nullptr);

// A length in millimetres as the engine takes it, in tenths of a millimetre: the one conversion
// of a parameter's unit on its way from the bar to the engine.
inline double stiEngineLength(double mm)
{
    return mm * 10;
}

// A length in the engine's tenths of a millimetre back in millimetres, where a length the engine
// holds becomes a parameter again.
inline double stiLengthFromEngine(double tenths)
{
    return tenths / 10.0;
}
