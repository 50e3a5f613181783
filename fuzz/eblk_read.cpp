// The element data block's byte level and element records: arbitrary bytes checked as a block
// (header, CRC), parsed into an element list (kept, or dropped), their element section walked
// with each record read into an element, and the same bytes read directly as an element record,
// a path body and a compound body, and checked as each lettering record, under both the newest
// and an old version's rules. An element list that parses is built into a block again and parsed
// back; the same bytes are also read as the oldest files' object data.
#include "elements/element.h"
#include "elements/elementclasses.h"
#include "files/eblk.h"
#include "files/eblkbytes.h"
#include "files/eblkletter.h"
#include "files/elemrec.h"
#include "files/oldobjects.h"

#include <vector>

namespace
{

void readRecord(uint8_t* record, uint64_t available)
{
    RecordLinks* links = eblkParseElementRecord(record, available);
    if (links) {
        delete links->object;
        eblkFreeRecordLinks(links);
    }
}

void walkElements(std::vector<uint8_t>& bytes)
{
    EblkHeader header;
    if (!eblkReadHeader(bytes.data(), bytes.size(), &header))
        return;
    eblkSetReadContext(header.version, header.reserved);
    uint64_t end = uint64_t(header.firstElement) + header.elementBytes;
    EblkWalk walk;
    eblkWalkBegin(&walk, bytes.data(), header.firstElement, end < bytes.size() ? end : bytes.size(),
                  header.elementCount, kEblkElementKind, 4, kEblkElementHeader);
    uint64_t offset;
    uint32_t size;
    while (eblkWalkNext(&walk, &offset, &size))
        readRecord(bytes.data() + offset, size);
    eblkResetReadContext();
}

// The lettering checks, each on its own copy (checks write normalised fields back).
void checkLettering(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    EblkLetteringBody body;
    eblkCheckLetteringBody(copy.data(), copy.size(), &body);
    EblkRowRecord row;
    eblkCheckRowRecord(copy.data(), copy.size(), &row);
    copy.assign(data, data + size);
    EblkCharRecord character;
    eblkCheckCharRecord(copy.data(), copy.size(), &character);
    EblkGlyphRecord glyph;
    eblkCheckGlyphRecord(copy.data(), copy.size(), &glyph);
    EblkStrikeRecord strike;
    eblkCheckStrikeRecord(copy.data(), copy.size(), &strike);
    if (size >= kEblkLetteringHeader) {
        char text[kLetTextBytes];
        eblkLetteringText(copy.data(), text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (elementsRegisterClasses(), true);
    (void)registered;
    eblkValidate(data, size);
    eblkCheckCrc(data, size);
    eblkGetSize(data, size);
    std::vector<uint8_t> bytes(data, data + size);
    CDudList* elements = nullptr;
    if (eblkParse(bytes.data(), bytes.size(), &elements, nullptr) == 0 && elements) {
        size_t length = 0;
        uint8_t* again = eblkBuild(elements, nullptr, 1, &length);
        CDudList* back = nullptr;
        if (again && eblkParse(again, length, &back, nullptr) == 0 && back) {
            back->DeleteAll();
            delete back;
        }
        eblkFree(again);
        elements->DeleteAll();
        delete elements;
    }
    bytes.assign(data, data + size);
    walkElements(bytes);
    for (int version : {272, 258}) {
        eblkSetReadContext(int16_t(version), 1);
        std::vector<uint8_t> copy(data, data + size);
        readRecord(copy.data(), copy.size());
        copy.assign(data, data + size);
        delete eblkReadPathBody(copy.data(), copy.size());
        copy.assign(data, data + size);
        delete eblkReadCompoundBody(copy.data(), copy.size());
        checkLettering(data, size);
    }
    eblkResetReadContext();
    size_t length = 0;
    eblkFree(oldObjectsDecode(data, size, &length));
    return 0;
}
