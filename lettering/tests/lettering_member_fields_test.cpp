// The values each lettering type hands the member stitch objects it makes: every field of the
// member's tables, after a generation from a lettering object whose every parameter differs from
// its start, is the lettering's field of the same name, a value the type gives it, or the member's
// own start where the lettering keeps it to itself.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/stiparams_font.h"
#include "lettering_fixture.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"

namespace
{
// Looks up one lettering field by name and gives it as a double, whatever its stored kind. The
// first test builds it over the lettering it has just regenerated, so rules in the case table can
// depend on changed values.
typedef std::function<double(const char*)> Lettering;

// A member field with a value of the type's own, from the lettering's fields.
struct Given {
    const char* name;
    // The result passes through wanted() before the comparison, so for a whole-number or flag
    // field any fraction is dropped.
    std::function<double(const Lettering&)> value;
};

// One row of the table that drives the first test. The rows are written as positional
// initializers, so the order of these fields is part of the table: a field inserted in the middle
// shifts the values in each row.
struct MemberCase {
    const char* label;
    bool strokes; // made over the stroke row, else over the fill row
    std::function<CStitch_Font*(CElement* row)> make;
    // Serves twice: these rows are the fields that get changed, and the same list is searched when
    // a member field's name is looked up.
    std::vector<const StiParamTable*> lettering;
    // Supplies both the runtime class used to pick the member out of the generated ones and the
    // start values it is compared with.
    std::function<CStitch*()> fresh; // a member of the class as it starts
    std::vector<const StiParamTable*> member;
    // Applied after the name match and after kept, so an entry here wins over both.
    std::vector<Given> given;
    std::vector<const char*> kept; // left at the member's start though the lettering has the name
};

// A value other than the start, distinct for each row k: doubles a step up, whole numbers one or
// two up, flags the other way.
double changed(const StiParam& p, double start, int k)
{
    switch (p.kind) {
    case kStiDouble:
        return start + 0.05 * (k + 1);
    case kStiByte:
        // A flag has only two useful states, so k plays no part: any nonzero start becomes 0, and
        // 0 becomes 1.
        return start != 0 ? 0 : 1;
    default:
        return start + 1 + k % 2;
    }
}

// Brings an expected value to what the member's field can hold. Doubles pass unchanged; for other
// kinds 2.55 becomes 2, cut toward zero as a C++ conversion to an integer does.
double wanted(const StiParam& p, double v)
{
    return p.kind == kStiDouble ? v : std::trunc(v);
}

// The explicit return type lets lettering classes of different types share one std::function
// signature, through the conversion to the base pointer.
template <typename T> std::function<CStitch_Font*(CElement*)> font()
{
    return [](CElement* row) -> CStitch_Font* {
        T* s = stitchFor<T>(row);
        return s;
    };
}

// T needs a default constructor, and whoever calls the function owns the new object.
template <typename T> std::function<CStitch*()> member()
{
    return []() -> CStitch* { return new T; };
}

// One lettering class stands behind five cases; the kind set here decides which member class is
// expected. It is captured by value because the lambda is called long after this function has
// returned.
std::function<CStitch_Font*(CElement*)> lineKind(int kind)
{
    return [kind](CElement* row) -> CStitch_Font* {
        CStitch_Font_Line* s = stitchFor<CStitch_Font_Line>(row);
        s->LineKind = kind;
        return s;
    };
}

// For a member field fed by a lettering field of another name. In the E-type case the member's
// Width expects the lettering's Spacing, while its EWidth expects the lettering's Width. Only the
// pointer from is captured, so pass a string literal or something that lives as long as the table.
Given same(const char* name, const char* from)
{
    return {name, [from](const Lettering& l) { return l(from); }};
}

const std::vector<MemberCase>& cases()
{
    // Built on the first call and then reused. Rules with a remainder wrap the changed value into
    // range: a MotifArrangement of 3 expects 3 % 3 + 1 = 1, a GradientDirection of 4 expects 4 % 4
    // + 1 = 1, and an UnderlayPercent of 100 expects 0.
    static const std::vector<MemberCase> all = {
        {"tatami",
         false,
         font<CStitch_Font_Fill>(),
         {&kFontFillParams},
         member<CStitch_Fill_Fill>(),
         {&kFillParams, &kFillFillParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }}},
         {}},
        {"column",
         false,
         font<CStitch_Font_Column>(),
         {&kFontColumnParams},
         member<CStitch_Fill_Column>(),
         {&kFillParams, &kFillColumnParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }},
          {"AdjustIsPercent", [](const Lettering&) { return 1; }},
          {"AdjustPercent", [](const Lettering&) { return 0; }},
          {"AdjustDistance", [](const Lettering&) { return 0; }},
          {"ExtraPercent", [](const Lettering&) { return 0; }},
          {"ShortStitchOption", [](const Lettering&) { return 0; }}},
         {}},
        {"fill bleeds",
         false,
         font<CStitch_Font_FillBleeds>(),
         {&kFontFillBleedsParams},
         member<CStitch_Fill_FillBleeds>(),
         {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }}},
         {}},
        {"column bleeds",
         false,
         font<CStitch_Font_ColumnBleeds>(),
         {&kFontColumnBleedsParams},
         member<CStitch_Fill_ColumnBleeds>(),
         {&kFillParams, &kColumnBleedsParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }}},
         {}},
        {"pattern",
         false,
         [](CElement* row) -> CStitch_Font* {
             CStitch_Font_Fill_Pattern* s = stitchFor<CStitch_Font_Fill_Pattern>(row);
             s->FillPattern = patternOf(2, 1, 0.5, {5, 12});
             return s;
         },
         {&kFontPatternParams},
         member<CStitch_Fill_PatternFill>(),
         {&kFillParams, &kFillPatternParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }}},
         {}},
        {"motif",
         false,
         [](CElement* row) -> CStitch_Font* {
             CStitch_Font_Motif_Fill* s = stitchFor<CStitch_Font_Motif_Fill>(row);
             // The list is handed over through this pointer; the test itself deletes only the
             // lettering.
             s->MotifElements = new CDudList;
             s->MotifElements->AddTail(plyOf({CPointD(0, 0), CPointD(1, 0), CPointD(1, 1)}));
             return s;
         },
         {&kFontMotifParams},
         member<CStitch_Fill_Motif>(),
         {&kFillParams, &kFillMotifParams},
         {{"EndAtExit", [](const Lettering&) { return 0; }},
          {"MotifArrangement", [](const Lettering& l) { return (int)l("MotifArrangement") % 3 + 1; }}},
         {}},
        {"gradual",
         false,
         font<CStitch_Font_Gradual_Fill>(),
         {&kFontGradualParams},
         member<CStitch_Special_Gradual>(),
         {&kSpecialParams, &kGradualParams},
         {{"GradientDirection", [](const Lettering& l) { return (int)l("GradientDirection") % 4 + 1; }}},
         {}},
        {"satin line",
         true,
         lineKind(0),
         {&kFontLineParams, &kFontLineOwnParams},
         member<CStitch_Radial_Line>(),
         {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams},
         {same("Ratio", "RatioPercent"),
          {"UnderlayKind", [](const Lettering& l) { return (int)l("UnderlayKind") % 3; }},
          {"UnderlayPercent", [](const Lettering& l) { return (int)l("UnderlayPercent") % 100; }},
          // The member's generation clears it.
          {"Hold", [](const Lettering&) { return 0; }}},
         {}},
        {"walk line",
         true,
         lineKind(1),
         {&kFontLineParams, &kFontLineOwnParams},
         member<CStitch_Line_Walk>(),
         {&kLineParams, &kLineWalkParams},
         {same("Width", "Spacing")},
         {"Corner"}},
        {"double line",
         true,
         lineKind(2),
         {&kFontLineParams, &kFontLineOwnParams},
         member<CStitch_Line_Double>(),
         {&kLineParams, &kLineDoubleParams},
         {same("Width", "Spacing"), same("Ratio", "RatioPercent")},
         {}},
        {"bean line",
         true,
         lineKind(3),
         {&kFontLineParams, &kFontLineOwnParams},
         member<CStitch_Line_Bean>(),
         {&kLineParams, &kLineDoubleParams},
         {same("Width", "Spacing"), same("Ratio", "RatioPercent")},
         {}},
        {"E-type line",
         true,
         lineKind(4),
         {&kFontLineParams, &kFontLineOwnParams},
         member<CStitch_Line_EType>(),
         {&kLineParams, &kLineETypeParams},
         {same("Width", "Spacing"), same("EWidth", "Width"), same("Ratio", "RatioPercent")},
         {}},
        {"radial",
         true,
         font<CStitch_Font_Radial>(),
         {&kFontRadialParams, &kFontRadialFlagParams},
         member<CStitch_Radial_2Lines>(),
         {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams},
         {same("SpacingClamp", "ClampFlag"),
          {"Divisions", [](const Lettering&) { return 1; }},
          {"AuxLength", [](const Lettering&) { return 0.1; }},
          {"FreeLength", [](const Lettering&) { return 0; }},
          {"Flag1", [](const Lettering&) { return 0; }},
          {"ResampleVariant", [](const Lettering&) { return 1; }},
          {"Hold", [](const Lettering&) { return 0; }}},
         {}},
    };
    return all;
}

