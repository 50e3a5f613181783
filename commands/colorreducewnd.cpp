/*
 * Keeps one file-level state that stands for the tool window, where a non-null bar means open.
 * Opening fills it, Apply and Undo flip its applied flag, and closing clears the bar, after which
 * show, toggle, Apply and Undo answer -1. Opens, shows, applies and undos are counted before their
 * checks, so refused calls count too; a refused toggle is not recorded.
 */
#include "commands/colorreducewnd.h"

#include "engine/records/design.h"
#include "platform/mfc/afxwin.h"

namespace
{
struct ColorReduceWindowState {
    CDialogBar* bar = nullptr;
    DesignRecord* record = nullptr;
    CZuvoDoc* document = nullptr;
    bool applied = false;
    ColorReduceAfterApply afterApply = nullptr;
    void* afterApplyArgument = nullptr;
    ColorReduceWndCalls calls;
};

ColorReduceWindowState state;
} // namespace

int colorReduceWndOpen(CDialogBar* bar, DesignRecord* record, CZuvoDoc* document)
{
    state.calls.opens++;
    state.document = document;
    if (bar == nullptr)
        return -1;
    // A second open succeeds but keeps the first bar, record, applied flag and callback; the
    // document has already been replaced above.
    if (state.bar != nullptr)
        return 0;
    if (record == nullptr || record->image == nullptr || record->imageWidth <= 0 || record->imageHeight <= 0)
        return -1;
    state.bar = bar;
    state.record = record;
    state.applied = false;
    state.afterApply = nullptr;
    state.afterApplyArgument = nullptr;
    return 0;
}

void colorReduceWndClosed()
{
    state.calls.closes++;
    // The callback survives closing, but Apply cannot reach it while the bar is null.
    state.bar = nullptr;
    state.record = nullptr;
    state.applied = false;
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->m_hWnd != NULL && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        ((CFrameWnd*)main)->RecalcLayout();
}

int colorReduceWndShow()
{
    state.calls.shows++;
    return state.bar != nullptr ? 0 : -1;
}

int colorReduceWndToggleColor(int index)
{
    if (state.bar == nullptr)
        return -1;
    state.calls.toggled.push_back(index);
    return 0;
}

int colorReduceWndIsPending()
{
    return state.bar != nullptr && !state.applied ? 1 : 0;
}

int colorReduceWndIsApplied()
{
    return state.bar != nullptr && state.applied ? 1 : 0;
}

int colorReduceWndApply()
{
    state.calls.applies++;
    if (state.bar == nullptr || state.document == nullptr)
        return -1;
    state.applied = true;
    // The flag is set first, so the callback sees the applied state and may close the window;
    // nothing reads the state afterwards.
    if (state.afterApply != nullptr)
        state.afterApply(state.afterApplyArgument);
    return 0;
}

int colorReduceWndUndo()
{
    state.calls.undos++;
    if (state.bar == nullptr || state.document == nullptr)
        return -1;
    state.applied = false;
    return 0;
}

void colorReduceWndSetAfterApply(ColorReduceAfterApply function, void* argument)
{
    state.afterApply = function;
    state.afterApplyArgument = argument;
}

CDialogBar* colorReduceWndGetBar()
{
    return state.bar;
}

DesignRecord* colorReduceWndGetRecord()
{
    return state.record;
}

CZuvoDoc* colorReduceWndGetDocument()
{
    return state.document;
}

void colorReduceWndSetApplied(int applied)
{
    // Stored even without a bar, when both queries still answer 0.
    state.applied = applied != 0;
}

const ColorReduceWndCalls& colorReduceWndCalls()
{
    return state.calls;
}

void colorReduceWndReset()
{
    // A reference from colorReduceWndCalls stays valid but now shows zero counts and an empty
    // list.
    state = ColorReduceWindowState();
}
