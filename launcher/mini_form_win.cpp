/*
 * Gives a window a caption about half the system's height, measured, painted and operated here
 * instead of by Windows. The free functions work from styles, rectangles and a DC alone;
 * TMiniForm's methods read the live window and hand its values to them. OnNcCreate fixes
 * CaptionHeight and the style first, WM_NCCALCSIZE then reserves the strip above the client area,
 * and hit-testing, painting and mouse presses share one caption rectangle. Rectangles stay in
 * screen coordinates until ToWindowRelative converts them for drawing. Code that runs a nested
 * message loop or passes a key on checks a weak copy of lifeToken_ before touching members again.
 */
#include "launcher/mini_form_win.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace zk {
namespace {

// Boxes and glyphs use these fixed colours; the separator lines, the background and the active
// title text follow the system colours.
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Stands for "no such part": IsRectEmpty stops the drawing functions on it and PtInRect never hits
// it.
constexpr RECT kEmpty = {0, 0, 0, 0};

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    FillBox(dc, left, top, right, bottom, color);
}

void Fill(HDC dc, const RECT& r, COLORREF color) { FillBox(dc, r, color); }

COLORREF FrameColor() { return GetSysColor(COLOR_WINDOWFRAME); }

// True when at least one of the bits is set, not only when all are. WS_CAPTION, which is WS_BORDER
// and WS_DLGFRAME together, therefore still tests true once WS_DLGFRAME has been removed.
bool Has(DWORD style, DWORD bits) { return (style & bits) != 0; }

// Rows i = first .. last (either direction) of an arrow, row i at y = base + sign * i, 2i - 1
// pixels wide around cx.
void ArrowRows(HDC dc, int cx, int base, int sign, int half) {
    for (int i = 1; i <= half; ++i) {
        int y = base + sign * i;
        Fill(dc, cx - i, y, cx + i - 1, y + 1, kBlack);
    }
}

}  // namespace

FrameMetrics FrameMetrics::FromSystem() {
    FrameMetrics m;
    // Windows draws a sizing frame as thick as the frame and the padded border together, for
    // example 4 + 4 = 8. Without the padding the strip would start inside the border.
    int padded = GetSystemMetrics(SM_CXPADDEDBORDER);
    m.cxFrame = GetSystemMetrics(SM_CXFRAME) + padded;
    m.cyFrame = GetSystemMetrics(SM_CYFRAME) + padded;
    m.cxDlgFrame = GetSystemMetrics(SM_CXDLGFRAME);
    m.cyDlgFrame = GetSystemMetrics(SM_CYDLGFRAME);
    m.cxBorder = GetSystemMetrics(SM_CXBORDER);
    m.cyBorder = GetSystemMetrics(SM_CYBORDER);
    return m;
}

// Half the system height, rounded down, plus one row for the line under the caption: 23 gives 11 +
// 1 = 12.
int CaptionHeightFor(int cyCaption) { return cyCaption / 2 + 1; }

// Finds the strip by shrinking the window rectangle by the one border its style gives it, then
// cutting it to captionHeight. A sizable window at 100, 100 to 300, 200 with 8-pixel frames and
// height 12 gets 108, 108 to 292, 120. The result is in the coordinates of the window rectangle
// passed in.
RECT CaptionRectFor(const RECT& window, DWORD style, DWORD exStyle, int captionHeight,
                    const FrameMetrics& m) {
    if (!Has(style, MiniCaptionStyle)) return kEmpty;
    RECT r = window;
    // The thick frame is tested first because a sizable window also has WS_BORDER here; the thin
    // border would place the strip too far out.
    if (Has(style, WS_THICKFRAME)) {
        InflateRect(&r, -m.cxFrame, -m.cyFrame);
    } else if (Has(style, DS_MODALFRAME) || Has(exStyle, WS_EX_DLGMODALFRAME)) {
        // DS_MODALFRAME is a dialog template's word; Win32 turns it into WS_EX_DLGMODALFRAME.
        InflateRect(&r, -(m.cxBorder + m.cxDlgFrame), -(m.cyBorder + m.cyDlgFrame));
    } else if (Has(style, WS_BORDER)) {
        InflateRect(&r, -m.cxBorder, -m.cyBorder);
    }
    r.bottom = r.top + captionHeight;
    return r;
}

