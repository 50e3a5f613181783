// The main frame: creation, its bars and the status bar services.
#include "Zuvo/frame/mainfrm.h"

#include "Zuvo/docview/overview.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "interfacetool/core/stitchbardefaults.h"
#include "interfacetool/paramset.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbchange.h"
#include "interfacetool/tbchgsettgs.h"
#include "interfacetool/tbradial.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "lettering/chargroup.h"
#include "stitches/stitch.h"

#include <cstring>
#include <vector>

// Both records are kept in memory only: their run-time classes can make them, nothing of them is
// written to an archive.
IMPLEMENT_SERIAL(CGenTBarCmd, CObject, 1)
IMPLEMENT_SERIAL(CStiTBarInitCmd, CObject, 1)
IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace
{

// Styles of the bars the frame creates.
constexpr DWORD kToolBoxStyle = 0x50002834; // child, visible, top, fly-by, tool tips, dynamic size
constexpr DWORD kPopupStyle = 0x40002832;   // child, top, fly-by, tool tips, fixed size
constexpr DWORD kStitchBarStyle = 0x50002830;
// The overlap part of a fill-bleeds object, and the fill-bleeds type whose picture it shows.
constexpr int kOverlapGroup = 17454, kOverlapType = 17460, kFillGroup = 17420, kFillBleedsType = 17422;
constexpr DWORD kStatusBarStyle = 0x50008200; // child, visible, bottom

const UINT kIndicators[] = {0, 16780, 16781, 16782, 16783, 16773, 16772};

// The tool boxes with variant buttons: resource, button ids (tool box C also carries the needle point
// deletion and insertion buttons, which have no variants).
struct ToolBoxSet {
    int resourceId;
    int count;
    int ids[9];
};
const ToolBoxSet kToolBoxSets[] = {
    {101, 4, {17024, 17026, 17038, 17039}},
    {106, 9, {17021, 17024, 17026, 17038, 17039, 17280, 17390, 17047, 17318}},
    {103, 7, {17182, 17184, 17187, 17180, 17311, 17312, 17327}},
    {110, 1, {17350}},
};

// The option-bar buttons of each stitch type.
struct StitchOptionSet {
    int groupId;
    int typeId;
    int count;
    int ids[6];
};
const StitchOptionSet kStitchOptionSets[] = {
    {17420, 17421, 3, {17200, 17202, 17205}},
    {17420, 17422, 3, {17200, 17202, 17207}},
    {17420, 17423, 3, {17200, 17202, 17207}},
    {17420, 17424, 3, {17200, 17202, 17249}},
    {17420, 17425, 3, {17200, 17202, 17205}},
    {17420, 17458, 4, {17200, 17202, 17265, 17205}},
    {17427, 17428, 5, {17201, 17202, 17210, 17215, 17218}},
    {17427, 17429, 5, {17201, 17202, 17222, 17215, 17247}},
    {17427, 17430, 4, {17201, 17202, 17207, 17247}},
    {17427, 17431, 6, {17201, 17202, 17207, 17212, 17215, 17247}},
    {17427, 17432, 3, {17201, 17202, 17247}},
    {17433, 17434, 3, {17200, 17202, 17224}},
    {17433, 17435, 3, {17200, 17202, 17224}},
    {17433, 17436, 3, {17200, 17202, 17224}},
    {17433, 17437, 3, {17200, 17202, 17226}},
    {17439, 17440, 5, {17201, 17202, 17230, 17217, 17247}},
    {17439, 17441, 3, {17200, 17202, 17230}},
    {17439, 17442, 4, {17200, 17202, 17230, 17249}},
    {17439, 17443, 4, {17200, 17202, 17230, 17207}},
    {17439, 17444, 4, {17200, 17202, 17230, 17207}},
    {17439, 17445, 4, {17200, 17202, 17230, 17250}},
    {17439, 17446, 4, {17200, 17202, 17230, 17205}},
    {17439, 17447, 5, {17200, 17202, 17230, 17265, 17205}},
    {17439, 17448, 6, {17200, 17202, 17230, 17224, 17226, 17228}},
    {17439, 17453, 4, {17200, 17202, 17230, 17228}},
    {17439, 17471, 3, {17232, 17239, 17244}},
    {17439, 17472, 2, {17270, 17244}},
    {17439, 17473, 2, {17273, 17244}},
    {17454, 17426, 3, {17200, 17202, 17250}},
    {17454, 17438, 3, {17200, 17202, 17228}},
    {17454, 17455, 2, {17200, 17202}},
    {17454, 17456, 1, {17253}},
    {17454, 17457, 4, {17200, 17202, 17255, 17263}},
    {17454, 17459, 2, {17200, 17202}},
    {17454, 17460, 1, {17207}},
};
static_assert(sizeof kStitchOptionSets / sizeof kStitchOptionSets[0] == 35, "35 stitch option sets");

// Option tool-bar resources by tool command.
struct OptionRow {
    int toolId;
    int resourceId;
};
const OptionRow kOptionTable[] = {
    {17184, 136}, {17185, 136}, {17391, 104}, {17291, 137}, {17288, 137}, {17021, 108},
    {17350, 111}, {17378, 111}, {17355, 113}, {17333, 141}, {17650, 115}, {17651, 114},
    {17687, 114}, {17653, 195}, {17679, 195}, {17678, 195},
};

bool isWindow(CWnd* wnd)
{
    return wnd != NULL && wnd->m_hWnd != NULL && ::IsWindow(wnd->m_hWnd);
}

CString loadText(UINT id, int limit = 199)
{
    CString text;
    text.LoadString(id);
    if (text.GetLength() > limit)
        text = text.Left(limit);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Button sets

CGenTBarCmd::CGenTBarCmd(int resourceId, int count, const int* ids)
    : m_pIds(new int[count > 0 ? count : 1]), m_nCount(count), m_nResourceId(resourceId)
{
    for (int i = 0; i < count; i++)
        m_pIds[i] = ids[i];
}

CGenTBarCmd::~CGenTBarCmd()
{
    delete[] m_pIds;
}

CStiTBarInitCmd::CStiTBarInitCmd(int groupId, int typeId, int count, const int* ids)
    : m_nGroupId(groupId), m_nTypeId(typeId), m_pIds(new int[count > 0 ? count : 1]), m_nCount(count)
{
    for (int i = 0; i < count; i++)
        m_pIds[i] = ids[i];
}

CStiTBarInitCmd::~CStiTBarInitCmd()
{
    delete[] m_pIds;
}

// ---------------------------------------------------------------------------------------------------------
// Construction

CMainFrame::CMainFrame()
    : m_nLetteringKind(3), m_pVariantsPopup(NULL), m_pStitchBar(NULL), m_pStitchDrop(NULL),
      m_pOptionBar(NULL), m_stitchHost(this), m_pOverview(NULL), m_nZoomMode(0), m_bBusy(0),
      m_nLastToolCommand(0), m_hHelpProcess(NULL), m_dwHelpProcessId(0)
{
}

CMainFrame::~CMainFrame()
{
    if (stitchGetFrame() == &m_stitchHost)
        stitchSetFrame(NULL);
    delete m_pVariantsPopup;
    delete m_pOptionBar;
    delete m_pStitchBar;
    delete m_pStitchDrop;
    delete m_pOverview;
    POSITION pos = m_toolBoxSets.GetHeadPosition();
    while (pos != NULL)
        delete m_toolBoxSets.GetNext(pos);
    m_toolBoxSets.RemoveAll();
    pos = m_stitchOptionSets.GetHeadPosition();
    while (pos != NULL)
        delete m_stitchOptionSets.GetNext(pos);
    m_stitchOptionSets.RemoveAll();
    if (m_hHelpProcess != NULL)
        ::CloseHandle(m_hHelpProcess);
}

CDefStiPara* CMainFrame::CStitchHost::GetDefaults()
{
    return &m_pFrame->m_defaults;
}

CStitchDoc* CMainFrame::CStitchHost::GetActiveDocument()
{
    CZuvoView* view = m_pFrame->GetActiveZuvoView();
    return view != NULL ? view->GetDocument() : NULL;
}

void CMainFrame::CStitchHost::Beep()
{
    appMessageBeep(0xFFFFFFFF);
}

CTBValues* CMainFrame::CStitchHost::GetStitchBarValues()
{
    CTBStitch* bar = m_pFrame->m_pStitchBar;
    return bar != NULL && ::IsWindow(bar->m_hWnd) ? bar->GetValues() : NULL;
}

CMainFrame* GetMainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main != NULL && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? (CMainFrame*)main : NULL;
}

int CMainFrame::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, (int)(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    m_wndStatusBar.Init();

    // The default stitch parameters from the "Setting" entry: a settings file, or a folder whose
    // "Default.set" is used; factory values are written there when it does not load.
    char entry[kDataPathSize] = "";
    pathGetSettingFolder(entry);
    CString path;
    m_defaults.LoadAtStartup(entry, path);
    defStiSetSetPath(path);
    stitchSetFrame(&m_stitchHost);

    if (!CreateToolBox(&m_wndMainToolBox, 142, 16601))
        return -1;
    // The set box shows the current set, whose file gives the defaults (factory ones when it
    // is not listed or does not load).
    m_wndMainToolBox.RestoreParamSet();
    BuildToolBarCmdSets();
    if (!CreateColorBar() || !RecreateAuxToolBar())
        return -1;
    if (!CreateToolBox(&m_wndToolBoxA, 106, 16605) || !CreateToolBox(&m_wndToolBoxC, 103, 16606) ||
        !CreateToolBox(&m_wndToolBoxB, 110, 16604))
        return -1;
    if (!CreateTBStitch(0, 0, 0))
        return -1;
    if (isWindow(m_pStitchBar))
        DockControlBar(m_pStitchBar, AFX_IDW_DOCKBAR_TOP);
    int select = m_wndMainToolBox.CommandToIndex(17000);
    if (select != -1)
        m_wndMainToolBox.SetButtonStyle(select, m_wndMainToolBox.GetButtonStyle(select) | TBBS_CHECKBOX);
    StartAutoSaveTimer();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Bars

void CMainFrame::BuildToolBarCmdSets()
{
    for (const ToolBoxSet& set : kToolBoxSets)
        m_toolBoxSets.AddHead(new CGenTBarCmd(set.resourceId, set.count, set.ids));
    for (const StitchOptionSet& set : kStitchOptionSets)
        m_stitchOptionSets.AddHead(new CStiTBarInitCmd(set.groupId, set.typeId, set.count, set.ids));
}

CGenTBarCmd* CMainFrame::FindToolBoxSet(int resourceId) const
{
    POSITION pos = m_toolBoxSets.GetHeadPosition();
    while (pos != NULL) {
        CGenTBarCmd* set = (CGenTBarCmd*)m_toolBoxSets.GetNext(pos);
        if (set->m_nResourceId == resourceId)
            return set;
    }
    return NULL;
}

CStiTBarInitCmd* CMainFrame::FindStitchOptionSet(int groupId, int typeId) const
{
    POSITION pos = m_stitchOptionSets.GetHeadPosition();
    while (pos != NULL) {
        CStiTBarInitCmd* set = (CStiTBarInitCmd*)m_stitchOptionSets.GetNext(pos);
        if (set->m_nGroupId == groupId && set->m_nTypeId == typeId)
            return set;
    }
    return NULL;
}

BOOL CMainFrame::CreateToolBox(CTBox* bar, UINT resourceId, UINT captionId)
{
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kToolBoxStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    bar->SetWindowText(loadText(captionId));
    bar->SetNotifyWnd(this);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    static const int kVariants103[] = {0, 1, 2, 4, 6, 8, 9};
    static const int kVariants106[] = {1, 3, 4, 5, 6, 8, 11, 12, 13};
    static const int kVariants110[] = {0};
    switch (resourceId) {
    case 103:
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        bar->SetVariantPositionArray(7, kVariants103);
        break;
    case 106:
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        bar->SetVariantPositionArray(9, kVariants106);
        break;
    case 110:
        DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
        bar->SetVariantPositionArray(1, kVariants110);
        break;
    default:
        DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        bar->SetVariantPositionArray(0, NULL);
        break;
    }
    bar->m_nResourceId = (int)resourceId;
    if (!bar->LoadToolBar(resourceId))
        bar->SetSizes(CSize(23, 23), CSize(16, 16));
    if (resourceId == 142)
        return ((CTBoxMain*)bar)->CreateControls();
    CGenTBarCmd* set = bar->GetVariantCount() > 0 ? FindToolBoxSet((int)resourceId) : NULL;
    if (set != NULL) {
        int* images = new int[set->m_nCount];
        BYTE* shown = new BYTE[set->m_nCount];
        for (int i = 0; i < set->m_nCount; i++)
            shown[i] = tbarCommandImage(set->m_pIds[i], &images[i]) ? 1 : 0;
        bar->SetButtonsFiltered(set->m_nCount, images, set->m_pIds, shown, (int)resourceId, 1);
        delete[] images;
        delete[] shown;
    }
    if (resourceId == 103) {
        // Stitches and their codes | images | sewing order | needle points.
        bar->InsertSeparator(8, 0, 0);
        bar->InsertSeparator(4, 0, 0);
        bar->InsertSeparator(3, 0, 0);
        // The separators moved the buttons: the positions follow them, so that a picked variant
        // takes its own button's place.
        if (set != NULL) {
            std::vector<int> positions((size_t)set->m_nCount);
            for (int i = 0; i < set->m_nCount; i++)
                positions[(size_t)i] = bar->CommandToIndex((UINT)set->m_pIds[i]);
            bar->SetVariantPositionArray(set->m_nCount, positions.data());
        }
    }
    RecalcLayout();
    return TRUE;
}

BOOL CMainFrame::CreateColorBar()
{
    if (!m_wndColorBar.CreateEx(this, TBSTYLE_FLAT, kToolBoxStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndColorBar.LoadToolBar(100))
        return FALSE;
    m_wndColorBar.SetWindowText(loadText(17620));
    m_wndColorBar.SetNotifyWnd(this);
    m_wndColorBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndColorBar, AFX_IDW_DOCKBAR_BOTTOM);
    m_wndColorBar.InitButtons();
    return TRUE;
}

BOOL CMainFrame::RecreateAuxToolBar()
{
    delete m_pVariantsPopup;
    m_pVariantsPopup = new CDudTBarPopup;
    if (!m_pVariantsPopup->CreateEx(this, TBSTYLE_FLAT, kPopupStyle, CRect(0, 0, 0, 0), 801) ||
        !m_pVariantsPopup->LoadToolBar(105))
        return FALSE;
    m_pVariantsPopup->EnableDocking(0);
    EnableDocking(CBRS_ALIGN_ANY);
    FloatControlBar(m_pVariantsPopup, CPoint(100, 100), CBRS_ALIGN_TOP);
    return TRUE;
}

BOOL CMainFrame::CreateTBStitchDrop()
{
    delete m_pStitchDrop;
    m_pStitchDrop = new CTBStitchPopup;
    if (!m_pStitchDrop->CreateEx(this, TBSTYLE_FLAT, kPopupStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    m_pStitchDrop->EnableDocking(0);
    EnableDocking(CBRS_ALIGN_ANY);
    FloatControlBar(m_pStitchDrop, CPoint(1000, 1000), CBRS_ALIGN_TOP);
    return TRUE;
}

BOOL CMainFrame::CreateTBStitch(int nMainIndex, int nSubIndex, int groupLock)
{
    // Indexes outside the tables name no stitch type.
    int groupId = CTBStitch::GroupIdAt(nMainIndex);
    int typeId = CTBStitch::TypeIdAt(nMainIndex, nSubIndex);
    if (groupId == 0 || typeId == 0)
        return FALSE;
    CTBStitch* bar = CreateStitchToolBarByCmdId(groupId, typeId);
    if (bar == NULL)
        return FALSE;
    if (!installStitchBar(bar, groupLock))
        return FALSE;
    bar->ShowGroupAndType(nMainIndex, nSubIndex);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    return TRUE;
}

BOOL CMainFrame::ShowFreeHandRadialBar()
{
    // The two-lines radial bar under the free-hand radial type (17461), which no popup offers.
    CTBStitch_Radial_2Lines* bar = new CTBStitch_Radial_2Lines;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetGroupTypeButtons(172, 17427, 401, 17461);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    return TRUE;
}

BOOL CMainFrame::ShowChangeStitchBar(int kind)
{
    // The change command fills the bar itself: no defaults are loaded.
    CTBStitch_ChgNumSize* bar;
    switch (kind) {
    case 0:
        bar = new CTBStitch_ChgNumSize_Count;
        break;
    case 1:
        bar = new CTBStitch_ChgNumSize_Size;
        break;
    case 2:
        bar = new CTBStitch_ChgNumSize_Density;
        break;
    default:
        return FALSE;
    }
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetTypeIndex(kind);
    finishStitchBar(bar);
    return TRUE;
}

BOOL CMainFrame::ShowChgSettingsBar(int noRadial)
{
    // The change-settings command fills the bar itself: no defaults are loaded. The flag picks
    // the underlay pictures, so it is set before the controls are made.
    CTBStitch_ChgSettgs* bar = new CTBStitch_ChgSettgs;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->Values.RadialFlag = (BYTE)(noRadial != 0);
    bar->SetFixedButtons();
    finishStitchBar(bar);
    return TRUE;
}

BOOL CMainFrame::ShowOverlapBar()
{
    // No popup offers the overlap part: its buttons are the special group's and the fill-bleeds
    // type's pictures. The change command fills the bar itself.
    CTBStitch* bar = CreateStitchToolBarByCmdId(kOverlapGroup, kOverlapType);
    if (bar == NULL || !installStitchBar(bar, 0))
        return FALSE;
    int fillGroup = CTBStitch::GroupIndexOf(kFillGroup);
    bar->SetGroupTypeButtons(
        CTBStitch::GroupImageAt(CTBStitch::GroupIndexOf(kOverlapGroup)), kOverlapGroup,
        CTBStitch::TypeImageAt(fillGroup, CTBStitch::TypeIndexOf(fillGroup, kFillBleedsType)), kOverlapType);
    finishStitchBar(bar);
    return TRUE;
}

BOOL CMainFrame::ShowLetteringBar()
{
    CTBStitch_FontShape* bar = new CTBStitch_FontShape;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetGroupTypeButtons(219, 17439, 377, 17471);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    if (m_pOptionBar != NULL)
        m_pOptionBar->m_nKind = 2;
    return TRUE;
}

BOOL CMainFrame::ShowLetteringOnObjectBar(BOOL alongOne)
{
    CTBStitch_FontShapeObj* bar = new CTBStitch_FontShapeObj;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetGroupTypeButtons(219, 17439, 377, alongOne ? 17472 : 17473);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    if (m_pOptionBar != NULL)
        m_pOptionBar->m_nKind = 3;
    return TRUE;
}

BOOL CMainFrame::installStitchBar(CTBStitch* bar, int groupLock)
{
    layoutCaptureStitchBar(this);
    delete m_pStitchBar;
    m_pStitchBar = bar;
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kStitchBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    bar->m_nMode = groupLock;
    return TRUE;
}

void CMainFrame::finishStitchBar(CTBStitch* bar)
{
    bar->CreateControls();
    bar->SetWindowText(loadText(16639));
    bar->SetNotifyWnd(this);
    bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    layoutApplyStitchBar(this);
}

void CMainFrame::LoadStitchToolBarValues()
{
    if (m_pStitchBar == NULL)
        return;
    // The lettering shape bars follow the kind of the lettering tool's bar: radial for its kinds
    // 1 and 3.
    COptBarFont* font = m_pOptionBar != NULL ? DYNAMIC_DOWNCAST(COptBarFont, m_pOptionBar) : NULL;
    bool fontRadial = font != NULL && (font->m_nFontKind == 1 || font->m_nFontKind == 3);
    stitchBarLoadDefaults(m_pStitchBar->GetValues(), m_defaults, fontRadial);
    m_pStitchBar->ShowValues(false);
}

BOOL CMainFrame::ShowOptionBar(int toolId)
{
    // The frame lays itself out once, when the new bar is in place: laid out after the old bar's
    // removal and again after the new one's docking, the design view was resized several times
    // for one tool change (its scroll bars coming and going), each time remaking and redrawing its
    // screen buffers.
    struct LayoutOnce {
        CMainFrame* frame;
        BOOL held;
        explicit LayoutOnce(CMainFrame* f) : frame(f), held(f->m_bInRecalcLayout)
        {
            f->m_bInRecalcLayout = TRUE;
        }
        ~LayoutOnce()
        {
            frame->m_bInRecalcLayout = held;
            if (!held)
                frame->RecalcLayout();
        }
    } layoutOnce(this);
    if (m_pOptionBar != NULL) {
        if (m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarFont))) {
            COptBarFont* font = (COptBarFont*)m_pOptionBar;
            font->ExchangeData(TRUE);
            m_nLetteringKind = font->m_nFontKind;
            m_strLetteringFont = font->m_strFaceName;
        }
        layoutCaptureOptionBar(this);
        if (isWindow(m_pOptionBar))
            m_pOptionBar->DestroyWindow();
        delete m_pOptionBar;
        m_pOptionBar = NULL;
    }
    if (toolId == 17020 || toolId == 17041) {
        // The font bars: the selection's (only with a design window) or the lettering tool's,
        // which starts from the kind and face kept from the last one.
        if (toolId == 17020 && MDIGetActive() == NULL)
            return FALSE;
        COptBar* bar;
        if (toolId == 17020)
            bar = new COptBarSelFnt;
        else
            bar = new COptBarFont;
        m_pOptionBar = bar;
        bar->CreateControls();
        if (!isWindow(bar))
            return FALSE;
        if (toolId == 17020) {
            ((COptBarSelFnt*)bar)->Refresh();
        } else {
            COptBarFont* font = (COptBarFont*)bar;
            font->m_nFontKind = m_nLetteringKind;
            font->m_strFaceName = m_strLetteringFont;
            font->Refresh();
        }
        bar->SetWindowText(loadText(16626));
        layoutApplyOptionBar(this);
        return TRUE;
    }
    COptBar* bar = new COptBar;
    m_pOptionBar = bar;
    if (!bar->CreateDocked(TRUE, CBRS_TOP)) {
        delete bar;
        m_pOptionBar = NULL;
        return FALSE;
    }
    bar->m_nKind = m_nLastToolCommand == 17182 ? 3 : 2;
    int resourceId = 0;
    for (const OptionRow& row : kOptionTable)
        if (row.toolId == toolId)
            resourceId = row.resourceId;
    if (resourceId == 0 && m_nLastToolCommand != 17182) {
        delete bar;
        m_pOptionBar = NULL;
        return FALSE;
    }
    bar->EnableWindow(TRUE);
    if (m_nLastToolCommand == 17182) {
        CTBValues* values = m_pStitchBar != NULL ? m_pStitchBar->GetValues() : NULL;
        if (!isWindow(m_pStitchBar) || values == NULL ||
            !FillOptionBar(values->GetGroupId(), values->GetTypeId(), NULL)) {
            bar->LoadToolBar(105);
            bar->EnableWindow(FALSE);
            bar->ShowWindow(SW_HIDE);
            return FALSE;
        }
    } else {
        if (!bar->LoadToolBar((UINT)resourceId) && !bar->LoadBitmap((UINT)resourceId)) {
            _debug_mprintf3("%s (%d) : Option Bar failed to load tool bar.\n", "MainFrm", 2429);
            return FALSE;
        }
        for (UINT id : {17000u, 17101u}) {
            int index = bar->CommandToIndex(id);
            if (index != -1)
                bar->SetButtonStyle(index, bar->GetButtonStyle(index) | TBBS_CHECKBOX);
        }
        bar->SetVariantPositions((UINT)resourceId);
    }
    layoutApplyOptionBar(this);
    bar->ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CMainFrame::FillOptionBar(int groupId, int typeId, CStitch* stitchObject)
{
    // An object shows its own settings; without one the bar shows the options kept for the type.
    int* objectIds = NULL;
    int count = 0;
    const int* ids = NULL;
    if (stitchObject != NULL) {
        tbarStitchStateIds(stitchObject, &objectIds, &count);
        ids = objectIds;
    } else if (CStiTBarInitCmd* set = FindStitchOptionSet(groupId, typeId)) {
        ids = set->m_pIds;
        count = set->m_nCount;
    }
    if (ids == NULL || count <= 0) {
        delete[] objectIds;
        return FALSE;
    }
    if (m_pOptionBar == NULL) {
        m_pOptionBar = new COptBar;
        if (!m_pOptionBar->CreateDocked(TRUE, CBRS_TOP)) {
            delete m_pOptionBar;
            m_pOptionBar = NULL;
            delete[] objectIds;
            return FALSE;
        }
        layoutApplyOptionBar(this);
    }
    std::vector<int> positions((size_t)count), images((size_t)count);
    std::vector<BYTE> shown((size_t)count);
    for (int i = 0; i < count; i++) {
        positions[(size_t)i] = i;
        shown[(size_t)i] = tbarStitchOptImage(ids[i], &images[(size_t)i]) ? 1 : 0;
    }
    m_pOptionBar->SetVariantPositionArray(count, positions.data());
    m_pOptionBar->m_nKind = 3;
    RebuildOptionBar(m_pOptionBar, count, images.data(), ids, shown.data(), m_pOptionBar->m_nResourceId);
    delete[] objectIds;
    m_pOptionBar->EnableWindow(TRUE);
    m_pOptionBar->SetWindowText(loadText(16626));
    if (isWindow(m_pOptionBar))
        layoutApplyOptionBar(this);
    m_pOptionBar->ShowWindow(SW_SHOWNA);
    return TRUE;
}

void CMainFrame::RebuildOptionBar(CDudTBar* bar, int count, const int* imageIds, const int* commandIds,
                                  const BYTE* enables, int resourceId)
{
    if (bar == NULL || !bar->IsKindOf(RUNTIME_CLASS(COptBar)))
        return;
    layoutCaptureOptionBar(this);
    if (isWindow(bar))
        bar->DestroyWindow();
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kToolBoxStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return;
    bar->SetNotifyWnd(this);
    bar->SetSizes(CSize(23, 23), CSize(16, 16));
    bar->SetButtonsFiltered(count, imageIds, commandIds, enables, resourceId, 1);
    bar->EnableWindow(TRUE);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    bar->SetWindowText(loadText(16626));
    layoutApplyOptionBar(this);
}

void CMainFrame::UpdateLetteringBar(CElement* element)
{
    int kind = 0;
    CString font;
    BOOL bold = FALSE, italic = FALSE;
    CObject* object = (CObject*)element;
    if (object != NULL && object->IsKindOf(RUNTIME_CLASS(CEleCharGrp))) {
        CEleCharGrp* group = (CEleCharGrp*)object;
        bool trueType = group->m_bIsTrueType != 0;
        bool flag = (group->GetKind() & 0x20) != 0;
        kind = trueType ? (flag ? 1 : 2) : (flag ? 3 : 4);
        font = group->m_strFontName;
        bold = group->m_bBold != 0;
        italic = group->m_bItalic != 0;
    }
    SetLetteringBarData(kind, font, bold, italic);
}

void CMainFrame::SetLetteringBarData(int kind, LPCSTR fontName, BOOL flag1, BOOL flag2)
{
    if (m_pOptionBar == NULL || !m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarSelFnt)))
        return;
    COptBarSelFnt* bar = (COptBarSelFnt*)m_pOptionBar;
    layoutCaptureOptionBar(this);
    bar->m_nFontKind = kind;
    bar->m_strFaceName = fontName != NULL ? fontName : "";
    bar->m_bBold = flag1;
    bar->m_bItalic = flag2;
    bar->Refresh();
    layoutApplyOptionBar(this);
}

void CMainFrame::DockBarAfter(CControlBar* afterBar, CControlBar* bar, UINT dockBarId)
{
    if (!isWindow(bar) || (afterBar != NULL && !isWindow(afterBar)))
        return;
    if (dockBarId < AFX_IDW_DOCKBAR_TOP || dockBarId > AFX_IDW_DOCKBAR_BOTTOM)
        dockBarId = AFX_IDW_DOCKBAR_TOP;
    bool horizontal = dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM;
    CRect rect;
    bar->GetWindowRect(&rect);
    if (afterBar != NULL) {
        CRect after;
        afterBar->GetWindowRect(&after);
        if (horizontal)
            rect.OffsetRect(after.right - 2 - rect.left, after.top - rect.top);
        else
            rect.OffsetRect(after.left - rect.left, after.bottom - 2 - rect.top);
    } else if (horizontal)
        rect.OffsetRect(-2 - rect.left, 0);
    else
        rect.OffsetRect(0, -2 - rect.top);
    DockControlBar(bar, dockBarId, &rect);
}

void CMainFrame::DockBottomBars()
{
    DockBarAfter(&m_wndColorBar, &m_wndToolBoxB, AFX_IDW_DOCKBAR_BOTTOM);
}

void CMainFrame::DockLeftBars()
{
    DockBarAfter(&m_wndToolBoxA, &m_wndToolBoxC, AFX_IDW_DOCKBAR_LEFT);
}

void CMainFrame::RefreshColorBar()
{
    // A new design window shows the current slot's swatch pressed.
    if (isWindow(&m_wndColorBar)) {
        m_wndColorBar.PressCurrentSwatch();
        m_wndColorBar.Invalidate();
    }
}

void CMainFrame::ReleaseToolButtons()
{
    m_wndMainToolBox.ReleaseButtons();
    m_wndToolBoxA.ReleaseButtons();
    m_wndToolBoxC.ReleaseButtons();
    m_wndToolBoxB.ReleaseButtons();
}

void CMainFrame::ShowZoomPercent(int percent)
{
    m_wndMainToolBox.m_nZoomValue = percent;
    m_wndMainToolBox.ExchangeZoom(FALSE);
}

// ---------------------------------------------------------------------------------------------------------
// Status bar

void CMainFrame::SetStatusTextId(UINT stringId)
{
    m_wndStatusBar.SetPromptId(stringId);
}

void CMainFrame::SetStatusText(const CString& text)
{
    m_wndStatusBar.SetPrompt(text);
}

void CMainFrame::SetStatusPosition(CPointD cursor, CPointD relative)
{
    m_wndStatusBar.ShowCursorPos(cursor, relative);
}

void CMainFrame::SetStatusMeasure(const CPointD* point, int kind)
{
    // Coordinates beyond the active design's sides show 0; without a design nothing is cut.
    double width = 999999.0, height = 999999.0;
    if (CZuvoDoc* doc = GetActiveZuvoDoc()) {
        float w = 0, h = 0;
        if (dsgGetDesignSize(doc->GetDesignData(), &w, &h) == 1) {
            width = w;
            height = h;
        }
    }
    m_wndStatusBar.ShowMeasure(point, kind, width, height);
}

int CMainFrame::SetStatusProgress(double fraction)
{
    return m_wndStatusBar.SetProgress(fraction);
}

void CMainFrame::SetStatusPercent(int percent)
{
    m_wndStatusBar.SetLayer(percent);
}

void CMainFrame::SetStatusColor(COLORREF colour)
{
    m_wndStatusBar.SetSwatchColor(colour);
    if (isWindow(&m_wndStatusBar))
        m_wndStatusBar.Invalidate();
}

void CMainFrame::ClearStatusPanes()
{
    m_wndStatusBar.Clear();
}

void CMainFrame::FormatSelectionStatus(CDocument* document)
{
    if (document == NULL || !document->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
        return;
    CZuvoDoc* doc = (CZuvoDoc*)document;
    // The selected objects of both lists; the lists only borrow them.
    CDudList elements, stitches;
    for (CDudList* list : {doc->GetEleList(), doc->GetStiList()}) {
        if (list == NULL)
            continue;
        POSITION pos = list->GetHeadPosition();
        while (pos != NULL) {
            CElement* object = (CElement*)list->GetNext(pos);
            if (object->IsSelected())
                (list == doc->GetStiList() ? stitches : elements).AddTail(object);
        }
    }
    CString text;
    if (stitches.GetSize() == 1) {
        CStitch* stitch = (CStitch*)stitches.GetHead();
        char name[100] = "";
        GetStitchTypeText(stitch, name, sizeof name);
        text.Format("Order: %d, \"%s\", Stitches: %d, Color: %d", doc->GetStiList()->IndexOf(stitch) + 1,
                    name, stitch->GetKnotCount(), (int)stitch->GetColor() + 1);
    } else
        text.Format("%d objects selected, %d stitches selected", elements.GetSize(), stitches.GetSize());
    SetStatusText(text);
    elements.RemoveAll();
    stitches.RemoveAll();
}

void CMainFrame::SelectOnFileSet(CZuvoDoc* document)
{
    if (m_wndMainToolBox.m_hWnd != NULL)
        m_wndMainToolBox.SelectOnFileSet(document);
}

void CMainFrame::FillParamSetBox()
{
    if (m_wndMainToolBox.m_hWnd != NULL)
        m_wndMainToolBox.FillParamSetBox();
}

CZuvoDoc* CMainFrame::GetActiveZuvoDoc()
{
    CMDIChildWnd* child = m_hWnd != NULL ? MDIGetActive() : NULL;
    CDocument* doc = child != NULL ? child->GetActiveDocument() : NULL;
    return doc != NULL && doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)) ? (CZuvoDoc*)doc : NULL;
}

CZuvoView* CMainFrame::GetActiveZuvoView()
{
    CMDIChildWnd* child = m_hWnd != NULL ? MDIGetActive() : NULL;
    CView* view = child != NULL ? child->GetActiveView() : NULL;
    return view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView)) ? (CZuvoView*)view : NULL;
}
