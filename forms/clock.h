// Injectable time of day. Every piece of the launcher that needs "now" (the caption clock, the
// alarm check) asks CurrentClock(), so tests set the time instead of waiting for it.
// Portable header: no <windows.h>; the system clock lives in clock_win.cpp.
#pragma once

#include <optional>
#include <string_view>

namespace zk {

// A local date and time broken into its parts (month 1..12, day 1..31, hour 0..23).
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// Source of the current local time.
class Clock {
  public:
    virtual ~Clock() = default;
    // Returns the current local date and time.
    virtual LocalTime Now() const = 0;
};

// A clock that stands still at the time it was last given; for tests.
class FixedClock : public Clock {
  public:
    explicit FixedClock(LocalTime t) : now_(t) {}
    LocalTime Now() const override { return now_; }
    void Set(LocalTime t) { now_ = t; }

  private:
    LocalTime now_;
};

// Returns the clock in use: the one given to SetClock, else the system's local time.
// (Win32 only: defined in clock_win.cpp.)
Clock& CurrentClock();

// Makes `clock` the clock in use (nullptr: back to the system's). The caller keeps ownership
// and keeps `clock` alive while it is installed.
void SetClock(Clock* clock);

// Returns the moment written as "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS", or nullopt when
// `text` has another form or names an impossible date or time.
std::optional<LocalTime> ParseLocalTime(std::string_view text);

// Test hook of the programs: when the environment variable ZK_TEST_NOW holds a moment as
// ParseLocalTime reads it, installs a clock that starts at that moment when this is called and
// then runs on with the system's tick count (so minutes still pass). Returns true when it did.
// (Win32 only: defined in clock_win.cpp.)
bool InstallClockFromEnvironment();

}  // namespace zk
