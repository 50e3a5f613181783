/*
 * Places and resizes a box on the design and then gives it away. The constructor builds one
 * CStitch, puts it in the view's feedback list and keeps a second pointer to it in placeholder.
 * Clicks and bar edits rewrite its five knots through RefreshFromBar, moveBy and KeepInside, and
 * redraw shows the result. OnChar locks the bars and sets handedOver before it calls the view. The
 * destructor deletes the box and puts the former tool bar back only while that flag is unset.
 */
#include "letteringtool/typingtool.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "interfacetool/optbar.h"
#include "interfacetool/tbstitch.h"
#include "lettering/tbfontvalues.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"

#include <cmath>

IMPLEMENT_SERIAL(CCmd3Typing, CCmd3, 1)

namespace
{
// A move shorter than this keeps the placeholder where it is.
const double kMinMove = 0.005;

// Null covers no frame, no option bar and an option bar of another class, so callers need a single
// test.
COptBarFont* fontOptionBar(CMainFrame* main)
{
    return main != nullptr && main->m_pOptionBar != nullptr
               ? DYNAMIC_DOWNCAST(COptBarFont, main->m_pOptionBar)
               : nullptr;
}

// The lettering values of the stitch tool bar when it is a lettering shape bar.
CTBValues_FontShape* letteringValues(CMainFrame* main)
{
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    return bar != nullptr ? dynamic_cast<CTBValues_FontShape*>(bar->GetValues()) : nullptr;
}

// The five knots of the box: bottom left, bottom right, top right, top left, bottom left.
void setBox(CStitch* box, double x0, double y0, double width, double height)
{
    // RefreshFromBar relies on this knot order: it reads the left edge from knot 0 and the top
    // from knot 3.
    CPointD* knots = new CPointD[5];
    knots[0] = CPointD(x0, y0);
    knots[1] = CPointD(x0 + width, y0);
    knots[2] = CPointD(x0 + width, y0 + height);
    knots[3] = CPointD(x0, y0 + height);
    knots[4] = knots[0];
    box->SetKnots(5, knots);
    box->ComputeBoundingBox();
}
} // namespace

// The MFC serial macro creates objects through this constructor. It makes no placeholder, so the
// click, command and character handlers return without effect.
CCmd3Typing::CCmd3Typing() : savedGroupId(0), savedTypeId(0), placeholder(nullptr), handedOver(false) {}

CCmd3Typing::CCmd3Typing(CZuvoView* owner)
    : CCmd3(owner), savedGroupId(0), savedTypeId(0), placeholder(nullptr), handedOver(false)
{
    view->SetViewMode(1);
    step = 1000;
    CMainFrame* main = GetMainFrame();
    if (COptBarFont* font = fontOptionBar(main)) {
        if (CTBStitch* bar = main->GetStitchToolBar()) {
            // Read before ShowLetteringBar changes the bar. Both stay 0 when there is no stitch
            // tool bar, and the destructor then restores nothing.
            savedGroupId = bar->GetGroupId();
            savedTypeId = bar->GetTypeId();
        }
        // The typing bar comes with the saved lettering values.
        main->ShowLetteringBar();
        font->m_nFontKind = main->m_nLetteringKind;
        font->m_strFaceName = main->m_strLetteringFont;
        font->ExchangeData(FALSE);
    }
    // Used when the tool bar holds no lettering values: a box 10 high and 1 wide with no spacing.
    double height = 10.0, widthPercent = 100.0, lineSpacing = 0.0;
    if (CTBValues_FontShape* values = letteringValues(main)) {
        height = values->Height;
        widthPercent = values->WidthPercent;
        lineSpacing = values->LineSpacing;
    }
    CZuvoDoc* doc = view->GetDocument();
    CDudList* guides = doc != nullptr ? doc->GetAuxList() : nullptr;
    // Only the first guide counts, and only if it is a rectangle. Otherwise the box hangs below y
    // = 0.
    double top = 0;
    if (guides != nullptr && !guides->IsEmpty())
        if (CRectD* frame = dynamic_cast<CRectD*>(guides->GetHead()))
            top = frame->top;
    placeholder = new CStitch;
    // The box hangs down from the top by the line spacing. With top 80, height 10 and spacing 2 it
    // runs from y = 68 to y = 78. The width is the percentage over 100, so 150 gives 1.5 whatever
    // the height.
    setBox(placeholder, 0, top - height - lineSpacing, widthPercent / 100.0, height);
    placeholder->SetColor(view->GetCurrentColor());
    placeholder->SetEndMode(0);
    placeholder->SetCodes(savedGroupId, savedTypeId);
    view->AddFeedbackElement(placeholder);
    DrawFeedback(nullptr);
}

