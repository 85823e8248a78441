// The installer's fault paths from outside, each with a small disk of its own: no control file,
// a missing second disk (prompt, retry, cancel), a target that cannot be created, a corrupt
// compressed file, requirements not met, an empty target, the main dialog's Cancel and folder
// picker, and a Program Manager that never answers (a stand-in DDE server in this process).
#include <windows.h>
#include <dde.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "tests/blackbox/installer_driver_win.h"

namespace zk::blackbox {
namespace {

// The bound in milliseconds for one wait. The test of a Program Manager that never acknowledges
// needs a longer one and passes 45000 itself.
constexpr DWORD kWait = 15000;
// Start writes this under [Title], and the installer then uses it as the caption of its main
// dialog and of its closing messages, which is how the tests find them.
const char kTitle[] = "Fault Setup";

// A disk folder holding INSTALL.EXE, the control file `ini` and the files of zelkit's disk.
class SmallDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        disk = std::make_unique<TempFolder>(" disk");
        CopyFileA(InstallExe().c_str(), (disk->Path() + "INSTALL.EXE").c_str(), FALSE);
        CopyFileA((ZelkitDisk() + "ZELKIT.IN_").c_str(), (disk->Path() + "ZELKIT.IN_").c_str(),
                  FALSE);
        CopyFileA((ZelkitDisk() + "WELCOME.IN_").c_str(), (disk->Path() + "WELCOME.IN_").c_str(),
                  FALSE);
        target = std::make_unique<TempFolder>(" target (1)");
    }
    // A successful installation registers itself under its title.
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fault Setup");
    }

    // Starts the installer with `ini` as its control file ([Title] Fault Setup and [Path] the
    // target folder come first unless `bare`).
    void Start(const std::string& ini, bool bare = false) {
        std::string head =
            bare ? ""
                 : std::string("[Title]\r\n") + kTitle + "\r\n[Path]\r\n" + TargetDir() + "\r\n";
        disk->WriteFile("INSTALL.INI", head + ini);
        process =
            std::make_unique<Process>(Process::Start(disk->Path() + "INSTALL.EXE", disk->Path()));
    }
    std::string TargetDir() const {
        std::string t = target->Path();
        return t.substr(0, t.size() - 1);
    }
    HWND Main() { return WaitForDialog(process->Id(), kTitle, 101, kWait); }
    HWND Box(const std::string& caption) {
        return WaitForDialog(process->Id(), caption, 0xFFFF, kWait);
    }
    // Presses Install in the main dialog.
    void Install() {
        HWND main = Main();
        ASSERT_NE(main, nullptr);
        PressButton(main, IDOK);
    }
    // Expects the message box `caption` with `text`, presses `button`.
    void Answer(const std::string& caption, const std::string& text, int button = IDOK) {
        HWND box = Box(caption);
        ASSERT_NE(box, nullptr) << "no message box " << caption << " (" << text << ")";
        EXPECT_EQ(MessageText(box), text);
        PressButton(box, button);
        // Gone before the next box is looked for, so that one is never taken for the next.
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWait));
    }
    void ExpectEnd() { EXPECT_EQ(process->WaitForExit(kWait), 0) << "the installer ends"; }
    // Types `text` as the target and presses Install: the main dialog stays, without a message
    // and without the copy dialog (`why` says what the case shows).
    void ExpectTargetRefusedQuietly(HWND main, const std::string& text, const char* why) {
        SetControlText(main, 101, text);
        PressButton(main, IDOK);
        Sleep(700);
        EXPECT_TRUE(IsWindowVisible(main)) << why;
        EXPECT_EQ(WaitForDialog(process->Id(), "Copying and expanding", 0, 0), nullptr);
    }

    std::unique_ptr<TempFolder> disk, target;
    // Members are destroyed in reverse order, so the process object goes before the two folders
    // its program works in.
    std::unique_ptr<Process> process;
};

TEST_F(SmallDisk, NoControlFile) {
    DeleteFileA((disk->Path() + "INSTALL.INI").c_str());
    // Started directly because Start would write a control file. With no [Title] to read, the box
    // carries the installer's own caption instead of kTitle.
    process = std::make_unique<Process>(Process::Start(disk->Path() + "INSTALL.EXE", disk->Path()));
    Answer("Quillet Install", "Control file (INSTALL.INI) not found.");
    ExpectEnd();
}

