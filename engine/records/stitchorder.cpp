// End marks and tie-off points of an object's stitches.
#include "engine/records/stitchorder.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pathutil.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "engine/records/stitchkind.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

const uint8_t kTieOffKind = 64;

// Shared by every object: a change affects the tie-offs built afterwards, while those already in a
// Path stay until they are rebuilt.
float gTieOffValues[kTieOffListMax] = {-0.2f};
int gTieOffCount = 1;

void tieOffListReset()
{
    gTieOffValues[0] = -0.2f;
    gTieOffCount = 1;
}

void setKind42(ItemList* paths)
{
    for (void* it = listFirst(paths, nullptr); it; it = listNext(paths, nullptr)) {
        Path* path = (Path*)it;
        if (!path->points)
            continue;
        for (int32_t i = 0; i < path->count; ++i)
            ptSetKind(&path->points[i], KIND_JUMP);
    }
}

// Ignores the secondary part, because the primary is sewn after it and so holds the object's final
// stitches.
Path* lastPrimaryPath(EngObject* object)
{
    if (!object || !object->primary || !object->primary->paths)
        return nullptr;
    return (Path*)listLast(object->primary->paths, nullptr);
}

} // namespace

int objSetStitchKind42(EngObject* object)
{
    if (!object)
        return 0;
    if (object->primary)
        setKind42(object->primary->paths);
    if (object->secondary)
        setKind42(object->secondary->paths);
    return 1;
}

// Both marks are set or neither is. An object already marked has two points and would fail the
// single-point test, so the leading frame-out is looked for first and a repeated call succeeds
// without adding more.
int objMarkSingleStitch(EngObject* object)
{
    if (!object || !object->primary || object->primary->type != 2055)
        return 0;
    if (objFindLeadingKind(object, KIND_FRAME_OUT))
        return 1;
    PathPoint* first = nullptr;
    PathPoint* last = nullptr;
    // Compares addresses, not coordinates: two stitches lying on the same spot are still two
    // points.
    if (!objFindStitchEnds(object, nullptr, &first, nullptr, &last) || first != last)
        return 0;
    objSetFirstKind(object, KIND_FRAME_OUT);
    if (!objAppendMarked(object, KIND_FRAME_IN)) {
        objSetFirstKind(object, KIND_PLAIN);
        return 0;
    }
    return 1;
}

int objClearEndMarks(EngObject* object)
{
    if (!object)
        return 0;
    // This walk steps over trim codes, so needle marks standing before a trim are removed as well.
    // The trims are left for the second walk.
    objStripTrailingMarks(object, isNeedleCode);
    object->flags &= (int16_t)~kObjEndTrimFlag;
    objStripTrailingMarks(object, isTrimCode);
    return 1;
}

// Clearing first keeps repeated calls from piling up trim marks. If the append fails, the old
// marks are gone and the flag stays clear.
int objMarkKind43(EngObject* object)
{
    if (!object)
        return 0;
    objClearEndMarks(object);
    int appended = objAppendMarked(object, KIND_TRIM);
    if (appended)
        object->flags |= kObjEndTrimFlag;
    return appended;
}

int objToggleEndMark(int16_t* flags)
{
    if (!flags)
        return 0;
    *flags ^= kObjEndTrimFlag;
    return 1;
}

int32_t* objTieOffModeRef(EngObject* object)
{
    if (!object || !object->primary)
        return nullptr;
    return &object->primary->params.extraFlag;
}

int objRefreshStitchOrder(EngObject* object)
{
    int32_t* modeRef = objTieOffModeRef(object);
    if (!modeRef)
        return 0;
    // The field sits unaligned in the packed parameter record.
    int32_t mode = 0;
    memcpy(&mode, (const void*)modeRef, sizeof mode);
    // The flag has to be read before objClearEndMarks, which resets it; objMarkKind43 sets it
    // again at the end. The tie-off is rebuilt between the two, so that it starts from the last
    // stitch and the trim follows it. In mode 1 this branch adds a tie-off, while the branch
    // without a trim removes it.
    if (object->flags & kObjEndTrimFlag) {
        objClearEndMarks(object);
        if (mode != 0)
            objAddTieOff(object);
        else
            objDropTieOff(object);
        return objMarkKind43(object);
    }
    objClearEndMarks(object);
    return mode == 2 ? objAddTieOff(object) : objDropTieOff(object);
}

