// The three-byte and two-byte formats (Barudan FDR/FMC, ZSK, Melco EXP, Pfaff KSM), Pfaff's
// absolute-coordinate PCS and PCM, and the Plinz pair: byte fixtures for the writers and
// readers, round trips through the files, and a second reader of the files written here.
#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodecfdr.h"
#include "machine/mcodecpcm.h"
#include "machine/mcodecplz.h"
#include "machine/mcodecsew.h"
#include "machine/mcodeset.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine/mstream.h"
#include "machine_format_fixture.h"
#include "machine_hus_second_reader.h"
#include "machine_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---- Writers against the byte examples ----

TEST_F(MachineFormats, WrittenBytesMatchTheLayouts)
{
    struct Case {
        const char* what;
        int type;
        Stream records;
        Bytes bytes; // after the header
    } cases[] = {
        {"FDR stitch", MCODEC_FDR, {{1, 5, -3}}, {0xC0, 0x03, 0x05}},
        {"FDR zero stitch has both sign bits", MCODEC_FDR, {{1, 0, 0}}, {0xE0, 0x00, 0x00}},
        {"FDR frame out is two records", MCODEC_FDR, {{25, 0, 0}}, {0xF7, 0, 0, 0xFC, 0, 0}},
        {"FDR needle 3", MCODEC_FDR, {{8, 0, 0}}, {0xEB, 0, 0}},
        {"FMC as FDR", MCODEC_FMC, {{2, -7, 9}}, {0xA1, 0x09, 0x07}},
        {"FDR needle up is a jump", MCODEC_FDR, {{31, 4, 5}}, {0x81, 0x05, 0x04}},
        // A value from 0xE0 up holds both sign bits: its move goes first, as a jump.
        {"FDR trim with a move", MCODEC_FDR, {{3, 6, 2}}, {0x81, 0x02, 0x06, 0xE7, 0, 0}},
        {"FDR end with a move", MCODEC_FDR, {{30, -2, 0}}, {0xE1, 0x00, 0x02, 0xF8, 0, 0}},
        {"ZSK stitch", MCODEC_ZSK, {{1, 5, -3}}, {0x03, 0x05, 0xA0}},
        {"ZSK needle 7", MCODEC_ZSK, {{12, 0, 0}}, {0x00, 0x00, 0xF3}},
        {"ZSK trim keeps its move", MCODEC_ZSK, {{3, 6, 2}}, {0x02, 0x06, 0x9B}},
        {"ZSK needle up is a jump", MCODEC_ZSK, {{31, 4, -5}}, {0x05, 0x04, 0xA1}},
        {"EXP stitch", MCODEC_EXP, {{1, 5, -3}}, {0x05, 0xFD}},
        {"EXP jump", MCODEC_EXP, {{2, 100, -121}}, {0x80, 0x04, 0x64, 0x87}},
        {"EXP trim", MCODEC_EXP, {{3, 0, 0}}, {0x80, 0x80, 0x07, 0x00}},
        {"EXP trim with a move", MCODEC_EXP, {{3, 7, 9}}, {0x80, 0x04, 0x07, 0x09, 0x80, 0x80, 0x07, 0x00}},
        {"EXP needle 3", MCODEC_EXP, {{8, 0, 0}}, {0x80, 0x31, 0x00, 0x00}},
        {"EXP needle change", MCODEC_EXP, {{5, 0, 0}}, {0x80, 0x01, 0x00, 0x00}},
        {"EXP needle 14 is a stitch", MCODEC_EXP, {{19, 0, 0}}, {0x00, 0x00}},
        {"EXP needle up", MCODEC_EXP, {{31, 1, 2}}, {0x80, 0x02, 0x01, 0x02}},
        {"EXP end is a stitch", MCODEC_EXP, {{30, 3, 0}}, {0x03, 0x00}},
        {"KSM jumps and a stitch",
         MCODEC_KSM,
         {{2, 10, 0}, {2, 10, 0}, {1, 1, -1}, {30, 0, 0}},
         {0, 0, 0x87, 0, 0x0A, 0x80, 0, 0x0A, 0x80, 0, 0, 0x99, 1, 1, 0xA0, 0, 0, 0x88}},
        {"KSM needle change", MCODEC_KSM, {{5, 0, 0}, {2, 3, 0}}, {0, 0, 0x87, 0, 0, 0x9B, 0, 3, 0x80}},
        // The writer is in a jump run after the initial record, as the reader is.
        {"KSM first stitch ends the run", MCODEC_KSM, {{1, 1, 1}}, {0, 0, 0x87, 0, 0, 0x99, 1, 1, 0x80}},
        {"KSM trim outside a run",
         MCODEC_KSM,
         {{1, 1, 1}, {3, 0, 0}},
         {0, 0, 0x87, 0, 0, 0x99, 1, 1, 0x80, 0, 0, 0x93}},
        {"Plinz records are DST records",
         MCODEC_PLINZ,
         {{1, 1, 0}, {30, 0, 0}},
         {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3}},
        {"PCM colour record and one stitch",
         MCODEC_PCM,
         {{1, 100, 0}},
         {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x3C, 0, 0, 0x01, 0xE0, 0, 0}},
        // The colour record has no move: the move goes first, as a jump.
        {"PCM needle change with a move", MCODEC_PCM, {{5, 10, 0}}, {0, 0, 0,    0, 0, 0,    0,    0, 3,
                                                                     0, 0, 0x06, 0, 0, 0x01, 0xE0, 0, 2,
                                                                     0, 0, 0,    0, 0, 0,    0,    0, 3}},
        {"PCM needle up is a jump",
         MCODEC_PCM,
         {{31, 10, 0}},
         {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x06, 0, 0, 0x01, 0xE0, 0, 2}},
        {"PCS colour record and one stitch",
         MCODEC_PCS,
         {{1, 100, 0}},
         {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0x3C, 0, 0, 0, 0xE0, 0x01, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(body(c.type, c.records)), hex(c.bytes)) << c.what;
}

TEST_F(MachineFormats, PcmAndPcsHeaders)
{
    MachineJob job = newJob(path("d"));
    job.width = 900;
    job.height = 700;
    job.colorCount = 2;
    job.colors[0] = 0x0000FF; // red: palette entry 8 (FF0000 as RRGGBB)
    job.colors[1] = 0x7F7F7F; // grey: entry 13
    Bytes pcm = write(MCODEC_PCM, {{1, 1, 0}, {5, 0, 0}, {1, 0, 1}}, &job);
    EXPECT_EQ(job.width, 1200);
    EXPECT_EQ(job.height, 1150);
    ASSERT_EQ(pcm.size(), 38u + 4 * 9);
    // The count at offset 2 is that of the 16 colour entries after it, not the design's colours.
    EXPECT_EQ(hex(Bytes(pcm.begin(), pcm.begin() + 8)), "32 03 00 10 00 00 00 01 ");
    EXPECT_EQ(hex(Bytes(pcm.begin() + 34, pcm.begin() + 38)), "00 0F 00 02 ");
    EXPECT_EQ(pcm[38 + 3], 8) << "nearest palette entry of the first colour";
    EXPECT_EQ(pcm[38 + 9 + 9 + 3], 13) << "nearest palette entry of the second colour";
    EXPECT_EQ(pcm[38 + 9 + 9 + 8], 3);

    job = newJob(path("d"));
    job.width = 800;
    job.height = 800;
    job.colorCount = 1;
    job.colors[0] = 0x123456;
    Bytes pcs = write(MCODEC_PCS, {{1, 1, 0}, {5, 0, 0}}, &job);
    EXPECT_EQ(job.width, 800);
    ASSERT_EQ(pcs.size(), 70u + 3 * 9);
    EXPECT_EQ(hex(Bytes(pcs.begin(), pcs.begin() + 12)), "32 02 10 00 56 34 12 00 00 00 80 00 ")
        << "the colour, then the palette's entry 1";
    EXPECT_EQ(hex(Bytes(pcs.begin() + 68, pcs.begin() + 70)), "01 00 ");
    EXPECT_EQ(pcs[70 + 9 + 9], 1) << "the second colour record names colour 1";
}

TEST_F(MachineFormats, PcmAndPcsWritersRefuseWhatTheyCannotHold)
{
    struct Case {
        int width, height, colours;
        int result;
    } cases[] = {
        {1250, 600, 1, kPcmTooLarge}, {600, 1151, 1, kPcmTooLarge}, {500, 500, 17, kPcmTooManyColours}};
    for (int type : {MCODEC_PCM, MCODEC_PCS}) {
        for (const Case& c : cases) {
            MachineJob job = newJob(path("d"));
            job.width = c.width;
            job.height = c.height;
            job.colorCount = c.colours;
            EXPECT_TRUE(write(type, {{1, 1, 1}}, &job, c.result).empty());
            // The write entry passes the writer's own code on, for the caller to name it.
            writeBytes(path("d.tap"), streamBytes({{1, 1, 1}}));
            snprintf(job.machinePath, sizeof job.machinePath, "%s", path("out").c_str());
            int entry = type == MCODEC_PCM ? mcodecWritePcm(&job) : mcodecWritePcs(&job);
            EXPECT_EQ(entry, c.result);
            EXPECT_FALSE(exists(path(type == MCODEC_PCM ? "out.pcm" : "out.pcs")));
            remove(path("d.tap").c_str());
        }
    }
    EXPECT_TRUE(entries().empty());
}

TEST(MachinePcmCoordinates, FieldsAndTheirValues)
{
    struct Case {
        int32_t c;
        Bytes pcm;
        Bytes pcs;
    } cases[] = {
        {100, {0x00, 0x00, 0x3C, 0x00}, {0x00, 0x3C, 0x00, 0x00}},
        {1, {0x00, 0x00, 0x00, 0x99}, {0x99, 0x00, 0x00, 0x00}},
        {-1, {0x00, 0xFF, 0xFF, 0x66}, {0x66, 0xFF, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        uint8_t field[4];
        ASSERT_EQ(pcmEncodeCoordinate(c.c, 0, field), 0);
        EXPECT_EQ(hex(Bytes(field, field + 4)), hex(c.pcm)) << c.c;
        EXPECT_EQ(pcmDecodeCoordinate(field, 0), c.c);
        ASSERT_EQ(pcmEncodeCoordinate(c.c, 1, field), 0);
        EXPECT_EQ(hex(Bytes(field, field + 4)), hex(c.pcs)) << c.c;
        EXPECT_EQ(pcmDecodeCoordinate(field, 1), c.c);
    }
    // Every position of the hoops and around them comes back as it was written.
    for (int32_t c = -3000; c <= 3000; c++) {
        uint8_t field[4];
        ASSERT_EQ(pcmEncodeCoordinate(c, 0, field), 0);
        ASSERT_EQ(pcmDecodeCoordinate(field, 0), c);
    }
    uint8_t field[4];
    EXPECT_EQ(pcmEncodeCoordinate(60000, 0, field), -1) << "beyond 16 bits";
}

// ---- Readers against the byte examples ----

TEST_F(MachineFormats, ReadRecordsMatchTheLayouts)
{
    struct Case {
        const char* what;
        int type;
        Bytes bytes;    // after the header
        Stream records; // the stream read, code-32 record included
    } cases[] = {
        {"FDR unwritten space ends", MCODEC_FDR, {0xE5, 0xE5, 0xE5, 0xC0, 0x03, 0x05}, {{32, 0, 0}}},
        {"FDR end mark", MCODEC_FDR, {0xF8, 0, 0, 0xC0, 0x03, 0x05}, {{30, 0, 0}, {32, 0, 0}}},
        // The end mark's move counts once.
        {"FDR end mark with a move", MCODEC_FDR, {0x98, 0x02, 0x04}, {{2, 0, 0}, {30, 4, 2}, {32, 0, 0}}},
        {"FDR frame out", MCODEC_FDR, {0xF7, 0, 0, 0xFC, 0, 0}, {{25, 0, 0}, {28, 0, 0}, {32, 0, 0}}},
        {"FDR needle 3", MCODEC_FDR, {0xEB, 0, 0}, {{5, 0, 0}, {32, 0, 0}}},
        {"FDR functions",
         MCODEC_FDR,
         {0xE2, 0, 0, 0xE4, 0, 0, 0xE7, 0, 0, 0xFE, 0, 0, 0xE8, 0, 0},
         {{22, 0, 0}, {23, 0, 0}, {3, 0, 0}, {29, 0, 0}, {4, 0, 0}, {32, 0, 0}}},
        // A needle prefix's move belongs to the needle change it introduces.
        {"FDR needle prefix",
         MCODEC_FDR,
         {0xD2, 0x00, 0x03, 0xE9, 0x00, 0x00, 0xC0, 0x01, 0x01},
         {{2, 0, 0}, {5, 3, 0}, {1, 1, -1}, {32, 0, 0}}},
        {"FDR needle prefix before a stop",
         MCODEC_FDR,
         {0xF2, 0, 0, 0xE8, 0, 0, 0xC0, 1, 1},
         {{5, 0, 0}, {32, 0, 0}}},
        {"FDR prefix before anything else", MCODEC_FDR, {0xF2, 0, 0, 0xC0, 1, 1}, {{32, 0, 0}}},
        {"FDR unknown function", MCODEC_FDR, {0x95, 0, 0, 0xC0, 1, 1}, {{32, 0, 0}}},
        {"ZSK needle 7 then a stitch",
         MCODEC_ZSK,
         {0x00, 0x00, 0xF3, 0x03, 0x05, 0xA0},
         {{5, 0, 0}, {1, 5, -3}, {32, 0, 0}}},
        {"ZSK held needle record and its needle",
         MCODEC_ZSK,
         {0x00, 0x02, 0xB3, 0x01, 0x00, 0xC5},
         {{2, 0, 0}, {5, 2, 1}, {32, 0, 0}}},
        {"ZSK end mark",
         MCODEC_ZSK,
         {0x02, 0x04, 0x91, 0x03, 0x05, 0xA0},
         {{2, 0, 0}, {30, 4, 2}, {32, 0, 0}}},
        {"ZSK functions",
         MCODEC_ZSK,
         {0, 0, 0xFB, 0, 0, 0xE3, 0, 0, 0xF5, 0, 0, 0xF6, 0, 0, 0xFD, 0, 0, 0xFF},
         {{3, 0, 0}, {4, 0, 0}, {22, 0, 0}, {23, 0, 0}, {28, 0, 0}, {29, 0, 0}, {32, 0, 0}}},
        {"EXP jump at the end",
         MCODEC_EXP,
         {0x05, 0xFD, 0x80, 0x04, 0x64, 0x87},
         {{2, 0, 0}, {1, 5, -3}, {2, 100, -121}, {32, 0, 0}}},
        {"EXP needles",
         MCODEC_EXP,
         {0x80, 0x31, 0, 0, 0x80, 0x01, 0, 0, 0x80, 0xC1, 0, 0, 0x80, 0x03, 0, 0},
         {{8, 0, 0}, {5, 0, 0}, {17, 0, 0}, {5, 0, 0}, {32, 0, 0}}},
        {"EXP functions",
         MCODEC_EXP,
         {0x80, 0x80, 0x07, 0, 0x80, 0x80, 0x20, 0, 0x80, 0x02, 1, 2},
         {{3, 0, 0}, {26, 0, 0}, {31, 1, 2}, {32, 0, 0}}},
        {"EXP trim with a non-zero last byte",
         MCODEC_EXP,
         {0x80, 0x80, 0x07, 0x01, 0x01, 0x01},
         {{32, 0, 0}}},
        // One byte left is no stitch.
        {"EXP stale last byte", MCODEC_EXP, {0x05, 0xFD, 0x07}, {{2, 0, 0}, {1, 5, -3}, {32, 0, 0}}},
        {"EXP cut escape", MCODEC_EXP, {0x05, 0xFD, 0x80, 0x04, 0x01}, {{2, 0, 0}, {1, 5, -3}, {32, 0, 0}}},
        {"KSM example",
         MCODEC_KSM,
         {0, 0, 0x87, 0, 0x0A, 0x80, 0, 0x0A, 0x80, 0, 0, 0x99, 1, 1, 0xA0, 0, 0, 0x88},
         {{2, 0, 0}, {2, 10, 0}, {2, 10, 0}, {1, 0, 0}, {1, 1, -1}, {1, 0, 0}, {32, 0, 0}}},
        {"KSM end in a jump run",
         MCODEC_KSM,
         {0, 0, 0x93, 0, 0, 0x88, 1, 1, 0x80},
         {{2, 0, 0}, {30, 0, 0}, {2, 1, 1}, {32, 0, 0}}},
        {"KSM end outside a run", MCODEC_KSM, {0, 0, 0x88}, {{1, 0, 0}, {32, 0, 0}}},
        {"KSM needle change", MCODEC_KSM, {0, 0, 0x9B, 0, 2, 0x80}, {{5, 0, 0}, {2, 2, 0}, {32, 0, 0}}},
        {"KSM magnitudes up to 255",
         MCODEC_KSM,
         {0xC8, 0xFF, 0xE0},
         {{2, 0, 0}, {1, -255, -200}, {32, 0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(streamText(readBody(c.type, c.bytes)), streamText(c.records)) << c.what;
}

TEST_F(MachineFormats, ShortAndDamagedFiles)
{
    // A file of one byte, a cut record or a header too short gives the documented result and
    // nothing is read beyond the data.
    struct Case {
        const char* what;
        int type;
        Bytes file;
        int result;
        size_t records;
    } cases[] = {
        {"FDR one byte", MCODEC_FDR, {0xC0}, 0, 1},
        {"FDR cut record", MCODEC_FDR, {0xC0, 1, 1, 0xC0}, 0, 3},
        {"ZSK one byte", MCODEC_ZSK, {0x80}, 0, 1},
        {"EXP one byte", MCODEC_EXP, {0x80}, 0, 1},
        {"EXP empty", MCODEC_EXP, {}, 0, 1},
        {"KSM header cut", MCODEC_KSM, Bytes(100, 0), -1, 0},
        {"KSM header only", MCODEC_KSM, Bytes(512, 0), 0, 1},
        {"PCM no header", MCODEC_PCM, {0x32, 2}, -1, 0},
        {"PCM wrong mark", MCODEC_PCM, Bytes(38, 0), -1, 0},
        {"PCS wrong hoop", MCODEC_PCS,
         [] {
             Bytes b(70, 0);
             b[0] = 0x32;
             b[1] = 7;
             return b;
         }(),
         -1, 0},
        {"PCM unknown hoop read", MCODEC_PCM,
         [] {
             Bytes b(38, 0);
             b[0] = 0x32;
             b[1] = 7;
             return b;
         }(),
         0, 1},
        {"Plinz one byte", MCODEC_PLINZ, {0x01}, 0, 1},
    };
    for (const Case& c : cases) {
        Stream s = read(c.type, c.file, nullptr, c.result);
        EXPECT_EQ(s.size(), c.records) << c.what;
        if (!s.empty()) {
            EXPECT_EQ(s.back().code, MF_EOF_CODE) << c.what;
        }
    }
}

TEST_F(MachineFormats, PcmReadingStopsAtTheHeadersCountAndBoundsColours)
{
    auto record = [](int32_t x, int32_t y, uint8_t flag) {
        Bytes r(9, 0);
        pcmEncodeCoordinate(x, 0, &r[0]);
        pcmEncodeCoordinate(y, 0, &r[4]);
        r[8] = flag;
        return r;
    };
    Bytes file(38, 0);
    file[0] = 0x32;
    file[1] = 2;
    file[4 + 2 * 1 + 1] = 13; // slot 1 holds palette entry 13
    file[37] = 3;             // three coordinate records
    Bytes colour(9, 0);
    colour[8] = 3;
    colour[3] = 1;
    file.insert(file.end(), colour.begin(), colour.end());
    for (Bytes r : {record(100, 200, 0), record(130, 190, 2), record(140, 200, 0), record(500, 500, 0)})
        file.insert(file.end(), r.begin(), r.end());
    MachineJob job;
    Stream s = read(MCODEC_PCM, file, &job);
    EXPECT_EQ(streamText(s), "{1, 0, 0} {2, 30, -10} {1, 10, 10} {32, 0, 0} ");
    EXPECT_EQ(job.width, 800);
    EXPECT_EQ(job.startX, 100);
    EXPECT_EQ(job.startY, 600);
    EXPECT_EQ(job.colorCount, 1);
    EXPECT_EQ(job.colors[0], 0x808080u);
    EXPECT_EQ(job.colorMode, 2);

    // 300 colour records: 256 runs are kept, every change still reads; an index past the
    // header's 16 is an unknown colour.
    Bytes many(38, 0);
    many[0] = 0x32;
    many[1] = 3;
    many[37] = 1;
    Bytes first = record(0, 0, 0);
    many.insert(many.end(), first.begin(), first.end());
    for (int i = 0; i < 300; i++) {
        colour[3] = (uint8_t)(i == 0 ? 40 : i % 16);
        many.insert(many.end(), colour.begin(), colour.end());
    }
    many[37] = 2;
    Bytes last = record(5, 5, 0);
    many.insert(many.end(), last.begin(), last.end());
    s = read(MCODEC_PCM, many, &job);
    EXPECT_EQ(s.size(), 1u + 300 + 1 + 1);
    EXPECT_EQ(job.colorCount, 256);
    EXPECT_EQ(job.colors[0], 0x80000000u);
    EXPECT_EQ(job.colorIndex[255], 255);
}

TEST_F(MachineFormats, PcmAndPcsMoveRecordsOfOtherWritersReadAsJumps)
{
    // Other writers mark a move with bit 2 of the flag (0x04) rather than our value 2: such a
    // record moves the needle without a stitch, in either byte order.
    for (int pcs : {0, 1}) {
        const size_t header = pcs ? kPcsHeaderSize : kPcmHeaderSize;
        Bytes file(header, 0);
        file[0] = 0x32;
        file[1] = 2;
        file[header - (pcs ? 2 : 1)] = 3; // three coordinate records
        const struct {
            int32_t x, y;
            uint8_t flag;
        } records[] = {{100, 100, 0}, {200, 100, 0x04}, {210, 100, 0}};
        for (const auto& r : records) {
            Bytes b(9, 0);
            pcmEncodeCoordinate(r.x, pcs, &b[0]);
            pcmEncodeCoordinate(r.y, pcs, &b[4]);
            b[8] = r.flag;
            file.insert(file.end(), b.begin(), b.end());
        }
        EXPECT_EQ(streamText(read(pcs ? MCODEC_PCS : MCODEC_PCM, file)),
                  "{1, 0, 0} {2, 100, 0} {1, 10, 0} {32, 0, 0} ")
            << (pcs ? "PCS" : "PCM");
    }
}

TEST_F(MachineFormats, PlinzDescription)
{
    struct Case {
        const char* name;
        const char* atZero;
    } names[] = {{"flower01", "FLOWER01"}, {"tulip", "TULIP   "}, {"longername", "LONGERNA"}};
    for (const Case& c : names) {
        DstWriterState state = {};
        uint8_t d[kPlinzDescriptionSize];
        plzMakeDescription(d, c.name, &state);
        EXPECT_EQ(std::string((const char*)d, 8), c.atZero);
        EXPECT_EQ(std::string((const char*)d + 256, 8), c.atZero);
        EXPECT_EQ(std::string((const char*)d + 8, 3), "TAP");
        EXPECT_EQ(d[41], '$');
        EXPECT_EQ(d[68], 1);
    }
    DstWriterState state = {};
    state.records = 1000;
    state.colorChanges = 3;
    state.maxX = 600;
    state.minX = -253;
    state.maxY = 120;
    state.minY = -80;
    state.x = 25;
    state.y = -40;
    uint8_t d[kPlinzDescriptionSize];
    plzMakeDescription(d, "rose", &state);
    EXPECT_EQ(std::string((const char*)d + 272), "  1000$");
    EXPECT_EQ(std::string((const char*)d + 280), "  4$");
    EXPECT_EQ(std::string((const char*)d + 288), "   2.5$");
    EXPECT_EQ(std::string((const char*)d + 296), "  -4.0$");
    EXPECT_EQ(std::string((const char*)d + 304), "  85.3$");
    EXPECT_EQ(std::string((const char*)d + 312), "  20.0$");
    EXPECT_EQ(std::string((const char*)d + 320), "  60.0$");
    EXPECT_EQ(std::string((const char*)d + 328), "  -8.0$");
    EXPECT_EQ(std::string((const char*)d + 336), "PLINZ$  ");
    auto le16 = [&](int at) { return (int16_t)(d[at] | d[at + 1] << 8); };
    EXPECT_EQ(d[46] | d[47] << 8, 1000);
    EXPECT_EQ(le16(50), 4);
    EXPECT_EQ(le16(52), 25);
    EXPECT_EQ(le16(54), -40);
    EXPECT_EQ(le16(56), 600);
    EXPECT_EQ(le16(58), 253);
    EXPECT_EQ(le16(60), 120);
    EXPECT_EQ(le16(62), 80);
    EXPECT_EQ(le16(64), 853);
    EXPECT_EQ(le16(66), 200);
}

TEST_F(MachineFormats, PlinzVariants)
{
    const Bytes fdrRecords = {0xC0, 0x03, 0x05, 0xF8, 0, 0};
    const Bytes dstRecords = {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3};
    struct Case {
        const char* what;
        int monSize; // -1: no description file
        uint8_t variant;
        Bytes records;
        int result;
        const char* stream;
    } cases[] = {
        {"no description: DST records", -1, 0, dstRecords, 0, "{2, 0, 0} {1, 1, 0} {30, 0, 0} {32, 0, 0} "},
        {"variant 1", 1024, 1, dstRecords, 0, "{2, 0, 0} {1, 1, 0} {30, 0, 0} {32, 0, 0} "},
        {"variant 2: FDR records", 1024, 2, fdrRecords, 0, "{2, 0, 0} {1, 5, -3} {30, 0, 0} {32, 0, 0} "},
        {"variant 3: ZSK records", 1024, 3, {0x03, 0x05, 0xA0}, 0, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {"variant 7 is refused", 1024, 7, dstRecords, -1, ""},
        {"a description too short for its variant", 68, 2, dstRecords, 0,
         "{2, 0, 0} {1, 1, 0} {30, 0, 0} {32, 0, 0} "},
    };
    for (const Case& c : cases) {
        remove(path("r.mon").c_str());
        if (c.monSize >= 0) {
            Bytes mon((size_t)c.monSize, 0);
            if (c.monSize > 68)
                mon[68] = c.variant;
            writeBytes(path("r.mon"), mon);
        }
        EXPECT_EQ(streamText(read(MCODEC_PLINZ, c.records, nullptr, c.result)), c.stream) << c.what;
    }
}

TEST_F(MachineFormats, PlinzPairIsWrittenAndReadBackThroughTheEntries)
{
    // The record file and its description travel together: both land beside each other, and the
    // read entry takes the description's variant with the records.
    writeBytes(path("rose.tap"),
               streamBytes({{MF_HIT, 10, 10}, {MF_NEEDLE_CHG, 0, 0}, {MF_HIT, -5, 20}, {MF_TAPE_END, 0, 0}}));
    MachineJob job = newJob(path("rose"));
    snprintf(job.machinePath, sizeof job.machinePath, "%s", path("out").c_str());
    ASSERT_EQ(mcodecWriteEntry(MCODEC_PLINZ, "plz", &job), 0);
    const Bytes records = readBytes(path("out.plz"));
    const Bytes description = readBytes(path("out.mon"));
    ASSERT_EQ(description.size(), (size_t)kPlinzDescriptionSize);
    EXPECT_EQ(std::string((const char*)description.data(), 8), "ROSE    ");
    EXPECT_EQ(mbytesGet32(&description[46]), records.size() / 3);
    EXPECT_EQ(mbytesGet16(&description[50]), 2);
    EXPECT_EQ(description[kPlinzVariantOffset], 1);

    // Read back, the pair gives the stream written. With the description's variant turned to
    // FDR records the same records decode otherwise: the read entry takes the pair.
    MachineJob back = newJob(path("out.plz"));
    ASSERT_EQ(mcodecReadEntry(MCODEC_PLINZ, "plz", &back), 0);
    const Stream asWritten = rawStream(std::string(back.streamPath) + ".tap");
    EXPECT_EQ(streamText(asWritten), "{2, 0, 0} {1, 10, 10} {4, 0, 0} {1, -5, 20} {30, 0, 0} {32, 0, 0} ");
    remove((std::string(back.streamPath) + ".tap").c_str());
    Bytes fdr = description;
    fdr[kPlinzVariantOffset] = 2;
    writeBytes(path("out.mon"), fdr);
    back = newJob(path("out.plz"));
    ASSERT_EQ(mcodecReadEntry(MCODEC_PLINZ, "plz", &back), 0);
    EXPECT_NE(streamText(rawStream(std::string(back.streamPath) + ".tap")), streamText(asWritten));
    remove((std::string(back.streamPath) + ".tap").c_str());
}

TEST_F(MachineFormats, EachOpenStartsWithAFreshDecoder)
{
    // A file that ends inside a needle prefix or a jump run leaves nothing for the next file.
    struct Case {
        int type;
        Bytes first;
        Bytes second;
        const char* stream;
    } cases[] = {
        {MCODEC_FDR, {0xF2, 0, 0}, {0xC0, 0x03, 0x05}, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {MCODEC_ZSK, {0, 0, 0xF3}, {0x03, 0x05, 0xA0}, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {MCODEC_KSM, {0, 0, 0x93}, {1, 1, 0x80}, "{2, 0, 0} {1, 1, 1} {32, 0, 0} "},
    };
    for (const Case& c : cases) {
        readBody(c.type, c.first);
        EXPECT_EQ(streamText(readBody(c.type, c.second)), c.stream) << "type " << c.type;
    }
}

// ---- Round trips ----

namespace
{

// How a format carries each stream code: the code it reads back as, 0 when it reads back only
// as a move (a jump) or not at all.
struct Carry {
    int type;
    int limit; // largest step of one record
    int hit, trim, needleChg, needle3, stop, slow, borderOn, tapeEnd;
    bool markers; // stitches in place read back from jump-run markers (KSM)
};

const Carry kCarries[] = {
    {MCODEC_DST, 121, 1, 0, 4, 4, 4, 0, 0, 30, false},
    {MCODEC_FDR, 127, 1, 3, 4, 5, 4, 22, 28, 30, false},
    {MCODEC_FMC, 127, 1, 3, 4, 5, 4, 22, 28, 30, false},
    {MCODEC_ZSK, 127, 1, 3, 4, 5, 4, 22, 28, 30, false},
    {MCODEC_EXP, 127, 1, 3, 5, 8, 1, 22, 28, 1, false},
    {MCODEC_KSM, 255, 1, 0, 5, 0, 5, 0, 0, 0, true},
    {MCODEC_PCS, 0, 1, 1, 5, 1, 1, 1, 1, 1, false},
    {MCODEC_PCM, 0, 1, 1, 5, 1, 1, 1, 1, 1, false},
    {MCODEC_PLINZ, 121, 1, 0, 4, 4, 4, 0, 0, 30, false},
    // Codes without a function byte of their own: colour changes (HUS), stitches (SEW, PEC,
    // PES). The end record of SEW and the end byte of PEC end the stream.
    {MCODEC_HUS, 127, 1, 3, 5, 5, 5, 5, 5, 30, false},
    {MCODEC_SEW, 127, 1, 1, 5, 1, 1, 1, 1, 0, false},
    {MCODEC_PEC, 2047, 1, 3, 5, 1, 1, 1, 1, 0, false},
    {MCODEC_PES, 2047, 1, 3, 5, 1, 1, 1, 1, 0, false},
};

int carried(const Carry& c, int code)
{
    switch (code) {
    case MF_HIT:
        return c.hit;
    case MF_TRIM:
        return c.trim;
    case MF_NEEDLE_CHG:
        return c.needleChg;
    case MF_NEEDLE_1 + 2:
        return c.needle3;
    case MF_STOP:
        return c.stop;
    case MF_SLOW:
        return c.slow;
    case MF_BORDER_ON:
        return c.borderOn;
    case MF_TAPE_END:
        return c.tapeEnd;
    default:
        return 0;
    }
}

struct Placed {
    int code;
    int x, y;
    bool operator==(const Placed& o) const { return code == o.code && x == o.x && y == o.y; }
};

std::string placedText(const std::vector<Placed>& list)
{
    std::string text;
    for (const Placed& p : list)
        text += std::to_string(p.code) + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    return text;
}

// The records that are more than a move, each at the needle position it is done at, relative to
// the first of them; moves (jumps, needle-up) only move the needle.
std::vector<Placed> placed(const Stream& s, const Carry* carry, bool readBack)
{
    std::vector<Placed> list;
    int x = 0, y = 0;
    for (const MachineStitch& r : s) {
        x += r.dx;
        y += r.dy;
        if (r.code == MF_JUMP || r.code == MF_NEEDLE_UP || r.code == MF_EOF_CODE)
            continue;
        int code = readBack ? r.code : carried(*carry, r.code);
        if (code == 0 || (carry->markers && code == MF_HIT && r.dx == 0 && r.dy == 0))
            continue;
        list.push_back({code, x, y});
    }
    for (size_t i = list.size(); i-- > 0;) {
        list[i].x -= list[0].x;
        list[i].y -= list[0].y;
    }
    return list;
}

// A stream with stitches, jumps, trims, colours, needle-up moves, functions that carry a move (as
// streams read from other formats can), steps beyond every format's range and the end.
const Stream kMixed = {
    {1, 10, 5}, {1, -127, 127}, {2, 128, -128}, {1, 200, -200}, {3, 7, -7}, {2, -300, 300}, {1, 300, -300},
    {5, -3, 4}, {1, 4, 4},      {31, 15, -15},  {1, -128, 3},   {8, 0, 0},  {1, 1, 1},      {4, 0, 0},
    {1, 2, 2},  {22, 5, 5},     {28, -5, 0},    {1, 7, -7},     {2, 0, 0},  {1, 121, -121}, {30, 0, 0},
};

} // namespace

TEST_F(MachineFormats, StreamsComeBackEqualExceptForWhatAFormatCannotCarry)
{
    // The mixed stream, and the same with 40 colours: more than the pictures of PEC (32) and
    // SEW (12) describe.
    Stream colourful = kMixed;
    for (int i = 0; i < 40; i++) {
        colourful.insert(colourful.end() - 1, {MF_NEEDLE_CHG, 0, 0});
        colourful.insert(colourful.end() - 1, {MF_HIT, (int16_t)(i % 7), 3});
    }
    for (const Stream* stream : {&kMixed, (const Stream*)&colourful}) {
        for (const Carry& c : kCarries) {
            Bytes file = writeMixed(c.type, *stream);
            ASSERT_FALSE(file.empty()) << "type " << c.type;
            Stream back = read(c.type, file);
            EXPECT_EQ(placedText(placed(back, &c, true)), placedText(placed(*stream, &c, false)))
                << "type " << c.type;
            if (c.limit) {
                for (const MachineStitch& r : back) {
                    EXPECT_LE(std::abs(r.dx), c.limit) << "type " << c.type;
                    EXPECT_LE(std::abs(r.dy), c.limit) << "type " << c.type;
                }
            }
        }
    }
}

TEST_F(MachineFormats, FilesCutShortOfTheirStatedLengthOrCountSaySo)
{
    // Each format that states its length or record count, cut at every length from the first
    // that opens (the header, for PES the PEC section's block) to one byte short of the whole:
    // the read says the file was cut and gives the records read up to the cut, as a start of
    // the whole file's stream ending with code 32. The whole file reads as it always did. A SEW
    // file of more colours than its header counts the records of is cut as well.
    Stream colourful = kMixed;
    for (int i = 0; i < 40; i++) {
        colourful.insert(colourful.end() - 1, {MF_NEEDLE_CHG, 0, 0});
        for (int k = 0; k < 3; k++)
            colourful.insert(colourful.end() - 1, {MF_HIT, (int16_t)(i % 7), 3});
    }
    const struct {
        int type;
        const Stream* stream;
    } files[] = {{MCODEC_PEC, &kMixed},    {MCODEC_PES, &kMixed}, {MCODEC_SEW, &kMixed},
                 {MCODEC_SEW, &colourful}, {MCODEC_PCM, &kMixed}, {MCODEC_PCS, &kMixed}};
    for (const auto& f : files) {
        const int type = f.type;
        const Bytes file = writeMixed(type, *f.stream);
        const Stream whole = read(type, file);
        ASSERT_GT(whole.size(), 10u) << "type " << type;
        size_t first = headerSize(type);
        if (type == MCODEC_PEC)
            first = 8 + 528;
        else if (type == MCODEC_PES)
            first = (size_t)(file[8] | file[9] << 8 | file[10] << 16) + 528;
        else if (type == MCODEC_SEW)
            first = kSewHeaderSize;
        for (size_t n = first; n < file.size(); n++) {
            const Stream cut =
                read(type, Bytes(file.begin(), file.begin() + (long)n), nullptr, kMcodecReadCut);
            ASSERT_FALSE(cut.empty()) << "type " << type << " cut at " << n;
            EXPECT_EQ(cut.back().code, MF_EOF_CODE) << "type " << type << " cut at " << n;
            ASSERT_LE(cut.size(), whole.size()) << "type " << type << " cut at " << n;
            EXPECT_EQ(streamText(Stream(cut.begin(), cut.end() - 1)),
                      streamText(Stream(whole.begin(), whole.begin() + (long)cut.size() - 1)))
                << "type " << type << " cut at " << n;
        }
    }

    // A stated length or count that is merely wrong does not make a file that ends with its
    // end code a cut one.
    const struct {
        const char* what;
        int type;
        size_t at; // the stated length or count, little-endian 16 bits, raised by 100
    } wrong[] = {
        {"PEC data length", MCODEC_PEC, 8 + 514},
        {"SEW count of the first colour", MCODEC_SEW, 50},
    };
    for (const auto& w : wrong) {
        Bytes file = writeMixed(w.type, kMixed);
        const Stream whole = read(w.type, file);
        const int stated = file[w.at] | file[w.at + 1] << 8;
        file[w.at] = (uint8_t)(stated + 100);
        file[w.at + 1] = (uint8_t)((stated + 100) >> 8);
        EXPECT_EQ(streamText(read(w.type, file)), streamText(whole)) << w.what;
    }

    // A whole SEW file whose end record the reader's 4000-byte window splits: 1999 stitches and
    // the end, the header counting 2000 records. The stream leads with a jump to the start.
    Bytes sew(kSewHeaderSize, 0);
    sew[0] = 1;
    sew[2] = 1;
    sew[50] = 2000 & 0xFF;
    sew[51] = 2000 >> 8;
    for (int i = 0; i < 1999; i++)
        sew.insert(sew.end(), {0x01, 0x02});
    sew.insert(sew.end(), {0x80, 0x10, 0x00, 0x00});
    const Stream split = read(MCODEC_SEW, sew);
    ASSERT_EQ(split.size(), 2001u);
    EXPECT_EQ(codeText(split[1999]), "{1, 1, 2}");
}

TEST_F(MachineFormats, StepsBeyondARecordAreSplitIntoLeadingJumps)
{
    for (const Carry& c : kCarries) {
        if (!c.limit)
            continue;
        for (int v : {127, -127, 128, -128, 200, -200, 300, -300, 2047, -2048, 2048, 5000, -5000}) {
            for (bool onX : {true, false}) {
                int dx = onX ? v : 3, dy = onX ? -3 : v;
                Stream back = read(c.type, write(c.type, {{1, 1, 1}, {1, (int16_t)dx, (int16_t)dy}}));
                // The stitches land where they were sent; every piece but the last is a jump.
                std::vector<Placed> stitches = placed(back, &c, true);
                ASSERT_GE(stitches.size(), 2u) << c.type << " " << v;
                EXPECT_EQ(stitches[1].x, dx) << "type " << c.type << " step " << v;
                EXPECT_EQ(stitches[1].y, dy) << "type " << c.type << " step " << v;
                // Jumps before the first stitch move to the design's start.
                int pieces = 0;
                bool sewing = false;
                for (const MachineStitch& r : back) {
                    EXPECT_LE(std::abs(r.dx), c.limit);
                    EXPECT_LE(std::abs(r.dy), c.limit);
                    pieces += sewing && r.code == MF_JUMP && (r.dx != 0 || r.dy != 0);
                    sewing = sewing || r.code == MF_HIT;
                }
                int needed = (std::abs(v) + c.limit - 1) / c.limit - 1;
                EXPECT_EQ(pieces, needed) << "type " << c.type << " step " << v;
            }
        }
    }
}

// ---- A second reader of the files written here ----

namespace
{

// Needle penetrations of the stitch data of a PEC section that starts at `data`: one- and
// two-byte values, x then y (y written downward); long forms with the jump or trim bit move
// only.
Positions pecSectionStitches(const Bytes& f, size_t data)
{
    Positions out;
    int x = 0, y = 0;
    size_t i = data;
    auto value = [&](bool* moveOnly) {
        if (f[i] & 0x80) {
            int v = (f[i] & 0x0F) << 8 | f[i + 1];
            *moveOnly = *moveOnly || (f[i] & 0x30);
            i += 2;
            return v >= 0x800 ? v - 0x1000 : v;
        }
        int v = f[i++] & 0x7F;
        return v >= 0x40 ? v - 0x80 : v;
    };
    while (i + 4 < f.size() && f[i] != 0xFF) {
        if (f[i] == 0xFE && f[i + 1] == 0xB0) {
            i += 3;
            continue;
        }
        bool moveOnly = false;
        x += value(&moveOnly);
        y -= value(&moveOnly);
        if (!moveOnly)
            out.push_back({x, y});
    }
    return relativeToFirst(out);
}

int le16(const Bytes& f, size_t at)
{
    return f[at] | f[at + 1] << 8;
}

// Needle penetrations of a file, decoded from the formats' published layouts alone.
Positions stitchesOf(int type, const Bytes& f)
{
    Positions out;
    int x = 0, y = 0;
    auto mag = [](uint8_t m, bool negative) { return negative ? -(int)(int8_t)m : (int)(int8_t)m; };
    if (type == MCODEC_FDR || type == MCODEC_FMC || type == MCODEC_ZSK) {
        bool zsk = type == MCODEC_ZSK;
        for (size_t i = 0; i + 3 <= f.size(); i += 3) {
            uint8_t fn = f[i + (zsk ? 2 : 0)];
            x += mag(f[i + (zsk ? 1 : 2)], fn & (zsk ? 0x40 : 0x20));
            y += mag(f[i + (zsk ? 0 : 1)], fn & (zsk ? 0x20 : 0x40));
            if ((fn & 0x9F) == 0x80)
                out.push_back({x, y});
        }
    } else if (type == MCODEC_EXP) {
        for (size_t i = 0; i + 2 <= f.size();) {
            if (f[i] != 0x80) {
                x += (int8_t)f[i];
                y += (int8_t)f[i + 1];
                out.push_back({x, y});
                i += 2;
            } else {
                if (f[i + 1] != 0x80) {
                    x += (int8_t)f[i + 2];
                    y += (int8_t)f[i + 3];
                }
                i += 4;
            }
        }
    } else if (type == MCODEC_KSM) {
        bool jumping = false;
        for (size_t i = 512; i + 3 <= f.size(); i += 3) {
            uint8_t fl = f[i + 2];
            x += (fl & 0x40) ? -f[i + 1] : f[i + 1];
            y += (fl & 0x20) ? -f[i] : f[i];
            // The writer's flag values: 0x87 initial, 0x93 run start, 0x99 run end, 0x9B colour
            // change, 0x88 end; 0x80 a stitch, or a jump inside a run.
            uint8_t kind = fl & 0x9F;
            if (kind == 0x87 || kind == 0x93 || kind == 0x9B)
                jumping = true;
            else if (kind == 0x99)
                jumping = false;
            else if (kind == 0x80 && !jumping)
                out.push_back({x, y});
        }
    } else if (type == MCODEC_PCM || type == MCODEC_PCS) {
        // The colour table holds as many entries as the count before it says; the number of
        // records follows it.
        bool pcs = type == MCODEC_PCS;
        int colours = pcs ? le16(f, 2) : f[2] << 8 | f[3];
        size_t header = 4 + (size_t)colours * (pcs ? 4 : 2) + 2;
        auto coordinate = [&](size_t at) {
            int i = pcs ? (int16_t)(f[at + 1] | f[at + 2] << 8) : (int16_t)(f[at + 1] << 8 | f[at + 2]);
            int fr = pcs ? f[at] : f[at + 3];
            return (10 * i + 10 * fr / 255) / 6;
        };
        for (size_t i = header; i + 9 <= f.size(); i += 9) {
            if (f[i + 8] == 3)
                continue;
            if (f[i + 8] == 0)
                out.push_back({coordinate(i), coordinate(i + 4)});
        }
    } else if (type == MCODEC_SEW) {
        for (size_t i = 7544; i + 2 <= f.size();) {
            if (f[i] != 0x80) {
                x += (int8_t)f[i];
                y += (int8_t)f[i + 1];
                out.push_back({x, y});
                i += 2;
            } else if (f[i + 1] == 0x10) {
                break;
            } else {
                x += (int8_t)f[i + 2];
                y += (int8_t)f[i + 3];
                i += 4;
            }
        }
    } else if (type == MCODEC_HUS) {
        Bytes r = secondReadHusRecords(f);
        for (size_t i = 0; i + 3 <= r.size() && r[i] != 0x90; i += 3) {
            x += (int8_t)r[i + 1];
            y += (int8_t)r[i + 2];
            if (r[i] == 0x80)
                out.push_back({x, y});
        }
    } else if (type == MCODEC_PEC) {
        return pecSectionStitches(f, 8 + 528);
    } else if (type == MCODEC_PES) {
        // The blocks of absolute points: stitch blocks (kind 0) sew every point but the repeat
        // of the previous block's last position that opens each later block.
        size_t i = 18 + 86;
        int blocks = le16(f, 18 + 71);
        for (int b = 0; b < blocks; b++) {
            if (b > 0)
                i += 2;
            int kind = le16(f, i), count = le16(f, i + 4);
            i += 6;
            for (int k = 0; k < count; k++, i += 4) {
                if (kind == 0 && !(b > 0 && k == 0))
                    out.push_back({(int16_t)le16(f, i), -(int16_t)le16(f, i + 2)});
            }
        }
    } else if (type == MCODEC_PLINZ || type == MCODEC_DST) {
        // Balanced-ternary bits: {byte, bit, amount} for x and y.
        static const int kX[10][3] = {{0, 0x01, 1},  {0, 0x02, -1}, {1, 0x01, 3},  {1, 0x02, -3},
                                      {0, 0x04, 9},  {0, 0x08, -9}, {1, 0x04, 27}, {1, 0x08, -27},
                                      {2, 0x04, 81}, {2, 0x08, -81}};
        static const int kY[10][3] = {{0, 0x80, 1},  {0, 0x40, -1}, {1, 0x80, 3},  {1, 0x40, -3},
                                      {0, 0x20, 9},  {0, 0x10, -9}, {1, 0x20, 27}, {1, 0x10, -27},
                                      {2, 0x20, 81}, {2, 0x10, -81}};
        for (size_t i = type == MCODEC_DST ? 512 : 0; i + 3 <= f.size(); i += 3) {
            if (f[i + 2] == 0xF3)
                break;
            for (const auto& b : kX)
                x += (f[i + b[0]] & b[1]) ? b[2] : 0;
            for (const auto& b : kY)
                y += (f[i + b[0]] & b[1]) ? b[2] : 0;
            if ((f[i + 2] & 0xC3) == 0x03)
                out.push_back({x, y});
        }
    }
    return relativeToFirst(out);
}

// The stitches of a stream read back. With `markers` (KSM) the stitches in place that the
// format's jump-run markers read back as are left out.
Positions stitchesRead(const Stream& s, bool markers)
{
    Positions out;
    int x = 0, y = 0;
    for (const MachineStitch& r : s) {
        x += r.dx;
        y += r.dy;
        if (r.code == MF_HIT && !(markers && r.dx == 0 && r.dy == 0))
            out.push_back({x, y});
    }
    return relativeToFirst(out);
}

} // namespace

TEST_F(MachineFormats, ASecondReaderFindsTheSameStitches)
{
    for (const Carry& c : kCarries) {
        Bytes file = writeMixed(c.type, kMixed);
        Stream back = read(c.type, file);
        Positions ours = stitchesRead(back, c.markers);
        Positions theirs = stitchesOf(c.type, file);
        if (c.type == MCODEC_PES) {
            // The blocks keep no stitch in place for a code without a move, which the PEC
            // section sews.
            Positions moved;
            for (const auto& p : ours) {
                if (moved.empty() || moved.back() != p)
                    moved.push_back(p);
            }
            EXPECT_EQ(theirs, moved) << "the PES blocks";
        } else {
            EXPECT_EQ(theirs, ours) << "type " << c.type;
        }
        EXPECT_GE(ours.size(), 9u) << "type " << c.type;
        if (c.type == MCODEC_PES) {
            size_t section = (size_t)le16(file, 8) | (size_t)le16(file, 10) << 16;
            EXPECT_EQ(pecSectionStitches(file, section + 528), ours) << "the PEC section of PES";
        }
    }
}

TEST_F(MachineFormats, DesignsThroughEachMachinesCodeSet)
{
    // A design written through the built-in code set of each format's machine, and through that
    // set edited so that its moves are needle-up moves, keeps its stitches in the file.
    MCFArchive* archive = mcfNew("Default MCFArchive");
    ASSERT_EQ(mcfLoadDefaults(archive), 0);
    struct Case {
        int key;
        int type;
        bool endStitch; // the format writes the end as a stitch at the end point
    } cases[] = {
        {0, MCODEC_DST, false},  {2, MCODEC_FDR, false},    {1, MCODEC_FMC, false},  {3, MCODEC_ZSK, false},
        {7, MCODEC_EXP, false},  {10, MCODEC_PLINZ, false}, {15, MCODEC_KSM, false}, {16, MCODEC_PCS, true},
        {17, MCODEC_PCM, true},  {11, MCODEC_HUS, false},   {12, MCODEC_SEW, false}, {13, MCODEC_PEC, false},
        {14, MCODEC_PES, false},
    };
    DesignRecord* design = sampleDesign();
    // The design's stitches in machine orientation (y upward), relative to the first.
    Positions sent;
    for (ListNode* node = design->objects->first; node; node = node->next) {
        Path* p = (Path*)dlistFirst(((EngObject*)node->item)->primary->paths);
        for (int32_t i = 0; i < p->count; i++) {
            if ((p->points[i].kind & 0x3F) == 0)
                sent.push_back({(int)p->points[i].x, -(int)p->points[i].y});
        }
    }
    PathPoint end = design->endPoint;
    std::pair<int, int> endStitch = {(int)end.x - sent[0].first, -(int)end.y - sent[0].second};
    sent = relativeToFirst(sent);
    for (const Case& c : cases) {
        for (bool edit : {false, true}) {
            MachineCodeSet* set = mcsNew("Machine");
            ASSERT_EQ(mcsCopy(set, mfmtCodeSetFor(archive, c.key)), 0);
            for (int i = 0; edit && mcsCodeAt(set, i); i++) {
                if (mcsCodeAt(set, i)->key.code == MF_JUMP) {
                    ASSERT_EQ(mcsParseItemList(mcsCodeAt(set, i), "NEEDLE_UP(X,Y)"), 0);
                }
            }
            ASSERT_EQ(mstreamWriteDesign(design, path("d.tap").c_str(), set, 0), 1);
            mcsFree(set);
            MachineJob job = newJob(path("d"));
            job.width = 1200;
            job.height = 1150;
            job.startX = 100;
            job.startY = 500;
            Bytes file = write(c.type, rawStream(path("d.tap")), &job);
            ASSERT_FALSE(file.empty()) << "key " << c.key;
            Positions expected = sent;
            if (c.endStitch)
                expected.push_back(endStitch);
            bool markers = c.type == MCODEC_KSM;
            EXPECT_EQ(stitchesRead(read(c.type, file), markers), expected)
                << "key " << c.key << " edited " << edit;
            EXPECT_EQ(stitchesOf(c.type, file), expected) << "key " << c.key << " edited " << edit;
        }
    }
    designFree(design);
    mcfFree(archive);
}

// The machine design name of the output dialog: blanks and control characters cut at both ends,
// control characters inside become blanks, accented letters (bytes from 128) stay.
TEST(MachineFormatText, TrimCutsBlanksAndControlsAndKeepsAccents)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  rose \t\r\n", "rose"},
        {"\x01\x1f"
         "a\tb\x02"
         "c ",
         "a b c"},
        {"   ", ""},
        {"", ""},
        {"\xe9t\xe9", "\xe9t\xe9"},
        {" \xa0x\xa0 ", "\xa0x\xa0"},
    };
    for (const auto& c : cases) {
        char text[32];
        snprintf(text, sizeof text, "%s", c.in);
        mfmtTrimText(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
    mfmtTrimText(nullptr);
}
