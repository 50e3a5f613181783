/*
 * Holds the machine format table and answers questions about a format key. Filter text and
 * extension come from the table row found by key, while the file kind, codec type and machine id
 * come from separate switches, so a new key must suit both the table and each switch's default. A
 * code set is found by turning the key into a machine id and searching the archive for it. The
 * other functions supply fixed texts, clean typed names and pick unused names for received
 * designs.
 */
#include "machine/mformat.h"

#include "engine/records/itemlist.h"
#include "machine/mcodeset.h"
#include "platform/pathfile.h"

#include <cstdio>
#include <cstring>
#include <string>

// Rows follow list order, not key order: index 6 holds key 7 and index 9 holds key 6. A key must
// therefore be looked up with mfmtFind, not used as an index.
const MachineFormatInfo MachineFormats[kMachineFormatCount] = {
    {0, 4, "Tajima", "DST"},
    {1, 5, "Barudan FMC", "FMC"},
    {2, 5, "Barudan FDR", "FDR"},
    {3, 5, "ZSK", "ZSK"},
    {4, 12, "Melco CND (DOS)", "CND"},
    {5, 13, "Melco CND (NORMAL/CPM)", "CND"},
    {7, 4, "Melco EXP (DOS)", "EXP"},
    {8, 5, "Melco EXP (NORMAL/CPM)", "EXP"},
    {10, 2, "Plinz", "TAP"},
    {6, 13, "Melco CND (HI-RAL)", "CND"},
    {9, 5, "Melco EXP (HI-RAL)", "EXP"},
    {11, 4, "Viking Husqvarna", "HUS"},
    {12, 4, "Janome", "SEW"},
    {13, 4, "Babylock, Bernina, Brother", "PEC"},
    {14, 4, "Babylock, Bernina, Brother", "PES"},
    {15, 4, "Pfaff", "KSM"},
    {16, 4, "Pfaff", "PCS"},
    {17, 4, "Pfaff", "PCM"},
};

int mfmtIsDosFile(int key)
{
    switch (key) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
        return 0;
    default:
        return 1;
    }
}

const MachineFormatInfo* mfmtFind(int key)
{
    for (const MachineFormatInfo& row : MachineFormats) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

int mfmtGetFilter(int key, char* out)
{
    if (!out)
        return -1;
    out[0] = 0;
    const MachineFormatInfo* row = mfmtFind(key);
    if (!row)
        return -1;
    // Key 0 gives "Tajima Files(*.DST)". No size is passed, so the caller's buffer must fit the
    // longest text, 40 bytes with its terminator.
    sprintf(out, "%s Files(*.%s)", row->name, row->extension);
    return 0;
}

int mfmtGetExtension(int key, char* out)
{
    if (!out)
        return -1;
    out[0] = 0;
    const MachineFormatInfo* row = mfmtFind(key);
    if (!row)
        return -1;
    strcpy(out, row->extension);
    return 0;
}

// Keys 1 and 2 cross over to types 2 and 1. The last range is shifted by 4, so key 11 gives 7 and
// key 17 gives 13.
int mfmtCodecType(int key)
{
    switch (key) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 5;
    case 7:
    case 8:
    case 9:
        return 4;
    case 10:
        return 6;
    default:
        return (key >= 11 && key <= 17) ? key - 4 : -1;
    }
}

int mfmtMachineIdFor(int key)
{
    switch (key) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 2;
    case 3:
        return 3;
    case 7:
    case 8:
    case 9:
        return 4;
    case 10:
        return 5;
    default:
        return (key >= 11 && key <= 17) ? key - 5 : 0;
    }
}

int fileGetDesignExt(char* out)
{
    if (!out)
        return -1;
    strcpy(out, ".dud");
    return 0;
}

int fileGetDesignTypeName(char* out)
{
    if (!out)
        return -1;
    strcpy(out, "ZUVO II Files");
    return 0;
}

int fileGetTempExt(char* out)
{
    if (!out)
        return -1;
    strcpy(out, ".~tql");
    return 0;
}

MachineCodeSet* mfmtCodeSetFor(MCFArchive* archive, int key)
{
    int id = mfmtMachineIdFor(key);
    if (!archive || id == 0)
        return nullptr;
    int count = dlistCount(archive->sets);
    for (int i = 0; i < count; i++) {
        MachineCodeSet* set = (MachineCodeSet*)dlistNth(archive->sets, i);
        if (set->machineId == id)
            return set;
    }
    return nullptr;
}

void mfmtTrimText(char* text)
{
    if (!text)
        return;
    // Unsigned bytes keep codes 128-255 from comparing as negative and being trimmed as blanks.
    const unsigned char* start = (const unsigned char*)text;
    while (*start >= 1 && *start <= 32)
        start++;
    size_t length = strlen((const char*)start);
    while (length > 0 && start[length - 1] <= 32)
        length--;
    // The ranges may overlap, hence memmove; the terminator is not copied and is set afterwards.
    memmove(text, start, length);
    text[length] = 0;
    for (size_t i = 0; i < length; i++)
        if ((unsigned char)text[i] < 32)
            text[i] = ' ';
}

int mfmtNextReceiveName(const char* folder, const char* extension, int* counter, char* path, int size)
{
    if (!folder || !extension || !counter || !path || size <= 0)
        return -1;
    size_t folderLength = strlen(folder);
    const char* separator = folderLength > 0 && folder[folderLength - 1] != '\\' ? "\\" : "";
    while (*counter < 99999) {
        // The counter moves before the test, so it ends on the number handed out and the next call
        // starts after it.
        ++*counter;
        char base[300];
        int n = snprintf(base, sizeof base, "%s%stape_file%05d", folder, separator, *counter);
        // Room for either suffix is checked too, and the check keeps the later copy of n + 1 bytes
        // inside both buffers.
        if (n < 0 || n >= size || n + 5 + (int)strlen(extension) >= (int)sizeof base)
            return -1;
        std::string machine = std::string(base) + extension;
        std::string stream = std::string(base) + ".tap";
        if (pathfileExists(machine.c_str()) || pathfileExists(stream.c_str()))
            continue;
        memcpy(path, base, (size_t)n + 1);
        return 0;
    }
    return -1;
}
