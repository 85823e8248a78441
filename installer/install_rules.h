// The installer's rules that need no window: path macros, the directories to create, the
// target edit's text, the copy order and progress, the requirement message, the Program
// Manager command of an icon, the LAUNCH command and the LZ error messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "installer/control_file.h"

namespace zk::install {

// Expands the path macros of `text`: a leading "()" is removed, then, scanning from left to
// right, each "(\)" becomes `targetDir` and each "(/)" becomes `sourceDir` (both ending in
// "\"); inserted text is not scanned again and any other "(" stays.
//
// With `quotePaths`, a path that starts with an inserted directory (the directory and the text
// that follows it up to the next blank) is put in double quotes when it holds a blank, a comma
// or a parenthesis, so that a command line or a Program Manager command takes it whole. A path
// already preceded by a double quote is left alone.
std::string ExpandPathMacros(const std::string& text, const std::string& targetDir,
                             const std::string& sourceDir, bool quotePaths = false);

// The directories `MakeDirs` creates for `path`, in order: every prefix that ends before a
// "\" (for C:\A\B: C:, then C:\A), then `path` itself unless `parentsOnly`. Empty prefixes
// (a leading "\", "\\" of a network name) are left out.
std::vector<std::string> DirsToMake(const std::string& path, bool parentsOnly);

// The target edit's text with all trailing "\" removed; nullopt when nothing is left or only
// blanks are, so that an empty target is refused instead of meaning the root of the current
// drive (or a folder named by blanks).
std::optional<std::string> TargetFromEdit(const std::string& editText);

// The longest path the system's file functions take (MAX_PATH less its NUL).
inline constexpr std::size_t kMaxPathLength = 259;
// The longest name a file of the installation is written under while it is staged beside its
// destination (the destination and a suffix of this many characters).
inline constexpr std::size_t kStagingSuffixLength = 6;
// The length of the longest path the installation writes below `target` (given without a
// trailing "\"): every file entry whose target holds no drive, staged, and the uninstaller's
// files.
std::size_t LongestPathBelow(const std::string& target, const ControlData& data);
// The message refusing a target that no Windows folder can be named (a control character or
// one of < > " | ? *, a ':' anywhere but after the drive letter); "" when it can. Such a name
// fails on Windows only when the first folder is made, and Wine makes it, so that the files
// land in a folder other programs cannot open.
std::string TargetNameMessage(const std::string& target);
// The message refusing a target whose paths would be too long; "" when they fit.
std::string TargetTooLongMessage(const std::string& target, const ControlData& data);

// Where a file entry lands: `targetName` itself when it holds a ":", else targetDir + it.
std::string DestinationOf(const std::string& targetDir, const std::string& targetName);

// CopiedFiles x 100 / TotalFiles, rounded to the nearest whole number (halves upwards).
// REQUIRES: total > 0, copied <= total.
int ProgressPercent(std::uint32_t copied, std::uint32_t total);
// The progress bar's right edge for a frame whose right edge is `right`: right x percent / 100
// rounded to the nearest whole number (halves upwards).
int ProgressRight(int right, int percent);

// Where the copy stands: the disk group, the file entry in it and the disk number shown in
// the disk prompt (counted from 1, also for groups without files).
class CopyOrder {
  public:
    // Starts at the first file entry, passing over leading groups without files.
    explicit CopyOrder(const std::vector<DiskGroup>& disks);
    bool Done() const { return disk_ >= disks_->size(); }
    // REQUIRES: !Done().
    const FileEntry& Current() const { return (*disks_)[disk_].files[file_]; }
    int DiskNumber() const { return diskNumber_; }
    // Moves to the next file entry, to the next disk group with files when this one has no
    // more (each group passed counts one disk), or to Done.
    void Advance();

  private:
    void SkipEmptyGroups();
    const std::vector<DiskGroup>* disks_;
    std::size_t disk_ = 0, file_ = 0;
    int diskNumber_ = 1;
};

// Measured figures of the machine, in the signed 32-bit range of the requirements.
struct Measurements {
    std::int32_t memory = 0;     // bytes of memory
    std::int32_t disk = 0;       // free bytes of the target's drive; -1 for an invalid drive
    std::int32_t colorBits = 0;  // planes x bits per pixel of the screen
};

// A measured figure of any size as a requirement compares with it: figures above the largest
// signed 32-bit value become that value (today's machines exceed it), so no shortfall is
// reported that is not there.
std::int32_t ClampToInt32(std::uint64_t value);

// The requirement question, "" when every requirement is met. \r ends each line.
std::string RequirementsMessage(const ControlData& data, const Measurements& measured);

// A group name or caption as a parameter of a Program Manager command: put in double quotes
// when it holds a parenthesis, comma, bracket or blank at either end, which end an unquoted
// parameter. A double quote, which neither a quoted parameter nor a file name can hold,
// becomes a single quote.
std::string DdeParameter(const std::string& text);

// The Program Manager command that creates the group and adds the item of `icon`:
// [CreateGroup(group)][AddItem(program,caption,icon file)]. The program and the icon file get
// the target directory in front unless they begin with "(", then their macros expanded, with
// the paths quoted (see ExpandPathMacros); the group and caption as DdeParameter gives them.
std::string ExecuteCommand(const ControlData& data, const IconEntry& icon);

// What a command line of [Commands] asks for. A line is compared whole (case ignored) with
// RESTART and SAYDONE; LAUNCH is its first six characters (case ignored) on a line longer
// than seven characters, whose eighth character on is the program's command line.
bool IsRestart(const std::string& line);
bool IsSayDone(const std::string& line);
// The command line to start, its macros expanded with quoted paths; nullopt when the line is
// not a LAUNCH command.
std::optional<std::string> LaunchCommand(const ControlData& data, const std::string& line);

// The Program Manager commands of the uninstall: the one that deletes the installation's items
// from `group` ([CreateGroup(group)] makes it the active group, then one [DeleteItem(caption)]
// per item; "" without items), and the one that deletes `group` itself.
std::string DeleteItemsCommand(const std::string& group, const std::vector<std::string>& items);
std::string DeleteGroupCommand(const std::string& group);

// The message and caption for a negative result of the LZ library's copy. `code` is one of
// the library's error codes (-1 .. -8); nullopt for any other code (no message).
struct LzMessage {
    std::string text, caption;
};
std::optional<LzMessage> LzErrorMessage(int code, const std::string& sourcePath,
                                        const std::string& destinationPath);

}  // namespace zk::install
