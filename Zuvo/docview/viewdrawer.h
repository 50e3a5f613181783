// CViewDrawer: the renderer the design view holds as a member. It draws as CDesignDrawer does;
// the view sets itself as the owner view and fills the colour table.
#pragma once

#include "Zuvo/docview/designdrawer.h"

class CViewDrawer : public CDesignDrawer
{
public:
    CViewDrawer() = default;
    ~CViewDrawer() override = default;
};
