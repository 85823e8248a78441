#include "launcher/main_form_win.h"

#include <cctype>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/text_helpers.h"
#include "forms/shutdown_win.h"
#include "launcher/bar_slide.h"
#include "launcher/caption_clock.h"
#include "launcher/startup_trace_win.h"
#include "launcher/sysinfo_win.h"
#include "settings/global_settings.h"
#include "settings/settings.h"
#include "setup/setup_dlg_win.h"

namespace zk {

TMainForm* MainForm = nullptr;

namespace {

constexpr DWORD kBarStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kParkedX = -26;
constexpr int kButtonSize = 25;
// Posted to the bar for each step of its start-up slide.
constexpr UINT kMsgSlideStep = WM_APP + 0x10;
// Posted to the bar when it was moved off its slide's target right after the slide.
constexpr UINT kMsgBackOnTarget = WM_APP + 0x11;
// How long after its slide the bar holds its target against late answers of a window manager.
constexpr ULONGLONG kHoldTargetMs = 1500;

std::string SystemTimeSeparator() {
    char sep[8] = {};
    // The returned length counts the terminating zero, so 0 means failure and 1 an empty
    // separator; both fall back to ":".
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, sep, sizeof sep) <= 1) return ":";
    return sep;
}

// Converts right and bottom edges to width and height, the form in which the slide calculates.
WindowBounds BoundsOf(const Form& f) {
    RECT r = f.Bounds();
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

TMainForm::TMainForm() {
    const MouseEvent mouseDown = Bind(&TMainForm::CalcBtnMouseDown);
    auto button = [&](const char* name, const char* glyph, int slot, NotifyEvent onClick) {
        return ControlDef{.kind = Make<SpeedButton>(),
                          .name = name,
                          .x = slot * kBarButtonPitch,
                          .w = kButtonSize,
                          .h = kButtonSize,
                          .handlers = {.onClick = std::move(onClick), .onMouseDown = mouseDown},
                          .glyph = glyph,
                          .ref = &toolButtons_[slot]};
    };
    // clang-format off
    const ControlDef resFree{
        .kind = Make<SpeedButton>(),
        .name = "ResFreeBtn",
        .caption = "99",
        .x = 4 * kBarButtonPitch,
        .w = kButtonSize,
        .h = kButtonSize,
        .handlers = {.onClick = Bind(&TMainForm::ResFreeBtnClick), .onMouseDown = mouseDown},
        .font = {"Terminal", 12, FW_NORMAL, RGB(0, 0, 0)},
        .ref = &toolButtons_[4]};
    // clang-format on
    // The resources' picture, shown in the setup dialog's button lists; never on the bar.
    const ControlDef resFree2{.kind = Make<SpeedButton>(),
                              .name = "ResFree2Btn",
                              .x = 6 * kBarButtonPitch,
                              .w = kButtonSize,
                              .h = kButtonSize,
                              .glyph = "RESOURCES_GLYPH",
                              .hidden = true,
                              .ref = &resFree2Btn_};
    const ControlDef controls[] = {
        button("CalcBtn", "CALC_GLYPH", 0, Bind(&TMainForm::CalcBtnClick)),
        button("CalenBtn", "CALENDAR_GLYPH", 1, Bind(&TMainForm::CalenBtnClick)),
        button("PhoneBtn", "PHONE_GLYPH", 2, Bind(&TMainForm::PhoneBtnClick)),
        button("NotesBtn", "NOTES_GLYPH", 3, Bind(&TMainForm::NotesBtnClick)),
        resFree,
        button("SetupBtn", "SETUP_GLYPH", 5, Bind(&TMainForm::SetupBtnClick)),
        resFree2,
    };
    const TimerDef timers[] = {
        {"CaptionClockTimer", 3000, true, Bind(&TMainForm::CaptionClockTimerTimer)},
        {"HideTimer", 10000, false, Bind(&TMainForm::HideTimerTimer)},
    };
    const PopupMenuDef menus[] = {
        {"MainPopMenu",
         {
             {"Calculator1", "&Calculator", Bind(&TMainForm::Calculator1Click)},
             {"Calendar1", "Ca&lendar", Bind(&TMainForm::Calendar1Click)},
             {"PhoneList1", "&Phone List", Bind(&TMainForm::PhoneList1Click)},
             {"BrowseNotes1", "&Browse Notes", Bind(&TMainForm::BrowseNotes1Click)},
             {"Resources1", "&Resources", Bind(&TMainForm::Resources1Click)},
             {"Setup1", "Se&tup", Bind(&TMainForm::Setup1Click)},
             {"About1", "&About...", Bind(&TMainForm::About1Click)},
             {"N1", "-"},
             {"Stayontop1", "&Stay on top", Bind(&TMainForm::Stayontop1Click), true},
             {"N2", "-"},
             {"Exit1", "E&xit", Bind(&TMainForm::Exit1Click)},
         }}};
    const FileDialogDef dialogs[] = {{"OpenDialog1", "Browse Text File", "doc",
                                      "Document (*.doc)|*.DOC|Any File (*.*)|*.*", "",
                                      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST}};
    Create({.className = "TMainForm",
            .caption = kAppTitle,
            .style = kBarStyle,
            .x = 140,
            .y = 107,
            .w = 380,
            .h = 280,
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TMainForm::FormCreate),
                         .onPaint = Bind(&TMainForm::FormPaint),
                         .onKeyPress = [this](Component& s, char& k) { FormKeyPress(s, k); }},
            .font = {"System"},
            .stayOnTop = true},
           controls, timers, menus, dialogs);
}

