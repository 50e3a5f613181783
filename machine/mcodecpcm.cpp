/*
 * Converts between the stream's relative moves and absolute hoop positions, with the PCM and PCS
 * variants sharing one path steered by a pcs flag. Reading takes the header first, then
 * decodeBatch turns each position into a difference from the one before, and the close maps the
 * colour indexes it gathered to RGB. Writing keeps a running position, leaves room for the header
 * and fills it in at the close, once the positions are counted. State lives in one static reader
 * and one static writer, so a single file of each direction can be open at a time, in the order
 * open, next or put, close.
 */
#include "machine/mcodecpcm.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mpath.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr uint8_t kMark = 0x32;
constexpr uint8_t kStitch = 0;
constexpr uint8_t kJump = 2;
constexpr uint8_t kColour = 3;
// Other writers mark a move by this bit of the flag; such a record is read as a jump.
constexpr uint8_t kMoveBit = 0x04;
// Entries of the header's colour table.
constexpr uint16_t kColourEntries = 16;

struct Hoop {
    uint8_t kind;
    int32_t width;
    int32_t height;
};
// Ordered from small to large, because openWriter takes the first that fits: a 900 x 500 design
// skips the first and gets kind 3.
const Hoop kHoops[2] = {{2, 800, 800}, {3, 1200, 1150}};

void putBe16(uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

uint16_t getBe16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

// ---- Reader ----

struct PcmReader {
    McodecReader base;
    MachineJob* job;
    bool pcs;
    uint8_t header[kPcsHeaderSize];
    // Colour records are not part of this count, in the reader or in the writer.
    uint16_t records; // coordinate records the header announces
    int32_t decoded;  // coordinate records read so far
    int32_t x, y;     // previous position
    int32_t hoopHeight;
};

PcmReader reader;

// Turns whole records of the window into stream records until fewer than nine bytes are left or
// the announced positions are read. A partial record stays in the window, with w.pos not moved
// past it.
void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= kPcmRecordSize) {
        const uint8_t* b = w.bytes + w.pos;
        w.pos += kPcmRecordSize;
        uint8_t flag = b[8];
        if (flag == kColour) {
            // A colour record ahead of the first position names the opening colour, so no needle
            // change is put for it.
            if (reader.decoded > 0)
                mcodecReaderPut(r, MF_NEEDLE_CHG, 0, 0);
            MachineJob* job = reader.job;
            // The job has room for 256 runs; later changes still read, their colours are not kept.
            if (job->colorCount >= 0 && job->colorCount < 256)
                job->colorIndex[job->colorCount++] = reader.pcs ? b[0] : b[3];
        } else {
            int32_t x = pcmDecodeCoordinate(b, reader.pcs);
            int32_t y = pcmDecodeCoordinate(b + 4, reader.pcs);
            int dx = 0, dy = 0;
            // The first position has no predecessor: it becomes the start point and goes out as a
            // zero move. File y runs against startY, so in a hoop 800 high y = 500 gives startY
            // 300. openWriter does the same flip.
            if (reader.decoded == 0) {
                reader.job->startX = x;
                reader.job->startY = reader.hoopHeight - y;
            } else {
                dx = (int16_t)(x - reader.x);
                dy = (int16_t)(y - reader.y);
            }
            reader.x = x;
            reader.y = y;
            reader.decoded++;
            mcodecReaderPut(r, flag == kJump || (flag & kMoveBit) ? MF_JUMP : MF_HIT, dx, dy);
        }
        // Tested after each record, so colour records behind the last announced position are not
        // read.
        if (reader.decoded >= reader.records) {
            mcodecReaderEnd(r);
            return;
        }
    }
}

int openReader(MachineJob* job, bool pcs)
{
    mcodecReaderClose(&reader.base);
    reader = PcmReader{};
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0)
        return -1;
    int headerSize = pcs ? kPcsHeaderSize : kPcmHeaderSize;
    if (mcodecReaderOpen(&reader.base, path, 0, 1200, 3000) < 0)
        return -1;
    // Read straight from the file, which leaves it at the first record for the window to go on
    // from.
    if (fread(reader.header, 1, (size_t)headerSize, reader.base.file) != (size_t)headerSize ||
        reader.header[0] != kMark) {
        mcodecReaderClose(&reader.base);
        return -1;
    }
    const Hoop* hoop = nullptr;
    for (const Hoop& h : kHoops) {
        if (h.kind == reader.header[1])
            hoop = &h;
    }
    if (pcs && !hoop) {
        mcodecReaderClose(&reader.base);
        return -1;
    }
    // A PCM file with an unknown hoop kind is still read. The job then keeps its own size, and the
    // flip of y uses that height.
    if (hoop) {
        job->width = hoop->width;
        job->height = hoop->height;
    }
    reader.job = job;
    reader.pcs = pcs;
    reader.hoopHeight = job->height;
    // The count sits right behind the 16 table entries, which start at byte 4: 4 + 16 x 4 = 68 for
    // PCS, 4 + 16 x 2 = 36 for PCM.
    reader.records = pcs ? mbytesGet16(reader.header + 68) : getBe16(reader.header + 36);
    job->colorCount = 0;
    return 0;
}

