/*
 * Loads a TrueType font into one heap-allocated TtfFont and answers questions about it: glyph
 * index for a character code, widths, font-wide metrics and native-format outlines. ttfOpen reads
 * the table directory, then names, metrics, character map and glyph locations; glyph data stays on
 * disk and is read from the open file when widths or outlines are asked for. Lookups go from code
 * to glyph index, through loca to a place in 'glyf', and from there to the bytes. Table contents
 * are big-endian and are decoded on use, except loca, which is converted on loading. A font that
 * cannot be parsed is reported to the remover callback, so that must be set before ttfOpen to have
 * effect.
 */
#include "artwork/ttfreader.h"

#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Shared by all fonts; null means that a font that fails to load is simply closed.
static TtfFontRemover fontRemover = nullptr;

void ttfSetFontRemover(TtfFontRemover remover)
{
    fontRemover = remover;
}

// ---- Big-endian values ----

static uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

static int16_t be16s(const uint8_t* p)
{
    return static_cast<int16_t>(be16(p));
}

static uint32_t be32(const uint8_t* p)
{
    // Each byte is widened before its shift, because a plain byte promotes to int and a top byte
    // of 0x80 or more shifted by 24 would not fit there.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A block of bytes read from the file, with bounded access: reads outside it give false.
struct Bytes {
    std::vector<uint8_t> data;

    // Comparing n with the bytes left, instead of at + n with the size, keeps a huge offset or
    // length from wrapping round and passing. The first test must come first, or the subtraction
    // could wrap.
    bool has(uint64_t at, uint64_t n) const { return at <= data.size() && n <= data.size() - at; }
    bool u16(uint64_t at, uint16_t* v) const
    {
        if (!has(at, 2))
            return false;
        *v = be16(&data[at]);
        return true;
    }
    bool u32(uint64_t at, uint32_t* v) const
    {
        if (!has(at, 4))
            return false;
        *v = be32(&data[at]);
        return true;
    }
};

// Reads n bytes at a file offset; false when they are not all in the file.
static bool readAt(TtfFont* font, uint64_t offset, uint64_t n, void* out)
{
    // The same non-wrapping form as in Bytes::has. It relies on fileBytes not being negative,
    // which ttfOpen ensures before any table is read.
    if (static_cast<int64_t>(offset) < 0 || offset > static_cast<uint64_t>(font->fileBytes) ||
        n > static_cast<uint64_t>(font->fileBytes) - offset)
        return false;
    // An empty read succeeds without touching the file; the target may then be the null data
    // pointer of an empty vector.
    if (n == 0)
        return true;
    // Seeking before each read makes the reads independent of order, but they share one file
    // position, so one font cannot serve two threads at once.
    if (fseek(font->file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return fread(out, 1, n, font->file) == n;
}

static bool readBlock(TtfFont* font, uint64_t offset, uint64_t n, Bytes* out)
{
    // Checked before the resize, so a damaged length field can ask for no more memory than the
    // size of the file.
    if (n > static_cast<uint64_t>(font->fileBytes))
        return false;
    out->data.resize(n);
    return readAt(font, offset, n, out->data.data());
}

// ---- Table directory ----

struct TableRecord {
    uint32_t tag;
    uint32_t offset;
    uint32_t length;
};

// Packs the first four characters as the file stores them, so "head" becomes 0x68656164. The
// string needs at least four characters.
static uint32_t tagOf(const char* s)
{
    return be32(reinterpret_cast<const uint8_t*>(s));
}

// Returns the first match, or null. The pointer leads into the vector and holds only while the
// vector is not changed.
static const TableRecord* findTable(const std::vector<TableRecord>& tables, const char* tag)
{
    for (const TableRecord& t : tables)
        if (t.tag == tagOf(tag))
            return &t;
    return nullptr;
}

// For tables with a fixed-size part: takes n bytes from the table's start into a buffer of at
// least that size, and fails if the table is absent or the file ends too early.
static bool copyTable(TtfFont* font, const std::vector<TableRecord>& tables, const char* tag, void* out,
                      size_t n)
{
    const TableRecord* t = findTable(tables, tag);
    return t && readAt(font, t->offset, n, out);
}

// ---- Name ----

static bool readName(TtfFont* font, const TableRecord* table)
{
    Bytes name;
    if (!table || !readBlock(font, table->offset, table->length, &name))
        return false;
    uint16_t count = 0, strings = 0;
    if (!name.u16(2, &count) || !name.u16(4, &strings))
        return false;
    struct Record {
        uint16_t platform, encoding, language, id, length, offset;
    };
    std::vector<Record> records;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = 6 + 12 * static_cast<uint64_t>(i);
        // A count larger than the table can hold ends the list here; the complete records before
        // it are still used.
        if (!name.has(at, 12))
            break;
        const uint8_t* p = &name.data[at];
        records.push_back({be16(p), be16(p + 2), be16(p + 4), be16(p + 6), be16(p + 8), be16(p + 10)});
    }
    // The string of a record, or false when it lies outside the table.
    auto text = [&](const Record& r, std::string* out) {
        const uint64_t at = static_cast<uint64_t>(strings) + r.offset;
        if (!name.has(at, r.length))
            return false;
        out->assign(reinterpret_cast<const char*>(&name.data[at]), r.length);
        return true;
    };
    auto dropZeros = [](std::string s) {
        std::string kept;
        for (char c : s)
            if (c != 0)
                kept += c;
        return kept;
    };
    std::string chosen;
    bool found = false;
    int32_t kind = TTF_NAME_PLAIN;
    // The first record in file order that matches one of the three cases wins, not the case listed
    // first. A matching record whose string lies outside the table falls through to the next one.
    for (const Record& r : records) {
        std::string s;
        if (r.platform == 1 && r.encoding == 2 && r.language == 19 && r.id == 4 && text(r, &s)) {
            chosen = dropZeros(s);
            kind = TTF_NAME_TRADITIONAL;
        } else if (r.platform == 3 && r.encoding == 4 && r.language == 0x0404 && r.id == 1 && text(r, &s)) {
            // A leading zero byte shows that the name is stored as two bytes per character with an
            // empty high byte: 00 41 00 72 becomes "Ar". Otherwise the bytes are kept as they are.
            chosen = (!s.empty() && s[0] == 0) ? dropZeros(s) : s;
            kind = TTF_NAME_TRADITIONAL;
        } else if (r.platform == 3 && r.encoding == 1 && r.language == 0x0804 && r.id == 1 && text(r, &s)) {
            const bool gb =
                s.size() >= 2 && static_cast<uint8_t>(s[0]) == 0xC1 && static_cast<uint8_t>(s[1]) == 0x63;
            chosen = s + (gb ? "(GB)" : "(\xC2\xB2)(GB)");
            kind = TTF_NAME_PRC;
        } else
            continue;
        found = true;
        break;
    }
    for (const Record& r : records) {
        if (found)
            break;
        // The language is not looked at. When text fails it leaves chosen untouched, so the search
        // can go on.
        if (r.platform == 1 && r.id == 4 && text(r, &chosen))
            found = true;
    }
    for (const Record& r : records) {
        if (found)
            break;
        std::string s;
        if (r.platform == 3 && r.encoding == 1 && r.id == 4 && text(r, &s)) {
            chosen.clear();
            // The text is big-endian UTF-16, so starting at index 1 keeps the low bytes: 00 41 00
            // 72 gives "Ar". High bytes are dropped, which suits Latin-1 names.
            for (size_t i = 1; i < s.size(); i += 2)
                chosen += s[i];
            found = true;
        }
    }
    if (!found)
        return false;
    // Longer names are cut so that the terminator still fits in the fixed array.
    const size_t n = chosen.size() < kTtfNameBytes - 1 ? chosen.size() : kTtfNameBytes - 1;
    memcpy(font->name, chosen.data(), n);
    font->name[n] = 0;
    font->nameKind = kind;
    return true;
}

// ---- Metrics tables ----

static bool readHmtx(TtfFont* font, const TableRecord* table)
{
    if (!table)
        return false;
    // The first hMetricCount glyphs have an advance and a bearing of two bytes each, the rest only
    // a bearing. With 100 glyphs and 3 full entries that is 12 + 194 = 206 bytes. readTables has
    // limited hMetricCount to glyphCount, so the difference is not negative.
    const uint64_t bytes = 4 * static_cast<uint64_t>(font->hMetricCount) +
                           2 * static_cast<uint64_t>(font->glyphCount - font->hMetricCount);
    // malloc(0) may return null, which would look like a failure, so at least one byte is asked
    // for. If the read then fails, release frees the block.
    font->hmtx = static_cast<uint8_t*>(malloc(bytes > 0 ? bytes : 1));
    return font->hmtx && readAt(font, table->offset, bytes, font->hmtx);
}

static bool readLoca(TtfFont* font, const TableRecord* table)
{
    if (!table)
        return false;
    const bool longOffsets = be16s(font->head + 50) != 0;
    // One more entry than there are glyphs, since a glyph's length is the next entry minus its
    // own.
    const uint64_t entries = static_cast<uint64_t>(font->glyphCount) + 1;
    Bytes loca;
    if (!readBlock(font, table->offset, entries * (longOffsets ? 4 : 2), &loca))
        return false;
    font->loca = static_cast<uint32_t*>(malloc(entries * sizeof(uint32_t)));
    if (!font->loca)
        return false;
    for (uint64_t i = 0; i < entries; ++i)
        font->loca[i] = longOffsets ? be32(&loca.data[4 * i]) : 2u * be16(&loca.data[2 * i]);
    return true;
}

// ---- Character map ----

static bool readCmap(TtfFont* font, const TableRecord* table)
{
    Bytes cmap;
    if (!table || !readBlock(font, table->offset, table->length, &cmap))
        return false;
    uint16_t count = 0;
    if (!cmap.u16(2, &count))
        return false;
    struct Encoding {
        uint16_t platform, encoding;
        uint32_t offset;
        uint16_t format;
    };
    std::vector<Encoding> encodings;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = 4 + 8 * static_cast<uint64_t>(i);
        Encoding e{};
        if (!cmap.u16(at, &e.platform) || !cmap.u16(at + 2, &e.encoding) || !cmap.u32(at + 4, &e.offset))
            break;
        // A subtable that starts outside the table drops only its own entry, whereas an incomplete
        // entry above ends the list, as those after it would lie still further out.
        if (!cmap.u16(e.offset, &e.format))
            continue;
        encodings.push_back(e);
    }
    // Copies the subtable into the slot; false when it does not lie within the table.
    auto load = [&](const Encoding& e, uint8_t** slot) {
        uint16_t length = 0;
        if (!cmap.u16(e.offset + 2, &length))
            return false;
        uint32_t bytes = length;
        // A format 4 subtable with length 0 gets its size from the segment count: 16 fixed bytes,
        // four segment arrays of segCountX2 bytes and one more such share for what follows them.
        // With segCountX2 of 10 that makes 66 bytes.
        if (e.format == 4 && length == 0) {
            uint16_t segCountX2 = 0;
            if (!cmap.u16(e.offset + 6, &segCountX2))
                return false;
            bytes = 16 + 5u * segCountX2;
        }
        if (!cmap.has(e.offset, bytes) || bytes == 0)
            return false;
        *slot = static_cast<uint8_t*>(malloc(bytes));
        if (!*slot)
            return false;
        memcpy(*slot, &cmap.data[e.offset], bytes);
        // One size is enough for the three slots because only one of them is filled; mapU16 uses
        // it as its limit.
        font->mapBytes = bytes;
        return true;
    };
    for (const Encoding& e : encodings)
        if (e.platform == 3 && e.encoding == 4 && (e.format == 4 || e.format == 2)) {
            // Marks the font as having a double-byte map, which changes the character set and the
            // first and last characters that ttfOutlineTextMetrics reports.
            font->doubleByteMap = 1;
            return load(e, e.format == 4 ? &font->map4 : &font->map2);
        }
    for (const Encoding& e : encodings)
        if (e.platform == 3 && e.encoding == 3 && e.format == 4) {
            font->doubleByteMap = 1;
            return load(e, &font->map4);
        }
    for (const Encoding& e : encodings)
        if (e.platform == 1 && e.encoding == 0 && e.format == 0)
            return load(e, &font->map0);
    // Fonts of today often carry no Macintosh format 0 map; their Unicode map serves single-byte
    // text (its codes below 256 are Latin-1).
    for (const Encoding& e : encodings)
        if (e.platform == 3 && e.encoding == 1 && e.format == 4)
            return load(e, &font->map4);
    return false;
}

// Reads a u16 of the loaded subtable; 0 outside it.
static uint16_t mapU16(const TtfFont* font, const uint8_t* map, uint64_t at)
{
    // An outside read gives 0, which the lookups mostly turn into glyph 0, so damaged subtables
    // need no separate error path.
    return at + 2 <= font->mapBytes ? be16(map + at) : 0;
}

// Scans the segments for the first whose end code reaches the character. End codes ascend, so if
// that segment starts after the character, no later one can hold it and the result is 0.
static uint32_t lookupFormat4(const TtfFont* font, uint32_t code)
{
    const uint8_t* map = font->map4;
    const uint32_t segCountX2 = mapU16(font, map, 6);
    const uint32_t segCount = segCountX2 / 2;
    for (uint32_t i = 0; i < segCount; ++i) {
        const uint64_t endAt = 14 + 2 * static_cast<uint64_t>(i);
        if (endAt + 2 > font->mapBytes)
            return 0;
        const uint32_t end = mapU16(font, map, endAt);
        if (end < code)
            continue;
        // The final segment ending at 0xFFFF is the format's terminator and maps to no glyph.
        if (end == 0xFFFF && i == segCount - 1)
            return 0;
        // The four arrays follow one another, each segCountX2 bytes long, with two padding bytes
        // after the end codes; hence 16 here and 14 for the end codes.
        const uint32_t start = mapU16(font, map, 16 + segCountX2 + 2 * i);
        const uint32_t delta = mapU16(font, map, 16 + 2 * segCountX2 + 2 * i);
        const uint64_t rangeAt = 16 + 3 * static_cast<uint64_t>(segCountX2) + 2 * i;
        const uint32_t rangeOffset = mapU16(font, map, rangeAt);
        if (code < start)
            return 0;
        // The sum is taken modulo 65536, so a delta can act as a negative number: code 65 with
        // delta 0xFFC4 gives glyph 5.
        if (rangeOffset == 0)
            return (code + delta) & 0xFFFF;
        // The range offset counts from its own position in the file, so rangeAt is part of the
        // address. Delta is applied to the entry found there only if it is not 0, as 0 stands for
        // a missing glyph.
        const uint32_t glyph =
            mapU16(font, map, rangeAt + rangeOffset + 2 * static_cast<uint64_t>(code - start));
        return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
}

static uint32_t lookupFormat2(const TtfFont* font, uint32_t code)
{
    const uint8_t* map = font->map2;
    const uint32_t high = (code >> 8) & 0xFF;
    const uint32_t low = code & 0xFF;
    // The 256 keys of two bytes fill the 512 bytes after the 6-byte header, and a key is already a
    // byte offset into the sub-headers behind them. For code 0xA440 the key is at 6 + 2 * 164 =
    // 334; a key of 8 leads to the sub-header at 526.
    const uint64_t sub = 6 + 512 + mapU16(font, map, 6 + 2 * high);
    const uint32_t firstCode = mapU16(font, map, sub);
    const uint32_t entryCount = mapU16(font, map, sub + 2);
    const uint32_t delta = mapU16(font, map, sub + 4);
    const uint32_t rangeOffset = mapU16(font, map, sub + 6);
    if (low < firstCode || low >= firstCode + entryCount)
        return 0;
    // As in format 4, the range offset is relative to the field that holds it, here at sub + 6.
    const uint32_t glyph =
        mapU16(font, map, sub + 6 + rangeOffset + 2 * static_cast<uint64_t>(low - firstCode));
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

// Returns 0, the missing glyph, for an unusable font as well as for an unmapped code.
int32_t ttfGlyphIndex(const TtfFont* font, uint32_t code)
{
    if (!font || font->magic != kTtfMagic)
        return 0;
    // One subtable at most is loaded; its format decides the lookup.
    uint32_t glyph = 0;
    if (font->map0) {
        if (code < 256 && 6 + code < font->mapBytes)
            glyph = font->map0[6 + code];
    } else if (font->map4)
        glyph = lookupFormat4(font, code);
    else if (font->map2)
        glyph = lookupFormat2(font, code);
    // Callers use the result to index hmtx and loca without further checks, so an index beyond the
    // glyph count must become 0 here.
    return glyph < static_cast<uint32_t>(font->glyphCount) ? static_cast<int32_t>(glyph) : 0;
}

// ---- Open and close ----

static void release(TtfFont* font)
{
    if (font->file)
        fclose(font->file);
    free(font->hmtx);
    free(font->loca);
    free(font->map0);
    free(font->map2);
    free(font->map4);
    font->magic = 0;
    free(font);
}

// The order matters: head gives the loca entry size, while maxp and hhea give the counts that size
// hmtx and loca. On failure, whatever was allocated stays in the font for the caller to release.
static bool readTables(TtfFont* font)
{
    uint8_t offsetTable[12];
    if (!readAt(font, 0, 12, offsetTable))
        return false;
    const uint32_t version = be32(offsetTable);
    if (version != 0x00010000u && version != 0x00020000u)
        return false;
    const uint16_t count = be16(offsetTable + 4);
    Bytes directory;
    if (!readBlock(font, 12, 16 * static_cast<uint64_t>(count), &directory))
        return false;
    std::vector<TableRecord> tables;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = &directory.data[16 * i];
        // A directory entry is 16 bytes: tag, checksum, offset, length. The checksum at byte 4 is
        // skipped and not verified.
        tables.push_back({be32(p), be32(p + 8), be32(p + 12)});
    }
    if (!readName(font, findTable(tables, "name")) || !copyTable(font, tables, "head", font->head, 54))
        return false;
    // The result is ignored because this table may be absent; calloc left os2 zeroed, so the
    // values taken from it then read as 0.
    copyTable(font, tables, "OS/2", font->os2, 78);
    if (!copyTable(font, tables, "maxp", font->maxp, 32) || !copyTable(font, tables, "hhea", font->hhea, 36))
        return false;
    font->glyphCount = be16(font->maxp + 4);
    const int32_t hMetrics = be16(font->hhea + 34);
    // Limiting the count keeps the bearing-only part that readHmtx computes from becoming
    // negative.
    font->hMetricCount = hMetrics < font->glyphCount ? hMetrics : font->glyphCount;
    if (!readHmtx(font, findTable(tables, "hmtx")) || !readCmap(font, findTable(tables, "cmap")) ||
        !readLoca(font, findTable(tables, "loca")))
        return false;
    const TableRecord* glyf = findTable(tables, "glyf");
    if (!glyf)
        return false;
    // Only the start of 'glyf' is kept; offsets and lengths within it come from loca.
    font->glyf = glyf->offset;
    TtfOutlineMetrics metrics;
    // Goes through the two-step protocol a caller would use, size query first and then the fill,
    // and accepts the font only if both steps succeed.
    const uint32_t size = ttfOutlineTextMetrics(font, 0, nullptr);
    return size == sizeof(metrics) && ttfOutlineTextMetrics(font, size, &metrics) == 1;
}

// Returns a font that the caller must give to ttfClose, or null. A path that is too long is
// refused up front, which keeps the copy into the fixed path array within bounds.
TtfFont* ttfOpen(const char* path)
{
    if (!path || strlen(path) >= kTtfPathBytes)
        return nullptr;
    TtfFont* font = static_cast<TtfFont*>(calloc(1, sizeof(TtfFont)));
    if (!font)
        return nullptr;
    font->magic = kTtfMagic;
    strcpy(font->path, path);
    font->fileBytes = pathfileSize(path);
    font->file = font->fileBytes >= 0 ? pathfileOpen(path, "rb") : nullptr;
    if (!font->file) {
        release(font);
        return nullptr;
    }
    if (!readTables(font)) {
        // Reached only for a file that did open but did not parse; a missing file is not reported.
        // The call comes before release because the path handed over lives inside the font.
        if (fontRemover)
            fontRemover(font->path);
        release(font);
        return nullptr;
    }
    return font;
}

int32_t ttfClose(TtfFont* font)
{
    if (!font || font->magic != kTtfMagic)
        return 0;
    release(font);
    return 1;
}

// ---- Metrics ----

// The glyph's offset into 'glyf' and its length; false when the glyph's entries are damaged.
static bool glyphExtent(const TtfFont* font, int32_t glyph, uint32_t* offset, uint32_t* length)
{
    // The glyph must be below glyphCount; the extra last entry of loca then makes glyph + 1 valid
    // for the last glyph too.
    const uint32_t from = font->loca[glyph];
    const uint32_t to = font->loca[glyph + 1];
    *offset = from;
    *length = to >= from ? to - from : 0;
    return to >= from;
}

// Fills one entry per code from first to last inclusive, so out needs last - first + 1 entries.
// Values are in font units. If a glyph header cannot be read the result is 0, with the earlier
// entries already filled.
int32_t ttfCharAbcWidths(TtfFont* font, uint32_t first, uint32_t last, GlyphAbc* out)
{
    if (!font || font->magic != kTtfMagic || !out)
        return 0;
    // The counter is 64 bits wide so that the loop also ends when last is 0xFFFFFFFF.
    for (uint64_t code = first; code <= last; ++code) {
        GlyphAbc& abc = out[code - first];
        // This default, the font's maximum advance as the middle width, remains for codes with no
        // glyph, damaged entries and glyphs with an empty outline.
        abc = GlyphAbc{0, be16(font->hhea + 10), 0};
        const int32_t glyph = ttfGlyphIndex(font, static_cast<uint32_t>(code));
        uint32_t offset = 0, length = 0;
        if (glyph == 0 || !glyphExtent(font, glyph, &offset, &length) || length == 0)
            continue;
        uint8_t header[10];
        if (!readAt(font, static_cast<uint64_t>(font->glyf) + offset, 10, header))
            return 0;
        int32_t advance = 0, bearing = 0;
        if (glyph < font->hMetricCount) {
            advance = be16(font->hmtx + 4 * glyph);
            bearing = be16s(font->hmtx + 4 * glyph + 2);
        } else {
            // Glyphs past the full entries share the last advance and take their bearing from the
            // tail. With 3 full entries, glyph 5 has its advance at byte 8 and its bearing at byte
            // 12 + 2 * 2 = 16.
            advance = font->hMetricCount > 0 ? be16(font->hmtx + 4 * (font->hMetricCount - 1)) : 0;
            bearing = be16s(font->hmtx + 4 * font->hMetricCount + 2 * (glyph - font->hMetricCount));
        }
        // The width of the bounding box, xMax - xMin. With a box from 50 to 900, bearing 50 and
        // advance 1000, the three values become 50, 850 and 100, which add up to the advance
        // again; c turns negative when the box passes the advance.
        const int32_t width = be16s(header + 6) - be16s(header + 2);
        abc.a = bearing;
        abc.b = width > 0 ? static_cast<uint32_t>(width) : 0;
        abc.c = advance - bearing - static_cast<int32_t>(abc.b);
    }
    return 1;
}

// With a null out it returns the size needed; otherwise it returns 1 after filling, or 0 if size
// is too small. Values are in font units.
uint32_t ttfOutlineTextMetrics(TtfFont* font, uint32_t size, TtfOutlineMetrics* out)
{
    if (!font || font->magic != kTtfMagic)
        return 0;
    if (!out)
        return sizeof(TtfOutlineMetrics);
    if (size < sizeof(TtfOutlineMetrics))
        return 0;
    memset(out, 0, sizeof(*out));
    out->size = sizeof(TtfOutlineMetrics);
    TtfTextMetrics& tm = out->textMetrics;
    // PRC fonts take their heights from the typographic fields of OS/2 and their maximum width
    // from the box in head; others use hhea.
    if (font->nameKind == TTF_NAME_PRC) {
        tm.descent = abs(be16s(font->os2 + 70));
        tm.ascent = be16s(font->os2 + 68);
        tm.externalLeading = be16s(font->os2 + 72);
        tm.maxCharWidth = be16s(font->head + 40) - be16s(font->head + 36);
    } else {
        tm.descent = abs(be16s(font->hhea + 6));
        tm.ascent = be16s(font->hhea + 4);
        tm.externalLeading = be16s(font->hhea + 8);
        tm.maxCharWidth = be16(font->hhea + 10);
    }
    // Descent was made positive above, so ascent 800 and a stored descent of -200 give a height of
    // 1000.
    tm.height = tm.descent + tm.ascent;
    tm.internalLeading = 0;
    tm.aveCharWidth = be16s(font->os2 + 2);
    tm.weight = be16(font->os2 + 4);
    tm.firstChar = font->doubleByteMap ? static_cast<uint8_t>(be16(font->os2 + 64)) : 0;
    tm.lastChar = font->doubleByteMap ? static_cast<uint8_t>(be16(font->os2 + 66)) : 255;
    tm.charSet = font->doubleByteMap ? kTtfBig5Charset : 0;
    memcpy(out->panose, font->os2 + 32, 10);
    // These point into the font and become invalid with ttfClose.
    out->familyName = font->name;
    out->styleName = font->name;
    out->faceName = nullptr;
    return 1;
}

// ---- Glyph outlines ----

namespace
{

// Collects the native outline: counts every byte and writes into the buffer while it has room.
struct Outline {
    uint8_t* buffer; // null for the size query
    uint32_t size;
    uint64_t used;
    bool overflow;
    // Limits the total over the whole tree of components. A depth limit alone would still let a
    // shallow composite with many branches cost a great deal of work.
    int32_t glyphsLeft; // glyph conversions this outline may still make

    uint64_t mark() const { return used; }
    void bytes(const void* data, uint32_t n)
    {
        if (buffer) {
            // Once something does not fit, used has already passed size, so nothing later is
            // written either. Counting still goes on.
            if (used + n > size)
                overflow = true;
            else
                memcpy(buffer + used, data, n);
        }
        used += n;
    }
    // Copies the value in the machine's own byte order, unlike the big-endian input, so T must be
    // a plain copyable type.
    template <class T> void put(T v) { bytes(&v, sizeof(T)); }
    // Rewrites a u32 already counted.
    void patch(uint64_t at, uint32_t v)
    {
        if (buffer && at + 4 <= size)
            memcpy(buffer + at, &v, 4);
    }
    // The coordinate becomes the whole part and the fraction is 0. Clamping is needed because
    // added component offsets can leave the 16-bit range.
    void point(int32_t x, int32_t y) { put(GlyphFixedPoint{{0, clamp16(x)}, {0, clamp16(y)}}); }
    static int16_t clamp16(int32_t v)
    {
        return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
    }
};

struct GlyphPoint {
    int32_t x, y;
    bool on;
};

} // namespace

// Writes a curve record of the points.
static void emitRecord(Outline& out, uint16_t kind, const std::vector<GlyphPoint>& points)
{
    out.put(kind);
    out.put(static_cast<uint16_t>(points.size()));
    for (const GlyphPoint& p : points)
        out.point(p.x, p.y);
}

// One contour: a polygon header at its first point, then its points grouped into line records (runs
// of on-curve points) and quadratic B-spline records (runs of off-curve points with the on-curve
// point that ends them); the remaining points at the end form one last record.
static void emitContour(Outline& out, const std::vector<GlyphPoint>& points, size_t first, size_t last)
{
    // The polygon's length is known only at the end, so a zero holds its place and is patched
    // there. The length includes the header itself.
    const uint64_t header = out.mark();
    out.put(uint32_t{0});
    out.put(kGlyphPolygonType);
    out.point(points[first].x, points[first].y);
    std::vector<GlyphPoint> run;
    bool spline = false;
    // Points on, on, off, on, on give the header from the first, a line record with the second, a
    // spline record with the third and fourth, and a closing line record with the fifth.
    for (size_t i = first + 1; i <= last; ++i) {
        const GlyphPoint& p = points[i];
        if (p.on) {
            run.push_back(p);
            if (spline) {
                emitRecord(out, kGlyphCurveQSpline, run);
                run.clear();
                spline = false;
            }
        } else {
            if (!spline && !run.empty()) {
                emitRecord(out, kGlyphCurveLine, run);
                run.clear();
            }
            spline = true;
            run.push_back(p);
        }
    }
    // Written even if the run is empty, as when a curve ends exactly at the last point; that
    // record then has a count of 0.
    emitRecord(out, spline ? kGlyphCurveQSpline : kGlyphCurveLine, run);
    out.patch(header, static_cast<uint32_t>(out.mark() - header));
}

// Result of converting one glyph: -1 failure, else the bytes it added (0: no outline).
static int64_t convertGlyph(TtfFont* font, int32_t glyph, int32_t dx, int32_t dy, int32_t depth,
                            Outline& out);

// Decodes a glyph made of contours and emits them shifted by dx, dy. All input is parsed before
// the first write, so a failure here adds nothing to the outline. The caller passes at least one
// contour, without which ends.back() would be invalid.
static int64_t convertSimple(const Bytes& g, int32_t contours, int32_t dx, int32_t dy, Outline& out)
{
    if (contours == 255)
        return 0;
    std::vector<int32_t> ends;
    uint16_t v = 0;
    for (int32_t i = 0; i < contours; ++i) {
        if (!g.u16(10 + 2 * static_cast<uint64_t>(i), &v))
            return -1;
        // End points must not decrease; if they do, the glyph counts as having no outline. Equal
        // ones pass and are handled when emitting.
        if (!ends.empty() && v < ends.back())
            return 0;
        ends.push_back(v);
    }
    const size_t count = static_cast<size_t>(ends.back()) + 1;
    uint16_t instructions = 0;
    uint64_t at = 10 + 2 * static_cast<uint64_t>(contours);
    if (!g.u16(at, &instructions))
        return -1;
    // Steps over the hinting instructions, which are not executed.
    at += 2 + static_cast<uint64_t>(instructions);
    std::vector<uint8_t> flags;
    while (flags.size() < count) {
        if (!g.has(at, 1))
            return -1;
        const uint8_t f = g.data[at++];
        flags.push_back(f);
        // Bit 3 means the next byte says how many more points share this flag: 0x09 followed by 3
        // covers four points. Repeats beyond the point count are dropped.
        if (f & 0x08) {
            if (!g.has(at, 1))
                return -1;
            for (uint32_t r = g.data[at++]; r > 0 && flags.size() < count; --r)
                flags.push_back(f);
        }
    }
    std::vector<GlyphPoint> points(count);
    // x coordinates (short bit 1, same-or-positive bit 4), then y (bits 2 and 5).
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis == 0 ? 0x02 : 0x04;
        const uint8_t sameBit = axis == 0 ? 0x10 : 0x20;
        // Coordinates are stored as differences from the previous point, so starting at dx or dy
        // shifts the whole glyph. All x values precede all y values, which is why the axis loop is
        // outside and at carries over.
        int32_t value = axis == 0 ? dx : dy;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t f = flags[i];
            if (f & shortBit) {
                if (!g.has(at, 1))
                    return -1;
                const int32_t delta = g.data[at++];
                // For a one-byte difference the second bit is the sign. For the long form it means
                // that the value stays unchanged and takes no bytes.
                value += (f & sameBit) ? delta : -delta;
            } else if (!(f & sameBit)) {
                if (!g.has(at, 2))
                    return -1;
                value += be16s(&g.data[at]);
                at += 2;
            }
            (axis == 0 ? points[i].x : points[i].y) = value;
            points[i].on = (f & 0x01) != 0;
        }
    }
    const uint64_t before = out.mark();
    int32_t previousEnd = -1;
    for (int32_t end : ends) {
        // A repeated end point describes a contour without points, which must not reach
        // emitContour because that reads its first point.
        if (end != previousEnd)
            emitContour(out, points, static_cast<size_t>(previousEnd + 1), static_cast<size_t>(end));
        previousEnd = end;
    }
    return static_cast<int64_t>(out.mark() - before);
}

