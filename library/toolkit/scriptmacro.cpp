// Script macros, expressions, lines and the error box.
#include "library/toolkit/scriptmacro.h"

#include "engine/records/pstack.h"
#include "library/toolkit/scriptrec.h"
#include "platform/decimal.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{

// Turns "#define" text into typed macro records and evaluates the numeric expressions of scripts.
// scriptDefinesInto blanks the comments in a copy of the text, splits it into lines and hands each
// definition to defineLine, which tries scriptEvalInt first and falls back to a decoded string.
// Look-ups search the global table before the table passed in. Errors go through scriptError,
// which prefixes the label and line of the current context, so a reader must enter a context
// before it scans and leave it afterwards.
ScriptErrorBoxFn gErrorBox = nullptr;
// Owned by the current error context: allocated by scriptErrorEnter and freed by scriptErrorLeave.
char* gLabel = nullptr;
int gLine = 0;
RecArray* gGlobal = nullptr;
void* gStringInstance = nullptr;
ScriptStringIdFn gStringId = nullptr;
ScriptStringLoadFn gStringLoad = nullptr;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// ---- Expressions ----

// A recursive-descent reader over the text with its blanks removed. An invalid expression is
// marked by `bad`; non-finite values are judged at the end.
struct Expr {
    const char* s;
    size_t pos;
    size_t len;
    bool bad;
    // Parentheses open at this point; exprPrimary limits it to 200 so that nested text cannot
    // exhaust the call stack.
    int depth;
};

double exprSum(Expr* e);

// Tells whether the character after a number may stand there: the end, an operator or a closing
// parenthesis. An opening one is not in the set, so "2(3)" is invalid.
bool exprFollowOk(const Expr* e)
{
    if (e->pos >= e->len)
        return true;
    return std::strchr("!%)*+-/<=>^", e->s[e->pos]) != nullptr;
}

// Reads a parenthesised sum or one number, decimal or hexadecimal with a closing h, and leaves the
// position behind it. On failure it sets `bad`, which the callers must test before they use the
// returned 0.
double exprPrimary(Expr* e)
{
    if (e->pos < e->len && e->s[e->pos] == '(') {
        if (++e->depth > 200) { // deeper nesting than any script needs
            e->bad = true;
            return 0;
        }
        e->pos++;
        double v = exprSum(e);
        e->depth--;
        if (e->bad)
            return 0;
        if (e->pos < e->len && e->s[e->pos] == ')')
            e->pos++;
        else if (e->pos < e->len) { // only a missing ')' at the very end is accepted
            e->bad = true;
            return 0;
        }
        return v;
    }
    size_t start = e->pos;
    if (e->pos < e->len && e->s[e->pos] == '-')
        e->pos++;
    // Hex digits are gathered before the base is known, because the h that decides it comes last:
    // "1Fh" yields the token "1F" and then the mark.
    while (e->pos < e->len &&
           (std::isxdigit(static_cast<unsigned char>(e->s[e->pos])) || e->s[e->pos] == '.'))
        e->pos++;
    size_t n = e->pos - start;
    bool hex = e->pos < e->len && (e->s[e->pos] == 'h' || e->s[e->pos] == 'H');
    if (n == 0 || n > 255) {
        e->bad = true;
        return 0;
    }
    std::string token(e->s + start, n);
    double value = 0;
    if (hex) {
        e->pos++;
        const char* digits = token.c_str();
        bool negative = *digits == '-';
        if (negative)
            digits++;
        // Refuses a sign without digits and a token with a dot, which the scan above lets through.
        if (!*digits || std::strspn(digits, "0123456789abcdefABCDEF") != std::strlen(digits)) {
            e->bad = true;
            return 0;
        }
        // strtoull sets errno on overflow but does not clear it, so an old ERANGE would spoil a
        // good number.
        errno = 0;
        unsigned long long u = std::strtoull(digits, nullptr, 16);
        if (errno == ERANGE) {
            e->bad = true;
            return 0;
        }
        value = negative ? -static_cast<double>(u) : static_cast<double>(u);
    } else {
        size_t used = decimalRead(token.c_str(), &value);
        // The whole token must be used up; a rest that the decimal reader does not take makes the
        // expression invalid.
        if (used == 0 || used != token.size()) {
            e->bad = true;
            return 0;
        }
    }
    if (!exprFollowOk(e)) {
        e->bad = true;
        return 0;
    }
    return value;
}

