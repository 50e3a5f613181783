// The serial link's receive filter on bytes a machine sent: the first byte picks the machine
// format key, then each chunk is a length byte (1-80) and that many bytes. The filter must stay
// inside the chunk and its output, and the length it keeps must never exceed what it wrote.
#include "machine/mserial.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    SerialReceiveFilter filter;
    serialFilterStart(&filter, data[0] % 12, 0);
    long long written = 0;
    size_t at = 1;
    while (at < size) {
        size_t n = data[at++] % 80 + 1;
        if (n > size - at)
            n = size - at;
        if (n == 0)
            break;
        uint8_t* chunk = (uint8_t*)std::malloc(n);
        uint8_t* out = (uint8_t*)std::malloc(n + kSerialFilterExtra);
        if (!chunk || !out) {
            std::free(chunk);
            std::free(out);
            break;
        }
        std::memcpy(chunk, data + at, n);
        at += n;
        int length = 0;
        int state = serialFilterChunk(&filter, chunk, (int)n, out, &length);
        std::free(chunk);
        std::free(out);
        if (length < 0 || length > (int)n + kSerialFilterExtra)
            std::abort();
        written += length;
        if (filter.kept < 0 || filter.kept > written)
            std::abort();
        if (state != SERIAL_FILTER_MORE)
            return 0;
    }
    uint8_t rest[kSerialFilterExtra];
    int length = 0;
    serialFilterFinish(&filter, rest, &length);
    written += length;
    if (length < 0 || length > kSerialFilterExtra || filter.kept < 0 || filter.kept > written)
        std::abort();
    return 0;
}
