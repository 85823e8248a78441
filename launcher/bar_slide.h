// The geometry of the bar's start-up slide and of its final place. Portable: no <windows.h>.
#pragma once

#include <vector>

namespace zk {

// Outer bounds of a window: left, top, width, height.
struct WindowBounds {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

inline constexpr int kSlideSteps = 15;
inline constexpr int kBarClassicHeight = 38;  // border, small caption of 11 and the button row
inline constexpr int kBarButtonSize = 25;

// Returns the bar's outer height: 38, or 2 + captionHeight + 25 where a taller system caption
// makes the small caption higher than 11, so the row of 25-pixel buttons is never clipped.
int BarHeight(int captionHeight);

// Returns where the slide ends: the bottom-right corner of the work area whose right and bottom
// edges are `workRight` and `workBottom` (exclusive), `barWidth` x `barHeight`.
WindowBounds SlideTarget(int workRight, int workBottom, int barWidth, int barHeight);

// The slide from `start` towards `target` in kSlideSteps steps. The four step sizes are reals,
// (start - target) / 15 for each of left, top, width and height, fixed at the start; each step
// subtracts them from the bounds the window has at that moment and truncates each toward zero,
// so the truncation errors add up over the steps (the window ends near, not on, the target).
class Slide {
  public:
    Slide(const WindowBounds& start, const WindowBounds& target);
    // Returns the bounds of the next step, taken from `current` (the window's bounds now).
    WindowBounds Next(const WindowBounds& current) const;

  private:
    double dLeft_, dTop_, dWidth_, dHeight_;
};

// Returns the bounds of all fifteen steps for a window that always takes the bounds it is
// given (the last step is not the target; the bar is put on the target afterwards).
std::vector<WindowBounds> SlidePath(const WindowBounds& start, const WindowBounds& target);

}  // namespace zk
