// The mini file manager's settings and pane arithmetic.
#include "library/toolkit/filemgrlayout.h"

#include <algorithm>
#include <cstdio>

namespace
{

bool separator(char c)
{
    return c == ',' || c == ' ' || c == '\t';
}

// The decimal integer at the start of the token, as atoi reads it (0 when none starts there);
// values beyond 32 bits are held at the nearest end.
int32_t tokenValue(const char* text)
{
    int sign = 1;
    if (*text == '-' || *text == '+')
        sign = *text++ == '-' ? -1 : 1;
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        // Holding the value at 2^32 after each digit keeps the next multiplication inside 64 bits,
        // however long the token is, and still leaves it large enough to be cut to the 32-bit end
        // below.
        value = std::min<int64_t>(value * 10 + (*text++ - '0'), int64_t(1) << 32);
    }
    value *= sign;
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

int32_t clampRange(int32_t value, int32_t low, int32_t high)
{
    // The low end wins when the range is empty.
    return std::max(low, std::min(value, high));
}

} // namespace

int fileMgrParseSettings(const char* text, int32_t screenWidth, int32_t screenHeight, FileMgrSettings* out)
{
    // Set before any return, so each failure leaves the frame at its defaults. The list fields are
    // not set here and keep the caller's values unless tokens 5 and 6 are present.
    out->x = out->y = out->width = out->height = kFileMgrUseDefault;
    if (!text || !*text)
        return 1;
    int32_t values[6] = {};
    int count = 0;
    const char* p = text;
    while (count < 6) {
        // A run of separators counts as one, so "10,,20" holds two tokens and an empty field does
        // not keep its place.
        while (*p && separator(*p))
            p++;
        if (!*p)
            break;
        values[count++] = tokenValue(p);
        while (*p && !separator(*p))
            p++;
    }
    if (count > 4)
        out->listLeft = values[4];
    if (count > 5)
        out->listWidth = values[5];
    // The result names the first missing token: three tokens give 5. Text of separators alone
    // gives 2, not 1.
    if (count < 4)
        return count + 2;
    if (values[2] == 0 || values[3] == 0)
        return 6;
    // The corner is moved onto the screen before the size is cut, because the cut uses the
    // corrected corner: x = 900 and width 400 on a screen of 1024 leave a width of 124.
    int32_t x = std::max(values[0], 0), y = std::max(values[1], 0);
    int32_t width = values[2], height = values[3];
    if (int64_t(x) + width >= screenWidth)
        width = screenWidth - x;
    if (int64_t(y) + height >= screenHeight)
        height = screenHeight - y;
    *out = {x, y, width, height, out->listLeft, out->listWidth};
    return 0;
}

void fileMgrFormatSettings(const FileMgrSettings& s, char* out, int size)
{
    // The order must stay the one fileMgrParseSettings reads. snprintf cuts the text when it does
    // not fit in size.
    std::snprintf(out, size_t(size), "%d,%d,%d,%d,%d,%d", int(s.x), int(s.y), int(s.width), int(s.height),
                  int(s.listLeft), int(s.listWidth));
}

int32_t fileMgrSplitter(int32_t edgeWidth)
{
    return edgeWidth < 1 ? 2 : edgeWidth;
}

FileMgrPanes fileMgrCreatePanes(int32_t clientWidth, int32_t listLeft, int32_t listWidth, int32_t s)
{
    FileMgrPanes panes{};
    panes.treeWidth = listLeft < s ? int32_t(int64_t(clientWidth) * 38 / 100) : listLeft - s;
    panes.listLeft = 0;
    panes.listWidth = clientWidth;
    // The sum is made in 64 bits because both values can come unchecked from the settings. With
    // list left 200, list width 300, s = 4 and a client width of 1000, the preview starts at 504
    // and is 496 wide.
    int64_t viewLeft = int64_t(listLeft) + listWidth + s;
    panes.viewLeft = listLeft >= s && viewLeft < clientWidth ? int32_t(viewLeft) : clientWidth;
    panes.viewWidth = clientWidth - panes.viewLeft;
    return panes;
}

