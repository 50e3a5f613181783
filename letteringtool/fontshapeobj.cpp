/*
 * Lays a lettering along one guide object or between two and runs the interactive command around
 * that. Guide clones become point lists, and BuildPaths turns these into mainPath and, for two
 * guides, secondPath. PlaceLettersOnPath stores a path position per letter, and
 * TransformFromSource moves, turns or stretches the letters. BeginShape sets up a working copy and
 * takes the old lettering out of the document; options, moves and new values pass through
 * layOutAgain; OnFinish puts the copy in the old one's place. The two derived classes supply the
 * step number and the letter transform, while the shared base holds paths, guides, row and flags.
 */
#include "letteringtool/fontshapeobj.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/geomhelp.h"
#include "elements/plygon.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

// MFC's runtime class data, which the DYNAMIC_DOWNCAST checks and CArchive rely on. Archive
// loading creates objects through the default constructors, so those must remain.
IMPLEMENT_SERIAL(CCmd3FontShapeObj, CCmd3FontShape, 1)
IMPLEMENT_SERIAL(CCmd3FontShapeObj1, CCmd3FontShapeObj, 1)
IMPLEMENT_SERIAL(CCmd3FontShapeObj2, CCmd3FontShapeObj, 1)

namespace
{
// Step numbers of the two commands. StoreShape writes them into m_nShapeMode of a finished
// lettering and BeginShape compares them with step, so a changed value would no longer match
// letterings shaped earlier.
const int kAlongOne = 5;
const int kBetweenTwo = 6;
const int kPathPoints = 512;
const unsigned kUndoElements = 8;
const UINT kGuideColour = 240;
// Kerning values counted by the layout on a path.
const double kKerningCounts = 0.05;
// Within these the stretch has no height to measure and the letter no direction to the other path.
const double kFlatHeight = 0.005;
const double kTouching = 0.0005;
// A segment this close to parallel to the normal is not intersected.
const double kNearlyParallel = 0.005;
const double kVertical = 0.0005;
// Tolerance in path parameter units, where 1 is the way from one knot to the next, not a distance
// in the drawing.
const double kSameParam = 0.005;

// Ends the running command by handing the view an Escape key press, just as if the user had
// pressed it.
void escape(CZuvoView* view)
{
    view->OnKeyDown(VK_ESCAPE, 1, 0);
}

CPly* asPly(CElement* e)
{
    return DYNAMIC_DOWNCAST(CPly, e);
}

// The precondition for the geometry below: orient reads k[1] and boxOf reads k[0] without checks
// of their own, so a list needs two knots before it gets there. Null is accepted and gives false.
bool usablePath(CPly* p)
{
    return p != nullptr && p->GetKnotCount() >= 2 && p->GetKnotArray() != nullptr;
}

bool isClosed(CElement* e)
{
    return (e->GetKind() & ELEKIND_CLOSED) != 0;
}

double angleOf(CPointD v)
{
    double a = 0;
    CVector(v).GetAngle(&a);
    return a;
}

// Positive when b points to the left of a, counterclockwise with y upward: (1,0) with (0,1) gives
// 1. FindOppositePoint uses the sign to choose a side.
double cross(CPointD a, CPointD b)
{
    return a.x * b.y - a.y * b.x;
}

double dot(CPointD a, CPointD b)
{
    return a.x * b.x + a.y * b.y;
}

// Copies the pointers into a vector, so a loop over it does not depend on the list's own position
// while members are changed. The members still belong to the group; a null group or list gives an
// empty vector.
std::vector<CElement*> membersOf(CEleGroup* group)
{
    std::vector<CElement*> out;
    CDudList* list = group != nullptr ? group->GetMemberList() : nullptr;
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;)
        out.push_back((CElement*)list->GetNext(pos));
    return out;
}

// A clone of an object to lay letters on: deselected, without its selection marks.
CElement* takeObject(CElement* object)
{
    CElement* clone = object != nullptr ? object->Clone(nullptr) : nullptr;
    if (clone == nullptr)
        return nullptr;
    // The marks come off only after the clone exists, so an object that could not be cloned stays
    // selected.
    object->SetSelected(FALSE);
    object->SetFlag200(FALSE);
    return clone;
}

CElement* cloneOf(CElement* e)
{
    return e != nullptr ? e->Clone(nullptr) : nullptr;
}

// Where a letter stands on a path: the row's baseline angle a0 (through the matrix), the path
// parameter t of the letter's origin across the frame, the origin p through the matrix, and the
// path's point q and direction d at t.
struct PathPlace {
    double a0;
    double t;
    CPointD c, p, q;
    CVector d;
};

// Fills *at and returns true, or returns false with *at untouched when the letter, its glyph, the
// row or a usable path is absent. Both letter transforms start here.
bool placeOnPath(CEleChar* letter, CEleRow* row, CPly* path, const CDudGl& matrix, PathPlace* at)
{
    CStdChar* glyph = letter != nullptr ? letter->GetStdChar() : nullptr;
    if (row == nullptr || glyph == nullptr || !usablePath(path))
        return false;
    // The baseline angle is measured between the frame's bottom corners after the matrix, so a row
    // that is already rotated is turned by the difference alone.
    CPointD a = matrix.TransformPoint(CPointD(row->m_frame.left, row->m_frame.bottom));
    CPointD b = matrix.TransformPoint(CPointD(row->m_frame.right, row->m_frame.bottom));
    at->a0 = angleOf(b - a);
    at->c = glyph->m_position;
    // The letter's share of the frame width becomes the same share of the path's parameter range.
    // On a path of 512 knots a fraction of 0.25 gives t = 0.25 * 511 = 127.75, three quarters of
    // the way from knot 127 to knot 128. Clamping keeps letters that stick out of the frame on the
    // path's ends.
    at->t = std::min(std::max(row->GetFrameFraction(at->c), 0.0), 1.0) * (path->GetKnotCount() - 1);
    at->p = matrix.TransformPoint(at->c);
    at->q = path->PointAndTangentAt(at->t, &at->d);
    return true;
}

