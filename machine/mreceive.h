// The machines a design can be received from: for each, the reader of what it sends, the
// extension the machine file is kept under and the header written in front of the received bytes.
#pragma once

// A machine a design can be received from.
struct MachineReceiveRow {
    int key;               // machine format key
    const char* name;      // shown in the receive dialog
    int codecType;         // the reader of the machine file (MachineCodecType)
    const char* extension; // of the machine file, as its reader opens it
    int headerBytes;       // zero bytes written before the received data
};

// Rows 0-3: Tajima, Barudan, ZSK, Melco EXP; null for another row.
const MachineReceiveRow* mfmtReceiveRow(int row);
