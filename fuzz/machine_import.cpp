// The machine stitch-file import: the first byte gives the format key (its low five bits) and the
// converting mode (its top bit), the rest is a stream file that becomes a design.
#include "engine/records/designlife.h"
#include "fuzz/fuzz_files.h"
#include "machine/mimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string path = fuzzWriteFile("design.tap", data + 1, size - 1);
    static const int converting = 1;
    DesignRecord* design =
        mimportDesign(path.c_str(), data[0] & 0x1F, (data[0] & 0x80) ? &converting : nullptr, 0, 0, nullptr,
                      nullptr, nullptr, nullptr);
    designFree(design);
    return 0;
}
