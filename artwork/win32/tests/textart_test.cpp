// Glyph outlines, text runs and the font state under Wine, with DejaVu Sans (what "Arial" maps to
// here) and the test font of the portable tests read by the font file reader.
#include "artwork/glyphbuild.h"
#include "artwork/tests/ttffixture.h"
#include "artwork/ttfreader.h"
#include "artwork/win32/fontstate.h"
#include "artwork/win32/glyphsource.h"
#include "font_fixture.h"
#include "platform/pathfile.h"

#include <cmath>
#include <cstdlib>

namespace
{

// ---- The native outline of both sources ----

// Per contour the number of points: the start point and the records' points, without a last point
// repeating the start (the platform writes it at the end of a contour whose last piece is a curve,
// the file reader leaves it implicit, as the contour closes to its start either way).
struct OutlineShape {
    // One entry per contour, in the order of the buffer.
    std::vector<size_t> points;
    // The limits start beyond any glyph coordinate, so the first point replaces all four.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// Walks the native outline buffer. Each contour has a 16-byte header (its total size in bytes, a
// type, the start point), followed by curve records of a 2-byte type, a 2-byte point count and 8
// bytes per point. A record of 3 points therefore takes 4 + 24 = 28 bytes.
OutlineShape shapeOf(const std::vector<uint8_t>& b)
{
    OutlineShape s;
    auto widen = [&](const uint8_t* p) {
        GlyphFixedPoint q;
        // Copied out because a byte buffer gives no promise of alignment for the structure.
        memcpy(&q, p, 8);
        const float x = glyphFixedValue(q.x), y = glyphFixedValue(q.y);
        s.minX = std::min(s.minX, x), s.maxX = std::max(s.maxX, x);
        s.minY = std::min(s.minY, y), s.maxY = std::max(s.maxY, y);
    };
    for (size_t at = 0; at + 16 <= b.size();) {
        uint32_t bytes;
        memcpy(&bytes, &b[at], 4);
        // The start point in the header counts as the first point.
        size_t count = 1;
        widen(&b[at + 8]);
        const uint8_t* last = &b[at + 8];
        // The contour's size includes its header, so its records end at the start of the next
        // contour.
        for (size_t r = at + 16; r + 4 <= at + bytes;) {
            uint16_t n;
            memcpy(&n, &b[r + 2], 2);
            // Moves last along with the reading, so that it ends on the final point of the
            // contour.
            for (uint16_t i = 0; i < n; ++i)
                widen(last = &b[r + 4 + 8 * i]);
            count += n;
            r += 4 + 8 * size_t(n);
        }
        // Compared as raw bytes, so only an exact repeat is dropped: a start point and four more,
        // the fourth equal to the start, count as 4 and not 5.
        if (count > 1 && memcmp(last, &b[at + 8], 8) == 0)
            --count;
        s.points.push_back(count);
        at += bytes;
    }
    return s;
}

// Asks for the size first and then for the data. The result is empty for a blank glyph as well as
// for a failure.
std::vector<uint8_t> gdiOutline(HDC dc, UINT code)
{
    GLYPHMETRICS gm = {};
    MAT2 m = {};
    // An identity matrix: the whole part of the fixed-point number is 1 and its fraction stays 0.
    // Left at zero, the matrix would collapse every point.
    m.eM11.value = 1;
    m.eM22.value = 1;
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, 0, nullptr, &m);
    if (size == GDI_ERROR || size == 0)
        return {};
    std::vector<uint8_t> b(size);
    GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, size, b.data(), &m);
    return b;
}

