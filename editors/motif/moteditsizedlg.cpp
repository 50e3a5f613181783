/*
 * Keeps a width and a height in millimetres and in inches at once, for a new motif and for a new
 * canvas size. When a field loses the focus its text is read as a number; a usable one updates the
 * stored millimetres and the partner field, a refused one is replaced by the last good value. The
 * stored millimetres lead: texts are written from them, so rounding in a field does not creep into
 * the size. The inch texts are stored as well, because the inch rule compares against what was
 * last shown. Defaults and options sit in variables here that outlive the dialogs.
 */
#include "editors/motif/moteditsizedlg.h"

#include <cstring>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "platform/decimal.h"
#include "platform/mfc/afxwin.h"

namespace
{
// Read by the new-motif dialog's constructor, so a changed default shows only in dialogs created
// afterwards.
double defaultWidth = 10.0;
double defaultHeight = 10.0;
int rememberedKeep = 0;
int rememberedScale = 0;

// The text with its trailing zeros removed, for comparing inch texts as numbers shown.
CString withoutTrailingZeros(const CString& text)
{
    // "1.500" becomes "1.5" and "10.000" becomes "10.": the decimal point stops the trimming, so
    // zeros of the whole part survive.
    CString trimmed = text;
    trimmed.TrimRight('0');
    return trimmed;
}

void focusAndSelect(HWND dialog, int id)
{
    HWND field = ::GetDlgItem(dialog, id);
    ::SetFocus(field);
    ::SendMessageA(field, EM_SETSEL, 0, -1);
}

// The proportion that keep-proportions holds; 1 for a size that has none.
double ratioOf(double width, double height)
{
    // The division comes before the tests on purpose: a zero height gives infinity or NaN, and
    // both fail the comparisons below. The result is therefore above 0 and can be divided by. 60 x
    // 40 gives 1.5.
    const double ratio = width / height;
    return height > 0 && ratio > 0 && ratio < 1e300 ? ratio : 1.0;
}
} // namespace

double motSizeFieldValue(HWND dialog, int id)
{
    // Starts empty so that a failed read is parsed as no number; text beyond 63 characters is cut
    // off.
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return decimalValue(text);
}

void motSizeWriteMillimetres(HWND dialog, int id, double mm)
{
    CString text;
    text.Format("%0.2lf", mm);
    ::SetDlgItemTextA(dialog, id, text);
}

CString motSizeInchText(double mm)
{
    CString text;
    text.Format("%0.3lf", mm / 25.4);
    return text;
}

int motSizeInchRule(HWND dialog, double value, int inchField, int mmField, CString* inchText, double* mm)
{
    // Stays -1 for a refused value. In that case neither *inchText nor *mm is touched, and the
    // write at the end puts the old text back into the field.
    int result = -1;
    if (value > 0) {
        CString typed;
        typed.Format("%0.3lf", value);
        // The shown inches are rounded: the millimetres behind them stay unless the user typed
        // another number.
        const bool same = withoutTrailingZeros(typed) == withoutTrailingZeros(*inchText);
        *inchText = typed;
        result = 0;
        // With 50 mm shown as 1.969, converting the unchanged text back would give 50.0126 mm and
        // the field would jump to 50.01. Typing 2 instead gives "2.000", which differs, and 50.80
        // mm is stored and shown.
        if (!same) {
            *mm = value * 25.4;
            motSizeWriteMillimetres(dialog, mmField, *mm);
            result = 1;
        }
    } else {
        ::SetFocus(::GetDlgItem(dialog, inchField));
    }
    ::SetDlgItemTextA(dialog, inchField, *inchText);
    return result;
}

int motSizeInchFieldLeft(HWND dialog, int inchField, int mmField, CString* inchText, double* mm)
{
    return motSizeInchRule(dialog, motSizeFieldValue(dialog, inchField), inchField, mmField, inchText, mm);
}

