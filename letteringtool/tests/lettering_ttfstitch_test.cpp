// Lettering stitches on TrueType letterings under Wine (the DejaVu faces): texts typed as the
// typing command types them, and a lettering rebuilt in a TrueType face by the font change. Every
// lettering stitch type sews no plain stitch longer than the maximum and stays near its letters.
#include "artwork/win32/fontstate.h"
#include "lettering/tests/letteringproperty_fixture.h"
#include "lettering/ttfglyph.h"
#include "letteringtool/fontchange.h"
#include "letteringtool/tests/fontfolder_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace letteringproperty;

namespace
{
// The metrics of the character in the face at the letter height, read as the typing command reads
// them.
GLYPHMETRICS metricsOf(const char* face, int code, double letterHeight)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    LOGFONTA lf = {};
    lf.lfHeight = -static_cast<LONG>(GetDeviceCaps(screen, LOGPIXELSY) * letterHeight / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, face);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    GLYPHMETRICS gm;
    std::memset(&gm, 0, sizeof(gm));
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, 0, nullptr, &identity) == GDI_ERROR)
        std::memset(&gm, 0, sizeof(gm));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return gm;
}

void useFace(const char* face)
{
    LOGFONTA* lf = fontStateGetLogFont();
    std::memset(lf, 0, sizeof(*lf));
    lf->lfWeight = FW_NORMAL;
    lf->lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf->lfFaceName, face);
    *fontStateGetHeight() = 0;
    fontStateNormalizeFor(nullptr, 0);
}

// The text typed in the face as an outline lettering: letters side by side from x = 20 on the
// baseline y = 20, 1 mm apart, a blank for a space.
CEleRow* typeTrueType(const char* face, const char* text, double height, double ratio)
{
    useFace(face);
    float xs = 0, ys = 0, line = 0, blank = 0;
    if (!ttfProbeMetrics(nullptr, (float)ratio, (float)height, &xs, &ys, &line, &blank))
        return nullptr;
    CEleRow* row = new CEleRow;
    row->SetKind(row->GetKind() | LETTERKIND_FIRST);
    CPointD pen(20, 20);
    for (const char* c = text; *c != 0; c++) {
        CEleChar* ch = nullptr;
        if (*c != ' ') {
            const GLYPHMETRICS gm = metricsOf(face, (BYTE)*c, height);
            ch = ttfCharToEleChar(nullptr, &gm, (BYTE)*c, xs, ys, 0, 0);
        }
        if (ch == nullptr) {
            row->AppendCharBit(1);
            pen.x += blank + 1;
            continue;
        }
        CStdChar* glyph = ch->GetStdChar();
        double w = glyph->ComputeBoundingBox()->Width();
        pen.x += w / 2;
        glyph->m_position = pen;
        pen.x += w / 2 + 1;
        ch->RebuildOutline();
        ch->UpdateEntryExit();
        row->AddMember(ch);
        row->AppendCharBit(0);
    }
    row->ComputeBoundingBox();
    return row;
}

// The longest plain stitch of the members and the number of their points.
void measure(CStitch_Font* st, double* longest, int* points)
{
    *longest = 0;
    *points = 0;
    for (CStitch* m : membersOf(st)) {
        const CPointD* k = m->GetKnotArray();
        *points += m->CPly::GetKnotCount();
        for (int i = 1; i < m->CPly::GetKnotCount(); i++) {
            DWORD code = m->GetAttribute(i) & STI_CODE_MASK;
            if (code != STI_CODE_JUMP && code != STI_CODE_TRIM)
                *longest = std::fmax(*longest, std::hypot(k[i].x - k[i - 1].x, k[i].y - k[i - 1].y));
        }
    }
}

const char* const kFaces[] = {"DejaVu Sans", "DejaVu Serif"};
} // namespace

struct TrueTypeStitches : LetteringTest {
    void TearDown() override { useFace(""); }
    TestDoc doc{400, 300};
    TestFrame frame{&doc};
};

// A walk along the letters divides their straight edges at its stitch length: a larger letter has
// more points, and no stitch is much longer than the stitch length.
TEST_F(TrueTypeStitches, AWalkDividesStraightEdgesAtItsStitchLength)
{
    for (const char* face : kFaces) {
        int before = 0;
        for (double height : {5.0, 12.0, 40.0}) {
            SCOPED_TRACE(std::string(face) + " at " + std::to_string(height));
            std::unique_ptr<CEleRow> row(typeTrueType(face, "A", height, 1.0));
            ASSERT_NE(row, nullptr);
            std::unique_ptr<CStitch_Font> st(lineOf(row.get(), 1));
            ASSERT_TRUE(st->Regenerate(NULL));
            double longest = 0;
            int points = 0;
            measure(st.get(), &longest, &points);
            // An edge's last piece may take up the remainder.
            EXPECT_LT(longest, 1.5 * ((CStitch_Font_Line*)st.get())->StitchLength);
            EXPECT_GT(points, before);
            before = points;
        }
    }
}

