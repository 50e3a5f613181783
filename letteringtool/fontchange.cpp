/*
 * Builds a second lettering from an old one by making each character again in another font and
 * laying the rows out from their old start points. letterChangeFont drives it: it settles the
 * type, prepares a font source, rebuilds, releases the source, tidies the result and then copies
 * over values, transform and shape. A Rebuild record carries the font source, the metrics and the
 * progress state through the helpers. The font has to stay prepared for the whole rebuild, and the
 * shape comes last because it works on finished frames. A failure or cancel deletes the partial
 * result.
 */
#include "letteringtool/fontchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "artwork/win32/fontstate.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "lettering/characters.h"
#include "lettering/fontlib.h"
#include "lettering/glyphchars.h"
#include "lettering/kerning.h"
#include "lettering/rows.h"
#include "lettering/ttfglyph.h"
#include "letteringtool/fontshapebox.h"
#include "letteringtool/fontshapediamond.h"
#include "letteringtool/fontshapeline.h"
#include "letteringtool/fontshapeobj.h"

namespace
{
const WORD kKindModes = LETTERKIND_FIRST | LETTERKIND_SECOND;
const size_t kOldNameMax = 256;
// The face name field of a LOGFONT holds 31 characters and the terminator.
const size_t kFaceNameMax = LF_FACESIZE - 1;
const size_t kFontNameMax = 255;
// A blank width at or below this was never measured (an archive does not store it).
const double kUnsetBlankWidth = 0.005;
const double kNarrowFrame = 0.005;

// What one rebuild needs: where the characters come from and the values it works with.
struct Rebuild {
    // Chooses the glyph source in makeCharacter: the device context below for TrueType, or the
    // font library opened as current for embroidery fonts.
    bool trueType = false;
    bool strokes = false;
    bool kerning = true;
    double blankWidth = 0.0;
    double letterSpacing = 0.0;
    // TrueType
    HDC memoryDC = nullptr;
    HFONT font = nullptr;
    // The object that was selected in memoryDC before font; it must be selected back before font
    // can be deleted.
    HGDIOBJ replaced = nullptr;
    // both
    float xScale = 1.0f;
    float yScale = 1.0f;
    float baselineShift = 0.0f;
    // progress
    LetterProgress progress = nullptr;
    int total = 0;
    // Counts characters, including those the new font lacks, but not blanks, so that it matches
    // total.
    int handled = 0;
    // Starts at 1 and drops to 0 as soon as one character cannot be made; nothing raises it again.
    int completed = 1;
    bool cancelled = false;
};

// The members standing at a lettering's positions in order, null for a blank or an empty line.
// A lettering that records no positions (read from an archive) has one set position per member.
std::vector<CElement*> positionsOf(CEleCharGrp* g)
{
    std::vector<CElement*> out;
    int n = g->GetCharPosCount();
    CDudList* members = g->GetMemberList();
    if (n <= 0) {
        for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;)
            out.push_back((CElement*)members->GetNext(pos));
        return out;
    }
    // Index p counts positions, not members, so blanks keep their place and an old and a new row
    // can be compared position by position.
    for (int p = 0; p < n; p++) {
        int empty = 0;
        out.push_back(g->IsCharBitSet(p) ? g->GetMemberAtChar(p, &empty) : nullptr);
    }
    return out;
}

// Width of the glyph's own box, computed on demand when it has none yet. A missing character,
// glyph or box counts as width 0.
double glyphBoxWidth(CEleChar* c)
{
    CStdChar* glyph = c != nullptr ? c->GetStdChar() : nullptr;
    if (glyph == nullptr)
        return 0.0;
    CRectD* box = glyph->GetBoundingBox();
    if (box == nullptr)
        box = glyph->ComputeBoundingBox();
    return box != nullptr ? box->Width() : 0.0;
}

