/*
 * Converts stitch documents, and single elements or stitch objects, into the engine's records,
 * with lengths in tenths of a millimetre and y measured down from a conversion height. For a
 * document, the lists are first flattened (letterings and splittable fills give way to temporary
 * pieces), then each entry becomes a path node or an engine object, then the two are linked, and
 * last the temporaries are unhooked and deleted. The conversion height and the lettering callbacks
 * are shared by all functions here, so the height must be set before any point is converted and
 * conversions must run one at a time. Calls for a single object set the height only for their own
 * duration, while the document conversion leaves it set.
 */
#include "stitches/zuvotodud.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/rectedge.h"
#include "files/convrecord.h"
#include "platform/debuglog.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stiparams.h"
#include "stitches/stitchhost.h"

namespace
{
// Every y written is this value minus ten times the y in millimetres: with 1000 here, a point at y
// = 30 mm lands at 700.
int32_t convHeight = 0; // tenths of a millimetre
// While these are null, letterings stay whole and their underlay mode counts as 0.
ConvLetteringSide letteringSide = {nullptr, nullptr};

// Identifies each place of the module that writes the untranslated-object trace.
enum TracePlace {
    // The number is printed in the trace, so a new place belongs at the end, where it leaves the
    // numbers of the others alone.
    TRACE_ELEMENT = 1,
    TRACE_COLOUR,
    TRACE_COMPOUND,
    TRACE_FILL,
    TRACE_FAMILY,
    TRACE_LINKS,
};

// Writes a debug line and nothing else; each caller then goes on with its own fallback, such as
// colour 0, a null path or a part without a kind.
void trace(int place)
{
    _debug_mprintf3("qvd: %s (%d) , ZuvoToDud error, maybe some obj or sti hasn't been translated.\n",
                    "ZuvoToDud", place);
}

// Sets the conversion height from a height in millimetres for one call; the previous height
// comes back when the scope ends.
struct HeightScope {
    int32_t saved;
    // The old height is saved in the initialiser, before the body overwrites it, so scopes may
    // nest and every return path of the caller restores the right value.
    explicit HeightScope(double height) : saved(convHeight) { convHeight = edgeToInt(height * 10 + 0.5); }
    ~HeightScope() { convHeight = saved; }
};

// Scales by ten and mirrors y: with a height of 1000, the point (2, 3) becomes (20, 970). The kind
// byte holds a curve form code for outlines and the low attribute byte for stitches.
PathPoint enginePoint(CPointD p, uint8_t kind)
{
    PathPoint e;
    e.x = (float)(p.x * 10);
    e.y = (float)(convHeight - p.y * 10);
    e.kind = kind;
    e.flags = 0;
    return e;
}

// Engine colours run from 0 to 255. A larger value is traced and becomes 0; since the value is
// unsigned, a -1 stored as a colour ends up here too.
int16_t colourOf(CElement* e)
{
    UINT c = e->GetColor();
    if (c <= 255)
        return (int16_t)c;
    trace(TRACE_COLOUR);
    return 0;
}

// An object of a derived class does not match. That makes the class tests in convElementToPath
// exclude each other, so their order is free.
bool isExactly(CElement* e, CRuntimeClass* c)
{
    return e->GetRuntimeClass() == c;
}

// The curve form code of a point-list element's points.
uint8_t curveForm(CElement* e)
{
    // Gives 0 for an element that is no curve, 2 for a curve with the through-knots bit and 1 for
    // any other curve.
    CCurve* curve = DYNAMIC_DOWNCAST(CCurve, e);
    if (curve != NULL)
        return (curve->GetKind() & ELEKIND_THROUGH_KNOTS) != 0 ? 2 : 1;
    return 0;
}

// Copies the knots into a new path, all with the same kind byte. The result is null for no knots
// or when no path could be made, so callers must test it.
Path* pathOfKnots(const CPointD* knots, int n, int type, int16_t colour, uint8_t kind)
{
    if (knots == NULL || n <= 0)
        return NULL;
    Path* path = pathNewWithCount(n, type, colour);
    if (path == NULL)
        return NULL;
    for (int i = 0; i < n; i++)
        path->points[i] = enginePoint(knots[i], kind);
    return path;
}

// The qualified call takes the knot count of CPly itself, even if the element's class overrides
// it.
Path* plyPath(CPly* ply, int type, int16_t colour)
{
    return pathOfKnots(ply->GetKnotArray(), ply->CPly::GetKnotCount(), type, colour, curveForm(ply));
}

// The pieces' knots joined, each joint once; pieces without knots count for nothing. A closed
// compound starts with the last knot of its last piece.
Path* compoundPath(CCompound* compound, bool closed, int16_t colour)
{
    CDudList* pieces = compound->GetMemberList();
    if (pieces == NULL)
        return NULL;
    std::vector<CPly*> plies;
    for (POSITION pos = pieces->GetHeadPosition(); pos != NULL;) {
        CObject* plyEntry = pieces->GetNext(pos);
        CPly* ply = DYNAMIC_DOWNCAST(CPly, plyEntry);
        // One piece that is not a point list gives up the whole compound, because a path with a
        // gap would join knots that do not meet.
        if (ply == NULL) {
            trace(TRACE_COMPOUND);
            return NULL;
        }
        if (ply->CPly::GetKnotCount() > 0 && ply->GetKnotArray() != NULL)
            plies.push_back(ply);
    }
    if (plies.empty())
        return NULL;
    // Counts each joint once. Open pieces of 4 and 3 knots give 1 + 3 + 2 = 6 points; the same
    // pieces closed give 3 + 2 = 5, as the end also meets the start.
    int n = closed ? 0 : 1;
    for (CPly* p : plies)
        n += p->CPly::GetKnotCount() - 1;
    // Only a closed compound can get here with 0, when each of its pieces has a single knot.
    if (n <= 0)
        return NULL;
    Path* path = pathNewWithCount(n, closed ? 1008 : 1007, colour);
    if (path == NULL)
        return NULL;
    int k = 0;
    if (closed) {
        CPly* last = plies.back();
        // This point carries the curve form of the last piece, since it is that piece's knot.
        path->points[k++] =
            enginePoint(last->GetKnotArray()[last->CPly::GetKnotCount() - 1], curveForm(last));
    }
    for (size_t m = 0; m < plies.size(); m++) {
        CPly* p = plies[m];
        int count = p->CPly::GetKnotCount();
        // Pieces are taken to meet end to end; their knots are not compared. An open compound
        // drops the last knot of each piece but the final one, so a joint takes the form of the
        // piece that follows. A closed one drops each first knot, so a joint takes the form of the
        // piece before.
        int from = closed ? 1 : 0;
        int to = (closed || m + 1 == plies.size()) ? count : count - 1;
        // The test against n keeps a closed path from repeating its start. With pieces of 4 and 3
        // knots, the start and three knots fill 4 of 5 places, the last piece adds one more, and
        // its final knot, already written first, is left out.
        for (int i = from; i < to && k < n; i++)
            path->points[k++] = enginePoint(p->GetKnotArray()[i], curveForm(p));
    }
    return path;
}

// An element without a box gives a rectangle of zeros, not an error.
EngRect engineRect(CElement* e)
{
    EngRect r;
    r.left = r.top = r.right = r.bottom = 0;
    // A freshly computed box is preferred; the stored one serves only when none can be computed.
    CRectD* box = e->ComputeBoundingBox();
    if (box == NULL)
        box = e->GetBoundingBox();
    if (box == NULL)
        return r;
    r.left = edgeToInt(box->left * 10);
    // Mirroring swaps the order of the edges: at height 1000, a top of 50 mm and a bottom of 20 mm
    // give 500 and 800, so the top becomes the smaller number.
    r.top = edgeToInt(convHeight - box->top * 10);
    r.right = edgeToInt(box->right * 10);
    r.bottom = edgeToInt(convHeight - box->bottom * 10);
    return r;
}

// Cuts one half out of an object's points: the leading underlay run, or everything after it. Null
// means this half is empty, which convStitchPart takes as no path from this source.
Path* stitchRun(CStitch* s, bool underlay)
{
    int n = s->CPly::GetKnotCount();
    const CPointD* knots = s->GetKnotArray();
    if (n <= 0 || knots == NULL)
        return NULL;
    // The leading run of underlay points stops before the last point: a stitch object made of
    // underlay alone still sews its last point in the primary part.
    int lead = 0;
    // Only the unbroken run from the start counts, so a point flagged as underlay further on stays
    // in the primary part. With 10 points and the first 4 flagged, the underlay gets 0 to 3 and
    // the primary 4 to 9; with 5 points all flagged, the split is 4 and 1.
    while (lead < n - 1 && (s->GetAttribute(lead) & STI_ATTR_UNDERLAY) != 0)
        lead++;
    int from = underlay ? 0 : lead;
    int to = underlay ? lead : n;
    if (to <= from)
        return NULL;
    Path* path = pathNewWithCount(to - from, 1004, colourOf(s));
    if (path == NULL)
        return NULL;
    // The attribute is cut to its low byte, as the point's kind has room for no more.
    for (int i = from; i < to; i++)
        path->points[i - from] = enginePoint(knots[i], (uint8_t)(s->GetAttribute(i) & 0xFF));
    return path;
}

// Any mode other than 1 or 2 gives 0, which the callers store as the part's kind.
int underlayKind(int mode)
{
    return mode == 1 ? ENG_KIND_FILL_UNDERLAY_1 : (mode == 2 ? ENG_KIND_FILL_UNDERLAY_2 : 0);
}

// The kinds and parameters of the fill types beyond the common angle, stitch length and spacing.
void convFillKind(ObjectPart* part, StitchParams& p, CStitch* s, bool underlay)
{
    // Type code and class must both match. When the class does not, the case breaks out of the
    // switch, falls through to the Melco test below and, failing that too, is traced.
    switch (s->GetType()) {
    case STI_FILL_FILL:
        if (CStitch_Fill_Fill* t = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, s)) {
            if (!underlay) {
                part->type = ENG_KIND_FILL;
                p.extraOption1 = t->ShortStitchOption ? 1 : 0;
                // Two measures share this field: a percentage is divided by 100, while a distance
                // is stored as an engine length with its sign turned.
                p.compensation = (float)(t->AdjustIsPercent ? t->AdjustPercent / 100
                                                            : -stiEngineLength(t->AdjustDistance));
                p.extraValue3 = (float)(t->ExtraPercent / 100);
                p.staggerCount = (int16_t)t->Divisions;
                p.extraLength2 = (float)stiEngineLength(t->AuxLength);
            } else {
                part->type = underlayKind(t->UnderlayMode);
                // The caller has already stored the fill's own stitch length and spacing; for the
                // underlay part they are replaced here by the underlay's.
                p.stitchLength = (float)stiEngineLength(t->UnderlayStitchLength);
                p.spacing = (float)stiEngineLength(t->UnderlaySpacing);
                p.extraValue1 = (float)t->UnderlayPercent;
                // Mode 2 takes the one percentage in both value fields, mode 1 only in the first.
                if (t->UnderlayMode == 2)
                    p.extraValue2 = (float)t->UnderlayPercent;
            }
            return;
        }
        break;
    case STI_FILL_FILLBLEEDS:
        if (CStitch_Fill_FillBleeds* b = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, s)) {
            // Directions -1, 0 and 1 pick three consecutive kinds: -1 the base kind, 0 the next, 1
            // the one after. Any other direction leaves the kind as partNew set it, without a
            // trace.
            if (b->BleedDirection >= -1 && b->BleedDirection <= 1)
                part->type = ENG_KIND_FILL_BLEEDS + 1 + b->BleedDirection;
            return;
        }
        break;
    case STI_FILL_COLUMN:
        if (CStitch_Fill_Column* c = DYNAMIC_DOWNCAST(CStitch_Fill_Column, s)) {
            // The short stitch option is part of the kind here, not a parameter as in the plain
            // fill.
            if (!underlay)
                part->type = c->ShortStitchOption ? ENG_KIND_COLUMN_SHORT : ENG_KIND_COLUMN;
            else
                part->type = underlayKind(c->UnderlayMode);
            return;
        }
        break;
    case STI_FILL_COLUMNBLEEDS:
        if (CStitch_Fill_ColumnBleeds* b = DYNAMIC_DOWNCAST(CStitch_Fill_ColumnBleeds, s)) {
            if (b->BleedDirection >= -1 && b->BleedDirection <= 1)
                part->type = ENG_KIND_COLUMN_BLEEDS + 1 + b->BleedDirection;
            return;
        }
        break;
    case STI_FILL_PATTERNFILL:
        if (CStitch_Fill_PatternFill* f = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, s)) {
            if (!underlay) {
                p.extraOption1 = f->ShortStitchOption ? 1 : 0;
                part->type = ENG_KIND_FILL;
            } else {
                part->type = underlayKind(f->UnderlayMode);
            }
            return;
        }
        break;
    }
    // This fill is recognised by its class alone, so it has no case in the switch. Its kind and
    // parameters are the same for the underlay and the primary part.
    if (CStitch_Fill_Melco* m = DYNAMIC_DOWNCAST(CStitch_Fill_Melco, s)) {
        part->type = ENG_KIND_MELCO;
        // Tenths of a degree, so 45 becomes 450, and not mirrored like the angle in the common
        // parameters. The limits are tested before the cast because converting a double beyond the
        // int32 range is undefined.
        double angle = (double)m->Angle * 10;
        p.extraOption1 =
            angle >= 2147483647.0 ? 2147483647 : (angle <= -2147483648.0 ? INT32_MIN : (int32_t)angle);
        p.mode = (int32_t)m->RailPattern;
        p.extraOption2 = m->RailDivisions;
        p.extraOption3 = m->RailFlags;
        return;
    }
    trace(TRACE_FILL);
}