// The box is one pixel short on two sides: the column to its right is the separator and the row
// below is the caption's bottom line. With the caption at 108, 108 and height 12 it covers 108 to
// 119 both ways, 11 x 11.
RECT SysMenuRectFor(const RECT& caption, DWORD style, int captionHeight) {
    if (IsRectEmpty(&caption) || !Has(style, WS_SYSMENU)) return kEmpty;
    return {caption.left, caption.top, caption.left + captionHeight - 1, caption.bottom - 1};
}

// Slot n counts from the right edge, starting at 1, each slot captionHeight wide. With the right
// edge at 292 and height 12, slot 1 spans 281 to 292 and slot 2 spans 269 to 280; the free column
// 280 between them holds the separator line. Unlike the system menu box, the rectangle includes
// the caption's bottom row.
RECT ButtonRectFor(const RECT& caption, int n, int captionHeight) {
    if (IsRectEmpty(&caption) || n < 1) return kEmpty;
    int right = caption.right - (n - 1) * captionHeight;
    return {right - captionHeight + 1, caption.top, right, caption.bottom};
}

// The minimize button moves to the second slot only when a maximize button takes the first.
RECT MinButtonRectFor(const RECT& caption, DWORD style, int captionHeight) {
    if (!Has(style, WS_MINIMIZEBOX)) return kEmpty;
    return ButtonRectFor(caption, Has(style, WS_MAXIMIZEBOX) ? 2 : 1, captionHeight);
}

RECT MaxButtonRectFor(const RECT& caption, DWORD style, int captionHeight) {
    if (!Has(style, WS_MAXIMIZEBOX)) return kEmpty;
    return ButtonRectFor(caption, 1, captionHeight);
}

// Tests the boxes before falling back to HTCAPTION, which lets Windows drag the window by the rest
// of the strip. PtInRect leaves out the right and bottom edges, so with a box of 108 to 119 a
// point at x = 118 is HTSYSMENU and the separator at 119 is HTCAPTION.
LRESULT CaptionHitCode(const RECT& caption, DWORD style, int captionHeight, POINT pt) {
    if (!PtInRect(&caption, pt)) return HTNOWHERE;
    RECT box = SysMenuRectFor(caption, style, captionHeight);
    if (PtInRect(&box, pt)) return HTSYSMENU;
    box = MinButtonRectFor(caption, style, captionHeight);
    if (PtInRect(&box, pt)) return HTREDUCE;
    box = MaxButtonRectFor(caption, style, captionHeight);
    if (PtInRect(&box, pt)) return HTZOOM;
    return HTCAPTION;
}

// The smallest size that still shows every box plus two caption heights of title. With height 12,
// all three boxes and an 8-pixel frame that is 24 + 3 * 11 = 57 wide and 16 + 11 = 27 high. A
// missing box has an empty rectangle and adds 0.
SIZE MinTrackSizeFor(DWORD style, int captionHeight, int cyFrame) {
    // Only the widths matter, so any caption of the right height will do.
    RECT caption = {0, 0, 1000, captionHeight};
    auto width = [](const RECT& r) { return static_cast<int>(r.right - r.left); };
    int w = 2 * captionHeight + width(SysMenuRectFor(caption, style, captionHeight)) +
            width(MinButtonRectFor(caption, style, captionHeight)) +
            width(MaxButtonRectFor(caption, style, captionHeight));
    return {w, 2 * cyFrame + captionHeight - 1};
}

