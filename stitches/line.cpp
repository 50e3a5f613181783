#include "stitches/line.h"

#include "elements/drawer.h"
#include "stitches/defstipara.h"
#include "stitches/lineglue.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch_Line, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Line_Walk, CStitch_Line, 1)
IMPLEMENT_SERIAL(CStitch_Line_Double, CStitch_Line, 1)
IMPLEMENT_SERIAL(CStitch_Line_Bean, CStitch_Line_Double, 1)
IMPLEMENT_SERIAL(CStitch_Line_EType, CStitch_Line, 1)
IMPLEMENT_SERIAL(CStitch_Line_Motif, CStitch_Line, 1)

namespace
{
// The line glue and the finishing; the glue's answer does not decide the result.
BOOL generateLine(CStitch_Line* line)
{
    lineGlueGenerate(line);
    line->CStitch::Generate();
    return TRUE;
}
} // namespace

CStitch_Line::CStitch_Line()
{
    m_nFamily = STI_FAMILY_LINE;
    CDefStiPara_Line factory;
    StitchLength = factory.StitchLength;
    Width = factory.Width;
}

void CStitch_Line::Serialize(CArchive& ar)
{
    CStitch::Serialize(ar);
    if (ar.IsStoring()) {
        ar << StitchLength << Width;
    } else {
        ar >> StitchLength >> Width;
        m_nFamily = STI_FAMILY_LINE;
    }
}

CElement* CStitch_Line::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line;
    CStitch::Clone(target);
    CStitch_Line* t = DYNAMIC_DOWNCAST(CStitch_Line, target);
    if (t != NULL && t != this) {
        t->StitchLength = StitchLength;
        t->Width = Width;
    }
    return target;
}

BOOL CStitch_Line::TakeSources(CStitchSources* cmd)
{
    return takeSourcesFrom(cmd);
}

BOOL CStitch_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Line* b = dynamic_cast<CTBValues_Line*>(bar);
    if (b != NULL) {
        paraTakeDouble(&StitchLength, b->StitchLength, onlySet, &changed);
        paraTakeDouble(&Width, b->Width, onlySet, &changed);
    }
    return changed;
}

BOOL CStitch_Line::FillParamPage(CTBValues* bar)
{
    CTBValues_Line* b = dynamic_cast<CTBValues_Line*>(bar);
    if (b != NULL) {
        b->StitchLength = StitchLength;
        b->Width = Width;
    }
    CStitch::FillParamPage(bar);
    return TRUE;
}

void CStitch_Line::SetParamList(const ParamItem* items, int n)
{
    for (int i = 0; items != NULL && i < n; i++) {
        if (items[i].key == 12)
            StitchLength = items[i].value;
        else if (items[i].key == 13)
            Width = items[i].value;
    }
}

// ---- Walk ----

CStitch_Line_Walk::CStitch_Line_Walk() : Corner(0)
{
    m_nType = STI_LINE_WALK;
}

void CStitch_Line_Walk::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    if (ar.IsStoring()) {
        ar << stitchFlagWord(Corner);
    } else {
        Corner = stitchLoadFlag(ar);
        m_nType = STI_LINE_WALK;
    }
}

CElement* CStitch_Line_Walk::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Walk;
    CStitch_Line::Clone(target);
    CStitch_Line_Walk* t = DYNAMIC_DOWNCAST(CStitch_Line_Walk, target);
    if (t != NULL && t != this)
        t->Corner = Corner;
    return target;
}

BOOL CStitch_Line_Walk::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Line_Walk* b = dynamic_cast<CTBValues_Line_Walk*>(bar);
    if (b != NULL)
        paraSetByteIfChanged(&Corner, b->Corner, &changed);
    return changed;
}

BOOL CStitch_Line_Walk::FillParamPage(CTBValues* bar)
{
    CTBValues_Line_Walk* b = dynamic_cast<CTBValues_Line_Walk*>(bar);
    if (b != NULL)
        b->Corner = Corner;
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_Walk::Generate()
{
    return generateLine(this);
}

// ---- Double and bean ----

CStitch_Line_Double::CStitch_Line_Double() : CStitch_Line_Double(STI_LINE_DOUBLE) {}

CStitch_Line_Double::CStitch_Line_Double(int type) : Ratio(CDefStiPara_Line().RatioPercent), Corner(0)
{
    m_nType = type;
}

void CStitch_Line_Double::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)Ratio << stitchFlagWord(Corner);
    } else {
        LONG ratio;
        ar >> ratio;
        Ratio = ratio;
        Corner = stitchLoadFlag(ar);
        m_nType = STI_LINE_DOUBLE;
    }
}

CElement* CStitch_Line_Double::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Double;
    CStitch_Line::Clone(target);
    CStitch_Line_Double* t = DYNAMIC_DOWNCAST(CStitch_Line_Double, target);
    if (t != NULL && t != this) {
        t->Ratio = Ratio;
        t->Corner = Corner;
    }
    return target;
}

BOOL CStitch_Line_Double::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Line_Double* b = dynamic_cast<CTBValues_Line_Double*>(bar);
    if (b != NULL) {
        paraTakeInt(&Ratio, b->Ratio, onlySet, &changed);
        paraSetByteIfChanged(&Corner, b->Corner, &changed);
    }
    return changed;
}

