#include "dbforms/navigator_win.h"

namespace zk {

namespace {

// The order here is the order from left to right on the panel.
constexpr NavigateBtn kAll[kNavigateBtnCount] = {
    NavigateBtn::First,  NavigateBtn::Prior,  NavigateBtn::Next, NavigateBtn::Last,
    NavigateBtn::Insert, NavigateBtn::Delete, NavigateBtn::Post, NavigateBtn::Cancel};

bool Editing(dbase::TableState s) {
    return s == dbase::TableState::kEdit || s == dbase::TableState::kInsert;
}

// The glyphs, about 9 x 9 pixels around (cx, cy), in black or the grey of a disabled button.
void PaintGlyph(HDC dc, NavigateBtn b, int cx, int cy, bool enabled) {
    const COLORREF ink = GlyphShade(RGB(0, 0, 0), enabled);
    ScopedPen pen(dc, ink);
    ScopedBrush brush(dc, ink);
    // base is the x of the upright edge and tip the x of the point. Pen and brush share one ink,
    // so outline and filling look like one shape.
    auto triangle = [&](int tip, int base) {  // pointing left when tip < base
        POINT p[3] = {{base, cy - 4}, {base, cy + 4}, {tip, cy}};
        Polygon(dc, p, 3);
    };
    switch (b) {
        case NavigateBtn::First:
            FillBox(dc, cx - 4, cy - 4, cx - 2, cy + 5, ink);
            triangle(cx - 1, cx + 3);
            break;
        case NavigateBtn::Prior:
            triangle(cx - 2, cx + 2);
            break;
        case NavigateBtn::Next:
            triangle(cx + 2, cx - 2);
            break;
        case NavigateBtn::Last:
            triangle(cx + 1, cx - 3);
            FillBox(dc, cx + 3, cy - 4, cx + 5, cy + 5, ink);
            break;
        case NavigateBtn::Insert:
            FillBox(dc, cx - 4, cy - 1, cx + 5, cy + 1, ink);
            FillBox(dc, cx - 1, cy - 4, cx + 1, cy + 5, ink);
            break;
        case NavigateBtn::Delete:
            FillBox(dc, cx - 4, cy - 1, cx + 5, cy + 1, ink);
            break;
        // The braces keep the thick pen local to this case; without them the later case label
        // would jump past its initialization, which C++ does not allow.
        case NavigateBtn::Post: {
            ScopedPen thick(dc, GlyphShade(RGB(0, 128, 0), enabled), 2);
            MoveToEx(dc, cx - 4, cy, nullptr);
            LineTo(dc, cx - 1, cy + 3);
            LineTo(dc, cx + 4, cy - 3);
            break;
        }
        case NavigateBtn::Cancel: {
            ScopedPen thick(dc, GlyphShade(RGB(128, 0, 0), enabled), 2);
            MoveToEx(dc, cx - 3, cy - 3, nullptr);
            LineTo(dc, cx + 4, cy + 4);
            MoveToEx(dc, cx + 3, cy - 3, nullptr);
            LineTo(dc, cx - 4, cy + 4);
            break;
        }
    }
}
}  // namespace

// Linking sends no notification. The buttons do not exist yet and take their first state in
// NavButton::Created.
DbNavigator::DbNavigator(DataSource& source) { source.AddLink(this); }

DbNavigator::~DbNavigator() {
    // Done first, so that no table event can call Update while the buttons are being let go.
    Unlink();
    // The buttons belong to their form, which may outlive this navigator.
    for (NavButton* b : buttons_) {
        if (b) b->navigator_ = nullptr;
    }
}

dbase::Table* DbNavigator::SourceTable() const {
    DataSource* s = LinkedSource();
    return s && s->Active() ? s->Table() : nullptr;
}

const char* DbNavigator::Hint(NavigateBtn b) {
    static const char* const hints[] = {"First record", "Prior record",  "Next record",
                                        "Last record",  "Insert record", "Delete record",
                                        "Post edit",    "Cancel edit"};
    return hints[static_cast<int>(b)];
}

const char* DbNavigator::Suffix(NavigateBtn b) {
    static const char* const names[] = {"First",  "Prior",  "Next", "Last",
                                        "Insert", "Delete", "Post", "Cancel"};
    return names[static_cast<int>(b)];
}

std::vector<ControlDef> DbNavigator::Controls(const std::string& name, int x, int y, int w, int h,
                                              const std::string& parent) {
    std::vector<ControlDef> out;
    out.push_back(
        {.kind = Make<Panel>(), .name = name, .x = x, .y = y, .w = w, .h = h, .parent = parent});
    for (int i = 0; i < kNavigateBtnCount; ++i) {
        const NavigateBtn kind = kAll[i];
        const int left = i * w / kNavigateBtnCount;
        out.push_back(
            {.kind = [this, kind](Form& owner, const ControlDef& def) -> std::unique_ptr<Control> {
                 return std::make_unique<NavButton>(owner, def, *this, kind);
             },
             .name = name + Suffix(kind),
             .x = left,
             .y = 0,
             .w = (i + 1) * w / kNavigateBtnCount - left,
             .h = h,
             .parent = name,
             .hint = Hint(kind)});
    }
    return out;
}

bool DbNavigator::Allowed(NavigateBtn b) const {
    dbase::Table* table = SourceTable();
    // Without an open table every button is refused, Insert included.
    if (!table) return false;
    dbase::Table& t = *table;
    const bool editing = Editing(t.State());
    switch (b) {
        case NavigateBtn::First:
        case NavigateBtn::Prior:
            return !t.Bof();
        case NavigateBtn::Next:
        case NavigateBtn::Last:
            return !t.Eof();
        case NavigateBtn::Insert:
            return true;
        case NavigateBtn::Delete:
            return !t.IsEmpty();
        case NavigateBtn::Post:
        case NavigateBtn::Cancel:
            return editing;
    }
    return false;
}

// Allowed is not asked here. Whatever the table throws passes on to the caller, and the buttons
// are brought up to date by the table's events.
void DbNavigator::Click(NavigateBtn b) {
    dbase::Table* table = SourceTable();
    if (!table) return;
    dbase::Table& t = *table;
    switch (b) {
        case NavigateBtn::First:
            t.First();
            break;
        case NavigateBtn::Prior:
            t.Prior();
            break;
        case NavigateBtn::Next:
            t.Next();
            break;
        case NavigateBtn::Last:
            t.Last();
            break;
        case NavigateBtn::Insert:
            t.Insert();
            break;
        case NavigateBtn::Delete:
            if (MessageDlg("Delete record?", MsgDlgType::Confirmation, MB_OKCANCEL) == IDOK)
                t.Delete();
            break;
        case NavigateBtn::Post:
            t.Post();
            break;
        case NavigateBtn::Cancel:
            t.Cancel();
            break;
    }
}

void DbNavigator::Update() {
    for (NavButton* b : buttons_) {
        // An entry is null until the form has made the button, and its handle is null until the
        // window exists; both can be so when an event arrives early.
        if (b && b->Handle()) {
            const bool on = Allowed(b->Kind());
            // This runs on every move, so windows whose state stays the same are left alone and
            // not repainted. A changed one needs a repaint because its glyph colour depends on
            // being enabled.
            if (b->Enabled() != on) {
                EnableWindow(b->Handle(), on);
                InvalidateRect(b->Handle(), nullptr, TRUE);
            }
        }
    }
}

// -------------------------------------------------------------------------------------------

NavButton::NavButton(Form& owner, const ControlDef& def, DbNavigator& navigator, NavigateBtn kind)
    : CustomControl(owner, def, {.sunken = false, .tabStop = false}),
      navigator_(&navigator),
      kind_(kind) {
    navigator_->buttons_[static_cast<int>(kind_)] = this;
}

NavButton::~NavButton() {
    // The slot is cleared only if it still holds this button, since another button of the same
    // kind may have taken it over in its constructor.
    if (navigator_ && navigator_->buttons_[static_cast<int>(kind_)] == this)
        navigator_->buttons_[static_cast<int>(kind_)] = nullptr;
}

// Update skips buttons without a window, so the starting state is set here, once the handle
// exists. A button whose navigator is gone stays disabled.
void NavButton::Created() { EnableWindow(Handle(), navigator_ && navigator_->Allowed(kind_)); }

// Painted through CustomControl, into a memory bitmap first.
void NavButton::Paint(HDC dc, const RECT& r) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (pressed_) {
        // Flat buttons show an edge only while pressed.
        RECT e = {r.left, r.top, r.right, r.top + 1};
        FillRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
        e = {r.left, r.top, r.left + 1, r.bottom};
        FillRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
        e = {r.left, r.bottom - 1, r.right, r.bottom};
        FillRect(dc, &e, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        e = {r.right - 1, r.top, r.right, r.bottom};
        FillRect(dc, &e, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
    const int shift = pressed_ ? 1 : 0;
    PaintGlyph(dc, kind_, r.right / 2 + shift, r.bottom / 2 + shift, Enabled());
}

bool NavButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(Handle());
            tracking_ = true;
            pressed_ = true;
            InvalidateRect(Handle(), nullptr, FALSE);
            result = 0;
            return true;
        case WM_MOUSEMOVE:
            if (tracking_) {
                RECT r;
                GetClientRect(Handle(), &r);
                POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
                const bool in = PtInRect(&r, p) != FALSE;
                if (in != pressed_) {
                    pressed_ = in;
                    InvalidateRect(Handle(), nullptr, FALSE);
                }
            }
            return false;
        case WM_LBUTTONUP: {
            if (!tracking_) return false;
            tracking_ = false;
            const bool click = pressed_;
            pressed_ = false;
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (click && Enabled() && navigator_) navigator_->Click(kind_);
            result = 0;
            return true;
        }
        case WM_CAPTURECHANGED:
            tracking_ = false;
            if (pressed_) {
                pressed_ = false;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            return false;
        default:
            return CustomControl::OnMessage(msg, wp, lp, result);
    }
}

}  // namespace zk
