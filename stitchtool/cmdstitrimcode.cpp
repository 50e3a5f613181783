#include "stitchtool/cmdstitrimcode.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/elegroup.h"
#include "stitches/pointedit/pointedit.h"
#include "stitches/stitch.h"

#include <vector>

IMPLEMENT_SERIAL(CCmdStiEditTrimCode, CCmdSti, 1)

namespace
{
const WORD kTrimViewFlags = 11;
const UINT kPromptTrim = 18253;
const int kPromptLength = 100;

// The object's own knot count: a member group's total is no count of its arrays.
int ownPointCount(CStitch* s)
{
    return s->GetKnotArray() != NULL ? s->CPly::GetKnotCount() : 0;
}

// The attribute words of the object's points, one per knot.
std::vector<uint32_t> wordsOf(CStitch* s)
{
    std::vector<uint32_t> words((size_t)ownPointCount(s));
    for (size_t i = 0; i < words.size(); i++)
        words[i] = (uint32_t)s->GetAttribute((int)i);
    return words;
}

// Gives the object the first n of the knots and words (copies; n at most their length).
void takePoints(CStitch* s, const CPointD* knots, const uint32_t* words, int n)
{
    CPointD* newKnots = new CPointD[n];
    DWORD* newWords = new DWORD[n];
    for (int i = 0; i < n; i++) {
        newKnots[i] = knots[i];
        newWords[i] = words[i];
    }
    s->SetKnots(n, newKnots);
    s->SetAttributes(newWords, n);
}

// The closing trim off: the points from the stopping point on dropped.
void removeTrim(CStitch* target, bool withTieOffs, CZuvoDoc* doc)
{
    int n = ownPointCount(target);
    std::vector<uint32_t> words = wordsOf(target);
    int kept = pointsTrimOffCount(words.data(), n, withTieOffs);
    if (kept >= n)
        return;
    doc->PushUndo(0, 8);
    takePoints(target, target->GetKnotArray(), words.data(), kept);
    target->ComputeBoundingBox();
    target->SetKind(target->GetKind() & ~ELEKIND_TRIM);
}

// The closing trim on: a copy of the last point with the trim code. The undo step is the
// caller's.
void appendTrim(CStitch* target)
{
    int n = ownPointCount(target);
    std::vector<uint32_t> words = wordsOf(target);
    PointArrays out = {0, NULL, NULL};
    if (pointsAppendTrim(target->GetKnotArray(), words.data(), n, &out) != 0)
        return;
    takePoints(target, out.knots, out.words, out.count);
    pointArraysFree(&out);
    target->SetKind(target->GetKind() | ELEKIND_TRIM);
}
} // namespace

CCmdStiEditTrimCode::CCmdStiEditTrimCode() : m_pPicked(NULL) {}

CCmdStiEditTrimCode::CCmdStiEditTrimCode(CZuvoView* owner) : CCmdSti(owner), m_pPicked(NULL)
{
    if (view == NULL)
        return;
    view->SetViewFlags(kTrimViewFlags);
    char prompt[kPromptLength + 1] = {};
    LoadStringBuf(kPromptTrim, prompt, kPromptLength);
    ShowPromptText(prompt);
}

short CCmdStiEditTrimCode::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL)
        return 0;
    CElement* found = view->GetPicker()->FindAt(p);
    if (found == NULL || found->GetLayer() != doc->GetCurrentLayer())
        return 0;
    m_pPicked = DYNAMIC_DOWNCAST(CStitch, found);
    ToggleTrim();
    return 0;
}

void CCmdStiEditTrimCode::ToggleTrim()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (m_pPicked == NULL || doc == NULL)
        return;
    int mode = m_pPicked->GetEndMode();
    if (mode < 0 || mode > 2)
        return;
    // A lettering's trim is its last character's.
    CStitch* target = m_pPicked;
    CEleGroup* group = m_pPicked->GetMemberGroup();
    if (group != NULL && group->GetLastMember() != NULL)
        target = DYNAMIC_DOWNCAST(CStitch, group->GetLastMember());
    if (target == NULL)
        return;
    int n = ownPointCount(target);
    if (n == 0)
        return;
    bool hasTrim = target->EndsWithTrim() != FALSE;

    if (hasTrim) {
        if (n <= 2)
            return;
        removeTrim(target, mode == 2, doc);
    } else if (mode != 2) {
        doc->PushUndo(0, 8);
        appendTrim(target);
    } else {
        CStitch* clone = DYNAMIC_DOWNCAST(CStitch, target->Clone(NULL));
        if (clone == NULL)
            return;
        int m = ownPointCount(clone);
        std::vector<uint32_t> words = wordsOf(clone);
        // Only the old tie-off stitches' marks go: the jumps and needle changes inside the object
        // stay what they are, or a fill's travel would be sewn across the design.
        pointsClearTieOffs(words.data(), m);
        takePoints(clone, clone->GetKnotArray(), words.data(), m);
        clone->SetEndMode(1);
        if (clone->AddTieOffStitches()) {
            clone->ComputeBoundingBox();
            if (IsOutsideFrame(clone)) {
                delete clone;
                appMessageBeep(MB_ICONQUESTION);
                ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
                return;
            }
        }
        doc->PushUndo(0, 8);
        std::vector<uint32_t> tied = wordsOf(clone);
        takePoints(target, clone->GetKnotArray(), tied.data(), ownPointCount(clone));
        clone->DeleteAttachedList();
        delete clone;
        appendTrim(target);
    }
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
}
