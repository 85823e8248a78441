// A shell for in-process tests: records every message box, beep, program start and restart,
// answers the boxes from a script, and never blocks, starts or restarts anything.
#pragma once

#include <windows.h>
#include <dde.h>

#include <deque>
#include <string>
#include <vector>

#include "installer/installer_win.h"

namespace zk::install {

class FakeShell : public Shell {
  public:
    struct Box {
        std::string text, caption;
        UINT type;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;  // the buttons pressed, in order; IDOK when none is left
    std::vector<std::string> launched;
    std::vector<UINT> beeps;
    int restarts = 0;
    bool restartAccepted = true;
    int quits = 0;
    // Quit ends the thread's message loop too (for tests that run the main dialog's loop).
    bool quitEndsLoop = false;

    int Message(HWND, const std::string& text, const std::string& caption, UINT type) override {
        boxes.push_back({text, caption, type});
        if (answers.empty()) return IDOK;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Beep(UINT type) override { beeps.push_back(type); }
    bool Restart() override {
        ++restarts;
        return restartAccepted;
    }
    void Launch(const std::string& commandLine) override { launched.push_back(commandLine); }
    bool ChooseFolder(HWND, std::string&) override { return false; }
    // No Program Manager unless a test names a window that answers the initiate.
    HWND ddePartner = nullptr;
    int initiates = 0;
    void BroadcastInitiate(HWND sender, ATOM application, ATOM topic) override {
        ++initiates;
        if (ddePartner)
            SendMessageA(ddePartner, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(sender),
                         MAKELPARAM(application, topic));
    }
    void Quit() override {
        ++quits;
        if (quitEndsLoop) PostQuitMessage(0);
    }
};

}  // namespace zk::install
