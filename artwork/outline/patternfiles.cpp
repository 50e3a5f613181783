/*
 * Turns the bytes of two stitch-pattern file kinds into a new BlockPattern or Path. The two
 * path-taking readers share readWhole, which checks the extension, loads the file and hands the
 * bytes to the matching parser. Both parsers measure the tables against the byte count before
 * reading them, gather the values in vectors and create the result object last, so an early
 * refusal has nothing to release.
 */
#include "artwork/outline/patternfiles.h"

#include "engine/records/block.h"
#include "engine/records/fileutil.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"
#include "machine/mbytes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

// Extension of the path's last part (with its dot) equals the wanted one, letter case aside.
bool hasExtension(const char* path, const char* wanted)
{
    if (!path)
        return false;
    // The search for the dot starts after the last separator, so a dot in a folder name does not
    // count: "a.ptn/b" has no extension.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot) != std::strlen(wanted))
        return false;
    // Just the path's letter is raised to upper case, so the wanted text must already be in
    // capitals. The unsigned char cast keeps toupper defined for bytes above 127.
    for (size_t i = 0; dot[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(dot[i])) != wanted[i])
            return false;
    return true;
}

int16_t get16s(const uint8_t* p)
{
    return static_cast<int16_t>(mbytesGet16(p));
}

