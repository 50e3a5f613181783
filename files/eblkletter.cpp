// Lettering body bytes: checks of the lettering body and its nested row, character, glyph and
// strike records.
#include "files/eblkletter.h"

#include "machine/mbytes.h"

#include <cstring>

namespace
{

// Takes every one of `nested.count` records of `kind` lying back to back from nested.first inside
// [.., end): false when one is missing, of another kind, too small or past the end. *after is
// where the last one ends.
bool nestedHold(const uint8_t* base, const EblkNested& nested, uint64_t end, int kind, uint32_t minSize,
                uint64_t* after)
{
    EblkWalk walk;
    eblkWalkNested(&walk, base, nested, end, kind, minSize);
    uint64_t offset;
    uint32_t size;
    // The body is empty because the walk itself does the checking; what matters is where it stops
    // and whether it used up the count.
    while (eblkWalkNext(&walk, &offset, &size)) {
    }
    *after = walk.at;
    return eblkWalkComplete(&walk) != 0;
}

} // namespace

void eblkWalkNested(EblkWalk* walk, const uint8_t* base, const EblkNested& nested, uint64_t end, int kind,
                    uint32_t minSize)
{
    // The 2 is where the size lies in each nested record, right after its 16-bit kind.
    eblkWalkBegin(walk, base, nested.first, end, nested.count, kind, 2, minSize);
}

int eblkCheckLetteringBody(const uint8_t* body, uint64_t available, EblkLetteringBody* lettering)
{
    if (!body || available < kEblkLetteringHeader || eblkGet16(body) != kEblkLetteringBody)
        return 0;
    uint32_t size = eblkGet32(body + kLetAtSize);
    int32_t rows = static_cast<int32_t>(eblkGet32(body + kLetAtRowCount));
    uint32_t rowsOffset = eblkGet32(body + kLetAtRowsOffset);
    uint32_t rowsSize = eblkGet32(body + kLetAtRowsSize);
    // The row count must be known to be positive before it is cast for the product. The rows must
    // take more than their bare headers: two rows need at least 221 bytes.
    if (size < kEblkLetteringHeader || size > available || rows <= 0 ||
        eblkGet32(body + kLetAtRowsMarker) == 0 || rowsOffset < kEblkLetteringHeader ||
        uint64_t(rowsSize) <= uint64_t(kEblkRowHeader) * uint64_t(rows))
        return 0;
    // The parts lie back to back after the rows. Their positions are not stored but added up here
    // from the sizes, which stand 8 bytes apart.
    uint64_t at = uint64_t(rowsOffset) + rowsSize;
    for (int i = 0; i < kLetParts; i++) {
        lettering->partSize[i] = eblkGet32(body + kLetAtParts + 8 * i);
        lettering->partAt[i] = at;
        at += lettering->partSize[i];
    }
    // The parts must end exactly at the body's size. As the sum is 64-bit and does nothing but
    // grow, this also proves that the rows and each part lie inside the body, so it has to come
    // before the rows are walked.
    if (at != size)
        return 0;
    lettering->size = size;
    lettering->rows.count = rows;
    lettering->rows.first = rowsOffset;
    uint64_t rowsEnd = uint64_t(rowsOffset) + rowsSize, after;
    // The rows must fill their section exactly, with no spare bytes before the first part. What is
    // inside each row is left to eblkCheckRowRecord.
    if (!nestedHold(body, lettering->rows, rowsEnd, kEblkRowRecord, kEblkRowHeader + 1, &after) ||
        after != rowsEnd)
        return 0;
    return 1;
}

void eblkLetteringText(const uint8_t* body, char* text)
{
    // Copies a fixed number of bytes whatever the text's length, so `text` needs room for
    // kLetTextBytes and the body must have passed its check. The zero set afterwards ends a text
    // that fills the whole field.
    std::memcpy(text, body + kLetAtText, kLetTextBytes - 1);
    text[kLetTextBytes - 1] = 0;
}

uint64_t eblkRowHeaderSize(int32_t flagCount)
{
    // Rounds up to whole 32-bit words: 32 flags take 1 and 33 take 2. The 64-bit sum keeps the +
    // 31 from overflowing for a count near the 32-bit limit.
    int64_t words = flagCount > 0 ? (int64_t(flagCount) + 31) / 32 : 0;
    return kEblkRowHeader + 4 * uint64_t(words > kRowInlineWords ? words - kRowInlineWords : 0);
}

