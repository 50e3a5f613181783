/*
 * Checks the toolkit's expression evaluator, its line splitter and the scanner that turns #define
 * lines into macros, along with the errors they report. Most define tests go through scanned(),
 * which builds a script and scans the text inside an error context of its own; the test then looks
 * macros up and frees the script. ErrorBoxCapture collects the messages that shownErrors()
 * returns. The global macros, the string source and the string loader outlive a single script, so
 * a test that sets them also takes them back.
 */
#include "library/toolkit/scriptmacro.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string lineOf(const char* s, size_t n)
{
    return std::string(s, n);
}

std::vector<std::string> linesOf(const std::string& text)
{
    ScriptLines lines;
    scriptLinesBegin(&lines, text.data(), text.size());
    std::vector<std::string> out;
    const char* s = nullptr;
    size_t n = 0;
    // The line comes as a pointer and a length, so it is copied by length before the next call
    // moves on.
    while (scriptNextLine(&lines, &s, &n))
        out.push_back(lineOf(s, n));
    return out;
}

// A script whose own macros are the defines of the text; the error code in *code.
Script* scanned(const std::string& text, int* code)
{
    // The script is returned even if the scan fails, holding the macros read up to the error, and
    // the caller has to free it. The saved context must be put back with scriptErrorLeave, or the
    // label "defs.h" would stay in force for later errors.
    Script* script = scriptNew("t");
    ScriptErrorContext saved{};
    scriptErrorEnter("defs.h", &saved);
    *code = scriptScanDefines(script, text.data(), text.size());
    scriptErrorLeave(&saved);
    return script;
}

} // namespace

