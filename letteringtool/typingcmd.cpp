/*
 * Turns typed characters into a lettering in the design view and adds it to the document. A
 * derived constructor calls TakePlaceholder last; it prepares the font, builds the paragraph and
 * feeds the first code to OnChar, which then handles each later key as OnKeyDown handles Enter.
 * Both work on one shared state: the pen, the current row, its position bits and the cursor box.
 * OnFinish detaches the paragraph, moves it into the design frame, lets the derived class complete
 * it and adds it under an undo step. EndTyping, run from the destructors, finishes typing that is
 * still open, and the step value keeps finishing and destruction from starting each other twice.
 */
#include "letteringtool/typingcmd.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "artwork/win32/fontstate.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/optbar.h"
#include "interfacetool/tbstitch.h"
#include "lettering/characters.h"
#include "lettering/fontlib.h"
#include "lettering/glyphchars.h"
#include "lettering/kerning.h"
#include "lettering/rows.h"
#include "lettering/tbfontvalues.h"
#include "lettering/ttfglyph.h"
#include "stitches/stitch.h"

#include <cmath>
#include <cstring>
#include <vector>

// The base has pure virtual methods, so no object of it can be created by class name and it gets
// run-time type information alone. The two concrete commands use the serial macro, which needs
// their default constructors.
IMPLEMENT_DYNAMIC(CCmd3LetterTyping, CCmd3)
IMPLEMENT_SERIAL(CCmd3DudTyping, CCmd3LetterTyping, 1)
IMPLEMENT_SERIAL(CCmd3TTFTyping, CCmd3LetterTyping, 1)

namespace
{
const UINT kBeep = 0xFFFFFFFF;
// Both kind bits together, so that OnFinish can clear the pair before it sets the one that
// applies.
const WORD kLetteringKinds = LETTERKIND_FIRST | LETTERKIND_SECOND;
// Faces longer than a LOGFONT's face field are cut to fit.
const size_t kFaceNameMax = LF_FACESIZE - 1;
// Font names handed to the font library are cut to this length.
const int kFontNameMax = 255;

// The lettering typing values when the typing bar is not shown.
const double kDefaultHeight = 12.0;
// A factor, not a percentage: 1.0 here corresponds to 100 in the typing bar, whose value the
// constructor divides by 100.
const double kDefaultWidthRatio = 1.0;
const double kDefaultCharSpacing = 1.0;
const double kDefaultLineSpacing = 2.0;

bool liveView(CZuvoView* view)
{
    return view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView));
}

bool viewWindowExists(CZuvoView* view)
{
    // A view object can outlive its window, so the handle is tested as well. EndTyping finishes an
    // open lettering only when this holds.
    return liveView(view) && view->m_hWnd != NULL && IsWindow(view->m_hWnd);
}

CTBStitch* stitchBarOf(CZuvoView* view)
{
    CMainFrameLink* link = liveView(view) ? view->GetMainFrameLink() : NULL;
    return link != NULL ? link->GetStitchToolBar() : NULL;
}

COptBarFont* fontBarOf(CZuvoView* view)
{
    CMainFrameLink* link = liveView(view) ? view->GetMainFrameLink() : NULL;
    return link != NULL ? DYNAMIC_DOWNCAST(COptBarFont, link->GetStitchOptionBar()) : NULL;
}

// The typing bar's values, or null when the stitch tool bar is another one.
CTBValues_FontShape_Typing* typingValuesOf(CTBStitch* bar)
{
    // The cast also gives null when the bar has no values object, so callers need a single test.
    return bar != NULL ? dynamic_cast<CTBValues_FontShape_Typing*>(bar->GetValues()) : NULL;
}

double glyphWidth(CEleChar* ch)
{
    // A character without a glyph or without a bounding box counts as zero wide, so the pen then
    // moves by the spacing and kerning alone.
    CStdChar* glyph = ch->GetStdChar();
    CRectD* box = glyph != NULL ? glyph->GetBoundingBox() : NULL;
    return box != NULL ? box->Width() : 0.0;
}

// Position of the n-th (0-based) set position bit of a lettering, or -1.
int positionOfSetBit(CEleCharGrp* lettering, int n)
{
    // Members and set bits run in the same order, while blanks have a clear bit and no member.
    // With bits 1, 0, 1 member 1 is at position 2. The count n goes down only on set bits, because
    // the test of the bit comes first.
    for (int p = 0; p < lettering->GetCharPosCount(); ++p)
        if (lettering->IsCharBitSet(p) && n-- == 0)
            return p;
    return -1;
}

