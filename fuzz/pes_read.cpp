// The Brother PES reader: arbitrary bytes as the machine file (the section offset and every PEC section found
// behind the pictures), converted to a stream file.
#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.wrk", data, size);
    fuzzReadMachineFile(MCODEC_PES);
    return 0;
}
