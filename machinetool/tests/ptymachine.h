// A pseudo-terminal plays an embroidery machine on a serial port of the Wine prefix. Its slave
// side is raw (a cooked terminal alters 0x03, 0x0D, 0x11 and 0x13) and linked as a free COMn in
// $WINEPREFIX/dosdevices while the server runs; a second thread reads and writes the master side
// as the machine's tape reader and punch would. The program under test stays single-threaded.
#pragma once

#include "machine/tests/tape_bytes.h"

#include <gtest/gtest.h>

#if defined(_WIN32) && !defined(__WINE__)
// A Windows program cannot open the host's pseudo-terminals: the machine is a host process
// (ptymachine.py, started through Wine's start /unix), told what to do through files in a folder
// of its own, with the same calls as below.
#include "platform/tests/host_shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

class PtyMachine
{
public:
    std::string port;       // "COMn" while open
    tapebytes::Bytes heard; // what the machine read since listen()

    ~PtyMachine() { close(); }

    void open(int first = 9, int last = 199)
    {
        const char* prefix = getenv("WINEPREFIX");
        ASSERT_NE(prefix, nullptr);
        char folder[] = "Z:\\tmp\\zuvo-pty-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        windows = folder;
        const std::string start = "start /unix /usr/bin/python3 " ZUVO_PTYMACHINE_SCRIPT " " +
                                  hostPathOf(windows) + " " + prefix + " " + std::to_string(first) + " " +
                                  std::to_string(last);
        ASSERT_EQ(system(start.c_str()), 0);
        std::string name;
        ASSERT_TRUE(waitFor("port", &name, 30000)) << "the machine did not start";
        ASSERT_FALSE(name.empty()) << "no free port";
        port = name;
    }

    void close()
    {
        if (windows.empty())
            return;
        if (!port.empty())
            command("close");
        for (const char* name : {"port", "heard"})
            remove((windows + "\\" + name).c_str());
        for (int part = 0; part < parts; part++)
            remove((windows + "\\part." + std::to_string(part)).c_str());
        _rmdir(windows.c_str());
        windows.clear();
        port.clear();
    }

    void listen()
    {
        heard.clear();
        command("listen");
        listening = true;
    }

    void play(std::vector<tapebytes::Bytes> sent, int delayMs)
    {
        std::string line = "play " + std::to_string(delayMs);
        for (const tapebytes::Bytes& part : sent) {
            const std::string name = "part." + std::to_string(parts++);
            FILE* file = fopen((windows + "\\" + name).c_str(), "wb");
            if (file == nullptr)
                return;
            fwrite(part.data(), 1, part.size(), file);
            fclose(file);
            line += " " + name;
        }
        command(line);
        listening = false;
    }

    void finish()
    {
        if (windows.empty() || port.empty())
            return;
        command("finish");
        std::string bytes;
        if (listening && waitFor("heard", &bytes, 1000))
            heard.assign(bytes.begin(), bytes.end());
        listening = false;
    }

private:
    std::string windows; // the machine's folder, as the test program names it
    int commands = 0, parts = 0;
    bool listening = false;

    // Hands the machine a command and waits until it has been carried out.
    void command(const std::string& line)
    {
        const std::string name = std::to_string(++commands);
        const std::string path = windows + "\\cmd." + name;
        FILE* file = fopen((path + ".tmp").c_str(), "wb");
        if (file == nullptr)
            return;
        fputs(line.c_str(), file);
        fclose(file);
        rename((path + ".tmp").c_str(), path.c_str());
        std::string ignored;
        waitFor("done." + name, &ignored, 30000);
        remove((windows + "\\done." + name).c_str());
    }

    // Waits up to `ms` for the machine's file `name`; its bytes in *text.
    bool waitFor(const std::string& name, std::string* text, int ms)
    {
        for (int waited = 0; waited <= ms; waited += 5) {
            if (FILE* file = fopen((windows + "\\" + name).c_str(), "rb")) {
                text->clear();
                char buffer[4096];
                size_t got;
                while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
                    text->append(buffer, got);
                fclose(file);
                return true;
            }
            Sleep(5);
        }
        return false;
    }
};
#else