// Turns the position bit of member `index` into a blank (or empty line).
void clearMemberBit(CEleCharGrp* lettering, int index)
{
    int position = positionOfSetBit(lettering, index);
    if (position < 0)
        return;
    // The flags are copied out, changed and written back with the same count, so the position
    // stays and merely becomes a blank. Position 37, for example, is bit 5 of word 1.
    int words[CEleCharGrp::PositionWords] = {};
    int count = lettering->GetCharPosCount();
    lettering->GetCharFlags(words, CEleCharGrp::PositionWords);
    words[position / 32] &= (int)~(1u << (position % 32));
    lettering->SetCharFlags(words, count);
}

// Removes the members in `failed` from the row, their places becoming blanks; they are deleted
// and taken off the list.
void dropFailedCharacters(CEleCharGrp* row, std::vector<CEleChar*>& failed)
{
    CDudList* members = row->GetMemberList();
    if (members == NULL)
        return;
    // A character that is not in this row is skipped and stays in the vector, so the caller can
    // try the next row with the same vector. After an erase the index stands still, because the
    // next entry has moved into its place.
    for (size_t i = 0; i < failed.size();) {
        int index = members->IndexOf(failed[i]);
        if (index < 0) {
            ++i;
            continue;
        }
        // The bit is cleared in the same pass as the member is removed. If one went without the
        // other, the member index of every later character would point at the wrong bit.
        clearMemberBit(row, index);
        members->RemoveAtIndex(index);
        delete failed[i];
        failed.erase(failed.begin() + (long)i);
    }
    row->ComputeBoundingBox();
    if (CEleRow* line = DYNAMIC_DOWNCAST(CEleRow, row))
        line->UpdateFrame();
}
} // namespace

// --- Shared typing ------------------------------------------------------------------------------

CCmd3LetterTyping::CCmd3LetterTyping()
    : paragraph(NULL), row(NULL), previous(NULL), cursorBox(NULL), strokes(0), savedGroupId(0),
      savedTypeId(0), widthRatio(kDefaultWidthRatio), letterHeight(kDefaultHeight),
      letterSpacing(kDefaultCharSpacing), lineSpacing(kDefaultLineSpacing), xScale(1.0), yScale(1.0),
      rowPitch(0), blankWidth(0), ended(FALSE)
{
}

// Sets the defaults first, so that a missing typing bar or font bar leaves usable values. The
// placeholder is not taken here: that calls PrepareFont and MakeCharacter, which reach the derived
// class only once its own constructor is running.
CCmd3LetterTyping::CCmd3LetterTyping(CZuvoView* owner) : CCmd3(owner)
{
    paragraph = NULL;
    row = NULL;
    previous = NULL;
    cursorBox = NULL;
    strokes = 0;
    savedGroupId = savedTypeId = 0;
    widthRatio = kDefaultWidthRatio;
    letterHeight = kDefaultHeight;
    letterSpacing = kDefaultCharSpacing;
    lineSpacing = kDefaultLineSpacing;
    xScale = yScale = 1.0;
    rowPitch = blankWidth = 0;
    ended = FALSE;

    CTBStitch* bar = stitchBarOf(view);
    if (bar != NULL)
        bar->ShowValues(true);
    if (CTBValues_FontShape_Typing* values = typingValuesOf(bar)) {
        // The bar holds a percentage and the scales need a factor, so 85 becomes 0.85.
        widthRatio = values->WidthPercent / 100.0;
        letterHeight = values->Height;
        letterSpacing = values->CharSpacing;
        lineSpacing = values->LineSpacing;
    }
    if (COptBarFont* fonts = fontBarOf(view)) {
        fonts->ExchangeData(TRUE);
        fontName = fonts->m_strFaceName;
        strokes = fonts->m_nFontKind == 1 || fonts->m_nFontKind == 3;
    }
    if (liveView(view)) {
        view->SetViewMode(1);
        view->SetViewFlags(2);
    }
}

CCmd3LetterTyping::~CCmd3LetterTyping()
{
    EndTyping();
}