// Kinds 1 to 8 map to eight consecutive engine kinds, so 3 gives the base plus 2; anything else
// gives 0.
int radialUnderlayKind(int kind)
{
    return kind >= 1 && kind <= 8 ? ENG_KIND_RADIAL_UNDERLAY + kind - 1 : 0;
}

// The kinds and parameters of the radial types. False for a type without a radial class.
bool convRadialKind(ObjectPart* part, StitchParams& p, CStitch* s, bool underlay)
{
    // For the types with an underlay, the underlay part gets only its kind and returns before the
    // parameters are set. The bleed types ignore the underlay flag and give both parts the same
    // kind.
    if (CStitch_Radial_Line* line = DYNAMIC_DOWNCAST(CStitch_Radial_Line, s)) {
        if (underlay) {
            part->type = radialUnderlayKind(line->UnderlayKind);
            return true;
        }
        part->type = ENG_KIND_RADIAL_LINE;
        // Two switches packed as bits: clamp adds 1 and hold adds 2, so both together give 3. The
        // two-line type below uses only the hold bit.
        p.mode = (line->SpacingClamp ? 1 : 0) + (line->Hold ? 2 : 0);
        p.extraLength1 = (float)stiEngineLength(line->Width);
        p.extraValue4 = (float)(line->Ratio / 100.0);
        p.extraOption2 = line->ResampleVariant ? 1 : 0;
        p.extraOption3 = line->Flag1 ? 1 : 0;
        return true;
    }
    if (CStitch_Radial_2Lines* two = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, s)) {
        if (underlay) {
            part->type = radialUnderlayKind(two->UnderlayKind);
            return true;
        }
        p.mode = two->Hold ? 2 : 0;
        part->type = two->FreeLength ? ENG_KIND_RADIAL_2LINES_FREE : ENG_KIND_RADIAL_2LINES;
        return true;
    }
    if (CStitch_Radial_BleedsFill* fill = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsFill, s)) {
        // True is returned even for a direction out of range: the class was recognised, so the
        // caller must not trace it as an unknown type.
        if (fill->BleedDirection >= -1 && fill->BleedDirection <= 1)
            part->type = ENG_KIND_RADIAL_BLEEDS_FILL + 1 + fill->BleedDirection;
        return true;
    }
    if (CStitch_Radial_BleedsSatin* satin = DYNAMIC_DOWNCAST(CStitch_Radial_BleedsSatin, s)) {
        if (satin->BleedDirection >= -1 && satin->BleedDirection <= 1)
            part->type = ENG_KIND_RADIAL_BLEEDS_SATIN + 1 + satin->BleedDirection;
        return true;
    }
    if (CStitch_Radial_PatternFill* pattern = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, s)) {
        part->type = underlay ? radialUnderlayKind(pattern->UnderlayKind) : ENG_KIND_RADIAL_PATTERN;
        return true;
    }
    return false;
}