// The letter's origin moved onto the path point and the letter turned there to the angle a1: a new
// transform, the caller's.
CDudGl* turnOnPath(const PathPlace& at, double a1, const CDudGl& matrix)
{
    CDudGl* g = new CDudGl;
    // The calls act on a point in reverse order: first the matrix, then the shift that carries p
    // to q, then the turn about q, which leaves the origin on the path. With a0 = 0.2 and a1 = 0.5
    // the letter turns by 0.3 radians.
    g->RotateAboutPoint(a1 - at.a0, at.q);
    g->Translate(at.q - at.p);
    g->Multiply(matrix);
    return g;
}

// x range and y range of a point list's knots.
struct Box {
    double left, bottom, right, top;
};

Box boxOf(CPly* p)
{
    const CPointD* k = p->GetKnotArray();
    Box b{k[0].x, k[0].y, k[0].x, k[0].y};
    for (int i = 1; i < p->GetKnotCount(); i++) {
        b.left = std::min(b.left, k[i].x);
        b.right = std::max(b.right, k[i].x);
        b.bottom = std::min(b.bottom, k[i].y);
        b.top = std::max(b.top, k[i].y);
    }
    return b;
}

// Open outlines run left to right (upward when vertical); a closed one's first edge points right
// or up.
void orient(CPly* p)
{
    const CPointD* k = p->GetKnotArray();
    // An open outline from (10,0) to (2,3) gives v = (-8,3) and is reversed. The list is changed
    // in place.
    CPointD v = (isClosed(p) ? k[1] : k[p->GetKnotCount() - 1]) - k[0];
    if (v.x < 0 || (std::fabs(v.x) < kVertical && v.y < 0))
        p->Reverse();
}
} // namespace

// ---- Construction ------------------------------------------------------------------------------------

CCmd3FontShapeObj::CCmd3FontShapeObj()
    : mainPath(nullptr), guide1(nullptr), guide2(nullptr), secondPath(nullptr), row(nullptr), shapeFlags(0),
      savedStitchGroup(0), savedStitchType(0)
{
}

CCmd3FontShapeObj::CCmd3FontShapeObj(CZuvoView* owner)
    : CCmd3FontShape(owner), mainPath(nullptr), guide1(nullptr), guide2(nullptr), secondPath(nullptr),
      row(nullptr), shapeFlags(0), savedStitchGroup(0), savedStitchType(0)
{
}

CCmd3FontShapeObj::CCmd3FontShapeObj(CEleCharGrp* lettering)
    : CCmd3FontShape(lettering), mainPath(nullptr), guide1(nullptr), guide2(nullptr), secondPath(nullptr),
      row(nullptr), shapeFlags(0), savedStitchGroup(0), savedStitchType(0)
{
}

// Clears up in dependency order. The view's feedback lists refer to the guides and the row, so
// they are emptied before those are deleted.
CCmd3FontShapeObj::~CCmd3FontShapeObj()
{
    // A letter edit still running ends, committing nothing, before the letters it works on go.
    CancelLetterEdit();
    if (view != nullptr) {
        ClearFeedbackList();
        ClearSecondFeedbackList();
    }
    deletePathsAndGuides();
    // An object built on an existing lettering stops here: the stitch bar, the old lettering and
    // the working copy are left as they are.
    if (builtOnLettering)
        return;
    RestoreStitchBar();
    restoreOldLettering();
    DiscardWork();
}

// Each pointer is cleared after its delete, so repeated calls do no harm and BuildPaths can start
// from null. Guides handed to the view's second feedback list must be taken out of it first.
void CCmd3FontShapeObj::deletePathsAndGuides()
{
    delete secondPath;
    secondPath = nullptr;
    delete mainPath;
    mainPath = nullptr;
    delete guide1;
    guide1 = nullptr;
    delete guide2;
    guide2 = nullptr;
}

// The letter list is dropped before the letters go with the working copy. The row is part of that
// copy, or the copy itself, so it is only cleared, not deleted.
void CCmd3FontShapeObj::DiscardWork()
{
    ForgetLetterList();
    delete workingCopy;
    workingCopy = nullptr;
    row = nullptr;
}

// ---- Bars --------------------------------------------------------------------------------------------

void CCmd3FontShapeObj::ShowShapeBars()
{
    CMainFrame* main = GetMainFrame();
    if (main == nullptr)
        return;
    // The current stitch choice is read before the calls below change the bars; RestoreStitchBar
    // needs it later.
    if (CTBStitch* bar = main->GetStitchToolBar()) {
        savedStitchGroup = bar->GetGroupId();
        savedStitchType = bar->GetTypeId();
    }
    bool alongOne = GuideCount() < 2;
    main->ShowLetteringOnObjectBar(alongOne);
    main->FillOptionBar(ID_STITCH_GROUP_LETTERING,
                        alongOne ? ID_STITCH_LETTERING_ALONG_ONE : ID_STITCH_LETTERING_BETWEEN_TWO, nullptr);
    if (main->m_pOptionBar != nullptr && main->m_pOptionBar->m_hWnd != nullptr)
        UpdateToolBoxButton(main->m_pOptionBar,
                            alongOne ? ID_OPTION_STAND_THIS_SIDE : ID_OPTION_BETWEEN_STAND_THIS_SIDE, -1);
}

// Brings back the stitch choice saved by ShowShapeBars, but only while the bar still shows one of
// the two lettering types. If the user has picked another stitch meanwhile, or nothing was saved,
// or the main window is gone or hidden, the bar stays as it is.
void CCmd3FontShapeObj::RestoreStitchBar()
{
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    if (bar == nullptr || savedStitchGroup == 0 || main->m_hWnd == nullptr || !main->IsWindowVisible() ||
        bar->GetGroupId() != ID_STITCH_GROUP_LETTERING ||
        (bar->GetTypeId() != ID_STITCH_LETTERING_ALONG_ONE &&
         bar->GetTypeId() != ID_STITCH_LETTERING_BETWEEN_TWO))
        return;
    int group = CTBStitch::GroupIndexOf(savedStitchGroup);
    main->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, savedStitchType), 0);
}

