/*
 * A serializable command object that starts without an emblem, whichever constructor makes it, and
 * deletes the emblem it holds when it is destroyed.
 */
#include "lettering/emblemcmd.h"

#include "elements/element.h"

IMPLEMENT_SERIAL(CCmd3EmblemOn, CCmd3, 1)

CCmd3EmblemOn::CCmd3EmblemOn() : emblem(nullptr) {}

CCmd3EmblemOn::CCmd3EmblemOn(CZuvoView* owner) : CCmd3(owner), emblem(nullptr) {}

CCmd3EmblemOn::~CCmd3EmblemOn()
{
    delete emblem;
}

bool CCmd3EmblemOn::MeasureSelection()
{
    return false;
}

bool CCmd3EmblemOn::TakeEmblem()
{
    return false;
}

void CCmd3EmblemOn::PlaceEmblem() {}