uint64_t eblkRowFlagWordAt(int index)
{
    // The first words lie inside the fixed header and the others follow it from byte 110.
    // eblkRowHeaderSize counts by the same split, so the two must change together.
    return index < kRowInlineWords ? kRowAtFlagWords + 4 * uint64_t(index)
                                   : kEblkRowHeader + 4 * uint64_t(index - kRowInlineWords);
}

int eblkCheckRowRecord(uint8_t* record, uint64_t available, EblkRowRecord* row)
{
    if (!record || available < kEblkRowHeader || eblkGet16(record) != kEblkRowRecord)
        return 0;
    uint32_t size = eblkGet32(record + kRowAtSize);
    int32_t chars = static_cast<int32_t>(eblkGet32(record + kRowAtCharCount));
    uint32_t header = eblkGet32(record + kRowAtHeaderSize);
    if (size < kEblkRowHeader || size > available || chars <= 0 || eblkGet32(record + kRowAtCharsMarker) == 0)
        return 0;
    if (header == 0) {
        // Older rows have a 54-byte header without frame and shape lines.
        header = kEblkOldRowHeader;
        // Written back into the record, so that later readers of this row find its real header
        // size and not 0.
        mbytesPut32(record + kRowAtHeaderSize, header);
    }
    if (header < kEblkOldRowHeader || header > size)
        return 0;
    row->size = size;
    row->headerSize = header;
    row->chars.count = chars;
    row->chars.first = header;
    uint64_t after;
    // The characters need not reach the end of the row, because the frame and shape lines may lie
    // behind them; `after` is therefore not compared.
    if (!nestedHold(record, row->chars, size, kEblkCharRecord, kEblkCharHeader + 1, &after))
        return 0;

    // The flags whose words lie inside the header; the rest are cut.
    int32_t flags = static_cast<int32_t>(eblkGet32(record + kRowAtFlagCount));
    if (flags < 0)
        flags = 0;
    // Keeps the word index below inside `row->flags`.
    if (flags > kRowMaxFlags)
        flags = kRowMaxFlags;
    std::memset(row->flags, 0, sizeof row->flags);
    int words = (flags + 31) / 32;
    for (int i = 0; i < words; i++) {
        uint64_t at = eblkRowFlagWordAt(i);
        // Words outside the header would be character data. With a 110-byte header the first word
        // past the inline ones would end at 114, so the count is cut to the 32 * i flags already
        // read.
        if (at + 4 > header) {
            flags = 32 * i;
            break;
        }
        row->flags[i] = eblkGet32(record + at);
    }
    row->flagCount = flags;

    row->hasFrame = header >= kEblkRowHeader;
    for (int i = 0; i < 2; i++) {
        row->lineAt[i] = 0;
        row->lineSize[i] = 0;
        if (!row->hasFrame)
            continue;
        uint32_t offset = eblkGet32(record + kRowAtLines + 8 * i);
        uint32_t lineSize = eblkGet32(record + kRowAtLines + 8 * i + 4);
        EblkPathBody path;
        // A line must start behind the header, end inside the row and hold a path body of exactly
        // its size. One that fails is left at 0, meaning absent, and the row is still accepted.
        if (lineSize == 0 || offset < header || uint64_t(offset) + lineSize > size ||
            !eblkCheckPathBody(record + offset, lineSize, &path) || path.size != lineSize)
            continue;
        row->lineAt[i] = offset;
        row->lineSize[i] = lineSize;
    }
    return 1;
}

