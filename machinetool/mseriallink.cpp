// The serial link on the platform's COM ports, the port choice and the drive A: format.
#include "machinetool/mseriallink.h"

#include "machine/mserial.h"
#include "platform/pathfile.h"

#include <winioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// ---- Port choice ----

const char kPortNames[8][16] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
int currentPort = 1;
// Where each port name went in the combo box filled last.
LRESULT comboPositions[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Reads the port's stored default configuration into a fresh buffer (free with free()); null on
// failure. The size query is made with a real buffer: a null one is answered with size 0.
COMMCONFIG* readDefaultConfig(const char* port, DWORD* size)
{
    COMMCONFIG probe;
    memset(&probe, 0, sizeof probe);
    *size = sizeof probe;
    if (!GetDefaultCommConfigA(port, &probe, size) && *size <= sizeof probe)
        return nullptr;
    if (*size < sizeof probe)
        *size = sizeof probe;
    COMMCONFIG* config = (COMMCONFIG*)calloc(1, *size);
    if (!config)
        return nullptr;
    config->dwSize = *size;
    if (!GetDefaultCommConfigA(port, config, size)) {
        free(config);
        return nullptr;
    }
    return config;
}

// ---- Connection ----

struct SerialConnection {
    HANDLE port;
    int connected;
    DWORD timeoutBaud;
    OVERLAPPED read;
    OVERLAPPED write;
    int sent; // the line took the last write whole: its bytes may still be queued for it
};

SerialConnection* connection = nullptr;
char portName[17] = "COM2";

ULONGLONG tickClock()
{
    return GetTickCount64();
}
SerialClockFn clockFn = tickClock;

void serialClose()
{
    SerialConnection* c = connection;
    if (!c)
        return;
    c->connected = 0;
    if (c->port != INVALID_HANDLE_VALUE) {
        SetCommMask(c->port, 0);
        EscapeCommFunction(c->port, CLRDTR); // fails on a pseudo-terminal; nothing to do about it
        // After a write the line took whole, the output queue is left to go out (the close lets it
        // drain): clearing it cut off the end of the trailer, or of the leader of a send that
        // stopped after it, that the machine was still to read. The rest of a write that failed
        // is cleared.
        PurgeComm(c->port, c->sent ? PURGE_RXABORT | PURGE_RXCLEAR
                                   : PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
        CloseHandle(c->port);
    }
    if (c->read.hEvent)
        CloseHandle(c->read.hEvent);
    if (c->write.hEvent)
        CloseHandle(c->write.hEvent);
    free(c);
    connection = nullptr;
}

// Creates the connection and opens the port with the stored line settings. 1, or 0 with the
// connection left not connected.
int serialOpen()
{
    SerialConnection* c = (SerialConnection*)calloc(1, sizeof *c);
    if (!c)
        return 0;
    connection = c;
    c->port = INVALID_HANDLE_VALUE;
    c->timeoutBaud = 2400;
    c->read.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    c->write.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!c->read.hEvent || !c->write.hEvent)
        return 0;
    c->port = CreateFileA(portName, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, NULL);
    if (c->port == INVALID_HANDLE_VALUE)
        return 0;
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = 0xFFFFFFFF;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 1000;
    timeouts.WriteTotalTimeoutMultiplier = 19200 / c->timeoutBaud;
    timeouts.WriteTotalTimeoutConstant = 0;
    DWORD size = 0;
    COMMCONFIG* config = nullptr;
    int ok = SetupComm(c->port, 4096, 4096) &&
             PurgeComm(c->port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) &&
             SetCommTimeouts(c->port, &timeouts) &&
             (config = readDefaultConfig(portName, &size)) != nullptr && SetCommState(c->port, &config->dcb);
    free(config);
    if (!ok) {
        CloseHandle(c->port);
        c->port = INVALID_HANDLE_VALUE;
        return 0;
    }
    c->connected = 1;
    return 1;
}

// Starts a transfer: copies the port name (bounded) and opens a fresh connection. 0 without a
// name, while another transfer runs (its connection stays), or when the port does not open (the
// connection is closed again).
int serialStart(const char* port)
{
    if (!port || !*port || connection)
        return 0;
    snprintf(portName, sizeof portName, "%.16s", port);
    if (!serialOpen()) {
        serialClose();
        return 0;
    }
    return 1;
}

int serialWrite(const void* chunk, DWORD length)
{
    SerialConnection* c = connection;
    DWORD written = 0;
    ResetEvent(c->write.hEvent);
    c->sent = 0;
    if (WriteFile(c->port, chunk, length, &written, &c->write))
        return c->sent = 1;
    if (GetLastError() != ERROR_IO_PENDING) {
        DWORD errors = 0;
        ClearCommError(c->port, &errors, NULL);
        return 0;
    }
    if (!GetOverlappedResult(c->port, &c->write, &written, TRUE) || written < length)
        return 0;
    char line[48];
    snprintf(line, sizeof line, "\n%ld bytes written", (long)written);
    OutputDebugStringA(line);
    return c->sent = 1;
}

int serialRead(void* buffer, DWORD most)
{
    SerialConnection* c = connection;
    DWORD errors = 0;
    COMSTAT status = {};
    ClearCommError(c->port, &errors, &status);
    DWORD want = status.cbInQue < most ? status.cbInQue : most;
    if (want == 0)
        return 0;
    DWORD got = 0;
    ResetEvent(c->read.hEvent);
    if (ReadFile(c->port, buffer, want, &got, &c->read))
        return (int)got;
    if (GetLastError() != ERROR_IO_PENDING)
        return 0;
    OutputDebugStringA("\n\rIO Pending");
    if (!GetOverlappedResult(c->port, &c->read, &got, TRUE))
        return 0;
    return (int)got;
}

void writeGlyph(const uint8_t* glyph, void*)
{
    serialWrite(glyph, 5);
}

// Sends the file from the offset in chunks of at most 80 bytes; progress from 0.1 to 0.9. 1 once
// a chunk went out and nothing failed.
int serialSendFile(const char* path, long offset, SerialPumpFn pump, SerialStepFn step)
{
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return 0;
    if (offset < 0)
        offset = 0;
    long long size = pathfileSize(path);
    long long total = size - offset;
    if (total <= 0 || fseek(file, offset, SEEK_SET) != 0) {
        fclose(file);
        return 0;
    }
    int result = 0;
    long long sent = 0;
    while (connection->connected) {
        if (pump)
            pump();
        unsigned char chunk[80];
        size_t got = fread(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        if (!serialWrite(chunk, (DWORD)got)) {
            result = 0;
            break;
        }
        sent += (long long)got;
        result = 1;
        if (step && !step(0, 0.1 + 0.8 * (double)sent / (double)total)) {
            result = 0;
            break;
        }
    }
    fclose(file);
    return result;
}

// The path with its extension replaced by ".mon".
std::string companionPath(const char* path)
{
    std::string name = path;
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + ".mon";
}

HANDLE openReceiveFile(const char* path, DWORD disposition)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

bool writeAll(HANDLE file, const void* data, DWORD length)
{
    DWORD written = 0;
    return length == 0 || (WriteFile(file, data, length, &written, NULL) && written == length);
}

// One reception pass into the open file, appending after `kept` bytes. Returns the length to keep
// (kept on entry when the pass kept nothing), and in *keptData whether it kept anything.
long long receivePass(HANDLE file, int key, long long kept, SerialPumpFn pump, SerialStepFn step,
                      bool* keptData)
{
    SerialReceiveFilter filter;
    serialFilterStart(&filter, key, kept);
    *keptData = false;
    bool timing = false;
    ULONGLONG started = 0;
    bool gotBytes = false;
    while (connection->connected) {
        if (!gotBytes) {
            if (!timing) {
                started = clockFn();
                timing = true;
            } else if (clockFn() - started >= 10000) {
                // Silence: bytes held back while the first record's start was open are kept.
                uint8_t out[kSerialFilterExtra];
                int length = 0;
                serialFilterFinish(&filter, out, &length);
                if (length > 0) {
                    writeAll(file, out, (DWORD)length);
                    *keptData = true;
                }
                break;
            }
            if (pump)
                pump();
        }
        unsigned char chunk[80];
        int n = serialRead(chunk, sizeof chunk);
        gotBytes = n > 0;
        if (!gotBytes) {
            Sleep(5);
            continue;
        }
        timing = false; // the machine is not silent; the timer restarts at the next empty poll
        uint8_t out[sizeof chunk + kSerialFilterExtra];
        int length = 0;
        int state = serialFilterChunk(&filter, chunk, n, out, &length);
        if (state == SERIAL_FILTER_REFUSED) {
            connection->connected = 0;
            break;
        }
        if (length > 0) {
            writeAll(file, out, (DWORD)length);
            *keptData = true;
        }
        if (state == SERIAL_FILTER_END)
            connection->connected = 0;
        if (step && !step(0, 0.0)) {
            *keptData = false;
            connection->connected = 0;
        }
    }
    return *keptData ? filter.kept : kept;
}

} // namespace

int comFillPortCombo(HWND combo)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 8; i++)
        comboPositions[i] = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kPortNames[i]);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)comboPositions[currentPort], 0);
    return 0;
}

