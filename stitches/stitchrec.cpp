// Stitch-object records over the stitch classes: which member of each class lives in which slot,
// flag bit or sub-record field, and the writers and readers of records, points blocks, sub-records
// and part records.
#include "stitches/stitchrec.h"

#include "elements/dudlist.h"
#include "files/eblk.h"
#include "files/stirecbytes.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/fontborder.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "machine/mbytes.h"
#include "ornaments/fillpattern.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stiparams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// ---- Where each member is kept ----

// The record places of every parameter are the rows of the class levels' tables
// (stitches/stiparams.h): a slot of the parameter block, a flag bit, or a field of the sub-record
// header, with the read-back rules of older blocks.

// The rules of a version-dependent slot.
const int kLastOld71 = 258;
// The two limits above and below this one are inclusive (version <= limit), while this is the
// first version that stores the value: 260 reads as 1 without looking at the block, 261 reads the
// stored place.
const int kFirstEndAtExit = 261;
// Blocks up to and including this version go through the family changes of findTypeForRead; 257
// and later are looked up as stored.
const int kOldRemapVersion = 256;
// Used by readField for rows under kStiRecCount71 when the block version is 258 or lower, in place
// of whatever the block holds there.
const int kDefaultBorderCount = 50;

// What the sub-record of a type carries besides its header fields.
enum SubKind : char { SubNone, SubBare, SubPattern, SubOutlines, SubRails };

// One row describes everything the generic reader and writer need for a type, so a new type is
// mostly a new row. The exceptions are the payload helpers below (patternOf, motifOf, borderOf and
// their setters), which switch on the type by hand and need a new case too.
struct TypeDesc {
    // The family under which the record stores the type, which need not be the one its class name
    // suggests: the gradual fill is kept in the fill family and both motif types in the special
    // family. The reader sets these codes on the object it makes.
    int family;
    int type;
    // Makes an empty object that the caller owns; the reader then fills it from the tables.
    CStitch* (*make)();
    // The tables of the type's levels whose rows the record keeps, the first null ending the list.
    const StiParamTable* tables[4];
    // Chooses the payload that follows the sub-record header: nothing, a needle pattern, motif
    // outlines or the Melco rails. SubBare has a header only, which still carries fields.
    SubKind sub;
    // When set, stiRecRead refuses a record without a sub-record. For the motif types it also
    // discards an object whose sub-record yields no outlines.
    bool subRequired;
    // Makes the reader apply the border defaults before the fields, for types whose object also
    // holds FontBorderFields.
    bool bordered;
};

// A constructor has no address that could go into a table, so each instance of this template
// serves as the plain function pointer for one class.
template <typename T> CStitch* makeOf()
{
    return new T;
}

