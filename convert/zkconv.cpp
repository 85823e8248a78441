/*
 * Turns a phonebook or calendar table into a vCard, CSV or iCalendar file, and builds a new table
 * from such a file. RunZkconv parses the arguments and calls ExportTable or ImportFile; what these
 * throw becomes its error line and exit code. An export passes the open table record by record
 * through the text buffer of an OutputFile, whose Commit must come last, because an uncommitted
 * file is discarded. An import parses the whole text into records, fills a table held in a MemEnv,
 * closes it and has Install copy its files to the real Env, so a fault in the input is found
 * before the target is touched.
 */
#include "convert/zkconv.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "base/path.h"
#include "calendar/calendar_table.h"
#include "convert/csv.h"
#include "convert/icalendar.h"
#include "convert/text.h"
#include "convert/vcard.h"
#include "dbase/table.h"
#include "phonelist/address_table.h"

namespace zk::convert {

namespace {

using dbase::Field;
using dbase::Table;

// The match ignores case, so "ADDR.DBF" counts as existing when the directory holds "addr.dbf",
// also on a file system that tells the two apart.
bool Exists(Env* env, const std::string& path) { return FindNoCase(*env, path).has_value(); }

// An output file written under its temporary name, in pieces of a megabyte, and renamed into
// place by Commit; removed when it is destroyed uncommitted.
class OutputFile {
  public:
    OutputFile(Env* env, std::string path)
        : env_(env), path_(std::move(path)), temp_(TempPathOf(path_)) {
        // From here on the output's data goes to temp_; path_ is not touched before Commit, so an
        // older file of that name stays whole while the export runs.
        file_ = env_->Open(temp_, OpenMode::kCreate);
    }
    ~OutputFile() {
        // After a full Commit file_ is null and committed_ is true, and nothing is removed. If
        // Commit fails at the rename, file_ is already null, and committed_ still being false is
        // what gets the temporary file removed.
        if (file_ || !committed_) {
            // The handle is closed before the name is removed, since some systems refuse to remove
            // an open file.
            file_.reset();
            try {
                env_->Remove(temp_);
            } catch (const Error&) {
                // Left as a temporary name beside the output; the next export replaces it.
            }
        }
    }
    // The caller appends to this string directly and calls Spill between records; Spill empties
    // it, so no position in it may be kept across that call.
    std::string* Buffer() { return &buffer_; }
    void Spill(bool force = false) {
        // Tested after a record has been appended, so the buffer can pass 1,048,576 bytes by the
        // length of that record. force writes whatever is there, which Commit needs for the last,
        // shorter piece.
        if (buffer_.size() < (1u << 20) && !force) return;
        file_->WriteAt(offset_, buffer_.data(), buffer_.size());
        offset_ += buffer_.size();
        buffer_.clear();
    }
    // The order matters: the rest of the buffer is written, the data synced and the handle closed
    // before the rename, so that path_ does not come to name a file whose contents are still
    // incomplete. To be called once, after the last append, as file_ is gone afterwards.
    void Commit() {
        Spill(true);
        file_->Sync();
        file_.reset();
        env_->Rename(temp_, path_);
        committed_ = true;
    }

