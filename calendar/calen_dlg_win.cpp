#include "calendar/calen_dlg_win.h"

#include <exception>
#include <iterator>
#include <vector>

#include "base/env.h"
#include "calendar/calendar_table.h"
#include "dbforms/data_controls_win.h"
#include "forms/edit_menu_win.h"
#include "forms/shutdown_win.h"
#include "forms/status_panel_win.h"
#include "settings/global_settings.h"

namespace zk {

TCalenDlg* CalenDlg = nullptr;
// OpenTable sets it and Leave clears it. CloseTable leaves it alone, so it stays true while Open
// swaps one calendar for another.
bool CalendarOpen = false;

namespace {

constexpr DWORD kCalenStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// WS_EX_CONTROLPARENT lets the message loop give Tab and Shift+Tab their dialog meaning.
constexpr DWORD kCalenExStyle = WS_EX_CONTROLPARENT;
constexpr COLORREF kYellow = RGB(255, 255, 0);
// The caption while no calendar is open.
constexpr char kNoCalendarCaption[] = "Calendar";

// The glyphs of the buttons: arrows for the months, a calendar leaf for today, a folder.
void PaintPrevGlyph(HDC dc, int x, int y, bool enabled) {
    ScopedPen pen(dc, GlyphShade(RGB(0, 0, 128), enabled));
    ScopedBrush fill(dc, GlyphShade(RGB(0, 0, 128), enabled));
    // A triangle pointing left: its upright edge stands at x + 11 and its tip at x + 4.
    const POINT p[] = {{x + 11, y + 2}, {x + 11, y + 13}, {x + 4, y + 7}};
    Polygon(dc, p, 3);
}

void PaintNextGlyph(HDC dc, int x, int y, bool enabled) {
    ScopedPen pen(dc, GlyphShade(RGB(0, 0, 128), enabled));
    ScopedBrush fill(dc, GlyphShade(RGB(0, 0, 128), enabled));
    // The mirror image of the previous-month arrow: the upright edge at x + 4, the tip at x + 11.
    const POINT p[] = {{x + 4, y + 2}, {x + 4, y + 13}, {x + 11, y + 7}};
    Polygon(dc, p, 3);
}

void PaintTodayGlyph(HDC dc, int x, int y, bool enabled) {
    {
        // The inner block ends the life of pen and brush before the two boxes are filled. A
        // disabled leaf takes the button face colour instead of white, so it does not stand out
        // from the button.
        ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
        ScopedBrush leaf(dc, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
        Rectangle(dc, x + 1, y + 2, x + 15, y + 15);
    }
    FillBox(dc, x + 2, y + 3, x + 14, y + 6, GlyphShade(RGB(192, 0, 0), enabled));
    FillBox(dc, x + 6, y + 8, x + 10, y + 12, GlyphShade(RGB(0, 160, 160), enabled));
}

void PaintFolderGlyph(HDC dc, int x, int y, bool enabled) {
    ScopedPen pen(dc, GlyphShade(RGB(0, 0, 0), enabled));
    ScopedBrush folder(dc, GlyphShade(RGB(255, 255, 0), enabled));
    const POINT p[] = {{x + 1, y + 3},  {x + 6, y + 3},   {x + 7, y + 5},
                       {x + 14, y + 5}, {x + 14, y + 13}, {x + 1, y + 13}};
    Polygon(dc, p, 6);
}

// Reads the clock anew at each call, so Today clicked after midnight in a window left open selects
// the new day.
CalendarDate TodayFromClock() {
    const LocalTime now = CurrentClock().Now();
    return {now.year, now.month, now.day};
}

}  // namespace

TCalenDlg::TCalenDlg() {
    // 8 points: letters 11 pixels high on a screen of 96 dots per inch (13 asked for the next
    // size up, whose captions and labels do not fit the design's places).
    const FontDef bold = {.face = "MS Sans Serif", .height = 11, .weight = FW_BOLD};
    // clang-format off
    const ControlDef grid = {.kind = Make<TNoteCalendar>(), .name = "Calendar1",
                             .x = 8, .y = 72, .w = 281, .h = 185,
                             .handlers = {.onChange = Bind(&TCalenDlg::Calendar1Change)},
                             .font = bold, .ref = &calendar1_};
    const FontDef regular = {.face = "MS Sans Serif", .height = 11, .weight = FW_NORMAL};
    // clang-format off
    const ControlDef designed[] = {
        // The grid first: the first tab stop, and the control focused at the start.
        grid,
        {.kind = DataEdit::Bind(dataSource_, kCalendarSmallNoteField,
                                {.background = kYellow, .textColor = RGB(0, 0, 0)}),
         .name = "DBEdit1", .x = 368, .y = 64, .w = 50, .h = 20,
         .handlers = {.onExit = Bind(&TCalenDlg::DBEdit1Exit)},
         .hint = "This field appears by the date on the calendar", .ref = &dbEdit1_},
        {.kind = DataMemo::Bind(dataSource_, kCalendarNotesField,
                                {.background = kYellow, .textColor = RGB(0, 0, 0),
                                 .popupMenu = "DayNotePopMenu"}),
         .name = "DBMemo1", .x = 298, .y = 88, .w = 183, .h = 169,
         .hint = "Right Click for Menu", .ref = &dbMemo1_},
        {.kind = PictureButton::With(PaintPrevGlyph), .name = "PrevMonthBtn",
         .caption = "&Prev Month", .x = 10, .y = 8, .w = 95, .h = 27,
         .handlers = {.onClick = Bind(&TCalenDlg::PrevMonthBtnClick)}, .hint = "Shortcut: PgUp",
         .ref = &monthButtons_[0]},
        {.kind = PictureButton::With(PaintTodayGlyph), .name = "TodayBtn", .caption = "&Today",
         .x = 114, .y = 8, .w = 71, .h = 27,
         .handlers = {.onClick = Bind(&TCalenDlg::TodayBtnClick)}, .hint = "Shortcut: Home",
         .ref = &monthButtons_[1]},
        {.kind = PictureButton::With(PaintNextGlyph), .name = "NextMonthBtn",
         .caption = "&Next Month", .x = 194, .y = 8, .w = 95, .h = 27,
         .handlers = {.onClick = Bind(&TCalenDlg::NextMonthBtnClick)}, .hint = "Shortcut: PgDn",
         .ref = &monthButtons_[2]},
        {.kind = PictureButton::With(PaintFolderGlyph), .name = "OpenCalBtn", .caption = "&Open",
         .x = 312, .y = 8, .w = 73, .h = 27,
         .handlers = {.onClick = Bind(&TCalenDlg::OpenCalBtnClick)}},
        {.kind = PictureButton::With(PaintCloseGlyph), .name = "OKBtn", .caption = "E&xit",
         .x = 396, .y = 8, .w = 77, .h = 27,
         .handlers = {.onClick = Bind(&TCalenDlg::OKBtnClick)}},
        {.kind = Make<Panel>(), .name = "Bevel1", .x = 48, .y = 42, .w = 202, .h = 23,
         .bevel = Bevel::Lowered},
        // The labels are 3 pixels taller than the design's 13: the face the system gives for
        // the design's font draws its descenders (the comma of "March, 1995") below 13.
        {.kind = Make<Label>(), .name = "DateHeader", .x = 40, .y = 5, .w = 121, .h = 16,
         .style = SS_CENTER, .parent = "Bevel1", .ref = &dateHeader_},
        // One line, cut at its edge where the face is wider than the design's.
        {.kind = Make<Label>(), .name = "Label1", .caption = "Daily Notes:",
         .x = 296, .y = 70, .w = 70, .h = 16, .style = SS_LEFTNOWORDWRAP},
    };
    // clang-format on
    // clang-format off
    const StatusPanelDef status = {
        .name = "Panel1", .x = 0, .y = 261, .w = 487, .h = 22,
        .bevel = Bevel::Raised, .separator = Bevel::Raised, .font = regular,
        .labels = {{"Label2", "Delete: F8", 8, 90},
                   {"Label3", "Move: F6", 110, 90},
                   {"Label4", "Notes/Calendar: F4", 210}}};
    // clang-format on
    // clang-format on
    std::vector<ControlDef> controls(std::begin(designed), std::end(designed));
    for (ControlDef& d : StatusPanelControls(status)) controls.push_back(std::move(d));
    const PopupMenuDef menus[] = {{"DayNotePopMenu", EditMenuItems([this] {
                                       return dbMemo1_ ? dbMemo1_->Handle() : nullptr;
                                   })}};
    const FileDialogDef dialogs[] = {{"OpenDialog1", "Open Calendar", "dbf",
                                      "Calendar(*.dbf)|*.dbf", "",
                                      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST}};
    Create({.className = "TCalenDlg",
            .name = "CalenDlg",
            .caption = kNoCalendarCaption,
            .style = kCalenStyle,
            .exStyle = kCalenExStyle,
            .client = {487, 283},
            .position = FormPosition::ScreenCenter,
            .handlers = {.onCreate = Bind(&TCalenDlg::FormCreate),
                         .onShow = Bind(&TCalenDlg::FormShow),
                         .onDestroy = Bind(&TCalenDlg::FormDestroy),
                         .onClose = Bind(&TCalenDlg::FormClose),
                         .onKeyDown = Bind(&TCalenDlg::FormKeyDown)},
            .font = bold,
            .keyPreview = true},
           controls, {}, menus, dialogs);
}

// Repeats the cleanup of FormDestroy for a window whose destroy handler did not run. After
// FormDestroy the handler id is 0 and Leave finds another value in CalenDlg, so nothing is done
// twice.
TCalenDlg::~TCalenDlg() {
    if (shutdownHandler_) RemoveShutdownHandler(shutdownHandler_);
    Leave();
}

// Valid only once FormCreate has set the pointer.
TNoteCalendar& TCalenDlg::Calendar1() const { return *calendar1_; }

// ---------------------------------------------------------------------------------------------
// Life of the window

void TCalenDlg::FormCreate(Component&) {
    notes_ = std::make_unique<CalendarNotes>(table_, *calendar1_);
    for (auto& button : monthButtons_) RemoveTabStop(*button);
    // The memo has no border of its own: it lies on the form's face as a yellow sheet.
    HWND memo = dbMemo1_->Handle();
    SetWindowLongA(memo, GWL_STYLE, GetWindowLongA(memo, GWL_STYLE) & ~WS_BORDER);
    SetWindowPos(memo, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    shutdownHandler_ = AddShutdownHandler([this] { PostPendingEdit(); });

    focus_.Set(calendar1_->Handle());

    // A calendar that cannot be opened is reported here; without one the window closes as soon
    // as it is shown.
    App().Guard([this] {
        const GlobalSettings& g = Globals();
        // The file looked for is the one the table will open: a bare name lies in CalendarDir.
        if (FindCalendarFile(*Env::Default(), g.CalendarDir, g.DefaultCalendar)) {
            OpenTable(g.CalendarDir, g.DefaultCalendar);
        } else {
            OpenCalBtnClick(*this);
        }
    });
}

LRESULT TCalenDlg::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The focus keeper sees each message first; one it handles does not reach Form.
    if (focus_.Handle(Handle(), msg, wp)) return 0;
    return Form::WndProc(msg, wp, lp);
}

void TCalenDlg::FormShow(Component&) {
    if (!table_.Active()) {
        Close();
        return;
    }
    SetCaptionFrom(table_.FileName());
    // With no month remembered, the Calendar1Change below reloads the notes for today's month,
    // whatever was loaded before.
    notes_->ForgetShownMonth();
    RefreshDayNotes();
    calendar1_->SetSelectedDate(TodayFromClock());
    Calendar1Change(*calendar1_);
    focus_.Set(calendar1_->Handle());
    calendar1_->SetFocus();
}

void TCalenDlg::FormClose(Component&, CloseAction& action) {
    // The window is destroyed, not hidden; what is being typed is written first, and the table
    // closed, so that the files are complete the moment the window is gone.
    action = CloseAction::Free;
    // Set before the table is closed, because focus leaving DBEdit1 during the close would
    // otherwise make DBEdit1Exit reload the notes. Testing the table alone is not enough: when the
    // post fails, the table is still open.
    closing_ = true;
    if (table_.Active()) {
        try {
            // A failed write is reported and the close goes on, so the user is not held in a
            // window that cannot save.
            CloseTable();
        } catch (const std::exception& e) {
            App().ShowException(&e);
        }
    }
    // From here on the bar's next Calendar command makes a new window, even before this one is
    // gone.
    Leave();
    Hide();
}

void TCalenDlg::FormDestroy(Component&) {
    if (shutdownHandler_) RemoveShutdownHandler(shutdownHandler_);
    // Zero marks the handler as removed, so the destructor does not remove it again.
    shutdownHandler_ = 0;
    Leave();
}

void TCalenDlg::Leave() {
    // Only the window the bar knows speaks for the flag: a new window may have opened its
    // calendar while this one waits to be destroyed.
    if (CalenDlg != this) return;
    CalenDlg = nullptr;
    CalendarOpen = false;
}

void TCalenDlg::SetCaptionFrom(const std::string& path) { SetCaption(CalendarCaption(path)); }

void TCalenDlg::OpenTable(const std::string& dir, const std::string& name) {
    table_.Open(dir, name, "day");
    CalendarOpen = true;
}

void TCalenDlg::CloseTable() {
    // Must precede Close, since PostPendingEdit does nothing on a closed table.
    PostPendingEdit();
    table_.Close();
}

void TCalenDlg::PostPendingEdit() {
    if (!table_.Active()) return;
    notes_->PostPending();
    table_.Flush();
}

// ---------------------------------------------------------------------------------------------
// Dates and notes

void TCalenDlg::Calendar1Change(Component&) {
    dateHeader_->SetText(DateHeaderText(calendar1_->Year(), calendar1_->Month()));
    notes_->DateChanged();
}

void TCalenDlg::RefreshDayNotes() { notes_->RefreshDayNotes(); }

void TCalenDlg::PrevMonthBtnClick(Component&) {
    // The button handlers run Calendar1Change themselves after moving the grid. Should it run
    // twice for one date, the second run finds the record and reloads nothing.
    calendar1_->MonthBack();
    Calendar1Change(*calendar1_);
}

void TCalenDlg::NextMonthBtnClick(Component&) {
    calendar1_->MonthForward();
    Calendar1Change(*calendar1_);
}

void TCalenDlg::TodayBtnClick(Component&) {
    calendar1_->SetSelectedDate(TodayFromClock());
    Calendar1Change(*calendar1_);
}

void TCalenDlg::OKBtnClick(Component&) { Close(); }

void TCalenDlg::DBEdit1Exit(Component&) {
    if (closing_ || !table_.Active()) return;
    const CalendarDate selected = calendar1_->SelectedDate();
    calendar1_->SetDayNote(selected.day, 0, dbEdit1_->Text());
    RefreshDayNotes();  // its first lookup writes the edited record
    calendar1_->SetSelectedDate(selected);
}

void TCalenDlg::OpenCalBtnClick(Component&) {
    const GlobalSettings& g = Globals();
    FileDialog& dlg = FindDialog("OpenDialog1");
    dlg.Settings().initialDir = g.CalendarDir;
    dlg.fileName = g.DefaultCalendar;
    if (!dlg.Execute()) return;
    const std::string path = dlg.fileName;
    if (table_.Active()) CloseTable();
    try {
        OpenTable(CalendarLocation(path), path);
    } catch (...) {
        // The calendar shown before is closed: the window says that none is open, as before
        // the first one, and its grid shows no notes.
        SetCaption(kNoCalendarCaption);
        RefreshDayNotes();
        throw;
    }
    SetCaptionFrom(path);
    RefreshDayNotes();
    Calendar1Change(*calendar1_);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TCalenDlg::FormKeyDown(Component&, WORD& key, UINT) {
    switch (key) {
        case VK_ESCAPE:
            key = 0;
            Close();
            break;
        case VK_F4: {
            key = 0;
            Control& edit = *dbEdit1_;
            const HWND focus = GetFocus();
            if (focus == edit.Handle() || focus == dbMemo1_->Handle())
                calendar1_->SetFocus();
            else
                edit.SetFocus();
            break;
        }
        case VK_F6:
            key = 0;
            MessageDlg("Feature not implemented", MsgDlgType::Information, MB_OK);
            break;
        case VK_F8:
            key = 0;
            if (MessageDlg("Delete this day's notes?", MsgDlgType::Confirmation, MB_YESNO) ==
                IDYES) {
                notes_->ClearDay();
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The bar's command

void ShowCalenDlg() {
    // Both are tested because CalendarOpen becomes true inside the constructor, when the table
    // opens, while CalenDlg is set only after the constructor returns.
    if (CalendarOpen && CalenDlg) {
        CalenDlg->Show();
        CalenDlg->Restore();
        return;
    }
    auto* dlg = new TCalenDlg;
    // Must be set before Show: without a table FormShow closes the window, and Leave clears
    // CalenDlg only when it names that window. Set afterwards, it would keep pointing to a window
    // on its way out.
    CalenDlg = dlg;
    dlg->Show();
}

}  // namespace zk
