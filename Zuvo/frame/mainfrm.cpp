// The main frame: creation, its bars and the status bar services.
#include "Zuvo/frame/mainfrm.h"

#include "Zuvo/docview/overview.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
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
// Lacks the visible bit 0x10000000 that the other styles carry, so a popup bar is created hidden
// and has to be shown on demand.
constexpr DWORD kPopupStyle = 0x40002832;   // child, top, fly-by, tool tips, fixed size
// The tool box style without its dynamic size bit 0x4.
constexpr DWORD kStitchBarStyle = 0x50002830;
constexpr DWORD kStatusBarStyle = 0x50008200; // child, visible, bottom

// The leading 0 is the message pane. The others come in pairs of an icon pane and its text pane,
// and their order here fixes the pane indexes.
const UINT kIndicators[] = {0,
                            IDS_PANE_MEASURE_ICON,
                            IDS_PANE_MEASURE,
                            IDS_PANE_POSITION_ICON,
                            IDS_PANE_POSITION,
                            IDS_PANE_LAYER_ICON,
                            IDS_PANE_LAYER};

// The tool boxes with variant buttons: resource, button ids (tool box C also carries the needle point
// deletion and insertion buttons, which have no variants).
struct ToolBoxSet {
    int resourceId;
    // The number of entries used in ids, at most 9. The unused ones are zero and are not copied
    // into the CGenTBarCmd.
    int count;
    int ids[9];
};
// Entry i of a set belongs to entry i of the position array that CreateToolBox gives the same bar,
// so the two must be changed together: 9 entries for tool box A, 7 for C and 1 for B.
const ToolBoxSet kToolBoxSets[] = {
    {IDR_PATTERN_EDITOR_BAR, 4, {ID_TOOL_POLYLINE, ID_TOOL_TRIANGLE, ID_TOOL_ELLIPSE, ID_TOOL_RECTANGLE}},
    {IDR_TOOLBOX_A,
     9,
     {ID_TOOL_ZOOM, ID_TOOL_POLYLINE, ID_TOOL_TRIANGLE, ID_TOOL_ELLIPSE, ID_TOOL_RECTANGLE,
      ID_TOOL_LETTERING_FRAME, ID_TOOL_EDIT_KNOTS, ID_TOOL_EDIT_NEEDLE_POINTS, ID_TOOL_CHANGE_SETTINGS}},
    {IDR_TOOLBOX_C,
     7,
     {ID_TOOL_CREATE_STITCHES, ID_TOOL_MANUAL_STITCHES, ID_TOOL_TRIMS, ID_TOOL_ONE_TOUCH_PUNCH,
      ID_TOOL_SEWING_ORDER, ID_TOOL_DELETE_NEEDLE_POINTS, ID_TOOL_INSERT_NEEDLE_POINTS}},
    {IDR_TOOLBOX_B, 1, {ID_TOOL_PLAY}},
};