// Radial stitches a text of several letters, each letter whose pieces give two outlines.
TEST_F(TrueTypeStitches, RadialStitchesEveryLetterOfAText)
{
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        std::unique_ptr<CEleRow> one(typeTrueType(face, "A", 40, 1.0));
        std::unique_ptr<CEleRow> three(typeTrueType(face, "AHA", 40, 1.0));
        ASSERT_NE(one, nullptr);
        ASSERT_NE(three, nullptr);
        std::unique_ptr<CStitch_Font> a(plain<CStitch_Font_Radial>(one.get()));
        std::unique_ptr<CStitch_Font> aha(plain<CStitch_Font_Radial>(three.get()));
        ASSERT_TRUE(a->Regenerate(NULL));
        ASSERT_TRUE(aha->Regenerate(NULL));
        EXPECT_GE(aha->GetMemberList()->GetCount(), 2 * a->GetMemberList()->GetCount());
    }
}

// A lettering rebuilt in a TrueType face by the font change fills like a typed one.
TEST_F(TrueTypeStitches, AFillOnALetteringRebuiltInATrueTypeFace)
{
    openTestFontFolder("ttfstitch_test", false);
    for (const char* face : kFaces)
        for (double height : {5.0, 12.0, 40.0}) {
            SCOPED_TRACE(std::string(face) + " at " + std::to_string(height));
            // The text in box letters, as another font left it.
            const std::string text = "ABCXYZ HOBAgh";
            std::unique_ptr<CEleRow> old(new CEleRow);
            double x = 20;
            for (char c : text) {
                if (c != ' ') {
                    CStdChar* glyph = boxGlyph(height * 0.6, height, (BYTE)c);
                    glyph->m_position = CPointD(x, 20);
                    old->AddMember(placed(glyph));
                }
                old->AppendCharBit(c == ' ');
                x += height * 0.7;
            }
            old->UpdateFrame();
            old->m_dHeight = height;
            old->m_dWidthScale = 1;
            old->m_dCharSpacing = 1;
            old->m_dLineSpacing = 2;
            old->m_dBlankWidth = height / 3;
            old->SetKind(LETTERKIND_FIRST);
            old->m_strFontName = "Outline";
            old->m_bIsTrueType = 0;
            old->ComputeBoundingBox();
            old->BuildEnvelope();
            // Rebuilt as outlines, and as strokes from a strokes lettering.
            for (int mode = 0; mode < 2; mode++) {
                old->SetKind(mode == 0 ? LETTERKIND_FIRST : LETTERKIND_SECOND);
                CEleCharGrp* made = NULL;
                EXPECT_NE(letterChangeFont(old.get(), face, mode, 0, 0, &made, NULL, NULL), 0);
                if (made == NULL)
                    continue;
                std::unique_ptr<CEleCharGrp> rebuilt(made);
                for (int k = 0; k < 2; k++) {
                    std::unique_ptr<CStitch_Font> fill(k == 0 ? plain<CStitch_Font_Fill>(rebuilt.get())
                                                              : plain<CStitch_Font_Column>(rebuilt.get()));
                    EXPECT_TRUE(fill->Regenerate(NULL));
                    EXPECT_GT(fill->GetMemberList()->GetCount(), 0);
                    expectSewsShortAndNear(fill.get(), rebuilt.get(), frame.defaults.General.MaxStitchLength,
                                           face);
                }
            }
        }
    closeTestFontFolder();
}

// Every lettering type on a small table of texts in both faces, small and large.
TEST_F(TrueTypeStitches, EveryTypeSewsShortAndNearItsLetters)
{
    const double maximum = frame.defaults.General.MaxStitchLength;
    const char* const texts[] = {"A", "ABCXYZ", "HOBAgh", "H H  H"};
    const struct {
        double height, ratio;
    } sizes[] = {{5, 1.0}, {12, 0.4}, {40, 1.0}};
    for (const Kind& kind : kinds())
        for (const char* face : kFaces)
            for (const char* text : texts)
                for (auto size : sizes) {
                    std::unique_ptr<CEleRow> row(typeTrueType(face, text, size.height, size.ratio));
                    ASSERT_NE(row, nullptr);
                    std::string where = std::string(kind.name) + " on \"" + text + "\" in " + face + " at " +
                                        std::to_string((int)size.height) + " mm";
                    std::unique_ptr<CStitch_Font> st(kind.make(row.get()));
                    st->Regenerate(NULL);
                    expectSewsShortAndNear(st.get(), row.get(), maximum, where, kind.reach, kind.knownFault);
                }
}