int comConfigureSelected(HWND combo)
{
    LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return 0;
    for (int i = 0; i < 8; i++)
        if (comboPositions[i] == selected)
            return comConfigDialog(GetParent(combo), kPortNames[i]);
    return 0;
}

int comConfigDialog(HWND owner, const char* port)
{
    DWORD size = 0;
    COMMCONFIG* config = readDefaultConfig(port, &size);
    if (!config)
        return 0;
    if (!CommConfigDialogA(port, owner, config)) {
        free(config);
        return 0;
    }
    int stored = SetDefaultCommConfigA(port, config, size) ? 1 : 0;
    free(config);
    return stored;
}

int comGetPortName(char* buffer)
{
    if (buffer)
        memcpy(buffer, kPortNames[currentPort], sizeof kPortNames[currentPort]);
    return currentPort;
}

int comSetPortIndex(int index)
{
    currentPort = index < 0 ? 0 : index > 7 ? 7 : index;
    return 0;
}

int floppyFormatA()
{
    char volume[16];
    snprintf(volume, sizeof volume, "\\\\.\\%s", "A:");
    HANDLE disk = CreateFileA(volume, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, 0, NULL);
    if (disk == INVALID_HANDLE_VALUE)
        return -1;
    DWORD got = 0;
    if (!DeviceIoControl(disk, FSCTL_LOCK_VOLUME, NULL, 0, NULL, 0, &got, NULL)) {
        CloseHandle(disk);
        return -1;
    }
    DISK_GEOMETRY geometry = {};
    DISK_GEOMETRY media[20] = {};
    DWORD mediaBytes = 0;
    int result = -1;
    if (DeviceIoControl(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY, NULL, 0, &geometry, sizeof geometry, &got,
                        NULL) &&
        DeviceIoControl(disk, IOCTL_DISK_GET_MEDIA_TYPES, NULL, 0, media, sizeof media, &mediaBytes, NULL)) {
        int count = (int)(mediaBytes / sizeof media[0]);
        for (int i = 0; i < count; i++) {
            if (media[i].MediaType != F3_1Pt44_512)
                continue;
            // Tracks of all heads of one cylinder at a time; two bytes per head for bad tracks.
            int heads = (int)media[i].TracksPerCylinder;
            long long cylinders = media[i].Cylinders.QuadPart;
            result = heads > 0 && cylinders > 0 ? 0 : -1;
            for (long long cylinder = 0; result == 0 && cylinder < cylinders; cylinder++) {
                FORMAT_PARAMETERS format = {};
                format.MediaType = media[i].MediaType;
                format.StartCylinderNumber = (DWORD)cylinder;
                format.EndCylinderNumber = (DWORD)cylinder;
                format.StartHeadNumber = 0;
                format.EndHeadNumber = (DWORD)(heads - 1);
                WORD badTracks[64] = {};
                DWORD outBytes = (DWORD)(heads < 64 ? heads : 64) * 2;
                if (!DeviceIoControl(disk, IOCTL_DISK_FORMAT_TRACKS, &format, sizeof format, badTracks,
                                     outBytes, &got, NULL))
                    result = -1;
            }
            break;
        }
    }
    DeviceIoControl(disk, FSCTL_UNLOCK_VOLUME, NULL, 0, NULL, 0, &got, NULL);
    CloseHandle(disk);
    return result;
}

