// The file manager's place in the toolkit's ini file: arbitrary text read as its six numbers; a
// place that was read is written and read back unchanged.
#include "library/toolkit/filemgrlayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size); // ends at its first NUL as ini values do
    FileMgrSettings read{};
    int result = fileMgrParseSettings(text.c_str(), 1024, 768, &read);
    if (result < 0 || result > 6)
        std::abort();
    if (result != 0)
        return 0;
    if (read.x < 0 || read.y < 0 || int64_t(read.x) + read.width > 1024 ||
        int64_t(read.y) + read.height > 768)
        std::abort();
    if (read.width == 0 || read.height == 0)
        return 0;
    char written[96];
    fileMgrFormatSettings(read, written, sizeof written);
    FileMgrSettings again{};
    if (fileMgrParseSettings(written, 1024, 768, &again) != 0 || again.x != read.x || again.y != read.y ||
        again.width != read.width || again.height != read.height || again.listLeft != read.listLeft ||
        again.listWidth != read.listWidth)
        std::abort();
    return 0;
}
