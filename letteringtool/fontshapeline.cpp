/*
 * Sets the letters of a lettering along guide lines that the user edits by their knots. BeginShape
 * clones the selected lettering into workingCopy and puts the guide group in the document in its
 * place. A knot drag arrives at OnCommand, which copies the edited knots into the row's guide and
 * places that row's letters again. OnFinish exchanges the guides for the working copy, while the
 * destructors bring the old lettering back after a cancel. The rows own the base and top guides
 * and the group merely shares them, so the group must be deleted without taking them along.
 */
#include "letteringtool/fontshapeline.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/fontstitch.h"
#include "lettering/rows.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CCmd3FontShapeLine, CCmd3FontShape, 1)
IMPLEMENT_SERIAL(CCmd3FontShapeLine1, CCmd3FontShapeLine, 1)
IMPLEMENT_SERIAL(CCmd3FontShapeLine2, CCmd3FontShapeLine, 1)

namespace
{
// These numbers are held in step and stored in the lettering's m_nShapeMode. BeginShape compares
// the two to see whether the letters already follow this kind of guide.
const int kShapeLine1 = 3;
const int kShapeLine2 = 4;
const UINT kKnotStep = 1084;
// Comes with kKnotStep in place of a knot index when a knot drag has ended, so it has to be tested
// before the value is used as an index.
const LONG_PTR kHandOver = -10;
const unsigned kUndoElements = 8;
const int kFitPoints = 512;
const WORD kGroupFlags = ELEFLAG_ALT_HANDLES | ELEFLAG_NO_HANDLES;
const WORD kFrameFlags = ELEFLAG_ROTATION | ELEFLAG_NO_HANDLES;
const UINT kBaseGuideColour = 0;
const UINT kFrameColour = 240;
// A top guide farther than this below -0.5 mm is missed; a row this low never scales.
const double kMissed = -0.5;
const double kFlatRow = 0.005;
// The top guide's box is grown by this on every side before the normal is clipped to it, so that
// a straight top guide (a box without height) is still met.
const double kTopGuideMargin = 1.0;

CPly* asPly(CElement* e)
{
    return DYNAMIC_DOWNCAST(CPly, e);
}

// The rows of a lettering in order: the row itself, or the member rows of a paragraph.
std::vector<CEleRow*> rowsOf(CEleCharGrp* lettering)
{
    std::vector<CEleRow*> rows;
    if (lettering == nullptr)
        return rows;
    if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, lettering)) {
        rows.push_back(row);
        return rows;
    }
    // Members that are not rows are left out. A position in the result is therefore a row number,
    // which can differ from the position in the member list.
    CDudList* members = lettering->GetMemberList();
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;)
        if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, members->GetNext(pos)))
            rows.push_back(row);
    return rows;
}

std::vector<CElement*> membersOf(CEleGroup* group)
{
    std::vector<CElement*> out;
    CDudList* list = group != nullptr ? group->GetMemberList() : nullptr;
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;)
        out.push_back((CElement*)list->GetNext(pos));
    return out;
}

CElement* memberAt(CEleGroup* group, int i)
{
    CDudList* list = group != nullptr ? group->GetMemberList() : nullptr;
    // An index out of range gives null, so a caller may pass the -1 of a failed row search and
    // test the result once.
    return list != nullptr && i >= 0 && i < list->GetCount() ? (CElement*)list->GetAtIndex(i) : nullptr;
}

// The knots of a copy of a guide, or of nothing.
std::vector<CPointD> knotsOf(CElement* e)
{
    std::vector<CPointD> out;
    int n = e != nullptr ? e->GetKnotCount() : 0;
    for (int i = 0; i < n; i++)
        out.push_back(e->GetKnot(i));
    return out;
}

// Replaces the knots of a line, with a new count if need be. Something that is not a CPly, or an
// empty set of knots, leaves the guide as it was.
void setKnots(CElement* e, const std::vector<CPointD>& knots)
{
    CPly* ply = asPly(e);
    if (ply == nullptr || knots.empty())
        return;
    // The array goes over to the line with SetKnots and is not deleted here. Geometry and bounding
    // box are derived from the knots, so both are renewed after it.
    CPointD* array = new CPointD[knots.size()];
    for (size_t i = 0; i < knots.size(); i++)
        array[i] = knots[i];
    ply->SetKnots((int)knots.size(), array);
    ply->UpdateGeometry();
    ply->ComputeBoundingBox();
}

// Puts the inner knots evenly on the chord between the first and the last.
void spreadInnerKnots(CElement* e)
{
    std::vector<CPointD> k = knotsOf(e);
    int n = (int)k.size();
    if (n < 3)
        return;
    // Five knots between x = 0 and x = 8 put the inner ones at 2, 4 and 6. A guide of two knots
    // has no inner ones and has already returned.
    for (int j = 1; j < n - 1; j++)
        k[j] = k[0] + (k[n - 1] - k[0]) * ((double)j / (n - 1));
    setKnots(e, k);
}

void setKnot(CElement* e, int i, CPointD p)
{
    std::vector<CPointD> k = knotsOf(e);
    if (i < 0 || i >= (int)k.size())
        return;
    k[i] = p;
    setKnots(e, k);
}

// Expects a guide: null has to be ruled out by the caller, as GuideFitsKind does.
bool isClosedGuide(CElement* guide)
{
    return guide->IsKindOf(RUNTIME_CLASS(CPlygon)) || guide->IsKindOf(RUNTIME_CLASS(CClsCurve));
}

void markGroup(CEleGroup* group, UINT colour)
{
    group->SetFlags((WORD)((group->GetFlags() | kGroupFlags) & ~ELEFLAG_EXTRA_MARKERS));
    group->SetColor(colour);
}

// The key press can delete the command that sends it. A caller therefore keeps what it still needs
// in local variables, as OnFinish does with the view.
void escape(CZuvoView* view)
{
    view->OnKeyDown(VK_ESCAPE, 1, 0);
}
} // namespace

// ---- CCmd3FontShapeLine ----------------------------------------------------------------------------

CCmd3FontShapeLine::CCmd3FontShapeLine()
    : guideGroup(nullptr), currentRow(nullptr), savedStitchGroup(0), savedStitchType(0)
{
}

// The bars are switched for an interactive command alone; the constructor for a lettering leaves
// them as they are, and its destructor path has no bar to restore.
CCmd3FontShapeLine::CCmd3FontShapeLine(CZuvoView* owner)
    : CCmd3FontShape(owner), guideGroup(nullptr), currentRow(nullptr), savedStitchGroup(0), savedStitchType(0)
{
    ShowLetteringBars();
}

CCmd3FontShapeLine::CCmd3FontShapeLine(CEleCharGrp* lettering)
    : CCmd3FontShape(lettering), guideGroup(nullptr), currentRow(nullptr), savedStitchGroup(0),
      savedStitchType(0)
{
}

// Virtual calls made here reach this class's own DeleteGuides and DiscardWork, even when a derived
// object is being destroyed. CCmd3FontShapeLine2 must therefore take its frames apart in its own
// destructor, which runs first. A shape built directly on a lettering took nothing out of the
// document and gives nothing back.
CCmd3FontShapeLine::~CCmd3FontShapeLine()
{
    if (builtOnLettering) {
        DeleteGuides();
        return;
    }
    CancelLetterEdit();
    RestoreStitchBar();
    // The lettering goes back in the guide group's place before the group goes.
    restoreOldLettering();
    DiscardWork();
}

