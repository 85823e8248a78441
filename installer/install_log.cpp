/*
 * Converts the installation log between its text and InstallLog, and works out from it what an
 * uninstall may remove and say. The functions work on values alone; RecordInstallation and
 * Uninstall do the reading, writing and deleting around them. An install merges its log with the
 * one ParseLog finds in the target before FormatLog writes it. An uninstall parses that text, asks
 * DecideFile and RemovesWinIniEntry about each entry, and writes RemainderOf's result back when
 * files could not be removed. FormatLog and ParseLog have to agree on the keys and the order of
 * fields.
 */
#include "installer/install_log.h"

#include <algorithm>
#include <cstdio>

namespace zk::install {

// The state carries over between calls, so the result does not depend on how the content is cut
// into pieces; the installer hashes whole files this way without loading them at once.
void ContentHash::Add(std::string_view bytes) {
    for (char c : bytes) {
        // Without the cast, a byte from 0x80 up could be sign-extended and change the upper bits
        // of the state as well. The multiplication wraps modulo 2^64 by design of the hash.
        h_ ^= static_cast<unsigned char>(c);
        h_ *= 0x100000001b3ull;
    }
}

std::uint64_t HashOf(std::string_view bytes) {
    ContentHash h;
    h.Add(bytes);
    return h.Value();
}

namespace {

std::string Hex16(std::uint64_t v) {
    // Sixteen digits and the terminating zero; 64 bits never need more.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Accepts digits only, with no sign, space or prefix, and leaves `v` untouched on failure.
bool ParseUnsigned(std::string_view t, int base, std::uint64_t& v) {
    // Sixteen hex digits fill 64 bits exactly, so the length alone rules out overflow for base 16.
    // Twenty decimal digits can still exceed the range and need the check in the loop.
    if (t.empty() || t.size() > (base == 16 ? 16u : 20u)) return false;
    std::uint64_t n = 0;
    for (char c : t) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        std::uint64_t next = n * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // A wrapped product no longer divides back to `n`. For 18446744073709551616 the last step
        // wraps to 0, and 0 / 10 differs from 1844674407370955161.
        if (base == 10 && next / 10 != n) return false;
        n = next;
    }
    v = n;
    return true;
}

}  // namespace

std::string FormatLog(const InstallLog& log) {
    std::string s = std::string(kLogHeader) + "\r\n";
    auto line = [&](const char* key, const std::string& value) {
        s += std::string(key) + "=" + value + "\r\n";
    };
    line("Title", log.title);
    line("Key", log.key);
    line("Target", log.target);
    // The path goes last because it may hold commas, and ParseLog splits at the first two only.
    for (const LoggedFile& f : log.files)
        line("File", std::to_string(f.size) + "," + Hex16(f.hash) + "," + f.path);
    for (const std::string& d : log.dirs) line("Dir", d);
    if (!log.group.empty()) line("Group", log.group);
    for (const std::string& i : log.items) line("Item", i);
    for (const ProfileEntry& e : log.winIni)
        line("WinIni", e.section + "," + e.key + "," + e.value);
    return s;
}

// Tolerant after the header: a damaged File or WinIni line is dropped and the rest still counts.
// When Title, Key, Target or Group is repeated, the last one wins.
std::optional<InstallLog> ParseLog(std::string_view text) {
    InstallLog log;
    bool first = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Lines ending in a bare LF are accepted too, since the CR is removed only where there is
        // one.
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (first) {
            if (l != kLogHeader) return std::nullopt;
            first = false;
            continue;
        }
        // Cut at the first "=", so a value may contain more of them.
        std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = l.substr(0, eq);
        std::string value(l.substr(eq + 1));
        if (key == "Title") {
            log.title = value;
        } else if (key == "Key") {
            log.key = value;
        } else if (key == "Target") {
            log.target = value;
        } else if (key == "File") {
            // For "5,00ff,C:\A,B" the commas found are at 1 and 6, giving size 5, hash 255 and
            // path "C:\A,B".
            std::size_t c1 = value.find(','),
                        c2 = c1 == std::string::npos ? std::string::npos : value.find(',', c1 + 1);
            LoggedFile f;
            // The test of `c2` has to come first: it also covers a missing first comma, and the
            // substr calls rely on both positions being real.
            if (c2 == std::string::npos ||
                !ParseUnsigned(std::string_view(value).substr(0, c1), 10, f.size) ||
                !ParseUnsigned(std::string_view(value).substr(c1 + 1, c2 - c1 - 1), 16, f.hash) ||
                c2 + 1 == value.size())
                continue;
            f.path = value.substr(c2 + 1);
            log.files.push_back(std::move(f));
        } else if (key == "Dir") {
            if (!value.empty()) log.dirs.push_back(value);
        } else if (key == "Group") {
            log.group = value;
        } else if (key == "Item") {
            log.items.push_back(value);
        } else if (key == "WinIni") {
            std::size_t c1 = value.find(','),
                        c2 = c1 == std::string::npos ? std::string::npos : value.find(',', c1 + 1);
            if (c2 == std::string::npos) continue;
            log.winIni.push_back(
                {value.substr(0, c1), value.substr(c1 + 1, c2 - c1 - 1), value.substr(c2 + 1)});
        }
    }
    // Still set only when the text was empty, as any other first line has either passed or
    // returned already.
    if (first) return std::nullopt;
    return log;
}

