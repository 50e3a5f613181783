// Median-cut quantisation of 15-bit colour histograms.
#include "imaging/colorquant.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Turns a histogram of 15-bit colours into a small palette and then into a lookup table held in
// the same array. The colours that occur are gathered once into a list, and each box is a run of
// that list, so a split sorts one run and cuts it in two without moving the colours of other
// boxes. The mapping comes last, since it overwrites the counts that splitting and averaging read.
// The sort takes its component from a file-level variable, so calls must not overlap.
constexpr int32_t kMaxBoxes = 256;
constexpr int32_t kMaxDepth = 255;

struct ColorBox {
    int32_t first; // list indices, inclusive
    int32_t last;
    uint64_t count; // pixels
    int32_t depth;  // splits that led to it
    uint8_t minimum[3];
    uint8_t maximum[3];
};

int32_t gSplitComponent; // read by colorCompareComponent during a sort

int32_t componentOf(uint16_t c, int32_t k)
{
    return ((c >> (5 * k)) & 31) * 8;
}

void colorBoxMeasure(ColorBox* box, const uint16_t* list)
{
    for (int k = 0; k < 3; k++) {
        box->minimum[k] = 255;
        box->maximum[k] = 0;
    }
    for (int32_t i = box->first; i <= box->last; i++)
        for (int k = 0; k < 3; k++) {
            uint8_t v = uint8_t(componentOf(list[i], k));
            box->minimum[k] = std::min(box->minimum[k], v);
            box->maximum[k] = std::max(box->maximum[k], v);
        }
}

bool colorCompareComponent(uint16_t a, uint16_t b)
{
    return componentOf(a, gSplitComponent) < componentOf(b, gSplitComponent);
}

// Works in two passes because the counts weight the means: every entry is computed before the
// first counter is replaced by an index. Box counts must be above zero, which holds because each
// box has at least one colour that occurs.
void colorQuantizeMap(uint32_t* histogram, uint8_t* palette, int32_t first, const ColorBox* boxes,
                      int32_t count, const uint16_t* list)
{
    for (int32_t i = 0; i < count; i++) {
        uint64_t sums[3] = {0, 0, 0};
        for (int32_t j = boxes[i].first; j <= boxes[i].last; j++)
            for (int k = 0; k < 3; k++)
                sums[k] += uint64_t(componentOf(list[j], k)) * histogram[list[j]];
        for (int k = 0; k < 3; k++)
            palette[3 * (first + i) + k] = uint8_t(sums[k] / boxes[i].count);
    }
    for (int32_t i = 0; i < count; i++)
        for (int32_t j = boxes[i].first; j <= boxes[i].last; j++) {
            uint16_t c = list[j];
            int32_t best = 0;
            int64_t bestDistance = INT64_MAX;
            for (int32_t e = 0; e < count; e++) {
                int64_t d = 0;
                for (int k = 0; k < 3; k++) {
                    int64_t diff = componentOf(c, k) - palette[3 * (first + e) + k];
                    d += diff * diff;
                }
                // The strict comparison keeps the lowest index on ties, so an exact match can end
                // the search at once.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = e;
                    if (d == 0)
                        break;
                }
            }
            histogram[c] = uint32_t(first + best);
        }
}

} // namespace

int32_t colorQuantizeMedianCut(uint32_t* histogram, uint8_t* palette, int32_t first, int32_t wanted)
{
    if (!histogram || !palette || first < 0 || first > 255)
        return 0;
    // Keeps first + wanted within 256: with first = 250 and wanted = 16, at most six entries are
    // made.
    wanted = std::min(std::max(wanted, 1), std::min(kMaxBoxes, 256 - first));
    ColorBox* boxes = static_cast<ColorBox*>(calloc(kMaxBoxes, sizeof(ColorBox)));
    uint16_t* list = static_cast<uint16_t*>(malloc(kColorQuantHistogram * sizeof(uint16_t)));
    if (!boxes || !list) {
        free(boxes);
        free(list);
        return -1;
    }
    int32_t n = 0;
    uint64_t total = 0;
    for (int32_t c = 0; c < kColorQuantHistogram; c++)
        if (histogram[c] != 0) {
            list[n++] = uint16_t(c);
            total += histogram[c];
        }
    int32_t count = 0;
    if (n > 0) {
        boxes[0] = ColorBox{0, n - 1, total, 0, {0, 0, 0}, {0, 0, 0}};
        colorBoxMeasure(&boxes[0], list);
        count = 1;
    }
    while (count > 0 && count < wanted) {
        int32_t chosen = -1;
        for (int32_t i = 0; i < count; i++)
            if (boxes[i].first != boxes[i].last && boxes[i].depth < kMaxDepth &&
                (chosen < 0 || boxes[i].depth < boxes[chosen].depth))
                chosen = i;
        if (chosen < 0)
            break;
        ColorBox& box = boxes[chosen];
        int32_t r[3];
        for (int k = 0; k < 3; k++)
            r[k] = uint8_t(box.maximum[k] - box.minimum[k]);
        int32_t component = 0;
        // The three tests are separate, so a later tie overrides an earlier one: ranges 8, 8, 0
        // pick component 1.
        if (r[0] >= r[1] && r[0] >= r[2])
            component = 0;
        if (r[1] >= r[0] && r[1] >= r[2])
            component = 1;
        if (r[2] >= r[0] && r[2] >= r[1])
            component = 2;
        gSplitComponent = component;
        std::sort(list + box.first, list + box.last + 1, colorCompareComponent);
        int32_t k = box.first;
        uint64_t sum = 0;
        // Two colours that occur give a count of at least 2, so the loop takes at least one
        // colour, and k < last leaves at least one. Counts 5, 1, 1, 1 have half = 4 and are cut
        // after the first colour, 5 pixels against 3.
        while (k < box.last && sum < box.count / 2)
            sum += histogram[list[k++]];
        // Built before box is changed, since it needs the old last, count and depth.
        ColorBox upper{k, box.last, box.count - sum, box.depth + 1, {0, 0, 0}, {0, 0, 0}};
        box.last = k - 1;
        box.count = sum;
        box.depth++;
        colorBoxMeasure(&box, list);
        colorBoxMeasure(&upper, list);
        boxes[count++] = upper;
    }
    if (count > 0)
        colorQuantizeMap(histogram, palette, first, boxes, count, list);
    free(boxes);
    free(list);
    return count;
}