void CCmd3FontShapeLine::ShowLetteringBars()
{
    CMainFrame* main = GetMainFrame();
    if (main == nullptr)
        return;
    // The group and type in use have to be read before the lettering bars replace them, since
    // RestoreStitchBar returns to these values.
    if (CTBStitch* bar = main->GetStitchToolBar()) {
        savedStitchGroup = bar->GetGroupId();
        savedStitchType = bar->GetTypeId();
    }
    main->ShowLetteringBar();
    main->FillOptionBar(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_SHAPE, nullptr);
}

// The bar is set back only while it still shows the lettering group and type chosen by
// ShowLetteringBars; another choice made since then stays. A saved group of 0 means that nothing
// was noted, and a main window that is hidden or already destroyed is left alone.
void CCmd3FontShapeLine::RestoreStitchBar()
{
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    if (bar == nullptr || savedStitchGroup == 0 || main->m_hWnd == nullptr || !main->IsWindowVisible() ||
        bar->GetGroupId() != ID_STITCH_GROUP_LETTERING || bar->GetTypeId() != ID_STITCH_LETTERING_SHAPE)
        return;
    int group = CTBStitch::GroupIndexOf(savedStitchGroup);
    main->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, savedStitchType), 0);
}

void CCmd3FontShapeLine::DeleteGuides()
{
    CEleGroup::DeleteSharing(guideGroup);
}

// The shape with two guides offers the frame of the first row, the other shape its whole group.
// Both give null while no guides exist.
CElement* CCmd3FontShapeLine::GetEditGuide()
{
    if (step == kShapeLine2)
        return guideGroup != nullptr ? guideGroup->GetFirstMember() : nullptr;
    return guideGroup;
}

void CCmd3FontShapeLine::DiscardWork()
{
    // A knot drag still running ends first: it hands the guide group back.
    if (view != nullptr)
        view->DeleteCommands(4);
    knotDragCmd = nullptr;
    // The letter list refers to letters of the working copy, and the group shares the guides of
    // its rows. Both are let go before the copy itself is deleted.
    ForgetLetterList();
    DeleteGuides();
    delete workingCopy;
    workingCopy = nullptr;
}

// A kind fixes the knot count and the class together: a curve kind needs a CCurve, a straight kind
// needs a line that is not one. A closed guide does not fit, whatever its count.
bool CCmd3FontShapeLine::GuideFitsKind(CElement* guide, int kind)
{
    if (guide == nullptr || guide->GetKnotCount() != KnotsOfKind(kind))
        return false;
    bool curve = guide->IsKindOf(RUNTIME_CLASS(CCurve));
    return curve == CurveOfKind(kind) && !isClosedGuide(guide);
}

// Makes a new line of the given kind that belongs to the caller and leaves the source alone. The
// end points stay where they were, so side lines joined to them still fit. Fewer than two knots
// give null.
CPly* CCmd3FontShapeLine::ConvertGuide(CElement* guide, int kind)
{
    int m = guide != nullptr ? guide->GetKnotCount() : 0;
    if (m < 2)
        return nullptr;
    int n = KnotsOfKind(kind);
    std::vector<CPointD> s = knotsOf(guide), k;
    if (m == n) {
        k = s;
    } else if (m == 5 && n == 3) {
        // Going from five knots to three keeps the ends and the middle one. The other way adds
        // midpoints: (0,0), (4,2), (8,0) become (0,0), (2,1), (4,2), (6,1), (8,0). Going to five
        // and back again therefore returns the same three knots.
        k = {s[0], s[2], s[4]};
    } else if (m == 3 && n == 5) {
        k = {s[0], (s[0] + s[1]) * 0.5, s[1], (s[1] + s[2]) * 0.5, s[2]};
    } else {
        // Guides of other counts (stored by other shapes) are sampled evenly along their knots.
        CPly line(new CPointD[m], m);
        for (int i = 0; i < m; i++)
            line.GetKnotArray()[i] = s[i];
        // The parameter counts in knots. Four knots reduced to three are read at 0, 1.5 and 3, so
        // the new middle knot lies halfway along the second stretch.
        for (int j = 0; j < n; j++)
            k.push_back(line.PointAtParam((double)j * (m - 1) / (n - 1)));
    }
    CPly* converted = CurveOfKind(kind) ? new CCurve : new CPly;
    setKnots(converted, k);
    converted->CopyBaseFields(*guide);
    converted->SetKind((WORD)(converted->GetKind() & ~0x0008));
    return converted;
}

// Takes the base from the first letter that has a glyph, passing over letters without one. A row
// with no such letter falls back to the bottom of its frame. The result is in the row's own
// coordinates, before the lettering's transform.
double CCmd3FontShapeLine::rowBaseY(CEleRow* row)
{
    CDudList* members = row->GetMemberList();
    for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
        CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, members->GetNext(pos));
        if (letter != nullptr && letter->GetStdChar() != nullptr)
            return letter->GetStdChar()->m_position.y;
    }
    return row->m_frame.bottom;
}

// Returns the row's guide in the kind now in force and stores a newly made one in the row, which
// then owns it. A stored guide that cannot be converted comes out of ConvertGuide as null and is
// replaced by a straight one.
CElement* CCmd3FontShapeLine::rowGuide(CEleRow* row, bool top)
{
    CElement* stored = top ? row->GetShapeLineB() : row->GetShapeLineA();
    CElement* guide = stored;
    // A stored guide is kept only as the guide kind makes it: a guide of another count or class
    // (stored by another shape, or damaged) is converted.
    if (guide != nullptr && !GuideFitsKind(guide, guideKind))
        guide = ConvertGuide(guide, guideKind);
    if (guide == nullptr) {
        // A base guide runs left to right along the row's base, a top guide back along its top.
        const CDudGl& m = workingCopy->m_transform;
        double y = top ? row->m_frame.top : rowBaseY(row);
        // Frames are in the lettering's own coordinates while guides lie in the design, so the
        // ends pass through the transform. Exchanging left and right for the top guide lets base,
        // right side, top and left side follow one another round a frame.
        CPointD left = m.TransformPoint(CPointD(row->m_frame.left, y));
        CPointD right = m.TransformPoint(CPointD(row->m_frame.right, y));
        guide = MakeStraightGuide(top ? right : left, top ? left : right, KnotsOfKind(guideKind),
                                  CurveOfKind(guideKind));
    }
    // A row lets go of its previous guide when it takes another. Setting the guide it already
    // holds would release the very line in use, so an unchanged one is skipped.
    if (guide != stored) {
        if (top)
            row->SetShapeLineB(guide);
        else
            row->SetShapeLineA(guide);
    }
    if (guide != nullptr) {
        guide->UpdateGeometry();
        guide->ComputeBoundingBox();
    }
    return guide;
}

// Guides are stored in kind 0, whatever kind was used for editing. The working guides already have
// that form when guideKind is 0, so nothing is converted then. Top guides are converted for the
// shape that uses them and otherwise left as they are.
void CCmd3FontShapeLine::storeShapeAndCurves(int shape)
{
    if (workingCopy == nullptr)
        return;
    workingCopy->m_nShapeMode = shape;
    if (guideKind == 0)
        return;
    for (CEleRow* row : rowsOf(workingCopy)) {
        if (row->GetShapeLineA() != nullptr)
            row->SetShapeLineA(ConvertGuide(row->GetShapeLineA(), 0));
        if (row->GetShapeLineB() != nullptr && shape == kShapeLine2)
            row->SetShapeLineB(ConvertGuide(row->GetShapeLineB(), 0));
    }
}