void DrawSysMenuBoxIn(HDC dc, const RECT& m, int captionHeight, bool inverted) {
    if (IsRectEmpty(&m)) return;
    SavedDC saved(dc);
    Fill(dc, m, kFace);
    // The separator lies just outside the box, so the inversion below leaves it alone.
    Fill(dc, m.right, m.top, m.right + 1, m.bottom, FrameColor());
    if (captionHeight > 4) {
        RECT b = m;
        // Draws the bar in three layers, each partly covering the last. For a box at 0, 0 and
        // height 12, the shadow fills 3, 5 to 10, 8, the black bar 2, 4 to 9, 7, and the white
        // core 3, 5 to 8, 6.
        b.top = m.top + (captionHeight - 1) / 2;
        b.bottom = b.top + 3;
        b.left = m.left + 3;
        b.right = m.right - 1;
        Fill(dc, b, kShadow);
        OffsetRect(&b, -1, -1);
        Fill(dc, b, kBlack);
        InflateRect(&b, -1, -1);
        Fill(dc, b, kHighlight);
    }
    // The face was repainted above, so inverting does not build up over calls; drawing again with
    // false restores the normal look.
    if (inverted) InvertRect(dc, &m);
}

void DrawCaptionButtonIn(HDC dc, const RECT& button, int captionHeight, bool pressed,
                         GlyphKind glyph) {
    if (IsRectEmpty(&button)) return;
    SavedDC saved(dc);
    const int edge = captionHeight >= 20 ? 2 : 1;
    RECT b = button;
    Fill(dc, b.left - 1, b.top, b.left, b.bottom, FrameColor());
    // Keeps the bottom row free for the line that PaintCaptionIn draws under the whole caption.
    b.bottom -= 1;
    Fill(dc, b, kFace);
    if (!pressed) {
        DrawRaisedFrame(dc, b, kHighlight, kShadow, captionHeight > 20 ? 2 : 1);
        b.left += 1;
        b.top += 1;
        b.right -= edge;
        b.bottom -= edge;
    } else {
        DrawPressedFrame(dc, b, kShadow, edge);
        // Insetting only the left and top moves the glyph down and to the right, as if pushed in.
        // At height 12 the raised glyph area is 1 to 10 and the pressed one 2 to 11, both 9
        // pixels.
        b.left += 2 * edge;
        b.top += 2 * edge;
    }
    // Half the system caption height, taken from the caption height fixed at creation
    // (captionHeight - 1 == SM_CYCAPTION / 2 then), so that a later metrics change does not
    // bend one part of the drawing only.
    int d = (captionHeight - 1) - (b.right - b.left);
    if (d <= 0) InflateRect(&b, d / 2 - 1, d / 2 - 1);
    DrawButtonGlyphIn(dc, b, glyph);
}

// Builds the glyph from rows of ArrowRows, whose first row is the one-pixel tip. In a 9 x 9 area
// starting at 1, 1, half is 4 and cx is 6: Up has base 3 and fills rows 4 to 7 with the tip on
// top, Down has base 8 and fills rows 7 to 4 with the tip at the bottom.
void DrawButtonGlyphIn(HDC dc, const RECT& r, GlyphKind kind) {
    SavedDC saved(dc);
    const int height = r.bottom - r.top;
    const int half = height / 2;
    const int cx = r.left + (r.right - r.left + 1) / 2;
    switch (kind) {
        case GlyphKind::Up:
            ArrowRows(dc, cx, r.top + (height - 1) / 4, +1, half);
            break;
        case GlyphKind::Down:
            ArrowRows(dc, cx, r.bottom - (height - 1) / 4, -1, half);
            break;
        case GlyphKind::Both: {
            // Two arrows tip outwards with one free row between them: in the same 9-pixel area the
            // upper one fills rows 1 to 4, the lower one rows 6 to 9, and row 5 stays empty.
            int base = r.top + (height - 1) / 8 - 2;
            ArrowRows(dc, cx, base, +1, half);
            ArrowRows(dc, cx, base + 2 * half + 2, -1, half);
            break;
        }
    }
}

