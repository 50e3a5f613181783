/*
 * Implements the line stitch classes, which differ mainly in their parameter tables and type
 * numbers. Each level handles its own table through the stiParams helpers and leaves the rest to
 * its base class, so construction, saving, cloning and the parameter page all run as chains
 * through the hierarchy. Generation goes the other way: the concrete classes meet in generateLine,
 * which runs the line glue and then the common finishing. The order of the calls in Serialize is
 * the layout of the stored data and must be the same for reading and writing.
 */
#include "stitches/line.h"

#include "elements/drawer.h"
#include "stitches/defstipara.h"
#include "stitches/lineglue.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

// Each class names its direct base, which lets DYNAMIC_DOWNCAST accept derived objects: a bean
// line also passes as a double line.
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
    // The qualified call is needed: a virtual one would land in the derived Generate, which calls
    // this function again without end.
    line->CStitch::Generate();
    return TRUE;
}
} // namespace

CStitch_Line::CStitch_Line()
{
    m_nFamily = STI_FAMILY_LINE;
    stiParamsStart(kLineParams, static_cast<LineFields*>(this), false);
}

// The family is set again after loading, so whatever value the base read from the archive does not
// last.
void CStitch_Line::Serialize(CArchive& ar)
{
    CStitch::Serialize(ar);
    stiParamsSerialize(kLineParams, this, ar);
    if (!ar.IsStoring())
        m_nFamily = STI_FAMILY_LINE;
}

// Creates an object only when no target is given. Derived classes pass their own new object down,
// so the base levels fill it in and never make one of their own, less derived class.
CElement* CStitch_Line::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line;
    CStitch::Clone(target);
    stiParamsCopy(kLineParams, this, target);
    return target;
}

BOOL CStitch_Line::TakeSources(CStitchSources* cmd)
{
    return takeSourcesFrom(cmd);
}

// The base's answer is reduced to 0 or 1 before it goes into a BYTE, since a BOOL such as 256
// would be cut to 0. The table then works on the same flag through its pointer, and the flag is
// the answer.
BOOL CStitch_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kLineParams, this, bar, onlySet, &changed);
    return changed;
}

// Fills its own table before calling the base, the reverse of ApplyParamPage. The derived versions
// return this answer, so they give TRUE as well.
BOOL CStitch_Line::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kLineParams, this, bar);
    CStitch::FillParamPage(bar);
    return TRUE;
}

// The walk and motif lines use this as it is; the double and E-type lines call it and then run the
// same items through their own table.
void CStitch_Line::SetParamList(const ParamItem* items, int n)
{
    stiParamsSetList(kLineParams, this, items, n);
}

// ---- Walk ----

CStitch_Line_Walk::CStitch_Line_Walk()
{
    m_nType = STI_LINE_WALK;
    stiParamsStart(kLineWalkParams, static_cast<LineWalkFields*>(this), false);
}

// The line fields come first in the stream and the walk fields after them. The type is fixed by
// the class on loading, not by the stored value.
void CStitch_Line_Walk::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    stiParamsSerialize(kLineWalkParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_LINE_WALK;
}

CElement* CStitch_Line_Walk::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Walk;
    CStitch_Line::Clone(target);
    stiParamsCopy(kLineWalkParams, this, target);
    return target;
}

BOOL CStitch_Line_Walk::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kLineWalkParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Line_Walk::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kLineWalkParams, this, bar);
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_Walk::Generate()
{
    return generateLine(this);
}

// ---- Double and bean ----

CStitch_Line_Double::CStitch_Line_Double() : CStitch_Line_Double(STI_LINE_DOUBLE) {}

// Lets the bean line share the fields and their start values while setting its own type from the
// outset.
CStitch_Line_Double::CStitch_Line_Double(int type)
{
    m_nType = type;
    stiParamsStart(kLineDoubleParams, static_cast<LineDoubleFields*>(this), false);
}

// Loading sets the double type even when the object is a bean line, which is why the bean version
// sets its own type after this returns.
void CStitch_Line_Double::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    stiParamsSerialize(kLineDoubleParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_LINE_DOUBLE;
}

CElement* CStitch_Line_Double::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Double;
    CStitch_Line::Clone(target);
    stiParamsCopy(kLineDoubleParams, this, target);
    return target;
}

BOOL CStitch_Line_Double::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kLineDoubleParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Line_Double::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kLineDoubleParams, this, bar);
    return CStitch_Line::FillParamPage(bar);
}

// Serves the bean line too, which does not override it.
BOOL CStitch_Line_Double::Generate()
{
    return generateLine(this);
}