// ---- Guides ------------------------------------------------------------------------------------------

bool CCmd3FontShapeObj::TakeGuideObjects(CElement* candidate)
{
    return GuideCount() > 0 && takeGuides(candidate, GuideCount());
}

int CCmd3FontShapeObj::ReapplyOnGuides(bool refit)
{
    return GuideCount() > 0 ? reapplyOnStoredGuides(GuideCount(), refit) : 0;
}

// Accepts a lettering that already keeps its guides, or a temporary group of one lettering with
// one or two objects. On success guide1, guide2 and oldLettering are set and the guides are clones
// owned here, so the drawing's own objects are never deleted with them. On failure both guides are
// null and oldLettering is not set.
bool CCmd3FontShapeObj::takeGuides(CElement* candidate, int count)
{
    if (CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, candidate)) {
        // A lettering alone re-enters on the guides it keeps.
        bool held = lettering->GetGuideA() != nullptr && (count < 2 || lettering->GetGuideB() != nullptr);
        if (!held)
            return false;
        guide1 = cloneOf(lettering->GetGuideA());
        guide2 = count > 1 ? cloneOf(lettering->GetGuideB()) : nullptr;
        if (guide1 == nullptr || (count > 1 && guide2 == nullptr)) {
            deletePathsAndGuides();
            return false;
        }
        oldLettering = lettering;
        return true;
    }
    CEleGroup* group = DYNAMIC_DOWNCAST(CSelectedGroup, candidate);
    std::vector<CElement*> members = membersOf(group);
    CEleCharGrp* lettering = nullptr;
    std::vector<CElement*> objects;
    for (CElement* m : members) {
        CEleCharGrp* l = DYNAMIC_DOWNCAST(CEleCharGrp, m);
        if (l != nullptr && lettering == nullptr)
            lettering = l;
        else if (l != nullptr)
            return false; // two letterings
        else
            objects.push_back(m);
    }
    // One lettering and one or two objects, hence two or three members; the branches below narrow
    // this by the number of guides wanted and already kept.
    if (lettering == nullptr || members.size() < 2 || members.size() > 3)
        return false;
    bool holdsA = lettering->GetGuideA() != nullptr, holdsB = lettering->GetGuideB() != nullptr;
    if (count == 1) {
        // Along one object: the lettering and one object, the lettering keeping no guide yet.
        if (objects.size() != 1 || holdsA)
            return false;
        guide1 = takeObject(objects[0]);
    } else if (objects.size() == 1) {
        // Between two objects: the lettering's guide and one more object.
        if (!holdsA || holdsB)
            return false;
        guide1 = cloneOf(lettering->GetGuideA());
        guide2 = guide1 != nullptr ? takeObject(objects[0]) : nullptr;
    } else {
        // Two objects, the earlier in the list the first guide, for a lettering keeping none.
        if (holdsA || holdsB)
            return false;
        guide1 = takeObject(objects[0]);
        guide2 = guide1 != nullptr ? takeObject(objects[1]) : nullptr;
    }
    if (guide1 == nullptr || (count > 1 && guide2 == nullptr)) {
        deletePathsAndGuides();
        return false;
    }
    // Set last, once every guide wanted is in hand; BeginShape takes a null oldLettering as a
    // refusal.
    oldLettering = lettering;
    return true;
}

// Lays the lettering out again on clones of its stored guides, with no view involved. Returns 0
// when there is no row, a guide is missing or a single guide gives no path, otherwise 1. The flags
// are read before BuildPaths, which needs them to choose the side. Paths and guides live only for
// this call.
int CCmd3FontShapeObj::reapplyOnStoredGuides(int count, bool refit)
{
    row = shapedRow();
    if (row == nullptr || !cloneStoredGuides(count))
        return 0;
    shapeFlags = workingCopy->GetKind();
    BuildPaths();
    // Along one object a guide that gives no path leaves the lettering as it is.
    if (count == 1 && mainPath == nullptr) {
        deletePathsAndGuides();
        return 0;
    }
    listRowLetters();
    if (refit)
        RefitLetters();
    else
        PlaceLettersOnPath();
    TransformFromSource(row, nullptr, &workingCopy->m_transform);
    deletePathsAndGuides();
    UpdateLetterBoxes();
    return 1;
}

// Clones the working copy's guides so that the stored ones stay unchanged by the layout. It is all
// or nothing: if one of two is missing, the other is deleted again.
bool CCmd3FontShapeObj::cloneStoredGuides(int count)
{
    deletePathsAndGuides();
    guide1 = cloneOf(workingCopy->GetGuideA());
    guide2 = count > 1 ? cloneOf(workingCopy->GetGuideB()) : nullptr;
    if (guide1 != nullptr && (count < 2 || guide2 != nullptr))
        return true;
    deletePathsAndGuides();
    return false;
}

// Returns a new element that the caller must delete. If the element offers no closed or open point
// form, a plain clone stands in, which need not be a point list; callers check that through asPly
// and usablePath.
CElement* CCmd3FontShapeObj::PointForm(CElement* element)
{
    if (element == nullptr)
        return nullptr;
    CElement* form = isClosed(element) ? element->MakeClosed() : element->MakeOpen();
    return form != nullptr ? form : element->Clone(nullptr);
}

// Returns a new path and leaves the form to the caller. Null or anything but a usable point list
// gives null, so the result of a failed ExtractSubPath can be passed straight in.
CPly* CCmd3FontShapeObj::ResamplePath(CElement* form)
{
    CPly* ply = asPly(form);
    if (!usablePath(ply))
        return nullptr;
    return asPly(isClosed(ply) ? ply->ResampleClosed(kPathPoints) : ply->Resample(kPathPoints));
}

