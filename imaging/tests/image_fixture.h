// Test helpers of the image file readers and writers, native and under Wine: whole-file reads and
// writes, and a private temporary folder per test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    fclose(f);
    return out;
}

class ImageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zuvo-image-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Writes the bytes to the folder's file of that name; its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string p = path(name);
        EXPECT_TRUE(writeFileBytes(p, bytes)) << p;
        return p;
    }
    static std::vector<uint8_t> read(const std::string& p) { return readFileBytes(p); }
    std::string dir;
};
