// CCompound: one open outline made of a chain of pieces laid end to end (point
// lists, curves and arcs, each ending where the next begins); CClsCompound: the
// closed outline, whose last piece ends where the first begins. Both are groups:
// the member list holds the pieces in path order and owns them.
//
// Parameters: piece i covers [Si, Si + Ri] of the compound parameter, Si being the
// sum of the ranges of the pieces before it and Ri its own; a parameter on a joint
// belongs to the earlier piece. Knots: all knots of the first piece, then for each
// further piece its knots without the first (a joint is counted once); a closed
// compound does not count its final knot, which repeats knot 0.
//
// The editing and splitting operations answer new elements and leave the compound
// as it is, except SetKnot, SetLastKnot and the transforms, which edit its pieces.
#pragma once

#include "elements/elegroup.h"

class CIntersect;

class CCompound : public CEleGroup
{
    DECLARE_SERIAL(CCompound)
public:
    CCompound();
    // Takes the list over as the pieces.
    explicit CCompound(CDudList* pieces);

    void Serialize(CArchive& ar) override;
    CPointD ProjectPoint(CPointD p, double tolerance, double* param) override;
    CPointD PointAtParam(double t) override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL PickParam(CPointD p, double tolerance, double* param) override;
    BOOL GetRangeBox(double t, double len, CRectD* box) override;
    CElement* Clone(CElement* target) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    double GetParamRange() override;
    CPointD GetEndDirection(CPointD* dir) override;
    CPointD* GetKnots(int* count) override;
    BOOL SetKnot(int k, CPointD p) override;
    BOOL SetLastKnot(CPointD p) override;
    CElement* ToClosed() override;
    CElement* MakeOpen() override;
    void Reverse() override;
    CElement* WithoutKnot(int k) override;
    CElement* WithKnotInserted(double t) override;
    CElement* Resample(int m) override;
    CPointD NearestPoint(CPointD p, double* param, double* dist) override;

    // Splits as SplitAtParam, this compound being the copy of source with its curves
    // flattened: pieces taken whole come back as the source's curves.
    virtual BOOL SplitAtKeepingCurves(double t, CElement** first, CElement** second, CCompound* source);
    // The piece holding compound knot k with k's index in it; at a joint also the
    // next piece (index 0). False when k is beyond the last knot.
    virtual bool LocateKnot(int k, int* index, CElement** piece, int* index2, CElement** next);

    // The piece holding parameter t, with t and the length left of [t, t + len] in it.
    CElement* LocatePiece(double t, double len, double* localT, double* localLen);
    // The piece holding the end of [t, t + len] when another than the start's, with
    // the range's stretch in it; null otherwise.
    CElement* FindPieceRange(double t, double len, double* localStart, double* localEnd);
    // A new list of the compound's own pieces strictly between the range's start and
    // end pieces (the caller deletes the list, not the pieces); null when none.
    CDudList* GetInnerPieces(double t, double len);
    static double GetAbsParamRange(CElement* piece);
    CElement* FindKnotPiece(int k, int* localIndex);
    // The piece holding t (t made local); when t lies on a joint also the next piece
    // with local parameter 0. False beyond the range.
    bool LocateParamAtJoint(double t, double* localT, CElement** piece, double* localT2, CElement** next);
    // A copy in which every curve piece is its polyline; null when there is none.
    CCompound* FlattenCurves();
    // A new CIntersect of every piece's crossings with the other element, the
    // parameters on this side counted along the compound; null when none.
    CIntersect* IntersectPieces(CElement* other);
    CCompound* MakeClosedCopy();
    // Moves the other compound's pieces, in their order, to the head or the tail of
    // this one's; the other is left empty.
    void MovePiecesFrom(CCompound* other, bool atHead);

protected:
    // Step of the split walk: the pieces before t cloned into first, the rest into
    // second; source's curves replace whole pieces when given.
    void splitInto(double t, CElement** first, CElement** second, CCompound* source);
    // The compound's knots in order (the closing repeat included) and their number.
    CPointD* collectKnots(int* count);
    // The polyline through the pieces' point-list forms; without the final point
    // when dropLast.
    CPointD* collectPoints(bool dropLast, int* count);
};

class CClsCompound : public CCompound
{
    DECLARE_SERIAL(CClsCompound)
public:
    CClsCompound();
    explicit CClsCompound(CDudList* pieces);

    CElement* Clone(CElement* target) override;
    BOOL SplitAtParam(double t, CElement** first, CElement** second) override;
    CPointD* GetKnots(int* count) override;
    BOOL SetKnot(int k, CPointD p) override;
    CElement* MakeClosed() override;
    BOOL SplitAtKeepingCurves(double t, CElement** first, CElement** second, CCompound* source) override;
    bool LocateKnot(int k, int* index, CElement** piece, int* index2, CElement** next) override;

protected:
    // Joins the two parts of a split into one open compound starting at the split.
    static CElement* openAt(CElement* a, CElement* b);
};
