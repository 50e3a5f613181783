#include "interfacetool/tbfields.h"

#include "interfacetool/tbstitch.h"
#include "platform/decimal.h"

#include <climits>
#include <cmath>
#include <cstdio>

TBField tbField(double& value, CWnd& control, bool cleared)
{
    return {kTBDouble, &value, &control, 0, cleared};
}

TBField tbField(int& value, CWnd& control, bool cleared)
{
    return {kTBInt, &value, &control, 0, cleared};
}

TBField tbWholeField(double& value, CWnd& control, bool cleared)
{
    return {kTBWholeDouble, &value, &control, 0, cleared};
}

TBField tbPictureField(int& value, CComboBox& combo, UINT firstId, bool cleared)
{
    return {kTBPicture, &value, &combo, firstId, cleared};
}

TBField tbClearedField(double& value)
{
    return {kTBDouble, &value, NULL, 0, true};
}

TBField tbClearedField(BYTE& value)
{
    return {kTBByte, &value, NULL, 0, true};
}

void tbExchangeFields(const TBField* fields, int count, bool save)
{
    for (int i = 0; i < count; i++) {
        const TBField& f = fields[i];
        if (f.control == NULL || f.control->m_hWnd == NULL)
            continue;
        double* d = (double*)f.value;
        int* n = (int*)f.value;
        switch (f.kind) {
        case kTBDouble:
            if (save)
                *d = tbReadDouble(*f.control);
            else
                tbShowDouble(*f.control, *d);
            break;
        case kTBInt:
            if (save)
                *n = tbReadInt(*f.control);
            else
                tbShowInt(*f.control, *n);
            break;
        case kTBWholeDouble:
            if (save)
                *d = tbReadInt(*f.control);
            else
                tbShowInt(*f.control, tbWholeOf(*d));
            break;
        case kTBPicture:
            if (save)
                *n = CTBStitch::ReadPictureIndex((CComboBox*)f.control, *n);
            else
                CTBStitch::ShowPictureIndex((CComboBox*)f.control, f.firstId, *n);
            break;
        case kTBByte:
            break;
        }
    }
}

void tbClearFields(const TBField* fields, int count)
{
    for (int i = 0; i < count; i++) {
        const TBField& f = fields[i];
        if (!f.cleared)
            continue;
        switch (f.kind) {
        case kTBDouble:
        case kTBWholeDouble:
            *(double*)f.value = 0;
            break;
        case kTBInt:
        case kTBPicture:
            *(int*)f.value = 0;
            break;
        case kTBByte:
            *(BYTE*)f.value = 0;
            break;
        }
    }
}

bool tbFieldsCleared(const TBField* fields, int count)
{
    for (int i = 0; i < count; i++) {
        const TBField& f = fields[i];
        if (!f.cleared)
            continue;
        bool zero = true;
        switch (f.kind) {
        case kTBDouble:
            zero = std::fabs(*(double*)f.value) <= 0.0001;
            break;
        case kTBWholeDouble:
            zero = *(double*)f.value == 0.0;
            break;
        case kTBInt:
        case kTBPicture:
            zero = *(int*)f.value == 0;
            break;
        case kTBByte:
            zero = *(BYTE*)f.value == 0;
            break;
        }
        if (!zero)
            return false;
    }
    return true;
}

void tbShowInt(CWnd& edit, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    edit.SetWindowText(text);
}

void tbShowDouble(CWnd& edit, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    edit.SetWindowText(text);
}

double tbReadDouble(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return decimalValue(text);
}

int tbWholeOf(double value)
{
    if (value >= (double)INT_MAX)
        return INT_MAX;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    return (int)value;
}

int tbReadInt(CWnd& edit)
{
    return tbWholeOf(tbReadDouble(edit));
}
