// Start-up timing for the benchmark (bench/startup): when the environment variable
// ZK_STARTUP_TRACE names a file, each event is appended to it as "NAME COUNTER\n", COUNTER
// being QueryPerformanceCounter at that moment (one clock for all processes of the machine).
// Without the variable nothing is written. Besides the start-up events, the bar writes
// "clock-tick-end" whenever a caption clock tick has finished (the black-box tests wait for it).
#pragma once

namespace zk {

void TraceStartupEvent(const char* name);

}  // namespace zk
