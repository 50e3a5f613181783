// The item-list file reader: arbitrary bytes read as a list of groups, each a name and a nested
// list of strings (the items of the item-list tests), so that nested lists and item readers that
// fail part-way are both reached.
#include <cstdint>
#include <cstdio>

#include "engine/records/itemlist.h"
#include "engine/records/tests/itemlist_groups.h"

using namespace itemlist_groups;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr)
        return 0;
    // The first byte picks the mode of reading: stop at the first failing item or carry on.
    dlistSetStopOnFailure(data[0] & 1);
    ItemList* groups = listNew(nullptr);
    dlistRead(groups, stream, readGroup);
    listDestroy(groups, freeGroup);
    dlistSetStopOnFailure(0);
    fclose(stream);
    return 0;
}