namespace {

// Folds only the letters a to z, whatever the locale; other bytes must be equal.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y))
            return false;
    }
    return true;
}

}  // namespace

InstallLog MergeLogs(const InstallLog& older, const InstallLog& newer) {
    InstallLog m = newer;
    // Paths of Windows' file system are compared ignoring case.
    std::vector<LoggedFile> files;
    // An older entry gives way when the path was installed again, since its hash describes content
    // that has been replaced. Older A.EXE and T.DBF merged with a newer a.exe give T.DBF, then
    // a.exe.
    for (const LoggedFile& f : older.files) {
        bool again = false;
        for (const LoggedFile& n : newer.files) again = again || SameNoCase(n.path, f.path);
        if (!again) files.push_back(f);
    }
    files.insert(files.end(), newer.files.begin(), newer.files.end());
    m.files = std::move(files);
    std::vector<std::string> dirs = older.dirs;
    // Compared with the growing list, so a folder named twice in the newer log is added once.
    // Older folders stay in front because Uninstall removes from the back, where the last created
    // are.
    for (const std::string& d : newer.dirs) {
        bool known = false;
        for (const std::string& o : dirs) known = known || SameNoCase(o, d);
        if (!known) dirs.push_back(d);
    }
    m.dirs = std::move(dirs);
    std::vector<ProfileEntry> entries;
    for (const ProfileEntry& o : older.winIni) {
        bool again = false;
        // Section and key together identify an entry; the value is left out, as the newer one has
        // overwritten the older.
        for (const ProfileEntry& n : newer.winIni)
            again = again || (SameNoCase(n.section, o.section) && SameNoCase(n.key, o.key));
        if (!again) entries.push_back(o);
    }
    entries.insert(entries.end(), newer.winIni.begin(), newer.winIni.end());
    m.winIni = std::move(entries);
    return m;
}

// Both size and hash must match for a removal; a difference in either one keeps the file.
FileFate DecideFile(const LoggedFile& logged, const std::optional<FileNow>& now) {
    if (!now) return FileFate::Gone;
    return now->size == logged.size && now->hash == logged.hash ? FileFate::Remove : FileFate::Keep;
}

// The comparison is exact, including case, so an entry changed in any way is left alone.
bool RemovesWinIniEntry(const ProfileEntry& logged, const std::string& valueNow) {
    return valueNow == logged.value;
}

std::string UninstallQuestion(const InstallLog& log) {
    return "Remove " + log.title + " from " + log.target +
           "?\r\rFiles you changed since the installation are kept.";
}

// Paths in `left` are matched exactly, which works because Uninstall copies them from this same
// log. The folders stay listed so that the next run can remove those that have become empty.
InstallLog RemainderOf(const InstallLog& log, const std::vector<std::string>& left) {
    InstallLog rest = log;
    rest.files.clear();
    for (const LoggedFile& f : log.files)
        if (std::find(left.begin(), left.end(), f.path) != left.end()) rest.files.push_back(f);
    // An empty group name makes the next uninstall skip the Program Manager step.
    rest.group.clear();
    rest.items.clear();
    rest.winIni.clear();
    return rest;
}

// Only `notRemoved` changes the opening sentence: with nothing but changed files left, the program
// still counts as removed and those files are listed below.
std::string UninstallDoneMessage(const InstallLog& log, const std::vector<std::string>& kept,
                                 const std::vector<std::string>& notRemoved, bool groupKept) {
    std::string s = log.title + (notRemoved.empty() ? " has been removed."
                                                    : " has not been removed completely.");
    if (!kept.empty()) {
        s += "\r\rThese files were changed since the installation and are kept:";
        for (const std::string& k : kept) s += "\r" + k;
    }
    if (!notRemoved.empty()) {
        s += "\r\rThese files could not be removed (a program may be using them):";
        for (const std::string& k : notRemoved) s += "\r" + k;
        s += "\r\rEnd that program and uninstall again to remove them.";
    }
    if (groupKept)
        s += "\r\rThe program group \"" + log.group + "\" is kept: it holds items you added.";
    return s;
}

}  // namespace zk::install
