// ZSK disks: a random image listed, and the first designs of the listing read back by their
// positions and numbers.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskzsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> disk = fuzzDiskImage(data, size, 640 * 1024);
    char names[64][256];
    const int n = zskDiskList(names, 64);
    if (n < -1 || n > 46)
        std::abort();
    for (int i = 0; i < n && i < 3; i++)
        fuzzDiskRead(zskDiskRead, names[i], i, disk);
    return 0;
}