void motSizeErrorBox(const char* text)
{
    // The class library's message boxes carry the application's name as their caption.
    CWinApp* app = AfxGetApp();
    // The name pointer is only borrowed: it is swapped for the literal while the modal box is open
    // and must be put back afterwards, or later boxes would be captioned "Error" too.
    LPCSTR name = app != nullptr ? app->m_pszAppName : nullptr;
    if (app != nullptr)
        app->m_pszAppName = "Error";
    AfxMessageBox(text, MB_ICONERROR | MB_OK);
    if (app != nullptr)
        app->m_pszAppName = name;
}

void motNewMotifGetDefaults(double* width, double* height)
{
    // Either pointer may be null when the caller wants just one of the two values.
    if (width != nullptr)
        *width = defaultWidth;
    if (height != nullptr)
        *height = defaultHeight;
}

void motNewMotifSetDefaults(double width, double height)
{
    defaultWidth = width;
    defaultHeight = height;
}

void motCanvasSizeGetOptions(int* keepProportions, int* scaleMotif)
{
    if (keepProportions != nullptr)
        *keepProportions = rememberedKeep;
    if (scaleMotif != nullptr)
        *scaleMotif = rememberedScale;
}

void motCanvasSizeSetOptions(int keepProportions, int scaleMotif)
{
    rememberedKeep = keepProportions;
    rememberedScale = scaleMotif;
}

// ---- New motif ----

BEGIN_MESSAGE_MAP(CMotEditNewMotifDlg, CDialog)
ON_EN_KILLFOCUS(kMotNewMotifWidth, OnWidthLeft)
ON_EN_KILLFOCUS(kMotNewMotifHeight, OnHeightLeft)
ON_EN_KILLFOCUS(kMotNewMotifWidthInches, OnWidthInchesLeft)
ON_EN_KILLFOCUS(kMotNewMotifHeightInches, OnHeightInchesLeft)
ON_BN_CLICKED(kMotNewMotifSetDefault, OnSetDefault)
END_MESSAGE_MAP()

CMotEditNewMotifDlg::CMotEditNewMotifDlg(CWnd* parent)
    : CDialog(IDD_NEW_DESIGN, parent), m_strTitle("New Motif"), m_dHeight(defaultHeight),
      m_dWidth(defaultWidth)
{
}

BOOL CMotEditNewMotifDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    SetWindowText(m_strTitle);
    ::ShowWindow(::GetDlgItem(m_hWnd, kMotNewMotifHidden), SW_HIDE);
    SetDlgItemText(kMotNewMotifLabel, "Canvas Size");
    // The inch texts go into the members before they are shown, since leaving an inch field
    // compares the typed text with them.
    m_strWidthInches = motSizeInchText(m_dWidth);
    m_strHeightInches = motSizeInchText(m_dHeight);
    motSizeWriteMillimetres(m_hWnd, kMotNewMotifWidth, m_dWidth);
    motSizeWriteMillimetres(m_hWnd, kMotNewMotifHeight, m_dHeight);
    SetDlgItemText(kMotNewMotifWidthInches, m_strWidthInches);
    SetDlgItemText(kMotNewMotifHeightInches, m_strHeightInches);
    ::SetFocus(::GetDlgItem(m_hWnd, kMotNewMotifWidth));
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it choose
    // the control itself.
    return FALSE;
}

void CMotEditNewMotifDlg::millimetresLeft(int field, int inchField, double* mm, CString* inchText)
{
    const double value = motSizeFieldValue(m_hWnd, field);
    if (value > 0) {
        // The typed text stays as it is; only the inches follow.
        *mm = value;
        *inchText = motSizeInchText(value);
        SetDlgItemText(inchField, *inchText);
    } else {
        // Brings back the last accepted size, so *mm and the field agree again before the user
        // retries.
        motSizeWriteMillimetres(m_hWnd, field, *mm);
        ::SetFocus(::GetDlgItem(m_hWnd, field));
    }
}

void CMotEditNewMotifDlg::OnWidthLeft()
{
    millimetresLeft(kMotNewMotifWidth, kMotNewMotifWidthInches, &m_dWidth, &m_strWidthInches);
}

void CMotEditNewMotifDlg::OnHeightLeft()
{
    millimetresLeft(kMotNewMotifHeight, kMotNewMotifHeightInches, &m_dHeight, &m_strHeightInches);
}

