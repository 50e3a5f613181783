// The design file: header check, writer, readers and the auto-save copy.
#include "files/designfile.h"

#include "engine/records/fileutil.h"
#include "files/designblocks.h"
#include "files/eblk.h"
#include "files/oldobjects.h"
#include "machine/mbytes.h"
#include "machine/mformat.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

const char kTag[] = "Zuvo0720";
const char kEdition[] = "Dravok";
const int kTagVersionMin = 700, kTagVersionMax = 720;
const int kEditionSize = 9;
// Screen resolution in pixels per metre of a background stored without one (96 dpi).
const uint32_t kDefaultResolution = 3779;
const float kMinDesignSide = 10.0f;

float getFloat(const uint8_t* p)
{
    uint32_t bits = mbytesGet32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    mbytesPut32(p, bits);
}

int32_t getInt(const uint8_t* p)
{
    return static_cast<int32_t>(mbytesGet32(p));
}

// Margins and points that are not numbers read as 0.
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

bool sideInRange(float side)
{
    return std::isfinite(side) && side >= 0.0f && side <= kDsgMaxDesignSide;
}

// Each checksum field is computed with its own bytes read as 0.
uint32_t headerSum(uint8_t* header, uint32_t count, int major, int minor)
{
    uint32_t stored = mbytesGet32(header + kDsgAtChecksum);
    mbytesPut32(header + kDsgAtChecksum, 0);
    uint32_t sum = major <= 7 && minor <= 10 ? dsgByteSum(header, count) : dsgHeaderCrc(header, count);
    mbytesPut32(header + kDsgAtChecksum, stored);
    return sum;
}

// The number that the (at most two) leading digits of two characters spell.
int twoDigits(const char* text)
{
    int value = 0;
    for (int i = 0; i < 2 && std::isdigit(static_cast<unsigned char>(text[i])); i++)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The tag's numbers: the first two digits after any leading non-digits, then the next two.
bool parseTag(uint8_t* header, int* major, int* minor)
{
    header[kDsgAtEdition - 1] = 0;
    const char* tag = reinterpret_cast<const char*>(header + kDsgAtTag);
    size_t length = strnlen(tag, kEditionSize);
    size_t first = 0;
    while (first < length && !std::isdigit(static_cast<unsigned char>(tag[first])))
        first++;
    if (first == length || length - first < 4)
        return false;
    *major = twoDigits(tag + first);
    *minor = twoDigits(tag + first + 2);
    return true;
}

// A section's offset and length from the header pair at `at`: taken only when it lies inside
// the file behind the header.
bool sectionAt(const uint8_t* header, int at, size_t fileSize, int32_t* offset, int32_t* length)
{
    *offset = getInt(header + at);
    *length = getInt(header + at + 4);
    return *offset >= kDsgHeaderSize && *length > 0 &&
           static_cast<uint64_t>(*offset) + static_cast<uint64_t>(*length) <= fileSize;
}

// A picture section: its sides in 1..limit and its length exactly their product.
bool pictureAt(const uint8_t* header, int at, int limit, size_t fileSize, int32_t* width, int32_t* height,
               int32_t* offset)
{
    *width = getInt(header + at);
    *height = getInt(header + at + 4);
    int32_t length;
    return sectionAt(header, at + 8, fileSize, offset, &length) && *width >= 1 && *width <= limit &&
           *height >= 1 && *height <= limit && static_cast<int64_t>(*width) * *height == length;
}

// One axis of a stored placement: the length cut to the limit, the position moved back so that
// the span ends inside it.
void fitSpan(int64_t limit, int64_t* position, int64_t* length)
{
    *length = std::min(*length, limit);
    if (*position + *length > limit)
        *position = limit - *length;
}

void readPlacement(DesignData* d, const uint8_t* header)
{
    const uint8_t* p = header + kDsgAtPlacement;
    int64_t sx = mbytesGet16(p), sy = mbytesGet16(p + 2), tx = mbytesGet16(p + 4), ty = mbytesGet16(p + 6);
    int64_t sw = mbytesGet16(p + 8), sh = mbytesGet16(p + 10), tw = mbytesGet16(p + 12),
            th = mbytesGet16(p + 14);
    int64_t imageW = d->backWidth, imageH = d->backHeight;
    int64_t areaW = dsgAreaPixels(d->width, d->backResolutionX);
    int64_t areaH = dsgAreaPixels(d->height, d->backResolutionY);
    if (sw != 0 && sh != 0) {
        fitSpan(imageW, &sx, &sw);
        fitSpan(imageH, &sy, &sh);
        fitSpan(areaW, &tx, &tw);
        fitSpan(areaH, &ty, &th);
    } else {
        sx = sy = tx = ty = 0;
        sw = imageW;
        sh = imageH;
        tw = areaW;
        th = areaH;
    }
    // The values lie inside the image and the area now; storing keeps them within 16 bits.
    dsgSetBackImagePlacement(d, static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sw),
                             static_cast<int>(sh), static_cast<int>(tx), static_cast<int>(ty),
                             static_cast<int>(tw), static_cast<int>(th));
}

