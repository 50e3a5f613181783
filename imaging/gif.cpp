// GIF reader (first image, variable-width LZW) and GIF87a writer (LZW over a 5003-slot hash).
#include "imaging/gif.h"

#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int32_t kMaxCodes = 4096;
constexpr int32_t kMaxWidth = 12;

// ---- Reader -------------------------------------------------------------------------------------

struct GifReader {
    FILE* stream;
    uint8_t* palette; // 768 bytes
    int32_t width, height;
    // LZW tables.
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t stack[kMaxCodes + 1];
    int32_t top; // bytes on the stack
    // Decoder values.
    int32_t minimum, clear, end, codeWidth, limit, next, previous, firstByte;
    bool fresh, done;
    // Bit reader: 2 carried bytes, up to 255 data bytes, and 2 zero bytes that the three-byte
    // fetch of a code at the end may touch.
    uint8_t buffer[2 + 255 + 2];
    int32_t bit, lastBit, length;
};

bool readBytes(FILE* f, void* out, size_t n)
{
    return fread(out, 1, n, f) == n;
}

// Skips data sub-blocks up to the terminator (or the end of the file).
void skipSubBlocks(FILE* f)
{
    for (;;) {
        int count = fgetc(f);
        if (count <= 0)
            return;
        if (fseek(f, count, SEEK_CUR) != 0)
            return;
    }
}

bool readTable(GifReader* r, uint8_t flags)
{
    if (!(flags & 0x80))
        return true;
    // The low three bits give the size: 0 means 2 entries and 7 means 256, whose 768 bytes just
    // fill the palette. An image table smaller than the screen table leaves the later screen
    // entries in place.
    size_t entries = size_t(2) << (flags & 7);
    return readBytes(r->stream, r->palette, entries * 3);
}

// Puts the code table back to its start; clear and minimum must be set before. For minimum 8,
// clear is 256 and end 257, so codes are 9 bits wide, the first new entry is 258 and the width
// grows when next reaches 512.
void restart(GifReader* r)
{
    r->codeWidth = r->minimum + 1;
    r->limit = 2 * r->clear;
    r->next = r->clear + 2;
    r->top = 0;
}

int32_t readHeader(GifReader* r)
{
    uint8_t signature[6];
    if (!readBytes(r->stream, signature, 6) || memcmp(signature, "GIF", 3) != 0)
        return kGifNotGif;
    uint8_t screen[7];
    if (!readBytes(r->stream, screen, 7))
        return kGifNoScreen;
    if (!readTable(r, screen[4]))
        return kGifNoScreen;
    for (;;) {
        int c = fgetc(r->stream);
        if (c == EOF || c == ';')
            return kGifNoImage;
        if (c == '!') {
            if (fgetc(r->stream) == EOF)
                return kGifNoImage;
            skipSubBlocks(r->stream);
            if (feof(r->stream))
                return kGifNoImage;
        } else if (c == ',') {
            break;
        }
    }
    uint8_t descriptor[9];
    if (!readBytes(r->stream, descriptor, 9))
        return kGifNoDescriptor;
    r->width = descriptor[4] | descriptor[5] << 8;
    r->height = descriptor[6] | descriptor[7] << 8;
    if (!readTable(r, descriptor[8]))
        return kGifNoDescriptor;
    int size = fgetc(r->stream);
    // Codes start one bit wider than this size, and 11 is the largest that stays within kMaxWidth.
    if (size < 2 || size > 11)
        return kGifBadCodeSize;
    r->minimum = size;
    r->clear = 1 << size;
    r->end = r->clear + 1;
    r->fresh = true;
    r->done = false;
    // An empty buffer with two carried zero bytes: the first readCode refills at once and starts
    // at bit 16, just past them.
    r->length = 2;
    r->bit = r->lastBit = 0;
    restart(r);
    return kGifOk;
}

int32_t readCode(GifReader* r)
{
    while (r->bit + r->codeWidth > r->lastBit) {
        if (r->done)
            return r->end;
        r->buffer[0] = r->buffer[r->length - 2];
        r->buffer[1] = r->buffer[r->length - 1];
        int count = fgetc(r->stream);
        if (count <= 0 || !readBytes(r->stream, r->buffer + 2, size_t(count))) {
            r->done = true;
            return r->end;
        }
        // Moves the position into the refilled buffer, where the last two old bytes now take up
        // bits 0 to 15. With 5 bits still unread it becomes 11, so those 5 are read first.
        r->bit = r->bit - r->lastBit + 16;
        r->length = count + 2;
        r->lastBit = r->length * 8;
    }
    const uint8_t* p = r->buffer + r->bit / 8;
    uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    int32_t shift = r->bit % 8;
    r->bit += r->codeWidth;
    return int32_t((word >> shift) & ((1u << r->codeWidth) - 1));
}