LRESULT TMainForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMsgSlideStep) {
        SlideStep();
        return 0;
    }
    // Under a window manager the slide's moves are granted late, each at its own place but with
    // the size of the newest one, and Wine may apply the answer to an earlier step after the
    // last move: the bar would stay where that step was, at another step's size. Right after
    // the slide such a move is undone; the user's own move (a drag, the system menu) ends that.
    if (msg == WM_NCLBUTTONDOWN || msg == WM_ENTERSIZEMOVE) holdTargetUntil_ = 0;
    if (msg == WM_WINDOWPOSCHANGED && holdTargetUntil_) {
        LRESULT r = TMiniForm::WndProc(msg, wp, lp);
        if (GetTickCount64() >= holdTargetUntil_)
            holdTargetUntil_ = 0;
        else if (!(BoundsOf(*this) == slideTarget_))
            PostMessageA(Handle(), kMsgBackOnTarget, 0, 0);
        return r;
    }
    if (msg == kMsgBackOnTarget) {
        if (holdTargetUntil_ && !(BoundsOf(*this) == slideTarget_))
            SetBounds(slideTarget_.left, slideTarget_.top, slideTarget_.width, slideTarget_.height);
        return 0;
    }
    if (msg == WM_GETMINMAXINFO) {
        LRESULT r = TMiniForm::WndProc(msg, wp, lp);
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {0, 0};
        return r;
    }
    // Windows ends the session: the process may be ended right after this message, so the
    // tools' unsaved edits are posted now.
    if (msg == WM_ENDSESSION && wp) RunShutdownHandlers();
    return TMiniForm::WndProc(msg, wp, lp);
}

void TMainForm::FormCreate(Component&) {
    // Read once here and used by every clock tick.
    timeSeparator_ = SystemTimeSeparator();
    SetBounds(140, 107, 380, 280);
}