// The header check of dsgCheckHeader, telling why a header fails: not the magic number
// (kDsgReadNotDesign); a version tag outside the range read, or element data of a later writer
// (kDsgReadVersion); a tag without its numbers, a size field beyond the bytes, a checksum or a
// value that does not hold (kDsgReadHeader).
DsgReadFailure checkHeader(uint8_t* h, size_t count, int* majorOut, int* minorOut)
{
    if (h == nullptr || count < kDsgHeaderSize || mbytesGet32(h + kDsgAtMagic) != kDsgMagic)
        return kDsgReadNotDesign;
    int major = 0, minor = 0;
    if (!parseTag(h, &major, &minor))
        return kDsgReadHeader;
    int version = major * 100 + minor;
    if (version < kTagVersionMin || version > kTagVersionMax)
        return kDsgReadVersion;
    if (majorOut != nullptr)
        *majorOut = major;
    if (minorOut != nullptr)
        *minorOut = minor;

    uint32_t headerSize = mbytesGet32(h + kDsgAtHeaderSize);
    if (headerSize > count || headerSum(h, headerSize, major, minor) != mbytesGet32(h + kDsgAtChecksum))
        return kDsgReadHeader;
    if (version == 720 && mbytesGet32(h + kDsgAtElementVersion) > kDsgElementVersion)
        return kDsgReadVersion;

    int32_t thumbW = getInt(h + kDsgAtThumbnail), thumbH = getInt(h + kDsgAtThumbnail + 4);
    if (h[kDsgAtName] == 0 || !sideInRange(getFloat(h + kDsgAtWidth)) ||
        !sideInRange(getFloat(h + kDsgAtHeight)) || getInt(h + kDsgAtBack) > kDsgMaxBackSide ||
        getInt(h + kDsgAtBack + 4) > kDsgMaxBackSide || thumbW > kDsgMaxThumbnailSide ||
        thumbH > kDsgMaxThumbnailSide ||
        ((thumbW > 0 || thumbH > 0) && thumbW != kDsgMaxThumbnailSide && thumbH != kDsgMaxThumbnailSide))
        return kDsgReadHeader;

    // The stored total counts every section but the text block; the summary is left out here.
    uint32_t total = mbytesGet32(h + kDsgAtSectionTotal);
    if (total != 0) {
        int64_t sum = 0;
        for (int at :
             {kDsgAtThumbnail + 12, kDsgAtBack + 12, kDsgAtAux + 4, kDsgAtParams + 4, kDsgAtElements + 4})
            sum += getInt(h + at);
        if (static_cast<int64_t>(total) < sum)
            return kDsgReadHeader;
    }
    h[kDsgAtShortText6 - 1] = 0;
    h[kDsgAtShortText7 - 1] = 0;
    h[kDsgAtCreated - 1] = 0;
    return kDsgReadOk;
}

// True when a section that the header places reaches beyond the end of the file.
bool sectionCut(const uint8_t* header, int at, size_t fileSize)
{
    const int32_t offset = getInt(header + at), length = getInt(header + at + 4);
    return offset >= kDsgHeaderSize && length > 0 &&
           static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > fileSize;
}

// True when the file ends before the sections' total that its header states.
bool shortOfTotal(const uint8_t* buf, size_t size)
{
    return static_cast<uint64_t>(mbytesGet32(buf + kDsgAtSectionTotal)) +
               mbytesGet32(buf + kDsgAtHeaderSize) >
           size;
}

