// TNoteCalendar: the month view of the calendar window, a 7 x 7 grid control of the forms layer
// (DrawGrid) over the portable month rules (NoteCalendar, note_calendar.h). Row 0 names the
// weekdays; the week rows show the days of the selected date's month, the neighbouring months'
// days greyed, each day's short note under its number, today on aqua and the selected day as
// the grid's current cell with a dashed focus outline. Today comes from CurrentClock().
//
// Accessible read-back: the control's text (WM_GETTEXT) describes what it shows, one line per
// row, cells separated by tabs, each cell its label, then ":" and the note when it has one; a
// greyed cell starts with "~", today's cell with "*", the current cell with ">".
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "calendar/note_calendar.h"
#include "forms/draw_grid_win.h"

namespace zk {

class TNoteCalendar : public DrawGrid, public NoteCalendar {
  public:
    // The colours of the painting.
    static constexpr COLORREF kTodayColor = RGB(0, 255, 255);     // aqua
    static constexpr COLORREF kGreyedColor = RGB(192, 192, 192);  // silver
    static constexpr COLORREF kNoteColor = RGB(255, 0, 255);      // fuchsia

    // The table's onChange handler is the grid's OnChange (every change of the selected date).
    TNoteCalendar(Form& owner, const ControlDef& def);

    // The text of the accessible read-back (see above).
    std::string Describe() const;

    // Column width and row height that fill a client area of w x h with the 7 x 7 cells.
    void FitCells(int w, int h);
    ~TNoteCalendar() override;

  protected:
    CalendarDate Today() const override;
    void SetCurrentCell(int col, int row) override;
    void Repaint() override { Invalidate(); }

    void DrawCell(HDC dc, int col, int row, const RECT& rect, UINT state) override;
    bool SelectCell(int col, int row) override { return CanSelectCell(col, row); }
    void Click() override;
    void KeyDown(WORD& key, UINT shift) override;
    void Resized(int width, int height) override { FitCells(width, height); }
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Created() override;

  private:
    // The font of the notes in a cell whose day number is drawn with `dc`'s font: that font
    // where the note fits below the number, else the largest of the same face and weight that
    // does (the system may give a taller face than the design asks for).
    HFONT NoteFont(HDC dc, int cellHeight);

    HFONT noteFont_ = nullptr;                          // made by NoteFont, for noteFontFor_
    std::pair<HFONT, int> noteFontFor_ = {nullptr, 0};  // the day numbers' font, cell height
};

}  // namespace zk
