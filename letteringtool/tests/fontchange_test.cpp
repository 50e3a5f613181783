// The font change of a lettering under Wine: embroidery fonts are the test fonts written into a
// Font folder of the test's own, TrueType faces the system's (DejaVu). The lettering kind is
// fixed by the old lettering's mode; a change that changes nothing builds nothing; characters
// the font lacks leave blanks; rows, per-letter placements and stored shapes come through; a
// cancelling progress callback leaves nothing behind.
#include "artwork/win32/fontstate.h"
#include "lettering/fontlib.h"
#include "lettering/tests/lettering_fixture.h"
#include "letteringtool/fontchange.h"
#include "letteringtool/fontshapebox.h"
#include "letteringtool/fontshapediamond.h"
#include "letteringtool/fontshapeline.h"
#include "letteringtool/fontshapeobj.h"
#include "letteringtool/tests/fontfolder_fixture.h"
#include "library/tests/testfonts.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char* kFace = "DejaVu Sans";

// The text in 4 mm wide box letters, 6 mm apart from (x, y); a space is a blank position.
CEleRow* rowOf(const std::string& text, double x = 0, double y = 0, WORD kind = LETTERKIND_FIRST)
{
    CEleRow* row = new CEleRow;
    double cx = x;
    for (char ch : text) {
        if (ch != ' ') {
            CStdChar* glyph = boxGlyph(4, 10, (BYTE)ch);
            glyph->m_position = CPointD(cx, y);
            row->AddMember(placed(glyph));
        }
        row->AppendCharBit(ch == ' ');
        cx += 6;
    }
    row->UpdateFrame();
    row->m_dHeight = 10;
    row->m_dWidthScale = 1;
    row->m_dCharSpacing = 1;
    row->m_dLineSpacing = 2;
    row->m_dBlankWidth = 3;
    row->SetKind(kind);
    row->m_strFontName = kFace;
    row->m_bIsTrueType = 1;
    row->ComputeBoundingBox();
    row->BuildEnvelope();
    return row;
}

std::string textOf(CEleCharGrp* g)
{
    std::string s;
    CDudList* chars = g->GetCharacters();
    for (POSITION pos = chars != NULL ? chars->GetHeadPosition() : NULL; pos != NULL;)
        s += (char)((CEleChar*)chars->GetNext(pos))->GetStdChar()->m_nCharCode;
    if (chars != NULL) {
        chars->RemoveAll();
        delete chars;
    }
    return s;
}

int cancelAtOnce(double)
{
    return 0;
}
int calls = 0;
int countCalls(double fraction)
{
    EXPECT_GE(fraction, 0.0);
    EXPECT_LE(fraction, 1.0);
    calls++;
    return 1;
}
} // namespace

class FontChange : public LetteringTest
{
protected:
    void SetUp() override { openTestFontFolder("fontchange_test", false); }
    void TearDown() override { closeTestFontFolder(); }
    // The rebuild, its result kept for the test's end.
    CEleCharGrp* change(CEleCharGrp* old, const char* face, int type, int bold = 0, int italic = 0,
                        int* completed = NULL, LetterProgress progress = NULL)
    {
        CEleCharGrp* made = reinterpret_cast<CEleCharGrp*>(1);
        int result = letterChangeFont(old, face, type, bold, italic, &made, progress, completed);
        EXPECT_EQ(result != 0, made != NULL);
        return made;
    }
};

// The lettering's mode decides: an outline lettering asked for embroidery strokes (3) becomes
// TrueType outlines (0); a strokes lettering asked for outlines (0 or 2) becomes TrueType
// strokes (1). Out-of-range types follow the mode too.
TEST_F(FontChange, TheTypeFollowsTheLetteringsMode)
{
    struct Case {
        WORD mode;
        int asked;
        const char* face;
        BYTE trueType;
        WORD kindBit;
    } cases[] = {
        {LETTERKIND_FIRST, 3, "DejaVu Serif", 1, LETTERKIND_FIRST},
        {LETTERKIND_FIRST, 2, "Outline", 0, LETTERKIND_FIRST},
        {LETTERKIND_FIRST, 7, "DejaVu Serif", 1, LETTERKIND_FIRST},
        {LETTERKIND_SECOND, 0, "DejaVu Serif", 1, LETTERKIND_SECOND},
        {LETTERKIND_SECOND, 2, "DejaVu Serif", 1, LETTERKIND_SECOND},
        {LETTERKIND_SECOND, 3, "Stroke", 0, LETTERKIND_SECOND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " asked " << c.asked << " in " << c.face);
        CEleRow* old = rowOf("HA", 0, 0, c.mode);
        CEleCharGrp* made = change(old, c.face, c.asked);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_bIsTrueType, c.trueType);
        EXPECT_EQ(made->GetKind() & (LETTERKIND_FIRST | LETTERKIND_SECOND), c.kindBit);
        EXPECT_EQ(std::string((LPCSTR)made->m_strFontName), c.face);
        EXPECT_EQ(textOf(made), "HA");
        delete made;
        delete old;
    }
}

