// Zelkit's distribution disk installed end to end: INSTALL.EXE started from a copy of the disk
// installs into a fresh target whose path holds blanks and parentheses; the files equal their
// originals byte for byte, the WIN.INI entry is set, the Program Manager group holds one
// shortcut per icon, zelkit is launched and the completion is announced.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include "tests/blackbox/installer_driver_win.h"

namespace zk::blackbox {
namespace {

constexpr DWORD kWait = 20000;

TEST(ZelkitDisk, InstallsIntoATargetWithBlanksAndParentheses) {
    TempFolder disk(" disk 1");
    disk.CopyFilesFrom(ZelkitDisk());
    TempFolder root(" root");
    const std::string target = root.Path() + "Program Files (x86)\\Zelkit";
    const std::string group = ProgramsFolder(CSIDL_PROGRAMS) + "Zelkit\\";
    const std::string commonGroup = ProgramsFolder(CSIDL_COMMON_PROGRAMS) + "Zelkit\\";
    RemoveTree(group);
    RemoveTree(commonGroup);
    WriteProfileStringA("Zelkit", nullptr, nullptr);

    Process installer = Process::Start(disk.Path() + "INSTALL.EXE", disk.Path());
    HWND main = WaitForDialog(installer.Id(), "Zelkit Installation", 101, kWait);
    ASSERT_NE(main, nullptr) << "the main dialog with the control file's title";
    EXPECT_EQ(TextOf(GetDlgItem(main, 101)), "C:\\ZELKIT");
    SetControlText(main, 101, target + "\\");
    PressButton(main, IDOK);

    HWND done = WaitForDialog(installer.Id(), "Zelkit Installation", 0xFFFF, 60000);
    ASSERT_NE(done, nullptr) << "the completion message";
    EXPECT_EQ(MessageText(done), "Installation has been successfully completed.");

    // LAUNCH ran before SAYDONE: the installed zelkit shows its bar.
    DWORD zelkit = 0;
    HWND bar = nullptr;
    WaitUntil(
        [&] {
            return (bar = FindWindowOfProgram("TMainForm", target + "\\ZELKIT.EXE", &zelkit)) !=
                   nullptr;
        },
        kWait);
    EXPECT_NE(bar, nullptr) << "zelkit started from the target";
    PressButton(done, IDOK);
    long exitCode = installer.WaitForExit(kWait);
    std::string left;
    for (HWND w : TopWindows(installer.Id()))
        if (IsWindowVisible(w))
            left += " [" + ClassOf(w) + ": " + TextOf(w) + ": " + MessageText(w) + "]";
    EXPECT_EQ(exitCode, 0) << "windows left:" << left;
    if (zelkit) EndProcess(zelkit);

    const std::string originals = ZelkitOriginals();
    std::vector<std::string> files = FilesBelow(originals);
    ASSERT_GE(files.size(), 9u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::string installed = ReadWholeFile(target + "\\" + f);
        std::string original = ReadWholeFile(originals + f);
        EXPECT_EQ(installed.size(), original.size());
        EXPECT_TRUE(installed == original) << "byte for byte";
    }

    char value[64] = {};
    GetProfileStringA("Zelkit", "Version", "", value, sizeof value);
    EXPECT_STREQ(value, "6.0");
    WriteProfileStringA("Zelkit", nullptr, nullptr);

    int shortcuts = 0;
    WaitUntil(
        [&] { return (shortcuts = CountShortcuts(group) + CountShortcuts(commonGroup)) >= 2; },
        5000);
    std::string found;
    for (const std::string& f : FilesBelow(group)) found += " " + f;
    EXPECT_EQ(shortcuts, 2) << "one per icon in " << group << ":" << found;
    // The quoted paths of the commands arrive whole.
    CoInitialize(nullptr);
    EXPECT_EQ(ShortcutTarget(group + "Zelkit.lnk"), target + "\\ZELKIT.EXE");
    EXPECT_EQ(ShortcutTarget(group + "Welcome to Zelkit.lnk"), target + "\\NOTES\\WELCOME.INI");
    // The welcome item opens the note in the text editor.
    HINSTANCE opened = ShellExecuteA(nullptr, "open", (group + "Welcome to Zelkit.lnk").c_str(),
                                     nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_GT(reinterpret_cast<INT_PTR>(opened), 32);
    HWND editor = nullptr;
    WaitUntil(
        [&] {
            editor = nullptr;
            EnumWindows(
                [](HWND w, LPARAM p) -> BOOL {
                    if (IsWindowVisible(w) && ClassOf(w) == "Notepad" &&
                        TextOf(w).find("WELCOME") != std::string::npos) {
                        *reinterpret_cast<HWND*>(p) = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&editor));
            return editor != nullptr;
        },
        kWait);
    ASSERT_NE(editor, nullptr) << "no text editor shows the welcome note";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    CoUninitialize();
    CloseGroupWindow("Zelkit");
    RemoveTree(group);
    RemoveTree(commonGroup);
}

// The installer runs as the user who starts it: Windows guesses elevation from a name like
// "install" unless the manifest says asInvoker.
TEST(ZelkitDisk, TheInstallerEmbedsAnAsInvokerManifest) {
    for (const std::string& exe : {ZelkitDisk() + "INSTALL.EXE"}) {
        SCOPED_TRACE(exe);
        HMODULE image = LoadLibraryExA(exe.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(image, nullptr);
        HRSRC res = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        ASSERT_NE(res, nullptr) << "no manifest";
        const char* text = static_cast<const char*>(LockResource(LoadResource(image, res)));
        std::string manifest(text, SizeofResource(image, res));
        EXPECT_NE(manifest.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
        FreeLibrary(image);
    }
}

}  // namespace
}  // namespace zk::blackbox
