// The operations over the parameter tables.
#include "stitches/stiparams.h"

#include <cmath>

#include "stitches/defstipara.h"
#include "stitches/stitch.h"
#include "stitches/tbvalues.h"

namespace
{
// The factory default parameters the rows start from.
const CDefStiPara& factory()
{
    // The set is built on the first call and then shared by all rows. It is const, so starting one
    // set of fields can't change the defaults that the next one reads.
    static const CDefStiPara set;
    return set;
}

char* at(void* fields, int offset)
{
    return static_cast<char*>(fields) + offset;
}

const char* at(const void* fields, int offset)
{
    return static_cast<const char*>(fields) + offset;
}

double valueAt(const void* fields, int offset, StiKind kind)
{
    // Each kind is widened to double, which holds every 32-bit integer exactly. The operations
    // below can therefore pass any field through one type and store it back unchanged when the
    // kinds match.
    const char* p = at(fields, offset);
    switch (kind) {
    case kStiDouble:
        return *reinterpret_cast<const double*>(p);
    case kStiInt:
        return *reinterpret_cast<const int*>(p);
    case kStiByte:
        return *reinterpret_cast<const BYTE*>(p);
    case kStiU32:
        return *reinterpret_cast<const uint32_t*>(p);
    }
    return 0;
}

void setValueAt(void* fields, int offset, StiKind kind, double value)
{
    char* p = at(fields, offset);
    // Storing into a whole-number kind drops the fraction: 2.9 becomes 2. A byte also keeps only
    // the low eight bits, so 256 would become 0. Callers that want rounding must do it beforehand.
    switch (kind) {
    case kStiDouble:
        *reinterpret_cast<double*>(p) = value;
        break;
    case kStiInt:
        *reinterpret_cast<int*>(p) = (int)value;
        break;
    case kStiByte:
        *reinterpret_cast<BYTE*>(p) = (BYTE)(int)value;
        break;
    case kStiU32:
        *reinterpret_cast<uint32_t*>(p) = (uint32_t)value;
        break;
    }
}

int barOffsetOf(const StiParam& p)
{
    // A negative barOffset means that the bar block has the field at the object's offset.
    // barKindOf tests the same condition, so offset and kind always come from the same side;
    // change both together.
    return p.barOffset < 0 ? p.offset : p.barOffset;
}

StiKind barKindOf(const StiParam& p)
{
    return p.barOffset < 0 ? p.kind : p.barKind;
}

// The level's fields of an object or a bar block; null when it has none or is not of the class.
void* objectFields(const StiParamTable& table, CStitch* s)
{
    return s != NULL && table.object != nullptr ? table.object(s) : NULL;
}

void* barFields(const StiParamTable& table, CTBValues* bar)
{
    return bar != NULL && table.bar != nullptr ? table.bar(bar) : NULL;
}

// The unit flag of the table, which the unit pair's keys set.
const StiParam* unitFlag(const StiParamTable& table)
{
    // The first such row counts. Tables without a unit pair give null, which stiParamsSetList has
    // to allow for.
    for (int i = 0; i < table.count; i++)
        if (table.rows[i].show == kStiShowUnitFlag)
            return &table.rows[i];
    return NULL;
}
} // namespace

double stiFieldGet(const StiParam& p, const void* fields)
{
    return valueAt(fields, p.offset, p.kind);
}

void stiFieldSet(const StiParam& p, void* fields, double value)
{
    setValueAt(fields, p.offset, p.kind, value);
}

int stiParamIndex(const StiParamTable& table, const char* name)
{
    // With duplicate names the first row wins. The index is also the row's position in the archive
    // order of stiParamsSerialize.
    for (int i = 0; i < table.count; i++)
        if (stiSameName(table.rows[i].name, name))
            return i;
    return -1;
}

const StiParam* stiFindParam(const StiParamTable& table, const char* name)
{
    int i = stiParamIndex(table, name);
    return i >= 0 ? &table.rows[i] : NULL;
}

