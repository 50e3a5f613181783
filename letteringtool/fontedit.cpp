/*
 * Turns a drag on a letter's handle into changed glyph values and shows the result while the mouse
 * moves. fontEditStart picks the edit class and, where needed, a reference letter. The first
 * OnMouseMove collects the selected letters through BeginEdit; every move then runs ApplyEdit,
 * which changes the glyphs, lays the letters out again through the owner's shape and returns the
 * area to repaint. Move and Rotate share the base's show and keep loops, while Origin point and
 * Stretch have their own. The commit is OnStart, called from each derived destructor while the
 * letter list still exists.
 */
#include "letteringtool/fontedit.h"

#include <algorithm>
#include <cmath>

#include "Zuvo/docview/zuvoview.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/rows.h"
#include "letteringtool/fontshape.h"
#include "letteringtool/fontshapebox.h"

IMPLEMENT_SERIAL(CCmd5Font, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd5FontMove, CCmd5Font, 1)
IMPLEMENT_SERIAL(CCmd5FontOrigPt, CCmd5Font, 1)
IMPLEMENT_SERIAL(CCmd5FontRotate, CCmd5Font, 1)
IMPLEMENT_SERIAL(CCmd5FontStretch, CCmd5Font, 1)

namespace
{
// Start value of the nearest-handle search, which compares squared distances: a handle farther
// than about 316 units from the press is not taken as the reference.
const double kNoDistance = 100000.0;
// An origin this far outside its row's range is not the row's to move.
const double kRowTolerance = 0.001;
// A row narrower than this has no room to slide a letter in.
const double kNarrowRow = 0.005;
// A letter frame's half extent below this cannot be measured: that axis keeps factor 1.
const double kTinyExtent = 0.0005;
const WORD kClosedPath = 0x0008;

CEleChar* letterAt(CDudList* list, int i)
{
    return (CEleChar*)list->GetAtIndex(i);
}

CStdChar* glyphOf(CEleChar* letter)
{
    return letter != nullptr ? letter->GetStdChar() : nullptr;
}

CCmd3FontShape* asShape(CCmd3* owner)
{
    return dynamic_cast<CCmd3FontShape*>(owner);
}

CCmd3FontShapeBox* asWarp(CCmd3* owner)
{
    return dynamic_cast<CCmd3FontShapeBox*>(owner);
}

bool isWarpKind(int kind)
{
    return kind == 1 || kind == 2;
}

bool isObjectKind(int kind)
{
    return kind == 5 || kind == 6;
}
} // namespace

// ---- CCmd5Font -------------------------------------------------------------------------------------

CCmd5Font::CCmd5Font() : owner(nullptr), letters(nullptr), started(0), savedViewMode(0), cancelled(0) {}

CCmd5Font::CCmd5Font(CZuvoView* view_)
    : CCmd3(view_), owner(nullptr), letters(nullptr), started(0), savedViewMode(0), cancelled(0)
{
    if (view != nullptr) {
        savedViewMode = view->GetViewMode();
        view->SetViewMode(1);
        view->InvalidateDesignRect(nullptr);
    }
}

CCmd5Font::~CCmd5Font()
{
    if (view != nullptr)
        view->SetViewMode(savedViewMode != 0 ? 1 : 0);
    // The list is emptied before it is deleted because the letters belong to the owner's
    // lettering.
    if (letters != nullptr) {
        letters->RemoveAll();
        delete letters;
        letters = nullptr;
    }
}

int CCmd5Font::OwnerKind() const
{
    return owner != nullptr ? owner->step : 0;
}

// The layout reads the glyph's current values, so callers set them first and may put them back
// afterwards. Without a known owner only the boxes are recomputed.
void CCmd5Font::Rederive(CEleChar* letter)
{
    if (CCmd3FontShapeBox* warp = asWarp(owner))
        warp->TransformFromSource(letter, nullptr, nullptr);
    else if (CCmd3FontShape* shape = asShape(owner))
        shape->TransformFromSource(letter, nullptr, nullptr);
    letter->UpdateBoxes();
}

void CCmd5Font::UpdateOwnerAnchors()
{
    if (CCmd3FontShapeBox* warp = asWarp(owner))
        warp->UpdateLetterAnchors(warp->workingCopy, nullptr);
    else if (CCmd3FontShape* shape = asShape(owner))
        shape->UpdateLetterAnchors(shape->workingCopy, 0);
}

