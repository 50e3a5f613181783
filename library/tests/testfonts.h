// Small embroidery fonts written for tests: an outline font (type 2) and a stroke font (type 1),
// made with the library writers (libCreate, libAddEntry, fontHeaderMake, glyphToBlob) so that the
// font reading, the lettering and the typing commands can be tested without any real font.
// Header-only; link the zlibfile library.
//
// Both fonts share their metrics: em width 1000, em height H 1000, baseline 0.2, cap line 0.9,
// further line 0.5, descender 0.0 (fractions of H upward from the bottom of the cell). Glyph
// coordinates are font units with y DOWN from the top of the cell: the cap line is at y = 100,
// the baseline at y = 800, the descender line at y = 1000. Cap height: 700 font units.
//
// Entry 1 holds the font header; entry c + 1 the glyph of code c (a kind-2 item), entries of
// other codes up to the highest are empty. Every glyph below code 128 has its table bit set,
// except "Z". Boxes below are (min x, min y) - (max x, max y) of the glyph's rails and outlines.
//
// Outline font ("Outline.qfl"), closed polylines (path type 1006), one or two strokes:
//   "A" 1 stroke: triangle (100,800) (300,100) (500,800)            box (100,100)-(500,800)
//   "B" 1 stroke: 7-point polygon                                    box (100,100)-(450,800)
//   "H" 2 strokes: left bar (100,100)-(200,800) and crossbar
//       (200,400)-(400,500) as two outlines; right bar (400,100)-(500,800)
//                                                                    box (100,100)-(500,800)
//   "O" 1 stroke: outer octagon in (100,100)-(500,800), inner rectangle (200,200)-(400,700)
//                                                                    box (100,100)-(500,800)
//   "a" 1 stroke: rectangle                                          box (100,400)-(400,800)
//   "b" 2 strokes: stem (100,100)-(180,800), bowl (180,400)-(400,800) box (100,100)-(400,800)
//   "g" 1 stroke: rectangle, below the baseline to the descender     box (100,400)-(400,1000)
//   "h" 2 strokes: stem (100,100)-(180,800), arch (180,400)-(400,800) box (100,100)-(400,800)
//   "o" 1 stroke: octagon                                            box (100,400)-(400,800)
//   "Z" 1 stroke: rectangle, table bit CLEAR (entry present)         box (100,100)-(500,800)
//   code 200: 1 stroke: rectangle (above 127: no table bit)          box (150,300)-(450,800)
// Each stroke starts at the first point of its first outline and ends at that outline's third
// point.
//
// Stroke font ("Stroke.qfl"), satin columns: each stroke has two open rails (path type 1005,
// first list) and, except where said, one guide path (type 1003, second list) of point pairs,
// rail 1 point then rail 2 point:
//   "H" 3 strokes: left column rails x = 100 and x = 180 from y = 100 to 800, guides at y = 100
//       and 800; right column x = 420 / 500, same; crossbar rails y = 420 and y = 500 from x = 180
//       to 420, guides at x = 180 and 420                           box (100,100)-(500,800)
//   "A" 3 strokes: left leg rails (100,800)-(260,100) and (180,800)-(300,100), guides at both
//       ends; right leg rails (300,100)-(420,800) and (340,100)-(500,800), guides at both ends;
//       crossbar rails y = 500 and y = 560 from x = 200 to 400, its guide path has 3 points
//       (200,500) (200,560) (400,500): one pair and an odd point    box (100,100)-(500,800)
//   "a" 2 strokes: column x = 300 / 380 from y = 400 to 800, guides at both ends; bar y = 600 /
//       680 from x = 100 to 300, guides at both ends                 box (100,400)-(380,800)
//   "h" 2 strokes: stem x = 100 / 180 from y = 100 to 800; leg x = 320 / 400 from y = 450 to 800;
//       guides at both ends                                          box (100,100)-(400,800)
//   "I" 1 stroke WITHOUT guide paths: column x = 100 / 180 from y = 100 to 800
//                                                                    box (100,100)-(180,800)
// Each stroke starts at the first point of rail 1 and ends at its last point.
#pragma once

#include "engine/records/node.h"
#include "engine/records/points.h"
#include "library/glyph.h"
#include "library/libfile.h"
#include "library/libitem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct TestFontNode {
    int type;
    std::vector<PointF> points;
};

