// The closed-shape pipeline: turns a list of closed outlines (the contours of a traced region, the
// outlines of a glyph) into outline nodes ready to become column objects. It groups the outlines
// into runs, finds each shape of a run (an outer outline with its holes, shapeholes.h), simplifies
// the outlines and, in its decomposing mode, marks concave vertices and corners, joins the holes into
// the outer outline (holebridge.h), cuts the shape into column parts (cutsearch.h), chooses the
// column ends of every part (columnends.h), orders the parts (partorder.h) and numbers them.
//
// Input: a list of nodes with closed paths. Consecutive nodes with equal group words (the second
// header word, reserved[1]) form one run; the pipeline sets every input node's group word to 0 as it
// takes it. In decomposing mode the passes work on the input nodes themselves, normalised to a larger
// side just under 100 (scale 100 / (side + 0.01)) and returned to their place and size afterwards:
// they come back simplified, re-oriented and with their flag bytes cleared. shapeCollectHoles changes
// the state of hole candidates (see shapeholes.h).
//
// Output: a new list of new nodes (copies or parts; free them with nodeListFree and nodeFree). The
// group word of each carries the group number in bits 0-29, bit 30 on every column part of a cut
// shape and on the first node of a shape that was not cut, and bit 31 on the first output node of
// each run. A part whose column ends cannot be found stays in the list with no points.
//
// State: the group counter, a process-wide number that starts at 256, advances modulo 8192 with
// every number handed out and is never reset, so numbers differ between calls. The passes also use
// the module-wide scan cursors of the geometry and the cut search's record. One pipeline runs at a
// time.
#pragma once

#include <cstdint>

struct ItemList;
struct PathNode;

// Bits of the group word.
constexpr uint32_t kGroupNumberMask = 0x3FFFFFFFu;
constexpr uint32_t kGroupObjectStart = 0x40000000u; // bit 30
constexpr uint32_t kGroupRunStart = 0x80000000u;    // bit 31

// The whole pipeline: decompose selects the full pipeline (0: simplified copies only), order puts
// the parts of each decomposed shape in left-to-right order, cutOptions goes to shapeCutIntoParts.
// A run that fails adds nothing; the others still give their results. Null when no run gave a result
// or on memory failure.
ItemList* shapeProcessGroups(ItemList* list, int decompose, int order, int cutOptions);
// The results of one run as a new list, or null (also when one of its shapes fails).
ItemList* shapeProcessGroup(ItemList* run, int decompose, int order, int cutOptions);
// Appends the results of one shape (outer outline first, then its holes) to the output list; 1 on
// success (a plain shape without copies adds nothing and succeeds).
int shapeProcessShape(ItemList* output, ItemList* shape, int decompose, int order, int cutOptions);
// The decomposing passes on one normalised shape: the column parts (or the two nodes of a ring) as a
// new list, or null.
ItemList* shapeRunPasses(ItemList* shape, int order, int cutOptions);

// The node's group word keeps its two top bits and takes the counter's value in the others; the
// counter advances.
void groupIdAssign(PathNode* node);
// Steps the counter back by one, modulo 8192 (0 steps back to 8191).
void groupIdBack();
// The number the next groupIdAssign hands out.
int groupIdCurrent();