// The option-bar buttons of each stitch type.
struct StitchOptionSet {
    // Group and type together form the key that FindStitchOptionSet looks for.
    int groupId;
    int typeId;
    // The number of entries used in ids, at most 6.
    int count;
    int ids[6];
};
// These are the starting options. BuildToolBarCmdSets copies each row into a CStiTBarInitCmd, and
// FillOptionBar reads that copy, not this table. A pair entered twice would be found by its later
// row, because the rows are added at the head of the list.
const StitchOptionSet kStitchOptionSets[] = {
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_TATAMI_FILL,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_FILL_BLEEDS,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_BLEED_LEFT}},
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_COLUMN_BLEEDS,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_BLEED_LEFT}},
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_COLUMN,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_COLUMN_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_PATTERN_FILL,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_FILL,
     ID_STITCH_GRADUAL_FILL,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_GRADIENT_RIGHT,
      ID_OPTION_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_RADIAL,
     ID_STITCH_RADIAL_LINE,
     5,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_RADIAL_PLAIN,
      ID_OPTION_SPACING_CLAMP_OFF, ID_OPTION_RADIAL_HOLD_OFF}},
    {ID_STITCH_GROUP_RADIAL,
     ID_STITCH_RADIAL_TWO_LINES,
     5,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_TWO_LINES_FIXED,
      ID_OPTION_SPACING_CLAMP_OFF, ID_OPTION_RADIAL_OPTION_OFF}},
    {ID_STITCH_GROUP_RADIAL,
     ID_STITCH_RADIAL_FILL_BLEEDS,
     4,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_BLEED_LEFT,
      ID_OPTION_RADIAL_OPTION_OFF}},
    {ID_STITCH_GROUP_RADIAL,
     ID_STITCH_RADIAL_SATIN_BLEEDS,
     6,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_BLEED_LEFT,
      ID_OPTION_RADIAL_RESAMPLE_OFF, ID_OPTION_SPACING_CLAMP_OFF, ID_OPTION_RADIAL_OPTION_OFF}},
    {ID_STITCH_GROUP_RADIAL,
     ID_STITCH_RADIAL_PATTERN_FILL,
     3,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_RADIAL_OPTION_OFF}},
    {ID_STITCH_GROUP_LINE,
     ID_STITCH_WALK,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LINE_CORNERS_KEPT}},
    {ID_STITCH_GROUP_LINE,
     ID_STITCH_DOUBLE,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LINE_CORNERS_KEPT}},
    {ID_STITCH_GROUP_LINE,
     ID_STITCH_BEAN,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LINE_CORNERS_KEPT}},
    {ID_STITCH_GROUP_LINE,
     ID_STITCH_ETYPE,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_ETYPE_PRONGS_UP}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_RADIAL,
     5,
     {ID_OPTION_STITCH_LENGTH_OFF, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_LETTERING_CLAMP_OFF, ID_OPTION_RADIAL_OPTION_OFF}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_FILL,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_COLUMN,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_COLUMN_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_FILL_BLEEDS,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED, ID_OPTION_BLEED_LEFT}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_COLUMN_BLEEDS,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED, ID_OPTION_BLEED_LEFT}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_MOTIF_FILL,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED, ID_OPTION_MOTIF_ROWS}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_PATTERN_FILL,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_GRADUAL_FILL,
     5,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_GRADIENT_RIGHT, ID_OPTION_SHORT_STITCHES_OFF}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_LINE,
     6,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_LINE_CORNERS_KEPT, ID_OPTION_ETYPE_PRONGS_UP, ID_OPTION_EVEN_SPACING_ON}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_MOTIF_LINE,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_LETTERS_JOINED,
      ID_OPTION_EVEN_SPACING_ON}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_SHAPE,
     3,
     {ID_OPTION_GUIDE_CURVE_FIVE, ID_OPTION_ALIGN_FULL, ID_OPTION_KERNING_ON}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_ALONG_ONE,
     2,
     {ID_OPTION_STAND_THIS_SIDE, ID_OPTION_KERNING_ON}},
    {ID_STITCH_GROUP_LETTERING,
     ID_STITCH_LETTERING_BETWEEN_TWO,
     2,
     {ID_OPTION_BETWEEN_STAND_THIS_SIDE, ID_OPTION_KERNING_ON}},
    {ID_STITCH_GROUP_SPECIAL,
     ID_STITCH_MOTIF_FILL,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_MOTIF_ROWS}},
    {ID_STITCH_GROUP_SPECIAL,
     ID_STITCH_MOTIF_LINE,
     3,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_EVEN_SPACING_ON}},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_CROSS, 2, {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM}},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_MULTI_PATTERN, 1, {ID_OPTION_PATTERN_SINGLE}},
    {ID_STITCH_GROUP_SPECIAL,
     ID_STITCH_CONTOUR,
     4,
     {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_CONTOUR_MODE_1,
      ID_OPTION_CONTOUR_SAME_WAY}},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_PARALLEL, 2, {ID_OPTION_STITCH_LENGTH_ON, ID_OPTION_TIE_OFF_AT_TRIM}},
    {ID_STITCH_GROUP_SPECIAL, ID_STITCH_OVERLAP, 1, {ID_OPTION_BLEED_LEFT}},
};
// A row added or removed above has to be matched here, or the build stops.
static_assert(sizeof kStitchOptionSets / sizeof kStitchOptionSets[0] == 35, "35 stitch option sets");

// Option tool-bar resources by tool command.
struct OptionRow {
    int toolId;
    int resourceId;
};
// Several tools can share one resource. A tool that is not listed leaves the resource at 0 in
// ShowOptionBar, which then shows no option bar unless stitches are being created.
const OptionRow kOptionTable[] = {
    {ID_TOOL_MANUAL_STITCHES, IDR_OPTIONS_MANUAL},
    {ID_TOOL_MANUAL_JUMPS, IDR_OPTIONS_MANUAL},
    {ID_TOOL_OUTLINE_OPTIONS, IDR_OPTIONS_OUTLINE},
    {ID_TOOL_TRUETYPE_LETTERING, IDR_OPTIONS_LETTERING},
    {ID_TOOL_LETTERING_STITCHED, IDR_OPTIONS_LETTERING},
    {ID_TOOL_ZOOM, IDR_OPTIONS_ZOOM},
    {ID_TOOL_PLAY, IDR_PLAY_BAR},
    {ID_TOOL_PLAY_REALISTIC, IDR_PLAY_BAR},
    {ID_TOOL_MACHINE_CODES, IDR_OPTIONS_MACHINE_CODES},
    {ID_TOOL_DESIGN_START_END, IDR_START_END_BAR},
    {ID_TOOL_SPARE_OPTIONS_A, IDR_OPTIONS_SPARE_A},
    {ID_TOOL_SPARE_OPTIONS_B, IDR_OPTIONS_SPARE_B},
    {ID_TOOL_SPARE_OPTIONS_F, IDR_OPTIONS_SPARE_B},
    {ID_TOOL_SPARE_OPTIONS_C, IDR_OPTIONS_SPARE_C},
    {ID_TOOL_SPARE_OPTIONS_E, IDR_OPTIONS_SPARE_C},
    {ID_TOOL_SPARE_OPTIONS_D, IDR_OPTIONS_SPARE_C},
};

// Tests the object, its handle and the window behind the handle in that order, so it can be asked
// about a bar pointer that is NULL or about a bar object whose window was not created or is
// already destroyed.
bool isWindow(CWnd* wnd)
{
    return wnd != NULL && wnd->m_hWnd != NULL && ::IsWindow(wnd->m_hWnd);
}

