// Real input for in-process window tests: mouse moves and button presses through SendInput, as
// a hand gives them, with the program handling its messages meanwhile.
#pragma once

#include <windows.h>

#include "forms/form_win.h"

namespace zk::testing {

// Lets the program handle what arrives for `ms` milliseconds.
inline void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    do {
        App().ProcessMessages();
        Sleep(5);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// Moves the mouse to screen point `at`.
inline void MouseTo(POINT at) {
    SetCursorPos(at.x, at.y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    SendInput(1, &in, sizeof in);
    Pump(40);
}

// Presses or releases a mouse button (MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, ...).
inline void MouseButtonInput(DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
    Pump(60);
}

}  // namespace zk::testing