TEST_F(SmallDisk, SecondDiskMissingPromptsRetriesThenContinuesWhenInserted) {
    Start(
        "[Disk1]\r\nZELKIT.IN_,ZELKIT.INI\r\n[Disk2]\r\nWELCOME.IN_,NOTES\\WELCOME.INI\r\n"
        "[Commands]\r\nSAYDONE\r\n");
    MoveFileA((disk->Path() + "WELCOME.IN_").c_str(), (disk->Path() + "WELCOME.SAV").c_str());
    Install();
    Answer("Disk exchange", "Please insert disk 2", IDOK);
    HWND again = Box("Disk exchange");
    ASSERT_NE(again, nullptr) << "OK without the disk asks again";
    EXPECT_FALSE(target->Exists("ZELKIT.INI")) << "nothing is in place before every disk is read";
    EXPECT_FALSE(target->Exists("NOTES\\WELCOME.INI"));
    MoveFileA((disk->Path() + "WELCOME.SAV").c_str(), (disk->Path() + "WELCOME.IN_").c_str());
    PressButton(again, IDOK);
    Answer(kTitle, "Installation has been successfully completed.");
    ExpectEnd();
    EXPECT_EQ(target->ReadFile("NOTES\\WELCOME.INI"),
              ReadWholeFile(ZelkitOriginals() + "NOTES\\WELCOME.INI"));
}

TEST_F(SmallDisk, SecondDiskMissingCancelAbortsTheInstallation) {
    Start(
        "[Disk1]\r\nZELKIT.IN_,ZELKIT.INI\r\n[Disk2]\r\nNOSUCH.DO_,NOTES\\NOSUCH.DOC\r\n"
        "[WinProfile]\r\nZkFaultTest,Written,1\r\n[Commands]\r\nSAYDONE\r\n");
    WriteProfileStringA("ZkFaultTest", nullptr, nullptr);
    Install();
    Answer("Disk exchange", "Please insert disk 2", IDCANCEL);
    Answer(kTitle, "Installation aborted.");
    ExpectEnd();
    EXPECT_EQ(FilesBelow(target->Path()), std::vector<std::string>{})
        << "the files of disk 1 are gone again";
    char value[8] = {};
    GetProfileStringA("ZkFaultTest", "Written", "", value, sizeof value);
    EXPECT_STREQ(value, "") << "nothing after the copy runs";
}

TEST_F(SmallDisk, TargetThatCannotBeCreated) {
    // An ordinary file takes the name FILE, so the directory FILE\SUB cannot be made below it and
    // creating the target fails.
    target->WriteFile("FILE", "a file, not a directory");
    Start("[Disk1]\r\nZELKIT.IN_,FILE\\SUB\\ZELKIT.INI\r\n");
    Install();
    Answer(target->Path() + "FILE\\SUB\\ZELKIT.INI", "Target file can not be created.");
    ExpectEnd();
}

TEST_F(SmallDisk, CorruptCompressedFileShowsItsLzMessage) {
    std::string packed = ReadWholeFile(disk->Path() + "ZELKIT.IN_");
    // Guarantees that index 8 below lies inside the data. The damaged copy gets a name of its own,
    // so ZELKIT.IN_ on the disk stays intact.
    ASSERT_GT(packed.size(), 14u);
    packed[8] = 'Q';  // not the one compression algorithm there is
    disk->WriteFile("BROKEN.IN_", packed);
    Start("[Disk1]\r\nBROKEN.IN_,ZELKIT.INI\r\n");
    Install();
    Answer(disk->Path() + "BROKEN.IN_", "LZ: Unknown compression algorithm.");
    ExpectEnd();
}

TEST_F(SmallDisk, RequirementsNotMetNoEndsBeforeTheMainDialog) {
    // This path names no drive, and the expected text reports missing disk space with a
    // requirement of 0 MB although no DISKSPACE is set. The next test uses the real target folder
    // and expects the color depth complaint alone.
    Start("[Title]\r\nFault Setup\r\n[Path]\r\n\\APPS\r\n[Requirements]\r\nMINCOLORBITS=48\r\n",
          true);
    Answer("Installation Check",
           "Not enough disk space to install application.\rThis application requires 0 MB of "
           "disk space.\r\rNot enough color depth to install application.\rThis application "
           "requires 48 Bit color depth.\r\rDo you want to continue anyway?",
           IDNO);
    ExpectEnd();
}

TEST_F(SmallDisk, RequirementsNotMetYesShowsTheMainDialog) {
    Start("[Requirements]\r\nMINCOLORBITS=48\r\n");
    Answer("Installation Check",
           "Not enough color depth to install application.\rThis application requires 48 Bit "
           "color depth.\r\rDo you want to continue anyway?",
           IDYES);
    HWND main = Main();
    ASSERT_NE(main, nullptr);
    PressButton(main, IDCANCEL);
    ExpectEnd();
}

