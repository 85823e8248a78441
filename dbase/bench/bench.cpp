// Measures the table engine on the phone book layout: 100 000 appends with the LNAME tag
// maintained (a memo in every tenth record), exact finds and find-nearest on random keys,
// opening the table, and a full scan in index order. Prints one "name value unit" line per
// figure; run_bench.sh sets them against Perl's XBase writing the same records.
//   dbase_bench [DIR] [RECORDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the bytes read through the system's files, to show what opening reads.
class CountingEnv : public Env {
  public:
    // Wraps a file it owns and passes the calls on, adding the bytes that ReadAt returned to a
    // counter. counter_ points into the CountingEnv that opened the file, so that environment must
    // outlive it; main declares counting before the Table that uses it.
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
        // The suffix is matched in exact case: "BENCH.DBF" counts into dbfBytes, while the index,
        // the memo file or a lower-case "bench.dbf" would count into otherBytes.
        bool dbf = p.size() > 4 && p.substr(p.size() - 4) == ".DBF";
        return std::make_unique<CountingFile>(Env::Default()->Open(p, m),
                                              dbf ? &dbfBytes : &otherBytes);
    }
    bool FileExists(const std::string& p) override { return Env::Default()->FileExists(p); }
    std::vector<std::string> ListDir(const std::string& d) override {
        return Env::Default()->ListDir(d);
    }
    void Remove(const std::string& p) override { Env::Default()->Remove(p); }
    void Rename(const std::string& f, const std::string& t) override {
        Env::Default()->Rename(f, t);
    }
    uint64_t dbfBytes = 0, otherBytes = 0;
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Scatters record numbers over the names, so records appended one after another do not get keys in
// order: 1 gives "L07919" and 7 gives 55433 - 50021, "L05412". The multiplier shares no factor
// with 50021, so the first 50021 records get different names and 100 000 records use each name
// once or twice. main calls it again to work out a written key from a record number.
std::string LastName(uint32_t i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "L%05u", (i * 7919u) % 50021u);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    uint32_t n = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 100000;
    std::filesystem::create_directories(dir);
    std::string path = (std::filesystem::path(dir) / "BENCH.DBF").string();
    std::vector<FieldDef> fields;
    // The widths add up to 294 bytes; with the 10-byte memo pointer of NOTES and the deletion
    // byte, a record takes 305 bytes.
    const std::pair<const char*, int> chars[] = {
        {"FNAME", 15},  {"LNAME", 25},  {"COMPANY", 30}, {"ADDR1", 30},   {"ADDR2", 30},
        {"CITY", 20},   {"STATE", 2},   {"ZIP", 10},     {"CONTACT", 30}, {"CATEGORY", 2},
        {"P_WORK", 20}, {"P_HOME", 20}, {"P_TECH", 20},  {"P_FAX", 20},   {"P_MODEM", 20}};
    for (const auto& [name, width] : chars) fields.push_back({name, FieldType::kCharacter, width});
    fields.push_back({"NOTES", FieldType::kMemo});
    CreateTable(path, fields, {{"LNAME", "LNAME"}});

    // The clock covers opening the table, the appends and the close that writes the index, so the
    // rate includes index upkeep; creating the empty table is left out.
    auto start = Clock::now();
    {
        Table t;
        t.Open(dir, "BENCH.DBF", "LNAME");
        // The fields are looked up by name once, before the loop, so the lookups are not repeated
        // for each record.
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
        char buf[64];
        for (uint32_t i = 1; i <= n; ++i) {
            t.Append();
            fname.SetAsString(std::string("F").append(std::to_string(i)));
            lname.SetAsString(LastName(i));
            company.SetAsString("COMPANY " + std::to_string(i % 100));
            addr1.SetAsString(std::to_string(i) + " MAIN STREET");
            city.SetAsString("CITY" + std::to_string(i % 500));
            state.SetAsString("NY");
            std::snprintf(buf, sizeof buf, "%05u", i % 100000);
            zip.SetAsString(buf);
            category.SetAsString("AB");
            std::snprintf(buf, sizeof buf, "555-%04u", i % 10000);
            work.SetAsString(buf);
            home.SetAsString(buf);
            // Records 10, 20, 30 and so on get a memo, which makes 10 000 memos for 100 000
            // records.
            if (i % 10 == 0) {
                notes.SetAsString("Note for record " + std::to_string(i) + "\r\nsecond line");
            }
            t.Post();
        }
        t.Close();  // writes the index
    }
    double appendSeconds = Seconds(start);
    std::printf("append_index %.0f records/s (%u records in %.3f s)\n", n / appendSeconds, n,
                appendSeconds);

    // A new environment starts both counters at zero, and they are printed right after the open,
    // so the figures hold nothing of the append phase.
    CountingEnv counting;
    start = Clock::now();
    Table t(&counting);
    t.Open(dir, "BENCH.DBF", "LNAME");
    double openSeconds = Seconds(start);
    std::printf("open %.2f ms (read %llu bytes of the DBF of %llu, %llu of the other files)\n",
                openSeconds * 1000, static_cast<unsigned long long>(counting.dbfBytes),
                static_cast<unsigned long long>(std::filesystem::file_size(path)),
                static_cast<unsigned long long>(counting.otherBytes));

    // The fixed seed gives the same sequence of keys on every run, so figures from two runs with
    // the same record count can be compared.
    std::mt19937 random(42);
    const uint32_t finds = 1000000;
    std::vector<std::string> keys(finds);
    // Keys come from record numbers 1 to n, so each one was written above and found should equal
    // finds. They are built before the clock starts, which keeps the formatting out of the figure.
    for (std::string& k : keys) k = LastName(1 + random() % n);
    start = Clock::now();
    uint32_t found = 0;
    for (const std::string& k : keys) found += t.FindKey(k);
    double findSeconds = Seconds(start);
    std::printf("find_key %.0f finds/s (%u of %u found)\n", finds / findSeconds, found, finds);

    // Cuts the number to at most three digits to get a partial key: 48213 gives "L482", which
    // sorts just before "L48200", and 7 gives "L7". Stored names have five digits, so none of
    // these keys equals one, and the search has to settle on a neighbour.
    for (std::string& k : keys)
        k = std::string("L").append(std::to_string(random() % 50021).substr(0, 3));
    start = Clock::now();
    for (const std::string& k : keys) t.FindNearest(k);
    double nearestSeconds = Seconds(start);
    std::printf("find_nearest %.0f finds/s\n", finds / nearestSeconds);

    start = Clock::now();
    uint32_t scanned = 0;
    size_t bytes = 0;
    Field& lname = t.FieldByName("LNAME");
    for (t.First(); !t.Eof(); t.Next()) {
        // The sizes are summed and printed, so the field is really read at every step and the scan
        // measures more than moving the cursor.
        bytes += lname.AsString().size();
        ++scanned;
    }
    double scanSeconds = Seconds(start);
    std::printf("scan_index %.0f records/s (%u records, %zu key bytes)\n", scanned / scanSeconds,
                scanned, bytes);
    t.Close();

    // Without its index the table opens by reading every record and writing the index anew.
    std::filesystem::remove((std::filesystem::path(dir) / "BENCH.MDX").string());
    // The clock starts after the index file is gone, so the figure is the open alone, with the
    // rebuild in it.
    start = Clock::now();
    t.Open(dir, "BENCH.DBF", "LNAME");
    std::printf("open_rebuild %.2f ms (no index file: every record read, the index written)\n",
                Seconds(start) * 1000);
    t.Close();
    // The exit status doubles as a check: it is 0 only if the walk in index order met as many
    // records as were appended.
    return scanned == n ? 0 : 1;
}
