// ParseControlFile: every section rule, as tables of control files and the control data they
// give (written out by Describe so a case reads as its expectation).
#include "installer/control_file.h"

#include <gtest/gtest.h>

#include <string>

namespace zk::install {
namespace {

const SystemDirs kDirs{"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM\\"};

// The control data as one line: fields that differ from a fresh record, in a fixed order.
std::string Describe(const ControlData& d) {
    std::string s;
    auto field = [&](const char* name, const std::string& v) {
        s += std::string(s.empty() ? "" : " ") + name + "=" + v;
    };
    if (d.Title != kDefaultTitle) field("Title", "<" + d.Title + ">");
    if (!d.TargetDir.empty()) field("Path", "<" + d.TargetDir + ">");
    if (!d.GroupName.empty()) field("Group", "<" + d.GroupName + ">");
    for (const IconEntry& i : d.Icons)
        field("Icon", "<" + i.program + "|" + i.caption + "|" + i.iconFile + ">");
    if (d.MemorySpace) field("Mem", std::to_string(d.MemorySpace));
    if (d.DiskSpace) field("Disk", std::to_string(d.DiskSpace));
    if (d.MinColorBits) field("Color", std::to_string(d.MinColorBits));
    for (std::size_t g = 0; g < d.Disks.size(); ++g) {
        std::string files;
        for (const FileEntry& f : d.Disks[g].files)
            files += "<" + f.source + ">" + f.target + "<" + (f.append ? "+" : "") +
                     (f.keepExisting ? "K" : "") + ">";
        std::string name = std::to_string(g + 1);
        name.insert(name.begin(), 'D');
        field(name.c_str(), '{' + files + '}');
    }
    for (const ProfileEntry& p : d.ProfileEntries)
        field("Prof", "<" + p.section + "|" + p.key + "|" + p.value + ">");
    for (const std::string& c : d.Commands) field("Cmd", "<" + c + ">");
    if (d.TotalFiles) field("Files", std::to_string(d.TotalFiles));
    return s;
}

// An empty expected text means that nothing differs from a fresh record. SourceDir is not part of
// the text, since Describe does not write it.
struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

void RunCases(const Case* cases, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].name);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure.
        EXPECT_EQ(Describe(ParseControlFile(cases[i].text, "A:\\", kDirs)), cases[i].expected);
    }
}

// Markers anywhere in a line, the order they are tested in, single values and their lines
// examined again, lines outside sections.
TEST(ControlFileSections, MarkersAndSingleValues) {
    // A value line is taken and then examined as a possible marker: "Tool [Group]" becomes the
    // title and also opens [Group], so G is the group name. A repeated section replaces its value,
    // and a marker that ends the file has no value line, which clears the C:\A set before it.
    const Case cases[] = {
        {"empty file", "", ""},
        {"title path group", "[Title]\r\nMy Tool\r\n[Path]\r\nC:\\TOOL\r\n[Group]\r\nTools\r\n",
         "Title=<My Tool> Path=<C:\\TOOL> Group=<Tools>"},
        {"no title gives the default", "[Path]\r\nC:\\X\r\n", "Path=<C:\\X>"},
        {"empty title is none", "[Title]\r\n\r\n", ""},
        {"marker anywhere in the line", "junk [Path] junk\r\nC:\\Y\r\n", "Path=<C:\\Y>"},
        {"markers are case-sensitive", "[path]\r\nC:\\Y\r\n", ""},
        {"values kept as written", "[Group]\r\n  My  Group ; x\r\n", "Group=<  My  Group ; x>"},
        {"last value of a repeated section", "[Path]\r\nC:\\A\r\n[Path]\r\nC:\\B\r\n",
         "Path=<C:\\B>"},
        {"value holding a marker starts that section", "[Title]\r\nTool [Group]\r\nG\r\n",
         "Title=<Tool [Group]> Group=<G>"},
        {"[Path] is tested before [Title]", "[Title][Path]\r\nC:\\P\r\n", "Path=<C:\\P>"},
        {"marker on the last line gives none", "[Path]\r\nC:\\A\r\n[Path]", ""},
        {"lines outside sections ignored", "hello\r\nMEMORYSPACE=5\r\nA,B\r\n", ""},
        {"LF alone ends a line too", "[Path]\nC:\\L\n", "Path=<C:\\L>"},
        {"last line without an end", "[Path]\r\nC:\\E", "Path=<C:\\E>"},
    };
    RunCases(cases, std::size(cases));
}

