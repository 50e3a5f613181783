// A scratch folder for the older file tests, with whole files written from and read into bytes.
#pragma once

#include "platform/tests/scratch_fixture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class OldFileFolderTest : public ScratchFolderTest
{
protected:
    using Bytes = std::vector<uint8_t>;

    std::string write(const Bytes& bytes, const std::string& name)
    {
        std::string path = dir + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }
    // The file's bytes; none for a missing file.
    Bytes load(const std::string& path)
    {
        Bytes b;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return b;
        int c;
        while ((c = fgetc(f)) != EOF)
            b.push_back(static_cast<uint8_t>(c));
        fclose(f);
        return b;
    }
};
