// The common frame of the machine format codecs: the two conversion entries that pick a codec
// by its type code and drive it record by record, the output buffer every writer writes
// through, the input window and record queue of the readers, and the thread palettes, hoop
// fitting and start-point bookkeeping the codecs share.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Receives one jump (dx, dy) of a split move or a start jump.
typedef void (*McodecJumpFn)(int dx, int dy, void* user);

// Codec type codes.
enum MachineCodecType {
    MCODEC_DST = 0,
    MCODEC_FDR = 1,
    MCODEC_FMC = 2,
    MCODEC_NONE = 3, // writes nothing and reports success; reading fails
    MCODEC_EXP = 4,
    MCODEC_ZSK = 5,
    MCODEC_PLINZ = 6,
    MCODEC_HUS = 7,
    MCODEC_SEW = 8,
    MCODEC_PEC = 9,
    MCODEC_PES = 10,
    MCODEC_KSM = 11,
    MCODEC_PCS = 12,
    MCODEC_PCM = 13,
};

// Most records one conversion reads; a longer input ends there with a code-32 record.
constexpr long kMcodecMaxRecords = 1L << 24;

// The operations of one codec. Readers: open (-1 on failure), next (fills one record; the last
// is code 32), cut (once the stream has ended and before the close: 1 when the file ended before
// the length or record count its header states, else 0; null for a format that states neither),
// close. Writers: open (-1 on failure), put (0, or -1 on a failed write), close (0, or -1 when
// anything failed; the partial machine file is then removed).
// `maxFileSize` is the largest machine file of the format that the reader can use (its header
// and kMcodecMaxRecords records): the read entries refuse a larger input before copying it.
struct MachineCodecOps {
    int (*readOpen)(MachineJob* job);
    void (*readNext)(MachineStitch* record);
    int (*readCut)();
    void (*readClose)(MachineJob* job);
    int (*writeOpen)(MachineJob* job);
    int (*writePut)(const MachineStitch* record);
    int (*writeClose)(MachineJob* job);
    long long maxFileSize;
};

// The read result of a machine file that ends before the length or record count its header
// states: the stream holds every record read up to the cut and ends there, the job is filled as
// for a whole file.
constexpr int kMcodecReadCut = 1;

// Why the last machine file read failed, or was read only in part. One per process, as the
// output buffer: each read entry (mcodecReadFile, mcodecReadEntry) starts it afresh and the first
// reason found stays.
enum MachineReadFailure {
    kMreadNone = 0,    // read whole, or no reason is known
    kMreadMissing,     // the file is missing or cannot be opened
    kMreadEmpty,       // the file holds no bytes
    kMreadTooLarge,    // larger than any file of the format
    kMreadHeaderShort, // it ends inside its header
    kMreadHeader,      // its header is not one of the format
    kMreadCount,       // a count or size in it is impossible
    kMreadOffset,      // an offset in it points outside the file
    kMreadCut,         // it ends before the length or record count its header states
};
// The reason of the last read, which is then cleared.
MachineReadFailure mcodecTakeReadFailure();
// For the readers: records the reason unless one was found first; returns -1, the readers'
// failure result.
int mcodecFailRead(MachineReadFailure reason);

// Machine file to stream: reads the type's machine file and writes the stream file (stream path
// + ".tap"), filling the job's extents. 0; kMcodecReadCut for a file cut short; -1 when nothing
// was converted (the stream file is then removed).
int mcodecReadFile(int type, MachineJob* job);
// Stream to machine file. 0; -1 when the stream cannot be read, the type has no codec, or a
// write fails (the partial machine file is removed); a writer's own refusal at its open step
// (PCS/PCM: -2 more than 16 colours, -3 larger than the largest hoop) is returned as it is, so
// the caller can name it. Type 3 writes nothing and returns 0.
int mcodecWriteFile(int type, MachineJob* job);

// Stream to machine file in memory, for the types whose writers can work there (PEC and PES):
// `stream` holds `size` bytes of 5-byte records as a stream file does (up to a code-32 record or
// its end), and *file receives the machine file's bytes, the same bytes mcodecWriteFile writes.
// Results as mcodecWriteFile's; -1 for any other type.
int mcodecWriteBytes(int type, MachineJob* job, const uint8_t* stream, size_t size,
                     std::vector<uint8_t>* file);

// The job's stream path with an extension appended (".tap", ".wrk", ".dst", ...): the files
// of a conversion lie side by side. 0, or -1 for a null job or a path that does not fit.
int mcodecJobPath(char* out, size_t size, const MachineJob* job, const char* ext);

// ---- Output buffer (one per process) ----

constexpr int kMcodecOutSize = 3600;

