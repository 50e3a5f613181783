/*
 * Carries stitch geometry and settings between the design objects, in millimetres, and the engine
 * records, in tenths with y flipped. On the way in, outlines and motif elements become point
 * buffers or paths, and the fill block is given defaults and limits. On the way back, result paths
 * become an object's knots or member group, and long stitches can be cut. The installed frame is
 * the one piece of shared state: design height and stitch limits are read through it, with
 * fallbacks when it is null. The same height must be used in both directions of one generation, or
 * the points return shifted in y.
 */
#include "stitches/glue.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "elements/dudlist.h"
#include "elements/geomhelp.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "platform/random15.h"
#include "stitches/defstipara.h"
#include "stitches/stitch.h"
#include "stitches/stitchhost.h"

namespace
{
// A bare pointer that nothing here deletes. Whoever installs a frame must install null or another
// one before that frame dies, since the height and limit lookups dereference it.
CStitchFrame* installedFrame = nullptr;

// Defaults of the 16-bit fields 11-19 and 22 (the block is packed: fields are read and written by
// name, never through pointers).
int16_t defaultOf(int field)
{
    // These values repeat the 16-bit ones in glueFillParamsDefaults, so a change in one place has
    // to be made in the other.
    switch (field) {
    case 11:
    case 14:
    case 17:
        return 1;
    case 12:
        return 100;
    case 13:
        return 70;
    default:
        return 0;
    }
}

// Has to run before clampF: a NaN fails both comparisons there and would come out unchanged.
float finiteOr(float v, float def)
{
    return std::isfinite(v) ? v : def;
}

float clampF(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

int64_t clampI(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The limit of an integer field on a value already saturated to 32 bits.
int64_t limitField(int field, int64_t v)
{
    switch (field) {
    case 11:
        return clampI(v, 1, 20);
    case 12:
    case 13:
        return clampI(v, 1, 100);
    case 15:
    case 16:
    case 18:
        return clampI(v, 0, 100);
    case 17:
        // For v of -1 or more this cycles through -1, 0 and 1: 1 stays 1, 2 gives -1 and 3 gives
        // 0. The 64-bit argument keeps v + 1 from overflowing at the 32-bit maximum.
        return (v + 1) % 3 - 1;
    case 19:
        // Two bands survive, 0 to 50 and 9999 to 10500. Values between them fall to 50 and values
        // outside give 0, so 60 becomes 50 and 10501 becomes 0.
        if (v < 0 || v > 10500)
            return 0;
        if (v > 50 && v < 9999)
            return 50;
        return v;
    case 22:
        // The remainder keeps the sign of v: 7 gives 2 and -7 gives -2.
        return v % 5;
    default:
        return clampI(v, INT16_MIN, INT16_MAX);
    }
}

} // namespace

void stitchSetFrame(CStitchFrame* frame)
{
    installedFrame = frame;
}

CStitchFrame* stitchGetFrame()
{
    return installedFrame;
}

double glueDesignHeight()
{
    CStitchDoc* doc = installedFrame != nullptr ? installedFrame->GetActiveDocument() : nullptr;
    CDudList* aux = doc != nullptr ? doc->GetAuxList() : nullptr;
    if (aux == nullptr || aux->IsEmpty())
        return 100.0;
    // Only the head of the list is looked at. A head of another class, or a top that is not
    // finite, falls back to 100 so that no NaN gets into the converted points.
    CRectD* frame = DYNAMIC_DOWNCAST(CRectD, aux->GetHead());
    if (frame == nullptr || !std::isfinite(frame->top))
        return 100.0;
    return frame->top;
}

PointF glueEnginePoint(CPointD p, double height)
{
    PointF e;
    e.x = (float)(p.x * 10);
    e.y = (float)((height - p.y) * 10);
    return e;
}

void glueEnginePointTo(CPointD p, PointF* out, const double* height)
{
    if (out != nullptr && height != nullptr)
        *out = glueEnginePoint(p, *height);
}

void glueStitchLengthLimits(float* maxOut, float* minOut)
{
    if (maxOut == nullptr && minOut == nullptr)
        return;
    CDefStiPara* set = installedFrame != nullptr ? installedFrame->GetDefaults() : nullptr;
    CDefStiPara_General factory;
    const CDefStiPara_General& general = set != nullptr ? set->General : factory;
    if (maxOut != nullptr)
        *maxOut = (float)stiEngineLength(general.MaxStitchLength);
    if (minOut != nullptr)
        *minOut = (float)stiEngineLength(general.MinStitchLength);
}

// Builds the new sequence in vectors while still reading the object's own arrays, and replaces
// knots and attributes together only if something was cut. An object without long stitches is
// therefore left untouched.
void glueSplitLongStitches(CStitch* s)
{
    float limit = 0;
    glueStitchLengthLimits(&limit, NULL);
    // The limit comes in engine tenths while the knots are in millimetres. The negated test below
    // also rejects a NaN maximum, and a tiny one that would yield a huge number of pieces.
    const double maximum = limit / 10.0;
    const int n = s != NULL ? s->CPly::GetKnotCount() : 0;
    if (n < 2 || !(maximum > 0.01))
        return;
    const CPointD* k = s->GetKnotArray();
    std::vector<CPointD> points;
    std::vector<DWORD> words;
    points.push_back(k[0]);
    words.push_back(s->GetAttribute(0));
    bool split = false;
    for (int i = 1; i < n; i++) {
        // The word of knot i describes the stitch that arrives at it, so the type of the segment
        // from i - 1 to i is read from its end knot.
        DWORD word = s->GetAttribute(i);
        DWORD code = word & STI_CODE_MASK;
        double length = std::hypot(k[i].x - k[i - 1].x, k[i].y - k[i - 1].y);
        if (code != STI_CODE_JUMP && code != STI_CODE_TRIM && length > maximum) {
            // Equal pieces; the points between are plain stitches of the same layer.
            int pieces = (int)std::ceil(length / maximum);
            // With a maximum of 12 and a length of 30, ceil(2.5) gives 3 pieces, so points go in
            // at 1/3 and 2/3, each 10 from the next. The end knot is added after the loop with its
            // full word.
            for (int j = 1; j < pieces; j++) {
                points.push_back(k[i - 1] + (k[i] - k[i - 1]) * ((double)j / pieces));
                words.push_back(word & STI_ATTR_UNDERLAY);
            }
            split = true;
        }
        points.push_back(k[i]);
        words.push_back(word);
    }
    if (!split)
        return;
    CPointD* knots = new CPointD[points.size()];
    DWORD* attributes = new DWORD[points.size()];
    for (size_t i = 0; i < points.size(); i++) {
        knots[i] = points[i];
        attributes[i] = words[i];
    }
    // Both arrays have the same length, which keeps one attribute word per knot. They are handed
    // over and not freed here.
    s->SetKnots((int)points.size(), knots);
    s->SetAttributes(attributes, (int)points.size());
}

// Works in two passes: the first makes the point forms and sums their counts, the second converts
// into a single buffer of that size. A list whose outlines are all empty still answers 1, with
// records but a null point buffer.
int glueOutlinesToEngine(CDudList* list, PointF** points, ContourRecord** items, int* outlineCount,
                         int* total)
{
    if (points != nullptr)
        *points = nullptr;
    if (items != nullptr)
        *items = nullptr;
    if (outlineCount != nullptr)
        *outlineCount = 0;
    if (total != nullptr)
        *total = 0;
    if (list == nullptr || list->IsEmpty())
        return 0;
    int n = list->GetCount();
    ContourRecord* records = new ContourRecord[n];
    CElement** forms = new CElement*[n];
    int sum = 0, k = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL; k++) {
        CElement* e = (CElement*)list->GetNext(pos);
        CElement* form = nullptr;
        if (e != nullptr)
            form = (e->GetKind() & ELEKIND_CLOSED) != 0 ? e->MakeClosed() : e->MakeOpen();
        records[k].type = form != nullptr ? 1 : 0;
        forms[k] = form != nullptr ? form : e;
        int count = forms[k] != nullptr ? forms[k]->GetKnotCount() : 0;
        // Each start is the sum of the counts before it: counts 4, 0 and 3 give starts 0, 4 and 4
        // and a total of 7.
        records[k].start = sum;
        records[k].count = count > 0 ? count : 0;
        sum += records[k].count;
    }
    PointF* buffer = sum > 0 ? new PointF[sum] : nullptr;
    double height = glueDesignHeight();
    for (k = 0; k < n; k++) {
        CPly* ply = DYNAMIC_DOWNCAST(CPly, forms[k]);
        PointF* converted = nullptr;
        // An outline whose knot array does not hold its count is taken as empty.
        if (ply != nullptr && records[k].count > 0 && ply->CPly::GetKnotCount() >= records[k].count &&
            geomDesignToEnginePoints(records[k].count, ply->GetKnotArray(), &converted, height)) {
            for (int i = 0; i < records[k].count; i++)
                buffer[records[k].start + i] = converted[i];
        } else {
            // The slots were already reserved by the first pass, so an outline that can't be
            // converted is filled with zeros. Dropping it instead would make the later starts
            // wrong.
            for (int i = 0; i < records[k].count; i++)
                buffer[records[k].start + i] = PointF{0.0f, 0.0f};
        }
        delete[] converted;
        // Type 1 marks a temporary form made above, which belongs to this function. Type 0 is the
        // list's own element and must not be deleted.
        if (records[k].type == 1)
            delete forms[k];
    }
    delete[] forms;
    if (points != nullptr)
        *points = buffer;
    else
        delete[] buffer;
    if (items != nullptr)
        *items = records;
    else
        delete[] records;
    if (outlineCount != nullptr)
        *outlineCount = n;
    if (total != nullptr)
        *total = sum;
    return 1;
}

void glueFillParamsDefaults(FillParams* block)
{
    if (block == nullptr)
        return;
    FillParams b;
    b.maxStitchLength = 120.0f;
    b.minStitchLength = 2.0f;
    b.spare1 = 40.0f;
    b.travelLength = 40.0f;
    b.rowSpacing = 2.5f;
    b.rowSpacing2 = 25.0f;
    b.spare2 = 40.0f;
    b.stitchLength = 40.0f;
    b.stitchShift = 1.0f;
    b.angle = 0.0f;
    b.staggerSteps = 1;
    b.trimMaxPercent = 100;
    b.trimMinPercent = 70;
    b.spare3 = 1;
    b.edgeInsetPercent = 0;
    b.sideInsetPercent = 0;
    b.trimSide = 1;
    b.entryGapRows = 0;
    b.pullCompensation = 0;
    b.midX = 0.0f;
    b.midY = 0.0f;
    b.midLineMode = 0;
    *block = b;
}

int16_t glueFillParamsField(int field, double value)
{
    if (!std::isfinite(value))
        return defaultOf(field);
    double t = std::trunc(value);
    // Saturation comes before the cast because converting a double outside the integer's range is
    // undefined. For field 12, 250.9 is truncated to 250 and then limited to 100.
    int64_t v = t >= 2147483647.0 ? INT32_MAX : (t <= -2147483648.0 ? INT32_MIN : (int64_t)t);
    return (int16_t)limitField(field, v);
}

// Works on a local copy and writes the block back whole. The non-finite floats are replaced first,
// because the comparisons that follow would let a NaN through. travelLength, spare1 and spare2 get
// only that test, and spare3 is not touched.
void glueFillParamsClamp(FillParams* block)
{
    if (block == nullptr)
        return;
    FillParams b = *block;
    FillParams def;
    glueFillParamsDefaults(&def);
    b.maxStitchLength = finiteOr(b.maxStitchLength, def.maxStitchLength);
    b.minStitchLength = finiteOr(b.minStitchLength, def.minStitchLength);
    b.spare1 = finiteOr(b.spare1, def.spare1);
    b.travelLength = finiteOr(b.travelLength, def.travelLength);
    b.rowSpacing = finiteOr(b.rowSpacing, def.rowSpacing);
    b.rowSpacing2 = finiteOr(b.rowSpacing2, def.rowSpacing2);
    b.spare2 = finiteOr(b.spare2, def.spare2);
    b.stitchLength = finiteOr(b.stitchLength, def.stitchLength);
    b.stitchShift = finiteOr(b.stitchShift, def.stitchShift);
    b.angle = finiteOr(b.angle, def.angle);
    b.midX = finiteOr(b.midX, def.midX);
    b.midY = finiteOr(b.midY, def.midY);

    // The order matters: the cap and the floor come first, then the maximum is lifted above the
    // minimum. A maximum of 0.5 with a minimum of 3 ends as 4.
    if (b.maxStitchLength > 150)
        b.maxStitchLength = 150;
    if (b.minStitchLength < 1)
        b.minStitchLength = 1;
    if (b.maxStitchLength < b.minStitchLength)
        b.maxStitchLength = b.minStitchLength + 1;
    b.rowSpacing = clampF(b.rowSpacing, 1.0f, 99.9f);
    b.rowSpacing2 = clampF(b.rowSpacing2, 1.0f, 99.9f);
    b.stitchLength = clampF(b.stitchLength, 5.0f, 150.0f);
    b.stitchShift = clampF(b.stitchShift, 0.1f, 99.9f);
    // Whole degrees: add 0.5, truncate, integer remainder by 360 (the sign of the angle kept).
    b.angle = (float)(std::fmod(std::trunc((double)b.angle + 0.5), 360.0) + 0.0);
    b.staggerSteps = (int16_t)limitField(11, b.staggerSteps);
    b.trimMaxPercent = (int16_t)limitField(12, b.trimMaxPercent);
    b.trimMinPercent = (int16_t)limitField(13, b.trimMinPercent);
    // Runs after both percentages have their own limits: a maximum of 60 with a minimum of 70
    // gives 60 for both.
    if (b.trimMinPercent > b.trimMaxPercent)
        b.trimMinPercent = b.trimMaxPercent;
    b.edgeInsetPercent = (int16_t)limitField(15, b.edgeInsetPercent);
    b.sideInsetPercent = (int16_t)limitField(16, b.sideInsetPercent);
    b.trimSide = (int16_t)limitField(17, b.trimSide);
    b.entryGapRows = (int16_t)limitField(18, b.entryGapRows);
    b.pullCompensation = (int16_t)limitField(19, b.pullCompensation);
    b.midX = clampF(b.midX, 0.0f, 99999.0f);
    b.midY = clampF(b.midY, 0.0f, 99999.0f);
    b.midLineMode = (int16_t)limitField(22, b.midLineMode);
    *block = b;
}

void glueProgressNone(int, double) {}

int glueContinue()
{
    return 1;
}

void glueFinishNone() {}

// Gives pathFree the void pointer signature of an item callback. The cast is unchecked, so the
// list may hold nothing but Path items.
void glueFreePath(void* path)
{
    pathFree(static_cast<Path*>(path));
}

// The ranges are hashed as one run of bytes with no separator, and a null range adds nothing.
// Structures passed in need their padding bytes set, or equal inputs could give different seeds.
void glueSeedRandomFrom(std::initializer_list<GlueBytes> input)
{
    uint32_t hash = 2166136261u;
    for (const GlueBytes& part : input) {
        const unsigned char* b = static_cast<const unsigned char*>(part.bytes);
        for (size_t i = 0; b != nullptr && i < part.size; i++)
            hash = (hash ^ b[i]) * 16777619u;
    }
    random15Seed(hash);
}

void glueFreeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// Every run is converted before the object is changed, so a failed conversion can free the arrays
// and return 0 with the object intact.
int glueTakeRuns(CStitch* obj, ItemList* result, double height)
{
    if (obj == nullptr || result == nullptr)
        return 0;
    // Paths with points are counted before anything is dropped: none leaves the object as it was.
    std::vector<Path*> runs;
    int pathCount = 0;
    for (Path* p = (Path*)listFirst(result, NULL); p != NULL; p = (Path*)listNext(result, NULL)) {
        // Counts empty paths too, and this count chooses the form below: one empty path and one
        // with points still give a member group, with a single member that gets both the entry and
        // the exit point.
        pathCount++;
        if (p->points != NULL && p->count > 0)
            runs.push_back(p);
    }
    std::vector<CPointD*> knots;
    for (Path* p : runs) {
        CPointD* k = NULL;
        if (!geomPathPointsToPoints(p->count, p->points, &k, height))
            break;
        knots.push_back(k);
    }
    // The sizes differ when the conversion loop broke off early; the arrays made up to then are
    // still owned here.
    if (runs.empty() || knots.size() != runs.size()) {
        for (CPointD* k : knots)
            delete[] k;
        return 0;
    }
    obj->SetKnots(0, NULL);
    obj->SetAttributes(NULL, 0);
    // Takes the old group off the object and deletes it, so no earlier members stay beside the new
    // points.
    delete obj->SwapMemberGroup(NULL);
    if (pathCount > 1) {
        CEleGroup* g = obj->NewMemberGroup();
        CStitch* last = NULL;
        for (size_t i = 0; i < runs.size(); i++) {
            CStitch* k = new CStitch;
            g->AddMember(k);
            k->SetKnots(runs[i]->count, knots[i]);
            k->SetColor((UINT)(uint16_t)runs[i]->attribute);
            if (i == 0) {
                // The entry knot goes in before the member's own entry is set from its first
                // point, so the two agree.
                CPointD entryPoint = obj->Entry().GetPoint();
                k->PrependKnot(&entryPoint);
            }
            k->Entry().SetPoint(k->GetFirstPoint());
            k->Exit().SetPoint(k->GetLastPoint());
            last = k;
        }
        CPointD exitPoint = obj->Exit().GetPoint();
        // The loop set the last member's exit from the run's end, so it must be set again once the
        // exit knot is appended.
        last->AppendKnot(&exitPoint);
        last->Exit().SetPoint(last->GetLastPoint());
    } else {
        obj->SetKnots(runs[0]->count, knots[0]);
    }
    return 1;
}

// A null motif gives an empty list, not null. Entries that aren't CPly or have no knots are
// skipped.
ItemList* glueMotifPaths(CDudList* motif, double flipY, std::vector<uint8_t>* colours)
{
    ItemList* paths = listNew(NULL);
    if (paths == NULL || motif == NULL)
        return paths;
    for (POSITION pos = motif->GetHeadPosition(); pos != NULL;) {
        CObject* entry = motif->GetNext(pos);
        CPly* e = DYNAMIC_DOWNCAST(CPly, entry);
        int n = e != NULL ? e->CPly::GetKnotCount() : 0;
        const CPointD* k = e != NULL ? e->GetKnotArray() : NULL;
        if (n <= 0 || k == NULL)
            continue;
        Path* path = pathNewWithCount(n, 1004, 0);
        if (path == NULL)
            continue;
        for (int i = 0; i < n; i++) {
            PathPoint p;
            // Clears the fields of the point that are not set here, so that no stack contents
            // reach the engine.
            std::memset(&p, 0, sizeof(p));
            p.x = (float)(k[i].x * 10);
            p.y = (float)((flipY - k[i].y) * 10);
            path->points[i] = p;
        }
        // A path that could not be appended is still owned here and is freed. Skipping its colour
        // too keeps entry i of colours matched to path i.
        if (!pathListAppend(paths, path)) {
            pathFree(path);
            continue;
        }
        // One colour per path: the engine reads the colours by path, so an element without knots
        // takes none.
        if (colours != NULL)
            colours->push_back((uint8_t)(e->GetColor() & 0xFF));
    }
    return paths;
}
