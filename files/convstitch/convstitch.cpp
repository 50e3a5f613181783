/*
 * Builds a class-layer stitch object from one engine object. convObjectToStitch drives the work:
 * it replaces some kinds in the record by others, sews kind 2042 again, picks a class by kind,
 * then fills in the needle points, the entry, exit and guide lines, and last the parameters. That
 * order matters, because the manual entry and exit and the jump words of kind 2082 depend on
 * needle points already being there. Positions in engine units, 0.1 mm with Y down, become
 * millimetres flipped by the design height, except while the rail corners are worked out.
 */
#include "files/convstitch/convstitch.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "elements/dudlist.h"
#include "engine/prepare/kinddrivers.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "files/convelement.h"
#include "files/convrecord.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stiparams.h"

namespace
{
// The manual length of the manual stitch objects the conversion makes, in millimetres.
const double kManualLength = 4.0;
// The attribute word of a jump stitch.
const DWORD kJumpWord = 0x2A;

CStitch* newManual()
{
    CStitch_Manual_Normal* m = new CStitch_Manual_Normal();
    m->SetManualLength(kManualLength);
    return m;
}
} // namespace

// Several kinds share a class, so the class alone does not tell them apart; convReadStitchParams
// looks at the kind again. For example 2018 and 2022 both give a CStitch_Radial_2Lines, and only
// 2022 sets its FreeLength. An unknown kind gives null, which convObjectToStitch traces and passes
// on. The new object belongs to the caller.
CStitch* convNewStitchForKind(int kind)
{
    switch (kind) {
    case 2002:
    case 2003:
        return new CStitch_Fill_Fill();
    case 2004:
        return new CStitch_Fill_PatternFill();
    case 2005:
    case 2006:
        return new CStitch_Fill_Column();
    case 2012:
    case 2013:
    case 2014:
        return new CStitch_Fill_ColumnBleeds();
    case 2015:
    case 2016:
    case 2017:
        return new CStitch_Fill_FillBleeds();
    case 2018:
    case 2022:
        return new CStitch_Radial_2Lines();
    case 2019:
    case 2020:
    case 2021:
        return new CStitch_Radial_BleedsSatin();
    case 2023:
    case 2024:
    case 2025:
        return new CStitch_Radial_BleedsFill();
    case 2027:
        return new CStitch_Radial_Line();
    case 2033:
        return new CStitch_Line_EType();
    case 2034:
    case 2082:
        return new CStitch_Line_Walk();
    case 2035:
        return new CStitch_Line_Double();
    case 2036:
        return new CStitch_Line_Bean();
    case 2042:
        return new CStitch_Fill_Melco();
    case 2054:
        return new CStitch_Manual_Jump();
    case 2040:
    case 2007:
    case 2008:
    case 2009:
    case 2010:
    case 2011:
    case 2026:
    case 2037:
    case 2038:
    case 2039:
    case 2041:
    case 2088:
        return newManual();
    default:
        return nullptr;
    }
}

// Walks the object's reference nodes and sorts them by path type: 1001 sets the entry, 1002 the
// exit, 1003 the guide lines of a radial. If a type occurs twice, the later node is applied last.
// The manual fallback at the end reads needle points, so they must be set before this call. The
// result is 0 only for a null argument, not when no reference was found.
int convReadReferencePaths(const DesignRecord* record, CStitch* stitch, const EngObject* object)
{
    if (record == nullptr || stitch == nullptr || object == nullptr)
        return 0;
    double h = record->height;
    // With a design height of 1000, the engine point (250, 400) becomes (25, 60) mm.
    auto point = [h](const Path* path, int i) {
        PathPoint p = path->points[i];
        return CPointD(p.x / 10.0, (h - p.y) / 10.0);
    };
    ItemList* refs = object->refNodes;
    bool anyRef = false;
    for (PathNode* node = refs != nullptr ? (PathNode*)listFirst(refs, nullptr) : nullptr; node != nullptr;
         node = (PathNode*)listNext(refs, nullptr)) {
        // Set before the path is looked at, so even a node without usable points counts as a
        // reference and turns off the manual fallback below.
        anyRef = true;
        const Path* path = node->path;
        if (path == nullptr || path->points == nullptr || path->count <= 0)
            continue;
        if (path->type == 1001) {
            stitch->Entry().SetPoint(point(path, 0));
        } else if (path->type == 1002) {
            stitch->Exit().SetPoint(point(path, 0));
        } else if (path->type == 1003 && stitch->IsKindOf(RUNTIME_CLASS(CStitch_Radial))) {
            CDudList* guides = new CDudList();
            for (int i = 0; i + 1 < path->count; i += 2)
                guides->AddTail(new CGuideLine(point(path, i), point(path, i + 1)));
            ((CStitch_Radial*)stitch)->SetGuideLines(guides);
        }
    }
    // A manual object without reference nodes starts and ends at its own first and last needle
    // point. The count test keeps those two from being asked of an empty object.
    if (!anyRef && stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual)) && stitch->GetKnotCount() > 0) {
        stitch->Entry().SetPoint(stitch->GetFirstPoint());
        stitch->Exit().SetPoint(stitch->GetLastPoint());
    }
    return 1;
}

