// The window primitive on its own (linked without the rest of the forms layer, as install.exe
// uses it): a dialog made from a resource is served by the one window procedure from
// WM_INITDIALOG on, returns its results as a window procedure does, ends with its EndDialog
// result and can run again; a control subclassed through it paints after its class; an object
// that goes before its window gives the window back to its class; what escapes a handler goes
// to the program's error handler and the dialog runs on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/window_object_win.h"

namespace zk {
namespace {

constexpr int kEdit = 101;
constexpr int kFrame = 102;
constexpr UINT kMsgAnswer = WM_APP + 2;
constexpr UINT kMsgThrow = WM_APP + 3;

// Counts its paints and fills its client area red after the class has painted.
class RedFrame : public SubclassedWindow {
  public:
    int paints = 0;

  protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg != WM_PAINT) return false;
        result = ClassMessage(msg, wp, lp);
        ++paints;
        RECT r;
        GetClientRect(Handle(), &r);
        HDC dc = GetDC(Handle());
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &r, red);
        DeleteObject(red);
        ReleaseDC(Handle(), dc);
        return true;
    }
};

// A dialog whose step runs from a timer once the dialog is shown.
class TestDialog : public ResourceDialog {
  public:
    std::function<void(TestDialog&)> step;
    bool takeInit = false;         // OnMessage answers WM_INITDIALOG itself (FALSE: no focus)
    HWND handleAtInit = nullptr;   // Handle() as WM_INITDIALOG arrived
    WNDPROC procAtInit = nullptr;  // the dialog's window procedure then
    LPARAM initParam = 0;
    RedFrame frame;

    INT_PTR Run() { return RunModal("TEST_DIALOG", nullptr); }

  protected:
    bool OnMessage(UINT msg, WPARAM, LPARAM lp, LRESULT& result) override {
        switch (msg) {
            case WM_INITDIALOG:
                handleAtInit = Handle();
                procAtInit = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(Handle(), GWLP_WNDPROC));
                initParam = lp;
                frame.Subclass(GetDlgItem(Handle(), kFrame));
                SetTimer(Handle(), 1, 20, nullptr);
                if (!takeInit) return false;
                result = FALSE;
                return true;
            case WM_TIMER:
                // Shown and given the focus (under Wine it comes a little after the
                // activation), or 2 s gone.
                if ((!IsWindowVisible(Handle()) || !GetFocus()) && ++ticks_ < 100) return true;
                KillTimer(Handle(), 1);
                if (step) step(*this);
                return true;
            case kMsgAnswer:
                result = 4242;
                return true;
            case kMsgThrow:
                throw std::runtime_error("thrown by a handler");
        }
        return false;
    }

  private:
    int ticks_ = 0;
};

std::vector<std::string> g_errors;
void RecordError(const std::exception* e) { g_errors.push_back(e ? e->what() : "(unknown)"); }

// Reads one pixel of a window's client area as the screen shows it.
COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

TEST(ResourceDialog, ServedByTheOneProcedureFromInitDialogAndEndsWithItsResult) {
    TestDialog dialog;
    LRESULT answer = 0;
    int focusId = 0;
    std::string focusClass;
    bool frameRed = false;
    dialog.step = [&](TestDialog& d) {
        answer = SendMessageA(d.Handle(), kMsgAnswer, 0, 0);
        char name[64] = {};
        GetClassNameA(GetFocus(), name, sizeof name);
        focusClass = name;
        focusId = GetDlgCtrlID(GetFocus());
        HWND frame = GetDlgItem(d.Handle(), kFrame);
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        frameRed = PixelOf(frame, 2, 2) == RGB(255, 0, 0);
        EndDialog(d.Handle(), 7);
    };
    EXPECT_EQ(dialog.Run(), 7);
    EXPECT_NE(dialog.handleAtInit, nullptr) << "attached before WM_INITDIALOG reaches it";
    EXPECT_EQ(dialog.procAtInit, &WindowProc);
    EXPECT_EQ(dialog.initParam, reinterpret_cast<LPARAM>(&dialog));
    EXPECT_EQ(answer, 4242) << "a result goes back as a window procedure's, not DWLP_MSGRESULT";
    EXPECT_EQ(focusId, kEdit) << "the focus on the first tab stop (it is on a " << focusClass
                              << ")";
    EXPECT_GE(dialog.frame.paints, 1);
    EXPECT_TRUE(frameRed) << "the subclassed frame paints after its class";
    EXPECT_EQ(dialog.Handle(), nullptr) << "forgotten after WM_NCDESTROY";
    EXPECT_EQ(dialog.frame.Handle(), nullptr);

    // The same object runs the dialog again, and not a second one while it is up.
    INT_PTR second = 0;
    dialog.step = [&](TestDialog& d) {
        second = d.Run();
        EndDialog(d.Handle(), IDCANCEL);
    };
    dialog.takeInit = true;
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    EXPECT_EQ(second, -1);
    EXPECT_NE(dialog.handleAtInit, nullptr);
}

