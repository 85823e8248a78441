// INSTALL.INI, the installer's control file, and the control data read from it.
//
// The file is a list of sections. A line holding a section marker anywhere in it starts that
// section ("[Path]", "[Group]", "[Icons]", "[Requirements", "[Disk", "[WinProfile]",
// "[Commands]", "[Title]", tested in this order, case-sensitive); every other line outside a
// section is ignored. Values are taken exactly as written (no trimming, quotes or comments).
// A text that is absent or empty is "none", held here as the empty string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk::install {

// The caption of the main dialog and of most messages when the control file names no title.
inline constexpr char kDefaultTitle[] = "Quillet Install";
// Each line of the control file is read as at most this many characters.
inline constexpr std::size_t kMaxLine = 255;

struct IconEntry {
    std::string program;   // text before the first comma
    std::string caption;   // none when the line has a single comma
    std::string iconFile;  // all the rest after the second comma (commas included)
};

// The flags of a [Disk...] line are the text after its second comma. "+" (anywhere after the
// first comma, as ever) appends; kKeepFlag (either case) in the flags installs the file only when
// its target does not exist yet, so a reinstall keeps what the user made of it. Other letters
// are ignored, so a reader that knows only "+" installs such a disk as before.
inline constexpr char kKeepFlag = 'K';

struct FileEntry {
    std::string source;  // relative to the source directory
    std::string target;  // with (WINDIR) / (SYSDIR) already resolved
    bool append = false;
    bool keepExisting = false;  // kKeepFlag: installed only when the target is missing
};

// Whether the flags text of a [Disk...] line (after its second comma) holds kKeepFlag.
bool HasKeepFlag(std::string_view flags);

struct DiskGroup {
    std::vector<FileEntry> files;
};

struct ProfileEntry {
    std::string section, key, value;
};

struct ControlData {
    std::string Title;      // kDefaultTitle when the file gives none
    std::string SourceDir;  // the installer's directory, ending in "\"
    std::string TargetDir;  // [Path]; after the user confirms, ending in exactly one "\"
    std::string GroupName;
    std::vector<IconEntry> Icons;
    std::int32_t MemorySpace = 0;   // bytes
    std::int32_t DiskSpace = 0;     // bytes
    std::int32_t MinColorBits = 0;  // bits per pixel
    std::vector<DiskGroup> Disks;
    std::vector<ProfileEntry> ProfileEntries;
    std::vector<std::string> Commands;
    std::uint32_t TotalFiles = 0;  // file entries of all disk groups
    std::uint32_t CopiedFiles = 0;
};

// The directories that (WINDIR) and (SYSDIR) stand for in [Disk...] target names.
struct SystemDirs {
    std::string windowsDir;
    std::string systemDir;
};

// Reads the control data from the whole text of a control file (lines ending in CR LF or LF;
// a last line without an end is read too). `sourceDir` becomes SourceDir as given.
// Every rule of the format is applied; nothing in the text can make it fail. A final
// [Commands] line that ends the file is kept as a command.
ControlData ParseControlFile(std::string_view text, const std::string& sourceDir,
                             const SystemDirs& dirs);

// Returns the directory part of the running program's full path, up to and including its
// last "\" ("" when it has none).
std::string DirectoryOf(const std::string& programPath);

// Parses the number of a [Requirements] line: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, nothing after them. Decimal must fit a signed 32-bit
// integer; hexadecimal may use all 32 bits ($FFFFFFFF is -1). Returns false when it does not
// parse.
bool ParseRequirementNumber(std::string_view text, std::int32_t& value);

}  // namespace zk::install
