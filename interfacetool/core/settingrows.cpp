// The rows of the settings pages and of the plain parameter dialog.
#include "interfacetool/core/settingrows.h"

#include "stitches/defstipara.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A field of the set: its type follows the member's.
template <class T> SettingFieldType fieldType();
template <> SettingFieldType fieldType<double>()
{
    return kSettingDouble;
}
template <> SettingFieldType fieldType<int>()
{
    return kSettingInt;
}
template <> SettingFieldType fieldType<BYTE>()
{
    return kSettingByte;
}

#define FIELD(part, name)                                                                                    \
    SettingField                                                                                             \
    {                                                                                                        \
        fieldType<decltype(CDefStiPara_##part::name)>(),                                                     \
            [](CDefStiPara& s) -> void* { return &s.part.name; }                                             \
    }
#define NO_FIELD                                                                                             \
    SettingField                                                                                             \
    {                                                                                                        \
        kSettingDouble, NULL                                                                                 \
    }

const char kTwo[] = "%0.2lf";
const char kWhole[] = "%0.0lf";

const int kUnderlayFill[] = {15743, 15744, 15745};
const int kUnderlayRadial[] = {15743, 15746, 15747, 15748, 15749, 15750, 15751, 15752, 15753};
const int kBorder[] = {15754, 15755, 15756, 15757, 15758, 15759};

// An edit row (its label control is the control id minus one) and a combo row.
constexpr SettingRow edit(int control, int label, double minimum, double maximum, const char* format)
{
    return {control, control - 1, label, minimum, maximum, format, NULL, 0};
}
template <size_t N> constexpr SettingRow combo(int control, int label, const int (&strings)[N])
{
    return {control, control - 1, label, 0, (double)(N - 1), "", strings, (int)N};
}
// A value kept and written back without a control.
const SettingRow kHidden = {0, 0, 0, 0, 0, "", NULL, 0};

const SettingBinding kGeneral[] = {
    {edit(1798, 15707, 0, 99, kTwo), FIELD(General, MaxStitchLength)},
    {edit(1800, 15708, 0, 99, kTwo), FIELD(General, MinStitchLength)},
    {edit(1802, 15709, 0.5, 12.7, kTwo), FIELD(General, ManualLengthA)},
    {edit(1804, 15710, 0.5, 12.7, kTwo), FIELD(General, ManualLengthB)},
    {edit(1869, 15735, 20, 150, kWhole), FIELD(FontFill, WidthPercent)},
    {edit(1871, 15736, 3, 99.9, kTwo), FIELD(FontFill, Height)},
    {edit(1873, 15737, 0, 99.9, kTwo), FIELD(FontFill, CharSpacing)},
    {edit(1875, 15738, 0, 99.9, kTwo), FIELD(FontFill, LineSpacing)},
    {edit(1877, 15735, 20, 150, kWhole), FIELD(FontRadial, WidthPercent)},
    {edit(1879, 15736, 3, 99.9, kTwo), FIELD(FontRadial, Height)},
    {edit(1881, 15737, 0, 99.9, kTwo), FIELD(FontRadial, CharSpacing)},
    {edit(1883, 15738, 0, 99.9, kTwo), FIELD(FontRadial, LineSpacing)},
};

const SettingBinding kFill[] = {
    {edit(1807, 15713, 0, 50, kWhole), FIELD(Fill, AdjustPercent)},
    {edit(1809, 15712, 0, 50, kTwo), FIELD(Fill, AdjustDistance)},
    {edit(1811, 15714, 0, 10, kWhole), FIELD(Fill, ExtraPercent)},
    {edit(1827, 15722, 0.01, 9.99, kTwo), FIELD(Fill, AuxLength)},
    {edit(1833, 15725, 1, 20, kWhole), FIELD(Fill, Divisions)},
    {edit(1835, 15726, 0, 359, kWhole), FIELD(Fill, Angle)},
    {combo(1815, 15716, kUnderlayFill), FIELD(Fill, UnderlayMode)},
    {edit(1817, 15717, 0.5, 10, kTwo), FIELD(Fill, UnderlaySpacing)},
    {edit(1821, 15719, 0.1, 9.99, kTwo), FIELD(Fill, Spacing)},
    {edit(1845, 15731, 0.5, 12.7, kTwo), FIELD(Fill, StitchLength)},
    {edit(1813, 15715, 1, 12.7, kTwo), FIELD(Fill, UnderlayStitchLength)},
    {edit(1819, 15718, 2, 50, kWhole), FIELD(Fill, UnderlayPercent)},
    {edit(1847, 15732, 10, 100, kWhole), FIELD(Fill, BleedsPercentA)},
    {edit(1849, 15733, 10, 100, kWhole), FIELD(Fill, BleedsPercentB)},
    {edit(1851, 15734, 0.1, 9.99, kTwo), FIELD(Fill, MaxSpacing)},
};

const SettingBinding kSatin[] = {
    {edit(1807, 15713, 0, 50, kWhole), FIELD(Radial, AdjustPercent)},
    {edit(1809, 15712, 0, 50, kTwo), FIELD(Radial, AdjustDistance)},
    {edit(1827, 15722, 0.01, 9.99, kTwo), FIELD(Radial, AuxLength)},
    {edit(1833, 15725, 1, 20, kWhole), FIELD(Radial, Divisions)},
    {combo(1815, 15716, kUnderlayRadial), FIELD(Radial, UnderlayKind)},
    {edit(1817, 15717, 0.5, 10, kTwo), FIELD(Radial, UnderlaySpacing)},
    {edit(1821, 15719, 0.1, 9.99, kTwo), FIELD(Radial, Spacing)},
    {edit(1845, 15731, 0.5, 12.7, kTwo), FIELD(Radial, StitchLength)},
    {edit(1813, 15715, 1, 12.7, kTwo), FIELD(Radial, UnderlayStitchLength)},
    {edit(1819, 15718, 2, 50, kWhole), FIELD(Radial, UnderlayPercent)},
    {edit(1851, 15734, 0.1, 9.99, kTwo), FIELD(Radial, MaxSpacing)},
    {edit(1829, 15724, 10, 100, kWhole), FIELD(Radial, RatioPercent)},
    {edit(1885, 15760, 0.5, 12.7, kTwo), FIELD(Radial, Width)},
};

const SettingBinding kLine[] = {
    {edit(1821, 15719, 0.1, 9.99, kTwo), FIELD(Line, Width)},
    {edit(1825, 15720, 0.5, 12.7, kTwo), FIELD(Line, StitchLength)},
    {edit(1823, 15721, 0.5, 12.7, kTwo), FIELD(Line, EWidth)},
    {edit(1829, 15723, 10, 100, kWhole), FIELD(Line, RatioPercent)},
};

// The motif size, fourth length and angle are carried through unchanged.
const SettingBinding kMotif[] = {
    {edit(1837, 15727, 0, 99.9, kTwo), FIELD(Motif, MotifLengthA)},
    {edit(1839, 15728, 0, 99.9, kTwo), FIELD(Motif, MotifLengthB)},
    {kHidden, FIELD(Motif, MotifSize)},
    {kHidden, FIELD(Motif, MotifLengthD)},
    {kHidden, FIELD(Motif, Angle)},
};

const SettingBinding kSatinfont[] = {
    {edit(1821, 15719, 0.1, 9.99, kTwo), FIELD(FontRadial, Spacing)},
    {edit(1825, 15720, 0.5, 12.7, kTwo), FIELD(FontRadial, StitchLength)},
    {edit(1807, 15713, 0, 50, kWhole), FIELD(FontRadial, AdjustPercent)},
    {edit(1809, 15712, 0, 50, kTwo), FIELD(FontRadial, AdjustDistance)},
    {edit(1817, 15717, 0.5, 10, kTwo), FIELD(FontRadial, UnderlaySpacing)},
    {edit(1813, 15715, 1, 12.7, kTwo), FIELD(FontRadial, UnderlayStitchLength)},
    {edit(1819, 15718, 2, 50, kWhole), FIELD(FontRadial, UnderlayPercent)},
    {combo(1815, 15716, kUnderlayRadial), FIELD(FontRadial, UnderlayKind)},
};

const SettingBinding kFillfont[] = {
    {edit(1807, 15713, 0, 50, kWhole), FIELD(FontFill, AdjustPercent)},
    {edit(1809, 15712, 0, 50, kTwo), FIELD(FontFill, AdjustDistance)},
    {edit(1811, 15714, 0, 10, kWhole), FIELD(FontFill, ExtraPercent)},
    {edit(1827, 15722, 0.01, 9.99, kTwo), FIELD(FontFill, AuxLength)},
    {edit(1833, 15725, 1, 20, kWhole), FIELD(FontFill, Divisions)},
    {edit(1835, 15726, 0, 359, kWhole), FIELD(FontFill, Angle)},
    {combo(1815, 15716, kUnderlayFill), FIELD(FontFill, UnderlayMode)},
    {edit(1817, 15717, 0.5, 10, kTwo), FIELD(FontFill, UnderlaySpacing)},
    {edit(1821, 15719, 0.1, 9.99, kTwo), FIELD(FontFill, Spacing)},
    {edit(1845, 15731, 0.5, 12.7, kTwo), FIELD(FontFill, StitchLength)},
    {edit(1813, 15715, 1, 12.7, kTwo), FIELD(FontFill, UnderlayStitchLength)},
    {edit(1819, 15718, 2, 50, kWhole), FIELD(FontFill, UnderlayPercent)},
    {edit(1887, 15723, 10, 100, kWhole), FIELD(FontFill, BorderRatioPercent)},
    {edit(1853, 15739, 0.5, 12.7, kTwo), FIELD(FontFill, BorderWidth)},
    {edit(1855, 15740, 0.5, 12.7, kTwo), FIELD(FontFill, BorderStitchLength)},
    {edit(1857, 15741, 0.1, 9.99, kTwo), FIELD(FontFill, BorderSpacing)},
    {combo(1867, 15742, kBorder), FIELD(FontFill, BorderType)},
};

#define COUNT(a) (int)(sizeof(a) / sizeof(a)[0])

const SettingPage kPages[kSettingPageCount] = {
    {1750, 15670, kGeneral, COUNT(kGeneral), NO_FIELD, false},
    {1751, 15671, kFill, COUNT(kFill), FIELD(Fill, AdjustIsPercent), true},
    {1754, 15676, kSatin, COUNT(kSatin), FIELD(Radial, AdjustIsPercent), true},
    {1752, 15680, kLine, COUNT(kLine), NO_FIELD, false},
    {1758, 15683, kMotif, COUNT(kMotif), NO_FIELD, false},
    {1756, 15681, kSatinfont, COUNT(kSatinfont), FIELD(FontRadial, AdjustIsPercent), true},
    {1755, 15682, kFillfont, COUNT(kFillfont), FIELD(FontFill, AdjustIsPercent), true},
};

// ---- The plain parameter dialog ----

const SettingRow kParamRows[] = {
    edit(1798, 15707, 0, 99, kTwo),      edit(1800, 15708, 0, 99, kTwo),
    edit(1802, 15709, 0.5, 12.7, kTwo),  edit(1804, 15710, 0.5, 12.7, kTwo),
    edit(1807, 15713, 0, 50, kWhole),    edit(1809, 15712, 0, 50, kTwo),
    edit(1811, 15714, 0, 10, kWhole),    edit(1813, 15715, 1, 12.7, kTwo),
    edit(1817, 15717, 0.5, 10, kTwo),    edit(1819, 15718, 2, 50, kTwo),
    edit(1821, 15719, 0.1, 9.99, kTwo),  edit(1825, 15720, 0.5, 12.7, kTwo),
    edit(1823, 15721, 0.5, 12.7, kTwo),  edit(1885, 15760, 0.5, 12.7, kTwo),
    edit(1827, 15722, 0.01, 9.99, kTwo), edit(1829, 15724, 10, 100, kWhole),
    edit(1831, 15723, 10, 100, kWhole),  edit(1833, 15725, 1, 20, kWhole),
    edit(1835, 15726, 0, 359, kWhole),   edit(1837, 15727, 0, 99.9, kTwo),
    edit(1839, 15728, 0, 99.9, kTwo),    edit(1841, 15729, 0, 99.9, kTwo),
    edit(1843, 15730, 0, 99.9, kTwo),    edit(1845, 15731, 0.5, 12.7, kTwo),
    edit(1847, 15732, 10, 100, kWhole),  edit(1849, 15733, 10, 100, kWhole),
    edit(1851, 15734, 0.1, 9.99, kTwo),  edit(1859, 15735, 2, 99.9, kTwo),
    edit(1861, 15736, 3, 99.9, kTwo),    edit(1863, 15737, 0, 99.9, kTwo),
    edit(1865, 15738, 0, 99.9, kTwo),    edit(1853, 15739, 0.5, 12.7, kTwo),
    edit(1855, 15740, 0.5, 12.7, kTwo),  edit(1857, 15741, 0.1, 9.99, kTwo),
    edit(1887, 15723, 10, 100, kWhole),  combo(1815, 15716, kUnderlayRadial),
    combo(1867, 15742, kBorder),
};

const ParamKindRow kParamGeneral[] = {
    {1798, 0, FIELD(General, MaxStitchLength)},
    {1800, 0, FIELD(General, MinStitchLength)},
    {1802, 0, FIELD(General, ManualLengthA)},
    {1804, 0, FIELD(General, ManualLengthB)},
};

const ParamKindRow kParamFill[] = {
    {1807, 0, FIELD(Fill, AdjustPercent)},
    {1809, 0, FIELD(Fill, AdjustDistance)},
    {1811, 0, FIELD(Fill, ExtraPercent)},
    {1827, 0, FIELD(Fill, AuxLength)},
    {1833, 0, FIELD(Fill, Divisions)},
    {1835, 0, FIELD(Fill, Angle)},
    {1819, 0, FIELD(Fill, UnderlayPercent)},
    {1821, 0, FIELD(Fill, Spacing)},
    {1825, 1845, FIELD(Fill, StitchLength)},
    {1817, 0, FIELD(Fill, UnderlaySpacing)},
    {1813, 0, FIELD(Fill, UnderlayStitchLength)},
    {1847, 0, FIELD(Fill, BleedsPercentA)},
    {1849, 0, FIELD(Fill, BleedsPercentB)},
    {1815, 0, FIELD(Fill, UnderlayMode)},
    {1851, 0, FIELD(Fill, MaxSpacing)},
};

const ParamKindRow kParamRadial[] = {
    {1807, 0, FIELD(Radial, AdjustPercent)},   {1809, 0, FIELD(Radial, AdjustDistance)},
    {1811, 0, FIELD(Radial, ExtraPercent)},    {1827, 0, FIELD(Radial, AuxLength)},
    {1833, 0, FIELD(Radial, Divisions)},       {1819, 0, FIELD(Radial, UnderlayPercent)},
    {1821, 0, FIELD(Radial, Spacing)},         {1825, 1845, FIELD(Radial, StitchLength)},
    {1817, 0, FIELD(Radial, UnderlaySpacing)}, {1813, 0, FIELD(Radial, UnderlayStitchLength)},
    {1847, 0, FIELD(Radial, BleedsPercentA)},  {1849, 0, FIELD(Radial, BleedsPercentB)},
    {1851, 0, FIELD(Radial, MaxSpacing)},      {1829, 1831, FIELD(Radial, RatioPercent)},
    {1823, 1885, FIELD(Radial, Width)},        {1815, 0, FIELD(Radial, UnderlayKind)},
};

const ParamKindRow kParamLine[] = {
    {1825, 1845, FIELD(Line, StitchLength)},
    {1821, 0, FIELD(Line, Width)},
    {1829, 1831, FIELD(Line, RatioPercent)},
    {1823, 1885, FIELD(Line, EWidth)},
};

const ParamKindRow kParamFontRadial[] = {
    {1807, 0, FIELD(FontRadial, AdjustPercent)},   {1809, 0, FIELD(FontRadial, AdjustDistance)},
    {1821, 0, FIELD(FontRadial, Spacing)},         {1851, 0, FIELD(FontRadial, MaxSpacing)},
    {1825, 1845, FIELD(FontRadial, StitchLength)}, {1823, 1885, FIELD(FontRadial, Width)},
    {1859, 0, FIELD(FontRadial, WidthPercent)},    {1861, 0, FIELD(FontRadial, Height)},
    {1863, 0, FIELD(FontRadial, CharSpacing)},     {1865, 0, FIELD(FontRadial, LineSpacing)},
    {1815, 0, FIELD(FontRadial, UnderlayKind)},    {1819, 0, FIELD(FontRadial, UnderlayPercent)},
    {1817, 0, FIELD(FontRadial, UnderlaySpacing)}, {1813, 0, FIELD(FontRadial, UnderlayStitchLength)},
};

const ParamKindRow kParamFontFill[] = {
    {1807, 0, FIELD(FontFill, AdjustPercent)},
    {1809, 0, FIELD(FontFill, AdjustDistance)},
    {1811, 0, FIELD(FontFill, ExtraPercent)},
    {1827, 0, FIELD(FontFill, AuxLength)},
    {1833, 0, FIELD(FontFill, Divisions)},
    {1835, 0, FIELD(FontFill, Angle)},
    {1821, 0, FIELD(FontFill, Spacing)},
    {1825, 1845, FIELD(FontFill, StitchLength)},
    {1847, 0, FIELD(FontFill, BleedsPercentA)},
    {1849, 0, FIELD(FontFill, BleedsPercentB)},
    {1823, 1885, FIELD(FontFill, Width)},
    {1815, 0, FIELD(FontFill, UnderlayMode)},
    {1819, 0, FIELD(FontFill, UnderlayPercent)},
    {1817, 0, FIELD(FontFill, UnderlaySpacing)},
    {1813, 0, FIELD(FontFill, UnderlayStitchLength)},
    {1867, 0, FIELD(FontFill, BorderType)},
    {1887, 0, FIELD(FontFill, BorderRatioPercent)},
    {1853, 0, FIELD(FontFill, BorderWidth)},
    {1855, 0, FIELD(FontFill, BorderStitchLength)},
    {1857, 0, FIELD(FontFill, BorderSpacing)},
    {1859, 0, FIELD(FontFill, WidthPercent)},
    {1861, 0, FIELD(FontFill, Height)},
    {1863, 0, FIELD(FontFill, CharSpacing)},
    {1865, 0, FIELD(FontFill, LineSpacing)},
};

const ParamKindRow kParamMotif[] = {
    {1837, 0, FIELD(Motif, MotifLengthA)}, {1839, 0, FIELD(Motif, MotifLengthB)},
    {1841, 0, FIELD(Motif, MotifSize)},    {1843, 0, FIELD(Motif, MotifLengthD)},
    {1835, 0, FIELD(Motif, Angle)},
};

const ParamKindRow kParamCross[] = {
    {1821, 0, FIELD(Cross, Spacing)},
    {1825, 1845, FIELD(Cross, StitchLength)},
    {1835, 0, FIELD(Cross, Angle)},
};

const ParamKind kParamKinds[17] = {
    {1760, 15670, kParamGeneral, COUNT(kParamGeneral), NO_FIELD},
    {1761, 15672, kParamFill, COUNT(kParamFill), FIELD(Fill, AdjustIsPercent)},
    {1762, 15673, kParamFill, COUNT(kParamFill), FIELD(Fill, AdjustIsPercent)},
    {1763, 15674, kParamFill, COUNT(kParamFill), FIELD(Fill, AdjustIsPercent)},
    {1764, 15675, kParamFill, COUNT(kParamFill), FIELD(Fill, AdjustIsPercent)},
    {1765, 15677, kParamRadial, COUNT(kParamRadial), FIELD(Radial, AdjustIsPercent)},
    {1766, 15678, kParamRadial, COUNT(kParamRadial), FIELD(Radial, AdjustIsPercent)},
    {1767, 15679, kParamRadial, COUNT(kParamRadial), FIELD(Radial, AdjustIsPercent)},
    {1768, 15680, kParamLine, COUNT(kParamLine), NO_FIELD},
    {1768, 15680, kParamLine, COUNT(kParamLine), NO_FIELD},
    {1768, 15680, kParamLine, COUNT(kParamLine), NO_FIELD},
    {1768, 15680, kParamLine, COUNT(kParamLine), NO_FIELD},
    {1769, 15681, kParamFontRadial, COUNT(kParamFontRadial), FIELD(FontRadial, AdjustIsPercent)},
    {1770, 15682, kParamFontFill, COUNT(kParamFontFill), FIELD(FontFill, AdjustIsPercent)},
    {1772, 15684, kParamMotif, COUNT(kParamMotif), NO_FIELD},
    {1773, 15685, kParamMotif, COUNT(kParamMotif), NO_FIELD},
    {1774, 15686, kParamCross, COUNT(kParamCross), NO_FIELD},
};

static_assert(COUNT(kFillfont) <= kSettingMaxRows && COUNT(kParamFontFill) <= kSettingMaxRows,
              "a page binds more rows than it can hold");
} // namespace

