/*
 * Builds lettering characters out of glyph data: closed outlines when strokes is 0, rails with
 * guide lines otherwise. fontGlyphToEleChar looks a glyph up by code, makes a strike per usable
 * stroke, centres and scales the result and wraps it through stdCharToEleChar.
 * strokeNodesToStdChar instead sorts a flat node list into strikes by the group bits of its nodes
 * and returns the character unwrapped. In both, a strike needs its members before its guide lines
 * or its entry and exit can be found, because these are points on the members.
 */
#include "lettering/glyphchars.h"

#include <cstdint>

#include "elements/dudgl.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/prepare/shapepipe.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"
#include "lettering/characters.h"
#include "lettering/fontlib.h"
#include "library/glyph.h"
#include "stitches/manual.h"
#include "stitches/strike.h"

namespace
{
// The points of the path as knots of a new element: closed or open as asked; null without points.
CElement* elementOfPath(const Path* path, bool closed)
{
    if (path == nullptr || path->points == nullptr || path->count <= 0)
        return nullptr;
    CPointD* knots = new CPointD[path->count];
    for (int i = 0; i < path->count; i++)
        knots[i].Set(path->points[i].x, path->points[i].y);
    if (closed)
        return new CPlygon(knots, path->count);
    return new CPly(knots, path->count);
}

// The piece of a glyph path: shapes flattened first; closed in outline mode, and in strokes mode
// when the path type is a closed one.
CElement* pieceOfPath(const Path* path, int strokes)
{
    if (path == nullptr)
        return nullptr;
    // Closedness is read from the original path's type, before flattening replaces the path.
    const bool closed = !strokes || pathTypeIsClosed(path->type);
    if (!pathTypeIsShape(path->type))
        return elementOfPath(path, closed);
    Path* flat = pathFlatten(path);
    CElement* piece = elementOfPath(flat, closed);
    // The flattened copy can go at once, because the piece was built from its own knot array.
    pathFree(flat);
    return piece;
}

CPointD pointOf(const PathPoint& p)
{
    return CPointD(p.x, p.y);
}

// The strike of one glyph stroke, or null when no path gives a piece.
CStrike* strikeOfStroke(const GlyphStroke* stroke, int strokes)
{
    CStrike* strike = new CStrike;
    const int paths = glyphStrokePointCount(stroke);
    for (int i = 0; i < paths; i++) {
        const PathNode* node = glyphStrokePointAt(stroke, i);
        if (CElement* piece = pieceOfPath(node != nullptr ? node->path : nullptr, strokes))
            strike->AddMember(piece);
    }
    if (strike->GetMemberCount() == 0) {
        delete strike;
        return nullptr;
    }
    if (strokes) {
        // Stored guide paths take precedence: once the stroke has one, no guide lines are
        // computed, even if the loop below skips them all.
        if (glyphStrokeGuideCount(stroke) == 0) {
            strike->ComputeGuideLines();
        } else {
            // Guide paths hold point pairs; an odd last point has no partner.
            for (int i = 0; const PathNode* node = glyphStrokeGuideAt(stroke, nullptr, i); i++) {
                const Path* path = node->path;
                if (node->state < 0 || path == nullptr || path->type != kGuidePathType ||
                    path->points == nullptr)
                    continue;
                for (int k = 0; k + 1 < path->count; k += 2)
                    strikeAddGuideLine(strike, pointOf(path->points[k]), pointOf(path->points[k + 1]));
            }
        }
    }
    PathPoint start{}, end{};
    glyphStrokeGetEnds(stroke, &start, &end);
    strikeSetEntryExit(strike, pointOf(start), pointOf(end));
    return strike;
}

} // namespace

