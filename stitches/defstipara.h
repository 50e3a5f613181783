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

// Clamp rules of Validate, by rule number. A double below 0.0001 (NaN included) first becomes
// 0.0, then a value outside the rule's range takes the rule's replacement; rules the table does
// not name use [0, 10] -> 0.0.
void ClampParamDouble(double& value, int rule);
// A negative int first becomes 0; rules 0, 1 and 26 then clamp into their range, the others
// replace a value outside it; rule numbers the table does not name use [0, 10] -> 0.
void ClampParamInt(int& value, int rule);

class CDefStiPara_General : public CObject
{
    DECLARE_SERIAL(CDefStiPara_General)
public:
    CDefStiPara_General();
    ~CDefStiPara_General() override;
    CDefStiPara_General& operator=(const CDefStiPara_General& other);
    void ResetDefaults();
    void Validate();

    double MaxStitchLength; // never clamped
    double MinStitchLength; // never clamped
    double ManualLengthA;
    double ManualLengthB;
};

class CDefStiPara_Fill : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Fill)
public:
    CDefStiPara_Fill();
    ~CDefStiPara_Fill() override;
    CDefStiPara_Fill& operator=(const CDefStiPara_Fill& other);
    void ResetDefaults();
    void Validate();

    BYTE AdjustIsPercent; // 1: AdjustPercent applies, 0: AdjustDistance
    double AdjustPercent; // never clamped
    double AdjustDistance;
    double ExtraPercent;
    double AuxLength;
    int Divisions;
    int Angle;
    double UnderlayPercent;
    double Spacing;
    double StitchLength;
    double UnderlaySpacing;
    double UnderlayStitchLength;
    int BleedsPercentA;
    int BleedsPercentB;
    int UnderlayMode; // 0 none, 1 one layer, 2 two layers
    double MaxSpacing;
};

class CDefStiPara_Radial : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Radial)
public:
    CDefStiPara_Radial();
    ~CDefStiPara_Radial() override;
    CDefStiPara_Radial& operator=(const CDefStiPara_Radial& other);
    void ResetDefaults();
    void Validate();

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double ExtraPercent;
    double AuxLength;
    int Divisions;
    double UnderlayPercent;
    double Spacing;
    double StitchLength;
    double UnderlaySpacing;
    double UnderlayStitchLength;
    int BleedsPercentA;
    int BleedsPercentB;
    double MaxSpacing;
    int RatioPercent;
    double Width;
    double ReservedDistance; // kept and stored; nothing else reads it
    int UnderlayKind;        // 0 none, 1 to 8 an underlay style
};

class CDefStiPara_Line : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Line)
public:
    CDefStiPara_Line();
    ~CDefStiPara_Line() override;
    CDefStiPara_Line& operator=(const CDefStiPara_Line& other);
    void ResetDefaults();
    void Validate();

    double StitchLength;
    double Width;
    int RatioPercent;
    double EWidth;
};

class CDefStiPara_FontFill : public CObject
{
    DECLARE_SERIAL(CDefStiPara_FontFill)
public:
    CDefStiPara_FontFill();
    ~CDefStiPara_FontFill() override;
    CDefStiPara_FontFill& operator=(const CDefStiPara_FontFill& other);
    void ResetDefaults();
    void Validate();

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent;
    double AuxLength;
    int Divisions;
    int Angle;
    double Spacing;
    double MaxSpacing;
    double StitchLength;
    int BleedsPercentA;
    int BleedsPercentB;
    double Width;
    int UnderlayMode;
    int UnderlayPercent;
    double UnderlaySpacing;
    double UnderlayStitchLength;
    int BorderType; // 0 none, 1 satin line, 2 walk, 3 double, 4 bean, 5 E-type; never clamped
    int BorderRatioPercent;
    double BorderWidth;
    double BorderStitchLength;
    double BorderSpacing;
    int WidthPercent;
    double Height;
    double CharSpacing;
    double LineSpacing;
};

class CDefStiPara_FontRadial : public CObject
{
    DECLARE_SERIAL(CDefStiPara_FontRadial)
public:
    CDefStiPara_FontRadial();
    ~CDefStiPara_FontRadial() override;
    CDefStiPara_FontRadial& operator=(const CDefStiPara_FontRadial& other);
    void ResetDefaults();
    void Validate();

