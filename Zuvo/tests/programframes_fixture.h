// A design opened in the program's own frames (main frame, child frame with rulers, the design
// view) inside the test MDI program, for tests that read the status bar and the bars.
#pragma once

#include "Zuvo/childfrm.h"
#include "Zuvo/mainfrm.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "Zuvo/zuvodoc.h"
#include "Zuvo/zuvoview.h"

class ProgramFramesTest : public MdiAppTest<CMainFrame>
{
protected:
    void SetUp() override
    {
        startApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView), RUNTIME_CLASS(CChildFrame));
    }
};
