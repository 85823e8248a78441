// The embedded store the engine is measured against: SQLite at the durability a returned Post
// promises (it survives a kill of the process, not a power loss: WAL journal, synchronous=OFF,
// each insert its own transaction), with the same records and keys as dbase_bench. Appends go
// into a table with an index on LNAME; exact finds look the first record of a key up by a
// prepared statement (an index search, as FindKey is). Prints "name value unit" lines.
//   dbase_sqlite_bench DIR RECORDS
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbase/bench/bench_data.h"

using Clock = std::chrono::steady_clock;
using zk::bench::Keys;

namespace {

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3* db, const char* sql) {
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

void Bind(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void Finds(sqlite3* db, sqlite3_stmt* find, const char* name, uint32_t n, Keys kind,
           uint32_t seed) {
    std::vector<std::string> keys = zk::bench::FindKeys(n, 1000000, kind, seed);
    auto start = Clock::now();
    uint32_t found = 0;
    for (const std::string& k : keys) {
        Bind(find, 1, k);
        int rc = sqlite3_step(find);
        Check(rc, db, "find");
        found += rc == SQLITE_ROW;
        sqlite3_reset(find);
    }
    double seconds = Seconds(start);
    std::printf("%s %.0f finds/s (%u of %zu found)\n", name, keys.size() / seconds, found,
                keys.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    uint32_t n = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 100000;
    std::filesystem::create_directories(dir);
    std::string path = (std::filesystem::path(dir) / "bench.sqlite").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db, "open");
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db,
         "CREATE TABLE phone (fname TEXT, lname TEXT, company TEXT, addr1 TEXT, addr2 TEXT, "
         "city TEXT, state TEXT, zip TEXT, contact TEXT, category TEXT, p_work TEXT, p_home "
         "TEXT, p_tech TEXT, p_fax TEXT, p_modem TEXT, notes TEXT)");
    Exec(db, "CREATE INDEX phone_lname ON phone (lname)");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO phone (fname, lname, company, addr1, city, state, zip, "
                             "category, p_work, p_home, notes) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db, "prepare insert");
    auto start = Clock::now();
    for (uint32_t i = 1; i <= n; ++i) {
        zk::bench::PhoneRecord r = zk::bench::MakeRecord(i);
        const std::string* values[] = {&r.fname, &r.lname, &r.company, &r.addr1,
                                       &r.city,  &r.state, &r.zip,     &r.category,
                                       &r.work,  &r.home,  &r.notes};
        for (int v = 0; v < 11; ++v) Bind(insert, v + 1, *values[v]);
        if (r.notes.empty()) sqlite3_bind_null(insert, 11);
        Check(sqlite3_step(insert), db, "insert");  // its own transaction (autocommit)
        sqlite3_reset(insert);
    }
    double seconds = Seconds(start);
    std::printf(
        "sqlite_append_index %.0f records/s (%u records in %.3f s, WAL, synchronous=OFF, "
        "a transaction each)\n",
        n / seconds, n, seconds);
    sqlite3_finalize(insert);

    sqlite3_stmt* find = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT rowid FROM phone WHERE lname = ? ORDER BY lname, rowid "
                             "LIMIT 1",
                             -1, &find, nullptr),
          db, "prepare find");
    Finds(db, find, "sqlite_find_key", n, Keys::kHits, 42);
    Finds(db, find, "sqlite_find_miss", n, Keys::kMisses, 43);
    Finds(db, find, "sqlite_find_mixed", n, Keys::kMixed, 44);
    sqlite3_finalize(find);
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return 0;
}