namespace
{
// An engine value truncated toward zero into an int: saturated at the int's limits, 0 for
// not-a-number.
int truncSat(double v)
{
    // Not-a-number must leave here: the sign test below is false for it, so saturation would turn
    // it into INT_MIN.
    if (std::isnan(v))
        return 0;
    int out = 0;
    if (!paraItemInt(v, &out))
        out = v > 0 ? INT_MAX : INT_MIN;
    return out;
}

// The adjustment of the row ends (field 13): not below -0.01 a ratio in percent, else a length.
template <typename T> void readAdjust(T* s, float f13)
{
    // The sign selects the meaning. 0.25 is stored as 25 percent, and -3 as the length of 3 engine
    // units. The small tolerance keeps values just under zero as ratios: -0.005 becomes -0.5
    // percent. The member of the unused form is zeroed, so nothing from an earlier read remains in
    // it.
    if (f13 >= -0.01f) {
        s->AdjustIsPercent = 1;
        s->AdjustPercent = f13 * 100.0;
        s->AdjustDistance = 0;
    } else {
        s->AdjustIsPercent = 0;
        s->AdjustPercent = 0;
        s->AdjustDistance = stiLengthFromEngine(std::fabs(f13));
    }
}

// The underlay of fills and radials from the secondary part: spacing, percentage and stitch
// length, all 0 without a secondary part.
template <typename T> void readUnderlay(T* s, const StitchParams* u)
{
    s->UnderlaySpacing = u != nullptr ? stiLengthFromEngine(u->spacing) : 0;
    // The engine keeps a ratio here and the member a percentage, so 0.5 becomes 50.
    s->UnderlayPercent = u != nullptr ? u->extraValue1 * 100.0 : 0;
    s->UnderlayStitchLength = u != nullptr ? stiLengthFromEngine(u->stitchLength) : 0;
}

// The fill underlay kind: 2044 one layer, 2045 two, none without a secondary part; other kinds
// keep the member.
void readFillUnderlayKind(int* mode, const ObjectPart* second)
{
    if (second == nullptr)
        *mode = 0;
    else if (second->type == 2044 || second->type == 2045)
        *mode = second->type - 2043;
}

// The radial underlay kind: 2046-2053 give styles 1-8, none without a secondary part.
void readRadialUnderlayKind(int* kind, const ObjectPart* second)
{
    if (second == nullptr)
        *kind = 0;
    else if (second->type >= 2046 && second->type <= 2053)
        *kind = second->type - 2045;
}

// The bleed direction of a kind inside its group of three (first, second, third: -1, 0, 1).
int bleedMode(int kind, int first)
{
    // With first 2012, kind 2012 gives -1, 2013 gives 0 and 2014 gives 1. The result is not
    // limited to that range, so callers test the kind before they call.
    return kind - first - 1;
}

// The three members that the fill classes other than the Melco fill read alike. The Melco fill
// takes its angle from another field and so sets all three itself.
void readFillBase(CStitch_Fill* s, const StitchParams& f)
{
    s->Angle = truncSat(f.angle);
    s->StitchLength = stiLengthFromEngine(f.stitchLength);
    s->Spacing = stiLengthFromEngine(f.spacing);
}

void readRadialBase(CStitch_Radial* s, const StitchParams& f)
{
    readAdjust(s, f.compensation);
    s->StitchLength = stiLengthFromEngine(f.stitchLength);
    s->Spacing = stiLengthFromEngine(f.spacing);
    // Only bit 0 is wanted here; CStitch_Radial_Line reads bit 1 of the same field as its
    // RailsFlag.
    s->OptionFlag = (BYTE)(f.extraOption3 & 1);
}
} // namespace

