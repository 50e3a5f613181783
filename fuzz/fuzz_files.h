// Helpers of the fuzz targets whose readers take a file by name: a private folder for the
// process and the input written to a file in it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <unistd.h>

// A folder of this process under the temporary folder, made on first use and removed with what
// is in it when the process exits (a fuzzing run ends by exit; one that crashes leaves it).
inline const std::string& fuzzFolder()
{
    static std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/zuvo-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            std::abort();
        return pattern;
    }();
    static const bool removedAtExit =
        std::atexit([] {
            if (DIR* d = opendir(folder.c_str())) {
                while (const dirent* entry = readdir(d))
                    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                        unlink((folder + "/" + entry->d_name).c_str());
                closedir(d);
            }
            rmdir(folder.c_str());
        }) == 0;
    (void)removedAtExit;
    return folder;
}

// Writes the input to <folder>/<name> and answers the path.
inline std::string fuzzWriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::string path = fuzzFolder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
    return path;
}