LOGFONTA CaptionFontFor(int captionHeight) {
    LOGFONTA lf = {};
    lf.lfHeight = -(captionHeight - 3);  // negative: character height, without internal leading
    lf.lfWeight = captionHeight >= 20 ? FW_BOLD : FW_DONTCARE;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
    return lf;
}

void PaintCaptionIn(HDC dc, const CaptionPaint& p) {
    SavedDC saved(dc);
    const int h = p.captionHeight;
    COLORREF background = GetSysColor(p.active ? COLOR_ACTIVECAPTION : COLOR_BTNFACE);
    COLORREF text = p.active ? GetSysColor(COLOR_CAPTIONTEXT) : kBlack;

    RECT r = p.caption;
    // Drawn before r is narrowed, so that the line also runs below the boxes.
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, FrameColor());
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // Takes one caption height off for each box, its separator included; what is left of r bounds
    // both the background and the title. The flags must agree with the rectangles in p, or a gap
    // or an overlap appears.
    if (p.hasSysMenu) r.left += h;
    if (p.hasMaxBox) r.right -= h;
    if (p.hasMinBox) r.right -= h;
    Fill(dc, r.left, r.top, r.right, r.bottom - 1, background);

    LOGFONTA lf = CaptionFontFor(h);
    HFONT font = CreateFontIndirectA(&lf);
    if (font) {
        HGDIOBJ oldFont = SelectObject(dc, font);
        const std::string title = p.title ? p.title : "";
        SIZE extent = {};
        GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &extent);
        // Centres the title, but a title wider than the room starts at the left edge and is
        // clipped on the right. With room from 120 to 268, a width of 48 starts at 170; a width of
        // 200 would start at 94 and is moved to 120.
        int x = std::max<int>(r.left + (r.right - r.left - extent.cx) / 2, r.left);
        int y = r.top + (r.bottom - r.top - extent.cy) / 2;
        COLORREF oldText = SetTextColor(dc, text);
        ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, title.c_str(), static_cast<UINT>(title.size()),
                    nullptr);
        SetTextColor(dc, oldText);
        // A font must not be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }

    if (p.hasSysMenu) DrawSysMenuBoxIn(dc, p.sysMenu, h, false);
    if (p.hasMinBox) DrawCaptionButtonIn(dc, p.minButton, h, false, GlyphKind::Down);
    if (p.hasMaxBox) {
        DrawCaptionButtonIn(dc, p.maxButton, h, false, p.zoomed ? GlyphKind::Both : GlyphKind::Up);
    }
}

// ---------------------------------------------------------------------------------------------
// TMiniForm

TMiniForm::TMiniForm() = default;
TMiniForm::~TMiniForm() = default;

bool TMiniForm::IsMiniCaption() const { return HasStyle(MiniCaptionStyle); }

// Reads the style from the window at each call, so later style changes count at once; false while
// there is no window.
bool TMiniForm::HasStyle(DWORD bits) const {
    HWND hwnd = Handle();
    return hwnd && (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & bits) != 0;
}

bool TMiniForm::ShowsSmallCaption() const { return IsMiniCaption() && !IsIconic(Handle()); }

// Screen coordinates, matching the points of WM_NCHITTEST and MSG::pt. The frame sizes are read
// afresh, while CaptionHeight keeps its value from creation.
RECT TMiniForm::GetCaptionRect() const {
    HWND hwnd = Handle();
    if (!hwnd) return kEmpty;
    RECT window = {};
    GetWindowRect(hwnd, &window);
    return CaptionRectFor(window, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                          static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), CaptionHeight,
                          FrameMetrics::FromSystem());
}

RECT TMiniForm::GetSysMenuRect() const {
    return SysMenuRectFor(GetCaptionRect(), static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)),
                          CaptionHeight);
}

RECT TMiniForm::GetButtonRect(int n) const {
    return ButtonRectFor(GetCaptionRect(), n, CaptionHeight);
}

