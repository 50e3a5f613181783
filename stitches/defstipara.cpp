// The default stitch parameters: factory values, clamp rules and copies of the set and its parts.
#include "stitches/defstipara.h"

#include "engine/records/fileutil.h"
#include "platform/pathfile.h"
#include "stitches/defstifile.h"

#include <cstring>
#include <tuple>

namespace
{

// Both bounds are inclusive. Integer rules keep whole numbers here, so the casts back to int are
// exact; `replacement` is read only when clampInto is false.
struct ClampRule {
    double low, high, replacement;
    bool clampInto; // true: values outside go to the nearer bound (integer rules 0, 1, 26)
};

// Each replacement lies inside its own range, so clamping twice gives the same as once. A low
// bound above zero also catches zero: under rule 17 a 0.0 becomes 4.0, while under rule 3 it
// stays.
ClampRule doubleRule(int rule)
{
    switch (rule) {
    case 3:
        return {0.0, 50.0, 0.0, false};
    case 5:
        return {0.01, 9.99, 0.01, false};
    case 10:
    case 11:
    case 12:
    case 13:
        return {0.0, 99.9, 0.0, false};
    case 16:
        return {0.1, 9.99, 0.25, false};
    case 17:
        return {0.5, 12.7, 4.0, false};
    case 18:
        return {0.5, 10.0, 2.5, false};
    case 19:
        return {2.0, 50.0, 50.0, false};
    case 20:
        return {1.0, 12.7, 3.0, false};
    case 21:
        return {1.0, 12.7, 4.0, false};
    case 22:
        return {0.1, 10.0, 0.15, false};
    case 24:
        return {0.5, 12.7, 2.0, false};
    case 25:
        return {0.1, 9.99, 1.0, false};
    case 27:
        return {3.0, 99.9, 12.0, false};
    case 28:
        return {0.0, 99.9, 1.0, false};
    case 30:
        return {0.0, 99.9, 2.0, false};
    case 31:
        return {0.5, 12.7, 4.0, false};
    case 32:
        return {0.5, 12.7, 1.0, false};
    case 33:
        return {0.1, 9.99, 0.25, false};
    case 34:
        return {0.5, 12.7, 4.0, false};
    default: // 2, 36 and every number not named above
        return {0.0, 10.0, 0.0, false};
    }
}

// These numbers are separate from doubleRule's: 19 means 2 to 50 with replacement 50 there, but 0
// to 50 with 30 here. Nothing wraps round: under rule 7 a 450 becomes 0, not 90.
ClampRule intRule(int rule)
{
    switch (rule) {
    case 0:
        return {0, 2, 0, true};
    case 1:
        return {0, 8, 0, true};
    case 6:
        return {1, 20, 3, false};
    case 7:
        return {0, 359, 0, false};
    case 8:
        return {10, 100, 70, false};
    case 9:
        return {10, 100, 100, false};
    case 19:
        return {0, 50, 30, false};
    case 23:
        return {10, 100, 50, false};
    case 26:
        return {20, 150, 0, true};
    case 37:
        return {0, 100, 50, false};
    default: // 2 and every number not named above
        return {0, 10, 0, false};
    }
}

} // namespace

void ClampParamDouble(double& value, int rule)
{
    // Negated because NaN compares false with everything: `value < 0.0001` would let it through,
    // and so would both range tests below.
    if (!(value >= 0.0001))
        value = 0.0;
    ClampRule r = doubleRule(rule);
    // Either side takes the same replacement: under rule 16 both 0.05 and 20.0 become 0.25.
    if (value < r.low || value > r.high)
        value = r.replacement;
}

void ClampParamInt(int& value, int rule)
{
    // This step changes results: under rule 37 a -5 becomes 0 and stays, where the range test
    // alone would have replaced it with 50.
    if (value < 0)
        value = 0;
    ClampRule r = intRule(rule);
    int low = static_cast<int>(r.low);
    int high = static_cast<int>(r.high);
    if (value >= low && value <= high)
        return;
    // Under rule 1 a 12 ends at 8, the nearer bound; under rule 6 a 25 becomes 3, not 20.
    if (r.clampInto)
        value = value < low ? low : high;
    else
        value = static_cast<int>(r.replacement);
}

// ---------------------------------------------------------------------------------------------

namespace
{
void resetPart(const DefStiPartTable& table, void* fields)
{
    for (int i = 0; i < table.count; i++)
        defStiFieldSet(table.rows[i], fields, table.rows[i].value);
}

// `fields` must point at the part's field struct, not at the part object, because the offsets are
// added to it as raw bytes. Each field is judged alone, so no relation between two fields is kept
// here.
void validatePart(const DefStiPartTable& table, void* fields)
{
    for (int i = 0; i < table.count; i++) {
        const DefStiRow& f = table.rows[i];
        char* at = static_cast<char*>(fields) + f.offset;
        // A negative rule number leaves the field as it is. The memory is taken as a double or an
        // int unchecked, so a row's rule must suit its field's type.
        if (f.doubleRule >= 0)
            ClampParamDouble(*reinterpret_cast<double*>(at), f.doubleRule);
        if (f.intRule >= 0)
            ClampParamInt(*reinterpret_cast<int*>(at), f.intRule);
    }
}
} // namespace