CCmd3Typing::~CCmd3Typing()
{
    view->SetViewMode(0);
    // A placeholder that no typing command took is ours to remove, with or without a typed
    // character (no bars to type with).
    if (placeholder != nullptr && !handedOver) {
        CMainFrame* main = GetMainFrame();
        CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
        // The former bar is rebuilt only if one was saved, the window is still visible and the
        // lettering shape bar is still up; a bar chosen since then stays.
        if (savedGroupId != 0 && bar != nullptr && main->IsWindowVisible() &&
            bar->GetGroupId() == ID_STITCH_GROUP_LETTERING && bar->GetTypeId() == ID_STITCH_LETTERING_SHAPE) {
            int group = CTBStitch::GroupIndexOf(savedGroupId);
            main->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, savedTypeId), 0);
        }
        // The feedback list holds the same pointer, so it is emptied before the delete.
        ClearFeedbackList();
        delete placeholder;
        placeholder = nullptr;
        view->InvalidateDesignRect(nullptr);
    }
}

void CCmd3Typing::RefreshFromBar()
{
    if (placeholder == nullptr)
        return;
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    CTBValues_FontShape* values = letteringValues(main);
    if (bar == nullptr || values == nullptr)
        return;
    bar->ShowValues(true);
    CPointD* knots = placeholder->GetKnotArray();
    // Copied out before setBox gives the stitch a new array. The top edge is the fixed one: with
    // top 20, a height going from 10 to 15 moves the bottom from 10 to 5.
    double left = knots[0].x, top = knots[3].y;
    setBox(placeholder, left, top - values->Height, values->WidthPercent / 100.0, values->Height);
}

// The placeholder must not be null here; both callers test it first.
void CCmd3Typing::KeepInside()
{
    CRectD* box = placeholder->ComputeBoundingBox();
    if (box == nullptr)
        return;
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    // One correction per axis, with the left and bottom edges tested first. In a design 100 wide,
    // a right edge at 103 gives -3 and a left edge at -2 gives 2.
    double dx = box->left < 0 ? -box->left : box->right >= width ? width - box->right : 0;
    double dy = box->bottom < 0 ? -box->bottom : box->top >= height ? height - box->top : 0;
    if (std::fabs(dx) > kMinMove || std::fabs(dy) > kMinMove)
        moveBy(CPointD(dx, dy));
}

void CCmd3Typing::moveBy(CPointD offset)
{
    CPointD* knots = placeholder->GetKnotArray();
    // The fifth knot moves with the others, which keeps the outline closed.
    for (int i = 0; i < placeholder->GetKnotCount(); i++)
        knots[i] = knots[i] + offset;
    placeholder->UpdateGeometry();
    placeholder->ComputeBoundingBox();
}

void CCmd3Typing::redraw()
{
    RestoreBackBuffer();
    DrawFeedback(nullptr);
}

short CCmd3Typing::OnLButtonDown(UINT, CPointD p)
{
    RefreshFromBar();
    if (placeholder == nullptr)
        return 0;
    // The bottom left corner goes to the clicked point: from (10, 5) a click at (30, 40) moves the
    // box by (20, 35). KeepInside comes after this, since the click may leave part of the box
    // outside the design.
    moveBy(p - placeholder->GetKnotArray()[0]);
    KeepInside();
    redraw();
    return 1;
}

short CCmd3Typing::OnMouseMove(UINT, CPointD p)
{
    view->MoveCrossCursor(p);
    return 1;
}

void CCmd3Typing::OnCommand(LONG_PTR, UINT id)
{
    if (placeholder == nullptr)
        return;
    if (id == kMsgColorBarChanged) {
        placeholder->SetColor(view->GetCurrentColor());
        view->InvalidateDesignRect(nullptr);
    } else if (id == kMsgParamCommitted) {
        // A new size can push the box over the design's edge, so KeepInside follows the refresh.
        RefreshFromBar();
        KeepInside();
        redraw();
    }
}

void CCmd3Typing::OnChar(UINT ch, UINT, UINT)
{
    if (placeholder == nullptr)
        return;
    // The end mode carries the typed character code to the next command. It is set before the bars
    // are checked, so without bars the placeholder keeps the code and stays with this command.
    placeholder->SetEndMode((int)ch);
    CMainFrame* main = GetMainFrame();
    COptBarFont* font = fontOptionBar(main);
    CTBStitch* bar = main != nullptr ? main->GetStitchToolBar() : nullptr;
    if (font == nullptr || bar == nullptr)
        return;
    bar->ShowValues(true);
    font->ExchangeData(TRUE);
    // The bars take no input while the typing command runs; it enables them again at its end.
    if (CTBValues_FontShape_Typing* values = dynamic_cast<CTBValues_FontShape_Typing*>(bar->GetValues()))
        values->ControlsEnabled = 0;
    bar->ShowValues(false);
    font->m_bControlsEnabled = 0;
    font->ExchangeData(FALSE);
    font->EnableWindow(FALSE);
    // The view deletes this command before it makes the typing command, which takes the
    // placeholder from the feedback list: nothing here is touched afterwards.
    handedOver = true;
    // Copied to a local because the member disappears with this object during the call below.
    CZuvoView* owner = view;
    // Kinds above 1 start embroidery lettering, 0 and 1 TrueType. The kind is read before the call
    // starts, while the bar pointer is known to be good.
    owner->OnTB_Char(font->m_nFontKind > 1 ? ID_TOOL_EMBROIDERY_LETTERING : ID_TOOL_TRUETYPE_LETTERING);
}
