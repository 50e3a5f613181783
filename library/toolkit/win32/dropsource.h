// The drop source of the file manager's OLE drags: it ends the drag when the mouse buttons are
// released (dropping) or Esc is pressed (cancelling) and lets the platform show its own cursors.
// Every method writes its name to the debugger output.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

#include <ole2.h>

class CDropSource : public IDropSource
{
public:
    CDropSource();
    virtual ~CDropSource() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    LONG references;
};
