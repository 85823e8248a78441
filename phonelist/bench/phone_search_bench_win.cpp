// The phone list window under Wine on a 100 000-record phonebook on disk: opening the window
// (created, phonebook opened, shown and painted) with the bytes it reads of each file, and one
// keystroke in the search box, from the key to the record's edits and the list repainted,
// against the goal of one frame (16 ms). Medians and worst cases of several rounds; prints
// ratios to the goal.
//     phone_search_bench [ROUNDS]      (default 5 openings, 40 keystrokes each)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing_win.h"
#include "forms/tests/fake_ui_win.h"
#include "phonelist/bench/counting_env.h"
#include "phonelist/phone_list_win.h"
#include "settings/global_settings.h"

namespace {

using namespace zk;
using bench::Median;
using bench::Now;

void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) App().HandleMessage(m);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int records = 100000;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zkphonebench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "PHONE.DBF").string();
    {
        // Written in memory, then stored: 100 000 posts through Wine's file calls take long.
        MemEnv mem;
        bench::WritePhonebook("PHONE.DBF", records, &mem);
        for (const char* f : {"PHONE.DBF", "PHONE.DBT", "PHONE.MDX"}) {
            const std::vector<uint8_t>& b = *mem.Contents(f);
            auto out = Env::Default()->Open((dir / f).string(), OpenMode::kCreate);
            out->WriteAt(0, b.data(), b.size());
        }
    }
    const double dbfSize = static_cast<double>(std::filesystem::file_size(path));
    Globals().PhoneDir = dir.string();
    Globals().DefaultPhone = "PHONE.DBF";
    auto* mainForm = new StandInMainForm;
    mainForm->Show();
    Pump();
    bench::CountingEnv counting(Env::Default());
    std::vector<double> opens, keys;
    uint64_t dbf = 0, mdx = 0, dbt = 0;
    const char* typed = "SMITHABARTZEWELLMANESKASONOLTH";
    for (int r = 0; r < rounds; ++r) {
        counting.Reset();
        const double t0 = Now();
        auto* w = new TPhoneList(&counting);
        w->Show();
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        opens.push_back(Now() - t0);
        dbf = counting.Bytes(".DBF");
        mdx = counting.Bytes(".MDX");
        dbt = counting.Bytes(".DBT");
        Pump();
        HWND look = w->FindControl("LookFor").Handle();
        SetFocus(look);
        for (int k = 0; typed[k]; ++k) {
            // A letter, then every fourth key a backspace: the box's text changes each time.
            const bool back = k % 4 == 3;
            const double k0 = Now();
            SendMessageA(look, WM_CHAR, back ? VK_BACK : static_cast<unsigned char>(typed[k]), 1);
            RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            keys.push_back(Now() - k0);
            if (GetWindowTextLengthA(look) > 5) SetWindowTextA(look, "");
            Pump();
        }
        delete w;
        Pump();
    }
    const double open = Median(opens), key = Median(keys);
    const double worst = *std::max_element(keys.begin(), keys.end());
    std::printf("phonebook: %d records, DBF %.0f bytes\n", records, dbfSize);
    std::printf(
        "open_window median %.2f ms (%d rounds); read DBF %llu bytes (%.4f%% of it), "
        "MDX %llu bytes, DBT %llu bytes\n",
        open, rounds, static_cast<unsigned long long>(dbf), 100.0 * dbf / dbfSize,
        static_cast<unsigned long long>(mdx), static_cast<unsigned long long>(dbt));
    std::printf(
        "search_keystroke median %.3f ms, worst %.3f ms (%zu keys); ratio to 16 ms: "
        "median %.3f, worst %.3f\n",
        key, worst, keys.size(), key / 16.0, worst / 16.0);
    delete mainForm;
    std::filesystem::remove_all(dir);
    return 0;
}