// Makes one character in the new font, or returns null when the TrueType outline query fails. The
// scales and baseline shift come from the prepare function that ran before.
CEleChar* makeCharacter(Rebuild& r, int code)
{
    if (!r.trueType)
        return fontGlyphToEleChar(code, r.strokes ? 1 : 0, r.baselineShift, r.xScale, r.yScale);
    GLYPHMETRICS metrics;
    std::memset(&metrics, 0, sizeof metrics);
    // GetGlyphOutline requires a transformation matrix; ones on the diagonal and zeros elsewhere
    // leave the glyph unchanged.
    MAT2 identity;
    std::memset(&identity, 0, sizeof identity);
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    // With a zero buffer size the call copies no outline but still fills in metrics, which the
    // conversion below needs.
    if (GetGlyphOutlineA(r.memoryDC, (UINT)code, GGO_NATIVE, &metrics, 0, NULL, &identity) == GDI_ERROR)
        return nullptr;
    return ttfCharToEleChar(NULL, &metrics, code, r.xScale, r.yScale, r.strokes ? 1 : 0, 0);
}

// One counted character: false when the callback cancelled.
bool reportProgress(Rebuild& r)
{
    r.handled++;
    // Without a callback total stays 0, and a single character is not worth a report; both cases
    // let the rebuild go on.
    if (r.progress == nullptr || r.total <= 1)
        return true;
    // With 3 of 4 characters handled the callback gets 0.75. The cap keeps the fraction within 1
    // should the rebuild meet more characters than were counted.
    if (r.progress(std::min(1.0, (double)r.handled / r.total)) == 0)
        r.cancelled = true;
    return !r.cancelled;
}

// The new row built from the old one, starting at start; null after a cancel.
CEleRow* rebuildRow(Rebuild& r, CEleRow* old, CPointD start, bool single)
{
    CEleRow* row = new CEleRow;
    // The pen marks the left edge of the next character on the baseline, while m_position holds
    // the glyph's horizontal centre; hence the half widths below.
    CPointD pen = start;
    CEleChar* previous = nullptr;
    for (CElement* member : positionsOf(old)) {
        CEleChar* oldChar = dynamic_cast<CEleChar*>(member);
        CEleChar* made = nullptr;
        if (oldChar != nullptr && oldChar->GetStdChar() != nullptr) {
            made = makeCharacter(r, oldChar->GetStdChar()->m_nCharCode);
            if (made == nullptr || made->GetStdChar() == nullptr) {
                // A character without a glyph is unusable, so it is dropped and its position is
                // treated as a blank.
                delete made;
                made = nullptr;
                r.completed = 0;
            }
        }
        if (made != nullptr) {
            CStdChar* glyph = made->GetStdChar();
            CStdChar* was = oldChar->GetStdChar();
            double g = letterKerning(made, previous);
            // The kerning value is stored even when it is not applied to the pen.
            glyph->m_dKerning = g;
            double w = glyphBoxWidth(made);
            // With start 0 and spacing 2, a first glyph of width 10 and kerning 0 is centred at 5
            // and leaves the pen at 12. A second of width 6 and kerning 1 is centred at 12 + 3 - 1
            // = 14, and the pen ends at 19.
            pen.x += w / 2;
            if (r.kerning)
                pen.x -= g;
            glyph->m_position = pen;
            pen.x += w / 2 + r.letterSpacing;
            // The per-letter edits are set before RebuildOutline, so that the outline is made from
            // them.
            glyph->m_dRotation = was->m_dRotation;
            glyph->m_dScaleX = was->m_dScaleX;
            glyph->m_dScaleY = was->m_dScaleY;
            glyph->m_localOffset = was->m_localOffset;
            made->RebuildOutline();
            made->UpdateEntryExit();
            row->AddMember(made);
            // A bit value of 0 records a position with a character, 1 records a blank; there must
            // be one for each member to keep positionsOf in step.
            row->AppendCharBit(0);
            // A lone row refreshes its box and frame as it grows. Rows of a paragraph get this
            // once, in rebuild, when they are complete.
            if (single) {
                row->ComputeBoundingBox();
                row->UpdateFrame();
            }
            previous = made;
            // The new character is already a member of the row here, so the row is what gets
            // deleted.
            if (!reportProgress(r)) {
                delete row;
                return nullptr;
            }
            continue;
        }
        // A character that could not be made still counts as handled; a real blank has no old
        // character and is not counted.
        if (oldChar != nullptr && !reportProgress(r)) {
            delete row;
            return nullptr;
        }
        // A blank, or a character the font does not have: blanks before the first character of
        // a row are dropped.
        if (previous != nullptr)
            row->AppendCharBit(1);
        // The pen moves on even for a leading position that was not recorded, so what follows
        // keeps its distance.
        pen.x += r.blankWidth + r.letterSpacing;
    }
    return row;
}