// Emits the components one after another into the same outline. One that yields nothing, be it
// missing, empty or damaged, makes the whole composite fail.
static int64_t convertComposite(TtfFont* font, const Bytes& g, int32_t dx, int32_t dy, int32_t depth,
                                Outline& out)
{
    const uint64_t before = out.mark();
    uint64_t at = 10;
    // Preset to the "more components" bit so that the loop starts; after that each component's own
    // flags decide whether another follows.
    uint16_t flags = 0x20;
    while ((flags & 0x20) && g.has(at, 4)) {
        uint16_t component = 0;
        g.u16(at, &flags);
        g.u16(at + 2, &component);
        at += 4;
        int32_t ax = 0, ay = 0;
        if (flags & 0x01) {
            if (!g.has(at, 4))
                return -1;
            ax = be16s(&g.data[at]);
            ay = be16s(&g.data[at + 2]);
            at += 4;
        } else {
            if (!g.has(at, 2))
                return -1;
            ax = static_cast<int8_t>(g.data[at]);
            ay = static_cast<int8_t>(g.data[at + 1]);
            at += 2;
        }
        // A scale, separate x and y scales or a 2x2 matrix take 2, 4 or 8 bytes. They are stepped
        // over to reach the next component; only the offsets are used.
        at += (flags & 0x08) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        const int32_t glyph = component < font->glyphCount ? component : 0;
        // Offsets accumulate through the levels: a component at 20 inside one placed at 100 ends
        // up at 120.
        const int64_t added = glyph == 0 ? 0 : convertGlyph(font, glyph, dx + ax, dy + ay, depth + 1, out);
        if (added <= 0)
            return -1;
    }
    return static_cast<int64_t>(out.mark() - before);
}

