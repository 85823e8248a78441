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

#include "bench/bench_timing_win.h"
#include "tests/blackbox/driver_win.h"

namespace {

using zk::bench::Median;
using zk::blackbox::Process;
using zk::blackbox::ProgramFolder;

const char kSixButtons[] =
    "[MainMenu]\r\nStayOnTop=1\r\nCaption=3\r\nButtons1=CALCU\r\nButtons2=CALEN\r\n"
    "Buttons3=PHONE\r\nButtons4=NOTES\r\nButtons5=RESOU\r\nButtons6=SETUP\r\n"
    "[Alarms]\r\nEnabled1=0\r\nEnabled2=0\r\nEnabled3=0\r\n";

std::vector<std::pair<std::string, long long>> ReadTrace(const std::string& path) {
    std::vector<std::pair<std::string, long long>> events;
    std::ifstream in(path);
    std::string name;
    long long counter;
    while (in >> name >> counter) events.emplace_back(name, counter);
    return events;
}

// Runs `exe` from `folder` once and waits up to 20 s for all of `required`; returns the
// milliseconds from the start to every event the program wrote, in the order written (empty
// when a required event did not arrive).
std::vector<std::pair<std::string, double>> RunOnce(const ProgramFolder& folder,
                                                    const std::string& exe,
                                                    const std::vector<std::string>& required) {
    std::string trace = folder.Path() + "trace.txt";
    DeleteFileA(trace.c_str());
    Process p = Process::Start(exe, folder.Path(), {{"ZK_STARTUP_TRACE", trace}});
    std::vector<std::pair<std::string, long long>> got;
    auto has = [&](const std::string& e) {
        return std::any_of(got.begin(), got.end(), [&](const auto& g) { return g.first == e; });
    };
    bool complete = zk::blackbox::WaitUntil(
        [&] {
            got = ReadTrace(trace);
            return std::all_of(required.begin(), required.end(), has);
        },
        20000);
    p.Kill();
    if (!complete) return {};
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<std::pair<std::string, double>> ms;
    for (const auto& [name, counter] : got)
        ms.emplace_back(name, (counter - p.StartCounter()) * 1000.0 / freq.QuadPart);
    return ms;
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
    // One warm-up run of each: the first start after a build loads the files from disk.
    RunOnce(zelkit, zelkit.ExePath(), {"first-paint", "slide-end"});
    RunOnce(empty, empty.ExePath(), {"first-paint"});
    std::vector<std::string> zOrder;  // zelkit's events in the order of its first run
    std::map<std::string, std::vector<double>> z, e;
    std::vector<double> pairRatios;  // zelkit's first paint over the empty program's, per round
    for (int i = 0; i < rounds; ++i) {
        // Which program starts a round alternates, so that neither always runs first.
        std::vector<std::pair<std::string, double>> zr, er;
        if (i % 2 == 0) {
            zr = RunOnce(zelkit, zelkit.ExePath(), {"first-paint", "slide-end"});
            er = RunOnce(empty, empty.ExePath(), {"first-paint"});
        } else {
            er = RunOnce(empty, empty.ExePath(), {"first-paint"});
            zr = RunOnce(zelkit, zelkit.ExePath(), {"first-paint", "slide-end"});
        }
        if (zr.empty() || er.empty()) {
            std::fprintf(stderr, "round %d: a program did not report its events\n", i + 1);
            return 1;
        }
        for (const auto& [name, ms] : zr) {
            if (i == 0) zOrder.push_back(name);
            z[name].push_back(ms);
        }
        for (const auto& [name, ms] : er) e[name].push_back(ms);
        auto at = [](const std::vector<std::pair<std::string, double>>& events) {
            for (const auto& [name, ms] : events)
                if (name == "first-paint") return ms;
            return 0.0;
        };
        pairRatios.push_back(at(zr) / at(er));
    }
    double zp = Median(z["first-paint"]), zs = Median(z["slide-end"]),
           ep = Median(e["first-paint"]);
    std::printf("start-up, median of %d rounds under this Wine session (ms from CreateProcess):\n",
                rounds);
    std::printf("  empty window program, first paint   %8.1f\n", ep);
    std::printf("  zelkit, first paint                 %8.1f   ratio %.2f (goal <= 1.10)\n", zp,
                zp / ep);
    std::printf("  zelkit, end of slide                %8.1f   ratio %.2f\n", zs, zs / ep);
    std::printf("  first paint, median of the rounds' own ratios      %.2f (goal <= 1.10)\n",
                Median(pairRatios));
    std::printf("  timeline of zelkit (medians):");
    for (const auto& name : zOrder) std::printf(" %s %.1f", name.c_str(), Median(z[name]));
    std::printf("\n  timeline of the empty program (medians): main %.1f first-paint %.1f\n",
                Median(e["main"]), ep);
    return 0;
}