// A lettering stitch object converted whole: only its underlay part has a kind, by the underlay of
// the types that have one.
void convFontKind(ObjectPart* part, CStitch* s, bool underlay)
{
    bool radial = false;
    // The callback gives the underlay mode and says through radial which numbering it follows: the
    // eight radial kinds or the two fill modes.
    int mode = letteringSide.underlay != NULL ? letteringSide.underlay(s, &radial) : 0;
    if (radial) {
        if (underlay && s->GetType() == STI_FONT_RADIAL)
            part->type = radialUnderlayKind(mode);
        return;
    }
    switch (s->GetType()) {
    case STI_FONT_FILL:
    case STI_FONT_COLUMN:
    case STI_FONT_FILL_PATTERN:
        if (underlay)
            part->type = underlayKind(mode);
        return;
    // These types are known but have no underlay kind, so they leave quietly and do not reach the
    // trace.
    case STI_FONT_MOTIF_LINE:
    case STI_FONT_FILLBLEEDS:
    case STI_FONT_COLUMNBLEEDS:
    case STI_FONT_LINE:
    case STI_FONT_MOTIF_FILL:
    case STI_FONT_GRADUAL_FILL:
        return;
    }
    trace(TRACE_FAMILY);
}

// The gradual fill as the engine's gradual kind: the fill's values, its larger spacing as the second
// spacing and its direction as the engine numbers the middle line.
void convGradualKind(ObjectPart* part, StitchParams& p, CStitch_Special_Gradual* g)
{
    part->type = ENG_KIND_GRADUAL;
    // Mirroring y turns the sense of rotation round, so 30 degrees becomes 330. An angle of 0
    // gives 360, which is why the result is normalised afterwards.
    double angle = 360.0 - g->Angle;
    geomNormalizeDegrees(&angle);
    p.angle = (float)angle;
    p.stitchLength = (float)stiEngineLength(g->StitchLength);
    p.spacing = (float)stiEngineLength(g->Spacing);
    // The engine's second spacing travels in a general value field, which the radial line type
    // uses for its ratio instead.
    p.extraValue4 = (float)stiEngineLength(g->MaxSpacing);
    p.mode = g->MidLineMode();
    p.extraOption1 = g->ShortStitchOption ? 1 : 0;
    p.compensation =
        (float)(g->AdjustIsPercent ? g->AdjustPercent / 100 : -stiEngineLength(g->AdjustDistance));
    p.extraValue3 = (float)(g->ExtraPercent / 100.0);
    p.staggerCount = (int16_t)g->Divisions;
    p.extraLength2 = (float)stiEngineLength(g->AuxLength);
}