void serialSetClock(SerialClockFn clock)
{
    clockFn = clock ? clock : tickClock;
}

int serialSend(HWND, const char* port, const char* path, long offset, int key, int number, SerialPumpFn pump,
               SerialBeginFn begin, SerialStepFn step, SerialEndFn end, void* user)
{
    if (!serialStart(port))
        return 0;
    if (begin)
        begin(user, 0.0, 1.0);
    serialBanner(path, key, number, 0, writeGlyph, nullptr);
    int result = step && !step(0, 0.1) ? 0 : 1;
    if (result) {
        result = serialSendFile(path, offset, pump, step);
        if (result) {
            if (step)
                step(0, 0.9); // the trailer goes out whatever it answers
            serialBanner(path, key, number, 1, writeGlyph, nullptr);
            result = step && !step(0, 1.0) ? 0 : 1;
        }
    }
    if (end)
        end();
    serialClose();
    return result;
}

int serialSendPlain(HWND, const char* port, const char* path, long offset, int, int, SerialPumpFn pump,
                    SerialBeginFn begin, SerialStepFn step, SerialEndFn end, void* user)
{
    if (!serialStart(port))
        return 0;
    if (begin)
        begin(user, 0.0, 1.0);
    int result = step && !step(0, 0.1) ? 0 : 1;
    if (result && path) {
        pathfileRemove(companionPath(path).c_str());
        result = serialSendFile(path, offset, pump, step);
        if (result && step && !step(0, 1.0))
            result = 0;
    } else {
        result = 0;
    }
    if (end)
        end();
    serialClose();
    return result;
}

