// Fixtures of the command tests. CommandViewTest: a design in a 400 x 400 pixel view, fitted and
// painted before each command test; the view's commands are deleted after it.
#pragma once

#include "Zuvo/helpers.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"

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

// A new design in the program's own frames (main frame with its status bar and bars, child frame
// with rulers), its view 400 x 400 pixels, fitted and painted before each test. Beeps go to the
// listener a test gives listenToBeeps until the test ends; the view's commands are deleted after
// it.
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
        setClientSize(view, 400, 400);
        view->GetMapping()->m_fitPending = 1;
        view->InvalidateRect(NULL, FALSE);
        view->UpdateWindow();
    }
    void TearDown() override
    {
        if (listening)
            appSetBeepListener(previousListener);
        if (view != NULL)
            view->DeleteCommands(7);
        ProgramFramesTest::TearDown();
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
