// A design opened in the program's own frames (main frame, child frame with rulers, the design
// view) inside the test MDI program, for tests that read the status bar and the bars.
#pragma once

#include "Zuvo/childfrm.h"
#include "Zuvo/helpers.h"
#include "Zuvo/mainfrm.h"
#include "Zuvo/tests/design_fixture.h"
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

// A new design in the program's own frames (main frame with its status bar and bars, child frame
// with rulers), fitted and painted before each test (showAt gives the view another size). Beeps go
// to the listener a test gives listenToBeeps until the test ends; the view's commands are deleted
// after it.
class DesignInFramesTest : public ProgramFramesTest
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;

    void SetUp() override
    {
        ProgramFramesTest::SetUp();
        doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        if (doc == NULL)
            return;
        pumpMessages();
        view = doc->GetFirstView();
        if (view == NULL)
            return;
        fitAndPaint();
    }
    void TearDown() override
    {
        if (listening)
            appSetBeepListener(previousListener);
        if (view != NULL)
            view->DeleteCommands(7);
        ProgramFramesTest::TearDown();
    }
    // The view's client area width x height pixels, the design fitted into it and painted.
    void showAt(int width, int height)
    {
        setClientSize(view, width, height);
        fitAndPaint();
    }
    void fitAndPaint()
    {
        view->GetMapping()->m_fitPending = 1;
        view->InvalidateRect(NULL, FALSE);
        view->UpdateWindow();
    }
    void listenToBeeps(AppBeepListener listener)
    {
        AppBeepListener previous = appSetBeepListener(listener);
        if (!listening)
            previousListener = previous;
        listening = true;
    }
    // An outline on the current layer, selectable, selected or not, with its box, added to the
    // design; the selection is rebuilt.
    template <class T> T* add(T* e, bool selected = true)
    {
        e->SetLayer(doc->GetCurrentLayer());
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        e->ComputeBoundingBox();
        doc->AddElement(e);
        doc->RebuildSelection();
        return e;
    }

private:
    AppBeepListener previousListener = NULL;
    bool listening = false;
};