// GetFullBox hands over a rectangle: the first one becomes area itself, a later one is joined into
// it and deleted. A letter without a box leaves area as it was.
void CCmd5Font::addFullBox(CRectD*& area, CEleChar* letter)
{
    CRectD* box = letter->GetFullBox();
    if (box == nullptr)
        return;
    if (area == nullptr) {
        area = box;
        return;
    }
    area->Union(area, box);
    delete box;
}

// The value is changed just long enough for Rederive to build the outline from it. Because the
// glyph gets its own value back and the drag is measured from its start, moves do not add up: a
// value of 10 with drags of 5 and then 8 shows 15 and then 18, not 23.
template <class T> CRectD* CCmd5Font::showRaised(T CStdChar::*value, T by)
{
    CRectD* area = nullptr;
    for (POSITION pos = letters->GetHeadPosition(); pos != nullptr;) {
        CEleChar* letter = (CEleChar*)letters->GetNext(pos);
        CStdChar* glyph = glyphOf(letter);
        if (glyph == nullptr)
            continue;
        T kept = glyph->*value;
        glyph->*value = kept + by;
        Rederive(letter);
        glyph->*value = kept;
        addFullBox(area, letter);
    }
    return area;
}

// No layout is needed here: the last ApplyEdit left the outlines showing this same sum, since both
// read currentPoint.
template <class T> void CCmd5Font::keepRaised(T CStdChar::*value, T by)
{
    for (POSITION pos = letters->GetHeadPosition(); pos != nullptr;)
        if (CStdChar* glyph = glyphOf((CEleChar*)letters->GetNext(pos)))
            glyph->*value = glyph->*value + by;
}

// Must run once per edit, as it allocates the letter list; OnMouseMove guards this with started.
// With no selected letter the list stays empty and the edit changes nothing.
void CCmd5Font::BeginEdit()
{
    CDudList* all = nullptr;
    if (CCmd3FontShapeBox* warp = asWarp(owner))
        all = warp->letters;
    else if (CCmd3FontShape* shape = asShape(owner))
        all = shape->letterList;
    letters = new CDudList;
    for (POSITION pos = all != nullptr ? all->GetHeadPosition() : nullptr; pos != nullptr;) {
        CEleChar* letter = (CEleChar*)all->GetNext(pos);
        if (letter->IsLetterSelected())
            letters->AddTail(letter);
    }
    // ApplyEdit runs here with a zero drag while started is still 0. CCmd5FontOrigPt computes its
    // ratio only in that state, so started is set last.
    currentPoint = startPoint;
    if (CRectD* area = ApplyEdit()) {
        if (view != nullptr)
            AddDirtyElement(area);
        delete area;
    }
    started = 1;
}

short CCmd5Font::OnMouseMove(UINT, CPointD p)
{
    currentPoint = p;
    if (!started)
        BeginEdit();
    // BeginEdit has put currentPoint back to the start, so the mouse point is set again.
    currentPoint = p;
    CRectD* area = ApplyEdit();
    if (area == nullptr)
        return 0;
    if (view == nullptr) {
        delete area;
        return 0;
    }
    RestoreBackBuffer();
    CRect* dirty = AddDirtyElement(area);
    if (view != nullptr && view->m_hWnd != nullptr && dirty != nullptr)
        view->InvalidateRect(dirty, FALSE);
    DrawFeedback(dirty);
    delete area;
    return 0;
}

// ---- Move ------------------------------------------------------------------------------------------

CCmd5FontMove::CCmd5FontMove() : referenceLetter(nullptr) {}

CCmd5FontMove::CCmd5FontMove(CZuvoView* view_) : CCmd5Font(view_), referenceLetter(nullptr) {}

// The commit has to run here and not in the base destructor, where the virtual OnStart would no
// longer reach this class. The other edits do the same.
CCmd5FontMove::~CCmd5FontMove()
{
    if (!cancelled)
        OnStart();
}

// Glyph offsets are kept in the letter's own frame, so the drag is turned back by the baseline's
// angle: with a baseline at 90 degrees, a drag of (0, 3) becomes (3, 0), three units along the
// text.
CPointD CCmd5FontMove::LetterFrameDelta()
{
    CVector delta(startPoint, currentPoint);
    CElement* frame = referenceLetter != nullptr ? referenceLetter->GetOutline() : nullptr;
    if (isWarpKind(OwnerKind()) || frame == nullptr || frame->GetKnotCount() < 2)
        return delta;
    CVector baseline(frame->PointAtParam(0), frame->PointAtParam(1));
    CStdChar* glyph = glyphOf(referenceLetter);
    CElement* glyphFrame = glyph != nullptr ? (CElement*)glyph->GetOutline() : nullptr;
    // The baseline runs from knot 0 to knot 1 of the letter's frame. When the glyph's own frame
    // does not run to the right between these knots, the vector is reversed so that the angle
    // still follows the glyph's positive x direction.
    if (glyphFrame != nullptr && glyphFrame->GetKnotCount() >= 2 &&
        !(glyphFrame->PointAtParam(1).x > glyphFrame->PointAtParam(0).x))
        baseline = CVector(-baseline.x, -baseline.y);
    double angle = 0.0;
    baseline.GetAngle(&angle);
    delta.Rotate(-angle);
    return delta;
}

