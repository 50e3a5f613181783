/*
 * Converts embroidery designs between machine file formats and the ".tap" record stream, through a
 * table with one row of functions for each format. Reading opens a codec, pulls records one at a
 * time into a new stream while tracking the design's extents, then closes the codec with the job;
 * writing feeds the stream's records to the codec's writer. The codecs get shared tools here: one
 * buffered output, a sliding input window, a record queue, jump splitting, palettes and hoops. The
 * entry functions wrap this in a temporary work folder, or encode in memory, so the destination is
 * touched only after encoding succeeded. The output buffer and the read failure reason are single
 * module-wide values, so one conversion runs at a time and a reason must be taken before the next
 * read.
 */
#include "machine/mcodec.h"

#include "engine/records/fileutil.h"
#include "machine/mcodecdst.h"
#include "machine/mcodecexp.h"
#include "machine/mcodecfdr.h"
#include "machine/mcodechus.h"
#include "machine/mcodecksm.h"
#include "machine/mcodecpcm.h"
#include "machine/mcodecpec.h"
#include "machine/mcodecpes.h"
#include "machine/mcodecplz.h"
#include "machine/mcodecsew.h"
#include "machine/mdisk.h"
#include "machine/mhuspack.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

// ---- Codec table ----

namespace
{

// Held as long long so that the size limits below are multiplied in 64 bits.
constexpr long long kRecords = kMcodecMaxRecords;

// The rows are positional: open, next, cut and close for reading, open, put and close for writing,
// then the largest file size accepted. A null third entry means the format cannot report a cut
// file, and mcodecReadFile then treats the read as whole.
const MachineCodecOps kDstOps = {dstReadOpen,  dstReadNext, nullptr,       dstReadClose,
                                 dstWriteOpen, dstWritePut, dstWriteClose, kDstHeaderSize + 3 * kRecords};
const MachineCodecOps kFdrOps = {fdrReadOpen,  fdrReadNext, nullptr,       fdrReadClose,
                                 fdrWriteOpen, fdrWritePut, fdrWriteClose, 3 * kRecords};
// This row shares fdrWriteClose with the FDR row, so a change to that function affects both
// formats.
const MachineCodecOps kZskOps = {zskReadOpen,  zskReadNext, nullptr,       zskReadClose,
                                 zskWriteOpen, zskWritePut, fdrWriteClose, 3 * kRecords};
const MachineCodecOps kExpOps = {expReadOpen,  expReadNext, nullptr,       expReadClose,
                                 expWriteOpen, expWritePut, expWriteClose, 4 * kRecords};
const MachineCodecOps kPlinzOps = {plzReadOpen,  plzReadNext, nullptr,       plzReadClose,
                                   plzWriteOpen, plzWritePut, plzWriteClose, 3 * kRecords};
const MachineCodecOps kKsmOps = {ksmReadOpen,  ksmReadNext, nullptr,       ksmReadClose,
                                 ksmWriteOpen, ksmWritePut, ksmWriteClose, kKsmHeaderSize + 3 * kRecords};
// PCS and PCM differ only in how they open and in header size; the record functions and closes are
// shared, so both opens must leave the same reader and writer state behind.
const MachineCodecOps kPcsOps = {
    pcsReadOpen,  pcmReadNext, pcmReadCut,    pcmReadClose,
    pcsWriteOpen, pcmWritePut, pcmWriteClose, kPcsHeaderSize + kPcmRecordSize* kRecords};
const MachineCodecOps kPcmOps = {
    pcmReadOpen,  pcmReadNext, pcmReadCut,    pcmReadClose,
    pcmWriteOpen, pcmWritePut, pcmWriteClose, kPcmHeaderSize + kPcmRecordSize* kRecords};

// A HUS file: its head, 256 colours and three planes, which never take more than five bytes a
// record each.
const MachineCodecOps kHusOps = {
    husReadOpen,  husReadNext, nullptr,       husReadClose,
    husWriteOpen, husWritePut, husWriteClose, kHusHeaderSize + 2 * kHusMaxColours + 3 * 5 * kHusMaxRecords};
const MachineCodecOps kSewOps = {sewReadOpen,  sewReadNext, sewReadCut,    sewReadClose,
                                 sewWriteOpen, sewWritePut, sewWriteClose, kSewHeaderSize + 4 * kRecords};
// A PEC section: its block, stitch data within the block's 24-bit length and the pictures.
constexpr long long kPecSectionMax = kPecBlockSize + 0xFFFFFF + kPecPictureSize * (kPecMaxColours + 1);
// The PES row below reuses these read functions after its own open, so pesReadOpen has to leave
// the reader where pecReadNext can go on.
const MachineCodecOps kPecOps = {pecReadOpen,  pecReadNext, pecReadCut,    pecReadClose,
                                 pecWriteOpen, pecWritePut, pecWriteClose, kPecMarkSize + kPecSectionMax};
// A PES file: its blocks (a point and its share of block heads for every record) before the
// section.
const MachineCodecOps kPesOps = {pesReadOpen,  pecReadNext, pecReadCut,    pecReadClose,
                                 pesWriteOpen, pesWritePut, pesWriteClose, 12 * kRecords + kPecSectionMax};

// The codec of a type, null for a type without one.
const MachineCodecOps* codecFor(int type)
{
    // A new format needs both a row above and a case here. Until it has them the null result makes
    // mcodecReadFile, mcodecWriteFile and mcodecReadEntry return -1.
    switch (type) {
    case MCODEC_DST:
        return &kDstOps;
    case MCODEC_FDR:
    case MCODEC_FMC:
        return &kFdrOps;
    case MCODEC_EXP:
        return &kExpOps;
    case MCODEC_ZSK:
        return &kZskOps;
    case MCODEC_PLINZ:
        return &kPlinzOps;
    case MCODEC_HUS:
        return &kHusOps;
    case MCODEC_SEW:
        return &kSewOps;
    case MCODEC_PEC:
        return &kPecOps;
    case MCODEC_PES:
        return &kPesOps;
    case MCODEC_KSM:
        return &kKsmOps;
    case MCODEC_PCS:
        return &kPcsOps;
    case MCODEC_PCM:
        return &kPcmOps;
    default:
        return nullptr;
    }
}

} // namespace

int mcodecJobPath(char* out, size_t size, const MachineJob* job, const char* ext)
{
    // Without a job the buffer still becomes an empty string, so a caller that ignores the -1 does
    // not use leftover bytes as a path.
    if (!job) {
        if (out && size > 0)
            out[0] = 0;
        return -1;
    }
    return mpathJoin(out, size, nullptr, job->streamPath, ext);
}

