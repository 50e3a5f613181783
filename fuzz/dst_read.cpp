// The DST reader: arbitrary bytes as a ".dst" machine file, converted to a stream file.
#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("design.dst", data, size);
    fuzzReadMachineFile(MCODEC_DST);
    return 0;
}