void TMainForm::FormPaint(Component&) {
    // Later paints have nothing to do here; the options are loaded and the slide is started only
    // once.
    if (!FirstPaint) return;
    TraceStartupEvent("first-paint");
    // The options must be read before the width is worked out, because ButtonCount comes from
    // them.
    TSetupDlg::ReadDefaultOptions();
    TSetupDlg::RefreshGlobalSetup();
    BarWidth = static_cast<std::int16_t>(Globals().ButtonCount * kBarButtonPitch);
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const WindowBounds target =
        SlideTarget(work.right, work.bottom, BarWidth, BarHeight(CaptionHeight));
    // The slide runs after this paint, one step per posted message: stepping here would
    // dispatch messages inside the paint.
    slide_.emplace(BoundsOf(*this), target);
    // Kept apart from the slide because its steps end near the target, not on it; SlideStep uses
    // this for the last move.
    slideTarget_ = target;
    slideStepsDone_ = 0;
    FirstPaint = false;
    PostMessageA(Handle(), kMsgSlideStep, 0, 0);
}

void TMainForm::SlideStep() {
    if (!slide_) return;
    if (slideStepsDone_ < kSlideSteps) {
        WindowBounds b = slide_->Next(BoundsOf(*this));
        SetBounds(b.left, b.top, b.width, b.height);
        // The bar shows each step; the next one waits for the messages queued meanwhile.
        UpdateWindow(Handle());
        ++slideStepsDone_;
        PostMessageA(Handle(), kMsgSlideStep, 0, 0);
        return;
    }
    slide_.reset();
    // Exactly onto the target (top, left, height and width), in one move.
    const WindowBounds& target = slideTarget_;
    SetBounds(target.left, target.top, target.width, target.height);
    holdTargetUntil_ = GetTickCount64() + kHoldTargetMs;
    TraceStartupEvent("slide-end");
}

void TMainForm::FormKeyPress(Component& sender, char& key) {
    // The letters are those underlined in MainPopMenu, in either case. The cast is needed because
    // toupper is undefined for negative char values. Any other key, S and X included, opens the
    // menu itself.
    switch (std::toupper(static_cast<unsigned char>(key))) {
        case 'C':
            Calculator1Click(sender);
            break;
        case 'L':
            Calendar1Click(sender);
            break;
        case 'P':
            PhoneList1Click(sender);
            break;
        case 'A':
            About1Click(sender);
            break;
        case 'B':
            BrowseNotes1Click(sender);
            break;
        case 'T':
            Setup1Click(sender);
            break;
        case 'R':
            Resources1Click(sender);
            break;
        default:
            FindMenu("MainPopMenu").Popup(Left() + 10, Top() + 40);
            break;
    }
}

void TMainForm::CalcBtnClick(Component&) {
    // The tools are reached through callbacks; a click whose callback is not set does nothing. The
    // handlers below follow the same rule.
    if (tools_.showCalculator) tools_.showCalculator();
}
void TMainForm::CalenBtnClick(Component&) {
    if (tools_.showCalendar) tools_.showCalendar();
}
void TMainForm::PhoneBtnClick(Component&) {
    if (tools_.showPhoneList) tools_.showPhoneList();
}
void TMainForm::ResFreeBtnClick(Component&) {
    if (tools_.showResources) tools_.showResources();
}
void TMainForm::SetupBtnClick(Component&) { ShowSetup(); }

void TMainForm::ShowSetup() {
    if (tools_.showSetup) tools_.showSetup();
}

void TMainForm::NotesBtnClick(Component&) {
    FileDialog& dlg = FindDialog("OpenDialog1");
    // Set at each click, so a notes directory changed in the setup takes effect the next time.
    dlg.Settings().initialDir = Globals().NotesDir;
    // The result of Execute is not looked at; an empty name is what marks a cancelled dialog.
    // Without this line a cancel could open the file chosen last time.
    dlg.fileName.clear();
    dlg.Execute();
    if (TrimBlanks(dlg.fileName).empty()) return;
    // Quoted, so that a path with blanks reaches the editor as one file name.
    CurrentUi().StartProgram("NOTEPAD.EXE \"" + dlg.fileName + "\"", SW_SHOWNORMAL);
}

void TMainForm::CalcBtnMouseDown(Component&, MouseButton button, UINT, int, int) {
    if (button != MouseButton::Right) return;
    // The timer is started before hiding, since a hidden bar has no button left to bring it back.
    FindTimer("HideTimer").SetEnabled(true);
    Hide();
}

