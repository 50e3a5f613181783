#include "machine/mcodecpec.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

const char kMark[] = "#PEC0001";
constexpr uint8_t kEnd = 0xFF;
constexpr uint8_t kColourChange[2] = {0xFE, 0xB0};
// The block's bytes 514-516: the distance from offset 512 to the pictures, 24 bits.
constexpr long long kMaxDataLength = 0xFFFFFF - 16;

// ---- Pictures ----

void setPixel(uint8_t* picture, long long index)
{
    if (index >= 0 && index < kPecPictureSize * 8)
        picture[index / 8] |= (uint8_t)(1u << (index % 8));
}

// The frame every picture starts with.
void drawFrame(uint8_t* picture)
{
    memset(picture, 0, kPecPictureSize);
    for (int col = 4; col <= 43; col++) {
        setPixel(picture, 48 * 1 + col);
        setPixel(picture, 48 * 36 + col);
    }
    for (int col : {3, 44}) {
        setPixel(picture, 48 * 2 + col);
        setPixel(picture, 48 * 35 + col);
    }
    for (int row = 3; row <= 34; row++) {
        setPixel(picture, 48 * row + 1);
        setPixel(picture, 48 * row + 46);
    }
}

// Truncating division, one less for a negative dividend.
long long cell(long long value, long long divisor)
{
    long long c = value / divisor;
    return value < 0 ? c - 1 : c;
}

// The picture cell of a running position along one axis, with the values that share it: the
// position moves a few units a stitch and stays in its cell most of the time, where no division
// is needed.
struct CellTrack {
    long long divisor;
    long long cell;
    long long low, high; // the values whose cell is `cell`; empty (low > high) before the first
};

long long cellOf(CellTrack* t, long long value)
{
    if (value >= t->low && value <= t->high)
        return t->cell;
    const long long c = cell(value, t->divisor), d = t->divisor;
    t->cell = c;
    if (c >= 0) {
        t->low = c * d;
        t->high = c * d + d - 1;
    } else if (c == -1) {
        // Negative values that truncate to 0.
        t->low = -(d - 1);
        t->high = -1;
    } else {
        // Values that truncate to c + 1 (all negative).
        t->low = (c + 1) * d - (d - 1);
        t->high = (c + 1) * d;
    }
    return c;
}

// ---- Section writer ----

struct Section {
    MachineJob* job;
    long start; // file offset of the block
    uint8_t block[kPecBlockSize];
    uint8_t pictures[kPecDrawnPictures][kPecPictureSize];
    int colours;           // colour counter, from 1
    long long dataBytes;   // stitch data written
    long long tx, ty;      // picture position
    CellTrack column;      // picture cells of tx (divisor: the cell width)
    CellTrack row;         // and of ty (the cell height)
    long long markedIndex; // the pixel the last stitch marked, in the pictures of this colour
    int markedColours;     // the colour counter then; 0 before any mark
    bool secondChange;     // the next colour change writes 1 (else 2)
    bool ended;            // the end byte is written
    bool failed;
    bool tooManyColours; // a colour change beyond kPecMaxColours came
    // The stitch data not yet given to the output buffer: a call of it for every move would cost
    // more than the encoding.
    uint8_t held[4096];
    int heldCount;
};

Section section;

void flushData()
{
    if (section.heldCount > 0 && mcodecOutPut(section.held, section.heldCount) < 0)
        section.failed = true;
    section.heldCount = 0;
}

void putData(const uint8_t* bytes, int length)
{
    if (section.heldCount + length > (int)sizeof section.held)
        flushData();
    memcpy(section.held + section.heldCount, bytes, (size_t)length);
    section.heldCount += length;
    section.dataBytes += length;
}

// One displacement at b: short (one byte) when allowed and |v| <= 63, else long with the flag.
// The bytes written.
inline int encodeValue(uint8_t* b, int v, uint8_t flag, bool shortAllowed)
{
    if (shortAllowed && v >= -63 && v <= 63) {
        b[0] = (uint8_t)(v & 0x7F);
        return 1;
    }
    b[0] = (uint8_t)(flag | ((v >> 8) & 0x0F));
    b[1] = (uint8_t)(v & 0xFF);
    return 2;
}

