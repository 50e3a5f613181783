// CCmdStiEditChgManualStiType: turns hand-placed stitches (a CStitch_Manual_Normal) into a fill or
// a radial 2-lines stitch object. The engine recognises the shape the needle points cover and gives
// outlines and an object; the command shows the outlines as feedback with the parameter bar of the
// new object's type, and Enter adds outlines and object to the document in one undo step.
//
// Enter needs a conversion made at a click on the manual object (a conversion from the selection
// or from the next/previous stitch command is a preview only). The recognition's status says what
// becomes of the manual object: 0 replaces it in the sewing order; any other status puts the new
// object before it and keeps it, and when the command ends the user is asked whether the manual
// objects kept this way go (one further undo step).
//
// Ownership: the source and the kept sources are the document's; the pending outlines and new
// object are the command's until Enter hands them to the document; the work record is the
// command's.
#pragma once

#include "stitchtool/cmdsti.h"

class CDudList;
class CStitch;
struct DesignRecord;
struct EngObject;
struct ItemList;

class CCmdStiEditChgManualStiType : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiEditChgManualStiType)
public:
    CCmdStiEditChgManualStiType();
    // Stitch mode with view flags 11, then a preview of the first selected manual object.
    explicit CCmdStiEditChgManualStiType(CZuvoView* owner);
    // Asks about the kept manual objects, then drops the preview and the work record.
    ~CCmdStiEditChgManualStiType() override;

    // The work record and its parameters, then a preview of the first selected manual stitch
    // object (beep and prompt 18225 when it cannot be converted). 0 without a record or a selected
    // manual object, else 1.
    int StartFromSelection();
    // The stitch object under the point when it is a manual one (the selection cleared when
    // anything is there); null otherwise.
    CStitch* FindManualStitchAt(CPointD p);
    // A conversion of the manual object at the point (or without one), with the beeps and
    // prompts of a click. 1 when converted (or already converted there), else 0.
    int PickManualStitch(CStitch* stitch, const CPointD* p);
    // Recognises the manual object's shape, at the point when one is given, into pending
    // outlines and a new stitch object shown as feedback. 1 converted, 0 not.
    int ConvertManualStitch(CStitch* stitch, const CPointD* p);
    // The manual object as an engine object (the caller frees it); null when it cannot be made.
    EngObject* ManualToEngineObject(CStitch* stitch);
    // The design elements of the recognised outline nodes; null when none could be made.
    CDudList* OutlinesFromNodes(ItemList* nodes);
    // The stitch object of the recognised object; null when none.
    CStitch* StitchFromResult(EngObject* object);
    // 1 when the pending conversion can be committed, -1 (the status) when it is doubtful, 0 when
    // there is nothing pending.
    int CheckConversion();
    // The parameter bar of the new object's type, filled with its parameters.
    void ShowBarForNewStitch(CStitch* stitch);
    // Hands the pending outlines and new object to the document. 1 committed, 0 not.
    int CommitConversion();
    // The pending outlines take the view's current colour.
    void ApplyColorToOutlines();

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    // 1227: the outlines recoloured; 1230: a preview of the selected stitch object; 1264 from a
    // number field (256, Enter): OnFinish.
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    short OnRButtonDown(UINT flags, int x, int y) override;
    short OnFinish() override;
    short OnStart() override;

    DesignRecord* m_pWork; // engine record of the design's size holding the recognition
    CStitch* m_pSource;    // the manual object converted (the document's)
    CStitch* m_pNew;       // the new stitch object, pending
    CDudList* m_pOutlines; // the new outlines, pending (shown as feedback)
    int m_nStatus;         // -1 without a click point, else the recognition's status
    CDudList* m_pKept;     // manual objects kept beside their new objects (not owning)

private:
    // Drops the pending outlines and new object (and the feedback showing them).
    void dropPending();
};

// The texts of the popup's items (finish, the display options) from the resource library.
void SetManualTypeMenuTexts(HMENU menu);
