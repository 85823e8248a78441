// Start-up benchmark of zelkit against an empty Win32 window program, both started the same
// way from a program folder: the time from CreateProcess to the first paint (both) and to the
// end of the bar's slide (zelkit), as medians of several interleaved rounds, and the ratios.
//
//     startup_bench [ROUNDS]      (default 15)
//
// The programs write their events with QueryPerformanceCounter into the file named by
// ZK_STARTUP_TRACE; this program polls that file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/blackbox/driver_win.h"

namespace {

using zk::blackbox::Process;
using zk::blackbox::ProgramFolder;

const char kSixButtons[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=3\r\nButtons1=CALCU\r\nButtons2=CALEN\r\n"
    "Buttons3=PHONE\r\nButtons4=NOTES\r\nButtons5=RESOU\r\nButtons6=SETUP\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

std::map<std::string, long long> ReadTrace(const std::string& path) {
    std::map<std::string, long long> events;
    std::ifstream in(path);
    std::string name;
    long long counter;
    while (in >> name >> counter) events.emplace(name, counter);
    return events;
}

// Runs `exe` from `folder` once; returns the milliseconds from the start to each of `events`
// (empty when they did not all arrive within 20 s).
std::vector<double> RunOnce(const ProgramFolder& folder, const std::string& exe,
                            const std::vector<std::string>& events) {
    std::string trace = folder.Path() + "trace.txt";
    DeleteFileA(trace.c_str());
    Process p = Process::Start(exe, folder.Path(), {{"ZK_STARTUP_TRACE", trace}});
    std::map<std::string, long long> got;
    zk::blackbox::WaitUntil(
        [&] {
            got = ReadTrace(trace);
            return std::all_of(events.begin(), events.end(),
                               [&](const std::string& e) { return got.count(e) > 0; });
        },
        20000);
    p.Kill();
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<double> ms;
    for (const auto& e : events) {
        if (!got.count(e)) return {};
        ms.push_back((got[e] - p.StartCounter()) * 1000.0 / freq.QuadPart);
    }
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir(self);
    dir.resize(dir.find_last_of('\\') + 1);
    ProgramFolder zelkit(zk::blackbox::ZelkitExe(), kSixButtons);
    ProgramFolder empty(dir + "empty_window.exe", "");
    std::vector<double> zPaint, zSlide, ePaint, zMain, zCreated, eMain;
    // One warm-up run of each: the first start after a build loads the files from disk.
    RunOnce(zelkit, zelkit.ExePath(), {"main", "windows-created", "first-paint", "slide-end"});
    RunOnce(empty, empty.ExePath(), {"first-paint", "main"});
    for (int i = 0; i < rounds; ++i) {
        auto z = RunOnce(zelkit, zelkit.ExePath(),
                         {"first-paint", "slide-end", "main", "windows-created"});
        auto e = RunOnce(empty, empty.ExePath(), {"first-paint", "main"});
        if (z.size() != 4 || e.size() != 2) {
            std::fprintf(stderr, "round %d: a program did not report its events\n", i + 1);
            return 1;
        }
        zPaint.push_back(z[0]);
        zSlide.push_back(z[1]);
        zMain.push_back(z[2]);
        zCreated.push_back(z[3]);
        ePaint.push_back(e[0]);
        eMain.push_back(e[1]);
    }
    double zp = Median(zPaint), zs = Median(zSlide), ep = Median(ePaint);
    std::printf("start-up, median of %d rounds under this Wine session (ms from CreateProcess):\n",
                rounds);
    std::printf("  empty window program, first paint   %8.1f\n", ep);
    std::printf("  zelkit, first paint                 %8.1f   ratio %.2f (goal <= 1.20)\n", zp,
                zp / ep);
    std::printf("  zelkit, end of slide                %8.1f   ratio %.2f\n", zs, zs / ep);
    std::printf("  (WinMain entered: empty %.1f, zelkit %.1f; zelkit's windows created at %.1f)\n",
                Median(eMain), Median(zMain), Median(zCreated));
    return 0;
}
