/*
 * Implements the special stitch objects: a common base and its frame move, parallel and contour
 * kinds. Parameters are table driven: the base, parallel and contour classes each pass their own
 * table to the stiParams functions for defaults, archive, copy and parameter page, and the derived
 * methods also call the base, so a parallel stitch goes through two tables. Frame move sets its
 * two knots itself, while parallel and contour leave the work to a glue function and call
 * CStitch::Generate afterwards. The contour also owns a list of colour layers.
 */
#include "stitches/effects.h"

#include "stitches/defstipara.h"
#include "stitches/glue.h"
#include "stitches/effectsglue.h"
#include "stitches/stitchhost.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch_Special, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Special_FrmMv, CStitch_Special, 1)
IMPLEMENT_SERIAL(CStitch_Special_Parallel, CStitch_Special, 1)
IMPLEMENT_SERIAL(CStitch_Special_Contour, CStitch_Special, 1)

CStitch_Special::CStitch_Special()
{
    m_nFamily = STI_FAMILY_SPECIAL;
    stiParamsStart(kSpecialParams, static_cast<SpecialFields*>(this), false);
}

void CStitch_Special::Serialize(CArchive& ar)
{
    // The archive is read in the order it was written, so CStitch must come before the table in
    // both directions.
    CStitch::Serialize(ar);
    stiParamsSerialize(kSpecialParams, this, ar);
    if (!ar.IsStoring())
        m_nFamily = STI_FAMILY_SPECIAL;
}

CElement* CStitch_Special::Clone(CElement* target)
{
    // Derived classes create their own type and pass it up, so a new object is made here only for
    // a plain CStitch_Special.
    if (target == NULL)
        target = new CStitch_Special;
    CStitch::Clone(target);
    stiParamsCopy(kSpecialParams, this, target);
    return target;
}

BOOL CStitch_Special::TakeSources(CStitchSources* cmd)
{
    return takeSourcesFrom(cmd);
}

BOOL CStitch_Special::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kSpecialParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Special::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kSpecialParams, this, bar);
    CStitch::FillParamPage(bar);
    return TRUE;
}

void CStitch_Special::SetParamList(const ParamItem* items, int n)
{
    stiParamsSetList(kSpecialParams, this, items, n);
}

// ---- Frame move ----

CStitch_Special_FrmMv::CStitch_Special_FrmMv()
{
    m_nType = STI_SPECIAL_FRAMEMOVE;
}

void CStitch_Special_FrmMv::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
}

CElement* CStitch_Special_FrmMv::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_FrmMv;
    return CStitch_Special::Clone(target);
}

BOOL CStitch_Special_FrmMv::ApplyParamPage(CTBValues*, BOOL)
{
    return FALSE;
}

BOOL CStitch_Special_FrmMv::FillParamPage(CTBValues*)
{
    return TRUE;
}

BOOL CStitch_Special_FrmMv::Generate()
{
    // The knots come first because the function codes address them by index.
    SetKnots(2, new CPointD[2]{m_entry.GetPoint(), m_exit.GetPoint()});
    SetFunctionCode(0, STI_CODE_FRAME_ENTRY);
    SetFunctionCode(1, STI_CODE_FRAME_EXIT);
    return TRUE;
}

bool CStitch_Special_FrmMv::IsOldForm()
{
    // The codes are read only when there are exactly two knots, since || stops at the first true
    // test. The mask keeps the other bits of each word out of the comparison.
    return CPly::GetKnotCount() != 2 || (GetAttribute(0) & STI_CODE_MASK) != STI_CODE_FRAME_ENTRY ||
           (GetAttribute(1) & STI_CODE_MASK) != STI_CODE_FRAME_EXIT;
}

BOOL CStitch_Special_FrmMv::FromOldForm()
{
    int n = CPly::GetKnotCount();
    const CPointD* k = GetKnotArray();
    // Several knots collapse onto their mean and keep their count: (0,0), (10,0) and (2,6) become
    // three knots at (4,2).
    if (n > 1 && k != NULL) {
        double sx = 0, sy = 0;
        for (int i = 0; i < n; i++) {
            sx += k[i].x;
            sy += k[i].y;
        }
        CPointD mean(sx / n, sy / n);
        CPointD* moved = new CPointD[n];
        for (int i = 0; i < n; i++)
            moved[i] = mean;
        // Same count: the words stay; an object loaded without words gets zeroed ones.
        DWORD* words = new DWORD[n]();
        for (int i = 0; i < n; i++)
            words[i] = GetAttribute(i);
        CPly::SetKnots(n, moved);
        SetAttributes(words, n);
    } else {
        // A lone knot is doubled and an empty object gets the origin twice, so entry and exit each
        // have a knot.
        CPointD first = n == 1 && k != NULL ? k[0] : CPointD(0, 0);
        SetKnots(2, new CPointD[2]{first, first});
    }
    // The branch above may have changed the count. With one old knot, a stale n would put the exit
    // code on index 0, over the entry code.
    n = CPly::GetKnotCount();
    SetFunctionCode(0, STI_CODE_FRAME_ENTRY);
    SetFunctionCode(n - 1, STI_CODE_FRAME_EXIT);
    CPointD first = GetKnotArray()[0];
    m_entry.SetPoint(first);
    m_exit.SetPoint(first);
    return TRUE;
}

