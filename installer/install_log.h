// The log an installation leaves in its target (UNINSTAL.LOG beside UNINSTAL.EXE): what it put
// there, so that an uninstall removes exactly that and keeps what the user changed.
//
// A text file of lines ending in CR LF; the first line is kLogHeader, then one line per fact:
//   Title=<title>              Key=<name of the Uninstall registration>
//   Target=<target directory, ending in "\">
//   File=<size>,<hash>,<path>  a file installed: its size in bytes and ContentHash (16 hex
//                              digits) as written; the path, last, may hold commas
//   Dir=<path>                 a folder the installation created, in the order created
//   Group=<name>  Item=<caption>                the Program Manager group and its items
//   WinIni=<section>,<key>,<value>              an entry written into WIN.INI
// Lines of other kinds are passed over, so a later version may add some.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/control_file.h"

namespace zk::install {

inline constexpr char kLogHeader[] = "[Install log 1]";
// The names the installer leaves in the target beside the installed files.
inline constexpr char kLogName[] = "UNINSTAL.LOG";
inline constexpr char kUninstallerName[] = "UNINSTAL.EXE";

// FNV-1a, 64 bits, over the bytes in order (fed piece by piece).
class ContentHash {
  public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};
std::uint64_t HashOf(std::string_view bytes);

struct LoggedFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

struct InstallLog {
    std::string title, key, target;
    std::vector<LoggedFile> files;
    std::vector<std::string> dirs;
    std::string group;
    std::vector<std::string> items;
    std::vector<ProfileEntry> winIni;
};

std::string FormatLog(const InstallLog& log);
// nullopt when the text does not begin with kLogHeader.
std::optional<InstallLog> ParseLog(std::string_view text);

// The log of a reinstall over an earlier installation whose log was `older`: the files of
// both (a path installed again takes its new size and hash; files the reinstall left alone,
// such as a table kept because it existed, keep their entries), the folders of both (the
// older ones first), and the newer title, key, target, group, items and WIN.INI entries, with
// the older WIN.INI entries of other keys kept.
InstallLog MergeLogs(const InstallLog& older, const InstallLog& newer);

// What the uninstall does with a logged file, given what is there now (nullopt: nothing).
struct FileNow {
    std::uint64_t size, hash;
};
enum class FileFate {
    Remove,  // as installed
    Keep,    // changed since (the user's data): kept and named in the final message
    Gone,    // no longer there
};
FileFate DecideFile(const LoggedFile& logged, const std::optional<FileNow>& now);

// Whether a logged WIN.INI entry is removed: only while it still holds the value written.
bool RemovesWinIniEntry(const ProfileEntry& logged, const std::string& valueNow);

// What an uninstall that could not remove every file leaves for the next one: the log with
// only the files `left` (their logged size and hash; those it could not remove and those kept
// because they changed) and the folders; the group, its items and the WIN.INI entries were
// dealt with. The uninstaller and the registration stay with it, so that it can run again.
InstallLog RemainderOf(const InstallLog& log, const std::vector<std::string>& left);

// The uninstall's question, and its final message naming every file kept because it changed
// and every file that could not be removed (another program holds it open); with one of those
// it says that the program was not removed completely and how to finish.
std::string UninstallQuestion(const InstallLog& log);
// `groupKept`: the group still held items of the user's after the installation's went, and
// stays.
std::string UninstallDoneMessage(const InstallLog& log, const std::vector<std::string>& kept,
                                 const std::vector<std::string>& notRemoved = {},
                                 bool groupKept = false);

}  // namespace zk::install
