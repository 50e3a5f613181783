/*
 * Keeps the records behind the swatch strips and answers the windows' questions about them. For
 * the One Touch strip, opening builds the list, menu commands and drags change its marks and
 * display order, and the table and order queries turn the result into arrays for the caller. Each
 * swatch keeps its colour index wherever it is moved, so the queries match by that index and not
 * by place. The hand-picked colours are a separate sorted list, and the last functions bring typed
 * values into range.
 */
#include "interfacetool/core/onetouchlist.h"

#include "platform/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void clearList(OneTouchList* list)
{
    for (OneTouchEntry& e : list->swatches)
        e = OneTouchEntry{0, -1, kOneTouchExcluded};
    for (int& i : list->openingOrder)
        i = -1;
    list->count = 0;
}

// Takes swatch `from` out and puts it at `to` (counted in the list without it).
void moveEntry(OneTouchList* list, int from, int to)
{
    // Closes the gap at from, then opens one at to. With A B C D, from 0 and to 2, the list
    // becomes B C D D and then B C A D. The copy is needed because the first loop overwrites the
    // source. Both places must lie below count.
    OneTouchEntry moved = list->swatches[from];
    for (int i = from; i + 1 < list->count; i++)
        list->swatches[i] = list->swatches[i + 1];
    for (int i = list->count - 1; i > to; i--)
        list->swatches[i] = list->swatches[i - 1];
    list->swatches[to] = moved;
}

int cutSize(int size)
{
    // Table entries are bytes and the opening order has 256 slots, so larger sizes have no meaning
    // here.
    return size > 256 ? 256 : size;
}
} // namespace

int oneTouchListOpen(OneTouchList* list, const uint32_t* colours, const uint8_t* indices, int count,
                     int background)
{
    if (list == nullptr)
        return -1;
    // Done before the arrays are checked, so a refused call still leaves a valid empty list.
    clearList(list);
    if (colours == nullptr || indices == nullptr || count < 1)
        return -1;
    if (count > kOneTouchMaxSwatches)
        count = kOneTouchMaxSwatches;
    for (int i = 0; i < count; i++) {
        OneTouchEntry& e = list->swatches[i];
        e.colourIndex = i;
        e.assignment = i;
        // The first position with this index supplies the colour; if no position has it, the
        // colour stays 0 from the clearing.
        for (int j = 0; j < count; j++)
            if (indices[j] == i) {
                e.colour = colours[j];
                break;
            }
    }
    for (int j = 0; j < count; j++)
        list->openingOrder[j] = indices[j];
    list->count = count;
    if (background < 0)
        background = 0;
    if (background > count - 1)
        background = count - 1;
    // The background is found by colour index, as positions in indices need not match swatch
    // numbers. If that index is not below count, no swatch matches and none is marked.
    for (int i = 0; i < count; i++)
        if (list->swatches[i].colourIndex == indices[background]) {
            list->swatches[i].assignment = kOneTouchBackground;
            moveEntry(list, i, count - 1);
            break;
        }
    return 0;
}

int oneTouchListHitTest(const OneTouchList& list, int x, int y)
{
    // The test on x is needed because integer division rounds toward zero: x = 0 would otherwise
    // hit swatch 0. The two columns between cells belong to the swatch on their left, so x = 21
    // still gives 0.
    if (y <= 2 || y >= 20 || x < 2)
        return -1;
    int i = (x - 2) / kOneTouchCellStep;
    return i < list.count ? i : -1;
}

bool oneTouchListMove(OneTouchList* list, int source, int target)
{
    if (source < 0 || target < 0 || source >= list->count || target >= list->count || source == target)
        return false;
    // Before the target but the source, the source, then the target on: taken out of a place before
    // the target, the source lands one place before it.
    moveEntry(list, source, source < target ? target - 1 : target);
    return true;
}

bool oneTouchListCommand(OneTouchList* list, int swatch, int item)
{
    if (swatch < 0 || swatch >= list->count)
        return false;
    // Numbers are offered only up to the swatch count: with 3 swatches, items 258 to 260 give 0 to
    // 2, and 261 is refused.
    OneTouchEntry& e = list->swatches[swatch];
    int assignment;
    if (item == kOneTouchMenuBackground)
        assignment = kOneTouchBackground;
    else if (item == kOneTouchMenuExclude)
        assignment = kOneTouchExcluded;
    else if (item >= kOneTouchMenuNumber && item < kOneTouchMenuNumber + list->count)
        assignment = item - kOneTouchMenuNumber;
    else
        return false;
    if (e.assignment == assignment)
        return false;
    // Must be read before the new assignment overwrites the mark.
    bool wasBackground = e.assignment == kOneTouchBackground;
    if (assignment == kOneTouchBackground) {
        // Gives up the old background first, so that two never exist together. It gets its own
        // colour index back as number, not the number it had before it was marked.
        for (int i = 0; i < list->count; i++)
            if (list->swatches[i].assignment == kOneTouchBackground)
                list->swatches[i].assignment = list->swatches[i].colourIndex;
    }
    e.assignment = assignment;
    // Hands the mark to the last other swatch, whose number or exclusion is lost. In a list of one
    // swatch nobody takes it, and the list has no background.
    if (wasBackground)
        for (int i = list->count - 1; i >= 0; i--)
            if (i != swatch) {
                list->swatches[i].assignment = kOneTouchBackground;
                break;
            }
    return true;
}

void oneTouchListLabel(const OneTouchEntry& entry, char label[12])
{
    if (entry.assignment == kOneTouchBackground)
        std::strcpy(label, "B");
    else if (entry.assignment < 0)
        std::strcpy(label, "X");
    else
        std::snprintf(label, 12, "%d", entry.assignment + 1);
}

