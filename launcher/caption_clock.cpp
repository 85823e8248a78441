/*
 * Turns a clock mode and a time into caption text, and decides whether a daily alarm is due. The
 * time is passed in and the only state is the alarm's Fired flag, which CheckAlarm changes in the
 * caller's entry. The caller carries out the action returned.
 */
#include "launcher/caption_clock.h"

#include <cmath>

#include "base/text_helpers.h"

namespace zk {

namespace {

// `v` (0..99) in two digits.
std::string TwoDigits(int v) {
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + v / 10 % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

std::string TimeText(const LocalTime& t, std::string_view sep) {
    // Hour 0 and hour 12 both give 12; hour 15 gives 3.
    int h = t.hour % 12;
    if (h == 0) h = 12;
    return std::to_string(h) + std::string(sep) + TwoDigits(t.minute) +
           (t.hour < 12 ? " AM" : " PM");
}

std::string DateText(const LocalTime& t) {
    // The second remainder keeps a negative year within 0..99: -1 gives 99.
    const int yy = ((t.year % 100) + 100) % 100;
    return std::to_string(t.month) + "-" + std::to_string(t.day) + "-" + TwoDigits(yy);
}

}  // namespace

std::optional<std::string> CaptionClockText(int mode, const LocalTime& now,
                                            std::string_view timeSeparator) {
    switch (mode) {
        case 0:
            return std::string(kAppTitle);
        case 1:
            return TimeText(now, timeSeparator);
        case 2:
            return DateText(now);
        case 3:
            return TimeText(now, timeSeparator) + "  " + DateText(now);
        default:
            return std::nullopt;
    }
}

void AlarmHourMinute(double time, int& hour, int& minute) {
    constexpr double kMsPerDay = 86400000.0;
    double frac = time - std::floor(time);
    long long ms = std::llround(frac * kMsPerDay);
    // A fraction just below a whole day can round up to 24:00, which becomes 0:00 here so that
    // hour stays within 0..23.
    if (ms >= 86400000LL) ms = 0;
    hour = static_cast<int>(ms / 3600000LL);
    minute = static_cast<int>(ms / 60000LL % 60);
}

AlarmAction CheckAlarm(AlarmEntry& alarm, const LocalTime& now) {
    if (!alarm.Enabled) return AlarmAction::None;
    int hour = 0, minute = 0;
    AlarmHourMinute(alarm.Time, hour, minute);
    if (hour != now.hour || minute != now.minute) {
        alarm.Fired = false;
        return AlarmAction::None;
    }
    if (alarm.Fired) return AlarmAction::None;
    // Marked before the caller acts, so later ticks in the same minute return None.
    alarm.Fired = true;
    return alarm.Action == 0 ? AlarmAction::ShowMessage : AlarmAction::StartProgram;
}

std::string AlarmMessageText(const std::string& message) { return ReplaceChar(message, '|', '\r'); }

}  // namespace zk
