#include "machine/mformat.h"

#include "engine/records/itemlist.h"
#include "machine/mcodeset.h"

#include <cstdio>
#include <cstring>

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
    if (text == nullptr)
        return;
    const auto blank = [](char c) { return (unsigned char)c >= 1 && (unsigned char)c <= 32; };
    size_t start = 0;
    while (blank(text[start]))
        start++;
    size_t length = std::strlen(text + start);
    while (length > 0 && blank(text[start + length - 1]))
        length--;
    std::memmove(text, text + start, length);
    text[length] = 0;
    for (size_t i = 0; i < length; i++)
        if ((unsigned char)text[i] < 32)
            text[i] = ' ';
}
