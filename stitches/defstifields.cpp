// The tables of the default stitch parameters' parts.
#include "stitches/defstifields.h"

#include "stitches/defstipara.h"
#include "stitches/records/defstirecord.h"

namespace
{
// The rows of a part's field list over its struct and its record struct.
#define DEFSTI_ROWS(Struct, RecordStruct, LIST)                                                              \
    []() constexpr                                                                                           \
    {                                                                                                        \
        using Fields = Struct;                                                                               \
        using Record = RecordStruct;                                                                         \
        constexpr DefStiRow rows[] = {LIST(DEFSTI_FIELD_ROW)};                                               \
        std::array<DefStiRow, sizeof(rows) / sizeof(rows[0])> out = {};                                      \
        for (size_t i = 0; i < out.size(); i++)                                                              \
            out[i] = rows[i];                                                                                \
        return out;                                                                                          \
    }                                                                                                        \
    ()

// Each table is built while compiling by a lambda that is called at once. Its local names Fields
// and Record are what the row macro's offsetof refers to, and the std::array copy is needed
// because a function cannot return a plain array. The rows keep the list's order, so this one
// holds four, MaxStitchLength first.
constexpr auto kGeneral = DEFSTI_ROWS(DefStiGeneralFields, DefStiRecGeneral, DEFSTI_GENERAL_FIELDS);
constexpr auto kFill = DEFSTI_ROWS(DefStiFillFields, DefStiRecFill, DEFSTI_FILL_FIELDS);
constexpr auto kRadial = DEFSTI_ROWS(DefStiRadialFields, DefStiRecRadial, DEFSTI_RADIAL_FIELDS);
constexpr auto kLine = DEFSTI_ROWS(DefStiLineFields, DefStiRecLine, DEFSTI_LINE_FIELDS);
constexpr auto kFontFill = DEFSTI_ROWS(DefStiFontFillFields, DefStiRecFontFill, DEFSTI_FONTFILL_FIELDS);
constexpr auto kFontRadial =
    DEFSTI_ROWS(DefStiFontRadialFields, DefStiRecFontRadial, DEFSTI_FONTRADIAL_FIELDS);
constexpr auto kFontLine = DEFSTI_ROWS(DefStiFontLineFields, DefStiRecFontLine, DEFSTI_FONTLINE_FIELDS);
constexpr auto kFontMotif = DEFSTI_ROWS(DefStiFontMotifFields, DefStiRecFontMotif, DEFSTI_FONTMOTIF_FIELDS);
constexpr auto kCross = DEFSTI_ROWS(DefStiCrossFields, DefStiRecCross, DEFSTI_CROSS_FIELDS);
constexpr auto kContour = DEFSTI_ROWS(DefStiContourFields, DefStiRecContour, DEFSTI_CONTOUR_FIELDS);
constexpr auto kMotif = DEFSTI_ROWS(DefStiMotifFields, DefStiRecMotif, DEFSTI_MOTIF_FIELDS);
constexpr auto kParallel = DEFSTI_ROWS(DefStiParallelFields, DefStiRecParallel, DEFSTI_PARALLEL_FIELDS);
constexpr auto kFlow = DEFSTI_ROWS(DefStiFlowFields, DefStiRecFlow, DEFSTI_FLOW_FIELDS);
constexpr auto kOverlap = DEFSTI_ROWS(DefStiOverlapFields, DefStiRecOverlap, DEFSTI_OVERLAP_FIELDS);

// The lambda captures nothing, so it converts to the table's plain function pointer. The cast to
// Struct* comes before the type is lost to void*, so that row offsets count from the field struct
// wherever it lies within the part's object. The rows need static storage, since the table keeps
// their address.
#define DEFSTI_PART(rows, part, Struct, member)                                                              \
    {                                                                                                        \
        rows.data(), int(rows.size()),                                                                       \
            [](CDefStiPara& set) -> void* { return static_cast<Struct*>(&set.part); },                       \
            offsetof(DefStiRecord, member)                                                                   \
    }

} // namespace

