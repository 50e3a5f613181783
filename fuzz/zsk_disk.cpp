// ZSK disks: list and read the designs of a random diskette image.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskzsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // From the system area (block 2) on: the block table, the directory (block 8), the first designs.
    fuzzDiskImage(data, size, 655360, 2 * 1024);
    fuzzDiskReadAll(zskDiskList, zskDiskRead, 4);
    return 0;
}