// A string that cannot be loaded gives an empty text. A longer one is cut to the limit: of 250
// characters the first 199 remain.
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
    // The record keeps its own copy of the ids, so the caller's array need not outlive it. A count
    // of zero or less still allocates one int, which keeps m_pIds valid for the destructor's
    // delete[].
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
    // Copied and owned like the ids of CGenTBarCmd, with at least one int allocated.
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
    // The stitch code holds a pointer to a member of this frame. It is withdrawn before the member
    // goes, but only if no other host has been set in the meantime.
    if (stitchGetFrame() == &m_stitchHost)
        stitchSetFrame(NULL);
    delete m_pVariantsPopup;
    delete m_pOptionBar;
    delete m_pStitchBar;
    delete m_pStitchDrop;
    delete m_pOverview;
    POSITION pos = m_toolBoxSets.GetHeadPosition();
    // GetNext moves pos on before the record is deleted. The list holds bare pointers, so the
    // records are deleted one by one here and RemoveAll only drops the pointers.
    while (pos != NULL)
        delete m_toolBoxSets.GetNext(pos);
    m_toolBoxSets.RemoveAll();
    pos = m_stitchOptionSets.GetHeadPosition();
    while (pos != NULL)
        delete m_stitchOptionSets.GetNext(pos);
    m_stitchOptionSets.RemoveAll();
    // Closing the handle does not end the help process; it only gives up this frame's reference to
    // it.
    if (m_hHelpProcess != NULL)
        ::CloseHandle(m_hHelpProcess);
}

CDefStiPara* CMainFrame::CStitchHost::GetDefaults()
{
    // Points into the frame itself, so it is valid only as long as the frame lives, and changes
    // made through it change the frame's defaults.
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
    // NULL without a bar or without a live window. The second case can arise when CreateEx fails
    // in installStitchBar, which leaves the bar object in m_pStitchBar.
    return bar != NULL && ::IsWindow(bar->m_hWnd) ? bar->GetValues() : NULL;
}

// Returns NULL when there is no main window or it is of another class, so callers have to test the
// result, as CChildFrame::OnMDIActivate does.
CMainFrame* GetMainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main != NULL && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? (CMainFrame*)main : NULL;
}

// Builds the frame in a fixed order: status bar, default parameters, main tool box, button sets,
// then the other bars. A -1 from a step makes the creation of the frame fail; the destructor then
// deletes whatever bars were already allocated.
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
    // Fills path with the settings file in use, which the next call records as the current one.
    m_defaults.LoadAtStartup(entry, path);
    defStiSetSetPath(path);
    // Registered before the bars are made, so that the frame's defaults can be reached through the
    // host during their creation.
    stitchSetFrame(&m_stitchHost);

    if (!CreateToolBox(&m_wndMainToolBox, IDR_MAIN_TOOLBOX, IDS_MAIN_TOOL_BOX))
        return -1;
    // The set box shows the current set, whose file gives the defaults (factory ones when it
    // is not listed or does not load).
    m_wndMainToolBox.RestoreParamSet();
    // Has to run before tool boxes A, C and B are created, because CreateToolBox looks up their
    // button sets and skips the variant buttons when it finds none. The main tool box returns
    // before that lookup and can come first.
    BuildToolBarCmdSets();
    if (!CreateColorBar() || !RecreateAuxToolBar())
        return -1;
    if (!CreateToolBox(&m_wndToolBoxA, IDR_TOOLBOX_A, IDS_TOOL_BOX_A) ||
        !CreateToolBox(&m_wndToolBoxC, IDR_TOOLBOX_C, IDS_TOOL_BOX_C) ||
        !CreateToolBox(&m_wndToolBoxB, IDR_TOOLBOX_B, IDS_TOOL_BOX_B))
        return -1;
    // Starts with the first type of the first group and a lock value of 0.
    if (!CreateTBStitch(0, 0, 0))
        return -1;
    if (isWindow(m_pStitchBar))
        DockControlBar(m_pStitchBar, AFX_IDW_DOCKBAR_TOP);
    int select = m_wndMainToolBox.CommandToIndex(ID_TOOL_FIRST);
    // The checkbox bit is added to the style the button has, so its other bits stay. An index of
    // -1 means the button is not on the bar.
    if (select != -1)
        m_wndMainToolBox.SetButtonStyle(select, m_wndMainToolBox.GetButtonStyle(select) | TBBS_CHECKBOX);
    StartAutoSaveTimer();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Bars

void CMainFrame::BuildToolBarCmdSets()
{
    // Each record goes to the head of its list, so the lists run in the reverse order of the
    // tables. The frame owns the records until its destructor, and a second call would add them
    // all again.
    for (const ToolBoxSet& set : kToolBoxSets)
        m_toolBoxSets.AddHead(new CGenTBarCmd(set.resourceId, set.count, set.ids));
    for (const StitchOptionSet& set : kStitchOptionSets)
        m_stitchOptionSets.AddHead(new CStiTBarInitCmd(set.groupId, set.typeId, set.count, set.ids));
}

// A linear search. NULL means the resource has no variant buttons, and CreateToolBox then keeps
// the buttons as loaded from the resource.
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

// Both ids have to match. NULL makes FillOptionBar fail when it has no stitch object to take the
// options from.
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

