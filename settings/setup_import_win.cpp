// The setup dialog's imports of version-5 data (the "Zelkit 5.0 Calendar" and "Zelkit 5.0
// Phonebook" buttons of its Import/Export page).
#include "settings/setup_dlg_win.h"

namespace zk {

void TSetupDlg::Imp5CalClick(Component&) {
    MessageDlg("Import is not available in this build.", MsgDlgType::Information, MB_OK);
}

void TSetupDlg::Imp5PhoneClick(Component&) {
    MessageDlg("Import is not available in this build.", MsgDlgType::Information, MB_OK);
}

}  // namespace zk
