// Panel positions of the toolkit's ini file: arbitrary text read as "x,y"; a position that was read
// is written and read back unchanged.
#include "library/toolkit/toolkitini.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size); // ends at its first NUL as ini values do
    int x = 0, y = 0;
    toolkitParsePosition(text.c_str(), &x, &y);
    char written[32];
    toolkitFormatPosition(written, sizeof written, x, y);
    int x2 = -1, y2 = -1;
    if (!toolkitParsePosition(written, &x2, &y2) || x2 != x || y2 != y)
        std::abort();
    return 0;
}