namespace
{

// The records of a stream file read a block at a time, as mstreamReadRecord reads them one by one
// (a library call for every record would cost the conversions more than their own work): a cut
// record at the end ends the stream.
struct StreamBlocks {
    // The file is only borrowed: the caller opens it and closes it after the last record.
    explicit StreamBlocks(FILE* f) : file(f) {}

    FILE* file;
    // Room for 4096 records of five bytes. Being a multiple of five, a full block ends exactly on
    // a record boundary.
    uint8_t bytes[5 * 4096];
    size_t held = 0; // bytes in the block
    size_t at = 0;   // the next record's first byte

    // 1 with the next record, 0 at the end, -1 when the file cannot be read.
    int next(MachineStitch* record)
    {
        // Fewer than five unread bytes means the next record is not complete in the block. The
        // rest moves to the front and the block is filled behind it: with held 12 and at 10, two
        // bytes move to the start and reading goes on at offset 2.
        if (held - at < 5) {
            const size_t rest = held - at;
            std::memmove(bytes, bytes + at, rest);
            held = rest + std::fread(bytes + rest, 1, sizeof bytes - rest, file);
            at = 0;
            // A short block is either the plain end of the file or a read error, and only ferror
            // tells them apart. One to four leftover bytes count as the end.
            if (held < 5)
                return std::ferror(file) ? -1 : 0;
        }
        mstreamRecordFromBytes(bytes + at, record);
        at += 5;
        return 1;
    }
};

// The records of a stream file written a block at a time, as mstreamWriteRecord writes them one
// by one. A failed write is told by put (for the records it held) or by flush.
struct StreamBlockWriter {
    // The caller must call flush after the last put, because nothing writes the held records when
    // the object goes away.
    explicit StreamBlockWriter(FILE* f) : file(f) {}

    FILE* file;
    uint8_t bytes[5 * 4096];
    size_t held = 0;

    // 0, or -1 when a write failed.
    int put(const MachineStitch* record)
    {
        // The block is written only when the next record would not fit, so a failure shows at a
        // later put than the record it concerns.
        if (held + 5 > sizeof bytes && flush() < 0)
            return -1;
        mstreamRecordToBytes(record, bytes + held);
        held += 5;
        return 0;
    }
    int flush()
    {
        // The count is cleared before the write, so a failed block is not written a second time by
        // the next flush.
        const size_t n = held;
        held = 0;
        return n == 0 || std::fwrite(bytes, 1, n, file) == n ? 0 : -1;
    }
};

} // namespace

namespace
{
// Why the latest read failed. It is shared by the readers, and the first reason recorded stays
// until it is taken or a new read starts.
MachineReadFailure gReadFailure = kMreadNone;
} // namespace

// Taking the reason also clears it, so a second call gives kMreadNone.
MachineReadFailure mcodecTakeReadFailure()
{
    const MachineReadFailure reason = gReadFailure;
    gReadFailure = kMreadNone;
    return reason;
}

// Keeps the earliest reason, since later ones tend to be consequences of it. The constant -1 lets
// a reader record the reason and fail in one return statement.
int mcodecFailRead(MachineReadFailure reason)
{
    if (gReadFailure == kMreadNone)
        gReadFailure = reason;
    return -1;
}

// Decodes the machine file of the job into its ".tap" stream and fills in the extents. Returns 0,
// kMcodecReadCut when the file ended early but its records were kept, or -1, in which case no
// stream is left behind once one was started.
int mcodecReadFile(int type, MachineJob* job)
{
    gReadFailure = kMreadNone;
    if (!job)
        return -1;
    char streamPath[kMachinePathMax + 8];
    if (mcodecJobPath(streamPath, sizeof streamPath, job, ".tap") < 0)
        return -1;
    const MachineCodecOps* ops = codecFor(type);
    if (!ops)
        return -1;
    FILE* stream = pathfileOpen(streamPath, "wb");
    if (!stream)
        return -1;
    // The stream file already exists at this point, so a codec that refuses the input must have
    // the empty stream removed again.
    if (ops->readOpen(job) < 0) {
        fclose(stream);
        pathfileRemove(streamPath);
        return -1;
    }
    bool ok = true;
    int32_t x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    long records = 0;
    MachineStitch record;
    StreamBlockWriter out(stream);
    // The first record is fetched before the loop to look at its move. If it moves, a jump of zero
    // length is put in front, so the stream begins with a record at the origin.
    ops->readNext(&record);
    if (record.dx != 0 || record.dy != 0) {
        MachineStitch lead = {MF_JUMP, 0, 0};
        ok = out.put(&lead) == 0;
    }
    while (ok) {
        if (out.put(&record) < 0) {
            ok = false;
            break;
        }
        // The moves are relative, so the running sum is the needle position, and the extents start
        // from the origin at 0. Moves of +10 and then -25 give positions 10 and -15, so minX is
        // -15 and maxX is 10.
        x += record.dx;
        y += record.dy;
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
        // Tested after the put, so the end record itself is part of the stream.
        if (record.code == MF_EOF_CODE)
            break;
        // An input that never ends (a device, a pipe) still ends the stream.
        if (++records >= kMcodecMaxRecords)
            record = MachineStitch{MF_EOF_CODE, 0, 0};
        else
            ops->readNext(&record);
    }
    // The extents are stored before readClose gets the job, so a codec can use them there, for
    // instance to choose a hoop with mcodecFitHoop.
    job->extentLeft = minX;
    job->extentTop = minY;
    job->extentRight = maxX;
    job->extentBottom = maxY;
    // Asked while the reader is still open, because the next line closes it.
    const bool cut = ops->readCut && ops->readCut() != 0;
    ops->readClose(job);
    // Both edges count, so extents of -15 to 10 are 26 wide. If the design is larger than the size
    // the job holds after readClose, that size and the start position are given up as unknown.
    if (maxX - minX + 1 > job->width || maxY - minY + 1 > job->height) {
        job->width = 0;
        job->height = 0;
        job->startX = -1;
        job->startY = -1;
    }
    // The last records are still in the block here and the file's own buffer is emptied only by
    // the close, so both results decide whether the stream is complete.
    if (out.flush() < 0)
        ok = false;
    if (pathfileClose(stream) != 0)
        ok = false;
    if (!ok) {
        pathfileRemove(streamPath);
        return -1;
    }
    // A cut file still succeeds with the records found; the reason is recorded beside the special
    // return value so that the caller can tell the user.
    if (cut)
        mcodecFailRead(kMreadCut);
    return cut ? kMcodecReadCut : 0;
}

