// The installer keeps what the user made, seen from outside on copies of zelkit's disk: a
// reinstall keeps the tables and settings and replaces the program; a truncated file, a cancel
// at the second disk's prompt and a file another program holds open each leave the older
// installation byte-identical; an odd group name and caption get their folder and shortcut; a
// disk made by the disk builder installs files of every size byte-identical; the uninstaller
// removes what is as installed and keeps a changed table, and one that finds a file held open
// says so and leaves what it needs to run again; a shortcut the user added keeps the group.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "tests/blackbox/installer_driver_win.h"

namespace zk::blackbox {
namespace {

constexpr DWORD kWait = 30000;
const char kTitle[] = "Zelkit Installation";
const char kLaunch[] = "LAUNCH (\\)ZELKIT.EXE\r\n";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string RegistryValue(const std::string& key, const char* name) {
    char value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "";
    return value;
}

// A copy of zelkit's disk whose control file installs into a target of the test (and launches
// nothing), and the Start-menu group it makes, removed at the end.
class ZelkitCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        disk = std::make_unique<TempFolder>(" disk");
        disk->CopyFilesFrom(ZelkitDisk());
        root = std::make_unique<TempFolder>(" root");
        target = root->Path() + "Zel kit (6)\\";
        ini = WithoutLine(disk->ReadFile("INSTALL.INI"), kLaunch);
        ini = WithoutLine(ini, "C:\\ZELKIT\r\n");
        ini.insert(ini.find("[Path]\r\n") + 8, target.substr(0, target.size() - 1) + "\r\n");
        group = ProgramsFolder(CSIDL_PROGRAMS) + "Zelkit\\";
        RemoveTree(group);
        WriteProfileStringA("Zelkit", nullptr, nullptr);
    }
    void TearDown() override {
        if (process) process->Kill();
        CloseGroupWindow("Zelkit");
        RemoveTree(group);
        WriteProfileStringA("Zelkit", nullptr, nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallKey) + kTitle).c_str());
    }

    // An older installation: each file of the disk, or those `only` names, with older bytes.
    void OlderInstallation(const std::vector<std::string>& only = {}) {
        for (const std::string& f : FilesBelow(ZelkitOriginals())) {
            if (!only.empty() && std::find(only.begin(), only.end(), f) == only.end()) continue;
            std::string path = target + f;
            for (std::size_t at = root->Path().size();
                 (at = path.find('\\', at)) != std::string::npos; ++at)
                CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
            std::ofstream(path, std::ios::binary) << "older " << f << "\r\n";
        }
    }

    void Start() {
        disk->WriteFile("INSTALL.INI", ini);
        process =
            std::make_unique<Process>(Process::Start(disk->Path() + "INSTALL.EXE", disk->Path()));
        HWND main = WaitForDialog(process->Id(), kTitle, 101, kWait);
        ASSERT_NE(main, nullptr) << "the main dialog";
        PressButton(main, IDOK);
    }
    // Expects the message box `caption` with `text`, presses OK, expects the installer to end.
    void ExpectLastMessage(const std::string& caption, const std::string& text) {
        HWND box = WaitForDialog(process->Id(), caption, 0xFFFF, 60000);
        ASSERT_NE(box, nullptr) << "no message " << text;
        EXPECT_EQ(MessageText(box), text);
        PressButton(box, IDOK);
        EXPECT_EQ(process->WaitForExit(kWait), 0);
    }
    void Install() {
        Start();
        ExpectLastMessage(kTitle, "Installation has been successfully completed.");
    }

    std::unique_ptr<TempFolder> disk, root;
    std::unique_ptr<Process> process;
    std::string target, ini, group;
};

