/*
 * Turns control-file text and user input into paths, command strings and messages by computation
 * alone. The one lasting state is the position CopyOrder keeps in a borrowed list of disk groups.
 * ExpandPathMacros serves both the icon and the launch commands, and DdeParameter the names in the
 * Program Manager commands. The message functions that check a target or the machine answer with
 * an empty string when nothing stands in the way.
 */
#include "installer/install_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "installer/install_log.h"

namespace zk::install {

namespace {

bool NeedsQuotes(const std::string& path) {
    return path.find_first_of(" ,()[]") != std::string::npos;
}

// True only when both strings end together, so "RESTARTX" does not match "RESTART". The casts
// matter because std::toupper is undefined for negative char values.
bool EqualsNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

std::string ExpandPathMacros(const std::string& text, const std::string& targetDir,
                             const std::string& sourceDir, bool quotePaths) {
    std::size_t i = text.compare(0, 2, "()") == 0 ? 2 : 0;
    std::string out;
    while (i < text.size()) {
        bool target = text.compare(i, 3, "(\\)") == 0;
        if (!target && text.compare(i, 3, "(/)") != 0) {
            out += text[i++];
            continue;
        }
        const std::string& dir = target ? targetDir : sourceDir;
        i += 3;
        if (!quotePaths) {
            out += dir;
            continue;
        }
        // The path runs from the directory to the next blank of the text.
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        // The nested call leaves quotePaths off, so later macros of the same path expand bare and
        // the whole gets one pair of quotes. With the target C:\My App\, (\)APP.EXE /s becomes
        // "C:\My App\APP.EXE" /s.
        std::string path = dir + ExpandPathMacros(text.substr(i, end - i), targetDir, sourceDir);
        bool quoted = !out.empty() && out.back() == '"';
        out += !quoted && NeedsQuotes(path) ? '"' + path + '"' : path;
        i = end;
    }
    return out;
}

// Parents come before children, so each folder can be made in turn. The network path \\srv\share\x
// gives \\srv, \\srv\share and then the whole path.
std::vector<std::string> DirsToMake(const std::string& path, bool parentsOnly) {
    std::vector<std::string> dirs;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\' && i > 0 && path[i - 1] != '\\') dirs.push_back(path.substr(0, i));
    if (!parentsOnly && !path.empty()) dirs.push_back(path);
    return dirs;
}

std::optional<std::string> TargetFromEdit(const std::string& editText) {
    std::string t = editText;
    while (!t.empty() && t.back() == '\\') t.pop_back();
    if (t.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return t;
}

std::string TargetNameMessage(const std::string& target) {
    // A drive letter's colon ("C:") is the one a path may hold.
    const bool drive = target.size() >= 2 && target[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(target[0]));
    for (std::size_t i = 0; i < target.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        // In C:\a:b the colon at index 1 passes and the one at index 4 is refused.
        const bool bad =
            c < 0x20 || std::strchr("<>\"|?*", c) != nullptr || (c == ':' && !(drive && i == 1));
        if (!bad) continue;
        const std::string shown =
            c < 0x20 ? "a control character" : std::string("'") + static_cast<char>(c) + "'";
        return "The target directory can not be named so:\r" + shown +
               " is not possible in a directory name.";
    }
    return "";
}

std::size_t LongestPathBelow(const std::string& target, const ControlData& data) {
    // Starting from the uninstaller's and log's names gives a result even without file entries;
    // the - 1 takes off the NUL that sizeof counts. A target of 4 characters and an entry of 9
    // need 4 + 1 + 9 + 6 = 20.
    std::size_t longest = target.size() + 1 + std::max(sizeof kUninstallerName, sizeof kLogName) -
                          1 + kStagingSuffixLength;
    for (const DiskGroup& g : data.Disks)
        for (const FileEntry& f : g.files)
            if (f.target.find(':') == std::string::npos)
                longest =
                    std::max(longest, target.size() + 1 + f.target.size() + kStagingSuffixLength);
    return longest;
}

std::string TargetTooLongMessage(const std::string& target, const ControlData& data) {
    std::size_t longest = LongestPathBelow(target, data);
    if (longest <= kMaxPathLength) return "";
    return "The target directory is too long.\rThe longest path of this installation in it "
           "would have " +
           std::to_string(longest) + " characters; at most " + std::to_string(kMaxPathLength) +
           " are possible.";
}

// No separator is added, so targetDir must end in "\", unlike the target given to
// LongestPathBelow.
std::string DestinationOf(const std::string& targetDir, const std::string& targetName) {
    return targetName.find(':') != std::string::npos ? targetName : targetDir + targetName;
}

// Adding total before dividing by its double rounds halves up: 1 of 8 gives 208 / 16 = 13. In 32
// bits, copied * 200 would overflow from about 21.5 million on.
int ProgressPercent(std::uint32_t copied, std::uint32_t total) {
    return static_cast<int>((std::uint64_t{copied} * 200 + total) / (std::uint64_t{total} * 2));
}

int ProgressRight(int right, int percent) {
    return static_cast<int>((static_cast<long long>(right) * percent * 2 + 100) / 200);
}

// Only a pointer to the vector is kept, so the caller's groups must outlive this object.
CopyOrder::CopyOrder(const std::vector<DiskGroup>& disks) : disks_(&disks) { SkipEmptyGroups(); }

// Restores the invariant Current() relies on: either Done() holds or file_ is a valid index in
// group disk_. The number rises only while another group follows, so groups of 0 and 2 files start
// at disk 2 and also end there.
void CopyOrder::SkipEmptyGroups() {
    while (disk_ < disks_->size() && file_ >= (*disks_)[disk_].files.size()) {
        ++disk_;
        file_ = 0;
        if (disk_ < disks_->size()) ++diskNumber_;
    }
}

void CopyOrder::Advance() {
    ++file_;
    SkipEmptyGroups();
}

std::int32_t ClampToInt32(std::uint64_t value) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // Compared at full width first, since a bare cast could turn a large figure negative and
    // report a false shortage.
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

// A figure equal to its requirement passes. The divisions drop the remainder, so a need of 1536
// bytes reads as 1 KB.
std::string RequirementsMessage(const ControlData& data, const Measurements& m) {
    std::string text;
    if (m.memory < data.MemorySpace)
        text += "Not enough memory to install application.\rThis application requires " +
                std::to_string(data.MemorySpace / 1024) + " KB of memory.\r\r";
    if (m.disk < data.DiskSpace)
        text += "Not enough disk space to install application.\rThis application requires " +
                std::to_string(data.DiskSpace / 1048576) + " MB of disk space.\r\r";
    if (m.colorBits < data.MinColorBits)
        text += "Not enough color depth to install application.\rThis application requires " +
                std::to_string(data.MinColorBits) + " Bit color depth.\r\r";
    if (!text.empty()) text += "Do you want to continue anyway?";
    return text;
}

// Inner double quotes are replaced first, so the added pair is the only one. My App stays bare,
// while Tools (x86) is quoted.
std::string DdeParameter(const std::string& text) {
    std::string t = text;
    for (char& c : t)
        if (c == '"') c = '\'';
    bool quote = t.find_first_of("(),[]") != std::string::npos ||
                 (!t.empty() && (t.front() == ' ' || t.back() == ' '));
    return quote ? '"' + t + '"' : t;
}

std::string DeleteItemsCommand(const std::string& group, const std::vector<std::string>& items) {
    if (items.empty()) return "";
    std::string command = "[CreateGroup(" + DdeParameter(group) + ")]";
    for (const std::string& item : items) command += "[DeleteItem(" + DdeParameter(item) + ")]";
    return command;
}

std::string DeleteGroupCommand(const std::string& group) {
    return "[DeleteGroup(" + DdeParameter(group) + ")]";
}

std::string ExecuteCommand(const ControlData& data, const IconEntry& icon) {
    // Without the empty test, an absent icon file would turn into the target directory itself. A
    // leading "()" avoids the target prefix and is dropped by the expansion: ()C:\X.EXE gives
    // C:\X.EXE.
    auto path = [&](const std::string& t) {
        if (t.empty()) return std::string();
        return ExpandPathMacros(t[0] == '(' ? t : "(\\)" + t, data.TargetDir, data.SourceDir, true);
    };
    return "[CreateGroup(" + DdeParameter(data.GroupName) + ")][AddItem(" + path(icon.program) +
           "," + DdeParameter(icon.caption) + "," + path(icon.iconFile) + ")]";
}

bool IsRestart(const std::string& line) { return EqualsNoCase(line, "RESTART"); }
bool IsSayDone(const std::string& line) { return EqualsNoCase(line, "SAYDONE"); }

std::optional<std::string> LaunchCommand(const ControlData& data, const std::string& line) {
    // The size test also leaves at least one character for the program, as in "LAUNCH x".
    if (line.size() <= 7 || !EqualsNoCase(line.substr(0, 6), "LAUNCH")) return std::nullopt;
    return ExpandPathMacros(line.substr(7), data.TargetDir, data.SourceDir, true);
}

// The caption is the path of the file concerned, or LZERROR where the failure belongs to neither
// file.
std::optional<LzMessage> LzErrorMessage(int code, const std::string& src, const std::string& dst) {
    switch (code) {
        case -1:
            return LzMessage{"LZ: Bad input file handle.", src};
        case -2:
            return LzMessage{"LZ: Bad output file handle.", dst};
        case -3:
            return LzMessage{"LZ: Invalid input file format", src};
        case -4:
            return LzMessage{"LZ: Insufficient disk space for output file.", dst};
        case -5:
            return LzMessage{"LZ: Insufficient memory to allocate buffers.", "LZERROR"};
        case -6:
            return LzMessage{"LZ: Internal data handle invalid.", "LZERROR"};
        case -7:
            return LzMessage{"LZ: Input value out of range.", src};
        case -8:
            return LzMessage{"LZ: Unknown compression algorithm.", src};
        default:
            return std::nullopt;
    }
}

}  // namespace zk::install
