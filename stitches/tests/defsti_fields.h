// Every field of the default stitch parameters, in declared order, with its factory value and
// clamp rule, for tests that walk the whole set.
#pragma once

#include "stitches/defstipara.h"

#include <cstring>
#include <string>
#include <vector>

// Gives tests a single table through which each field of a CDefStiPara can be read and written by
// name or by position, with doubles as the common currency. The macros turn one short row into a
// name, a kind and an accessor; the lookup finds a row by its "Part.Field" name, and the get and
// set helpers use the accessor's untyped pointer according to the row's kind. The filler for
// distinct values takes them from the position in the table, so the order of the rows is part of
// what tests rely on.
enum class FieldKind { Double, Int, Byte };

// One row of the table. It holds no pointer into a set, only a function that finds the field in
// whichever set it is given, so the same row serves several sets at once.
struct DefStiField {
    // Part and field joined by a dot, such as "Fill.Angle"; the name lookup and the slot tables of
    // the record tests match on this exact spelling.
    const char* name;
    // Must agree with the declared type of the member, because getField and setField cast the
    // untyped pointer by it and the compiler cannot check the match.
    FieldKind kind;
    // Points into the set passed in, so the pointer is good only as long as that set lives.
    void* (*at)(CDefStiPara&);
    // Kept as a double for all three kinds; an int or a byte fits in it exactly, so comparing with
    // == is sound.
    double factory;
    int rule; // -1: never clamped
};

// The stringised part and field are joined into the name while the same two tokens select the
// member, so a name cannot drift from the field it stands for. The lambda captures nothing, which
// is what lets it convert to the plain function pointer in the row.
#define DEFSTI_FIELD(kind, part, field, factory, rule)                                                       \
    {                                                                                                        \
#part "." #field, FieldKind::kind, [](CDefStiPara & s) -> void* { return &s.part.field; }, factory,  \
                                                                                                rule         \
    }
#define D(part, field, factory, rule) DEFSTI_FIELD(Double, part, field, factory, rule)
#define I(part, field, factory, rule) DEFSTI_FIELD(Int, part, field, factory, rule)
#define B(part, field, factory) DEFSTI_FIELD(Byte, part, field, factory, -1)

