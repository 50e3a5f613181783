// The line-group parameter bars.
#include "interfacetool/tbline.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"

#include <vector>

namespace
{
// How a line bar is made of its controls: the groups (whose edits show the values the tables of
// the bar's type bind to their ids, tbAddTableFields) and the option buttons it reads.
struct LineParts {
    std::vector<TBControlGroup> groups;
    std::vector<TBField> fields;
    std::vector<TBOption> options;
    int optionButtons = 0; // the option bar's button count the options need, 0 any
    bool tips = false;     // the bar's own tool tips outside the main frame
};

// The line percentage shares the id of the fills' row shift but has a picture of its own.
const DWORD kRatioLabel = MAKELONG(IDS_ROW_SHIFT, IDB_LABEL_LINE_PERCENT);

LineParts lineParts(CTBStitch_LineOf<CTBValues_Line_Walk, 1, 1, 1>& bar)
{
    CTBValues_Line_Walk& v = bar.Values;
    LineParts parts;
    parts.groups = {tbGroup(&bar.m_covers[0], 59, &bar.m_labels[0], &bar.m_edits[0], IDC_STITCH_LENGTH)};
    parts.options = {tbOption(ID_OPTION_LINE_CORNERS_KEPT, v.Corner, 1),
                     tbOption(ID_OPTION_LINE_CORNERS_FREE, v.Corner, 0)};
    parts.optionButtons = 3;
    parts.tips = true;
    return parts;
}

// The double and the bean line.
template <class B> LineParts patternLineParts(B& bar)
{
    auto& v = bar.Values;
    LineParts parts;
    parts.groups = {tbGroup(&bar.m_covers[0], 59, &bar.m_labels[0], &bar.m_edits[0], IDC_STITCH_LENGTH,
                            &bar.m_labels[1], &bar.m_edits[1], IDC_ROW_SPACING),
                    tbGroup(&bar.m_covers[1], 59, &bar.m_labels[2], &bar.m_edits[2], IDC_ROW_SHIFT)};
    parts.groups[1].ids[0] = kRatioLabel;
    parts.options = {tbOption(ID_OPTION_LINE_CORNERS_KEPT, v.Corner, 1),
                     tbOption(ID_OPTION_LINE_CORNERS_FREE, v.Corner, 0)};
    return parts;
}

LineParts lineParts(CTBStitch_LineOf<CTBValues_Line_Double, 2, 3, 3>& bar)
{
    return patternLineParts(bar);
}

LineParts lineParts(CTBStitch_LineOf<CTBValues_Line_Bean, 2, 3, 3>& bar)
{
    return patternLineParts(bar);
}

LineParts lineParts(CTBStitch_LineOf<CTBValues_Line_EType, 2, 4, 4>& bar)
{
    CTBValues_Line_EType& v = bar.Values;
    LineParts parts;
    parts.groups = {tbGroup(&bar.m_covers[0], 59, &bar.m_labels[0], &bar.m_edits[0], IDC_STITCH_LENGTH,
                            &bar.m_labels[1], &bar.m_edits[1], IDC_ROW_SPACING),
                    tbGroup(&bar.m_covers[1], 59, &bar.m_labels[2], &bar.m_edits[2], IDC_LENGTH,
                            &bar.m_labels[3], &bar.m_edits[3], IDC_ROW_SHIFT)};
    parts.groups[1].ids[2] = kRatioLabel;
    parts.options = {tbOption(ID_OPTION_ETYPE_PRONGS_UP, v.Side, 1),
                     tbOption(ID_OPTION_ETYPE_PRONGS_DOWN, v.Side, 0),
                     tbOption(ID_OPTION_EVEN_SPACING_ON, v.EvenSpacing, 1),
                     tbOption(ID_OPTION_EVEN_SPACING_OFF, v.EvenSpacing, 0)};
    return parts;
}
// A bar's parts with the values of its edits.
template <class B> LineParts boundParts(B& bar)
{
    LineParts parts = lineParts(bar);
    tbAddTableFields(bar.Values, parts.groups.data(), (int)parts.groups.size(), parts.fields);
    return parts;
}
} // namespace

template <class V, int G, int L, int E> int CTBStitch_LineOf<V, G, L, E>::CreateControls()
{
    LineParts parts = lineParts(*this);
    if (!this->CreateControlGroups(parts.groups.data(), (int)parts.groups.size()))
        return 0;
    tbSetTableRanges(this->Values, parts.groups.data(), (int)parts.groups.size());
    if (parts.tips)
        this->InstallToolTips();
    return 1;
}

template <class V, int G, int L, int E> int CTBStitch_LineOf<V, G, L, E>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    LineParts parts = boundParts(*this);
    if (save)
        tbReadOptions(this->m_pOptionBar, parts.options, 2, parts.optionButtons);
    tbExchangeFields(parts.fields, save);
    return 1;
}

template <class V, int G, int L, int E> void CTBStitch_LineOf<V, G, L, E>::ResetValues()
{
    tbClearFields(boundParts(*this).fields);
}

template <class V, int G, int L, int E> bool CTBStitch_LineOf<V, G, L, E>::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(boundParts(*this).fields);
}

template class CTBStitch_LineOf<CTBValues_Line_Walk, 1, 1, 1>;
template class CTBStitch_LineOf<CTBValues_Line_Double, 2, 3, 3>;
template class CTBStitch_LineOf<CTBValues_Line_Bean, 2, 3, 3>;
template class CTBStitch_LineOf<CTBValues_Line_EType, 2, 4, 4>;