// Copies the part's parameters into the members of the stitch object's class. The end mode and the
// stitch length flag are set for every class, then the dynamic type selects a branch, and the kind
// settles what classes serving several kinds cannot know. A class without a branch keeps its other
// members as constructed. Needle points must already be set, because kind 2082 rewrites their
// attribute words. A null stitch or part does nothing.
void convReadStitchParams(CStitch* stitch, const ObjectPart* part, const ObjectPart* secondPart)
{
    if (stitch == nullptr || part == nullptr)
        return;
    const StitchParams f = part->params;
    StitchParams underlay{};
    if (secondPart != nullptr)
        underlay = secondPart->params;
    // A null pointer here is how readUnderlay learns that there is no secondary part and that it
    // must write zeros.
    const StitchParams* u = secondPart != nullptr ? &underlay : nullptr;
    int kind = part->type;

    // The two numberings swap their last values: engine flag 1 becomes end mode 2, and 2 becomes
    // 1. Other flags would index outside the table, so they are skipped and the object keeps its
    // mode.
    static const int kEndModes[3] = {0, 2, 1};
    if (f.extraFlag >= 0 && f.extraFlag <= 2)
        stitch->SetEndMode(kEndModes[f.extraFlag]);
    if (f.splitLongStitches == 0 || f.splitLongStitches == 1)
        stitch->SetStitchLengthFlag((BYTE)f.splitLongStitches);

    // These two kinds carry nothing more than a manual length, each in its own field, and return
    // before the class branches. Manual objects of other kinds, such as 2007, keep the length
    // given by newManual.
    switch (kind) {
    case 2040:
    case 2054:
        if (stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual)))
            ((CStitch_Manual*)stitch)
                ->SetManualLength(stiLengthFromEngine(kind == 2040 ? f.extraValue4 : f.extraValue5));
        return;
    default:
        break;
    }

    if (CStitch_Fill_Melco* s = dynamic_cast<CStitch_Fill_Melco*>(stitch)) {
        // The field holds tenths of the angle's unit, and adding 0.5 before truncation rounds a
        // non-negative value to the nearest whole: 454 gives 45.9 and so 45, 455 gives 46.
        s->Angle = truncSat(f.extraOption1 / 10.0 + 0.5);
        s->StitchLength = stiLengthFromEngine(f.stitchLength);
        s->Spacing = stiLengthFromEngine(f.spacing);
        s->RailFlags = f.extraOption3;
        s->RailDivisions = f.extraOption2;
        s->RailPattern = (uint32_t)f.mode;
    } else if (CStitch_Fill_Fill* s = dynamic_cast<CStitch_Fill_Fill*>(stitch)) {
        readFillBase(s, f);
        readAdjust(s, f.compensation);
        s->ExtraPercent = f.extraValue3 * 100.0;
        s->Divisions = f.staggerCount;
        s->AuxLength = stiLengthFromEngine(f.extraLength2);
        readUnderlay(s, u);
        readFillUnderlayKind(&s->UnderlayMode, secondPart);
        s->ShortStitchOption = f.extraOption1 != 0;
    } else if (CStitch_Fill_PatternFill* s = dynamic_cast<CStitch_Fill_PatternFill*>(stitch)) {
        readFillBase(s, f);
        readAdjust(s, f.compensation);
        s->ExtraPercent = f.extraValue3 * 100.0;
        readUnderlay(s, u);
        readFillUnderlayKind(&s->UnderlayMode, secondPart);
        s->ShortStitchOption = f.extraOption1 != 0;
    } else if (CStitch_Fill_Column* s = dynamic_cast<CStitch_Fill_Column*>(stitch)) {
        readFillBase(s, f);
        readAdjust(s, f.compensation);
        s->ExtraPercent = f.extraValue3 * 100.0;
        readUnderlay(s, u);
        readFillUnderlayKind(&s->UnderlayMode, secondPart);
        // This class serves kinds 2005 and 2006, and the kind itself carries the option, while the
        // two fill classes above read it from extraOption1.
        s->ShortStitchOption = kind == 2006;
    } else if (CStitch_Fill_ColumnBleeds* s = dynamic_cast<CStitch_Fill_ColumnBleeds*>(stitch)) {
        readFillBase(s, f);
        // The high value goes to B and the low one to A. Fractions of a percent are cut off, not
        // rounded: 0.125 gives 12.
        s->BleedsPercentB = truncSat(f.randomHigh * 100.0);
        s->BleedsPercentA = truncSat(f.randomLow * 100.0);
        // The class alone does not prove the kind, since both are passed in separately. A kind
        // outside the group leaves the direction as it was.
        if (kind >= 2012 && kind <= 2014)
            s->BleedDirection = bleedMode(kind, 2012);
    } else if (CStitch_Fill_FillBleeds* s = dynamic_cast<CStitch_Fill_FillBleeds*>(stitch)) {
        readFillBase(s, f);
        readAdjust(s, f.compensation);
        s->ExtraPercent = f.extraValue3 * 100.0;
        s->Divisions = f.staggerCount;
        s->AuxLength = stiLengthFromEngine(f.extraLength2);
        s->BleedsPercentB = truncSat(f.randomHigh * 100.0);
        s->BleedsPercentA = truncSat(f.randomLow * 100.0);
        if (kind >= 2015 && kind <= 2017)
            s->BleedDirection = bleedMode(kind, 2015);
    } else if (CStitch_Radial_2Lines* s = dynamic_cast<CStitch_Radial_2Lines*>(stitch)) {
        // The shared radial members come first, with the row-end adjustment among them, so the
        // radial branches do not call readAdjust themselves.
        readRadialBase(s, f);
        s->Divisions = f.staggerCount;
        s->AuxLength = stiLengthFromEngine(f.extraLength2);
        readUnderlay(s, u);
        readRadialUnderlayKind(&s->UnderlayKind, secondPart);
        s->MaxSpacing = stiLengthFromEngine(f.extraValue5);
        s->Flag1 = 0;
        // Kinds 2018 and 2022 share this class and differ in this member. An object of kind 2085
        // also gets it, because convObjectToStitch has turned it into 2022 by then.
        s->FreeLength = kind == 2022;
        s->ResampleVariant = f.extraOption2 != 0;
        // The mode field packs two switches: bit 0 is the spacing clamp and bit 1, read below, is
        // Hold. Mode 2 therefore sets Hold alone, and mode 3 sets both.
        s->SpacingClamp = (BYTE)(f.mode & 1);
        s->Hold = (BYTE)((f.mode >> 1) & 1);
    } else if (CStitch_Radial_BleedsSatin* s = dynamic_cast<CStitch_Radial_BleedsSatin*>(stitch)) {
        readRadialBase(s, f);
        s->BleedsPercentB = truncSat(f.randomHigh * 100.0);
        s->BleedsPercentA = truncSat(f.randomLow * 100.0);
        s->MaxSpacing = stiLengthFromEngine(f.extraValue5);
        if (kind >= 2019 && kind <= 2021)
            s->BleedDirection = bleedMode(kind, 2019);
        s->ResampleVariant = f.extraOption2 != 0;
        s->SpacingClamp = (BYTE)(f.mode & 1);
    } else if (CStitch_Radial_BleedsFill* s = dynamic_cast<CStitch_Radial_BleedsFill*>(stitch)) {
        readRadialBase(s, f);
        s->ExtraPercent = f.extraValue3 * 100.0;
        s->Divisions = f.staggerCount;
        s->AuxLength = stiLengthFromEngine(f.extraLength2);
        s->BleedsPercentB = truncSat(f.randomHigh * 100.0);
        s->BleedsPercentA = truncSat(f.randomLow * 100.0);
        if (kind >= 2023 && kind <= 2025)
            s->BleedDirection = bleedMode(kind, 2023);
    } else if (CStitch_Radial_Line* s = dynamic_cast<CStitch_Radial_Line*>(stitch)) {
        readRadialBase(s, f);
        readUnderlay(s, u);
        readRadialUnderlayKind(&s->UnderlayKind, secondPart);
        s->Width = stiLengthFromEngine(f.extraLength1);
        s->Ratio = truncSat(f.extraValue4 * 100.0);
        // Bit 1 of the field whose bit 0 readRadialBase has already stored as OptionFlag.
        s->RailsFlag = (f.extraOption3 >> 1) & 1;
        s->MaxSpacing = stiLengthFromEngine(f.extraValue5);
        s->Flag1 = 0;
        s->ResampleVariant = f.extraOption2 != 0;
        s->SpacingClamp = (BYTE)(f.mode & 1);
        s->Hold = (BYTE)((f.mode >> 1) & 1);
    } else if (CStitch_Line* line = dynamic_cast<CStitch_Line*>(stitch)) {
        // These two members are common to the line classes, and the inner tests add what a single
        // class has of its own. CStitch_Line_Bean has no inner branch, so it gets only these. Note
        // that the engine's spacing becomes the width of a line.
        line->StitchLength = stiLengthFromEngine(f.stitchLength);
        line->Width = stiLengthFromEngine(f.spacing);
        if (CStitch_Line_EType* s = dynamic_cast<CStitch_Line_EType*>(stitch)) {
            s->EWidth = stiLengthFromEngine(f.extraLength1);
            s->Ratio = truncSat(f.randomHigh * 100.0);
            // The test is inverted compared with the other mode switches: mode 0 sets Side, and
            // any other mode clears it.
            s->Side = f.mode == 0;
            s->EvenSpacing = f.extraOption1 != 0;
        } else if (CStitch_Line_Walk* s = dynamic_cast<CStitch_Line_Walk*>(stitch)) {
            // The loop below goes over the needle points the object already holds, so it changes
            // nothing if the parameters are read before the points.
            s->Corner = (BYTE)(f.extraOption3 & 1);
            // A walking line of kind 2082 is sewn as jumps.
            if (kind == 2082)
                for (int i = 0; i < s->GetKnotCount(); i++)
                    s->SetAttribute(i, kJumpWord);
        } else if (CStitch_Line_Double* s = dynamic_cast<CStitch_Line_Double*>(stitch)) {
            s->Ratio = truncSat(f.randomHigh * 100.0);
            s->Corner = (BYTE)(f.extraOption3 & 1);
        }
    }
}