TEST_F(SmallDisk, TodaysMemoryAndDiskMeetTheLargestRequirement) {
    // More memory than a signed 32-bit figure holds: no shortfall that is not there.
    Start("[Requirements]\r\nMEMORYSPACE=$7FFFFFFF\r\nDISKSPACE=1048576\r\n");
    HWND main = Main();
    ASSERT_NE(main, nullptr) << "no requirement question";
    // The question comes before the main dialog, so once that dialog is up a timeout of 0 is
    // enough to show that no question was asked.
    EXPECT_EQ(WaitForDialog(process->Id(), "Installation Check", 0xFFFF, 0), nullptr);
    PressButton(main, IDCANCEL);
    ExpectEnd();
}

TEST_F(SmallDisk, EmptyTargetIsRefusedAndCancelEndsWithoutMessage) {
    Start("[Disk1]\r\nZELKIT.IN_,ZELKIT.INI\r\n");
    HWND main = Main();
    ASSERT_NE(main, nullptr);
    ExpectTargetRefusedQuietly(main, "\\\\", "the dialog stays");
    EXPECT_TRUE(process->Running());
    PressButton(main, IDCANCEL);
    ExpectEnd();
    EXPECT_FALSE(target->Exists("ZELKIT.INI"));
}

TEST_F(SmallDisk, TargetOfBlanksTooLongOrNoFolderNameIsRefusedAndNothingIsCreated) {
    Start("[Disk1]\r\nZELKIT.IN_,ZELKIT.INI\r\n");
    HWND main = Main();
    ASSERT_NE(main, nullptr);
    ExpectTargetRefusedQuietly(main, "   ", "blanks are refused as an empty text is");
    // 291 characters: refused whole, not cut to 256 with the cut folders created.
    std::string deep = target->Path() + "DEEP";
    while (deep.size() < 291) deep += "\\ABCDEFGHIJ";
    deep.resize(291);
    SetControlText(main, 101, deep);
    PressButton(main, IDOK);
    HWND box = Box(kTitle);
    ASSERT_NE(box, nullptr) << "the target is refused with a message";
    EXPECT_EQ(MessageText(box).rfind("The target directory is too long.\r", 0), 0u)
        << MessageText(box);
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    EXPECT_TRUE(IsWindowVisible(main)) << "the user can shorten it";
    // Two paths typed into one: a name no Windows folder can have (Wine would make it).
    SetControlText(main, 101, target->Path() + "DEEPC:\\ZK");
    PressButton(main, IDOK);
    box = Box(kTitle);
    ASSERT_NE(box, nullptr) << "the target is refused with a message";
    EXPECT_EQ(MessageText(box).rfind("The target directory can not be named so:\r", 0), 0u)
        << MessageText(box);
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kWait));
    EXPECT_TRUE(IsWindowVisible(main));
    PressButton(main, IDCANCEL);
    ExpectEnd();
    EXPECT_FALSE(target->Exists("DEEP")) << "nothing created";
    EXPECT_FALSE(target->Exists("DEEPC:"));
    EXPECT_FALSE(target->Exists("ZELKIT.INI"));
}

TEST_F(SmallDisk, BrowseChoosesAFolderForTheTargetEdit) {
    Start("[Disk1]\r\nZELKIT.IN_,ZELKIT.INI\r\n");
    HWND main = Main();
    ASSERT_NE(main, nullptr);
    PressButton(main, 102);
    HWND picker = WaitForDialog(process->Id(), "Select directory", 0, kWait);
    ASSERT_NE(picker, nullptr) << "the folder picker";
    // FindWindowExW looks at direct children only. The name field is either a child of the picker
    // itself or nested as ComboBoxEx32, ComboBox, Edit, and each level then needs its own call.
    HWND edit = FindWindowExW(picker, nullptr, L"Edit", nullptr);
    if (!edit) {
        HWND combo = FindWindowExW(picker, nullptr, L"ComboBoxEx32", nullptr);
        if (combo)
            edit = FindWindowExW(FindWindowExW(combo, nullptr, L"ComboBox", nullptr), nullptr,
                                 L"Edit", nullptr);
    }
    ASSERT_NE(edit, nullptr) << "the picker's name field";
    std::string chosen = TargetDir();
    std::wstring w(chosen.begin(), chosen.end());
    // The text is sent, so it is in place before the OK command posted on the next line is
    // handled. Posting keeps the test from blocking while the picker closes.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
    PostMessageW(picker, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(main, 101)) == chosen; }, kWait))
        << TextOf(GetDlgItem(main, 101));
    PressButton(main, IDCANCEL);
    ExpectEnd();
}

