#include "installer/control_file.h"

#include <array>
#include <cctype>
#include <limits>

namespace zk::install {

namespace {

// The lines of the file, each cut to kMaxLine characters.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    // REQUIRES: !AtEnd().
    std::string Next() {
        std::size_t end = text_.find('\n', pos_);
        std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        std::string_view line = text_.substr(pos_, stop - pos_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Text that ends in a line feed puts pos_ at its size, so no extra empty line follows.
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        // The carriage return is already gone and does not count towards the limit. pos_ is past
        // the whole line, so the cut-off rest is dropped and not read as another line.
        if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
        return std::string(line);
    }

  private:
    // Only a view: the caller's text must outlive the reader.
    std::string_view text_;
    std::size_t pos_ = 0;
};

enum class Section { None, Path, Group, Icons, Requirements, Disk, WinProfile, Commands, Title };

// The first match wins, so a line holding both "[Title]" and "[Path]" starts the path section. The
// two markers without a closing bracket also match numbered forms such as "[Disk1]" and "[Disk2]".
constexpr std::array<std::pair<const char*, Section>, 8> kMarkers = {{
    {"[Path]", Section::Path},
    {"[Group]", Section::Group},
    {"[Icons]", Section::Icons},
    {"[Requirements", Section::Requirements},
    {"[Disk", Section::Disk},
    {"[WinProfile]", Section::WinProfile},
    {"[Commands]", Section::Commands},
    {"[Title]", Section::Title},
}};

Section SectionOf(const std::string& line) {
    for (const auto& [marker, section] : kMarkers)
        if (line.find(marker) != std::string::npos) return section;
    return Section::None;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string WithBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

class Parser {
  public:
    Parser(std::string_view text, const SystemDirs& dirs) : lines_(text), dirs_(dirs) {}

    // Each case must advance by at least one line, or the loop would test the same line for ever.
    // A repeated single-value section overwrites the earlier value, while repeated list sections
    // add to their lists.
    void Run(ControlData& data) {
        if (lines_.AtEnd()) return;
        have_ = true;
        line_ = lines_.Next();
        while (have_) {
            switch (SectionOf(line_)) {
                case Section::None:
                    Advance();
                    break;
                case Section::Title:
                    data.Title = ReadValue();
                    break;
                case Section::Path:
                    data.TargetDir = ReadValue();
                    break;
                case Section::Group:
                    data.GroupName = ReadValue();
                    break;
                case Section::Icons:
                    ReadIcons(data);
                    break;
                case Section::Requirements:
                    ReadRequirements(data);
                    break;
                case Section::Disk:
                    ReadDisk(data);
                    break;
                case Section::WinProfile:
                    ReadProfile(data);
                    break;
                case Section::Commands:
                    ReadCommands(data);
                    break;
            }
        }
    }

  private:
    // Makes the next line current; at the end of the file there is none.
    void Advance() {
        if (lines_.AtEnd()) {
            have_ = false;
            return;
        }
        line_ = lines_.Next();
    }

    // The one line after a single-value marker. It stays current, so a value that holds a
    // marker starts that section too. A marker on the last line gives none.
    std::string ReadValue() {
        // With the lines "[Title]", "[Path]", "C:\APP", the title becomes "[Path]"; that line is
        // still current, so it then sets the target directory to "C:\APP". An ordinary value holds
        // no marker and is skipped by the main loop.
        Advance();
        return have_ ? line_ : std::string();
    }

    // Calls `take` for each following line until `ends` is true for one (which stays current)
    // or the file ends. `take` sees the lines that do not end the section.
    template <class Ends, class Take>
    void ReadList(Ends ends, Take take) {
        for (;;) {
            Advance();
            if (!have_ || ends(line_)) return;
            take(line_);
        }
    }

    // A line without a comma ends the list, a blank one included. "APP.EXE,Editor,APP.ICO,1" gives
    // the program "APP.EXE", the caption "Editor" and the icon file "APP.ICO,1"; "APP.EXE,Editor"
    // gives the program alone.
    void ReadIcons(ControlData& data) {
        ReadList([](const std::string& l) { return l.find(',') == std::string::npos; },
                 [&](const std::string& l) {
                     std::size_t c1 = l.find(',');
                     IconEntry e;
                     e.program = l.substr(0, c1);
                     std::size_t c2 = l.find(',', c1 + 1);
                     if (c2 != std::string::npos) {
                         e.caption = l.substr(c1 + 1, c2 - c1 - 1);
                         e.iconFile = l.substr(c2 + 1);
                     }
                     data.Icons.push_back(std::move(e));
                 });
    }

    // Lines with an unknown key or a number that does not parse are passed over without ending the
    // section, and an earlier value stays. Keys ignore case but not blanks: "DiskSpace=5" counts,
    // "DiskSpace =5" does not.
    void ReadRequirements(ControlData& data) {
        ReadList([](const std::string& l) { return l.find('=') == std::string::npos; },
                 [&](const std::string& l) {
                     std::size_t eq = l.find('=');
                     std::string_view key(l.data(), eq);
                     std::int32_t value = 0;
                     if (!ParseRequirementNumber(std::string_view(l).substr(eq + 1), value)) return;
                     if (EqualsNoCase(key, "MEMORYSPACE"))
                         data.MemorySpace = value;
                     else if (EqualsNoCase(key, "DISKSPACE"))
                         data.DiskSpace = value;
                     else if (EqualsNoCase(key, "MINCOLORBITS"))
                         data.MinColorBits = value;
                 });
    }

    // A file line with a comma is an entry even when it holds "[" and so ends the section;
    // the line then stays current and, holding "[Disk", starts the next disk group.
    void ReadDisk(ControlData& data) {
        // The group is added before any line is read, so a disk section without files still leaves
        // an empty group in Disks.
        data.Disks.emplace_back();
        for (;;) {
            Advance();
            if (!have_) return;
            if (line_.find(',') != std::string::npos) {
                data.Disks.back().files.push_back(FileEntryOf(line_));
                ++data.TotalFiles;
            }
            if (line_.find('[') != std::string::npos) return;
        }
    }

    FileEntry FileEntryOf(const std::string& l) const {
        std::size_t c1 = l.find(',');
        FileEntry e;
        e.source = l.substr(0, c1);
        std::string rest = l.substr(c1 + 1);
        e.append = rest.find('+') != std::string::npos;
        // The flags are read from the line as written, before a directory macro is resolved.
        std::size_t c2 = l.find(',', c1 + 1);
        e.keepExisting = c2 != std::string::npos && HasKeepFlag(std::string_view(l).substr(c2 + 1));
        bool win = rest.find("(WINDIR)") != std::string::npos;
        if (win || rest.find("(SYSDIR)") != std::string::npos) {
            std::string dir = WithBackslash(win ? dirs_.windowsDir : dirs_.systemDir);
            rest = dir + (rest.size() > 8 ? rest.substr(8) : std::string());
        }
        e.target = rest.substr(0, rest.find(','));
        return e;
    }

    // Only the first two commas separate: "Fonts,Size,10,12" gives the value "10,12". With a
    // single comma the value stays empty.
    void ReadProfile(ControlData& data) {
        ReadList([](const std::string& l) { return l.find(',') == std::string::npos; },
                 [&](const std::string& l) {
                     std::size_t c1 = l.find(',');
                     ProfileEntry e;
                     e.section = l.substr(0, c1);
                     std::size_t c2 = l.find(',', c1 + 1);
                     if (c2 == std::string::npos) {
                         e.key = l.substr(c1 + 1);
                     } else {
                         e.key = l.substr(c1 + 1, c2 - c1 - 1);
                         e.value = l.substr(c2 + 1);
                     }
                     data.ProfileEntries.push_back(std::move(e));
                 });
    }

    // Only a line holding "[" ends this section, so blank lines are stored as commands too. A
    // command that contains "[" is not stored.
    void ReadCommands(ControlData& data) {
        ReadList([](const std::string& l) { return l.find('[') != std::string::npos; },
                 [&](const std::string& l) { data.Commands.push_back(l); });
    }

    LineReader lines_;
    const SystemDirs& dirs_;
    std::string line_;
    bool have_ = false;
};

}  // namespace

bool HasKeepFlag(std::string_view flags) {
    for (char c : flags)
        if (std::toupper(static_cast<unsigned char>(c)) == kKeepFlag) return true;
    return false;
}

// `value` is written only on success, so a caller's default survives a failed parse.
bool ParseRequirementNumber(std::string_view t, std::int32_t& value) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before the "$": "-$10" is -16, while "$-10" fails.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    bool hex = i < t.size() && t[i] == '$';
    if (hex) ++i;
    // Rejects an empty text, a lone sign and a lone "$".
    if (i == t.size()) return false;
    std::uint64_t n = 0;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < t.size(); ++i) {
        int d;
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (std::isdigit(c))
            d = c - '0';
        else if (hex && std::isxdigit(c))
            d = std::toupper(c) - 'A' + 10;
        else
            return false;
        n = n * (hex ? 16 : 10) + static_cast<unsigned>(d);
        // Checking after each digit keeps n below 2^32 before the next multiplication, so the
        // 64-bit value cannot overflow however long the text is.
        if (n > limit) return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(n);
    // Negating in unsigned arithmetic avoids signed overflow for "-2147483648", whose magnitude
    // does not fit a positive 32-bit integer.
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
}

ControlData ParseControlFile(std::string_view text, const std::string& sourceDir,
                             const SystemDirs& dirs) {
    ControlData data;
    data.SourceDir = sourceDir;
    Parser(text, dirs).Run(data);
    if (data.Title.empty()) data.Title = kDefaultTitle;
    return data;
}

// "C:\INST\SETUP.EXE" gives "C:\INST\". Only backslashes count as separators.
std::string DirectoryOf(const std::string& programPath) {
    std::size_t slash = programPath.rfind('\\');
    return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}

}  // namespace zk::install