// Returns a new point list, the caller's, for the part between two path parameters, or null when
// the element has no usable point form. Equal parameters mean the whole outline, which is how
// BuildPaths calls it with 0 and 0.
CPly* CCmd3FontShapeObj::ExtractSubPath(CElement* element, double t0, double t1)
{
    CElement* form = PointForm(element);
    CPly* ply = asPly(form);
    if (!usablePath(ply)) {
        delete form;
        return nullptr;
    }
    int n = ply->GetKnotCount();
    bool closed = isClosed(ply);
    // A closed form has one more edge, from the last knot back to the first, so its parameter may
    // run up to n instead of n - 1.
    double last = closed ? n : n - 1;
    t0 = std::min(std::max(t0, 0.0), last);
    t1 = std::min(std::max(t1, 0.0), last);
    if (!closed && t1 <= t0)
        std::swap(t0, t1);
    // The form itself is the result here, so it must not be deleted on this way out.
    if (std::fabs(t1 - t0) < kSameParam)
        return ply;
    // The part from t0 to t1, across the closing knot when a closed form's t0 lies beyond t1.
    std::vector<CPointD> pts;
    // With n = 10, t0 = 8 and t1 = 2 on a closed form, end is 12. The loop takes knots 9, 10 and
    // 11, which k % n maps to 9, 0 and 1, and the last point is the one at 12 - 10 = 2. Stopping
    // kSameParam short of end avoids a doubled knot when end falls on one.
    double end = closed && t0 > t1 ? t1 + n : t1;
    pts.push_back(ply->PointAtParam(t0));
    for (int k = (int)std::floor(t0) + 1; k < end - kSameParam; k++)
        pts.push_back(ply->GetKnotArray()[k % n]);
    pts.push_back(ply->PointAtParam(end >= n && closed ? end - n : end));
    // The new array goes to the CPly with its count and is not deleted here.
    CPointD* knots = new CPointD[pts.size()];
    std::copy(pts.begin(), pts.end(), knots);
    CPly* part = new CPly(knots, (int)pts.size());
    delete form;
    return part;
}

// Decides which of two outlines is the upper one, from their boxes if those lie apart, else by
// counting knots. It also orients both lists in place, and BuildPaths depends on this: both paths
// then run the same way.
bool CCmd3FontShapeObj::IsUpperOutline(CPly* a, CPly* b)
{
    orient(a);
    orient(b);
    Box ba = boxOf(a), bb = boxOf(b);
    // Side by side, the left outline counts as the upper one.
    if (bb.left > ba.right || ba.bottom > bb.top)
        return true;
    if (ba.top < bb.bottom || ba.left > bb.right)
        return false;
    // Overlapping boxes: a is upper when most of its knots lie on or above b.
    const CPointD* ka = a->GetKnotArray();
    const CPointD* kb = b->GetKnotArray();
    int na = a->GetKnotCount(), nb = b->GetKnotCount(), count = 0;
    for (int i = 0; i < na; i++) {
        CPointD p = ka[i];
        int j = 1;
        // Finds the first segment of b that runs rightward over the knot's x; segments running
        // back to the left do not match, which is one reason for orienting b first.
        while (j < nb && !(kb[j - 1].x <= p.x && p.x <= kb[j].x))
            j++;
        if (j < nb) {
            CPointD s = kb[j - 1], e = kb[j];
            double dx = e.x - s.x;
            // Compares the knot with the height of b's segment at the same x. For a segment from
            // (0,0) to (10,5) and a knot at x = 4 that height is 2, so a knot at y = 3 counts. A
            // nearly vertical segment would divide by almost zero, so its lower end is used
            // instead.
            if (dx >= kVertical ? s.y + (e.y - s.y) * (p.x - s.x) / dx <= p.y : std::min(s.y, e.y) <= p.y)
                count++;
        } else if (p.y >= bb.top || p.x <= bb.left) {
            count++;
        }
    }
    // Integer division makes this a strict majority: 3 of 5 knots are needed, and 3 of 4 as well.
    // On a tie b is the upper one.
    return count > na / 2;
}

// Rebuilds both paths from the guides and shapeFlags, so it must run again after either changes.
// With two guides the letters stand on the lower outline and reach to the upper;
// LETTERKIND_SWAPPED exchanges the two. If no usable form can be had, the paths stay null, and the
// placing methods test for that.
void CCmd3FontShapeObj::BuildPaths()
{
    delete secondPath;
    secondPath = nullptr;
    delete mainPath;
    mainPath = nullptr;
    if (guide1 == nullptr)
        return;
    guide1->UpdateGeometry();
    if (guide2 != nullptr)
        guide2->UpdateGeometry();
    bool swapped = (shapeFlags & LETTERKIND_SWAPPED) != 0;
    CElement* mainGuide = guide1;
    CElement* formA = nullptr;
    CElement* formB = nullptr;
    if (guide2 != nullptr) {
        formA = PointForm(guide1);
        formB = PointForm(guide2);
        CPly* a = asPly(formA);
        CPly* b = asPly(formB);
        // Only two point lists can be compared; anything else gives no paths.
        if (!usablePath(a) || !usablePath(b)) {
            delete formA;
            delete formB;
            return;
        }
        bool aUpper = IsUpperOutline(a, b);
        CPly* lower = aUpper ? b : a;
        CPly* upper = aUpper ? a : b;
        if (swapped)
            std::swap(lower, upper);
        // This points into formA or formB, so those may be deleted only after ExtractSubPath has
        // made its own copy.
        mainGuide = lower;
        secondPath = ResamplePath(upper);
    }
    CPly* form = ExtractSubPath(mainGuide, 0.0, 0.0);
    delete formA;
    delete formB;
    mainPath = ResamplePath(form);
    delete form;
    // Reversing turns the tangent by half a turn, which puts the letters on the other side: a path
    // running right has angle 0, the reversed one pi. Both paths are reversed together, so the
    // second still lies to the left of the first, where FindOppositePoint looks.
    if (swapped && mainPath != nullptr) {
        mainPath->Reverse();
        if (secondPath != nullptr)
            secondPath->Reverse();
    }
}

// ---- Laying out --------------------------------------------------------------------------------------

