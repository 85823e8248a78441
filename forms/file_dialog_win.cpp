#include "forms/file_dialog_win.h"

#include "forms/form_base_win.h"

namespace zk {

bool FileDialog::Execute() {
    std::string name = fileName;
    // The dialog appears over its form: a form not shown yet (a window that asks for a file as
    // it is made) is first put where it will appear.
    if (!owner_.Visible()) owner_.PlaceForShow();
    bool ok = CurrentUi().RunFileDialog(owner_.Handle(), def_, name);
    fileName = ok ? name : "";
    return ok;
}

}  // namespace zk
