/*
 * Works out how artwork is moved and scaled into a design frame. vecplaceDecide centres it and
 * either scales it to fit or reports whether it fits unscaled; for oversize artwork the caller can
 * shrink it or ask for a larger frame. Heights are top minus bottom, so y points up.
 */
#include "output/core/vecplace.h"

namespace
{

double widthOf(const VecRect& r)
{
    return r.right - r.left;
}
double heightOf(const VecRect& r)
{
    return r.top - r.bottom;
}

} // namespace

void vecplaceFactors(const VecRect& frame, const VecRect& art, double* rx, double* ry)
{
    const double aw = widthOf(art), ah = heightOf(art);
    const bool hasWidth = aw > 0, hasHeight = ah > 0;
    *rx = hasWidth ? widthOf(frame) / aw : 1.0;
    *ry = hasHeight ? heightOf(frame) / ah : 1.0;
    // A flat side has no factor of its own and borrows the other's; a single point keeps 1.
    if (!hasWidth && hasHeight)
        *rx = *ry;
    else if (hasWidth && !hasHeight)
        *ry = *rx;
}

VecPlaceStep vecplaceDecide(const VecRect& frame, const VecRect& art, int fit, int keepProportions,
                            VecPlacement* out)
{
    out->centreX = (frame.left + frame.right) / 2;
    out->centreY = (frame.bottom + frame.top) / 2;
    out->offsetX = out->centreX - (art.left + art.right) / 2;
    out->offsetY = out->centreY - (art.bottom + art.top) / 2;
    double rx, ry;
    vecplaceFactors(frame, art, &rx, &ry);
    if (fit) {
        const double m = rx < ry ? rx : ry;
        out->scaleX = keepProportions ? m : rx;
        out->scaleY = keepProportions ? m : ry;
        return kVecPlaceTransform;
    }
    out->scaleX = out->scaleY = 1;
    if (widthOf(art) <= widthOf(frame) && heightOf(art) <= heightOf(frame))
        return kVecPlaceFits;
    return kVecPlaceOversize;
}

void vecplaceShrink(const VecRect& frame, const VecRect& art, VecPlacement* out)
{
    double rx, ry;
    vecplaceFactors(frame, art, &rx, &ry);
    // Sets only the scales; centre and offset stay as vecplaceDecide left them.
    out->scaleX = out->scaleY = rx < ry ? rx : ry;
}

bool vecplaceEnlargedSize(const VecRect& frame, const VecRect& art, double maxSide, double* width,
                          double* height)
{
    const double aw = widthOf(art), ah = heightOf(art);
    *width = aw >= widthOf(frame) ? aw + 5 : widthOf(frame);
    *height = ah >= heightOf(frame) ? ah + 5 : heightOf(frame);
    bool holds = true;
    if (*width > maxSide) {
        *width = maxSide;
        // Artwork of 4998 mm wants 5003, is cut to 5000 and still holds.
        holds = holds && aw <= maxSide;
    }
    if (*height > maxSide) {
        *height = maxSide;
        holds = holds && ah <= maxSide;
    }
    return holds;
}
