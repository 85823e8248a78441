// Measures the table engine on the phone book layout. Prints one "name value unit" line per
// figure; run_bench.sh sets them against Perl's XBase, SQLite and the goals.
//   dbase_bench DIR RECORDS            everything below
//   dbase_bench DIR RECORDS append     the appends alone (the table is left in DIR)
//   dbase_bench --open-find DBF KEY    a fresh process's open and first find, timed apart,
//                                      with the bytes read of each file
// The figures: appends with the LNAME tag maintained (a memo in every tenth record); exact
// finds of keys that are there (the table's 50 021 distinct last names), of keys that are
// not, and of both mixed; finds in a second table whose keys are all distinct; find-nearest;
// opening the table; a scan in index order reading the key only and one reading every field;
// and an open without the index file (a rebuild). What they leave out: the finds, scans and
// the open in this process run on a warm table (its blocks in the engine's caches and the
// system's); the fresh process's open reads files the system has cached (nothing here drops
// the system's cache).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/bench/bench_data.h"
#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;
using zk::bench::Keys;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the bytes read through the system's files, by extension, to show what is read.
class CountingEnv : public Env {
  public:
    class CountingFile : public File {
      public:
        // The base class is initialised before f_, so f->Path() is read while f still holds the
        // file, and the move comes after.
        CountingFile(std::unique_ptr<File> f, uint64_t* counter)
            : File(f->Path()), f_(std::move(f)), counter_(counter) {}
        size_t ReadAt(uint64_t o, void* b, size_t n) override {
            // The count takes got, not n, so a read cut short at the end of the file adds just
            // what arrived.
            size_t got = f_->ReadAt(o, b, n);
            *counter_ += got;
            return got;
        }
        void WriteAt(uint64_t o, const void* b, size_t n) override { f_->WriteAt(o, b, n); }
        uint64_t Size() override { return f_->Size(); }
        void Truncate(uint64_t s) override { f_->Truncate(s); }
        void Sync() override { f_->Sync(); }
        bool TryLock() override { return f_->TryLock(); }
        // Bytes read through a view are not counted: the system pages them in as they are used.
        uint8_t* MapHead(size_t n) override { return f_->MapHead(n); }
        std::unique_ptr<FileView> Map(uint64_t o, size_t n) override { return f_->Map(o, n); }

