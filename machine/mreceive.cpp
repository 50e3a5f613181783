// Received designs: machine rows and file names.
#include "machine/mreceive.h"
#include "machine/mcodec.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cstdio>

namespace
{

const MachineReceiveRow kRows[] = {
    {0, "Tajima", MCODEC_DST, ".dst", 512},
    {1, "Barudan", MCODEC_FMC, ".wrk", 0},
    {3, "ZSK", MCODEC_ZSK, ".wrk", 0},
    {8, "Melco EXP", MCODEC_EXP, ".exp", 0},
};
const int kRowCount = (int)(sizeof kRows / sizeof kRows[0]);
const int kLastNumber = 99999;

int gCounter = 0;

} // namespace

const MachineReceiveRow* mfmtReceiveRow(int row)
{
    return row >= 0 && row < kRowCount ? &kRows[row] : nullptr;
}

const MachineReceiveRow* mfmtReceiveRowOfKey(int key)
{
    for (const MachineReceiveRow& row : kRows)
        if (row.key == key)
            return &row;
    return nullptr;
}

int mfmtNextReceiveName(const char* folder, const char* extension, char* path, size_t size)
{
    if (!path || size == 0)
        return -1;
    path[0] = 0;
    if (!folder || !extension)
        return -1;
    while (gCounter < kLastNumber) {
        ++gCounter;
        char name[24];
        snprintf(name, sizeof name, "tape_file%05d", gCounter);
        char machineFile[kMachinePathMax];
        char stream[kMachinePathMax];
        if (mpathJoin(path, size, folder, name, nullptr) < 0 ||
            mpathJoin(machineFile, sizeof machineFile, folder, name, extension) < 0 ||
            mpathJoin(stream, sizeof stream, folder, name, ".tap") < 0) {
            path[0] = 0;
            return -1;
        }
        if (!pathfileExists(machineFile) && !pathfileExists(stream))
            return gCounter;
    }
    path[0] = 0;
    return -1;
}