// ---- Parallel ----

CStitch_Special_Parallel::CStitch_Special_Parallel()
{
    m_nType = STI_SPECIAL_PARALLEL;
    // The base constructor has already filled these fields from kSpecialParams, so the parallel
    // defaults must come after it to take effect.
    stiParamsStart(kParallelHeadDefaults, static_cast<SpecialFields*>(this), false);
    stiParamsStart(kParallelParams, static_cast<ParallelFields*>(this), false);
}

void CStitch_Special_Parallel::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    stiParamsSerialize(kParallelParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_SPECIAL_PARALLEL;
}

CElement* CStitch_Special_Parallel::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Parallel;
    CStitch_Special::Clone(target);
    stiParamsCopy(kParallelParams, this, target);
    return target;
}

BOOL CStitch_Special_Parallel::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kParallelParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Special_Parallel::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kParallelParams, this, bar);
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_Parallel::Generate()
{
    // Any answer but 1 ends the run before CStitch::Generate.
    if (specialGlueParallel(this) != 1)
        return FALSE;
    CStitch::Generate();
    return TRUE;
}

void CStitch_Special_Parallel::SetParamList(const ParamItem* items, int n)
{
    CStitch_Special::SetParamList(items, n);
    stiParamsSetList(kParallelParams, this, items, n);
}

// ---- Contour ----

CStitch_Special_Contour::CStitch_Special_Contour() : m_pView(NULL), m_pLayers(NULL), m_bHadLayers(false)
{
    m_nType = STI_SPECIAL_CONTOUR;
    stiParamsStart(kContourHeadDefaults, static_cast<SpecialFields*>(this), false);
    stiParamsStart(kContourParams, static_cast<ContourFields*>(this), false);
}

CStitch_Special_Contour::~CStitch_Special_Contour()
{
    delete m_pLayers;
}

void CStitch_Special_Contour::SetColourLayers(CDudList* layers)
{
    // The object takes ownership of the list and deletes the one it replaces. Setting the same
    // list again must not delete it, or a dangling pointer would be stored.
    if (m_pLayers != NULL && m_pLayers != layers)
        delete m_pLayers;
    m_pLayers = layers;
    // Never cleared here: passing NULL drops the list, but Generate still sees that there was one.
    if (layers != NULL)
        m_bHadLayers = true;
}

void CStitch_Special_Contour::Serialize(CArchive& ar)
{
    CStitch_Special::Serialize(ar);
    stiParamsSerialize(kContourParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_SPECIAL_CONTOUR;
}

CElement* CStitch_Special_Contour::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Special_Contour;
    CStitch_Special::Clone(target);
    CStitch_Special_Contour* t = DYNAMIC_DOWNCAST(CStitch_Special_Contour, target);
    // The layer list is not copied, because both objects would delete it in their destructors.
    if (t != NULL && t != this)
        t->m_pView = m_pView;
    stiParamsCopy(kContourParams, this, target);
    return target;
}

BOOL CStitch_Special_Contour::TakeSources(CStitchSources* cmd)
{
    if (cmd == NULL)
        return FALSE;
    // Unlike the base class, a contour does not call takeSourcesFrom: it drops its attached list
    // and takes just the parameter page.
    SetAttachedList(NULL);
    ApplyParamPage(cmd->GetParamBar(), FALSE);
    return TRUE;
}

BOOL CStitch_Special_Contour::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Special::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kContourParams, this, bar, onlySet, &changed);
    SetCodes(STI_FAMILY_SPECIAL, STI_SPECIAL_CONTOUR);
    return changed;
}

BOOL CStitch_Special_Contour::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kContourParams, this, bar);
    return CStitch_Special::FillParamPage(bar);
}

BOOL CStitch_Special_Contour::Generate()
{
    // The view is taken again at every run: a stored one may belong to a closed window.
    CStitchFrame* frame = stitchGetFrame();
    m_pView = frame != NULL ? frame->GetActiveDocument() : NULL;
    if (m_pView == NULL)
        return FALSE;
    bool fourColour = Mode == 7 || Mode == 8;
    if (specialGlueContour(this) != 1)
        return FALSE;
    // Only the layers this run made are finished: earlier ones belong to the document, which may
    // have deleted them.
    if (fourColour && m_pLayers != NULL)
        for (POSITION pos = m_pLayers->GetHeadPosition(); pos != NULL;) {
            CObject* entry = m_pLayers->GetNext(pos);
            // Entries that are no CStitch are skipped. The qualified call below bypasses virtual
            // dispatch, so a layer's own Generate override does not run.
            CStitch* layer = DYNAMIC_DOWNCAST(CStitch, entry);
            if (layer != NULL)
                layer->CStitch::Generate();
        }
    // The flag outlasts the list, so a contour that once had layers still takes this step after a
    // run in another mode.
    if (m_bHadLayers)
        CStitch::Generate();
    return TRUE;
}
