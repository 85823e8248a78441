// The bar's portable rules: caption clock text, the alarm check, the slide geometry.
#include <gtest/gtest.h>

#include "launcher/bar_slide.h"
#include "launcher/caption_clock.h"

namespace zk {
namespace {

TEST(CaptionClockText, FormsOfEachModeAndTheHoursAroundMidnightAndNoon) {
    const LocalTime march7 = {1995, 3, 7, 19, 5, 0, 0};
    struct {
        int mode;
        LocalTime t;
        const char* sep;
        std::optional<std::string> expected;
    } cases[] = {
        {0, march7, ":", "Zelkit"},
        {1, march7, ":", "7:05 PM"},
        {2, march7, ":", "3-7-95"},
        {3, march7, ":", "7:05 PM  3-7-95"},
        {3, {1996, 1, 1, 0, 30, 0, 0}, ":", "12:30 AM  1-1-96"},
        {1, {1996, 1, 1, 12, 0, 0, 0}, ":", "12:00 PM"},
        {1, {1996, 1, 1, 11, 59, 59, 999}, ":", "11:59 AM"},
        {2, {2005, 12, 31, 23, 59, 0, 0}, ":", "12-31-05"},
        {1, march7, ".", "7.05 PM"},
        {7, march7, ":", std::nullopt},
        {-1, march7, ":", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CaptionClockText(c.mode, c.t, c.sep), c.expected);
    }
}

// An alarm at 19:05 (days as the settings hold it).
AlarmEntry AlarmAt(int hour, int minute, int16_t action = 0) {
    AlarmEntry a;
    a.Enabled = true;
    a.Time = (hour * 60 + minute) / 1440.0;
    a.Action = action;
    return a;
}

TEST(CheckAlarm, FiresOncePerMatchingMinuteAndRearmsAfterIt) {
    AlarmEntry a = AlarmAt(19, 5);
    const LocalTime before = {1995, 3, 7, 19, 4, 58, 0};
    const LocalTime in1 = {1995, 3, 7, 19, 5, 1, 0};
    const LocalTime in2 = {1995, 3, 7, 19, 5, 57, 0};
    const LocalTime after = {1995, 3, 7, 19, 6, 0, 0};
    const LocalTime otherHour = {1995, 3, 7, 18, 5, 0, 0};
    EXPECT_EQ(CheckAlarm(a, before), AlarmAction::None);
    EXPECT_FALSE(a.Fired);
    EXPECT_EQ(CheckAlarm(a, in1), AlarmAction::ShowMessage);
    EXPECT_TRUE(a.Fired);
    EXPECT_EQ(CheckAlarm(a, in2), AlarmAction::None);  // already fired in this minute
    EXPECT_EQ(CheckAlarm(a, after), AlarmAction::None);
    EXPECT_FALSE(a.Fired);                                    // re-armed
    EXPECT_EQ(CheckAlarm(a, otherHour), AlarmAction::None);   // same minute, other hour
    EXPECT_EQ(CheckAlarm(a, in1), AlarmAction::ShowMessage);  // next day
}

TEST(CheckAlarm, ActionChoosesProgramAndADisabledAlarmKeepsItsFlag) {
    AlarmEntry run = AlarmAt(0, 0, 5);
    EXPECT_EQ(CheckAlarm(run, {1996, 1, 1, 0, 0, 2, 0}), AlarmAction::StartProgram);

    AlarmEntry off = AlarmAt(7, 30);
    off.Enabled = false;
    off.Fired = true;
    EXPECT_EQ(CheckAlarm(off, {1996, 1, 1, 7, 30, 0, 0}), AlarmAction::None);
    EXPECT_EQ(CheckAlarm(off, {1996, 1, 1, 8, 0, 0, 0}), AlarmAction::None);
    EXPECT_TRUE(off.Fired);
}

TEST(AlarmHourMinute, SplitsTheFractionOfADayToTheMillisecond) {
    struct {
        double days;
        int hour, minute;
    } cases[] = {
        {0.0, 0, 0},
        {19.0 / 24 + 5.0 / 1440, 19, 5},
        {35000.0 + 0.5, 12, 0},
        {(23 * 60 + 59) / 1440.0 + 59.4 / 86400, 23, 59},  // seconds do not carry
        {1.0 - 1e-12, 0, 0},                               // rounds up to a whole day: midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        int h = -1, m = -1;
        AlarmHourMinute(c.days, h, m);
        EXPECT_EQ(h, c.hour);
        EXPECT_EQ(m, c.minute);
    }
}

TEST(AlarmMessageText, BarsBecomeLineBreaks) {
    EXPECT_EQ(AlarmMessageText("Lunch|time"), "Lunch\rtime");
    EXPECT_EQ(AlarmMessageText(""), "");
}

TEST(BarGeometry, HeightFollowsATallerCaptionAndTheTargetIsTheWorkAreaCorner) {
    struct {
        int captionHeight, height;
    } cases[] = {{10, 38}, {11, 38}, {12, 39}, {21, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captionHeight);
        EXPECT_EQ(BarHeight(c.captionHeight), c.height);
    }
    EXPECT_EQ(SlideTarget(1024, 768, 96, 38), (WindowBounds{928, 730, 96, 38}));
    EXPECT_EQ(SlideTarget(1024, 738, 0, 38),
              (WindowBounds{1024, 700, 0, 38}));  // taskbar of 30 below
}

TEST(Slide, StepsFromTheCurrentBoundsWithTruncationThatAddsUp) {
    // 640 x 480 screen, four buttons: centred 380 x 280 at (130, 100), target (544, 442) 96 x 38.
    const WindowBounds start{130, 100, 380, 280}, target{544, 442, 96, 38};
    std::vector<WindowBounds> path = SlidePath(start, target);
    ASSERT_EQ(path.size(), 15u);
    EXPECT_EQ(path[0], (WindowBounds{157, 122, 361, 263}));
    // Every step truncates toward zero, so the left edge falls 0.6 short per step and ends
    // 9 pixels before the target; the bar is put on the target afterwards.
    EXPECT_EQ(path[14].left, 130 + 15 * 27);
    EXPECT_NE(path[14], target);
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_GT(path[i].left, path[i - 1].left);
        EXPECT_LT(path[i].width, path[i - 1].width);
    }
    // A step is taken from the bounds the window has, not from the previous step.
    Slide s(start, target);
    EXPECT_EQ(s.Next({200, 200, 200, 200}), (WindowBounds{227, 222, 181, 183}));
}

TEST(Slide, NegativeStepsTruncateTowardZeroToo) {
    // Target above and left of the start: steps are positive and the values shrink.
    Slide s({100, 100, 50, 50}, {0, 0, 96, 38});
    // dLeft = 6.67, dWidth = -3.07: 100 - 6.67 = 93.33 -> 93; 50 + 3.07 = 53.07 -> 53.
    EXPECT_EQ(s.Next({100, 100, 50, 50}), (WindowBounds{93, 93, 53, 49}));
    // Near zero a value that crosses it truncates toward zero, not down.
    EXPECT_EQ(s.Next({3, 3, 50, 50}).left, -3);
}

}  // namespace
}  // namespace zk