TEST(ControlFileSections, LinesAreCutTo255Characters) {
    std::string longPath(300, 'x');
    // The cut comes before the search for markers. Of the 300 x only 255 remain, [Group] is lost
    // with the rest, and G then stands outside any section and is ignored.
    ControlData d = ParseControlFile("[Path]\r\n" + longPath + "[Group]\r\nG\r\n", "", kDirs);
    EXPECT_EQ(d.TargetDir, std::string(255, 'x'));
    EXPECT_EQ(d.GroupName, "") << "the marker lay in the cut-off rest";
}

TEST(ControlFileSections, IconsAndProfileLists) {
    // The first two commas split a line and later ones stay in the last part, so P,C,I,J,K has the
    // icon file I,J,K. With a single comma an icon loses its caption, while a profile entry keeps
    // its key. The comma is tested before the marker: "[Path],x,y" is an icon, and C:\Z, having no
    // comma, ends the list without setting a path.
    const Case cases[] = {
        {"three parts", "[Icons]\r\nTOOL.EXE,My Tool,TOOL.EXE\r\n",
         "Icon=<TOOL.EXE|My Tool|TOOL.EXE>"},
        {"single comma: caption and icon none, rest dropped", "[Icons]\r\nPROG.EXE,My Tool\r\n",
         "Icon=<PROG.EXE||>"},
        {"icon file keeps later commas", "[Icons]\r\nP,C,I,J,K\r\n", "Icon=<P|C|I,J,K>"},
        {"ends at a line without a comma, which is examined again",
         "[Icons]\r\nA,B,C\r\n[Group]\r\nG\r\nD,E,F\r\n", "Group=<G> Icon=<A|B|C>"},
        {"a line with a comma and a marker is still an icon", "[Icons]\r\n[Path],x,y\r\nC:\\Z\r\n",
         "Icon=<[Path]|x|y>"},
        {"empty icons section", "[Icons]\r\n[Path]\r\nC:\\P\r\n", "Path=<C:\\P>"},
        {"list appends when repeated", "[Icons]\r\nA,B,C\r\nend\r\n[Icons]\r\nD,E,F\r\n",
         "Icon=<A|B|C> Icon=<D|E|F>"},
        {"profile entries", "[WinProfile]\r\nwindows,load,TOOL.EXE\r\nZelkit,Path,C:\\A,B\r\n",
         "Prof=<windows|load|TOOL.EXE> Prof=<Zelkit|Path|C:\\A,B>"},
        {"profile line with one comma has no value", "[WinProfile]\r\nwindows,load\r\n",
         "Prof=<windows|load|>"},
        {"profile ends at a line without a comma", "[WinProfile]\r\na,b,c\r\nx\r\nd,e,f\r\n",
         "Prof=<a|b|c>"},
    };
    RunCases(cases, std::size(cases));
}

TEST(ControlFileSections, Requirements) {
    // What ends this section is a line without =, not a line that fails to set something. An
    // unknown key or a bad number is passed over and the next line still counts, whereas "next"
    // closes the section and MINCOLORBITS=8 after it has no effect.
    const Case cases[] = {
        {"all three",
         "[Requirements]\r\nMEMORYSPACE=4194304\r\nDISKSPACE=1500000\r\n"
         "MINCOLORBITS=8\r\n",
         "Mem=4194304 Disk=1500000 Color=8"},
        {"header with anything after the marker", "[Requirements 2]\r\nMINCOLORBITS=4\r\n",
         "Color=4"},
        {"blanks around = set nothing", "[Requirements]\r\nMEMORYSPACE = 4194304\r\n", ""},
        {"key case ignored", "[Requirements]\r\nmemorySpace=10\r\n", "Mem=10"},
        {"leading blanks and sign", "[Requirements]\r\nDISKSPACE=   -5\r\n", "Disk=-5"},
        {"hexadecimal after $", "[Requirements]\r\nMEMORYSPACE=$400000\r\n", "Mem=4194304"},
        {"unparsable number ignored, section goes on",
         "[Requirements]\r\nDISKSPACE=12x\r\nMINCOLORBITS=8\r\n", "Color=8"},
        {"unknown key ignored", "[Requirements]\r\nCPU=486\r\nDISKSPACE=1\r\n", "Disk=1"},
        {"ends at a line without =", "[Requirements]\r\nDISKSPACE=1\r\nnext\r\nMINCOLORBITS=8\r\n",
         "Disk=1"},
        {"later value wins", "[Requirements]\r\nDISKSPACE=1\r\nDISKSPACE=2\r\n", "Disk=2"},
    };
    RunCases(cases, std::size(cases));
}

