/*
 * Collects the stitch figures of a design and writes them as an HTML report page. A caller
 * initialises the figures, adds the stitch objects in sewing order, finishes them to get the total
 * length, and then has the page written. The adding step keeps two views of the same data: totals
 * per colour in order of first use, and the sequence of colour changes. The page is built
 * completely in memory and then handed piece by piece to the caller's writer, which can stop it.
 */
#include "output/core/reportpage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The column of the row names, in percent of the table.
const int kNameColumn = 25;
// Upper limit of a colour column's width in percent, so that a few colours do not stretch over the
// whole table.
const int kMaxColumn = 10;

// printf into a string of any length.
std::string format(const char* pattern, ...)
{
    // The first vsnprintf only measures and uses up args, so the second pass needs its own copy. A
    // failed or empty result gives an empty string.
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(NULL, 0, pattern, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        // One byte more than the text, for the terminator vsnprintf writes; the second resize
        // drops it again.
        text.resize((size_t)n + 1);
        vsnprintf(&text[0], text.size(), pattern, again);
        text.resize((size_t)n);
    }
    va_end(again);
    return text;
}

// The text with &, <, > and " as character references.
std::string escaped(const char* text)
{
    std::string out;
    // Going byte by byte also works for the multibyte charsets named below: their trail bytes are
    // 0x40 or higher, above all four replaced characters. A null text gives an empty string.
    for (const char* p = text != NULL ? text : ""; *p != 0; p++) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

// The three channel readers take red from the low byte, so 0x000000FF is pure red.
int red(uint32_t rgb)
{
    return (int)(rgb & 0xFF);
}
int green(uint32_t rgb)
{
    return (int)((rgb >> 8) & 0xFF);
}
int blue(uint32_t rgb)
{
    return (int)((rgb >> 16) & 0xFF);
}
// 255 for a component below 125, else 0: a number readable on its swatch.
int contrast(int component)
{
    // Applied to each channel on its own: a swatch of 200, 50, 100 gets a number coloured 0, 255,
    // 255.
    return component < 125 ? 255 : 0;
}
} // namespace

// Must run before the first reportFiguresAdd. Colour numbers are 1 to 32, so the -1 in lastNumber
// makes the first object start a run.
void reportFiguresInit(ReportFigures* figures)
{
    memset(figures, 0, sizeof *figures);
    for (int i = 0; i < kReportColors; i++)
        figures->numbers[i] = -1;
    figures->lastNumber = -1;
}

// Adds one stitch object; the order of calls matters, because a run starts whenever the number
// differs from the previous call's. Colour indices 0, 0, 4, 0 give two colours, 1 and 5, but three
// runs, 1, 5, 1.
void reportFiguresAdd(ReportFigures* figures, uint32_t colorIndex, int32_t points, double metres)
{
    figures->stitches += points;
    // Only the low five bits count, so index 33 becomes number 2, the same as index 1.
    int number = (int)(colorIndex & 31) + 1;
    int slot = 0;
    while (slot < figures->colorCount && figures->numbers[slot] != number)
        slot++;
    // Every number is one of 32, so a new one always finds a free slot.
    if (slot == figures->colorCount) {
        figures->numbers[slot] = number;
        figures->colorCount++;
    }
    figures->colorStitches[slot] += points;
    figures->colorLengths[slot] += (float)metres;
    if (number != figures->lastNumber) {
        // Only the first kReportSequenceShown + 1 runs are stored, while runs keeps counting; the
        // page needs the full count for the needle changes and for deciding on the dots.
        if (figures->runs < kReportSequenceShown + 1)
            figures->sequence[figures->runs] = number;
        figures->runs++;
        figures->lastNumber = number;
    }
}

// Call it after the last reportFiguresAdd, which does not update totalLength. The sum is made anew
// from the colour lengths, so a repeated call does not count anything twice.
void reportFiguresFinish(ReportFigures* figures)
{
    float total = 0;
    for (int i = 0; i < figures->colorCount; i++)
        total += figures->colorLengths[i];
    figures->totalLength = total;
}

// The longer side gets kReportPictureSide and the other keeps the proportion, rounded to the
// nearest pixel: 100 by 50 gets a height of half that side. A square takes the second branch,
// where a height of 0 gives a width of 0 instead of a division by zero.
void reportPictureSize(float width, float height, int32_t* pictureWidth, int32_t* pictureHeight)
{
    if (width > height) {
        *pictureWidth = kReportPictureSide;
        *pictureHeight = (int32_t)(height * kReportPictureSide / width + 0.5);
    } else {
        *pictureHeight = kReportPictureSide;
        *pictureWidth = height > 0 ? (int32_t)(width * kReportPictureSide / height + 0.5) : 0;
    }
}

// The results are string literals, so the caller must not free them. Code page 1252 has no case of
// its own and shares the default with unknown ones.
const char* reportCharsetOf(uint32_t codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "shift_jis";
    case 936:
        return "gbk";
    case 949:
        return "euc-kr";
    case 950:
        return "big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 65001:
        return "utf-8";
    default:
        return "windows-1252";
    }
}

