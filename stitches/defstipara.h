// CDefStiPara, the default stitch parameters: one set of fourteen parts, one per stitch family or
// feature, each with its factory defaults, its reset, its clamping rules and its copy.
//
// The main frame owns the application's set for its life; settings files and designs store it as
// the settings record (stitches/defstifile.h). Stitch constructors build a temporary part with
// factory values and never read the user's set. Lengths, distances and widths are millimetres,
// angles whole degrees, percentages plain numbers (70 means 70 %).
//
// The set and its parts are run-time classes with schema 1 but are never archived: their stored
// form is the settings record.
#pragma once

#include "platform/mfc/afx.h"
#include "stitches/defstifields.h"

// Clamp rules of Validate, by rule number. A double below 0.0001 (NaN included) first becomes
// 0.0, then a value outside the rule's range takes the rule's replacement; rules the table does
// not name use [0, 10] -> 0.0.
void ClampParamDouble(double& value, int rule);
// A negative int first becomes 0; rules 0, 1 and 26 then clamp into their range, the others
// replace a value outside it; rule numbers the table does not name use [0, 10] -> 0.
void ClampParamInt(int& value, int rule);

// A part: its fields (the struct its field list declares, stitches/defstifields.h), its factory
// values, its clamp rules and its copy, all from its table.
#define DEFSTI_PART_CLASS(Name)                                                                              \
    class CDefStiPara_##Name : public CObject, public DefSti##Name##Fields                                   \
    {                                                                                                        \
        DECLARE_SERIAL(CDefStiPara_##Name)                                                                   \
    public:                                                                                                  \
        CDefStiPara_##Name();                                                                                \
        ~CDefStiPara_##Name() override;                                                                      \
        CDefStiPara_##Name& operator=(const CDefStiPara_##Name& other);                                      \
        void ResetDefaults();                                                                                \
        void Validate();                                                                                     \
    };

DEFSTI_PART_CLASS(General)
DEFSTI_PART_CLASS(Fill)
DEFSTI_PART_CLASS(Radial)
DEFSTI_PART_CLASS(Line)
DEFSTI_PART_CLASS(FontFill)
DEFSTI_PART_CLASS(FontRadial)
DEFSTI_PART_CLASS(FontLine)
DEFSTI_PART_CLASS(FontMotif)
DEFSTI_PART_CLASS(Cross)
DEFSTI_PART_CLASS(Contour)
// The motif lengths of CDefStiPara_FontMotif, with the two integers in the other order.
DEFSTI_PART_CLASS(Motif)
DEFSTI_PART_CLASS(Parallel)
// The same shape and rules as CDefStiPara_Parallel; no stitch type takes it.
DEFSTI_PART_CLASS(Flow)
// No stitch type takes it; it is held, copied, reset, validated and stored with the rest.
DEFSTI_PART_CLASS(Overlap)

#undef DEFSTI_PART_CLASS

class CDefStiPara : public CObject
{
    DECLARE_SERIAL(CDefStiPara)
public:
    // Every part with its factory defaults.
    CDefStiPara();
    ~CDefStiPara() override;

    // Copies every field of every part.
    CDefStiPara& operator=(const CDefStiPara& other);
    // Every part back to its factory defaults.
    void ResetDefaults();
    // Applies every part's clamp rules, part by part.
    void Validate();

    // Validates the set, then writes it as a settings file; TRUE when the file was written
    // whole. The values stay clamped when the write fails. Paths of 260 characters or more
    // are refused.
    BOOL SaveToFile(const CString& path);
    // Reads a settings file into the set and validates it; TRUE when it was read. On any
    // failure (also a path of 260 characters or more) the set holds the factory defaults.
    BOOL LoadFromFile(const CString& path);

    // The main frame's load at its creation. `settingEntry` is the "Setting" data-folder
    // entry: a settings file when it has a file name and an extension, else a folder whose
    // "Default.set" is used. The file used is answered in `path`. When it does not load, the
    // set takes the factory defaults and they are written there, so the file exists
    // afterwards; a file that exists but does not load is first kept under its backup name
    // ("Default.bak"), and nothing is written when it cannot be kept. TRUE when the file loaded.
    BOOL LoadAtStartup(LPCSTR settingEntry, CString& path);

    CDefStiPara_General General;
    CDefStiPara_Fill Fill;
    CDefStiPara_Radial Radial;
    CDefStiPara_Line Line;
    CDefStiPara_FontFill FontFill;
    CDefStiPara_FontRadial FontRadial;
    CDefStiPara_FontLine FontLine;
    CDefStiPara_FontMotif FontMotif;
    CDefStiPara_Cross Cross;
    CDefStiPara_Contour Contour;
    CDefStiPara_Motif Motif;
    CDefStiPara_Parallel Parallel;
    CDefStiPara_Flow Flow;
    CDefStiPara_Overlap Overlap;
};
