// What the stitch objects and the conversions need of the document and the main frame, as two
// small interfaces that the application's document and frame implement. The frame is installed
// with stitchSetFrame (tests install their own); with none installed, no document is active, the
// design height is 100.0 and the factory stitch parameters hold.
#pragma once

#include "platform/mfc/afx.h"

class CDefStiPara;
class CDudList;
class CEleGroup;
class CTBValues;

// The design's background picture as the contour stitch reads it: its size, its resolution in
// pixels per metre and its 8-bit pixels (width bytes a row, top row first, held by the document),
// and its placement: the source rectangle cut from it and the target rectangle it covers in the
// design area (pixels).
struct StitchBackImage {
    int width, height;
    int resX, resY;
    const BYTE* pixels;
    int srcX, srcY, srcW, srcH;
    int dstX, dstY, dstW, dstH;
};

// The design document: its object lists, size, start and end points and thread colours.
class CStitchDoc
{
public:
    virtual ~CStitchDoc() = default;
    virtual CDudList* GetEleList() const = 0;
    virtual CDudList* GetStiList() const = 0;
    // The guide list; its first object is the design-area frame, a rectangle from (0, 0) to
    // (width, height).
    virtual CDudList* GetAuxList() const = 0;
    // Millimetres.
    virtual void GetDesignSize(float* width, float* height) = 0;
    virtual void GetStartPoint(float* x, float* y) = 0;
    virtual void GetEndPoint(float* x, float* y) = 0;
    virtual int GetColorCount() const = 0;
    // The colour value (red in the low byte) of thread colour i.
    virtual COLORREF GetThreadColor(int i) = 0;
    // Stores thread colour i (clamped to 31) with only its colour set.
    virtual void SetThreadColor(int /*i*/, COLORREF /*colour*/) {}
    // The selection group (its members are the selected objects); null when nothing is selected.
    virtual CEleGroup* GetSelection() const { return NULL; }
    // The background picture; false when the design has none.
    virtual bool GetBackImage(StitchBackImage* /*out*/) { return false; }
    // The design's 256-colour palette as 768 bytes of red, green, blue; zeros by default.
    virtual void GetPalette(BYTE* /*rgb768*/) {}
};

// The main frame: the application's default stitch parameters and the active view's document.
class CStitchFrame
{
public:
    virtual ~CStitchFrame() = default;
    virtual CDefStiPara* GetDefaults() = 0;
    // Null when no child frame is active.
    virtual CStitchDoc* GetActiveDocument() = 0;
    // The platform's default beep.
    virtual void Beep() {}
    // The values of the current stitch parameter bar; null when no bar is shown.
    virtual CTBValues* GetStitchBarValues() { return NULL; }
};

// Installs the frame (null uninstalls it); the caller keeps it alive while installed.
void stitchSetFrame(CStitchFrame* frame);
CStitchFrame* stitchGetFrame();
