// Opening the calendar window, under Wine: from the bar's command to the end of its first paint
// (creation, the table opened, the 53 lookups of the shown months, today's record, every
// control painted), on a calendar with a record for each of the 366 days, as a ratio to opening
// the calculator window the same way (made, shown and painted). Also RefreshDayNotes inside the
// open window, where each of its lookups also refreshes the data-aware edit and memo. Medians
// of several interleaved rounds.
//     calen_open_bench [ROUNDS]      (default 25)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_timing_win.h"
#include "calculator/calc_form_win.h"
#include "calendar/bench/full_calendar.h"
#include "calendar/calen_dlg_win.h"
#include "forms/tests/fake_ui_win.h"
#include "settings/global_settings.h"

using namespace zk;
using bench::Median;
using bench::Now;

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string dir =
        std::string(tmp) + "zkcalbench" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    bench::WriteFullCalendar(dir + "FULL.DBF");
    Globals().CalendarDir = dir;
    Globals().DefaultCalendar = "FULL.DBF";
    App().SetTitle("Zelkit");
    new StandInMainForm;

    std::vector<double> calc, calendar, refresh;
    for (int r = 0; r < rounds; ++r) {
        double t0 = Now();
        CreateCalcForm();
        CalcForm->Show();
        App().ProcessMessages();
        calc.push_back(Now() - t0);
        DestroyCalcForm();
        App().ProcessMessages();

        t0 = Now();
        ShowCalenDlg();
        App().ProcessMessages();
        calendar.push_back(Now() - t0);

        t0 = Now();
        CalenDlg->RefreshDayNotes();
        refresh.push_back(Now() - t0);

        CalenDlg->Close();
        App().ProcessMessages();
    }
    const double c = Median(calc), k = Median(calendar);
    std::printf("calculator_open %.2f ms (median of %d)\n", c, rounds);
    std::printf("calendar_open %.2f ms (median of %d, 366-record calendar)\n", k, rounds);
    std::printf("calendar_open/calculator_open %.2f\n", k / c);
    std::printf("refresh_day_notes_in_window %.3f ms (53 lookups, data-aware controls attached)\n",
                Median(refresh));
    for (const char* f : {"FULL.DBF", "FULL.DBT", "FULL.MDX"}) DeleteFileA((dir + f).c_str());
    RemoveDirectoryA(dir.c_str());
    return 0;
}
