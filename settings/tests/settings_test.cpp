/*
 * Checks the settings logic without touching a disk: the text forms of values, reading a record
 * from profile text, writing it back, and placing the bar's buttons. MemoryProfile takes the place
 * of the file, as a source built from a text and as a target whose Text() is compared.
 * ToolsDefaults gives the expected record of a read, each case alters it where its text differs,
 * and ExpectSameSettings compares the two. The tables mark their rows with SCOPED_TRACE, so a
 * failure names its case. Records are local to each test except in the last one, which needs the
 * global record untouched.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/profile_memory.h"

namespace zk {
namespace {

// One minute as a fraction of a day, the unit in which alarm times are kept; 7:05pm is 1145 of
// them.
constexpr double kMinute = 1.0 / 1440;

// ---------------------------------------------------------------------------------------------
// Value forms

enum class Bool { kFalse, kTrue, kDefault };

TEST(ValueForms, IntegersAndBooleans) {
    // No row expects -7 as a parsed number, so a fall back to the default cannot be mistaken for a
    // value that was read.
    constexpr int16_t kDef = -7;
    // Two limits are at work. A number beyond 16 bits is still a number, so the integer falls back
    // while the boolean is true. A number beyond signed 64 bits counts as no number at all:
    // 9223372036854775807 is true, 9223372036854775808 leaves the boolean at its default. Blanks
    // around a number are accepted, blanks inside it and a sign before 0x are not.
    const struct {
        const char* text;
        int expectedInt;  // kDef: the key's default
        Bool expectedBool;
    } cases[] = {
        {"12", 12, Bool::kTrue},
        {"0", 0, Bool::kFalse},
        {"-1", -1, Bool::kTrue},
        {"+7", 7, Bool::kTrue},
        {" 3 ", 3, Bool::kTrue},
        {"2", 2, Bool::kTrue},
        {"0x1F", 31, Bool::kTrue},
        {"0X1f", 31, Bool::kTrue},
        {"0x0", 0, Bool::kFalse},
        {"0x7FFF", 32767, Bool::kTrue},
        {"32767", 32767, Bool::kTrue},
        {"-32768", -32768, Bool::kTrue},
        // Numbers outside the signed 16-bit range: the integer falls back, the boolean is true.
        {"32768", kDef, Bool::kTrue},
        {"-32769", kDef, Bool::kTrue},
        {"0x8000", kDef, Bool::kTrue},
        {"0xFFFF", kDef, Bool::kTrue},
        {"70000", kDef, Bool::kTrue},
        {"9223372036854775807", kDef, Bool::kTrue},
        {"-9223372036854775808", kDef, Bool::kTrue},
        // Not numbers at all.
        {"", kDef, Bool::kDefault},
        {"abc", kDef, Bool::kDefault},
        {"yes", kDef, Bool::kDefault},
        {"12abc", kDef, Bool::kDefault},
        {"1.5", kDef, Bool::kDefault},
        {"0x", kDef, Bool::kDefault},
        {"0x1G", kDef, Bool::kDefault},
        {"-0x10", kDef, Bool::kDefault},
        {"+", kDef, Bool::kDefault},
        {"1 2", kDef, Bool::kDefault},
        {"9223372036854775808", kDef, Bool::kDefault},
        {"0x10000000000000000", kDef, Bool::kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(ProfileTextToInt16(c.text, kDef), c.expectedInt);
        // kDefault means that the result follows the default passed in, so each text is tried with
        // both: "abc" gives true and then false, "0" gives false twice.
        const bool whenTrue =
            c.expectedBool == Bool::kDefault ? true : c.expectedBool == Bool::kTrue;
        const bool whenFalse =
            c.expectedBool == Bool::kDefault ? false : c.expectedBool == Bool::kTrue;
        EXPECT_EQ(ProfileTextToBool(c.text, true), whenTrue);
        EXPECT_EQ(ProfileTextToBool(c.text, false), whenFalse);
    }
    EXPECT_STREQ(BoolToProfileText(true), "1");
    EXPECT_STREQ(BoolToProfileText(false), "0");
}

TEST(ValueForms, ParseTime) {
    // No time of day lies at minute -1, so the marker cannot clash with a real result.
    constexpr int kInvalid = -1;
    // With am or pm the hour runs from 1 to 12, and 12 is the first hour of its half: "12:59am" is
    // minute 59, "12:30 PM" is 750. That is why "13:00pm" and "0:30am" fail while "0:00" and
    // "19:05" pass without a suffix. The hour may have one or two digits; minutes, and seconds
    // when given, need exactly two.
    const struct {
        const char* text;
        int minutes;  // minutes after midnight, or kInvalid
    } cases[] = {
        {"07:30pm", 19 * 60 + 30},
        {"7:05pm", 19 * 60 + 5},
        {"07:05PM", 19 * 60 + 5},
        {"07:05Pm", 19 * 60 + 5},
        {"19:05", 19 * 60 + 5},
        {"12:00AM", 0},
        {"12:00am", 0},
        {"12:59am", 59},
        {"12:00pm", 12 * 60},
        {"12:30 PM", 12 * 60 + 30},
        {"1:00   am", 60},
        {"11:59pm", 23 * 60 + 59},
        {" 7:05pm", 19 * 60 + 5},  // as the setup dialog's time edit leaves a one-digit hour
        {"0:00", 0},
        {"00:00", 0},
        {"23:59", 23 * 60 + 59},
        {"9:15", 9 * 60 + 15},
        {"07:05pm ", 19 * 60 + 5},
        // Seconds are read and dropped.
        {"19:05:30", 19 * 60 + 5},
        {"7:05:59pm", 19 * 60 + 5},
        {"12:00:00 am", 0},
        {"0:00:00", 0},
        {"19:05:60", kInvalid},
        {"19:05:3", kInvalid},
        {"19:05:", kInvalid},
        {"19:05:30:00", kInvalid},
        {"", kInvalid},
        {"  :  ", kInvalid},  // an emptied time edit
        {"abc", kInvalid},
        {"7pm", kInvalid},
        {"7:5pm", kInvalid},
        {"7:005pm", kInvalid},
        {"123:00", kInvalid},
        {":30", kInvalid},
        {"13:00pm", kInvalid},
        {"0:30am", kInvalid},
        {"24:00", kInvalid},
        {"12:60", kInvalid},
        {"07:05xm", kInvalid},
        {"07:05p", kInvalid},
        {"07:05pmx", kInvalid},
        {"07:05 p m", kInvalid},
        {"07.05pm", kInvalid},
        {"-1:00", kInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        if (c.minutes == kInvalid) {
            // EXPECT_THROW would check only the type. The message matters too, so the exception is
            // caught and its text compared.
            try {
                ParseTime(c.text);
                ADD_FAILURE() << "no ConvertError";
            } catch (const ConvertError& e) {
                // The message quotes the input unchanged, outer blanks included. The std::string
                // on the right makes this a comparison of contents and not of two char pointers.
                EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' is not a valid time");
            }
        } else {
            // The two sides may round differently in the last bits. The tolerance of 1e-12 days is
            // less than a tenth of a microsecond, far below the minute that the text can express.
            EXPECT_NEAR(ParseTime(c.text), c.minutes * kMinute, 1e-12);
        }
    }
}

TEST(ValueForms, FormatTime) {
    // Seconds are cut off, not rounded: 45 seconds after 19:05 still shows 07:05pm. Rounding
    // happens only at the millisecond. The last row lies 0.1 ms before midnight, so it rounds up
    // to a full day and has to wrap to 12:00am instead of showing 11:59pm.
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0.0, "12:00am"},
        {59 * kMinute, "12:59am"},
        {60 * kMinute, "01:00am"},
        {(7 * 60 + 30) * kMinute, "07:30am"},
        {0.5, "12:00pm"},
        {(12 * 60 + 59) * kMinute, "12:59pm"},
        {(19 * 60 + 30) * kMinute, "07:30pm"},
        {(19 * 60 + 5) * kMinute, "07:05pm"},
        {(23 * 60 + 59) * kMinute, "11:59pm"},
        {45000 + 0.75, "06:00pm"},                            // a date part is ignored
        {(19 * 60 + 5) * kMinute + 45.0 / 86400, "07:05pm"},  // seconds are dropped
        {1.0 - 0.0001 / 86400, "12:00am"},  // rounds to the millisecond, then midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTime(c.days), c.text);
    }
    // Every minute of the day survives format and parse.
    for (int m = 0; m < 1440; ++m) {
        // Many multiples of 1/1440 have no exact binary form. A formatter that cut without
        // rounding first could show the minute before for some of them, so the whole day is run
        // through. ASSERT stops at the first bad minute instead of reporting up to 1440.
        ASSERT_NEAR(ParseTime(FormatTime(m * kMinute)), m * kMinute, 1e-12) << m;
    }
}

TEST(ProgramDirectory, UpToLastBackslashOrColon) {
    const struct {
        const char* path;
        const char* dir;
    } cases[] = {
        {"C:\\TOOLS\\ZELKIT.EXE", "C:\\TOOLS\\"},
        {"C:\\ZELKIT.EXE", "C:\\"},
        {"A:ZELKIT.EXE", "A:"},
        {"\\\\server\\share\\zk\\ZELKIT.EXE", "\\\\server\\share\\zk\\"},
        {"ZELKIT.EXE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProgramDirectoryOf(c.path), c.dir);
        // The directory keeps its separator, so the file name is simply appended: "A:" gives
        // "A:ZELKIT.INI" with no backslash put in, and a program path without a directory gives
        // the relative name "ZELKIT.INI".
        EXPECT_EQ(SettingsFilePath(ProgramDirectoryOf(c.path)), std::string(c.dir) + "ZELKIT.INI");
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

void ExpectSameSettings(const GlobalSettings& actual, const GlobalSettings& expected) {
    // Compared field by field so that a failure names the field. A field added to GlobalSettings
    // has to be added here too, or a wrong value in it goes unnoticed.
    EXPECT_EQ(actual.IniFileName, expected.IniFileName);
    EXPECT_EQ(actual.PhoneDir, expected.PhoneDir);
    EXPECT_EQ(actual.CalendarDir, expected.CalendarDir);
    EXPECT_EQ(actual.NotesDir, expected.NotesDir);
    EXPECT_EQ(actual.StayOnTop, expected.StayOnTop);
    EXPECT_EQ(actual.CaptionClock, expected.CaptionClock);
    // Goes over all the slots and not just ButtonCount of them, since filled slots may follow
    // empty ones and a stale code may sit in any.
    for (int i = 0; i < kButtonSlots; ++i) {
        EXPECT_EQ(actual.Buttons[i], expected.Buttons[i]) << "Buttons slot " << i + 1;
    }
    EXPECT_EQ(actual.ButtonCount, expected.ButtonCount);
    EXPECT_EQ(actual.DefaultPhone, expected.DefaultPhone);
    EXPECT_EQ(actual.DefaultCalendar, expected.DefaultCalendar);
    for (int n = 0; n < kAlarmCount; ++n) {
        SCOPED_TRACE("alarm #" + std::to_string(n + 1));
        const AlarmEntry& a = actual.Alarms[n];
        const AlarmEntry& e = expected.Alarms[n];
        EXPECT_EQ(a.Enabled, e.Enabled);
        EXPECT_NEAR(a.Time, e.Time, 1e-12);
        EXPECT_EQ(a.Fired, e.Fired);
        EXPECT_EQ(a.Action, e.Action);
        EXPECT_EQ(a.Message, e.Message);
        EXPECT_EQ(a.Run, e.Run);
    }
}

// What a missing ZELKIT.INI in C:\TOOLS\ gives, written out by hand.
GlobalSettings ToolsDefaults() {
    // Buttons, Fired and Run are not set below: the tests rely on a new record having them empty
    // and false.
    GlobalSettings s;
    s.IniFileName = "C:\\TOOLS\\ZELKIT.INI";
    s.PhoneDir = "C:\\TOOLS\\PHONE\\";
    s.CalendarDir = "C:\\TOOLS\\CALENDAR\\";
    s.NotesDir = "C:\\TOOLS\\NOTES\\";
    s.StayOnTop = true;
    s.CaptionClock = 3;
    s.ButtonCount = 0;
    s.DefaultPhone = "PHONE.DBF";
    s.DefaultCalendar = "CALENDAR.DBF";
    for (int n = 0; n < kAlarmCount; ++n) {
        s.Alarms[n].Enabled = true;
        s.Alarms[n].Time = 0.0;
        s.Alarms[n].Action = 0;
        s.Alarms[n].Message = "Alarm #" + std::to_string(n + 1);
    }
    return s;
}

TEST(ReadDefaultOptions, FileContents) {
    // 45 characters more than the 255 that a text field keeps. Declared before the table because
    // one of its lambdas captures this string by reference.
    const std::string longText(300, 'x');
    // A row's change function states only what differs from the defaults. The fields it leaves
    // alone are compared as well, so a key that spills over into another field is caught.
    const struct {
        const char* name;
        std::string ini;
        std::function<void(GlobalSettings&)> change;  // from the defaults to the expected record
    } cases[] = {
        {"no file at all", "", [](GlobalSettings&) {}},
        {"empty sections", "[Dirs]\r\n[DefaultFile]\r\n[MainMenu]\r\n[Alarms]\r\n",
         [](GlobalSettings&) {}},
        {"long code cut to five", "[MainMenu]\nButtons1=CALCULATOR\n",
         [](GlobalSettings& s) {
             // The cut to five characters turns the longer word into a code that the bar knows.
             s.Buttons[0] = "CALCU";
             s.ButtonCount = 1;
         }},
        {"empty slot keeps slot numbers", "[MainMenu]\nButtons1=CALCU\nButtons2=\nButtons3=PHONE\n",
         [](GlobalSettings& s) {
             s.Buttons[0] = "CALCU";
             s.Buttons[2] = "PHONE";
             // ButtonCount is the number of filled slots, not the number of the last one: slots 1
             // and 3 give 2.
             s.ButtonCount = 2;
         }},
        {"unknown and lower-case codes counted", "[MainMenu]\nButtons1=calcu\nButtons10=XYZ\n",
         [](GlobalSettings& s) {
             s.Buttons[0] = "calcu";
             s.Buttons[9] = "XYZ";
             // Codes are kept and counted without a check against the known tools, so both the
             // lower-case one and XYZ count.
             s.ButtonCount = 2;
         }},
        {"unknown clock mode kept, StayOnTop=2 true", "[MainMenu]\nCaption=7\nStayOnTop=2\n",
         [](GlobalSettings& s) { s.CaptionClock = 7; }},
        {"StayOnTop=0, Enabled2=0", "[MainMenu]\nStayOnTop=0\n[Alarms]\nEnabled2=0\n",
         [](GlobalSettings& s) {
             s.StayOnTop = false;
             s.Alarms[1].Enabled = false;
         }},
        {"three time forms", "[Alarms]\nTime1=7:05pm\nTime2=07:05PM\nTime3=19:05\n",
         [](GlobalSettings& s) {
             for (auto& a : s.Alarms) a.Time = (19 * 60 + 5) * kMinute;
         }},
        {"times with seconds keep their minute",
         "[Alarms]\nTime1=19:05:30\nTime2=7:05:30pm\n"
         "Time3=07:05:00 PM\n",
         [](GlobalSettings& s) {
             for (auto& a : s.Alarms) a.Time = (19 * 60 + 5) * kMinute;
         }},
        {"bad time: default time, reading goes on",
         "[Alarms]\nTime1=6:30am\nEnabled2=0\nTime2=25:00\nAction2=1\nMessage2=Wake\nRun2=X.EXE\n"
         "Time3=noon\n",
         [](GlobalSettings& s) {
             s.Alarms[0].Time = (6 * 60 + 30) * kMinute;
             s.Alarms[1].Enabled = false;
             // Only the time falls back, to midnight. The keys of the same alarm that are read
             // after it, Action2, Message2 and Run2, still take effect.
             s.Alarms[1].Time = 0.0;
             s.Alarms[1].Action = 1;
             s.Alarms[1].Message = "Wake";
             s.Alarms[1].Run = "X.EXE";
             s.Alarms[2].Time = 0.0;
         }},
        {"hexadecimal values", "[MainMenu]\nCaption=0x2\nStayOnTop=0x0\n[Alarms]\nAction1=0X1f\n",
         [](GlobalSettings& s) {
             s.CaptionClock = 2;
             s.StayOnTop = false;
             // 0X1f is 31. The reader tests an action only for the 16-bit range and not for being
             // a known kind, so the number is kept.
             s.Alarms[0].Action = 31;
         }},
        {"out-of-range integers give the defaults",
         "[MainMenu]\nCaption=40000\n[Alarms]\nAction1=5\nAction2=0x10000\nAction3=-40000\n",
         [](GlobalSettings& s) { s.Alarms[0].Action = 5; }},
        {"non-numbers give the defaults",
         "[MainMenu]\nCaption=abc\nStayOnTop=yes\n[Alarms]\nEnabled1=no\nAction1=run\n",
         [](GlobalSettings&) {}},
        {"texts kept verbatim, cut to 255",
         "[Dirs]\nPhoneDir=D:\\DATA\\PHONE\\\nNotesDir=\n[DefaultFile]\nPhone=D:\\My Files\\A.DBF\n"
         "[Alarms]\nMessage1=Lunch|now\nMessage3=" +
             longText + "\nRun3=" + longText + "\n",
         [&](GlobalSettings& s) {
             s.PhoneDir = "D:\\DATA\\PHONE\\";
             s.NotesDir = "";  // present but empty: not the default
             s.DefaultPhone = "D:\\My Files\\A.DBF";
             s.Alarms[0].Message = "Lunch|now";
             s.Alarms[2].Message = longText.substr(0, 255);
             s.Alarms[2].Run = longText.substr(0, 255);
         }},
        {"names without regard to case", "[mainmenu]\nstayontop=0\nBUTTONS1=SETUP\n",
         [](GlobalSettings& s) {
             s.StayOnTop = false;
             s.Buttons[0] = "SETUP";
             s.ButtonCount = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings expected = ToolsDefaults();
        c.change(expected);

        GlobalSettings actual;
        actual.Alarms[0].Fired = true;  // a read always clears it
        actual.Buttons[4] = "STALE";    // and replaces every slot
        // The directory has to be the one written into ToolsDefaults, since the file name and the
        // three default folders are built from it.
        ReadDefaultOptions(MemoryProfile(c.ini), "C:\\TOOLS\\", actual);
        ExpectSameSettings(actual, expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

const char kExampleFile[] =
    "[Dirs]\r\n"
    "PhoneDir=C:\\TOOLS\\PHONE\\\r\n"
    "CalendarDir=C:\\TOOLS\\CALENDAR\\\r\n"
    "NotesDir=C:\\TOOLS\\NOTES\\\r\n"
    "[DefaultFile]\r\n"
    "Phone=PHONE.DBF\r\n"
    "Calendar=CALENDAR.DBF\r\n"
    "[MainMenu]\r\n"
    "StayOnTop=1\r\n"
    "Caption=3\r\n"
    "Buttons1=CALCU\r\n"
    "Buttons2=CALEN\r\n"
    "Buttons3=PHONE\r\n"
    "Buttons4=SETUP\r\n"
    "Buttons5=\r\n"
    "Buttons6=\r\n"
    "Buttons7=\r\n"
    "Buttons8=\r\n"
    "Buttons9=\r\n"
    "Buttons10=\r\n"
    "[Alarms]\r\n"
    "Enabled1=1\r\n"
    "Time1=12:00am\r\n"
    "Action1=0\r\n"
    "Message1=Alarm #1\r\n"
    "Run1=\r\n"
    "Enabled2=1\r\n"
    "Time2=12:00am\r\n"
    "Action2=0\r\n"
    "Message2=Alarm #2\r\n"
    "Run2=\r\n"
    "Enabled3=1\r\n"
    "Time3=12:00am\r\n"
    "Action3=0\r\n"
    "Message3=Alarm #3\r\n"
    "Run3=\r\n";

const std::vector<std::string> kFourButtons = {"CALCU", "CALEN", "PHONE", "SETUP"};

TEST(WriteSettings, ExampleFileRoundTrip) {
    // Defaults under C:\TOOLS\ plus four buttons write exactly the example file.
    GlobalSettings settings;
    ReadDefaultOptions(MemoryProfile(), "C:\\TOOLS\\", settings);
    MemoryProfile file;
    WriteSettings(file, settings, kFourButtons);
    EXPECT_EQ(file.Text(), kExampleFile);

    // Read back, it gives the same record with the four buttons in place.
    GlobalSettings back;
    ReadDefaultOptions(MemoryProfile(file.Text()), "C:\\TOOLS\\", back);
    GlobalSettings expected = ToolsDefaults();
    // The file holds ten button keys, six of them empty. Reading them back fills four slots, hence
    // the count of 4 below.
    for (std::size_t k = 0; k < kFourButtons.size(); ++k) expected.Buttons[k] = kFourButtons[k];
    expected.ButtonCount = 4;
    ExpectSameSettings(back, expected);

    // Writing it once more over the file changes nothing.
    MemoryProfile again(file.Text());
    WriteSettings(again, back, kFourButtons);
    // Equal text after a second write shows that existing keys are replaced where they stand: none
    // is doubled and none changes its place.
    EXPECT_EQ(again.Text(), kExampleFile);
}

TEST(WriteSettings, NormalisedValues) {
    GlobalSettings settings;
    ReadDefaultOptions(MemoryProfile("[MainMenu]\nStayOnTop=2\nCaption=0x1\n"
                                     "[Alarms]\nTime1=7:05pm\nTime2=19:05\nTime3=12:30 PM\n"
                                     "Enabled3=0x0\nAction3=-2\n"),
                       "C:\\TOOLS\\", settings);
    MemoryProfile file;
    WriteSettings(file, settings, {});
    // Reading and writing back brings different spellings to one form: StayOnTop=2 becomes 1, 0x1
    // becomes 1, and 19:05 becomes 07:05pm. Action3 shows that a negative number passes through as
    // it is.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"MainMenu", "StayOnTop", "1"}, {"MainMenu", "Caption", "1"},
        {"Alarms", "Time1", "07:05pm"}, {"Alarms", "Time2", "07:05pm"},
        {"Alarms", "Time3", "12:30pm"}, {"Alarms", "Enabled3", "0"},
        {"Alarms", "Action3", "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.ReadString(c.section, c.key, "<missing>"), c.value);
    }
}

TEST(WriteSettings, ButtonKeysFromTheListNotTheRecord) {
    // Two more codes than there are slots; the last two, RESOU and SETUP, must be dropped.
    const std::vector<std::string> twelve = {"CALCU", "CALEN", "PHONE", "NOTES", "RESOU", "SETUP",
                                             "CALCU", "CALEN", "PHONE", "NOTES", "RESOU", "SETUP"};
    const struct {
        const char* name;
        std::vector<std::string> codes;
        std::vector<std::string> written;  // Buttons1..Buttons10
    } cases[] = {
        {"empty list: ten empty keys", {}, {"", "", "", "", "", "", "", "", "", ""}},
        {"two codes", {"SETUP", "NOTES"}, {"SETUP", "NOTES", "", "", "", "", "", "", "", ""}},
        {"only ten slots",
         twelve,
         {"CALCU", "CALEN", "PHONE", "NOTES", "RESOU", "SETUP", "CALCU", "CALEN", "PHONE",
          "NOTES"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings settings = ToolsDefaults();
        settings.Buttons[0] = "CALCU";  // what the bar shows; not what is written
        settings.ButtonCount = 1;
        // Start from a file that has all ten keys filled, so an unwritten key would show.
        MemoryProfile file;
        WriteSettings(file, settings, twelve);
        WriteSettings(file, settings, c.codes);
        for (int k = 1; k <= kButtonSlots; ++k) {
            EXPECT_EQ(file.ReadString("MainMenu", "Buttons" + std::to_string(k), "<missing>"),
                      c.written[k - 1])
                << "Buttons" << k;
        }
        // The list of twelve was written to this file as well, so an eleventh key would be here if
        // the writer did not stop at ten.
        EXPECT_EQ(file.ReadString("MainMenu", "Buttons11", "<missing>"), "<missing>");
    }
}

// Accepts a given number of writes, then refuses every further one.
class RefusingProfile : public ProfileWriter {
  public:
    explicit RefusingProfile(int accepted) : accepted_(accepted) {}
    void WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override {
        // The count is tested before it goes down: with 6 accepted, calls one to six see 6 to 1
        // and pass, and the seventh sees 0 and throws before anything is stored.
        if (accepted_-- <= 0) throw ProfileWriteError("C:\\RO\\ZELKIT.INI");
        file.WriteString(section, key, value);
    }
    // Public so that a test can look at what went through before the refusal.
    MemoryProfile file;

  private:
    int accepted_;
};

TEST(WriteSettings, RefusedWriteStopsAndNamesTheFile) {
    RefusingProfile profile(6);  // [Dirs], [DefaultFile] and StayOnTop go through, Caption is not
    try {
        WriteSettings(profile, ToolsDefaults(), kFourButtons);
        FAIL() << "no ProfileWriteError";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(e.File(), "C:\\RO\\ZELKIT.INI");
        EXPECT_NE(std::string(e.what()).find("C:\\RO\\ZELKIT.INI"), std::string::npos) << e.what();
    }
    // The six keys written before the refusal stay. WriteSettings takes nothing back and does not
    // go on with later keys; keeping an old file whole is the business of WriteSettingsFile.
    EXPECT_EQ(profile.file.Text(),
              "[Dirs]\r\nPhoneDir=C:\\TOOLS\\PHONE\\\r\nCalendarDir=C:\\TOOLS\\CALENDAR\\\r\n"
              "NotesDir=C:\\TOOLS\\NOTES\\\r\n[DefaultFile]\r\nPhone=PHONE.DBF\r\n"
              "Calendar=CALENDAR.DBF\r\n[MainMenu]\r\nStayOnTop=1\r\n");
}

// ---------------------------------------------------------------------------------------------
// Applying the setup dialog's choices

TEST(TakeOverSetupChoices, EditsAndCustomList) {
    GlobalSettings s = ToolsDefaults();
    // Gaps and a filled last slot make it visible whether the list replaces the slots or is merged
    // into them.
    s.Buttons = {"CALCU", "", "PHONE", "", "", "", "", "", "", "NOTES"};
    s.ButtonCount = 3;

    // Empty edits and an empty list change nothing: the bar keeps its buttons.
    TakeOverSetupChoices(s, "", "", {});
    EXPECT_EQ(s.DefaultPhone, "PHONE.DBF");
    EXPECT_EQ(s.DefaultCalendar, "CALENDAR.DBF");
    EXPECT_EQ(s.Buttons[9], "NOTES");
    EXPECT_EQ(s.ButtonCount, 3);

    const std::vector<std::string> list = {"SETUP", "CALEN"};
    TakeOverSetupChoices(s, "D:\\P.DBF", "D:\\C.DBF", list);
    EXPECT_EQ(s.DefaultPhone, "D:\\P.DBF");
    EXPECT_EQ(s.DefaultCalendar, "D:\\C.DBF");
    // The eight strings not named are empty, so the comparison also proves that PHONE and NOTES
    // are gone from slots 3 and 10: a non-empty list replaces the whole array, packed from the
    // first slot.
    const std::array<std::string, kButtonSlots> packed = {"SETUP", "CALEN"};
    EXPECT_EQ(s.Buttons, packed);
    EXPECT_EQ(s.ButtonCount, 2);
}

TEST(ButtonLayout, PositionsAndWidth) {
    GlobalSettings s;
    // The position comes from the slot, (slot - 1) * 24, and the width from the count of filled
    // slots: PHONE in slot 3 is at 48, and six filled slots give a width of 144. The lower-case
    // calcu in slot 4 tests the comparison of codes: as the later slot wins, ignoring case would
    // move the calculator button from 0 to 72.
    s.Buttons = {"CALCU", "", "PHONE", "calcu", "XYZ", "SETUP", "", "", "", "SETUP"};
    s.ButtonCount = 6;
    const struct {
        const char* code;
        std::optional<int> x;
    } cases[] = {
        {kToolCalculator, 0},
        {kToolPhone, 48},      // after an empty slot, beyond a 2-button bar's edge
        {kToolSetup, 9 * 24},  // two slots: the later one wins
        {kToolCalendar, std::nullopt},
        {kToolNotes, std::nullopt},
        {"", std::nullopt},  // empty slots place nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Compares optionals, so position 0 and no position at all are different results.
        EXPECT_EQ(ButtonX(s, c.code), c.x);
    }
    EXPECT_EQ(BarWidth(s), 6 * 24);
    s.ButtonCount = 0;
    EXPECT_EQ(BarWidth(s), 0);

    EXPECT_TRUE(IsToolCode("RESOU"));
    EXPECT_FALSE(IsToolCode("resou"));
    // The match is exact. Long words are cut to five characters when the file is read, not here.
    EXPECT_FALSE(IsToolCode("CALCULATOR"));
    EXPECT_FALSE(IsToolCode(""));
}

TEST(Globals, OneRecordStartingEmpty) {
    GlobalSettings& g = Globals();
    // Equal addresses show that each call returns the same record and not a copy.
    EXPECT_EQ(&g, &Globals());
    // The defaults of a read, such as StayOnTop on and clock mode 3, are not there before the
    // first read. A test in this program that changed the global record earlier would break these
    // checks.
    EXPECT_FALSE(g.StayOnTop);
    EXPECT_EQ(g.CaptionClock, 0);
    EXPECT_EQ(g.ButtonCount, 0);
    for (const auto& a : g.Alarms) EXPECT_FALSE(a.Enabled);
}

}  // namespace
}  // namespace zk
