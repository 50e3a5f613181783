// Packed blocks, the text block, the scramblers and the header checksums of the design file.
#include "files/designblocks.h"

#include "files/crc.h"
#include "machine/mbytes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace
{

// --- Our fixed values: files written with them stay readable only while they stay. ---
const char kSeed[] = "ZuvoDesignPackSeed"; // 18 characters
const uint32_t kKey1Factor = 7, kKey1Divisor = 3, kKey1Modulus = 251;
const uint32_t kKey2Factor = 13, kKey2Divisor = 5, kKey2Modulus = 241;
const uint32_t kKey1Zero = 0x5A, kKey2Zero = 0xA5; // replace a zero key byte
const uint32_t kCounterFactor = 158;
const uint32_t kMultipliers[3] = {0x01000193u, 0x41C64E6Du, 0x000343FDu};
const uint32_t kAddends[3] = {0x00003039u, 0x7F4A7C15u, 0x2545F491u};
const uint32_t kFeedbackDivisor = 7;
const uint8_t kFieldKeyDesign = 0x3C, kFieldKeyAutoSave = 0xC3;

static_assert(sizeof kSeed == 19, "the seed text has 18 characters");

// Each byte's feedback (the byte divided by kFeedbackDivisor), looked up rather than divided in
// the block loops below.
struct FeedbackTable {
    uint8_t of[256];
    constexpr FeedbackTable() : of()
    {
        for (int b = 0; b < 256; b++)
            of[b] = static_cast<uint8_t>(b / kFeedbackDivisor);
    }
};
constexpr FeedbackTable kFeedback;

// One step of the block scrambler: advances the state for byte i and gives the mask byte.
struct Scrambler {
    uint32_t state;
    uint32_t counter;
    uint32_t key2;

    Scrambler(uint32_t key1, uint32_t k2) : state(key1), counter((k2 & 0xFF) * kCounterFactor), key2(k2) {}

    uint8_t mask(size_t i)
    {
        state ^= key2;
        state *= kMultipliers[i % 3];
        state += kAddends[counter % 3];
        return static_cast<uint8_t>(state);
    }
    void advance(uint8_t stored)
    {
        counter++;
        state += stored / kFeedbackDivisor;
    }
};

// Fields of the packed block header.
enum { kPackMagicAt = 0, kPackHeaderAt = 4, kPackLengthAt = 8, kPackSumAt = 12, kPackFlagAt = 16 };
enum { kPackKey1At = 20, kPackKey2At = 40 };

} // namespace

void dsgDeriveBlockKeys(uint32_t length, uint32_t milliseconds, uint32_t* key1, uint32_t* key2)
{
    uint64_t sum1 = 0, sum2 = 0;
    for (int i = 0; i < 8; i++) {
        uint32_t ch = static_cast<uint8_t>(kSeed[i]);
        sum1 += ch * kKey1Factor / kKey1Divisor;
        if (i % 2 == 0)
            sum2 += ch * kKey2Factor / kKey2Divisor;
    }
    uint32_t k1 = static_cast<uint32_t>((sum1 + milliseconds + length) % kKey1Modulus) & 0xFF;
    uint32_t k2 = static_cast<uint32_t>((sum2 + length + milliseconds) % kKey2Modulus) & 0xFF;
    *key1 = k1 != 0 ? k1 : kKey1Zero;
    *key2 = k2 != 0 ? k2 : kKey2Zero;
}