  private:
    Env* env_;
    std::string path_, temp_;
    std::unique_ptr<File> file_;
    std::string buffer_;
    uint64_t offset_ = 0;
    bool committed_ = false;
};

enum class Kind { kPhonebook, kCalendar };

// Returns the kind of the open table from its fields.
Kind KindOf(Table& t) {
    // A table qualifies when it has all the phonebook's fields; further fields do no harm. The
    // phonebook is tried first, so a table holding both sets counts as a phonebook.
    bool phonebook = true;
    for (const dbase::FieldDef& def : AddressFields())
        phonebook &= t.FindField(def.name) != nullptr;
    if (phonebook) return Kind::kPhonebook;
    bool calendar = true;
    for (const dbase::FieldDef& def : CalendarFieldDefs())
        calendar &= t.FindField(def.name) != nullptr;
    if (calendar) return Kind::kCalendar;
    throw Error(t.FileName() +
                ": neither a phonebook nor a calendar (its fields are not those "
                "of either)");
}

const char* FormatName(Format f) {
    return f == Format::kVCard ? "vCard" : f == Format::kCsv ? "CSV" : "iCalendar";
}

// Returns the present moment in UTC in the form of Options::stamp, computed by integer arithmetic
// alone and so independent of the time zone and locale.
std::string Now() {
    using namespace std::chrono;
    auto secs = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    long long days = secs / 86400, rest = secs % 86400;
    // Civil date of a day count since 1970-01-01.
    long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
    // The year is counted from March, which puts the leap day at its end. For day 11016, z is
    // 730484, era 4 and doe 146096; this gives yoe 399, doy 365 and mp 11, hence d 29 and m 2.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they add one: in the example
    // 399 + 4 * 400 + 1 = 2000, which makes the date 20000229.
    long long y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lldT%02lld%02lld%02lldZ", y, m, d, rest / 3600,
                  rest / 60 % 60, rest % 60);
    return text;
}

// Throws when path is there and replace is false; what names the thing in the message. It only
// looks and reserves nothing, which is why Install looks again before it moves the table.
void RefuseExisting(Env* env, const std::string& path, bool replace, const char* what) {
    if (!replace && Exists(env, path)) {
        throw Error(path + ": " + what + " exists (--replace replaces it)");
    }
}

std::string ReadWhole(Env* env, const std::string& path) {
    if (!env->FileExists(path)) throw Error(path + ": no such file");
    auto file = env->Open(path, OpenMode::kRead);
    std::string text(file->Size(), '\0');
    // An empty file is not read at all and yields an empty string. The resize below cuts the text
    // to the bytes really read, should they be fewer than the size reported.
    size_t got = text.empty() ? 0 : file->ReadAt(0, text.data(), text.size());
    text.resize(got);
    return text;
}

// Moves the table built in mem at memPath to tablePath, as the engine's create moves a new
// table into place: the files under temporary names beside the target first, then the old DBF
// removed, the memo and index moved, the DBF last.
void Install(MemEnv& mem, const std::string& memPath, const std::string& tablePath, bool replace,
             Env* env) {
    // An existing table keeps the spelling of its name, and the names of the memo and index are
    // derived from that spelling.
    std::string dbfTarget = FindNoCase(*env, tablePath).value_or(tablePath);
    std::vector<std::pair<std::string, std::string>> moves;  // temporary name, target
    std::string dbfTemp;
    bool oldGone = false;
    // Runs while another exception is under way, so a failing Remove is swallowed: it must neither
    // hide the first error nor keep the other temporary files from being removed.
    auto cleanUp = [&]() {
        for (const auto& [temp, target] : moves) {
            try {
                env->Remove(temp);
            } catch (const Error&) {
            }
        }
    };
    try {
        for (const std::string& name : mem.ListDir(DirectoryOf(memPath))) {
            std::string from = DirectoryOf(memPath) + name;
            std::string ext = ToUpperAscii(name.substr(std::min(name.rfind('.'), name.size())));
            std::string target = ext == ".DBF"
                                     ? dbfTarget
                                     : ReplaceExtension(dbfTarget, name.substr(name.rfind('.')));
            // Takes over the spelling of a memo or index already there, so the rename replaces
            // that file and does not put a second one beside it that differs only in case.
            target = FindNoCase(*env, target).value_or(target);
            std::string temp = TempPathOf(target);
            // Noted before the file is created, so that cleanUp also covers a file whose creation
            // or writing fails halfway.
            moves.emplace_back(temp, target);
            if (ext == ".DBF") dbfTemp = temp;
            const std::vector<uint8_t>& bytes = *mem.Contents(from);
            auto file = env->Open(temp, OpenMode::kCreate);
            for (size_t at = 0; at < bytes.size(); at += 1u << 20) {
                file->WriteAt(at, bytes.data() + at, std::min<size_t>(bytes.size() - at, 1u << 20));
            }
            file->Sync();
        }
        // ImportFile checked this before reading its input; the table may have appeared since.
        if (Exists(env, dbfTarget)) {
            if (!replace) throw Error(dbfTarget + ": the table exists (--replace replaces it)");
            auto old = env->Open(dbfTarget, OpenMode::kReadWrite);
            // A table that another user holds locked is left alone. At this point only temporary
            // files have been written, so the catch below can undo everything.
            if (!old->TryLock()) throw dbase::InUseError(dbfTarget + ": the table is in use");
            old.reset();
            // Removed before the memo and index are renamed: otherwise an interruption between the
            // renames could leave the old DBF beside a new memo or index that does not belong to
            // it.
            env->Remove(dbfTarget);
            oldGone = true;
        }
        // The DBF last: until it is in place there is no table.
        for (int dbfPass = 0; dbfPass < 2; ++dbfPass) {
            for (const auto& [temp, target] : moves) {
                // Pass 0 renames the files that are not the DBF, pass 1 the DBF alone.
                if ((temp == dbfTemp) == (dbfPass == 1)) env->Rename(temp, target);
            }
        }
    } catch (...) {
        // Once the old table is gone, the new one under its temporary names is all there is.
        if (!oldGone) cleanUp();
        throw;
    }
}

// Expects a table that KindOf has found to be a phonebook, so each field looked up by name is
// there. Returns the number of records written; a table without records still gives a file, empty
// for vCard and with the header row alone for CSV.
uint64_t ExportPhonebook(Table& t, const std::string& outPath, Format format,
                         const Options& options, Env* env) {
    std::vector<Field*> fields;
    // Kept in the order of AddressFields, because the loop below stores fields[i] as record[i];
    // the two orders must stay the same.
    for (const dbase::FieldDef& def : AddressFields()) fields.push_back(&t.FieldByName(def.name));
    // Fields a phonebook of another program added: CSV columns and vCard extensions.
    std::vector<Field*> extra;
    for (int i = 0; i < t.FieldCount(); ++i) {
        if (PhoneFieldIndex(t.FieldByIndex(i).Name()) < 0) extra.push_back(&t.FieldByIndex(i));
    }
    OutputFile out(env, outPath);
    if (format == Format::kCsv) {
        // Known fields first, then the extra ones: the same order in which each row is put
        // together below.
        std::vector<std::string> names;
        for (Field* f : fields) names.push_back(f->Name());
        for (Field* f : extra) names.push_back(f->Name());
        AppendCsvRow(names, out.Buffer());
    }
    uint64_t count = 0;
    PhoneRecord record(kPhoneFieldCount);
    std::vector<std::string> row;
    for (t.First(); !t.Eof(); t.Next()) {
        for (int i = 0; i < kPhoneFieldCount; ++i) record[i] = fields[i]->AsString();
        if (format == Format::kCsv) {
            row = record;
            // Null fields are written too, as whatever AsString returns, so every row has as many
            // columns as the header.
            for (Field* f : extra) row.push_back(f->AsString());
            AppendCsvRow(row, out.Buffer());
        } else {
            std::vector<std::pair<std::string, std::string>> more;
            for (Field* f : extra) {
                // A vCard has no columns to keep in line, so a null field is simply left out. A
                // field REGION becomes the property X-ZELKIT-REGION.
                if (!f->IsNull()) more.emplace_back("X-ZELKIT-" + f->Name(), f->AsString());
            }
            AppendVCard(record, options.vcardVersion, out.Buffer(), more);
        }
        ++count;
        out.Spill();
    }
    out.Commit();
    return count;
}

uint64_t ExportCalendar(Table& t, const std::string& outPath, const Options& options, Env* env,
                        uint64_t* emptyDays) {
    Field& day = t.FieldByName(kCalendarDayField);
    Field& small = t.FieldByName(kCalendarSmallNoteField);
    Field& notes = t.FieldByName(kCalendarNotesField);
    // Taken once, so all events of a file carry the same stamp; a stamp given in the options makes
    // the output independent of the clock.
    std::string stamp = options.stamp.empty() ? Now() : options.stamp;
    std::string name = FileNameOf(t.FileName());
    std::map<std::string, int> seen;
    OutputFile out(env, outPath);
    AppendCalendarHead(out.Buffer());
    uint64_t count = 0, empty = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        DayNote note{day.AsString(), small.AsString(), notes.AsString()};
        // Comes before the check of the day key, so a record without a note is passed over even if
        // its key is no valid day.
        if (note.smallNote.empty() && note.notes.empty()) {
            ++empty;  // the window appends a record for every day it shows
            continue;
        }
        int month = 0, dayOfMonth = 0;
        // Called for its verdict only; month and dayOfMonth are not used further. The throw leaves
        // out uncommitted, so no partial file remains under the output's name.
        if (!ParseDayKey(note.day, &month, &dayOfMonth)) {
            throw Error(t.FileName() + ": record " + std::to_string(t.RecNo()) +
                        ": the day key \"" + note.day + "\" is no day of the year");
        }
        // seen counts the records with a note per day key, starting at 1. Two such records for one
        // day get the numbers 1 and 2, which lets EventUid tell them apart.
        AppendEvent(note, EventUid(name, note.day, ++seen[note.day]), stamp, out.Buffer());
        ++count;
        out.Spill();
    }
    if (count == 0) {
        throw Error(t.FileName() +
                    ": no day holds a note (an iCalendar file needs one event at "
                    "least)");
    }
    AppendCalendarTail(out.Buffer());
    out.Commit();
    // Set on success only; ExportTable has put it to 0 beforehand, so the caller reads a defined
    // value after an error too.
    if (emptyDays) *emptyDays = empty;
    return count;
}

}  // namespace

