// Designs written for a machine as the program's machine output writes them: the document made
// into a design record, walked into the Tajima stitch stream and encoded as a DST file, which is
// read back by the DST reader. Colour changes and trims reach the file; every stitch type the
// document holds is converted with its engine kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "machine/mcodec.h"
#include "machine/mcodeset.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine/mstream.h"
#include "platform/debuglog.h"
#include "platform/tests/scratch_fixture.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fill.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/effects.h"
#include "stitches/tbvalues.h"
#include "stitches/zuvotodud.h"

namespace
{
int gTraces = 0;

int __cdecl countTrace(const char*, ...)
{
    gTraces++;
    return 0;
}

// Counts the untranslated-object traces written while it lives.
struct TraceCounter {
    DebugTraceFn saved = _debug_mprintf3;
    TraceCounter()
    {
        gTraces = 0;
        _debug_mprintf3 = countTrace;
    }
    ~TraceCounter() { _debug_mprintf3 = saved; }
};

// A stitch object of T through the points, in the colour, ending with a closing trim (a copy of
// its last point coded 0x2B) when asked.
template <typename T> T* sewn(std::initializer_list<CPointD> pts, UINT colour, bool trim = false)
{
    T* s = stitchOf<T>(pts);
    s->SetColor(colour);
    s->Entry().SetPoint(s->GetFirstPoint());
    s->Exit().SetPoint(s->GetLastPoint());
    if (trim) {
        CPointD last = s->GetLastPoint();
        s->AppendKnot(&last);
        s->SetAttribute(s->CPly::GetKnotCount() - 1, STI_CODE_TRIM);
    }
    return s;
}

int codeCount(CStitch* s, DWORD code)
{
    int n = 0;
    for (int i = 0; i < s->CPly::GetKnotCount(); i++)
        n += (s->GetAttribute(i) & STI_CODE_MASK) == code;
    return n;
}

int count(const std::vector<MachineStitch>& records, int code)
{
    int n = 0;
    for (const MachineStitch& r : records)
        n += r.code == code;
    return n;
}

// A trim as the Tajima code set writes it: three small jumps.
int tajimaTrims(const std::vector<MachineStitch>& r)
{
    auto is = [](const MachineStitch& m, int dx, int dy) {
        return m.code == MF_JUMP && m.dx == dx && m.dy == dy;
    };
    int n = 0;
    for (size_t i = 0; i + 2 < r.size(); i++)
        n += is(r[i], 10, 0) && is(r[i + 1], -5, -10) && is(r[i + 2], -5, -10);
    return n;
}

struct DesignExport : ScratchFolderTest {
    // The document as a DST file, read back as a stream.
    std::vector<MachineStitch> exportToDst(TestDoc& doc)
    {
        std::vector<MachineStitch> out;
        DesignRecord* design = NULL;
        EXPECT_EQ(convDocToDesignRecord(&doc, &design), 1);
        MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
        const std::string stream = dir + "/design";
        int error = -1;
        EXPECT_EQ(mstreamWrite(design, (stream + ".tap").c_str(), 0, tajima, 0, 0, 0, &error), 1);
        EXPECT_EQ(error, 0);
        designFree(design);
        mcsFree(tajima);
        MachineJob job;
        memset(&job, 0, sizeof job);
        snprintf(job.streamPath, sizeof job.streamPath, "%s", stream.c_str());
        job.width = job.height = 20000;
        EXPECT_EQ(mcodecWriteFile(MCODEC_DST, &job), 0);
        EXPECT_EQ(remove((stream + ".tap").c_str()), 0);
        EXPECT_EQ(mcodecReadFile(MCODEC_DST, &job), 0);
        MachineStitch* records = NULL;
        int n = mstreamLoad((stream + ".tap").c_str(), &records);
        for (int i = 0; i < n; i++)
            out.push_back(records[i]);
        free(records);
        return out;
    }
};
} // namespace