// Copies the layout values that belong to a lettering itself. The blank width is left out, because
// the rebuild assigns the one it worked with.
void takeValues(CEleCharGrp* to, CEleCharGrp* from)
{
    to->m_dHeight = from->m_dHeight;
    to->m_dWidthScale = from->m_dWidthScale;
    to->m_dCharSpacing = from->m_dCharSpacing;
    to->m_dLineSpacing = from->m_dLineSpacing;
}

// The rebuilt lettering (a row or a paragraph), or null.
CEleCharGrp* rebuild(Rebuild& r, CEleCharGrp* old)
{
    // A lettering without a start point has no usable glyph, so there is nothing to build from.
    CPointD start;
    if (!letterRowStart(old, &start))
        return nullptr;
    CEleRow* oldRow = dynamic_cast<CEleRow*>(old);
    if (oldRow != nullptr) {
        CEleRow* row = rebuildRow(r, oldRow, start, true);
        if (row == nullptr)
            return nullptr;
        row->m_dBlankWidth = r.blankWidth;
        return row;
    }
    CEleParaGraph* paragraph = new CEleParaGraph;
    bool anyRow = false;
    for (CElement* member : positionsOf(old)) {
        CEleRow* was = dynamic_cast<CEleRow*>(member);
        CPointD rowStart;
        if (was == nullptr || positionsOf(was).empty() || !letterRowStart(was, &rowStart)) {
            // An empty line is recorded once a row exists; those before the first row are dropped,
            // as leading blanks are within a row.
            if (anyRow)
                paragraph->AppendCharFlag(paragraph);
            continue;
        }
        CEleRow* row = rebuildRow(r, was, rowStart, false);
        // A null row means the callback cancelled, so the rows built so far are given up with the
        // paragraph.
        if (row == nullptr) {
            delete paragraph;
            return nullptr;
        }
        // A row can come back without members when the font has none of its characters; it then
        // becomes an empty line.
        if (row->GetMemberCount() > 0) {
            row->ComputeBoundingBox();
            row->UpdateFrame();
            takeValues(row, was);
            row->m_dBlankWidth = r.blankWidth;
            paragraph->AddMember(row);
            // A null argument records a line with a row, the paragraph itself an empty line.
            // Keeping one flag per line lets letterCopyShape pair rows by position.
            paragraph->AppendCharFlag(nullptr);
            anyRow = true;
        } else {
            delete row;
            if (anyRow)
                paragraph->AppendCharFlag(paragraph);
        }
    }
    paragraph->m_dBlankWidth = r.blankWidth;
    return paragraph;
}