Format FormatOfPath(const std::string& path) {
    // Looks at the file name alone, so a dot in a directory's name is not taken for an extension.
    // The last dot counts: "my.list.vcf" is a vCard file.
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : ToUpperAscii(name.substr(dot));
    if (ext == ".VCF" || ext == ".VCARD") return Format::kVCard;
    if (ext == ".CSV") return Format::kCsv;
    if (ext == ".ICS" || ext == ".ICAL" || ext == ".IFB") return Format::kICalendar;
    throw Error(path + ": the extension names no format (.vcf, .csv or .ics; or --format)");
}

uint64_t ExportTable(const std::string& tablePath, const std::string& outPath, Format format,
                     const Options& options, Env* env, uint64_t* emptyDays) {
    if (emptyDays) *emptyDays = 0;
    // The table may be given without its extension: "PHONE" also finds PHONE.DBF.
    if (!Exists(env, tablePath) && !Exists(env, tablePath + ".DBF")) {
        throw Error(tablePath + ": no such table");
    }
    // The output never takes the place of the table or one of its files.
    std::string table = FindNoCase(*env, tablePath).value_or(tablePath + ".DBF");
    // Not lifted by --replace, as options are not consulted here. With the table PHONE.DBF an
    // output "phone.mdx" is refused; the temporary names are compared as well, because the output
    // is first written under its own.
    for (const char* ext : {".DBF", ".DBT", ".MDX"}) {
        if (EqualsNoCase(ReplaceExtension(table, ext), outPath) ||
            EqualsNoCase(TempPathOf(ReplaceExtension(table, ext)), TempPathOf(outPath))) {
            throw Error(outPath + ": is a file of the table " + tablePath);
        }
    }
    RefuseExisting(env, outPath, options.replace, "the file");
    Table t(env);
    t.Open("", tablePath);
    Kind kind = KindOf(t);
    // Both sides must agree: a calendar goes with iCalendar and nothing else. A phonebook to CSV
    // compares false with false and passes; a calendar to CSV compares true with false and throws.
    if ((kind == Kind::kCalendar) != (format == Format::kICalendar)) {
        throw Error(tablePath + ": a " + (kind == Kind::kCalendar ? "calendar" : "phonebook") +
                    " is not written as " + FormatName(format) +
                    (kind == Kind::kCalendar ? " (a calendar goes to .ics)"
                                             : " (a phonebook goes to .vcf or .csv)"));
    }
    uint64_t count = kind == Kind::kCalendar ? ExportCalendar(t, outPath, options, env, emptyDays)
                                             : ExportPhonebook(t, outPath, format, options, env);
    t.Close();
    return count;
}

