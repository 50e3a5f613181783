// Lettering bodies, row, character, glyph and strike records over the lettering classes.
#include "lettering/letterrec.h"

#include "elements/plygon.h"
#include "files/eblkbytes.h"
#include "files/eblkletter.h"
#include "files/elemrec.h"
#include "lettering/characters.h"
#include "lettering/rows.h"
#include "machine/mbytes.h"
#include "stitches/manual.h"
#include "stitches/strike.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Width ratios are kept inside this range from version 263 on; before, they were not stored.
const int kFirstVersionWithRatio = 263;
const double kMinRatio = 0.2;
const double kMaxRatio = 1.5;
// Rows carry their frame and shape lines from version 262 on.
const int kFirstVersionWithRowFrame = 262;
// The mean half height is stored from version 272 on; a smaller one is computed again.
const int kFirstVersionWithHalfHeight = 272;
const double kSmallestHalfHeight = 0.005;
// A paragraph's flags beyond the nine words of the body are cut.
const int kBodyMaxFlags = 32 * kLetFlagWords;
// Heights at or below this are not usable by the layout.
const double kSmallestSize = 0.00001;
const double kDefaultHeight = 12.0;
const double kDefaultRatio = 1.0;

// Builders append into a vector; they give the bytes as one malloc'd block.
uint8_t* toHeap(const Bytes& bytes)
{
    // The records keep their size in 32 bits, so a longer block could not state its own length and
    // gives null like a failed allocation. The block comes from malloc and has to be released with
    // std::free.
    if (bytes.size() > 0xFFFFFFFFull)
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (out)
        std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

// Appends a record or body (its size at offset 2) and frees it; false for null.
bool appendOwned(Bytes& bytes, uint8_t* record)
{
    // The record is taken over on every way out: it is freed after the copy and also when the
    // vector cannot grow, before the exception goes on. A caller must therefore read what it needs
    // from the record, such as its size, before this call.
    if (!record)
        return false;
    uint32_t size = eblkGet32(record + 2);
    try {
        bytes.insert(bytes.end(), record, record + size);
    } catch (const std::bad_alloc&) {
        std::free(record);
        throw;
    }
    std::free(record);
    return true;
}

// A point takes 8 bytes, x in the first four and y in the next four, which is why tables of points
// step by 8. Coordinates are narrowed to float on the way.
void putPoint(uint8_t* at, CPointD p)
{
    eblkPutFloat(at, p.x);
    eblkPutFloat(at + 4, p.y);
}

CPointD getPoint(const uint8_t* at)
{
    return CPointD(eblkGetFloat(at), eblkGetFloat(at + 4));
}

// The four knots of a knot element that has exactly four, into 8 floats; false otherwise.
bool putFourKnots(uint8_t* at, CElement* element)
{
    // The element is tested before anything is written, so after false the target bytes are still
    // what they were, zeros in a fresh header.
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CPly)) || element->GetKnotCount() != 4)
        return false;
    for (int i = 0; i < 4; i++)
        putPoint(at + 8 * i, element->GetKnot(i));
    return true;
}

// Counterpart of putFourKnots: knot 0 comes from bytes 0 to 7 and knot 3 from bytes 24 to 31, in
// the same order.
CPlygon* fourKnotPolygon(const uint8_t* at)
{
    CPointD* knots = new CPointD[4];
    for (int i = 0; i < 4; i++)
        knots[i] = getPoint(at + 8 * i);
    return new CPlygon(knots, 4);
}

// The member list's entries in order, or an empty vector.
std::vector<CObject*> membersOf(CEleGroup* group)
{
    std::vector<CObject*> out;
    CDudList* members = group->GetMemberList();
    for (POSITION pos = members ? members->GetHeadPosition() : nullptr; pos;)
        out.push_back(members->GetNext(pos));
    return out;
}

// Appends one strike record per member, each of which must be a stroke. The offset of the last
// one through *last; false when a member is not a stroke or its record fails.
bool appendStrikes(Bytes& bytes, CEleGroup* group, uint64_t* last)
{
    // *last is set to the vector's size just before each append, which is where that record will
    // start, so after the loop it names the last one. A group without members leaves *last alone;
    // callers start it at 0.
    for (CObject* member : membersOf(group)) {
        if (!member || !member->IsKindOf(RUNTIME_CLASS(CStrike)))
            return false;
        *last = bytes.size();
        if (!appendOwned(bytes, eblkMakeStrikeRecord(static_cast<CStrike*>(member))))
            return false;
    }
    return true;
}

// Lets a reader delete its half-built object and report failure in one return statement, with a
// null of the right pointer type.
template <typename T> T* discard(T* object)
{
    delete object;
    return nullptr;
}