namespace
{

// Gives the records of a stream to the open writer of a type, up to the end record or the end of
// the stream (`next`: 1 with a record, 0 at the end, -1 when the stream cannot be read), and
// closes the writer. 0; the writer's own refusal at its close as it is; else -1.
template <typename Next> int driveWriter(const MachineCodecOps* ops, MachineJob* job, Next next)
{
    bool ok = true;
    MachineStitch record;
    for (;;) {
        int got = next(&record);
        if (got < 0)
            ok = false;
        // The end record is not handed to the writer; each format writes its own ending in
        // writeClose. A stream that stops without an end record is finished the same way.
        if (got <= 0 || record.code == MF_EOF_CODE)
            break;
        if (ops->writePut(&record) < 0) {
            ok = false;
            break;
        }
    }
    // Marks the shared output as failed before the close, so that mcodecOutClose reports the
    // failure and removes a partly written named file.
    if (!ok)
        mcodecOutFail();
    // So is a refusal found on the way (more colours than the format holds), given at the close.
    const int closed = ops->writeClose(job);
    // Values below -1 are the writer's own refusals and win over a plain failure noted in the
    // loop.
    if (closed < -1)
        return closed;
    return ok && closed >= 0 ? 0 : -1;
}

} // namespace

int mcodecWriteFile(int type, MachineJob* job)
{
    // Having no machine format is a success with nothing to do, decided before the job is even
    // looked at.
    if (type == MCODEC_NONE)
        return 0;
    if (!job)
        return -1;
    const MachineCodecOps* ops = codecFor(type);
    if (!ops)
        return -1;
    char streamPath[kMachinePathMax + 8];
    if (mcodecJobPath(streamPath, sizeof streamPath, job, ".tap") < 0)
        return -1;
    FILE* stream = pathfileOpen(streamPath, "rb");
    if (!stream)
        return -1;
    // A writer's own refusal (too many colours, too large a design) is passed on as it is.
    int opened = ops->writeOpen(job);
    // Only the stream is closed here. writeClose is not called for a writer that did not open, so
    // writeOpen has to release whatever it took.
    if (opened < 0) {
        fclose(stream);
        return opened;
    }
    StreamBlocks blocks(stream);
    const int result = driveWriter(ops, job, [&](MachineStitch* record) { return blocks.next(record); });
    fclose(stream);
    return result;
}

// Encodes stream records held in memory into a byte vector, with no files involved. Only PEC and
// PES have a memory open, so other types give -1. A null stream is accepted when size is 0.
int mcodecWriteBytes(int type, MachineJob* job, const uint8_t* stream, size_t size,
                     std::vector<uint8_t>* file)
{
    if (!job || !file || (size > 0 && !stream))
        return -1;
    int opened = -1;
    switch (type) {
    case MCODEC_PEC:
        opened = pecWriteOpenMemory(job, file);
        break;
    case MCODEC_PES:
        opened = pesWriteOpenMemory(job, file);
        break;
    default:
        return -1;
    }
    if (opened < 0)
        return opened;
    // The offset never passes size, so the unsigned subtraction below cannot wrap. Trailing bytes
    // too few for a whole record are ignored, as StreamBlocks does with a file.
    size_t at = 0;
    return driveWriter(codecFor(type), job, [&](MachineStitch* record) {
        if (size - at < (size_t)kMachineStitchSize)
            return 0;
        mstreamRecordFromBytes(stream + at, record);
        at += kMachineStitchSize;
        return 1;
    });
}

// ---- Output buffer ----

namespace
{

// The one output that the writers share, to a named file, a temporary file or memory. Bytes wait
// in a fixed block before they go there, and a failure sticks until the output is closed, so a
// writer may check once at the end.
struct OutputBuffer {
    FILE* file;
    uint8_t* bytes;
    // Bytes waiting in the block, not yet in the file or in memory.
    int count;
    bool failed;
    char path[kMachinePathMax + 8]; // empty for a temporary file
    // The output kept in memory instead of a file: its bytes and the write position in them.
    bool inMemory;
    std::vector<uint8_t> memory;
    // Used for memory output only; a FILE keeps its own position.
    size_t position;
};

OutputBuffer out;

bool outIsOpen()
{
    return out.file != nullptr || out.inMemory;
}

// Writes bytes at the output's position, as a file write would: in memory a position past the
// end leaves zeros between, as a seek past a file's end does.
void writeOut(const void* bytes, size_t length)
{
    if (!out.inMemory) {
        if (fwrite(bytes, 1, length, out.file) != length)
            out.failed = true;
        return;
    }
    // Memory that runs out fails the output, as a full disk fails a file.
    const size_t end = out.position + length;
    // A write inside the existing bytes overwrites them and keeps the length; one past the end
    // grows it. With 80 bytes held, position 100 and length 10, the vector becomes 110 long and
    // bytes 80 to 99 are zero.
    try {
        if (end > out.memory.size())
            out.memory.resize(end);
    } catch (const std::bad_alloc&) {
        out.failed = true;
        return;
    }
    memcpy(out.memory.data() + out.position, bytes, length);
    out.position = end;
}

// The count drops to zero even when the write failed, so the block is usable again and the failure
// lives on only in the flag.
int writeHeld()
{
    if (out.count > 0)
        writeOut(out.bytes, (size_t)out.count);
    out.count = 0;
    return out.failed ? -1 : 0;
}

// Starts a fresh output buffer (any open one is closed first). 0, or -1 when no memory is had.
int outStart()
{
    // Closing first writes out and releases the earlier output, so a writer that was abandoned
    // midway does not leak its file. The fresh structure also clears an old failure flag.
    if (outIsOpen())
        mcodecOutClose();
    out = OutputBuffer{};
    out.bytes = (uint8_t*)malloc(kMcodecOutSize);
    return out.bytes ? 0 : -1;
}

} // namespace

// Opens the shared output on a path, or on a temporary file when path is null. The FILE still
// belongs to the buffer: mcodecOutClose closes it, and anyone reading through it must call
// mcodecOutFlush first, as recent bytes may still be held.
FILE* mcodecOutOpen(const char* path)
{
    if (outStart() < 0)
        return nullptr;
    // The path is kept so that a failed output can be removed at the close. One that does not fit
    // is refused, because a shortened copy would name a different file.
    if (path && snprintf(out.path, sizeof out.path, "%s", path) >= (int)sizeof out.path) {
        free(out.bytes);
        out = OutputBuffer{};
        return nullptr;
    }
    // The "w+" mode lets a writer read back what it wrote.
    out.file = path ? pathfileOpen(path, "w+b") : tmpfile();
    if (!out.file) {
        free(out.bytes);
        out = OutputBuffer{};
    }
    return out.file;
}