// A move's two displacements are coded straight into the held data (at most four bytes).
inline void putMove(int dx, int dy, uint8_t flag, bool shortAllowed)
{
    if (section.heldCount + 4 > (int)sizeof section.held)
        flushData();
    uint8_t* b = section.held + section.heldCount;
    int n = encodeValue(b, dx, flag, shortAllowed);
    n += encodeValue(b + n, dy, flag, shortAllowed);
    section.heldCount += n;
    section.dataBytes += n;
}

// The written y is the negated stream dy.
void putStitch(int dx, int dy)
{
    putMove(dx, -dy, kPecLong, true);
}

void putJump(int dx, int dy, uint8_t flag = kPecLong | kPecJump)
{
    putMove(dx, -dy, flag, false);
}

void putJumpPiece(int dx, int dy, void*)
{
    putJump(dx, dy);
}

// A start-jump step, split in the rare case that it exceeds the displacement's range.
void putStartJump(int dx, int dy)
{
    mcodecSplitMove(&dx, &dy, kPecMaxStep, putJumpPiece, nullptr);
    putJump(dx, dy);
}

void markPicture()
{
    long long row = cellOf(&section.row, section.ty);
    long long col = cellOf(&section.column, section.tx);
    long long index = 48 * row + col + 936;
    // The stitches before it in the same colour mostly marked the same pixel already.
    if (index == section.markedIndex && section.colours == section.markedColours)
        return;
    section.markedIndex = index;
    section.markedColours = section.colours;
    setPixel(section.pictures[0], index);
    if (section.colours < kPecDrawnPictures)
        setPixel(section.pictures[section.colours], index);
}

void fillBlock(const MachineJob* job, int32_t width, int32_t height)
{
    uint8_t* b = section.block;
    memset(b, ' ', kPecBlockSize);
    memcpy(b, "LA:", 3);
    const char* name = mpathName(job->streamPath);
    for (int i = 0; i < 16 && name[i]; i++)
        b[3 + i] = (uint8_t)name[i];
    b[19] = 0x0D;
    b[32] = 0xFF;
    b[33] = 0x00;
    b[34] = 6;
    b[35] = 38;
    b[512] = 0;
    b[513] = 0;
    b[517] = 0x31;
    b[518] = 0xFF;
    b[519] = 0xF0;
    mbytesPut16(b + 520, width);
    mbytesPut16(b + 522, height);
    b[524] = 0xE0;
    b[525] = 0x01;
    b[526] = 0xB0;
    b[527] = 0x01;
}

// The start jump's steps, counted: all of them and the last.
struct JumpTally {
    long long count, sumX, sumY;
    int lastX, lastY;
};

void tallyJump(int dx, int dy, void* user)
{
    JumpTally* t = (JumpTally*)user;
    t->count++;
    t->sumX += dx;
    t->sumY += dy;
    t->lastX = dx;
    t->lastY = dy;
}

void writeStartJump(int dx, int dy, void*)
{
    putStartJump(dx, dy);
}

} // namespace

int pecSectionOpen(MachineJob* job, long sectionStart)
{
    section = Section{};
    if (!job)
        return -1;
    section.job = job;
    section.start = sectionStart;
    section.colours = 1;
    int32_t width = job->extentRight - job->extentLeft;
    int32_t height = job->extentBottom - job->extentTop;
    fillBlock(job, width, height);
    for (uint8_t* picture : section.pictures)
        drawFrame(picture);
    section.column = CellTrack{(width > 0 ? width : 0) / 40 + 1, 0, 1, 0};
    section.row = CellTrack{(height > 0 ? height : 0) / 32 + 1, 0, 1, 0};
    if (mcodecOutSeek(sectionStart + kPecBlockSize) < 0)
        return -1;
    // The data always opens with a jump from the design's top left corner to its start.
    int a = job->startX - job->extentLeft;
    int b = job->extentTop - job->startY;
    JumpTally tally = {};
    mcodecStartJump(a, b, tallyJump, &tally);
    if (tally.count == 0) {
        putStartJump(a, b);
        tally = {1, a, b, a, b};
    } else {
        mcodecStartJump(a, b, writeStartJump, nullptr);
    }
    // The picture position starts at the offset less the steps before the last one.
    section.tx = a - (tally.sumX - tally.lastX);
    section.ty = -(b - (tally.sumY - tally.lastY));
    return section.failed ? -1 : 0;
}

