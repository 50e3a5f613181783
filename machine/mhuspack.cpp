/*
 * Packs and unpacks byte planes with a sliding-window match search followed by Huffman coding, and
 * wraps three such planes into a file. On packing, a plane becomes a list of literals, matches and
 * an end symbol, which is cut into blocks that each carry their own code tables. Unpacking reads
 * the tables of a block, rebuilds the canonical codes and replays literals and copies. The file
 * functions split 3-byte records into one plane per byte position and join them again. Writer and
 * reader must agree on every field width and symbol number, so a change to one side needs the
 * matching change in the other.
 */
#include "machine/mhuspack.h"

#include "engine/records/fileutil.h"
#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- Bits ----

void husBitsPut(HusBits* bits, uint32_t value, int n)
{
    // A failure sticks: later puts do nothing, so callers can write a whole block and test the
    // flag once at the end.
    if (bits->failed)
        return;
    long long need = (bits->count + n + 7) / 8;
    if (need > bits->room) {
        long long room = bits->room ? bits->room * 2 : 4096;
        while (room < need)
            room *= 2;
        uint8_t* grown = (uint8_t*)realloc(bits->bytes, (size_t)room);
        if (!grown) {
            bits->failed = true;
            return;
        }
        // New bytes must be zero because the loop below only sets one bits and skips over zero
        // bits.
        memset(grown + bits->room, 0, (size_t)(room - bits->room));
        bits->bytes = grown;
        bits->room = room;
    }
    // Bits go in from the highest of the n down, filling each byte from its top: value 5 in 3 bits
    // makes an empty buffer start with 0xA0. Bits of the value above the n lowest are ignored,
    // which the distance coding relies on.
    for (int i = n - 1; i >= 0; i--) {
        if ((value >> i) & 1)
            bits->bytes[bits->count / 8] |= (uint8_t)(0x80u >> (bits->count % 8));
        bits->count++;
    }
}

void husBitsPutSmall(HusBits* bits, int value)
{
    if (value < 7) {
        husBitsPut(bits, (uint32_t)value, 3);
        return;
    }
    // From 7 up, three one bits are followed by a one for each step above 7 and a closing zero: 7
    // is 1110 and 9 is 111110.
    husBitsPut(bits, 7, 3);
    for (int i = 7; i < value; i++)
        husBitsPut(bits, 1, 1);
    husBitsPut(bits, 0, 1);
}

void husBitsFree(HusBits* bits)
{
    free(bits->bytes);
    *bits = HusBits{};
}

// ---- Parse ----

int husParse(const uint8_t* plane, long length, int32_t** symbols, long* count)
{
    *symbols = nullptr;
    *count = 0;
    // At most one symbol per byte, one distance per match and the end.
    int32_t* list = (int32_t*)malloc(((size_t)length + 2) * sizeof(int32_t));
    // A match takes two entries but covers at least three bytes, so the list cannot outgrow one
    // entry per byte plus the end symbol. On success the caller owns the list.
    if (!list)
        return 0;
    long n = 0;
    long a = 0;
    if (length > 0) {
        list[n++] = plane[0];
        a = 1;
    }
    // The search compares three bytes at once, so it stops while three remain; the last one or two
    // bytes are added as literals after the loop.
    while (a < length - 2) {
        long window = a < kHusMaxDistance ? a : kHusMaxDistance;
        long budget = window < 128 ? window : 128;
        long best = 0, bestDistance = 0;
        long tried = 0;
        for (long d = 1; d <= window && tried < budget; d++) {
            tried++;
            const uint8_t* c = plane + a - d;
            const uint8_t* p = plane + a;
            if (c[0] != p[0] || c[1] != p[1] || c[2] != p[2]) {
                // A candidate that fails on its first three bytes raises the budget by one, up to
                // the window. Only real matches use up the allowance of 128, which bounds the work
                // on repetitive data.
                budget = budget + 1 < window ? budget + 1 : window;
                continue;
            }
            long m = 3;
            // The candidate may run into the bytes being matched. In five equal bytes the first is
            // a literal and the other four are one match at distance 1.
            while (a + m < length && m < kHusMaxMatch && c[m] == p[m])
                m++;
            // Only a longer match replaces the best one, so equal lengths keep the nearest
            // distance, which never needs more extra bits.
            if (m > best) {
                best = m;
                bestDistance = d;
            }
            if (a + m >= length || m >= kHusMaxMatch)
                break;
        }
        if (best > 0) {
            // Match lengths start at 3, giving symbol 256, just above the byte values. The
            // distance is stored less one, so distance 1 becomes 0.
            list[n++] = (int32_t)(best + 253);
            list[n++] = (int32_t)(bestDistance - 1);
            a += best;
        } else {
            list[n++] = plane[a++];
        }
    }
    while (a < length)
        list[n++] = plane[a++];
    list[n++] = kHusEndSymbol;
    *symbols = list;
    *count = n;
    return 1;
}

