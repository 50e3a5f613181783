// Test helpers of the image file readers and writers: a private temporary folder per test and
// whole-file reads and writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string p = path(name);
        FILE* f = fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return p;
    }
    static std::vector<uint8_t> read(const std::string& p)
    {
        std::vector<uint8_t> out;
        FILE* f = fopen(p.c_str(), "rb");
        if (!f)
            return out;
        uint8_t buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            out.insert(out.end(), buffer, buffer + n);
        fclose(f);
        return out;
    }
    std::string dir;
};
