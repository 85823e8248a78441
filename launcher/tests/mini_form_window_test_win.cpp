// The small caption on real windows: the style and client area after creation, the hit codes,
// the system menu with MenuToggle and Alt+Space, double click, the key handling, the minimum
// size, the painting read back from the window DC, the caption buttons' tracking and the
// default behaviour of an iconic window. The caption height comes from the system's metrics
// (19 under Wine: CaptionHeight 10), as the frame itself takes it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "forms/tests/fake_ui_win.h"
#include "launcher/mini_form_win.h"

namespace zk {
namespace {

constexpr DWORD kBarStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kSizableStyle = WS_OVERLAPPEDWINDOW;  // caption, sizing frame, all three boxes
constexpr UINT kMsgProbe = WM_APP + 77;

class ProbeForm : public TMiniForm {
  public:
    explicit ProbeForm(DWORD style, const char* caption = "Zelkit", int w = 96, int h = 38) {
        Create({.className = "TMiniFormProbe",
                .caption = caption,
                .style = style,
                .x = 200,
                .y = 150,
                .w = w,
                .h = h},
               {});
        // Closing the program's main form would end it; these are test windows.
        if (App().MainForm() == this) App().SetMainForm(nullptr);
    }
    using TMiniForm::CaptionHeight;
    using TMiniForm::MenuToggle;

    std::vector<WPARAM> sysCommands;
    bool swallowSysCommands = false;
    int closes = 0;
    std::vector<DWORD> stylesSet;   // every new GWL_STYLE value, in order
    std::function<void()> onProbe;  // run when kMsgProbe arrives

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_SYSCOMMAND:
                sysCommands.push_back(wp & 0xFFF0);
                if (swallowSysCommands) return 0;
                break;
            case WM_CLOSE:
                ++closes;
                return 0;
            case WM_STYLECHANGED:
                if (wp == static_cast<WPARAM>(GWL_STYLE))
                    stylesSet.push_back(reinterpret_cast<STYLESTRUCT*>(lp)->styleNew);
                break;
            case kMsgProbe: {
                auto run = onProbe;  // the handler may free this form
                if (run) run();
                return 0;
            }
        }
        return TMiniForm::WndProc(msg, wp, lp);
    }
};

// A SystemUi whose pop-up menu answers `answer` and lets the test look at the window while the
// menu is "open".
class MenuUi : public FakeUi {
  public:
    UINT answer = 0;
    std::function<void(HMENU menu, int x, int y)> whileOpen;
    UINT TrackPopup(HMENU menu, int x, int y, HWND owner) override {
        if (whileOpen) whileOpen(menu, x, y);
        FakeUi::TrackPopup(menu, x, y, owner);
        return answer;
    }
};

void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

POINT ClientOrigin(HWND hwnd) {
    POINT p = {0, 0};
    ClientToScreen(hwnd, &p);
    return p;
}

LPARAM AtScreen(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

COLORREF WindowPixel(HWND hwnd, int x, int y) {
    HDC dc = GetWindowDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c & 0xFFFFFF;
}

class MiniFormWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSystemUi(&ui);
        height = GetSystemMetrics(SM_CYCAPTION) / 2 + 1;
    }
    void TearDown() override {
        Pump();
        SetSystemUi(nullptr);
    }
    // The caption strip as Windows' own frame places it: the client area's width, the
    // CaptionHeight rows right above the client area.
    RECT StripOf(HWND hwnd) const {
        POINT o = ClientOrigin(hwnd);
        RECT client = {};
        GetClientRect(hwnd, &client);
        return {o.x, o.y - height, o.x + client.right, o.y};
    }
    MenuUi ui;
    int height = 0;
};

TEST_F(MiniFormWindowTest, CreationMarksTheStyleDropsTheDialogFrameAndReservesTheStrip) {
    for (DWORD style : {kBarStyle, kSizableStyle}) {
        SCOPED_TRACE(::testing::Message() << std::hex << style);
        ProbeForm f(style, "Zelkit", 200, 120);
        DWORD now = static_cast<DWORD>(GetWindowLongA(f.Handle(), GWL_STYLE));
        EXPECT_EQ(now & MiniCaptionStyle, MiniCaptionStyle);
        EXPECT_EQ(now & WS_DLGFRAME, 0u);
        EXPECT_EQ(now & WS_BORDER, static_cast<DWORD>(WS_BORDER));
        EXPECT_EQ(f.CaptionHeight, height);
        EXPECT_FALSE(f.MenuToggle);
        // Our strip lies exactly where Windows' frame left room for it.
        RECT strip = StripOf(f.Handle());
        RECT caption = f.GetCaptionRect();
        EXPECT_TRUE(EqualRect(&caption, &strip))
            << caption.left << "," << caption.top << "-" << caption.right << "," << caption.bottom
            << " vs " << strip.left << "," << strip.top << "-" << strip.right << ","
            << strip.bottom;
    }
}