// The term operators, longest spelling first: 1 when one is at the position (its code in *op).
bool exprTermOp(Expr* e, int* op)
{
    if (e->pos >= e->len)
        return false;
    const char* p = e->s + e->pos;
    size_t left = e->len - e->pos;
    static const struct {
        const char* text;
        int op;
    } kOps[] = {{"==", '='}, {"<=", 'l'}, {">=", 'g'}, {"<>", 'n'}, {"!=", 'n'}, {"^", '^'}, {"*", '*'},
                {"/", '/'},  {"%", '%'},  {"<", '<'},  {">", '>'},  {"=", '='},  {"!", '!'}};
    // Order matters: with "<" ahead of "<=", the text "3<=4" would lose its "<" first and leave
    // "=4" as a broken operand.
    for (const auto& o : kOps) {
        size_t n = std::strlen(o.text);
        if (n <= left && std::strncmp(p, o.text, n) == 0) {
            e->pos += n;
            *op = o.op;
            return true;
        }
    }
    return false;
}

// Applies all operators except + and - strictly from left to right with one precedence: "2*3^2" is
// (2*3)^2 = 36. Comparisons give 1 or 0 and bind tighter than a sum, so "1+2<4" is 1+1 = 2.
double exprTerm(Expr* e)
{
    double v = exprPrimary(e);
    int op = 0;
    while (!e->bad && exprTermOp(e, &op)) {
        double r = exprPrimary(e);
        if (e->bad)
            return 0;
        switch (op) {
        case '^':
            v = std::pow(v, r);
            break;
        case '*':
            v = v * r;
            break;
        case '/':
            v = v / r;
            break;
        case '%': {
            // Both sides are truncated first and the sign follows the left one: "7.9%2.5" is 7%2 =
            // 1 and "-7%3" is -1. A divisor such as 0.5 truncates to 0 and is refused.
            double d = std::trunc(r);
            if (d == 0 || !std::isfinite(v) || !std::isfinite(d)) {
                e->bad = true;
                return 0;
            }
            v = std::fmod(std::trunc(v), d);
            break;
        }
        case '<':
            v = v < r;
            break;
        case '>':
            v = v > r;
            break;
        case '=':
            v = v == r;
            break;
        case 'l':
            v = v <= r;
            break;
        case 'g':
            v = v >= r;
            break;
        case 'n':
            v = v != r;
            break;
        default:
            break; // '!' reads its right operand and ignores it
        }
    }
    return v;
}

// Lowest precedence level and entry of the grammar; it joins terms from left to right, so "10-2-3"
// is 5.
double exprSum(Expr* e)
{
    double v = exprTerm(e);
    while (!e->bad && e->pos < e->len && (e->s[e->pos] == '+' || e->s[e->pos] == '-')) {
        char op = e->s[e->pos++];
        double r = exprTerm(e);
        if (e->bad)
            return 0;
        v = op == '+' ? v + r : v - r;
    }
    return v;
}

// ---- Macro tables ----