// True when a section that the header places reaches beyond the end of the file.
bool anySectionCut(const uint8_t* buf, size_t size)
{
    for (int at : std::initializer_list<int>{kDsgAtTextBlock, kDsgAtThumbnail + 8, kDsgAtBack + 8, kDsgAtAux,
                                             kDsgAtParams, kDsgAtElements, kDsgAtSummary})
        if (sectionCut(buf, at, size))
            return true;
    return false;
}

// Reads a copy of a file into a new record: every section, or (headerOnly) the header fields, the
// texts, the thumbnail and the summary with sizes and points as stored. A file that ends before its
// sections' total fails with kDsgReadShort unless `cut` is given: then the sections that are whole
// are read, and *cut says whether the file ends before its total or a section. kDsgReadOk, or why
// not. The copy (*bufInOut, from malloc) is the reader's: the element data is restored into its
// front and the record takes it (*bufInOut is then null), so that a large design's data is not
// copied once more; else the caller frees it.
DsgReadFailure readDesign(uint8_t** bufInOut, size_t size, bool headerOnly, DesignData** out, int* majorOut,
                          int* minorOut, bool* cut = nullptr)
{
    uint8_t* buf = *bufInOut;
    if (cut != nullptr)
        *cut = false;
    *out = nullptr;
    int major = 0, minor = 0;
    if (size <= kDsgHeaderSize)
        return size >= 4 && mbytesGet32(buf + kDsgAtMagic) == kDsgMagic ? kDsgReadShort : kDsgReadNotDesign;
    DsgReadFailure header = checkHeader(buf, size, &major, &minor);
    if (header != kDsgReadOk)
        return header;
    const bool shortened = shortOfTotal(buf, size);
    if (shortened && cut == nullptr)
        return kDsgReadShort;
    DesignData* d = nullptr;
    if (dsgCreate(&d) != 0)
        return kDsgReadMemory;
    int version = major * 100 + minor;

    d->width = getFloat(buf + kDsgAtWidth); // finite and within 0..5000: the check tested it
    d->height = getFloat(buf + kDsgAtHeight);
    d->marginX = finiteOrZero(getFloat(buf + kDsgAtMarginX));
    d->marginY = finiteOrZero(getFloat(buf + kDsgAtMarginY));
    d->startX = finiteOrZero(getFloat(buf + kDsgAtStartX));
    d->startY = finiteOrZero(getFloat(buf + kDsgAtStartY));
    d->endX = finiteOrZero(getFloat(buf + kDsgAtEndX));
    d->endY = finiteOrZero(getFloat(buf + kDsgAtEndY));
    if (!headerOnly) {
        d->width = std::max(d->width, kMinDesignSide);
        d->height = std::max(d->height, kMinDesignSide);
        d->startEndMode = std::min<uint8_t>(buf[kDsgAtStartEndMode], 3);
        dsgApplyStartEndMode(d);
    }

    // The check terminated the name and both short texts.
    std::memcpy(d->name, buf + kDsgAtName, kDsgTextSize);
    if (version < 720) {
        std::strcpy(d->infoTexts[5], reinterpret_cast<const char*>(buf + kDsgAtShortText6));
        std::strcpy(d->infoTexts[6], reinterpret_cast<const char*>(buf + kDsgAtShortText7));
    }
    std::memcpy(&d->created, buf + kDsgAtCreated, sizeof d->created);
    std::memcpy(&d->modified, buf + kDsgAtModified, sizeof d->modified);
    std::memcpy(d->threadColors, buf + kDsgAtThreadColors, sizeof d->threadColors);
    for (ThreadColor& color : d->threadColors) {
        color.name[sizeof color.name - 1] = '\0';
        color.number[sizeof color.number - 1] = '\0';
        color.pantone[sizeof color.pantone - 1] = '\0';
        color.price[sizeof color.price - 1] = '\0';
        color.aux1[sizeof color.aux1 - 1] = '\0';
        color.aux2[sizeof color.aux2 - 1] = '\0';
    }
    std::memcpy(d->palette, buf + kDsgAtPalette, sizeof d->palette);

    int32_t offset, length, width, height;
    if (version >= 720 && sectionAt(buf, kDsgAtTextBlock, size, &offset, &length)) {
        uint8_t* text = nullptr;
        uint32_t textSize = 0;
        if (dsgUnpackBlock(buf + offset, static_cast<size_t>(length), &text, &textSize, major, minor) != 0)
            dsgParseTextBlock(d, text, textSize);
        std::free(text);
    }
    if (pictureAt(buf, kDsgAtThumbnail, kDsgMaxThumbnailSide, size, &width, &height, &offset))
        dsgSetThumbnail(d, width, height, buf + offset);
    if (!headerOnly && pictureAt(buf, kDsgAtBack, kDsgMaxBackSide, size, &width, &height, &offset)) {
        uint32_t rx = mbytesGet32(buf + kDsgAtResolution), ry = mbytesGet32(buf + kDsgAtResolution + 4);
        if (rx == 0 || ry == 0)
            rx = ry = kDefaultResolution;
        rx = std::min<uint32_t>(rx, kDsgMaxResolution);
        ry = std::min<uint32_t>(ry, kDsgMaxResolution);
        if (dsgSetBackImage(d, width, height, static_cast<int>(rx), static_cast<int>(ry), buf + offset) != 0)
            readPlacement(d, buf);
    }
    if (!headerOnly && sectionAt(buf, kDsgAtAux, size, &offset, &length))
        dsgSetAuxBlob(d, static_cast<uint32_t>(length), buf + offset);
    if (!headerOnly && sectionAt(buf, kDsgAtParams, size, &offset, &length))
        dsgSetParamBlob(d, static_cast<uint32_t>(length), buf + offset);
    if (sectionAt(buf, kDsgAtSummary, size, &offset, &length))
        dsgSetSummaryBlob(d, buf + offset, length);

    *out = d;
    if (cut != nullptr)
        *cut = shortened || anySectionCut(buf, size);
    if (majorOut != nullptr)
        *majorOut = major;
    if (minorOut != nullptr)
        *minorOut = minor;
    // Last, as it overwrites the header: the element data restored into the copy's front, which
    // the record keeps, cut to the data's length.
    uint32_t elementSize = 0;
    if (!headerOnly && sectionAt(buf, kDsgAtElements, size, &offset, &length) &&
        dsgUnpackBlockToFront(buf, static_cast<size_t>(offset), static_cast<size_t>(length), &elementSize,
                              major, minor) != 0) {
        void* kept = std::realloc(buf, elementSize);
        d->elements = static_cast<uint8_t*>(kept != nullptr ? kept : buf);
        d->elementSize = elementSize;
        *bufInOut = nullptr;
    }
    return kDsgReadOk;
}

