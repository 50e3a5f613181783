// Tests set the current motif as the Motif Library's Apply does: through a motif document.
#pragma once

#include "editors/motif/motifdoc.h"
#include "ornaments/motifcurrent.h"

// Clones of the elements (the caller's) become the current motif; a null or empty list changes
// nothing, as Apply does.
inline int motifSetCurrentFromList(CDudList* elements)
{
    MotifDoc doc;
    doc.m_pElements = elements;
    const int applied = motifSetCurrent(&doc);
    doc.m_pElements = nullptr;
    return applied;
}
