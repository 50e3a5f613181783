// Fill pattern files on the stitch-object records.
#include "stitches/patternio.h"

#include "files/eblkbytes.h"
#include "files/patternfile.h"
#include "ornaments/fillpattern.h"
#include "stitches/stitchrec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The header's size when it is a finite number of at least 0.01 mm, else the record's.
double headerSize(double header, double record)
{
    return std::isfinite(header) && header >= 0.01 ? header : record;
}

} // namespace

// The disk is touched only after the record has been fetched and the whole byte image built, so a
// failure before that leaves an existing file at path alone.
int patternWriteFile(CFillPattern* pattern, const char* path)
{
    if (!pattern || !path || !path[0])
        return 0;
    uint32_t size = 0;
    uint8_t* record = stiPatternForFile(pattern, &size);
    if (!record)
        return 0;
    PatternFileHeader header{};
    header.width = pattern->m_dWidth;
    header.height = pattern->m_dHeight;
    header.spacing = pattern->m_dSpacing;
    const char* name = pattern->GetName();
    // Copies at most kPatternNameMax characters and no terminator; after a shorter name the field
    // stays zero because header starts zeroed.
    std::memcpy(header.name, name, strnlen(name, kPatternNameMax));
    std::vector<uint8_t> bytes;
    const bool built = patternFileBuild(record, size, header, &bytes);
    // The record belongs to this function and is released before built is looked at, so a failed
    // build does not leak it.
    std::free(record);
    return built && patternFileSave(path, bytes) == 0 ? 1 : 0;
}

CFillPattern* patternReadFile(const char* path)
{
    std::vector<uint8_t> bytes;
    PatternFileHeader header;
    const uint8_t* record = nullptr;
    uint32_t size = 0;
    if (patternFileLoad(path, &bytes) != 0 ||
        patternFileCheck(bytes.data(), bytes.size(), &header, &record, &size) != 0)
        return nullptr;
    // The record is of the current block version, not of the last design parsed.
    int32_t reserved = 0;
    // Version and reserved value are saved here and put back before the null test below, so a
    // record that fails to parse restores the context too.
    const int version = eblkGetReadVersion(&reserved);
    eblkSetReadContext(static_cast<int16_t>(eblkGetFormatVersion()), 0);
    CFillPattern* pattern = stiPatternFromBuffer(record, size);
    eblkSetReadContext(static_cast<int16_t>(version), reserved);
    if (!pattern)
        return nullptr;
    pattern->SetName(header.name);
    // A header width of 12.5 replaces the record's, while 0.005 or NaN leaves it.
    pattern->m_dWidth = headerSize(header.width, pattern->m_dWidth);
    pattern->m_dHeight = headerSize(header.height, pattern->m_dHeight);
    pattern->m_dSpacing = headerSize(header.spacing, pattern->m_dSpacing);
    return pattern;
}