// Creates, docks and fills one tool box. The resource id picks the docking side and the variant
// positions, and the matching record from BuildToolBarCmdSets then decides which buttons appear.
// FALSE makes OnCreate give up the whole frame.
BOOL CMainFrame::CreateToolBox(CTBox* bar, UINT resourceId, UINT captionId)
{
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kToolBoxStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    bar->SetWindowText(loadText(captionId));
    bar->SetNotifyWnd(this);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    // The frame's own docking must be enabled before DockControlBar below, which needs the frame's
    // dock bars to exist.
    EnableDocking(CBRS_ALIGN_ANY);
    // Button positions on the bar, one for each id of the matching set in kToolBoxSets and in the
    // same order. Those of tool box C hold only until its separators are inserted at the end of
    // this method.
    static const int kVariants103[] = {0, 1, 2, 4, 6, 8, 9};
    static const int kVariants106[] = {1, 3, 4, 5, 6, 8, 11, 12, 13};
    static const int kVariants110[] = {0};
    switch (resourceId) {
    case IDR_TOOLBOX_C:
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        bar->SetVariantPositionArray(7, kVariants103);
        break;
    case IDR_TOOLBOX_A:
        DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
        bar->SetVariantPositionArray(9, kVariants106);
        break;
    case IDR_TOOLBOX_B:
        DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
        bar->SetVariantPositionArray(1, kVariants110);
        break;
    // Any other resource, such as the main tool box, docks at the top and has no variants, so the
    // button set lookup below is skipped for it.
    default:
        DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        bar->SetVariantPositionArray(0, NULL);
        break;
    }
    bar->m_nResourceId = (int)resourceId;
    // A bar whose resource does not load still gets usable sizes: a 16 pixel picture plus the 7
    // pixels of width a tool bar button needs around it makes 23.
    if (!bar->LoadToolBar(resourceId))
        bar->SetSizes(CSize(23, 23), CSize(16, 16));
    // The cast holds because OnCreate passes this resource only with m_wndMainToolBox. That bar
    // makes its own controls and leaves here, before the filtering and the final layout.
    if (resourceId == IDR_MAIN_TOOLBOX)
        return ((CTBoxMain*)bar)->CreateControls();
    CGenTBarCmd* set = bar->GetVariantCount() > 0 ? FindToolBoxSet((int)resourceId) : NULL;
    if (set != NULL) {
        // Two arrays run parallel to the ids: the picture of each command and whether it has one.
        // They live only for the SetButtonsFiltered call.
        int* images = new int[set->m_nCount];
        BYTE* shown = new BYTE[set->m_nCount];
        for (int i = 0; i < set->m_nCount; i++)
            shown[i] = tbarCommandImage(set->m_pIds[i], &images[i]) ? 1 : 0;
        bar->SetButtonsFiltered(set->m_nCount, images, set->m_pIds, shown, (int)resourceId, 1);
        delete[] images;
        delete[] shown;
    }
    if (resourceId == IDR_TOOLBOX_C) {
        // Stitches and their codes | images | sewing order | needle points.
        bar->InsertSeparator(8, 0, 0);
        // The separators go in from the right, so each insertion leaves the lower positions valid.
        // Starting with 3 would shift the other two places from 4 and 8 to 5 and 10.
        bar->InsertSeparator(4, 0, 0);
        bar->InsertSeparator(3, 0, 0);
        // The separators moved the buttons: the positions follow them, so that a picked variant
        // takes its own button's place.
        if (set != NULL) {
            // The new positions are looked up by command, in the order of the set. With the three
            // separators in place, a button from position 2 stays at 2, one from 4 is now at 6 and
            // one from 8 at 11.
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
        !m_wndColorBar.LoadToolBar(IDR_COLOR_BAR))
        return FALSE;
    m_wndColorBar.SetWindowText(loadText(IDS_COLOR_BAR_CAPTION));
    m_wndColorBar.SetNotifyWnd(this);
    // Unlike the tool boxes, the colour bar can dock only at the top or the bottom.
    m_wndColorBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndColorBar, AFX_IDW_DOCKBAR_BOTTOM);
    // Runs after LoadToolBar, when the buttons of the resource are there.
    m_wndColorBar.InitButtons();
    return TRUE;
}

BOOL CMainFrame::RecreateAuxToolBar()
{
    // The old popup is destroyed first, so pointers to it must not be kept across this call. If
    // creation fails, the new object stays in m_pVariantsPopup and the destructor frees it.
    delete m_pVariantsPopup;
    m_pVariantsPopup = new CDudTBarPopup;
    if (!m_pVariantsPopup->CreateEx(this, TBSTYLE_FLAT, kPopupStyle, CRect(0, 0, 0, 0), IDW_VARIANTS_POPUP) ||
        !m_pVariantsPopup->LoadToolBar(IDR_VARIANTS_BAR))
        return FALSE;
    // No side is allowed for this bar, so it can only float. The frame's docking is still enabled
    // next, because floating a bar goes through the same docking support.
    m_pVariantsPopup->EnableDocking(0);
    EnableDocking(CBRS_ALIGN_ANY);
    FloatControlBar(m_pVariantsPopup, CPoint(100, 100), CBRS_ALIGN_TOP);
    return TRUE;
}