namespace
{
// The bytes scrambled from `from` into `to` (the same buffer or apart), and, when crc is given,
// the scrambled bytes added to the CRC, a piece at a time while the piece is still in the cache:
// a block of megabytes then passes through memory once instead of three times.
void scrambleInto(const uint8_t* from, uint8_t* to, size_t count, uint32_t key1, uint32_t key2, uint32_t* crc)
{
    // The Scrambler's steps three bytes at a time: the multiplier goes by the byte's place and the
    // addend by the counter, both in turns of three, so each of the three bytes has its own pair
    // for the whole block. Saving scrambles the whole element data, byte after byte.
    const size_t kPiece = 3 * 10922; // a multiple of three, about 32 KB
    Scrambler s(key1, key2);
    const uint32_t a0 = kAddends[s.counter % 3], a1 = kAddends[(s.counter + 1) % 3],
                   a2 = kAddends[(s.counter + 2) % 3];
    uint32_t state = s.state;
    size_t i = 0;
    while (i + 3 <= count) {
        const size_t start = i, end = std::min(count - count % 3, i + kPiece);
        for (; i < end; i += 3) {
            state = ((state ^ key2) * kMultipliers[0]) + a0;
            to[i] = from[i] ^ static_cast<uint8_t>(state);
            state += kFeedback.of[to[i]];
            state = ((state ^ key2) * kMultipliers[1]) + a1;
            to[i + 1] = from[i + 1] ^ static_cast<uint8_t>(state);
            state += kFeedback.of[to[i + 1]];
            state = ((state ^ key2) * kMultipliers[2]) + a2;
            to[i + 2] = from[i + 2] ^ static_cast<uint8_t>(state);
            state += kFeedback.of[to[i + 2]];
        }
        if (crc != nullptr)
            *crc = crcUpdate(*crc, to + start, end - start);
    }
    s.state = state;
    s.counter += static_cast<uint32_t>(i);
    const size_t start = i;
    for (; i < count; i++) {
        to[i] = from[i] ^ s.mask(i);
        s.advance(to[i]);
    }
    if (crc != nullptr)
        *crc = crcUpdate(*crc, to + start, count - start);
}

// The scrambled bytes of `from` restored into `to` (the same place, apart, or before `from` in one
// buffer: each byte is read before its place in `to` is written), three at a time as scrambleInto
// goes; the state follows the stored (scrambled) bytes.
void unscrambleInto(const uint8_t* from, uint8_t* to, size_t count, uint32_t key1, uint32_t key2)
{
    Scrambler s(key1, key2);
    const uint32_t a0 = kAddends[s.counter % 3], a1 = kAddends[(s.counter + 1) % 3],
                   a2 = kAddends[(s.counter + 2) % 3];
    uint32_t state = s.state;
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint8_t b0 = from[i], b1 = from[i + 1], b2 = from[i + 2];
        state = ((state ^ key2) * kMultipliers[0]) + a0;
        to[i] = b0 ^ static_cast<uint8_t>(state);
        state += kFeedback.of[b0];
        state = ((state ^ key2) * kMultipliers[1]) + a1;
        to[i + 1] = b1 ^ static_cast<uint8_t>(state);
        state += kFeedback.of[b1];
        state = ((state ^ key2) * kMultipliers[2]) + a2;
        to[i + 2] = b2 ^ static_cast<uint8_t>(state);
        state += kFeedback.of[b2];
    }
    s.state = state;
    s.counter += static_cast<uint32_t>(i);
    for (; i < count; i++) {
        const uint8_t stored = from[i];
        to[i] = stored ^ s.mask(i);
        s.advance(stored);
    }
}
} // namespace

void dsgScrambleBlock(uint8_t* bytes, size_t count, uint32_t key1, uint32_t key2)
{
    scrambleInto(bytes, bytes, count, key1, key2, nullptr);
}

void dsgUnscrambleBlock(uint8_t* bytes, size_t count, uint32_t key1, uint32_t key2)
{
    unscrambleInto(bytes, bytes, count, key1, key2);
}

void dsgScrambleHeaderField(uint8_t* bytes, size_t count, int autoSave)
{
    uint8_t k0 = autoSave != 0 ? kFieldKeyAutoSave : kFieldKeyDesign;
    for (size_t i = 0; i < count; i++)
        bytes[i] ^= static_cast<uint8_t>(~(k0 + i));
}

uint32_t dsgHeaderCrc(const void* bytes, size_t count)
{
    return crcUpdate(0, bytes, count);
}

uint32_t dsgByteSum(const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t sum = 0;
    for (size_t i = 0; i < count; i++)
        sum += p[i];
    return sum;
}

// --- Packed blocks -------------------------------------------------------------------------

int dsgPackBlockAt(const void* data, uint32_t length, uint32_t milliseconds, uint8_t** block, uint32_t* size)
{
    if (size != nullptr)
        *size = 0;
    if (data == nullptr || length == 0 || length > UINT32_MAX - kDsgPackHeaderSize)
        return 0;
    uint32_t total = length + kDsgPackHeaderSize;
    if (block == nullptr) {
        if (size != nullptr)
            *size = total;
        return 1;
    }
    *block = nullptr;
    // Only the header needs clearing: the data part is written whole below.
    uint8_t* b = static_cast<uint8_t*>(std::malloc(total));
    if (b == nullptr)
        return 0;
    std::memset(b, 0, kDsgPackHeaderSize);
    mbytesPut32(b + kPackMagicAt, kDsgPackMagic);
    mbytesPut32(b + kPackHeaderAt, kDsgPackHeaderSize);
    mbytesPut32(b + kPackLengthAt, length);
    mbytesPut32(b + kPackFlagAt, 1);
    uint32_t key1, key2;
    dsgDeriveBlockKeys(length, milliseconds, &key1, &key2);
    mbytesPut32(b + kPackKey1At, key1);
    mbytesPut32(b + kPackKey2At, key2);
    // The checksum covers the header (its own field still 0) and then the scrambled data.
    uint32_t crc = dsgHeaderCrc(b, kDsgPackHeaderSize);
    scrambleInto(static_cast<const uint8_t*>(data), b + kDsgPackHeaderSize, length, key1, key2, &crc);
    mbytesPut32(b + kPackSumAt, crc);
    *block = b;
    if (size != nullptr)
        *size = total;
    return 1;
}