DsgReadFailure readDesignPath(const char* path, bool headerOnly, DesignData** record, int* major, int* minor,
                              bool* cut = nullptr)
{
    if (record == nullptr)
        return kDsgReadUnreadable;
    *record = nullptr;
    if (path == nullptr || *path == '\0')
        return kDsgReadUnreadable;
    char* buf = nullptr;
    long size = 0;
    switch (fileReadAll(path, &buf, &size)) {
    case 0:
        break;
    case 2:
        return kDsgReadEmpty;
    case 3:
        return kDsgReadMemory;
    default:
        return kDsgReadUnreadable;
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buf);
    DsgReadFailure result =
        readDesign(&bytes, static_cast<size_t>(size), headerOnly, record, major, minor, cut);
    std::free(bytes);
    return result;
}

DsgReadFailure readDesignBytes(const uint8_t* bytes, size_t size, DesignData** record, int* major, int* minor,
                               bool* cut = nullptr)
{
    if (record == nullptr)
        return kDsgReadUnreadable;
    *record = nullptr;
    if (bytes == nullptr || size == 0)
        return kDsgReadEmpty;
    // The check writes terminators into the header: it works on a copy.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
    if (copy == nullptr)
        return kDsgReadMemory;
    std::memcpy(copy, bytes, size);
    DsgReadFailure result = readDesign(&copy, size, false, record, major, minor, cut);
    std::free(copy);
    return result;
}

// The bytes of one section of the file being written.
struct Section {
    const uint8_t* bytes;
    uint32_t length;
};

// Places a section (one with bytes) at *end: its offset and length go into the header's field
// at `at`, and *end moves past it.
void placeSection(uint8_t* header, uint32_t* end, int at, Section section)
{
    if (section.length == 0)
        return;
    mbytesPut32(header + at, *end);
    mbytesPut32(header + at + 4, section.length);
    *end += section.length;
}

bool sideOk(uint32_t side, uint32_t limit)
{
    return side >= 1 && side <= limit;
}

