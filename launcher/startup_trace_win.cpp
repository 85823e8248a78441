#include "launcher/startup_trace_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace zk {

void TraceStartupEvent(const char* name) {
    static const char* path = std::getenv("ZK_STARTUP_TRACE");
    if (!path || !*path) return;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %lld\n", name, static_cast<long long>(now.QuadPart));
        std::fclose(f);
    }
}

}  // namespace zk