// The parts' methods over their tables; a part's copy is its field struct's.
#define DEFSTI_PART_METHODS(Name)                                                                            \
    IMPLEMENT_SERIAL(CDefStiPara_##Name, CObject, 1)                                                         \
    CDefStiPara_##Name::CDefStiPara_##Name()                                                                 \
    {                                                                                                        \
        ResetDefaults();                                                                                     \
    }                                                                                                        \
    CDefStiPara_##Name::~CDefStiPara_##Name() = default;                                                     \
    void CDefStiPara_##Name::ResetDefaults()                                                                 \
    {                                                                                                        \
        resetPart(kDefSti##Name##Part, static_cast<DefSti##Name##Fields*>(this));                            \
    }                                                                                                        \
    void CDefStiPara_##Name::Validate()                                                                      \
    {                                                                                                        \
        validatePart(kDefSti##Name##Part, static_cast<DefSti##Name##Fields*>(this));                         \
    }                                                                                                        \
    CDefStiPara_##Name& CDefStiPara_##Name::operator=(const CDefStiPara_##Name& other)                       \
    {                                                                                                        \
        static_cast<DefSti##Name##Fields&>(*this) = other;                                                   \
        return *this;                                                                                        \
    }

// The constructor resets, so a part starts with its factory values. Copying assigns the field
// struct alone and leaves the CObject base out.
DEFSTI_PART_METHODS(General)
DEFSTI_PART_METHODS(Fill)
DEFSTI_PART_METHODS(Radial)
DEFSTI_PART_METHODS(Line)
DEFSTI_PART_METHODS(FontFill)
DEFSTI_PART_METHODS(FontRadial)
DEFSTI_PART_METHODS(FontLine)
DEFSTI_PART_METHODS(FontMotif)
DEFSTI_PART_METHODS(Cross)
DEFSTI_PART_METHODS(Contour)
DEFSTI_PART_METHODS(Motif)
DEFSTI_PART_METHODS(Parallel)
DEFSTI_PART_METHODS(Flow)
DEFSTI_PART_METHODS(Overlap)

#undef DEFSTI_PART_METHODS

// ---------------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDefStiPara, CObject, 1)

CDefStiPara::CDefStiPara()
{
    ResetDefaults();
}

CDefStiPara::~CDefStiPara() = default;

namespace
{

// The parts of a set in their declared order, the order every whole-set operation follows.
template <class Set> auto partsOf(Set& s)
{
    // The tuple holds references, so work on it reaches the set itself. A part missing here would
    // still be built with defaults, but the set's copy, reset and validation would pass it by.
    return std::tie(s.General, s.Fill, s.Radial, s.Line, s.FontFill, s.FontRadial, s.FontLine, s.FontMotif,
                    s.Cross, s.Contour, s.Motif, s.Parallel, s.Flow, s.Overlap);
}

} // namespace

CDefStiPara& CDefStiPara::operator=(const CDefStiPara& other)
{
    // Assigning tuples of references assigns the parts behind them, through each part's operator=.
    partsOf(*this) = partsOf(other);
    return *this;
}

void CDefStiPara::ResetDefaults()
{
    std::apply([](auto&... part) { (part.ResetDefaults(), ...); }, partsOf(*this));
}

void CDefStiPara::Validate()
{
    std::apply([](auto&... part) { (part.Validate(), ...); }, partsOf(*this));
}

namespace
{

// The file operations take paths that fit the program's 260-character path buffers.
bool pathFits(const CString& path)
{
    // Strictly less, as the terminating zero needs room too: 259 characters fit in 260.
    return path.GetLength() < static_cast<int>(kFilePathMax);
}

// "it has both a file name and an extension": a name before a '.' and text after it in the last
// component of the path.
bool namesFile(LPCSTR entry)
{
    // Ends just past the last separator, so a dot in a folder name does not count: "C:\a.b\sets"
    // is no file.
    const char* name = entry;
    for (const char* p = entry; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    // ".set" has nothing before its dot and "sets." nothing after it, so both are taken as
    // folders.
    const char* dot = strrchr(name, '.');
    return dot && dot > name && dot[1] != '\0';
}

} // namespace

BOOL CDefStiPara::SaveToFile(const CString& path)
{
    // Done before the path test, so the set is clamped even when the path is refused.
    Validate();
    if (!pathFits(path))
        return FALSE;
    return defStiSaveFile(this, path) == 0;
}

BOOL CDefStiPara::LoadFromFile(const CString& path)
{
    // A refused path and a failed read both end as null and share one branch. The file is read
    // into a set of its own, so this one is never half filled.
    CDefStiPara* loaded = pathFits(path) ? defStiLoadFile(path) : nullptr;
    if (!loaded) {
        ResetDefaults();
        return FALSE;
    }
    *this = *loaded;
    delete loaded;
    // defStiLoadFile hands out stored values unclamped, so they are brought into range here.
    Validate();
    return TRUE;
}

BOOL CDefStiPara::LoadAtStartup(LPCSTR settingEntry, CString& path)
{
    const char* entry = settingEntry ? settingEntry : "";
    if (namesFile(entry)) {
        path = entry;
    } else {
        char buffer[kFilePathMax];
        bool fits = strlen(entry) < sizeof buffer;
        if (fits) {
            strcpy(buffer, entry);
            fits = pathAppend(buffer, sizeof buffer, "Default.set") != nullptr;
        }
        // The caller gets a full path even when the buffer is too small. An entry of 260
        // characters or more gives one that LoadFromFile refuses, and the function then returns
        // before any write.
        path = fits ? CString(buffer) : CString(entry) + "\\Default.set";
    }
    if (LoadFromFile(path))
        return TRUE;
    if (!pathFits(path))
        return FALSE; // nothing can be written there: the file, if any, stays where it is
    // The user's file is kept under its backup name before the defaults take its place; when it
    // cannot be moved aside, it is left as it is and nothing is written.
    if (pathfileExists(path) && !pathfileIsFolder(path)) {
        fileMakeBackup(path);
        // Success is judged by the path being free again, not by the backup call's answer.
        if (pathfileExists(path))
            return FALSE;
    }
    // The failed load has already reset the set, so this writes factory values. The answer stays
    // FALSE because no stored settings were loaded.
    SaveToFile(path);
    return FALSE;
}