      private:
        std::unique_ptr<File> f_;
        uint64_t* counter_;
    };
    std::unique_ptr<File> Open(const std::string& p, OpenMode m) override {
        std::string ext = p.size() > 4 ? p.substr(p.size() - 4) : "";
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        uint64_t* counter = ext == ".DBF" ? &dbfBytes : ext == ".MDX" ? &mdxBytes : &otherBytes;
        return std::make_unique<CountingFile>(Env::Default()->Open(p, m), counter);
    }
    bool FileExists(const std::string& p) override { return Env::Default()->FileExists(p); }
    std::vector<std::string> ListDir(const std::string& d) override {
        return Env::Default()->ListDir(d);
    }
    void Remove(const std::string& p) override { Env::Default()->Remove(p); }
    void Rename(const std::string& f, const std::string& t) override {
        Env::Default()->Rename(f, t);
    }
    bool IsReadOnly(const std::string& p) override { return Env::Default()->IsReadOnly(p); }
    uint64_t dbfBytes = 0, mdxBytes = 0, otherBytes = 0;
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::vector<FieldDef> PhoneFields() {
    std::vector<FieldDef> fields;
    const std::pair<const char*, int> chars[] = {
        {"FNAME", 15},  {"LNAME", 25},  {"COMPANY", 30}, {"ADDR1", 30},   {"ADDR2", 30},
        {"CITY", 20},   {"STATE", 2},   {"ZIP", 10},     {"CONTACT", 30}, {"CATEGORY", 2},
        {"P_WORK", 20}, {"P_HOME", 20}, {"P_TECH", 20},  {"P_FAX", 20},   {"P_MODEM", 20}};
    for (const auto& [name, width] : chars) fields.push_back({name, FieldType::kCharacter, width});
    fields.push_back({"NOTES", FieldType::kMemo});
    return fields;
}

double Append(const std::string& dir, uint32_t n) {
    CreateTable((std::filesystem::path(dir) / "BENCH.DBF").string(), PhoneFields(),
                {{"LNAME", "LNAME"}});
    auto start = Clock::now();
    Table t;
    t.Open(dir, "BENCH.DBF", "LNAME");
    Field& fname = t.FieldByName("FNAME");
    Field& lname = t.FieldByName("LNAME");
    Field& company = t.FieldByName("COMPANY");
    Field& addr1 = t.FieldByName("ADDR1");
    Field& city = t.FieldByName("CITY");
    Field& state = t.FieldByName("STATE");
    Field& zip = t.FieldByName("ZIP");
    Field& category = t.FieldByName("CATEGORY");
    Field& work = t.FieldByName("P_WORK");
    Field& home = t.FieldByName("P_HOME");
    Field& notes = t.FieldByName("NOTES");
    for (uint32_t i = 1; i <= n; ++i) {
        bench::PhoneRecord r = bench::MakeRecord(i);
        t.Append();
        fname.SetAsString(r.fname);
        lname.SetAsString(r.lname);
        company.SetAsString(r.company);
        addr1.SetAsString(r.addr1);
        city.SetAsString(r.city);
        state.SetAsString(r.state);
        zip.SetAsString(r.zip);
        category.SetAsString(r.category);
        work.SetAsString(r.work);
        home.SetAsString(r.home);
        if (!r.notes.empty()) notes.SetAsString(r.notes);
        t.Post();
    }
    t.Close();  // writes the index
    double seconds = Seconds(start);
    std::printf("append_index %.0f records/s (%u records in %.3f s)\n", n / seconds, n, seconds);
    return seconds;
}

void Finds(Table& t, const char* name, const std::vector<std::string>& keys) {
    auto start = Clock::now();
    uint32_t found = 0;
    for (const std::string& k : keys) found += t.FindKey(k);
    double seconds = Seconds(start);
    std::printf("%s %.0f finds/s (%u of %zu found)\n", name, keys.size() / seconds, found,
                keys.size());
}

int OpenFind(const std::string& path, const std::string& key) {
    CountingEnv counting;
    auto start = Clock::now();
    Table t(&counting);
    t.Open("", path, "LNAME");
    double open = Seconds(start);
    uint64_t mdxOpen = counting.mdxBytes, dbfOpen = counting.dbfBytes;
    start = Clock::now();
    bool found = t.FindKey(key);
    double find = Seconds(start);
    std::printf("cold_open %.3f ms (read %llu bytes of the MDX, %llu of the DBF)\n", open * 1000,
                static_cast<unsigned long long>(mdxOpen), static_cast<unsigned long long>(dbfOpen));
    std::printf("cold_first_find %.3f ms (%s; read %llu bytes of the MDX, %llu of the DBF)\n",
                find * 1000, found ? "found" : "not found",
                static_cast<unsigned long long>(counting.mdxBytes - mdxOpen),
                static_cast<unsigned long long>(counting.dbfBytes - dbfOpen));
    std::printf("cold_mdx_read %llu bytes\n", static_cast<unsigned long long>(counting.mdxBytes));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--open-find") == 0) return OpenFind(argv[2], argv[3]);
    std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    uint32_t n = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 100000;
    bool appendOnly = argc > 3 && std::strcmp(argv[3], "append") == 0;
    std::filesystem::create_directories(dir);
    std::string path = (std::filesystem::path(dir) / "BENCH.DBF").string();
    Append(dir, n);
    if (appendOnly) return 0;

    CountingEnv counting;
    auto start = Clock::now();
    Table t(&counting);
    t.Open(dir, "BENCH.DBF", "LNAME");
    double openSeconds = Seconds(start);
    std::printf("open %.2f ms (read %llu bytes of the DBF of %llu, %llu of the MDX of %llu)\n",
                openSeconds * 1000, static_cast<unsigned long long>(counting.dbfBytes),
                static_cast<unsigned long long>(std::filesystem::file_size(path)),
                static_cast<unsigned long long>(counting.mdxBytes),
                static_cast<unsigned long long>(
                    std::filesystem::file_size(std::filesystem::path(dir) / "BENCH.MDX")));

    const uint32_t finds = 1000000;
    Finds(t, "find_key", bench::FindKeys(n, finds, Keys::kHits, 42));
    Finds(t, "find_miss", bench::FindKeys(n, finds, Keys::kMisses, 43));
    Finds(t, "find_mixed", bench::FindKeys(n, finds, Keys::kMixed, 44));

    std::mt19937 random(45);
    std::vector<std::string> prefixes(finds);
    for (std::string& k : prefixes)
        k = std::string("L").append(std::to_string(random() % 50021).substr(0, 3));
    start = Clock::now();
    for (const std::string& k : prefixes) t.FindNearest(k);
    double nearestSeconds = Seconds(start);
    std::printf("find_nearest %.0f finds/s\n", finds / nearestSeconds);

    start = Clock::now();
    uint32_t scanned = 0;
    size_t bytes = 0;
    Field& lname = t.FieldByName("LNAME");
    for (t.First(); !t.Eof(); t.Next()) {
        bytes += lname.AsString().size();
        ++scanned;
    }
    double scanSeconds = Seconds(start);
    std::printf("scan_index %.0f records/s (%u records, %zu key bytes)\n", scanned / scanSeconds,
                scanned, bytes);
    start = Clock::now();
    scanned = 0;
    bytes = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        for (int f = 0; f < t.FieldCount(); ++f) bytes += t.FieldByIndex(f).AsString().size();
        ++scanned;
    }
    scanSeconds = Seconds(start);
    std::printf(
        "scan_all_fields %.0f records/s (%u records, %zu bytes of every field, memos "
        "included)\n",
        scanned / scanSeconds, scanned, bytes);
    t.Close();

