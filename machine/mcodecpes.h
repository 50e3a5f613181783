// Brother PES: a design object and blocks of absolute stitch coordinates grouped by colour and
// kind (stitches or jumps), followed by a complete PEC section (machine/mcodecpec.h) that
// carries the design a second time. The writer makes both from one pass over the stream; the
// reader reads the PEC section. The codec's file is the job's stream path with ".wrk", or bytes
// in memory (pesWriteOpenMemory); the section is built in memory either way.
//
// State: one writer per process (the block table and point list of the design being written);
// reading is the PEC section reader's.
#pragma once

#include "machine/mformat.h"
#include "machine/mfunc.h"

#include <cstdint>
#include <vector>

// Bytes before the first stitch block: the 18-byte header and the 86-byte design object.
constexpr int kPesHeaderSize = 18;
constexpr int kPesObjectSize = 86;
// Most points one block's 16-bit count holds; a longer run goes on in a new block of its kind.
constexpr int kPesBlockPoints = 65535;

// Reader (codec type 10): "#PES" and the offset of the PEC section, which is read with the PES
// additions. -1 when the file is not a PES file or its section's block is not there whole.
// Next record and close are the PEC reader's.
int pesReadOpen(MachineJob* job);

// Writer (codec type 10). Every record goes to the PEC section (steps beyond its range split
// into leading jumps) and to the blocks: stitches and jumps are points of stitch and jump
// blocks; a needle change or the end closes the current block; a move of another code is a
// point of the kind the section writes it as. Blocks and the colour table hold each colour's
// PEC thread index. The close ends a block that has points (a stream without TAPE_END) and
// writes the PES part, then appends the section. -1 when a file, a table or a write fails, or
// when there are more blocks than the 16-bit count holds.
int pesWriteOpen(MachineJob* job);
// The writer making the PES file in memory: *file receives its bytes at the close (emptied when
// the write fails). Put and close are the same.
int pesWriteOpenMemory(MachineJob* job, std::vector<uint8_t>* file);
int pesWritePut(const MachineStitch* record);
int pesWriteClose(MachineJob* job);