// The types whose family code is not their class's, before or after they are stored (the motif
// fill, the motif line and the gradual fill), and the frame move: their kinds by class and type,
// whichever family they carry. False for any other object.
bool convClassKind(ObjectPart* part, StitchParams& p, CStitch* s)
{
    CStitch_Fill_Motif* motif = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, s);
    if (motif != NULL && s->GetType() == STI_FILL_MOTIF) {
        // Arrangements count from 1 and repeat after four: 1 to 4 give 0 to 3, and 6 gives 1
        // again.
        p.extraOption1 = (motif->MotifArrangement - 1) % 4;
        part->type = ENG_KIND_MOTIF_FILL;
        return true;
    }
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Motif)) && s->GetType() == STI_LINE_MOTIF) {
        part->type = ENG_KIND_MOTIF_LINE;
        return true;
    }
    CStitch_Special_Gradual* gradual = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, s);
    if (gradual != NULL && s->GetType() == STI_SPECIAL_GRADUAL) {
        convGradualKind(part, p, gradual);
        return true;
    }
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Special_FrmMv)) && s->GetType() == STI_SPECIAL_FRAMEMOVE) {
        part->type = ENG_KIND_FRAME_MOVE;
        return true;
    }
    return false;
}

// Fills in the kind and parameters for one half of the object. An unknown type is only traced: its
// part keeps the kind partNew gave it, and convStitchPart still adds its stitches.
void convPartKind(ObjectPart* part, CStitch* s, bool underlay)
{
    StitchParams& p = part->params;
    // Must come before the switch on the family: these objects may carry another family's code and
    // would be given the wrong kind or be traced there.
    if (convClassKind(part, p, s))
        return;
    switch (s->GetFamily()) {
    case STI_FAMILY_MANUAL: {
        CStitch_Manual* manual = DYNAMIC_DOWNCAST(CStitch_Manual, s);
        if (manual != NULL) {
            double length = stiEngineLength(manual->GetManualLength());
            // A length outside 5 to 127 is not written, so the part keeps the stitch length
            // partNew gave it.
            if (length >= 5 && length <= 127)
                p.stitchLength = (float)length;
        }
        if (s->GetType() == STI_MANUAL_NORMAL)
            part->type = ENG_KIND_MANUAL;
        else if (s->GetType() == STI_MANUAL_JUMP)
            part->type = ENG_KIND_MANUAL_JUMP;
        else
            trace(TRACE_FAMILY);
        return;
    }
    case STI_FAMILY_FILL: {
        CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, s);
        if (fill == NULL) {
            trace(TRACE_FILL);
            return;
        }
        // The angle, stitch length and spacing common to all fills are set before convFillKind
        // runs, because its underlay branch overwrites two of them.
        double angle = 360.0 - fill->Angle;
        geomNormalizeDegrees(&angle);
        p.angle = (float)angle;
        p.stitchLength = (float)stiEngineLength(fill->StitchLength);
        p.spacing = (float)stiEngineLength(fill->Spacing);
        convFillKind(part, p, s, underlay);
        return;
    }
    case STI_FAMILY_RADIAL:
        if (convRadialKind(part, p, s, underlay))
            return;
        break;
    case STI_FAMILY_LINE:
        switch (s->GetType()) {
        case STI_LINE_WALK:
            part->type = ENG_KIND_WALK;
            return;
        case STI_LINE_DOUBLE:
            part->type = ENG_KIND_DOUBLE;
            return;
        case STI_LINE_BEAN:
            part->type = ENG_KIND_BEAN;
            return;
        case STI_LINE_ETYPE:
            part->type = ENG_KIND_ETYPE;
            return;
        }
        break;
    case STI_FAMILY_FONT:
        convFontKind(part, s, underlay);
        return;
    case STI_FAMILY_SPECIAL:
        switch (s->GetType()) {
        case STI_SPECIAL_CONTOUR:
            // Modes 1 and 2 are the image kinds of contour; every other mode is a plain contour.
            // An object with this type code but another class breaks out to the trace.
            if (CStitch_Special_Contour* contour = DYNAMIC_DOWNCAST(CStitch_Special_Contour, s)) {
                part->type =
                    contour->Mode == 1 || contour->Mode == 2 ? ENG_KIND_CONTOUR_IMAGE : ENG_KIND_CONTOUR;
                return;
            }
            break;
        case STI_SPECIAL_CROSS:
            part->type = ENG_KIND_CROSS;
            return;
        case STI_SPECIAL_MULTIPATTERN:
            part->type = ENG_KIND_MULTIPATTERN;
            return;
        case STI_SPECIAL_PARALLEL:
            part->type = ENG_KIND_PARALLEL;
            return;
        // A known type without an engine kind: it returns here so that it is not traced.
        case STI_SPECIAL_OVERLAP:
            return;
        }
        break;
    }
    // Reached by each break above: a type code its family does not know, or one whose class does
    // not fit.
    trace(TRACE_FAMILY);
}