int dsgPackBlock(const void* data, uint32_t length, uint8_t** block, uint32_t* size)
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Time zones differ by whole minutes, so the local time's milliseconds are these.
    uint32_t ms =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
    return dsgPackBlockAt(data, length, ms, block, size);
}

namespace
{
// The data length of a packed block of `length` bytes that passes its checks (as dsgUnpackBlock
// makes them), else 0.
uint32_t checkedBlockLength(const uint8_t* block, size_t length, int major, int minor)
{
    if (block == nullptr || length <= kDsgPackHeaderSize)
        return 0;
    uint32_t n = mbytesGet32(block + kPackLengthAt);
    if (mbytesGet32(block + kPackMagicAt) != kDsgPackMagic ||
        mbytesGet32(block + kPackHeaderAt) != kDsgPackHeaderSize || n == 0 ||
        length != static_cast<uint64_t>(kDsgPackHeaderSize) + n)
        return 0;
    // The checksum covers the block with its own field read as 0.
    uint32_t stored = mbytesGet32(block + kPackSumAt);
    static const uint8_t zero[4] = {0, 0, 0, 0};
    if (major <= 7 && minor <= 10) {
        uint32_t sum = dsgByteSum(block, length) - dsgByteSum(block + kPackSumAt, 4);
        if (sum != stored)
            return 0;
    } else if (major >= 7 && minor >= 12) {
        uint32_t crc = crcUpdate(0, block, kPackSumAt);
        crc = crcUpdate(crc, zero, 4);
        crc = crcUpdate(crc, block + kPackSumAt + 4, length - kPackSumAt - 4);
        if (crc != stored)
            return 0;
    }
    return n;
}

// The data of a checked block restored into `to`, which lies apart from the block's data or at or
// before its start (the unscrambler reads each byte before it writes the same place).
void restoreData(const uint8_t* block, uint32_t n, uint8_t* to)
{
    if (mbytesGet32(block + kPackFlagAt) == 1)
        unscrambleInto(block + kDsgPackHeaderSize, to, n, mbytesGet32(block + kPackKey1At),
                       mbytesGet32(block + kPackKey2At));
    else
        std::memmove(to, block + kDsgPackHeaderSize, n);
}
} // namespace

int dsgUnpackBlock(const uint8_t* block, size_t length, uint8_t** data, uint32_t* dataLength, int major,
                   int minor)
{
    if (data != nullptr)
        *data = nullptr;
    if (dataLength != nullptr)
        *dataLength = 0;
    const uint32_t n = checkedBlockLength(block, length, major, minor);
    if (n == 0)
        return 0;
    if (dataLength != nullptr)
        *dataLength = n;
    if (data == nullptr)
        return 1;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(n));
    if (copy == nullptr) {
        if (dataLength != nullptr)
            *dataLength = 0;
        return 0;
    }
    restoreData(block, n, copy);
    *data = copy;
    return 1;
}

int dsgUnpackBlockToFront(uint8_t* buffer, size_t offset, size_t length, uint32_t* dataLength, int major,
                          int minor)
{
    if (dataLength != nullptr)
        *dataLength = 0;
    if (buffer == nullptr)
        return 0;
    const uint32_t n = checkedBlockLength(buffer + offset, length, major, minor);
    if (n == 0)
        return 0;
    restoreData(buffer + offset, n, buffer);
    if (dataLength != nullptr)
        *dataLength = n;
    return 1;
}

// --- Text block ----------------------------------------------------------------------------

namespace
{
// The thirteen strings of the text block in their stored order.
void textFields(DesignData* record, char* fields[kDsgTextStrings - 1])
{
    for (int k = 0; k < kDsgInfoTextCount; k++)
        fields[k] = record->infoTexts[k];
    for (int k = 0; k < kDsgNoteTextCount; k++)
        fields[kDsgInfoTextCount + k] = record->noteTexts[k];
}
} // namespace