// ---- Writer ----

struct PcmWriter {
    MachineJob* job;
    bool pcs;
    uint8_t header[kPcsHeaderSize];
    int32_t x, y;    // running position in the hoop
    int32_t colours; // colour records written
    long records;    // coordinate records written
    // Stays set once raised; the following puts and the close report it.
    bool failed;
};

PcmWriter writer;

void putRecord(const uint8_t record[kPcmRecordSize])
{
    if (mcodecOutPut(record, kPcmRecordSize) < 0)
        writer.failed = true;
}

// Adds the move to the running position and writes the sum, so rounding in the field does not
// build up from stitch to stitch.
void putPosition(uint8_t flag, int dx, int dy)
{
    writer.x += dx;
    writer.y += dy;
    uint8_t record[kPcmRecordSize] = {};
    if (pcmEncodeCoordinate(writer.x, writer.pcs, record) < 0 ||
        pcmEncodeCoordinate(writer.y, writer.pcs, record + 4) < 0)
        writer.failed = true;
    record[8] = flag;
    putRecord(record);
    writer.records++;
}

// The colour record of the next colour run.
void putColour()
{
    MachineJob* job = writer.job;
    int run = writer.colours < 255 ? writer.colours : 255;
    // PCS has a table entry for each run, so the run number is the index. PCM has fixed palette
    // slots, so the run's colour is matched to the nearest.
    uint8_t index =
        writer.pcs ? (uint8_t)writer.colours : (uint8_t)mcolorNearest(MCODEC_PCM, job->colors[run]);
    uint8_t record[kPcmRecordSize] = {};
    record[writer.pcs ? 0 : 3] = index;
    record[8] = kColour;
    putRecord(record);
    writer.colours++;
}

int openWriter(MachineJob* job, bool pcs)
{
    writer = PcmWriter{};
    if (!job)
        return -1;
    if (job->colorCount > kColourEntries)
        return kPcmTooManyColours;
    const Hoop* hoop = nullptr;
    for (const Hoop& h : kHoops) {
        if (!hoop && job->width <= h.width && job->height <= h.height)
            hoop = &h;
    }
    if (!hoop)
        return kPcmTooLarge;
    // The job takes the hoop's size before the start point is flipped below, as a reader will flip
    // it with the hoop's height.
    job->width = hoop->width;
    job->height = hoop->height;
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 || !mcodecOutOpen(path))
        return -1;
    writer.job = job;
    writer.pcs = pcs;
    uint8_t* h = writer.header;
    h[0] = kMark;
    h[1] = hoop->kind;
    int count = job->colorCount < 0 ? 0 : job->colorCount;
    for (int i = 0; i < kColourEntries; i++) {
        if (pcs) {
            // Entries beyond the design's own colours are filled from the palette.
            uint32_t c = i < count ? job->colors[i] : mcolorFromPalette(MCODEC_PCM, i);
            for (int k = 0; k < 4; k++)
                h[4 + 4 * i + k] = (uint8_t)(c >> (8 * k));
        } else {
            // Slot i holds palette index i, which lets putColour write a palette index as the slot
            // number.
            putBe16(h + 4 + 2 * i, (uint16_t)i);
        }
    }
    // The count before the colour table is the number of its entries, whatever the design's
    // number of colours: readers find the record count and the records behind that many entries.
    if (pcs)
        mbytesPut16(h + 2, kColourEntries);
    else
        putBe16(h + 2, kColourEntries);
    // Records start behind the header's place; pcmWriteClose comes back to write the header.
    if (mcodecOutSeek(pcs ? kPcsHeaderSize : kPcmHeaderSize) < 0) {
        mcodecOutFail();
        mcodecOutClose();
        return -1;
    }
    putColour();
    // The start gets no record of its own: the first put adds its move to it before writing.
    writer.x = job->startX;
    writer.y = job->height - job->startY;
    return 0;
}

} // namespace

