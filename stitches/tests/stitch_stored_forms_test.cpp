// The stored forms of the stitch parameters, byte for byte against files written by an earlier
// build: a design file holding an object of every stitch type (fresh, and twice more with other
// values in every slot, flag and sub-record field of its parameter block), its element data
// block on the clipboard, every object's archive form, and settings records of the default
// parameters read from records of both layouts and of every version. A change to how a
// parameter is kept, defaulted, read or written shows here as a changed byte.
//
// ZUVO_WRITE_FIXTURES=1 writes the fixtures anew instead of comparing (only to record a
// deliberate change of a stored form).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "elements/compound.h"
#include "elements/elementclasses.h"
#include "files/clipblock.h"
#include "files/crc.h"
#include "files/designblocks.h"
#include "files/designdata.h"
#include "files/designfile.h"
#include "files/eblk.h"
#include "files/eblkbytes.h"
#include "files/stirecbytes.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/letteringclasses.h"
#include "machine/mbytes.h"
#include "ornaments/fillpattern.h"
#include "platform/mfc/tests/archive_fixture.h"
#include "stitches/defstifile.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchrec.h"
#include "stitches/tests/stored_forms_fixture.h"

namespace
{

struct StoredFormsTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
    }
    void TearDown() override { eblkResetReadContext(); }
};

// The design file with its packed sections (element data, texts) packed again at the fixed
// milliseconds 0: their scrambling keys come from the clock of the save.
Bytes withFixedKeys(Bytes file)
{
    for (int at : {int(kDsgAtElements), int(kDsgAtTextBlock)}) {
        if (file.size() < size_t(kDsgHeaderSize))
            break;
        uint32_t offset = mbytesGet32(&file[size_t(at)]), length = mbytesGet32(&file[size_t(at) + 4]);
        if (offset == 0 || length == 0 || uint64_t(offset) + length > file.size())
            continue;
        uint8_t *data = nullptr, *block = nullptr;
        uint32_t dataLength = 0, blockLength = 0;
        EXPECT_EQ(dsgUnpackBlock(&file[offset], length, &data, &dataLength, 7, 20), 1);
        EXPECT_EQ(dsgPackBlockAt(data, dataLength, 0, &block, &blockLength), 1);
        EXPECT_EQ(blockLength, length);
        if (block != nullptr && blockLength == length)
            std::memcpy(&file[offset], block, length);
        std::free(data);
        std::free(block);
    }
    return file;
}

// A tatami fill with two bleeds parts and a multi-pattern region.
CStitch_Fill_Fill* fillWithParts()
{
    CStitch_Fill_Fill* fill = withPoints(new CStitch_Fill_Fill, 6);
    for (int i = 0; i < 2; i++) {
        CStitch_Fill_FillBleeds* bleeds = withPoints(new CStitch_Fill_FillBleeds, 3 + i);
        bleeds->BleedsPercentA = 10 + i;
        bleeds->BleedsPercentB = 90 - i;
        bleeds->BleedDirection = i;
        fill->AddPart(bleeds);
    }
    CDudList* guides = new CDudList;
    CDudList* outlines = new CDudList;
    guides->AddTail(outline(10));
    guides->AddTail(outline(20));
    outlines->AddTail(outline(30));
    outlines->AddTail(outline(35));
    fill->SetPartLists(guides, outlines);
    CStitch_Fill* head = static_cast<CStitch_Fill*>(fill->GetMemberList()->GetHead());
    CStitch_Special_MultiPattern* multi = new CStitch_Special_MultiPattern;
    multi->SetStitchLengthFlag(1);
    multi->SetFillPattern(pattern());
    setEveryKey(multi, 0.75);
    CCompound* region = new CCompound;
    region->AddMember(outline(40));
    region->AddMember(outline(50));
    multi->AttachObject(region);
    head->AddMultiPattern(multi);
    return fill;
}

// Every type three times (fresh, then with each variant's values, the second also through every
// parameter key), and a fill with parts.
std::vector<CStitch*> everyObject()
{
    std::vector<CStitch*> objects;
    for (const StitchTypeCase& c : everyType()) {
        CStitch* fresh = c.make();
        objects.push_back(fresh);
        for (const BlockValues& v : kVariants) {
            CStitch* s = withBlockValues(fresh, v);
            EXPECT_NE(s, nullptr) << fresh->GetType();
            if (s == nullptr)
                continue;
            if (!v.floatLayout)
                setEveryKey(s, v.base);
            objects.push_back(s);
        }
    }
    objects.push_back(fillWithParts());
    return objects;
}

// ---- Settings records ----