CRectD* CCmd5FontMove::ApplyEdit()
{
    if (letters == nullptr)
        return nullptr;
    return showRaised(&CStdChar::m_localOffset, LetterFrameDelta());
}

short CCmd5FontMove::OnStart()
{
    // Without a mouse move there is no drag to keep, so a plain press and release leaves the
    // offsets alone.
    if (!started || letters == nullptr)
        return 1;
    keepRaised(&CStdChar::m_localOffset, LetterFrameDelta());
    return 1;
}

// ---- Origin point ----------------------------------------------------------------------------------

CCmd5FontOrigPt::CCmd5FontOrigPt() : left(0.0), right(0.0), ratio(1.0) {}

CCmd5FontOrigPt::CCmd5FontOrigPt(CZuvoView* view_) : CCmd5Font(view_), left(0.0), right(0.0), ratio(1.0) {}

CCmd5FontOrigPt::~CCmd5FontOrigPt()
{
    if (!cancelled)
        OnStart();
}

// Wrapping needs an object shape with a closed main path, where a letter that passes the end can
// go on at the start.
bool CCmd5FontOrigPt::wrapAllowed()
{
    if (!isObjectKind(OwnerKind()))
        return false;
    CCmd3FontShape* shape = asShape(owner);
    CPly* path = shape != nullptr ? shape->GetMainPath() : nullptr;
    return path != nullptr && (path->GetKind() & kClosedPath) != 0;
}

void CCmd5FontOrigPt::rowRange(CEleChar* letter)
{
    if (CCmd3FontShape* shape = asShape(owner))
        shape->GetLetterRowExtent(letter, &left, &right);
}

// One ratio, taken from the first letter, serves the whole drag. It is the row width over the
// diagonal of the guide's box: a row 40 wide on a guide with diagonal 80 gives 0.5, so a drag of
// 10 moves the origin by 5.
void CCmd5FontOrigPt::ComputeRatio(CEleChar* letter)
{
    ratio = 1.0;
    int kind = OwnerKind();
    CCmd3FontShape* shape = asShape(owner);
    if (isWarpKind(kind) || shape == nullptr || letter == nullptr)
        return;
    CEleRow* row = shape->GetLetterRowExtent(letter, &left, &right);
    double width = right - left;
    CElement* guide = shape->GetEditGuide();
    if (guide != nullptr) {
        guide->ComputeBoundingBox();
        if (CRectD* box = guide->GetBoundingBox())
            ratio = width / box->BottomLeft().DistanceTo(box->TopRight());
    }
    // A guide box without extent makes the division infinite or undefined; the drag then counts
    // one to one.
    if (!std::isfinite(ratio))
        ratio = 1.0;
    CPly* path = isObjectKind(kind) ? shape->GetMainPath() : nullptr;
    CStdChar* glyph = glyphOf(letter);
    if (path != nullptr && path->GetKnotCount() > 2 && row != nullptr && glyph != nullptr) {
        // The letter's fraction along its row, held to 0..1, is taken as a place on the path,
        // whose parameter runs up to the knot count less one: 0.5 on five knots gives 2. Where the
        // path heads left there, the sign turns so that the letter follows the mouse.
        double t = std::min(1.0, std::max(0.0, row->GetFrameFraction(glyph->m_position)));
        CVector tangent;
        path->PointAndTangentAt(t * (path->GetKnotCount() - 1), &tangent);
        if (tangent.x < 0.0)
            ratio = -ratio;
    }
}

