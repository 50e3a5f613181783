// BMP files: reading, writing, checking in memory, packed DIBs from files and row repacking.
#include "imaging/bmp.h"

#include "imaging/dib.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int64_t kFileAndInfo = sizeof(DibFileHeader) + sizeof(DibInfoHeader); // 54

// Where the parts of a BMP file lie, checked against the file's length.
struct BmpLayout {
    DibInfoHeader info;
    int32_t width;
    int32_t rows;    // |height|
    bool topDown;    // negative height
    int64_t fileRow; // padded row bytes in the file
    // Zero for 24 bits; otherwise it can be smaller than the depth's full table.
    int32_t entries; // colour-table entries read
    int64_t tableOffset;
    int64_t pixelOffset;
};

// Checks the 54 header bytes of a file of length bytes; a bmpLoad result.
int32_t parseLayout(const uint8_t* head, int64_t length, BmpLayout* out)
{
    DibFileHeader file;
    // The headers are copied out rather than read through a cast pointer, because the bytes need
    // not be aligned for them.
    memcpy(&file, head, sizeof file);
    memcpy(&out->info, head + sizeof file, sizeof out->info);
    const DibInfoHeader& info = out->info;
    if (file.type != kDibFileType || info.size < sizeof(DibInfoHeader) || info.compression != 0)
        return kBmpNotBmp;
    // INT32_MIN has no positive counterpart in 32 bits, so it must go before the height is negated
    // below.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN)
        return kBmpBadHeader;
    int32_t bits = info.bitCount;
    // The width is known to be positive here, so zero can only mean an unsupported depth.
    if (bmpRowBytes(info.width, bits) == 0)
        return kBmpBadDepth;
    out->width = info.width;
    out->topDown = info.height < 0;
    out->rows = info.height < 0 ? -info.height : info.height;
    out->fileRow = dibRowBytes(info.width, bits);
    if (dibImageBytes(info.width, bits, out->rows) < 0)
        return kBmpBadHeader;
    int64_t table = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // This bounds the entries to 256 at most, which bmpLoad's fixed table buffer and its palette
    // block rely on.
    if (bits <= 8 && info.clrUsed > table)
        return kBmpBadTable;
    // A 4-bit file with 5 colours used has 5 entries read, with 0 used all 16. One bit keeps its 2
    // entries whatever the count says, and 24 bits keeps none.
    if (bits > 1 && bits <= 8 && info.clrUsed != 0)
        table = info.clrUsed;
    out->entries = int32_t(table);
    // The table follows the header's stated size, not the 40 bytes known here: with a 124-byte
    // header it starts at 138.
    out->tableOffset = int64_t(sizeof(DibFileHeader)) + info.size;
    out->pixelOffset = file.offBits;
    if (out->tableOffset + 4 * table > length)
        return kBmpBadTable;
    // The sum is made in 64 bits, so a huge pixel offset cannot wrap round and pass. The last row
    // must be present with its padding.
    if (out->pixelOffset + out->fileRow * out->rows > length)
        return kBmpBadRows;
    return kBmpOk;
}

// RGB triples from 4-byte table entries (blue, green, red, reserved).
void tableToRgb(uint8_t* rgb, const uint8_t* table, int32_t entries)
{
    for (int32_t i = 0; i < entries; i++) {
        rgb[3 * i] = table[4 * i + 2];
        rgb[3 * i + 1] = table[4 * i + 1];
        rgb[3 * i + 2] = table[4 * i];
    }
}