// An older-layout record whose every body byte holds a value of its own.
Bytes oldSettingsRecord()
{
    Bytes bytes(kDefStiOldHeaderSize + kDefStiOldBodySize);
    uint32_t sum = 0;
    for (size_t i = kDefStiOldHeaderSize; i < bytes.size(); i++) {
        bytes[i] = uint8_t(0x3C + i * 5 % 9);
        sum += bytes[i];
    }
    mbytesPut16(bytes.data(), kDefStiOldTag);
    mbytesPut32(bytes.data() + 2, uint32_t(bytes.size()));
    mbytesPut32(bytes.data() + 6, sum);
    return bytes;
}

// The record a set packs into.
Bytes packed(CDefStiPara* set)
{
    long size = 0;
    DefStiRecord* record = defStiPackRecord(set, &size);
    Bytes bytes(reinterpret_cast<uint8_t*>(record), reinterpret_cast<uint8_t*>(record) + size);
    std::free(record);
    return bytes;
}

// The records of sets read from records of both layouts and every version, as read and once
// validated, one after the other.
Bytes settingsForms()
{
    std::vector<Bytes> sources = {oldSettingsRecord()};
    for (int version : {256, 257, 288, 304, 320, 336, 352})
        sources.push_back(settingsRecord(version));
    Bytes all;
    for (const Bytes& source : sources) {
        CDefStiPara* set = defStiUnpack(source.data(), long(source.size()));
        EXPECT_NE(set, nullptr);
        if (set == nullptr)
            continue;
        for (int pass = 0; pass < 2; pass++) {
            if (pass == 1)
                set->Validate();
            Bytes b = packed(set);
            all.insert(all.end(), b.begin(), b.end());
        }
        delete set;
    }
    return all;
}

void deleteObjects(std::vector<CStitch*>& objects)
{
    for (CStitch* s : objects)
        delete s;
    objects.clear();
}

} // namespace

TEST_F(StoredFormsTest, DesignFileOfEveryType)
{
    CDudList elements;
    elements.AddTail(outline(60));
    CDudList stitches;
    std::vector<CStitch*> objects = everyObject();
    for (CStitch* s : objects)
        stitches.AddTail(s);

    DesignData* design = nullptr;
    ASSERT_EQ(dsgCreate(&design), 0);
    dsgSetDesignSize(design, 120, 90);
    const DesignTime when = {2026, 12, 2, 15, 12, 0, 0, 0};
    dsgSetTimes(design, &when, &when);
    Bytes source = settingsRecord(kDefStiVersion);
    CDefStiPara* set = defStiUnpack(source.data(), long(source.size()));
    ASSERT_NE(set, nullptr);
    Bytes params = packed(set);
    delete set;
    dsgSetParamBlob(design, uint32_t(params.size()), params.data());
    const char* path = "stored_forms_test.dud";
    ASSERT_EQ(dsgSaveDesignFile(path, design, &elements, &stitches, 0), 1);
    dsgDestroy(&design);
    Bytes file = withFixedKeys(fileBytes(path));
    std::remove(path);
    expectFixture("every_type.dud", file);

    size_t length = 0;
    uint8_t* block = eblkBuild(&elements, &stitches, 1, &length);
    ASSERT_NE(block, nullptr);
    Bytes clip(length + kClipHeaderSize);
    clipWriteBlock(clip.data(), block, length);
    eblkFree(block);
    expectFixture("every_type.clip", clip);

    stitches.RemoveAll();
    deleteObjects(objects);
    elements.DeleteAll();
}

TEST_F(StoredFormsTest, ArchiveFormOfEveryType)
{
    std::vector<CStitch*> objects = everyObject();
    Bytes all;
    for (CStitch* s : objects) {
        Bytes b = storeBytes([&](CArchive& ar) { ar << (CObject*)s; });
        // What was stored loads again, and its copy stores the same parameters: the stored form
        // of the copy of what loaded.
        CObject* back = nullptr;
        CObList kept;
        ASSERT_EQ(loadCause(b,
                            [&](CArchive& ar) {
                                ar >> back;
                                ar.TakeUnowned(kept);
                            }),
                  -1)
            << s->GetType();
        CElement* copy = static_cast<CElement*>(back)->Clone(nullptr);
        Bytes c = storeBytes([&](CArchive& ar) { ar << (CObject*)copy; });
        delete copy;
        delete back;
        while (!kept.IsEmpty())
            delete kept.RemoveHead();
        all.insert(all.end(), b.begin(), b.end());
        all.insert(all.end(), c.begin(), c.end());
    }
    deleteObjects(objects);
    expectFixture("every_type.arc", all);
}

TEST_F(StoredFormsTest, SettingsRecordsOfEveryVersion)
{
    expectFixture("settings_records.set", settingsForms());
}
