// Helpers of the element tests: archives in memory and hand-made byte fixtures.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "elements/plygon.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/tests/archive_fixture.h"

// A new knot array (array new) of the points.
inline CPointD* knots(std::initializer_list<CPointD> pts)
{
    CPointD* k = new CPointD[pts.size()];
    int i = 0;
    for (const CPointD& p : pts)
        k[i++] = p;
    return k;
}

// The square of the given side with its lower-left corner at (x0, y0), counter-clockwise.
inline CPlygon* square(double x0 = 0, double y0 = 0, double size = 10)
{
    return new CPlygon(knots({CPointD(x0, y0), CPointD(x0 + size, y0), CPointD(x0 + size, y0 + size),
                              CPointD(x0, y0 + size)}),
                       4);
}

struct ByteWriter {
    Bytes b;
    ByteWriter& byte(int v)
    {
        b.push_back((BYTE)v);
        return *this;
    }
    ByteWriter& word(unsigned v) { return byte(v & 0xFF).byte(v >> 8); }
    ByteWriter& dword(unsigned v) { return word(v & 0xFFFF).word(v >> 16); }
    ByteWriter& dbl(double d)
    {
        BYTE raw[8];
        std::memcpy(raw, &d, 8);
        b.insert(b.end(), raw, raw + 8);
        return *this;
    }
    ByteWriter& newClass(const char* name, unsigned schema = 1)
    {
        word(0xFFFF).word(schema).word((unsigned)std::strlen(name));
        b.insert(b.end(), name, name + std::strlen(name));
        return *this;
    }
    // The element fields in stored order: pen style, box, flags, kind, layer, attached list, colour.
    ByteWriter& elementFields(unsigned flags = 4, unsigned kind = 0, unsigned color = 0, unsigned layer = 1)
    {
        return dword(0).word(0).word(flags).word(kind).dword(layer).word(0).dword(color);
    }
};