TEST(ControlFileSections, RequirementNumbers) {
    // Decimals must fit a signed 32-bit number, but hexadecimal digits may fill all 32 bits:
    // $FFFFFFFF is -1, while $100000000 needs a 33rd bit and fails. A sign may stand before the $,
    // so -$10 is -16. Blanks are accepted in front of the number and refused after it.
    struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"+7", true, 7},
        {"  12", true, 12},
        {"12 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"$ff", true, 255},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"-$10", true, -16},
        {"0x10", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t v = 0;
        EXPECT_EQ(ParseRequirementNumber(c.text, v), c.ok);
        // The table makes no claim about the output of a failed parse, so the value is compared on
        // success alone.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

// Both macros are 8 characters long, so cutting the first 8 characters removes exactly the macro
// when it leads the name. When (WINDIR) stands further back, the cut still falls at the front:
// 12345678X.DLL(SYSDIR)(WINDIR) loses the digits and keeps both macros as text. The Windows
// directory is given without a final backslash and the system directory with one, yet both results
// hold a single separator.
TEST(ControlFileSections, DiskGroups) {
    // A line with a comma is stored first and looked at for [ afterwards, so A,A[Disk2] is a file
    // with that whole target name and also opens disk 2. A bare "[x" closes the group although it
    // names no section, and B,B is lost. The append flag is a + anywhere after the first comma,
    // even inside the target name, which keeps it: T+.TXT.
    const Case cases[] = {
        {"files of one disk", "[Disk1]\r\nA.EX_,A.EXE\r\nB.TX_,SUB\\B.TXT\r\n",
         "D1={<A.EX_>A.EXE<><B.TX_>SUB\\B.TXT<>} Files=2"},
        {"append flag anywhere after the first comma",
         "[Disk1]\r\nR.TX_,README.TXT,+\r\n"
         "S.TX_,S.TXT,x+y\r\nT.TX_,T+.TXT\r\n",
         "D1={<R.TX_>README.TXT<+><S.TX_>S.TXT<+><T.TX_>T+.TXT<+>} Files=3"},
        {"line without a comma ignored and does not end the disk",
         "[Disk1]\r\nA,B\r\nnothing here\r\nC,D\r\n", "D1={<A>B<><C>D<>} Files=2"},
        {"system and windows directory macros",
         "[Disk1]\r\nDRV.DL_,(SYSDIR)DRV.DLL\r\nW.IN_,(WINDIR)W.INI,+\r\n",
         "D1={<DRV.DL_>C:\\WINDOWS\\SYSTEM\\DRV.DLL<><W.IN_>C:\\WINDOWS\\W.INI<+>} Files=2"},
        {"(WINDIR) anywhere wins over (SYSDIR); the first 8 characters are replaced",
         "[Disk1]\r\nX,12345678X.DLL(SYSDIR)(WINDIR)\r\n",
         "D1={<X>C:\\WINDOWS\\X.DLL(SYSDIR)(WINDIR)<>} Files=1"},
        {"[Disk ends the disk, starts the next", "[Disk1]\r\nA,A\r\n[Disk 2]\r\nB,B\r\n",
         "D1={<A>A<>} D2={<B>B<>} Files=2"},
        {"another section ends the disk", "[Disk1]\r\nA,A\r\n[Path]\r\nC:\\P\r\nB,B\r\n",
         "Path=<C:\\P> D1={<A>A<>} Files=1"},
        {"a line with [ ends the disk even without a marker", "[Disk1]\r\nA,A\r\n[x\r\nB,B\r\n",
         "D1={<A>A<>} Files=1"},
        {"a file line holding [ is taken and ends the disk", "[Disk1]\r\nA,A[Disk2]\r\nB,B\r\n",
         "D1={<A>A[Disk2]<>} D2={<B>B<>} Files=2"},
        {"disks separated by another section stay in file order",
         "[Disk1]\r\nA,A\r\n[Group]\r\nG\r\n[Disk2]\r\nB,B\r\nC,C\r\n",
         "Group=<G> D1={<A>A<>} D2={<B>B<><C>C<>} Files=3"},
        {"empty disk group kept", "[Disk1]\r\n[Disk2]\r\nB,B\r\n", "D1={} D2={<B>B<>} Files=1"},
    };
    RunCases(cases, std::size(cases));
}

// The keep flag: a letter of the flags after the second comma, in either case, beside "+";
// a K in the target name or a source name is no flag.
TEST(ControlFileSections, KeepFlagInTheFlags) {
    const Case cases[] = {
        {"K alone", "[Disk1]\r\nP.DB_,PHONE\\PHONE.DBF,K\r\n",
         "D1={<P.DB_>PHONE\\PHONE.DBF<K>} Files=1"},
        {"lower case", "[Disk1]\r\nP,P,k\r\n", "D1={<P>P<K>} Files=1"},
        {"with append, either order", "[Disk1]\r\nA,A,+K\r\nB,B,K+\r\n",
         "D1={<A>A<+K><B>B<+K>} Files=2"},
        {"K in the target or source is no flag", "[Disk1]\r\nK.EX_,BOOK.TXT\r\nK,K\r\n",
         "D1={<K.EX_>BOOK.TXT<><K>K<>} Files=2"},
        {"other letters ignored", "[Disk1]\r\nA,A,XYZ\r\n", "D1={<A>A<>} Files=1"},
        {"flags after a third comma still count", "[Disk1]\r\nA,A,x,K\r\n", "D1={<A>A<K>} Files=1"},
        {"after a resolved directory macro", "[Disk1]\r\nW.IN_,(WINDIR)KW.INI,K\r\n",
         "D1={<W.IN_>C:\\WINDOWS\\KW.INI<K>} Files=1"},
        {"empty flags", "[Disk1]\r\nA,A,\r\n", "D1={<A>A<>} Files=1"},
    };
    RunCases(cases, std::size(cases));
}

TEST(ControlFileSections, Commands) {
    // Unlike a file line of a disk, a line holding [ is not kept before it ends the list: "x[y"
    // does not appear. An empty line is kept as an empty command.
    const Case cases[] = {
        {"commands up to the next section",
         "[Commands]\r\nLAUNCH (\\)TOOL.EXE\r\nSAYDONE\r\n"
         "[Group]\r\nG\r\n",
         "Group=<G> Cmd=<LAUNCH (\\)TOOL.EXE> Cmd=<SAYDONE>"},
        {"a final command that ends the file is kept", "[Commands]\r\nRESTART\r\nSAYDONE",
         "Cmd=<RESTART> Cmd=<SAYDONE>"},
        {"other lines kept", "[Commands]\r\nfoo\r\n\r\n", "Cmd=<foo> Cmd=<>"},
        {"any [ ends the commands", "[Commands]\r\nA\r\nx[y\r\nB\r\n", "Cmd=<A>"},
    };
    RunCases(cases, std::size(cases));
}

TEST(ControlFileSections, SourceDirectoryOfTheProgram) {
    // The final backslash stays, so a file name can be appended directly. A program name without a
    // directory gives an empty string.
    EXPECT_EQ(DirectoryOf("A:\\INSTALL.EXE"), "A:\\");
    EXPECT_EQ(DirectoryOf("C:\\Disks\\Disk 1\\INSTALL.EXE"), "C:\\Disks\\Disk 1\\");
    EXPECT_EQ(DirectoryOf("INSTALL.EXE"), "");
    // The source directory comes from the argument and not from the text, so an empty control file
    // has it too.
    EXPECT_EQ(ParseControlFile("", "A:\\", kDirs).SourceDir, "A:\\");
}

}  // namespace
}  // namespace zk::install