// Serves the destructors of the derived classes. It returns the old lettering to the document
// while the guide group it replaces still exists; by the time the base destructor runs, that group
// has been deleted.
void CCmd3FontShapeLine::giveBackBeforeGuidesGo()
{
    if (builtOnLettering || view == nullptr)
        return;
    // A knot drag still running hands the guide group back while this command can take it.
    view->DeleteCommands(4);
    ClearFeedbackList();
    ClearSecondFeedbackList();
    restoreOldLettering();
}

// The knot tool's reference is looked for at the tail of the feedback list. An empty list or a
// tail of another class gives null, which the callers take as no edited guide.
CRef* CCmd3FontShapeLine::knotFeedback()
{
    CDudList* feedback = view != nullptr ? view->GetFeedbackList() : nullptr;
    return feedback != nullptr && !feedback->IsEmpty() ? DYNAMIC_DOWNCAST(CRef, feedback->GetTail())
                                                       : nullptr;
}

// Turns a knot number counted through the whole group into a row and a knot within that row. With
// two rows of five-knot guides and one guide per row, index 7 gives row 1 and local 2. With two
// guides per row it gives row 0 and local 7, a knot of the top guide. Success also sets
// currentRow; a failure returns -1 and leaves currentRow and local unchanged.
int CCmd3FontShapeLine::findKnotRow(int index, int guidesPerRow, int* local)
{
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    int k = index;
    // The walk stops at the last row: a knot past every guide belongs to none.
    for (size_t r = 0; r < rows.size() && k >= 0; r++) {
        // A row without a base guide counts no knots and is passed over. The top guide is taken to
        // have as many knots as the base, which holds because rowGuide makes both in the same
        // kind.
        int n =
            rows[r]->GetShapeLineA() != nullptr ? guidesPerRow * rows[r]->GetShapeLineA()->GetKnotCount() : 0;
        if (k < n) {
            currentRow = rows[r];
            *local = k;
            return (int)r;
        }
        k -= n;
    }
    return -1;
}

// Places the letters of the whole working copy again from the current guides. The letter list is
// rebuilt first because the reset of the scales runs over it, and the letters must be placed
// before their boxes are brought up to date.
void CCmd3FontShapeLine::layOutAll()
{
    RebuildLetterList();
    // The vertical scales start afresh; each letter takes its own again from its top guide.
    if (letterList != nullptr)
        for (POSITION pos = letterList->GetHeadPosition(); pos != nullptr;)
            ((CEleChar*)letterList->GetNext(pos))->m_dEditFactor = 1.0;
    TransformFromSource(workingCopy, nullptr, nullptr);
    UpdateLetterAnchors(workingCopy);
    UpdateLetterBoxes();
}

// ---- Starting --------------------------------------------------------------------------------------

bool CCmd3FontShapeLine::BeginShape()
{
    // A failed start leaves oldLettering null and the document's element list as it was. The
    // destructor then has no lettering to put back.
    oldLettering = nullptr;
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    CEleGroup* selection = doc != nullptr ? doc->GetSelection() : nullptr;
    if (selection == nullptr || selection->GetMemberCount() == 0) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, selection->GetFirstMember());
    if (selection->GetMemberCount() != 1 || lettering == nullptr) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_ONE_LETTERING);
        return false;
    }
    oldLettering = lettering;
    workingCopy = CloneOldLettering();
    if (workingCopy == nullptr) {
        oldLettering = nullptr;
        return false;
    }
    workingCopy->SetSelected(FALSE);
    workingCopy->SetFlag200(FALSE);
    // The guides are built from the row frames. A frame without width would put both ends of a new
    // straight guide on one point, so it is computed beforehand.
    for (CEleRow* row : rowsOf(workingCopy))
        if (row->m_frame.Width() <= 0)
            row->UpdateFrame();
    PushParamsToBar();
    BuildGuides();
    // No guides means no shape. This is tested before the document is touched, so undoing the
    // start takes no more than deleting the clone.
    if (guideGroup == nullptr) {
        delete workingCopy;
        workingCopy = nullptr;
        oldLettering = nullptr;
        return false;
    }
    // From here the guide group stands in the document for the old lettering. The lettering is out
    // of the element list but stays alive through oldLettering until the shape is finished or
    // cancelled.
    doc->DeselectAll();
    doc->GetEleList()->RemoveElement(oldLettering);
    guideGroup->SetSelected(TRUE);
    doc->AddElement(guideGroup);
    doc->RebuildSelection();
    oldLettering->SetSelected(FALSE);
    view->AddFeedbackElement(workingCopy);
    dragMode = 0;
    RebuildLetterList();
    // A lettering stored with this same shape kind already has its letters on the guides; one of
    // another kind has to be placed on them first.
    if ((DWORD)step != workingCopy->m_nShapeMode) {
        TransformFromSource(workingCopy, nullptr, nullptr);
        UpdateLetterAnchors(workingCopy);
    }
    UpdateLetterBoxes();
    workingCopy->ComputeBoundingBox();
    view->InvalidateDesignRect(nullptr);
    return true;
}

// Makes the guide group the selected element. It may or may not be in the element list at this
// point, for instance after a knot drag, so the search keeps it from being entered twice.
void CCmd3FontShapeLine::showGuideGroup()
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr || guideGroup == nullptr)
        return;
    guideGroup->ComputeBoundingBox();
    doc->DeselectAll();
    guideGroup->SetSelected(TRUE);
    if (doc->GetEleList()->Find(guideGroup) == nullptr)
        doc->AddElement(guideGroup);
    doc->RebuildSelection();
}

// The group leaves the element list and the selection before it is deleted, so neither keeps a
// pointer to it. Clearing the rows' guides afterwards makes the next BuildGuides start with
// straight ones taken from the new frames.
void CCmd3FontShapeLine::dropGuides()
{
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc != nullptr && guideGroup != nullptr) {
        doc->GetEleList()->RemoveElement(guideGroup);
        doc->RebuildSelection();
    }
    DeleteGuides();
    for (CEleRow* row : rowsOf(workingCopy)) {
        row->SetShapeLineA(nullptr);
        row->SetShapeLineB(nullptr);
    }
}

// ---- Placing letters -------------------------------------------------------------------------------