// Must be called at the end of a derived constructor, when all that PrepareFont and MakeCharacter
// read has been set. It does nothing when the last feedback element is not a CStitch.
void CCmd3LetterTyping::TakePlaceholder()
{
    CDudList* feedback = liveView(view) ? view->GetFeedbackList() : NULL;
    if (feedback == NULL || feedback->IsEmpty())
        return;
    CStitch* placeholder = DYNAMIC_DOWNCAST(CStitch, feedback->GetTail());
    if (placeholder == NULL)
        return;
    feedback->RemoveTail();
    savedGroupId = placeholder->GetFamily();
    savedTypeId = placeholder->GetType();
    // A placeholder that no font can serve goes all the same: nothing else would take it off.
    if (placeholder->GetKnotCount() >= 2 && PrepareFont())
        setUp(placeholder->GetKnot(0), placeholder->GetKnot(1), placeholder->GetEndMode());
    delete placeholder;
}

void CCmd3LetterTyping::setUp(CPointD first, CPointD second, int code)
{
    if (cursorBox != NULL)
        return;
    // The pen, cursor box and row must all exist before the OnChar call at the end, which ignores
    // input without a box or a row. The first character thus passes the same checks as every later
    // one.
    pen = rowStart = first;
    int colour = view->GetCurrentColor();
    cursorBox = new CRectD(pen.x, pen.y, second.x, pen.y + letterHeight);
    cursorBox->SetColor(colour);
    view->AddFeedbackElement(cursorBox);
    paragraph = new CEleParaGraph;
    row = new CEleRow;
    paragraph->SetColor(colour);
    row->SetColor(colour);
    paragraph->AddMember(row);
    view->AddFeedbackElement(paragraph);
    OnChar(code, 1, 0);
}

void CCmd3LetterTyping::moveCursorBox()
{
    if (cursorBox == NULL)
        return;
    // The pen is the lower left corner of the box: y grows upwards, and the box reaches from the
    // baseline up by the letter height.
    cursorBox->Offset(pen.x - cursorBox->left, pen.y - cursorBox->bottom);
}

short CCmd3LetterTyping::OnLButtonDown(UINT, CPointD)
{
    // Finishing may end the command: nothing of it is read afterwards.
    OnFinish();
    return 1;
}

short CCmd3LetterTyping::OnMouseMove(UINT, CPointD p)
{
    if (liveView(view))
        view->MoveCrossCursor(p);
    return 1;
}

void CCmd3LetterTyping::OnChar(UINT ch, UINT, UINT)
{
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    // With a design 100 high and letters 12 high, the baseline may lie from -11.5 to 99.5, so a
    // row that still reaches into the design by half a unit is accepted. Backspace is exempt, so
    // the user can come back from outside.
    if (ch != VK_BACK && !(pen.x <= width + 0.5 && pen.y <= height - 0.5 && pen.y + letterHeight >= 0.5)) {
        appMessageBeep(kBeep);
        return;
    }
    if (cursorBox == NULL || row == NULL)
        return;
    if (ch != VK_BACK && (ch < 32 || ch > 126))
        return;
    // Blanks use up positions as characters do. The test stands before MakeCharacter, so a refused
    // key leaves no new character to delete.
    if (ch != VK_BACK && row->GetCharPosCount() >= CEleCharGrp::MaxPositions) {
        appMessageBeep(kBeep);
        return;
    }

    // Null has three causes here: Backspace, a blank, or a code the font cannot serve. That is why
    // Backspace must be tested before the null case below.
    CEleChar* made = ch > 32 ? MakeCharacter((int)ch) : NULL;
    if (ch == VK_BACK) {
        CDudList* members = row->GetMemberList();
        bool hasMembers = members != NULL && !members->IsEmpty();
        int count = row->GetCharPosCount();
        if (!hasMembers)
            previous = NULL;
        // An empty row ends here: Backspace does not join the row to the one above.
        if (count == 0) {
            previous = NULL;
            pen.x = rowStart.x;
            return;
        }
        // A clear last bit means a blank, which has no member to delete; the pen goes back by
        // exactly what typing the blank added.
        if (!row->IsCharBitSet(count - 1)) {
            row->RemoveLastCharBit();
            pen.x -= blankWidth + letterSpacing;
        } else if (hasMembers) {
            // The character leaves the list before it is deleted, and its width and kerning are
            // read in between. Typing moved the pen by width plus spacing minus kerning, so the
            // kerning is added back: with 8, 1 and 0.5 the pen returns by 8.5.
            CEleChar* last = (CEleChar*)members->RemoveTail();
            row->RemoveLastCharBit();
            row->ComputeBoundingBox();
            CStdChar* glyph = last->GetStdChar();
            pen.x -= glyphWidth(last) + letterSpacing;
            pen.x += glyph != NULL ? glyph->m_dKerning : 0.0;
            delete last;
            // The new last character becomes the kerning partner of whatever is typed next.
            previous = DYNAMIC_DOWNCAST(CEleChar, row->GetLastMember());
        } else {
            previous = NULL;
            pen.x = rowStart.x;
            return;
        }
    } else if (made == NULL) {
        // A blank, or a character the font lacks.
        row->AppendCharBit(1);
        pen.x += blankWidth + letterSpacing;
    } else {
        CStdChar* glyph = made->GetStdChar();
        double kerning = letterKerning(made, previous);
        glyph->m_dKerning = kerning;
        double w = glyphWidth(made);
        double before = SpacingBefore();
        // The glyph is placed by its middle, so the pen stops there halfway. With width 8, spacing
        // 1 and kerning 0.5, half the spacing in front puts the middle 4.0 from the old pen, and
        // none in front puts it at 3.5. The whole advance is 8.5 in both cases, which Backspace
        // relies on.
        pen.x += w / 2 + before - kerning;
        glyph->m_position = pen;
        pen.x += w / 2 + (letterSpacing - before);
        made->RebuildOutline();
        // The entry and exit follow the pieces to where the character now stands.
        made->UpdateEntryExit();
        previous = made;
        row->AddMember(made);
        row->AppendCharBit(0);
    }
    moveCursorBox();
    RestoreBackBuffer();
    DrawFeedback(NULL);
}