TEST_F(ZelkitCopy, ReinstallKeepsTheUsersTablesAndSettingsAndReplacesTheProgram) {
    Install();
    CloseGroupWindow("Zelkit");
    const std::string originals = ZelkitOriginals();
    // The user adds records and a day note, and edits ZELKIT.INI.
    std::ofstream(target + "PHONE\\PHONE.DBF", std::ios::app | std::ios::binary) << "three records";
    std::ofstream(target + "CALENDAR\\CALENDAR.DBT", std::ios::app | std::ios::binary) << "a note";
    std::string settings = ReadWholeFile(target + "ZELKIT.INI");
    settings.replace(settings.find("Caption=3"), 9, "Caption=1");
    std::ofstream(target + "ZELKIT.INI", std::ios::binary) << settings;
    std::ofstream(target + "ZELKIT.EXE", std::ios::binary) << "an older program";
    const std::string phone = ReadWholeFile(target + "PHONE\\PHONE.DBF");
    const std::string memo = ReadWholeFile(target + "CALENDAR\\CALENDAR.DBT");
    DeleteFileA((target + "NOTES\\WELCOME.INI").c_str());

    Install();
    EXPECT_EQ(ReadWholeFile(target + "PHONE\\PHONE.DBF"), phone);
    EXPECT_EQ(ReadWholeFile(target + "CALENDAR\\CALENDAR.DBT"), memo);
    EXPECT_EQ(ReadWholeFile(target + "ZELKIT.INI"), settings);
    EXPECT_TRUE(ReadWholeFile(target + "ZELKIT.EXE") == ReadWholeFile(originals + "ZELKIT.EXE"))
        << "the program is replaced";
    EXPECT_EQ(ReadWholeFile(target + "NOTES\\WELCOME.INI"),
              ReadWholeFile(originals + "NOTES\\WELCOME.INI"))
        << "a kept file the user removed comes back";
    // The log names the new program.
    std::string log = ReadWholeFile(target + "UNINSTAL.LOG");
    EXPECT_NE(
        log.find("File=" + std::to_string(ReadWholeFile(originals + "ZELKIT.EXE").size()) + ","),
        std::string::npos);
    EXPECT_EQ(log.find("File=16,"), std::string::npos) << "the older program's entry is gone";
}

TEST_F(ZelkitCopy, ATruncatedLastFileLeavesTheOlderInstallationByteIdentical) {
    // The program, the one file the reinstall replaces, is made the last entry and cut to half.
    ini = WithoutLine(ini, "ZELKIT.EX_,ZELKIT.EXE\r\n");
    ini.insert(ini.find("[WinProfile]"), "ZELKIT.EX_,ZELKIT.EXE\r\n");
    std::string packed = disk->ReadFile("ZELKIT.EX_");
    disk->WriteFile("ZELKIT.EX_", packed.substr(0, packed.size() / 2));
    OlderInstallation({"ZELKIT.EXE", "ZELKIT.INI"});
    const std::string before = TreeSnapshot(target);
    Start();
    ExpectLastMessage(disk->Path() + "ZELKIT.EX_", "LZ: Invalid input file format");
    EXPECT_EQ(TreeSnapshot(target), before) << "no file or folder of the installation stays";
    EXPECT_EQ(WaitForDialog(process->Id(), kTitle, 0xFFFF, 0), nullptr);

    // Into a target that did not exist: it does not exist afterwards either.
    RemoveTree(target);
    process.reset();
    Start();
    ExpectLastMessage(disk->Path() + "ZELKIT.EX_", "LZ: Invalid input file format");
    EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ZelkitCopy, CancelAtTheSecondDisksPromptLeavesTheOlderInstallationByteIdentical) {
    ini = WithoutLine(ini, "ZELKIT.EX_,ZELKIT.EXE\r\n");
    ini.insert(ini.find("[WinProfile]"), "[Disk2]\r\nZELKIT.EX_,ZELKIT.EXE\r\n");
    DeleteFileA((disk->Path() + "ZELKIT.EX_").c_str());
    OlderInstallation({"ZELKIT.EXE", "ZELKIT.INI"});
    const std::string before = TreeSnapshot(target);
    Start();
    HWND prompt = WaitForDialog(process->Id(), "Disk exchange", 0xFFFF, kWait);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(MessageText(prompt), "Please insert disk 2");
    EXPECT_NE(TreeSnapshot(target), before) << "disk 1 is staged beside the targets";
    PressButton(prompt, IDCANCEL);
    ExpectLastMessage(kTitle, "Installation aborted.");
    EXPECT_EQ(TreeSnapshot(target), before);
    char value[16] = {};
    GetProfileStringA("Zelkit", "Version", "", value, sizeof value);
    EXPECT_STREQ(value, "") << "nothing after the files is done";
}

