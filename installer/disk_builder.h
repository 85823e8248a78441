// The disk builder's rules (the zkdisk tool does the file work): which name a file gets on a
// disk, whether it is stored compressed, which flags its [Disk] line carries, how the files are
// split over disks of a given size, and the control file written from a template.
//
// The template is an INSTALL.INI without [Disk...] sections. Its section [Files], which only
// the builder reads, gives the flags of the files: one line "pattern,flags" per rule, the
// pattern matched against the file's path in the folder ("\" between folders, case ignored,
// "*" any run of characters, "?" one), the first matching line winning. The [Files] section is
// replaced by the [Disk1], [Disk2], ... sections (they go at the end without one). The text
// %TOTALSIZE% becomes the sum of the installed files' sizes (for DISKSPACE=).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::install {

// A file of the folder to ship.
struct ShipFile {
    std::string path;        // relative to the folder, "\" between folders
    std::uint64_t size = 0;  // installed size
};

// How a file is stored on its disk: compressed, or as it is when the format does not make it
// smaller (the header alone is 14 bytes). A file whose own first bytes are an LZ header is
// always stored compressed, as an expander would take it for a compressed one.
struct Stored {
    std::string bytes;
    bool compressed = false;
};
// nullopt when the compressed form does not expand to the original again (the build stops).
std::optional<Stored> StoreFile(std::string_view original, char lastLetter);

// Names on the disks, one flat folder per disk: the file's name with the extension's last
// letter replaced by "_" (CALENDAR.DBF: CALENDAR.DB_); when that is taken, the extension's first
// and last letters (CALENDAR.DBT: CALENDAR.DT_); a name without extension gets "._"; nullopt
// when both are taken.
std::optional<std::string> DiskName(const std::string& path, const std::vector<std::string>& taken);

// The flags of `path` by the rules of [Files]; "" when no rule matches.
struct FlagRule {
    std::string pattern, flags;
};
bool MatchesPattern(std::string_view pattern, std::string_view path);
std::string FlagsOf(const std::string& path, const std::vector<FlagRule>& rules);

// The template's text split into its rules and the rest (lines without the [Files] section,
// the place of that section kept as the line index `filesAt`, or the end).
struct Template {
    std::vector<std::string> lines;
    std::size_t filesAt = 0;
    std::vector<FlagRule> rules;
};
// Throws std::runtime_error when the template holds a [Disk...] section of its own.
Template ParseTemplate(std::string_view text);

// One [Disk] line: source name on the disk, target path, flags.
struct DiskLine {
    std::string diskName, target, flags;
    std::uint64_t stored = 0;  // bytes on the disk
};

// Splits `lines` (in order) over disks of `diskSize` bytes (0: no limit); the first disk also
// holds `firstDiskReserve` bytes (the installer and the control file). Throws
// std::runtime_error naming a file that fits on no disk.
std::vector<std::vector<DiskLine>> SplitOverDisks(const std::vector<DiskLine>& lines,
                                                  std::uint64_t diskSize,
                                                  std::uint64_t firstDiskReserve);

// The control file: the template with its [Files] section replaced by the disk sections and
// %TOTALSIZE% by `totalSize`, lines ending in CR LF.
std::string ControlFileText(const Template& t, const std::vector<std::vector<DiskLine>>& disks,
                            std::uint64_t totalSize);

}  // namespace zk::install
