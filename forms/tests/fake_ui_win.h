// A SystemUi for tests: records every message box, file dialog, pop-up menu, beep and program
// start, and answers from queues the test fills, never blocking.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "forms/form_win.h"

namespace zk {

class FakeUi : public SystemUi {
  public:
    struct Box {
        std::string text;
        std::string caption;
        UINT type;
    };
    struct Popup {
        int x, y;
        HWND owner;
        std::vector<std::string> captions;
    };
    struct Started {
        std::string commandLine;
        int show;
    };

    std::vector<Box> boxes;
    std::deque<int> boxAnswers;  // answered in turn; IDOK when empty
    std::vector<FileDialogDef> fileDialogs;
    std::vector<std::string> fileDialogStartNames;
    std::deque<std::string> fileAnswers;  // "" = cancel; cancel when empty
    std::vector<Popup> popups;
    std::deque<std::string> popupAnswers;  // caption of the item to choose; none when empty
    std::vector<UINT> beeps;
    std::vector<Started> started;
    // Called inside ShowMessageBox, e.g. to let a timer fire while a box is "open".
    std::function<void()> whileBoxOpen;

    int ShowMessageBox(HWND, const std::string& text, const std::string& caption,
                       UINT type) override {
        boxes.push_back({text, caption, type});
        if (whileBoxOpen) {
            auto f = whileBoxOpen;
            whileBoxOpen = nullptr;
            f();
        }
        if (boxAnswers.empty()) return IDOK;
        int a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    bool RunFileDialog(HWND, const FileDialogDef& dlg, std::string& fileName) override {
        fileDialogs.push_back(dlg);
        fileDialogStartNames.push_back(fileName);
        std::string answer;
        if (!fileAnswers.empty()) {
            answer = fileAnswers.front();
            fileAnswers.pop_front();
        }
        fileName = answer;
        return !answer.empty();
    }
    UINT TrackPopup(HMENU menu, int x, int y, HWND owner) override {
        Popup p{x, y, owner, {}};
        UINT chosen = 0;
        std::string want;
        if (!popupAnswers.empty()) {
            want = popupAnswers.front();
            popupAnswers.pop_front();
        }
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            char buf[256] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
            p.captions.push_back(buf);
            if (!want.empty() && want == buf) chosen = GetMenuItemID(menu, i);
        }
        popups.push_back(p);
        return chosen;
    }
    void Beep(UINT type) override { beeps.push_back(type); }
    void StartProgram(const std::string& commandLine, int show) override {
        started.push_back({commandLine, show});
    }
};

// The program's first form is its main form, whose closing ends the program. Tests of a tool
// window create this one first, so that, as in the program, the tool window is not the main form
// (and has a window to give the activation back to when it is shown).
class StandInMainForm : public Form {
  public:
    StandInMainForm() {
        Create({.className = "TStandInMainForm",
                .caption = "Zelkit",
                .x = 10,
                .y = 10,
                .w = 200,
                .h = 60},
               {});
    }
};

}  // namespace zk
