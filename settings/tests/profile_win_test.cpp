/*
 * Tests the settings file on a real disk: reading and writing through Win32Profile, and the
 * all-or-nothing save of WriteSettingsFile when a write throws, the process dies, or the file is
 * held open or read-only. Every test works in a folder of its own that the fixture makes and
 * removes. The save tests start from kOldSettings, save the record of NewSettings and step through
 * the save by number: one number for each key, then one for the replacing. RunHelper starts a
 * second program for the cases in which the saving process must really end.
 */
#include "settings/profile_win.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/profile_memory.h"
#include "settings/settings.h"

namespace zk {
namespace {

// A fresh empty folder under the temporary directory, removed with its files afterwards.
class ProfileFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // Numbered too: tests that start within one tick get folders of their own, so a file
        // one leaves behind after failing cannot fail the next one's set-up.
        static int folders = 0;
        // The path ends in a backslash because the tests and the settings functions append file
        // names to it directly.
        dir_ = std::string(temp) + "zk_profile_" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(GetTickCount()) + "_" + std::to_string(++folders) + "\\";
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
    }
    void TearDown() override {
        // RemoveDirectoryA removes only an empty folder, so the files go first. Results are
        // ignored: a name may have been registered for a file that was never made, and ZELKIT.INI
        // may be deleted twice.
        for (const std::string& f : created_) DeleteFileA(f.c_str());
        DeleteFileA((dir_ + "ZELKIT.INI").c_str());
        RemoveDirectoryA(dir_.c_str());
    }