BOOL CMainFrame::CreateTBStitchDrop()
{
    // A repeated call replaces the former popup, which makes earlier pointers to it invalid. The
    // new one can only float, like the variants popup.
    delete m_pStitchDrop;
    m_pStitchDrop = new CTBStitchPopup;
    if (!m_pStitchDrop->CreateEx(this, TBSTYLE_FLAT, kPopupStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    m_pStitchDrop->EnableDocking(0);
    EnableDocking(CBRS_ALIGN_ANY);
    FloatControlBar(m_pStitchDrop, CPoint(1000, 1000), CBRS_ALIGN_TOP);
    return TRUE;
}

// The general way to show a stitch bar, and the model for the other Show methods below: make the
// bar object, install it in place of the old one, set its group and type buttons, finish it, and
// load the defaults last. The order matters, because the values are shown in controls that
// finishStitchBar creates.
BOOL CMainFrame::CreateTBStitch(int nMainIndex, int nSubIndex, int groupLock)
{
    // Indexes outside the tables name no stitch type.
    int groupId = CTBStitch::GroupIdAt(nMainIndex);
    int typeId = CTBStitch::TypeIdAt(nMainIndex, nSubIndex);
    // Tested before anything is replaced, so a wrong index leaves the current bar in place.
    if (groupId == 0 || typeId == 0)
        return FALSE;
    CTBStitch* bar = CreateStitchToolBarByCmdId(groupId, typeId);
    if (bar == NULL)
        return FALSE;
    // From this call on the frame owns the bar, even when the call fails, so the bar must not be
    // deleted here.
    if (!installStitchBar(bar, groupLock))
        return FALSE;
    bar->ShowGroupAndType(nMainIndex, nSubIndex);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    return TRUE;
}

// The buttons are set from explicit picture and command ids, since the type has no table index
// that ShowGroupAndType could take.
BOOL CMainFrame::ShowFreeHandRadialBar()
{
    // The two-lines radial bar under the free-hand radial type (ID_STITCH_RADIAL_FREE_HAND), which no popup
    // offers.
    CTBStitch_Radial_2Lines* bar = new CTBStitch_Radial_2Lines;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetGroupTypeButtons(IDB_GROUP_RADIAL, ID_STITCH_GROUP_RADIAL, IDB_TYPE_RADIAL_FREE_HAND,
                             ID_STITCH_RADIAL_FREE_HAND);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    return TRUE;
}

BOOL CMainFrame::ShowChangeStitchBar(int kind)
{
    // The change command fills the bar itself: no defaults are loaded.
    CTBStitch_ChgNumSize* bar;
    // The kinds 0, 1 and 2 pick the count, size and density bars. Another kind returns before the
    // current bar is touched.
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
    // Becomes 1 when noRadial is not zero, so the value runs with the parameter and not with the
    // member's name. The comparison comes before the cast because a plain cast to BYTE would turn
    // 256 into 0.
    bar->Values.RadialFlag = (BYTE)(noRadial != 0);
    bar->SetFixedButtons();
    finishStitchBar(bar);
    return TRUE;
}

BOOL CMainFrame::ShowOverlapBar()
{
    // No popup offers the overlap part: its buttons are the special group's and the fill-bleeds
    // type's pictures. The change command fills the bar itself.
    CTBStitch* bar = CreateStitchToolBarByCmdId(ID_STITCH_GROUP_SPECIAL, ID_STITCH_OVERLAP);
    if (bar == NULL || !installStitchBar(bar, 0))
        return FALSE;
    // The fill group's index is looked up once and used for the type's picture, while the command
    // ids on the buttons remain those of the special group and the overlap type.
    int fillGroup = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_FILL);
    bar->SetGroupTypeButtons(
        CTBStitch::GroupImageAt(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_SPECIAL)), ID_STITCH_GROUP_SPECIAL,
        CTBStitch::TypeImageAt(fillGroup, CTBStitch::TypeIndexOf(fillGroup, ID_STITCH_FILL_BLEEDS)),
        ID_STITCH_OVERLAP);
    finishStitchBar(bar);
    return TRUE;
}

BOOL CMainFrame::ShowLetteringBar()
{
    CTBStitch_FontShape* bar = new CTBStitch_FontShape;
    if (!installStitchBar(bar, 0))
        return FALSE;
    bar->SetGroupTypeButtons(IDB_GROUP_LETTERING, ID_STITCH_GROUP_LETTERING, IDB_TYPE_LETTERING_SHAPE,
                             ID_STITCH_LETTERING_SHAPE);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    // Only marks an option bar that already exists; its buttons are not rebuilt here.
    if (m_pOptionBar != NULL)
        m_pOptionBar->m_nKind = 2;
    return TRUE;
}

BOOL CMainFrame::ShowLetteringOnObjectBar(BOOL alongOne)
{
    CTBStitch_FontShapeObj* bar = new CTBStitch_FontShapeObj;
    if (!installStitchBar(bar, 0))
        return FALSE;
    // Both cases show the same picture. Only the type id tells them apart, and it also selects the
    // option set, since the two types have different rows in kStitchOptionSets.
    bar->SetGroupTypeButtons(IDB_GROUP_LETTERING, ID_STITCH_GROUP_LETTERING, IDB_TYPE_LETTERING_SHAPE,
                             alongOne ? ID_STITCH_LETTERING_ALONG_ONE : ID_STITCH_LETTERING_BETWEEN_TWO);
    finishStitchBar(bar);
    LoadStitchToolBarValues();
    if (m_pOptionBar != NULL)
        m_pOptionBar->m_nKind = 3;
    return TRUE;
}