// The counterpart of gdiOutline for a font file, with the same two calls; a size of zero or less
// gives an empty buffer.
std::vector<uint8_t> fileOutline(TtfFont* font, uint32_t code)
{
    const int32_t size = ttfGlyphOutline(font, code, GGO_NATIVE, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::vector<uint8_t> b(static_cast<size_t>(size));
    ttfGlyphOutline(font, code, GGO_NATIVE, nullptr, size, b.data(), nullptr);
    return b;
}

TEST(GlyphSource, FileReaderMatchesThePlatformForDejaVuSans)
{
    TtfFont* font = ttfOpen(kDejaVuSans);
    ASSERT_NE(font, nullptr);
    // A negative height asks for the em size instead of the cell height. DejaVu Sans has 2048
    // units to the em, so one logical unit is one font unit and both outlines have the same scale.
    ScreenFont em(-2048, "DejaVu Sans");
    for (UINT code : {'A', 'O', 'g'}) {
        const OutlineShape file = shapeOf(fileOutline(font, code));
        const OutlineShape gdi = shapeOf(gdiOutline(em.dc, code));
        // The point counts must agree exactly for each contour, while the extents below may differ
        // by up to 4 of the 2048 units.
        EXPECT_EQ(file.points, gdi.points) << char(code);
        EXPECT_NEAR(file.minX, gdi.minX, 4) << char(code);
        EXPECT_NEAR(file.minY, gdi.minY, 4) << char(code);
        EXPECT_NEAR(file.maxX, gdi.maxX, 4) << char(code);
        EXPECT_NEAR(file.maxY, gdi.maxY, 4) << char(code);
    }
    ttfClose(font);
}

// ---- Objects and runs ----

TEST(GlyphSource, GlyphsBecomeObjectsWithClosedContours)
{
    ScreenFont font(-200);
    int32_t advance = 0, lineHeight = 0;
    // The pen stands at (10, 300), and the colour 7 should come back unchanged in the object.
    ArtObject* o = glyphOutlineToArtwork(font.dc, 'O', 10, 300, 7, &advance, &lineHeight);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->code, 'O');
    EXPECT_EQ(o->count, 2) << "outer outline and hole";
    EXPECT_EQ(o->colour, 7);
    // The advance is the sum of the three widths kept in the object: left bearing, glyph and right
    // bearing.
    EXPECT_EQ(advance, o->leftBearing + o->glyphWidth + o->rightBearing);
    TEXTMETRICA tm;
    GetTextMetricsA(font.dc, &tm);
    EXPECT_EQ(lineHeight, tm.tmHeight + tm.tmExternalLeading);
    for (const ArtContour* c : contoursOf(o)) {
        EXPECT_EQ(c->flags, ART_CONTOUR_GLYPH);
        const std::vector<ArtStroke*> strokes = strokesOf(c);
        ASSERT_FALSE(strokes.empty());
        // The first point of the first stroke and the last point of the last one must be the same
        // for the contour to be closed.
        const PointF start = static_cast<const PointF*>(strokes.front()->points->points)[0];
        const ArtPoints* lastPoints = strokes.back()->points;
        const PointF end = static_cast<const PointF*>(lastPoints->points)[lastPoints->count - 1];
        EXPECT_EQ(start.x, end.x);
        EXPECT_EQ(start.y, end.y);
        for (size_t i = 1; i < strokes.size(); ++i) {
            // Each stroke begins exactly where the one before it ends; exact equality holds only
            // if the shared point is copied and not computed again.
            const ArtPoints* before = strokes[i - 1]->points;
            const PointF joint = static_cast<const PointF*>(before->points)[before->count - 1];
            const PointF next = static_cast<const PointF*>(strokes[i]->points->points)[0];
            EXPECT_EQ(joint.x, next.x) << "consecutive strokes share their end points";
            EXPECT_EQ(joint.y, next.y);
        }
    }
    // Glyph coordinates have y upwards; artwork has y downwards from the pen.
    artObjectUpdateBox(o);
    // The pen's y of 300 is the baseline. A round letter may dip slightly below it, hence the two
    // units of room.
    EXPECT_LT(o->box.bottom, 302);
    // The font is 200 units to the em, so the letter has to stay within 200 units above the
    // baseline.
    EXPECT_GT(o->box.top, 300 - 200);
    artObjectFree(o);
    EXPECT_EQ(glyphOutlineToArtwork(font.dc, ' ', 0, 0, 0, &advance, nullptr), nullptr) << "a blank glyph";
    EXPECT_GT(advance, 0);
}