double stiObjectParam(const StiParamTable* const* tables, int count, CStitch* s, const char* name,
                      bool* found)
{
    // The list ends at `count` or at a null entry, whichever comes first. A table that knows the
    // name but gets no fields from this object is passed over, so a later table can still answer.
    for (int t = 0; t < count && tables[t] != NULL; t++) {
        const StiParam* p = stiFindParam(*tables[t], name);
        void* fields = p != NULL && tables[t]->object != NULL ? tables[t]->object(s) : NULL;
        if (fields != NULL) {
            if (found != NULL)
                *found = true;
            return stiFieldGet(*p, fields);
        }
    }
    // `found` is what tells a missing parameter from one whose stored value really is 0, since
    // both return 0.
    if (found != NULL)
        *found = false;
    return 0;
}

void stiParamsStart(const StiParamTable& table, void* fields, bool bar)
{
    for (int i = 0; i < table.count; i++) {
        const StiParam& p = table.rows[i];
        // A row with a `from` function takes its value from the factory set, otherwise its
        // constant. Rows marked barOwn replace that with a start value of their own, but only when
        // a bar block is being started.
        double value = p.from != nullptr ? p.from(factory()) : p.value;
        if (bar && p.barOwn)
            value = p.barFrom != nullptr ? p.barFrom(factory()) : p.barValue;
        // `fields` is an untyped pointer, so `bar` must say truthfully which block it points to; a
        // wrong flag would write at the other block's offsets and kinds.
        if (bar)
            setValueAt(fields, barOffsetOf(p), barKindOf(p), value);
        else
            setValueAt(fields, p.offset, p.kind, value);
    }
}

void stiParamsApply(const StiParamTable& table, CStitch* s, CTBValues* bar, BOOL onlySet, BYTE* changed)
{
    void* fields = objectFields(table, s);
    void* shown = barFields(table, bar);
    if (fields == NULL || shown == NULL)
        return;
    for (int i = 0; i < table.count; i++) {
        const StiParam& p = table.rows[i];
        // The other rows never flow from the bar to the object, even if stiParamsFill shows them
        // there.
        if (p.bar != kStiBarTake && p.bar != kStiBarAlways)
            continue;
        bool always = p.bar == kStiBarAlways;
        double v = valueAt(shown, barOffsetOf(p), barKindOf(p));
        // A bar's decimal for a whole-number field: truncated, and passed over when it is no number.
        int whole;
        // This conversion is needed only where the bar holds a double and the object a whole
        // number: 45.7 in the bar is applied as 45. When the kinds agree, the value goes on as
        // read.
        if (barKindOf(p) == kStiDouble && p.kind != kStiDouble) {
            if (!paraItemInt(v, &whole))
                continue;
            v = whole;
        }
        char* field = at(fields, p.offset);
        switch (p.kind) {
        case kStiDouble:
            // An "always" row ignores onlySet and is stored whatever the bar holds. The other rows
            // pass onlySet on, so the helper can decide whether the bar's value counts as set.
            if (always)
                paraSetDoubleIfChanged(reinterpret_cast<double*>(field), v, changed);
            else
                paraTakeDouble(reinterpret_cast<double*>(field), v, onlySet, changed);
            break;
        case kStiInt:
            if (always)
                paraSetIntIfChanged(reinterpret_cast<int*>(field), (int)v, changed);
            else
                paraTakeInt(reinterpret_cast<int*>(field), (int)v, onlySet, changed);
            break;
        case kStiByte:
            if (always)
                paraSetByteIfChanged(reinterpret_cast<BYTE*>(field), (int)v, changed);
            else
                paraTakeByte(reinterpret_cast<BYTE*>(field), (int)v, onlySet, changed);
            break;
        // Fields of this kind are not taken from a bar, whatever the row's bar rule says.
        case kStiU32:
            break;
        }
    }
}