void CCmd3LetterTyping::OnKeyDown(UINT key, UINT, UINT)
{
    if (key != VK_RETURN || cursorBox == NULL || paragraph == NULL)
        return;
    previous = NULL;
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    // Enter goes down by one row pitch, and the new baseline may not fall below 0. With a pitch of
    // 14 a pen at 20 moves to 6, and the next Enter does nothing, without a beep.
    if (!(pen.y <= height + 0.5 && pen.y - rowPitch >= 0))
        return;
    CDudList* members = row->GetMemberList();
    if (members != NULL && !members->IsEmpty()) {
        // The limit is tested before the row is trimmed or its line flag appended, so a refused
        // Enter leaves the paragraph as it was.
        if (paragraph->GetCharPosCount() >= CEleCharGrp::MaxPositions) {
            appMessageBeep(kBeep);
            return;
        }
        row->TrimCharBits();
        paragraph->AppendCharFlag(NULL);
        row = new CEleRow;
        row->SetColor(view->GetCurrentColor());
        paragraph->AddMember(row);
    } else if (paragraph->GetMemberList()->GetCount() > 1) {
        if (paragraph->GetCharPosCount() >= CEleCharGrp::MaxPositions) {
            appMessageBeep(kBeep);
            return;
        }
        // The pointer serves as a flag: non-null marks an empty line, NULL a row with characters.
        // OnFinish uses the same convention for the last row.
        paragraph->AppendCharFlag(this);
    }
    pen.x = rowStart.x;
    pen.y -= rowPitch;
    moveCursorBox();
    view->InvalidateDesignRect(NULL);
}

short CCmd3LetterTyping::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_TYPING_MENU))
        return 1;
    // TrackPopupMenu needs a submenu, not the loaded menu itself. The submenu belongs to the
    // loaded menu and goes with it in DestroyMenu.
    if (CMenu* popup = menu.GetSubMenu(0)) {
        cmdSetMenuItemText(popup->m_hMenu, ID_FINISH_LETTERING, FALSE, IDS_MENU_FINISH_LETTERING);
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_CANCEL, FALSE, IDS_MENU_CANCEL);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