TEST_F(SmallDisk, CopyDialogShowsProgressPerFileAndCancelAborts) {
    // Seven entries: the copy takes seven ticks of 200 ms, time to read the percentages.
    std::string files;
    for (int i = 0; i < 7; ++i) files += "ZELKIT.IN_,COPY" + std::to_string(i) + ".INI\r\n";
    Start("[Disk1]\r\n" + files);
    Install();
    HWND copy = WaitForDialog(process->Id(), "Copying and expanding", 0, kWait);
    ASSERT_NE(copy, nullptr);
    std::vector<std::string> seen;
    WaitUntil(
        [&] {
            std::string t = TextOf(GetDlgItem(copy, 101));
            if (!t.empty() && (seen.empty() || seen.back() != t)) seen.push_back(t);
            return t == "43%";  // 3 of 7
        },
        kWait);
    PressButton(copy, IDCANCEL);
    Answer(kTitle, "Installation aborted.");
    ExpectEnd();
    // Every text seen is one of the seven steps, in order (a busy machine may let the poll
    // miss one), and the copy got as far as 3 of 7.
    const std::vector<std::string> steps = {"0%", "14%", "29%", "43%"};
    std::size_t next = 0;
    for (const std::string& t : seen) {
        while (next < steps.size() && steps[next] != t) ++next;
        EXPECT_LT(next, steps.size()) << "unexpected progress text " << t;
    }
    EXPECT_FALSE(seen.empty());
    if (!seen.empty()) {
        EXPECT_EQ(seen.back(), "43%");
    }
    EXPECT_GE(seen.size(), 3u) << "the texts of most steps were seen";
    EXPECT_EQ(FilesBelow(target->Path()), std::vector<std::string>{})
        << "the files expanded before the cancel are gone again";
}

