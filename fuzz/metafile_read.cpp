// Fuzz harness of the metafile checks that come before the platform sees metafile data: any bytes
// as metafile data told apart by form, with the lengths the headers announce, and as a placeable
// metafile split into its header and plain metafile.
#include "imaging/metafile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EmfForm form = emfFormOf(data, size);
    size_t length = 0;
    if (form == kEmfFormEnhanced)
        length = emfEnhancedLength(data, size);
    else if (form == kEmfFormPlain)
        length = wmfPlainLength(data, size);
    // What a length allows must lie inside the data.
    if (length > 0) {
        volatile uint8_t last = data[length - 1];
        (void)last;
    }
    WmfPlaceableHeader header;
    const uint8_t* wmf = nullptr;
    size_t wmfSize = 0;
    if (wmfPlaceableSplit(data, size, &header, &wmf, &wmfSize) == 1) {
        if (wmfSize == 0 || wmf + wmfSize > data + size)
            abort();
        volatile uint8_t last = wmf[wmfSize - 1];
        (void)last;
        if (size >= sizeof header)
            (void)wmfPlaceableChecksum(data);
    }
    return 0;
}
