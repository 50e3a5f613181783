// The default stitch parameters: factory values, resets and copies of every field, the run-time
// classes, and the clamp rules applied by Validate to each field.
#include "stitches/defstipara.h"

#include "defsti_fields.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// Compares with exact equality, which suits doubles here because factory values are stored and
// read back, not computed. The field name in the message tells which entry of the table failed.
void expectFactory(CDefStiPara& s)
{
    for (const DefStiField& f : defStiFields())
        EXPECT_EQ(getField(s, f), f.factory) << f.name;
}

} // namespace

TEST(DefStiPara, FreshSetHoldsTheFactoryValues)
{
    // The loops in these tests walk this table, so a field dropped from it would simply stop being
    // tested. The fixed count makes that fail; adding a field to the table means raising the
    // number.
    EXPECT_EQ(defStiFields().size(), 125u);
    CDefStiPara s;
    expectFactory(s);
}

TEST(DefStiPara, ResetRestoresTheFactoryValues)
{
    CDefStiPara s;
    // Without this step the set would still hold its factory values, and a ResetDefaults that did
    // nothing would pass.
    setDistinct(s);
    s.ResetDefaults();
    expectFactory(s);
}

TEST(DefStiPara, EachPartIsBuiltWithItsFactoryValues)
{
    // Stitch constructors build single parts: each one on its own holds the factory values.
    CDefStiPara s;
    // Each part is overwritten below, so the final check passes only if every part's own
    // constructor sets its fields. A part left out of the assignments would keep the values
    // written here.
    setDistinct(s);
    s.General = CDefStiPara_General();
    s.Fill = CDefStiPara_Fill();
    s.Radial = CDefStiPara_Radial();
    s.Line = CDefStiPara_Line();
    s.FontFill = CDefStiPara_FontFill();
    s.FontRadial = CDefStiPara_FontRadial();
    s.FontLine = CDefStiPara_FontLine();
    s.FontMotif = CDefStiPara_FontMotif();
    s.Cross = CDefStiPara_Cross();
    s.Contour = CDefStiPara_Contour();
    s.Motif = CDefStiPara_Motif();
    s.Parallel = CDefStiPara_Parallel();
    s.Flow = CDefStiPara_Flow();
    s.Overlap = CDefStiPara_Overlap();
    expectFactory(s);
}

TEST(DefStiPara, CopyTakesEveryField)
{
    CDefStiPara a;
    setDistinct(a);
    CDefStiPara b;
    // The assignment must return b itself, not some other object, so that assignments can be
    // chained.
    CDefStiPara& result = (b = a);
    EXPECT_EQ(&result, &b);
    const std::vector<DefStiField>& fields = defStiFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The expected value depends on the field and its index, so a copy that mixes up two
        // fields can be told from a correct one. The source is read as well, to show that copying
        // leaves it unchanged.
        EXPECT_EQ(getField(b, fields[i]), distinctValue(fields[i], i)) << fields[i].name;
        EXPECT_EQ(getField(a, fields[i]), distinctValue(fields[i], i)) << fields[i].name << " (source)";
    }
}

TEST(DefStiPara, RunTimeClassesWithSchemaOne)
{
    CRuntimeClass* classes[] = {
        RUNTIME_CLASS(CDefStiPara),
        RUNTIME_CLASS(CDefStiPara_General),
        RUNTIME_CLASS(CDefStiPara_Fill),
        RUNTIME_CLASS(CDefStiPara_Radial),
        RUNTIME_CLASS(CDefStiPara_Line),
        RUNTIME_CLASS(CDefStiPara_FontFill),
        RUNTIME_CLASS(CDefStiPara_FontRadial),
        RUNTIME_CLASS(CDefStiPara_FontLine),
        RUNTIME_CLASS(CDefStiPara_FontMotif),
        RUNTIME_CLASS(CDefStiPara_Cross),
        RUNTIME_CLASS(CDefStiPara_Contour),
        RUNTIME_CLASS(CDefStiPara_Motif),
        RUNTIME_CLASS(CDefStiPara_Parallel),
        RUNTIME_CLASS(CDefStiPara_Flow),
        RUNTIME_CLASS(CDefStiPara_Overlap),
    };
    for (CRuntimeClass* c : classes) {
        EXPECT_EQ(c->m_wSchema, 1u) << c->m_lpszClassName;
        // Looking the class up by name must give the same pointer, which shows that it is
        // registered under that name.
        EXPECT_EQ(CRuntimeClass::FromName(c->m_lpszClassName), c);
        EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CObject)) << c->m_lpszClassName;
    }
    CObject* made = RUNTIME_CLASS(CDefStiPara)->CreateObject();
    // ASSERT leaves the test at once, so the static_cast below is reached only with a non-null
    // object of the right class. The caller owns what CreateObject returns and deletes it through
    // CObject.
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDefStiPara)));
    expectFactory(*static_cast<CDefStiPara*>(made));
    delete made;
}

