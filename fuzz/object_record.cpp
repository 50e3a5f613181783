// Object records: arbitrary bytes read as an object record blob; a record that reads is written
// again and must read back with the same nodes.
#include "library/objrecord.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ObjectRecord* record = objectRecordFromBlob(data, size);
    if (!record)
        return 0;
    std::vector<uint8_t> blob(objectRecordToBlob(record, nullptr));
    objectRecordToBlob(record, blob.data());
    ObjectRecord* again = objectRecordFromBlob(blob.data(), blob.size());
    if (!again || objectRecordNodeCount(again) != objectRecordNodeCount(record))
        std::abort();
    objectRecordToOrigin(again);
    objectRecordFree(again);
    objectRecordFree(record);
    return 0;
}