RECT TMiniForm::GetMinButtonRect() const {
    return MinButtonRectFor(GetCaptionRect(),
                            static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), CaptionHeight);
}

RECT TMiniForm::GetMaxButtonRect() const {
    return MaxButtonRectFor(GetCaptionRect(),
                            static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), CaptionHeight);
}

// A window DC has its origin at the window's top-left corner, frame included: for a window at 100,
// 100 the screen point 108, 108 becomes 8, 8.
RECT TMiniForm::ToWindowRelative(const RECT& r) const {
    if (IsRectEmpty(&r)) return kEmpty;
    RECT window = {};
    GetWindowRect(Handle(), &window);
    RECT out = r;
    OffsetRect(&out, -window.left, -window.top);
    return out;
}

bool TMiniForm::PaintCaption(bool hasSysMenu, bool hasMinBox, bool hasMaxBox, bool active) {
    // An iconic window is Windows' to draw; the strip would land on its icon or title.
    if (IsIconic(Handle())) return false;
    WindowDC dc(Handle());
    if (!dc.Get()) return false;
    const int length = GetWindowTextLengthA(Handle());
    // One extra character for the terminating null; the count GetWindowTextA returns then trims
    // the string, to an empty title if the call fails.
    std::string title(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    title.resize(static_cast<size_t>(GetWindowTextA(Handle(), title.data(), length + 1)));
    CaptionPaint p;
    p.caption = ToWindowRelative(GetCaptionRect());
    p.sysMenu = ToWindowRelative(GetSysMenuRect());
    p.minButton = ToWindowRelative(GetMinButtonRect());
    p.maxButton = ToWindowRelative(GetMaxButtonRect());
    p.captionHeight = CaptionHeight;
    p.hasSysMenu = hasSysMenu;
    p.hasMinBox = hasMinBox;
    p.hasMaxBox = hasMaxBox;
    p.active = active;
    p.zoomed = IsZoomed(Handle()) != FALSE;
    p.title = title.c_str();
    PaintCaptionIn(dc.Get(), p);
    return true;
}

// Draws into the given DC, or opens a window DC of its own when dc is null.
void TMiniForm::DrawSysMenuBox(HDC dc, bool inverted) {
    RECT box = ToWindowRelative(GetSysMenuRect());
    if (dc) {
        DrawSysMenuBoxIn(dc, box, CaptionHeight, inverted);
        return;
    }
    WindowDC own(Handle());
    if (own.Get()) DrawSysMenuBoxIn(own.Get(), box, CaptionHeight, inverted);
}

void TMiniForm::DrawCaptionButton(HDC dc, bool isMinimize, bool pressed) {
    RECT button = ToWindowRelative(isMinimize ? GetMinButtonRect() : GetMaxButtonRect());
    GlyphKind glyph = isMinimize                ? GlyphKind::Down
                      : IsZoomed(Handle()) != 0 ? GlyphKind::Both
                                                : GlyphKind::Up;
    if (dc) {
        DrawCaptionButtonIn(dc, button, CaptionHeight, pressed, glyph);
        return;
    }
    WindowDC own(Handle());
    if (own.Get()) DrawCaptionButtonIn(own.Get(), button, CaptionHeight, pressed, glyph);
}

void TMiniForm::DrawButtonGlyph(HDC dc, const RECT& r, GlyphKind kind) const {
    DrawButtonGlyphIn(dc, r, kind);
}

// Follows the mouse from the press until the button is released, showing the caption button
// pressed only while the pointer is over r. Returns true only for a release inside r, and the
// caller then sends the command. r must be in screen coordinates because it is compared with
// MSG::pt.
bool TMiniForm::TrackCaptionButton(int hitCode, const RECT& r) {
    const HWND hwnd = Handle();
    const bool isMinimize = hitCode == HTREDUCE;
    // The window handle and this weak pointer are locals, so they can still be checked after the
    // form itself has been freed.
    const std::weak_ptr<char> alive = lifeToken_;
    bool pressed = true;
    DrawCaptionButton(nullptr, isMinimize, true);
    // While captured, the mouse arrives as client messages even over the caption, which is why the
    // loop's filter finds it. The flags are set after this call so that a capture change it causes
    // itself does not count as a loss.
    SetCapture(hwnd);
    tracking_ = true;
    captureLost_ = false;

    // Ends the tracking without a release over the button: the button shows raised again.
    auto abandon = [&]() {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be recorded as a
        // lost capture.
        tracking_ = false;
        if (pressed) DrawCaptionButton(nullptr, isMinimize, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        return false;
    };

    for (;;) {
        MSG msg;
        // Only mouse messages are taken; PeekMessage still delivers messages sent from other
        // threads, and one of those may destroy the window or the form, or take the capture.
        BOOL got = PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
        // This check comes first: once the form is gone, even clearing tracking_ would write to
        // freed memory.
        if (alive.expired()) return false;
        if (!IsWindow(hwnd)) {
            tracking_ = false;
            return false;
        }
        if (got) {
            if (msg.message == WM_MOUSEMOVE) {
                bool inside = PtInRect(&r, msg.pt) != FALSE;
                if (inside != pressed) {
                    pressed = inside;
                    DrawCaptionButton(nullptr, isMinimize, pressed);
                }
            } else if (msg.message == WM_LBUTTONUP) {
                tracking_ = false;
                if (pressed) DrawCaptionButton(nullptr, isMinimize, false);
                ReleaseCapture();
                // The release point decides, not the last drawn state, since the pointer may have
                // left r without a move message in between.
                return PtInRect(&r, msg.pt) != FALSE;
            }
        }
        // Without the capture the release may go to another window and never arrive here.
        if (captureLost_ || GetCapture() != hwnd) return abandon();
        if (!got) {
            // Wait for input rather than spin; the timeout re-checks the capture in case it
            // went without a message.
            MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_MOUSE | QS_SENDMESSAGE,
                                        MWMO_INPUTAVAILABLE);
        }
    }
}

// Returns false only when the window has no system menu; true means the request was dealt with,
// even if no DC was available or the form went away while the menu was open.
bool TMiniForm::ShowSystemMenu() {
    if (!HasStyle(WS_SYSMENU)) return false;
    const HWND hwnd = Handle();
    WindowDC dc(hwnd);
    if (!dc.Get()) return true;
    const std::weak_ptr<char> alive = lifeToken_;
    DrawSysMenuBox(dc.Get(), true);
    // One pixel above the client area.
    POINT at = {0, -1};
    ClientToScreen(hwnd, &at);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    PrepareSystemMenu(menu);
    // Win32 has no area inside which a click leaves a tracked pop-up open, so none is passed.
    UINT command = CurrentUi().TrackPopup(menu, at.x, at.y, hwnd);
    // The menu's loop dispatches messages: the form or its window may be gone now.
    if (alive.expired() || !IsWindow(hwnd)) return true;
    // 0 means nothing was chosen. Posting lets the menu finish and the box be redrawn before the
    // command runs; WndProc then turns the WM_COMMAND into a WM_SYSCOMMAND.
    if (command != 0) PostMessageA(hwnd, WM_COMMAND, command, 0);
    DrawSysMenuBox(dc.Get(), false);
    return true;
}

// Sets the items to suit the window's style and state before each opening: the five are greyed
// first, so nothing enabled earlier lingers, and then the fitting ones are enabled. A sizable
// window in its normal state gets Move and Size, a maximized one gets Restore instead.
void TMiniForm::PrepareSystemMenu(HMENU menu) const {
    if (!menu) return;
    const HWND hwnd = Handle();
    for (UINT item : {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
        EnableMenuItem(menu, item, MF_BYCOMMAND | MF_GRAYED);
    }
    const bool iconic = IsIconic(hwnd) != FALSE;
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    auto enable = [menu](UINT item) { EnableMenuItem(menu, item, MF_BYCOMMAND | MF_ENABLED); };
    if (!iconic && !zoomed) {
        if (HasStyle(WS_CAPTION)) enable(SC_MOVE);
        if (HasStyle(WS_THICKFRAME)) enable(SC_SIZE);
    }
    if (HasStyle(WS_MINIMIZEBOX)) enable(SC_MINIMIZE);
    if (HasStyle(WS_MAXIMIZEBOX) || iconic) enable(SC_MAXIMIZE);
    if (zoomed) enable(SC_RESTORE);
}

// ---------------------------------------------------------------------------------------------
// Messages

LRESULT TMiniForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            return OnNcCreate(wp, lp);
        case WM_NCCALCSIZE: {
            LRESULT result = Form::WndProc(msg, wp, lp);
            if (ShowsSmallCaption()) {
                // Both forms of the message start with the proposed client rectangle.
                reinterpret_cast<RECT*>(lp)->top += CaptionHeight;
            }
            return result;
        }
        case WM_NCHITTEST:
            return OnNcHitTest(wp, lp);
        case WM_NCPAINT:
        case WM_NCACTIVATE: {
            LRESULT result = Form::WndProc(msg, wp, lp);
            if (ShowsSmallCaption()) {
                // During WM_NCACTIVATE the new state is in wp, and GetActiveWindow need not show
                // it yet. The strip is painted after the default handling so that it ends up on
                // top.
                bool active = msg == WM_NCPAINT ? GetActiveWindow() == Handle() : wp != 0;
                PaintCaption(HasStyle(WS_SYSMENU), HasStyle(WS_MINIMIZEBOX),
                             HasStyle(WS_MAXIMIZEBOX), active);
            }
            return result;
        }
        case WM_NCLBUTTONDBLCLK:
            if (wp == HTSYSMENU && ShowsSmallCaption()) {
                // Closing may free the form, so nothing after this call touches a member.
                SendMessageA(Handle(), WM_CLOSE, 0, 0);
                return 0;
            }
            return Form::WndProc(msg, wp, lp);
        case WM_NCLBUTTONDOWN:
            return OnNcLButtonDown(wp, lp);
        case WM_SYSCHAR:
            // An iconic window keeps Windows' own Alt+Space, whose menu knows how to restore it.
            if (wp == ' ' && ShowsSmallCaption()) {
                ShowSystemMenu();
                return 0;
            }
            return Form::WndProc(msg, wp, lp);
        case WM_COMMAND:
            // System commands start at 0xF000 (SC_SIZE), so a choice such as SC_CLOSE, 0xF060,
            // posted by ShowSystemMenu is passed on as the system command it is.
            if (LOWORD(wp) >= 0xF000) PostMessageA(Handle(), WM_SYSCOMMAND, wp, lp);
            return Form::WndProc(msg, wp, lp);
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return OnKeyMessage(msg, wp, lp);
        case WM_GETMINMAXINFO:
            return OnGetMinMaxInfo(wp, lp);
        case WM_CAPTURECHANGED:
            // Noted only during TrackCaptionButton, whose loop then gives up.
            if (tracking_) captureLost_ = true;
            return Form::WndProc(msg, wp, lp);
        default:
            return Form::WndProc(msg, wp, lp);
    }
}

