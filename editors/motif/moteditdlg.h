// The Motif Editor: a modeless, resizable dialog (template 1575, the main frame its parent) in which
// the user draws and edits motifs. The list pane shows the motif files of one folder as tiles, the
// work pane the design frame with the design window and the preview, the overview pane an overview
// of the design. Its tool bar (146) creates, opens and saves motifs, changes the canvas size,
// chooses the editing tool, undoes and redoes, colours the selected polylines and sizes the
// selection; Apply makes the edited motif the program's current motif and hands the preview's
// motif values to the current motif stitch tool bar.
//
// One dialog exists at a time (motifEditorGet). It deletes itself once its window is gone
// (PostNcDestroy); only then, when the Library command asked for it, the Motif Library opens.
#pragma once

#include <windows.h>

#include "editors/motif/editorbasedlg.h"
#include "elements/rectd.h"
#include "platform/mfc/controls.h"

class CMotEditColorCombo;
class CMotEditPreviewWnd;
class CMotEditDesignWnd;
class CMotEditListWnd;
class MotifDoc;

enum : int {
    // Tool-bar resource and commands.
    kMotCmdNew = 720,
    kMotCmdOpenFolder = 721,
    kMotCmdSave = 722,
    kMotCmdCut = 723,
    kMotCmdCopy = 724,
    kMotCmdPaste = 725,
    kMotCmdUndo = 726,
    kMotCmdRedo = 727,
    kMotCmdSelect = 728,
    kMotCmdLibrary = 738,
    kMotCmdCanvasSize = 782,
    kMotCmdColor = 784,
    kMotCmdSelectStitches = 785,
    kMotCmdManualStitch = 786,
    kMotCmdKeepProportions = 790,
    kMotCmdUnitPercent = 791,
    kMotCmdUnitMm = 792,
    kMotCmdUnitInch = 793,
    kMotDlgWidthLabel = 794,
    kMotDlgWidthBox = 795,
    kMotDlgHeightLabel = 796,
    kMotDlgHeightBox = 797,
    kMotDlgApply = 1499,
    // Bitmaps of the width and height labels.
    kMotDlgTimer = 257,
    // Tiles of the list are this many pixels apart.
    kMotDlgTilePitch = 93,
};

class CMotEditDlg : public CEditorBaseDlg
{
public:
    explicit CMotEditDlg(CWnd* parent);
    ~CMotEditDlg() override;

    int CreateToolBar() override;
    int CreateStatusBar() override;
    void LayoutStatusPanes() override;
    void InitPlacement() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and Escape never close the editor.
    void OnOK() override {}
    void OnCancel() override {}

    // The design window (the edit window), its current document and the list window; null when
    // there is none.
    CMotEditDesignWnd* GetDesignWnd() const;
    MotifDoc* GetCurrentDoc() const;
    CMotEditListWnd* GetListWnd() const;
    // The union of the selected elements' boxes of the current document; (-1, -1, -1, -1) without
    // a selection.
    CRectD GetSelectionBox() const;
    // Where the Apply button goes: 70 pixels wide at the tool bar's right end, as high as button
    // 728; empty without a tool bar.
    CRect ApplyPlacement();

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnNewMotif();
    afx_msg void OnOpenFolder();
    afx_msg void OnSave();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnSelectTool();
    afx_msg void OnSelectStitchesTool();
    afx_msg void OnManualStitchTool();
    afx_msg void OnLibrary();
    afx_msg void OnApply();

    // The size and colour controls (moteditsizectl.cpp).
    afx_msg void OnCanvasSize();
    afx_msg void OnColorChange();
    afx_msg void OnKeepProportions();
    afx_msg void OnSizeUnit(UINT id);
    afx_msg void OnWidthBoxLeft();
    afx_msg void OnHeightBoxLeft();
    // Enter in a size box: scales the selection to the boxes' values.
    void ApplySizeBoxes();

    CToolTipCtrl m_toolTips;
    // The colour chooser on the tool bar (owned); null when tool bar 146 holds no second 784.
    CMotEditColorCombo* m_pColorCombo;
    CButton m_applyButton;
    CStatic m_widthLabel;
    CStatic m_heightLabel;
    CEdit m_widthBox;
    CEdit m_heightBox;
    // The motif preview; set by the design frame when it makes the preview (not owned).
    CMotEditPreviewWnd* m_pPreviewWnd;
    int m_bKeepProportions;
    int m_bPercent;

protected:
    void PostNcDestroy() override;
    // Fits a motif of w x h mm into the design window less 10 pixels on every side.
    double fitZoom(double w, double h) const;
    void loadCurrentFolder();
    void showCaption(MotifDoc* doc);
    // The preview's motif values into the main frame's current stitch tool bar.
    void applyToStitchToolBar();

    HBITMAP m_hWidthBitmap;
    HBITMAP m_hHeightBitmap;

    DECLARE_MESSAGE_MAP()
};

// Opens the Motif Editor, or shows and activates the open one; whether the window was visible
// before. No command of the program opens it.
BOOL motifEditorOpen();
// The open editor, null when none.
CMotEditDlg* motifEditorGet();
// 1 while the editor is open (motifToolOpen then shows it instead of the Motif Library).
int motifEditorIsOpen();

// Reads a motif file for the editor: polylines as editor polylines moved 2.5 mm in from the canvas
// edges, palette entries from the colour count to 31 filled with thread colours the palette lacks,
// zoom fitted into the rectangle. Null when the file cannot be read.
MotifDoc* motifDocFromFile(const char* path, const RECT& fit);
// The index of the colour among the 32 nearest to colour (squared RGB distance; a later entry wins
// a tie).
int motifNearestColorRef(const COLORREF* colors, COLORREF color);
// A new list of editor polylines made from the polylines of the list (other elements dropped);
// the list's elements are deleted, then the list. Null for a null list.
class CDudList;
CDudList* motifEditorConvertList(CDudList* list);
