// A small driver for black-box tests: starts a program from a prepared program folder, finds its
// windows and controls, reads their texts, posts keys, reads window rectangles and screen pixels.
// It runs as another process under the same Wine server (and X display) as the program, so it
// reaches the program's windows only as any outside program would.
//
// Typical use:
//     zk::blackbox::ProgramFolder folder(zk::blackbox::ZelkitExe(), ini);   // copy + ZELKIT.INI
//     zk::blackbox::Process p = zk::blackbox::Process::Start(folder.ExePath(), folder.Path(),
//                                                            {{"ZK_TEST_NOW", "1995-03-07
//                                                            19:05"}});
//     HWND bar = zk::blackbox::WaitForTopWindow(p.Id(), "TMainForm", 10000);
//     HWND btn = zk::blackbox::FindChildByName(bar, "CalcBtn");
//
// Texts cross the process boundary with the wide messages (WM_GETTEXT, LB_GETTEXT) and are
// returned as ANSI, so they compare with the program's own texts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zk::blackbox {

// Returns the path of zelkit.exe of this build (set by the build), as a Windows path.
std::string ZelkitExe();

// Returns `unixOrWindowsPath` as a Windows path: a path starting with "/" is put on drive Z:
// with backslashes, anything else is returned unchanged.
std::string WindowsPath(const std::string& unixOrWindowsPath);

// A fresh program folder in the temporary directory, laid out as an installed copy: the program
// as ZELKIT.EXE, ZELKIT.INI with `iniText` (none when `iniText` is empty), and the folders
// PHONE\, CALENDAR\ and NOTES\. Removed with everything in it when destroyed.
class ProgramFolder {
  public:
    ProgramFolder(const std::string& exe, const std::string& iniText);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    // The folder, ending in "\".
    const std::string& Path() const { return path_; }
    std::string ExePath() const { return path_ + "ZELKIT.EXE"; }
    // Writes `text` to the file `relative` in the folder (binary, as given).
    void WriteFile(const std::string& relative, const std::string& text) const;
    // Returns the contents of `relative`, "" when it does not exist.
    std::string ReadFile(const std::string& relative) const;

  private:
    std::string path_;
};

// A started program. Destroying the object ends the program if it still runs.
class Process {
  public:
    // Starts `exe` with working directory `dir` and the extra environment variables `env`.
    // Throws std::runtime_error naming the program when it cannot be started.
    static Process Start(const std::string& exe, const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& env = {});
    Process(Process&& o) noexcept;
    Process& operator=(Process&&) = delete;
    ~Process();
    DWORD Id() const { return pi_.dwProcessId; }
    bool Running() const;
    // Waits up to `ms` for the program to end; returns its exit code, or -1 on timeout.
    long WaitForExit(DWORD ms) const;
    void Kill();
    // QueryPerformanceCounter just before CreateProcess.
    LONGLONG StartCounter() const { return startCounter_; }

  private:
    Process() = default;
    PROCESS_INFORMATION pi_ = {};
    LONGLONG startCounter_ = 0;
};

// Calls `cond` every few milliseconds until it is true or `ms` have passed; returns its last
// value.
bool WaitUntil(const std::function<bool()>& cond, DWORD ms);

// The top-level windows of process `pid` (visible or not).
std::vector<HWND> TopWindows(DWORD pid);
// Returns the first top-level window of `pid` with window class `className`, or nullptr.
HWND FindTopWindow(DWORD pid, const std::string& className);
// Waits up to `ms` for FindTopWindow; nullptr when it does not appear.
HWND WaitForTopWindow(DWORD pid, const std::string& className, DWORD ms);

// Returns the child window (at any depth) whose forms-layer name is `name` (the program's
// control name, e.g. "CalcBtn"), or nullptr.
HWND FindChildByName(HWND parent, const std::string& name);
// Returns the forms-layer name of `hwnd` ("" when it has none).
std::string NameOf(HWND hwnd);
std::string ClassOf(HWND hwnd);

