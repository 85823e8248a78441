// The rules of the bar's caption clock and of the three daily alarms, apart from the window
// that runs them every 3 s (main_form_win.cpp), so they can be checked at any time of day.
// Portable: no <windows.h>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/clock.h"
#include "settings/global_settings.h"

namespace zk {

inline constexpr const char* kAppTitle = "Zelkit";

// Returns the caption for clock mode `mode` at `now`: 0 "Zelkit"; 1 the time "h:mm AM/PM";
// 2 the date "m-d-yy"; 3 both, "h:mm AM/PM  m-d-yy" (two blanks). h is the 12-hour hour without
// a leading zero (12 for midnight and noon), mm two-digit minutes, AM before noon and PM from
// noon on, m and d without leading zeros, yy the last two digits of the year; `timeSeparator`
// stands where the pattern has ":". Returns nullopt for any other mode (the caption is then
// left as it is).
std::optional<std::string> CaptionClockText(int mode, const LocalTime& now,
                                            std::string_view timeSeparator = ":");

// What an alarm check asks the caller to do.
enum class AlarmAction { None, ShowMessage, StartProgram };

// Hour and minute of an alarm's Time (days; the fraction of a day is the time), rounded to the
// millisecond as the time of day is split everywhere else.
void AlarmHourMinute(double time, int& hour, int& minute);

// One alarm's step of the clock tick at `now`. A disabled alarm: None, Fired untouched. An
// enabled alarm whose hour and minute equal now's: when it has not fired in this minute it is
// marked fired and the result says what to do (its Action 0: show the message, else start
// Run); once fired, None. In any other minute Fired is cleared (re-armed) and None returned.
AlarmAction CheckAlarm(AlarmEntry& alarm, const LocalTime& now);

// Returns the alarm box text of `message`: every "|" becomes a line break (carriage return).
std::string AlarmMessageText(const std::string& message);

}  // namespace zk
