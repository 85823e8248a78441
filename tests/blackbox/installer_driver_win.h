// Helpers for the installer's black-box tests, beside the program driver (driver_win.h): a
// copy of a distribution disk in a fresh folder, the installer's dialogs and message boxes
// found and answered from outside, and file-tree comparisons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/tests/remove_tree_win.h"
#include "tests/blackbox/driver_win.h"

namespace zk::blackbox {

// install.exe of this build, zelkit's disk (DISK1) and its files uncompressed (ORIGINAL), as
// Windows paths ending in "\" for the folders.
std::string InstallExe();
std::string ZelkitDisk();
std::string ZelkitOriginals();

// A fresh folder in the temporary directory whose name holds `decoration` (blanks and
// parentheses test the quoting). Removed with everything in it when destroyed.
class TempFolder {
  public:
    explicit TempFolder(const std::string& decoration = "");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }  // ends in "\"
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // Copies every file of `folder` (not its subfolders) into this one.
    void CopyFilesFrom(const std::string& folder) const;

  private:
    std::string path_;
};

// Removes `dir` (ending in "\") and everything in it.
using zk::RemoveTree;
// The files below `dir`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& dir);
std::string ReadWholeFile(const std::string& path);

// The visible dialog-class window (#32770: dialogs and message boxes) of `pid` titled
// `title`; with `withControl` only one that has a child of that id (0xFFFF: a message box's
// text; 101: the main dialog's target edit). nullptr when none appears within `ms`.
HWND WaitForDialog(DWORD pid, const std::string& title, int withControl, DWORD ms);
// A message box's text.
std::string MessageText(HWND box);
// Presses the button `id` of a dialog or message box (IDOK, IDCANCEL, IDYES, IDNO, ...).
void PressButton(HWND dialog, int id);
// Sets the text of a dialog's control through the wide message.
void SetControlText(HWND dialog, int id, const std::string& text);

// A visible top-level window of class `className` whose process runs `exe` (full path,
// case ignored); nullptr when none. `pid` receives its process id.
HWND FindWindowOfProgram(const std::string& className, const std::string& exe, DWORD* pid);
void EndProcess(DWORD pid);

// Like WaitForDialog, for a dialog of any process (the uninstaller runs on as a copy of itself).
HWND WaitForAnyDialog(const std::string& title, int withControl, DWORD ms);

// The shell's folder `csidl` (CSIDL_PROGRAMS, ...) ending in "\".
std::string ProgramsFolder(int csidl);
// The .lnk files below `dir`.
int CountShortcuts(const std::string& dir);
// The program or document a shortcut starts ("" when it cannot be read). Needs COM.
std::string ShortcutTarget(const std::string& lnk);
// The visible top-level windows titled `title`.
std::vector<HWND> WindowsTitled(const std::string& title);
// Closes the folder windows the shell opens for a group (one per CreateGroup; they belong to
// explorers the shell starts, not to the installer), until none has shown for 1.5 s.
void CloseGroupWindow(const std::string& title);

// The text of a control file with `line` (a whole line, CR LF included) taken out; throws
// when it holds no such line.
std::string WithoutLine(const std::string& text, const std::string& line);
// Snapshot of a folder: every folder and file below it (a file with its size and a hash of its
// bytes), for comparing before and after.
std::string TreeSnapshot(const std::string& dir);

}  // namespace zk::blackbox
