/*
 * Measures six system figures with direct Win32 and C run-time calls, which ReadSystemFigures
 * makes one after another to fill a single struct. A failed registry, memory or process query
 * yields a fallback number instead of an error. Nothing is kept between calls except the two
 * object quotas.
 */
#include "launcher/sysinfo_win.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zk {
namespace {

constexpr DWORD kDefaultObjectQuota = 10000;

// A missing value, one of another type or a zero gives the default, so the result is always above
// 0, as the division in FreePercentOfQuota needs.
DWORD ReadObjectQuota(const wchar_t* value_name) {
    DWORD quota = 0;
    DWORD size = sizeof quota;
    LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE,
                                  L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                                  value_name, RRF_RT_REG_DWORD, nullptr, &quota, &size);
    return status == ERROR_SUCCESS && quota > 0 ? quota : kDefaultObjectQuota;
}

}  // namespace

int FreePercentOfQuota(std::uint32_t used, std::uint32_t quota) {
    if (used >= quota) return 0;
    // Adding quota - 1 rounds the used share up: 1 of 10000 gives 100 - 10099 / 10000 = 99. The
    // 64-bit product keeps used * 100 from overflowing.
    return static_cast<int>(100 - (static_cast<std::uint64_t>(used) * 100 + quota - 1) / quota);
}

int FreeSystemResourcesPercent() {
    // The quotas only change with a log-on; read them once.
    static const DWORD gdi_quota = ReadObjectQuota(L"GDIProcessHandleQuota");
    static const DWORD user_quota = ReadObjectQuota(L"USERProcessHandleQuota");
    HANDLE self = GetCurrentProcess();
    DWORD gdi_used = GetGuiResources(self, GR_GDIOBJECTS);
    DWORD user_used = GetGuiResources(self, GR_USEROBJECTS);
    return std::min(FreePercentOfQuota(gdi_used, gdi_quota),
                    FreePercentOfQuota(user_used, user_quota));
}

std::uint64_t FreeMemoryBytes() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullAvailPhys;
}

int RunningTaskCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    PROCESSENTRY32W entry{};
    // Process32FirstW likewise fails without the size.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        ++count;
    }
    CloseHandle(snapshot);
    return count;
}

int FreeFileHandleCount() {
    const int limit = _getmaxstdio();
    std::vector<FILE*> probes;
    // Reserving up front means push_back never reallocates, so it cannot throw while probe streams
    // are open.
    probes.reserve(static_cast<std::size_t>(std::max(limit, 0)));
    while (static_cast<int>(probes.size()) < limit) {
        FILE* probe = std::fopen("NUL", "rb");
        if (!probe) break;
        probes.push_back(probe);
    }
    for (FILE* probe : probes) std::fclose(probe);
    // Closing the streams leaves their pointers in the vector, so its size is still the number
    // opened.
    return static_cast<int>(probes.size());
}

SIZE ScreenSizePixels() {
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int ScreenColorCount(HDC dc) { return GetDeviceCaps(dc, NUMCOLORS); }

SystemFigures ReadSystemFigures(HWND window) {
    SystemFigures figures;
    figures.resources_free_percent = FreeSystemResourcesPercent();
    figures.memory_free_bytes = FreeMemoryBytes();
    figures.tasks_running = RunningTaskCount();
    figures.file_handles_free = FreeFileHandleCount();
    SIZE screen = ScreenSizePixels();
    figures.screen_width = screen.cx;
    figures.screen_height = screen.cy;
    HDC dc = GetDC(window);
    figures.screen_colors = ScreenColorCount(dc);
    ReleaseDC(window, dc);
    return figures;
}

}  // namespace zk
