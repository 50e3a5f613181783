// The controls of a stitch parameter bar bound to the values of its block, for bars that declare
// their controls as tables: the control groups (placeholder width, then label, control, label,
// control), the edits with their range kinds, display formats and values, and the option buttons
// that set option values. The bar keeps its controls as member arrays in control order; a table
// names each control's kind and id, and the n-th edit of the groups is the n-th entry of the edit
// table.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbstitch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// One control of a group: kind 0 none, 1 bitmap label, 2 edit, 3 picture combo; a label shows the
// bitmap resource of that id.
struct TBControlDef {
    BYTE kind = 0;
    UINT id = 0;
    int bitmap = 0;
};

struct TBGroupDef {
    int width;
    TBControlDef controls[4];
};

// Makes the groups through CTBStitch::CreateControlGroups, taking each kind's controls in order
// from the arrays: its result (0 without the small font or when a combo cannot be made).
int TBCreateGroups(CTBStitch* bar, const TBGroupDef* groups, int count, CStaticCoverSep* covers,
                   CBitmapLabel* labels, CTBStitchEdit* edits, CBitmapComboBox* combos);

// Adds the pictures of those bitmap ids to the combo and selects index 0.
void TBFillPictures(CBitmapComboBox* combo, const int* bitmaps, int count);

// How an edit shows its value and reads it back.
enum TBValueFormat {
    kTBDecimal, // a double as "%.2f", read with a decimal conversion
    kTBRounded, // a double as "%d" of the value rounded half away from zero, read as typed
    kTBWhole,   // an int as "%d", read with a whole-number conversion
    kTBUnit,    // the edit of the unit pair: the bar shows and reads it itself
};

// One edit of a bar's table: its range kind and the member of value block V it shows.
template <class V> struct TBEditDef {
    int rangeKind;
    TBValueFormat format;
    double V::*real; // kTBDecimal, kTBRounded
    int V::*whole;   // kTBWhole
};

// Values within this of zero count as zero.
constexpr double kTBZero = 0.0001;

template <class V> void TBSetRangeKinds(CTBStitchEdit* edits, const TBEditDef<V>* defs, int count)
{
    for (int i = 0; i < count; i++)
        if (edits[i].m_hWnd != NULL)
            edits[i].SetRangeKind(defs[i].rangeKind);
}

// save false: every value into its edit; save true: every edit back into its value. Edits
// without a window leave their values as they are.
template <class V>
void TBExchangeEdits(CTBStitchEdit* edits, const TBEditDef<V>* defs, int count, V& values, bool save)
{
    for (int i = 0; i < count; i++) {
        CTBStitchEdit& edit = edits[i];
        const TBEditDef<V>& def = defs[i];
        if (edit.m_hWnd == NULL || def.format == kTBUnit)
            continue;
        if (save) {
            CString text;
            edit.GetWindowText(text);
            if (def.format == kTBWhole)
                values.*def.whole = std::atoi(text);
            else
                values.*def.real = std::atof(text);
            continue;
        }
        char text[64];
        if (def.format == kTBDecimal)
            std::snprintf(text, sizeof text, "%.2f", values.*def.real);
        else if (def.format == kTBRounded)
            std::snprintf(text, sizeof text, "%d", (int)std::lround(values.*def.real));
        else
            std::snprintf(text, sizeof text, "%d", values.*def.whole);
        edit.SetWindowText(text);
    }
}

// Zeroes (clear) or tests for zero the values of the table.
template <class V> bool TBEditValuesCleared(const TBEditDef<V>* defs, int count, V& values, bool clear)
{
    bool cleared = true;
    for (int i = 0; i < count; i++) {
        const TBEditDef<V>& def = defs[i];
        if (def.format == kTBUnit)
            continue;
        if (def.format == kTBWhole) {
            if (clear)
                values.*def.whole = 0;
            cleared = cleared && values.*def.whole == 0;
        } else {
            if (clear)
                values.*def.real = 0.0;
            cleared = cleared && std::fabs(values.*def.real) <= kTBZero;
        }
    }
    return cleared;
}

// An option button's command id and the value it gives an option byte or int of block V.
template <class V> struct TBOptionDef {
    UINT id;
    BYTE V::*byteValue;
    int V::*intValue;
    int value;
};

// Buttons of an option bar that are read at the most.
constexpr int kTBMaxOptionButtons = 32;

// The command ids of the option bar's buttons from the third to the last: their count. 0 when the
// bar is no tool bar window, or when buttonCount is not 0 and the bar has another number of
// buttons.
int TBOptionIds(CWnd* optionBar, int buttonCount, UINT (&ids)[kTBMaxOptionButtons]);

// Sets the option values that the rules name for the ids of those buttons; other ids are passed
// over.
template <class V>
void TBReadOptions(CWnd* optionBar, int buttonCount, const TBOptionDef<V>* defs, int count, V& values)
{
    UINT ids[kTBMaxOptionButtons];
    int n = TBOptionIds(optionBar, buttonCount, ids);
    for (int b = 0; b < n; b++)
        for (int r = 0; r < count; r++) {
            if (defs[r].id != ids[b])
                continue;
            if (defs[r].byteValue != nullptr)
                values.*defs[r].byteValue = (BYTE)defs[r].value;
            else
                values.*defs[r].intValue = defs[r].value;
        }
}
