// The machines a design can be received from.
#include "machine/mreceive.h"
#include "machine/mcodec.h"

namespace
{

// Lookup goes by position in this table, and a row's key is a separate value: row 2 is ZSK with
// key 3, row 3 Melco EXP with key 8.
const MachineReceiveRow kRows[] = {
    {0, "Tajima", MCODEC_DST, ".dst", 512},
    {1, "Barudan", MCODEC_FMC, ".wrk", 0},
    {3, "ZSK", MCODEC_ZSK, ".wrk", 0},
    {8, "Melco EXP", MCODEC_EXP, ".exp", 0},
};
const int kRowCount = (int)(sizeof kRows / sizeof kRows[0]);

} // namespace

const MachineReceiveRow* mfmtReceiveRow(int row)
{
    return row >= 0 && row < kRowCount ? &kRows[row] : nullptr;
}
