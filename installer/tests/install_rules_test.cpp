// The installer's portable rules, one group per function, as tables of cases.
#include "installer/install_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zk::install {
namespace {

// Both directories end in a backslash because a macro is replaced by the directory alone and the
// file name follows at once.
const std::string T = "C:\\TOOL\\";
const std::string S = "A:\\";
const std::string kSpaced = "C:\\Program Files (x86)\\Zel kit\\";

// "(\)" stands for the target directory and "(/)" for the source. "()" is dropped only at the
// start of the text, so "x()y" stays as it is, and so does an unfinished "(\".
TEST(PathMacros, ExpandsTargetAndSourceOnce) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"(\\)TOOL.EXE", "C:\\TOOL\\TOOL.EXE"},
        {"(/)README.TXT", "A:\\README.TXT"},
        {"()NOTEPAD.EXE (\\)README.TXT", "NOTEPAD.EXE C:\\TOOL\\README.TXT"},
        {"()(\\)X", "C:\\TOOL\\X"},
        {"x()y", "x()y"},
        {"(a)(\\", "(a)(\\"},
        {"(\\)(/)", "C:\\TOOL\\A:\\"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandPathMacros(c.text, T, S), c.expected) << c.text;
    // Inserted text is not scanned again.
    EXPECT_EQ(ExpandPathMacros("(\\)", "C:\\(/)\\", S), "C:\\(/)\\");
}

