/*
 * Reads and writes HUS designs through an uncompressed intermediate file of 3-byte records.
 * Opening the reader expands the packed file, and decodeBatch then turns the records into stream
 * codes. The writer leaves room for the head and colour list, appends records while counting them,
 * and only at the close goes back to fill in the head and compress the whole. The number of
 * colours is therefore fixed at the open, while the record count is known only at the end.
 */
#include "machine/mcodechus.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mhuspack.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cstring>

namespace
{

// ---- Reader ----

struct HusReader {
    McodecReader base;
    char records[kMachinePathMax + 8]; // the expanded records, removed at the close
};

HusReader reader;

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 3) {
        const uint8_t* b = w.bytes + w.pos;
        int dx = (int8_t)b[1], dy = (int8_t)b[2];
        int code;
        switch (b[0]) {
        case kHusJump:
            code = MF_JUMP;
            break;
        case kHusTrim:
            code = MF_TRIM;
            break;
        case kHusColour:
            code = MF_NEEDLE_CHG;
            break;
        case kHusEnd:
            // The end record's own move is passed on before the stream ends, and whatever follows
            // it in the window is not decoded.
            mcodecReaderPut(r, MF_TAPE_END, dx, dy);
            mcodecReaderEnd(r);
            return;
        default:
            code = MF_HIT;
            break;
        }
        mcodecReaderPut(r, code, dx, dy);
        w.pos += 3;
    }
}

void closeReader()
{
    // The file is closed before it is removed. The reset then empties the name, so a second call
    // removes nothing.
    mcodecReaderClose(&reader.base);
    if (reader.records[0])
        pathfileRemove(reader.records);
    reader = HusReader{};
}

// ---- Writer ----

struct HusWriter {
    FILE* records;
    int32_t colours;
    long long count;
    bool failed;
};

HusWriter writer;

void putRecord(uint8_t function, int dx, int dy)
{
    const uint8_t bytes[3] = {function, (uint8_t)dx, (uint8_t)dy};
    if (mcodecOutPut(bytes, 3) < 0)
        writer.failed = true;
    writer.count++;
}

void putJump(int dx, int dy, void*)
{
    putRecord(kHusJump, dx, dy);
}

void putSplit(uint8_t function, int dx, int dy)
{
    mcodecSplitMove(&dx, &dy, kHusMaxStep, putJump, nullptr);
    putRecord(function, dx, dy);
}

void putStartJump(int dx, int dy, void*)
{
    putSplit(kHusJump, dx, dy);
}

uint8_t functionOf(int code)
{
    switch (code) {
    case MF_HIT:
        return kHusStitch;
    case MF_JUMP:
    case MF_NEEDLE_UP:
        return kHusJump;
    case MF_TRIM:
        return kHusTrim;
    case MF_TAPE_END:
        return kHusEnd;
    default:
        return kHusColour;
    }
}

} // namespace

int husReadOpen(MachineJob* job)
{
    closeReader();
    char packed[kMachinePathMax + 8];
    if (mcodecJobPath(packed, sizeof packed, job, ".wrk") < 0 ||
        mcodecJobPath(reader.records, sizeof reader.records, job, ".wk1") < 0) {
        // Nothing has been expanded yet, so the name is dropped without a removal; left in place,
        // it would make the next closeReader remove that file.
        reader = HusReader{};
        return -1;
    }
    if (!husDecompressFile(reader.records, packed, job) ||
        mcodecReaderOpen(&reader.base, reader.records, 0, 1200, 3000) < 0) {
        closeReader();
        return -1;
    }
    // Queued before decodeBatch has run, so this jump comes ahead of the file's records.
    mcodecReaderPut(&reader.base, MF_JUMP, 0, 0);
    return 0;
}

void husReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader.base, decodeBatch, record);
}

void husReadClose(MachineJob* job)
{
    closeReader();
    if (job) {
        // The hoop is fitted first because the start point is taken from the resulting width and
        // height.
        mcodecFitHoop(job, kHoopsHus, 3);
        job->startX = job->width / 2;
        job->startY = job->height / 2;
        mcodecColorsFromPalette(job, MCODEC_HUS);
    }
}

int husWriteOpen(MachineJob* job)
{
    writer = HusWriter{};
    if (!job)
        return -1;
    writer.records = mcodecOutOpen(nullptr);
    if (!writer.records)
        return -1;
    writer.colours =
        job->colorCount < 0 ? 0 : (job->colorCount > kHusMaxColours ? kHusMaxColours : job->colorCount);
    // Leaves the space that husWriteClose fills later: with 5 colours the records begin at byte 42
    // + 10 = 52.
    if (mcodecOutSeek(kHusHeaderSize + 2 * writer.colours) < 0) {
        mcodecOutClose();
        return -1;
    }
    // The vertical axis is turned round: with a height of 800 and startY 100, dy is 400 - 100 =
    // 300, while a width of 1000 and startX 700 give dx 200.
    mcodecStartJump(job->startX - job->width / 2, job->height / 2 - job->startY, putStartJump, nullptr);
    return writer.failed ? -1 : 0;
}

int husWritePut(const MachineStitch* record)
{
    putSplit(functionOf(record->code), record->dx, record->dy);
    return writer.failed ? -1 : 0;
}

int husWriteClose(MachineJob* job)
{
    // The count includes the jumps added by splitting, so a design can pass the limit with fewer
    // stream records than that.
    if (writer.count > kHusMaxRecords)
        writer.failed = true;
    if (job && !writer.failed) {
        // Must come before the extents are stored, since the head holds them relative to the start
        // point.
        mcodecRelativeToStart(job);
        uint8_t head[kHusHeaderSize] = {};
        mbytesPut32(head, kHusMark);
        mbytesPut32(head + 4, (uint32_t)writer.count);
        mbytesPut32(head + 8, (uint32_t)writer.colours);
        mbytesPut16(head + 12, job->extentRight);
        mbytesPut16(head + 14, -job->extentTop);
        mbytesPut16(head + 16, job->extentLeft);
        mbytesPut16(head + 18, -job->extentBottom);
        const char* name = mpathName(job->streamPath);
        // The name fills bytes 32 to 41, the end of the head; a shorter one is padded with zeros
        // and a longer one is cut.
        for (int i = 0; i < 10 && name[i]; i++)
            head[32 + i] = (uint8_t)toupper((unsigned char)name[i]);
        uint8_t list[2 * kHusMaxColours];
        for (int i = 0; i < writer.colours; i++)
            mbytesPut16(list + 2 * i, mcolorNearest(MCODEC_HUS, job->colors[i]));
        char packed[kMachinePathMax + 8];
        // The flush has to precede husCompress, which works on the same open file and needs the
        // head and list in it.
        if (mcodecOutSeek(0) < 0 || mcodecOutPut(head, kHusHeaderSize) < 0 ||
            mcodecOutPut(list, 2 * writer.colours) < 0 || mcodecOutFlush() < 0 ||
            mcodecJobPath(packed, sizeof packed, job, ".wrk") < 0 || !husCompress(packed, writer.records))
            writer.failed = true;
    }
    bool failed = writer.failed || !job;
    if (failed)
        mcodecOutFail();
    writer = HusWriter{};
    int closed = mcodecOutClose();
    return failed || closed < 0 ? -1 : 0;
}
