// Fixtures of the Wine tests of text artwork: a screen device context with a TrueType font selected
// in MM_TEXT (as the font state selects it), and small readers of artwork and native outlines.
#pragma once

#include "artwork/arttree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The file of the font that "Arial" maps to under Wine here.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font of the face with the logical height selected into the screen's device context.
struct ScreenFont {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;

    explicit ScreenFont(LONG height, const char* face = "Arial")
    {
        LOGFONTA lf = {};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        strcpy(lf.lfFaceName, face);
        font = CreateFontIndirectA(&lf);
        dc = GetDC(nullptr);
        SetMapMode(dc, MM_TEXT);
        old = SelectObject(dc, font);
    }
    ~ScreenFont()
    {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
    }
};

inline std::vector<ArtObject*> objectsOf(const ArtGroup* group)
{
    std::vector<ArtObject*> out;
    ArtObject* o = group ? group->first : nullptr;
    for (int32_t i = 0; group && i < group->count && o; ++i, o = artObjectNext(o))
        out.push_back(o);
    return out;
}

inline std::vector<ArtContour*> contoursIn(const ArtObject* object)
{
    std::vector<ArtContour*> out;
    ArtContour* c = object->first;
    for (int32_t i = 0; i < object->count && c; ++i, c = artContourNext(c))
        out.push_back(c);
    return out;
}

inline std::vector<ArtStroke*> strokesIn(const ArtContour* contour)
{
    std::vector<ArtStroke*> out;
    ArtStroke* s = contour->first;
    for (int32_t i = 0; i < contour->count && s; ++i, s = artStrokeNext(s))
        out.push_back(s);
    return out;
}

// The first control point of the object's first stroke.
inline PointF firstPointOf(const ArtObject* object)
{
    return static_cast<const PointF*>(object->first->first->points->points)[0];
}
