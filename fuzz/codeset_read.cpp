// The code-set archive reader: arbitrary bytes as a "Sysfltr.ftr" file, read and then walked.
#include "engine/records/itemlist.h"
#include "fuzz/fuzz_files.h"
#include "machine/mcodeset.h"

namespace
{
int walkSet(MachineCodeSet* set, void* user)
{
    int* items = static_cast<int*>(user);
    // The list holds the walk's position itself, as dlistNext is given no current item, so nothing
    // in this loop may start another walk of set->codes.
    for (void* p = dlistFirst(set->codes); p != nullptr; p = dlistNext(set->codes))
        *items += mcsItemCount(static_cast<MachineCode*>(p)->items);
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzzWriteFile("Sysfltr.ftr", data, size);
    MCFArchive* archive = mcfNew("fuzz");
    if (archive == nullptr)
        return 0;
    // The archive is walked after a successful read but freed either way, so mcfFree also has to
    // cope with a half-read one.
    if (mcfRead(archive, path.c_str()) == 0) {
        int items = 0;
        mcfForEach(archive, walkSet, &items);
    }
    mcfFree(archive);
    return 0;
}