int oneTouchListBackground(const OneTouchList& list)
{
    for (int i = 0; i < list.count; i++)
        if (list.swatches[i].assignment == kOneTouchBackground)
            return list.swatches[i].colourIndex;
    return -1;
}

int oneTouchListAssignment(const OneTouchList& list, uint8_t* table, int size)
{
    if (table == nullptr || size < 1)
        return -1;
    size = cutSize(size);
    for (int i = 0; i < size; i++) {
        // The identity is the default, so background and excluded swatches, whose marks are
        // negative, leave their entry as i.
        table[i] = (uint8_t)i;
        for (int s = 0; s < list.count; s++)
            if (list.swatches[s].colourIndex == i && list.swatches[s].assignment >= 0 &&
                list.swatches[s].assignment <= 255)
                table[i] = (uint8_t)list.swatches[s].assignment;
    }
    return 0;
}

int oneTouchListOrder(OneTouchList* list, int* order, int size)
{
    if (order == nullptr || size < 1)
        return -1;
    size = cutSize(size);
    // The inner loop does not stop at the first match, so an index given twice at opening is
    // removed in both places. Opening order 2, 0, 1 with only index 0 as background fills five
    // entries with 2, -1, 1, 3, 4. Numbering a swatch again later does not restore its place.
    for (int s = 0; s < list->count; s++)
        if (list->swatches[s].assignment < 0)
            for (int& index : list->openingOrder)
                if (index == list->swatches[s].colourIndex)
                    index = -1;
    for (int i = 0; i < size; i++)
        order[i] = i < list->count ? list->openingOrder[i] : i;
    return 0;
}

bool oneTouchDragPress(const OneTouchList& list, OneTouchDrag* drag, int x, int y)
{
    int hit = oneTouchListHitTest(list, x, y);
    *drag = OneTouchDrag{kOneTouchIdle, -1, -1, x, y};
    if (hit < 0)
        return false;
    drag->state = kOneTouchPressed;
    // Source and target start equal, so a drag that never reaches another swatch moves nothing on
    // release.
    drag->source = drag->target = hit;
    return true;
}

bool oneTouchDragMove(OneTouchList* list, OneTouchDrag* drag, int x, int y, bool buttonDown)
{
    if (!buttonDown) {
        // Read before the release sets the state to idle. The result is true for any ended drag,
        // even one that left the order unchanged.
        bool dragging = drag->state == kOneTouchDragging;
        oneTouchDragRelease(list, drag);
        return dragging;
    }
    if (drag->state == kOneTouchPressed) {
        // Small movements still count as a click: a press at x = 50 starts a drag at 53 or 47, not
        // at 52.
        if (std::abs(x - drag->pressX) <= 2 && std::abs(y - drag->pressY) <= 3)
            return false;
        drag->state = kOneTouchDragging;
        drag->target = drag->source;
        return true;
    }
    if (drag->state != kOneTouchDragging)
        return false;
    int hit = oneTouchListHitTest(*list, x, y);
    // Off the strip the last target stays, so letting go there still drops the swatch on it.
    if (hit < 0 || hit == drag->target)
        return false;
    drag->target = hit;
    return true;
}

bool oneTouchDragRelease(OneTouchList* list, OneTouchDrag* drag)
{
    bool moved = drag->state == kOneTouchDragging && oneTouchListMove(list, drag->source, drag->target);
    drag->state = kOneTouchIdle;
    return moved;
}

bool colorIsLight(uint32_t colour)
{
    // Red is the low byte. A grey of 122 sums to 44652 and is dark; 123 sums to 45387 and is
    // light.
    int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return r * r + g * g + b * b > 44999;
}

void colorPickClear(ColorPickList* list)
{
    for (int& i : list->index)
        i = -1;
    list->count = 0;
}

int colorPickToggle(ColorPickList* list, int index)
{
    if (index < 0 || index > 255)
        return -1;
    // Removal comes before the check for a full list, so a full list can still give up a colour.
    // Later entries move down and the last slot becomes -1, which keeps unused slots empty.
    for (int i = 0; i < list->count; i++)
        if (list->index[i] == index) {
            for (int j = i; j + 1 < kColorPickMax; j++)
                list->index[j] = list->index[j + 1];
            list->index[kColorPickMax - 1] = -1;
            list->count--;
            return 0;
        }
    if (list->count >= kColorPickMax)
        return -1;
    // Finds the first larger entry, so the list stays ascending: adding 5 to 3, 9 moves 9 up and
    // gives 3, 5, 9.
    int at = 0;
    while (at < list->count && list->index[at] < index)
        at++;
    for (int j = list->count; j > at; j--)
        list->index[j] = list->index[j - 1];
    list->index[at] = index;
    list->count++;
    return 1;
}

int colorPickHitTest(const ColorPickList& list, int side, int width, int x, int y)
{
    if (side <= 0 || y < 2 || y > side + 2)
        return -1;
    for (int i = 0; i < list.count; i++) {
        // With a side of 10 the squares start at 2, 14 and 26. Both edges count, so x = 12 is a
        // hit and 13 falls in the gap.
        int left = 2 + i * (side + 2);
        if (left >= width)
            break;
        if (x >= left && x <= left + side)
            return i;
    }
    return -1;
}

int colorReduceCount(int typed)
{
    return typed < 1 ? 1 : typed > 16 ? 16 : typed;
}

float shortStiLengthRead(const char* text)
{
    double value = 0;
    if (text == nullptr || decimalRead(text, &value) == 0)
        value = 0;
    value = std::fabs(value);
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.01.
    if (!(value >= 0.01))
        value = 0.01;
    if (value > 12)
        value = 12;
    return (float)value;
}
