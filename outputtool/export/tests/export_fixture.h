// Designs for the outline export tests: a detached document of a given size with thread colours,
// a program object that answers the file prompt, and files in a folder of the test's own.
#pragma once

#include "Zuvo/docview/zuvodoc.h"
#include "elements/eletype.h"
#include "interfacetool/filedialogs/newdesigndialog.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

// Answers every file prompt with chosenFile (cancels when it is empty) and records the prompts.
class CExportTestApp : public CWinApp
{
public:
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*, LPCSTR filter, LPCSTR,
                          LPCSTR defExt, LPCSTR) override
    {
        prompts++;
        lastFilter = filter != NULL ? filter : "";
        lastDefExt = defExt != NULL ? defExt : "";
        if (chosenFile.empty())
            return FALSE;
        fileName = chosenFile.c_str();
        return TRUE;
    }
    std::string chosenFile;
    std::string lastFilter, lastDefExt;
    int prompts = 0;
};

inline CExportTestApp& exportApp()
{
    static CExportTestApp* app = new CExportTestApp;
    return *app;
}

// A new design of width x height mm without a view; thread colour i is colours[i] (the rest
// black).
inline std::unique_ptr<CZuvoDoc> exportDesign(float width, float height,
                                              std::initializer_list<COLORREF> colours = {})
{
    exportApp();
    newDesignSetAutoAnswer(IDOK);
    std::unique_ptr<CZuvoDoc> doc(CZuvoDoc::CreateDetached());
    doc->SetTitle("Design1");
    EXPECT_TRUE(doc->OnNewDocument());
    dsgSetDesignSize(doc->GetDesignData(), width, height);
    for (int i = 0; i < 32; i++)
        doc->SetThreadColor(i, RGB(0, 0, 0));
    int i = 0;
    for (COLORREF c : colours)
        doc->SetThreadColor(i++, c);
    return doc;
}

// A folder of the test's own under /tmp, removed with what is in it.
struct ExportFolder {
    std::string path;
    ExportFolder()
    {
        char name[] = "/tmp/exportXXXXXX";
        path = mkdtemp(name) != NULL ? name : "/tmp";
    }
    ~ExportFolder()
    {
        std::error_code removed;
        if (path != "/tmp")
            std::filesystem::remove_all(path, removed);
    }
    std::string file(const char* name) const { return path + "/" + name; }
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}
