// CFillPattern: a fill pattern, the value a pattern-fill stitch object carries. A rectangular tile
// (width by height, millimetres) crossed by horizontal needle lines a fixed spacing apart; on each
// line the needles mark where the stitch generator puts a needle when it repeats the tile over an
// area. The needle lines are the engine's PatternRecord (engine/records/pattern.h: pitch and width
// in tenths of a millimetre, one row Path per line whose first and last points are the line's ends
// at x = 0 and x = width and whose points between are the needles). The tile may also carry design
// elements for display.
//
// Ownership: the needle record (patternFree), the element list with its elements and the preview
// image are the pattern's. The image is only held: the pattern library sets it and installs the
// function that releases it (fillPatternSetImageRelease); without one nothing is released.
//
// The stored form (Serialize) does not hold the row count: it is round(height / spacing). Loading
// refuses, with the archive's exception, a row count outside 1..32767 (or not a number) and a row
// whose point count is negative or larger than the bytes left can hold.
#pragma once

#include "elements/dudlist.h"
#include "engine/records/pattern.h"
#include "platform/mfc/afx.h"

class CFillPattern : public CObject
{
    DECLARE_SERIAL(CFillPattern)
public:
    CFillPattern();
    ~CFillPattern() override;

    void Serialize(CArchive& ar) override;
    // -1 for null, 1 when the patterns differ (sizes by 0.001 or more, element classes or boxes,
    // point counts of the rows), 0 when equal.
    int Compare(const CFillPattern* other) const;
    // A deep copy without the preview image; null when it cannot be made.
    CFillPattern* Clone() const;

    PatternRecord* GetNeedleLines() const { return m_pLines; }
    // Installs a record (taken over; the old one is freed).
    void SetNeedleLines(PatternRecord* lines);
    // Hands the needle record to the caller; the pattern has none afterwards.
    PatternRecord* TakeNeedleLines();
    CDudList* GetElements() const { return m_pElements; }
    void SetElements(CDudList* list);
    // Hands the element list to the caller; the pattern has none afterwards.
    CDudList* TakeElements();
    const char* GetName() const { return m_szName; }
    void SetName(const char* name);
    void SetImage(HANDLE image, int entryKind);
    HANDLE GetImage() const { return m_hImage; }
    int GetEntryKind() const { return m_nEntryKind; }

    double m_dSpacing; // between needle lines, mm
    double m_dWidth;   // tile width, mm
    double m_dHeight;  // tile height, mm
    WORD m_wTag;       // format tag, written to the archive
    int m_nVersion;    // format version, written to the archive

private:
    PatternRecord* m_pLines;
    CDudList* m_pElements;
    HANDLE m_hImage;
    char m_szName[260];
    int m_nEntryKind; // the library's: 1 a pattern file, 10 a folder entry
};

// How the program releases a pattern's preview image (an icon for entry kind 10, else a bitmap).
typedef void (*FillPatternImageRelease)(HANDLE image, int entryKind);
void fillPatternSetImageRelease(FillPatternImageRelease release);