bool stiParamsFill(const StiParamTable& table, CStitch* s, CTBValues* bar)
{
    void* fields = objectFields(table, s);
    void* shown = barFields(table, bar);
    if (fields == NULL || shown == NULL)
        return false;
    // This is the reverse of stiParamsApply, with a wider choice of rows: any bar rule except
    // kStiBarNone is shown unless the row is marked unshown. Values are converted to the bar's
    // kind, so an int field can fill a double.
    for (int i = 0; i < table.count; i++) {
        const StiParam& p = table.rows[i];
        if (p.bar != kStiBarNone && !p.unshown)
            setValueAt(shown, barOffsetOf(p), barKindOf(p), valueAt(fields, p.offset, p.kind));
    }
    return true;
}

void stiParamsCopy(const StiParamTable& table, CStitch* s, CElement* target)
{
    CStitch* t = dynamic_cast<CStitch*>(target);
    // A target that is no CStitch turns null in the cast, and copying an object to itself is
    // skipped; both end at the test below. Otherwise every row is copied, whatever its bar or
    // storage rule.
    void* to = t != s ? objectFields(table, t) : NULL;
    const void* from = objectFields(table, s);
    if (to == NULL || from == NULL)
        return;
    for (int i = 0; i < table.count; i++) {
        const StiParam& p = table.rows[i];
        setValueAt(to, p.offset, p.kind, valueAt(from, p.offset, p.kind));
    }
}

void stiParamsCopyShared(std::initializer_list<const StiParamTable*> fromTables, CStitch* from,
                         std::initializer_list<const StiParamTable*> toTables, CStitch* to,
                         std::initializer_list<const char*> except)
{
    for (const StiParamTable* toTable : toTables) {
        void* fields = objectFields(*toTable, to);
        // The outer loops run over the target's rows, and each looks for a source by name. Offsets
        // and kinds may therefore differ between the two classes, and a row without a source keeps
        // the value it has.
        for (int i = 0; fields != NULL && i < toTable->count; i++) {
            const StiParam& p = toTable->rows[i];
            bool kept = false;
            for (const char* name : except)
                kept = kept || stiSameName(name, p.name);
            for (const StiParamTable* fromTable : fromTables) {
                const StiParam* source = kept ? NULL : stiFindParam(*fromTable, p.name);
                const void* values = source != NULL ? objectFields(*fromTable, from) : NULL;
                if (values != NULL) {
                    setValueAt(fields, p.offset, p.kind, valueAt(values, source->offset, source->kind));
                    // The first source table that has both the name and fields for `from` decides,
                    // so the order of fromTables is a priority order.
                    break;
                }
            }
        }
    }
}

void stiParamsSerialize(const StiParamTable& table, CStitch* s, CArchive& ar, int first, int count)
{
    void* fields = objectFields(table, s);
    if (fields == NULL)
        return;
    // A negative count means up to the last row, and a larger one is cut to the table: with 10
    // rows, first 6 and count 8, the end is 10 and not 14.
    int end = count < 0 || first + count > table.count ? table.count : first + count;
    // Values go into the archive in row order with no name or tag. Reading must use the same range
    // and the same stored rows as writing; moving, inserting or removing a stored row shifts every
    // value after it.
    for (int i = first; i < end; i++) {
        const StiParam& p = table.rows[i];
        if (p.stored == kStiNotStored)
            continue;
        char* field = at(fields, p.offset);
        if (ar.IsStoring()) {
            switch (p.kind) {
            case kStiDouble:
                ar << *reinterpret_cast<double*>(field);
                break;
            case kStiInt:
                ar << (LONG) * reinterpret_cast<int*>(field);
                break;
            case kStiByte:
                // A flag is written as a full LONG of 0 or 1, so a byte holding 2 comes back as 1.
                ar << (LONG)(*reinterpret_cast<BYTE*>(field) ? 1 : 0);
                break;
            case kStiU32:
                ar << (DWORD) * reinterpret_cast<uint32_t*>(field);
                break;
            }
            continue;
        }
        switch (p.kind) {
        case kStiDouble:
            ar >> *reinterpret_cast<double*>(field);
            break;
        case kStiInt: {
            LONG v;
            ar >> v;
            *reinterpret_cast<int*>(field) = v;
            break;
        }
        case kStiByte: {
            LONG v;
            // The storage rule decides what an unusual number means: with kStiStoredAny a stored 2
            // reads as 1, with the other rules it reads as 0. The LONG is consumed either way,
            // which keeps the following rows aligned.
            ar >> v;
            *reinterpret_cast<BYTE*>(field) = p.stored == kStiStoredAny ? v != 0 : v == 1;
            break;
        }
        case kStiU32: {
            DWORD v;
            ar >> v;
            *reinterpret_cast<uint32_t*>(field) = v;
            break;
        }
        }
    }
}