float getFloat(const uint8_t* p)
{
    // Copying the bits with memcpy reinterprets them as a float without breaking the aliasing
    // rules.
    const uint32_t bits = mbytesGet32(p);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

template <class T, class Parse> T* readWhole(const char* path, const char* extension, Parse parse)
{
    if (!hasExtension(path, extension))
        return nullptr;
    char* buffer = nullptr;
    long size = 0;
    if (fileReadAll(path, &buffer, &size) != 0)
        return nullptr;
    // The buffer is freed right after parsing, so a parser must copy what it keeps and not return
    // pointers into the data.
    T* result = parse(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
    std::free(buffer);
    return result;
}

} // namespace

BlockPattern* ptnParse(const uint8_t* data, size_t size)
{
    // The fixed fields read below end at byte 26, the last being four bytes at offset 22.
    if (!data || size < 26)
        return nullptr;
    const int16_t version = get16s(data);
    if (version != 10 && version != 20)
        return nullptr;
    const uint16_t headerLength = mbytesGet16(data + 2);
    const int16_t scale = get16s(data + 8);
    int64_t rows = get16s(data + 10);
    const int16_t repeat = get16s(data + 12);
    const float last = getFloat(data + 14);
    float spacing = getFloat(data + 18);
    const int64_t points = static_cast<int32_t>(mbytesGet32(data + 22));
    // Version 10 needs its spacing scaled and its row count multiplied out: 4 rows with repeat 3
    // give 2 * 3 * 4 = 24 row records. The product is 64-bit because two 16-bit extremes can reach
    // 2^31.
    if (version == 10) {
        spacing = spacing * static_cast<float>(scale);
        rows = 2 * static_cast<int64_t>(repeat) * rows;
    }
    // The rows' counts and starts are 16-bit: a row count beyond them is outside the format.
    if (rows <= 0 || rows > std::numeric_limits<int16_t>::max() || points < 0)
        return nullptr;
    // Row records of 6 bytes start 128 bytes past the header length, and points of 8 bytes follow
    // them. The 64-bit sum cannot wrap, so the size check holds for the largest counts.
    const uint64_t table = static_cast<uint64_t>(headerLength) + 128;
    const uint64_t needed = table + 6 * static_cast<uint64_t>(rows) + 8 * static_cast<uint64_t>(points);
    if (needed > size)
        return nullptr;
    const uint8_t* records = data + table;
    const uint8_t* pointTable = records + 6 * rows;

    std::vector<int16_t> counts, starts;
    std::vector<float> values;
    counts.reserve(static_cast<size_t>(rows));
    starts.reserve(static_cast<size_t>(rows));
    // Rows come out in reverse file order, each row's values in file order.
    for (int64_t r = rows - 1; r >= 0; --r) {
        const uint8_t* rec = records + 6 * r;
        const int64_t first = get16s(rec + 2);
        const int64_t count = get16s(rec + 4);
        if (first < 0 || count < 0 || first + count > points)
            return nullptr;
        // Rows may share file points, but their copies together may exceed neither the file's
        // point count nor 32767, which also keeps the start indices within 16 bits.
        if (static_cast<int64_t>(values.size()) + count > points ||
            static_cast<int64_t>(values.size()) + count > std::numeric_limits<int16_t>::max())
            return nullptr;
        counts.push_back(static_cast<int16_t>(count));
        // The start is the number of values gathered so far. File rows with 2 and 3 points come
        // out as counts 3, 2 and starts 0, 3.
        starts.push_back(static_cast<int16_t>(values.size()));
        for (int64_t k = 0; k < count; ++k)
            values.push_back(getFloat(pointTable + 8 * (first + k)));
    }

    BlockPattern* pattern = blockPatternNew();
    if (!pattern)
        return nullptr;
    const size_t n = static_cast<size_t>(rows);
    pattern->rowPoints = static_cast<int16_t*>(std::malloc(n * sizeof(int16_t)));
    pattern->rowStart = static_cast<int16_t*>(std::malloc(n * sizeof(int16_t)));
    // At least one float is requested, since malloc of zero bytes may return null and would look
    // like a failure.
    pattern->needleX = static_cast<float*>(std::malloc((values.empty() ? 1 : values.size()) * sizeof(float)));
    if (!pattern->rowPoints || !pattern->rowStart || !pattern->needleX) {
        blockPatternFree(pattern);
        return nullptr;
    }
    std::memcpy(pattern->rowPoints, counts.data(), n * sizeof(int16_t));
    std::memcpy(pattern->rowStart, starts.data(), n * sizeof(int16_t));
    if (!values.empty())
        std::memcpy(pattern->needleX, values.data(), values.size() * sizeof(float));
    pattern->width = spacing;
    pattern->rowCount = static_cast<int16_t>(rows);
    pattern->rowPitch = last;
    return pattern;
}

BlockPattern* ptnRead(const char* path)
{
    return readWhole<BlockPattern>(path, ".PTN", ptnParse);
}

Path* spaParse(const uint8_t* data, size_t size)
{
    if (!data || size < 12 || get16s(data) != 10)
        return nullptr;
    const int16_t runs = get16s(data + 2);
    // First pass: every run must lie within the file; the total is summed in 64 bits.
    uint64_t total = 0;
    size_t at = 12;
    // The offset stays within the size, so the subtraction cannot wrap, and dividing the remainder
    // by 8 avoids overflow in n * 8. A zero or negative run count skips the loop and leaves the
    // total 0, which is refused below.
    for (int r = 0; r < runs; ++r) {
        if (size - at < 4)
            return nullptr;
        const uint64_t n = mbytesGet32(data + at);
        at += 4;
        if (n > (size - at) / 8)
            return nullptr;
        at += static_cast<size_t>(n) * 8;
        total += n;
    }
    if (total == 0 || total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    std::vector<PointF> points;
    points.reserve(static_cast<size_t>(total));
    at = 12;
    // This walk repeats the first without bounds checks and relies on it having passed. The runs
    // are joined end to end into one point list.
    for (int r = 0; r < runs; ++r) {
        const uint32_t n = mbytesGet32(data + at);
        at += 4;
        for (uint32_t k = 0; k < n; ++k, at += 8)
            points.push_back(PointF{getFloat(data + at), getFloat(data + at + 4)});
    }
    Path* path = pathFromPointsF(points.data(), static_cast<int32_t>(points.size()), 1004, 0);
    if (!path)
        return nullptr;
    EngRect box = rectEmpty();
    rectOfPath(&box, path);
    // Halving drops a fraction toward zero: top 10 and bottom 15 give 12.
    const int32_t cy = static_cast<int32_t>((static_cast<int64_t>(box.top) + box.bottom) / 2);
    pathMirror(path, 0.0f, static_cast<float>(cy), 1.0f);
    return path;
}

Path* spaRead(const char* path)
{
    return readWhole<Path>(path, ".SPA", spaParse);
}