// Puts the requested face into the shared font state, measures it and leaves the font selected in
// a memory device context. On false nothing remains held in r; on true releaseTrueType must
// follow.
bool prepareTrueType(Rebuild& r, CEleCharGrp* old, const char* name, int bold, int italic)
{
    LOGFONTA* logFont = fontStateGetLogFont();
    HDC screen = GetDC(NULL);
    int dpi = screen != NULL ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    // Clearing the field first guarantees a terminator, because strncpy adds none when it cuts a
    // long name at 31 characters.
    std::memset(logFont->lfFaceName, 0, sizeof logFont->lfFaceName);
    std::strncpy(logFont->lfFaceName, name, kFaceNameMax);
    logFont->lfCharSet = DEFAULT_CHARSET;
    logFont->lfItalic = (BYTE)(italic != 0);
    logFont->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // A negative lfHeight asks GDI for the character height without internal leading. At 96 dpi a
    // height of 36 points gives -48.
    logFont->lfHeight = -(LONG)(dpi * old->m_dHeight / 72.0);
    logFont->lfWidth = 0;
    fontStateNormalizeFor(NULL, 0);
    r.memoryDC = CreateCompatibleDC(NULL);
    if (r.memoryDC == NULL)
        return false;
    float lineHeight = 0.0f, blank = 0.0f;
    if (!ttfProbeMetrics(NULL, (float)old->m_dWidthScale, (float)old->m_dHeight, &r.xScale, &r.yScale,
                         &lineHeight, &blank)) {
        DeleteDC(r.memoryDC);
        r.memoryDC = nullptr;
        return false;
    }
    // Created from the shared LOGFONT as it stands after normalizing and probing, so this must not
    // move above those calls.
    r.font = CreateFontIndirectA(logFont);
    r.replaced = r.font != NULL ? SelectObject(r.memoryDC, r.font) : NULL;
    if (r.font == NULL || r.replaced == NULL) {
        if (r.font != NULL)
            DeleteObject(r.font);
        DeleteDC(r.memoryDC);
        r.memoryDC = nullptr;
        r.font = nullptr;
        return false;
    }
    return true;
}

// Does nothing when no device context is held. GDI does not delete a font that is still selected,
// so the old object goes back in first.
void releaseTrueType(Rebuild& r)
{
    if (r.memoryDC == nullptr)
        return;
    SelectObject(r.memoryDC, r.replaced);
    DeleteObject(r.font);
    DeleteDC(r.memoryDC);
    r.memoryDC = nullptr;
    r.font = nullptr;
}

// Opens the font library as the current one and reads its scales and baseline shift. On success it
// stays open, since makeCharacter reads glyphs from it; the caller closes it after the rebuild.
bool prepareEmbroidery(Rebuild& r, CEleCharGrp* old, const char* name)
{
    // The buffer is zeroed and one longer than the copy limit, so a name cut at 255 characters
    // still ends in a terminator.
    char bare[kFontNameMax + 1] = {};
    std::strncpy(bare, name, kFontNameMax);
    if (!fontOpenCurrent(bare, 1))
        return false;
    if (!fontProbeMetrics(r.strokes ? 1 : 0, (float)old->m_dWidthScale, (float)old->m_dHeight, &r.xScale,
                          &r.yScale, nullptr, &r.baselineShift, nullptr)) {
        fontCloseCurrent();
        return false;
    }
    return true;
}

int countCharacters(CEleCharGrp* g)
{
    CDudList* all = g->GetCharacters();
    int n = all != nullptr ? all->GetCount() : 0;
    if (all != nullptr) {
        // GetCharacters hands out a list that is the caller's to delete, while the characters stay
        // with the lettering; emptying the list first protects them.
        all->RemoveAll();
        delete all;
    }
    return n;
}

// The shape command that lays a stored shape of the kind out again on a lettering.
bool reapplyShape(CEleCharGrp* lettering, int kind)
{
    // The kind is the lettering's stored shape mode. Each command object lives just for the call,
    // and a kind outside 1 to 6 changes nothing.
    switch (kind) {
    case 1: {
        CCmd3FontShapeBox shape(lettering);
        return shape.ReapplyShape();
    }
    case 2: {
        CCmd3FontShapeDiamond shape(lettering);
        return shape.ReapplyShape();
    }
    case 3: {
        CCmd3FontShapeLine1 shape(lettering);
        return shape.ReapplyShape();
    }
    case 4: {
        CCmd3FontShapeLine2 shape(lettering);
        return shape.ReapplyShape();
    }
    case 5: {
        CCmd3FontShapeObj1 shape(lettering);
        return shape.ReapplyShape();
    }
    case 6: {
        CCmd3FontShapeObj2 shape(lettering);
        return shape.ReapplyShape();
    }
    default:
        return false;
    }
}

