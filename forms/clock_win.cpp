// The system clock, and the clock of the ZK_TEST_NOW test hook.
#include <windows.h>

#include <cstdlib>

#include "forms/clock.h"

namespace zk {

namespace {

LocalTime FromSystemTime(const SYSTEMTIME& st) {
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

class SystemLocalClock : public Clock {
  public:
    LocalTime Now() const override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        return FromSystemTime(st);
    }
};

// Starts at a given moment and runs on with the tick count.
class RunningClock : public Clock {
  public:
    explicit RunningClock(LocalTime start) : startTick_(GetTickCount64()) {
        SYSTEMTIME st = {};
        st.wYear = static_cast<WORD>(start.year);
        st.wMonth = static_cast<WORD>(start.month);
        st.wDay = static_cast<WORD>(start.day);
        st.wHour = static_cast<WORD>(start.hour);
        st.wMinute = static_cast<WORD>(start.minute);
        st.wSecond = static_cast<WORD>(start.second);
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        start_ = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    }
    LocalTime Now() const override {
        ULONGLONG t = start_ + (GetTickCount64() - startTick_) * 10000ULL;  // 100 ns units
        FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        return FromSystemTime(st);
    }

  private:
    ULONGLONG start_ = 0;
    ULONGLONG startTick_;
};

SystemLocalClock g_system;
Clock* g_clock = nullptr;

}  // namespace

Clock& CurrentClock() { return g_clock ? *g_clock : g_system; }
void SetClock(Clock* clock) { g_clock = clock; }

bool InstallClockFromEnvironment() {
    const char* text = std::getenv("ZK_TEST_NOW");
    if (!text) return false;
    auto t = ParseLocalTime(text);
    if (!t) return false;
    static RunningClock* clock = nullptr;
    delete clock;
    clock = new RunningClock(*t);
    SetClock(clock);
    return true;
}

}  // namespace zk
