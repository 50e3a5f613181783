/*
 * Writes an HTML report of a design, with two GIF pictures beside it. reportWriteHtml first adds
 * up the figures of the stitch objects, then lets reportChooseFile ask for the page and derive the
 * picture paths, has the pictures written, and finally streams the page through writeLine. A
 * design without stitch objects is turned away before the user is asked anything. Cancelling the
 * dialog gives the same 0 as a page that can't be written.
 */
#include "outputtool/reporthtml.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designdoc.h"
#include "elements/rectd.h"
#include "output/core/reportpage.h"
#include "outputtool/reportpictures.h"
#include "platform/mfc/filedlg.h"
#include "stitches/stitch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const char kFilter[] = "HTML Files(*.htm)|*.htm|All Files (*.*)|*.*||";

// The object's thread length in metres (its members' when it has a member group).
double threadLength(CStitch* stitch)
{
    // A group is measured through its members; otherwise the object's own length in millimetres is
    // used, and a negative one counts as 0.
    if (stitch->GetMemberGroup() != NULL)
        return reportGroupLength(stitch);
    double mm = stitch->GetLength();
    return mm > 0 ? mm / 1000 : 0;
}

int writeLine(void* context, const char* text)
{
    ((CStdioFile*)context)->WriteString(text);
    return 0;
}

// snprintf that answers whether the text fitted.
bool fits(char* buffer, size_t size, const char* pattern, const char* a, const char* b = "",
          const char* c = "")
{
    // snprintf returns the length it wanted to write, so a result equal to size already means a
    // cut text: the terminator needs a place too. Patterns with fewer than three %s ignore the
    // surplus arguments.
    int n = snprintf(buffer, size, pattern, a, b, c);
    return n >= 0 && (size_t)n < size;
}
} // namespace

double reportGroupLength(CStitch* stitch)
{
    CDudList* members = stitch != NULL ? stitch->GetMemberList() : NULL;
    if (members == NULL)
        return 0;
    double metres = 0;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        // An entry that is not a CElement gives null and adds nothing. Members of 1500 mm and 500
        // mm make 2 metres.
        CElement* member = DYNAMIC_DOWNCAST(CElement, members->GetNext(pos));
        double mm = member != NULL ? member->GetLength() : 0;
        if (mm > 0)
            metres += mm / 1000;
    }
    return metres;
}

int reportChooseFile(char* pagePath, char* fileTitle, char* designPicturePath, char* simulationPicturePath)
{
    char current[MAX_PATH] = "";
    // The file dialog can change the process's current directory, so it is saved here and put back
    // even after a cancel. A result of 0 or beyond the buffer size means nothing usable was saved.
    DWORD kept = ::GetCurrentDirectoryA(sizeof current, current);
    char folder[MAX_PATH] = "";
    pathGetHtmlFolder(folder);
    CFileDialog dialog(FALSE, "htm", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    dialog.m_ofn.lpstrInitialDir = folder[0] != 0 ? folder : NULL;
    INT_PTR answer = dialog.DoModal();
    if (kept > 0 && kept < sizeof current)
        ::SetCurrentDirectoryA(current);
    if (answer != IDOK)
        return 0;
    CString path = dialog.GetPathName();
    CString title = dialog.GetFileTitle();
    char pageFolder[MAX_PATH] = "";
    // For C:\Reports\rose.htm the folder is C:\Reports and the title rose, which gives
    // C:\Reports\rose_sti.gif. Without a backslash the folder is empty and the pattern adds none.
    // Each output buffer must hold MAX_PATH characters.
    const char* slash = strrchr(path, '\\');
    size_t folderLength = slash != NULL ? (size_t)(slash - (const char*)path) : 0;
    if (folderLength >= sizeof pageFolder)
        return 0;
    memcpy(pageFolder, (const char*)path, folderLength);
    pageFolder[folderLength] = 0;
    const char* pictures = slash != NULL ? "%s\\%s%s" : "%s%s%s";
    if (!fits(pagePath, MAX_PATH, "%s", path) || !fits(fileTitle, MAX_PATH, "%s", title) ||
        !fits(designPicturePath, MAX_PATH, pictures, pageFolder, title, "_sti.gif") ||
        !fits(simulationPicturePath, MAX_PATH, pictures, pageFolder, title, "_simu.gif"))
        return 0;
    if (slash != NULL) {
        // The folder with its backslash becomes the "Html" data folder.
        char html[MAX_PATH] = "";
        if (fits(html, sizeof html, "%s\\", pageFolder))
            pathSetHtmlFolder(html);
    }
    return 1;
}

int reportWriteHtml(CDocument* document)
{
    CDesignDoc* doc = designDocOf(document);
    DesignData* design = doc != NULL ? doc->GetDesignData() : NULL;
    CDudList* list = doc != NULL ? doc->GetStiList() : NULL;
    const ThreadColor* threads = doc != NULL ? doc->GetColorTable() : NULL;
    if (design == NULL || list == NULL || list->IsEmpty() || threads == NULL)
        return 0;

    ReportFigures figures;
    reportFiguresInit(&figures);
    dsgGetStartPoint(design, &figures.startX, &figures.startY);
    dsgGetEndPoint(design, &figures.endX, &figures.endY);
    dsgGetDesignSize(design, &figures.width, &figures.height);
    bool boxed = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, list->GetNext(pos));
        if (stitch == NULL)
            continue;
        if (const CRectD* box = stitch->GetBoundingBox()) {
            double l = std::min(box->left, box->right), r = std::max(box->left, box->right);
            double b = std::min(box->bottom, box->top), t = std::max(box->bottom, box->top);
            // The first box sets the limits, so the initial zeros don't pull them towards the
            // origin. Boxes from 10 to 40 and 30 to 90 give a width of 80.
            left = boxed ? std::min(left, l) : l;
            right = boxed ? std::max(right, r) : r;
            bottom = boxed ? std::min(bottom, b) : b;
            top = boxed ? std::max(top, t) : t;
            boxed = true;
        }
        // A lettering's points are its members'.
        reportFiguresAdd(&figures, stitch->GetColor(), stitch->GetTotalPointCount(), threadLength(stitch));
    }
    figures.actualWidth = (float)(right - left);
    figures.actualHeight = (float)(top - bottom);
    reportFiguresFinish(&figures);
    int pictureWidth = 0, pictureHeight = 0;
    reportPictureSize(figures.width, figures.height, &pictureWidth, &pictureHeight);

    char page[MAX_PATH], title[MAX_PATH], designPicture[MAX_PATH], simulationPicture[MAX_PATH];
    if (!reportChooseFile(page, title, designPicture, simulationPicture))
        return 0;
    CWaitCursor wait;
    ReportPictureRequest request = {designPicture, simulationPicture, pictureWidth, pictureHeight, document};
    reportWritePictures(&request);

    char name[kDsgTextSize] = "";
    doc->GetDesignFileName(name);
    uint32_t rgb[kReportColors];
    // The colour table must have at least kReportColors entries.
    for (int i = 0; i < kReportColors; i++)
        rgb[i] = threads[i].rgb;
    CStdioFile file;
    if (!file.Open(page, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return 0;
    try {
        reportWritePage(&figures, title, name, rgb, ::GetACP(), writeLine, &file);
        // Closing flushes the last buffered text and can fail too, so it belongs inside the try.
        // Abort then closes the file without throwing.
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return 0;
    }
    return 1;
}
