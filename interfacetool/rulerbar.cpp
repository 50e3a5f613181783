// The rulers of the design child frames.
#include "interfacetool/rulerbar.h"

namespace
{
const char kRulerClass[] = "RulerBarWindow32";

bool registerRulerClass()
{
    WNDCLASSA wc;
    HINSTANCE instance = AfxGetInstanceHandle();
    if (::GetClassInfoA(instance, kRulerClass, &wc))
        return true;
    memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(NULL, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kRulerClass;
    return ::RegisterClassA(&wc) != 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CRulerBar, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CRulerBar::CRulerBar() : m_dOrigin(0.0), m_dZoom(1.0), m_nUnit(0), m_nMark(0), m_nKind(0) {}

CRulerBar::~CRulerBar()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CRulerBar::Create(CWnd* parent, int kind, UINT id)
{
    m_nKind = kind;
    if (parent == NULL || !registerRulerClass())
        return FALSE;
    return CWnd::Create(kRulerClass, "RulerBar", WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

void CRulerBar::Redraw()
{
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CRulerBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // The edge towards the view and the cursor mark.
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* old = dc.SelectObject(&shadow);
    if (m_nKind == kHorizontal) {
        dc.MoveTo(client.left, client.bottom - 1);
        dc.LineTo(client.right, client.bottom - 1);
        dc.MoveTo(m_nMark, client.top);
        dc.LineTo(m_nMark, client.bottom);
    } else {
        dc.MoveTo(client.right - 1, client.top);
        dc.LineTo(client.right - 1, client.bottom);
        dc.MoveTo(client.left, m_nMark);
        dc.LineTo(client.right, m_nMark);
    }
    dc.SelectObject(old);
}
