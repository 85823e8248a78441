/*
 * Swaps in the hourglass cursor and puts the previous one back, counting live objects so that
 * HourglassShown handles nesting.
 */
#include "forms/cursor_win.h"

namespace zk {

namespace {
int g_hourglasses = 0;
}

ScopedHourglass::ScopedHourglass() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {
    ++g_hourglasses;
}

ScopedHourglass::~ScopedHourglass() {
    --g_hourglasses;
    SetCursor(previous_);
}

bool HourglassShown() { return g_hourglasses > 0; }

}  // namespace zk