bool failWith(int error)
{
    dsgSetLastError(error);
    return false;
}

// The lists as the record's element data, in place of any it held. False with the last error:
// 2 when memory ran out, 7 for anything else the block builder refused (no objects, an object
// without a stored form).
bool storeElements(DesignData* record, CDudList* elements, CDudList* stitches)
{
    size_t length = 0;
    uint8_t* block = eblkBuild(elements, stitches, 0, &length);
    if (block == nullptr)
        return failWith((eblkGetBuildError() & kEblkErrMemory) != 0 ? kDsgErrMemory : kDsgErrElements);
    // The record takes the block itself rather than a copy of its megabytes (both are the C
    // allocator's, and the record frees its element data with free).
    dsgSetElementBlob(record, 0, nullptr);
    record->elements = block;
    record->elementSize = static_cast<uint32_t>(length);
    return true;
}

// Clears the outputs of a load that are given; false when one is missing.
bool clearLoadOutputs(DesignData** record, CDudList** elements, CDudList** stitches)
{
    if (record != nullptr)
        *record = nullptr;
    if (elements != nullptr)
        *elements = nullptr;
    if (stitches != nullptr)
        *stitches = nullptr;
    return record != nullptr && elements != nullptr && stitches != nullptr;
}

// Turns the element data that a read left in the record into the lists and clears it from the
// record. Element data of files from 07.10 on must be a valid block that yields an object;
// otherwise the record is destroyed and the result is kDsgReadObjects. Older files keep their
// objects as an archive that the old-object decoder turns into a block; when it gives none, or a
// block without objects, the design opens without objects.
DsgReadFailure takeElements(DesignData** record, int major, int minor, CDudList** elements,
                            CDudList** stitches)
{
    DesignData* d = *record;
    if (d->elements == nullptr)
        return kDsgReadOk;
    bool ok = true;
    if (major * 100 + minor >= 710) {
        ok = eblkValidate(d->elements, d->elementSize) != 0 &&
             eblkParse(d->elements, d->elementSize, elements, stitches) == 0;
    } else {
        size_t length = 0;
        uint8_t* block = oldObjectsDecode(d->elements, d->elementSize, &length);
        if (block != nullptr)
            eblkParse(block, length, elements, stitches);
        eblkFree(block);
    }
    dsgSetElementBlob(d, 0, nullptr);
    if (!ok)
        dsgDestroy(record);
    return ok ? kDsgReadOk : kDsgReadObjects;
}

} // namespace

int dsgCheckHeader(uint8_t* h, size_t count, int* majorOut, int* minorOut)
{
    return checkHeader(h, count, majorOut, minorOut) == kDsgReadOk ? 1 : 0;
}

int dsgMakeDesignPath(char* path, char* name)
{
    if (name != nullptr)
        name[0] = '\0';
    char folder[kDsgPathMax], base[kDsgTextSize], ext[8];
    if (path == nullptr || name == nullptr ||
        mpathSplit(path, folder, sizeof folder, base, sizeof base, nullptr, 0) != 0 ||
        fileGetDesignExt(ext) != 0 ||
        std::strlen(folder) + std::strlen(base) + std::strlen(ext) >= kDsgPathMax) {
        dsgSetLastError(kDsgErrArguments);
        return -1;
    }
    std::strcpy(path, folder);
    std::strcat(path, base);
    std::strcat(path, ext);
    std::strcpy(name, base);
    return 0;
}