// Opens the output file with mode "w+b" (a temporary file when the path is null). Null on failure.
FILE* mcodecOutOpen(const char* path);
// Opens the output in memory instead of a file: put, seek and flush act on its bytes as on a file
// (a seek past the end leaves zeros up to the next bytes put), and mcodecOutTake hands them over.
// 0, or -1 on failure.
int mcodecOutOpenMemory();
// Appends bytes: when they do not fit beside what the buffer holds, the held bytes and then the
// new ones are written straight to the file. 0, or -1 once any write has failed.
int mcodecOutPut(const void* bytes, int length);
// Writes what the buffer holds, empties it and flushes the file. 0 or -1.
int mcodecOutFlush();
// Flushes and moves the file position. 0 or -1.
int mcodecOutSeek(long offset);
// Marks the output as failed, so that the close removes the file.
void mcodecOutFail();
// Flushes and closes; when any step failed the file is removed. 0, or -1 on failure.
int mcodecOutClose();
// Closes an output in memory, its bytes moved into *bytes (left as they were when any step
// failed). 0, or -1 on failure or for an output that is not in memory (closed all the same, as
// a failed output: its file is removed).
int mcodecOutTake(std::vector<uint8_t>* bytes);

// ---- Input window (one per reader) ----

struct McodecWindow {
    FILE* file;
    uint8_t bytes[4000];
    int size;  // 3000 or 4000
    int pos;   // next unread byte
    int valid; // bytes held
};

// Opens the window on a file (already opened "rb") with the given size (at most 4000).
void mcodecWindowOpen(McodecWindow* window, FILE* file, int size);
// Moves the unread tail to the front and fills up from the file; returns the bytes held, 0 when
// nothing is left.
int mcodecWindowFill(McodecWindow* window);

// ---- Record queue ----

struct StitchFifo {
    char tag[5]; // "FIFO"
    int32_t capacity;
    int32_t recordSize;
    int32_t readIndex;
    int32_t writeIndex;
    uint8_t* storage;
};

StitchFifo* fifoNew(int capacity, int recordSize);
// 0 when the tag is wrong (nothing freed), else 1.
int fifoFree(StitchFifo* fifo);
// 0, or -1 when the tag is wrong or the queue is full (one slot always stays free).
int fifoPut(StitchFifo* fifo, const void* record);
// The oldest record (valid until its slot is reused), or null when empty or the tag is wrong.
void* fifoGet(StitchFifo* fifo);
int fifoIsEmpty(const StitchFifo* fifo);
int fifoIsFull(const StitchFifo* fifo);

// ---- Reader state ----

// What every reader keeps between its batches: the open file, its input window and its record
// queue. Once the stream has ended every further record is {32, 0, 0}.
struct McodecReader {
    FILE* file;
    StitchFifo* fifo;
    McodecWindow window;
    bool ended;
};
// A format's decoder: turns whole records of the window into queued stream records.
typedef void (*McodecDecodeFn)(McodecReader* reader);

// Opens the file "rb", skips `skip` leading bytes (a header, which must be there whole), creates
// a queue of `capacity` records and a window of `windowSize` bytes. 0, or -1 with nothing open.
int mcodecReaderOpen(McodecReader* reader, const char* path, int skip, int capacity, int windowSize);
// Queues one stream record.
void mcodecReaderPut(McodecReader* reader, int code, int dx, int dy);
// Queues {32, 0, 0} and ends the stream.
void mcodecReaderEnd(McodecReader* reader);
// The next stream record. An empty queue first takes a batch: the window is refilled and the
// decoder runs; the stream ends when nothing is left to read or a batch queues nothing.
void mcodecReaderNext(McodecReader* reader, McodecDecodeFn decode, MachineStitch* record);
// Closes the file and frees the queue; the record is cleared.
void mcodecReaderClose(McodecReader* reader);

// ---- Writer helpers ----

// Splits a move that one record of a format cannot hold (more than `limit` on an axis): the
// excess goes first, as pieces of at most `limit` handed to `jump`; the last piece, within the
// limit, is left in *dx and *dy for the record's own code.
void mcodecSplitMove(int* dx, int* dy, int limit, McodecJumpFn jump, void* user);

// ---- Thread palettes, hoops, start point ----

// The palette colour (R + 256 G + 65536 B) of a type (7 HUS, 8 SEW, 9 PEC, 12 PCS and 13 PCM);
// 0x80000000 past the palette's end (or for a negative index); 0 for a type without a palette.
uint32_t mcolorFromPalette(int type, int index);
// The palette index nearest to the colour (squared RGB distance, the lower index on ties); 0 for
// a type without a palette. PEC chooses among the Brother threads 1-64 only.
int mcolorNearest(int type, uint32_t colour);

