// Shared helpers of the machine tests: a private temporary folder (also set as TMP, so work
// folders land in it) and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

class MachineTempDir : public ::testing::Test
{
public:
    std::string dir;
    std::string savedTmp;
    bool hadTmp = false;

    void SetUp() override
    {
        char pattern[] = "/tmp/machine_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const char* tmp = getenv("TMP");
        hadTmp = tmp != nullptr;
        if (tmp)
            savedTmp = tmp;
        setenv("TMP", dir.c_str(), 1);
    }

    void TearDown() override
    {
        if (hadTmp)
            setenv("TMP", savedTmp.c_str(), 1);
        else
            unsetenv("TMP");
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    static void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        FILE* f = fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        fclose(f);
    }

    static std::vector<uint8_t> readBytes(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        FILE* f = fopen(file.c_str(), "rb");
        if (!f)
            return bytes;
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((uint8_t)c);
        fclose(f);
        return bytes;
    }

    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

    // Names in the folder (without "." and "..").
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        if (!d)
            return names;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
        return names;
    }
};