// A glyph of two column strokes, each two rails: a stem and a bar on top.
CStdChar* railGlyph(char code)
{
    return glyphOf(
        {strokeOf({plyOf({CPointD(-4, 0), CPointD(-4, 10)}), plyOf({CPointD(-2, 0), CPointD(-2, 10)})}),
         strokeOf({plyOf({CPointD(-4, 10), CPointD(4, 10)}), plyOf({CPointD(-4, 12), CPointD(4, 12)})})},
        (BYTE)code);
}
} // namespace

struct MemberFieldsTest : LetteringTest {
};

TEST_F(MemberFieldsTest, EachMemberFieldIsTheLetteringsOfItsNameOrTheTypesOwnValue)
{
    for (const MemberCase& c : cases()) {
        SCOPED_TRACE(c.label);
        CEleRow* row = c.strokes ? typedRow("AB", railGlyph) : typedRow("AB", twoPieceGlyph);
        if (c.strokes)
            row->SetKind(row->GetKind() | LETTERKIND_FIRST);
        CStitch_Font* s = c.make(row);
        // The cast gives null for a lettering class without border fields, and the step is then
        // skipped.
        if (FontBorderFields* border = dynamic_cast<FontBorderFields*>(s))
            border->BorderType = 0;
        // Runs on across the tables of a case instead of restarting, so the second table's rows
        // continue the steps of the first.
        int k = 0;
        for (const StiParamTable* t : c.lettering) {
            void* fields = t->object(s);
            ASSERT_NE(fields, nullptr);
            for (int i = 0; i < t->count; i++, k++) {
                const StiParam& p = t->rows[i];
                // LineKind selects the member's class. Stepping it would turn the walk line's 1
                // into 2 or 3, and the search below would look for a class that was not asked for.
                // The skipped row still uses up a k.
                if (stiSameName(p.name, "LineKind"))
                    continue;
                stiFieldSet(p, fields, changed(p, stiFieldGet(p, fields), k));
            }
        }
        // Has to come after the changes, since the members examined below carry the values this
        // generation gave them.
        ASSERT_TRUE(s->Regenerate(NULL));
        CStitch* fresh = c.fresh();
        CStitch* m = NULL;
        // Runtime classes are compared for identity, so an object of a derived class does not
        // match. Only the first match is examined.
        for (CStitch* candidate : membersOf(s))
            if (m == NULL && candidate->GetRuntimeClass() == fresh->GetRuntimeClass())
                m = candidate;
        ASSERT_NE(m, (CStitch*)NULL);
        // Captures by reference, so it is usable only within this pass of the loop. It reads the
        // lettering after generation, so expectations follow the values held then.
        Lettering lettering = [&](const char* name) {
            bool found = false;
            double v = stiObjectParam(c.lettering.data(), (int)c.lettering.size(), s, name, &found);
            // A nonfatal check is needed here: the fatal ASSERT macros return void and would not
            // compile in a lambda that returns a double.
            EXPECT_TRUE(found) << name;
            return v;
        };
        for (const StiParamTable* t : c.member) {
            const void* got = t->object(m);
            const void* start = t->object(fresh);
            ASSERT_NE(got, nullptr);
            for (int i = 0; i < t->count; i++) {
                const StiParam& p = t->rows[i];
                SCOPED_TRACE(p.name);
                // The expectation is settled in layers, each overriding the one before: the fresh
                // member's value, the lettering's field of the same name, kept, then given. A
                // member field that no layer names must therefore still have its start value.
                double want = stiFieldGet(p, start);
                bool named = false;
                // Only named matters in this call; the value is fetched again through the lookup
                // once the name is known to exist.
                stiObjectParam(c.lettering.data(), (int)c.lettering.size(), s, p.name, &named);
                if (named)
                    want = wanted(p, lettering(p.name));
                for (const char* name : c.kept)
                    if (stiSameName(name, p.name))
                        want = stiFieldGet(p, start);
                for (const Given& g : c.given)
                    if (stiSameName(g.name, p.name))
                        want = wanted(p, g.value(lettering));
                // Exact equality, even for doubles: a value has to arrive unchanged, not merely
                // close.
                EXPECT_EQ(stiFieldGet(p, got), want);
            }
        }
        delete fresh;
        delete s;
        delete row;
    }
}