#include <atomic>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

class PtyMachine
{
public:
    std::string port;       // "COMn" while open
    tapebytes::Bytes heard; // what the machine read since listen()

    ~PtyMachine() { close(); }

    // Opens the pair and links its slave as the first free port of COMfirst to COMlast (a dialog's
    // port list offers COM1 to COM8 only). Call through ASSERT_NO_FATAL_FAILURE.
    void open(int first = 9, int last = 199)
    {
        const char* prefix = getenv("WINEPREFIX");
        ASSERT_NE(prefix, nullptr);
        ASSERT_EQ(openpty(&master, &slave, NULL, NULL, NULL), 0);
        struct termios raw;
        ASSERT_EQ(tcgetattr(slave, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
        const char* slaveName = ttyname(slave);
        ASSERT_NE(slaveName, nullptr);
        // symlink() fails on a name that is taken, so two runs never share a port.
        for (int n = first; n <= last && port.empty(); n++) {
            std::string candidate = std::string(prefix) + "/dosdevices/com" + std::to_string(n);
            if (symlink(slaveName, candidate.c_str()) == 0) {
                link = candidate;
                port = "COM" + std::to_string(n);
            }
        }
        ASSERT_FALSE(port.empty());
    }

    // Stops the machine, unlinks the port and closes the pair.
    void close()
    {
        finish();
        if (!link.empty())
            unlink(link.c_str());
        link.clear();
        port.clear();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }

    // The machine listens: everything it reads from now on goes into `heard`.
    void listen()
    {
        finish();
        heard.clear();
        listening = true;
        lastHeard = nowMs();
        thread = std::thread([this] {
            while (!stopping) {
                struct pollfd p = {master, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    uint8_t buffer[512];
                    const ssize_t n = read(master, buffer, sizeof buffer);
                    if (n > 0) {
                        heard.insert(heard.end(), buffer, buffer + n);
                        lastHeard = nowMs();
                    }
                }
            }
        });
    }

    // The machine sends `parts` one after another, each `delayMs` after the start or the previous
    // part, in chunks of 40 bytes.
    void play(std::vector<tapebytes::Bytes> parts, int delayMs)
    {
        finish();
        thread = std::thread([this, parts, delayMs] {
            for (const tapebytes::Bytes& part : parts) {
                for (int waited = 0; waited < delayMs && !stopping; waited += 10)
                    usleep(10000);
                for (size_t at = 0; at < part.size() && !stopping; at += 40) {
                    const size_t n = part.size() - at < 40 ? part.size() - at : 40;
                    if (write(master, part.data() + at, n) < 0)
                        return;
                    usleep(2000);
                }
            }
        });
    }

    // Lets the machine read what was sent, then stops its thread; `heard` is complete afterwards
    // and the machine can listen or play again. A listening machine waits until the line has been
    // quiet for 300 ms (at most 10 s): on a loaded machine the bytes the port wrote may reach the
    // master side late, and what its thread did not read is taken after it stopped.
    void finish()
    {
        if (!thread.joinable())
            return;
        usleep(150000);
        if (listening) {
            const long long start = nowMs();
            while (nowMs() - lastHeard < 300 && nowMs() - start < 10000)
                usleep(20000);
        }
        stopping = true;
        thread.join();
        stopping = false;
        // A reader thread that the scheduler kept waiting leaves bytes in the pair's buffer: take
        // them too, until the line stays quiet for 100 ms.
        if (listening) {
            struct pollfd p = {master, POLLIN, 0};
            uint8_t buffer[512];
            ssize_t n = 0;
            while (poll(&p, 1, 100) > 0 && (n = read(master, buffer, sizeof buffer)) > 0)
                heard.insert(heard.end(), buffer, buffer + n);
        }
        listening = false;
    }

private:
    int master = -1, slave = -1;
    std::string link;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> listening{false};
    std::atomic<long long> lastHeard{0};

    static long long nowMs()
    {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
    }
};
#endif