// Each family and type pair occurs once, so the order of the rows does not matter. Rows list at
// most three tables; aggregate initialisation fills the remaining entries with null, and that null
// is what ends the walks in eachField and eachPlace.
const TypeDesc kTypes[] = {
    {STI_FAMILY_MANUAL,
     STI_MANUAL_NORMAL,
     makeOf<CStitch_Manual_Normal>,
     {&kManualParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_MANUAL,
     STI_MANUAL_JUMP,
     makeOf<CStitch_Manual_Jump>,
     {&kManualParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_FILL,
     makeOf<CStitch_Fill_Fill>,
     {&kFillParams, &kFillFillParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_FILLBLEEDS,
     makeOf<CStitch_Fill_FillBleeds>,
     {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_COLUMN,
     makeOf<CStitch_Fill_Column>,
     {&kFillParams, &kFillColumnParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_COLUMNBLEEDS,
     makeOf<CStitch_Fill_ColumnBleeds>,
     {&kFillParams, &kColumnBleedsParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_PATTERNFILL,
     makeOf<CStitch_Fill_PatternFill>,
     {&kFillParams, &kFillPatternParams},
     SubPattern,
     false,
     false},
    {STI_FAMILY_FILL,
     STI_FILL_MELCO,
     makeOf<CStitch_Fill_Melco>,
     {&kFillParams, &kFillMelcoParams},
     SubRails,
     true,
     false},
    {STI_FAMILY_FILL,
     STI_SPECIAL_GRADUAL,
     makeOf<CStitch_Special_Gradual>,
     {&kSpecialParams, &kGradualParams},
     SubBare,
     false,
     false},
    {STI_FAMILY_RADIAL,
     STI_RADIAL_LINE,
     makeOf<CStitch_Radial_Line>,
     {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_RADIAL,
     STI_RADIAL_2LINES,
     makeOf<CStitch_Radial_2Lines>,
     {&kRadialParams, &kRadial2LinesParams, &kRadial2LinesUnderlay},
     SubNone,
     false,
     false},
    {STI_FAMILY_RADIAL,
     STI_RADIAL_BLEEDSFILL,
     makeOf<CStitch_Radial_BleedsFill>,
     {&kRadialParams, &kRadialBleedsFillParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_RADIAL,
     STI_RADIAL_BLEEDSSATIN,
     makeOf<CStitch_Radial_BleedsSatin>,
     {&kRadialParams, &kRadialBleedsSatinParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_RADIAL,
     STI_RADIAL_PATTERNFILL,
     makeOf<CStitch_Radial_PatternFill>,
     {&kRadialParams, &kRadialPatternUnderlay},
     SubPattern,
     false,
     false},
    {STI_FAMILY_LINE,
     STI_LINE_WALK,
     makeOf<CStitch_Line_Walk>,
     {&kLineParams, &kLineWalkParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_LINE,
     STI_LINE_DOUBLE,
     makeOf<CStitch_Line_Double>,
     {&kLineParams, &kLineDoubleParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_LINE,
     STI_LINE_BEAN,
     makeOf<CStitch_Line_Bean>,
     {&kLineParams, &kLineDoubleParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_LINE,
     STI_LINE_ETYPE,
     makeOf<CStitch_Line_EType>,
     {&kLineParams, &kLineETypeParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_MOTIF_LINE,
     makeOf<CStitch_Font_Motif_Line>,
     {&kFontParams, &kFontMotifLineParams},
     SubOutlines,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_RADIAL,
     makeOf<CStitch_Font_Radial>,
     {&kFontParams, &kFontRadialParams, &kFontRadialFlagParams},
     SubBare,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_FILL,
     makeOf<CStitch_Font_Fill>,
     {&kFontParams, &kFontFillParams, &kFontFillBorder},
     SubBare,
     false,
     true},
    {STI_FAMILY_FONT,
     STI_FONT_COLUMN,
     makeOf<CStitch_Font_Column>,
     {&kFontParams, &kFontColumnParams, &kFontColumnBorder},
     SubBare,
     false,
     true},
    {STI_FAMILY_FONT,
     STI_FONT_FILLBLEEDS,
     makeOf<CStitch_Font_FillBleeds>,
     {&kFontParams, &kFontFillBleedsParams},
     SubBare,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_COLUMNBLEEDS,
     makeOf<CStitch_Font_ColumnBleeds>,
     {&kFontParams, &kFontColumnBleedsParams},
     SubBare,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_LINE,
     makeOf<CStitch_Font_Line>,
     {&kFontParams, &kFontLineParams, &kFontLineOwnParams},
     SubBare,
     false,
     false},
    {STI_FAMILY_FONT,
     STI_FONT_FILL_PATTERN,
     makeOf<CStitch_Font_Fill_Pattern>,
     {&kFontParams, &kFontPatternParams, &kFontPatternBorder},
     SubPattern,
     false,
     true},
    {STI_FAMILY_FONT,
     STI_FONT_MOTIF_FILL,
     makeOf<CStitch_Font_Motif_Fill>,
     {&kFontParams, &kFontMotifParams, &kFontMotifBorder},
     SubOutlines,
     false,
     true},
    {STI_FAMILY_FONT,
     STI_FONT_GRADUAL_FILL,
     makeOf<CStitch_Font_Gradual_Fill>,
     {&kFontParams, &kFontGradualParams, &kFontGradualBorder},
     SubBare,
     false,
     true},
    {STI_FAMILY_SPECIAL,
     STI_FILL_MOTIF,
     makeOf<CStitch_Fill_Motif>,
     {&kFillMotifHeadRecord, &kFillMotifParams},
     SubOutlines,
     true,
     false},
    {STI_FAMILY_SPECIAL,
     STI_LINE_MOTIF,
     makeOf<CStitch_Line_Motif>,
     {&kLineMotifHeadRecord, &kLineMotifParams},
     SubOutlines,
     true,
     false},
    {STI_FAMILY_SPECIAL,
     STI_SPECIAL_CROSS,
     makeOf<CStitch_Special_Cross>,
     {&kSpecialParams, &kCrossParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_SPECIAL,
     STI_SPECIAL_CONTOUR,
     makeOf<CStitch_Special_Contour>,
     {&kSpecialParams, &kContourParams},
     SubBare,
     true,
     false},
    {STI_FAMILY_SPECIAL,
     STI_SPECIAL_PARALLEL,
     makeOf<CStitch_Special_Parallel>,
     {&kSpecialParams, &kParallelParams},
     SubNone,
     false,
     false},
    {STI_FAMILY_SPECIAL,
     STI_SPECIAL_FRAMEMOVE,
     makeOf<CStitch_Special_FrmMv>,
     {&kSpecialParams},
     SubNone,
     false,
     false},
};

// The description of a family and type as stored; null for a pair without a parameter block.
const TypeDesc* findType(int family, int type)
{
    // Manual objects have just two descriptions: every type other than the normal one is treated
    // as a jump, so an unknown manual type still finds a row.
    if (family == STI_FAMILY_MANUAL)
        type = type == STI_MANUAL_NORMAL ? STI_MANUAL_NORMAL : STI_MANUAL_JUMP;
    // Type 1036 of the radial family shares the row of the two-line radial. stiRecWrite makes the
    // same replacement in the header, so the stored type and the parameters agree.
    if (family == STI_FAMILY_RADIAL && type == 1036)
        type = STI_RADIAL_2LINES;
    for (const TypeDesc& desc : kTypes)
        if (desc.family == family && desc.type == type)
            return &desc;
    // A null here makes the writers return nothing, which stiRecWrite turns into a placeholder,
    // and makes the reader drop the object.
    return nullptr;
}

// The description by which a record of a block version is read: the oldest blocks kept the motif
// fill and motif line in their classes' families and the gradual fill in the special family.
const TypeDesc* findTypeForRead(int family, int type, int version)
{
    // Only the family changes, the type stays. For example, a version 256 block with the fill
    // family and STI_FILL_MOTIF is looked up in the special family. The object then gets the codes
    // of the row found, so saving it again stores it in the current place.
    if (version <= kOldRemapVersion) {
        if (family == STI_FAMILY_FILL && type == STI_FILL_MOTIF)
            family = STI_FAMILY_SPECIAL;
        else if (family == STI_FAMILY_SPECIAL && type == STI_SPECIAL_GRADUAL)
            family = STI_FAMILY_FILL;
        else if (family == STI_FAMILY_LINE && type == STI_LINE_MOTIF)
            family = STI_FAMILY_SPECIAL;
    }
    return findType(family, type);
}

// ---- Values in and out of their places ----

bool inSub(int at)
{
    // Place codes from kStiAtSubByte upward lie in the sub-record. They form rising ranges for
    // bytes, floats, 32-bit words and flag bits, which is why the readers and writers below test
    // from the highest range down; another order would take a flag for a byte.
    return at >= kStiAtSubByte;
}

// Where a field's value is read from: the parameter block and the sub-record when valid.
struct Source {
    // Must be present: flags and slots are read from it without a test.
    const uint8_t* params;
    // Null when the record has no sub-record, and on purpose in takeSameSlots, which reads from a
    // block alone.
    const uint8_t* sub;
};

// The value is narrowed to float first, so the conversion sees the precision that a float slot
// has. A double of 2.9999999999 becomes 3.0f before eblkFloatToInt gets it, where a direct cast to
// int would give 2.
int32_t truncated(double value)
{
    return eblkFloatToInt(static_cast<float>(value));
}

// The stored value of a field as a number; false when it lives in a sub-record that is missing.
bool storedValue(const StiParam& f, const Source& src, double* value)
{
    // The flag place has to be tested first, since its code is a marker and not an offset that
    // stiSlotGet could use.
    if (f.at == kStiAtFlag) {
        // Most rows stand for a single bit and give 0 or 1. A row with the bleed rule spreads a
        // mode over several bits, so stiBleedMode decodes the whole word instead.
        uint32_t flags = stiParamsFlags(src.params);
        *value = f.rule == kStiRecBleed ? stiBleedMode(flags) : (flags & f.flag) != 0;
        return true;
    }
    if (!inSub(f.at)) {
        *value = stiSlotGet(src.params, f.at);
        return true;
    }
    // The caller then leaves the member as it is, so the value from the constructor, or from
    // defaults set before the read, stands.
    if (!src.sub)
        return false;
    // All sub-record flags share one word at kSubAtFlags, and the row's mask picks the bit. For
    // the other ranges, the place code minus the start of its range is the byte offset in the
    // sub-record.
    if (f.at >= kStiAtSubFlag)
        *value = (eblkGet32(src.sub + kSubAtFlags) & f.flag) != 0;
    else if (f.at >= kStiAtSubU32)
        *value = eblkGet32(src.sub + f.at - kStiAtSubU32);
    else if (f.at >= kStiAtSubFloat)
        *value = eblkGetFloat(src.sub + f.at - kStiAtSubFloat);
    else
        *value = src.sub[f.at - kStiAtSubByte];
    return true;
}

// Brings a choice counted from 1 into 1..k, keeping k itself: with k = 4, 4 stays 4, 5 becomes 1
// and 6 becomes 2. Zero stays 0, because -1 % 4 is -1 in C++.
int wrapRemainder(int v, int k)
{
    return ((v - 1) % k) + 1;
}

// Moves one value from the record to the member in three steps: pick the source by version and
// rule, convert by the member's kind, and store through stiFieldSet. Everything passes through a
// double, so one path serves all kinds.
void readField(void* fields, const StiParam& f, const Source& src, int version)
{
    // Some rows are stored for the sake of the record alone, and their value is not brought back
    // to the object.
    if (f.rule == kStiRecWriteOnly)
        return;
    double v = 0;
    // The version rules come before the stored value, because an old block holds something else,
    // or nothing, in the field's own place. Up to version 258, a row with this rule takes slot 38,
    // cut to a whole number.
    if (f.rule == kStiRecOld71 && version <= kLastOld71)
        v = truncated(stiSlotGet(src.params, 38));
    else if (f.rule == kStiRecCount71 && version <= kLastOld71)
        v = kDefaultBorderCount;
    else if (f.rule == kStiRecEndAtExit && version < kFirstEndAtExit)
        v = 1;
    else if (!storedValue(f, src, &v))
        return;
    // The conversion depends on the type of the member, not on the place the value came from.
    switch (f.kind) {
    case kStiDouble:
        // A row with the whole rule drops the fraction toward zero although its member is a
        // double: 2.7 becomes 2.0 and -2.7 becomes -2.0.
        v = f.rule == kStiRecWhole ? std::trunc(v) : v;
        break;
    case kStiInt: {
        // Flags, integer slots, and sub-record bytes hold whole numbers already and need only a
        // cast. Values from float places go through truncated, so they are cut at float precision.
        int n = f.at == kStiAtFlag || stiSlotIsInt(f.at) || (inSub(f.at) && f.at < kStiAtSubFloat)
                    ? int(v)
                    : truncated(v);
        // Choices counted from 1 are wrapped into their range and yes/no values are reduced to 0
        // or 1, so an out-of-range number above the limit still selects an existing choice.
        if (f.rule == kStiRecRem3)
            n = wrapRemainder(n, 3);
        else if (f.rule == kStiRecRem4)
            n = wrapRemainder(n, 4);
        else if (f.rule == kStiRecRem10)
            n = wrapRemainder(n, 10);
        else if (f.rule == kStiRecZeroOne)
            n = n != 0;
        v = n;
        break;
    }
    // Byte members read here are switches: every nonzero value becomes 1.
    case kStiByte:
        v = v != 0;
        break;
    // No conversion is needed, as a double holds every 32-bit whole number exactly.
    case kStiU32:
        break;
    }
    stiFieldSet(f, fields, v);
}

// Puts a field into the parameter block, or into the 45-byte sub-record header when it lives there
// (a null header skips those).
void writeField(const void* fields, const StiParam& f, uint8_t* params, uint8_t* subHeader)
{
    // The counterpart of readField, without its version rules: a block is written in the current
    // layout only.
    double v = stiFieldGet(f, fields);
    if (f.at == kStiAtFlag) {
        uint32_t flags = stiParamsFlags(params);
        // Bits are only added, never cleared. The flag word must therefore start from a known
        // value before the first field is written, as stiParamsWrite sees to, and rows that share
        // the word do not disturb each other.
        flags |= f.rule == kStiRecBleed ? stiBleedFlags(int(v)) : v != 0 ? f.flag : 0;
        stiParamsSetFlags(params, flags);
        return;
    }
    if (!inSub(f.at)) {
        stiSlotPut(params, f.at, v);
        return;
    }
    // stiParamsWrite passes null here to write just the block. stiSubRecWrite does the opposite:
    // it passes a null block, and so must hand over only fields that lie in the sub-record.
    if (!subHeader)
        return;
    // As in the block, a set member adds its bit to the shared flag word and a clear one leaves
    // the word alone, so the header has to begin with zero flags.
    if (f.at >= kStiAtSubFlag) {
        if (v != 0)
            mbytesPut32(subHeader + kSubAtFlags, eblkGet32(subHeader + kSubAtFlags) | f.flag);
    } else if (f.at >= kStiAtSubU32)
        mbytesPut32(subHeader + f.at - kStiAtSubU32, static_cast<int64_t>(v));
    else if (f.at >= kStiAtSubFloat)
        eblkPutFloat(subHeader + f.at - kStiAtSubFloat, v);
    else
        subHeader[f.at - kStiAtSubByte] = static_cast<uint8_t>(static_cast<int64_t>(v));
}

// Each recorded field of the type on the object: fn(fields of its level, row). Levels the object
// is not of are passed over.
template <typename Fn> void eachField(CStitch* s, const TypeDesc& desc, Fn fn)
{
    // Base level and derived levels are separate tables, and their rows are visited in the order
    // listed. A later level that uses the same place as an earlier one therefore has the last
    // word.
    for (const StiParamTable* table : desc.tables) {
        if (table == nullptr)
            break;
        // Each table finds its own fields inside the object, as the levels keep their members in
        // different parts of it. The pointer is null when the object is not of that level, and the
        // loop below then does nothing.
        void* fields = table->object(s);
        for (int i = 0; fields != NULL && i < table->count; i++)
            if (table->rows[i].at != kStiAtNone)
                fn(fields, table->rows[i]);
    }
}

// Each recorded field of the type, without an object.
template <typename Fn> void eachPlace(const TypeDesc& desc, Fn fn)
{
    // The same walk over rows alone, for questions about layout such as usesPlace, where no object
    // is at hand.
    for (const StiParamTable* table : desc.tables) {
        if (table == nullptr)
            break;
        for (int i = 0; i < table->count; i++)
            if (table->rows[i].at != kStiAtNone)
                fn(table->rows[i]);
    }
}

// The border fields of the bordered lettering types (by the type stored), or null.
FontBorderFields* borderOf(CStitch* s, int type)
{
    // FontBorderFields is a separate base of these classes, so the pointer must first be cast to
    // the exact class for the compiler to adjust it to the right part. A type that does not fit
    // the object would give a wrong address.
    switch (type) {
    case STI_FONT_FILL:
        return static_cast<CStitch_Font_Fill*>(s);
    case STI_FONT_COLUMN:
        return static_cast<CStitch_Font_Column*>(s);
    case STI_FONT_FILL_PATTERN:
        return static_cast<CStitch_Font_Fill_Pattern*>(s);
    case STI_FONT_MOTIF_FILL:
        return static_cast<CStitch_Font_Motif_Fill*>(s);
    case STI_FONT_GRADUAL_FILL:
        return static_cast<CStitch_Font_Gradual_Fill*>(s);
    default:
        return nullptr;
    }
}

// The border defaults, applied before the sub-record is read.
void setBorderDefaults(CStitch* s, int type)
{
    // Does nothing for types without a border, so it may be called for any type.
    FontBorderFields* border = borderOf(s, type);
    if (!border)
        return;
    // These values stay when the record has no sub-record, because readField then leaves the
    // members alone. Running this after the fields would overwrite what was read.
    border->BorderType = 0;
    border->BorderWidth = 1.0;
    border->BorderStitchLength = 3.5;
    border->BorderSpacing = 0.25;
}

// ---- Rails of the Melco fill ----

const int kRailAtCount = 20;

// Fills the payload of a sub-record whose header and memory the caller has set up. The number of
// entries is fixed, so the caller can size the memory beforehand as the header plus
// kStiRailEntries times kStiRailEntrySize.
void writeRails(CStitch_Fill_Melco* melco, uint8_t* sub)
{
    mbytesPut32(sub + kRailAtCount, kStiRailEntries);
    for (int i = 0; i < kStiRailEntries; i++) {
        uint8_t* entry = sub + kStiSubHeader + i * kStiRailEntrySize;
        // One entry holds the rail at byte 0, the whole part of the parameter at 4 and the exact
        // float at 8. A parameter of 2.75 is stored as 2 followed by 2.75f.
        const RailCorner& corner = melco->Corners[i];
        mbytesPut32(entry, corner.rail);
        mbytesPut32(entry + 4, eblkFloatToInt(corner.param));
        // The exact parameter beside its whole part, which older readers take.
        eblkPutFloat(entry + 8, corner.param);
    }
}

// Takes the corners from the sub-record, or leaves them all as constructed when the stored count
// does not fit the stored size.
void readRails(CStitch_Fill_Melco* melco, const uint8_t* sub, uint32_t subSize)
{
    int32_t count = static_cast<int32_t>(eblkGet32(sub + kRailAtCount));
    // Held in 64 bits so that adding the size of the entries cannot wrap round and slip under
    // subSize. The header size comes from the record, not from the constant used for writing.
    uint64_t header = eblkGet32(sub + kSubAtHeaderSize);
    if (count <= 0 || header + uint64_t(kStiRailEntrySize) * uint64_t(count) > subSize)
        return;
    // The count may be larger than the object's array; surplus entries are ignored. A smaller
    // count leaves the remaining corners at their constructed values.
    for (int i = 0; i < count && i < kStiRailEntries; i++) {
        const uint8_t* entry = sub + header + uint64_t(i) * kStiRailEntrySize;
        int32_t whole = static_cast<int32_t>(eblkGet32(entry + 4));
        uint32_t bits = eblkGet32(entry + 8);
        float exact;
        // Copies the bits as they are into the float, without a numeric conversion.
        std::memcpy(&exact, &bits, sizeof(exact));
        melco->Corners[i].rail = static_cast<BYTE>(eblkGet32(entry));
        // The exact value is taken only when its whole part agrees with the stored one. With 2 and
        // 2.75 the result is 2.75; with 5 and 2.75 the float does not belong to the entry and the
        // result is 5.0. The finite test comes first, so infinities and NaN are not converted to
        // an integer.
        melco->Corners[i].param =
            std::isfinite(exact) && eblkFloatToInt(exact) == whole ? exact : static_cast<float>(whole);
    }
}

// ---- Outlines and patterns ----

// The pattern and the motif outlines of the types that keep them.
CFillPattern* patternOf(CStitch* s)
{
    // The pointer is lent for reading; the writer that uses it does not free it.
    switch (s->GetType()) {
    case STI_FILL_PATTERNFILL:
        return static_cast<CStitch_Fill_PatternFill*>(s)->GetFillPattern();
    case STI_RADIAL_PATTERNFILL:
        return static_cast<CStitch_Radial_PatternFill*>(s)->GetFillPattern();
    case STI_FONT_FILL_PATTERN:
        return static_cast<CStitch_Font_Fill_Pattern*>(s)->FillPattern;
    default:
        return nullptr;
    }
}

void setPattern(CStitch* s, CFillPattern* pattern)
{
    // Chooses by the object's own type code, so stiRecRead sets the codes before it calls this. A
    // null pattern is passed on as well and means that the object has none.
    switch (s->GetType()) {
    case STI_FILL_PATTERNFILL:
        static_cast<CStitch_Fill_PatternFill*>(s)->SetFillPattern(pattern);
        break;
    case STI_RADIAL_PATTERNFILL:
        static_cast<CStitch_Radial_PatternFill*>(s)->SetFillPattern(pattern);
        break;
    case STI_FONT_FILL_PATTERN: {
        CStitch_Font_Fill_Pattern* font = static_cast<CStitch_Font_Fill_Pattern*>(s);
        // The lettering class exposes the member directly, so the old pattern has to be released
        // here before the new pointer replaces it. Deleting null does nothing.
        delete font->FillPattern;
        font->FillPattern = pattern;
        break;
    }
    default:
        // No object takes the pattern in this case, so it is released here; the caller may regard
        // it as handed over in all cases.
        delete pattern;
    }
}

CDudList* motifOf(CStitch* s)
{
    // Gives the motif outlines for reading. Null means either a type without a motif or a motif
    // object that has no list.
    switch (s->GetType()) {
    case STI_FILL_MOTIF:
        return static_cast<CStitch_Fill_Motif*>(s)->GetMotifElements();
    case STI_LINE_MOTIF:
        return static_cast<CStitch_Line_Motif*>(s)->GetMotifElements();
    case STI_FONT_MOTIF_LINE:
        return static_cast<CStitch_Font_Motif_Line*>(s)->MotifElements;
    case STI_FONT_MOTIF_FILL:
        return static_cast<CStitch_Font_Motif_Fill*>(s)->MotifElements;
    default:
        return nullptr;
    }
}

// Takes the list over from the caller, whatever the type. It also relies on the type code having
// been set on the object.
void setMotif(CStitch* s, CDudList* list)
{
    switch (s->GetType()) {
    case STI_FILL_MOTIF:
        static_cast<CStitch_Fill_Motif*>(s)->SetMotifElements(list);
        return;
    case STI_LINE_MOTIF:
        static_cast<CStitch_Line_Motif*>(s)->SetMotifElements(list);
        return;
    case STI_FONT_MOTIF_LINE:
        // The lettering classes hold the list as a plain member, so the previous one is released
        // here first.
        stitchDeleteList(static_cast<CStitch_Font_Motif_Line*>(s)->MotifElements);
        static_cast<CStitch_Font_Motif_Line*>(s)->MotifElements = list;
        return;
    case STI_FONT_MOTIF_FILL:
        stitchDeleteList(static_cast<CStitch_Font_Motif_Fill*>(s)->MotifElements);
        static_cast<CStitch_Font_Motif_Fill*>(s)->MotifElements = list;
        return;
    default:
        // A type without motif outlines has no place for the list, so it is disposed of here.
        stitchDeleteList(list);
    }
}

// An outline body of a part record or pattern: a path or compound body of `available` bytes.
CElement* readOutlineBody(const uint8_t* body, uint64_t available)
{
    // Six bytes are the 16-bit type and the 32-bit size with which both kinds of body begin. With
    // fewer, the type and size could not be read at all.
    if (available < 6)
        return nullptr;
    // The body readers take a pointer to non-const bytes, hence the cast.
    uint8_t* bytes = const_cast<uint8_t*>(body);
    int type = eblkGet16(body);
    if (type == kEblkPathBody)
        return eblkReadPathBody(bytes, available);
    if (type == kEblkCompoundBody)
        return eblkReadCompoundBody(bytes, available);
    return nullptr;
}

// Reads bytes 2 to 5, so the caller makes sure that at least six bytes remain before asking.
uint32_t bodySizeOf(const uint8_t* body)
{
    return eblkGet32(body + 2);
}

// The header of a sub-record whose payload follows it in `sub`.
uint8_t* finishSub(StiBytes* sub, int16_t items, uint32_t lastItem)
{
    // Runs last, when the total size is known, over the space that stiBytesBegin set aside at the
    // front. The payload size is the total less that header, and lastItem is counted from the
    // start of the sub-record. The buffer passes to the caller, who releases it with free.
    uint8_t* h = sub->data;
    mbytesPut16(h, kStiSubKind);
    mbytesPut32(h + kSubAtSize, sub->size);
    mbytesPut32(h + kSubAtHeaderSize, kStiSubHeader);
    mbytesPut32(h + kSubAtPayloadSize, sub->size - kStiSubHeader);
    mbytesPut32(h + kSubAtPayloadAt, kStiSubHeader);
    mbytesPut16(h + kSubAtItems, items);
    mbytesPut32(h + kSubAtLastItem, lastItem);
    return h;
}

// ---- Points of objects ----

CStitch* asStitch(CObject* object)
{
    // A null object and an object of another class both give null, so list entries can be passed
    // in without a test.
    return object && object->IsKindOf(RUNTIME_CLASS(CStitch)) ? static_cast<CStitch*>(object) : nullptr;
}

// The object's own needle points as x, y pairs and their attribute words; false without any.
bool ownPoints(CStitch* s, std::vector<double>* xy, std::vector<uint32_t>* words)
{
    // The qualified call asks for the object's own knots as CPly counts them, even where a class
    // answers differently for itself.
    int n = s->CPly::GetKnotCount();
    const CPointD* knots = s->GetKnotArray();
    // All three must be there, since the loop below reads a knot and an attribute word for each
    // point. The output vectors are left as they were when this fails.
    if (n <= 0 || !knots || !s->GetAttributes())
        return false;
    xy->resize(2 * size_t(n));
    words->resize(size_t(n));
    for (int i = 0; i < n; i++) {
        (*xy)[2 * i] = knots[i].x;
        (*xy)[2 * i + 1] = knots[i].y;
        (*words)[i] = s->GetAttribute(i);
    }
    return true;
}

// Gives the object `count` points from 9-byte entries, the leading run marked.
void takePoints(CStitch* s, const uint8_t* points, int32_t count, int32_t leadRun)
{
    // Both arrays go to the object, which owns them from then on, so neither is freed here. The
    // count comes from a view that stiPointsCheck or stiPartCheck has filled.
    CPointD* knots = new CPointD[count];
    DWORD* words = new DWORD[count];
    for (int32_t i = 0; i < count; i++) {
        uint8_t attribute;
        stiPointAt(points, i, &attribute, &knots[i].x, &knots[i].y);
        // The block stores the low byte of the attribute word and the length of the leading run.
        // With a run of 3, points 0, 1 and 2 get kStiLeadRunBit and point 3 does not. The other
        // marks above the byte are worked out later by markFromStored.
        words[i] = attribute | (i < leadRun ? kStiLeadRunBit : 0);
    }
    s->SetKnots(count, knots);
    s->SetAttributes(words, count);
}

void setEnds(CStitch* s, const StiPointsView& view)
{
    // Entry, exit and colour come from the head of the points block and not from the first and
    // last point, which may differ from them.
    s->Entry().SetPoint(CPointD(view.entryX, view.entryY));
    s->Exit().SetPoint(CPointD(view.exitX, view.exitY));
    s->SetColor(view.colour);
}

// ---- Lettering member indices during a parse ----

struct MemberIndices {
    // A key for lookup only; the lettering's member group owns the object.
    CStitch* member;
    int16_t character;
    int16_t piece;
    int16_t outline;
};
// Bridges two stages of a load. stiPointsRead adds an entry for a lettering member while the
// outlines it came from cannot yet be named, eblkBindLetteringStitches uses it up, and
// stiRecAfterParse empties the list at the end.
std::vector<MemberIndices> gMemberIndices;

// Removes one entry at most, as a member is entered once. It is also called for a newly made
// member, whose address may have belonged to an object that was deleted after it was entered.
void forgetIndices(CStitch* member)
{
    for (size_t i = 0; i < gMemberIndices.size(); i++)
        if (gMemberIndices[i].member == member) {
            // Erasing shifts the later entries, so the loop must not go on with its index; the
            // return follows at once.
            gMemberIndices.erase(gMemberIndices.begin() + long(i));
            return;
        }
}

// The result points into the vector, so it is good only until the next entry is added or removed.
// Callers copy what they need before calling forgetIndices.
const MemberIndices* indicesOf(CStitch* member)
{
    for (const MemberIndices& entry : gMemberIndices)
        if (entry.member == member)
            return &entry;
    return nullptr;
}

// ---- Lettering members take their parameters from the lettering ----

enum MemberMode { MSame, MBorder, MManualOwn18, MManualHalf, MMotifFill, MMotifLine };

// A row says that a lettering of one type may have members of another type, and how such a member
// gets its parameters.
struct MemberRule {
    // Compared with the type of the lettering object.
    int lettering;
    // Compared with the type in the character link. The family is not compared here; findType
    // checks it afterwards.
    int member;
    MemberMode mode;
};

// Searched before the general border rule in memberMode, and that order matters for line
// lettering: its radial and line members are the lettering itself, not a border round it.
const MemberRule kMemberRules[] = {
    {STI_FONT_FILL, STI_FILL_FILL, MSame},
    {STI_FONT_COLUMN, STI_FILL_COLUMN, MSame},
    {STI_FONT_FILLBLEEDS, STI_FILL_FILLBLEEDS, MSame},
    {STI_FONT_COLUMNBLEEDS, STI_FILL_COLUMNBLEEDS, MSame},
    {STI_FONT_RADIAL, STI_RADIAL_2LINES, MSame},
    {STI_FONT_LINE, STI_RADIAL_LINE, MSame},
    {STI_FONT_LINE, STI_LINE_WALK, MSame},
    {STI_FONT_LINE, STI_LINE_DOUBLE, MSame},
    {STI_FONT_LINE, STI_LINE_BEAN, MSame},
    {STI_FONT_LINE, STI_LINE_ETYPE, MSame},
    {STI_FONT_FILL_PATTERN, STI_FILL_PATTERNFILL, MSame},
    {STI_FONT_MOTIF_FILL, STI_FILL_MOTIF, MMotifFill},
    {STI_FONT_GRADUAL_FILL, STI_SPECIAL_GRADUAL, MSame},
    {STI_FONT_MOTIF_LINE, STI_LINE_MOTIF, MMotifLine},
};

// Decides in three steps: manual members are accepted in every lettering, then the table is asked,
// and last come borders. A bean line in STI_FONT_FILL is thus a border, while the same line in
// STI_FONT_RADIAL is refused.
MemberMode memberMode(int lettering, int family, int type, bool* accepted)
{
    *accepted = true;
    if (family == STI_FAMILY_MANUAL) {
        // These three types hold a manual length of their own in slot 18 of their block; for the
        // others the member gets the fixed length 0.5.
        bool own =
            lettering == STI_FONT_FILL || lettering == STI_FONT_COLUMN || lettering == STI_FONT_COLUMNBLEEDS;
        return own ? MManualOwn18 : MManualHalf;
    }
    for (const MemberRule& rule : kMemberRules)
        if (rule.lettering == lettering && rule.member == type)
            return rule.mode;
    // The comparison needs the codes from STI_LINE_WALK to STI_LINE_ETYPE to stay in one run, with
    // no type in between that is not a border line.
    bool borderType = type == STI_RADIAL_LINE || (type >= STI_LINE_WALK && type <= STI_LINE_ETYPE);
    // The same five types as in borderOf and as marked bordered in kTypes; the three places have
    // to change together, or a border member would be accepted without border fields to copy.
    bool bordered = lettering == STI_FONT_FILL || lettering == STI_FONT_COLUMN ||
                    lettering == STI_FONT_FILL_PATTERN || lettering == STI_FONT_MOTIF_FILL ||
                    lettering == STI_FONT_GRADUAL_FILL;
    if (borderType && bordered)
        return MBorder;
    *accepted = false;
    return MSame;
}

// A block position of a field: slot offset, or the flag bits.
struct Place {
    int16_t at;
    // Meaningful only together with kStiAtFlag; slots pass 0 or whatever the row holds, and
    // samePlace ignores it.
    uint32_t flag;
};

// All flag rows share one place code, so for them the mask must agree as well. For slots the
// offset alone decides.
bool samePlace(const StiParam& a, const Place& b)
{
    return a.at == b.at && (a.at != kStiAtFlag || a.flag == b.flag);
}

bool usesPlace(const TypeDesc& desc, const StiParam& f)
{
    bool found = false;
    // The walk has no early end, so a hit is kept by the OR while the remaining rows are visited.
    eachPlace(desc, [&](const StiParam& g) { found = found || samePlace(f, Place{g.at, g.flag}); });
    return found;
}

// Carries the lettering's slots and flags that the member's type also uses, from a copy of the
// lettering's block with the row's changes; `extra` lists places the changes add, `skip` places
// the row keeps at the member's defaults.
void takeSameSlots(CStitch* member, const TypeDesc& memberDesc, const TypeDesc& lettering,
                   const uint8_t* block, const Place* extra, int extraCount, const Place* skip, int skipCount,
                   int version)
{
    // With no sub-record in the source, only slots and flags are carried over. Fields that live in
    // a sub-record stay at the member's defaults.
    Source src = {block, nullptr};
    eachField(member, memberDesc, [&](void* fields, const StiParam& f) {
        if (inSub(f.at))
            return;
        // The slot offsets mean the same thing for both types only where the lettering's tables
        // use them too. A slot that only the member's type uses holds nothing for it in this block
        // and is left out, unless listed as extra.
        bool take = usesPlace(lettering, f);
        for (int i = 0; i < extraCount; i++)
            take = take || samePlace(f, extra[i]);
        // Applied last, so a skipped place wins over both a shared and an added one.
        for (int i = 0; i < skipCount; i++)
            take = take && !samePlace(f, skip[i]);
        // The usual reading rules apply, version included, so a member from an old block gets the
        // same replacements as an object of its own type would.
        if (take)
            readField(fields, f, src, version);
    });
}

void applyBorder(CStitch* member, CStitch* lettering)
{
    // Takes the values from the lettering object and not from the block, so the lettering's fields
    // must have been read before its points blocks, as stiRecRead does.
    FontBorderFields* border = borderOf(lettering, lettering->GetType());
    if (!border)
        return;
    // Marks the member as a border in its kind word. stiPointsRead later adds the stored kind word
    // with an OR, which keeps this bit.
    member->SetKind(member->GetKind() | 0x8000);
    fontSetBorderLine(member, *border);
}

// A new member of a lettering object for the pair of a character link, with its parameters taken
// from the lettering's block; null for a pair the lettering type does not accept.
CStitch* newLetteringMember(CStitch* lettering, const TypeDesc& letteringDesc, const StiCharLink& link,
                            const uint8_t* block, int version)
{
    bool accepted;
    MemberMode mode = memberMode(lettering->GetType(), link.family, link.type, &accepted);
    // There are two ways to be refused: the lettering does not take such a member, or the family
    // and type in the link do not name a known type. Either way nothing has been allocated yet.
    const TypeDesc* desc = accepted ? findType(link.family, link.type) : nullptr;
    if (!desc)
        return nullptr;
    CStitch* member = desc->make();
    int letteringType = lettering->GetType();
    // The changes below must not reach the record, which is shared by all members of the
    // lettering, so each member works on its own copy of the block.
    std::vector<uint8_t> copy(block, block + kStiParamsSize);
    uint8_t* edit = copy.data();
    switch (mode) {
    case MManualOwn18:
        // The length is taken directly from the slot, since the manual row for it need not lie at
        // the same offset as in the lettering.
        static_cast<CStitch_Manual*>(member)->SetManualLength(stiSlotGet(block, 18));
        break;
    case MManualHalf:
        static_cast<CStitch_Manual*>(member)->SetManualLength(0.5);
        break;
    case MBorder:
        applyBorder(member, lettering);
        break;
    case MMotifFill: {
        // The motif fill's own tables place these values elsewhere, so they are copied one by one
        // from the lettering's slots instead of through the common slots. The arrangement is fixed
        // at 1 and not read.
        CStitch_Fill_Motif* motif = static_cast<CStitch_Fill_Motif*>(member);
        motif->Angle = int(stiSlotGet(block, 22));
        motif->MotifLengthA = stiSlotGet(block, 42);
        motif->MotifLengthB = stiSlotGet(block, 46);
        motif->MotifSize = stiSlotGet(block, 55);
        motif->MotifLengthD = stiSlotGet(block, 59);
        motif->MotifArrangement = 1;
        break;
    }
    case MMotifLine: {
        // As with the motif fill, single values are copied. Even spacing comes from bit 0x4000 of
        // the lettering's flag word.
        CStitch_Line_Motif* motif = static_cast<CStitch_Line_Motif*>(member);
        motif->MotifSize = stiSlotGet(block, 55);
        motif->EvenSpacing = (stiParamsFlags(block) & 0x4000) != 0;
        break;
    }
    case MSame: {
        // A change has two halves: the new value goes into the copied block, and its place goes
        // into `extra` so that the member takes it even if the lettering's type does not use that
        // place.
        std::vector<Place> extra, skip;
        auto setFlag = [&](uint32_t bit, bool on) {
            uint32_t flags = stiParamsFlags(edit);
            // Switching a bit off is recorded too. Otherwise a default that is on in the member
            // could survive.
            stiParamsSetFlags(edit, on ? flags | bit : flags & ~bit);
            extra.push_back(Place{kStiAtFlag, bit});
        };
        auto setSlot = [&](int at, double v) {
            stiSlotPut(edit, at, v);
            extra.push_back(Place{int16_t(at), 0});
        };
        // Members of column lettering get flag 0x8000 set and slots 42, 46 and 50 at zero,
        // whatever the lettering's block holds there.
        if (letteringType == STI_FONT_COLUMN) {
            setFlag(0x8000, true);
            setSlot(42, 0);
            setSlot(46, 0);
            setSlot(50, 0);
        } else if (letteringType == STI_FONT_RADIAL) {
            // Radial members get two fixed slot values and four fixed flag bits in place of those
            // in the lettering's block.
            setSlot(24, 1);
            setSlot(38, 0.1);
            setFlag(0x80, false);
            setFlag(0x100, false);
            setFlag(0x40, false);
            setFlag(0x10, true);
        } else if (letteringType == STI_FONT_LINE && link.type == STI_RADIAL_LINE) {
            // Line lettering treats bit 0x1000 by member type: a radial line gets it set, whereas
            // the walk below keeps its own default for it.
            setFlag(0x1000, true);
        } else if (letteringType == STI_FONT_LINE && link.type == STI_LINE_WALK) {
            skip.push_back(Place{kStiAtFlag, 0x1000});
        } else if (letteringType == STI_FONT_GRADUAL_FILL) {
            // Slot 22 is left at the member's default here, and the direction is set from the
            // lettering object further down.
            skip.push_back(Place{22, 0});
        }
        // Comes after all the changes, because it is the edited copy and the finished lists that
        // decide what the member receives.
        takeSameSlots(member, *desc, letteringDesc, edit, extra.data(), int(extra.size()), skip.data(),
                      int(skip.size()), version);
        // Set after the slots so that it replaces whatever they brought in.
        if (link.type == STI_FILL_FILL)
            static_cast<CStitch_Fill_Fill*>(member)->ShortStitchOption = 0;
        // The lettering's direction is brought into 1..4 for the member: 5 becomes 1 and 4 stays
        // 4.
        if (letteringType == STI_FONT_GRADUAL_FILL)
            static_cast<CStitch_Special_Gradual*>(member)->GradientDirection =
                wrapRemainder(static_cast<CStitch_Font_Gradual_Fill*>(lettering)->GradientDirection, 4);
        break;
    }
    }
    return member;
}

// ---- The record being read ----

struct ReadState {
    // Borrowed from the local variables of stiRecRead, so the state is of use only while that call
    // runs.
    const StiRecView* view;
    // The lettering's own description, which tells takeSameSlots which places its block uses.
    const TypeDesc* desc;
    // The version of the parameter block; members read from that block follow the same version
    // rules.
    int version;
};

// Lets stiPointsRead reach the record's description without a parameter for it. Null outside
// stiRecRead, in which case a lettering block is refused.
const ReadState* gReading = nullptr;

// The readers' link index collection for a record whose links are known to lie in it.
RecordLinks* linksOf(CObject* object, const StiRecView& view)
{
    // The collection is allocated for the full stored number of links, and its count is then set
    // to what eblkCollectLinks actually put into it. The view must come from a successful
    // stiRecCheck.
    RecordLinks* links = eblkNewRecordLinks(object, view.linkCount);
    if (!links)
        return nullptr;
    links->count = int16_t(eblkCollectLinks(view.links, view.linkCount, view.extra, links->indices));
    return links;
}

// Accepts null. Used for objects given up in the middle of a read.
void deleteStitch(CStitch* s)
{
    if (!s)
        return;
    s->DeleteAttachedList();
    delete s;
}

bool isLettering(CStitch* s)
{
    return s->IsKindOf(RUNTIME_CLASS(CStitch_Font));
}

// The first member of the group, as a stitch object.
CStitch* firstMember(CStitch* s)
{
    // Three cases give null: no member list, an empty one, and a first entry that is not a stitch
    // object.
    CDudList* members = s->GetMemberList();
    return members && !members->IsEmpty() ? asStitch(members->GetHead()) : nullptr;
}

// The placeholder record: the header with only its kind, size and source links.
uint8_t* placeholder(const std::vector<int16_t>& links)
{
    // The header has room for 32 links and each further one takes two bytes after it: 40 links
    // need 2 * 8 = 16 extra bytes.
    uint64_t extra = links.size() > kEblkLinkSlots ? 2 * (links.size() - kEblkLinkSlots) : 0;
    // Zeroed memory matters: the sizes and counts of parameters, sub-record and points stay 0,
    // which is how the record says that it has none of them.
    uint8_t* record = static_cast<uint8_t*>(std::calloc(1, kEblkStitchHeader + extra));
    if (!record)
        return nullptr;
    mbytesPut16(record, kEblkStitchKind);
    mbytesPut32(record + kStiAtSize, kEblkStitchHeader + extra);
    mbytesPut16(record + kStiAtLinkCount, int64_t(links.size()));
    // Unused slots hold -1, since 0 is a valid position in the element list.
    for (int i = 0; i < kEblkLinkSlots; i++)
        mbytesPut16(record + kStiAtLinks + 2 * i, i < int(links.size()) ? links[i] : -1);
    // The links that do not fit follow the header directly, as a placeholder has nothing else
    // behind it.
    for (size_t i = kEblkLinkSlots; i < links.size(); i++)
        mbytesPut16(record + kEblkStitchHeader + 2 * (i - kEblkLinkSlots), links[i]);
    return record;
}

// The positions of the object's sources in the element list, each once; `slack` counts the
// attached entries beyond the 32nd, for which the record makes room.
std::vector<int16_t> sourcePositions(CStitch* s, CDudList* elements, uint64_t* slack)
{
    // The order of the attached list is kept, which matters for lettering: its first source is the
    // character group.
    std::vector<int16_t> positions;
    *slack = 0;
    CDudList* attached = s->GetAttachedList();
    if (!attached)
        return positions;
    // Counted from the attached list, not from the positions found, so it is an upper bound. With
    // 35 attached entries of which 2 repeat, 6 bytes are reserved and the 33 positions use 2 of
    // them.
    if (attached->GetCount() > kEblkLinkSlots)
        *slack = 2ull * uint64_t(attached->GetCount() - kEblkLinkSlots);
    if (!elements)
        return positions;
    for (POSITION pos = attached->GetHeadPosition(); pos;) {
        // Sources that are not in the element list give a negative index and are left out. So are
        // positions above 32767, which a 16-bit link cannot hold.
        int index = eblkListIndex(elements, attached->GetNext(pos));
        if (index < 0 || index > INT16_MAX)
            continue;
        bool seen = false;
        for (int16_t p : positions)
            seen = seen || p == index;
        if (!seen)
            positions.push_back(int16_t(index));
    }
    return positions;
}

// Appends a block to the record, counting it among the points blocks; false without memory.
bool appendBlock(StiBytes* record, uint8_t* block, uint32_t size)
{
    // A null block counts as failure, so the result of a block writer can be passed in unchecked.
    if (!block)
        return false;
    bool ok = stiBytesAppend(record, block, size);
    // The bytes have been copied or the append has failed; either way the block is done with. The
    // caller must not use or free it afterwards.
    std::free(block);
    if (ok) {
        // The header's byte total and block count grow with each append. They are reached through
        // record->data anew because the append may have moved the buffer.
        mbytesPut32(record->data + kStiAtPointsBytes, eblkGet32(record->data + kStiAtPointsBytes) + size);
        mbytesPut32(record->data + kStiAtPointsCount, eblkGet32(record->data + kStiAtPointsCount) + 1);
    }
    return ok;
}

// The points blocks and part records of an object; false when the object becomes a placeholder.
bool writePoints(CStitch* s, StiBytes* record)
{
    uint32_t size;
    CDudList* members = s->GetMemberList();
    bool hasGroup = s->GetMemberGroup() != nullptr;
    // The family code alone is not enough for the cast further down, as the gradual fill is stored
    // in the fill family with a class of its own.
    if (s->GetFamily() == STI_FAMILY_FILL && s->IsKindOf(RUNTIME_CLASS(CStitch_Fill))) {
        CStitch* main = s;
        // A fill with bleeds keeps its points in its first member, which must be a plain fill.
        // Another kind of head has no form in the record.
        if (hasGroup) {
            main = firstMember(s);
            if (!main || main->GetFamily() != STI_FAMILY_FILL || main->GetType() != STI_FILL_FILL)
                return false;
        }
        // The main points go first because stiPartRead, on meeting the first bleeds part, moves
        // the points already in the fill to a new first member.
        uint8_t* block = stiPointsWrite(main, nullptr, &size);
        if (!appendBlock(record, block, size))
            return false;
        // The loop meets the first member again, but stiPartWrite returns null for it since it is
        // neither a bleeds fill nor a multi-pattern part. Members without a part form are passed
        // over, while a failed append ends the whole record.
        for (POSITION pos = members ? members->GetHeadPosition() : nullptr; pos;) {
            CStitch* member = asStitch(members->GetNext(pos));
            uint8_t* part = member ? stiPartWrite(member, s, &size) : nullptr;
            if (part && !appendBlock(record, part, size))
                return false;
        }
        // The multi-pattern parts belong to the first member when there is a group, hence `main`
        // and not `s`. readBlocks puts them back there.
        CDudList* patterns = static_cast<CStitch_Fill*>(main)->GetMultiPatterns();
        for (POSITION pos = patterns ? patterns->GetHeadPosition() : nullptr; pos;) {
            CStitch* part = asStitch(patterns->GetNext(pos));
            uint8_t* bytes = part ? stiPartWrite(part, s, &size) : nullptr;
            if (bytes && !appendBlock(record, bytes, size))
                return false;
        }
        return true;
    }
    if (hasGroup) {
        if (!members || members->IsEmpty())
            return false;
        // Given only for lettering, where each block also needs the link that tells which
        // character it belongs to.
        CStitch* owner = isLettering(s) ? s : nullptr;
        for (POSITION pos = members->GetHeadPosition(); pos;) {
            CStitch* member = asStitch(members->GetNext(pos));
            // Unlike the parts of a fill, no member may be left out here: one without points makes
            // the whole object a placeholder.
            uint8_t* block = member ? stiPointsWrite(member, owner, &size) : nullptr;
            if (!appendBlock(record, block, size))
                return false;
        }
        return true;
    }
    // Objects outside a group have exactly one block.
    uint8_t* block = stiPointsWrite(s, nullptr, &size);
    return appendBlock(record, block, size);
}

// The attribute words keep only their low byte, so the marks above it come back from the points
// by the rules that made them.
//
// How many points before `end` are tie-off points: the ones the object's end mode appends to the
// points before them with the tie-off list in use, found again within the stored precision. 0 when
// none match (no tie-offs, or a list changed since they were made).
int storedTieOffs(CStitch* s, int end)
{
    const CPointD* k = s->GetKnotArray();
    // Tie-offs exist for end modes 1 and 2 only, so for another mode no trial is made.
    if (!k || (s->GetEndMode() != 1 && s->GetEndMode() != 2))
        return 0;
    constexpr int kMostTieOffs = 7; // six distances and the last point again
    // Each possible number is tried by making the tie-offs again. With 20 points and n = 7, the
    // first 13 are copied and given tie-offs; if that yields 20 points and points 13 to 19 agree,
    // the answer is 7. Going down from the largest number lets the longest match win.
    for (int n = kMostTieOffs; n >= 1; n--) {
        const int before = end - n;
        // There must be at least one point to which the tie-offs could have been added.
        if (before < 1)
            continue;
        CStitch probe;
        CPointD* copy = new CPointD[before];
        // Every trial needs a fresh copy, because the probe takes the array over and adds to it.
        std::copy_n(k, before, copy);
        probe.CPly::SetKnots(before, copy);
        // The parentheses zero the words; without them the probe would work on undefined
        // attributes.
        probe.SetAttributes(new DWORD[before](), before);
        probe.SetEndMode(s->GetEndMode());
        // A trial that adds more or fewer than n points cannot describe the stored ones, so it is
        // dropped before any coordinates are compared.
        if (!probe.AddTieOffStitches() || probe.CPly::GetKnotCount() != end)
            continue;
        const CPointD* made = probe.GetKnotArray();
        bool same = true;
        // Stored coordinates have less precision than newly calculated ones, so a difference of up
        // to 0.001 in x and in y counts as equal.
        for (int i = before; i < end && same; i++)
            same = std::fabs(made[i].x - k[i].x) <= 1e-3 && std::fabs(made[i].y - k[i].y) <= 1e-3;
        if (same)
            return n;
    }
    return 0;
}

// Marks the tie-off points (bit 27) and, on a manual object, the corners (bit 29) as the
// generation does. A closing trim on a point of its own (the last point again) follows the
// tie-off points; otherwise the trim is on the last of them.
void markFromStored(CStitch* s)
{
    // Runs once an object has all its points and its end mode, which storedTieOffs needs.
    const int count = s->CPly::GetKnotCount();
    const CPointD* k = s->GetKnotArray();
    // The last test keeps the loops below within the attribute array, which they index by knot
    // number.
    if (count <= 0 || !k || !s->GetAttributes() || s->GetAttributeCount() < count)
        return;
    // The coordinates are compared exactly, as both points come from the record and a repeated
    // point was stored twice with the same value.
    const bool trimPoint = count > 1 && (s->GetAttribute(count - 1) & STI_CODE_MASK) == STI_CODE_TRIM &&
                           k[count - 1].x == k[count - 2].x && k[count - 1].y == k[count - 2].y;
    // The extra trim point is left out of the search: with 21 points of which the last is such a
    // trim, tie-offs are looked for in the first 20.
    int end = trimPoint ? count - 1 : count;
    int tieOffs = storedTieOffs(s, end);
    // Finding none may mean that the repeated point was itself made as a tie-off, so the search is
    // made again with it included. If that fails as well, the trim point goes back to being
    // separate.
    if (tieOffs == 0 && trimPoint) {
        // A tie-off point that was the last point again, the trim on it.
        end = count;
        tieOffs = storedTieOffs(s, end);
        if (tieOffs == 0)
            end = count - 1;
    }
    // The first tie-off point. When none were found this equals `end`, and the marking loop does
    // not run.
    const int first = end - tieOffs;
    for (int i = first; i < end; i++)
        s->SetAttribute(i, s->GetAttribute(i) | STI_ATTR_TIEOFF);
    // Other classes have no corner marks. A manual object whose points are all tie-offs has
    // nothing left to examine.
    if (!s->IsKindOf(RUNTIME_CLASS(CStitch_Manual)) || first < 1)
        return;
    // The corners of the points before the tie-offs and the closing trim.
    CStitch_Manual_Normal probe;
    // The corners are found on a separate object that holds only the real points, so the tie-offs
    // and the trim cannot turn the last of them into a corner.
    CPointD* copy = new CPointD[first];
    std::copy_n(k, first, copy);
    probe.CPly::SetKnots(first, copy);
    probe.SetAttributes(new DWORD[first](), first);
    probe.MarkCorners();
    // The old corner bit is cleared before the new one is put in, so the result depends on
    // MarkCorners alone; the other bits of the word stay.
    for (int i = 0; i < first; i++)
        s->SetAttribute(i, (s->GetAttribute(i) & ~static_cast<DWORD>(STI_ATTR_CORNER)) |
                               (probe.GetAttribute(i) & STI_ATTR_CORNER));
}

// Reads the points area of a record into the object; false when the object is to be discarded.
bool readBlocks(CStitch* s, const uint8_t* record, const StiRecView& view)
{
    // Fills have part records after their points, so they are read to the end of the area. Part
    // records met in other families are ignored.
    bool fill = s->GetFamily() == STI_FAMILY_FILL;
    StiBlockWalk walk;
    stiBlockWalkBegin(&walk, record, &view);
    int kind;
    uint64_t offset;
    uint32_t size;
    while (stiBlockWalkNext(&walk, &kind, &offset, &size)) {
        if (kind == kStiPointsKind) {
            stiPointsRead(s, record + offset, size, &view);
            // An object without members has a single points block, and another would replace the
            // points just read. Objects with a group go on, since each further block is a member.
            if (!s->GetMemberGroup() && !fill)
                break;
        } else if (kind == kStiPartKind && fill) {
            stiPartRead(s, record + offset, size);
        }
    }
    // Asked after the walk and not before it, because stiPartRead may have given a fill its group
    // in the meantime. A group in which no block could be read makes the object worthless, and the
    // caller deletes it.
    if (s->GetMemberGroup()) {
        CDudList* members = s->GetMemberList();
        if (!members || members->IsEmpty())
            return false;
        // Tie-offs and corners are marked on each member, where the points are; the group object
        // itself has none.
        for (POSITION pos = members->GetHeadPosition(); pos;)
            if (CStitch* member = asStitch(members->GetNext(pos)))
                markFromStored(member);
        // While reading, multi-pattern parts were added to the fill itself, as the first member
        // may not have existed at that time.
        CStitch* first = firstMember(s);
        CDudList* patterns = fill && s->IsKindOf(RUNTIME_CLASS(CStitch_Fill))
                                 ? static_cast<CStitch_Fill*>(s)->GetMultiPatterns()
                                 : nullptr;
        if (patterns && first && first != s && first->IsKindOf(RUNTIME_CLASS(CStitch_Fill))) {
            // The parts move to the first member, which becomes their owner.
            CStitch_Fill* head = static_cast<CStitch_Fill*>(first);
            CDudList* moved = head->GetMultiPatterns();
            if (!moved) {
                moved = new CDudList;
                head->SetMultiPatterns(moved);
            }
            // Moves the parts one at a time and keeps their order. Each keeps a pointer to its
            // owner, which has to follow the move.
            while (!patterns->IsEmpty()) {
                CObject* part = patterns->RemoveHead();
                moved->AddTail(part);
                if (part && part->IsKindOf(RUNTIME_CLASS(CStitch_Special_MultiPattern)))
                    static_cast<CStitch_Special_MultiPattern*>(part)->SetOwner(head);
            }
            // The list has been emptied by now, so taking it from the fill loses no part.
            static_cast<CStitch_Fill*>(s)->SetMultiPatterns(nullptr);
        }
        return true;
    }
    markFromStored(s);
    // stiPointsRead clears the points before it checks a block, so a bad or missing block shows
    // here as a count of zero.
    return s->CPly::GetKnotCount() > 0;
}

} // namespace

// ---- Writers ----

uint8_t* stiParamsWrite(CStitch* s)
{
    // Returns null for null and for types without a description. The caller owns the block and
    // frees it.
    const TypeDesc* desc = s ? findType(s->GetFamily(), s->GetType()) : nullptr;
    if (!desc)
        return nullptr;
    uint8_t* params = stiParamsNew();
    if (!params)
        return nullptr;
    // The common flags are set before the fields, which only add bits to this word; in the other
    // order they would wipe out the fields' bits.
    uint32_t flags = s->GetStitchLengthFlag() ? 0x1 : 0;
    // End mode 1 is stored as bit 0x2 and mode 2 as bit 0x4; every other mode leaves both clear
    // and comes back as 0.
    flags |= s->GetEndMode() == 1 ? 0x2 : s->GetEndMode() == 2 ? 0x4 : 0;
    stiParamsSetFlags(params, flags);
    eachField(s, *desc, [&](void* fields, const StiParam& f) { writeField(fields, f, params, nullptr); });
    return params;
}

uint8_t* stiPatternWrite(CFillPattern* pattern)
{
    // A pattern without needle lines has nothing to store and counts as no pattern.
    PatternRecord* lines = pattern ? pattern->GetNeedleLines() : nullptr;
    if (!lines)
        return nullptr;
    uint32_t payloadSize;
    // The needle rows form the first part of the payload; the guide outlines follow them back to
    // back.
    uint8_t* payload = stiPatternPayload(lines, &payloadSize);
    if (!payload)
        return nullptr;
    StiBytes sub;
    if (!stiBytesBegin(&sub, kStiSubHeader)) {
        std::free(payload);
        return nullptr;
    }
    bool ok = stiBytesAppend(&sub, payload, payloadSize);
    std::free(payload);
    // Without guides this stays at the start of the payload. With guides it becomes the offset of
    // the last one written.
    uint32_t lastItem = kStiSubHeader;
    int16_t items = 0;
    CDudList* guides = pattern->GetElements();
    for (POSITION pos = guides ? guides->GetHeadPosition() : nullptr; ok && pos;) {
        CObject* entry = guides->GetNext(pos);
        if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CElement)))
            continue;
        uint8_t* body = eblkMakeGeometryBody(static_cast<CElement*>(entry));
        // A guide for which no body can be made is left out, and the pattern is still stored.
        if (!body)
            continue;
        // Noted before the append, when the size is still the offset at which this body will
        // start.
        uint64_t at = sub.size;
        ok = stiBytesAppend(&sub, body, bodySizeOf(body));
        std::free(body);
        if (ok) {
            lastItem = static_cast<uint32_t>(at);
            items++;
        }
    }
    // Running out of memory gives up the whole sub-record, because the item count and last offset
    // would not describe a half-written body.
    if (!ok) {
        stiBytesFree(&sub);
        return nullptr;
    }
    return finishSub(&sub, items, lastItem);
}

// Builds a sub-record whose payload is a row of complete element records, where a pattern holds
// bare geometry bodies.
uint8_t* stiOutlinesWrite(CDudList* outlines)
{
    StiBytes sub;
    if (!outlines || !stiBytesBegin(&sub, kStiSubHeader))
        return nullptr;
    int16_t items = 0;
    uint32_t lastItem = 0;
    for (POSITION pos = outlines->GetHeadPosition(); pos;) {
        CObject* entry = outlines->GetNext(pos);
        // The item count in the header is a signed 16-bit number, so outlines beyond 32767 are
        // dropped.
        if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CPly)) || items == INT16_MAX)
            continue;
        int knots = static_cast<CPly*>(entry)->GetKnotCount();
        // One point makes no outline, and more than kStiMaxRowNeedles are not stored; such entries
        // are skipped and the rest kept.
        if (knots < 2 || knots > kStiMaxRowNeedles)
            continue;
        uint8_t* record = eblkMakeElementRecord(static_cast<CElement*>(entry), nullptr);
        if (!record)
            continue;
        uint64_t at = sub.size;
        // An element record holds its size at byte 4, unlike a geometry body, which has it at byte
        // 2.
        bool ok = stiBytesAppend(&sub, record, eblkGet32(record + 4));
        std::free(record);
        if (!ok)
            break;
        lastItem = static_cast<uint32_t>(at);
        items++;
    }
    // Null and not an empty payload, so stiSubRecWrite can fall back to a bare header where the
    // type allows one.
    if (items == 0) {
        stiBytesFree(&sub);
        return nullptr;
    }
    return finishSub(&sub, items, lastItem);
}

uint8_t* stiSubRecWrite(CStitch* s)
{
    // Makes the payload first and puts the header fields in afterwards, so the same last step
    // serves all kinds of sub-record.
    const TypeDesc* desc = s ? findType(s->GetFamily(), s->GetType()) : nullptr;
    if (!desc || desc->sub == SubNone)
        return nullptr;
    uint8_t* sub = nullptr;
    bool lettering = desc->family == STI_FAMILY_FONT;
    switch (desc->sub) {
    case SubPattern:
        sub = stiPatternWrite(patternOf(s));
        break;
    case SubOutlines:
        sub = stiOutlinesWrite(motifOf(s));
        break;
    case SubRails:
        // Zeroed, because the header fields added later combine their flag bits with what is
        // already there.
        sub = static_cast<uint8_t*>(std::calloc(1, kStiSubHeader + kStiRailEntries * kStiRailEntrySize));
        if (sub) {
            mbytesPut16(sub, kStiSubKind);
            mbytesPut32(sub + kSubAtSize, kStiSubHeader + kStiRailEntries * kStiRailEntrySize);
            mbytesPut32(sub + kSubAtHeaderSize, kStiSubHeader);
            // The size fields are in place already; this adds the entry count and the entries.
            writeRails(static_cast<CStitch_Fill_Melco*>(s), sub);
        }
        break;
    default:
        break;
    }
    // Lettering types and the types without payload keep their header values in a bare record.
    if (!sub && (lettering || desc->sub == SubBare))
        sub = stiSubNew(nullptr, 0, 0, 0);
    // Pattern and motif objects outside lettering end here when they have no payload, and their
    // record is then written without a sub-record.
    if (!sub)
        return nullptr;
    // Only sub-record places are passed on, which is what makes the null parameter block
    // acceptable to writeField.
    eachField(s, *desc, [&](void* fields, const StiParam& f) {
        if (inSub(f.at))
            writeField(fields, f, nullptr, sub);
    });
    return sub;
}

uint8_t* stiPointsWrite(CStitch* s, CStitch* owner, uint32_t* size)
{
    *size = 0;
    std::vector<double> xy;
    std::vector<uint32_t> words;
    // The size stays 0 and the result null when there are no points; appendBlock treats that as
    // failure.
    if (!s || !ownPoints(s, &xy, &words))
        return nullptr;
    StiPointsData data = {};
    // The block has one byte for the colour, so only the low eight bits are kept.
    data.colour = static_cast<uint8_t>(s->GetColor());
    CPointD entry = s->Entry().GetPoint(), exit = s->Exit().GetPoint();
    data.entryX = entry.x;
    data.entryY = entry.y;
    data.exitX = exit.x;
    data.exitY = exit.y;
    data.count = int32_t(words.size());
    data.xy = xy.data();
    data.attributes = words.data();
    // Declared outside the branch because `data` keeps a pointer into it until stiPointsBytes has
    // run. The same holds for the link below.
    std::vector<double> guides;
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Radial))) {
        CDudList* list = static_cast<CStitch_Radial*>(s)->GetGuideLines();
        for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;) {
            CObject* entryObject = list->GetNext(pos);
            if (!entryObject || !entryObject->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                continue;
            CGuideLine* guide = static_cast<CGuideLine*>(entryObject);
            // A guide line is stored as the two parameters of its ends on the source outlines, not
            // as coordinates, so it can be placed again when the outlines are known.
            guides.push_back(guide->m_dFirstParam);
            guides.push_back(guide->m_dSecondParam);
        }
        // Two numbers per guide: six values in the vector make a count of 3.
        data.guideCount = int32_t(guides.size() / 2);
        data.guides = guides.data();
    }
    StiCharLink link;
    if (owner && isLettering(owner)) {
        // Sets all three indices to -1 when no character matches. The family, type and kind are
        // then filled in regardless, since the reader needs them to make the member.
        stiCharLinkFind(s, owner, &link);
        link.family = s->GetFamily();
        link.type = s->GetType();
        link.kindWord = s->GetKind();
        data.charLink = &link;
    }
    return stiPointsBytes(&data, size);
}

uint8_t* stiPartWrite(CStitch* part, CStitch* fill, uint32_t* size)
{
    *size = 0;
    if (!part || !fill)
        return nullptr;
    std::vector<uint8_t*> bodies;
    std::vector<uint32_t> sizes;
    // Collects geometry bodies and their sizes side by side, and reports whether one was added, so
    // that a required outline can be told from an optional one.
    auto addBody = [&](CObject* outline) {
        uint8_t* body = outline && outline->IsKindOf(RUNTIME_CLASS(CElement))
                            ? eblkMakeGeometryBody(static_cast<CElement*>(outline))
                            : nullptr;
        if (body) {
            bodies.push_back(body);
            sizes.push_back(bodySizeOf(body));
        }
        return body != nullptr;
    };
    // The vector owns nothing, so each exit after a body has been added must call this.
    auto freeBodies = [&]() {
        for (uint8_t* body : bodies)
            std::free(body);
    };
    StiPartData data = {};
    std::vector<double> xy;
    std::vector<uint32_t> words;
    uint8_t* pattern = nullptr;
    // Two kinds of part have a record form: a bleeds member of the fill, and a multi-pattern part.
    // Anything else gives null, and writePoints passes over it.
    if (part->GetFamily() == STI_FAMILY_FILL && part->GetType() == STI_FILL_FILLBLEEDS &&
        part->IsKindOf(RUNTIME_CLASS(CStitch_Fill_FillBleeds))) {
        CDudList* members = fill->GetMemberList();
        if (fill->GetFamily() != STI_FAMILY_FILL || !fill->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) ||
            !members || !ownPoints(part, &xy, &words))
            return nullptr;
        CStitch_Fill* owner = static_cast<CStitch_Fill*>(fill);
        CDudList* first = owner->GetPartGuides();
        CDudList* second = owner->GetPartOutlines();
        // Member 0 is the plain fill, so the outlines of member i are entry i - 1 of the two part
        // lists: member 3 uses entry 2. A position below 1 means the head itself or an object that
        // is not a member.
        int position = members->IndexOf(part);
        if (!first || position < 1 || !addBody(first->GetAtIndex(position - 1)))
            return nullptr;
        // The second outline is optional. The body count, 1 or 2, tells the reader whether it is
        // there.
        if (second && position - 1 < second->GetCount())
            addBody(second->GetAtIndex(position - 1));
        CStitch_Fill_FillBleeds* bleeds = static_cast<CStitch_Fill_FillBleeds*>(part);
        data.type = kStiPartBleeds;
        data.colour = static_cast<uint8_t>(part->GetColor());
        data.count = int32_t(words.size());
        data.xy = xy.data();
        data.attributes = words.data();
        data.lower = bleeds->BleedsPercentA;
        data.upper = bleeds->BleedsPercentB;
        data.bleedMode = bleeds->BleedDirection;
    } else if (part->IsKindOf(RUNTIME_CLASS(CStitch_Special_MultiPattern))) {
        CStitch_Special_MultiPattern* multi = static_cast<CStitch_Special_MultiPattern*>(part);
        CDudList* outlines = multi->GetAttachedList();
        if (!multi->GetFillPattern() || !outlines)
            return nullptr;
        // All outlines of the part are stored, and those without a geometry body are left out;
        // with none at all the part is not written.
        for (POSITION pos = outlines->GetHeadPosition(); pos;)
            addBody(outlines->GetNext(pos));
        if (bodies.empty())
            return nullptr;
        pattern = stiPatternWrite(multi->GetFillPattern());
        if (!pattern) {
            freeBodies();
            return nullptr;
        }
        data.type = kStiPartMultiPattern;
        // The colour is the fill's, with bit 0x40 borrowed for the part's stitch length flag. The
        // bit is cleared first, so colour 5 gives 0x45 with the flag and 5 without it.
        data.colour = static_cast<uint8_t>((fill->GetColor() & 0xFF & ~0x40u) |
                                           (part->GetStitchLengthFlag() ? 0x40 : 0));
        data.pattern = pattern;
        data.patternSize = eblkGet32(pattern + kSubAtSize);
    } else {
        return nullptr;
    }
    data.bodyCount = int(bodies.size());
    data.bodies = bodies.data();
    data.bodySizes = sizes.data();
    // The view in `data` points at the bodies and the pattern, so they are freed only after this
    // call.
    uint8_t* record = stiPartBytes(&data, size);
    freeBodies();
    std::free(pattern);
    return record;
}

uint8_t* stiRecWrite(CObject* object, CDudList* elements)
{
    // Null is returned only for an object that is no stitch, or when even the placeholder finds no
    // memory.
    CStitch* s = asStitch(object);
    if (!s)
        return nullptr;
    uint64_t slack;
    // Worked out before anything else, as both the full record and the placeholder need the links.
    std::vector<int16_t> links = sourcePositions(s, elements, &slack);

    StiBytes record;
    uint8_t* params = nullptr;
    uint8_t* sub = nullptr;
    bool ok = stiBytesBegin(&record, kEblkStitchHeader);
    if (ok) {
        uint8_t* h = record.data;
        mbytesPut16(h, kEblkStitchKind);
        mbytesPut16(h + kStiAtFlags, s->GetFlags());
        mbytesPut16(h + kStiAtKindWord, s->GetKind());
        mbytesPut32(h + kStiAtFamily, s->GetFamily());
        // Agrees with findType, which gives type 1036 the parameters of the two-line radial.
        mbytesPut32(h + kStiAtType, s->GetType() == 1036 ? STI_RADIAL_2LINES : s->GetType());
        h[kStiAtLayer] = static_cast<uint8_t>(s->GetLayer());
        params = stiParamsWrite(s);
        // The areas follow the header in a fixed order: parameters, sub-record, points, extra
        // links. Their sizes in the header are what tells them apart.
        ok = params && stiBytesAppend(&record, params, kStiParamsSize);
    }
    if (ok) {
        // The header is addressed through record.data after every append, since growing the buffer
        // may move it and leave an older pointer behind.
        mbytesPut32(record.data + kStiAtParamsSize, kStiParamsSize);
        sub = stiSubRecWrite(s);
        // A missing sub-record is no error; its size in the header then stays 0.
        if (sub) {
            uint32_t subSize = eblkGet32(sub + kSubAtSize);
            ok = stiBytesAppend(&record, sub, subSize);
            if (ok)
                mbytesPut32(record.data + kStiAtSubSize, subSize);
        }
    }
    ok = ok && writePoints(s, &record);
    // The extra links start where the points end. The position is taken before the room for them
    // is added.
    uint64_t linksAt = record.size;
    ok = ok && stiBytesAppend(&record, nullptr, slack);
    std::free(params);
    std::free(sub);
    if (!ok) {
        // An object that cannot be stored still takes its turn in the file as a placeholder with
        // its links, so the objects after it are not disturbed.
        stiBytesFree(&record);
        return placeholder(links);
    }
    // No more appends follow, so this pointer stays good to the end.
    uint8_t* h = record.data;
    mbytesPut32(h + kStiAtSize, record.size);
    mbytesPut16(h + kStiAtLinkCount, int64_t(links.size()));
    for (int i = 0; i < kEblkLinkSlots; i++)
        mbytesPut16(h + kStiAtLinks + 2 * i, i < int(links.size()) ? links[i] : -1);
    // Fits within the reserved room, as there cannot be more positions than attached entries.
    for (size_t i = kEblkLinkSlots; i < links.size(); i++)
        mbytesPut16(h + linksAt + 2 * (i - kEblkLinkSlots), links[i]);
    mbytesPut32(h + kStiAtParamsAt, kEblkStitchHeader);
    if (eblkGet32(h + kStiAtSubSize))
        mbytesPut32(h + kStiAtSubAt, kEblkStitchHeader);
    if (eblkGet32(h + kStiAtPointsCount))
        mbytesPut32(h + kStiAtPointsAt, kEblkStitchHeader);
    return record.data;
}

// ---- Readers ----

CFillPattern* stiPatternRead(const uint8_t* sub, uint64_t available)
{
    uint64_t guidesAt, guidesEnd;
    int guideCount;
    // Reads the needle rows and reports where the guide bodies begin and end; null means the
    // sub-record is not a usable pattern.
    PatternRecord* lines = stiPatternReadRows(sub, available, &guidesAt, &guidesEnd, &guideCount);
    if (!lines)
        return nullptr;
    CFillPattern* pattern = new CFillPattern;
    pattern->SetNeedleLines(lines);
    // The record's lengths are ten times those of the pattern object: a row pitch of 25 becomes a
    // spacing of 2.5, and 40 such rows give a height of 100.
    pattern->m_dSpacing = lines->rowPitch / 10.0;
    pattern->m_dWidth = lines->width / 10.0;
    pattern->m_dHeight = lines->rowCount * pattern->m_dSpacing;
    char name[256];
    // The stored name need not end in a zero, so 255 characters are copied and the end is put in
    // by hand.
    std::memcpy(name, lines->name, 255);
    name[255] = 0;
    pattern->SetName(name);
    CDudList* guides = nullptr;
    for (int i = 0; i < guideCount && guidesEnd - guidesAt >= 6; i++) {
        const uint8_t* body = sub + guidesAt;
        int type = eblkGet16(body);
        uint32_t size = bodySizeOf(body);
        // Each kind of body has a least size, its own header. An unknown kind needs only its type
        // and size, so that it can be stepped over.
        uint32_t least = type == kEblkPathBody       ? kEblkPathHeader
                         : type == kEblkCompoundBody ? kEblkCompoundHeader
                                                     : 6;
        // A size below the least or beyond the end leaves no way to find the next body. The guides
        // read so far are kept. The check also guarantees that the loop moves on by at least six
        // bytes.
        if (size < least || size > guidesEnd - guidesAt)
            break;
        CElement* element = readOutlineBody(body, size);
        // A body that cannot be read is skipped on the strength of its size, and the next one is
        // tried.
        if (element) {
            if (!guides)
                guides = new CDudList;
            guides->AddTail(element);
        }
        guidesAt += size;
    }
    // Stays null when there were no guides, so an empty list is not made.
    pattern->SetElements(guides);
    return pattern;
}

CDudList* stiOutlinesRead(const uint8_t* sub, uint64_t available)
{
    uint64_t at, end;
    int items;
    // Sets the limits of the item area and the stored number of items.
    if (!stiOutlinesArea(sub, available, &at, &end, &items))
        return nullptr;
    CDudList* list = nullptr;
    for (int i = 0; i < items && end - at >= 8; i++) {
        uint32_t size = eblkGet32(sub + at + 4);
        // Eight bytes cover the kind, the body type and the size. A smaller size would stall the
        // loop or place the next record inside this one.
        if (size < 8 || size > end - at)
            break;
        uint8_t* record = const_cast<uint8_t*>(sub + at);
        // Motif outlines are paths, so records of another kind are stepped over by their size.
        if (eblkGet16(record) == kEblkElementKind && eblkGet16(record + 2) == kEblkPathBody) {
            RecordLinks* links = eblkParseElementRecord(record, size);
            if (links && links->object) {
                if (!list)
                    list = new CDudList;
                list->AddTail(links->object);
            }
            // Frees the wrapper with the link indices; the element has gone into the list and
            // lives on.
            eblkFreeRecordLinks(links);
        }
        at += size;
    }
    return list;
}

uint8_t* stiPatternForFile(CObject* object, uint32_t* size)
{
    *size = 0;
    // The object arrives under its base class, so the class is tested before the cast. The size is
    // 0 whenever the result is null.
    if (!object || !object->IsKindOf(RUNTIME_CLASS(CFillPattern)))
        return nullptr;
    uint8_t* sub = stiPatternWrite(static_cast<CFillPattern*>(object));
    if (sub)
        *size = eblkGet32(sub + kSubAtSize);
    return sub;
}

CFillPattern* stiPatternFromBuffer(const uint8_t* buffer, uint64_t size)
{
    // There must be at least one byte after the header, the kind must match, and the buffer must
    // hold all that the sub-record claims. The size field is read only after the length has been
    // tested.
    if (!buffer || size <= kStiSubHeader || eblkGet16(buffer) != kStiSubKind ||
        size < eblkGet32(buffer + kSubAtSize))
        return nullptr;
    return stiPatternRead(buffer, size);
}

int stiPointsRead(CStitch* s, const uint8_t* block, uint64_t available, const StiRecView* record)
{
    // The presence of a group decides where the points go: into the object itself, or into a new
    // member made for this block. stiRecRead therefore makes the group before any block is read.
    bool grouped = s->GetMemberGroup() != nullptr;
    // Cleared before the check, so that a bad block leaves the object with no points and
    // readBlocks can see it. An object with a group holds none of its own in any case.
    s->CPly::SetKnots(0, nullptr);
    s->SetAttributes(nullptr, 0);
    StiPointsView view;
    if (!stiPointsCheck(block, available, &view))
        return -1;
    bool lettering = s->GetFamily() == STI_FAMILY_FONT;
    CDudList* members = s->GetMemberList();
    // Tells whether this block gives the first member, in which case the group object takes its
    // entry, exit and colour.
    bool first = !members || members->IsEmpty();
    if (!grouped || first) {
        setEnds(s, view);
    } else if (!lettering) {
        // A motif sews from the first member's entry to the last member's exit. Its own colour is
        // not stored apart from its members': it takes the last block's, the colour it ends in.
        s->Exit().SetPoint(CPointD(view.exitX, view.exitY));
        s->SetColor(view.colour);
    }
    if (!grouped) {
        takePoints(s, view.points, view.count, view.leadRun);
        // Both the family and the class are asked, as the guide lines are set through the radial
        // class.
        if (s->GetFamily() == STI_FAMILY_RADIAL && s->IsKindOf(RUNTIME_CLASS(CStitch_Radial))) {
            CDudList* guides = nullptr;
            for (int i = 0; i < view.guideCount; i++) {
                // Two ends, which the pass after the parse puts on the source outlines.
                CGuideLine* guide = new CGuideLine(CPointD(0, 0), CPointD(0, 0));
                // Eight bytes per guide, two floats: guide 2 begins at byte 16.
                guide->m_dFirstParam = eblkGetFloat(view.guides + 8 * i);
                guide->m_dSecondParam = eblkGetFloat(view.guides + 8 * i + 4);
                if (!guides)
                    guides = new CDudList;
                guides->AddTail(guide);
            }
            static_cast<CStitch_Radial*>(s)->SetGuideLines(guides);
        }
        return 0;
    }
    CStitch* member = nullptr;
    if (lettering) {
        // A lettering member cannot be made without its character link, the record's parameter
        // block and the description of the lettering. This is why such blocks can be read only
        // from within stiRecRead.
        if (!view.charLink || !record || !gReading)
            return -1;
        StiCharLink link;
        stiCharLinkRead(view.charLink, &link);
        member = newLetteringMember(s, *gReading->desc, link, record->params, gReading->version);
        if (!member)
            return -1;
        // Manual members get the normal type whatever the link says, because findType would have
        // made every unknown one a jump.
        member->SetCodes(link.family, link.family == STI_FAMILY_MANUAL ? STI_MANUAL_NORMAL : link.type);
        // Combined with an OR and not replaced, so that the border bit set by applyBorder stays.
        member->SetKind(member->GetKind() | link.kindWord);
        member->SetStitchLengthFlag(s->GetStitchLengthFlag());
        member->SetEndMode(s->GetEndMode());
        // A new object may get the address of one that was deleted after being entered, and the
        // old entry would then be found in its place.
        forgetIndices(member);
        // Manual members belong to no single outline, and stiCharLinkFind gives them no indices,
        // so there would be nothing to bind.
        if (link.family != STI_FAMILY_MANUAL)
            gMemberIndices.push_back(MemberIndices{member, link.character, link.piece, link.outline});
    } else {
        // The members of a motif are plain stitch objects, one per colour, as its generation makes
        // them.
        member = new CStitch;
    }
    setEnds(member, view);
    takePoints(member, view.points, view.count, view.leadRun);
    // The member starts without sources. For lettering, they are attached by
    // eblkBindLetteringStitches when the characters are known.
    member->DeleteAttachedList();
    s->GetMemberGroup()->AddMember(member);
    return 0;
}

int stiPartRead(CStitch* fill, const uint8_t* record, uint64_t available)
{
    StiPartView view;
    // The result is -1 for anything unsuitable, and up to the point where the part has been read
    // whole the fill is left unchanged.
    if (!fill || fill->GetFamily() != STI_FAMILY_FILL || !fill->IsKindOf(RUNTIME_CLASS(CStitch_Fill)) ||
        !stiPartCheck(record, available, &view))
        return -1;
    CStitch_Fill* owner = static_cast<CStitch_Fill*>(fill);
    // The element bodies back to back from their offset; all must read.
    CDudList* outlines = new CDudList;
    // Both values move on together in the loop, so `left` is the number of bytes from `body` to
    // the end of the area.
    const uint8_t* body = view.bodies;
    uint64_t left = view.bodiesBytes;
    // A bleeds part uses one or two outlines, and further bodies are ignored. A multi-pattern part
    // needs all of its bodies.
    int wanted = view.type == kStiPartBleeds ? (view.bodyCount > 1 ? 2 : 1) : view.bodyCount;
    for (int i = 0; i < wanted; i++) {
        // Six bytes must remain before the size can be read, and that size must fit in what is
        // left.
        CElement* element =
            left >= 6 && bodySizeOf(body) <= left ? readOutlineBody(body, bodySizeOf(body)) : nullptr;
        // One unreadable outline spoils the part, since the outlines are told apart by their
        // position. The elements are deleted with the list, as nobody else holds them yet.
        if (!element) {
            outlines->DeleteAll();
            delete outlines;
            return -1;
        }
        element->DeleteAttachedList();
        outlines->AddTail(element);
        left -= bodySizeOf(body);
        body += bodySizeOf(body);
    }
    if (view.type == kStiPartMultiPattern) {
        CFillPattern* pattern = stiPatternRead(view.pattern, view.patternBytes);
        if (!pattern) {
            outlines->DeleteAll();
            delete outlines;
            return -1;
        }
        CStitch_Special_MultiPattern* part = new CStitch_Special_MultiPattern;
        // Bit 0x40 of the colour byte is the stitch length flag that stiPartWrite put there, not
        // part of the colour.
        part->SetStitchLengthFlag((view.colour & 0x40) != 0);
        part->DeleteAttachedList();
        // The list passes to the part here, so it is not deleted on this path.
        part->SetAttachedList(outlines);
        part->SetFillPattern(pattern);
        CDudList* parts = owner->GetMultiPatterns();
        if (!parts) {
            parts = new CDudList;
            owner->SetMultiPatterns(parts);
        }
        parts->AddTail(part);
        // For now the fill is the owner. If it turns out to have a member group, readBlocks moves
        // the part to the first member and sets the owner anew.
        part->SetOwner(owner);
        return 0;
    }
    // A fill-bleeds member with its percentages held to a usable range.
    int lower = int(stiSlotGet(view.params, 67));
    // The limits are settled in two steps. A lower value of 120 becomes 70, and a negative one 0;
    // an upper value outside 0 to 100 becomes 100. If the pair is then not rising, as with 80 and
    // 60, both are replaced by 30 and 100.
    int upper = int(stiSlotGet(view.params, 69));
    if (lower < 0)
        lower = 0;
    else if (lower >= 100)
        lower = 70;
    if (upper < 0 || upper > 100)
        upper = 100;
    if (upper <= lower) {
        lower = 30;
        upper = 100;
    }
    CStitch_Fill_FillBleeds* member = new CStitch_Fill_FillBleeds;
    member->SetColor(view.colour);
    member->BleedDirection = stiBleedMode(stiParamsFlags(view.params));
    member->BleedsPercentA = lower;
    member->BleedsPercentB = upper;
    // Part records have no leading run, hence the 0.
    takePoints(member, view.points, view.pointCount, 0);
    // Happens at the first bleeds part only. It needs the fill's own points to have been read
    // already, which the order in writePoints provides.
    if (!owner->GetMemberGroup()) {
        // The fill's own points move to a copy of it, without its lists, that becomes the first
        // member.
        CStitch_Fill* head = static_cast<CStitch_Fill*>(owner->Clone(nullptr));
        // The parts and their outlines stay with the fill, so the copy must not hold on to lists
        // that belong to the original.
        head->SetMultiPatterns(nullptr);
        head->SetPartLists(nullptr, nullptr);
        head->DeleteAttachedList();
        owner->NewMemberGroup()->AddMember(head);
        // Only after the copy has been made, which carries the points away; from here on the fill
        // has points in its members alone.
        owner->CPly::SetKnots(0, nullptr);
        owner->SetAttributes(nullptr, 0);
    }
    // The head is member 0 by now, so this part gets the position that matches the entries added
    // to the part lists below.
    owner->GetMemberGroup()->AddMember(member);
    CDudList* first = owner->GetPartGuides();
    CDudList* second = owner->GetPartOutlines();
    // Taken out of the temporary list one by one, so that deleting the list leaves the elements
    // alive.
    CElement* one = static_cast<CElement*>(outlines->RemoveHead());
    CElement* two = outlines->IsEmpty() ? nullptr : static_cast<CElement*>(outlines->RemoveHead());
    delete outlines;
    if (!first)
        first = new CDudList;
    first->AddTail(one);
    if (two) {
        if (!second)
            second = new CDudList;
        second->AddTail(two);
    }
    // Existing lists were extended in place and are handed back together with any that were new.
    owner->SetPartLists(first, second);
    return 0;
}

CStitch* stiRecRead(const uint8_t* record, uint64_t available)
{
    StiRecView view;
    // Fills the view with pointers into the record; all further reading goes through it, so the
    // bytes must stay in place until this function returns.
    if (!stiRecCheck(record, available, &view))
        return nullptr;
    int version = eblkGetReadVersion(nullptr);
    const TypeDesc* desc = findTypeForRead(view.family, view.type, version);
    // Refused before an object is made: an unknown type, or one whose sub-record is required and
    // missing.
    if (!desc || (desc->subRequired && !view.sub))
        return nullptr;
    CStitch* s = desc->make();
    Source src = {view.params, view.sub};
    // Defaults come before the fields, so that stored values replace them and missing ones leave
    // them.
    if (desc->bordered)
        setBorderDefaults(s, desc->type);
    // A starting value in the same sense: it holds unless a recorded field brings another.
    if (desc->type == STI_SPECIAL_GRADUAL)
        static_cast<CStitch_Special_Gradual*>(s)->GradientDirection = 2;
    eachField(s, *desc, [&](void* fields, const StiParam& f) { readField(fields, f, src, version); });
    if (desc->sub == SubRails && view.sub)
        readRails(static_cast<CStitch_Fill_Melco*>(s), view.sub, view.subSize);
    // Must come before the pattern and the motif are set, as those setters choose by the type
    // code. The codes come from the description, not the header, so an object from an older block
    // gets its current family.
    s->SetCodes(desc->family, desc->type);
    if (desc->sub == SubPattern)
        setPattern(s, view.sub ? stiPatternRead(view.sub, view.subSize) : nullptr);
    if (desc->sub == SubOutlines) {
        // A missing sub-record sets a null list. Motif lettering may go on without outlines, while
        // the two plain motif types are discarded just below.
        setMotif(s, view.sub ? stiOutlinesRead(view.sub, view.subSize) : nullptr);
        if (desc->subRequired && !motifOf(s)) {
            deleteStitch(s);
            return nullptr;
        }
    }
    if (desc->family == STI_FAMILY_FONT) {
        // Lettering needs its group before the points are read, even for a single block, because
        // stiPointsRead looks at the group to decide whether to make members.
        CEleGroup* group = s->GetMemberGroup() ? s->GetMemberGroup() : s->NewMemberGroup();
        group->SetFlags(group->GetFlags() | 0x0100);
    }
    uint32_t flags = stiParamsFlags(view.params);
    s->SetStitchLengthFlag(flags & 0x1);
    // Bit 0x4 is asked first and gives mode 2 even if 0x2 is set as well.
    s->SetEndMode(flags & 0x4 ? 2 : flags & 0x2 ? 1 : 0);
    s->SetFlags(view.flags);
    s->SetKind(view.kindWord);
    s->SetLayer(view.layer);
    s->DeleteAttachedList();
    // A motif with one points block keeps the points itself. With three blocks it gets a group and
    // three members.
    if ((desc->type == STI_FILL_MOTIF || desc->type == STI_LINE_MOTIF) && view.pointsCount > 1)
        s->NewMemberGroup();

    // Lives on the stack of this call, so gReading must be put back before the function returns.
    // Saving the outer value keeps a read that is already under way intact.
    ReadState state = {&view, desc, version};
    const ReadState* outer = gReading;
    gReading = &state;
    bool kept = readBlocks(s, record, view);
    gReading = outer;
    // The caller gets either a complete object or null; a half-read one is deleted here.
    if (!kept) {
        deleteStitch(s);
        return nullptr;
    }
    // Only a frame move of an older file is brought into the current form: one in that form keeps
    // its two points and its entry and exit.
    if (desc->type == STI_SPECIAL_FRAMEMOVE && static_cast<CStitch_Special_FrmMv*>(s)->IsOldForm())
        static_cast<CStitch_Special_FrmMv*>(s)->FromOldForm();
    return s;
}

RecordLinks* eblkParseStitchRecord(uint8_t* record, uint64_t available)
{
    // Null is kept for bytes that are not a stitch record. A proper record without a usable object
    // gives an empty link collection instead, so the caller can count it and go on.
    if (!record || available < kEblkStitchHeader || eblkGet16(record) != kEblkStitchKind)
        return nullptr;
    // The stored size must cover the header and stay within the bytes at hand; from here on it is
    // the limit for all reading.
    uint32_t size = eblkGet32(record + kStiAtSize);
    if (size < kEblkStitchHeader || size > available)
        return nullptr;
    CStitch* s = stiRecRead(record, size);
    StiRecView view;
    std::memset(&view, 0, sizeof(view));
    // Placeholders still name their links, which the parser then ignores for want of an object.
    view.links = record + kStiAtLinks;
    // Checked a second time because stiRecRead keeps its view to itself, and the links have to be
    // taken from one.
    if (s && stiRecCheck(record, size, &view)) {
        RecordLinks* links = linksOf(s, view);
        if (links)
            return links;
    }
    if (s) {
        // Without memory for the links the object cannot be placed.
        deleteStitch(s);
    }
    // Reached for placeholders, for records whose object was discarded, and when the links found
    // no memory.
    return eblkNewRecordLinks(nullptr, 0);
}

// ---- Lettering members and their sources ----

int stiSourcesMatch(CDudList* memberSources, CDudList* pieceOutlines, int* position)
{
    *position = -1;
    // Empty lists match nothing; otherwise two empty lists would count as equal.
    if (!memberSources || !pieceOutlines || memberSources->IsEmpty() || pieceOutlines->IsEmpty())
        return 0;
    // Fewer sources than outlines means the member was made from one outline of the piece. If its
    // first source is the third of three outlines, the position is 2.
    if (memberSources->GetCount() < pieceOutlines->GetCount()) {
        int index = pieceOutlines->IndexOf(memberSources->GetHead());
        if (index < 0)
            return 0;
        *position = index;
        return 1;
    }
    // Otherwise the member stands for the whole piece: the lists are compared pair by pair, by
    // object identity and in order, and the position stays -1. Sources beyond the last outline are
    // not compared.
    POSITION a = memberSources->GetHeadPosition(), b = pieceOutlines->GetHeadPosition();
    while (a && b)
        if (memberSources->GetNext(a) != pieceOutlines->GetNext(b))
            return 0;
    return 1;
}

void stiCharLinkFind(CStitch* member, CStitch* owner, StiCharLink* link)
{
    // All three start at -1, meaning not found, so every early return leaves a defined link.
    link->character = link->piece = link->outline = -1;
    CDudList* sources = member ? member->GetAttachedList() : nullptr;
    CDudList* ownerSources = owner ? owner->GetAttachedList() : nullptr;
    // Manual members are not traced to an outline, and without sources on both sides there is
    // nothing to compare.
    if (!member || member->GetFamily() == STI_FAMILY_MANUAL || !sources || sources->IsEmpty() ||
        !ownerSources || ownerSources->IsEmpty())
        return;
    // The character group has to be the first source of the lettering; eblkBindLetteringStitches
    // looks for it in the same place.
    CObject* head = ownerSources->GetHead();
    if (!head || !head->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
        return;
    // This list is made for the caller and is deleted on every way out below. The characters in it
    // belong to the group and stay.
    CDudList* chars = static_cast<CEleCharGrp*>(head)->GetCharacters();
    int c = 0;
    // The counter rises for every entry, groups or not, so that it equals the index GetAtIndex
    // takes when the file is read again. The piece counter works the same way.
    for (POSITION pos = chars ? chars->GetHeadPosition() : nullptr; pos; c++) {
        CObject* entry = chars->GetNext(pos);
        CDudList* pieces = entry && entry->IsKindOf(RUNTIME_CLASS(CEleGroup))
                               ? static_cast<CEleGroup*>(entry)->GetMemberList()
                               : nullptr;
        int p = 0;
        for (POSITION at = pieces ? pieces->GetHeadPosition() : nullptr; at; p++) {
            CObject* piece = pieces->GetNext(at);
            CDudList* outlines = piece && piece->IsKindOf(RUNTIME_CLASS(CEleGroup))
                                     ? static_cast<CEleGroup*>(piece)->GetMemberList()
                                     : nullptr;
            int o;
            // The first match ends the search, so if two pieces share outlines the earlier one is
            // stored.
            if (outlines && !outlines->IsEmpty() && stiSourcesMatch(sources, outlines, &o)) {
                link->character = int16_t(c);
                link->piece = int16_t(p);
                link->outline = int16_t(o);
                // Deleted here too, as the return leaves both loops at once.
                delete chars;
                return;
            }
        }
    }
    delete chars;
}

int eblkBindLetteringStitches(CStitch* s)
{
    // Gives members their source outlines again from the indices kept during the parse. The
    // lettering's own sources must be attached first, because the character group is reached
    // through them.
    CDudList* members = s ? s->GetMemberList() : nullptr;
    if (!members || members->IsEmpty())
        return -1;
    CDudList* attached = s->GetAttachedList();
    CObject* head = attached && !attached->IsEmpty() ? attached->GetHead() : nullptr;
    CDudList* chars = head && head->IsKindOf(RUNTIME_CLASS(CEleCharGrp))
                          ? static_cast<CEleCharGrp*>(head)->GetCharacters()
                          : nullptr;
    for (POSITION pos = members->GetHeadPosition(); pos;) {
        CStitch* m = asStitch(members->GetNext(pos));
        // Members without an entry, such as manual ones, are left as they are.
        const MemberIndices* indices = m ? indicesOf(m) : nullptr;
        if (!indices)
            continue;
        // Copied because forgetIndices erases the entry that the pointer leads to.
        MemberIndices at = *indices;
        forgetIndices(m);
        m->DeleteAttachedList();
        // Tested only after the entry has been removed, so that a lettering without characters
        // leaves no entries behind. An index out of range leaves the member without sources.
        if (!chars || at.character < 0 || at.character >= chars->GetCount())
            continue;
        CObject* character = chars->GetAtIndex(at.character);
        CDudList* pieces = character && character->IsKindOf(RUNTIME_CLASS(CEleGroup))
                               ? static_cast<CEleGroup*>(character)->GetMemberList()
                               : nullptr;
        if (!pieces || at.piece < 0 || at.piece >= pieces->GetCount())
            continue;
        CObject* piece = pieces->GetAtIndex(at.piece);
        CDudList* outlines = piece && piece->IsKindOf(RUNTIME_CLASS(CEleGroup))
                                 ? static_cast<CEleGroup*>(piece)->GetMemberList()
                                 : nullptr;
        if (!outlines || outlines->IsEmpty())
            continue;
        // A negative outline index stands for the whole piece, as stiSourcesMatch reports it, so
        // all outlines are attached in their order.
        if (at.outline < 0) {
            for (POSITION o = outlines->GetHeadPosition(); o;)
                m->AttachObject(outlines->GetNext(o));
        } else if (at.outline < outlines->GetCount()) {
            // A single outline is linked both ways: the member knows its source, and the element
            // lists the member. stiRecUnlinkMembers removes these back links again.
            CObject* outline = outlines->GetAtIndex(at.outline);
            m->AttachObject(outline);
            if (outline->IsKindOf(RUNTIME_CLASS(CElement)))
                static_cast<CElement*>(outline)->AttachObject(m);
        }
    }
    // The result is -1 when there was no character group to bind to. The members have had their
    // entries removed even so.
    if (!chars || chars->IsEmpty()) {
        delete chars;
        return -1;
    }
    delete chars;
    return 0;
}

void stiRecAfterParse(CDudList* stitches)
{
    // Runs once for the whole list after the parse, since guide lines and lettering members both
    // depend on sources that are attached by then.
    for (POSITION pos = stitches ? stitches->GetHeadPosition() : nullptr; pos;) {
        CStitch* s = asStitch(stitches->GetNext(pos));
        if (!s)
            continue;
        // Bit 0x4000 of the kind word is worked out anew from the points, so a stored bit that
        // disagrees with them is put right in either direction.
        s->SetKind(s->EndsWithTrim() ? s->GetKind() | 0x4000 : s->GetKind() & ~0x4000);
        // Without sources there is nothing to place guide lines on or to bind letters to.
        if (!s->GetAttachedList())
            continue;
        if (s->GetFamily() == STI_FAMILY_RADIAL)
            s->UpdateGuideLines();
        else if (s->GetFamily() == STI_FAMILY_FONT)
            eblkBindLetteringStitches(s);
    }
    // Entries still here belong to members that were not bound. Their pointers may outlive the
    // objects, so none is kept for the next file.
    gMemberIndices.clear();
}

void stiRecUnlinkMembers(CDudList* stitches)
{
    // Undoes the links between group members and their sources from both sides, so that no element
    // is left pointing at a member.
    for (POSITION pos = stitches ? stitches->GetHeadPosition() : nullptr; pos;) {
        CStitch* s = asStitch(stitches->GetNext(pos));
        CDudList* members = s ? s->GetMemberList() : nullptr;
        for (POSITION at = members ? members->GetHeadPosition() : nullptr; at;) {
            CStitch* m = asStitch(members->GetNext(at));
            CDudList* sources = m ? m->GetAttachedList() : nullptr;
            for (POSITION k = sources ? sources->GetHeadPosition() : nullptr; k;) {
                // Only elements keep a list of attached objects; other sources have no way back to
                // the member.
                CObject* source = sources->GetNext(k);
                CDudList* back = source && source->IsKindOf(RUNTIME_CLASS(CElement))
                                     ? static_cast<CElement*>(source)->GetAttachedList()
                                     : nullptr;
                // Repeats until nothing is removed, because a member may be in the list more than
                // once.
                if (back)
                    while (back->RemoveElement(m))
                        ;
            }
            // After the loop, not before it, as the loop walks the very list that is dropped here.
            if (m)
                m->DeleteAttachedList();
        }
    }
}

void stiRecRegister()
{
    // The values are taken by position, so their order must follow the members of EblkStitchSide:
    // write, parse, after the parse, unlink. Until this has been called, the element block code
    // has no stitch functions from here.
    EblkStitchSide side = {stiRecWrite, eblkParseStitchRecord, stiRecAfterParse, stiRecUnlinkMembers};
    eblkSetStitchSide(&side);
}