int mcodecOutOpenMemory()
{
    if (outStart() < 0)
        return -1;
    out.inMemory = true;
    return 0;
}

// Adds bytes to the output, with errors of the actual writing often appearing only at a later put,
// flush or close.
int mcodecOutPut(const void* bytes, int length)
{
    if (!outIsOpen() || length < 0 || (length > 0 && !bytes)) {
        out.failed = true;
        return -1;
    }
    // The held bytes go out first to keep the order. A piece larger than the whole block then
    // bypasses it; a piece that exactly fills the remaining room is still held.
    if (out.count + length > kMcodecOutSize) {
        writeHeld();
        if (length > kMcodecOutSize) {
            writeOut(bytes, (size_t)length);
            return out.failed ? -1 : 0;
        }
    }
    memcpy(out.bytes + out.count, bytes, (size_t)length);
    out.count += length;
    return out.failed ? -1 : 0;
}

// Empties the block and then the stdio buffer, so that the FILE's content and position match what
// was put.
int mcodecOutFlush()
{
    if (!outIsOpen())
        return -1;
    writeHeld();
    if (out.file && fflush(out.file) != 0)
        out.failed = true;
    return out.failed ? -1 : 0;
}

// Moves to an absolute offset, which lets a writer go back and fill in a header. The flush has to
// come first, since the held bytes belong at the old position.
int mcodecOutSeek(long offset)
{
    if (mcodecOutFlush() < 0)
        return -1;
    if (out.inMemory) {
        if (offset < 0)
            out.failed = true;
        else
            out.position = (size_t)offset;
    } else if (fseek(out.file, offset, SEEK_SET) != 0) {
        out.failed = true;
    }
    return out.failed ? -1 : 0;
}

void mcodecOutFail()
{
    out.failed = true;
}

// Finishes the output and reports any failure since it was opened. A failed named file is removed,
// so no partial file stays; a temporary file disappears with its close, and memory output is
// discarded unless mcodecOutTake got it first.
int mcodecOutClose()
{
    if (!outIsOpen()) {
        free(out.bytes);
        out = OutputBuffer{};
        return -1;
    }
    mcodecOutFlush();
    if (out.file && pathfileClose(out.file) != 0)
        out.failed = true;
    // Copied because the structure is reset before the return.
    bool failed = out.failed;
    if (failed && out.path[0])
        pathfileRemove(out.path);
    free(out.bytes);
    out = OutputBuffer{};
    return failed ? -1 : 0;
}

// Hands the finished memory output to the caller and closes it. Calling it on a file output counts
// as a failure and closes that output too.
int mcodecOutTake(std::vector<uint8_t>* bytes)
{
    if (!out.inMemory || !bytes) {
        mcodecOutFail();
        mcodecOutClose();
        return -1;
    }
    mcodecOutFlush();
    const bool failed = out.failed;
    // The swap avoids a copy, and the caller's former bytes are dropped by the close. On failure
    // the caller's vector stays as it was.
    if (!failed)
        bytes->swap(out.memory);
    mcodecOutClose();
    return failed ? -1 : 0;
}

// ---- Input window ----

void mcodecWindowOpen(McodecWindow* window, FILE* file, int size)
{
    // The window does not own the file and starts reading at its current position, so a header
    // must be skipped beforehand.
    window->file = file;
    window->size = size > (int)sizeof window->bytes ? (int)sizeof window->bytes : size;
    window->pos = 0;
    window->valid = 0;
}

// Moves the bytes not yet consumed to the front and reads behind them, so a code split across two
// fills becomes whole. With size 512, valid 512 and pos 500, 12 bytes move, up to 500 are read and
// pos returns to 0. The result counts the old bytes too, so it is above zero at the end of the
// file while any remain.
int mcodecWindowFill(McodecWindow* window)
{
    // A decoder may have stepped past the valid bytes; that counts as everything consumed.
    int tail = window->valid - window->pos;
    if (tail < 0)
        tail = 0;
    if (tail > 0 && window->pos > 0)
        memmove(window->bytes, window->bytes + window->pos, (size_t)tail);
    window->pos = 0;
    size_t got = 0;
    if (window->file && tail < window->size)
        got = fread(window->bytes + tail, 1, (size_t)(window->size - tail), window->file);
    window->valid = tail + (int)got;
    if (got == 0 && tail == 0)
        window->valid = 0;
    return window->valid;
}

// ---- Record queue ----

namespace
{

// Compares the terminating zero too, hence five bytes. It also covers a null queue, so the
// functions below need no check of their own.
bool fifoTagOk(const StitchFifo* fifo)
{
    return fifo && memcmp(fifo->tag, "FIFO", 5) == 0;
}

} // namespace

// A ring in which one slot always stays empty, to tell full from empty. A capacity of 2 therefore
// holds one record and is the smallest that works.
StitchFifo* fifoNew(int capacity, int recordSize)
{
    if (capacity < 2 || recordSize < 1)
        return nullptr;
    StitchFifo* fifo = (StitchFifo*)calloc(1, sizeof(StitchFifo));
    if (!fifo)
        return nullptr;
    fifo->storage = (uint8_t*)calloc((size_t)capacity, (size_t)recordSize);
    if (!fifo->storage) {
        free(fifo);
        return nullptr;
    }
    memcpy(fifo->tag, "FIFO", 5);
    fifo->capacity = capacity;
    fifo->recordSize = recordSize;
    return fifo;
}

int fifoFree(StitchFifo* fifo)
{
    if (!fifoTagOk(fifo))
        return 0;
    memset(fifo->tag, 0, sizeof fifo->tag);
    free(fifo->storage);
    free(fifo);
    return 1;
}

// Gives 0 for an invalid queue as well, so a 0 here does not prove that a record is waiting.
int fifoIsEmpty(const StitchFifo* fifo)
{
    return fifoTagOk(fifo) && fifo->readIndex == fifo->writeIndex;
}

// With capacity 4, reading at 0 and writing at 3, the next write index would be 0 and meet the
// reader, so the queue is full with three records.
int fifoIsFull(const StitchFifo* fifo)
{
    return fifoTagOk(fifo) && (fifo->writeIndex + 1) % fifo->capacity == fifo->readIndex;
}

// Copies the record in. A full queue refuses it with -1 and keeps the older records.
int fifoPut(StitchFifo* fifo, const void* record)
{
    if (!fifoTagOk(fifo) || !record || fifoIsFull(fifo))
        return -1;
    memcpy(fifo->storage + (size_t)fifo->writeIndex * (size_t)fifo->recordSize, record,
           (size_t)fifo->recordSize);
    fifo->writeIndex = (fifo->writeIndex + 1) % fifo->capacity;
    return 0;
}

