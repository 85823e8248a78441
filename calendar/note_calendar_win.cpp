/*
 * Joins the month rules to a grid control with a window. The rules call back through virtual hooks
 * for today's date and for the current cell, which is then focused in the grid too. Input goes the
 * other way: clicks and keys are translated and handed to the rules. Painting asks the rules for
 * each cell's text, state and note, and the same answers written out as plain text serve as the
 * window's text.
 */
#include "calendar/note_calendar_win.h"

#include <cstring>

#include "forms/clock.h"

namespace zk {

TNoteCalendar::TNoteCalendar(Form& owner, const ControlDef& def) : DrawGrid(owner, def, 7, 7, 1) {
    if (def.handlers.onChange) {
        OnChange = [this] {
            if (Handlers().onChange) Handlers().onChange(*this);
        };
    }
    // Runs in this constructor's body, where the virtual hooks already resolve to this class. The
    // initial date is laid out without a change report.
    Start();
}

// The client area can be measured only once the window exists, so the cells are sized here and not
// in the constructor.
void TNoteCalendar::Created() {
    RECT r;
    GetClientRect(Handle(), &r);
    FitCells(r.right - r.left, r.bottom - r.top);
}

void TNoteCalendar::FitCells(int w, int h) {
    // Seven cells have six lines between them: width 216 with 1-pixel lines gives (216 - 6) / 7 =
    // 30. A remainder of up to 6 pixels stays unused.
    SetDefaultColWidth((w - 6 * GridLineWidth()) / 7);
    SetDefaultRowHeight((h - 6 * GridLineWidth()) / 7);
}

CalendarDate TNoteCalendar::Today() const {
    const LocalTime now = CurrentClock().Now();
    return {now.year, now.month, now.day};
}

void TNoteCalendar::SetCurrentCell(int col, int row) {
    NoteCalendar::SetCurrentCell(col, row);
    FocusCell(col, row);
}

void TNoteCalendar::DrawCell(HDC dc, int col, int row, const RECT& rect, UINT state) {
    const std::string label = CellLabel(col, row);
    if (row > 0 && CellIsToday(col, row)) {
        FillBox(dc, rect.left, rect.top, rect.right, rect.bottom, kTodayColor);
        // The label's opaque output below fills the whole cell with the background colour, so
        // without this it would paint over the box.
        SetBkColor(dc, kTodayColor);
    }
    const bool greyed = CellGreyed(col, row);
    if (greyed) SetTextColor(dc, kGreyedColor);
    ExtTextOutA(dc, rect.left, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, label.c_str(),
                static_cast<UINT>(label.size()), nullptr);
    const std::string note = CellNote(col, row);
    SetTextColor(dc, greyed ? kGreyedColor : kNoteColor);
    if (!note.empty()) {
        SIZE size = {};
        GetTextExtentPoint32A(dc, note.c_str(), static_cast<int>(note.size()), &size);
        // A 60-pixel cell and a 24-pixel note leave 18 on the left. A note wider than the cell
        // starts left of it and is clipped at both sides.
        const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
        ExtTextOutA(dc, x, rect.bottom - size.cy, ETO_CLIPPED, &rect, note.c_str(),
                    static_cast<UINT>(note.size()), nullptr);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    if (state & kGridFocused) {
        HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The hollow brush keeps the frame from covering the text. The old pen goes back before
        // DeleteObject, as a pen must not be deleted while selected.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

void TNoteCalendar::Click() {
    DrawGrid::Click();
    // Uses the cell that is current after the base click; for a greyed one the rules lay out its
    // month and move the current cell.
    ClickCell(Col(), Row());
}

void TNoteCalendar::KeyDown(WORD& key, UINT shift) {
    CalendarKey k = CalendarKey::Other;
    switch (key) {
        case VK_HOME:
            k = CalendarKey::Home;
            break;
        case VK_END:
            k = CalendarKey::End;
            break;
        case VK_UP:
            k = CalendarKey::Up;
            break;
        case VK_DOWN:
            k = CalendarKey::Down;
            break;
        case VK_LEFT:
            k = CalendarKey::Left;
            break;
        case VK_RIGHT:
            k = CalendarKey::Right;
            break;
        case VK_PRIOR:
            k = CalendarKey::PageUp;
            break;
        case VK_NEXT:
            k = CalendarKey::PageDown;
            break;
        default:
            break;
    }
    // Taken first: a date error of the move (beyond the year 9999) still swallows the key.
    if (k != CalendarKey::Other) {
        key = 0;
        // Qualified because this class's own KeyDown hides the one that takes a CalendarKey.
        NoteCalendar::KeyDown(k);
        return;
    }
    DrawGrid::KeyDown(key, shift);
}

// Writes one line per grid row with tabs between cells. Marks precede the label in fixed order:
// today's date, selected, on the 15th with the note Tea reads *>15:Tea.
std::string TNoteCalendar::Describe() const {
    std::string text;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c) text += '\t';
            if (r > 0 && CellGreyed(c, r)) text += '~';
            if (r > 0 && CellIsToday(c, r)) text += '*';
            if (r > 0 && c == Col() && r == Row()) text += '>';
            text += CellLabel(c, r);
            const std::string note = CellNote(c, r);
            if (!note.empty()) text += ":" + note;
        }
        text += "\r\n";
    }
    return text;
}

bool TNoteCalendar::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(Describe().size());
            return true;
        case WM_GETTEXT: {
            const std::string text = Describe();
            const size_t room = static_cast<size_t>(wp);
            // Without this exit room - 1 would wrap to a huge count. With room 5, four characters
            // and the NUL are written and the result is 4.
            if (room == 0) {
                result = 0;
                return true;
            }
            const size_t n = std::min(text.size(), room - 1);
            std::memcpy(reinterpret_cast<char*>(lp), text.data(), n);
            reinterpret_cast<char*>(lp)[n] = '\0';
            result = static_cast<LRESULT>(n);
            return true;
        }
        default:
            return DrawGrid::OnMessage(msg, wp, lp, result);
    }
}

}  // namespace zk