int eblkCheckCharRecord(const uint8_t* record, uint64_t available, EblkCharRecord* character)
{
    if (!record || available < kChrMinSize || eblkGet16(record) != kEblkCharRecord)
        return 0;
    uint32_t size = eblkGet32(record + kChrAtSize);
    int16_t strikes = eblkGet16(record + kChrAtStrikeCount);
    if (size < kChrMinSize || size > available || strikes < 1)
        return 0;
    const uint8_t* glyph = record + kEblkCharHeader;
    uint32_t glyphSize = eblkGet32(glyph + kGlyAtSize);
    // The glyph must end before the record does, leaving at least a byte for the strikes. Its kind
    // and size are all that is checked here; its contents are for eblkCheckGlyphRecord.
    if (eblkGet16(glyph) != kEblkGlyphRecord || glyphSize <= kEblkGlyphHeader ||
        glyphSize >= size - kEblkCharHeader)
        return 0;
    character->size = size;
    character->glyphAt = kEblkCharHeader;
    character->glyphSize = glyphSize;
    character->strikes.count = strikes;
    // The strikes start right behind the glyph: one of 300 bytes puts them at 396.
    character->strikes.first = uint64_t(kEblkCharHeader) + glyphSize;
    uint64_t after;
    // Proves that the strikes are whole and of the right kind, not that their contents are good;
    // eblkCheckStrikeRecord does that for each.
    return nestedHold(record, character->strikes, size, kEblkStrikeRecord, kEblkStrikeHeader + 1, &after) ? 1
                                                                                                          : 0;
}

int eblkCheckGlyphRecord(const uint8_t* record, uint64_t available, EblkGlyphRecord* glyph)
{
    if (!record || available < kEblkGlyphHeader || eblkGet16(record) != kEblkGlyphRecord)
        return 0;
    uint32_t size = eblkGet32(record + kGlyAtSize);
    int32_t strikes = static_cast<int32_t>(eblkGet32(record + kGlyAtStrikeCount));
    // The last-strike field has to be non-zero but is not used as a position; the strikes are
    // found by walking from the end of the header.
    if (size <= kEblkGlyphHeader || size > available || strikes <= 0 ||
        eblkGet32(record + kGlyAtLastStrike) == 0)
        return 0;
    glyph->size = size;
    glyph->strikes.count = strikes;
    glyph->strikes.first = kEblkGlyphHeader;
    uint64_t after;
    return nestedHold(record, glyph->strikes, size, kEblkStrikeRecord, kEblkStrikeHeader + 1, &after) ? 1 : 0;
}

int eblkCheckStrikeRecord(uint8_t* record, uint64_t available, EblkStrikeRecord* strike)
{
    if (!record || available < kEblkStrikeHeader || eblkGet16(record) != kEblkStrikeRecord)
        return 0;
    uint32_t size = eblkGet32(record + kStkAtSize);
    int32_t rails = static_cast<int32_t>(eblkGet32(record + kStkAtRailCount));
    if (size <= kEblkStrikeHeader || size > available || rails <= 0 ||
        eblkGet32(record + kStkAtLastRail) == 0)
        return 0;
    int16_t guides = eblkGet16(record + kStkAtGuideCount);
    uint32_t guidesOffset = eblkGet32(record + kStkAtGuidesOffset);
    if (guides > 0) {
        // The guides take 8 bytes each after the header and must leave room for rails: two guides
        // end at 61, so the record needs at least 62 bytes.
        if (guidesOffset == 0 || kEblkStrikeHeader + 8 * uint64_t(guides) >= size)
            return 0;
    } else {
        if (guidesOffset != 0)
            return 0;
        // A negative count with a zero offset means no guides. It is stored back as 0 so that
        // later readers agree, and so that the rails' start below is not worked out from a
        // negative number.
        if (guides < 0) {
            guides = 0;
            mbytesPut16(record + kStkAtGuideCount, 0);
        }
    }
    strike->size = size;
    strike->endFlags = record[kStkAtEndFlags];
    strike->guideCount = guides;
    strike->rails.count = rails;
    strike->rails.first = kEblkStrikeHeader + 8 * uint64_t(guides);
    // The rails are path bodies with points, each whole inside the record.
    EblkWalk walk;
    eblkWalkNested(&walk, record, strike->rails, size, kEblkPathBody, kEblkPathHeader + 1);
    uint64_t offset;
    uint32_t railSize;
    while (eblkWalkNext(&walk, &offset, &railSize)) {
        EblkPathBody path;
        // The walk compares kind and size alone; this adds the shape and the match of size and
        // point count. One bad rail refuses the whole strike.
        if (!eblkCheckPathBody(record + offset, railSize, &path))
            return 0;
    }
    return eblkWalkComplete(&walk) ? 1 : 0;
}