bool nameEquals(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// Index of the first macro of the kind and name, or -1.
int findIn(const ScriptMacro* table, int count, uint16_t kind, const char* name)
{
    for (int i = 0; table && i < count; i++)
        if (table[i].kind == kind && nameEquals(table[i].name, name))
            return i;
    return -1;
}

// Gets the first record anew for each look-up, since recArrayInsert is given the address of the
// array pointer and may replace it. Do not keep the result across an insert.
const ScriptMacro* globalTable(int* count)
{
    *count = gGlobal ? gGlobal->count : 0;
    return gGlobal ? static_cast<const ScriptMacro*>(recArrayGetAt(gGlobal, 0)) : nullptr;
}

// The first macro of the kind and name in the global table, else in the table given (its index in
// the table where it was found in *index); null when there is none.
const ScriptMacro* lookUp(uint16_t kind, int* index, const ScriptMacro* table, int count, const char* name)
{
    int globalCount = 0;
    const ScriptMacro* where = globalTable(&globalCount);
    int i = findIn(where, globalCount, kind, name);
    if (i < 0) {
        where = table;
        i = findIn(table, count, kind, name);
    }
    if (i < 0)
        return nullptr;
    // The index counts within the table that matched, so by itself it does not tell a global macro
    // from one of the given table.
    if (index)
        *index = i;
    return &where[i];
}

// Decodes the escapes of a string macro's text in place.
void decodeEscapes(std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        // A backslash with nothing after it is dropped.
        if (c != '\\' || i + 1 >= s.size()) {
            if (c != '\\')
                out += c;
            continue;
        }
        char n = s[++i];
        switch (n) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x': {
            // Takes at most two hex digits, so "\x41B" is the letter A followed by B. Without a
            // digit the code stays 0 and a NUL byte goes into the text.
            int code = 0, digits = 0;
            while (digits < 2 && i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                char h = s[++i];
                code = code * 16 +
                       (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                digits++;
            }
            out += static_cast<char>(code);
            break;
        }
        default:
            if (n >= '0' && n <= '9') {
                // Up to three decimal digits read in base 8; an 8 or a 9 counts with its own value.
                int code = n - '0', digits = 1;
                // "\101" runs 1, then 1*8+0 = 8, then 8*8+1 = 65, the letter A.
                while (digits < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
                    code = code * 8 + (s[++i] - '0');
                    digits++;
                }
                out += static_cast<char>(code);
            } else {
                out += n; // quote, question mark, backslash or any other character
            }
        }
    }
    s = out;
}

// Blanks the comments of a macro source in place; line breaks inside comments stay.
void blankComments(std::string& t)
{
    // Characters are overwritten with blanks instead of removed, so the line count of later
    // definitions, and with it the line in error messages, stays right.
    size_t n = t.size();
    for (size_t i = 0; i + 1 < n; i++) {
        if (t[i] == '/' && t[i + 1] == '/') {
            while (i < n && t[i] != '\r' && t[i] != '\n')
                t[i++] = ' ';
        } else if (t[i] == '/' && t[i + 1] == '*') {
            t[i] = t[i + 1] = ' ';
            i += 2;
            // A byte 0xA1 ends the comment as well and stays in the text; an unclosed comment runs
            // to the end.
            while (i < n && static_cast<unsigned char>(t[i]) != 0xA1) {
                if (t[i] == '*' && i + 1 < n && t[i + 1] == '/') {
                    t[i] = t[i + 1] = ' ';
                    i++;
                    break;
                }
                if (t[i] != '\r' && t[i] != '\n')
                    t[i] = ' ';
                i++;
            }
        }
    }
}

// Returns a malloc copy that the receiver must free, or null when memory fails.
char* copyText(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Reads one "#define" line (without the keyword) into the table. 0, 203 or 900.
int defineLine(RecArray** table, const std::string& rest)
{
    size_t i = 0;
    while (i < rest.size() && isBlank(rest[i]))
        i++;
    if (i >= rest.size())
        return scriptError(203, "Empty #define");
    size_t nameStart = i;
    // A quote ends the name too, so TITLE"Hello" needs no blank between name and value.
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '"')
        i++;
    std::string name = rest.substr(nameStart, i - nameStart);
    while (i < rest.size() && isBlank(rest[i]))
        i++;
    std::string value = rest.substr(i);
    while (!value.empty() && isBlank(value.back()))
        value.pop_back();
    if (value.empty())
        return 0;

    ScriptMacro macro{};
    int number = 0;
    std::string text;
    bool numeric = false;
    // An unquoted value loses its inner blanks before it is evaluated, and keeps them out if it
    // turns out to be a string: "hello world" is stored as "helloworld".
    if (value[0] != '"') {
        text.reserve(value.size());
        for (char c : value)
            if (!isBlank(c))
                text += c;
        numeric = scriptEvalInt(&number, text.c_str()) == 0;
    } else {
        text = value.substr(1);
    }
    if (numeric) {
        macro.kind = kMacroNumber;
        macro.value = number;
    } else {
        size_t cut = text.find("//");
        if (cut != std::string::npos)
            text.resize(cut);
        // Cuts at the last quote, so quotes inside the text survive and whatever follows the
        // closing one is dropped.
        cut = text.rfind('"');
        if (cut != std::string::npos)
            text.resize(cut);
        if (gStringId && gStringLoad) {
            unsigned id = gStringId(text.c_str());
            char buffer[1025];
            int n = id ? gStringLoad(gStringInstance, id, buffer, static_cast<int>(sizeof buffer)) : 0;
            // Limits the length to 1024, the characters that fit the buffer beside its terminator;
            // 0 keeps the text of the definition.
            if (n > 0)
                text.assign(buffer, static_cast<size_t>(n < 1024 ? n : 1024));
        }
        // Decoding comes after the quotes are cut and the string table is asked, so text loaded
        // from the table has its escapes decoded too.
        decodeEscapes(text);
        macro.kind = kMacroString;
        macro.text = copyText(text);
        if (!macro.text)
            return scriptNoMemory(206);
    }
    macro.name = copyText(name);
    if (!macro.name) {
        std::free(macro.text);
        return scriptNoMemory(macro.kind == kMacroNumber ? 205 : 206);
    }
    // The record is added after both copies exist, so a failure up to here leaves no half-filled
    // macro in the table. Once stored, the table owns name and text.
    if (recArrayInsert(table, -1) != 0) {
        scriptMacroClear(&macro);
        return scriptNoMemory(204);
    }
    auto* slot = static_cast<ScriptMacro*>(recArrayGetAt(*table, (*table)->count - 1));
    *slot = macro;
    return 0;
}

} // namespace

