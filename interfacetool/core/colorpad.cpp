/*
 * Converts pad text to thread colour records and back, and rates the lightness of colours. Reading
 * counts the colour lines, skips the header, then splits line after line into one shared set of
 * fields and copies that set into a record, which is how a short line inherits texts from the line
 * before. Writing gathers the header and the formatted lines in memory and hands them over in a
 * single file write, so a formatting failure leaves the disk untouched. Nothing is remembered
 * between calls.
 */
#include "interfacetool/core/colorpad.h"

#include "engine/records/fileutil.h"
#include "files/designdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const char kLine1[] = "DUD COLOR PAD 100";
const char kLine3[] = "DESCRIPTION:DUD Color Pad File";
const char kLine5[] = "CONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]";

// Testing the characters directly keeps trimming independent of the locale, and bytes above 127
// are never taken for white space.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Copies text[begin, end) trimmed of white space into the field, cut to its size.
void setField(char* field, const char* begin, const char* end)
{
    while (begin < end && isSpace(*begin))
        begin++;
    while (end > begin && isSpace(end[-1]))
        end--;
    // Both loops stop where begin meets end, so the length is never negative and a blank field
    // becomes an empty text. The target must hold kColorPadFieldMax + 1 bytes.
    size_t length = (size_t)(end - begin);
    if (length > kColorPadFieldMax)
        length = kColorPadFieldMax;
    memcpy(field, begin, length);
    field[length] = 0;
}

// A decimal integer as the C library reads it, reduced to its low 8 bits (any length of digits).
uint32_t lowByte(const char* text)
{
    while (isSpace(*text))
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    unsigned value = 0;
    // Masking after each digit prevents overflow without changing the result, because the low 8
    // bits of a product depend only on the low 8 bits of its factors. "300" runs through 3 and 30
    // to 300 & 0xFF = 44.
    while (*text >= '0' && *text <= '9')
        value = (value * 10 + (unsigned)(*text++ - '0')) & 0xFF;
    // The negative wraps within 8 bits, so "-1" gives 255. The mask turns 0x100 back into 0 for
    // "-0".
    if (negative)
        value = (0x100 - value) & 0xFF;
    return value;
}

// Copies a text into a record field of `size` bytes, cut to size - 1 characters.
void copyField(char* target, size_t size, const char* text)
{
    // The size must be at least 1, since size - 1 would wrap around for 0.
    size_t length = strlen(text);
    if (length > size - 1)
        length = size - 1;
    memcpy(target, text, length);
    target[length] = 0;
}

// A record field read within its size: the text up to its zero or the field's end.
std::string fieldText(const char* field, size_t size)
{
    // The search stops at the field's size, so a field filled to its last byte yields all its
    // bytes and the next field is not read.
    const void* zero = memchr(field, 0, size);
    return std::string(field, zero ? (size_t)((const char*)zero - field) : size);
}
} // namespace

size_t colorPadStandardHeader(const char* name, char* buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return 0;
    int written =
        snprintf(buffer, size, "%s\r\nNAME:%s\r\n%s\r\n\r\n%s\r\n", kLine1, name ? name : "", kLine3, kLine5);
    // snprintf returns the length it needed, so a value equal to size already means that the end
    // was cut. The buffer is then emptied so that no partial header is left in it.
    if (written < 0 || (size_t)written >= size) {
        buffer[0] = 0;
        return 0;
    }
    return (size_t)written;
}

int colorPadColorCount(const char* text, size_t size)
{
    if (text == NULL)
        return 0;
    size_t lines = 1;
    for (size_t i = 0; i < size; i++)
        if (text[i] == '\n')
            lines++;
    if (lines < 7)
        return 0;
    // The 6 stands for the five header lines and the piece after the last LF. A pad with two
    // colours has 7 LF, so lines is 8 and the count is 2.
    size_t count = lines - 6;
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : (int)count;
}

size_t colorPadHeaderLength(const char* text, size_t size)
{
    if (text == NULL)
        return 0;
    int found = 0;
    for (size_t i = 0; i < size; i++)
        if (text[i] == '\n' && ++found == 5)
            return i + 1;
    return 0;
}