// One part: its kind and parameters, colour, rectangle and one stitch path per member (or for
// the object itself); null when no path could be made.
ObjectPart* convStitchPart(CStitch* s, bool underlay)
{
    ObjectPart* part = partNew();
    if (part == NULL)
        return NULL;
    // Kind, colour and rectangle come from the object itself even when the stitches come from its
    // members.
    convPartKind(part, s, underlay);
    part->colour = colourOf(s);
    part->rect = engineRect(s);
    part->paths = pathListNew(NULL);
    if (part->paths == NULL) {
        partFree(part);
        return NULL;
    }
    CDudList* members = s->GetMemberList();
    std::vector<CStitch*> sources;
    // An empty member list counts as none, so the object's own points are used.
    if (members != NULL && !members->IsEmpty()) {
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = members->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                sources.push_back(m);
        }
    } else {
        sources.push_back(s);
    }
    for (CStitch* source : sources) {
        // A member without points in this half gives null and is passed over. With three members
        // of which one has underlay, the underlay part holds one path and the primary up to three.
        Path* path = stitchRun(source, underlay);
        // A path the list did not take still belongs to this function and must be freed here.
        if (path != NULL && !pathListAppend(part->paths, path))
            pathFree(path);
    }
    // A part without stitches is dropped, so a null part on the object means that it has no such
    // half.
    if (listCountAll(part->paths) == 0) {
        partFree(part);
        return NULL;
    }
    return part;
}

// The parts come from the members when there are any (a fill with parts that is not split is
// converted whole that way), else from the object's own points.
void convStitchParts(EngObject* o, CStitch* s)
{
    // A motif fill's or motif line's runs are its stitches as they are: one primary part.
    if (s->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Motif)) || s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Motif))) {
        o->primary = convStitchPart(s, false);
        return;
    }
    CDudList* members = s->GetMemberList();
    if (members != NULL && !members->IsEmpty()) {
        // The underlay flags sit in the members' points, so the underlay part is asked for without
        // a test; it comes back null if no member starts with underlay.
        o->secondary = convStitchPart(s, true);
        o->primary = convStitchPart(s, false);
        return;
    }
    // Without points or attributes, both parts stay as objNew left them.
    if (s->CPly::GetKnotCount() <= 0 || s->GetKnotArray() == NULL || s->GetAttributes() == NULL)
        return;
    // Testing the first point is enough, since stitchRun counts underlay only from the start: if
    // point 0 is not flagged, the underlay run is empty.
    if ((s->GetAttribute(0) & STI_ATTR_UNDERLAY) != 0)
        o->secondary = convStitchPart(s, true);
    o->primary = convStitchPart(s, false);
}

PathNode* pointNode(CPointD p, int type, int16_t colour)
{
    PathPoint e = enginePoint(p, 0);
    return nodeNewFromPoints(&e, 1, type, colour);
}

void convStitchExtras(EngObject* o, CStitch* s)
{
    // Manual objects are marked as owning their outlines. For the others, convListsToDesign later
    // creates the list that refers to the document's nodes.
    o->ownsOutlines = s->IsKindOf(RUNTIME_CLASS(CStitch_Manual)) ? 1 : 0;
    o->outlines = NULL;
    o->extraObjects = NULL;
    // The nodes go in as entry (1001), exit (1002) and then at most one node of type 1003, for
    // guide lines or corners. Without this list nothing more can be stored, so the function stops.
    o->refNodes = listNew(NULL);
    if (o->refNodes == NULL)
        return;
    PathNode* entry = pointNode(s->Entry().GetPoint(), 1001, colourOf(&s->Entry()));
    PathNode* exit = pointNode(s->Exit().GetPoint(), 1002, colourOf(&s->Exit()));
    // A node that could not be made is skipped, and one the list did not take is freed.
    for (PathNode* n : {entry, exit})
        if (n != NULL && !listAppend(o->refNodes, n))
            nodeFree(n);
    // A radial object's guide lines: the two ends of each, in list order.
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, s)) {
        CDudList* guides = radial->GetGuideLines();
        std::vector<PathPoint> ends;
        for (POSITION pos = guides != NULL ? guides->GetHeadPosition() : NULL; pos != NULL;) {
            CGuideLine* g = (CGuideLine*)guides->GetNext(pos);
            // Guide lines with fewer than two knots are left out whole, so the points always come
            // in pairs: three usable lines give six points.
            if (g == NULL || g->CPly::GetKnotCount() < 2)
                continue;
            ends.push_back(enginePoint(g->GetKnotArray()[0], 0));
            ends.push_back(enginePoint(g->GetKnotArray()[1], 0));
        }
        if (ends.empty())
            return;
        PathNode* node = nodeNewFromPoints(ends.data(), (int32_t)ends.size(), 1003, colourOf(s));
        if (node != NULL && !listAppend(o->refNodes, node))
            nodeFree(node);
        return;
    }
    // The Melco fill's four corners, each on its rail.
    CStitch_Fill_Melco* melco = DYNAMIC_DOWNCAST(CStitch_Fill_Melco, s);
    // The rails are the elements attached to the stitch object: rail 0 is the head of that list
    // and rail 1 its tail.
    CDudList* rails = melco != NULL ? s->CElement::GetAttachedList() : NULL;
    if (rails == NULL || rails->IsEmpty())
        return;
    PathPoint corners[4];
    for (int i = 0; i < 4; i++) {
        CElement* rail = (CElement*)(melco->Corners[i].rail == 0 ? rails->GetHead() : rails->GetTail());
        // One corner with an unusable rail drops the whole node; the engine gets four corners or
        // none.
        if (melco->Corners[i].rail > 1 || rail == NULL)
            return;
        corners[i] = enginePoint(rail->PointAtParam(melco->Corners[i].param), 0);
    }
    PathNode* node = nodeNewFromPoints(corners, 4, 1003, colourOf(s));
    if (node != NULL && !listAppend(o->refNodes, node))
        nodeFree(node);
}