const SettingPage& settingPage(int page)
{
    return kPages[page >= 0 && page < kSettingPageCount ? page : 0];
}

const ParamKind* paramDialogKind(int kind)
{
    return kind >= 0 && kind < COUNT(kParamKinds) ? &kParamKinds[kind] : NULL;
}

const SettingRow* paramDialogRow(int control)
{
    for (const SettingRow& row : kParamRows)
        if (row.control == control)
            return &row;
    return NULL;
}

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
    void* p = field.locate(set);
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
    void* p = field.locate(set);
    switch (field.type) {
    case kSettingInt:
        if (!(value > INT_MIN)) // NaN too
            value = value > 0 ? INT_MAX : INT_MIN;
        else if (value > INT_MAX)
            value = INT_MAX;
        *(int*)p = (int)value;
        break;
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
    out[0] = 0;
    if (row.format == NULL || row.format[0] == 0)
        return;
    char text[64];
    snprintf(text, sizeof text, row.format, value);
    const char* start = text;
    while (*start == ' ')
        start++;
    size_t length = strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        length--;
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
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        digits++;
    if (*p == '.')
        for (p++; *p >= '0' && *p <= '9'; p++)
            digits++;
    if (digits == 0)
        return 0;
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
    if (value < row.minimum)
        value = row.minimum;
    if (value > row.maximum)
        value = row.maximum;
    char formatted[64];
    settingFormat(row, value, formatted, sizeof formatted);
    if (shown != NULL && size > 0) {
        strncpy(shown, formatted, size - 1);
        shown[size - 1] = 0;
    }
    // The shown text is the value: a whole-number row holds a whole number.
    return formatted[0] != 0 ? plainDecimal(formatted) : value;
}

int SanitizeSetName(char* name)
{
    if (name == NULL)
        return -1;
    // The buffer holds 260 bytes: a name without its terminator there is cut to fit.
    const size_t kSize = 260;
    size_t end = strnlen(name, kSize - 1);
    name[end] = 0;
    for (char* p = name; *p != 0; p++) {
        unsigned char c = (unsigned char)*p;
        if (c < 32 || c >= 128 || strchr("/\\:*?\"<>|", c) != NULL)
            *p = ' ';
    }
    char* start = name;
    while (*start == ' ')
        start++;
    size_t length = strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        length--;
    memmove(name, start, length);
    name[length] = 0;
    return length == 0 ? -1 : 0;
}
