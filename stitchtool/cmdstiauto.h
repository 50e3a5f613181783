// CCmdStiAuto: the base of the commands that turn the selected outlines into one new stitch
// object automatically. The view's launcher makes the command of the stitch type the stitch tool
// bar shows. The command checks that the selection suits its stitch family, places an entry and
// an exit point as markers (shown with the document's guides), moves them alternately at each
// click inside the design frame, and on Enter runs its type's create step (CCmd3::OnStart) and,
// after a success, hands the view over to manual stitch entry.
//
// The intermediate bases differ only in their selection rule:
//  - CCmdStiAuto_Fill: closed outlines forming one region (an outer outline with separate holes);
//  - CCmdStiAuto_Line: exactly one object, open or closed, or an emblem (stitched piece by piece);
//  - CCmdStiAuto_Special: one closed outline, or closed outlines forming one region.
//
// Steps: 0 inert (no usable selection), 10 the next click places the entry point, 11 the exit
// point.
//
// The source is the command's own selection group over a copy of the document selection's
// members (the document rebuilds and deletes its own group under a running command), or one
// element. The parameter bar is known by its group and type: every read takes the main frame's
// current stitch bar and uses it only while it still shows them.
//
// Ownership: the command owns its selection group (not its members) and its two markers, which
// stand on the document's guide list while the command lives; the source element, the view and
// the bars are referenced only.
#pragma once

#include "elements/elepoint.h"
#include "stitches/stitchsources.h"
#include "stitchtool/cmdsti.h"

class CMenu;

class CTBValues;
class CTBStitch;
class CSelectedGroup;
class CZuvoDoc;

class CCmdStiAuto : public CCmdSti, public CStitchSources
{
    DECLARE_SERIAL(CCmdStiAuto)
public:
    // A command made by its class name: no view, no bar.
    CCmdStiAuto();
    // A command without a view that hands the given value block to a stitch object's TakeSources.
    explicit CCmdStiAuto(CTBValues* values);
    // The launchers' constructor: stitch mode, the bar's group and type, and the selected objects
    // of other layers than the current one deselected.
    CCmdStiAuto(CZuvoView* owner, CTBStitch* bar);
    // Takes the markers off the guide list (its first three entries stay) and deletes the
    // command's selection group.
    ~CCmdStiAuto() override;

    // Takes the document selection as source and decides whether the command can work on it.
    virtual bool CheckSelection();
    // The one selected object; null, with a beep and prompt IDS_PROMPT_NOTHING_SELECTED without a selected
    // object or IDS_PROMPT_ONE_OBJECT for several.
    CElement* SingleSelectedObject();
    // The default entry point (where the design's stitching ends) and exit point (the source's
    // last point), shown as markers.
    virtual void InitEntryExitPoints();
    // A new, empty stitch object of the command's own type (the line types); null here.
    virtual CStitch* NewStitchObject() { return NULL; }

    // The value block of the bar the command was launched with while the main frame still shows
    // that bar's group and type; null otherwise. A command without a view answers the block it was
    // given.
    CTBValues* GetParamBar() override;

    // Clicks alternate between the entry and the exit point; a click outside the design frame
    // beeps (IDS_PROMPT_OUTSIDE_FRAME) and moves nothing.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // A double click does nothing.
    short OnLButtonDblClk(UINT, int, int) override { return 1; }
    // The command's popup (menu 2320, its second popup): finish, cancel and the display options.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Enter: the create step; after a success the new object becomes the selection and manual
    // stitch entry replaces this command. 0 before the markers are placed, else 1.
    short OnFinish() override;

    // The entry and exit markers on the first and last piece of the emblem source.
    void InitEntryExitFromLettering();

    // The current motif's elements with their colours mapped to the view's thread colours, joined
    // into one polyline when `joined`; null when there is no current motif.
    static CDudList* GetCurrentMotifForView(CZuvoView* view, bool joined);
    // The motif taken afresh when there is a current one (the held one stays otherwise); false
    // when the command holds none after all.
    bool ReloadMotif(CDudList*& motif, bool joined);
    // Without a current motif: the command loses its source, so that the launcher discards it,
    // with a beep, the prompt "Can't find a motif file" and the Motif Library opened.
    void RefuseWithoutMotif();
    // The container of one stitch object of this command's type per piece of the emblem source.
    CStitch* GenerateLetteringLine();

    // The generation sequence of every automatic type: the stitch object takes this command's
    // sources, entry and exit points and bar values, is generated, checked against the design's
    // stitch limit, and added to the document with its colour, layer and links as one undo step.
    // 1 when added; -1 (the object deleted, the document as it was) otherwise. `generated` says
    // that the object was made already (the emblem container) and needs no generation.
    int CreateStitchObject(CStitch* stitch, bool generated = false);
    // Whether the source is still in the document (else a beep and IDS_PROMPT_CLOSED_ONLY) and the main frame
    // still shows the bar the command was launched with (else a beep and 18224).
    bool ReadyToCreate();

    static void SetPopupMenuTexts(CMenu* menu);

protected:
    // The document selection as the command's own group (null without a selection).
    CSelectedGroup* takeSelection();
    // Beep with a question mark and a prompt (0: none).
    void refuse(UINT prompt);
    // Every member of the source (the source itself when it is no group) still in the document's
    // element list.
    bool sourceInDocument();
    CZuvoDoc* document() const;
    void showMarkers();

    int m_nBarGroup;                 // the group id of the bar launched with (0: none)
    int m_nBarType;                  // its type id
    CTBValues* m_pValues;            // the value block of a command without a view; not owned
    CSelectedGroup* m_pOwnSelection; // owned; members not owned
    bool m_bMarkersShown;
};

class CCmdStiAuto_Fill : public CCmdStiAuto
{
    DECLARE_SERIAL(CCmdStiAuto_Fill)
public:
    CCmdStiAuto_Fill() {}
    CCmdStiAuto_Fill(CZuvoView* owner, CTBStitch* bar);
    bool CheckSelection() override;
};

class CCmdStiAuto_Line : public CCmdStiAuto
{
    DECLARE_SERIAL(CCmdStiAuto_Line)
public:
    CCmdStiAuto_Line() : m_bEmblem(0) {}
    CCmdStiAuto_Line(CZuvoView* owner, CTBStitch* bar);
    bool CheckSelection() override;

    BYTE m_bEmblem; // the source is an emblem
};

class CCmdStiAuto_Special : public CCmdStiAuto
{
    DECLARE_SERIAL(CCmdStiAuto_Special)
public:
    CCmdStiAuto_Special() {}
    // Only the base constructor: the concrete type runs the check and places the markers.
    CCmdStiAuto_Special(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto(owner, bar) {}
    bool CheckSelection() override;
};
