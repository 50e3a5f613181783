// The readers of the other machine formats (Barudan FDR and FMC, ZSK, Melco EXP, Plinz, Pfaff KSM,
// PCS, PCM): the first byte picks the format and the rest is its machine file (for Plinz, a 2-byte
// length first splits it into the ".mon" and ".plz" pair), converted to a stream file.
#include "fuzz/fuzz_machine.h"

namespace
{
struct Format {
    int type;
    const char* file; // the name the reader opens; null for the Plinz pair
};
const Format formats[] = {{MCODEC_FDR, "design.wrk"}, {MCODEC_FMC, "design.wrk"}, {MCODEC_EXP, "design.exp"},
                          {MCODEC_ZSK, "design.wrk"}, {MCODEC_KSM, "design.wrk"}, {MCODEC_PCS, "design.wrk"},
                          {MCODEC_PCM, "design.wrk"}, {MCODEC_PLINZ, nullptr}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Format& format = formats[data[0] % (sizeof formats / sizeof formats[0])];
    data++;
    size--;
    if (format.file != nullptr) {
        fuzzWriteFile(format.file, data, size);
    } else {
        if (size < 2)
            return 0;
        size_t mon = (size_t)(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
        if (mon > size)
            mon = size;
        fuzzWriteFile("design.mon", data, mon);
        fuzzWriteFile("design.plz", data + mon, size - mon);
    }
    fuzzReadMachineFile(format.type);
    return 0;
}
