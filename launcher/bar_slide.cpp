/*
 * Computes the bar's height, its resting place in the work area's corner and the window bounds of
 * each slide step, using plain arithmetic without touching a window.
 */
#include "launcher/bar_slide.h"

#include <algorithm>

namespace zk {

int BarHeight(int captionHeight) {
    // A caption of 11 gives 2 + 11 + 25 = 38; one of 20 gives 47.
    return std::max(kBarClassicHeight, 2 + captionHeight + kBarButtonSize);
}

WindowBounds SlideTarget(int workRight, int workBottom, int barWidth, int barHeight) {
    return {workRight - barWidth, workBottom - barHeight, barWidth, barHeight};
}

Slide::Slide(const WindowBounds& start, const WindowBounds& target)
    : dLeft_((start.left - target.left) / double(kSlideSteps)),
      dTop_((start.top - target.top) / double(kSlideSteps)),
      dWidth_((start.width - target.width) / double(kSlideSteps)),
      dHeight_((start.height - target.height) / double(kSlideSteps)) {}

// From left 140 to 900 the step is -50.67, so 140 becomes 190, then 240, and the fifteenth step
// ends at 890.
WindowBounds Slide::Next(const WindowBounds& c) const {
    // static_cast truncates toward zero, as the slide has always done.
    return {static_cast<int>(c.left - dLeft_), static_cast<int>(c.top - dTop_),
            static_cast<int>(c.width - dWidth_), static_cast<int>(c.height - dHeight_)};
}

std::vector<WindowBounds> SlidePath(const WindowBounds& start, const WindowBounds& target) {
    Slide slide(start, target);
    std::vector<WindowBounds> path;
    WindowBounds b = start;
    for (int i = 0; i < kSlideSteps; ++i) path.push_back(b = slide.Next(b));
    return path;
}

}  // namespace zk
