// CBenchDoc and CBenchFrame: the document and main frame the design benchmark works in without the
// application. The document owns its outline list, its stitch-object list and its guide list (the
// design-area frame first) and gives the design size, start and end points and 32 thread colours;
// the frame gives the factory stitch parameters and the document as the active one, installed
// with stitchSetFrame for the frame's life.
#pragma once

#include "elements/dudlist.h"
#include "stitches/defstipara.h"
#include "stitches/stitchhost.h"

class CBenchDoc : public CStitchDoc
{
public:
    CBenchDoc(double width, double height);
    ~CBenchDoc() override;

    CDudList* GetEleList() const override { return const_cast<CDudList*>(&m_elements); }
    CDudList* GetStiList() const override { return const_cast<CDudList*>(&m_stitches); }
    CDudList* GetAuxList() const override { return const_cast<CDudList*>(&m_aux); }
    void GetDesignSize(float* width, float* height) override;
    void GetStartPoint(float* x, float* y) override;
    void GetEndPoint(float* x, float* y) override;
    int GetColorCount() const override { return 32; }
    COLORREF GetThreadColor(int i) override;
    void SetThreadColor(int i, COLORREF colour) override;

    // Deletes every stitch object (the outlines stay).
    void DeleteStitches();

    double m_width, m_height;
    CPointD m_start, m_end;
    COLORREF m_colors[32];

private:
    CDudList m_elements, m_stitches, m_aux;
};

class CBenchFrame : public CStitchFrame
{
public:
    explicit CBenchFrame(CStitchDoc* doc);
    ~CBenchFrame() override;
    CDefStiPara* GetDefaults() override { return &m_defaults; }
    CStitchDoc* GetActiveDocument() override { return m_pDoc; }

private:
    CDefStiPara m_defaults;
    CStitchDoc* m_pDoc;
};