// Reads the nested records (of `kind`, at least `minSize` bytes) of a section found by a check,
// each with `read`, into the group's members: false, with the members read so far kept in the
// group, when one of them gives nothing.
template <typename Read>
bool readMembers(CEleGroup* group, uint8_t* base, const EblkNested& nested, uint64_t end, int kind,
                 uint32_t minSize, Read read)
{
    // The walk finds the start and size of each nested record, and the reader gets that size as
    // the bytes it may use, so it is told nothing of the bytes beyond its own record. A member
    // joins the group as soon as it is read, which leaves the caller only the group to delete on
    // failure.
    EblkWalk walk;
    eblkWalkNested(&walk, base, nested, end, kind, minSize);
    uint64_t offset;
    uint32_t size;
    while (eblkWalkNext(&walk, &offset, &size)) {
        CElement* member = read(base + offset, size);
        if (!member)
            return false;
        group->AddMember(member);
    }
    return true;
}

// These two exist for their signatures: the side table holds plain function pointers, and
// eblkReadLetteringBody returns a CEleCharGrp*, so its address would not convert to a function
// returning CElement*.
uint8_t* writeLettering(CElement* element)
{
    return eblkMakeLetteringBody(element);
}

CElement* readLettering(uint8_t* body, uint64_t available, uint16_t kind)
{
    return eblkReadLetteringBody(body, available, kind);
}

} // namespace

void eblkUseLetteringRecords()
{
    EblkLetteringSide side = {writeLettering, readLettering};
    eblkSetLetteringSide(&side);
}

