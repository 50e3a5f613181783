// Barudan FDR disks: list and read the designs of a random diskette image.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskfdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The directory track, cylinder 40 head 0, and the first data clusters after it.
    fuzzDiskImage(data, size, 655360, 40 * 2 * 4096);
    fuzzDiskReadAll(fdrDiskList, fdrDiskRead, 4);
    return 0;
}
