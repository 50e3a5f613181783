// The Janome SEW reader: arbitrary bytes as the machine file (the header with the colours, the escaped
// records), converted to a stream file.
#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.wrk", data, size);
    fuzzReadMachineFile(MCODEC_SEW);
    return 0;
}
