// The peer of the start-up benchmark: the smallest Win32 window program, a 380 x 280 window
// centred on the screen, started the same way as zelkit. At its first paint it appends
// "first-paint COUNTER" to the file named by ZK_STARTUP_TRACE (the format zelkit writes) and
// ends; "main" marks the entry of WinMain. It writes its events with zelkit's own writer, so
// that both pay the same for them.
#include <windows.h>

#include "launcher/startup_trace_win.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            zk::TraceStartupEvent("first-paint");
            EndPaint(hwnd, &ps);
            PostQuitMessage(0);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    zk::TraceStartupEvent("main");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "EmptyWindow";
    RegisterClassA(&wc);
    int w = 380, h = 280;
    HWND hwnd = CreateWindowExA(
        0, "EmptyWindow", "Empty", WS_OVERLAPPEDWINDOW, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, inst, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