namespace
{

// The range is closed: low and high themselves are accepted. Outside it the value becomes
// replacement, or the nearer bound if clampInto is set, in which case replacement is not read.
// Integer rules use the same struct, so their bounds must be whole numbers that survive the cast
// back to int.
struct Rule {
    int number;
    double low, high, replacement;
    bool clampInto;
};

// The clamp rules; rule numbers without their own rule take [0, 10] -> 0.
const Rule doubleRules[] = {
    {2, 0, 10, 0, false},         {3, 0, 50, 0, false},         {5, 0.01, 9.99, 0.01, false},
    {10, 0, 99.9, 0, false},      {11, 0, 99.9, 0, false},      {12, 0, 99.9, 0, false},
    {13, 0, 99.9, 0, false},      {16, 0.1, 9.99, 0.25, false}, {17, 0.5, 12.7, 4.0, false},
    {18, 0.5, 10, 2.5, false},    {19, 2, 50, 50, false},       {20, 1, 12.7, 3, false},
    {21, 1, 12.7, 4, false},      {22, 0.1, 10, 0.15, false},   {24, 0.5, 12.7, 2, false},
    {25, 0.1, 9.99, 1, false},    {27, 3, 99.9, 12, false},     {28, 0, 99.9, 1, false},
    {30, 0, 99.9, 2, false},      {31, 0.5, 12.7, 4, false},    {32, 0.5, 12.7, 1, false},
    {33, 0.1, 9.99, 0.25, false}, {34, 0.5, 12.7, 4, false},    {36, 0, 10, 0, false},
    {0, 0, 10, 0, false},         {1, 0, 10, 0, false},         {14, 0, 10, 0, false},
    {23, 0, 10, 0, false},        {37, 0, 10, 0, false},        {99, 0, 10, 0, false},
    {-4, 0, 10, 0, false},
};

// Numbered separately from the double rules: 19 is [0, 50] -> 30 here but [2, 50] -> 50 there.
// Only 0, 1 and 26 clamp to the nearer bound.
const Rule intRules[] = {
    {0, 0, 2, 0, true},       {1, 0, 8, 0, true},      {2, 0, 10, 0, false},     {6, 1, 20, 3, false},
    {7, 0, 359, 0, false},    {8, 10, 100, 70, false}, {9, 10, 100, 100, false}, {19, 0, 50, 30, false},
    {23, 10, 100, 50, false}, {26, 20, 150, 0, true},  {37, 0, 100, 50, false},  {3, 0, 10, 0, false},
    {25, 0, 10, 0, false},    {36, 0, 10, 0, false},   {38, 0, 10, 0, false},    {1000, 0, 10, 0, false},
    {-1, 0, 10, 0, false},
};

const Rule& ruleOf(const Rule* rules, size_t count, int number)
{
    for (size_t i = 0; i < count; ++i)
        if (rules[i].number == number)
            return rules[i];
    // A field whose rule number is not in the table fails the test instead of quietly being
    // checked against the default rule.
    throw number;
}

// What a rule makes of a value: below 0.0001 (or negative) first 0, then the range test.
double expectDouble(const Rule& r, double v)
{
    // Written as >= so that NaN, for which every comparison is false, also becomes 0. The order
    // matters: under rule 28, -1 turns into 0, which lies in [0, 99.9] and stays 0 instead of
    // becoming 1; under rule 5 the 0 is below 0.01 and becomes 0.01.
    double x = v >= 0.0001 ? v : 0.0;
    return x < r.low || x > r.high ? r.replacement : x;
}

int expectInt(const Rule& r, int v)
{
    // Negatives become 0 before the range test: for rule 7, -1 gives a valid 0, while for rule 6
    // the 0 is below 1 and gives 3.
    int x = v < 0 ? 0 : v;
    if (x >= r.low && x <= r.high)
        return x;
    if (r.clampInto)
        return x < r.low ? static_cast<int>(r.low) : static_cast<int>(r.high);
    return static_cast<int>(r.replacement);
}

// Values at each bound, just outside it, far outside, negative and not a number.
std::vector<double> doubleProbes(const Rule& r)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = {r.low, r.high, r.high + 0.001, r.high * 3 + 1, -1.0, nan, 0.00009, 1e300};
    // Added only where the probe stays above the 0.0001 cut, so that it tests the low bound
    // itself: 0.01 gives 0.009. For a low of 0 the -1.0 probe already covers the lower side.
    if (r.low >= 0.002)
        v.push_back(r.low - 0.001);
    return v;
}

