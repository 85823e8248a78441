// The install program's Win32 part: its outside effects behind one seam, the control file
// read from the program's own directory, the requirement check, the copy dialog, the main
// dialog with the Program Manager conversation, the finishing steps and the common exit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "installer/control_file.h"
#include "installer/install_rules.h"
#include "installer/install_transaction.h"

namespace zk::install {

// Every modal or final effect of the installer, so tests answer them and never block, start
// a program or restart the machine. The program uses RealShell.
class Shell {
  public:
    virtual ~Shell() = default;
    // MessageBoxA; returns the button pressed (IDOK, IDYES, ...).
    virtual int Message(HWND owner, const std::string& text, const std::string& caption,
                        UINT type) = 0;
    // MessageBeep with MB_ICONHAND (stop), MB_OK (default), ...
    virtual void Beep(UINT type) = 0;
    // Asks the system to restart; false when it refuses.
    virtual bool Restart() = 0;
    // Starts `commandLine` shown normally (WinExec); the result is not examined.
    virtual void Launch(const std::string& commandLine) = 0;
    // The system's folder picker titled "Select directory"; false when cancelled.
    virtual bool ChooseFolder(HWND owner, std::string& folder) = 0;
    // Sends WM_DDE_INITIATE for `application` and `topic` from `sender` to every top-level
    // window (synchronously: the acknowledgements arrive before it returns).
    virtual void BroadcastInitiate(HWND sender, ATOM application, ATOM topic) = 0;
    // QuitInstaller: unregisters the 3D library and ends the process with exit code 0. Only a
    // test's shell returns; every caller returns at once after it.
    virtual void Quit() = 0;
};

// The 3D dialog look: the controls library, when the system directory holds one. The library
// is loaded from there only (never through PATH or beside the program).
class Ctl3d {
  public:
    // Loads CTL3D.DLL, else CTL3DV2.DLL, and calls its CTL3DREGISTER and CTL3DAUTOSUBCLASS;
    // nothing when neither loads.
    void Register(HINSTANCE instance);
    // Calls CTL3DUNREGISTER and frees the library, when one was loaded.
    void Unregister();
    bool Loaded() const { return library_ != nullptr; }

  private:
    HINSTANCE instance_ = nullptr;
    HMODULE library_ = nullptr;
};

class RealShell : public Shell {
  public:
    explicit RealShell(Ctl3d& ctl3d) : ctl3d_(ctl3d) {}
    int Message(HWND owner, const std::string& text, const std::string& caption,
                UINT type) override;
    void Beep(UINT type) override;
    bool Restart() override;
    void Launch(const std::string& commandLine) override;
    bool ChooseFolder(HWND owner, std::string& folder) override;
    void BroadcastInitiate(HWND sender, ATOM application, ATOM topic) override;
    [[noreturn]] void Quit() override;

  private:
    Ctl3d& ctl3d_;
};

// The system's file operations for an installation (install_fs_win.cpp).
class SystemFs : public InstallFs {
  public:
    bool Exists(const std::string& path) override;
    bool MakeDir(const std::string& path) override;
    bool RemoveDir(const std::string& path) override;
    bool Move(const std::string& from, const std::string& to) override;
    bool RemoveFile(const std::string& path) override;
};

struct Installer {
    ControlData data;
    Shell& shell;
    // Every file and folder of the installation goes through it: nothing is in place before
    // all are (see InstallTransaction).
    SystemFs fs{};
    InstallTransaction files{fs};
    // Destinations that existed and were appended to: the user's files, never logged as ours.
    std::vector<std::string> appendedTo{};
};

// Reads `name` from the directory of the running program into `data` (SourceDir included).
// Returns false when the file cannot be opened.
bool ReadControlFile(const std::string& name, ControlData& data);

// Creates the directories of DirsToMake(path, parentsOnly); failures are ignored.
void MakeDirs(const std::string& path, bool parentsOnly);

// After the copy dialog ended with OK: stages the uninstaller, moves every file into place and
// writes the installation's log. Returns false when a move failed; the target is then as it was,
// the failure has been shown and Shell::Quit called.
bool CommitFiles(Installer& in, HWND owner);
// After the WIN.INI entries: the log of what the installation did (merged with the log of an
// earlier installation in the same target) and its registration in the per-user list of
// installed programs. Failures are not reported (the installation itself is complete).
void RecordInstallation(Installer& in);
// The uninstaller: started as UNINSTAL.EXE /uninstall from a target (it then runs again from a
// copy of itself in the temporary folder, so that it can remove its own file), asks once, and
// removes what the log names that is unchanged. Returns the process exit code.
int RunUninstall(Shell& shell, const std::string& commandLine);
// Whether the program's command line asks for the uninstaller.
bool IsUninstallCommand(const std::string& commandLine);

// The machine's memory, the free space of the drive that `targetDir` begins with, and the
// screen's colour depth, clamped to the signed 32-bit range.
Measurements MeasureMachine(const std::string& targetDir);

// Shows the requirement question when a requirement is not met; true to go on.
bool CheckRequirements(Installer& in, const Measurements& measured);

// What became of one file entry.
enum class ExpandResult {
    Expanded,  // written
    Retry,     // the source is missing and the user asked to try again
    Cancel,    // the source is missing and the user cancelled the disk prompt
    Quit,      // a failure was reported and Shell::Quit called
};

// Expands sourceDir + entry.source (compressed by the LZ library's format, or plain) to the name
// staged for its destination in `in.files`, appending (to a copy of the destination) through a
// temporary file when the entry says so; an entry with the keep flag whose destination exists
// is passed over. A compressed file that expands to another size than its header declares is
// invalid. Failures put the target back (in.files.Rollback) and are reported in message boxes
// owned by `owner`.
ExpandResult ExpandFile(Installer& in, HWND owner, int diskNumber, const std::string& sourceDir,
                        const std::string& targetDir, const FileEntry& entry);

// Appends the whole of `source` to `target`, creating `target` only when it does not exist.
// Returns true on success.
bool AppendFile(const std::string& target, const std::string& source);

// Runs the copy dialog modally over `parent`; IDOK when every file is expanded (staged beside its
// destination), IDCANCEL when the user cancelled (the dialog or a disk prompt), after which the
// target is back as it was. A failure ends the installer inside, after the target is back (with
// a test's shell, whose Quit returns, the dialog then ends with IDABORT).
INT_PTR RunCopyDialog(Installer& in, HWND parent);

// Writes every complete [WinProfile] entry into WIN.INI.
void WriteProfileEntries(const ControlData& data);

// Runs the [Commands] lines in order (RESTART, LAUNCH, SAYDONE).
void RunCommands(Installer& in);

// Creates the main dialog (modeless, from MAIN_DIALOG) and runs the message loop until it is
// closed. Everything after the Install button happens inside.
void RunMainDialog(Installer& in);

// How long an execute may wait for Program Manager's acknowledgement.
inline constexpr DWORD kDdeAckTimeoutMs = 30000;

}  // namespace zk::install
