/*
 * Converts stitch values between an element record's integers and the engine's StitchParams, in
 * both directions. recToParams asks recObjectKinds for the object kinds, fills each parameter set
 * from defaults and the design, then has a helper for the record type write the record's values
 * over them; recFromParams goes back through recSatU16 and spacingValue. Row spacing is halved on
 * the way in and doubled on the way out. The colour marks share one variable, lastColour, so a new
 * series of recMarkColour calls depends on recSetLastColour having reset it.
 */
#include "artwork/outline/recparams.h"

#include "engine/records/params.h"

#include <cmath>
#include <cstring>

namespace
{

int lastColour = -1;

float tenths(uint16_t v)
{
    return static_cast<float>(v) / 10.0f;
}

float limit(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A stitch length from the record: limited to the parameters' maximum, then their minimum.
float limitedLength(uint16_t v, const StitchParams* p)
{
    // The minimum is applied last, so it wins if the two limits cross.
    float len = tenths(v);
    if (len > p->maxStitchLength)
        len = p->maxStitchLength;
    if (len < p->minStitchLength)
        len = p->minStitchLength;
    return len;
}

void startParams(StitchParams* p, DesignRecord* design, int kind)
{
    // The design's record replaces the defaults whole, not field by field, so the defaults survive
    // only without a design or when it has nothing for this kind.
    paramsInit(p);
    if (StitchParams* fromDesign = design ? designParamsForType(design, kind) : nullptr)
        std::memcpy(p, fromDesign, sizeof(*p));
}

// End flag, column flag, mode word, stitch length, maximum and row spacing of a column record.
void columnToParams(const OutlineRecord* r, StitchParams* p)
{
    p->reserved4 = r->flags & kRecEndFlag;
    p->extraOption1 = (r->flags & kRecNoColumnFlag) ? 0 : 1;
    p->extraFlag = (r->flags & kRecModeTwo) ? 2 : 0;
    // Limited before maxStitchLength is overwritten below, so the bounds are those of the defaults
    // or the design, not the record's own maximum.
    p->stitchLength = limitedLength(r->stitchLength, p);
    p->maxStitchLength = tenths(r->column.maximum);
    // With a length of 80 and a maximum of 60, both end at 80. The second length is cut to this
    // final maximum, so the raise has to come first.
    if (p->maxStitchLength < p->stitchLength)
        p->maxStitchLength = p->stitchLength;
    if (p->runStitchLength > p->maxStitchLength)
        p->runStitchLength = p->maxStitchLength;
    // Clamped before halving: a record value of 25 reads as 2.5 and gives 1.25, while 5 reads as
    // 0.5, is raised to 1.0 and gives 0.5.
    p->spacing = limit(tenths(r->column.spacing), 1.0f, 84.7f) / 2.0f;
    p->splitLongStitches = 1;
    p->compensation = 0.0f;
    p->extraValue3 = 0.0f;
}

// Works on secondary parameters that startParams has just filled. The maximum comes from the
// column's own field, since the record holds one maximum for both layers.
void underlayToParams(const OutlineRecord* r, StitchParams* p)
{
    p->stitchLength = limitedLength(r->column.underlayLength, p);
    p->maxStitchLength = tenths(r->column.maximum);
    if (p->maxStitchLength < p->stitchLength)
        p->maxStitchLength = p->stitchLength;
    if (p->runStitchLength > p->maxStitchLength)
        p->runStitchLength = p->maxStitchLength;
    p->spacing = limit(tenths(r->column.underlaySpacing), 2.6f, 84.7f) / 2.0f;
    // Kept as the missing share: 95 percent gives 0.05 and 40 percent gives 0.6; a stored 0 is
    // treated as 40.
    int percent = r->column.underlayPercent;
    percent = percent < 40 ? 40 : (percent > 95 ? 95 : percent);
    p->extraValue1 = 1.0f - static_cast<float>(percent) / 100.0f;
    p->splitLongStitches = 1;
}

void fillToParams(const OutlineRecord* r, StitchParams* p)
{
    p->reserved4 = r->flags & kRecEndFlag;
    p->extraFlag = (r->flags & kRecModeTwo) ? 2 : 0;
    p->stitchLength = limitedLength(r->stitchLength, p);
    p->spacing = limit(tenths(r->fill.spacing), 1.0f, 84.7f) / 2.0f;
    p->extraOption1 = r->fill.angle;
    p->mode = static_cast<int32_t>(r->fill.pattern);
    p->extraOption2 = r->fill.patternLength;
    p->extraOption3 = r->flags;
    p->compensation = 0.0f;
    p->extraValue3 = 0.0f;
    p->splitLongStitches = 0;
}

// Undoes the halving: 1.25 becomes 25. The limits match the reading side (10 or 26 below, 847 for
// 84.7 above), so written values read back without being clamped.
uint16_t spacingValue(float spacing, int lo)
{
    const uint16_t v = recSatU16(static_cast<double>(spacing) * 10.0 * 2.0);
    return v < lo ? static_cast<uint16_t>(lo) : (v > 847 ? 847 : v);
}

void setBit(uint16_t* word, uint16_t bit, bool on)
{
    *word = on ? static_cast<uint16_t>(*word | bit) : static_cast<uint16_t>(*word & ~bit);
}

} // namespace

uint16_t recSatU16(double v)
{
    // Negated so that a value that is not a number lands here too, as every ordered comparison
    // with it is false.
    if (!(v > 0.0))
        return 0;
    // Added before the range test, so the cast sees only values that fit. A record value of 1201
    // is held as about 120.0999985; times 10, it would be cut to 1200 without this.
    v += 0.001;
    return v >= 65535.0 ? 65535 : static_cast<uint16_t>(v);
}

int16_t recSatI16(double v)
{
    // Both range tests are false for such a value and casting it to an integer is undefined, so it
    // is caught first.
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(v);
}

bool recTypeIsColumn(int type)
{
    return type >= kCndColumn && type <= kCndBlockColumn;
}

bool recTypeKnown(int type)
{
    return type == kCndChain || type == kCndCurveChain || recTypeIsColumn(type) || type == kCndFill;
}

// A column with the underlay flag but an underlay kind outside 1 to 3 gets no secondary kind, so
// recToParams makes no underlay for it. An unknown type returns 0 here, and recToParams turns its
// two empty kinds into 3.
int recObjectKinds(const OutlineRecord* record, int* primary, int* secondary)
{
    int p = kRecKindNone, s = kRecKindNone;
    if (record) {
        if (record->type == kCndChain || record->type == kCndCurveChain) {
            p = (record->marks & (kRecSecondLine | kRecSecondLineB)) ? 2082 : 2034;
        } else if (recTypeIsColumn(record->type)) {
            p = (record->flags & kRecSecondColumn) ? 2022 : 2018;
            if (record->flags & kRecUnderlay) {
                switch (record->column.underlayKind) {
                case 1:
                    s = 2048;
                    break;
                case 2:
                    s = 2047;
                    break;
                case 3:
                    s = 2046;
                    break;
                default:
                    break;
                }
            }
        } else if (record->type == kCndFill) {
            p = 2042;
        }
    }
    if (primary)
        *primary = p;
    if (secondary)
        *secondary = s;
    return record ? 0 : 1;
}

int recToParams(const OutlineRecord* record, DesignRecord* design, StitchParams* primary,
                StitchParams* secondary, int* hasSecondary)
{
    if (hasSecondary)
        *hasSecondary = 0;
    if (!record)
        return 1;
    int p = 0, s = 0;
    recObjectKinds(record, &p, &s);
    if (p == kRecKindNone && s == kRecKindNone)
        return 3;
    if (primary) {
        startParams(primary, design, p);
        if (record->type == kCndChain || record->type == kCndCurveChain) {
            primary->reserved4 = record->flags & kRecEndFlag;
            primary->stitchLength = limitedLength(record->stitchLength, primary);
            primary->splitLongStitches = 1;
            primary->extraOption2 = 1;
        } else if (recTypeIsColumn(record->type)) {
            columnToParams(record, primary);
        } else {
            fillToParams(record, primary);
        }
    }
    // Independent of the block above: a caller may pass null for primary and still get the
    // underlay's parameters.
    if (recTypeIsColumn(record->type) && s != kRecKindNone && secondary) {
        startParams(secondary, design, s);
        underlayToParams(record, secondary);
        if (hasSecondary)
            *hasSecondary = 1;
    }
    return 0;
}

int recFromParams(OutlineRecord* record, const StitchParams* primary, const StitchParams* secondary)
{
    if (!record)
        return 1;
    // Nothing is written without primary parameters, not even the values of secondary.
    if (!primary)
        return 0;
    const int type = record->type;
    if (type == kCndChain || type == kCndCurveChain) {
        setBit(&record->flags, kRecEndFlag, primary->reserved4 != 0);
        record->stitchLength = recSatU16(static_cast<double>(primary->stitchLength) * 10.0);
    } else if (recTypeIsColumn(type)) {
        setBit(&record->flags, kRecEndFlag, primary->reserved4 != 0);
        setBit(&record->flags, kRecNoColumnFlag, primary->extraOption1 == 0);
        setBit(&record->flags, kRecModeTwo, primary->extraFlag > 0);
        record->stitchLength = recSatU16(static_cast<double>(primary->stitchLength) * 10.0);
        uint16_t maximum = recSatU16(static_cast<double>(primary->maxStitchLength) * 10.0);
        record->column.maximum = maximum < record->stitchLength ? record->stitchLength : maximum;
        record->column.spacing = spacingValue(primary->spacing, 10);
        // The presence of secondary parameters alone decides the flag. Without them the old
        // underlay values stay in the record but are ignored; underlayKind is left as it was in
        // both cases.
        setBit(&record->flags, kRecUnderlay, secondary != nullptr);
        if (secondary) {
            const uint16_t len = recSatU16(static_cast<double>(secondary->stitchLength) * 10.0);
            // The shared maximum is already settled here, so a longer underlay stitch is cut to
            // it, where underlayToParams would raise the maximum instead.
            record->column.underlayLength = len > record->column.maximum ? record->column.maximum : len;
            record->column.underlaySpacing = spacingValue(secondary->spacing, 26);
            // The tests below come before the cast, which is undefined for values an int cannot
            // hold.
            const double share = (1.0 - static_cast<double>(secondary->extraValue1)) * 100.0;
            int percent =
                std::isnan(share) ? 40 : (share > 95.0 ? 95 : (share < 40.0 ? 40 : static_cast<int>(share)));
            record->column.underlayPercent = static_cast<uint8_t>(percent);
        }
    } else if (type == kCndFill) {
        setBit(&record->flags, kRecEndFlag, primary->reserved4 != 0);
        setBit(&record->flags, kRecModeTwo, primary->extraFlag > 0);
        record->stitchLength = recSatU16(static_cast<double>(primary->stitchLength) * 10.0);
        record->fill.spacing = spacingValue(primary->spacing, 10);
        record->fill.angle = static_cast<uint16_t>(primary->extraOption1);
        record->fill.pattern = static_cast<uint32_t>(primary->mode);
        record->fill.patternLength = static_cast<uint16_t>(primary->extraOption2);
        record->flags = static_cast<uint16_t>(primary->extraOption3);
    }
    return 0;
}

void recInitLine(OutlineRecord* record)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof(*record));
    record->type = kCndChain;
    record->stitchLength = 1200;
}