int dsgWriteDesignFile(const char* path, DesignData* record, const char* headerName, int includeBackground,
                       int autoSave)
{
    dsgClearLastError();
    char designPath[kDsgPathMax], name[kDsgTextSize];
    if (!dsgIsValid(record) || path == nullptr || *path == '\0' || std::strlen(path) >= kDsgPathMax ||
        (headerName != nullptr && std::strlen(headerName) >= kDsgTextSize))
        return failWith(kDsgErrArguments);
    std::strcpy(designPath, path);
    if (dsgMakeDesignPath(designPath, name) != 0 || name[0] == '\0')
        return failWith(kDsgErrArguments);

    // A thumbnail that the reader's check would refuse (neither side 128) is left out, so that
    // the file stays readable.
    Section thumbnail = {}, back = {}, aux = {}, params = {}, summary = {}, text = {}, elements = {};
    if (record->thumbnail != nullptr && sideOk(record->thumbnailWidth, kDsgMaxThumbnailSide) &&
        sideOk(record->thumbnailHeight, kDsgMaxThumbnailSide) &&
        (record->thumbnailWidth == kDsgMaxThumbnailSide || record->thumbnailHeight == kDsgMaxThumbnailSide))
        thumbnail = {record->thumbnail, record->thumbnailWidth * record->thumbnailHeight};
    if ((includeBackground != 0 || autoSave != 0) && record->backPixels != nullptr &&
        sideOk(record->backWidth, kDsgMaxBackSide) && sideOk(record->backHeight, kDsgMaxBackSide))
        back = {record->backPixels, record->backWidth * record->backHeight};
    if (record->aux != nullptr)
        aux = {record->aux, record->auxSize};
    if (record->params != nullptr)
        params = {record->params, record->paramSize};
    if (record->summary != nullptr)
        summary = {record->summary, record->summarySize};

    // A text block that cannot be built is left out; element data that cannot be packed fails
    // the write rather than leaving the objects out of the file.
    uint8_t *textBlock = nullptr, *packedText = nullptr, *packedElements = nullptr;
    uint32_t textSize = 0;
    textBlock = dsgBuildTextBlock(record, &textSize);
    if (textBlock != nullptr && dsgPackBlock(textBlock, textSize, &packedText, &text.length) != 0)
        text.bytes = packedText;
    else
        text.length = 0;
    std::free(textBlock);
    bool ok = true;
    if (record->elements != nullptr && record->elementSize > 0) {
        if (dsgPackBlock(record->elements, record->elementSize, &packedElements, &elements.length) != 0)
            elements.bytes = packedElements;
        else
            ok = failWith(kDsgErrMemory);
    }

    uint64_t total = kDsgHeaderSize;
    for (const Section& s : {text, thumbnail, back, aux, params, elements, summary})
        total += s.length;
    if (ok && total > INT32_MAX)
        ok = failWith(kDsgErrMemory); // sections are placed by signed 32-bit offsets
    if (ok) {
        uint64_t freeBytes = dsgGetFreeDiskSpace(path);
        if (freeBytes > 0) {
            long long existing = pathfileSize(path);
            if (existing > 0)
                freeBytes += static_cast<uint64_t>(existing);
            if (freeBytes < total + 10)
                ok = failWith(kDsgErrDiskSpace);
        }
    }
    // The header is made whole, then it and the sections are written one after the other (the
    // element data, most of the file, is not copied again into a buffer of the whole file).
    static_assert(kDsgHeaderSize <= 8192, "the header is built on the stack");
    uint8_t file[kDsgHeaderSize] = {};
    if (ok) {
        mbytesPut32(file + kDsgAtMagic, kDsgMagic);
        mbytesPut32(file + kDsgAtHeaderSize, kDsgHeaderSize);
        std::memcpy(file + kDsgAtTag, kTag, sizeof kTag);
        std::memcpy(file + kDsgAtEdition, kEdition, sizeof kEdition);
        dsgScrambleHeaderField(file + kDsgAtEdition, kEditionSize, autoSave);
        file[kDsgAtAutoSave] = autoSave != 0 ? 1 : 0;
        mbytesPut32(file + kDsgAtElementVersion, kDsgElementVersion);
        putFloat(file + kDsgAtWidth, record->width);
        putFloat(file + kDsgAtHeight, record->height);
        putFloat(file + kDsgAtMarginX, record->marginX);
        putFloat(file + kDsgAtMarginY, record->marginY);
        file[kDsgAtStartEndMode] = record->startEndMode;
        putFloat(file + kDsgAtStartX, record->startX);
        putFloat(file + kDsgAtStartY, record->startY);
        putFloat(file + kDsgAtEndX, record->endX);
        putFloat(file + kDsgAtEndY, record->endY);
        const char* stored = headerName != nullptr && *headerName != '\0' ? headerName : name;
        std::memcpy(file + kDsgAtName, stored, std::strlen(stored));
        std::memcpy(file + kDsgAtCreated, &record->created, sizeof record->created);
        std::memcpy(file + kDsgAtModified, &record->modified, sizeof record->modified);
        std::memcpy(file + kDsgAtThreadColors, record->threadColors, sizeof record->threadColors);
        std::memcpy(file + kDsgAtPalette, record->palette, sizeof record->palette);

        uint32_t end = kDsgHeaderSize;
        placeSection(file, &end, kDsgAtTextBlock, text);
        placeSection(file, &end, kDsgAtThumbnail + 8, thumbnail);
        if (thumbnail.length > 0) {
            mbytesPut32(file + kDsgAtThumbnail, record->thumbnailWidth);
            mbytesPut32(file + kDsgAtThumbnail + 4, record->thumbnailHeight);
        }
        placeSection(file, &end, kDsgAtBack + 8, back);
        if (back.length > 0) {
            mbytesPut32(file + kDsgAtBack, record->backWidth);
            mbytesPut32(file + kDsgAtBack + 4, record->backHeight);
            const DsgPlacement p = record->placement;
            const uint16_t values[] = {p.sourceX,     p.sourceY,      p.targetX,     p.targetY,
                                       p.sourceWidth, p.sourceHeight, p.targetWidth, p.targetHeight};
            for (int i = 0; i < 8; i++)
                mbytesPut16(file + kDsgAtPlacement + 2 * i, values[i]);
            mbytesPut32(file + kDsgAtResolution, record->backResolutionX);
            mbytesPut32(file + kDsgAtResolution + 4, record->backResolutionY);
        }
        placeSection(file, &end, kDsgAtAux, aux);
        placeSection(file, &end, kDsgAtParams, params);
        placeSection(file, &end, kDsgAtElements, elements);
        placeSection(file, &end, kDsgAtSummary, summary);
        mbytesPut32(file + kDsgAtSectionTotal, end - kDsgHeaderSize - text.length);
        mbytesPut32(file + kDsgAtChecksum, dsgHeaderCrc(file, kDsgHeaderSize));

        FileReplacement replacement;
        if (fileReplaceBegin(&replacement, path) != 0) {
            ok = failWith(kDsgErrWrite);
        } else {
            int failed = fileWriteBlock(replacement.file, file, kDsgHeaderSize);
            for (const Section& s : {text, thumbnail, back, aux, params, elements, summary})
                if (failed == 0 && s.length > 0)
                    failed = fileWriteBlock(replacement.file, s.bytes, static_cast<long>(s.length));
            if (fileReplaceEnd(&replacement, failed) != 0)
                ok = failWith(kDsgErrWrite);
        }
    }
    std::free(packedText);
    std::free(packedElements);
    if (!ok)
        return 0;
    dsgSetPathName(record, name);
    dsgClearLastError();
    return 1;
}