// These constants can be used from other sources because the header has declared them extern
// before this point. Without that earlier declaration a constexpr variable has internal linkage.
constexpr DefStiPartTable kDefStiGeneralPart = DEFSTI_PART(kGeneral, General, DefStiGeneralFields, general);
constexpr DefStiPartTable kDefStiFillPart = DEFSTI_PART(kFill, Fill, DefStiFillFields, fill);
constexpr DefStiPartTable kDefStiRadialPart = DEFSTI_PART(kRadial, Radial, DefStiRadialFields, radial);
constexpr DefStiPartTable kDefStiLinePart = DEFSTI_PART(kLine, Line, DefStiLineFields, line);
constexpr DefStiPartTable kDefStiFontFillPart =
    DEFSTI_PART(kFontFill, FontFill, DefStiFontFillFields, fontFill);
constexpr DefStiPartTable kDefStiFontRadialPart =
    DEFSTI_PART(kFontRadial, FontRadial, DefStiFontRadialFields, fontRadial);
constexpr DefStiPartTable kDefStiFontLinePart =
    DEFSTI_PART(kFontLine, FontLine, DefStiFontLineFields, fontLine);
constexpr DefStiPartTable kDefStiFontMotifPart =
    DEFSTI_PART(kFontMotif, FontMotif, DefStiFontMotifFields, fontMotif);
constexpr DefStiPartTable kDefStiCrossPart = DEFSTI_PART(kCross, Cross, DefStiCrossFields, cross);
constexpr DefStiPartTable kDefStiContourPart = DEFSTI_PART(kContour, Contour, DefStiContourFields, contour);
constexpr DefStiPartTable kDefStiMotifPart = DEFSTI_PART(kMotif, Motif, DefStiMotifFields, motif);
constexpr DefStiPartTable kDefStiParallelPart =
    DEFSTI_PART(kParallel, Parallel, DefStiParallelFields, parallel);
constexpr DefStiPartTable kDefStiFlowPart = DEFSTI_PART(kFlow, Flow, DefStiFlowFields, flow);
constexpr DefStiPartTable kDefStiOverlapPart = DEFSTI_PART(kOverlap, Overlap, DefStiOverlapFields, overlap);

// The order has to be the one the header promises. An entry too many does not compile, but one too
// few leaves a null pointer at the end for loops over all fourteen.
const DefStiPartTable* const kDefStiParts[14] = {
    &kDefStiGeneralPart,  &kDefStiFillPart,       &kDefStiRadialPart,   &kDefStiLinePart,
    &kDefStiFontFillPart, &kDefStiFontRadialPart, &kDefStiFontLinePart, &kDefStiFontMotifPart,
    &kDefStiCrossPart,    &kDefStiContourPart,    &kDefStiMotifPart,    &kDefStiParallelPart,
    &kDefStiFlowPart,     &kDefStiOverlapPart};

// Widens the field to a double, which holds an int or a byte exactly, so callers can treat all
// rows alike. A kind that is neither int nor byte is read as a double.
double defStiFieldGet(const DefStiRow& f, const void* fields)
{
    // The offset counts bytes, hence the char pointer. The fields pointer must be the start of the
    // struct the row was made for, as the part table's function returns it.
    const char* p = static_cast<const char*>(fields) + f.offset;
    switch (f.kind) {
    case kStiInt:
        return *reinterpret_cast<const int*>(p);
    case kStiByte:
        return *reinterpret_cast<const BYTE*>(p);
    default:
        return *reinterpret_cast<const double*>(p);
    }
}

// The reverse of defStiFieldGet. It does not clamp, so a caller that wants the row's limits
// applies them separately.
void defStiFieldSet(const DefStiRow& f, void* fields, double value)
{
    char* p = static_cast<char*>(fields) + f.offset;
    switch (f.kind) {
    // The cast drops the fraction toward zero: 3.9 is stored as 3 and -3.9 as -3. The value has to
    // lie within the range of int.
    case kStiInt:
        *reinterpret_cast<int*>(p) = (int)value;
        break;
    // Going through int first keeps the low eight bits: 1.7 gives 1, 256 gives 0 and -1 gives 255.
    case kStiByte:
        *reinterpret_cast<BYTE*>(p) = (BYTE)(int)value;
        break;
    default:
        *reinterpret_cast<double*>(p) = value;
        break;
    }
}
