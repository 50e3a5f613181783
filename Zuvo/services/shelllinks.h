// What the parts of the application below its frames and application object (the document, the
// design view and its commands, the bars and dialogs) ask of them: of the main frame, of the
// colour bar it holds, of the view's child frame and of the application object. The shell's
// classes implement these beside their class library bases. The view asks the main frame only
// when its run-time class is "CMainFrame" (or "CChildFrame" for its parent frame,
// CZuvoView::GetMainFrameLink); the others ask the program's main window (mainFrameLink). With
// other frames and application objects the calls do nothing.
#pragma once

#include "elements/pointd.h"
#include "platform/mfc/afxwin.h"

class CControlBar;
class CDefStiPara;
class CElement;
class CTBStitch;
class CZuvoDoc;
class CZuvoView;
struct ThreadColor;

class CMainFrameLink
{
public:
    virtual ~CMainFrameLink() = default;
    // The first tool box, the sender of message 1236 for the view's tools; null when none.
    virtual CWnd* GetFirstToolBox() = 0;
    virtual CWnd* GetColorBar() = 0;
    // Redraws the colour bar's swatch buttons.
    virtual void RefreshColorBar() = 0;
    // Enables the main tool box's zoom box (its percentage comes through CZoomDisplay).
    virtual void EnableZoomBox() = 0;
    // Shows a lettering object's style in the lettering bar, or clears it (null).
    virtual void UpdateLetteringBar(CElement* element) = 0;
    // The pointer position and its offset from the design start point (ruler millimetres) in the
    // status bar.
    virtual void ShowPointerPosition(CPointD position, CPointD offset) = 0;
    // The measure pane: kind 0 a displacement, 1 a size, 2 an angle; null clears it.
    virtual void SetStatusMeasure(const CPointD* point, int kind) = 0;
    // Binds the overview window to the active view and renders it again.
    virtual void RefreshOverview() = 0;
    // The status bar's prompt pane by string id or text, and its progress display (1 when the
    // user pressed Escape meanwhile).
    virtual void SetStatusTextId(UINT stringId) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual int SetStatusProgress(double fraction) = 0;
    // The third tool box, which holds the create-stitches button (ID_TOOL_CREATE_STITCHES); null when none.
    virtual CWnd* GetThirdToolBox() = 0;
    // How the zoom was last chosen: 0 a typed percentage, 1 actual size, 2 the preset factor.
    virtual void SetZoomChoice(int choice) = 0;
    // The current layer in the status bar.
    virtual void SetStatusPercent(int layer) { (void)layer; }

    // The current stitch parameter tool bar; null when none is shown.
    virtual CTBStitch* GetStitchToolBar() { return NULL; }
    // The stitch option bar, whose buttons carry the stitch flag, the tie-off mode and the
    // per-type options the stitch bars read back; null when none is shown.
    virtual CWnd* GetStitchOptionBar() { return NULL; }

    // The active child frame's document and design view; null without one.
    virtual CZuvoDoc* GetActiveZuvoDoc() = 0;
    virtual CZuvoView* GetActiveZuvoView() = 0;
    // The selection of a design document in the first status pane: with exactly one selected
    // stitch object "Order: <sewing position>, "<type name>", Stitches: <needle points>, Color:
    // <colour + 1>", otherwise "<n> objects selected, <m> stitches selected". Anything but a
    // design document does nothing.
    virtual void FormatSelectionStatus(CDocument* document) = 0;
    // The main tool box's parameter-set box selects the set the document's file stores (when the
    // box exists).
    virtual void SelectOnFileSet(CZuvoDoc* document) = 0;
    // The parameter-set box filled again from the settings folder (when it exists).
    virtual void FillParamSetBox() = 0;
    // The default stitch parameters the stitch bars show, and those values shown in the current
    // stitch bar.
    virtual CDefStiPara* GetDefaults() = 0;
    virtual void LoadStitchToolBarValues() = 0;
    // Docks a bar at the top of the frame to the right of another (the option bar: GetOptionBar,
    // null when there is none).
    virtual void DockBarAfter(CControlBar* afterBar, CControlBar* bar, UINT dockBarId) = 0;
    virtual CControlBar* GetOptionBar() = 0;
};

// The colour bar as the document and the view use it: the design's thread colours shown in its
// slots, the current slot and its colour.
class CColorBarLink
{
public:
    virtual ~CColorBarLink() = default;
    // Loads the colours of 1..32 records into the first slots (ignored otherwise); the current
    // colour follows the current slot, and the bar notifies.
    virtual void SetColors(const ThreadColor* records, int count) = 0;
    // Sets the current slot's colour: 0 when it is that colour already, else 1 (the active
    // design's thread colour and the view's colours follow).
    virtual int SetCurrentColor(COLORREF colour) = 0;
    // 0 for null, else the current colour in *out and 1.
    virtual int GetCurrentColor(COLORREF* out) const = 0;
    // The current slot (0 when out of range).
    virtual int GetCurrentSlot() const = 0;
    virtual void SetCurrentIndex(int slot) = 0;
};

class CChildFrameLink
{
public:
    virtual ~CChildFrameLink() = default;
    // The pointer's marks on the horizontal and vertical rulers (device pixels).
    virtual void SetRulerMarks(int x, int y) = 0;
};

// What the document asks of the application object: the protocol by which a document is made
// without the New Design dialog, its background image from a bitmap.
class CAppLink
{
public:
    virtual ~CAppLink() = default;
    // Makes a new document without the New Design dialog and gives it the bitmap as background
    // image (the bitmap is deleted when no document was made). 0.
    virtual int NewDocumentFromBitmap(HBITMAP bitmap) = 0;
    // While the application makes such a document: the document made reports itself then.
    virtual bool IsMakingDocumentWithoutDialog() const = 0;
    virtual void SetNewDocument(CZuvoDoc* document) = 0;
};

// The program's main window as the application's main frame; null when there is none or it is
// another window.
inline CMainFrameLink* mainFrameLink()
{
    return dynamic_cast<CMainFrameLink*>(AfxGetMainWnd());
}

// The main frame's selection status of the document (CMainFrameLink::FormatSelectionStatus);
// nothing without the application's main frame.
inline void FormatSelectionStatus(CDocument* document)
{
    if (CMainFrameLink* main = mainFrameLink())
        main->FormatSelectionStatus(document);
}

// The colour bar, when the window is one.
inline CColorBarLink* colorBarLink(CWnd* bar)
{
    return dynamic_cast<CColorBarLink*>(bar);
}

// The program's application object as the shell's; null when it is another one.
inline CAppLink* appLink()
{
    return dynamic_cast<CAppLink*>(AfxGetApp());
}