CDudGl* CCmd3FontShapeLine::ComputeLetterTransform(CEleRow* row, CEleChar* letter, const CDudGl& m)
{
    // The result is a new transform that the caller deletes. It is null for a letter without a
    // glyph or a row whose base guide is absent or has fewer than two knots; the letter's
    // m_dEditFactor is then left alone too.
    CPly* guide = row != nullptr ? asPly(row->GetShapeLineA()) : nullptr;
    CStdChar* glyph = letter != nullptr ? letter->GetStdChar() : nullptr;
    if (guide == nullptr || glyph == nullptr || guide->GetKnotCount() < 2)
        return nullptr;
    CPointD b = glyph->m_position;
    // These two points are the row's ends at the height of the letter's base, as the transform
    // places them. The angle of the line between them is the rotation the row already has.
    CPointD a = m.TransformPoint(CPointD(row->m_frame.left, b.y));
    CPointD bRight = m.TransformPoint(CPointD(row->m_frame.right, b.y));
    double rowAngle = 0, tangentAngle = 0;
    CVector(a, bRight).GetAngle(&rowAngle);
    double t = row->GetShapeLineParam(b);
    CVector tangent;
    CPointD p = guide->PointAndTangentAt(t, &tangent);
    tangent.GetAngle(&tangentAngle);
    // The letter turns by the difference between the guide's direction and the row's. On a row
    // already tilted by 10 degrees, a guide rising at 30 degrees turns the letter by another 20,
    // and a guide along the row turns it by none.
    double theta = tangentAngle - rowAngle;
    CPointD d = p - m.TransformPoint(b);

    // The factor starts at 1.0 and keeps that value without a top guide, when the normal misses
    // it, or when the row is too flat to divide by. A top guide 12 mm away over a row 10 mm high
    // gives 1.2.
    letter->m_dEditFactor = 1.0;
    if (CElement* top = row->GetShapeLineB()) {
        double reach = NormalDistanceToGuide(p, tangent, top);
        double height = m.TransformPoint(CPointD(row->m_frame.right, row->m_frame.top)).DistanceTo(bRight);
        if (reach > kMissed && height > kFlatRow)
            letter->m_dEditFactor = reach / height;
    }
    // The calls read backwards. A point passes through m first, then moves by d, which brings the
    // letter's base point onto p, and is turned about p last. Turning about p leaves the base
    // point on the guide, so the order must not be exchanged.
    CDudGl* g = new CDudGl;
    g->RotateAboutPoint(theta, p);
    g->Translate(d);
    g->Multiply(m);
    return g;
}

// Measures from a point along the guide normal to another guide. The normal is cut down to a
// finite piece inside the guide's box, and that piece is intersected with the guide. A real
// distance is not negative, so -1.0 marks a miss and kMissed separates the two.
double CCmd3FontShapeLine::NormalDistanceToGuide(CPointD p, const CVector& tangent, CElement* guide)
{
    CRectD* box = guide != nullptr ? guide->ComputeBoundingBox() : nullptr;
    if (box == nullptr)
        return -1.0;
    CDudGl turn;
    turn.Rotate(1.5707963267948966);
    CPointD normal = turn.TransformPoint(tangent);
    CRectD grown(box->left - kTopGuideMargin, box->bottom - kTopGuideMargin, box->right + kTopGuideMargin,
                 box->top + kTopGuideMargin);
    grown.Normalize();
    CIntersect* clip = grown.IntersectLine(p, p + normal);
    double result = -1.0;
    // Two crossings of the grown box are needed to make a piece of the normal. With fewer the
    // normal passes the guide by, and the result stays -1.0.
    if (clip != nullptr && clip->m_pResults != nullptr && clip->m_pResults->GetCount() == 2) {
        CPointD from = ((CIntersectPoint*)clip->m_pResults->GetAtIndex(0))->m_point;
        CPointD to = ((CIntersectPoint*)clip->m_pResults->GetAtIndex(1))->m_point;
        CPly across(from, to);
        across.ComputeBoundingBox();
        CIntersect meet;
        // Where a wavy guide is crossed more than once, the first intersection in the list decides
        // the height, which need not be the nearest one.
        if (meet.Compute(&across, guide) && meet.m_pResults != nullptr && !meet.m_pResults->IsEmpty())
            result = p.DistanceTo(((CIntersectPoint*)meet.m_pResults->GetHead())->m_point);
    }
    if (clip != nullptr)
        clip->m_pSecond = nullptr;
    delete clip;
    return result;
}

// Puts handle 1 of the letters on the base guide, at the same parameter ComputeLetterTransform
// uses for their base points, so handle and letter stay together. Rows without a usable guide keep
// their handles. The guide's geometry is renewed first because the points are read from it.
void CCmd3FontShapeLine::UpdateLetterAnchors(CEleCharGrp* lettering, int)
{
    for (CEleRow* row : rowsOf(lettering)) {
        CPly* guide = asPly(row->GetShapeLineA());
        if (guide == nullptr || guide->GetKnotCount() < 2)
            continue;
        guide->UpdateGeometry();
        CDudList* members = row->GetMemberList();
        for (POSITION pos = members != nullptr ? members->GetHeadPosition() : nullptr; pos != nullptr;) {
            CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, members->GetNext(pos));
            if (letter != nullptr && letter->GetStdChar() != nullptr)
                letter->GetHandle(1)->SetPoint(
                    guide->PointAt(row->GetShapeLineParam(letter->GetStdChar()->m_position)));
        }
    }
}

// Gives the caller a transform to delete, or null. Asking for it is not free of effects:
// ComputeLetterTransform also renews the letter's vertical scale on the way.
CDudGl* CCmd3FontShapeLine::GetLetterTransform(CEleChar* letter)
{
    if (workingCopy == nullptr)
        return nullptr;
    return ComputeLetterTransform(FindRowOfLetter(letter), letter, workingCopy->m_transform);
}

// Tests the classes from special to general. A row is itself a CEleCharGrp and that in turn a
// CEleGroup, so with another order a row would be handled as a whole lettering or as a plain
// group. The verticalScale flag is passed down unchanged until a letter is placed.
void CCmd3FontShapeLine::transformTree(CElement* target, CElement* source, CDudGl* gl, bool verticalScale)
{
    if (target == nullptr)
        return;
    if (CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, target)) {
        if (PlaceLetterThrough(letter, gl, false, verticalScale))
            letter->UpdateHandles();
        return;
    }
    if (CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, target)) {
        // A caller that places a single row passes the working copy's transform; without one the
        // row's own is used. A letter that gets no transform from ComputeLetterTransform stays
        // where it is.
        const CDudGl& m = gl != nullptr ? *gl : row->m_transform;
        for (CElement* member : membersOf(row)) {
            CEleChar* letter = DYNAMIC_DOWNCAST(CEleChar, member);
            CDudGl* placed = letter != nullptr ? ComputeLetterTransform(row, letter, m) : nullptr;
            if (placed != nullptr)
                transformTree(letter, nullptr, placed, verticalScale);
            delete placed;
        }
        return;
    }
    if (CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, target)) {
        // The letters are visited without a ready transform, so PlaceLetterThrough receives null
        // for them.
        CDudList* letters = lettering->GetCharacters();
        for (POSITION pos = letters != nullptr ? letters->GetHeadPosition() : nullptr; pos != nullptr;)
            transformTree((CElement*)letters->GetNext(pos), nullptr, nullptr, verticalScale);
        // The list belongs to this caller but its letters do not. It is emptied first, so that
        // deleting it leaves them alive.
        if (letters != nullptr) {
            letters->RemoveAll();
            delete letters;
        }
        return;
    }
    CDudGl identity;
    CDudGl* g = gl != nullptr ? gl : &identity;
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target)) {
        std::vector<CElement*> targets = membersOf(group);
        std::vector<CElement*> sources = membersOf(DYNAMIC_DOWNCAST(CEleGroup, source));
        // Saving and restoring the matrix keeps changes made while the members are handled from
        // reaching the caller. A member with no counterpart in the source serves as its own
        // source.
        g->PushMatrix();
        for (size_t i = 0; i < targets.size(); i++)
            transformTree(targets[i], i < sources.size() ? sources[i] : targets[i], g, verticalScale);
        g->PopMatrix();
        return;
    }
    PlaceKnotsThrough(target, source, *g);
}

// ---- Alignment and moving ----------------------------------------------------------------------------