TEST_F(ZelkitCopy, AFileHeldOpenByAnotherProgramLeavesTheOlderInstallationByteIdentical) {
    OlderInstallation({"ZELKIT.EXE", "ZELKIT.INI"});
    const std::string before = TreeSnapshot(target);
    // Open as a running program holds its tables: others may read and write, not delete.
    HANDLE held =
        CreateFileA((target + "ZELKIT.EXE").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Start();
    ExpectLastMessage(target + "ZELKIT.EXE", "Target file can not be created.");
    EXPECT_EQ(TreeSnapshot(target), before);
    CloseHandle(held);
}

// Files of the sizes the old tool broke, a file that looks compressed and two large ones (one
// compressed, one stored as it is), on two disks of the builder's making; disk 2 is "inserted"
// when the installer asks for it.
TEST_F(ZelkitCopy, ADiskOfTheDiskBuilderInstallsEveryFileByteIdentical) {
    TempFolder files(" files");
    CreateDirectoryA((files.Path() + "SUB").c_str(), nullptr);
    // Noise of four letters compresses; noise of all bytes does not and is stored as it is.
    auto noise = [](std::size_t n, unsigned seed, unsigned mask) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>('a' + ((seed = seed * 1103515245u + 12345u) >> 16 & mask));
        return s;
    };
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"EMPTY.DAT", ""},
        {"ONE.DAT", "x"},
        {"TEN.TXT", "file 001\r\n"},
        {"FIFTEEN.TXT", "fifteen bytes!!"},
        {"SIXTEEN.TXT", "sixteen bytes!!!"},
        {"LOOKS.LZ", std::string("SZDD\x88\xF0\x27\x33"
                                 "A\0\x10\0\0\0",
                                 14)},
        {"BIG1.BIN", noise(600000, 1, 255)},
        {"SUB\\BIG2.BIN", noise(600000, 2, 3)},
    };
    for (const auto& [name, bytes] : contents) files.WriteFile(name, bytes);
    TempFolder out(" out");
    out.WriteFile("INSTALL.TPL", "[Title]\r\nBuilder Test\r\n[Path]\r\n" +
                                     target.substr(0, target.size() - 1) +
                                     "\r\n[Files]\r\n[Commands]\r\nSAYDONE\r\n");
    HANDLE exe = CreateFileA(InstallExe().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    const DWORD exeSize = GetFileSize(exe, nullptr);
    CloseHandle(exe);
    std::string output;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "x" + a temporary string.
    std::string command = "\"";
    command += WindowsPath(ZK_ZKDISK_EXE) + "\" build \"" + files.Path() + ".\" \"" + out.Path() +
               "INSTALL.TPL\" \"" + out.Path() + ".\" --disk-size " +
               std::to_string(exeSize + 700000) + " --installer \"" + InstallExe() + "\"";
    ASSERT_EQ(RunAndWait(command, 60000, &output), 0) << command << "\n" << output;
    const std::string disk1 = out.Path() + "DISK1\\", disk2 = out.Path() + "DISK2\\";
    std::string builtIni = ReadWholeFile(disk1 + "INSTALL.INI");
    ASSERT_NE(builtIni.find("[Disk2]"), std::string::npos) << builtIni;

    process = std::make_unique<Process>(Process::Start(disk1 + "INSTALL.EXE", disk1));
    HWND main = WaitForDialog(process->Id(), "Builder Test", 101, kWait);
    ASSERT_NE(main, nullptr);
    PressButton(main, IDOK);
    HWND prompt = WaitForDialog(process->Id(), "Disk exchange", 0xFFFF, kWait);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(MessageText(prompt), "Please insert disk 2");
    for (const std::string& f : FilesBelow(disk2))
        ASSERT_TRUE(CopyFileA((disk2 + f).c_str(), (disk1 + f).c_str(), FALSE));
    PressButton(prompt, IDOK);
    ASSERT_NO_FATAL_FAILURE(
        ExpectLastMessage("Builder Test", "Installation has been successfully completed."));
    for (const auto& [name, bytes] : contents) {
        SCOPED_TRACE(name);
        std::string installed = ReadWholeFile(target + name);
        EXPECT_EQ(installed.size(), bytes.size());
        EXPECT_TRUE(installed == bytes) << "byte for byte";
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallKey) + "Builder Test").c_str());
}

