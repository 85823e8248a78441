// The disk builder's rules: how files are stored and named on the disks, the flags the
// template's [Files] rules give, the split over disks of a size, and the control file written.
#include "installer/disk_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "installer/control_file.h"
#include "installer/lz_format.h"

namespace zk::install {
namespace {

// An SZDD file starts with a 14-byte header, so data of fourteen bytes or fewer cannot shrink and
// is stored as it is. Sixteen different characters hold no repeat to save that header again, while
// 3000 equal ones do. The last case is compressed although its fourteen bytes cannot get smaller:
// stored plain, an expander would take its own header for a real one and not give the bytes back.
TEST(DiskBuilder, FilesAreStoredCompressedWhenThatIsSmaller) {
    struct {
        const char* name;
        std::string data;
        bool compressed;
    } cases[] = {
        {"empty", "", false},
        {"one byte", "x", false},
        {"ten bytes", "file 001\r\n", false},
        {"fifteen bytes", "fifteen bytes!!", false},
        {"sixteen bytes, not smaller compressed", "0123456789abcdef", false},
        {"forty blanks compress", std::string(40, ' '), true},
        {"text", std::string(3000, 'a') + "b", true},
        {"a file that looks compressed",
         std::string("SZDD\x88\xF0\x27\x33"
                     "A\0\0\0\0\0",
                     14),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Stored> s = StoreFile(c.data, 'T');
        // Everything below dereferences the result, so a refused file has to end the test here.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->compressed, c.compressed);
        // What an expander makes of the stored bytes is the original: expanded, or copied.
        std::string got = s->compressed ? LzExpand(s->bytes).value_or("?") : s->bytes;
        // A failed expansion becomes "?", which is the data of no case, so it cannot pass by
        // chance. Comparing inside EXPECT_TRUE keeps binary or long contents out of the failure
        // output.
        EXPECT_TRUE(got == c.data);
        // Bytes stored plain must not be recognised as compressed, or the expander would expand
        // them instead of copying.
        if (!s->compressed) {
            EXPECT_FALSE(LzDeclaredSize(s->bytes).has_value());
        }
    }
}

// The folder is dropped and the last of three extension letters becomes an underscore; a shorter
// extension loses its last letter too, and a missing one becomes "._". If that name is taken, the
// middle letter goes instead: DBT gives DB_, then DT_. The letters' case is kept.
TEST(DiskBuilder, DiskNames) {
    using V = std::vector<std::string>;
    struct {
        const char* path;
        // Names already on the disk, compared without regard to case: "x.db_" blocks X.DB_.
        V taken;
        // Empty when both candidate names are taken, as for X.DBF with DB_ and DF_ in use.
        std::optional<std::string> name;
    } cases[] = {
        {"ZELKIT.EXE", {}, "ZELKIT.EX_"},
        {"CALENDAR\\CALENDAR.DBF", {}, "CALENDAR.DB_"},
        {"CALENDAR\\CALENDAR.DBT", {"CALENDAR.DB_"}, "CALENDAR.DT_"},
        {"PHONE\\phone.dbt", {"PHONE.DB_"}, "phone.dt_"},
        {"A\\X.DBF", {"x.db_", "X.DF_"}, std::nullopt},
        {"README", {}, "README._"},
        {"A.C", {}, "A._"},
        {"A.IN", {}, "A.I_"},
    };
    for (const auto& c : cases) EXPECT_EQ(DiskName(c.path, c.taken), c.name) << c.path;
}

// A pattern has to match the whole path, without regard to case. That is why ZELKIT.INI.BAK misses
// the first rule and ends at "*", and PHONE.DBF outside its folder gets no flag. A star also runs
// across backslashes, so "*.LOG" takes SUB\A.LOG.
TEST(DiskBuilder, FlagsByTheFirstMatchingRule) {
    // The order matters: "*" matches every path, so placed any earlier it would hide the rules
    // after it.
    const std::vector<FlagRule> rules = {{"ZELKIT.INI", "K"},
                                         {"PHONE\\*", "K"},
                                         {"*.LOG", "+"},
                                         {"NOTES\\W?LCOME.*", "K"},
                                         {"*", ""}};
    struct {
        const char* path;
        const char* flags;
    } cases[] = {
        {"ZELKIT.INI", "K"},    {"zelkit.ini", "K"}, {"PHONE\\PHONE.DBF", "K"},
        {"PHONE.DBF", ""},      {"SUB\\A.LOG", "+"}, {"NOTES\\WELCOME.TXT", "K"},
        {"NOTES\\WXLCOME", ""}, {"ZELKIT.EXE", ""},  {"ZELKIT.INI.BAK", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FlagsOf(c.path, rules), c.flags) << c.path;
    EXPECT_TRUE(MatchesPattern("*", ""));
    EXPECT_TRUE(MatchesPattern("a*b*c", "aXXbYYc"));
    // The text has to end where the pattern ends: after "YY" there is no "c" left for the last
    // letter.
    EXPECT_FALSE(MatchesPattern("a*b*c", "aXXbYY"));
    EXPECT_FALSE(MatchesPattern("?", ""));
}

// The second argument is the size of a disk, the third the bytes kept free on disk 1. Files stay
// in their given order, and a new disk begins when the next file does not fit; earlier disks are
// not filled up later.
TEST(DiskBuilder, SplitOverDisksOfASize) {
    std::vector<DiskLine> lines = {
        {"A._", "A", "", 600}, {"B._", "B", "", 400}, {"C._", "C", "", 1000}, {"D._", "D", "", 1}};
    // Writes a layout as text, one pair of brackets for each disk, so a wrong split is readable in
    // the failure message.
    auto sizes = [](const std::vector<std::vector<DiskLine>>& disks) {
        std::string s;
        for (const auto& d : disks) {
            s += "[";
            for (const DiskLine& l : d) s += l.target;
            s += "]";
        }
        return s;
    };
    // A size of 0 means one disk without a limit, and the 5000 reserved bytes then play no part.
    EXPECT_EQ(sizes(SplitOverDisks(lines, 0, 5000)), "[ABCD]") << "no limit";
    // 600 + 400 fills disk 1 to the byte and C fills disk 2, so the single byte of D needs a
    // third.
    EXPECT_EQ(sizes(SplitOverDisks(lines, 1000, 0)), "[AB][C][D]") << "exactly full";
    // Disk 1 has 1200 - 300 = 900 bytes: A takes 600 and B's 400 no longer fit. B and C together
    // would be 1400, so C opens disk 3, where D still fits.
    EXPECT_EQ(sizes(SplitOverDisks(lines, 1200, 300)), "[A][B][CD]")
        << "the installer's room on disk 1";
    EXPECT_THROW(SplitOverDisks(lines, 999, 0), std::runtime_error) << "C fits on no disk";
    // The reserved bytes alone are more than the disk holds.
    EXPECT_THROW(SplitOverDisks(lines, 1000, 1001), std::runtime_error);
}

// The control file written reads, by the installer's own parser, as the disks were laid out.
TEST(DiskBuilder, TheControlFileReadsAsTheDisksAreLaidOut) {
    // [Files] stands between other sections on purpose: the disk sections take its place, and what
    // follows it must survive.
    const Template t = ParseTemplate(
        "[Title]\r\nDemo\r\n[Requirements]\r\nDISKSPACE=%TOTALSIZE%\r\n[Files]\r\n"
        "DATA\\*,K\r\n[WinProfile]\r\nDemo,Version,1\r\n[Commands]\r\nSAYDONE\r\n");
    EXPECT_EQ(t.rules.size(), 1u);
    std::vector<std::vector<DiskLine>> disks = {
        {{"DEMO.EX_", "DEMO.EXE", "", 10}},
        {{"DATA.DB_", "DATA\\DATA.DBF", "K", 5}, {"R._", "R", "", 1}}};
    // The 12345 replaces %TOTALSIZE% and comes back below as DiskSpace.
    std::string text = ControlFileText(t, disks, 12345);
    EXPECT_EQ(text.find("[Files]"), std::string::npos);
    ControlData d = ParseControlFile(text, "A:\\", SystemDirs{"C:\\W", "C:\\W\\S"});
    EXPECT_EQ(d.Title, "Demo");
    EXPECT_EQ(d.DiskSpace, 12345);
    ASSERT_EQ(d.Disks.size(), 2u);
    ASSERT_EQ(d.Disks[1].files.size(), 2u);
    EXPECT_EQ(d.Disks[1].files[0].source, "DATA.DB_");
    EXPECT_EQ(d.Disks[1].files[0].target, "DATA\\DATA.DBF");
    EXPECT_TRUE(d.Disks[1].files[0].keepExisting);
    EXPECT_FALSE(d.Disks[0].files[0].keepExisting);
    EXPECT_EQ(d.ProfileEntries.size(), 1u) << "the sections after [Files] are read too";
    EXPECT_EQ(d.Commands, std::vector<std::string>{"SAYDONE"});
    // Disk sections are generated, so a template that brings its own is refused.
    EXPECT_THROW(ParseTemplate("[Disk1]\r\nA,A\r\n"), std::runtime_error);
    // Without [Files], the disks go at the end.
    EXPECT_EQ(ControlFileText(ParseTemplate("[Title]\nX\n"), {{{"A._", "A", "", 1}}}, 0),
              "[Title]\r\nX\r\n[Disk1]\r\nA._,A\r\n");
}

}  // namespace
}  // namespace zk::install
