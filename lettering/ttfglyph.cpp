#include "lettering/ttfglyph.h"

#include <cmath>

#include "artwork/win32/textshapes.h"
#include "elements/dudgl.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/records/node.h"
#include "engine/records/transform.h"
#include "lettering/characters.h"
#include "lettering/glyphchars.h"

namespace
{
void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

void freeNodes(ItemList* nodes)
{
    if (nodes != nullptr)
        nodeListFree(nodes, freeNodeItem);
}

// Bounding rectangle of the nodes' outlines; false when there is none.
bool nodesBox(ItemList* nodes, EngRect* box)
{
    return nodeListBounds(nodes, nullptr, box) != 0 && box->right >= box->left && box->bottom >= box->top;
}
} // namespace

ItemList* ttfGlyphNodes(HWND window, int code, int strokes, int option)
{
    const char text[2] = {static_cast<char>(code), '\0'};
    ItemList* nodes = textToShapes(window, nullptr, text, strokes, 1, option);
    if (nodes == nullptr)
        return nullptr;
    EngRect box;
    if (nodeListCountLive(nodes) == 0 || !nodesBox(nodes, &box)) {
        freeNodes(nodes);
        return nullptr;
    }
    // Glyph outlines come with y growing downward; turned about their middle they stand upright.
    const float middle = (static_cast<float>(box.top) + static_cast<float>(box.bottom)) / 2.0f;
    const int live = nodeListCountLive(nodes);
    for (int i = 0; i < live; i++)
        nodeMirror(nodeListNthLive(nodes, i), 0.0f, middle, 1.0f);
    return nodes;
}

CStdChar* ttfGlyphToStdChar(HWND window, int code, int strokes, int option)
{
    ItemList* nodes = ttfGlyphNodes(window, code, strokes, option);
    CStdChar* glyph = strokeNodesToStdChar(nodes, code, strokes);
    freeNodes(nodes);
    return glyph;
}

CEleChar* ttfCharToEleChar(HWND window, const GLYPHMETRICS* metrics, int code, float xScale, double yScale,
                           int strokes, int option)
{
    // Without a black box there is no scale from device units to the glyph's.
    if (metrics == nullptr || metrics->gmBlackBoxY == 0)
        return nullptr;
    CStdChar* glyph = ttfGlyphToStdChar(window, code, strokes, option);
    if (glyph == nullptr)
        return nullptr;
    CRectD* box = glyph->ComputeBoundingBox();
    if (box == nullptr) {
        delete glyph;
        return nullptr;
    }
    const double left = box->left;
    const double top = box->top;
    const double k = yScale * box->Height() / metrics->gmBlackBoxY;
    // Centred on x = 0, the top gmptGlyphOrigin.y device units above the baseline.
    CDudGl gl;
    gl.TranslateXY(0.0, metrics->gmptGlyphOrigin.y * k);
    gl.Scale(xScale, yScale);
    gl.TranslateXY(-(left + box->Width() / 2.0), -top);
    glyph->ApplyGl(&gl, nullptr);
    return stdCharToEleChar(glyph);
}

int ttfRefitAsStrokes(HWND window, CEleChar* ch, int option)
{
    CStdChar* glyph = ch != nullptr ? ch->GetStdChar() : nullptr;
    if (glyph == nullptr)
        return 0;
    // The box the character had: its frame stays when the caller has emptied the strokes.
    CRectD* saved =
        glyph->GetOutline() != nullptr ? glyph->GetOutline()->GetBoundingBox() : glyph->GetBoundingBox();
    if (saved == nullptr)
        return 0;
    const CRectD before(*saved);
    CStdChar* fresh = ttfGlyphToStdChar(window, glyph->m_nCharCode, 1, option);
    if (fresh == nullptr)
        return 0;
    // The glyph keeps its placement and takes the new strokes; its old ones go.
    if (glyph->GetMemberList() != nullptr)
        glyph->GetMemberList()->DeleteAll();
    glyph->RemoveAllMembers();
    if (CDudList* strokes = fresh->GetMemberList())
        for (POSITION pos = strokes->GetHeadPosition(); pos != nullptr;)
            glyph->AddMember(static_cast<CElement*>(strokes->GetNext(pos)));
    fresh->RemoveAllMembers();
    delete fresh;

    CRectD* box = glyph->ComputeBoundingBox();
    if (box == nullptr)
        return 0;
    // An axis without extent on either side keeps its scale.
    const double sx = std::fabs(box->Width()) > 0.0005 && std::fabs(before.Width()) > 0.0005
                          ? before.Width() / box->Width()
                          : 1.0;
    const double sy = std::fabs(box->Height()) > 0.0005 && std::fabs(before.Height()) > 0.0005
                          ? before.Height() / box->Height()
                          : 1.0;
    CDudGl scale;
    scale.Scale(sx, sy);
    glyph->ApplyGl(&scale, nullptr);
    box = glyph->ComputeBoundingBox();
    if (box != nullptr &&
        (std::fabs(box->left - before.left) > 0.005 || std::fabs(box->bottom - before.bottom) > 0.005))
        glyph->Move(CPointD(before.left - box->left, before.bottom - box->bottom), nullptr);
    glyph->ComputeBoundingBox();
    glyph->BuildBoxOutline();
    ch->RebuildOutline();
    ch->UpdateEntryExit();
    return 1;
}

int ttfProbeMetrics(HWND window, float ratio, float height, float* xScale, float* yScale, float* lineHeight,
                    float* blankWidth)
{
    // The outputs hold the defaults until the letters have been measured.
    float scratch[2];
    if (xScale == nullptr)
        xScale = &scratch[0];
    if (yScale == nullptr)
        yScale = &scratch[1];
    *xScale = 1.0f;
    *yScale = 1.0f;
    if (lineHeight != nullptr)
        *lineHeight = height;
    if (blankWidth != nullptr)
        *blankWidth = height * ratio * 0.5f;
    // The box of a letter's outline nodes; false when it has none.
    auto letterBox = [window](char letter, EngRect* box) {
        ItemList* nodes = ttfGlyphNodes(window, static_cast<unsigned char>(letter), 0, 0);
        if (nodes == nullptr)
            return false;
        const bool found = nodesBox(nodes, box);
        freeNodes(nodes);
        return found;
    };
    EngRect a, g, o;
    if (!letterBox('A', &a))
        return 0;
    // An "A" under one unit gives no usable scale.
    const double capital = std::abs(static_cast<double>(a.bottom) - a.top);
    if (capital < 1.0)
        return 0;
    const double s = height / capital;
    *yScale = static_cast<float>(s);
    *xScale = static_cast<float>(ratio * s);
    if (lineHeight != nullptr) {
        if (!letterBox('g', &g))
            return 0;
        // In the outlines' downward y: from the top of "A" to the bottom of the descender of "g".
        *lineHeight = static_cast<float>(s * (static_cast<double>(g.bottom) - a.top));
    }
    if (blankWidth != nullptr) {
        if (!letterBox('O', &o))
            return 0;
        *blankWidth = static_cast<float>(ratio * std::abs(static_cast<double>(o.right) - o.left) * 0.5 * s);
    }
    return 1;
}