void colorPadSplitLine(const char* line, size_t length, ColorPadFields* fields)
{
    if (fields == NULL || line == NULL)
        return;
    const char* end = line + length;
    if (end > line && end[-1] == '\r')
        end--;
    const char* begin = line;
    for (int f = 0; f < kColorPadFieldCount; f++) {
        // An empty field between two commas is found here and stored as empty text, whereas a
        // field past the last comma is not touched and keeps its earlier text.
        const char* comma = (const char*)memchr(begin, ',', (size_t)(end - begin));
        // The ninth field takes the rest of the line, commas and all.
        if (comma == NULL || f == kColorPadFieldCount - 1) {
            setField(fields->field[f], begin, end);
            return;
        }
        setField(fields->field[f], begin, comma);
        begin = comma + 1;
    }
}

void colorPadFieldsToColor(const ColorPadFields& fields, ThreadColor* record)
{
    if (record == NULL)
        return;
    // The shifts bind tighter than the |, so 255, 128, 0 gives 0x0080FF with red in the lowest
    // byte.
    record->rgb = lowByte(fields.field[0]) | lowByte(fields.field[1]) << 8 | lowByte(fields.field[2]) << 16;
    copyField(record->name, sizeof record->name, fields.field[3]);
    copyField(record->number, sizeof record->number, fields.field[4]);
    copyField(record->pantone, sizeof record->pantone, fields.field[5]);
    copyField(record->price, sizeof record->price, fields.field[6]);
    copyField(record->aux1, sizeof record->aux1, fields.field[7]);
    copyField(record->aux2, sizeof record->aux2, fields.field[8]);
}

int colorPadRead(const char* text, size_t size, ThreadColor* records, int capacity)
{
    if (text == NULL || records == NULL || capacity < 1)
        return 0;
    int count = colorPadColorCount(text, size);
    if (count > capacity)
        count = capacity;
    if (count < 1)
        return 0;
    // A count of at least 1 means at least six LF, so the fifth one exists and the result here is
    // not the 0 of a missing header.
    size_t start = colorPadHeaderLength(text, size);
    // The zeroed fields make whatever the first colour line lacks read as empty text or 0. They
    // are allocated once outside the loop because later lines build on them.
    ColorPadFields* fields = (ColorPadFields*)calloc(1, sizeof(ColorPadFields));
    if (fields == NULL)
        return 0;
    const char* end = text + size;
    const char* line = text + start;
    for (int i = 0; i < count; i++) {
        // The count equals the number of LF minus 5 and the header used up five, so each counted
        // line still has its own LF. Text after the last LF is not reached.
        const char* lf = (const char*)memchr(line, '\n', (size_t)(end - line));
        const char* lineEnd = lf ? lf : end;
        colorPadSplitLine(line, (size_t)(lineEnd - line), fields);
        colorPadFieldsToColor(*fields, &records[i]);
        line = lf ? lf + 1 : end;
    }
    free(fields);
    return count;
}

bool colorPadReadName(const char* text, size_t size, char* name, size_t capacity)
{
    if (name == NULL || capacity == 0)
        return false;
    name[0] = 0;
    if (text == NULL)
        return false;
    const char* end = text + size;
    for (const char* line = text; line < end;) {
        const char* lf = (const char*)memchr(line, '\n', (size_t)(end - line));
        const char* lineEnd = lf ? lf : end;
        std::string current(line, lineEnd);
        if (current.find("NAME:") != std::string::npos) {
            // Dropping the CR first lets "NAME:" with nothing but a line end count as empty and
            // return false. A name made only of blanks passes that test and returns true with an
            // empty name.
            if (!current.empty() && current.back() == '\r')
                current.pop_back();
            // The line holds "NAME:", so it has at least five characters.
            std::string rest = current.substr(5);
            if (rest.empty())
                return false;
            size_t first = 0, last = rest.size();
            while (first < last && isSpace(rest[first]))
                first++;
            while (last > first && isSpace(rest[last - 1]))
                last--;
            copyField(name, capacity, rest.substr(first, last - first).c_str());
            return true;
        }
        line = lf ? lf + 1 : end;
    }
    return false;
}

void colorPadNameFromPath(const char* path, char* name, size_t capacity)
{
    if (name == NULL || capacity == 0)
        return;
    name[0] = 0;
    if (path == NULL)
        return;
    const char* file = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            file = p + 1;
    // Cutting at the first dot turns "C:\pads\rose.old.clr" into "rose". A path that ends in a
    // separator gives an empty name.
    size_t length = strcspn(file, ".");
    if (length > capacity - 1)
        length = capacity - 1;
    memcpy(name, file, length);
    name[length] = 0;
}