struct TestFontStroke {
    std::vector<TestFontNode> rails;  // first list
    std::vector<TestFontNode> guides; // second list
};

struct TestFontGlyph {
    int code;
    bool inTable; // the header's table bit (codes below 128)
    std::vector<TestFontStroke> strokes;
};

namespace testfonts
{

inline TestFontNode rect(float l, float t, float r, float b)
{
    return TestFontNode{1006, {{l, t}, {r, t}, {r, b}, {l, b}}};
}

inline TestFontNode octagon(float l, float t, float r, float b)
{
    const float dx = (r - l) / 4, dy = (b - t) / 4;
    return TestFontNode{1006,
                        {{l + dx, t},
                         {r - dx, t},
                         {r, t + dy},
                         {r, b - dy},
                         {r - dx, b},
                         {l + dx, b},
                         {l, b - dy},
                         {l, t + dy}}};
}

inline TestFontNode rail(float x0, float y0, float x1, float y1)
{
    return TestFontNode{1005, {{x0, y0}, {x1, y1}}};
}

// A column between two rails with a guide pair at each end.
inline TestFontStroke column(PointF a0, PointF a1, PointF b0, PointF b1)
{
    return TestFontStroke{{rail(a0.x, a0.y, a1.x, a1.y), rail(b0.x, b0.y, b1.x, b1.y)},
                          {TestFontNode{1003, {a0, b0, a1, b1}}}};
}

} // namespace testfonts

inline FontMetrics testFontMetrics()
{
    FontMetrics m{};
    m.width = 1000;
    m.height = 1000;
    m.metricB = 0.9f; // cap line
    m.metricC = 0.5f; // further line
    m.metricA = 0.2f; // baseline
    m.metricD = 0.0f; // descender line
    return m;
}

inline std::vector<TestFontGlyph> testFontOutlineGlyphs()
{
    using namespace testfonts;
    return {
        {'A', true, {{{TestFontNode{1006, {{100, 800}, {300, 100}, {500, 800}}}}, {}}}},
        {'B',
         true,
         {{{TestFontNode{
               1006, {{100, 100}, {400, 100}, {450, 300}, {400, 450}, {450, 650}, {400, 800}, {100, 800}}}},
           {}}}},
        {'H',
         true,
         {{{rect(100, 100, 200, 800), rect(200, 400, 400, 500)}, {}}, {{rect(400, 100, 500, 800)}, {}}}},
        {'O', true, {{{octagon(100, 100, 500, 800), rect(200, 200, 400, 700)}, {}}}},
        {'Z', false, {{{rect(100, 100, 500, 800)}, {}}}},
        {'a', true, {{{rect(100, 400, 400, 800)}, {}}}},
        {'b', true, {{{rect(100, 100, 180, 800)}, {}}, {{rect(180, 400, 400, 800)}, {}}}},
        {'g', true, {{{rect(100, 400, 400, 1000)}, {}}}},
        {'h', true, {{{rect(100, 100, 180, 800)}, {}}, {{rect(180, 400, 400, 800)}, {}}}},
        {'o', true, {{{octagon(100, 400, 400, 800)}, {}}}},
        {200, false, {{{rect(150, 300, 450, 800)}, {}}}},
    };
}

inline std::vector<TestFontGlyph> testFontStrokeGlyphs()
{
    using namespace testfonts;
    TestFontStroke crossbar{{rail(200, 500, 400, 500), rail(200, 560, 400, 560)},
                            {TestFontNode{1003, {{200, 500}, {200, 560}, {400, 500}}}}};
    return {
        {'A',
         true,
         {column({100, 800}, {260, 100}, {180, 800}, {300, 100}),
          column({300, 100}, {420, 800}, {340, 100}, {500, 800}), crossbar}},
        {'H',
         true,
         {column({100, 100}, {100, 800}, {180, 100}, {180, 800}),
          column({420, 100}, {420, 800}, {500, 100}, {500, 800}),
          column({180, 420}, {420, 420}, {180, 500}, {420, 500})}},
        {'I', true, {{{rail(100, 100, 100, 800), rail(180, 100, 180, 800)}, {}}}},
        {'a',
         true,
         {column({300, 400}, {300, 800}, {380, 400}, {380, 800}),
          column({100, 600}, {300, 600}, {100, 680}, {300, 680})}},
        {'h',
         true,
         {column({100, 100}, {100, 800}, {180, 100}, {180, 800}),
          column({320, 450}, {320, 800}, {400, 450}, {400, 800})}},
    };
}

