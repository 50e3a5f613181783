// Giving a path an extension: replaced after the file name's last dot, added without one, and the
// path left alone when the result does not fit.
#include "output/pathext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(PathExtension, ReplacesOrAddsTheFileNamesExtension)
{
    const struct {
        const char* path;
        size_t size;
        int result;
        const char* expected;
    } cases[] = {
        {"C:\\img\\rose.png", 260, 0, "C:\\img\\rose.Bmp"},
        {"C:\\img\\rose", 260, 0, "C:\\img\\rose.Bmp"},
        {"C:\\img.v2\\rose", 260, 0, "C:\\img.v2\\rose.Bmp"},
        {"/tmp/a.b.c", 260, 0, "/tmp/a.b.Bmp"},
        {"C:rose.", 260, 0, "C:rose.Bmp"},
        {"rose.png", 9, 0, "rose.Bmp"},
        {"rose.png", 8, -1, "rose.png"},
        {"rose", 8, -1, "rose"},
        {"", 260, -1, ""},
    };
    for (const auto& c : cases) {
        char buffer[260];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(pathSetExtension(buffer, c.size, "Bmp"), c.result) << c.path;
        EXPECT_EQ(std::string(buffer), c.expected) << c.path;
    }
    EXPECT_EQ(pathSetExtension(nullptr, 260, "Bmp"), -1);
}