bool CCmd5FontOrigPt::MoveOrigin(CEleChar* letter, bool wrap)
{
    CStdChar* glyph = glyphOf(letter);
    double width = right - left;
    // Written as a negated comparison, so that a width that is not a number is refused too.
    if (glyph == nullptr || !(width >= kNarrowRow))
        return false;
    double x = glyph->m_position.x;
    if (!wrap && (x < left - kRowTolerance || x > right + kRowTolerance))
        return false;
    x += (currentPoint.x - startPoint.x) * ratio;
    if (!std::isfinite(x))
        return false;
    if (wrap) {
        // fmod keeps the sign of its first operand, hence the added width below. With a range of
        // 10 to 50, an x of 55 gives 5 and lands at 15; an x of 5 gives -5, then 35, and lands at
        // 45.
        x = std::fmod(x - left, width);
        if (x < 0.0)
            x += width;
        x += left;
    } else {
        x = std::min(right, std::max(left, x));
    }
    glyph->m_position.x = x;
    return true;
}

CRectD* CCmd5FontOrigPt::ApplyEdit()
{
    if (letters == nullptr || letters->IsEmpty())
        return nullptr;
    currentPoint.y = startPoint.y;
    if (!started)
        ComputeRatio(letterAt(letters, 0));
    bool wrap = wrapAllowed();
    CRectD* area = nullptr;
    for (POSITION pos = letters->GetHeadPosition(); pos != nullptr;) {
        CEleChar* letter = (CEleChar*)letters->GetNext(pos);
        // Letters may stand on different rows, so the range is read again for each one, while the
        // ratio stays that of the first.
        if (OwnerKind() > 2)
            rowRange(letter);
        CStdChar* glyph = glyphOf(letter);
        if (glyph == nullptr)
            continue;
        CPointD kept = glyph->m_position;
        if (!MoveOrigin(letter, wrap))
            continue;
        Rederive(letter);
        // Only the outline keeps the new place; the origin goes back, so the next move starts from
        // the same value.
        glyph->m_position = kept;
        addFullBox(area, letter);
    }
    return area;
}

short CCmd5FontOrigPt::OnStart()
{
    // The list is null until the first mouse move, so this also covers a press without a drag.
    if (letters == nullptr)
        return 1;
    currentPoint.y = startPoint.y;
    bool wrap = wrapAllowed();
    bool moved = false;
    for (POSITION pos = letters->GetHeadPosition(); pos != nullptr;) {
        CEleChar* letter = (CEleChar*)letters->GetNext(pos);
        if (OwnerKind() > 2)
            rowRange(letter);
        // MoveOrigin stands first in the expression so that it runs for every letter, even after
        // one has moved.
        moved = MoveOrigin(letter, wrap) || moved;
    }
    if (moved)
        UpdateOwnerAnchors();
    return 1;
}

// ---- Rotate ----------------------------------------------------------------------------------------

CCmd5FontRotate::CCmd5FontRotate() {}

CCmd5FontRotate::CCmd5FontRotate(CZuvoView* view_) : CCmd5Font(view_) {}

CCmd5FontRotate::~CCmd5FontRotate()
{
    if (!cancelled)
        OnStart();
}

double CCmd5FontRotate::DragAngle() const
{
    return CVector(centre, currentPoint).AngleTo(CVector(centre, startPoint));
}

CRectD* CCmd5FontRotate::ApplyEdit()
{
    if (letters == nullptr)
        return nullptr;
    return showRaised(&CStdChar::m_dRotation, DragAngle());
}

short CCmd5FontRotate::OnStart()
{
    if (!started || letters == nullptr)
        return 1;
    keepRaised(&CStdChar::m_dRotation, DragAngle());
    return 1;
}

// ---- Stretch ---------------------------------------------------------------------------------------

CCmd5FontStretch::CCmd5FontStretch()
    : referenceLetter(nullptr), halfWidth(0.0), halfHeight(0.0), factorX(1.0), factorY(1.0),
      savedScales(nullptr), savedCount(0)
{
}

CCmd5FontStretch::CCmd5FontStretch(CZuvoView* view_)
    : CCmd5Font(view_), referenceLetter(nullptr), halfWidth(0.0), halfHeight(0.0), factorX(1.0), factorY(1.0),
      savedScales(nullptr), savedCount(0)
{
}

CCmd5FontStretch::~CCmd5FontStretch()
{
    if (!cancelled)
        OnStart();
    delete[] savedScales;
    savedScales = nullptr;
}