namespace
{
// The attribute bit of the needle points that come from the secondary part (the underlay).
const DWORD kSecondaryWord = 0x10000000;

// An outline's points (flattened when a shape) as a temporary polyline in engine units, unflipped;
// null for fewer than two points.
CPly* enginePly(const Path* path)
{
    int closed = 0, count = 0;
    PathPoint* flat = path != nullptr ? pathFlatPoints(path, &closed, &count) : nullptr;
    if (flat == nullptr || count < 2) {
        // One exit serves both failures: freeing null does nothing, and an array with a single
        // point has to be released.
        std::free(flat);
        return nullptr;
    }
    // The flat points are released with free, whereas the polyline takes over an array made with
    // new, so they are copied instead of handed on.
    CPointD* pts = new CPointD[count];
    for (int i = 0; i < count; i++)
        pts[i] = CPointD(flat[i].x, flat[i].y);
    std::free(flat);
    return new CPly(pts, count);
}

// The rail corners of a Melco fill: each of the four guide points lies on the outline nearer to
// it (the second one on a tie), at the curve parameter of its nearest point there. Nothing
// without a guide path of exactly four points or without two live outlines.
void readMelcoCorners(CStitch_Fill_Melco* melco, EngObject* object)
{
    Path* guide = nullptr;
    // The search must succeed before the guide is used. Any count other than four is refused,
    // because the loop below reads exactly four points, one for each corner.
    if (object->refNodes == nullptr || !nodeListFindType1003(object->refNodes, &guide) || guide == nullptr ||
        guide->points == nullptr || guide->count != 4 || object->outlines == nullptr)
        return;
    PathNode* first = nodeListNthLive(object->outlines, 0);
    PathNode* second = nodeListNthLive(object->outlines, 1);
    if (first == nullptr || second == nullptr)
        return;
    CPly* railA = enginePly(first->path);
    CPly* railB = enginePly(second->path);
    // Both rails are needed to compare distances. If only one could be made, the corners stay as
    // they are, and the deletes below still release that one.
    if (railA != nullptr && railB != nullptr) {
        for (int i = 0; i < 4; i++) {
            // The guide point stays in unflipped engine units like the two polylines, so the
            // distances are measured in one system.
            CPointD p(guide->points[i].x, guide->points[i].y);
            double paramA = 0, distA = 0, paramB = 0, distB = 0;
            railA->NearestPoint(p, &paramA, &distA);
            railB->NearestPoint(p, &paramB, &distB);
            // Written as a negation so that equal distances select the second rail: distances 2
            // and 3 give rail 0, while 3 and 3 give rail 1.
            bool onSecond = !(distA < distB);
            melco->Corners[i].rail = onSecond ? 1 : 0;
            melco->Corners[i].param = (float)(onSecond ? paramB : paramA);
        }
    }
    delete railA;
    delete railB;
}

// The needle points of the object's secondary then primary first stitch path, flipped by the
// design height, with their attribute words. False (nothing set) when a point is not finite.
bool readNeedlePoints(CStitch* stitch, const EngObject* object, double flipHeight)
{
    // The same order as in convCollectStitchPoints: the underlay's points come before those of the
    // primary part. A part without a usable path counts as empty, but convObjectToStitch has made
    // sure that the primary one has points, so the total is at least 1.
    const Path* parts[2] = {convFirstStitchPath(object->secondary), convFirstStitchPath(object->primary)};
    int n = 0;
    for (const Path* p : parts)
        n += p != nullptr ? p->count : 0;
    CPointD* pts = new CPointD[n];
    DWORD* words = new DWORD[n];
    int k = 0;
    for (int part = 0; part < 2; part++) {
        const Path* p = parts[part];
        for (int i = 0; p != nullptr && i < p->count; i++, k++) {
            PathPoint q = p->points[i];
            pts[k] = CPointD(q.x / 10.0, (flipHeight - q.y) / 10.0);
            // The engine's kind is kept and the marker bit is added for underlay points only: kind
            // 1 becomes 0x10000001 in the secondary part and stays 1 in the primary.
            words[k] = q.kind | (part == 0 ? kSecondaryWord : 0);
            // The arrays have not yet been handed to the stitch object, so they must be deleted
            // here on failure.
            if (!std::isfinite(pts[k].x) || !std::isfinite(pts[k].y)) {
                delete[] pts;
                delete[] words;
                return false;
            }
        }
    }
    stitch->SetKnots(n, pts);
    stitch->SetAttributes(words, n);
    return true;
}
} // namespace

