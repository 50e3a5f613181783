// A second reader of HUS files for the tests, written from the format's description alone
// and sharing no code with the codec: it walks the bits of each compressed plane block by
// block, looks codes up in a table of (length, code) pairs and expands the records.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// Turns the three compressed planes of a HUS file back into interleaved records.
// secondReadHusRecords cuts the file at the offsets in its head and hands each slice to
// secondReadHusPlane, which reads every block's code tables before its symbols, since the tables
// are needed to decode them. All reads move one shared bit cursor, whose failure flag stays set
// once data runs out. A plane that is not ok may still hold the bytes decoded before the fault.
struct SecondHusPlane {
    std::vector<uint8_t> bytes;
    std::vector<long> blockSymbols; // N of each block read
    bool ok = false;
};

class SecondHusBits
{
public:
    SecondHusBits(const uint8_t* data, size_t size) : data_(data), bits_(size * 8) {}
    bool failed = false;
    uint32_t take(int n)
    {
        // Bits come most significant first. Past the end the result is 0, so callers must look at
        // failed to tell it from a real 0.
        uint32_t v = 0;
        while (n-- > 0) {
            if (at_ >= bits_) {
                failed = true;
                return 0;
            }
            v = v * 2 + ((data_[at_ / 8] >> (7 - at_ % 8)) & 1);
            at_++;
        }
        return v;
    }
    // 3 bits; a 7 goes on by one for each 1-bit up to a 0-bit.
    int small()
    {
        int v = (int)take(3);
        if (v == 7) {
            while (!failed && take(1) == 1 && v < 40)
                v++;
        }
        return v;
    }

private:
    const uint8_t* data_;
    size_t bits_;
    size_t at_ = 0;
};

// A canonical code as a table from (length, code) to symbol.
inline std::map<std::pair<int, uint32_t>, int> secondHusCode(const std::vector<int>& lengths)
{
    std::map<std::pair<int, uint32_t>, int> table;
    uint32_t code = 0;
    for (int len = 1; len <= 16; len++) {
        // Within one length, lower symbols get lower codes. Lengths 2 0 2 0 1 give symbol 4 the
        // code 0, symbol 0 the code 10 and symbol 2 the code 11.
        for (size_t s = 0; s < lengths.size(); s++) {
            if (lengths[s] == len)
                table[{len, code++}] = (int)s;
        }
        code <<= 1;
    }
    return table;
}

inline int secondHusSymbol(SecondHusBits& in, const std::map<std::pair<int, uint32_t>, int>& table)
{
    uint32_t code = 0;
    for (int len = 1; len <= 16 && !in.failed; len++) {
        // The length is part of the key, so 0 and 00 stay distinct. A missing last bit counts as 0
        // and can still match, hence the callers' own checks of failed.
        code = code * 2 + in.take(1);
        auto found = table.find({len, code});
        if (found != table.end())
            return found->second;
    }
    return -1;
}

inline SecondHusPlane secondReadHusPlane(const uint8_t* data, size_t size, long records)
{
    SecondHusPlane plane;
    SecondHusBits in(data, size);
    while ((long)plane.bytes.size() < records) {
        long n = (long)in.take(16);
        plane.blockSymbols.push_back(n);
        std::vector<int> lengthLengths(19, 0);
        int t = (int)in.take(5);
        for (int i = 0; i < 3; i++)
            lengthLengths[i] = in.small();
        int z = (int)in.take(2);
        if (t > 19 || t < 3 + z)
            return plane;
        // The z lengths after the first three are not sent and stay 0.
        for (int i = 3 + z; i < t; i++)
            lengthLengths[i] = in.small();
        auto lengthCode = secondHusCode(lengthLengths);
        int c = (int)in.take(9);
        std::vector<int> mainLengths(511, 0);
        // Zero runs only move i, as the lengths start at 0; token 2 with 486 skips 506 symbols.
        for (int i = 0; i < c;) {
            int s = secondHusSymbol(in, lengthCode);
            if (s < 0)
                return plane;
            if (s == 0)
                i += 1;
            else if (s == 1)
                i += (int)in.take(4) + 3;
            else if (s == 2)
                i += (int)in.take(9) + 20;
            else
                mainLengths[i++] = s - 2;
        }
        auto mainCode = secondHusCode(mainLengths);
        int p = (int)in.take(5);
        int onlyClass = p == 0 ? (int)in.take(5) : -1;
        std::vector<int> positionLengths(32, 0);
        for (int i = 0; i < p; i++)
            positionLengths[i] = in.small();
        auto positionCode = secondHusCode(positionLengths);
        for (long k = 0; k < n; k++) {
            int s = secondHusSymbol(in, mainCode);
            if (s < 0 || in.failed)
                return plane;
            // The end symbol counts towards n and finishes the plane early, with zeros for what is
            // left.
            if (s == 510) {
                plane.ok = true;
                plane.bytes.resize((size_t)records, 0);
                return plane;
            }
            if (s < 256) {
                plane.bytes.push_back((uint8_t)s);
                continue;
            }
            int a = onlyClass >= 0 ? onlyClass : secondHusSymbol(in, positionCode);
            if (a < 0)
                return plane;
            // Class 3 reads two more bits for v = 4 to 7, which means distances 5 to 8.
            long v = a < 2 ? a : (1L << (a - 1)) + (long)in.take(a - 1);
            if (v + 1 > (long)plane.bytes.size())
                return plane;
            // Symbols 256 to 509 copy 3 to 256 bytes. Copying bytewise lets a match overlap its
            // own output: distance 1 repeats the last byte.
            for (int m = 0; m < s - 253; m++)
                plane.bytes.push_back(plane.bytes[plane.bytes.size() - (size_t)v - 1]);
        }
        if (in.failed)
            return plane;
    }
    // The last match may run past the records asked for, so the surplus is cut.
    plane.bytes.resize((size_t)records);
    plane.ok = true;
    return plane;
}

// The records of a HUS file, three bytes each; empty when a plane does not decode.
inline std::vector<uint8_t> secondReadHusRecords(const std::vector<uint8_t>& f)
{
    if (f.size() < 42)
        return {};
    auto le32 = [&](size_t at) {
        return (uint32_t)f[at] | (uint32_t)f[at + 1] << 8 | (uint32_t)f[at + 2] << 16 |
               (uint32_t)f[at + 3] << 24;
    };
    long records = (long)le32(4);
    // The file size closes the third plane, so each plane ends where the next begins.
    size_t offsets[4] = {le32(20), le32(24), le32(28), f.size()};
    std::vector<uint8_t> out((size_t)records * 3);
    for (int k = 0; k < 3; k++) {
        if (offsets[k] > offsets[k + 1] || offsets[k + 1] > f.size())
            return {};
        SecondHusPlane plane =
            secondReadHusPlane(f.data() + offsets[k], offsets[k + 1] - offsets[k], records);
        if (!plane.ok)
            return {};
        for (long i = 0; i < records; i++)
            out[(size_t)i * 3 + k] = plane.bytes[(size_t)i];
    }
    return out;
}