    std::string Path(const char* name) {
        // The name is registered before the file exists, so a test that stops early still has it
        // deleted. The caller gets a copy, which stays valid when the vector grows.
        created_.push_back(dir_ + name);
        return created_.back();
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // Binary mode keeps each line end as given. In text mode Windows would write LF as CR LF,
        // and the files with mixed line ends and the byte comparisons would no longer hold.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The lines of a file, CR LF or LF ended, without the empty ones.
    static std::vector<std::string> Lines(const std::string& bytes) {
        std::vector<std::string> lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            // getline stops at the LF and leaves the CR of a CR LF pair in the line, so "A=1\r"
            // becomes "A=1" here, and a line holding only a CR becomes empty and is dropped.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    std::string dir_;
    std::vector<std::string> created_;
};

const std::vector<std::string> kFourButtons = {"CALCU", "CALEN", "PHONE", "SETUP"};

TEST_F(ProfileFileTest, SaveWritesTheKeysInOrderAndReadsBack) {
    // The record of a first run under C:\TOOLS\, as an in-memory profile writes it.
    GlobalSettings settings;
    ReadDefaultOptions(MemoryProfile(), "C:\\TOOLS\\", settings);
    settings.Alarms[1].Time = ParseTime("7:05pm");
    settings.Alarms[1].Action = 1;
    settings.Alarms[1].Run = "C:\\Program Files\\X\\X.EXE /a";
    MemoryProfile expected;
    WriteSettings(expected, settings, kFourButtons);

    const std::string path = Path("ZELKIT.INI");
    {
        Win32Profile file(path);
        WriteSettings(file, settings, kFourButtons);
        // The file is read back below as plain bytes, past the profile functions, so what they may
        // still hold has to reach the disk first.
        file.Flush();
    }
    // The same lines in the same order (the system may add blank lines between sections).
    EXPECT_EQ(Lines(ReadBytes(path)), Lines(expected.Text()));

    GlobalSettings back;
    ReadDefaultOptions(Win32Profile(path), "C:\\TOOLS\\", back);
    // Writing the re-read record once more turns the comparison of two records into one of two
    // texts, which covers each saved key without listing the fields.
    MemoryProfile again;
    WriteSettings(again, back, kFourButtons);
    EXPECT_EQ(again.Text(), expected.Text());
    EXPECT_EQ(back.ButtonCount, 4);
    EXPECT_EQ(back.Buttons[3], "SETUP");
}

TEST_F(ProfileFileTest, ReadsHandWrittenForms) {
    // 3 + 600 + 1 = 604 characters. ReadString must return all of them, while the settings record
    // keeps the first 255; the two limits are checked separately below.
    const std::string longDir = "D:\\" + std::string(600, 'd') + "\\";
    const std::string path = Path("ZELKIT.INI");
    WriteBytes(path,
               "; written by hand\n"
               "[mainmenu]\n"
               "Caption = 0x2 \n"
               "StayOnTop=2\n"
               "Buttons1=CALCULATOR\n"
               "Buttons2=\n"
               "buttons3 = PHONE\r\n"
               "Buttons4=calcu\n"
               "\n"
               "[Alarms]\r\n"
               "Time1= 7:05 PM\r\n"
               "Time2=19:05\r\n"
               "Time3=25:99\r\n"
               "Enabled3=0\r\n"
               "Action1=70000\r\n"
               "Action3=0X1\r\n"
               "Message1=\"Coffee|break\"\r\n"
               "Message3=Last\r\n"
               "[Dirs]\n"
               "PhoneDir=" +
                   longDir + "\n");
    const Win32Profile file(path);
    EXPECT_EQ(file.ReadString("Dirs", "PhoneDir", ""), longDir);  // longer than any first buffer
    EXPECT_EQ(file.ReadString("Dirs", "NoSuchKey", "fallback"), "fallback");
    // A key that is present with no value gives the empty text; the fallback is only for a key
    // that is absent.
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons2", "fallback"), "");

    GlobalSettings s;
    ReadDefaultOptions(file, "C:\\TOOLS\\", s);
    // Times are fractions of a day: 19:05 is minute 1145 of 1440, about 0.795.
    const double sevenOFive = (19 * 60 + 5) / 1440.0;
    // The conditions are evaluated while the table is built and the loop then reports each failure
    // by name, so one wrong field does not hide the others. ButtonCount is 3 although four keys
    // are given: slots 1, 3 and 4 are filled and the empty slot 2 is not counted.
    const struct {
        const char* what;
        bool ok;
    } checks[] = {
        {"Caption 0x2", s.CaptionClock == 2},
        {"StayOnTop 2 is true", s.StayOnTop},
        {"Buttons1 cut to CALCU", s.Buttons[0] == "CALCU"},
        {"Buttons2 empty", s.Buttons[1].empty()},
        {"Buttons3 PHONE", s.Buttons[2] == "PHONE"},
        {"Buttons4 calcu kept", s.Buttons[3] == "calcu"},
        {"ButtonCount 3", s.ButtonCount == 3},
        {"Time1 7:05 PM", std::abs(s.Alarms[0].Time - sevenOFive) < 1e-12},
        {"Time2 19:05", std::abs(s.Alarms[1].Time - sevenOFive) < 1e-12},
        {"Time3 bad: midnight", s.Alarms[2].Time == 0.0},
        {"Enabled3 read after the bad time", !s.Alarms[2].Enabled},
        {"Action1 out of range: 0", s.Alarms[0].Action == 0},
        {"Action3 0X1", s.Alarms[2].Action == 1},
        {"Message1 without its quotes", s.Alarms[0].Message == "Coffee|break"},
        {"Message2 default", s.Alarms[1].Message == "Alarm #2"},
        {"Message3 read after the bad time", s.Alarms[2].Message == "Last"},
        {"PhoneDir cut to 255", s.PhoneDir == longDir.substr(0, 255)},
        {"CalendarDir default", s.CalendarDir == "C:\\TOOLS\\CALENDAR\\"},
        {"DefaultPhone default", s.DefaultPhone == "PHONE.DBF"},
    };
    for (const auto& c : checks) EXPECT_TRUE(c.ok) << c.what;
}

TEST_F(ProfileFileTest, SaveOverAnExistingFileKeepsForeignKeys) {
    const std::string path = Path("ZELKIT.INI");
    WriteBytes(path,
               "[MainMenu]\r\nButtons1=NOTES\r\nButtons7=SETUP\r\nMine=kept\r\n"
               "[Other]\r\nA=1\r\n");
    {
        Win32Profile file(path);
        GlobalSettings settings;
        ReadDefaultOptions(file, dir_, settings);
        // The empty list must blank the button keys that the file already holds, Buttons1 and
        // Buttons7, and add the others as empty keys. The "<missing>" fallback below tells an
        // empty key from an absent one.
        WriteSettings(file, settings, {});
    }
    const Win32Profile file(path);
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons1", "<missing>"), "");
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons7", "<missing>"), "");
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons10", "<missing>"), "");
    EXPECT_EQ(file.ReadString("MainMenu", "Mine", "<missing>"), "kept");
    EXPECT_EQ(file.ReadString("Other", "A", "<missing>"), "1");
    // The file had no [Dirs] section. The read filled NotesDir with the default under dir_, and
    // the save then wrote that default out as a key.
    EXPECT_EQ(file.ReadString("Dirs", "NotesDir", "<missing>"), dir_ + "NOTES\\");
}

TEST_F(ProfileFileTest, NoFileGivesTheDefaults) {
    GlobalSettings s;
    ReadDefaultOptions(Win32Profile(dir_ + "ZELKIT.INI"), dir_, s);
    EXPECT_EQ(s.IniFileName, dir_ + "ZELKIT.INI");
    EXPECT_EQ(s.PhoneDir, dir_ + "PHONE\\");
    EXPECT_EQ(s.NotesDir, dir_ + "NOTES\\");
    EXPECT_EQ(s.DefaultCalendar, "CALENDAR.DBF");
    EXPECT_TRUE(s.StayOnTop);
    EXPECT_EQ(s.CaptionClock, 3);
    EXPECT_EQ(s.ButtonCount, 0);
    EXPECT_TRUE(s.Alarms[2].Enabled);
    EXPECT_EQ(s.Alarms[2].Message, "Alarm #3");
    EXPECT_EQ(GetFileAttributesA((dir_ + "ZELKIT.INI").c_str()), INVALID_FILE_ATTRIBUTES)
        << "reading must not create the file";
}

TEST_F(ProfileFileTest, RefusedWriteNamesTheFile) {
    // Windows makes the file of a profile write when needed but not its folder, so this path
    // forces a refusal without changing any access rights.
    const std::string path = dir_ + "no such folder\\ZELKIT.INI";
    Win32Profile file(path);
    try {
        file.WriteString("MainMenu", "Caption", "3");
        FAIL() << "no ProfileWriteError";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(e.File(), path);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_F(ProfileFileTest, GlobalLoadAndSave) {
    char module[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // next line checks that a bare file name follows the prefix, which means the directory was cut
    // at the last backslash.
    EXPECT_EQ(std::string(module, length).rfind(dir, 0), 0u) << module;
    EXPECT_EQ(std::string(module + dir.size()).find('\\'), std::string::npos) << module;

    LoadGlobalSettings();
    EXPECT_EQ(Globals().IniFileName, dir + "ZELKIT.INI");

    // Save goes to IniFileName; point it at the temporary folder.
    Globals().IniFileName = Path("SAVED.INI");
    Globals().CaptionClock = 1;
    SaveGlobalSettings(kFourButtons);
    const std::string saved = ReadBytes(Globals().IniFileName);
    EXPECT_NE(saved.find("Caption=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Buttons4=SETUP"), std::string::npos) << saved;
}

// --- the save replaces the file in one step ------------------------------------------------

const char kOldSettings[] =
    "[MainMenu]\r\nStayOnTop=0\r\nCaption=2\r\nButtons1=CALCU\r\nMine=kept\r\n"
    "[Alarms]\r\nMessage3=old\r\n";
// Three folders, two default files, twelve menu keys (StayOnTop, Caption and ten button slots) and
// five keys for each of three alarms. Step 33 is therefore the replacing of the file. A key added
// to WriteSettings has to be counted here, or the loops below end before they reach that step.
constexpr int kKeysWritten = 32;  // 3 + 2 + 12 + 15 keys

// Differs from kOldSettings in StayOnTop (1 against 0), Caption (1 against 2) and Message3 ("new"
// against "old"), so new values that reach the old file show up. The helper program sets the same
// values on its own; the two have to be changed together.
GlobalSettings NewSettings() {
    GlobalSettings settings;
    ReadDefaultOptions(MemoryProfile(), "C:\\TOOLS\\", settings);
    settings.CaptionClock = 1;
    settings.Alarms[2].Message = "new";
    return settings;
}

// A type of its own lets EXPECT_THROW tell the fault raised by the callback from a
// ProfileWriteError. The test passes only when WriteSettingsFile lets the callback's exception
// through.
struct InjectedFault : std::runtime_error {
    InjectedFault() : std::runtime_error("injected") {}
};

TEST_F(ProfileFileTest, ASaveThatFailsAtAnyWriteLeavesTheOldFileWholeAndNoTemporary) {
    const std::string path = Path("ZELKIT.INI");
    const std::string temp = SettingsTempPath(path);
    const std::vector<std::string> buttons = {"NOTES", "SETUP"};
    int seen = 0;
    for (int failAt = 1; failAt <= kKeysWritten + 1; ++failAt) {
        SCOPED_TRACE(failAt);
        // Written afresh in each round, so damage done by one round is reported under its own
        // number and does not carry over to the next.
        WriteBytes(path, kOldSettings);
        EXPECT_THROW(WriteSettingsFile(path, NewSettings(), buttons,
                                       [&](int n) {
                                           // Noted before the throw: round k leaves at least k in
                                           // seen, and the last round brings it to 33 only if the
                                           // replacing is announced as a step too.
                                           seen = std::max(seen, n);
                                           if (n == failAt) throw InjectedFault();
                                       }),
                     InjectedFault);
        EXPECT_EQ(ReadBytes(path), kOldSettings);
        EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(seen, kKeysWritten + 1);  // every key, and the replacing after them

    // Unhindered, the new settings replace the old ones; keys of others stay.
    WriteSettingsFile(path, NewSettings(), buttons);
    const Win32Profile file(path);
    EXPECT_EQ(file.ReadString("MainMenu", "Caption", ""), "1");
    EXPECT_EQ(file.ReadString("MainMenu", "StayOnTop", ""), "1");
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons1", "<missing>"), "NOTES");
    // Only two codes are given, yet slot 3 is written as an empty key and not left out.
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons3", "<missing>"), "");
    EXPECT_EQ(file.ReadString("MainMenu", "Mine", ""), "kept");
    EXPECT_EQ(file.ReadString("Alarms", "Message3", ""), "new");
    EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProfileFileTest, ASaveWithoutAnOldFileWritesExactlyTheKeysInOrder) {
    const std::string path = Path("ZELKIT.INI");
    const std::vector<std::string> buttons = {"CALCU", "CALEN", "PHONE", "SETUP"};
    GlobalSettings settings = NewSettings();
    // Puts the two fields that NewSettings changed back to their default values, 3 and "Alarm #3".
    settings.CaptionClock = 3;
    settings.Alarms[2].Message = "Alarm #3";
    WriteSettingsFile(path, settings, buttons);
    MemoryProfile expected;
    WriteSettings(expected, settings, buttons);
    // Compares the raw bytes and not Lines(), so even one additional blank line between sections
    // fails here.
    EXPECT_EQ(ReadBytes(path), expected.Text());
}

TEST_F(ProfileFileTest, AReplacingThatIsRefusedLeavesTheOldFileAndNamesIt) {
    const std::string path = Path("ZELKIT.INI");
    WriteBytes(path, kOldSettings);
    // Another program holds the file open without letting it be replaced.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // FILE_SHARE_DELETE is left out of the sharing flags above, so Windows refuses to replace the
    // file while this handle is open; reading and writing it stay possible.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        WriteSettingsFile(path, NewSettings(), std::vector<std::string>{"NOTES"});
        // ADD_FAILURE and not FAIL, which would return from the test and leave the handle open.
        ADD_FAILURE() << "no ProfileWriteError";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(e.File(), path);
    }
    // Has to happen before TearDown, which could not delete the file while it is held without
    // delete sharing.
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), kOldSettings);
    EXPECT_EQ(GetFileAttributesA(SettingsTempPath(path).c_str()), INVALID_FILE_ATTRIBUTES);

    // A file in a folder that does not exist: refused, named.
    const std::string nowhere = dir_ + "no such folder\\ZELKIT.INI";
    try {
        WriteSettingsFile(nowhere, NewSettings(), {});
        ADD_FAILURE() << "no ProfileWriteError";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(e.File(), nowhere);
    }
}

std::string HelperPath() {
    char module[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path(module, n);
    // The helper is expected beside the test program. The + 1 keeps the backslash: "C:\T\a.exe"
    // gives "C:\T\" plus the helper's name. Without a backslash npos + 1 wraps to 0 and the bare
    // name is left.
    return path.substr(0, path.find_last_of('\\') + 1) + "settings_save_kill_helper.exe";
}

// Runs the helper that saves to `path` and kills itself before write `killAt`; returns its exit
// code.
DWORD RunHelper(const std::string& path, int killAt) {
    // Both paths are quoted because either may contain spaces. CreateProcessA takes the command
    // line as a non-const buffer, which cmd.data() supplies.
    std::string cmd = "\"" + HelperPath() + "\" \"" + path + "\" " + std::to_string(killAt);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        ADD_FAILURE() << "CreateProcess error " << GetLastError();
        // 1000, 1001 and 1002 differ from the codes the helper itself ends with (0, 2 and 9), so
        // the caller's comparison fails as well.
        return 1000;
    }
    if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the helper did not end within 30 s";  // nor may it save on afterwards
        TerminateProcess(pi.hProcess, 1002);
        // TerminateProcess returns before the process has ended. Without this second wait the
        // helper could still hold its files when the test goes on to use them.
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    DWORD code = 1001;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST_F(ProfileFileTest, ASaveKilledAtAnyWriteLeavesTheOldFileWholeAndTheNextSaveSucceeds) {
    const std::string path = Path("ZELKIT.INI");
    // Obtained through Path so that TearDown deletes it: a killed process cannot clean up after
    // itself.
    const std::string temp = Path("ZELKIT.INI.new");
    ASSERT_EQ(temp, SettingsTempPath(path));
    for (int killAt = 1; killAt <= kKeysWritten + 1; ++killAt) {
        SCOPED_TRACE(killAt);
        WriteBytes(path, kOldSettings);
        // Exit code 9 proves that the helper died at the chosen step. Without this check a helper
        // that never began to save would also leave the old file whole, and the round would pass
        // for nothing.
        ASSERT_EQ(RunHelper(path, killAt), 9u);
        EXPECT_EQ(ReadBytes(path), kOldSettings);
    }
    // The last kill left the temporary file; a whole save goes past it.
    EXPECT_NE(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    // There is no step 34 after 32 keys and the replacing, so the helper is not killed and saves
    // in full.
    ASSERT_EQ(RunHelper(path, kKeysWritten + 2), 0u);
    const Win32Profile file(path);
    EXPECT_EQ(file.ReadString("MainMenu", "Caption", ""), "1");
    EXPECT_EQ(file.ReadString("Alarms", "Message3", ""), "new");
    EXPECT_EQ(file.ReadString("MainMenu", "Buttons2", ""), "SETUP");
    EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProfileFileTest, AReadOnlyFileIsNotWrittenTheRefusalNamesItAndItStaysReadOnly) {
    const std::string path = Path("ZELKIT.INI");
    WriteBytes(path, kOldSettings);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    int writes = 0;
    try {
        WriteSettingsFile(path, NewSettings(), std::vector<std::string>{"NOTES"},
                          [&](int) { ++writes; });
        ADD_FAILURE() << "no ProfileWriteError";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(e.File(), path);
    }
    // The count stays 0 only if the refusal comes before the first key is announced; failing
    // later, at the replacing, would not be enough.
    EXPECT_EQ(writes, 0) << "not a key may be written";
    EXPECT_EQ(ReadBytes(path), kOldSettings);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(SettingsTempPath(path).c_str()), INVALID_FILE_ATTRIBUTES);
    // DeleteFileA refuses a read-only file, so the attribute has to go before TearDown.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ProfileFileTest, TheNextStartRemovesWhatAKilledSaveLeftAndReadsTheWholeOldFile) {
    const std::string path = Path("ZELKIT.INI");
    const std::string temp = Path("ZELKIT.INI.new");
    WriteBytes(path, kOldSettings);
    // Killed after every key was written, before the replacing: the temporary file holds the
    // whole new settings, which were never saved.
    ASSERT_EQ(RunHelper(path, kKeysWritten + 1), 9u);
    // Makes sure there is a leftover at all; otherwise its absence after the load would prove
    // nothing.
    ASSERT_NE(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    GlobalSettings read;
    LoadSettingsFrom(dir_, read);
    EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    // 2, false and "old" come from kOldSettings. Had the leftover been taken for the settings,
    // these would read 1, true and "new".
    EXPECT_EQ(read.CaptionClock, 2);
    EXPECT_FALSE(read.StayOnTop);
    EXPECT_EQ(read.Alarms[2].Message, "old");
    EXPECT_EQ(ReadBytes(path), kOldSettings);
}

}  // namespace
}  // namespace zk