CElement* cloneOf(CElement* e)
{
    return e != nullptr ? e->Clone(nullptr) : nullptr;
}

// Gives the row its own copies of the old shape lines, with null where the old row has none, and
// then spreads its letters like the old ones.
void copyRowShape(CEleRow* row, CEleRow* old)
{
    row->SetShapeLineA(cloneOf(old->GetShapeLineA()));
    row->SetShapeLineB(cloneOf(old->GetShapeLineB()));
    letterSpreadRow(row, old);
}
} // namespace

// Works on a row directly and on a paragraph by asking each of its rows. On 0 the start point has
// not been written.
int letterRowStart(CEleCharGrp* lettering, CPointD* start)
{
    if (CEleRow* row = dynamic_cast<CEleRow*>(lettering)) {
        CDudList* members = row->GetMemberList();
        CEleChar* first = nullptr;
        CEleChar* leftmost = nullptr;
        for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
            CEleChar* c = dynamic_cast<CEleChar*>((CElement*)members->GetNext(pos));
            if (c == nullptr || c->GetStdChar() == nullptr)
                continue;
            if (first == nullptr)
                first = leftmost = c;
            else if (c->GetStdChar()->m_position.x < leftmost->GetStdChar()->m_position.x)
                leftmost = c;
        }
        if (first == nullptr)
            return 0;
        *start = CPointD(leftmost->GetStdChar()->m_position.x - glyphBoxWidth(leftmost) / 2,
                         first->GetStdChar()->m_position.y);
        return 1;
    }
    // Y grows upwards, so the row with the greatest start y is the top one, whatever the order of
    // the members.
    if (CEleParaGraph* paragraph = dynamic_cast<CEleParaGraph*>(lettering)) {
        bool found = false;
        CDudList* members = paragraph->GetMemberList();
        for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
            CEleRow* row = dynamic_cast<CEleRow*>((CElement*)members->GetNext(pos));
            CPointD p;
            if (row != nullptr && letterRowStart(row, &p) && (!found || p.y > start->y)) {
                *start = p;
                found = true;
            }
        }
        return found ? 1 : 0;
    }
    return 0;
}

// May delete its argument and return another object, so callers must go on with the returned
// pointer.
CEleCharGrp* letterTidy(CEleCharGrp* lettering)
{
    if (CEleRow* row = dynamic_cast<CEleRow*>(lettering)) {
        row->TrimCharBits();
        return row;
    }
    CDudList* members = lettering->GetMemberList();
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;)
        if (CEleRow* row = dynamic_cast<CEleRow*>((CElement*)members->GetNext(pos)))
            row->TrimCharBits();
    // The rows are trimmed before the paragraph's own line flags.
    lettering->TrimCharBits();
    if (members != nullptr && members->GetCount() == 1) {
        CEleCharGrp* only = dynamic_cast<CEleCharGrp*>((CElement*)members->GetHead());
        if (only != nullptr) {
            // The row is taken out of the member list before the paragraph is deleted, so that it
            // outlives its parent.
            members->RemoveAll();
            delete lettering;
            return only;
        }
    }
    return lettering;
}

// Moves letters horizontally only; their baselines stay. Both frames must be up to date, since the
// fractions are taken from them.
void letterSpreadRow(CEleRow* row, CEleRow* oldRow)
{
    double oldWidth = oldRow->m_frame.Width();
    double newWidth = row->m_frame.Width();
    std::vector<CElement*> now = positionsOf(row), was = positionsOf(oldRow);
    // Stops at the shorter of the two rows; a position that is blank in either one is skipped.
    for (size_t p = 0; p < now.size() && p < was.size(); p++) {
        CEleChar* c = dynamic_cast<CEleChar*>(now[p]);
        CEleChar* o = dynamic_cast<CEleChar*>(was[p]);
        if (c == nullptr || o == nullptr || c->GetStdChar() == nullptr || o->GetStdChar() == nullptr)
            continue;
        // For an old frame from 10 with width 100, a letter at 35 has t = 0.25; in a new frame
        // from 10 with width 80 it goes to 30. An old frame of almost no width gives 0, which
        // avoids dividing by it.
        double t =
            oldWidth > kNarrowFrame ? (o->GetStdChar()->m_position.x - oldRow->m_frame.left) / oldWidth : 0.0;
        // A letter moved beyond its old frame is held to the nearer edge of the new one.
        t = std::min(1.0, std::max(0.0, t));
        c->GetStdChar()->m_position.x = row->m_frame.left + t * newWidth;
    }
}

