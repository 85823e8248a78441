// RefreshDayNotes on a full calendar (a record for each of the 366 days of a leap year, a short
// note in every one): the 53 keyed lookups that every change of the shown month costs, on the
// table as the window opens it from disk. The goal is well under 1 ms per refresh. A single
// DayKey-and-find is measured beside it as the unit the refresh is made of.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "calendar/bench/full_calendar.h"
#include "calendar/calendar_notes.h"

namespace zk {
namespace {

class BenchGrid : public NoteCalendar {
  public:
    BenchGrid() { Start(); }
    CalendarDate Today() const override { return {1996, 3, 7}; }
};

std::string FullCalendar() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zk-cal-bench";
    std::filesystem::create_directories(dir);
    return bench::WriteFullCalendar((dir / "FULL.DBF").string());
}

void BM_RefreshDayNotes(benchmark::State& state) {
    const std::string path = FullCalendar();
    dbase::Table table;
    table.Open("", path, "day");
    BenchGrid grid;
    CalendarNotes notes(table, grid);
    for (auto _ : state) {
        notes.RefreshDayNotes();
        benchmark::DoNotOptimize(grid.DayNote(7, 0));
    }
    state.counters["lookups/s"] = benchmark::Counter(53.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefreshDayNotes)->Unit(benchmark::kMicrosecond);

void BM_OneDayLookup(benchmark::State& state) {
    const std::string path = FullCalendar();
    dbase::Table table;
    table.Open("", path, "day");
    int day = 0;
    for (auto _ : state) {
        day = day % 28 + 1;
        benchmark::DoNotOptimize(table.FindKey(DayKey(3, day)));
        benchmark::DoNotOptimize(table.FieldByName("SMALL_NOTE").AsString());
    }
}
BENCHMARK(BM_OneDayLookup)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