// The flat lists of a document: its elements and stitch objects, with a fill with parts replaced
// by its parts and their outlines (temporaries deleted after the conversion).
struct FlatLists {
    // The first two vectors only refer to objects, while the last two list the temporaries that
    // convCleanUp deletes. A temporary stands in both kinds. Positions in elements and stitches
    // serve later as indexes for nodes and engine objects.
    std::vector<CElement*> elements;
    std::vector<CObject*> stitches;
    std::vector<CElement*> tempElements;
    std::vector<CStitch*> tempParts;
};

// A lettering broken apart: its outlines in its place among the flat elements, and the plain
// stitch objects of its lettering stitch object, remembered to take that object's place. Any
// other element, or a lettering that does not break apart, is a flat element as it is.
void convFlattenLettering(CElement* element, FlatLists& flat,
                          std::vector<std::pair<CObject*, std::vector<CStitch*>>>& replaced)
{
    CDudList *outlines = NULL, *parts = NULL;
    // Only a result of 1 together with an outline list counts as broken apart; otherwise the
    // lettering goes in whole.
    if (letteringSide.breakApart == NULL || letteringSide.breakApart(element, &outlines, &parts) != 1 ||
        outlines == NULL) {
        flat.elements.push_back(element);
        return;
    }
    for (POSITION p = outlines->GetHeadPosition(); p != NULL;) {
        CElement* e = (CElement*)outlines->GetNext(p);
        // Each outline is entered twice: once to be converted in the lettering's place and once to
        // be deleted afterwards.
        flat.elements.push_back(e);
        flat.tempElements.push_back(e);
    }
    // Only the list goes; its elements live on through flat until the clean-up.
    delete outlines;
    if (parts == NULL)
        return;
    std::vector<CStitch*> made;
    for (POSITION p = parts->GetHeadPosition(); p != NULL;) {
        CStitch* part = (CStitch*)parts->GetNext(p);
        made.push_back(part);
        flat.tempParts.push_back(part);
    }
    delete parts;
    // The first entry attached to the lettering is taken as its stitch object and becomes the key
    // convFlattenLists looks for. A callback that returns parts must therefore leave that entry in
    // place.
    replaced.emplace_back(element->CElement::GetAttachedList()->GetHead(), made);
}

void convFlattenLists(CDudList* elements, CDudList* stitches, FlatLists& flat)
{
    // The elements are walked first because this table must be complete before the stitch objects
    // are looked up in it.
    std::vector<std::pair<CObject*, std::vector<CStitch*>>> replaced;
    if (elements != NULL)
        for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)elements->GetNext(pos);
            // Without a stitch list there would be no place for a lettering's stitches, so
            // letterings then stay whole.
            if (stitches != NULL)
                convFlattenLettering(e, flat, replaced);
            else
                flat.elements.push_back(e);
        }
    if (stitches == NULL)
        return;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CObject* entry = stitches->GetNext(pos);
        auto letters = std::find_if(
            replaced.begin(), replaced.end(),
            [entry](const std::pair<CObject*, std::vector<CStitch*>>& r) { return r.first == entry; });
        if (letters != replaced.end()) {
            // The letters' stitch objects take the position of the one they replace, which keeps
            // the order of the list. If the lettering gave no parts, its stitch object simply
            // drops out.
            flat.stitches.insert(flat.stitches.end(), letters->second.begin(), letters->second.end());
            continue;
        }
        // Only a tatami fill splits into parts; any other object, or a fill whose parts do not
        // split, is converted as it is (its members walked).
        CStitch_Fill_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, entry);
        CDudList *outlines = NULL, *parts = NULL;
        // A split needs the element list too, since its outlines have to go among the flat
        // elements.
        if (elements == NULL || fill == NULL || fill->GetMemberGroup() == NULL ||
            fill->SplitParts(&outlines, &parts) != 1 || parts == NULL) {
            flat.stitches.push_back(entry);
            continue;
        }
        for (POSITION p = outlines->GetHeadPosition(); p != NULL;) {
            CElement* e = (CElement*)outlines->GetNext(p);
            // Outlines of a split fill come after all elements of the document, unlike those of a
            // lettering, which take its place.
            flat.elements.push_back(e);
            flat.tempElements.push_back(e);
        }
        for (POSITION p = parts->GetHeadPosition(); p != NULL;) {
            CStitch* part = (CStitch*)parts->GetNext(p);
            flat.stitches.push_back(part);
            flat.tempParts.push_back(part);
        }
        delete outlines;
        delete parts;
    }
}

// Removes until nothing is found, so an object attached more than once leaves no entry behind.
void removeFromAttached(CElement* holder, CObject* object)
{
    CDudList* attached = holder != NULL ? holder->CElement::GetAttachedList() : NULL;
    while (attached != NULL && attached->RemoveElement(object) != NULL) {
    }
}

