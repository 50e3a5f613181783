/*
 * A command whose mouse, character and command handlers do nothing: the two mouse handlers return
 * 0, and both constructors just clear the saved ids and the placeholder pointer.
 */
#include "lettering/typingtool.h"

#include "stitches/stitch.h"

IMPLEMENT_SERIAL(CCmd3Typing, CCmd3, 1)

CCmd3Typing::CCmd3Typing() : savedGroupId(0), savedTypeId(0), placeholder(nullptr) {}

CCmd3Typing::CCmd3Typing(CZuvoView* owner)
    : CCmd3(owner), savedGroupId(0), savedTypeId(0), placeholder(nullptr)
{
}

CCmd3Typing::~CCmd3Typing() {}

short CCmd3Typing::OnLButtonDown(UINT, CPointD)
{
    return 0;
}

short CCmd3Typing::OnMouseMove(UINT, CPointD)
{
    return 0;
}

void CCmd3Typing::OnChar(UINT, UINT, UINT) {}

void CCmd3Typing::OnCommand(LONG_PTR, UINT) {}