// ---- Lines ----

void scriptLinesBegin(ScriptLines* lines, const char* text, size_t length)
{
    size_t end = 0;
    while (text && end < length && text[end] != '\0' && text[end] != 0x1A)
        end++;
    lines->text = text;
    lines->end = end;
    lines->pos = 0;
}

int scriptNextLine(ScriptLines* lines, const char** line, size_t* length)
{
    if (lines->pos >= lines->end)
        return 0;
    const char* t = lines->text;
    size_t start = lines->pos, i = start;
    while (i < lines->end && t[i] != '\r' && t[i] != '\n')
        i++;
    *line = t + start;
    *length = i - start;
    if (i < lines->end)
        i++; // the break
    if (i < lines->end && (t[i] == '\r' || t[i] == '\n'))
        i++; // one more CR or LF belongs to the same break
    lines->pos = i;
    return 1;
}

// ---- Expressions ----

int scriptEvalInt(int* value, const char* text)
{
    if (!text)
        return 2;
    std::string s;
    for (const char* p = text; *p; p++)
        if (!isBlank(*p))
            s += *p;
    Expr e{s.c_str(), 0, s.size(), false, 0};
    double v = exprSum(&e);
    if (e.bad || e.pos != e.len || !std::isfinite(v))
        return 2;
    double t = std::trunc(v);
    // Tested before the cast, because converting a double outside the int range is undefined.
    if (t < INT_MIN || t > INT_MAX)
        return 2;
    if (value)
        *value = static_cast<int>(t);
    return 0;
}

// ---- Errors ----

ScriptErrorBoxFn scriptSetErrorBox(ScriptErrorBoxFn box)
{
    ScriptErrorBoxFn old = gErrorBox;
    gErrorBox = box;
    return old;
}

// Contexts nest like a stack held in the callers' locals: each successful enter needs one leave
// with the same `saved`, innermost first. The copy is made before any state changes.
int scriptErrorEnter(const char* label, ScriptErrorContext* saved)
{
    const char* src = label ? label : "";
    char* copy = static_cast<char*>(std::malloc(std::strlen(src) + 1));
    if (!copy)
        return 1;
    size_t i = 0;
    for (; src[i]; i++)
        copy[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(src[i])));
    copy[i] = '\0';
    saved->label = gLabel;
    saved->line = gLine;
    gLabel = copy;
    gLine = 0;
    return 0;
}

void scriptErrorLeave(ScriptErrorContext* saved)
{
    std::free(gLabel);
    gLabel = saved->label;
    gLine = saved->line;
    // The old label belongs to the module again, so the caller's copy of the pointer is cleared.
    saved->label = nullptr;
}

int* scriptErrorLine()
{
    return &gLine;
}