void CCmd3FontShapeLine::straighten(CElement* guide, CPointD a, CPointD b)
{
    int n = guide != nullptr ? guide->GetKnotCount() : 0;
    if (n < 2)
        return;
    std::vector<CPointD> k(n);
    for (int i = 0; i < n; i++)
        k[i] = a + (b - a) * ((double)i / (n - 1));
    setKnots(guide, k);
}

// The limits and the height are in the row's own coordinates. The row number has no use with a
// single guide; the version with frames needs it to find the row's frame.
void CCmd3FontShapeLine::straightenRow(int, CEleRow* row, double left, double right, double y)
{
    const CDudGl& m = workingCopy->m_transform;
    straighten(row->GetShapeLineA(), m.TransformPoint(CPointD(left, y)), m.TransformPoint(CPointD(right, y)));
}

void CCmd3FontShapeLine::fitRowsToGuides()
{
    // The stored flag says that kerning is off, so it is turned round for FitRowToGuide.
    bool kerning = (workingCopy->GetKind() & LETTERKIND_NO_KERNING) == 0;
    for (CEleRow* row : rowsOf(workingCopy)) {
        CElement* guide = row->GetShapeLineA();
        if (guide == nullptr)
            continue;
        guide->UpdateGeometry();
        // A closed guide is fitted through an opened copy. That copy and the resampled points are
        // temporary and deleted below, while the row's guide keeps its knots.
        CElement* open = isClosedGuide(guide) ? guide->MakeOpen() : nullptr;
        CPly* points = asPly((open != nullptr ? open : guide)->Resample(kFitPoints));
        FitRowToGuide(row, workingCopy->m_transform, workingCopy->m_dBlankWidth, kerning, points);
        delete points;
        delete open;
    }
}

// Lays the guides straight for the chosen alignment and leaves the field alignment as it is.
// Because the value already in force returns at once, a caller that needs the pass repeated has to
// change the field beforehand.
void CCmd3FontShapeLine::SetAlignment(int value)
{
    if (value == alignment || workingCopy == nullptr || guideGroup == nullptr)
        return;
    // A single row has no other rows to line up with. Value 2, which spreads letters along their
    // guide, is the one that has an effect on it, and the guide keeps its shape.
    if (DYNAMIC_DOWNCAST(CEleRow, workingCopy) != nullptr) {
        if (value != 2)
            return;
        RespaceRows(false);
        fitRowsToGuides();
        return;
    }
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    if (rows.empty())
        return;
    if (value == 2) {
        RespaceRows(false);
        // The guides run over the common extent of the rows, so frames from 0 to 80 and from 10 to
        // 100 both get a guide from 0 to 100. Spacing is reset before the frames are read, and the
        // letters are fitted after the guides are straight.
        double left = rows[0]->m_frame.left, right = rows[0]->m_frame.right;
        for (CEleRow* row : rows) {
            left = std::min(left, row->m_frame.left);
            right = std::max(right, row->m_frame.right);
        }
        for (size_t i = 0; i < rows.size(); i++)
            straightenRow((int)i, rows[i], left, right, rowBaseY(rows[i]));
        fitRowsToGuides();
        return;
    }
    // The array belongs to this method and is deleted at the end. A null result leaves the guides
    // as they are.
    double* offsets = workingCopy->GetAlignOffsets(value);
    if (offsets == nullptr)
        return;
    // The offsets follow the paragraph's members; rows are paired with theirs.
    std::vector<CElement*> members = membersOf(workingCopy);
    int i = 0;
    for (size_t k = 0; k < members.size(); k++) {
        CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, members[k]);
        if (row == nullptr)
            continue;
        // The index k counts members and picks the offset, while i counts rows and picks the
        // frame. They drift apart as soon as the paragraph holds a member that is not a row.
        straightenRow(i++, row, row->m_frame.left + offsets[k], row->m_frame.right + offsets[k],
                      rowBaseY(row));
    }
    delete[] offsets;
}

// The lines in the group are the rows' own guides, so moving the group moves what the letters are
// placed on. Placing the rows afterwards brings the letters along; the lettering's transform
// itself does not change here.
void CCmd3FontShapeLine::MoveLettering(CPointD offset)
{
    if (workingCopy == nullptr || guideGroup == nullptr)
        return;
    guideGroup->Move(offset, nullptr);
    guideGroup->ComputeBoundingBox();
    for (CEleRow* row : rowsOf(workingCopy)) {
        currentRow = row;
        TransformFromSource(row, nullptr, &workingCopy->m_transform);
    }
    workingCopy->UpdateHandles();
    UpdateLetterAnchors(workingCopy);
    RefreshHandles();
    workingCopy->ComputeBoundingBox();
    unchanged = 0;
}

// Sets new sizes by laying out the lettering afresh. The old guides no longer match the new row
// frames, so they are dropped and straight ones built, which discards earlier knot edits. False
// means that there was no working copy or that no guides could be built; in the second case the
// command has also been ended.
bool CCmd3FontShapeLine::ApplyLetteringParams(double height, double widthRatio, double letterSpacing,
                                              double lineSpacing, double angle, int setAngle)
{
    if (workingCopy == nullptr)
        return false;
    if (view != nullptr)
        view->DeleteCommands(4);
    knotDragCmd = nullptr;
    dropGuides();
    workingCopy->Layout(height, widthRatio, letterSpacing, lineSpacing);
    BuildGuides();
    if (guideGroup == nullptr) {
        // Ends the command: nothing of it is touched afterwards.
        escape(view);
        return false;
    }
    showGuideGroup();
    RebuildLetterList();
    if (setAngle && letterList != nullptr)
        for (POSITION pos = letterList->GetHeadPosition(); pos != nullptr;) {
            CEleChar* letter = (CEleChar*)letterList->GetNext(pos);
            if (letter->GetStdChar() != nullptr)
                letter->GetStdChar()->m_dRotation = angle;
        }
    int kept = alignment;
    // SetAlignment ignores the value already in force. The field is set one lower for the call, so
    // the same alignment is carried out again on the new guides, and then gets its value back.
    alignment = kept - 1;
    SetAlignment(kept);
    alignment = kept;
    TransformFromSource(workingCopy, nullptr, nullptr);
    UpdateLetterAnchors(workingCopy);
    UpdateLetterBoxes();
    RefreshHandles();
    workingCopy->ComputeBoundingBox();
    view->InvalidateDesignRect(nullptr);
    unchanged = 0;
    return true;
}

// The guides have to come first, since the letters are placed along them.
bool CCmd3FontShapeLine::ReapplyShape()
{
    BuildGuides();
    RelayoutLetters();
    return true;
}

// ---- Knot drags --------------------------------------------------------------------------------------

void CCmd3FontShapeLine::endKnotDrag()
{
    knotDragCmd = nullptr;
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
        return;
    CEleGroup* selection = doc->GetSelection();
    CElement* copy = selection != nullptr ? selection->GetFirstMember() : nullptr;
    // The knot tool leaves the copy it edited selected in the document. It is deleted only when it
    // is in the element list and is not the guide group itself, so a drag that made no copy costs
    // nothing. Its knots were already taken over during the drag.
    if (copy != nullptr && copy != guideGroup && doc->GetEleList()->Find(copy) != nullptr) {
        doc->GetEleList()->RemoveElement(copy);
        doc->RebuildSelection();
        delete copy;
    }
    showGuideGroup();
    if (workingCopy != nullptr) {
        workingCopy->UpdateHandles();
        UpdateLetterAnchors(workingCopy);
        RefreshHandles();
    }
    view->InvalidateDesignRect(nullptr);
}