CEleRow* CCmd3FontShapeObj::shapedRow()
{
    if (workingCopy == nullptr)
        return nullptr;
    if (CEleRow* r = DYNAMIC_DOWNCAST(CEleRow, workingCopy))
        return r;
    return DYNAMIC_DOWNCAST(CEleRow, workingCopy->GetFirstMember());
}

// Must follow each change of row or layout, since the old list would still describe the letters as
// they were.
void CCmd3FontShapeObj::listRowLetters()
{
    ForgetLetterList();
    letterList = row != nullptr ? row->GetCharacters() : nullptr;
}

// Records where each letter belongs on mainPath: the parameter in m_dEditValueA, handle 1 on that
// point and the hang offset in m_dEditValueB. The glyphs do not move here; TransformFromSource
// does that.
void CCmd3FontShapeObj::PlaceLettersOnPath()
{
    if (!usablePath(mainPath) || row == nullptr || DYNAMIC_DOWNCAST(CEleRow, row) == nullptr)
        return;
    bool hang = (shapeFlags & LETTERKIND_HANG) != 0;
    double height = row->m_frame.Height();
    for (CElement* member : membersOf(row)) {
        CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, member);
        CStdChar* glyph = letter != nullptr ? letter->GetStdChar() : nullptr;
        if (glyph == nullptr)
            continue;
        double f = std::min(std::max(row->GetFrameFraction(glyph->m_position), 0.0), 1.0);
        letter->m_dEditValueA = f * (mainPath->GetKnotCount() - 1);
        letter->GetHandle(1)->SetPoint(mainPath->PointAtParam(letter->m_dEditValueA));
        letter->m_dEditValueB = 0;
        if (hang) {
            // The offset runs from the frame's top down to the letter's origin: with the top at 10
            // and the origin at 0 it is -10. One larger than the frame height is dropped to 0.
            double offset = glyph->m_position.y - row->m_frame.top;
            letter->m_dEditValueB = std::fabs(offset) > std::fabs(height) ? 0.0 : offset;
        }
    }
}

// Spaces the row anew to suit mainPath and then records the places. The order matters: the blank
// width must be known before FitRowToGuide, and PlaceLettersOnPath reads positions that the
// fitting has changed.
void CCmd3FontShapeObj::RefitLetters()
{
    if (row == nullptr || !usablePath(mainPath))
        return;
    // Letterings read from archives keep no blank width.
    if (workingCopy->m_dBlankWidth <= 0.005)
        workingCopy->ComputeBlankWidth();
    RespaceRows(false);
    FitRowToGuide(row, workingCopy->m_transform, workingCopy->m_dBlankWidth,
                  (workingCopy->GetKind() & LETTERKIND_NO_KERNING) == 0, mainPath);
    PlaceLettersOnPath();
    unchanged = 0;
}

// Walks down from paragraph to row to letter and applies each letter's own transform. Rows and
// paragraphs are groups too, so they are tested before the general group branch, which would
// otherwise treat them as plain members.
void CCmd3FontShapeObj::transformLetters(CElement* target, CElement* source, CDudGl* gl, bool stretch)
{
    if (target == nullptr)
        return;
    if (CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, target)) {
        // Along one path the hang offset lowers the letter; between two paths it is stretched.
        PlaceLetterThrough(letter, gl, !stretch, stretch);
        return;
    }
    if (CEleRow* r = DYNAMIC_DOWNCAST(CEleRow, target)) {
        if (!usablePath(mainPath) || (stretch && !usablePath(secondPath)))
            return;
        // Without a matrix from the caller the row's own is used; the paragraph branch below
        // relies on that by passing null.
        const CDudGl& m = gl != nullptr ? *gl : r->m_transform;
        for (CElement* member : membersOf(r)) {
            CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, member);
            if (letter == nullptr)
                continue;
            CDudGl* placed = stretch
                                 ? CCmd3FontShapeObj2::LetterTransformBetweenPaths(letter, r, mainPath,
                                                                                   secondPath, m, nullptr)
                                 : CCmd3FontShapeObj1::LetterTransformOnPath(letter, r, mainPath, m, nullptr);
            if (placed != nullptr)
                transformLetters(letter, nullptr, placed, stretch);
            // The letter transform is a new object for each letter and belongs to this loop.
            delete placed;
        }
        return;
    }
    if (CEleCharGrp* paragraph = DYNAMIC_DOWNCAST(CEleCharGrp, target)) {
        std::vector<CElement*> members = membersOf(paragraph);
        // Between two paths only the first row is shaped.
        if (stretch && members.size() > 1)
            members.resize(1);
        for (CElement* member : members)
            transformLetters(member, nullptr, nullptr, stretch);
        return;
    }
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target)) {
        std::vector<CElement*> targets = membersOf(group);
        std::vector<CElement*> sources = membersOf(DYNAMIC_DOWNCAST(CEleGroup, source));
        if (gl != nullptr)
            gl->PushMatrix();
        // Targets and sources are paired by index; a target beyond the end of the sources gets a
        // null source. The push and pop around the loop give the caller its matrix back unchanged.
        for (size_t i = 0; i < targets.size(); i++)
            transformLetters(targets[i], i < sources.size() ? sources[i] : nullptr, gl, stretch);
        if (gl != nullptr)
            gl->PopMatrix();
        return;
    }
    if (gl != nullptr)
        PlaceKnotsThrough(target, source, *gl);
}

// The common path after every change of options, position or values; workingCopy must exist. The
// paths come first since flags or guides may have changed, then the letter places, then the
// glyphs, and the drawing last. With refit false the spacing along the path is kept.
void CCmd3FontShapeObj::layOutAgain(bool refit)
{
    BuildPaths();
    if (refit)
        RefitLetters();
    else
        PlaceLettersOnPath();
    if (row != nullptr)
        TransformFromSource(row, nullptr, &workingCopy->m_transform);
    UpdateLetterBoxes();
    RefreshHandles();
    workingCopy->ComputeBoundingBox();
    if (view != nullptr) {
        RestoreBackBuffer();
        DrawFeedback(nullptr);
    }
}