// The pointer leads into the queue's own storage and is good only until a later put reuses the
// slot or the queue is freed, so callers should copy the record at once.
void* fifoGet(StitchFifo* fifo)
{
    if (!fifoTagOk(fifo) || fifo->readIndex == fifo->writeIndex)
        return nullptr;
    void* record = fifo->storage + (size_t)fifo->readIndex * (size_t)fifo->recordSize;
    fifo->readIndex = (fifo->readIndex + 1) % fifo->capacity;
    return record;
}

// ---- Reader state ----

int mcodecReaderOpen(McodecReader* reader, const char* path, int skip, int capacity, int windowSize)
{
    *reader = McodecReader{};
    if (!path)
        return -1;
    reader->file = pathfileOpen(path, "rb");
    // Any failure to open the file is recorded as missing.
    if (!reader->file)
        return mcodecFailRead(kMreadMissing);
    reader->fifo = fifoNew(capacity, kMachineStitchSize);
    if (reader->fifo == nullptr) {
        mcodecReaderClose(reader);
        return -1;
    }
    // A header is skipped, not parsed; but a file too short to hold it is not of the format.
    uint8_t bytes[512];
    bool ok = true;
    int got = 0;
    // Reads the header in pieces of at most 512 bytes: a skip of 1200 takes 512, 512 and 176.
    // Reading instead of seeking shows whether the header is really there, as a seek may pass the
    // end without an error. With a skip of 0 nothing is checked, and an empty file opens.
    for (int left = skip; ok && left > 0;) {
        int n = left < (int)sizeof bytes ? left : (int)sizeof bytes;
        const size_t read = fread(bytes, 1, (size_t)n, reader->file);
        got += (int)read;
        ok = read == (size_t)n;
        left -= n;
    }
    if (!ok) {
        mcodecReaderClose(reader);
        return mcodecFailRead(got == 0 ? kMreadEmpty : kMreadHeaderShort);
    }
    // Comes after the header was read, so the first fill starts at the first record.
    mcodecWindowOpen(&reader->window, reader->file, windowSize);
    return 0;
}

// The moves are cut to 16 bits, and a full queue drops the record without notice. A decoder must
// therefore put no more than capacity - 1 records for one window.
void mcodecReaderPut(McodecReader* reader, int code, int dx, int dy)
{
    MachineStitch record = {(uint8_t)code, (int16_t)dx, (int16_t)dy};
    fifoPut(reader->fifo, &record);
}

// Puts the end record once however often it is called, so a decoder that meets its end code and
// mcodecReaderNext may both call it.
void mcodecReaderEnd(McodecReader* reader)
{
    if (!reader->ended)
        mcodecReaderPut(reader, MF_EOF_CODE, 0, 0);
    reader->ended = true;
}

// Gives the next record, decoding another window only when the queue has run dry, so a decoder
// always starts with an empty queue. After the end it keeps giving end records.
void mcodecReaderNext(McodecReader* reader, McodecDecodeFn decode, MachineStitch* record)
{
    if (fifoIsEmpty(reader->fifo) && !reader->ended) {
        if (mcodecWindowFill(&reader->window) > 0)
            decode(reader);
        // A decode that produced nothing ends the stream, even with bytes left in the file. This
        // prevents endless refills on a broken tail, and it means a decoder has to put at least
        // one record per call to go on.
        if (fifoIsEmpty(reader->fifo))
            mcodecReaderEnd(reader);
    }
    const void* next = fifoGet(reader->fifo);
    if (next)
        memcpy(record, next, sizeof *record);
    else
        *record = MachineStitch{MF_EOF_CODE, 0, 0};
}

// Also cleans up after an open that failed partway, and the reset makes a second call do nothing.
void mcodecReaderClose(McodecReader* reader)
{
    if (reader->file)
        fclose(reader->file);
    if (reader->fifo)
        fifoFree(reader->fifo);
    *reader = McodecReader{};
}

// ---- Writer helpers ----

void mcodecSplitMove(int* dx, int* dy, int limit, McodecJumpFn jump, void* user)
{
    // Splits off what exceeds the limit as jumps and leaves the caller a final move within it.
    // With limit 127 and a move of (300, -50), the excess is (173, 0), the jumps are (127, 0) and
    // (46, 0), and (127, -50) remains. The limit must be at least 1, or the loop would make no
    // progress.
    auto clamp = [limit](int v) { return v > limit ? limit : (v < -limit ? -limit : v); };
    int ex = *dx - clamp(*dx), ey = *dy - clamp(*dy);
    while (ex != 0 || ey != 0) {
        int sx = clamp(ex), sy = clamp(ey);
        jump(sx, sy, user);
        ex -= sx;
        ey -= sy;
    }
    *dx = clamp(*dx);
    *dy = clamp(*dy);
}

// ---- Palettes and hoops ----

