#include "forms/file_dialog_win.h"

#include "forms/form_base_win.h"

namespace zk {

bool IsExistingFolder(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileDialog::Execute() {
    std::string name = fileName;
    // The initial directory comes from settings the user may have written by hand; the common
    // dialog is given it only when it names a folder (Wine's dies on a device name such as
    // CON), otherwise it starts where it would without one.
    FileDialogDef def = def_;
    if (!IsExistingFolder(def.initialDir)) def.initialDir.clear();
    // The dialog appears over its form: a form not shown yet (a window that asks for a file as
    // it is made) is first put where it will appear.
    if (!owner_.Visible()) owner_.PlaceForShow();
    bool ok = CurrentUi().RunFileDialog(owner_.Handle(), def, name);
    fileName = ok ? name : "";
    return ok;
}

}  // namespace zk
