// File-open and file-save dialogs as components of a form (FileDialogDef), run through SystemUi.
#pragma once

#include <string>

#include "forms/component_win.h"
#include "forms/system_ui_win.h"

namespace zk {

class Form;

class FileDialog : public Component {
  public:
    explicit FileDialog(Form& owner, FileDialogDef def)
        : Component(def.name), owner_(owner), def_(std::move(def)) {}
    FileDialogDef& Settings() { return def_; }
    std::string fileName;
    // Runs the dialog through CurrentUi(); returns true when a file was chosen (in fileName).
    // A form not shown yet is first put where it will appear (PlaceForShow), so the dialog
    // opens over it.
    bool Execute();

  private:
    Form& owner_;
    FileDialogDef def_;
};

}  // namespace zk