LRESULT TMiniForm::OnNcCreate(WPARAM wp, LPARAM lp) {
    MenuToggle = false;
    // Must be set this early: WM_NCCALCSIZE follows during creation and already uses it to reserve
    // the strip.
    CaptionHeight = static_cast<std::int16_t>(CaptionHeightFor(GetSystemMetrics(SM_CYCAPTION)));
    HWND hwnd = Handle();
    if (hwnd) {
        DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) | MiniCaptionStyle;
        // Without WS_DLGFRAME, WS_CAPTION leaves only WS_BORDER: Windows draws no caption.
        if (style & WS_DLGFRAME) style &= ~static_cast<DWORD>(WS_DLGFRAME);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
    }
    return Form::WndProc(WM_NCCREATE, wp, lp);
}

LRESULT TMiniForm::OnNcHitTest(WPARAM wp, LPARAM lp) {
    LRESULT hit = Form::WndProc(WM_NCHITTEST, wp, lp);
    // Windows knows of no caption here, so the strip comes back as HTNOWHERE; other answers, such
    // as the sizing borders and the client area, are kept.
    if (hit == HTNOWHERE && ShowsSmallCaption()) {
        POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        hit = CaptionHitCode(GetCaptionRect(),
                             static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), CaptionHeight,
                             pt);
    }
    // Moving off the system menu box forgets the open menu, so the next press on the box opens it
    // again.
    if (hit != HTSYSMENU) MenuToggle = false;
    return hit;
}

