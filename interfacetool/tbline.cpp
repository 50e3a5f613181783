// The line-group parameter bars.
#include "interfacetool/tbline.h"

#include "interfacetool/tbbind.h"

namespace
{
const TBGroupDef kWalkGroups[] = {
    {59, {{1, 16521, 181}, {2, 16522}}},
};
const TBEditDef<CTBValues_Line> kWalkEdits[] = {
    {17, kTBDecimal, &CTBValues_Line::StitchLength, nullptr},
};

const TBGroupDef kDoubleGroups[] = {
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    {59, {{1, 16507, 17700}, {2, 16508}}},
};
const TBEditDef<CTBValues_Line_Double> kDoubleEdits[] = {
    {17, kTBDecimal, &CTBValues_Line_Double::StitchLength, nullptr},
    {16, kTBDecimal, &CTBValues_Line_Double::Width, nullptr},
    {23, kTBWhole, nullptr, &CTBValues_Line_Double::Ratio},
};

const TBGroupDef kETypeGroups[] = {
    {59, {{1, 16521, 181}, {2, 16522}, {1, 16523, 182}, {2, 16524}}},
    {59, {{1, 16529, 189}, {2, 16530}, {1, 16507, 17700}, {2, 16508}}},
};
const TBEditDef<CTBValues_Line_EType> kETypeEdits[] = {
    {17, kTBDecimal, &CTBValues_Line_EType::StitchLength, nullptr},
    {16, kTBDecimal, &CTBValues_Line_EType::Width, nullptr},
    {24, kTBDecimal, &CTBValues_Line_EType::EWidth, nullptr},
    {23, kTBWhole, nullptr, &CTBValues_Line_EType::Ratio},
};

// The corner option of the walking, double and bean lines.
void readCornerOption(CWnd* optionBar, BYTE* corner, bool onlyWithThreeButtons)
{
    const TBOptionRule rules[] = {{17224, corner, nullptr, 1}, {17225, corner, nullptr, 0}};
    TBReadOptions(optionBar, onlyWithThreeButtons ? 3 : 0, rules, 2);
}
} // namespace

int CTBStitch_Line_Walk::CreateControls()
{
    if (!TBCreateGroups(this, kWalkGroups, 1, m_covers, m_labels, m_edits, NULL))
        return 0;
    TBSetRangeKinds(m_edits, kWalkEdits, 1);
    InstallToolTips();
    return 1;
}

int CTBStitch_Line_Walk::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    // The walking line also stands for the manual stitches, whose option bars carry other
    // buttons: its option is read only from the line's own bar of three buttons.
    if (save)
        readCornerOption(m_pOptionBar, &Values.Corner, true);
    TBExchangeEdits<CTBValues_Line>(m_edits, kWalkEdits, 1, Values, save);
    return 1;
}

void CTBStitch_Line_Walk::ResetValues()
{
    TBEditValuesCleared<CTBValues_Line>(kWalkEdits, 1, Values, true);
}

bool CTBStitch_Line_Walk::IsValid()
{
    return CTBStitch::IsValid() && TBEditValuesCleared<CTBValues_Line>(kWalkEdits, 1, Values, false);
}

template <class V> int CTBStitch_Line_DoubleOf<V>::CreateControls()
{
    if (!TBCreateGroups(this, kDoubleGroups, 2, m_covers, m_labels, m_edits, NULL))
        return 0;
    TBSetRangeKinds(m_edits, kDoubleEdits, 3);
    return 1;
}

template <class V> int CTBStitch_Line_DoubleOf<V>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save)
        readCornerOption(this->m_pOptionBar, &this->Values.Corner, false);
    TBExchangeEdits<CTBValues_Line_Double>(m_edits, kDoubleEdits, 3, this->Values, save);
    return 1;
}

template <class V> void CTBStitch_Line_DoubleOf<V>::ResetValues()
{
    TBEditValuesCleared<CTBValues_Line_Double>(kDoubleEdits, 3, this->Values, true);
}

template <class V> bool CTBStitch_Line_DoubleOf<V>::IsValid()
{
    return CTBStitch::IsValid() &&
           TBEditValuesCleared<CTBValues_Line_Double>(kDoubleEdits, 3, this->Values, false);
}

template class CTBStitch_Line_DoubleOf<CTBValues_Line_Double>;
template class CTBStitch_Line_DoubleOf<CTBValues_Line_Bean>;

int CTBStitch_Line_EType::CreateControls()
{
    if (!TBCreateGroups(this, kETypeGroups, 2, m_covers, m_labels, m_edits, NULL))
        return 0;
    TBSetRangeKinds(m_edits, kETypeEdits, 4);
    return 1;
}

int CTBStitch_Line_EType::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        const TBOptionRule rules[] = {{17226, &Values.Side, nullptr, 1},
                                      {17227, &Values.Side, nullptr, 0},
                                      {17228, &Values.EvenSpacing, nullptr, 1},
                                      {17229, &Values.EvenSpacing, nullptr, 0}};
        TBReadOptions(m_pOptionBar, 0, rules, 4);
    }
    TBExchangeEdits(m_edits, kETypeEdits, 4, Values, save);
    return 1;
}

void CTBStitch_Line_EType::ResetValues()
{
    TBEditValuesCleared(kETypeEdits, 4, Values, true);
}

bool CTBStitch_Line_EType::IsValid()
{
    return CTBStitch::IsValid() && TBEditValuesCleared(kETypeEdits, 4, Values, false);
}
