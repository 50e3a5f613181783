// Helpers of the stitch object tests: a document and a main frame standing in for the
// application's, stitch objects of given points, and the stored bytes of the stitch base.
#pragma once

#include <vector>

#include "elements/rectd.h"
#include "elements/tests/elements_fixture.h"
#include "stitches/defstipara.h"
#include "stitches/stitch.h"
#include "stitches/stitchhost.h"

// A document of the given design size whose lists the test fills; it deletes what they hold.
class TestDoc : public CStitchDoc
{
public:
    explicit TestDoc(double width = 100, double height = 100) : m_width(width), m_height(height)
    {
        aux.AddTail(new CRectD(0, 0, width, height));
    }
    ~TestDoc() override
    {
        stitches.DeleteAll();
        elements.DeleteAll();
        aux.DeleteAll();
    }
    CDudList* GetEleList() const override { return const_cast<CDudList*>(&elements); }
    CDudList* GetStiList() const override { return const_cast<CDudList*>(&stitches); }
    CDudList* GetAuxList() const override { return const_cast<CDudList*>(&aux); }
    void GetDesignSize(float* w, float* h) override
    {
        *w = (float)m_width;
        *h = (float)m_height;
    }
    void GetStartPoint(float* x, float* y) override
    {
        *x = 1;
        *y = 2;
    }
    void GetEndPoint(float* x, float* y) override
    {
        *x = 3;
        *y = 4;
    }
    int GetColorCount() const override { return 32; }
    COLORREF GetThreadColor(int i) override { return RGB(i, 2 * i, 3 * i); }

    CDudList elements, stitches, aux;
    double m_width, m_height;
};

// A main frame with its own default parameters and an optional active document; installed for the
// life of the object.
class TestFrame : public CStitchFrame
{
public:
    explicit TestFrame(CStitchDoc* doc = NULL) : active(doc) { stitchSetFrame(this); }
    ~TestFrame() override { stitchSetFrame(NULL); }
    CDefStiPara* GetDefaults() override { return &defaults; }
    CStitchDoc* GetActiveDocument() override { return active; }

    CDefStiPara defaults;
    CStitchDoc* active;
};

// A stitch object of T holding the points, with zero attribute words.
template <typename T = CStitch> T* stitchOf(std::initializer_list<CPointD> pts)
{
    T* s = new T;
    s->SetKnots((int)pts.size(), knots(pts));
    return s;
}

// n points 2 mm apart along the x axis from the origin.
template <typename T = CStitch> T* straightStitch(int n)
{
    T* s = new T;
    CPointD* k = new CPointD[n];
    for (int i = 0; i < n; i++)
        k[i] = CPointD(2.0 * i, 0);
    s->SetKnots(n, k);
    return s;
}

inline std::vector<CPointD> pointsOf(CPly* p)
{
    return std::vector<CPointD>(p->GetKnotArray(), p->GetKnotArray() + p->CPly::GetKnotCount());
}

inline std::vector<DWORD> wordsOf(CStitch* s)
{
    std::vector<DWORD> w;
    for (int i = 0; i < s->CPly::GetKnotCount(); i++)
        w.push_back(s->GetAttribute(i));
    return w;
}

// The stored fields of an entry or exit point, written in place.
inline ByteWriter& pointFields(ByteWriter& w, double x, double y, unsigned color)
{
    return w.dbl(x).dbl(y).elementFields(4, ELEKIND_MARKER, color);
}

// The stored CStitch part after the CPly part: codes, entry and exit, words, flag, end mode and
// an empty member group.
inline ByteWriter& stitchFields(ByteWriter& w, int family, int type, CPointD entry, CPointD exit,
                                std::initializer_list<unsigned> words, unsigned flag = 0,
                                unsigned endMode = 0)
{
    w.dword(family).dword(type);
    pointFields(w, entry.x, entry.y, 250);
    pointFields(w, exit.x, exit.y, 243);
    for (unsigned word : words)
        w.dword(word);
    return w.dword(flag).dword(endMode).word(0);
}

// The objects loaded copies refer to without owning them (the sources in their attached lists):
// kept alive, as a document keeps them, until the test program ends.
inline CObList& loadedReferences()
{
    static struct Kept {
        CObList list;
        ~Kept()
        {
            while (!list.IsEmpty())
                delete list.RemoveHead();
        }
    } kept;
    return kept.list;
}

// Stores the object and loads it back (null when loading throws).
template <typename T> T* roundTrip(T* object, Bytes* bytes = NULL)
{
    Bytes b = storeBytes([&](CArchive& ar) { ar << (CObject*)object; });
    if (bytes != NULL)
        *bytes = b;
    CObject* back = NULL;
    auto load = [&](CArchive& ar) {
        ar >> back;
        ar.TakeUnowned(loadedReferences());
    };
    if (loadCause(b, load) != -1)
        return NULL;
    return (T*)back;
}