void TMainForm::HideTimerTimer(Component&) {
    // Switched off first, so that the timer acts once per right click instead of every ten
    // seconds.
    FindTimer("HideTimer").SetEnabled(false);
    Show();
    BringToFront();
}

// The menu items forward to the button handlers, so a change to a button's action also reaches its
// menu item and its letter key.
void TMainForm::Calculator1Click(Component& s) { CalcBtnClick(s); }
void TMainForm::Calendar1Click(Component& s) { CalenBtnClick(s); }
void TMainForm::PhoneList1Click(Component& s) { PhoneBtnClick(s); }
void TMainForm::BrowseNotes1Click(Component& s) { NotesBtnClick(s); }
void TMainForm::Resources1Click(Component& s) { ResFreeBtnClick(s); }
void TMainForm::Setup1Click(Component&) { ShowSetup(); }
void TMainForm::About1Click(Component&) {
    if (tools_.showAbout) tools_.showAbout();
}

void TMainForm::Stayontop1Click(Component&) {
    // Only the shared option is flipped here. RefreshGlobalSetup then has to bring the program in
    // line with it.
    Globals().StayOnTop = !Globals().StayOnTop;
    TSetupDlg::RefreshGlobalSetup();
}

// Ends the program at once, with no close handler of any window; only the tools' unsaved edits
// are posted first (shutdown handlers), so that Exit never loses a typed note.
void TMainForm::Exit1Click(Component&) {
    RunShutdownHandlers();
    App().Halt(0);
}

void TMainForm::CaptionClockTimerTimer(Component&) {
    GlobalSettings& g = Globals();
    if (auto text = CaptionClockText(g.CaptionClock, CurrentClock().Now(), timeSeparator_))
        SetCaption(*text);
    PaintCaption(HasStyle(WS_SYSMENU), HasStyle(WS_MINIMIZEBOX), HasStyle(WS_MAXIMIZEBOX),
                 GetActiveWindow() == Handle());
    toolButtons_[4]->SetText(std::to_string(FreeSystemResourcesPercent()));
    for (AlarmEntry& alarm : g.Alarms) {
        // The time is read for each alarm: an open alarm box can hold the loop for minutes.
        switch (CheckAlarm(alarm, CurrentClock().Now())) {
            case AlarmAction::ShowMessage:
                CurrentUi().Beep(MB_OK);
                MessageDlg(AlarmMessageText(alarm.Message), MsgDlgType::Information, MB_OK);
                break;
            case AlarmAction::StartProgram:
                CurrentUi().StartProgram(alarm.Run, SW_SHOW);
                break;
            case AlarmAction::None:
                break;
        }
    }
    TraceStartupEvent("clock-tick-end");
}

// ---------------------------------------------------------------------------------------------
// What the setup dialog reaches of the bar

TMainForm::~TMainForm() {
    // The setup dialog keeps a pointer to the bar, which must not outlive it. The test leaves the
    // connection alone when it belongs to another bar.
    if (TSetupDlg::Bar() == this) TSetupDlg::ConnectBar(nullptr);
}

// Changes the window and the menu's check mark together, so that they cannot disagree.
void TMainForm::ApplyStayOnTop(bool on) {
    SetStayOnTop(on);
    FindMenu("MainPopMenu").SetChecked("Stayontop1", on);
}

Control& TMainForm::ToolButton(std::size_t tool) {
    if (tool >= std::size(toolButtons_))
        throw std::out_of_range("the bar has no button for tool " + std::to_string(tool));
    return *toolButtons_[tool];
}

SpeedButton& TMainForm::GlyphButton(std::size_t tool) {
    // The resources button shows a figure; its picture is on the hidden twin.
    if (kToolCodes.at(tool) == std::string_view(kToolResources)) return *resFree2Btn_;
    if (tool >= std::size(toolButtons_))
        throw std::out_of_range("the bar has no button for tool " + std::to_string(tool));
    return *toolButtons_[tool];
}

}  // namespace zk