int dsgReadDesignFile(const char* path, DesignData** record, int* major, int* minor)
{
    return readDesignPath(path, false, record, major, minor) == kDsgReadOk ? 1 : 0;
}

int dsgReadDesignBytes(const uint8_t* bytes, size_t size, DesignData** record, int* major, int* minor)
{
    return readDesignBytes(bytes, size, record, major, minor) == kDsgReadOk ? 1 : 0;
}

int dsgReadDesignHeader(const char* path, DesignData** record)
{
    return readDesignPath(path, true, record, nullptr, nullptr) == kDsgReadOk ? 1 : 0;
}

int dsgIsAutoSaveFile(const char* path, char* designPath)
{
    if (path == nullptr || *path == '\0' || pathfileSize(path) <= kDsgHeaderSize)
        return 0;
    FILE* file = pathfileOpen(path, "rb");
    if (file == nullptr)
        return 0;
    uint8_t header[kDsgHeaderSize];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header || header[kDsgAtAutoSave] == 0 ||
        dsgCheckHeader(header, sizeof header, nullptr, nullptr) == 0)
        return 0;
    if (designPath != nullptr)
        std::memcpy(designPath, header + kDsgAtName, kDsgTextSize);
    return 1;
}

int dsgRestoreAutoSaveFile(const char* autoSavePath, const char* targetPath)
{
    char folder[kDsgPathMax], name[kDsgTextSize];
    if (targetPath == nullptr ||
        mpathSplit(targetPath, folder, sizeof folder, name, sizeof name, nullptr, 0) != 0 ||
        name[0] == '\0' || folder[0] == '\0' || dsgIsAutoSaveFile(autoSavePath, nullptr) == 0)
        return 0;
    char* buf = nullptr;
    long size = 0;
    if (fileReadAll(autoSavePath, &buf, &size) != 0)
        return 0;
    uint8_t* h = reinterpret_cast<uint8_t*>(buf);
    int major = 0, minor = 0;
    // The file is checked again: it may have changed since the test above.
    bool ok =
        size > kDsgHeaderSize && dsgCheckHeader(h, static_cast<size_t>(size), &major, &minor) != 0 &&
        static_cast<uint64_t>(mbytesGet32(h + kDsgAtSectionTotal)) + mbytesGet32(h + kDsgAtHeaderSize) <=
            static_cast<uint64_t>(size);
    if (ok) {
        std::memset(h + kDsgAtName, 0, kDsgTextSize);
        std::memcpy(h + kDsgAtName, name, std::strlen(name));
        dsgScrambleHeaderField(h + kDsgAtEdition, kEditionSize, 1);
        dsgScrambleHeaderField(h + kDsgAtEdition, kEditionSize, 0);
        h[kDsgAtAutoSave] = 0;
        uint32_t headerSize = mbytesGet32(h + kDsgAtHeaderSize);
        mbytesPut32(h + kDsgAtChecksum, headerSum(h, headerSize, major, minor));
        ok = fileMakeDirs(folder) == 0 && fileWriteAll(targetPath, buf, size) == 0;
    }
    std::free(buf);
    return ok ? 1 : 0;
}

