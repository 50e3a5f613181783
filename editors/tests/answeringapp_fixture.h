// The editors' test program's application object: message boxes and file prompts answered
// without showing them, and kept for the tests to read. The motif document's tests define it.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/winapp.h"

// Message boxes and file prompts answered without showing them.
class AnsweringApp : public CWinApp
{
public:
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        if (answers.empty())
            return IDOK;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*, LPCSTR, LPCSTR, LPCSTR,
                          LPCSTR) override
    {
        prompts++;
        if (chosen.empty())
            return FALSE;
        fileName = chosen.c_str();
        return TRUE;
    }
    std::vector<std::string> boxes;
    // The answers to give, first to last; IDOK once they are used up.
    std::vector<int> answers;
    std::string chosen;
    int prompts = 0;
};
extern AnsweringApp theApp;
