// Colour reduction through paged images: median smoothing, palette building, refinement, mapping.
#include "imaging/colorreduce.h"

#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Reduces a 24-bit picture to one palette index per pixel, keeping the working images in temporary
// files with a window of rows in memory. The picture is copied into a paged image, smoothed with a
// median filter, given a palette (built by median cut or by popularity, or supplied by the
// caller), and mapped to the nearest entries. Each pass locks a range of rows, works on it in the
// cache and, where it changed them, flushes before locking the next range. The progress callback
// and the sort channel are file-level variables, so only one reduction may run at a time.
ColorProgress gProgress = nullptr;

// Without a callback the work goes on; a callback that returns 0 makes the calling pass stop and
// fail.
bool report(double fraction)
{
    return !gProgress || gProgress(0, fraction) != 0;
}

// Sets the largest cache of at most rows rows that memory allows, halving; false below one row.
bool chooseCache(PagedImage* image, int32_t rows)
{
    for (int32_t n = rows; n >= 1; n /= 2)
        if (pagedImageSetCache(image, n))
            return true;
    return false;
}

// Rows are stored back to back with no header. The seek also serves as the repositioning that C
// requires between reading and writing one stream, so each transfer must start with it.
bool seekRow(PagedImage* image, int32_t row)
{
    return fseeko(image->file, off_t(row) * image->rowLength, SEEK_SET) == 0;
}

// ---- Median cut over 4-bit cells ----

struct Cell {
    uint8_t c[3]; // r, g, b, 0..15
    int32_t pixels;
    Cell* next;
};

struct Box {
    uint8_t minimum[3];
    uint8_t range[3];
    int64_t pixels;
    int32_t cells;
    Cell* first;
};

constexpr int32_t kCells = 4096;

// An empty box gets minimum and range 0 instead of the 255 and 0 the search starts from.
void measureBox(Box* box)
{
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (Cell* cell = box->first; cell; cell = cell->next)
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], cell->c[k]);
            hi[k] = std::max(hi[k], cell->c[k]);
        }
    for (int k = 0; k < 3; k++) {
        box->minimum[k] = box->cells ? lo[k] : 0;
        box->range[k] = box->cells ? uint8_t(hi[k] - lo[k]) : 0;
    }
}

int32_t gCompareChannel;

bool paletteCompareChannel(const Cell* a, const Cell* b)
{
    return a->c[gCompareChannel] < b->c[gCompareChannel];
}

// Splits boxes until maxBoxes exist or none can be split. 1, or 0 when the index array fails.
int32_t paletteSplitBoxes(Box* boxes, int32_t maxBoxes, int32_t* n)
{
    // Large enough for any box, since a cell belongs to one box at a time.
    Cell** order = static_cast<Cell**>(malloc(kCells * sizeof(Cell*)));
    if (!order)
        return 0;
    while (*n < maxBoxes) {
        int32_t chosen = -1, channel = 0, widest = 0;
        for (int32_t i = 0; i < *n; i++) {
            if (boxes[i].cells < 2) // one cell cannot be divided
                continue;
            for (int k = 0; k < 3; k++)
                if (boxes[i].range[k] > widest) {
                    widest = boxes[i].range[k];
                    chosen = i;
                    channel = k;
                }
        }
        if (chosen < 0)
            break;
        Box& box = boxes[chosen];
        int32_t count = 0;
        for (Cell* cell = box.first; cell; cell = cell->next)
            order[count++] = cell;
        gCompareChannel = channel;
        std::stable_sort(order, order + count, paletteCompareChannel);
        // The lower half always takes the first cell and the loop leaves at least the last one, so
        // neither half is empty. Cells of 3, 2, 4 and 1 pixels have half = 5: the lower half takes
        // 3 + 2, and 4 more would pass 5, so split is 2.
        int64_t half = box.pixels / 2, running = order[0]->pixels;
        int32_t split = 1;
        while (split < count - 1 && running + order[split]->pixels <= half)
            running += order[split++]->pixels;
        // Relinks the cells in sorted order and ends the chain twice, at the last cell before
        // split and at the last cell of all.
        for (int32_t i = 0; i < count; i++)
            order[i]->next = (i + 1 < count && i + 1 != split) ? order[i + 1] : nullptr;
        // The array has room for maxBoxes boxes and never moves, so box stays valid here. The new
        // box must be filled before box.pixels is overwritten.
        Box& added = boxes[(*n)++];
        added = Box{{0, 0, 0}, {0, 0, 0}, box.pixels - running, count - split, order[split]};
        box.pixels = running;
        box.cells = split;
        box.first = order[0];
        measureBox(&box);
        measureBox(&added);
    }
    free(order);
    return 1;
}