// The first call, known by savedScales still being null, stores the scales in list order. Later
// factors multiply these stored values and not the current ones, so moves do not compound.
void CCmd5FontStretch::ComputeFactors()
{
    if (savedScales == nullptr && letters != nullptr) {
        savedCount = letters->GetCount();
        savedScales = new double[2 * std::max(1, savedCount)];
        for (int i = 0; i < savedCount; i++) {
            CStdChar* glyph = glyphOf(letterAt(letters, i));
            savedScales[2 * i] = glyph != nullptr ? glyph->m_dScaleX : 1.0;
            savedScales[2 * i + 1] = glyph != nullptr ? glyph->m_dScaleY : 1.0;
        }
        CElement* frame = referenceLetter != nullptr ? referenceLetter->GetOutline() : nullptr;
        if (frame != nullptr && frame->GetKnotCount() >= 4) {
            // Parameters count along the frame's sides with whole numbers at the corners, so 1.5
            // and 3.5 are the middles of two opposite sides. A frame of 8 by 6 gives halves of 4
            // and 3.
            halfWidth = frame->PointAtParam(1.5).DistanceTo(frame->PointAtParam(3.5)) / 2.0;
            halfHeight = frame->PointAtParam(0.5).DistanceTo(frame->PointAtParam(2.5)) / 2.0;
        }
    }
    double dx = currentPoint.x - startPoint.x, dy = currentPoint.y - startPoint.y;
    // With a half width of 4, a drag of 2 gives 6 / 4 = 1.5 and a drag of -6 gives 2 / 4 = 0.5.
    // The absolute value keeps the factor from turning negative.
    factorX = halfWidth >= kTinyExtent ? std::fabs(halfWidth + dx) / halfWidth : 1.0;
    factorY = halfHeight >= kTinyExtent ? std::fabs(halfHeight + dy) / halfHeight : 1.0;
}

CRectD* CCmd5FontStretch::ApplyEdit()
{
    if (letters == nullptr)
        return nullptr;
    ComputeFactors();
    CRectD* area = nullptr;
    // Scales and letters are matched by index, so the list must keep its order for the whole drag.
    for (int i = 0; i < savedCount && i < letters->GetCount(); i++) {
        CEleChar* letter = letterAt(letters, i);
        CStdChar* glyph = glyphOf(letter);
        if (glyph == nullptr)
            continue;
        glyph->m_dScaleX = savedScales[2 * i] * factorX;
        glyph->m_dScaleY = savedScales[2 * i + 1] * factorY;
        Rederive(letter);
        addFullBox(area, letter);
    }
    return area;
}

short CCmd5FontStretch::OnStart()
{
    return 1;
}

// ---- Start -----------------------------------------------------------------------------------------

CCmd5Font* fontEditStart(CCmd3* owner, CZuvoView* view, int handle, CPointD p, CDudList* letters,
                         bool pickMoveReference)
{
    CCmd5Font* edit = nullptr;
    switch (handle) {
    case FONTEDIT_MOVE:
        edit = new CCmd5FontMove(view);
        break;
    case FONTEDIT_ORIGIN:
        edit = new CCmd5FontOrigPt(view);
        break;
    case FONTEDIT_STRETCH:
        edit = new CCmd5FontStretch(view);
        break;
    case FONTEDIT_ROTATE:
        edit = new CCmd5FontRotate(view);
        break;
    default:
        return nullptr;
    }
    edit->owner = owner;
    edit->startPoint = p;
    edit->currentPoint = p;
    if (handle == FONTEDIT_ORIGIN || (handle == FONTEDIT_MOVE && !pickMoveReference))
        return edit;
    // The reference letter: the selected letter whose handle of this kind is nearest the press.
    CEleChar* nearest = nullptr;
    double best = kNoDistance;
    for (POSITION pos = letters != nullptr ? letters->GetHeadPosition() : nullptr; pos != nullptr;) {
        CEleChar* letter = (CEleChar*)letters->GetNext(pos);
        if (!letter->IsLetterSelected())
            continue;
        CPointD h = letter->GetHandle(handle)->GetPoint();
        double d = (h.x - p.x) * (h.x - p.x) + (h.y - p.y) * (h.y - p.y);
        if (d < best) {
            best = d;
            nearest = letter;
        }
    }
    // Without a selected letter nearest is null: Move then uses the raw drag, Stretch keeps both
    // factors at 1 and Rotate takes the press point as its centre.
    if (CCmd5FontMove* move = dynamic_cast<CCmd5FontMove*>(edit))
        move->referenceLetter = nearest;
    else if (CCmd5FontStretch* stretch = dynamic_cast<CCmd5FontStretch*>(edit))
        stretch->referenceLetter = nearest;
    else if (CCmd5FontRotate* rotate = dynamic_cast<CCmd5FontRotate*>(edit))
        rotate->centre = nearest != nullptr ? nearest->GetHandle(FONTEDIT_ORIGIN)->GetPoint() : p;
    return edit;
}