TEST(GlyphSource, SpacesAndLineBreaksMoveThePen)
{
    ScreenFont font(-200);
    // The same letter at the start of its own run serves as reference: its first point contains
    // the bearing and the outline offset, so subtracting it leaves the pure movement of the pen.
    ArtGroup* alone = textToArtwork(font.dc, "B", 0, 0, 5, 0);
    ArtGroup* a = textToArtwork(font.dc, "A", 0, 0, 5, 0);
    ArtGroup* spaced = textToArtwork(font.dc, "A B", 0, 0, 5, 0);
    ArtGroup* lines = textToArtwork(font.dc, "AB\r\nB", 0, 0, 5, 0);
    ASSERT_TRUE(alone && a && spaced && lines);
    int32_t spaceAdvance = 0, lineHeight = 0;
    // The space returns no object but still writes its advance and the line height, which the
    // expected positions below are built from.
    EXPECT_EQ(glyphOutlineToArtwork(font.dc, ' ', 0, 0, 0, &spaceAdvance, &lineHeight), nullptr);
    const ArtObject* first = objectsOf(a)[0];
    const int32_t advanceA = first->leftBearing + first->glyphWidth + first->rightBearing;

    ASSERT_EQ(objectsOf(spaced).size(), 2u) << "the space adds no object";
    const PointF b = firstPointOf(objectsOf(spaced)[1]);
    const PointF bAlone = firstPointOf(objectsOf(alone)[0]);
    EXPECT_FLOAT_EQ(b.x - bAlone.x, static_cast<float>(advanceA + 5 + spaceAdvance))
        << "one extra spacing after the letter, the space's advance alone";
    EXPECT_FLOAT_EQ(b.y, bAlone.y);

    // Carriage return and line feed add no objects, so only A, B and B remain.
    ASSERT_EQ(objectsOf(lines).size(), 3u);
    const PointF third = firstPointOf(objectsOf(lines)[2]);
    EXPECT_FLOAT_EQ(third.x, bAlone.x) << "carriage return: back to start x";
    EXPECT_FLOAT_EQ(third.y - bAlone.y, static_cast<float>(lineHeight)) << "line feed: one line lower";
    for (ArtGroup* g : {alone, a, spaced, lines})
        artGroupFree(g);
    // A text without characters gives an empty group, which is distinct from the null of a
    // failure.
    ArtGroup* empty = textToArtwork(font.dc, "", 0, 0, 5, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
    artGroupFree(empty);
}

TEST(GlyphSource, FontFileRecordsAreGlyphSourcesToo)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char folder[] = "/tmp/zuvo-text-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/fixture.ttf";
    ASSERT_TRUE(ttfWriteFile(path, ttfFixture()));
    TtfFont* font = ttfOpen(path.c_str());
    ASSERT_NE(font, nullptr);
    ArtGroup* group = textToArtwork(font, "A B", 1000, 2000, 5, 3);
    ASSERT_NE(group, nullptr);
    const std::vector<ArtObject*> objects = objectsOf(group);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->glyphWidth, 100);
    EXPECT_EQ(objects[0]->rightBearing, 20);
    EXPECT_EQ(firstPointOf(objects[0]).x, 1000);
    EXPECT_EQ(firstPointOf(objects[0]).y, 2000) << "no cell increment from a font file";
    // The expected x is 1255: start 1000, the first letter's advance 100 + 20 = 120, the extra
    // spacing 5, and 130 for the space, which gets no extra spacing.
    EXPECT_EQ(firstPointOf(objects[1]).x, 1000 + 120 + 5 + 130)
        << "a glyph without outline takes the widest advance";
    artGroupFree(group);
    ttfClose(font);

    TtfFixtureOptions big5;
    big5.map = TTF_FIXTURE_BIG5_4;
    // Overwrites the same path, which is why the first font is closed beforehand.
    ASSERT_TRUE(ttfWriteFile(path, ttfFixture(big5)));
    font = ttfOpen(path.c_str());
    ASSERT_NE(font, nullptr);
    // The code is above 255, so its bytes 40 and A4 are exchanged before the lookup, and the
    // object keeps the exchanged code.
    ArtObject* swapped = glyphOutlineForCode(font, 0x40A4, 0, 0, 0);
    ASSERT_NE(swapped, nullptr) << "0x40A4 is taken as the double-byte code 0xA440";
    EXPECT_EQ(swapped->code, 0xA440);
    EXPECT_EQ(swapped->count, 2);
    artObjectFree(swapped);
    ttfClose(font);
    // The file goes first, since only an empty folder can be removed.
    pathfileRemove(path.c_str());
    pathfileRemoveFolder(folder);
}

