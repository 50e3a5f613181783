// DOS machine disks: the files of the root folder of a random FAT12 diskette image are looked up,
// read out and written, on a 720 KB or a 1.44 MB disk.
#include "fuzz/fuzz_disk.h"
#include "machine/mdiskfat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte chooses the disk kind; the rest lies over the start of the disk (the boot
    // sector, the FATs and the root folder), or is the whole image.
    const int preset = data[0] & 1;
    fuzzDiskImage(data + 1, size - 1, preset ? 1474560 : 737280, 0);
    const std::string out = fuzzFolder() + "/out.bin";
    const int exists = mdiskFatExists(preset, "G001.DST");
    if (exists < MDISKFAT_FAILED || exists > 1)
        std::abort();
    if (mdiskFatRead(preset, "G001.DST", out.c_str()) == MDISKFAT_OK)
        std::remove(out.c_str());
    static const uint8_t design[3000] = {1, 2, 3};
    const std::string source = fuzzWriteFile("new.dst", design, sizeof design);
    const int written = mdiskFatWrite(preset, "G002.DST", source.c_str(), "G002.DST");
    if (written == MDISKFAT_OK && mdiskFatExists(preset, "G002.DST") != 1)
        std::abort();
    return 0;
}