int objDropTieOff(EngObject* object)
{
    Path* path = lastPrimaryPath(object);
    if (!path || !path->points || path->count < 2)
        return 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < path->count; ++i) {
        // Tests bit 6 of the raw kind byte, because a tie-off point's code is 0 and ptKind could
        // not tell it from a plain stitch. The other points close up in place, in their old order.
        if (!(path->points[i].kind & kTieOffKind))
            path->points[kept++] = path->points[i];
    }
    path->count = kept;
    return 1;
}

int objAddTieOff(EngObject* object)
{
    // The old tie-off must go first, or the last two points would not be real stitches and the new
    // one would be built on top of it.
    if (!objDropTieOff(object))
        return 0;
    int32_t type = object->primary->type;
    if (type == 2054 || type == 2082 || gTieOffCount < 1)
        return 0;
    Path* path = lastPrimaryPath(object);
    if (!path || !path->points || path->count < 2)
        return 0;
    PathPoint last = path->points[path->count - 1];
    PathPoint before = path->points[path->count - 2];
    // One point for each list value, plus a closing point back on the last stitch.
    int32_t total = path->count + gTieOffCount + 1;
    PathPoint* points = (PathPoint*)malloc((size_t)total * sizeof(PathPoint));
    if (!points)
        return 0;
    memcpy(points, path->points, (size_t)path->count * sizeof(PathPoint));
    int32_t n = path->count;
    PointF current{last.x, last.y};
    PointF toward = PointF{before.x, before.y};
    PointF end = PointF{last.x, last.y};
    for (int i = 0; i < gTieOffCount; ++i) {
        // Millimetres become units of 0.1 mm. Each step starts where the previous one ended: with
        // the last stitch at (100, 0), the one before at (70, 0) and values -0.4, 0.2, the points
        // are (96, 0), (98, 0) and the closing (100, 0).
        float d = gTieOffValues[i] * 10.0f;
        PointF next = geomStepToward(current, d < 0 ? toward : end, std::fabs(d));
        points[n++] = PathPoint{next.x, next.y, kTieOffKind, 0};
        current = next;
    }
    points[n++] = PathPoint{last.x, last.y, kTieOffKind, 0};
    free(path->points);
    path->points = points;
    path->count = n;
    path->capacity = n;
    return 1;
}

void tieOffListToText(char* text)
{
    if (!text)
        return;
    if (gTieOffCount < 0 || gTieOffCount > kTieOffListMax) {
        snprintf(text, 1024, "%.2f", -0.2);
        return;
    }
    std::string out;
    for (int i = 0; i < gTieOffCount; ++i) {
        char piece[64];
        snprintf(piece, sizeof piece, i + 1 < gTieOffCount ? "%.2f," : "%.2f", (double)gTieOffValues[i]);
        // A list too long for the buffer is not cut short: the default value is written in place
        // of all of it.
        if (out.size() + strlen(piece) >= 1022) {
            snprintf(text, 1024, "%.2f", -0.2);
            return;
        }
        out += piece;
    }
    memcpy(text, out.c_str(), out.size() + 1);
}

// The default list is set up first, so an early return leaves a usable one.
void tieOffListFromText(const char* text)
{
    tieOffListReset();
    if (!text || strnlen(text, 1024) >= 1024)
        return;
    gTieOffCount = 0;
    std::string token;
    for (const char* c = text;; ++c) {
        // The terminator also ends a token, so the last value needs no separator after it. In
        // "-0.4, 0.2" the comma and the space leave an empty token between them, which is skipped.
        bool end = *c == '\0';
        if (!end && *c != ' ' && *c != ',') {
            token += *c;
            continue;
        }
        if (!token.empty() && gTieOffCount < kTieOffListMax) {
            float v = (float)atof(token.c_str());
            bool hasDigit = false;
            for (char t : token)
                hasDigit = hasDigit || isdigit((unsigned char)t);
            // atof gives 0 for text that is not a number, so a zero counts only if the token has a
            // digit: "0" is stored, "abc" is dropped.
            if (std::fabs(v) >= 1e-7f || hasDigit)
                gTieOffValues[gTieOffCount++] = v;
        }
        token.clear();
        if (end)
            break;
    }
    if (gTieOffCount == 0)
        tieOffListReset();
}