// Colour conversion at the close of a reader: each colour run takes the palette colour of its
// colour index and its index becomes its run number; colour mode 2. Runs beyond 256 are ignored.
void mcodecColorsFromPalette(MachineJob* job, int type);

struct McodecHoop {
    int32_t width;
    int32_t height;
};
extern const McodecHoop kHoopsPec[3];
extern const McodecHoop kHoopsSew[5];
extern const McodecHoop kHoopsHus[3];

// Sets the job's size to the first hoop strictly larger than its extents in both directions;
// the size stays when none is.
void mcodecFitHoop(MachineJob* job, const McodecHoop* hoops, int count);
// Makes the extents and the end point relative to the start point and sets the start to (0, 0).
void mcodecRelativeToStart(MachineJob* job);
uint16_t mcodecSwap16(uint16_t value);

// The move of a writer from its format's fixed point to the design's start point, offset (a, b),
// as jumps of at most 127 on the longer axis: nothing when both |a| and |b| are at most 3; else
// steps of 127 along the longer axis (the other axis in proportion, truncated) while either axis
// has 128 or more left and the longer axis stays within one step of its target, then one jump
// of the rest. `jump` receives each step; the rest can exceed 127 only for an offset beyond
// 16,000 on one axis with little on the other, which the writers split.
void mcodecStartJump(int a, int b, McodecJumpFn jump, void* user);

// ---- Work files ----

// Machine file to stream. The job's stream path holds the machine file's path on entry; the
// file with the same folder and name and the extension `ext` is copied into a new private work
// folder and converted there, and the stream is moved out to a new unique name in the temporary
// folder, whose path (without ".tap") replaces the job's stream path. The work folder is removed
// on every path. 0 or kMcodecReadCut as mcodecReadFile returns them, or -1 when the copy or the
// conversion failed (no stream is left); only a regular file no larger than the codec's
// maxFileSize is copied (a link to a device or a pipe, or an oversized file, fails at once).
int mcodecReadEntry(int type, const char* ext, MachineJob* job);
// The extension without a dot of the machine file that a codec reads and writes beside its
// stream ("dst", "exp", "plz", else "wrk").
const char* mcodecWorkExtension(int type);
// Stream to machine file in a new private work folder: the job's stream is copied into the
// folder under the safe form of its name and converted there. `work` receives the folder (empty
// when none was made; else the caller removes it with tempfileFolderRemove on every path) and
// `local` the job whose stream path is the work base path, so that the machine file is that
// path with the type's extension (the stream itself with ".tap" for type 3). 0, mcodecWriteFile's
// negative result, or -1 when the paths do not fit or the stream cannot be copied.
int mcodecWriteWork(int type, const MachineJob* job, char* work, size_t workSize, MachineJob* local);
// Moves the stream "<from>.tap" to a new unique name in the temporary folder; `base` receives
// that path without ".tap". 0 or -1.
int mcodecMoveStreamOut(const char* from, char* base, size_t size);
// Stream to machine file: the stream is converted in a new private work folder and the result
// copied to the job's machine path with ".<ext>", replacing an existing file only once the copy
// is complete; a Plinz record file's description goes first, beside it with ".mon". 0, or a
// negative result (an existing destination is then left as it was, but for a Plinz description
// copied before its record file failed): the writer's own refusal as mcodecWriteFile returns it,
// else -1.
int mcodecWriteEntry(int type, const char* ext, MachineJob* job);

// mcodecWriteEntry for a stream held in memory (as mcodecWriteBytes takes it), for the types
// mcodecWriteBytes serves: the machine file is made in memory and written once, beside the
// job's machine path with ".<ext>", replacing an existing file only once it is complete. The same
// results and box as mcodecWriteEntry; no work folder is made.
int mcodecWriteEntryFromBytes(int type, const char* ext, MachineJob* job, const uint8_t* stream, size_t size);

// The read and write entries of the formats that travel as work files.
int mcodecReadDst(MachineJob* job);
int mcodecReadHus(MachineJob* job);
int mcodecReadSew(MachineJob* job);
int mcodecReadPec(MachineJob* job);
int mcodecReadPes(MachineJob* job);
int mcodecReadKsm(MachineJob* job);
int mcodecReadPcs(MachineJob* job);
int mcodecReadPcm(MachineJob* job);
int mcodecWriteDst(MachineJob* job);
int mcodecWriteHus(MachineJob* job);
int mcodecWriteSew(MachineJob* job);
int mcodecWritePec(MachineJob* job);
int mcodecWritePes(MachineJob* job);
int mcodecWriteKsm(MachineJob* job);
int mcodecWritePcs(MachineJob* job);
int mcodecWritePcm(MachineJob* job);
