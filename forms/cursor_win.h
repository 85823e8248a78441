// The hourglass cursor for the time a piece of work takes.
#pragma once

#include <windows.h>

namespace zk {

// Shows the hourglass (IDC_WAIT) from construction to destruction, over every window of the
// program (the layer's windows keep it while the mouse moves over them), and restores the cursor
// shown before, also when the work ends in an exception. Nested hourglasses restore in turn.
class ScopedHourglass {
  public:
    ScopedHourglass();
    ~ScopedHourglass();
    ScopedHourglass(const ScopedHourglass&) = delete;
    ScopedHourglass& operator=(const ScopedHourglass&) = delete;

  private:
    HCURSOR previous_;
};

// True while a ScopedHourglass exists.
bool HourglassShown();

}  // namespace zk