// Returns one pixel per call. A code stands for a string of pixels that the tables give last to
// first, so all but the first go on the stack and later calls pop them before another code is
// read.
int32_t readPixel(GifReader* r)
{
    int32_t code;
    if (r->fresh) {
        r->fresh = false;
        code = r->clear;
    } else {
        if (r->top > 0)
            return r->stack[--r->top];
        code = readCode(r);
    }
    if (code == r->clear) {
        restart(r);
        do
            code = readCode(r);
        while (code == r->clear);
        if (code > r->clear)
            code = 0;
        r->previous = r->firstByte = code;
        return code;
    }
    if (code == r->end) {
        // When the data ran out, readCode has already set done and there is nothing to skip.
        if (!r->done) {
            skipSubBlocks(r->stream);
            r->done = true;
        }
        return 0;
    }
    int32_t incoming = code;
    // A code equal to next names the entry this very step will add: the previous string plus its
    // own first pixel. After 65 with next at 258, code 258 gives 65, 65. A code beyond next has no
    // meaning yet; it is decoded the same way but remembered as 0.
    if (code >= r->next) {
        if (code > r->next)
            incoming = 0;
        r->stack[r->top++] = uint8_t(r->firstByte);
        code = r->previous;
    }
    // Each entry's prefix is an earlier code, so the chain ends; the stack bound is a guard.
    while (code >= r->clear && r->top < kMaxCodes) {
        r->stack[r->top++] = r->suffix[code];
        code = r->prefix[code];
    }
    r->firstByte = code & 0xFF;
    // The new entry is the previous string plus the first pixel of this one, known only after the
    // walk above. A full table takes no more entries, and the width stays at 12 until a clear
    // code.
    if (r->next < kMaxCodes) {
        r->prefix[r->next] = uint16_t(r->previous);
        r->suffix[r->next] = uint8_t(r->firstByte);
        r->next++;
        if (r->next >= r->limit && r->codeWidth < kMaxWidth) {
            r->codeWidth++;
            r->limit *= 2;
        }
    }
    r->previous = incoming;
    return r->firstByte;
}

// ---- Writer -------------------------------------------------------------------------------------

constexpr int32_t kHashSize = 5003;

// Encoder state. codes, prefixes and suffixes form one open-addressed hash table, where a slot
// holds the code of the string made of a prefix code and one more pixel. Code 0 marks a free slot,
// which works because added codes start at clear + 2.
struct GifWriter {
    FILE* stream;
    int16_t codes[kHashSize];
    int16_t prefixes[kHashSize];
    uint8_t suffixes[kHashSize];
    int32_t initialWidth, codeWidth, largest, clear, end, next;
    uint32_t accumulator;
    int32_t bits;
    uint8_t block[256];
    int32_t fill;
    bool failed;
};

void flushBlock(GifWriter* w)
{
    if (w->fill == 0)
        return;
    w->block[0] = uint8_t(w->fill);
    // After a failed write nothing more goes to the stream, but fill is still reset, so encoding
    // can run on without overrunning block.
    if (!w->failed && fwrite(w->block, 1, size_t(w->fill) + 1, w->stream) != size_t(w->fill) + 1)
        w->failed = true;
    w->fill = 0;
}

void appendByte(GifWriter* w, uint8_t byte)
{
    w->block[1 + w->fill++] = byte;
    if (w->fill == 255)
        flushBlock(w);
}

void emit(GifWriter* w, int32_t code)
{
    w->accumulator |= uint32_t(code) << w->bits;
    w->bits += w->codeWidth;
    while (w->bits >= 8) {
        appendByte(w, uint8_t(w->accumulator & 0xFF));
        w->accumulator >>= 8;
        w->bits -= 8;
    }
    // encode adds the entry for this code only after the call, which keeps the growth in step with
    // a decoder, whose table lags one entry behind. With minimum 8 the width becomes 10 after the
    // code written while next is 512. At 12 bits largest is 4096, which next does not exceed, so
    // the width stops there.
    if (w->next > w->largest) {
        w->codeWidth++;
        w->largest = w->codeWidth == kMaxWidth ? kMaxCodes : (1 << w->codeWidth) - 1;
    }
}