int dsgSaveDesignFile(const char* path, DesignData* record, CDudList* elements, CDudList* stitches,
                      int includeBackground)
{
    dsgClearLastError();
    if (!dsgIsValid(record))
        return failWith(kDsgErrArguments);
    dsgSetElementBlob(record, 0, nullptr);
    if ((elements != nullptr || stitches != nullptr) && !storeElements(record, elements, stitches))
        return 0;
    return dsgWriteDesignFile(path, record, nullptr, includeBackground, 0);
}

int dsgSaveAutoSaveFile(const char* autoSavePath, const char* designPath, DesignData* record,
                        CDudList* elements, CDudList* stitches)
{
    dsgClearLastError();
    // The copy stores the design's path in its 256-byte name field: a path that does not fit
    // fails rather than being cut.
    char stored[kDsgPathMax], name[kDsgTextSize];
    if (!dsgIsValid(record) || designPath == nullptr || std::strlen(designPath) >= kDsgPathMax)
        return failWith(kDsgErrArguments);
    std::strcpy(stored, designPath);
    if (dsgMakeDesignPath(stored, name) != 0 || name[0] == '\0' || std::strlen(stored) >= kDsgTextSize)
        return failWith(kDsgErrArguments);
    dsgSetElementBlob(record, 0, nullptr);
    int result = 0;
    if ((elements == nullptr && stitches == nullptr) || storeElements(record, elements, stitches))
        result = dsgWriteDesignFile(autoSavePath, record, stored, 1, 1);
    dsgSetElementBlob(record, 0, nullptr);
    return result;
}

namespace
{
// A load through one of the two readers: the record read, then its objects taken out of it. A file
// cut short loads what was whole and says so through kDsgReadShort.
template <class Read>
int loadDesign(Read read, DesignData** record, CDudList** elements, CDudList** stitches,
               DsgReadFailure* failure)
{
    int major = 0, minor = 0;
    bool cut = false;
    DsgReadFailure why = kDsgReadUnreadable;
    if (clearLoadOutputs(record, elements, stitches)) {
        why = read(&major, &minor, &cut);
        if (why == kDsgReadOk)
            why = takeElements(record, major, minor, elements, stitches);
    }
    const bool loaded = why == kDsgReadOk;
    if (loaded && cut)
        why = kDsgReadShort;
    if (failure != nullptr)
        *failure = why;
    return loaded ? 1 : 0;
}
} // namespace

int dsgLoadDesignFile(const char* path, DesignData** record, CDudList** elements, CDudList** stitches,
                      DsgReadFailure* failure)
{
    return loadDesign([&](int* major, int* minor,
                          bool* cut) { return readDesignPath(path, false, record, major, minor, cut); },
                      record, elements, stitches, failure);
}

int dsgLoadDesignBytes(const uint8_t* bytes, size_t size, DesignData** record, CDudList** elements,
                       CDudList** stitches, DsgReadFailure* failure)
{
    return loadDesign([&](int* major, int* minor,
                          bool* cut) { return readDesignBytes(bytes, size, record, major, minor, cut); },
                      record, elements, stitches, failure);
}