TEST_F(MiniFormWindowTest, HitCodesOverTheStrip) {
    ProbeForm bar(kBarStyle, "Zelkit", 120, 38);
    ProbeForm sizable(kSizableStyle, "Zelkit", 200, 120);
    const int h = height;
    struct {
        const char* what;
        ProbeForm* form;
        int dx, dy;  // from the strip's top-left; negative: from its right / bottom edge
        LRESULT expected;
    } cases[] = {
        {"menu box, first pixel", &bar, 0, 0, HTSYSMENU},
        {"menu box, last pixel", &bar, h - 2, h - 2, HTSYSMENU},
        {"line right of the box", &bar, h - 1, 0, HTCAPTION},
        {"under the box", &bar, 0, -1, HTCAPTION},
        {"title", &bar, 3 * h, 3, HTCAPTION},
        {"minimize, last pixel", &bar, -1, -1, HTREDUCE},
        {"minimize, first pixel", &bar, -(h - 1), 0, HTREDUCE},
        {"line left of minimize", &bar, -h, 0, HTCAPTION},
        {"maximize is button 1", &sizable, -1, 0, HTZOOM},
        {"minimize is button 2", &sizable, -h - 1, 0, HTREDUCE},
        {"between them", &sizable, -h, 0, HTCAPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RECT s = StripOf(c.form->Handle());
        POINT p = {c.dx >= 0 ? s.left + c.dx : s.right + c.dx,
                   c.dy >= 0 ? s.top + c.dy : s.bottom + c.dy};
        EXPECT_EQ(SendMessageA(c.form->Handle(), WM_NCHITTEST, 0, AtScreen(p)), c.expected);
    }
    // Off the strip the default answers stand.
    POINT o = ClientOrigin(bar.Handle());
    EXPECT_EQ(SendMessageA(bar.Handle(), WM_NCHITTEST, 0, AtScreen({o.x + 3, o.y + 3})), HTCLIENT);
    RECT w = {};
    GetWindowRect(bar.Handle(), &w);
    EXPECT_EQ(SendMessageA(bar.Handle(), WM_NCHITTEST, 0, AtScreen({w.left - 5, w.top})),
              HTNOWHERE);
}

TEST_F(MiniFormWindowTest, MenuBoxClickDropsTheSystemMenuAndTheClosingClickOpensNothing) {
    ProbeForm f(kBarStyle);
    f.Show();
    RECT strip = StripOf(f.Handle());
    POINT box = {strip.left + 1, strip.top + 1};
    POINT title = {strip.left + 3 * height, strip.top + 2};
    RECT wr = {};
    GetWindowRect(f.Handle(), &wr);
    COLORREF boxWhileOpen = 0;
    ui.whileOpen = [&](HMENU, int, int) {
        boxWhileOpen = WindowPixel(f.Handle(), box.x - wr.left, box.y - wr.top);
    };
    auto click = [&] { SendMessageA(f.Handle(), WM_NCLBUTTONDOWN, HTSYSMENU, AtScreen(box)); };
    auto hover = [&](POINT p) { SendMessageA(f.Handle(), WM_NCHITTEST, 0, AtScreen(p)); };

    click();
    ASSERT_EQ(ui.popups.size(), 1u);
    EXPECT_TRUE(f.MenuToggle);
    EXPECT_EQ(ui.popups[0].owner, f.Handle());
    // Dropped from the left end of the caption's bottom edge, the box inverted meanwhile.
    POINT below = ClientOrigin(f.Handle());
    EXPECT_EQ(ui.popups[0].x, below.x);
    EXPECT_EQ(ui.popups[0].y, below.y - 1);
    EXPECT_EQ(boxWhileOpen, static_cast<COLORREF>(RGB(63, 63, 63)));
    EXPECT_EQ(WindowPixel(f.Handle(), box.x - wr.left, box.y - wr.top), RGB(192, 192, 192));

    // The click that closed the menu on the box, pointer not moved off it: nothing opens.
    hover(box);
    click();
    EXPECT_EQ(ui.popups.size(), 1u);
    EXPECT_FALSE(f.MenuToggle);
    click();
    EXPECT_EQ(ui.popups.size(), 2u);

    // Once the pointer was over another part of the window, the box opens the menu again.
    hover(title);
    EXPECT_FALSE(f.MenuToggle);
    click();
    EXPECT_EQ(ui.popups.size(), 3u);

    // Alt+Space opens it too; other Alt keys do not.
    SendMessageA(f.Handle(), WM_SYSCHAR, ' ', 0);
    EXPECT_EQ(ui.popups.size(), 4u);
    SendMessageA(f.Handle(), WM_SYSCHAR, 'x', 0);
    EXPECT_EQ(ui.popups.size(), 4u);
}

TEST_F(MiniFormWindowTest, ChosenSystemMenuItemArrivesAsSystemCommand) {
    ProbeForm f(kBarStyle);
    f.Show();
    ui.answer = SC_MINIMIZE;
    SendMessageA(f.Handle(), WM_SYSCHAR, ' ', 0);
    Pump();
    ASSERT_EQ(f.sysCommands.size(), 1u);
    EXPECT_EQ(f.sysCommands[0], static_cast<WPARAM>(SC_MINIMIZE));
    EXPECT_TRUE(f.Iconic());

    // A command below 0xF000 is an ordinary command and stays one.
    PostMessageA(f.Handle(), WM_COMMAND, 0x0123, 0);
    Pump();
    EXPECT_EQ(f.sysCommands.size(), 1u);
}

TEST_F(MiniFormWindowTest, SystemMenuItemsFollowStyleAndState) {
    ProbeForm bar(kBarStyle);
    ProbeForm sizable(kSizableStyle, "Zelkit", 200, 120);
    bar.Show();
    sizable.Show();
    struct {
        const char* what;
        ProbeForm* form;
        int show;
        bool move, size, minimize, maximize, restore;
    } cases[] = {
        {"bar", &bar, SW_SHOWNORMAL, true, false, true, false, false},
        {"iconic bar", &bar, SW_MINIMIZE, false, false, true, true, false},
        {"sizable", &sizable, SW_SHOWNORMAL, true, true, true, true, false},
        {"zoomed", &sizable, SW_MAXIMIZE, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowWindow(c.form->Handle(), c.show);
        HMENU menu = CreatePopupMenu();
        for (UINT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            AppendMenuA(menu, MF_STRING, id, "item");
        EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        c.form->PrepareSystemMenu(menu);
        auto enabled = [menu](UINT id) {
            return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
        };
        EXPECT_EQ(enabled(SC_MOVE), c.move);
        EXPECT_EQ(enabled(SC_SIZE), c.size);
        EXPECT_EQ(enabled(SC_MINIMIZE), c.minimize);
        EXPECT_EQ(enabled(SC_MAXIMIZE), c.maximize);
        EXPECT_EQ(enabled(SC_RESTORE), c.restore);
        EXPECT_FALSE(enabled(SC_CLOSE)) << "Close is left as it was";
        DestroyMenu(menu);
    }
}

TEST_F(MiniFormWindowTest, DoubleClickOnTheMenuBoxCloses) {
    ProbeForm f(kBarStyle);
    f.swallowSysCommands = true;
    SendMessageA(f.Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_EQ(f.closes, 0);
    SendMessageA(f.Handle(), WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
    EXPECT_EQ(f.closes, 1);
}

TEST_F(MiniFormWindowTest, KeysAreHandledWithoutTheSystemMenuStyle) {
    for (UINT msg : {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}) {
        SCOPED_TRACE(msg);
        ProbeForm f(kBarStyle);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(f.Handle(), GWL_STYLE));
        f.stylesSet.clear();
        SendMessageA(f.Handle(), msg, 'A', 0);
        ASSERT_EQ(f.stylesSet.size(), 2u);
        EXPECT_EQ(f.stylesSet[0], style & ~static_cast<DWORD>(WS_SYSMENU));
        EXPECT_EQ(f.stylesSet[1], style);
    }
    // The form's own key handler runs while WS_SYSMENU is off.
    ProbeForm f(kBarStyle);
    DWORD seen = WS_SYSMENU;
    f.Handlers().onKeyDown = [&](Component&, WORD&, UINT) {
        seen = static_cast<DWORD>(GetWindowLongA(f.Handle(), GWL_STYLE));
    };
    SendMessageA(f.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(seen & WS_SYSMENU, 0u);
    EXPECT_TRUE(f.HasStyle(WS_SYSMENU));
}

TEST_F(MiniFormWindowTest, MinimumTrackingSizeOfASizableWindow) {
    ProbeForm sizable(kSizableStyle, "Zelkit", 200, 120);
    RECT w = {};
    GetWindowRect(sizable.Handle(), &w);
    const int frame = ClientOrigin(sizable.Handle()).y - w.top - height;  // the sizing frame
    MINMAXINFO info = {};
    SendMessageA(sizable.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Twice the caption height, the menu box and the two buttons (each one narrower).
    EXPECT_EQ(info.ptMinTrackSize.x, 2 * height + 3 * (height - 1));
    EXPECT_EQ(info.ptMinTrackSize.y, 2 * frame + height - 1);

    // Without a sizing frame the system's values stand.
    ProbeForm bar(kBarStyle);
    MINMAXINFO fixed = {};
    fixed.ptMinTrackSize = {1234, 567};
    SendMessageA(bar.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&fixed));
    EXPECT_EQ(fixed.ptMinTrackSize.x, 1234);
    EXPECT_EQ(fixed.ptMinTrackSize.y, 567);
}

// The window paints the same picture as the drawing functions give for its strip, at its
// place in the window, in the colours of its activation state.
TEST_F(MiniFormWindowTest, NonClientPaintDrawsTheStripInTheWindow) {
    ProbeForm f(kBarStyle);
    f.Show();
    SetForegroundWindow(f.Handle());
    SetActiveWindow(f.Handle());
    Pump();
    RECT wr = {};
    GetWindowRect(f.Handle(), &wr);
    RECT strip = StripOf(f.Handle());
    OffsetRect(&strip, -wr.left, -wr.top);
    const int h = height;
    struct {
        const char* what;
        std::function<void()> paint;
        COLORREF background;
    } cases[] = {
        {"WM_NCPAINT of the active window",
         [&] {
             RedrawWindow(f.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
         },
         GetSysColor(COLOR_ACTIVECAPTION)},
        {"WM_NCACTIVATE off", [&] { SendMessageA(f.Handle(), WM_NCACTIVATE, FALSE, 0); },
         GetSysColor(COLOR_BTNFACE)},
        {"WM_NCACTIVATE on", [&] { SendMessageA(f.Handle(), WM_NCACTIVATE, TRUE, 0); },
         GetSysColor(COLOR_ACTIVECAPTION)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.paint();
        // The line under the strip, right above the client area.
        for (int x = strip.left; x < strip.right; ++x)
            ASSERT_EQ(WindowPixel(f.Handle(), x, strip.bottom - 1), GetSysColor(COLOR_WINDOWFRAME))
                << x;
        // Face of the menu box at the left, the minimize button's highlight at the right.
        EXPECT_EQ(WindowPixel(f.Handle(), strip.left, strip.top), RGB(192, 192, 192));
        EXPECT_EQ(WindowPixel(f.Handle(), strip.right - h + 1, strip.top), RGB(255, 255, 255));
        // The line left of the minimize button and the background right of the menu box.
        EXPECT_EQ(WindowPixel(f.Handle(), strip.right - h, strip.top),
                  GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(WindowPixel(f.Handle(), strip.left + h, strip.top + 1), c.background);
    }
    // Pixel for pixel: the strip equals the drawing functions' picture of it.
    HDC wdc = GetWindowDC(f.Handle());
    HDC mem = CreateCompatibleDC(wdc);
    HBITMAP bmp = CreateCompatibleBitmap(wdc, wr.right - wr.left, wr.bottom - wr.top);
    HGDIOBJ old = SelectObject(mem, bmp);
    CaptionPaint p;
    p.caption = strip;
    p.sysMenu = {strip.left, strip.top, strip.left + h - 1, strip.bottom - 1};
    p.minButton = {strip.right - h + 1, strip.top, strip.right, strip.bottom};
    p.captionHeight = h;
    p.hasSysMenu = p.hasMinBox = true;
    p.active = true;
    p.title = "Zelkit";
    PaintCaptionIn(mem, p);
    int differ = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = strip.left; x < strip.right; ++x)
            if ((GetPixel(mem, x, y) & 0xFFFFFF) != (GetPixel(wdc, x, y) & 0xFFFFFF)) ++differ;
    EXPECT_EQ(differ, 0);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(f.Handle(), wdc);
}

TEST_F(MiniFormWindowTest, IconicWindowGetsTheDefaultNonClientHandling) {
    ProbeForm f(kBarStyle);
    f.Show();
    RECT normal = {0, 0, 96, 38};
    RECT byDefault = normal;
    SendMessageA(f.Handle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&normal));
    DefWindowProcA(f.Handle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&byDefault));
    EXPECT_EQ(normal.top, byDefault.top + height) << "the strip is reserved while normal";

    ShowWindow(f.Handle(), SW_MINIMIZE);
    ASSERT_TRUE(f.Iconic());
    RECT iconic = {0, 0, 96, 38};
    byDefault = iconic;
    SendMessageA(f.Handle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&iconic));
    DefWindowProcA(f.Handle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&byDefault));
    EXPECT_TRUE(EqualRect(&iconic, &byDefault));

    RECT w = {};
    GetWindowRect(f.Handle(), &w);
    for (POINT p : {POINT{w.left + 2, w.top + 2}, POINT{w.right - 2, w.top + 2},
                    POINT{(w.left + w.right) / 2, (w.top + w.bottom) / 2}}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(SendMessageA(f.Handle(), WM_NCHITTEST, 0, AtScreen(p)),
                  DefWindowProcA(f.Handle(), WM_NCHITTEST, 0, AtScreen(p)));
    }
    // Neither a double click where the menu box would be nor Alt+Space is ours: Alt+Space
    // opens Windows' own system menu, which the queued Escape closes again.
    f.swallowSysCommands = true;
    SendMessageA(f.Handle(), WM_NCLBUTTONDBLCLK, HTSYSMENU, 0);
    EXPECT_EQ(f.closes, 0);
    PostMessageA(f.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageA(f.Handle(), WM_SYSCHAR, ' ', 0);
    EXPECT_TRUE(ui.popups.empty());
}

// ---------------------------------------------------------------------------------------------
// Caption buttons. The mouse messages are posted before the press, each with the cursor put
// where the message happens (a message's point is the cursor position when it was posted).

class CaptionButtonTest : public MiniFormWindowTest {
  protected:
    void SetUp() override {
        MiniFormWindowTest::SetUp();
        form = std::make_unique<ProbeForm>(kBarStyle);
        form->Show();
        form->swallowSysCommands = true;
        button = form->GetMinButtonRect();
        on = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        off = {button.left - 3 * height, on.y};
        GetWindowRect(form->Handle(), &wr);
    }
    void PostMouse(UINT msg, POINT at) {
        SetCursorPos(at.x, at.y);
        POINT c = {at.x - wr.left, at.y - wr.top};
        PostMessageA(form->Handle(), msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                     MAKELPARAM(c.x, c.y));
    }
    void Press() { SendMessageA(form->Handle(), WM_NCLBUTTONDOWN, HTREDUCE, AtScreen(on)); }
    // The button's top-left pixel: white when raised, shadow when pressed.
    COLORREF ButtonCorner() {
        return WindowPixel(form->Handle(), button.left - wr.left, button.top - wr.top);
    }
    std::unique_ptr<ProbeForm> form;
    RECT button = {}, wr = {};
    POINT on = {}, off = {};
};

TEST_F(CaptionButtonTest, ReleaseOffTheButtonDoesNothing) {
    PostMouse(WM_MOUSEMOVE, off);
    PostMouse(WM_LBUTTONUP, off);
    Press();
    EXPECT_TRUE(form->sysCommands.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ButtonCorner(), RGB(255, 255, 255));
}

TEST_F(CaptionButtonTest, MovingBackOnBeforeTheReleaseMinimizes) {
    PostMouse(WM_MOUSEMOVE, off);
    PostMouse(WM_MOUSEMOVE, on);
    PostMouse(WM_LBUTTONUP, on);
    Press();
    ASSERT_EQ(form->sysCommands.size(), 1u);
    EXPECT_EQ(form->sysCommands[0], static_cast<WPARAM>(SC_MINIMIZE));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ButtonCorner(), RGB(255, 255, 255));
}

TEST_F(MiniFormWindowTest, MaximizeButtonMaximizesANormalWindowAndRestoresAZoomedOne) {
    ProbeForm f(kSizableStyle, "Zelkit", 200, 120);
    f.Show();
    f.swallowSysCommands = true;
    struct {
        int show;
        WPARAM expected;
    } cases[] = {{SW_SHOWNORMAL, SC_MAXIMIZE}, {SW_MAXIMIZE, SC_RESTORE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected == SC_MAXIMIZE ? "normal" : "zoomed");
        ShowWindow(f.Handle(), c.show);
        RECT max = f.GetMaxButtonRect();
        ASSERT_FALSE(IsRectEmpty(&max));
        POINT at = {max.left + 2, max.top + 2};
        SetCursorPos(at.x, at.y);
        PostMessageA(f.Handle(), WM_LBUTTONUP, 0, 0);
        f.sysCommands.clear();
        SendMessageA(f.Handle(), WM_NCLBUTTONDOWN, HTZOOM, AtScreen(at));
        EXPECT_EQ(f.sysCommands, std::vector<WPARAM>{c.expected});
    }
}

// A watcher thread looks at the button while the form tracks it. It has the form post the next
// mouse message (through a message the tracking loop delivers) and waits until the button shows
// the state that this move should give, or gives up after a while and records what it sees.
TEST_F(CaptionButtonTest, ButtonShowsPressedOnlyWhileThePointerIsOverIt) {
    const COLORREF shadow = RGB(128, 128, 128), white = RGB(255, 255, 255);
    const HWND hwnd = form->Handle();
    const DWORD self = GetCurrentThreadId();
    const POINT corner = {button.left - wr.left, button.top - wr.top};
    int step = 0;
    form->onProbe = [&] {
        if (step == 0) PostMouse(WM_MOUSEMOVE, off);
        if (step == 1) PostMouse(WM_MOUSEMOVE, on);
        if (step == 2) PostMouse(WM_LBUTTONUP, on);
        ++step;
    };
    std::vector<COLORREF> seen;
    std::thread watcher([&] {
        GUITHREADINFO gti = {};
        gti.cbSize = sizeof gti;
        while (!GetGUIThreadInfo(self, &gti) || gti.hwndCapture != hwnd) Sleep(1);
        auto waitFor = [&](COLORREF want) {
            for (int i = 0; i < 2000 && WindowPixel(hwnd, corner.x, corner.y) != want; ++i)
                Sleep(1);
            seen.push_back(WindowPixel(hwnd, corner.x, corner.y));
        };
        waitFor(shadow);
        SendMessageA(hwnd, kMsgProbe, 0, 0);
        waitFor(white);
        SendMessageA(hwnd, kMsgProbe, 0, 0);
        waitFor(shadow);
        SendMessageA(hwnd, kMsgProbe, 0, 0);
    });
    bool released = form->TrackCaptionButton(HTREDUCE, button);
    watcher.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(seen, (std::vector<COLORREF>{shadow, white, shadow}));
    EXPECT_EQ(ButtonCorner(), white);
}

// Another thread sends the form a message once it holds the capture; the handler, run inside
// the tracking loop, does what the case says. No button release ever comes.
class LostTrackingTest : public CaptionButtonTest {
  protected:
    bool TrackWhile(std::function<void()> handler) {
        form->onProbe = std::move(handler);
        const DWORD self = GetCurrentThreadId();
        const HWND hwnd = form->Handle();
        std::thread helper([self, hwnd] {
            GUITHREADINFO gti = {};
            gti.cbSize = sizeof gti;
            while (!GetGUIThreadInfo(self, &gti) || gti.hwndCapture != hwnd) Sleep(1);
            SendMessageA(hwnd, kMsgProbe, 0, 0);
        });
        ProbeForm* f = form.get();
        bool result = f->TrackCaptionButton(HTREDUCE, button);
        helper.join();
        return result;
    }
};

TEST_F(LostTrackingTest, LosingTheCaptureEndsTheTrackingRaised) {
    EXPECT_FALSE(TrackWhile([] { ReleaseCapture(); }));
    EXPECT_EQ(ButtonCorner(), RGB(255, 255, 255));
    EXPECT_TRUE(form->sysCommands.empty());
}

TEST_F(LostTrackingTest, CaptureTakenByAnotherWindowEndsTheTracking) {
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    EXPECT_FALSE(TrackWhile([other] { SetCapture(other); }));
    EXPECT_EQ(GetCapture(), other);
    ReleaseCapture();
    DestroyWindow(other);
}

TEST_F(LostTrackingTest, DestroyingTheWindowEndsTheTracking) {
    HWND hwnd = form->Handle();
    EXPECT_FALSE(TrackWhile([hwnd] { DestroyWindow(hwnd); }));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(LostTrackingTest, FreeingTheFormEndsTheTracking) {
    EXPECT_FALSE(TrackWhile([this] { form.reset(); }));
    EXPECT_EQ(form, nullptr);
}

}  // namespace
}  // namespace zk
