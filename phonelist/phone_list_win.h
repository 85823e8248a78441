// The phone list window (TPhoneList): one phonebook record by record in data edits, the memo,
// a list of last names on a second cursor that follows the record, the incremental search box,
// the navigator and the function keys. Made on demand by the bar (ShowPhoneList), freed when
// closed; the table work is PhoneBook's (phone_book.h).
#pragma once

#include <windows.h>

#include <string>

#include "base/env.h"
#include "dbforms/navigator_win.h"
#include "forms/form_win.h"
#include "phonelist/phone_book.h"

namespace zk {

class TPhoneList : public Form {
  public:
    // Creates the window hidden; FormCreate opens the default phonebook or asks for one.
    explicit TPhoneList(Env* env = Env::Default());
    ~TPhoneList() override;

    void FormCreate(Component& sender);
    void FormShow(Component& sender);
    void FormClose(Component& sender, CloseAction& action);
    void FormDestroy(Component& sender);
    void FormKeyDown(Component& sender, WORD& key, UINT shift);
    void LookForChange(Component& sender);
    void EditLNAMEExit(Component& sender);
    void OpenPhoneBtnClick(Component& sender);

    PhoneBook& Book() { return book_; }

  private:
    void SetTableCaption();

    PhoneBook book_;
    DbNavigator navigator_{book_.DataSource1};
    ControlRef<Edit> lookFor_, editFName_;
    int shutdownHandler_ = 0;
};

// The window while one exists (set by ShowPhoneList, cleared when it is freed).
extern TPhoneList* PhoneList;
// True while a phone list window exists that opened a phonebook at its creation.
extern bool PhoneListOpen;

// The bar's phone list command: shows and restores the window when PhoneListOpen, else makes a
// new one and shows it.
void ShowPhoneList();

}  // namespace zk
