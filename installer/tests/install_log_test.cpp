// The installation log: written and read back whole (paths and values with commas), damaged
// lines passed over, a reinstall's log merged with the older one, and the uninstall's
// decisions for files and WIN.INI entries.
#include "installer/install_log.h"

#include <gtest/gtest.h>

namespace zk::install {
namespace {

// The names hold commas, blanks and parentheses on purpose, because commas also separate the
// fields of a log line. The same values serve the tests of merging, of the final message and of
// the remainder.
InstallLog Sample() {
    InstallLog log;
    log.title = "Zelkit Installation";
    log.key = "Zelkit Installation";
    log.target = "C:\\Program Files (x86)\\Zel, kit\\";
    // The second file is empty: its size is 0 and its hash is the one HashOf gives for an empty
    // string.
    log.files = {{"C:\\Program Files (x86)\\Zel, kit\\ZELKIT.EXE", 123456, 0x0123456789abcdefull},
                 {"C:\\Program Files (x86)\\Zel, kit\\PHONE\\PHONE.DBF", 0, 0xcbf29ce484222325ull}};
    // A parent stands before its subfolder. Folders are removed from the back of the list, so the
    // order has to survive writing and merging.
    log.dirs = {"C:\\Program Files (x86)\\Zel, kit", "C:\\Program Files (x86)\\Zel, kit\\PHONE"};
    log.group = "Odd (Group), Two";
    log.items = {"Zelkit", "Read Me (English)"};
    log.winIni = {{"Zelkit", "Version", "6.0"}, {"windows", "load", "a,b c"}};
    return log;
}

// Logs are compared by their written text, which covers the fields the format holds in a single
// comparison.
std::string Describe(const InstallLog& l) { return FormatLog(l); }

TEST(InstallLog, WrittenAndReadBackWhole) {
    InstallLog log = Sample();
    std::string text = FormatLog(log);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), kLogHeader);
    // The path is the last field, so the commas in it need no quoting: the first two commas end
    // size and hash, and the rest is the path. The hash is written with its leading zero, sixteen
    // digits here.
    EXPECT_NE(
        text.find("File=123456,0123456789abcdef,C:\\Program Files (x86)\\Zel, kit\\ZELKIT.EXE\r\n"),
        std::string::npos);
    std::optional<InstallLog> back = ParseLog(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Describe(*back), text);
    // LF line ends read the same.
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    ASSERT_TRUE(ParseLog(lf).has_value());
    // Writing again gives CR LF, so a log read with plain LF comes out equal to the first text.
    EXPECT_EQ(Describe(*ParseLog(lf)), text);
}

// A damaged line costs only itself; the log around it stays usable. Only text that does not begin
// with the header is no log at all.
TEST(InstallLog, DamagedLinesArePassedOverAndOtherTextIsNoLog) {
    struct {
        const char* name;
        std::string text;
        // How many files the single line yields. A hash shorter than sixteen digits is accepted
        // ("00"), one of seventeen is not, and a size has to fit in 64 bits: twenty nines are more
        // than 18446744073709551615.
        int files;
    } cases[] = {
        {"no size", "File=,00,C:\\A", 0},
        {"size not a number", "File=12x,00,C:\\A", 0},
        {"hash not hexadecimal", "File=1,zz,C:\\A", 0},
        {"hash too long", "File=1,00000000000000000,C:\\A", 0},
        {"no path", "File=1,00,", 0},
        {"size too large", "File=99999999999999999999,00,C:\\A", 0},
        {"valid", "File=1,00,C:\\A", 1},
        {"unknown kind of line", "Later=1,00,C:\\A", 0},
    };
    for (const auto& c : cases) {
        // The valid header in front makes sure that a missing file entry is due to the line and
        // not to the text being refused.
        auto log = ParseLog(std::string(kLogHeader) + "\r\n" + c.text + "\r\n");
        ASSERT_TRUE(log.has_value()) << c.name;
        EXPECT_EQ(static_cast<int>(log->files.size()), c.files) << c.name;
    }
    EXPECT_FALSE(ParseLog("").has_value());
    EXPECT_FALSE(ParseLog("[Title]\r\nZelkit\r\n").has_value());
}

TEST(InstallLog, AReinstallMergesWithTheOlderLog) {
    // Holds two files, two folders and two WIN.INI entries; the counts checked below start from
    // these.
    InstallLog older = Sample();
    InstallLog newer;
    newer.title = "Zelkit Installation 2";
    newer.key = older.key;
    newer.target = older.target;
    // The program again (new bytes); the table was kept, so the reinstall did not log it.
    newer.files = {{"c:\\program files (x86)\\zel, kit\\zelkit.exe", 7, 7},
                   {"C:\\Program Files (x86)\\Zel, kit\\NEW.TXT", 1, 1}};
    newer.dirs = {"C:\\Program Files (x86)\\Zel, kit\\NOTES"};
    newer.group = "Zelkit";
    newer.items = {"Zelkit"};
    // The section and key differ from the older entry only in case, so this has to replace it and
    // not stand beside it.
    newer.winIni = {{"ZELKIT", "version", "6.1"}};
    InstallLog m = MergeLogs(older, newer);
    EXPECT_EQ(m.title, "Zelkit Installation 2");
    // Two older and two newer files, one of them the same path in another case: 2 + 2 - 1 = 3. The
    // older file that remains comes first, followed by the newer ones.
    ASSERT_EQ(m.files.size(), 3u);
    EXPECT_EQ(m.files[0].path, "C:\\Program Files (x86)\\Zel, kit\\PHONE\\PHONE.DBF");
    // For a path in both logs the newer size and hash count. With the older ones the uninstall
    // would take the new program for a changed file and keep it.
    EXPECT_EQ(m.files[1].size, 7u);
    EXPECT_EQ(m.dirs.size(), 3u);
    EXPECT_EQ(m.dirs.front(), older.dirs.front()) << "older folders first (removed last)";
    EXPECT_EQ(m.group, "Zelkit");
    // The older Version entry is replaced and the "windows" entry stays, which leaves two.
    ASSERT_EQ(m.winIni.size(), 2u);
    EXPECT_EQ(m.winIni[0].section, "windows") << "an older entry of another key stays";
    EXPECT_EQ(m.winIni[1].value, "6.1");
}

