// The stitch group and type tables of the stitch parameter tool bars.
#include "interfacetool/tbstitch.h"
#include "interfacetool/stnumedit.h"

namespace
{
const int kGroups[5] = {17420, 17427, 17433, 17439, 17454};
const int kTypes[5][20] = {
    {17421, 17422, 17458, 17425, 17474}, {17428, 17429}, {17434, 17435, 17437}, {17440, 17441}, {17438},
};
const int kGroupImages[5] = {173, 172, 218, 219, 220};
const int kTypeImages[5][20] = {
    {168, 169, 234, 212, 168}, {171, 170}, {221, 222, 224}, {226, 227}, {225},
};
} // namespace

int CTBStitch::GroupImageAt(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < 5 ? kGroupImages[groupIndex] : 0;
}

int CTBStitch::TypeImageAt(int groupIndex, int typeIndex)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeIndex < 0 || typeIndex >= 20)
        return 0;
    return kTypeImages[groupIndex][typeIndex];
}

int CTBStitch::GroupIdAt(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < 5 ? kGroups[groupIndex] : 0;
}

int CTBStitch::TypeIdAt(int groupIndex, int typeIndex)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeIndex < 0 || typeIndex >= 20)
        return 0;
    return kTypes[groupIndex][typeIndex];
}

int CTBStitch::GroupIndexOf(int groupId)
{
    for (int i = 0; i < 5; i++)
        if (kGroups[i] == groupId)
            return i;
    return -1;
}

int CTBStitch::TypeIndexOf(int groupIndex, int typeId)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeId == 0)
        return -1;
    for (int i = 0; i < 20; i++)
        if (kTypes[groupIndex][i] == typeId)
            return i;
    return -1;
}

IMPLEMENT_DYNAMIC(CTBStitch, CDudTBar)

BEGIN_MESSAGE_MAP(CTBStitch, CDudTBar)
END_MESSAGE_MAP()

CTBStitch::CTBStitch()
    : m_nMode(0), m_pOptionBar(NULL), m_pOptionBarOverride(NULL), m_nLines(0), m_pLines(NULL)
{
}

CTBStitch::~CTBStitch()
{
    delete[] m_pLines;
}

bool CTBStitch::HasTypeChoice(int)
{
    return false;
}

int CTBStitch::ShowGroupAndType(int, int)
{
    return 1;
}

int CTBStitch::SetGroupTypeButtons(int, int, int, int)
{
    return 0;
}

int CTBStitch::ShowValues(bool)
{
    return 1;
}

int CTBStitch::CreateControlGroups(TBControlGroup*, int)
{
    return 0;
}

int CTBStitch::CreateSmallFont()
{
    return 0;
}

int CTBStitch::AddGroupSeparators(CStaticCoverSep*, int*, int)
{
    return 0;
}

int CTBStitch::AddBitmapLabel(CBitmapLabel*, LPCRECT, UINT, int)
{
    return 0;
}

int CTBStitch::AddEdit(CTBStitchEdit*, LPCRECT, UINT)
{
    return 0;
}

void CTBStitch::InstallToolTips() {}

void CTBStitch::OnPaint()
{
    Default();
}
void CTBStitch::OnNcPaint()
{
    Default();
}
void CTBStitch::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CTBStitch::OnLButtonDown(UINT flags, CPoint point)
{
    CDudTBar::OnLButtonDown(flags, point);
}
void CTBStitch::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CTBStitch::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CTBStitch::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

LRESULT CTBStitch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDudTBar::WindowProc(message, wParam, lParam);
}

CStaticCoverSep::CStaticCoverSep() : m_color(GetSysColor(COLOR_BTNFACE)) {}

BEGIN_MESSAGE_MAP(CStaticCoverSep, CStatic)
END_MESSAGE_MAP()

void CStaticCoverSep::OnPaint()
{
    Default();
}

CBitmapLabel::~CBitmapLabel() {}

int CBitmapLabel::SetBitmap(HBITMAP)
{
    return 0;
}

void CTBStitch::ShowPictureIndex(CComboBox*, UINT, int) {}

int CTBStitch::ReadPictureIndex(CComboBox*, int given)
{
    return given;
}