// ---- Font state ----

using FontStateTest = LetteringFont;

TEST_F(FontStateTest, NormalisingFillsFaceAndHeight)
{
    *fontStateGetHeight() = -240;
    // The result points at the state's own height field, which has turned from -240 into 240; the
    // empty face name has become Arial.
    EXPECT_EQ(fontStateNormalizeFor(nullptr, 0), fontStateGetHeight());
    EXPECT_STREQ(fontStateGetFaceName(), "Arial");
    EXPECT_EQ(*fontStateGetHeight(), 240);
    // A value unlike 240, so that the next checks can tell which of the two heights the font was
    // made with.
    fontStateGetLogFont()->lfHeight = 17;
    HFONT font = fontStateCreateFont();
    ASSERT_NE(font, nullptr);
    LOGFONTA made = {};
    GetObjectA(font, sizeof(made), &made);
    EXPECT_EQ(made.lfHeight, 240) << "fonts take the point-size field as their height";
    EXPECT_EQ(fontStateGetLogFont()->lfHeight, 17) << "and the logical font keeps its own";
    EXPECT_TRUE(fontDelete(font));
    *fontStateGetHeight() = 0;
    fontStateNormalize();
    // A height of 0 is replaced by the default of 300, whereas the 240 above was kept.
    EXPECT_EQ(*fontStateGetHeight(), 300);
    EXPECT_EQ(fontStateGetChooseFont()->lpLogFont, fontStateGetLogFont());
}

TEST_F(FontStateTest, TextArtworkIsFlattenedAndBoxed)
{
    fontStateNormalize();
    // With null for the font, the text is set in the font of the state, here 300 units high.
    ArtGroup* group = textArtworkWithFont(nullptr, nullptr, "O", 5);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count, 1);
    // The first stroke of the first contour of the only object.
    const ArtStroke* s = group->first->first->first;
    ASSERT_NE(s->display, nullptr);
    EXPECT_GT(s->display->count, 0);
    EXPECT_LT(group->box.left, group->box.right);
    // The box is already filled in by the call, so no separate update is needed before reading it.
    EXPECT_GT(group->box.bottom - group->box.top, 150)
        << "a letter of a 300-unit font is some hundred units high";
    artGroupFree(group);

    ArtGroup* atOrigin = textArtworkAtOrigin(nullptr, nullptr, "AB", 5);
    ASSERT_NE(atOrigin, nullptr);
    EXPECT_EQ(atOrigin->count, 2);
    // The group is moved so that the top left corner of its box, and not the pen, lies at the
    // origin; the tolerance allows for rounding in floating point.
    EXPECT_NEAR(atOrigin->box.left, 0, 1e-3);
    EXPECT_NEAR(atOrigin->box.top, 0, 1e-3);
    artGroupFree(atOrigin);

    ScreenFont given(-100);
    ArtGroup* withGiven = textArtworkWithFont(nullptr, given.font, "O", 5);
    ASSERT_NE(withGiven, nullptr);
    // The state still holds a 300-unit font, whose O was over 150 units high above, so staying
    // under 100 shows that the given font was used.
    EXPECT_LT(withGiven->box.bottom - withGiven->box.top, 100) << "a given font is used as it is";
    artGroupFree(withGiven);
    LOGFONTA stillThere = {};
    // GetObjectA returns the full size only for a live font handle, so this would fail had the
    // call deleted the font.
    EXPECT_EQ(GetObjectA(given.font, sizeof(stillThere), &stillThere), static_cast<int>(sizeof(stillThere)))
        << "and stays the caller's";
}