int pecSectionPut(const MachineStitch* record)
{
    if (section.ended)
        return section.failed ? -1 : 0;
    int dx = record->dx, dy = record->dy;
    bool moves = dx != 0 || dy != 0;
    section.tx += dx;
    section.ty -= dy;
    switch (record->code) {
    case MF_HIT:
        putStitch(dx, dy);
        markPicture();
        break;
    case MF_JUMP:
    case MF_NEEDLE_UP:
        putJump(dx, dy);
        break;
    case MF_TRIM:
        if (moves)
            putJump(dx, dy);
        putJump(0, 0, kPecLong | kPecJump | kPecTrim);
        break;
    case MF_NEEDLE_CHG:
        if (moves)
            putJump(dx, dy);
        if (section.colours >= kPecMaxColours) {
            section.failed = true;
            section.tooManyColours = true;
            break;
        }
        putData(kColourChange, 2);
        {
            const uint8_t which = section.secondChange ? 1 : 2;
            putData(&which, 1);
        }
        section.secondChange = !section.secondChange;
        section.colours++;
        break;
    case MF_TAPE_END:
        if (moves)
            putStitch(dx, dy);
        putData(&kEnd, 1);
        section.ended = true;
        break;
    default:
        putStitch(dx, dy);
        break;
    }
    return section.failed ? -1 : 0;
}

int pecSectionColours()
{
    return section.colours;
}

int pecSectionClose()
{
    if (!section.ended) {
        putData(&kEnd, 1);
        section.ended = true;
    }
    flushData();
    uint8_t* b = section.block;
    b[48] = (uint8_t)(section.colours - 1);
    for (int i = 0; i < section.colours && i < kPecMaxColours; i++)
        b[49 + i] = (uint8_t)mcolorNearest(MCODEC_PEC, section.job->colors[i]);
    if (section.dataBytes > kMaxDataLength)
        section.failed = true;
    long long length = section.dataBytes + 16;
    b[514] = (uint8_t)length;
    b[515] = (uint8_t)(length >> 8);
    b[516] = (uint8_t)(length >> 16);
    uint8_t blank[kPecPictureSize];
    drawFrame(blank);
    for (int p = 0; p <= section.colours; p++) {
        if (mcodecOutPut(p < kPecDrawnPictures ? section.pictures[p] : blank, kPecPictureSize) < 0)
            section.failed = true;
    }
    if (mcodecOutSeek(section.start) < 0 || mcodecOutPut(b, kPecBlockSize) < 0 || mcodecOutFlush() < 0)
        section.failed = true;
    const int result = section.tooManyColours ? kPecTooManyColours : section.failed ? -1 : 0;
    section = Section{};
    return result;
}

// ---- Reader ----