// ---- Code lengths ----

int husCodeLengths(const uint32_t* frequencies, int n, uint8_t* lengths)
{
    // Symbols that do not occur keep length 0, which means "no code" throughout the tables.
    memset(lengths, 0, (size_t)n);
    int* order = (int*)malloc((size_t)n * sizeof(int));
    long long* A = (long long*)malloc((size_t)n * sizeof(long long));
    if (!order || !A) {
        free(order);
        free(A);
        return -1;
    }
    int used = 0;
    for (int i = 0; i < n; i++) {
        if (frequencies[i])
            order[used++] = i;
    }
    // The code construction needs ascending frequencies. The stable sort leaves equal ones in
    // symbol order, so the same input gives the same lengths.
    std::stable_sort(order, order + used, [&](int a, int b) { return frequencies[a] < frequencies[b]; });
    int levels = 0;
    // A lone symbol would sit at the root with length 0, which means unused, so it gets one bit.
    if (used == 1) {
        lengths[order[0]] = 1;
        levels = 2;
    } else if (used > 1) {
        for (int i = 0; i < used; i++)
            A[i] = frequencies[order[i]];
        // Moffat and Katajainen: parent pointers left to right, internal depths right to left,
        // then leaf depths right to left.
        A[0] += A[1];
        // The array is reused in place: consumed weights become parent indices, then depths.
        // Frequencies 1, 1, 2, 4 end as lengths 3, 3, 2, 1.
        int root = 0, leaf = 2, next;
        for (next = 1; next < used - 1; next++) {
            if (leaf >= used || A[root] < A[leaf]) {
                A[next] = A[root];
                A[root++] = next;
            } else {
                A[next] = A[leaf++];
            }
            if (leaf >= used || (root < next && A[root] < A[leaf])) {
                A[next] += A[root];
                A[root++] = next;
            } else {
                A[next] += A[leaf++];
            }
        }
        A[used - 2] = 0;
        for (next = used - 3; next >= 0; next--)
            A[next] = A[A[next]] + 1;
        int available = 1, internal = 0, depth = 0;
        root = used - 2;
        next = used - 1;
        while (available > 0) {
            while (root >= 0 && A[root] == depth) {
                internal++;
                root--;
            }
            while (available > internal) {
                A[next--] = depth;
                available--;
            }
            available = 2 * internal;
            depth++;
            internal = 0;
        }
        // The last depth with leaves has already been passed, so the result is the longest length
        // plus one: 4 for lengths 3, 3, 2, 1. The single-symbol case returns 2 by the same rule.
        levels = depth;
        for (int i = 0; i < used; i++)
            lengths[order[i]] = (uint8_t)(A[i] > 255 ? 255 : A[i]);
    }
    free(order);
    free(A);
    return levels;
}

// ---- Canonical codes ----

