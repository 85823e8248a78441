// The phone list's incremental search and opening on a 100 000-record phonebook (in memory),
// natively with Google Benchmark: one keystroke in the engine (FindNearest) and through the
// window's whole table work (PhoneBook::LookForChange: the record shown, its sixteen fields'
// texts, the list cursor following, the list's visible rows), goal under 1 ms; and opening the
// phonebook with the window's links and the list's rows, with the bytes read of each file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dbforms/grid_rows.h"
#include "phonelist/address_table.h"
#include "phonelist/bench/counting_env.h"
#include "phonelist/phone_book.h"

namespace zk {
namespace {

constexpr int kRecords = 100000;
const char* const kPath = "bench/PHONE.DBF";

MemEnv& Phonebook() {
    static MemEnv* env = [] {
        auto* e = new MemEnv;
        bench::WritePhonebook(kPath, kRecords, e);
        return e;
    }();
    return *env;
}

// What the window binds: the sixteen field texts of the record shown and the list's rows.
struct Window {
    explicit Window(PhoneBook& book, Env* env) {
        for (const dbase::FieldDef& f : AddressFields())
            links.push_back(std::make_unique<FieldLink>(
                book.DataSource1, f.name, [this](const std::string& s) { shown += s.size(); }));
        grid = std::make_unique<GridRows>(
            book.DataSource2, "LNAME", [] {}, env);
        grid->SetRowCount(4);
    }
    std::vector<std::unique_ptr<FieldLink>> links;
    std::unique_ptr<GridRows> grid;
    size_t shown = 0;
};

// The texts typed: every prefix of a few names, as the search box sees them key by key.
std::vector<std::string> Keystrokes() {
    std::vector<std::string> out;
    for (std::string name : {"SMITH", "ABART", "ZEWELL", "MANES", "KASON", "OLTH"}) {
        for (size_t n = 1; n <= name.size(); ++n) out.push_back(name.substr(0, n));
        for (size_t n = name.size() - 1; n >= 1; --n) out.push_back(name.substr(0, n));
    }
    return out;
}

void BM_EngineFindNearest(benchmark::State& state) {
    dbase::Table t(&Phonebook());
    t.Open("", kPath, kPhoneIndex);
    const std::vector<std::string> keys = Keystrokes();
    size_t i = 0;
    for (auto _ : state) {
        t.FindNearest(keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(t.RecNo());
    }
}
BENCHMARK(BM_EngineFindNearest)->Unit(benchmark::kMicrosecond);

void BM_SearchKeystroke(benchmark::State& state) {
    PhoneBook book(&Phonebook());
    std::string search;
    book.emptySearch = [&] {
        search.clear();
        book.LookForChange(search);
    };
    Window w(book, &Phonebook());
    book.Open("", kPath);
    const std::vector<std::string> keys = Keystrokes();
    size_t i = 0;
    for (auto _ : state) {
        search = keys[i++ % keys.size()];
        book.LookForChange(search);
        benchmark::DoNotOptimize(w.shown);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_OpenPhonebook(benchmark::State& state) {
    bench::CountingEnv counting(&Phonebook());
    const double dbfSize = static_cast<double>(Phonebook().Contents(kPath)->size());
    for (auto _ : state) {
        counting.Reset();
        PhoneBook book(&counting);
        Window w(book, &counting);
        book.Open("", kPath);
        benchmark::DoNotOptimize(w.shown);
        state.PauseTiming();
        state.counters["dbf_bytes_read"] = static_cast<double>(counting.Bytes(".DBF"));
        state.counters["dbf_share"] = static_cast<double>(counting.Bytes(".DBF")) / dbfSize;
        state.counters["mdx_bytes_read"] = static_cast<double>(counting.Bytes(".MDX"));
        state.counters["dbt_bytes_read"] = static_cast<double>(counting.Bytes(".DBT"));
        book.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPhonebook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