// WM_GETTEXT through the wide message.
std::string TextOf(HWND hwnd);
// LB_GETTEXT of every item through the wide message.
std::vector<std::string> ListBoxItems(HWND listBox);

void PostChar(HWND hwnd, char c);
void PostKey(HWND hwnd, UINT vk);
// Posts a mouse button message at client point (x, y).
void PostMouse(HWND hwnd, UINT msg, int x, int y);

// Posts BM_CLICK to a button: it is pressed and released as by a mouse click.
void ClickButton(HWND button);

// Dialogs the program runs (message boxes and the common file dialogs, class "#32770").
// Waits up to `ms` for a visible top-level window of `pid` of class `className` titled `title`;
// nullptr when none comes.
HWND WaitForTitledWindow(DWORD pid, const std::string& className, const std::string& title,
                         DWORD ms);
// Returns the first child window (at any depth) of class `className`, or nullptr.
HWND FirstChildOfClass(HWND parent, const std::string& className);
// A common file dialog's file-name field (its first Edit descendant) and its text.
HWND FileNameField(HWND fileDialog);
// Puts `fileName` into a common file dialog's file-name field (when not empty) and confirms
// the dialog as its OK button does.
void ConfirmFileDialog(HWND fileDialog, const std::string& fileName = "");
// Presses the button `id` (IDOK, IDCANCEL, IDYES, ...) of a dialog or message box.
void PressDialogButton(HWND dialog, int id);
// Returns the window that has the keyboard focus in the thread of `hwnd` (GetGUIThreadInfo),
// nullptr when none has.
HWND FocusOf(HWND hwnd);
// Returns the first visible top-level window of `pid` of class `className` other than those
// in `except`, waiting up to `ms`; nullptr when none appears.
HWND WaitForOtherTopWindow(DWORD pid, const std::string& className, const std::vector<HWND>& except,
                           DWORD ms);

RECT WindowRectOf(HWND hwnd);
RECT ClientRectOnScreen(HWND hwnd);
// Returns the colour of screen pixel (x, y).
COLORREF ScreenPixel(int x, int y);

// Waits up to `ms` for a visible message box (or other dialog of class #32770) of `pid`;
// nullptr when none comes.
HWND WaitForMessageBox(DWORD pid, DWORD ms);

// Returns the Unix path of a Windows path (Wine maps every drive to a Unix directory), ""
// when there is none.
std::string UnixPath(const std::string& windowsPath);
// Runs `command` with the Unix shell (/bin/sh -c) beside the programs under test, waits up to
// `ms` for it, and returns what it wrote to its standard output and standard error; `exitCode`
// gets its exit status (-1 when it could not be run or did not end). For the Unix tools that
// check the files a program left (zdb, Perl's XBase).
std::string RunUnixShell(const std::string& command, int* exitCode = nullptr, DWORD ms = 30000);

// --- real input and the system's dialogs ------------------------------------------------------

// Real mouse input (SendInput): the pointer moved to screen point `at`; a left click there, the
// button held for a moment as a hand holds it.
void MouseMoveTo(POINT at);
void MouseClick(POINT at);
// A left-button drag from screen point `from` to `to`: pressed, moved a few pixels, moved to
// `to` in a few steps and released there.
void MouseDrag(POINT from, POINT to);

// Real keyboard input (SendInput), to whichever window has the focus: `vk` pressed and
// released, with `modifier` (VK_SHIFT, VK_MENU, VK_CONTROL; 0: none) held around it.
void KeyInput(WORD vk, WORD modifier = 0);

// The text of a message box (its static text control).
std::string MessageBoxText(HWND box);

// Runs `commandLine` and waits up to `ms` for it to end; returns its exit code, or -1 when it
// could not be started or did not end in time. Its output goes to `output` when given.
long RunAndWait(const std::string& commandLine, DWORD ms, std::string* output = nullptr);

}  // namespace zk::blackbox