CEleCharGrp* CCmd3LetterTyping::takeResult()
{
    // The members are cleared at once, so EndTyping cannot delete what is handed over here.
    CEleParaGraph* para = paragraph;
    paragraph = NULL;
    row = NULL;
    previous = NULL;
    CDudList* members = para->GetMemberList();
    if (members != NULL) {
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            // GetNext moves pos on, so the position of the row at hand is kept for its removal.
            POSITION at = pos;
            CEleGroup* line = DYNAMIC_DOWNCAST(CEleGroup, members->GetNext(pos));
            CDudList* chars = line != NULL ? line->GetMemberList() : NULL;
            if (chars == NULL || chars->IsEmpty()) {
                members->RemoveAtPos(at);
                delete line;
            }
        }
    }
    if (members == NULL || members->IsEmpty()) {
        delete para;
        return NULL;
    }
    if (members->GetCount() > 1) {
        para->ComputeBoundingBox();
        return para;
    }
    // The single row is taken out before its paragraph is deleted, since the paragraph owns its
    // members. One row is thus handed over as a row, two or more as a paragraph.
    CElement* only = (CElement*)members->RemoveHead();
    delete para;
    CEleRow* single = DYNAMIC_DOWNCAST(CEleRow, only);
    if (single == NULL) {
        single = new CEleRow;
        single->SetColor(only->GetColor());
        single->AddMember(only);
        single->SetAllCharFlags();
    }
    single->ComputeBoundingBox();
    return single;
}

short CCmd3LetterTyping::OnFinish()
{
    // The paragraph is null once it was handed over or when typing never started, so a repeated
    // finish adds nothing.
    if (paragraph == NULL)
        return 0;
    ClearFeedbackList();
    CDudList* rowMembers = row != NULL ? row->GetMemberList() : NULL;
    bool rowEmpty = rowMembers == NULL || rowMembers->IsEmpty();
    paragraph->AppendCharFlag(rowEmpty ? (const void*)this : NULL);
    paragraph->TrimCharBits();

    CEleCharGrp* result = takeResult();
    if (result == NULL)
        return 0;
    if (CEleRow* single = DYNAMIC_DOWNCAST(CEleRow, result)) {
        single->UpdateFrame();
    } else if (CDudList* lines = result->GetMemberList()) {
        for (POSITION pos = lines->GetHeadPosition(); pos != NULL;)
            if (CEleRow* line = DYNAMIC_DOWNCAST(CEleRow, lines->GetNext(pos)))
                line->UpdateFrame();
    }

    // Kept in a local because the Escape sent below deletes this command, after which its own view
    // member may no longer be read.
    CZuvoView* owner = view;
    CRectD* box = result->ComputeBoundingBox();
    if (IsOutsideFrame(result)) {
        double width = 0, height = 0;
        owner->GetDesignSize(&width, &height);
        if (box == NULL || box->Width() > width || box->Height() > height) {
            // Refused: nothing of it is kept, and typing ends.
            delete result;
            appMessageBeep(kBeep);
            // A nonzero step means that the destructor is already running, so Escape must not be
            // sent to delete the command again.
            if (step != 0) {
                step = 3;
                ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
                return 0;
            }
            // The step is set before Escape is sent, because the destructor reads it: at 0,
            // EndTyping would try to finish once more.
            step = 3;
            owner->OnKeyDown(VK_ESCAPE, 1, 0);
            // The command is gone; the view's status pane tells why.
            if (CMainFrameLink* link = owner->GetMainFrameLink())
                link->SetStatusTextId(IDS_PROMPT_OUTSIDE_FRAME);
            return 0;
        }
        // The size was checked above, so one shift per axis is enough. In a design 100 wide, a
        // left edge at -3 gives a shift of 3 and a right edge at 108 gives -8.
        double dx = box->left < 0 ? -box->left : box->right > width ? width - box->right : 0.0;
        double dy = box->bottom < 0 ? -box->bottom : box->top > height ? height - box->top : 0.0;
        if (std::fabs(dx) > 0.0001 || std::fabs(dy) > 0.0001) {
            result->Move(CPointD(dx, dy), NULL);
            result->ComputeBoundingBox();
        }
    }

    short added = 0;
    // When PrepareResult fails it has already deleted the lettering, so result may not be touched
    // after that.
    if (PrepareResult(result)) {
        result->m_dWidthScale = widthRatio;
        result->m_dHeight = letterHeight;
        result->m_dCharSpacing = letterSpacing;
        result->m_dLineSpacing = lineSpacing;
        result->m_dBlankWidth = blankWidth;
        result->SetFlags(result->GetFlags() | ELEFLAG_GROUP_COLOR);
        result->BuildEnvelope();
        WORD kind = result->GetKind() & ~kLetteringKinds;
        result->SetKind(kind | (strokes ? LETTERKIND_SECOND : LETTERKIND_FIRST));
        CZuvoDoc* doc = owner->GetDocument();
        result->SetSelectable(TRUE);
        result->SetSelected(TRUE);
        result->SetLayer(doc->GetCurrentLayer());
        result->SetColor(owner->GetCurrentColor());
        doc->PushUndo(0, 8);
        doc->DeselectAll();
        doc->AddElement(result);
        doc->RebuildSelection();
        added = 1;
    }
    owner->InvalidateDesignRect(NULL);
    // Typing was still open, so the command ends itself through the view. From here on only the
    // locals are used, and the step of 2 tells EndTyping not to finish again.
    if (step == 0) {
        step = 2;
        owner->OnKeyDown(VK_ESCAPE, 1, 0);
        return added;
    }
    step = 2;
    return added;
}

