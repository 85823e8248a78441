// The main bar (TMainForm): the program's main window, a small-captioned, normally stay-on-top
// strip of 25 x 25 picture buttons, one per tool code in the settings. Its first paint reads the
// settings and slides it from the middle of the screen into the bottom-right corner of the work
// area; its letter keys and pop-up menu reach every tool; a right click on a button hides it
// for 10 s; its 3-second timer runs the caption clock, the free-resources figure and the alarms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "forms/form_win.h"
#include "launcher/bar_slide.h"
#include "launcher/mini_form_win.h"
#include "setup/setup_bar_win.h"

namespace zk {

// The tools the bar opens whose windows belong to other modules. The program start fills these
// in when it creates those windows; an empty one makes its command do nothing.
struct BarTools {
    std::function<void()> showCalculator;  // show and restore CalcForm
    std::function<void()> showCalendar;   // show CalenDlg, or create it while CalendarOpen is false
    std::function<void()> showPhoneList;  // the same with PhoneList and PhoneListOpen
    std::function<void()> showResources;  // show ResourceInfo, modeless
    std::function<void()> showAbout;      // AboutDlg as a modal dialog
    std::function<void()> showSetup;      // show SetupDlg, modeless
};

// The bar is also what the setup dialog lays out (SetupBar); the program start connects it
// (TSetupDlg::ConnectBar), and it disconnects itself when it goes.
class TMainForm : public TMiniForm, public SetupBar {
  public:
    // The six bar buttons in the order the settings' tool codes are listed.
    static constexpr const char* kButtonNames[] = {"CalcBtn",  "CalenBtn",   "PhoneBtn",
                                                   "NotesBtn", "ResFreeBtn", "SetupBtn"};

    // Creates the bar hidden (bounds 140, 107, 380 x 280; centred when first shown) with its
    // buttons, pop-up menu, open dialog and timers; the caption clock timer runs from here on.
    // Throws std::runtime_error when Windows refuses the window.
    TMainForm();
    ~TMainForm() override;

    // Lets the bar be narrower than the system's smallest window (0 wide with no buttons) and
    // passes everything else to the small caption frame.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // The tools of other modules; see BarTools.
    BarTools& Tools() { return tools_; }

    // Handlers.
    void FormCreate(Component& sender);
    void FormPaint(Component& sender);
    void FormKeyPress(Component& sender, char& key);
    void CalcBtnClick(Component& sender);
    void CalenBtnClick(Component& sender);
    void PhoneBtnClick(Component& sender);
    void NotesBtnClick(Component& sender);
    void SetupBtnClick(Component& sender);
    void ResFreeBtnClick(Component& sender);
    void CalcBtnMouseDown(Component& sender, MouseButton button, UINT shift, int x, int y);
    void Calculator1Click(Component& sender);
    void Calendar1Click(Component& sender);
    void PhoneList1Click(Component& sender);
    void BrowseNotes1Click(Component& sender);
    void Resources1Click(Component& sender);
    void Setup1Click(Component& sender);
    void About1Click(Component& sender);
    void Stayontop1Click(Component& sender);
    void Exit1Click(Component& sender);
    // The caption clock, the free-resources figure and the alarm check; run every 3 s and
    // directly by the setup dialog when the clock mode changes.
    void CaptionClockTimerTimer(Component& sender);
    void HideTimerTimer(Component& sender);

    // True until the first paint has read the settings.
    bool FirstPaint = true;
    // The bar's target width of the first paint: ButtonCount * 24.
    std::int16_t BarWidth = 0;

    // The small caption's height of this window (fixed at creation).
    int SmallCaptionHeight() const { return CaptionHeight; }

    // SetupBar.
    void ApplyStayOnTop(bool on) override;
    bool InFirstPaint() const override { return FirstPaint; }
    void SetBarWidth(int width) override { SetWidth(width); }
    Control& ToolButton(std::size_t tool) override;
    SpeedButton& GlyphButton(std::size_t tool) override;
    void RunCaptionClock() override { CaptionClockTimerTimer(*this); }

  private:
    void ShowSetup();
    // One step of the start-up slide (the steps run one per posted message after the first
    // paint, then the bar is put on the target).
    void SlideStep();
    std::optional<Slide> slide_;
    WindowBounds slideTarget_;
    int slideStepsDone_ = 0;
    // Until then (GetTickCount64) a move off the target that the bar did not ask for puts it
    // back (0: no longer): a window manager may answer an earlier step's move after the last.
    ULONGLONG holdTargetUntil_ = 0;
    BarTools tools_;
    std::string timeSeparator_ = ":";
    ControlRef<SpeedButton> toolButtons_[std::size(kButtonNames)];  // in kButtonNames' order
    ControlRef<SpeedButton> resFree2Btn_;  // the resources' glyph, never shown
};

// The bar of the running program (nullptr before it is created).
extern TMainForm* MainForm;

}  // namespace zk