int scriptError(int code, const char* format, ...)
{
    char text[256];
    int n = std::snprintf(text, sizeof text, "%s (line %d): ", gLabel ? gLabel : "", gLine);
    // snprintf returns the length it wanted, so with a label too long for the buffer the message
    // is left out and the box shows the cut prefix.
    if (n >= 0 && static_cast<size_t>(n) < sizeof text) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text + n, sizeof text - static_cast<size_t>(n), format, args);
        va_end(args);
    }
    if (gErrorBox)
        gErrorBox("Script Parser Error", text);
    // Handing the code back lets callers report and fail in one return statement.
    return code;
}

int scriptNoMemory(int subCode)
{
    // The sub-code is printed in hexadecimal: 204 appears as cc.
    return scriptError(900, "not enough memory (%x)", subCode);
}

// ---- Macros ----

void scriptSetStringSource(void* instance, ScriptStringIdFn function)
{
    gStringInstance = instance;
    gStringId = function;
}

void scriptSetStringLoader(ScriptStringLoadFn loader)
{
    gStringLoad = loader;
}

int scriptDefinesInto(RecArray** table, const char* text, size_t length)
{
    ScriptLines lines;
    scriptLinesBegin(&lines, text, length);
    // The first pass over the lines serves to find where the text ends; the copy made here can be
    // changed, and it is then read from the start.
    std::string t(text ? text : "", lines.end);
    blankComments(t);
    scriptLinesBegin(&lines, t.c_str(), t.size());
    const char* line = nullptr;
    size_t n = 0;
    while (scriptNextLine(&lines, &line, &n)) {
        gLine++;
        size_t i = 0;
        while (i < n && isBlank(line[i]))
            i++;
        if (n - i < 7 || strncasecmp(line + i, "#define", 7) != 0)
            continue;
        int code = defineLine(table, std::string(line + i + 7, n - i - 7));
        if (code)
            return code;
    }
    return 0;
}

int scriptScanDefines(Script* script, const char* text, size_t length)
{
    if (!scriptIsValid(script))
        return 0;
    int code = scriptDefinesInto(&script->macroArray, text, length);
    // Done after an error as well, since the macros read before the bad line stay in the array.
    scriptRefreshArrays(script);
    return code;
}

int scriptLoadDefinesText(const char* text, size_t length, const char* label)
{
    if (!text || length == 0)
        return -1;
    // The table is made once and kept between loads, so each further text adds to it.
    if (!gGlobal) {
        gGlobal = recArrayNew(1, sizeof(ScriptMacro));
        if (!gGlobal)
            return -1;
    }
    ScriptErrorContext saved{};
    if (scriptErrorEnter(label, &saved))
        return scriptNoMemory(204);
    int code = scriptDefinesInto(&gGlobal, text, length);
    scriptErrorLeave(&saved);
    return code;
}

int scriptFreeGlobalDefines()
{
    // The texts go first, while the records that point to them still exist.
    for (int i = 0; gGlobal && i < gGlobal->count; i++)
        scriptMacroClear(static_cast<ScriptMacro*>(recArrayGetAt(gGlobal, i)));
    recArrayFree(&gGlobal);
    return 0;
}

RecArray* scriptGlobalDefines()
{
    return gGlobal;
}

// The returned text belongs to the macro and ends with scriptFreeGlobalDefines.
const char* scriptGlobalString(const char* name)
{
    int count = 0;
    const ScriptMacro* table = globalTable(&count);
    int i = findIn(table, count, kMacroString, name);
    return i < 0 ? nullptr : table[i].text;
}

// *text is borrowed from the macro and must not be freed by the caller; when the name is absent,
// the outputs keep their old values.
int scriptStringMacro(const char** text, int* index, const ScriptMacro* table, int count, const char* name)
{
    const ScriptMacro* macro = lookUp(kMacroString, index, table, count, name);
    if (macro && text)
        *text = macro->text;
    return macro ? 0 : 1;
}

int scriptNumberMacro(int* value, int* index, const ScriptMacro* table, int count, const char* name)
{
    const ScriptMacro* macro = lookUp(kMacroNumber, index, table, count, name);
    if (macro && value)
        *value = macro->value;
    return macro ? 0 : 1;
}

// Leaves the record itself alone and clears both pointers, so a second call does nothing.
// defineLine also uses it on a macro that is not in a table yet.
void scriptMacroClear(ScriptMacro* macro)
{
    if (!macro)
        return;
    std::free(macro->name);
    std::free(macro->text);
    macro->name = nullptr;
    macro->text = nullptr;
}