// Built on the first call and kept until the program ends, so references to rows stay valid. Rows
// are told apart by position in distinctValue: moving or inserting one changes the distinct value
// of those after it.
inline const std::vector<DefStiField>& defStiFields()
{
    static const std::vector<DefStiField> fields = {
        D(General, MaxStitchLength, 12.0, -1),
        D(General, MinStitchLength, 0.15, -1),
        D(General, ManualLengthA, 4.0, 34),
        D(General, ManualLengthB, 4.0, 34),

        B(Fill, AdjustIsPercent, 0),
        D(Fill, AdjustPercent, 0.0, -1),
        D(Fill, AdjustDistance, 0.4, 3),
        D(Fill, ExtraPercent, 0.0, 2),
        D(Fill, AuxLength, 1.0, 5),
        I(Fill, Divisions, 3, 6),
        I(Fill, Angle, 0, 7),
        D(Fill, UnderlayPercent, 10.0, 19),
        D(Fill, Spacing, 0.2, 16),
        D(Fill, StitchLength, 4.0, 17),
        D(Fill, UnderlaySpacing, 2.0, 18),
        D(Fill, UnderlayStitchLength, 3.5, 20),
        I(Fill, BleedsPercentA, 70, 8),
        I(Fill, BleedsPercentB, 100, 9),
        I(Fill, UnderlayMode, 1, 0),
        D(Fill, MaxSpacing, 1.0, 25),

        B(Radial, AdjustIsPercent, 0),
        D(Radial, AdjustPercent, 0.0, 3),
        D(Radial, AdjustDistance, 0.2, 3),
        D(Radial, ExtraPercent, 0.0, 2),
        D(Radial, AuxLength, 1.0, 5),
        I(Radial, Divisions, 3, 6),
        D(Radial, UnderlayPercent, 10.0, 19),
        D(Radial, Spacing, 0.2, 16),
        D(Radial, StitchLength, 4.0, 17),
        D(Radial, UnderlaySpacing, 2.0, 18),
        D(Radial, UnderlayStitchLength, 3.0, 20),
        I(Radial, BleedsPercentA, 70, 8),
        I(Radial, BleedsPercentB, 100, 9),
        D(Radial, MaxSpacing, 1.0, 25),
        I(Radial, RatioPercent, 50, 23),
        D(Radial, Width, 2.0, 24),
        D(Radial, ReservedDistance, 0.1, 36),
        I(Radial, UnderlayKind, 5, 1),

        D(Line, StitchLength, 4.0, 17),
        D(Line, Width, 1.0, 16),
        I(Line, RatioPercent, 50, 23),
        D(Line, EWidth, 2.0, 24),

        B(FontFill, AdjustIsPercent, 0),
        D(FontFill, AdjustPercent, 0.0, 3),
        D(FontFill, AdjustDistance, 0.3, 3),
        I(FontFill, ExtraPercent, 0, 2),
        D(FontFill, AuxLength, 1.0, 5),
        I(FontFill, Divisions, 3, 6),
        I(FontFill, Angle, 0, 7),
        D(FontFill, Spacing, 0.2, 16),
        D(FontFill, MaxSpacing, 1.0, 25),
        D(FontFill, StitchLength, 4.0, 17),
        I(FontFill, BleedsPercentA, 70, 8),
        I(FontFill, BleedsPercentB, 100, 9),
        D(FontFill, Width, 1.0, 24),
        I(FontFill, UnderlayMode, 1, 0),
        I(FontFill, UnderlayPercent, 10, 19),
        D(FontFill, UnderlaySpacing, 1.5, 18),
        D(FontFill, UnderlayStitchLength, 3.0, 20),
        I(FontFill, BorderType, 1, -1),
        I(FontFill, BorderRatioPercent, 50, 23),
        D(FontFill, BorderWidth, 1.5, 32),
        D(FontFill, BorderStitchLength, 1.5, 31),
        D(FontFill, BorderSpacing, 0.23, 33),
        I(FontFill, WidthPercent, 100, 26),
        D(FontFill, Height, 25.4, 27),
        D(FontFill, CharSpacing, 1.0, 30),
        D(FontFill, LineSpacing, 1.0, 28),

        B(FontRadial, AdjustIsPercent, 0),
        D(FontRadial, AdjustPercent, 0.0, 3),
        D(FontRadial, AdjustDistance, 0.2, 3),
        D(FontRadial, Spacing, 0.2, 16),
        D(FontRadial, MaxSpacing, 1.0, 25),
        D(FontRadial, StitchLength, 3.0, 17),
        D(FontRadial, Width, 2.0, 24),
        I(FontRadial, RatioPercent, 50, 23),
        I(FontRadial, WidthPercent, 100, 26),
        D(FontRadial, Height, 12.7, 27),
        D(FontRadial, CharSpacing, 1.0, 30),
        D(FontRadial, LineSpacing, 1.0, 28),
        I(FontRadial, UnderlayKind, 6, 1),
        I(FontRadial, UnderlayPercent, 10, 19),
        D(FontRadial, UnderlaySpacing, 1.5, 18),
        D(FontRadial, UnderlayStitchLength, 2.0, 20),

        D(FontLine, StitchLength, 4.0, 17),
        D(FontLine, Width, 1.0, 24),
        D(FontLine, Spacing, 0.19, 16),
        I(FontLine, RatioPercent, 50, 23),

        D(FontMotif, MotifLengthA, 0.0, 10),
        D(FontMotif, MotifLengthB, 0.0, 11),
        D(FontMotif, MotifSize, 0.0, 13),
        D(FontMotif, MotifLengthD, 0.0, 12),
        I(FontMotif, Angle, 0, 7),
        I(FontMotif, MotifPercent, 50, 37),

        D(Cross, Spacing, 0.25, 16),
        D(Cross, StitchLength, 4.0, 17),
        I(Cross, Angle, 45, 7),

        D(Contour, ContourLengthA, 0.0, 13),
        D(Contour, ContourLengthB, 0.0, 12),
        D(Contour, Spacing, 0.5, 16),
        D(Contour, StitchLength, 4.0, 21),
        D(Contour, ContourLengthE, 0.15, 22),

        D(Motif, MotifLengthA, 0.0, 10),
        D(Motif, MotifLengthB, 0.0, 11),
        D(Motif, MotifSize, 0.0, 13),
        D(Motif, MotifLengthD, 0.0, 12),
        I(Motif, MotifPercent, 50, 37),
        I(Motif, Angle, 0, 7),

        D(Parallel, StitchLength, 4.0, 17),
        D(Parallel, Spacing, 0.25, 16),

        D(Flow, StitchLength, 4.0, 17),
        D(Flow, Spacing, 0.25, 16),

        D(Overlap, AdjustPercent, 0.0, 3),
        D(Overlap, AdjustDistance, 0.0, 3),
        I(Overlap, ExtraPercent, 0, 2),
        I(Overlap, Divisions, 1, 6),
        D(Overlap, AuxLength, 0.1, 5),
        I(Overlap, Angle, 0, 7),
        D(Overlap, UnderlaySpacing, 2.5, 18),
        I(Overlap, UnderlayPercent, 30, 19),
        D(Overlap, UnderlayStitchLength, 3.0, 20),
        D(Overlap, StitchLength, 4.0, 17),
        D(Overlap, Spacing, 0.25, 16),
        I(Overlap, BleedsPercentB, 100, 9),
        I(Overlap, BleedsPercentA, 70, 8),
    };
    return fields;
}