namespace
{

struct PecReader {
    McodecReader base;
    MachineJob* job;
    bool pes;               // PEC sections of a PES file
    long long sectionStart; // file offset of the current section's block
    uint8_t block[kPecBlockSize];
    int changes;         // colour changes read in the current section
    long long endOffset; // file offset of the current section's end byte, -1 before it is read
    long long x, y;      // running position of the records put
};

PecReader reader;

int longValue(uint8_t flag, uint8_t low)
{
    int v = (flag & 0x0F) << 8 | low;
    return v >= 0x800 ? v - 0x1000 : v;
}

int shortValue(uint8_t b)
{
    int v = b & 0x7F;
    return v >= 0x40 ? v - 0x80 : v;
}

void put(McodecReader* r, int code, int dx, int dy)
{
    mcodecReaderPut(r, code, dx, dy);
    reader.x += dx;
    reader.y += dy;
}

// A jump of any length, as records within the stream's 16-bit steps.
void putLongJump(McodecReader* r, long long dx, long long dy)
{
    while (dx != 0 || dy != 0) {
        int sx = (int)(dx > 32767 ? 32767 : (dx < -32767 ? -32767 : dx));
        int sy = (int)(dy > 32767 ? 32767 : (dy < -32767 ? -32767 : dy));
        put(r, MF_JUMP, sx, sy);
        dx -= sx;
        dy -= sy;
    }
}

// The vertical place of a section in a PES file: byte 36 of its block, in steps of 360 down
// (a space, as in the blocks of single-section files, or 0 means none).
long long sectionOffset(const uint8_t* block)
{
    uint8_t v = block[36];
    return v == ' ' || v == 0 ? 0 : 360LL * v;
}

void takeColours(const uint8_t* block)
{
    MachineJob* job = reader.job;
    int count = block[48] + 1;
    for (int i = 0; i < count; i++) {
        if (job->colorCount >= 0 && job->colorCount < 256)
            job->colorIndex[job->colorCount++] = block[49 + i];
    }
}

// Reads the block at the offset; the window then starts with the section's stitch data.
bool readBlock(long long offset, uint8_t* block)
{
    FILE* file = reader.base.file;
    if (offset < 0 || offset > 0x7FFFFFFFLL - kPecBlockSize || fseek(file, (long)offset, SEEK_SET) != 0)
        return false;
    if (fread(block, 1, kPecBlockSize, file) != (size_t)kPecBlockSize)
        return false;
    mcodecWindowOpen(&reader.base.window, file, 4000);
    return true;
}

// Where the block says the current section's stitch data ends: its bytes 514-516 hold the
// distance from the block's offset 512 to the pictures.
long long sectionDataEnd()
{
    const uint8_t* b = reader.block;
    return reader.sectionStart + 512 + (b[514] | b[515] << 8 | b[516] << 16);
}

// Where the current section ends: behind its pictures, the design's and one for each colour.
long long sectionEnd(long long colours)
{
    return sectionDataEnd() + (long long)kPecPictureSize * (colours + 1);
}

// After a section's end byte in a PES file: the next section behind this one's pictures, when
// there is one whole block starting with "LA:". Its colours join the job's, a colour change
// and a jump to its place follow, and decoding goes on there.
bool nextSection(McodecReader* r)
{
    long long next = sectionEnd(reader.changes + 1);
    uint8_t block[kPecBlockSize];
    if (!readBlock(next, block) || memcmp(block, "LA:", 3) != 0)
        return false;
    memcpy(reader.block, block, kPecBlockSize);
    reader.sectionStart = next;
    reader.changes = 0;
    reader.endOffset = -1;
    takeColours(block);
    put(r, MF_NEEDLE_CHG, 0, 0);
    putLongJump(r, -reader.x, -sectionOffset(block) - reader.y);
    return true;
}

void decodeBatch(McodecReader* r)
{
    McodecWindow& w = r->window;
    while (w.valid - w.pos >= 5) {
        const uint8_t* b = w.bytes + w.pos;
        if (b[0] == kEnd) {
            // The window holds the bytes up to the file's read position.
            long long filePosition = ftell(r->file);
            reader.endOffset = filePosition < 0 ? -1 : filePosition - (w.valid - w.pos);
            w.pos += 1;
            if (!reader.pes || !nextSection(r))
                mcodecReaderEnd(r);
            return;
        }
        if (b[0] == kColourChange[0] && b[1] == kColourChange[1]) {
            put(r, MF_NEEDLE_CHG, 0, 0);
            reader.changes++;
            w.pos += 3;
            continue;
        }
        int x, y, flag = -1;
        if ((b[0] & 0x80) && (b[2] & 0x80)) {
            x = longValue(b[0], b[1]);
            y = longValue(b[2], b[3]);
            flag = b[0];
            w.pos += 4;
        } else if (b[0] & 0x80) {
            x = longValue(b[0], b[1]);
            y = shortValue(b[2]);
            flag = b[0];
            w.pos += 3;
        } else if (b[1] & 0x80) {
            x = shortValue(b[0]);
            y = longValue(b[1], b[2]);
            flag = b[1];
            w.pos += 3;
        } else {
            x = shortValue(b[0]);
            y = shortValue(b[1]);
            w.pos += 2;
        }
        if (flag >= 0 && (flag & kPecTrim)) {
            put(r, MF_TRIM, 0, 0);
            if (x != 0 || y != 0)
                put(r, MF_JUMP, x, -y);
        } else {
            put(r, flag >= 0 && (flag >> 4) > 8 ? MF_JUMP : MF_HIT, x, -y);
        }
    }
}

// Starts reading the section at the offset of the open file. -1 (everything closed) when its
// block is not there whole.
int startSection(MachineJob* job, long long sectionStart, bool pes)
{
    reader.job = job;
    reader.pes = pes;
    reader.sectionStart = sectionStart;
    reader.endOffset = -1;
    if (!readBlock(sectionStart, reader.block)) {
        mcodecReaderClose(&reader.base);
        reader = PecReader{};
        // In a PES file the section is where its header's offset points; a PEC file holds its
        // block right after its mark.
        return mcodecFailRead(pes ? kMreadOffset : kMreadHeaderShort);
    }
    job->colorCount = 0;
    takeColours(reader.block);
    if (pes)
        putLongJump(&reader.base, 0, -sectionOffset(reader.block));
    return 0;
}

} // namespace

