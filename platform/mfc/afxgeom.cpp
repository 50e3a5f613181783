/*
 * Puts rectangles in order and combines them, treating right and bottom as exclusive edges. A
 * result with no area is reported as FALSE with all sides 0.
 */
#include "platform/mfc/afxgeom.h"

void CRect::NormalizeRect()
{
    if (left > right) {
        LONG t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        LONG t = top;
        top = bottom;
        bottom = t;
    }
}

BOOL CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2)
{
    // The sources are copied first, since either may be this rectangle. Rectangles that only touch
    // do not intersect: 0 to 10 and 10 to 20 share nothing.
    CRect a(lpRect1), b(lpRect2);
    if (a.IsRectEmpty() || b.IsRectEmpty() || a.left >= b.right || b.left >= a.right || a.top >= b.bottom ||
        b.top >= a.bottom) {
        SetRectEmpty();
        return FALSE;
    }
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2)
{
    CRect a(lpRect1), b(lpRect2);
    // An empty rectangle adds nothing, so its coordinates must not stretch the result.
    if (a.IsRectEmpty()) {
        if (b.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = b;
        return TRUE;
    }
    if (b.IsRectEmpty()) {
        *this = a;
        return TRUE;
    }
    left = a.left < b.left ? a.left : b.left;
    top = a.top < b.top ? a.top : b.top;
    right = a.right > b.right ? a.right : b.right;
    bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return TRUE;
}