    // A table whose keys are all distinct: one record per key.
    std::string keysPath = (std::filesystem::path(dir) / "KEYS.DBF").string();
    CreateTable(keysPath, {{"KEY", FieldType::kCharacter, 10}}, {{"KEY", "KEY"}});
    {
        Table k;
        k.Open(dir, "KEYS.DBF", "KEY");
        Field& key = k.FieldByName("KEY");
        for (uint32_t i = 1; i <= n; ++i) {
            k.Append();
            key.SetAsString(bench::DistinctKey(i));
            k.Post();
        }
    }
    {
        Table k;
        k.Open(dir, "KEYS.DBF", "KEY");
        std::mt19937 pick(46);
        std::vector<std::string> hits(finds), misses(finds);
        for (std::string& s : hits) s = bench::DistinctKey(1 + pick() % n);
        for (std::string& s : misses) s = bench::DistinctKey(n + 1 + pick() % n);
        Finds(k, "find_distinct", hits);
        Finds(k, "find_distinct_miss", misses);
    }
    std::filesystem::remove(keysPath);
    std::filesystem::remove((std::filesystem::path(dir) / "KEYS.MDX").string());

    // Without its index the table opens by reading every record; the index is written on close.
    std::filesystem::remove((std::filesystem::path(dir) / "BENCH.MDX").string());
    start = Clock::now();
    t.Open(dir, "BENCH.DBF", "LNAME");
    std::printf("open_rebuild %.2f ms (no index file: every record read)\n", Seconds(start) * 1000);
    t.Close();
    return scanned == n ? 0 : 1;
}