namespace
{

// Codes of the lengths: in order of length, then of symbol, each length's first code twice the
// sum of the previous length's first code and count.
void canonicalCodes(const uint8_t* lengths, int n, uint32_t* codes)
{
    int count[kHusMaxCodeLength + 2] = {};
    for (int i = 0; i < n; i++) {
        if (lengths[i] <= kHusMaxCodeLength)
            count[lengths[i]]++;
    }
    // Length 0 stands for unused symbols; counting them would shift the first real code.
    count[0] = 0;
    uint32_t first[kHusMaxCodeLength + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kHusMaxCodeLength; len++) {
        // For lengths 1, 2, 3, 3 the first codes are 0, 2 and 6, so the symbols get 0, 10, 110 and
        // 111.
        code = (code + (uint32_t)count[len - 1]) << 1;
        first[len] = code;
    }
    for (int i = 0; i < n; i++)
        codes[i] = lengths[i] ? first[lengths[i]]++ : 0;
}

struct Code {
    uint8_t lengths[512];
    uint32_t codes[512];
    int n;
};

// Lengths of the frequencies and their codes; the levels of the tree, -1 on memory failure.
int makeCode(Code* code, const uint32_t* frequencies, int n)
{
    code->n = n;
    int levels = husCodeLengths(frequencies, n, code->lengths);
    if (levels >= 0)
        canonicalCodes(code->lengths, n, code->codes);
    return levels;
}

void putSymbol(HusBits* bits, const Code& code, int symbol)
{
    husBitsPut(bits, code.codes[symbol], code.lengths[symbol]);
}

// Symbols 0 to 2 describe runs of zero lengths, and a length L is symbol L + 2, so lengths up to
// 16 need 19 symbols.
constexpr int kLengthSymbols = 19;
constexpr int kMaxClasses = 11; // distances up to 768: values below 1024
// A first step of this size needs no check of its depth: a Huffman tree with a code of length 14
// needs counts adding up to at least 987, so 984 symbols stay at 13 or less.
constexpr int kFirstSteps = 984;
constexpr int kStep = 256;
// The symbol count of a block is written in 16 bits.
constexpr int kMaxBlockSymbols = 0xFFFF;

// The class is the number of significant bits: 0 gives 0, 1 gives 1, 2 and 3 give 2, and 767 gives
// 10. The value must not be negative, or the loop would not end.
int classOf(int32_t value)
{
    int a = 0;
    while (value >> a)
        a++;
    return a;
}

// The main-code lengths as length-code symbols, with their extra bits: {symbol, extra value,
// extra bits}.
struct LengthToken {
    int symbol;
    int extra;
    int extraBits;
};

int lengthTokens(const uint8_t* lengths, int c, LengthToken* tokens)
{
    int n = 0;
    for (int i = 0; i < c;) {
        if (lengths[i]) {
            tokens[n++] = {lengths[i] + 2, 0, 0};
            i++;
            continue;
        }
        int k = 0;
        while (i + k < c && lengths[i + k] == 0)
            k++;
        i += k;
        if (k <= 2) {
            for (int j = 0; j < k; j++)
                tokens[n++] = {0, 0, 0};
        } else if (k <= 18) {
            // Symbol 1 covers runs of 3 to 18 with the excess over 3 in four bits.
            tokens[n++] = {1, k - 3, 4};
        } else if (k == 19) {
            // A run of 19 falls between the two run symbols, since the next one starts at 20, so
            // it is written as 18 zeros and a single zero.
            tokens[n++] = {1, 15, 4};
            tokens[n++] = {0, 0, 0};
        } else {
            // Nine extra bits reach a run of 531, more than the 511 lengths there can be; a run of
            // 30 is stored as 10.
            tokens[n++] = {2, k - 20, 9};
        }
    }
    return n;
}

// Symbols of a block: main symbols [from, to) of the symbol list, whose distances follow the
// match symbols. `start` is the list index of main symbol `from`.
bool writeBlock(HusBits* bits, const int32_t* list, long start, long symbols)
{
    // The first pass over the block only counts, because the code tables must precede the symbols
    // they encode. The second pass below has to walk the list in the same way.
    uint32_t mainFreq[511] = {};
    uint32_t classFreq[kMaxClasses] = {};
    long matches = 0;
    long at = start;
    for (long k = 0; k < symbols; k++) {
        int32_t s = list[at++];
        mainFreq[s]++;
        if (s >= kHusFirstMatch && s < kHusEndSymbol) {
            classFreq[classOf(list[at++])]++;
            matches++;
        }
    }
    Code main, position, lengthCode;
    if (makeCode(&main, mainFreq, 511) < 0)
        return false;
    // Trailing unused symbols are cut off; the reader clears its table first, so missing lengths
    // count as 0.
    int c = 511;
    while (c > 0 && main.lengths[c - 1] == 0)
        c--;

    // Every block with matches gets a position code of two symbols at least.
    int classesUsed = 0;
    for (uint32_t f : classFreq)
        classesUsed += f ? 1 : 0;
    // A second class is counted in without ever being used: class 1 if class 0 is the one in use,
    // else class 0. Both then get a length of 1.
    if (classesUsed == 1)
        classFreq[classFreq[0] ? 1 : 0]++;
    // A block without matches still writes one zero length, because a position count of 0 tells
    // the reader to expect a different form, a single class number in place of a table.
    int p = 1;
    if (matches > 0) {
        if (makeCode(&position, classFreq, kMaxClasses) < 0)
            return false;
        p = kMaxClasses;
        while (p > 1 && position.lengths[p - 1] == 0)
            p--;
    } else {
        memset(&position, 0, sizeof position);
    }

    LengthToken tokens[512];
    int tokenCount = lengthTokens(main.lengths, c, tokens);
    uint32_t tokenFreq[kLengthSymbols] = {};
    for (int i = 0; i < tokenCount; i++)
        tokenFreq[tokens[i].symbol]++;
    if (makeCode(&lengthCode, tokenFreq, kLengthSymbols) < 0)
        return false;
    int t = kLengthSymbols;
    while (t > 0 && lengthCode.lengths[t - 1] == 0)
        t--;
    // Up to three zero lengths directly after the first three are skipped and only their number is
    // sent, in two bits. The bound on t keeps z from passing the end of the table.
    int z = 0;
    while (3 + z < 6 && 3 + z < t && lengthCode.lengths[3 + z] == 0)
        z++;

    husBitsPut(bits, (uint32_t)symbols, 16);
    husBitsPut(bits, (uint32_t)t, 5);
    for (int i = 0; i < 3; i++)
        husBitsPutSmall(bits, lengthCode.lengths[i]);
    husBitsPut(bits, (uint32_t)z, 2);
    for (int i = 3 + z; i < t; i++)
        husBitsPutSmall(bits, lengthCode.lengths[i]);
    husBitsPut(bits, (uint32_t)c, 9);
    for (int i = 0; i < tokenCount; i++) {
        putSymbol(bits, lengthCode, tokens[i].symbol);
        husBitsPut(bits, (uint32_t)tokens[i].extra, tokens[i].extraBits);
    }
    husBitsPut(bits, (uint32_t)p, 5);
    for (int i = 0; i < p; i++)
        husBitsPutSmall(bits, position.lengths[i]);

    at = start;
    for (long k = 0; k < symbols; k++) {
        int32_t s = list[at++];
        putSymbol(bits, main, s);
        if (s >= kHusFirstMatch && s < kHusEndSymbol) {
            int32_t v = list[at++];
            int a = classOf(v);
            putSymbol(bits, position, a);
            // The top bit of the value follows from its class and is not sent. Value 5 has class 3
            // and sends 01; the reader adds 4 back and gets distance 6. Classes 0 and 1 are
            // complete without extra bits.
            if (a >= 2)
                husBitsPut(bits, (uint32_t)v, a - 1);
        }
    }
    return !bits->failed;
}

} // namespace