// ---- Starting ----------------------------------------------------------------------------------------

bool CCmd3FontShapeObj::BeginShape()
{
    oldLettering = nullptr;
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    CEleGroup* selection = doc != nullptr ? doc->GetSelection() : nullptr;
    if (selection == nullptr || selection->GetMemberCount() == 0) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    // Several selected objects are offered as one temporary group over the same members; the
    // document's selection keeps its own list.
    CSelectedGroup* temporary = nullptr;
    CElement* candidate = selection->GetFirstMember();
    if (selection->GetMemberCount() > 1) {
        temporary = new CSelectedGroup;
        for (CElement* m : membersOf(selection))
            temporary->AddMember(m);
        candidate = temporary;
    }
    bool taken = TakeGuideObjects(candidate);
    if (temporary != nullptr) {
        // The members belong to the document, so the group is emptied before it is deleted.
        temporary->RemoveAllMembers();
        delete temporary;
    }
    if (!taken || oldLettering == nullptr) {
        oldLettering = nullptr;
        deletePathsAndGuides();
        doc->RebuildSelection();
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_LETTERING_OUTLINES);
        return false;
    }
    workingCopy = CloneOldLettering();
    row = shapedRow();
    if (workingCopy == nullptr || row == nullptr) {
        delete workingCopy;
        workingCopy = nullptr;
        row = nullptr;
        oldLettering = nullptr;
        deletePathsAndGuides();
        doc->RebuildSelection();
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_LETTERING_OUTLINES);
        return false;
    }
    workingCopy->SetSelected(FALSE);
    workingCopy->SetFlag200(FALSE);
    // Places on the path are fractions of the frame, so the frame needs a width first.
    if (row->m_frame.Width() <= 0)
        row->UpdateFrame();
    for (CElement* guide : {guide1, guide2})
        if (guide != nullptr) {
            // The guides were cloned from objects that may still have been selected, so the clones
            // lose their marks here. They stay owned by this object although the view draws them.
            guide->SetColor(kGuideColour);
            guide->SetSelected(FALSE);
            guide->SetFlag200(FALSE);
            view->AddSecondFeedbackElement(guide);
        }
    shapeFlags = workingCopy->GetKind();
    BuildPaths();
    PushParamsToBar();
    // The old lettering leaves the list, so that it is not drawn beneath the working copy, but it
    // is not deleted. OnFinish needs it, and the destructor calls restoreOldLettering for a
    // command that ends early.
    doc->GetEleList()->RemoveElement(oldLettering);
    oldLettering->SetSelected(FALSE);
    doc->DeselectAll();
    doc->RebuildSelection();
    listRowLetters();
    // A lettering already shaped by this same command keeps its glyphs and spacing, and only the
    // places are recorded. One from another mode is fitted and transformed now.
    if (workingCopy->m_nShapeMode == (DWORD)step) {
        PlaceLettersOnPath();
    } else {
        RefitLetters();
        TransformFromSource(row, nullptr, &workingCopy->m_transform);
    }
    UpdateLetterBoxes();
    RefreshHandles();
    view->AddFeedbackElement(row);
    workingCopy->ComputeBoundingBox();
    view->InvalidateDesignRect(nullptr);
    return true;
}

// ---- Options -----------------------------------------------------------------------------------------

bool CCmd3FontShapeObj::storeFlags(WORD flags)
{
    if (flags == shapeFlags)
        return false;
    shapeFlags = flags;
    workingCopy->SetKind(flags);
    return true;
}

// Turns an option button into flags and lays out again if they changed. Two independent bits give
// the four positions: HANG for hanging instead of standing, SWAPPED for the other side. Stand on
// the other side, for example, sets SWAPPED and clears HANG.
void CCmd3FontShapeObj::OnCommand(LONG_PTR, UINT id)
{
    if (workingCopy == nullptr)
        return;
    shapeFlags = workingCopy->GetKind();
    WORD f = shapeFlags;
    switch (id) {
    case ID_OPTION_KERNING_ON:
        f &= ~LETTERKIND_NO_KERNING;
        break;
    case ID_OPTION_KERNING_OFF:
        f |= LETTERKIND_NO_KERNING;
        break;
    case ID_OPTION_HANG_OTHER_SIDE:
    case ID_OPTION_BETWEEN_HANG_OTHER_SIDE:
        f |= LETTERKIND_HANG | LETTERKIND_SWAPPED;
        break;
    case ID_OPTION_STAND_THIS_SIDE:
    case ID_OPTION_BETWEEN_STAND_THIS_SIDE:
        f &= ~(LETTERKIND_HANG | LETTERKIND_SWAPPED);
        break;
    case ID_OPTION_STAND_OTHER_SIDE:
        f = (WORD)((f | LETTERKIND_SWAPPED) & ~LETTERKIND_HANG);
        break;
    case ID_OPTION_HANG_THIS_SIDE:
        f = (WORD)((f | LETTERKIND_HANG) & ~LETTERKIND_SWAPPED);
        break;
    default:
        return;
    }
    if (!storeFlags(f))
        return;
    if (id == ID_OPTION_KERNING_ON || id == ID_OPTION_KERNING_OFF) {
        // Kerning changes nothing visible unless some letter has a kerning value that counts.
        bool counts = false;
        for (CElement* member : membersOf(row)) {
            CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, member);
            if (letter != nullptr && letter->GetStdChar() != nullptr &&
                std::fabs(letter->GetStdChar()->m_dKerning) > kKerningCounts)
                counts = true;
        }
        if (!counts)
            return;
        // Kerning is part of the plain layout, so the letters are set anew before they are fitted
        // to the path.
        workingCopy->Layout(workingCopy->m_dHeight, workingCopy->m_dWidthScale, workingCopy->m_dCharSpacing,
                            workingCopy->m_dLineSpacing);
    }
    unchanged = 0;
    layOutAgain(true);
}

