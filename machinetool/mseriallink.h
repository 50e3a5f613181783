// The serial link to embroidery machines on the platform's COM ports: the port choice (COM1 to
// COM8, "COM2" at start) with its combo boxes and configuration dialog, the low-level format of
// the diskette in drive A:, and the transfers: a machine file sent framed by the paper-tape banner
// (machine/mserial.h) or plain, and a machine file received from a machine.
//
// One transfer runs at a time, on the user-interface thread: the caller's pump callback
// dispatches window messages between chunks and polls. The connection and the port name are
// process-wide; a transfer opens the port and closes it again before it returns, also on failure.
#pragma once

#include <windows.h>

// ---- Port choice ----

// Empties the combo box, adds "COM1" to "COM8" in order, remembers their positions and selects
// the current port. 0.
int comFillPortCombo(HWND combo);
// Runs comConfigDialog for the port selected in the combo box (filled by comFillPortCombo), owned
// by the combo's parent. 0 when the selection is none of the ports.
int comConfigureSelected(HWND combo);
// Shows the platform's configuration dialog for the port's stored default settings and stores
// what the user accepts. Non-zero when accepted and stored; 0 when cancelled or failed.
int comConfigDialog(HWND owner, const char* port);
// Copies the current port's name into `buffer` (16 bytes; may be null). The current index, 0-7.
int comGetPortName(char* buffer);
// Makes port `index` current; below 0 counts as 0, above 7 as 7. 0.
int comSetPortIndex(int index);

// Formats the 1.44 MB diskette in drive A: track by track (no boot sector, FAT or directory).
// 0, or -1 when the volume cannot be opened, locked or queried, the drive lists no 1.44 MB media
// type, or a track fails.
int floppyFormatA();

// ---- Transfers ----

// Callbacks of the caller, each may be null. pump: dispatches pending messages (its result is not
// examined). begin: a transfer starts (user data, range low and high). step: progress fraction,
// 0 asks the transfer to stop. end: the transfer is over. again: 1 to receive a further part.
typedef int (*SerialPumpFn)();
typedef void (*SerialBeginFn)(void* user, double low, double high);
typedef int (*SerialStepFn)(int unused, double fraction);
typedef void (*SerialEndFn)();
typedef int (*SerialAgainFn)(HWND owner);

// Sends the machine file from byte `offset` (a negative one counts as 0) between the leader and
// trailer banners of the design named by the file, the machine format key and the design number.
// 1 on success; 0 without a port name, when the port does not open, the file is unreadable or
// holds nothing from the offset on, a write times out, the caller asks to stop, or another
// transfer is running (which is left alone).
int serialSend(HWND owner, const char* port, const char* path, long offset, int key, int number,
               SerialPumpFn pump, SerialBeginFn begin, SerialStepFn step, SerialEndFn end, void* user);
// The same without banners; deletes the file's ".mon" companion (a Plinz work file) first. The
// two values `unused1` and `unused2` are not used.
int serialSendPlain(HWND owner, const char* port, const char* path, long offset, int unused1, int unused2,
                    SerialPumpFn pump, SerialBeginFn begin, SerialStepFn step, SerialEndFn end, void* user);
// Receives a machine file into `path` (replaced), after `headerLength` bytes of `header` (none
// when null or not positive). A pass ends after 10 seconds of silence, at 10 zero bytes in a row
// (cut off), when the caller asks to stop (the pass's data are discarded) or when the first chunk
// does not begin with a zero byte; `again` asked after a pass that kept data runs a further pass
// that appends. 1 when data were received and kept; 0 otherwise, with the file deleted.
int serialReceive(HWND owner, const char* port, int key, const char* path, const unsigned char* header,
                  int headerLength, SerialPumpFn pump, SerialAgainFn again, SerialBeginFn begin,
                  SerialStepFn step, SerialEndFn end, void* user);

// The clock of the silence time-out, in milliseconds (GetTickCount64 unless a test sets another;
// null restores it).
typedef ULONGLONG (*SerialClockFn)();
void serialSetClock(SerialClockFn clock);
