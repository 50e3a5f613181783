// The CRC-32 table and update loop.
#include "files/crc.h"

namespace
{

struct CrcTable {
    uint32_t entry[256];

    CrcTable()
    {
        // The polynomial assembled from its terms x^0 ... x^26 of the normal form, reflected.
        static const int terms[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26};
        uint32_t poly = 0;
        for (int term : terms)
            poly |= 1u << (31 - term);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? poly ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};

const CrcTable& crcTable()
{
    static const CrcTable table;
    return table;
}

} // namespace

uint32_t crcUpdate(uint32_t crc, const void* data, size_t length)
{
    if (!data)
        return 0;
    const uint32_t* table = crcTable().entry;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t crcOfBuffer(const void* data, size_t length)
{
    return crcUpdate(0, data, length);
}
