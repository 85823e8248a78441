// zdb: a developer tool over the dBase table engine.
//   zdb dump FILE [--index TAG]           records with their memo text
//   zdb check FILE                        strict check of DBF, DBT and MDX; exit 1 on a fault
//   zdb find FILE TAG KEY                 the records whose key equals KEY
//   zdb nearest FILE TAG TEXT             the record FindNearest moves to
//   zdb create FILE NAME:C:WIDTH|NAME:M ... [--index TAG:FIELD ...]
//   zdb append FILE FIELD=VALUE ...
//   zdb load FILE < LINES                 appends one record per line of TAB-separated
//                                         FIELD=VALUE pairs (a leading record number is skipped)
// Records print as one line each: the record number, then TAB NAME=VALUE per field. Values are
// escaped: \\ \t \n \r and \xHH for other control bytes; append takes values in the same form.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/check.h"
#include "dbase/table.h"

using namespace zk;
using namespace zk::dbase;

namespace {

// Returns 2 so that a command can end with "return Usage()". Exit code 1 stays free for a negative
// answer: a fault found by check, or no record for find or nearest.
int Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  zdb dump FILE [--index TAG]\n"
                 "  zdb check FILE\n"
                 "  zdb find FILE TAG KEY\n"
                 "  zdb nearest FILE TAG TEXT\n"
                 "  zdb create FILE NAME:C:WIDTH|NAME:M ... [--index TAG:FIELD ...]\n"
                 "  zdb append FILE FIELD=VALUE ...\n"
                 "  zdb load FILE < LINES\n");
    return 2;
}

// Works byte by byte. The loop variable is unsigned so that bytes from 0x80 up pass through
// unchanged; as negative values they would count as control bytes. Byte 0x1A comes out as the four
// characters \x1A.
std::string Escape(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the end has nothing to escape and stays as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'r')
            out += '\r';
        else if (c == 'x' && i + 2 < s.size()) {
            // Both digits must be present: in \x41 the two after the x give the byte 0x41, while
            // \x4 at the end of the text falls through to the last branch and yields a plain x
            // followed by 4. That branch also turns a doubled backslash into one.
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// Prints the record's line as it goes: a memo is read, escaped and written piece by piece.
void PrintRecord(Table& t) {
    std::cout << t.RecNo();
    for (int i = 0; i < t.FieldCount(); ++i) {
        Field& f = t.FieldByIndex(i);
        std::cout << "\t" << f.Name() << "=";
        // Escape keeps no state between bytes, so a piece may end anywhere without changing the
        // printed text.
        f.ReadPieces([](std::string_view piece) { std::cout << Escape(piece); });
    }
    std::cout << "\n";
}

int Dump(const std::vector<std::string>& args) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--index")) return Usage();
    Table t;
    t.Open("", args[0], args.size() == 3 ? args[2] : "");
    for (t.First(); !t.Eof(); t.Next()) PrintRecord(t);
    t.Close();
    return 0;
}

// Prints the faults and notes before the summary line, and lets r.ok() alone decide between exit
// code 0 and 1.
int Check(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    CheckReport r = CheckTable(args[0]);
    for (const std::string& fault : r.faults) std::cout << "FAULT: " << fault << "\n";
    for (const std::string& note : r.notes) std::cout << "NOTE: " << note << "\n";
    if (!r.ok()) {
        std::cout << args[0] << ": " << r.faults.size() << " fault(s)\n";
        return 1;
    }
    std::cout << args[0] << ": OK, " << r.records << " records (" << r.deleted << " deleted), "
              << r.memos << " memos";
    for (const auto& [name, keys] : r.tags) std::cout << ", tag " << name << " " << keys << " keys";
    std::cout << "\n";
    return 0;
}

int Nearest(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    Table t;
    t.Open("", args[0], args[1]);
    t.FindNearest(args[2]);
    // An empty table has no record to move to, so nothing is printed and the exit code is 1.
    if (t.IsEmpty()) return 1;
    PrintRecord(t);
    return 0;
}