// Replaces the current stitch bar. The place of the old bar is captured while its window still
// exists, and finishStitchBar applies it to the new one, so a successful call has to be followed
// by finishStitchBar. Callers set their buttons or flags between the two.
BOOL CMainFrame::installStitchBar(CTBStitch* bar, int groupLock)
{
    layoutCaptureStitchBar(this);
    delete m_pStitchBar;
    // Stored before the window is created, so that the object has an owner when CreateEx fails.
    m_pStitchBar = bar;
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kStitchBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    bar->m_nMode = groupLock;
    return TRUE;
}

void CMainFrame::finishStitchBar(CTBStitch* bar)
{
    // The controls are made before docking, so that the bar is docked with its contents.
    bar->CreateControls();
    bar->SetWindowText(loadText(IDS_STITCH_PARAMETERS));
    bar->SetNotifyWnd(this);
    bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    // Comes after the docking at the top, which would otherwise override the captured place.
    layoutApplyStitchBar(this);
}

void CMainFrame::LoadStitchToolBarValues()
{
    if (m_pStitchBar == NULL)
        return;
    // The lettering shape bars follow the kind of the lettering tool's bar: radial for its kinds
    // 1 and 3.
    COptBarFont* font = m_pOptionBar != NULL ? DYNAMIC_DOWNCAST(COptBarFont, m_pOptionBar) : NULL;
    // Stays false when there is no option bar or it is not the lettering tool's, because the cast
    // then gives NULL.
    bool fontRadial = font != NULL && (font->m_nFontKind == 1 || font->m_nFontKind == 3);
    stitchBarLoadDefaults(m_pStitchBar->GetValues(), m_defaults, fontRadial);
    m_pStitchBar->ShowValues(false);
}

// Replaces the option bar by the one for a tool. The old bar's lettering choice and place are
// saved first; then a font bar, the options of the current stitch type or a bar from kOptionTable
// is made. FALSE means that no usable bar is shown.
BOOL CMainFrame::ShowOptionBar(int toolId)
{
    // The frame lays itself out once, when the new bar is in place: laid out after the old bar's
    // removal and again after the new one's docking, the design view was resized several times
    // for one tool change (its scroll bars coming and going), each time remaking and redrawing its
    // screen buffers.
    struct LayoutOnce {
        CMainFrame* frame;
        // The flag's former value. If a layout was already being held back on entry, the
        // destructor leaves it held and does not lay out.
        BOOL held;
        explicit LayoutOnce(CMainFrame* f) : frame(f), held(f->m_bInRecalcLayout)
        {
            // The class library's RecalcLayout returns at once while this flag is set, so the
            // calls made by docking and destroying bars have no effect.
            f->m_bInRecalcLayout = TRUE;
        }
        // Runs on each return below, the failing ones included, so the frame is not left with its
        // layout blocked.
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
            // Reads the controls into the members, which has to happen while the bar's window
            // still exists. The kind and face then wait in the frame for the next lettering bar.
            font->ExchangeData(TRUE);
            m_nLetteringKind = font->m_nFontKind;
            m_strLetteringFont = font->m_strFaceName;
        }
        // The place can be captured only before DestroyWindow.
        layoutCaptureOptionBar(this);
        if (isWindow(m_pOptionBar))
            m_pOptionBar->DestroyWindow();
        delete m_pOptionBar;
        m_pOptionBar = NULL;
    }
    if (toolId == ID_TOOL_SELECT || toolId == ID_TOOL_LETTERING) {
        // The font bars: the selection's (only with a design window) or the lettering tool's,
        // which starts from the kind and face kept from the last one.
        if (toolId == ID_TOOL_SELECT && MDIGetActive() == NULL)
            return FALSE;
        COptBar* bar;
        if (toolId == ID_TOOL_SELECT)
            bar = new COptBarSelFnt;
        else
            bar = new COptBarFont;
        // Handed to the frame before the window is tested, so the object is freed by the next call
        // or by the destructor when the controls cannot be made.
        m_pOptionBar = bar;
        bar->CreateControls();
        if (!isWindow(bar))
            return FALSE;
        if (toolId == ID_TOOL_SELECT) {
            ((COptBarSelFnt*)bar)->Refresh();
        } else {
            COptBarFont* font = (COptBarFont*)bar;
            // Set before Refresh, which brings the bar's controls in line with them.
            font->m_nFontKind = m_nLetteringKind;
            font->m_strFaceName = m_strLetteringFont;
            font->Refresh();
        }
        bar->SetWindowText(loadText(IDS_OPTIONS));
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
    // Kind 3 goes with the creation of stitches, as in FillOptionBar; the bars of the other tools
    // get 2.
    bar->m_nKind = m_nLastToolCommand == ID_TOOL_CREATE_STITCHES ? 3 : 2;
    int resourceId = 0;
    // There is no early exit, so the last matching row would count if a tool were listed twice.
    for (const OptionRow& row : kOptionTable)
        if (row.toolId == toolId)
            resourceId = row.resourceId;
    // The tool has no options, so the bar made above is taken down again and the frame is left
    // without one.
    if (resourceId == 0 && m_nLastToolCommand != ID_TOOL_CREATE_STITCHES) {
        delete bar;
        m_pOptionBar = NULL;
        return FALSE;
    }
    bar->EnableWindow(TRUE);
    // While stitches are being created the stitch bar's group and type decide the buttons, and a
    // resource found for toolId is not used.
    if (m_nLastToolCommand == ID_TOOL_CREATE_STITCHES) {
        CTBValues* values = m_pStitchBar != NULL ? m_pStitchBar->GetValues() : NULL;
        if (!isWindow(m_pStitchBar) || values == NULL ||
            !FillOptionBar(values->GetGroupId(), values->GetTypeId(), NULL)) {
            // The bar stays as a hidden and disabled object, so m_pOptionBar is not NULL here
            // although FALSE is returned.
            bar->LoadToolBar(IDR_VARIANTS_BAR);
            bar->EnableWindow(FALSE);
            bar->ShowWindow(SW_HIDE);
            return FALSE;
        }
    } else {
        // A resource may be a full tool bar or only a bitmap, so the second is tried when the
        // first fails.
        if (!bar->LoadToolBar((UINT)resourceId) && !bar->LoadBitmap((UINT)resourceId)) {
            _debug_mprintf3("%s (%d) : Option Bar failed to load tool bar.\n", "MainFrm", 2429);
            return FALSE;
        }
        for (UINT id : {17000u, 17101u}) {
            int index = bar->CommandToIndex(id);
            // A resource without one of these two commands gives -1 and is passed over.
            if (index != -1)
                bar->SetButtonStyle(index, bar->GetButtonStyle(index) | TBBS_CHECKBOX);
        }
        bar->SetVariantPositions((UINT)resourceId);
    }
    layoutApplyOptionBar(this);
    bar->ShowWindow(SW_SHOWNA);
    return TRUE;
}