TEST_F(FontStateTest, MeasuresTheFont)
{
    fontStateNormalize();
    const TEXTMETRICA* tm = fontStateTextMetrics(nullptr, nullptr);
    ASSERT_NE(tm, nullptr);
    EXPECT_GT(tm->tmHeight, 250);
    const ABC* abc = fontStateCharAbc(nullptr, nullptr, "Wide");
    ASSERT_NE(abc, nullptr);
    EXPECT_GT(abc->abcB, 0u);
    // Unlikely as real bearings, so values left unwritten would show up.
    int a = -99, c = -99;
    EXPECT_EQ(fontStateCharBearings(nullptr, nullptr, "W", &a, &c), 1);
    // The widths of "Wide" and of "W" agree because only the first character of the text is
    // measured.
    EXPECT_EQ(a, abc->abcA);
    EXPECT_EQ(c, abc->abcC);
    // Without a text one function answers null and the other 0.
    EXPECT_EQ(fontStateCharAbc(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(fontStateCharBearings(nullptr, nullptr, nullptr, &a, &c), 0);
}

// Presses one button of every dialog that comes up on this thread while it lives.
class DialogAnswer
{
public:
    explicit DialogAnswer(int button)
    {
        // Set before the hook is installed, so a dialog can never meet an older answer.
        answer() = button;
        // Limited to the current thread, which is why no module handle is needed and dialogs of
        // other threads are left alone.
        hook = SetWindowsHookExA(WH_CBT, watch, nullptr, GetCurrentThreadId());
    }
    ~DialogAnswer() { UnhookWindowsHookEx(hook); }
    // A copy would remove the same hook a second time.
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

private:
    HHOOK hook = nullptr;
    // The hook procedure receives no object pointer, so the button is kept in a static. Objects of
    // this class must therefore not overlap: the later one changes the answer of the earlier.
    static int& answer()
    {
        static int button = IDCANCEL;
        return button;
    }
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[16] = {};
        HWND window = reinterpret_cast<HWND>(wParam);
        // "#32770" is the window class of standard dialogs. The command is posted rather than
        // sent, because the dialog is still being activated at this point; it then reads the
        // message in its own loop.
        if (code == HCBT_ACTIVATE && GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") == 0)
            PostMessageA(window, WM_COMMAND, answer(), 0);
        // The result of the next hook is passed on, so the activation is not blocked.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_F(FontStateTest, FontDialogRunsOverTheState)
{
    fontStateNormalize();
    {
        // The inner scope removes the hook before the second dialog gets a different answer.
        DialogAnswer cancel(IDCANCEL);
        EXPECT_EQ(fontStateChooseFont(nullptr), 0u) << "cancelled, not refused for its record";
    }
    const CHOOSEFONTA* choose = fontStateGetChooseFont();
    EXPECT_EQ(choose->lpLogFont, fontStateGetLogFont());
    {
        DialogAnswer confirm(IDOK);
        // OK and Cancel both give 0 here, so the return value alone does not tell whether a font
        // was chosen.
        EXPECT_EQ(fontStateChooseFont(nullptr), 0u) << "confirmed";
    }
    EXPECT_NE(fontStateGetFaceName()[0], 0) << "the chosen face is written to the logical font";
}

TEST(ToolkitFontState, HasItsOwnState)
{
    FontState* state = toolkitFontState();
    ASSERT_NE(state, nullptr);
    // The address must differ, so that changes here leave the state of the other functions alone.
    EXPECT_NE(&state->logFont, fontStateGetLogFont());
    strcpy(state->logFont.lfFaceName, "DejaVu Sans");
    state->chooseFont.iPointSize = 120;
    ArtGroup* group = toolkitTextArtworkAtOrigin(nullptr, "Hi", 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count, 2);
    // Like the other function for text at the origin, this one moves the left edge of the box to
    // 0.
    EXPECT_NEAR(group->box.left, 0, 1e-3);
    EXPECT_LT(group->box.bottom, 120);
    artGroupFree(group);
    ArtGroup* traced = toolkitTextArtwork(nullptr, "a", 0);
    ASSERT_NE(traced, nullptr);
    artGroupFree(traced);
}

} // namespace