// Objects in several colours, some ending with a trim, behind a fill with its underlay: one colour
// change in the file for each change of needle between consecutive objects, and every trim.
TEST_F(DesignExport, EveryColourChangeAndTrimReachesTheDstFile)
{
    TestDoc doc(100, 100);
    TestFrame frame(&doc);
    Region region(30, 20, 5, 5);
    CTBValues_Fill_Fill bar;
    bar.UnderlayMode = 1;
    CStitch_Fill_Fill* fill = madeFrom<CStitch_Fill_Fill>(region, &bar, CPointD(5, 5), CPointD(35, 25));
    ASSERT_TRUE(fill->Generate());
    fill->SetColor(2);
    fill->DeleteAttachedList();
    doc.stitches.AddTail(fill);
    doc.stitches.AddTail(sewn<CStitch_Manual_Normal>({CPointD(40, 30), CPointD(44, 30)}, 2));
    doc.stitches.AddTail(sewn<CStitch_Manual_Normal>({CPointD(50, 30), CPointD(54, 34)}, 5, true));
    doc.stitches.AddTail(sewn<CStitch_Manual_Normal>({CPointD(60, 60), CPointD(64, 60)}, 7, true));
    doc.stitches.AddTail(sewn<CStitch_Line_Walk>({CPointD(70, 60), CPointD(74, 64)}, 9));
    doc.stitches.AddTail(sewn<CStitch_Manual_Normal>({CPointD(80, 20), CPointD(84, 20)}, 7));
    doc.stitches.AddTail(sewn<CStitch_Manual_Normal>({CPointD(90, 10), CPointD(94, 10)}, 2, true));
    const int changes = 5; // 2 to 5, 7, 9, 7 and 2
    int trims = 0;
    for (POSITION pos = doc.stitches.GetHeadPosition(); pos != NULL;)
        trims += codeCount((CStitch*)doc.stitches.GetNext(pos), STI_CODE_TRIM);
    ASSERT_GE(trims, 3);

    const std::vector<MachineStitch> back = exportToDst(doc);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(count(back, MF_STOP), changes);
    EXPECT_EQ(tajimaTrims(back), trims);
}

// The types whose family code is not their class's before or after they are stored (gradual
// fill, motif fill, motif line) and the frame move go into the design with their engine kinds:
// no untranslated-object trace, and their stitches and the frame move's two stops in the file.
TEST_F(DesignExport, TypesOfAnyFamilyAreExportedWithoutTraces)
{
    TestDoc doc(100, 100);
    const struct {
        CStitch* stitch;
        int family; // 0: as made
    } objects[] = {
        {sewn<CStitch_Special_Gradual>({CPointD(10, 10), CPointD(12, 14)}, 1), 0},
        {sewn<CStitch_Special_Gradual>({CPointD(15, 10), CPointD(17, 14)}, 1), STI_FAMILY_SPECIAL},
        {sewn<CStitch_Line_Motif>({CPointD(20, 10), CPointD(24, 10)}, 1), 0},
        {sewn<CStitch_Line_Motif>({CPointD(25, 10), CPointD(29, 10)}, 1), STI_FAMILY_LINE},
        {sewn<CStitch_Fill_Motif>({CPointD(30, 10), CPointD(34, 14)}, 1), 0},
        {sewn<CStitch_Fill_Motif>({CPointD(35, 10), CPointD(39, 14)}, 1), STI_FAMILY_FILL},
        {new CStitch_Special_FrmMv, 0},
    };
    int stitches = 0;
    for (const auto& o : objects) {
        if (o.family != 0)
            o.stitch->SetCodes(o.family, o.stitch->GetType());
        stitches += o.stitch->CPly::GetKnotCount();
        doc.stitches.AddTail(o.stitch);
    }
    CStitch* frameMove = (CStitch*)doc.stitches.GetTail();
    frameMove->Entry().SetPoint(CPointD(40, 40));
    frameMove->Exit().SetPoint(CPointD(80, 60));
    ASSERT_TRUE(frameMove->Generate());
    frameMove->SetColor(1);

    TraceCounter traces;
    DesignRecord* design = NULL;
    ASSERT_EQ(convDocToDesignRecord(&doc, &design), 1);
    EXPECT_EQ(gTraces, 0);
    std::vector<int> kinds;
    for (void* it = listFirst(design->objects, NULL); it != NULL; it = listNext(design->objects, NULL))
        kinds.push_back(((EngObject*)it)->primary->type);
    EXPECT_EQ(kinds,
              (std::vector<int>{ENG_KIND_GRADUAL, ENG_KIND_GRADUAL, ENG_KIND_MOTIF_LINE, ENG_KIND_MOTIF_LINE,
                                ENG_KIND_MOTIF_FILL, ENG_KIND_MOTIF_FILL, ENG_KIND_FRAME_MOVE}));
    designFree(design);

    const std::vector<MachineStitch> back = exportToDst(doc);
    EXPECT_EQ(count(back, MF_STOP), 2);
    EXPECT_EQ(count(back, MF_HIT), stitches);
}
