// What the stitch objects and the conversions need of the document and the main frame, as two
// small interfaces that the application's document and frame implement. The frame is installed
// with stitchSetFrame (tests install their own); with none installed, no document is active, the
// design height is 100.0 and the factory stitch parameters hold.
#pragma once

#include "platform/mfc/afx.h"

class CDefStiPara;
class CDudList;

// The design document: its object lists, size, start and end points and thread colours.
class CStitchDoc
{
public:
    virtual ~CStitchDoc() = default;
    virtual CDudList* GetEleList() = 0;
    virtual CDudList* GetStitchList() = 0;
    // The guide list; its first object is the design-area frame, a rectangle from (0, 0) to
    // (width, height).
    virtual CDudList* GetAuxList() = 0;
    // Millimetres.
    virtual void GetDesignSize(float* width, float* height) = 0;
    virtual void GetStartPoint(float* x, float* y) = 0;
    virtual void GetEndPoint(float* x, float* y) = 0;
    virtual int GetColorCount() = 0;
    // The colour value (red in the low byte) of thread colour i.
    virtual COLORREF GetThreadColor(int i) = 0;
};

// The main frame: the application's default stitch parameters and the active view's document.
class CStitchFrame
{
public:
    virtual ~CStitchFrame() = default;
    virtual CDefStiPara* GetDefaults() = 0;
    // Null when no child frame is active.
    virtual CStitchDoc* GetActiveDocument() = 0;
};

// Installs the frame (null uninstalls it); the caller keeps it alive while installed.
void stitchSetFrame(CStitchFrame* frame);
CStitchFrame* stitchGetFrame();
