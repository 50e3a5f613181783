// Figures of the print job's information block (see printinfo.h).
#include "output/core/printinfo.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// A block is compared only with the last run, so colour numbers 3, 3, 5, 3 give the three runs 3,
// 5, 3. A run takes its colour and name from its first block. The totals are summed separately
// from the runs and cover every block.
int32_t printColorRuns(const PrintBlock* blocks, int32_t count, PrintColorRun* runs, int32_t* totalStitches,
                       double* totalLength)
{
    int32_t n = 0;
    int32_t stitches = 0;
    double length = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PrintBlock& b = blocks[i];
        stitches += b.stitches;
        length += b.length;
        if (n > 0 && runs[n - 1].colorNumber == b.colorNumber) {
            runs[n - 1].stitches += b.stitches;
            runs[n - 1].length += b.length;
            continue;
        }
        PrintColorRun& r = runs[n++];
        r.color = b.color;
        r.colorNumber = b.colorNumber;
        r.stitches = b.stitches;
        r.length = b.length;
        memcpy(r.name, b.name, sizeof r.name);
        // The copy takes the whole array, so the last byte is forced to zero in case the source
        // name has no terminator.
        r.name[sizeof r.name - 1] = '\0';
    }
    if (totalStitches != nullptr)
        *totalStitches = stitches;
    if (totalLength != nullptr)
        *totalLength = length;
    return n;
}

// Linear search over the entries found so far: runs 3, 5, 3 become 3 and 5, with the third run's
// stitches and length added to the first entry.
int32_t printDistinctColors(const PrintColorRun* runs, int32_t count, PrintColorRun* distinct)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t k = 0;
        while (k < n && distinct[k].colorNumber != runs[i].colorNumber)
            ++k;
        if (k == n) {
            distinct[n++] = runs[i];
            continue;
        }
        distinct[k].stitches += runs[i].stitches;
        distinct[k].length += runs[i].length;
    }
    return n;
}

int32_t printSequenceText(const char* prefix, const PrintColorRun* runs, int32_t count, char* buffer,
                          size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = '\0';
    size_t used = 0;
    auto append = [&](const char* text) {
        const size_t len = strlen(text);
        // used never exceeds size - 1, so this unsigned difference cannot wrap; once the buffer is
        // full, room is 0 and further texts add nothing.
        const size_t room = size - 1 - used;
        const size_t take = len < room ? len : room;
        memcpy(buffer + used, text, take);
        used += take;
        buffer[used] = '\0';
    };
    if (prefix != nullptr)
        append(prefix);
    const int32_t shown = count < PRINT_MAX_RUNS ? count : PRINT_MAX_RUNS;
    for (int32_t i = 0; i < shown; ++i) {
        char number[16];
        // The separator depends on shown, not count, so a list cut at PRINT_MAX_RUNS still ends
        // without a comma. The longest 32-bit number with its separator takes 14 bytes including
        // the terminator.
        snprintf(number, sizeof number, i + 1 < shown ? "%d, " : "%d", runs[i].colorNumber);
        append(number);
    }
    return static_cast<int32_t>(used);
}

int32_t printNextLine(int32_t y, int32_t lh, int32_t pageHeight, bool* newPage)
{
    const int32_t next = y + lh;
    // With y 100 and lh 20 the next line starts at 120 and ends at 140: a page height of 140 keeps
    // it, 139 moves it to a new page.
    const bool brk = next + lh > pageHeight;
    if (newPage != nullptr)
        *newPage = brk;
    return brk ? PRINT_PAGE_TOP : next;
}

int32_t printFormatDate(const struct tm& when, char* buffer, size_t size)
{
    static const char* const days[] = {"Sun", "Mon ", "Tues", "Wed", "Thurs", "Friday", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (buffer == nullptr || size == 0)
        return -1;
    // An out-of-range weekday or month falls back to entry 0, so the tables are not read outside
    // their bounds.
    const int day = when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0;
    const int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    // tm_year counts from 1900, so 126 prints as 2026. The hour is padded with a space, minutes
    // and seconds with a zero.
    snprintf(buffer, size, "Printed on %s %s %d %2d:%02d:%02d %d", days[day], months[month], when.tm_mday,
             when.tm_hour, when.tm_min, when.tm_sec, when.tm_year + 1900);
    return 0;
}

int32_t printDateText(char* buffer, size_t size)
{
    const time_t now = time(nullptr);
    struct tm local {
    };
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order and report failure
    // differently; both fill the local record rather than a shared static one.
    if (localtime_s(&local, &now) != 0)
        return -1;
#else
    if (localtime_r(&now, &local) == nullptr)
        return -1;
#endif
    return printFormatDate(local, buffer, size);
}

int32_t printDateTextChecked(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return -1;
    return printDateText(buffer, size);
}