// ---- Finishing -----------------------------------------------------------------------------------------

short CCmd3FontShapeLine::OnFinish()
{
    // The view is kept in a local variable because the member cannot be read once the closing
    // Escape has been sent.
    CZuvoView* owner = view;
    std::vector<StitchSwap> stitches;
    if (!prepareFinish(&stitches))
        return 0;
    CZuvoDoc* doc = owner->GetDocument();
    ClearFeedbackList();
    ClearSecondFeedbackList();
    CDudList* elements = doc->GetEleList();
    CEleCharGrp* old = oldLettering;
    // The old lettering takes the guides' place before the undo step is pushed, and the working
    // copy follows after it. With another order the undo step would record the guide lines instead
    // of the lettering.
    old->SetSelected(TRUE);
    if (elements->Find(guideGroup) != nullptr)
        elements->ReplaceElement(guideGroup, old);
    else
        elements->AddTail(old);
    doc->RebuildSelection();
    doc->PushUndo(0, kUndoElements);
    workingCopy->SetSelected(TRUE);
    elements->ReplaceElement(old, workingCopy);
    doc->RebuildSelection();
    swapLetteringStitches(stitches);
    old->DeleteAttachedList();
    delete old;
    oldLettering = nullptr;

    // The group goes but the rows keep their guides, which StoreShape below still needs for the
    // conversion to kind 0.
    DeleteGuides();
    if (handleList != nullptr) {
        handleList->DeleteAll();
        delete handleList;
        handleList = nullptr;
    }
    ForgetLetterList();
    StoreShape();
    workingCopy->ComputeBoundingBox();
    // The document owns the finished lettering now. Clearing this pointer, like oldLettering
    // above, keeps the destructor from deleting it or putting the old one back.
    workingCopy = nullptr;
    owner->InvalidateDesignRect(nullptr);
    // Ends the command: nothing of it is touched afterwards.
    escape(owner);
    return 1;
}

// ---- Popup menu ----------------------------------------------------------------------------------------