// Unhooks the temporary parts from every element that may still refer to them and then deletes the
// temporaries. Without the first step, the document's elements would keep pointers to deleted
// stitch objects.
void convCleanUp(CDudList* documentElements, FlatLists& flat)
{
    for (CStitch* part : flat.tempParts) {
        if (documentElements != NULL)
            for (POSITION pos = documentElements->GetHeadPosition(); pos != NULL;)
                removeFromAttached((CElement*)documentElements->GetNext(pos), part);
        // A source inside a group is no entry of the document's list: the part's own sources
        // let go of it too.
        CDudList* own = part->CElement::GetAttachedList();
        if (own != NULL)
            for (POSITION pos = own->GetHeadPosition(); pos != NULL;)
                removeFromAttached((CElement*)own->GetNext(pos), part);
    }
    // Deleting starts only when all parts are unhooked. The elements go last because the loop
    // above still reaches them through the parts' attached lists.
    for (CStitch* part : flat.tempParts)
        delete part;
    for (CElement* e : flat.tempElements)
        delete e;
}

// Compares addresses and gives the first match, so an element listed twice is always linked at its
// first position. -1 means that it is not in the list.
int indexIn(const std::vector<CElement*>& list, CObject* e)
{
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == e)
            return (int)i;
    return -1;
}

int indexIn(const std::vector<CObject*>& list, CObject* e)
{
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == e)
            return (int)i;
    return -1;
}

// Nodes and objects of the flat lists, each remembered at its flat position (null where none was
// made), then the links: each object's outline list from its sources, and each node's users from
// the stitch objects of its element whose outline list holds the node, so both directions agree.
void convListsToDesign(DesignRecord* d, FlatLists& flat)
{
    // Both vectors keep the positions of the flat lists, with null for entries that gave nothing,
    // so that an index from indexIn fits both.
    std::vector<PathNode*> nodeAt(flat.elements.size(), NULL);
    std::vector<EngObject*> objAt(flat.stitches.size(), NULL);
    for (size_t i = 0; i < flat.elements.size(); i++) {
        if (flat.elements[i] == NULL)
            continue;
        PathNode* node = convElementToNode(flat.elements[i]);
        // A node the list refuses is freed and its slot set to null, otherwise the links below
        // would refer to freed memory.
        if (node != NULL && !listAppend(d->outlines, node)) {
            nodeFree(node);
            node = NULL;
        }
        nodeAt[i] = node;
    }
    for (size_t j = 0; j < flat.stitches.size(); j++) {
        // Entries that are not stitch objects keep a null slot and are passed over by both link
        // loops.
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, flat.stitches[j]);
        if (s == NULL)
            continue;
        EngObject* o = convStitchToObject(s);
        if (o != NULL && !listAppend(d->objects, o)) {
            objFree(o);
            o = NULL;
        }
        objAt[j] = o;
    }
    for (size_t j = 0; j < flat.stitches.size(); j++) {
        // Only entries that became objects are stitch objects (the list may hold other elements).
        EngObject* o = objAt[j];
        // Manual objects get no outline list, so the last loop adds them as users of no node
        // either.
        if (o == NULL || flat.stitches[j]->IsKindOf(RUNTIME_CLASS(CStitch_Manual)))
            continue;
        // The cast needs no check, because an engine object at this position was made only after
        // the class test above.
        CStitch* s = (CStitch*)flat.stitches[j];
        o->ownsOutlines = 0;
        o->outlines = listNew(NULL);
        CDudList* sources = s->CElement::GetAttachedList();
        if (o->outlines == NULL || sources == NULL)
            continue;
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            int i = indexIn(flat.elements, sources->GetNext(pos));
            // Sources outside the flat list, or without a node, are skipped, and a source attached
            // twice is entered once.
            if (i >= 0 && nodeAt[i] != NULL && !listContains(o->outlines, NULL, nodeAt[i]))
                listAppend(o->outlines, nodeAt[i]);
        }
    }
    // Needs its own loop after the one above: a user is added only if the object's outline list
    // holds the node, so all these lists must be complete first.
    for (size_t i = 0; i < flat.elements.size(); i++) {
        PathNode* node = nodeAt[i];
        if (node == NULL || node->path == NULL)
            continue;
        CDudList* made = flat.elements[i]->CElement::GetAttachedList();
        if (made == NULL)
            continue;
        for (POSITION pos = made->GetHeadPosition(); pos != NULL;) {
            int j = indexIn(flat.stitches, made->GetNext(pos));
            EngObject* o = j >= 0 ? objAt[j] : NULL;
            if (o != NULL && o->outlines != NULL && listContains(o->outlines, NULL, node))
                nodeAddUser(node, o);
        }
    }
}
} // namespace

// Picks the path type by the exact class. Compounds share the curves' codes, 1007 open and 1008
// closed, and an arc is stored through its knots. An element of any other class is traced and
// gives null. The conversion height must already be set.
Path* convElementToPath(CElement* e)
{
    if (e == NULL)
        return NULL;
    int16_t colour = colourOf(e);
    if (isExactly(e, RUNTIME_CLASS(CElePoint))) {
        CPointD p = ((CElePoint*)e)->GetPoint();
        return pathOfKnots(&p, 1, 1001, colour, 0);
    }
    if (isExactly(e, RUNTIME_CLASS(CPly)))
        return plyPath((CPly*)e, 1005, colour);
    if (isExactly(e, RUNTIME_CLASS(CPlygon)))
        return plyPath((CPly*)e, 1006, colour);
    if (isExactly(e, RUNTIME_CLASS(CCurve)))
        return plyPath((CPly*)e, 1007, colour);
    if (isExactly(e, RUNTIME_CLASS(CClsCurve)))
        return plyPath((CPly*)e, 1008, colour);
    if (isExactly(e, RUNTIME_CLASS(CCompound)))
        return compoundPath((CCompound*)e, false, colour);
    if (isExactly(e, RUNTIME_CLASS(CClsCompound)))
        return compoundPath((CCompound*)e, true, colour);
    if (isExactly(e, RUNTIME_CLASS(CArc)))
        return plyPath((CPly*)e, 1024, colour);
    if (isExactly(e, RUNTIME_CLASS(CEllipse))) {
        CEllipse* ellipse = (CEllipse*)e;
        // An ellipse that is not turned needs only two corners of its box: from (1, 2) to (5, 4)
        // mm at height 1000, they are (10, 980) and (50, 960). A turned one does not fit such a
        // box and is stored as a polygon.
        if (std::fabs((float)ellipse->GetAngle()) < 1e-9) {
            CRectD* box = ellipse->ComputeBoundingBox();
            if (box == NULL)
                return NULL;
            CPointD corners[2] = {box->BottomLeft(), box->TopRight()};
            return pathOfKnots(corners, 2, 1011, colour, 0);
        }
        // The polygon is a temporary of this call; its points are copied into the path before it
        // is deleted.
        CElement* polygon = ellipse->MakeClosed();
        CPly* ply = DYNAMIC_DOWNCAST(CPly, polygon);
        Path* path = ply != NULL ? plyPath(ply, 1006, colour) : NULL;
        delete polygon;
        return path;
    }
    trace(TRACE_ELEMENT);
    return NULL;
}

