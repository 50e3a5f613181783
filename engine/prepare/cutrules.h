// The comparison rules shared by hole bridging (holebridge.h) and the cut search (cutsearch.h).
// Internal to the preparation room.
#pragma once

#include "engine/prepare/holebridge.h"

// The record's score when computed (not below -0.01), else cutScore of it (stored in the record).
double cutRecordScore(CutRecord* record);
// The first rule of both preferences: the scores of both records (computed when needed) go to
// *scoreB and *scoreC; a candidate without a valid score loses, a best without one gives way. 1 takes
// the candidate, -1 keeps the best, 0 leaves it to the further rules.
int cutScoreRule(CutRecord* best, CutRecord* candidate, double* scoreB, double* scoreC);
// |fromVertexPt toVertexPt|: the length of the bridge or cut.
float cutRecordLength(const CutRecord* record);
// The corner-mark rule between two records of different length: the shorter one wins when its first
// (or second) vertex carries the corner mark, the longer one's does not, and the two vertex indices
// differ by at most 1. 1 takes the candidate, -1 keeps the best, 0 leaves it undecided.
int cutCornerRule(const CutRecord* best, const CutRecord* candidate);
// The length rule between records whose scores lie close: the candidate loses when it is longer
// than factor times the best, wins when the best is longer than factor times it, and otherwise the
// corner-mark rule decides. 1 takes the candidate, -1 keeps the best, 0 leaves it undecided.
int cutLengthRule(const CutRecord* best, const CutRecord* candidate, double factor);
// The bridging preference: true when the candidate is preferred to the best (cutChooseBetter).
// Scores not yet computed are computed and stored in the records.
bool cutTakesCandidate(CutRecord* best, CutRecord* candidate);
// A scored record of the cut or bridge from vertex fromVertex of ring from (neighbours fromPrev and
// fromNext as the junction uses them) to vertex toVertex of ring to.
CutRecord cutRecordMake(int side, const PathPoint* from, int fromPrev, int fromVertex, int fromNext,
                        const PathPoint* to, int toPrev, int toVertex, int toNext);

// The preferred record of the two under a preference (a callable taking the best and the
// candidate, true to take the candidate); a null record counts as empty. The score of the
// returned record goes to *score (when given).
template <class Prefers>
CutRecord cutChooseWith(const CutRecord* best, const CutRecord* candidate, double* score, Prefers prefers)
{
    CutRecord b, c;
    cutRecordInit(&b);
    cutRecordInit(&c);
    if (best)
        b = *best;
    if (candidate)
        c = *candidate;
    const CutRecord chosen = prefers(&b, &c) ? c : b;
    if (score)
        *score = chosen.score;
    return chosen;
}