uint8_t* dsgBuildTextBlock(DesignData* record, uint32_t* size)
{
    if (size != nullptr)
        *size = 0;
    if (!dsgIsValid(record))
        return nullptr;
    char* fields[kDsgTextStrings - 1];
    textFields(record, fields);
    uint32_t lengths[kDsgTextStrings];
    for (int k = 0; k < kDsgTextStrings - 1; k++) {
        fields[k][kDsgTextSize - 1] = '\0';
        size_t n = std::strlen(fields[k]);
        lengths[k] = n > 0 ? static_cast<uint32_t>(n + 1) : 0;
    }
    // The stored length is a signed 16-bit count with the terminator: a longer comment is cut
    // itself, so that the record and the file hold the same text.
    size_t comment = 0;
    if (record->comment != nullptr) {
        comment = strnlen(record->comment, kDsgMaxComment);
        record->comment[comment] = '\0';
    }
    record->commentLength = static_cast<int32_t>(comment);
    lengths[kDsgTextStrings - 1] = comment > 0 ? static_cast<uint32_t>(comment + 1) : 0;

    uint32_t dataSize = 0;
    for (uint32_t length : lengths)
        dataSize += length;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(1, kDsgTextHeaderSize + dataSize));
    if (block == nullptr && comment > 0) {
        dataSize -= lengths[kDsgTextStrings - 1];
        lengths[kDsgTextStrings - 1] = 0;
        block = static_cast<uint8_t*>(std::calloc(1, kDsgTextHeaderSize + dataSize));
    }
    if (block == nullptr)
        return nullptr;
    mbytesPut16(block, kDsgTextMagic);
    mbytesPut16(block + 2, kDsgTextVersion);
    mbytesPut32(block + 4, kDsgTextHeaderSize);
    mbytesPut32(block + 8, dataSize);
    uint32_t at = kDsgTextHeaderSize;
    for (int k = 0; k < kDsgTextStrings; k++) {
        if (lengths[k] == 0)
            continue;
        mbytesPut16(block + 12 + 6 * k, static_cast<uint16_t>(lengths[k]));
        mbytesPut32(block + 14 + 6 * k, at);
        const char* text = k < kDsgTextStrings - 1 ? fields[k] : record->comment;
        std::memcpy(block + at, text, lengths[k] - 1); // the terminator is already 0
        at += lengths[k];
    }
    if (size != nullptr)
        *size = kDsgTextHeaderSize + dataSize;
    return block;
}

int dsgParseTextBlock(DesignData* record, const uint8_t* block, size_t size)
{
    if (!dsgIsValid(record) || block == nullptr || size <= kDsgTextHeaderSize)
        return -1;
    std::memset(record->infoTexts, 0, sizeof record->infoTexts);
    std::memset(record->noteTexts, 0, sizeof record->noteTexts);
    std::free(record->comment);
    record->comment = nullptr;
    record->commentLength = 0;
    uint32_t header = mbytesGet32(block + 4), dataSize = mbytesGet32(block + 8);
    if (mbytesGet16(block) != kDsgTextMagic || dataSize == 0 ||
        static_cast<uint64_t>(header) + dataSize > size)
        return -1;
    char* fields[kDsgTextStrings - 1];
    textFields(record, fields);
    for (int k = 0; k < kDsgTextStrings; k++) {
        int16_t length = static_cast<int16_t>(mbytesGet16(block + 12 + 6 * k));
        uint32_t offset = mbytesGet32(block + 14 + 6 * k);
        if (length <= 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > size)
            continue;
        const uint8_t* text = block + offset;
        if (k < kDsgTextStrings - 1) {
            size_t n = static_cast<size_t>(length) < kDsgTextSize - 1 ? static_cast<size_t>(length)
                                                                      : kDsgTextSize - 1;
            std::memcpy(fields[k], text, n);
            continue;
        }
        char* comment = static_cast<char*>(std::calloc(1, static_cast<size_t>(length) + 1));
        if (comment == nullptr)
            continue;
        std::memcpy(comment, text, static_cast<size_t>(length));
        size_t n = strnlen(comment, kDsgMaxComment);
        if (n == 0) {
            std::free(comment);
            continue;
        }
        comment[n] = '\0';
        record->comment = comment;
        record->commentLength = static_cast<int32_t>(n);
    }
    return 0;
}
