// The setup dialog's imports of version-5 data (the "Zelkit 5.0 Calendar" and "Zelkit 5.0
// Phonebook" buttons of its Import/Export page).
#include "setup/setup_import_win.h"

#include <stdexcept>

#include "base/path.h"
#include "forms/cursor_win.h"
#include "settings/global_settings.h"
#include "setup/setup_dlg_win.h"

namespace zk {

namespace {

SetupImports g_imports;

// The two file dialogs of one import.
struct ImportDialogs {
    const char* sourceExt;
    const char* sourceFilter;
    const char* sourceTitle;
    const char* targetFilter;
    const char* targetTitle;
};

const ImportDialogs kCalendar5 = {"C01", "5.0 Calendar(*.c01)|*.c01|All Files (*.*)|*.*",
                                  "Import 5.0 Calendar From", "6.0 Calendar(*.dbf)|*.dbf",
                                  "Save Imported Calendar To"};
const ImportDialogs kPhonebook5 = {"PHO", "5.0 Phone (*.pho)|*.pho|All Files (*.*)|*.*",
                                   "Import 5.0 Phonebook From", "6.0 Phone (*.dbf)|*.dbf",
                                   "Save Imported Phonebook To"};

// Asks for the old file in the open dialog and for the new table in the save dialog, which
// proposes the old file's name with the extension ".DBF", both starting in `dir`. Returns false
// when the user cancels either.
bool AskImportFiles(TSetupDlg& setup, const ImportDialogs& texts, const std::string& dir,
                    std::string& source, std::string& target) {
    FileDialog& open = setup.FindDialog("OpenDialog1");
    FileDialogDef& o = open.Settings();
    o.defaultExt = texts.sourceExt;
    o.filter = texts.sourceFilter;
    o.initialDir = dir;
    o.title = texts.sourceTitle;
    open.fileName.clear();
    if (!open.Execute()) return false;
    FileDialog& save = setup.FindDialog("SaveDialog1");
    FileDialogDef& s = save.Settings();
    s.defaultExt = "DBF";
    s.filter = texts.targetFilter;
    s.initialDir = dir;
    s.title = texts.targetTitle;
    save.fileName = ReplaceExtension(FileNameOf(open.fileName), ".DBF");
    if (!save.Execute()) return false;
    source = open.fileName;
    target = save.fileName;
    return true;
}

// Runs one import under the hourglass. An error leaves through the handler to the default
// error box, after the import closed its files and the hourglass went; only a finished import
// says so.
void RunImport(const std::function<void(const std::string&, const std::string&)>& import,
               const std::string& source, const std::string& target) {
    if (!import) throw std::logic_error("setup: no version-5 import connected");
    {
        ScopedHourglass hourglass;
        import(source, target);
    }
    MessageDlg("Import Completed", MsgDlgType::Information, MB_OK);
}

}  // namespace

void ConnectSetupImports(SetupImports imports) { g_imports = std::move(imports); }

void TSetupDlg::Imp5CalClick(Component&) {
    std::string source, target;
    if (!AskImportFiles(*this, kCalendar5, Globals().CalendarDir, source, target)) return;
    RunImport(g_imports.calendar5, source, target);
}

void TSetupDlg::Imp5PhoneClick(Component&) {
    std::string source, target;
    if (!AskImportFiles(*this, kPhonebook5, Globals().PhoneDir, source, target)) return;
    RunImport(g_imports.phonebook5, source, target);
}

}  // namespace zk
