// zkconv's export and import of a phonebook against the engine's own rates (bench/run.sh).
//   zkconv_bench [RECORDS]   (100 000 by default)
// Peers, measured in the same run on the same records:
//   export (vCard, CSV)  against the engine's scan: open the table, read every field of every
//                        record in record order (what an export must read at least);
//   import (vCard, CSV)  against the engine's append: create the phonebook and append and post
//                        every record (what an import must write at least).
// Left out: the caches are warm (each file was just written); the export's and import's own
// opening and checking are timed with them, as are the scan's open and the append's create.
// A calendar holds at most 366 days, so only phonebooks are measured.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert/zkconv.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"

using namespace zk;
using namespace zk::convert;

namespace {

double Seconds(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Record i of the sample: every field filled as a phonebook typically is, accents included,
// a memo of two lines on every fourth record.
std::vector<std::string> Sample(int i) {
    std::string n = std::to_string(i);
    std::vector<std::string> r = {"J\xD6RG" + n.substr(0, 4),
                                  "M\xDCLLER" + n,
                                  "Acme & Co " + n,
                                  n + " Main Street",
                                  "Suite " + n,
                                  "Z\xFCrich",
                                  "ZH",
                                  "80" + n,
                                  "Mrs. Smith",
                                  "KU",
                                  "+41 44 " + n,
                                  "+41 43 " + n,
                                  "",
                                  "+41 44 9" + n,
                                  "",
                                  ""};
    if (i % 4 == 0) r[15] = "Customer since 1994\r\nCall before ten, " + n;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zkconv-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto path = [&](const char* name) { return (dir / name).string(); };
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < records; ++i) rows.push_back(Sample(i));

    double append = Seconds([&] {
        CreateBlankPhonebook(path("PHONE.DBF"));
        dbase::Table t;
        t.Open("", path("PHONE.DBF"));
        for (const auto& row : rows) {
            t.Append();
            for (int f = 0; f < 16; ++f) {
                if (!row[f].empty()) t.FieldByIndex(f).SetAsString(row[f]);
            }
            t.Post();
        }
        t.Close();
    });
    size_t bytes = 0;
    double scan = Seconds([&] {
        dbase::Table t;
        t.Open("", path("PHONE.DBF"));
        for (t.First(); !t.Eof(); t.Next()) {
            for (int f = 0; f < t.FieldCount(); ++f) bytes += t.FieldByIndex(f).AsString().size();
        }
        t.Close();
    });
    Options options;
    options.replace = true;
    Env* env = Env::Default();
    struct Way {
        const char* file;
        Format format;
        double exportSeconds = 0, importSeconds = 0;
    } ways[] = {{"OUT.vcf", Format::kVCard}, {"OUT.csv", Format::kCsv}};
    for (Way& w : ways) {
        w.exportSeconds =
            Seconds([&] { ExportTable(path("PHONE.DBF"), path(w.file), w.format, options, env); });
        w.importSeconds = Seconds([&] {
            Tally t = ImportFile(path(w.file), path("BACK.DBF"), w.format, options, env);
            if (t.records != static_cast<uint64_t>(records)) std::abort();
        });
    }
    std::printf("%d records (%zu bytes of field text)\n", records, bytes);
    std::printf("engine scan    %8.3f s  %9.0f records/s\n", scan, records / scan);
    std::printf("engine append  %8.3f s  %9.0f records/s\n", append, records / append);
    for (const Way& w : ways) {
        std::printf("export %-7s %8.3f s  %9.0f records/s  ratio to scan   %5.2f\n", w.file + 4,
                    w.exportSeconds, records / w.exportSeconds, w.exportSeconds / scan);
        std::printf("import %-7s %8.3f s  %9.0f records/s  ratio to append %5.2f\n", w.file + 4,
                    w.importSeconds, records / w.importSeconds, w.importSeconds / append);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