// With the last argument true, the whole word around an inserted path is quoted, up to the next
// blank of the text, so the file name lies inside the quotes and "/x" outside. A path without such
// characters stays bare, and one already in quotes is not quoted twice.
TEST(PathMacros, QuotesInsertedPathsThatHoldBlanksCommasOrParentheses) {
    struct {
        const char* text;
        std::string target;
        const char* expected;
    } cases[] = {
        {"(\\)ZELKIT.EXE", kSpaced, "\"C:\\Program Files (x86)\\Zel kit\\ZELKIT.EXE\""},
        {"NOTEPAD.EXE (\\)README.TXT", kSpaced,
         "NOTEPAD.EXE \"C:\\Program Files (x86)\\Zel kit\\README.TXT\""},
        {"(\\)A.EXE /x (\\)B.TXT", kSpaced,
         "\"C:\\Program Files (x86)\\Zel kit\\A.EXE\" /x \"C:\\Program Files (x86)\\Zel "
         "kit\\B.TXT\""},
        {"(\\)TOOL.EXE", "C:\\A,B\\", "\"C:\\A,B\\TOOL.EXE\""},
        {"(\\)TOOL.EXE", T, "C:\\TOOL\\TOOL.EXE"},
        {"\"(\\)TOOL.EXE\"", kSpaced, "\"C:\\Program Files (x86)\\Zel kit\\TOOL.EXE\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPathMacros(c.text, c.target, S, true), c.expected) << c.text;
}

TEST(MakeDirs, PrefixesBeforeEachBackslashThenThePath) {
    using V = std::vector<std::string>;
    // With false the whole path is a directory; with true its last part is a file name and is left
    // out.
    EXPECT_EQ(DirsToMake("C:\\A\\B", false), (V{"C:", "C:\\A", "C:\\A\\B"}));
    EXPECT_EQ(DirsToMake("C:\\A\\B", true), (V{"C:", "C:\\A"}));
    EXPECT_EQ(DirsToMake("C:\\A\\SUB\\FILE.DAT", true), (V{"C:", "C:\\A", "C:\\A\\SUB"}));
    // The two leading backslashes of a network path give no entries of their own; the list starts
    // with the server's name.
    EXPECT_EQ(DirsToMake("\\\\srv\\share\\x", false),
              (V{"\\\\srv", "\\\\srv\\share", "\\\\srv\\share\\x"}));
    // An empty path gives an empty list, not a list with one empty name.
    EXPECT_EQ(DirsToMake("", false), V{});
}

// Only backslashes at the end are cut. Blanks around a path are kept, as the last check shows, but
// a text with nothing except blanks and backslashes is refused.
TEST(TargetEdit, TrailingBackslashesRemovedEmptyRefused) {
    EXPECT_EQ(TargetFromEdit("C:\\APPS\\\\\\"), "C:\\APPS");
    EXPECT_EQ(TargetFromEdit("C:\\APPS"), "C:\\APPS");
    // The root loses its backslash as well, so later code has to put one between this and a file
    // name.
    EXPECT_EQ(TargetFromEdit("C:\\"), "C:");
    EXPECT_EQ(TargetFromEdit(""), std::nullopt);
    EXPECT_EQ(TargetFromEdit("\\\\"), std::nullopt);
    // Blanks only are no target either (they named a folder of blanks).
    EXPECT_EQ(TargetFromEdit("   "), std::nullopt);
    EXPECT_EQ(TargetFromEdit("   \\"), std::nullopt);
    EXPECT_EQ(TargetFromEdit(" C:\\A "), " C:\\A ");
}

// A name no Windows folder can have is refused before anything is made (Wine would make it).
TEST(TargetEdit, ANameNoFolderCanHaveIsRefusedNamingTheCharacter) {
    // A colon is allowed only as the second character after a letter. "1:\ZK" fails for its digit,
    // and "C:ZK:" for the second colon.
    struct {
        const char* target;
        const char* named;  // nullptr: allowed
    } cases[] = {
        {"C:\\ZELKIT", nullptr},
        {"D:\\Tools (old)\\Zelkit 2", nullptr},
        {"\\\\server\\share\\ZK", nullptr},
        {"ZK", nullptr},
        {"z:\\A", nullptr},
        {"C:\\ZELKITC:\\ZK", "':'"},  // two paths typed into one
        {"C:ZK:", "':'"},
        {"1:\\ZK", "':'"},
        {"C:\\ZK?", "'?'"},
        {"C:\\Z*K", "'*'"},
        {"C:\\<ZK>", "'<'"},
        {"C:\\\"ZK\"", "'\"'"},
        {"C:\\Z|K", "'|'"},
        {"C:\\Z\tK", "a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string message = TargetNameMessage(c.target);
        // An empty message means the name is allowed, and there is no text to check.
        if (!c.named) {
            EXPECT_EQ(message, "");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this checks how the
        // message begins.
        EXPECT_EQ(message.rfind("The target directory can not be named so:\r", 0), 0u) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
}

// A target is refused when a path the installation writes in it (a staged file, the
// uninstaller's files) would pass the system's limit; files aimed at another drive do not count.
TEST(TargetEdit, TooLongWhenTheLongestPathOfTheInstallationDoesNotFit) {
    ControlData d;
    // The second entry alone would be 257 characters long, but it has a drive of its own and lies
    // outside the target, so the choice of target cannot change it.
    d.Disks.push_back({{{"A", "SUB\\LONGNAME.TXT", false, false},
                        {"W", "C:\\WIN\\" + std::string(250, 'x'), false, false}}});
    // "SUB\LONGNAME.TXT" is 16 characters, staged 22; with the "\" 23.
    const std::size_t fits = kMaxPathLength - 23;
    struct {
        std::size_t length;
        bool refused;
    } cases[] = {{3, false}, {fits, false}, {fits + 1, true}, {291, true}};
    for (const auto& c : cases) {
        // "C:\" already has three characters, so the rest is filled up to the length wanted;
        // length 3 is the bare root.
        std::string target = "C:\\" + std::string(c.length - 3, 'a');
        std::string message = TargetTooLongMessage(target, d);
        EXPECT_EQ(!message.empty(), c.refused) << c.length;
        if (c.refused) {
            EXPECT_EQ(message.rfind("The target directory is too long.", 0), 0u);
        }
    }
    // Even without files to copy there is the uninstaller: 4 for the target, 1 for the backslash,
    // 12 for the name and 6 for staging make 23.
    EXPECT_EQ(LongestPathBelow("C:\\Z", ControlData{}), 4u + 1u + 12u + 6u)
        << "UNINSTAL.EXE, staged";
}

TEST(Destination, DriveInTheNameIgnoresTheTargetDirectory) {
    EXPECT_EQ(DestinationOf(T, "SUB\\FILE.DAT"), "C:\\TOOL\\SUB\\FILE.DAT");
    EXPECT_EQ(DestinationOf(T, "C:\\WINDOWS\\X.DLL"), "C:\\WINDOWS\\X.DLL");
}

// 1 of 8 is 12.5 percent and gives 13; half of a bar 123 wide is 61.5 and gives 62. 33 percent of
// 10 is 3.3 and stays 3.
TEST(Progress, PercentAndBarRoundHalvesUp) {
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(2, 3), 67);
    EXPECT_EQ(ProgressPercent(3, 3), 100);
    EXPECT_EQ(ProgressPercent(1, 8), 13);  // 12.5
    EXPECT_EQ(ProgressPercent(0, 5), 0);
    // Multiplying by 100 before dividing gives 7000000 here, which needs more than 16 bits.
    EXPECT_EQ(ProgressPercent(70000, 70000), 100);
    EXPECT_EQ(ProgressRight(123, 50), 62);  // 61.5
    EXPECT_EQ(ProgressRight(123, 0), 0);
    EXPECT_EQ(ProgressRight(123, 100), 123);
    EXPECT_EQ(ProgressRight(10, 33), 3);
}

// Disks 1, 3 and 5 are empty. The files are still reported on disks 2 and 4, so a prompt names the
// number on the disk itself. After C the empty fifth group has to end the walk and not leave
// Current without a file.
TEST(CopyOrderTest, DiskByDiskPassingEmptyGroupsButCountingThem) {
    std::vector<DiskGroup> disks = {
        {}, {{{"A", "A", false}, {"B", "B", false}}}, {}, {{{"C", "C", true}}}, {},
    };
    CopyOrder c(disks);
    std::string visited;
    while (!c.Done()) {
        visited += c.Current().source + std::to_string(c.DiskNumber()) + " ";
        c.Advance();
    }
    EXPECT_EQ(visited, "A2 B2 C4 ");
    std::vector<DiskGroup> none = {{}, {}};
    // With nothing but empty groups the order is done before the first step; Current may be asked
    // only while Done is false.
    EXPECT_TRUE(CopyOrder(none).Done());
}

// Cutting a figure to its low 32 bits would turn 2147483648 into a negative number and 24 GB into
// 0, and a large disk would fail the check. Limiting it to the largest signed value keeps it above
// every requirement.
TEST(Requirements, ClampKeepsHugeFiguresAboveAnySignedRequirement) {
    EXPECT_EQ(ClampToInt32(0), 0);
    EXPECT_EQ(ClampToInt32(2147483647ull), 2147483647);
    EXPECT_EQ(ClampToInt32(2147483648ull), 2147483647);
    EXPECT_EQ(ClampToInt32(25769803776ull), 2147483647);  // 24 GB, low 32 bits 0
    EXPECT_EQ(ClampToInt32(~0ull), 2147483647);
}

// The parts come in the order memory, disk, colour, and the question follows once at the end. If
// nothing is short the text is empty, without the question.
TEST(Requirements, MessageListsEveryShortfallInOrder) {
    const std::string memory =
        "Not enough memory to install application.\rThis application requires 4096 KB of memory."
        "\r\r";
    const std::string disk =
        "Not enough disk space to install application.\rThis application requires 1 MB of disk "
        "space.\r\r";
    const std::string color =
        "Not enough color depth to install application.\rThis application requires 8 Bit color "
        "depth.\r\r";
    const std::string question = "Do you want to continue anyway?";
    ControlData d;
    // Shown in the messages as 4194304 / 1024 = 4096 KB; the disk figure of 1500000 bytes is
    // rounded down to 1 MB.
    d.MemorySpace = 4194304;
    d.DiskSpace = 1500000;
    d.MinColorBits = 8;
    struct {
        const char* name;
        // Memory in bytes, free disk space in bytes, colour bits. A value equal to the requirement
        // is enough, and 1499999 is short by a single byte.
        Measurements m;
        std::string expected;
    } cases[] = {
        {"all met", {8 << 20, 2000000, 24}, ""},
        {"exactly met", {4194304, 1500000, 8}, ""},
        {"memory", {2 << 20, 2000000, 24}, memory + question},
        {"disk and colour", {8 << 20, 1499999, 4}, disk + color + question},
        {"all three", {0, -1, 1}, memory + disk + color + question},
    };
    for (const auto& c : cases) EXPECT_EQ(RequirementsMessage(d, c.m), c.expected) << c.name;

    ControlData none;
    EXPECT_EQ(RequirementsMessage(none, {0, 0, 0}), "");
    // An invalid drive (-1 free bytes) fails even a requirement of 0.
    EXPECT_EQ(RequirementsMessage(none, {0, -1, 0}),
              "Not enough disk space to install application.\rThis application requires 0 MB "
              "of disk space.\r\r" +
                  question);
}

// A name without a macro gets the target directory in front, for the command and the icon file
// alike. "()" keeps a name bare, as for NOTEPAD.EXE, which Windows finds itself. An empty icon
// file stays empty and does not become the target directory.
TEST(ProgramManager, ExecuteCommandPerIcon) {
    ControlData d;
    d.TargetDir = T;
    d.SourceDir = S;
    d.GroupName = "My Tools";
    struct {
        IconEntry icon;
        const char* expected;
    } cases[] = {
        {{"TOOL.EXE", "My Tool", "TOOL.EXE"},
         "[CreateGroup(My Tools)][AddItem(C:\\TOOL\\TOOL.EXE,My Tool,C:\\TOOL\\TOOL.EXE)]"},
        {{"()NOTEPAD.EXE (\\)README.TXT", "Read Me", "()NOTEPAD.EXE"},
         "[CreateGroup(My Tools)][AddItem(NOTEPAD.EXE C:\\TOOL\\README.TXT,Read Me,NOTEPAD.EXE)]"},
        {{"(/)SETUP.EXE", "", ""}, "[CreateGroup(My Tools)][AddItem(A:\\SETUP.EXE,,)]"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExecuteCommand(d, c.icon), c.expected);

    // Group names and captions that would end a parameter are quoted, as paths are.
    d.GroupName = "Odd (Group), Two";
    EXPECT_EQ(ExecuteCommand(d, {"()C:\\ODD1\\README.TXT", "Read Me (English)", "()NOTEPAD.EXE"}),
              "[CreateGroup(\"Odd (Group), Two\")][AddItem(C:\\ODD1\\README.TXT,"
              "\"Read Me (English)\",NOTEPAD.EXE)]");

    // Blanks and parentheses in the target now force quotes around command and icon file. Without
    // them, the ")" after "x86" would end the AddItem command early.
    d.TargetDir = kSpaced;
    d.GroupName = "";
    EXPECT_EQ(ExecuteCommand(d, {"ZELKIT.EXE", "Zelkit", "ZELKIT.EXE"}),
              "[CreateGroup()][AddItem(\"C:\\Program Files (x86)\\Zel kit\\ZELKIT.EXE\",Zelkit,"
              "\"C:\\Program Files (x86)\\Zel kit\\ZELKIT.EXE\")]");
}

// Commas, parentheses, brackets and blanks at either end call for quotes; a blank inside does not.
// Double quotes in the text become apostrophes, since one of them would end the quoted parameter.
TEST(ProgramManager, GroupNamesAndCaptionsAsParameters) {
    struct {
        const char* text;
        const char* parameter;
    } cases[] = {
        {"Zelkit", "Zelkit"},
        {"My Tools", "My Tools"},
        {"", ""},
        {"Odd (Group), Two", "\"Odd (Group), Two\""},
        {"a,b", "\"a,b\""},
        {"[x]", "\"[x]\""},
        {"\"Quoted\" Caption", "'Quoted' Caption"},
        {"\"Quoted\" (1)", "\"'Quoted' (1)\""},
        {" padded ", "\" padded \""},
    };
    for (const auto& c : cases) EXPECT_EQ(DdeParameter(c.text), c.parameter) << c.text;
    EXPECT_EQ(DeleteGroupCommand("Odd (Group), Two"), "[DeleteGroup(\"Odd (Group), Two\")]");
    // CreateGroup comes first because Program Manager's DeleteItem works on the active group, and
    // CreateGroup activates a group that exists.
    EXPECT_EQ(DeleteItemsCommand("Odd (Group), Two", {"Zelkit", "Read Me (English)"}),
              "[CreateGroup(\"Odd (Group), Two\")][DeleteItem(Zelkit)]"
              "[DeleteItem(\"Read Me (English)\")]");
    EXPECT_EQ(DeleteItemsCommand("Zelkit", {}), "") << "no items: no command";
}

// The words are compared without regard to case but whole, so "RESTART " with a blank is no
// restart. LAUNCH needs one separator, a blank or "=", and something after it; the rest has its
// macros expanded.
TEST(Commands, RestartSayDoneAndLaunchLines) {
    struct {
        const char* line;
        bool restart, sayDone;
        const char* launch;  // nullptr: not a LAUNCH command
    } cases[] = {
        {"RESTART", true, false, nullptr},
        {"restart", true, false, nullptr},
        {"RESTART ", false, false, nullptr},
        {"SAYDONE", false, true, nullptr},
        {"SayDone", false, true, nullptr},
        {"LAUNCH (\\)TOOL.EXE", false, false, "C:\\TOOL\\TOOL.EXE"},
        {"Launch x.exe", false, false, "x.exe"},
        {"LAUNCH=NOTEPAD.EXE (/)README.TXT", false, false, "NOTEPAD.EXE A:\\README.TXT"},
        {"LAUNCH x", false, false, "x"},
        {"LAUNCH ", false, false, nullptr},
        {"LAUNCHX", false, false, nullptr},
        {"LAUNC", false, false, nullptr},
        {"other", false, false, nullptr},
    };
    ControlData d;
    d.TargetDir = T;
    d.SourceDir = S;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsRestart(c.line), c.restart);
        EXPECT_EQ(IsSayDone(c.line), c.sayDone);
        auto launch = LaunchCommand(d, c.line);
        EXPECT_EQ(launch.has_value(), c.launch != nullptr);
        // Both have to be there before the texts are compared; a mismatch was already reported by
        // the line above.
        if (launch && c.launch) {
            EXPECT_EQ(*launch, c.launch);
        }
    }
    // Launch lines are quoted like icon commands, so the blank in the path does not split the
    // program's name.
    d.TargetDir = kSpaced;
    EXPECT_EQ(LaunchCommand(d, "LAUNCH (\\)ZELKIT.EXE"),
              "\"C:\\Program Files (x86)\\Zel kit\\ZELKIT.EXE\"");
}

// The caption tells the user which file to look at: the source for faults of the input, the
// destination for faults of the output, and a fixed word where neither is to blame. The texts are
// checked to the letter, including the missing full stop of code -3.
TEST(LzErrors, MessageAndCaptionPerCode) {
    const std::string src = "A:\\X.EX_", dst = "C:\\T\\X.EXE";
    struct {
        int code;
        const char* text;
        std::string caption;
    } cases[] = {
        {-1, "LZ: Bad input file handle.", src},
        {-2, "LZ: Bad output file handle.", dst},
        {-3, "LZ: Invalid input file format", src},
        {-4, "LZ: Insufficient disk space for output file.", dst},
        {-5, "LZ: Insufficient memory to allocate buffers.", "LZERROR"},
        {-6, "LZ: Internal data handle invalid.", "LZERROR"},
        {-7, "LZ: Input value out of range.", src},
        {-8, "LZ: Unknown compression algorithm.", src},
    };
    for (const auto& c : cases) {
        auto m = LzErrorMessage(c.code, src, dst);
        ASSERT_TRUE(m) << c.code;
        EXPECT_EQ(m->text, c.text);
        EXPECT_EQ(m->caption, c.caption);
    }
    // Codes outside -1 to -8 have no message, and neither has 0, so a caller must not dereference
    // the result unchecked.
    EXPECT_FALSE(LzErrorMessage(-9, src, dst));
    EXPECT_FALSE(LzErrorMessage(0, src, dst));
}

}  // namespace
}  // namespace zk::install
