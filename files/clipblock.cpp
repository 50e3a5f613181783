// The clipboard form of a design's objects: header and element data block.
#include "files/clipblock.h"

#include "files/eblk.h"
#include "machine/mbytes.h"

#include <cstring>

namespace
{

// The total is read as signed, so a stored value with its top bit set comes out negative and fails
// the header checks' test for at least 50.
int32_t totalOf(const uint8_t* header)
{
    return static_cast<int32_t>(mbytesGet32(header + kClipAtTotal));
}

} // namespace

bool clipIsHeaderValid(const uint8_t* header)
{
    return header != nullptr && totalOf(header) >= kClipHeaderSize &&
           mbytesGet32(header + kClipAtComplete) != 0;
}

void clipMarkHeaderValid(uint8_t* header)
{
    if (header != nullptr && totalOf(header) >= kClipHeaderSize)
        mbytesPut32(header + kClipAtComplete, 1);
}

void clipWriteBlock(uint8_t* dest, const uint8_t* block, size_t length)
{
    mbytesPut16(dest + kClipAtTag, kClipTag);
    mbytesPut32(dest + kClipAtTotal, static_cast<uint32_t>(length + kClipHeaderSize));
    // This has to follow the write of the total: clipMarkHeaderValid reads that field and leaves
    // the flag alone when it is below 50.
    clipMarkHeaderValid(dest);
    std::memcpy(dest + kClipHeaderSize, block, length);
}

bool clipHasTag(const uint8_t* data, size_t size)
{
    // The size test comes first, so null data or a block of 50 bytes or fewer is refused before
    // the tag is read.
    return data != nullptr && size > kClipHeaderSize && static_cast<int16_t>(mbytesGet16(data)) == kClipTag;
}

bool clipIsComplete(const uint8_t* data, size_t size)
{
    return clipHasTag(data, size) && static_cast<int64_t>(size) >= totalOf(data) && clipIsHeaderValid(data);
}

int clipReadElements(uint8_t* data, size_t size, CDudList** elements, CDudList** stitches)
{
    if (elements == nullptr)
        return -1;
    *elements = nullptr;
    if (stitches != nullptr)
        *stitches = nullptr;
    // Data longer than the total is accepted, shorter is not: a 100-byte block has total 150, so
    // 160 bytes pass here and 149 fail.
    if (!clipHasTag(data, size) || static_cast<int64_t>(size) < totalOf(data))
        return -1;
    uint8_t* block = data + kClipHeaderSize;
    size_t length = size - kClipHeaderSize;
    if (eblkValidate(block, length) == 0)
        return -1;
    // A sound block from which no object can be read pastes nothing.
    eblkParse(block, length, elements, stitches);
    return 0;
}