uint8_t* eblkMakeStrikeRecord(CStrike* strike)
{
    // The record is the fixed header, then 8 bytes of parameters per guide line, then one path
    // body per rail. A strike without a member or without a stroke guide has no record, since the
    // header describes the stroke guide by the rails it lies on.
    if (!strike || strike->GetMemberCount() < 1 || !strike->GetStrokeGuide())
        return nullptr;
    try {
        CGuideLine* main = strike->GetStrokeGuide();
        CDudList* guides = strike->GetGuideLines();
        int guideCount = guides ? guides->GetCount() : 0;
        // The count goes into a 16-bit field; 0x7FFF is the largest value that also stays positive
        // when read as signed.
        if (guideCount > 0x7FFF)
            return nullptr;
        // The guide table is reserved here, before the rails are appended: three guide lines add
        // 24 bytes. Fields not written later stay 0. Later writes index the vector afresh instead
        // of keeping a pointer, because appending can move its storage.
        Bytes bytes(kEblkStrikeHeader + 8 * size_t(guideCount), 0);
        CElement* last = strike->GetLastMember();
        CDudList* ends = main->GetAttachedList();
        int flags = 0;
        // The head of the attached list is the rail where the stroke guide starts, the tail the
        // one where it ends. A list of first and last rail sets only the end flag; a list holding
        // just the last rail sets both, as its head and tail are the same entry. An empty list
        // sets none, which reads back as both ends on the first rail.
        if (ends && !ends->IsEmpty()) {
            if (ends->GetHead() == last)
                flags |= kStkStartsOnLast;
            if (ends->GetTail() == last)
                flags |= kStkEndsOnLast;
        }
        bytes[kStkAtEndFlags] = static_cast<uint8_t>(flags);
        eblkPutFloat(&bytes[kStkAtStartParam], main->m_dFirstParam);
        eblkPutFloat(&bytes[kStkAtEndParam], main->m_dSecondParam);
        mbytesPut16(&bytes[kStkAtGuideCount], guideCount);
        mbytesPut32(&bytes[kStkAtGuidesOffset], guideCount > 0 ? kEblkStrikeHeader : 0);
        int i = 0;
        for (POSITION pos = guides ? guides->GetHeadPosition() : nullptr; pos; i++) {
            CObject* entry = guides->GetNext(pos);
            // One entry of another class gives up the whole record, as the count already written
            // would no longer fit the table.
            if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                return nullptr;
            CGuideLine* guide = static_cast<CGuideLine*>(entry);
            eblkPutFloat(&bytes[kEblkStrikeHeader + 8 * i], guide->m_dFirstParam);
            eblkPutFloat(&bytes[kEblkStrikeHeader + 8 * i + 4], guide->m_dSecondParam);
        }
        uint64_t lastRail = 0;
        int rails = 0;
        for (CObject* member : membersOf(strike)) {
            // Rails are knot elements of two knots or more.
            if (!member || !member->IsKindOf(RUNTIME_CLASS(CPly)) ||
                static_cast<CPly*>(member)->GetKnotCount() < 2)
                return nullptr;
            lastRail = bytes.size();
            if (!appendOwned(bytes, eblkMakePathBody(static_cast<CElement*>(member))))
                return nullptr;
            rails++;
        }
        // The total size, rail count and last offset are known only now that the rails are in
        // place.
        mbytesPut16(&bytes[0], kEblkStrikeRecord);
        mbytesPut32(&bytes[kStkAtSize], bytes.size());
        mbytesPut32(&bytes[kStkAtRailCount], rails);
        mbytesPut32(&bytes[kStkAtLastRail], lastRail);
        return toHeap(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint8_t* eblkMakeGlyphRecord(CStdChar* glyph)
{
    // The strikes are appended behind a zeroed header and the header is filled afterwards, when
    // the size and the offset of the last strike are known. A single member that is no stroke, or
    // whose record fails, makes the whole glyph fail.
    if (!glyph || glyph->GetMemberCount() < 1)
        return nullptr;
    try {
        Bytes bytes(kEblkGlyphHeader, 0);
        uint64_t last = 0;
        if (!appendStrikes(bytes, glyph, &last))
            return nullptr;
        mbytesPut16(&bytes[0], kEblkGlyphRecord);
        mbytesPut32(&bytes[kGlyAtSize], bytes.size());
        bytes[kGlyAtFlag] = glyph->m_nCharCode;
        putPoint(&bytes[kGlyAtPosition], glyph->m_position);
        putPoint(&bytes[kGlyAtOffset], glyph->m_localOffset);
        eblkPutFloat(&bytes[kGlyAtScaleX], glyph->m_dScaleX);
        eblkPutFloat(&bytes[kGlyAtScaleY], glyph->m_dScaleY);
        // The result is not used: a glyph whose outline is not a four-knot element leaves zeros in
        // the frame, and no flag is written for that here, unlike in the character record.
        putFourKnots(&bytes[kGlyAtFrame], glyph->GetOutline());
        eblkPutFloat(&bytes[kGlyAtAngle], glyph->m_dRotation);
        eblkPutFloat(&bytes[kGlyAtFourth], glyph->m_dKerning);
        mbytesPut32(&bytes[kGlyAtStrikeCount], glyph->GetMemberCount());
        mbytesPut32(&bytes[kGlyAtLastStrike], last);
        return toHeap(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint8_t* eblkMakeCharRecord(CEleChar* character)
{
    // A character needs a glyph as well as strokes of its own, and its member count has to fit a
    // 16-bit field.
    if (!character || !character->GetStdChar() || character->GetMemberCount() < 1 ||
        character->GetMemberCount() > 0x7FFF)
        return nullptr;
    try {
        Bytes bytes(kEblkCharHeader, 0);
        // The glyph record comes first, straight after the header, and the character's own strikes
        // follow it. The reader takes them as two sections, so this order is part of the format.
        if (!appendOwned(bytes, eblkMakeGlyphRecord(character->GetStdChar())))
            return nullptr;
        uint64_t last = 0;
        if (!appendStrikes(bytes, character, &last))
            return nullptr;
        mbytesPut16(&bytes[0], kEblkCharRecord);
        mbytesPut32(&bytes[kChrAtSize], bytes.size());
        putPoint(&bytes[kChrAtStart], character->Entry().GetPoint());
        putPoint(&bytes[kChrAtEnd], character->Exit().GetPoint());
        bytes[kChrAtFlag] = character->IsLetterSelected() ? 1 : 0;
        // The flag separates a character without a four-knot outline from one whose frame happens
        // to be all zeros.
        bytes[kChrAtFramePresent] = putFourKnots(&bytes[kChrAtFrame], character->GetOutline()) ? 1 : 0;
        mbytesPut16(&bytes[kChrAtStrikeCount], character->GetMemberCount());
        // Both markers hold the header size. Only the glyph record starts there; the strikes begin
        // after it, so their marker must not be taken for their offset.
        mbytesPut32(&bytes[kChrAtStrikesMarker], kEblkCharHeader);
        mbytesPut32(&bytes[kChrAtGlyphMarker], kEblkCharHeader);
        return toHeap(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint8_t* eblkMakeRowRecord(CEleRow* row, int withShapeLines)
{
    if (!row || row->GetMemberCount() < 1)
        return nullptr;
    CDudList* characters = row->GetCharacters();
    // The list itself is deleted in this function on each way out, but the characters in it stay
    // with the row.
    if (!characters || characters->IsEmpty()) {
        delete characters;
        return nullptr;
    }
    uint8_t* out = nullptr;
    try {
        int flagCount = row->GetCharPosCount();
        int words[kRowMaxWords] = {};
        int wordCount = flagCount > 0 ? row->GetCharFlags(words, kRowMaxWords) : 0;
        // The number of words is forced between 0 and what flagCount needs, because the header
        // below is sized from flagCount and the words are written into it. For 40 flags that is
        // (40 + 31) / 32 = 2 words.
        if (wordCount < 0)
            wordCount = 0;
        if (wordCount > (flagCount + 31) / 32)
            wordCount = (flagCount + 31) / 32;
        Bytes bytes(eblkRowHeaderSize(flagCount), 0);
        int count = 0;
        bool failed = false;
        // A failure ends the loop instead of returning, so that control still reaches the clean-up
        // of the character list at the bottom.
        for (POSITION pos = characters->GetHeadPosition(); pos && !failed; count++) {
            CObject* entry = characters->GetNext(pos);
            failed = !entry || !entry->IsKindOf(RUNTIME_CLASS(CEleChar)) ||
                     !appendOwned(bytes, eblkMakeCharRecord(static_cast<CEleChar*>(entry)));
        }
        if (!failed) {
            // Shape lines go into the row record only for rows of a paragraph. For a lettering
            // that is a single row the caller passes 0 and stores the lines as parts of the body.
            CElement* lines[2] = {row->GetShapeLineA(), row->GetShapeLineB()};
            for (int i = 0; i < 2 && withShapeLines; i++) {
                uint8_t* line = eblkMakePathBody(lines[i]);
                if (!line)
                    continue;
                // The offset is the vector's size before the append, and the line's size has to be
                // read here because appendOwned frees the line. For an absent line the loop goes
                // on and both fields stay 0.
                mbytesPut32(&bytes[kRowAtLines + 8 * i], bytes.size());
                mbytesPut32(&bytes[kRowAtLines + 8 * i + 4], eblkGet32(line + 2));
                appendOwned(bytes, line);
            }
            mbytesPut16(&bytes[0], kEblkRowRecord);
            mbytesPut32(&bytes[kRowAtSize], bytes.size());
            mbytesPut32(&bytes[kRowAtCharCount], count);
            // The characters marker says where the first character record lies.
            mbytesPut32(&bytes[kRowAtCharsMarker], eblkRowHeaderSize(flagCount));
            mbytesPut32(&bytes[kRowAtHeaderSize], eblkRowHeaderSize(flagCount));
            mbytesPut32(&bytes[kRowAtFlagCount], flagCount);
            for (int i = 0; i < wordCount; i++)
                mbytesPut32(&bytes[eblkRowFlagWordAt(i)], uint32_t(words[i]));
            eblkPutFloat(&bytes[kRowAtFrame], row->m_frame.left);
            eblkPutFloat(&bytes[kRowAtFrame + 4], row->m_frame.top);
            eblkPutFloat(&bytes[kRowAtFrame + 8], row->m_frame.right);
            eblkPutFloat(&bytes[kRowAtFrame + 12], row->m_frame.bottom);
            out = toHeap(bytes);
        }
    } catch (const std::bad_alloc&) {
        out = nullptr;
    }
    // The list is emptied before it is deleted because the characters belong to the row. This
    // point is also reached after running out of memory, with out set to null.
    characters->RemoveAll();
    delete characters;
    return out;
}

uint8_t* eblkMakeLetteringBody(CElement* element)
{
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
        return nullptr;
    CEleCharGrp* lettering = static_cast<CEleCharGrp*>(element);
    // Only a row or a paragraph can be written. A single row is stored as a body with one row
    // record, a paragraph as one record per member; both share the header and the parts that
    // follow.
    CEleRow* single = DYNAMIC_DOWNCAST(CEleRow, lettering);
    if (!single && !lettering->IsKindOf(RUNTIME_CLASS(CEleParaGraph)))
        return nullptr;
    try {
        Bytes bytes(kEblkLetteringHeader, 0);
        int rows = 0;
        if (single) {
            if (!appendOwned(bytes, eblkMakeRowRecord(single, 0)))
                return nullptr;
            rows = 1;
        } else {
            for (CObject* member : membersOf(lettering)) {
                if (!member || !member->IsKindOf(RUNTIME_CLASS(CEleRow)) ||
                    !appendOwned(bytes, eblkMakeRowRecord(static_cast<CEleRow*>(member), 1)))
                    return nullptr;
                rows++;
            }
            if (rows == 0)
                return nullptr;
        }
        // Taken before the parts are appended, while the rows are still all that follows the
        // header.
        uint64_t rowsSize = bytes.size() - kEblkLetteringHeader;
        uint8_t* parts[kLetParts] = {eblkMakePathBody(lettering->GetEnvelope()),
                                     eblkMakeGeometryBody(lettering->GetGuideA()),
                                     eblkMakeGeometryBody(lettering->GetGuideB()),
                                     single ? eblkMakePathBody(single->GetShapeLineA()) : nullptr,
                                     single ? eblkMakePathBody(single->GetShapeLineB()) : nullptr};
        // Sizes are noted in a loop of their own, before appending frees the parts. The second
        // field of each pair is the header size for any part that is present, not its place. The
        // parts lie back to back after the rows: with 500 bytes of rows and only parts 0 and 2, of
        // 60 and 40 bytes, part 2 starts 560 bytes after the header.
        for (int i = 0; i < kLetParts; i++) {
            uint32_t size = parts[i] ? eblkGet32(parts[i] + 2) : 0;
            mbytesPut32(&bytes[kLetAtParts + 8 * i], size);
            mbytesPut32(&bytes[kLetAtParts + 8 * i + 4], parts[i] ? kEblkLetteringHeader : 0);
        }
        // Each part is freed as it is appended; without memory, the ones not yet appended.
        for (int i = 0; i < kLetParts; i++) {
            try {
                if (parts[i])
                    appendOwned(bytes, parts[i]);
            } catch (const std::bad_alloc&) {
                for (int k = i + 1; k < kLetParts; k++)
                    std::free(parts[k]);
                throw;
            }
        }

        // This pointer is valid only because nothing is appended from here on; growing the vector
        // could move its bytes.
        uint8_t* h = bytes.data();
        mbytesPut16(h, kEblkLetteringBody);
        mbytesPut32(h + kLetAtSize, bytes.size());
        const CString& text = lettering->m_strFontName;
        // At most kLetTextBytes - 1 bytes are copied, so the zeroed header always leaves a
        // terminating 0. A longer name is cut.
        size_t length = std::strlen(text);
        std::memcpy(h + kLetAtText, (const char*)text,
                    length < kLetTextBytes - 1 ? length : kLetTextBytes - 1);
        int options = 0;
        if (lettering->m_bIsTrueType)
            options |= kLetOptTrueType;
        if (lettering->GetKind() & LETTERKIND_SECOND)
            options |= kLetOptSecondKind;
        if (lettering->m_bBold)
            options |= kLetOptBold;
        if (lettering->m_bItalic)
            options |= kLetOptItalic;
        h[kLetAtOptions] = static_cast<uint8_t>(options);
        h[kLetAtShapeKind] = static_cast<uint8_t>(lettering->m_nShapeMode);
        eblkPutFloat(h + kLetAtWidthRatio, lettering->m_dWidthScale);
        eblkPutFloat(h + kLetAtHeight, lettering->m_dHeight);
        eblkPutFloat(h + kLetAtCharSpacing, lettering->m_dCharSpacing);
        eblkPutFloat(h + kLetAtLineSpacing, lettering->m_dLineSpacing);
        // The matrix is stored row by row: element [1][2] lies 4 * (3 * 1 + 2) = 20 bytes into it.
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                eblkPutFloat(h + kLetAtMatrix + 4 * (3 * r + c), lettering->m_transform.m_matrix[r][c]);
        eblkPutFloat(h + kLetAtFrame, lettering->m_frame.left);
        eblkPutFloat(h + kLetAtFrame + 4, lettering->m_frame.top);
        eblkPutFloat(h + kLetAtFrame + 8, lettering->m_frame.right);
        eblkPutFloat(h + kLetAtFrame + 12, lettering->m_frame.bottom);
        mbytesPut32(h + kLetAtRowCount, rows);
        mbytesPut32(h + kLetAtRowsOffset, kEblkLetteringHeader);
        mbytesPut32(h + kLetAtRowsSize, rowsSize);
        mbytesPut32(h + kLetAtRowsMarker, kEblkLetteringHeader);
        // A single row already has its flags in its row record, so the body's flag count stays 0
        // for it. For a paragraph the count is cut to what the body's words can hold, and 33 flags
        // take two words.
        if (!single) {
            int flags = lettering->GetCharPosCount();
            if (flags > kBodyMaxFlags)
                flags = kBodyMaxFlags;
            int words[CEleCharGrp::PositionWords] = {};
            if (flags > 0)
                lettering->GetCharFlags(words, CEleCharGrp::PositionWords);
            mbytesPut32(h + kLetAtFlagCount, flags);
            for (int i = 0; i < (flags + 31) / 32; i++)
                mbytesPut32(h + kLetAtFlagWords + 4 * i, uint32_t(words[i]));
        }
        // m_dBlankWidth is the value that travels in the mean half height field; the reader puts
        // it back into the same member.
        eblkPutFloat(h + kLetAtMeanHalfHeight, lettering->m_dBlankWidth);
        return toHeap(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CStrike* eblkReadStrikeRecord(uint8_t* record, uint64_t available)
{
    EblkStrikeRecord header;
    // The check runs before anything is built and fills header with the counts and places used
    // below, so a refused record costs no clean-up.
    if (!eblkCheckStrikeRecord(record, available, &header))
        return nullptr;
    CStrike* strike = new CStrike;
    if (!readMembers(strike, record, header.rails, header.size, kEblkPathBody, kEblkPathHeader + 1,
                     eblkReadPathBody))
        return discard(strike);
    // With one rail, first and last are the same element. The rails have to be read before the
    // guide lines, because the record holds only parameters and the points are worked out on the
    // rails.
    CElement* first = strike->GetFirstMember();
    CElement* last = strike->GetLastMember();

    // The main guide line lies on the rails its end flags name, at its two parameters.
    CElement* from = header.endFlags & kStkStartsOnLast ? last : first;
    CElement* to = header.endFlags & kStkEndsOnLast ? last : first;
    double startParam = eblkGetFloat(record + kStkAtStartParam);
    double endParam = eblkGetFloat(record + kStkAtEndParam);
    CGuideLine* main = new CGuideLine(from->PointAtParam(startParam), to->PointAtParam(endParam));
    main->m_dFirstParam = startParam;
    main->m_dSecondParam = endParam;
    // The second rail is attached only when it differs from the first, so a guide that stays on
    // one rail has a single entry. The writer relies on this when it compares head and tail with
    // the last rail.
    main->AttachObject(from);
    if (to != from)
        main->AttachObject(to);
    strike->SetStrokeGuide(main);

    if (header.guideCount > 0) {
        CDudList* guides = new CDudList;
        for (int32_t i = 0; i < header.guideCount; i++) {
            // These guide lines run from the first rail to the last, so two parameters describe
            // each one and no end flags are needed.
            double a = eblkGetFloat(record + kEblkStrikeHeader + 8 * i);
            double b = eblkGetFloat(record + kEblkStrikeHeader + 8 * i + 4);
            CGuideLine* guide = new CGuideLine(first->PointAtParam(a), last->PointAtParam(b));
            guide->m_dFirstParam = a;
            guide->m_dSecondParam = b;
            guide->AttachObject(first);
            guide->AttachObject(last);
            guides->AddTail(guide);
        }
        strike->SetGuideLines(guides);
    }
    return strike;
}

CStdChar* eblkReadGlyphRecord(uint8_t* record, uint64_t available)
{
    EblkGlyphRecord header;
    if (!eblkCheckGlyphRecord(record, available, &header))
        return nullptr;
    CStdChar* glyph = new CStdChar;
    if (!readMembers(glyph, record, header.strikes, header.size, kEblkStrikeRecord, kEblkStrikeHeader + 1,
                     eblkReadStrikeRecord))
        return discard(glyph);
    // Set without a condition, so a glyph read from a record has a four-knot outline even if the
    // one written had none.
    glyph->SetOutline(fourKnotPolygon(record + kGlyAtFrame));
    glyph->m_nCharCode = record[kGlyAtFlag];
    glyph->m_position = getPoint(record + kGlyAtPosition);
    glyph->m_localOffset = getPoint(record + kGlyAtOffset);
    glyph->m_dScaleX = eblkGetFloat(record + kGlyAtScaleX);
    glyph->m_dScaleY = eblkGetFloat(record + kGlyAtScaleY);
    glyph->m_dRotation = eblkGetFloat(record + kGlyAtAngle);
    glyph->m_dKerning = eblkGetFloat(record + kGlyAtFourth);
    // The box is not taken from the record; it is computed once the strikes, outline and placement
    // are all in place.
    glyph->ComputeBoundingBox();
    return glyph;
}

CEleChar* eblkReadCharRecord(uint8_t* record, uint64_t available)
{
    EblkCharRecord header;
    if (!eblkCheckCharRecord(record, available, &header))
        return nullptr;
    // The glyph is read before the character exists, so a failure here has nothing to delete. It
    // is then handed over before the strikes are read, so a later failure has only the character
    // to discard.
    CStdChar* glyph = eblkReadGlyphRecord(record + header.glyphAt, header.glyphSize);
    if (!glyph)
        return nullptr;
    CEleChar* character = new CEleChar;
    character->SetStdChar(glyph);
    if (!readMembers(character, record, header.strikes, header.size, kEblkStrikeRecord, kEblkStrikeHeader + 1,
                     eblkReadStrikeRecord))
        return discard(character);
    // Only the value 1, which the writer uses, counts as a frame; with any other the character
    // gets no outline from the record.
    if (record[kChrAtFramePresent] == 1)
        character->SetOutline(fourKnotPolygon(record + kChrAtFrame));
    // This is the byte the writer fills from IsLetterSelected, so the two calls have to be changed
    // together.
    character->SetShowOutline(record[kChrAtFlag] != 0);
    character->Entry().SetPoint(getPoint(record + kChrAtStart));
    character->Exit().SetPoint(getPoint(record + kChrAtEnd));
    return character;
}

CEleRow* eblkReadRowRecord(uint8_t* record, uint64_t available)
{
    EblkRowRecord header;
    if (!eblkCheckRowRecord(record, available, &header))
        return nullptr;
    CEleRow* row = new CEleRow;
    if (!readMembers(row, record, header.chars, header.size, kEblkCharRecord, kEblkCharHeader + 1,
                     eblkReadCharRecord))
        return discard(row);
    // A row record without flags gets all of its character flags set, not none.
    if (header.flagCount > 0)
        row->SetCharFlags(reinterpret_cast<const int*>(header.flags), header.flagCount);
    else
        row->SetAllCharFlags();

    // Both conditions are needed: a record from a version that can carry a frame may still lack
    // one, and then the row is treated like an older one and loses nothing but its shape lines.
    if (eblkGetReadVersion(nullptr) >= kFirstVersionWithRowFrame && header.hasFrame) {
        row->m_frame.left = eblkGetFloat(record + kRowAtFrame);
        row->m_frame.top = eblkGetFloat(record + kRowAtFrame + 4);
        row->m_frame.right = eblkGetFloat(record + kRowAtFrame + 8);
        row->m_frame.bottom = eblkGetFloat(record + kRowAtFrame + 12);
        for (int i = 0; i < 2; i++) {
            if (header.lineSize[i] == 0)
                continue;
            CElement* line = eblkReadPathBody(record + header.lineAt[i], header.lineSize[i]);
            if (i == 0)
                row->SetShapeLineA(line);
            else
                row->SetShapeLineB(line);
        }
    } else {
        // Older rows take their frame from their box.
        CRectD* box = row->ComputeBoundingBox();
        // Without a stored frame and without a box the row would have no extent, so it is refused,
        // and with it the lettering being read.
        if (!box)
            return discard(row);
        row->m_frame.CopyCoords(*box);
    }
    return row;
}

CEleCharGrp* eblkReadLetteringBody(uint8_t* body, uint64_t available, uint16_t kind)
{
    EblkLetteringBody header;
    if (!eblkCheckLetteringBody(body, available, &header))
        return nullptr;
    // Rows are always read into a paragraph first, whatever was written. They end where the first
    // part begins, hence partAt[0] as the limit.
    CEleParaGraph* paragraph = new CEleParaGraph;
    if (!readMembers(paragraph, body, header.rows, header.partAt[0], kEblkRowRecord, kEblkRowHeader + 1,
                     eblkReadRowRecord))
        return discard(paragraph);
    CEleCharGrp* lettering = paragraph;
    if (paragraph->GetMemberCount() == 1) {
        // A lettering of one row is that row.
        lettering = static_cast<CEleRow*>(paragraph->GetMemberList()->RemoveHead());
        // The row was taken out of the member list first, so deleting the paragraph leaves it
        // alive. The null pointer set next is the later sign that this is a single row.
        delete paragraph;
        paragraph = nullptr;
    }

    // Optional parts: an absent or unreadable one leaves its field empty.
    CElement* parts[kLetParts] = {};
    for (int i = 0; i < kLetParts; i++) {
        if (header.partSize[i] == 0)
            continue;
        uint8_t* part = body + header.partAt[i];
        uint32_t partSize = header.partSize[i];
        // Only parts 1 and 2, the two guides, may be compound bodies; the others are read as
        // paths. In both cases the size the body states has to match its slot exactly, so a body
        // of 40 bytes in a slot of 60 is left out.
        if (eblkGet16(part) == kEblkCompoundBody && (i == 1 || i == 2)) {
            EblkCompoundBody compound;
            if (eblkCheckCompoundBody(part, partSize, &compound) && compound.size == partSize)
                parts[i] = eblkReadCompoundBody(part, partSize);
        } else {
            EblkPathBody path;
            if (eblkCheckPathBody(part, partSize, &path) && path.size == partSize)
                parts[i] = eblkReadPathBody(part, partSize);
        }
    }
    // The envelope has to be a knot element. Anything else is deleted here, which does nothing for
    // a null pointer.
    if (parts[0] && parts[0]->IsKindOf(RUNTIME_CLASS(CPly)))
        lettering->SetEnvelope(static_cast<CPly*>(parts[0]));
    else
        delete parts[0];
    lettering->SetGuideA(parts[1]);
    lettering->SetGuideB(parts[2]);
    CEleRow* single = DYNAMIC_DOWNCAST(CEleRow, lettering);
    // The shape lines of a single row come from parts 3 and 4. They are set only when present, so
    // lines its row record brought along are kept.
    if (single) {
        if (parts[3])
            single->SetShapeLineA(parts[3]);
        if (parts[4])
            single->SetShapeLineB(parts[4]);
    } else {
        // The rows of a paragraph bring their own shape lines, so these two parts have no owner
        // and are freed.
        delete parts[3];
        delete parts[4];
    }

    char text[kLetTextBytes];
    eblkLetteringText(body, text);
    lettering->m_strFontName = text;
    int version = eblkGetReadVersion(nullptr);
    int options = body[kLetAtOptions];
    lettering->m_nShapeMode = body[kLetAtShapeKind];
    double ratio = kDefaultRatio;
    if (version >= kFirstVersionWithRatio) {
        uint32_t bits = eblkGet32(body + kLetAtWidthRatio);
        float stored;
        std::memcpy(&stored, &bits, sizeof stored);
        // Not-a-number is replaced before the clamp because it compares false with both limits and
        // would pass through. After that a stored 3.0 becomes 1.5 and a stored 0.05 becomes 0.2.
        ratio = std::isnan(stored) ? kDefaultRatio : stored;
        ratio = ratio < kMinRatio ? kMinRatio : ratio > kMaxRatio ? kMaxRatio : ratio;
    }
    lettering->m_dWidthScale = ratio;
    lettering->m_dBlankWidth =
        version >= kFirstVersionWithHalfHeight ? eblkGetFloat(body + kLetAtMeanHalfHeight) : 0.0;
    // Written as "not greater" so that not-a-number is computed again too, along with the 0.0 used
    // for older versions. The rows are already in place at this point.
    if (!(lettering->m_dBlankWidth > kSmallestHalfHeight))
        lettering->ComputeBlankWidth();
    double height = eblkGetFloat(body + kLetAtHeight);
    // A height of 0, a negative one or not-a-number fails this test and becomes 12.0.
    lettering->m_dHeight = height > kSmallestSize ? height : kDefaultHeight;
    lettering->m_dCharSpacing = eblkGetFloat(body + kLetAtCharSpacing);
    lettering->m_dLineSpacing = eblkGetFloat(body + kLetAtLineSpacing);
    lettering->m_bIsTrueType = options & kLetOptTrueType ? 1 : 0;
    lettering->m_bBold = options & kLetOptBold ? 1 : 0;
    lettering->m_bItalic = options & kLetOptItalic ? 1 : 0;
    // Both letter kind bits of the caller's value are cleared and exactly one is set again from
    // the options byte, so the stored option decides and the remaining bits of kind are kept.
    kind &= ~(LETTERKIND_FIRST | LETTERKIND_SECOND);
    lettering->SetKind(kind | (options & kLetOptSecondKind ? LETTERKIND_SECOND : LETTERKIND_FIRST));
    lettering->m_frame.left = eblkGetFloat(body + kLetAtFrame);
    lettering->m_frame.top = eblkGetFloat(body + kLetAtFrame + 4);
    lettering->m_frame.right = eblkGetFloat(body + kLetAtFrame + 8);
    lettering->m_frame.bottom = eblkGetFloat(body + kLetAtFrame + 12);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            lettering->m_transform.m_matrix[r][c] = eblkGetFloat(body + kLetAtMatrix + 4 * (3 * r + c));

    // Computed last, after the rows, envelope, guides and measures are set, so that none of them
    // changes behind the box.
    lettering->ComputeBoundingBox();
    lettering->SetFlags(lettering->GetFlags() | ELEFLAG_GROUP_COLOR);
    // A single row keeps the flags of its row record; a paragraph takes the body's.
    int flags = static_cast<int32_t>(eblkGet32(body + kLetAtFlagCount));
    if (paragraph && flags > 0) {
        int words[kLetFlagWords];
        // All words of the body are read whatever the count says, and the count handed on is cut
        // to 32 per word, so it never reaches past this array.
        for (int i = 0; i < kLetFlagWords; i++)
            words[i] = static_cast<int>(eblkGet32(body + kLetAtFlagWords + 4 * i));
        paragraph->SetCharFlags(words, flags < kBodyMaxFlags ? flags : kBodyMaxFlags);
    }
    return lettering;
}