void CMotEditNewMotifDlg::OnWidthInchesLeft()
{
    // The result is not needed here: this dialog has no proportions to keep, so the other side
    // never follows.
    motSizeInchFieldLeft(m_hWnd, kMotNewMotifWidthInches, kMotNewMotifWidth, &m_strWidthInches, &m_dWidth);
}

void CMotEditNewMotifDlg::OnHeightInchesLeft()
{
    motSizeInchFieldLeft(m_hWnd, kMotNewMotifHeightInches, kMotNewMotifHeight, &m_strHeightInches,
                         &m_dHeight);
}

void CMotEditNewMotifDlg::OnSetDefault()
{
    // Each side is judged on its own. An unusable width leaves its default alone while a good
    // height is still stored.
    const double width = motSizeFieldValue(m_hWnd, kMotNewMotifWidth);
    if (width > 0)
        m_dWidth = defaultWidth = width;
    const double height = motSizeFieldValue(m_hWnd, kMotNewMotifHeight);
    if (height > 0)
        m_dHeight = defaultHeight = height;
}

// ---- Canvas size ----

BEGIN_MESSAGE_MAP(CMotEditCanvasSizeDlg, CDialog)
ON_BN_CLICKED(kMotCanvasKeepProportions, OnKeepProportions)
ON_BN_CLICKED(kMotCanvasScaleMotif, OnScaleMotif)
ON_EN_KILLFOCUS(kMotCanvasWidth, OnWidthLeft)
ON_EN_KILLFOCUS(kMotCanvasWidthInches, OnWidthInchesLeft)
ON_EN_KILLFOCUS(kMotCanvasHeight, OnHeightLeft)
ON_EN_KILLFOCUS(kMotCanvasHeightInches, OnHeightInchesLeft)
END_MESSAGE_MAP()

CMotEditCanvasSizeDlg::CMotEditCanvasSizeDlg(CWnd* parent)
    : CDialog(IDD_CANVAS_SIZE, parent), m_dHeight(0), m_dWidth(0), m_dRatio(1),
      m_bKeepProportions(rememberedKeep), m_bScaleMotif(rememberedScale), m_dMotifWidth(-1),
      m_dMotifHeight(-1)
{
}

void CMotEditCanvasSizeDlg::DoDataExchange(CDataExchange* dx)
{
    // Runs in both directions: UpdateData(TRUE) in the click handlers copies the boxes into the
    // members, and the members set the boxes when the dialog opens.
    DDX_Check(dx, kMotCanvasKeepProportions, m_bKeepProportions);
    DDX_Check(dx, kMotCanvasScaleMotif, m_bScaleMotif);
}

BOOL CMotEditCanvasSizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    // Taken once from the size the caller set, and not renewed when a side is edited with the
    // option off. Ticking keep-proportions later thus returns to the proportions the dialog opened
    // with.
    m_dRatio = ratioOf(m_dWidth, m_dHeight);
    m_strWidthInches = motSizeInchText(m_dWidth);
    m_strHeightInches = motSizeInchText(m_dHeight);
    motSizeWriteMillimetres(m_hWnd, kMotCanvasWidth, m_dWidth);
    motSizeWriteMillimetres(m_hWnd, kMotCanvasHeight, m_dHeight);
    SetDlgItemText(kMotCanvasWidthInches, m_strWidthInches);
    SetDlgItemText(kMotCanvasHeightInches, m_strHeightInches);
    focusAndSelect(m_hWnd, kMotCanvasWidth);
    return FALSE;
}

void CMotEditCanvasSizeDlg::heightFromWidth()
{
    // For a canvas opened at 60 x 40 the ratio is 1.5, so a new width of 90 gives a height of 60.
    // The stored inch text must follow too, or leaving the height's inch field would take its text
    // for a new entry.
    m_dHeight = m_dWidth / m_dRatio;
    motSizeWriteMillimetres(m_hWnd, kMotCanvasHeight, m_dHeight);
    m_strHeightInches = motSizeInchText(m_dHeight);
    SetDlgItemText(kMotCanvasHeightInches, m_strHeightInches);
}