void encode(GifWriter* w, const uint8_t* pixels, size_t count, int32_t minimum)
{
    w->initialWidth = w->codeWidth = minimum + 1;
    w->largest = (1 << w->codeWidth) - 1;
    w->clear = 1 << minimum;
    w->end = w->clear + 1;
    w->next = w->clear + 2;
    memset(w->codes, 0, sizeof w->codes);
    emit(w, w->clear);
    int32_t prefix = -1;
    for (size_t n = 0; n < count; n++) {
        int32_t p = pixels[n];
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        // The largest sum is 255 * 16 + 4095 = 8175, so one subtraction brings it into the table.
        int32_t i = p * 16 + prefix;
        if (i >= kHashSize)
            i -= kHashSize;
        bool found = false;
        if (w->codes[i] != 0) {
            // 5003 is prime, so a step from 1 to 5002 visits every slot. With minimum 8 at most
            // 3838 entries are added before a reset, so the probe meets a match or a free slot.
            int32_t d = i == 0 ? 1 : kHashSize - i;
            for (;;) {
                if (w->codes[i] != 0 && w->prefixes[i] == prefix && w->suffixes[i] == p) {
                    found = true;
                    break;
                }
                if (w->codes[i] == 0)
                    break;
                i -= d;
                if (i < 0)
                    i += kHashSize;
            }
        }
        if (found) {
            prefix = w->codes[i];
            continue;
        }
        emit(w, prefix);
        if (w->next < kMaxCodes) {
            w->codes[i] = int16_t(w->next++);
            w->prefixes[i] = int16_t(prefix);
            w->suffixes[i] = uint8_t(p);
        } else {
            memset(w->codes, 0, sizeof w->codes);
            w->next = w->clear + 2;
            // The clear code goes out at the old width, because a decoder narrows its codes only
            // after reading it; the width is therefore reset after this call.
            emit(w, w->clear);
            w->codeWidth = w->initialWidth;
            w->largest = (1 << w->codeWidth) - 1;
        }
        prefix = p;
    }
    if (prefix >= 0)
        emit(w, prefix);
    emit(w, w->end);
    if (w->bits > 0)
        appendByte(w, uint8_t(w->accumulator & 0xFF));
    flushBlock(w);
}

void putWord(uint8_t* out, int32_t v)
{
    out[0] = uint8_t(v & 0xFF);
    out[1] = uint8_t((v >> 8) & 0xFF);
}

} // namespace

int32_t gifReadStream(FILE* stream, uint8_t* palette, int32_t* width, int32_t* height, uint8_t** pixels)
{
    if (pixels)
        *pixels = nullptr;
    if (!stream || !palette)
        return kGifNoMemory;
    GifReader* r = static_cast<GifReader*>(calloc(1, sizeof(GifReader)));
    if (!r)
        return kGifNoMemory;
    memset(palette, 0, 768);
    r->stream = stream;
    r->palette = palette;
    int32_t result = readHeader(r);
    if (result == kGifOk) {
        if (width)
            *width = r->width;
        if (height)
            *height = r->height;
    }
    if (result == kGifOk && pixels) {
        size_t count = size_t(r->width) * size_t(r->height);
        uint8_t* out = static_cast<uint8_t*>(malloc(count ? count : 1));
        if (!out) {
            result = kGifNoPixels;
        } else {
            size_t n = 0;
            // Once the data is done and the stack empty every further pixel is 0.
            while (n < count && !(r->done && r->top == 0 && !r->fresh))
                out[n++] = uint8_t(readPixel(r));
            memset(out + n, 0, count - n);
            *pixels = out;
        }
    }
    free(r);
    return result;
}

