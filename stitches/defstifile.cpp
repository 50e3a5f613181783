// Field mapping between CDefStiPara and the settings record of both layouts.
#include "stitches/defstifile.h"

#include "engine/records/fileutil.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Doubles are stored in single precision; values beyond its range become infinities (the
// conversion itself would be undefined for them).
float toFloat(double v)
{
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
        return v > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(v);
}

// Truncation toward zero into an int32: NaN gives 0, values beyond the range its nearer end.
int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// The low 16 bits of an int32.
int16_t low16(int v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(v) & 0xFFFFu));
}

uint8_t lowByte(int v)
{
    return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFFu);
}

// The adjustment choices are stored as 1 when set to 1, else 0.
uint8_t storedFlag(BYTE v)
{
    return v == 1 ? 1 : 0;
}

BYTE readFlag(int v)
{
    return v != 0 ? 1 : 0;
}

// A part's fields into its place in the record, each at its record field's width.
void packPart(const DefStiPartTable& part, const void* fields, unsigned char* record)
{
    for (int i = 0; i < part.count; i++) {
        const DefStiRow& f = part.rows[i];
        if (f.recordAt < 0)
            continue;
        const double v = defStiFieldGet(f, fields);
        unsigned char* at = record + part.recordAt + f.recordAt;
        if (f.width == kDefStiF32) {
            const float x = f.kind == kStiDouble ? toFloat(v) : static_cast<float>(static_cast<int>(v));
            memcpy(at, &x, sizeof x);
        } else if (f.width == kDefStiI16) {
            const int16_t x = low16(f.kind == kStiDouble ? truncToInt(v) : static_cast<int>(v));
            memcpy(at, &x, sizeof x);
        } else {
            *at = f.kind == kStiByte ? storedFlag(static_cast<BYTE>(v)) : lowByte(static_cast<int>(v));
        }
    }
}

// A part's fields from its place in a record of that version: stored floats become doubles rounded
// to four decimals where the row says so, a percentage stored as a float is truncated toward zero,
// the adjustment choice is set for any byte but 0. A field the version does not keep, and one read
// by a rule of its part's own, keeps its value.
void unpackPart(const DefStiPartTable& part, const unsigned char* record, int version, void* fields)
{
    for (int i = 0; i < part.count; i++) {
        const DefStiRow& f = part.rows[i];
        if (f.recordAt < 0 || version < f.fromVersion || f.rule == kDefStiRecOwn)
            continue;
        const unsigned char* at = record + part.recordAt + f.recordAt;
        double v;
        if (f.width == kDefStiF32) {
            float x;
            memcpy(&x, at, sizeof x);
            if (f.kind != kStiDouble)
                v = truncToInt(static_cast<double>(x));
            else
                v = f.rule == kDefStiRecRounded ? defStiRound4(x) : static_cast<double>(x);
        } else if (f.width == kDefStiI16) {
            int16_t x;
            memcpy(&x, at, sizeof x);
            v = x;
        } else {
            v = f.kind == kStiByte ? readFlag(*at) : *at;
        }
        defStiFieldSet(f, fields, v);
    }
}

// The older layout's fields of a part (doubles and int32 fields as the set holds them), and the
// values of its own a part takes for the fields that layout lacks.
void unpackOldPart(const DefStiPartTable& part, const DefStiOldBody& body, void* fields)
{
    const unsigned char* base = reinterpret_cast<const unsigned char*>(&body);
    for (int i = 0; i < part.count; i++) {
        const DefStiRow& f = part.rows[i];
        double v;
        if (f.oldFixed) {
            v = f.oldValue;
        } else if (f.oldAt >= 0 && f.oldKind == kStiDouble) {
            memcpy(&v, base + f.oldAt, sizeof v);
        } else if (f.oldAt >= 0) {
            int32_t x;
            memcpy(&x, base + f.oldAt, sizeof x);
            v = f.kind == kStiByte ? readFlag(x) : x;
        } else {
            continue;
        }
        defStiFieldSet(f, fields, v);
    }
}

void* partFields(const DefStiPartTable& part, const CDefStiPara& set)
{
    // The tables reach the parts of a set they may change; packing only reads them.
    return part.fields(const_cast<CDefStiPara&>(set));
}

} // namespace

DefStiRecord* defStiPackRecord(const CDefStiPara* set, long* size)
{
    *size = 0;
    if (!set || !set->IsKindOf(RUNTIME_CLASS(CDefStiPara)))
        return nullptr;
    DefStiRecord* record = static_cast<DefStiRecord*>(calloc(1, sizeof(DefStiRecord)));
    if (!record)
        return nullptr;
    for (const DefStiPartTable* part : kDefStiParts)
        packPart(*part, partFields(*part, *set), reinterpret_cast<unsigned char*>(record));
    defStiSealRecord(record);
    *size = kDefStiRecordSize;
    return record;
}

CDefStiPara* defStiUnpack(const void* buffer, long size)
{
    if (!buffer || size <= 0)
        return nullptr;
    if (defStiIsOldRecord(buffer, size)) {
        DefStiOldBody* body = defStiCheckOldRecord(buffer, size);
        if (!body)
            return nullptr;
        CDefStiPara* set = new CDefStiPara;
        defStiFromOldRecord(body, set);
        free(body);
        return set;
    }
    DefStiRecord* record = defStiCheckRecord(buffer, size);
    if (!record)
        return nullptr;
    int version = record->version;
    CDefStiPara* set = new CDefStiPara;
    for (const DefStiPartTable* part : kDefStiParts)
        unpackPart(*part, reinterpret_cast<const unsigned char*>(record), version, part->fields(*set));
    // The fill lettering's spacing bound stays above the spacing: a stored bound at or below it
    // becomes 1.0, or the spacing plus 0.2 when the spacing is 1.0 or more.
    CDefStiPara_FontFill& ff = set->FontFill;
    float bound = record->fontFill.MaxSpacing;
    if (!(bound > ff.Spacing))
        bound = 1.0 > ff.Spacing ? 1.0f : static_cast<float>(ff.Spacing + 0.2);
    ff.MaxSpacing = defStiRound4(bound);
    free(record);
    return set;
}

void defStiFromOldRecord(const DefStiOldBody* body, CDefStiPara* set)
{
    set->ResetDefaults();
    for (const DefStiPartTable* part : kDefStiParts)
        unpackOldPart(*part, *body, part->fields(*set));
    set->FontFill.MaxSpacing = set->FontFill.Spacing + 0.2;
}

int defStiSaveFile(const CDefStiPara* set, const char* path)
{
    if (!path || !*path)
        return -1;
    long size = 0;
    DefStiRecord* record = defStiPackRecord(set, &size);
    if (!record)
        return -1;
    int written = fileWriteAll(path, record, size);
    free(record);
    return written == 0 ? 0 : -1;
}

CDefStiPara* defStiLoadFile(const char* path)
{
    long size = 0;
    unsigned char* buffer = defStiReadFile(path, &size);
    if (!buffer)
        return nullptr;
    CDefStiPara* set = nullptr;
    if (defStiIsOldRecord(buffer, size)) {
        DefStiOldBody* body = defStiCheckOldRecord(buffer, size);
        if (body) {
            set = new CDefStiPara;
            defStiFromOldRecord(body, set);
            free(body);
            // From now on the file holds the current layout.
            defStiSaveFile(set, path);
        }
    } else {
        set = defStiUnpack(buffer, size);
    }
    free(buffer);
    return set;
}
