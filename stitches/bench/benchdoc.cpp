/*
 * Holds the benchmark's document in memory and installs its frame as the stitch frame while the
 * frame object lives. Colour reads outside 0 to 31 give 0, while writes there land on the nearest
 * end entry.
 */
#include "stitches/bench/benchdoc.h"

#include "elements/rectd.h"

CBenchDoc::CBenchDoc(double width, double height)
    : m_width(width), m_height(height), m_start(0, 0), m_end(width, height)
{
    for (int i = 0; i < 32; i++)
        m_colors[i] = 0;
    m_aux.AddTail(new CRectD(0, 0, width, height));
}

CBenchDoc::~CBenchDoc()
{
    // Stitch objects refer to the outlines, so they are deleted before the outlines they were made
    // from.
    m_stitches.DeleteAll();
    m_elements.DeleteAll();
    m_aux.DeleteAll();
}

void CBenchDoc::GetDesignSize(float* width, float* height)
{
    *width = (float)m_width;
    *height = (float)m_height;
}

void CBenchDoc::GetStartPoint(float* x, float* y)
{
    *x = (float)m_start.x;
    *y = (float)m_start.y;
}

void CBenchDoc::GetEndPoint(float* x, float* y)
{
    *x = (float)m_end.x;
    *y = (float)m_end.y;
}

COLORREF CBenchDoc::GetThreadColor(int i)
{
    return i >= 0 && i < 32 ? m_colors[i] : 0;
}

void CBenchDoc::SetThreadColor(int i, COLORREF colour)
{
    m_colors[i < 0 ? 0 : i > 31 ? 31 : i] = colour;
}

void CBenchDoc::DeleteStitches()
{
    m_stitches.DeleteAll();
}

CBenchFrame::CBenchFrame(CStitchDoc* doc) : m_pDoc(doc)
{
    stitchSetFrame(this);
}

CBenchFrame::~CBenchFrame()
{
    stitchSetFrame(NULL);
}