// Nothing to do is nothing built: the same face with the same style, the same embroidery font
// (any case); only bold (or italic) changed on the same face rebuilds.
TEST_F(FontChange, OnlyARealChangeRebuilds)
{
    CEleRow* old = rowOf("HA");
    EXPECT_EQ(change(old, kFace, 0), nullptr);
    EXPECT_EQ(change(old, "dejavu sans", 1), nullptr);
    EXPECT_EQ(change(old, "", 0), nullptr);
    EXPECT_EQ(change(old, NULL, 0), nullptr);
    CEleCharGrp* bold = change(old, kFace, 0, 1, 0);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->m_bBold, 1);
    delete bold;
    CEleCharGrp* italic = change(old, kFace, 0, 0, 1);
    ASSERT_NE(italic, nullptr);
    delete italic;

    old->m_strFontName = "Outline";
    old->m_bIsTrueType = 0;
    EXPECT_EQ(change(old, "OUTLINE", 2), nullptr);
    CEleCharGrp* trueType = change(old, "Outline", 0);
    ASSERT_NE(trueType, nullptr) << "the same name as a TrueType face is another font";
    delete trueType;
    CPly plain(CPointD(0, 0), CPointD(1, 1));
    CEleCharGrp* out = NULL;
    EXPECT_EQ(letterChangeFont(&plain, kFace, 0, 1, 0, &out, NULL, NULL), 0);
    EXPECT_EQ(letterChangeFont(old, kFace, 0, 1, 0, NULL, NULL, NULL), 0);
    EXPECT_EQ(change(old, "NoSuchFont", 2), nullptr);
    delete old;
}

// A character the font lacks ("C") leaves a blank where it stood, except at the start of a row,
// where it is dropped; the completed flag says so.
TEST_F(FontChange, MissingCharactersBecomeBlanks)
{
    struct Case {
        const char* text;
        const char* made;
        std::vector<bool> positions;
        int completed;
    } cases[] = {
        {"HAB", "HAB", {true, true, true}, 1},
        {"HCB", "HB", {true, false, true}, 0},
        {"CAB", "AB", {true, true}, 0},
        {"H BC", "HB", {true, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CEleRow* old = rowOf(c.text);
        int completed = -1;
        CEleCharGrp* made = change(old, "Outline", 2, 0, 0, &completed);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(textOf(made), c.made);
        EXPECT_EQ(positionsOf(made), c.positions);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(made->m_bIsTrueType, 0);
        delete made;
        delete old;
    }
    // Nothing the font has: nothing made.
    CEleRow* none = rowOf("CDE");
    EXPECT_EQ(change(none, "Outline", 2), nullptr);
    delete none;
}

// A paragraph of three lines whose middle one is empty stays so; its rows start where the old
// ones did; a paragraph left with one row becomes that row.
TEST_F(FontChange, RowsAndEmptyLinesStay)
{
    CEleParaGraph* old = new CEleParaGraph;
    CEleRow* top = rowOf("HA", 0, 20);
    CEleRow* bottom = rowOf("BO", 3, 0);
    old->AddMember(top);
    old->AppendCharFlag(NULL);
    old->AppendCharFlag(old);
    old->AddMember(bottom);
    old->AppendCharFlag(NULL);
    old->m_strFontName = kFace;
    old->m_bIsTrueType = 1;
    old->SetKind(LETTERKIND_FIRST);
    old->m_dHeight = 10;
    old->m_dWidthScale = 1;
    old->m_dCharSpacing = 1;
    old->m_dBlankWidth = 3;
    CEleCharGrp* made = change(old, "Outline", 2);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CEleParaGraph)));
    EXPECT_EQ(positionsOf(made), (std::vector<bool>{true, false, true}));
    ASSERT_EQ(made->GetMemberCount(), 2);
    CPointD start;
    ASSERT_TRUE(letterRowStart((CEleCharGrp*)memberAt(made, 1), &start));
    expectPoint(start, 1, 0, 1e-9);
    delete made;

    // Without its first row's letters (none in the font), the paragraph is its other row.
    old->GetMemberList()->RemoveHead();
    delete top;
    old->GetMemberList()->AddHead(rowOf("CD", 0, 20));
    made = change(old, "Outline", 2);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CEleRow)));
    delete made;
    delete old;
}