int pecReadOpen(MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    reader = PecReader{};
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 ||
        mcodecReaderOpen(&reader.base, path, 0, 4200, 4000) < 0)
        return -1;
    return startSection(job, kPecMarkSize, false);
}

int pecReadSectionOfPes(FILE* file, long sectionStart, MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    reader = PecReader{};
    if (!file)
        return -1;
    reader.base.file = file;
    reader.base.fifo = fifoNew(4200, kMachineStitchSize);
    if (!job || !reader.base.fifo) {
        mcodecReaderClose(&reader.base);
        return -1;
    }
    return startSection(job, sectionStart, true);
}

void pecReadNext(MachineStitch* record)
{
    mcodecReaderNext(&reader.base, decodeBatch, record);
}

int pecReadCut()
{
    FILE* file = reader.base.file;
    // An end byte away from where the block puts the data's end: the block's length is wrong,
    // and the data, whole up to its end byte, is what counts.
    if (!file || (reader.endOffset >= 0 && reader.endOffset + 1 != sectionDataEnd()))
        return 0;
    if (fseek(file, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(file);
    return size >= 0 && size < sectionEnd(reader.block[48] + 1) ? 1 : 0;
}

void pecReadClose(MachineJob* job)
{
    mcodecReaderClose(&reader.base);
    reader = PecReader{};
    if (job) {
        mcodecFitHoop(job, kHoopsPec, 3);
        job->startX = -1;
        job->startY = -1;
        mcodecColorsFromPalette(job, MCODEC_PEC);
    }
}

// ---- PEC file writer ----

namespace
{

void writeJumpPiece(int dx, int dy, void*)
{
    const MachineStitch piece = {MF_JUMP, (int16_t)dx, (int16_t)dy};
    pecSectionPut(&piece);
}

// Where the PEC file of the writer goes when it is made in memory; null for the work file.
std::vector<uint8_t>* gPecTarget = nullptr;

// The section after the mark, once the output is open. 0, or -1 with the output closed.
int startPecFile(MachineJob* job)
{
    if (pecSectionOpen(job, kPecMarkSize) < 0) {
        mcodecOutFail();
        mcodecOutClose();
        gPecTarget = nullptr;
        return -1;
    }
    return 0;
}

} // namespace

int pecWriteOpen(MachineJob* job)
{
    gPecTarget = nullptr;
    char path[kMachinePathMax + 8];
    if (mcodecJobPath(path, sizeof path, job, ".wrk") < 0 || !mcodecOutOpen(path))
        return -1;
    return startPecFile(job);
}

int pecWriteOpenMemory(MachineJob* job, std::vector<uint8_t>* file)
{
    gPecTarget = nullptr;
    if (!job || !file || mcodecOutOpenMemory() < 0)
        return -1;
    file->clear();
    gPecTarget = file;
    return startPecFile(job);
}

int pecWritePut(const MachineStitch* record)
{
    int dx = record->dx, dy = record->dy;
    mcodecSplitMove(&dx, &dy, kPecMaxStep, writeJumpPiece, nullptr);
    const MachineStitch rest = {record->code, (int16_t)dx, (int16_t)dy};
    return pecSectionPut(&rest);
}

int pecWriteClose(MachineJob*)
{
    const int closed = pecSectionClose();
    if (closed < 0 || mcodecOutSeek(0) < 0 || mcodecOutPut(kMark, kPecMarkSize) < 0)
        mcodecOutFail();
    std::vector<uint8_t>* target = gPecTarget;
    gPecTarget = nullptr;
    const int result = target != nullptr ? mcodecOutTake(target) : mcodecOutClose();
    if (result < 0 && target != nullptr)
        target->clear();
    return closed == kPecTooManyColours ? closed : result;
}
