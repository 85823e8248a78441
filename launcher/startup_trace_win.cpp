#include "launcher/startup_trace_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zk {

void TraceStartupEvent(const char* name) {
    // The moment first: the first event's includes no opening of the file.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Opened once and kept open: opening the file for every event cost a third of a
    // millisecond each under Wine, more than some of the steps the events time. Each event is
    // one write, so a reader polling the file sees it at once.
    static const HANDLE file = [] {
        const char* path = std::getenv("ZK_STARTUP_TRACE");
        if (!path || !*path) return INVALID_HANDLE_VALUE;
        return CreateFileA(path, FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    if (file == INVALID_HANDLE_VALUE) return;
    char line[96];
    int n =
        std::snprintf(line, sizeof line, "%s %lld\n", name, static_cast<long long>(now.QuadPart));
    if (n <= 0) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::min<int>(n, sizeof line - 1)), &written, nullptr);
}

}  // namespace zk