namespace
{

const uint32_t kPaletteHus[29] = {
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x848284, 0xFF8200, 0x84FF00, 0x0082FF,
    0xB5A2FF, 0x0041C6, 0xFFFFFF, 0x840000, 0x008200, 0x0000A5, 0x7B79FF, 0x840084, 0xFF82FF, 0x00C3C6,
    0xA5FFFF, 0x424142, 0xC6C3C6, 0x0041E7, 0x42AEFF, 0x7B59FF, 0xD6D3FF, 0x002084, 0x2161E7,
};
const uint32_t kPaletteSew[78] = {
    0x000000, 0xFFFFFF, 0x17FFFF, 0x0066FF, 0x33592F, 0x367323, 0xC8C265, 0x965AAB, 0xA069F6, 0x0000FF,
    0x4E70B1, 0x842F0B, 0x5DC3E4, 0x051A48, 0xC79CAC, 0x94F2FC, 0xB799F9, 0x81B3FA, 0x80A4C9, 0x330597,
    0xCCB8A0, 0x1CC27F, 0xE5E5E5, 0x9B9B88, 0xBDD698, 0xE3E1B2, 0xA08B36, 0xAB834F, 0x916A38, 0x501607,
    0xA299F9, 0x6B67F9, 0x1F31E3, 0x88A1E2, 0x7494B5, 0x99CFE4, 0x00CBE1, 0xD4ADE1, 0x7E00C3, 0x4B0080,
    0x710554, 0x2505B1, 0xC0E0CA, 0x569889, 0x1A945C, 0x143100, 0x94AE5D, 0x8FBF4C, 0x727700, 0x615B59,
    0xF2FFFF, 0x1858B1, 0x078ACB, 0x806C98, 0x2D6998, 0x19344D, 0x0B334C, 0x0A2033, 0x973A52, 0x7E210D,
    0xAF771E, 0x53DDB2, 0x8936F3, 0x9E64DE, 0x614198, 0x12564C, 0x1F884C, 0x79DCE4, 0x1A8ACB, 0x1CA2CB,
    0x0598FF, 0x57B2FC, 0x05E5FF, 0x1F33F0, 0x2D841A, 0xAE6C38, 0xB4C4E3, 0x81ACE3,
};
const uint32_t kPalettePec[66] = {
    0xC6DFC6, 0x940818, 0xFF7508, 0x4A9200, 0xFFBEBD, 0x0000EF, 0x5A9AE7, 0xAD49CE, 0xFFC7FF, 0xCE86DE,
    0x8CD36B, 0x42AAE7, 0x42BEFF, 0x00E7FF, 0x00DB6B, 0x42AAC6, 0x94AEB5, 0x5A9EBD, 0x9CF7FF, 0x848284,
    0x000000, 0xDE1C00, 0xBD00DE, 0x636163, 0x08246B, 0x6300FF, 0x0082BD, 0x7B92F7, 0x0069FF, 0xF7F3F7,
    0xCE30CE, 0x38BEB5, 0xEFBE63, 0x00BAFF, 0x6BF3FF, 0x10CBFF, 0x0082F7, 0x21AA31, 0x5A4521, 0x94A6A5,
    0xA5BECE, 0x00AA94, 0xC6E3FF, 0xD69AFF, 0x007100, 0xFFCFEF, 0xDE8AC6, 0xB5DBE7, 0x840CEF, 0x2969CE,
    0x108642, 0x9414DE, 0x00A6FF, 0xFFFFC6, 0x218A21, 0xCE10B5, 0x00AA00, 0xDEAAFF, 0x10D7FF, 0xDE9600,
    0x84FFFF, 0x73E7CE, 0x63CBFF, 0x94CBFF, 0xCECBFF, 0xDEDFDE,
};
const uint32_t kPalettePcm[16] = {
    0x000000, 0x800000, 0xFF0000, 0x808000, 0xFFFF00, 0x800080, 0xFF00FF, 0x000080,
    0x0000FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF, 0x808080, 0xC0C0C0, 0xFFFFFF,
};

// A view of one of the fixed tables. The choice range can be narrower than the table, so some
// entries can be read from a file but are never picked for one.
struct Palette {
    const uint32_t* colours;
    int count;
    int firstChoice; // the entries mcolorNearest chooses among
    int lastChoice;
};

Palette paletteOf(int type)
{
    switch (type) {
    case MCODEC_HUS:
        return {kPaletteHus, 29, 0, 28};
    case MCODEC_SEW:
        return {kPaletteSew, 78, 0, 77};
    case MCODEC_PEC:
        // Indices 0 and 65 can be looked up, but mcolorNearest chooses only from 1 to 64.
        return {kPalettePec, 66, 1, 64};
    case MCODEC_PCS:
    case MCODEC_PCM:
        return {kPalettePcm, 16, 0, 15};
    default:
        // The range from 0 to -1 is empty, so mcolorNearest skips its loop and returns 0 without
        // touching the null table.
        return {nullptr, 0, 0, -1};
    }
}

} // namespace

// mcodecFitHoop takes the first entry that fits, so the order within these tables is the order of
// preference, not of size.
const McodecHoop kHoopsPec[3] = {{1000, 1000}, {600, 200}, {1300, 1800}};
const McodecHoop kHoopsSew[5] = {{1260, 900}, {500, 500}, {1100, 1100}, {2000, 1400}, {2000, 2300}};
const McodecHoop kHoopsHus[3] = {{1000, 1000}, {1500, 2400}, {2400, 1500}};

// An index outside the palette gives 0x80000000, which no table entry equals because they all stay
// within 24 bits. A type without a palette gives 0, the same value as a black entry.
uint32_t mcolorFromPalette(int type, int index)
{
    Palette palette = paletteOf(type);
    if (!palette.colours)
        return 0;
    if (index < 0 || index >= palette.count)
        return 0x80000000u;
    return palette.colours[index];
}

