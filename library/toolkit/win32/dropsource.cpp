// The file manager's drop source.
#include "library/toolkit/win32/dropsource.h"

// The count starts at 1, so the creator owns a reference and must release it.
CDropSource::CDropSource() : references(1) {}

HRESULT STDMETHODCALLTYPE CDropSource::QueryInterface(REFIID iid, void** object)
{
    OutputDebugStringA("CDropSource::QueryInterface\r\n");
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CDropSource::AddRef()
{
    OutputDebugStringA("CDropSource::AddRef\r\n");
    return ULONG(++references);
}

ULONG STDMETHODCALLTYPE CDropSource::Release()
{
    OutputDebugStringA("CDropSource::Release\r\n");
    // Kept in a local because the member is gone once the object has deleted itself.
    LONG left = --references;
    if (left == 0)
        delete this;
    return ULONG(left);
}

HRESULT STDMETHODCALLTYPE CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    OutputDebugStringA("CDropSource::QueryContinueDrag\r\n");
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    // Either button keeps the drag alive, which serves drags begun with the left or the right one.
    // The drop comes when both are up; Esc is tested first and wins over a release.
    if (keyState & (MK_LBUTTON | MK_RBUTTON))
        return S_OK;
    return DRAGDROP_S_DROP;
}

HRESULT STDMETHODCALLTYPE CDropSource::GiveFeedback(DWORD)
{
    OutputDebugStringA("CDropSource::GiveFeedback\r\n");
    return DRAGDROP_S_USEDEFAULTCURSORS;
}
