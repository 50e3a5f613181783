// Motif files.
#include "files/motiffile.h"

#include "elements/dudlist.h"
#include "elements/ply.h"
#include "engine/records/fileutil.h"
#include "files/crc.h"
#include "machine/mbytes.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

const float kSizeMax = 9999.0f;
const float kSizeMin = 0.2f;
const uint64_t kRecordMin = 67; // a record of one point: 58 + 9

uint32_t byteSum(const uint8_t* data, uint64_t length)
{
    uint32_t sum = 0;
    for (uint64_t i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}

// A size clamped to 0.2..9999; NaN as 0.2.
float clampSize(float value)
{
    // The explicit test is needed because NaN compares false both ways and would otherwise be
    // returned as it is.
    if (std::isnan(value) || value < kSizeMin)
        return kSizeMin;
    return value > kSizeMax ? kSizeMax : value;
}

// A coordinate clamped to 0..limit; NaN as 0.
double clampCoord(float value, float limit)
{
    if (std::isnan(value) || value < 0)
        return 0;
    return value > limit ? limit : value;
}

} // namespace

// Every output is cleared first and filled only on success, so a result of -1 leaves zero sizes,
// zero colours and a null list. Without a list pointer the line records are not parsed.
int motifReadBytes(const uint8_t* data, size_t size, float* width, float* height, uint8_t* colours,
                   int capacity, CDudList** list)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (list)
        *list = nullptr;
    capacity = colours ? std::clamp(capacity, 0, 256) : 0;
    if (capacity > 0)
        std::memset(colours, 0, static_cast<size_t>(capacity) * 3);
    if (!data || size < 122)
        return -1;
    const uint64_t n = mbytesGet32(data + 14), m = mbytesGet32(data + 18);
    if (mbytesGet16(data) != kMotifMagic || mbytesGet32(data + 2) != 121 || n < 1 || n > 256 || n > m ||
        m > kMotifMaxLines)
        return -1;
    const uint64_t first = mbytesGet32(data + 26), total = mbytesGet32(data + 30);
    const uint64_t tableEnd = kMotifHeaderSize + 3 * n;
    // The sizes are checked before any checksum runs over the bytes they name.
    if (total < kRecordMin * m || first < tableEnd || first + total > size)
        return -1;
    // A stored kind below 256 counts as 256, the kind with plain byte sums; higher kinds carry one
    // CRC.
    const uint32_t kind = std::max<uint32_t>(mbytesGet32(data + 78), 256);
    const bool sums = kind == 256;
    // The checksum was taken with its own field zero, so that field is cleared in a copy. The byte
    // sum covers only the header and colour table, as each line has its own sum; the CRC covers
    // everything up to the last record byte.
    std::vector<uint8_t> copy(data, data + first + total);
    mbytesPut32(&copy[22], 0);
    const uint32_t check = sums ? byteSum(copy.data(), tableEnd) : crcOfBuffer(copy.data(), copy.size());
    if (check != mbytesGet32(data + 22))
        return -1;
    const float w = clampSize(mbytesGetFloat(data + 6)), h = clampSize(mbytesGetFloat(data + 10));
    const uint8_t* table = data + kMotifHeaderSize;
    if (list) {
        CDudList* lines = new CDudList;
        uint64_t at = first;
        while (at < size && size - at > kRecordMin) {
            const uint8_t* r = data + at;
            if (mbytesGet16(r) != kMotifLineMagic)
                break;
            // An index past the colour table takes the last entry: with 3 colours, 7 becomes 2.
            const uint64_t colour = std::min<uint64_t>(mbytesGet32(r + 2), n - 1);
            const uint64_t k = mbytesGet32(r + 6), length = mbytesGet32(r + 10);
            // Three points need at least 9 * 2 + 67 = 85 bytes; a longer record is accepted and
            // its surplus skipped. A record that fails here ends the walk, because its length
            // cannot lead to the next one, and the lines already read are kept.
            if (k < 1 || k > kMotifMaxPoints || length < 9 * (k - 1) + kRecordMin || length > size - at)
                break;
            if (sums) {
                const uint32_t stored = mbytesGet32(r + 14);
                // The stored sum does not count its own 4 bytes. A mismatch drops this line alone,
                // as its length has been checked and still leads to the next.
                if (byteSum(r, length) - byteSum(r + 14, 4) != stored) {
                    at += length;
                    continue;
                }
            }
            CPointD* knots = new CPointD[k];
            for (uint64_t i = 0; i < k; ++i) {
                // Each point takes 9 bytes, two floats and one byte that is not read.
                const uint8_t* p = r + kMotifLineHead + 9 * i;
                knots[i] = CPointD(clampCoord(mbytesGetFloat(p), w), clampCoord(mbytesGetFloat(p + 4), h));
            }
            CPly* line = new CPly(knots, static_cast<int>(k));
            line->SetColor(static_cast<UINT>(colour));
            lines->AddTail(line);
            at += length;
        }
        if (lines->IsEmpty()) {
            delete lines;
            return -1;
        }
        *list = lines;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (capacity > 0)
        std::memcpy(colours, table, 3 * std::min<uint64_t>(static_cast<uint64_t>(capacity), n));
    return 0;
}

