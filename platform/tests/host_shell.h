// A command run by the host's shell (/bin/sh) from a test program under Wine, with its output and
// exit status: a tool of the host (python3 reading back a file the program wrote) checks the
// program's work. A winelib test program opens a pipe to the host's shell as any Linux program;
// a Windows program's pipe would go to Windows' command interpreter, so it starts the shell through
// Wine's `start /unix` and waits for the status file the shell leaves in a folder of its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32) && !defined(__WINE__)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

// The host's path of a file a test names: drive Z: is the host's root, and Windows' separators
// become the host's.
inline std::string hostPathOf(const std::string& path)
{
    std::string host = path;
    if (host.size() >= 2 && (host[0] == 'Z' || host[0] == 'z') && host[1] == ':')
        host.erase(0, 2);
    for (char& c : host)
        if (c == '\\')
            c = '/';
    return host;
}

// The text quoted for the shell: it reaches the command as one word, whatever it holds.
inline std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` in the host's shell; its output (standard output and error) goes to *output. The
// command's exit status, or -1 when it could not be run or did not end within two minutes.
inline int hostShell(const std::string& command, std::string* output)
{
    output->clear();
#if defined(_WIN32) && !defined(__WINE__)
    // A folder of its own on the host (through drive Z:) for the script, its output and status.
    char folder[] = "Z:\\tmp\\zuvo-host-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return -1;
    const std::string windows = folder;
    const std::string host = hostPathOf(windows);
    {
        FILE* script = fopen((windows + "\\run.sh").c_str(), "wb");
        if (script == nullptr)
            return -1;
        fprintf(script, "cd %s || exit 1\n( %s ) >out 2>&1\necho $? >status.tmp\nmv status.tmp status\n",
                shellQuoted(host).c_str(), command.c_str());
        fclose(script);
    }
    // start returns at once for a host program: the status file tells when the command ended.
    const std::string start = "start /unix /bin/sh " + host + "/run.sh";
    int status = -1;
    if (system(start.c_str()) == 0) {
        for (int waited = 0; waited < 120000; waited += 50) {
            FILE* done = fopen((windows + "\\status").c_str(), "rb");
            if (done != nullptr) {
                if (fscanf(done, "%d", &status) != 1)
                    status = -1;
                fclose(done);
                break;
            }
            Sleep(50);
        }
    }
    if (FILE* out = fopen((windows + "\\out").c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, out)) > 0)
            output->append(buffer, got);
        fclose(out);
    }
    for (const char* name : {"run.sh", "out", "status"})
        remove((windows + "\\" + name).c_str());
    _rmdir(folder);
    return status;
#else
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, got);
    const int status = pclose(pipe);
    return status == -1 ? -1 : WEXITSTATUS(status);
#endif
}