int husCompressPlane(const uint8_t* plane, long length, uint8_t** out, long* outLength)
{
    *out = nullptr;
    *outLength = 0;
    int32_t* list;
    long count;
    if (!husParse(plane, length, &list, &count))
        return 0;
    // The list index of every main symbol.
    long* index = (long*)malloc((size_t)count * sizeof(long));
    if (!index) {
        free(list);
        return 0;
    }
    long symbols = 0;
    for (long i = 0; i < count; i++) {
        // Blocks are measured in main symbols, while a match takes two list entries. The index
        // turns a symbol number into its list position, so a block boundary cannot separate a
        // match from its distance.
        index[symbols++] = i;
        if (list[i] >= kHusFirstMatch && list[i] < kHusEndSymbol)
            i++;
    }
    HusBits bits = {};
    bool ok = true;
    for (long from = 0; ok && from < symbols;) {
        long to = std::min(from + kFirstSteps, symbols);
        uint32_t freq[511] = {};
        for (long k = from; k < to; k++)
            freq[list[index[k]]]++;
        // The block grows in steps for as long as its main code stays short, with the lengths
        // worked out afresh from the running counts at each step.
        while (to < symbols) {
            long next = std::min(to + kStep, symbols);
            if (next - from > kMaxBlockSymbols)
                break;
            // The counts go on growing: a step that is refused ends the block, which counts
            // its own symbols again.
            for (long k = to; k < next; k++)
                freq[list[index[k]]]++;
            uint8_t lengths[511];
            int levels = husCodeLengths(freq, 511, lengths);
            if (levels < 0) {
                ok = false;
                break;
            }
            // The level count is one more than the longest length, so a step that would bring a
            // code of 13 bits or longer is refused.
            if (levels >= 14)
                break;
            to = next;
        }
        ok = ok && writeBlock(&bits, list, index[from], to - from);
        from = to;
    }
    free(index);
    free(list);
    // On failure the partial buffer is freed here and the outputs stay null and 0; on success the
    // buffer passes to the caller, who frees it.
    if (!ok || bits.failed) {
        husBitsFree(&bits);
        return 0;
    }
    *outLength = (long)((bits.count + 7) / 8);
    *out = bits.bytes ? bits.bytes : (uint8_t*)malloc(1);
    return *out ? 1 : 0;
}