// Shape objects are cloned, so the old lettering keeps its own. The shape is laid out again at the
// end, when envelope, guides and row lines are in place.
void letterCopyShape(CEleCharGrp* lettering, CEleCharGrp* old)
{
    int kind = (int)old->m_nShapeMode;
    if (kind <= 0) {
        lettering->m_nShapeMode = 0;
        return;
    }
    lettering->SetEnvelope(old->GetEnvelope() != nullptr ? (CPly*)old->GetEnvelope()->Clone(nullptr)
                                                         : nullptr);
    lettering->SetGuideA(cloneOf(old->GetGuideA()));
    lettering->SetGuideB(cloneOf(old->GetGuideB()));
    CEleRow* newRow = dynamic_cast<CEleRow*>(lettering);
    CEleRow* oldRow = dynamic_cast<CEleRow*>(old);
    if (newRow != nullptr) {
        // The old text may be a paragraph that letterTidy reduced to one row; its first row then
        // serves as the counterpart.
        if (oldRow == nullptr) {
            CDudList* members = old->GetMemberList();
            oldRow = members != nullptr && !members->IsEmpty()
                         ? dynamic_cast<CEleRow*>((CElement*)members->GetHead())
                         : nullptr;
        }
        if (oldRow != nullptr)
            copyRowShape(newRow, oldRow);
    } else if (oldRow == nullptr) {
        // Two paragraphs are paired line by line, and a line that is empty on either side is
        // passed over.
        std::vector<CElement*> now = positionsOf(lettering), was = positionsOf(old);
        for (size_t p = 0; p < now.size() && p < was.size(); p++) {
            CEleRow* a = dynamic_cast<CEleRow*>(now[p]);
            CEleRow* b = dynamic_cast<CEleRow*>(was[p]);
            if (a != nullptr && b != nullptr)
                copyRowShape(a, b);
        }
    }
    lettering->m_nShapeMode = (DWORD)kind;
    reapplyShape(lettering, kind);
}