// Returns 0, or 1 when the file cannot be opened, 3 when there is no memory for the pixels and 2
// for other failures. On success the caller owns the blocks it is given; the palette is given only
// along with pixels.
int32_t gifLoad(const char* path, uint8_t** pixels, int32_t* width, int32_t* height, uint8_t** palette)
{
    if (pixels)
        *pixels = nullptr;
    if (palette)
        *palette = nullptr;
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return 1;
    uint8_t* table = static_cast<uint8_t*>(malloc(768));
    if (!table) {
        fclose(f);
        return 2;
    }
    int32_t w = 0, h = 0;
    int32_t result = gifReadStream(f, table, &w, &h, pixels);
    fclose(f);
    if (result != kGifOk) {
        free(table);
        return result == kGifNoPixels ? 3 : 2;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (pixels && palette)
        *palette = table;
    else
        free(table);
    return 0;
}

LoadedImage* gifLoadImage(const char* path, int32_t* width, int32_t* height)
{
    uint8_t *pixels = nullptr, *palette = nullptr;
    int32_t w = 0, h = 0;
    if (gifLoad(path, &pixels, &w, &h, &palette) != 0)
        return nullptr;
    LoadedImage* image = nullptr;
    // Tested before the casts to int16_t below, since a GIF side can be up to 65535.
    if (w <= kLoadedImageMaxSide && h <= kLoadedImageMaxSide)
        image = static_cast<LoadedImage*>(calloc(1, sizeof(LoadedImage)));
    if (!image) {
        free(pixels);
        free(palette);
        return nullptr;
    }
    image->flags = kLoadedTagged | kLoadedOwnsBlocks;
    image->data = pixels;
    image->width = int16_t(w);
    image->height = int16_t(h);
    image->bitsPerPixel = 8;
    image->palette = palette;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return image;
}

int32_t gifGetInfo(const char* path, int32_t* width, int32_t* height, int64_t* fileLength)
{
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return 1;
    // Null pixels make gifReadStream stop after the header, so nothing is decoded; the palette it
    // needs is read here and dropped.
    uint8_t table[768];
    int32_t result = gifReadStream(f, table, width, height, nullptr);
    fclose(f);
    if (result == kGifOk && fileLength)
        *fileLength = pathfileSize(path);
    return result == kGifOk ? 0 : 2;
}

int32_t gifWriteStream(FILE* stream, const uint8_t* pixels, int32_t width, int32_t height,
                       const uint8_t* palette)
{
    if (!stream)
        return kGifWriteCannotCreate;
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF || (!pixels && width && height))
        return kGifWriteHeader;
    const int32_t colors = 256, b = 8;
    uint8_t header[13 + 3 * 256 + 10 + 1];
    memcpy(header, "GIF87a", 6);
    putWord(header + 6, width);
    putWord(header + 8, height);
    // Gives 0xF7: a colour table follows, and its low bits 7 mean 2 << 7 = 256 entries.
    header[10] = uint8_t(0x80 | (b - 1) << 4 | (b - 1));
    header[11] = 0;
    header[12] = 0;
    uint8_t* table = header + 13;
    for (int32_t j = 0; j < colors; j++) {
        // Without a palette a grey ramp is written. With 256 colours the rounded division gives j
        // itself: 200 becomes 51127 / 255 = 200.
        for (int c = 0; c < 3; c++)
            table[3 * j + c] =
                palette ? palette[3 * j + c] : uint8_t((j * 255 + (colors - 1) / 2) / (colors - 1));
    }
    uint8_t* d = table + 3 * colors;
    d[0] = ',';
    putWord(d + 1, 0);
    putWord(d + 3, 0);
    putWord(d + 5, width);
    putWord(d + 7, height);
    d[9] = 0;
    d[10] = uint8_t(b < 2 ? 2 : b);
    if (fwrite(header, 1, sizeof header, stream) != sizeof header)
        return kGifWriteHeader;
    GifWriter* w = static_cast<GifWriter*>(calloc(1, sizeof(GifWriter)));
    if (!w)
        return kGifWriteNoMemory;
    w->stream = stream;
    encode(w, pixels, size_t(width) * size_t(height), b < 2 ? 2 : b);
    bool failed = w->failed;
    free(w);
    if (failed)
        return kGifWriteData;
    // The zero ends the data sub-blocks and 0x3B is ';', at which readHeader stops looking for an
    // image.
    const uint8_t trailer[2] = {0x00, 0x3B};
    fwrite(trailer, 1, 2, stream);
    fflush(stream);
    return kGifWriteOk;
}

int32_t gifWrite(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                 const uint8_t* palette)
{
    // Tested before the open as well as in gifWriteStream, so that a size the header cannot hold
    // never gets as far as opening the path for writing.
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        return kGifWriteHeader;
    FILE* f = pathfileOpen(path, "wb");
    if (!f)
        return kGifWriteCannotCreate;
    int32_t result = gifWriteStream(f, pixels, width, height, palette);
    // A failing close turns only a success into kGifWriteData; an earlier error is kept.
    if (pathfileClose(f) != 0 && result == kGifWriteOk)
        result = kGifWriteData;
    return result;
}