LRESULT TMiniForm::OnNcLButtonDown(WPARAM wp, LPARAM lp) {
    if (!ShowsSmallCaption()) return Form::WndProc(WM_NCLBUTTONDOWN, wp, lp);
    switch (wp) {
        case HTSYSMENU: {
            // Makes the box a toggle: the first press shows the menu and sets MenuToggle, a second
            // press with the pointer still on the box only clears it, and a third shows the menu
            // again.
            if (MenuToggle) {
                MenuToggle = false;
                return 0;
            }
            const std::weak_ptr<char> alive = lifeToken_;
            bool shown = ShowSystemMenu();
            if (!alive.expired()) MenuToggle = shown;  // the menu's loop may have freed the form
            return 0;
        }
        case HTREDUCE:
            // The command is sent only after a release over the button; a press dragged off it
            // does nothing.
            if (TrackCaptionButton(HTREDUCE, GetMinButtonRect())) {
                SendMessageA(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, lp);
            }
            return 0;
        case HTZOOM:
            if (TrackCaptionButton(HTZOOM, GetMaxButtonRect())) {
                SendMessageA(Handle(), WM_SYSCOMMAND, IsZoomed(Handle()) ? SC_RESTORE : SC_MAXIMIZE,
                             lp);
            }
            return 0;
        default:
            return Form::WndProc(WM_NCLBUTTONDOWN, wp, lp);
    }
}

