// The colour card dialog: browses the colour pad files of the colour folder as colour cards, one
// at a time in the colour list, searches them, saves edited colour texts, and gives the colour the
// user marked to the colour bar's current slot on OK. The view opens it modally.
#pragma once

#include "platform/mfc/afxext.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/toolbarctrl.h"

class CSelColorView;
class CTBarColor;

// The dialog's view buttons (small icons, list, report, report with whole-row selection).
constexpr UINT kColorCardViewSmallIcons = 750;
constexpr UINT kColorCardViewList = 751;
constexpr UINT kColorCardViewReport = 752;
constexpr UINT kColorCardViewRows = 753;

// The tool bar of the four view buttons; it answers the tool tips of its buttons itself.
class CColorCardToolBar : public CToolBarCtrl
{
public:
    CColorCardToolBar();
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int m_nButtons;
    TBBUTTON m_buttons[4];
};

class CDlgSelColor : public CDialog
{
public:
    explicit CDlgSelColor(CWnd* pParent = NULL);
    ~CDlgSelColor() override;

    // The colour list; null before it was made (or when it could not be).
    CSelColorView* GetList() const { return m_pList; }
    int GetPadCount() const { return m_nPads; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The colour bar that takes the marked colour: the main frame's.
    virtual CTBarColor* colorBar();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnViewButton(UINT nID);
    afx_msg void OnSelectPad();
    afx_msg void OnSearchMode();
    afx_msg void OnFind();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The pad names of the colour folder's pads into the pad box; false when the folder holds none.
    bool FillPadList();
    // The file of each pad box entry.
    void MapPadFiles();
    bool CreateListView();
    // Asks whether to save the list's edits (caption: the pad's name) and clears its modified flag.
    void askToSave(int entry);
    void showSelection(int row, COLORREF colour);

    CEdit m_editSearch;
    CButton m_btnFind;
    CStatic m_preview;
    CComboBox m_comboPads;
    int m_nSearchMode;
    CString m_strSearch;
    CSelColorView* m_pList;
    CFrameWnd* m_pListFrame;
    CRect m_rectList;
    CColorCardToolBar m_toolBar;
    CStatusBar m_statusBar;
    CString m_strColorFolder;
    CStringArray* m_pPadFiles;
    int m_nPads;
    CBitmap* m_pPreview;
};

class CZuvoView;

// ID_TOOL_COLOR_CARD: the colour card over the colour pads of the colour folder, which becomes the current
// folder. A folder without pads first gets "Default.clr" with the view's design's thread colours;
// when that write fails the user is told and no card opens. 1 when the card ran, else 0.
int OpenColorPad(CZuvoView* view);
