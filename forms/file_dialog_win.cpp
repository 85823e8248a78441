/*
 * Runs the dialog on a copy of fileName; without a choice, fileName ends empty.
 */
#include "forms/file_dialog_win.h"

#include "forms/form_base_win.h"

namespace zk {

bool FileDialog::Execute() {
    std::string name = fileName;
    bool ok = CurrentUi().RunFileDialog(owner_.Handle(), def_, name);
    fileName = ok ? name : "";
    return ok;
}

}  // namespace zk
