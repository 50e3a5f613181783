// Fixtures of the Wine tests of text artwork: a screen device context with a TrueType font selected
// in MM_TEXT (as the font state selects it), and small readers of artwork and native outlines.
#pragma once

#include "artwork/tests/artfixture.h"
#include "artwork/win32/fontstate.h"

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
    return childrenOf(group, artObjectNext);
}

inline std::vector<ArtContour*> contoursOf(const ArtObject* object)
{
    return childrenOf(object, artContourNext);
}

// The lettering font state as lettering fills it: the face and height given (the face empty and
// the height 0 unless set), normal weight, the default character set; then normalised.
class LetteringFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LOGFONTA* lf = fontStateGetLogFont();
        memset(lf, 0, sizeof(*lf));
        lf->lfWeight = FW_NORMAL;
        lf->lfCharSet = DEFAULT_CHARSET;
        *fontStateGetHeight() = 0;
    }
};

// The first control point of the object's first stroke.
inline PointF firstPointOf(const ArtObject* object)
{
    return static_cast<const PointF*>(object->first->first->points->points)[0];
}
