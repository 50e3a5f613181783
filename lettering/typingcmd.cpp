/*
 * Sets up the state two typing commands share and answers their events and font hooks with fixed
 * values. The mouse handlers return 1, the key handlers do nothing and OnFinish returns 0.
 * Preparing a font or a result gives FALSE and making a character gives NULL, so the derived
 * commands differ in their own fields and in SpacingBefore.
 */
#include "lettering/typingcmd.h"

#include "lettering/rows.h"

// The base is dynamic only, so its runtime class can identify it but not create it; the derived
// two are serial and need their default constructors for that.
IMPLEMENT_DYNAMIC(CCmd3LetterTyping, CCmd3)
IMPLEMENT_SERIAL(CCmd3DudTyping, CCmd3LetterTyping, 1)
IMPLEMENT_SERIAL(CCmd3TTFTyping, CCmd3LetterTyping, 1)

CCmd3LetterTyping::CCmd3LetterTyping()
    : paragraph(NULL), row(NULL), previous(NULL), cursorBox(NULL), strokes(0), savedGroupId(0),
      savedTypeId(0), widthRatio(1.0), letterHeight(0), letterSpacing(0), lineSpacing(0), xScale(1.0),
      yScale(1.0), rowPitch(0), blankWidth(0), ended(FALSE)
{
}

// Assigns the same starting values as the default constructor's initialiser list, so a new field
// has to be added in both places.
CCmd3LetterTyping::CCmd3LetterTyping(CZuvoView* owner) : CCmd3(owner)
{
    paragraph = NULL;
    row = NULL;
    previous = NULL;
    cursorBox = NULL;
    strokes = 0;
    savedGroupId = savedTypeId = 0;
    widthRatio = xScale = yScale = 1.0;
    letterHeight = letterSpacing = lineSpacing = rowPitch = blankWidth = 0;
    ended = FALSE;
}

// Releases none of the pointers the command holds.
CCmd3LetterTyping::~CCmd3LetterTyping() {}

short CCmd3LetterTyping::OnLButtonDown(UINT, CPointD)
{
    return 1;
}

short CCmd3LetterTyping::OnMouseMove(UINT, CPointD)
{
    return 1;
}

void CCmd3LetterTyping::OnKeyDown(UINT, UINT, UINT) {}

void CCmd3LetterTyping::OnChar(UINT, UINT, UINT) {}

short CCmd3LetterTyping::OnRButtonDown(UINT, int, int)
{
    return 1;
}

short CCmd3LetterTyping::OnFinish()
{
    return 0;
}

void CCmd3LetterTyping::TakePlaceholder() {}

void CCmd3LetterTyping::EndTyping() {}

CCmd3DudTyping::CCmd3DudTyping() : baselineShift(0), fontOpen(FALSE) {}

CCmd3DudTyping::CCmd3DudTyping(CZuvoView* owner) : CCmd3LetterTyping(owner), baselineShift(0), fontOpen(FALSE)
{
}

CCmd3DudTyping::~CCmd3DudTyping() {}

BOOL CCmd3DudTyping::PrepareFont()
{
    return FALSE;
}

CEleChar* CCmd3DudTyping::MakeCharacter(int)
{
    return NULL;
}

// A letterSpacing of 3 gives 1.5; the initial 0 gives no gap.
double CCmd3DudTyping::SpacingBefore() const
{
    return letterSpacing / 2;
}

BOOL CCmd3DudTyping::PrepareResult(CEleCharGrp*)
{
    return FALSE;
}

CCmd3TTFTyping::CCmd3TTFTyping() : font(NULL), replacedObject(NULL), bold(0), italic(0), memoryDC(NULL) {}

CCmd3TTFTyping::CCmd3TTFTyping(CZuvoView* owner)
    : CCmd3LetterTyping(owner), font(NULL), replacedObject(NULL), bold(0), italic(0), memoryDC(NULL)
{
}

CCmd3TTFTyping::~CCmd3TTFTyping() {}

BOOL CCmd3TTFTyping::ConvertToStrokes(CEleCharGrp*)
{
    return FALSE;
}

BOOL CCmd3TTFTyping::PrepareFont()
{
    return FALSE;
}

CEleChar* CCmd3TTFTyping::MakeCharacter(int)
{
    return NULL;
}

// Zero whatever letterSpacing holds, unlike the half spacing of CCmd3DudTyping.
double CCmd3TTFTyping::SpacingBefore() const
{
    return 0;
}

BOOL CCmd3TTFTyping::PrepareResult(CEleCharGrp*)
{
    return FALSE;
}
