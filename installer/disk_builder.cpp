/*
 * Turns the files to ship and a template into what the install disks hold: stored bytes, names on
 * the disks, flags, the split over disks and the control file's text. The code does no file work
 * itself and keeps no state between calls. ParseTemplate must come first, since its rules feed
 * FlagsOf and its remaining lines feed ControlFileText. The DiskLine values in between carry each
 * file's name, flags and stored size through SplitOverDisks, whose order of disks ControlFileText
 * turns into the section numbers.
 */
#include "installer/disk_builder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "installer/lz_format.h"

namespace zk::install {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes from 0x80 up would be where char is signed.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool Taken(const std::string& name, const std::vector<std::string>& taken) {
    for (const std::string& t : taken)
        if (SameNoCase(t, name)) return true;
    return false;
}

}  // namespace

// The packed bytes are expanded again and compared before anything is decided, so a compression
// that loses data yields nullopt even for a file that would have been stored as it is. The size
// test is strict: at equal size the original is kept, unless it starts like a compressed file
// itself.
std::optional<Stored> StoreFile(std::string_view original, char lastLetter) {
    std::string packed = LzCompress(original, lastLetter);
    std::optional<std::string> back = LzExpand(packed);
    if (!back || *back != original) return std::nullopt;
    bool looksCompressed = LzDeclaredSize(original).has_value();
    if (packed.size() < original.size() || looksCompressed) return Stored{std::move(packed), true};
    return Stored{std::string(original), false};
}

std::optional<std::string> DiskName(const std::string& path,
                                    const std::vector<std::string>& taken) {
    // The dot is looked for only after the last backslash, so in "V1.0\README" the folder's dot is
    // not taken for the start of an extension.
    std::size_t slash = path.rfind('\\');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : base.substr(dot + 1);
    std::vector<std::string> names;
    if (ext.empty()) {
        names.push_back(stem + "._");
    } else {
        // At most two letters stay before the "_", which keeps the extension within three: "HTML"
        // gives "HT_", "PS" gives "P_" and "C" gives just "_".
        names.push_back(stem + "." + ext.substr(0, std::min<std::size_t>(ext.size() - 1, 2)) + "_");
        // The second choice uses the third letter, so it needs an extension of at least three;
        // shorter ones have a single candidate.
        if (ext.size() >= 3)
            names.push_back(stem + "." + ext.substr(0, 1) + ext.substr(2, 1) + "_");
    }
    for (const std::string& n : names)
        if (!Taken(n, taken)) return n;
    return std::nullopt;
}

bool MatchesPattern(std::string_view p, std::string_view s) {
    // Iterative glob with one point of return for the last "*".
    std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    while (j < s.size()) {
        // A "*" in the pattern is kept out of the literal comparison, so it acts as a wildcard
        // even when the text has a "*" at that place.
        if (i < p.size() && (p[i] == '?' || (p[i] != '*' && Upper(p[i]) == Upper(s[j])))) {
            ++i;
            ++j;
        } else if (i < p.size() && p[i] == '*') {
            // The star first stands for an empty run; `mark` remembers where the text after that
            // run begins.
            star = i++;
            mark = j;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "*B" against "ABAB", the B at index 1 matches too early, the pattern runs out
            // at index 2, and the retries end with the star covering "ABA".
            i = star + 1;
            j = ++mark;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == '*') ++i;
    return i == p.size();
}

// The order of the rules decides, so a narrow pattern has to stand before a wider one that also
// covers its files.
std::string FlagsOf(const std::string& path, const std::vector<FlagRule>& rules) {
    for (const FlagRule& r : rules)
        if (MatchesPattern(r.pattern, path)) return r.flags;
    return "";
}

Template ParseTemplate(std::string_view text) {
    Template t;
    bool inFiles = false, sawFiles = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("[Disk") != std::string::npos)
            throw std::runtime_error(
                "the template holds a [Disk] section; the builder writes them");
        // Each line with a bracket sets the state anew. The header that ends [Files] is not
        // skipped: it falls through and is kept in t.lines.
        if (line.find('[') != std::string::npos) {
            inFiles = line.find("[Files]") != std::string::npos;
            if (inFiles) {
                // Only the first [Files] fixes the place; a later one still adds its rules. The
                // index counts kept lines, so it stays valid although the section's own lines are
                // dropped.
                if (!sawFiles) t.filesAt = t.lines.size();
                sawFiles = true;
                continue;
            }
        }
        if (inFiles) {
            std::size_t comma = line.find(',');
            // The cut is at the first comma, so the flags may hold more commas while the pattern
            // can hold none. Lines without a comma give no rule.
            if (comma != std::string::npos)
                t.rules.push_back({line.substr(0, comma), line.substr(comma + 1)});
            continue;
        }
        t.lines.push_back(line);
    }
    if (!sawFiles) t.filesAt = t.lines.size();
    return t;
}

// Files keep their order and no earlier disk is filled up later. With 100-byte disks, a reserve of
// 30 and files of 50, 40 and 20, the first disk takes the 50 (80 used), and 40 and 20 go to the
// second. The first disk may stay without files when the reserve leaves too little room.
std::vector<std::vector<DiskLine>> SplitOverDisks(const std::vector<DiskLine>& lines,
                                                  std::uint64_t diskSize,
                                                  std::uint64_t firstDiskReserve) {
    std::vector<std::vector<DiskLine>> disks(1);
    std::uint64_t used = firstDiskReserve;
    if (diskSize && used > diskSize)
        throw std::runtime_error("the installer and its control file do not fit on a disk of " +
                                 std::to_string(diskSize) + " bytes");
    for (const DiskLine& l : lines) {
        // Checked before a new disk is started, so that an empty disk is sure to hold the file.
        if (diskSize && l.stored > diskSize)
            throw std::runtime_error(l.target + " (" + std::to_string(l.stored) +
                                     " bytes) fits on no disk of " + std::to_string(diskSize) +
                                     " bytes");
        if (diskSize && used + l.stored > diskSize) {
            disks.emplace_back();
            used = 0;
        }
        disks.back().push_back(l);
        used += l.stored;
    }
    return disks;
}

std::string ControlFileText(const Template& t, const std::vector<std::vector<DiskLine>>& disks,
                            std::uint64_t totalSize) {
    std::string sections;
    for (std::size_t d = 0; d < disks.size(); ++d) {
        sections += "[Disk" + std::to_string(d + 1) + "]\r\n";
        for (const DiskLine& l : disks[d]) {
            sections += l.diskName + "," + l.target;
            if (!l.flags.empty()) sections += "," + l.flags;
            sections += "\r\n";
        }
    }
    std::string out;
    // Runs one step past the last line, because filesAt equals the number of lines when the
    // sections belong at the end.
    for (std::size_t i = 0; i <= t.lines.size(); ++i) {
        if (i == t.filesAt) out += sections;
        if (i == t.lines.size()) break;
        std::string line = t.lines[i];
        // Searching again from the start handles several placeholders in a line. It ends because
        // the digits put in bring no new "%"; 11 is the placeholder's length.
        for (std::size_t at; (at = line.find("%TOTALSIZE%")) != std::string::npos;)
            line.replace(at, 11, std::to_string(totalSize));
        out += line + "\r\n";
    }
    return out;
}

}  // namespace zk::install
