// The Brother PEC reader: arbitrary bytes as the machine file (the mark, the description block with the
// colours, the stitch data), converted to a stream file.
#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.wrk", data, size);
    fuzzReadMachineFile(MCODEC_PEC);
    return 0;
}