// Each derived destructor calls this itself, because OnFinish needs PrepareResult, which is pure
// virtual once the derived part is gone. The flag turns the later call from the base destructor
// into nothing.
void CCmd3LetterTyping::EndTyping()
{
    if (ended)
        return;
    ended = TRUE;
    bool live = liveView(view);
    if (live) {
        view->SetViewMode(0);
        view->SetViewFlags(8);
        if (view->GetCurrentCmd() == this)
            view->SetCurrentCmd(NULL);
    }
    CTBStitch* bar = stitchBarOf(view);
    if (CTBValues_FontShape_Typing* values = typingValuesOf(bar)) {
        values->ControlsEnabled = 1;
        bar->ShowValues(false);
    }
    if (step == 0 && viewWindowExists(view)) {
        // Step 1 is set first, so that OnFinish adds the lettering without sending Escape to a
        // command that is already being destroyed.
        step = 1;
        OnFinish();
    }

    CWnd* main = AfxGetMainWnd();
    CMainFrame* frame = GetMainFrame();
    if (live && main != NULL && main->m_hWnd != NULL && IsWindowVisible(main->m_hWnd)) {
        bar = stitchBarOf(view);
        // The earlier stitch group and type come back only if the bar still shows the lettering
        // shape and a placeholder had supplied a group; a choice made by the user meanwhile is
        // kept.
        if (frame != NULL && bar != NULL && bar->GetGroupId() == ID_STITCH_GROUP_LETTERING &&
            bar->GetTypeId() == ID_STITCH_LETTERING_SHAPE && savedGroupId != 0) {
            int group = CTBStitch::GroupIndexOf(savedGroupId);
            frame->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, savedTypeId), 0);
        }
        if (COptBarFont* fonts = fontBarOf(view)) {
            fonts->m_bControlsEnabled = 1;
            fonts->ExchangeData(FALSE);
            fonts->EnableWindow(TRUE);
        }
    }

    // What is still owned leaves the feedback list before it goes.
    CDudList* feedback = live ? view->GetFeedbackList() : NULL;
    if (feedback != NULL) {
        feedback->RemoveElement(cursorBox);
        feedback->RemoveElement(paragraph);
    }
    delete cursorBox;
    cursorBox = NULL;
    // Deleting the paragraph also deletes its rows and characters, so row and previous are just
    // set to null.
    delete paragraph;
    paragraph = NULL;
    row = NULL;
    previous = NULL;
    if (step == 3 && live) {
        ClearFeedbackList();
        if (viewWindowExists(view))
            view->InvalidateDesignRect(NULL);
    }
}

// --- Embroidery fonts ---------------------------------------------------------------------------

CCmd3DudTyping::CCmd3DudTyping() : baselineShift(0) {}

CCmd3DudTyping::CCmd3DudTyping(CZuvoView* owner) : CCmd3LetterTyping(owner), baselineShift(0)
{
    TakePlaceholder();
}

CCmd3DudTyping::~CCmd3DudTyping()
{
    // The finish that ending may do still types in the font: it closes afterwards.
    EndTyping();
    fontCloseCurrent();
}