void CStitch_Line_Double::SetParamList(const ParamItem* items, int n)
{
    CStitch_Line::SetParamList(items, n);
    stiParamsSetList(kLineDoubleParams, this, items, n);
}

CStitch_Line_Bean::CStitch_Line_Bean() : CStitch_Line_Double(STI_LINE_BEAN) {}

void CStitch_Line_Bean::Serialize(CArchive& ar)
{
    CStitch_Line_Double::Serialize(ar);
    if (ar.IsLoading())
        m_nType = STI_LINE_BEAN;
}

// The bean line has no table of its own. It only has to supply an object of the right class,
// because the double version would otherwise create a plain double line.
CElement* CStitch_Line_Bean::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Bean;
    return CStitch_Line_Double::Clone(target);
}

// ---- E-type ----

CStitch_Line_EType::CStitch_Line_EType()
{
    m_nType = STI_LINE_ETYPE;
    stiParamsStart(kLineETypeParams, static_cast<LineETypeFields*>(this), false);
}

void CStitch_Line_EType::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    stiParamsSerialize(kLineETypeParams, this, ar);
    if (!ar.IsStoring())
        m_nType = STI_LINE_ETYPE;
}

CElement* CStitch_Line_EType::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_EType;
    CStitch_Line::Clone(target);
    stiParamsCopy(kLineETypeParams, this, target);
    return target;
}

BOOL CStitch_Line_EType::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kLineETypeParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Line_EType::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kLineETypeParams, this, bar);
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_EType::Generate()
{
    return generateLine(this);
}

void CStitch_Line_EType::SetParamList(const ParamItem* items, int n)
{
    CStitch_Line::SetParamList(items, n);
    stiParamsSetList(kLineETypeParams, this, items, n);
}

// ---- Motif line ----

CStitch_Line_Motif::CStitch_Line_Motif() : MotifElements(NULL)
{
    // The base constructor has already set the line family, so this assignment replaces it.
    // Serialize below does not repeat it, which leaves a loaded object with the family set by
    // CStitch_Line.
    m_nFamily = STI_FAMILY_SPECIAL;
    m_nType = STI_LINE_MOTIF;
    stiParamsStart(kLineMotifParams, static_cast<LineMotifFields*>(this), false);
}

CStitch_Line_Motif::~CStitch_Line_Motif()
{
    stitchDeleteList(MotifElements);
}

void CStitch_Line_Motif::SetMotifElements(CDudList* list)
{
    // Setting the list that is already held must not delete it, or the member would be left
    // pointing at freed memory.
    if (list != MotifElements)
        stitchDeleteList(MotifElements);
    MotifElements = list;
}

// The motif list lies between the line fields and the motif fields in the stream, so the table
// call comes last in both directions.
void CStitch_Line_Motif::Serialize(CArchive& ar)
{
    CStitch_Line::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (CObject*)MotifElements;
    } else {
        // Drops the old list and leaves the pointer null before reading, so a read that throws
        // can't leave a dangling pointer for the destructor to delete again.
        SetMotifElements(NULL);
        MotifElements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        m_nType = STI_LINE_MOTIF;
    }
    stiParamsSerialize(kLineMotifParams, this, ar);
}

BOOL CStitch_Line_Motif::Draw(CDrawer* drawer)
{
    if (m_pMembers == NULL)
        return CStitch::Draw(drawer);
    if (drawer == NULL)
        return FALSE;
    m_pMembers->Draw(drawer);
    // The answer comes from drawing the object itself, not from its members.
    return drawer->DrawStitch(this);
}

CElement* CStitch_Line_Motif::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Line_Motif;
    CStitch_Line::Clone(target);
    CStitch_Line_Motif* t = DYNAMIC_DOWNCAST(CStitch_Line_Motif, target);
    // The target gets its own copy of the list because each object deletes its list when it is
    // destroyed; sharing one would free it twice. A source without a motif clears the target's,
    // and a target of another class gets none.
    if (t != NULL && t != this)
        t->SetMotifElements(MotifElements != NULL ? stitchCloneList(MotifElements) : NULL);
    stiParamsCopy(kLineMotifParams, this, target);
    return target;
}

BOOL CStitch_Line_Motif::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Line::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kLineMotifParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Line_Motif::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kLineMotifParams, this, bar);
    return CStitch_Line::FillParamPage(bar);
}

BOOL CStitch_Line_Motif::Generate()
{
    // Returns before the glue and the finishing, so an object without a motif keeps the points it
    // has.
    if (MotifElements == NULL)
        return FALSE;
    return generateLine(this);
}
