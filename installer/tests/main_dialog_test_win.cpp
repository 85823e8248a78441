// The main dialog in-process: its caption and target text from the control data, the class
// icon "ICON" while it exists and the previous one back afterwards, the target edit's text made
// into TargetDir (trailing "\" removed, the directory created), the profile entries written
// before the Program Manager conversation, the message when no partner answers the initiate
// (the broadcast goes through the test's shell), and Cancel ending the loop without a message.
#include <gtest/gtest.h>

#include <functional>

#include "installer/tests/fake_shell_win.h"

namespace zk::install {
namespace {

// Runs `step` on the dialog once it is up (from a timer of this thread, as the dialog's own
// message loop runs), then presses `button`.
std::function<void(HWND)> g_step;
int g_button = IDCANCEL;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindWindowA("#32770", "Main Dialog Test");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, id);
    if (g_step) g_step(dialog);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(g_button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_button)));
}

void RunWith(Installer& in, std::function<void(HWND)> step, int button) {
    g_step = std::move(step);
    g_button = button;
    SetTimer(nullptr, 0, 50, OnTimer);
    RunMainDialog(in);
}

TEST(MainDialog, CaptionTargetAndClassIconWhileItExists) {
    WNDCLASSA before = {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "#32770", &before));
    FakeShell shell;
    Installer in{ControlData{}, shell};
    in.data.Title = "Main Dialog Test";
    in.data.TargetDir = "C:\\TOOL";
    std::string target, caption;
    HICON icon = nullptr;
    RunWith(
        in,
        [&](HWND d) {
            char buf[300];
            GetDlgItemTextA(d, 101, buf, sizeof buf);
            target = buf;
            GetWindowTextA(d, buf, sizeof buf);
            caption = buf;
            icon = reinterpret_cast<HICON>(GetClassLongPtrA(d, GCLP_HICON));
        },
        IDCANCEL);
    EXPECT_EQ(target, "C:\\TOOL");
    EXPECT_EQ(caption, "Main Dialog Test");
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(icon, LoadIconA(GetModuleHandleA(nullptr), "ICON"));
    WNDCLASSA after = {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "#32770", &after));
    EXPECT_EQ(after.hIcon, before.hIcon) << "the previous class icon is back";
    EXPECT_TRUE(shell.boxes.empty()) << "Cancel ends without a message";
    EXPECT_EQ(shell.quits, 0);
}

TEST(MainDialog, InstallWithoutFilesMakesTheTargetAndEndsWithoutProgramManager) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "zk main (" + std::to_string(GetCurrentProcessId()) + ")";
    RemoveDirectoryA((dir + "\\SUB").c_str());
    RemoveDirectoryA(dir.c_str());
    FakeShell shell;
    shell.quitEndsLoop = true;
    Installer in{ControlData{}, shell};
    in.data.Title = "Main Dialog Test";
    in.data.ProfileEntries = {{"ZkMainDialogTest", "Written", "1"}};
    WriteProfileStringA("ZkMainDialogTest", nullptr, nullptr);
    // No files and no Program Manager: after the profile entries the installer ends with the
    // DDE message, which the fake shell records instead of ending the process.
    RunWith(
        in, [&](HWND d) { SetDlgItemTextA(d, 101, (dir + "\\SUB\\\\\\").c_str()); }, IDOK);
    // The steps leave the dialog hidden: destroy it, and drop the quit message it posts.
    if (HWND d = FindWindowA("#32770", "Main Dialog Test")) DestroyWindow(d);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(in.data.TargetDir, dir + "\\SUB\\");
    EXPECT_NE(GetFileAttributesA((dir + "\\SUB").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(shell.initiates, 1);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].text, "DDE link to Program Manager\rcan not be established.");
    EXPECT_EQ(shell.boxes[0].caption, "Main Dialog Test");
    EXPECT_EQ(shell.boxes[0].type, UINT(MB_ICONSTOP | MB_OK));
    EXPECT_EQ(shell.quits, 1);
    char value[8] = {};
    GetProfileStringA("ZkMainDialogTest", "Written", "", value, sizeof value);
    EXPECT_STREQ(value, "1") << "the profile entries come before the conversation";
    WriteProfileStringA("ZkMainDialogTest", nullptr, nullptr);
    // The installation recorded itself before the conversation: its log, its uninstaller and
    // its registration.
    const std::string sub = dir + "\\SUB\\";
    const std::string key =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Main Dialog Test";
    char location[MAX_PATH] = {};
    DWORD size = sizeof location;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "InstallLocation", RRF_RT_REG_SZ,
                           nullptr, location, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(location), sub);
    EXPECT_TRUE(DeleteFileA((sub + "UNINSTAL.EXE").c_str()));
    EXPECT_TRUE(DeleteFileA((sub + "UNINSTAL.LOG").c_str()));
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    RemoveDirectoryA((dir + "\\SUB").c_str());
    RemoveDirectoryA(dir.c_str());
}

}  // namespace
}  // namespace zk::install
