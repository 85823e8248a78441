// The calendar window (TCalenDlg): the month grid (TNoteCalendar) and, beside it, the selected
// day's record of an open calendar table: its short note (also shown under the day number) and
// its memo of daily notes. Every day that becomes the selected one gets a record when it has
// none. The bar creates the window on demand (ShowCalenDlg); closing destroys it, and the next
// request makes a new one.
//
// Nothing typed is lost: an edit of the current day is posted when the day changes, when the
// window closes (Esc, Exit, the system menu), when Open replaces the table, and when the program
// ends (a shutdown handler, forms/shutdown_win.h, is registered while the window exists).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "calendar/calendar_notes.h"
#include "calendar/note_calendar_win.h"
#include "dbase/table.h"
#include "dbforms/data_controls_win.h"
#include "dbforms/data_source.h"
#include "forms/form_win.h"

namespace zk {

class TCalenDlg : public Form {
  public:
    // Creates the window hidden; its creation opens the default calendar (DefaultCalendar in
    // CalendarDir), or asks for one with the open dialog when that file does not exist. A
    // calendar that cannot be opened is reported in the default error box; the window then
    // closes itself when shown.
    TCalenDlg();
    ~TCalenDlg() override;

    // Gives the focus back to the control that had it when the window is activated again.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

    TNoteCalendar& Calendar1() const;
    dbase::Table& Table1() { return table_; }
    DataSource& DataSource1() { return dataSource_; }
    CalendarNotes& Notes() { return *notes_; }

    // Handlers.
    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void FormClose(Component& sender, CloseAction& action);
    void FormDestroy(Component& sender);
    void FormKeyDown(Component& sender, WORD& key, UINT shift);
    void Calendar1Change(Component& sender);
    void PrevMonthBtnClick(Component& sender);
    void NextMonthBtnClick(Component& sender);
    void TodayBtnClick(Component& sender);
    void OpenCalBtnClick(Component& sender);
    void OKBtnClick(Component& sender);
    // The small note typed shows under its day at once, and is written.
    void DBEdit1Exit(Component& sender);
    // Reloads the grid's short notes of the shown month and its neighbours from the table.
    void RefreshDayNotes();

    // Writes a pending edit of the current day and the table's index to disk (the shutdown
    // handler; also before the table is closed).
    void PostPendingEdit();

  private:
    // The window is going away: CalenDlg and CalendarOpen no longer name it.
    void Leave();
    void SetCaptionFrom(const std::string& path);
    void OpenTable(const std::string& dir, const std::string& name);
    void CloseTable();

    dbase::Table table_;
    DataSource dataSource_{&table_};
    std::unique_ptr<CalendarNotes> notes_;
    bool closing_ = false;  // FormClose ran: the controls are going away
    ControlRef<TNoteCalendar> calendar1_;
    ControlRef<DataEdit> dbEdit1_;
    ControlRef<DataMemo> dbMemo1_;
    ControlRef<Label> dateHeader_;
    ControlRef<PictureButton> monthButtons_[3];  // previous, today, next
    int shutdownHandler_ = 0;
    FocusKeeper focus_;
};

// The calendar window while it exists (set once it is created), else nullptr.
extern TCalenDlg* CalenDlg;
// True from the moment the window has opened a calendar table until the window is destroyed.
extern bool CalendarOpen;

// The bar's Calendar command: shows and restores the window while a calendar is open in it,
// else creates a new one and shows it (it closes at once when no calendar could be opened).
void ShowCalenDlg();

}  // namespace zk
