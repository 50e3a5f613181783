// Pfaff KSM: a 512-byte header of zeros, then 3-byte records {|dy|, |dx|, flags}, the flags
// holding the record kind and the two sign bits. Jumps travel in runs that marker records open
// and close; reader and writer keep a matching jump state. The codec's file is the job's stream
// path with ".wrk".
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

constexpr int kKsmHeaderSize = 512;
// Largest magnitude a record holds; longer steps are split into leading jumps.
constexpr int kKsmMaxStep = 255;

// Reader (codec type 11) on "<stream path>.wrk" past its header; -1 when the file or the queue
// cannot be had or the file is shorter than its header. The reader starts outside a jump run.
int ksmReadOpen(MachineJob* job);
void ksmReadNext(MachineStitch* record);
// Closes; the start point becomes (-1, -1), colour mode 0.
void ksmReadClose(MachineJob* job);

// Writer on "<stream path>.wrk": the header, then the initial record, after which the writer is in
// a jump run (as the reader is after reading it), so that a first stitch gets its run-end marker.
// Steps beyond +-255 become leading jumps. -1 when the file cannot be opened or a write fails.
int ksmWriteOpen(MachineJob* job);
int ksmWritePut(const MachineStitch* record);
int ksmWriteClose(MachineJob* job);
