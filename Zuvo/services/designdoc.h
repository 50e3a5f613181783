// What the output and machine tools need of an open design (printing, the report, mail, the
// outline exports and the vector import, the machine output): the document's design data record
// and thread colours, its name, its lists and layers, its file, and the few edits the vector import
// makes. The application's document implements it beside the stitch objects' document
// (stitches/stitchhost.h), which gives the lists, the colour count and the thread colours.
#pragma once

#include "files/designdata.h"
#include "platform/mfc/afxwin.h"
#include "stitches/stitchhost.h"

class CElement;

// The design's layers: word i of the layer words belongs to layer i.
enum : WORD {
    kLayerVisible = 0x0002,
    kLayerCurrent = 0x0004,
};
constexpr int kLayerCount = 100;

class CDesignDoc : public CStitchDoc
{
public:
    virtual DesignData* GetDesignData() const = 0;
    // The thread colours of the design data record (kDsgThreadColorCount of them).
    virtual ThreadColor* GetColorTable() = 0;
    // The design name (at most 255 characters) into a buffer of at least 256 bytes.
    virtual void GetDesignFileName(char* buffer) = 0;
    // Writes the design file (toAutoSave 1: the auto-save copy standing for it). 0, or -1.
    virtual int WriteDesignFile(const char* path, int toAutoSave) = 0;
    // A new list of the selected stitch objects among those shown (the caller deletes the list,
    // not its objects); null when there is none.
    virtual CDudList* GetSelectedStitchList() = 0;
    // The kLayerCount layer words and the current layer.
    virtual WORD* GetLayerWords() const = 0;
    virtual int GetCurrentLayer() const = 0;
    // Clears the selection of outlines and stitch objects.
    virtual bool DeselectAll() = 0;
    // Marks the design changed and pushes an undo step of the kind holding what the flags name
    // (Zuvo/services/undoring.h).
    virtual int PushUndo(unsigned kind, unsigned flags) = 0;
    // Adds an outline to the element list.
    virtual POSITION AddElement(CElement* element) = 0;
};

// The design document a class-library document is, or null.
inline CDesignDoc* designDocOf(CDocument* document)
{
    return dynamic_cast<CDesignDoc*>(document);
}
