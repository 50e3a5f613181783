// Fixtures of the command tests. CommandViewTest: a design in a 400 x 400 pixel view, fitted and
// painted before each command test; the view's commands are deleted after it.
#pragma once

#include "Zuvo/tests/design_fixture.h"

class CommandViewTest : public OpenDesignTest
{
protected:
    void SetUp() override
    {
        OpenDesignTest::SetUp();
        if (view == NULL)
            return;
        setClientSize(view, 400, 400);
        view->GetMapping()->m_fitPending = 1;
        view->InvalidateRect(NULL, FALSE);
        view->UpdateWindow();
    }
    void TearDown() override
    {
        if (view != NULL)
            view->DeleteCommands(7);
        OpenDesignTest::TearDown();
    }
};