int motifReadFile(const char* path, float* width, float* height, uint8_t* colours, int capacity,
                  CDudList** list)
{
    std::vector<uint8_t> bytes;
    // A file that cannot be opened leaves the bytes empty; motifReadBytes then clears the outputs
    // and returns -1.
    FILE* file = path && path[0] ? pathfileOpen(path, "rb") : nullptr;
    if (file) {
        bytes.resize(kMotifReadMax);
        bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
        fclose(file);
    }
    return motifReadBytes(bytes.data(), bytes.size(), width, height, colours, capacity, list);
}

bool motifBuildBytes(CDudList* list, const uint8_t* colours, int count, std::vector<uint8_t>* out)
{
    count = colours ? std::clamp(count, 0, 256) : 0;
    if (!list || list->IsEmpty())
        return false;
    struct Line {
        unsigned colour;
        // Borrowed from the elements, so the list must stay unchanged until the bytes are built.
        const CPointD* knots;
        int count;
    };
    std::vector<Line> lines;
    for (POSITION pos = list->GetHeadPosition(); pos && lines.size() < kMotifMaxLines;) {
        CObject* item = list->GetNext(pos);
        if (!item || !item->IsKindOf(RUNTIME_CLASS(CPly)))
            continue;
        CPly* ply = static_cast<CPly*>(item);
        const int k = ply->GetKnotCount();
        if (!ply->GetKnotArray() || k < 2 || k > kMotifMaxPoints)
            continue;
        lines.push_back(Line{std::min(ply->GetColor(), 255u), ply->GetKnotArray(), k});
    }
    if (lines.empty())
        return false;
    double minX = lines[0].knots[0].x, maxX = minX, minY = lines[0].knots[0].y, maxY = minY;
    bool used[256] = {};
    uint64_t recordBytes = 0;
    for (const Line& l : lines) {
        used[l.colour] = true;
        recordBytes += kMotifLineHead + 9 * static_cast<uint64_t>(l.count);
        for (int i = 0; i < l.count; ++i) {
            minX = std::min(minX, l.knots[i].x);
            maxX = std::max(maxX, l.knots[i].x);
            minY = std::min(minY, l.knots[i].y);
            maxY = std::max(maxY, l.knots[i].y);
        }
    }
    // Only colours in use get a table entry, and lines store its position: with colours 2 and 7 in
    // use, a line of colour 7 stores 1.
    int position[256];
    std::vector<unsigned> table;
    for (unsigned c = 0; c < 256; ++c)
        if (used[c]) {
            position[c] = static_cast<int>(table.size());
            table.push_back(c);
        }
    const uint64_t first = kMotifHeaderSize + 3 * table.size();
    // Zero filling matters: fields not written below, and the checksum until the end, must be 0
    // when the CRC is taken.
    out->assign(first + recordBytes, 0);
    uint8_t* b = out->data();
    mbytesPut16(b, kMotifMagic);
    mbytesPut32(b + 2, 121);
    // Sizes are the extent of the knots, which are stored relative to the lowest x and y: x from
    // 10 to 35 gives width 25 and knots from 0 to 25.
    mbytesPutFloat(b + 6, static_cast<float>(maxX - minX));
    mbytesPutFloat(b + 10, static_cast<float>(maxY - minY));
    mbytesPut32(b + 14, static_cast<int64_t>(table.size()));
    mbytesPut32(b + 18, static_cast<int64_t>(lines.size()));
    mbytesPut32(b + 26, static_cast<int64_t>(first));
    mbytesPut32(b + 30, static_cast<int64_t>(recordBytes));
    mbytesPut32(b + 78, kMotifKindCrc);
    for (size_t i = 0; i < table.size(); ++i) {
        uint8_t* e = b + kMotifHeaderSize + 3 * i;
        // A colour with no entry in the caller's palette is written as 255, 0, 0.
        if (table[i] < static_cast<unsigned>(count))
            std::memcpy(e, colours + 3 * table[i], 3);
        else
            e[0] = 255;
    }
    uint8_t* r = b + first;
    for (const Line& l : lines) {
        mbytesPut16(r, kMotifLineMagic);
        mbytesPut32(r + 2, position[l.colour]);
        mbytesPut32(r + 6, l.count);
        mbytesPut32(r + 10, kMotifLineHead + 9 * l.count);
        for (int i = 0; i < l.count; ++i) {
            mbytesPutFloat(r + kMotifLineHead + 9 * i, static_cast<float>(l.knots[i].x - minX));
            mbytesPutFloat(r + kMotifLineHead + 9 * i + 4, static_cast<float>(l.knots[i].y - minY));
        }
        r += kMotifLineHead + 9 * l.count;
    }
    // This must stay the last write, since the CRC covers the finished bytes with this field still
    // 0.
    mbytesPut32(b + 22, crcOfBuffer(b, out->size()));
    return true;
}

int motifWriteFile(const char* path, CDudList* list, const uint8_t* colours, int count)
{
    std::vector<uint8_t> bytes;
    // The bytes are complete before the path is touched, so a list without usable lines creates no
    // file.
    if (!path || !path[0] || !motifBuildBytes(list, colours, count, &bytes))
        return -1;
    return fileWriteAll(path, bytes.data(), static_cast<long>(bytes.size())) == 0 ? 0 : -1;
}
