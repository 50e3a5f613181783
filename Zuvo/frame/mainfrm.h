// CMainFrame: the program's multiple-document main window. It owns every control bar (the main
// tool box, the colour bar, tool boxes A, B and C, the status bar, the current stitch parameter
// tool bar, the option bar of the current tool, the variants popup and the stitch drop-down), the
// button sets of the tool boxes and stitch types, and the program-wide default stitch parameters
// that every stitch parameter tool bar starts from. It answers its menu commands, runs the
// auto-save timer, starts and ends the help program and records the panel layout when it closes.
//
// Tool commands from the bars (messages 1227, 1234, 1235, 1236, 1244, 1245, 1254) and the stitch
// commands 600-613 pass to the class library unhandled until the tool-command routing exists.
// UI thread only.
#pragma once

#include "Zuvo/docview/viewmapping.h"
#include "Zuvo/docview/zuvoview.h"
#include "elements/pointd.h"
#include "interfacetool/dudstatusbar.h"
#include "interfacetool/optbar.h"
#include "interfacetool/toolbox.h"
#include "platform/mfc/afxcoll.h"
#include "platform/mfc/afxext.h"
#include "stitches/defstipara.h"
#include "stitches/stitchhost.h"

class CDlgAerialView;
class CDudList;
class CElement;
class CStitch;
class CTBStitch;
class CTBStitchPopup;
class CZuvoDoc;
class CZuvoView;

// The buttons of a tool box that has variant buttons: their current command ids in position order.
class CGenTBarCmd : public CObject
{
    DECLARE_SERIAL(CGenTBarCmd)
public:
    CGenTBarCmd() : m_pIds(NULL), m_nCount(0), m_nResourceId(0) {}
    CGenTBarCmd(int resourceId, int count, const int* ids);
    // The array is owned: no copies.
    CGenTBarCmd(const CGenTBarCmd&) = delete;
    CGenTBarCmd& operator=(const CGenTBarCmd&) = delete;
    ~CGenTBarCmd() override;
    int* m_pIds;
    int m_nCount;
    int m_nResourceId;
};

// The option-bar buttons of one stitch type.
class CStiTBarInitCmd : public CObject
{
    DECLARE_SERIAL(CStiTBarInitCmd)
public:
    CStiTBarInitCmd() : m_nGroupId(0), m_nTypeId(0), m_pIds(NULL), m_nCount(0) {}
    CStiTBarInitCmd(int groupId, int typeId, int count, const int* ids);
    // A copy names the same type and holds no ids.
    CStiTBarInitCmd(const CStiTBarInitCmd& other)
        : CObject(), m_nGroupId(other.m_nGroupId), m_nTypeId(other.m_nTypeId), m_pIds(NULL), m_nCount(0)
    {
    }
    CStiTBarInitCmd& operator=(const CStiTBarInitCmd&) = delete;
    ~CStiTBarInitCmd() override;
    // The same stitch type (group and type ids).
    bool operator==(const CStiTBarInitCmd& other) const
    {
        return m_nGroupId == other.m_nGroupId && m_nTypeId == other.m_nTypeId;
    }
    int m_nGroupId;
    int m_nTypeId;
    int* m_pIds;
    int m_nCount;
};

// What the frame asks of the platform outside the program; tests install their own.
struct MainFrameShell {
    // Starts the program at the path; true with the process and thread handles and the id.
    bool (*startProcess)(const char* path, PROCESS_INFORMATION* info);
    // Ends a started process.
    void (*endProcess)(HANDLE process);
    // Opens a web address in the user's browser.
    void (*openUrl)(const char* url);
};
// Installs the seam (null: the system's CreateProcess, TerminateProcess and ShellExecute).
void mainFrameSetShell(const MainFrameShell* shell);

// The auto-save of one document (the document's background save); none installed: nothing.
typedef int (*DocBackgroundSave)(CZuvoDoc* document);
void mainFrameSetBackgroundSave(DocBackgroundSave save);

// The maker's web address (command 2509).
extern const char kMakerWebAddress[];