Tally ImportFile(const std::string& inPath, const std::string& given, Format format,
                 const Options& options, Env* env) {
    // A name without an extension gets ".DBF", as the save dialogs give it.
    std::string tablePath = given;
    // Any dot in the file name counts as an extension: "ADDR" becomes "ADDR.DBF", while "old.book"
    // stays as it is.
    if (FileNameOf(given).find('.') == std::string::npos) tablePath += ".DBF";
    // The empty entry stands for the table itself. A memo or index left over without its table
    // also stops the import, since Install would overwrite it.
    for (const char* ext : {"", ".DBT", ".MDX"}) {
        std::string path = *ext ? ReplaceExtension(tablePath, ext) : tablePath;
        RefuseExisting(env, path, options.replace, *ext ? "a file of the table" : "the table");
    }
    std::string text = ReadWhole(env, inPath);
    Tally tally;
    MemEnv mem;
    // The table in memory bears the target's file name, and its directory is the one Install lists
    // to find the files to copy.
    std::string memPath = "/zkconv/" + FileNameOf(tablePath);
    // Declared after mem and therefore destroyed before it, also when an exception leaves the
    // function; the table must not outlive the Env it works on.
    Table t(&mem);
    if (format == Format::kICalendar) {
        std::vector<DayNote> days = ReadICalendar(text, inPath, &tally);
        text.clear();
        CreateBlankCalendar(memPath, &mem);
        t.Open("", memPath);
        Field& day = t.FieldByName(kCalendarDayField);
        Field& small = t.FieldByName(kCalendarSmallNoteField);
        Field& notes = t.FieldByName(kCalendarNotesField);
        for (const DayNote& d : days) {
            t.Append();
            day.SetAsString(d.day);
            small.SetAsString(d.smallNote);
            if (!d.notes.empty()) notes.SetAsString(d.notes);
            t.Post();
        }
    } else {
        std::vector<PhoneRecord> records = format == Format::kVCard
                                               ? ReadVCards(text, inPath, &tally)
                                               : ReadPhoneCsv(text, inPath, &tally);
        text.clear();
        CreateBlankPhonebook(memPath, &mem);
        t.Open("", memPath);
        std::vector<Field*> fields;
        for (const dbase::FieldDef& def : AddressFields())
            fields.push_back(&t.FieldByName(def.name));
        for (const PhoneRecord& r : records) {
            t.Append();
            for (int i = 0; i < kPhoneFieldCount; ++i) {
                // An empty value is not set, so the field stays as Append made it. r is indexed in
                // the order of AddressFields, as in ExportPhonebook.
                if (!r[i].empty()) fields[i]->SetAsString(r[i]);
            }
            t.Post();
        }
    }
    // Must come before Install: closing writes the index, and Install copies the files as they
    // stand in mem at that moment.
    t.Close();
    Install(mem, memPath, tablePath, options.replace, env);
    return tally;
}

int RunZkconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Env* env) {
    // Prints the reason, if there is one, and the usage text on err, and returns 2 so that callers
    // can write "return usage(...)". The help option calls it too but returns 0 instead.
    auto usage = [&](const std::string& why) {
        if (!why.empty()) err << "zkconv: " << why << "\n";
        err << "usage:\n"
               "  zkconv export PHONEBOOK.DBF OUT.vcf [--vcard 4]\n"
               "  zkconv export PHONEBOOK.DBF OUT.csv\n"
               "  zkconv export CALENDAR.DBF OUT.ics\n"
               "  zkconv import IN.vcf|IN.csv|IN.ics NEW.DBF\n"
               "options: --replace (replace an existing file or table), --format vcf|csv|ics\n";
        return 2;
    };
    Options options;
    std::vector<std::string> words;
    std::string format;
    bool vcardGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--replace") {
            options.replace = true;
        } else if (a == "--vcard" || a == "--format") {
            if (i + 1 == args.size()) return usage(a + " needs a value");
            // Steps over the value so the loop does not take it for a word. Options may therefore
            // stand before, between or after the words.
            const std::string& v = args[++i];
            if (a == "--format") {
                format = v;
            } else if (v == "3" || v == "3.0" || v == "4" || v == "4.0") {
                // The first character decides: "4.0" gives '4' - '0' = 4.
                options.vcardVersion = v[0] - '0';
                vcardGiven = true;
            } else {
                return usage("--vcard takes 3 or 4");
            }
        } else if (a == "-h" || a == "--help") {
            usage("");
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            // Only a double dash marks an unknown option; an argument such as "-x" is taken as a
            // word, for instance a file name.
            return usage("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != 3 || (words[0] != "export" && words[0] != "import")) return usage("");
    bool exporting = words[0] == "export";
    // The order of the words is always source, then target, so the table is the second word of an
    // export and the third of an import.
    const std::string& file = exporting ? words[2] : words[1];
    const std::string& table = exporting ? words[1] : words[2];
    try {
        Format f;
        if (format.empty()) {
            // An extension that names no format throws and ends with code 1, whereas an unknown
            // value of --format returns 2 as a usage error.
            f = FormatOfPath(file);
        } else if (format == "vcf" || format == "vcard") {
            f = Format::kVCard;
        } else if (format == "csv") {
            f = Format::kCsv;
        } else if (format == "ics" || format == "ical") {
            f = Format::kICalendar;
        } else {
            return usage("--format takes vcf, csv or ics");
        }
        // Needs the flag, because the version alone cannot show whether --vcard was given: 3 is
        // also the default.
        if (vcardGiven && (!exporting || f != Format::kVCard)) {
            return usage("--vcard is for an export to vCard");
        }
        if (exporting) {
            uint64_t empty = 0;
            uint64_t count = ExportTable(table, file, f, options, env, &empty);
            out << "zkconv: " << count << " records written to " << file;
            if (empty > 0) out << " (" << empty << " days without a note left out)";
            out << "\n";
        } else {
            Tally tally = ImportFile(file, table, f, options, env);
            out << "zkconv: " << tally.records << " records written to " << table << ", "
                << tally.movedToMemo << " values moved to the memo, " << tally.replaced
                << " characters replaced by \"?\"";
            // Adds one part for each kind of skipped item, such as ", 2 KIND skipped" for a count
            // of 2; with nothing skipped the line ends after the replaced characters.
            for (const auto& [kind, n] : tally.skipped)
                out << ", " << n << " " << kind << " skipped";
            out << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        err << "zkconv: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace zk::convert
