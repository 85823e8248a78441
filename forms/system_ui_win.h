// The one interface for modal interaction and the outside world: message boxes, file dialogs,
// pop-up menus, the beep, starting a program. Tests replace it with a fake that answers at once
// (SetSystemUi), so that they never block.
#pragma once

#include <windows.h>

#include <string>

namespace zk {

// A file-open or file-save dialog's settings and result, as a component of the form.
// `filter` is written "Description|pattern|Description|pattern" ("Document (*.doc)|*.DOC|Any
// File (*.*)|*.*"); `options` are OFN_* flags; `fileName` is the file chosen.
struct FileDialogDef {
    std::string name = {};
    std::string title = {};
    std::string defaultExt = {};
    std::string filter = {};
    std::string initialDir = {};
    DWORD options = 0;
    bool save = false;
};

class SystemUi {
  public:
    virtual ~SystemUi() = default;
    // Shows a message box; returns IDOK, IDYES, ... as MessageBox does.
    virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                               UINT type) = 0;
    // Runs a file-open (save = false) or file-save dialog with `dlg`'s settings, starting with
    // `fileName`. The system's dialog is given `dlg.initialDir` only when that names an existing
    // folder (IsExistingFolder); otherwise it starts where it would without one. Returns true when
    // the user chose a file, which is then in `fileName`; false on cancel, with `fileName` left
    // empty.
    virtual bool RunFileDialog(HWND owner, const FileDialogDef& dlg, std::string& fileName) = 0;
    // Tracks `menu` as a pop-up at screen point (x, y), left-aligned, owned by `owner`.
    // Returns the command identifier of the chosen item, 0 when none was chosen.
    virtual UINT TrackPopup(HMENU menu, int x, int y, HWND owner) = 0;
    // Sounds the system sound of `type` (MB_OK for the default beep).
    virtual void Beep(UINT type) = 0;
    // Starts the program of `commandLine` with show command `show` (as WinExec); the result is
    // not reported.
    virtual void StartProgram(const std::string& commandLine, int show) = 0;
};

// True when `path` names an existing folder (not a file, not a device such as CON or COM1).
bool IsExistingFolder(const std::string& path);

// Returns the SystemUi in use: the one given to SetSystemUi, else the real system's.
SystemUi& CurrentUi();
// Makes `ui` the one in use (nullptr: back to the system's). The caller keeps ownership.
void SetSystemUi(SystemUi* ui);

// Message dialogs of the framework: a message box with the caption of its type ("Warning",
// "Error", "Information", "Confirmation") and the matching icon. Returns IDOK, IDYES, ...
enum class MsgDlgType { Warning, Error, Information, Confirmation };
int MessageDlg(const std::string& text, MsgDlgType type, UINT buttons = MB_OK);

}  // namespace zk