#undef D
#undef I
#undef B
#undef DEFSTI_FIELD

inline const DefStiField& defStiField(const std::string& name)
{
    for (const DefStiField& f : defStiFields())
        if (name == f.name)
            return f;
    throw std::string("no field ") + name;
}

// The default branch reads one unsigned byte, so a stored 255 comes back as 255 and not as -1.
inline double getField(CDefStiPara& s, const DefStiField& f)
{
    void* p = f.at(s);
    switch (f.kind) {
    case FieldKind::Double:
        return *static_cast<double*>(p);
    case FieldKind::Int:
        return *static_cast<int*>(p);
    default:
        return *static_cast<BYTE*>(p);
    }
}

// The casts cut the fraction off, so 2.9 becomes 2 in an int field. What is left must fit the
// field's type, since converting a double outside that range is undefined.
inline void setField(CDefStiPara& s, const DefStiField& f, double v)
{
    void* p = f.at(s);
    switch (f.kind) {
    case FieldKind::Double:
        *static_cast<double*>(p) = v;
        break;
    case FieldKind::Int:
        *static_cast<int*>(p) = static_cast<int>(v);
        break;
    default:
        *static_cast<BYTE*>(p) = static_cast<BYTE>(v);
        break;
    }
}

inline double getField(CDefStiPara& s, const std::string& name)
{
    return getField(s, defStiField(name));
}

inline void setField(CDefStiPara& s, const std::string& name, double v)
{
    setField(s, defStiField(name), v);
}

// The value of its own that setDistinct gives the field at index i of the table.
inline double distinctValue(const DefStiField& f, size_t i)
{
    // The index counts from 0: General.MaxStitchLength at 0 gets 1.25 and Fill.Divisions at 9 gets
    // 11. FontFill.Spacing at 49 gets 13.5 and FontFill.MaxSpacing at 50 gets 13.75; since the
    // bound follows its spacing in the table it comes out larger, and unpacking a record leaves it
    // as it is.
    switch (f.kind) {
    case FieldKind::Double:
        return 1.0 + 0.25 * static_cast<double>(i + 1);
    case FieldKind::Int:
        return 2.0 + static_cast<double>(i);
    default:
        return 1.0;
    }
}

// Sets every field to a value of its own: doubles 1.25, 1.5, ... (exact in single precision,
// four decimals at most), integers 2, 3, ... and the byte flags to 1.
inline void setDistinct(CDefStiPara& s)
{
    // The values ignore the clamp rules, so a set filled here suits packing and unpacking but
    // would be changed by a validating save or load.
    const std::vector<DefStiField>& fields = defStiFields();
    for (size_t i = 0; i < fields.size(); ++i)
        setField(s, fields[i], distinctValue(fields[i], i));
}