TEST(ScriptExpr, ValuesAndInvalidTexts)
{
    // Precedence differs from C: "1+2<3" is 1+(2<3), so 2, and "2*3^2" is (2*3)^2, so 36.
    // Fractions are cut towards zero, as in "-2.7" giving -2. A missing closing bracket at the end
    // is accepted, while one too many is invalid. "5%0.5" is refused like "5%0", and a value
    // outside the int range is refused rather than wrapped.
    struct Case {
        const char* text;
        int result; // 0 valid, 2 invalid
        int value;
    } cases[] = {
        {"(1+2)*3", 0, 9}, {"10/4", 0, 2},     {"1Fh", 0, 31},       {"2^10", 0, 1024}, {"3<>3", 0, 0},
        {"3!=4", 0, 1},    {"1+2<3", 0, 2},    {"2*3^2", 0, 36},     {"7%3", 0, 1},     {"-7%3", 0, -1},
        {"7.9%3.2", 0, 1}, {" 1 +\t2 ", 0, 3}, {"1e3", 0, 1000},     {"(1+2", 0, 3},    {"5!3", 0, 5},
        {"2==2", 0, 1},    {"3>=4", 0, 0},     {"-1Fh", 0, -31},     {"2*-3", 0, -6},   {"-2.7", 0, -2},
        {"", 2, 0},        {"abc", 2, 0},      {"2(3)", 2, 0},       {"1/0", 2, 0},     {"0/0", 2, 0},
        {"5%0", 2, 0},     {"5%0.5", 2, 0},    {"3000000000", 2, 0}, {"10^400", 2, 0},  {"(1+2))", 2, 0},
        {"1)+2", 2, 0},    {"1G", 2, 0},       {"1.5h", 2, 0},       {"inf", 2, 0},     {"nan", 2, 0},
        {"(1+2)3", 2, 0},
    };
    for (const Case& c : cases) {
        // Starts at a number that no case expects, so a call that reports success without storing
        // a value is noticed.
        int value = -12345;
        EXPECT_EQ(scriptEvalInt(&value, c.text), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // The result pointer may be null when just the validity is wanted, and a null text counts as
    // invalid.
    EXPECT_EQ(scriptEvalInt(nullptr, nullptr), 2);
    EXPECT_EQ(scriptEvalInt(nullptr, std::string(256, '1').c_str()), 2); // a number of 256 characters
    EXPECT_EQ(scriptEvalInt(nullptr, std::string(500, '(').c_str()), 2); // nesting past any script
}

TEST(ScriptLines, BreaksEndsAndDoubleBreaks)
{
    // Two break characters in a row, equal or different, make one break, so CR CR and LF LF leave
    // no empty line between them.
    EXPECT_EQ(linesOf("a\r\nb\n\rc\r\rd\n\ne"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The first two LFs are one break and the third is another, which leaves one empty line.
    EXPECT_EQ(linesOf("a\n\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    // The explicit length of 7 takes in the bytes after the NUL, which shows that a NUL ends the
    // text before its given size does.
    EXPECT_EQ(linesOf(std::string("a\nb\0c\nd", 7)), (std::vector<std::string>{"a", "b"}));
    // Character 0x1A ends the text as well. The literal is split because the c would otherwise be
    // read as a further hex digit of the escape.
    EXPECT_EQ(linesOf("a\nb\x1A"
                      "c"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(linesOf(""), std::vector<std::string>{});
}

TEST(ScriptDefines, MacroKindsValuesAndComments)
{
    ErrorBoxCapture box;
    int code = -1;
    // Ten macros come out of this. NOVALUE gives none and no error, and HIDDEN lies in a block
    // comment. Blanks inside an unquoted value are dropped, so "one word" becomes "oneword". Two
    // slashes start a comment even between quotes, which cuts the URL to "http:". In ESC, \x41 and
    // \101 both give A, \9 gives the character 9, and \q gives plain q.
    Script* s = scanned("#define NOVALUE\n"
                        "  #DEFINE TAB \"a\\tb\"\n"
                        "#define TWELVE 12 // twelve\n"
                        "#define TWO one word\n"
                        "/* note */ #define AFTER 7\n"
                        "#define URL \"http://x\"\n"
                        "#define ESC \"\\x41\\101\\9\\q\\\\\\\"\\n\"\n"
                        "#define EXPR (1+2)*3\n"
                        "#define DUP 1\n"
                        "#define DUP 2\n"
                        "#define QUOTED\"x\"  \n"
                        "/* a block comment\n#define HIDDEN 1\n*/\n"
                        "not a define\n",
                        &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shownErrors().empty());
    struct Expect {
        const char* name;
        uint16_t kind;
        int value;
        const char* text;
    } expected[] = {
        {"TAB", kMacroString, 0, "a\tb"},    {"TWELVE", kMacroNumber, 12, nullptr},
        {"TWO", kMacroString, 0, "oneword"}, {"AFTER", kMacroNumber, 7, nullptr},
        {"URL", kMacroString, 0, "http:"},   {"ESC", kMacroString, 0, "AA\x09q\\\"\n"},
        {"EXPR", kMacroNumber, 9, nullptr},  {"DUP", kMacroNumber, 1, nullptr},
        {"DUP", kMacroNumber, 2, nullptr},   {"QUOTED", kMacroString, 0, "x"},
    };
    ASSERT_EQ(s->macroCount, 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_STREQ(s->macros[i].name, expected[i].name);
        EXPECT_EQ(s->macros[i].kind, expected[i].kind) << expected[i].name;
        if (expected[i].text)
            EXPECT_STREQ(s->macros[i].text, expected[i].text) << expected[i].name;
        else
            EXPECT_EQ(s->macros[i].value, expected[i].value) << expected[i].name;
    }
    int value = 0, index = -1;
    // The lookup ignores case, and index 7 is the position of the first DUP in the script's table.
    EXPECT_EQ(scriptNumberMacro(&value, &index, s->macros, s->macroCount, "dup"), 0);
    EXPECT_EQ(value, 1); // the first of two equal names
    EXPECT_EQ(index, 7);
    EXPECT_EQ(scriptNumberMacro(&value, &index, s->macros, s->macroCount, "TAB"), 1); // a string
    const char* text = nullptr;
    EXPECT_EQ(scriptStringMacro(&text, &index, s->macros, s->macroCount, "twelve"), 1); // a number
    scriptFree(s);
}

TEST(ScriptDefines, EmptyDefineStopsWithLabelAndLine)
{
    ErrorBoxCapture box;
    int code = 0;
    // LF LF is one break: the empty line is neither read nor counted.
    Script* s = scanned("#define A 1\n\n#define B 2\n#define   \n#define C 3\n", &code);
    // The scan stops at the empty define, so C is not read.
    EXPECT_EQ(code, 203);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], "Script Parser Error|DEFS.H (line 3): Empty #define");
    EXPECT_EQ(s->macroCount, 2); // the macros before the error stay
    scriptFree(s);
}

TEST(ScriptDefines, GlobalMacrosComeFirst)
{
    ErrorBoxCapture box;
    const std::string global = "#define SHARED 5\n#define TITLE \"global\"\n";
    // The label is a literal: the error context uppercases a copy.
    ASSERT_EQ(scriptLoadDefinesText(global.data(), global.size(), "Language"), 0);
    EXPECT_STREQ(scriptGlobalString("title"), "global");
    EXPECT_EQ(scriptGlobalString("SHARED"), nullptr);
    int code = 0;
    // SHARED and TITLE also exist globally with other values; the script keeps its own copies, but
    // the lookups below find the global ones first.
    Script* s = scanned("#define SHARED 9\n#define OWN 4\n#define TITLE \"own\"\n", &code);
    int value = 0, index = -1;
    EXPECT_EQ(scriptNumberMacro(&value, &index, s->macros, s->macroCount, "SHARED"), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(index, 0); // index in the global table
    EXPECT_EQ(scriptNumberMacro(&value, &index, s->macros, s->macroCount, "OWN"), 0);
    EXPECT_EQ(value, 4);
    // OWN is second in the script's own table. The index alone does not tell which table it
    // belongs to, as TITLE is also number 1 in the global one.
    EXPECT_EQ(index, 1);
    const char* text = nullptr;
    EXPECT_EQ(scriptStringMacro(&text, &index, s->macros, s->macroCount, "TITLE"), 0);
    EXPECT_STREQ(text, "global");
    scriptFree(s);

    EXPECT_EQ(scriptLoadDefinesText("#define\n", 8, "Language"), 203);
    ASSERT_EQ(shownErrors().size(), 1u);
    EXPECT_EQ(shownErrors()[0], "Script Parser Error|LANGUAGE (line 1): Empty #define");
    EXPECT_EQ(scriptLoadDefinesText("", 0, "Language"), -1);
    EXPECT_EQ(scriptFreeGlobalDefines(), 0);
    EXPECT_EQ(scriptGlobalDefines(), nullptr);
    EXPECT_EQ(scriptGlobalString("TITLE"), nullptr);
}

TEST(ScriptDefines, StringSourceReplacesTheText)
{
    scriptSetStringLoader([](void*, unsigned id, char* buffer, int size) {
        return id == 7 ? snprintf(buffer, size_t(size), "seven\\t") : 0;
    });
    // The source maps a quoted text to a string id, and 0 means there is none, so "other" stays as
    // written. The id 7 goes to the loader, which fills in the replacement.
    scriptSetStringSource(nullptr, [](const char* text) { return std::string(text) == "key" ? 7u : 0u; });
    int code = 0;
    Script* s = scanned("#define A \"key\"\n#define B \"other\"\n", &code);
    // Both hooks are taken out right after the scan so that later tests read their texts
    // unchanged.
    scriptSetStringSource(nullptr, nullptr);
    scriptSetStringLoader(nullptr);
    ASSERT_EQ(s->macroCount, 2);
    EXPECT_STREQ(s->macros[0].text, "seven\t"); // escapes decoded after the replacement
    EXPECT_STREQ(s->macros[1].text, "other");
    scriptFree(s);
}

TEST(ScriptErrors, MessageIsCutAt255)
{
    ErrorBoxCapture box;
    ScriptErrorContext saved{};
    scriptErrorEnter("x", &saved);
    *scriptErrorLine() = 4;
    // The limit of 255 covers the label and line as well as the message, but not the box title
    // before the bar.
    EXPECT_EQ(scriptError(77, "%s", std::string(400, 'm').c_str()), 77);
    // The argument appears in hex in the message, and the return value is 900 whatever the place.
    EXPECT_EQ(scriptNoMemory(0x204), 900);
    scriptErrorLeave(&saved);
    ASSERT_EQ(shownErrors().size(), 2u);
    EXPECT_EQ(shownErrors()[0].size(), std::string("Script Parser Error|").size() + 255);
    EXPECT_EQ(shownErrors()[1], "Script Parser Error|X (line 4): not enough memory (204)");
}
