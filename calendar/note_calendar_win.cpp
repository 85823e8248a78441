/*
 * Puts the month rules of NoteCalendar into a DrawGrid window. Clicks and keys go to the rules,
 * which change the date and come back through the hooks here to move the grid's current cell;
 * painting asks the rules for each cell's label, note and marks. The same cell queries also
 * produce a plain text picture of the grid, returned as the window's text. The note font is cached
 * between paints and chosen anew when the number font or the cell height changes.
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
    // Start needs Today, which is pure virtual in NoteCalendar, so it has to run from this
    // constructor and not from the base's.
    Start();
}

TNoteCalendar::~TNoteCalendar() {
    // noteFont_ holds a font created by NoteFont or null, not the grid's own number font, so
    // deleting it here takes nothing from the grid.
    if (noteFont_) DeleteObject(noteFont_);
}

void TNoteCalendar::Created() {
    RECT r;
    GetClientRect(Handle(), &r);
    FitCells(r.right - r.left, r.bottom - r.top);
}

void TNoteCalendar::FitCells(int w, int h) {
    // Seven columns have six lines between them: a width of 216 with lines of 1 pixel gives (216 -
    // 6) / 7 = 30. The division rounds down, so a few pixels may stay unused at the right and
    // bottom.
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
        // The label is drawn with ETO_OPAQUE, which fills the whole cell with the background
        // colour; without this call it would paint over the aqua just laid down.
        SetBkColor(dc, kTodayColor);
        // The highlight's white text of the current cell would vanish on aqua.
        SetTextColor(dc, RGB(0, 0, 0));
    }
    const bool greyed = CellGreyed(col, row);
    if (greyed) SetTextColor(dc, kGreyedColor);
    // Runs for an empty label too, since this call also paints the cell's background. The note
    // must come after it or it would be erased.
    ExtTextOutA(dc, rect.left, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, label.c_str(),
                static_cast<UINT>(label.size()), nullptr);
    const std::string note = CellNote(col, row);
    SetTextColor(dc, greyed ? kGreyedColor : kNoteColor);
    if (!note.empty()) {
        ScopedSelect font(dc, NoteFont(dc, rect.bottom - rect.top));
        SIZE size = {};
        GetTextExtentPoint32A(dc, note.c_str(), static_cast<int>(note.size()), &size);
        // Centres the note: a cell from 100 to 130 and a note 12 wide give x = 109.
        const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
        // Transparent: the note's character cell may reach into the number's, its letters not.
        const int mode = SetBkMode(dc, TRANSPARENT);
        ExtTextOutA(dc, x, rect.bottom - size.cy, ETO_CLIPPED, &rect, note.c_str(),
                    static_cast<UINT>(note.size()), nullptr);
        SetBkMode(dc, mode);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    if (state & kGridFocused) {
        HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The null brush makes Rectangle draw just the dashed outline; a filling brush would cover
        // the number and the note.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, oldBrush);
        // The pen must be out of the device context before it is deleted.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

namespace {

// The height of a note's letters drawn with `dc`'s font: its character cell without the
// internal leading (where only accents reach).
int LetterHeight(HDC dc) {
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight - tm.tmInternalLeading;
}

}  // namespace

// Returns the font for notes in a cell of this height; it stays owned by the grid or this object,
// so callers must not delete it. The result is the number font itself when its letters fit, else a
// smaller font found by trying sizes downwards.
HFONT TNoteCalendar::NoteFont(HDC dc, int cellHeight) {
    const auto numbers = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    // A null noteFont_ with a matching key is a cached answer too: it means the number font is to
    // be used.
    if (noteFontFor_ == std::pair{numbers, cellHeight}) return noteFont_ ? noteFont_ : numbers;
    if (noteFont_) DeleteObject(noteFont_);
    noteFont_ = nullptr;
    noteFontFor_ = {numbers, cellHeight};
    // The note is drawn on the cell's bottom edge, the number from its top: the note's letters
    // must begin below the number's baseline, with a pixel between them.
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    // A cell 24 high with an ascent of 13 leaves 24 - 13 - 1 = 10 pixels for the note's letters.
    const int room = cellHeight - tm.tmAscent - 1;
    if (LetterHeight(dc) <= room) return numbers;
    // The numbers' face in a smaller size, else (a face whose smallest size is still too
    // tall) the face made for small sizes; the smallest tried when nothing fits.
    LOGFONTA lf = {};
    GetObjectA(numbers, sizeof lf, &lf);
    // The face name is copied here because the loop below overwrites lf.lfFaceName.
    const std::string faces[] = {lf.lfFaceName, "Small Fonts"};
    for (const std::string& face : faces) {
        lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
        // With room below 6 the loop does not run for either face, and the number font is
        // returned.
        for (int height = room; height >= 6 && !noteFont_; --height) {
            // A negative height asks for letters of that size without the internal leading, the
            // same measure LetterHeight returns.
            lf.lfHeight = -height;
            HFONT f = CreateFontIndirectA(&lf);
            if (!f) continue;
            int letters = 0;
            {
                // The inner scope deselects the trial font before it may be deleted below.
                ScopedSelect trial(dc, f);
                letters = LetterHeight(dc);
            }
            // The address comparison recognises the second face, whose size 6 is accepted even if
            // too tall, as nothing smaller is tried.
            if (letters <= room || (height == 6 && &face == &faces[1])) {
                noteFont_ = f;
            } else {
                DeleteObject(f);
            }
        }
        if (noteFont_) break;
    }
    return noteFont_ ? noteFont_ : numbers;
}

void TNoteCalendar::Click() {
    // The base runs first so that Col and Row already name the clicked cell.
    DrawGrid::Click();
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
        NoteCalendar::KeyDown(k);
        return;
    }
    DrawGrid::KeyDown(key, shift);
}

// Builds one line per grid row with tabs between cells. Marks come before the label in a fixed
// order, "~" greyed, "*" today, ">" current, and a note follows after ":", so today's selected
// cell 7 with the note "Bob" reads "*>7:Bob".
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
            // Without this exit, room - 1 would wrap to a huge value and the terminator would be
            // written into a buffer of size 0.
            if (room == 0) {
                result = 0;
                return true;
            }
            // The size given by the caller includes the terminator: with room 100, a text of 300
            // is cut to 99 characters, and 99 is returned.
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