TEST(ResourceDialog, WhatEscapesAHandlerGoesToTheErrorHandlerAndTheDialogRunsOn) {
    g_errors.clear();
    SetMessageErrorHandler(RecordError);
    TestDialog dialog;
    LRESULT thrown = -1, after = 0;
    dialog.step = [&](TestDialog& d) {
        thrown = SendMessageA(d.Handle(), kMsgThrow, 0, 0);
        after = SendMessageA(d.Handle(), kMsgAnswer, 0, 0);
        EndDialog(d.Handle(), IDOK);
    };
    EXPECT_EQ(dialog.Run(), IDOK);
    SetMessageErrorHandler(nullptr);
    EXPECT_EQ(thrown, 0);
    EXPECT_EQ(after, 4242);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0], "thrown by a handler");
}

TEST(SubclassedWindow, AnObjectGoneBeforeItsWindowLeavesTheWindowToItsClass) {
    HWND button = CreateWindowExA(0, "BUTTON", "b", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    const auto classProc = GetWindowLongPtrA(button, GWLP_WNDPROC);
    {
        RedFrame object;
        object.Subclass(button);
        EXPECT_EQ(object.Handle(), button);
        EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WindowProc));
        EXPECT_NE(GetWindowLongPtrA(button, GWLP_USERDATA), 0);
    }
    EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), classProc);
    EXPECT_EQ(GetWindowLongPtrA(button, GWLP_USERDATA), 0);
    char text[8] = {};
    EXPECT_EQ(SendMessageA(button, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, "b");
    DestroyWindow(button);
}

// A window whose class keeps something of its own in the user data: subclassed with the object
// in a property, its user data stays as it was.
class Counter : public WindowObject {
  public:
    WNDPROC classProc = nullptr;
    HWND hwnd = nullptr;
    int seen = 0;
    bool detached = false;

  private:
    void AttachWindow(HWND h) override { hwnd = h; }
    LRESULT WindowMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kMsgAnswer) ++seen;
        return CallWindowProcA(classProc, hwnd, msg, wp, lp);
    }
    void DetachWindow() override {
        UnsubclassWindow(hwnd, classProc, ObjectSlot::Property);
        detached = true;
    }
};

LRESULT CALLBACK OwnUserDataProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0x5EED);
    if (msg == kMsgAnswer) return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST(SubclassWindow, AClassThatUsesItsUserDataKeepsItWithTheObjectInAProperty) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnUserDataProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZkOwnUserDataTest";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND h = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_NE(h, nullptr);
    Counter counter;
    counter.classProc = SubclassWindow(h, counter, ObjectSlot::Property);
    EXPECT_EQ(counter.hwnd, h);
    EXPECT_EQ(SendMessageA(h, kMsgAnswer, 0, 0), 0x5EED);
    EXPECT_EQ(counter.seen, 1);
    DestroyWindow(h);
    EXPECT_TRUE(counter.detached);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

}  // namespace
}  // namespace zk