void stiParamsSetList(const StiParamTable& table, CStitch* s, const ParamItem* items, int n)
{
    void* fields = objectFields(table, s);
    if (fields == NULL)
        return;
    const StiParam* flag = unitFlag(table);
    for (int i = 0; items != NULL && i < n; i++) {
        double v = items[i].value;
        // The search goes on after a match, so several rows may share a key and all receive the
        // value. If the list repeats a key, the later item overwrites the earlier one.
        for (int r = 0; r < table.count; r++) {
            const StiParam& p = table.rows[r];
            if (p.key == 0 || p.key != items[i].key)
                continue;
            int whole;
            switch (p.keyRule) {
            case kStiKeyValue:
                // A double field takes the number as given. A whole-number field takes it only
                // when paraItemInt accepts it and otherwise keeps its old value.
                if (p.kind == kStiDouble)
                    setValueAt(fields, p.offset, p.kind, v);
                else if (paraItemInt(v, &whole))
                    setValueAt(fields, p.offset, p.kind, whole);
                break;
            case kStiKeyWhole:
                if (paraItemInt(v, &whole))
                    setValueAt(fields, p.offset, p.kind, whole);
                break;
            case kStiKeyPercent:
            case kStiKeyDistance:
                setValueAt(fields, p.offset, p.kind, v);
                // Giving one half of the unit pair also selects its unit: 1 for percent, 0 for
                // distance. If a list holds both, both fields are stored and the later item
                // decides the flag.
                if (flag != NULL)
                    setValueAt(fields, flag->offset, flag->kind, p.keyRule == kStiKeyPercent ? 1 : 0);
                break;
            }
        }
    }
}

void stiParamsLoadDefaults(const StiParamTable& table, CTBValues* bar, const CDefStiPara& set)
{
    void* shown = barFields(table, bar);
    if (shown == NULL)
        return;
    for (int i = 0; i < table.count; i++) {
        const StiParam& p = table.rows[i];
        double value;
        switch (p.userRule) {
        // The bar's field keeps what it held before the call.
        case kStiUserNone:
            continue;
        case kStiUserCopy:
            value = p.user(set);
            break;
        case kStiUserRound:
            // Adding 0.5 before the cast rounds a positive value to the nearest whole number: 44.6
            // becomes 45.1 and then 45, where a plain cast would give 44.
            value = (int)(p.user(set) + 0.5);
            break;
        case kStiUserConstant:
            value = p.userValue;
            break;
        default:
            continue;
        }
        setValueAt(shown, barOffsetOf(p), barKindOf(p), value);
    }
}

int stiParamsSetItems(const StiParamTable& table, CTBValues* bar, ParamItem* items, int capacity)
{
    void* shown = barFields(table, bar);
    int n = 0;
    for (int i = 0; shown != NULL && i < table.count; i++) {
        const StiParam& p = table.rows[i];
        double v = valueAt(shown, barOffsetOf(p), barKindOf(p));
        // Zero stands for "not set" in a bar. Doubles get a small tolerance, so 0.00005 is left
        // out as well, while whole numbers are compared exactly.
        bool set = barKindOf(p) == kStiDouble ? std::fabs(v) > 0.0001 : v != 0;
        if (p.key == 0 || !set)
            continue;
        if (n < capacity && items != NULL)
            items[n] = ParamItem{p.key, v};
        // The count goes on after the array is full. With capacity 4 and six set values, four are
        // written and 6 is returned, so a caller can pass null items first to learn the size it
        // needs.
        n++;
    }
    return n;
}