void CMotEditCanvasSizeDlg::widthFromHeight()
{
    m_dWidth = m_dHeight * m_dRatio;
    motSizeWriteMillimetres(m_hWnd, kMotCanvasWidth, m_dWidth);
    m_strWidthInches = motSizeInchText(m_dWidth);
    SetDlgItemText(kMotCanvasWidthInches, m_strWidthInches);
}

void CMotEditCanvasSizeDlg::OnKeepProportions()
{
    UpdateData(TRUE);
    // The width leads when the option is switched on; the height is recalculated from it at once.
    if (m_bKeepProportions)
        heightFromWidth();
}

void CMotEditCanvasSizeDlg::OnScaleMotif()
{
    UpdateData(TRUE);
}

int CMotEditCanvasSizeDlg::millimetresLeft(int field, int inchField, double* mm, CString* inchText)
{
    const double value = motSizeFieldValue(m_hWnd, field);
    if (value > 0) {
        *mm = value;
        // Unlike in the new-motif dialog the typed text is normalised: "12.3" turns into "12.30".
        motSizeWriteMillimetres(m_hWnd, field, value);
        *inchText = motSizeInchText(value);
        SetDlgItemText(inchField, *inchText);
        return 1;
    }
    motSizeWriteMillimetres(m_hWnd, field, *mm);
    ::SetFocus(::GetDlgItem(m_hWnd, field));
    return 0;
}

void CMotEditCanvasSizeDlg::OnWidthLeft()
{
    millimetresLeft(kMotCanvasWidth, kMotCanvasWidthInches, &m_dWidth, &m_strWidthInches);
    // Also runs after a refused entry; the width is then the last accepted one, so the height is
    // derived from a valid size.
    if (m_bKeepProportions)
        heightFromWidth();
}

void CMotEditCanvasSizeDlg::OnWidthInchesLeft()
{
    // 0 means the inch text was left as shown, and then the height keeps its exact value. Both 1
    // and -1 recalculate it, -1 from the unchanged width.
    if (motSizeInchFieldLeft(m_hWnd, kMotCanvasWidthInches, kMotCanvasWidth, &m_strWidthInches, &m_dWidth) !=
            0 &&
        m_bKeepProportions)
        heightFromWidth();
}

void CMotEditCanvasSizeDlg::OnHeightLeft()
{
    millimetresLeft(kMotCanvasHeight, kMotCanvasHeightInches, &m_dHeight, &m_strHeightInches);
    if (m_bKeepProportions)
        widthFromHeight();
}

void CMotEditCanvasSizeDlg::OnHeightInchesLeft()
{
    if (motSizeInchFieldLeft(m_hWnd, kMotCanvasHeightInches, kMotCanvasHeight, &m_strHeightInches,
                             &m_dHeight) != 0 &&
        m_bKeepProportions)
        widthFromHeight();
}

void CMotEditCanvasSizeDlg::OnOK()
{
    // A motif size of -1 means none and cannot exceed a canvas of 0 or more, so the check then
    // passes. Equal sizes pass as well.
    const bool tooWide = m_dMotifWidth > m_dWidth;
    // The check is dropped when the motif is to be scaled. Otherwise a 52 x 30 motif on a 50 x 40
    // canvas is refused with the width field selected; if both sides are too small, the width is
    // selected first.
    if (!m_bScaleMotif && (tooWide || m_dMotifHeight > m_dHeight)) {
        CString text;
        text.Format("Canvas size(%0.2lf,%0.2lf) cannot smaller than Motif size(%0.2lf,%0.2lf)", m_dWidth,
                    m_dHeight, m_dMotifWidth, m_dMotifHeight);
        motSizeErrorBox(text);
        focusAndSelect(m_hWnd, tooWide ? kMotCanvasWidth : kMotCanvasHeight);
        // Returning without the base class's OnOK keeps the dialog open.
        return;
    }
    // Stored only once the size is accepted, so cancelling leaves the remembered options as they
    // were.
    rememberedKeep = m_bKeepProportions;
    rememberedScale = m_bScaleMotif;
    CDialog::OnOK();
}