// ---- Decoding ----

namespace
{

struct BitReader {
    const uint8_t* bytes;
    long long count; // bits available
    long long pos;
    bool failed;
};

uint32_t getBits(BitReader* r, int n)
{
    // Reading past the end sets the flag and gives 0 from then on, so callers can read several
    // fields before testing it once.
    if (r->failed || r->pos + n > r->count) {
        r->failed = true;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; i++, r->pos++)
        v = v << 1 | ((r->bytes[r->pos / 8] >> (7 - r->pos % 8)) & 1);
    return v;
}

int getSmall(BitReader* r)
{
    int v = (int)getBits(r, 3);
    if (v == 7) {
        while (!r->failed && getBits(r, 1) == 1) {
            // The limit stops a long row of one bits from producing a length that the code tables
            // cannot hold.
            if (++v > kHusMaxCodeLength) {
                r->failed = true;
                return 0;
            }
        }
    }
    return v;
}

// A canonical code for decoding: the count of each length and the symbols in code order.
struct DecodeCode {
    int count[kHusMaxCodeLength + 1];
    int symbols[512];
};

// False when a length is above 16 or the lengths promise more codes than bits allow.
bool buildDecode(DecodeCode* code, const uint8_t* lengths, int n)
{
    memset(code, 0, sizeof *code);
    for (int i = 0; i < n; i++) {
        if (lengths[i] > kHusMaxCodeLength)
            return false;
        code->count[lengths[i]]++;
    }
    long long room = 1;
    for (int len = 1; len <= kHusMaxCodeLength; len++) {
        // Each further bit doubles the free codes, and each symbol of that length takes one. Codes
        // left over are accepted, as a table with a single symbol of length 1 needs.
        room = room * 2 - code->count[len];
        if (room < 0)
            return false;
    }
    int offset[kHusMaxCodeLength + 1] = {};
    // Each length gets its own stretch of the symbol list, shorter lengths first, filled in symbol
    // order. That is the order in which the writer numbers its codes.
    for (int len = 1; len < kHusMaxCodeLength; len++)
        offset[len + 1] = offset[len] + code->count[len];
    for (int i = 0; i < n; i++) {
        if (lengths[i])
            code->symbols[offset[lengths[i]]++] = i;
    }
    return true;
}

int decodeSymbol(BitReader* r, const DecodeCode* code)
{
    int value = 0, first = 0, index = 0;
    // One bit is added per round, and the value is compared with the codes of that length. With
    // lengths 1, 2, 3, 3 the bits 110 miss at one and two bits, then match the first code 6 of
    // length 3 at list index 2, giving symbol 2.
    for (int len = 1; len <= kHusMaxCodeLength; len++) {
        value |= (int)getBits(r, 1);
        if (r->failed)
            return -1;
        int count = code->count[len];
        if (value - first < count)
            return code->symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    r->failed = true;
    return -1;
}

} // namespace

int husDecompressPlane(const uint8_t* in, long inLength, uint8_t* out, long length, int stride)
{
    if (length <= 0)
        return 1;
    if (!in || inLength <= 0 || !out || stride < 1)
        return 0;
    BitReader r = {in, (long long)inLength * 8, 0, false};
    // One allocation holds the length, main and position codes, so the single free at the end
    // releases all three.
    DecodeCode* lengthCode = (DecodeCode*)malloc(sizeof(DecodeCode) * 3);
    if (!lengthCode)
        return 0;
    DecodeCode* mainCode = lengthCode + 1;
    DecodeCode* positionCode = lengthCode + 2;
    long produced = 0;
    bool ok = true, ended = false;
    while (ok && !ended && produced < length) {
        long n = (long)getBits(&r, 16);
        uint8_t lengths[512] = {};
        int t = (int)getBits(&r, 5);
        if (t > kLengthSymbols) {
            ok = false;
            break;
        }
        for (int i = 0; i < 3; i++)
            lengths[i] = (uint8_t)getSmall(&r);
        int z = (int)getBits(&r, 2);
        // The writer's skip stays within the table, so a count that ends before the skipped
        // lengths is rejected.
        if (t < 3 + z) {
            ok = false;
            break;
        }
        for (int i = 3 + z; i < t; i++)
            lengths[i] = (uint8_t)getSmall(&r);
        if (r.failed || !buildDecode(lengthCode, lengths, kLengthSymbols)) {
            ok = false;
            break;
        }
        int c = (int)getBits(&r, 9);
        memset(lengths, 0, sizeof lengths);
        for (int i = 0; ok && i < c;) {
            int s = decodeSymbol(&r, lengthCode);
            if (s < 0) {
                ok = false;
            } else if (s <= 2) {
                int k = s == 0 ? 1 : (s == 1 ? (int)getBits(&r, 4) + 3 : (int)getBits(&r, 9) + 20);
                // A run must end within the c announced lengths. The check comes before i moves
                // on, and the failure ends the loop before another length is stored.
                if (i + k > c)
                    ok = false;
                i += k;
            } else {
                lengths[i++] = (uint8_t)(s - 2);
            }
        }
        if (!ok || r.failed || !buildDecode(mainCode, lengths, 511)) {
            ok = false;
            break;
        }
        int p = (int)getBits(&r, 5);
        int onlyClass = -1;
        memset(lengths, 0, sizeof lengths);
        // With a count of 0 no position table follows: one class number serves all matches in the
        // block, and they spend no bits on a position code.
        if (p == 0) {
            onlyClass = (int)getBits(&r, 5);
        } else {
            for (int i = 0; i < p; i++)
                lengths[i] = (uint8_t)getSmall(&r);
        }
        if (r.failed || !buildDecode(positionCode, lengths, 32)) {
            ok = false;
            break;
        }
        for (long k = 0; ok && k < n && produced < length; k++) {
            int s = decodeSymbol(&r, mainCode);
            if (s < 0) {
                ok = false;
            } else if (s < kHusFirstMatch) {
                out[(long long)produced++ * stride] = (uint8_t)s;
            } else if (s == kHusEndSymbol) {
                // The end symbol may come before the plane is full; the rest of the output is then
                // left as the caller prepared it.
                ended = true;
                break;
            } else {
                int a = onlyClass >= 0 ? onlyClass : decodeSymbol(&r, positionCode);
                // The class limit keeps the shift and the extra bits below within range.
                if (a < 0 || a > 30) {
                    ok = false;
                    break;
                }
                long long v = a < 2 ? a : (1LL << (a - 1)) + getBits(&r, a - 1);
                long long distance = v + 1;
                // A distance beyond the bytes produced so far would read from before the start of
                // the plane.
                if (r.failed || distance > produced) {
                    ok = false;
                    break;
                }
                // Copying byte by byte lets a match read what it has just written, so distance 1
                // repeats the last byte. A match longer than the space left is cut at the plane's
                // end.
                for (int m = s - 253; m > 0 && produced < length; m--, produced++)
                    out[(long long)produced * stride] = out[(long long)(produced - distance) * stride];
            }
        }
        ok = ok && !r.failed;
    }
    free(lengthCode);
    return ok ? 1 : 0;
}

// ---- Files ----

namespace
{

} // namespace

// Expects the header, two bytes per colour and three bytes per record from the start of the file.
// Returns 1 once the output is written, else 0, and leaves the record file open for the caller.
int husCompress(const char* outputPath, FILE* recordFile)
{
    if (!outputPath || !recordFile || fseek(recordFile, 0, SEEK_SET) != 0)
        return 0;
    uint8_t head[kHusHeaderSize];
    if (fread(head, 1, kHusHeaderSize, recordFile) != (size_t)kHusHeaderSize)
        return 0;
    long long records = mbytesGet32(head + 4);
    long long colours = mbytesGet32(head + 8);
    if (records > kHusMaxRecords || colours > kHusMaxColours)
        return 0;
    size_t listBytes = (size_t)colours * 2;
    size_t recordBytes = (size_t)records * 3;
    // The extra byte keeps the request above zero, where malloc may return null without having
    // failed.
    uint8_t* data = (uint8_t*)malloc(listBytes + recordBytes + 1);
    uint8_t* planes = (uint8_t*)malloc(recordBytes + 1);
    uint8_t* packed[3] = {};
    long packedLength[3] = {};
    uint8_t* file = nullptr;
    int result = 0;
    if (data && planes && fread(data, 1, listBytes + recordBytes, recordFile) == listBytes + recordBytes) {
        for (long long i = 0; i < records; i++) {
            // Byte k of each record goes to plane k, so bytes of the same kind lie together. With
            // 100 records, record 5 fills positions 5, 105 and 205.
            for (int k = 0; k < 3; k++)
                planes[k * records + i] = data[listBytes + 3 * i + k];
        }
        bool ok = true;
        for (int k = 0; ok && k < 3; k++)
            ok = husCompressPlane(planes + k * records, (long)records, &packed[k], &packedLength[k]) == 1;
        long long total = kHusHeaderSize + (long long)listBytes;
        for (int k = 0; ok && k < 3; k++)
            total += packedLength[k];
        if (ok && total <= 0x7FFFFFFF && (file = (uint8_t*)malloc((size_t)total)) != nullptr) {
            long long at = kHusHeaderSize + (long long)listBytes;
            for (int k = 0; k < 3; k++) {
                // The offsets are known only after packing, so they are put into the header before
                // it is copied to the output. The first plane starts right after the colour list.
                mbytesPut32(head + 20 + 4 * k, (uint32_t)at);
                memcpy(file + at, packed[k], (size_t)packedLength[k]);
                at += packedLength[k];
            }
            memcpy(file, head, kHusHeaderSize);
            memcpy(file + kHusHeaderSize, data, listBytes);
            result = fileWriteAll(outputPath, file, (long)total) == 0 ? 1 : 0;
        }
    }
    for (uint8_t* p : packed)
        free(p);
    free(file);
    free(planes);
    free(data);
    return result;
}

int husDecompressFile(const char* outputPath, const char* inputPath, MachineJob* job)
{
    if (!outputPath || !inputPath || !job)
        return 0;
    char* raw;
    long size;
    if (fileReadAll(inputPath, &raw, &size) != 0) {
        mcodecFailRead(pathfileSize(inputPath) == 0 ? kMreadEmpty : kMreadMissing);
        return 0;
    }
    const uint8_t* in = (const uint8_t*)raw;
    int result = 0;
    if (size < kHusHeaderSize)
        mcodecFailRead(size == 0 ? kMreadEmpty : kMreadHeaderShort);
    else {
        long long records = mbytesGet32(in + 4);
        long long colours = mbytesGet32(in + 8);
        // The file size serves as a fourth offset, so the length of each plane, the last included,
        // is the difference of two neighbours.
        long long offsets[4] = {mbytesGet32(in + 20), mbytesGet32(in + 24), mbytesGet32(in + 28), size};
        bool ok = records <= kHusMaxRecords && colours <= kHusMaxColours;
        if (!ok)
            mcodecFailRead(kMreadCount);
        ok = ok && kHusHeaderSize + 2 * colours <= offsets[0];
        // Rising offsets that end at the file size keep every plane inside the data read and its
        // length from going negative.
        for (int k = 0; ok && k < 3; k++)
            ok = offsets[k] <= offsets[k + 1];
        if (!ok)
            mcodecFailRead(kMreadOffset);
        // Zeroed memory gives defined bytes where a plane ends early, and the extra byte avoids a
        // request for nothing when there are no records.
        uint8_t* out = ok ? (uint8_t*)calloc((size_t)records * 3 + 1, 1) : nullptr;
        if (out) {
            job->colorCount = (int32_t)colours;
            for (long long i = 0; i < colours; i++)
                job->colorIndex[i] =
                    (int16_t)(in[kHusHeaderSize + 2 * i] | in[kHusHeaderSize + 2 * i + 1] << 8);
            for (int k = 0; ok && k < 3; k++) {
                // Starting at byte k with stride 3 puts the planes back into records while
                // decoding. Only these records reach the output file; the colour list goes into
                // the job.
                ok = husDecompressPlane(in + offsets[k], (long)(offsets[k + 1] - offsets[k]), out + k,
                                        (long)records, 3) == 1;
            }
            if (ok && fileWriteAll(outputPath, out, (long)(records * 3)) == 0)
                result = 1;
            free(out);
        }
    }
    free(raw);
    return result;
}