LRESULT TMiniForm::OnKeyMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Without WS_SYSMENU the default handling enters no system-menu mode of its own (Alt alone,
    // Alt+Space), which would draw Windows' menu box over the small caption.
    const HWND hwnd = Handle();
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    // Off only for the duration of this call. Alt+Space still works because its WM_SYSCHAR is a
    // separate posted message, which arrives after the style is back and leads to ShowSystemMenu.
    SetWindowLongA(hwnd, GWL_STYLE, style & ~static_cast<LONG>(WS_SYSMENU));
    const std::weak_ptr<char> alive = lifeToken_;
    LRESULT result = Form::WndProc(msg, wp, lp);
    // A key handler may close the form or its window, so both are checked before the style is
    // restored.
    if (!alive.expired() && IsWindow(hwnd)) SetWindowLongA(hwnd, GWL_STYLE, style);
    return result;
}

LRESULT TMiniForm::OnGetMinMaxInfo(WPARAM wp, LPARAM lp) {
    if (!IsMiniCaption() || !HasStyle(WS_THICKFRAME)) {
        return Form::WndProc(WM_GETMINMAXINFO, wp, lp);
    }
    SIZE min = MinTrackSizeFor(static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)),
                               CaptionHeight, FrameMetrics::FromSystem().cyFrame);
    auto* info = reinterpret_cast<MINMAXINFO*>(lp);
    // Replaces the system's minimum, which allows for a full-size caption; the other fields keep
    // what Windows put there.
    info->ptMinTrackSize.x = min.cx;
    info->ptMinTrackSize.y = min.cy;
    return 0;
}

}  // namespace zk