// Each letter's own rotation, scales and offset come back in their own fields.
TEST_F(FontChange, PerLetterEditsComeBack)
{
    CEleRow* old = rowOf("HAB");
    CStdChar* a = characterAt(old, 1)->GetStdChar();
    a->m_dRotation = 0.3;
    a->m_dScaleX = 1.5;
    a->m_dScaleY = 0.5;
    a->m_localOffset = CPointD(1, 2);
    characterAt(old, 1)->RefreshFromStdChar();
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        CEleCharGrp* made = change(old, type == 0 ? "DejaVu Serif" : "Outline", type);
        ASSERT_NE(made, nullptr);
        CStdChar* b = characterAt(made, 1)->GetStdChar();
        EXPECT_DOUBLE_EQ(b->m_dRotation, 0.3);
        EXPECT_DOUBLE_EQ(b->m_dScaleX, 1.5);
        EXPECT_DOUBLE_EQ(b->m_dScaleY, 0.5);
        expectPoint(b->m_localOffset, 1, 2);
        EXPECT_DOUBLE_EQ(characterAt(made, 0)->GetStdChar()->m_dRotation, 0.0);
        delete made;
    }
    delete old;
}

// A stored shape of each kind is laid out again on the new lettering, each letter at the same
// fraction of its row's frame as before.
TEST_F(FontChange, StoredShapesComeBackWithTheLettersPlaces)
{
    for (int kind : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(kind);
        CEleRow* old = rowOf("HAB O", 0, 0);
        old->m_nShapeMode = (DWORD)kind;
        if (kind == 3 || kind == 4) {
            old->SetShapeLineA(CCmd3FontShape::MakeStraightGuide(CPointD(0, 5), CPointD(26, 9), 5, false));
            old->SetShapeLineB(CCmd3FontShape::MakeStraightGuide(CPointD(26, 25), CPointD(0, 25), 5, false));
        }
        // Along an outline, and between it and a second one above.
        if (kind >= 5)
            old->SetGuideA(new CPly(CPointD(0, 50), CPointD(100, 50)));
        if (kind == 6)
            old->SetGuideB(new CPly(CPointD(0, 70), CPointD(100, 70)));
        std::vector<double> fractions;
        for (int i = 0; i < 4; i++)
            fractions.push_back(old->GetFrameFraction(characterAt(old, i)->GetStdChar()->m_position));
        CEleCharGrp* made = change(old, "Outline", 2);
        ASSERT_NE(made, nullptr);
        CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, made);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nShapeMode, (DWORD)kind);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(row->GetFrameFraction(characterAt(row, i)->GetStdChar()->m_position), fractions[i],
                        1e-9)
                << i;
        if (kind == 3 || kind == 4) {
            ASSERT_NE(row->GetShapeLineA(), nullptr);
            EXPECT_NE(row->GetShapeLineA(), old->GetShapeLineA());
        } else if (kind >= 5) {
            // The letters stand on the outline 50 mm up, on clones of the old lettering's guides.
            ASSERT_NE(row->GetGuideA(), nullptr);
            EXPECT_NE(row->GetGuideA(), old->GetGuideA());
            EXPECT_EQ(row->GetGuideB() != NULL, kind == 6);
            EXPECT_NEAR(row->ComputeBoundingBox()->bottom, 50, 0.5);
        } else {
            EXPECT_NE(row->GetEnvelope(), nullptr);
        }
        delete made;
        delete old;
    }
}

// A callback that cancels leaves no new lettering and the old one as it was; one that goes on is
// called with fractions up to 1. A blank width never measured is measured first. The face name is
// cut to what the font description holds.
TEST_F(FontChange, ProgressCancelAndLongFaceNames)
{
    CEleRow* old = rowOf("HAB");
    std::string before = textOf(old);
    int completed = 7;
    EXPECT_EQ(change(old, "Outline", 2, 0, 0, &completed, cancelAtOnce), nullptr);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(textOf(old), before);
    EXPECT_EQ(std::string((LPCSTR)old->m_strFontName), kFace);
    EXPECT_EQ(old->m_dBlankWidth, 3.0);
    calls = 0;
    CEleCharGrp* made = change(old, "Outline", 2, 0, 0, NULL, countCalls);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(calls, 3);
    delete made;

    // A lettering read from a design file has no blank width: it is measured for the rebuild
    // (the old lettering keeps its 0) and the blank takes room.
    old->m_dBlankWidth = 0;
    CEleRow* spaced = rowOf("H B");
    spaced->m_dBlankWidth = 0;
    made = change(spaced, "Outline", 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(spaced->m_dBlankWidth, 0.0);
    EXPECT_GT(made->m_dBlankWidth, 0.005);
    double gap =
        characterAt(made, 1)->GetStdChar()->m_position.x - characterAt(made, 0)->GetStdChar()->m_position.x;
    double halves = (characterAt(made, 0)->GetStdChar()->GetBoundingBox()->Width() +
                     characterAt(made, 1)->GetStdChar()->GetBoundingBox()->Width()) /
                    2;
    EXPECT_GT(gap, halves + 2 * spaced->m_dCharSpacing + 0.005);
    delete made;
    delete spaced;

    std::string longName = std::string(kFace) + std::string(40, 'x');
    made = change(old, longName.c_str(), 0);
    EXPECT_EQ(std::strlen(fontStateGetLogFont()->lfFaceName), (size_t)LF_FACESIZE - 1);
    delete made;
    delete old;
}