    BYTE AdjustIsPercent;
    double AdjustPercent;
    double AdjustDistance;
    double Spacing;
    double MaxSpacing;
    double StitchLength;
    double Width;
    int RatioPercent;
    int WidthPercent;
    double Height;
    double CharSpacing;
    double LineSpacing;
    int UnderlayKind;
    int UnderlayPercent;
    double UnderlaySpacing;
    double UnderlayStitchLength;
};

class CDefStiPara_FontLine : public CObject
{
    DECLARE_SERIAL(CDefStiPara_FontLine)
public:
    CDefStiPara_FontLine();
    ~CDefStiPara_FontLine() override;
    CDefStiPara_FontLine& operator=(const CDefStiPara_FontLine& other);
    void ResetDefaults();
    void Validate();

    double StitchLength;
    double Width;
    double Spacing;
    int RatioPercent;
};

class CDefStiPara_FontMotif : public CObject
{
    DECLARE_SERIAL(CDefStiPara_FontMotif)
public:
    CDefStiPara_FontMotif();
    ~CDefStiPara_FontMotif() override;
    CDefStiPara_FontMotif& operator=(const CDefStiPara_FontMotif& other);
    void ResetDefaults();
    void Validate();

    double MotifLengthA;
    double MotifLengthB;
    double MotifSize;
    double MotifLengthD;
    int Angle;
    int MotifPercent;
};

class CDefStiPara_Cross : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Cross)
public:
    CDefStiPara_Cross();
    ~CDefStiPara_Cross() override;
    CDefStiPara_Cross& operator=(const CDefStiPara_Cross& other);
    void ResetDefaults();
    void Validate();

    double Spacing;
    double StitchLength;
    int Angle;
};

class CDefStiPara_Contour : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Contour)
public:
    CDefStiPara_Contour();
    ~CDefStiPara_Contour() override;
    CDefStiPara_Contour& operator=(const CDefStiPara_Contour& other);
    void ResetDefaults();
    void Validate();

    double ContourLengthA;
    double ContourLengthB;
    double Spacing;
    double StitchLength;
    double ContourLengthE;
};

// The motif lengths of CDefStiPara_FontMotif, with the two integers in the other order.
class CDefStiPara_Motif : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Motif)
public:
    CDefStiPara_Motif();
    ~CDefStiPara_Motif() override;
    CDefStiPara_Motif& operator=(const CDefStiPara_Motif& other);
    void ResetDefaults();
    void Validate();

    double MotifLengthA;
    double MotifLengthB;
    double MotifSize;
    double MotifLengthD;
    int MotifPercent;
    int Angle;
};

class CDefStiPara_Parallel : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Parallel)
public:
    CDefStiPara_Parallel();
    ~CDefStiPara_Parallel() override;
    CDefStiPara_Parallel& operator=(const CDefStiPara_Parallel& other);
    void ResetDefaults();
    void Validate();

    double StitchLength;
    double Spacing;
};

// The same shape and rules as CDefStiPara_Parallel; no stitch type takes it.
class CDefStiPara_Flow : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Flow)
public:
    CDefStiPara_Flow();
    ~CDefStiPara_Flow() override;
    CDefStiPara_Flow& operator=(const CDefStiPara_Flow& other);
    void ResetDefaults();
    void Validate();

    double StitchLength;
    double Spacing;
};

// No stitch type takes it; it is held, copied, reset, validated and stored with the rest.
class CDefStiPara_Overlap : public CObject
{
    DECLARE_SERIAL(CDefStiPara_Overlap)
public:
    CDefStiPara_Overlap();
    ~CDefStiPara_Overlap() override;
    CDefStiPara_Overlap& operator=(const CDefStiPara_Overlap& other);
    void ResetDefaults();
    void Validate();

    double AdjustPercent;
    double AdjustDistance;
    int ExtraPercent;
    int Divisions;
    double AuxLength;
    int Angle;
    double UnderlaySpacing;
    int UnderlayPercent;
    double UnderlayStitchLength;
    double StitchLength;
    double Spacing;
    int BleedsPercentB;
    int BleedsPercentA;
};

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