// The 3D library: a CTL3D.DLL beside the installer or in a PATH directory is never loaded;
// one in the system directory is loaded, registered and unregistered at the exit.
TEST_F(SmallDisk, Ctl3dLoadsOnlyFromTheSystemDirectory) {
    const std::string plant = WindowsPath(ZK_CTL3D_PLANT);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string systemCopy = std::string(system) + "\\CTL3D.DLL";
    // With no copy in the system directory, the first run can find only the two planted ones.
    DeleteFileA(systemCopy.c_str());
    TempFolder pathDir(" path");
    ASSERT_TRUE(CopyFileA(plant.c_str(), (disk->Path() + "CTL3D.DLL").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(plant.c_str(), (pathDir.Path() + "CTL3D.DLL").c_str(), FALSE));
    const std::string log = target->Path() + "ctl3d.log";
    char path[8192] = {};
    GetEnvironmentVariableA("PATH", path, sizeof path);
    // Without a control file the installer shows one message and ends, which is a whole run from
    // start to exit without installing anything. The log path reaches the library through the
    // environment, and the planted directory stands first in PATH.
    auto run = [&] {
        DeleteFileA((disk->Path() + "INSTALL.INI").c_str());
        Process p = Process::Start(disk->Path() + "INSTALL.EXE", disk->Path(),
                                   {{"ZK_CTL3D_LOG", log}, {"PATH", pathDir.Path() + ";" + path}});
        HWND box = WaitForDialog(p.Id(), "Quillet Install", 0xFFFF, kWait);
        EXPECT_NE(box, nullptr);
        if (box) PressButton(box, IDOK);
        EXPECT_EQ(p.WaitForExit(kWait), 0);
    };
    run();
    EXPECT_EQ(ReadWholeFile(log), "") << "a planted library ran inside the installer";
    // Writing to the system directory needs administrator rights; without them the test stops
    // here.
    ASSERT_TRUE(CopyFileA(plant.c_str(), systemCopy.c_str(), FALSE));
    run();
    // The copy can be deleted because run() has waited for the installer to exit; a library still
    // loaded keeps its file locked.
    DeleteFileA(systemCopy.c_str());
    EXPECT_EQ(ReadWholeFile(log), "load register autosubclass unregister ");
}

// A Program Manager stand-in: a top-level window on a thread of its own that acknowledges the
// initiate for PROGMAN and then, per mode, never acknowledges an execute or ends the
// conversation while one is pending.
class StandInServer {
  public:
    // NeverAcknowledge has no branch of its own in Proc: the execute is counted and left
    // unanswered.
    enum Mode { NeverAcknowledge, TerminateOnExecute, Acknowledge };
    explicit StandInServer(Mode mode) : mode_(mode) {
        // The thread starts in the body, not the initializer list, because Run and Proc use
        // members declared after thread_, which must be constructed first. The wait lets a test
        // start the installer knowing the window exists.
        thread_ = std::thread([this] { Run(); });
        WaitUntil([&] { return window_.load() != nullptr; }, 5000);
    }
    ~StandInServer() {
        // Only the thread that owns a window can destroy it, so the close is posted. It leads
        // through WM_DESTROY to the quit message, which ends the loop in Run and lets join return.
        if (HWND w = window_.load()) PostMessageW(w, WM_CLOSE, 0, 0);
        thread_.join();
    }
    int Executes() const { return executes_; }
    // The commands received, in order (Acknowledge mode).
    std::vector<std::string> Commands() {
        // Proc appends on the server thread while a test may read, so the list is copied under the
        // lock.
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }
    bool LetGo() const { return letGo_; }

  private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        // Null for messages that arrive during CreateWindowExW; the cases that use it can only
        // follow once Run has stored the pointer.
        auto* self = reinterpret_cast<StandInServer*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        switch (msg) {
            case WM_DDE_INITIATE: {
                wchar_t app[64] = {};
                GlobalGetAtomNameW(LOWORD(lp), app, 64);
                // The initiate is broadcast to top-level windows for any application, so other
                // names get no answer.
                if (lstrcmpiW(app, L"PROGMAN") != 0) return 0;
                ATOM a = GlobalAddAtomW(L"PROGMAN"), t = GlobalAddAtomW(L"PROGMAN");
                // The answer to an initiate is sent, not posted, because the client collects
                // partners while its own broadcast is still running. The atoms are created for
                // this reply and are the receiver's to delete.
                SendMessageW(reinterpret_cast<HWND>(wp), WM_DDE_ACK, reinterpret_cast<WPARAM>(w),
                             MAKELPARAM(a, t));
                return 0;
            }
            case WM_DDE_EXECUTE:
                ++self->executes_;
                if (self->mode_ == TerminateOnExecute)
                    PostMessageW(reinterpret_cast<HWND>(wp), WM_DDE_TERMINATE,
                                 reinterpret_cast<WPARAM>(w), 0);
                if (self->mode_ == Acknowledge) {
                    auto memory = reinterpret_cast<HGLOBAL>(lp);
                    if (const char* text = static_cast<const char*>(GlobalLock(memory))) {
                        std::lock_guard<std::mutex> lock(self->mutex_);
                        self->commands_.push_back(text);
                        GlobalUnlock(memory);
                    }
                    // Acknowledged 300 ms later, so the installer's ticks meet a pending command.
                    if (self->pendingMemory_) self->overlapped_ = true;
                    self->pendingClient_ = reinterpret_cast<HWND>(wp);
                    self->pendingMemory_ = memory;
                    SetTimer(w, 1, 300, nullptr);
                }
                return 0;
            case WM_TIMER:
                // Window timers repeat until killed, and each execute is to be acknowledged once.
                KillTimer(w, 1);
                // The acknowledgement hands the command's memory handle back to the client, which
                // owns it and can release it then.
                if (self->pendingMemory_)
                    PostMessageW(self->pendingClient_, WM_DDE_ACK, reinterpret_cast<WPARAM>(w),
                                 PackDDElParam(WM_DDE_ACK, 0x8000,
                                               reinterpret_cast<UINT_PTR>(self->pendingMemory_)));
                self->pendingMemory_ = nullptr;
                return 0;
            case WM_DDE_TERMINATE:
                // After an execute a terminate is the normal end of a conversation; only one that
                // comes before any execute counts as being let go.
                if (self->executes_ == 0) self->letGo_ = true;
                return 0;
            case WM_CLOSE:
                DestroyWindow(w);
                return 0;
            case WM_DESTROY:
                PostQuitMessage(0);
                return 0;
        }
        return DefWindowProcW(w, msg, wp, lp);
    }
    void Run() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZkStandInProgman";
        // The class stays registered for the life of the process, so for a second server this call
        // fails and the existing class, with the same Proc, is used.
        RegisterClassW(&wc);
        // It has to be a top-level window to receive the broadcast initiate. The topmost style
        // puts it ahead of ordinary windows, and it is never shown because WS_VISIBLE is missing.
        HWND w = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Program Manager", WS_POPUP, 0,
                                 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        // The pointer must be stored before window_ is set, since that releases the constructor
        // and an execute may follow, for which Proc needs it.
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_ = w;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    Mode mode_;
    std::thread thread_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> executes_{0};
    std::atomic<bool> letGo_{false};
    std::mutex mutex_;
    std::vector<std::string> commands_;
    // The pending pair is touched only by Proc on the server thread and needs no lock, unlike the
    // members the tests read.
    HWND pendingClient_ = nullptr;
    HGLOBAL pendingMemory_ = nullptr;

  public:
    // Whether an execute came while the previous one was still unacknowledged.
    std::atomic<bool> overlapped_{false};
};

