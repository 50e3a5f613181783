// The colour pad reader: arbitrary bytes as a pad's text, read as the colour bar reads it (at most
// 32 colours) and as the colour card does (every colour line), its name taken and each colour
// written back as a line.
#include "files/designdata.h"
#include "interfacetool/core/colorpad.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    ThreadColor bar[32];
    int read = colorPadRead(text, size, bar, 32);
    int count = colorPadColorCount(text, size);
    if (count > 4096)
        count = 4096;
    std::vector<ThreadColor> card(count > 0 ? count : 1);
    int all = colorPadRead(text, size, card.data(), (int)card.size());
    char line[512];
    for (int i = 0; i < read; i++)
        colorPadFormatLine(bar[i], line, sizeof line);
    for (int i = 0; i < all; i++)
        colorPadFormatLine(card[i], line, sizeof line);
    char name[32];
    colorPadReadName(text, size, name, sizeof name);
    colorPadHeaderLength(text, size);
    return 0;
}