size_t colorPadFormatLine(const ThreadColor& record, char* buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return 0;
    std::string line = std::to_string(record.rgb & 0xFF) + ", " + std::to_string(record.rgb >> 8 & 0xFF) +
                       ", " + std::to_string(record.rgb >> 16 & 0xFF);
    const char* texts[] = {record.name,  record.number, record.pantone,
                           record.price, record.aux1,   record.aux2};
    // The sizes must stay in the same order as the texts, and both must follow fields 3 to 8 as
    // colorPadFieldsToColor reads them, or a saved pad would come back with its columns swapped.
    const size_t sizes[] = {sizeof record.name,  sizeof record.number, sizeof record.pantone,
                            sizeof record.price, sizeof record.aux1,   sizeof record.aux2};
    for (int i = 0; i < 6; i++)
        line += ", " + fieldText(texts[i], sizes[i]);
    line += "\r\n";
    // A line exactly as long as the buffer is refused too, because the zero needs one more byte.
    if (line.size() >= size) {
        buffer[0] = 0;
        return 0;
    }
    memcpy(buffer, line.c_str(), line.size() + 1);
    return line.size();
}

int colorPadWrite(const char* path, const char* header, size_t headerLength, const ThreadColor* records,
                  int count)
{
    if (path == NULL || path[0] == 0 || records == NULL || count < 0)
        return 0;
    std::string text;
    try {
        if (header != NULL && headerLength > 0) {
            text.assign(header, headerLength);
        } else {
            char name[kFilePathMax];
            colorPadNameFromPath(path, name, sizeof name);
            // The 16 covers what the format adds: five characters for "NAME:", ten for five line
            // ends and one for the zero.
            char standard[sizeof kLine1 + sizeof kLine3 + sizeof kLine5 + kFilePathMax + 16];
            size_t length = colorPadStandardHeader(name, standard, sizeof standard);
            if (length == 0)
                return 0;
            text.assign(standard, length);
        }
        // The longest line: three numbers, three 32-byte and three 16-byte texts and separators.
        char line[3 * 4 + 3 * 32 + 3 * 16 + 8 * 2 + 8];
        for (int i = 0; i < count; i++) {
            size_t length = colorPadFormatLine(records[i], line, sizeof line);
            if (length == 0)
                return 0;
            text.append(line, length);
        }
    } catch (...) {
        return 0;
    }
    // The size is passed on as a long, which has 32 bits on Windows, so larger texts are refused
    // before the cast.
    if (text.size() > 0x7FFFFFFF)
        return 0;
    return fileWriteAll(path, text.data(), (long)text.size()) == 0 ? 1 : 0;
}

int SaveColorPad(const char* path, const ThreadColor* records)
{
    // The count is fixed, so the caller's array must hold 32 records even if fewer are in use.
    return colorPadWrite(path, NULL, 0, records, 32);
}

int colorPadReadFile(const char* path, ThreadColor* records, int capacity, int* count)
{
    if (count == NULL)
        return 0;
    *count = 0;
    if (path == NULL || records == NULL)
        return 0;
    char* buffer = NULL;
    long size = 0;
    int result = fileReadAll(path, &buffer, &size);
    // An empty file reads as a pad without colours.
    if (result == 2)
        return 1;
    if (result != 0)
        return 0;
    *count = colorPadRead(buffer, (size_t)size, records, capacity);
    // The buffer filled by fileReadAll is released here, after the records have taken their own
    // copies. The result is 1 even when no colour line was found, so callers must look at the
    // count.
    free(buffer);
    return 1;
}

bool IsLightColor(uint32_t colour)
{
    int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
    int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // The limit falls at high + low = 192: 96 * 240 / 256 is exactly 90 and light, while a sum of
    // 191 gives about 89.5 and is not. Pure red, with 255 + 0, counts as light.
    double lightness = (high + low) / 2.0 * 240.0 / 256.0;
    return lightness >= 90.0;
}

bool IsBrightColor(uint32_t colour)
{
    int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
    // For greys the change comes between 122 (3 * 14884 = 44652, not bright) and 123 (3 * 15129 =
    // 45387, bright). The largest sum, 195075, fits an int easily.
    return r * r + g * g + b * b > 44999;
}
