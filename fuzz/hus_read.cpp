// The Viking Husqvarna HUS reader: arbitrary bytes as the machine file (the head, the colour list and the
// three compressed planes, expanded and read), converted to a stream file.
#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.wrk", data, size);
    fuzzReadMachineFile(MCODEC_HUS);
    return 0;
}