CEleChar* fontGlyphToEleChar(int code, int strokes, float baselineShift, float xScale, float yScale)
{
    Glyph* source = fontGetGlyph(code);
    if (source == nullptr)
        return nullptr;
    CStdChar* glyph = new CStdChar;
    // The lookup above uses the full code, while the character keeps its low byte: 0x141 is stored
    // as 0x41.
    glyph->m_nCharCode = static_cast<BYTE>(code);
    const int count = glyphStrokeCount(source);
    for (int i = 0; i < count; i++) {
        const GlyphStroke* stroke = glyphStrokeAt(source, i);
        if (stroke == nullptr)
            break;
        if (glyphStrokePointCount(stroke) == 0)
            continue;
        if (CStrike* strike = strikeOfStroke(stroke, strokes))
            glyph->AddMember(strike);
    }
    // The strikes hold copies of the points, so the source glyph is no longer needed.
    glyphFree(source);
    CRectD* box = glyph->GetMemberCount() > 0 ? glyph->ComputeBoundingBox() : nullptr;
    if (box == nullptr) {
        delete glyph;
        return nullptr;
    }
    // Centred on x = 0 with the baseline on y = 0, in millimetres, and the font's downward y
    // turned upward.
    CDudGl gl;
    // The shift comes from the box before any scaling, so the order of these calls matters. A box
    // with left 10 and width 40 is moved by -30.
    gl.MirrorY();
    gl.Scale(xScale, yScale);
    gl.TranslateXY(-(box->left + box->Width() / 2.0), baselineShift);
    glyph->ApplyGl(&gl, nullptr);
    return stdCharToEleChar(glyph);
}

void strikeAddGuideLine(CStrike* strike, CPointD p, CPointD q)
{
    // The rails are the first and last members, which are the same element in a strike with one
    // member. Without members nothing is added.
    CElement* rail1 = strike != nullptr ? strike->GetFirstMember() : nullptr;
    CElement* rail2 = strike != nullptr ? strike->GetLastMember() : nullptr;
    if (rail1 == nullptr || rail2 == nullptr)
        return;
    double t1 = 0.0, t2 = 0.0;
    const CPointD a = rail1->ProjectPoint(p, 0.0, &t1);
    const CPointD b = rail2->ProjectPoint(q, 0.0, &t2);
    CGuideLine* line = new CGuideLine(a, b);
    // The parameters keep the places of the two ends along their rails, next to the projected
    // points themselves.
    line->m_dFirstParam = t1;
    line->m_dSecondParam = t2;
    CDudList* lines = strike->GetGuideLines();
    if (lines == nullptr) {
        lines = new CDudList;
        strike->SetGuideLines(lines);
    }
    lines->AddTail(line);
}

namespace
{
// The member nearest the point with its nearest point and parameter; null when no member has
// knots. A member within 0.005 ends the search.
CElement* nearestMember(CStrike* strike, CPointD p, CPointD* at, double* param)
{
    CDudList* members = strike->GetMemberList();
    CElement* best = nullptr;
    double bestDistance = 9999.0;
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
        CElement* member = static_cast<CElement*>(members->GetNext(pos));
        // The distance starts at -1, so a member that reports none is passed over. On a tie the
        // earlier member stays, and one at 9999 or farther is not taken.
        double t = 0.0, d = -1.0;
        const CPointD q = member->NearestPoint(p, &t, &d);
        if (d < 0.0 || d >= bestDistance)
            continue;
        best = member;
        bestDistance = d;
        *at = q;
        *param = t;
        if (d < 0.005)
            break;
    }
    return best;
}
} // namespace

void strikeSetEntryExit(CStrike* strike, CPointD start, CPointD end)
{
    if (strike == nullptr)
        return;
    CPointD a, b;
    double ta = 0.0, tb = 0.0;
    CElement* first = nearestMember(strike, start, &a, &ta);
    CElement* last = nearestMember(strike, end, &b, &tb);
    // Without a nearest member the old guide is cleared, and FontPieceEnds then falls back on the
    // first outline's end points.
    if (first == nullptr || last == nullptr) {
        strike->SetStrokeGuide(nullptr);
        return;
    }
    CGuideLine* guide = new CGuideLine(a, b);
    // Attach order matters: FontPieceEnds reads the first source at the first parameter and the
    // last source at the second. Both may be the same member, which is then attached twice.
    guide->AttachObject(first);
    guide->AttachObject(last);
    guide->m_dFirstParam = ta;
    guide->m_dSecondParam = tb;
    strike->SetStrokeGuide(guide);
}

