// The finishing steps with a recording shell: the [Commands] lines in order, the restart
// question and what follows each answer, WIN.INI entries, and the requirement question.
#include <gtest/gtest.h>

#include "installer/tests/fake_shell_win.h"

namespace zk::install {
namespace {

// These tests run the installer's closing functions in process against a FakeShell, which records
// boxes, launches, beeps, restarts and quits instead of carrying them out. A test that needs the
// shell fills a ControlData, joins the two in an Installer, calls one function and then reads the
// records. Scripted answers have to be in the shell before that call, since Message takes them
// from the front and gives IDOK once none is left. WriteProfileEntries and MeasureMachine take no
// shell: they work on the real WIN.INI settings and the real machine.
const char kRestartQuestion[] =
    "Windows must be restarted to let\rall changes take effect.\r\rDo you want Windows to "
    "restart?";
const char kDone[] = "Installation has been successfully completed.";

ControlData Commands(std::vector<std::string> lines) {
    ControlData d;
    d.Title = "Tool Setup";
    d.TargetDir = "C:\\Program Files (x86)\\Tool\\";
    d.SourceDir = "A:\\";
    d.Commands = std::move(lines);
    return d;
}

TEST(RunCommands, LaunchWithQuotedPathThenSayDone) {
    FakeShell shell;
    // The last line is no known command and leaves neither a launch nor a box behind.
    Installer in{
        Commands({"LAUNCH (\\)TOOL.EXE", "LAUNCH=NOTEPAD.EXE (/)README.TXT", "SAYDONE", "ignored"}),
        shell};
    RunCommands(in);
    EXPECT_EQ(shell.launched,
              (std::vector<std::string>{"\"C:\\Program Files (x86)\\Tool\\TOOL.EXE\"",
                                        "NOTEPAD.EXE A:\\README.TXT"}));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, kDone);
    EXPECT_EQ(shell.boxes[0].caption, "Tool Setup");
    EXPECT_EQ(shell.boxes[0].type, UINT(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(shell.quits, 0);
}

TEST(RunCommands, RestartAnswers) {
    struct {
        const char* name;
        int answer;
        bool accepted;
        int restarts;
        bool sayDoneShown;
        int quits;
    } cases[] = {
        {"yes restarts and nothing more runs", IDYES, true, 1, false, 1},
        {"no goes on", IDNO, true, 0, true, 0},
        {"a refused restart goes on", IDYES, false, 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        shell.answers = {c.answer};
        shell.restartAccepted = c.accepted;
        Installer in{Commands({"RESTART", "SAYDONE"}), shell};
        RunCommands(in);
        ASSERT_GE(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].text, kRestartQuestion);
        EXPECT_EQ(shell.boxes[0].type, UINT(MB_ICONINFORMATION | MB_YESNO));
        // The fake counts the attempt before it reports acceptance, so a refused restart still
        // gives 1 here, but no quit.
        EXPECT_EQ(shell.restarts, c.restarts);
        // With a single box the size test is false and boxes[1] is not read, which is what the yes
        // case relies on.
        EXPECT_EQ(shell.boxes.size() == 2 && shell.boxes[1].text == kDone, c.sayDoneShown);
        EXPECT_EQ(shell.quits, c.quits);
    }
}

TEST(RunCommands, RestartLineWithBlankIsNoRestart) {
    FakeShell shell;
    // The match covers the whole line but ignores case, so the trailing blank rules out the first
    // line and the lower-case second one still asks.
    Installer in{Commands({"RESTART ", "restart"}), shell};
    shell.answers = {IDNO};
    RunCommands(in);
    ASSERT_EQ(shell.boxes.size(), 1u) << "only the second line asks";
}

TEST(WriteProfileEntries, CompleteEntriesWrittenEmptyPartsSkipped) {
    const char* section = "ZkInstallTest";
    // A null key deletes the whole section, so values left by an earlier run cannot satisfy the
    // checks. The same call at the end removes what the test wrote.
    WriteProfileStringA(section, nullptr, nullptr);
    WriteProfileStringA(section, "Kept", "old");
    ControlData d;
    d.ProfileEntries = {{section, "Version", "6.0"},
                        {section, "Kept", ""},
                        {section, "", "x"},
                        {"", "Key", "x"},
                        {section, "Path", "C:\\A,B"}};
    WriteProfileEntries(d);
    char buf[64];
    GetProfileStringA(section, "Version", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "6.0");
    GetProfileStringA(section, "Kept", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "old") << "an empty value cannot remove a key";
    GetProfileStringA(section, "Path", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\A,B");
    WriteProfileStringA(section, nullptr, nullptr);
}

TEST(CheckRequirements, QuestionWithStopBeepYesGoesOnNoEnds) {
    for (int answer : {IDYES, IDNO}) {
        FakeShell shell;
        shell.answers = {answer};
        ControlData d;
        // 24 measured bits fall short of 32, while memory and disk of 1 meet requirements of 0, so
        // colour alone raises the question.
        d.MinColorBits = 32;
        Installer in{d, shell};
        EXPECT_EQ(CheckRequirements(in, {1, 1, 24}), answer == IDYES);
        ASSERT_EQ(shell.boxes.size(), 1u);
        EXPECT_EQ(shell.boxes[0].caption, "Installation Check");
        EXPECT_EQ(shell.boxes[0].type, UINT(MB_ICONSTOP | MB_YESNO));
        EXPECT_EQ(shell.beeps, std::vector<UINT>{MB_ICONHAND});
    }
    FakeShell quiet;
    Installer in{ControlData{}, quiet};
    EXPECT_TRUE(CheckRequirements(in, {0, 0, 0}));
    EXPECT_TRUE(quiet.boxes.empty());
}

TEST(MeasureMachine, RealFiguresAreClampedNotWrapped) {
    Measurements m = MeasureMachine("C:\\X");
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    // The total is a 64-bit figure. With 24 GB its low 32 bits are 0, so cutting it to 32 bits
    // would report no memory at all.
    EXPECT_EQ(m.memory, ClampToInt32(memory.ullTotalPhys));
    EXPECT_GT(m.memory, 0);
    EXPECT_GT(m.disk, 0);
    EXPECT_GE(m.colorBits, 1);
    // Without a drive letter there is no drive to measure. The -1 lies below even a requirement of
    // 0, so the requirement check then asks the user.
    EXPECT_EQ(MeasureMachine("\\APPS").disk, -1);
    EXPECT_EQ(MeasureMachine("").disk, -1);
    EXPECT_GT(MeasureMachine("c:\\x").disk, 0) << "lower-case drive letter";
}

}  // namespace
}  // namespace zk::install