void recInitColumn(OutlineRecord* record)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof(*record));
    record->type = kCndColumn;
    record->stitchLength = 800;
    record->column.spacing = 25;
    record->column.maximum = 1200;
    // These underlay values lie dormant: the flag word is zero, so recObjectKinds reports no
    // secondary kind until kRecUnderlay is set.
    record->column.underlayKind = 1;
    record->column.underlayPercent = 95;
    record->column.underlayLength = 800;
    record->column.underlaySpacing = 250;
}

void recInitFill(OutlineRecord* record)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof(*record));
    record->type = kCndFill;
    record->stitchLength = 800;
    record->fill.spacing = 25;
}

int recMarkFlag(const OutlineRecord* record)
{
    if (!record || !recTypeKnown(record->type))
        return 0;
    return (record->marks & kRecClosingMark) ? 1 : 0;
}

void recSetLastColour(int colour)
{
    lastColour = colour;
}

uint8_t* recFlagByte(OutlineRecord* record)
{
    return record && recTypeKnown(record->type) ? &record->marks : nullptr;
}

// An unknown type returns before the colour is remembered, so the next record is compared with the
// last known one. Starting from -1, colours 3, 3, 5 leave the mark clear, clear, set.
void recMarkColour(OutlineRecord* record, int colour)
{
    uint8_t* marks = recFlagByte(record);
    if (!marks)
        return;
    if (colour == lastColour || lastColour < 0)
        *marks = static_cast<uint8_t>(*marks & ~kRecColourChange);
    else
        *marks = static_cast<uint8_t>(*marks | kRecColourChange);
    lastColour = colour;
}

// When both records carry the mark, neither changes.
void recMoveColourMark(OutlineRecord* earlier, OutlineRecord* later)
{
    uint8_t* a = recFlagByte(earlier);
    uint8_t* b = recFlagByte(later);
    if (!a || !b)
        return;
    if ((*b & kRecColourChange) && !(*a & kRecColourChange)) {
        *b = static_cast<uint8_t>(*b & ~kRecColourChange);
        *a = static_cast<uint8_t>(*a | kRecColourChange);
    }
}