short CCmd3FontShapeLine::OnRButtonDown(UINT, int x, int y)
{
    // A right click during a knot drag ends it like releasing the left button at that place. The
    // pointer is cleared before the call, so a later click cannot reach a tool whose drag is over.
    if (knotDragCmd != nullptr) {
        CCmd* drag = knotDragCmd;
        knotDragCmd = nullptr;
        drag->OnLButtonUp(0, view->GetMapping()->DeviceToDesign(x, y));
        return 1;
    }
    // During another kind of drag the click is used up without showing a menu.
    if (dragMode != 0)
        return 1;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SHAPE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        FillLineMenuTexts(popup, guideKind, alignment, kerningChoice);
        if (workingCopy != nullptr)
            if (CMenu* kerning = popup->GetSubMenu(4)) {
                bool off = (workingCopy->GetKind() & LETTERKIND_NO_KERNING) != 0;
                kerning->CheckMenuItem(off ? ID_OPTION_KERNING_OFF : ID_OPTION_KERNING_ON,
                                       MF_BYCOMMAND | MF_CHECKED);
            }
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

// Fills in the menu texts from blocks of consecutive string ids, so the order of those ids must
// match the order of the choices. The first three texts show the current state, and the submenus
// list what can be chosen.
void CCmd3FontShapeLine::FillLineMenuTexts(CMenu* menu, int guideKind, int alignment, int kerningChoice)
{
    if (menu == nullptr || menu->m_hMenu == nullptr)
        return;
    HMENU m = menu->m_hMenu;
    cmdSetMenuItemText(m, 2, TRUE, IDS_GUIDE_CURVES_5_KNOTS + guideKind);
    // The alignment runs from -1 to 2, hence the 1 added: -1 shows the first of the four texts and
    // 2 the last.
    cmdSetMenuItemText(m, 3, TRUE, IDS_ALIGN_LEFT + alignment + 1);
    cmdSetMenuItemText(m, 4, TRUE, kerningChoice ? IDS_KERNING_ON : IDS_KERNING_OFF);
    cmdSetMenuItemText(m, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    cmdSetMenuItemText(m, ID_CMD_CANCEL, FALSE, IDS_MENU_CANCEL);
    if (CMenu* kinds = menu->GetSubMenu(2))
        for (UINT i = 0; i < 4; i++)
            cmdSetMenuItemText(kinds->m_hMenu, ID_OPTION_GUIDE_CURVE_FIVE + i, FALSE,
                               IDS_GUIDE_CURVES_5_KNOTS + i);
    if (CMenu* aligns = menu->GetSubMenu(3))
        for (UINT i = 0; i < 4; i++)
            cmdSetMenuItemText(aligns->m_hMenu, ID_OPTION_ALIGN_LEFT + i, FALSE, IDS_ALIGN_LEFT + i);
    if (CMenu* kerning = menu->GetSubMenu(4)) {
        cmdSetMenuItemText(kerning->m_hMenu, ID_OPTION_KERNING_OFF, FALSE, IDS_KERNING_OFF);
        cmdSetMenuItemText(kerning->m_hMenu, ID_OPTION_KERNING_ON, FALSE, IDS_KERNING_ON);
    }
}

// ---- CCmd3FontShapeLine1 -----------------------------------------------------------------------------

CCmd3FontShapeLine1::CCmd3FontShapeLine1()
{
    step = kShapeLine1;
}

CCmd3FontShapeLine1::CCmd3FontShapeLine1(CZuvoView* owner) : CCmd3FontShapeLine(owner)
{
    step = kShapeLine1;
}

CCmd3FontShapeLine1::CCmd3FontShapeLine1(CEleCharGrp* lettering) : CCmd3FontShapeLine(lettering)
{
    step = kShapeLine1;
}

// The old lettering has to return before the group it takes over from is deleted. For a shape
// built directly on a lettering the first call does nothing and only the group goes.
CCmd3FontShapeLine1::~CCmd3FontShapeLine1()
{
    giveBackBeforeGuidesGo();
    DeleteGuides();
}

// No group is made for a lettering without rows. BeginShape and ApplyLetteringParams read a null
// guideGroup as failure.
void CCmd3FontShapeLine1::BuildGuides()
{
    DeleteGuides();
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    if (rows.empty())
        return;
    guideGroup = new CEleGroup;
    for (CEleRow* row : rows)
        BuildRowGuide(row);
    markGroup(guideGroup, kBaseGuideColour);
    guideGroup->ComputeBoundingBox();
}

void CCmd3FontShapeLine1::BuildRowGuide(CEleRow* row)
{
    if (workingCopy == nullptr || row == nullptr)
        return;
    if (CElement* guide = rowGuide(row, false))
        guideGroup->AddMember(guide);
}

void CCmd3FontShapeLine1::RelayoutLetters()
{
    layOutAll();
}

void CCmd3FontShapeLine1::TransformFromSource(CElement* target, CElement* source, CDudGl* gl)
{
    transformTree(target, source, gl, false);
}

void CCmd3FontShapeLine1::StoreShape()
{
    storeShapeAndCurves(kShapeLine1);
}

// Copies the edited knots into the row's own guide and returns the knot's number within it. The
// edited line is the knot tool's copy, so a knot count that differs from the row's guide is
// refused with -1 and changes nothing.
int CCmd3FontShapeLine1::ConstrainGuideKnots(int index, CElement* edited)
{
    int local = 0;
    if (findKnotRow(index, 1, &local) < 0 || edited == nullptr)
        return -1;
    CElement* guide = currentRow->GetShapeLineA();
    int n = edited->GetKnotCount();
    if (n != guide->GetKnotCount())
        return -1;
    // Dragging an end makes the guide straight again by spreading its inner knots. Dragging an
    // inner knot leaves the other knots where they are, which is how a guide gets its bend.
    if (local == 0 || local == n - 1)
        spreadInnerKnots(edited);
    setKnots(guide, knotsOf(edited));
    return local;
}

void CCmd3FontShapeLine1::OnCommand(LONG_PTR value, UINT id)
{
    if (id == kKnotStep && value == kHandOver) {
        endKnotDrag();
    } else if (id == kKnotStep && workingCopy != nullptr && view != nullptr) {
        knotDragCmd = view->GetHandleCmd();
        CRef* ref = knotFeedback();
        CElement* edited = ref != nullptr ? ref->GetTarget() : nullptr;
        int local = ConstrainGuideKnots((int)value, edited);
        if (local >= 0) {
            int n = edited->GetKnotCount();
            // An end knot takes the inner ones with it, so the reference has to cover the whole
            // guide: five knots give a span of 4 from 0. For an inner knot the tool's own range is
            // left as it is.
            if (local == 0 || local == n - 1) {
                ref->SetStart(0);
                ref->SetSpan(n - 1);
                ref->ComputeBoundingBox();
            }
            // Only the row of the dragged knot is placed again, which findKnotRow has left in
            // currentRow. The earlier drawing is removed from the buffer before the new one is
            // made.
            TransformFromSource(currentRow, nullptr, &workingCopy->m_transform);
            currentRow->UpdateCharBoxes();
            RestoreBackBuffer();
            DrawFeedback(nullptr);
            unchanged = 0;
        }
    }
    // The base class sees the command in every case, including those handled above.
    CCmd3FontShape::OnCommand(value, id);
}

void CCmd3FontShapeLine1::SetGuideKind(int kind)
{
    if (workingCopy == nullptr || kind == guideKind || guideGroup == nullptr)
        return;
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    std::vector<CElement*> guides = membersOf(guideGroup);
    CEleGroup* fresh = new CEleGroup;
    // The new guides wait here until the old group is gone. Giving them to the rows earlier would
    // release lines which that group still lists.
    std::vector<std::pair<CEleRow*, CPly*>> converted;
    for (size_t i = 0; i < rows.size() && i < guides.size(); i++) {
        CPly* guide = ConvertGuide(guides[i], kind);
        if (guide == nullptr)
            continue;
        fresh->AddMember(guide);
        converted.push_back({rows[i], guide});
    }
    fresh->CopyBaseFields(*guideGroup);
    CEleGroup* old = guideGroup;
    guideGroup = fresh;
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    // Replacing keeps the group's place in the element list. When the old group is not there,
    // showGuideGroup adds the new one instead.
    if (doc != nullptr && doc->GetEleList()->Find(old) != nullptr)
        doc->GetEleList()->ReplaceElement(old, fresh);
    showGuideGroup();
    // The old group's guides are the rows': they go as the rows take the new ones.
    CEleGroup::DeleteSharing(old);
    for (auto& c : converted)
        c.first->SetShapeLineA(c.second);
    guideKind = kind;
}

// ---- CCmd3FontShapeLine2 -----------------------------------------------------------------------------

CCmd3FontShapeLine2::CCmd3FontShapeLine2()
{
    step = kShapeLine2;
}

CCmd3FontShapeLine2::CCmd3FontShapeLine2(CZuvoView* owner) : CCmd3FontShapeLine(owner)
{
    step = kShapeLine2;
}

CCmd3FontShapeLine2::CCmd3FontShapeLine2(CEleCharGrp* lettering) : CCmd3FontShapeLine(lettering)
{
    step = kShapeLine2;
}

// This class's DiscardWork must run here, because the base destructor no longer reaches it and
// would delete the frames together with the rows' guides.
CCmd3FontShapeLine2::~CCmd3FontShapeLine2()
{
    CancelLetterEdit();
    giveBackBeforeGuidesGo();
    DiscardWork();
}

void CCmd3FontShapeLine2::DeleteGuides()
{
    for (CElement* member : membersOf(guideGroup))
        if (CEleGroup* frame = DYNAMIC_DOWNCAST(CEleGroup, member)) {
            // The base and top guides are the rows'; the side lines go with the frame.
            CElement* top = memberAt(frame, 2);
            CElement* base = memberAt(frame, 0);
            // Both pointers were fetched before either is removed, because taking a piece out
            // shifts the positions of those behind it.
            if (top != nullptr)
                frame->GetMemberList()->RemoveElement(top);
            if (base != nullptr)
                frame->GetMemberList()->RemoveElement(base);
        }
    delete guideGroup;
    guideGroup = nullptr;
}

// Unlike the base version this leaves the working copy alone; the base destructor deletes it
// afterwards.
void CCmd3FontShapeLine2::DiscardWork()
{
    if (view != nullptr)
        view->DeleteCommands(4);
    knotDragCmd = nullptr;
    ForgetLetterList();
    DeleteGuides();
}

void CCmd3FontShapeLine2::BuildGuides()
{
    DeleteGuides();
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    if (rows.empty())
        return;
    guideGroup = new CEleGroup;
    for (CEleRow* row : rows) {
        CClsCompound* frame = new CClsCompound;
        frame->SetSelected(TRUE);
        frame->SetFlags((WORD)((frame->GetFlags() | kFrameFlags) & ~ELEFLAG_EXTRA_MARKERS));
        // The frame is added even if BuildRowGuides finds nothing to put in it. Frame number r in
        // the group thus belongs to row number r, which ConstrainGuideKnots and straightenRow rely
        // on.
        guideGroup->AddMember(frame);
        BuildRowGuides(row, frame);
    }
    markGroup(guideGroup, kFrameColour);
    guideGroup->ComputeBoundingBox();
}

void CCmd3FontShapeLine2::BuildRowGuides(CEleRow* row, CClsCompound* frame)
{
    CElement* base = rowGuide(row, false);
    if (base == nullptr)
        return;
    frame->AddMember(base);
    BuildRowFrame(row, frame);
}

// Completes a frame that already holds the base guide. The pieces end up as base 0, right side 1,
// top 2 and left side 3, and the other methods address them by these numbers.
void CCmd3FontShapeLine2::BuildRowFrame(CEleRow* row, CClsCompound* frame)
{
    CElement* base = row->GetShapeLineA();
    CElement* top = rowGuide(row, true);
    if (base == nullptr || top == nullptr)
        return;
    // Each side starts where the piece before it ends: the right side leads from the base's last
    // knot to the top's first, the left side from the top's last knot back to the base's first.
    CPly* right = new CPly(base->GetKnot(base->GetKnotCount() - 1), top->GetKnot(0));
    CPly* left = new CPly(top->GetKnot(top->GetKnotCount() - 1), base->GetKnot(0));
    right->ComputeBoundingBox();
    left->ComputeBoundingBox();
    frame->AddMember(right);
    frame->AddMember(top);
    frame->AddMember(left);
    frame->ComputeBoundingBox();
}

void CCmd3FontShapeLine2::RelayoutLetters()
{
    layOutAll();
}

void CCmd3FontShapeLine2::TransformFromSource(CElement* target, CElement* source, CDudGl* gl)
{
    transformTree(target, source, gl, true);
}

void CCmd3FontShapeLine2::StoreShape()
{
    storeShapeAndCurves(kShapeLine2);
}

// The index counts the knots of base and top but not those of the side lines. With five-knot
// guides, local 0 to 4 lies on the base and 5 to 9 on the top. The edited element must be a copy
// of the row's frame; a mismatch returns -1 before anything in the frame has changed.
int CCmd3FontShapeLine2::ConstrainGuideKnots(int index, CElement* edited)
{
    int local = 0;
    int r = findKnotRow(index, 2, &local);
    CEleGroup* copy = DYNAMIC_DOWNCAST(CEleGroup, edited);
    CEleGroup* frame = DYNAMIC_DOWNCAST(CEleGroup, memberAt(guideGroup, r));
    if (r < 0 || copy == nullptr || frame == nullptr)
        return -1;
    CElement* base = currentRow->GetShapeLineA();
    CElement* top = currentRow->GetShapeLineB();
    int n = base->GetKnotCount();
    CElement* rightSide = memberAt(frame, 1);
    CElement* leftSide = memberAt(frame, 3);
    if (top == nullptr || rightSide == nullptr || leftSide == nullptr)
        return -1;
    if (local >= n) {
        CElement* t = memberAt(copy, 2);
        if (t == nullptr || t->GetKnotCount() != top->GetKnotCount())
            return -1;
        // With five knots, local 5 is the top's right end and moves the upper end of the right
        // side. Local 9 is its left end and moves the start of the left side. Without this the
        // frame would come apart at the corner.
        if (local == n || local == 2 * n - 1) {
            spreadInnerKnots(t);
            if (local == n)
                setKnot(rightSide, 1, t->GetKnot(0));
            else
                setKnot(leftSide, 0, t->GetKnot(t->GetKnotCount() - 1));
        }
        setKnots(top, knotsOf(t));
    } else {
        CElement* b = memberAt(copy, 0);
        if (b == nullptr || b->GetKnotCount() != n)
            return -1;
        // Local 0 moves the lower end of the left side, its knot 1, and local n - 1 the lower end
        // of the right side, its knot 0.
        if (local == 0 || local == n - 1) {
            spreadInnerKnots(b);
            if (local == n - 1)
                setKnot(rightSide, 0, b->GetKnot(n - 1));
            else
                setKnot(leftSide, 1, b->GetKnot(0));
        }
        setKnots(base, knotsOf(b));
    }
    frame->ComputeBoundingBox();
    return local;
}

void CCmd3FontShapeLine2::OnCommand(LONG_PTR value, UINT id)
{
    if (id == kKnotStep && value == kHandOver) {
        endKnotDrag();
    } else if (id == kKnotStep && workingCopy != nullptr && view != nullptr) {
        knotDragCmd = view->GetHandleCmd();
        CRef* ref = knotFeedback();
        CElement* edited = ref != nullptr ? ref->GetTarget() : nullptr;
        if (ref != nullptr) {
            int count = 0;
            // The knots are fetched for their count alone, and the array is freed at once. The
            // reference is then widened over the whole frame, because a dragged corner also moves
            // a side line.
            delete[] edited->GetKnots(&count);
            ref->SetStart(0);
            ref->SetSpan(count + 1);
            ref->ComputeBoundingBox();
        }
        // Clearing the row first keeps the row of an earlier drag from being placed when this knot
        // belongs to none.
        currentRow = nullptr;
        if (ConstrainGuideKnots((int)value, edited) >= 0 && currentRow != nullptr) {
            TransformFromSource(currentRow, nullptr, &workingCopy->m_transform);
            currentRow->UpdateCharBoxes();
        }
        RestoreBackBuffer();
        DrawFeedback(nullptr);
        unchanged = 0;
    }
    CCmd3FontShape::OnCommand(value, id);
}

void CCmd3FontShapeLine2::SetGuideKind(int kind)
{
    if (workingCopy == nullptr || kind == guideKind || guideGroup == nullptr)
        return;
    std::vector<CEleRow*> rows = rowsOf(workingCopy);
    std::vector<CElement*> frames = membersOf(guideGroup);
    CEleGroup* fresh = new CEleGroup;
    struct Row {
        CEleRow* row;
        CPly* base;
        CPly* top;
    };
    std::vector<Row> converted;
    for (size_t i = 0; i < rows.size() && i < frames.size(); i++) {
        CEleGroup* old = DYNAMIC_DOWNCAST(CEleGroup, frames[i]);
        std::vector<CElement*> pieces = membersOf(old);
        // A frame without its four pieces cannot be rebuilt, so its row keeps the guides it has.
        if (pieces.size() != 4)
            continue;
        CPly* base = ConvertGuide(pieces[0], kind);
        CPly* top = ConvertGuide(pieces[2], kind);
        // Base and top are exchanged together or not at all. Deleting the one that failed is
        // harmless, since it is null.
        if (base == nullptr || top == nullptr) {
            delete base;
            delete top;
            continue;
        }
        CClsCompound* frame = new CClsCompound;
        frame->CopyBaseFields(*old);
        // The side lines are reused as they are, because conversion leaves the end points of the
        // guides in place.
        frame->AddMember(base);
        frame->AddMember(pieces[1]);
        frame->AddMember(top);
        frame->AddMember(pieces[3]);
        frame->ComputeBoundingBox();
        // The old frame gives its side lines to the new one; its guides are the rows'.
        old->RemoveAllMembers();
        fresh->AddMember(frame);
        converted.push_back({rows[i], base, top});
    }
    fresh->CopyBaseFields(*guideGroup);
    CEleGroup* old = guideGroup;
    guideGroup = fresh;
    CZuvoDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc != nullptr && doc->GetEleList()->Find(old) != nullptr)
        doc->GetEleList()->ReplaceElement(old, fresh);
    showGuideGroup();
    // Frames whose pieces were taken over are empty; any other keeps the rows' guides, which must
    // not go with it.
    for (CElement* member : membersOf(old))
        if (CEleGroup* frame = DYNAMIC_DOWNCAST(CEleGroup, member))
            frame->RemoveAllMembers();
    delete old;
    // The rows take their new guides last, when no old frame refers to the lines they release.
    for (Row& c : converted) {
        c.row->SetShapeLineA(c.base);
        c.row->SetShapeLineB(c.top);
    }
    guideKind = kind;
}

// Straightens the four pieces of a row's frame to one set of corners, so they meet exactly. The
// top guide gets its right corner first because it runs from right to left. The row number is also
// the number of its frame in the group.
void CCmd3FontShapeLine2::straightenRow(int i, CEleRow* row, double left, double right, double y)
{
    const CDudGl& m = workingCopy->m_transform;
    CPointD baseLeft = m.TransformPoint(CPointD(left, y)), baseRight = m.TransformPoint(CPointD(right, y));
    CPointD topLeft = m.TransformPoint(CPointD(left, row->m_frame.top));
    CPointD topRight = m.TransformPoint(CPointD(right, row->m_frame.top));
    straighten(row->GetShapeLineA(), baseLeft, baseRight);
    straighten(row->GetShapeLineB(), topRight, topLeft);
    CEleGroup* frame = DYNAMIC_DOWNCAST(CEleGroup, memberAt(guideGroup, i));
    straighten(memberAt(frame, 1), baseRight, topRight);
    straighten(memberAt(frame, 3), topLeft, baseLeft);
    if (frame != nullptr)
        frame->ComputeBoundingBox();
}