TEST_F(SmallDisk, ProgramManagerGetsOneExecutePerIconEachAfterTheLastAcknowledgement) {
    // The server must exist before the installer looks for a partner, so it is created ahead of
    // Start.
    StandInServer server(StandInServer::Acknowledge);
    Start(
        "[Group]\r\nZk Fault\r\n[Icons]\r\nA.EXE,Tool A,A.EXE\r\n"
        "()NOTEPAD.EXE (\\)README.TXT,Read Me,()NOTEPAD.EXE\r\n(/)SETUP.EXE,Setup\r\n"
        "[Commands]\r\nSAYDONE\r\n");
    Install();
    Answer(kTitle, "Installation has been successfully completed.");
    ExpectEnd();
    ASSERT_FALSE(server.LetGo()) << "the stand-in was not the first partner";
    EXPECT_FALSE(server.overlapped_) << "an execute was sent before the last was acknowledged";
    // `t` begins with the opening quote and the expected strings add the closing one. Thus
    // ()NOTEPAD.EXE stays bare, (\)README.TXT becomes the quoted target path, (/)SETUP.EXE the
    // quoted disk path, and A.EXE without a prefix also lands in the target.
    const std::string t = "\"" + target->Path(), s = disk->Path();
    EXPECT_EQ(server.Commands(),
              (std::vector<std::string>{
                  "[CreateGroup(Zk Fault)][AddItem(" + t + "A.EXE\",Tool A," + t + "A.EXE\")]",
                  "[CreateGroup(Zk Fault)][AddItem(NOTEPAD.EXE " + t +
                      "README.TXT\",Read Me,NOTEPAD.EXE)]",
                  "[CreateGroup(Zk Fault)][AddItem(\"" + s + "SETUP.EXE\",,)]"}));
    // The second partner, the shell's own Program Manager, was let go and got nothing.
    char programs[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    EXPECT_EQ(GetFileAttributesA((std::string(programs) + "\\Zk Fault").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

TEST_F(SmallDisk, ProgramManagerEndingTheConversationWhileAnExecuteWaits) {
    StandInServer server(StandInServer::TerminateOnExecute);
    Start(
        "[Group]\r\nZk Fault\r\n[Icons]\r\nA.EXE,A,A.EXE\r\nB.EXE,B,B.EXE\r\n"
        "[Commands]\r\nSAYDONE\r\n");
    Install();
    Answer(kTitle, "DDE link to Program Manager interrupted.");
    ExpectEnd();
    ASSERT_FALSE(server.LetGo()) << "the stand-in was not the first partner";
    // Two icons are listed, but once the conversation has ended the second command must not be
    // sent.
    EXPECT_EQ(server.Executes(), 1);
}

TEST_F(SmallDisk, ProgramManagerThatNeverAcknowledges) {
    StandInServer server(StandInServer::NeverAcknowledge);
    Start("[Group]\r\nZk Fault\r\n[Icons]\r\nA.EXE,A,A.EXE\r\n[Commands]\r\nSAYDONE\r\n");
    // The box is awaited by hand below because Answer gives up after kWait, 15 s, which is before
    // the installer does.
    Install();
    // The installer waits 30 s for the acknowledgement, then gives up.
    HWND box = WaitForDialog(process->Id(), kTitle, 0xFFFF, 45000);
    ASSERT_NE(box, nullptr) << "the installer waits forever";
    EXPECT_EQ(MessageText(box), "DDE link to Program Manager interrupted.");
    PressButton(box, IDOK);
    ExpectEnd();
    ASSERT_FALSE(server.LetGo()) << "the stand-in was not the first partner";
    EXPECT_EQ(server.Executes(), 1);
}

}  // namespace
}  // namespace zk::blackbox
