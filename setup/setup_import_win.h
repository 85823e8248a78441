// The version-5 imports of the setup dialog's Import/Export page: the buttons "Zelkit 5.0
// Calendar" (TSetupDlg::Imp5CalClick) and "Zelkit 5.0 Phonebook" (TSetupDlg::Imp5PhoneClick).
// The handlers ask for the old file and the new table's name and show the outcome; the imports
// themselves belong to the calendar and phone list modules, and the program start hands them
// in, so that the settings include nothing of those modules.
#pragma once

#include <functional>
#include <string>

namespace zk {

struct SetupImports {
    // Each creates the table `destination` (a full path), replacing a table of that name, and
    // fills it from the version-5 file `source` (for the calendar any file of its month set).
    // Throws the file errors (IoError, "Read beyond end of file" for a partial last record)
    // and the table engine's errors; the records posted before an error stay, and every file
    // is closed before it leaves.
    std::function<void(const std::string& source, const std::string& destination)> calendar5;
    std::function<void(const std::string& source, const std::string& destination)> phonebook5;
};

// Hands the imports to the setup dialog's handlers (the program start; tests).
void ConnectSetupImports(SetupImports imports);

}  // namespace zk