FileMgrPanes fileMgrResizePanes(const FileMgrPanes& now, int32_t clientWidth, int32_t s, int hasTree,
                                int hasView)
{
    FileMgrPanes panes = now;
    int32_t listLeft = s;
    if (hasTree) {
        panes.treeWidth = clampRange(now.treeWidth, s, clientWidth - s);
        listLeft = panes.treeWidth + s;
    }
    // The width kept free at the right for the preview and its bar. With tree 200, preview 300 and
    // s = 4, a client width of 1200 puts the list at 204 and the preview at 900, leaving the list
    // 1200 - 204 - 304 = 692.
    int32_t reserve = 0;
    if (hasView) {
        if (now.viewWidth > 0) {
            panes.viewLeft = clampRange(clientWidth - now.viewWidth, s, clientWidth - s);
            panes.viewWidth = clientWidth - panes.viewLeft;
            reserve = panes.viewWidth + s;
        } else {
            panes.viewLeft = clientWidth;
            panes.viewWidth = 0;
            // A preview of no width still has its bar, which takes the last s units of the client
            // area.
            reserve = s;
        }
    }
    panes.listLeft = listLeft;
    panes.listWidth = clientWidth - listLeft - reserve;
    return panes;
}

int fileMgrSplitterAt(const FileMgrPanes& panes, int32_t x, int hasView)
{
    if (!hasView)
        return 1;
    return x < panes.listLeft + panes.listWidth / 2 ? 1 : 2;
}

int32_t fileMgrSplitterPosition(const FileMgrPanes& panes, int splitter, int32_t x, int32_t clientWidth,
                                int32_t s, int hasView)
{
    // Puts the middle of the bar under the pointer; the ranges below are for the bar's left edge.
    int32_t position = x - s / 2;
    if (!hasView)
        return clampRange(position, s, clientWidth - s - 1);
    if (splitter == 1)
        return clampRange(position, s, panes.listLeft + panes.listWidth - s - 1);
    // The second bar stays at least s to the right of the list's left edge, so the list cannot be
    // closed completely.
    return clampRange(position, panes.listLeft + s, clientWidth - s - 1);
}

FileMgrPanes fileMgrSplitterRelease(const FileMgrPanes& panes, int splitter, int32_t position,
                                    int32_t clientWidth, int32_t s, int hasView)
{
    FileMgrPanes out = panes;
    int32_t p = position - s / 2;
    if (!hasView) {
        out.treeWidth = p;
        out.listLeft = p + s;
        out.listWidth = clientWidth - out.listLeft;
    } else if (splitter == 1) {
        // The list's right edge stays fixed, so the tree and the list trade width and the preview
        // is untouched. The second bar does the same between list and preview.
        int32_t listRight = panes.listLeft + panes.listWidth;
        out.treeWidth = p;
        out.listLeft = p + s;
        out.listWidth = listRight - out.listLeft;
    } else {
        out.listWidth = p - panes.listLeft;
        out.viewLeft = p + s;
        out.viewWidth = clientWidth - out.viewLeft;
    }
    return out;
}

FileMgrRect fileMgrFitImage(int32_t w, int32_t h, int32_t cw, int32_t ch)
{
    if (w > cw || h > ch) {
        // Compares cw / w with ch / h by cross products, without fractions. An image of 800 x 600
        // in 400 x 400 is limited by its width: it becomes 300 high with its top at 50.
        if (int64_t(cw) * h < int64_t(ch) * w) {
            int32_t dh = int32_t(int64_t(h) * cw / w);
            int32_t top = (ch - dh) / 2;
            return {0, top, cw, top + dh};
        }
        // Equal proportions also come here and fill the area.
        int32_t dw = int32_t(int64_t(w) * ch / h);
        int32_t left = (cw - dw) / 2;
        return {left, 0, left + dw, ch};
    }
    int32_t left = (cw - w) / 2, top = (ch - h) / 2;
    return {left, top, left + w, top + h};
}
