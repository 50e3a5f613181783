// Answers a modal window from inside its modal loop, as a user would: while a ModalAnswer lives,
// a thread timer looks every 10 ms for a visible top-level window of this thread that `matches`
// accepts and, the first time it finds one, stops looking and hands it to `answer`. Answers may
// nest (a dialog answered while another one waits for its own answer).
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

class ModalAnswer
{
public:
    using Match = std::function<bool(HWND)>;
    using Answer = std::function<void(HWND)>;

    ModalAnswer(Match matches, Answer answer) : m_matches(std::move(matches)), m_answer(std::move(answer))
    {
        m_timer = SetTimer(NULL, 0, 10, onTimer);
        waiting()[m_timer] = this;
    }
    ~ModalAnswer() { stop(); }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // How many windows were answered: 0 or 1.
    int answered = 0;

    // A window holding a child control of that id.
    static Match withControl(int id)
    {
        return [id](HWND w) { return GetDlgItem(w, id) != NULL; };
    }
    // A window whose caption begins with the text (the whole caption when `whole`).
    static Match withCaption(const std::string& text, bool whole = true)
    {
        return [text, whole](HWND w) {
            char caption[128] = "";
            GetWindowTextA(w, caption, sizeof caption);
            return whole ? text == caption : std::strncmp(caption, text.c_str(), text.size()) == 0;
        };
    }
    // Any dialog box.
    static Match anyDialog()
    {
        return [](HWND w) {
            char name[32] = "";
            GetClassNameA(w, name, sizeof name);
            return std::strcmp(name, "#32770") == 0;
        };
    }
    // The answers most tests give: a command to the window (IDOK, IDCANCEL), noting its caption.
    static Answer command(int id, std::string* caption = nullptr)
    {
        return [id, caption](HWND w) {
            if (caption != nullptr) {
                char text[128] = "";
                GetWindowTextA(w, text, sizeof text);
                *caption = text;
            }
            PostMessageA(w, WM_COMMAND, id, 0);
        };
    }

private:
    static std::map<UINT_PTR, ModalAnswer*>& waiting()
    {
        static std::map<UINT_PTR, ModalAnswer*> timers;
        return timers;
    }

    void stop()
    {
        if (m_timer == 0)
            return;
        KillTimer(NULL, m_timer);
        waiting().erase(m_timer);
        m_timer = 0;
    }

    static BOOL CALLBACK findWindow(HWND window, LPARAM self)
    {
        ModalAnswer* answer = (ModalAnswer*)self;
        if (!IsWindowVisible(window) || !answer->m_matches(window))
            return TRUE;
        answer->m_found = window;
        return FALSE;
    }

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR timer, DWORD)
    {
        auto it = waiting().find(timer);
        if (it == waiting().end())
            return;
        ModalAnswer* self = it->second;
        self->m_found = NULL;
        EnumThreadWindows(GetCurrentThreadId(), findWindow, (LPARAM)self);
        if (self->m_found == NULL)
            return;
        self->stop();
        self->answered++;
        self->m_answer(self->m_found);
    }

    Match m_matches;
    Answer m_answer;
    UINT_PTR m_timer = 0;
    HWND m_found = NULL;
};
