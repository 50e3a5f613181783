// The exchange of every stitch type's parameters with the bars' value blocks, byte for byte
// against what an earlier build did: a fresh object takes a fresh bar (the bar's starting values
// where it takes them), an object takes a bar filled from another object of other values (what
// FillParamPage writes and ApplyParamPage reads, field by field), an object of other values takes
// a fresh bar with onlySet (the set-value rules), and every object takes every type's bar (which
// bars a type answers to). Each outcome is the object's archive form after the exchange and the
// answers of the calls.
#include "stitches/tests/stored_forms_fixture.h"

#include "elements/elementclasses.h"
#include "files/crc.h"
#include "lettering/letteringclasses.h"
#include "stitches/stitchclasses.h"

namespace
{

struct BarExchangeTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
    }
    void TearDown() override { eblkResetReadContext(); }
};

Bytes archiveOf(CStitch* s)
{
    return storeBytes([&](CArchive& ar) { ar << (CObject*)s; });
}

// An object of the type whose every stored place holds another value.
CStitch* otherValues(const StitchTypeCase& c)
{
    CStitch* fresh = c.make();
    CStitch* s = withBlockValues(fresh, kVariants[0]);
    delete fresh;
    if (s != nullptr)
        setEveryKey(s, 2.0);
    return s;
}

void append(Bytes& out, const Bytes& b)
{
    out.insert(out.end(), b.begin(), b.end());
}

} // namespace

TEST_F(BarExchangeTest, EveryTypeWithItsBar)
{
    Bytes all;
    for (const StitchTypeCase& c : everyType()) {
        CStitch* fresh = c.make();
        CTBValues* bar = c.bar();
        all.push_back(uint8_t(fresh->ApplyParamPage(bar, FALSE)));
        append(all, archiveOf(fresh));
        delete bar;
        delete fresh;

        CStitch* source = otherValues(c);
        ASSERT_NE(source, nullptr);
        CTBValues* filled = c.bar();
        all.push_back(uint8_t(source->FillParamPage(filled)));
        CStitch* target = c.make();
        all.push_back(uint8_t(target->ApplyParamPage(filled, FALSE)));
        append(all, archiveOf(target));
        delete target;
        delete filled;

        CTBValues* setOnly = c.bar();
        all.push_back(uint8_t(source->ApplyParamPage(setOnly, TRUE)));
        append(all, archiveOf(source));
        delete setOnly;
        delete source;
    }
    expectFixture("bar_exchange.bin", all);
}

TEST_F(BarExchangeTest, EveryTypeWithEveryBar)
{
    std::vector<StitchTypeCase> types = everyType();
    Bytes all;
    for (const StitchTypeCase& objectCase : types)
        for (const StitchTypeCase& barCase : types) {
            CStitch* source = otherValues(barCase);
            ASSERT_NE(source, nullptr);
            CTBValues* bar = barCase.bar();
            source->FillParamPage(bar);
            CStitch* s = otherValues(objectCase);
            ASSERT_NE(s, nullptr);
            all.push_back(uint8_t(s->ApplyParamPage(bar, FALSE)));
            all.push_back(uint8_t(s->FillParamPage(bar)));
            Bytes stored = archiveOf(s);
            uint32_t crc = crcOfBuffer(stored.data(), stored.size());
            for (int i = 0; i < 4; i++)
                all.push_back(uint8_t(crc >> (8 * i)));
            delete s;
            delete bar;
            delete source;
        }
    expectFixture("bar_exchange_all.bin", all);
}

// The multi-pattern object keeps the bar's fill values in fields of its own names.
TEST_F(BarExchangeTest, MultiPatternWithItsBar)
{
    CTBValues_Special_MultiPattern bar;
    bar.Spacing = 0.35;
    bar.AdjustIsPercent = 0;
    bar.AdjustPercent = 12.5;
    bar.AdjustDistance = 0.75;
    bar.ExtraPercent = 3.5;
    bar.Angle = 7;
    bar.UnderlaySpacing = 1.75;
    bar.UnderlayMode = 2;
    bar.UnderlayPercent = 4.5;
    bar.UnderlayStitchLength = 2.25;
    bar.StitchLength = 3.75;
    bar.PatternFlag = 1;
    Bytes all;
    for (BOOL onlySet : {FALSE, TRUE}) {
        CStitch_Special_MultiPattern fresh;
        all.push_back(uint8_t(fresh.ApplyParamPage(&bar, onlySet)));
        append(all, archiveOf(&fresh));
        CTBValues_Special_MultiPattern filled;
        all.push_back(uint8_t(fresh.FillParamPage(&filled)));
        CStitch_Special_MultiPattern target;
        all.push_back(uint8_t(target.ApplyParamPage(&filled, FALSE)));
        append(all, archiveOf(&target));
        CTBValues_Special_MultiPattern cleared;
        all.push_back(uint8_t(target.ApplyParamPage(&cleared, onlySet)));
        append(all, archiveOf(&target));
    }
    expectFixture("bar_exchange_multipattern.bin", all);
}
