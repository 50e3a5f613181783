// CStrike: one stroke of a font glyph. A group whose members are the stroke's outlines: for a
// column (satin) stroke the first and the last member are its two rails, for a fill stroke the
// members are closed outlines. On top of the group it keeps
//   - the stroke guide: a guide line whose source list (the attached list of its element part)
//     names the members where stitching enters (its first parameter, on the first source) and
//     leaves (its second parameter, on the last source);
//   - the guide lines of a column stroke: each holds a path parameter on rail 1 (the first
//     member) and one on rail 2 (the last member), kept sorted by the first.
// Both are owned and may be null. Guide lines follow the rails through moves and transforms
// because they are stored as parameters, not as points.
//
// Rails and guide lines are worked on in design millimetres; the engine's pairing runs on
// single-precision copies, small strokes enlarged so that the pairing sees about 120 units.
#pragma once

#include "elements/elegroup.h"

class CGuideLine;
struct Path;
struct PathNode;

class CStrike : public CEleGroup
{
    DECLARE_SERIAL(CStrike)
public:
    CStrike();
    ~CStrike() override;

    void Serialize(CArchive& ar) override;
    // A copy whose stroke guide refers to the copy's own members; the copies of the guide lines
    // and of the members refer to nothing.
    CElement* Clone(CElement* target) override;

    // A new list (the caller's) of guide lines with two knots each, the points of the rails at
    // their parameters. Computes the strike's own list first when it has none; null when it still
    // has none or the strike has no member.
    CDudList* BuildGuideLines();
    // Rebuilds the guide-line list by pairing the rails: 1 when a list was computed or an earlier
    // one stays, 0 when the default guide lines were made or the strike has no member.
    int ComputeGuideLines();
    // Makes the rails and the guide lines of a column stroke from one outline split at its column
    // ends or from two outlines (engine nodes). An absent or empty guide-line list afterwards
    // means failure.
    void BuildFromOutlines(PathNode* first, PathNode* second);
    // Appends the two rails related from the paths: 1, or -1 (nothing added) for a null path or
    // paths that cannot be related.
    int AddRailsFromPaths(Path* first, Path* second);
    // The stroke guide from the start to the end of the first member.
    void MakeStrokeGuide();
    void SortGuideLines();
    // Two guide lines joining the rails' starts and the rails' ends.
    void MakeDefaultGuideLines();

    CGuideLine* GetStrokeGuide() const { return m_pStrokeGuide; }
    // Installs the guide (owned from then on), deleting the previous one.
    void SetStrokeGuide(CGuideLine* guide);
    CDudList* GetGuideLines() const { return m_pGuideLines; }
    // Installs the list (owned with its guide lines), deleting the previous one with its lines.
    void SetGuideLines(CDudList* lines);

    // The enlargement at which rails whose joint box measures `size` mm are paired: 120 / size
    // held between 4 and 16 below 120 mm, else 1.
    static double PairingScale(double size);

private:
    void deleteGuideLines();
    // A new guide line holding the two rail parameters.
    static CGuideLine* newGuide(double first, double second);

    CGuideLine* m_pStrokeGuide;
    CDudList* m_pGuideLines;
};
