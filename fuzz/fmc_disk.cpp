// Barudan FMC disks: list and read the designs of a random diskette image.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskfmc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Block 0 (the directory, cylinder 2 head 0), the catalogue and the first data blocks.
    fuzzDiskImage(data, size, 655360, 2 * 2 * 4096);
    fuzzDiskReadAll(fmcDiskList, fmcDiskRead, 4);
    return 0;
}