// The border lines take the border's lengths and ratio, with the fixed values of a border line.
TEST_F(MemberFieldsTest, BorderLinesTakeTheBordersValues)
{
    struct Value {
        const char* name;
        double value;
    };
    struct Case {
        int type;
        CRuntimeClass* line;
        std::vector<const StiParamTable*> tables;
        // Only the fields listed here are checked, unlike the first test, which walks every row of
        // the member's tables.
        std::vector<Value> values;
    } cases[] = {
        {1,
         RUNTIME_CLASS(CStitch_Radial_Line),
         {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams},
         {{"AdjustIsPercent", 1},
          {"AdjustPercent", 0},
          {"StitchLength", 3.1},
          {"Spacing", 0.45},
          {"UnderlayKind", 0},
          {"Width", 1.7},
          {"Ratio", 30},
          {"RailsFlag", 1},
          {"MaxSpacing", 1.0},
          {"Flag1", 0},
          {"ResampleVariant", 0},
          {"SpacingClamp", 0},
          {"Hold", 0}}},
        {2,
         RUNTIME_CLASS(CStitch_Line_Walk),
         {&kLineParams, &kLineWalkParams},
         {{"StitchLength", 3.1}, {"Width", 0.45}, {"Corner", 1}}},
        {3,
         RUNTIME_CLASS(CStitch_Line_Double),
         {&kLineParams, &kLineDoubleParams},
         {{"StitchLength", 3.1}, {"Width", 0.45}, {"Ratio", 30}, {"Corner", 1}}},
        {4,
         RUNTIME_CLASS(CStitch_Line_Bean),
         {&kLineParams, &kLineDoubleParams},
         {{"StitchLength", 3.1}, {"Width", 0.45}, {"Ratio", 30}, {"Corner", 1}}},
        {5,
         RUNTIME_CLASS(CStitch_Line_EType),
         {&kLineParams, &kLineETypeParams},
         {{"StitchLength", 3.1},
          {"Width", 0.45},
          {"Ratio", 30},
          {"EWidth", 1.7},
          {"Side", 1},
          {"EvenSpacing", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CEleRow* row = typedRow("AB", twoPieceGlyph);
        CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
        // The border type decides the class of the border line. The four values after it all
        // differ, so a mix-up is visible: 0.45 is expected as Spacing on the radial line but as
        // Width on the others, and 1.7 as Width on the radial line but as EWidth on the E-type.
        f->BorderType = c.type;
        f->BorderStitchLength = 3.1;
        f->BorderSpacing = 0.45;
        f->BorderWidth = 1.7;
        f->BorderRatioPercent = 30;
        ASSERT_TRUE(f->Regenerate(NULL));
        CStitch* line = NULL;
        // Takes the first member whose kind has the border bit, passing over members without it.
        // The class is checked afterwards, so a border line of the wrong class is reported as
        // such.
        for (CStitch* m : membersOf(f))
            if (line == NULL && (m->GetKind() & ELEKIND_BORDER) != 0)
                line = m;
        ASSERT_NE(line, (CStitch*)NULL);
        EXPECT_EQ(line->GetRuntimeClass(), c.line);
        for (const Value& v : c.values) {
            SCOPED_TRACE(v.name);
            bool found = false;
            // The value alone cannot show that the name exists in these tables, so found starts
            // false for each name and is checked separately.
            EXPECT_EQ(stiObjectParam(c.tables.data(), (int)c.tables.size(), line, v.name, &found), v.value);
            EXPECT_TRUE(found);
        }
        delete f;
        delete row;
    }
}