BOOL CCmd3DudTyping::PrepareFont()
{
    // The buffer is zeroed and one byte longer than the copy limit, so a name that strncpy cuts at
    // 255 characters still ends in a zero.
    char name[kFontNameMax + 1] = {};
    strncpy(name, fontName, kFontNameMax);
    if (!fontOpenCurrent(name, 1))
        return FALSE;
    float xs = 1, ys = 1, line = 0, shift = 0, blank = 0;
    if (!fontProbeMetrics(strokes, (float)widthRatio, (float)letterHeight, &xs, &ys, &line, &shift, &blank)) {
        // A font without usable metrics is closed again at once, as typing will not start with it.
        fontCloseCurrent();
        return FALSE;
    }
    xScale = xs;
    yScale = ys;
    baselineShift = shift;
    // The distance between baselines: a line height of 14 and a line spacing of 2 give 16.
    rowPitch = line + lineSpacing;
    blankWidth = blank;
    return TRUE;
}

CEleChar* CCmd3DudTyping::MakeCharacter(int code)
{
    CEleChar* ch = fontGlyphToEleChar(code, strokes, (float)baselineShift, (float)xScale, (float)yScale);
    if (ch != NULL)
        ch->SetColor(view->GetCurrentColor());
    return ch;
}

double CCmd3DudTyping::SpacingBefore() const
{
    return letterSpacing / 2;
}

BOOL CCmd3DudTyping::PrepareResult(CEleCharGrp* lettering)
{
    lettering->m_strFontName = fontName;
    lettering->m_bIsTrueType = 0;
    return TRUE;
}

// --- TrueType ------------------------------------------------------------------------------------

CCmd3TTFTyping::CCmd3TTFTyping() : font(NULL), replacedObject(NULL), bold(0), italic(0), memoryDC(NULL) {}

// Builds the font from the name and height the base constructor read, and selects it into a memory
// DC that MakeCharacter queries. All this comes before TakePlaceholder, which already makes the
// first character.
CCmd3TTFTyping::CCmd3TTFTyping(CZuvoView* owner)
    : CCmd3LetterTyping(owner), font(NULL), replacedObject(NULL), bold(0), italic(0), memoryDC(NULL)
{
    if (COptBarFont* fonts = fontBarOf(view)) {
        bold = fonts->m_bBold;
        italic = fonts->m_bItalic;
    }
    LOGFONTA* logFont = fontStateGetLogFont();
    HDC screen = GetDC(NULL);
    int dpi = screen != NULL ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    // A negative height asks GDI for the character height without internal leading. At 96 dpi a
    // letter height of 12 gives -16.
    logFont->lfHeight = -(LONG)(dpi * letterHeight / 72.0);
    logFont->lfWidth = 0;
    memset(logFont->lfFaceName, 0, sizeof logFont->lfFaceName);
    // The field was zeroed and the copy stops one short of its size, so the face name stays
    // terminated.
    strncpy(logFont->lfFaceName, fontName, kFaceNameMax);
    logFont->lfItalic = (BYTE)(italic != 0);
    logFont->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont->lfCharSet = DEFAULT_CHARSET;
    fontStateNormalizeFor(liveView(view) ? view->m_hWnd : NULL, 0);
    memoryDC = CreateCompatibleDC(NULL);
    font = CreateFontIndirectA(logFont);
    if (memoryDC != NULL && font != NULL)
        replacedObject = SelectObject(memoryDC, font);
    TakePlaceholder();
}

CCmd3TTFTyping::~CCmd3TTFTyping()
{
    if (memoryDC != NULL) {
        if (font != NULL) {
            // GDI cannot delete a font while it is selected into a DC, so the earlier object goes
            // back in first.
            SelectObject(memoryDC, replacedObject);
            DeleteObject(font);
            font = NULL;
        }
        DeleteDC(memoryDC);
        memoryDC = NULL;
    }
    // The finish may run after the DC and font are gone: it makes no new characters, and
    // ConvertToStrokes works from the window and the existing characters.
    EndTyping();
}

BOOL CCmd3TTFTyping::PrepareFont()
{
    float xs = 1, ys = 1, line = 0, blank = 0;
    HWND window = liveView(view) ? view->m_hWnd : NULL;
    if (!ttfProbeMetrics(window, (float)widthRatio, (float)letterHeight, &xs, &ys, &line, &blank))
        return FALSE;
    xScale = xs;
    yScale = ys;
    rowPitch = (float)(line + (float)lineSpacing);
    blankWidth = blank;
    return TRUE;
}