// The names are escaped but not converted, so codePage must be the one they are encoded in. The
// title is also the stem of the two image names, title_sti.gif and title_simu.gif, which the page
// only refers to. Returns 0, or the writer's first nonzero result.
int reportWritePage(const ReportFigures* f, const char* fileTitle, const char* designName,
                    const uint32_t* threadRgb, uint32_t codePage, ReportWriter write, void* context)
{
    std::string title = escaped(fileTitle);
    int columns = f->colorCount;
    // The columns share the 75 percent beside the row names: 3 colours would get 25 each and are
    // held to 10, while 10 colours get 7. Without colours the division is skipped.
    int column = columns > 0 ? (100 - kNameColumn) / columns : kMaxColumn;
    if (column > kMaxColumn)
        column = kMaxColumn;

    std::string sequence = "            Needle Sequence: ";
    // Runs 1, 5, 1 print as "1,5,1"; dots follow only when there are more runs than are shown.
    int shown = f->runs < kReportSequenceShown ? f->runs : kReportSequenceShown;
    for (int i = 0; i < shown; i++)
        sequence += format(i == 0 ? "%d" : ",%d", f->sequence[i]);
    if (f->runs > kReportSequenceShown)
        sequence += "...";
    sequence += "<br>\n";

    // The three table rows are filled in one pass, so a column holds the same colour in each of
    // them.
    std::string swatches, stitches, lengths;
    for (int i = 0; i < columns; i++) {
        int number = f->numbers[i];
        // Turns the number back into an index from 0 to 31, so threadRgb must have 32 entries.
        // Without a table the swatches are black with white numbers.
        uint32_t rgb = threadRgb != NULL ? threadRgb[(number - 1) & 31] : 0;
        swatches += format("                <td align=\"center\" width=\"%d%%\" bgcolor=\"#", column);
        swatches += format("%02x%02x%02x", red(rgb), green(rgb), blue(rgb));
        swatches += format("\"><font color=\"#%02x%02x%02x\" size=\"2\">%d</font></td>\n", contrast(red(rgb)),
                           contrast(green(rgb)), contrast(blue(rgb)), number);
        stitches += format("                <td align=\"center\" width=\"%d%%\" bgcolor=\"#FFFFFF\"><font "
                           "size=\"2\">%d</font></td>\n",
                           column, f->colorStitches[i]);
        lengths += format("                <td align=\"center\" width=\"%d%%\" bgcolor=\"#FFFFFF\"><font "
                          "size=\"2\">%0.2f</font></td>\n",
                          column, (double)f->colorLengths[i]);
    }

    // The pieces stand in page order, and their opening and closing tags match only across several
    // of them, so moving one breaks the nesting. Three runs print as two needle changes, since the
    // first run needs none.
    const std::string items[] = {
        std::string("<html>\n\n<head>\n<meta http-equiv=\"Content-Type\"\ncontent=\"text/html; charset=") +
            reportCharsetOf(codePage) +
            "\">\n<meta name=\"GENERATOR\" content=\"Microsoft FrontPage Express 2.0\">\n<title></title>\n"
            "</head>\n\n<body bgcolor=\"#FFFFFF\" style=\"font-size: 10pt\">\n\n",
        "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"740\">\n    <tr>\n        <td>\n",
        "        <table border=\"2\" cellspacing=\"1\" width=\"100%\">\n            <tr>\n            <td "
        "align=\"center\" width=\"50%\"><img src=\"" +
            title + "_sti.gif\"></td>\n            <td align=\"center\" width=\"50%\"><img src=\"" + title +
            "_simu.gif\"></td>\n            </tr>\n        </table>\n",
        "        <table border=\"2\" cellspacing=\"1\" width=\"100%\">\n            <tr>\n            <td "
        "align=\"left\" bgcolor=\"#FFFFFF\">\n",
        "<font size=\"2\">            File Name: " + escaped(designName) + "<br>\n",
        format("            X-Size: %6.2f (mm) ;  Y-Size: %6.2f (mm)<br>\n", (double)f->width,
               (double)f->height),
        format("            Actual X-Size: %6.2f (mm) ;  Actual Y-Size: %6.2f (mm)<br>\n",
               (double)f->actualWidth, (double)f->actualHeight),
        format("            No. of Stitches: %ld<br>\n", f->stitches),
        format("            Start at(mm):  [%-1.0f,%-1.0f],  End at(mm):  [%-1.0f,%-1.0f]<br>\n",
               (double)f->startX, (double)f->startY, (double)f->endX, (double)f->endY),
        format("            Total Thread Length: %6.2lf (M)<br>\n", (double)f->totalLength),
        format("            No. of Needle Changes: %d<br>\n", f->runs - 1),
        sequence,
        format("            No. of Colors: %d<br></font>\n", f->colorCount),
        "            <table border=\"0\" width=\"100%\">\n                <tr>\n",
        format("                <td align=\"left\" width=\"%d%%\" bgcolor=\"#FFFFFF\"><font "
               "size=\"2\">Needle No.: "
               "</font></td>\n",
               kNameColumn),
        swatches,
        "                </tr>\n                <tr>\n",
        format("                <td align=\"left\" width=\"%d%%\" bgcolor=\"#FFFFFF\"><font "
               "size=\"2\">Stitches: </font></td>\n",
               kNameColumn),
        stitches,
        "                </tr>\n                <tr>\n",
        format(
            "                <td align=\"left\" width=\"%d%%\" bgcolor=\"#FFFFFF\"><font size=\"2\">Thread "
            "Lengths(M): </font></td>\n",
            kNameColumn),
        lengths,
        "                </tr>\n",
        "            </table>",
        "            </td>\n            </tr>\n        </table>\n",
        "        </td>\n    </tr>\n</table>\n",
    };
    for (const std::string& item : items) {
        // Without colours the three row strings are empty, and the writer is not called for them.
        if (item.empty())
            continue;
        // The text belongs to the local array, so a writer that keeps it must copy it. A nonzero
        // result ends the page at once, with the earlier pieces already written.
        int result = write(context, item.c_str());
        if (result != 0)
            return result;
    }
    return 0;
}
