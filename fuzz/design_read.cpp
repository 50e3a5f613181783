// The design file reader: arbitrary bytes read as a design file, once as they are and once with
// a header checksum that fits them (so that inputs get past the check to the sections), also with
// the element data read into object lists; a file that reads is written again and read back. The
// same bytes also go through the packed block and text block readers directly.
#include "elements/dudlist.h"
#include "files/designblocks.h"
#include "files/designfile.h"
#include "fuzz/fuzz_files.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void deleteList(CDudList* list)
{
    if (list == nullptr)
        return;
    list->DeleteAll();
    delete list;
}

void readAndWrite(const uint8_t* data, size_t size)
{
    DesignData* loaded = nullptr;
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    if (dsgLoadDesignBytes(data, size, &loaded, &elements, &stitches, nullptr) != 0) {
        deleteList(elements);
        deleteList(stitches);
        dsgDestroy(&loaded);
    }

    DesignData* record = nullptr;
    if (dsgReadDesignBytes(data, size, &record, nullptr, nullptr) == 0)
        return;
    static const std::string path = fuzzFolder() + "/again.dud";
    if (dsgWriteDesignFile(path.c_str(), record, nullptr, 1, data[kDsgAtAutoSave] & 1) != 0) {
        DesignData* again = nullptr;
        dsgReadDesignFile(path.c_str(), &again, nullptr, nullptr);
        dsgDestroy(&again);
        dsgReadDesignHeader(path.c_str(), &again);
        dsgDestroy(&again);
    }
    dsgDestroy(&record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAndWrite(data, size);
    // Both checksums: the byte sum of the oldest tags and the CRC-32 of the later ones.
    if (size > kDsgHeaderSize && mbytesGet32(data + kDsgAtHeaderSize) <= size) {
        std::vector<uint8_t> sealed(data, data + size);
        uint32_t headerSize = mbytesGet32(&sealed[kDsgAtHeaderSize]);
        for (int crc = 0; crc < 2; crc++) {
            mbytesPut32(&sealed[kDsgAtChecksum], 0);
            mbytesPut32(&sealed[kDsgAtChecksum], crc != 0 ? dsgHeaderCrc(sealed.data(), headerSize)
                                                          : dsgByteSum(sealed.data(), headerSize));
            readAndWrite(sealed.data(), size);
        }
    }

    DesignData* record = nullptr;
    if (dsgCreate(&record) != 0)
        return 0;
    uint8_t* unpacked = nullptr;
    uint32_t length = 0;
    if (dsgUnpackBlock(data, size, &unpacked, &length, 7, 11) != 0)
        dsgParseTextBlock(record, unpacked, length);
    std::free(unpacked);
    dsgParseTextBlock(record, data, size);
    uint32_t textSize = 0;
    std::free(dsgBuildTextBlock(record, &textSize));
    dsgDestroy(&record);
    return 0;
}