CEleChar* CCmd3TTFTyping::MakeCharacter(int code)
{
    if (memoryDC == NULL || font == NULL)
        return NULL;
    GLYPHMETRICS metrics;
    memset(&metrics, 0, sizeof metrics);
    MAT2 identity;
    memset(&identity, 0, sizeof identity);
    // The matrix entries are fixed-point numbers; with all else zeroed, a whole part of 1 on the
    // diagonal leaves the glyph unscaled.
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    // With no buffer the call returns the size needed and fills in the metrics, which is all that
    // is wanted here; GDI_ERROR is treated like a missing character.
    if (GetGlyphOutlineA(memoryDC, (UINT)code, GGO_NATIVE, &metrics, 0, NULL, &identity) == GDI_ERROR)
        return NULL;
    return ttfCharToEleChar(view->m_hWnd, &metrics, code, (float)xScale, yScale, 0, 0);
}

double CCmd3TTFTyping::SpacingBefore() const
{
    return 0.0;
}

BOOL CCmd3TTFTyping::PrepareResult(CEleCharGrp* lettering)
{
    if (strokes && !ConvertToStrokes(lettering)) {
        delete lettering;
        return FALSE;
    }
    lettering->m_strFontName = fontName;
    lettering->m_bIsTrueType = 1;
    lettering->m_bBold = bold;
    lettering->m_bItalic = italic;
    return TRUE;
}

// Works on a separate list of the characters, which must be deleted here while the characters
// themselves stay with their rows. Failures are collected first and removed after the loop, so
// that no row changes while its characters are being visited.
BOOL CCmd3TTFTyping::ConvertToStrokes(CEleCharGrp* lettering)
{
    CDudList* characters = lettering->GetCharacters();
    if (characters == NULL || characters->IsEmpty()) {
        delete characters;
        return lettering->GetMemberList() != NULL && !lettering->GetMemberList()->IsEmpty();
    }
    HWND window = liveView(view) ? view->m_hWnd : NULL;
    HCURSOR oldCursor = liveView(view) ? view->SetViewCursor(LoadCursor(NULL, IDC_WAIT)) : NULL;
    std::vector<CEleChar*> failed;
    int total = characters->GetCount();
    int done = 0;
    for (POSITION pos = characters->GetHeadPosition(); pos != NULL;) {
        CEleChar* ch = (CEleChar*)characters->GetNext(pos);
        // The outline pieces and the glyph's own members are deleted first, so the refit starts
        // from an empty character.
        if (CDudList* pieces = ch->GetMemberList())
            pieces->DeleteAll();
        if (CStdChar* glyph = ch->GetStdChar())
            if (CDudList* strikes = glyph->GetMemberList())
                strikes->DeleteAll();
        if (ttfRefitAsStrokes(window, ch, 0)) {
            // The strokes are placed from the glyph alone: the lettering's own placement (the move
            // into the design frame) is put on them again.
            ch->ApplyGl(&lettering->m_transform, NULL);
        } else {
            failed.push_back(ch);
        }
        ++done;
        if (total > 1)
            ShowProgress((double)done / total);
    }
    characters->RemoveAll();
    delete characters;
    if (liveView(view))
        view->SetViewCursor(oldCursor);

    if (!failed.empty()) {
        if (CEleRow* single = DYNAMIC_DOWNCAST(CEleRow, lettering)) {
            dropFailedCharacters(single, failed);
        } else if (CDudList* lines = lettering->GetMemberList()) {
            for (POSITION pos = lines->GetHeadPosition(); pos != NULL && !failed.empty();) {
                POSITION at = pos;
                CEleCharGrp* line = DYNAMIC_DOWNCAST(CEleCharGrp, lines->GetNext(pos));
                if (line == NULL)
                    continue;
                dropFailedCharacters(line, failed);
                CDudList* chars = line->GetMemberList();
                if (chars == NULL || chars->IsEmpty()) {
                    // The index has to be looked up while the row is still in the list. The
                    // paragraph's bit is cleared like a character's bit in a row, leaving an empty
                    // line where the row was.
                    clearMemberBit(lettering, lines->IndexOf(line));
                    lines->RemoveAtPos(at);
                    delete line;
                }
            }
            // Characters placed in the paragraph itself.
            dropFailedCharacters(lettering, failed);
        }
        for (CEleChar* ch : failed)
            delete ch;
    }
    // False tells PrepareResult that no member is left, and it then deletes the lettering instead
    // of letting an empty one reach the document.
    CDudList* members = lettering->GetMemberList();
    if (members == NULL || members->IsEmpty())
        return FALSE;
    lettering->ComputeBoundingBox();
    return TRUE;
}