int serialReceive(HWND owner, const char* port, int key, const char* path, const unsigned char* header,
                  int headerLength, SerialPumpFn pump, SerialAgainFn again, SerialBeginFn begin,
                  SerialStepFn step, SerialEndFn end, void* user)
{
    if (!path || !port || !*port || connection)
        return 0;
    DeleteFileA(path);
    HANDLE file = openReceiveFile(path, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    long long kept = 0;
    if (header && headerLength > 0) {
        if (!writeAll(file, header, (DWORD)headerLength)) {
            CloseHandle(file);
            DeleteFileA(path);
            return 0;
        }
        kept = headerLength;
    }
    for (;;) {
        if (begin)
            begin(user, 0.0, 1.0);
        if (!serialStart(port) || !SetCommMask(connection->port, 0x1FF)) {
            serialClose();
            CloseHandle(file);
            DeleteFileA(path);
            if (end)
                end();
            return 0;
        }
        bool keptData = false;
        kept = receivePass(file, key, kept, pump, step, &keptData);
        serialClose();
        LARGE_INTEGER length;
        length.QuadPart = kept;
        bool cut = SetFilePointerEx(file, length, NULL, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        if (end)
            end();
        if (!keptData || !cut) {
            DeleteFileA(path);
            return 0;
        }
        if (!again || again(owner) != 1)
            return 1;
        file = openReceiveFile(path, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE || !SetFilePointerEx(file, length, NULL, FILE_BEGIN)) {
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
            DeleteFileA(path);
            return 0;
        }
    }
}