// A file is removed only if both its size and its hash are as logged; a difference in either one
// keeps it. Anything written to it since is treated as the user's.
TEST(InstallLog, UninstallRemovesOnlyWhatIsAsInstalled) {
    const LoggedFile f{"C:\\A\\PHONE.DBF", 851, 0x1234};
    struct {
        const char* name;
        // Empty when the file no longer exists, which gives Gone and not Keep.
        std::optional<FileNow> now;
        FileFate fate;
    } cases[] = {
        {"as installed", FileNow{851, 0x1234}, FileFate::Remove},
        {"records added", FileNow{1200, 0x9999}, FileFate::Keep},
        {"same size, other bytes", FileNow{851, 0x1235}, FileFate::Keep},
        {"same hash, other size", FileNow{852, 0x1234}, FileFate::Keep},
        {"removed by the user", std::nullopt, FileFate::Gone},
    };
    for (const auto& c : cases) EXPECT_EQ(DecideFile(f, c.now), c.fate) << c.name;

    const ProfileEntry e{"Zelkit", "Version", "6.0"};
    EXPECT_TRUE(RemovesWinIniEntry(e, "6.0"));
    EXPECT_FALSE(RemovesWinIniEntry(e, "6.1")) << "changed since: kept";
    // An empty current value means the entry is no longer there, so there is nothing to remove.
    EXPECT_FALSE(RemovesWinIniEntry(e, "")) << "already gone";
    EXPECT_FALSE(RemovesWinIniEntry(e, "6.0 ")) << "compared whole";
    // Fixed results pin the algorithm. Logs on users' disks hold these hashes, so with another
    // algorithm an uninstall would find files changed that are not, and keep them.
    EXPECT_EQ(HashOf(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(HashOf("a"), 0xaf63dc4c8601ec8cull);
    // Adding the contents in pieces gives the hash of the whole, so a large file can be hashed
    // block by block whatever the block size.
    ContentHash pieces;
    pieces.Add("hello, ");
    pieces.Add("world");
    EXPECT_EQ(pieces.Value(), HashOf("hello, world"));
}

TEST(InstallLog, TheFinalMessageNamesWhatWasKept) {
    InstallLog log = Sample();
    EXPECT_EQ(UninstallDoneMessage(log, {}), "Zelkit Installation has been removed.");
    // The second argument lists files kept because they were changed. The removal still counts as
    // complete, and the list only follows the usual sentence.
    EXPECT_EQ(UninstallDoneMessage(log, {"C:\\Z\\PHONE\\PHONE.DBF", "C:\\Z\\ZELKIT.INI"}),
              "Zelkit Installation has been removed.\r\rThese files were changed since the "
              "installation and are kept:\rC:\\Z\\PHONE\\PHONE.DBF\rC:\\Z\\ZELKIT.INI");
    // The third argument lists files that could not be removed, the fourth says that the program
    // group stays. The group's name is shown in plain quotes, not in the form a DDE command needs.
    EXPECT_EQ(UninstallDoneMessage(log, {}, {}, true),
              "Zelkit Installation has been removed.\r\rThe program group \"Odd (Group), Two\" is "
              "kept: it holds items you added.");
    // Files left are no success: the message says so and how to finish.
    EXPECT_EQ(UninstallDoneMessage(log, {}, {"C:\\Z\\ZELKIT.EXE"}),
              "Zelkit Installation has not been removed completely.\r\rThese files could not be "
              "removed (a program may be using them):\rC:\\Z\\ZELKIT.EXE\r\rEnd that program and "
              "uninstall again to remove them.");
}

// What an uninstall leaves for the next: only the files left, with what was logged of them,
// and the folders; nothing of what it dealt with already. It reads back as it was written.
TEST(InstallLog, TheRemainderKeepsOnlyTheFilesLeftAndTheFolders) {
    const InstallLog log = Sample();
    // The next line takes the second file by index, so a shorter sample must stop the test first.
    ASSERT_GE(log.files.size(), 2u);
    const LoggedFile& held = log.files[1];
    // The second path is not in the log and is ignored: there is no size or hash to carry over for
    // it.
    const InstallLog rest = RemainderOf(log, {held.path, "C:\\NOT\\LOGGED"});
    ASSERT_EQ(rest.files.size(), 1u);
    EXPECT_EQ(rest.files[0].path, held.path);
    EXPECT_EQ(rest.files[0].size, held.size);
    EXPECT_EQ(rest.files[0].hash, held.hash);
    // The folders are passed on whole, since the next uninstall has to remove them once the files
    // in them are gone.
    EXPECT_EQ(rest.dirs, log.dirs);
    EXPECT_EQ(rest.title, log.title);
    EXPECT_EQ(rest.key, log.key);
    // Group, items and WIN.INI entries are empty, so a second uninstall does not touch entries the
    // user may have made since.
    EXPECT_TRUE(rest.group.empty());
    EXPECT_TRUE(rest.items.empty());
    EXPECT_TRUE(rest.winIni.empty());
    std::optional<InstallLog> back = ParseLog(FormatLog(rest));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->files.size(), 1u);
    EXPECT_EQ(back->files[0].path, held.path);
    EXPECT_EQ(back->dirs, log.dirs);
}

}  // namespace
}  // namespace zk::install
