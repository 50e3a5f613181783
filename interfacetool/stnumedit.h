// CStNumEdit: the numeric edit field of the parameter tool bars. Its kind chooses the value range
// and format (3 whole numbers, 4 values with two decimals); today it keeps the kind for the bars
// and unit boxes that set and read it.
#pragma once

#include "platform/mfc/afxwin.h"

class CStNumEdit : public CEdit
{
public:
    CStNumEdit() = default;
    void SetKind(int kind) { m_nKind = kind; }
    int GetKind() const { return m_nKind; }

private:
    int m_nKind = 0;
};
