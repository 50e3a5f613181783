// Helpers of the tests of the stitch parameters' stored forms and exchanges: fixtures compared
// byte for byte (ZUVO_WRITE_FIXTURES=1 writes them anew), an object of every stitch type with
// the bar block of its type, and copies of objects whose parameter block holds other values in
// every place.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/crc.h"
#include "files/eblkbytes.h"
#include "files/stirecbytes.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/tbfontvalues.h"
#include "machine/mbytes.h"
#include "ornaments/fillpattern.h"
#include "platform/mfc/tests/archive_fixture.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/records/defstirecord.h"
#include "stitches/effects.h"
#include "stitches/stitchrec.h"
#include "stitches/tbvalues.h"

#ifdef ZUVO_STITCHES_FIXTURES
// The fixtures are those of stitches/tests/fixtures.
inline std::string fixturePath(const char* name)
{
    return std::string(ZUVO_STITCHES_FIXTURES) + "/" + name;
}

inline Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes equal the fixture's (or become the fixture when fixtures are written anew).
inline void expectFixture(const char* name, const Bytes& bytes)
{
    const char* write = std::getenv("ZUVO_WRITE_FIXTURES");
    if (write != nullptr && std::strcmp(write, "1") == 0) {
        std::ofstream out(fixturePath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return;
    }
    Bytes expected = fileBytes(fixturePath(name));
    ASSERT_FALSE(expected.empty()) << name;
    ASSERT_EQ(bytes.size(), expected.size()) << name;
    for (size_t i = 0; i < bytes.size(); i++)
        ASSERT_EQ(bytes[i], expected[i]) << name << ": first difference at byte " << i;
}
#endif

// ---- Objects of every type ----

template <typename T> T* withPoints(T* s, int n = 4)
{
    CPointD* k = new CPointD[n];
    for (int i = 0; i < n; i++)
        k[i] = CPointD(1.5 * i + 2, 0.25 * i + 1);
    s->SetKnots(n, k);
    for (int i = 0; i < n; i++)
        s->SetAttribute(i, i == n - 1 ? DWORD(STI_CODE_TRIM) : DWORD(0x01));
    s->Entry().SetPoint(CPointD(1, 2));
    s->Exit().SetPoint(CPointD(7, 8));
    s->SetColor(3);
    s->SetLayer(2);
    return s;
}

inline CPly* outline(double x, int count = 3)
{
    CPointD* k = new CPointD[count];
    for (int i = 0; i < count; i++)
        k[i] = CPointD(x + i, i % 2 ? 5 : 0);
    return new CPly(k, count);
}

inline CDudList* motifList()
{
    CDudList* list = new CDudList;
    list->AddTail(outline(0));
    list->AddTail(outline(3, 2));
    return list;
}

inline CFillPattern* pattern()
{
    CFillPattern* p = new CFillPattern;
    p->SetNeedleLines(patternNew("dots", 0, 2.5f, 20, 3));
    p->m_dSpacing = 0.25;
    p->m_dWidth = 2;
    p->m_dHeight = 0.75;
    p->SetName("dots");
    return p;
}

template <typename T> std::function<CStitch*()> plain()
{
    return [] { return withPoints(new T); };
}

template <typename T> std::function<CStitch*()> lettering()
{
    return [] {
        T* s = new T;
        s->NewMemberGroup()->AddMember(withPoints(new CStitch_Manual_Normal));
        return s;
    };
}

template <typename T> std::function<CStitch*()> withPattern()
{
    return [] {
        T* s = withPoints(new T);
        s->SetFillPattern(pattern());
        return s;
    };
}

template <typename T> std::function<CStitch*()> withMotif()
{
    return [] {
        T* s = withPoints(new T);
        s->SetMotifElements(motifList());
        return s;
    };
}

// A stitch type: a fresh object of it (with the points, members, motif or pattern it needs to be
// stored) and a fresh block of its bar.
struct StitchTypeCase {
    std::function<CStitch*()> make;
    std::function<CTBValues*()> bar;
};

template <typename B> std::function<CTBValues*()> bar()
{
    return [] { return new B; };
}

// Every stitch type that has a parameter block, with its bar.
inline std::vector<StitchTypeCase> everyType()
{
    return {
        {plain<CStitch_Manual_Normal>(), bar<CTBValues_Line_Walk>()},
        {plain<CStitch_Manual_Jump>(), bar<CTBValues_Line_Walk>()},
        {plain<CStitch_Fill_Fill>(), bar<CTBValues_Fill_Fill>()},
        {plain<CStitch_Fill_FillBleeds>(), bar<CTBValues_Fill_FillBleeds>()},
        {plain<CStitch_Fill_Column>(), bar<CTBValues_Fill_Column>()},
        {plain<CStitch_Fill_ColumnBleeds>(), bar<CTBValues_Fill_ColumnBleeds>()},
        {withPattern<CStitch_Fill_PatternFill>(), bar<CTBValues_Fill_PatternFill>()},
        {plain<CStitch_Fill_Melco>(), bar<CTBValues_Fill_Melco>()},
        {withMotif<CStitch_Fill_Motif>(), bar<CTBValues_Fill_Motif>()},
        {plain<CStitch_Special_Gradual>(), bar<CTBValues_Special_Gradual>()},
        {plain<CStitch_Special_Cross>(), bar<CTBValues_Special_Cross>()},
        {plain<CStitch_Special_Contour>(), bar<CTBValues_Special_Contour>()},
        {plain<CStitch_Special_Parallel>(), bar<CTBValues_Special_Parallel>()},
        {plain<CStitch_Special_FrmMv>(), bar<CTBValues_Special>()},
        {plain<CStitch_Radial_Line>(), bar<CTBValues_Radial_Line>()},
        {plain<CStitch_Radial_2Lines>(), bar<CTBValues_Radial_2Lines>()},
        {plain<CStitch_Radial_BleedsFill>(), bar<CTBValues_Radial_BleedsFill>()},
        {plain<CStitch_Radial_BleedsSatin>(), bar<CTBValues_Radial_BleedsSatin>()},
        {withPattern<CStitch_Radial_PatternFill>(), bar<CTBValues_Radial_PatternFill>()},
        {plain<CStitch_Line_Walk>(), bar<CTBValues_Line_Walk>()},
        {plain<CStitch_Line_Double>(), bar<CTBValues_Line_Double>()},
        {plain<CStitch_Line_Bean>(), bar<CTBValues_Line_Bean>()},
        {plain<CStitch_Line_EType>(), bar<CTBValues_Line_EType>()},
        {withMotif<CStitch_Line_Motif>(), bar<CTBValues_Line_Motif>()},
        {lettering<CStitch_Font_Motif_Line>(), bar<CTBValues_Font_MotifLine>()},
        {lettering<CStitch_Font_Radial>(), bar<CTBValues_Font_Radial>()},
        {lettering<CStitch_Font_Fill>(), bar<CTBValues_Font_Fill>()},
        {lettering<CStitch_Font_Column>(), bar<CTBValues_Font_Column>()},
        {lettering<CStitch_Font_FillBleeds>(), bar<CTBValues_Font_FillBleeds>()},
        {lettering<CStitch_Font_ColumnBleeds>(), bar<CTBValues_Font_ColumnBleeds>()},
        {lettering<CStitch_Font_Line>(), bar<CTBValues_Font_Line>()},
        {lettering<CStitch_Font_Fill_Pattern>(), bar<CTBValues_Font_Pattern>()},
        {lettering<CStitch_Font_Motif_Fill>(), bar<CTBValues_Font_Motif>()},
        {lettering<CStitch_Font_Gradual_Fill>(), bar<CTBValues_Font_Gradual>()},
    };
}

const int kSlots[] = {10, 14, 18, 22, 24, 26, 30, 34, 38, 42, 46, 50, 54, 55, 59, 63, 67, 69, 71, 73};

// Values for every place of a parameter block: each slot its own number (whole numbers in the
// integer slots), every option flag or none, and the fields of the sub-record header in one of
// its two layouts (floats at 15, 19, 23 and 27; or bytes at 14 to 16 and floats at 17 and 21).
struct BlockValues {
    double base;
    uint32_t flags;
    bool floatLayout;
};

const BlockValues kVariants[] = {
    {1.25, 0x1 | 0x2 | 0xFFF8 | 0x20000 | 0x100000, true},
    {0.5, 0x4 | 0x10000, false},
};

// A copy of the object read back from its record with every place of its parameter block and
// sub-record header holding the variant's values.
inline CStitch* withBlockValues(CStitch* s, const BlockValues& v)
{
    uint8_t* raw = stiRecWrite(s, nullptr);
    if (raw == nullptr)
        return nullptr;
    Bytes record(raw, raw + eblkGet32(raw + kStiAtSize));
    std::free(raw);
    uint8_t* params = record.data() + eblkGet32(&record[kStiAtParamsAt]);
    for (int at : kSlots)
        stiSlotPut(params, at, stiSlotIsInt(at) ? at % 7 + 2 : v.base * at / 8);
    stiParamsSetFlags(params, v.flags);
    if (eblkGet32(&record[kStiAtSubSize]) != 0) {
        uint8_t* sub = record.data() + eblkGet32(&record[kStiAtSubAt]);
        if (v.floatLayout) {
            sub[14] = 3;
            for (int at : {15, 19, 23, 27})
                eblkPutFloat(sub + at, v.base * at / 4);
        } else {
            sub[14] = 2;
            sub[15] = 5;
            sub[16] = 1;
            eblkPutFloat(sub + 17, v.base * 3);
            eblkPutFloat(sub + 21, v.base * 5);
        }
        mbytesPut32(sub + kSubAtFlags, v.floatLayout ? 1 : 0);
    }
    return stiRecRead(record.data(), record.size());
}

// Parameter items of every key, for the roads that take them.
inline void setEveryKey(CStitch* s, double base)
{
    std::vector<ParamItem> items;
    for (int key = 1; key <= 13; key++)
        items.push_back(ParamItem{key, base + key * 1.5});
    s->SetParamList(items.data(), int(items.size()));
}

// A current-layout record of the version whose every body byte holds a value of its own.
inline Bytes settingsRecord(int version)
{
    DefStiRecord record;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; i++)
        bytes[i] = uint8_t(0x3C + i * 7 % 9);
    defStiSealRecord(&record);
    record.version = int16_t(version);
    record.crc = 0;
    record.crc = crcOfBuffer(&record, sizeof record);
    return Bytes(bytes, bytes + sizeof record);
}
