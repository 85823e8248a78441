// Measures the version-5 phonebook import on the system's files: a phonebook of RECORDS
// records (every tenth with note lines, every fiftieth dead) is imported into a new address
// table, and the same records, decoded beforehand, are appended to another new table through
// the engine alone, in ROUNDS rounds (5) of both whose order alternates (the import first in
// even rounds): the first table a process writes pays for its memory and its files' first
// pages. Prints one "name value unit" line per figure (the medians, and each round's rates);
// run_bench.sh sets the import against the engine.
//   import_bench [DIR] [RECORDS] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/env.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"
#include "phonelist/import5_phonebook.h"

using namespace zk;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Writes text as a length byte and its slot at offset.
void Put(std::vector<uint8_t>& rec, size_t offset, const std::string& text) {
    rec[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(&rec[offset + 1], text.data(), text.size());
}

std::vector<uint8_t> MakePhonebook(uint32_t n) {
    std::vector<uint8_t> file;
    file.reserve(static_cast<size_t>(n) * kPhonebook5RecordSize);
    std::vector<uint8_t> rec(kPhonebook5RecordSize);
    char buf[64];
    for (uint32_t i = 1; i <= n; ++i) {
        std::fill(rec.begin(), rec.end(), 0);
        std::snprintf(buf, sizeof buf, "F%u", i);
        Put(rec, 0, buf);
        std::snprintf(buf, sizeof buf, "L%05u", (i * 7919u) % 50021u);
        Put(rec, 16, buf);
        if (i % 50 == 0) rec[17] = 0;  // dead
        std::snprintf(buf, sizeof buf, "COMPANY %u", i % 100);
        Put(rec, 42, buf);
        std::snprintf(buf, sizeof buf, "%u MAIN STREET", i);
        Put(rec, 73, buf);
        std::snprintf(buf, sizeof buf, "CITY%u", i % 500);
        Put(rec, 135, buf);
        Put(rec, 156, "NY");
        std::snprintf(buf, sizeof buf, "%05u", i % 100000);
        Put(rec, 159, buf);
        Put(rec, 196, "ABC");
        std::snprintf(buf, sizeof buf, "555-%04u", i % 10000);
        Put(rec, 200, buf);
        Put(rec, 221, buf);
        if (i % 10 == 0) {
            std::snprintf(buf, sizeof buf, "Note for record %u", i);
            Put(rec, 305, buf);
            Put(rec, 366, "second line");
        }
        file.insert(file.end(), rec.begin(), rec.end());
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    uint32_t n = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 100000;
    std::filesystem::create_directories(dir);
    auto path = [&](const char* name) { return (std::filesystem::path(dir) / name).string(); };

    std::vector<uint8_t> bytes = MakePhonebook(n);
    {
        auto f = Env::Default()->Open(path("BENCH.PHO"), OpenMode::kCreate);
        f->WriteAt(0, bytes.data(), bytes.size());
        f->Sync();
    }

    // The reader and the decoding alone, from memory.
    auto start = Clock::now();
    uint32_t live = 0;
    size_t textBytes = 0;
    std::string notes;
    for (size_t at = 0; at + kPhonebook5RecordSize <= bytes.size(); at += kPhonebook5RecordSize) {
        Phonebook5Record r = DecodePhonebook5Record(&bytes[at]);
        if (r.dead) continue;
        ++live;
        for (std::string_view t : r.fields) textBytes += t.size();
        Phonebook5Notes(r, notes);
        textBytes += notes.size();
    }
    double decodeSeconds = Seconds(start);
    std::printf("decode %.0f records/s (%u live, %zu text bytes)\n", n / decodeSeconds, live,
                textBytes);

    // The engine alone: the same values appended, decoded beforehand.
    struct Values {
        std::vector<std::string> fields;
        std::string notes;
    };
    std::vector<Values> values;
    values.reserve(live);
    for (size_t at = 0; at + kPhonebook5RecordSize <= bytes.size(); at += kPhonebook5RecordSize) {
        Phonebook5Record r = DecodePhonebook5Record(&bytes[at]);
        if (r.dead) continue;
        Values v;
        for (std::string_view t : r.fields) v.fields.emplace_back(t);
        Phonebook5Notes(r, v.notes);
        values.push_back(std::move(v));
    }
    auto importOnce = [&]() -> double {
        auto start = Clock::now();
        uint32_t imported = ImportPhonebook5(path("BENCH.PHO"), path("IMPORT.DBF"));
        double seconds = Seconds(start);
        if (imported != live) {
            std::fprintf(stderr, "imported %u of %u live records\n", imported, live);
            std::exit(1);
        }
        return seconds;
    };
    auto appendOnce = [&]() -> double {
        auto start = Clock::now();
        CreateBlankPhonebook(path("DIRECT.DBF"));
        dbase::Table t;
        t.Open("", path("DIRECT.DBF"));
        std::vector<dbase::Field*> fields;
        for (const char* name : kPhonebook5Targets) fields.push_back(&t.FieldByName(name));
        dbase::Field& notesField = t.FieldByName("NOTES");
        for (const Values& v : values) {
            t.Append();
            for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsString(v.fields[i]);
            notesField.SetAsString(v.notes);
            t.Post();
        }
        t.Close();
        return Seconds(start);
    };
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::vector<double> importRates, appendRates;
    for (int r = 0; r < rounds; ++r) {
        double importSeconds, appendSeconds;
        if (r % 2 == 0) {
            importSeconds = importOnce();
            appendSeconds = appendOnce();
        } else {
            appendSeconds = appendOnce();
            importSeconds = importOnce();
        }
        importRates.push_back(live / importSeconds);
        appendRates.push_back(live / appendSeconds);
        std::printf("round %d: import %.0f records/s, engine_append %.0f records/s (%s first)\n", r,
                    importRates.back(), appendRates.back(), r % 2 == 0 ? "import" : "engine");
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("import %.0f records/s (median of %d rounds, %u of %u records imported)\n",
                median(importRates), rounds, live, n);
    std::printf("engine_append %.0f records/s (median of %d rounds, the same %u records)\n",
                median(appendRates), rounds, live);
    return 0;
}