// Leaves the stream at its start, which the callers need: they read the header right afterwards
// without seeking.
int64_t streamLength(FILE* f)
{
    if (fseek(f, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(f);
    if (length < 0 || fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// A short read counts as failure. The offsets passed in were checked by parseLayout against a
// length that came from ftell, so they fit a long.
bool readAt(FILE* f, int64_t offset, void* out, size_t n)
{
    return fseek(f, long(offset), SEEK_SET) == 0 && fread(out, 1, n, f) == n;
}

} // namespace

int64_t bmpRowBytes(int32_t width, int32_t bits)
{
    // Widening to 64 bits before adding or multiplying keeps large widths from overflowing. A row
    // of 10 pixels takes 2, 5, 10 or 30 bytes at 1, 4, 8 or 24 bits.
    if (width < 0)
        return 0;
    switch (bits) {
    case 1:
        return (int64_t(width) + 7) / 8;
    case 4:
        return (int64_t(width) + 1) / 2;
    case 8:
        return width;
    case 24:
        return int64_t(width) * 3;
    default:
        return 0;
    }
}

int64_t bmpAlignedRowBytes(int32_t width, int32_t bits, int32_t align)
{
    int64_t bytes = bmpRowBytes(width, bits);
    // Adding align - 1 and clearing the low bits rounds up: 5 pixels of 24 bits are 15 bytes, 16
    // with either code; 5 pixels of 8 bits become 6 or 8.
    if (align == 2)
        return (bytes + 1) & ~int64_t(1);
    if (align == 4)
        return (bytes + 3) & ~int64_t(3);
    return bytes;
}

// Looser than bmpLoad: depth, size, table and rows are not checked, and the height keeps its
// stored sign, negative for top row first.
int32_t bmpReadInfo(const char* path, int32_t* width, int32_t* height, int32_t* bits, int64_t* fileLength)
{
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return 1;
    uint8_t head[kFileAndInfo];
    int64_t length = streamLength(f);
    bool read = length >= 0 && fread(head, 1, sizeof head, f) == sizeof head;
    fclose(f);
    if (!read)
        return 2;
    DibFileHeader file;
    DibInfoHeader info;
    memcpy(&file, head, sizeof file);
    memcpy(&info, head + sizeof file, sizeof info);
    if (file.type != kDibFileType || info.compression != 0)
        return 3;
    if (width)
        *width = info.width;
    if (height)
        *height = info.height;
    if (bits)
        *bits = info.bitCount;
    if (fileLength)
        *fileLength = length;
    return 0;
}

int32_t bmpLoad(const char* path, int32_t align, uint8_t** rows, int32_t* width, int32_t* height,
                int32_t* bits, uint8_t** palette)
{
    // Cleared before anything can fail, so the caller never finds stale pointers after an error.
    if (rows)
        *rows = nullptr;
    if (palette)
        *palette = nullptr;
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return kBmpCannotOpen;
    uint8_t head[kFileAndInfo];
    int64_t length = streamLength(f);
    if (length < 0 || fread(head, 1, sizeof head, f) != sizeof head) {
        fclose(f);
        return kBmpBadHeader;
    }
    BmpLayout layout;
    int32_t result = parseLayout(head, length, &layout);
    if (result == kBmpOk) {
        // Given back as soon as the header passes, so they are set even when reading the table or
        // rows fails later. The height is the row count, always positive.
        if (width)
            *width = layout.width;
        if (height)
            *height = layout.rows;
        if (bits)
            *bits = layout.info.bitCount;
    }
    if (result != kBmpOk || !rows) {
        fclose(f);
        return result;
    }
    int32_t depth = layout.info.bitCount;
    // Three row lengths are in play: for 5 pixels of 8 bits with alignment 2, the result's row is
    // 6 bytes, the pixels fill 5 and the file's row is 8.
    int64_t outRow = bmpAlignedRowBytes(layout.width, depth, align);
    int64_t rawRow = bmpRowBytes(layout.width, depth);
    // Zeroed because only the pixel bytes of each row are copied in; the padding stays 0.
    uint8_t* out = static_cast<uint8_t*>(calloc(size_t(outRow * layout.rows), 1));
    uint8_t* rgb = nullptr;
    uint8_t* fileRows = nullptr;
    // Sized for the full table of the depth, not for the entries read; colours the file does not
    // list stay black.
    int32_t paletteBytes = depth == 1 ? 6 : depth == 4 ? 48 : depth == 8 ? 768 : 0;
    if (!out)
        result = kBmpNoRows;
    else if (paletteBytes && !(rgb = static_cast<uint8_t*>(calloc(size_t(paletteBytes), 1))))
        result = kBmpNoPalette;
    else if (!(fileRows = static_cast<uint8_t*>(malloc(size_t(layout.fileRow * layout.rows)))))
        result = kBmpNoFileRows;
    // Entries are non-zero only for depths of 8 bits or less, the same ones that had rgb allocated
    // above.
    if (result == kBmpOk && layout.entries) {
        uint8_t table[256 * 4];
        if (readAt(f, layout.tableOffset, table, size_t(4 * layout.entries)))
            tableToRgb(rgb, table, layout.entries);
        else
            result = kBmpBadTable;
    }
    if (result == kBmpOk && !readAt(f, layout.pixelOffset, fileRows, size_t(layout.fileRow * layout.rows)))
        result = kBmpBadRows;
    fclose(f);
    if (result == kBmpOk) {
        for (int32_t r = 0; r < layout.rows; r++) {
            // For 3 rows stored bottom first, result row 0 comes from file row 2.
            int32_t from = layout.topDown ? r : layout.rows - 1 - r;
            memcpy(out + r * outRow, fileRows + from * layout.fileRow, size_t(rawRow));
        }
        *rows = out;
        if (palette)
            *palette = rgb;
        else
            free(rgb);
        // The blocks now belong to the caller, or rgb is already freed; nulling both turns the
        // shared frees below into no-ops.
        out = rgb = nullptr;
    }
    free(fileRows);
    free(out);
    free(rgb);
    return result;
}

// The table and pixel pointers point into image itself, so they last only as long as it does and
// must not be freed.
int32_t bmpParseMemory(const uint8_t* image, size_t size, int32_t* width, int32_t* rowBytes, int32_t* height,
                       int32_t* bits, const uint8_t** table, const uint8_t** pixels)
{
    if (!image || size < size_t(kFileAndInfo))
        return 3;
    BmpLayout layout;
    int32_t result = parseLayout(image, int64_t(size), &layout);
    // Depth keeps a code of its own; every other layout failure becomes 3.
    if (result == kBmpBadDepth)
        return 9;
    if (result != kBmpOk)
        return 3;
    if (width)
        *width = layout.width;
    if (rowBytes)
        *rowBytes = int32_t(layout.fileRow);
    if (height)
        *height = layout.info.height;
    if (bits)
        *bits = layout.info.bitCount;
    if (table)
        *table = layout.info.bitCount == 24 ? nullptr : image + layout.tableOffset;
    if (pixels)
        *pixels = image + layout.pixelOffset;
    return 0;
}

int32_t bmpSave8(const char* path, int32_t align, const uint8_t* rows, int32_t width, int32_t height,
                 int32_t bits, const uint8_t* palette)
{
    if (bits != 8 || !rows || width < 1 || height < 1)
        return -1;
    int64_t row = dibRowBytes(width, 8);
    int64_t inRow = bmpAlignedRowBytes(width, 8, align);
    // 1078 is 14 + 40 + 1024, the two headers and the table. The test keeps the whole file size
    // within INT32_MAX, so the 32-bit header fields hold it.
    if (row * height > INT32_MAX - 1078)
        return -1;
    // Taken before the file is created, so running out of memory leaves no empty file. Its zeroes
    // past width become the row padding, since the copies below never reach them.
    uint8_t* buffer = static_cast<uint8_t*>(calloc(size_t(row), 1));
    if (!buffer)
        return 1;
    FILE* f = pathfileOpen(path, "wb");
    if (!f) {
        free(buffer);
        return 2;
    }
    DibFileHeader file = {kDibFileType, uint32_t(height * row + 1078), 0, 0, 1078};
    DibInfoHeader info = {40, width, height, 1, 8, 0, uint32_t(height * row), 0, 0, 0, 0};
    uint8_t table[1024] = {};
    // Without a palette the loop does not run and the file gets an all-black table.
    for (int i = 0; i < 256 && palette; i++) {
        table[4 * i] = palette[3 * i + 2];
        table[4 * i + 1] = palette[3 * i + 1];
        table[4 * i + 2] = palette[3 * i];
    }
    int32_t result = 0;
    if (fwrite(&file, sizeof file, 1, f) != 1 || fwrite(&info, sizeof info, 1, f) != 1 ||
        fwrite(table, sizeof table, 1, f) != 1)
        result = 3;
    for (int32_t r = height - 1; result == 0 && r >= 0; r--) {
        memcpy(buffer, rows + r * inRow, size_t(width));
        if (fwrite(buffer, size_t(row), 1, f) != 1)
            result = 4;
    }
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a row failure
    // unless an earlier error is already set.
    if (pathfileClose(f) != 0 && result == 0)
        result = 4;
    free(buffer);
    return result;
}

// The stream stays open on all paths; closing it is the caller's job.
uint8_t* bmpReadPacked(FILE* stream, size_t* size)
{
    if (size)
        *size = 0;
    if (!stream)
        return nullptr;
    int64_t length = streamLength(stream);
    uint8_t head[kFileAndInfo];
    if (length < kFileAndInfo || fread(head, 1, sizeof head, stream) != sizeof head)
        return nullptr;
    BmpLayout layout;
    if (parseLayout(head, length, &layout) != kBmpOk)
        return nullptr;
    int64_t table = 4 * int64_t(layout.entries);
    int64_t rowsSize = layout.fileRow * layout.rows;
    int64_t total = int64_t(sizeof(DibInfoHeader)) + table + rowsSize;
    uint8_t* block = static_cast<uint8_t*>(malloc(size_t(total)));
    if (!block)
        return nullptr;
    DibInfoHeader info = layout.info;
    // The header is cut to its first 40 bytes, so the table follows directly at offset 40 even
    // when the file had a 108 or 124-byte header.
    info.size = sizeof(DibInfoHeader);
    // The count must agree with the table copied: 1 bit with one colour used becomes 2, and 24
    // bits becomes 0 because no table is copied. Zero stands for the depth's full table.
    info.clrUsed = info.bitCount <= 8 && info.clrUsed != 0 ? uint32_t(layout.entries) : 0;
    info.sizeImage = uint32_t(rowsSize);
    memcpy(block, &info, sizeof info);
    if ((table && !readAt(stream, layout.tableOffset, block + sizeof info, size_t(table))) ||
        !readAt(stream, layout.pixelOffset, block + sizeof info + table, size_t(rowsSize))) {
        free(block);
        return nullptr;
    }
    if (size)
        *size = size_t(total);
    return block;
}

int32_t dibWriteBmp(FILE* stream, const uint8_t* dib, size_t size)
{
    if (!stream || dibCheckPacked(dib, size) != kDibPackedOk)
        return -3;
    uint32_t headerSize;
    memcpy(&headerSize, dib, sizeof headerSize);
    int64_t table = dibColorTableSize(dib);
    // The first header bytes as written: an info header gets the image size of its rows.
    uint8_t first[sizeof(DibInfoHeader)];
    // Only the part that may be changed is copied to first; a longer header's remaining bytes go
    // out unchanged with the rest.
    size_t firstBytes = headerSize == sizeof(DibCoreHeader) ? sizeof(DibCoreHeader) : sizeof(DibInfoHeader);
    memcpy(first, dib, firstBytes);
    int64_t image;
    // A core header has no image size field, so the size is worked out from its dimensions.
    if (headerSize == sizeof(DibCoreHeader)) {
        DibCoreHeader core;
        memcpy(&core, dib, sizeof core);
        image = dibImageBytes(core.width, core.bitCount, core.height);
    } else {
        DibInfoHeader info;
        memcpy(&info, dib, sizeof info);
        // An uncompressed DIB may carry 0 here, so the size is recomputed; for a compressed one
        // the stated size is the only source.
        if (info.compression == 0)
            info.sizeImage = uint32_t(dibImageBytes(info.width, info.bitCount, info.height));
        image = info.sizeImage;
        memcpy(first, &info, sizeof info);
    }
    DibFileHeader file = {kDibFileType, uint32_t(14 + headerSize + table + image), 0, 0,
                          uint32_t(14 + headerSize + table)};
    // With a 124-byte header these are its last 84 bytes, then the table and the rows.
    size_t rest = size_t(headerSize - firstBytes + table + image);
    bool ok = fwrite(&file, sizeof file, 1, stream) == 1 && fwrite(first, firstBytes, 1, stream) == 1 &&
              (rest == 0 || fwrite(dib + firstBytes, rest, 1, stream) == 1);
    // Flushing brings a delayed write error out here, while it can still be reported as -4.
    return ok && fflush(stream) == 0 ? 0 : -4;
}

uint8_t* rowsRepack(int32_t align, const uint8_t* rows, int32_t width, int32_t height, int32_t bits)
{
    int64_t raw = bmpRowBytes(width, bits);
    int64_t out = bmpAlignedRowBytes(width, bits, align);
    // Widened before negating, so that INT32_MIN works too.
    int64_t count = height < 0 ? -int64_t(height) : height;
    // Dividing the limit avoids an overflowing product; the test for a zero count stands before it
    // and guards the division.
    if (!rows || width < 1 || count == 0 || raw == 0 || out > INT32_MAX / count)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(calloc(size_t(out * count), 1));
    if (!block)
        return nullptr;
    // Rows without padding lie back to back, so one copy does. A negative height must take the
    // loop, which reverses the order.
    if (raw == out && height > 0) {
        memcpy(block, rows, size_t(raw * count));
        return block;
    }
    for (int64_t r = 0; r < count; r++) {
        int64_t from = height < 0 ? count - 1 - r : r;
        memcpy(block + r * out, rows + from * raw, size_t(raw));
    }
    return block;
}

uint8_t* rowsRepackIfNeeded(int32_t align, uint8_t* rows, int32_t width, int32_t height, int32_t bits)
{
    // The test against 0 matters: for an unsupported depth both lengths are 0 and would compare
    // equal. Null rows fall through to rowsRepack, which returns null.
    if (rows && height > 0 && width >= 1 && bmpRowBytes(width, bits) != 0 &&
        bmpRowBytes(width, bits) == bmpAlignedRowBytes(width, bits, align))
        return rows;
    return rowsRepack(align, rows, width, height, bits);
}