// Fills the option bar with one button for each option, taken from the object or from the record
// of the group and type, and makes the bar first if there is none. Returns FALSE, with the
// existing bar unchanged, when there are no options to show.
BOOL CMainFrame::FillOptionBar(int groupId, int typeId, CStitch* stitchObject)
{
    // An object shows its own settings; without one the bar shows the options kept for the type.
    int* objectIds = NULL;
    int count = 0;
    const int* ids = NULL;
    if (stitchObject != NULL) {
        // Hands back an array that this method has to free, so each return below deletes it. With
        // a record from the list objectIds stays NULL, and delete[] on it does nothing.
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
    // The vectors start at zero, so a command without a picture has image 0 and shown 0. The
    // positions are simply 0 to count - 1, because every button of this bar is an option: three
    // options give 0, 1, 2.
    std::vector<int> positions((size_t)count), images((size_t)count);
    std::vector<BYTE> shown((size_t)count);
    for (int i = 0; i < count; i++) {
        positions[(size_t)i] = i;
        shown[(size_t)i] = tbarStitchOptImage(ids[i], &images[(size_t)i]) ? 1 : 0;
    }
    // Set on the object before the rebuild, which replaces only the window and leaves the object's
    // members in place.
    m_pOptionBar->SetVariantPositionArray(count, positions.data());
    m_pOptionBar->m_nKind = 3;
    RebuildOptionBar(m_pOptionBar, count, images.data(), ids, shown.data(), m_pOptionBar->m_nResourceId);
    // Not earlier, since ids may point into this array and RebuildOptionBar has just read it.
    delete[] objectIds;
    m_pOptionBar->EnableWindow(TRUE);
    m_pOptionBar->SetWindowText(loadText(IDS_OPTIONS));
    if (isWindow(m_pOptionBar))
        layoutApplyOptionBar(this);
    m_pOptionBar->ShowWindow(SW_SHOWNA);
    return TRUE;
}

// Swaps the window of an option bar for a new one with other buttons while the C++ object stays,
// so pointers to the bar remain valid but its window handle changes. Bars of other classes are
// ignored.
void CMainFrame::RebuildOptionBar(CDudTBar* bar, int count, const int* imageIds, const int* commandIds,
                                  const BYTE* enables, int resourceId)
{
    if (bar == NULL || !bar->IsKindOf(RUNTIME_CLASS(COptBar)))
        return;
    // Capture, destroy, create, dock and apply: the place is read from the old window and given to
    // the new one after its default docking at the top.
    layoutCaptureOptionBar(this);
    if (isWindow(bar))
        bar->DestroyWindow();
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kToolBoxStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return;
    bar->SetNotifyWnd(this);
    // The sizes are given before the buttons are added, since this window has loaded no resource
    // that would supply them.
    bar->SetSizes(CSize(23, 23), CSize(16, 16));
    bar->SetButtonsFiltered(count, imageIds, commandIds, enables, resourceId, 1);
    bar->EnableWindow(TRUE);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    bar->SetWindowText(loadText(IDS_OPTIONS));
    layoutApplyOptionBar(this);
}

// Describes the selected object to the selection's font bar. Anything but a character group, NULL
// included, sends kind 0 with an empty font name and both styles off, which clears what the last
// selection left.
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
        // TrueType gives 1 with the 0x20 bit and 2 without; other fonts give 3 and 4. A group that
        // is not TrueType and whose GetKind is 0x25 has the bit set and becomes 3. On the
        // lettering tool's bar the same numbers 1 and 3 stand for radial in
        // LoadStitchToolBarValues.
        kind = trueType ? (flag ? 1 : 2) : (flag ? 3 : 4);
        font = group->m_strFontName;
        bold = group->m_bBold != 0;
        italic = group->m_bItalic != 0;
    }
    SetLetteringBarData(kind, font, bold, italic);
}

