// The process-wide settings record that every tool of the launcher reads directly.
// Filled from ZELKIT.INI by ReadDefaultOptions at the bar's first paint; until then every
// field is zero or empty (clock mode 0, all alarms disabled). Portable: no <windows.h>.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zk {

// The five-letter tool codes a bar slot can hold. Compared exactly (case and length).
inline constexpr const char* kToolCalculator = "CALCU";
inline constexpr const char* kToolCalendar = "CALEN";
inline constexpr const char* kToolPhone = "PHONE";
inline constexpr const char* kToolNotes = "NOTES";
inline constexpr const char* kToolResources = "RESOU";
inline constexpr const char* kToolSetup = "SETUP";
inline constexpr std::array<const char*, 6> kToolCodes = {
    kToolCalculator, kToolCalendar, kToolPhone, kToolNotes, kToolResources, kToolSetup};

inline constexpr int kButtonSlots = 10;
inline constexpr int kAlarmCount = 3;

// Time of day of an alarm, as a date-time in days (fraction of a day); only the hour and the
// minute are ever used.
struct AlarmEntry {
    bool Enabled = false;
    double Time = 0.0;
    bool Fired = false;  // never stored: fired within the current matching minute
    int16_t Action = 0;  // 0 = show Message, anything else = start Run
    std::string Message;
    std::string Run;
};

struct GlobalSettings {
    std::string IniFileName;
    std::string PhoneDir;
    std::string CalendarDir;
    std::string NotesDir;
    bool StayOnTop = false;
    int16_t CaptionClock = 0;
    std::array<std::string, kButtonSlots> Buttons;  // Buttons[0] is slot 1
    int16_t ButtonCount = 0;
    std::string DefaultPhone;
    std::string DefaultCalendar;
    std::array<AlarmEntry, kAlarmCount> Alarms;  // Alarms[0] is alarm #1
};

// The one record of the process.
GlobalSettings& Globals();

}  // namespace zk