int Find(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    Table t;
    t.Open("", args[0], args[1]);
    if (!t.FindKey(args[2])) {
        std::fprintf(stderr, "zdb: no record with key \"%s\"\n", args[2].c_str());
        return 1;
    }
    // The records with this key follow each other in index order.
    Field& keyField = t.FieldByName(t.IndexField());
    // Cuts the key to the field's width and then drops trailing blanks, the form the loop below
    // compares with. With a width of 4, "AB  X" becomes "AB  " and then "AB".
    std::string key = args[2].substr(0, keyField.Size());
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // Eof is tested first, because past the last record there is no field value to compare.
    while (!t.Eof() && keyField.AsString() == key) {
        PrintRecord(t);
        t.Next();
    }
    return 0;
}

// Collects all fields and indexes before the single CreateTable call, so a malformed argument ends
// in the usage text with no table created. Field and --index arguments may come in any order.
int Create(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--index") {
            if (++i == args.size()) return Usage();
            size_t colon = args[i].find(':');
            if (colon == std::string::npos) return Usage();
            indexes.push_back({args[i].substr(0, colon), args[i].substr(colon + 1)});
            continue;
        }
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            size_t colon = args[i].find(':', start);
            // At the last part colon is npos, and the huge count makes substr take the rest.
            // NAME:C:20 splits into NAME, C and 20.
            parts.push_back(args[i].substr(start, colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        if (parts.size() < 2 || parts[1].size() != 1) return Usage();
        FieldDef def;
        def.name = parts[0];
        // The type letter may be lower case. The cast to unsigned char is needed because toupper
        // is undefined for negative values.
        def.type = static_cast<FieldType>(std::toupper(static_cast<unsigned char>(parts[1][0])));
        if (parts.size() > 2) def.width = std::atoi(parts[2].c_str());
        if (parts.size() > 3) def.decimals = std::atoi(parts[3].c_str());
        fields.push_back(def);
    }
    CreateTable(args[0], fields, indexes);
    return 0;
}

// With no FIELD=VALUE arguments this still appends and posts a record, with no field set.
int Append(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    Table t;
    t.Open("", args[0]);
    t.Append();
    for (size_t i = 1; i < args.size(); ++i) {
        size_t eq = args[i].find('=');
        if (eq == std::string::npos) return Usage();
        // Splits at the first equals sign, so NOTE=a=b sets NOTE to a=b. Only the value is
        // unescaped, not the name.
        t.FieldByName(args[i].substr(0, eq)).SetAsString(Unescape(args[i].substr(eq + 1)));
    }
    t.Post();
    std::cout << t.RecNo() << "\n";
    t.Close();
    return 0;
}

int Load(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    Table t;
    t.Open("", args[0]);
    std::string line;
    uint32_t count = 0;
    while (std::getline(std::cin, line)) {
        // Input with CR LF line ends would otherwise leave a CR in the last value. A CR that
        // belongs to a value arrives escaped and is not touched here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        t.Append();
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            // Splits on raw tabs before unescaping, so a tab inside a value, written as \t, does
            // not end its pair.
            std::string pair = line.substr(start, tab - start);
            size_t eq = pair.find('=');
            // A piece without an equals sign is skipped, which lets the output of dump be loaded:
            // in a line starting with 7, TAB, NAME=Ann, the 7 is ignored and the record gets a
            // number of its own.
            if (eq != std::string::npos) {
                t.FieldByName(pair.substr(0, eq)).SetAsString(Unescape(pair.substr(eq + 1)));
            }
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        t.Post();
        ++count;
    }
    t.Close();
    std::cout << count << " records\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    // Drops the program and command names, so args[0] is the file in each command. The argc test
    // above ensures it exists.
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (cmd == "dump") return Dump(args);
        if (cmd == "check") return Check(args);
        if (cmd == "find") return Find(args);
        if (cmd == "nearest") return Nearest(args);
        if (cmd == "create") return Create(args);
        if (cmd == "append") return Append(args);
        if (cmd == "load") return Load(args);
        return Usage();
    } catch (const std::exception& e) {
        // Exceptions from the commands end here as one line on stderr with exit code 2, the same
        // as for wrong usage.
        std::fprintf(stderr, "zdb: %s\n", e.what());
        return 2;
    }
}