CEleChar* stdCharToEleChar(CStdChar* glyph)
{
    // The glyph must not be null, so a null answer from strokeNodesToStdChar has to be caught
    // before this call. The box comes first, and the character's outline, entry and exit are
    // worked out once it holds the glyph.
    glyph->ComputeBoundingBox();
    glyph->BuildBoxOutline();
    CEleChar* ch = new CEleChar;
    ch->SetStdChar(glyph);
    ch->SetColor(0);
    ch->RebuildOutline();
    ch->UpdateEntryExit();
    return ch;
}

CStdChar* strokeNodesToStdChar(ItemList* nodes, int code, int strokes)
{
    if (nodes == nullptr)
        return nullptr;
    CStdChar* glyph = new CStdChar;
    glyph->m_nCharCode = static_cast<BYTE>(code);
    CStrike* strike = nullptr;
    PathNode* rail1 = nullptr;
    PathNode* rail2 = nullptr;
    // Finishes the current stroke into the glyph; false when its rails give no guide lines. The
    // rails of the last stroke are built only when it noted one.
    auto finish = [&](bool last) {
        // The shared variables are cleared before any exit, so a strike deleted or handed over
        // here cannot be deleted again by the cleanup at the end.
        CStrike* done = strike;
        strike = nullptr;
        PathNode* first = rail1;
        PathNode* second = rail2;
        rail1 = rail2 = nullptr;
        if (done == nullptr)
            return true;
        if (strokes && (!last || first != nullptr)) {
            done->BuildFromOutlines(first, second);
            CDudList* lines = done->GetGuideLines();
            if (lines == nullptr || lines->GetCount() == 0) {
                delete done;
                return false;
            }
        }
        // A stroke without pieces has nothing to stitch.
        if (done->GetMemberCount() == 0) {
            delete done;
            return true;
        }
        done->MakeStrokeGuide();
        glyph->AddMember(done);
        return true;
    };

    bool failed = false;
    const int live = nodeListCountLive(nodes);
    for (int i = 0; i < live && !failed; i++) {
        PathNode* node = nodeListNthLive(nodes, i);
        const uint32_t group = node->reserved[1];
        // A run start on node 0 opens the run being read; on a later node it begins the next run,
        // which is left alone.
        if (i > 0 && (group & kGroupRunStart) != 0)
            break;
        // The start bit is handled before the number test, so a node with number 0 can still close
        // one stroke and open another. On the first node there is no stroke to finish, and finish
        // answers true.
        if ((group & kGroupObjectStart) != 0) {
            failed = !finish(false);
            if (failed)
                break;
            strike = new CStrike;
        }
        if ((group & kGroupNumberMask) == 0)
            continue;
        // A numbered node with no object start before it opens a stroke by itself.
        if (strike == nullptr)
            strike = new CStrike;
        if (!strokes) {
            if (CElement* outline = elementOfPath(node->path, true))
                strike->AddMember(outline);
        } else if (rail1 == nullptr) {
            rail1 = node;
        } else {
            // Each further node replaces the second rail, so nodes A, B, C give the rails A and C.
            rail2 = node;
        }
    }
    // No start bit follows the last stroke, so it is finished here.
    if (!failed)
        failed = !finish(true);
    // One stroke without guide lines discards the whole character, including strokes that were
    // already finished.
    if (failed || glyph->GetMemberCount() == 0) {
        delete strike;
        delete glyph;
        return nullptr;
    }
    // Joining the strokes waits until all of them are in the glyph.
    glyph->ConnectStrokes();
    return glyph;
}