void CMainFrame::SetLetteringBarData(int kind, LPCSTR fontName, BOOL flag1, BOOL flag2)
{
    // The lettering tool's own bar and the plain option bars are not touched; only the selection's
    // bar shows an object's font.
    if (m_pOptionBar == NULL || !m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarSelFnt)))
        return;
    COptBarSelFnt* bar = (COptBarSelFnt*)m_pOptionBar;
    // The place is captured before Refresh and applied after it, so that the bar keeps its place
    // through the refresh.
    layoutCaptureOptionBar(this);
    bar->m_nFontKind = kind;
    bar->m_strFaceName = fontName != NULL ? fontName : "";
    bar->m_bBold = flag1;
    bar->m_bItalic = flag2;
    bar->Refresh();
    layoutApplyOptionBar(this);
}

// Docks a bar directly behind another one in the same row or column, or at the start of the row or
// column when afterBar is NULL. It moves the bar's present rectangle to the wanted spot and lets
// DockControlBar work out the place from it.
void CMainFrame::DockBarAfter(CControlBar* afterBar, CControlBar* bar, UINT dockBarId)
{
    if (!isWindow(bar) || (afterBar != NULL && !isWindow(afterBar)))
        return;
    // The four dock bar ids are consecutive from top to bottom, so a range check is enough;
    // anything else falls back to the top.
    if (dockBarId < AFX_IDW_DOCKBAR_TOP || dockBarId > AFX_IDW_DOCKBAR_BOTTOM)
        dockBarId = AFX_IDW_DOCKBAR_TOP;
    bool horizontal = dockBarId == AFX_IDW_DOCKBAR_TOP || dockBarId == AFX_IDW_DOCKBAR_BOTTOM;
    CRect rect;
    bar->GetWindowRect(&rect);
    if (afterBar != NULL) {
        CRect after;
        afterBar->GetWindowRect(&after);
        // The bars overlap by 2 pixels. If the other bar's right edge is at 300 and its top at 50,
        // a bar at (10, 80) is moved by (288, -30) and starts at (298, 50). On a vertical side the
        // same is done downwards from the bottom edge.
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
    // Puts tool box B to the right of the colour bar in the bottom row.
    DockBarAfter(&m_wndColorBar, &m_wndToolBoxB, AFX_IDW_DOCKBAR_BOTTOM);
}

void CMainFrame::DockLeftBars()
{
    // Puts tool box C below tool box A in the left column.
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
    // The member is set first, because ExchangeZoom(FALSE) copies it to the control.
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
        // The limits are replaced only when the size was found, that is on a result of 1;
        // otherwise the large values stay and do not restrict the coordinates.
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
    // Goes to the layer pane in spite of the method's name: CChildFrame::OnMDIActivate passes the
    // document's current layer.
    m_wndStatusBar.SetLayer(percent);
}

void CMainFrame::SetStatusColor(COLORREF colour)
{
    // The colour is kept even without a window; only the repaint needs one.
    m_wndStatusBar.SetSwatchColor(colour);
    if (isWindow(&m_wndStatusBar))
        m_wndStatusBar.Invalidate();
}

void CMainFrame::ClearStatusPanes()
{
    m_wndStatusBar.Clear();
}

// Writes a summary of the selection to the message pane. A document that is NULL or of another
// class leaves the pane's text as it is.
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
    // Exactly one selected stitch object is described in detail, even if elements are selected as
    // well. No stitch objects or several give the two counts.
    if (stitches.GetSize() == 1) {
        CStitch* stitch = (CStitch*)stitches.GetHead();
        char name[100] = "";
        GetStitchTypeText(stitch, name, sizeof name);
        // Position and colour are counted from 0 inside and from 1 for the user: the third object
        // of the list with colour 4 reads "Order: 3" and "Color: 5".
        text.Format("Order: %d, \"%s\", Stitches: %d, Color: %d", doc->GetStiList()->IndexOf(stitch) + 1,
                    name, stitch->GetKnotCount(), (int)stitch->GetColor() + 1);
    } else
        text.Format("%d objects selected, %d stitches selected", elements.GetSize(), stitches.GetSize());
    SetStatusText(text);
    // Only the local lists are emptied; the objects remain in the document's lists.
    elements.RemoveAll();
    stitches.RemoveAll();
}

void CMainFrame::SelectOnFileSet(CZuvoDoc* document)
{
    // The tool box may have no window yet, or no longer have one, so the request is then dropped.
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
    // MDIGetActive asks the frame's client window, so it is called only while the frame has a
    // window. The result is NULL without a design window or with a document of another class.
    CMDIChildWnd* child = m_hWnd != NULL ? MDIGetActive() : NULL;
    CDocument* doc = child != NULL ? child->GetActiveDocument() : NULL;
    return doc != NULL && doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)) ? (CZuvoDoc*)doc : NULL;
}

CZuvoView* CMainFrame::GetActiveZuvoView()
{
    // The same tests as for the document. The stitch host relies on the NULL result to report that
    // no design is open.
    CMDIChildWnd* child = m_hWnd != NULL ? MDIGetActive() : NULL;
    CView* view = child != NULL ? child->GetActiveView() : NULL;
    return view != NULL && view->IsKindOf(RUNTIME_CLASS(CZuvoView)) ? (CZuvoView*)view : NULL;
}