// Runs in three stages: checks that leave everything untouched, the rebuild with a font held open,
// and the transfer of the old lettering's values. *out is set at the very end, so a caller sees
// either a finished lettering or null.
int letterChangeFont(CElement* oldElement, const char* fontName, int type, int bold, int italic,
                     CEleCharGrp** out, LetterProgress progress, int* completed)
{
    CEleCharGrp* old = dynamic_cast<CEleCharGrp*>(oldElement);
    if (old == nullptr || out == nullptr)
        return 0;
    *out = nullptr;
    // Stays 0 on each failure below; the real value is written together with the result.
    if (completed != nullptr)
        *completed = 0;
    if (fontName == nullptr || fontName[0] == 0)
        return 0;
    // The old lettering's mode decides between outlines and strokes, whatever the caller asks for.
    bool strokes = (old->GetKind() & LETTERKIND_SECOND) != 0;
    if (type < 0 || type > 3)
        type = strokes ? 1 : 0;
    // A type of the other mode falls back to TrueType in the lettering's own mode: strokes with
    // type 2 become 1, outlines with type 3 become 0.
    if (strokes && type != 1 && type != 3)
        type = 1;
    if (!strokes && type != 0 && type != 2)
        type = 0;
    bool trueType = type <= 1;
    CString oldName = old->m_strFontName.Left((int)kOldNameMax);
    // Font names are compared without regard to case. For an embroidery font the same name is
    // enough to stop; a TrueType face must also match in bold and italic.
    if (oldName.CompareNoCase(fontName) == 0) {
        if (old->m_bIsTrueType && trueType && (old->m_bBold != 0) == (bold != 0) &&
            (old->m_bItalic != 0) == (italic != 0))
            return 0;
        if (!old->m_bIsTrueType && !trueType)
            return 0;
    }

    Rebuild r;
    r.trueType = trueType;
    r.strokes = strokes;
    r.kerning = (old->GetKind() & LETTERKIND_NO_KERNING) == 0;
    r.letterSpacing = old->m_dCharSpacing;
    // A lettering read from a design file has no blank width yet: it is measured first (and the
    // old lettering keeps what it had).
    r.blankWidth = old->m_dBlankWidth;
    if (r.blankWidth <= kUnsetBlankWidth) {
        // ComputeBlankWidth writes into the old lettering, so its value is saved and put back
        // around the call.
        double kept = old->m_dBlankWidth;
        old->ComputeBlankWidth();
        r.blankWidth = old->m_dBlankWidth;
        old->m_dBlankWidth = kept;
    }
    // Checked before any font is opened, so that this exit has nothing to release. The rebuild
    // finds the start point again itself.
    CPointD start;
    if (!letterRowStart(old, &start))
        return 0;
    if (progress != nullptr) {
        // Counting is needed just for the fraction; without a callback total stays 0 and
        // reportProgress stays silent.
        r.total = countCharacters(old);
        if (r.total == 0)
            return 0;
        r.progress = progress;
    }
    if (trueType ? !prepareTrueType(r, old, fontName, bold, italic) : !prepareEmbroidery(r, old, fontName))
        return 0;
    CEleCharGrp* made = rebuild(r, old);
    // The font is released whether or not the rebuild succeeded, before the first exit that
    // follows.
    if (trueType)
        releaseTrueType(r);
    else
        fontCloseCurrent();
    if (made == nullptr)
        return 0;
    made = letterTidy(made);
    // Letterings in which no character could be made are rejected here, where a row and a
    // paragraph can be tested alike.
    CDudList* madeChars = made->GetCharacters();
    bool empty = madeChars == nullptr || madeChars->IsEmpty();
    if (madeChars != nullptr) {
        madeChars->RemoveAll();
        delete madeChars;
    }
    if (empty) {
        delete made;
        return 0;
    }
    made->ComputeBoundingBox();
    // A paragraph's frame is taken from its fresh bounding box; a row already had its frame
    // updated during the rebuild.
    if (dynamic_cast<CEleParaGraph*>(made) != nullptr && made->GetBoundingBox() != nullptr)
        made->m_frame.CopyCoords(*made->GetBoundingBox());
    made->m_bIsTrueType = trueType ? 1 : 0;
    // Embroidery fonts have no bold or italic variant here, so both flags are cleared for them.
    made->m_bBold = trueType ? bold : 0;
    made->m_bItalic = trueType ? italic : 0;
    made->CopyBaseFields(*old);
    // Both mode bits are cleared before one is set, so the two modes cannot be on together; the
    // remaining kind bits are kept.
    made->SetKind((WORD)((made->GetKind() & ~kKindModes) | (strokes ? LETTERKIND_SECOND : LETTERKIND_FIRST)));
    made->m_strFontName = fontName;
    takeValues(made, old);
    for (int i = 0; i < 4; i++)
        made->m_pathValues[i] = old->m_pathValues[i];
    made->RefreshFromStdChars();
    made->BuildEnvelope();
    // The characters were laid out without the old lettering's transform, so a copy of it is
    // applied to the finished text.
    CDudGl transform;
    transform.CopyFrom(old->m_transform);
    made->ApplyGl(&transform, nullptr);
    // Follows the transform and the frames, because it spreads letters within those frames and
    // then runs the shape command.
    letterCopyShape(made, old);
    if (completed != nullptr)
        *completed = r.completed;
    *out = made;
    return 1;
}