// Shows the context menu unless a drag is running. The submenus are found by position, 1 for this
// command and 3 within it for kerning, so changes to the menu resource must keep that order.
short CCmd3FontShapeObj::OnRButtonDown(UINT, int, int)
{
    if (workingCopy == nullptr || dragMode != 0)
        return 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SHAPE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(1)) {
        HMENU m = popup->m_hMenu;
        cmdSetMenuItemText(m, ID_CMD_CANCEL, FALSE, IDS_MENU_CANCEL);
        cmdSetMenuItemText(m, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
        cmdSetMenuItemText(m, 3, TRUE, IDS_KERNING_ON);
        if (CMenu* kerning = popup->GetSubMenu(3)) {
            cmdSetMenuItemText(kerning->m_hMenu, ID_OPTION_KERNING_ON, FALSE, IDS_KERNING_ON);
            cmdSetMenuItemText(kerning->m_hMenu, ID_OPTION_KERNING_OFF, FALSE, IDS_KERNING_OFF);
            // Read from the working copy at each opening, so the check mark follows the flag last
            // stored.
            bool off = (workingCopy->GetKind() & LETTERKIND_NO_KERNING) != 0;
            kerning->CheckMenuItem(off ? ID_OPTION_KERNING_OFF : ID_OPTION_KERNING_ON,
                                   MF_BYCOMMAND | MF_CHECKED);
        }
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

// ---- Moving and new values ---------------------------------------------------------------------------

void CCmd3FontShapeObj::MoveLettering(CPointD offset)
{
    if (workingCopy == nullptr)
        return;
    for (CElement* guide : {guide1, guide2})
        if (guide != nullptr) {
            guide->Move(offset, nullptr);
            guide->ComputeBoundingBox();
        }
    layOutAgain(false);
    unchanged = 0;
}

bool CCmd3FontShapeObj::ApplyLetteringParams(double height, double widthRatio, double letterSpacing,
                                             double lineSpacing, double angle, int setAngle)
{
    if (workingCopy == nullptr)
        return false;
    workingCopy->Layout(height, widthRatio, letterSpacing, lineSpacing);
    // Row and letter list are fetched again after Layout, so that nothing from the old layout is
    // used.
    row = shapedRow();
    listRowLetters();
    // With setAngle 0 the letters keep their own rotations.
    if (setAngle)
        for (CElement* member : membersOf(row))
            if (CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, member))
                if (letter->GetStdChar() != nullptr)
                    letter->GetStdChar()->m_dRotation = angle;
    unchanged = 0;
    layOutAgain(true);
    return true;
}

// ---- Re-applying without a view ----------------------------------------------------------------------

bool CCmd3FontShapeObj::ReapplyShape()
{
    return ReapplyOnGuides(false) == 1;
}

// ---- Finishing ---------------------------------------------------------------------------------------

short CCmd3FontShapeObj::OnFinish()
{
    // Held in a local so that the last calls need no member of this object.
    CZuvoView* owner = view;
    std::vector<StitchSwap> stitches;
    if (!prepareFinish(&stitches))
        return 0;
    CZuvoDoc* doc = owner->GetDocument();
    CDudList* elements = doc->GetEleList();
    CEleCharGrp* old = oldLettering;
    old->SetSelected(TRUE);
    // BeginShape took the old lettering out of the list. It goes back in before PushUndo, so the
    // list holds it when the undo step is made and when ReplaceElement exchanges it.
    if (elements->Find(old) == nullptr)
        elements->AddTail(old);
    doc->RebuildSelection();
    doc->PushUndo(0, kUndoElements);
    workingCopy->SetSelected(TRUE);
    elements->ReplaceElement(old, workingCopy);
    swapLetteringStitches(stitches);
    old->DeleteAttachedList();
    delete old;
    oldLettering = nullptr;
    doc->RebuildSelection();
    ClearFeedbackList();
    ClearSecondFeedbackList();
    if (handleList != nullptr) {
        handleList->DeleteAll();
        delete handleList;
        handleList = nullptr;
    }
    // The guide clones become the lettering's.
    workingCopy->SetGuideA(guide1);
    workingCopy->SetGuideB(guide2);
    guide1 = nullptr;
    guide2 = nullptr;
    // StoreShape writes to the working copy, so it must run before that pointer is cleared.
    StoreShape();
    ForgetLetterList();
    workingCopy->ComputeBoundingBox();
    workingCopy = nullptr;
    row = nullptr;
    owner->InvalidateDesignRect(nullptr);
    // Ends the command: nothing of it is touched afterwards.
    escape(owner);
    return 1;
}

// ---- Along one object --------------------------------------------------------------------------------

CCmd3FontShapeObj1::CCmd3FontShapeObj1()
{
    step = kAlongOne;
}

// The bars are shown from the derived constructor since ShowShapeBars asks GuideCount, and during
// a base constructor a virtual call does not reach the derived class.
CCmd3FontShapeObj1::CCmd3FontShapeObj1(CZuvoView* owner) : CCmd3FontShapeObj(owner)
{
    step = kAlongOne;
    ShowShapeBars();
}

CCmd3FontShapeObj1::CCmd3FontShapeObj1(CEleCharGrp* lettering) : CCmd3FontShapeObj(lettering)
{
    step = kAlongOne;
}

void CCmd3FontShapeObj1::StoreShape()
{
    if (workingCopy != nullptr)
        workingCopy->m_nShapeMode = kAlongOne;
}

// Puts the letter's origin on the path and turns its baseline to the path's tangent there. Returns
// a new transform, the caller's, or null when the letter cannot be placed; out, if given, receives
// the path point.
CDudGl* CCmd3FontShapeObj1::LetterTransformOnPath(CEleChar* letter, CEleRow* row, CPly* path,
                                                  const CDudGl& matrix, CPointD* out)
{
    PathPlace at;
    if (!placeOnPath(letter, row, path, matrix, &at))
        return nullptr;
    if (out != nullptr)
        *out = at.q;
    return turnOnPath(at, angleOf(at.d), matrix);
}

// The transform for a single letter, which also moves the letter's handle 1 to its path point. A
// null letter or row is rejected in placeOnPath, so the letter is used below only when a transform
// came back.
CDudGl* CCmd3FontShapeObj1::GetLetterTransform(CEleChar* letter)
{
    if (workingCopy == nullptr)
        return nullptr;
    CPointD q;
    CDudGl* g =
        LetterTransformOnPath(letter, FindRowOfLetter(letter), mainPath, workingCopy->m_transform, &q);
    if (g != nullptr)
        letter->GetHandle(1)->SetPoint(q);
    return g;
}

// False selects the tangent transform with the hang offset, without stretching.
void CCmd3FontShapeObj1::TransformFromSource(CElement* target, CElement* source, CDudGl* gl)
{
    transformLetters(target, source, gl, false);
}

// ---- Between two objects -----------------------------------------------------------------------------

CCmd3FontShapeObj2::CCmd3FontShapeObj2()
{
    step = kBetweenTwo;
}

CCmd3FontShapeObj2::CCmd3FontShapeObj2(CZuvoView* owner) : CCmd3FontShapeObj(owner)
{
    step = kBetweenTwo;
    ShowShapeBars();
}

CCmd3FontShapeObj2::CCmd3FontShapeObj2(CEleCharGrp* lettering) : CCmd3FontShapeObj(lettering)
{
    step = kBetweenTwo;
}

void CCmd3FontShapeObj2::StoreShape()
{
    if (workingCopy != nullptr)
        workingCopy->m_nShapeMode = kBetweenTwo;
}

// Finds where the perpendicular at a knot of the path first meets the second path. It works from
// the knot at the whole part of t, and *out holds a result only when true is returned.
bool CCmd3FontShapeObj2::FindOppositePoint(CPly* path, double t, CPly* second, CPointD* out)
{
    if (!usablePath(path) || !usablePath(second))
        return false;
    int n = path->GetKnotCount();
    const CPointD* k = path->GetKnotArray();
    int i = std::min(std::max((int)t, 0), n - 1);
    CPointD K = k[i];
    CPointD N = i + 1 < n ? k[i + 1] : (isClosed(path) ? k[0] : k[i - 1]);
    CPointD dir = N - K;
    CPointD normal(-dir.y, dir.x);
    const CPointD* s = second->GetKnotArray();
    int m = second->GetKnotCount();
    int segments = isClosed(second) ? m : m - 1;
    bool found = false;
    double best = 0;
    for (int j = 0; j < segments; j++) {
        CPointD s0 = s[j], s1 = s[(j + 1) % m];
        CPointD seg = s1 - s0;
        if (std::fabs(dot(seg, dir)) < kNearlyParallel)
            continue;
        // K + normal * v = s0 + seg * u, crossed with the normal.
        double den = cross(seg, normal);
        if (den == 0)
            continue;
        double u = cross(K - s0, normal) / den;
        if (!(u >= 0 && u <= 1))
            continue;
        CPointD p = s0 + seg * u;
        // Hits to the right of dir are passed over, since letters grow to the left of the path's
        // direction.
        if (cross(dir, p - K) < 0)
            continue;
        // The second path may be crossed several times; the nearest crossing wins, and squared
        // distances are enough for comparing.
        double d2 = K.SquaredDistanceTo(p);
        if (!found || d2 < best) {
            best = d2;
            *out = p;
            found = true;
        }
    }
    return found;
}

// Like the transform along one path, but the letter points at the second path and its stretch is
// left in m_dEditFactor for the placing that follows. Without an opposite point it keeps the
// factor 1 and the tangent's angle, so it is placed unstretched.
CDudGl* CCmd3FontShapeObj2::LetterTransformBetweenPaths(CEleChar* letter, CEleRow* row, CPly* path,
                                                        CPly* second, const CDudGl& matrix, CPointD* out)
{
    PathPlace at;
    if (!usablePath(second) || !placeOnPath(letter, row, path, matrix, &at))
        return nullptr;
    letter->m_dEditFactor = 1.0;
    double a1 = angleOf(at.d);
    CPointD o;
    if (FindOppositePoint(path, at.t, second, &o)) {
        CPointD e = matrix.TransformPoint(CPointD(row->m_frame.right, at.c.y));
        CPointD f = matrix.TransformPoint(CPointD(row->m_frame.right, row->m_frame.top));
        // Without a height above the origin there is nothing to stretch.
        double height = e.DistanceTo(f);
        double gap = at.q.DistanceTo(o);
        // The space between the paths divided by the row's height above the letter's origin: a gap
        // of 25 over a height of 10 gives 2.5.
        letter->m_dEditFactor = height > kFlatHeight ? gap / height : 1.0;
        if (gap > kTouching) {
            // The upright of the letter follows the line to the opposite point, and its baseline
            // is a quarter turn less: with o straight above q the angle is pi/2 - pi/2 = 0. Points
            // that touch give no direction, so the tangent stays.
            a1 = angleOf(o - at.q) - 1.5707963267948966;
            geomNormalizeRadians(&a1);
        }
    }
    if (out != nullptr)
        *out = at.q;
    return turnOnPath(at, a1, matrix);
}

// As along one object, but both paths are needed, and the handles are updated once handle 1 sits
// on its path point.
CDudGl* CCmd3FontShapeObj2::GetLetterTransform(CEleChar* letter)
{
    if (workingCopy == nullptr || mainPath == nullptr || secondPath == nullptr)
        return nullptr;
    CPointD q;
    CDudGl* g = LetterTransformBetweenPaths(letter, FindRowOfLetter(letter), mainPath, secondPath,
                                            workingCopy->m_transform, &q);
    if (g != nullptr) {
        letter->GetHandle(1)->SetPoint(q);
        letter->UpdateHandles();
    }
    return g;
}

// True selects the transform between both paths, with letters stretched by m_dEditFactor and no
// hang offset.
void CCmd3FontShapeObj2::TransformFromSource(CElement* target, CElement* source, CDudGl* gl)
{
    transformLetters(target, source, gl, true);
}
