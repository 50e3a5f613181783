/*
 * Checks the text helpers behind the ini file: reading and writing an "x,y" position, deriving ini
 * names from the program's path, and taking the folder part of a path. They work on strings and
 * caller buffers alone, so the tests are mostly tables of input and expected output.
 */
#include "library/toolkit/toolkitini.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(ToolkitIni, PositionsParseAsTheIniWritesThem)
{
    struct Case {
        const char* text;
        int ok, x, y;
    } cases[] = {
        {"12,34", 1, 12, 34},
        {"  x=-5 , +7", 1, -5, 7},
        {"40", 1, 40, 0}, // no comma: y is 0
        {"a,b", 0, 0, 0}, // no number at all
        {"", 0, 0, 0},
        {"3,", 1, 3, 0},
        {"99999999999,-99999999999", 1, INT_MAX, INT_MIN}, // clamped, never overflowing
        {",5", 1, 5, 0},                                   // the first number is taken from after the comma
    };
    for (const Case& c : cases) {
        // Preset to -1 because a failed parse must still set both to 0.
        int x = -1, y = -1;
        EXPECT_EQ(toolkitParsePosition(c.text, &x, &y), c.ok) << c.text;
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }
    char text[32];
    toolkitFormatPosition(text, sizeof text, -120, 45);
    EXPECT_STREQ(text, "-120,45");
    // Reads the formatted text back, so the two functions must agree on the form.
    int x, y;
    toolkitParsePosition(text, &x, &y);
    EXPECT_EQ(x, -120);
    EXPECT_EQ(y, 45);
}

TEST(ToolkitIni, IniNamesAndFolders)
{
    // Only the last extension is replaced, so "tool.v2.exe" keeps its ".v2", and a name without
    // one just gains ".ini". A backslash, a slash or a drive colon ends the folder part.
    struct Case {
        const char* program;
        const char* current;
        const char* parent;
        const char* beside;
    } cases[] = {
        {"C:\\zuvo\\bin\\Zuvo.exe", "Zuvo.ini", "..\\Zuvo.ini", "C:\\zuvo\\bin\\Zuvo.ini"},
        {"Z:/home/ann/tool.v2.exe", "tool.v2.ini", "..\\tool.v2.ini", "Z:/home/ann/tool.v2.ini"},
        {"C:prog", "prog.ini", "..\\prog.ini", "C:prog.ini"},
        {"plain", "plain.ini", "..\\plain.ini", "plain.ini"},
    };
    for (const Case& c : cases) {
        ToolkitIniNames names;
        toolkitIniNames(&names, c.program);
        EXPECT_STREQ(names.current, c.current) << c.program;
        EXPECT_STREQ(names.parent, c.parent) << c.program;
        EXPECT_STREQ(names.beside, c.beside) << c.program;
    }
    // Room for 7 characters and the terminator: "C:\a\" fits with 5, while the longer folder is
    // cut to "C:\a-lo".
    char folder[8];
    toolkitPathFolder(folder, sizeof folder, "C:\\a\\b.ini");
    EXPECT_STREQ(folder, "C:\\a\\");
    toolkitPathFolder(folder, sizeof folder, "C:\\a-long-folder\\b.ini"); // cut, still terminated
    EXPECT_STREQ(folder, "C:\\a-lo");
    toolkitPathFolder(folder, sizeof folder, "b.ini");
    EXPECT_STREQ(folder, "");
}
