// zkconv: phonebooks and calendars to and from the files address books and calendar programs
// read. The command line:
//
//   zkconv export PHONEBOOK.DBF OUT.vcf [--vcard 4]   vCard 3.0 (4.0 with --vcard 4)
//   zkconv export PHONEBOOK.DBF OUT.csv               CSV, a header row of the field names
//   zkconv export CALENDAR.DBF OUT.ics                iCalendar, one yearly event per day
//   zkconv import IN.vcf|IN.csv NEW.DBF               a new phonebook
//   zkconv import IN.ics NEW.DBF                      a new calendar
//   --replace    replaces an existing output file or table (else it is an error)
//   --format vcf|csv|ics   the file's format when its extension does not tell
//
// The kind of a table (phonebook or calendar) is read from its fields. An export reads the
// live records in record order. An import reads and checks the whole file before it writes
// anything; the new table is built whole and then moved into place as the engine's create
// moves a table (the old table whole, no table, or the new one, at any moment). An output file
// is written under a temporary name and renamed into place. Nothing is left behind on an error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/env.h"
#include "convert/records.h"

namespace zk::convert {

enum class Format { kVCard, kCsv, kICalendar };

struct Options {
    int vcardVersion = 3;
    bool replace = false;
    // The moment written into DTSTAMP ("YYYYMMDDTHHMMSSZ"); empty: now.
    std::string stamp;
};

// Returns the format an extension names (".vcf", ".vcard", ".csv", ".ics", ".ical", any case),
// else throws zk::Error.
Format FormatOfPath(const std::string& path);

// Writes the table at tablePath into outPath in format; returns the records written (a
// calendar's days without a note are left out and counted in *emptyDays). Throws zk::Error
// (dbase errors for the table, IoError for the file, Error for a table of the wrong kind).
uint64_t ExportTable(const std::string& tablePath, const std::string& outPath, Format format,
                     const Options& options, Env* env, uint64_t* emptyDays = nullptr);

// Reads inPath in format and writes its records into a new table at tablePath (a phonebook
// for vCard and CSV, a calendar for iCalendar; a name without extension gets ".DBF"). Throws
// InputError for a fault of the file, zk::Error when the table exists and options.replace is false,
// dbase errors.
Tally ImportFile(const std::string& inPath, const std::string& tablePath, Format format,
                 const Options& options, Env* env);

// The command: args without the program's name. Prints the summary on out and errors on err
// ("zkconv: ..."); returns 0, 1 for an error of a file or table, 2 for a usage error.
int RunZkconv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              Env* env = Env::Default());

}  // namespace zk::convert