BOOL CStitch_Line_Double::FillParamPage(CTBValues* bar)
{
    CTBValues_Line_Double* b = dynamic_cast<CTBValues_Line_Double*>(bar);
    if (b != NULL) {
        b->Ratio = Ratio;
        b->Corner = Corner;
    }
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_Double::Generate()
{
    return generateLine(this);
}

void CStitch_Line_Double::SetParamList(const ParamItem* items, int n)
{
    CStitch_Line::SetParamList(items, n);
    for (int i = 0; items != NULL && i < n; i++) {
        int v;
        if (items[i].key == 5 && paraItemInt(items[i].value, &v))
            Ratio = v;
    }
}

CStitch_Line_Bean::CStitch_Line_Bean() : CStitch_Line_Double(STI_LINE_BEAN) {}

void CStitch_Line_Bean::Serialize(CArchive& ar)
{
    CStitch_Line_Double::Serialize(ar);
    if (ar.IsLoading())
        m_nType = STI_LINE_BEAN;
}

CElement* CStitch_Line_Bean::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Bean;
    return CStitch_Line_Double::Clone(target);
}

// ---- E-type ----

CStitch_Line_EType::CStitch_Line_EType() : Side(1), EvenSpacing(1)
{
    m_nType = STI_LINE_ETYPE;
    CDefStiPara_Line factory;
    EWidth = factory.EWidth;
    Ratio = factory.RatioPercent;
}

void CStitch_Line_EType::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)Ratio << EWidth << stitchFlagWord(Side) << stitchFlagWord(EvenSpacing);
    } else {
        LONG ratio;
        ar >> ratio >> EWidth;
        Ratio = ratio;
        Side = stitchLoadFlag(ar);
        EvenSpacing = stitchLoadFlag(ar);
        m_nType = STI_LINE_ETYPE;
    }
}

CElement* CStitch_Line_EType::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_EType;
    CStitch_Line::Clone(target);
    CStitch_Line_EType* t = DYNAMIC_DOWNCAST(CStitch_Line_EType, target);
    if (t != NULL && t != this) {
        t->EWidth = EWidth;
        t->Ratio = Ratio;
        t->Side = Side;
        t->EvenSpacing = EvenSpacing;
    }
    return target;
}

BOOL CStitch_Line_EType::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Line_EType* b = dynamic_cast<CTBValues_Line_EType*>(bar);
    if (b != NULL) {
        paraTakeInt(&Ratio, b->Ratio, onlySet, &changed);
        paraTakeDouble(&EWidth, b->EWidth, onlySet, &changed);
        paraSetByteIfChanged(&Side, b->Side, &changed);
        paraSetByteIfChanged(&EvenSpacing, b->EvenSpacing, &changed);
    }
    return changed;
}

BOOL CStitch_Line_EType::FillParamPage(CTBValues* bar)
{
    CTBValues_Line_EType* b = dynamic_cast<CTBValues_Line_EType*>(bar);
    if (b != NULL) {
        b->EWidth = EWidth;
        b->Ratio = Ratio;
        b->Side = Side;
        b->EvenSpacing = EvenSpacing;
    }
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_EType::Generate()
{
    return generateLine(this);
}

void CStitch_Line_EType::SetParamList(const ParamItem* items, int n)
{
    CStitch_Line::SetParamList(items, n);
    for (int i = 0; items != NULL && i < n; i++) {
        int v;
        if (items[i].key == 5 && paraItemInt(items[i].value, &v))
            Ratio = v;
        else if (items[i].key == 6)
            EWidth = items[i].value;
    }
}

// ---- Motif line ----

CStitch_Line_Motif::CStitch_Line_Motif() : EvenSpacing(0), MotifElements(NULL)
{
    m_nFamily = STI_FAMILY_SPECIAL;
    m_nType = STI_LINE_MOTIF;
    MotifSize = CDefStiPara_Motif().MotifSize;
}

CStitch_Line_Motif::~CStitch_Line_Motif()
{
    stitchDeleteList(MotifElements);
}

void CStitch_Line_Motif::SetMotifElements(CDudList* list)
{
    if (list != MotifElements)
        stitchDeleteList(MotifElements);
    MotifElements = list;
}

void CStitch_Line_Motif::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (CObject*)MotifElements;
        ar << MotifSize << stitchFlagWord(EvenSpacing);
    } else {
        SetMotifElements(NULL);
        MotifElements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        LONG even;
        ar >> MotifSize >> even;
        EvenSpacing = even != 0;
        m_nType = STI_LINE_MOTIF;
    }
}

BOOL CStitch_Line_Motif::Draw(CDrawer* drawer)
{
    if (m_pMembers == NULL)
        return CStitch::Draw(drawer);
    if (drawer == NULL)
        return FALSE;
    m_pMembers->Draw(drawer);
    return drawer->DrawStitch(this);
}

CElement* CStitch_Line_Motif::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Motif;
    CStitch_Line::Clone(target);
    CStitch_Line_Motif* t = DYNAMIC_DOWNCAST(CStitch_Line_Motif, target);
    if (t != NULL && t != this) {
        t->SetMotifElements(MotifElements != NULL ? stitchCloneList(MotifElements) : NULL);
        t->MotifSize = MotifSize;
        t->EvenSpacing = EvenSpacing;
    }
    return target;
}

BOOL CStitch_Line_Motif::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    CTBValues_Line_Motif* b = dynamic_cast<CTBValues_Line_Motif*>(bar);
    if (b != NULL) {
        paraTakeDouble(&MotifSize, b->MotifSize, onlySet, &changed);
        paraSetByteIfChanged(&EvenSpacing, b->EvenSpacing, &changed);
    }
    return changed;
}

BOOL CStitch_Line_Motif::FillParamPage(CTBValues* bar)
{
    CTBValues_Line_Motif* b = dynamic_cast<CTBValues_Line_Motif*>(bar);
    if (b != NULL) {
        b->MotifSize = MotifSize;
        b->EvenSpacing = EvenSpacing;
    }
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_Motif::Generate()
{
    if (MotifElements == NULL)
        return FALSE;
    return generateLine(this);
}