// ---- Nearest palette colour ----

struct Nearest {
    int32_t square[511]; // square[d + 255] = d * d
    const uint8_t* palette;
    int32_t count;
    Nearest(const uint8_t* p, int32_t n) : palette(p), count(n)
    {
        for (int32_t d = -255; d <= 255; d++)
            square[d + 255] = d * d;
    }
    int32_t operator()(const uint8_t* px) const
    {
        int32_t best = 0, bestDistance = INT32_MAX;
        for (int32_t i = 0; i < count; i++) {
            const uint8_t* e = palette + 3 * i;
            // Differences of bytes lie in -255..255, and adding 255 turns them into table indices
            // 0..510. The largest sum, 3 x 65025 = 195075, fits easily.
            int32_t d = square[px[0] - e[0] + 255] + square[px[1] - e[1] + 255] + square[px[2] - e[2] + 255];
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
};

// ---- Popularity ----

struct Span {
    int32_t lo[3], hi[3]; // inclusive bounds per channel
};

struct Popular {
    int64_t pixels;
    uint8_t color[3];
    Span bounds;
};

// Bounds of cell j of k over the values lo..hi.
void cellBounds(int32_t lo, int32_t hi, int32_t k, int32_t j, int32_t* from, int32_t* to)
{
    // Exact inverse of the index k * (v - lo) / span used for counting, so the bounds enclose just
    // the values counted in the cell. For lo = 0, hi = 9 and k = 3 the cells are 0..3, 4..6 and
    // 7..9. When span is below k some cells come out with from above to; no pixel falls into
    // those.
    int32_t span = hi - lo + 1;
    *from = lo + (j * span + k - 1) / k;
    *to = lo + ((j + 1) * span + k - 1) / k - 1;
}

} // namespace

// ---- Paged images ----

int32_t pagedImageOpen(PagedImage* image, int32_t type, int32_t width, int32_t height, int32_t paletteCount)
{
    if (!image)
        return 0;
    // Whatever the record held before is forgotten without being released, so the image must not
    // be open already. On failure no file or memory is left behind.
    memset(image, 0, sizeof *image);
    if (type < kPagedPalette || type > kPagedRgb || width < 1 || height < 1 || width > kPagedMaxSide ||
        height > kPagedMaxSide)
        return 0;
    image->type = type;
    image->width = width;
    image->height = height;
    image->bytesPerPixel = type == kPagedRgb ? 3 : 1;
    image->rowLength = int64_t(width) * image->bytesPerPixel;
    if (type == kPagedPalette) {
        image->paletteCount = std::min(std::max(paletteCount, 0), 255);
        // At least one entry is allocated even for a count of 0, so the pointer is not null for an
        // image of palette type.
        image->palette = static_cast<uint8_t*>(calloc(size_t(std::max(image->paletteCount, 1)), 3));
        if (!image->palette)
            return 0;
    }
    image->file = tempfileOpen(image->name, sizeof image->name, "VUV");
    if (!image->file) {
        free(image->palette);
        memset(image, 0, sizeof *image);
        return 0;
    }
    return 1;
}

// Clearing the record at the end makes a second close do nothing, which colorReduceImage relies
// on.
void pagedImageClose(PagedImage* image)
{
    if (!image)
        return;
    if (image->file) {
        fclose(image->file);
        pathfileRemove(image->name);
    }
    free(image->palette);
    free(image->cache);
    memset(image, 0, sizeof *image);
}

// Resizes the window and forgets its contents, so changes that were not flushed are lost. If
// memory runs out, the old cache and its rows stay as they were, which lets callers try again with
// fewer rows. Zero rows frees the cache.
int32_t pagedImageSetCache(PagedImage* image, int32_t rows)
{
    if (!image || rows < 0)
        return 0;
    size_t bytes = size_t(rows) * size_t(image->rowLength);
    if (bytes == 0) {
        free(image->cache);
        image->cache = nullptr;
    } else {
        uint8_t* cache = static_cast<uint8_t*>(realloc(image->cache, bytes));
        if (!cache)
            return 0;
        image->cache = cache;
    }
    image->cacheRows = rows;
    image->cacheHolds = 0;
    image->firstCached = image->cachedCount = 0;
    return 1;
}

// Returns a pointer into the single cache, good until another range is locked or the cache is
// resized. Rows already in the window are not read again. Loading another range replaces the
// window without writing it back, so changed rows must be flushed first.
uint8_t* pagedImageLockRows(PagedImage* image, int32_t first, int32_t n)
{
    // Comparing first with height - n also refuses an n above the height, since the difference is
    // then negative.
    if (!image || !image->file || n < 1 || n > image->cacheRows || first < 0 || first > image->height - n)
        return nullptr;
    if (image->cacheHolds && first >= image->firstCached &&
        first + n <= image->firstCached + image->cachedCount)
        return image->cache + (first - image->firstCached) * image->rowLength;
    if (!seekRow(image, first))
        return nullptr;
    size_t want = size_t(n) * size_t(image->rowLength);
    size_t got = fread(image->cache, 1, want, image->file);
    // A new image has no rows in its file yet, so stopping at the end of the file is accepted and
    // only a read error fails. The part that was not read keeps old cache bytes, so a caller
    // locking unwritten rows must fill them completely.
    if (got < want && !feof(image->file))
        return nullptr;
    clearerr(image->file);
    image->firstCached = first;
    image->cachedCount = n;
    image->cacheHolds = 1;
    return image->cache;
}

// Writes the whole loaded window, even if the last lock asked for only part of it. The window is
// given up whether or not the write succeeds, so the next lock reads from the file again.
int32_t pagedImageFlush(PagedImage* image)
{
    if (!image || !image->file)
        return 0;
    if (!image->cacheHolds)
        return 1;
    image->cacheHolds = 0;
    size_t bytes = size_t(image->cachedCount) * size_t(image->rowLength);
    if (!seekRow(image, image->firstCached) || fwrite(image->cache, 1, bytes, image->file) != bytes)
        return 0;
    return 1;
}

// Goes straight to the file and leaves the cache alone; rows that are also in the window would go
// out of step with it.
int32_t pagedImageWriteRows(PagedImage* image, const uint8_t* const* rows, int32_t first, int32_t n)
{
    if (!image || !image->file || !rows || n < 0 || first < 0 || first > image->height - n)
        return 0;
    if (!seekRow(image, first))
        return 0;
    for (int32_t i = 0; i < n; i++)
        if (fwrite(rows[i], 1, size_t(image->rowLength), image->file) != size_t(image->rowLength))
            return 0;
    return 1;
}

int32_t pagedImageFromRows(PagedImage* image, const uint8_t* rgb, int32_t width, int32_t height)
{
    if (!rgb || !pagedImageOpen(image, kPagedRgb, width, height, 0))
        return 0;
    if (!chooseCache(image, height)) {
        pagedImageClose(image);
        return 0;
    }
    // cacheRows is what chooseCache could get, possibly the full height, in which case one round
    // copies everything.
    for (int32_t first = 0; first < height; first += image->cacheRows) {
        int32_t n = std::min(image->cacheRows, height - first);
        uint8_t* rows = pagedImageLockRows(image, first, n);
        if (!rows) {
            pagedImageClose(image);
            return 0;
        }
        // Fills all n locked rows, which matters because the file is still empty there and the
        // lock loaded nothing useful.
        memcpy(rows, rgb + int64_t(first) * image->rowLength, size_t(n) * size_t(image->rowLength));
        if (!pagedImageFlush(image)) {
            pagedImageClose(image);
            return 0;
        }
    }
    return 1;
}

// ---- Passes ----

void colorMedian3x3(uint8_t* target, const uint8_t* window, int64_t rowLength)
{
    for (int k = 0; k < 3; k++) {
        uint8_t v[9];
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                v[3 * row + col] = window[row * rowLength + 3 * col + k];
        // Only the fifth smallest of the nine values is needed, and nth_element puts it at v[4]
        // without a full sort.
        std::nth_element(v, v + 4, v + 9);
        target[k] = v[4];
    }
}

// Filters into a second paged image and swaps it in at the end, because each output row needs the
// unfiltered rows above and below it. Border pixels are copied as they are. On failure the source
// stays open and the caller still has to close it.
int32_t colorReduceSmooth(PagedImage* source)
{
    if (!source || source->type != kPagedRgb)
        return 0;
    int32_t w = source->width, h = source->height;
    // Without an inner pixel there is nothing to filter, and the image counts as done.
    if (w < 3 || h < 3)
        return 1;
    PagedImage out;
    if (!pagedImageOpen(&out, source->type, w, h, 0))
        return 0;
    // p output rows need p + 2 source rows, so both caches must fit together. For h = 10 it tries
    // 8 with 10, then 4 with 6; in the second case the rounds make rows 1..4 from source rows 0..5
    // and rows 5..8 from 4..9.
    int32_t p = h - 2;
    while (p >= 1 && !(pagedImageSetCache(&out, p) && pagedImageSetCache(source, p + 2)))
        p /= 2;
    bool ok = p >= 1;
    int64_t row = source->rowLength;
    for (int32_t q = 1; ok && q <= h - 2; q += p) {
        int32_t n = std::min(p, h - 1 - q);
        const uint8_t* in = pagedImageLockRows(source, q - 1, n + 2);
        uint8_t* dst = in ? pagedImageLockRows(&out, q, n) : nullptr;
        if (!dst) {
            ok = false;
            break;
        }
        // Row 0 has no row above it and is copied. Writing past the cache is fine here, since the
        // locked output window starts at row 1.
        if (q == 1 && !pagedImageWriteRows(&out, &in, 0, 1)) {
            ok = false;
            break;
        }
        for (int32_t i = 0; ok && i < n; i++) {
            if (!report(double(q + i) / (h - 1) * 0.33)) {
                ok = false;
                break;
            }
            const uint8_t* above = in + i * row;
            uint8_t* o = dst + i * row;
            // The first and last pixel of a row lack a neighbour on one side and keep their source
            // colour.
            memcpy(o, above + row, 3);
            memcpy(o + row - 3, above + row + row - 3, 3);
            for (int32_t x = 1; x < w - 1; x++)
                colorMedian3x3(o + 3 * x, above + 3 * (x - 1), row);
        }
        if (ok && !pagedImageFlush(&out))
            ok = false;
        if (ok && q + n == h - 1) {
            // The source window starts at row q - 1, so row n + 1 of it is q + n, the last row of
            // the picture.
            const uint8_t* last = in + int64_t(n + 1) * row;
            ok = pagedImageWriteRows(&out, &last, h - 1, 1) != 0;
        }
    }
    if (!ok) {
        pagedImageClose(&out);
        return 0;
    }
    // The record is handed over with its file, name and cache, so out must not be closed after
    // this.
    pagedImageClose(source);
    *source = out;
    return 1;
}

// Counts pixels in a cube of 4-bit cells, splits the occupied cells into at most count boxes and
// makes one entry from each. Returns the number of entries, which is lower than count when the
// boxes run out of cells to divide, and 0 on failure.
int32_t paletteMedianCut(PagedImage* image, uint8_t* palette, int32_t count)
{
    if (!image || image->type != kPagedRgb || !palette || count < 1)
        return 0;
    Cell* cells = static_cast<Cell*>(calloc(kCells, sizeof(Cell)));
    Box* boxes = static_cast<Box*>(calloc(size_t(count), sizeof(Box)));
    if (!cells || !boxes || !chooseCache(image, image->height)) {
        free(cells);
        free(boxes);
        return 0;
    }
    for (int32_t i = 0; i < kCells; i++)
        cells[i].c[0] = uint8_t(i >> 8), cells[i].c[1] = uint8_t((i >> 4) & 15),
        cells[i].c[2] = uint8_t(i & 15);
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool ok = true;
    for (int32_t first = 0; ok && first < image->height; first += image->cacheRows) {
        int32_t n = std::min(image->cacheRows, image->height - first);
        const uint8_t* rows = pagedImageLockRows(image, first, n);
        if (!rows) {
            ok = false;
            break;
        }
        for (int64_t i = 0; i < int64_t(n) * image->width; i++) {
            const uint8_t* px = rows + 3 * i;
            // The top four bits of each channel form the index: (200, 100, 50) gives 12, 6, 3 and
            // cell 12 x 256 + 6 x 16 + 3 = 3171.
            cells[(px[0] >> 4) << 8 | (px[1] >> 4) << 4 | px[2] >> 4].pixels++;
            for (int k = 0; k < 3; k++) {
                lo[k] = std::min(lo[k], px[k]);
                hi[k] = std::max(hi[k], px[k]);
            }
        }
    }
    pagedImageSetCache(image, 0);
    int32_t made = 0;
    if (ok) {
        // These ranges are in 8-bit steps, so the first split picks its channel by the true spread
        // of the pixels. Both halves are then measured again in steps of 0..15, so later
        // comparisons between boxes use one unit.
        for (int32_t q = 0; q < count; q++)
            for (int k = 0; k < 3; k++) {
                boxes[q].minimum[k] = lo[k];
                boxes[q].range[k] = uint8_t(hi[k] - lo[k]);
            }
        // Chains the occupied cells in index order; the zeroed next of the last one ends the list.
        Cell** tail = &boxes[0].first;
        for (int32_t i = 0; i < kCells; i++)
            if (cells[i].pixels) {
                *tail = &cells[i];
                tail = &cells[i].next;
                boxes[0].cells++;
            }
        boxes[0].pixels = int64_t(image->width) * image->height;
        made = 1;
        if (!paletteSplitBoxes(boxes, count, &made))
            made = 0;
        for (int32_t q = 0; q < made; q++) {
            if (!boxes[q].cells)
                continue;
            int32_t sum[3] = {0, 0, 0};
            for (Cell* cell = boxes[q].first; cell; cell = cell->next)
                for (int k = 0; k < 3; k++)
                    sum[k] += cell->c[k];
            // The plain mean of the cells, not weighted by pixels, scaled back to 8 bits: cells 3
            // and 4 give 7 / 2 = 3 and the value 48. colorReduceMap later moves well-used entries
            // to the mean of their pixels.
            for (int k = 0; k < 3; k++)
                palette[3 * q + k] = uint8_t(16 * (sum[k] / boxes[q].cells));
        }
    }
    free(cells);
    free(boxes);
    return made;
}

// Divides the picture's colour box into k x k x k cells and lists the fullest ones. While the list
// is short, its fullest cell is taken out and divided 2 x 2 x 2 in a new pass over the picture.
// Returns the number of entries, or 0 on failure.
int32_t palettePopularity(PagedImage* image, uint8_t* palette, int32_t count)
{
    if (!image || image->type != kPagedRgb || !palette || !chooseCache(image, image->height))
        return 0;
    count = std::min(std::max(count, 1), 255);
    // Each step gives more cells than entries wanted, such as 27 cells for up to 16 entries, and 7
    // x 7 x 7 = 343 covers the limit of 255. The histogram is sized for that largest k.
    int32_t k = count <= 4 ? 2 : count <= 16 ? 3 : count <= 32 ? 4 : count <= 64 ? 5 : count <= 128 ? 6 : 7;
    Popular* list = static_cast<Popular*>(calloc(size_t(count), sizeof(Popular)));
    int64_t* histogram = static_cast<int64_t*>(malloc(7 * 7 * 7 * sizeof(int64_t)));
    int32_t entries = 0;
    bool ok = list && histogram;
    // The colour box: the picture's own span, then the cell being refined.
    Span box = {{255, 255, 255}, {0, 0, 0}};
    for (int32_t first = 0; ok && first < image->height; first += image->cacheRows) {
        int32_t n = std::min(image->cacheRows, image->height - first);
        const uint8_t* rows = pagedImageLockRows(image, first, n);
        ok = rows != nullptr;
        for (int64_t i = 0; ok && i < int64_t(n) * image->width; i++)
            for (int c = 0; c < 3; c++) {
                box.lo[c] = std::min(box.lo[c], int32_t(rows[3 * i + c]));
                box.hi[c] = std::max(box.hi[c], int32_t(rows[3 * i + c]));
            }
    }
    while (ok) {
        memset(histogram, 0, 7 * 7 * 7 * sizeof(int64_t));
        for (int32_t first = 0; ok && first < image->height; first += image->cacheRows) {
            int32_t n = std::min(image->cacheRows, image->height - first);
            const uint8_t* rows = pagedImageLockRows(image, first, n);
            ok = rows != nullptr;
            for (int64_t i = 0; ok && i < int64_t(n) * image->width; i++) {
                const uint8_t* px = rows + 3 * i;
                int32_t index = 0;
                bool inside = true;
                for (int c = 0; c < 3 && inside; c++) {
                    inside = px[c] >= box.lo[c] && px[c] <= box.hi[c];
                    // Builds the cell number in base k with the first channel as the highest
                    // digit. Outside the box the value is meaningless, but then inside is false
                    // and it is not used.
                    index = index * k + k * (px[c] - box.lo[c]) / (box.hi[c] - box.lo[c] + 1);
                }
                if (inside)
                    histogram[index]++;
            }
        }
        if (!ok)
            break;
        for (int32_t cell = 0; cell < k * k * k; cell++) {
            int64_t pixels = histogram[cell];
            int32_t at = 0;
            // The list is kept in falling order of pixels, and a new cell goes behind those with
            // an equal count.
            while (at < entries && list[at].pixels >= pixels)
                at++;
            if (pixels == 0 || at >= count)
                continue;
            // Shifts the smaller entries down by one; when the list is full, the last one drops
            // out, so nothing is written beyond count entries.
            memmove(list + at + 1, list + at, sizeof(Popular) * size_t(std::min(entries, count - 1) - at));
            entries = std::min(entries + 1, count);
            Popular& e = list[at];
            e.pixels = pixels;
            int32_t j[3] = {cell / (k * k), (cell / k) % k, cell % k};
            for (int c = 0; c < 3; c++) {
                int32_t span = box.hi[c] - box.lo[c] + 1;
                // The middle of the cell: with lo = 0, a span of 10 and k = 3, cell 1 gives 3 x 10
                // / 6 = 5.
                e.color[c] = uint8_t(std::min(box.lo[c] + (2 * j[c] + 1) * span / (2 * k), 255));
                cellBounds(box.lo[c], box.hi[c], k, j[c], &e.bounds.lo[c], &e.bounds.hi[c]);
            }
        }
        if (entries >= count || entries == 0)
            break;
        const Span& next = list[0].bounds;
        if (next.lo[0] == next.hi[0] && next.lo[1] == next.hi[1] && next.lo[2] == next.hi[2])
            break; // the most populated cell is one colour: nothing left to divide
        // Copied before the memmove, because next refers to the list entry that the move
        // overwrites.
        box = next;
        memmove(list, list + 1, sizeof(Popular) * size_t(entries - 1));
        entries--;
        k = 2;
    }
    pagedImageSetCache(image, 0);
    if (ok)
        for (int32_t i = 0; i < entries; i++)
            memcpy(palette + 3 * i, list[i].color, 3);
    free(list);
    free(histogram);
    return ok ? entries : 0;
}

// Builds the palette if the mode asks for it, refines a built palette once and writes the index of
// each pixel to target. On failure the target may be partly written; both images stay open for the
// caller to close.
int32_t colorReduceMap(PagedImage* source, PagedImage* target, int32_t mode)
{
    if (!source || !target || source->type != kPagedRgb || target->type != kPagedPalette ||
        source->width != target->width || source->height != target->height)
        return 0;
    int32_t w = source->width, h = source->height;
    // Roughly a 400th of the picture: 640 x 480 gives 32 x 480 / 20 = 768 pixels. A width below 20
    // gives 0, so every entry that is used gets refined.
    int64_t threshold = int64_t(w / 20) * h / 20;
    if (mode == 0)
        target->paletteCount = paletteMedianCut(source, target->palette, target->paletteCount);
    else if (mode == 2)
        target->paletteCount = palettePopularity(source, target->palette, target->paletteCount);
    if (target->paletteCount <= 0)
        return 0;
    // Comes after the palette is built, since the builders size the source cache for themselves
    // and free it. Both images get the same number of rows, so one range can be locked in each.
    int32_t rows = h;
    while (rows >= 1 && !(pagedImageSetCache(source, rows) && pagedImageSetCache(target, rows)))
        rows /= 2;
    if (rows < 1)
        return 0;
    Nearest nearest(target->palette, target->paletteCount);
    // A palette supplied by the caller is used as it stands, so mode 1 skips refinement.
    int32_t passes = mode == 1 ? 0 : 1;
    int32_t entries = target->paletteCount;
    for (int32_t pass = 0; pass < passes; pass++) {
        int64_t counts[255] = {};
        double sums[255][3] = {};
        for (int32_t first = 0; first < h; first += rows) {
            int32_t n = std::min(rows, h - first);
            const uint8_t* in = pagedImageLockRows(source, first, n);
            if (!in)
                return 0;
            for (int32_t r = 0; r < n; r++) {
                // Smoothing reports up to 0.33 and refinement goes on from 0.66; building the
                // palette reports nothing in between.
                if (!report(double(pass * h + first + r) / (double(passes) * h) * 0.34 + 0.66))
                    return 0;
                for (int32_t x = 0; x < w; x++) {
                    const uint8_t* px = in + r * source->rowLength + 3 * x;
                    int32_t e = nearest(px);
                    counts[e]++;
                    for (int c = 0; c < 3; c++)
                        sums[e][c] += px[c];
                }
            }
        }
        for (int32_t e = 0; e < entries; e++)
            if (counts[e] > threshold)
                for (int c = 0; c < 3; c++)
                    target->palette[3 * e + c] =
                        uint8_t(std::min(std::trunc(sums[e][c] / counts[e] + 0.5), 255.0));
    }
    for (int32_t first = 0; first < h; first += rows) {
        int32_t n = std::min(rows, h - first);
        const uint8_t* in = pagedImageLockRows(source, first, n);
        uint8_t* out = in ? pagedImageLockRows(target, first, n) : nullptr;
        if (!out)
            return 0;
        // Neither image pads its rows, so one index runs through all n rows of both, three bytes a
        // pixel against one.
        for (int64_t i = 0; i < int64_t(n) * w; i++)
            out[i] = uint8_t(nearest(in + 3 * i));
        if (!pagedImageFlush(target))
            return 0;
    }
    return 1;
}

// On success the first width x height bytes of rgb hold the indices and palette the colours used,
// at most 255 even for a larger count. In mode 1 palette is also the input. On failure, or when
// the callback stops the work, both arrays are left unchanged.
int32_t colorReduceImage(uint8_t* rgb, int32_t width, int32_t height, uint8_t* palette, int32_t count,
                         int32_t mode, ColorProgress progress)
{
    if (!rgb || !palette || count < 1 || mode < 0 || mode > 2)
        return 0;
    gProgress = progress;
    PagedImage source, target;
    int32_t result = 0;
    if (pagedImageFromRows(&source, rgb, width, height)) {
        // target is not initialised until this open succeeds, so it is closed only inside this
        // branch.
        if (colorReduceSmooth(&source) && pagedImageOpen(&target, kPagedPalette, width, height, count)) {
            if (mode == 1)
                memcpy(target.palette, palette, size_t(target.paletteCount) * 3);
            if (colorReduceMap(&source, &target, mode)) {
                // Gives back the source's file and cache before the index buffer is allocated; the
                // close further down then finds an empty record.
                pagedImageClose(&source);
                result = 1;
            }
            if (result) {
                // The indices go to a scratch copy first so that a failing read leaves rgb alone.
                size_t bytes = size_t(width) * size_t(height);
                uint8_t* indices = nullptr;
                // The cache is no longer needed, as the mapping flushed its rows; the indices are
                // read from the file in one piece.
                if (pagedImageSetCache(&target, 0) && seekRow(&target, 0) &&
                    (indices = static_cast<uint8_t*>(malloc(bytes))) &&
                    fread(indices, 1, bytes, target.file) == bytes) {
                    memcpy(palette, target.palette, size_t(target.paletteCount) * 3);
                    memcpy(rgb, indices, bytes);
                } else {
                    result = 0;
                }
                free(indices);
            }
            pagedImageClose(&target);
        }
        pagedImageClose(&source);
    }
    gProgress = nullptr;
    return result;
}