// The glyph of a definition; its strokes start at the first point of their first path and end
// at its third (outlines) or last point (rails).
inline Glyph* testFontMakeGlyph(const TestFontGlyph& def, uint32_t type)
{
    Glyph* glyph = glyphNew(type, static_cast<uint32_t>(def.code));
    for (const TestFontStroke& s : def.strokes) {
        GlyphStroke* stroke = glyphStrokeNew(type);
        for (const TestFontNode& n : s.rails)
            glyphStrokeAddRail(
                stroke, nodeNewFromPointsF(n.points.data(), static_cast<int>(n.points.size()), n.type, 0));
        for (const TestFontNode& n : s.guides)
            glyphStrokeAddGuide(
                stroke, nodeNewFromPointsF(n.points.data(), static_cast<int>(n.points.size()), n.type, 0));
        const std::vector<PointF>& first = s.rails.front().points;
        const PointF end = first.size() > 2 && s.rails.front().type == 1006 ? first[2] : first.back();
        const PathPoint a{first[0].x, first[0].y, 0, 0};
        const PathPoint b{end.x, end.y, 0, 0};
        glyphStrokeSetEnds(stroke, &a, &b);
        glyphAddStroke(glyph, stroke);
    }
    return glyph;
}

// Adds the next entry (the slots fill in order) with the item's bytes, or empty for null.
inline int testFontAddItem(LibFile* lib, const char* name, const LibraryItem* item)
{
    LibEntry* entry = libAddEntry(lib, item ? libItemSize(item) : 0);
    if (!entry)
        return 1;
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    if (item)
        std::memcpy(libEntryData(lib, entry), item, libItemSize(item));
    return 0;
}

// Writes a font of the given type and glyphs to `path` (replacing any file). 0, or 1 on failure.
inline int testFontWrite(const char* path, int fontType, const std::vector<TestFontGlyph>& glyphs)
{
    std::remove(path);
    LibFile* lib = libCreate(path);
    if (!lib)
        return 1;
    const FontMetrics metrics = testFontMetrics();
    LibraryItem* header = fontHeaderMake(&metrics, fontType);
    int highest = 0;
    for (const TestFontGlyph& g : glyphs) {
        if (g.inTable)
            fontHeaderMarkGlyph(header, g.code);
        highest = g.code > highest ? g.code : highest;
    }
    int failed = testFontAddItem(lib, "HEADER", header);
    libItemFree(header);
    for (int code = 1; code <= highest && !failed; ++code) { // code c in slot c + 1
        const TestFontGlyph* def = nullptr;
        for (const TestFontGlyph& g : glyphs)
            if (g.code == code)
                def = &g;
        const std::string name = "C" + std::to_string(code);
        if (!def) {
            failed = testFontAddItem(lib, name.c_str(), nullptr);
            continue;
        }
        Glyph* glyph = testFontMakeGlyph(*def, static_cast<uint32_t>(fontType));
        std::vector<uint8_t> blob(glyphToBlob(glyph, nullptr));
        glyphToBlob(glyph, blob.data());
        glyphFree(glyph);
        LibraryItem* item = libItemNew(LIB_ITEM_GLYPH, static_cast<uint32_t>(blob.size()), blob.data());
        failed = !item || testFontAddItem(lib, name.c_str(), item);
        libItemFree(item);
    }
    libFlush(lib);
    libClose(lib);
    return failed;
}

inline int testFontWriteOutline(const char* path)
{
    return testFontWrite(path, 2, testFontOutlineGlyphs());
}

inline int testFontWriteStroke(const char* path)
{
    return testFontWrite(path, 1, testFontStrokeGlyphs());
}

// Writes "<folder>/Outline.qfl" and "<folder>/Stroke.qfl". 0, or 1 on failure.
inline int testFontWriteFolder(const char* folder)
{
    const std::string base = std::string(folder) + "/";
    return testFontWriteOutline((base + "Outline.qfl").c_str()) |
           testFontWriteStroke((base + "Stroke.qfl").c_str());
}