PathNode* convElementToNode(CElement* e)
{
    if (e == NULL)
        return NULL;
    PathNode* node = nodeNew();
    if (node == NULL)
        return NULL;
    node->state = e->IsSelected() ? ITEM_SELECTED : ITEM_NORMAL;
    node->extra = 0;
    node->rect = engineRect(e);
    // The path may be null for an element that cannot be translated; the node is still returned,
    // with its rectangle and state.
    node->path = convElementToPath(e);
    return node;
}

// Uses the height that is currently set. The object is returned even when neither half has
// stitches, and its outline list stays null until convListsToDesign links it.
EngObject* convStitchToObject(CStitch* s)
{
    if (s == NULL)
        return NULL;
    EngObject* o = objNew();
    if (o == NULL)
        return NULL;
    o->state = s->IsSelected() ? ITEM_SELECTED : ITEM_NORMAL;
    convStitchParts(o, s);
    convStitchExtras(o, s);
    return o;
}

// Returns 1 only when the list has taken the node; in every other case nothing is left behind. The
// height is in millimetres.
int convElementAppend(CElement* element, ItemList* list, double height)
{
    if (element == NULL || list == NULL)
        return 0;
    HeightScope scope(height);
    PathNode* node = convElementToNode(element);
    if (node == NULL)
        return 0;
    if (!listAppend(list, node)) {
        nodeFree(node);
        return 0;
    }
    return 1;
}

// For one stitch object outside a document conversion: the result has its parts and reference
// nodes but no links to outlines.
EngObject* convElementToEngine(CStitch* stitch, double height)
{
    if (stitch == NULL)
        return NULL;
    HeightScope scope(height);
    return convStitchToObject(stitch);
}

// Either output may be null. With a null stitch object both are left untouched, so callers should
// set them beforehand.
void convEntryExitToEngine(CStitch* stitch, PointF* entryOut, PointF* exitOut, double height)
{
    if (stitch == NULL)
        return;
    HeightScope scope(height);
    PathPoint entry = enginePoint(stitch->Entry().GetPoint(), 0);
    PathPoint exit = enginePoint(stitch->Exit().GetPoint(), 0);
    if (entryOut != NULL)
        *entryOut = PointF{entry.x, entry.y};
    if (exitOut != NULL)
        *exitOut = PointF{exit.x, exit.y};
}

void convSetLetteringSide(const ConvLetteringSide* side)
{
    // The structure is copied, so the caller's may go away afterwards; null takes both callbacks
    // out again.
    letteringSide = side != NULL ? *side : ConvLetteringSide{nullptr, nullptr};
}

// Returns 1 with a record for the caller, or 0 with *record set to null. A 1 means that the record
// exists, not that every object could be translated; such cases appear only in the trace.
int convDocToDesignRecord(CStitchDoc* doc, DesignRecord** record)
{
    if (record != NULL)
        *record = NULL;
    if (doc == NULL || record == NULL)
        return 0;
    DesignRecord* d = convNewDesignRecord(300, 400, 0, 0);
    if (d == NULL)
        return 0;
    float width = 0, height = 0;
    doc->GetDesignSize(&width, &height);
    d->width = width * 10;
    d->height = height * 10;
    // Must precede the start and end points and all elements, which are mirrored at this height.
    // It stays set after the call.
    convHeight = edgeToInt(d->height);
    d->marginX = 0;
    d->marginY = 0;
    float x = 0, y = 0;
    doc->GetStartPoint(&x, &y);
    d->startPoint = enginePoint(CPointD(x, y), 0);
    doc->GetEndPoint(&x, &y);
    d->endPoint = enginePoint(CPointD(x, y), 0);

    int colours = doc->GetColorCount();
    d->colourCount = colours < 0 ? 0 : (colours > 256 ? 256 : colours);
    // At least 32 palette entries are written, even for fewer colours: 5 colours fill 32 entries,
    // 100 fill 100. The count itself is capped at 256.
    int written = d->colourCount > 32 ? d->colourCount : 32;
    for (int i = 0; i < written; i++) {
        COLORREF c = doc->GetThreadColor(i);
        // Three bytes per colour, in the order red, green, blue, so colour 2 starts at byte 6.
        d->palette[3 * i] = GetRValue(c);
        d->palette[3 * i + 1] = GetGValue(c);
        d->palette[3 * i + 2] = GetBValue(c);
    }

    FlatLists flat;
    CDudList* elements = doc->GetEleList();
    convFlattenLists(elements, doc->GetStiList(), flat);
    // Lists that came with the new record are kept; only missing ones are made.
    if (d->outlines == NULL)
        d->outlines = listNew(NULL);
    if (d->objects == NULL)
        d->objects = listNew(NULL);
    if (d->outlines != NULL && d->objects != NULL)
        convListsToDesign(d, flat);
    else
        trace(TRACE_LINKS);
    // Runs even when the lists could not be made, because flattening has already created
    // temporaries and may have attached them to the document's elements.
    convCleanUp(elements, flat);
    *record = d;
    return 1;
}
