// A private scratch folder for tests that work on files, removed after each test. The lowered
// file-size limit of failing writes is platform/tests/file_limit.h.
#pragma once

#include "platform/tests/posix_calls.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

class ScratchFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zuvo-scratch-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::error_code ignored;
        workingFolder = std::filesystem::current_path(ignored);
    }
    void TearDown() override
    {
        // The program's dialogs may have made a folder in here the working folder, which Windows
        // does not let anyone remove.
        std::error_code ignored;
        if (!workingFolder.empty())
            std::filesystem::current_path(workingFolder, ignored);
        std::error_code removed;
        std::filesystem::remove_all(dir, removed);
        ASSERT_FALSE(removed) << removed.message();
    }
    // A name in the folder as the program builds paths (backslash-separated).
    std::string at(const std::string& name) const { return dir + "\\" + name; }

    std::string dir;

private:
    std::filesystem::path workingFolder;
};
