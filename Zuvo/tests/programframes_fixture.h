// A design opened in the program's own frames (main frame, child frame with rulers, the design
// view) inside the test MDI program, for tests that read the status bar and the bars.
#pragma once

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"

#include <initializer_list>
#include <string>
#include <vector>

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
    // A closed square of the given size at (x, y) millimetres from the design frame's bottom left
    // corner, on the given layer (the current one unless given), added to the design unselected.
    CPlygon* addSquare(double x, double y, double size, int layer = -1)
    {
        CPointD p = at(x, y);
        const double pairs[] = {p.x, p.y, p.x + size, p.y, p.x + size, p.y + size, p.x, p.y + size};
        CPlygon* square = new CPlygon(pairs, 4);
        square->SetLayer(layer < 0 ? doc->GetCurrentLayer() : layer);
        doc->AddElement(square);
        return square;
    }
    // A stitch object of type T over the outlines (for a fill the first the outer one), linked to
    // them both ways, on the current layer, generated from entry to exit, selected when asked, and
    // added to the design; null when it did not generate.
    template <class T>
    T* addStitch(std::vector<CElement*> outlines, CPointD entry, CPointD exit, bool selected = false)
    {
        T* stitch = new T;
        CDudList* sources = new CDudList;
        for (CElement* e : outlines) {
            sources->AddTail(e);
            e->AttachObject(stitch);
        }
        stitch->SetAttachedList(sources);
        stitch->Entry().SetPoint(entry);
        stitch->Exit().SetPoint(exit);
        stitch->SetLayer(doc->GetCurrentLayer());
        bool generated = stitch->Generate() != FALSE;
        if (selected) {
            stitch->SetSelectable(TRUE);
            stitch->SetSelected(TRUE);
        }
        doc->AddStitchObject(stitch);
        return generated ? stitch : NULL;
    }
    // Exactly these elements selected.
    void select(std::initializer_list<CElement*> elements)
    {
        doc->DeselectAll();
        for (CElement* e : elements)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
    }
    CRectD frameBox() { return *(CRectD*)doc->GetAuxList()->GetHead(); }
    // The design point (x, y) millimetres from the design frame's bottom left corner.
    CPointD at(double x, double y)
    {
        CRectD f = frameBox();
        return CPointD(f.left + x, f.bottom + y);
    }
    // The stitch tool bar of the given group and type shown, as picking them on it does.
    void showStitchType(int group, int type)
    {
        int groupIndex = CTBStitch::GroupIndexOf(group);
        ASSERT_TRUE(frame->CreateTBStitch(groupIndex, CTBStitch::TypeIndexOf(groupIndex, type), 0));
        ASSERT_EQ(frame->GetStitchToolBar()->GetTypeId(), type);
    }
    // A stitch object on the current layer, selectable and selected, with its box, added to the
    // design.
    template <class T> T* placeStitch(T* stitch)
    {
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->SetSelected(TRUE);
        stitch->ComputeBoundingBox();
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // A press and release of the left button over the design point.
    void clickAt(CPointD p)
    {
        CPoint device = view->GetMapping()->DesignToClient(p);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(device.x, device.y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(device.x, device.y));
    }
    // A click on the middle of the stitch object's first stitch.
    void clickOn(CStitch* s)
    {
        CPointD a = s->GetKnotArray()[0], b = s->GetKnotArray()[1];
        clickAt(CPointD((a.x + b.x) / 2, (a.y + b.y) / 2));
    }
    // The stitch tool box's button, as the tool box sends it.
    void press(int id) { frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxC, id); }
    void pressEnter() { view->SendMessage(WM_KEYDOWN, VK_RETURN, 0); }
    // The status bar's prompt pane.
    std::string status() { return (LPCSTR)frame->m_wndStatusBar.GetPaneText(0); }
    int stitchCount() { return doc->GetStiList() != NULL ? doc->GetStiList()->GetCount() : 0; }

private:
    AppBeepListener previousListener = NULL;
    bool listening = false;
};