// Picks the entry with the smallest sum of squared channel differences. For MCODEC_PCM and
// 0x0000F0, entry 8 (0x0000FF) is 15 away, giving 225, while entry 7 (0x000080) is 112 away,
// giving 12544, so the result is 8.
int mcolorNearest(int type, uint32_t colour)
{
    Palette palette = paletteOf(type);
    int best = 0;
    long bestDistance = -1;
    for (int i = palette.firstChoice; i <= palette.lastChoice; i++) {
        uint32_t c = palette.colours[i];
        long dr = (long)(c & 0xFF) - (long)(colour & 0xFF);
        long dg = (long)((c >> 8) & 0xFF) - (long)((colour >> 8) & 0xFF);
        long db = (long)((c >> 16) & 0xFF) - (long)((colour >> 16) & 0xFF);
        long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries, and the start
        // value of -1 makes the first entry win at once.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void mcodecColorsFromPalette(MachineJob* job, int type)
{
    if (!job)
        return;
    // The count comes from a file, so it is held to 256 entries here; colorCount itself is left as
    // it is.
    int runs = job->colorCount < 0 ? 0 : (job->colorCount > 256 ? 256 : job->colorCount);
    for (int i = 0; i < runs; i++) {
        // The palette number is looked up before it is overwritten. Afterwards each run points at
        // its own colour, so a second call would take 0, 1, 2 and so on for palette numbers and
        // lose the real colours.
        job->colors[i] = mcolorFromPalette(type, job->colorIndex[i]);
        job->colorIndex[i] = (int16_t)i;
    }
    job->colorMode = 2;
}

void mcodecFitHoop(MachineJob* job, const McodecHoop* hoops, int count)
{
    if (!job || !hoops)
        return;
    // The extents must already be set. Both edges count: -499 to 500 is 1000 wide.
    int32_t width = job->extentRight - job->extentLeft + 1;
    int32_t height = job->extentBottom - job->extentTop + 1;
    for (int i = 0; i < count; i++) {
        // The hoop must be strictly larger. A design 1000 by 500 misses the 1000 by 1000 entry of
        // kHoopsPec and the 600 by 200 one, and gets 1300 by 1800. If none fits, the job keeps its
        // size.
        if (hoops[i].width > width && hoops[i].height > height) {
            job->width = hoops[i].width;
            job->height = hoops[i].height;
            return;
        }
    }
}

void mcodecRelativeToStart(MachineJob* job)
{
    if (!job)
        return;
    // Moves the origin to the start point: with startX 40, an extentLeft of 10 becomes -30. The
    // start is cleared last because each line needs it, and a second call then changes nothing.
    job->extentLeft -= job->startX;
    job->extentRight -= job->startX;
    job->endX -= job->startX;
    job->extentTop -= job->startY;
    job->extentBottom -= job->startY;
    job->endY -= job->startY;
    job->startX = 0;
    job->startY = 0;
}

// Covers the way (a, b) with jumps whose sum is exactly (a, b), kept close to the straight line. A
// way of at most 3 on both axes gives no jump at all, which also keeps the divisor below from
// being zero.
void mcodecStartJump(int a, int b, McodecJumpFn jump, void* user)
{
    if (!jump || (std::abs(a) <= 3 && std::abs(b) <= 3))
        return;
    int x = a, y = b;
    bool alongX = std::abs(b) < std::abs(a);
    int* along = alongX ? &x : &y;
    int* across = alongX ? &y : &x;
    int step = (alongX ? a : b) > 0 ? 127 : -127;
    // The shorter axis moves in proportion. For (300, -100) the step is 127 and e is -42, giving
    // (127, -42) twice and a last jump of (46, -16). For (381, 380) e is 126, and two steps leave
    // (127, 128), so a third is needed and the last jump is (0, 2).
    int e = (int)((long long)(alongX ? b : a) * 127 / std::abs(alongX ? a : b));
    // The proportional step is truncated, so the other axis can still hold 128 or more once the
    // longer one is within one step: the steps go on while either axis needs them, as long as
    // the longer axis stays within one step of its target.
    while (std::abs(*along) >= 128 || (std::abs(*across) >= 128 && std::abs(*along - step) <= 127)) {
        if (alongX)
            jump(step, e, user);
        else
            jump(e, step, user);
        *along -= step;
        *across -= e;
    }
    // Carries whatever the steps left over, including the truncated fractions.
    jump(x, y, user);
}

uint16_t mcodecSwap16(uint16_t value)
{
    // For example, 0x1234 becomes 0x3412; the cast drops the bits that the shift pushed above 16.
    return (uint16_t)((value >> 8) | (value << 8));
}

// ---- Work files ----

const char* mcodecWorkExtension(int type)
{
    // mcodecReadEntry stores its copy under this extension and mcodecWriteEntry looks for the
    // result under it, so it has to agree with the name the codec opens in the work folder.
    switch (type) {
    case MCODEC_DST:
        return "dst";
    case MCODEC_EXP:
        return "exp";
    case MCODEC_PLINZ:
        return "plz";
    default:
        return "wrk";
    }
}

namespace
{

// The Plinz pair: the description written beside the record file goes beside its copy, under
// the same name with ".mon". Other types have no companion file.
bool copyCompanion(int type, const char* workStream, const char* machinePath)
{
    if (type != MCODEC_PLINZ)
        return true;
    char from[kMachinePathMax + 8], to[kMachinePathMax + 8];
    return mpathJoin(from, sizeof from, nullptr, workStream, "mon") == 0 &&
           mpathJoin(to, sizeof to, nullptr, machinePath, "mon") == 0 && mpathCopyFile(from, to, -1) == 0;
}

} // namespace

// Moves a finished ".tap" stream out of the work folder to a fresh temporary name and gives that
// name, without extension, in base. The caller then owns the new file.
int mcodecMoveStreamOut(const char* from, char* base, size_t size)
{
    char source[kMachinePathMax + 8];
    if (mpathJoin(source, sizeof source, nullptr, from, ".tap") < 0)
        return -1;
    for (int attempt = 0; attempt < 20; attempt++) {
        const char* name = mstreamTempName(nullptr, "zvs");
        char target[kMachinePathMax + 8];
        if (!name || snprintf(base, size, "%s", name) >= (int)size ||
            mpathJoin(target, sizeof target, nullptr, base, ".tap") < 0)
            return -1;
        // A name already in use is skipped, because a rename could replace that file.
        if (pathfileExists(target))
            continue;
        // A rename fails between file systems, so a copy is tried next. The source then stays
        // behind and goes with the work folder.
        if (pathfileRename(source, target) == 0)
            return 0;
        if (mpathCopyFile(source, target, -1) == 0)
            return 0;
    }
    return -1;
}

// Reads a machine file into a new temporary stream. On entry the job's streamPath names the
// machine file, with or without its extension; on success it names the stream, which the caller
// has to remove in the end.
int mcodecReadEntry(int type, const char* ext, MachineJob* job)
{
    // Drops a reason left from an earlier read, since the early returns below record none.
    mcodecTakeReadFailure();
    const MachineCodecOps* ops = codecFor(type);
    if (!job || !ext || !ops)
        return -1;
    char folder[kMachinePathMax], name[kMachinePathMax], safeName[kMachinePathMax];
    char source[kMachinePathMax], work[kMachinePathMax], workFile[kMachinePathMax];
    char pathExt[kMachinePathMax];
    if (mpathSplit(job->streamPath, folder, sizeof folder, name, sizeof name, pathExt, sizeof pathExt) < 0 ||
        mpathJoin(source, sizeof source, folder, name, ext) < 0 ||
        mpathSafeName(safeName, sizeof safeName, name) < 0)
        return -1;
    // A path that already carries the format's extension, in any case, is the machine file itself.
    if (strcasecmp(pathExt, ext) == 0 && pathfileExists(job->streamPath))
        snprintf(source, sizeof source, "%s", job->streamPath);
    if (tempfileFolderNew(work, sizeof work, "zvmach") < 0)
        return -1;
    int result = -1;
    // All work is done on a copy, so the caller's job stays unchanged unless every step succeeds.
    MachineJob local = *job;
    if (mpathJoin(local.streamPath, sizeof local.streamPath, work, safeName, nullptr) == 0 &&
        mpathJoin(workFile, sizeof workFile, nullptr, local.streamPath, mcodecWorkExtension(type)) == 0) {
        // Only a regular file of the format's size is copied: a device or a pipe could block.
        const long long size = mpathRegularFileSize(source);
        // A negative maxFileSize means no limit. The size is checked before the copy, so an
        // oversized file costs no disk space.
        bool copied = size >= 0 && (ops->maxFileSize < 0 || size <= ops->maxFileSize) &&
                      mdiskCopyFile(source, workFile, 0, source) == 1;
        const MachineReadFailure found = size < 0                                           ? kMreadMissing
                                         : size == 0                                        ? kMreadEmpty
                                         : ops->maxFileSize >= 0 && size > ops->maxFileSize ? kMreadTooLarge
                                                                                            : kMreadNone;
        if (!copied)
            mdiskErrorBox();
        if (copied && type == MCODEC_PLINZ) {
            char mon[kMachinePathMax], monWork[kMachinePathMax];
            // The Plinz pair: its description file travels with the record file; without one the
            // records are read as DST records.
            copied = mpathJoin(mon, sizeof mon, folder, name, "mon") == 0 &&
                     mpathJoin(monWork, sizeof monWork, nullptr, local.streamPath, "mon") == 0 &&
                     (!pathfileExists(mon) || mpathCopyFile(mon, monWork, ops->maxFileSize) == 0);
        }
        char base[kMachinePathMax];
        const int read = copied ? mcodecReadFile(type, &local) : -1;
        // An empty file reads as one cut inside its header: emptiness is the plainer reason.
        if (found != kMreadNone) {
            // mcodecFailRead keeps the first reason, so the reader's own has to be taken out
            // before this one can be recorded.
            mcodecTakeReadFailure();
            mcodecFailRead(found);
        }
        // A cut file passes here as well, and its special result goes on to the caller along with
        // the records.
        if (read >= 0 && mcodecMoveStreamOut(local.streamPath, base, sizeof base) == 0) {
            local.streamPath[0] = 0;
            memcpy(local.streamPath, base, sizeof base);
            *job = local;
            result = read;
        }
    }
    tempfileFolderRemove(work);
    return result;
}

// Encodes a copy of the stream inside a new work folder and leaves the result there. The folder is
// left for the caller to remove whenever work is not empty on return, also after a failure; work
// is emptied first so that early returns name no folder.
int mcodecWriteWork(int type, const MachineJob* job, char* work, size_t workSize, MachineJob* local)
{
    if (work && workSize)
        work[0] = 0;
    if (!job || !work || !local)
        return -1;
    char safeName[kMachinePathMax], stream[kMachinePathMax + 8], workStream[kMachinePathMax + 8];
    if (mpathSafeName(safeName, sizeof safeName, mpathName(job->streamPath)) < 0 ||
        mpathJoin(stream, sizeof stream, nullptr, job->streamPath, ".tap") < 0)
        return -1;
    if (tempfileFolderNew(work, workSize, "zvmach") < 0) {
        work[0] = 0;
        return -1;
    }
    *local = *job;
    // From here on local names the copy in the work folder, so the codec's files land there and
    // not beside the caller's stream.
    if (mpathJoin(local->streamPath, sizeof local->streamPath, work, safeName, nullptr) < 0 ||
        mpathJoin(workStream, sizeof workStream, nullptr, local->streamPath, ".tap") < 0 ||
        mpathCopyFile(stream, workStream, -1) < 0)
        return -1;
    return mcodecWriteFile(type, local);
}

int mcodecWriteEntry(int type, const char* ext, MachineJob* job)
{
    if (!job || !ext)
        return -1;
    char work[kMachinePathMax], workFile[kMachinePathMax + 8], destination[kMachinePathMax + 8];
    if (mpathJoin(destination, sizeof destination, nullptr, job->machinePath, ext) < 0)
        return -1;
    MachineJob local;
    int result = mcodecWriteWork(type, job, work, sizeof work, &local);
    // So far only the encoding succeeded, so the result returns to -1 until the files are at their
    // destination. Negative results skip this block and reach the caller unchanged, including a
    // writer's own refusals.
    if (result >= 0) {
        result = -1;
        if (mpathJoin(workFile, sizeof workFile, nullptr, local.streamPath, mcodecWorkExtension(type)) < 0 ||
            !copyCompanion(type, local.streamPath, job->machinePath) ||
            mdiskCopyFile(workFile, destination, 0, destination) != 1) {
            mdiskErrorBox();
        } else {
            // The caller's stream path is restored before the job is copied back, as local points
            // into the folder about to be removed.
            memcpy(local.streamPath, job->streamPath, sizeof local.streamPath);
            *job = local;
            result = 0;
        }
    }
    if (work[0])
        tempfileFolderRemove(work);
    return result;
}

// Like mcodecWriteEntry, but from records in memory and without a work folder, so it works only
// for the types mcodecWriteBytes accepts. The writer gets the caller's job itself, not a copy, so
// changes it makes remain even when a later step fails.
int mcodecWriteEntryFromBytes(int type, const char* ext, MachineJob* job, const uint8_t* stream, size_t size)
{
    if (!job || !ext)
        return -1;
    char destination[kMachinePathMax + 8];
    if (mpathJoin(destination, sizeof destination, nullptr, job->machinePath, ext) < 0)
        return -1;
    std::vector<uint8_t> file;
    const int result = mcodecWriteBytes(type, job, stream, size, &file);
    if (result < 0)
        return result;
    // The machine file is written once, beside the destination, and replaces it when complete.
    FileReplacement replacement;
    if (fileReplaceBegin(&replacement, destination) != 0) {
        mdiskErrorBox();
        return -1;
    }
    // An empty result has nothing to write and may have a null data pointer, so the fwrite is
    // skipped and counts as written.
    const bool written = file.empty() || fwrite(file.data(), 1, file.size(), replacement.file) == file.size();
    if (fileReplaceEnd(&replacement, written ? 0 : 1) != 0) {
        mdiskErrorBox();
        return -1;
    }
    return 0;
}

// These wrappers tie a type to its extension. Both must belong together, as the extension finds
// the file while the type chooses the codec.
int mcodecReadDst(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_DST, "dst", job);
}
int mcodecReadHus(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_HUS, "hus", job);
}
int mcodecReadSew(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_SEW, "sew", job);
}
int mcodecReadPec(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_PEC, "pec", job);
}
int mcodecReadPes(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_PES, "pes", job);
}
int mcodecReadKsm(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_KSM, "ksm", job);
}
int mcodecReadPcs(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_PCS, "pcs", job);
}
int mcodecReadPcm(MachineJob* job)
{
    return mcodecReadEntry(MCODEC_PCM, "pcm", job);
}
// The extension given here is the one on the destination file; the name inside the work folder
// comes from mcodecWorkExtension and is often different.
int mcodecWriteDst(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_DST, "dst", job);
}
int mcodecWriteHus(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_HUS, "hus", job);
}
int mcodecWriteSew(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_SEW, "sew", job);
}
int mcodecWritePec(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_PEC, "pec", job);
}
int mcodecWritePes(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_PES, "pes", job);
}
int mcodecWriteKsm(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_KSM, "ksm", job);
}
int mcodecWritePcs(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_PCS, "pcs", job);
}
int mcodecWritePcm(MachineJob* job)
{
    return mcodecWriteEntry(MCODEC_PCM, "pcm", job);
}