std::vector<int> intProbes(const Rule& r)
{
    std::vector<int> v = {static_cast<int>(r.low),
                          static_cast<int>(r.high),
                          static_cast<int>(r.high) + 1,
                          1000000,
                          -1,
                          -3,
                          std::numeric_limits<int>::min()};
    // With a low of 0 this would only repeat the -1 probe.
    if (r.low >= 1)
        v.push_back(static_cast<int>(r.low) - 1);
    return v;
}

} // namespace

TEST(DefStiPara, ClampRules)
{
    for (const Rule& r : doubleRules) {
        for (double in : doubleProbes(r)) {
            // The clamp functions change their argument in place, so the input is kept apart for
            // the expected value and the message.
            double v = in;
            ClampParamDouble(v, r.number);
            EXPECT_EQ(v, expectDouble(r, in)) << "D" << r.number << " of " << in;
        }
    }
    for (const Rule& r : intRules) {
        for (int in : intProbes(r)) {
            int v = in;
            ClampParamInt(v, r.number);
            EXPECT_EQ(v, expectInt(r, in)) << "I" << r.number << " of " << in;
        }
    }
}

TEST(DefStiPara, ValidateAppliesEachFieldsRuleAndNoOther)
{
    for (const DefStiField& f : defStiFields()) {
        // Skipped fields get no probes of their own, but the inner loop below still checks that
        // they stay at their factory values.
        if (f.rule < 0 || f.kind == FieldKind::Byte)
            continue;
        // Doubles hold every int exactly, so one pair of lists serves both kinds, even for the
        // smallest int.
        std::vector<double> probes;
        std::vector<double> expected;
        if (f.kind == FieldKind::Double) {
            const Rule& r = ruleOf(doubleRules, sizeof doubleRules / sizeof *doubleRules, f.rule);
            for (double in : doubleProbes(r)) {
                probes.push_back(in);
                expected.push_back(expectDouble(r, in));
            }
        } else {
            const Rule& r = ruleOf(intRules, sizeof intRules / sizeof *intRules, f.rule);
            for (int in : intProbes(r)) {
                probes.push_back(in);
                expected.push_back(expectInt(r, in));
            }
        }
        for (size_t i = 0; i < probes.size(); ++i) {
            CDefStiPara s;
            setField(s, f, probes[i]);
            s.Validate();
            EXPECT_EQ(getField(s, f), expected[i]) << f.name << " of " << probes[i];
            // Putting the probed field back lets the loop cover the whole table without an
            // exception for it. It also requires Validate to leave the factory values of all other
            // fields unchanged.
            setField(s, f, f.factory);
            for (const DefStiField& other : defStiFields())
                ASSERT_EQ(getField(s, other), other.factory) << other.name << " changed by " << f.name;
        }
    }
}

// The expected results are written out by hand, not worked out by expectDouble or expectInt, so a
// mistake in the rule tables cannot hide here. Some fields must pass through untouched:
// Fill.AdjustPercent keeps -2.0, without even the step that turns negatives into 0.
TEST(DefStiPara, ValidateCases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* field;
        double in, out;
    } cases[] = {
        {"Fill.StitchLength", 0.3, 4.0},
        {"Fill.StitchLength", 12.7, 12.7},
        {"Fill.StitchLength", 12.71, 4.0},
        {"Fill.Spacing", -1.0, 0.25},
        {"Fill.Spacing", nan, 0.25},
        {"Fill.UnderlayMode", 7, 2},
        {"Fill.UnderlayMode", -3, 0},
        {"Fill.BleedsPercentA", 5, 70},
        {"FontFill.WidthPercent", 10, 20},
        {"FontFill.WidthPercent", 200, 150},
        {"FontRadial.WidthPercent", 10, 20},
        {"Fill.Angle", 360, 0},
        {"Fill.Angle", 359, 359},
        {"Cross.Angle", 360, 0},
        {"Fill.AdjustPercent", 500.0, 500.0},
        {"General.MaxStitchLength", 500.0, 500.0},
        {"General.MinStitchLength", 500.0, 500.0},
        {"FontFill.BorderType", 500, 500},
        {"Fill.AdjustPercent", -2.0, -2.0},
        {"Fill.AdjustIsPercent", 7, 7},
        {"Parallel.StitchLength", 20.0, 4.0},
        {"Flow.StitchLength", 20.0, 4.0},
        {"Parallel.Spacing", 10.0, 0.25},
        {"Flow.Spacing", 10.0, 0.25},
        {"Radial.ReservedDistance", 10.5, 0.0},
        {"FontFill.UnderlayPercent", 51, 30},
    };
    for (const Case& c : cases) {
        // A new set for each case keeps one input from affecting the next.
        CDefStiPara s;
        setField(s, c.field, c.in);
        s.Validate();
        EXPECT_EQ(getField(s, c.field), c.out) << c.field << " of " << c.in;
    }
}