// The floor keeps the fraction positive for negative positions too: c = -7 gives v = -4.2, so I =
// -5 and F = 0.8 x 255 = 204. Decoding gives (-50 + 8) / 6 = -7. The field is left untouched on
// failure.
int pcmEncodeCoordinate(int32_t c, int pcs, uint8_t field[4])
{
    double v = c * 0.6000000000000001;
    double whole = std::floor(v);
    double t = (v - whole) * 255;
    double ft = std::floor(t);
    // The product can land just under a whole number, such as 203.999 for 204; rounding up brings
    // it back.
    int fraction = (int)ft + (t - ft > 0.4 ? 1 : 0);
    if (whole < -32768 || whole > 32767)
        return -1;
    uint16_t i = (uint16_t)(int16_t)whole;
    if (pcs) {
        field[0] = (uint8_t)fraction;
        mbytesPut16(field + 1, i);
        field[3] = 0;
    } else {
        field[0] = 0;
        putBe16(field + 1, i);
        field[3] = (uint8_t)fraction;
    }
    return 0;
}

int32_t pcmDecodeCoordinate(const uint8_t field[4], int pcs)
{
    int32_t i = (int16_t)(pcs ? mbytesGet16(field + 1) : getBe16(field + 1));
    int32_t f = pcs ? field[0] : field[3];
    return (10 * i + (10 * f) / 255) / 6;
}

int pcmReadOpen(MachineJob* job)
{
    return job ? openReader(job, false) : -1;
}

int pcsReadOpen(MachineJob* job)
{
    return job ? openReader(job, true) : -1;
}

void pcmReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader.base, decodeBatch, record);
}

// Must be asked before pcmReadClose, which clears both counts and so makes the answer 0.
int pcmReadCut()
{
    return reader.decoded < reader.records ? 1 : 0;
}

void pcmReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    if (job) {
        int runs = job->colorCount < 0 ? 0 : (job->colorCount > 256 ? 256 : job->colorCount);
        // An index from the file points into the header's table, which must be read before the
        // reader is cleared. Afterwards each run has its own colour, and its index is simply its
        // own number.
        for (int i = 0; i < runs; i++) {
            int index = job->colorIndex[i];
            uint32_t colour = 0x80000000u;
            if (index >= 0 && index < kColourEntries) {
                colour = reader.pcs ? mbytesGet32(reader.header + 4 + 4 * index)
                                    : mcolorFromPalette(MCODEC_PCM, getBe16(reader.header + 4 + 2 * index));
            }
            job->colors[i] = colour;
            job->colorIndex[i] = (int16_t)i;
        }
        job->colorMode = 2;
    }
    reader = PcmReader{};
}

int pcmWriteOpen(MachineJob* job)
{
    return openWriter(job, false);
}

int pcsWriteOpen(MachineJob* job)
{
    return openWriter(job, true);
}

int pcmWritePut(const MachineStitch* record)
{
    int code = record->code;
    if (code == MF_NEEDLE_CHG) {
        // The colour record has no move: the move goes first, as a jump.
        if (record->dx != 0 || record->dy != 0)
            putPosition(kJump, record->dx, record->dy);
        putColour();
    } else {
        // Codes other than these two become stitches, even when the move is zero.
        putPosition(code == MF_JUMP || code == MF_NEEDLE_UP ? kJump : kStitch, record->dx, record->dy);
    }
    return writer.failed ? -1 : 0;
}

int pcmWriteClose(MachineJob*)
{
    uint8_t* h = writer.header;
    int headerSize = writer.pcs ? kPcsHeaderSize : kPcmHeaderSize;
    // The header counts coordinate records in 16 bits: a longer design cannot be told whole.
    if (writer.records > 0xFFFF)
        writer.failed = true;
    if (writer.pcs)
        mbytesPut16(h + 68, (uint16_t)writer.records);
    else
        putBe16(h + 36, (uint16_t)writer.records);
    // After a failure the header is not written, and the output is marked failed so that closing
    // it returns the error.
    if (writer.failed || mcodecOutSeek(0) < 0 || mcodecOutPut(h, headerSize) < 0)
        mcodecOutFail();
    writer = PcmWriter{};
    return mcodecOutClose();
}
