// ExpandFile and AppendFile on real files through the real LZ library, with a recording shell
// for the disk prompt and the failure messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/tests/remove_tree_win.h"
#include "installer/tests/fake_shell_win.h"

namespace zk::install {
namespace {

// Turns a build path into one the Windows calls take. A path from the root gets drive Z:, where
// Wine by default shows the host's file system: "/src/data/" becomes "Z:\src\data\". A path with a
// drive letter only has its slashes turned.
std::string Windows(std::string p) {
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// File names are appended to this directly, so the configured path has to end in a separator.
const std::string kData = Windows(ZK_INSTALL_TESTDATA);

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
// string, not as an error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // for the next call. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Compares file contents without printing them: sizes and the first differing offset.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    // When one text is the start of the other, the offset is the length of the shorter: "abc"
    // against "abcd" gives 3.
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return ::testing::AssertionFailure() << got.size() << " bytes against " << want.size()
                                         << ", first difference at offset " << i;
}

// True for directories as well as files.
bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Other programs may have files of this pattern in the temporary directory, so the tests compare a
// count before with one after and do not expect 0.
int CountTempFiles() {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((std::string(dir) + "INS*.tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next is
    // asked for.
    do ++n;
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// A fresh target directory with a blank and parentheses in its name.
class ExpandFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        target = std::string(tmp) + "zk expand (" + std::to_string(GetCurrentProcessId()) + ")\\";
        // An aborted run whose process had the same id may have left files here, which would make
        // the checks for missing files fail.
        RemoveTree(target);
        CreateDirectoryA(target.c_str(), nullptr);
        sample = Read(kData + "SAMPLE.TXT");
        // A missing sample reads as an empty string, so the size check stops the test here and not
        // in a confusing comparison later.
        ASSERT_EQ(sample.size(), 70000u);
        ASSERT_LT(Read(kData + "SAMPLE.TX_").size(), sample.size()) << "the compressed sample";
    }
    void TearDown() override { RemoveTree(target); }
    // Takes the source from the test data and the destination from the fresh directory; the result
    // only stages the file, and Commit puts it in place.
    ExpandResult Expand(const std::string& source, const std::string& targetName,
                        bool append = false, int disk = 1, bool keep = false) {
        return ExpandFile(in, nullptr, disk, kData, target, {source, targetName, append, keep});
    }
    // Moves the staged files into place, as the end of the copy does.
    void Commit() { EXPECT_EQ(in.files.Commit(), std::nullopt); }

    // The shell has to be declared before the installer: members are constructed in this order and
    // destroyed in reverse, and the installer is built on the shell.
    FakeShell shell;
    Installer in{ControlData{}, shell};
    std::string target, sample;
};

TEST_F(ExpandFileTest, CompressedAndPlainFilesArriveByteForByte) {
    EXPECT_EQ(Expand("SAMPLE.TX_", "SAMPLE.TXT"), ExpandResult::Expanded);
    // The same call takes a file that is not compressed and copies it, so the caller need not know
    // which kind a source is.
    EXPECT_EQ(Expand("SAMPLE.TXT", "PLAIN.TXT"), ExpandResult::Expanded);
    EXPECT_FALSE(Exists(target + "SAMPLE.TXT")) << "nothing in place before the commit";
    Commit();
    EXPECT_TRUE(SameBytes(Read(target + "SAMPLE.TXT"), sample));
    EXPECT_TRUE(SameBytes(Read(target + "PLAIN.TXT"), sample));
    EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(ExpandFileTest, SubdirectoryOfTheTargetNameIsCreated) {
    EXPECT_EQ(Expand("SAMPLE.TX_", "SUB\\DEEP\\FILE.DAT"), ExpandResult::Expanded);
    Commit();
    EXPECT_TRUE(SameBytes(Read(target + "SUB\\DEEP\\FILE.DAT"), sample));
}

TEST_F(ExpandFileTest, TargetNameWithDriveIgnoresTheTargetDirectory) {
    // The drive is in the name, yet the path lies below the test's own directory, so TearDown
    // removes it too.
    std::string elsewhere = target + "ELSEWHERE\\X.DLL";
    EXPECT_EQ(Expand("SAMPLE.TX_", elsewhere), ExpandResult::Expanded);
    Commit();
    EXPECT_TRUE(SameBytes(Read(elsewhere), sample));
}

TEST_F(ExpandFileTest, MissingSourceAsksForTheDiskRetryOrCancel) {
    // The scripted buttons decide the results: OK gives Retry, Cancel gives Cancel. ExpandFile
    // asks once for each call and does not loop itself; trying again is up to the caller.
    shell.answers = {IDOK, IDCANCEL};
    EXPECT_EQ(Expand("NOSUCH.EX_", "X.EXE", false, 2), ExpandResult::Retry);
    EXPECT_EQ(Expand("NOSUCH.EX_", "X.EXE", false, 2), ExpandResult::Cancel);
    ASSERT_EQ(shell.boxes.size(), 2u);
    EXPECT_EQ(shell.boxes[0].text, "Please insert disk 2");
    EXPECT_EQ(shell.boxes[0].caption, "Disk exchange");
    EXPECT_EQ(shell.boxes[0].type, UINT(MB_ICONEXCLAMATION | MB_OKCANCEL));
    EXPECT_EQ(shell.beeps, (std::vector<UINT>{MB_OK, MB_OK}));
    EXPECT_FALSE(Exists(target + "X.EXE"));
    // A missing disk does not end the installer, not even after Cancel; the caller learns of it
    // from the result.
    EXPECT_EQ(shell.quits, 0);
}

TEST_F(ExpandFileTest, AppendAddsTheExpandedFileAndLeavesNoTemporaryFile) {
    Write(target + "LOG.TXT", "head\r\n");
    // Taken before the first append, so that files the expansion leaves in the temporary directory
    // show up in the count at the end.
    int temps = CountTempFiles();
    EXPECT_EQ(Expand("SAMPLE.TX_", "LOG.TXT", true), ExpandResult::Expanded);
    EXPECT_EQ(Read(target + "LOG.TXT"), "head\r\n") << "appended only at the commit";
    EXPECT_EQ(Expand("SAMPLE.TX_", "NEW.TXT", true), ExpandResult::Expanded);
    // A second entry appending to the same destination adds to what the first staged.
    EXPECT_EQ(Expand("SAMPLE.TXT", "LOG.TXT", true), ExpandResult::Expanded);
    Commit();
    // The old 6 bytes come first, then both samples in the order of the calls: 6 + 70000 + 70000 =
    // 140006 bytes.
    EXPECT_TRUE(SameBytes(Read(target + "LOG.TXT"), "head\r\n" + sample + sample));
    EXPECT_TRUE(SameBytes(Read(target + "NEW.TXT"), sample)) << "created when missing";
    EXPECT_EQ(CountTempFiles(), temps);
}

TEST_F(ExpandFileTest, TargetThatCannotBeCreatedEndsTheInstaller) {
    // A plain file stands where the path needs a directory, so FILE\SUB cannot be made.
    Write(target + "FILE", "x");
    std::string destination = target + "FILE\\SUB\\X.TXT";
    EXPECT_EQ(Expand("SAMPLE.TX_", "FILE\\SUB\\X.TXT"), ExpandResult::Quit);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, "Target file can not be created.");
    EXPECT_EQ(shell.boxes[0].caption, destination);
    EXPECT_EQ(shell.quits, 1);
}

TEST_F(ExpandFileTest, AppendToATargetThatCannotBeOpenedKeepsItAndTheTempDirClean) {
    Write(target + "LOCKED.TXT", "keep me");
    // A share mode of 0 makes other attempts to open the file fail as long as this handle is open.
    HANDLE lock = CreateFileA((target + "LOCKED.TXT").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    int temps = CountTempFiles();
    // The failure is reported while staging, before any commit, so the installation ends without
    // having changed the target.
    EXPECT_EQ(Expand("SAMPLE.TX_", "LOCKED.TXT", true), ExpandResult::Quit);
    // The lock has to go before the file is read back; otherwise Read could not open it and would
    // return an empty string.
    CloseHandle(lock);
    EXPECT_EQ(Read(target + "LOCKED.TXT"), "keep me");
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, "Unable to append to target file.");
    EXPECT_EQ(shell.boxes[0].caption, target + "LOCKED.TXT");
    EXPECT_EQ(CountTempFiles(), temps);
}

TEST_F(ExpandFileTest, CorruptCompressedFileShowsItsLzMessage) {
    std::string packed = Read(kData + "SAMPLE.TX_");
    packed[8] = 'B';  // the compression algorithm, 'A' for the only one there is
    // Only this byte of the header changes, so the file still counts as compressed and fails for
    // its algorithm. Without a valid signature it would be copied as a plain file.
    Write(target + "BAD.TX_", packed);
    // The target directory serves as the source directory too, because the damaged file was
    // written there.
    EXPECT_EQ(ExpandFile(in, nullptr, 1, target, target, {"BAD.TX_", "BAD.TXT", false}),
              ExpandResult::Quit);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, "LZ: Unknown compression algorithm.");
    // The caption names the source, since the fault lies in the input; a fault on the output side
    // would name the destination.
    EXPECT_EQ(shell.boxes[0].caption, target + "BAD.TX_");
    EXPECT_EQ(shell.quits, 1);
}

TEST_F(ExpandFileTest, LongPathsWork) {
    // Each round adds 24 characters, so the directory ends at 200 to 223. With "\FILE.TXT" that is
    // at most 232, long but still below MAX_PATH, which is 260.
    std::string deep = "SUB";
    while ((target + deep).size() < 200) deep += "\\A_LONGER_DIRECTORY_NAME";
    EXPECT_EQ(Expand("SAMPLE.TX_", deep + "\\FILE.TXT"), ExpandResult::Expanded);
    Commit();
    EXPECT_TRUE(SameBytes(Read(target + deep + "\\FILE.TXT"), sample));
}

// The keep flag passes over a destination that exists and installs one that does not.
TEST_F(ExpandFileTest, KeepFlagInstallsOnlyWhatIsMissing) {
    Write(target + "DATA.DBF", "the user's records");
    // A file passed over also counts as Expanded, so the copy goes on with the next entry.
    EXPECT_EQ(Expand("SAMPLE.TX_", "DATA.DBF", false, 1, true), ExpandResult::Expanded);
    EXPECT_EQ(Expand("SAMPLE.TX_", "BLANK.DBF", false, 1, true), ExpandResult::Expanded);
    Commit();
    EXPECT_EQ(Read(target + "DATA.DBF"), "the user's records");
    EXPECT_TRUE(SameBytes(Read(target + "BLANK.DBF"), sample));
    EXPECT_TRUE(shell.boxes.empty());
}

// A compressed file whose data expand to another size than its header declares is invalid;
// the older file in the target stays as it was and nothing staged is left.
TEST_F(ExpandFileTest, CompressedFileOfTheWrongSizeIsInvalidAndTheTargetStays) {
    const std::string packed = Read(kData + "SAMPLE.TX_");
    // The header is the first 14 bytes and still declares 70000 in all three cases, while the data
    // give less. In the last one, two bytes stand for at most 18 expanded ones, so 500 bytes
    // cannot yield more than 4500.
    struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"cut to half", packed.substr(0, packed.size() / 2)},
        {"header only", packed.substr(0, 14)},
        {"garbage after the header", packed.substr(0, 14) + std::string(500, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own shell and installer, as the failure before it has already
        // recorded a box and ended that installer.
        FakeShell quiet;
        Installer fresh{ControlData{}, quiet};
        Write(target + "OLD.TXT", "older version");
        Write(target + "BAD.TX_", c.file);
        // A good file is staged first, so the failure that follows has something to discard.
        ASSERT_EQ(ExpandFile(fresh, nullptr, 1, kData, target, {"SAMPLE.TX_", "A.TXT"}),
                  ExpandResult::Expanded);
        EXPECT_EQ(ExpandFile(fresh, nullptr, 1, target, target, {"BAD.TX_", "OLD.TXT", false}),
                  ExpandResult::Quit);
        ASSERT_EQ(quiet.boxes.size(), 1u);
        EXPECT_EQ(quiet.boxes[0].text, "LZ: Invalid input file format");
        EXPECT_EQ(quiet.boxes[0].caption, target + "BAD.TX_");
        EXPECT_EQ(Read(target + "OLD.TXT"), "older version");
        // The case's own two files go first, so the listing below shows only what the installer
        // left behind.
        DeleteFileA((target + "BAD.TX_").c_str());
        DeleteFileA((target + "OLD.TXT").c_str());
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((target + "*").c_str(), &fd);
        std::string left;
        // The filter in the loop drops the "." and ".." entries that Windows lists in the
        // directory.
        if (h != INVALID_HANDLE_VALUE) {
            do
                if (fd.cFileName[0] != '.') left += std::string(" ") + fd.cFileName;
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        // The installer is still alive here, so the staged A.TXT was discarded by the failure
        // itself and not by a destructor.
        EXPECT_EQ(left, "") << "nothing staged is left";
    }
}

TEST(AppendFile, ExactBytesInBlocksTargetCreatedOnlyWhenMissing) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "zkappend" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    // Nothing at all, one run of 32767 bytes, and 70000 bytes, which is two such runs and a rest
    // of 4466.
    for (std::size_t size : {std::size_t{0}, std::size_t{32767}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        // The second term shifts the pattern at each multiple of 32767, so blocks repeated or
        // swapped cannot go unnoticed: the three runs start with the byte values 0, 250 and 244.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + i / 32767);
        Write(dir + "SRC", data);
        Write(dir + "DST", "abc");
        EXPECT_TRUE(AppendFile(dir + "DST", dir + "SRC"));
        EXPECT_TRUE(SameBytes(Read(dir + "DST"), "abc" + data));
        // The pass before has left NEW behind; without deleting it, the next call would append to
        // it and not create it.
        DeleteFileA((dir + "NEW").c_str());
        EXPECT_TRUE(AppendFile(dir + "NEW", dir + "SRC"));
        EXPECT_TRUE(SameBytes(Read(dir + "NEW"), data));
    }
    // A source that cannot be opened gives false, and the check after it shows that the start of
    // the target is still there.
    EXPECT_FALSE(AppendFile(dir + "DST", dir + "MISSING"));
    EXPECT_EQ(Read(dir + "DST").substr(0, 3), "abc");
    for (const char* f : {"SRC", "DST", "NEW"}) DeleteFileA((dir + f).c_str());
    // RemoveDirectoryA removes only an empty directory, so the files have to be deleted before it.
    RemoveDirectoryA(dir.c_str());
}

}  // namespace
}  // namespace zk::install
