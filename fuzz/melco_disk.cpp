// Melco normal disks: a random image listed for both kinds of design, and the first designs of
// each listing read back.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskmelco.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> disk = fuzzDiskImage(data, size, 800 * 256);
    for (int variant = 0; variant < 2; variant++) {
        char names[160][256];
        const int n = melcoDiskList(names, variant, 159);
        if (n < -1 || n > 157)
            std::abort();
        for (int i = 0; i < n && i < 3; i++)
            fuzzDiskRead(melcoDiskRead, names[i], variant, disk);
    }
    return 0;
}