static int64_t convertGlyph(TtfFont* font, int32_t glyph, int32_t dx, int32_t dy, int32_t depth, Outline& out)
{
    // A composite can name itself as a component, directly or through others, so nesting, total
    // conversions and output size are all limited. These limits hold during the size query too,
    // where no buffer would stop the growth.
    if (depth > kTtfMaxNesting || out.glyphsLeft-- <= 0 || out.used > kTtfMaxOutlineBytes)
        return -1;
    uint32_t offset = 0, length = 0;
    if (!glyphExtent(font, glyph, &offset, &length))
        return -1;
    if (length == 0)
        return 0;
    Bytes g;
    if (!readBlock(font, static_cast<uint64_t>(font->glyf) + offset, length, &g) || !g.has(0, 10))
        return -1;
    const int32_t contours = be16s(&g.data[0]);
    if (contours > 0)
        return convertSimple(g, contours, dx, dy, out);
    return convertComposite(font, g, dx, dy, depth, out);
}

// Meant to be called with a null buffer for the byte count, then with a buffer of that size.
// Returns 0 when there is no glyph or no outline, and -1 on failure or a buffer that is too small,
// which may then be partly written. Points are in unscaled font units; the unnamed parameters have
// no effect.
int32_t ttfGlyphOutline(TtfFont* font, uint32_t code, uint32_t, GlyphMetricsRec*, uint32_t size, void* buffer,
                        const void*)
{
    if (!font || font->magic != kTtfMagic)
        return -1;
    const int32_t glyph = ttfGlyphIndex(font, code);
    if (glyph == 0)
        return 0;
    Outline out{static_cast<uint8_t*>(buffer), buffer ? size : 0, 0, false, kTtfMaxOutlineGlyphs};
    const int64_t made = convertGlyph(font, glyph, 0, 0, 0, out);
    if (made < 0 || out.overflow || made > kTtfMaxOutlineBytes)
        return -1;
    return static_cast<int32_t>(made);
}