// Converts one object, or returns null and writes the trace when it yields nothing; null arguments
// and a missing primary part return null without a trace. The kind is settled first, because the
// re-sewing, the choice of class and the parameters all depend on it. The result belongs to the
// caller.
CStitch* convObjectToStitch(DesignRecord* record, EngObject* object)
{
    if (record == nullptr || object == nullptr || object->primary == nullptr)
        return nullptr;
    ObjectPart* part = object->primary;
    // The new kind is written into the caller's record, so a later reader of the record sees it
    // too. Every replacement is a kind that convNewStitchForKind knows; 2083 to 2086 themselves
    // would give null there.
    switch (part->type) {
    case 2083:
        part->type = 2082;
        break;
    case 2084:
        part->type = 2034;
        break;
    case 2085:
        part->type = 2022;
        break;
    case 2086:
        part->type = 2018;
        break;
    default:
        break;
    }
    // Kind 2042 is sewn between its two rails: make its stitches again from them (the driver places
    // entry and exit on the outlines, sews the rows and drops the underlay; on failure the object
    // keeps what it had).
    if (part->type == 2042)
        railsDriveElement(record, object, nullptr, nullptr, nullptr, nullptr);
    // An object without primary stitches has nothing to sew, and its first and last needle point
    // would be needed for its entry, exit and any demotion.
    if (convFirstStitchPath(object->primary) == nullptr) {
        convTrace(kConvTraceObject);
        return nullptr;
    }
    // The type is read again after the changes above: an object that came as 2086 is now 2018 and
    // makes a CStitch_Radial_2Lines.
    CStitch* stitch = convNewStitchForKind(part->type);
    if (stitch == nullptr) {
        convTrace(kConvTraceObject);
        return nullptr;
    }
    if (CStitch_Fill_Melco* melco = dynamic_cast<CStitch_Fill_Melco*>(stitch))
        readMelcoCorners(melco, object);
    if (!readNeedlePoints(stitch, object, record->height)) {
        // The object has not been given out yet, so it is deleted here.
        delete stitch;
        convTrace(kConvTraceObject);
        return nullptr;
    }
    // This follows readNeedlePoints because a manual object without references takes its entry and
    // exit from the needle points.
    convReadReferencePaths(record, stitch, object);
    convReadStitchParams(stitch, object->primary, object->secondary);
    stitch->ComputeBoundingBox();
    int colour = object->primary->colour;
    // A colour outside 0 to 31 is ignored, and the object keeps the colour it was constructed
    // with.
    if (colour >= 0 && colour <= 31)
        stitch->SetColor((UINT)colour);
    return stitch;
}
