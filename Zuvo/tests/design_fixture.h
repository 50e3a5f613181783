// Designs in a small MDI program for the document and view tests: the design document and view
// in a main frame that records the private messages it is sent, and helpers that make stitch objects with
// needle points and size the view's client area.
#pragma once

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"

#include <vector>

class CDesignTestFrame : public CMDIFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgDefaultTool || message == kMsgToolCommand)
            m_messages.push_back({message, (UINT)lParam});
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    int count(UINT message, UINT id = 0) const
    {
        int n = 0;
        for (const auto& m : m_messages)
            if (m.first == message && (id == 0 || m.second == id))
                n++;
        return n;
    }
    std::vector<std::pair<UINT, UINT>> m_messages;
};

// A stitch object through the given points (x, y pairs), every point an ordinary stitch.
inline CStitch* makeStitch(std::vector<double> pairs, int layer = 1)
{
    CStitch* s = new CStitch(pairs.data(), (int)pairs.size() / 2);
    for (int i = 0; i < (int)pairs.size() / 2; i++)
        s->SetAttribute(i, 0);
    s->Entry().SetPoint(CPointD(pairs[0], pairs[1]));
    s->Exit().SetPoint(CPointD(pairs[pairs.size() - 2], pairs.back()));
    s->SetLayer(layer);
    return s;
}

// Sizes the view's child frame so that the view's client area is w x h.
inline void setClientSize(CZuvoView* view, int w, int h)
{
    // Without scroll bars, so that the client area stays as sized when the view fits the design.
    view->SetScrollSizes(MM_TEXT, CSize(1, 1));
    CWnd* child = view->GetParentFrame();
    for (int i = 0; i < 4; i++) {
        CRect window, client;
        child->GetWindowRect(&window);
        view->GetClientRect(&client);
        child->SetWindowPos(NULL, 0, 0, window.Width() + w - client.Width(),
                            window.Height() + h - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    CRect client;
    view->GetClientRect(&client);
    ASSERT_EQ(client.Width(), w);
    ASSERT_EQ(client.Height(), h);
}

class DesignAppTest : public MdiAppTest<CDesignTestFrame>
{
protected:
    void SetUp() override { startApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView)); }

    // A new design in its own frame and view.
    CZuvoDoc* openDesign(CZuvoView** view = NULL)
    {
        CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        EXPECT_NE(doc, nullptr);
        if (doc != NULL && view != NULL)
            *view = doc->GetFirstView();
        pumpMessages();
        return doc;
    }
};

// A new design in its own frame and view before each test.
class OpenDesignTest : public DesignAppTest
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;

    void SetUp() override
    {
        DesignAppTest::SetUp();
        doc = openDesign(&view);
        ASSERT_NE(view, nullptr);
    }
};
