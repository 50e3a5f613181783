/*
 * Keeps the names of the machine functions and moves stitch records between files and memory.
 * Loading reads one 5-byte record at a time, decodes it through the inline helpers of the header
 * and collects the records in a growing array until the end code or the end of the file. The name
 * table is shared, writable state that a reload changes in place, and temporary names live in a
 * static buffer.
 */
#include "machine/mfunc.h"

#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

MachineFunctionRow MachineFunction[kMachineFunctionCount] = {
    {1, "HIT"},        {2, "JUMP"},       {3, "TRIM"},       {4, "STOP"},        {5, "NEEDLE_CHG"},
    {6, "NEEDLE_1"},   {7, "NEEDLE_2"},   {8, "NEEDLE_3"},   {9, "NEEDLE_4"},    {10, "NEEDLE_5"},
    {11, "NEEDLE_6"},  {12, "NEEDLE_7"},  {13, "NEEDLE_8"},  {14, "NEEDLE_9"},   {15, "NEEDLE_10"},
    {16, "NEEDLE_11"}, {17, "NEEDLE_12"}, {18, "NEEDLE_13"}, {19, "NEEDLE_14"},  {20, "NEEDLE_15"},
    {21, "NEEDLE_16"}, {22, "SLOW"},      {23, "FAST"},      {24, "FRAME_IN"},   {25, "FRAME_OUT"},
    {26, "SEQ_ON"},    {27, "SEQ_OFF"},   {28, "BORDER_ON"}, {29, "BORDER_OFF"}, {30, "TAPE_END"},
    {31, "NEEDLE_UP"}, {32, "EOF_CODE"},  {33, "TAKEUP_ON"}, {34, "TAKEUP_OFF"},
};

const char* mfuncName(int code)
{
    for (const MachineFunctionRow& row : MachineFunction) {
        if (row.code == code)
            return row.name;
    }
    return nullptr;
}

int mfuncReloadNames(MfuncStringLoader loadString, void* context)
{
    if (!loadString)
        return 0;
    int replaced = 0;
    for (MachineFunctionRow& row : MachineFunction) {
        // String ids run parallel to the codes: code 1 asks for 61880 and code 34 for 61913.
        const char* text = loadString(61880 + row.code - 1, context);
        if (!text)
            continue;
        // strncpy leaves no terminator when the text fills its limit, so the last byte is set by
        // hand.
        strncpy(row.name, text, sizeof row.name - 1);
        row.name[sizeof row.name - 1] = 0;
        replaced++;
    }
    return replaced;
}

int mstreamWriteRecord(FILE* file, const MachineStitch* record)
{
    uint8_t bytes[5];
    mstreamRecordToBytes(record, bytes);
    return fwrite(bytes, 1, 5, file) == 5 ? 0 : -1;
}

int mstreamReadRecord(FILE* file, MachineStitch* record)
{
    uint8_t bytes[5];
    size_t n = fread(bytes, 1, 5, file);
    // A short read is an error only when the stream says so; otherwise the incomplete tail counts
    // as the end.
    if (n < 5)
        return ferror(file) ? -1 : 0;
    mstreamRecordFromBytes(bytes, record);
    return 1;
}

int mstreamLoad(const char* path, MachineStitch** records)
{
    if (records)
        *records = nullptr;
    if (!path || !records)
        return -1;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return -1;
    MachineStitch* array = nullptr;
    int count = 0, capacity = 0, result = 0;
    MachineStitch record;
    while ((result = mstreamReadRecord(file, &record)) == 1 && record.code != MF_EOF_CODE) {
        if (count == capacity) {
            int grown = capacity ? capacity * 2 : 256;
            // The result goes to a second pointer because a failed realloc leaves the old array
            // allocated, and it must still be freed below.
            MachineStitch* bigger = (MachineStitch*)realloc(array, (size_t)grown * sizeof(MachineStitch));
            if (!bigger) {
                result = -1;
                break;
            }
            array = bigger;
            capacity = grown;
        }
        array[count++] = record;
    }
    fclose(file);
    // Here 1 means the end code stopped the loop and 0 the end of the file; both are successes.
    // Only a read or memory failure discards the records already collected.
    if (result < 0) {
        free(array);
        return -1;
    }
    *records = array;
    return count;
}

const char* mstreamTempName(const char* folder, const char* prefix)
{
    static char name[300];
    static unsigned counter;
    const char* base = getenv("TMP");
    if (!base || !*base || !pathfileIsFolder(base)) {
        base = folder;
        if (!base || !*base || !pathfileIsFolder(base)) {
            base = getenv("TMPDIR");
            if (!base || !*base || !pathfileIsFolder(base))
                base = pathfileIsFolder("/tmp") ? "/tmp" : ".";
        }
    }
    size_t len = strlen(base);
    const char* sep = (len && (base[len - 1] == '/' || base[len - 1] == '\\')) ? "" : "/";
    if (!prefix)
        prefix = "";
    unsigned seed = (unsigned)time(nullptr) ^ (unsigned)(uintptr_t)&counter;
    for (int attempt = 0; attempt < 1000; attempt++) {
        // The counter survives between calls, so calls within the same second still start from
        // different stamps. The remainder keeps the number to six digits.
        unsigned stamp = (seed + ++counter * 7919u) % 1000000u;
        int n = snprintf(name, sizeof name, "%s%s%s%06u", base, sep, prefix, stamp);
        if (n < 0 || (size_t)n >= sizeof name)
            return nullptr;
        if (!pathfileExists(name))
            return name;
    }
    return nullptr;
}