class CMainFrame : public CMDIFrameWnd, public CZoomDisplay, public CMainFrameLink
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Bars.
    BOOL CreateToolBox(CTBox* bar, UINT resourceId, UINT captionId);
    BOOL CreateColorBar();
    BOOL RecreateAuxToolBar();
    BOOL CreateTBStitchDrop();
    // The stitch tool bar of (group index, type index); false for indexes outside the tables or
    // a pair without a bar (the old bar stays), or when the window cannot be made.
    BOOL CreateTBStitch(int nMainIndex, int nSubIndex, int groupLock);
    // The stitch tool bar of the free-hand radial command (group ID_STITCH_GROUP_RADIAL, type
    // ID_STITCH_RADIAL_FREE_HAND).
    BOOL ShowFreeHandRadialBar();
    // The bars of the change-number-and-size command: kind 0 by count, 1 by size, 2 by density;
    // false for another kind or when the window cannot be made. No defaults are loaded.
    BOOL ShowChangeStitchBar(int kind);
    // The change-settings bar of a selection of mixed stitch types (group ID_STITCH_GROUP_MIXED, type
    // ID_STITCH_MIXED_SETTINGS), its fields empty; noRadial goes to its radial flag. False when the window
    // cannot be made.
    BOOL ShowChgSettingsBar(int noRadial);
    // The bar of a fill's overlap member (group ID_STITCH_GROUP_SPECIAL, type ID_STITCH_OVERLAP), which no
    // popup offers; its values are the caller's to fill. False when the window cannot be made.
    BOOL ShowOverlapBar();
    // The lettering shape bar of the typing and shaping commands (type ID_STITCH_LETTERING_SHAPE), with the
    // defaults; the option bar then takes its commands from the general options.
    BOOL ShowLetteringBar();
    // The lettering shape bar along one object (type ID_STITCH_LETTERING_ALONG_ONE) or between two
    // (ID_STITCH_LETTERING_BETWEEN_TWO), with the defaults; the option bar then takes its commands from the
    // stitch options.
    BOOL ShowLetteringOnObjectBar(BOOL alongOne);
    void LoadStitchToolBarValues() override;
    BOOL ShowOptionBar(int toolId);
    BOOL FillOptionBar(int groupId, int typeId, CStitch* stitchObject);
    void RebuildOptionBar(CDudTBar* bar, int count, const int* imageIds, const int* commandIds,
                          const BYTE* enables, int resourceId);
    void UpdateLetteringBar(CElement* element) override;
    void SetLetteringBarData(int kind, LPCSTR fontName, BOOL flag1, BOOL flag2);
    void DockBarAfter(CControlBar* afterBar, CControlBar* bar, UINT dockBarId) override;
    void DockBottomBars();
    void DockLeftBars();
    void ReleaseToolButtons();
    CTBarColor* GetColorBar() override { return &m_wndColorBar; }
    // What the design views ask of the frame.
    CWnd* GetFirstToolBox() override { return &m_wndMainToolBox; }
    CWnd* GetThirdToolBox() override { return &m_wndToolBoxC; }
    void SetZoomChoice(int choice) override { m_nZoomMode = choice; }
    void RefreshColorBar() override;
    void EnableZoomBox() override { m_wndMainToolBox.EnableZoomBox(TRUE); }
    void ShowPointerPosition(CPointD position, CPointD offset) override
    {
        SetStatusPosition(position, offset);
    }
    CTBStitch* GetStitchToolBar() override { return m_pStitchBar; }
    CWnd* GetStitchOptionBar() override { return m_pOptionBar; }
    CControlBar* GetOptionBar() override { return m_pOptionBar; }
    CDefStiPara* GetDefaults() override { return &m_defaults; }
    void SelectOnFileSet(CZuvoDoc* document) override;
    void FillParamSetBox() override;
    void FormatSelectionStatus(CDocument* document) override;
    void BuildToolBarCmdSets();
    CGenTBarCmd* FindToolBoxSet(int resourceId) const;
    CStiTBarInitCmd* FindStitchOptionSet(int groupId, int typeId) const;

    // Status bar.
    void SetStatusTextId(UINT stringId) override;
    void SetStatusText(const CString& text) override;
    void SetStatusPosition(CPointD cursor, CPointD relative);
    void SetStatusMeasure(const CPointD* point, int kind) override;
    int SetStatusProgress(double fraction) override;
    void SetStatusPercent(int percent) override;
    void SetStatusColor(COLORREF colour);
    void ClearStatusPanes();

    // The overview window, when it is open, is bound to the active view (none without an active
    // design window) and rendered again.
    void RefreshOverview() override;
    // Command 2470: with an active design window, closes the open overview window (message 1085)
    // or opens one bound to the active view.
    void ToggleOverview();
    void OnUpdateToggleOverview(CCmdUI* pCmdUI);

    // The zoom box of the main tool box shows the view's zoom.
    void ShowZoomPercent(int percent) override;

    // Auto-save.
    void StartAutoSaveTimer();
    void StopAutoSaveTimer();
    static void CALLBACK AutoSaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    // The document of the active child frame, null without one.
    CZuvoDoc* GetActiveZuvoDoc() override;
    CZuvoView* GetActiveZuvoView() override;

    // Commands handled by the frame.
    void OnHelp();
    void OnWebSite();
    void OnDesignOptions();
    // 2421: the design information dialog of the active design; enabled with one.
    void OnDesignInformation();
    void OnUpdateDesignInformation(CCmdUI* pCmdUI);
    BOOL OnToggleBar(UINT id);
    void OnUpdateToggleBar(CCmdUI* pCmdUI);
    void OnToggleAddToSelection();
    void OnUpdateAddToSelection(CCmdUI* pCmdUI);
    void OnUpdateFontBarCommand(CCmdUI* pCmdUI);
    void OnNothing() {}
    // 2406-2408: the machine output dialog in mode 0, 1 or 2 for the active document, when it has
    // stitch objects within the design stitch limit; enabled with stitch objects.
    void OnMachineOutput(UINT id);
    void OnUpdateMachineOutput(CCmdUI* pCmdUI);
    // The machine commands go to their handlers before the frame's command routing: 2406-2408,
    // 2409 the disk-format dialog, 2403 the receive dialog, 2500 the code-set editor. (Their
    // message-map entries keep the menu items enabled.)
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnViewDisplayCommand(UINT id);
    // 611: the active view at actual size, or back to the zoom it had before.
    void OnActualSize();
    void OnUpdateViewDisplayCommand(CCmdUI* pCmdUI);
    // Removes a trailing separator and the second of two separators in a row.
    static void CleanMenuSeparators(HMENU menu);

    // Tool commands, variants and the stitch drop-down.
    // The messages the bars send the frame (all sent, so they nest; the busy flag marks those the
    // program sends on its own behalf and keeps them from popping up or reaching the view).
    afx_msg LRESULT OnColorBarMessage(WPARAM kind, LPARAM value);
    afx_msg LRESULT OnShowVariantsMessage(WPARAM bar, LPARAM index);
    afx_msg LRESULT OnVariantPickedMessage(WPARAM popup, LPARAM index);
    afx_msg LRESULT OnToolCommandMessage(WPARAM bar, LPARAM id);
    afx_msg LRESULT OnShowStitchDropMessage(WPARAM stitchBar, LPARAM index);
    afx_msg LRESULT OnStitchDropPickMessage(WPARAM popup, LPARAM index);
    afx_msg LRESULT OnSelectToolMessage(WPARAM, LPARAM);
    // Stitch command launchers.
    // 600 lighter and 601 darker background image in the active view.
    afx_msg void OnBackgroundFadeCommand(UINT id);
    // The Emblem Library (2503), the pattern tool (2506) and the motif tool (2507).
    afx_msg void OnLibraryCommand(UINT id);
    // 605 manual stitch entry, 606 manual jump entry: started when tool box C shows that tool on
    // its second button, else that button switches to it.
    afx_msg void OnManualStitchCommand(UINT id);
    // 608 change settings, 609, 612 and 613 change numbers and sizes, 610 change stitch type: the
    // active view starts the command when tool box A's stitch-editing button shows it (the button
    // then pressed); otherwise the button is switched to it.
    afx_msg void OnStitchEditCommand(UINT id);
    // The index of tool box A's stitch-editing variant button; 0 when there is none.
    int StitchEditButtonIndex();
    // Sewing simulation.
    // 604: the active view starts or ends the sewing simulation.
    afx_msg void OnSimulationCommand();
    // An image file or the clipboard's picture as a new design.
    afx_msg void OnImportImage();
    afx_msg void OnPasteImageAsDesign();
    // Colour bar change of a kind (1 the bar's current colour, 2 a slot for the active view, 3 a
    // colour that becomes the bar's current colour, 4 a colour); the status swatch shows the
    // colour. Nothing without an active design window.
    void OnColorBarNotify(int kind, LPARAM value);
    // The variants popup of a held button: placed beside the bar and filled with the button's
    // interchangeable commands; hidden when there are none, shown unless the frame is busy.
    void ShowToolVariants(CDudTBar* bar, int index);
    // The popup's side code from the bar's shape and place in the frame: upright bars 64 (left
    // half) or 16, flat bars 32 (lower half) or 128.
    void PlaceVariantPopup(CDudTBar* bar);
    // The popup's command at popupIndex replaces the command of the origin bar's button in the
    // bar's button set, the bar's variant buttons are rebuilt and the pressed button follows.
    void ApplyToolVariant(CDudTBar* originBar, int originIndex, CDudTBar* popup, int popupIndex);
    // The frame's own handling of a tool command; TRUE when the command is handled here and goes
    // no further, FALSE when it becomes the current tool and is forwarded to the view.
    BOOL OnToolCommand(CDudTBar* bar, int id);
    // Shows the tool's button pressed on a tool box (released for a toggle command) after
    // releasing the others; nothing for the popups, the option bar or a bar that is not the frame's.
    void PressToolButton(CDudTBar* bar, int id);
    // The stitch group (index 0) or type (index 1) drop-down of the stitch tool bar's button.
    void ShowStitchDropdown(CDudTBar* stitchBar, int index);
    // The drop-down's side code: 32 when the stitch bar lies in the frame's lower half, else 128.
    void PlaceStitchDropdown(CDudTBar* stitchBar);
    // Fills the drop-down for the button (groups unless the bar's group is locked, or the types
    // of the bar's group) and pops it up at the rectangle unless the frame is busy; FALSE when the
    // fill fails.
    BOOL SetStitchDropWnd(int index, CTBStitch* stitchBar, LPCRECT rect);
    // A drop-down entry picked for the remembered button (0 group, 1 type).
    void OnStitchDropdownPick(int rememberedIndex, CDudTBar* popup, int pickedIndex);
    // Replaces the stitch tool bar by the picked group (with the type last picked in it) or type;
    // nothing for the current pair or for indexes outside the stitch tables.
    void DoStitchDropdownCmd(int rememberedIndex, int pickedIndex);
    // Whether stitches can be made in the document with the current stitch type: a contour needs
    // a background image, every other type outlines.
    BOOL CanCreateStitches(CZuvoDoc* doc);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override { return CMDIFrameWnd::PreCreateWindow(cs); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnClose();

    // Members, in the order the frame builds them.
    int m_nLetteringKind;
    CString m_strLetteringFont;
    CTBoxMain m_wndMainToolBox;
    CTBarColor m_wndColorBar;
    CTBox m_wndToolBoxA;
    CTBox m_wndToolBoxB;
    CTBox m_wndToolBoxC;
    CDudTBarPopup* m_pVariantsPopup;
    CTBStitch* m_pStitchBar;
    CTBStitchPopup* m_pStitchDrop;
    COptBar* m_pOptionBar;
    CObList m_stitchOptionSets; // CStiTBarInitCmd, owned
    CObList m_toolBoxSets;      // CGenTBarCmd, owned
    CDefStiPara m_defaults;
    // What the stitch objects read of the frame: the default stitch parameters above, the active
    // design and the current stitch bar's values. Installed once the defaults are loaded, taken
    // out again when the frame goes.
    class CStitchHost : public CStitchFrame
    {
    public:
        explicit CStitchHost(CMainFrame* frame) : m_pFrame(frame) {}
        CDefStiPara* GetDefaults() override;
        CStitchDoc* GetActiveDocument() override;
        void Beep() override;
        CTBValues* GetStitchBarValues() override;

    private:
        CMainFrame* m_pFrame;
    };
    CStitchHost m_stitchHost;
    CDlgAerialView* m_pOverview; // the open overview window, null when closed
    int m_nZoomMode;
    BYTE m_bBusy;
    int m_nLastToolCommand;
    CDudStatusBar m_wndStatusBar;
    // The help program, 0 when none was started.
    HANDLE m_hHelpProcess;
    DWORD m_dwHelpProcessId;

    // Tool command state.
    CDudTBar* m_pVariantBar = NULL;        // the bar whose button showed the variants popup last
    HWND m_hVariantBar = NULL;             // and its window, which tells a replaced bar at the same address
    int m_nVariantIndex = 0;               // and that button's index
    int m_nDropIndex = 0;                  // the stitch bar button that opened the drop-down last
    int m_nLastTypes[5] = {0, 0, 0, 0, 0}; // per stitch group the type index last picked

    DECLARE_MESSAGE_MAP()

private:
    void endHelpProgram();
    // Message 1085: the overview window's window destroyed, the object deleted, the pointer cleared.
    void closeOverview();
    // The steps around every replacement of the stitch tool bar: the old bar's place recorded and
    // the bar deleted, the new bar's window made (false when it cannot be; the bar stays stored),
    // then its controls, caption, docking and recorded place.
    BOOL installStitchBar(CTBStitch* bar, int groupLock);
    void finishStitchBar(CTBStitch* bar);
    // The bar a message names when it is one of the frame's bars or popups, else null.
    CDudTBar* frameBar(WPARAM bar);
};

// Switches a visible tool box's button to a command on the program's own behalf, as if the user
// had picked it among the button's variants (table kind 0, 1, 2, or -1 for any). Non-zero when
// the button was switched.
int UpdateToolBoxButton(CWnd* toolBox, int commandId, int tableKind);

// The main window as a CMainFrame, null when it is another window or none.
CMainFrame* GetMainFrame();