TEST_F(ZelkitCopy, UninstallKeepsAChangedTableAndRemovesTheRest) {
    target = root->Path() + "New Zelkit\\";
    ini = WithoutLine(ini, root->Path() + "Zel kit (6)\r\n");
    ini.insert(ini.find("[Path]\r\n") + 8, target.substr(0, target.size() - 1) + "\r\n");
    Install();
    const std::string key = std::string(kUninstallKey) + kTitle;
    EXPECT_EQ(RegistryValue(key, "DisplayName"), kTitle);
    EXPECT_EQ(RegistryValue(key, "InstallLocation"), target);
    const std::string uninstall = RegistryValue(key, "UninstallString");
    ASSERT_EQ(uninstall, "\"" + target + "UNINSTAL.EXE\" /uninstall");
    // Wine's list of installed programs shows it (the program is Wine's; not on Windows).
    std::string listed;
    if (RunAndWait("uninstaller.exe --list", 30000, &listed) >= 0) {
        EXPECT_NE(listed.find(kTitle), std::string::npos) << listed;
    }
    ASSERT_GE(CountShortcuts(group), 2);
    CloseGroupWindow("Zelkit");
    std::ofstream(target + "PHONE\\PHONE.DBF", std::ios::app | std::ios::binary) << "a record";
    const std::string phone = ReadWholeFile(target + "PHONE\\PHONE.DBF");

    // Started as the system's list of programs starts it: the registered command line; returns
    // the text of its final message.
    auto uninstallOnce = [&]() -> std::string {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        std::string line = uninstall;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return "(not started)";
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, kWait), WAIT_OBJECT_0) << "the first one ends";
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        HWND question = WaitForAnyDialog(kTitle, 0xFFFF, kWait);
        if (!question) return "(no question)";
        EXPECT_EQ(MessageText(question),
                  "Remove Zelkit Installation from " + target +
                      "?\r\rFiles you changed since the installation are kept.");
        PressButton(question, IDYES);
        HWND done = nullptr;
        WaitUntil(
            [&] {
                done = WaitForAnyDialog(kTitle, 0xFFFF, 0);
                return done && done != question && IsWindow(done);
            },
            kWait);
        if (!done) return "(no final message)";
        std::string text = MessageText(done);
        PressButton(done, IDOK);
        WaitUntil([&] { return WaitForAnyDialog(kTitle, 0xFFFF, 0) == nullptr; }, kWait);
        return text;
    };

    // The program still runs: its file cannot go. That is said, and the uninstaller, its log and
    // its registration stay for a second run.
    auto exists = [](const std::string& path) {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    // The copy an earlier uninstall ran from, left in the temporary folder: the next one
    // removes it.
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string earlierCopy = std::string(temp) + "ZKUNINST4000000.EXE";
    std::ofstream(earlierCopy, std::ios::binary) << "MZ an earlier copy";
    HANDLE running = CreateFileA((target + "ZELKIT.EXE").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(running, INVALID_HANDLE_VALUE);
    EXPECT_EQ(uninstallOnce(),
              "Zelkit Installation has not been removed completely.\r\rThese files were changed "
              "since the installation and are kept:\r" +
                  target +
                  "PHONE\\PHONE.DBF\r\rThese files could not be removed (a program may be using "
                  "them):\r" +
                  target + "ZELKIT.EXE\r\rEnd that program and uninstall again to remove them.");
    CloseHandle(running);
    EXPECT_FALSE(exists(earlierCopy));
    EXPECT_TRUE(exists(target + "ZELKIT.EXE"));
    EXPECT_TRUE(exists(target + "UNINSTAL.EXE"));
    EXPECT_TRUE(exists(target + "UNINSTAL.LOG"));
    EXPECT_FALSE(exists(target + "ZELKIT.INI")) << "what could go is gone";
    EXPECT_EQ(RegistryValue(key, "DisplayName"), kTitle) << "still registered";

    // Once the program has ended, the uninstall finishes.
    EXPECT_EQ(uninstallOnce(),
              "Zelkit Installation has been removed.\r\rThese files were changed since the "
              "installation and are kept:\r" +
                  target + "PHONE\\PHONE.DBF");

    EXPECT_EQ(FilesBelow(target), std::vector<std::string>{"PHONE\\PHONE.DBF"});
    EXPECT_EQ(ReadWholeFile(target + "PHONE\\PHONE.DBF"), phone);
    EXPECT_EQ(GetFileAttributesA((target + "NOTES").c_str()), INVALID_FILE_ATTRIBUTES)
        << "an empty folder it created is gone";
    char value[16] = {};
    GetProfileStringA("Zelkit", "Version", "", value, sizeof value);
    EXPECT_STREQ(value, "") << "its WIN.INI entry is gone";
    EXPECT_TRUE(WaitUntil(
        [&] { return GetFileAttributesA(group.c_str()) == INVALID_FILE_ATTRIBUTES; }, 5000))
        << "the group is deleted";
    EXPECT_EQ(RegistryValue(key, "DisplayName"), "") << "the registration is gone";

    // Installing again works, and keeps the table.
    Install();
    EXPECT_EQ(ReadWholeFile(target + "PHONE\\PHONE.DBF"), phone);
    EXPECT_EQ(RegistryValue(key, "DisplayName"), kTitle);

    // A shortcut the user added to the group is the user's: the installation's items go, the
    // group stays with that one, and the message says so. (The table was the user's before this
    // installation, which left it alone: it is no part of this uninstall.)
    EXPECT_TRUE(WaitUntil([&] { return CountShortcuts(group) >= 2; }, 5000));
    CloseGroupWindow("Zelkit");
    std::ofstream(group + "Mine.url", std::ios::binary)
        << "[InternetShortcut]\r\nURL=file:///C:/\r\n";
    EXPECT_EQ(uninstallOnce(),
              "Zelkit Installation has been removed.\r\rThe program group \"Zelkit\" is kept: it "
              "holds items you added.");
    EXPECT_EQ(FilesBelow(target), std::vector<std::string>{"PHONE\\PHONE.DBF"});
    EXPECT_EQ(FilesBelow(group), std::vector<std::string>{"Mine.url"});
    EXPECT_EQ(RegistryValue(key, "DisplayName"), "") << "the uninstall is complete";
}

// The real Program Manager of the system (under Wine: the shell's, which makes Start-menu
// folders and shortcuts). Last of the file because of Wine, not of the installer: on a desktop
// this test process started, Wine's desktop explorer.exe (the Program Manager's DDE server)
// exits during this test (seen with ps: gone about 6 s in; none runs afterwards), so a later
// installer of this process finds no server to answer its initiate. A new test process starts a
// desktop again and its installer is answered; with the test's closing of the group's folder
// windows left out, the desktop stayed and the next installer was answered. The folder windows
// closed belong to explorer.exe processes of their own, started with the group's path unquoted
// on their command line; one of them stays behind with a hidden window titled "Desktop". Why the
// desktop process exits is not found out; the commands sent are valid Program Manager syntax.
TEST_F(ZelkitCopy, AnOddGroupNameAndCaptionGetTheirFolderAndShortcut) {
    const std::string oddGroup = "Odd (Group), Two";
    const std::string folder = ProgramsFolder(CSIDL_PROGRAMS) + oddGroup + "\\";
    ini = "[Title]\r\nOdd Test\r\n[Path]\r\n" + target.substr(0, target.size() - 1) +
          "\r\n[Group]\r\n" + oddGroup +
          "\r\n[Icons]\r\nREADME.TXT,Read Me (English),()NOTEPAD.EXE\r\n"
          "README.TXT,\"Quoted\" Caption,()NOTEPAD.EXE\r\n[Disk1]\r\nZELKIT.IN_,README.TXT\r\n"
          "[Commands]\r\nSAYDONE\r\n";
    disk->WriteFile("INSTALL.INI", ini);
    process = std::make_unique<Process>(Process::Start(disk->Path() + "INSTALL.EXE", disk->Path()));
    HWND main = WaitForDialog(process->Id(), "Odd Test", 101, kWait);
    ASSERT_NE(main, nullptr);
    PressButton(main, IDOK);
    ASSERT_NO_FATAL_FAILURE(
        ExpectLastMessage("Odd Test", "Installation has been successfully completed."));
    WaitUntil([&] { return CountShortcuts(folder) >= 2; }, 5000);
    // COM only now: a thread of this process that took part in the installer's broadcast
    // without pumping messages would hold it up.
    CoInitialize(nullptr);
    EXPECT_EQ(ShortcutTarget(folder + "Read Me (English).lnk"), target + "README.TXT");
    EXPECT_EQ(ShortcutTarget(folder + "'Quoted' Caption.lnk"), target + "README.TXT");
    CoUninitialize();
    CloseGroupWindow(oddGroup);
    for (const std::string& f : FilesBelow(folder)) DeleteFileA((folder + f).c_str());
    RemoveDirectoryA(folder.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kUninstallKey) + "Odd Test").c_str());
}

}  // namespace
}  // namespace zk::blackbox
