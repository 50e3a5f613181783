// CCmd3EmblemOn puts a copy of the current emblem around the selected stitch objects: scaled
// uniformly until it covers their box (joined with the selected outlines' box), centred on it and
// added as one element in the current colour and layer with one undo step. All of it happens in
// the view constructor; afterwards the command only stays current.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/rectd.h"

class CCmd3EmblemOn : public CCmd3
{
    DECLARE_SERIAL(CCmd3EmblemOn)
public:
    CCmd3EmblemOn();
    explicit CCmd3EmblemOn(CZuvoView* owner);
    ~CCmd3EmblemOn() override;

    // The selection's box into targetBox; false without selected stitch objects or for an empty
    // box (with a beep).
    bool MeasureSelection();
    // A copy of the current emblem into emblem and its stitch extent into emblemExtent; false
    // when there is none or it has no extent.
    bool TakeEmblem();
    // Scales and centres the emblem on the target box and adds it, or beeps and drops it when it
    // would leave the design frame.
    void PlaceEmblem();

    CRectD targetBox;
    CRectD emblemExtent;
    CElement* emblem; // owned until it is added to the document
};
